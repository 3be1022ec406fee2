// What the parts of the system settings dialog share: its pages, its
// providers' captions, its modes and the guard of its handlers.
#pragma once

#include <QString>

#include "core/log/log.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"

namespace tavex::setup_internal {

inline const char* const kProviderCaptions[5] = {
    "Microsoft SQL Server (SQLOLEDB.1)", "PostgreSQL (PostgreSQL.1)", "Oracle (MSDAORA.1)",
    "Oracle (OraOLEDB.Oracle.1)", "Источник данных ODBC (MSDASQL.1)"};

struct TModeItem {
  const char* Caption;
  int32_t Image;
  const char* Keyword;
};
inline constexpr TModeItem kModeItems[7] = {
    {"Краткая информация", 206, "Краткая информация"},
    {"Ввод данных", 409, "Ввод данных"},
    {"Переключение коммутаторов", 676, "Коммутация"},
    {"Связывание изображений и данных", 1024, "Связывание"},
    {"Удаление связи", 1025, "Отвязывание"},
    {"Выделение части сети", 1289, "Выделение графа"},
    {"Выделение фигур без описания", 2505, "Выделение неописанных"},
};

enum { kPageConnection, kPageGIS, kPageOther, kPageTelemetry, kPagePaths };

inline constexpr int kSetupItemRole = Qt::UserRole;

inline QString SetupExceptionLine(const Exception& e) {
  return QStringLiteral("Исключение %1 (%2)").arg(QString::fromLatin1(e.ClassName()), e.Message());
}

// Runs a handler of a control: a failure is logged and shown, never raised
// into the dialog's event loop.
template <class F>
inline void SetupGuarded(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    LogMessage(SetupExceptionLine(e) + QStringLiteral(" в диалоге настройки системы"));
    ui::ShowError(e.Message());
  }
}

inline TPowerInfoSystem* SetupInfo(IPowerInfoSystem* PIS) { return dynamic_cast<TPowerInfoSystem*>(PIS); }

}  // namespace tavex::setup_internal
