#include "db/services/references.h"

#include <iterator>

namespace tavex {

namespace {

// Every other key column of the schema is a foreign key
// (db/schema/postgresql/057_object_references.sql and the files before it).
constexpr TKeyColumnRule kKeyColumnRules[] = {
    {"Объект", "Код_типа_объекта", TKeyHold::NoRow, nullptr, nullptr,
     "the kind code of the program's own list (db/types): a database that lacks a kind's row still loads the "
     "object, as one of no kind"},
    {"Связи", "Код_типа_связи", TKeyHold::NoRow, nullptr, nullptr, "the program's own code of the link's kind"},
    {"Измерительный_прибор", "ImportedID", TKeyHold::NoRow, nullptr, nullptr,
     "the meter's key in the system it was imported from"},
};

}  // namespace

std::span<const TKeyColumnRule> KeyColumnRules() { return kKeyColumnRules; }

const TKeyColumnRule* FindKeyColumnRule(const QString& Table, const QString& Column) {
  for (const TKeyColumnRule& rule : kKeyColumnRules)
    if (Table.compare(QString::fromUtf8(rule.Table), Qt::CaseInsensitive) == 0 &&
        Column.compare(QString::fromUtf8(rule.Column), Qt::CaseInsensitive) == 0)
      return &rule;
  return nullptr;
}

bool IsKeyColumnName(const QString& Column) {
  return Column.startsWith(QStringLiteral("Код_"), Qt::CaseInsensitive) ||
         Column.endsWith(QStringLiteral("ID"), Qt::CaseInsensitive);
}

QList<TForeignKeyColumn> GetReferenceColumns() {
  QList<TForeignKeyColumn> list = GetForeignKeys();
  for (const TKeyColumnRule& rule : kKeyColumnRules)
    if (rule.Hold == TKeyHold::LockedCheck)
      list << TForeignKeyColumn{QString::fromUtf8(rule.Column), QString::fromUtf8(rule.RefTable),
                                QString::fromUtf8(rule.RefColumn), QString::fromUtf8(rule.Table)};
  return list;
}

}  // namespace tavex
