#include "plugin/core/module_state.h"

#include "platform/host/interfaces.h"

namespace tavex {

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
