#include "ui/inventory/exchange/exchange_dictionaries.h"

#include <QSet>

#include "core/log/log.h"
#include "db/dictionaries/dict_info.h"
#include "db/services/database_services.h"
#include "db/types/object_kinds.h"

namespace tavex {

namespace {

// Properties whose element is named otherwise than the column that keeps
// the key, and the two description elements files have always carried.
struct TPropertyColumn {
  int32_t TypeID;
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
};

const TPropertyColumn* FindPropertyColumn(int32_t TypeID, const QString& Property) {
  for (const TPropertyColumn& p : kPropertyColumns)
    if (p.TypeID == TypeID && Property == QString::fromUtf8(p.Property)) return &p;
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

QStringList ExchangeTypeTables(int32_t TypeID) {
  QStringList tables;
  const TObjectKind* kind = FindObjectKind(TypeID);
  if (!kind) return tables;
  if (kind->Table) tables << QString::fromUtf8(kind->Table);
  for (const TChainTable* t = ChainTable(kind->Chain); t; t = ChainTable(t->Next))
    tables << QString::fromUtf8(t->Table);
  return tables;
}

TExchangeDictionaries::TExchangeDictionaries() {
  if (DictInfoList().empty()) InitDictInfo();
  for (const TForeignKeyColumn& key : GetForeignKeys()) {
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

TExchangeDictionaries::TResolved TExchangeDictionaries::Resolve(int32_t TypeID, const QString& Property,
                                                                QStringList* Ambiguity) const {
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
      if (dictionaries.size() > 1) {
        if (Ambiguity) *Ambiguity << Property + QStringLiteral(": ") + referring.join(QStringLiteral(", "));
        LogMessage(QStringLiteral("Обмен XML: свойство %1 типа %2 ссылается на разные справочники в таблицах %3")
                       .arg(Property)
                       .arg(TypeID)
                       .arg(referring.join(QStringLiteral(", "))),
                   lpMain);
        return r;
      }
      table = referring.front();
    }
  }
  const QString pair = Pair(table, column);
  if (!FColumns.contains(pair)) return r;
  const TDictInfo* found = DictionaryOfTable(FColumns.value(pair));
  if (!found) return r;
  const TDictInfo& info = *found;
  r.Found = true;
  TExchangeDictionaryReference& ref = r.Reference;
  ref.Property = Property;
  ref.Table = table;
  ref.Column = column;
  ref.Dictionary = info.pdType;
  ref.DictionaryTable = info.DSName;
  ref.Key = FColumnKeys.value(pair);
  // A dictionary described by its key alone (wire parameters) has nothing
  // to be found by in another database.
  if (!info.DescField.isEmpty() && info.DescField.compare(info.KeyField, Qt::CaseInsensitive) != 0 &&
      !info.DescField.contains(u';'))
    ref.Description = info.DescField;
  if (alias && alias->NameElement) {
    ref.NameElement = QString::fromUtf8(alias->NameElement);
    ref.OwnNameElement = false;
  } else {
    ref.NameElement = Property + QString::fromUtf16(kExchangeDescriptionSuffix);
  }
  return r;
}

const TExchangeDictionaryReference* TExchangeDictionaries::Find(int32_t TypeID, const QString& Property) const {
  const QString cacheKey = QString::number(TypeID) + u'\n' + Property;
  auto it = FCache.constFind(cacheKey);
  if (it == FCache.constEnd()) it = FCache.insert(cacheKey, Resolve(TypeID, Property, nullptr));
  return it->Found ? &it->Reference : nullptr;
}

bool TExchangeDictionaries::IsDescriptionElement(int32_t TypeID, const QString& Element) const {
  const QString suffix = QString::fromUtf16(kExchangeDescriptionSuffix);
  if (!Element.endsWith(suffix)) return false;
  const TExchangeDictionaryReference* ref = Find(TypeID, Element.chopped(suffix.size()));
  return ref && ref->OwnNameElement;
}

QStringList TExchangeDictionaries::Ambiguous(int32_t TypeID, const QStringList& Properties) const {
  QStringList out;
  for (const QString& p : Properties) Resolve(TypeID, p, &out);
  return out;
}

}  // namespace tavex
