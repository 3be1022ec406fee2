#pragma once
// Hot links: the text in one attribute of a figure names an action (open a
// document, show a card...) with its value and parameters, run when the
// user activates the figure in the map window. A vector layer may keep one
// hot link per figure kind. The text reads
//   [label=]@code[(params)]:value   or just   value
// and the actions it may name are registered in HotLinkActions.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/comobjects/com_auto_object.h"
#include "core/containers/object.h"
#include "framework/linkeddb/com_slot.h"
#include "platform/automation/dispatch.h"

namespace tavex {

class TCompositionLayer;
class TCustomContainer;
class TFigure;
class TPropertyStream;
class IHotLink;

class THotLink : public TObject {
 public:
  THotLink() = default;
  ~THotLink() override;
  THotLink(const THotLink&) = delete;
  THotLink& operator=(const THotLink&) = delete;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  // The figure attribute (dataset field) holding the link text.
  const QString& Attr() const { return FAttr; }
  void SetAttr(const QString& Value) { FAttr = Value; }
  // The action when the text names none.
  const QString& DefaultCode() const { return FDefaultCode; }
  void SetDefaultCode(const QString& Value) { FDefaultCode = Value; }
  // The parameters when the text gives none.
  const QString& Parameters() const { return FParameters; }
  void SetParameters(const QString& Value) { FParameters = Value; }
  // The figure kind the value expressions are evaluated under.
  int32_t DefID() const { return FDefID; }
  void SetDefID(int32_t Value) { FDefID = Value; }
  // The value (an expression too) when the text's value is empty.
  const QString& DefaultParams() const { return FDefaultParams; }
  void SetDefaultParams(const QString& Value) { FDefaultParams = Value; }
  // Enabled, with an attribute.
  bool Possible() const { return FEnabled && !FAttr.isEmpty(); }

  // Runs the action the text names; raises on every failure.
  void Execute(TCustomContainer* Container, const QString& AttrValue, TCompositionLayer* Layer, TFigure* Figure);

  // "Enabled", "Attr", "DefaultCode", "Parameters", "DefID", "DefaultParams".
  void SaveTo(TPropertyStream& Stream) const;
  void LoadFrom(TPropertyStream& Stream);

  ComPtr<IHotLink> Com();
  TComSlot& ComSlot() const { return FComSlot; }

 private:
  bool FEnabled = false;
  QString FAttr;
  QString FDefaultCode;
  QString FParameters;
  int32_t FDefID = -1;
  QString FDefaultParams;
  mutable TComSlot FComSlot;
};

// Splits a link text into its code, value and parameters. Strict: a
// missing colon, bracket or code raises; else such a text is all value.
void ParseHotLinkSpec(const QString& Spec, bool Strict, QString& Code, QString& Value, QString& Params);

// What an action does when a script provides it: given the map window's
// automation object, the value and the parameters; Result false fails the
// link.
class IHotLinkActionHandler {
 public:
  virtual void HotLinkAction(IDispatch* Container, const QString& Value, const QString& Params, int16_t& Result) = 0;

 protected:
  ~IHotLinkActionHandler() = default;
};

using THotLinkActionProc =
    std::function<bool(TCustomContainer* Container, TFigure* Figure, const QString& Value, const QString& Params)>;

struct THotLinkAction {
  QString ActionCode;  // compared exactly
  bool AcceptsParams = true;
  THotLinkActionProc ActionProc;
  IHotLinkActionHandler* ActionHandler = nullptr;  // used when ActionProc is empty; not owned
};

// The registered actions; empty outside the area's start-up.
std::vector<std::unique_ptr<THotLinkAction>>& HotLinkActions();
// Registers an action (a later one of the same code is never found).
THotLinkAction& RegisterHotLinkAction(const QString& Code, bool AcceptsParams, THotLinkActionProc Proc,
                                      IHotLinkActionHandler* Handler = nullptr);
void UnregisterHotLinkAction(const QString& Code);
THotLinkAction* FindHotLinkAction(const QString& Code);
// The registry's life: made at start-up, freed with its entries at shutdown.
void StartHotLinks();
void StopHotLinks();
void RegisterHotLinkProcedures();

#define TAVEX_IHOTLINK_MEMBERS(M)                                              \
  M(GET, 0, 1, bool, Enabled, ())                                              \
  M(PUT, 1, 1, void, Enabled, (bool Value))                                    \
  M(GET, 2, 2, QString, Attr, ())                                              \
  M(PUT, 3, 2, void, Attr, (const QString& Value))                             \
  M(GET, 4, 3, QString, DefaultCode, ())                                       \
  M(PUT, 5, 3, void, DefaultCode, (const QString& Value))                      \
  M(GET, 6, 4, QString, Parameters, ())                                        \
  M(PUT, 7, 4, void, Parameters, (const QString& Value))                       \
  M(METHOD, 8, 5, void, Execute, (const ComPtr<IDispatch>& Container, const QString& AttrValue)) \
  M(GET, 9, 6, int32_t, DefID, ())                                             \
  M(PUT, 10, 6, void, DefID, (int32_t Value))

class IHotLink : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60040039-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IHotLink, TAVEX_IHOTLINK_MEMBERS)
};
inline constexpr TGUID CLASS_HotLink = "{6004003A-170B-11D7-A13A-0050BF5A903A}"_guid;

#define TAVEX_HOTLINK_OVERRIDE_(kind, slot, id, R, Name, Params, ...) TAVEX_HOTLINK_OVERRIDE_##kind(R, Name, Params)
#define TAVEX_HOTLINK_OVERRIDE_METHOD(R, Name, Params) R Name Params override;
#define TAVEX_HOTLINK_OVERRIDE_GET(R, Name, Params) R Name Params override;
#define TAVEX_HOTLINK_OVERRIDE_PUT(R, Name, Params) void Set##Name Params override;

// The hot link as scripts see it; neutral values once the link is gone.
class TCHotLink : public TComAutoObject, public IHotLink, public TComLink {
 public:
  TCHotLink() = default;
  ~TCHotLink() override;
  THotLink* HotLink() const { return FHotLink; }
  void Attach(THotLink* Value);
  void TargetDestroyed() override { FHotLink = nullptr; }

  TAVEX_IHOTLINK_MEMBERS(TAVEX_HOTLINK_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  THotLink* FHotLink = nullptr;
};

}  // namespace tavex
