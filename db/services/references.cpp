#include "db/services/references.h"

#include <QRegularExpression>
#include <iterator>

#include "platform/data/errors.h"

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
    {"Арматура", "Код_линии", TKeyHold::NoRow, nullptr, nullptr,
     "the circuit of its support the fitting is on (1 left, 2 right, 3 middle, 4 the support's line), 0 for none"},
    // A switch's or a meter's telemetry row keeps codes of the systems it
    // is telemetered by, not rows of this database.
    {"Коды_телеметрии", "Код_ММО", TKeyHold::NoRow, nullptr, nullptr,
     "the object's telemetry code, unique among the objects that have one"},
    {"Коды_телеметрии", "Код_Схемы_Омь", TKeyHold::NoRow, nullptr, nullptr,
     "the scheme of the dispatcher's mimic system that shows the object"},
    {"Коды_телеметрии", "Код_Объекта_Схемы_Омь", TKeyHold::NoRow, nullptr, nullptr,
     "the object's element in that scheme of the mimic system"},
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

bool IsForeignKeyError(const TADOError& Error) {
  return Error.SQLState == QLatin1String("23503") || Error.NativeError == 547 || Error.NativeError == 2291;
}

TForeignKeyRefusal ParseForeignKeyRefusal(const TADOError& Error) {
  TForeignKeyRefusal refusal;
  // PostgreSQL's detail, in any language: (column)=(key), then the table it
  // is missing from, the last quoted name ("... отсутствует в таблице "x"").
  static const QRegularExpression key(QStringLiteral(R"re(\(([^()]+)\)=\(([^()]*)\))re"));
  static const QRegularExpression quoted(QStringLiteral(R"re("([^"]+)")re"));
  const QRegularExpressionMatch k = key.match(Error.Description);
  if (!k.hasMatch()) return refusal;
  refusal.Column = k.captured(1);
  refusal.Key = k.captured(2);
  for (auto it = quoted.globalMatch(Error.Description, k.capturedEnd()); it.hasNext();)
    refusal.RefTable = it.next().captured(1);
  return refusal;
}

QString ForeignKeyTargetText(const TForeignKeyRefusal& Refusal) {
  const QString table = Refusal.RefTable.toLower();
  if (table.isEmpty()) return QStringLiteral("запись, на которую ссылаются данные");
  if (table == QStringLiteral("объект") || table == QStringLiteral("objects"))
    return QStringLiteral("объект с кодом %1").arg(Refusal.Key);
  // The dictionaries' tables say what they hold: "Справочник_видов_опор" is
  // the dictionary of support kinds.
  if (table.startsWith(QStringLiteral("справочник_")) || table.startsWith(QStringLiteral("спр_")))
    return QStringLiteral("запись с кодом %1 справочника %2")
        .arg(Refusal.Key, QString(table).remove(0, table.indexOf(u'_') + 1).replace(u'_', u' '));
  return QStringLiteral("запись с кодом %1 таблицы \"%2\"").arg(Refusal.Key, Refusal.RefTable);
}

QString ForeignKeyRefusalText(const TADOError& Error) {
  const TForeignKeyRefusal refusal = ParseForeignKeyRefusal(Error);
  const bool object = refusal.RefTable.compare(QStringLiteral("объект"), Qt::CaseInsensitive) == 0 ||
                      refusal.RefTable.compare(QStringLiteral("objects"), Qt::CaseInsensitive) == 0;
  return ForeignKeyTargetText(refusal) +
         (object ? QStringLiteral(" удалён другим пользователем") : QStringLiteral(" удалена другим пользователем"));
}

}  // namespace tavex
