/*
 * Drives FlashOnMap of loaded power objects against a host application, project and map built in
 * memory, and checks which figures end up selected, whether the map was redrawn and where the view
 * was centred. The map settings are stubs that answer only the questions the search asks and throw
 * on the rest. The fixture stores a small object tree in the test database, then links map figures
 * to the stored GUIDs, so a flash passes from the object through the settings to the layers and
 * their figures. Settings are searched in the order they were added, which is what the tests with
 * several candidate layers depend on.
 */
#include "objects/model/map_flash.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <map>

#include "host/model/application.h"
#include "objects/model/power_object.h"
#include "objects/model/test_support.h"
#include "platform/automation/factory.h"

namespace tavex {
namespace {

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif

// Settings that answer only what the flash asks; anything else fails.
#define FLASH_STUB_(kind, slot, id, R, Name, Params, ...) FLASH_STUB_##kind(R, Name, Params)
// The body has no return statement although R may be a value type; that holds because Unasked is
// noreturn and always throws.
#define FLASH_STUB_METHOD(R, Name, Params) \
  R Name Params override { Unasked(#Name); }
#define FLASH_STUB_GET(R, Name, Params) \
  R Name Params override { Unasked(#Name); }
// The member list gives a property's bare name, so the setter's name is formed here by putting Set
// in front of it.
#define FLASH_STUB_PUT(R, Name, Params) \
  void Set##Name Params override { Unasked(#Name); }
// LIST is a member list that calls the macro it is given once per interface member, so each of
// them gets a throwing override and the class can be instantiated. A derived class then overrides
// only what the flash needs. GetInterface answers for the one stubbed interface and leaves other
// IDs to TAutoObject.
#define FLASH_STUB_CLASS(Class, Interface, LIST)                                                                 \
  class Class : public TAutoObject, public virtual Interface {                                                  \
   public:                                                                                                      \
    LIST(FLASH_STUB_)                                                                                           \
    const TDispatchTable& DispatchTable() const override { return InterfaceDispatchTable<Class, Interface>(); } \
                                                                                                                \
   protected:                                                                                                   \
    bool GetInterface(const TGUID& iid, void** obj) override {                                                  \
      if (iid == Interface::IID) {                                                                              \
        *obj = static_cast<Interface*>(this);                                                                   \
        return true;                                                                                            \
      }                                                                                                         \
      return TAutoObject::GetInterface(iid, obj);                                                               \
    }                                                                                                           \
    [[noreturn]] static void Unasked(const char* Name) {                                                        \
      throw Exception(QStringLiteral("Настройки карты теста не отвечают на %1").arg(QLatin1String(Name)));     \
    }                                                                                                           \
  };

FLASH_STUB_CLASS(TFlashFeatureSettingStub, IFeatureSetting, TAVEX_IFEATURESETTING_MEMBERS)
FLASH_STUB_CLASS(TFlashLayerSettingStub, ILayerSetting, TAVEX_ILAYERSETTING_MEMBERS)
FLASH_STUB_CLASS(TFlashMapSettingsStub, IMapSettings, TAVEX_IMAPSETTINGS_MEMBERS)

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

class TFlashFeatureSetting : public TFlashFeatureSettingStub {
 public:
  // The link between settings and map: MarkFigures asks the layer for the figures of this
  // definition number.
  int32_t Def = 0;
  QList<PowerObjectTypesConstants> Types;
  int32_t DefID() override { return Def; }
  // The search passes types as plain numbers made by ObjectKindNumber, so the number is turned
  // back into a kind before the lookup.
  bool SupportsObjectType(int32_t ObjectType) override { return Types.contains(ObjectKindFromCode(ObjectType)); }
};

// A layer setting whose answers all follow from the feature settings added to it, so a test cannot
// describe a layer that contradicts its own features.
class TFlashLayerSetting : public TFlashLayerSettingStub {
 public:
  int32_t Seq = 0;
  std::vector<ComPtr<TFlashFeatureSetting>> Features;
  void Add(int32_t Def, QList<PowerObjectTypesConstants> Types) {
    auto f = MakeComObject<TFlashFeatureSetting>();
    f->Def = Def;
    f->Types = std::move(Types);
    Features.push_back(f);
  }
  // Using at() makes an index outside the list throw instead of reading past the end.
  ComPtr<IFeatureSetting> FeatureSettings(int32_t Index) override {
    return ComPtr<IFeatureSetting>(Features.at(size_t(Index)).get());
  }
  int32_t FeaturesCount() override { return int32_t(Features.size()); }
  int32_t SeqID() override { return Seq; }
  // FlashObjectOnMap skips the whole layer when this is false, before it looks at a single feature
  // setting.
  bool SupportsObjectType(int32_t ObjectType) override {
    for (const auto& f : Features)
      if (f->SupportsObjectType(ObjectType)) return true;
    return false;
  }
};

// The order of Layers is the search order, and a test may edit the list directly to take a layer
// out of the search.
class TFlashMapSettings : public TFlashMapSettingsStub {
 public:
  std::vector<ComPtr<TFlashLayerSetting>> Layers;
  ComPtr<TFlashLayerSetting> Add(int32_t Seq) {
    auto l = MakeComObject<TFlashLayerSetting>();
    l->Seq = Seq;
    Layers.push_back(l);
    return l;
  }
  ComPtr<ILayerSetting> LayerSettings(int32_t Index) override {
    return ComPtr<ILayerSetting>(Layers.at(size_t(Index)).get());
  }
  int32_t LayerCount() override { return int32_t(Layers.size()); }
};

class TFlashInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<host::THostProject> Project;
  ComPtr<TFlashMapSettings> Settings = MakeComObject<TFlashMapSettings>();
  // An empty variant stands for a system that knows no project; HostProject turns it into an empty
  // pointer and the flash answers false. Otherwise the project travels as IDispatch, and
  // HostProject asks it for host::IProject again.
  TVariant GisProject() override {
    if (!Project) return TVariant();
    return TVariant(ComPtr<IDispatch>(static_cast<host::IProject*>(Project.get())));
  }
  ComPtr<IMapSettings> ActiveMapSettings() override { return ComPtr<IMapSettings>(Settings.get()); }
  bool CenterFlashedObject() override { return Centre; }
  bool Centre = false;
};

// Layer sequence numbers and figure definitions of the test map.
constexpr int32_t kHiddenSeq = 1, kFigureSeq = 2, kTableSeq = 3;
// Segments, pieces and cable segments share kSegmentDef, so only their links tell them apart. No
// figure is ever created under kLineDef.
constexpr int32_t kSupportDef = 10, kSegmentDef = 11, kDeviceDef = 12, kLineDef = 13;
constexpr PowerObjectTypesConstants kDeviceType = potDispatchDevice;

// Fixture with one map of three layers: a hidden figure layer, a visible figure layer and a table
// layer. The same support is linked on all three, so the selection shows which layer the search
// stopped at.
class PowerMapFlashTest : public objtest::TKindsTest<TFlashInfoSystem> {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked here
    // before rows are written.
    if (HasFatalFailure()) return;
    Info = MakeComObject<TFlashInfoSystem>();

    // The line with a segment, a piece, a cable segment and a support below it.
    Line = ObjectRow(potLine10, 0);
    Segment = ObjectRow(potLineSegment, Line);
    // The piece hangs below the segment, two levels under the line, so finding it takes a walk of
    // the whole subtree and not just of the direct children.
    Piece = ObjectRow(potAirLinePiece, Segment);
    Cable = ObjectRow(potCableSegment, Line);
    Support = ObjectRow(potSupport, Line);
    Device = ObjectRow(kDeviceType, 0);
    // A support with a row but no figure: its type is shown by the settings, so the layers are
    // searched and nothing matches.
    Unshown = ObjectRow(potSupport, 0);

    App = MakeComObject<host::THostApplication>();
    Project = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
    Item = Project->NewMap(QStringLiteral("Карта"));
    // Kinds 5 and 2 are the two that FlashObjectOnMap handles, as figure layer and table layer.
    Hidden = Layer(QStringLiteral("Скрытый"), 5, kHiddenSeq);
    Hidden->SetVisible(false);
    Figures = Layer(QStringLiteral("Фигуры"), 5, kFigureSeq);
    Table = Layer(QStringLiteral("Таблица"), 2, kTableSeq);
    // MarkRows gives up on a table that has no such field.
    Table->AddFieldDef({QStringLiteral("_Link"), 2, 38, 0});
    App->AddProject(Project, false);
    App->OpenMap(Item);

    // Every figure's link in lower case: links are compared letter case aside.
    HiddenSupport = Figure(Hidden, kSupportDef, Support);
    FigSupport = Figure(Figures, kSupportDef, Support);
    FigSegment = Figure(Figures, kSegmentDef, Segment);
    FigPiece = Figure(Figures, kSegmentDef, Piece);
    FigCable = Figure(Figures, kSegmentDef, Cable);
    // Has the same definition as the three figures above but another link, so a search that went
    // by definition alone would mark it too.
    FigStranger = Figure(Figures, kSegmentDef, 0);
    TableDevice = Table->AddFeature(kDeviceDef, host::TGeometryType::Point, {QPointF(5, 5)});
    TableDevice->SetValueOf(QStringLiteral("_Link"), TVariant(Guid(Device)));
    TableSupport = Table->AddFeature(kSupportDef, host::TGeometryType::Point, {QPointF(6, 6)});
    TableSupport->SetValueOf(QStringLiteral("_Link"), TVariant(Guid(Support)));

    Info->Project = Project;
    auto hidden = Info->Settings->Add(kHiddenSeq);
    hidden->Add(kSupportDef, {potSupport});
    auto figures = Info->Settings->Add(kFigureSeq);
    // The line has no figure of its own, yet this entry is needed: without it the layer setting
    // would not support the line's type, and the layer would be skipped before its segments were
    // looked at.
    figures->Add(kLineDef, {potLine10});
    figures->Add(kSupportDef, {potSupport});
    figures->Add(kSegmentDef, {potLineSegment, potAirLinePiece, potCableSegment});
    auto table = Info->Settings->Add(kTableSeq);
    table->Add(kDeviceDef, {kDeviceType});
    table->Add(kSupportDef, {potSupport});
  }

  // Gives a fixed placeholder GUID when no row has the code, so a figure can be linked to
  // something other than the fixture's objects.
  static QString Guid(int id) {
    QSqlQuery q(testing::Database());
    q.exec(QString("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(id));
    return q.next() ? q.value(0).toString() : QStringLiteral("{00000000-0000-0000-0000-000000000001}");
  }
  ComPtr<host::THostLayer> Layer(const QString& name, int kind, int seq) {
    auto layer = MakeComObject<host::THostLayer>(name, kind, seq);
    Item->HostMap()->AddLayer(layer);
    return layer;
  }
  // The point lies at (id, id), so the middle of its bounds is the object's code and a centring
  // test can tell which figure was used.
  ComPtr<host::THostFeature> Figure(const ComPtr<host::THostLayer>& layer, int def, int id) {
    auto f = layer->AddFeature(def, host::TGeometryType::Point, {QPointF(id, id)});
    f->SetLinkObject(true, Guid(id).toLower());
    return f;
  }
  ComPtr<IPowerObject> Load(int id) {
    ComPtr<IPowerObject> o = Info->ObjectByID(id);
    EXPECT_TRUE(o) << id;
    return o;
  }
  // The names of the selected figures, by what they link to.
  std::map<QString, bool> Selection() {
    return {{"hidden support", HiddenSupport->Selected()}, {"support", FigSupport->Selected()},
            {"segment", FigSegment->Selected()},           {"piece", FigPiece->Selected()},
            {"cable", FigCable->Selected()},               {"stranger", FigStranger->Selected()},
            {"table device", TableDevice->Selected()},     {"table support", TableSupport->Selected()}};
  }
  // Takes the full set of names from Selection and clears it, so Only({"support"}) is eight
  // entries with one true. A misspelt name adds a ninth entry and the comparison fails.
  std::map<QString, bool> Only(std::initializer_list<const char*> names) {
    std::map<QString, bool> m = Selection();
    for (auto& [name, selected] : m) selected = false;
    for (const char* n : names) m[QString::fromUtf8(n)] = true;
    return m;
  }
  // A running count, so tests compare it with an earlier reading and not with a fixed number.
  uint64_t Redraws() { return Item->HostMap()->Container()->RedrawCount(); }

  int Line = 0, Segment = 0, Piece = 0, Cable = 0, Support = 0, Device = 0, Unshown = 0;
  ComPtr<host::THostApplication> App;
  ComPtr<host::THostProject> Project;
  ComPtr<host::THostProjectMap> Item;
  ComPtr<host::THostLayer> Hidden, Figures, Table;
  ComPtr<host::THostFeature> HiddenSupport, FigSupport, FigSegment, FigPiece, FigCable, FigStranger;
  ComPtr<host::THostFeature> TableDevice, TableSupport;
};

TEST_F(PowerMapFlashTest, AnObjectsFiguresAreMarkedOnTheFirstVisibleLayerThatShowsThem) {
  const uint64_t before = Redraws();
  EXPECT_TRUE(Load(Support)->FlashOnMap(true));
  // The hidden layer is passed over, and the table layer after the first
  // layer with a mark is not searched.
  EXPECT_EQ(Selection(), Only({"support"}));
  EXPECT_GT(Redraws(), before);
}

// A figure without a link object is linked by its "_Link" field, as the
// map tools read it (the figures of the demo map are).
TEST_F(PowerMapFlashTest, AFigureWithoutALinkObjectIsFoundByItsLinkField) {
  Figures->AddFieldDef({QStringLiteral("_Link"), 2, 38, 0});
  auto byField = Figures->AddFeature(kSupportDef, host::TGeometryType::Point, {QPointF(9, 9)});
  byField->SetValueOf(QStringLiteral("_Link"), TVariant(Guid(Support)));
  EXPECT_TRUE(Load(Support)->FlashOnMap(true));
  // This figure is not among the names Selection reports, so it is checked by itself. The
  // support's other figure stays expected as well, since every match on the layer is marked.
  EXPECT_TRUE(byField->Selected());
  EXPECT_EQ(Selection(), Only({"support"}));
}

// Only the table layer's setting supports the device type, so the other two layers are skipped by
// type and the row is found by the object's own GUID.
TEST_F(PowerMapFlashTest, ATableLayersRowIsFoundByItsLinkField) {
  EXPECT_TRUE(Load(Device)->FlashOnMap(false));
  EXPECT_EQ(Selection(), Only({"table device"}));
}

TEST_F(PowerMapFlashTest, ALineAlsoMarksItsSegmentsPiecesAndCableSegments) {
  EXPECT_TRUE(Load(Line)->FlashOnMap(true));
  // Its support lies below it too, but is not of the types shown with a line.
  EXPECT_EQ(Selection(), Only({"segment", "piece", "cable"}));
  // The type filter of the query lets in the line's own type, which is why the line counts here;
  // it drops the support.
  EXPECT_EQ(GetLineSubtreeGUIDs(Line, potLine10).size(), 4);  // the line itself and the three
}

TEST_F(PowerMapFlashTest, ATableLayerWithoutTheLinesRowFindsTheRowsOfItsSubtree) {
  // Only the table layer shows lines now.
  Info->Settings->Layers.erase(Info->Settings->Layers.begin() + 1);
  // With the middle entry erased, the last one is still the table's. The figure layer remains on
  // the map, but no setting leads to it, so its segments must stay unselected.
  Info->Settings->Layers.back()->Add(kLineDef, {potLine10});
  auto piece = Table->AddFeature(kSegmentDef, host::TGeometryType::Point, {QPointF(7, 7)});
  // The row for the line itself is absent, so MarkRows goes on to the subtree's GUIDs. The
  // lower-case link also covers a lookup that ignores letter case.
  piece->SetValueOf(QStringLiteral("_Link"), TVariant(Guid(Piece).toLower()));
  EXPECT_TRUE(Load(Line)->FlashOnMap(true));
  EXPECT_TRUE(piece->Selected());
  EXPECT_EQ(Selection(), Only({}));
}

TEST_F(PowerMapFlashTest, NothingToMarkOrNoMapAnswersFalse) {
  // An object without figures: the map is still redrawn.
  const uint64_t before = Redraws();
  EXPECT_FALSE(Load(Unshown)->FlashOnMap(true));
  EXPECT_EQ(Selection(), Only({}));
  EXPECT_GT(Redraws(), before);

  // An object not stored yet, though a figure links to the null GUID.
  auto nullLinked = Figure(Figures, kSupportDef, -1);
  nullLinked->SetLinkObject(true, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
  ComPtr<TPowerObject> fresh = MakeComObject<TPowerObject>();
  fresh->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
  // A type the figure layer shows, so the false answer cannot be put down to an unsupported type.
  fresh->SetObjectTypeID(potSupport);
  EXPECT_FALSE(fresh->FlashOnMap(true));
  EXPECT_FALSE(nullLinked->Selected());
  EXPECT_EQ(Selection(), Only({}));

  // No active map window, then no host project at all.
  App->CloseMap(Item);
  // The support does have a figure, so false here comes from the closed map window and not from an
  // empty search.
  EXPECT_FALSE(Load(Support)->FlashOnMap(true));
  Info->Project.reset();
  EXPECT_FALSE(Load(Line)->FlashOnMap(true));
  EXPECT_EQ(Selection(), Only({}));
}

TEST_F(PowerMapFlashTest, TheViewIsCentredOnTheFirstMarkedFigureOnlyWhenTheSystemAsks) {
  Figures->AddFieldDef({QStringLiteral("_CenterX"), 0, 18, 6});
  Figures->AddFieldDef({QStringLiteral("_CenterY"), 0, 18, 6});
  // Chosen away from the figure's own point at (Support, Support), so the expected centre proves
  // that the record's fields are preferred to the shape.
  FigSupport->SetValueOf(QStringLiteral("_CenterX"), TVariant(120.5));
  FigSupport->SetValueOf(QStringLiteral("_CenterY"), TVariant(-40.25));
  auto container = Item->HostMap()->Container();
  container->SetView(QRectF(0, 0, 100, 50), 200, 100);

  EXPECT_TRUE(Load(Support)->FlashOnMap(true));
  // Shows that marking alone leaves the view in place, so the centre found after the next flash is
  // due to the flag.
  EXPECT_FALSE(container->HasCentre());

  Info->Centre = true;
  EXPECT_TRUE(Load(Support)->FlashOnMap(true));
  ASSERT_TRUE(container->HasCentre());
  EXPECT_EQ(container->Centre(), QPointF(120.5, -40.25));
  // The view moved there and kept its size.
  EXPECT_EQ(container->ViewArea().center(), QPointF(120.5, -40.25));
  // The 100 by 50 view now spans 70.5 to 170.5 across and -65.25 to -15.25 down.
  EXPECT_EQ(container->ViewArea().size(), QSizeF(100, 50));

  // A marked figure without a centre in its record (or with text that is no
  // number there), as a host's figures have none, is centred on its shape.
  FigSegment->SetValueOf(QStringLiteral("_CenterX"), TVariant(QStringLiteral("вне")));
  // The valid number must not be used alone: once the X text fails to convert, CentreOf takes both
  // coordinates from the bounds, giving (Segment, Segment) and not a mix with 1.0.
  FigSegment->SetValueOf(QStringLiteral("_CenterY"), TVariant(1.0));
  EXPECT_TRUE(Load(Segment)->FlashOnMap(true));
  EXPECT_EQ(container->Centre(), QPointF(Segment, Segment));
  // Nothing was ever written to the cable's centre fields, so this covers the fallback for missing
  // values, next to the one for unreadable text.
  EXPECT_TRUE(Load(Cable)->FlashOnMap(true));
  EXPECT_EQ(container->Centre(), QPointF(Cable, Cable));
  EXPECT_EQ(container->ViewArea().center(), QPointF(Cable, Cable));
}

}  // namespace
}  // namespace tavex
