/*
 * Shows a dataset as a grid or a property tree made from a list of items, and keeps that view in
 * step with the current record. Rebuild drives it: it fills in default items if there are none,
 * opens the dataset, applies the items to it and fills the view of the chosen style. Between
 * builds TBrowserLink hears the dataset's events, refreshes lookup parameters and starts a new
 * build when a conditional link changes. FRebuilding is shared by these paths and mutes the events
 * a build causes itself. Settings such as the style or data source reach the views only at the
 * next Rebuild.
 */
#include "framework/databrowser/browser.h"

#include <QVBoxLayout>

#include "framework/databrowser/db_property_tree.h"
#include "framework/databrowser/dbx_grid.h"
#include "framework/databrowser/record_picker.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_bde.h"
#include "framework/linkeddb/linked_datasets.h"
#include "framework/linkeddb/linked_params.h"
#include "framework/linkeddb/browser_datasets.h"
#include "platform/data/ado_components.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

constexpr int kSeparatorWidth = 5;
const QString kRequiredMark = QStringLiteral(" ®");

// The value-list readers of the items find the browser's documents, linked
// dataset, dataset and read-only flag through this.
[[maybe_unused]] const bool kContextResolverInstalled = [] {
  // The getters are read on each call, so documents or a dataset set later are seen too. The bool
  // exists only to run this registration during static initialisation.
  SetBrowserContextResolver([](const TBrowser& Browser, TBrowserContext& Context) {
    Context.Interfaces = Browser.Interfaces();
    Context.LinkedDataset = Browser.LinkedDataset();
    Context.DataSet = Browser.DataSet();
    Context.ReadOnly = Browser.ReadOnly();
    return true;
  });
  return true;
}();

// Drop-down rows of a list of Count entries.
int DropDownRowsFor(int Count) { return Count < 11 ? std::max(1, Count) : 8; }

}  // namespace

class TBrowserGrid : public TDBXGrid {
 public:
  // The callback keeps a reference to the browser, which stays valid because the browser deletes
  // its grid in its own destructor.
  explicit TBrowserGrid(TBrowser& Browser) : TDBXGrid(&Browser) {
    OnColumnResized = [&Browser](int Column, int Width) { Browser.GridColumnResized(Column, Width); };
  }
};

class TBrowserLink : public TDataLink {
 public:
  explicit TBrowserLink(TBrowser& Browser) : FBrowser(Browser) {}

 protected:
  // A dataset opened or closed by someone else shows nothing until the
  // holder rebuilds.
  void ActiveChanged() override {
    // A build may open the dataset itself; without this test that event would hide the view being
    // built.
    if (!FBrowser.FRebuilding) FBrowser.HideViews();
  }
  void DataSetChanged() override { RecordMoved(); }
  void DataSetScrolled(int) override { RecordMoved(); }
  void LayoutChanged() override { RecordMoved(); }
  void RecordChanged(TField*) override { ParamsMayChange(); }
  void EditingChanged() override { ParamsMayChange(); }

 private:
  // Runs on field edits as well, so the lookup lists can follow a value before the record is
  // posted. Nothing is rebuilt on this path.
  void ParamsMayChange() {
    if (!FBrowser.FRebuilding && Active()) FBrowser.UpdateLookupParams();
  }
  void RecordMoved() {
    if (FBrowser.FRebuilding || !Active()) return;
    FBrowser.UpdateLookupParams();
    // A rebuild clears the views, so it waits while the record is being edited. The parameters
    // above are refreshed even then.
    if (Editing()) return;
    // However many link items changed, the browser is built once.
    if (FBrowser.ConditionalLinksChanged()) FBrowser.Rebuild();
  }
  TBrowser& FBrowser;
};

TBrowser::TBrowser(QWidget* Parent)
    : QWidget(Parent), FItems(std::make_unique<TBrowserItems>(this)), FLink(std::make_unique<TBrowserLink>(*this)) {
  // The browser takes Tab focus only to pass it on: BuildViews moves it to a child.
  setFocusPolicy(Qt::TabFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

TBrowser::~TBrowser() {
  // Detached first, so that no dataset event reaches a browser that is half torn down.
  FLink->SetDataSource(nullptr);
  // The grid's columns point at the lookup sources: the grid goes first.
  delete FGrid;
  FGrid = nullptr;
}

// Only the link hears of the new source here. The grid or the tree gets it from ShowGrid or
// ShowPropertyTree during the next build.
void TBrowser::SetDataSource(TDataSource* Value) {
  FDataSource = Value;
  FLink->SetDataSource(Value);
}

void TBrowser::HideViews() {
  if (FGrid) FGrid->hide();
  if (FTree) FTree->hide();
}

namespace {

// The parameters of a lookup dataset that takes them: the query and
// procedure items of both engines.
TLinkedParams* ParamsOfLookupDataset(TLinkedDataset* Dataset) {
  if (auto* q = dynamic_cast<TLinkedADOQuery*>(Dataset)) return &q->Params();
  if (auto* p = dynamic_cast<TLinkedADOStoredProc*>(Dataset)) return &p->Params();
  if (auto* q = dynamic_cast<TLinkedBDEQuery*>(Dataset)) return &q->Params();
  if (auto* p = dynamic_cast<TLinkedBDEStoredProc*>(Dataset)) return &p->Params();
  // Also the result for a null Dataset, because dynamic_cast of null gives null.
  // UpdateLookupParams then skips the item.
  return nullptr;
}

// Null and the empty string count as empty; a number such as 0 is a real value.
bool IsEmptyLookupValue(const QVariant& Value) {
  return Value.isNull() || (Value.typeId() == QMetaType::QString && Value.toString().isEmpty());
}

}  // namespace

// Copies values of the browsed record into the parameters of each lookup item's dataset and
// reopens only the lists whose parameters changed. Does nothing without a dataset or the documents
// to look in.
void TBrowser::UpdateLookupParams() {
  TDataSet* ds = DataSet();
  if (!ds || !FInterfaces) return;
  for (int32_t i = 0; i < FItems->Count(); ++i) {
    const TBrowserItem& item = *FItems->Items(i);
    if (item.FieldView() != fvLookupCombo && item.FieldView() != fvLookupList_Obsolete) continue;
    TLinkedParams* params = ParamsOfLookupDataset(
        FInterfaces->FindDataset(item.LookupInterfaceID(), item.LookupDatabaseID(), item.LookupDatasetID()));
    TParameters* list = params ? params->Parameters() : nullptr;
    const QStringList names = item.LookupParams().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!list || names.isEmpty()) continue;
    bool changed = false;
    int used = 0;
    for (int p = 0; p < list->Count(); ++p) {
      TParameter& param = list->Items(p);
      // Output and return values are skipped before a name is used up, so they do not shift the
      // names of the inputs.
      if (param.Direction() == pdOutput || param.Direction() == pdReturnValue) continue;
      // One name per parameter from the left; the last serves again.
      const QString name = names[std::min(used++, int(names.size()) - 1)].trimmed();
      // A name the browsed dataset lacks leaves its parameter alone.
      const TField* field = ds->FindField(name);
      if (!field) continue;
      const QVariant value = field->Value();
      // An empty field leaves the parameter's last value, and so the last list, in place.
      if (IsEmptyLookupValue(value)) continue;
      // The parameter is tested for emptiness first because a typed null can compare equal to
      // zero, and a first value of 0 must still count as a change.
      if (IsEmptyLookupValue(param.Value()) || param.Value() != value) {
        param.SetValue(value);
        if (param.Direction() == pdUnknown) param.SetDirection(pdInput);
        changed = true;
      }
    }
    // Reopened once after all parameters are set, so the list is not read with a mix of old and
    // new values.
    if (changed) ReopenLookupColumns(item);
  }
}

// Replaces the dataset behind each grid column of this item but keeps its TDataSource, which
// FLookupSources owns. In list style there are no columns to refresh.
void TBrowser::ReopenLookupColumns(const TBrowserItem& Item) {
  if (FStyle != bsGrid || !FGrid) return;
  TBrowserContext context;
  context.Interfaces = FInterfaces;
  context.LinkedDataset = FLinkedDataset;
  for (int c = 0; c < FGrid->ColumnCount(); ++c) {
    TColumn& column = FGrid->Columns(c);
    TDataSource* source = column.LookupDataSource();
    // A column whose lookup failed in AddColumn has no source and is passed over here until the
    // next build.
    if (!source || column.FieldName().compare(Item.FieldName(), Qt::CaseInsensitive) != 0) continue;
    TDataSet* old = source->DataSet();
    // Detached before the erase below destroys the dataset, otherwise the source would point at
    // freed memory.
    source->SetDataSet(nullptr);
    FLookupDataSets.erase(std::remove_if(FLookupDataSets.begin(), FLookupDataSets.end(),
                                         [&](const std::unique_ptr<TDataSet>& d) { return d.get() == old; }),
                          FLookupDataSets.end());
    std::unique_ptr<TCustomADODataSet> lookup;
    try {
      lookup = OpenItemDataset(context, Item.LookupInterfaceID(), Item.LookupDatabaseID(), Item.LookupDatasetID());
    } catch (const std::exception&) {
      // The column keeps no list.
    }
    // The source stays on the column without a dataset, so the next parameter change tries again.
    if (!lookup) continue;
    source->SetDataSet(lookup.get());
    column.SetLookupDataSource(source);
    // An empty list still gets one row, 10 records get 10 rows, and 11 or more get 8.
    column.SetDropDownRows(DropDownRowsFor(lookup->RecordCount()));
    FLookupDataSets.push_back(std::move(lookup));
  }
}

// Goes through all visible link items that have conditions, without stopping at the first change,
// so that CheckCurrentLink runs for each of them.
bool TBrowser::ConditionalLinksChanged() {
  TDataSet* ds = DataSet();
  bool changed = false;
  for (int32_t i = 0; i < FItems->Count(); ++i) {
    TBrowserItem& item = *FItems->Items(i);
    if (item.FieldView() != fvLink || !item.Visible() || item.MultiLinks().empty()) continue;
    // Read before CheckCurrentLink, which gets the item by non-const reference and so could change
    // the index.
    const int32_t before = item.CurrentLinkIndex();
    if (CheckCurrentLink(item, ds) != before) changed = true;
  }
  return changed;
}

void TBrowser::SetItems(const TBrowserItems* Value) { FItems->Assign(Value); }

TDataSet* TBrowser::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TBrowser::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (FGrid) FGrid->SetReadOnly(Value);
  if (FTree) FTree->SetReadOnly(Value);
}

// Null until the first build in grid style, since ShowGrid creates the grid on demand.
TDBXGrid* TBrowser::DBGrid() const { return FStyle == bsGrid ? FGrid : nullptr; }
TDBPropertyTree* TBrowser::DBList() const { return FStyle == bsList ? FTree : nullptr; }

void TBrowser::Rebuild() {
  // A call made from within a build returns at once, so events raised while the views are filled
  // cannot nest builds.
  if (FRebuilding) return;
  FRebuilding = true;
  const bool defaults = FItems->Count() == 0;
  try {
    if (defaults) MakeDefault(*FItems, DataSet());
    BuildViews();
  } catch (...) {
    // The default items and the flag are undone before the exception goes on; a flag left set
    // would block all later builds and mute the link.
    if (defaults) FItems->Clear();
    FRebuilding = false;
    throw;
  }
  // Default items serve this build only.
  if (defaults) FItems->Clear();
  FRebuilding = false;
}

void TBrowser::BuildViews() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  try {
    if (!ds->Active()) ds->Open();
  } catch (const std::exception&) {
    // A dataset that cannot open shows nothing; the holder reports it.
  }
  // Comes before the views are filled and before the FindField calls below, which read the dataset
  // as ApplyToDataset leaves it.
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
      // An item that names a field the dataset lacks gets no column; separators pass because they
      // have no field.
      if (item.FieldView() != fvSeparator && !field) continue;
      AddColumn(item, field);
    }
    FGrid->DataChanged();
  }
  if (hasFocus()) focusNextChild();
}

// Appends the column of one item. Field may be null only for a separator, as the code after that
// branch reads it unchecked.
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
      // These lists stand in when the item has none of its own; entries are separated by
      // semicolons.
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
    case fvLookupCombo:
    case fvLookupList_Obsolete: {
      if (!FInterfaces) break;
      TBrowserContext context;
      context.Interfaces = FInterfaces;
      context.LinkedDataset = FLinkedDataset;
      std::unique_ptr<TCustomADODataSet> lookup;
      try {
        lookup = OpenItemDataset(context, Item.LookupInterfaceID(), Item.LookupDatabaseID(), Item.LookupDatasetID());
      } catch (const std::exception&) {
        // A lookup that cannot open leaves the column without its list.
      }
      auto source = std::make_unique<TDataSource>(lookup.get());
      // A source without a dataset is not given to the column. It is still stored below, where
      // nothing uses it until the next build clears it.
      column.SetLookupDataSource(lookup ? source.get() : nullptr);
      column.SetKeyField(Item.LookupKeyField());
      column.SetListField(Item.LookupListField());
      column.SetDropDownAlign(Item.DropDownAlign());
      column.SetDropDownWidth(Item.DropDownWidth());
      if (lookup && lookup->Active()) column.SetDropDownRows(DropDownRowsFor(lookup->RecordCount()));
      // The column holds a plain pointer, so ownership goes to the browser. Moving the unique_ptr
      // into the vector leaves the object at its address.
      FLookupSources.push_back(std::move(source));
      if (lookup) FLookupDataSets.push_back(std::move(lookup));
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
  // Columns go first because they point at the sources, and the sources go before the datasets
  // they point at.
  FGrid->ClearColumns();
  // The last build's lookup lists go with its columns.
  FLookupSources.clear();
  FLookupDataSets.clear();
  FGrid->SetReadOnly(FReadOnly);
  FGrid->SetDataSource(FDataSource);
  // The data source's own columns would be default columns: the items make them.
  FGrid->ClearColumns();
}

void TBrowser::ShowPropertyTree() {
  if (FGrid) FGrid->hide();
  if (!FTree) {
    FTree = new TDBPropertyTree(this);
    // Kept hidden until its style, read-only flag and data source are set.
    FTree->hide();
    layout()->addWidget(FTree);
  }
  FTree->SetLabelStyle(FLabelStyle);
  FTree->SetReadOnly(FReadOnly);
  FTree->SetDataSource(FDataSource);
  FTree->show();
  // Switched off only while the items are replaced, then on again for later changes.
  FTree->SetPreserveActiveProperty(false);
  FTree->SetBrowserItems(FItems.get());
  FTree->SetPreserveActiveProperty(true);
}

void TBrowser::CalculateColumnWidth(int Column) {
  if (FGrid) FGrid->CalculateColumnWidth(Column);
}

void TBrowser::GridColumnResized(int Column, int Width) {
  // Widths set by AddColumn during a build must not be written back as if the user had dragged
  // them.
  if (FRebuilding || !FGrid || Column < 0 || Column >= FGrid->ColumnCount()) return;
  // Lets a handler of OnAfterGridResize tell, through ColWidthsAdjust, that the call comes from a
  // width change.
  FColWidthsAdjust = true;
  // Default items are gone after the build, so without stored items the width is not kept.
  // Separator columns are left out by their empty name.
  if (TBrowserItem* item = FItems->FindBrowserItemByName(FGrid->Columns(Column).FieldName()))
    if (!FGrid->Columns(Column).FieldName().isEmpty()) item->SetColumnWidth(Width);
  if (FStyle == bsGrid && OnAfterGridResize) OnAfterGridResize(FGrid);
  FColWidthsAdjust = false;
}

// Both indexes are positions in FItems. If one is out of range the order stays as it is, but the
// callback still runs, with the browser as sender rather than the grid.
void TBrowser::GridColumnMoved(int FromIndex, int ToIndex) {
  if (FromIndex >= 0 && FromIndex < FItems->Count() && ToIndex >= 0 && ToIndex < FItems->Count())
    FItems->Items(FromIndex)->SetIndex(ToIndex);
  if (OnAfterGridResize) OnAfterGridResize(this);
}

void AddManyToManyRecords(TBrowser* AOwner, TDataSource* AMasterSource, TLinkedDataset* ALinkedDataset,
                          TLinkedDataset* AInterDataset, const QString& AMasterFields,
                          const TDatasetLinkVariant& ALink) {
  (void)AOwner;
  auto* interItem = dynamic_cast<TLinkedDatasetBase*>(AInterDataset);
  auto* linkedItem = dynamic_cast<TLinkedDatasetBase*>(ALinkedDataset);
  if (!interItem || !linkedItem) return;
  // Opens the intermediate rows as a detail of the master source, so the search for existing links
  // below looks in this set.
  std::unique_ptr<TCustomADODataSet> inter =
      interItem->OpenDetail(AMasterSource, AMasterFields, ALink.InterMasterField, false);
  if (!inter) return;
  TField* detailField = inter->FindField(ALink.InterDetailField);
  if (!detailField) return;
  QVariant picked;
  // The user picks before anything is changed; cancelling leaves the field flags and controls
  // untouched.
  if (!SelectLinkedDatasetRecord(linkedItem, ALink.LinkField, picked, true, bsGrid)) return;
  TField* masterField = inter->FindField(ALink.InterMasterField);
  const bool detailReadOnly = detailField->ReadOnly();
  const bool masterReadOnly = masterField && masterField->ReadOnly();
  QString errors;
  // Stops the controls from following each Locate and Append; the guard below turns them on again.
  inter->DisableControls();
  const QString bookmark = inter->Bookmark();
  {
    struct TRestore {
      TDataSet* D;
      TField* Detail;
      TField* Master;
      bool DetailReadOnly, MasterReadOnly;
      const QString& Bookmark;
      // Runs on every way out of the block. Errors of the bookmark are swallowed because a
      // destructor must not throw, and the flags and controls still have to be restored.
      ~TRestore() {
        try {
          if (!Bookmark.isEmpty()) D->SetBookmark(Bookmark);
        } catch (const std::exception&) {
        }
        Detail->SetReadOnly(DetailReadOnly);
        if (Master) Master->SetReadOnly(MasterReadOnly);
        D->EnableControls();
      }
    } restore{inter.get(), detailField, masterField, detailReadOnly, masterReadOnly, bookmark};
    detailField->SetReadOnly(false);
    if (masterField) masterField->SetReadOnly(false);
    // A single pick is wrapped in a list so that one loop serves both cases.
    const QVariantList values = picked.typeId() == QMetaType::QVariantList ? picked.toList() : QVariantList{picked};
    for (const QVariant& value : values) {
      try {
        // With keys 5 and 7 picked and 5 already linked, only 7 is appended.
        if (!inter->Locate(ALink.InterDetailField, value)) {
          inter->Append();
          detailField->SetValue(value);
          inter->Post();
        }
      } catch (const std::exception& e) {
        // Drops the half-made row, so the next key starts from browse state.
        if (inter->State() != dsBrowse) inter->Cancel();
        const auto* ours = dynamic_cast<const Exception*>(&e);
        errors += QLatin1Char('\r') + (ours ? ours->Message() : QString::fromUtf8(e.what()));
      }
    }
  }
  // Outside the block on purpose: the controls are live again before the message box opens.
  if (!errors.isEmpty())
    ui::MessageDlg(QStringLiteral("При добавлении записей возникли ошибки:%1").arg(errors), ui::mtError, ui::mbOKOnly);
}

}  // namespace tavex
