#pragma once
// Test helpers of the plug-in core: a private registry, data folder and log
// file for one test, and the log's lines without their time stamps.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "core/log/log.h"
#include "db/connection/connection_settings.h"
#include "platform/host/interfaces.h"
#include "platform/registry/registry.h"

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

// The demo project of the source tree: TAVEX_SOURCE_DIR, else found above
// the test executable (build folders live in the checkout); empty when
// there is none.
inline QString DemoProjectFile() {
  const QString relative = QStringLiteral("host/demo/demo.json");
  const QByteArray root = qgetenv("TAVEX_SOURCE_DIR");
  if (!root.isEmpty()) return QDir(QString::fromLocal8Bit(root)).filePath(relative);
  QDir dir(QCoreApplication::applicationDirPath());
  do {
    if (QFile::exists(dir.filePath(relative))) return dir.filePath(relative);
  } while (dir.cdUp());
  return QString();
}

// For the life of the object the database settings a project names are
// the user's own (the registry's), so opening its map asks nothing before
// the program tries the server it names; the user's settings as they were
// come back afterwards.
class TProjectSettingsAsOwn {
 public:
  explicit TProjectSettingsAsOwn(host::IProject& Project) {
    TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
    for (const char* name : kNames) {
      const QString key = QString::fromLatin1(name);
      FOld << (ini.ValueExists(QStringLiteral("DB"), key) ? ini.ReadString(QStringLiteral("DB"), key, QString())
                                                          : QString());
      FHad << ini.ValueExists(QStringLiteral("DB"), key);
    }
    // A setting the project lacks is left out here too: both then take the
    // same default.
    ComPtr<host::IPropertyCollection> p = Project.Properties();
    for (const char* name : kNames) {
      const QString key = QString::fromLatin1(name);
      const QString property = QStringLiteral("OVPower_") + key;
      if (p && p->Exists(property)) ini.WriteString(QStringLiteral("DB"), key, p->Value(property).ToString());
      else if (ini.ValueExists(QStringLiteral("DB"), key)) ini.DeleteKey(QStringLiteral("DB"), key);
    }
  }
  ~TProjectSettingsAsOwn() {
    TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
    for (int i = 0; i < 6; ++i) {
      const QString key = QString::fromLatin1(kNames[i]);
      if (FHad[i]) ini.WriteString(QStringLiteral("DB"), key, FOld[i]);
      else if (ini.ValueExists(QStringLiteral("DB"), key)) ini.DeleteKey(QStringLiteral("DB"), key);
    }
  }
  TProjectSettingsAsOwn(const TProjectSettingsAsOwn&) = delete;
  TProjectSettingsAsOwn& operator=(const TProjectSettingsAsOwn&) = delete;

 private:
  static constexpr const char* kNames[6] = {"Provider", "ServerName", "DBName", "UserName", "SSLMode", "SSLRootCert"};
  QStringList FOld;
  QList<bool> FHad;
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
