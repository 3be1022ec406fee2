#include "framework/databrowser/browser.h"

#include <QVBoxLayout>

#include "framework/databrowser/db_property_tree.h"
#include "framework/databrowser/dbx_grid.h"
#include "framework/linkeddb/browser_datasets.h"
#include "platform/data/ado_components.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

constexpr int kSeparatorWidth = 5;
const QString kRequiredMark = QStringLiteral(" ®");

// Drop-down rows of a list of Count entries.
int DropDownRowsFor(int Count) { return Count < 11 ? std::max(1, Count) : 8; }

}  // namespace

class TBrowserGrid : public TDBXGrid {
 public:
  explicit TBrowserGrid(TBrowser& Browser) : TDBXGrid(&Browser) {
    OnColumnResized = [&Browser](int Column, int Width) { Browser.GridColumnResized(Column, Width); };
  }
};

TBrowser::TBrowser(QWidget* Parent) : QWidget(Parent), FItems(std::make_unique<TBrowserItems>()) {
  setFocusPolicy(Qt::TabFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TBrowser::~TBrowser() = default;

void TBrowser::SetItems(const TBrowserItems* Value) { FItems->Assign(Value); }

TCustomADODataSet* TBrowser::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TBrowser::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (FGrid) FGrid->SetReadOnly(Value);
  if (FTree) FTree->SetReadOnly(Value);
}

TDBXGrid* TBrowser::DBGrid() const { return FStyle == bsGrid ? FGrid : nullptr; }
TDBPropertyTree* TBrowser::DBList() const { return FStyle == bsList ? FTree : nullptr; }

void TBrowser::Rebuild() {
  if (FRebuilding) return;
  FRebuilding = true;
  const bool defaults = FItems->Count() == 0;
  try {
    if (defaults) MakeDefault(*FItems, DataSet());
    BuildViews();
  } catch (...) {
    if (defaults) FItems->Clear();
    FRebuilding = false;
    throw;
  }
  // Default items serve this build only.
  if (defaults) FItems->Clear();
  FRebuilding = false;
}

void TBrowser::BuildViews() {
  TCustomADODataSet* ds = DataSet();
  if (!ds) return;
  try {
    if (!ds->Active()) ds->Open();
  } catch (const std::exception&) {
    // A dataset that cannot open shows nothing; the holder reports it.
  }
  if (ds->Active()) ApplyToDataset(*FItems, ds);
  if (FStyle == bsGrid)
    ShowGrid();
  else
    ShowPropertyTree();
  if (FStyle == bsGrid && FGrid && ds->Active()) {
    for (int i = 0; i < FItems->Count(); ++i) {
      const TBrowserItem& item = *FItems->Items(i);
      if (!item.Visible()) continue;
      TField* field = item.FieldView() == fvSeparator ? nullptr : ds->FindField(item.FieldName());
      if (item.FieldView() != fvSeparator && !field) continue;
      AddColumn(item, field);
    }
    FGrid->DataChanged();
  }
  if (hasFocus()) focusNextChild();
}

void TBrowser::AddColumn(const TBrowserItem& Item, TField* Field) {
  const TFieldView view = Item.FieldView();
  if (view == fvLink) return;
  const int count = FGrid->ColumnCount();
  if (view == fvSeparator) {
    // No separator column first, never two in a row.
    if (count == 0 || FGrid->Columns(count - 1).FieldName().isEmpty()) return;
    TColumn& column = FGrid->AddColumn();
    column.SetWidth(kSeparatorWidth);
    column.SetColor(palette().color(QPalette::Button));
    return;
  }
  TColumn& column = FGrid->AddColumn();
  column.SetFieldName(Field->FieldName());
  QString title = Item.GetColumnName(FLabelStyle);
  if (Field->Required()) title += kRequiredMark;
  column.SetTitleCaption(title);
  column.SetWidth(Item.ColumnWidth());
  switch (view) {
    case fvString:
    case fvComboBox_Obsolete:
    case fvListBox_Obsolete:
    {
      QStringList pick;
      GetRealListItems(Item, pick);
      if (!pick.isEmpty()) {
        column.SetPickList(pick);
        column.SetDropDownRows(DropDownRowsFor(int(pick.size())));
      }
      break;
    }
    case fvCheck:
      column.SetValueChecked(Item.ValueChecked().isEmpty() ? QStringLiteral("True;T;Yes;Y;Ok") : Item.ValueChecked());
      column.SetValueUnchecked(Item.ValueUnchecked().isEmpty() ? QStringLiteral("False;F;No;N;None")
                                                               : Item.ValueUnchecked());
      break;
    case fvRadioGroup: {
      QStringList captions, values;
      GetRealRadioStrings(Item, captions, values);
      column.SetPickList(captions);
      column.SetPickValues(&values);
      column.SetDropDownRows(DropDownRowsFor(int(captions.size())));
      break;
    }
    default:
      break;
  }
}

void TBrowser::ShowGrid() {
  if (FTree) FTree->hide();
  if (!FGrid) {
    FGrid = new TBrowserGrid(*this);
    layout()->addWidget(FGrid);
  }
  FGrid->SetColumnSelect(FGridColumnSelect);
  FGrid->show();
  FGrid->ClearColumns();
  FGrid->SetReadOnly(FReadOnly);
  FGrid->SetDataSource(FDataSource);
  // The data source's own columns would be default columns: the items make them.
  FGrid->ClearColumns();
}

void TBrowser::ShowPropertyTree() {
  if (FGrid) FGrid->hide();
  if (!FTree) {
    FTree = new TDBPropertyTree(this);
    FTree->hide();
    layout()->addWidget(FTree);
  }
  FTree->SetLabelStyle(FLabelStyle);
  FTree->SetReadOnly(FReadOnly);
  FTree->SetDataSource(FDataSource);
  FTree->show();
  FTree->SetPreserveActiveProperty(false);
  FTree->SetBrowserItems(FItems.get());
  FTree->SetPreserveActiveProperty(true);
}

void TBrowser::CalculateColumnWidth(int Column) {
  if (FGrid) FGrid->CalculateColumnWidth(Column);
}

void TBrowser::GridColumnResized(int Column, int Width) {
  if (FRebuilding || !FGrid || Column < 0 || Column >= FGrid->ColumnCount()) return;
  FColWidthsAdjust = true;
  if (TBrowserItem* item = FItems->FindBrowserItemByName(FGrid->Columns(Column).FieldName()))
    if (!FGrid->Columns(Column).FieldName().isEmpty()) item->SetColumnWidth(Width);
  if (FStyle == bsGrid && OnAfterGridResize) OnAfterGridResize(FGrid);
  FColWidthsAdjust = false;
}

void TBrowser::GridColumnMoved(int FromIndex, int ToIndex) {
  if (FromIndex >= 0 && FromIndex < FItems->Count() && ToIndex >= 0 && ToIndex < FItems->Count())
    FItems->Items(FromIndex)->SetIndex(ToIndex);
  if (OnAfterGridResize) OnAfterGridResize(this);
}

}  // namespace tavex
