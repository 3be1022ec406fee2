// The plug-in's map tools driven headless in the stand-in host: the demo
// map opened through the host's events, clicks delivered by the host, the
// objects in the test database, and the windows of the neighbouring
// subsystems answered by stand-ins of the services lent to the information system.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>

#include "db/module/test_support.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/object_kinds.h"
#include "db/types/type_codes.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "host/model/project_file.h"
#include "objects/model/object_services.h"
#include "objects/model/power_object.h"
#include "objects/model/simple_power_object.h"
#include "objects/switching/power_disconnector.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/connection.h"
#include "platform/host/model_point.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/core/test_support_services.h"
#include "plugin/map/map_modes.h"
#include "plugin/map/map_tools.h"
#include "plugin/setup/quick_info_form.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// A disconnector that refuses every switching: it answers its old position
// and writes nothing.
class TRefusingDisconnector : public TPowerDisconnector {
 public:
  bool Switch(int32_t) override {
    ++Calls;
    return State();
  }
  int Calls = 0;
};

// The information system with two windows onto it: the objects the tools
// create, and disconnectors that refuse to switch when asked to.
class TToolInfo : public TPowerInfoSystem {
 public:
  ComPtr<IPowerObject> AddObject(int32_t Type) override {
    Created = TPowerInfoSystem::AddObject(Type);
    return Created;
  }
  ComPtr<IPowerObject> ObjectByGUID(const QString& GUID) override {
    ComPtr<IPowerObject> object = TPowerInfoSystem::ObjectByGUID(GUID);
    if (!object || !RefuseSwitching || object->ObjectTypeID() != potDisconnector) return object;
    Refusing = MakeComObject<TRefusingDisconnector>();
    Refusing->SetInfoSystem(ComPtr<IPowerInfoSystem>(this));
    Refusing->SetObjectTypeID(potDisconnector);
    Refusing->AssignID(object->Id());
    Refusing->Refresh();
    return ComPtr<IPowerObject>(static_cast<IPowerObject*>(Refusing.get()));
  }
  ComPtr<IPowerObject> Created;
  ComPtr<TRefusingDisconnector> Refusing;
  bool RefuseSwitching = false;
};

constexpr int kViewHeight = 400;

class MapToolsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }

  void SetUp() override {
    FSavedObjectServices = PowerObjectServices();
    InstallMapServices();
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    FApp = MakeComObject<host::THostApplication>();
    FApp->OnMessageBox = [this](const QString& text, const QString&, int32_t) {
      FMessages << text;
      return 1;
    };
    FInfo = MakeComObject<TToolInfo>();
    FInfo->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(FApp.get()))), false);
    SetLogPrecision(lpMain);
    const QString demo = testing::DemoProjectFile();
    ASSERT_FALSE(demo.isEmpty()) << "host/demo/demo.json not found";
    FProject = host::LoadProjectFile(demo);
    FItem = FProject->MapItems().front();
    {
      // The demo's server taken as the user's own: its map opens unasked.
      testing::TProjectSettingsAsOwn own(*FProject);
      FApp->AddProject(FProject, false);
      FApp->OpenMap(FItem);
    }
    ASSERT_TRUE(FItem->IsOpen());
    // Connected after the project opened: the demo names the default local server.
    FInfo->SetDBConnectionString(testing::AdoConnectionString());
    ASSERT_TRUE(TryConnectDatabase());
    for (const char* table : {"Архив_изменений", "История_изменения_владельца", "Архив_коммутаций", "Объект"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
    Container()->SetView(QRectF(0, 0, 800, kViewHeight), 800, kViewHeight);
    Layer(2)->AddFeature(3, host::TGeometryType::Point, {QPointF(300, 300)})
        ->SetValueOf(QStringLiteral("_State"), TVariant(true));
    SetProperty(QStringLiteral("OVPower_Layers_2"), QStringLiteral("1[71,72,];2[90,];3[77,];"));
    PowerObjectServices().ShowDataForm = [this](TSimplePowerObject& Object) {
      ++FCards;
      if (!FSaveCards) return false;
      Object.Post();
      return true;
    };
    FCatalogue->OnSelectFeatureObjectType = [this](IFeatureSetting* Setting) {
      QStringList codes;
      for (int32_t i = 0; i < Setting->ObjectTypeCount(); ++i) codes << QString::number(Setting->ObjectTypeIDs(i));
      FAsked << QStringLiteral("type:") + codes.join(u',');
      return FChosenType;
    };
    FCardWindows->OnShowSwitchReasonForm = [this](IPowerCommutator* Commutator) {
      FAsked << QStringLiteral("switch dialog");
      if (!FSwitchInDialog) return false;
      Commutator->Switch(5);
      return true;
    };
  }

  void TearDown() override {
    FInfo->Created.reset();
    FInfo->Refusing.reset();
    CurrentMapEditor.reset();
    FApp->DropSubscribers();
    FInfo.reset();
    TelemetryThread.reset();
    UninstallMapServices();
    PowerObjectServices() = FSavedObjectServices;
    SetServerType(kMSSQLServer);
    EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  }

  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  static QString Value(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    if (!q.next()) return QStringLiteral("<none>");
    return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
  }
  static int Count(const QString& where = QStringLiteral("TRUE")) {
    return Value(QStringLiteral("SELECT count(*) FROM Объект WHERE ") + where).toInt();
  }

  ComPtr<host::THostMapContainer> Container() const { return FItem->HostMap()->Container(); }
  ComPtr<host::THostLayer> Layer(int32_t seq) const { return FItem->HostMap()->HostLayerBySeqID(seq); }
  void SetProperty(const QString& name, const TVariant& value) { FItem->HostProperties()->SetValue(name, value); }
  ComPtr<host::THostLayer> AddLayer(const QString& name, int32_t kind, int32_t seq, const QString& settings) {
    auto layer = MakeComObject<host::THostLayer>(name, kind, seq);
    layer->AddFieldDef({QStringLiteral("_Link"), 14, 40, 0});
    FItem->HostMap()->AddLayer(layer);
    SetProperty(QStringLiteral("OVPower_Layers_%1").arg(seq), settings);
    return layer;
  }
  // The host's mode of that name, made current.
  ComPtr<host::THostMapMode> UseMode(const QString& name) {
    for (const auto& mode : FItem->HostMap()->AllModes())
      if (mode->Name() == name) {
        Container()->SetCurrentMode(mode.get());
        return mode;
      }
    FItem->HostMap()->AddMode(name);
    return UseMode(name);
  }
  // A click of the current mode at a map position, delivered by the host.
  void Click(double x, double y) { FApp->MouseDown(1, 0, int(x), int(kViewHeight - y)); }
  void ClickWith(const QString& mode, double x, double y) {
    UseMode(mode);
    Click(x, y);
  }
  static QString LinkOf(const ComPtr<host::THostFeature>& figure, const QString& field = QStringLiteral("_Link")) {
    const TVariant v = figure->ValueOf(field);
    return v.IsEmpty() || v.IsNull() ? QString() : v.ToString();
  }
  // A stored object of the type, optionally with an owner.
  ComPtr<IPowerObject> Stored(PowerObjectTypesConstants type, const QString& name, int32_t owner = 0) {
    ComPtr<IPowerObject> object = FInfo->AddObject(ObjectKindNumber(type));
    object->SetName(name);
    if (owner) object->SetOwnerID(owner);
    object->Post();
    FInfo->Created.reset();
    return object;
  }
  ComPtr<host::THostFeature> Figure(int32_t seq, int32_t def, QPointF at, const QString& link = QString()) {
    auto figure = Layer(seq)->AddFeature(def, host::TGeometryType::Point, {at});
    if (!link.isEmpty()) figure->SetValueOf(QStringLiteral("_Link"), TVariant(link));
    return figure;
  }

  TPowerObjectServices FSavedObjectServices;
  // The catalogue's type chooser and object selector and the cards' switching
  // dialog, answered by the tests.
  testing::TScopedCatalogueWindows FCatalogue;
  testing::TScopedCardWindows FCardWindows;
  testing::TPrivateSettings FSettings;
  // Every window a tool opens unasked fails the test instead of waiting.
  ui::ScriptedAnswers FAnswers;
  ComPtr<host::THostApplication> FApp;
  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FItem;
  ComPtr<TToolInfo> FInfo;
  QStringList FMessages;
  QStringList FAsked;
  PowerObjectTypesConstants FChosenType = potUnknown;
  bool FSaveCards = true;
  bool FSwitchInDialog = true;
  int FCards = 0;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows FDictionaries;
};

const QString kGuidA = QStringLiteral("{5A1D0000-0000-4000-8000-00000000000A}");
const QString kGuidB = QStringLiteral("{5A1D0000-0000-4000-8000-00000000000B}");

TEST_F(MapToolsTest, DataEntryCreatesTheObjectOfAnUnlinkedFigureWithItsGuidOwnerAndLength) {
  // Sections and dispatch devices on one layer, new cells on the active one.
  ComPtr<IPowerObject> device = Stored(potDispatchDevice, QStringLiteral("РУ-10"));
  ComPtr<IPowerObject> section = Stored(potSection, QStringLiteral("Секция 1"), device->Id());
  AddLayer(QStringLiteral("Секции"), 5, 11, QStringLiteral("2[54,];3[50,];"));
  auto cells = AddLayer(QStringLiteral("Ячейки"), 5, 10, QStringLiteral("69[55,];"));
  Layer(11)
      ->AddFeature(3, host::TGeometryType::Polygon, {{480, 0}, {780, 0}, {780, 200}, {480, 200}})
      ->SetValueOf(QStringLiteral("_Link"), TVariant(device->GUID()));
  Layer(11)
      ->AddFeature(2, host::TGeometryType::Polygon, {{500, 20}, {600, 20}, {600, 120}, {500, 120}})
      ->SetValueOf(QStringLiteral("_Link"), TVariant(section->GUID()));
  Container()->SetActiveLayer(cells);
  Figure(10, 69, {550, 70}, kGuidA);
  Figure(10, 69, {700, 150}, kGuidB);

  ClickWith(QStringLiteral("OVPower_Data"), 550, 70);
  EXPECT_EQ(FCards, 1);
  EXPECT_TRUE(FAsked.isEmpty()) << FAsked.join(u';').toStdString();  // one configured type: no chooser
  EXPECT_EQ(Value(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE GUID = '%1' AND Код_типа_объекта = 55")
                      .arg(kGuidA)),
            QString::number(section->Id()));
  Click(700, 150);
  EXPECT_EQ(Value(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE GUID = '%1'").arg(kGuidB)),
            QString::number(device->Id()));
  // A linked figure opens its object's card and creates nothing more; the
  // card's own failure ends the click quietly. With FlashEdited the figure
  // is flashed first (the stand-in flashes by redrawing).
  const int objects = Count();
  PowerObjectServices().ShowDataForm = [this](TSimplePowerObject&) -> bool {
    ++FCards;
    throw Exception(QStringLiteral("карточка"));
  };
  const uint64_t redraws = Container()->RedrawCount();
  Click(550, 70);
  const uint64_t plain = Container()->RedrawCount() - redraws;
  FInfo->SetFlashEdited(true);
  Click(550, 70);
  EXPECT_EQ(Container()->RedrawCount() - redraws - plain, plain + 1);
  FInfo->SetFlashEdited(false);
  EXPECT_EQ(FCards, 4);
  EXPECT_EQ(Count(), objects);
  EXPECT_TRUE(FInfo->DBWorkModule()->ADOConnection()->Connected());
  PowerObjectServices().ShowDataForm = [this](TSimplePowerObject& Object) {
    ++FCards;
    Object.Post();
    return true;
  };
  // Every mark the tool set is gone again.
  for (const auto& figure : cells->AllFeatures()) EXPECT_FALSE(figure->Selected());

  // A line with two configured types: the chooser is asked, the length is taken over.
  Container()->SetActiveLayer(Layer(1));
  auto line = Layer(1)->AllFeatures()[1];  // "ВЛ-10 кВ Ф-2", 280 long
  line->SetValueOf(QStringLiteral("_Link"), TVariant(kGuidA.left(36) + QStringLiteral("C}")));
  FChosenType = potLine10;
  Click(240, 170);
  EXPECT_EQ(FAsked, QStringList{QStringLiteral("type:8,10")});
  ASSERT_TRUE(FInfo->Created);
  EXPECT_EQ(FInfo->Created->GUID(), kGuidA.left(36) + QStringLiteral("C}"));
  EXPECT_EQ(FInfo->Created.As<IPowerLine>()->ProjectLength(), 280.0);
  EXPECT_EQ(Count(QStringLiteral("Код_типа_объекта = 8")), 1);
}

TEST_F(MapToolsTest, DataEntryCancelledOrRefusedCreatesNothing) {
  const int before = Count();
  auto line = Layer(1)->AllFeatures()[1];
  line->SetValueOf(QStringLiteral("_Link"), TVariant(kGuidA));
  // The type chooser cancelled.
  FChosenType = potUnknown;
  ClickWith(QStringLiteral("OVPower_Data"), 240, 170);
  EXPECT_EQ(FAsked, QStringList{QStringLiteral("type:8,10")});
  EXPECT_FALSE(FInfo->Created);
  EXPECT_EQ(FCards, 0);
  // A kind no stored object has (a code of another version) makes nothing,
  // and the click raises nothing.
  FChosenType = ObjectKindFromCode(14);
  EXPECT_NO_THROW(ClickWith(QStringLiteral("OVPower_Data"), 240, 170));
  EXPECT_FALSE(FInfo->Created);
  EXPECT_EQ(FCards, 0);
  EXPECT_EQ(Count(), before);

  // A locked layer: without a GUID the host says why, with one the object is made.
  Layer(1)->SetEditing(false);
  Layer(1)->SetLocked(true);
  line->SetValueOf(QStringLiteral("_Link"), TVariant(QStringLiteral("12")));
  FAsked.clear();
  Click(240, 170);
  ASSERT_EQ(FMessages.size(), 1);
  EXPECT_TRUE(FMessages[0].startsWith(QStringLiteral("Указанный слой (Линии) заблокирован другим пользователем, \n"
                                                     "и у данного элемента нет уникального кода")))
      << FMessages[0].toStdString();
  EXPECT_TRUE(FMessages[0].endsWith(QStringLiteral("уникальные идентификаторы (GUID).")));
  EXPECT_TRUE(FAsked.isEmpty());
  EXPECT_EQ(Count(), before);
  line->SetValueOf(QStringLiteral("_Link"), TVariant(kGuidA));
  FChosenType = potLine0_4;
  Click(240, 170);
  EXPECT_EQ(FMessages.size(), 1);
  EXPECT_EQ(Value(QStringLiteral("SELECT Код_типа_объекта FROM Объект WHERE GUID = '%1'").arg(kGuidA)), "10");
  Layer(1)->SetLocked(false);

  // Another prefix, and a map that does not use the plug-in: nothing at all.
  line->SetValueOf(QStringLiteral("_Link"), TVariant(kGuidB));
  FAsked.clear();
  ClickWith(QStringLiteral("Other_Data"), 240, 170);
  SetProperty(QStringLiteral("UseOrvistaPower"), TVariant(false));
  ClickWith(QStringLiteral("OVPower_Data"), 240, 170);
  EXPECT_TRUE(FAsked.isEmpty());
  EXPECT_EQ(Count(QStringLiteral("GUID = '%1'").arg(kGuidB)), 0);
}

// A session the server ends is noticed by the next statement; the next
// click shows it in the status line in the user's words, and in one box for
// the whole loss, however the attempts while the server is away fail (here
// the server refuses new sessions, another reason). Connected again, one
// notice says so. The server's own text is in the log only.
TEST_F(MapToolsTest, ALostDatabaseIsToldOnceInTheUsersWordsAndItsReturnOnce) {
  ComPtr<host::IMapEditor> editor = FItem->Editor();
  ClickWith(QStringLiteral("Other_Data"), 240, 170);
  const auto& server = testing::Postgres();
  const QString name = QStringLiteral("%1 на %2:%3").arg(testing::SuiteDatabaseName(), server.SocketDir).arg(server.Port);
  EXPECT_EQ(editor->StatusText(), QStringLiteral("База: %1, подключена").arg(name));

  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  QSqlQuery pid(connection->Database());
  ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
  Exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt()));
  pid.finish();
  EXPECT_ANY_THROW(connection->Execute("SELECT 1"));
  EXPECT_FALSE(connection->Connected());

  // As the host starts the plug-in: warnings are shown.
  ShowWarnMessages = true;
  FAnswers.Answer(ui::mrOk);
  ClickWith(QStringLiteral("Other_Data"), 240, 170);
  EXPECT_EQ(editor->StatusText(), QStringLiteral("База: %1, нет связи").arg(name));
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions()[0].Type, ui::mtWarning);
  EXPECT_EQ(FAnswers.Questions()[0].Text,
            QStringLiteral("Нет связи с базой данных %1").arg(name));

  // While the server is away, attempts fail for other reasons (here the
  // session is asked of a database the server lacks): no new box.
  const QString settings = connection->ConnectionString();
  connection->SetConnectionString(QString(settings).replace(testing::SuiteDatabaseName(), QStringLiteral("no_such_db")));
  EXPECT_FALSE(TryConnectDatabase());
  for (int i = 0; i < 3; ++i) ClickWith(QStringLiteral("Other_Data"), 240, 170);
  connection->SetConnectionString(settings);
  EXPECT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_TRUE(editor->StatusText().startsWith(QStringLiteral("База: %1, отключена: ").arg(name)))
      << editor->StatusText().toStdString();
  EXPECT_FALSE(editor->StatusText().contains(u'(')) << editor->StatusText().toStdString();

  // Back: told once.
  FAnswers.Answer(ui::mrOk);
  ASSERT_TRUE(TryConnectDatabase());
  ClickWith(QStringLiteral("Other_Data"), 240, 170);
  ClickWith(QStringLiteral("Other_Data"), 240, 170);
  EXPECT_EQ(editor->StatusText(), QStringLiteral("База: %1, подключена").arg(name));
  ASSERT_EQ(FAnswers.Questions().size(), 2);
  EXPECT_EQ(FAnswers.Questions()[1].Type, ui::mtInformation);
  EXPECT_EQ(FAnswers.Questions()[1].Text, QStringLiteral("Связь с базой данных %1 восстановлена").arg(name));
  ShowWarnMessages = false;
}

TEST_F(MapToolsTest, AFailingToolClosesTheMainConnectionAndRaises) {
  FCatalogue->OnSelectFeatureObjectType = nullptr;
  Layer(1)->AllFeatures()[1]->SetValueOf(QStringLiteral("_Link"), TVariant(kGuidA));
  auto mode = UseMode(QStringLiteral("OVPower_Data"));
  ComPtr<host::IMapEditor> editor = FItem->Editor();
  EXPECT_THROW(FInfo->MapMouseDown(TVariant(editor.As<IDispatch>()), TVariant(mode.As<IDispatch>()), TVariant(), 1, 0,
                                   240, kViewHeight - 170, 240, 170),
               EPowerServiceMissing);
  EXPECT_FALSE(FInfo->DBWorkModule()->ADOConnection()->Connected());
  EXPECT_FALSE(Layer(1)->AllFeatures()[1]->Selected());
  // The status line tells the state it found at the click.
  EXPECT_TRUE(editor->StatusText().endsWith(QStringLiteral(", подключена"))) << editor->StatusText().toStdString();

  // A failing card of a new object is logged, and the click fails with it.
  ASSERT_TRUE(TryConnectDatabase());
  FCatalogue->OnSelectFeatureObjectType = [](IFeatureSetting*) { return potLine10; };
  PowerObjectServices().ShowDataForm = [](TSimplePowerObject&) -> bool { throw Exception(QStringLiteral("сбой")); };
  EXPECT_THROW(FInfo->MapMouseDown(TVariant(editor.As<IDispatch>()), TVariant(mode.As<IDispatch>()), TVariant(), 1, 0,
                                   240, kViewHeight - 170, 240, 170),
               Exception);
  EXPECT_FALSE(FInfo->DBWorkModule()->ADOConnection()->Connected());
  EXPECT_TRUE(testing::LogLines(FSettings.Path(QStringLiteral("test.log")))
                  .contains(QStringLiteral("Исключение Exception (сбой) при показе формы объекта в процедуре "
                                           "MapMouseDown/MapObjectData)")));
}

// The switch states of the figures and the database's record of each device.
class MapSwitchingTest : public MapToolsTest {
 protected:
  void SetUp() override {
    MapToolsTest::SetUp();
    // The reasons of a direct switching and of the dialog's.
    dbtest::AddDictionaryRows("Справочник_типов_коммутаций", {1, 5});
    ComPtr<IPowerObject> vacuum = FInfo->AddObject(ObjectKindNumber(potVacuumSwitch));
    vacuum->SetName(QStringLiteral("В-1"));
    vacuum.As<IPowerCommutator>()->SetState(true);
    vacuum->Post();
    FVacuum = vacuum->Id();
    ComPtr<IPowerObject> disconnector = FInfo->AddObject(ObjectKindNumber(potDisconnector));
    disconnector->SetName(QStringLiteral("Р-3"));
    disconnector.As<IPowerCommutator>()->SetState(true);
    disconnector->Post();
    FDisconnector = disconnector->Id();
    FInfo->Created.reset();
    Layer(2)->AllFeatures()[0]->SetValueOf(QStringLiteral("_Link"), TVariant(vacuum->GUID()));
    FDisconnectorFigure = Layer(2)->AllFeatures()[3];
    FDisconnectorFigure->SetValueOf(QStringLiteral("_Link"), TVariant(disconnector->GUID()));
    FColouring->OnColorizeFeeders = [this](IPowerInfoSystem*, host::IMapEditor*, bool ShowDialog) {
      FAsked << QStringLiteral("feeders:%1").arg(ShowDialog);
    };
    SetProperty(QStringLiteral("OVPower_UpdateFeeders"), TVariant(true));
    UseMode(QStringLiteral("OVPower_Commutation"));
  }
  static QString StoredState(int32_t id) {
    return Value(QStringLiteral("SELECT Состояние FROM Коммутатор WHERE Код_коммутатора = %1").arg(id));
  }
  static int Archive(int32_t id) {
    return Value(QStringLiteral("SELECT count(*) FROM Архив_коммутаций WHERE Код_коммутатора = %1").arg(id)).toInt();
  }
  bool FigureState(int index) { return Layer(2)->AllFeatures()[size_t(index)]->ValueOf(QStringLiteral("_State")).ToBoolean(); }

  testing::TScopedMapColouring FColouring;
  int32_t FVacuum = 0, FDisconnector = 0;
  ComPtr<host::THostFeature> FDisconnectorFigure;
};

TEST_F(MapSwitchingTest, ADisconnectorSwitchesDirectlyAndAVacuumSwitchThroughTheDialog) {
  Click(300, 300);
  EXPECT_EQ(FAsked, QStringList{QStringLiteral("feeders:0")});  // no dialog
  EXPECT_FALSE(FDisconnectorFigure->ValueOf(QStringLiteral("_State")).ToBoolean());
  EXPECT_EQ(StoredState(FDisconnector), "false");
  EXPECT_EQ(Value(QStringLiteral("SELECT Код_типа_коммутации FROM Архив_коммутаций WHERE Код_коммутатора = %1")
                      .arg(FDisconnector)),
            QString::number(kOperativeSwitchingType));

  FAsked.clear();
  Click(110, 20);  // on the line too: only switching apparatus are picked
  EXPECT_EQ(FAsked, (QStringList{QStringLiteral("switch dialog"), QStringLiteral("feeders:0")}));
  EXPECT_FALSE(FigureState(0));
  EXPECT_EQ(StoredState(FVacuum), "false");
  EXPECT_FALSE(Layer(2)->AllFeatures()[0]->Selected());

  // A cancelled dialog changes nothing.
  FAsked.clear();
  FSwitchInDialog = false;
  Click(110, 20);
  EXPECT_EQ(FAsked, QStringList{QStringLiteral("switch dialog")});
  EXPECT_FALSE(FigureState(0));
  EXPECT_EQ(StoredState(FVacuum), "false");
  EXPECT_EQ(Archive(FVacuum), 1);
}

// Every kind the tool switches without the dialog (every kind whose object
// is a switching apparatus, but the dialog's) switches from the map on the
// schema's own reasons: the tool's reason is a row the schema holds.
TEST_F(MapSwitchingTest, EveryKindSwitchedWithoutTheDialogSwitchesOnTheSchemasOwnReason) {
  Exec(QStringLiteral("DELETE FROM Справочник_типов_коммутаций WHERE Код_типа_коммутации NOT IN (7, 8, 9)"));
  QList<PowerObjectTypesConstants> kinds;
  ForEveryKind([&](const TObjectKind& kind) {
    ComPtr<IPowerObject> object = FInfo->AddObject(ObjectKindNumber(kind.Code));
    if (object && object.As<IPowerCommutator>() && !kinds.contains(kind.Code) &&
        std::find(kSwitchesWithDialog.begin(), kSwitchesWithDialog.end(), kind.Code) == kSwitchesWithDialog.end())
      kinds << kind.Code;
  });
  FInfo->Created.reset();
  // The apparatus the tool picks are among them.
  for (PowerObjectTypesConstants code : kCommutationCandidates)
    if (std::find(kSwitchesWithDialog.begin(), kSwitchesWithDialog.end(), code) == kSwitchesWithDialog.end())
      EXPECT_TRUE(kinds.contains(code)) << ObjectKindNumber(code);
  for (PowerObjectTypesConstants kind : kinds) {
    const int32_t code = ObjectKindNumber(kind);
    SCOPED_TRACE(code);
    ComPtr<IPowerObject> device = FInfo->AddObject(code);
    device->SetName(QStringLiteral("Аппарат %1").arg(code));
    device.As<IPowerCommutator>()->SetState(true);
    device->Post();
    FInfo->Created.reset();
    FDisconnectorFigure->SetValueOf(QStringLiteral("_Link"), TVariant(device->GUID()));
    FDisconnectorFigure->SetValueOf(QStringLiteral("_State"), TVariant(true));
    FAsked.clear();
    Click(300, 300);
    EXPECT_EQ(FAsked, QStringList{QStringLiteral("feeders:0")});
    EXPECT_EQ(StoredState(device->Id()), "false");
    EXPECT_FALSE(FDisconnectorFigure->ValueOf(QStringLiteral("_State")).ToBoolean());
    EXPECT_EQ(Value(QStringLiteral("SELECT Код_типа_коммутации || ' ' || Старое_состояние || ' ' || Новое_состояние "
                                   "FROM Архив_коммутаций WHERE Код_коммутатора = %1")
                        .arg(device->Id())),
              QStringLiteral("%1 true false").arg(kOperativeSwitchingType));
  }
}

// Another user switched the device after this map read it: the save is
// refused, the user is told, and the symbol, the stored state and the
// archive stay as the other user left them.
TEST_F(MapSwitchingTest, ASwitchingAnotherUserStoredFirstLeavesTheSymbolAsItWas) {
  const bool shown = FigureState(0);
  // The other user's switching, stored after the click read the device.
  FCardWindows->OnShowSwitchReasonForm = [this](IPowerCommutator* Commutator) {
    ComPtr<IPowerObject> other = FInfo->ObjectByID(FVacuum);
    other.As<IPowerCommutator>()->Switch(5);
    other->Post();
    Commutator->Switch(5);
    return true;
  };
  FAnswers.Answer(ui::mrOk);
  Click(110, 20);
  EXPECT_TRUE(FAnswers.LastText().contains(QStringLiteral("другим пользователем"))) << FAnswers.LastText().toStdString();
  EXPECT_EQ(FigureState(0), shown);  // the symbol did not move
  EXPECT_EQ(StoredState(FVacuum), "false");
  EXPECT_EQ(Archive(FVacuum), 1);
}

TEST_F(MapSwitchingTest, ARefusedDirectSwitchLeavesTheFigureTheDatabaseAndTheFeedersAlone) {
  FInfo->RefuseSwitching = true;
  // The figure shows the device off while it is on: only a switching may change that.
  FDisconnectorFigure->SetValueOf(QStringLiteral("_State"), TVariant(false));
  Click(300, 300);
  ASSERT_TRUE(FInfo->Refusing);
  EXPECT_EQ(FInfo->Refusing->Calls, 1);
  EXPECT_TRUE(FAsked.isEmpty()) << FAsked.join(u';').toStdString();
  EXPECT_FALSE(FDisconnectorFigure->ValueOf(QStringLiteral("_State")).ToBoolean());
  EXPECT_EQ(StoredState(FDisconnector), "true");
  EXPECT_EQ(Archive(FDisconnector), 0);
  bool logged = false;
  for (const QString& line : testing::LogLines(FSettings.Path(QStringLiteral("test.log"))))
    logged = logged || line.contains(QStringLiteral("не переключён"));
  EXPECT_TRUE(logged);
}

TEST_F(MapToolsTest, BindingAsksBeforeRebindingAndUnbindingAShapeLayerClearsIdAndLink) {
  ComPtr<IPowerObject> first = Stored(potSupport, QStringLiteral("Опора 1"));
  ComPtr<IPowerObject> second = Stored(potSupport, QStringLiteral("Опора 2"));
  auto shapes = MakeComObject<host::THostLayer>(QStringLiteral("Опоры"), 2, 13);
  shapes->AddFieldDef({QStringLiteral("ID"), 0, 10, 0});
  shapes->AddFieldDef({QStringLiteral("_LINK"), 2, 40, 0});
  FItem->HostMap()->AddLayer(shapes);
  SetProperty(QStringLiteral("OVPower_Layers_13"), QStringLiteral("1[31,];"));
  auto figure = shapes->AddFeature(1, host::TGeometryType::Point, {QPointF(100, 350)});
  figure->SetValueOf(QStringLiteral("ID"), TVariant(7));
  figure->SetValueOf(QStringLiteral("_LINK"), TVariant(first->GUID()));
  QList<int32_t> chooserTypes;
  FDictionaries->OnConfirmRebindFigure = [&](IPowerObject* Object) {
    FAsked << QStringLiteral("rebind:") + Object->Name();
    return false;
  };
  FCatalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>&,
                                          IPowerObject*) {
    chooserTypes = Types;
    FAsked << Caption;
    return second->Id();
  };
  ClickWith(QStringLiteral("OVPower_Bind"), 100, 350);
  EXPECT_EQ(FAsked, QStringList{QStringLiteral("rebind:Опора 1")});
  EXPECT_EQ(LinkOf(figure, QStringLiteral("_LINK")), first->GUID());
  FDictionaries->OnConfirmRebindFigure = [&](IPowerObject*) { return true; };
  Click(100, 350);
  EXPECT_EQ(chooserTypes, (QList<int32_t>{-1, 31}));
  EXPECT_EQ(FAsked.last(), QStringLiteral("Выберите объект"));
  EXPECT_EQ(LinkOf(figure, QStringLiteral("_LINK")), second->GUID());
  EXPECT_FALSE(figure->Selected());

  // Unbinding asks first; a refusal keeps the link.
  bool confirm = false;
  FDictionaries->OnConfirmUnbind = [&](IPowerObject* Object) {
    FAsked << QStringLiteral("unbind:") + Object->Name();
    return confirm;
  };
  FAsked.clear();
  ClickWith(QStringLiteral("OVPower_UnBind"), 100, 350);
  EXPECT_EQ(FAsked, QStringList{QStringLiteral("unbind:Опора 2")});
  EXPECT_EQ(LinkOf(figure, QStringLiteral("_LINK")), second->GUID());
  confirm = true;
  Click(100, 350);
  EXPECT_EQ(LinkOf(figure, QStringLiteral("_LINK")), QString());
  EXPECT_EQ(LinkOf(figure, QStringLiteral("ID")), QString());
  // A layer another user edits is not touched.
  figure->SetValueOf(QStringLiteral("_LINK"), TVariant(first->GUID()));
  shapes->SetEditing(false);
  shapes->SetLocked(true);
  FAsked.clear();
  Click(100, 350);
  EXPECT_TRUE(FAsked.isEmpty());
  EXPECT_EQ(LinkOf(figure, QStringLiteral("_LINK")), first->GUID());
}

TEST_F(MapToolsTest, QuickInformationShowsTheObjectWithTheFigureMarked) {
  ComPtr<IPowerObject> support = Stored(potSupport, QStringLiteral("Опора 17"));
  auto figure = Layer(1)->AllFeatures()[2];  // a support at (200, 20), on the line too
  figure->SetValueOf(QStringLiteral("_Link"), TVariant(support->GUID()));
  bool shown = false;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TQuickInfoForm&>(d);
    EXPECT_EQ(form.NameLabel->text(), QStringLiteral("Опора 17"));
    EXPECT_TRUE(figure->Selected());
    shown = true;
    return ui::mrCancel;
  });
  ClickWith(QStringLiteral("OVPower_QuickInfo"), 200, 20);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(figure->Selected());

  // A long name reads whole: the window grows to it.
  const QString longName = QStringLiteral("Опора №117 ответвления ВЛ-10 кВ Ф-2 на КТП-250 кВА \"Садовое товарищество\"");
  support->SetName(longName);
  support->Post();
  shown = false;
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TQuickInfoForm&>(d);
    EXPECT_EQ(form.NameLabel->text(), longName);
    EXPECT_GE(form.NameLabel->width(), form.NameLabel->fontMetrics().horizontalAdvance(longName));
    EXPECT_LE(form.NameLabel->geometry().right(), form.GroupBox1->width()) << "inside its group";
    EXPECT_LE(form.GroupBox1->geometry().right(), form.width());
    shown = true;
    return ui::mrCancel;
  });
  ClickWith(QStringLiteral("OVPower_QuickInfo"), 200, 20);
  EXPECT_TRUE(shown);
}

TEST_F(MapToolsTest, GraphHighlightingFollowsTheSubMode) {
  testing::TScopedNetworkGraph graph;
  graph->OnFlashConnectedAtPoint = [&](IPowerInfoSystem*, host::IMapEditor*, bool Ignore, host::IModelPoint* Point) {
    FAsked << QStringLiteral("connected:%1:%2,%3").arg(Ignore).arg(Point->X()).arg(Point->Y());
  };
  graph->OnFlashFeederAtPoint = [&](IPowerInfoSystem*, host::IMapEditor*, host::IModelPoint* Point) {
    FAsked << QStringLiteral("feeder:%1,%2").arg(Point->X()).arg(Point->Y());
  };
  auto mode = UseMode(QStringLiteral("OVPower_FlashConnected"));
  ComPtr<host::IMapEditor> editor = FItem->Editor();
  auto click = [&](const QString& sub) {
    ComPtr<host::ICustomSubMode> subMode =
        sub.isEmpty() ? nullptr : mode->AddSubMode(QStringLiteral("-"), 0, sub);
    FInfo->MapMouseDown(TVariant(editor.As<IDispatch>()), TVariant(mode.As<IDispatch>()),
                        subMode ? TVariant(subMode.As<IDispatch>()) : TVariant(), 1, 0, 5, 5, 15.5, 20);
  };
  for (const char* sub : {"OVPower_FlashConnected", "OVPower_FlashConnected.NoCommutator", "OVPower_FlashFeeder", "",
                          "OVPower_Other"})
    click(QString::fromLatin1(sub));
  EXPECT_EQ(FAsked, (QStringList{"connected:0:15.5,20", "connected:1:15.5,20", "feeder:15.5,20"}));
}

TEST_F(MapToolsTest, PickingPrefersSelectedThenTypes69And98ThenOthersThenLines) {
  auto layer = AddLayer(QStringLiteral("Разное"), 5, 14,
                        QStringLiteral("5[8,];6[9,];69[55,];98[31,];7[77,];8[71,];9[10001,];11[31,];"));
  ComPtr<IMapSettings> settings = FInfo->ActiveMapSettings();
  settings->SetMap(TVariant(ComPtr<host::IProjectMap>(FItem).As<IDispatch>()));
  settings->ReadSettingsFromMap();
  auto at = [&](int32_t def) { return layer->AddFeature(def, host::TGeometryType::Point, {QPointF(10, 380)}); };
  auto pick = [&](bool priority) {
    ComPtr<host::IModelPoint> point = host::CoModelPoint::Create(10, 380);
    ComPtr<host::IFeature> f = PickFeatureAt(FInfo.get(), layer.get(), point.get(), 5, priority);
    return f ? f->DefID() : -1;
  };
  auto line = at(5);
  EXPECT_EQ(pick(true), 5);
  at(9);  // stands for no object: never picked
  auto other = at(11);
  EXPECT_EQ(pick(true), 11);
  at(98);
  EXPECT_EQ(pick(true), 98);
  at(69);
  EXPECT_EQ(pick(true), 69);
  other->SetSelected(true);
  EXPECT_EQ(pick(true), 11);
  line->SetSelected(true);  // a selected line is still a line
  EXPECT_EQ(pick(true), 11);
  // Without priority only switching apparatus count, the last one winning.
  EXPECT_EQ(pick(false), -1);
  at(7);
  at(8);
  EXPECT_EQ(pick(false), 8);
}

// The demo's switch В-1 sits on line Ф-1, the lines' layer active: data
// entry on the symbol opens the switch, whatever layer is active; among
// figures of one kind the layer drawn on top wins; a hidden layer is passed over.
TEST_F(MapToolsTest, DataEntryOnASwitchOverALineOpensTheSwitch) {
  ComPtr<IPowerObject> line = Stored(potLine10, QStringLiteral("ВЛ Ф-1"));
  ComPtr<IPowerObject> breaker = Stored(potVacuumSwitch, QStringLiteral("В-1"), line->Id());
  ComPtr<IPowerObject> support = Stored(potSupport, QStringLiteral("Опора 7"), line->Id());
  // Ф-1's figures run through (110, 20); В-1 is drawn there.
  for (const auto& figure : Layer(1)->AllFeatures())
    if (LinkOf(figure) == QStringLiteral("{D3E40000-0000-4000-8000-00000000000E}"))
      figure->SetValueOf(QStringLiteral("_Link"), TVariant(line->GUID()));
  Layer(2)->AllFeatures()[0]->SetValueOf(QStringLiteral("_Link"), TVariant(breaker->GUID()));
  QStringList opened;
  PowerObjectServices().ShowDataForm = [&](TSimplePowerObject& Object) {
    opened << Object.Name();
    return false;
  };
  auto clickAt = [&](double x, double y) {
    opened.clear();
    ClickWith(QStringLiteral("OVPower_Data"), x, y);
    return opened.join(u',');
  };
  for (int32_t active : {1, 2}) {
    Container()->SetActiveLayer(Layer(active));
    EXPECT_EQ(clickAt(110, 20), QStringLiteral("В-1")) << "active layer " << active;
  }
  // The line alone, away from the symbol.
  EXPECT_EQ(clickAt(150, 20), QStringLiteral("ВЛ Ф-1"));
  // A symbol of the same kind on a layer above the switches' wins.
  auto top = AddLayer(QStringLiteral("Опоры сверху"), 5, 20, QStringLiteral("7[31,];"));
  Figure(20, 7, {110, 20}, support->GUID());
  EXPECT_EQ(clickAt(110, 20), QStringLiteral("Опора 7"));
  top->SetVisible(false);
  EXPECT_EQ(clickAt(110, 20), QStringLiteral("В-1"));
  Layer(2)->SetVisible(false);
  EXPECT_EQ(clickAt(110, 20), QStringLiteral("ВЛ Ф-1"));
}

TEST_F(MapToolsTest, ObjectsOfATypeAreFoundAtAPoint) {
  ComPtr<IPowerObject> support = Stored(potSupport, QStringLiteral("Опора 5"));
  Layer(1)->AllFeatures()[3]->SetValueOf(QStringLiteral("_Link"), TVariant(support->GUID()));  // at (180, 140)
  ComPtr<IMapSettings> settings = FInfo->ActiveMapSettings();
  settings->SetMap(TVariant(ComPtr<host::IProjectMap>(FItem).As<IDispatch>()));
  settings->ReadSettingsFromMap();
  CurrentMapEditor = FItem->Editor();
  ComPtr<IPowerObject> found = FindObjectOfTypeAtPoint(FInfo.get(), potSupport, 185, 140);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Id(), support->Id());
  EXPECT_FALSE(FindObjectOfTypeAtPoint(FInfo.get(), potLine10, 185, 140));
  EXPECT_FALSE(FindObjectOfTypeAtPoint(FInfo.get(), potSupport, 185, 160));
  ComPtr<host::IModelPoint> point = host::CoModelPoint::Create(185, 140);
  EXPECT_EQ(FindObjectIdAtPoint(FInfo.get(), FItem->Editor().get(), potSupport, point.get()), support->Id());
  EXPECT_EQ(FindObjectIdAtPoint(FInfo.get(), FItem->Editor().get(), potLine10, point.get()), 0);
}

// The per-figure form of the search: one statement for each link.
QSet<QString> LinkedOneByOne(const QStringList& links, int32_t trashCan) {
  QSet<QString> linked;
  for (const QString& link : links) {
    QString quoted = link;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    QSqlQuery q(testing::Database());
    const QString sql = QStringLiteral("SELECT Код_объекта FROM Объект WHERE (GUID = '") + quoted +
                        QStringLiteral("')\rAND (BelongsToObj(Код_объекта,") + QString::number(trashCan) +
                        QStringLiteral(") = FALSE)");
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    if (q.next()) linked.insert(link);
  }
  return linked;
}

TEST_F(MapToolsTest, SelectUndescribedSelectsWhatThePerFigureFormSelects) {
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (900, 13, 'Корзина')"));
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID) VALUES "
                      "(901, 31, 'Живая', '%1'), (902, 31, 'В корзине', '%2'), (903, 31, 'Кавычка', '{a''b}')")
           .arg(kGuidA, kGuidB));
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = 900 WHERE Код_объекта = 902"));
  auto layer = AddLayer(QStringLiteral("Неописанные"), 5, 15, QStringLiteral("1[31,];2[10001,];"));
  const QStringList links{QString(), QStringLiteral("0"), QStringLiteral("-1"), kGuidA, kGuidB,
                          QStringLiteral("{a'b}"), QStringLiteral("{a'b} "), kGuidA.toLower(),
                          QStringLiteral("{00000000-0000-0000-0000-000000000000}"), QStringLiteral("текст")};
  std::vector<ComPtr<host::THostFeature>> figures;
  for (int i = 0; i < links.size(); ++i) figures.push_back(Figure(15, 1, QPointF(20 + 30 * i, 300), links[i]));
  auto ignored = Figure(15, 2, QPointF(20, 310));  // stands for no object
  auto outside = Figure(15, 1, QPointF(1000, 300));
  QStringList progress;
  FApp->OnStatus = [&](const QString& text) { progress << text; };

  ClickWith(QStringLiteral("OVPower_SelectUndescribed"), 5, 5);
  const QSet<QString> linked = LinkedOneByOne(links, 900);
  EXPECT_EQ(linked, (QSet<QString>{kGuidA, QStringLiteral("{a'b}")}));
  for (int i = 0; i < links.size(); ++i)
    EXPECT_EQ(figures[size_t(i)]->Selected(), !linked.contains(links[i])) << links[i].toStdString();
  EXPECT_FALSE(ignored->Selected());
  EXPECT_FALSE(outside->Selected());
  EXPECT_GT(FAnswers.BusyCount(), 0);
  // Batches of any size, as literals or as bound values, find the same links.
  EXPECT_EQ(LinkedObjectGUIDs(FInfo.get(), links, 900, 3), linked);
  const bool literals = TextLiteralsAllowed();
  SetTextLiteralsAllowed(false);
  EXPECT_EQ(LinkedObjectGUIDs(FInfo.get(), links, 900, 4), linked);
  SetTextLiteralsAllowed(literals);
  // Without a trash can every stored object counts.
  EXPECT_EQ(LinkedObjectGUIDs(FInfo.get(), links, 0, 100), (QSet<QString>{kGuidA, kGuidB, QStringLiteral("{a'b}")}));
  EXPECT_TRUE(progress.contains(QStringLiteral("Выделение несвязанных фигур")));
  EXPECT_TRUE(progress.contains(QStringLiteral("Выделение несвязанных фигур: 11 из 11")));
  EXPECT_EQ(progress.last(), QString());
}

}  // namespace
}  // namespace tavex
