/*
 * Parses link texts, keeps the registry of actions they may name, stores a link's settings and
 * exposes a link to automation. The registry exists between StartHotLinks and StopHotLinks;
 * outside that time lookups find nothing and registration raises. A THotLink and its TCHotLink
 * refer to each other, the link through its slot and the companion by a plain pointer, so each
 * side has to be cleared when the other goes.
 */
#include "framework/vectors/hot_links.h"

#include "core/startup/startup.h"
#include "framework/linkeddb/browser_items_com.h"
#include "framework/streams/property_stream.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

// A null inner pointer means not started, which differs from started with no actions. The local
// static is made at first use, so static initialisation order does not matter.
std::unique_ptr<std::vector<std::unique_ptr<THotLinkAction>>>& Registry() {
  static std::unique_ptr<std::vector<std::unique_ptr<THotLinkAction>>> R;
  return R;
}

[[noreturn]] void SpecError(const char* What, const QString& Text) {
  throw Exception(QStringLiteral("Ошибка задания горячей связи: %1 (%2)").arg(QString::fromUtf8(What), Text));
}

}  // namespace

// ---------------------------------------------------------------- parsing

void ParseHotLinkSpec(const QString& Spec, bool Strict, QString& Code, QString& Value, QString& Params) {
  // The outputs are cleared before Spec is copied, so Spec must not be the same string as one of
  // them.
  Code.clear();
  Value.clear();
  Params.clear();
  QString Text = Spec;
  // The first "=" counts as a label's end only before the first "@": "Doc=@open(a=1):x" loses
  // "Doc=", while "@open(a=1):x" stays whole. Without "@" the cut is made too, so "a=b" becomes
  // "b".
  const qsizetype Equal = Text.indexOf(u'='), At = Text.indexOf(u'@');
  // A leading label ending in "=" is no part of the link.
  if (Equal >= 0 && (At < 0 || Equal < At)) Text = Text.mid(Equal + 1);
  // Text without "@" is a plain value, also in strict mode; the caller then supplies the code.
  if (!Text.startsWith(u'@')) {
    Value = Text;
    return;
  }
  const qsizetype Open = Text.indexOf(u'(');
  qsizetype Separator = -1;
  qsizetype CodeEnd = -1;  // where the code part ends (exclusive)
  if (Open < 0) {
    Separator = Text.indexOf(u':');
    CodeEnd = Separator;
  } else {
    // With a bracket the separator is "):", so a colon among the parameters does not split the
    // text: "@open(C:1):x" gives code "open", parameters "C:1" and value "x".
    const qsizetype Closing = Text.indexOf(QStringLiteral("):"));
    if (Closing < 0 || Closing < Open) {
      // The bracket belongs to the value, or is never closed, so the first colon decides:
      // "@open:f(1)" gives code "open" and value "f(1)".
      Separator = Text.indexOf(u':');
      CodeEnd = Separator;
    } else {
      Separator = Closing + 1;
      CodeEnd = Closing + 1;  // the ")" belongs to the code
    }
  }
  if (Separator < 0) {
    if (Strict) SpecError("не хватает двоеточия", Text);
    Value = Text;
    return;
  }
  Value = Text.mid(Separator + 1);
  Code = Text.mid(1, CodeEnd - 1).trimmed();
  const qsizetype CodeOpen = Code.indexOf(u'(');
  if (CodeOpen >= 0) {
    const qsizetype CodeClose = Code.indexOf(u')');
    if (Strict && (CodeClose < 0 || CodeClose < CodeOpen)) SpecError("не хватает закрывающейся скобки", Text);
    // When not strict, an unclosed bracket runs to the end of the code part: "@open(a:b" gives
    // code "open", parameters "a" and value "b".
    Params = (CodeClose > CodeOpen ? Code.mid(CodeOpen + 1, CodeClose - CodeOpen - 1) : Code.mid(CodeOpen + 1))
                 .trimmed();
    Code = Code.left(CodeOpen).trimmed();
  }
  if (Strict && Code.isEmpty()) SpecError("не задан код связи", Text);
}

// ---------------------------------------------------------------- actions

std::vector<std::unique_ptr<THotLinkAction>>& HotLinkActions() {
  // Callers can loop over the result without a null check. The fallback list is emptied on each
  // such call, so nothing added to it lasts.
  static std::vector<std::unique_ptr<THotLinkAction>> Empty;
  return Registry() ? *Registry() : (Empty.clear(), Empty);
}

// Entries are held by pointer, so the returned reference survives later registrations; it ends
// when the action is unregistered or the registry stops.
THotLinkAction& RegisterHotLinkAction(const QString& Code, bool AcceptsParams, THotLinkActionProc Proc,
                                      IHotLinkActionHandler* Handler) {
  if (!Registry()) throw Exception(QStringLiteral("Действия горячих связей не запущены"));
  auto Action = std::make_unique<THotLinkAction>();
  Action->ActionCode = Code;
  Action->AcceptsParams = AcceptsParams;
  Action->ActionProc = std::move(Proc);
  Action->ActionHandler = Handler;
  Registry()->push_back(std::move(Action));
  return *Registry()->back();
}

// Drops every entry of the code, duplicates included. Pointers obtained earlier from
// FindHotLinkAction for this code are then dangling.
void UnregisterHotLinkAction(const QString& Code) {
  if (!Registry()) return;
  auto& L = *Registry();
  L.erase(std::remove_if(L.begin(), L.end(), [&](const auto& A) { return A->ActionCode == Code; }), L.end());
}

THotLinkAction* FindHotLinkAction(const QString& Code) {
  if (!Registry()) return nullptr;
  for (const auto& A : *Registry())
    if (A->ActionCode == Code) return A.get();
  return nullptr;
}

// A second call keeps the registry and its entries.
void StartHotLinks() {
  if (!Registry()) Registry() = std::make_unique<std::vector<std::unique_ptr<THotLinkAction>>>();
}

void StopHotLinks() { Registry().reset(); }

void RegisterHotLinkProcedures() {
  RegisterInitProcedure(&StartHotLinks, 0);
  RegisterDoneProcedure(&StopHotLinks, 0);
}

// ---------------------------------------------------------------- THotLink

THotLink::~THotLink() = default;

void THotLink::SaveTo(TPropertyStream& Stream) const {
  Stream.WriteBoolean(QStringLiteral("Enabled"), FEnabled, false);
  Stream.WriteString(QStringLiteral("Attr"), FAttr, QString());
  Stream.WriteString(QStringLiteral("DefaultCode"), FDefaultCode, QString());
  Stream.WriteString(QStringLiteral("Parameters"), FParameters, QString());
  Stream.WriteInteger(QStringLiteral("DefID"), FDefID, -1);
  Stream.WriteString(QStringLiteral("DefaultParams"), FDefaultParams, QString());
}

// Overwrites all six settings, so nothing of an earlier state remains. The defaults match those in
// SaveTo and a new link's values, so a missing entry loads as in a fresh link.
void THotLink::LoadFrom(TPropertyStream& Stream) {
  FEnabled = Stream.ReadBoolean(QStringLiteral("Enabled"), false);
  FAttr = Stream.ReadString(QStringLiteral("Attr"), QString());
  FDefaultCode = Stream.ReadString(QStringLiteral("DefaultCode"), QString());
  FParameters = Stream.ReadString(QStringLiteral("Parameters"), QString());
  FDefID = Stream.ReadInteger(QStringLiteral("DefID"), -1);
  FDefaultParams = Stream.ReadString(QStringLiteral("DefaultParams"), QString());
}

ComPtr<IHotLink> THotLink::Com() {
  return linkeddb_com_detail::CompanionOf<TCHotLink>(this, CLASS_HotLink, QStringLiteral("HotLink"), IHotLink::IID);
}

// ---------------------------------------------------------------- TCHotLink

TCHotLink::~TCHotLink() {
  // Another companion may have taken the slot meanwhile; it is emptied only while it still names
  // this one.
  if (FHotLink && FHotLink->ComSlot().Get() == this) FHotLink->ComSlot().Set(nullptr);
}

void TCHotLink::Attach(THotLink* Value) {
  FHotLink = Value;
  if (Value) Value->ComSlot().Set(this);
}

const TDispatchTable& TCHotLink::DispatchTable() const { return InterfaceDispatchTable<TCHotLink, IHotLink>(); }

bool TCHotLink::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IHotLink::IID) {
    *obj = static_cast<IHotLink*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// Once the link is gone, setters drop their value silently and getters return false, an empty
// string or 0.
bool TCHotLink::Enabled() { return FHotLink && FHotLink->Enabled(); }
void TCHotLink::SetEnabled(bool Value) {
  if (FHotLink) FHotLink->SetEnabled(Value);
}
QString TCHotLink::Attr() { return FHotLink ? FHotLink->Attr() : QString(); }
void TCHotLink::SetAttr(const QString& Value) {
  if (FHotLink) FHotLink->SetAttr(Value);
}
QString TCHotLink::DefaultCode() { return FHotLink ? FHotLink->DefaultCode() : QString(); }
void TCHotLink::SetDefaultCode(const QString& Value) {
  if (FHotLink) FHotLink->SetDefaultCode(Value);
}
QString TCHotLink::Parameters() { return FHotLink ? FHotLink->Parameters() : QString(); }
void TCHotLink::SetParameters(const QString& Value) {
  if (FHotLink) FHotLink->SetParameters(Value);
}
// Without a link this is 0, not the -1 a fresh link starts with.
int32_t TCHotLink::DefID() { return FHotLink ? FHotLink->DefID() : 0; }
void TCHotLink::SetDefID(int32_t Value) {
  if (FHotLink) FHotLink->SetDefID(Value);
}

}  // namespace tavex
