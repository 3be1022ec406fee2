#include "plugin/core/log_file.h"
#include "plugin/core/module_state.h"

#include <QDir>

#include "core/log/log.h"
#include "platform/registry/registry.h"
#include "platform/system/environment.h"

namespace tavex {
namespace {

QString SettingsSection() { return QStringLiteral("Settings"); }
QString LogValueName() { return QStringLiteral("LogDirectFileName"); }

// The data folder with as much of TavexSoft/Logs as exists or could be made.
// Absolute paths throughout: the process's current folder is never changed.
QString DefaultLogFolder() {
  QString folder = DataFolder();
  QDir data(folder);
  if (data.exists(QStringLiteral("TavexSoft/Logs"))) return folder + QStringLiteral("/TavexSoft/Logs");
  if (data.mkpath(QStringLiteral("TavexSoft"))) {
    folder += QStringLiteral("/TavexSoft");
    if (QDir(folder).mkpath(QStringLiteral("Logs"))) folder += QStringLiteral("/Logs");
  }
  return folder;
}

}  // namespace

void SetLogFileName(const QString& Folder) {
  QString r = QStringLiteral("None");
  if (Folder == QStringLiteral("_")) {
    try {
      r = TRegIniFile(PowerSettingsKey()).ReadString(SettingsSection(), LogValueName(), QString());
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре SetLogFileName")
                     .arg(QString::fromLatin1(e.ClassName()), e.Message()));
      r.clear();
    }
  }
  if (Folder.isEmpty() || r.isEmpty())
    r = DefaultLogFolder() + u'/' + QLatin1String(kPowerLogFileName);
  else if (Folder != QStringLiteral("_"))
    r = Folder + u'/' + QLatin1String(kPowerLogFileName);

  if (r == LogDirectFileName()) return;
  SetLogDirectFileName(r);
  SetLogPrecision(lpMain);
  LogMessage(QString());
  try {
    TRegIniFile(PowerSettingsKey()).WriteString(SettingsSection(), LogValueName(), r);
  } catch (const Exception& e) {
    // The log works without the stored name; the next start chooses again.
    LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре SetLogFileName")
                   .arg(QString::fromLatin1(e.ClassName()), e.Message()));
  }
}

}  // namespace tavex
