#pragma once
// Values the plug-in core keeps once per process: the module version, the
// start-up switches, the user that audit rows name, the current map editor
// and the number format of parameter texts.

#include <QChar>
#include <QString>

#include "platform/automation/unknown.h"

namespace tavex {

class Exception;

namespace host {
class IMapEditor;
}

// The registry key of the plug-in's settings.
QString PowerSettingsKey();

// An exception as the execution log names it: "EClass (message)".
QString ExceptionText(const Exception& e);

// The module's version text, shown in trace lines and by ModuleVersion.
QString PowerModuleVersion();

// Whether start-up problems are also shown in dialogs (Init's argument).
extern bool ShowWarnMessages;
// The host adapter obtained the host's application object.
extern bool HostAttached;
// Computer name, a backslash and the user name: the user of audit rows.
extern QString CurrentUserName;
// The map window the plug-in works on; empty when none.
extern ComPtr<host::IMapEditor> CurrentMapEditor;

// The number format network objects write their parameters with.
struct TPowerFormatSettings {
  QChar DecimalSeparator = QLatin1Char(',');
};
TPowerFormatSettings& PowerFormatSettings();

}  // namespace tavex
