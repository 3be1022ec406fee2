/*
 * Keeps a composition's layers as a tree of folders, where a folder owns its children in order and
 * answers for visibility and extent by asking them. Structural edits go through InsertLayer,
 * DeleteLayer and MoveLayer, which open an update bracket, leave the opposite call in the undo
 * journal and then report the change. Storing and reading recurse through one stream directory per
 * child. The legend functions turn the tree into property nodes marked with a layer's number and
 * index, and later find the layer again from those marks instead of from a kept pointer.
 */
#include "framework/compositions/folder_layers.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "controls/properties/flag_kinds.h"
#include "controls/properties/properties.h"
#include "core/geometry/rects.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layer_twins.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/figure.h"
#include "framework/streams/property_stream.h"
#include "platform/system/exception.h"

namespace tavex {

// Folder and root layer carry the same id string, so a stored id alone does not tell them apart.
// Code that needs to know whether a layer has children asks by descent, see IsFolderLayer.
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TFolderLayer, TCompositionLayer, "{D6E866DB-FA3C-4AA0-A52D-9AD7A3D8F64F}")
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TRootLayer, TFolderLayer, "{D6E866DB-FA3C-4AA0-A52D-9AD7A3D8F64F}")
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TFeatureLayer, TCompositionLayer, "{30B0595C-1787-487F-B5C4-FB74D175D73C}")

namespace {

const char* const kFolderInsertCaption = "Добавление слоя";
const char* const kFolderDeleteCaption = "Удаление слоя";
const char* const kFolderMoveCaption = "Перемещение слоя";
const char* const kFolderClearCaption = "Удаление слоёв";

// Keeps the journal out of a layer's construction: a new folder's caption
// is part of making it, not a step to undo.
class TFolderJournalLock {
 public:
  // The manager is kept so that the destructor unlocks the same journal that was locked here.
  // Copies are forbidden because a copy would unlock a second time.
  explicit TFolderJournalLock(TUndoManager* AManager) : FManager(AManager) { TUndoManager::Lock(FManager); }
  ~TFolderJournalLock() { TUndoManager::Unlock(FManager); }
  TFolderJournalLock(const TFolderJournalLock&) = delete;
  TFolderJournalLock& operator=(const TFolderJournalLock&) = delete;

 private:
  TUndoManager* FManager;
};

// Goes by descent, so a root layer counts as a folder too. Null gives false, and a true answer is
// what permits the static_casts to TFolderLayer below.
bool IsFolderLayer(const TCompositionLayer* Layer) {
  return Layer && Layer->InheritsFrom(&TFolderLayer::StaticClass());
}

// Whether Layer is Ancestor or lies below it.
bool IsLayerWithin(const TCompositionLayer* Layer, const TCompositionLayer* Ancestor) {
  for (const TCompositionLayer* l = Layer; l; l = l->Parent())
    if (l == Ancestor) return true;
  return false;
}

// Whether Layer is still a live layer of the tree under Root (compared by
// address only, so a freed layer is never touched).
bool IsLayerInTree(TFolderLayer* Root, const TCompositionLayer* Layer) {
  // Only children are compared, so Root itself is not found. Layer is never dereferenced; the
  // recursion follows pointers taken from the live lists alone.
  if (!Root || !Layer) return false;
  for (TCompositionLayer* child : Root->LayerList()) {
    if (child == Layer) return true;
    if (IsFolderLayer(child) && IsLayerInTree(static_cast<TFolderLayer*>(child), Layer)) return true;
  }
  return false;
}

// The top of the tree a folder belongs to: its page's root, else the
// highest folder above it.
TFolderLayer* FolderTreeRoot(TFolderLayer* Folder) {
  if (Folder->Page() && Folder->Page()->Layers()) return Folder->Page()->Layers();
  TFolderLayer* f = Folder;
  while (f->Parent()) f = f->Parent();
  return f;
}

// "Layer_<i>", the directory of a folder's i-th layer, made in one step:
// it is made for every layer read or written.
QString FolderItemName(int32_t Index) {
  // The longest result has 6 characters of prefix, 11 for -2147483648 and the terminator, 18 in
  // all, so 24 bytes suffice. LoadFrom rebuilds the same spelling when it checks directory names,
  // so the two must change together.
  char Name[24];
  const int Size = std::snprintf(Name, sizeof Name, "Layer_%d", int(Index));
  return QString::fromLatin1(Name, Size);
}

}  // namespace

// ---------------------------------------------------------------------------
// TFolderLayer

TFolderLayer::TFolderLayer(TCompositionPage* APage, TFolderLayer* AParent) : TCompositionLayer(APage, AParent) {
  // Written straight to the field, so the root and a folder being read have a caption without the
  // search for a free name.
  TCompositionLayer::FCaption = QStringLiteral("Папка");
  // A root has no siblings, and the page may still be making it. A folder
  // being read takes its caption from the file: looking for a free name in
  // the whole tree for each folder read would make reading quadratic.
  if (AParent && !(Composition() && Composition()->IsLoading())) {
    TFolderJournalLock lock(GetUndoManager());
    SetUniqueCaption(QStringLiteral("Папка"));
  }
}

TFolderLayer::TFolderLayer(TCompositionPage* APage, TFolderLayer* AParent, int32_t ACreateVariant, bool ShowDlg,
                           const QString& Params)
    : TFolderLayer(APage, AParent) {
  (void)ACreateVariant;
  // The delegated constructor has already chosen a free default caption; a non-empty Params
  // replaces it as given, with no search for a free name. ShowDlg is only noted here, and the
  // dialog waits for AfterConstruction.
  if (!Params.isEmpty()) {
    TFolderJournalLock lock(GetUndoManager());
    SetCaption(Params);
  }
  FShowDlgOnCreate = ShowDlg;
}

TFolderLayer::~TFolderLayer() {
  BeforeDestruction();
  // Each child leaves this list as it goes, so the list is emptied first.
  const QList<TCompositionLayer*> children = std::move(FLayers);
  FLayers.clear();
  for (TCompositionLayer* child : children) {
    try {
      // The child must not reach back into a folder that is half destroyed, so the link is cut
      // before the delete.
      child->FParent = nullptr;
      delete child;
    } catch (...) {
    }
  }
}

void TFolderLayer::AfterConstruction() {
  TCompositionLayer::AfterConstruction();
  if (FShowDlgOnCreate) {
    // Reset before the dialog opens, so that a repeated call cannot open it again.
    FShowDlgOnCreate = false;
    if (TCompositionLayerGui* gui = Gui()) gui->EditProperties(0);
  }
}

ComPtr<ICompositionLayer> TFolderLayer::GetCom() {
  try {
    return FolderLayerCom(this);
  } catch (...) {
    // Any failure while making the wrapper leaves as EAbort; the original exception is not passed
    // on.
    throw EAbort();
  }
}

TLayerVisibleState TFolderLayer::GetVisibleState() {
  // A hidden folder is unchecked whatever its children say. Otherwise one grayed child settles the
  // answer, and a mix such as one checked and one unchecked child gives grayed. A visible folder
  // without children ends up unchecked, since neither flag was set.
  if (!Visible()) return lvsUnchecked;
  bool checked = false, unchecked = false;
  for (TCompositionLayer* child : FLayers) {
    switch (child->VisibleState()) {
      case lvsGrayed:
        return lvsGrayed;
      case lvsChecked:
        checked = true;
        break;
      default:
        unchecked = true;
        break;
    }
  }
  if (checked && unchecked) return lvsGrayed;
  return checked ? lvsChecked : lvsUnchecked;
}

TModelRect TFolderLayer::GetFullModelExtent() {
  // Hidden children do not widen the extent, and a folder with no visible child returns the empty
  // rectangle. FullFlatExtent follows the same rule in flat coordinates.
  TModelRect r = EmptyModelRect;
  for (TCompositionLayer* child : FLayers)
    if (child->Visible()) r = UnionModelRects(r, child->FullModelExtent());
  return r;
}

TFlatRect TFolderLayer::FullFlatExtent() {
  TFlatRect r = EmptyFlatRect;
  for (TCompositionLayer* child : FLayers)
    if (child->Visible()) r = UnionFlatRects(r, child->FullFlatExtent());
  return r;
}

void TFolderLayer::GetLegendProperties(TProperties* Properties, bool LayerHidden) {
  if (!Properties) return;
  TFolderLayer* root = FolderTreeRoot(this);
  for (int32_t i = 0; i < LayerCount(); ++i) {
    TCompositionLayer* child = FLayers[i];
    // The ids are the shared legend id, the layer's own number and its index in this folder.
    // LegendPropertyLayer walks down by the index and checks the number, so their order here must
    // match what it reads.
    TPropertyBoolean* node = Properties->AddBoolean(child->Caption(), child->Visible(),
                                                    {LayerLegendPropertyId(), LayerLegendId2(child), i, 0});
    node->StateOnIcon = true;
    node->SetExpandedLocalMode(child->LegendExpanded());
    // Only a hidden ancestor disables the node. The layer's own visibility is left out, so a layer
    // that is switched off can still be switched on here; it counts only for the nodes below,
    // through the recursive call at the end.
    node->SetDisabled(LayerHidden);
    node->SetImageIndex(child->GetLayerImageIndex(false));
    // The handlers outlive this call: they find the child again in the tree
    // and do nothing once it is gone.
    node->OnExpanded = [root, child](TProperty*, bool Expanded) {
      if (IsLayerInTree(root, child)) child->SetLegendExpanded(Expanded);
    };
    node->OnNameEdited = [root, child](TProperty*, const QString& Name) {
      if (IsLayerInTree(root, child)) child->SetCaption(Name);
    };
    TPropertyButton* button = node->AddButton(
        4743,
        [root, child](const TPropertyButtonClickData&, bool&) {
          if (IsLayerInTree(root, child))
            if (TCompositionLayerGui* gui = child->Gui()) gui->EditProperties(0);
        });
    button->Hint = QStringLiteral("Настройка слоя");
    TPropertyIcon* icon = node->AddIcon(4742, QString());
    icon->OnUpdate = [root, child](TPropertyAction* Action) {
      // The tree check comes first because LayerLegendWarning dereferences the layer. With no hook
      // set the transformator is null and the warning skips the layer's own scale limits. For a
      // layer that is gone the hint stays empty and the icon is hidden.
      auto* i = static_cast<TPropertyIcon*>(Action);
      QString hint;
      const bool shown =
          IsLayerInTree(root, child) && LayerLegendWarning(child, LegendTransformatorHook() ? LegendTransformatorHook()(
                                                                                           Action->Prop())
                                                                                     : nullptr,
                                                    hint);
      i->SetVisible(shown);
      i->Hint = hint;
    };
    UpdateAction(icon);
    child->GetLegendProperties(node->SubProperties(), LayerHidden || !child->Visible());
  }
}

void TFolderLayer::SetLegendProperty(TProperty* Prop, bool StateClicked) {
  (void)Prop;
  (void)StateClicked;
}

void TFolderLayer::SaveTo(TPropertyStream* Stream) {
  TCompositionLayer::SaveTo(Stream);
  Stream->WriteInteger(QStringLiteral("LayerCount"), LayerCount(), 0);
  for (int32_t i = 0; i < LayerCount(); ++i) {
    TCompositionLayer* child = FLayers[i];
    Stream->CreateDir(FolderItemName(i));
    try {
      // Class id and name come before the layer's own data because LoadFrom must know the class to
      // create the layer that then reads the rest.
      Stream->WriteGUID(QStringLiteral("LayerClassID"), child->LayerClassID());
      Stream->WriteString(QStringLiteral("LayerClassName"), child->ClassName(), QString());
      child->SaveTo(Stream);
      child->LayerSaved(Stream);
    } catch (...) {
      // Each opened directory is closed on failure too, so the caller finds the stream at the
      // level where it left it.
      Stream->Close();
      throw;
    }
    Stream->Close();
  }
}

void TFolderLayer::LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) {
  TCompositionLayer::LoadFrom(Stream, ErrorMode);
  const int32_t count = Stream->ReadInteger(QStringLiteral("LayerCount"), 0);
  // The tree is read, drawn and freed by recursion: a file nesting folders
  // deeper than any user does is refused whole, not half read.
  if (count > 0) {
    // The count includes this folder and all its ancestors, so a folder exactly at MaxFolderDepth
    // still loads its children. The error mode is raised to abort before the throw; otherwise an
    // outer folder would catch the exception, drop this branch and carry on.
    int32_t depth = 0;
    for (const TFolderLayer* f = this; f; f = f->Parent())
      if (++depth > MaxFolderDepth) {
        ErrorMode = cemAbortComposition;
        throw ECompositionError(
            QStringLiteral("Папки слоёв вложены глубже %1 уровней: документ повреждён").arg(MaxFolderDepth));
      }
  }
  // A damaged count may be huge: beyond the items of the directory only the
  // child directories that exist are visited.
  std::vector<int32_t> indexes;
  if (count > 0 && count <= Stream->Count()) {
    for (int32_t i = 0; i < count; ++i) indexes.push_back(i);
  } else if (count > 0) {
    // The set puts the indexes in numeric order, 2 before 10, whatever order the stream lists them
    // in.
    std::set<int32_t> found;
    const QString prefix = QStringLiteral("Layer_");
    for (auto e = Stream->GetEnumerator(); e && e->MoveNext();) {
      const QString& name = e->Current();
      if (!name.startsWith(prefix)) continue;
      bool ok = false;
      const int32_t i = name.mid(prefix.size()).toInt(&ok);
      // The name is rebuilt and compared because toInt also accepts other spellings: "Layer_07"
      // parses as 7 but is not "Layer_7", the name OpenDir will be given.
      if (ok && i >= 0 && i < count && name == prefix + QString::number(i)) found.insert(i);
    }
    indexes.assign(found.begin(), found.end());
  }
  for (int32_t i : indexes) {
    if (!Stream->OpenDir(FolderItemName(i))) continue;
    try {
      TGUID id;
      if (!Stream->ReadGUID(QStringLiteral("LayerClassID"), id)) id = GUID_NULL;
      const QString name = Stream->ReadString(QStringLiteral("LayerClassName"), QString());
      // An unregistered class ends the loading of the folder.
      const TCompositionLayerRegistration& entry = GetLayerClassEntry(id, name);
      // This throw lies outside the inner try, so it leaves this folder in every error mode. A
      // parent folder that is reading this one then catches it and drops this whole folder, unless
      // the mode is cemAbortComposition.
      if (!entry.LayerClass->Create)
        throw ECompositionError(QStringLiteral("Тип слоя %1 не зарегистрирован в системе").arg(name));
      TCompositionLayer* child = entry.LayerClass->Create(Page(), this);
      try {
        child->LoadFrom(Stream, ErrorMode);
        child->LayerLoaded(Stream);
      } catch (...) {
        // A layer that fails to load is taken out and freed, and reading goes on with the next one
        // unless the mode asks to abort. Later layers move up: if the second of three fails, the
        // third ends at index 1.
        FLayers.removeOne(child);
        try {
          child->FParent = nullptr;
          delete child;
        } catch (...) {
        }
        if (ErrorMode == cemAbortComposition) throw;
      }
    } catch (...) {
      Stream->Close();
      throw;
    }
    Stream->Close();
  }
}

void TFolderLayer::InsertLayer(int32_t Index, TCompositionLayer* Layer) {
  if (!Layer) return;
  // A folder inside itself would make the tree a cycle.
  if (IsLayerWithin(this, Layer))
    throw ECompositionError(QStringLiteral("Папку \"%1\" нельзя поместить в неё саму").arg(Layer->Caption()));
  // A layer still listed by a folder leaves that list first, so that no two
  // folders own it.
  if (Layer->FParent) {
    // Must precede the clamping of Index, since the old folder may be this one. Putting the first
    // of three layers at index 3 leaves two in the list, so it lands at 2, the end.
    Layer->FParent->FLayers.removeOne(Layer);
    Layer->FParent = nullptr;
  }
  TUpdateBracket bracket(this, QString::fromUtf8(kFolderInsertCaption));
  // The undo step captures the clamped index. With a raw 99 in a folder of two layers, undo would
  // call DeleteLayer(99), which returns without removing anything.
  Index = std::clamp(Index, 0, LayerCount());
  TCompositionPage* page = Page();
  TFolderLayer* root = page ? page->Layers() : nullptr;
  // Must be read before the insertion. The first layer to enter an empty root becomes the page's
  // active layer.
  const bool rootWasEmpty = root && root->LayerCount() == 0;
  TUndoManager::RememberMethod(GetUndoManager(), [this, Index] { DeleteLayer(Index); }, kFolderInsertCaption);
  FLayers.insert(Index, Layer);
  Layer->FParent = this;
  // The layer may come from another page or from the journal, so page and composition are set
  // again for everything below it as well.
  BindLayerSubtree(Layer, page, Composition());
  if (rootWasEmpty) page->SetActiveLayer(Layer);
  Changed({ccLayer});
}

void TFolderLayer::DeleteLayer(int32_t Index) {
  if (Index < 0 || Index >= LayerCount()) return;
  TUpdateBracket bracket(this, QString::fromUtf8(kFolderDeleteCaption));
  TCompositionLayer* layer = FLayers[Index];
  if (TCompositionPage* page = Page()) {
    // An active layer inside a deleted folder goes with the folder: the
    // page then picks a neighbour of the folder.
    if (page->ActiveLayer() && page->ActiveLayer() != layer && IsLayerWithin(page->ActiveLayer(), layer))
      page->SetActiveLayer(layer);
    // The page is told while the layer is still in the list, so its neighbours can still be found.
    page->ActiveLayerRemoving(layer);
  }
  FLayers.removeAt(Index);
  layer->FParent = nullptr;
  if (TUndoManager* manager = GetUndoManager()) {
    // The step keeps the layer (and frees it when dropped); a journal that
    // keeps nothing frees it at once.
    TUndoManager::RememberObjectIndexed(
        manager, Index, layer,
        [this](int32_t At, TObject* Value) { InsertLayer(At, dynamic_cast<TCompositionLayer*>(Value)); }, true,
        kFolderDeleteCaption);
  } else {
    // Without a journal the layer is gone when DeleteLayer returns, so callers must not use a
    // pointer to it afterwards.
    delete layer;
  }
  Changed({ccLayer});
}

void TFolderLayer::MoveLayer(int32_t OldIndex, int32_t NewIndex) {
  // With an empty list the upper bound below would be -1, less than the lower one, which
  // std::clamp does not allow.
  if (FLayers.isEmpty()) return;
  OldIndex = std::clamp(OldIndex, 0, LayerCount() - 1);
  NewIndex = std::clamp(NewIndex, 0, LayerCount() - 1);
  if (OldIndex == NewIndex) return;
  TUpdateBracket bracket(this, QString::fromUtf8(kFolderMoveCaption));
  // The reverse move swaps the indexes: moving 0 to 2 turns a, b, c into b, c, a, and moving 2 to
  // 0 restores it.
  TUndoManager::RememberMethod(
      GetUndoManager(), [this, OldIndex, NewIndex] { MoveLayer(NewIndex, OldIndex); }, kFolderMoveCaption);
  FLayers.move(OldIndex, NewIndex);
  Changed({ccLayer});
}

void TFolderLayer::Clear() {
  TUpdateBracket bracket(this, QString::fromUtf8(kFolderClearCaption));
  // Goes from the end so that the indexes still to be deleted stay valid. The outer bracket spans
  // all the single deletions.
  for (int32_t i = LayerCount() - 1; i >= 0; --i) DeleteLayer(i);
}

TCompositionLayer* TFolderLayer::FindLayerByCaption(const QString& Caption, bool CheckSubFolders) {
  // Searches depth first and returns the first exact match, so a layer inside an earlier folder
  // wins over a later sibling with the same caption.
  for (TCompositionLayer* child : FLayers) {
    if (child->Caption() == Caption) return child;
    if (CheckSubFolders && IsFolderLayer(child))
      if (TCompositionLayer* found = static_cast<TFolderLayer*>(child)->FindLayerByCaption(Caption, true))
        return found;
  }
  return nullptr;
}

bool TFolderLayer::HasData() {
  // Any layer that is not a folder counts as data, even one without content; folders count only if
  // such a layer lies somewhere below them.
  for (TCompositionLayer* child : FLayers)
    if (!IsFolderLayer(child) || static_cast<TFolderLayer*>(child)->HasData()) return true;
  return false;
}

void TFolderLayer::BindLayerSubtree(TCompositionLayer* Layer, TCompositionPage* Page,
                                    TLayeredComposition* Composition) {
  Layer->FPage = Page;
  Layer->FComposition = Composition;
  if (IsFolderLayer(Layer))
    for (TCompositionLayer* child : static_cast<TFolderLayer*>(Layer)->FLayers)
      BindLayerSubtree(child, Page, Composition);
}

// ---------------------------------------------------------------------------
// TRootLayer

TRootLayer::TRootLayer(TCompositionPage* APage, TFolderLayer* AParent) : TFolderLayer(APage, AParent) {}

void TRootLayer::NotifyOwner() {
  // The root has no parent folder to notify, so its collected changes go to the page.
  if (Page()) Page()->Changed(Changes());
}

// ---------------------------------------------------------------------------
// TFeatureLayer

TFeatureLayer::TFeatureLayer(TCompositionPage* APage, TFolderLayer* AParent) : TCompositionLayer(APage, AParent) {}

TFeatureLayer::~TFeatureLayer() = default;

// ---------------------------------------------------------------------------
// Legend nodes

int32_t LayerLegendPropertyId() {
  // Drawn once on first use and then the same for the whole run; this is how legend nodes are told
  // from other properties.
  static const int32_t id = NewPropertyId();
  return id;
}

// Only the first 32 bits of the layer's id are used, so the result may be negative and is fit only
// for comparing.
int32_t LayerLegendId2(const TCompositionLayer* Layer) { return Layer ? int32_t(Layer->LayerID().D1) : 0; }

std::function<TCoordinateTransformator*(TProperty* Prop)>& LegendTransformatorHook() {
  // Returned by reference so that a caller can assign it. It is empty until then, so it has to be
  // tested before it is called.
  static std::function<TCoordinateTransformator*(TProperty * Prop)> hook;
  return hook;
}

TCompositionLayer* LegendPropertyLayer(TFolderLayer* Root, const TProperty* Prop) {
  if (!Root || !Prop) return nullptr;
  // The indexes from the top node down to Prop, each checked by the layer's
  // own number.
  std::vector<TPropertyIds> path;
  // The climb stops at the first property that is not a legend node. If Prop itself is not one,
  // the path is empty and the result is null.
  for (const TProperty* p = Prop; p && p->Id() == LayerLegendPropertyId(); p = p->Parent()) path.push_back(p->Ids());
  if (path.empty()) return nullptr;
  TFolderLayer* folder = Root;
  TCompositionLayer* layer = nullptr;
  // The path was gathered from the bottom up, so it is read backwards. For the second layer of a
  // folder that comes first in the root, the indexes are 1, 0 and the walk takes 0, then 1.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    if (!folder || it->Id3 < 0 || it->Id3 >= folder->LayerCount()) return nullptr;
    layer = folder->Layers(it->Id3);
    // If layers were moved or removed after the legend was built, the index may point at another
    // layer; the differing number then gives null instead of the wrong layer.
    if (LayerLegendId2(layer) != it->Id2) return nullptr;
    folder = IsFolderLayer(layer) ? static_cast<TFolderLayer*>(layer) : nullptr;
  }
  return layer;
}

bool LayerLegendWarning(TCompositionLayer* Layer, TCoordinateTransformator* T, QString& Hint) {
  Hint.clear();
  if (!Layer) return false;
  // The parent is checked first, so its hint wins when both reasons hold. A layer switched off by
  // its own check box gets no warning on that account.
  if (TFolderLayer* parent = Layer->Parent()) {
    bool scaleRestricted = false;
    if (!parent->CanShow(T, true, &scaleRestricted)) {
      Hint = scaleRestricted
                 ? QStringLiteral("Слой \"%1\" не видим,\rт.к. видимость родительской папки\rограничена текущим "
                                  "масштабом изображения")
                 : QStringLiteral("Слой \"%1\" не видим,\rт.к. выключена видимость родительской папки");
      Hint = Hint.arg(Layer->Caption());
      return true;
    }
  }
  if (T && T->FlatUnit() != muUnknown && Layer->ScaleCheck()) {
    const double S = T->ViewScale();
    const double F = T->SizeFactor();
    // Both limits are scaled by the size factor before comparing. With limits 10 and 50 and a
    // factor of 2 the layer shows from 20 to 100: a view scale of 15 warns, 20 and 100 do not.
    if (Layer->MinDrawScale() * F > S || Layer->MaxDrawScale() * F < S) {
      Hint = QStringLiteral("Слой \"%1\" не видим,\rт.к. видимость слоя ограничена\rтекущим масштабом изображения")
                 .arg(Layer->Caption());
      return true;
    }
  }
  return false;
}

bool LayerLegendDoubleClick(TFolderLayer* Root, TProperty* Prop, TPropertyMouseHitTest HitTest,
                            Qt::MouseButton Button) {
  if (Button != Qt::LeftButton || (HitTest != phtOnLabel && HitTest != phtOnRight)) return false;
  TCompositionLayer* layer = LegendPropertyLayer(Root, Prop);
  // Folders cannot be made active this way, and a node whose layer is no longer found is ignored;
  // false tells the caller that the click was not used.
  if (!layer || IsFolderLayer(layer) || !layer->Page()) return false;
  layer->Page()->SetActiveLayer(layer);
  Prop->Invalidate();
  // The whole list is repainted as well, since the layer that was active before may have its node
  // elsewhere in it.
  if (TProperties* list = Prop->Owner()) list->Invalidate();
  return true;
}

}  // namespace tavex
