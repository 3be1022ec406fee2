#pragma once
// The layer table: the records of a map layer (one per feature, the
// feature's fields as columns) in the framework's data grid, read from the
// layer's figures as they are. Choosing a row selects its feature on the map
// and nothing else.

#include <QWidget>
#include <memory>

#include "platform/automation/unknown.h"

namespace tavex {
class TDBXGrid;
class TDataSource;
class TLayerDataset;
}  // namespace tavex

namespace tavex::host {

class THostApplication;
class THostLayer;
class TFrameworkMapView;

class TLayerTableForm : public QWidget {
 public:
  // Layer must be shown in View; the form is a window of its own over
  // Parent and deletes itself when closed.
  TLayerTableForm(THostApplication* App, TFrameworkMapView* View, const ComPtr<THostLayer>& Layer,
                  QWidget* Parent);
  ~TLayerTableForm() override;

  TDBXGrid* Grid() const { return FGrid; }
  TLayerDataset* Dataset() const { return FDataset.get(); }
  THostLayer* Layer() const { return FLayer.get(); }
  // Makes the record the current row, as a click on it does.
  void ChooseRow(int Row);

 private:
  void RowChosen(int Row);

  THostApplication* FApp;
  TFrameworkMapView* FView;
  ComPtr<THostLayer> FLayer;
  std::unique_ptr<TLayerDataset> FDataset;
  std::unique_ptr<TDataSource> FSource;
  TDBXGrid* FGrid;
};

// Opens the table of a layer of the map View shows; the user is told when
// the layer is not shown there.
TLayerTableForm* OpenLayerTable(THostApplication* App, TFrameworkMapView* View, const ComPtr<THostLayer>& Layer,
                                QWidget* Parent);

// Opens the table of the active map's active layer; the user is told when
// there is no active layer or the map is not in the framework's window.
TLayerTableForm* OpenActiveLayerTable(THostApplication* App, QWidget* ViewWidget, QWidget* Parent);

}  // namespace tavex::host
