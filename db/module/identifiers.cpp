#include "db/module/identifiers.h"

#include <QHash>
#include <mutex>

#include "db/module/work_module.h"
#include "platform/data/sql_scan.h"

namespace tavex {
namespace {

bool IsIdentChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#') ||
         c == QLatin1Char('@');
}

QString RewriteObjectTableIdentsOnce(const QString& Text, bool ExistingObjectsOnly) {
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

}  // namespace

QString RewriteObjectTableIdents(const QString& Text, bool ExistingObjectsOnly) {
  // The same statements pass here on every open: the rewrites of the texts
  // seen lately are kept, one table per mode, shared by the threads under a
  // lock (a thread's own copy would keep a loaded module from unloading).
  constexpr qsizetype kKept = 256;
  static std::mutex lock;
  static QHash<QString, QString> kept[2];
  QHash<QString, QString>& mode = kept[ExistingObjectsOnly ? 1 : 0];
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = mode.constFind(Text); it != mode.constEnd()) return it.value();
  }
  QString out = RewriteObjectTableIdentsOnce(Text, ExistingObjectsOnly);
  std::lock_guard<std::mutex> guard(lock);
  if (mode.size() >= kKept) mode.clear();
  mode.insert(Text, out);
  return out;
}

QString RewriteObjectTableIdents(const QString& Text) {
  if (!DBWorkModule) return Text;
  return RewriteObjectTableIdents(Text, DBWorkModule->UseExistingObjectsOnly());
}

}  // namespace tavex
