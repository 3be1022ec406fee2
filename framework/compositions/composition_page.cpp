/*
 * Holds one page of a composition: a layer tree under a root folder, an optional back page found
 * by its id, and a list of assemblies. Changes are reported through Changed; ProcessChanges marks
 * the page modified and NotifyOwner hands the changes to the composition. Drawing is resumable:
 * dpStarting creates the state, dpDrawing is repeated with it until UpdateFinished is true, and
 * dpFinishing frees it. UpdateFullContent draws the back page before the page itself, and
 * DrawLayers then works through the list from GetLayersForDrawing, starting at its end.
 */
#include "framework/compositions/composition_page.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <set>

#include "core/geometry/rects.h"
#include "core/progress/progress.h"
#include "framework/compositions/assemblies.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_lists.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace page_impl {

// The interface an interaction mode offers when it edits the current layer
// without its clip region (the editing of the clip region itself).
constexpr TGUID kUnclippedLayerEditIID = "{AA5BC21E-DFD7-4A9C-A7A2-48BBFF1C957A}"_guid;

const char* const kCaptionUndo = "Изменение имени листа";
const char* const kBackPageUndo = "Изменение фонового листа";

// Pre-order walk of the tree below Folder (Folder itself excluded); stops
// and answers the layer for which Visit returns true.
template <class F>
TCompositionLayer* WalkLayers(TFolderLayer* Folder, F&& Visit) {
  if (!Folder) return nullptr;
  for (int32_t i = 0; i < Folder->LayerCount(); ++i) {
    TCompositionLayer* Layer = Folder->Layers(i);
    // Layer is used again after Visit returns false, to look inside it if it is a folder, so Visit
    // must not free the layer it is given.
    if (Visit(Layer)) return Layer;
    if (auto* Sub = dynamic_cast<TFolderLayer*>(Layer)) {
      if (TCompositionLayer* Found = WalkLayers(Sub, Visit)) return Found;
    }
  }
  return nullptr;
}

// Starts at the parent, so Root is not below itself and a null layer is below nothing.
bool IsBelow(const TCompositionLayer* Layer, const TFolderLayer* Root) {
  for (const TFolderLayer* P = Layer ? Layer->Parent() : nullptr; P; P = P->Parent()) {
    if (P == Root) return true;
  }
  return false;
}

// A selected folder counts with its full extent and is not searched further; an unselected folder
// is searched for selected layers inside it.
TFlatRect SelectedExtentIn(TFolderLayer* Folder) {
  TFlatRect Result = EmptyFlatRect;
  for (int32_t i = 0; i < Folder->LayerCount(); ++i) {
    TCompositionLayer* Child = Folder->Layers(i);
    if (Child->Selected()) {
      Result = UnionFlatRects(Result, Child->FullFlatExtent());
    } else if (auto* Sub = dynamic_cast<TFolderLayer*>(Child)) {
      Result = UnionFlatRects(Result, SelectedExtentIn(Sub));
    }
  }
  return Result;
}

// True for a canvas that paints into a QImage or QPixmap. DrawLayers uses a separate layer image
// only on such canvases; on others, such as a printer, layers paint directly.
bool IsMemoryCanvas(QPainter* Canvas) {
  QPaintDevice* Device = Canvas ? Canvas->device() : nullptr;
  if (!Device) return false;
  const int Type = Device->devType();
  return Type == QInternal::Image || Type == QInternal::Pixmap;
}

// Runs the drawing step of a layer with its clip regions (and those of its
// folders) applied to the canvas, restoring the clip afterwards.
template <class F>
void WithLayerClip(TCompositionLayer* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator, F&& Step) {
  auto Saved = Layer->IntersectClipRegion(Canvas, Transformator);
  try {
    Step();
  } catch (...) {
    TCompositionLayer::RestoreClipRegion(Canvas, std::move(Saved));
    throw;
  }
  TCompositionLayer::RestoreClipRegion(Canvas, std::move(Saved));
}

}  // namespace page_impl


// ---------------------------------------------------------------------------
// Drawing state

TCompositionDrawData::TCompositionDrawData() = default;

TCompositionDrawData::~TCompositionDrawData() {
  // The painter must end before its image goes.
  FLayerCanvas.reset();
  FLayerContent.reset();
}

// Called when a layer paints straight to the output, so that no image of an earlier layer is kept.
// The order matters here as in the destructor.
void TCompositionDrawData::FreeLayerContent() {
  FLayerCanvas.reset();
  FLayerContent.reset();
}

// ---------------------------------------------------------------------------
// Construction

QString TCompositionPage::DefaultCaption() { return QStringLiteral("Лист"); }

TCompositionPage::TCompositionPage(TLayeredComposition* AComposition)
    : FId(CreateGUID()), FComposition(AComposition), FCaption(DefaultCaption()) {
  // The page owns the root from here on. FLayers is still empty while the root is being built, a
  // state that the null checks in Projection, SetProjection and the searches allow for.
  FLayers.reset(NewLayer<TRootLayer>(this, nullptr));
}

TCompositionPage::~TCompositionPage() {
  BeforeDestruction();
  // Cleared before the tree goes, so an ActiveLayerRemoving call made while layers are being freed
  // returns at once instead of choosing a neighbour. The assemblies, which were built with this
  // page, go while the layer tree still stands.
  FActiveLayer = nullptr;
  FAssemblies.clear();
  FLayers.reset();
}

// ---------------------------------------------------------------------------
// Properties

TFolderLayer* TCompositionPage::Layers() const { return FLayers.get(); }

void TCompositionPage::SetActiveLayer(TCompositionLayer* Value) {
  if (Value == FActiveLayer) return;
  // The root folder and layers of other pages are refused silently and the active layer stays as
  // it was; null is accepted and clears it.
  if (Value && !page_impl::IsBelow(Value, FLayers.get())) return;
  FActiveLayer = Value;
  Changed({ccLayer});
}

TAssembly* TCompositionPage::Assemblies(int32_t Index) const {
  if (Index < 0 || Index >= AssemblyCount())
    throw EListError(QStringLiteral("Индекс списка вне допустимого диапазона (%1)").arg(Index));
  return FAssemblies[size_t(Index)].get();
}

void TCompositionPage::SetBackPageID(const TGUID& Value) {
  if (Value == FBackPageID) return;
  // Stays null when the page is not found or AllowSetBackPage refuses it, so a refused id clears
  // the current back page rather than keeping it. Passing the page's own id, for example, removes
  // its back page.
  TGUID Effective{};
  if (!Value.IsNull()) {
    TCompositionPage* Candidate = FComposition ? FComposition->FindPageByID(Value) : nullptr;
    if (Candidate && AllowSetBackPage(Candidate)) Effective = Value;
  }
  // Checked a second time because a refused id turns into null: without a back page set before,
  // nothing changes and no undo step is recorded.
  if (Effective == FBackPageID) return;
  BeginUpdate(page_impl::kBackPageUndo);
  try {
    const TGUID Old = FBackPageID;
    // Remembered before the field changes. Undoing calls this setter again, so the restored id
    // passes the same checks and the value it replaces is remembered in turn.
    TUndoManager::RememberGuid(
        GetUndoManager(), Old, [this](const TGUID& V) { SetBackPageID(V); }, page_impl::kBackPageUndo);
    FBackPageID = Effective;
    Changed({ccObject, ccLayerVisible});
  } catch (...) {
    // EndUpdate must match BeginUpdate on this path too, or the page would stay inside an open
    // update.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TCompositionPage* TCompositionPage::BackPage() const {
  if (FBackPageID.IsNull() || !FComposition) return nullptr;
  return FComposition->FindPageByID(FBackPageID);
}

// A null page becomes the null id, which removes the back page.
void TCompositionPage::SetBackPage(TCompositionPage* Value) { SetBackPageID(Value ? Value->Id() : TGUID{}); }

TProjection* TCompositionPage::Projection() const { return FLayers ? FLayers->Projection() : nullptr; }

void TCompositionPage::SetProjection(TProjection* Value) {
  if (FLayers) FLayers->SetProjection(Value);
}

void TCompositionPage::SetCaption(const QString& Value) {
  if (Value == FCaption) return;
  const QString Old = FCaption;
  TUndoManager::RememberString(
      GetUndoManager(), Old, [this](const QString& V) { SetCaption(V); }, page_impl::kCaptionUndo);
  FCaption = Value;
  Changed({ccPage});
}

int32_t TCompositionPage::Index() const {
  if (!FComposition) return -1;
  for (int32_t i = 0; i < FComposition->PageCount(); ++i) {
    if (FComposition->GetPage(i) == this) return i;
  }
  return -1;
}

void TCompositionPage::SetModified(bool Value) {
  if (Value == FModified) return;
  FModified = Value;
  Changed({ccPage});
}

// Unlike SetModified, this sends no change report.
void TCompositionPage::ClearModifiedField() { FModified = false; }

// ---------------------------------------------------------------------------
// Change model

// The tree journals into the composition's own journal.
TUndoManager* TCompositionPage::GetUndoManager() { return FComposition ? FComposition->UndoManager() : nullptr; }

void TCompositionPage::ProcessChanges(TCompositionChanges& AChanges) {
  TCompositionUpdatableObject::ProcessChanges(AChanges);
  // Marking the page modified joins the report being made rather than
  // sending a second one from inside it.
  if ((AChanges.Contains(ccObject) || AChanges.Contains(ccLayer)) && !FModified) {
    // The field is set directly because SetModified would call Changed from inside the report.
    // ccPage is added only on the step from unmodified to modified; later content changes leave
    // the report as it is.
    FModified = true;
    AChanges.Include(ccPage);
  }
}

void TCompositionPage::NotifyOwner() {
  if (FComposition) FComposition->Changed(Changes());
}

// ---------------------------------------------------------------------------
// Back pages and the active layer

bool TCompositionPage::AllowSetBackPage(TCompositionPage* NewBackPage) {
  if (!NewBackPage || NewBackPage == this) return false;
  std::set<const TCompositionPage*> Visited{this};
  // A sound chain holds at most the other pages of the composition, and one further step sees its
  // null end. With three pages and a candidate B whose back page is C, the steps see B, C and
  // null, and the answer is true. Without a composition there are no steps and the answer is
  // false.
  const int32_t Steps = FComposition ? FComposition->PageCount() : 0;
  TCompositionPage* Page = NewBackPage;
  for (int32_t i = 0; i < Steps; ++i) {
    if (!Page) return true;
    // This page is in the set from the start, so a chain that leads back to it fails here, as does
    // a loop among the other pages.
    if (!Visited.insert(Page).second) return false;
    Page = Page->BackPage();
  }
  // A chain longer than the page list cannot be sound.
  return false;
}

// Must run while Layer is still listed in its parent, because the replacement is chosen from its
// position there. Nothing happens unless Layer is the active layer or a folder that contains it.
void TCompositionPage::ActiveLayerRemoving(TCompositionLayer* Layer) {
  if (!Layer || !FActiveLayer) return;
  // A folder that goes takes the active layer inside it along: the next
  // active layer is then found beside the folder.
  auto* Folder = dynamic_cast<TFolderLayer*>(Layer);
  if (Layer != FActiveLayer && !(Folder && page_impl::IsBelow(FActiveLayer, Folder))) return;
  TCompositionLayer* Next = nullptr;
  if (TFolderLayer* Parent = Layer->Parent()) {
    const int32_t Count = Parent->LayerCount();
    const int32_t Pos = Layer->Index();
    // The last layer of a folder hands over to that folder; the root cannot be active, so the last
    // layer of the root leaves none. Otherwise the following neighbour is taken, or the preceding
    // one at the end: of three layers, removing position 0 picks 1 and removing position 2 also
    // picks 1.
    if (Count <= 1) {
      Next = Parent == FLayers.get() ? nullptr : Parent;
    } else if (Pos + 1 < Count) {
      Next = Parent->Layers(Pos + 1);
    } else {
      Next = Parent->Layers(Pos - 1);
    }
  }
  // A neighbour that is itself going (inside a folder being freed) is no
  // choice.
  if (Next && Next->IsDestroying()) Next = nullptr;
  SetActiveLayer(Next);
  // A neighbour outside this page's tree is refused by the setter; the
  // removed layer must not stay active in any case.
  if (FActiveLayer == Layer || (Folder && page_impl::IsBelow(FActiveLayer, Folder))) {
    FActiveLayer = nullptr;
    Changed({ccLayer});
  }
}

// ---------------------------------------------------------------------------
// Searches and walks

TCompositionLayer* TCompositionPage::LayerBySeqID(int32_t ASeqID) {
  return page_impl::WalkLayers(FLayers.get(), [ASeqID](TCompositionLayer* L) { return L->SeqID() == ASeqID; });
}

// Compares captions without regard to case and returns the first match, a folder being compared
// before its contents.
TCompositionLayer* TCompositionPage::LayerByName(const QString& AName, TCompositionLayer* ExcludingLayer) {
  std::function<TCompositionLayer*(TFolderLayer*)> Search = [&](TFolderLayer* Folder) -> TCompositionLayer* {
    for (int32_t i = 0; i < Folder->LayerCount(); ++i) {
      TCompositionLayer* Layer = Folder->Layers(i);
      // Skips the excluded layer before descending, so if it is a folder, everything inside it is
      // left out as well.
      if (Layer == ExcludingLayer) continue;
      if (Layer->Caption().compare(AName, Qt::CaseInsensitive) == 0) return Layer;
      if (auto* Sub = dynamic_cast<TFolderLayer*>(Layer)) {
        if (TCompositionLayer* Found = Search(Sub)) return Found;
      }
    }
    return nullptr;
  };
  return FLayers ? Search(FLayers.get()) : nullptr;
}

TCompositionLayer* TCompositionPage::FirstLayerThat(TLayerFunc LayerFunc, void* Data) {
  if (!LayerFunc) return nullptr;
  return page_impl::WalkLayers(FLayers.get(), [&](TCompositionLayer* L) { return LayerFunc(L, Data); });
}

void TCompositionPage::ForEachLayer(TLayerProc LayerProc, void* Data) {
  if (!LayerProc) return;
  page_impl::WalkLayers(FLayers.get(), [&](TCompositionLayer* L) {
    LayerProc(L, Data);
    // Returning false keeps the walk going, so it reaches the whole tree; the result of WalkLayers
    // is then always null and is dropped.
    return false;
  });
}

void TCompositionPage::ForEachLayer(const std::function<void(TCompositionLayer*)>& Proc) {
  if (!Proc) return;
  page_impl::WalkLayers(FLayers.get(), [&](TCompositionLayer* L) {
    Proc(L);
    return false;
  });
}

TFlatRect TCompositionPage::SelectedLayersExtent() {
  return FLayers ? page_impl::SelectedExtentIn(FLayers.get()) : EmptyFlatRect;
}

// Appends the non-folder layers to the list in tree order; folders contribute only their contents,
// and layers that will not show are included because DrawLayers decides that later. The list is
// not cleared first, which the recursion relies on.
void TCompositionPage::GetLayersForDrawing(std::vector<TCompositionLayer*>& LayersForDrawing, TFolderLayer* Root,
                                           bool Printing) {
  (void)Printing;
  if (!Root) Root = FLayers.get();
  if (!Root) return;
  const bool Reverse = FComposition && FComposition->ReverseLayerOrder();
  const int32_t Count = Root->LayerCount();
  for (int32_t k = 0; k < Count; ++k) {
    // DrawLayers takes from the end, so the last entry is painted first and the first entry ends
    // up on top. A tree A, F(B, C), D gives A, B, C, D and paints D, C, B, A. In reverse order the
    // list is D, C, B, A, inside folders too, and A is painted first.
    TCompositionLayer* Child = Root->Layers(Reverse ? Count - 1 - k : k);
    if (auto* Sub = dynamic_cast<TFolderLayer*>(Child)) {
      GetLayersForDrawing(LayersForDrawing, Sub, Printing);
    } else {
      LayersForDrawing.push_back(Child);
    }
  }
}

// ---------------------------------------------------------------------------
// Adding layers from files

TCompositionLayer* TCompositionPage::AddFromFile(const QString& AFileName, TCompositionLayerClass LayerClass,
                                                 TFolderLayer* AParent) {
  // An explicit class wins; without one the class is looked up from the file name. Having none, or
  // an abstract one, raises an error before the tree is touched.
  TCompositionLayerClass Class = LayerClass ? LayerClass : FindLayerClassForFile(AFileName);
  if (!Class || Class->IsAbstract())
    throw ECompositionError(QStringLiteral("Неподдерживаемый тип файла слоя \"%1\"").arg(AFileName));
  // A folder of another page would put a layer of this page into a foreign
  // tree.
  TFolderLayer* Parent = (AParent && AParent->Page() == this) ? AParent : FLayers.get();
  TCompositionLayer* Layer = Class->AddFromFile(this, Parent, AFileName);
  if (FComposition) {
    if (FComposition->OnChange) FComposition->OnChange(FComposition);
    FComposition->SetModified(true);
  }
  return Layer;
}

bool TCompositionPage::AddLayer(const QString& LayerFileName, TCompositionLayer* CurrentLayer) {
  return AddLayers(QStringList{LayerFileName}, CurrentLayer);
}

bool TCompositionPage::AddLayers(const QStringList& LayerFileNames, TCompositionLayer* CurrentLayer) {
  // Read before anything is added, since afterwards it could no longer tell whether the page was
  // empty. Only a page that was empty is zoomed to its full extent.
  const bool HadNoData = !FLayers || !FLayers->HasData();
  TFolderLayer* Parent = nullptr;
  // New layers go into the current layer if it is a folder, otherwise beside it in its parent.
  // With no current layer Parent stays null and AddFromFile uses the root.
  if (CurrentLayer) {
    Parent = dynamic_cast<TFolderLayer*>(CurrentLayer);
    if (!Parent) Parent = CurrentLayer->Parent();
  }
  bool Added = false;
  TCompositionLayer* LastLayer = nullptr;
  QString Single;
  QString List;

  auto Collect = [&](const QString& Name, const QString& Message) {
    Single = QStringLiteral("Файл \"%1\" не загружен\r\r(%2)").arg(Name, Message);
    // A single failure is shown as its own sentence, several as a list. The first failure fills
    // both texts; from the second on List is no longer empty, so Single is cleared and the dialog
    // below falls back to List.
    if (!List.isEmpty()) {
      List += QLatin1Char('\r');
      Single.clear();
    }
    List += Name + QStringLiteral(" (") + Message + QLatin1Char(')');
  };

  // The window shows what was added, also when the work was aborted.
  auto RefreshWindow = [&]() {
    // Only the first window is refreshed. Its legends are renewed even if no file was added; its
    // content is redrawn only when at least one was.
    if (!FComposition || FComposition->ContainerCount() == 0) return;
    ICompositionContainer* Window = FComposition->Containers(0);
    if (Window->IsLayeredContainer()) Window->RefreshLegends(rlmFull, LastLayer, 0);
    if (Added) {
      if (HadNoData) Window->ZoomToAll(asNormal);
      Window->RefreshContent(true, true);
    }
  };

  try {
    for (const QString& Name : LayerFileNames) {
      try {
        LastLayer = AddFromFile(Name, nullptr, Parent);
        Added = true;
      } catch (const EProgressAbortAll&) {
        // Passed on so that an abort ends the whole batch instead of being collected as the
        // failure of one file. The outer handler still refreshes the window for the files already
        // added.
        throw;
      } catch (const Exception& E) {
        Collect(Name, E.Message());
      } catch (const std::exception& E) {
        Collect(Name, QString::fromUtf8(E.what()));
      }
    }
    if (!(FComposition && FComposition->PreviewLoadMode()) && !List.isEmpty()) {
      ui::MessageDlg(Single.isEmpty() ? QStringLiteral("Следующие файлы не загружены:\r\r") + List : Single,
                     ui::mtWarning, ui::mbOKOnly);
    }
  } catch (...) {
    RefreshWindow();
    throw;
  }
  RefreshWindow();
  // True as soon as one file was added, even if others failed.
  return Added;
}

// ---------------------------------------------------------------------------
// Assemblies

TAssembly* TCompositionPage::AddAssembly() {
  FAssemblies.push_back(std::make_unique<TAssembly>(this));
  // The vector owns the assemblies through pointers, so this address stays valid when the vector
  // grows or MoveAssembly reorders it, until the assembly is deleted.
  return FAssemblies.back().get();
}

void TCompositionPage::DeleteAssembly(int32_t Index) {
  if (Index < 0 || Index >= AssemblyCount())
    throw EListError(QStringLiteral("Индекс списка вне допустимого диапазона (%1)").arg(Index));
  FAssemblies.erase(FAssemblies.begin() + Index);
}

void TCompositionPage::MoveAssembly(int32_t FromIndex, int32_t ToIndex) {
  const int32_t Count = AssemblyCount();
  if (FromIndex < 0 || FromIndex >= Count || ToIndex < 0 || ToIndex >= Count)
    throw EListError(QStringLiteral("Индекс списка вне допустимого диапазона (%1)").arg(FromIndex < 0 || FromIndex >= Count ? FromIndex : ToIndex));
  if (FromIndex == ToIndex) return;
  auto Item = std::move(FAssemblies[size_t(FromIndex)]);
  FAssemblies.erase(FAssemblies.begin() + FromIndex);
  // ToIndex is the final position, counted after the removal. Moving 0 to 2 in A, B, C, D first
  // leaves B, C, D and then gives B, C, A, D; moving 3 to 1 gives A, D, B, C.
  FAssemblies.insert(FAssemblies.begin() + ToIndex, std::move(Item));
}

// ---------------------------------------------------------------------------
// Stored form

void TCompositionPage::SaveTo(TPropertyStream* Stream) {
  Stream->WriteString(QStringLiteral("Caption"), FCaption, DefaultCaption());
  Stream->CreateDir(QStringLiteral("Layers"));
  try {
    FLayers->SaveTo(Stream);
  } catch (...) {
    // Each directory created here is closed on the failing path as well, so the stream is back at
    // the caller's level when the exception leaves.
    Stream->Close();
    throw;
  }
  Stream->Close();
  if (AssemblyCount() > 0) {
    Stream->CreateDir(QStringLiteral("Assemblies"));
    try {
      // The count and the numbered names belong together: LoadFrom reads directories Assembly_0 up
      // to Count - 1. A page without assemblies writes no directory at all.
      Stream->WriteInteger(QStringLiteral("Count"), AssemblyCount(), 0);
      for (int32_t i = 0; i < AssemblyCount(); ++i) {
        Stream->CreateDir(QStringLiteral("Assembly_%1").arg(i));
        try {
          FAssemblies[size_t(i)]->SaveTo(Stream);
        } catch (...) {
          Stream->Close();
          throw;
        }
        Stream->Close();
      }
    } catch (...) {
      Stream->Close();
      throw;
    }
    Stream->Close();
  }
}

void TCompositionPage::LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) {
  // Goes through the setter, so a caption that differs is remembered for undo and reported. The
  // default must be the one SaveTo passes.
  SetCaption(Stream->ReadString(QStringLiteral("Caption"), DefaultCaption()));
  // Cleared before the directory is looked for, so stored data without a Layers directory leaves
  // an empty tree rather than the old one.
  FLayers->Clear();
  if (Stream->OpenDir(QStringLiteral("Layers"))) {
    InPropertyDir(*Stream, [&] {
      FLayers->LoadFrom(Stream, ErrorMode);
    });
  }
  if (Stream->OpenDir(QStringLiteral("Assemblies"))) {
    try {
      const int32_t Count = Stream->ReadInteger(QStringLiteral("Count"), 0);
      for (int32_t i = 0; i < Count; ++i) {
        // A gap in the numbering is skipped and gets no empty assembly; the later ones move up in
        // the list.
        if (!Stream->OpenDir(QStringLiteral("Assembly_%1").arg(i))) continue;
        try {
          AddAssembly()->LoadFrom(Stream);
        } catch (...) {
          Stream->Close();
          throw;
        }
        Stream->Close();
      }
    } catch (...) {
      Stream->Close();
      throw;
    }
    Stream->Close();
  }
}

// ---------------------------------------------------------------------------
// Drawing

void TCompositionPage::UpdateFullContent(QPainter* ACanvas, TCompositionCache* Cache,
                                         TCoordinateTransformator* FlatTransformator, TDrawPhase DrawPhase,
                                         uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                                         bool& UpdateFinished) {
  // Set first so that each early return below reports a finished update; a caller that repeats
  // until finished would otherwise never stop.
  UpdateFinished = true;
  // A back-page chain must never draw a page inside its own drawing.
  TContentUpdateScope Guard(this);
  // The guard lasts for this one call, not for the whole pass, so the next step of the same pass
  // enters again. While a back page draws, this page is still in the set, and a chain that comes
  // back to it ends here.
  if (!Guard.Entered()) return;

  switch (DrawPhase) {
    case dpStarting:
      UpdateData = std::make_unique<TCompositionPageUpdateData>();
      break;
    case dpDrawing: {
      auto* Data = dynamic_cast<TCompositionPageUpdateData*>(UpdateData.get());
      if (!Data) return;
      try {
        // The back page and the page itself use the same slot, FCurrentUpdateData with its started
        // flag, one after the other. FBackPageDrawed tells which of the two a resumed step belongs
        // to.
        if (!Data->FBackPageDrawed) {
          if (TCompositionPage* Back = BackPage()) {
            if (!Data->FCurrentUpdateStarted) {
              Data->FCurrentUpdateStarted = true;
              Back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpStarting, TimeOverTick,
                                      Data->FCurrentUpdateData, UpdateFinished);
            }
            UpdateFinished = true;
            Back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpDrawing, TimeOverTick,
                                    Data->FCurrentUpdateData, UpdateFinished);
            // Out of time inside the back page: its state stays in the slot, and the next
            // dpDrawing call continues it without starting again.
            if (!UpdateFinished) return;
            Back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpFinishing, TimeOverTick,
                                    Data->FCurrentUpdateData, UpdateFinished);
            // The slot must be empty and the flag down before the page's own content uses them;
            // otherwise its dpStarting would be skipped and it would be handed the back page's
            // data.
            Data->FCurrentUpdateData.reset();
            Data->FCurrentUpdateStarted = false;
          }
          // Also set when there is no back page, so the lookup is not repeated in later steps.
          Data->FBackPageDrawed = true;
        }
        if (!Data->FCurrentUpdateStarted) {
          Data->FCurrentUpdateStarted = true;
          UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpStarting, TimeOverTick, Data->FCurrentUpdateData,
                            UpdateFinished);
        }
        UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpDrawing, TimeOverTick, Data->FCurrentUpdateData,
                          UpdateFinished);
        // The page's own content is finished inside the last drawing step, so the dpFinishing case
        // below only has the page's own state to free.
        if (UpdateFinished)
          UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpFinishing, TimeOverTick,
                            Data->FCurrentUpdateData, UpdateFinished);
      } catch (...) {
        // A failing step ends quietly; the pass counts as finished.
        UpdateFinished = true;
      }
      break;
    }
    case dpFinishing:
      UpdateData.reset();
      break;
  }
}

bool TCompositionPage::LayerEditedUnclipped(TCompositionLayer* Layer) const {
  if (!FComposition || FComposition->ContainerCount() == 0) return false;
  // Asks only the first window, and asks it for the mode and current layer only after it has
  // proved to be a layered container.
  ICompositionContainer* Window = FComposition->Containers(0);
  return Window->IsLayeredContainer() && Window->ActiveModeSupports(page_impl::kUnclippedLayerEditIID) &&
         Window->CurrentLayer() == Layer;
}

void TCompositionPage::UpdateSelfContent(QPainter* ACanvas, TCompositionCache* Cache,
                                         TCoordinateTransformator* FlatTransformator, TDrawPhase DrawPhase,
                                         uint32_t TimeOverTick, std::unique_ptr<TObject>& UpdateData,
                                         bool& UpdateFinished) {
  UpdateFinished = true;
  switch (DrawPhase) {
    case dpStarting: {
      // Runs before the layers are collected, so whatever the hook changes in the tree is seen by
      // this pass.
      if (FComposition) FComposition->DoBeforeContentDraw(ACanvas, FlatTransformator);
      UpdateData.reset();
      auto Data = std::make_unique<TCompositionDrawData>();
      // The list is taken once per pass, and DrawLayers uses it up. Its length between steps is
      // the record of how much is left.
      GetLayersForDrawing(Data->FLayers, FLayers.get(), FlatTransformator && FlatTransformator->Printing());
      Data->FLayerDrawStarted = false;
      Data->FTransformator = std::make_unique<TCompositionPaintTransformator>(FComposition, FlatTransformator);
      UpdateData = std::move(Data);
      break;
    }
    case dpDrawing: {
      auto* Data = dynamic_cast<TCompositionDrawData*>(UpdateData.get());
      if (!Data) return;
      DrawLayers(*Data, ACanvas, Cache, FlatTransformator, TimeOverTick, UpdateFinished);
      break;
    }
    case dpFinishing:
      if (ACanvas) {
        // The layers the picture drew, asked again (their list is used up).
        std::vector<TCompositionLayer*> Drawn;
        // Labels come after all layers are painted, so a layer painted later cannot cover them.
        // This needs a fresh list because the first one is empty by now.
        GetLayersForDrawing(Drawn, FLayers.get(), FlatTransformator && FlatTransformator->Printing());
        for (TCompositionLayer* Layer : Drawn) {
          try {
            Layer->UpdateContentLabels(ACanvas, FlatTransformator);
          } catch (...) {
            // A layer that fails its labels leaves the picture as drawn.
          }
        }
      }
      UpdateData.reset();
      if (FComposition) FComposition->DoAfterContentDraw(ACanvas, FlatTransformator);
      break;
  }
}

void TCompositionPage::DrawLayers(TCompositionDrawData& Data, QPainter* ACanvas, TCompositionCache* Cache,
                                  TCoordinateTransformator* FlatTransformator, uint32_t TimeOverTick,
                                  bool& UpdateFinished) {
  TCompositionPaintTransformator* Paint = Data.FTransformator.get();
  if (!Paint || !FlatTransformator) {
    // Without a view there is nothing to draw into.
    UpdateFinished = true;
    return;
  }
  // Renewed at each step, because the transformator is passed in anew with each call while Paint
  // lives for the whole pass.
  Paint->SetOutputTransformator(FlatTransformator);
  // True at once for a page without layers. Otherwise it stays false until the last layer is taken
  // off, and a step that runs out of time returns false to be called again.
  UpdateFinished = Data.FLayers.empty();
  const bool SelectedOnly = FComposition && FComposition->UpdateContentSelectedOnly();
  const bool PaintDeselected = FComposition && FComposition->UpdatePaintDeselected();
  const bool MemoryCanvas = page_impl::IsMemoryCanvas(ACanvas);

  // Time is checked only between layer steps; within a step the layer gets TimeOverTick to limit
  // itself. If time runs out while B is unfinished in the list A, B, the list stays as it is,
  // FLayerDrawStarted stays true, and the next call goes on with B from FLayerData.
  while (!DrawTimeIsOver(TimeOverTick) && !Data.FLayers.empty()) {
    TCompositionLayer* Layer = Data.FLayers.back();
    // Stays true for a layer that is not shown, so it is taken off the list below without any
    // drawing.
    bool LayerDone = true;

    bool Show = Layer->CanShow(FlatTransformator, false);
    if (Show && FComposition && FComposition->UpdateLayerVisibleFilter())
      Show = FComposition->UpdateLayerVisibleFilter()(Layer, FComposition->UpdateLayerFilterParam());
    // Runs last and receives Show by reference, so the handler has the final word over both the
    // layer's own answer and the filter.
    if (FComposition && FComposition->OnLayerDrawFilter) FComposition->OnLayerDrawFilter(this, Layer, Show);

    if (Show) {
      Paint->SetCompositionLayer(Layer);
      const bool Unclipped = LayerEditedUnclipped(Layer);
      const uint8_t Transparency = Layer->UsedTransparency();
      // A separate image is needed to fade the layer as a whole: drawn one by one with opacity,
      // overlapping shapes would show through each other. A layer being edited without its clip
      // region uses one as well, even when it is opaque.
      const bool UseBitmap = MemoryCanvas && (Transparency != 0 || Unclipped);
      const bool First = !Data.FLayerDrawStarted;
      // Setup and dpStarting happen once per layer; the flag outlives the call, so a resumed layer
      // goes straight to dpDrawing with its data kept.
      if (First) {
        Data.FLayerDrawStarted = true;
        const TRect R = FlatTransformator->DeviceRect();
        if (UseBitmap) {
          PrepareLayerContent(Data, ACanvas, R);
          // The image starts at the output's top-left device pixel.
          const TFlatPoint Origin = FlatTransformator->PointDeviceToFlat(TPoint{R.Left, R.Top});
          // The image has its own device coordinates from 0, 0. For an output rectangle from 100,
          // 50 to 500, 350 the image is 400 by 300, and its origin is the flat point under device
          // pixel 100, 50, so the scale is unchanged and only the offset differs.
          Paint->Setup(TRect{0, 0, R.Right - R.Left, R.Bottom - R.Top}, Origin, FlatTransformator->ViewScale(),
                       FlatTransformator->ScaleXY(), FlatTransformator->SizeFactor());
        } else {
          Data.FreeLayerContent();
          Paint->Setup(R, FlatTransformator->ViewOrigin(), FlatTransformator->ViewScale(),
                       FlatTransformator->ScaleXY(), FlatTransformator->SizeFactor());
        }
      }
      QPainter* C = (UseBitmap && Data.FLayerCanvas) ? Data.FLayerCanvas.get() : ACanvas;

      if (First) {
        // Stands outside the try block below: an exception here leaves DrawLayers and ends the
        // whole pass in UpdateFullContent, while a failure in dpDrawing ends only that layer.
        page_impl::WithLayerClip(Layer, C, Paint, [&]() {
          bool Handled = false;
          if (FComposition) FComposition->DoBeforeLayerDraw(Layer, C, Paint, Handled);
          Data.FLayerData.reset();
          bool Scratch = true;
          Layer->UpdateContent(C, Cache, Paint, dpStarting, TimeOverTick, SelectedOnly, PaintDeselected,
                               Data.FLayerData, Scratch);
        });
      }

      try {
        // The earlier state is kept so that it can be put back, rather than assuming that the clip
        // region was enabled. It is put back after each step, on failure too, so that the layer's
        // setting is not changed between steps.
        const bool WasDisabled = Layer->ClipRegionDisabled();
        if (Unclipped) Layer->DisableClipRegion(true);
        try {
          page_impl::WithLayerClip(Layer, C, Paint, [&]() {
            Layer->UpdateContent(C, Cache, Paint, dpDrawing, TimeOverTick, SelectedOnly, PaintDeselected,
                                 Data.FLayerData, LayerDone);
          });
        } catch (...) {
          if (Unclipped) Layer->DisableClipRegion(WasDisabled);
          throw;
        }
        if (Unclipped) Layer->DisableClipRegion(WasDisabled);
      } catch (...) {
        // A layer that fails keeps failing: taking it as done is what keeps
        // a one-pass paint from retrying it for ever.
        LayerDone = true;
      }

      if (LayerDone) {
        // Reached after a failed dpDrawing as well, since that also counts as done, so a started
        // layer still gets its dpFinishing. It runs under the same clip and on the same canvas as
        // the drawing.
        page_impl::WithLayerClip(Layer, C, Paint, [&]() {
          bool Scratch = true;
          Layer->UpdateContent(C, Cache, Paint, dpFinishing, TimeOverTick, SelectedOnly, PaintDeselected,
                               Data.FLayerData, Scratch);
        });
        Data.FLayerData.reset();
        bool Handled = false;
        // Called before the image is put on the output, so what a handler paints on C is faded
        // together with the layer. It runs outside the layer's clip, unlike the hook before the
        // layer.
        if (FComposition) FComposition->DoAfterLayerDraw(Layer, C, Paint, Handled);
        if (UseBitmap) CompositeLayerContent(Data, ACanvas, FlatTransformator->DeviceRect(), Transparency);
      }
    }

    if (LayerDone) {
      Data.FLayers.pop_back();
      // Lowered together with the removal, so that the next layer gets its own setup and
      // dpStarting.
      Data.FLayerDrawStarted = false;
    }
    if (Data.FLayers.empty()) UpdateFinished = true;
  }
}

void TCompositionPage::PrepareLayerContent(TCompositionDrawData& Data, QPainter* ACanvas, const TRect& R) {
  const int Width = std::max(0, R.Right - R.Left);
  const int Height = std::max(0, R.Bottom - R.Top);
  // The old painter must end before its image is replaced or filled.
  Data.FLayerCanvas.reset();
  // An image of the right size is used again; one of another size is replaced.
  if (!Data.FLayerContent || Data.FLayerContent->width() != Width || Data.FLayerContent->height() != Height)
    Data.FLayerContent = std::make_unique<QImage>(Width, Height, QImage::Format_ARGB32_Premultiplied);
  // Untouched pixels stay fully transparent, so only what the layer draws
  // reaches the target.
  Data.FLayerContent->fill(Qt::transparent);
  // A zero width or height gives a null image that cannot be painted on, so no painter is made and
  // FLayerCanvas stays empty.
  if (Data.FLayerContent->isNull()) return;
  Data.FLayerCanvas = std::make_unique<QPainter>(Data.FLayerContent.get());
  // The new painter starts with default hints, so the output's are copied to give layers the same
  // smoothing on either path.
  if (ACanvas) Data.FLayerCanvas->setRenderHints(ACanvas->renderHints());
  Data.FLayerCanvas->setBrush(Qt::white);
}

void TCompositionPage::CompositeLayerContent(TCompositionDrawData& Data, QPainter* ACanvas, const TRect& R,
                                             uint8_t Transparency) {
  // At 255 the layer is fully transparent and nothing is put on the output; the image then stays
  // for PrepareLayerContent to use again or replace.
  if (!Data.FLayerContent || Transparency == 255) return;
  // Ends painting on the image before it is read as a source.
  Data.FLayerCanvas.reset();
  ACanvas->save();
  ACanvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Transparency is the reverse of opacity: 0 gives 1.0, 51 gives 0.8. The surrounding save and
  // restore keep this opacity and mode from reaching the next layer.
  ACanvas->setOpacity((255 - Transparency) / 255.0);
  ACanvas->drawImage(QPoint(R.Left, R.Top), *Data.FLayerContent);
  ACanvas->restore();
  Data.FLayerContent.reset();
}

}  // namespace tavex
