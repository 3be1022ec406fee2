/*
 * Gives vector layers their shared behaviour on top of a figure store that descendants supply
 * through virtual methods. Figures are grouped by kind (DefID), and a kind leads to its figure
 * list, renderers, hot link, dataset fields and browser items. One dataset owned by the layer is
 * rebound from kind to kind and serves field texts, the default info format and hot link checks,
 * so a call for another kind changes what an earlier caller sees in it. Datasets owned elsewhere
 * are kept as plain pointers and told when figures come, go or change. Settings travel through a
 * property stream, while renderer data goes to a separate file stamped with the layer file's time
 * and size.
 */
#include "framework/vectors/vector_layer.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

#include "controls/properties/flag_kinds.h"
#include "controls/properties/properties.h"
#include "core/log/log.h"
#include "core/progress/progress.h"
#include "framework/compositions/composition.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure.h"
#include "framework/files/file_manager.h"
#include "framework/linkeddb/browser_items.h"
#include "framework/shapes/shape_figure.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/hot_links.h"
#include "framework/vectors/layer_calculator.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/renderer_data_file.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/vector_layer_gui.h"
#include "platform/system/save_file.h"

namespace tavex {

TAVEX_DEFINE_ABSTRACT_COMPOSITION_LAYER_CLASS(TVectorLayer, TFeatureLayer)

TInfoExpressionHook& InfoExpressionHook() {
  // Made on the first call, so code that runs during static initialization can install a hook
  // whatever the order of the source files. The reference lets callers assign to it.
  static TInfoExpressionHook Hook;
  return Hook;
}

// The special members are defined here because the header only forward-declares TBrowserItems, and
// unique_ptr needs the complete type to destroy it.
TVectorLayer::TBrowserItemsRec::TBrowserItemsRec() = default;
TVectorLayer::TBrowserItemsRec::~TBrowserItemsRec() = default;
TVectorLayer::TBrowserItemsRec::TBrowserItemsRec(TBrowserItemsRec&&) noexcept = default;
TVectorLayer::TBrowserItemsRec& TVectorLayer::TBrowserItemsRec::operator=(TBrowserItemsRec&&) noexcept = default;

TVectorLayer::TVectorLayer(TCompositionPage* APage, TFolderLayer* AParent) : TFeatureLayer(APage, AParent) {
  // One empty line gives SetInfoFormat a line to write, while GetInfoFormat still takes the empty
  // text as "use the default".
  FInfoFormat.append(QString());
}

// The layer's own dataset goes first, while the other members are still whole. The loop over the
// user datasets ends only because SetLayer(nullptr) makes a dataset leave the list through
// DetachUserDataset; a change there that keeps it listed would loop forever.
TVectorLayer::~TVectorLayer() {
  FDataset.reset();
  // Datasets that outlive the layer are left without it.
  while (!FUserDatasets.empty()) FUserDatasets.back()->SetLayer(nullptr);
}

// The kinds are asked for once and stored; later calls do not run FillDefIDList again. A
// descendant whose kinds change while it lives has to override this method.
const std::vector<int32_t>& TVectorLayer::GetDefIDList() {
  if (!FDefIDList) {
    FDefIDList = std::make_unique<std::vector<int32_t>>();
    FillDefIDList(*FDefIDList);
  }
  return *FDefIDList;
}

TFigure* TVectorLayer::GetDefIDFigure(int32_t DefID, int32_t Index) {
  // The handle may own the array, so it stays in a local while the item is read. The figure itself
  // is not part of the array and outlives the handle.
  const TFigureListRef List = GetDefIDFigures(DefID);
  if (!List || Index < 0 || Index >= List.Count()) return nullptr;
  return (*List.get())[size_t(Index)];
}

double TVectorLayer::DistanceToFigure(TFigure* Figure, TModelPoint& APos) {
  // The tolerance is the smallest positive double: practically zero, yet still greater than zero.
  // A nil figure answers 0.
  return Figure ? Figure->DistanceTo(APos, 4.9406564584124654e-324) : 0;
}

QString TVectorLayer::GetDefIDText(int32_t DefID) {
  (void)DefID;
  return Caption();
}

int32_t TVectorLayer::GetDefIDImageIndex(int32_t DefID) {
  (void)DefID;
  return GetLayerImageIndex(false);
}

TFigure* TVectorLayer::GetFigureAtPoint(TModelPoint& P, double Delta, const TFigureFilter& FilterProc, void* Data) {
  (void)P, (void)Delta, (void)FilterProc, (void)Data;
  return nullptr;
}

void TVectorLayer::GetFiguresAtPoint(TModelPoint& P, double Delta, TFigureArray& Figures,
                                     const TFigureFilter& FilterProc, void* Data) {
  (void)P, (void)Delta, (void)FilterProc, (void)Data;
  // Emptied even though nothing is searched, so an array reused by the caller keeps no earlier
  // hits.
  Figures.clear();
}

void TVectorLayer::GetFiguresAtRect(const TModelRect& R, TFigureArray& Figures) {
  (void)R;
  Figures.clear();
}

void TVectorLayer::GetAdjustPoints(TFigure* Figure, std::vector<TAdjustPoint>& Points,
                                   TCoordinateTransformator* Transformator) {
  const int32_t N = GetAdjustPointCount(Figure);
  // A negative count is raised to 0 before the cast: -1 as size_t would ask for an enormous array.
  // Earlier contents of Points are overwritten or cut off.
  Points.resize(size_t(std::max(N, 0)));
  for (int32_t i = 0; i < N; ++i) Points[size_t(i)] = GetAdjustPoint(Figure, i, Transformator);
}

int16_t TVectorLayer::GetAdjustPointCursor(TFigure* Figure, int32_t Number, bool Moving) {
  (void)Figure, (void)Number;
  return Moving ? 105 : 104;
}

TAdjustPoint TVectorLayer::GetAdjustPoint(TFigure* Figure, int32_t Number, TCoordinateTransformator* Transformator) {
  (void)Figure, (void)Number, (void)Transformator;
  // A hidden point at the origin is the neutral answer; the short MoveAdjustPoint takes its
  // starting position from this method.
  return TAdjustPoint{{0, 0}, atHidden, false};
}

void TVectorLayer::MoveAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex, TModelPoint& PrevPos,
                                   TModelPoint& CurPos, uint8_t Phase, QPainter* Canvas,
                                   TCoordinateTransformator* Transformator) {
  (void)Figure, (void)AdjustPointIndex, (void)PrevPos, (void)CurPos, (void)Phase, (void)Canvas, (void)Transformator;
}

// The unnamed second parameter gives the function the signature of TFigureFilter, so it can be
// handed to a point search as it is.
bool IsVisibleFigure(TFigure* Figure, void*) { return Figure && Figure->Visible(); }

bool IsSelectedVisibleFigure(TFigure* Figure, void*) { return Figure && Figure->Selected() && Figure->Visible(); }

// Compares pointers, not contents. The index found is the one GetDefIDFigure takes for the same
// kind, as long as the list has not changed in between.
int32_t TVectorLayer::FindFigure(TFigure* Figure, int32_t DefID) {
  const TFigureListRef List = GetDefIDFigures(DefID);
  if (!List) return -1;
  const auto& L = *List.get();
  const auto It = std::find(L.begin(), L.end(), Figure);
  return It == L.end() ? -1 : int32_t(It - L.begin());
}

TModelSegment TVectorLayer::GetSnapSegment(TFigure* Figure, int32_t SegmentIndex) {
  (void)Figure, (void)SegmentIndex;
  TModelSegment S;
  // The cast to void* tells the compiler that raw bytes are meant to be written over the record. A
  // zeroed segment goes with the base segment count of 0.
  std::memset(static_cast<void*>(&S), 0, sizeof(S));
  return S;
}

TModelCircle TVectorLayer::GetSnapCircle(TFigure* Figure, int32_t CircleIndex) {
  (void)Figure, (void)CircleIndex;
  TModelCircle C;
  std::memset(static_cast<void*>(&C), 0, sizeof(C));
  return C;
}

QString TVectorLayer::GetRenderersMenuCaption(int32_t DefId) {
  (void)DefId;
  return QStringLiteral("Следующего вида");
}

// --- Info format

QString TVectorLayer::GetInfoFormat(int32_t DefID) {
  // An empty first line counts as no format. The fallback works through the shared dataset and may
  // rebind it to DefID.
  if (!FInfoFormat.isEmpty() && !FInfoFormat.first().isEmpty()) return FInfoFormat.first();
  return GetDefaultInfoFormat(DefID, false);
}

void TVectorLayer::SetInfoFormat(int32_t DefID, const QString& Value) {
  (void)DefID;
  if (!FInfoFormat.isEmpty()) FInfoFormat[0] = Value;
}

// Copies plain text and replaces each %name% by a field's text or, failing that, by the value of
// the name taken as an expression. With a field Area whose text is 12, "S = %Area%, 5%%" gives "S
// = 12, 5%".
QString TVectorLayer::GetFigureDescription(TFigure* Figure, const QString& Format) {
  QString Result;
  const qsizetype N = Format.size();
  qsizetype i = 0;
  while (i < N) {
    const QChar C = Format[i];
    if (C != u'%') {
      Result += C;
      ++i;
      continue;
    }
    if (i + 1 >= N) break;  // a last "%" gives nothing
    // Tested before the search for a closing mark, so a doubled mark becomes one "%" and an empty
    // name cannot reach the field lookup.
    if (Format[i + 1] == u'%') {
      Result += u'%';
      i += 2;
      continue;
    }
    const qsizetype Close = Format.indexOf(u'%', i + 1);
    if (Close < 0) break;  // no closing mark: the rest is dropped
    // For "%Area%" at i = 0 the closing mark is at 5: the name is the 4 characters from 1, and
    // reading goes on at 6.
    const QString Name = Format.mid(i + 1, Close - i - 1);
    i = Close + 1;
    QString Text;
    // Fields win over expressions. A field that exists but has an empty text also ends the matter
    // here: it adds nothing and is not tried as an expression.
    if (GetFigureFieldText(Figure, Name, Text)) {
      Result += Text;
    } else {
      try {
        // An installed hook replaces the calculator entirely: when it answers false, nothing is
        // added and the calculator below is not tried.
        if (InfoExpressionHook()) {
          if (InfoExpressionHook()(this, GetFigureDefId(Figure), Name, Figure, Text)) Result += Text;
        } else {
          // A fresh calculator for each name, so no state passes from one expression to the next.
          // Layer, kind, expression and figure are all set before Calculate, and an error result
          // is left out like a thrown one.
          TLayerCalculator Calculator;
          Calculator.SetLayer(this);
          Calculator.SetDefId(GetFigureDefId(Figure));
          Calculator.SetStyle(lrsNewSet);
          Calculator.SetExpression(Name);
          Calculator.SetFigure(Figure);
          Calculator.Calculate();
          if (Calculator.ResultKind() != rkError) Result += Calculator.ResultAsString();
        }
      } catch (...) {
        // An expression that fails contributes nothing.
      }
    }
  }
  return Result;
}

QString TVectorLayer::GetFigureDescription(TFigure* Figure) {
  // Goes through the two virtual methods, so a descendant that overrides the format or the
  // expansion changes this form as well.
  return GetFigureDescription(Figure, GetInfoFormat(GetFigureDefId(Figure)));
}

QString TVectorLayer::GetFigureName(TFigure* Figure) { return Figure ? Figure->Caption() : QString(); }

QString TVectorLayer::GetDescriptionAtPos(TModelPoint& Pos, double Delta) {
  TFigure* F = GetFigureAtPoint(
      Pos, Delta, [](TFigure* Figure, void*) { return Figure && Figure->Visible(); }, nullptr);
  return F ? GetFigureDescription(F) : QString();
}

// --- Hot links

bool TVectorLayer::HotLinkSupported() {
  for (int32_t Kind : GetDefIDList())
    if (THotLink* Link = GetHotLink(Kind); Link && Link->Possible()) return true;
  return false;
}

// The tests run from cheap to costly: container, figure under the point, link, and only then the
// dataset. Each missing piece answers false. The shared dataset is left bound to the figure's
// kind.
bool TVectorLayer::HotLinkExists(ICompositionContainer* Container, TModelPoint& Pos) {
  if (!Container) return false;
  TCoordinateTransformator* T = Container->CurrentTransformator(this);
  if (!T) return false;
  // The tolerance is worked out at Pos itself, since the size of a pixel in model units depends on
  // the transformator and the place.
  TFigure* Figure = GetFigureAtPoint(
      Pos, T->DeltaModelPixels(Pos), [](TFigure* F, void*) { return F && F->Visible(); }, nullptr);
  if (!Figure) return false;
  THotLink* Link = GetHotLink(GetFigureDefId(Figure));
  if (!Link || !Link->Possible()) return false;
  // Without raising, a dataset that cannot open stays closed and the answer is simply false. The
  // pointer itself is not nil.
  TLayerDataset* D = Dataset(GetFigureDefId(Figure), false);
  if (!D->Active()) return false;
  D->SetFigure(Figure);
  // SetFigure may fail to land on the figure; without this test the attribute would be read from
  // another figure's record.
  if (D->GetFigure() != Figure) return false;
  TField* Field = D->FindField(Link->Attr());
  if (!Field) return false;
  switch (Field->DataType()) {
    // Types whose value reads as text. Memos are accepted, while other types, such as pictures,
    // end in the default branch.
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD:
    case ftDate: case ftTime: case ftDateTime: case ftAutoInc: case ftMemo: case ftFmtMemo: case ftLargeint:
      break;
    default:
      return false;
  }
  // A null attribute refuses the link even if it has default parameters. An empty text that is not
  // null passes when there are default parameters.
  if (Field->IsNull()) return false;
  return !Field->AsString().isEmpty() || !Link->DefaultParams().isEmpty();
}

// --- Datasets

void TVectorLayer::CreateDatasetFields(TLayerDataset& Dataset, int32_t DefID) {
  (void)DefID;
  CreateStandardFigureFields(Dataset, FigureReadOnlySupport());
}

bool TVectorLayer::GetStandardFieldValue(int32_t Field, TFigure* Figure, QVariant* Value) {
  // The read-only field comes after all the others, so the range grows by one for layers that
  // support it.
  if (Field < 0 || Field >= StandardFigureFieldCount + (FigureReadOnlySupport() ? 1 : 0)) return false;
  // Without a figure or a place for the value the call only tells whether the index is served;
  // Value is left untouched.
  if (!Value || !Figure) return true;
  switch (Field) {
    case sffFigure: case sffSnapshot: *Value = Figure->Caption(); break;
    case sffDefId: *Value = GetFigureDefId(Figure); break;
    case sffVisible: *Value = Figure->Visible(); break;
    case sffSelected: *Value = Figure->Selected(); break;
    case sffReadOnly: *Value = Figure->ReadOnly(); break;
    default: {
      // The bounds only while a window shows the composition.
      if (!Composition() || Composition()->ContainerCount() == 0) break;
      const TModelRect B = Figure->Bounds();
      switch (Field) {
        // The middle of the bounds: Xmin 10 and Xmax 30 give 20.
        case sffCenterX: *Value = (B.Xmin + B.Xmax) / 2; break;
        case sffCenterY: *Value = (B.Ymax + B.Ymin) / 2; break;
        case sffBoxLeft: *Value = B.Xmin; break;
        // The top edge is Ymax, as Y grows upwards in model coordinates. The range check above
        // leaves just the bottom edge for the default branch.
        case sffBoxTop: *Value = B.Ymax; break;
        case sffBoxRight: *Value = B.Xmax; break;
        default: *Value = B.Ymin; break;
      }
    }
  }
  return true;
}

bool TVectorLayer::SetStandardFieldValue(int32_t Field, TFigure* Figure, const QVariant& Value) {
  if (Field < 0 || Field >= StandardFigureFieldCount + (FigureReadOnlySupport() ? 1 : 0)) return false;
  // A true answer here means "index known", not "value written": the caption, kind and bounds
  // cannot be set this way.
  if (!Figure || (Field != sffVisible && Field != sffSelected && Field != sffReadOnly)) return true;
  const bool Flag = VariantAsBoolean(Value);
  if (Field == sffVisible) Figure->SetVisible(Flag);
  else if (Field == sffSelected) Figure->SetSelected(Flag);
  else Figure->SetReadOnly(Flag);
  // Marks and refreshes on each call. For many figures the bulk methods are cheaper, but they do
  // neither, so their caller has to.
  SetModified(true);
  if (Composition()) Composition()->RefreshContainers();
  return true;
}

// Returns the one dataset the layer owns, not nil even if opening failed. Callers must not keep
// the pointer's fields across calls: a request for another kind closes it and builds other fields.
TLayerDataset* TVectorLayer::Dataset(int32_t ADefID, bool RaiseException) {
  if (!FDataset) FDataset = std::make_unique<TLayerDataset>();
  if (FDataset->Layer() != this || FDataset->DefId() != ADefID) {
    if (FDataset->Active()) {
      // An edit in progress is posted while the dataset is still bound to its old kind, since
      // closing would lose it. RaiseException covers the opening only; what Post throws passes to
      // the caller.
      if (FDataset->State() != dsBrowse) FDataset->Post();
      FDataset->Close();
    }
    FDataset->SetLayer(this);
    FDataset->SetDefId(ADefID);
  }
  if (!FDataset->Active()) {
    try {
      FDataset->Open();
    } catch (const Exception&) {
      if (RaiseException) throw;
    }
  }
  return FDataset.get();
}

TLayerDataset* TVectorLayer::Dataset(TFigure* Figure, bool RaiseException) {
  TLayerDataset* D = Dataset(GetFigureDefId(Figure), RaiseException);
  // Positioning can miss, so callers that read fields compare GetFigure() with their figure first,
  // as HotLinkExists and GetFigureFieldText do.
  if (D->Active()) D->SetFigure(Figure);
  return D;
}

void TVectorLayer::AttachUserDataset(TLayerDataset* Dataset) {
  // Each dataset is listed once, so a refresh does not run twice for it. The list does not own the
  // datasets.
  if (Dataset && std::find(FUserDatasets.begin(), FUserDatasets.end(), Dataset) == FUserDatasets.end())
    FUserDatasets.push_back(Dataset);
}

void TVectorLayer::DetachUserDataset(TLayerDataset* Dataset) {
  // A dataset that is not in the list is quietly ignored.
  FUserDatasets.erase(std::remove(FUserDatasets.begin(), FUserDatasets.end(), Dataset), FUserDatasets.end());
}

void TVectorLayer::RefreshDatasets(bool ReloadFigures) {
  // Walks backwards by index because refreshing may make datasets leave the list. With three
  // listed, if the one at 2 takes another away with it, one is left: index 1 is skipped by the
  // check below and index 0 is still done.
  for (size_t i = FUserDatasets.size(); i-- > 0;) {
    if (i >= FUserDatasets.size()) continue;
    TLayerDataset* D = FUserDatasets[i];
    if (!D->Active()) continue;
    try {
      if (ReloadFigures)
        D->Refresh();
      else
        D->Resync();
    } catch (const Exception&) {
      // One dataset that cannot follow leaves the others refreshed.
    }
  }
}

void TVectorLayer::ReactivateDatasets() {
  // Works on a copy, since closing and opening may change the list itself.
  const std::vector<TLayerDataset*> Datasets = FUserDatasets;
  for (TLayerDataset* D : Datasets) {
    // Looks the pointer up before using it: a dataset that left during an earlier round may
    // already be destroyed.
    if (std::find(FUserDatasets.begin(), FUserDatasets.end(), D) == FUserDatasets.end()) continue;
    // The flag covers both the closing and the opening, so the dataset can tell this from an
    // ordinary close. It is lowered after the try block, so a failed opening does not leave it
    // raised.
    D->SetReactivating(true);
    try {
      // Read before Close, which would make it false in any case.
      const bool WasOpen = D->Active();
      D->Close();
      if (WasOpen) D->Open();
    } catch (const Exception&) {
      // The other datasets are still reactivated.
    }
    D->SetReactivating(false);
  }
}

void TVectorLayer::AddFigureToDatasets(TFigure* Figure) { AddFiguresToDatasets(TFigureArray{Figure}); }

void TVectorLayer::AddFiguresToDatasets(const TFigureArray& Figures) {
  for (TLayerDataset* D : std::vector<TLayerDataset*>(FUserDatasets)) {
    // Closed datasets are passed over, as they hold no records to extend; so are those in other
    // modes, which do not follow all figures of the layer.
    if (D->Mode() != ldmLayerFigures || !D->Active()) continue;
    try {
      D->AddFigures(Figures);
    } catch (const Exception&) {
      try {
        // When the figures cannot be added one way, the dataset reads everything again; if that
        // fails too, the others still get their turn.
        D->Refresh();
      } catch (const Exception&) {
      }
    }
  }
}

void TVectorLayer::RemoveFigureFromDatasets(TFigure* Figure) { RemoveFiguresFromDatasets(TFigureArray{Figure}); }

// Has no test of mode or Active, unlike adding: any dataset might still point at a figure about to
// be freed. Call it before the figures are destroyed.
void TVectorLayer::RemoveFiguresFromDatasets(const TFigureArray& Figures) {
  for (TLayerDataset* D : std::vector<TLayerDataset*>(FUserDatasets)) {
    try {
      D->RemoveFigures(Figures);
    } catch (const Exception&) {
    }
  }
}

namespace {

// A dataset of the layer's own fields of a kind and no records: what the
// browser items of the kind are made from.
class TKindFields : public TLayerDataset {
 public:
  // Keeps the layer in a member of its own instead of calling SetLayer, so this short-lived
  // dataset does not join the layer's user datasets.
  TKindFields(TVectorLayer* Layer, int32_t Kind) : FOwner(Layer), FKind(Kind) {}

 protected:
  // Builds fields without reading figures. The call is virtual, so the fields a descendant adds
  // are included.
  void InternalOpen() override { FOwner->CreateDatasetFields(*this, FKind); }

 private:
  TVectorLayer* FOwner;
  int32_t FKind;
};

}  // namespace

// Looks in the stored list first, then checks that the kind exists; the whole-layer kind is
// accepted even if the list of kinds lacks it. The result belongs to the layer and is freed when
// LoadFrom replaces the list.
TBrowserItems* TVectorLayer::GetDefIDBrowserItems(int32_t DefID) {
  if (FBrowserItemsList)
    for (TBrowserItemsRec& Rec : *FBrowserItemsList)
      if (Rec.FDefId == DefID) return Rec.FBrowserItems.get();
  if (DefID != DefIDLayer) {
    const auto& Kinds = GetDefIDList();
    if (std::find(Kinds.begin(), Kinds.end(), DefID) == Kinds.end()) return nullptr;
  }
  // Built aside and stored only when complete: a failure leaves no half-made record, and the next
  // request tries again.
  TBrowserItemsRec Rec;
  Rec.FDefId = DefID;
  Rec.FBrowserItems = std::make_unique<TBrowserItems>();
  try {
    TKindFields D(this, DefID);
    D.Open();
    for (int i = 0; i < D.FieldCount(); ++i) {
      const TField& F = D.Fields(i);
      TBrowserItem* Item = AddField(*Rec.FBrowserItems, F);
      if (F.DataType() == ftDateTime || F.DataType() == ftDate || F.DataType() == ftTime) {
        Item->SetFieldView(fvDateTime);
        Item->SetDateTimeStyle(dtDate);
      }
    }
    D.Close();
  } catch (const Exception&) {
    return nullptr;
  }
  // Growing the vector moves the records but not the collections, which live on the heap, so
  // pointers returned earlier stay good.
  EnsureBrowserItemsList().push_back(std::move(Rec));
  return FBrowserItemsList->back().FBrowserItems.get();
}

void TVectorLayer::UpdateBrowserItems() {
  if (!FBrowserItemsList) return;
  for (TBrowserItemsRec& Rec : *FBrowserItemsList) {
    if (!Rec.FBrowserItems) continue;
    TKindFields D(this, Rec.FDefId);
    try {
      D.Open();
    } catch (const Exception&) {
      // If the fields cannot be made, the items stay as they are; going on would take every field
      // for a gone one.
      continue;
    }
    TBrowserItems& Items = *Rec.FBrowserItems;
    // Runs from the end because Delete shortens the collection; going forwards would skip the item
    // after each deleted one.
    for (int32_t i = Items.Count() - 1; i >= 0; --i) {
      const QString Name = Items.Items(i)->FieldName();
      // An item is kept if its name is a field of the layer or a calculated field of the
      // collection, as the latter are unknown to the dataset.
      if (!D.FindField(Name) && !Items.CalcFields().FindField(Name)) Items.Items(i)->Delete();
    }
    // New fields are added without touching the kept items, so the settings the user gave those
    // survive.
    for (int i = 0; i < D.FieldCount(); ++i)
      if (!Items.ItemByFieldName(D.Fields(i).FieldName())) AddField(Items, D.Fields(i));
  }
}

void TVectorLayer::ClientDataChanged() {
  TFeatureLayer::ClientDataChanged();
  // Reads the figures again instead of resyncing, because changed data may hold other figures than
  // the datasets know.
  RefreshDatasets(true);
  RefreshRenderers(true, true, true);
}

QString TVectorLayer::GetDefaultInfoFormat(int32_t DefID, bool All) {
  TLayerDataset* D = Dataset(DefID, false);
  QStringList Items;
  // Lists the fields in one pass. With a text field Name and a number Area, the text pass gives
  // "Name = %Name%" and the wide one "Name = %Name%, Area = %Area%", taking labels equal to names.
  auto Add = [&](bool TextOnly) {
    for (int i = 0; i < D->FieldCount(); ++i) {
      const TField& F = D->Fields(i);
      if (!F.Visible() || F.FieldName() == QLatin1String("_Description")) continue;
      if (TextOnly ? F.DataType() != ftString : F.IsBlob()) continue;
      Items << F.DisplayName() + QStringLiteral(" = %") + F.FieldName() + QLatin1Char('%');
    }
  };
  // The wide pass also serves as fallback: a kind with just the number Area gives "Area = %Area%"
  // even without All.
  if (!All) Add(true);
  if (Items.isEmpty()) Add(false);
  return Items.join(QStringLiteral(", "));
}

bool TVectorLayer::GetFigureFieldText(TFigure* Figure, const QString& Name, QString& Text) {
  TLayerDataset* D = Dataset(Figure, false);
  if (!D->Active()) return false;
  TField* F = D->FindField(Name);
  if (!F) return false;
  // The field is known but the dataset may stand elsewhere: the answer is then true with an empty
  // text, which keeps GetFigureDescription from evaluating the name as an expression.
  Text = D->GetFigure() == Figure ? F->AsString() : QString();
  return true;
}

// --- Legend

void TVectorLayer::GetLegendProperties(TProperties* Properties, bool LayerHidden) {
  if (!Properties) return;
  const std::vector<int32_t>& Kinds = GetDefIDList();
  for (int32_t Kind : Kinds) {
    TRenderers* List = GetDefIDRenderers(Kind);
    // A kind without renderers gets no node, but it still counts below, where the number of kinds
    // decides whether nodes are made.
    if (!List || List->Count() == 0) continue;
    TProperties* Target = Properties;
    if (Kinds.size() > 1) {
      // The last two numbers are the renderer index and the kind, as SetLegendProperty reads them
      // back. Index -1 marks a heading and fails the range check there.
      TProperty* KindNode = Properties->AddLabel(GetDefIDText(Kind), {RendererLegendPropertyId(), 1, -1, Kind});
      KindNode->SetImageIndex(GetDefIDImageIndex(Kind));
      KindNode->SetDisabled(LayerHidden);
      Target = KindNode->SubProperties();
    }
    for (int32_t i = 0; i < List->Count(); ++i) List->Items(i)->GetLegendProperties(nullptr, Target, this, LayerHidden);
  }
}

void TVectorLayer::SetLegendProperty(TProperty* Prop, bool StateClicked) {
  (void)StateClicked;
  if (!Prop) return;
  // The row carries its kind in Id4 and its renderer's index in Id3. Both are checked again, since
  // the renderers may have changed after the legend was built.
  TRenderers* List = GetDefIDRenderers(Prop->Id4());
  if (!List || Prop->Id3() < 0 || Prop->Id3() >= List->Count()) return;
  TRenderer* R = List->Items(Prop->Id3());
  // Id2 of 0 marks the renderer's own check box; picture rows have another Id and go to the
  // renderer.
  if (Prop->Id() == RendererLegendPropertyId() && Prop->Id2() == 0) {
    R->SetVisible(Prop->AsBoolean());
    SetModified(true);
  } else if (Prop->Id() == RendererLegendPicturePropertyId()) {
    R->SetLegendProperty(Prop);
  }
}

// --- Visibility and selection

void TVectorLayer::SetFiguresVisible(const TFigureArray& Figures, bool Value) {
  // Nil entries are skipped. The layer is neither marked as modified nor redrawn here.
  for (TFigure* F : Figures)
    if (F) F->SetVisible(Value);
}

void TVectorLayer::InvertFiguresVisible(const TFigureArray& Figures) {
  // A figure listed twice is flipped twice and ends up as it was.
  for (TFigure* F : Figures)
    if (F) F->SetVisible(!F->Visible());
}

void TVectorLayer::SetAllFiguresVisible(bool Value) {
  // The handle stays alive through the call, as the list may be a copy that it owns.
  const TFigureListRef All = GetAllFigures();
  if (All) SetFiguresVisible(*All.get(), Value);
}

void TVectorLayer::InvertAllFiguresVisible() {
  const TFigureListRef All = GetAllFigures();
  if (All) InvertFiguresVisible(*All.get());
}

void TVectorLayer::UnselectAll() {
  const TFigureListRef All = GetAllFigures();
  if (!All) return;
  // Hidden figures are unselected too, since the whole list is walked without a look at
  // visibility.
  for (TFigure* F : *All.get())
    if (F) F->SetSelected(false);
}

void TVectorLayer::GetSelectedFigureList(TFigureArray* Figures) {
  if (Figures) GetSelectedFigures(*Figures);
}

void TVectorLayer::MoveAdjustPoint(TFigure* Figure, int32_t AdjustPointIndex, TModelPoint& Pos,
                                   TCoordinateTransformator* Transformator) {
  TModelPoint Prev = GetAdjustPoint(Figure, AdjustPointIndex, Transformator).Position;
  // The virtual form gets neither a canvas nor a transformator here, so overrides have to cope
  // with nil for both in this phase.
  MoveAdjustPoint(Figure, AdjustPointIndex, Prev, Pos, mppSimple, nullptr, nullptr);
}

void TVectorLayer::RefreshFigureRendering(TFigure* Figure) {
  if (!Figure) return;
  const int32_t Kind = GetFigureDefId(Figure);
  for (int32_t i = 0; i < GetRendererCount(Kind); ++i)
    if (TRenderer* R = GetRenderer(Kind, i)) R->InitFigureData(Figure);
}

TVisibilityState TVectorLayer::VisibilityState() {
  // Worked out on demand. A hidden layer keeps vsUnknown, and so does one whose
  // UpdateVisibilityState sets nothing; it is then asked again on the next call.
  if (FVisibilityState == vsUnknown && Visible()) UpdateVisibilityState();
  return FVisibilityState;
}

TVectorComposition* TVectorLayer::VectorComposition() const {
  auto* V = dynamic_cast<TVectorComposition*>(Composition());
  // No composition at all answers nil without an error; a composition of another class raises
  // ECompositionError.
  if (!V && Composition()) throw ECompositionError(QStringLiteral("Недопустимое приведение типа"));
  return V;
}

TVectorLayerGui* TVectorLayer::VectorGui() { return dynamic_cast<TVectorLayerGui*>(Gui()); }

std::vector<TVectorLayer::TBrowserItemsRec>& TVectorLayer::EnsureBrowserItemsList() {
  if (!FBrowserItemsList) FBrowserItemsList = std::make_unique<std::vector<TBrowserItemsRec>>();
  return *FBrowserItemsList;
}

// --- Settings

void TVectorLayer::SaveTo(TPropertyStream* Stream) {
  TFeatureLayer::SaveTo(Stream);
  // CreateDir makes the new directory current, so each one needs its Close before the next
  // entries; "InfoFormat" lands beside "Snapping", not inside it.
  Stream->CreateDir(QStringLiteral("Snapping"));
  Stream->WriteInteger(QStringLiteral("FigureSnapOptions"), FFigureSnapOptions, 0);
  Stream->WriteInteger(QStringLiteral("SnapLayerCount"), int32_t(FSnapLayers.size()), 0);
  for (size_t i = 0; i < FSnapLayers.size(); ++i)
    Stream->WriteInteger(QStringLiteral("SnapLayerId_%1").arg(i), FSnapLayers[i], -1);
  Stream->Close();
  Stream->WriteStrings(QStringLiteral("InfoFormat"), &FInfoFormat);
  // Written only if the list was ever made. Without the directory a loaded layer makes its items
  // from the fields on request.
  if (FBrowserItemsList) {
    Stream->CreateDir(QStringLiteral("BrowserItems"));
    Stream->WriteInteger(QStringLiteral("Count"), int32_t(FBrowserItemsList->size()), 0);
    for (size_t i = 0; i < FBrowserItemsList->size(); ++i) {
      const TBrowserItemsRec& Rec = (*FBrowserItemsList)[i];
      // The kind is stored beside the item directory, not in it, so LoadFrom reads it before
      // opening that directory.
      Stream->WriteInteger(QStringLiteral("BrowserItems_%1_DefId").arg(i), Rec.FDefId, -1);
      Stream->CreateDir(QStringLiteral("BrowserItems_%1").arg(i));
      if (Rec.FBrowserItems) Rec.FBrowserItems->SaveTo(*Stream);
      Stream->Close();
    }
    Stream->Close();
  }
}

void TVectorLayer::LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) {
  TFeatureLayer::LoadFrom(Stream, ErrorMode);
  if (Stream->OpenDir(QStringLiteral("Snapping"))) {
    // Keeps the four option bits: a stored 0x1F becomes 0x0F.
    FFigureSnapOptions = uint8_t(Stream->ReadInteger(QStringLiteral("FigureSnapOptions"), 0) & 0x0F);
    FSnapLayers.clear();
    const int32_t N = Stream->ReadInteger(QStringLiteral("SnapLayerCount"), 0);
    // A damaged count may be huge; the ids are items of this directory.
    const int32_t Limit = std::min(N, Stream->Count());
    for (int32_t i = 0; i < Limit; ++i) {
      const int32_t Id = Stream->ReadInteger(QStringLiteral("SnapLayerId_%1").arg(i), -1);
      // -1 stands for a missing entry and is dropped, so the list may end up shorter than the
      // stored count.
      if (Id != -1) FSnapLayers.push_back(Id);
    }
    Stream->Close();
  }
  FInfoFormat.clear();
  Stream->ReadStrings(QStringLiteral("InfoFormat"), &FInfoFormat);
  if (Stream->OpenDir(QStringLiteral("BrowserItems"))) {
    auto& List = EnsureBrowserItemsList();
    // Frees the collections made so far; pointers from GetDefIDBrowserItems must not be used after
    // loading.
    List.clear();
    const int32_t N = Stream->ReadInteger(QStringLiteral("Count"), 0);
    // The same bound as for the layer ids: a count of 1000000 in a directory of 6 items gives at
    // most 6 rounds, and a negative one gives none.
    const int32_t Limit = std::min(N, Stream->Count());
    try {
      for (int32_t i = 0; i < Limit; ++i) {
        TBrowserItemsRec Rec;
        Rec.FDefId = Stream->ReadInteger(QStringLiteral("BrowserItems_%1_DefId").arg(i), -1);
        Rec.FBrowserItems = std::make_unique<TBrowserItems>();
        if (Stream->OpenDir(QStringLiteral("BrowserItems_%1").arg(i))) {
          TGUID NoInterface{};
          try {
            Rec.FBrowserItems->LoadFrom(*Stream, NoInterface, 0);
          } catch (...) {
            // Closes the inner directory; the outer handler then closes "BrowserItems", so the
            // stream is back where it was when the error reaches the caller.
            Stream->Close();
            throw;
          }
          Stream->Close();
        }
        // A record whose directory is missing is kept with an empty collection.
        List.push_back(std::move(Rec));
      }
    } catch (...) {
      Stream->Close();
      throw;
    }
    Stream->Close();
  }
}

// --- Renderer data file

namespace {

// What ties renderer data to one state of the layer file: data with another stamp belongs to
// another state.
struct TLayerFileState {
  double Time = 0;
  int32_t Size = 0;
};

TLayerFileState ReadLayerFileState(const QString& LayerFileName) {
  QFile F(LayerFileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Невозможно открыть файл %1").arg(LayerFileName));
  TLayerFileState S;
  S.Time = GetFileStreamDateTime(F);
  // Keeps the low 32 bits, which may come out negative: 5 GiB (5368709120) is stored as
  // 1073741824. Saving and loading both use this function, so the values still compare equal.
  S.Size = int32_t(uint32_t(uint64_t(F.size()) & 0xFFFFFFFFu));
  return S;
}

}  // namespace

bool TVectorLayer::SaveRenderersDataToFile(const QString& LayerFileName, QString& DataFileName, const TGUID& ID,
                                           const std::vector<int32_t>& DefIds, QString* ErrorMessage) {
  if (ErrorMessage) ErrorMessage->clear();
  // Also answers false, with an empty message; a caller tells a failure from an unchanged name by
  // ErrorMessage.
  if (!Client() || Client()->IsInternal()) return false;
  try {
    // The layer file must already be written and closed: saving it afterwards changes its time,
    // and the stamp no longer fits.
    const TLayerFileState State = ReadLayerFileState(LayerFileName);
    const QString Target = RenderersDataFileTarget(LayerFileName, DataFileName);
    // Holds the handles until the writing is done, because each record in Kinds keeps a bare
    // pointer to its figure array. Moving a handle as the vector grows does not move the array.
    std::vector<TFigureListRef> Lists;
    std::vector<TRenderersDataKind> Kinds;
    int64_t Work = 0;
    for (int32_t Kind : DefIds) {
      Lists.push_back(GetDefIDFigures(Kind));
      TRenderersDataKind K;
      K.Figures = Lists.back().get();
      for (int32_t i = 0; i < GetRendererCount(Kind); ++i)
        if (TRenderer* R = GetRenderer(Kind, i)) K.Renderers.push_back(R);
      // One step for each renderer and figure: 3 renderers over 200 figures make 600. The sum is
      // 64-bit and is cut to the int range for the progress.
      Work += int64_t(K.Renderers.size()) * Lists.back().Count();
      Kinds.push_back(std::move(K));
    }
    // Written beside the target and renamed over it: a failure leaves the
    // older file whole.
    TSaveFile File(Target);
    {
      TProgressScope Progress(int(std::min<int64_t>(Work, INT32_MAX)), QStringLiteral("Сохранение данных визуализаторов..."), 50);
      WriteRenderersData(File, TRenderersDataStamp{ID, State.Time, State.Size}, Kinds);
    }
    // Reached only if everything was written; an exception before this point skips the rename.
    File.Commit();
    const QString Written = QFileInfo(Target).fileName();
    const bool Changed = Written != DataFileName;
    DataFileName = Written;
    // Cleared after the commit, so a failed save leaves the data marked as still to be written.
    FRenderersDataModified = false;
    return Changed;
  } catch (const std::exception& E) {
    const QString Message = QString::fromUtf8(E.what());
    if (ErrorMessage) *ErrorMessage = Message.isEmpty() ? QStringLiteral("Ошибка записи данных визуализаторов") : Message;
    LogMessage(QStringLiteral("Ошибка записи данных визуализаторов слоя \"%1\": %2").arg(Caption(), Message));
    return false;
  }
}

bool TVectorLayer::LoadRenderersDataFromFile(const QString& LayerFileName, const QString& DataFileName,
                                             const TGUID& ID, const std::vector<int32_t>& DefIds) {
  // The figures have to be loaded first, as the data is read for the figures in the lists gathered
  // below.
  if (!Client() || Client()->IsInternal() || !DataLoaded()) return false;
  std::vector<TFigureListRef> Lists;
  std::vector<TRenderersDataKind> Kinds;
  int64_t Work = 0;
  for (int32_t Kind : DefIds) {
    // Gathered in the same way as on saving, with the handles again kept alive for the pointers in
    // Kinds.
    Lists.push_back(GetDefIDFigures(Kind));
    TRenderersDataKind K;
    K.Figures = Lists.back().get();
    for (int32_t i = 0; i < GetRendererCount(Kind); ++i)
      if (TRenderer* R = GetRenderer(Kind, i)) K.Renderers.push_back(R);
    Work += int64_t(K.Renderers.size()) * Lists.back().Count();
    Kinds.push_back(std::move(K));
  }
  bool Loaded = false;
  try {
    const TLayerFileState State = ReadLayerFileState(LayerFileName);
    // Only the name part counts: "old/R1" for a layer in "maps" opens "maps/R1", so the data is
    // found after both files move together.
    QFile File(QFileInfo(LayerFileName).absoluteDir().filePath(QFileInfo(DataFileName).fileName()));
    // A data file that cannot be opened is no error: Loaded stays false and the renderers work
    // their data out.
    if (File.open(QIODevice::ReadOnly)) {
      TProgressScope Progress(int(std::min<int64_t>(Work, INT32_MAX)), QStringLiteral("Загрузка данных визуализаторов..."), 50);
      Loaded = ReadRenderersData(File, TRenderersDataStamp{ID, State.Time, State.Size}, Kinds);
    }
  } catch (...) {
    // The data can be rebuilt from the figures, so a failed reading costs time but is not passed
    // on to the caller.
    Loaded = false;
  }
  // Data read before a refusal belongs to no known state: worked out anew.
  if (!Loaded)
    for (const TRenderersDataKind& K : Kinds)
      for (TRenderer* R : K.Renderers) R->InvalidateFigureData();
  return Loaded;
}

}  // namespace tavex
