/*
 * Carries out changes to a window's actions, menu tree and user toolbars, and calls
 * HostModelChanged so that the host learns of them. Lists own their elements through ComPtr, while
 * an element refers back to its owner through a reference that is tested before use. Deleting
 * therefore goes upwards: the element asks its owner to take it out of the list. Execute and
 * UpdateState pass control the other way, to the handlers registered on the action.
 */
#include "host/model/commands.h"

#include <algorithm>

#include "platform/host/model_point.h"

namespace tavex::host {

// --- actions ---

THostAction::THostAction(THostActions* owner, const QString& name) : FOwner(owner), FName(name), FCaption(name) {}

// An equal value returns before the notification, so assigning the same text again causes no host
// update.
void THostAction::Set(QString& field, const QString& value) {
  if (field == value) return;
  field = value;
  HostModelChanged();
}

void THostAction::SetImageIndex(int32_t value) {
  FImageIndex = value;
  HostModelChanged();
}

// FChecked is stored before the siblings are visited, and the nested calls pass false, which skips
// the loop, so the recursion is one level deep. With A checked in group 2, checking B sets B,
// unchecks A with its own notification, then notifies for B.
void THostAction::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  if (value && FGroupIndex != 0)
    if (auto owner = FOwner.Get())
      for (const auto& other : owner->All())
        if (other.get() != this && other->GroupIndex() == FGroupIndex) other->SetChecked(false);
  HostModelChanged();
}

void THostAction::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  HostModelChanged();
}

void THostAction::Execute() {
  if (!FEnabled) return;
  // A handler may drop the last outside reference to the action; this one keeps FHandlers alive
  // until Fire returns.
  ComPtr<THostAction> keep(this);
  FHandlers.Fire("IActionEvents.Execute", [this](IActionEvents* h) { h->Execute(this); });
}

void THostAction::UpdateState() {
  ComPtr<THostAction> keep(this);
  FHandlers.Fire("IActionEvents.Update", [this](IActionEvents* h) { h->Update(this); });
}

ComPtr<IAction> THostActions::Items(int32_t index) {
  CheckIndex(index, FItems.size(), "Actions");
  return FItems[index];
}

ComPtr<THostAction> THostActions::FindAction(const QString& name) const {
  for (const auto& a : FItems)
    if (a->Name() == name) return a;
  return {};
}

ComPtr<IAction> THostActions::Find(const QString& name) { return FindAction(name); }

ComPtr<IAction> THostActions::Add(const QString& name) {
  if (name.isEmpty()) throw EHostError(QStringLiteral("Пустое имя действия"));
  // The comparison is case-sensitive, so names differing only in case can coexist.
  if (FindAction(name)) throw EHostError(QStringLiteral("Действие \"%1\" уже существует").arg(name));
  FItems.push_back(MakeComObject<THostAction>(this, name));
  HostModelChanged();
  return FItems.back();
}

// --- menus ---

THostMenuItem::THostMenuItem(THostMenuItem* parent, const QString& name)
    : FParent(parent), FName(name), FCaption(name) {}

void THostMenuItem::SetCaption(const QString& value) {
  FCaption = value;
  HostModelChanged();
}

void THostMenuItem::SetActionName(const QString& value) {
  FActionName = value;
  HostModelChanged();
}

void THostMenuItem::SetChecked(bool value) {
  FChecked = value;
  HostModelChanged();
}

ComPtr<IMenuItem> THostMenuItem::Items(int32_t index) {
  CheckIndex(index, FItems.size(), "MenuItem.Items");
  return FItems[index];
}

void THostMenuItem::DeleteItem(int32_t index) {
  CheckIndex(index, FItems.size(), "MenuItem.Items");
  FItems.erase(FItems.begin() + index);
  HostModelChanged();
}

ComPtr<IMenuItem> THostMenuItem::Add(const QString& name, int32_t position) {
  auto item = MakeComObject<THostMenuItem>(this, name);
  // A negative position or one at or past the end appends. With three items, 1 inserts before the
  // second, while -1 and 3 both append. The sign is tested first because the cast would turn a
  // negative number into a huge one.
  if (position < 0 || static_cast<size_t>(position) >= FItems.size())
    FItems.push_back(item);
  else
    FItems.insert(FItems.begin() + position, item);
  HostModelChanged();
  return item;
}

// Looks among direct children only. The position matters just for a new item; one that is found
// stays where it is.
ComPtr<IMenuItem> THostMenuItem::FindOrAdd(const QString& name, int32_t position) {
  for (const auto& i : FItems)
    if (i->Name() == name) return i;
  return Add(name, position);
}

void THostMenuItem::Remove(THostMenuItem* child) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == child; });
  if (it != FItems.end()) {
    FItems.erase(it);
    HostModelChanged();
  }
}

void THostMenuItem::Delete() {
  // The parent's list may hold the last reference, and Remove erases it; without this one the item
  // could be destroyed inside its own method.
  ComPtr<THostMenuItem> keep(this);
  if (auto parent = FParent.Get()) parent->Remove(this);
}

THostMenus::THostMenus() : FRoot(MakeComObject<THostMenuItem>(nullptr, QString())) {}

// --- toolbars ---

THostToolbar::THostToolbar(THostToolbars* owner) : FOwner(owner) {}

void THostToolbar::SetCaption(const QString& value) {
  FCaption = value;
  HostModelChanged();
}

// The point is built from the coordinates, so changing it does not move the toolbar; SetPosition
// does.
ComPtr<IPoint> THostToolbar::Position() { return CoPoint::Create(FPos.x(), FPos.y()); }

void THostToolbar::SetPosition(int32_t x, int32_t y) {
  FPos = QPoint(x, y);
  HostModelChanged();
}

void THostToolbar::SetVisible(bool value) {
  FVisible = value;
  HostModelChanged();
}

ComPtr<IToolbarButton> THostToolbar::Buttons(int32_t index) {
  CheckIndex(index, FButtons.size(), "Toolbar.Buttons");
  return FButtons[index];
}

ComPtr<IToolbarButton> THostToolbar::InsertButton(int32_t position, int32_t kind, const QString& name,
                                                  const QString& caption, const QString& hint, int32_t imageIndex) {
  auto b = MakeComObject<THostToolbarButton>(kind, name, caption, hint, imageIndex);
  if (position < 0 || static_cast<size_t>(position) >= FButtons.size())
    FButtons.push_back(b);
  else
    FButtons.insert(FButtons.begin() + position, b);
  HostModelChanged();
  return b;
}

void THostToolbar::DeleteButton(int32_t index) {
  CheckIndex(index, FButtons.size(), "Toolbar.Buttons");
  FButtons.erase(FButtons.begin() + index);
  HostModelChanged();
}

void THostToolbar::Delete() {
  // Needed for the same reason as in THostMenuItem::Delete: the owner's list may hold the last
  // reference.
  ComPtr<THostToolbar> keep(this);
  if (auto owner = FOwner.Get()) owner->Remove(this);
}

void THostToolbars::EndUpdate() {
  // Only the call that closes the outermost BeginUpdate notifies. A surplus call finds zero and
  // leaves the counter from going negative.
  if (FUpdating > 0 && --FUpdating == 0) HostModelChanged();
}

ComPtr<IUserToolbar> THostToolbars::Items(int32_t index) {
  CheckIndex(index, FItems.size(), "Toolbars");
  return FItems[index];
}

ComPtr<IUserToolbar> THostToolbars::Add() {
  FItems.push_back(MakeComObject<THostToolbar>(this));
  HostModelChanged();
  return FItems.back();
}

void THostToolbars::Remove(THostToolbar* toolbar) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == toolbar; });
  if (it != FItems.end()) {
    FItems.erase(it);
    HostModelChanged();
  }
}

}  // namespace tavex::host
