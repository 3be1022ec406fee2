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

}  // namespace tavex
