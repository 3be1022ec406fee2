#pragma once
// Browser items, their lists and calculated fields as scripts see them
// (IBrowserItem, IBrowserItems, ICalcField, ICalcFields), and the base of
// the datasets a data browser shows over the figures of a map layer.
//
// A companion is made on the first Com of its object and kept in the
// object's slot without a reference; after the object is gone it answers
// neutral values (empty, 0, false; -1 for the source ids and DropDownWidth,
// 1 for BinaryBytePerRow) and ignores writes. What needs a window (the
// editors, the field chooser, the browser's dataset) reaches the data
// browser through TBrowserItemsComServices, which that area fills.

#include <QString>
#include <functional>
#include <memory>
#include <typeindex>

#include "core/comobjects/com_auto_object.h"
#include "framework/compositions/geo_composition.h"
#include "framework/linkeddb/browser_items.h"
#include "framework/linkeddb/com_slot.h"
#include "platform/automation/factory.h"
#include "platform/data/dataset.h"

namespace tavex {

// The companions' own members, declared from an interface's member list.
#define TAVEX_LINKEDDB_OVERRIDE_(kind, slot, id, R, Name, Params, ...) TAVEX_LINKEDDB_OVERRIDE_##kind(R, Name, Params)
#define TAVEX_LINKEDDB_OVERRIDE_METHOD(R, Name, Params) R Name Params override;
#define TAVEX_LINKEDDB_OVERRIDE_GET(R, Name, Params) R Name Params override;
#define TAVEX_LINKEDDB_OVERRIDE_PUT(R, Name, Params) void Set##Name Params override;

class IBrowserItem;
class ICalcField;
class ICalcFields;

#define TAVEX_IBROWSERITEM_MEMBERS(M)                             \
  M(METHOD, 0, 1, void, EditProperties, ())                       \
  M(GET, 1, 2, QString, FieldName, ())                            \
  M(PUT, 2, 2, void, FieldName, (const QString& Value))           \
  M(GET, 3, 3, int32_t, FieldView, ())                            \
  M(PUT, 4, 3, void, FieldView, (int32_t Value))                  \
  M(GET, 5, 4, QString, DisplayName, ())                          \
  M(PUT, 6, 4, void, DisplayName, (const QString& Value))         \
  M(GET, 7, 5, QString, DefaultValue, ())                         \
  M(PUT, 8, 5, void, DefaultValue, (const QString& Value))        \
  M(GET, 9, 6, bool, Required, ())                                \
  M(PUT, 10, 6, void, Required, (bool Value))                     \
  M(GET, 11, 7, bool, ReadOnly, ())                               \
  M(PUT, 12, 7, void, ReadOnly, (bool Value))                     \
  M(GET, 13, 8, bool, Visible, ())                                \
  M(PUT, 14, 8, void, Visible, (bool Value))                      \
  M(GET, 15, 9, QString, ColumnName, ())                          \
  M(PUT, 16, 9, void, ColumnName, (const QString& Value))         \
  M(GET, 17, 10, int32_t, ControlWidth, ())                       \
  M(PUT, 18, 10, void, ControlWidth, (int32_t Value))             \
  M(GET, 19, 11, int32_t, ControlHeight, ())                      \
  M(PUT, 20, 11, void, ControlHeight, (int32_t Value))            \
  M(GET, 21, 12, int32_t, ColumnWidth, ())                        \
  M(PUT, 22, 12, void, ColumnWidth, (int32_t Value))              \
  M(GET, 23, 13, QString, FontName, ())                           \
  M(PUT, 24, 13, void, FontName, (const QString& Value))          \
  M(GET, 25, 14, int32_t, FontSize, ())                           \
  M(PUT, 26, 14, void, FontSize, (int32_t Value))                 \
  M(GET, 27, 15, int32_t, FontColor, ())                          \
  M(PUT, 28, 15, void, FontColor, (int32_t Value))                \
  M(GET, 29, 16, int32_t, FontStyle, ())                          \
  M(PUT, 30, 16, void, FontStyle, (int32_t Value))                \
  M(GET, 31, 17, int32_t, FontCharset, ())                        \
  M(PUT, 32, 17, void, FontCharset, (int32_t Value))              \
  M(GET, 33, 18, QString, ButtonText, ())                         \
  M(PUT, 34, 18, void, ButtonText, (const QString& Value))        \
  M(GET, 35, 19, int32_t, Alignment, ())                          \
  M(PUT, 36, 19, void, Alignment, (int32_t Value))                \
  M(GET, 37, 20, QString, EditMask, ())                           \
  M(PUT, 38, 20, void, EditMask, (const QString& Value))          \
  M(GET, 39, 21, QString, DisplayFormat, ())                      \
  M(PUT, 40, 21, void, DisplayFormat, (const QString& Value))     \
  M(GET, 41, 22, QString, EditFormat, ())                         \
  M(PUT, 42, 22, void, EditFormat, (const QString& Value))        \
  M(GET, 43, 23, bool, RangeCheck, ())                            \
  M(PUT, 44, 23, void, RangeCheck, (bool Value))                  \
  M(GET, 45, 24, int32_t, MaxIntValue, ())                        \
  M(PUT, 46, 24, void, MaxIntValue, (int32_t Value))              \
  M(GET, 47, 25, int32_t, MinIntValue, ())                        \
  M(PUT, 48, 25, void, MinIntValue, (int32_t Value))              \
  M(GET, 49, 26, double, MaxFloatValue, ())                       \
  M(PUT, 50, 26, void, MaxFloatValue, (double Value))             \
  M(GET, 51, 27, double, MinFloatValue, ())                       \
  M(PUT, 52, 27, void, MinFloatValue, (double Value))             \
  M(GET, 53, 28, int32_t, Precision, ())                          \
  M(PUT, 54, 28, void, Precision, (int32_t Value))                \
  M(GET, 55, 29, int32_t, DateTimeStyle, ())                      \
  M(PUT, 56, 29, void, DateTimeStyle, (int32_t Value))            \
  M(GET, 57, 30, int32_t, TimeView, ())                           \
  M(PUT, 58, 30, void, TimeView, (int32_t Value))                 \
  M(GET, 59, 31, QString, ValueChecked, ())                       \
  M(PUT, 60, 31, void, ValueChecked, (const QString& Value))      \
  M(GET, 61, 32, QString, ValueUnchecked, ())                     \
  M(PUT, 62, 32, void, ValueUnchecked, (const QString& Value))    \
  M(GET, 63, 33, QString, ComboInterfaceID, ())                   \
  M(PUT, 64, 33, void, ComboInterfaceID, (const QString& Value))  \
  M(GET, 65, 34, int32_t, ComboDatabaseID, ())                    \
  M(PUT, 66, 34, void, ComboDatabaseID, (int32_t Value))          \
  M(GET, 67, 35, int32_t, ComboDatasetID, ())                     \
  M(PUT, 68, 35, void, ComboDatasetID, (int32_t Value))           \
  M(GET, 69, 36, QString, ComboField, ())                         \
  M(PUT, 70, 36, void, ComboField, (const QString& Value))        \
  M(GET, 71, 37, QString, ComboItems, ())                         \
  M(PUT, 72, 37, void, ComboItems, (const QString& Value))        \
  M(GET, 73, 38, QString, RadioInterfaceID, ())                   \
  M(PUT, 74, 38, void, RadioInterfaceID, (const QString& Value))  \
  M(GET, 75, 39, int32_t, RadioDatabaseID, ())                    \
  M(PUT, 76, 39, void, RadioDatabaseID, (int32_t Value))          \
  M(GET, 77, 40, int32_t, RadioDatasetID, ())                     \
  M(PUT, 78, 40, void, RadioDatasetID, (int32_t Value))           \
  M(GET, 79, 41, QString, RadioItemsField, ())                    \
  M(PUT, 80, 41, void, RadioItemsField, (const QString& Value))   \
  M(GET, 81, 42, QString, RadioValuesField, ())                   \
  M(PUT, 82, 42, void, RadioValuesField, (const QString& Value))  \
  M(GET, 83, 43, QString, RadioItems, ())                         \
  M(PUT, 84, 43, void, RadioItems, (const QString& Value))        \
  M(GET, 85, 44, QString, RadioValues, ())                        \
  M(PUT, 86, 44, void, RadioValues, (const QString& Value))       \
  M(GET, 87, 45, QString, LookupInterfaceID, ())                  \
  M(PUT, 88, 45, void, LookupInterfaceID, (const QString& Value)) \
  M(GET, 89, 46, int32_t, LookupDatabaseID, ())                   \
  M(PUT, 90, 46, void, LookupDatabaseID, (int32_t Value))         \
  M(GET, 91, 47, int32_t, LookupDatasetID, ())                    \
  M(PUT, 92, 47, void, LookupDatasetID, (int32_t Value))          \
  M(GET, 93, 48, QString, LookupKeyField, ())                     \
  M(PUT, 94, 48, void, LookupKeyField, (const QString& Value))    \
  M(GET, 95, 49, QString, LookupListField, ())                    \
  M(PUT, 96, 49, void, LookupListField, (const QString& Value))   \
  M(GET, 97, 50, QString, LookupParams, ())                       \
  M(PUT, 98, 50, void, LookupParams, (const QString& Value))      \
  M(GET, 99, 51, int32_t, DropDownAlign, ())                      \
  M(PUT, 100, 51, void, DropDownAlign, (int32_t Value))           \
  M(GET, 101, 52, int32_t, DropDownWidth, ())                     \
  M(PUT, 102, 52, void, DropDownWidth, (int32_t Value))           \
  M(GET, 103, 53, bool, ImageCenter, ())                          \
  M(PUT, 104, 53, void, ImageCenter, (bool Value))                \
  M(GET, 105, 54, bool, ImageStretch, ())                         \
  M(PUT, 106, 54, void, ImageStretch, (bool Value))               \
  M(GET, 107, 55, bool, AutoDisplay, ())                          \
  M(PUT, 108, 55, void, AutoDisplay, (bool Value))                \
  M(GET, 109, 56, int32_t, MemoScrollBars, ())                    \
  M(PUT, 110, 56, void, MemoScrollBars, (int32_t Value))          \
  M(GET, 111, 57, bool, MemoWordWrap, ())                         \
  M(PUT, 112, 57, void, MemoWordWrap, (bool Value))               \
  M(GET, 113, 58, bool, RtfPlainText, ())                         \
  M(PUT, 114, 58, void, RtfPlainText, (bool Value))               \
  M(GET, 115, 59, bool, RtfHideScrollers, ())                     \
  M(PUT, 116, 59, void, RtfHideScrollers, (bool Value))           \
  M(GET, 117, 60, int32_t, BinaryBytePerRow, ())                  \
  M(PUT, 118, 60, void, BinaryBytePerRow, (int32_t Value))        \
  M(GET, 119, 61, bool, BinaryShowAddress, ())                    \
  M(PUT, 120, 61, void, BinaryShowAddress, (bool Value))          \
  M(GET, 121, 62, bool, BinaryShowAsText, ())                     \
  M(PUT, 122, 62, void, BinaryShowAsText, (bool Value))           \
  M(GET, 123, 63, bool, BinaryCtrlCharAsDots, ())                 \
  M(PUT, 124, 63, void, BinaryCtrlCharAsDots, (bool Value))

class IBrowserItem : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6007000A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IBrowserItem, TAVEX_IBROWSERITEM_MEMBERS)
};

#define TAVEX_ICALCFIELD_MEMBERS(M)                          \
  M(METHOD, 0, 1, bool, EditProperties, ())                  \
  M(GET, 1, 2, QString, FieldName, ())                       \
  M(PUT, 2, 2, void, FieldName, (const QString& Value))      \
  M(GET, 3, 3, int32_t, DataType, ())                        \
  M(PUT, 4, 3, void, DataType, (int32_t Value))              \
  M(GET, 5, 4, QString, Expression, ())                      \
  M(PUT, 6, 4, void, Expression, (const QString& Value))     \
  M(GET, 7, 5, int32_t, FieldSize, ())                       \
  M(PUT, 8, 5, void, FieldSize, (int32_t Value))

class ICalcField : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6007000E-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ICalcField, TAVEX_ICALCFIELD_MEMBERS)
};

#define TAVEX_ICALCFIELDS_MEMBERS(M)                         \
  M(GET, 0, 1, int32_t, Count, ())                           \
  M(GET, 1, 2, ComPtr<ICalcField>, Items, (int32_t Index))   \
  M(METHOD, 2, 3, void, Clear, ())                           \
  M(METHOD, 3, 4, ComPtr<ICalcField>, Add, ())               \
  M(METHOD, 4, 5, void, Delete, (int32_t Index))

class ICalcFields : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60070010-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ICalcFields, TAVEX_ICALCFIELDS_MEMBERS)
};

#define TAVEX_IBROWSERITEMS_MEMBERS(M)                                                \
  M(METHOD, 0, 1, ComPtr<IBrowserItem>, Add, ())                                      \
  M(METHOD, 1, 2, void, MakeDefault, ())                                              \
  M(METHOD, 2, 3, void, AddDialog, ())                                                \
  M(GET, 3, 4, int32_t, Count, ())                                                    \
  M(GET, 4, 5, ComPtr<IBrowserItem>, Items, (int32_t Index))                          \
  M(METHOD, 5, 6, bool, EditProperties, ())                                           \
  M(METHOD, 6, 7, ComPtr<IBrowserItem>, FindBrowserItemByName, (const QString& Name)) \
  M(METHOD, 7, 8, ComPtr<IBrowserItem>, FindBrowserItemByDisplayName, (const QString& Name)) \
  M(GET, 8, 9, ComPtr<ICalcFields>, CalcFields, ())

class IBrowserItems : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6007000C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IBrowserItems, TAVEX_IBROWSERITEMS_MEMBERS)
};

// Class ids of the companions (each its interface's id plus one).
inline constexpr TGUID CLASS_BrowserItem = "{6007000B-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_BrowserItems = "{6007000D-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_CalcField = "{6007000F-170B-11D7-A13A-0050BF5A903A}"_guid;
inline constexpr TGUID CLASS_CalcFields = "{60070011-170B-11D7-A13A-0050BF5A903A}"_guid;

// What the companions ask of the data browser; an empty entry raises a
// clear error naming what is missing.
struct TBrowserItemsComServices {
  // The dataset of the list's browser; nil when there is none.
  std::function<TCustomADODataSet*(TBrowserItems& Items)> BrowserDataset;
  // Items for fields of the browser's dataset that have none, chosen by the user.
  std::function<void(TBrowserItems& Items)> AddDialog;
  // The items editor without dataset or documents; true when confirmed.
  std::function<bool(TBrowserItems& Items)> EditItems;
  // The item editor (the browser's documents when the list has a browser).
  std::function<void(TBrowserItem& Item)> EditItem;
  // The calculated-field dialog; true when confirmed.
  std::function<bool(TCalcField& Field)> EditCalcField;
};
TBrowserItemsComServices& BrowserItemsComServices();

class TCBrowserItem : public TComAutoObject, public IBrowserItem, public TComLink {
 public:
  TCBrowserItem() = default;
  ~TCBrowserItem() override;
  // Nil once detached.
  TBrowserItem* BrowserItem() const { return FBrowserItem; }
  void Attach(TBrowserItem* Value);
  void TargetDestroyed() override { FBrowserItem = nullptr; }

  TAVEX_IBROWSERITEM_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TBrowserItem* FBrowserItem = nullptr;
};

class TCBrowserItems : public TComAutoObject, public IBrowserItems, public TComLink {
 public:
  TCBrowserItems() = default;
  ~TCBrowserItems() override;
  TBrowserItems* BrowserItems() const { return FBrowserItems; }
  void Attach(TBrowserItems* Value);
  void TargetDestroyed() override { FBrowserItems = nullptr; }

  TAVEX_IBROWSERITEMS_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TBrowserItems* FBrowserItems = nullptr;
};

class TCCalcField : public TComAutoObject, public ICalcField, public TComLink {
 public:
  TCCalcField() = default;
  ~TCCalcField() override;
  TCalcField* CalcField() const { return FCalcField; }
  void Attach(TCalcField* Value);
  void TargetDestroyed() override { FCalcField = nullptr; }

  TAVEX_ICALCFIELD_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TCalcField* FCalcField = nullptr;
};

class TCCalcFields : public TComAutoObject, public ICalcFields, public TComLink {
 public:
  TCCalcFields() = default;
  ~TCCalcFields() override;
  TCalcFields* CalcFields() const { return FCalcFields; }
  void Attach(TCalcFields* Value);
  void TargetDestroyed() override { FCalcFields = nullptr; }

  TAVEX_ICALCFIELDS_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TCalcFields* FCalcFields = nullptr;
};

// The companion of an object: the one it keeps, else a new one made through
// the class factory; nil for a nil object.
ComPtr<IBrowserItem> Com(TBrowserItem* Item);
ComPtr<IBrowserItems> Com(TBrowserItems* Items);
ComPtr<ICalcField> Com(TCalcField* Field);
ComPtr<ICalcFields> Com(TCalcFields* Fields);

// The browser items behind a companion of this system; nil for anything else.
TBrowserItems* BrowserItemsOf(IUnknown* Intf);

// The base of the datasets a data browser shows over a map layer's figures:
// a dataset over records it keeps itself (record mode of the dataset base),
// which is also a figure dataset of a layer; the dataset's own browser
// items, made and filled by the derived class and freed here, and whether
// the layer is re-activating it.
class TCustomBrowserDataset : public TDataSet, public TCustomLayerDataset {
 public:
  explicit TCustomBrowserDataset(const QString& Name = QString());
  ~TCustomBrowserDataset() override;

  TBrowserItems* BrowserItems() const { return FBrowserItems.get(); }
  bool Reactivating() const { return FReactivating; }
  // Clears the selection of every figure of the dataset; true when anything changed.
  virtual bool SelectNone() = 0;

 protected:
  void SetBrowserItems(std::unique_ptr<TBrowserItems> Value) { FBrowserItems = std::move(Value); }

 public:
  // The layer sets it while it closes and reopens the dataset.
  void SetReactivating(bool Value) { FReactivating = Value; }

 private:
  std::unique_ptr<TBrowserItems> FBrowserItems;
  bool FReactivating = false;
};

namespace linkeddb_com_detail {

// The factory of a companion class, registered on first use: scripts receive
// companions from their objects, never create one themselves.
TComObjectFactory* CompanionFactory(std::type_index Type, const TGUID& ClassID, const QString& ClassName,
                                    const TGUID& IID, TComObjectFactory::TCreator Creator);

template <class C>
ComPtr<C> NewCompanion(const TGUID& ClassID, const QString& ClassName, const TGUID& IID) {
  TComObjectFactory* factory =
      CompanionFactory(std::type_index(typeid(C)), ClassID, ClassName, IID, TComObjectFactory::CreatorOf<C>());
  ComPtr<IUnknown> object = factory->CreateComObject(nullptr);
  C* companion = dynamic_cast<C*>(object.get());
  if (!companion) OleCheck(E_NOINTERFACE);
  return ComPtr<C>(companion);
}

// The companion in Target's slot, else a new C attached to it.
template <class C, class T>
ComPtr<C> CompanionOf(T* Target, const TGUID& ClassID, const QString& ClassName, const TGUID& IID) {
  if (!Target) return {};
  if (TComLink* link = Target->ComSlot().Get()) {
    C* kept = dynamic_cast<C*>(link);
    if (!kept) OleCheck(E_NOINTERFACE);
    return ComPtr<C>(kept);
  }
  ComPtr<C> companion = NewCompanion<C>(ClassID, ClassName, IID);
  companion->Attach(Target);
  return companion;
}

}  // namespace linkeddb_com_detail

}  // namespace tavex
