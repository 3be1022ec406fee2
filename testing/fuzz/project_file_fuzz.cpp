// Project files of the stand-in host are opened from anywhere.

#include "host/model/project_file.h"
#include "platform/automation/factory.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;
using namespace tavex::host;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  // The process's class list is made once, here: made in the first input,
  // it would stay allocated after that input, and libFuzzer, taking it for
  // a leak, would run the input a second time.
  ComClassManager();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ComPtr<THostProject> project;
  try {
    project = ParseProject(fuzz::Bytes(data, size), QStringLiteral("fuzz.json"));
  } catch (const EProjectFileError&) {
    return 0;  // the file is refused with its reason
  }
  // What was read is saved, and the saved file reads back the same.
  const QByteArray saved = SerializeProject(project.get());
  ComPtr<THostProject> again;
  try {
    again = ParseProject(saved, QStringLiteral("saved.json"));
  } catch (const EProjectFileError& e) {
    std::fprintf(stderr, "a saved project does not read back: %s\n", qUtf8Printable(e.Message()));
    std::abort();
  }
  TAVEX_FUZZ_CHECK(SerializeProject(again.get()) == saved);
  return 0;
}
