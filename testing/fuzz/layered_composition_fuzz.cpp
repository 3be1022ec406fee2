// Layered composition documents in their embedded form: pages, layer trees
// with their stored class identifiers, sequence numbers and assemblies, read
// by the one-page composition of the system and, when they may hold pages,
// by a descendant that allows several. The reader must refuse damage with a
// clear error; whatever it accepts keeps at least one page with the active
// page among them, is written again, and the written form reads back and
// writes the same bytes.

#include <QBuffer>

#include <memory>

#include "core/progress/progress.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/compositions/layered_composition.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_xml.h"
#include "testing/fuzz/property_stream_walk.h"

using namespace tavex;

namespace {

class TPagedComposition : public TLayeredComposition {
 public:
  using TLayeredComposition::TLayeredComposition;
  bool SupportsPages() const override { return true; }
};

std::unique_ptr<TLayeredComposition> Make(bool Paged) {
  if (Paged) return std::make_unique<TPagedComposition>();
  return std::make_unique<TLayeredComposition>();
}

QByteArray Saved(TLayeredComposition& C) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  C.SaveToStream(buffer);
  return bytes;
}

void Load(TLayeredComposition& C, QByteArray Bytes) {
  QBuffer buffer(&Bytes);
  buffer.open(QIODevice::ReadOnly);
  C.LoadFromStream(buffer);
}

// Both classes read a document the same way unless it holds pages: only
// then is the one that allows several pages read and written as well. A
// compound image or a document in the tree of a depot (the XML form) is
// looked into no further.
bool MayHoldPages(const uint8_t* data, size_t size) {
  QByteArray bytes = fuzz::Bytes(data, size);
  if (bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return true;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    TPropertyStreamClass format = nullptr;
    if (!DetectPropertyStream(&buffer, TPropertyStreamXML::IgnoreStreamType, format)) return true;
    const std::unique_ptr<TPropertyStream> s =
        OpenPropertyStreamOnStream(&buffer, TPropertyStreamXML::IgnoreStreamType, true, format);
    return !s || s->ItemExists(QStringLiteral("Pages")) || s->ItemExists(QStringLiteral("Depot-DirItemCount"));
  } catch (const Exception&) {
    return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartPropertyStreamFuzzing(argc, argv);
  // The seeds hold the small stored layer of the composition tests.
  testing::RegisterTestLayerClass();
  // What the process makes once on first use (Qt's per-thread data, the
  // lists of classes, the local time zone that the progress of a long
  // directory reads) is made here, by a small composition with a folder and
  // a layer and by one progress: libFuzzer runs again every input that ends
  // with more allocations than frees, to look for leaks, and the first
  // would run twice.
  { TProgressScope progress(1, QStringLiteral("Чтение содержимого каталога..."), 200); }
  TLayeredComposition small;
  TFolderLayer* folder = testing::AddTestFolder(small.Layers(), QStringLiteral("Folder"));
  testing::AddTestLayer(folder, QStringLiteral("Layer"));
  const QByteArray form = Saved(small);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(form.constData()), size_t(form.size()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (bool paged : {false, true}) {
    if (paged && !MayHoldPages(data, size)) break;
    std::unique_ptr<TLayeredComposition> read = Make(paged);
    try {
      Load(*read, fuzz::Bytes(data, size));
    } catch (const Exception&) {
      continue;  // refused with its reason
    }
    TAVEX_FUZZ_CHECK(!read->IsLoading());
    TAVEX_FUZZ_CHECK(read->PageCount() >= 1);
    TAVEX_FUZZ_CHECK(paged || read->PageCount() == 1);
    TAVEX_FUZZ_CHECK(read->ActivePage() != nullptr);
    const QByteArray saved = Saved(*read);
    std::unique_ptr<TLayeredComposition> again = Make(paged);
    try {
      Load(*again, saved);
    } catch (const Exception& e) {
      std::fprintf(stderr, "a saved composition does not read back: %s\n", qUtf8Printable(e.Message()));
      std::abort();
    }
    TAVEX_FUZZ_CHECK(again->PageCount() == read->PageCount());
    TAVEX_FUZZ_CHECK(Saved(*again) == saved);
  }
  return 0;
}
