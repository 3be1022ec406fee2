#include "framework/linkeddb/browser_datasets.h"

#include <set>

#include "core/calculator/dataset_calculator.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace {

// Names compared ignoring the case of A to Z only.
bool SameName(const QString& A, const QString& B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    QChar a = A[i], b = B[i];
    if (a.unicode() < 128) a = a.toUpper();
    if (b.unicode() < 128) b = b.toUpper();
    if (a != b) return false;
  }
  return true;
}

TField* FieldNamed(const TCustomADODataSet& Dataset, const QString& Name) {
  for (int i = 0; i < Dataset.FieldCount(); ++i)
    if (SameName(Dataset.Fields(i).FieldName(), Name)) return &Dataset.Fields(i);
  return nullptr;
}

}  // namespace

TFieldView DefaultFieldView(const TField& Field) {
  switch (Field.DataType()) {
    case ftString: case ftFixedChar: case ftWideString: return fvString;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: return fvInteger;
    case ftBoolean: return fvCheck;
    case ftFloat: case ftCurrency: case ftBCD: return fvFloat;
    case ftDate: case ftTime: case ftDateTime: return fvDateTime;
    case ftMemo: return fvMemo;
    case ftFmtMemo: return fvRichEdit;
    case ftGraphic: return fvImage;
    default: return fvBinary;
  }
}

TBrowserItem* AddField(TBrowserItems& Items, const TField& Field) {
  TBrowserItem* item = Items.Add();
  item->SetFieldName(Field.FieldName());
  item->SetDisplayName(CapitalizeName(Field.DisplayName()));
  item->SetRequired(Field.Required());
  item->SetVisible(Field.Visible());
  item->SetReadOnly(Field.ReadOnly());
  item->SetFieldView(DefaultFieldView(Field));
  return item;
}

void MakeDefault(TBrowserItems& Items, const TCustomADODataSet* EtalonDataset) {
  Items.Clear();
  if (!EtalonDataset) return;
  bool anyVisible = false, anyHidden = false;
  for (int i = 0; i < EtalonDataset->FieldCount(); ++i)
    (EtalonDataset->Fields(i).Visible() ? anyVisible : anyHidden) = true;
  if (anyVisible) {
    Items.AddSeparator(QStringLiteral("Основные атрибуты"));
    for (int i = 0; i < EtalonDataset->FieldCount(); ++i)
      if (EtalonDataset->Fields(i).Visible()) AddField(Items, EtalonDataset->Fields(i));
  }
  if (anyHidden) {
    Items.AddSeparator(QStringLiteral("Дополнительные атрибуты"));
    for (int i = 0; i < EtalonDataset->FieldCount(); ++i)
      if (!EtalonDataset->Fields(i).Visible()) AddField(Items, EtalonDataset->Fields(i))->SetVisible(true);
  }
}

void UpdateItemsByDataset(TBrowserItems& Items, const TCustomADODataSet* Dataset) {
  if (!Dataset) return;
  for (int i = 0; i < Dataset->FieldCount(); ++i)
    if (!Items.ItemByFieldName(Dataset->Fields(i).FieldName())) AddField(Items, Dataset->Fields(i));
  for (int32_t i = Items.Count() - 1; i >= 0; --i) {
    TBrowserItem* item = Items.Items(i);
    if (item->FieldView() != fvSeparator && !FieldNamed(*Dataset, item->FieldName())) item->Delete();
  }
}

void ApplyToDataset(const TBrowserItems& Items, TCustomADODataSet* Dataset) {
  if (!Dataset) return;
  for (int32_t i = 0; i < Items.Count(); ++i) {
    const TBrowserItem* item = Items.Items(i);
    if (item->FieldView() == fvSeparator) continue;
    TField* field = FieldNamed(*Dataset, item->FieldName());
    if (!field || Items.ItemByFieldName(item->FieldName()) != item) continue;
    field->SetDisplayLabel(item->DisplayName());
    field->SetRequired(field->Required() || item->Required());
    field->SetReadOnly(field->ReadOnly() || item->ReadOnly());
    field->SetVisible(item->Visible());
  }
}

void GetRealListItems(const TBrowserItem& Item, QStringList& Dest) {
  const std::set<QString> sorted(Item.ComboItems().begin(), Item.ComboItems().end());
  Dest = QStringList(sorted.begin(), sorted.end());
}

void GetRealRadioStrings(const TBrowserItem& Item, QStringList& DestItems, QStringList& DestValues) {
  DestItems.clear();
  DestValues.clear();
  const QStringList& values = Item.RadioValues();
  const QStringList& captions = Item.RadioItems();
  for (int i = 0; i < values.size(); ++i) {
    DestItems << (i < captions.size() ? captions[i] : values[i]);
    DestValues << values[i];
  }
}

int32_t CheckCurrentLink(TBrowserItem& Item, TCustomADODataSet* BrowserDataset) {
  int32_t result = -1;
  if (BrowserDataset && !Item.MultiLinks().empty()) {
    TDatasetCalculator calculator;
    calculator.SetDataset(BrowserDataset);
    for (size_t i = 0; i < Item.MultiLinks().size(); ++i) {
      calculator.SetExpression(Item.MultiLinks()[i].Condition);
      try {
        calculator.Calculate();
      } catch (const Exception&) {
        continue;
      }
      if (calculator.ResultKind() == rkBoolean && calculator.BooleanValue()) {
        result = int32_t(i);
        break;
      }
    }
  }
  Item.SetCurrentLinkIndex(result);
  return result;
}

}  // namespace tavex
