#pragma once
// Lists handed to scripts: collections of objects, of integers and of real
// numbers (one shared base interface), the read-only view of a menu command,
// and the MD5 fingerprint written as GUID text.
//
// A read-only collection refuses additions and removals; replacing, inverting
// and sorting its items stay allowed. A number collection either owns a copy
// of its numbers or refers to an array its creator keeps: the creator holds
// that array in a shared pointer and the collection only a weak one, so a
// collection that outlives the array fails its members with ECollection
// instead of touching freed memory.

#include <QString>
#include <memory>
#include <vector>

#include "core/comobjects/com_auto_object.h"
#include "core/geometry/records.h"
#include "core/text/text_helpers.h"
#include "framework/scripting/depository.h"

namespace tavex {

TAVEX_EXCEPTION(ECollection, Exception);

#define TAVEX_ICUSTOMCOLLECTION_MEMBERS(M)        \
  M(GET, 0, 1, int32_t, Count, ())                \
  M(METHOD, 1, 2, void, Delete, (int32_t Index))  \
  M(METHOD, 2, 3, void, Clear, ())                \
  M(METHOD, 3, 4, void, Invert, ())

#define TAVEX_ICOLLECTION_MEMBERS(M)                             \
  TAVEX_ICUSTOMCOLLECTION_MEMBERS(M)                             \
  M(GET, 4, 5, ComPtr<IDispatch>, Items, (int32_t Index))        \
  M(PUT, 5, 5, void, Items, (int32_t Index, IDispatch* Value))   \
  M(METHOD, 6, 6, void, Add, (IDispatch * Object))               \
  M(METHOD, 7, 7, void, AddItems, (const TVariant& Objects))

#define TAVEX_IINTEGERCOLLECTION_MEMBERS(M)                  \
  TAVEX_ICUSTOMCOLLECTION_MEMBERS(M)                         \
  M(GET, 4, 5, int32_t, Items, (int32_t Index))              \
  M(PUT, 5, 5, void, Items, (int32_t Index, int32_t Value))  \
  M(METHOD, 6, 6, void, Add, (int32_t Number))               \
  M(METHOD, 7, 7, void, AddItems, (const TVariant& Numbers)) \
  M(METHOD, 8, 8, void, Sort, ())

#define TAVEX_IDOUBLECOLLECTION_MEMBERS(M)                   \
  TAVEX_ICUSTOMCOLLECTION_MEMBERS(M)                         \
  M(GET, 4, 5, double, Items, (int32_t Index))               \
  M(PUT, 5, 5, void, Items, (int32_t Index, double Value))   \
  M(METHOD, 6, 6, void, Add, (double Number))                \
  M(METHOD, 7, 7, void, AddItems, (const TVariant& Numbers)) \
  M(METHOD, 8, 8, void, Sort, ())

#define TAVEX_IMENUVERB_MEMBERS(M)          \
  M(GET, 0, 1, QString, Caption, ())        \
  M(GET, 1, 2, bool, Checked, ())           \
  M(GET, 2, 3, bool, Default, ())           \
  M(GET, 3, 4, bool, Disabled, ())          \
  M(GET, 4, 5, bool, RadioItem, ())         \
  M(GET, 5, 6, int16_t, ShortCut, ())       \
  M(GET, 6, 7, bool, Visible, ())           \
  M(GET, 7, 8, int32_t, ImageIndex, ())

class ICustomCollection : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60020003-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ICustomCollection, TAVEX_ICUSTOMCOLLECTION_MEMBERS)
};

// Each collection interface repeats the shared members first, in their slots.
class ICollection : public ICustomCollection {
 public:
  static constexpr TGUID IID = "{60020005-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ICollection, TAVEX_ICOLLECTION_MEMBERS)
};

class IIntegerCollection : public ICustomCollection {
 public:
  static constexpr TGUID IID = "{60020007-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IIntegerCollection, TAVEX_IINTEGERCOLLECTION_MEMBERS)
};

class IDoubleCollection : public ICustomCollection {
 public:
  static constexpr TGUID IID = "{60020009-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IDoubleCollection, TAVEX_IDOUBLECOLLECTION_MEMBERS)
};

class IMenuVerb : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{600D0016-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IMenuVerb, TAVEX_IMENUVERB_MEMBERS)
};

// ---------------------------------------------------------------------------

class TCCollection : public TComAutoObject, public ICollection {
 public:
  using TInterfaceList = std::vector<ComPtr<IUnknown>>;

  // Empty and free, as a class factory makes it.
  TCCollection() = default;
  // The same interfaces as AObjects, in order (none for nil).
  static ComPtr<TCCollection> CreateCopy(const TInterfaceList* AObjects, bool AReadOnly);

  TInterfaceList& List() { return FList; }
  bool ReadOnly() const { return FReadOnly; }

  int32_t Count() override;
  void Delete(int32_t Index) override;
  void Clear() override;
  void Invert() override;
  ComPtr<IDispatch> Items(int32_t Index) override;
  // Allowed when read-only; a nil object changes nothing (a script's Set
  // arrives here as well).
  void SetItems(int32_t Index, IDispatch* Value) override;
  // A nil object is ignored.
  void Add(IDispatch* Object) override;
  // The object references of a one-dimensional array, in order; other
  // elements are skipped.
  void AddItems(const TVariant& Objects) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  // The item as a script receives it; descendants may make it on demand.
  virtual void GetItem(int32_t Index, ComPtr<IDispatch>& Item);
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void CheckIndex(int32_t Index) const;
  TInterfaceList FList;
  bool FReadOnly = false;
};

// The shared body of the two number collections.
template <class T>
class TCNumberCollectionBase {
 public:
  using TArray = std::vector<T>;

  bool ReadOnly() const { return FReadOnly; }
  // The numbers as they stand now (a copy).
  TArray Numbers() const { return *Data(); }

 protected:
  TCNumberCollectionBase();
  void InitCopy(const TArray* AObjects, bool AReadOnly);
  void InitReference(const std::shared_ptr<TArray>& AObjects, bool AReadOnly);

  // The array in use; ECollection when the creator's array is gone.
  std::shared_ptr<TArray> Data() const;
  int32_t DoCount() const;
  T DoGetItem(int32_t Index) const;
  void DoSetItem(int32_t Index, T Value);
  void DoAdd(T Value);
  void DoAddItems(const TArray& Values);
  void DoDelete(int32_t Index);
  void DoClear();
  void DoInvert();
  void DoSort();

 private:
  std::shared_ptr<TArray> FData;  // own numbers; nil for a reference
  std::weak_ptr<TArray> FObjects;  // the array in use
  bool FReadOnly = false;
};

class TCIntegerCollection : public TComAutoObject, public IIntegerCollection, public TCNumberCollectionBase<int32_t> {
 public:
  TCIntegerCollection() = default;
  // Over its own copy of AObjects (empty for nil).
  static ComPtr<TCIntegerCollection> CreateCopy(const TIntegerDynArray* AObjects, bool AReadOnly);
  // Over the creator's array itself: reads see its numbers, changes go into
  // it. Nil raises ECollection.
  static ComPtr<TCIntegerCollection> CreateReference(const std::shared_ptr<TIntegerDynArray>& AObjects,
                                                     bool AReadOnly);

  int32_t Count() override;
  void Delete(int32_t Index) override;
  void Clear() override;
  void Invert() override;
  int32_t Items(int32_t Index) override;
  void SetItems(int32_t Index, int32_t Value) override;
  void Add(int32_t Number) override;
  // A value that is no array of numbers adds nothing.
  void AddItems(const TVariant& Numbers) override;
  // Ascending; equal numbers keep their order.
  void Sort() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  virtual int32_t GetItem(int32_t Index) { return DoGetItem(Index); }
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCDoubleCollection : public TComAutoObject, public IDoubleCollection, public TCNumberCollectionBase<double> {
 public:
  TCDoubleCollection() = default;
  static ComPtr<TCDoubleCollection> CreateCopy(const TDoubleDynArray* AObjects, bool AReadOnly);
  static ComPtr<TCDoubleCollection> CreateReference(const std::shared_ptr<TDoubleDynArray>& AObjects,
                                                    bool AReadOnly);

  int32_t Count() override;
  void Delete(int32_t Index) override;
  void Clear() override;
  void Invert() override;
  double Items(int32_t Index) override;
  void SetItems(int32_t Index, double Value) override;
  void Add(double Number) override;
  void AddItems(const TVariant& Numbers) override;
  // Ascending; equal numbers keep their order, NaNs keep their places and
  // each run between them is sorted on its own.
  void Sort() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  virtual double GetItem(int32_t Index) { return DoGetItem(Index); }
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// ---------------------------------------------------------------------------

// TMenuVerb: the context-menu command of core/text.

class TCMenuVerb : public TComAutoObject, public IMenuVerb {
 public:
  explicit TCMenuVerb(const TMenuVerb& AMenuVerb) : FMenuVerb(AMenuVerb) {}

  QString Caption() override { return FMenuVerb.Caption; }
  bool Checked() override { return FMenuVerb.Checked; }
  bool Default() override { return FMenuVerb.Default; }
  bool Disabled() override { return FMenuVerb.Disabled; }
  bool RadioItem() override { return FMenuVerb.RadioItem; }
  int16_t ShortCut() override { return static_cast<int16_t>(FMenuVerb.ShortCut); }
  bool Visible() override { return FMenuVerb.Visible; }
  int32_t ImageIndex() override { return FMenuVerb.ImageIndex; }

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TMenuVerb FMenuVerb;
};

ComPtr<IMenuVerb> CreateMenuVerbIntf(const TMenuVerb& AMenuVerb);

// The MD5 digest of the bytes read as a GUID (first four bytes a
// little-endian 32-bit number, the next two pairs little-endian 16-bit
// numbers, the last eight in order), as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
// empty when the digest cannot be made. Shapes fingerprint their saved bytes
// with it.
QString BytesHashText(const QByteArray& Bytes);

}  // namespace tavex
