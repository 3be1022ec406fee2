#include "ui/inventory/exchange/xml_exchange.h"

#include <QDateTime>
#include <QHash>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "objects/model/object_services.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/guid.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "ui/inventory/exchange/document/exchange_document.h"
#include "ui/inventory/exchange/exchange_dictionaries.h"
#include "ui/inventory/exchange/exchange_elements.h"
#include "ui/inventory/exchange/exchange_progress.h"

namespace tavex {

namespace xml_exchange {
namespace {

bool IsXmlNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsXmlNameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c.category() == QChar::Mark_NonSpacing;
}

// The element name of a property: its blanks become underscores ("Альтернативное
// имя" is written "Альтернативное_имя"); empty when even that is no XML name.
QString PropertyElementName(const QString& PropertyName) {
  QString name = PropertyName;
  name.replace(u' ', u'_');
  if (name.isEmpty() || !IsXmlNameStart(name.front()) || name == QStringView(kExchangeObjectName)) return QString();
  for (QChar c : name)
    if (!IsXmlNameChar(c)) return QString();
  return name;
}

// Characters XML 1.0 can carry at all, escaped or not.
bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends Value escaped; false when it holds a character XML cannot carry.
// Line breaks and tabs are references in attributes (a parser folds them to
// blanks there); a carriage return is one everywhere, else a parser turns it
// into a line feed.
bool AppendEscaped(QString& Out, const QString& Value, bool Attribute) {
  for (qsizetype i = 0; i < Value.size(); ++i) {
    const QChar c = Value[i];
    if (c.isHighSurrogate() && i + 1 < Value.size() && Value[i + 1].isLowSurrogate()) {
      Out += c;
      Out += Value[++i];
      continue;
    }
    if (c.isSurrogate() || !IsXmlChar(c.unicode())) return false;
    switch (c.unicode()) {
      case u'&': Out += QLatin1String("&amp;"); break;
      case u'<': Out += QLatin1String("&lt;"); break;
      case u'>': Out += QLatin1String("&gt;"); break;
      case u'"': Out += Attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
      case u'\r': Out += QLatin1String("&#xD;"); break;
      case u'\n': Out += Attribute ? QLatin1String("&#xA;") : QLatin1String("\n"); break;
      case u'\t': Out += Attribute ? QLatin1String("&#x9;") : QLatin1String("\t"); break;
      default: Out += c;
    }
  }
  return true;
}

// A value as text, the same on every machine: reals with ".", dates in ISO
// 8601 (the time only when there is one), Booleans "true"/"false".
QString ValueText(const TVariant& Value) {
  switch (Value.VarType()) {
    case varEmpty:
    case varNull:
      return QString();
    case varBoolean:
      return Value.ToBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    case varSingle:
    case varDouble:
    case varCurrency:
      return QString::number(Value.ToDouble(), 'g', QLocale::FloatingPointShortest);
    case varDate: {
      const QDateTime moment = DateTimeToQDateTime(Value.ToDate());
      const QTime time = moment.time();
      if (time.msecsSinceStartOfDay() == 0) return moment.date().toString(Qt::ISODate);
      return moment.toString(time.msec() ? Qt::ISODateWithMs : Qt::ISODate);
    }
    default:
      // Arrays and interfaces have no text form.
      if (Value.IsArray() || Value.VarType() == varDispatch || Value.VarType() == varUnknown) return QString();
      return Value.ToString();
  }
}

class TWriter {
 public:
  TWriter(TProgressScope& Progress, QString& Out) : FProgress(Progress), FOut(Out) {}

  // The objects written so far.
  int Written() const { return FPosition; }

  // ListedId: the id under which the owner lists the object (0 for the
  // object the export begins with).
  void WritePowerObject(IPowerObject* Object, int32_t ListedId) {
    if (FProgress.Broken()) return;
    const int32_t id = Object->Id();
    QString guid = Object->GUID();
    // A row stored without a GUID gets one now: the document names objects by it.
    if (CanonicalGUIDText(guid).isEmpty() || guid == QStringView(kNullGUIDText)) {
      if (id < 1) RefuseUnstored(Object, ListedId);
      SetObjectGUID(Object, GUIDToString(CreateGUID()));
      guid = Object->GUID();
    }
    const ComPtr<IPowerObject> owner = Object->OwnerObject();
    const QString name = Object->Name();
    FOut += QLatin1String("<PowerObject");
    Attribute(Object, QStringLiteral("GUID"), guid);
    Attribute(Object, QStringLiteral("Name"), name);
    Attribute(Object, QStringLiteral("TypeID"), QString::number(ObjectKindNumber(Object->ObjectTypeID())));
    Attribute(Object, QStringLiteral("OwnerGUID"), owner ? owner->GUID() : QString::fromUtf16(kNullGUIDText));
    FOut += u'>';
    for (int32_t i = 0, n = Object->PropertyCount(); i < n; ++i) {
      const QString property = Object->PropertyNames(i);
      const QString element = PropertyElementName(property);
      if (element.isEmpty()) Refuse(Object, property, QStringLiteral("имя свойства не может быть именем элемента XML"));
      const QString value = ValueText(Object->Properties(TVariant(i)));
      // A value longer than a reader takes would make a file no import reads.
      if (value.size() > kExchangeMaxTextLength)
        Refuse(Object, property,
               QStringLiteral("значение длиной %1 знаков длиннее %2, которые файл обмена переносит в одном свойстве. "
                              "Файл не записан.")
                   .arg(value.size())
                   .arg(kExchangeMaxTextLength));
      FOut += u'<';
      FOut += element;
      if (value.isEmpty()) {
        FOut += QLatin1String("/>");
        continue;
      }
      FOut += u'>';
      if (!AppendEscaped(FOut, value, false))
        Refuse(Object, property, QStringLiteral("значение содержит символы, недопустимые в XML"));
      FOut += QLatin1String("</");
      FOut += element;
      FOut += u'>';
      WriteDescription(Object, element, value);
      WriteLinkGuid(Object, element, value);
    }
    for (const TExtraValue& extra : ExtraValues()) {
      if (!extra.Applies(Object) || HasProperty(Object, extra.Element)) continue;
      const QString element = QString::fromUtf16(extra.Element);
      const QString value = ValueText(extra.Get(Object));
      FOut += u'<';
      FOut += element;
      FOut += u'>';
      AppendEscaped(FOut, value, false);
      FOut += QLatin1String("</");
      FOut += element;
      FOut += u'>';
      WriteDescription(Object, element, value);
    }
    const QString typeText = Object->ObjectTypeString();
    LogMessage(QStringLiteral("WritePowerObject: %1, %2, %3").arg(typeText, name).arg(id), lpMain);
    FProgress.Step(++FPosition, typeText + QStringLiteral(", ") + name);
    Object->RefreshChildren();
    ui::ProcessMessages();
    const int32_t count = Object->ChildrenCount(potUnknown);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t childId = Object->ChildrenIDs(potUnknown, i);
      const ComPtr<IPowerObject> child = Object->Children(potUnknown, i);
      // The list may hold objects of another owner (supports of other lines
      // that carry this line): they belong to their own owner's subtree.
      if (child && child->OwnerID() == id) WritePowerObject(child.get(), childId);
    }
    FOut += QLatin1String("</PowerObject>");
  }

 private:
  // The description of the dictionary entry a key property names, beside
  // the key: another database finds the entry by it. A list of items
  // carried as text gets one for each key of each item.
  void WriteDescription(IPowerObject* Object, const QString& Element, const QString& Value) {
    if (const TExchangeItemList* list = FindExchangeItemList(Element)) {
      QList<QStringList> groups;
      if (!ParseExchangeItems(*list, Value, groups)) {
        // The object's own text not of its count of fields: a value holding
        // the tab that separates them would come back cut short, the keys
        // after it read as other fields.
        if (list->Tabbed)
          Refuse(Object, Element,
                 QStringLiteral("значение одного из элементов списка содержит знак табуляции, которым файл обмена "
                                "разделяет поля. Исправьте значение в карточке объекта и повторите экспорт. Файл не "
                                "записан."));
        return;
      }
      for (int g = 0; g < groups.size(); ++g)
        for (const TExchangeItemKey& key : list->Keys) {
          const QString column = ExchangeItemKeyColumn(key, groups[g]);
          if (column.isEmpty()) continue;
          const TExchangeDictionaryReference* ref = FReferences.FindColumn(list->Table, column);
          if (ref)
            WriteDescriptionElement(Object, *ref, ExchangeItemDescriptionElement(Element, g + 1, column),
                                    groups[g].value(key.Field));
        }
      return;
    }
    const TExchangeDictionaryReference* ref = FReferences.Find(Object->ObjectTypeID(), Element);
    if (!ref || !ref->OwnNameElement) return;
    WriteDescriptionElement(Object, *ref, ref->NameElement, Value);
  }

  // A key link's target by its GUID, beside the key: another database
  // finds it by that, in the file or already there.
  void WriteLinkGuid(IPowerObject*, const QString& Element, const QString& Value) {
    const TLinkElement* link = FindLinkElement(Element);
    if (!link || link->Form != TLinkForm::Key || link->GuidElement) return;
    bool number = false;
    const int32_t key = Value.trimmed().toInt(&number);
    if (!number || key < 1) return;
    const QString guid = GuidOfKey(key);
    if (guid.isEmpty()) return;
    const QString name = LinkGuidElement(Element);
    FOut += u'<';
    FOut += name;
    FOut += u'>';
    FOut += guid;
    FOut += QLatin1String("</");
    FOut += name;
    FOut += u'>';
  }

  // An object's GUID by its key (one statement per object, once); empty
  // when there is none.
  QString GuidOfKey(int32_t Key) {
    if (const auto it = FGuids.constFind(Key); it != FGuids.constEnd()) return *it;
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT GUID FROM Объект WHERE Код_объекта = :ID"), {{QStringLiteral("ID"), Key}});
    const QString guid = q.IsEmpty() ? QString() : CanonicalGUIDText(q.Fields(0).AsString().trimmed());
    FGuids.insert(Key, guid);
    return guid;
  }

  void WriteDescriptionElement(IPowerObject* Object, const TExchangeDictionaryReference& Ref, const QString& Name,
                               const QString& Value) {
    if (!Ref.Describable()) return;
    bool number = false;
    const int32_t key = Value.trimmed().toInt(&number);
    if (!number || key < 1) return;
    const QHash<int32_t, QString>& entries = Descriptions(Ref);
    const auto it = entries.constFind(key);
    // A key of an entry deleted since (a database updated from an earlier
    // version keeps such keys) would refuse the file in every database.
    if (it == entries.constEnd())
      throw EXmlExchangeError(
          QStringLiteral("Объект \"%1\" (%2, код %3), поле \"%4\": запись с кодом %5 (%6) удалена из справочника, "
                         "а объект ссылается на неё. Выберите в карточке объекта существующую запись или очистите "
                         "поле и повторите экспорт. Файл не записан.")
              .arg(Object->Name(), Object->ObjectTypeString())
              .arg(Object->Id())
              .arg(Name.endsWith(QStringView(kExchangeDescriptionSuffix))
                       ? Name.chopped(QStringView(kExchangeDescriptionSuffix).size())
                       : Ref.Property)
              .arg(key)
              .arg(ExchangeDictionaryPlace(Ref.Dictionary, Ref.DictionaryTable)));
    // An entry without a description is found by nothing: its key goes alone.
    if (it->isEmpty()) return;
    FOut += u'<';
    FOut += Name;
    FOut += u'>';
    if (!AppendEscaped(FOut, *it, false))
      Refuse(Object, Name, QStringLiteral("описание записи справочника содержит символы, недопустимые в XML"));
    FOut += QLatin1String("</");
    FOut += Name;
    FOut += u'>';
  }

  // Every entry of a dictionary, read once for the export.
  const QHash<int32_t, QString>& Descriptions(const TExchangeDictionaryReference& Ref) {
    const QString table = Ref.DictionaryTable.toLower();
    auto it = FDescriptions.find(table);
    if (it != FDescriptions.end()) return *it;
    return *FDescriptions.insert(table, ReadExchangeDescriptions(Ref));
  }

  void Attribute(IPowerObject* Object, const QString& Name, const QString& Value) {
    FOut += u' ';
    FOut += Name;
    FOut += QLatin1String("=\"");
    if (!AppendEscaped(FOut, Value, true))
      Refuse(Object, Name, QStringLiteral("значение содержит символы, недопустимые в XML"));
    FOut += u'"';
  }

  // An object without an id has no GUID to be named by in the document. One
  // its owner lists was read without the row of its kind (a database brought
  // up from an early schema may lack it), which leaves it neither.
  [[noreturn]] static void RefuseUnstored(IPowerObject* Object, int32_t ListedId) {
    QString type = Object->ObjectTypeString();
    if (type.isEmpty()) type = QStringLiteral("тип %1").arg(ObjectKindNumber(Object->ObjectTypeID()));
    if (ListedId < 1)
      throw EXmlExchangeError(QStringLiteral("Объект \"%1\" (%2) не сохранён в базе данных или прочитан из неё не "
                                             "полностью (нет его строки в таблице сведений этого вида объектов): у "
                                             "него нет кода и GUID, которым файл обмена называет объекты.")
                                  .arg(Object->Name(), type));
    throw EXmlExchangeError(QStringLiteral("Объект \"%1\" (%2, код %3) не удалось прочитать из базы данных: нет "
                                           "его строки в таблице сведений этого вида объектов, поэтому у него нет "
                                           "GUID, которым файл обмена называет объекты. Такое бывает в базе данных, "
                                           "обновлённой с ранней версии; исправьте или удалите этот объект и "
                                           "повторите экспорт.")
                                .arg(Object->Name(), type)
                                .arg(ListedId));
  }

  [[noreturn]] static void Refuse(IPowerObject* Object, const QString& Property, const QString& Why) {
    throw EXmlExchangeError(QStringLiteral("Объект \"%1\" (код %2), свойство \"%3\": %4")
                                .arg(Object->Name())
                                .arg(Object->Id())
                                .arg(Property, Why));
  }

  TProgressScope& FProgress;
  QString& FOut;
  int FPosition = 0;
  QHash<int32_t, QString> FGuids;
  // The dictionary keys among the properties, read from the schema, and the
  // entries of the dictionaries met so far.
  const TExchangeDictionaries FReferences;
  QHash<QString, QHash<int32_t, QString>> FDescriptions;
};

}  // namespace
}  // namespace xml_exchange

QString ExportObjectsToXml(IPowerObject* Object, TProgress* Progress) {
  if (!Object) throw Exception(QStringLiteral("Экспорт в XML: объект не задан"));
  using namespace xml_exchange;
  int32_t total = 0;
  {
    TRowsQuery count;
    TQueryGuard close{count};
    const std::shared_ptr<const TSQLDialect> dialect = SQLDialect();
    OpenRows(count,
             QStringLiteral("SELECT Count(*)+1 FROM Объект WHERE ") + dialect->SQLFuncSchema +
                 QStringLiteral("BelongsToObj(Код_объекта, :ObjectID) = ") + dialect->SQLTrue,
             {{QStringLiteral("ObjectID"), Object->Id()}});
    total = count.IsEmpty() ? 1 : count.Fields(0).AsInteger();
  }
  LogMessage(QStringLiteral("Экспорт в XML: %1 объектов").arg(total), lpMain);
  TProgressScope progress(Progress, QStringLiteral("Экспорт в XML"),
                          QStringLiteral("Экспорт объектов в XML-файл.\rПожалуйста, подождите..."),
                          QStringLiteral("Начало экспорта"), total, 93);
  QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvistaPowerDocument Version=\"1.0\" "
                               "ObjectCount=\"%1\">")
                    .arg(total);
  TWriter writer(progress, out);
  writer.WritePowerObject(Object, 0);
  out += QLatin1String("</OrvistaPowerDocument>\n");
  // The header counts the rows under the object; the walk, what it wrote.
  if (writer.Written() != total)
    LogMessage(QStringLiteral("Экспорт в XML: записано объектов: %1 из %2%3")
                   .arg(writer.Written())
                   .arg(total)
                   .arg(progress.Broken() ? QStringLiteral(" (прервано пользователем)") : QString()),
               lpMain);
  return out;
}

}  // namespace tavex
