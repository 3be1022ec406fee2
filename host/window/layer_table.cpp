#include "host/window/layer_table.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/databrowser/dbx_grid.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/vector_layer.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/window/framework_map_view.h"
#include "host/window/host_feature_layer.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex::host {

namespace {
// Pixels a cell's text needs beyond its own width: the cell's margins on
// both sides and the grid line.
constexpr int kCellRoom = 10;
// The widest a column starts, in average characters: a long value (a GUID,
// a long name) is read in its tooltip or by widening the column.
constexpr int kColumnChars = 24;
}  // namespace

TLayerTableForm::TLayerTableForm(THostApplication* App, TFrameworkMapView* View, const ComPtr<THostLayer>& Layer,
                                 QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      FApp(App),
      FView(View),
      FLayer(Layer),
      FDataset(std::make_unique<TLayerDataset>()),
      FSource(std::make_unique<TDataSource>()),
      FGrid(new TDBXGrid(this)),
      FFilter(new QLineEdit(this)),
      FSearch(new QLineEdit(this)),
      FStatus(new QLabel(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("LayerTable"));
  setWindowTitle(QStringLiteral("Таблица слоя \"%1\"").arg(Layer->Name()));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 0);
  FFilter->setObjectName(QStringLiteral("FilterEdit"));
  FFilter->setPlaceholderText(QStringLiteral("условие по заголовкам столбцов, например: [Заголовок] LIKE 'ВЛ%'"));
  FFilter->setClearButtonEnabled(true);
  FSearch->setObjectName(QStringLiteral("SearchEdit"));
  FSearch->setPlaceholderText(QStringLiteral("начало значения в текущем столбце"));
  FSearch->setClearButtonEnabled(true);
  bar->addWidget(new QLabel(QStringLiteral("Фильтр:"), this));
  bar->addWidget(FFilter, 3);
  bar->addWidget(new QLabel(QStringLiteral("Найти:"), this));
  bar->addWidget(FSearch, 2);
  layout->addLayout(bar);
  layout->addWidget(FGrid);
  FStatus->setObjectName(QStringLiteral("TableStatus"));
  FStatus->setContentsMargins(4, 0, 4, 2);
  // A long message (a refused filter names every field) wraps within the
  // window rather than widening it past the screen.
  FStatus->setWordWrap(true);
  FStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(FStatus);
  // Cells are edited where the layer's field allows it; records are neither
  // added nor deleted here (a figure is drawn on the map).
  FGrid->SetReadOnly(false);
  FGrid->SetDisableDelete(true);
  FGrid->SetColumnSelect(false);
  if (THostFeatureLayer* figures = View->FeatureLayerOf(Layer.get())) {
    FDataset->SetLayer(figures);
    FDataset->SetDefId(DefIDLayer);
    FDataset->Open();
  }
  FSource->SetDataSet(FDataset.get());
  FGrid->SetDataSource(FSource.get());
  // Each column as wide as its title and its values need, with the room
  // the cell's own margins take (else a value's last word goes), up to a
  // limit so that one long value does not take the window.
  FGrid->CalculateColumnWidth(-1);
  const int widest = FGrid->fontMetrics().averageCharWidth() * kColumnChars;
  for (int c = 0; c < FGrid->ColumnCount(); ++c) {
    TColumn& column = FGrid->Columns(c);
    const int title = FGrid->horizontalHeader()->fontMetrics().horizontalAdvance(column.TitleCaption()) + kCellRoom;
    column.SetWidth(std::max(title, std::min(column.Width() + kCellRoom, widest)));
  }
  FGrid->horizontalHeader()->setSortIndicatorShown(false);
  FGrid->OnTitleClick = [this](TColumn& Column) {
    for (int c = 0; c < FGrid->ColumnCount(); ++c)
      if (&FGrid->Columns(c) == &Column) SortByColumn(c);
  };
  FGrid->OnWriteError = [this](const QString& Message) { FStatus->setText(Message); };
  connect(FFilter, &QLineEdit::returnPressed, this, [this] { ApplyFilter(FFilter->text()); });
  // The clear button empties the line: every record shows again.
  connect(FFilter, &QLineEdit::textChanged, this, [this](const QString& Text) {
    if (Text.isEmpty()) ApplyFilter(QString());
  });
  connect(FSearch, &QLineEdit::textEdited, this, [this](const QString& Text) { Search(Text); });
  connect(FSearch, &QLineEdit::returnPressed, this, [this] { Search(FSearch->text()); });
  connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { RowChosen(current.row()); });
  // A click on the row that is current already (the only one, or after the
  // map's selection changed) selects its figure again.
  connect(FGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { RowChosen(index.row()); });
  ShowCount();
  resize(760, 360);
}

TLayerTableForm::~TLayerTableForm() {
  // The grid goes before the source and dataset it reads.
  delete FGrid;
  FGrid = nullptr;
}

QString TLayerTableForm::StatusText() const { return FStatus->text(); }

void TLayerTableForm::ShowCount() {
  if (!FDataset->Active()) {
    FStatus->setText(QStringLiteral("Слой не показан в окне карты"));
    return;
  }
  const int shown = FDataset->RecordCount();
  FStatus->setText(FDataset->Filtered() && !FDataset->Filter().isEmpty()
                       ? QStringLiteral("Записей: %1 из %2").arg(shown).arg(FDataset->FigureCount())
                       : QStringLiteral("Записей: %1").arg(shown));
}

void TLayerTableForm::SortByColumn(int Column) {
  if (!FDataset->Active() || Column < 0 || Column >= FGrid->ColumnCount()) return;
  const QString field = FGrid->Columns(Column).FieldName();
  if (field.isEmpty()) return;
  FSortDescending = field == FSortField ? !FSortDescending : false;
  FSortField = field;
  if (FDataset->State() != dsBrowse) FDataset->Post();
  FDataset->SetSort(field + (FSortDescending ? QStringLiteral(" DESC") : QString()));
  FGrid->DataChanged();
  FGrid->horizontalHeader()->setSortIndicatorShown(true);
  FGrid->horizontalHeader()->setSortIndicator(Column, FSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool TLayerTableForm::ApplyFilter(const QString& Condition) {
  if (!FDataset->Active()) return false;
  if (FDataset->State() != dsBrowse) FDataset->Post();
  const QString condition = Condition.trimmed();
  try {
    FDataset->SetFilterOptions(foCaseInsensitive);
    FDataset->SetFilter(condition);
    FDataset->SetFiltered(!condition.isEmpty());
  } catch (const Exception& e) {
    // A condition the dataset cannot read leaves every record shown.
    FDataset->SetFiltered(false);
    FDataset->SetFilter(QString());
    FGrid->DataChanged();
    FStatus->setText(QStringLiteral("Фильтр не применён: %1").arg(e.Message()));
    return false;
  }
  FGrid->DataChanged();
  ShowCount();
  return true;
}

bool TLayerTableForm::Search(const QString& Text) {
  if (!FDataset->Active() || Text.isEmpty()) return false;
  TColumn* column = FGrid->CurrentColumn();
  if (!column || column->FieldName().isEmpty()) {
    // The first column that shows a layer field.
    for (int c = 0; c < FGrid->ColumnCount() && !column; ++c)
      if (!FGrid->Columns(c).FieldName().isEmpty()) column = &FGrid->Columns(c);
    if (!column) return false;
  }
  if (FDataset->State() != dsBrowse) FDataset->Post();
  if (!FDataset->Locate(column->FieldName(), Text, loCaseInsensitive | loPartialKey)) {
    FStatus->setText(QStringLiteral("\"%1\" не найдено в столбце \"%2\"").arg(Text, column->TitleCaption()));
    return false;
  }
  FGrid->DataChanged();
  ShowCount();
  return true;
}

void TLayerTableForm::ChooseRow(int Row) {
  if (FGrid->currentIndex().isValid() && FGrid->currentIndex().row() == Row)
    RowChosen(Row);
  else
    FGrid->setCurrentIndex(FGrid->model()->index(Row, 0));
}

void TLayerTableForm::RowChosen(int Row) {
  if (!FDataset->Active() || Row < 0 || Row >= FDataset->RecordCount()) return;
  // The layer of the composition shown now: the view makes its layers anew
  // when the map's layers change.
  THostFeatureLayer* figures = FView->FeatureLayerOf(FLayer.get());
  if (!figures || FDataset->Layer() != figures) return;
  // The row is a place in the sorted and filtered view: the record there.
  if (FDataset->State() == dsBrowse && FDataset->RecNo() != Row + 1) FDataset->SetRecNo(Row + 1);
  THostFeature* feature = figures->FeatureOf(FDataset->GetFigure());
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

void PlaceInsideScreen(QWidget* Form, QWidget* Over) {
  QWidget* owner = Over ? Over->window() : nullptr;
  const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The window manager's frame is not known before the window is shown:
  // room for a title bar and borders is kept.
  constexpr int kFrame = 40;
  const QRect area = screen->availableGeometry().adjusted(8, kFrame, -8, -8);
  const QSize size = Form->size().boundedTo(area.size()).expandedTo(Form->minimumSize());
  QRect place(QPoint(0, 0), size);
  place.moveCenter(owner ? owner->frameGeometry().center() : area.center());
  // Inside the screen: first its bottom and right, then its top and left.
  place.moveRight(std::min(place.right(), area.right()));
  place.moveBottom(std::min(place.bottom(), area.bottom()));
  place.moveLeft(std::max(place.left(), area.left()));
  place.moveTop(std::max(place.top(), area.top()));
  Form->setGeometry(place);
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
  PlaceInsideScreen(form, Parent);
  form->show();
  return form;
}

}  // namespace tavex::host
