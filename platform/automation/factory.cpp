#include "platform/automation/factory.h"

#include <algorithm>
#include <atomic>

#include "platform/automation/safecall.h"

namespace tavex {
namespace {
std::atomic<int> gServerLocks{0};

std::mutex& ServerNameLock() {
  static std::mutex m;
  return m;
}
QString& ServerNameSlot() {
  static QString name = QStringLiteral("TavexPower");
  return name;
}
}  // namespace

QString ComServerName() {
  std::lock_guard<std::mutex> lock(ServerNameLock());
  return ServerNameSlot();
}

void SetComServerName(const QString& name) {
  std::lock_guard<std::mutex> lock(ServerNameLock());
  ServerNameSlot() = name;
}

TComObjectFactory::TComObjectFactory(const TGUID& classID, const QString& className, const QString& description,
                                     TCreator creator, std::type_index classType, TClassInstancing instancing,
                                     TThreadingModel threadingModel)
    : FClassID(classID),
      FClassName(className),
      FDescription(description),
      FCreator(std::move(creator)),
      FClassType(classType),
      FInstancing(instancing),
      FThreadingModel(threadingModel) {}

TComObjectFactory::~TComObjectFactory() = default;

QString TComObjectFactory::ProgID() const { return ComServerName() + u'.' + FClassName; }

HRESULT TComObjectFactory::QueryInterface(const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  if (iid == IUnknown::IID) {
    *obj = static_cast<IUnknown*>(this);
    return S_OK;
  }
  if (iid == IClassFactory::IID) {
    *obj = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

HRESULT TComObjectFactory::CreateInstance(IUnknown* outer, const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  ComPtr<IUnknown> object;
  const HRESULT hr = SafeCall(ProgID(), [&] { object = CreateComObject(nullptr); });
  if (Failed(hr)) return hr;
  if (!object) return E_UNEXPECTED;
  return object->QueryInterface(iid, obj);
}

HRESULT TComObjectFactory::LockServer(bool lock) {
  if (lock)
    ++gServerLocks;
  else
    --gServerLocks;
  return S_OK;
}

ComPtr<IUnknown> TComObjectFactory::CreateNewObject() {
  TComObject* raw = FCreator();
  if (!raw) throw EOleSysError(QString(), E_UNEXPECTED);
  ComPtr<IUnknown> object(static_cast<IUnknown*>(raw));
  raw->SetFactory(this);
  raw->Initialize();
  return object;
}

ComPtr<IUnknown> TComObjectFactory::CreateComObject(IUnknown* controller) {
  if (controller) throw EOleSysError(QString(), CLASS_E_NOAGGREGATION);
  if (FInstancing != ciSingleInstance) return CreateNewObject();
  std::lock_guard<std::mutex> lock(FSingleLock);
  if (ComPtr<IUnknown> living = FSingleInstance.Lock()) return living;
  ComPtr<IUnknown> object = CreateNewObject();
  FSingleInstance = TWeakComRef(dynamic_cast<TComObject*>(object.get()));
  return object;
}

TAutoObjectFactory::TAutoObjectFactory(const TGUID& classID, const QString& className, const QString& description,
                                       TCreator creator, std::type_index classType, const TGUID& dispIntfIID,
                                       const TGUID& eventIID, TClassInstancing instancing,
                                       TThreadingModel threadingModel)
    : TComObjectFactory(classID, className, description, std::move(creator), classType, instancing, threadingModel),
      FDispIntfIID(dispIntfIID),
      FEventIID(eventIID) {}

TComObjectFactory* TComClassManager::AddObjectFactory(std::unique_ptr<TComObjectFactory> factory) {
  std::lock_guard<std::mutex> lock(FLock);
  FFactories.push_back(std::move(factory));
  return FFactories.back().get();
}

void TComClassManager::RemoveObjectFactory(TComObjectFactory* factory) {
  std::unique_ptr<TComObjectFactory> removed;
  {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = std::find_if(FFactories.begin(), FFactories.end(), [&](const auto& f) { return f.get() == factory; });
    if (it == FFactories.end()) return;
    removed = std::move(*it);
    FFactories.erase(it);
  }
}

TComObjectFactory* TComClassManager::GetFactoryFromClassID(const TGUID& classID) const {
  std::lock_guard<std::mutex> lock(FLock);
  for (const auto& f : FFactories)
    if (f->ClassID() == classID) return f.get();
  return nullptr;
}

TComObjectFactory* TComClassManager::GetFactoryFromClassName(const QString& className) const {
  std::lock_guard<std::mutex> lock(FLock);
  for (const auto& f : FFactories)
    if (f->ClassName().compare(className, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

TComObjectFactory* TComClassManager::GetFactoryFromClassType(std::type_index classType) const {
  std::lock_guard<std::mutex> lock(FLock);
  for (const auto& f : FFactories)
    if (f->ClassType() == classType) return f.get();
  return nullptr;
}

std::vector<TComObjectFactory*> TComClassManager::Factories() const {
  std::lock_guard<std::mutex> lock(FLock);
  std::vector<TComObjectFactory*> result;
  for (const auto& f : FFactories) result.push_back(f.get());
  return result;
}

namespace {
// Destroyed after every other static object of the program (or of the
// plug-in module, at its unload): objects held by statics may still be
// released then, and a module loaded again must not leave the old one behind.
struct TComClassManagerOwner {
  std::unique_ptr<TComClassManager> Manager;
} gComClassManagerOwner __attribute__((init_priority(101)));
}  // namespace

TComClassManager& ComClassManager() {
  static TComClassManager* manager = [] {
    gComClassManagerOwner.Manager = std::make_unique<TComClassManager>();
    return gComClassManagerOwner.Manager.get();
  }();
  return *manager;
}

HRESULT DllGetClassObject(const TGUID& classID, const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  *obj = nullptr;
  TComObjectFactory* factory = ComClassManager().GetFactoryFromClassID(classID);
  if (!factory || factory->Instancing() == ciInternal) return CLASS_E_CLASSNOTAVAILABLE;
  return factory->QueryInterface(iid, obj);
}

HRESULT DllCanUnloadNow() {
  return TComObject::ObjectCount() == 0 && gServerLocks.load() == 0 ? S_OK : S_FALSE;
}

ComPtr<IUnknown> CreateComObject(const TGUID& classID) {
  ComPtr<IClassFactory> factory;
  HRESULT hr = DllGetClassObject(classID, IClassFactory::IID, factory.ReleaseAndGetAddressOf());
  if (hr == CLASS_E_CLASSNOTAVAILABLE) hr = REGDB_E_CLASSNOTREG;
  OleCheck(hr);
  ComPtr<IUnknown> object;
  SafeCallCheck(factory->CreateInstance(nullptr, IUnknown::IID, object.ReleaseAndGetAddressOf()));
  return object;
}

}  // namespace tavex
