#pragma once
// Late binding by name: IDispatch with GetIDsOfNames and Invoke over a
// per-class table of members, and TAutoObject, the automation object that
// answers them. Arguments travel in their natural order (first argument
// first); for a property put the new value is the last argument.
//
// A dual interface derives *virtually* from IDispatch
// (`class IPowerInfoSystem : public virtual IDispatch`), so a class that is
// a TAutoObject and implements it has one IDispatch, TAutoObject's.

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

#include "platform/automation/unknown.h"
#include "platform/automation/variant.h"

namespace tavex {

using TDispID = int32_t;

inline constexpr uint16_t DISPATCH_METHOD = 0x1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;
inline constexpr uint16_t DISPATCH_PROPERTYPUTREF = 0x8;
inline constexpr TDispID DISPID_UNKNOWN = -1;
inline constexpr TDispID DISPID_VALUE = 0;

// What a member that failed with DISP_E_EXCEPTION reports.
struct TExcepInfo {
  HRESULT SCode = S_OK;
  QString Source;
  QString Description;
};

class IDispatch : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{00020400-0000-0000-C000-000000000046}"_guid;
  // The member's id by name (letter case ignored); DISP_E_UNKNOWNNAME when none.
  virtual HRESULT GetIDsOfNames(const QString& name, TDispID* id) = 0;
  // Runs a member; an exception inside it gives DISP_E_EXCEPTION with `excep` filled.
  virtual HRESULT Invoke(TDispID id, uint16_t flags, const TVariantArgs& args, TVariant* result,
                         TExcepInfo* excep) = 0;
};

class TAutoObject;

// One member of a class's dispatch table. Get serves a method call or a
// property read, Put a property write; MaxArgs counts the arguments of Get
// (without the value of a put). Optional arguments that the caller leaves
// out arrive as TVariant::ParamNotFound().
struct TDispatchMember {
  QString Name;
  TDispID DispID = DISPID_UNKNOWN;
  int MinArgs = 0;
  int MaxArgs = 0;
  std::function<TVariant(TAutoObject&, const TVariantArgs&)> Get;
  std::function<void(TAutoObject&, const TVariantArgs&, const TVariant&)> Put;
};

class TDispatchTable {
 public:
  void Add(TDispatchMember member);
  const TDispatchMember* Find(const QString& name) const;
  const TDispatchMember* Find(TDispID id) const;
  const std::vector<TDispatchMember>& Members() const { return FMembers; }

 private:
  std::vector<TDispatchMember> FMembers;
  QHash<QString, size_t> FByName;
  QHash<TDispID, size_t> FById;
};

// A table written with the class's own type: T derives from TAutoObject.
template <class T>
class TDispatchTableOf : public TDispatchTable {
 public:
  TDispatchTableOf& Method(const QString& name, TDispID id, int minArgs, int maxArgs,
                           std::function<TVariant(T&, const TVariantArgs&)> fn) {
    Add({name, id, minArgs, maxArgs,
         [fn](TAutoObject& o, const TVariantArgs& a) { return fn(static_cast<T&>(o), a); }, {}});
    return *this;
  }
  TDispatchTableOf& Procedure(const QString& name, TDispID id, int minArgs, int maxArgs,
                              std::function<void(T&, const TVariantArgs&)> fn) {
    Add({name, id, minArgs, maxArgs,
         [fn](TAutoObject& o, const TVariantArgs& a) {
           fn(static_cast<T&>(o), a);
           return TVariant();
         },
         {}});
    return *this;
  }
  TDispatchTableOf& Property(const QString& name, TDispID id, std::function<TVariant(T&)> get,
                             std::function<void(T&, const TVariant&)> put = {}) {
    TDispatchMember m{name, id, 0, 0, {}, {}};
    if (get) m.Get = [get](TAutoObject& o, const TVariantArgs&) { return get(static_cast<T&>(o)); };
    if (put) m.Put = [put](TAutoObject& o, const TVariantArgs&, const TVariant& v) { put(static_cast<T&>(o), v); };
    Add(std::move(m));
    return *this;
  }
  TDispatchTableOf& IndexedProperty(const QString& name, TDispID id, int argCount,
                                    std::function<TVariant(T&, const TVariantArgs&)> get,
                                    std::function<void(T&, const TVariantArgs&, const TVariant&)> put = {}) {
    TDispatchMember m{name, id, argCount, argCount, {}, {}};
    if (get) m.Get = [get](TAutoObject& o, const TVariantArgs& a) { return get(static_cast<T&>(o), a); };
    if (put)
      m.Put = [put](TAutoObject& o, const TVariantArgs& a, const TVariant& v) { put(static_cast<T&>(o), a, v); };
    Add(std::move(m));
    return *this;
  }
};

// The automation object: a TComObject with IDispatch over its class's table.
class TAutoObject : public TComObject, public virtual IDispatch {
 public:
  HRESULT GetIDsOfNames(const QString& name, TDispID* id) override;
  HRESULT Invoke(TDispID id, uint16_t flags, const TVariantArgs& args, TVariant* result,
                 TExcepInfo* excep) override;

  // Binds the object to the factory registered for its class when no
  // factory created it.
  void Initialize() override;

  // The members scripts and the host reach by name; empty here.
  virtual const TDispatchTable& DispatchTable() const;
  // The source named in failed results: the ProgID of the class.
  virtual QString SourceName() const;

  // The subscriber of the class's event interface, kept by EventConnect
  // (as IUnknown; ask it for the event interface to raise an event).
  const ComPtr<IUnknown>& EventSink() const { return FEventSink; }
  // Connect and disconnect notifications of the event connection point.
  virtual void EventConnect(const ComPtr<IUnknown>& sink, bool connecting);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  virtual void EventSinkChanged(const ComPtr<IUnknown>& /*sink*/) {}

 private:
  ComPtr<IUnknown> FEventSink;
};

// Client side of late binding: call a member by name and raise its failure
// as an exception (EOleException with the member's message, EAbort for an abort).
TVariant DispatchInvoke(IDispatch* object, const QString& name, uint16_t flags, const TVariantArgs& args);
TVariant OleCallMethod(IDispatch* object, const QString& name, const TVariantArgs& args = {});
TVariant OleGetProperty(IDispatch* object, const QString& name, const TVariantArgs& args = {});
void OleSetProperty(IDispatch* object, const QString& name, const TVariant& value, const TVariantArgs& args = {});

}  // namespace tavex
