#pragma once
// What every topographic style shares: the sign code of an ex-font sign
// (a group, that is an item of the font, and an item, that is one of its
// states), the scale provider by which styles multiply their drawing sizes,
// and the base of the styles: defaults set without telling the owner while
// the style is made, equality of the saved forms, and copying through a
// property stream.

#include <QString>
#include <cstdint>

#include "framework/undo/updatable.h"
#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

namespace tavex {

class TPropertyStream;
class TProperty;
class IDispatch;

// The automation twin's side of its link to a style: told when the style
// goes, so that it answers its no-style defaults from then on.
class TTopoStyleTwinLink {
 public:
  virtual void StyleDestroyed() = 0;
  virtual IDispatch* TwinDispatch() = 0;

 protected:
  ~TTopoStyleTwinLink() = default;
};

// -1 for none; otherwise bit 31 set, the group in bits 16..30 and the item
// times 4 in bits 0..15.
using TTopoSignCode = int32_t;
inline constexpr TTopoSignCode TopoSignNone = -1;
inline constexpr TTopoSignCode TopoSignDefault = int32_t(0x80000000u);

TTopoSignCode MakeTopoSignCode(int32_t Group, int32_t Item);
int32_t SignCodeGroup(TTopoSignCode Code);
int32_t SignCodeItem(TTopoSignCode Code);

class IScaleProvider : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{B1798E82-7C81-4F34-98BD-70DF71EC60AE}"_guid;
  virtual double ScaleFactor() = 0;

 protected:
  ~IScaleProvider() = default;
};

class TCustomTopoStyle : public TOwnedObject, public virtual IScaleProvider {
 public:
  // The defaults are set with the owner's sink detached, so the owner hears
  // nothing of the construction. A derived class calls Construct() at the
  // end of its constructor, once its own fields exist.
  TCustomTopoStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider);
  ~TCustomTopoStyle() override;

  virtual void ResetDefaults() = 0;
  virtual QString Description() = 0;
  // False when the row is not one of the style's.
  virtual bool SetProperty(TProperty* Prop, bool StateClicked) = 0;
  virtual void SaveTo(TPropertyStream& Stream, const QString& DirName) = 0;
  virtual void LoadFrom(TPropertyStream& Stream, const QString& DirName) = 0;

  // ResetDefaults in one update, the owner told as for any change.
  void Reset();
  // The provider's factor, 1.0 without one.
  double ScaleFactor() override;
  IScaleProvider* ScaleProvider() const { return FScaleProvider; }
  // Equal exactly when the saved forms are byte for byte equal (compared by
  // their MD5 digests).
  bool EqualTo(TCustomTopoStyle* Style);
  // A copy through a property stream in memory when one class derives from
  // the other; between unrelated classes nothing changes (EDebugError under
  // a debugger, IsDebuggerPresent).
  void Assign(TCustomTopoStyle* Source);

  // The saved form of the style in the default property-stream format.
  QByteArray SavedForm();

  // Whether Style is of this object's class or of a class derived from it;
  // each style class answers with a cast to itself (TAVEX_TOPO_STYLE_CLASS).
  virtual bool IsOfMyClass(const TCustomTopoStyle* Style) const = 0;

  // The automation twin, made on first request and kept while scripts hold
  // it; the same object for every request (topo_style_twins.cpp).
  ComPtr<IDispatch> ComObject();
  // The twin's own call when its last reference goes.
  void TwinDestroyed(TTopoStyleTwinLink* Twin) {
    if (FCom == Twin) FCom = nullptr;
  }

 protected:
  void Construct();
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  IScaleProvider* FScaleProvider;
  TTopoStyleTwinLink* FCom = nullptr;
};

#define TAVEX_TOPO_STYLE_CLASS(Class)                                \
  bool IsOfMyClass(const TCustomTopoStyle* Style) const override { \
    return dynamic_cast<const Class*>(Style) != nullptr;           \
  }

}  // namespace tavex
