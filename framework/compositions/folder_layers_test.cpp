/*
 * Builds small layer trees in compositions with their own undo journal and checks what folders
 * make of them: aggregated visibility and extents, undoable edits, the stored form and the legend
 * nodes. TFolderTree supplies the composition, its page and root folder; its helpers add children,
 * and the results are compared by caption, pointer or undo count. Where undo steps are counted,
 * the journal is cleared once the tree is built, so that the count covers just the edit being
 * checked. Storage checks write a tree into a stream and read it into a second composition. Hooks
 * are shared by the whole process, so whoever sets one puts it back to nullptr.
 */
#include "framework/compositions/folder_layers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>
#include <memory>
#include <vector>

#include "controls/properties/flag_kinds.h"
#include "controls/properties/properties.h"
#include "core/geometry/rects.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/compositions/layer_gui.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/paint_transformators.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"

namespace tavex {
namespace folder_layers_test {

using testing::AddTestFolder;
using testing::AddTestLayer;
using testing::RegisterTestLayerClass;
using testing::TTestLayer;

// Decodes a literal as UTF-8, which the Cyrillic captions and messages need to compare equal.
QString U(const char* Text) { return QString::fromUtf8(Text); }

// A layer whose stored form cannot be read back.
class TUnreadableLayer : public TCompositionLayer {
  TAVEX_COMPOSITION_LAYER_CLASS()
 public:
  using TCompositionLayer::TCompositionLayer;
  // The base reads its part first, so the failure comes when the child has already been made and
  // partly filled. Saving is not overridden, so such a layer can be stored normally and fails just
  // on the way back.
  void LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) override {
    TCompositionLayer::LoadFrom(Stream, ErrorMode);
    throw ECompositionError(QStringLiteral("unreadable"));
  }
};
TAVEX_DEFINE_COMPOSITION_LAYER_CLASS(TUnreadableLayer, TCompositionLayer, "{0E5B4C2A-7D31-4F8E-A6B9-2C1D3E4F5A61}")

void RegisterUnreadableLayerClass() {
  // A function-local static runs its initializer once per process, so several callers do not
  // register the class twice.
  static const bool Registered = [] {
    RegisterLayerClass(&TUnreadableLayer::StaticClass(), QString(), QString(), 0);
    return true;
  }();
  (void)Registered;
}

// A composition of one page with its own journal.
struct TFolderTree {
  // Owns everything below: Page and Root are borrowed from it and end with it.
  TLayeredComposition Composition;
  TCompositionPage* Page;
  TFolderLayer* Root;

  TFolderTree() {
    // Switched on before the first layer is added, so the tree is built under the journal and the
    // building may leave steps of its own.
    Composition.SetOwnUndoManager(true);
    Page = Composition.ActivePage();
    Root = Page->Layers();
  }
  TUndoManager* Journal() { return Composition.UndoManager(); }
  // Without a parent the layer goes into the root folder.
  TTestLayer* Layer(const char* Caption, TFolderLayer* Parent = nullptr) {
    return AddTestLayer(Parent ? Parent : Root, U(Caption));
  }
  TFolderLayer* Folder(const char* Caption, TFolderLayer* Parent = nullptr) {
    return AddTestFolder(Parent ? Parent : Root, U(Caption));
  }
};

// Lists the direct children in list order, so one comparison checks membership and order together.
// Sub-folders appear by caption, without their contents.
QStringList Captions(const TFolderLayer* Folder) {
  QStringList r;
  for (TCompositionLayer* l : Folder->LayerList()) r << l->Caption();
  return r;
}

// ---------------------------------------------------------------------------
// Aggregate state and extents

TEST(FolderLayer, VisibleStateAggregatesTheChildren) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  // An empty folder is unchecked even when visible, so it is not shown.
  EXPECT_EQ(f->VisibleState(), lvsUnchecked);
  EXPECT_FALSE(f->CanShow(nullptr, false));

  TTestLayer* a = t.Layer("a", f);
  TTestLayer* b = t.Layer("b", f);
  EXPECT_EQ(f->VisibleState(), lvsChecked);
  // One checked and one unchecked child differ, which grays the folder.
  b->SetVisible(false);
  EXPECT_EQ(f->VisibleState(), lvsGrayed);
  a->SetVisible(false);
  // The folder's own Visible flag is still set here; it is unchecked because both children are.
  EXPECT_EQ(f->VisibleState(), lvsUnchecked);

  // A grayed sub-folder makes the folder grayed at once.
  TFolderLayer* g = t.Folder("g", f);
  // With c shown and d hidden, g is grayed. Turning a and b back on leaves g as the one child that
  // can gray f.
  t.Layer("c", g);
  t.Layer("d", g)->SetVisible(false);
  a->SetVisible(true);
  b->SetVisible(true);
  EXPECT_EQ(g->VisibleState(), lvsGrayed);
  EXPECT_EQ(f->VisibleState(), lvsGrayed);

  // A hidden folder is unchecked whatever its children.
  g->SetVisible(false);
  EXPECT_EQ(g->VisibleState(), lvsUnchecked);
  // The hidden g now counts as unchecked beside the checked a and b, so f stays grayed because its
  // children differ and no longer because one of them is grayed.
  EXPECT_EQ(f->VisibleState(), lvsGrayed);
  f->SetVisible(false);
  EXPECT_EQ(f->VisibleState(), lvsUnchecked);
}

TEST(FolderLayer, ExtentsUniteTheVisibleChildrenOnly) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  EXPECT_TRUE(IsEmptyModelRect(f->FullModelExtent()));
  EXPECT_TRUE(IsEmptyModelRect(f->FullFlatExtent()));

  t.Layer("a", f)->Extent = DoubleRect(0, 0, 10, 10);
  // Its Extent is left unset; the union below comes out as if this child were absent.
  t.Layer("empty", f);
  TTestLayer* hidden = t.Layer("hidden", f);
  // Placed far to the negative side so that counting it by mistake would show: Xmin would be -100
  // instead of 0.
  hidden->Extent = DoubleRect(-100, -100, -90, -90);
  hidden->SetVisible(false);
  TFolderLayer* g = t.Folder("g", f);
  // Reached through g, so the union has to descend. (0, 0, 10, 10) from a and (20, 5, 30, 40) from
  // b give (0, 0, 30, 40).
  t.Layer("b", g)->Extent = DoubleRect(20, 5, 30, 40);

  const TModelRect m = f->FullModelExtent();
  EXPECT_DOUBLE_EQ(m.Xmin, 0);
  EXPECT_DOUBLE_EQ(m.Ymin, 0);
  EXPECT_DOUBLE_EQ(m.Xmax, 30);
  EXPECT_DOUBLE_EQ(m.Ymax, 40);
  const TFlatRect fl = f->FullFlatExtent();
  EXPECT_DOUBLE_EQ(fl.Xmin, 0);
  EXPECT_DOUBLE_EQ(fl.Ymax, 40);

  // Only the Visible flag counts, not the scale range of a child.
  g->SetScaleCheck(true);
  g->SetMaxDrawScale(1e-9);
  // 30 is the right edge of b, which lies inside g, so g is still counted although a scale limit
  // is set on it.
  EXPECT_DOUBLE_EQ(f->FullModelExtent().Xmax, 30);
}

TEST(FolderLayer, FindByCaptionAndHasData) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  TFolderLayer* g = t.Folder("g", f);
  TTestLayer* deep = t.Layer("x", g);
  TTestLayer* later = t.Layer("x");

  // f comes before the later layer in the root's list, and the search goes down through f and g
  // before it moves on to that sibling.
  EXPECT_EQ(t.Root->FindLayerByCaption(U("x"), true), deep);  // depth first
  // Without sub-folders just f and later are compared, so the deep layer of the same caption is
  // passed over.
  EXPECT_EQ(t.Root->FindLayerByCaption(U("x"), false), later);
  EXPECT_EQ(t.Root->FindLayerByCaption(U("X"), true), nullptr);  // letter case counts
  EXPECT_EQ(t.Root->FindLayerByCaption(U("g"), false), nullptr);
  EXPECT_EQ(t.Root->FindLayerByCaption(U("g"), true), g);

  TFolderLayer* empty = t.Folder("empty");
  t.Folder("inner", empty);
  // A folder that holds nothing but folders has no data; f has some because x lies below its
  // sub-folder g.
  EXPECT_FALSE(empty->HasData());
  EXPECT_TRUE(f->HasData());
  EXPECT_TRUE(t.Root->HasData());
}

TEST(FolderLayer, NewFoldersAreNumberedWithoutAnUndoStep) {
  TFolderTree t;
  TFolderLayer* first = NewLayer<TFolderLayer>(t.Page, t.Root);
  TFolderLayer* second = NewLayer<TFolderLayer>(t.Page, t.Root);
  EXPECT_EQ(first->Caption(), U("Папка"));
  EXPECT_EQ(second->Caption(), U("Папка 1"));
  // The journal may hold steps from adding the folders, so every caption on it is looked at:
  // numbering a new folder must not show up as a rename the user could undo.
  for (int i = 0; i < TUndoManager::UndoCount(t.Journal()); ++i)
    EXPECT_NE(TUndoManager::GetUndoCaption(t.Journal(), i), U("Изменение имени слоя"));
  // The root bears the plain caption too, yet the first new folder got no number, so the root's
  // own caption does not count when numbers are given.
  EXPECT_EQ(t.Root->Caption(), U("Папка"));
  EXPECT_EQ(first->LayerKind(), 1);
  EXPECT_TRUE(first->SupportProjection());
  EXPECT_EQ(first->GetLayerImageIndex(true), 477);
  EXPECT_EQ(first->GetLayerImageIndex(false), 476);

  // The user's new folder: the caption given, the dialog once it is whole.
  std::vector<TCompositionLayer*> edited;
  EditLayerPropertiesHook() = [&](TCompositionLayer* Layer, int32_t) { edited.push_back(Layer); };
  TCompositionLayer* named =
      TFolderLayer::StaticClass().CreateNew(t.Page, t.Root, 0, true, U("Дороги"));
  // The lambda refers to the local vector and the hook outlives this test, so it is emptied before
  // the vector goes.
  EditLayerPropertiesHook() = nullptr;
  EXPECT_EQ(named->Caption(), U("Дороги"));
  // One call, with the very layer that CreateNew returned.
  EXPECT_EQ(edited, std::vector<TCompositionLayer*>{named});
}

// ---------------------------------------------------------------------------
// Editing the tree

TEST(FolderLayer, InsertMakesTheFirstLayerOfAnEmptyPageActive) {
  TFolderTree t;
  // Made without a parent, so it is in no folder's list until InsertLayer takes it over.
  auto* a = new TTestLayer(t.Page, nullptr);
  TUndoManager::Clear(t.Journal());
  t.Root->InsertLayer(0, a);
  EXPECT_EQ(a->Parent(), t.Root);
  EXPECT_EQ(t.Page->ActiveLayer(), a);
  ASSERT_EQ(TUndoManager::UndoCount(t.Journal()), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(t.Journal(), 0), U("Добавление слоя"));

  // Into a sub-folder of a page that has layers: the active layer stays.
  TFolderLayer* f = t.Folder("f");
  auto* b = new TTestLayer(t.Page, nullptr);
  TUndoManager::Clear(t.Journal());
  // The folder is empty, so index 5 is clamped to 0.
  f->InsertLayer(5, b);  // beyond the end: appended
  EXPECT_EQ(f->Layers(0), b);
  EXPECT_EQ(t.Page->ActiveLayer(), a);

  // Undo takes the layer out again, redo puts the same object back.
  TUndoManager::Undo(t.Journal());
  EXPECT_EQ(f->LayerCount(), 0);
  TUndoManager::Redo(t.Journal());
  ASSERT_EQ(f->LayerCount(), 1);
  // Comparing pointers shows that redo brings back the same object, so other steps and holders of
  // the pointer stay valid.
  EXPECT_EQ(f->Layers(0), b);
  EXPECT_EQ(b->Page(), t.Page);
}

TEST(FolderLayer, InsertTakesALayerOutOfItsOldFolderAndRefusesCycles) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  TFolderLayer* g = t.Folder("g", f);
  TTestLayer* a = t.Layer("a", f);
  // The layer is still in the list of f. It leaves that list first and then takes index 0 of the
  // root, which pushes f to index 1.
  t.Root->InsertLayer(0, a);
  EXPECT_EQ(Captions(f), (QStringList{U("g")}));
  EXPECT_EQ(Captions(t.Root), (QStringList{U("a"), U("f")}));
  EXPECT_EQ(a->Parent(), t.Root);

  // Putting f below its own child g would close a loop and cut both off from the root.
  EXPECT_THROW(g->InsertLayer(0, f), ECompositionError);
  EXPECT_THROW(f->InsertLayer(0, f), ECompositionError);
  // The refusal must come before anything is changed: f is still a child of the root, and the
  // root's list is as it was.
  EXPECT_EQ(f->Parent(), t.Root);
  EXPECT_EQ(Captions(t.Root), (QStringList{U("a"), U("f")}));
}

TEST(FolderLayer, DeleteKeepsTheLayerForUndoOrFreesIt) {
  TFolderTree t;
  std::vector<TCompositionLayer*> removed;
  // The callback reports a layer that is freed, not one that merely leaves its folder, so this
  // list tells a kept layer from a freed one.
  t.Composition.OnLayerRemoved = [&](TLayeredComposition*, TCompositionLayer* L) { removed.push_back(L); };
  TTestLayer* a = t.Layer("a");
  TTestLayer* b = t.Layer("b");
  TTestLayer* c = t.Layer("c");
  TUndoManager::Clear(t.Journal());

  // Out of range: nothing, no step.
  t.Root->DeleteLayer(3);
  t.Root->DeleteLayer(-1);
  EXPECT_EQ(TUndoManager::UndoCount(t.Journal()), 0);

  t.Root->DeleteLayer(1);
  EXPECT_EQ(Captions(t.Root), (QStringList{U("a"), U("c")}));
  EXPECT_TRUE(removed.empty());  // kept by the journal
  // While the journal keeps the layer it has no parent; undo has to restore the parent and the
  // composition along with the place in the list.
  EXPECT_EQ(b->Parent(), nullptr);
  ASSERT_EQ(TUndoManager::UndoCount(t.Journal()), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(t.Journal(), 0), U("Удаление слоя"));
  TUndoManager::Undo(t.Journal());
  EXPECT_EQ(Captions(t.Root), (QStringList{U("a"), U("b"), U("c")}));
  EXPECT_EQ(t.Root->Layers(1), b);
  EXPECT_EQ(b->Parent(), t.Root);
  EXPECT_EQ(b->Composition(), &t.Composition);

  // Without a journal the layer goes at once.
  t.Composition.SetOwnUndoManager(false);
  // If the root still found a journal, the next deletion would keep the layer instead of freeing
  // it.
  ASSERT_EQ(t.Root->GetUndoManager(), nullptr);
  t.Root->DeleteLayer(2);
  // The layer is already freed, so its pointer may be compared but not followed. b is missing from
  // the list because undo had put it back into the tree before the journal was dropped.
  EXPECT_EQ(removed, std::vector<TCompositionLayer*>{c});
  EXPECT_EQ(Captions(t.Root), (QStringList{U("a"), U("b")}));
  (void)a;
}

TEST(FolderLayer, DeletingTheActiveLayerPicksANeighbour) {
  TFolderTree t;
  TTestLayer* a = t.Layer("a");
  TFolderLayer* f = t.Folder("f");
  TTestLayer* inner = t.Layer("inner", f);
  TTestLayer* c = t.Layer("c");

  t.Page->SetActiveLayer(a);
  t.Root->DeleteLayer(0);
  // With a gone, f moves up to index 0. A folder can be the active layer on this path, though a
  // double click in the legend does not activate one.
  EXPECT_EQ(t.Page->ActiveLayer(), f);  // the next sibling

  // An active layer inside a deleted folder goes with the folder.
  t.Page->SetActiveLayer(inner);
  // Index 0 is f now. The active layer is not deleted itself but lies below f, so the deletion has
  // to look through the whole subtree before it picks c.
  t.Root->DeleteLayer(0);
  EXPECT_EQ(t.Page->ActiveLayer(), c);
}

TEST(FolderLayer, LayersKeptByTheJournalGoWhenItLetsGo) {
  // Held by pointer so that the composition can be destroyed in the middle of the test.
  auto composition = std::make_unique<TLayeredComposition>();
  composition->SetOwnUndoManager(true);
  std::vector<TCompositionLayer*> removed;
  composition->OnLayerRemoved = [&](TLayeredComposition*, TCompositionLayer* L) { removed.push_back(L); };
  TCompositionPage* page = composition->ActivePage();
  TFolderLayer* root = page->Layers();
  TFolderLayer* f = AddTestFolder(root, U("f"));
  TTestLayer* a = AddTestLayer(f, U("a"));
  page->SetActiveLayer(a);
  root->DeleteLayer(0);
  // The deleted folder was the root's one child, so there is no neighbour left to activate.
  EXPECT_EQ(page->ActiveLayer(), nullptr);
  EXPECT_TRUE(removed.empty());
  // Dropping the journal frees the kept folder with its child, and the
  // composition hears of both.
  composition->SetOwnUndoManager(false);
  EXPECT_EQ(removed.size(), 2u);

  // Kept layers still in the journal when the composition goes are freed
  // with it (the sanitizer run checks that nothing freed is touched).
  composition->SetOwnUndoManager(true);
  TFolderLayer* g = AddTestFolder(root, U("g"));
  AddTestLayer(g, U("b"));
  root->DeleteLayer(0);
  // Ends the composition while the vector its callback refers to is still alive. The page and root
  // pointers are dangling from here on.
  composition.reset();
}

TEST(FolderLayer, MoveClampsBothIndexes) {
  TFolderTree t;
  for (const char* c : {"a", "b", "c", "d"}) t.Layer(c);
  TUndoManager::Clear(t.Journal());

  t.Root->MoveLayer(2, 2);
  // 7 is clamped to 3, the last index of four layers, and so equals the target; no step is
  // recorded.
  t.Root->MoveLayer(7, 3);  // both clamp to the last
  EXPECT_EQ(TUndoManager::UndoCount(t.Journal()), 0);

  // -3 becomes 0 and 99 becomes 3, so a moves from the front to the end.
  t.Root->MoveLayer(-3, 99);
  EXPECT_EQ(Captions(t.Root), (QStringList{U("b"), U("c"), U("d"), U("a")}));
  ASSERT_EQ(TUndoManager::UndoCount(t.Journal()), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(t.Journal(), 0), U("Перемещение слоя"));
  TUndoManager::Undo(t.Journal());
  EXPECT_EQ(Captions(t.Root), (QStringList{U("a"), U("b"), U("c"), U("d")}));

  TFolderLayer* empty = t.Folder("empty");
  empty->MoveLayer(0, 1);  // nothing in an empty folder
  EXPECT_EQ(empty->LayerCount(), 0);
}

TEST(FolderLayer, UndoOfClearRestoresTheChildrenInOrder) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  std::vector<TCompositionLayer*> before;
  for (const char* c : {"a", "b", "c"}) before.push_back(t.Layer(c, f));
  t.Layer("x", t.Folder("sub", f));
  // The sub-folder was appended after a, b and c, so it sits at index 3.
  before.push_back(f->Layers(3));
  TUndoManager::Clear(t.Journal());

  f->Clear();
  EXPECT_EQ(f->LayerCount(), 0);
  // Four children go, but the user gets one step to undo.
  ASSERT_EQ(TUndoManager::UndoCount(t.Journal()), 1);
  EXPECT_EQ(TUndoManager::GetUndoCaption(t.Journal(), 0), U("Удаление слоёв"));
  TUndoManager::Undo(t.Journal());
  ASSERT_EQ(f->LayerCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f->Layers(i), before[size_t(i)]);
  // x lies two levels below f, so undo must bind the whole subtree to the page again, not just the
  // direct children. The cast relies on index 3 being the sub-folder.
  EXPECT_EQ(static_cast<TFolderLayer*>(f->Layers(3))->Layers(0)->Page(), t.Page);
  TUndoManager::Redo(t.Journal());
  EXPECT_EQ(f->LayerCount(), 0);
}

TEST(FolderLayer, ChangesOfTheTreeReachThePageAndComposition) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  TTestLayer* a = t.Layer("a", f);
  // Building the tree may have set both flags, so they are cleared to leave the rename as the one
  // possible cause.
  t.Composition.SetModified(false);
  t.Page->SetModified(false);
  // The change starts two levels down and passes from a through f and the root to the page, and
  // from there to the composition.
  a->SetCaption(U("renamed"));
  EXPECT_TRUE(t.Page->Modified());
  EXPECT_TRUE(t.Composition.Modified());
}

// ---------------------------------------------------------------------------
// Stored form

std::unique_ptr<TPropertyStream> SavedTree(TFolderLayer* Folder) {
  // SaveTo writes into the current directory, so one is made for the tree first. It is closed
  // again at the end: a reader has to call OpenRoot and then open "Tree".
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  s->CreateDir(QStringLiteral("Tree"));
  Folder->SaveTo(s.get());
  s->Close();
  return s;
}

TEST(FolderLayer, StoredTreeReadsBack) {
  // Loading looks a child's class up in the registry, so a test that reads this layer class back
  // has to register it first.
  RegisterTestLayerClass();
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  TTestLayer* a = t.Layer("a", f);
  a->Extent = DoubleRect(1, 2, 3, 4);
  t.Folder("g", f);
  t.Layer("b");
  int saved = 0;
  t.Composition.OnLayerSaved = [&](TLayeredComposition*, TCompositionLayer*, TPropertyStream* S) {
    // The child's own directory is still current.
    EXPECT_TRUE(S->ReadString(QStringLiteral("LayerClassName"), QString()).startsWith(QLatin1Char('T')));
    ++saved;
  };
  std::unique_ptr<TPropertyStream> s = SavedTree(t.Root);
  // f, a, g and b are reported; the root, on which SaveTo was called, is not.
  EXPECT_EQ(saved, 4);

  s->OpenRoot();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Tree")));
  // The count covers the direct children f and b. Their directories are named by list index, so f
  // is in Layer_0.
  EXPECT_EQ(s->ReadInteger(QStringLiteral("LayerCount"), 0), 2);
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Layer_0")));
  TGUID id;
  ASSERT_TRUE(s->ReadGUID(QStringLiteral("LayerClassID"), id));
  EXPECT_EQ(id, TFolderLayer::StaticClass().LayerClassID);
  EXPECT_EQ(s->ReadString(QStringLiteral("LayerClassName"), QString()), U("TFolderLayer"));
  // Goes back up to the tree's directory, because LoadFrom reads from the current one.
  s->Close();

  TFolderTree u;
  int loaded = 0;
  u.Composition.OnLayerLoaded = [&](TLayeredComposition*, TCompositionLayer*, TPropertyStream*) { ++loaded; };
  // The mode is passed by reference, so it needs a variable of its own.
  TCompositionErrorMode mode = cemInteractive;
  u.Root->LoadFrom(s.get(), mode);
  EXPECT_EQ(loaded, 4);
  ASSERT_EQ(Captions(u.Root), (QStringList{U("f"), U("b")}));
  auto* lf = dynamic_cast<TFolderLayer*>(u.Root->Layers(0));
  ASSERT_NE(lf, nullptr);
  EXPECT_EQ(Captions(lf), (QStringList{U("a"), U("g")}));
  auto* la = dynamic_cast<TTestLayer*>(lf->Layers(0));
  ASSERT_NE(la, nullptr);
  EXPECT_DOUBLE_EQ(la->Extent.Xmax, 3);
  EXPECT_EQ(la->Parent(), lf);
  EXPECT_EQ(la->Page(), u.Page);
  EXPECT_NE(dynamic_cast<TFolderLayer*>(lf->Layers(1)), nullptr);
}

// The tree is walked by recursion when it is read, drawn and freed: a
// document nesting folders past the limit is refused whole, whatever the
// error mode, with the reason; one just inside it reads back.
TEST(FolderLayer, FoldersNestedPastTheLimitAreRefusedWhole) {
  RegisterTestLayerClass();
  // The root counts as a level: 99 folders below it make exactly 100 and are read, 100 folders
  // make 101 and are refused.
  for (int32_t folders : {MaxFolderDepth - 1, MaxFolderDepth}) {
    SCOPED_TRACE(folders);
    TFolderTree t;
    TFolderLayer* f = t.Root;
    for (int32_t i = 0; i < folders; ++i) f = t.Folder("f", f);
    t.Layer("leaf", f);
    QByteArray bytes;
    {
      // The inner block ends this buffer before the second one reads the same bytes.
      QBuffer out(&bytes);
      out.open(QIODevice::WriteOnly);
      t.Composition.SaveToStream(out);
    }
    TLayeredComposition read;
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    if (folders < MaxFolderDepth) {
      read.LoadFromStream(in);
      int32_t depth = 0;
      // Goes down the chain one folder at a time. The leaf is not a folder, so the cast fails
      // there and ends the walk; the root is not counted, which gives 99.
      for (TFolderLayer* g = read.ActivePage()->Layers(); g->LayerCount() == 1;) {
        auto* sub = dynamic_cast<TFolderLayer*>(g->Layers(0));
        if (!sub) break;
        g = sub;
        ++depth;
      }
      EXPECT_EQ(depth, folders);
      continue;
    }
    try {
      read.LoadFromStream(in);
      // Records the failure without leaving the function, so the checks after the block still run.
      ADD_FAILURE() << "read";
    } catch (const ECompositionError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Папки слоёв вложены глубже %1 уровней: документ повреждён").arg(MaxFolderDepth));
    }
    // The refusal must leave a usable composition: one page, and the loading state ended although
    // an exception passed through.
    EXPECT_EQ(read.PageCount(), 1);
    EXPECT_FALSE(read.IsLoading());
  }
}

TEST(FolderLayer, LoadingSkipsMissingDirectoriesAndMapsOldClassNames) {
  RegisterTestLayerClass();
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  s->CreateDir(QStringLiteral("Tree"));
  // Three children are announced but Layer_1 is never written; its index is skipped and the two
  // others keep their order.
  s->WriteInteger(QStringLiteral("LayerCount"), 3, 0);
  for (int i : {0, 2}) {
    s->CreateDir(QStringLiteral("Layer_%1").arg(i));
    // A null identifier: the class is found by its name, letter case ignored.
    s->WriteString(QStringLiteral("LayerClassName"), i == 0 ? U("tTestLayer") : U("TFolderLayer"), QString());
    s->WriteString(QStringLiteral("Caption"), QStringLiteral("child %1").arg(i), QString());
    s->Close();
  }
  s->Close();
  s->OpenRoot();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Tree")));
  TFolderTree t;
  TCompositionErrorMode mode = cemInteractive;
  t.Root->LoadFrom(s.get(), mode);
  EXPECT_EQ(Captions(t.Root), (QStringList{U("child 0"), U("child 2")}));
  EXPECT_NE(dynamic_cast<TTestLayer*>(t.Root->Layers(0)), nullptr);
}

TEST(FolderLayer, AHugeStoredCountVisitsOnlyTheDirectoriesThatExist) {
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  s->CreateDir(QStringLiteral("Tree"));
  // Trying every index up to this count would take far too long, so loading has to go by the
  // directories present. 1999999999 is the last index below the count and must still be accepted.
  s->WriteInteger(QStringLiteral("LayerCount"), 2000000000, 0);
  for (int i : {7, 1999999999}) {
    s->CreateDir(QStringLiteral("Layer_%1").arg(i));
    s->WriteString(QStringLiteral("LayerClassName"), U("TFolderLayer"), QString());
    s->WriteString(QStringLiteral("Caption"), QStringLiteral("child %1").arg(i), QString());
    s->Close();
  }
  s->Close();
  s->OpenRoot();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Tree")));
  TFolderTree t;
  TCompositionErrorMode mode = cemInteractive;
  t.Root->LoadFrom(s.get(), mode);
  EXPECT_EQ(Captions(t.Root), (QStringList{U("child 7"), U("child 1999999999")}));
}

TEST(FolderLayer, ALoadFailureDropsTheChildUnlessTheCompositionAborts) {
  RegisterTestLayerClass();
  RegisterUnreadableLayerClass();
  TFolderTree t;
  t.Layer("a");
  // Stands between two readable layers, so the result shows both what was loaded before the
  // failure and whether loading went on after it.
  NewLayer<TUnreadableLayer>(t.Page, t.Root)->SetCaption(U("bad"));
  t.Layer("c");
  std::unique_ptr<TPropertyStream> s = SavedTree(t.Root);

  struct TCase {
    TCompositionErrorMode Mode;
    bool Raises;
  };
  // Of these modes just cemAbortComposition lets the exception out; cemAbortPage also drops the
  // child and goes on to c.
  for (const TCase& c : {TCase{cemInteractive, false}, TCase{cemIgnoreLayer, false}, TCase{cemAbortPage, false},
                         TCase{cemAbortComposition, true}}) {
    SCOPED_TRACE(int(c.Mode));
    TFolderTree u;
    // The same stream is read in every pass, so its position is set afresh.
    s->OpenRoot();
    ASSERT_TRUE(s->OpenDir(QStringLiteral("Tree")));
    TCompositionErrorMode mode = c.Mode;
    if (c.Raises) {
      EXPECT_THROW(u.Root->LoadFrom(s.get(), mode), ECompositionError);
      // a was read before the failure and stays, the unreadable child is removed, and c is never
      // reached.
      EXPECT_EQ(Captions(u.Root), (QStringList{U("a")}));
    } else {
      u.Root->LoadFrom(s.get(), mode);
      EXPECT_EQ(Captions(u.Root), (QStringList{U("a"), U("c")}));
    }
  }
}

TEST(FolderLayer, AnUnregisteredClassEndsTheLoadingWhateverTheMode) {
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  s->CreateDir(QStringLiteral("Tree"));
  s->WriteInteger(QStringLiteral("LayerCount"), 2, 0);
  s->CreateDir(QStringLiteral("Layer_0"));
  // The identifier is not null and belongs to no registered class; the stored name ends up in the
  // message.
  s->WriteGUID(QStringLiteral("LayerClassID"), "{11111111-2222-3333-4444-555555555555}"_guid);
  s->WriteString(QStringLiteral("LayerClassName"), U("TNoSuchLayer"), QString());
  s->Close();
  // This child could be read, so the empty root at the end shows that loading stopped at the first
  // one.
  s->CreateDir(QStringLiteral("Layer_1"));
  s->WriteString(QStringLiteral("LayerClassName"), U("TFolderLayer"), QString());
  s->Close();
  s->Close();
  s->OpenRoot();
  ASSERT_TRUE(s->OpenDir(QStringLiteral("Tree")));
  TFolderTree t;
  // This mode forgives a child that fails while reading, yet an unregistered class still raises.
  TCompositionErrorMode mode = cemIgnoreLayer;
  try {
    t.Root->LoadFrom(s.get(), mode);
    FAIL() << "no exception";
  } catch (const ECompositionError& E) {
    EXPECT_EQ(E.Message(), U("Тип слоя TNoSuchLayer не зарегистрирован в системе"));
  }
  EXPECT_EQ(t.Root->LayerCount(), 0);
}

// ---------------------------------------------------------------------------
// Legend nodes

TEST(FolderLayer, LegendNodesDescribeTheChildren) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  TTestLayer* a = t.Layer("a", f);
  TTestLayer* b = t.Layer("b");
  b->SetVisible(false);
  f->SetLegendExpanded(false);

  TRootProperties props;
  t.Root->GetLegendProperties(&props, false);
  ASSERT_EQ(props.Count(), 2);
  auto* nf = dynamic_cast<TPropertyBoolean*>(props[0]);
  auto* nb = dynamic_cast<TPropertyBoolean*>(props[1]);
  ASSERT_TRUE(nf && nb);
  EXPECT_EQ(nf->Name(), U("f"));
  EXPECT_TRUE(nf->Value());
  EXPECT_FALSE(nb->Value());
  EXPECT_TRUE(nf->StateOnIcon);
  // The first identifier is shared by all child nodes, the second comes from the layer, and the
  // third matches its place in the list: 0 for f, 1 for b.
  EXPECT_EQ(nf->Ids(), (TPropertyIds{LayerLegendPropertyId(), LayerLegendId2(f), 0, 0}));
  EXPECT_EQ(nb->Id3(), 1);
  EXPECT_EQ(nf->ImageIndex(), 476);
  EXPECT_FALSE(nf->ExpandedLocal());
  EXPECT_FALSE(nf->Disabled());

  // The folder's own children sit below its node; a node under a hidden
  // parent is disabled.
  ASSERT_TRUE(nf->HasSubProperties());
  TProperty* na = nf->SubProperties()->GetItem(0);
  EXPECT_EQ(na->Name(), U("a"));
  EXPECT_FALSE(na->Disabled());
  EXPECT_EQ(LegendPropertyLayer(t.Root, na), a);
  EXPECT_EQ(LegendPropertyLayer(t.Root, nb), b);
  f->SetVisible(false);
  // Filled again because the first set of nodes was made while f was still visible. The Visible
  // flag of a has not changed; its node is disabled because of its parent.
  TRootProperties hidden;
  t.Root->GetLegendProperties(&hidden, false);
  EXPECT_TRUE(hidden[0]->SubProperties()->GetItem(0)->Disabled());

  // Renaming, expanding and the settings button act on the child.
  na->OnNameEdited(na, U("renamed"));
  EXPECT_EQ(a->Caption(), U("renamed"));
  nf->OnExpanded(nf, true);
  EXPECT_TRUE(f->LegendExpanded());
  ASSERT_GE(nb->ActionCount(), 2);
  auto* button = dynamic_cast<TPropertyButton*>(nb->GetAction(0));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->ImageIndex, 4743);
  EXPECT_EQ(button->Hint, U("Настройка слоя"));
  std::vector<std::pair<TCompositionLayer*, int32_t>> edits;
  EditLayerPropertiesHook() = [&](TCompositionLayer* L, int32_t R) { edits.push_back({L, R}); };
  bool force = false;
  button->OnClick(TPropertyButtonClickData{nb, {}}, force);
  EditLayerPropertiesHook() = nullptr;
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0].first, b);
  EXPECT_EQ(edits[0].second, 0);

  // A node whose layer is gone does nothing and finds nothing.
  t.Composition.SetOwnUndoManager(false);
  t.Root->DeleteLayer(1);
  EXPECT_EQ(LegendPropertyLayer(t.Root, nb), nullptr);
  nb->OnNameEdited(nb, U("ignored"));
}

TEST(FolderLayer, LegendDoubleClickActivatesLeavesOnly) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  TTestLayer* a = t.Layer("a", f);
  TTestLayer* b = t.Layer("b");
  t.Page->SetActiveLayer(b);
  TRootProperties props;
  t.Root->GetLegendProperties(&props, false);
  TProperty* nf = props[0];
  TProperty* na = nf->SubProperties()->GetItem(0);

  // Three refusals, each for a single reason: the icon was hit, the wrong button was used, or the
  // node belongs to a folder. The active layer must still be b afterwards.
  EXPECT_FALSE(LayerLegendDoubleClick(t.Root, na, phtOnIcon, Qt::LeftButton));
  EXPECT_FALSE(LayerLegendDoubleClick(t.Root, na, phtOnLabel, Qt::RightButton));
  EXPECT_FALSE(LayerLegendDoubleClick(t.Root, nf, phtOnLabel, Qt::LeftButton));  // a folder
  EXPECT_EQ(t.Page->ActiveLayer(), b);
  EXPECT_TRUE(LayerLegendDoubleClick(t.Root, na, phtOnRight, Qt::LeftButton));
  EXPECT_EQ(t.Page->ActiveLayer(), a);
}

TEST(FolderLayer, LegendWarningNamesTheReason) {
  TFolderTree t;
  TFolderLayer* f = t.Folder("f");
  TTestLayer* a = t.Layer("a", f);
  TPaintFlatTransformator view(TRect{0, 0, 100, 100}, TFlatPoint{0, 100}, 10, 1, 1, muMeters);
  TPaintFlatTransformator unknownUnit(TRect{0, 0, 100, 100}, TFlatPoint{0, 100}, 10, 1, 1, muUnknown);
  QString hint;

  EXPECT_FALSE(LayerLegendWarning(a, &view, hint));
  EXPECT_TRUE(hint.isEmpty());

  a->SetScaleCheck(true);
  a->SetMaxDrawScale(5);
  // The view lies outside the limit of 5, so the layer is not drawn at this scale and the hint
  // blames the layer's own range.
  EXPECT_TRUE(LayerLegendWarning(a, &view, hint));
  EXPECT_EQ(hint, U("Слой \"a\" не видим,\rт.к. видимость слоя ограничена\rтекущим масштабом изображения"));
  EXPECT_FALSE(LayerLegendWarning(a, &unknownUnit, hint));  // no known unit: no range
  EXPECT_FALSE(LayerLegendWarning(a, nullptr, hint));

  // The layer's own limit is still set, so both reasons hold now; the hint names the parent
  // folder's.
  f->SetScaleCheck(true);
  f->SetMaxDrawScale(5);
  EXPECT_TRUE(LayerLegendWarning(a, &view, hint));
  EXPECT_EQ(hint, U("Слой \"a\" не видим,\rт.к. видимость родительской папки\rограничена текущим масштабом "
                    "изображения"));

  f->SetScaleCheck(false);
  f->SetVisible(false);
  // A hidden parent needs no scale to be known, so the warning shows even without a transformator.
  EXPECT_TRUE(LayerLegendWarning(a, nullptr, hint));
  EXPECT_EQ(hint, U("Слой \"a\" не видим,\rт.к. выключена видимость родительской папки"));

  // The node's icon asks the legend's window through the hook.
  f->SetVisible(true);
  // Removes the last reason for a warning, so the icon starts out hidden.
  a->SetScaleCheck(false);
  TRootProperties props;
  // Called on f and not on the root, so the first node is that of a. Its action 0 is the settings
  // button and action 1 the warning icon.
  f->GetLegendProperties(&props, false);
  auto* icon = dynamic_cast<TPropertyIcon*>(props[0]->GetAction(1));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->ImageIndex, 4742);
  EXPECT_FALSE(icon->Visible());
  a->SetScaleCheck(true);
  LegendTransformatorHook() = [&](TProperty*) -> TCoordinateTransformator* { return &view; };
  // Makes the icon ask again; the limit on a and the hook were both set after the node was made.
  UpdateAction(icon);
  // The lambda returns the address of the local view, so the hook is emptied before the view goes.
  LegendTransformatorHook() = nullptr;
  EXPECT_TRUE(icon->Visible());
  EXPECT_TRUE(icon->Hint.startsWith(U("Слой \"a\"")));
}

}  // namespace folder_layers_test
}  // namespace tavex
