#pragma once
// Class factories registered by class identifier with their instancing, the
// process-wide class manager, and the two in-process server entries that
// play DllGetClassObject and DllCanUnloadNow.

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

#include "platform/automation/unknown.h"

namespace tavex {

class IClassFactory : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{00000001-0000-0000-C000-000000000046}"_guid;
  virtual HRESULT CreateInstance(IUnknown* outer, const TGUID& iid, void** obj) = 0;
  virtual HRESULT LockServer(bool lock) = 0;
};

// Internal: not creatable from outside; single: one object for every request
// while it lives; multiple: a new object per request.
enum TClassInstancing { ciInternal, ciSingleInstance, ciMultiInstance };
enum TThreadingModel { tmSingle, tmApartment, tmFree, tmBoth, tmNeutral };

class TComObjectFactory : public IClassFactory {
 public:
  using TCreator = std::function<TComObject*()>;

  TComObjectFactory(const TGUID& classID, const QString& className, const QString& description, TCreator creator,
                    std::type_index classType, TClassInstancing instancing, TThreadingModel threadingModel = tmSingle);
  TComObjectFactory(const TComObjectFactory&) = delete;
  TComObjectFactory& operator=(const TComObjectFactory&) = delete;
  virtual ~TComObjectFactory();

  template <class T>
  static TCreator CreatorOf() {
    return [] { return static_cast<TComObject*>(new T()); };
  }

  // The factory belongs to the class manager; references do not free it.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

  HRESULT CreateInstance(IUnknown* outer, const TGUID& iid, void** obj) override;
  HRESULT LockServer(bool lock) override;

  // What every creation request reaches: a new object of the class (bound
  // to this factory, initialised), or the living one of a single-instance
  // class. Raises on failure; a controller (aggregation) is refused.
  virtual ComPtr<IUnknown> CreateComObject(IUnknown* controller);

  const TGUID& ClassID() const { return FClassID; }
  const QString& ClassName() const { return FClassName; }
  const QString& Description() const { return FDescription; }
  // The server name, a dot and the class name.
  QString ProgID() const;
  TClassInstancing Instancing() const { return FInstancing; }
  TThreadingModel ThreadingModel() const { return FThreadingModel; }
  std::type_index ClassType() const { return FClassType; }

 protected:
  // A new object of the class, bound to this factory and initialised.
  ComPtr<IUnknown> CreateNewObject();

 private:
  TGUID FClassID;
  QString FClassName;
  QString FDescription;
  TCreator FCreator;
  std::type_index FClassType;
  TClassInstancing FInstancing;
  TThreadingModel FThreadingModel;
  std::mutex FSingleLock;
  TWeakComRef FSingleInstance;
};

// The factory of automation objects: it also knows the class's dispatch
// interface and, when the class raises events, its event interface.
class TAutoObjectFactory : public TComObjectFactory {
 public:
  TAutoObjectFactory(const TGUID& classID, const QString& className, const QString& description, TCreator creator,
                     std::type_index classType, const TGUID& dispIntfIID, const TGUID& eventIID,
                     TClassInstancing instancing, TThreadingModel threadingModel = tmSingle);
  const TGUID& DispIntfIID() const { return FDispIntfIID; }
  const TGUID& EventIID() const { return FEventIID; }

 private:
  TGUID FDispIntfIID;
  TGUID FEventIID;
};

// The process-wide list of factories; it owns them.
class TComClassManager {
 public:
  TComObjectFactory* AddObjectFactory(std::unique_ptr<TComObjectFactory> factory);
  void RemoveObjectFactory(TComObjectFactory* factory);
  TComObjectFactory* GetFactoryFromClassID(const TGUID& classID) const;
  TComObjectFactory* GetFactoryFromClassName(const QString& className) const;
  TComObjectFactory* GetFactoryFromClassType(std::type_index classType) const;
  std::vector<TComObjectFactory*> Factories() const;

 private:
  mutable std::mutex FLock;
  std::vector<std::unique_ptr<TComObjectFactory>> FFactories;
};

TComClassManager& ComClassManager();

// Registers an automation factory for class T (constructed with no arguments).
template <class T>
TAutoObjectFactory* RegisterAutoObjectFactory(const TGUID& classID, const QString& className,
                                              const QString& description, const TGUID& dispIntfIID,
                                              const TGUID& eventIID, TClassInstancing instancing,
                                              TThreadingModel threadingModel = tmApartment) {
  return static_cast<TAutoObjectFactory*>(ComClassManager().AddObjectFactory(std::make_unique<TAutoObjectFactory>(
      classID, className, description, TComObjectFactory::CreatorOf<T>(), std::type_index(typeid(T)), dispIntfIID,
      eventIID, instancing, threadingModel)));
}

// The first part of every ProgID ("TavexPower").
QString ComServerName();
void SetComServerName(const QString& name);

// The module's class object for an outside client; internal classes are
// not available from outside (CLASS_E_CLASSNOTAVAILABLE).
HRESULT DllGetClassObject(const TGUID& classID, const TGUID& iid, void** obj);
// S_OK when no object of the module lives and no client locks the server.
HRESULT DllCanUnloadNow();
// What an outside client's creation does: the class object, then an object.
// Raises EOleSysError on failure.
ComPtr<IUnknown> CreateComObject(const TGUID& classID);

}  // namespace tavex
