/*
 * Models a data browser as a tree of owners: TBrowserItems holds its items and, as a member, its
 * TCalcFields, and both lists keep their children by unique_ptr. Pointers handed out by Items()
 * are therefore borrowed and end with the child or its list. An item points back at its list by a
 * plain pointer. The settings made by the property macro are bare stored values, whose setters
 * neither check nor notify. The list, its items and the calculated fields each carry a slot that
 * ties them to an automation companion.
 */
#pragma once
// Browser items: how each field of a dataset is shown and edited in a data
// browser (view kind, captions, flags, sizes, font, formats, ranges, value
// list sources, lookup, links to other datasets), the list of them with its
// calculated fields, their property-stream form and the older binary form
// that older documents still hold.

#include <QFont>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/properties/property.h"
#include "controls/properties/property_types.h"
#include "core/coding/hex_dump.h"
#include "core/containers/object.h"
#include "core/formatted/formatted_text.h"
#include "framework/linkeddb/com_slot.h"
#include "platform/automation/guid.h"
#include "platform/data/dataset.h"

namespace tavex {

class TPropertyStream;
class TBrowserItems;
class TBrowser;

// The position of a name is its number in automation, where the view travels as an integer:
// fvSeparator is 0, fvCheck is 8, fvLink is 15. Removing one of the _Obsolete names, or inserting
// a name before the end, would shift the numbers after it and change what existing callers mean.
enum TFieldView {
  fvSeparator, fvString, fvInteger, fvFloat, fvDateTime, fvComboBox_Obsolete, fvListBox_Obsolete, fvRadioGroup,
  fvCheck, fvLookupCombo, fvLookupList_Obsolete, fvMemo, fvRichEdit, fvImage, fvBinary, fvLink
};
enum TBrowserSubMode {
  smLink, smLinkEdit, smLinkEditDel, smDetails, smDetail, smManyToMany, smDetailSubForm, smDetailsSubForm,
  smDetailMTMForm
};
enum TBrowserStyle { bsGrid, bsList };
enum TDisplayLabelStyle { lsLogical, lsPhysical, lsLogicalPhysical, lsPhysicalLogical };
// Scoped: the stretch and surface modes have an smNone too.
enum class TSizeMode { smNone, smWidth, smAll };
// Crosses automation as an integer too, with daLeft as 0, so the order of the names must stay.
enum TDropDownAlign { daLeft, daRight, daCenter };
// The companion casts this to and from an integer: ssNone is 0 and ssBoth is 3.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// The image of a view kind in the shared small image list.
int32_t FieldViewImageIndex(TFieldView View);

struct TDatasetLinkVariant {
  QString Condition;
  TGUID LinkInterfaceID;
  int32_t LinkDatabaseID = 0;
  int32_t LinkDatasetID = 0;
  QString LinkField;
  QString LinkFilter;
  int32_t InterDatasetID = 0;
  QString InterMasterField;
  QString InterDetailField;
  // Defaulted, so all the fields are compared in the order declared, and a field added later joins
  // the comparison by itself. QString compares with regard to case, so two links that differ just
  // in the case of a condition are unequal.
  friend bool operator==(const TDatasetLinkVariant&, const TDatasetLinkVariant&) = default;
};
using TDatasetLinkVariants = std::vector<TDatasetLinkVariant>;

// One link of the older binary form; fields its version lacks stay.
void ReadOldLinkVariant(TDatasetLinkVariant& Link, QIODevice& Stream);

using TBrowserButtonClickEvent =
    std::function<void(TBrowser* Sender, const QRect& ButtonScreenRect, class TBrowserItem* Item, int32_t Data)>;

// "NAME" and "name" give "Name"; a name mixing cases stays.
QString CapitalizeName(const QString& Name);

// A property with its field, reader and writer.
#define TAVEX_BROWSER_PROPERTY(Type, Name, Initial)          \
 public:                                                     \
  const Type& Name() const { return F##Name; }               \
  void Set##Name(const Type& Value) { F##Name = Value; }     \
                                                             \
 private:                                                    \
  Type F##Name = Initial

// Holds the settings for all view kinds at once, whichever kind is current. Changing FieldView
// thus leaves the combo, radio, lookup, memo and other groups as they were, and switching back
// finds them again.
class TBrowserItem : public TObject {
 public:
  // Not yet in the owner's list (TBrowserItems::Add puts it there).
  explicit TBrowserItem(TBrowserItems* AOwner);
  ~TBrowserItem() override;
  // An item is tied to one list by its owner pointer and to one companion by its slot, and a
  // member-wise copy would duplicate both ties. Assign is the way to take over the settings of
  // another item.
  TBrowserItem(const TBrowserItem&) = delete;
  TBrowserItem& operator=(const TBrowserItem&) = delete;

  TBrowserItems* Owner() const { return FOwner; }
  // Takes the item out of its owner's list, which frees it.
  void Delete();
  // Through the stream form; the current link index becomes -2.
  void Assign(const TBrowserItem& Source);
  void SaveTo(TPropertyStream& Stream) const;
  // The defaults come as a non-const reference and a plain number: the interface ID must be a
  // variable of the caller, while the database ID can be any expression and is not changed for the
  // caller.
  void LoadFrom(TPropertyStream& Stream, TGUID& DefaultInterfaceID, int32_t DefaultDatabaseID);
  void LoadFromOldStream(QIODevice& Stream, TGUID& DefaultInterfaceID, int32_t DefaultDatabaseID);
  QString GetColumnName(TDisplayLabelStyle AStyle) const;
  QString GetLabelName(TDisplayLabelStyle AStyle) const;
  void SetupFont(QFont& Font) const;
  TSizeMode GetSizeMode() const;
  // Worked out from the view on each call, so it follows SetFieldView with nothing to refresh.
  int32_t ImageIndex() const { return FieldViewImageIndex(FFieldView); }
  int32_t Index() const;
  void SetIndex(int32_t Value);
  // Gives the stored link itself: a change made through the reference is at once a change of the
  // item, with no setter in between.
  TDatasetLinkVariant& DefaultLink() { return FDefaultLink; }
  const TDatasetLinkVariant& DefaultLink() const { return FDefaultLink; }
  // The vector itself, open to change. Adding or removing a link can move the others, so a
  // reference to one link must not be kept across such a change, and the current link index is not
  // adjusted.
  TDatasetLinkVariants& MultiLinks() { return FMultiLinks; }
  const TDatasetLinkVariants& MultiLinks() const { return FMultiLinks; }
  int32_t CurrentLinkIndex() const { return FCurrentLinkIndex; }
  // Stores the number as given, without comparing it with the size of MultiLinks. Negative values
  // do occur, as Assign leaves -2 here, so test the index before using it on the vector.
  void SetCurrentLinkIndex(int32_t Value) { FCurrentLinkIndex = Value; }
  // Empty until someone sets it, and calling an empty std::function throws std::bad_function_call,
  // so test it before the call.
  TBrowserButtonClickEvent OnButtonClick;
  TBrowserItem* it() { return this; }

  // The macro opens a public section for the accessors and ends in a private one for the field.
  // Whatever follows a run of these lines is private unless it names its own section. The closing
  // semicolon is left to the line that uses the macro.
  TAVEX_BROWSER_PROPERTY(TFieldView, FieldView, fvString);
  TAVEX_BROWSER_PROPERTY(QString, FieldName, {});
  TAVEX_BROWSER_PROPERTY(QString, DisplayName, {});
  TAVEX_BROWSER_PROPERTY(QString, ColumnName, {});
  TAVEX_BROWSER_PROPERTY(QString, DefaultValue, {});
  TAVEX_BROWSER_PROPERTY(bool, Required, false);
  TAVEX_BROWSER_PROPERTY(bool, ReadOnly, false);
  TAVEX_BROWSER_PROPERTY(bool, Visible, true);
  TAVEX_BROWSER_PROPERTY(int32_t, ControlWidth, 150);
  TAVEX_BROWSER_PROPERTY(int32_t, ControlHeight, 150);
  TAVEX_BROWSER_PROPERTY(int32_t, ColumnWidth, 80);
  TAVEX_BROWSER_PROPERTY(bool, AutoDisplay, true);
  TAVEX_BROWSER_PROPERTY(QString, FontName, {});
  TAVEX_BROWSER_PROPERTY(int32_t, FontSize, 0);
  TAVEX_BROWSER_PROPERTY(int32_t, FontColor, -1);
  TAVEX_BROWSER_PROPERTY(TFontStyles, FontStyle, 0);
  TAVEX_BROWSER_PROPERTY(uint8_t, FontCharset, 1);
  TAVEX_BROWSER_PROPERTY(QString, ButtonText, {});
  TAVEX_BROWSER_PROPERTY(int32_t, ButtonData, 0);
  TAVEX_BROWSER_PROPERTY(QString, EditMask, {});
  TAVEX_BROWSER_PROPERTY(TAlignment, Alignment, taLeftJustify);
  TAVEX_BROWSER_PROPERTY(TGUID, ComboInterfaceID, {});
  TAVEX_BROWSER_PROPERTY(int32_t, ComboDatabaseID, 0);
  TAVEX_BROWSER_PROPERTY(int32_t, ComboDatasetID, 0);
  TAVEX_BROWSER_PROPERTY(QString, ComboField, {});
  TAVEX_BROWSER_PROPERTY(QStringList, ComboItems, {});
  TAVEX_BROWSER_PROPERTY(QString, DisplayFormat, {});
  TAVEX_BROWSER_PROPERTY(QString, EditFormat, {});
  TAVEX_BROWSER_PROPERTY(bool, RangeCheck, false);
  // The integer and the floating-point limits are separate pairs, and each limit is stored by
  // itself: no setter compares a minimum with its maximum or looks at RangeCheck.
  TAVEX_BROWSER_PROPERTY(int32_t, MinIntValue, 0);
  TAVEX_BROWSER_PROPERTY(int32_t, MaxIntValue, 0);
  TAVEX_BROWSER_PROPERTY(double, MaxFloatValue, 0);
  TAVEX_BROWSER_PROPERTY(double, MinFloatValue, 0);
  TAVEX_BROWSER_PROPERTY(int32_t, Precision, 15);
  TAVEX_BROWSER_PROPERTY(TDateTimeStyle, DateTimeStyle, dtDateTime);
  TAVEX_BROWSER_PROPERTY(TTimeViewStyle, TimeView, dtHourMinSec);
  TAVEX_BROWSER_PROPERTY(TGUID, RadioInterfaceID, {});
  TAVEX_BROWSER_PROPERTY(int32_t, RadioDatabaseID, 0);
  TAVEX_BROWSER_PROPERTY(int32_t, RadioDatasetID, 0);
  TAVEX_BROWSER_PROPERTY(QString, RadioItemsField, {});
  TAVEX_BROWSER_PROPERTY(QString, RadioValuesField, {});
  TAVEX_BROWSER_PROPERTY(QStringList, RadioItems, {});
  TAVEX_BROWSER_PROPERTY(QStringList, RadioValues, {});
  TAVEX_BROWSER_PROPERTY(QString, ValueChecked, {});
  TAVEX_BROWSER_PROPERTY(QString, ValueUnchecked, {});
  TAVEX_BROWSER_PROPERTY(TGUID, LookupInterfaceID, {});
  TAVEX_BROWSER_PROPERTY(int32_t, LookupDatabaseID, 0);
  TAVEX_BROWSER_PROPERTY(int32_t, LookupDatasetID, 0);
  TAVEX_BROWSER_PROPERTY(QString, LookupKeyField, {});
  TAVEX_BROWSER_PROPERTY(QString, LookupListField, {});
  TAVEX_BROWSER_PROPERTY(QString, LookupParams, {});
  TAVEX_BROWSER_PROPERTY(TDropDownAlign, DropDownAlign, daLeft);
  TAVEX_BROWSER_PROPERTY(int32_t, DropDownWidth, 0);
  TAVEX_BROWSER_PROPERTY(bool, ImageCenter, true);
  TAVEX_BROWSER_PROPERTY(bool, ImageStretch, false);
  TAVEX_BROWSER_PROPERTY(TScrollStyle, MemoScrollBars, ssBoth);
  TAVEX_BROWSER_PROPERTY(bool, MemoWordWrap, false);
  TAVEX_BROWSER_PROPERTY(bool, RtfPlainText, false);
  TAVEX_BROWSER_PROPERTY(bool, RtfHideScrollers, true);
  TAVEX_BROWSER_PROPERTY(int32_t, BinaryBytePerRow, 16);
  // The flags are joined with a bitwise or, so the result is converted back to the option set
  // type. A new item starts with these three on, and the companion switches them one at a time.
  TAVEX_BROWSER_PROPERTY(TBinaryViewerOptions, BinaryOptions,
                         TBinaryViewerOptions(bvoShowAddress | bvoShowAsText | bvoCtrlCharAsDots));
  TAVEX_BROWSER_PROPERTY(TBrowserSubMode, SubMode, smLink);
  TAVEX_BROWSER_PROPERTY(TBrowserStyle, SubStyle, bsGrid);

 private:
  // A back pointer that owns nothing: the list owns the item, not the reverse.
  TBrowserItems* FOwner;
  TDatasetLinkVariant FDefaultLink;
  TDatasetLinkVariants FMultiLinks;
  int32_t FCurrentLinkIndex = 0;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  // Mutable because ComSlot() is const: a companion can be linked to an item reached through a
  // const reference, and the link is no part of the item's settings.
  mutable TComSlot FComSlot;
};

class TCalcField : public TObject {
 public:
  void Assign(const TCalcField& Source);
  void SaveTo(TPropertyStream& Stream) const;
  void LoadFrom(TPropertyStream& Stream);
  void LoadFromOldStream(QIODevice& Stream);
  TCalcField* it() { return this; }

  TAVEX_BROWSER_PROPERTY(QString, FieldName, {});
  TAVEX_BROWSER_PROPERTY(TFieldType, DataType, ftString);
  TAVEX_BROWSER_PROPERTY(QString, Expression, {});
  TAVEX_BROWSER_PROPERTY(int32_t, FieldSize, 0);

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

class TCalcFields : public TObject {
 public:
  int32_t Count() const { return int32_t(FItems.size()); }
  // A negative index turns into a huge size_t, so -1 fails the check in at() just as Count() does,
  // and both throw std::out_of_range. The fields are allocated one by one, so growth of the vector
  // leaves earlier pointers valid.
  TCalcField* Items(int32_t Index) const { return FItems.at(size_t(Index)).get(); }
  TCalcField* Add();
  void Delete(int32_t Index);
  // Frees the fields along with the entries, so pointers from Items(), Add() or FindField() to
  // them must be dropped first.
  void Clear() { FItems.clear(); }
  // Upper-cased comparison.
  TCalcField* FindField(const QString& AFieldName) const;
  void SaveTo(TPropertyStream& Stream) const;
  void LoadFrom(TPropertyStream& Stream);
  void LoadFromOldStream(QIODevice& Stream);
  TCalcFields* it() { return this; }

 private:
  std::vector<std::unique_ptr<TCalcField>> FItems;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

class TBrowserItems : public TObject {
 public:
  // The browser is optional: a list can stand alone, and Browser() is then null, which callers
  // must test.
  explicit TBrowserItems(TBrowser* ABrowser = nullptr) : FBrowser(ABrowser) {}
  ~TBrowserItems() override;
  // The items own their place through unique_ptr and point back at this list, so a copied list
  // could not share them. Assign and AddItems carry settings from one list to another.
  TBrowserItems(const TBrowserItems&) = delete;
  TBrowserItems& operator=(const TBrowserItems&) = delete;

  TBrowser* Browser() const { return FBrowser; }
  // Untyped, so the reader has to know what was stored and cast it back to that very type.
  void* Owner() const { return FOwner; }
  void SetOwner(void* Value) { FOwner = Value; }
  int32_t Count() const { return int32_t(FItems.size()); }
  TBrowserItem* Items(int32_t Index) const { return FItems.at(size_t(Index)).get(); }
  // Part of the list and not allocated by itself: the reference is valid as long as the list is.
  TCalcFields& CalcFields() { return FCalcFields; }
  const TCalcFields& CalcFields() const { return FCalcFields; }

  TBrowserItem* Add();
  TBrowserItem* AddSeparator(const QString& ADisplayName);
  TBrowserItem* AddSeparatorButton(const QString& ADisplayName, const QString& AButtonText,
                                   TBrowserButtonClickEvent AOnButtonClick, int32_t AButtonData);
  // The items; the calculated fields stay.
  void Clear();
  // Nil is an empty list.
  void Assign(const TBrowserItems* Source);
  void AddItems(const TBrowserItems& Source);
  void SaveTo(TPropertyStream& Stream) const;
  void LoadFrom(TPropertyStream& Stream, TGUID& DefaultInterfaceID, int32_t DefaultDatabaseID);
  // A property stream inside the plain stream, else the older binary form.
  void LoadFromOldStream(QIODevice& Stream, TGUID& DefaultInterfaceID, int32_t DefaultDatabaseID);
  // Letters A to Z without regard to case.
  TBrowserItem* ItemByFieldName(const QString& AFieldName) const;
  TBrowserItem* FindBrowserItemByName(const QString& AFieldName) const { return ItemByFieldName(AFieldName); }
  TBrowserItem* FindBrowserItemByDisplayName(const QString& ADisplayName) const;
  // Exact (case-sensitive) matches only.
  void ReplaceFieldName(const QString& OldName, const QString& NewName);
  TBrowserItems* it() { return this; }

 private:
  // Gives an item access to FItems, which its own Delete and SetIndex work on; the list has no
  // public call that removes a single item.
  friend class TBrowserItem;
  TBrowser* FBrowser;
  void* FOwner = nullptr;
  std::vector<std::unique_ptr<TBrowserItem>> FItems;
  TCalcFields FCalcFields;

 public:
  // The automation companion's link (com_slot.h).
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  mutable TComSlot FComSlot;
};

}  // namespace tavex
