#include "host/window/layer_table.h"

#include <QItemSelectionModel>
#include <QVBoxLayout>

#include "framework/databrowser/dbx_grid.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/vector_layer.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_feature_layer.h"
#include "platform/data/dataset.h"
#include "platform/ui/dialogs.h"

namespace tavex::host {

TLayerTableForm::TLayerTableForm(THostApplication* App, TFrameworkMapView* View, const ComPtr<THostLayer>& Layer,
                                 QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      FApp(App),
      FView(View),
      FLayer(Layer),
      FDataset(std::make_unique<TLayerDataset>()),
      FSource(std::make_unique<TDataSource>()),
      FGrid(new TDBXGrid(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("LayerTable"));
  setWindowTitle(QStringLiteral("Таблица слоя \"%1\"").arg(Layer->Name()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGrid);
  FGrid->SetReadOnly(true);
  if (THostFeatureLayer* figures = View->FeatureLayerOf(Layer.get())) {
    FDataset->SetLayer(figures);
    FDataset->SetDefId(DefIDLayer);
    FDataset->Open();
  }
  FSource->SetDataSet(FDataset.get());
  FGrid->SetDataSource(FSource.get());
  connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { RowChosen(current.row()); });
  // A click on the row that is current already (the only one, or after the
  // map's selection changed) selects its figure again.
  connect(FGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { RowChosen(index.row()); });
  resize(600, 300);
}

TLayerTableForm::~TLayerTableForm() {
  // The grid goes before the source and dataset it reads.
  delete FGrid;
  FGrid = nullptr;
}

void TLayerTableForm::ChooseRow(int Row) {
  if (FGrid->currentIndex().isValid() && FGrid->currentIndex().row() == Row)
    RowChosen(Row);
  else
    FGrid->setCurrentIndex(FGrid->model()->index(Row, 0));
}

void TLayerTableForm::RowChosen(int Row) {
  if (!FDataset->Active() || Row < 0 || Row >= FDataset->FigureCount()) return;
  // The layer of the composition shown now: the view makes its layers anew
  // when the map's layers change.
  THostFeatureLayer* figures = FView->FeatureLayerOf(FLayer.get());
  if (!figures || FDataset->Layer() != figures) return;
  THostFeature* feature = figures->FeatureOf(FDataset->Figures(Row));
  if (!feature) return;
  auto editor = FApp->HostActiveEditor();
  if (!editor) return;
  editor->HostMap()->Container()->ResetSelection();
  feature->SetSelected(true);
  FView->ModelChanged();
}

TLayerTableForm* OpenActiveLayerTable(THostApplication* App, QWidget* ViewWidget, QWidget* Parent) {
  const QString caption = QStringLiteral("Таблица слоя");
  auto editor = App->HostActiveEditor();
  auto* view = dynamic_cast<TFrameworkMapView*>(ViewWidget);
  ComPtr<ILayer> active = editor ? editor->HostMap()->Container()->ActiveLayer() : nullptr;
  auto* layer = dynamic_cast<THostLayer*>(active.get());
  if (!layer) {
    ui::MessageDlg(QStringLiteral("На карте нет активного слоя"), ui::mtWarning, ui::mbOKOnly, caption);
    return nullptr;
  }
  return OpenLayerTable(App, view, ComPtr<THostLayer>(layer), Parent);
}

TLayerTableForm* OpenLayerTable(THostApplication* App, TFrameworkMapView* View, const ComPtr<THostLayer>& Layer,
                                QWidget* Parent) {
  if (!Layer) return nullptr;
  if (!View || !View->FeatureLayerOf(Layer.get())) {
    ui::MessageDlg(QStringLiteral("Слой \"%1\" не показан в окне карты").arg(Layer->Name()), ui::mtWarning,
                   ui::mbOKOnly, QStringLiteral("Таблица слоя"));
    return nullptr;
  }
  auto* form = new TLayerTableForm(App, View, Layer, Parent);
  form->show();
  return form;
}

}  // namespace tavex::host
