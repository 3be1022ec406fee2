#pragma once
// The layer table: the records of a map layer (one per feature, the
// feature's fields as columns, titled by the layer's captions of them) in
// the framework's data grid, read from the layer's figures as they are. A
// column's title sorts by it (again: the other way), the filter line keeps
// the records its condition passes, the search line finds a record by the
// current column, and a cell is edited in place where the layer's field is
// writable. Choosing a row selects its feature on the map and nothing else.

#include <QWidget>
#include <memory>

#include "platform/automation/unknown.h"

class QLabel;
class QLineEdit;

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
  QLineEdit* FilterEdit() const { return FFilter; }
  QLineEdit* SearchEdit() const { return FSearch; }
  // What the table says under the grid: the records shown, or why a filter
  // was refused.
  QString StatusText() const;

  // Orders the records by the grid's column Column; a second time the other
  // way round.
  void SortByColumn(int Column);
  // Keeps the records the condition passes ("Код = '12'", "_Text LIKE 'ВЛ%'");
  // empty shows them all. False, with the reason shown, for a condition the
  // dataset refuses (all records stay shown).
  bool ApplyFilter(const QString& Condition);
  // The first record whose value in the current column begins with Text
  // (any case) becomes the current row; false when none does.
  bool Search(const QString& Text);

 private:
  void RowChosen(int Row);
  void ShowCount();

  THostApplication* FApp;
  TFrameworkMapView* FView;
  ComPtr<THostLayer> FLayer;
  std::unique_ptr<TLayerDataset> FDataset;
  std::unique_ptr<TDataSource> FSource;
  TDBXGrid* FGrid;
  QLineEdit* FFilter;
  QLineEdit* FSearch;
  QLabel* FStatus;
  QString FSortField;
  bool FSortDescending = false;
};

// Gives Form a place over the window of Over (centred on it) that lies
// whole inside the screen's free area, its size cut to that area.
void PlaceInsideScreen(QWidget* Form, QWidget* Over);

// Opens the table of a layer of the map View shows; the user is told when
// the layer is not shown there.
TLayerTableForm* OpenLayerTable(THostApplication* App, TFrameworkMapView* View, const ComPtr<THostLayer>& Layer,
                                QWidget* Parent);

// Opens the table of the active map's active layer; the user is told when
// there is no active layer or the map is not in the framework's window.
TLayerTableForm* OpenActiveLayerTable(THostApplication* App, QWidget* ViewWidget, QWidget* Parent);

}  // namespace tavex::host
