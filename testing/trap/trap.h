#pragma once
// A planted library for tests of what a document or a setting may name: its
// constructor, if it is ever loaded, writes "loaded" into the file that
// TAVEX_TRAP_MARKER names (set by TTrapMarker).

#include <QString>
#include <QTemporaryDir>

namespace tavex::testing {

// The library's path, built with the tests.
QString TrapLibrary();

// A marker file in a folder of its own, named to the library for this object's life.
class TTrapMarker {
 public:
  TTrapMarker();
  ~TTrapMarker();
  const QString& Path() const { return FPath; }
  bool Loaded() const;  // the library's constructor ran since

 private:
  QTemporaryDir FDir;
  QString FPath;
};

}  // namespace tavex::testing
