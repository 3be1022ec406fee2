#include "ui/inventory/exchange/exchange_dictionaries.h"

#include <QMap>
#include <QSet>

#include "core/log/log.h"
#include "db/dictionaries/dict_info.h"
#include "db/services/database_services.h"
#include "db/services/references.h"
#include "db/types/object_kinds.h"
#include "objects/fittings/power_fittings.h"
#include "objects/rows/rows.h"
#include "objects/switching/switch_kinds.h"

namespace tavex {

namespace {

// Properties whose element is named otherwise than the column that keeps
// the key, and the two description elements files have always carried.
// potUnknown: every type with a property of that name (with no table named,
// the column of the type's own tables).
struct TPropertyColumn {
  PowerObjectTypesConstants TypeID;
  const char* Property;
  const char* Table;        // nullptr: the column of the property's name
  const char* Column;
  const char* NameElement;  // nullptr: "<property>.Описание"
};

constexpr TPropertyColumn kPropertyColumns[] = {
    {potSupport, "Код_типа_опоры", "Опора", "Код_вида_опоры", "Описание"},
    {potSupport, "Код_марки_троса_оттяжек", nullptr, nullptr, "Тип_троса_оттяжек"},
    {potSupport, "Код_вида_стойки", "Опора", "Код_типа_стойки", nullptr},
    {potCableSegment, "Код_марки_кабеля", "Отрезок_кабеля", "Код_типа_кабеля", nullptr},
    {potKnifeSwitch, "Код_типа_рубильника", "Рубильник", "Код_рубильника", nullptr},
    {potSolenoidStarter, "Код_типа_пускателя", "Магнитный_пускатель", "Код_магнитного_пускателя", nullptr},
    {potDisconnector, "Тип_разъединителя", "Разъединитель", "Код_типа_разъединителя", nullptr},
    {potMeter, "Код_типа_измерительного_прибора", "Измерительный_прибор", "Код_типа_прибора", nullptr},
    // Every electric machine names its model's key as a generator's.
    {potSyncCompensator, "Код_типа_генератора", "Синхронный_компенсатор", "Код_типа_компенсатора", nullptr},
    {potSyncMotor, "Код_типа_генератора", "Синхронный_двигатель", "Код_типа_двигателя", nullptr},
    {potAsyncMotor, "Код_типа_генератора", "Асинхронный_двигатель", "Код_типа_двигателя", nullptr},
    // Each transformer kind keeps its winding group in its own table, from
    // its own dictionary.
    {potUnknown, "Код_группы_обмоток", nullptr, "WindingGroupID", nullptr},
    {potUnknown, "Код_климатического_исполнения_и_категории_размещения", "Оборудование", "ClimaticAllocationID",
     nullptr},
    {potUnknown, "UnomID", "Коммутатор", "Код_класса_напряжения", nullptr},
    {potUnknown, "Код_класса_нагревостойкости", "Трансформатор", "HeatResistanceClassID", nullptr},
    {potUnknown, "Тип_участка", "Линия", "Код_типа_участка", nullptr},
    {potCapacitorBank, "Код_типа_конденсаторной_батареи", "Батарея_конденсаторов", "Код_конденсатора", nullptr},
    {potMeter, "Код_типа_измеряемой_характеристики", "Измерительный_прибор", "Код_измеряемой_характеристики", nullptr},
    {potCableMuff, "Код_типоразмера", "Муфта", "Код_типоразмера_муфты", nullptr},
    {potCableMuff, "Код_оболочки", "Муфта", "Код_типа_оболочки", nullptr},
    {potCableMuff, "Код_кабельной_массы", "Муфта", "Код_типа_массы", nullptr},
    {potAirLinePiece, "Код_марки_провода", "Отрезок_ВЛЭП", "Код_типа_провода", nullptr},
    {potPortal, "Тип_фундамента", "Портал", "Код_типа_фундамента", nullptr},
    {potRopeSegment, "Код_способа_крепления", "Трос", "Код_крепления_троса", nullptr},
    {potUnknown, "Код_места_установки", "Оборудование", "ActualAllocationID", nullptr},
    // The property "Код_типа местности", as its element is named.
    {potAirSpan, "Код_типа_местности", "Пролет", "Характеристика_местности", nullptr},
    {potCurrentTransGroup, "Код_схемы_соединения_обмоток_1", "Группа_ТТ", "Код_схемы_обмотки_1", nullptr},
    {potCurrentTransGroup, "Код_схемы_соединения_обмоток_2", "Группа_ТТ", "Код_схемы_обмотки_2", nullptr},
    {potCurrentTransGroup, "Код_схемы_соединения_обмоток_3", "Группа_ТТ", "Код_схемы_обмотки_3", nullptr},
    {potCurrentTransGroup, "Код_схемы_соединения_обмоток_4", "Группа_ТТ", "Код_схемы_обмотки_4", nullptr},
    {potCurrentTransGroup, "Код_схемы_соединения_обмоток_5", "Группа_ТТ", "Код_схемы_обмотки_5", nullptr},
};

const TPropertyColumn* FindPropertyColumn(PowerObjectTypesConstants TypeID, const QString& Property) {
  for (const TPropertyColumn& p : kPropertyColumns) {
    if (Property != QString::fromUtf8(p.Property)) continue;
    if (p.TypeID == TypeID || p.TypeID == potUnknown) return &p;
  }
  return nullptr;
}

QString Pair(const QString& Table, const QString& Column) { return Table.toLower() + u'.' + Column.toLower(); }

// The dictionary of a table as the catalogue spells it (the server folds
// unquoted Latin names to lower case); null for a table that is none.
const TDictInfo* DictionaryOfTable(const QString& Table) {
  for (const TDictInfo& info : DictInfoList())
    if (info.pdType != pdNone && info.DSName.compare(Table, Qt::CaseInsensitive) == 0) return &info;
  return nullptr;
}

}  // namespace

QStringList ExchangeTypeTables(PowerObjectTypesConstants TypeID) {
  QStringList tables;
  // Every family's kinds: lines, supports, spans, substations keep keys too.
  const TObjectKind* kind = nullptr;
  ForEveryKind([&](const TObjectKind& k) {
    if (!kind && k.Code == TypeID) kind = &k;
  });
  if (!kind) return tables;
  if (kind->Table) tables << QString::fromUtf8(kind->Table);
  // Every kind of breaker keeps its operating data in the breakers' table.
  if (FindBreakerKind(TypeID) && !tables.contains(QStringLiteral("Выключатель")))
    tables << QStringLiteral("Выключатель");
  for (const TChainTable* t = ChainTable(kind->Chain); t; t = ChainTable(t->Next))
    tables << QString::fromUtf8(t->Table);
  return tables;
}

TExchangeDictionaries::TExchangeDictionaries() {
  if (DictInfoList().empty()) InitDictInfo();
  for (const TForeignKeyColumn& key : GetReferenceColumns()) {
    // Only keys of the dictionaries the program knows: those have a
    // description column and a place in the editor.
    if (!DictionaryOfTable(key.RefTable)) continue;
    // A dictionary's own references (a wire's parameters to its wire) are
    // no object's properties.
    if (DictionaryOfTable(key.Table)) continue;
    const QString pair = Pair(key.Table, key.Column);
    FColumns.insert(pair, key.RefTable);
    FColumnKeys.insert(pair, key.RefColumn);
    QStringList& tables = FTablesOfColumn[key.Column.toLower()];
    if (!tables.contains(key.Table)) tables << key.Table;
  }
}

TExchangeDictionaries::TResolved TExchangeDictionaries::Resolve(PowerObjectTypesConstants TypeID,
                                                                const QString& Property, QStringList* Ambiguity) const {
  TResolved r;
  const TPropertyColumn* alias = FindPropertyColumn(TypeID, Property);
  const QString column = alias && alias->Column ? QString::fromUtf8(alias->Column) : Property;
  QString table;
  if (alias && alias->Table) {
    table = QString::fromUtf8(alias->Table);
  } else {
    const QStringList referring = FTablesOfColumn.value(column.toLower());
    if (referring.isEmpty()) return r;
    // The type's own tables first; else the column of that name wherever it
    // is, when every table means the same dictionary by it.
    for (const QString& own : ExchangeTypeTables(TypeID))
      if (FColumns.contains(Pair(own, column))) {
        table = own;
        break;
      }
    if (table.isEmpty()) {
      QSet<QString> dictionaries;
      for (const QString& t : referring) dictionaries.insert(FColumns.value(Pair(t, column)).toLower());
      // A kind whose own tables are known and keep no such column stores
      // nothing of the property (a linear regulator's tapping scheme, a
      // thyristor breaker's model): no key of it reaches the database.
      if (dictionaries.size() > 1 && !ExchangeTypeTables(TypeID).isEmpty()) return r;
      if (dictionaries.size() > 1) {
        if (Ambiguity) *Ambiguity << Property + QStringLiteral(": ") + referring.join(QStringLiteral(", "));
        LogMessage(QStringLiteral("Обмен XML: свойство %1 типа %2 ссылается на разные справочники в таблицах %3")
                       .arg(Property)
                       .arg(ObjectKindNumber(TypeID))
                       .arg(referring.join(QStringLiteral(", "))),
                   lpMain);
        return r;
      }
      table = referring.front();
    }
  }
  if (!ResolveColumn(table, column, r.Reference)) return r;
  r.Found = true;
  TExchangeDictionaryReference& ref = r.Reference;
  ref.Property = Property;
  if (alias && alias->NameElement) {
    ref.NameElement = QString::fromUtf8(alias->NameElement);
    ref.OwnNameElement = false;
  } else {
    ref.NameElement = Property + QString::fromUtf16(kExchangeDescriptionSuffix);
  }
  return r;
}

bool TExchangeDictionaries::ResolveColumn(const QString& Table, const QString& Column,
                                          TExchangeDictionaryReference& Ref) const {
  const QString pair = Pair(Table, Column);
  if (!FColumns.contains(pair)) return false;
  const TDictInfo* found = DictionaryOfTable(FColumns.value(pair));
  if (!found) return false;
  const TDictInfo& info = *found;
  Ref.Table = Table;
  Ref.Column = Column;
  Ref.Dictionary = info.pdType;
  Ref.DictionaryTable = info.DSName;
  Ref.Key = FColumnKeys.value(pair);
  if (!info.DescField.isEmpty() && info.DescField.compare(info.KeyField, Qt::CaseInsensitive) != 0 &&
      !info.DescField.contains(u';'))
    Ref.Description = info.DescField;
  else if (!info.KeyField.contains(u';') && !info.KeyField.contains(u','))
    Ref.RowDescribed = true;
  return true;
}

const TExchangeDictionaryReference* TExchangeDictionaries::FindColumn(const QString& Table,
                                                                      const QString& Column) const {
  const QString cacheKey = u'\n' + Pair(Table, Column);
  auto it = FCache.find(cacheKey);
  if (it == FCache.end()) {
    TResolved r;
    r.Found = ResolveColumn(Table, Column, r.Reference);
    r.Reference.Property = Column;
    it = FCache.emplace(cacheKey, r).first;
  }
  return it->second.Found ? &it->second.Reference : nullptr;
}

QHash<int32_t, QString> ReadExchangeDescriptions(const TExchangeDictionaryReference& Ref) {
  QHash<int32_t, QString> entries;
  if (!Ref.Describable()) return entries;
  TRowsQuery q;
  TQueryGuard close{q};
  if (!Ref.RowDescribed) {
    OpenRows(q, QStringLiteral("SELECT %1, %2 FROM %3").arg(Ref.Key, Ref.Description, Ref.DictionaryTable));
    for (q.First(); !q.Eof(); q.Next()) entries.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString().trimmed());
    return entries;
  }
  OpenRows(q, QStringLiteral("SELECT * FROM %1").arg(Ref.DictionaryTable));
  // The columns by name: two databases may hold them in another order.
  QMap<QString, int> columns;
  int key = -1;
  for (int i = 0; i < q.DataFieldCount(); ++i) {
    const QString name = q.Fields(i).FieldName();
    if (name.compare(Ref.Key, Qt::CaseInsensitive) == 0)
      key = i;
    else
      columns.insert(name.toLower(), i);
  }
  if (key < 0) return entries;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
      const TField& f = q.Fields(it.value());
      values << it.key() + u'=' + (f.IsNull() ? QString() : f.AsString().trimmed());
    }
    entries.insert(q.Fields(key).AsInteger(), values.join(QStringLiteral("; ")));
  }
  return entries;
}

QString ExchangeItemDescriptionElement(const QString& Property, int Item, const QString& Column) {
  return QStringLiteral("%1.%2.%3").arg(Property).arg(Item).arg(Column) + QString::fromUtf16(kExchangeDescriptionSuffix);
}

const TExchangeDictionaryReference* TExchangeDictionaries::Find(PowerObjectTypesConstants TypeID,
                                                                const QString& Property) const {
  const QString cacheKey = QString::number(ObjectKindNumber(TypeID)) + u'\n' + Property;
  auto it = FCache.find(cacheKey);
  if (it == FCache.end()) it = FCache.emplace(cacheKey, Resolve(TypeID, Property, nullptr)).first;
  return it->second.Found ? &it->second.Reference : nullptr;
}

bool TExchangeDictionaries::IsDescriptionElement(PowerObjectTypesConstants TypeID, const QString& Element) const {
  const QString suffix = QString::fromUtf16(kExchangeDescriptionSuffix);
  if (!Element.endsWith(suffix)) return false;
  // "<list>.<item>.<column>.Описание" of an item list carried as text.
  const QStringList parts = Element.chopped(suffix.size()).split(u'.');
  if (parts.size() == 3 && FindFittingsTextForm(parts[0])) return true;
  const TExchangeDictionaryReference* ref = Find(TypeID, Element.chopped(suffix.size()));
  return ref && ref->OwnNameElement;
}

QStringList TExchangeDictionaries::Ambiguous(PowerObjectTypesConstants TypeID, const QStringList& Properties) const {
  QStringList out;
  for (const QString& p : Properties) Resolve(TypeID, p, &out);
  return out;
}

}  // namespace tavex
