#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace tavex {

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallQtTranslations() {
  // Owned by the application, so a later application loads them anew.
  static QPointer<QTranslator> installed;
  if (installed) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // "qt_ru" pulls in qtbase_ru and the other modules' catalogues.
  if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"),
                        QtTranslationsFolder()) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  installed = translator;
  return true;
}

void UseRussianLocale() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

void UseRussianSystemDates() {
  // The category's value as the C library and Qt read it: LC_ALL, then
  // LC_TIME, then LANG.
  const char* all = std::getenv("LC_ALL");
  const char* time = all && *all ? all : std::getenv("LC_TIME");
  if (!time || !*time) time = std::getenv("LANG");
  if (time && QLocale(QString::fromLocal8Bit(time)).language() == QLocale::Russian) return;
  // Only a locale the machine has: a missing one would fail the C
  // library's setlocale of every category.
  const char* chosen = nullptr;
  for (const char* name : {"ru_RU.CP1251", "ru_RU.UTF-8", "ru_RU.utf8"})
    if (locale_t l = newlocale(LC_TIME_MASK, name, locale_t(0))) {
      freelocale(l);
      chosen = name;
      break;
    }
  if (!chosen) return;
  if (all && *all) {
    // LC_ALL would overrule the time category: the others take its value.
    const QByteArray value(all);
    for (const char* category : {"LC_CTYPE", "LC_NUMERIC", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES"})
      setenv(category, value.constData(), 1);
    unsetenv("LC_ALL");
  }
  setenv("LC_TIME", chosen, 1);
}

}  // namespace tavex
