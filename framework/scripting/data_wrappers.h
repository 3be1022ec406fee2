#pragma once
// Datasets and fields as scripts see them: TCDataset (IDataset) around a
// dataset and TCField (IDataField) around a field. A wrapper does not keep
// its object alive: the one owner registry subscribes to the object's
// destruction notice and cuts the wrapper loose when the object goes, after
// which the wrapper answers neutral values. Requests through GetComComponent
// for the same object give the same wrapper while it lives.

#include <QString>
#include <vector>

#include "core/comobjects/com_auto_object.h"
#include "platform/data/dataset.h"

namespace tavex {

class TCCustomComponent;
class IDataset;

TAVEX_EXCEPTION(EInvalidCast, Exception);

// The registry of live wrappers.
class TComponentOwner : public IFreeNotification {
 public:
  TComponentOwner() = default;
  TComponentOwner(const TComponentOwner&) = delete;
  TComponentOwner& operator=(const TComponentOwner&) = delete;
  // Detaches every wrapper still alive.
  ~TComponentOwner();

  void FreeNotification(TFreeNotifier* Component) override;
  const std::vector<TCCustomComponent*>& Items() const { return FItems; }

 private:
  friend class TCCustomComponent;
  void Bind(TCCustomComponent* Wrapper, TFreeNotifier* Component);
  void Unbind(TCCustomComponent* Wrapper);
  std::vector<TCCustomComponent*> FItems;
};

// The registry of the module.
TComponentOwner& ComponentOwner();

class TCCustomComponent : public TDocObject {
 public:
  // Made by a class factory: the wrapper will own what it is given.
  TCCustomComponent() = default;
  explicit TCCustomComponent(TFreeNotifier* AComponent);
  // Unbinds. A wrapper that owns its component frees it in its own
  // destructor, where the component's class is known.
  ~TCCustomComponent() override;

  void Initialize() override;
  // Nil once detached.
  TFreeNotifier* Component() const { return FComponent; }
  void SetComponent(TFreeNotifier* Value);
  bool OwnComponent() const { return FOwnComponent; }
  void SetOwnComponent(bool Value) { FOwnComponent = Value; }

 private:
  friend class TComponentOwner;
  TFreeNotifier* FComponent = nullptr;
  bool FOwnComponent = false;
  bool FCreatedForComponent = false;
};

class TCComponent : public TCCustomComponent {
 public:
  using TCCustomComponent::TCCustomComponent;
  TFreeNotifier* GetCom() const { return Component(); }
};

#define TAVEX_IDATAFIELD_MEMBERS(M)                          \
  M(GET, 0, 1, QString, FieldName, ())                       \
  M(GET, 1, 2, QString, DisplayName, ())                     \
  M(GET, 2, 3, int32_t, DataType, ())                        \
  M(GET, 3, 4, int32_t, Alignment, ())                       \
  M(GET, 4, 5, QString, DefaultExpression, ())               \
  M(GET, 5, 6, int32_t, DisplayWidth, ())                    \
  M(GET, 6, 7, ComPtr<IDataset>, LookupDataset, ())          \
  M(GET, 7, 8, QString, LookupKeyFields, ())                 \
  M(GET, 8, 9, QString, LookupResultField, ())               \
  M(GET, 9, 10, QString, KeyFields, ())                      \
  M(GET, 10, 11, bool, LookupCache, ())                      \
  M(GET, 11, 12, QString, Origin, ())                        \
  M(GET, 12, 13, bool, ReadOnly, ())                         \
  M(GET, 13, 14, bool, Required, ())                         \
  M(GET, 14, 15, bool, Visible, ())                          \
  M(GET, 15, 16, TVariant, Value, ())                        \
  M(PUT, 16, 16, void, Value, (const TVariant& Value))       \
  M(GET, 17, 17, QString, AsString, ())                      \
  M(PUT, 18, 17, void, AsString, (const QString& Value))     \
  M(GET, 19, 18, int32_t, AsInteger, ())                     \
  M(PUT, 20, 18, void, AsInteger, (int32_t Value))           \
  M(GET, 21, 19, double, AsFloat, ())                        \
  M(PUT, 22, 19, void, AsFloat, (double Value))              \
  M(GET, 23, 20, bool, AsBoolean, ())                        \
  M(PUT, 24, 20, void, AsBoolean, (bool Value))              \
  M(GET, 25, 21, TOleDate, AsDateTime, ())                   \
  M(PUT, 26, 21, void, AsDateTime, (TOleDate Value))         \
  M(GET, 27, 22, bool, IsNull, ())                           \
  M(GET, 28, 23, bool, Lookup, ())                           \
  M(GET, 29, 24, QString, DisplayText, ())                   \
  M(GET, 30, 25, bool, Calculated, ())                       \
  M(GET, 31, 26, bool, CanModify, ())                        \
  M(GET, 32, 27, int32_t, Size, ())                          \
  M(GET, 33, 28, bool, IsBlob, ())                           \
  M(METHOD, 34, 29, void, Clear, ())                         \
  M(METHOD, 35, 30, void, RefreshLookupList, ())             \
  M(METHOD, 36, 31, void, FocusControl, ())

class IDataField : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60070006-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IDataField, TAVEX_IDATAFIELD_MEMBERS)
};

#define TAVEX_IDATASET_MEMBERS(M)                                                               \
  M(GET, 0, 1, int32_t, FieldCount, ())                                                         \
  M(GET, 1, 2, ComPtr<IDataField>, Fields, (int32_t Index))                                     \
  M(METHOD, 2, 3, void, Append, ())                                                             \
  M(METHOD, 3, 4, void, Cancel, ())                                                             \
  M(METHOD, 4, 5, void, CheckBrowseMode, ())                                                    \
  M(METHOD, 5, 6, void, ClearFields, ())                                                        \
  M(METHOD, 6, 7, void, Close, ())                                                              \
  M(METHOD, 7, 8, void, Delete, ())                                                             \
  M(METHOD, 8, 9, void, DisableControls, ())                                                    \
  M(METHOD, 9, 10, void, Edit, ())                                                              \
  M(METHOD, 10, 11, void, EnableControls, ())                                                   \
  M(METHOD, 11, 12, ComPtr<IDataField>, FindField, (const QString& FieldName))                  \
  M(METHOD, 12, 13, void, First, ())                                                            \
  M(METHOD, 13, 14, void, Insert, ())                                                           \
  M(GET, 14, 15, bool, IsEmpty, ())                                                             \
  M(GET, 15, 16, bool, IsSequenced, ())                                                         \
  M(METHOD, 16, 17, void, Last, ())                                                             \
  M(METHOD, 17, 18, bool, Locate,                                                               \
    (const QString& KeyFields, const TVariant& KeyValues, bool CaseInsensitive, bool PartialKey)) \
  M(METHOD, 18, 19, void, MoveBy, (int32_t Distance))                                           \
  M(METHOD, 19, 20, void, Next, ())                                                             \
  M(METHOD, 20, 21, void, Open, ())                                                             \
  M(METHOD, 21, 22, void, Post, ())                                                             \
  M(METHOD, 22, 23, void, Prior, ())                                                            \
  M(METHOD, 23, 24, void, Refresh, ())                                                          \
  M(GET, 24, 25, bool, Bof, ())                                                                 \
  M(GET, 25, 26, QString, Bookmark, ())                                                         \
  M(PUT, 26, 26, void, Bookmark, (const QString& Value))                                        \
  M(GET, 27, 27, bool, CanModify, ())                                                           \
  M(GET, 28, 28, bool, Eof, ())                                                                 \
  M(GET, 29, 29, int32_t, RecordCount, ())                                                      \
  M(GET, 30, 30, int32_t, RecNo, ())                                                            \
  M(PUT, 31, 30, void, RecNo, (int32_t Value))                                                  \
  M(GET, 32, 31, QString, Filter, ())                                                           \
  M(PUT, 33, 31, void, Filter, (const QString& Value))                                          \
  M(GET, 34, 32, bool, Filtered, ())                                                            \
  M(PUT, 35, 32, void, Filtered, (bool Value))                                                  \
  M(GET, 36, 33, bool, Active, ())                                                              \
  M(PUT, 37, 33, void, Active, (bool Value))                                                    \
  M(METHOD, 38, 34, ComPtr<IDataField>, FindFieldByDisplayName, (const QString& Name))          \
  M(GET, 39, 35, QString, IndexNames, ())                                                       \
  M(GET, 40, 36, QString, IndexName, ())                                                        \
  M(PUT, 41, 36, void, IndexName, (const QString& Value))

class IDataset : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60070008-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IDataset, TAVEX_IDATASET_MEMBERS)
};

// IDataset is a virtual base so that interfaces extending it (a layer
// dataset's) share these members.
class TCDataset : public TCComponent, public virtual IDataset {
 public:
  TCDataset() = default;
  explicit TCDataset(TDataSet* ADataset);
  // Frees the dataset when it owns it (its errors ignored).
  ~TCDataset() override;
  // Nil once detached.
  TDataSet* Dataset() const;

  int32_t FieldCount() override;
  ComPtr<IDataField> Fields(int32_t Index) override;
  void Append() override;
  void Cancel() override;
  // Posts pending edits.
  void CheckBrowseMode() override;
  // Every field of the record being edited becomes NULL.
  void ClearFields() override;
  void Close() override;
  void Delete() override;
  // The dataset's controls are told nothing until the matching
  // EnableControls (calls nest).
  void DisableControls() override;
  void Edit() override;
  void EnableControls() override;
  ComPtr<IDataField> FindField(const QString& FieldName) override;
  void First() override;
  void Insert() override;
  bool IsEmpty() override;
  bool IsSequenced() override;
  void Last() override;
  // True only when the record found equals the key values exactly: a
  // partial or case-insensitive match moves the cursor and answers false.
  bool Locate(const QString& KeyFields, const TVariant& KeyValues, bool CaseInsensitive, bool PartialKey) override;
  void MoveBy(int32_t Distance) override;
  void Next() override;
  void Open() override;
  void Post() override;
  void Prior() override;
  // Reads the rows again and returns to the same record number.
  void Refresh() override;
  bool Bof() override;
  QString Bookmark() override;
  void SetBookmark(const QString& Value) override;
  bool CanModify() override;
  bool Eof() override;
  int32_t RecordCount() override;
  int32_t RecNo() override;
  void SetRecNo(int32_t Value) override;
  QString Filter() override;
  void SetFilter(const QString& Value) override;
  bool Filtered() override;
  void SetFiltered(bool Value) override;
  bool Active() override;
  void SetActive(bool Value) override;
  ComPtr<IDataField> FindFieldByDisplayName(const QString& Name) override;
  // A table's index names joined with ";"; other datasets: EInvalidCast.
  QString IndexNames() override;
  // Empty for datasets that are not tables and on any error.
  QString IndexName() override;
  // A table takes the text as its index fields (the sort); failures and
  // other datasets are ignored.
  void SetIndexName(const QString& Value) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  QString FIndexFields;
};

class TCField : public TCComponent, public IDataField {
 public:
  TCField() = default;
  explicit TCField(TField* AField);
  TField* Field() const;

  QString FieldName() override;
  QString DisplayName() override;
  int32_t DataType() override;
  int32_t Alignment() override;
  QString DefaultExpression() override;
  int32_t DisplayWidth() override;
  // The wrapper of the dataset a lookup field reads; nil for other fields.
  ComPtr<IDataset> LookupDataset() override;
  QString LookupKeyFields() override;
  QString LookupResultField() override;
  QString KeyFields() override;
  bool LookupCache() override;
  QString Origin() override;
  bool ReadOnly() override;
  bool Required() override;
  bool Visible() override;
  TVariant Value() override;
  void SetValue(const TVariant& Value) override;
  QString AsString() override;
  void SetAsString(const QString& Value) override;
  int32_t AsInteger() override;
  void SetAsInteger(int32_t Value) override;
  double AsFloat() override;
  void SetAsFloat(double Value) override;
  bool AsBoolean() override;
  void SetAsBoolean(bool Value) override;
  TOleDate AsDateTime() override;
  void SetAsDateTime(TOleDate Value) override;
  bool IsNull() override;
  bool Lookup() override;
  QString DisplayText() override;
  bool Calculated() override;
  bool CanModify() override;
  int32_t Size() override;
  bool IsBlob() override;
  void Clear() override;
  // Forgets the looked-up values a cached lookup field keeps.
  void RefreshLookupList() override;
  // The control that shows the field takes the focus.
  void FocusControl() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The wrapper of a component (Algorithms of the registry): the last live
// wrapper of Component when there is one (EInvalidCast when it is of another
// class), else a new one. Nil component: Exception "Интерфейс к объекту не
// может быть получен".
template <class W>
ComPtr<W> GetComComponent(TFreeNotifier* Component, bool OwnComponent = false);
// The last live wrapper of Component; nil when none.
TCCustomComponent* FindComComponent(TFreeNotifier* Component);

ComPtr<IDataset> GetComDataset(TDataSet* Dataset);
ComPtr<IDataField> GetComField(TField* Field);

}  // namespace tavex
