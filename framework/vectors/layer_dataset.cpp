/*
 * Presents the figures of a vector layer as the records of a dataset. A record number is a
 * position in FFigures; values are not stored there but fetched from the layer, the linked
 * datasets or a calculator when read. Opening fills the list and then builds the fields, whose
 * index decides who serves a value. A map from figure to position is rebuilt lazily after the list
 * is replaced. When figures come or go, AddFigures and RemoveFigures change the list and then
 * resynchronise the cursor with the figure it stood on.
 */
#include "framework/vectors/layer_dataset.h"

#include <QBuffer>
#include <algorithm>

#include "core/calculator/dataset_calculator.h"
#include "core/progress/progress.h"
#include "framework/compositions/composition.h"
#include "framework/figures/figure.h"
#include "framework/linkeddb/browser_datasets.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/vector_layer.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

[[noreturn]] void MustBeClosed() { throw EDatabaseError(QStringLiteral("Набор данных слоя должен быть закрыт")); }

// Graphic and other unlisted types are refused, so a dataset cannot be sorted by its snapshot.
bool IsSortable(TFieldType Type) {
  switch (Type) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency:
    case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftAutoInc: case ftFixedChar: case ftWideString:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

// Controls hear of the dataset again when the scope ends, also by an exception.
class TControlsOff {
 public:
  explicit TControlsOff(TDataSet& D) : FD(D) { FD.DisableControls(); }
  ~TControlsOff() { FD.EnableControls(); }
  // A copy would enable the controls a second time for one disable.
  TControlsOff(const TControlsOff&) = delete;
  TControlsOff& operator=(const TControlsOff&) = delete;

 private:
  TDataSet& FD;
};

}  // namespace

TLayerDataset::TLayerDataset(const QString& Name) : TCustomBrowserDataset(Name) {}

TLayerDataset::~TLayerDataset() {
  FMainBrowserItems.reset();
  FreeLinkingSources();
  // Closing belongs here and not in a base destructor, where this class's InternalClose could no
  // longer be reached. The layer is let go last, once its figures are no longer listed.
  Close();
  FLinkingDatasets.clear();
  SetLayer(nullptr);
}

void TLayerDataset::SetLayer(TVectorLayer* Value) {
  if (Value == FLayer) return;
  // Taking the layer away closes the dataset, but replacing it by another needs a closed one and
  // raises otherwise.
  if (!Value)
    Close();
  else if (Active())
    MustBeClosed();
  if (FLayer) FLayer->DetachUserDataset(this);
  FLayer = Value;
  if (FLayer) FLayer->AttachUserDataset(this);
}

void TLayerDataset::SetDefId(int32_t Value) {
  if (Value == FDefId) return;
  // Figures and fields are read for one kind at opening, so the kind is fixed while the dataset is
  // open.
  if (Active()) MustBeClosed();
  FDefId = Value;
}

void TLayerDataset::SetMode(TLayerDatasetMode Value) {
  if (Value == FMode) return;
  if (Active()) MustBeClosed();
  FMode = Value;
}

void TLayerDataset::SetMainBrowserItems(const TBrowserItems* Value) {
  if (!Value) {
    FMainBrowserItems.reset();
    return;
  }
  // Assigning the collection to itself is skipped. Otherwise the contents are copied and Value
  // stays the caller's.
  if (Value == FMainBrowserItems.get()) return;
  if (!FMainBrowserItems) FMainBrowserItems = std::make_unique<TBrowserItems>();
  FMainBrowserItems->Assign(Value);
}

void TLayerDataset::AssignBrowserItems(const TBrowserItems* Source) {
  auto Items = std::make_unique<TBrowserItems>();
  Items->Assign(Source);
  SetBrowserItems(std::move(Items));
}

// ---------------------------------------------------------------- opening

void TLayerDataset::SetFigureList(TFigureArray Figures) {
  // The index stores positions, so replacing the list makes it stale. Code that changes FFigures
  // directly has to keep the index in step, as AddFigures does.
  FFigures = std::move(Figures);
  FFigureIndex.clear();
  FFigureIndexValid = false;
}

const std::unordered_map<TFigure*, int>& TLayerDataset::FigureIndex() const {
  if (!FFigureIndexValid) {
    FFigureIndex.clear();
    FFigureIndex.reserve(FFigures.size());
    // If a figure were listed twice, emplace would keep its first position.
    for (size_t i = 0; i < FFigures.size(); ++i) FFigureIndex.emplace(FFigures[i], int(i));
    FFigureIndexValid = true;
  }
  return FFigureIndex;
}

// Raises when the layer gives no list. KeepOnFailure then leaves the old records in place, which a
// refresh wants; opening passes false and ends up empty.
void TLayerDataset::ReadLayerFigures(bool KeepOnFailure) {
  const TFigureListRef List = FLayer->GetDefIDFigures(FDefId);
  if (!List) {
    if (!KeepOnFailure) SetFigureList({});
    throw EDatabaseError(QStringLiteral("Ошибка доступа к слою"));
  }
  // The list is copied, so later changes in the layer arrive through AddFigures, RemoveFigures or
  // a refresh.
  SetFigureList(*List.get());
}

void TLayerDataset::InternalOpen() {
  if (!FLayer) throw EDatabaseError(QStringLiteral("Слой не задан"));
  // Structure mode has fields but no records. The single-figure mode without a figure falls
  // through to reading the whole kind.
  if (FMode == ldmStructure)
    SetFigureList({});
  else if (FMode == ldmAloneFigure && FAloneFigure)
    SetFigureList({FAloneFigure});
  else
    ReadLayerFigures(false);
  FreeLinkingSources();
  FLinkingDatasets.clear();
  BuildFields();
}

void TLayerDataset::BuildFields() {
  ClearVirtualFields();
  FLinkings.clear();
  FLinkingFields.clear();
  FReadBuffers.clear();
  FEditBuffers.clear();
  FReadRecord = FEditRecord = -1;
  FLayer->CreateDatasetFields(*this, FDefId);
  // Counted before virtual and linked fields are added, so the layer's own indexes run from 0 to
  // this count minus 1: with 12 such fields, 0 to 11.
  FLayerFieldCount = DataFieldCount();
  TBrowserItems* Items = FLayer->GetDefIDBrowserItems(FDefId);
  if (Items) {
    SetMainBrowserItems(Items);
    TDatabaseInterfaces* Interfaces = nullptr;
    if (auto* V = dynamic_cast<TVectorComposition*>(FLayer->Composition())) Interfaces = V->Interfaces();
    CreateVirtualFields(*FMainBrowserItems, this, Interfaces);
    ApplyToDataset(*FMainBrowserItems, this);
    // Calculated fields are worked out per record by the dataset itself.
    OnCalcFields = nullptr;
    // The browser items are a separate collection filled from the main ones, so the two can be
    // changed independently.
    auto Copy = std::make_unique<TBrowserItems>();
    Copy->Assign(FMainBrowserItems.get());
    SetBrowserItems(std::move(Copy));
  } else {
    FMainBrowserItems.reset();
    auto Default = std::make_unique<TBrowserItems>();
    MakeDefault(*Default, this);
    SetBrowserItems(std::move(Default));
  }
  if (!FNoLinks) {
    // Kind -1 gets the layer's general links, a kind from 0 up gets those and then its own, and
    // anything below -1 gets none.
    if (FDefId >= -1)
      if (TDatasetLinks* Links = FLayer->GetDatasetLinks()) BuildDatasetLinkings(*Links, nullptr);
    if (FDefId >= 0)
      if (TDatasetLinks* Links = FLayer->GetDefIDDatasetLinks(FDefId)) BuildDatasetLinkings(*Links, nullptr);
  }
  FVirtualFieldOffset = DataFieldCount();
  FMainFieldCount = FieldCount() - int(FLinkingFields.size());
  // The field classes are found once here, as InternalGetValue runs too often for a dynamic_cast
  // per value: 1 is the figure, 2 the snapshot, 0 a value the layer serves.
  FFieldKinds.assign(size_t(FLayerFieldCount), 0);
  for (int i = 0; i < FLayerFieldCount; ++i) {
    if (dynamic_cast<TFigureField*>(&Fields(i))) FFieldKinds[size_t(i)] = 1;
    else if (dynamic_cast<TFigureSnapshotField*>(&Fields(i))) FFieldKinds[size_t(i)] = 2;
  }
}

void TLayerDataset::InternalClose() {
  // With no records left, GetFigure returns null from here on.
  SetFigureList({});
  FFieldKinds.clear();
  FCalculator.reset();
  FLinkingFields.clear();
  FReadBuffers.clear();
  FEditBuffers.clear();
  FLinkings.clear();
  FReadRecord = FEditRecord = -1;
  FMainFieldCount = FVirtualFieldOffset = FLayerFieldCount = 0;
}

void TLayerDataset::InternalRefresh() {
  // The other modes keep the list they have, since it was not read from the layer's current
  // contents.
  if (FMode == ldmLayerFigures) ReadLayerFigures(true);
}

// Values are read from the figures, each an object of its own whose own
// fields span two cache lines.
void TLayerDataset::InternalPrefetch(int Record) const {
  if (Record >= 0 && Record < int(FFigures.size())) {
    const char* F = reinterpret_cast<const char*>(FFigures[size_t(Record)]);
    __builtin_prefetch(F);
    __builtin_prefetch(F + 64);
  }
}

void TLayerDataset::ActivateAloneFigure() {
  // Opening may read a whole kind, depending on the mode; the list is replaced afterwards by the
  // one figure, or by nothing without one.
  Open();
  TFigureArray List;
  if (FAloneFigure) List.push_back(FAloneFigure);
  SetFigureList(std::move(List));
  RecordsChanged(FAloneFigure ? 0 : -1);
}

// ---------------------------------------------------------------- records

int TLayerDataset::IndexOfFigure(TFigure* Figure) const {
  const auto& Index = FigureIndex();
  const auto It = Index.find(Figure);
  return It == Index.end() ? -1 : It->second;
}

TFigure* TLayerDataset::GetFigure() {
  const int Record = ValueRecord();
  // The range check covers both -1 for no record and a number left over from a longer list.
  return Record < 0 || Record >= int(FFigures.size()) ? nullptr : FFigures[size_t(Record)];
}

void TLayerDataset::SetFigure(TFigure* Value) {
  CheckActive();
  // Null is not taken as already current: it goes on to the lookup, is not found and moves to the
  // first record, as an unlisted figure does.
  if (GetFigure() == Value && Value) return;
  const int Record = IndexOfFigure(Value);
  if (Record < 0) {
    TDataSet::First();
    return;
  }
  SetBookmark(InternalRecordBookmark(Record));
}

TCompositionLayer* TLayerDataset::CompositionLayer() { return FLayer; }

// The key is "F" and the figure's address in hexadecimal, such as "F1a2b". It names the figure,
// not its position, so it still fits after a sort.
QString TLayerDataset::InternalRecordBookmark(int Record) const {
  if (Record < 0 || Record >= int(FFigures.size())) return QString();
  return QStringLiteral("F%1").arg(quintptr(FFigures[size_t(Record)]), 0, 16);
}

int TLayerDataset::InternalBookmarkRecord(const QString& Bookmark) const {
  if (!Bookmark.startsWith(QLatin1Char('F'))) return -1;
  bool Ok = false;
  const quintptr Address = Bookmark.mid(1).toULongLong(&Ok, 16);
  // The text is only a key: a figure is taken when the list holds it.
  return Ok ? IndexOfFigure(reinterpret_cast<TFigure*>(Address)) : -1;
}

bool TLayerDataset::BookmarkValid(const QString& Bookmark) const { return InternalBookmarkRecord(Bookmark) >= 0; }

// Bookmarks are ordered by current position. One whose figure is not listed counts as -1, so it
// comes before the listed ones, and two such are equal.
int TLayerDataset::CompareBookmarks(const QString& Bookmark1, const QString& Bookmark2) const {
  const int A = InternalBookmarkRecord(Bookmark1), B = InternalBookmarkRecord(Bookmark2);
  if (A == B) return 0;
  return B < A ? 1 : -1;
}

// Text is copied unchanged in both directions.
int TLayerDataset::Translate(const QString& Src, QString& Dest, bool ToOem) const {
  (void)ToOem;
  Dest = Src;
  return int(Src.size());
}

QVariant TLayerDataset::InternalGetValue(int Record, int Index) const {
  // One result object on every path, so that it is built in the caller's
  // place: this runs once per value a filter, sort or grid reads.
  QVariant Value;
  if (Record < 0 || Record >= int(FFigures.size()) || !FLayer) return Value;
  TFigure* Figure = FFigures[size_t(Record)];
  if (!Figure) return Value;
  if (Index < FLayerFieldCount) {
    // An index past the table is treated as kind 0.
    switch (size_t(Index) < FFieldKinds.size() ? FFieldKinds[size_t(Index)] : 0) {
      case 1: Value = Figure->Caption(); break;
      case 2:
        // The whole picture is painted anew for each read, which makes this by far the dearest
        // value of a record.
        Value = FigureSnapshot(const_cast<TLayerDataset&>(*this), Figure,
                               static_cast<const TFigureSnapshotField&>(Fields(Index)));
        break;
      default:
        // Left null when the layer serves no such field.
        FLayer->GetStandardFieldValue(Index, Figure, &Value);
        break;
    }
  } else if (IsLinkedIndex(Index)) {
    Value = LinkedValue(Record, Index);
  } else if (Index < FieldCount()) {
    Value = VirtualValue(Record, Fields(Index));
  }
  return Value;
}

QVariant TLayerDataset::VirtualValue(int Record, TField& Field) const {
  (void)Record;
  QVariant Value;
  if (Field.Calculated()) {
    // Made at the first calculated value and kept until the dataset closes, so a dataset without
    // such fields never pays for it.
    if (!FCalculator) {
      FCalculator = std::make_unique<TDatasetCalculator>();
      FCalculator->SetNoCalcFields(true);
      FCalculator->SetDataset(const_cast<TLayerDataset*>(this));
    }
    try {
      FCalculator->SetExpression(Field.Origin());
      FCalculator->Calculate();
      switch (FCalculator->ResultKind()) {
        case rkBoolean: Value = FCalculator->BooleanValue(); break;
        case rkString: Value = FCalculator->StringValue(); break;
        case rkInteger: Value = qlonglong(FCalculator->IntegerValue()); break;
        case rkReal: Value = FCalculator->RealValue(); break;
        case rkDate: Value = DateTimeToQDateTime(FCalculator->DateValue()); break;
        default: break;
      }
    } catch (const Exception&) {
      // A field that cannot be worked out shows no value.
      Value = QVariant();
    }
  } else if (Field.Lookup()) {
    QVariantList Keys;
    for (const QString& K : Field.KeyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      // An unknown name, or a field past the data fields, adds a null key instead of being left
      // out, so later keys keep their place: "_DefId;Nope" gives the kind and a null.
      const TField* Key = FindField(K.trimmed());
      Keys << (Key && Key->Index() < DataFieldCount() ? Key->Value() : QVariant());
    }
    if (!Keys.isEmpty()) Value = Field.LookupValue(Keys);
  }
  return Value;
}

bool TLayerDataset::InternalSetValue(int Record, int Index, const QVariant& Value) {
  if (Record < 0 || Record >= int(FFigures.size()) || !FLayer) return false;
  // Linked indexes also lie past the layer's own fields, so they are tested before the next line
  // refuses those.
  if (IsLinkedIndex(Index)) return SetLinkedValue(Record, Index, Value);
  if (Index >= FLayerFieldCount) return false;
  TFigure* Figure = FFigures[size_t(Record)];
  if (!Figure || !FLayer->SetStandardFieldValue(Index, Figure, Value)) return false;
  // The written field may be one a linking depends on, so linked values are invalidated, but only
  // once the layer has accepted the write.
  if (!FLinkings.empty()) InvalidateLinkings(0, Fields(Index));
  return true;
}

void TLayerDataset::InternalEditRecord(int Record) {
  FEditRecord = Record;
  FEditBuffers.clear();
  FEditBuffers.reserve(FLinkings.size());
  // Linked fields get one buffer per linking, which holds their edits until InternalPostRecord
  // posts them or a cancel drops them. The layer's own fields have none, since InternalSetValue
  // writes them straight to the figure.
  for (const auto& L : FLinkings) {
    FEditBuffers.emplace_back(L.get());
    FEditBuffers.back().ResetFieldValues(true);
  }
}

void TLayerDataset::InternalPostRecord(int Record) {
  if (Record < 0 || Record >= int(FFigures.size()) || !FLayer) return;
  // Every linking posts; the first failure then reaches the caller and the
  // record stays in edit with its values for another try.
  std::exception_ptr Failure;
  if (Record == FEditRecord) {
    FPostingLinks = true;
    for (TDatasetLinkingInBuffer& B : FEditBuffers) {
      // Buffers without changes, or in another state than linked or new, have nothing to post.
      if ((B.Status() != dlsLinked && B.Status() != dlsNew) || !B.Changed()) continue;
      try {
        B.PostFieldValues();
      } catch (...) {
        if (!Failure) Failure = std::current_exception();
      }
    }
    // Reached after a failure too, because the loop catches whatever a posting raises.
    FPostingLinks = false;
  }
  if (TFigure* Figure = FFigures[size_t(Record)]) {
    // Done even when a linking failed: the figure's own values were already written by
    // InternalSetValue.
    FLayer->RefreshFigureRendering(Figure);
    FLayer->SetModified(true);
  }
  // Has to stay above the next two lines, which would discard the edits needed for a retry.
  if (Failure) std::rethrow_exception(Failure);
  FEditBuffers.clear();
  FEditRecord = FReadRecord = -1;
}

void TLayerDataset::InternalCancelRecord(int Record) {
  FEditBuffers.clear();
  FEditRecord = -1;
  if (Record >= 0 && Record < int(FFigures.size()) && FLayer) FLayer->RefreshFigureRendering(FFigures[size_t(Record)]);
}

// Figures are added and removed by the layer and its windows only.
void TLayerDataset::InternalAppendRecord() { throw EAbort(); }
void TLayerDataset::InternalDeleteRecord(int) { throw EAbort(); }

// The result is an open stream, never null; without a current figure it is simply empty. The data
// is set before open because QBuffer ignores it afterwards.
std::unique_ptr<QIODevice> TLayerDataset::CreateBlobStream(TField& Field) {
  if (auto* S = dynamic_cast<TFigureSnapshotField*>(&Field)) return std::make_unique<TFigureSnapshotStream>(*S);
  auto Stream = std::make_unique<QBuffer>();
  if (Active() && GetFigure()) Stream->setData(Field.AsBytes());
  Stream->open(QIODevice::ReadOnly);
  return Stream;
}

// ---------------------------------------------------------------- changes from the layer

void TLayerDataset::Resynchronise(TFigure* Keep) { RecordsChanged(Keep ? IndexOfFigure(Keep) : -1); }

bool TLayerDataset::AddFigures(const TFigureArray& Figures) {
  if (!Active()) return false;
  TFigure* Keep = GetFigure();
  bool Added = false;
  for (TFigure* F : Figures) {
    // The lookup also brings the index up to date, which the direct emplace below relies on. It
    // skips figures already listed and repeats within Figures.
    if (!F || FigureIndex().count(F)) continue;
    // A negative kind takes figures of every kind.
    if (FDefId >= 0 && FLayer && FLayer->GetFigureDefId(F) != FDefId) continue;
    // The size before the push is the new position: with 5 figures listed, the next one is number
    // 5.
    FFigureIndex.emplace(F, int(FFigures.size()));
    FFigures.push_back(F);
    Added = true;
  }
  if (Added) Resynchronise(Keep);
  return Added;
}

bool TLayerDataset::RemoveFigures(const TFigureArray& Figures) {
  if (!Active()) return false;
  TFigure* Keep = GetFigure();
  bool Removed = false;
  for (TFigure* F : Figures)
    if (FigureIndex().count(F)) {
      Removed = true;
      // The current figure is going, so there is no record to return to and Resynchronise passes
      // on -1.
      if (F == Keep) Keep = nullptr;
    }
  if (!Removed) return false;
  // A hash lookup lets the list be filtered in one pass, without searching Figures for each
  // record. Order among the remaining records is kept.
  const std::unordered_map<TFigure*, int> Gone = [&] {
    std::unordered_map<TFigure*, int> G;
    for (TFigure* F : Figures) G.emplace(F, 0);
    return G;
  }();
  TFigureArray Rest;
  Rest.reserve(FFigures.size());
  for (TFigure* F : FFigures)
    if (!Gone.count(F)) Rest.push_back(F);
  SetFigureList(std::move(Rest));
  Resynchronise(Keep);
  return true;
}

// ---------------------------------------------------------------- across records

void TLayerDataset::SortRecords(const QString& Field1, const QString& Field2, const QString& Field3,
                                bool Ascending1, bool Ascending2, bool Ascending3) {
  CheckActive();
  if (FFigures.empty()) return;
  TField* First = Field1.isEmpty() ? nullptr : FindField(Field1);
  // The first field has to exist and be sortable; a second or third that fails the same tests is
  // left out without an error.
  if (!First) throw Exception(QStringLiteral("Поле для сортировки не указано"));
  if (!IsSortable(First->DataType()))
    throw Exception(QStringLiteral("Поле \"%1\" (%2) не подходит для сортировки").arg(First->DisplayName(), First->FieldName()));
  struct TKey {
    int Index;
    bool Decreasing;
  };
  std::vector<TKey> Keys{{First->Index(), Ascending1}};
  for (auto [Name, Flag] : {std::pair<const QString&, bool>{Field2, Ascending2}, {Field3, Ascending3}}) {
    TField* F = Name.isEmpty() ? nullptr : FindField(Name);
    if (F && IsSortable(F->DataType())) Keys.push_back({F->Index(), Flag});
  }
  // An edit is bound to a record number, and sorting changes those numbers, so it is posted first.
  if (State() != dsBrowse) Post();
  const TControlsOff Off(*this);
  const int N = int(FFigures.size());
  // Reading the keys covers the first half of the scale; the rest is filled in one step after the
  // sort.
  TProgressScope Progress(2 * N, QStringLiteral("Сортировка набора данных слоя..."), 150);
  // Each key is read once per record, then the records are ordered.
  struct TSortValue {
    QVariant Value;
    bool Null;
  };
  // One flat array holds the keys record by record: with 2 keys, the second key of record 3 is at
  // 3 * 2 + 1 = 7.
  std::vector<TSortValue> Values(static_cast<size_t>(N) * Keys.size());
  for (int r = 0; r < N; ++r) {
    for (size_t k = 0; k < Keys.size(); ++k) {
      TSortValue& V = Values[size_t(r) * Keys.size() + k];
      V.Value = RecordValue(r, Keys[k].Index);
      V.Null = V.Value.isNull();
    }
    // Progress is reported once in 1024 records, to keep its cost out of the loop.
    if ((r & 1023) == 0) SetProgressPosition(r);
  }
  std::vector<int> Order(static_cast<size_t>(N));
  for (int i = 0; i < N; ++i) Order[size_t(i)] = i;
  // A stable sort leaves records with equal keys in the order they had before.
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
    for (size_t k = 0; k < Keys.size(); ++k) {
      const TSortValue& X = Values[size_t(A) * Keys.size() + k];
      const TSortValue& Y = Values[size_t(B) * Keys.size() + k];
      // A null ranks below any value and equals another null, so CompareFieldValues is not given
      // nulls.
      int C = X.Null ? (Y.Null ? 0 : -1) : Y.Null ? 1 : CompareFieldValues(X.Value, Y.Value, false);
      if (Keys[k].Decreasing) C = -C;
      if (C != 0) return C < 0;
    }
    return false;
  });
  SetProgressPosition(2 * N);
  TFigureArray Sorted;
  Sorted.reserve(FFigures.size());
  for (int i : Order) Sorted.push_back(FFigures[size_t(i)]);
  SetFigureList(std::move(Sorted));
  RecordsChanged(-1);
  TDataSet::First();
}

// Moves the cursor over the records in view and calls Change for the figure of each. Change
// returns whether it altered the figure; the result is true when at least one call did.
template <class F>
bool TLayerDataset::WalkSelection(F&& Change) {
  CheckActive();
  if (State() != dsBrowse) Post();
  const TControlsOff Off(*this);
  TFigure* Keep = GetFigure();
  bool Result = false;
  // The records in view: the filter applies.
  for (int RecNoAt = 1; RecNoAt <= RecordCount(); ++RecNoAt) {
    SetRecNo(RecNoAt);
    // Change stands left of the "or" so that it runs for every figure; the other way round, the
    // calls would stop after the first true.
    if (TFigure* Figure = GetFigure()) Result = Change(Figure) || Result;
  }
  // SetFigure jumps to the first record for an unlisted figure, so it is called only when the old
  // one is still there.
  if (Keep && IndexOfFigure(Keep) >= 0) SetFigure(Keep);
  // The windows are refreshed once for the whole walk, and not at all when nothing changed.
  if (FLayer && Result && FLayer->Composition()) FLayer->Composition()->RefreshContainers();
  return Result;
}

bool TLayerDataset::SelectNone() {
  // A closed dataset gives false here, whereas SelectAll and SelectInvert raise through
  // CheckActive.
  if (!Active()) return false;
  return WalkSelection([](TFigure* F) {
    if (!F->Selected()) return false;
    F->SetSelected(false);
    return true;
  });
}

bool TLayerDataset::SelectAll() {
  return WalkSelection([](TFigure* F) {
    if (F->Selected()) return false;
    F->SetSelected(true);
    return true;
  });
}

bool TLayerDataset::SelectInvert() {
  return WalkSelection([](TFigure* F) {
    F->SetSelected(!F->Selected());
    return true;
  });
}

void TLayerDataset::ExcludeSelected(bool NonSelected) {
  CheckActive();
  if (FFigures.empty()) return;
  TFigureArray Drop;
  // The figures are gathered first and removed after the walk, as removing them on the way would
  // renumber the records being visited. Returning false keeps the windows from being refreshed,
  // since no selection changes.
  WalkSelection([&](TFigure* F) {
    // With NonSelected false the selected figures are dropped, with true the unselected ones.
    if (F->Selected() != NonSelected) Drop.push_back(F);
    return false;
  });
  // When the current figure was among those dropped, the cursor may be on no record, so it goes to
  // the first.
  if (RemoveFigures(Drop) && !GetFigure()) TDataSet::First();
}

}  // namespace tavex
