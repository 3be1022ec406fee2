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
    // The rows an object's items and works keep of it: the tests of the
    // fittings, works and measures areas write them for objects they never
    // stored, which a key would refuse.
    {"Арматура", "Код_объекта", TKeyHold::Pending, nullptr, nullptr, "fittings rows of objects the tests never store"},
    {"Арматура", "Код_линии", TKeyHold::Pending, nullptr, nullptr, "fittings rows of lines the tests never store"},
    {"Изолятор", "Код_объекта", TKeyHold::Pending, nullptr, nullptr, "insulator rows of objects the tests never store"},
    {"Шина", "Код_объекта", TKeyHold::Pending, nullptr, nullptr, "bus rows of objects the tests never store"},
    {"Измерение", "Код_объекта", TKeyHold::Pending, nullptr, nullptr, "measures of objects the tests never store"},
    {"Неисправность", "Код_объекта", TKeyHold::Pending, nullptr, nullptr, "defects of objects the tests never store"},
    {"Работа", "Код_объекта", TKeyHold::Pending, nullptr, nullptr, "works of objects the tests never store"},
    {"Работа", "Код_работы_владельца", TKeyHold::Pending, nullptr, nullptr, "sub-works of works the tests never store"},
    {"Строительное_сооружение", "ConstructionID", TKeyHold::Pending, nullptr, nullptr,
     "a building's construction, written in one save with it in an order not checked yet"},
    {"УРЗА_Типы_допреле", "Код_типа_допреле", TKeyHold::Pending, nullptr, nullptr,
     "relay types the protection tests name without their dictionary rows"},
    // An object's address: the classifier's base part and the address row
    // share the key, and which of the two a site's key names is to be settled.
    {"Линия", "AddressID", TKeyHold::Pending, nullptr, nullptr, "AddressBaseParts or Addresses"},
    {"Подстанция", "AddressID", TKeyHold::Pending, nullptr, nullptr, "AddressBaseParts or Addresses"},
    {"Склад", "AddressID", TKeyHold::Pending, nullptr, nullptr, "AddressBaseParts or Addresses"},
    {"Группа_ячейки", "AddressID", TKeyHold::Pending, nullptr, nullptr, "AddressBaseParts or Addresses"},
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
  if (Column.startsWith(QStringLiteral("Код_"), Qt::CaseInsensitive)) return true;
  // "...ID", also numbered: "TemperatureControllerTypeID2".
  qsizetype end = Column.size();
  while (end > 0 && Column[end - 1].isDigit()) --end;
  return Column.left(end).endsWith(QStringLiteral("ID"), Qt::CaseInsensitive);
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
