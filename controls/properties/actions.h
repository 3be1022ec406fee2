#pragma once
// Small actions at the right end of a row's value cell: icons, push buttons
// and drop-down menus of verbs. The inspector lays them out, paints and
// hit-tests them; this file holds their data and behaviour without widgets.

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/properties/container.h"
#include "core/geometry/records.h"

namespace tavex {

class TProperty;
class TPropertyAction;
class TPropertyVerbEvent;
class TPropertyVerbProc;

using TPropertyActionUpdateEvent = std::function<void(TPropertyAction* Action)>;

class TPropertyAction {
 public:
  TPropertyAction() = default;
  virtual ~TPropertyAction() = default;
  TPropertyAction(const TPropertyAction&) = delete;
  TPropertyAction& operator=(const TPropertyAction&) = delete;

  // Copies Enabled, Visible, the last cell, Id and OnUpdate (not the row).
  virtual void Assign(const TPropertyAction* Source);
  // A new action of the same class with this one's settings, owned by no row.
  std::unique_ptr<TPropertyAction> Clone() const;

  TProperty* Prop() const { return FProp; }
  void SetProp(TProperty* Value) { FProp = Value; }
  int32_t Id() const { return FId; }
  void SetId(int32_t Value) { FId = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  int32_t LastDrawLeft() const { return FLastDrawLeft; }
  int32_t LastDrawRight() const { return FLastDrawRight; }
  void SetLastDraw(int32_t Left, int32_t Right) {
    FLastDrawLeft = Left;
    FLastDrawRight = Right;
  }

  TPropertyActionUpdateEvent OnUpdate;

 protected:
  virtual std::unique_ptr<TPropertyAction> NewInstance() const = 0;

 private:
  TProperty* FProp = nullptr;
  int32_t FId = 0;
  bool FEnabled = true;
  bool FVisible = true;
  int32_t FLastDrawLeft = 0;
  int32_t FLastDrawRight = 0;
};

// Lets the owner update Enabled and Visible; an exception from OnUpdate hides
// the action instead of reaching the painting code.
void UpdateAction(TPropertyAction* Action);

class TPropertyIcon : public TPropertyAction {
 public:
  void Assign(const TPropertyAction* Source) override;
  QString Hint;
  int32_t ImageIndex = -1;

 protected:
  std::unique_ptr<TPropertyAction> NewInstance() const override { return std::make_unique<TPropertyIcon>(); }
};

struct TPropertyButtonClickData {
  TProperty* Prop = nullptr;
  TRect ButtonScreenRect{};
};
// The tree presets ForcePropertyChanged to false; true makes it report the row as changed.
using TButtonClickEvent = std::function<void(const TPropertyButtonClickData& ButtonData, bool& ForcePropertyChanged)>;

class TPropertyButton : public TPropertyAction {
 public:
  void Assign(const TPropertyAction* Source) override;
  QString Hint;
  QString Caption;
  int32_t ImageIndex = -1;
  TButtonClickEvent OnClick;

 protected:
  std::unique_ptr<TPropertyAction> NewInstance() const override { return std::make_unique<TPropertyButton>(); }
};
using TPropertyButtonClass = std::function<std::unique_ptr<TPropertyButton>()>;

// A menu entry; as such also the separator (caption "-").
class TPropertyVerb {
 public:
  TPropertyVerb() = default;
  virtual ~TPropertyVerb() = default;
  TPropertyVerb(const TPropertyVerb&) = delete;
  TPropertyVerb& operator=(const TPropertyVerb&) = delete;

  virtual void Assign(const TPropertyVerb* Source);
  std::unique_ptr<TPropertyVerb> Clone() const;
  // Whether choosing the entry does something: a plain verb keeps its own
  // Enabled, event and procedure verbs also need their handler.
  virtual bool Runnable() const { return FEnabled; }
  // Runs the entry for the menu's row; a plain verb does nothing.
  virtual void Run(TProperty* Prop) { (void)Prop; }

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t Value) { FTag = Value; }
  bool IsSeparator() const { return FCaption == QLatin1String("-"); }

 protected:
  virtual std::unique_ptr<TPropertyVerb> NewInstance() const { return std::make_unique<TPropertyVerb>(); }

 private:
  QString FCaption;
  int32_t FImageIndex = 0;
  bool FEnabled = false;
  bool FChecked = false;
  int32_t FTag = 0;
};

using TVerbClickEvent = std::function<void(TProperty* Prop, TPropertyVerbEvent* Verb)>;
using TVerbClickProc = void (*)(TProperty* Prop, TPropertyVerbProc* Verb);

class TPropertyVerbEvent : public TPropertyVerb {
 public:
  void Assign(const TPropertyVerb* Source) override;
  bool Runnable() const override { return Enabled() && bool(OnClick); }
  void Run(TProperty* Prop) override {
    if (OnClick) OnClick(Prop, this);
  }
  TVerbClickEvent OnClick;

 protected:
  std::unique_ptr<TPropertyVerb> NewInstance() const override { return std::make_unique<TPropertyVerbEvent>(); }
};

class TPropertyVerbProc : public TPropertyVerb {
 public:
  void Assign(const TPropertyVerb* Source) override;
  bool Runnable() const override { return Enabled() && OnClick != nullptr; }
  void Run(TProperty* Prop) override {
    if (OnClick) OnClick(Prop, this);
  }
  TVerbClickProc OnClick = nullptr;

 protected:
  std::unique_ptr<TPropertyVerb> NewInstance() const override { return std::make_unique<TPropertyVerbProc>(); }
};

using TPropertyVerbEventClass = std::function<std::unique_ptr<TPropertyVerbEvent>()>;
using TPropertyVerbProcClass = std::function<std::unique_ptr<TPropertyVerbProc>()>;

class TPropertyMenu : public TPropertyAction {
 public:
  void Assign(const TPropertyAction* Source) override;

  bool Narrow() const { return FNarrow; }
  void SetNarrow(bool Value) { FNarrow = Value; }
  int32_t VerbCount() const { return int32_t(FVerbs.size()); }
  // Raises "Недопустимый номер команды меню в свойстве" out of range.
  TPropertyVerb* GetVerb(int32_t Index) const;

  TPropertyVerb* AddSeparator();
  TPropertyVerbEvent* AddVerb(const QString& Caption, int32_t ImageIndex, TVerbClickEvent OnClick, bool Enabled = true,
                              const TPropertyVerbEventClass& VerbEventClass = nullptr);
  // The procedure form; its own name, since a lambda converts to both handler types.
  TPropertyVerbProc* AddVerbProc(const QString& Caption, int32_t ImageIndex, TVerbClickProc OnClick,
                                 bool Enabled = true, const TPropertyVerbProcClass& VerbProcClass = nullptr);
  // Appends a verb made elsewhere (the flash verbs); returns it.
  template <class V>
  V* AppendVerb(std::unique_ptr<V> Verb) {
    V* v = Verb.get();
    FVerbs.push_back(std::move(Verb));
    return v;
  }

  // The verb-chosen path of the tree: runs verb Index for the menu's row.
  void ExecuteVerb(int32_t Index);

  // The map flash verbs (flash_verbs.cpp).
  TPropertyVerbProc* AddVerbPointFlash(const QString& Caption, int32_t ImageIndex, const ComPtr<IContainer>& Container);
  TPropertyVerbProc* AddVerbPointFlash(const QString& Caption, const ComPtr<IContainer>& Container);
  TPropertyVerbProc* AddVerbPointFlash(const ComPtr<IContainer>& Container);
  TPropertyVerbProc* AddVerbFlash(const QString& Caption, int32_t ImageIndex, const TModelPoint& Point,
                                  const QList<TModelPoint>& Polyline, const ComPtr<IContainer>& Container,
                                  TFlashPointsMode FlashMode);
  TPropertyVerbProc* AddVerbFlash(const QString& Caption, const TModelPoint& Point, const QList<TModelPoint>& Polyline,
                                  const ComPtr<IContainer>& Container, TFlashPointsMode FlashMode);
  TPropertyVerbProc* AddVerbFlash(const TModelPoint& Point, const QList<TModelPoint>& Polyline,
                                  const ComPtr<IContainer>& Container, TFlashPointsMode FlashMode);
  TPropertyVerbProc* AddVerbDirectionFlash(const TModelPoint& Point, double Direction,
                                           const ComPtr<IContainer>& Container);

 protected:
  std::unique_ptr<TPropertyAction> NewInstance() const override { return std::make_unique<TPropertyMenu>(); }

 private:
  bool FNarrow = false;
  std::vector<std::unique_ptr<TPropertyVerb>> FVerbs;
};

}  // namespace tavex
