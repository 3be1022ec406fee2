/*
 * Declares the in-memory model that backs the host's command interfaces: actions, a menu tree and
 * toolbars with buttons. Interface methods serve callers that know only the COM-style types, while
 * the extra public methods give host code the concrete objects and whole lists. Owners hold their
 * elements by ComPtr and elements point back through TOwnerRef, so ownership runs one way. Menu
 * items name their action by a string, which is not resolved here. Many setters call
 * HostModelChanged, but some only store the value, so check the setter before relying on a
 * notification.
 */
#pragma once
// The commands of a map window: actions with their handlers, the menu bar,
// and the user toolbars of a map item.

#include <QPoint>

#include "host/model/host_object.h"
#include "platform/host/events.h"

namespace tavex::host {

class THostActions;

// An action holds its state and the handlers that react to it. It reaches its siblings through the
// owner when a group has to be kept exclusive.
class THostAction : public THostObject<IAction> {
 public:
  THostAction(THostActions* owner, const QString& name);
  QString Name() override { return FName; }
  QString Caption() override { return FCaption; }
  void SetCaption(const QString& value) override { Set(FCaption, value); }
  QString Hint() override { return FHint; }
  void SetHint(const QString& value) override { Set(FHint, value); }
  QString Category() override { return FCategory; }
  void SetCategory(const QString& value) override { Set(FCategory, value); }
  int32_t ImageIndex() override { return FImageIndex; }
  void SetImageIndex(int32_t value) override;
  bool Checked() override { return FChecked; }
  // Checking an action of a group (index not 0) unchecks the others of it.
  void SetChecked(bool value) override;
  int32_t GroupIndex() override { return FGroupIndex; }
  // Joining a group leaves the check marks as they are; the others are unchecked when
  // SetChecked(true) next changes a member.
  void SetGroupIndex(int32_t value) override { FGroupIndex = value; }
  bool Enabled() override { return FEnabled; }
  void SetEnabled(bool value) override;
  // The returned cookie is what Unadvise needs to remove this handler again.
  uint32_t Advise(IActionEvents* handler) override { return FHandlers.Advise(handler); }
  void Unadvise(uint32_t cookie) override { FHandlers.Unadvise(cookie); }
  void Refresh() override { HostModelChanged(); }
  void Execute() override;

  // Asks the handlers for the action's state before it is shown.
  void UpdateState();
  int HandlerCount() const { return FHandlers.Count(); }
  void ClearHandlers() { FHandlers.Clear(); }

 private:
  void Set(QString& field, const QString& value);
  // Tested for null on use; without an owner, checking still works but unchecks no siblings.
  TOwnerRef<THostActions> FOwner;
  QString FName, FCaption, FHint, FCategory;
  int32_t FImageIndex = -1;
  int32_t FGroupIndex = 0;
  bool FChecked = false;
  bool FEnabled = true;
  TSinkList<IActionEvents> FHandlers;
};

// Keeps actions in the order they were added. Names are non-empty and unique because Add refuses
// others, so a search has at most one match.
class THostActions : public THostObject<IActions> {
 public:
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  ComPtr<IAction> Items(int32_t index) override;
  ComPtr<IAction> Find(const QString& name) override;
  ComPtr<IAction> Add(const QString& name) override;

  // Gives host code the concrete type, which Find hides behind IAction. An unknown name gives an
  // empty pointer.
  ComPtr<THostAction> FindAction(const QString& name) const;
  // This is the live list, not a copy: an Add during a walk over it can invalidate the iterators.
  const std::vector<ComPtr<THostAction>>& All() const { return FItems; }

 private:
  std::vector<ComPtr<THostAction>> FItems;
};

// One node of the menu tree. A parent keeps its children alive; a child only refers back, which
// avoids a reference cycle.
class THostMenuItem : public THostObject<IMenuItem> {
 public:
  THostMenuItem(THostMenuItem* parent, const QString& name);
  QString Name() override { return FName; }
  QString Caption() override { return FCaption; }
  void SetCaption(const QString& value) override;
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  ComPtr<IMenuItem> Items(int32_t index) override;
  void DeleteItem(int32_t index) override;
  ComPtr<IMenuItem> Add(const QString& name, int32_t position) override;
  ComPtr<IMenuItem> FindOrAdd(const QString& name, int32_t position) override;
  QString ActionName() override { return FActionName; }
  void SetActionName(const QString& value) override;
  int32_t GroupIndex() override { return FGroupIndex; }
  // The index is only stored. Unlike THostAction, checking a menu item does not uncheck others
  // with the same index.
  void SetGroupIndex(int32_t value) override { FGroupIndex = value; }
  bool Checked() override { return FChecked; }
  void SetChecked(bool value) override;
  void Delete() override;

  const std::vector<ComPtr<THostMenuItem>>& Children() const { return FItems; }
  // Matches by address among the direct children and does nothing if the child is not there.
  void Remove(THostMenuItem* child);

 private:
  // Null for a root, where Delete then has no effect.
  TOwnerRef<THostMenuItem> FParent;
  QString FName, FCaption, FActionName;
  int32_t FGroupIndex = 0;
  bool FChecked = false;
  std::vector<ComPtr<THostMenuItem>> FItems;
};

// The menu bar: the top-level menus are the children of a hidden root.
class THostMenus : public THostObject<IMenus> {
 public:
  THostMenus();
  int32_t Count() override { return FRoot->Count(); }
  ComPtr<IMenuItem> Items(int32_t index) override { return FRoot->Items(index); }
  ComPtr<IMenuItem> FindOrAdd(const QString& name, int32_t position) override {
    return FRoot->FindOrAdd(name, position);
  }
  const std::vector<ComPtr<THostMenuItem>>& Menus() const { return FRoot->Children(); }

 private:
  // Created in the constructor and not replaced in this class, so the forwarding methods use it
  // without a null check.
  ComPtr<THostMenuItem> FRoot;
};

// Kind, texts and image are fixed at construction; only the toggle and group flags change later,
// and setting them sends no notification.
class THostToolbarButton : public THostObject<IToolbarButton> {
 public:
  THostToolbarButton(int32_t kind, const QString& name, const QString& caption, const QString& hint, int32_t image)
      : FKind(kind), FName(name), FCaption(caption), FHint(hint), FImageIndex(image) {}
  int32_t Kind() override { return FKind; }
  QString Name() override { return FName; }
  QString Caption() override { return FCaption; }
  bool Toggle() override { return FToggle; }
  void SetToggle(bool value) override { FToggle = value; }
  bool Grouped() override { return FGrouped; }
  void SetGrouped(bool value) override { FGrouped = value; }
  const QString& HintText() const { return FHint; }
  int32_t Image() const { return FImageIndex; }

 private:
  int32_t FKind;
  QString FName, FCaption, FHint;
  int32_t FImageIndex;
  bool FToggle = false, FGrouped = false;
};

class THostToolbars;

// A toolbar keeps its buttons in display order and leaves its owner's list through Delete.
class THostToolbar : public THostObject<IUserToolbar> {
 public:
  explicit THostToolbar(THostToolbars* owner);
  QString Caption() override { return FCaption; }
  void SetCaption(const QString& value) override;
  ComPtr<IPoint> Position() override;
  void SetPosition(int32_t x, int32_t y) override;
  bool Visible() override { return FVisible; }
  void SetVisible(bool value) override;
  int32_t ButtonCount() override { return static_cast<int32_t>(FButtons.size()); }
  ComPtr<IToolbarButton> Buttons(int32_t index) override;
  // Takes the same position rule as the menus: a negative number or one past the last button
  // appends.
  ComPtr<IToolbarButton> InsertButton(int32_t position, int32_t kind, const QString& name, const QString& caption,
                                      const QString& hint, int32_t imageIndex) override;
  void DeleteButton(int32_t index) override;
  void Delete() override;

  QPoint Pos() const { return FPos; }
  const std::vector<ComPtr<THostToolbarButton>>& AllButtons() const { return FButtons; }

 private:
  TOwnerRef<THostToolbars> FOwner;
  QString FCaption;
  QPoint FPos;
  bool FVisible = true;
  std::vector<ComPtr<THostToolbarButton>> FButtons;
};

// The host's own toolbar of every map window; the plug-in remembers where
// the user put it.
inline constexpr const char* kWorkModesToolbar = "Режимы работы";

// Owns the toolbars and counts nested update brackets. Add and Remove still call HostModelChanged
// inside a bracket; Updating lets host code see that one is open.
class THostToolbars : public THostObject<IUserToolbars> {
 public:
  void BeginUpdate() override { ++FUpdating; }
  void EndUpdate() override;
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  ComPtr<IUserToolbar> Items(int32_t index) override;
  ComPtr<IUserToolbar> Add() override;

  void Remove(THostToolbar* toolbar);
  const std::vector<ComPtr<THostToolbar>>& All() const { return FItems; }
  bool Updating() const { return FUpdating > 0; }

 private:
  // A depth, not a flag: after two BeginUpdate calls the first EndUpdate leaves 1, and the second
  // reaches 0 and notifies.
  int FUpdating = 0;
  std::vector<ComPtr<THostToolbar>> FItems;
};

}  // namespace tavex::host
