/*
 * Supplies the neutral base behaviour of a figure's GUI object and finds the GUI class that fits a
 * figure class. The property and verb methods do nothing here, so a derived class overrides just
 * those it needs, while the update methods forward to the wrapped figure. Registration and lookup
 * share one vector, so an entry affects only lookups made after it was added.
 */
#include "framework/figures/figure_gui.h"

#include <memory>
#include <vector>

namespace tavex {

const TFigureGuiClassInfo TFigureGui::ClassInfo{
    "TFigureGui", nullptr, sizeof(TFigureGui),
    [](TFigure* AFigure) -> TFigureGui* { return new TFigureGui(AFigure); }};

namespace {

struct TFigureGuiRegistration {
  TFigureClass FigureClass;
  TFigureGuiClass FigureGuiClass;
};

std::vector<TFigureGuiRegistration>& FigureGuiRegistry() {
  // Built on the first call, so a registration made from another unit's static initialiser finds a
  // constructed vector whatever the initialisation order.
  static std::vector<TFigureGuiRegistration> registry;
  return registry;
}

}  // namespace

void TFigureGui::GetProperties(TProperties* Properties, bool MultiSelection) {
  (void)Properties;
  (void)MultiSelection;
}

void TFigureGui::SetProperty(TProperty* Prop, bool StateClicked) {
  (void)Prop;
  (void)StateClicked;
}

int32_t TFigureGui::GetVerbCount() { return 0; }

TMenuVerb TFigureGui::GetVerb(int32_t Index, TModelPoint& Position, TCoordinateTransformator* Transformator) {
  (void)Index;
  (void)Position;
  (void)Transformator;
  return TMenuVerb{};
}

void TFigureGui::ExecuteVerb(int32_t Index, TModelPoint& Position, TCoordinateTransformator* Transformator) {
  (void)Index;
  (void)Position;
  (void)Transformator;
}

void TFigureGui::BeginUpdate(const QString& UndoCaption) { FFigure->BeginUpdate(UndoCaption); }
void TFigureGui::BeginUpdate(PResStringRec UndoCaptionResource) { FFigure->BeginUpdate(UndoCaptionResource); }
void TFigureGui::EndUpdate() { FFigure->EndUpdate(); }
void TFigureGui::RollbackAfterUpdated() { FFigure->RollbackAfterUpdated(); }

void TFigureGui::NotifyTracking(bool Active) {
  if (const auto& hook = FigureGuiTrackingHook()) hook(Active);
}

std::function<void(bool Active)>& FigureGuiTrackingHook() {
  static std::function<void(bool Active)> hook;
  return hook;
}

void RegisterFigureGui(TFigureClass FigureClass, TFigureGuiClass FigureGuiClass) {
  if (!FigureClass || !FigureGuiClass) return;
  FigureGuiRegistry().push_back({FigureClass, FigureGuiClass});
}

TFigureGuiClass FindFigureGuiClass(TFigureClass FigureClass) {
  for (TFigureClass c = FigureClass; c && FigureClassInheritsFrom(c, &TFigure::ClassInfo); c = c->Parent) {
    // The whole registry is scanned for one class before moving to its parent, so nearness beats
    // registration order: with C derived from B and B from A, and entries for A then B, looking up
    // C gives B's entry.
    for (const TFigureGuiRegistration& r : FigureGuiRegistry())
      if (r.FigureClass == c) return r.FigureGuiClass;
  }
  return &TFigureGui::ClassInfo;
}

}  // namespace tavex
