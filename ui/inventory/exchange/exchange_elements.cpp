/*
 * Answers, for a named element of an exchanged object, whether it is a link to another object or
 * an extra value read and set through one of the object's interfaces. Two constant tables hold the
 * rules, and the lookups hand out pointers into them, so callers get entries that live as long as
 * the program. A link entry gives the form of its text and a test of the target's kind; an extra
 * value carries a test of the object, a getter and a setter. Element names are matched exactly,
 * case included. Dates go through the ISO parser first and fall back to the variant's own
 * conversion.
 */
#include "ui/inventory/exchange/exchange_elements.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>

#include "db/types/object_kinds.h"
#include "db/types/voltage_classes.h"
#include "objects/model/object_services.h"
#include "objects/model/power_object.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "core/text/versions.h"
#include "platform/system/datetime.h"

namespace tavex::xml_exchange {

namespace {

// The kinds each link takes, as the cards choose them: a target of another
// kind named by a file is not linked.
bool IsSupportKind(PowerObjectTypesConstants T) { return T == potSupport; }
bool IsRopeKind(PowerObjectTypesConstants T) { return T == potRopeSegment; }
bool IsLineKind(PowerObjectTypesConstants T) { return IsLineObjectType(T); }
template <const auto& Group>
bool InGroup(PowerObjectTypesConstants T) {
  // The group is a template argument, not a parameter, so each instance is a plain function of the
  // kind alone and fits the link table beside the other tests.
  return std::ranges::find(Group, T) != std::end(Group);
}
// A line, a bus section, a power transformer or a voltage transformer.
bool IsGuardedKind(PowerObjectTypesConstants T) {
  // The groups overlap or extend the line test freely: one match is enough.
  return IsLineObjectType(T) || InGroup<kChooserGroupLines>(T) || InGroup<kChooserGroupSections>(T) ||
         InGroup<kChooserGroupTransformers>(T) || InGroup<kChooserGroupVoltageTransformers>(T);
}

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

// Blank text gives 0. Only this test trims; the conversion receives the text as it came.
double ExtraReal(const QString& Text) { return Text.trimmed().isEmpty() ? 0 : StrToFloatDotOrComma(Text); }
// A text that is not the value is refused (the import with it), as the
// cards' setters refuse it, never taken as none.
int32_t ExtraInteger(const QString& Text) {
  // Blank text gives 0 and " 12 " gives 12, while "12,5" or a number beyond 32 bits, such as
  // "3000000000", throws. The message quotes the text untrimmed.
  const QString text = Text.trimmed();
  if (text.isEmpty()) return 0;
  bool ok = false;
  const int32_t value = text.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("\"%1\" - не целое число").arg(Text));
  return value;
}
// Lets text values fill the reader's place in the table; unlike the other readers it keeps spaces.
const QString& ExtraText(const QString& Text) { return Text; }
// An ISO date, or one as the cards' setters read it ("05.03.2024").
TOleDate ExtraDate(const QString& Text) {
  const QString text = Text.trimmed();
  if (text.isEmpty()) return TOleDate(0);
  double days = 0;
  if (ParseIsoDate(text, days)) return TOleDate(days);
  return TOleDate(TVariant(text).ToDate());
}
// Day 0, which a blank date is read as, goes out as an empty variant. The threshold also takes in
// fractions up to 0.1 of a day.
TVariant ExtraDateValue(TOleDate Date) { return Date.Value > 0.1 ? TVariant::Date(Date.Value) : TVariant(); }

// One value of an interface: its element, how it is read and set.
#define TAVEX_EXTRA_VALUE(ElementName, Interface, Getter, Setter, From, To)                                           \
  TExtraValue {                                                                                                        \
    ElementName, [](IPowerObject* o) { return bool(ComPtr<IPowerObject>(o).As<Interface>()); },                        \
        [](IPowerObject* o) { return To(ComPtr<IPowerObject>(o).As<Interface>()->Getter()); },                         \
        [](IPowerObject* o, const QString& v) { ComPtr<IPowerObject>(o).As<Interface>()->Setter(From(v)); }            \
  }
// The getters and setters use the interface without checking it, so an entry's test must have
// passed for the same object first. The IPowerObject rows come without a narrower interface; the
// others apply only to objects that give theirs.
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

}  // namespace

const TLinkElement* FindLinkElement(const QString& Name) {
  for (const TLinkElement& l : kLinkElements)
    if (Name == QStringView(l.Name)) return &l;
  return nullptr;
}

QString LinkGuidElement(const QString& Name) { return Name + QStringLiteral(".GUID"); }
// The 5 is the length of ".GUID" and must follow the suffix. "Код_опоры_1.GUID" is cut to
// "Код_опоры_1" and found; "GUID_линии_1" lacks the suffix and gives false.
bool IsLinkGuidElement(const QString& Name) {
  return Name.endsWith(QStringLiteral(".GUID")) && FindLinkElement(Name.chopped(5));
}

std::span<const TExtraValue> ExtraValues() { return kExtraValues; }

// A known name is not enough: "Длина" gives null for an object without IPowerAirSpan.
const TExtraValue* FindExtraValue(IPowerObject* Object, const QString& Element) {
  for (const TExtraValue& x : kExtraValues)
    if (Element == QStringView(x.Element) && x.Applies(Object)) return &x;
  return nullptr;
}

bool HasProperty(IPowerObject* Object, const char16_t* Name) {
  return GetPropertyIndex(Object, TVariant(QString::fromUtf16(Name))) >= 0;
}

// On false, Days keeps its former value, so the caller must test the result before using it.
bool ParseIsoDate(const QString& Text, double& Days) {
  // The pattern is strict about shape: two-digit months and days, a time only after "T", no zone
  // and no surrounding spaces.
  static const QRegularExpression iso(
      QStringLiteral("\\A\\d{4}-\\d{2}-\\d{2}(?:T\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,3})?)?)?\\z"));
  if (!iso.match(Text).hasMatch()) return false;
  QDateTime moment;
  if (Text.size() == 10) {
    const QDate date = QDate::fromString(Text, Qt::ISODate);
    // The pattern checks digits only, so "2024-02-30" gets this far and is refused here.
    if (!date.isValid()) return false;
    Days = QDateToDateTime(date);
    return true;
  }
  moment = QDateTime::fromString(Text, Text.contains(u'.') ? Qt::ISODateWithMs : Qt::ISODate);
  if (!moment.isValid()) return false;
  Days = QDateTimeToDateTime(moment);
  return true;
}

}  // namespace tavex::xml_exchange
