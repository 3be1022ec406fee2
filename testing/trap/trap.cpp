/*
 * Names a marker file to the planted library through the process environment, and tells a load by
 * whether that file exists.
 */
#include "testing/trap/trap.h"

#include <QFile>

namespace tavex::testing {

QString TrapLibrary() { return QStringLiteral(TAVEX_TRAP_LIBRARY); }

TTrapMarker::TTrapMarker() : FPath(FDir.filePath(QStringLiteral("loaded.txt"))) {
  qputenv("TAVEX_TRAP_MARKER", QFile::encodeName(FPath));
}

TTrapMarker::~TTrapMarker() { qunsetenv("TAVEX_TRAP_MARKER"); }

bool TTrapMarker::Loaded() const { return QFile::exists(FPath); }

}  // namespace tavex::testing
