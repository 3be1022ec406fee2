#include "testing/fuzz/fuzz_support.h"

#include <QApplication>

namespace tavex::fuzz {

void StartGuiApplication(int* argc, char*** argv) {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Lives as long as the process: every input runs inside it.
  new QApplication(*argc, *argv);
}

}  // namespace tavex::fuzz
