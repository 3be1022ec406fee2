#pragma once
// The short card of a network object that the map's quick-information tool
// shows: type and voltage, name and parent, model (for a substation the
// powers of its transformers), owners and creation date.

#include <QDialog>

#include "plugin/core/interfaces.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace tavex {

class TStorage;

class TQuickInfoForm : public QDialog {
 public:
  explicit TQuickInfoForm(QWidget* parent = nullptr);
  ~TQuickInfoForm() override;

  // Fills the rows from the object; an error of the object is raised.
  void Fill(IPowerInfoSystem* InfoSystem, IPowerObject* Object);

  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* TypeLabel = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* NameLabel = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* ModelLabel = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* OwnerLabel = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* DateLabel = nullptr;
  QPushButton* CancelButton = nullptr;
  TStorage* Storage1 = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PlaceRows(int OwnerTop, int DateTop);
  void GrowMinimumHeight();
  void WidenToValues();
};

// The powers of a substation's transformers in kVA, in the order of the
// object tree: each with a rated power above 0, times 1000 rounded half to
// even.
QList<int64_t> SubstationTransformerPowers(IPowerInfoSystem* InfoSystem, int32_t SubstationID);

// Creates the window, fills it from the object, shows it modally and frees
// it; an error while filling is raised after the window is gone.
void ShowQuickInfo(IPowerInfoSystem* InfoSystem, IPowerObject* Object);

}  // namespace tavex
