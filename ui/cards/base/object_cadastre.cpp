/*
 * Shows the bound object's own property rows in one tree and hands the user's edits back to that
 * object. The object fills the rows itself through IPropertyTreeObject, so without an object, or
 * with one lacking that interface, the tree ends up empty. SetObj fills nothing by itself, so
 * ReloadFrame has to follow it.
 */
#include "ui/cards/base/object_cadastre.h"

#include <QVBoxLayout>

#include "controls/inspector/property_tree.h"
#include "objects/model/object_properties.h"
#include "objects/typelib/interfaces.h"

namespace tavex {

TFrameObjectCadastre::TFrameObjectCadastre(QWidget* Parent) : QWidget(Parent), FTree(new TPropertyTree(this)) {
  setObjectName(QStringLiteral("FrameObjectCadastre"));
  FTree->setObjectName(QStringLiteral("PropertyTreeCadastre"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FTree);
  FTree->OnPropertyChange = [this](QObject*, TProperty* Prop, bool StateClicked) {
    PropertyTreeCadastrePropertyChange(Prop, StateClicked);
  };
}

TFrameObjectCadastre::~TFrameObjectCadastre() = default;

void TFrameObjectCadastre::ReloadFrame() {
  TTreeProperties* props = FTree->Properties();
  props->BeginUpdate();
  props->Clear();
  if (auto* tree = dynamic_cast<IPropertyTreeObject*>(FObj.get())) {
    // The object fills the rows under the group row its caller makes.
    props->AddMain(FObj->ObjectTypeString(), {ObjectPropertyOwnerId(), ObjectPropertyGroupId(), 0});
    tree->FillPropertyGroup(props, ObjectPropertyGroupId());
  }
  props->EndUpdate(true);
}

void TFrameObjectCadastre::PropertyTreeCadastrePropertyChange(TProperty* Prop, bool StateClicked) {
  auto* tree = dynamic_cast<IPropertyTreeObject*>(FObj.get());
  if (!tree || !tree->SetProperty(Prop, StateClicked)) return;
  if (OnChange) OnChange(this);
  // The refill clears the rows, Prop among them, so it comes last, after SetProperty and OnChange
  // are done.
  ReloadFrame();
}

}  // namespace tavex
