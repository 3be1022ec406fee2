#pragma once
// Qt's own texts (file dialogs, message box buttons, overwrite prompts) in
// the program's language, which is Russian whatever the machine's locale.

#include <QString>

namespace tavex {

// Loads and installs Qt's catalogues for Russian once per process. Returns
// false (and logs nothing) when Debian's qt6-translations-l10n is missing:
// the dialogs then stay in English.
bool InstallQtTranslations();

// The folder Qt's catalogues are read from.
QString QtTranslationsFolder();

// The program's locale is Russian whatever the machine's: every QLocale()
// (dates, numbers, month names of windows and workbooks, date editors)
// follows it from here on.
void UseRussianLocale();

// Qt's own windows show dates in the system's locale (a file dialog's date
// column): before the application object exists, the process's time
// category is made Russian (a Russian locale of the machine, the one
// install-deps generates first), the other categories left as they were.
// Does nothing when the time category is Russian already.
void UseRussianSystemDates();

}  // namespace tavex
