#pragma once
// The cadastre frame: one property tree with the object's own group of
// rows; cards embed it, the card base binds it to the card's object.

#include <QWidget>
#include <functional>

#include "objects/typelib/interfaces.h"
#include "platform/automation/unknown.h"

namespace tavex {

class TProperty;
class TPropertyTree;

class TFrameObjectCadastre : public QWidget {
 public:
  explicit TFrameObjectCadastre(QWidget* Parent = nullptr);
  ~TFrameObjectCadastre() override;

  IPowerObject* Obj() const { return FObj.get(); }
  void SetObj(const ComPtr<IPowerObject>& Value) { FObj = Value; }
  TPropertyTree* PropertyTreeCadastre() const { return FTree; }

  // Refills the tree from the object.
  void ReloadFrame();
  // Raised after an edit the object accepted.
  std::function<void(TFrameObjectCadastre* Sender)> OnChange;

  void PropertyTreeCadastrePropertyChange(TProperty* Prop, bool StateClicked);

 private:
  ComPtr<IPowerObject> FObj;
  TPropertyTree* FTree;
};

}  // namespace tavex
