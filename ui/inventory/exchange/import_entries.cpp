#include "ui/inventory/exchange/import_entries.h"

#include <algorithm>

#include "core/log/log.h"
#include "db/types/object_kinds.h"
#include "objects/fittings/power_fittings.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/dict_tree.h"
#include "ui/inventory/exchange/xml_exchange.h"

namespace tavex {


TDictionaryEntries::TDictionaryEntries(const TExchangeDocument& Document, const TExchangeDictionaries& References,
                                       const std::function<void(const TExchangeObject&)>& Step)
    : FReferences(References) {
  for (const auto& o : Document.Objects) Collect(*o, Step);
  QStringList missing;
  for (auto it = FNamed.begin(); it != FNamed.end(); ++it) Check(it.key(), it.value(), missing);
  if (missing.isEmpty()) return;
  throw EXmlExchangeError(
      QStringLiteral("в этой базе данных не найдены записи справочников, на которые ссылаются объекты файла:\n") +
      missing.join(u'\n') +
      QStringLiteral("\nДобавьте эти записи в справочники (\"Справочники...\") с теми же описаниями и повторите "
                     "импорт. Ни один объект не импортирован."));
}

// Asks whether entries the document names by key alone may be taken by
// it; throws TImportDeclined on No. Nothing is asked when there are none.
void TDictionaryEntries::ConfirmKeysOnly() const {
  if (FByKey.isEmpty() && FAbsent.isEmpty()) return;
  QStringList lines, absent;
  for (auto it = FByKey.cbegin(); it != FByKey.cend(); ++it) {
    QStringList keys;
    for (int32_t k : it.value()) keys << QString::number(k);
    lines << QStringLiteral("- %1: коды %2").arg(it.key(), keys.join(QStringLiteral(", ")));
  }
  for (auto it = FAbsent.cbegin(); it != FAbsent.cend(); ++it)
    absent << it.value();
  QString text;
  if (!lines.isEmpty())
    text += QStringLiteral("В файле нет описаний записей этих справочников (файл выгружен прежней версией программы):\n") +
            lines.join(u'\n') +
            QStringLiteral("\nЗаписи будут взяты по их кодам в этой базе данных. Если справочники этой базы данных "
                           "нумерованы иначе, объекты получат другие записи.\n");
  if (!absent.isEmpty())
    text += QStringLiteral("Файл ссылается на записи справочников только по кодам, а в этой базе данных записей с "
                           "такими кодами нет (в базе данных, из которой выгружен файл, объекты могли ссылаться на "
                           "удалённые записи):\n") +
            absent.join(u'\n') + QStringLiteral("\nЭти поля объектов останутся пустыми.\n");
  text += QStringLiteral("Продолжить импорт?");
  if (!lines.isEmpty())
    LogMessage(ImportLogPrefix() + QStringLiteral("записи справочников только по кодам: ") +
                   lines.join(QStringLiteral("; ")),
               lpMain);
  if (!absent.isEmpty())
    LogMessage(ImportLogPrefix() + QStringLiteral("записей справочников нет, поля останутся пустыми: ") +
                   absent.join(QStringLiteral("; ")),
               lpMain);
  if (ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) throw TImportDeclined();
}

// The text an object's property element takes here: the document's key
// unless its entry is here under another; in a list of items carried as
// text, each item's keys so.
QString TDictionaryEntries::Value(const TExchangeObject& E, const QString& Element, const QString& Text) const {
  if (const TExchangeItemList* list = FindExchangeItemList(Element)) {
    QList<QStringList> groups;
    // A text not of its form: the object's own reader says what is wrong with it.
    if (!ParseExchangeItems(*list, Text, groups)) return Text;
    bool changed = false;
    const QList<QStringList> given = groups;
    ForEachItemKey(E, *list, Element, groups, [&](const TUse& Use, QString& Field) {
      const QString here = KeyHere(Use, Field);
      changed = changed || here != Field;
      Field = here;
    });
    // An item of a counted list whose entry is not here (the user agreed to
    // go without it) is left out: a relay of no type is no relay, and its
    // key of none would refuse the whole object.
    if (list->Tabbed)
      for (qsizetype g = groups.size(); g-- > 0;)
        for (const TExchangeItemKey& key : list->Keys)
          if (key.Field < groups[g].size() && groups[g][key.Field] == QLatin1String("0") &&
              given[g][key.Field].trimmed() != QLatin1String("0")) {
            groups.removeAt(g);
            changed = true;
            break;
          }
    return changed ? JoinExchangeItems(*list, groups) : Text;
  }
  const TExchangeDictionaryReference* ref = FReferences.Find(E.TypeID, Element);
  if (!ref) return Text;
  return KeyHere(Use(E, *ref, ref->NameElement, Text), Text);
}

const TDictionaryEntries::TObjectIndex& TDictionaryEntries::Indexed(const TExchangeObject& E) const {
  const auto found = FIndexes.find(&E);
  if (found != FIndexes.end()) return found->second;
  TObjectIndex& index = FIndexes[&E];
  const TObjectKind* kind = FindObjectKind(E.TypeID);
  const QString models = kind && kind->Dictionary ? QString::fromUtf8(kind->Dictionary) : QString();
  const QString suffix = QString::fromUtf16(kExchangeDescriptionSuffix);
  index.Texts.reserve(qsizetype(E.Entries.size()));
  for (const TExchangeEntry& e : E.Entries) {
    if (e.Object) continue;
    if (!index.Texts.contains(QStringView(e.Name))) index.Texts.insert(QStringView(e.Name), &e.Value);
    // A description element is never the model's key.
    if (index.Model || models.isEmpty() || e.Name.endsWith(suffix)) continue;
    const TExchangeDictionaryReference* ref = FReferences.Find(E.TypeID, e.Name);
    if (ref && ref->DictionaryTable.compare(models, Qt::CaseInsensitive) == 0) index.Model = ref;
  }
  return index;
}

bool TDictionaryEntries::ElementText(const TExchangeObject& E, const QString& Name, QString& Text) const {
  const TObjectIndex& index = Indexed(E);
  const auto it = index.Texts.constFind(QStringView(Name));
  if (it == index.Texts.constEnd()) return false;
  Text = **it;
  return true;
}

// The use of an entry whose key is Text and whose description the element
// NameElement carries; no key (Key 0) where Text is none.
TDictionaryEntries::TUse TDictionaryEntries::Use(const TExchangeObject& E, const TExchangeDictionaryReference& Ref,
                                                 const QString& NameElement, const QString& Text,
                                                 const QString& InText) const {
  TUse u;
  u.Reference = &Ref;
  bool number = false;
  const int32_t key = Text.trimmed().toInt(&number);
  if (!number || key < 1) return u;
  u.Key = key;
  if (!ElementText(E, NameElement, u.Name)) u.Name = InText;
  if (Ref.Describable() && !u.Name.trimmed().isEmpty()) {
    u.Described = true;
    u.Name = u.Name.trimmed();
    if (const TExchangeDictionaryReference* model = ModelReference(E); model && model != &Ref &&
        model->DictionaryTable.compare(Ref.DictionaryTable, Qt::CaseInsensitive) != 0 &&
        ElementText(E, model->NameElement, u.Model))
      u.Model = u.Model.trimmed();
  }
  return u;
}

QString TDictionaryEntries::UseKey(const TUse& U) {
  return QString::number(U.Key) +
         (U.Described ? QStringLiteral("\n+") + U.Name + QStringLiteral("\n^") + U.Model : QStringLiteral("\n-"));
}

// The reference of the object's model among its properties; null for a
// kind without models.
const TExchangeDictionaryReference* TDictionaryEntries::ModelReference(const TExchangeObject& E) const {
  return Indexed(E).Model;
}

// Calls Body with each key of each item of a list carried as text, and
// the field that holds it.
template <typename F>
void TDictionaryEntries::ForEachItemKey(const TExchangeObject& E, const TExchangeItemList& List,
                                        const QString& Element, QList<QStringList>& Groups, F&& Body) const {
  for (int g = 0; g < Groups.size(); ++g)
    for (const TExchangeItemKey& key : List.Keys) {
      const QString column = ExchangeItemKeyColumn(key, Groups[g]);
      if (column.isEmpty() || key.Field >= Groups[g].size()) continue;
      const TExchangeDictionaryReference* ref = FReferences.FindColumn(List.Table, column);
      if (!ref) continue;
      // A description the text carries itself (a parameter's name) serves
      // where the file has no element of it (files of earlier versions).
      const QString inText = key.DescriptionField >= 0 ? Groups[g].value(key.DescriptionField) : QString();
      QString& field = Groups[g][key.Field];
      const TUse u = Use(E, *ref, ExchangeItemDescriptionElement(Element, g + 1, column), field, inText);
      if (u.Key > 0) Body(u, field);
    }
}

QString TDictionaryEntries::KeyHere(const TUse& U, const QString& Text) const {
  if (U.Key < 1) return Text;
  if (const auto absent = FAbsentKeys.constFind(U.Reference->DictionaryTable.toLower());
      absent != FAbsentKeys.constEnd() && absent->contains(UseKey(U)))
    return QStringLiteral("0");
  const auto keys = FKeys.constFind(U.Reference->DictionaryTable.toLower());
  if (keys == FKeys.constEnd()) return Text;
  const auto it = keys->constFind(UseKey(U));
  return it == keys->constEnd() ? Text : QString::number(*it);
}

void TDictionaryEntries::Add(const TExchangeObject& E, const TUse& U) {
  if (U.Key < 1) return;
  TDictionary& dictionary = FNamed[U.Reference->DictionaryTable.toLower()];
  if (dictionary.Reference.DictionaryTable.isEmpty()) dictionary.Reference = *U.Reference;
  if (!U.Model.isEmpty() && dictionary.ModelColumn.isEmpty())
    if (const TExchangeDictionaryReference* model = ModelReference(E)) {
      dictionary.ModelReference = *model;
      dictionary.ModelColumn = QString::fromUtf8(FindObjectKind(E.TypeID)->DictionaryKey);
    }
  TNamed& named = dictionary.Entries[UseKey(U)];
  named.Key = U.Key;
  named.Described = U.Described;
  named.Name = U.Name;
  named.Model = U.Model;
  if (named.Objects++ == 0) named.FirstObject = E.Name;
}

void TDictionaryEntries::Collect(const TExchangeObject& E, const std::function<void(const TExchangeObject&)>& Step) {
  if (Step) Step(E);
  for (const TExchangeEntry& e : E.Entries) {
    if (e.Object) {
      Collect(*e.Object, Step);
      continue;
    }
    if (const TExchangeItemList* list = FindExchangeItemList(e.Name)) {
      QList<QStringList> groups;
      if (!ParseExchangeItems(*list, e.Value, groups)) continue;
      ForEachItemKey(E, *list, e.Name, groups, [&](const TUse& U, QString&) { Add(E, U); });
      continue;
    }
    const TExchangeDictionaryReference* ref = FReferences.Find(E.TypeID, e.Name);
    if (ref) Add(E, Use(E, *ref, ref->NameElement, e.Value));
  }
}

void TDictionaryEntries::Check(const QString& Table, const TDictionary& Dictionary, QStringList& Missing) {
  const TExchangeDictionaryReference& ref = Dictionary.Reference;
  QHash<int32_t, QString> byKey;
  // The keys of each description: as it is written, and as compared.
  QHash<QString, QList<int32_t>> byName;
  QHash<QString, QList<int32_t>> byComparable;
  // A row that names another dictionary's entry as an earlier version
  // described it, by that entry's number: found too where the numbers agree.
  QHash<int32_t, QString> legacy;
  if (ref.Describable()) {
    byKey = ReadExchangeDescriptions(ref);
    if (ref.RowDescribed && !ref.RowKeys.isEmpty()) legacy = ReadExchangeDescriptions(ref, true);
  } else {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT %1 FROM %2").arg(ref.Key, ref.DictionaryTable));
    for (q.First(); !q.Eof(); q.Next()) byKey.insert(q.Fields(0).AsInteger(), QString());
  }
  // A dictionary whose rows name a model (tapping schemes): each entry's
  // model's description here, so that an entry is looked for among its
  // model's own.
  QHash<int32_t, QString> modelOf;
  bool byModel = false;
  if (!Dictionary.ModelColumn.isEmpty()) {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = "
                               "current_schema() AND lower(table_name) = lower(:T) AND lower(column_name) = lower(:C)"),
             {{QStringLiteral("T"), ref.DictionaryTable}, {QStringLiteral("C"), Dictionary.ModelColumn}});
    byModel = !q.IsEmpty() && q.Fields(0).AsInteger() > 0;
  }
  if (byModel) {
    const QHash<int32_t, QString> models = ReadExchangeDescriptions(Dictionary.ModelReference);
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT %1, %2 FROM %3").arg(ref.Key, Dictionary.ModelColumn, ref.DictionaryTable));
    for (q.First(); !q.Eof(); q.Next())
      modelOf.insert(q.Fields(0).AsInteger(), Comparable(models.value(q.Fields(1).AsInteger())));
  }
  // An entry of no model serves every model, where the model has none of its own.
  auto ofModel = [&](int32_t Key, const TNamed& N) {
    return modelOf.isEmpty() || N.Model.isEmpty() || modelOf.value(Key).isEmpty() ||
           modelOf.value(Key) == Comparable(N.Model);
  };
  auto narrow = [&](QList<int32_t>& Keys, const TNamed& N) {
    Keys.removeIf([&](int32_t k) { return !ofModel(k, N); });
    if (modelOf.isEmpty() || N.Model.isEmpty()) return;
    QList<int32_t> own = Keys;
    own.removeIf([&](int32_t k) { return modelOf.value(k).isEmpty(); });
    if (!own.isEmpty()) Keys = own;
  };
  QList<int32_t> keys = byKey.keys();
  std::sort(keys.begin(), keys.end());
  for (int32_t key : keys) {
    const QString& name = byKey[key];
    if (name.isEmpty()) continue;  // no description to be found by
    byName[name] << key;
    byComparable[Comparable(name)] << key;
  }
  for (int32_t key : keys) {
    const QString name = legacy.value(key);
    if (name.isEmpty() || name == byKey[key]) continue;
    byName[name] << key;
    byComparable[Comparable(name)] << key;
  }
  const QString place = ExchangeDictionaryPlace(ref.Dictionary, ref.DictionaryTable);
  QList<int32_t> byKeyOnly;
  for (auto it = Dictionary.Entries.cbegin(); it != Dictionary.Entries.cend(); ++it) {
    const TNamed& n = it.value();
    const auto own = byKey.constFind(n.Key);
    // An entry the document names by its key alone is the one under that
    // key here, if the user agrees.
    if (!n.Described) {
      if (own != byKey.constEnd()) {
        if (!byKeyOnly.contains(n.Key)) byKeyOnly << n.Key;
        continue;
      }
      // No description to find it by, and nothing under its key: no
      // database may hold it (its source may have lost it, as an earlier
      // version let it). The field stays empty, once the user agrees.
      FAbsent[place] << MissingLine(place, n, QStringLiteral("код %1").arg(n.Key));
      FAbsentKeys[Table].insert(it.key());
      continue;
    }
    // Both databases number their dictionaries from 1: the same key is the
    // same entry only when it bears the same description.
    if (own != byKey.constEnd() &&
        (Comparable(*own) == Comparable(n.Name) || Comparable(legacy.value(n.Key)) == Comparable(n.Name)) &&
        ofModel(n.Key, n))
      continue;
    // Else the entry of that description here: written alike first, else
    // alike as compared. Two entries of one description here are two
    // entries the file could mean: neither is taken.
    QList<int32_t> others = byName.value(n.Name);
    narrow(others, n);
    if (others.isEmpty()) {
      others = byComparable.value(Comparable(n.Name));
      narrow(others, n);
    }
    if (others.size() == 1) {
      FKeys[Table].insert(it.key(), others.front());
      LogMessage(ImportLogPrefix() + QStringLiteral("запись \"%1\" (таблица %2) имеет здесь код %3 вместо %4")
                                         .arg(n.Name, ref.DictionaryTable, QString::number(others.front()),
                                              QString::number(n.Key)),
                 lpMain);
      continue;
    }
    QString entry = QStringLiteral("\"%1\" (код %2 в базе, из которой выгружен файл")
                        .arg(n.Name, QString::number(n.Key));
    if (!modelOf.isEmpty() && !n.Model.isEmpty()) entry += QStringLiteral(", модели \"%1\"").arg(n.Model);
    if (others.size() > 1) {
      QStringList keys;
      for (int32_t k : others) keys << QString::number(k);
      entry += QStringLiteral("; здесь несколько записей с этим описанием, коды %1: оставьте одну из них")
                   .arg(keys.join(QStringLiteral(", ")));
    } else if (own != byKey.constEnd()) {
      entry += QStringLiteral("; здесь код %1 у другой записи, \"%2\"").arg(QString::number(n.Key), *own);
    }
    Missing << MissingLine(place, n, entry + u')');
  }
  if (!byKeyOnly.isEmpty()) {
    std::sort(byKeyOnly.begin(), byKeyOnly.end());
    FByKey.insert(place, byKeyOnly);
  }
}

QString TDictionaryEntries::MissingLine(const QString& Place, const TNamed& Named, const QString& Entry) {
  QString objects = QStringLiteral("объект \"%1\"").arg(Named.FirstObject);
  if (Named.Objects > 1) objects += QStringLiteral(" и ещё %1").arg(Named.Objects - 1);
  return QStringLiteral("- %1: %2; на неё ссылается %3").arg(Place, Entry, objects);
}

}  // namespace tavex
