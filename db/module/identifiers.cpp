#include "db/module/identifiers.h"

#include "db/module/work_module.h"
#include "platform/data/sql_scan.h"

namespace tavex {
namespace {

bool IsIdentChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#') ||
         c == QLatin1Char('@');
}

}  // namespace

QString RewriteObjectTableIdents(const QString& Text, bool ExistingObjectsOnly) {
  static const QString kObjects = QStringLiteral("Objects");
  static const QString kObject = QStringLiteral("Объект");
  static const QString kExisting = QStringLiteral("ExistingObjects");
  QString out;
  out.reserve(Text.size() + 16);
  qsizetype copied = 0;
  ScanSQLCode(Text, [&](qsizetype i) -> qsizetype {
    if (!IsIdentChar(Text[i]) || (i > 0 && IsIdentChar(Text[i - 1]))) return 0;
    qsizetype j = i;
    while (j < Text.size() && IsIdentChar(Text[j])) ++j;
    // A parameter name (":Objects") is no table name.
    if (i > 0 && Text[i - 1] == QLatin1Char(':')) return j - i;
    const QStringView word = QStringView(Text).mid(i, j - i);
    const QString* replacement = nullptr;
    // Both rewrites in one pass: "Objects" always names the full table, so it
    // is not rewritten a second time into the view.
    if (word.compare(kObjects, Qt::CaseInsensitive) == 0)
      replacement = &kObject;
    else if (ExistingObjectsOnly && word.compare(kObject, Qt::CaseInsensitive) == 0)
      replacement = &kExisting;
    if (replacement) {
      out += QStringView(Text).mid(copied, i - copied);
      out += *replacement;
      copied = j;
    }
    return j - i;
  });
  out += QStringView(Text).mid(copied);
  return out;
}

QString RewriteObjectTableIdents(const QString& Text) {
  if (!DBWorkModule) return Text;
  return RewriteObjectTableIdents(Text, DBWorkModule->UseExistingObjectsOnly());
}

}  // namespace tavex
