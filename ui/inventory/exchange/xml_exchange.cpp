#include "ui/inventory/exchange/xml_exchange.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <optional>
#include <typeinfo>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/types/object_kinds.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "db/types/type_library.h"
#include "db/transactions/transaction_level.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/object_services.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "core/text/versions.h"
#include "objects/works/work_statements.h"
#include "db/services/references.h"
#include "platform/automation/guid.h"
#include "platform/data/errors.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "ui/dictionaries/dict_tree.h"
#include "ui/inventory/exchange/document/exchange_document.h"
#include "ui/inventory/exchange/exchange_dictionaries.h"
#include "ui/inventory/exchange/import_entries.h"
#include "ui/inventory/exchange/progress_form.h"

namespace tavex {

const QString& ImportLogPrefix() {
  static const QString prefix = QStringLiteral("Импорт из XML: ");
  return prefix;
}

namespace {

// The properties that link an object to another: a key of the database the
// file came from (a span's and a rope's supports, a support's lines and
// circuits, a span's rope), a GUID (a support's lines, the object a
// protection device guards) or a list of GUIDs (a protection device's
// transformers and switches). The import sets them after every object of
// the file is stored, so the order of the file does not matter.
enum class TLinkForm { Key, Guid, GuidList };

// The kinds each link takes, as the cards choose them: a target of another
// kind named by a file is not linked.
// Whether E is the server refusing a second object of one GUID: another
// user's import stored the file's objects after this one's plan took them
// for new ones.
bool IsGuidTaken(const std::exception& E) {
  const auto* ado = dynamic_cast<const EADOException*>(&E);
  return ado && ado->Error().SQLState == QLatin1String("23505") &&
         ado->Error().Description.contains(QStringLiteral("объект_guid_уникален"), Qt::CaseInsensitive);
}

bool IsSupportKind(PowerObjectTypesConstants T) { return T == potSupport; }
bool IsRopeKind(PowerObjectTypesConstants T) { return T == potRopeSegment; }
bool IsLineKind(PowerObjectTypesConstants T) { return IsLineObjectType(T); }
template <const auto& Group>
bool InGroup(PowerObjectTypesConstants T) {
  return std::ranges::find(Group, T) != std::end(Group);
}
// A line, a bus section, a power transformer or a voltage transformer.
bool IsGuardedKind(PowerObjectTypesConstants T) {
  return IsLineObjectType(T) || InGroup<kChooserGroupLines>(T) || InGroup<kChooserGroupSections>(T) ||
         InGroup<kChooserGroupTransformers>(T) || InGroup<kChooserGroupVoltageTransformers>(T);
}

struct TLinkElement {
  const char16_t* Name;
  TLinkForm Form;
  const char16_t* Caption;  // as the user knows the link
  // The element that carries a key link's target as a GUID; null:
  // "<name>.GUID", which the export writes beside the key.
  const char16_t* GuidElement;
  bool (*Takes)(PowerObjectTypesConstants);
};
constexpr TLinkElement kLinkElements[] = {
    {u"Код_опоры_1", TLinkForm::Key, u"опора 1", nullptr, IsSupportKind},
    {u"Код_опоры_2", TLinkForm::Key, u"опора 2", nullptr, IsSupportKind},
    {u"Код_линии_1", TLinkForm::Key, u"линия 1", u"GUID_линии_1", IsLineKind},
    {u"Код_линии_2", TLinkForm::Key, u"линия 2", u"GUID_линии_2", IsLineKind},
    {u"Код_линии_левой_цепи", TLinkForm::Key, u"линия левой цепи", nullptr, IsLineKind},
    {u"Код_линии_правой_цепи", TLinkForm::Key, u"линия правой цепи", nullptr, IsLineKind},
    {u"Код_линии_средней_цепи", TLinkForm::Key, u"линия средней цепи", nullptr, IsLineKind},
    {u"Код_защищаемого_объекта", TLinkForm::Key, u"защищаемый объект", nullptr, IsGuardedKind},
    {u"Идентификатор_грозозащитного_троса", TLinkForm::Key, u"грозозащитный трос", nullptr, IsRopeKind},
    {u"GUID_линии_1", TLinkForm::Guid, u"линия 1", nullptr, IsLineKind},
    {u"GUID_линии_2", TLinkForm::Guid, u"линия 2", nullptr, IsLineKind},
    {u"GUID_защищаемого_объекта", TLinkForm::Guid, u"защищаемый объект", nullptr, IsGuardedKind},
    {u"Трансформаторы_тока", TLinkForm::GuidList, u"трансформатор тока", nullptr,
     InGroup<kChooserGroupCurrentTransformers>},
    {u"Трансформаторы_напряжения", TLinkForm::GuidList, u"трансформатор напряжения", nullptr,
     InGroup<kChooserGroupVoltageTransformers>},
    {u"Коммутаторы", TLinkForm::GuidList, u"коммутатор", nullptr, InGroup<kChooserGroupSwitchingApparatus>},
};

const TLinkElement* FindLinkElement(const QString& Name) {
  for (const TLinkElement& l : kLinkElements)
    if (Name == QStringView(l.Name)) return &l;
  return nullptr;
}

// The element of a key link's target GUID that the export writes.
QString LinkGuidElement(const QString& Name) { return Name + QStringLiteral(".GUID"); }
bool IsLinkGuidElement(const QString& Name) {
  return Name.endsWith(QStringLiteral(".GUID")) && FindLinkElement(Name.chopped(5));
}

// Values a card shows that no generic property of its kind carries: the
// file carries each in an element of its own, which a reader that does not
// know it skips (an object ignores a property name it does not have).
struct TExtraValue {
  const char16_t* Element;
  bool (*Applies)(IPowerObject*);
  TVariant (*Get)(IPowerObject*);
  void (*Set)(IPowerObject*, const QString&);
};
bool ParseIsoDate(const QString& Text, double& Days);

double ExtraReal(const QString& Text) { return Text.trimmed().isEmpty() ? 0 : StrToFloatDotOrComma(Text); }
// A text that is not the value is refused (the import with it), as the
// cards' setters refuse it, never taken as none.
int32_t ExtraInteger(const QString& Text) {
  const QString text = Text.trimmed();
  if (text.isEmpty()) return 0;
  bool ok = false;
  const int32_t value = text.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("\"%1\" - не целое число").arg(Text));
  return value;
}
const QString& ExtraText(const QString& Text) { return Text; }
// An ISO date, or one as the cards' setters read it ("05.03.2024").
TOleDate ExtraDate(const QString& Text) {
  const QString text = Text.trimmed();
  if (text.isEmpty()) return TOleDate(0);
  double days = 0;
  if (ParseIsoDate(text, days)) return TOleDate(days);
  return TOleDate(TVariant(text).ToDate());
}
TVariant ExtraDateValue(TOleDate Date) { return Date.Value > 0.1 ? TVariant::Date(Date.Value) : TVariant(); }

// One value of an interface: its element, how it is read and set.
#define TAVEX_EXTRA_VALUE(ElementName, Interface, Getter, Setter, From, To)                                           \
  TExtraValue {                                                                                                        \
    ElementName, [](IPowerObject* o) { return bool(ComPtr<IPowerObject>(o).As<Interface>()); },                        \
        [](IPowerObject* o) { return To(ComPtr<IPowerObject>(o).As<Interface>()->Getter()); },                         \
        [](IPowerObject* o, const QString& v) { ComPtr<IPowerObject>(o).As<Interface>()->Setter(From(v)); }            \
  }
const TExtraValue kExtraValues[] = {
    TAVEX_EXTRA_VALUE(u"Номер_документа", IPowerObject, DocumentNo, SetDocumentNo, ExtraText, TVariant),
    TAVEX_EXTRA_VALUE(u"Дата_документа", IPowerObject, DocumentDate, SetDocumentDate, ExtraDate, ExtraDateValue),
    TAVEX_EXTRA_VALUE(u"Длина", IPowerAirSpan, Length, SetLength, ExtraReal, TVariant),
    TAVEX_EXTRA_VALUE(u"Код_прибора_контроля_температуры_1", IPowerTransformer, TempControl1TypeID,
                      SetTempControl1TypeID, ExtraInteger, TVariant),
    TAVEX_EXTRA_VALUE(u"Код_прибора_контроля_температуры_2", IPowerTransformer, TempControl2TypeID,
                      SetTempControl2TypeID, ExtraInteger, TVariant),
    TAVEX_EXTRA_VALUE(u"Степень_защиты_IP", IPowerTransformer, IPProtectionLevel, SetIPProtectionLevel, ExtraText,
                      TVariant),
    TAVEX_EXTRA_VALUE(u"Напряжение_пробоя", IPowerDischarger, DischargeVoltage, SetDischargeVoltage, ExtraReal,
                      TVariant),
    TAVEX_EXTRA_VALUE(u"Ток_утечки", IPowerDischarger, LeakCurrent, SetLeakCurrent, ExtraReal, TVariant),
    TAVEX_EXTRA_VALUE(u"Pnom_двигателя", IPowerAsyncMotor, Pnom, SetPnom, ExtraReal, TVariant),
};
#undef TAVEX_EXTRA_VALUE

// What the file cannot carry at all, by kind, named to the user at the end
// of an import of such objects.
struct TNotCarried {
  PowerObjectTypesConstants TypeID;
  const char16_t* Kind;
  const char16_t* What;
};
constexpr TNotCarried kNotCarried[] = {
    // The structure has no text form: a generic property of it is written empty.
    {potPowerConstruction, u"строительные сооружения",
     u"строительная часть (число этажей, высота, высотная отметка, длина, ширина, примечание)"},
};

const TExtraValue* FindExtraValue(IPowerObject* Object, const QString& Element) {
  for (const TExtraValue& x : kExtraValues)
    if (Element == QStringView(x.Element) && x.Applies(Object)) return &x;
  return nullptr;
}

// Whether a kind carries the value as a generic property of that name
// already: then it is written once, as that.
bool HasProperty(IPowerObject* Object, const char16_t* Name) {
  return GetPropertyIndex(Object, TVariant(QString::fromUtf16(Name))) >= 0;
}

// The progress window for the length of one exchange, closed on every way out.
class TProgressScope {
 public:
  TProgressScope(TProgress* Progress, const QString& Caption, const QString& Text, const QString& Status, int Max,
                 int Icon)
      : FProgress(Progress) {
    if (FProgress) FProgress->BeginProgress(Caption, Text, Status, Max, Icon, 0);
  }
  ~TProgressScope() { End(); }
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;

  void End() {
    if (FProgress) FProgress->EndProgress();
    FProgress = nullptr;
  }
  bool Broken() const { return FProgress && FProgress->BreakFlag(); }
  // A question while the window is up: the window stays on top of the
  // others, so it steps aside until the answer is given.
  int Ask(const QString& Text, ui::TMsgDlgButtons Buttons) {
    int answer = 0;
    Aside([&] { answer = ui::MessageDlg(Text, ui::mtConfirmation, Buttons); });
    return answer;
  }
  template <typename F>
  void Aside(F&& Body) {
    const bool shown = FProgress && FProgress->isVisible();
    if (shown) FProgress->hide();
    struct TBack {
      TProgress* Progress;
      ~TBack() {
        if (Progress) Progress->show();
      }
    } back{shown ? FProgress : nullptr};
    Body();
  }
  void Step(int Position, const QString& Status) {
    if (FProgress) {
      FProgress->SetPosition(Position);
      FProgress->SetStatus(Status);
    }
    ui::ProcessMessages();
  }

 private:
  TProgress* FProgress;
};

// ---- Writing ----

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
    for (const TExtraValue& extra : kExtraValues) {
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

// ---- Reading ----

// Ends the import at every level: Cancel in the progress window or in a question.
struct TImportCancelled {};

// An ISO 8601 date, with or without its time.
bool ParseIsoDate(const QString& Text, double& Days) {
  static const QRegularExpression iso(
      QStringLiteral("\\A\\d{4}-\\d{2}-\\d{2}(?:T\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,3})?)?)?\\z"));
  if (!iso.match(Text).hasMatch()) return false;
  QDateTime moment;
  if (Text.size() == 10) {
    const QDate date = QDate::fromString(Text, Qt::ISODate);
    if (!date.isValid()) return false;
    Days = QDateToDateTime(date);
    return true;
  }
  moment = QDateTime::fromString(Text, Text.contains(u'.') ? Qt::ISODateWithMs : Qt::ISODate);
  if (!moment.isValid()) return false;
  Days = QDateTimeToDateTime(moment);
  return true;
}

class TImporter {
 public:
  // Position: where the progress stands when the objects' writing begins.
  TImporter(IPowerInfoSystem* Info, IPowerObject* Current, TProgressScope& Progress,
            const TExchangeDictionaries& References, const TDictionaryEntries& Dictionaries, int Position)
      : FInfo(Info),
        FCurrent(Current),
        FProgress(Progress),
        FReferences(References),
        FDictionaries(Dictionaries),
        FPosition(Position) {}

  // How many objects the import wrote (each once, however often stored).
  int Written() const { return int(FWritten.size()); }

  // Every question of the import, asked before its transaction: the walk
  // of Run deciding each element as Run will, writing nothing. Objects the
  // walk would create or update count as found for the elements after
  // them. False when the user cancelled.
  bool Plan(const TExchangeDocument& Document) {
    FPlanning = true;
    try {
      for (const auto& element : Document.Objects) {
        CheckBreak();
        PlanElement(*element, true);
      }
    } catch (const TImportCancelled&) {
      FPlanning = false;
      return false;
    } catch (...) {
      FPlanning = false;
      throw;
    }
    FPlanning = false;
    FPlanned.clear();
    return true;
  }

  // False when the import was cancelled. After Plan, the answers given
  // there are taken again, and nothing is asked while the rows are held.
  bool Run(const TExchangeDocument& Document) {
    FHereByGuid.clear();
    FRefusedTargets.clear();
    try {
      for (const auto& element : Document.Objects) Index(*element);
      for (const auto& element : Document.Objects) {
        CheckBreak();
        Announce(*element);
        FAsking = element.get();
        ComPtr<IPowerObject> object = DecideTopLevel(*element);
        if (!object)
          LogSkipped(*element);
        else
          ReadPowerObject(*element, object.get());
      }
      // The links to objects stored after theirs: every object of the file
      // is here now.
      // Each object is read again: saves of its owner since may have
      // written its row (its number among its siblings).
      for (TDeferred& d : FDeferred) {
        CheckBreak();
        const ComPtr<IPowerObject> object = FInfo->ObjectByGUID(d.Element->GUID);
        if (!object) continue;
        for (const TExchangeEntry* entry : d.Entries) SetLink(*d.Element, object.get(), *entry, false);
        Store(object.get(), *d.Element);
      }
      FDeferred.clear();
    } catch (const TImportCancelled&) {
      return false;
    }
    return true;
  }

  // The links not written because their objects are neither in the file
  // nor in this database, one line each.
  const QStringList& Unlinked() const { return FUnlinked; }
  // The links not written because the file names an object of a kind the
  // link does not take.
  const QStringList& OtherKind() const { return FOtherKind; }
  // The kinds of the file's objects with values the file cannot carry.
  QStringList NotCarried() const { return FNotCarried.values(); }

 private:
  void PlanElement(const TExchangeObject& E, bool TopLevel) {
    FAsking = &E;
    const ComPtr<IPowerObject> object = TopLevel ? DecideTopLevel(E) : DecideNested(E);
    if (!object) return;
    // A new one is named in the questions of what it holds as the file names it.
    if (object->Id() < 1) object->SetName(E.Name);
    FPlanned.insert(E.GUID, object);
    for (const TExchangeEntry& entry : E.Entries)
      if (entry.Object) PlanElement(*entry.Object, false);
  }

  void CheckBreak() {
    if (FProgress.Broken()) throw TImportCancelled();
  }

  void Announce(const TExchangeObject& E) {
    for (const TNotCarried& n : kNotCarried)
      if (n.TypeID == E.TypeID)
        FNotCarried.insert(ObjectKindNumber(E.TypeID),
                           QStringLiteral("- %1: %2").arg(QString::fromUtf16(n.Kind), QString::fromUtf16(n.What)));
    LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(" \"") + E.Name + QStringLiteral("\"..."), lpMain);
    FProgress.Step(++FPosition, E.GUID + QStringLiteral(", ") + E.Name);
  }

  static void LogSkipped(const TExchangeObject& E) {
    const QString why = E.TypeID == potUnknown ? QStringLiteral(": ") + UnknownObjectKindText(E.TypeNumber) : QString();
    LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(" \"") + E.Name + QStringLiteral("\" - skipped") + why,
               lpMain);
  }

  // A question about the element being decided: asked while planning, its
  // answer kept by the element's GUID; taken again in the same order when
  // the import writes. (Only when the database changed between the two so
  // that the walk asks more is the question put again.)
  int Ask(const QString& Text, ui::TMsgDlgButtons Buttons) {
    const QString key = FAsking ? FAsking->GUID : QString();
    if (FPlanning) {
      const int answer = FProgress.Ask(Text, Buttons);
      FAnswers[key] << answer;
      return answer;
    }
    QList<int>& given = FAnswers[key];
    if (!given.isEmpty()) return given.takeFirst();
    LogMessage(ImportLogPrefix() + key + QStringLiteral(": вопрос, не заданный до записи: ") + Text, lpMain);
    return FProgress.Ask(Text, Buttons);
  }

  static QString Described(const TExchangeObject& E) {
    return QStringLiteral("Объект \"") + E.Name + QStringLiteral("\" уже описан в системе.\"\n");
  }

  // The name of the existing object's owner in the system.
  static QString OwnerNameOf(IPowerObject* Existing) {
    const ComPtr<IPowerObject> owner = Existing->OwnerObject();
    return owner ? owner->Name() : QStringLiteral("<нет>");
  }

  static QString ChooseOwnerTail() {
    return QStringLiteral(
        "Нажмите \"Да\", чтобы установить нового владельца, \"Нет\" - оставить прежнего, \n"
        "\"Отмена - не обновлять информацию по объекту вообще.\"");
  }
  static QString ChooseNoOwnerTail() {
    return QStringLiteral(
        "Нажмите \"Да\", чтобы выбрать нового владельца, \"Нет\" - оставить прежнего, \n"
        "\"Отмена - не обновлять информацию по объекту вообще.\"");
  }
  static QString NewWithoutOwner(const TExchangeObject& E) {
    return QStringLiteral("Новый объект \"") + E.Name +
           QStringLiteral(
               "\" еще не описан в системе.\n"
               "По новым сведениям он относится к неизвестному объекту.\n"
               "Нажмите \"Да\", чтобы создать объект без владельца, \"Нет\" - не импортировать объект, \n"
               "\"Отмена\" - прекратить процедуру импорта.");
  }

  ComPtr<IPowerObject> Lookup(const QString& GUID) {
    if (GUID == QStringView(kNullGUIDText)) return {};
    if (FPlanning)
      if (const auto planned = FPlanned.constFind(GUID); planned != FPlanned.constEnd()) return *planned;
    return FInfo->ObjectByGUID(GUID);
  }

  // The existing object, or null when its type differs from the element's:
  // such an element is skipped whatever the user would answer, so nothing
  // is asked.
  static bool SameType(IPowerObject* Existing, const TExchangeObject& E) {
    return Existing->ObjectTypeID() == E.TypeID;
  }

  // A new object of the element's type; null (the element skipped) when no
  // kind has the element's number or the kind has no class.
  ComPtr<IPowerObject> NewObject(const TExchangeObject& E) {
    if (E.TypeID == potUnknown) return {};
    return FInfo->AddObject(ObjectKindNumber(E.TypeID));
  }

  ComPtr<IPowerObject> DecideTopLevel(const TExchangeObject& E) {
    const ComPtr<IPowerObject> existing = Lookup(E.GUID);
    const ComPtr<IPowerObject> owner = Lookup(E.OwnerGUID);
    if (existing) {
      if (!SameType(existing.get(), E)) return {};
      const int32_t existingOwner = existing->OwnerID();
      if (FCurrent) {
        if (existingOwner == FCurrent->Id()) {
          const int answer = Ask(Described(E) + QStringLiteral("Он относится к объекту \"") + FCurrent->Name() +
                                     QStringLiteral("\".\nОбновить информацию по объекту?"),
                                 ui::mbYesNo);
          return answer == ui::mrYes ? existing : ComPtr<IPowerObject>();
        }
        if (owner) {
          const int answer =
              Ask(Described(E) + QStringLiteral("Вы пытаетесь импортировать его в объект \"") + FCurrent->Name() +
                      QStringLiteral("\",\nв то время как в системе он относится к \"") + OwnerNameOf(existing.get()) +
                      QStringLiteral("\".\n") + ChooseOwnerTail(),
                  ui::mbYesNoCancel);
          if (answer == ui::mrYes) existing->SetOwnerID(FCurrent->Id());
          return answer == ui::mrYes || answer == ui::mrNo ? existing : ComPtr<IPowerObject>();
        }
        const int answer = Ask(Described(E) +
                                   QStringLiteral(
                                       "По новым сведениям он относится к неизвестному объекту.\n"
                                       "Нажмите \"OK\", чтобы импортировать его в текущий выбранный объект, \n"
                                       "\"Отмена - не обновлять информацию по объекту вообще.\""),
                               ui::mbOKCancel);
        if (answer != ui::mrOk) return {};
        existing->SetOwnerID(FCurrent->Id());
        return existing;
      }
      if (owner) {
        if (owner->Id() == existingOwner) {
          const int answer = Ask(Described(E) + QStringLiteral("Он относится к объекту \"") + owner->Name() +
                                     QStringLiteral("\".\nОбновить информацию по объекту?"),
                                 ui::mbYesNo);
          return answer == ui::mrYes ? existing : ComPtr<IPowerObject>();
        }
        return AskOtherOwner(E, existing, owner);
      }
      return AskUnknownOwner(E, existing, false);
    }
    ComPtr<IPowerObject> object = NewObject(E);
    if (!object) return {};
    if (FCurrent) {
      int32_t ownerID = FCurrent->Id();
      if (owner && owner->Id() != FCurrent->Id()) {
        const int answer =
            Ask(QStringLiteral("Для нового объекта \"") + E.Name + QStringLiteral("\" уже существует объект-владелец \"") +
                    owner->Name() + QStringLiteral("\",\nне совпадающий с текущим выбранным в дереве объектом \"") +
                    FCurrent->Name() +
                    QStringLiteral(
                        "\".\nПоменять владельца импортируемого объекта?\n"
                        "Нажмите \"Да\", чтобы импортировать в текущий объект, \"Нет\" - импортировать в старого "
                        "владельца, \n\"Отмена\" - прекратить процедуру импорта."),
                ui::mbYesNoCancel);
        if (answer != ui::mrYes && answer != ui::mrNo) throw TImportCancelled();
        if (answer == ui::mrNo) ownerID = owner->Id();
      }
      object->SetOwnerID(ownerID);
      return object;
    }
    if (owner) {
      object->SetOwnerID(owner->Id());
      return object;
    }
    if (E.OwnerGUID == QStringView(kNullGUIDText)) {
      object->SetOwnerID(-1);
      return object;
    }
    return AskNewWithoutOwner(E, object);
  }

  // QA and Q4: the document names another owner than the system has.
  ComPtr<IPowerObject> AskOtherOwner(const TExchangeObject& E, const ComPtr<IPowerObject>& Existing,
                                     const ComPtr<IPowerObject>& Owner) {
    const int answer = Ask(Described(E) + QStringLiteral("По новым сведениям он относится к объекту \"") +
                               Owner->Name() + QStringLiteral("\",\nв то время как в системе он относится к \"") +
                               OwnerNameOf(Existing.get()) + QStringLiteral("\".\n") + ChooseOwnerTail(),
                           ui::mbYesNoCancel);
    if (answer == ui::mrYes) Existing->SetOwnerID(Owner->Id());
    return answer == ui::mrYes || answer == ui::mrNo ? Existing : ComPtr<IPowerObject>();
  }

  // Q5 and QB: the document's owner is not in the system.
  ComPtr<IPowerObject> AskUnknownOwner(const TExchangeObject& E, const ComPtr<IPowerObject>& Existing, bool Nested) {
    const QString text =
        Nested ? Described(E) + QStringLiteral("По новым сведениям он относится к неизвестному объекту,\n") +
                     QStringLiteral("в то время как в системе он относится к \"") + OwnerNameOf(Existing.get()) +
                     QStringLiteral("\".\n") + ChooseNoOwnerTail()
               : Described(E) + QStringLiteral("По новым сведениям он относится к неизвестному объекту.\n") +
                     ChooseNoOwnerTail();
    const int answer = Ask(text, ui::mbYesNoCancel);
    if (answer == ui::mrYes) Existing->SetOwnerID(-1);
    return answer == ui::mrYes || answer == ui::mrNo ? Existing : ComPtr<IPowerObject>();
  }

  // Q7 and QC: a new object whose owner is not in the system.
  ComPtr<IPowerObject> AskNewWithoutOwner(const TExchangeObject& E, const ComPtr<IPowerObject>& Object) {
    const int answer = Ask(NewWithoutOwner(E), ui::mbYesNoCancel);
    if (answer == ui::mrYes) {
      Object->SetOwnerID(-1);
      return Object;
    }
    if (answer == ui::mrNo) return {};
    throw TImportCancelled();
  }

  ComPtr<IPowerObject> DecideNested(const TExchangeObject& E) {
    const ComPtr<IPowerObject> existing = Lookup(E.GUID);
    const ComPtr<IPowerObject> owner = Lookup(E.OwnerGUID);
    if (existing) {
      if (!SameType(existing.get(), E)) return {};
      if (!owner) return AskUnknownOwner(E, existing, true);
      if (owner->Id() == existing->OwnerID()) return existing;
      return AskOtherOwner(E, existing, owner);
    }
    ComPtr<IPowerObject> object = NewObject(E);
    if (!object) return {};
    if (owner) {
      object->SetOwnerID(owner->Id());
      return object;
    }
    return AskNewWithoutOwner(E, object);
  }

  // Stores the object under the element's GUID: before each nested element,
  // so that the nested objects find their owner by it, and at the end.
  void Store(IPowerObject* Object, const TExchangeObject& E) {
    // What the links looked up here stands until something is written.
    FHereByGuid.clear();
    FRefusedTargets.clear();
    try {
      Object->Post();
      FWritten.insert(E.GUID);
      FStored.insert(E.GUID, Object->Id());
      FKindOfId.insert(Object->Id(), Object->ObjectTypeID());
      // The object's key in the database the file came from, for the links
      // of the objects after it.
      for (const TExchangeEntry& entry : E.Entries)
        if (!entry.Object && entry.Name == QStringLiteral("Код")) {
          bool ok = false;
          const int32_t key = entry.Value.trimmed().toInt(&ok);
          if (ok && key > 0) FKeys.insert(key, Object->Id());
        }
      // The file's GUID: another user's import of the same objects, stored
      // after this one's plan, is refused here by the key of GUIDs.
      SetObjectGUID(Object, E.GUID);
    } catch (const EForeignKeyRefusal& e) {
      // A dictionary entry the check above does not know of: the server's
      // words go to the log, the user is told what it means.
      LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(": ") + e.Error().Description, lpMain);
      const TForeignKeyRefusal refusal = ParseForeignKeyRefusal(e.Error());
      throw EXmlExchangeError(QStringLiteral("объект \"%1\" ссылается на отсутствующую в этой базе данных запись "
                                             "(%2; подробности в журнале). Ни один объект не импортирован.")
                                  .arg(E.Name,
                                       refusal.RefTable.isEmpty() ? QStringLiteral("справочника")
                                                                  : ForeignKeyTargetText(refusal)));
    } catch (const std::exception& e) {
      if (!IsGuidTaken(e)) throw;
      LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(": ") + QString::fromUtf8(e.what()), lpMain);
      throw EXmlExchangeError(QStringLiteral("объекты этого файла только что импортировал другой пользователь (объект "
                                             "\"%1\" уже есть в базе данных). Ни один объект не импортирован; "
                                             "импортируйте файл ещё раз: повторный импорт обновит эти объекты.")
                                  .arg(E.Name));
    }
  }

  // The element names of the object's properties, each with the indexes of
  // the properties that bear it, in order: a kind may reuse a base name (a
  // support's second line name is "Наименование" too), and the n-th element
  // of a name is the n-th property of that name, as the export wrote them.
  static QHash<QString, QList<int32_t>> PropertyIndexes(IPowerObject* Object) {
    QHash<QString, QList<int32_t>> indexes;
    for (int32_t i = 0, n = Object->PropertyCount(); i < n; ++i)
      indexes[QString(Object->PropertyNames(i)).replace(u' ', u'_')] << i;
    return indexes;
  }

  // The element's text as the value the property takes. Texts go as they
  // stand (the setters read "12,5" and "12.5", "05.03.2024", "true"); an ISO
  // date becomes a date where the property holds one.
  static TVariant PropertyValue(IPowerObject* Object, const TVariant& Property, const QString& Text) {
    if (Text.isEmpty()) return TVariant();
    double days = 0;
    if (ParseIsoDate(Text, days) && Object->Properties(Property).VarType() == varDate)
      return TVariant::Date(days);
    return TVariant(Text);
  }

  // The dictionary of the kind's models; empty for a kind without one.
  static QString ModelDictionary(PowerObjectTypesConstants TypeID) {
    const TObjectKind* kind = FindObjectKind(TypeID);
    return kind && kind->Dictionary ? QString::fromUtf8(kind->Dictionary) : QString();
  }

  void ReadPowerObject(const TExchangeObject& E, IPowerObject* Object) {
    QHash<QString, QList<int32_t>> indexes;
    QHash<QString, int> seen;
    auto set = [&](const TExchangeEntry& entry) {
      if (indexes.isEmpty()) indexes = PropertyIndexes(Object);
      const QList<int32_t> named = indexes.value(entry.Name);
      const int occurrence = seen[entry.Name]++;
      if (const TExtraValue* extra = occurrence == 0 && named.isEmpty() ? FindExtraValue(Object, entry.Name) : nullptr) {
        extra->Set(Object, FDictionaries.Value(E, entry.Name, entry.Value));
        return;
      }
      // A name the object does not know goes as it stands: the object ignores it.
      const TVariant property = occurrence < named.size() ? TVariant(named[occurrence]) : TVariant(entry.Name);
      Object->SetProperties(property, PropertyValue(Object, property, FDictionaries.Value(E, entry.Name, entry.Value)));
    };
    // A dictionary entry brings its figures with it (a transformer's model
    // its losses and power, and it clears the tapping scheme; a support's
    // kind its height): the kind's model is taken first, then the other
    // entries, then the file's own figures, so that these stay as written.
    const QString model = ModelDictionary(E.TypeID);
    QSet<const TExchangeEntry*> early;
    for (const bool models : {true, false})
      for (const TExchangeEntry& entry : E.Entries) {
        if (entry.Object || FindExchangeItemList(entry.Name)) continue;
        const TExchangeDictionaryReference* ref = FReferences.Find(E.TypeID, entry.Name);
        if (!ref || early.contains(&entry)) continue;
        if ((!model.isEmpty() && ref->DictionaryTable.compare(model, Qt::CaseInsensitive) == 0) != models) continue;
        early.insert(&entry);
        set(entry);
      }
    for (const TExchangeEntry& entry : E.Entries) {
      if (early.contains(&entry)) continue;
      if (entry.Object) {
        Store(Object, E);
        const TExchangeObject& child = *entry.Object;
        CheckBreak();
        Announce(child);
        FAsking = &child;
        const ComPtr<IPowerObject> object = DecideNested(child);
        if (!object)
          LogSkipped(child);
        else
          ReadPowerObject(child, object.get());
        continue;
      }
      // Owner ids differ between databases: the owner comes from "OwnerGUID".
      if (entry.Name == QStringLiteral("Код_владельца")) continue;
      // A dictionary entry's description served to find its key here.
      if (FReferences.IsDescriptionElement(E.TypeID, entry.Name)) continue;
      // A link's target: the GUID beside its key served to find it.
      if (IsLinkGuidElement(entry.Name)) continue;
      if (FindLinkElement(entry.Name)) {
        if (!SetLink(E, Object, entry, true)) Defer(E, entry);
        continue;
      }
      set(entry);
    }
    Store(Object, E);
    LogMessage(ImportLogPrefix() + Object->GUID() + QStringLiteral(" \"") + Object->Name() + QStringLiteral("\" - OK"),
               lpMain);
  }

  // The objects of the file by GUID, and their keys in the database the
  // file came from: a link to one of them waits until it is stored.
  void Index(const TExchangeObject& E) {
    FFileObjects.insert(E.GUID, E.Name);
    FFileTypes.insert(CanonicalGUIDText(E.GUID), E.TypeID);
    for (const TExchangeEntry& entry : E.Entries) {
      if (entry.Object) {
        Index(*entry.Object);
        continue;
      }
      if (entry.Name != QStringLiteral("Код")) continue;
      bool ok = false;
      const int32_t key = entry.Value.trimmed().toInt(&ok);
      if (ok && key > 0) FFileKeys.insert(key, E.GUID);
    }
  }

  enum class TFound { Here, Later, Nowhere };

  // The object of a GUID here: stored by this import or in the database
  // already; Later for one of the file not stored yet. Once every object is
  // read (not First), one of the file the import left as it was (the user
  // kept it, or its owner, as it is here) is found here all the same, when
  // it is of the file's kind.
  TFound FindGuid(const QString& GUID, int32_t& Id, bool First) {
    Id = 0;
    const QString guid = CanonicalGUIDText(GUID);
    if (guid.isEmpty() || guid == QStringView(kNullGUIDText)) return TFound::Here;
    if (const auto it = FStored.constFind(guid); it != FStored.constEnd()) {
      Id = *it;
      return TFound::Here;
    }
    const auto inFile = FFileTypes.constFind(guid);
    if (inFile != FFileTypes.constEnd() && First) return TFound::Later;
    // One query a GUID, however many links name it (a list of thousands).
    auto here = FHereByGuid.constFind(guid);
    if (here == FHereByGuid.constEnd()) {
      const ComPtr<IPowerObject> o = FInfo->ObjectByGUID(guid);
      here = FHereByGuid.insert(guid, o ? qMakePair(o->Id(), o->ObjectTypeID()) : qMakePair(0, potUnknown));
    }
    if (here->first > 0 && (inFile == FFileTypes.constEnd() || here->second == *inFile)) {
      Id = here->first;
      FKindOfId.insert(Id, here->second);
      return TFound::Here;
    }
    return inFile != FFileTypes.constEnd() ? TFound::Later : TFound::Nowhere;
  }

  static QString EntryText(const TExchangeObject& E, const QString& Name) {
    for (const TExchangeEntry& e : E.Entries)
      if (!e.Object && e.Name == Name) return e.Value;
    return QString();
  }

  // Sets a link to its target here. First (the object being read): false,
  // and nothing set, when the target is an object of the file not stored
  // yet. Else a link whose target is nowhere is left empty (or, a GUID, as
  // the object takes it) and named to the user.
  bool SetLink(const TExchangeObject& E, IPowerObject* Object, const TExchangeEntry& Entry, bool First) {
    const TLinkElement& link = *FindLinkElement(Entry.Name);
    QStringList nowhere;
    QString value = Entry.Value;
    if (link.Form == TLinkForm::Key) {
      value = QStringLiteral("0");
      bool ok = false;
      const int32_t key = Entry.Value.trimmed().toInt(&ok);
      if (ok && key > 0) {
        const QString guid = EntryText(E, link.GuidElement ? QString::fromUtf16(link.GuidElement)
                                                           : LinkGuidElement(Entry.Name));
        int32_t id = 0;
        TFound found = TFound::Nowhere;
        if (!CanonicalGUIDText(guid).isEmpty() && guid != QStringView(kNullGUIDText)) {
          found = FindGuid(guid, id, First);
        } else if (const auto k = FKeys.constFind(key); k != FKeys.constEnd()) {
          id = *k;
          found = TFound::Here;
        } else if (const auto f = FFileKeys.constFind(key); f != FFileKeys.constEnd()) {
          found = First ? TFound::Later : FindGuid(*f, id, false);
        }
        if (found == TFound::Later && First) return false;
        if (found == TFound::Here && id > 0) {
          // A target of another kind is named; the link stays empty.
          if (TakesTarget(link, id, E, Object)) value = QString::number(id);
        } else {
          nowhere << (CanonicalGUIDText(guid).isEmpty() ? QStringLiteral("код %1 в базе данных, из которой выгружен файл")
                                                               .arg(key)
                                                        : FFileObjects.contains(CanonicalGUIDText(guid))
                                                              ? QStringLiteral("\"%1\", не импортирован")
                                                                    .arg(FFileObjects.value(CanonicalGUIDText(guid)))
                                                              : guid);
        }
      }
    } else {
      // The text's fields, a GUID of a target of another kind replaced by
      // none (a list keeps its places: a switch's is its time stage).
      QStringList fields;
      if (link.Form == TLinkForm::Guid)
        fields << Entry.Value;
      else
        fields = Entry.Value.split(u'\t');
      bool refused = false;
      for (QString& field : fields) {
        const QString guid = link.Form == TLinkForm::Guid ? field : field.trimmed();
        if (link.Form == TLinkForm::GuidList && CanonicalGUIDText(guid).isEmpty()) continue;
        int32_t id = 0;
        const TFound found = FindGuid(guid, id, First);
        if (found == TFound::Later && First) return false;
        if (found == TFound::Here && id > 0 && !TakesTarget(link, id, E, Object)) {
          field = QString::fromUtf16(kNullGUIDText);
          refused = true;
        } else if (found != TFound::Here) {
          nowhere << (FFileObjects.contains(CanonicalGUIDText(guid))
                          ? QStringLiteral("\"%1\", не импортирован").arg(FFileObjects.value(CanonicalGUIDText(guid)))
                          : guid);
        }
      }
      if (refused) value = fields.join(u'\t');
    }
    for (const QString& target : nowhere) {
      const QString line = QStringLiteral("- %1 \"%2\": %3 (%4)")
                               .arg(Object->ObjectTypeString(), E.Name, QString::fromUtf16(link.Caption), target);
      LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(": ") + Entry.Name +
                     QStringLiteral(" - объекта нет ни в файле, ни в базе данных, связь не записана: ") + target,
                 lpMain);
      if (!FUnlinkedLines.contains(line)) {
        FUnlinkedLines.insert(line);
        FUnlinked << line;
      }
    }
    SetLinkValue(Object, Entry.Name, value);
    return true;
  }

  // Whether the link takes the object of id Id here; one it does not take
  // is named to the user (once per object and link).
  bool TakesTarget(const TLinkElement& Link, int32_t Id, const TExchangeObject& E, IPowerObject* Object) {
    auto kind = FKindOfId.constFind(Id);
    ComPtr<IPowerObject> target;
    if (kind == FKindOfId.constEnd()) {
      target = FInfo->ObjectByID(Id);
      kind = FKindOfId.insert(Id, target ? target->ObjectTypeID() : potUnknown);
    }
    if (Link.Takes(*kind)) return true;
    auto refused = FRefusedTargets.constFind(Id);
    if (refused == FRefusedTargets.constEnd()) {
      if (!target) target = FInfo->ObjectByID(Id);
      refused = FRefusedTargets.insert(
          Id, target ? qMakePair(target->Name(), target->ObjectTypeString()) : qMakePair(QString::number(Id), QString()));
    }
    const QString& name = refused->first;
    const QString& type = refused->second;
    const QString line = QStringLiteral("- %1 \"%2\": %3 ссылается на \"%4\" - объект другого типа (%5)")
                             .arg(Object->ObjectTypeString(), E.Name, QString::fromUtf16(Link.Caption), name, type);
    LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(": ") + QString::fromUtf16(Link.Name) +
                   QStringLiteral(" - объект другого типа, связь не записана: ") + name,
               lpMain);
    if (!FOtherKindLines.contains(line)) {
      FOtherKindLines.insert(line);
      FOtherKind << line;
    }
    return false;
  }

  // A rope's supports are kept through its interface: its generic
  // properties of them are read-only.
  static void SetLinkValue(IPowerObject* Object, const QString& Name, const QString& Value) {
    if (const ComPtr<IPowerRope> rope = ComPtr<IPowerObject>(Object).As<IPowerRope>()) {
      if (Name == QStringLiteral("Код_опоры_1")) return rope->SetSupport1ID(Value.toInt());
      if (Name == QStringLiteral("Код_опоры_2")) return rope->SetSupport2ID(Value.toInt());
    }
    const int32_t index = GetPropertyIndex(Object, TVariant(Name));
    Object->SetProperties(index >= 0 ? TVariant(index) : TVariant(Name), Value.isEmpty() ? TVariant() : TVariant(Value));
  }

  void Defer(const TExchangeObject& E, const TExchangeEntry& Entry) {
    if (FDeferred.empty() || FDeferred.back().Element != &E) FDeferred.push_back({&E, {}});
    FDeferred.back().Entries << &Entry;
  }

  // An object whose links wait for objects stored after it.
  struct TDeferred {
    const TExchangeObject* Element;
    QList<const TExchangeEntry*> Entries;
  };

  IPowerInfoSystem* FInfo;
  IPowerObject* FCurrent;
  TProgressScope& FProgress;
  const TExchangeDictionaries& FReferences;
  const TDictionaryEntries& FDictionaries;
  int FPosition = 0;
  QSet<QString> FWritten;
  QHash<int32_t, int32_t> FKeys;
  // The planning walk: the objects it would create or update by their
  // GUID, the element being decided, and the answers given, by GUID.
  bool FPlanning = false;
  QHash<QString, ComPtr<IPowerObject>> FPlanned;
  const TExchangeObject* FAsking = nullptr;
  QHash<QString, QList<int>> FAnswers;
  // GUID -> id here of the objects stored so far.
  QHash<QString, int32_t> FStored;
  // The file's objects: GUID -> name, and key in the source -> GUID.
  QHash<QString, QString> FFileObjects;
  QHash<QString, PowerObjectTypesConstants> FFileTypes;  // by canonical GUID
  QHash<int32_t, QString> FFileKeys;
  std::vector<TDeferred> FDeferred;
  // What the user is told of links not written, in order, each once.
  QStringList FUnlinked;
  QStringList FOtherKind;
  QSet<QString> FUnlinkedLines, FOtherKindLines;
  // The kinds of the objects here the links found, by id.
  QHash<int32_t, PowerObjectTypesConstants> FKindOfId;
  // Since the last object was stored: the objects here by GUID (id 0: none)
  // and the names and kinds of targets refused, by id.
  QHash<QString, QPair<int32_t, PowerObjectTypesConstants>> FHereByGuid;
  QHash<int32_t, QPair<QString, QString>> FRefusedTargets;
  QMap<int32_t, QString> FNotCarried;
};

// What the user is told of a file before anything of it is written: objects
// of kinds this program has no name for, and a header that counts objects
// the file does not hold (an export cut short, a file edited by hand).
QString DocumentWarnings(const TExchangeDocument& Document) {
  QStringList told;
  if (const QStringList unknown = UnknownTypeElements(Document); !unknown.isEmpty()) {
    constexpr int kShown = 20;
    QString text = QStringLiteral("Объекты неизвестных системе типов не будут импортированы (вместе с вложенными):\n") +
                   unknown.mid(0, kShown).join(u'\n');
    if (unknown.size() > kShown) text += QStringLiteral("\n... и ещё %1").arg(unknown.size() - kShown);
    told << text;
  }
  // A file without the count (0) has nothing to compare.
  if (Document.ObjectCount > 0 && Document.ObjectCount != Document.ObjectsRead) {
    const int32_t difference = Document.ObjectCount - Document.ObjectsRead;
    told << QStringLiteral("В заголовке файла указано объектов: %1, а в файле их %2 - на %3 %4. Файл записан не "
                           "полностью или изменён после записи; импортируются объекты, которые в нём есть.")
                .arg(Document.ObjectCount)
                .arg(Document.ObjectsRead)
                .arg(difference > 0 ? difference : -difference)
                .arg(difference > 0 ? QStringLiteral("меньше") : QStringLiteral("больше"));
  }
  return told.join(QStringLiteral("\n\n"));
}

QString ErrorClassName(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return QString::fromLatin1(e->ClassName());
  return QString::fromLatin1(typeid(E).name());
}

QString ErrorMessage(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return QString::fromUtf8(E.what());
}

}  // namespace

QString ExportObjectsToXml(IPowerObject* Object, TProgress* Progress) {
  if (!Object) throw Exception(QStringLiteral("Экспорт в XML: объект не задан"));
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

int ImportObjectsFromXml(IPowerInfoSystem* InfoSystem, const QByteArray& Bytes, IPowerObject* CurrentObject,
                         TProgress* Progress) {
  QBuffer buffer;
  buffer.setData(Bytes);
  buffer.open(QIODevice::ReadOnly);
  return ImportObjectsFromXml(InfoSystem, buffer, CurrentObject, Progress);
}

void TellImportResult(int Written) {
  if (Written < 0) return;
  ui::MessageDlg(Written > 0 ? QStringLiteral("Импорт из XML завершен: записано объектов: %1.").arg(Written)
                             : QStringLiteral("Импорт из XML завершен: ни один объект не записан (подробности в журнале)."),
                 ui::mtInformation, ui::mbOKOnly);
}

int ImportObjectsFromXml(IPowerInfoSystem* InfoSystem, QIODevice& File, IPowerObject* CurrentObject,
                         TProgress* Progress) {
  try {
    if (!InfoSystem) throw Exception(QStringLiteral("Информационная система не задана"));
    const TExchangeDocument document = ReadExchangeDocument(File);
    if (document.RootName != QStringView(kExchangeRootName)) return -1;
    LogMessage(QStringLiteral(">>>Импорт из XML"), lpMain);
    LogMessage(ImportLogPrefix() + QString::number(document.ObjectCount) + QStringLiteral(" объектов..."), lpMain);
    // Every object is stepped twice: its dictionary entries read, then the object written.
    TProgressScope progress(Progress, QStringLiteral("Импорт из XML"),
                            QStringLiteral("Импорт объектов из XML-файла.\nПожалуйста, подождите..."),
                            QStringLiteral("Начало импорта"), 2 * document.ObjectsRead, 3078);
    const TExchangeDictionaries references;
    int read = 0;
    std::optional<TDictionaryEntries> entries;
    try {
      entries.emplace(document, references, [&](const TExchangeObject& E) {
        if (progress.Broken()) throw TImportCancelled();
        // The window is drawn anew a few times a second, not for each of a
        // hundred thousand objects.
        if (++read % 64 == 1 || read == document.ObjectsRead)
          progress.Step(read, QStringLiteral("Записи справочников: ") + E.Name);
      });
    } catch (const TImportCancelled&) {
      progress.End();
      LogMessage(QStringLiteral("Импорт из XML прерван пользователем: ничего не записано"), lpMain);
      ui::MessageDlg(QStringLiteral("Импорт из XML прерван. Ни один объект не импортирован."), ui::mtInformation,
                     ui::mbOKOnly);
      return -1;
    }
    const TDictionaryEntries& dictionaries = *entries;
    try {
      progress.Aside([&] { dictionaries.ConfirmKeysOnly(); });
    } catch (const TImportDeclined&) {
      LogMessage(QStringLiteral("Импорт из XML отменён пользователем: записи справочников только по кодам"), lpMain);
      return -1;
    }
    // Said before the transaction: no message waits while rows are locked.
    if (const QString told = DocumentWarnings(document); !told.isEmpty()) {
      LogMessage(ImportLogPrefix() + told, lpMain);
      progress.Aside([&] { ui::MessageDlg(told, ui::mtWarning, ui::mbOKOnly); });
    }
    TImporter importer(InfoSystem, CurrentObject, progress, references, dictionaries, document.ObjectsRead);
    // The questions first: no row of another user's objects is held while
    // the user thinks them over.
    if (!importer.Plan(document)) {
      progress.End();
      LogMessage(QStringLiteral("Импорт из XML прерван пользователем: ничего не записано"), lpMain);
      ui::MessageDlg(QStringLiteral("Импорт из XML прерван. Ни один объект не импортирован."), ui::mtInformation,
                     ui::mbOKOnly);
      return -1;
    }
    // One transaction: a failure or a Cancel leaves no half of a tree behind.
    TTransactionLevel level(ObjectsTransactions());
    if (!importer.Run(document)) {
      level.Rollback();
      progress.End();
      LogMessage(QStringLiteral("Импорт из XML прерван пользователем: изменения отменены"), lpMain);
      ui::MessageDlg(QStringLiteral("Импорт из XML прерван. Ни один объект не импортирован."), ui::mtInformation,
                     ui::mbOKOnly);
      return -1;
    }
    level.Commit();
    LogMessage(QStringLiteral("<<<Импорт из XML: записано объектов: %1").arg(importer.Written()), lpMain);
    progress.End();
    // What did not come: links to objects that are nowhere, and values the
    // file has no room for.
    QStringList told;
    if (!importer.Unlinked().isEmpty())
      told << QStringLiteral("Не записаны связи с объектами, которых нет ни в файле, ни в этой базе данных:\n") +
                  importer.Unlinked().join(u'\n');
    if (!importer.OtherKind().isEmpty())
      told << QStringLiteral("Не записаны связи, которые ссылаются на объекты другого типа:\n") +
                  importer.OtherKind().join(u'\n');
    if (!importer.NotCarried().isEmpty())
      told << QStringLiteral("Файл обмена не переносит эти сведения объектов, они не записаны:\n") +
                  importer.NotCarried().join(u'\n');
    if (!told.isEmpty()) {
      LogMessage(ImportLogPrefix() + told.join(u'\n'), lpMain);
      ui::MessageDlg(QStringLiteral("Импорт из XML: записано объектов: %1.\n").arg(importer.Written()) +
                         told.join(u'\n'),
                     ui::mtWarning, ui::mbOKOnly);
    }
    return importer.Written();
  } catch (const std::exception& e) {
    const QString text =
        QStringLiteral("Не удалось произвести импорт из XML: %1 (%2)").arg(ErrorMessage(e), ErrorClassName(e));
    LogMessage(text, lpMain);
    if (const auto* exchange = dynamic_cast<const EXmlExchangeError*>(&e); exchange && !exchange->Detail().isEmpty())
      LogMessage(QStringLiteral("Импорт из XML: разбор XML: ") + exchange->Detail(), lpMain);
    // The exception's class and the reader's own words are for the log.
    ui::MessageDlg(QStringLiteral("Не удалось произвести импорт из XML: %1").arg(ErrorMessage(e)), ui::mtError,
                   ui::mbOKOnly);
  }
  return -1;
}

TProgress* InfoSystemProgress(IPowerInfoSystem* InfoSystem) {
  TPowerInfoSystem* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  if (!info) info = PowerInfoSystemInstance();
  return info ? qobject_cast<TProgress*>(info->ProgressWindow()) : nullptr;
}

void InstallExchangeServices() {
  PowerObjectServices().ExportObjectsToXml = [](IPowerObject* Object, bool, bool) {
    return ExportObjectsToXml(Object, Object ? InfoSystemProgress(Object->InfoSystem().get()) : nullptr);
  };
}

void UninstallExchangeServices() { PowerObjectServices().ExportObjectsToXml = nullptr; }

}  // namespace tavex
