/*
 * Checks the host model through a recording subscriber that writes every event it notes into one
 * list, so the order across application, project, map and action events can be compared as a
 * whole. The HostApplication tests open, click, idle and close through THostApplication and
 * compare that list. The HostModel tests work mostly on the parts below it: properties, modes,
 * layers, the shape file cursor, undo steps and action groups. Most tests start from SmallProject
 * and clear the list between stages, so each comparison covers one stage.
 */
#include "host/model/application.h"

#include <gtest/gtest.h>


#include <QStringList>

#include "platform/host/events.h"
#include "platform/host/model_point.h"
#include "testing/cpu_time.h"

namespace tavex::host {
namespace {

// A subscriber of all four event interfaces, as the plug-in's adapter is;
// it writes down what it is told.
class TRecorder : public TComObject,
                  public IApplicationEvents,
                  public IProjectEvents,
                  public IProjectMapEvents,
                  public IActionEvents {
 public:
  // One list for all four interfaces, in order of arrival. Events with an empty body below are
  // left out of it, so a comparison says nothing about them.
  QStringList Calls;
  bool ThrowOnIdle = false;

  void AppActivate() override {}
  void AppDeactivate() override {}
  void AppActionExecute(const TVariant&, const TVariant&, const TVariant&) override {}
  void ApplicationClosing() override { Calls << "ApplicationClosing"; }
  void Idle(const TVariant&) override {
    // Noted before the throw, so a failing sink still shows that it was reached.
    Calls << "Idle";
    if (ThrowOnIdle) throw Exception("idle failed");
  }
  void AppMessage(const TVariant&, const TVariant&, const TVariant&) override {}
  void AppMinimize() override {}
  void AppRestore() override {}
  void AppShortCut(const TVariant&, const TVariant&, const TVariant&) override {}
  void AppShowHint() override {}
  void AppException(const TVariant&) override {}
  void ProjectNew(IProject* p) override { Calls << "ProjectNew:" + p->Caption(); }
  void ProjectOpen(IProject* p) override { Calls << "ProjectOpen:" + p->Caption(); }
  void ProjectClose(IProject* p) override { Calls << "ProjectClose:" + p->Caption(); }

  void ProjectLoaded() override {}
  void ProjectSaved() override {}
  void ProjectActivate() override { Calls << "ProjectActivate"; }
  void ProjectDeactivate() override {}
  void ItemRenamed(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void NewItem(IDispatch* item) override {
    // Items arrive as plain IDispatch, so the map interface has to be asked for. The result is
    // used unchecked: this recorder expects maps here, not folders.
    Calls << "NewItem:" + ComPtr<IDispatch>(item).As<IProjectMap>()->Caption();
  }
  void OpenItem(IDispatch* item) override {
    Calls << "OpenItem:" + ComPtr<IDispatch>(item).As<IProjectMap>()->Caption();
  }
  void CloseItem(IDispatch*) override { Calls << "CloseItem"; }

  void MapEvents_Open() override { Calls << "MapOpen"; }
  void MapClose() override { Calls << "MapClose"; }
  void MapModified() override { Calls << "MapModified"; }
  void MapKeyDown(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapKeyUp(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapKeyPress(const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapLayerAdded(const TVariant&) override {}
  void MapLayerDeleted(const TVariant&) override {}
  void MapLayerMoved(const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapSelectionChanged(const TVariant&) override {}
  void MapModeChanged(const TVariant&) override {}
  void MapBeforePaint() override {}
  void MapPaint() override { Calls << "MapPaint"; }
  void MapResize() override {}
  void MapMouseMove(const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&,
                    const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MouseDown(ICustomMapMode* mode, ICustomSubMode* sub, int32_t, int32_t, int32_t x, int32_t y, double mx,
                 double my) override {
    // A missing mode or sub-mode is written as a dash. The two names go in through one arg call,
    // so a percent sign in the first name cannot be taken for a place marker.
    Calls << QStringLiteral("MouseDown:%1:%2:%3,%4:%5,%6")
                 .arg(mode ? mode->Name() : "-", sub ? sub->Name() : "-")
                 .arg(x)
                 .arg(y)
                 .arg(mx)
                 .arg(my);
  }
  void MapMouseUp(const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&,
                  const TVariant&, const TVariant&, const TVariant&, const TVariant&, const TVariant&) override {}
  void MapDblClick(const TVariant&, const TVariant&) override {}
  void MapLayerUnloaded(const TVariant&) override {}
  void LayerLoaded(ILayer* layer) override { Calls << "LayerLoaded:" + layer->Name(); }
  void MapViewChanged(const TVariant&, const TVariant&, const TVariant&) override {}
  void MapActivate() override { Calls << "MapActivate"; }
  void MapDeactivate() override { Calls << "MapDeactivate"; }

  void Execute(IAction* a) override { Calls << "Execute:" + a->Name(); }
  void Update(IAction* a) override {
    Calls << "Update:" + a->Name();
    // Plays the part of a handler that sets the state of its action when asked; a later check of
    // Checked() proves that the change reached the action.
    a->SetChecked(true);
  }

 protected:
  // Each event interface is a separate base with its own address inside the object, so every
  // branch needs its own cast. Other identifiers go on to TComObject.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IApplicationEvents::IID) *obj = static_cast<IApplicationEvents*>(this);
    else if (iid == IProjectEvents::IID) *obj = static_cast<IProjectEvents*>(this);
    else if (iid == IProjectMapEvents::IID) *obj = static_cast<IProjectMapEvents*>(this);
    else if (iid == IActionEvents::IID) *obj = static_cast<IActionEvents*>(this);
    else return TComObject::GetInterface(iid, obj);
    return true;
  }
};

// The map is neither open nor known to an application yet, so each test decides whether the
// project counts as created or opened. Its one figure is a point at (10, 10).
ComPtr<THostProject> SmallProject() {
  auto project = MakeComObject<THostProject>("P");
  auto map = project->NewMap("M");
  auto layer = MakeComObject<THostLayer>("L", 5, 1);
  layer->AddFeature(1, TGeometryType::Point, {QPointF(10, 10)});
  map->HostMap()->AddLayer(layer);
  return project;
}

TEST(HostApplication, DeliversEventsInTheHostsOrderAndForgetsUnsubscribedSinks) {
  auto app = MakeComObject<THostApplication>();
  auto rec = MakeComObject<TRecorder>();
  ComPtr<IApplication> iapp(app.get());
  const uint32_t appCookie = iapp->Advise(rec.get());
  EXPECT_NE(appCookie, 0u);

  auto project = SmallProject();
  // The subscriber subscribes to the project when it opens, as the plug-in does.
  uint32_t projectCookie = 0;
  auto map = project->MapItems().front();
  app->AddProject(project, false);
  // Subscribing after AddProject means that ProjectActivate has already passed, which is why it is
  // not in the list expected below.
  projectCookie = project->Advise(rec.get());
  const uint32_t mapCookie = map->Advise(rec.get());
  // Cookies differ between sources too, so one handed to the wrong source cannot match by chance.
  EXPECT_NE(projectCookie, appCookie);
  EXPECT_NE(mapCookie, projectCookie);

  app->OpenMap(map);
  app->Idle();
  // Opening the first window brings no MapActivate. The recorder is not attached to an action
  // either, so Idle adds no Update.
  EXPECT_EQ(rec->Calls, QStringList({"ProjectOpen:P", "OpenItem:M", "MapOpen", "LayerLoaded:L", "Idle"}));
  EXPECT_EQ(iapp->ActiveMapEditor().get(), static_cast<IMapEditor*>(map->HostEditor().get()));
  EXPECT_EQ(iapp->ActiveProject()->Caption(), "P");

  // A click in a container mode reaches the map's subscribers with model coordinates.
  rec->Calls.clear();
  auto container = map->HostMap()->Container();
  // The view maps 100 model units to 100 pixels, with y upwards in the model and downwards on the
  // screen. Pixel (10, 90) is therefore model point (10, 100 - 90) = (10, 10).
  container->SetView(QRectF(0, 0, 100, 100), 100, 100);
  ComPtr<ICustomMapMode> mode = map->HostMap()->AddMode("OVPower_QuickInfo");
  mode->AddSubMode("a", 1, "OVPower_Sub");
  // A click reports the current mode and its sub-mode, so the mode must be made current before
  // MouseDown.
  container->SetCurrentMode(mode.get());
  app->MouseDown(0, 0, 10, 90);
  EXPECT_EQ(rec->Calls, QStringList({"MouseDown:OVPower_QuickInfo:OVPower_Sub:10,90:10,10"}));

  // After Unadvise with its cookie the sink hears nothing more of that source.
  rec->Calls.clear();
  iapp->Unadvise(appCookie);
  iapp->Unadvise(appCookie);  // a second time, and unknown cookies, are ignored
  iapp->Unadvise(0);
  app->Idle();
  EXPECT_TRUE(rec->Calls.isEmpty());
  EXPECT_EQ(app->SubscriberCount(), 0);

  // Leaves the project as the recorder's one remaining source, so of all the closing events
  // CloseItem alone can arrive.
  map->Unadvise(mapCookie);
  app->Close();
  // Project events still arrive; the map's do not.
  EXPECT_EQ(rec->Calls, QStringList({"CloseItem"}));
  EXPECT_EQ(iapp->ProjectCount(), 0);
}

TEST(HostApplication, OneFailingSubscriberDoesNotKeepTheEventFromTheOthers) {
  auto app = MakeComObject<THostApplication>();
  auto bad = MakeComObject<TRecorder>();
  auto good = MakeComObject<TRecorder>();
  bad->ThrowOnIdle = true;
  // The failing sink subscribes first, so the good one is served after the exception. The call to
  // Idle must not let that exception out either.
  app->Advise(bad.get());
  app->Advise(good.get());
  app->Idle();
  EXPECT_EQ(good->Calls, QStringList({"Idle"}));
}

TEST(HostApplication, ActionsCallTheirHandlersUntilDetached) {
  auto app = MakeComObject<THostApplication>();
  auto project = SmallProject();
  app->AddProject(project, true);
  auto map = project->MapItems().front();
  app->OpenMap(map);
  auto rec = MakeComObject<TRecorder>();
  ComPtr<IActions> actions = app->ActiveMapEditor()->Actions();
  ComPtr<IAction> action = actions->Add("TavexSoft_OrvistaPower_UseMap");
  // Action names are unique within a window: a second Add throws, while a failed Find returns an
  // empty pointer.
  EXPECT_THROW(actions->Add("TavexSoft_OrvistaPower_UseMap"), EHostError);
  EXPECT_FALSE(actions->Find("nothing"));
  const uint32_t cookie = action->Advise(rec.get());
  app->Idle();  // the host asks the handlers before it shows the action
  action->Execute();
  // There is one Update, from Idle; Execute does not ask the handlers for the state again.
  EXPECT_EQ(rec->Calls, QStringList({"Update:TavexSoft_OrvistaPower_UseMap", "Execute:TavexSoft_OrvistaPower_UseMap"}));
  EXPECT_TRUE(action->Checked());
  action->Unadvise(cookie);
  // Executing an action without handlers is allowed and leaves the record at two entries.
  action->Execute();
  EXPECT_EQ(rec->Calls.size(), 2);
}

TEST(HostApplication, MapItemsOfFoldersAndTheirDocumentsWhileOpen) {
  auto project = MakeComObject<THostProject>("P");
  auto folder = MakeComObject<THostProjectFolder>("F");
  auto inner = MakeComObject<THostProjectMap>(project.get(), "inner");
  folder->AddItem(ComPtr<IDispatch>(static_cast<IProjectMap*>(inner.get())));
  project->AddItem(ComPtr<IDispatch>(static_cast<IProjectFolder*>(folder.get())));
  project->NewMap("outer");
  // Folders are opened up in place: the folder comes first in the project, so the map inside it
  // precedes the outer one.
  const auto maps = project->MapItems();
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0]->Caption(), "inner");

  // Items are handed out as IDispatch; folders and maps are told apart by interface.
  ComPtr<IDispatch> first = ComPtr<IProject>(project.get())->Items(0);
  EXPECT_TRUE(first.As<IProjectFolder>());
  EXPECT_FALSE(first.As<IProjectMap>());
  // "Caption" of a map item is also there late-bound.
  ComPtr<IDispatch> item(static_cast<IProjectMap*>(inner.get()));
  EXPECT_EQ(OleGetProperty(item.get(), "Caption").ToString(), "inner");

  auto app = MakeComObject<THostApplication>();
  app->AddProject(project, false);
  // The item exists without a window, but it has a document and an editor only between OpenMap and
  // CloseMap.
  EXPECT_FALSE(inner->MapDocument());
  EXPECT_FALSE(inner->Editor());
  app->OpenMap(inner);
  EXPECT_TRUE(inner->MapDocument());
  EXPECT_EQ(inner->Editor()->ProjectMap().get(), static_cast<IProjectMap*>(inner.get()));
  app->CloseMap(inner);
  EXPECT_FALSE(inner->Editor());
  EXPECT_FALSE(app->ActiveMapEditor());
}

TEST(HostModel, PropertiesKeepOrderAndModesDeleteThemselves) {
  auto props = MakeComObject<THostProperties>();
  props->SetValue("b", TVariant(1));
  props->SetValue("a", TVariant("x"));
  // Setting a name again replaces its value and keeps its place, so "b" stays first with the value
  // 2.
  props->SetValue("b", TVariant(2));
  EXPECT_EQ(props->Name(0), "b");
  EXPECT_EQ(props->Value("b").ToInteger(), 2);
  EXPECT_TRUE(props->Value("missing").IsEmpty());
  // Deleting an unknown name is ignored: with "b" removed by index next, exactly one entry is
  // left.
  props->Delete("missing");
  props->DeleteAt(0);
  EXPECT_EQ(props->Count(), 1);
  EXPECT_THROW(props->Name(5), EHostError);

  auto map = MakeComObject<THostMap>();
  ComPtr<ICustomMapMode> a = map->AddMode("OVPower_Data");
  map->AddMode("OVPower_Bind");
  // The mode is made current first, so that deleting it also has to clear the container's
  // reference to it.
  map->Container()->SetCurrentMode(a.get());
  a->Delete();
  EXPECT_EQ(map->ModeCount(), 1);
  EXPECT_FALSE(map->Container()->CurrentMode());  // the deleted mode is not current any more
}

TEST(HostModel, LayersFindFeaturesAndTheShapeFileLocatesRecords) {
  auto layer = MakeComObject<THostLayer>("L", 5, 4);
  layer->AddFieldDef({"_Link", 14, 40, 0});
  auto line = layer->AddFeature(5, TGeometryType::Polyline, {QPointF(0, 0), QPointF(10, 0)});
  auto point = layer->AddFeature(7, TGeometryType::Point, {QPointF(20, 20)});
  // Written as "_LINK" although the field was defined as "_Link": field names are matched without
  // regard to case here and in the calls below.
  line->SetValueOf("_LINK", TVariant("{A}"));
  EXPECT_EQ(layer->FeatureCount(5), 1);
  // The point (5, 0.5) lies 0.5 from the line along y = 0, within the distance of 1. The next one,
  // (5, 3), lies 3 away and finds nothing.
  EXPECT_EQ(layer->FeaturesNear(CoModelPoint::Create(5, 0.5).get(), 1).size(), 1u);
  EXPECT_TRUE(layer->FeaturesNear(CoModelPoint::Create(5, 3).get(), 1).empty());
  // The rectangle spans 15 to 25 both ways, so it takes in the point at (20, 20) and misses the
  // line, which ends at x = 10.
  EXPECT_EQ(layer->FeaturesIn(CoModelRect::Create(15, 25, 25, 15).get()).size(), 1u);

  ComPtr<IShapeFile> shp = layer->ShapeFile();
  EXPECT_THROW(shp->AddField("_link", 2, 40, 0), EHostError);  // names clash in any letter case
  EXPECT_TRUE(shp->Locate("_LINK", TVariant("{A}"), false, false));
  EXPECT_EQ(shp->Feature().get(), static_cast<IFeature*>(line.get()));
  EXPECT_FALSE(shp->Locate("_LINK", TVariant("{B}"), false, false));
  shp->GoToFeature(point.get());
  // The cursor writes to the feature it stands on and not to a copy, so the next line reads the
  // new text from the feature itself.
  shp->FieldByName("_Link")->SetText("{C}");
  EXPECT_EQ(point->FieldByName("_link")->Text(), "{C}");
  // A field that does not exist gives an empty pointer, whereas Link() throws on this layer, which
  // is not a linked one.
  EXPECT_FALSE(point->FieldByName("_State"));
  EXPECT_THROW(point->Link(), EHostError);

  // A locked layer does not go into edit mode.
  layer->SetLocked(true);
  // The refusal is silent: no exception, so a caller has to read Editing() to learn the outcome.
  layer->SetEditing(true);
  EXPECT_FALSE(layer->Editing());
  ComPtr<IUnknown> unk(static_cast<IFeatureLayer*>(layer.get()));
  EXPECT_TRUE(unk.As<ILayer>());
  EXPECT_FALSE(unk.As<ILinkedLayer>());  // only layers over a linked database
}

// A walk over the records of one kind sees features added during it, starts
// afresh with Open, and stays linear on a large layer (the plug-in walks
// every layer of a map when it opens it).
TEST(HostModel, TheShapeFileWalksTheRecordsOfAKindInOnePass) {
  auto layer = MakeComObject<THostLayer>("L", 5, 1);
  // Even numbers get kind 5 and odd ones kind 7, which makes 10000 features of each.
  for (int i = 0; i < 20000; ++i) layer->AddFeature(i % 2 ? 7 : 5, TGeometryType::Point, {QPointF(i, 0)});
  ComPtr<IShapeFile> shp = layer->ShapeFile();
  const double cpuStart = ThreadCpuSeconds();
  shp->Open(7);
  int seen = 0;
  for (shp->First(); !shp->Eof(); shp->Next()) {
    // Added at the first step while the walk is under way. It joins at the end, so the count
    // becomes 10000 + 1 = 10001.
    if (seen == 0) layer->AddFeature(7, TGeometryType::Point, {QPointF(-1, 0)});
    ++seen;
  }
  EXPECT_EQ(seen, 10001);
  // The walk is internal to the model and has nothing to count: this
  // thread's processor time (a few hundredths of a second in a sanitizer
  // build, however busy the machine) catches a rescan per step, which is
  // some 10^8 feature visits.
  EXPECT_LT(ThreadCpuSeconds() - cpuStart, 1.0);
  shp->Open(5);
  seen = 0;
  for (shp->First(); !shp->Eof(); shp->Next()) ++seen;
  EXPECT_EQ(seen, 10000);
  shp->Open(-1);
  // The last feature is the one of kind 7 added during the first walk. It can be reached here
  // although the walk just before was opened for kind 5.
  EXPECT_TRUE(shp->GoToFeature(layer->AllFeatures().back().get()));
  EXPECT_EQ(shp->Feature().get(), static_cast<IFeature*>(layer->AllFeatures().back().get()));
}

TEST(HostApplication, ANewMapIsAnnouncedThenOpenedWithTheWindowsOwnToolbarAndMenu) {
  auto app = MakeComObject<THostApplication>();
  auto rec = MakeComObject<TRecorder>();
  auto project = SmallProject();
  app->AddProject(project, true);
  // Subscribed after AddProject, so the list below starts with NewItem.
  project->Advise(rec.get());
  auto folder = MakeComObject<THostProjectFolder>("F");
  project->AddItem(ComPtr<IDispatch>(static_cast<IProjectFolder*>(folder.get())));

  // The map's own subscribers come with its open events, as the plug-in's do.
  struct TSubscribeOnNew : TRecorder {
    TRecorder* Inner = nullptr;
    // Subscribes the other recorder to the map while NewItem is being delivered. Were the map
    // opened before it was announced, MapOpen would be missing from that recorder's list.
    void NewItem(IDispatch* item) override { ComPtr<IDispatch>(item).As<IProjectMap>()->Advise(Inner); }
  };
  auto subscriber = MakeComObject<TSubscribeOnNew>();
  subscriber->Inner = rec.get();
  project->Advise(subscriber.get());

  auto map = app->AddNewMap(project, "Новая", folder.get());
  // A new map has no layers yet, so no LayerLoaded follows MapOpen.
  EXPECT_EQ(rec->Calls, QStringList({"NewItem:Новая", "OpenItem:Новая", "MapOpen"}));
  // The folder was added after the map "M", so the map inside it comes last in the flattened list.
  EXPECT_EQ(project->MapItems().back(), map);
  EXPECT_EQ(folder->Count(), 1);
  EXPECT_EQ(app->HostActiveEditor(), map->HostEditor());

  ASSERT_EQ(map->HostToolbars()->All().size(), 1u);
  auto workModes = map->HostToolbars()->All().front();
  EXPECT_EQ(workModes->Caption(), QString::fromUtf8(kWorkModesToolbar));
  // Reopening keeps the one the user placed.
  workModes->SetPosition(7, 8);
  app->CloseMap(map);
  app->OpenMap(map);
  // Still one toolbar after the second opening: the window reuses it, with the position (7, 8),
  // and does not add another. The menu is not doubled either.
  ASSERT_EQ(map->HostToolbars()->All().size(), 1u);
  EXPECT_EQ(map->HostToolbars()->All().front()->Pos(), QPoint(7, 8));
  ASSERT_EQ(map->HostEditor()->HostMenus()->Menus().size(), 1u);
  EXPECT_EQ(map->HostEditor()->HostMenus()->Menus().front()->Name(), "MenuMap");
}

// The user's figure edits: each moves a figure's vertices and is undone
// last first, bringing back the vertices and the layer's saved state; the
// map item's subscribers hear of each edit and each undo. Edits the map
// cannot take leave nothing to undo.
TEST(HostModel, FigureEditsAreUndoneLastFirstAndEachIsAnnounced) {
  auto project = SmallProject();
  auto item = project->MapItems().front();
  auto map = item->HostMap();
  auto layer = map->AllLayers().front();
  auto point = layer->AllFeatures().front();
  auto line = layer->AddFeature(5, TGeometryType::Polyline, {QPointF(0, 0), QPointF(50, 0), QPointF(50, 40)});
  // Sets the saved state that undoing every edit has to bring back.
  layer->Save();
  auto rec = MakeComObject<TRecorder>();
  item->Advise(rec.get());
  EXPECT_FALSE(map->CanUndo());
  map->Undo();  // nothing to undo: no event
  EXPECT_TRUE(rec->Calls.isEmpty());

  map->MoveFeature(line, {QPointF(0, 0), QPointF(60, 10), QPointF(50, 40)});
  map->MoveFeature(point, {QPointF(15, 12)});
  // The line is moved twice with the point's move in between, so the first Undo must return the
  // line to (60, 10) and leave the point at (15, 12).
  map->MoveFeature(line, {QPointF(0, 0), QPointF(70, 20), QPointF(50, 40)});
  EXPECT_EQ(rec->Calls, QStringList({"MapModified", "MapModified", "MapModified"}));
  EXPECT_TRUE(layer->Modified());

  map->Undo();
  EXPECT_EQ(line->Points(), QVector<QPointF>({QPointF(0, 0), QPointF(60, 10), QPointF(50, 40)}));
  EXPECT_EQ(point->Points(), QVector<QPointF>({QPointF(15, 12)}));
  map->Undo();
  EXPECT_EQ(point->Points(), QVector<QPointF>({QPointF(10, 10)}));
  // Two of the three edits are undone, and the line's first move still stands, so the layer counts
  // as changed.
  EXPECT_TRUE(layer->Modified());
  map->Undo();
  EXPECT_EQ(line->Points(), QVector<QPointF>({QPointF(0, 0), QPointF(50, 0), QPointF(50, 40)}));
  EXPECT_FALSE(layer->Modified()) << "all edits undone: the layer is as saved";
  EXPECT_FALSE(map->CanUndo());
  // Three edits and three undos; the Undo on an empty history at the start added nothing.
  EXPECT_EQ(rec->Calls.count("MapModified"), 6);

  // A vertex count the figure has not, a locked layer, a figure of another
  // map: refused, no undo step, no event.
  rec->Calls.clear();
  // One point for a line of three: an edit may move vertices but not change their number.
  EXPECT_THROW(map->MoveFeature(line, {QPointF(1, 1)}), EHostError);
  layer->SetLocked(true);
  EXPECT_THROW(map->MoveFeature(point, {QPointF(5, 5)}), EHostError);
  // Unlocked again, so the next refusal is due to the foreign figure and not to the lock.
  layer->SetLocked(false);
  auto other = MakeComObject<THostLayer>("Другой", 5, 7);
  auto stranger = other->AddFeature(1, TGeometryType::Point, {QPointF(1, 1)});
  EXPECT_THROW(map->MoveFeature(stranger, {QPointF(2, 2)}), EHostError);
  EXPECT_EQ(line->Points().size(), 3);
  EXPECT_EQ(point->Points(), QVector<QPointF>({QPointF(10, 10)}));
  EXPECT_FALSE(map->CanUndo());
  EXPECT_TRUE(rec->Calls.isEmpty()) << rec->Calls.join(u',').toStdString();
}

TEST(HostModel, CheckingAGroupedActionUnchecksTheOthersOfItsGroup) {
  auto actions = MakeComObject<THostActions>();
  auto make = [&](const char* name, int group) {
    ComPtr<IAction> a = actions->Add(name);
    a->SetGroupIndex(group);
    return a;
  };
  auto a = make("A", 10), b = make("B", 10), c = make("C", 0), d = make("D", 0), e = make("E", 3);
  // "a" and "b" share group 10, and "c" and "d" both have group 0. That "c" and "d" can be checked
  // together shows that 0 is not treated as a group.
  for (const auto& x : {a, c, d, e}) x->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  // Ungrouped actions and other groups are their own.
  EXPECT_TRUE(c->Checked());
  EXPECT_TRUE(d->Checked());
  EXPECT_TRUE(e->Checked());
  // Unchecking does not hand the mark back to "a", so a group may have no checked action at all.
  b->SetChecked(false);
  EXPECT_FALSE(a->Checked());
}

}  // namespace
}  // namespace tavex::host
