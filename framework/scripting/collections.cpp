/*
 * Implements the script-visible lists of objects, integers and doubles, the menu command wrapper,
 * and the hash text of a byte array. The object list holds interface pointers itself, while both
 * number lists forward their interface members to one template base. That base reaches its numbers
 * through a weak pointer in Data(), whether the array is its own or the creator's, so its
 * operations need no separate cases. Adding and removing test the read-only flag before anything
 * else. Each class answers for its own interface ids in GetInterface and leaves the rest to
 * TComAutoObject.
 */
#include "framework/scripting/collections.h"

#include <QUuid>
#include <algorithm>
#include <cmath>

#include "core/coding/hashes.h"
#include "framework/coordinates/geometry_values.h"

namespace tavex {

namespace {

const QString kNoAdding = QStringLiteral("В коллекции не разрещено добавление элементов");
const QString kNoRemoving = QStringLiteral("В коллекции не разрещено удаление элементов");
const QString kNoSource = QStringLiteral("При создании ссылки на коллекцию не задана ссылка на исходную коллекцию");
const QString kSourceGone =
    QStringLiteral("Исходная коллекция, на которую ссылается коллекция, уже уничтожена");

void CheckAdding(bool ReadOnly) {
  if (ReadOnly) throw ECollection(kNoAdding);
}
void CheckRemoving(bool ReadOnly) {
  if (ReadOnly) throw ECollection(kNoRemoving);
}

// T appears only inside a nested type name, where the compiler cannot deduce it, so callers must
// write StableSortRun<T>. The range must be free of NaN, which would break the ordering
// std::stable_sort requires.
template <class T>
void StableSortRun(typename std::vector<T>::iterator First, typename std::vector<T>::iterator Last) {
  std::stable_sort(First, Last, [](const T& a, const T& b) { return a < b; });
}

}  // namespace

// ---------------------------------------------------------------------------
// Objects

ComPtr<TCCollection> TCCollection::CreateCopy(const TInterfaceList* AObjects, bool AReadOnly) {
  // Copying the vector copies the pointers, so the new collection has its own list but shares the
  // objects. Later additions to AObjects do not show here.
  ComPtr<TCCollection> c = MakeComObject<TCCollection>();
  if (AObjects) c->FList = *AObjects;
  c->FReadOnly = AReadOnly;
  return c;
}

void TCCollection::CheckIndex(int32_t Index) const {
  if (Index < 0 || size_t(Index) >= FList.size()) ThrowListIndexError(Index);
}

int32_t TCCollection::Count() { return int32_t(FList.size()); }

void TCCollection::Delete(int32_t Index) {
  // The read-only test comes first, so a read-only collection reports the refusal even when the
  // index is wrong too.
  CheckRemoving(FReadOnly);
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
}

void TCCollection::Clear() {
  CheckRemoving(FReadOnly);
  FList.clear();
}

void TCCollection::Invert() { std::reverse(FList.begin(), FList.end()); }

void TCCollection::GetItem(int32_t Index, ComPtr<IDispatch>& Item) {
  CheckIndex(Index);
  // Cleared first so that an empty slot yields nil rather than what the caller's variable held
  // before. Add never stores nil, but a list given to CreateCopy or changed through List() may
  // contain it.
  Item.reset();
  const ComPtr<IUnknown>& u = FList[size_t(Index)];
  if (!u) return;
  Item = u.As<IDispatch>();
  // The list stores IUnknown, so an object without IDispatch can be in it; that shows up here, on
  // reading, and not when it is put in.
  if (!Item) OleCheck(E_NOINTERFACE);
}

// Reads through the virtual GetItem, so a descendant that makes its items on demand needs to
// override only that.
ComPtr<IDispatch> TCCollection::Items(int32_t Index) {
  ComPtr<IDispatch> item;
  GetItem(Index, item);
  return item;
}

void TCCollection::SetItems(int32_t Index, IDispatch* Value) {
  // Nil leaves before the index check, so a nil value with a bad index raises nothing.
  if (!Value) return;
  CheckIndex(Index);
  FList[size_t(Index)] = ComPtr<IUnknown>(static_cast<IUnknown*>(Value));
}

void TCCollection::Add(IDispatch* Object) {
  CheckAdding(FReadOnly);
  if (Object) FList.push_back(ComPtr<IUnknown>(static_cast<IUnknown*>(Object)));
}

void TCCollection::AddItems(const TVariant& Objects) {
  CheckAdding(FReadOnly);
  // An array whose high bound is below its low bound is empty and adds nothing, as does a value
  // that is no array.
  if (!Objects.IsArray() || Objects.ArrayHighBound() < Objects.ArrayLowBound()) return;
  // Runs from the array's own low bound, which need not be 0: bounds 1 to 3 visit elements 1, 2
  // and 3.
  for (int i = Objects.ArrayLowBound(), high = Objects.ArrayHighBound(); i <= high; ++i) {
    const TVariant element = Objects.GetElement(i);
    const TVariant& e = ArgValue(element);
    if (e.VarType() != varDispatch) continue;
    ComPtr<IDispatch> d = e.ToDispatch();
    // An element can have the dispatch type and still hold nil; such an element is skipped, as in
    // Add.
    if (d) FList.push_back(ComPtr<IUnknown>(static_cast<IUnknown*>(d.get())));
  }
}

const TDispatchTable& TCCollection::DispatchTable() const {
  return InterfaceDispatchTable<TCCollection, ICollection>();
}

bool TCCollection::GetInterface(const TGUID& iid, void** obj) {
  // One pointer serves both ids, since ICollection derives from ICustomCollection and keeps the
  // shared members in the first slots.
  if (iid == ICollection::IID || iid == ICustomCollection::IID) {
    *obj = static_cast<ICollection*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Numbers

template <class T>
TCNumberCollectionBase<T>::TCNumberCollectionBase() : FData(std::make_shared<TArray>()), FObjects(FData) {}

// Makes a private array and points the weak FObjects at it. FData is what keeps that array alive,
// so it must stay set as long as the collection works on its own copy.
template <class T>
void TCNumberCollectionBase<T>::InitCopy(const TArray* AObjects, bool AReadOnly) {
  FData = std::make_shared<TArray>(AObjects ? *AObjects : TArray());
  FObjects = FData;
  FReadOnly = AReadOnly;
}

// Switches to the creator's array and drops the one the constructor made. FData stays nil, so the
// collection does not prolong the array's life. The nil test comes first and leaves the collection
// unchanged on failure.
template <class T>
void TCNumberCollectionBase<T>::InitReference(const std::shared_ptr<TArray>& AObjects, bool AReadOnly) {
  if (!AObjects) throw ECollection(kNoSource);
  FData.reset();
  FObjects = AObjects;
  FReadOnly = AReadOnly;
}

// Turns the weak pointer into a shared one for the length of the call. Members that use the array
// more than once hold the result in a local, so it cannot vanish between the bounds check and the
// access.
template <class T>
std::shared_ptr<typename TCNumberCollectionBase<T>::TArray> TCNumberCollectionBase<T>::Data() const {
  std::shared_ptr<TArray> data = FObjects.lock();
  if (!data) throw ECollection(kSourceGone);
  return data;
}

template <class T>
int32_t TCNumberCollectionBase<T>::DoCount() const {
  return int32_t(Data()->size());
}

// Valid indexes run from 0 to size - 1. The negative test comes before the cast to the unsigned
// size_t.
template <class T>
T TCNumberCollectionBase<T>::DoGetItem(int32_t Index) const {
  std::shared_ptr<TArray> data = Data();
  if (Index < 0 || size_t(Index) >= data->size()) ThrowListIndexError(Index);
  return (*data)[size_t(Index)];
}

template <class T>
void TCNumberCollectionBase<T>::DoSetItem(int32_t Index, T Value) {
  std::shared_ptr<TArray> data = Data();
  if (Index < 0 || size_t(Index) >= data->size()) ThrowListIndexError(Index);
  (*data)[size_t(Index)] = Value;
}

template <class T>
void TCNumberCollectionBase<T>::DoAdd(T Value) {
  // Tested before Data(), so a read-only reference whose array is gone reports the refusal, not
  // the lost source.
  CheckAdding(FReadOnly);
  Data()->push_back(Value);
}

// Values must not be the collection's own array, because vector::insert does not allow a range
// from the vector it changes. The AddItems callers pass a local array.
template <class T>
void TCNumberCollectionBase<T>::DoAddItems(const TArray& Values) {
  CheckAdding(FReadOnly);
  std::shared_ptr<TArray> data = Data();
  data->insert(data->end(), Values.begin(), Values.end());
}

template <class T>
void TCNumberCollectionBase<T>::DoDelete(int32_t Index) {
  CheckRemoving(FReadOnly);
  std::shared_ptr<TArray> data = Data();
  if (Index < 0 || size_t(Index) >= data->size()) ThrowListIndexError(Index);
  data->erase(data->begin() + Index);
}

template <class T>
void TCNumberCollectionBase<T>::DoClear() {
  CheckRemoving(FReadOnly);
  Data()->clear();
}

// Changes the array in use, so for a reference the creator sees the new order as well.
template <class T>
void TCNumberCollectionBase<T>::DoInvert() {
  std::shared_ptr<TArray> data = Data();
  std::reverse(data->begin(), data->end());
}

// Integers are sorted in one go. Doubles are split at each NaN and the pieces sorted separately:
// 3, 1, NaN, 2, 0 becomes 1, 3, NaN, 0, 2.
template <class T>
void TCNumberCollectionBase<T>::DoSort() {
  std::shared_ptr<TArray> data = Data();
  if constexpr (std::is_floating_point_v<T>) {
    // A NaN compares with nothing, so it never moves and nothing moves past it.
    auto runStart = data->begin();
    for (auto it = data->begin();; ++it) {
      // The end test must stand before isnan, which reads the element. Reaching the end also
      // closes the last run, so that run is sorted before the loop stops. An empty array gives one
      // empty run.
      if (it == data->end() || std::isnan(*it)) {
        StableSortRun<T>(runStart, it);
        if (it == data->end()) break;
        // The next run starts after the NaN. If the NaN was the last element, that run is empty
        // and sorting it does nothing.
        runStart = it + 1;
      }
    }
  } else {
    StableSortRun<T>(data->begin(), data->end());
  }
}

// The template bodies are in this source file, so other sources can link only to the types
// instantiated here. A collection of another number type needs its own line.
template class TCNumberCollectionBase<int32_t>;
template class TCNumberCollectionBase<double>;

// Integers

ComPtr<TCIntegerCollection> TCIntegerCollection::CreateCopy(const TIntegerDynArray* AObjects, bool AReadOnly) {
  ComPtr<TCIntegerCollection> c = MakeComObject<TCIntegerCollection>();
  c->InitCopy(AObjects, AReadOnly);
  return c;
}

ComPtr<TCIntegerCollection> TCIntegerCollection::CreateReference(const std::shared_ptr<TIntegerDynArray>& AObjects,
                                                                 bool AReadOnly) {
  // Refused before an object is created; InitReference makes the same test for other callers.
  if (!AObjects) throw ECollection(kNoSource);
  ComPtr<TCIntegerCollection> c = MakeComObject<TCIntegerCollection>();
  c->InitReference(AObjects, AReadOnly);
  return c;
}

int32_t TCIntegerCollection::Count() { return DoCount(); }
void TCIntegerCollection::Delete(int32_t Index) { DoDelete(Index); }
void TCIntegerCollection::Clear() { DoClear(); }
void TCIntegerCollection::Invert() { DoInvert(); }
// Goes through the virtual GetItem, so an override changes what scripts read. SetItems and
// Numbers() work on the array directly and bypass it.
int32_t TCIntegerCollection::Items(int32_t Index) { return GetItem(Index); }
void TCIntegerCollection::SetItems(int32_t Index, int32_t Value) { DoSetItem(Index, Value); }
void TCIntegerCollection::Add(int32_t Number) { DoAdd(Number); }
void TCIntegerCollection::Sort() { DoSort(); }

void TCIntegerCollection::AddItems(const TVariant& Numbers) {
  // Tested before the conversion, so a read-only collection refuses even a value that would add
  // nothing.
  if (ReadOnly()) throw ECollection(kNoAdding);
  TIntegerDynArray values;
  // The numbers are gathered in a local array first, so a value that fails to convert leaves the
  // collection as it was.
  if (VariantToIntegerArray(Numbers, values)) DoAddItems(values);
}

const TDispatchTable& TCIntegerCollection::DispatchTable() const {
  return InterfaceDispatchTable<TCIntegerCollection, IIntegerCollection>();
}

bool TCIntegerCollection::GetInterface(const TGUID& iid, void** obj) {
  // The shared base id is answered too, so code that needs only Count, Delete, Clear and Invert
  // can treat the collection kinds alike.
  if (iid == IIntegerCollection::IID || iid == ICustomCollection::IID) {
    *obj = static_cast<IIntegerCollection*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// Doubles

ComPtr<TCDoubleCollection> TCDoubleCollection::CreateCopy(const TDoubleDynArray* AObjects, bool AReadOnly) {
  ComPtr<TCDoubleCollection> c = MakeComObject<TCDoubleCollection>();
  c->InitCopy(AObjects, AReadOnly);
  return c;
}

ComPtr<TCDoubleCollection> TCDoubleCollection::CreateReference(const std::shared_ptr<TDoubleDynArray>& AObjects,
                                                               bool AReadOnly) {
  if (!AObjects) throw ECollection(kNoSource);
  ComPtr<TCDoubleCollection> c = MakeComObject<TCDoubleCollection>();
  c->InitReference(AObjects, AReadOnly);
  return c;
}

int32_t TCDoubleCollection::Count() { return DoCount(); }
void TCDoubleCollection::Delete(int32_t Index) { DoDelete(Index); }
void TCDoubleCollection::Clear() { DoClear(); }
void TCDoubleCollection::Invert() { DoInvert(); }
// Like the integer version, reads through the virtual GetItem, while writes go straight to the
// array.
double TCDoubleCollection::Items(int32_t Index) { return GetItem(Index); }
void TCDoubleCollection::SetItems(int32_t Index, double Value) { DoSetItem(Index, Value); }
void TCDoubleCollection::Add(double Number) { DoAdd(Number); }
void TCDoubleCollection::Sort() { DoSort(); }

void TCDoubleCollection::AddItems(const TVariant& Numbers) {
  if (ReadOnly()) throw ECollection(kNoAdding);
  TDoubleDynArray values;
  // A false result skips the addition; a converted array is appended in one insert, in its own
  // order.
  if (VariantToDoubleArray(Numbers, values)) DoAddItems(values);
}

const TDispatchTable& TCDoubleCollection::DispatchTable() const {
  return InterfaceDispatchTable<TCDoubleCollection, IDoubleCollection>();
}

bool TCDoubleCollection::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IDoubleCollection::IID || iid == ICustomCollection::IID) {
    *obj = static_cast<IDoubleCollection*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------

const TDispatchTable& TCMenuVerb::DispatchTable() const { return InterfaceDispatchTable<TCMenuVerb, IMenuVerb>(); }

bool TCMenuVerb::GetInterface(const TGUID& iid, void** obj) {
  // Only IMenuVerb is answered here, as this interface derives directly from IDispatch and has no
  // shared collection base.
  if (iid == IMenuVerb::IID) {
    *obj = static_cast<IMenuVerb*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// The wrapper keeps its own TMenuVerb, so later changes to AMenuVerb do not reach the script. The
// local v holds the object until the returned interface pointer has been built from it.
ComPtr<IMenuVerb> CreateMenuVerbIntf(const TMenuVerb& AMenuVerb) {
  ComPtr<TCMenuVerb> v = MakeComObject<TCMenuVerb>(AMenuVerb);
  return ComPtr<IMenuVerb>(static_cast<IMenuVerb*>(v.get()));
}

QString BytesHashText(const QByteArray& Bytes) {
  // An MD5 digest is 16 bytes, exactly the size of a GUID, so no byte is dropped or padded.
  uint8_t digest[16];
  if (!CryptHashBuffer(Bytes.constData(), int32_t(Bytes.size()), digest, CALG_MD5, PROV_RSA_FULL, 16)) return QString();
  // QUuid writes its hex digits in lower case, hence toUpper. Digest bytes 01 02 03 04 05 06 07 08
  // begin the text as {04030201-0605-0807. Stored texts are comparable only while this byte order
  // and letter case stay the same.
  return GuidFromBytes(digest).toString(QUuid::WithBraces).toUpper();
}

}  // namespace tavex
