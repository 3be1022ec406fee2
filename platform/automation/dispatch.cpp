/*
 * Runs members by name or dispid over a per-class table, and holds the client helpers that call
 * them. A client call resolves the name with GetIDsOfNames, then Invoke finds the member, checks
 * flags and argument count, pads the optional arguments and runs the member inside SafeCall.
 * Failures travel back as result codes with a TExcepInfo, which DispatchInvoke turns into
 * exceptions again.
 */
#include "platform/automation/dispatch.h"

#include <typeindex>

#include "platform/automation/factory.h"
#include "platform/automation/safecall.h"

namespace tavex {

// FByName and FById hold positions in FMembers, not pointers, because the vector may move its
// elements as it grows. Names are keyed in lower case, so lookups ignore letter case.
void TDispatchTable::Add(TDispatchMember member) {
  const QString key = member.Name.toLower();
  const TDispID id = member.DispID;
  auto byId = FById.constFind(id);
  if (byId != FById.constEnd()) {
    // The other side of a property already in the table joins it.
    TDispatchMember& e = FMembers[*byId];
    // A get of X under dispid 1 with no indexes is joined by a put of X under dispid 1 with none;
    // a second get of X, or a put with one index, raises.
    const bool joins = e.Name.toLower() == key && e.MaxArgs == member.MaxArgs &&
                       ((member.Put && !member.Get && e.Get && !e.Put) || (member.Get && !member.Put && e.Put && !e.Get));
    if (!joins)
      throw EDispatchTableError(QStringLiteral("Dispatch member %1 shares dispid %2 with %3")
                                    .arg(member.Name)
                                    .arg(id)
                                    .arg(e.Name));
    if (member.Get) {
      e.Get = std::move(member.Get);
      // The get side decides MinArgs, since only it can have optional arguments. Either order of
      // adding thus gives the same entry.
      e.MinArgs = member.MinArgs;
    } else {
      e.Put = std::move(member.Put);
    }
    return;
  }
  // The dispid is new at this point, so a known name means one name under two dispids, even for a
  // get and put pair.
  if (FByName.contains(key))
    throw EDispatchTableError(QStringLiteral("Dispatch member %1 (dispid %2) is in the table already under dispid %3")
                                  .arg(member.Name)
                                  .arg(id)
                                  .arg(FMembers[FByName.value(key)].DispID));
  FMembers.push_back(std::move(member));
  FByName.insert(key, FMembers.size() - 1);
  FById.insert(id, FMembers.size() - 1);
}

void TDispatchTable::WrapGet(TDispID id,
                             std::function<TVariant(TAutoObject&, const TVariantArgs&, const TGet&)> Wrapper) {
  const auto byId = FById.constFind(id);
  if (byId == FById.constEnd() || !FMembers[*byId].Get)
    throw EDispatchTableError(QStringLiteral("Dispatch member of dispid %1 has no get side to wrap").arg(id));
  TDispatchMember& e = FMembers[*byId];
  // The old getter is moved into the closure before the new one is assigned. Wrapping the same
  // member twice nests, with the latest wrapper outermost.
  e.Get = [own = std::move(e.Get), wrapper = std::move(Wrapper)](TAutoObject& o, const TVariantArgs& a) {
    return wrapper(o, a, own);
  };
}

namespace dispatch_detail {

void ThrowNoInterface(const TVariant& value, const TGUID& iid) {
  throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into interface %2")
                                  .arg(VarTypeName(value.VarType()), GUIDToString(iid)));
}

void ThrowNotAnArray(const TVariant& value) {
  throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                  .arg(VarTypeName(value.VarType()), VarTypeName(varArray | varVariant)));
}

void ThrowArgError(HRESULT code, int index) { throw EDispatchArgError(code, index); }

}  // namespace dispatch_detail

namespace {

// The reference behind ByRef: the caller's variable, not owned.
class TVariantRef final : public TComObject, public IVariantRef {
 public:
  explicit TVariantRef(TVariant* target) : FTarget(target) {}
  TVariant* Target() override { return FTarget; }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IVariantRef::IID) {
      *obj = static_cast<IVariantRef*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }

 private:
  TVariant* FTarget;
};

}  // namespace

TVariant ByRef(TVariant& variable) { return TVariant::Unknown(new TVariantRef(&variable)); }

TVariant* ByRefTarget(const TVariant& arg) {
  if (arg.VarType() != varUnknown) return nullptr;
  // An ordinary object does not answer IVariantRef, so it yields nullptr and counts as a plain
  // value.
  ComPtr<IVariantRef> ref = arg.ToUnknown().As<IVariantRef>();
  return ref ? ref->Target() : nullptr;
}

const TVariant& ArgValue(const TVariant& arg) {
  const TVariant* target = ByRefTarget(arg);
  // Only one level is followed. The result refers to the caller's variable or to arg itself, so it
  // must not outlive them.
  return target ? *target : arg;
}

const TDispatchMember* TDispatchTable::Find(const QString& name) const {
  auto it = FByName.constFind(name.toLower());
  return it == FByName.constEnd() ? nullptr : &FMembers[*it];
}

const TDispatchMember* TDispatchTable::Find(TDispID id) const {
  auto it = FById.constFind(id);
  return it == FById.constEnd() ? nullptr : &FMembers[*it];
}

const TDispatchTable& TAutoObject::DispatchTable() const {
  static const TDispatchTable empty;
  return empty;
}

QString TAutoObject::SourceName() const {
  if (Factory()) return Factory()->ProgID();
  return QString::fromUtf8(typeid(*this).name());
}

void TAutoObject::Initialize() {
  // typeid gives the most derived class only once construction is complete, so this lookup cannot
  // move into a constructor. A factory already set is kept.
  if (!Factory()) SetFactory(ComClassManager().GetFactoryFromClassType(std::type_index(typeid(*this))));
}

// The class's own dual interface is answered by the class that implements it.
bool TAutoObject::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IDispatch::IID) {
    *obj = static_cast<IDispatch*>(this);
    return true;
  }
  return TComObject::GetInterface(iid, obj);
}

HRESULT TAutoObject::GetIDsOfNames(const QString& name, TDispID* id) {
  if (!id) return E_POINTER;
  const TDispatchMember* m = DispatchTable().Find(name);
  *id = m ? m->DispID : DISPID_UNKNOWN;
  return m ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT TAutoObject::Invoke(TDispID id, uint16_t flags, const TVariantArgs& args, TVariant* result,
                            TExcepInfo* excep) {
  const TDispatchMember* m = DispatchTable().Find(id);
  if (!m) return DISP_E_MEMBERNOTFOUND;
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  // Get serves methods and property reads alike, so either flag reaches it; a put flag takes
  // precedence over both.
  if (put ? !m->Put : (!m->Get || !(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))) return DISP_E_MEMBERNOTFOUND;
  // A put's last argument is the value and is not counted. Setting Items(3) passes two arguments
  // and gives 1; a put without arguments gives -1, which falls below a MinArgs of 0 and is refused
  // before args.back() is read.
  const int given = static_cast<int>(args.size()) - (put ? 1 : 0);
  if (given < m->MinArgs || given > m->MaxArgs) return DISP_E_BADPARAMCOUNT;

  // Bound members index up to MaxArgs without checking the size. With MinArgs 1 and MaxArgs 3, a
  // call with one argument gets two ParamNotFound values appended.
  TVariantArgs full(args.begin(), args.begin() + given);
  while (static_cast<int>(full.size()) < m->MaxArgs) full.push_back(TVariant::ParamNotFound());

  TVariant value;
  // The inner catch keeps a conversion failure from reaching SafeCall, so the caller receives the
  // plain code, such as DISP_E_TYPEMISMATCH, and not DISP_E_EXCEPTION.
  HRESULT argError = S_OK;
  const HRESULT hr = SafeCall(SourceName(), [&] {
    try {
      if (put)
        m->Put(*this, full, args.back());
      else
        value = m->Get(*this, full);
    } catch (const EDispatchArgError& e) {
      // A bound member's argument did not convert: the member never ran.
      argError = e.ErrorCode();
    }
  });
  if (argError != S_OK) return argError;
  if (Failed(hr)) {
    TErrorInfo info;
    TakeErrorInfo(info);
    if (excep) *excep = TExcepInfo{hr, info.Source, info.Description};
    return DISP_E_EXCEPTION;
  }
  if (result) *result = std::move(value);
  return S_OK;
}

void TAutoObject::EventConnect(const ComPtr<IUnknown>& sink, bool connecting) {
  FEventSink.reset();
  if (connecting && sink) {
    const auto* factory = dynamic_cast<const TAutoObjectFactory*>(Factory());
    // Without a TAutoObjectFactory or an event interface there is nothing to check against, and
    // the sink is kept as it is. One that lacks the interface leaves FEventSink empty, and
    // EventSinkChanged is still called.
    if (!factory || factory->EventIID().IsNull() || Supports(sink.get(), factory->EventIID())) FEventSink = sink;
  }
  EventSinkChanged(FEventSink);
}

TVariant DispatchInvoke(IDispatch* object, const QString& name, uint16_t flags, const TVariantArgs& args) {
  if (!object) throw EOleError(QStringLiteral("Variant does not reference an automation object"));
  TDispID id = DISPID_UNKNOWN;
  if (Failed(object->GetIDsOfNames(name, &id)))
    throw EOleError(QStringLiteral("Method '%1' not supported by automation object").arg(name));
  TVariant result;
  TExcepInfo excep;
  const HRESULT hr = object->Invoke(id, flags, args, &result, &excep);
  if (hr == DISP_E_EXCEPTION) {
    if (excep.SCode == E_ABORT) throw EAbort(excep.Description);
    throw EOleException(excep.Description, excep.SCode, excep.Source);
  }
  // Codes that carry no TExcepInfo, such as DISP_E_BADPARAMCOUNT, are raised here.
  OleCheck(hr);
  return result;
}

TVariant OleCallMethod(IDispatch* object, const QString& name, const TVariantArgs& args) {
  return DispatchInvoke(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
}

TVariant OleGetProperty(IDispatch* object, const QString& name, const TVariantArgs& args) {
  return DispatchInvoke(object, name, DISPATCH_PROPERTYGET, args);
}

void OleSetProperty(IDispatch* object, const QString& name, const TVariant& value, const TVariantArgs& args) {
  TVariantArgs all = args;
  // Invoke reads the new value from the end, after the indexes: {3} becomes {3, value}.
  all.push_back(value);
  DispatchInvoke(object, name, DISPATCH_PROPERTYPUT, all);
}

}  // namespace tavex
