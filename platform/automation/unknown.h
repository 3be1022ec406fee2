#pragma once
// The root of the automation layer: result codes, IUnknown, the intrusive
// ComPtr, and TComObject, the reference-counted base of every object that
// hands out interfaces.
//
// Interfaces derive *virtually* from IUnknown, so one object that implements
// several interfaces has one IUnknown and TComObject's three members serve
// all of them. The same holds for IDispatch (see dispatch.h).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/automation/guid.h"

namespace tavex {

using HRESULT = int32_t;

constexpr HRESULT MakeHResult(uint32_t code) { return static_cast<HRESULT>(code); }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeHResult(0x80004003u);
inline constexpr HRESULT E_ABORT = MakeHResult(0x80004004u);
inline constexpr HRESULT E_FAIL = MakeHResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000Eu);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154u);
inline constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200u);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeHResult(0x80040201u);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202u);
inline constexpr HRESULT MK_E_UNAVAILABLE = MakeHResult(0x800401E3u);

// The text of a result code, as the system's error messages show it.
QString ComErrorMessage(HRESULT hr);

// QueryInterface hands out a pointer of the exact interface asked for, as
// void*: read it back only as that interface (ComPtr<J>::As does). Every
// interface of an object counts on the object's one reference count.
class IUnknown {
 public:
  static constexpr TGUID IID = "{00000000-0000-0000-C000-000000000046}"_guid;
  // On success *obj holds the interface asked for, with one reference added.
  virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

// An intrusive reference to an interface: copying adds a reference,
// destruction releases it.
template <class I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference to a raw pointer (the object keeps its own count).
  ComPtr(I* p) : FPtr(p) {
    if (FPtr) FPtr->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.FPtr) {}
  ComPtr(ComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
  template <class J, class = std::enable_if_t<std::is_convertible_v<J*, I*>>>
  ComPtr(const ComPtr<J>& other) : ComPtr(static_cast<I*>(other.get())) {}
  ~ComPtr() { reset(); }

  ComPtr& operator=(const ComPtr& other) {
    ComPtr(other).swap(*this);
    return *this;
  }
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr(std::move(other)).swap(*this);
    return *this;
  }

  // Takes over a reference the caller already owns (no AddRef).
  static ComPtr Attach(I* p) {
    ComPtr r;
    r.FPtr = p;
    return r;
  }
  I* Detach() { return std::exchange(FPtr, nullptr); }

  I* get() const { return FPtr; }
  I* operator->() const { return FPtr; }
  I& operator*() const { return *FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }
  void reset() {
    if (I* p = std::exchange(FPtr, nullptr)) p->Release();
  }
  void swap(ComPtr& other) noexcept { std::swap(FPtr, other.FPtr); }
  // For an out parameter of QueryInterface: releases what is held first.
  void** ReleaseAndGetAddressOf() {
    reset();
    return reinterpret_cast<void**>(&FPtr);
  }

  // The interface J of the same object, empty when the object lacks it.
  template <class J>
  ComPtr<J> As() const {
    ComPtr<J> r;
    if (FPtr) FPtr->QueryInterface(J::IID, r.ReleaseAndGetAddressOf());
    return r;
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.FPtr == b.FPtr; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.FPtr == nullptr; }

 private:
  I* FPtr = nullptr;
};

// Whether the object offers the interface; its reference count is unchanged.
bool Supports(IUnknown* object, const TGUID& iid);

class TComObject;
class TComObjectFactory;

// A weak reference to a TComObject: never keeps it alive, yields a strong
// reference only while the object still lives.
class TWeakComRef {
 public:
  TWeakComRef() = default;
  explicit TWeakComRef(TComObject* object);
  ComPtr<IUnknown> Lock() const;
  bool Expired() const { return !Lock(); }

 private:
  friend class TComObject;
  struct Anchor {
    std::mutex Lock;
    TComObject* Object = nullptr;
  };
  std::shared_ptr<Anchor> FAnchor;
};

// The reference-counted base of objects with interfaces. The count starts at
// 0; the first ComPtr takes it to 1 and the last Release deletes the object.
class TComObject : public virtual IUnknown {
 public:
  TComObject();
  TComObject(const TComObject&) = delete;
  TComObject& operator=(const TComObject&) = delete;
  virtual ~TComObject();

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  uint32_t AddRef() override;
  uint32_t Release() override;
  uint32_t RefCount() const { return FRefCount.load(); }

  // Runs once after construction (by the factory or MakeComObject), when the
  // object's most derived class is complete.
  virtual void Initialize() {}

  // The factory that created the object, or that was found for its class.
  TComObjectFactory* Factory() const { return FFactory; }
  void SetFactory(TComObjectFactory* factory) { FFactory = factory; }

  // Live objects of the process; DllCanUnloadNow asks it.
  static int ObjectCount();

 protected:
  // Answers an interface of the object without adding a reference; derived
  // classes add their interfaces and call the base for the rest.
  virtual bool GetInterface(const TGUID& iid, void** obj);

 private:
  friend class TWeakComRef;
  bool TryAddRef();

  std::atomic<uint32_t> FRefCount{0};
  TComObjectFactory* FFactory = nullptr;
  std::shared_ptr<TWeakComRef::Anchor> FAnchor;
};

// Constructs an object, takes the first reference and runs its initialisation.
template <class T, class... Args>
ComPtr<T> MakeComObject(Args&&... args) {
  ComPtr<T> p(new T(std::forward<Args>(args)...));
  p->Initialize();
  return p;
}

}  // namespace tavex
