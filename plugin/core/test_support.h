#pragma once
// Test helpers of the plug-in core: a private registry, data folder and log
// file for one test, and the log's lines without their time stamps.

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "core/log/log.h"

namespace tavex::testing {

// Moves the registry and the user's data folder into a fresh folder for the
// life of the object and restores them afterwards.
class TPrivateSettings {
 public:
  TPrivateSettings()
      : FOldRegistry(qgetenv("TAVEX_REGISTRY_ROOT")),
        FOldData(qgetenv("XDG_DATA_HOME")),
        FOldLogName(LogDirectFileName()),
        FOldPrecision(LogPrecision()) {
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FDir.filePath(QStringLiteral("registry"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("data"))));
  }
  ~TPrivateSettings() {
    qputenv("TAVEX_REGISTRY_ROOT", FOldRegistry);
    qputenv("XDG_DATA_HOME", FOldData);
    SetLogDirectFileName(FOldLogName);
    SetLogPrecision(FOldPrecision);
  }
  QString Path(const QString& name) const { return FDir.filePath(name); }

 private:
  QTemporaryDir FDir;
  QByteArray FOldRegistry, FOldData;
  QString FOldLogName;
  TLogPrecision FOldPrecision;
};

// The messages of a log file, in order, without the time stamps.
inline QStringList LogLines(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    lines << line.mid(25);  // "dd.mm.yyyy hh:nn:ss.zzz: "
  return lines;
}

}  // namespace tavex::testing
