#pragma once
// The question whether the active map is used by the information system,
// asked when a new map opens and from the plug-in's "use map" action.

#include <QDialog>

#include "plugin/core/interfaces.h"

class QCheckBox;
class QPushButton;

namespace tavex {

class TUseMapFrm : public QDialog {
 public:
  explicit TUseMapFrm(QWidget* parent = nullptr);
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the dialog for the information system's active map settings. OK
// stores the box in UseMap (writing the map only when it changed) and
// returns it; any other close returns false and changes nothing.
bool ShowUseMapForm(IPowerInfoSystem* InfoSystem);

}  // namespace tavex
