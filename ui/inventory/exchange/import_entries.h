#pragma once
// The entries the document's objects name, checked against the database
// before anything is written, with one query per dictionary named. An entry
// the document describes is its key here only where the descriptions agree,
// else the key of its description here (logged). An entry not found ends
// the import before it begins, naming the entry and the dictionary to add
// it to. An entry the document names by its key alone (files of earlier
// versions) is the one under that key here, once the user agrees.

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "ui/inventory/exchange/document/exchange_document.h"
#include "ui/inventory/exchange/exchange_dictionaries.h"

namespace tavex {

struct TExchangeItemList;

// What the import writes to the log begins with.
const QString& ImportLogPrefix();

// The user said No to taking entries by their keys alone.
struct TImportDeclined {};

class TDictionaryEntries {
 public:
  // Raises EXmlExchangeError naming the entries not found. Step is called
  // once for each object of the document as its entries are read (the
  // import's progress; it may throw to end the reading).
  TDictionaryEntries(const TExchangeDocument& Document, const TExchangeDictionaries& References,
                     const std::function<void(const TExchangeObject&)>& Step = {});

  // Asks whether entries the document names by key alone may be taken by
  // it, and whether fields naming by key alone an entry that is not here
  // may stay empty; throws TImportDeclined on No. Nothing is asked when
  // there are none.
  void ConfirmKeysOnly() const;

  // The text an object's property element takes here: the document's key
  // unless its entry is here under another; in a list of items carried as
  // text, each item's keys so.
  QString Value(const TExchangeObject& E, const QString& Element, const QString& Text) const;

 private:
  // One reference of an object of the document to an entry: the key as
  // the file gives it and the description, when the file gives one.
  struct TUse {
    const TExchangeDictionaryReference* Reference = nullptr;
    int32_t Key = 0;
    bool Described = false;
    QString Name;
    // The description of the object's model, where its kind has models:
    // an entry may belong to one (a tapping scheme to its transformer's).
    QString Model;
  };
  struct TNamed {
    int32_t Key = 0;
    QString Name;
    QString Model;
    bool Described = false;
    QString FirstObject;
    int Objects = 0;
  };
  struct TDictionary {
    TExchangeDictionaryReference Reference;
    // The models' dictionary of the objects that name it, and its key's
    // column (a dictionary whose rows hold that column belongs to models).
    TExchangeDictionaryReference ModelReference;
    QString ModelColumn;
    // Document key and description -> the entry's first use.
    QHash<QString, TNamed> Entries;
  };

  // An object's property elements by name (the first of each name) and the
  // reference of its model among them, found once per object: an item list
  // of thousands of items looks up an element for each.
  struct TObjectIndex {
    QHash<QStringView, const QString*> Texts;
    const TExchangeDictionaryReference* Model = nullptr;
  };
  const TObjectIndex& Indexed(const TExchangeObject& E) const;
  bool ElementText(const TExchangeObject& E, const QString& Name, QString& Text) const;
  // The use of an entry whose key is Text and whose description the element
  // NameElement carries; no key (Key 0) where Text is none.
  // InText: the description a list's text carries beside the key, taken
  // where the file has no element of it.
  TUse Use(const TExchangeObject& E, const TExchangeDictionaryReference& Ref, const QString& NameElement,
           const QString& Text, const QString& InText = QString()) const;
  static QString UseKey(const TUse& U);
  // The reference of the object's model among its properties; null for a
  // kind without models.
  const TExchangeDictionaryReference* ModelReference(const TExchangeObject& E) const;
  // Calls Body with each key of each item of a list carried as text, and
  // the field that holds it.
  template <typename F>
  void ForEachItemKey(const TExchangeObject& E, const TExchangeItemList& List, const QString& Element,
                      QList<QStringList>& Groups, F&& Body) const;
  QString KeyHere(const TUse& U, const QString& Text) const;
  void Add(const TExchangeObject& E, const TUse& U);
  void Collect(const TExchangeObject& E, const std::function<void(const TExchangeObject&)>& Step);
  void Check(const QString& Table, const TDictionary& Dictionary, QStringList& Missing);
  // Descriptions as a user reads them: blanks at the ends, runs of blanks
  // and the case of letters make no other entry.
  static QString Comparable(const QString& Description) { return Description.simplified().toCaseFolded(); }
  static QString MissingLine(const QString& Place, const TNamed& Named, const QString& Entry);

  const TExchangeDictionaries& FReferences;
  mutable std::unordered_map<const TExchangeObject*, TObjectIndex> FIndexes;
  // Per dictionary table (lower case): the entries the document names.
  QMap<QString, TDictionary> FNamed;
  // Per dictionary table: document key and description -> the key here, where it differs.
  QHash<QString, QHash<QString, int32_t>> FKeys;
  // Per dictionary (as the user finds it): the keys taken as they stand.
  QMap<QString, QList<int32_t>> FByKey;
  // Per dictionary (as the user finds it): entries named by key alone that
  // are not here, and per dictionary table their use keys: left empty.
  QMap<QString, QStringList> FAbsent;
  QHash<QString, QSet<QString>> FAbsentKeys;
};

}  // namespace tavex
