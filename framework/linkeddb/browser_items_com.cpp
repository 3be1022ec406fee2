/*
 * Puts automation objects in front of the browser item model, so that outside callers can read and
 * change it through COM interfaces. Com() yields the companion of a model object, and Attach ties
 * the two: a pointer in the companion, the slot in the object. Calls are then forwarded, with
 * enums as integers, GUIDs as strings and string lists as text. A companion can be without its
 * object, so calls test the pointer first and otherwise return a fallback or do nothing. Dialogs
 * are reached through the hooks in BrowserItemsComServices, which must be filled before a dialog
 * is asked for.
 */
#include "framework/linkeddb/browser_items_com.h"

#include <mutex>

#include "framework/linkeddb/browser_datasets.h"
#include "platform/automation/guid.h"

namespace tavex {

namespace linkeddb_com_detail {

// Finds the factory registered for a companion type, or registers one at the first request. The
// type is the key: when a factory is found, the class ID, name, interface and creator passed in
// are not used.
TComObjectFactory* CompanionFactory(std::type_index Type, const TGUID& ClassID, const QString& ClassName,
                                    const TGUID& IID, TComObjectFactory::TCreator Creator) {
  static std::mutex lock;
  // Held over both the search and the registration. With the lock around just one of them, two
  // threads could both find nothing and both register the same type.
  std::lock_guard<std::mutex> guard(lock);
  if (TComObjectFactory* factory = ComClassManager().GetFactoryFromClassType(Type)) return factory;
  return ComClassManager().AddObjectFactory(std::make_unique<TAutoObjectFactory>(
      ClassID, ClassName, QString(), std::move(Creator), Type, IID, GUID_NULL, ciInternal, tmApartment));
}

}  // namespace linkeddb_com_detail

using linkeddb_com_detail::CompanionOf;

namespace {

// Ends each line with CR LF, the last one included: the lines a and b give "a", CR LF, "b", CR LF,
// and an empty list gives an empty text. TextToLines undoes this, but a line that itself contains
// a break comes back as several.
QString LinesToText(const QStringList& Lines) {
  QString text;
  for (const QString& line : Lines) text += line + QStringLiteral("\r\n");
  return text;
}

// The lines of a text as a list takes them: CR LF, LF or CR end a line, and
// a last line without an end still counts.
QStringList TextToLines(const QString& Text) {
  QString t = Text;
  // The pairs must be replaced first. If single CRs were turned into LF before that, a CR LF would
  // become two breaks and add an empty line after each real one.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = t.split(QLatin1Char('\n'));
  // Splitting leaves an empty piece after a closing break, and for an empty text it gives one
  // empty piece. Dropping that single piece turns an empty text into an empty list. Just one is
  // dropped, so "a" followed by two breaks gives "a" and one empty line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Works on a copy taken by value and changes one flag, so the others pass through. With the
// address and text flags on, switching text off returns the address flag alone.
TBinaryViewerOptions WithOption(TBinaryViewerOptions Options, TBinaryViewerOption Option, bool On) {
  Options.setFlag(Option, On);
  return Options;
}

// Checks a hook before it is called: a hook that was not set raises an Exception whose Russian
// message names it. The hook comes back by reference, so the caller can invoke it in the same
// expression.
template <class F>
const F& Service(const F& Entry, const char* Name) {
  if (!Entry) throw Exception(QStringLiteral("Служба окна данных \"%1\" не подключена").arg(QLatin1String(Name)));
  return Entry;
}

}  // namespace

TBrowserItemsComServices& BrowserItemsComServices() {
  // Built on the first call, so code that runs at start-up can fill in hooks without depending on
  // the order of static initialization. There is one set for the whole program, and setting a hook
  // replaces it for all users.
  static TBrowserItemsComServices services;
  return services;
}

// ---------------------------------------------------------------- TCBrowserItem

ComPtr<IBrowserItem> Com(TBrowserItem* Item) {
  // The four Com overloads differ in the companion class, class ID, name and interface. These must
  // belong together, because the factory is kept by type and the values of the first registration
  // stay in use.
  return CompanionOf<TCBrowserItem>(Item, CLASS_BrowserItem, QStringLiteral("BrowserItem"), IBrowserItem::IID);
}

TCBrowserItem::~TCBrowserItem() {
  // The slot is cleared only if it still names this companion. Without clearing, the item would
  // keep a pointer to a destroyed object; without the comparison, a companion attached later would
  // lose its link.
  if (FBrowserItem && FBrowserItem->ComSlot().Get() == this) FBrowserItem->ComSlot().Set(nullptr);
}

// Sets both directions of the link, so a search from the item finds this companion and calls on
// the companion reach the item. With null only the pointer here changes, and from then on the
// getters give their fallbacks.
void TCBrowserItem::Attach(TBrowserItem* Value) {
  FBrowserItem = Value;
  if (Value) Value->ComSlot().Set(this);
}

const TDispatchTable& TCBrowserItem::DispatchTable() const {
  return InterfaceDispatchTable<TCBrowserItem, IBrowserItem>();
}

// Answers for its own interface and leaves other IDs to the base class. The cast matters: with
// several bases, the interface part may lie at a different address from the object, and a plain
// this stored through void** would lose that offset.
bool TCBrowserItem::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IBrowserItem::IID) {
    *obj = static_cast<IBrowserItem*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

void TCBrowserItem::EditProperties() {
  // Without an item nothing happens and the hook is not even looked up. With an item, a hook that
  // is not set raises the exception from Service.
  if (FBrowserItem) Service(BrowserItemsComServices().EditItem, "EditItem")(*FBrowserItem);
}

// The pattern of the property pairs below: a getter without an item returns a fixed fallback, and
// a setter without an item drops the value silently. An empty string can therefore mean an empty
// name or a missing item.
QString TCBrowserItem::FieldName() { return FBrowserItem ? FBrowserItem->FieldName() : QString(QString()); }
void TCBrowserItem::SetFieldName(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetFieldName(Value);
}
int32_t TCBrowserItem::FieldView() { return FBrowserItem ? int32_t(FBrowserItem->FieldView()) : int32_t(0); }
void TCBrowserItem::SetFieldView(int32_t Value) {
  // The number is cast without a range check, so the caller has to keep to 0 through 15. For
  // example, 1 selects fvString and 8 selects fvCheck.
  if (FBrowserItem) FBrowserItem->SetFieldView(TFieldView(Value));
}
QString TCBrowserItem::DisplayName() { return FBrowserItem ? FBrowserItem->DisplayName() : QString(QString()); }
void TCBrowserItem::SetDisplayName(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetDisplayName(Value);
}
QString TCBrowserItem::DefaultValue() { return FBrowserItem ? FBrowserItem->DefaultValue() : QString(QString()); }
void TCBrowserItem::SetDefaultValue(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetDefaultValue(Value);
}
bool TCBrowserItem::Required() { return FBrowserItem ? FBrowserItem->Required() : bool(false); }
void TCBrowserItem::SetRequired(bool Value) {
  if (FBrowserItem) FBrowserItem->SetRequired(Value);
}
bool TCBrowserItem::ReadOnly() { return FBrowserItem ? FBrowserItem->ReadOnly() : bool(false); }
void TCBrowserItem::SetReadOnly(bool Value) {
  if (FBrowserItem) FBrowserItem->SetReadOnly(Value);
}
// False without an item, although a new item starts as visible. The fallbacks are not the defaults
// of TBrowserItem.
bool TCBrowserItem::Visible() { return FBrowserItem ? FBrowserItem->Visible() : bool(false); }
void TCBrowserItem::SetVisible(bool Value) {
  if (FBrowserItem) FBrowserItem->SetVisible(Value);
}
QString TCBrowserItem::ColumnName() { return FBrowserItem ? FBrowserItem->ColumnName() : QString(QString()); }
void TCBrowserItem::SetColumnName(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetColumnName(Value);
}
// Gives 0 without an item, where a new item has 150.
int32_t TCBrowserItem::ControlWidth() { return FBrowserItem ? FBrowserItem->ControlWidth() : int32_t(0); }
void TCBrowserItem::SetControlWidth(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetControlWidth(Value);
}
int32_t TCBrowserItem::ControlHeight() { return FBrowserItem ? FBrowserItem->ControlHeight() : int32_t(0); }
void TCBrowserItem::SetControlHeight(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetControlHeight(Value);
}
int32_t TCBrowserItem::ColumnWidth() { return FBrowserItem ? FBrowserItem->ColumnWidth() : int32_t(0); }
void TCBrowserItem::SetColumnWidth(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetColumnWidth(Value);
}
QString TCBrowserItem::FontName() { return FBrowserItem ? FBrowserItem->FontName() : QString(QString()); }
void TCBrowserItem::SetFontName(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetFontName(Value);
}
int32_t TCBrowserItem::FontSize() { return FBrowserItem ? FBrowserItem->FontSize() : int32_t(0); }
void TCBrowserItem::SetFontSize(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetFontSize(Value);
}
// The fallback 0 differs from the -1 a new item holds, so a 0 read here may be a stored color or a
// missing item.
int32_t TCBrowserItem::FontColor() { return FBrowserItem ? FBrowserItem->FontColor() : int32_t(0); }
void TCBrowserItem::SetFontColor(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetFontColor(Value);
}
int32_t TCBrowserItem::FontStyle() { return FBrowserItem ? int32_t(FBrowserItem->FontStyle()) : int32_t(0); }
void TCBrowserItem::SetFontStyle(int32_t Value) {
  // The whole set of styles travels as one integer and replaces the old set. To change one style,
  // read the value, alter its bit and write it back.
  if (FBrowserItem) FBrowserItem->SetFontStyle(TFontStyles(Value));
}
int32_t TCBrowserItem::FontCharset() { return FBrowserItem ? int32_t(FBrowserItem->FontCharset()) : int32_t(0); }
void TCBrowserItem::SetFontCharset(int32_t Value) {
  // Keeps the low eight bits: 204 stays 204, while 256 becomes 0 and 257 becomes 1.
  if (FBrowserItem) FBrowserItem->SetFontCharset(uint8_t(Value));
}
QString TCBrowserItem::ButtonText() { return FBrowserItem ? FBrowserItem->ButtonText() : QString(QString()); }
void TCBrowserItem::SetButtonText(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetButtonText(Value);
}
int32_t TCBrowserItem::Alignment() { return FBrowserItem ? int32_t(FBrowserItem->Alignment()) : int32_t(0); }
void TCBrowserItem::SetAlignment(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetAlignment(TAlignment(Value));
}
QString TCBrowserItem::EditMask() { return FBrowserItem ? FBrowserItem->EditMask() : QString(QString()); }
void TCBrowserItem::SetEditMask(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetEditMask(Value);
}
QString TCBrowserItem::DisplayFormat() { return FBrowserItem ? FBrowserItem->DisplayFormat() : QString(QString()); }
void TCBrowserItem::SetDisplayFormat(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetDisplayFormat(Value);
}
QString TCBrowserItem::EditFormat() { return FBrowserItem ? FBrowserItem->EditFormat() : QString(QString()); }
void TCBrowserItem::SetEditFormat(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetEditFormat(Value);
}
bool TCBrowserItem::RangeCheck() { return FBrowserItem ? FBrowserItem->RangeCheck() : bool(false); }
void TCBrowserItem::SetRangeCheck(bool Value) {
  if (FBrowserItem) FBrowserItem->SetRangeCheck(Value);
}
int32_t TCBrowserItem::MaxIntValue() { return FBrowserItem ? FBrowserItem->MaxIntValue() : int32_t(0); }
void TCBrowserItem::SetMaxIntValue(int32_t Value) {
  // Stored without a look at the minimum, so the two limits can be set in either order, and the
  // range may be reversed between the two calls.
  if (FBrowserItem) FBrowserItem->SetMaxIntValue(Value);
}
int32_t TCBrowserItem::MinIntValue() { return FBrowserItem ? FBrowserItem->MinIntValue() : int32_t(0); }
void TCBrowserItem::SetMinIntValue(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetMinIntValue(Value);
}
double TCBrowserItem::MaxFloatValue() { return FBrowserItem ? FBrowserItem->MaxFloatValue() : double(0); }
void TCBrowserItem::SetMaxFloatValue(double Value) {
  if (FBrowserItem) FBrowserItem->SetMaxFloatValue(Value);
}
double TCBrowserItem::MinFloatValue() { return FBrowserItem ? FBrowserItem->MinFloatValue() : double(0); }
void TCBrowserItem::SetMinFloatValue(double Value) {
  if (FBrowserItem) FBrowserItem->SetMinFloatValue(Value);
}
int32_t TCBrowserItem::Precision() { return FBrowserItem ? FBrowserItem->Precision() : int32_t(0); }
void TCBrowserItem::SetPrecision(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetPrecision(Value);
}
int32_t TCBrowserItem::DateTimeStyle() { return FBrowserItem ? int32_t(FBrowserItem->DateTimeStyle()) : int32_t(0); }
void TCBrowserItem::SetDateTimeStyle(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetDateTimeStyle(TDateTimeStyle(Value));
}
int32_t TCBrowserItem::TimeView() { return FBrowserItem ? int32_t(FBrowserItem->TimeView()) : int32_t(0); }
void TCBrowserItem::SetTimeView(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetTimeView(TTimeViewStyle(Value));
}
QString TCBrowserItem::ValueChecked() { return FBrowserItem ? FBrowserItem->ValueChecked() : QString(QString()); }
void TCBrowserItem::SetValueChecked(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetValueChecked(Value);
}
QString TCBrowserItem::ValueUnchecked() { return FBrowserItem ? FBrowserItem->ValueUnchecked() : QString(QString()); }
void TCBrowserItem::SetValueUnchecked(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetValueUnchecked(Value);
}
QString TCBrowserItem::ComboInterfaceID() { return FBrowserItem ? GUIDToString(FBrowserItem->ComboInterfaceID()) : QString(QString()); }
void TCBrowserItem::SetComboInterfaceID(const QString& Value) {
  // The text is converted before the setter runs, so if the conversion throws, the item keeps its
  // former ID. Without an item the text is not converted at all.
  if (FBrowserItem) FBrowserItem->SetComboInterfaceID(StringToGUID(Value));
}
// The fallback is -1 here, unlike the plain numbers above, because a new item already holds 0: the
// two cases can be told apart unless -1 itself was stored.
int32_t TCBrowserItem::ComboDatabaseID() { return FBrowserItem ? FBrowserItem->ComboDatabaseID() : int32_t(-1); }
void TCBrowserItem::SetComboDatabaseID(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetComboDatabaseID(Value);
}
int32_t TCBrowserItem::ComboDatasetID() { return FBrowserItem ? FBrowserItem->ComboDatasetID() : int32_t(-1); }
void TCBrowserItem::SetComboDatasetID(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetComboDatasetID(Value);
}
QString TCBrowserItem::ComboField() { return FBrowserItem ? FBrowserItem->ComboField() : QString(QString()); }
void TCBrowserItem::SetComboField(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetComboField(Value);
}
// The list travels as one text with CR LF after each entry. An entry count taken by splitting at
// CR LF comes out one too high, because of the closing break.
QString TCBrowserItem::ComboItems() { return FBrowserItem ? LinesToText(FBrowserItem->ComboItems()) : QString(QString()); }
void TCBrowserItem::SetComboItems(const QString& Value) {
  // Replaces the whole list. An empty text clears it, and an empty line in the middle is kept as
  // an empty entry.
  if (FBrowserItem) FBrowserItem->SetComboItems(TextToLines(Value));
}
QString TCBrowserItem::RadioInterfaceID() { return FBrowserItem ? GUIDToString(FBrowserItem->RadioInterfaceID()) : QString(QString()); }
void TCBrowserItem::SetRadioInterfaceID(const QString& Value) {
  // Converted first and stored second, as with the combo interface ID.
  if (FBrowserItem) FBrowserItem->SetRadioInterfaceID(StringToGUID(Value));
}
int32_t TCBrowserItem::RadioDatabaseID() { return FBrowserItem ? FBrowserItem->RadioDatabaseID() : int32_t(-1); }
void TCBrowserItem::SetRadioDatabaseID(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetRadioDatabaseID(Value);
}
int32_t TCBrowserItem::RadioDatasetID() { return FBrowserItem ? FBrowserItem->RadioDatasetID() : int32_t(-1); }
void TCBrowserItem::SetRadioDatasetID(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetRadioDatasetID(Value);
}
QString TCBrowserItem::RadioItemsField() { return FBrowserItem ? FBrowserItem->RadioItemsField() : QString(QString()); }
void TCBrowserItem::SetRadioItemsField(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetRadioItemsField(Value);
}
QString TCBrowserItem::RadioValuesField() { return FBrowserItem ? FBrowserItem->RadioValuesField() : QString(QString()); }
void TCBrowserItem::SetRadioValuesField(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetRadioValuesField(Value);
}
QString TCBrowserItem::RadioItems() { return FBrowserItem ? LinesToText(FBrowserItem->RadioItems()) : QString(QString()); }
void TCBrowserItem::SetRadioItems(const QString& Value) {
  // Captions and values are separate lists set by separate calls, and neither call looks at the
  // other. Between the two calls their lengths can differ, so code that pairs them by position
  // should compare the counts.
  if (FBrowserItem) FBrowserItem->SetRadioItems(TextToLines(Value));
}
QString TCBrowserItem::RadioValues() { return FBrowserItem ? LinesToText(FBrowserItem->RadioValues()) : QString(QString()); }
void TCBrowserItem::SetRadioValues(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetRadioValues(TextToLines(Value));
}
// Built from the stored GUID on each call. A missing item gives an empty string, not the text of a
// zero GUID.
QString TCBrowserItem::LookupInterfaceID() { return FBrowserItem ? GUIDToString(FBrowserItem->LookupInterfaceID()) : QString(QString()); }
void TCBrowserItem::SetLookupInterfaceID(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetLookupInterfaceID(StringToGUID(Value));
}
int32_t TCBrowserItem::LookupDatabaseID() { return FBrowserItem ? FBrowserItem->LookupDatabaseID() : int32_t(-1); }
void TCBrowserItem::SetLookupDatabaseID(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetLookupDatabaseID(Value);
}
int32_t TCBrowserItem::LookupDatasetID() { return FBrowserItem ? FBrowserItem->LookupDatasetID() : int32_t(-1); }
void TCBrowserItem::SetLookupDatasetID(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetLookupDatasetID(Value);
}
QString TCBrowserItem::LookupKeyField() { return FBrowserItem ? FBrowserItem->LookupKeyField() : QString(QString()); }
void TCBrowserItem::SetLookupKeyField(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetLookupKeyField(Value);
}
QString TCBrowserItem::LookupListField() { return FBrowserItem ? FBrowserItem->LookupListField() : QString(QString()); }
void TCBrowserItem::SetLookupListField(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetLookupListField(Value);
}
QString TCBrowserItem::LookupParams() { return FBrowserItem ? FBrowserItem->LookupParams() : QString(QString()); }
void TCBrowserItem::SetLookupParams(const QString& Value) {
  if (FBrowserItem) FBrowserItem->SetLookupParams(Value);
}
int32_t TCBrowserItem::DropDownAlign() { return FBrowserItem ? int32_t(FBrowserItem->DropDownAlign()) : int32_t(0); }
void TCBrowserItem::SetDropDownAlign(int32_t Value) {
  // An unchecked cast: 0 is daLeft, 1 is daRight and 2 is daCenter. Note that center comes last.
  if (FBrowserItem) FBrowserItem->SetDropDownAlign(TDropDownAlign(Value));
}
// A new item holds 0 and a missing item gives -1, so the two stay distinct.
int32_t TCBrowserItem::DropDownWidth() { return FBrowserItem ? FBrowserItem->DropDownWidth() : int32_t(-1); }
void TCBrowserItem::SetDropDownWidth(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetDropDownWidth(Value);
}
bool TCBrowserItem::ImageCenter() { return FBrowserItem ? FBrowserItem->ImageCenter() : bool(false); }
void TCBrowserItem::SetImageCenter(bool Value) {
  if (FBrowserItem) FBrowserItem->SetImageCenter(Value);
}
bool TCBrowserItem::ImageStretch() { return FBrowserItem ? FBrowserItem->ImageStretch() : bool(false); }
void TCBrowserItem::SetImageStretch(bool Value) {
  if (FBrowserItem) FBrowserItem->SetImageStretch(Value);
}
bool TCBrowserItem::AutoDisplay() { return FBrowserItem ? FBrowserItem->AutoDisplay() : bool(false); }
void TCBrowserItem::SetAutoDisplay(bool Value) {
  if (FBrowserItem) FBrowserItem->SetAutoDisplay(Value);
}
// Without an item this gives 0, which reads as ssNone, whereas a new item holds ssBoth, 3.
int32_t TCBrowserItem::MemoScrollBars() { return FBrowserItem ? int32_t(FBrowserItem->MemoScrollBars()) : int32_t(0); }
void TCBrowserItem::SetMemoScrollBars(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetMemoScrollBars(TScrollStyle(Value));
}
bool TCBrowserItem::MemoWordWrap() { return FBrowserItem ? FBrowserItem->MemoWordWrap() : bool(false); }
void TCBrowserItem::SetMemoWordWrap(bool Value) {
  if (FBrowserItem) FBrowserItem->SetMemoWordWrap(Value);
}
bool TCBrowserItem::RtfPlainText() { return FBrowserItem ? FBrowserItem->RtfPlainText() : bool(false); }
void TCBrowserItem::SetRtfPlainText(bool Value) {
  if (FBrowserItem) FBrowserItem->SetRtfPlainText(Value);
}
bool TCBrowserItem::RtfHideScrollers() { return FBrowserItem ? FBrowserItem->RtfHideScrollers() : bool(false); }
void TCBrowserItem::SetRtfHideScrollers(bool Value) {
  if (FBrowserItem) FBrowserItem->SetRtfHideScrollers(Value);
}
// The fallback is 1 and not 0, so a caller that divides a size by the bytes per row does not
// divide by zero when the item is gone. A new item holds 16.
int32_t TCBrowserItem::BinaryBytePerRow() { return FBrowserItem ? FBrowserItem->BinaryBytePerRow() : int32_t(1); }
void TCBrowserItem::SetBinaryBytePerRow(int32_t Value) {
  if (FBrowserItem) FBrowserItem->SetBinaryBytePerRow(Value);
}
// The pointer is tested first and the && stops there, so without an item the answer is false and
// the options are not read.
bool TCBrowserItem::BinaryShowAddress() { return FBrowserItem && (FBrowserItem->BinaryOptions() & bvoShowAddress) != 0; }
void TCBrowserItem::SetBinaryShowAddress(bool Value) {
  // Reads the current set, changes one flag and writes the set back, which keeps the other viewer
  // options. Building a new set from this flag alone would switch them off.
  if (FBrowserItem) FBrowserItem->SetBinaryOptions(WithOption(FBrowserItem->BinaryOptions(), bvoShowAddress, Value));
}
bool TCBrowserItem::BinaryShowAsText() { return FBrowserItem && (FBrowserItem->BinaryOptions() & bvoShowAsText) != 0; }
void TCBrowserItem::SetBinaryShowAsText(bool Value) {
  if (FBrowserItem) FBrowserItem->SetBinaryOptions(WithOption(FBrowserItem->BinaryOptions(), bvoShowAsText, Value));
}
bool TCBrowserItem::BinaryCtrlCharAsDots() { return FBrowserItem && (FBrowserItem->BinaryOptions() & bvoCtrlCharAsDots) != 0; }
void TCBrowserItem::SetBinaryCtrlCharAsDots(bool Value) {
  if (FBrowserItem) FBrowserItem->SetBinaryOptions(WithOption(FBrowserItem->BinaryOptions(), bvoCtrlCharAsDots, Value));
}

// ---------------------------------------------------------------- TCBrowserItems

ComPtr<IBrowserItems> Com(TBrowserItems* Items) {
  return CompanionOf<TCBrowserItems>(Items, CLASS_BrowserItems, QStringLiteral("BrowserItems"), IBrowserItems::IID);
}

// The way back from an interface to the list behind it. Null comes out for a null argument, for an
// object that is not our companion and for a companion without a list, so the caller has one test
// to make. The result is a borrowed pointer that does not keep the list alive.
TBrowserItems* BrowserItemsOf(IUnknown* Intf) {
  if (!Intf) return nullptr;
  ComPtr<IBrowserItems> items = ComPtr<IUnknown>(Intf).As<IBrowserItems>();
  // The interface says nothing about the class that implements it. The dynamic_cast gives null for
  // a foreign implementation, where a static_cast would read its memory as a TCBrowserItems.
  auto* companion = dynamic_cast<TCBrowserItems*>(items.get());
  return companion ? companion->BrowserItems() : nullptr;
}

TCBrowserItems::~TCBrowserItems() {
  // The comparison protects a newer companion of the same list, as in TCBrowserItem.
  if (FBrowserItems && FBrowserItems->ComSlot().Get() == this) FBrowserItems->ComSlot().Set(nullptr);
}

// Must run before the companion is of use: until then the pointer is unset and calls return their
// fallbacks.
void TCBrowserItems::Attach(TBrowserItems* Value) {
  FBrowserItems = Value;
  if (Value) Value->ComSlot().Set(this);
}

const TDispatchTable& TCBrowserItems::DispatchTable() const {
  return InterfaceDispatchTable<TCBrowserItems, IBrowserItems>();
}

bool TCBrowserItems::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IBrowserItems::IID) {
    *obj = static_cast<IBrowserItems*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// The list creates and owns the new item, and the caller receives its companion. Releasing that
// interface does not take the item out of the list.
ComPtr<IBrowserItem> TCBrowserItems::Add() { return FBrowserItems ? Com(FBrowserItems->Add()) : nullptr; }

void TCBrowserItems::MakeDefault() {
  if (!FBrowserItems) return;
  TCustomADODataSet* dataset = nullptr;
  // A missing hook is no error here, unlike with the dialogs: the dataset just stays null. The
  // hook is asked only for a list that has a browser, so a free-standing list goes on with null as
  // well.
  if (FBrowserItems->Browser() && BrowserItemsComServices().BrowserDataset)
    dataset = BrowserItemsComServices().BrowserDataset(*FBrowserItems);
  // The qualifier is needed. Inside this method the bare name finds the member MakeDefault, which
  // takes no arguments, and hides the function of the namespace.
  tavex::MakeDefault(*FBrowserItems, dataset);
}

void TCBrowserItems::AddDialog() {
  // Raises an exception when the hook is not set, but only if there is a list for it to work on.
  if (FBrowserItems) Service(BrowserItemsComServices().AddDialog, "AddDialog")(*FBrowserItems);
}

// Zero without a list, so a caller's loop over the items simply does not run.
int32_t TCBrowserItems::Count() { return FBrowserItems ? FBrowserItems->Count() : 0; }

ComPtr<IBrowserItem> TCBrowserItems::Items(int32_t Index) {
  if (!FBrowserItems) return {};
  // Valid indexes run from 0 to Count() - 1: with three items, 2 passes and 3 or -1 raises the
  // list index error. Checking here gives automation callers that error instead of the
  // std::out_of_range from the vector. Without a list, the return above comes first and no index
  // is refused.
  if (Index < 0 || Index >= FBrowserItems->Count()) ThrowListIndexError(Index);
  return Com(FBrowserItems->Items(Index));
}

bool TCBrowserItems::EditProperties() {
  // False can mean that there is no list or that the hook answered false. The && keeps the hook
  // from being looked up when the list is missing.
  return FBrowserItems && Service(BrowserItemsComServices().EditItems, "EditItems")(*FBrowserItems);
}

ComPtr<IBrowserItem> TCBrowserItems::FindBrowserItemByName(const QString& Name) {
  // The search ignores the case of the letters A to Z, so "name" finds an item whose field is
  // "NAME".
  return FBrowserItems ? Com(FBrowserItems->FindBrowserItemByName(Name)) : nullptr;
}

ComPtr<IBrowserItem> TCBrowserItems::FindBrowserItemByDisplayName(const QString& Name) {
  return FBrowserItems ? Com(FBrowserItems->FindBrowserItemByDisplayName(Name)) : nullptr;
}

ComPtr<ICalcFields> TCBrowserItems::CalcFields() {
  // The calculated fields are a member of the list, so the address of that member gets a companion
  // of its own. Its object ends with the list, even while a caller still holds the interface.
  return FBrowserItems ? Com(&FBrowserItems->CalcFields()) : nullptr;
}

// ---------------------------------------------------------------- TCCalcField

ComPtr<ICalcField> Com(TCalcField* Field) {
  return CompanionOf<TCCalcField>(Field, CLASS_CalcField, QStringLiteral("CalcField"), ICalcField::IID);
}

TCCalcField::~TCCalcField() {
  // A calculated field follows the same rule: the slot is emptied by the companion it names and by
  // no other.
  if (FCalcField && FCalcField->ComSlot().Get() == this) FCalcField->ComSlot().Set(nullptr);
}

void TCCalcField::Attach(TCalcField* Value) {
  FCalcField = Value;
  if (Value) Value->ComSlot().Set(this);
}

const TDispatchTable& TCCalcField::DispatchTable() const { return InterfaceDispatchTable<TCCalcField, ICalcField>(); }

bool TCCalcField::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ICalcField::IID) {
    *obj = static_cast<ICalcField*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

bool TCCalcField::EditProperties() {
  // Without a field the result is false and no exception is raised, even when the hook is not set.
  return FCalcField && Service(BrowserItemsComServices().EditCalcField, "EditCalcField")(*FCalcField);
}
QString TCCalcField::FieldName() { return FCalcField ? FCalcField->FieldName() : QString(); }
void TCCalcField::SetFieldName(const QString& Value) {
  if (FCalcField) FCalcField->SetFieldName(Value);
}
int32_t TCCalcField::DataType() { return FCalcField ? int32_t(FCalcField->DataType()) : 0; }
void TCCalcField::SetDataType(int32_t Value) {
  // Cast to TFieldType with no check, so the caller must pass a number of that enum. The field
  // size and the expression are left as they are and may need setting as well.
  if (FCalcField) FCalcField->SetDataType(TFieldType(Value));
}
QString TCCalcField::Expression() { return FCalcField ? FCalcField->Expression() : QString(); }
void TCCalcField::SetExpression(const QString& Value) {
  // Stored as plain text: it is neither parsed nor compared with the data type at this point, so
  // an error in it does not show up in this call.
  if (FCalcField) FCalcField->SetExpression(Value);
}
int32_t TCCalcField::FieldSize() { return FCalcField ? FCalcField->FieldSize() : 0; }
void TCCalcField::SetFieldSize(int32_t Value) {
  if (FCalcField) FCalcField->SetFieldSize(Value);
}

// ---------------------------------------------------------------- TCCalcFields

ComPtr<ICalcFields> Com(TCalcFields* Fields) {
  return CompanionOf<TCCalcFields>(Fields, CLASS_CalcFields, QStringLiteral("CalcFields"), ICalcFields::IID);
}

TCCalcFields::~TCCalcFields() {
  // The TCalcFields object is a member of a TBrowserItems and usually outlives its companion, so a
  // slot left filled would point at freed memory.
  if (FCalcFields && FCalcFields->ComSlot().Get() == this) FCalcFields->ComSlot().Set(nullptr);
}

void TCCalcFields::Attach(TCalcFields* Value) {
  FCalcFields = Value;
  // With this the next Com() call on the same fields can find the companion already in place.
  if (Value) Value->ComSlot().Set(this);
}

const TDispatchTable& TCCalcFields::DispatchTable() const {
  return InterfaceDispatchTable<TCCalcFields, ICalcFields>();
}

bool TCCalcFields::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ICalcFields::IID) {
    *obj = static_cast<ICalcFields*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

int32_t TCCalcFields::Count() { return FCalcFields ? FCalcFields->Count() : 0; }

ComPtr<ICalcField> TCCalcFields::Items(int32_t Index) {
  // An empty pointer for a missing list, whatever the index; a bad index raises an error only when
  // there is a list to compare it with.
  if (!FCalcFields) return {};
  if (Index < 0 || Index >= FCalcFields->Count()) ThrowListIndexError(Index);
  return Com(FCalcFields->Items(Index));
}

void TCCalcFields::Clear() {
  // Destroys the field objects, since the list owns them, while the browser items beside them are
  // untouched.
  if (FCalcFields) FCalcFields->Clear();
}

// Returns the new field with its defaults, a string type and size 0. The caller fills in name,
// type and expression through the interface, and the field is already in the list meanwhile.
ComPtr<ICalcField> TCCalcFields::Add() { return FCalcFields ? Com(FCalcFields->Add()) : nullptr; }

void TCCalcFields::Delete(int32_t Index) {
  if (!FCalcFields) return;
  // Tested before the list is touched, so a refused index leaves the fields unchanged. On an empty
  // list any index is refused, 0 included.
  if (Index < 0 || Index >= FCalcFields->Count()) ThrowListIndexError(Index);
  FCalcFields->Delete(Index);
}

// ---------------------------------------------------------------- TCustomBrowserDataset

TCustomBrowserDataset::TCustomBrowserDataset(const QString& Name) : TDataSet(Name) { SetRecordMode(true); }

// The items go before the dataset's own parts.
TCustomBrowserDataset::~TCustomBrowserDataset() { FBrowserItems.reset(); }

}  // namespace tavex
