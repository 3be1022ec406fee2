#pragma once
// The choice of the plug-in's execution log file.

#include <QString>

namespace tavex {

// The file name of the plug-in's execution log.
inline constexpr const char* kPowerLogFileName = "OrvistaPower_execution.log";

// Selects the log file: "_" takes the registry value "LogDirectFileName"
// (section "Settings" of Software\TavexSoft\TavexPower\Settings); "_" with
// no value there, or an empty folder, takes the folder TavexSoft/Logs of the
// user's data folder (created when missing); any other text is the folder.
// When the file changes, main-level logging is switched on, an empty line
// starts the new file and the registry value is written.
void SetLogFileName(const QString& Folder);

}  // namespace tavex
