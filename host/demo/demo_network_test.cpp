// The demo network as scripts/local-db makes it, and the demo map on it: every
// object loads back through the object model, and quick information of a
// figure of the demo map shows its object read from the database.
#include "host/demo/demo_network.h"
#include "host/demo/demo_dictionaries.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QDialog>
#include <QFile>
#include "core/log/log.h"
#include "platform/ui/dialogs.h"
#include "core/forms/form_helpers.h"
#include "plugin/map/map_tools.h"
#include "platform/host/model_point.h"
#include <QImage>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <QPushButton>
#include <QTemporaryDir>
#include <set>
#include <QLabel>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QSet>
#include <QSqlQuery>

#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/voltage_classes.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "host/model/project_file.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "ui/catalogue/catalogue_services.h"
#include "ui/catalogue/defects_form.h"
#include "ui/catalogue/work_details_form.h"
#include "controls/trees/tree_edit.h"
#include <QComboBox>
#include <QTreeWidgetItemIterator>
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/test_support.h"
#include "plugin/map/map_modes.h"
#include "plugin/setup/quick_info_form.h"
#include "testing/pg_fixture.h"
#include "testing/pictured_actions.h"
#include "host/window/main_window.h"
#include "host/window/feature_style.h"
#include "host/window/host_map_view.h"
#include "framework/mapwindow/container.h"
#include <QTest>
#include "objects/model/object_services.h"
#include "objects/model/simple_power_object.h"
#include "testing/fdst_server.h"
#include "controls/trees/ex_tree_view.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "core/images/tavex_images.h"
#include <QToolBar>
#include <QMenuBar>
#include "ui/catalogue/test_support.h"
#include "ui/switching/colour_paint_form.h"
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include "ui/switching/graph_queries.h"
#include "ui/switching/network_graph.h"
#include "testing/switching_map_fixture.h"
#include "ui/telemetry/protocol/fdst_protocol.h"
#include "ui/telemetry/telemetry_client.h"
#include "ui/telemetry/telemetry_features.h"
#include "host/model/host_object.h"
#include "plugin/core/ui_call_queue.h"
#include "plugin/core/test_support_services.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {
namespace {

constexpr int kViewHeight = 600;

// The switching tests' map fixture: a host application, the plug-in's system
// connected to the test server, the map services installed.
class DemoNetworkTest : public TSwitchingMapTest {
 protected:
  // Some tests lend the switching area's services: none outlives its test.
  void TearDown() override {
    TSwitchingMapTest::TearDown();
    UninstallSwitchingServices();
  }
  // The demo network and its map, open on the test server with a view of
  // 800 x kViewHeight pixels, a unit each; empty when the map did not open.
  ComPtr<host::THostProjectMap> OpenDemoMap() {
    CreateDemoNetwork(FInfo.get());
    auto project = host::LoadProjectFile(QStringLiteral(TAVEX_DEMO_PROJECT));
    auto item = project->MapItems().front();
    {
      testing::TProjectSettingsAsOwn own(*project);  // its map opens unasked
      FApp->AddProject(project, false);
      FApp->OpenMap(item);
    }
    if (!item->IsOpen()) return {};
    Connect();
    item->HostMap()->Container()->SetView(QRectF(0, 0, 800, kViewHeight), 800, kViewHeight);
    return item;
  }
  // Shows the main window, grabs it to a PNG file and counts the pixels of
  // the colour in the picture read back.
  static int ShownPixels(host::TMainWindow& window, QRgb colour) {
    window.SetIdleInterval(0);
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    // The map window draws in the background: its picture once drawn.
    if (auto* map = dynamic_cast<TCustomContainer*>(window.MapView()->Widget()))
      EXPECT_TRUE(QTest::qWaitFor([&] { return map->ContentUpdated(); }, 60000)) << "the drawing did not end";
    window.MapView()->Widget()->repaint();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("window.png"));
    if (!window.grab().save(file, "PNG")) return -1;
    const QImage image(file);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
    return count;
  }
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
  }
  static QString Value(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  }
};

TEST_F(DemoNetworkTest, EveryObjectLoadsThroughTheObjectModelAndASecondRunAddsNothing) {
  const auto& objects = DemoNetworkObjects();
  EXPECT_EQ(CreateDemoNetwork(FInfo.get()), int(objects.size()));
  EXPECT_EQ(CreateDemoNetwork(FInfo.get()), 0);
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Объект")).toInt(), int(objects.size()));
  std::set<PowerObjectTypesConstants> types;
  for (const TDemoObject& o : objects) {
    SCOPED_TRACE(o.Name);
    ComPtr<IPowerObject> object = FInfo->ObjectByGUID(QString::fromLatin1(o.Key));
    // A missing kind row would load as id 0.
    ASSERT_TRUE(object);
    EXPECT_NE(object->Id(), 0);
    EXPECT_EQ(object->ObjectTypeID(), o.Type);
    EXPECT_EQ(object->Name(), QString::fromUtf8(o.Name));
    if (o.Owner) EXPECT_EQ(object->OwnerObject()->GUID(), QString::fromLatin1(o.Owner));
    types.insert(o.Type);
  }
  // The switches carry the codes the demo telemetry server turns by default,
  // their rows the GUIDs the map links.
  for (const TDemoTelemetryCode& code : DemoTelemetryCodes()) {
    SCOPED_TRACE(code.Code);
    ComPtr<ITelemetryObject> telemetry = FInfo->TelemetryObjectByFDSTID(code.Code);
    ASSERT_TRUE(telemetry);
    EXPECT_EQ(telemetry.As<IPowerObject>()->GUID(), QString::fromLatin1(code.Key));
    EXPECT_EQ(FInfo->GuidByFDSTID(code.Code), QString::fromLatin1(code.Key));
  }
  // The switches stand as the map draws them.
  EXPECT_EQ(Value(QStringLiteral("SELECT k.Состояние::text || k.Нормальное_состояние::text FROM Коммутатор k "
                                 "JOIN Объект o ON o.Код_объекта = k.Код_коммутатора WHERE o.GUID = "
                                 "'{D3E40000-0000-4000-8000-000000000006}'")),
            QStringLiteral("truetrue"));
  EXPECT_EQ(Value(QStringLiteral("SELECT k.Состояние::text FROM Коммутатор k JOIN Объект o ON o.Код_объекта = "
                                 "k.Код_коммутатора WHERE o.GUID = '{D3E40000-0000-4000-8000-000000000007}'")),
            QStringLiteral("false"));
  // The apparatus stands at the voltage of its busbar section.
  for (const auto& [key, kv] : std::vector<std::pair<const char*, double>>{
           {"{D3E40000-0000-4000-8000-000000000006}", 10}, {"{D3E40000-0000-4000-8000-000000000007}", 10},
           {"{D3E40000-0000-4000-8000-00000000000C}", 0.4}}) {
    ComPtr<IPowerObject> apparatus = FInfo->ObjectByGUID(QString::fromLatin1(key));
    ASSERT_TRUE(apparatus);
    EXPECT_EQ(VoltageClassToKV(apparatus->UnomID()), kv) << apparatus->Name().toStdString();
  }
  // Each meter is of the type its name gives.
  for (const char* key : {"{D3E40000-0000-4000-8000-000000000017}", "{D3E40000-0000-4000-8000-000000000019}"}) {
    const ComPtr<IPowerObject> meter = FInfo->ObjectByGUID(QString::fromLatin1(key));
    ASSERT_TRUE(meter);
    const QString type = Value(QStringLiteral("SELECT t.Описание FROM Измерительный_прибор p JOIN "
                                              "Справочник_измерительных_приборов t ON t.Код_типа_прибора = "
                                              "p.Код_типа_прибора WHERE p.Код_прибора = %1")
                                   .arg(meter->Id()));
    EXPECT_FALSE(type.isEmpty()) << meter->Name().toStdString();
    EXPECT_TRUE(meter->Name().contains(type)) << meter->Name().toStdString() << " / " << type.toStdString();
  }
  // Two substations with sections, cells, switches and transformers; lines
  // with supports and spans; a cable line; consumers with meters.
  for (PowerObjectTypesConstants type : {potSubStation, potSection, potCell, potVacuumSwitch, potTransformer2W, potLine10, potSupport,
                   potAirSpan, potCableLine, potCableSegment, potConsumer, potMeter})
    EXPECT_TRUE(types.contains(type)) << ObjectKindNumber(type);
}

// A new user's first defect and first work on a demo support find their
// types in the demo's dictionaries, not an empty list and the dictionary
// editor; the cable types carry the values a line's R, X and Imax take.
TEST_F(DemoNetworkTest, ADemoSupportsFirstDefectAndWorkHaveTypesToTake) {
  CreateDemoNetwork(FInfo.get());
  ComPtr<IPowerObject> support = FInfo->ObjectByGUID(QStringLiteral("{D3E40000-0000-4000-8000-00000000000F}"));
  ASSERT_TRUE(support);
  ui::ScriptedAnswers answers;
  {
    TDefectDetailsForm form(support, nullptr);
    QStringList offered;
    for (int i = 0; i < form.DefectTypeBox()->count(); ++i) offered << form.DefectTypeBox()->itemText(i);
    EXPECT_TRUE(offered.contains(QStringLiteral("Наклон опоры"))) << offered.join(u'|').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("Течь масла"))) << "a transformer's defect";
  }
  {
    TWorkDetailsForm form(support->AddWork());
    form.RefreshButtonClick();
    QStringList offered;
    for (QTreeWidgetItemIterator it(form.WorkTypeEdit()->TreeView()); *it; ++it) offered << (*it)->text(0);
    EXPECT_TRUE(offered.contains(QStringLiteral("Осмотры")) && offered.contains(QStringLiteral("Замена опоры")))
        << offered.join(u'|').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("Испытание выключателя")));
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*)::text || ' ' || count(R0 * X0 * Imax)::text FROM "
                                 "Справочник_кабелей WHERE Описание IN ('АСБ-10 3х120', 'ААШв-10 3х185', "
                                 "'АВБбШв 4х95')")),
            QStringLiteral("3 3"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// The catalogue on a database made as scripts/local-db makes it (the schema,
// then the demo network; nothing seeded): the net opens into its
// substations and lines and on down to their apparatus, each with its card;
// objects can be added; a delete moves the object into the trash can.
TEST_F(DemoNetworkTest, TheCatalogueOpensTheDemoNetworkDownToItsApparatus) {
  CreateDemoNetwork(FInfo.get());
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  ComPtr<IPowerObject> netObject = FInfo->ObjectByGUID(QStringLiteral("{D3E40000-0000-4000-8000-000000000001}"));
  ASSERT_TRUE(netObject);
  TSimplePowerObject root(netObject->Id());
  root.SetInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  QList<PowerObjectTypesConstants> cards;
  {
    TObjectDataForm window;
    window.MakeCard = [&](PowerObjectTypesConstants Type, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
      cards << Type;
      return std::make_unique<catalogue_test::TNameCard>(Owner);
    };
    window.Prepare({&root}, false, -1);
    window.show();
    auto texts = [](QTreeWidgetItem* parent) {
      QStringList t;
      for (int i = 0; i < parent->childCount(); ++i) t << parent->child(i)->text(0);
      return t.join(u'|').toStdString();
    };
    // Opens Parent and answers its child of that text.
    auto open = [&](QTreeWidgetItem* parent, const char* text) -> QTreeWidgetItem* {
      if (!parent) return nullptr;
      parent->setExpanded(true);
      for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == QString::fromUtf8(text)) return parent->child(i);
      ADD_FAILURE() << "no \"" << text << "\" under \"" << parent->text(0).toStdString() << "\": " << texts(parent);
      return nullptr;
    };
    auto select = [&](QTreeWidgetItem* node, PowerObjectTypesConstants type) {
      ASSERT_TRUE(node);
      cards.clear();
      window.ObjTreeView()->setCurrentItem(node);
      EXPECT_EQ(cards, QList<PowerObjectTypesConstants>{type}) << node->text(0).toStdString();
    };
    QTreeWidgetItem* net = window.ObjTreeView()->topLevelItem(0);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->text(0), QStringLiteral("Районные электрические сети"));
    QTreeWidgetItem* station = open(open(net, "Подстанции"), "ПС 35/10 кВ \"Северная\"");
    select(station, potSubStation);
    QTreeWidgetItem* cell = open(open(open(station, "Секции"), "Секция шин 10 кВ №1"), "Ячейка 10 кВ Ф-1");
    select(cell, potCell);
    select(open(cell, "В-1"), potVacuumSwitch);
    select(open(open(station, "Трансформаторы двухобмоточные"), "Т-1 ТМН-6300/35"), potTransformer2W);
    QTreeWidgetItem* line = open(open(open(net, "Линии"), "Линии 10 кВ"), "ВЛ-10 кВ Ф-1");
    select(line, potLine10);
    QTreeWidgetItem* support = open(line, "Опора №2");
    select(support, potSupport);
    select(open(open(net, "Электростанции"), "Источник питания ПС \"Северная\""), potPowerStation);
    for (int i = 0; i < net->childCount(); ++i)
      EXPECT_NE(net->child(i)->text(0), QStringLiteral("Объекты вне дерева"));

    // Supports, spans and the like are added under a line.
    window.ObjTreeView()->setCurrentItem(line);
    EXPECT_TRUE(window.AddButton()->isEnabled());
    bool offersSupport = false;
    for (const auto& group : window.AddMenuItems()) {
      offersSupport = offersSupport || group.Type == potSupport;
      for (const auto& item : group.Items) offersSupport = offersSupport || item.Type == potSupport;
    }
    EXPECT_TRUE(offersSupport);

    // The trash can is there, and a delete moves into it.
    ASSERT_TRUE(window.TrashCanNode());
    window.ObjTreeView()->setCurrentItem(support);
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    window.MoveSelectedToTrashCan();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
    EXPECT_EQ(Value(QStringLiteral("SELECT t.Код_типа_объекта FROM Объект o JOIN Объект t ON t.Код_объекта = "
                                   "o.Код_объекта_владельца WHERE o.GUID = '{D3E40000-0000-4000-8000-000000000010}'")),
              QString::number(ObjectKindNumber(potTrashCan)));
  }
  SetCatalogueInfoSystem({});
}

// What the program shows of the demo map and its catalogue has pictures of
// the library: every menu item, toolbar button and mode with an image index,
// and every node of the catalogue tree opened all the way down, shows a
// picture of its meaning, none the generated tile.
TEST_F(DemoNetworkTest, MenusToolbarsAndTheCatalogueTreeShowNoGeneratedTile) {
  InstallSwitchingServices();
  auto item = OpenDemoMap();
  ASSERT_TRUE(item);
  {
    host::TMainWindow window(FApp.get());
    window.SetIdleInterval(0);
    window.IdleTick();
    const testing::TPicturedActions shown = testing::PicturedActions(&window);
    EXPECT_GT(shown.InMenus, 10) << "the plug-in's menu items show pictures";
    EXPECT_GT(shown.InToolbars, 10) << "the plug-in's toolbar buttons and modes show pictures";
    EXPECT_TRUE(shown.Tiles.isEmpty()) << shown.Tiles.join(u'\n').toStdString();
    // The command over the rows an update left is in the plug-in's menu,
    // and reads them: the demo database has none.
    QStringList items;
    QAction* rowsLeft = nullptr;
    for (QAction* top : window.menuBar()->actions())
      if (top->text() == QStringLiteral("Orvista/Power") && top->menu())
        for (QAction* a : top->menu()->actions()) {
          items << a->text();
          if (a->text() == QStringLiteral("Строки без нужных записей...")) rowsLeft = a;
        }
    ASSERT_TRUE(rowsLeft) << items.join(u',').toStdString();
    InstallCatalogueServices();
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    rowsLeft->trigger();
    UninstallCatalogueServices();
    EXPECT_EQ(answers.LastText(), QStringLiteral("Строк без нужных записей в базе данных нет."));
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  }

  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  ComPtr<IPowerObject> netObject = FInfo->ObjectByGUID(QStringLiteral("{D3E40000-0000-4000-8000-000000000001}"));
  ASSERT_TRUE(netObject);
  TSimplePowerObject root(netObject->Id());
  root.SetInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  {
    TObjectDataForm window;
    window.MakeCard = [&](PowerObjectTypesConstants, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
      return std::make_unique<catalogue_test::TNameCard>(Owner);
    };
    window.Prepare({&root}, false, -1);
    window.show();
    QStringList tiles;
    int nodes = 0;
    QSet<int32_t> images;
    // Opening a node reads its children: the walk goes down to the apparatus.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
      node->setExpanded(true);
      const int32_t image = catalogue::NodeImage(node);
      if (!catalogue::IsPlaceholder(node)) {
        ++nodes;
        images.insert(image);
        if (image < 0 || TTavexImageLibrary::IsGeneratedImage(image))
          tiles << QStringLiteral("%1 (%2)").arg(node->text(0)).arg(image);
      }
      for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    for (int i = 0; i < window.ObjTreeView()->topLevelItemCount(); ++i) walk(window.ObjTreeView()->topLevelItem(i));
    EXPECT_GT(nodes, 30);
    EXPECT_GT(images.size(), 8) << "object kinds and folders look different";
    EXPECT_TRUE(tiles.isEmpty()) << tiles.join(u'\n').toStdString();
  }
  SetCatalogueInfoSystem({});
}

// A card opened over the host's window comes up centred on it, not at the
// screen's corner over the map; closed and opened again, it comes back where
// it was left.
TEST_F(DemoNetworkTest, ACardOpensCentredOnTheHostsWindow) {
  CreateDemoNetwork(FInfo.get());
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  InstallFormHelpers();
  ComPtr<IPowerObject> station = FInfo->ObjectByGUID(QStringLiteral("{D3E40000-0000-4000-8000-000000000002}"));
  ASSERT_TRUE(station);
  TSimplePowerObject object(station->Id());
  object.SetInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  host::TMainWindow window(FApp.get());
  window.SetIdleInterval(0);
  window.setGeometry(40, 30, 720, 540);
  window.show();
  ui::SetMainForm(&window);
  QApplication::processEvents();
  QList<QRect> shown;
  ui::ScriptedAnswers answers;
  auto record = [&](QDialog& d) {
    shown << QRect(d.pos(), d.size());
    return ui::mrCancel;
  };
  answers.AnswerDialog(record);
  ShowObjectDataForm(object);
  answers.AnswerDialog(record);
  ShowObjectDataForm(object);
  ui::SetMainForm(nullptr);
  UninstallFormHelpers();
  SetCatalogueInfoSystem({});
  ASSERT_EQ(shown.size(), 2);
  const QRect host = window.frameGeometry();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  std::printf("host window %d,%d %dx%d; card %d,%d %dx%d\n", host.x(), host.y(), host.width(), host.height(),
              shown[0].x(), shown[0].y(), shown[0].width(), shown[0].height());
  EXPECT_NE(shown[0].topLeft(), QPoint(0, 0)) << "not at the screen's corner";
  // Centred on the host's window, as far as the screen lets it.
  const int left = std::clamp(host.left() + (host.width() - shown[0].width()) / 2, 0,
                              std::max(0, screen.width() - shown[0].width()));
  const int top = std::clamp(host.top() + (host.height() - shown[0].height()) / 2, 0,
                             std::max(0, screen.height() - shown[0].height()));
  EXPECT_EQ(shown[0].topLeft(), QPoint(left, top));
  EXPECT_EQ(shown[1], shown[0]) << "opened again where it was left";
}

// The catalogue window on one object, as the program opens it: the object is
// the root and its card is shown.
class TDemoCardWindow : public TObjectDataForm {
 public:
  // Opens on a stored object; with AddType, a new object of that type is
  // added under it as the window's Add command adds one.
  TDataFrameForm* OpenOn(IPowerInfoSystem& Info, IPowerObject& Object, PowerObjectTypesConstants AddType = potUnknown) {
    FRoot = std::make_unique<TSimplePowerObject>(Object.Id());
    FRoot->SetInfoSystem(ComPtr<IPowerInfoSystem>(&Info));
    Prepare({FRoot.get()}, false, -1);
    show();
    for (int i = 0; i < ObjTreeView()->topLevelItemCount(); ++i)
      if (QTreeWidgetItem* node = ObjTreeView()->topLevelItem(i); catalogue::NodeData(node) == Object.Id()) {
        if (ObjTreeView()->currentItem() != node) ObjTreeView()->setCurrentItem(node);
        break;
      }
    if (AddType != potUnknown) AddObjectOfType(AddType);
    return DataFrame() && DataFrame()->DataObj() ? DataFrame() : nullptr;
  }

 private:
  std::unique_ptr<TSimplePowerObject> FRoot;
};

// Types at the end of the card's name edit, as a user does.
void AppendToName(TDataFrameForm& Card, const QString& Text) {
  QWidget* name = Card.NameEdit();
  ASSERT_TRUE(name);
  name->setFocus();
  QTest::keyClick(name, Qt::Key_End);
  QTest::keyClicks(name, Text);
}

// What a save from the card said, and whether it stored the name typed.
QStringList SaveProblems(TDataFrameForm& Card, const ui::ScriptedAnswers& Answers, const QString& Kind) {
  QStringList problems;
  for (const ui::TQuestion& q : Answers.Questions()) problems << Kind + QStringLiteral(": ") + q.Text;
  if (Card.Modified()) problems << Kind + QStringLiteral(": осталась несохранённой");
  return problems;
}

// Opens the object's card, types at the end of its name and presses
// "Записать": whether the name was stored (what went wrong into Problems).
bool SavesAfterAnEdit(IPowerInfoSystem& Info, IPowerObject& Object, const QString& Kind, QStringList& Problems) {
  ui::ScriptedAnswers answers;
  TDemoCardWindow window;
  TDataFrameForm* card = window.OpenOn(Info, Object);
  if (!card || !card->NameEdit()) {
    Problems << Kind + QStringLiteral(": карточка не открылась");
    return false;
  }
  const QString name = Object.Name() + u'x';
  AppendToName(*card, QStringLiteral("x"));
  card->SaveButton()->click();
  Problems << SaveProblems(*card, answers, Kind);
  QSqlQuery q(testing::Database());
  q.exec(QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(Object.Id()));
  if (q.next() && q.value(0).toString() == name) return true;
  Problems << Kind + QStringLiteral(": имя не записано");
  return false;
}

// The demo's own objects save from their cards after an edit: the cards'
// checks pass on them (the dictionary entries they require among them), and
// a new object of each kind, added beside a demo object, saves with the
// first entry of each list its card requires.
TEST_F(DemoNetworkTest, EveryDemoObjectAndANewOneOfItsKindSaveFromTheirCards) {
  CreateDemoNetwork(FInfo.get());
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  QStringList problems;
  std::set<PowerObjectTypesConstants> newKinds;
  int saved = 0, added = 0;
  for (const TDemoObject& o : DemoNetworkObjects()) {
    if (!CardKindOf(o.Type) || o.Type == potTrashCan) continue;
    const QString kind = QString::fromUtf8(o.Name);
    ComPtr<IPowerObject> object = FInfo->ObjectByGUID(QString::fromLatin1(o.Key));
    if (!object) {
      problems << kind + QStringLiteral(": нет объекта");
      continue;
    }
    saved += SavesAfterAnEdit(*FInfo, *object, kind, problems);
    // A new one of the kind under the same owner (once a kind).
    ComPtr<IPowerObject> owner = object->OwnerObject();
    if (!owner || newKinds.contains(o.Type)) continue;
    newKinds.insert(o.Type);
    ui::ScriptedAnswers answers;
    TDemoCardWindow window;
    TDataFrameForm* card = window.OpenOn(*FInfo, *owner, o.Type);
    if (!card || !card->NameEdit() || card->DataObj()->Id() > 0) {
      problems << kind + QStringLiteral(": новый: карточка не открылась");
      continue;
    }
    AppendToName(*card, QStringLiteral("new %1").arg(added + 1));
    // The first entry of each list the card requires, picked in order (a
    // pick refills the lists that follow it, as the user's does).
    for (const TCardField& f : card->Fields().Fields())
      if (!f.RequiredMessage.isEmpty() && (f.Kind == cckCombo || f.Kind == cckTreeCombo) &&
          TCardFields::ControlValue(f).toInt() <= 0) {
        card->Fields().SetControlValue(f, TCardFields::FirstOffered(f));
        if (f.OnChange) f.OnChange();
      }
    card->SaveButton()->click();
    problems << SaveProblems(*card, answers, kind + QStringLiteral(" (новый)"));
    if (card->DataObj() && card->DataObj()->Id() > 0) ++added;
  }
  SetCatalogueInfoSystem({});
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  EXPECT_GE(saved, 20);
  EXPECT_GE(added, 14);
}

// A new object of every kind the catalogue's Add menu offers under a demo
// object (the menu as the window builds it) saves from its card with a name
// and the first entry of each list its card requires; where such a list
// offers nothing, the refusal names the dictionary and the button to fill it.
TEST_F(DemoNetworkTest, EveryKindTheAddMenuOffersSavesOrNamesTheEmptyDictionaryAndItsButton) {
  CreateDemoNetwork(FInfo.get());
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  QStringList problems;
  std::set<PowerObjectTypesConstants> tried;
  QStringList cardless;
  int saved = 0, told = 0;
  for (const TDemoObject& o : DemoNetworkObjects()) {
    ComPtr<IPowerObject> owner = FInfo->ObjectByGUID(QString::fromLatin1(o.Key));
    if (!owner || o.Type == potTrashCan) continue;
    QList<PowerObjectTypesConstants> kinds;
    {
      TDemoCardWindow window;
      window.OpenOn(*FInfo, *owner);
      std::function<void(const QList<TObjectDataForm::TAddMenuItem>&)> walk =
          [&](const QList<TObjectDataForm::TAddMenuItem>& Items) {
            for (const auto& item : Items) {
              if (item.Type != potUnknown && !tried.contains(item.Type)) kinds << item.Type;
              walk(item.Items);
            }
          };
      walk(window.AddMenuItems());
    }
    for (PowerObjectTypesConstants type : kinds) {
      tried.insert(type);
      const QString kind = QStringLiteral("%1 (%2) в \"%3\"").arg(CardKindOf(type) ? CardKindOf(type)->ClassName : "?")
                               .arg(ObjectKindNumber(type))
                               .arg(owner->Name());
      ui::ScriptedAnswers answers;
      for (int i = 0; i < 4; ++i) answers.Answer(ui::mrOk);
      if (!CardKindOf(type)) {
        // A node no card can save would only be lost when the user leaves it.
        cardless << kind;
        continue;
      }
      TDemoCardWindow window;
      TDataFrameForm* card = window.OpenOn(*FInfo, *owner, type);
      if (!card || card->DataObj()->Id() > 0) {
        problems << kind + QStringLiteral(": карточка нового объекта не открылась");
        continue;
      }
      if (card->NameEdit()) AppendToName(*card, QStringLiteral("New %1").arg(ObjectKindNumber(type)));
      // What else the card requires, as a user fills it: a number, a fixed text.
      for (const TCardField& f : card->Fields().Fields()) {
        if (f.RequiredMessage.isEmpty()) continue;
        const QVariant value = TCardFields::ControlValue(f);
        if ((f.Kind == cckCombo || f.Kind == cckTreeCombo) && value.toInt() <= 0 && TCardFields::FirstOffered(f) > 0)
          card->Fields().SetControlValue(f, TCardFields::FirstOffered(f));
        else if (f.Kind == cckInteger && value.toInt() == 0)
          card->Fields().SetControlValue(f, 1);
        else if (f.Kind == cckTextCombo && value.toString().isEmpty() && !f.Items.isEmpty())
          card->Fields().SetControlValue(f, f.Items.front());
        else
          continue;
        if (f.OnChange) f.OnChange();
      }
      if (card->SaveButton()) card->SaveButton()->click();
      if (card->DataObj() && card->DataObj()->Id() > 0) {
        ++saved;
      } else if (answers.LastText().contains(QStringLiteral("Справочник \"")) &&
                 (answers.LastText().contains(QStringLiteral("кнопкой \"...\"")) ||
                  answers.LastText().contains(QStringLiteral("\"Справочники...\"")))) {
        ++told;
      } else {
        problems << kind + QStringLiteral(": не записан: ") + answers.LastText();
      }
    }
  }
  SetCatalogueInfoSystem({});
  std::printf("%d kinds from the Add menu: %d saved, %d refused naming the empty dictionary\n", int(tried.size()),
              saved, told);
  EXPECT_TRUE(cardless.isEmpty()) << "offered without a card: " << cardless.join(QStringLiteral("; ")).toStdString();
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  EXPECT_GE(int(tried.size()), 20);
}

// The database an earlier version made: the demo objects without the
// dictionary entries their cards require, those dictionaries empty (the
// suite's other objects keep theirs).
void AsAnEarlierVersionMadeIt() {
  QStringList tables;
  for (const QString& t : DemoDictionaryTables()) tables << u'\'' + t + u'\'';
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral(
      "SELECT r.relname, a.attname, lower(r.relname) IN (%1), k.attname FROM pg_constraint c JOIN pg_class r ON "
      "r.oid = c.conrelid JOIN pg_class d ON d.oid = c.confrelid JOIN pg_attribute a ON a.attrelid = c.conrelid AND "
      "a.attnum = ANY (c.conkey) JOIN pg_attribute k ON k.attrelid = c.conrelid AND k.attnum = 1 WHERE c.contype = "
      "'f' AND lower(d.relname) IN (%1)")
                         .arg(tables.join(u','))));
  QStringList statements;
  while (q.next())
    if (!q.value(2).toBool())
      statements << QStringLiteral("UPDATE \"%1\" SET \"%2\" = NULL WHERE \"%3\" IN (SELECT Код_объекта FROM Объект "
                                   "WHERE GUID LIKE '{D3E%')")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(3).toString());
  QStringList deletes;
  for (const QString& t : DemoDictionaryTables()) deletes << QStringLiteral("DELETE FROM %1").arg(t);
  for (const QString& sql : statements) ASSERT_TRUE(QSqlQuery(testing::Database()).exec(sql)) << sql.toStdString();
  // A dictionary whose entries another one links is emptied after it.
  for (int pass = 0; pass < 4 && !deletes.isEmpty(); ++pass)
    for (auto it = deletes.begin(); it != deletes.end();)
      it = QSqlQuery(testing::Database()).exec(*it) ? deletes.erase(it) : it + 1;
  ASSERT_TRUE(deletes.isEmpty()) << deletes.join(u'\n').toStdString();
}

// Such a database brought up to date as scripts/local-db does on every
// start: every demo object, the larger network's copies among them, saves
// from its card after an edit; a dictionary the user filled keeps only the
// user's entries, which the demo objects then take; nothing is made, and a
// second update changes nothing.
// A database of its own: the dictionaries are emptied.
class DemoUpdateTest : public DemoNetworkTest {};

TEST_F(DemoUpdateTest, AnEarlierVersionsDemoBroughtUpToDateSavesFromItsCardsAndKeepsTheUsersDictionaries) {
  CreateDemoNetwork(FInfo.get());
  CreateLargeDemoNetwork(FInfo.get(), 2, 3);
  AsAnEarlierVersionMadeIt();
  ASSERT_EQ(Value(QStringLiteral("SELECT count(*) FROM Подстанция п JOIN Объект д ON д.Код_объекта = п.Код_подстанции "
                                 "AND д.GUID LIKE '{D3E%' WHERE п.Код_типа_подстанции IS NOT NULL")),
            "0");
  // The user's own support kind, of the lines' class.
  Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Описание, Код_класса_напряжения) VALUES ('Своя', %1)")
           .arg(KVToVoltageClass(10)));
  const QString objects = Value(QStringLiteral("SELECT count(*) FROM Объект"));
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  {
    // What the user met before: the save refused for the empty dictionary.
    ComPtr<IPowerObject> north = FInfo->ObjectByGUID(QStringLiteral("{D3E40000-0000-4000-8000-000000000002}"));
    ASSERT_TRUE(north);
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    TDemoCardWindow window;
    TDataFrameForm* card = window.OpenOn(*FInfo, *north);
    ASSERT_TRUE(card);
    AppendToName(*card, QStringLiteral("x"));
    card->SaveButton()->click();
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("Типы подстанций"))) << answers.LastText().toStdString();
    EXPECT_TRUE(card->Modified());
  }

  const TDemoUpdate done = UpdateDemoNetwork(FInfo.get());
  EXPECT_TRUE(done.Unmet.isEmpty()) << done.Unmet.join(u'\n').toStdString();
  EXPECT_GE(done.Saved, 15);
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Объект")), objects);
  EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(Описание, ',') FROM Справочник_видов_опор")), "Своя");
  const QString demo = QStringLiteral(" JOIN Объект д ON д.Код_объекта = %1 AND д.GUID LIKE '{D3E%' ");
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Опора о") + demo.arg("о.Код_опоры") +
                  QStringLiteral("JOIN Справочник_видов_опор в ON в.Код_вида_опоры = о.Код_вида_опоры WHERE в.Описание "
                                 "= 'Своя'")),
            Value(QStringLiteral("SELECT count(*) FROM Опора о") + demo.arg("о.Код_опоры")));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Подстанция п") + demo.arg("п.Код_подстанции") +
                  QStringLiteral("WHERE п.Код_типа_подстанции IS NULL")),
            "0");

  QStringList problems;
  int saved = 0;
  std::vector<QString> keys;
  for (const TDemoObject& o : DemoNetworkObjects())
    if (CardKindOf(o.Type) && o.Type != potTrashCan) keys.push_back(QString::fromLatin1(o.Key));
  keys.push_back(LargeDemoLineGUID(2));
  keys.push_back(LargeDemoSupportGUID(2, 3));
  for (const QString& key : keys) {
    ComPtr<IPowerObject> object = FInfo->ObjectByGUID(key);
    if (!object) {
      problems << key + QStringLiteral(": нет объекта");
      continue;
    }
    saved += SavesAfterAnEdit(*FInfo, *object, object->Name(), problems);
  }
  SetCatalogueInfoSystem({});
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  EXPECT_EQ(saved, int(keys.size()));
  EXPECT_EQ(UpdateDemoNetwork(FInfo.get()).Saved, 0);
}

// A database an earlier version made holds the demo transformers' ratings
// in kVA in the MVA fields: brought up to date, the dictionary rows and the
// transformers say 6.3 and 0.4 MVA; a second update changes nothing.
TEST_F(DemoUpdateTest, RatingsAnEarlierVersionWroteInKVAAreBroughtIntoMVA) {
  CreateDemoNetwork(FInfo.get());
  Exec(QStringLiteral("UPDATE Справочник_двухобм_тр SET Snom = Snom * 1000"));
  Exec(QStringLiteral("UPDATE Трансформатор SET Snom = Snom * 1000"));
  ASSERT_EQ(Value(QStringLiteral("SELECT Snom FROM Справочник_двухобм_тр WHERE Описание = 'ТМН-6300/35'")), "6300");
  for (int run = 0; run < 2; ++run) {
    UpdateDemoNetwork(FInfo.get());
    EXPECT_EQ(Value(QStringLiteral("SELECT Snom FROM Справочник_двухобм_тр WHERE Описание = 'ТМН-6300/35'")), "6.3");
    EXPECT_EQ(Value(QStringLiteral("SELECT Snom FROM Справочник_двухобм_тр WHERE Описание = 'ТМ-400/10'")), "0.4");
    for (const auto& [key, snom] : {std::pair{"{D3E40000-0000-4000-8000-000000000008}", 6.3},
                                    std::pair{"{D3E40000-0000-4000-8000-00000000000D}", 0.4}}) {
      ComPtr<IPowerObject> object = FInfo->ObjectByGUID(QString::fromLatin1(key));
      ASSERT_TRUE(object);
      ComPtr<IPowerTransformer> transformer = object.As<IPowerTransformer>();
      ASSERT_TRUE(transformer);
      EXPECT_DOUBLE_EQ(transformer->Snom(), snom) << object->Name().toStdString();
    }
  }
}

// The demo's cable types an earlier version wrote without R0, X0 and Imax
// take the demo's values, once; one a user gave a value keeps the user's.
TEST_F(DemoUpdateTest, CableTypesAnEarlierVersionWroteWithoutParametersTakeTheDemos) {
  CreateDemoNetwork(FInfo.get());
  Exec(QStringLiteral("UPDATE Справочник_кабелей SET R0 = NULL, X0 = NULL, Imax = NULL"));
  Exec(QStringLiteral("UPDATE Справочник_кабелей SET R0 = 0.3 WHERE Описание = 'ААШв-10 3х185'"));
  Exec(QStringLiteral("UPDATE Отрезок_кабеля SET Код_условий_прокладки = NULL"));
  for (int run = 0; run < 2; ++run) {
    UpdateDemoNetwork(FInfo.get());
    // Laid in the ground, the condition the current catalogue knows.
    EXPECT_EQ(Value(QStringLiteral("SELECT string_agg(у.Описание, ',') FROM Отрезок_кабеля s JOIN Объект o ON "
                                   "o.Код_объекта = s.Код_отрезка_кабеля JOIN Спр_условий_прокладки у ON "
                                   "у.Код_условий_прокладки = s.Код_условий_прокладки WHERE o.GUID LIKE '{D3E40000-%'")),
              QStringLiteral("В земле"));
    EXPECT_EQ(Value(QStringLiteral("SELECT concat_ws(' ', R0, X0, Imax) FROM Справочник_кабелей WHERE Описание = "
                                   "'АСБ-10 3х120'")),
              QStringLiteral("0.258 0.081 240"));
    EXPECT_EQ(Value(QStringLiteral("SELECT concat_ws(' ', R0, X0, Imax) FROM Справочник_кабелей WHERE Описание = "
                                   "'ААШв-10 3х185'")),
              QStringLiteral("0.3"));
  }
}

// The conversion touches only what the earlier version wrote: a demo
// transformer a user re-rated to 125 MVA keeps it, and so does a user's own
// type of 125 MVA; the demo transformer left as written is mended, once.
TEST_F(DemoUpdateTest, RatingsAUserSetAreNotConverted) {
  CreateDemoNetwork(FInfo.get());
  Exec(QStringLiteral("UPDATE Справочник_двухобм_тр SET Snom = Snom * 1000"));
  Exec(QStringLiteral("UPDATE Трансформатор SET Snom = Snom * 1000"));
  Exec(QStringLiteral("INSERT INTO Справочник_двухобм_тр (Описание, Snom) VALUES ('Силовой собственный', 125)"));
  const QString t1 = QStringLiteral("{D3E40000-0000-4000-8000-000000000008}");
  const QString t2 = QStringLiteral("{D3E40000-0000-4000-8000-00000000000D}");
  Exec(QStringLiteral("UPDATE Трансформатор t SET Snom = 125 FROM Объект o WHERE o.Код_объекта = t.Код_трансформатора "
                      "AND o.GUID = '%1'")
           .arg(t1));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    UpdateDemoNetwork(FInfo.get());
    EXPECT_EQ(Value(QStringLiteral("SELECT Snom FROM Справочник_двухобм_тр WHERE Описание = 'Силовой собственный'")), "125");
    EXPECT_EQ(Value(QStringLiteral("SELECT Snom FROM Справочник_двухобм_тр WHERE Описание = 'ТМН-6300/35'")), "6.3");
    for (const auto& [key, snom] : {std::pair{t1, 125.0}, std::pair{t2, 0.4}}) {
      ComPtr<IPowerObject> object = FInfo->ObjectByGUID(key);
      ASSERT_TRUE(object);
      ComPtr<IPowerTransformer> transformer = object.As<IPowerTransformer>();
      ASSERT_TRUE(transformer);
      EXPECT_DOUBLE_EQ(transformer->Snom(), snom) << object->Name().toStdString();
    }
  }
}

// The server stops and starts again while a modal window is open over the
// main window (a line's card or a question box, opened inside the idle work
// as a click its message loop dispatches opens them, or a question opened
// outside it):
// the main window's status line says "нет связи" (within a few of its polls)
// while the box that tells of the loss waits for its OK, the box promises nothing, and the return is told
// in the status line and a box too; the window stays open meanwhile. Each
// step is taken by a polling timer inside the windows' own message loops,
// as a user answers them.
TEST_F(DemoNetworkTest, ALostLinkIsToldInTheStatusLineWhateverWindowIsOpenAndItsReturnToo) {
  auto item = OpenDemoMap();
  ASSERT_TRUE(item);
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  InstallFormHelpers();
  // Opening the project tried its own database first: that loss and return
  // are told quietly here, before boxes are shown.
  UpdateStatusText(FInfo.get());
  const bool warned = ShowWarnMessages;
  ShowWarnMessages = true;
  host::TMainWindow window(FApp.get());
  window.SetIdleInterval(50);
  window.resize(900, 700);
  window.show();
  ui::SetMainForm(&window);
  QApplication::processEvents();
  auto statusLine = [&] {
    QStringList texts;
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) texts << label->text();
    return texts.join(u'|');
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return statusLine().contains(QStringLiteral("подключена")); }, 20000))
      << statusLine().toStdString();
  const int lineId = Value(QStringLiteral("SELECT min(Код_линии) FROM Линия")).toInt();
  ComPtr<IPowerObject> line = FInfo->ObjectByID(lineId);
  ASSERT_TRUE(line);
  TSimplePowerObject object(line->Id());
  object.SetInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));

  enum TOpened { kCardInIdle, kQuestionInIdle, kQuestion };
  for (const TOpened opened : {kCardInIdle, kQuestionInIdle, kQuestion}) {
    const bool card = opened == kCardInIdle;
    SCOPED_TRACE(card ? "a line's card" : opened == kQuestionInIdle ? "a question box of the idle work" : "a question box");
    struct TSeen {
      QString Lost, StatusLost, Back, StatusBack;
      bool BaseOpen = true;
      QString Failure;
    } seen;
    int step = 0, waits = 0;
    bool stopped = false;
    QPointer<QWidget> base;
    QElapsedTimer since;
    since.start();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* box = qobject_cast<QMessageBox*>(modal);
      auto answer = [](QMessageBox* b) { QTimer::singleShot(0, b, [b] { b->done(QMessageBox::Ok); }); };
      // A liveness bound only: a step that never comes ends the test's windows.
      if (since.elapsed() > 120000 && step < 4) {
        seen.Failure = QStringLiteral("шаг %1 не наступил").arg(step);
        if (stopped) testing::RestartPostgres();
        stopped = false;
        step = 4;
      }
      switch (step) {
        case 0:
          if (!modal) return;
          base = modal;
          testing::StopPostgres();
          stopped = true;
          step = 1;
          return;
        case 1:
          // The box waits while the status line catches up (a tick or two).
          if (!box || modal == base) return;
          seen.Lost = box->text();
          seen.StatusLost = statusLine();
          seen.BaseOpen = base && base->isVisible();
          if (!seen.StatusLost.contains(QStringLiteral("нет связи")) && ++waits < 100) return;
          waits = 0;
          answer(box);
          step = 2;
          return;
        case 2:
          if (modal != base) return;
          testing::RestartPostgres();
          stopped = false;
          step = 3;
          return;
        case 3:
          if (!box || modal == base) return;
          seen.Back = box->text();
          seen.StatusBack = statusLine();
          seen.BaseOpen = seen.BaseOpen && base && base->isVisible();
          if (!seen.StatusBack.contains(QStringLiteral("подключена")) && ++waits < 100) return;
          answer(box);
          step = 4;
          return;
        default:
          if (modal && modal != base && (box = qobject_cast<QMessageBox*>(modal))) {
            answer(box);
          } else if (base) {
            if (auto* b = qobject_cast<QMessageBox*>(base.data()))
              answer(b);
            else if (auto* d = qobject_cast<QDialog*>(base.data()))
              QTimer::singleShot(0, d, [d] { d->reject(); });
            base = nullptr;
          }
          return;
      }
    });
    poll.start();
    auto open = [&] {
      if (card)
        ShowObjectDataForm(object);
      else
        ui::MessageDlg(QStringLiteral("Продолжить?"), ui::mtConfirmation, ui::mbYesNo);
    };
    if (opened == kQuestion) {
      open();
    } else {
      bool closed = false;
      UICallQueue().Queue(
          [&] {
            open();
            closed = true;
          },
          QStringLiteral("window"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 300000));
    }
    poll.stop();
    EXPECT_TRUE(seen.Failure.isEmpty()) << seen.Failure.toStdString();
    EXPECT_TRUE(seen.StatusLost.contains(QStringLiteral("нет связи"))) << seen.StatusLost.toStdString();
    EXPECT_TRUE(seen.Lost.contains(QStringLiteral("Нет связи с базой данных"))) << seen.Lost.toStdString();
    EXPECT_FALSE(seen.Lost.contains(QStringLiteral("будут записаны"))) << seen.Lost.toStdString();
    EXPECT_TRUE(seen.Back.contains(QStringLiteral("восстановлена"))) << seen.Back.toStdString();
    EXPECT_TRUE(seen.StatusBack.contains(QStringLiteral("подключена"))) << seen.StatusBack.toStdString();
    EXPECT_TRUE(seen.BaseOpen) << "the window did not stay open";
  }
  ui::SetMainForm(nullptr);
  ShowWarnMessages = warned;
  UninstallFormHelpers();
  SetCatalogueInfoSystem({});
}

// A new object's node shows it is not stored (greyed, with a hint) while a
// save is refused, and goes with "Отмена"; a save that stores it shows it
// as any other.
TEST_F(DemoNetworkTest, ANewObjectsNodeShowsItUnstoredUntilSavedAndGoesOnCancel) {
  CreateDemoNetwork(FInfo.get());
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  ComPtr<IPowerObject> net = FInfo->ObjectByGUID(QStringLiteral("{D3E40000-0000-4000-8000-000000000001}"));
  ASSERT_TRUE(net);
  const int objects = Value(QStringLiteral("SELECT count(*) FROM Объект")).toInt();
  auto unstoredLook = [](QTreeWidgetItem* node) {
    return node && catalogue::NodeData(node) == -1 && node->foreground(0).color() != QColor(Qt::black) &&
           node->foreground(0).style() != Qt::NoBrush && node->toolTip(0) == catalogue::kUnsavedHint;
  };
  for (PowerObjectTypesConstants type : {potSubStation, potLine10}) {
    SCOPED_TRACE(ObjectKindNumber(type));
    TDemoCardWindow window;
    TDataFrameForm* card = window.OpenOn(*FInfo, *net, type);
    ASSERT_TRUE(card);
    QTreeWidgetItem* node = window.ObjTreeView()->currentItem();
    QTreeWidgetItem* owner = node ? node->parent() : nullptr;
    EXPECT_TRUE(unstoredLook(node));
    {
      // Refused: no name.
      ui::ScriptedAnswers answers;
      answers.Answer(ui::mrOk);
      card->SaveButton()->click();
      EXPECT_EQ(answers.Questions().size(), 1);
      EXPECT_EQ(window.ObjTreeView()->currentItem(), node);
      EXPECT_TRUE(unstoredLook(node));
    }
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrNo);
    card->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    ASSERT_TRUE(owner);
    for (int i = 0; i < owner->childCount(); ++i) EXPECT_NE(catalogue::NodeData(owner->child(i)), -1);
  }
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Объект")).toInt(), objects);

  // Stored: shown as any node.
  TDemoCardWindow window;
  TDataFrameForm* card = window.OpenOn(*FInfo, *net, potLine10);
  ASSERT_TRUE(card);
  QTreeWidgetItem* node = window.ObjTreeView()->currentItem();
  AppendToName(*card, QStringLiteral("VL new"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrNo);
  card->SaveButton()->click();
  ASSERT_TRUE(node);
  EXPECT_GT(catalogue::NodeData(node), 0);
  EXPECT_EQ(node->foreground(0).style(), Qt::NoBrush);
  EXPECT_TRUE(node->toolTip(0).isEmpty());
  SetCatalogueInfoSystem({});
}

// The larger network copies the rows of one line and one support saved
// through the object model: every copy loads through it too, with its owner.
TEST_F(DemoNetworkTest, TheLargerNetworksObjectsLoadThroughTheObjectModel) {
  EXPECT_EQ(CreateLargeDemoNetwork(FInfo.get(), 3, 4), 16);
  for (int i = 1; i <= 3; ++i) {
    ComPtr<IPowerObject> line = FInfo->ObjectByGUID(LargeDemoLineGUID(i));
    ASSERT_TRUE(line);
    EXPECT_NE(line->Id(), 0);
    EXPECT_EQ(line->ObjectTypeID(), potLine10);
    EXPECT_EQ(line->Name(), QStringLiteral("ВЛ-10 кВ Л-%1").arg(i));
    EXPECT_EQ(line->OwnerObject()->GUID(), LargeDemoLineGUID(0));
    for (int j = 1; j <= 4; ++j) {
      ComPtr<IPowerObject> support = FInfo->ObjectByGUID(LargeDemoSupportGUID(i, j));
      ASSERT_TRUE(support);
      EXPECT_NE(support->Id(), 0);
      EXPECT_EQ(support->ObjectTypeID(), potSupport);
      EXPECT_EQ(support->OwnerID(), line->Id());
      EXPECT_EQ(Value(QStringLiteral("SELECT Код_линии_1 FROM Опора WHERE Код_опоры = %1").arg(support->Id())).toInt(),
                line->Id());
    }
  }
  // Every copy has the kind its card requires, and the kinds' dictionaries hold entries.
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Опора WHERE Код_вида_опоры IS NULL")).toInt(), 0);
  EXPECT_GT(Value(QStringLiteral("SELECT count(*) FROM Справочник_видов_опор")).toInt(), 0);
  // Made again, it replaces itself; the map links every object once.
  EXPECT_EQ(CreateLargeDemoNetwork(FInfo.get(), 2, 2), 7);
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Объект WHERE GUID LIKE '{D3E5%' OR GUID LIKE '{D3E6%'")).toInt(), 7);
  const QByteArray item = LargeDemoMapItem(2, 2);
  auto project = host::ParseProject(
      R"({"format": "TavexGIS project", "version": 1, "items": [)" + item + "]}");
  const auto features = project->MapItems().front()->HostMap()->HostLayerBySeqID(1)->AllFeatures();
  ASSERT_EQ(features.size(), 6u);
  EXPECT_EQ(features[0]->ValueOf(QStringLiteral("_Link")).ToString(), LargeDemoLineGUID(1));
  EXPECT_EQ(features[2]->ValueOf(QStringLiteral("_Link")).ToString(), LargeDemoSupportGUID(1, 2));
}

// The larger network in the catalogue: its net carries the lines' class,
// so all its lines are listed under "Линии" as the small demo's are, and
// "Найти" walks down the opened branches to one of them; a text found
// nowhere there is said so.
TEST_F(DemoNetworkTest, TheLargerNetworksLinesAreListedAndFoundInTheCatalogue) {
  constexpr int kLines = 1000;
  CreateLargeDemoNetwork(FInfo.get(), kLines, 1);
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  ComPtr<IPowerObject> netObject = FInfo->ObjectByGUID(LargeDemoLineGUID(0));
  ASSERT_TRUE(netObject);
  TSimplePowerObject root(netObject->Id());
  root.SetInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
  {
    TObjectDataForm window;
    window.MakeCard = [](PowerObjectTypesConstants, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
      return std::make_unique<catalogue_test::TNameCard>(Owner);
    };
    window.Prepare({&root}, false, -1);
    window.show();
    QTreeWidget* tree = window.ObjTreeView();
    QTreeWidgetItem* net = tree->topLevelItem(0);
    ASSERT_TRUE(net);
    auto child = [](QTreeWidgetItem* Parent, const QString& Text) -> QTreeWidgetItem* {
      Parent->setExpanded(true);
      QStringList texts;
      for (int i = 0; i < Parent->childCount(); ++i) {
        if (Parent->child(i)->text(0) == Text) return Parent->child(i);
        texts << Parent->child(i)->text(0);
      }
      ADD_FAILURE() << "no \"" << Text.toStdString() << "\" under \"" << Parent->text(0).toStdString()
                    << "\": " << texts.join(u'|').toStdString();
      return nullptr;
    };
    QTreeWidgetItem* lines = child(net, QStringLiteral("Линии"));
    ASSERT_TRUE(lines);
    QTreeWidgetItem* tenKV = child(lines, QStringLiteral("Линии 10 кВ"));
    ASSERT_TRUE(tenKV);
    tenKV->setExpanded(true);
    EXPECT_EQ(tenKV->childCount(), kLines);
    for (int i = 0; i < net->childCount(); ++i)
      EXPECT_NE(net->child(i)->text(0), QStringLiteral("Объекты вне дерева"));

    tree->setCurrentItem(net);
    window.SearchEdit()->setText(QStringLiteral("Л-777"));
    window.Search();
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("ВЛ-10 кВ Л-777"));
    EXPECT_EQ(tree->currentItem()->parent(), tenKV);

    ui::ScriptedAnswers answers;
    window.SearchEdit()->setText(QStringLiteral("Л-1001"));
    window.Search();
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("ВЛ-10 кВ Л-777")) << "a miss keeps the selection";
    EXPECT_EQ(window.SearchStatus()->text(), QStringLiteral("Объект \"Л-1001\" не найден"));
    EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  }
  SetCatalogueInfoSystem({});
}

// The demo map's figures link the demo network: quick information of a
// figure shows its object as the database has it.
TEST_F(DemoNetworkTest, QuickInformationOfADemoFigureShowsItsObjectFromTheDatabase) {
  auto item = OpenDemoMap();
  ASSERT_TRUE(item);
  bool found = false;
  for (const auto& mode : item->HostMap()->AllModes())
    if (mode->Name() == QStringLiteral("OVPower_QuickInfo")) {
      item->HostMap()->Container()->SetCurrentMode(mode.get());
      found = true;
    }
  ASSERT_TRUE(found) << "the plug-in made no quick information mode";

  ui::ScriptedAnswers answers;
  const struct {
    double X, Y;
    const char* Guid;
    bool Owned;
  } figures[] = {{200, 20, "{D3E40000-0000-4000-8000-00000000000F}", true},   // a support of Ф-1
                 {240, 170, "{D3E40000-0000-4000-8000-000000000012}", true},  // the line Ф-2
                 {38, 20, "{D3E40000-0000-4000-8000-000000000008}", true},    // the substation's transformer
                 {340, 100, "{D3E40000-0000-4000-8000-000000000001}", false}};  // the network's border
  for (const auto& f : figures) {
    SCOPED_TRACE(f.Guid);
    // Renamed behind the plug-in's back: the form shows what is stored now.
    Exec(QStringLiteral("UPDATE Объект SET Наименование = Наименование || ' (изм.)' WHERE GUID = '%1'")
             .arg(QString::fromLatin1(f.Guid)));
    const QString stored =
        Value(QStringLiteral("SELECT Наименование FROM Объект WHERE GUID = '%1'").arg(QString::fromLatin1(f.Guid)));
    QString shown;
    answers.AnswerDialog([&](QDialog& d) {
      shown = dynamic_cast<TQuickInfoForm&>(d).NameLabel->text();
      return ui::mrCancel;
    });
    FApp->MouseDown(1, 0, int(f.X), int(kViewHeight - f.Y));
    // The name as stored now, then its owner's (the network has none).
    if (f.Owned)
      EXPECT_TRUE(shown.startsWith(stored + QStringLiteral(" ("))) << shown.toStdString();
    else
      EXPECT_EQ(shown, stored);
    EXPECT_TRUE(stored.endsWith(QStringLiteral(" (изм.)"))) << stored.toStdString();
  }
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// The demo map's network: the two 10 kV feeders leave the bus section of
// the substation through their cells, so both lines meet at the bus node
// (the section, its two cells and the power station feeding it) in one component of class 10 kV. Ф-1's
// way to its switch is a figure of its own; the feeder's main figure and a
// branch go on from the switch's node. Ф-2's open switch Р-2, within the
// line's first segment, cuts it in two: the part beyond is apart.
TEST_F(DemoNetworkTest, TheDemoMapsFeedersMeetAtTheirSubstationsBus) {
  CreateDemoNetwork(FInfo.get());
  auto project = host::LoadProjectFile(QStringLiteral(TAVEX_DEMO_PROJECT));
  auto item = project->MapItems().front();
  {
    testing::TProjectSettingsAsOwn own(*project);  // its map opens unasked
    FApp->AddProject(project, false);
    FApp->OpenMap(item);
  }
  Connect();
  ComPtr<host::IGraph> graph;
  BuildNetworkGraph(FInfo.get(), item->Editor().get(), false, false, graph);
  ASSERT_TRUE(graph);
  // The ribs in the order of the figures: Ф-1 from its switch, Ф-2 up to
  // Р-2 and beyond it, Ф-1's way to its switch, the branch.
  ASSERT_EQ(graph->RibCount(), 5);
  const int32_t bus = graph->RibNode(1, 0);
  EXPECT_EQ(graph->RibNode(3, 0), bus);
  EXPECT_EQ(graph->Nodes(bus)->ItemCount(), 4);
  const int32_t atSwitch = graph->RibNode(3, 1);
  EXPECT_NE(atSwitch, bus);
  EXPECT_EQ(graph->RibNode(0, 0), atSwitch);
  EXPECT_EQ(graph->RibNode(4, 0), atSwitch);
  EXPECT_EQ(graph->Nodes(atSwitch)->ItemCount(), 1);
  const int32_t beforeP2 = graph->RibNode(1, 1), beyondP2 = graph->RibNode(2, 0);
  EXPECT_NE(beforeP2, beyondP2);
  EXPECT_EQ(graph->Nodes(beyondP2)->ItemCount(), 1);
  LabelComponents(graph.get());
  EXPECT_EQ(graph->RibMark(0), graph->RibMark(1));
  EXPECT_EQ(graph->RibMark(4), graph->RibMark(0));
  EXPECT_NE(graph->RibMark(2), graph->RibMark(1));
  std::vector<int32_t> unoms;
  GetComponentUnoms(FInfo.get(), graph.get(), unoms);
  EXPECT_EQ(unoms.at(graph->RibMark(0)), uClass10);
}

// The map tools that ask the network graph, driven in the host on the demo
// map: "Выделение графа" flashes the network of the clicked feeder, which the
// window draws; the data entry tool gives a new switch at the far end of Ф-2
// the cell feeding Ф-2 as its owner.
TEST_F(DemoNetworkTest, GraphToolsFlashTheNetworkAndFindTheFeedingCell) {
  InstallSwitchingServices();
  const TPowerObjectServices savedObjectServices = PowerObjectServices();
  auto item = OpenDemoMap();
  ASSERT_TRUE(item);
  auto map = item->HostMap();
  auto container = map->Container();
  auto use = [&](const char* name) {
    for (const auto& mode : map->AllModes())
      if (mode->Name() == QLatin1String(name)) {
        container->SetCurrentMode(mode.get());
        return true;
      }
    return false;
  };

  ASSERT_TRUE(use("OVPower_FlashConnected"));
  FApp->MouseDown(1, 0, 130, kViewHeight - 20);  // on the line Ф-1
  std::set<QString> flashed;
  for (const auto& f : container->Flashed()) flashed.insert(f->ValueOf(QStringLiteral("_Link")).ToString());
  // Both feeders meet at the bus section with its cells.
  for (const char* guid : {"{D3E40000-0000-4000-8000-00000000000E}", "{D3E40000-0000-4000-8000-000000000012}",
                           "{D3E40000-0000-4000-8000-000000000003}", "{D3E40000-0000-4000-8000-000000000004}",
                           "{D3E40000-0000-4000-8000-000000000005}"})
    EXPECT_TRUE(flashed.count(QString::fromLatin1(guid))) << guid;
  EXPECT_FALSE(flashed.count(QStringLiteral("{D3E40000-0000-4000-8000-000000000002}")));  // the substation's area
  ASSERT_FALSE(container->GraphRecord().isEmpty());
  EXPECT_EQ(container->GraphRecord().last(), QStringLiteral("Flash: %1 figures").arg(container->Flashed().size()));
  // The window stays for the rest of the test: closing it closes the host.
  host::TMainWindow window(FApp.get());
  EXPECT_GT(ShownPixels(window, qRgb(255, 170, 0)), 200) << "the flashed figures are not drawn";

  // A new switch figure without object at Ф-2's far end.
  auto switches = map->HostLayerBySeqID(2);
  auto figure = switches->AddFeature(1, host::TGeometryType::Point, {QPointF(300, 200)});
  testing::TScopedCatalogueWindows catalogue;
  catalogue->OnSelectFeatureObjectType = [](IFeatureSetting*) { return potOilSwitch; };
  PowerObjectServices().ShowDataForm = [](TSimplePowerObject& Object) {
    Object.Post();
    return true;
  };
  // The user works on the switches' layer: its figures are picked first.
  container->SetActiveLayer(switches);
  ASSERT_TRUE(use("OVPower_Data"));
  // The window fitted the view to the map: the click's pixel from there.
  const QPoint at = container->ModelToPixel(QPointF(300, 200)).toPoint();
  FApp->MouseDown(1, 0, at.x(), at.y());
  PowerObjectServices() = savedObjectServices;
  const QString link = figure->ValueOf(QStringLiteral("_Link")).ToString();
  EXPECT_EQ(Value(QStringLiteral("SELECT o.GUID FROM Объект o JOIN Объект n ON n.Код_объекта_владельца = o.Код_объекта "
                                 "WHERE n.GUID = '%1' AND n.Код_типа_объекта = %2")
                      .arg(link)
                      .arg(ObjectKindNumber(potOilSwitch))),
            QStringLiteral("{D3E40000-0000-4000-8000-000000000005}"));
}

// Feeder colouring through the host action on the demo map as it comes, its
// power station at the substation's bus: both feeders take the colour the
// user gives the station's row and saves with the map; the supports, which
// the network does not reach, take the unsupplied colour; the window
// shows the colours.
TEST_F(DemoNetworkTest, FeederColouringThroughTheHostActionShowsInTheWindow) {
  InstallSwitchingServices();
  auto item = OpenDemoMap();
  ASSERT_TRUE(item);
  auto map = item->HostMap();
  FInfo->SetShowClrFeederDialog(true);
  constexpr TColor kGreen = 0x00A000;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TColorPaintForm&>(d);
    EXPECT_EQ(form.RowCount(), 1);
    form.SetRowColor(0, kGreen);
    form.PropListColorsChange();
    form.SaveButton->click();
    return ui::mrOk;
  });
  ComPtr<host::IAction> action = item->Editor()->Actions()->Find(QStringLiteral("TavexSoft_OrvistaPower_ColorizeFeeders"));
  ASSERT_TRUE(action);
  action->Execute();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  const TVariant stored = item->Properties()->Value(QStringLiteral("FeederColors"));
  EXPECT_TRUE(stored.ToString().startsWith(QStringLiteral("1:"))) << stored.ToString().toStdString();
  EXPECT_TRUE(stored.ToString().endsWith(QStringLiteral(";%1;").arg(kGreen))) << stored.ToString().toStdString();
  auto lines = map->HostLayerBySeqID(1);
  ComPtr<host::THostDrawingItem> f1 = lines->AllFeatures()[0]->HostDrawingItem();
  ASSERT_TRUE(f1 && f1->HasColor());
  EXPECT_EQ(f1->Color(), kGreen);
  EXPECT_TRUE(f1->PartColors().empty());
  // Ф-2 is fed up to its open switch Р-2, within its first segment, and
  // not beyond.
  ComPtr<host::THostDrawingItem> f2 = lines->AllFeatures()[1]->HostDrawingItem();
  ASSERT_TRUE(f2);
  ASSERT_EQ(f2->PartColors().size(), 2u);
  EXPECT_EQ(f2->PartColors()[0].Color, kGreen);
  EXPECT_EQ(f2->PartColors()[1].Color, 0xC0C0C0);
  const double first = std::hypot(120, 110), second = std::hypot(120, 60);
  EXPECT_NEAR(f2->PartColors()[0].To, first / 2 / (first + second), 1e-6);
  ComPtr<host::THostDrawingItem> support = lines->AllFeatures()[2]->HostDrawingItem();
  ASSERT_TRUE(support && support->HasColor());  // its fill colour, the first colour interface it has
  EXPECT_EQ(support->Color(), 0xC0C0C0);

  host::TMainWindow window(FApp.get());
  EXPECT_GT(ShownPixels(window, qRgb(0, 0xA0, 0)), 100) << "the feeders are not drawn in their colour";
}

// A feeder found on the map ("Поиск…" flashes it through its object) is a
// selection like any other: the colouring after it draws the line in the
// colouring's pen, not in the selection's red; a click on the map or Escape
// ends a find's selection, and the next find takes the last one's off.
TEST_F(DemoNetworkTest, AFoundFeederTakesTheColouringsPenAndAClickOnTheMapEndsTheFind) {
  InstallSwitchingServices();
  auto item = OpenDemoMap();
  ASSERT_TRUE(item);
  auto map = item->HostMap();
  auto lines = map->HostLayerBySeqID(1);
  // The feeders Ф-1 and Ф-2, by the links of their figures.
  ComPtr<IPowerObject> f1 = FInfo->ObjectByGUID(lines->AllFeatures()[0]->ValueOf(QStringLiteral("_Link")).ToString());
  ComPtr<IPowerObject> f2 = FInfo->ObjectByGUID(lines->AllFeatures()[1]->ValueOf(QStringLiteral("_Link")).ToString());
  ASSERT_TRUE(f1 && f2);
  auto selected = [&] {
    QStringList names;
    for (const auto& layer : map->FigureLayers())
      for (const auto& f : layer->AllFeatures())
        if (f->Selected()) names << f->ValueOf(QStringLiteral("_Link")).ToString();
    return names;
  };
  ASSERT_TRUE(f1->FlashOnMap(true));
  EXPECT_TRUE(lines->AllFeatures()[0]->Selected());
  ASSERT_TRUE(f2->FlashOnMap(true));
  EXPECT_EQ(selected(), QStringList{f2->GUID()}) << "the earlier find stays selected";

  // The colouring with nothing found, then after a find: the same picture.
  FInfo->SetShowClrFeederDialog(false);
  ComPtr<host::IAction> action = item->Editor()->Actions()->Find(QStringLiteral("TavexSoft_OrvistaPower_ColorizeFeeders"));
  ASSERT_TRUE(action);
  const QRgb red = host::SelectedFigureColor().rgb();
  map->Container()->ResetSelection();
  action->Execute();
  int redBefore = 0;
  {
    host::TMainWindow before(FApp.get());
    redBefore = ShownPixels(before, red);
  }
  ASSERT_TRUE(f1->FlashOnMap(true));
  action->Execute();
  EXPECT_TRUE(selected().isEmpty()) << selected().join(u' ').toStdString();
  host::TMainWindow window(FApp.get());
  EXPECT_EQ(ShownPixels(window, red), redBefore) << "a found line is drawn red over the colouring";

  // A click on an empty place of the map, and Escape, end a find's selection.
  QWidget* view = window.MapView()->Widget();
  for (int how = 0; how < 2; ++how) {
    ASSERT_TRUE(f1->FlashOnMap(true));
    ASSERT_FALSE(selected().isEmpty());
    if (how == 0)
      QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3, view->height() - 3));
    else
      QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(selected().isEmpty()) << (how == 0 ? "click: " : "Escape: ") << selected().join(u' ').toStdString();
  }
}

// SW4's test server sends switch states to the host running the demo map:
// the telemetry thread hands the message over, and the UI thread writes the
// switch symbols' states; nothing of the host's model is changed from
// another thread.
// The demo's own telemetry codes and the demo project's rescan setting are
// all it takes: nothing is set by hand.
TEST_F(DemoNetworkTest, TelemetryFromTheServerSetsTheDemoMapsSwitchStatesOnTheUIThread) {
  auto item = OpenDemoMap();
  ASSERT_TRUE(item);
  // The switch symbols name their objects by their "_Link" fields.
  CurrentMapEditor = item->Editor();
  ASSERT_TRUE(FInfo->ActiveMapSettings()->AutoResanTelemetryFeatures()) << "the demo project ticks the rescan";
  TelemetryFeatures().RescanFeatures(FInfo.get(), QStringLiteral("0"));
  // Telemetry drives the breakers: Р-2, a disconnector, is switched by hand.
  ASSERT_EQ(TelemetryFeatures().NLinks(), 1) << "В-1 is on the map";

  // As fdst-demo-server --ids 1,2,3 sends it: Booleans, Рубильник QS-1 has no symbol.
  TFDSTMessage message;
  message.Head().Ident = 2;
  message.AddParam(1, 6)->SetAsBoolean(false);  // В-1 goes off
  message.AddParam(2, 6)->SetAsBoolean(true);   // Р-2's code: no telemetered object
  message.AddParam(3, 6)->SetAsBoolean(true);
  testing::TFDSTTestServer server(
      {{testing::SendReceipt(), testing::SendBytes(message.GetSolidBuffer()), testing::HoldOpen(5000)}});
  UICallQueue().Clear();
  const uint64_t violations = host::HostThreadViolations();
  TTelemetryClientOptions options;
  options.Address = server.Address();
  options.Port = server.Port();
  auto thread = std::make_unique<TFDSTTelemetryThread>(options);
  thread->Resume();
  auto symbol = [&](int index) { return item->HostMap()->HostLayerBySeqID(2)->AllFeatures()[size_t(index)]->HostDrawingItem(); };
  // The states come over a socket and a thread into the call queue, which is
  // run here as the host's idle would; the deadline only guards against a hang.
  const QDeadlineTimer deadline(120000);
  const bool disconnectorShown = symbol(1)->HasState(), disconnectorState = disconnectorShown && symbol(1)->State();
  while (!deadline.hasExpired() && !symbol(0)->HasState()) {
    UICallQueue().Run();
    QThread::msleep(2);
  }
  thread.reset();
  UICallQueue().Clear();
  ASSERT_TRUE(symbol(0)->HasState()) << "the state did not arrive";
  EXPECT_EQ(symbol(0)->State(), 0);
  EXPECT_EQ(symbol(1)->HasState(), disconnectorShown);
  if (disconnectorShown) {
    EXPECT_EQ(bool(symbol(1)->State()), disconnectorState);
  }
  EXPECT_EQ(host::HostThreadViolations(), violations);
  // The map view grabbed: the switched-off symbol is drawn hollow.
  host::TMainWindow window(FApp.get());
  ShownPixels(window, 0);
  const QImage view = window.MapView()->Widget()->grab().toImage();
  const QPoint off = window.MapView()->ModelToWidget(QPointF(110, 20)).toPoint();
  EXPECT_EQ(QColor(view.pixel(off)), QColor(Qt::white));
  TelemetryFeatures().Clear();
}

}  // namespace
}  // namespace tavex
