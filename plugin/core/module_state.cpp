#include "plugin/core/module_state.h"

#include "platform/host/interfaces.h"
#include "platform/system/exception.h"

namespace tavex {

QString PowerSettingsKey() { return QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"); }

QString ExceptionText(const Exception& e) {
  return QString::fromLatin1(e.ClassName()) + QStringLiteral(" (") + e.Message() + u')';
}

QString PowerModuleVersion() { return QStringLiteral("3.5.65.6142"); }

bool ShowWarnMessages = false;
bool HostAttached = false;
QString CurrentUserName;
ComPtr<host::IMapEditor> CurrentMapEditor;

TPowerFormatSettings& PowerFormatSettings() {
  static TPowerFormatSettings settings;
  return settings;
}

}  // namespace tavex
