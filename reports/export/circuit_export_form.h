#pragma once
// The window of the parameter export: the kinds of objects and the
// calculation layers to write them into.

#include <QDialog>

#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"

class QCheckBox;
class QTreeWidget;
class QPushButton;

namespace tavex {

class TStorage;

class TExpCircForm : public QDialog {
 public:
  TExpCircForm(IPowerInfoSystem* PIS, const ComPtr<host::IApplication>& Application, QWidget* Parent = nullptr);
  ~TExpCircForm() override;
  // Empties the layer list and fills it from the active map.
  void UpdateCircuitLayers();
  // Exports the ticked kinds into the checked layers; the result text.
  QString MakeExport();

  QCheckBox *LineParamsBox, *TransBox, *ConsumersBox, *CompenserBox, *SubstationBox, *SectionBox, *SwitchesBox,
      *AutoCalcBox;
  QTreeWidget* LayersListView;
  QPushButton *OkButton, *CancelButton;

 private:
  QList<QCheckBox*> StoredBoxes() const;
  IPowerInfoSystem* PIS;
  ComPtr<host::IApplication> FApplication;
  ComPtr<host::IMapEditor> ME;
  TStorage* Storage1;
};

// Opens the export window and, on "Экспорт", runs the export and shows its
// result. A second export while one runs is refused.
void ShowParameterExport(IPowerInfoSystem* PIS);

}  // namespace tavex
