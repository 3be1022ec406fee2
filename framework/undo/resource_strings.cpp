/*
 * Looks up a text by the address of its record: a replacement from a table shared by the process
 * wins, otherwise the record's default text is decoded from UTF-8.
 */
#include "framework/undo/resource_strings.h"

#include <QHash>

namespace tavex {

namespace {
// Only the UI thread reads and replaces the table.
QHash<PResStringRec, QString>& ReplacedResStrings() {
  static QHash<PResStringRec, QString> table;
  return table;
}
}  // namespace

QString LoadResString(PResStringRec ResString) {
  if (!ResString) return QString();
  const auto& table = ReplacedResStrings();
  const auto found = table.constFind(ResString);
  // A replacement set to an empty string counts as found.
  if (found != table.constEnd()) return found.value();
  return QString::fromUtf8(ResString->DefaultText);
}

void SetResString(PResStringRec ResString, const QString& Text) {
  if (ResString) ReplacedResStrings().insert(ResString, Text);
}

void ResetResString(PResStringRec ResString) { ReplacedResStrings().remove(ResString); }

}  // namespace tavex
