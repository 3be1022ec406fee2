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
#include "ui/dictionaries/dict_tree.h"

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
    // A transformer's temperature controllers, which the file carries in
    // elements of their own.
    {potUnknown, "Код_прибора_контроля_температуры_1", "Трансформатор", "TemperatureControllerTypeID1", nullptr},
    {potUnknown, "Код_прибора_контроля_температуры_2", "Трансформатор", "TemperatureControllerTypeID2", nullptr},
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

// Tables the schema names as dictionaries, whether or not the editor lists
// them ("Справочник_схем_обмоток_ТТ", "DictDisconnectorDrives").
bool IsDictionaryTableName(const QString& Table) {
  return Table.startsWith(QStringLiteral("Справочник_"), Qt::CaseInsensitive) ||
         Table.startsWith(QStringLiteral("Спр_"), Qt::CaseInsensitive) ||
         Table.startsWith(QStringLiteral("Dict"), Qt::CaseInsensitive);
}

// How well a column's name says it holds an entry's description: lower is
// better, -1 not at all.
int DescriptionColumnRank(const QString& Column) {
  static const char16_t* const kNames[] = {u"Описание", u"Наименование", u"Description", u"Name"};
  for (int i = 0; i < 4; ++i)
    if (Column.compare(QString::fromUtf16(kNames[i]), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Columns of dictionaries that keep another dictionary's key with no key
// of the server's to say so.
struct TUnkeyedRowKey {
  const char* Table;
  const char* Column;
  const char* RefTable;
  const char* RefColumn;
};
constexpr TUnkeyedRowKey kUnkeyedRowKeys[] = {
    {"Спр_парам_проводов", "Код_типа_провода", "Справочник_проводов", "Код_типа_провода"},
};

}  // namespace

namespace {
// Dictionaries the editor shows on another dictionary's page, not as a leaf
// of its own: the page's dictionary and what the page calls them.
struct TInnerDictionary {
  const char* Table;
  PowerDictionaryConstants Page;
  const char* Caption;
};
constexpr TInnerDictionary kInnerDictionaries[] = {
    {"Спр_парам_проводов", pdWireModel, "Параметры"},
};
}  // namespace

QString ExchangeDictionaryPlace(PowerDictionaryConstants Dictionary, const QString& Table) {
  auto leaf = [](PowerDictionaryConstants Type) {
    for (const TDictTreeEntry& e : kDictTree)
      if (e.Type == Type && Type != pdNone)
        return QStringLiteral("справочник \"%1\" (раздел \"%2\")")
            .arg(QString::fromUtf8(e.Caption), QString::fromUtf8(e.Group).replace(u'/', QStringLiteral(" / ")));
    return QString();
  };
  if (const QString place = leaf(Dictionary); !place.isEmpty()) return place;
  for (const TInnerDictionary& d : kInnerDictionaries)
    if (Table.compare(QString::fromUtf8(d.Table), Qt::CaseInsensitive) == 0)
      if (const QString page = leaf(d.Page); !page.isEmpty())
        return QStringLiteral("%1, \"%2\"").arg(page, QString::fromUtf8(d.Caption));
  return QStringLiteral("справочник %1").arg(Table);
}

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
  const QList<TForeignKeyColumn> keys = GetReferenceColumns();
  // The dictionaries the keys point to: those the editor lists, and the
  // others the schema names as dictionaries (a CT group's winding schemes).
  QSet<QString> unlisted;
  for (const TForeignKeyColumn& key : keys) {
    const QString table = key.RefTable.toLower();
    if (FDictionaries.contains(table)) continue;
    if (const TDictInfo* info = DictionaryOfTable(key.RefTable)) {
      TDictionaryTable d;
      d.Type = info->pdType;
      d.Table = info->DSName;
      if (!info->DescField.isEmpty() && info->DescField.compare(info->KeyField, Qt::CaseInsensitive) != 0 &&
          !info->DescField.contains(u';'))
        d.Description = info->DescField;
      else if (!info->KeyField.contains(u';') && !info->KeyField.contains(u','))
        d.RowDescribed = true;
      FDictionaries.insert(table, d);
    } else if (IsDictionaryTableName(key.RefTable)) {
      unlisted.insert(table);
      FDictionaries.insert(table, TDictionaryTable{pdNone, key.RefTable, QString(), true});
    }
  }
  // An unlisted dictionary is described by its description column, found
  // by name in the catalogue (one statement), else by its row.
  if (!unlisted.isEmpty()) {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = "
                               "current_schema() ORDER BY table_name, ordinal_position"));
    QHash<QString, int> rank;
    for (q.First(); !q.Eof(); q.Next()) {
      const QString table = q.Fields(0).AsString().toLower();
      if (!unlisted.contains(table)) continue;
      const int r = DescriptionColumnRank(q.Fields(1).AsString());
      if (r < 0 || (rank.contains(table) && rank.value(table) <= r)) continue;
      rank.insert(table, r);
      TDictionaryTable& d = FDictionaries[table];
      d.Description = q.Fields(1).AsString();
      d.RowDescribed = false;
    }
  }
  for (const TForeignKeyColumn& key : keys) {
    if (!FDictionaries.contains(key.RefTable.toLower())) continue;
    // A dictionary's own references (a wire's parameters to its wire) are
    // no object's properties: they describe its rows.
    if (DictionaryOfTable(key.Table) || FDictionaries.contains(key.Table.toLower())) {
      AddRowKey(key.Table, key.Column, key.RefTable, key.RefColumn);
      continue;
    }
    const QString pair = Pair(key.Table, key.Column);
    FColumns.insert(pair, FDictionaries.value(key.RefTable.toLower()).Table);
    FColumnKeys.insert(pair, key.RefColumn);
    QStringList& tables = FTablesOfColumn[key.Column.toLower()];
    if (!tables.contains(key.Table)) tables << key.Table;
  }
  for (const TUnkeyedRowKey& k : kUnkeyedRowKeys)
    AddRowKey(QString::fromUtf8(k.Table), QString::fromUtf8(k.Column), QString::fromUtf8(k.RefTable),
              QString::fromUtf8(k.RefColumn));
}

void TExchangeDictionaries::AddRowKey(const QString& Table, const QString& Column, const QString& RefTable,
                                      const QString& RefColumn) {
  const auto d = FDictionaries.constFind(RefTable.toLower());
  // Only an entry with a description of its own describes another's row.
  if (d == FDictionaries.constEnd() || d->Description.isEmpty()) return;
  QList<TExchangeRowKey>& list = FRowKeys[Table.toLower()];
  for (const TExchangeRowKey& k : list)
    if (k.Column.compare(Column, Qt::CaseInsensitive) == 0) return;
  list << TExchangeRowKey{Column, d->Table, RefColumn, d->Description};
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
  const auto found = FDictionaries.constFind(FColumns.value(pair).toLower());
  if (found == FDictionaries.constEnd()) return false;
  Ref.Table = Table;
  Ref.Column = Column;
  Ref.Dictionary = found->Type;
  Ref.DictionaryTable = found->Table;
  Ref.Key = FColumnKeys.value(pair);
  Ref.Description = found->Description;
  Ref.RowDescribed = found->RowDescribed;
  if (Ref.RowDescribed) Ref.RowKeys = FRowKeys.value(found->Table.toLower());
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

QHash<int32_t, QString> ReadExchangeDescriptions(const TExchangeDictionaryReference& Ref, bool Legacy) {
  QHash<int32_t, QString> entries;
  if (!Ref.Describable()) return entries;
  TRowsQuery q;
  TQueryGuard close{q};
  if (!Ref.RowDescribed) {
    OpenRows(q, QStringLiteral("SELECT %1, %2 FROM %3").arg(Ref.Key, Ref.Description, Ref.DictionaryTable));
    for (q.First(); !q.Eof(); q.Next()) entries.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString().trimmed());
    return entries;
  }
  // The other dictionaries' entries the rows name, by column (lower case).
  QHash<QString, QHash<int32_t, QString>> named;
  if (!Legacy)
    for (const TExchangeRowKey& k : Ref.RowKeys) {
      TExchangeDictionaryReference other;
      other.DictionaryTable = k.Table;
      other.Key = k.Key;
      other.Description = k.Description;
      named.insert(k.Column.toLower(), ReadExchangeDescriptions(other));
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
      QString value = f.IsNull() ? QString() : f.AsString().trimmed();
      // An entry of another dictionary by its description, where it has one.
      if (const auto other = named.constFind(it.key()); other != named.constEnd() && !f.IsNull())
        if (const QString text = other->value(f.AsInteger()); !text.isEmpty()) value = u'"' + text + u'"';
      values << it.key() + u'=' + value;
    }
    entries.insert(q.Fields(key).AsInteger(), values.join(QStringLiteral("; ")));
  }
  return entries;
}

std::span<const TExchangeItemList> ExchangeItemLists() {
  static const QList<TExchangeItemList> lists = [] {
    QList<TExchangeItemList> out;
    for (const TFittingsTextForm& f : kFittingsTextForms) {
      TExchangeItemList l;
      l.Property = QString::fromUtf8(f.Property);
      l.Table = QString::fromUtf8(f.Table);
      l.ObjectColumn = QStringLiteral("Код_объекта");
      l.Fields = f.Fields;
      l.Closing = QString::fromUtf8(f.Closing);
      for (int k = 0; k < f.KeyCount; ++k)
        l.Keys << TExchangeItemKey{f.Keys[k].Field, f.Keys[k].Column ? QString::fromUtf8(f.Keys[k].Column) : QString()};
      out << l;
    }
    // A parameter: its kind's key, name, ... (objects/protection,
    // TPowerDefence::AdditionalParamsText); a setting: its name, whether it
    // is used, its kind's key, ...; an additional relay: its type's key.
    out << TExchangeItemList{QStringLiteral("Дополнительные_параметры"), QStringLiteral("Параметры_УРЗА"),
                             QStringLiteral("Код_УРЗА"), 8, QString(), true,
                             {{0, QStringLiteral("Код_типа_параметра"), 1}}};
    out << TExchangeItemList{QStringLiteral("Уставки"), QStringLiteral("Уставки_УРЗА"), QStringLiteral("Код_УРЗА"), 7,
                             QString(), true, {{2, QStringLiteral("Код_типа_уставки"), 0}}};
    out << TExchangeItemList{QStringLiteral("Типы_дополнительных_реле"), QStringLiteral("УРЗА_Типы_допреле"),
                             QStringLiteral("Код_УРЗА"), 1, QString(), true,
                             {{0, QStringLiteral("Код_типа_допреле"), -1}}};
    return out;
  }();
  return {lists.constData(), size_t(lists.size())};
}

const TExchangeItemList* FindExchangeItemList(const QString& Property) {
  for (const TExchangeItemList& l : ExchangeItemLists())
    if (Property == l.Property) return &l;
  return nullptr;
}

bool ParseExchangeItems(const TExchangeItemList& List, const QString& Text, QList<QStringList>& Groups) {
  Groups.clear();
  if (!List.Tabbed) {
    try {
      Groups = ParseFittingsText(Text, List.Fields, List.Closing);
    } catch (const EFittingsTextError&) {
      Groups.clear();
      return false;
    }
    return true;
  }
  const QStringList fields = Text.split(u'\t');
  bool ok = false;
  const int count = fields.front().trimmed().toInt(&ok);
  if (!ok || count < 0 || fields.size() != 1 + qsizetype(count) * List.Fields) return false;
  for (int i = 0; i < count; ++i) Groups << fields.mid(1 + qsizetype(i) * List.Fields, List.Fields);
  return true;
}

QString JoinExchangeItems(const TExchangeItemList& List, const QList<QStringList>& Groups) {
  if (!List.Tabbed) return JoinFittingsText(Groups, List.Closing);
  QString text = QString::number(Groups.size());
  for (const QStringList& g : Groups)
    for (const QString& field : g) text += u'\t' + field;
  return text;
}

QString ExchangeItemKeyColumn(const TExchangeItemKey& Key, const QStringList& Group) {
  if (!Key.Column.isEmpty()) return Key.Column;
  return FittingsTextKeyColumn(TFittingsTextKey{Key.Field, nullptr}, Group);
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
  if (parts.size() == 3 && FindExchangeItemList(parts[0])) return true;
  const TExchangeDictionaryReference* ref = Find(TypeID, Element.chopped(suffix.size()));
  return ref && ref->OwnNameElement;
}

QStringList TExchangeDictionaries::Ambiguous(PowerObjectTypesConstants TypeID, const QStringList& Properties) const {
  QStringList out;
  for (const QString& p : Properties) Resolve(TypeID, p, &out);
  return out;
}

}  // namespace tavex
