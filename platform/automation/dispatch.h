#pragma once
// Late binding by name: IDispatch with GetIDsOfNames and Invoke over a
// per-class table of members, and TAutoObject, the automation object that
// answers them. Arguments travel in their natural order (first argument
// first); for a property put the new value is the last argument.
//
// A dual interface derives *virtually* from IDispatch
// (`class IPowerInfoSystem : public virtual IDispatch`), so a class that is
// a TAutoObject and implements it has one IDispatch, TAutoObject's.
//
// A table member is usually bound to the class's own member functions and
// its conversions follow from their signatures (see "Binders" below); a dual
// interface declares its members once in a member list (TAVEX_DISPATCH_MEMBERS)
// from which both its pure virtual functions and its table are made.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <concepts>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/automation/safecall.h"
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

// A table that cannot be: two members with one dispid or one name (a
// property's get and put excepted).
TAVEX_EXCEPTION(EDispatchTableError, EOleError);

class TDispatchTable {
 public:
  // A member whose dispid or name another member already has raises
  // EDispatchTableError, except the get and the put of one property: the
  // second of them joins the first (same name, dispid and index count).
  void Add(TDispatchMember member);
  // Puts Wrapper in front of the get side of the member of that dispid: it
  // receives the call and the member's own get (a class that checks what a
  // member gives a script). Raises EDispatchTableError when there is none.
  using TGet = std::function<TVariant(TAutoObject&, const TVariantArgs&)>;
  void WrapGet(TDispID id, std::function<TVariant(TAutoObject&, const TVariantArgs&, const TGet&)> Wrapper);
  const TDispatchMember* Find(const QString& name) const;
  const TDispatchMember* Find(TDispID id) const;
  const std::vector<TDispatchMember>& Members() const { return FMembers; }

 private:
  std::vector<TDispatchMember> FMembers;
  QHash<QString, size_t> FByName;
  QHash<TDispID, size_t> FById;
};

// ---- Conversions ----
//
// How a parameter or a result of a member function crosses the automation
// boundary, decided by its C++ type:
//   bool                 Boolean, -1 / 0 (in: any number, "True", "False")
//   integers, enums      range-checked: a value that does not fit raises
//                        EVariantOverflowError, it never wraps; enums are Integer
//   float, double        Single, Double
//   TOleDate             Date (TDateTime itself is a double and crosses as one)
//   QString              OleStr
//   QByteArray           array of Byte
//   TVariant             as it stands
//   ComPtr<I>            Dispatch (Unknown when I is no IDispatch) holding its
//                        own reference; in (also as an I* parameter): empty is
//                        nil, an object without I does not convert
//   std::vector<E>       variant array, each element converted as E
//   a class with FromAutomationInteger / AutomationInteger
//                        Integer, made by the class's own boundary, which
//                        raises for a number that names nothing
// A value that does not convert raises EVariantTypeCastError.

namespace dispatch_detail {

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
struct TComPtrOf : std::false_type {};
template <class I>
struct TComPtrOf<ComPtr<I>> : std::true_type {
  using Interface = I;
};
template <class T>
struct TVectorOf : std::false_type {};
template <class E, class A>
struct TVectorOf<std::vector<E, A>> : std::true_type {
  using Element = E;
};

template <class N>
constexpr uint16_t IntegerKind() {
  if constexpr (std::is_signed_v<N>)
    return sizeof(N) == 1 ? varShortInt : sizeof(N) == 2 ? varSmallint : sizeof(N) == 4 ? varInteger : varInt64;
  else
    return sizeof(N) == 1 ? varByte : sizeof(N) == 2 ? varWord : sizeof(N) == 4 ? varLongWord : varUInt64;
}

// Enumerations are Integer; a narrower one keeps its own range.
template <class E>
using TEnumBase = std::conditional_t<(sizeof(E) < 4), std::underlying_type_t<E>, int32_t>;

[[noreturn]] void ThrowNoInterface(const TVariant& value, const TGUID& iid);
[[noreturn]] void ThrowNotAnArray(const TVariant& value);

template <class I>
ComPtr<I> InterfaceFromVariant(const TVariant& value) {
  ComPtr<IUnknown> unknown = value.ToUnknown();
  if constexpr (std::is_same_v<I, IUnknown>) {
    return unknown;
  } else {
    if (!unknown) return {};
    ComPtr<I> r = unknown.template As<I>();
    if (!r) ThrowNoInterface(value, I::IID);
    return r;
  }
}

template <class I>
TVariant InterfaceToVariant(I* p) {
  if constexpr (std::is_convertible_v<I*, IDispatch*>)
    return TVariant::Dispatch(p);
  else
    return TVariant::Unknown(p);
}

}  // namespace dispatch_detail

template <class A>
A FromVariant(const TVariant& v) {
  using namespace dispatch_detail;
  if constexpr (std::is_same_v<A, TVariant>) {
    return v;
  } else if constexpr (std::is_same_v<A, bool>) {
    return v.ToBoolean();
  } else if constexpr (requires(int32_t n) {
                         { A::FromAutomationInteger(n) } -> std::same_as<A>;
                       }) {
    return A::FromAutomationInteger(v.ToInteger());
  } else if constexpr (std::is_enum_v<A>) {
    return static_cast<A>(FromVariant<TEnumBase<A>>(v));
  } else if constexpr (std::is_integral_v<A>) {
    static_assert(std::is_signed_v<A> || sizeof(A) < 8, "UInt64 is not an automation type");
    if constexpr (sizeof(A) == 8)
      return v.ToInt64();
    else if constexpr (std::is_same_v<A, int32_t>)
      return v.ToInteger();
    else
      return static_cast<A>(v.AsType(IntegerKind<A>()).ToInt64());
  } else if constexpr (std::is_same_v<A, double>) {
    return v.ToDouble();
  } else if constexpr (std::is_same_v<A, float>) {
    return static_cast<float>(v.AsType(varSingle).ToDouble());
  } else if constexpr (std::is_same_v<A, TOleDate>) {
    return TOleDate(v.ToDate());
  } else if constexpr (std::is_same_v<A, QString>) {
    return v.ToString();
  } else if constexpr (std::is_same_v<A, QByteArray>) {
    return v.ToBytes();
  } else if constexpr (TComPtrOf<A>::value) {
    return InterfaceFromVariant<typename TComPtrOf<A>::Interface>(v);
  } else if constexpr (TVectorOf<A>::value) {
    if (!v.IsArray()) ThrowNotAnArray(v);
    A r;
    r.reserve(v.ArrayCount());
    for (int i = v.ArrayLowBound(), high = v.ArrayHighBound(); i <= high; ++i)
      r.push_back(FromVariant<typename TVectorOf<A>::Element>(v.GetElement(i)));
    return r;
  } else {
    static_assert(kAlwaysFalse<A>, "no automation conversion for this parameter type");
  }
}

template <class R>
TVariant ToVariant(const R& value) {
  using namespace dispatch_detail;
  if constexpr (std::is_same_v<R, TVariant>) {
    return value;
  } else if constexpr (std::is_same_v<R, bool>) {
    return TVariant(value);
  } else if constexpr (requires {
                         { value.AutomationInteger() } -> std::same_as<int32_t>;
                       }) {
    return TVariant(value.AutomationInteger());
  } else if constexpr (std::is_enum_v<R>) {
    return TVariant(static_cast<int32_t>(value));
  } else if constexpr (std::is_integral_v<R>) {
    static_assert(std::is_signed_v<R> || sizeof(R) < 8, "UInt64 is not an automation type");
    return TVariant(value);
  } else if constexpr (std::is_floating_point_v<R>) {
    return TVariant(value);
  } else if constexpr (std::is_same_v<R, TOleDate>) {
    return TVariant::Date(value.Value);
  } else if constexpr (std::is_same_v<R, QString>) {
    return TVariant(value);
  } else if constexpr (std::is_same_v<R, QByteArray>) {
    return TVariant::FromBytes(value);
  } else if constexpr (TComPtrOf<R>::value) {
    return InterfaceToVariant(value.get());
  } else if constexpr (TVectorOf<R>::value) {
    std::vector<TVariant> items;
    items.reserve(value.size());
    for (const auto& item : value) items.push_back(ToVariant(item));
    return TVariant::ArrayOf(items);
  } else {
    static_assert(kAlwaysFalse<R>, "no automation conversion for this result type");
  }
}

// ---- By-reference arguments ----
//
// A member with an out parameter (a non-const reference, as in
// `bool ReadXY(const QString& Name, double& X, double& Y)`) sets the caller's
// variables when they come by reference:
//   TVariant x, y;
//   OleCallMethod(d, "ReadXY", {TVariant("P"), ByRef(x), ByRef(y)});
// The variable must outlive the call and is set only when the member succeeds.
// A plain value in an out position is the parameter's starting value and what
// the member sets is dropped; a reference in a by-value position passes its
// variable's value. An out parameter left out or Empty starts as its type's
// zero.

class IVariantRef : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{CA503BD3-C10F-42AE-99E2-BB60C35B4AE4}"_guid;
  virtual TVariant* Target() = 0;
};

// An argument that refers to `variable`.
TVariant ByRef(TVariant& variable);
// The variable a by-reference argument refers to; nullptr for any other value.
TVariant* ByRefTarget(const TVariant& arg);
// What an argument carries: the variable's value for a reference, else itself
// (members written over TVariantArgs read their arguments through it).
const TVariant& ArgValue(const TVariant& arg);

// ---- Binders ----

// An argument that does not convert to its parameter. Invoke answers with the
// code itself, as automation does: DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW, or
// DISP_E_PARAMNOTFOUND for a required argument marked as left out.
class EDispatchArgError : public EOleSysError {
 public:
  EDispatchArgError(HRESULT code, int argIndex) : EOleSysError(QString(), code), FArgIndex(argIndex) {}
  // Position of the argument, from 0 (a put's value comes last).
  int ArgIndex() const { return FArgIndex; }
  const char* ClassName() const override { return "EDispatchArgError"; }

 private:
  int FArgIndex;
};

// Defaults of the last arguments of a bound member, which callers may then
// leave out: .Method("FindOnMap", 0xe3, &T::FindOnMap, Optional(TVariant(), 0, QString())).
template <class... D>
struct TOptional {
  std::tuple<D...> Values;
};
template <class... D>
TOptional<std::decay_t<D>...> Optional(D&&... values) {
  return {std::tuple<std::decay_t<D>...>(std::forward<D>(values)...)};
}

namespace dispatch_detail {

template <class M>
struct TMemberTraits;
template <class R, class C, class... A>
struct TMemberTraits<R (C::*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct TMemberTraits<R (C::*)(A...) const> : TMemberTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct TMemberTraits<R (C::*)(A...) noexcept> : TMemberTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct TMemberTraits<R (C::*)(A...) const noexcept> : TMemberTraits<R (C::*)(A...)> {};

// What holds a converted argument during the call, and how it is passed; an
// out parameter (a non-const reference) gets the holder itself.
template <class A>
struct TArgHolder {
  static_assert(!std::is_rvalue_reference_v<A>, "no automation conversion for an rvalue reference");
  using Type = std::remove_cvref_t<A>;
  static constexpr bool kOut = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
  static Type& Pass(Type& held) { return held; }
};
template <class I>
  requires std::is_class_v<I>
struct TArgHolder<I*> {
  using Type = ComPtr<I>;
  static constexpr bool kOut = false;
  static I* Pass(const Type& held) { return held.get(); }
};

template <class M>
inline constexpr std::size_t kArity = std::tuple_size_v<typename TMemberTraits<M>::Args>;
template <class M, std::size_t I>
using TArgOf = std::tuple_element_t<I, typename TMemberTraits<M>::Args>;
template <class M, std::size_t I>
using THeldArg = typename TArgHolder<TArgOf<M, I>>::Type;
template <class M, std::size_t I>
inline constexpr bool kOutArg = TArgHolder<TArgOf<M, I>>::kOut;

[[noreturn]] void ThrowArgError(HRESULT code, int index);

template <class H>
H ConvertArg(const TVariant& v, int index) {
  if constexpr (!std::is_same_v<H, TVariant>)
    if (v.IsParamNotFound()) ThrowArgError(DISP_E_PARAMNOTFOUND, index);
  try {
    return FromVariant<H>(v);
  } catch (const EVariantOverflowError&) {
    ThrowArgError(DISP_E_OVERFLOW, index);
  } catch (const EVariantError&) {
    ThrowArgError(DISP_E_TYPEMISMATCH, index);
  }
}

// The defaults of the last K parameters of M, converted to their held types.
template <class M, class... D>
auto MakeDefaults(TOptional<D...> optional) {
  constexpr std::size_t N = kArity<M>, K = sizeof...(D);
  static_assert(K <= N, "more defaults than parameters");
  return [&]<std::size_t... J>(std::index_sequence<J...>) {
    return std::tuple<THeldArg<M, N - K + J>...>(
        THeldArg<M, N - K + J>(std::get<J>(std::move(optional.Values)))...);
  }(std::make_index_sequence<K>());
}

// A member function bound to a table: converts the arguments (all of them,
// before the call, so a conversion failure is never the member's), calls the
// member on the object and converts the result.
template <class T, class M, class Defaults>
class TBoundMember {
 public:
  static constexpr std::size_t kArgs = kArity<M>;
  static constexpr std::size_t kFirstOptional = kArgs - std::tuple_size_v<Defaults>;

  TBoundMember(M member, Defaults defaults) : FMember(member), FDefaults(std::move(defaults)) {}
  // `args` holds at least kArgs values (Invoke pads left-out ones).
  TVariant operator()(T& object, const TVariantArgs& args) const {
    return Call(object, args, std::make_index_sequence<kArgs>());
  }

 private:
  template <std::size_t I>
  THeldArg<M, I> Convert(const TVariantArgs& args) const {
    const TVariant& v = ArgValue(args[I]);
    if constexpr (I >= kFirstOptional)
      if (v.IsParamNotFound()) return std::get<I - kFirstOptional>(FDefaults);
    if constexpr (kOutArg<M, I>)
      if (v.IsParamNotFound() || v.IsEmpty()) return THeldArg<M, I>();
    return ConvertArg<THeldArg<M, I>>(v, static_cast<int>(I));
  }

  // Hands an out parameter's value back to the caller's variable.
  template <std::size_t I>
  static void WriteBack(const TVariantArgs& args, const THeldArg<M, I>& held) {
    if constexpr (kOutArg<M, I>)
      if (TVariant* target = ByRefTarget(args[I])) *target = ToVariant<THeldArg<M, I>>(held);
  }

  template <std::size_t... I>
  TVariant Call(T& object, const TVariantArgs& args, std::index_sequence<I...>) const {
    std::tuple<THeldArg<M, I>...> held{Convert<I>(args)...};  // in order, left to right
    using R = typename TMemberTraits<M>::Result;
    TVariant result;
    if constexpr (std::is_void_v<R>)
      (object.*FMember)(TArgHolder<TArgOf<M, I>>::Pass(std::get<I>(held))...);
    else
      result = ToVariant<std::remove_cvref_t<R>>(
          (object.*FMember)(TArgHolder<TArgOf<M, I>>::Pass(std::get<I>(held))...));
    (WriteBack<I>(args, std::get<I>(held)), ...);
    return result;
  }

  M FMember;
  Defaults FDefaults;
};

}  // namespace dispatch_detail

// A table written with the class's own type: T derives from TAutoObject.
//
// Members are bound to member functions of T or of an interface T
// implements, and convert by their types (see Conversions):
//   .Property("AutoConnect", 0xe5, &T::AutoConnect, &T::SetAutoConnect)
//   .Property("ModuleVersion", 0x240, &T::ModuleVersion)          read-only
//   .Property("Items", 0x10, &T::Items, &T::SetItems)             indexed: Items(i), SetItems(i, v)
//   .Method("ObjectByID", 0xd5, &T::ObjectByID)
//   .Procedure("Refresh", 0x20, &T::Refresh, Optional(false))     last argument optional
// A member whose arguments no one signature fits (overloads by count) takes a
// TVariantArgs lambda: .Method("DistanceTo", 9, 1, 3, [](T& self, const TVariantArgs& args) {...}).
template <class T>
class TDispatchTableOf : public TDispatchTable {
 public:
  template <class M, class... D>
    requires std::is_member_function_pointer_v<M>
  TDispatchTableOf& Method(const QString& name, TDispID id, M member, TOptional<D...> optional = {}) {
    return PropertyGet(name, id, member, std::move(optional));
  }
  template <class M, class... D>
    requires std::is_member_function_pointer_v<M>
  TDispatchTableOf& Procedure(const QString& name, TDispID id, M member, TOptional<D...> optional = {}) {
    static_assert(std::is_void_v<typename dispatch_detail::TMemberTraits<M>::Result>,
                  "a procedure returns nothing; bind it as a Method");
    return PropertyGet(name, id, member, std::move(optional));
  }
  template <class G>
    requires std::is_member_function_pointer_v<G>
  TDispatchTableOf& Property(const QString& name, TDispID id, G getter) {
    return PropertyGet(name, id, getter);
  }
  template <class G, class S>
    requires std::is_member_function_pointer_v<G> && std::is_member_function_pointer_v<S>
  TDispatchTableOf& Property(const QString& name, TDispID id, G getter, S setter) {
    static_assert(dispatch_detail::kArity<S> == dispatch_detail::kArity<G> + 1,
                  "the setter takes the getter's indexes and the value");
    return PropertyGet(name, id, getter).PropertyPut(name, id, setter);
  }
  // One side of a property (or a method) at a time, as member lists declare them.
  template <class M, class... D>
    requires std::is_member_function_pointer_v<M>
  TDispatchTableOf& PropertyGet(const QString& name, TDispID id, M getter, TOptional<D...> optional = {}) {
    using Bound = dispatch_detail::TBoundMember<T, M, decltype(dispatch_detail::MakeDefaults<M>(std::move(optional)))>;
    Bound bound(getter, dispatch_detail::MakeDefaults<M>(std::move(optional)));
    const int maxArgs = static_cast<int>(Bound::kArgs);
    Add({name, id, static_cast<int>(Bound::kFirstOptional), maxArgs,
         [bound](TAutoObject& o, const TVariantArgs& a) { return bound(static_cast<T&>(o), a); }, {}});
    return *this;
  }
  template <class M>
    requires std::is_member_function_pointer_v<M>
  TDispatchTableOf& PropertyPut(const QString& name, TDispID id, M setter) {
    using Bound = dispatch_detail::TBoundMember<T, M, std::tuple<>>;
    static_assert(Bound::kArgs >= 1, "a setter takes the value");
    Bound bound(setter, {});
    const int indexes = static_cast<int>(Bound::kArgs) - 1;
    Add({name, id, indexes, indexes, {}, [bound](TAutoObject& o, const TVariantArgs& a, const TVariant& v) {
           TVariantArgs all(a.begin(), a.end());
           all.push_back(v);
           bound(static_cast<T&>(o), all);
         }});
    return *this;
  }
  // Every member of interface I, from its member list (TAVEX_DISPATCH_MEMBERS).
  template <class I>
  TDispatchTableOf& Interface() {
    static_assert(std::is_base_of_v<I, T>, "the class does not implement the interface");
    I::BindDispatch(*this);
    return *this;
  }

  TDispatchTableOf& Method(const QString& name, TDispID id, int minArgs, int maxArgs,
                           std::function<TVariant(T&, const TVariantArgs&)> fn) {
    Add({name, id, minArgs, maxArgs,
         [fn](TAutoObject& o, const TVariantArgs& a) { return fn(static_cast<T&>(o), a); }, {}});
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

// The table of class T made from the member lists of the interfaces it
// implements (one table per class, made on first use).
template <class T, class... I>
const TDispatchTable& InterfaceDispatchTable() {
  static const TDispatchTableOf<T> table = [] {
    TDispatchTableOf<T> t;
    (t.template Interface<I>(), ...);
    return t;
  }();
  return table;
}

// ---- Member lists ----
//
// A dual interface writes its members once, in slot order, as a list macro
// whose rows are M(kind, slot, dispid, result, name, (parameters) [, defaults]):
//
//   #define TAVEX_IMODELPOINT_MEMBERS(M)
//     M(GET, 0, 1, double, X, ())
//     M(PUT, 1, 1, void, X, (double value))
//     M(METHOD, 2, 3, double, DistanceTo, (double x, double y), 0.0)
//   (each row but the last ending in a backslash)
//
//   class IModelPoint : public virtual IDispatch {
//    public:
//     static constexpr TGUID IID = ...;
//     TAVEX_DISPATCH_MEMBERS(IModelPoint, TAVEX_IMODELPOINT_MEMBERS)
//   };
//
// Kinds: METHOD `result name(parameters)`; GET `result name(indexes)`;
// PUT `void Setname(indexes, value)` (get and put of one property share its
// dispid). Trailing defaults make the last arguments optional. The macro
// declares the pure virtual functions in that order, the constexpr list
// DispatchSlots, and BindDispatch, which fills a TDispatchTableOf; the class's
// table is then InterfaceDispatchTable<TClass, IInterface>(). Slot numbers
// must grow down the list (gaps allowed while an interface is partly built)
// and no two members may share a dispid: the compiler checks both
// (CheckInterfaceSlots). Comments inside a list are /* */ comments.

enum class TSlotKind : uint8_t { Method, Get, Put };

struct TInterfaceSlot {
  int Slot;
  TDispID DispID;
  TSlotKind Kind;
  const char* Name;
};

// The first row of a member list that breaks the rules; Row -1 when none.
struct TSlotProblem {
  int Row = -1;
  const char* Text = "";
};

namespace dispatch_detail {
constexpr bool SameMemberName(const char* a, const char* b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b)
    if (lower(*a) != lower(*b)) return false;
  return *a == *b;
}
}  // namespace dispatch_detail

constexpr TSlotProblem CheckInterfaceSlots(const TInterfaceSlot* rows, std::size_t count) {
  for (std::size_t j = 0; j < count; ++j) {
    const TInterfaceSlot& s = rows[j];
    if (s.Slot < 0 || (j > 0 && s.Slot <= rows[j - 1].Slot))
      return {static_cast<int>(j), "member declared out of its slot order"};
    for (std::size_t i = 0; i < j; ++i) {
      const TInterfaceSlot& e = rows[i];
      const bool sameName = dispatch_detail::SameMemberName(e.Name, s.Name);
      const bool getAndPut = sameName && e.Kind != s.Kind && e.Kind != TSlotKind::Method && s.Kind != TSlotKind::Method;
      if (e.DispID == s.DispID && !getAndPut) return {static_cast<int>(j), "member shares its dispid with another"};
      if (sameName && e.DispID != s.DispID) return {static_cast<int>(j), "member has another member's name"};
    }
  }
  return {};
}
template <std::size_t N>
constexpr TSlotProblem CheckInterfaceSlots(const TInterfaceSlot (&rows)[N]) {
  return CheckInterfaceSlots(rows, N);
}

#define TAVEX_DISPATCH_MEMBERS(Interface, LIST)                                                       \
  LIST(TAVEX_DISPATCH_DECLARE_)                                                                       \
  static constexpr ::tavex::TInterfaceSlot DispatchSlots[] = TAVEX_DISPATCH_SLOTS(LIST);              \
  /* On failure the note gives the row (from 0) of the first bad member. */                          \
  static_assert(::tavex::CheckInterfaceSlots(DispatchSlots).Row == -1,                               \
                #Interface ": a member is out of its slot order or shares a dispid or a name");       \
  template <class Table>                                                                              \
  static void BindDispatch(Table& t) {                                                                \
    using Self = Interface;                                                                           \
    LIST(TAVEX_DISPATCH_BIND_)                                                                        \
  }

// The rows of a member list as an initializer of TInterfaceSlot[].
#define TAVEX_DISPATCH_SLOTS(LIST) {LIST(TAVEX_DISPATCH_SLOT_)}

#define TAVEX_DISPATCH_DECLARE_(kind, slot, id, R, Name, Params, ...) TAVEX_DISPATCH_DECLARE_##kind(R, Name, Params)
#define TAVEX_DISPATCH_DECLARE_METHOD(R, Name, Params) virtual R Name Params = 0;
#define TAVEX_DISPATCH_DECLARE_GET(R, Name, Params) virtual R Name Params = 0;
#define TAVEX_DISPATCH_DECLARE_PUT(R, Name, Params) virtual void Set##Name Params = 0;

#define TAVEX_DISPATCH_SLOT_(kind, slot, id, R, Name, Params, ...) {slot, id, TAVEX_DISPATCH_KIND_##kind, #Name},
#define TAVEX_DISPATCH_KIND_METHOD ::tavex::TSlotKind::Method
#define TAVEX_DISPATCH_KIND_GET ::tavex::TSlotKind::Get
#define TAVEX_DISPATCH_KIND_PUT ::tavex::TSlotKind::Put

#define TAVEX_DISPATCH_BIND_(kind, slot, id, R, Name, Params, ...) \
  TAVEX_DISPATCH_BIND_##kind(#Name, id, Name __VA_OPT__(, ::tavex::Optional(__VA_ARGS__)));
#define TAVEX_DISPATCH_BIND_METHOD(text, id, Name, ...) t.Method(text, id, &Self::Name __VA_OPT__(, __VA_ARGS__))
#define TAVEX_DISPATCH_BIND_GET(text, id, Name, ...) t.PropertyGet(text, id, &Self::Name __VA_OPT__(, __VA_ARGS__))
#define TAVEX_DISPATCH_BIND_PUT(text, id, Name, ...) t.PropertyPut(text, id, &Self::Set##Name)

}  // namespace tavex
