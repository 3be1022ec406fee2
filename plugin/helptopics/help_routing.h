#pragma once
// Help of the plug-in's windows: one table turns a window's class into a
// topic of the plug-in's help, and one handler behind every window's help
// event passes the command on to the help service.

#include <QPoint>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <utility>
#include <vector>

namespace tavex {

// The help file every window of the plug-in shares; the topic of a window
// whose class is not in the table.
inline constexpr char16_t kPowerHelpFile[] = u"TavexPower.chm";

// The windows' help commands (the operating system's values).
enum : uint16_t {
  HELP_CONTEXT = 1,
  HELP_QUIT = 2,
  HELP_CONTENTS = 3,
  HELP_CONTEXTPOPUP = 8,
  HELP_CONTEXTMENU = 10,
  HELP_FINDER = 11,
  HELP_WM_HELP = 12,
  HELP_SETPOPUP_POS = 13,
  HELP_KEY = 257,
  HELP_COMMAND = 258,
};

// The table: window class and topic, searched in order.
const std::vector<std::pair<QString, QString>>& FormHelpTopics();

// The topic of a window class; an empty class name means the active window's
// class. A class that is not in the table (or no class at all) gets
// "TavexPower.chm".
QString GetFormHelpTopic(const QString& className);

// The handler behind every window's help event. Sets callHelp to false (the
// toolkit's own help must not run). Without help pages it shows "Справочная
// система не установлена" (or why the help file is missing) and returns
// false, except for the quit command, which is always passed on.
bool HandleFormHelp(uint16_t command, const QVariant& data, bool& callHelp, const QString& className);

// Where the next text popup appears (set by HELP_SETPOPUP_POS).
QPoint HelpPopupPosition();

}  // namespace tavex
