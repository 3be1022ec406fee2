// Metafiles turned into drawings come from other programs: every count,
// offset and size of a record is checked against the record, every record
// against the bytes left and every object index against the handle count;
// a record that does not fit is skipped, a header that does not fit refused.

#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_utils.h"
#include "framework/drawings/dwg_work.h"
#include "framework/drawings/metafile_parser.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDwgDatabase drawing;
  TModelParallelogram place;
  place.Corners = {TModelPoint{0, 100}, TModelPoint{0, 0}, TModelPoint{100, 0}};
  // Within the program's limit of work, as a drawing's walk is.
  TDrawingWork work;
  try {
    ParseMetafile(drawing.ModelSpace(), QStringLiteral("0"), fuzz::Bytes(data, size), place, size % 2 == 1,
                  QString(), &work);
  } catch (const EDwgError&) {
  }
  TAVEX_FUZZ_CHECK(work.Done() <= work.Limit());
  return 0;
}
