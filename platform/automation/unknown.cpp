/*
 * Implements the life of reference-counted objects: interface lookup, strong counting and weak
 * references. QueryInterface asks the virtual GetInterface and adds the reference itself, and
 * Release deletes the object at 0. Weak references reach the object through a shared anchor, whose
 * mutex makes TWeakComRef::Lock and the destructor take turns.
 */
#include "platform/automation/unknown.h"

namespace tavex {
namespace {
std::atomic<int> gObjectCount{0};
}

QString ComErrorMessage(HRESULT hr) {
  switch (static_cast<uint32_t>(hr)) {
    case 0x80004001u: return QStringLiteral("Not implemented");
    case 0x80004002u: return QStringLiteral("No such interface supported");
    case 0x80004003u: return QStringLiteral("Invalid pointer");
    case 0x80004004u: return QStringLiteral("Operation aborted");
    case 0x80004005u: return QStringLiteral("Unspecified error");
    case 0x8000FFFFu: return QStringLiteral("Catastrophic failure");
    case 0x8007000Eu: return QStringLiteral("Not enough memory resources are available to complete this operation");
    case 0x80070057u: return QStringLiteral("The parameter is incorrect");
    case 0x80020001u: return QStringLiteral("Unknown interface.");
    case 0x80020003u: return QStringLiteral("Member not found.");
    case 0x80020004u: return QStringLiteral("Parameter not found.");
    case 0x80020005u: return QStringLiteral("Type mismatch.");
    case 0x80020006u: return QStringLiteral("Unknown name.");
    case 0x80020009u: return QStringLiteral("Exception occurred.");
    case 0x8002000Au: return QStringLiteral("Out of present range.");
    case 0x8002000Eu: return QStringLiteral("Invalid number of parameters.");
    case 0x80040110u: return QStringLiteral("Class does not support aggregation (or class object is remote)");
    case 0x80040111u: return QStringLiteral("ClassFactory cannot supply requested class");
    case 0x80040154u: return QStringLiteral("Class not registered");
    case 0x80040200u: return QStringLiteral("No connection for this connection ID");
    case 0x80040201u: return QStringLiteral("This implementation's limit for advisory connections has been reached");
    case 0x80040202u: return QStringLiteral("Connection attempt failed");
    case 0x800401E3u: return QStringLiteral("Operation unavailable");
    default: break;
  }
  // Codes without a case above, such as the stream codes, are shown as eight hexadecimal digits.
  return QStringLiteral("OLE error %1").arg(static_cast<uint32_t>(hr), 8, 16, QLatin1Char('0')).toUpper();
}

bool Supports(IUnknown* object, const TGUID& iid) {
  void* p = nullptr;
  // The caller must already hold a reference: from a count of 0, the query and the Release below
  // would go 0, 1, 0 and delete the object.
  if (!object || Failed(object->QueryInterface(iid, &p)) || !p) return false;
  object->Release();  // one count per object, so any of its interfaces may release
  return true;
}

TWeakComRef::TWeakComRef(TComObject* object) {
  if (object) FAnchor = object->FAnchor;
}

ComPtr<IUnknown> TWeakComRef::Lock() const {
  if (!FAnchor) return {};
  // While this is held the destructor cannot get past clearing the anchor, so the object's count
  // can still be read.
  std::lock_guard<std::mutex> lock(FAnchor->Lock);
  TComObject* object = FAnchor->Object;
  // An object whose count reached 0 is being destroyed: never revive it.
  if (!object || !object->TryAddRef()) return {};
  // TryAddRef has already counted this reference, so Attach must not add another.
  return ComPtr<IUnknown>::Attach(static_cast<IUnknown*>(object));
}

TComObject::TComObject() : FAnchor(std::make_shared<TWeakComRef::Anchor>()) {
  FAnchor->Object = this;
  ++gObjectCount;
}

TComObject::~TComObject() {
  {
    // Waits for a TWeakComRef::Lock in progress, then clears the pointer; the anchor itself lives
    // on while weak references share it.
    std::lock_guard<std::mutex> lock(FAnchor->Lock);
    FAnchor->Object = nullptr;
  }
  --gObjectCount;
}

int TComObject::ObjectCount() { return gObjectCount.load(); }

HRESULT TComObject::QueryInterface(const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  if (GetInterface(iid, obj)) {
    AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

bool TComObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IUnknown::IID) {
    *obj = static_cast<IUnknown*>(this);
    return true;
  }
  return false;
}

uint32_t TComObject::AddRef() { return ++FRefCount; }

uint32_t TComObject::Release() {
  // Kept in a local because FRefCount is gone after the delete, which also requires objects to be
  // created with new.
  const uint32_t count = --FRefCount;
  if (count == 0) delete this;
  return count;
}

bool TComObject::TryAddRef() {
  uint32_t count = FRefCount.load();
  // A failed exchange reloads count, so 0 is checked again before every attempt.
  while (count != 0)
    if (FRefCount.compare_exchange_weak(count, count + 1)) return true;
  return false;
}

}  // namespace tavex
