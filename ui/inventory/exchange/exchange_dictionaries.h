#pragma once
// The dictionary keys among the properties of network objects, as the
// exchange file carries them. Every database numbers its dictionaries on
// its own, so a key means nothing in another database without the entry's
// description: the export writes it beside the key, the import finds the
// entry by it. Which properties are dictionary keys is read from the one
// list of the schema's references (db/services/references.h): the keys from
// the object tables to the dictionaries.

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <cstdint>
#include <map>
#include <span>

#include "db/types/type_library.h"

namespace tavex {

// A column of a row-described dictionary that keeps the key of an entry of
// another dictionary (a wire's parameters keep their wire's): the row is
// described by that entry's description, not by its number, which differs
// between databases.
struct TExchangeRowKey {
  QString Column;
  QString Table;  // the other dictionary, its key and description columns
  QString Key;
  QString Description;
};

// One dictionary key property of one type of object.
struct TExchangeDictionaryReference {
  QString Property;  // the property, as its element is named
  QString Table;     // the object table and column that keep the key
  QString Column;
  PowerDictionaryConstants Dictionary = pdNone;
  QString DictionaryTable;
  QString Key;          // the dictionary's key column
  QString Description;  // its description column; empty when it has none
  // A dictionary with no description column of its own (a wire's
  // parameters) is described by the values of its row.
  bool RowDescribed = false;
  // The columns of a row-described dictionary that name another's entry.
  QList<TExchangeRowKey> RowKeys;
  bool Describable() const { return RowDescribed || !Description.isEmpty(); }
  // The element that carries the entry's description: a property of the
  // object itself for the kinds of supports and their ropes' marks (files
  // have always carried those), "<property>.Описание" for the others.
  QString NameElement;
  // The name element is written by the export as an element of its own
  // (not a property of the object).
  bool OwnNameElement = true;
};

// The suffix of a description element: "Код_типа_провода.Описание".
inline constexpr char16_t kExchangeDescriptionSuffix[] = u".Описание";

// The description element of a key inside an item list a property carries
// as text: the property, the item's number from 1 and the item's column,
// "Изоляторы.2.Код_типа_демпфера.Описание".
QString ExchangeItemDescriptionElement(const QString& Property, int Item, const QString& Column);

// A list of items an object carries in one text property, with the
// dictionary keys among each item's fields: a support's insulators,
// fittings and buses (the fittings' bracketed form), a protection device's
// parameters, settings and additional relay types (a count and then every
// item's fields, all separated by tabs).
struct TExchangeItemKey {
  int Field;
  // The column of the items' table; empty: the column the item's kind
  // names (an insulator's, by its first field).
  QString Column;
  // The field that carries the entry's description in the text itself
  // (a parameter's and a setting's name); -1: none.
  int DescriptionField = -1;
};
struct TExchangeItemList {
  QString Property;
  QString Table;         // the table of the items' rows
  QString ObjectColumn;  // its column of the object's key
  int Fields = 0;        // the fields of an item
  QString Closing;       // the fittings' form: what follows the items
  bool Tabbed = false;   // the tab-separated form
  QList<TExchangeItemKey> Keys;
};
std::span<const TExchangeItemList> ExchangeItemLists();
// The list a property carries; null for a property that carries none.
const TExchangeItemList* FindExchangeItemList(const QString& Property);
// The items of a text, each as its fields; false (Groups empty) when the
// text is not of the list's form (the object's own reader says why).
bool ParseExchangeItems(const TExchangeItemList& List, const QString& Text, QList<QStringList>& Groups);
QString JoinExchangeItems(const TExchangeItemList& List, const QList<QStringList>& Groups);
// The column a key of an item keeps; empty where the item names none.
QString ExchangeItemKeyColumn(const TExchangeItemKey& Key, const QStringList& Group);

// The references of the schema of the connected database, read once (one
// statement) when made. Errors of the server pass to the caller.
class TExchangeDictionaries {
 public:
  TExchangeDictionaries();

  // The reference a property of an object of the type is; null when the
  // property keeps no dictionary key.
  const TExchangeDictionaryReference* Find(PowerObjectTypesConstants TypeID, const QString& Property) const;

  // The reference a column of a table keeps (the items of an object that
  // its text properties carry: insulators, fittings, buses); null when the
  // column keeps no dictionary key.
  const TExchangeDictionaryReference* FindColumn(const QString& Table, const QString& Column) const;

  // Whether an element of an object of the type is a description element
  // the export writes beside a key.
  bool IsDescriptionElement(PowerObjectTypesConstants TypeID, const QString& Element) const;

  // The column pairs that refer to a dictionary (table.column, in lower
  // case) -> the dictionary's table; for the check of the list.
  const QHash<QString, QString>& Columns() const { return FColumns; }

  // The properties the rule reads two ways (the column of that name refers
  // to different dictionaries in different tables, and the type's own table
  // is not known): empty while the list is sound.
  QStringList Ambiguous(PowerObjectTypesConstants TypeID, const QStringList& Properties) const;

 private:
  struct TResolved {
    bool Found = false;
    TExchangeDictionaryReference Reference;
  };
  TResolved Resolve(PowerObjectTypesConstants TypeID, const QString& Property, QStringList* Ambiguity) const;
  bool ResolveColumn(const QString& Table, const QString& Column, TExchangeDictionaryReference& Ref) const;
  void AddRowKey(const QString& Table, const QString& Column, const QString& RefTable, const QString& RefColumn);

  // A dictionary the keys point to, whether or not the dictionary editor
  // lists it: its number (pdNone when unlisted) and how its entries are
  // described.
  struct TDictionaryTable {
    PowerDictionaryConstants Type = pdNone;
    QString Table;  // the catalogue's spelling
    QString Description;
    bool RowDescribed = false;
  };
  // table in lower case -> the dictionary.
  QHash<QString, TDictionaryTable> FDictionaries;
  // dictionary table in lower case -> its columns that name another's entry.
  QHash<QString, QList<TExchangeRowKey>> FRowKeys;

  // table.column in lower case -> the dictionary table it refers to (in the
  // catalogue's spelling), and its key column.
  QHash<QString, QString> FColumns;
  QHash<QString, QString> FColumnKeys;
  // column in lower case -> the tables (catalogue's spelling) it refers from.
  QHash<QString, QStringList> FTablesOfColumn;
  // A node map: the references handed out stay where they are while more
  // are resolved (a QHash moves its values when it grows).
  mutable std::map<QString, TResolved> FCache;
};

// Every entry of the reference's dictionary: key -> description, trimmed
// (one statement, and one for each dictionary its rows name). A
// row-described entry reads as its values, by column name, "Imax=300;
// R0=0.12; ...", a column that names another dictionary's entry by that
// entry's description; Legacy: by its number, as earlier versions wrote it.
QHash<int32_t, QString> ReadExchangeDescriptions(const TExchangeDictionaryReference& Ref, bool Legacy = false);

// Where the user finds a dictionary: its section and caption in the
// editor, or its table for one the editor does not list.
QString ExchangeDictionaryPlace(PowerDictionaryConstants Dictionary, const QString& Table);

// The object tables whose rows an object of the type keeps, nearest first,
// where the schema's kinds know them; empty for other types.
QStringList ExchangeTypeTables(PowerObjectTypesConstants TypeID);

}  // namespace tavex
