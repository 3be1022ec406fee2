// The linked fields of a layer dataset: building the linkings from the
// layer's dataset links, reading and writing the detail records through
// the per-record buffers, and the link menu.

#include <QAction>
#include <QMenu>
#include <QRect>

#include "core/images/tavex_images.h"
#include "framework/databrowser/record_picker.h"
#include "framework/linkeddb/browser_datasets.h"
#include "framework/linkeddb/dataset_links.h"
#include "framework/linkeddb/linked_datasets.h"
#include "framework/vectors/layer_dataset.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "platform/ui/ui_service.h"

namespace tavex {

namespace {

// Pictures of the link menu among the shared small images.
constexpr int kLinkImage = 427;
constexpr int kUnlinkImage = 561;

}  // namespace

// Handlers are cleared on every source before any is destroyed, so that tearing one down cannot
// call LinkedSourceStateChange and close this dataset. The detail datasets themselves stay in
// FLinkingDatasets.
void TLayerDataset::FreeLinkingSources() {
  for (auto& S : FLinkingSources) S->OnStateChange = nullptr;
  FLinkingSources.clear();
}

// Runs for the layer's own links with a nil MasterLinking, then again from BuildDatasetLinking for
// the sublinks of each link built. Failures are caught per link, so one bad link does not stop its
// siblings.
void TLayerDataset::BuildDatasetLinkings(TDatasetLinks& Links, TDatasetLinking* MasterLinking) {
  for (int32_t i = 0; i < Links.Count(); ++i) {
    try {
      BuildDatasetLinking(Links.Links(i), MasterLinking);
    } catch (const Exception&) {
      // A link that cannot be built is left out.
    }
  }
}

void TLayerDataset::BuildDatasetLinking(TDatasetLink* Link, TDatasetLinking* MasterLinking) {
  TLinkedDataset* Linked = nullptr;
  std::unique_ptr<TCustomADODataSet> Opened = Link->OpenDataset(Linked);
  if (!Opened || !Linked) return;
  TCustomADODataSet* T = Opened.get();
  auto Source = std::make_unique<TDataSource>(T);
  Source->OnStateChange = [this](TDataSource& Sender) { LinkedSourceStateChange(Sender); };
  FLinkingSources.push_back(std::move(Source));
  FLinkingDatasets.push_back(std::move(Opened));

  TBrowserItems Scratch;
  if (auto* Base = dynamic_cast<TLinkedDatasetBase*>(Linked)) Scratch.Assign(&Base->BrowserItems());
  // A dataset without a stored layout shows its fields as they come.
  if (Scratch.Count() == 0) MakeDefault(Scratch, T);

  // Detail and master fields pair up by position: in "A;B" against "X;Y", A goes with X and B with
  // Y. A detail name that is not found gives up the whole link.
  std::vector<TField*> Details, Masters;
  for (const QString& Name : Link->DetailFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    TField* F = T->FindField(Name.trimmed());
    if (!F) return;
    Details.push_back(F);
  }
  if (Details.empty()) return;
  const QStringList MasterNames = Link->MasterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (!MasterLinking) {
    for (const QString& Name : MasterNames) {
      TField* F = FindField(Name.trimmed());
      if (!F) return;
      Masters.push_back(F);
    }
  } else {
    // The master names of a sublink are those of the upper detail dataset, and the copies here may
    // carry other names, so the search runs there and the position is carried over. With a first
    // field number of 12, upper field 3 is Fields(15).
    TDataSet* Upper = MasterLinking->DetailDataset();
    for (const QString& Name : MasterNames)
      for (int p = 0; p < Upper->FieldCount(); ++p)
        if (Upper->Fields(p).FieldName().compare(Name.trimmed(), Qt::CaseInsensitive) == 0) {
          Masters.push_back(&Fields(MasterLinking->FirstFieldNumber() + p));
          break;
        }
  }
  // A master name missing from the upper dataset was merely skipped above; it shows up here as a
  // difference in count.
  if (Masters.size() != Details.size()) return;

  // The buffer number is the linking's position in FLinkings, which LinkBuffer uses as an index.
  // DataFieldCount() is read before the copies are added, so it is the index the first of them
  // will get.
  FLinkings.push_back(std::make_unique<TDatasetLinking>(Link, MasterLinking, T, Masters, Details,
                                                        int32_t(FLinkings.size()), DataFieldCount()));
  TDatasetLinking* Linking = FLinkings.back().get();
  for (int i = 0; i < T->FieldCount(); ++i) {
    TField& Detail = T->Fields(i);
    try {
      // Names must be unique in this dataset: if "Name" is taken the copy becomes "Name_", then
      // "Name__". The origin keeps the detail name, and the layout in Scratch is renamed to match.
      QString Name = Detail.FieldName();
      while (FindField(Name)) Name += QLatin1Char('_');
      auto Copy = std::make_unique<TField>(*this, 0, Name, Detail.DataType(), Detail.Size());
      Copy->SetOrigin(Detail.FieldName());
      CopyFieldProperties(Copy.get(), &Detail);
      Copy->SetReadOnly(Detail.ReadOnly() || !T->CanModify());
      Scratch.ReplaceFieldName(Detail.FieldName(), Name);
      AddDataField(std::move(Copy));
      // Pushed right after AddDataField to keep FLinkingFields in step with the data fields, since
      // a linked field is found by its index less FLayerFieldCount. If adding throws, neither list
      // grows.
      FLinkingFields.push_back(TDatasetLinkingField{Linking, &Detail});
    } catch (const Exception&) {
      // The field is left out; the others follow.
    }
  }
  if (TBrowserItems* Items = BrowserItems()) {
    if (DatasetLinkButtons)
      Items->AddSeparatorButton(
          Link->Caption(), QStringLiteral("Связь..."),
          [this](TBrowser* Sender, const QRect& Rect, TBrowserItem* Item, int32_t Data) {
            LinkButtonClick(Sender, Rect, Item, Data);
          },
          Linking->BufferNumber());
    else if (Link->ShowCaption())
      Items->AddSeparator(Link->Caption());
    Items->AddItems(Scratch);
  }
  // Comes last because sublinks take their master fields from the copies just added. It also gives
  // a sublink a higher buffer number than its master, which InvalidateLinkings relies on.
  BuildDatasetLinkings(Link->SubLinks(), Linking);
}

void TLayerDataset::LinkedSourceStateChange(TDataSource& Sender) {
  if (!Sender.DataSet() || Sender.DataSet()->Active()) return;
  // All handlers go before Close(), so a further detail closing meanwhile does not come back here.
  // The sources are not freed, as Sender is one of them and is still in its call.
  for (auto& S : FLinkingSources) S->OnStateChange = nullptr;
  Close();
}

TDatasetLinking* TLayerDataset::FieldLinking(int FieldIndex) const {
  return IsLinkedIndex(FieldIndex) ? FLinkingFields[size_t(FieldIndex - FLayerFieldCount)].Linking : nullptr;
}

// The reference is good only until a buffer of another record is asked for, because that clears
// and rebuilds the shared read set.
TDatasetLinkingInBuffer& TLayerDataset::LinkBuffer(int Record, const TDatasetLinking& Linking) const {
  const size_t N = size_t(Linking.BufferNumber());
  if (Record == FEditRecord && State() == dsEdit && FEditBuffers.size() == FLinkings.size()) return FEditBuffers[N];
  if (Record != FReadRecord || FReadBuffers.size() != FLinkings.size()) {
    FReadBuffers.clear();
    FReadBuffers.reserve(FLinkings.size());
    for (const auto& L : FLinkings) FReadBuffers.emplace_back(L.get());
    FReadRecord = Record;
  }
  return FReadBuffers[N];
}

QVariant TLayerDataset::LinkedValue(int Record, int Index) const {
  const TDatasetLinkingField& LF = FLinkingFields[size_t(Index - FLayerFieldCount)];
  TDatasetLinkingInBuffer& B = LinkBuffer(Record, *LF.Linking);
  // NeedRead must come before the status is tested, as it does the lookup. Edited values win over
  // the detail record, and a dlsNew link without them reads as null because it has no record yet.
  B.NeedRead();
  if (B.Status() != dlsLinked && B.Status() != dlsNew) return QVariant();
  QVariant Value;
  if (B.IsEdited() && B.HoldsValues()) return B.GetEditedData(LF.LinkedField->Index(), Value) ? Value : QVariant();
  if (B.Status() == dlsNew) return QVariant();
  // The lookup put the detail dataset on the linked record.
  return LF.LinkedField->Value();
}

bool TLayerDataset::SetLinkedValue(int Record, int Index, const QVariant& Value) {
  const TDatasetLinkingField& LF = FLinkingFields[size_t(Index - FLayerFieldCount)];
  // Linked values can be written only for the record being edited; the shared read buffers never
  // take edits.
  if (Record != FEditRecord) return false;
  TDatasetLinkingInBuffer& B = LinkBuffer(Record, *LF.Linking);
  B.NeedWrite(true);
  if (B.Status() != dlsLinked && B.Status() != dlsNew) return false;
  if (!B.SetEditedData(LF.LinkedField->Index(), Value)) return false;
  // After a value written to a field of linking 1 the search for dependent linkings starts at 2;
  // after a null it starts at 0.
  InvalidateLinkings(Value.isNull() ? 0 : LF.Linking->BufferNumber() + 1, Fields(Index));
  return true;
}

void TLayerDataset::InvalidateLinkings(int FromBuffer, const TField& Written) {
  if (FPostingLinks) return;
  const int Record = ValueRecord();
  if (Record < 0) return;
  for (size_t i = size_t(std::max(FromBuffer, 0)); i < FLinkings.size(); ++i) {
    const TDatasetLinking& L = *FLinkings[i];
    if (LinkBuffer(Record, L).Status() == dlsNone) continue;
    const auto& Masters = L.MasterFields();
    // Compares addresses, so Written must be this dataset's own field object.
    if (std::find(Masters.begin(), Masters.end(), &Written) == Masters.end()) continue;
    // Later linkings are reset even when not keyed by Written, since they may hang on linking i.
    // With four linkings and i = 2, buffers 2 and 3 are reset while 0 and 1 keep their state.
    for (size_t j = i; j < FLinkings.size(); ++j) {
      TDatasetLinkingInBuffer& B = LinkBuffer(Record, *FLinkings[j]);
      B.ResetStatus();
      if (FLinkings[j]->Link()->AddMode() == damMaster) B.NeedRead();
    }
    DataEvent(deDataSetChange);
    return;
  }
}

TDatasetLinkingStatus TLayerDataset::FieldLinkStatus(int FieldIndex) {
  TDatasetLinking* L = FieldLinking(FieldIndex);
  if (!L) return dlsLinked;
  const int Record = ValueRecord();
  if (!Active() || Record < 0) return dlsError;
  TDatasetLinkingInBuffer& B = LinkBuffer(Record, *L);
  B.NeedRead();
  return B.Status();
}

// ---------------------------------------------------------------- link menu

void TLayerDataset::LinkButtonClick(TBrowser* Sender, const QRect& ButtonScreenRect, TBrowserItem* Item, int32_t Data) {
  (void)Sender, (void)Item;
  if (Data < 0 || Data >= int32_t(FLinkings.size())) return;
  TDatasetLinking* Linking = FLinkings[size_t(Data)].get();
  const bool Linked = FieldLinked(Linking->FirstFieldNumber());
  QMenu Menu;
  TTavexSmallImages& Images = GetTavexSmallImages();
  QAction* SetLink = Menu.addAction(Images.Icon(kLinkImage), QStringLiteral("Установить связь..."));
  QAction* ChangeLink = Menu.addAction(Images.Icon(kLinkImage), QStringLiteral("Изменить связь..."));
  Menu.addSeparator();
  QAction* BreakLink = Menu.addAction(Images.Icon(kUnlinkImage), QStringLiteral("Разорвать связь"));
  // Just one of the two entries shows; both lead to SetLinkClick.
  SetLink->setVisible(!Linked);
  ChangeLink->setVisible(Linked);
  BreakLink->setEnabled(Linked);
  // The choice runs after the menu has closed, so its failures reach the caller.
  QAction* Chosen = ui::UiService().PopupMenu(Menu, ButtonScreenRect.topLeft());
  if (Chosen == SetLink || Chosen == ChangeLink)
    SetLinkClick(Linking);
  else if (Chosen == BreakLink)
    BreakLinkClick(Linking);
}

void TLayerDataset::SetLinkClick(TDatasetLinking* Linking) {
  if (!Linking) return;
  auto* Linked = dynamic_cast<TLinkedDatasetBase*>(Linking->Link()->FindLinkedDataset());
  if (!Linked) throw Exception(QStringLiteral("Подчиненный набор данных не доступен"));
  const auto& Details = Linking->DetailFields();
  // Starts as the key of the record linked now and stays null without one. One detail field gives
  // a plain value; two holding 5 and 7 give the list {5, 7}, in DetailFields order.
  QVariant Key;
  if (Active() && ValueRecord() >= 0) {
    TDatasetLinkingInBuffer& B = LinkBuffer(ValueRecord(), *Linking);
    B.NeedRead();
    if (B.Status() == dlsLinked) {
      if (Details.size() == 1)
        Key = Details[0]->Value();
      else {
        QVariantList Values;
        for (TField* F : Details) Values << F->Value();
        Key = Values;
      }
    }
  }
  if (!SelectLinkedDatasetRecord(Linked, Linking->Link()->DetailFields(), Key, false, bsGrid)) return;
  Open();
  Edit();
  // A single key is wrapped in a list so both forms are written by position. The record is left in
  // edit state; nothing here posts it.
  const QVariantList Picked = Key.typeId() == QMetaType::QVariantList ? Key.toList() : QVariantList{Key};
  const auto& Masters = Linking->MasterFields();
  for (size_t k = 0; k < Masters.size() && k < size_t(Picked.size()); ++k) Masters[k]->SetValue(Picked[int(k)]);
}

void TLayerDataset::BreakLinkClick(TDatasetLinking* Linking) {
  if (!Linking) return;
  const int Answer = ShowLinkUnbindDialog(Linking->Link()->Caption());
  if (Answer == ui::mrCancel) return;
  if (Answer == ui::mrNo && Active() && ValueRecord() >= 0) {
    // Only the record the figure is linked to is deleted, never whatever
    // record the detail dataset happens to be on.
    TDatasetLinkingInBuffer& B = LinkBuffer(ValueRecord(), *Linking);
    // Puts the detail dataset on the linked record, so it has to run before Delete(). A dlsNew
    // link is passed over, having no stored record to delete.
    B.NeedRead();
    if (B.Status() == dlsLinked) {
      Linking->DetailDataset()->Delete();
      B.Reset();
    }
  }
  // An edit already under way is kept, with its pending changes.
  if (State() != dsEdit) Edit();
  for (TField* F : Linking->MasterFields()) F->SetValue(QString());
  DataEvent(deDataSetChange);
}

}  // namespace tavex
