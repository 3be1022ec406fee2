/*
 * Keeps an ordered list of pages, each with its own layer tree, and gives painting, extents,
 * coordinate transformation, saving and loading one composition to work on. Most queries go
 * through ActivePage, which clamps the stored index first, and then to that page's root folder.
 * Page edits record their inverse in an undo journal and then report through Changed; loading runs
 * the same edit methods with the journals locked. One transformator object is shared by the
 * callers of ModelFlat and is detached from a layer or page that goes away. Saving numbers the
 * layers first, then writes either a list of pages or the single page's layers and assemblies.
 */
#include "framework/compositions/layered_composition.h"

#include <QPainter>
#include <algorithm>

#include "core/geometry/rects.h"
#include "framework/compositions/assemblies.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_twins.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/projections/projection.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"

namespace tavex {

// Named: the area's sources are compiled in batches, where file-local
// helpers of other files are visible.
namespace layered_impl {

// The page comes back as a raw owning pointer; InsertPageAt wraps it in a unique_ptr at once.
TCompositionPage* NewCompositionPage(TLayeredComposition* AComposition) { return new TCompositionPage(AComposition); }

// Pre-order walk of the layers below Folder (Folder itself excluded).
template <class F>
void ForEachLayerBelow(TFolderLayer* Folder, F&& Visit) {
  // A missing root counts as an empty tree, so callers may pass Page->Layers() unchecked.
  if (!Folder) return;
  for (int32_t i = 0; i < Folder->LayerCount(); ++i) {
    TCompositionLayer* Layer = Folder->Layers(i);
    Visit(Layer);
    // Layer is used again after Visit, so a visitor must not delete it. Visit is passed on as an
    // lvalue, so one visitor object with one state serves the whole walk.
    if (auto* Sub = dynamic_cast<TFolderLayer*>(Layer)) ForEachLayerBelow(Sub, Visit);
  }
}

// Closes the directory the caller entered, however the reading ends.
class TDirGuard {
 public:
  // Create the guard after the directory was entered. After a failed OpenDir there is nothing to
  // leave, and the Close would act on the parent directory instead; the readers therefore test
  // OpenDir first.
  explicit TDirGuard(TPropertyStream* Stream) : FStream(Stream) {}
  ~TDirGuard() { FStream->Close(); }
  TDirGuard(const TDirGuard&) = delete;
  TDirGuard& operator=(const TDirGuard&) = delete;

 private:
  TPropertyStream* FStream;
};

// Keeps the journals of the composition out of a load: reading a document
// is no edit of the user's.
class TJournalLock {
 public:
  TJournalLock(TUndoManager* Own, TUndoManager* Owners) : FOwn(Own), FOwners(Owners) {
    TUndoManager::Lock(FOwn);
    TUndoManager::Lock(FOwners);
  }
  ~TJournalLock() {
    // Unlocked in the reverse order of locking, also when an exception ends the load.
    TUndoManager::Unlock(FOwners);
    TUndoManager::Unlock(FOwn);
  }
  TJournalLock(const TJournalLock&) = delete;
  TJournalLock& operator=(const TJournalLock&) = delete;

 private:
  TUndoManager* FOwn;
  TUndoManager* FOwners;
};

// The "Count" of a stored list in the current directory: each entry is a
// directory of its own beside it, so a count beyond the directory's items is
// damage (and would make the reader loop without bound).
int32_t ReadListCount(TPropertyStream* Stream, const QString& Folder) {
  // Both counts belong to the directory that is open now, so the caller enters the list's
  // directory first. A missing Count reads as 0, an empty list. With 3 items in the directory, 3
  // passes, while 4 and -1 throw.
  const int32_t Count = Stream->ReadInteger(QStringLiteral("Count"), 0);
  if (Count < 0 || Count > Stream->Count())
    throw ECompositionError(
        QStringLiteral("Документ повреждён: неверное число элементов в \"%1\" (%2)").arg(Folder).arg(Count));
  return Count;
}

}  // namespace layered_impl

// ---------------------------------------------------------------------------
// TCompositionModelFlatTransformator

void TCompositionModelFlatTransformator::GetModelFlatSteps(TTransformationStepList& List) const {
  if (!FComposition) return;
  // A null layer stands for the root of the active page, so without a page there is nothing to
  // transform. Returning here also leaves out the steps that the base composition would add.
  if (!FLayer && !FComposition->ActivePage()) return;
  FComposition->AddTransformationSteps(FLayer, List);
}

// ---------------------------------------------------------------------------
// TCompositionPaintTransformator

TCompositionPaintTransformator::TCompositionPaintTransformator(const TRect& DeviceRect, const TFlatPoint& ViewOrigin,
                                                               double ViewScale, double ScaleXY, double SizeFactor)
    : TCustomPaintTransformator(DeviceRect, ViewOrigin, ViewScale, ScaleXY, SizeFactor) {}

// No layer is given, so the steps start at the root folder of the page that is active when they
// are asked for.
TCompositionPaintTransformator::TCompositionPaintTransformator(TLayeredComposition* AComposition,
                                                               const TRect& DeviceRect, const TFlatPoint& ViewOrigin,
                                                               double ViewScale, double ScaleXY, double SizeFactor)
    : TCustomPaintTransformator(DeviceRect, ViewOrigin, ViewScale, ScaleXY, SizeFactor), FComposition(AComposition) {}

TCompositionPaintTransformator::TCompositionPaintTransformator(TLayeredComposition* AComposition,
                                                               TCompositionLayer* ALayer, const TRect& DeviceRect,
                                                               const TFlatPoint& ViewOrigin, double ViewScale,
                                                               double ScaleXY, double SizeFactor)
    : TCustomPaintTransformator(DeviceRect, ViewOrigin, ViewScale, ScaleXY, SizeFactor),
      FComposition(AComposition),
      FCompositionLayer(ALayer) {}

// With no composition, the steps are those of the output transformator alone.
TCompositionPaintTransformator::TCompositionPaintTransformator(TCoordinateTransformator* OutputTransformator)
    : TCompositionPaintTransformator(nullptr, nullptr, OutputTransformator) {}

TCompositionPaintTransformator::TCompositionPaintTransformator(TLayeredComposition* AComposition,
                                                               TCoordinateTransformator* OutputTransformator)
    : TCompositionPaintTransformator(AComposition, nullptr, OutputTransformator) {}

// The output transformator is held by plain pointer and asked again at each GetModelFlatSteps, so
// it must outlive this object.
TCompositionPaintTransformator::TCompositionPaintTransformator(TLayeredComposition* AComposition,
                                                               TCompositionLayer* ALayer,
                                                               TCoordinateTransformator* OutputTransformator)
    : FComposition(AComposition), FCompositionLayer(ALayer), FOutputTransformator(OutputTransformator) {
  // The view and the printing flag.
  TakeView(OutputTransformator);
}

// Order matters: the composition's steps come first and the output's are appended to the same
// list, so they apply to what the composition produced. A missing part adds nothing.
void TCompositionPaintTransformator::GetModelFlatSteps(TTransformationStepList& List) const {
  if (FComposition) FComposition->AddTransformationSteps(FCompositionLayer, List);
  if (FOutputTransformator) FOutputTransformator->GetModelFlatSteps(List);
}

// ---------------------------------------------------------------------------
// TLayeredComposition: construction

TLayeredComposition::TLayeredComposition(QObject* AOwner)
    : TComposition(AOwner), FModelFlat(std::make_unique<TCompositionModelFlatTransformator>(this)) {
  // InsertPageAt and not AddPage, because AddPage throws in a composition without page support,
  // and such a composition needs its one page too.
  InsertPageAt(0);
  FActivePageIndex = 0;
  // Making the first page is no edit of the user's: a new document starts
  // unmodified.
  SetModified(false);
}

// The order of the steps is the point here: journal, shared transformator, pages. Each may hold
// pointers into what is released after it.
TLayeredComposition::~TLayeredComposition() {
  BeforeDestruction();
  // Pages and layers that the own journal keeps for undo go while the
  // composition they point to is whole.
  if (UndoManager()) TUndoManager::Clear(UndoManager());
  // FModelFlat is null from here on. DoLayerRemoved and ExtractPage test for that, but ModelFlat
  // does not, so it must not be called past this point.
  FModelFlat.reset();
  // Pages go first, while the composition is still whole (their trees may
  // still ask it things); a composition being destroyed is told of no
  // layer's removal.
  while (!FPages.empty()) FPages.pop_back();
}

// Returns a creating function, which InsertPageAt calls with the composition; the kind of page is
// decided here.
TCompositionPageClass TLayeredComposition::GetPageClass() const { return &layered_impl::NewCompositionPage; }

void TLayeredComposition::DoLayerSaved(TCompositionLayer* Layer, TPropertyStream* Stream) {
  if (OnLayerSaved) OnLayerSaved(this, Layer, Stream);
}

void TLayeredComposition::DoLayerLoaded(TCompositionLayer* Layer, TPropertyStream* Stream) {
  if (OnLayerLoaded) OnLayerLoaded(this, Layer, Stream);
}

void TLayeredComposition::DoActivePageChange(TCompositionPage* Page) {
  if (OnActivePageChange) OnActivePageChange(this, Page);
}

// ---------------------------------------------------------------------------
// Overrides of the composition

void TLayeredComposition::AddTransformationSteps(TCompositionLayer* Layer, std::vector<TTransformationStep*>& Steps) {
  // The base composition's steps stay in front of those of the layer.
  TComposition::AddTransformationSteps(Layer, Steps);
  TCompositionPage* Page = ActivePage();
  if (!Page) return;
  // Without a layer the root folder of the active page stands in, so its projection and adjustment
  // are used. A given layer is taken as it is, but the active page must exist even then.
  TCompositionLayer* L = Layer ? Layer : Page->Layers();
  if (!L) return;
  // The projection goes before the affine adjustments, which therefore work on projected
  // coordinates.
  if (L->ValidProjection()) Steps.push_back(L->ProjectionStep());
  // The layer's own adjustment first, the root's last.
  for (TCompositionLayer* P = L; P; P = P->Parent()) {
    // Identity adjustments are left out to keep the list short. For a layer L in folder F under
    // root R, where F has no adjustment, the steps added are the projection of L, then the affine
    // steps of L and R.
    if (!P->AffineTransformation()->IsIdentity()) Steps.push_back(P->AffineStep());
  }
}

ComPtr<TCComposition> TLayeredComposition::GetComClass() { return MakeComObject<TCLayeredComposition>(this); }

void TLayeredComposition::ModifiedChanged() {
  TComposition::ModifiedChanged();
  // Only the change to unmodified is passed down; when the composition becomes modified, the
  // pages' flags are left alone.
  if (Modified()) return;
  for (const auto& Page : FPages) Page->ClearModifiedField();
}

TFlatRect TLayeredComposition::FullFlatExtent() {
  TFolderLayer* Root = Layers();
  return Root ? Root->FullFlatExtent() : EmptyFlatRect;
}

void TLayeredComposition::UpdateContent(QPainter* ACanvas, TCompositionCache* Cache,
                                        TCoordinateTransformator* FlatTransformator, TDrawPhase DrawPhase,
                                        uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                                        bool& UpdateFinished) {
  // The active page draws the content; the base class steps in when there is no page.
  if (TCompositionPage* Page = ActivePage()) {
    Page->UpdateFullContent(ACanvas, Cache, FlatTransformator, DrawPhase, TimeOverTick, UpdateData, UpdateFinished);
  } else {
    TComposition::UpdateContent(ACanvas, Cache, FlatTransformator, DrawPhase, TimeOverTick, UpdateData, UpdateFinished);
  }
}

void TLayeredComposition::BeforeSave() {
  for (const auto& Page : FPages) {
    // Covers the layers of all pages, not just the active one. The walk leaves out the root
    // folder, so Save is not called on it here.
    layered_impl::ForEachLayerBelow(Page->Layers(), [](TCompositionLayer* Layer) {
      if (!Layer->GetModified()) return;
      Layer->Save();
      // Cleared after Save, so a layer whose Save throws stays marked as modified, and so does the
      // composition, whose flag is cleared last.
      Layer->SetModified(false);
    });
  }
  SetModified(false);
}

void TLayeredComposition::WriteProperties(TPropertyStream* Stream) {
  TComposition::WriteProperties(Stream);
  // Every stored layer carries its number, and a layer without one takes it
  // when it is written; they take them now, so that the counter written
  // before them is past every number in the document.
  // A counter read as 0 hands out 0 once, which leaves a layer unnumbered:
  // such a layer asks again.
  auto Number = [](TCompositionLayer* Layer) {
    if (Layer->SeqID() == 0) Layer->SeqID();
  };
  // The numbers go into the document being written, so taking them is no
  // change of the document: a copy or a save leaves it as unmodified as it
  // was.
  const bool WasModified = Modified();
  for (const auto& Page : FPages) {
    if (TFolderLayer* Root = Page->Layers()) {
      // The walk skips the root, so it is numbered separately.
      Number(Root);
      layered_impl::ForEachLayerBelow(Root, Number);
    }
  }
  // Clears just the flag that the numbering itself raised. A document with unsaved edits had
  // WasModified true and keeps its flag.
  if (!WasModified && Modified()) SetModified(false);
  Stream->WriteInteger(QStringLiteral("FCurSeqID"), FCurSeqID, 0);
  // Two layouts exist. With page support, each page goes into Pages/Page_0, Pages/Page_1 and so
  // on; without it, the first page's layers and assemblies lie directly in the composition's
  // directory. ReadPages has to match both.
  if (SupportsPages()) {
    Stream->CreateDir(QStringLiteral("Pages"));
    layered_impl::TDirGuard PagesDir(Stream);
    Stream->WriteInteger(QStringLiteral("Count"), PageCount(), 0);
    for (int32_t i = 0; i < PageCount(); ++i) {
      Stream->CreateDir(QStringLiteral("Page_%1").arg(i));
      // Closed at the end of each pass, so the next Page_ directory is created beside this one and
      // not inside it.
      layered_impl::TDirGuard PageDir(Stream);
      FPages[size_t(i)]->SaveTo(Stream);
    }
    return;
  }
  if (FPages.empty()) return;
  TCompositionPage* First = FPages.front().get();
  {
    Stream->CreateDir(QStringLiteral("Layers"));
    layered_impl::TDirGuard LayersDir(Stream);
    First->Layers()->SaveTo(Stream);
  }
  // Without assemblies no directory is written; the reader takes a missing one as an empty list.
  if (First->AssemblyCount() > 0) {
    Stream->CreateDir(QStringLiteral("Assemblies"));
    layered_impl::TDirGuard AssembliesDir(Stream);
    Stream->WriteInteger(QStringLiteral("Count"), First->AssemblyCount(), 0);
    for (int32_t i = 0; i < First->AssemblyCount(); ++i) {
      Stream->CreateDir(QStringLiteral("Assembly_%1").arg(i));
      layered_impl::TDirGuard AssemblyDir(Stream);
      First->Assemblies(i)->SaveTo(Stream);
    }
  }
}

void TLayeredComposition::ReadProperties(TPropertyStream* Stream) {
  // Taken before the old pages are dropped and held until the method is left, by return or by
  // exception, so neither that removal nor the pages added while reading end up in a journal.
  layered_impl::TJournalLock Lock(UndoManager(), GetUndoManager());
  TComposition::ReadProperties(Stream);
  // Read before the pages, so the counter is in place when the layers are loaded.
  FCurSeqID = Stream->ReadInteger(QStringLiteral("FCurSeqID"), 0);
  while (!FPages.empty()) ExtractPage(PageCount() - 1).reset();
  FActivePageIndex = 0;
  try {
    ReadPages(Stream);
  } catch (...) {
    // A refused document still leaves a composition with its one page.
    if (FPages.empty()) InsertPageAt(0);
    // The exception still reaches the caller; the page added above just keeps the composition
    // usable afterwards.
    throw;
  }
}

// Fills an empty page list from the stream. On a normal return there is at least one page. An
// exception may leave the list empty, and ReadProperties makes up for that.
void TLayeredComposition::ReadPages(TPropertyStream* Stream) {
  // Page->LoadFrom can change this mode, and the handler below reads it to learn how far a failure
  // reaches.
  TCompositionErrorMode ErrorMode = cemInteractive;

  // A composition with page support also reads the layout without pages: if there is no Pages
  // directory, the other branch loads the layers into a single page.
  if (SupportsPages() && Stream->OpenDir(QStringLiteral("Pages"))) {
    layered_impl::TDirGuard PagesDir(Stream);
    const int32_t Count = layered_impl::ReadListCount(Stream, QStringLiteral("Pages"));
    for (int32_t i = 0; i < Count; ++i) {
      // A missing entry is skipped and the later ones are still read. Entries are found by their
      // number in the stream, which may differ from the page's index: if Page_1 is missing, Page_2
      // becomes the page at index 1.
      if (!Stream->OpenDir(QStringLiteral("Page_%1").arg(i))) continue;
      layered_impl::TDirGuard PageDir(Stream);
      TCompositionPage* Page = AddPage();
      try {
        Page->LoadFrom(Stream, ErrorMode);
      } catch (...) {
        // The mode decides what the failure costs. cemAbortComposition ends the whole load,
        // cemAbortPage drops this page, and any other mode keeps the page as far as it was read
        // and goes on with the next.
        if (ErrorMode == cemAbortComposition) throw;
        if (ErrorMode == cemAbortPage) {
          // Set back so that the choice holds for this page alone; otherwise a failure in the next
          // page would start out as an abort.
          ErrorMode = cemInteractive;
          // The only page stays as far as it was read.
          if (PageCount() > 1) DeletePage(Page->Index());
        }
      }
    }
    // An empty list, or one with all its entries missing, still gives a page, which the assemblies
    // below rely on.
    if (PageCount() == 0) AddPage();
  } else {
    TCompositionPage* Page = InsertPageAt(0);
    if (Stream->OpenDir(QStringLiteral("Layers"))) {
      layered_impl::TDirGuard LayersDir(Stream);
      Page->Layers()->LoadFrom(Stream, ErrorMode);
    }
  }

  if (Stream->OpenDir(QStringLiteral("Assemblies"))) {
    layered_impl::TDirGuard AssembliesDir(Stream);
    // Both branches above leave at least one page, so front() is valid. Assemblies stored at this
    // level belong to the first page.
    TCompositionPage* First = FPages.front().get();
    const int32_t Count = layered_impl::ReadListCount(Stream, QStringLiteral("Assemblies"));
    for (int32_t i = 0; i < Count; ++i) {
      if (!Stream->OpenDir(QStringLiteral("Assembly_%1").arg(i))) continue;
      layered_impl::TDirGuard AssemblyDir(Stream);
      // The assembly joins the page before it is read, so a failing LoadFrom leaves it there while
      // the exception goes up.
      First->AddAssembly()->LoadFrom(Stream);
    }
  }
}

// ---------------------------------------------------------------------------
// Pages

TCompositionPage* TLayeredComposition::GetPage(int32_t Index) const {
  if (Index < 0 || Index >= PageCount()) ThrowListIndexError(Index);
  return FPages[size_t(Index)].get();
}

int32_t TLayeredComposition::ActivePageIndex() {
  // Corrects the stored index without reporting a change. With 3 pages a stored 5 becomes 2 and a
  // -1 becomes 0; without pages the result is -1.
  FActivePageIndex = PageCount() == 0 ? -1 : std::clamp(FActivePageIndex, 0, PageCount() - 1);
  return FActivePageIndex;
}

void TLayeredComposition::SetActivePageIndex(int32_t Value) {
  // Out-of-range values are brought to the nearest page and not refused. The comparison uses the
  // clamped value, so asking for page 9 of 3 while the last is active reports nothing.
  const int32_t Clamped = PageCount() == 0 ? -1 : std::clamp(Value, 0, PageCount() - 1);
  if (Clamped == FActivePageIndex) return;
  FActivePageIndex = Clamped;
  Changed({ccSnap, ccPage});
}

TCompositionPage* TLayeredComposition::ActivePage() {
  const int32_t Index = ActivePageIndex();
  return Index < 0 ? nullptr : FPages[size_t(Index)].get();
}

void TLayeredComposition::SetActivePage(TCompositionPage* Value) {
  if (Value) SetActivePageIndex(Value->Index());
}

TFolderLayer* TLayeredComposition::Layers() {
  TCompositionPage* Page = ActivePage();
  return Page ? Page->Layers() : nullptr;
}

// Does the insertion for AddPage, InsertPage, construction and loading. It makes no check for page
// support, so that the last two can use it without; public edits check first. The new page becomes
// the active one. Index may equal PageCount, which appends.
TCompositionPage* TLayeredComposition::InsertPageAt(int32_t Index) {
  if (Index < 0 || Index > PageCount()) ThrowListIndexError(Index);
  BeginUpdate(QString::fromUtf8(layered_composition_texts::kAddPage));
  TCompositionPage* Page = nullptr;
  try {
    // Without page support a page comes only with the document itself (its
    // construction or loading), never as an edit that could be undone.
    if (SupportsPages() && UndoManager()) {
      // The undo step deletes by position, which holds because the journal undoes later edits
      // before it comes to this one.
      TUndoManager::RememberMethod(
          UndoManager(), [this, Index] { DeletePage(Index); }, QString::fromUtf8(layered_composition_texts::kAddPage));
    }
    std::unique_ptr<TCompositionPage> NewPage(GetPageClass()(this));
    Page = NewPage.get();
    FPages.insert(FPages.begin() + Index, std::move(NewPage));
    // Must follow the insertion, because the index is clamped to the pages present: when appending
    // to 3 pages, index 3 would become 2 and select the old last page.
    SetActivePageIndex(Index);
    Changed({ccPage});
  } catch (...) {
    // Closes the update on the failing path too, since an unmatched BeginUpdate would leave the
    // composition in its updating state.
    EndUpdate();
    throw;
  }
  EndUpdate();
  return Page;
}

void TLayeredComposition::CheckSupportsPages() const {
  if (!SupportsPages()) throw ECompositionError(QString::fromUtf8(layered_composition_texts::kPagesNotSupported));
}

TCompositionPage* TLayeredComposition::AddPage() {
  CheckSupportsPages();
  return InsertPageAt(PageCount());
}

TCompositionPage* TLayeredComposition::InsertPage(int32_t NewPageIndex) {
  CheckSupportsPages();
  return InsertPageAt(NewPageIndex);
}

// Takes the page out and hands it to the caller. Index must be valid, as it is not checked here.
// The active index is left unadjusted and no change is reported; both are up to the caller.
std::unique_ptr<TCompositionPage> TLayeredComposition::ExtractPage(int32_t Index) {
  std::unique_ptr<TCompositionPage> Page = std::move(FPages[size_t(Index)]);
  FPages.erase(FPages.begin() + Index);
  // The shared transformator may point into the page's tree.
  if (FModelFlat) FModelFlat->SetLayer(nullptr);
  return Page;
}

void TLayeredComposition::DeletePage(int32_t PageIndex) {
  if (!SupportsPages())
    throw ECompositionError(QString::fromUtf8(layered_composition_texts::kPageDeletionNotSupported));
  // The last page cannot be deleted, so this edit never leaves the composition without a page.
  if (PageCount() <= 1) throw ECompositionError(QString::fromUtf8(layered_composition_texts::kCannotDeleteOnlyPage));
  if (PageIndex < 0 || PageIndex >= PageCount()) ThrowListIndexError(PageIndex);
  // Read before the page is taken out, since ActivePageIndex clamps to the current number of
  // pages.
  const int32_t Active = ActivePageIndex();
  // The active page stays the same page; when it is the one going, its
  // neighbour before it (after it for the first) takes over.
  if (Active == PageIndex) {
    // With pages A, B, C and B active, deleting B activates A at index 0. Deleting A while A is
    // active keeps index 0, which is then B.
    FActivePageIndex = PageIndex > 0 ? PageIndex - 1 : 0;
  } else if (Active > PageIndex) {
    // The pages behind the gap move up by one: with C active at 2, deleting page 0 leaves C active
    // at 1.
    FActivePageIndex = Active - 1;
  }
  std::unique_ptr<TCompositionPage> Page = ExtractPage(PageIndex);
  // Undo runs the recorded setter, which puts the same page object back at its old position, so
  // pointers to it and its layers stay valid while the journal holds it.
  if (TUndoManager* M = GetUndoManager()) {
    // The journal keeps the page; when it does not take it, it frees it.
    TUndoManager::RememberObjectIndexed(
        M, PageIndex, Page.release(),
        [this](int32_t Index, TObject* Value) { InsertExistingPage(Index, static_cast<TCompositionPage*>(Value)); },
        true, QString::fromUtf8(layered_composition_texts::kDeletePage));
  }
  // Frees the page when there is no journal. After release() above the pointer is empty and this
  // does nothing.
  Page.reset();
  Changed({ccPage});
}

void TLayeredComposition::InsertExistingPage(int32_t Index, TCompositionPage* Page) {
  if (!Page) return;
  // Ownership is taken before anything can throw, so a refused index frees the page instead of
  // leaking it.
  std::unique_ptr<TCompositionPage> Owned(Page);
  if (Index < 0 || Index > PageCount()) ThrowListIndexError(Index);
  // Recording the deletion while an undo brings the page back is what makes a redo possible.
  TUndoManager::RememberMethod(
      GetUndoManager(), [this, Index] { DeletePage(Index); },
      QString::fromUtf8(layered_composition_texts::kDeletePage));
  const int32_t Active = ActivePageIndex();
  FPages.insert(FPages.begin() + Index, std::move(Owned));
  // Keeps the same page active; the restored one is not selected. With page 1 active, inserting at
  // 1 moves the active index to 2, while inserting at 2 leaves it at 1.
  if (Active >= Index) FActivePageIndex = Active + 1;
  Changed({ccPage});
}

void TLayeredComposition::MovePage(int32_t OldIndex, int32_t NewIndex) {
  if (OldIndex == NewIndex) return;
  if (OldIndex < 0 || OldIndex >= PageCount()) ThrowListIndexError(OldIndex);
  if (NewIndex < 0 || NewIndex >= PageCount()) ThrowListIndexError(NewIndex);
  BeginUpdate(QString::fromUtf8(layered_composition_texts::kMovePage));
  try {
    // Moving back with the indices swapped is the exact inverse.
    TUndoManager::RememberMethod(
        UndoManager(), [this, OldIndex, NewIndex] { MovePage(NewIndex, OldIndex); },
        QString::fromUtf8(layered_composition_texts::kMovePage));
    std::unique_ptr<TCompositionPage> Page = std::move(FPages[size_t(OldIndex)]);
    FPages.erase(FPages.begin() + OldIndex);
    // NewIndex is the position in the finished list, counted after the removal. Moving 0 to 2 in
    // A, B, C, D first gives B, C, D and then B, C, A, D.
    FPages.insert(FPages.begin() + NewIndex, std::move(Page));
    Changed({ccPage});
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCompositionPage* TLayeredComposition::FindPageByCaption(const QString& PageCaption) const {
  for (const auto& Page : FPages) {
    // Captions are not checked for uniqueness here; the first page in order wins, and the
    // comparison is case-sensitive.
    if (Page->Caption() == PageCaption) return Page.get();
  }
  return nullptr;
}

TCompositionPage* TLayeredComposition::FindPageByID(const TGUID& PageID) const {
  for (const auto& Page : FPages) {
    if (Page->Id() == PageID) return Page.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Layers

TCompositionLayer* TLayeredComposition::LayerBySeqID(int32_t ASeqID) {
  // Searches the active page alone, so a number belonging to a layer on another page is not looked
  // up there.
  TCompositionPage* Page = ActivePage();
  return Page ? Page->LayerBySeqID(ASeqID) : nullptr;
}

TCoordinateTransformator* TLayeredComposition::ModelFlat(TCompositionLayer* Layer) {
  // The one shared object is pointed at a new layer by each call, so a result obtained earlier
  // changes with it. Use the result before the next call; the composition keeps ownership.
  FModelFlat->SetLayer(Layer);
  return FModelFlat.get();
}

void TLayeredComposition::RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param, int32_t RendererTagEx) {
  if (RefreshMode == rlmNone) return;
  for (int32_t i = 0; i < ContainerCount(); ++i) {
    ICompositionContainer* Window = Containers(i);
    // Containers that do not show layers are passed over.
    if (Window->IsLayeredContainer()) Window->RefreshLegends(RefreshMode, Param, RendererTagEx);
  }
}

void TLayeredComposition::DoLayerAdded(TCompositionLayer* Layer) {
  if (OnLayerAdded) OnLayerAdded(this, Layer);
}

void TLayeredComposition::DoLayerRemoved(TCompositionLayer* Layer) {
  // Detached before the handler runs, so the shared transformator does not keep a pointer to a
  // layer that is leaving.
  if (FModelFlat && FModelFlat->Layer() == Layer) FModelFlat->SetLayer(nullptr);
  if (OnLayerRemoved) OnLayerRemoved(this, Layer);
}

void TLayeredComposition::DoBeforeLayerDraw(TCompositionLayer* Layer, QPainter* Canvas,
                                            TCoordinateTransformator* Transformator, bool& Handled) {
  if (OnBeforeLayerDraw) OnBeforeLayerDraw(this, Layer, Canvas, Transformator, Handled);
  // The container is told even if the handler has set Handled, and it does not get that flag.
  if (ICompositionContainer* Window = UpdateContainer()) Window->BeforeLayerDraw(Layer, Canvas, Transformator);
}

void TLayeredComposition::DoAfterLayerDraw(TCompositionLayer* Layer, QPainter* Canvas,
                                           TCoordinateTransformator* Transformator, bool& Handled) {
  if (OnAfterLayerDraw) OnAfterLayerDraw(this, Layer, Canvas, Transformator, Handled);
  if (ICompositionContainer* Window = UpdateContainer()) Window->AfterLayerDraw(Layer, Canvas, Transformator);
}

// ---------------------------------------------------------------------------
// Painting

void TLayeredComposition::Paint(QPainter* Canvas, const TRect& DeviceRect, const TFlatPoint& ViewOrigin,
                                double ViewScale, double ScaleXY, double SizeFactor, bool SelectedOnly,
                                bool PaintDeselected, bool Smooth, uint8_t SmoothFactor) {
  // Lives on the stack for this one paint, so nothing may keep a pointer to it afterwards.
  TPaintFlatTransformator Transformator(DeviceRect, ViewOrigin, ViewScale, ScaleXY, SizeFactor, muUnknown);
  Paint(Canvas, &Transformator, SelectedOnly, PaintDeselected, Smooth, SmoothFactor);
}

void TLayeredComposition::Paint(QPainter* Canvas, TCoordinateTransformator* Transformator, bool SelectedOnly,
                                bool PaintDeselected, bool Smooth, uint8_t SmoothFactor) {
  PaintWithFilter(Canvas, Transformator, nullptr, nullptr, SelectedOnly, PaintDeselected, Smooth, SmoothFactor);
}

void TLayeredComposition::PaintWithFilter(QPainter* Canvas, TCoordinateTransformator* Transformator,
                                          TLayerVisibleFilterFunc LayerFilter, void* FilterParam, bool SelectedOnly,
                                          bool PaintDeselected, bool Smooth, uint8_t SmoothFactor) {
  if (!Canvas || !Transformator) return;
  // The painting calls below take none of these four choices as arguments, so they are handed over
  // in fields for the length of this paint.
  FUpdateContentSelectedOnly = SelectedOnly;
  FUpdatePaintDeselected = PaintDeselected;
  FUpdateLayerVisibleFilter = LayerFilter;
  FUpdateLayerFilterParam = FilterParam;
  struct TReset {
    TLayeredComposition* C;
    ~TReset() {
      // Runs on every way out, exceptions included, so a later repaint does not inherit the
      // selection or the filter. The fields return to their defaults, not to earlier values.
      C->FUpdateContentSelectedOnly = false;
      C->FUpdatePaintDeselected = false;
      C->FUpdateLayerVisibleFilter = nullptr;
      C->FUpdateLayerFilterParam = nullptr;
    }
  } Reset{this};
  if (Smooth) {
    PaintSmooth(Canvas, SmoothFactor, Transformator);
  } else {
    // Smooth is false in this branch, so the plain path is asked for explicitly.
    TComposition::Paint(Canvas, Transformator, false, SmoothFactor);
  }
}

// ---------------------------------------------------------------------------
// Units and extents

TModelUnit TLayeredComposition::FlatUnit() {
  TCompositionPage* Page = ActivePage();
  TProjection* Projection = Page ? Page->Projection() : nullptr;
  if (!Projection) return SourceUnit();
  // The projection's class derives the flat unit from the source unit. If there is no projection,
  // or it answers muUnknown, the source unit is used.
  const TModelUnit Unit = Projection->ClassType()->GetFlatUnit(SourceUnit());
  return Unit != muUnknown ? Unit : SourceUnit();
}

TModelRect TLayeredComposition::FullModelExtent() {
  TFolderLayer* Root = Layers();
  // Covers the active page's tree; without a page the extent is empty.
  return Root ? Root->FullModelExtent() : EmptyModelRect;
}

}  // namespace tavex
