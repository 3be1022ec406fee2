// A day's work through the running program, step by step in the order a
// user meets it; the steps share the one running host and build on each
// other's results.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

#include "acceptance/tour.h"
#include "host/model/features.h"
#include "host/model/project.h"
#include "host/model/properties.h"
#include "host/window/feature_style.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/automation/factory.h"
#include "platform/automation/rot.h"
#include "platform/spreadsheet/calc_office.h"
#include "platform/spreadsheet/interfaces.h"
#include "testing/peer_tools.h"
#include "testing/workbook_check.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/window/main_window.h"

namespace tavex::tour {
namespace {

// The demo network's first support of feeder 1, and feeder 2's line, and
// where the map shows them.
const QString kSupport = QStringLiteral("{D3E40000-0000-4000-8000-00000000000F}");
const QPointF kSupportAt(200, 20);
const QString kLine = QStringLiteral("{D3E40000-0000-4000-8000-000000000012}");
const QPointF kLineAt(240, 170);

const QString kRenamedLine = QStringLiteral("ВЛ-10 кВ Ф-2 Заречная");
// Feeder 1's line, which holds the support, and the support kind step 6
// adds to its dictionary and gives the support.
const QString kFeeder = QStringLiteral("{D3E40000-0000-4000-8000-00000000000E}");
const QString kSupportKind = QStringLiteral("СВ-105 (промежуточная)");

// Adds the support kind to the dictionary of the database the information
// system works on, of the voltage class of feeder 1, as a script does.
void AddSupportKind(IDispatch* Info, int Unom) {
  constexpr int kSupportKinds = 13, kAdd = 1, kDone = 0;
  EXPECT_EQ(OleCallMethod(Info, QStringLiteral("SetDictValues"),
                          {TVariant(kSupportKinds), TVariant(kAdd), TVariant(),
                           TVariant(QStringLiteral("\"Description\":\"%1\",\"CircuitCount\":\"1\",\"PostTypeID\":\"1\","
                                                   "\"BasePostCount\":\"1\",\"WireLocationID\":\"1\",\"StayCount\":\"0\","
                                                   "\"UnomID\":\"%2\"")
                                        .arg(kSupportKind)
                                        .arg(Unom))})
                .ToInteger(),
            kDone);
}

// A connection, not yet open, of the cluster's superuser to Database of the
// tour's cluster, named Prefix and the database.
QSqlDatabase ClusterDatabase(const QString& Prefix, const QString& Database) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Prefix + Database);
  db.setHostName(Tour().DatabaseDir);
  db.setPort(Tour().Port);
  db.setDatabaseName(Database);
  db.setUserName(QStringLiteral("postgres"));
  return db;
}

// The other kinds the tour database's supports stand as (the demo's own),
// added to Database by their descriptions, as an export names them.
void CopyStoredSupportKinds(const QString& Database) {
  QSqlQuery from(Db());
  from.prepare(QStringLiteral("SELECT DISTINCT k.Описание, k.Код_класса_напряжения FROM Справочник_видов_опор k JOIN "
                              "Опора p ON p.Код_вида_опоры = k.Код_вида_опоры WHERE k.Описание <> ?"));
  from.addBindValue(kSupportKind);
  from.exec();
  QSqlDatabase db = ClusterDatabase(QStringLiteral("kinds-"), Database);
  ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
  while (from.next()) {
    QSqlQuery to(db);
    to.prepare(QStringLiteral("INSERT INTO Справочник_видов_опор (Описание, Код_класса_напряжения) VALUES (?, ?)"));
    to.addBindValue(from.value(0));
    to.addBindValue(from.value(1));
    EXPECT_TRUE(to.exec()) << to.lastError().text().toStdString();
  }
}

// The rows of the tour's dictionaries of wires (the demo's wire pieces
// name a grade and its parameters), copied as they are, keys and all, into
// Database: the empty database has none of them.
void CopyWireDictionaries(const QString& Database) {
  QSqlDatabase db = ClusterDatabase(QStringLiteral("wires-"), Database);
  ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
  for (const QString table : {QStringLiteral("Справочник_проводов"), QStringLiteral("Спр_парам_проводов")}) {
    QSqlQuery from(Db());
    ASSERT_TRUE(from.exec(QStringLiteral("SELECT * FROM ") + table)) << from.lastError().text().toStdString();
    while (from.next()) {
      const QSqlRecord row = from.record();
      QStringList columns, marks;
      for (int i = 0; i < row.count(); ++i) columns << row.fieldName(i), marks << QStringLiteral("?");
      QSqlQuery to(db);
      to.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING")
                     .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
      for (int i = 0; i < row.count(); ++i) to.addBindValue(row.value(i));
      EXPECT_TRUE(to.exec()) << to.lastError().text().toStdString();
    }
  }
}

// The voltage class of feeder 1's line.
int FeederUnom(IDispatch* Info) {
  ComPtr<IDispatch> line =
      OleGetProperty(Info, QStringLiteral("ObjectByGUID"), {TVariant(kFeeder)}).ToUnknown().As<IDispatch>();
  EXPECT_TRUE(line);
  return line ? OleGetProperty(line.get(), QStringLiteral("UnomID")).ToInteger() : 0;
}

int Pixels(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
  return count;
}

// The colour the map view shows at a model point.
QColor ShownAt(const QImage& window, QPointF at) {
  const QPoint pixel = MapWidget()->mapTo(Tour().Window, MapPixel(at));
  return QColor(window.pixel(pixel));
}

// The colour of a thin line drawn through a model point: the most saturated
// pixel around it (its edges are blended into the background).
QColor LineColourAt(const QImage& window, QPointF at) {
  const QPoint centre = MapWidget()->mapTo(Tour().Window, MapPixel(at));
  QColor best = QColor(window.pixel(centre));
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const QColor c(window.pixel(centre + QPoint(dx, dy)));
      if (c.hsvSaturation() > best.hsvSaturation()) best = c;
    }
  return best;
}

// The X server of this program's windows (none on the offscreen platform).
xcb_connection_t* XConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t XAtom(const char* name) {
  xcb_connection_t* c = XConnection();
  if (!c) return XCB_ATOM_NONE;
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
  std::free(r);
  return atom;
}

// A property of a window as the window manager reads it: its 32-bit values
// (atoms, window ids).
std::vector<uint32_t> XProperty(WId window, const char* name) {
  xcb_connection_t* c = XConnection();
  if (!c) return {};
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, xcb_window_t(window), XAtom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
  std::vector<uint32_t> values;
  if (r && r->format == 32) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    values.assign(v, v + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return values;
}

// Whether the window asks the window manager to keep it above the others.
bool XWindowAbove(WId window) {
  const std::vector<uint32_t> state = XProperty(window, "_NET_WM_STATE");
  const xcb_atom_t above = XAtom("_NET_WM_STATE_ABOVE");
  return above != XCB_ATOM_NONE && std::find(state.begin(), state.end(), above) != state.end();
}

// The window the window manager keeps this one above (0 when none).
uint32_t XTransientFor(WId window) {
  const std::vector<uint32_t> values = XProperty(window, "WM_TRANSIENT_FOR");
  return values.empty() ? 0 : values.front();
}

// The status line says the database is connected; the plug-in's menu and
// toolbars are on the map window.
TEST(DayOfWork, Step1TheDatabaseIsConnectedAndThePluginIsOnTheMap) {
  host::TMainWindow* window = Tour().Window;
  ASSERT_TRUE(window);
  const QString connected = QStringLiteral("База: %1 на %2:%3, подключена")
                                .arg(Tour().DatabaseName, Tour().DatabaseDir)
                                .arg(Tour().Port);
  EXPECT_TRUE(WaitFor([&] {
    for (const QLabel* label : window->statusBar()->findChildren<QLabel*>())
      if (label->text() == connected) return true;
    return false;
  })) << "the status line does not say " << connected.toStdString();

  ASSERT_TRUE(WaitFor([&] { return window->findChild<QToolBar*>(QStringLiteral("Orvista/Power")) != nullptr; }));
  EXPECT_GE(window->findChild<QToolBar*>(QStringLiteral("Orvista/Power"))->actions().size(), 20);
  // The plug-in's map modes are among the map window's tools.
  QStringList modes;
  if (const QToolBar* bar = window->findChild<QToolBar*>(QStringLiteral("HostModes")))
    for (const QAction* a : bar->actions()) modes << a->text();
  for (const char* mode : {"Краткая информация", "Ввод данных", "Коммутация"})
    EXPECT_TRUE(modes.contains(QString::fromUtf8(mode))) << modes.join(u',').toStdString();
  QStringList menus;
  for (const QAction* menu : window->menuBar()->actions()) menus << menu->text();
  EXPECT_TRUE(menus.contains(QStringLiteral("Orvista/Power"))) << menus.join(u',').toStdString();
  Screenshot(QStringLiteral("connected"));
}

// Quick information on a figure shows its object; the data tool on the
// same figure opens its card, where a new name is typed and saved: the row
// and its audit row are stored, and the card opened again shows the name.
TEST(DayOfWork, Step2QuickInformationAndTheCardOfAFigure) {
  ChooseTool(QStringLiteral("Краткая информация"));
  QStringList shown;
  WhenModal([&](QWidget& form) {
    shown = Texts(form);
    Screenshot(QStringLiteral("quick-info"), &form);
    Press(form, QStringLiteral("CancelButton"));
  });
  ClickMap(kLineAt);
  ASSERT_TRUE(ModalAnswersDone()) << "no quick information shown";
  EXPECT_TRUE(shown.filter(QStringLiteral("ВЛ-10 кВ Ф-2")).size() > 0) << shown.join(u'|').toStdString();

  const int id = Value(QStringLiteral("SELECT Код_объекта FROM Объект WHERE GUID = '%1'").arg(kLine)).toInt();
  ASSERT_GT(id, 0);
  const int audits = Value(QStringLiteral("SELECT count(*) FROM Архив_изменений")).toInt();
  const QString renamed = kRenamedLine;
  ChooseTool(QStringLiteral("Ввод данных"));
  QString card;
  WhenModal([&](QWidget& window) {
    card = window.objectName();
    QWidget* name = window.findChild<QWidget*>(QStringLiteral("NameEdit"));
    QLineEdit* edit = name ? (qobject_cast<QLineEdit*>(name) ? qobject_cast<QLineEdit*>(name) : name->findChild<QLineEdit*>()) : nullptr;
    if (edit) {
      edit->setFocus();
      edit->selectAll();
      Type(edit, renamed);
    }
    Screenshot(QStringLiteral("card"), &window);
    Press(window, QStringLiteral("SaveButton"));
    Press(window, QStringLiteral("CancelButton"));
  });
  ClickMap(kLineAt);
  ASSERT_TRUE(ModalAnswersDone()) << "no card shown";
  EXPECT_EQ(card, QStringLiteral("ObjectDataForm"));
  EXPECT_EQ(Value(QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)).toString(), renamed);
  EXPECT_GT(Value(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Код_записи = %1").arg(id)).toInt(), 0);
  EXPECT_GT(Value(QStringLiteral("SELECT count(*) FROM Архив_изменений")).toInt(), audits);

  // Opened again, the card shows the stored name.
  QString again;
  WhenModal([&](QWidget& window) {
    if (QWidget* name = window.findChild<QWidget*>(QStringLiteral("NameEdit")))
      if (QLineEdit* edit = qobject_cast<QLineEdit*>(name) ? qobject_cast<QLineEdit*>(name) : name->findChild<QLineEdit*>())
        again = edit->text();
    Press(window, QStringLiteral("CancelButton"));
  });
  ClickMap(kLineAt);
  ASSERT_TRUE(ModalAnswersDone()) << "no card shown again";
  EXPECT_EQ(again, renamed);
}

// Every table of the database as a count and a digest of its rows, in one
// statement: two readings are equal when no row was added, removed or changed.
QStringList TableDigests() {
  QSqlQuery tables(Db());
  tables.exec(QStringLiteral("SELECT quote_ident(table_schema) || '.' || quote_ident(table_name) FROM "
                             "information_schema.tables WHERE table_type = 'BASE TABLE' AND table_schema NOT IN "
                             "('pg_catalog', 'information_schema') ORDER BY 1"));
  QStringList parts;
  while (tables.next())
    parts << QStringLiteral("SELECT '%1', count(*), md5(coalesce(string_agg(t::text, '|' ORDER BY t::text), '')) "
                            "FROM %1 t")
                 .arg(tables.value(0).toString());
  QStringList digests;
  QSqlQuery q(Db());
  if (parts.isEmpty() || !q.exec(parts.join(QStringLiteral(" UNION ALL ")))) return {q.lastError().text()};
  while (q.next()) digests << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
  return digests;
}

// The host's edit tool drags the line's figure with the mouse; Ctrl+Z
// puts it back, and the database holds what it held before the drag.
TEST(DayOfWork, Step2bUndoOfAMapEditLeavesTheDatabaseAsItWas) {
  const QStringList before = TableDigests();
  ASSERT_GT(before.size(), 20) << before.join(u'\n').toStdString();
  ComPtr<host::THostFeature> figure = Figure(kLine);
  ASSERT_TRUE(figure);
  const QVector<QPointF> placed = figure->Points();

  ChooseTool(QStringLiteral("Редактирование фигур"));
  QWidget* view = MapWidget();
  const QPoint from = MapPixel(kLineAt), by(40, 30);
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  for (int step = 1; step <= 5; ++step) QTest::mouseMove(view, from + by * step / 5);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, from + by);
  ASSERT_NE(figure->Points(), placed) << "the drag did not move the line";
  EXPECT_GT(figure->Points()[0].x(), placed[0].x());
  Screenshot(QStringLiteral("line-dragged"));

  Tour().Window->activateWindow();
  QTest::qWaitForWindowActive(Tour().Window, 2000);
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(figure->Points(), placed) << "Ctrl+Z did not put the line back";
  Screenshot(QStringLiteral("drag-undone"));
  EXPECT_EQ(TableDigests(), before);
}

// The network catalogue's toolbar button asks which network to open; the
// catalogue finds the renamed line by its name and shows it on the map.
TEST(DayOfWork, Step3TheCatalogueFindsTheLineAndShowsItOnTheMap) {
  for (const auto& layer : Tour().App->HostActiveEditor()->HostMap()->FigureLayers())
    for (const auto& f : layer->AllFeatures()) f->SetSelected(false);
  QString chosen;
  WhenModal([&](QWidget& form) {
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("TreeView"));
    if (tree)
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = tree->topLevelItem(i); item->text(0) == QStringLiteral("Районные электрические сети")) {
          QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
          if (tree->currentItem()) chosen = tree->currentItem()->text(0);
        }
    Screenshot(QStringLiteral("network-chosen"), &form);
    Press(form, QStringLiteral("OkButton"));
  });
  QString found;
  WhenModal([&](QWidget& form) {
    // The search goes through the shown branches: the user opens the
    // network's branches first (the asterisk opens all below the current one).
    if (auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("ObjTreeView")))
      for (int i = 0; i < 4; ++i) QTest::keyClick(tree, Qt::Key_Asterisk);
    auto* search = form.findChild<QLineEdit*>(QStringLiteral("SearchEdit"));
    if (search) {
      search->setFocus();
      Type(search, QStringLiteral("Заречная"));
      QTest::keyClick(search, Qt::Key_Return);
    }
    if (auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("ObjTreeView")))
      if (tree->currentItem()) found = tree->currentItem()->text(0);
    if (auto* bar = form.findChild<QToolBar*>(QStringLiteral("TreeBar")))
      if (auto* show = form.findChild<QAction*>(QStringLiteral("ObjectFlashAction")))
        if (QWidget* button = bar->widgetForAction(show)) QTest::mouseClick(button, Qt::LeftButton);
    Screenshot(QStringLiteral("catalogue"), &form);
    Press(form, QStringLiteral("CancelButton"));
  });
  PressToolbarButton(QStringLiteral("Каталог сетей..."));
  ASSERT_TRUE(ModalAnswersDone()) << "no network chooser or no catalogue shown";
  EXPECT_EQ(chosen, QStringLiteral("Районные электрические сети"));
  EXPECT_TRUE(found.contains(kRenamedLine)) << found.toStdString();
  // Shown: the line's figure is selected, drawn in the selection's red.
  ComPtr<host::THostFeature> figure = Figure(kLine);
  ASSERT_TRUE(figure);
  EXPECT_TRUE(figure->Selected());
  const QImage shot = Screenshot(QStringLiteral("shown-on-map"));
  EXPECT_GT(Pixels(shot, qRgb(230, 0, 0)), 50);
  figure->SetSelected(false);
}

// Feeder colouring from a power station at the substation's bus; then the
// feeder's switch is switched off through the switching tool, its reason
// chosen in the switching dialog: the switching is archived and the map
// shows the switch off.
TEST(DayOfWork, Step4SwitchingOffAFeedersSwitchWithItsReason) {
  // В-1 on Ф-1; a point of Ф-1's way from its cell to the switch; points
  // of the feeder's main figure and of its branch, both beyond the switch
  // (the branch's point between the switch's label and the substation's,
  // clear of both whatever height the toolbars take).
  const QPointF switchAt(110, 20), wayAt(85, 20), feederAt(260, 55), branchAt(128, 34.4);
  // The user draws the substation's power station on the map and tells the
  // map which figures are stations.
  auto item = Tour().App->HostActiveEditor()->HostProjectMap();
  auto properties = item->HostProperties();
  properties->SetValue(QStringLiteral("OVPower_Layers_5"),
                       TVariant(properties->Value(QStringLiteral("OVPower_Layers_5")).ToString() + QStringLiteral("3[21,];")));
  item->HostMap()->HostLayerBySeqID(5)->AddFeature(3, host::TGeometryType::Point, {QPointF(60, 25)});
  // A script sets the colouring to run after each switching, without asking.
  ComPtr<IDispatch> info = InfoSystem();
  ASSERT_TRUE(info);
  OleSetProperty(info.get(), QStringLiteral("ShowClrFeederDialog"), TVariant(false));
  OleSetProperty(info.get(), QStringLiteral("UpdateFeedersAfterCommutation"), TVariant(true));

  // The colouring shows: the feeder fed from the station changes colour.
  const QColor plain = ShownAt(Screenshot(QStringLiteral("before-colouring")), feederAt);
  PressToolbarButton(QStringLiteral("Раскрасить по источникам"));
  const QImage before = Screenshot(QStringLiteral("coloured"));
  EXPECT_NE(ShownAt(before, feederAt), plain);
  EXPECT_EQ(LineColourAt(before, branchAt), LineColourAt(before, feederAt)) << "the branch is fed through the closed switch";
  EXPECT_EQ(LineColourAt(before, wayAt), LineColourAt(before, feederAt));

  const int switchedOff =
      Value(QStringLiteral("SELECT count(*) FROM Архив_коммутаций WHERE Новое_состояние = false")).toInt();
  ChooseTool(QStringLiteral("Коммутация"));
  QString device, chosen;
  WhenModal([&](QWidget& form) {
    if (auto* name = form.findChild<QLabel*>(QStringLiteral("NameLabel"))) device = name->text();
    // The reason from the list, by keys.
    auto* reason = form.findChild<QComboBox*>(QStringLiteral("ReasonEdit"));
    if (reason) {
      reason->showPopup();
      QTest::keyClick(reason->view(), Qt::Key_Down);
      QTest::keyClick(reason->view(), Qt::Key_Return);
      chosen = reason->currentText();
    }
    Screenshot(QStringLiteral("switching-reason"), &form);
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("ОК")) QTest::mouseClick(b, Qt::LeftButton);
  });
  ClickMap(switchAt);
  ASSERT_TRUE(ModalAnswersDone()) << "no switching dialog";
  EXPECT_TRUE(device.contains(QStringLiteral("В-1"))) << device.toStdString();
  // A person's switching: the manual reason, never telemetry's.
  EXPECT_EQ(chosen, QStringLiteral("Оперативное отключение"));
  EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM Архив_коммутаций WHERE Новое_состояние = false")).toInt(),
            switchedOff + 1);

  // The colouring runs again after the switching: the main figure and the
  // branch behind the opened switch lose the feeder's colour, its way from
  // the bus to the switch and the other feeder keep theirs; the switch is
  // drawn filled while on, hollow once off.
  const QImage after = Screenshot(QStringLiteral("switched-off"));
  EXPECT_NE(LineColourAt(after, branchAt), LineColourAt(before, branchAt));
  EXPECT_NE(LineColourAt(after, feederAt), LineColourAt(before, feederAt));
  EXPECT_EQ(LineColourAt(after, feederAt), LineColourAt(after, branchAt));
  EXPECT_EQ(LineColourAt(after, wayAt), LineColourAt(before, wayAt));
  EXPECT_EQ(LineColourAt(after, kLineAt), LineColourAt(before, kLineAt));
  EXPECT_NE(ShownAt(before, switchAt), QColor(Qt::white));
  EXPECT_EQ(ShownAt(after, switchAt), QColor(Qt::white));
}

// "Поиск..." a fed feeder, "Найти", "Закрыть", then the colouring: the
// found line is drawn with the colouring's pen, not red under a find's
// selection that nothing ends.
TEST(DayOfWork, Step4bAFoundFeederShowsTheColouringAfterTheSearch) {
  // Ф-2 from the bus up to its open switch Р-2 (fed), and beyond it.
  const QPointF fedAt(90, 57.5);
  OleSetProperty(InfoSystem().get(), QStringLiteral("ShowClrFeederDialog"), TVariant(false));
  PressToolbarButton(QStringLiteral("Раскрасить по источникам"));
  const QImage before = Screenshot(QStringLiteral("coloured-before-search"));
  const QColor coloured = LineColourAt(before, kLineAt), fed = LineColourAt(before, fedAt);
  EXPECT_NE(fed, coloured) << "Ф-2 is coloured up to Р-2 only";
  QString problem;
  bool found = false;
  WhenModal([&](QWidget& form) {
    // The line may have been renamed by the day's work: its name as stored.
    const QString name = Value(QStringLiteral("SELECT Наименование FROM Объект WHERE GUID = '%1'").arg(kLine)).toString();
    QPushButton* find = PickInSearch(form, QStringLiteral("Линии 10 кВ"), name, problem);
    if (!find) {
      form.close();
      return;
    }
    QTest::mouseClick(find, Qt::LeftButton);
    found = Figure(kLine) && Figure(kLine)->Selected();
    Screenshot(QStringLiteral("search-feeder"), &form);
    Press(form, QStringLiteral("Button2"));
  });
  PressToolbarButton(QStringLiteral("Поиск..."));
  ASSERT_TRUE(ModalAnswersDone()) << "the search dialog did not open";
  ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
  EXPECT_TRUE(found) << "the line found is not shown on the map";
  PressToolbarButton(QStringLiteral("Раскрасить по источникам"));
  const QImage after = Screenshot(QStringLiteral("coloured-after-search"));
  ASSERT_TRUE(Figure(kLine));
  EXPECT_FALSE(Figure(kLine)->Selected()) << "the find's selection outlives the colouring";
  EXPECT_EQ(LineColourAt(after, kLineAt), coloured) << "the found line has not the colouring's pen";
  EXPECT_EQ(LineColourAt(after, fedAt), fed) << "the found line's fed run has not the colouring's pen";
  for (QPointF at : {kLineAt, fedAt}) EXPECT_NE(LineColourAt(after, at), host::SelectedFigureColor());
}

// The telemetry test server turns В-1 on and off every half second: the
// switch's symbol on the map follows each message, and the telemetry journal
// lists the events. The waits are on the symbol's state; their deadlines only
// guard against a hang (the server's messages are the only clock).
TEST(DayOfWork, Step5TelemetryMovesTheSwitchOnTheMapAndFillsTheJournal) {
  const QString vacuumSwitch = QStringLiteral("{D3E40000-0000-4000-8000-000000000006}");
  constexpr int kFdstId = 101;
  // A script gives the switch its telemetry point.
  ComPtr<IDispatch> info = InfoSystem();
  ASSERT_TRUE(info);
  ComPtr<IDispatch> device =
      OleGetProperty(info.get(), QStringLiteral("ObjectByGUID"), {TVariant(vacuumSwitch)}).ToUnknown().As<IDispatch>();
  ASSERT_TRUE(device);
  OleSetProperty(device.get(), QStringLiteral("FDSTID"), TVariant(kFdstId));
  OleSetProperty(device.get(), QStringLiteral("TelemetrySettings"), TVariant(QStringLiteral("On=1;Off=0;Unknown=;Error=")));
  OleCallMethod(device.get(), QStringLiteral("Post"));
  // The map's settings ask for the telemetry figures to be found (the setup
  // dialog's choice, kept with the map).
  Tour().App->HostActiveEditor()->HostProjectMap()->HostProperties()->SetValue(
      QStringLiteral("OVPower_AutoUpdateFeatures"), TVariant(true));
  ComPtr<IDispatch> settings =
      OleGetProperty(info.get(), QStringLiteral("ActiveMapSettings")).ToUnknown().As<IDispatch>();
  ASSERT_TRUE(settings);
  OleSetProperty(settings.get(), QStringLiteral("AutoResanTelemetryFeatures"), TVariant(true));

  PressToolbarButton(QStringLiteral("Журнал телеметрии..."));
  QProcess server;
  server.start(Tour().FdstServer, {QStringLiteral("--port"), QString::number(Tour().FdstPort), QStringLiteral("--ids"),
                                   QString::number(kFdstId), QStringLiteral("--period"), QStringLiteral("500"),
                                   QStringLiteral("--seconds"), QStringLiteral("30")});
  ASSERT_TRUE(server.waitForStarted(-1));
  ASSERT_TRUE(WaitFor([&] { return server.canReadLine(); }, 60000)) << "the telemetry server did not start";
  OleCallMethod(info.get(), QStringLiteral("StartFDST"));

  ComPtr<host::THostFeature> symbol = Figure(vacuumSwitch);
  ASSERT_TRUE(symbol);
  auto state = [&] {
    ComPtr<host::THostDrawingItem> item = symbol->HostDrawingItem();
    return item && item->HasState() ? item->State() : -1;
  };
  // The first state that arrives, then each change within a second.
  int last = state();
  int changes = 0;
  EXPECT_TRUE(WaitFor([&] { return state() != last; }, 60000)) << "no state came from the telemetry server";
  last = state();
  for (int i = 0; i < 3; ++i) {
    const bool moved = WaitFor([&] { return state() != last; }, 60000);
    EXPECT_TRUE(moved) << "the switch did not follow the server (change " << i << ")";
    if (!moved) break;
    last = state();
    ++changes;
    if (i == 0) Screenshot(QStringLiteral("telemetry"));
  }
  EXPECT_EQ(changes, 3);

  // The server goes away while the journal, kept on top of the other
  // windows, is open: the question whether to connect again comes up over
  // it (a transient of the window the user works in, kept on top as the
  // journal is), not hidden under it while its modality blocks the journal.
  QWidget* journal = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowTitle() == QStringLiteral("Журнал телеметрии")) journal = window;
  ASSERT_TRUE(journal) << "no telemetry journal shown";
  QString question;
  bool onTop = false, journalOnTop = false;
  QString owner;
  WhenModal(
      [&](QWidget& form) {
        question = form.objectName();
        const QWindow* parent = form.windowHandle() ? form.windowHandle()->transientParent() : nullptr;
        owner = parent == journal->windowHandle() ? QStringLiteral("journal")
                : parent == Tour().Window->windowHandle() ? QStringLiteral("main")
                                                            : QStringLiteral("other");
        onTop = form.windowFlags() & Qt::WindowStaysOnTopHint;
        // On the X server: what the window manager is told.
        if (Tour().RealDisplay) {
          onTop = onTop && XWindowAbove(form.winId());
          journalOnTop = XWindowAbove(journal->winId());
          const uint32_t transient = XTransientFor(form.winId());
          if (transient != uint32_t(parent ? parent->winId() : 0)) owner += QStringLiteral(" (the X server has another)");
        } else {
          journalOnTop = journal->windowFlags() & Qt::WindowStaysOnTopHint;
        }
        Screenshot(QStringLiteral("telemetry-reconnect"), &form);
        Press(form, QStringLiteral("CancelButton"));
      },
      60000);
  server.kill();
  server.waitForFinished(-1);
  EXPECT_TRUE(WaitFor([&] { return !question.isEmpty(); }, 60000)) << "no question when the server went away";
  EXPECT_TRUE(ModalAnswersDone());
  EXPECT_EQ(question, QStringLiteral("TelemetryFailedForm"));
  EXPECT_TRUE(journalOnTop);
  EXPECT_TRUE(onTop) << "the question is not kept on top as the journal is";
  EXPECT_TRUE(owner == QStringLiteral("journal") || owner == QStringLiteral("main")) << owner.toStdString();
  OleCallMethod(info.get(), QStringLiteral("StopFDST"));

  // The journal window lists the switch's events.
  QStringList events;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible())
      for (const QTreeWidget* view : window->findChildren<QTreeWidget*>())
        for (int i = 0; i < view->topLevelItemCount(); ++i)
          for (int c = 0; c < view->columnCount(); ++c) events << view->topLevelItem(i)->text(c);
  EXPECT_GE(events.filter(QStringLiteral("В-1")).size(), 2) << events.join(u'|').toStdString();
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window != Tour().Window && !window->findChildren<QTreeWidget*>().isEmpty()) {
      Screenshot(QStringLiteral("telemetry-journal"), window);
      window->close();
    }
}

// A script adds a support kind to its dictionary; the support's card offers
// it in its list of kinds, where the user picks and saves it; the inventory
// lists the network.
TEST(DayOfWork, Step6aADictionaryValueInACardAndTheInventory) {
  ComPtr<IDispatch> info = InfoSystem();
  ASSERT_TRUE(info);
  const QString kind = kSupportKind;
  // Of the voltage class of the support's line, as the card lists the kinds.
  AddSupportKind(info.get(), FeederUnom(info.get()));
  const int kindId =
      Value(QStringLiteral("SELECT Код_вида_опоры FROM Справочник_видов_опор WHERE Описание = '%1'").arg(kind)).toInt();
  ASSERT_GT(kindId, 0);

  ChooseTool(QStringLiteral("Ввод данных"));
  bool listed = false, chosen = false;
  WhenModal([&](QWidget& card) {
    QWidget* type = card.findChild<QWidget*>(QStringLiteral("SupportTypeEdit"));
    if (!type) return Press(card, QStringLiteral("CancelButton"));
    // The card's list of kinds holds the new one: Alt+Down drops the list,
    // the arrow keys walk it (opening its groups), Return takes the kind.
    auto* list = type->findChild<QTreeWidget*>();
    listed = list && !list->findItems(kind, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down, Qt::AltModifier);
    // The list drops on the event loop's next turn, later on a busy machine.
    if (list) WaitFor([&] { return list->isVisible(); }, 3000);
    for (int i = 0; list && i < 30; ++i) {
      QTreeWidgetItem* at = list->currentItem();
      if (at && at->text(0) == kind) break;
      QTest::keyClick(type, at && at->childCount() && !at->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
    }
    if (list && list->currentItem() && list->currentItem()->text(0) == kind) {
      Screenshot(QStringLiteral("support-kinds"), list->window());
      QTest::keyClick(type, Qt::Key_Return);
    }
    chosen = WaitFor([&] { return qobject_cast<QLineEdit*>(type) && qobject_cast<QLineEdit*>(type)->text() == kind; },
                     3000);
    if (chosen) Press(card, QStringLiteral("SaveButton"));
    Screenshot(QStringLiteral("support-card"), &card);
    Press(card, QStringLiteral("CancelButton"));
  });
  ClickMap(kSupportAt);
  ASSERT_TRUE(ModalAnswersDone()) << "no support card or no list of its kinds";
  EXPECT_TRUE(listed) << "the new kind is not in the card's list";
  EXPECT_TRUE(chosen) << "the new kind was not chosen in the card";
  const int support = Value(QStringLiteral("SELECT Код_объекта FROM Объект WHERE GUID = '%1'").arg(kSupport)).toInt();
  EXPECT_EQ(Value(QStringLiteral("SELECT Код_вида_опоры FROM Опора WHERE Код_опоры = %1").arg(support)).toInt(), kindId);

  // The inventory, from its toolbar button, lists the network.
  QStringList nets;
  WhenModal([&](QWidget& form) {
    // The list fills on the refresh button.
    if (auto* bar = form.findChild<QToolBar*>(QStringLiteral("ToolBar")))
      if (auto* refresh = form.findChild<QAction*>(QStringLiteral("ActionRefresh")))
        if (QWidget* button = bar->widgetForAction(refresh)) QTest::mouseClick(button, Qt::LeftButton);
    auto* view = form.findChild<QTreeWidget*>(QStringLiteral("NetsListView"));
    WaitFor([&] { return view && view->topLevelItemCount() > 0; }, 3000);
    if (view)
      for (int i = 0; i < view->topLevelItemCount(); ++i)
        for (int c = 0; c < view->columnCount(); ++c) nets << view->topLevelItem(i)->text(c);
    Screenshot(QStringLiteral("inventory"), &form);
    Press(form, QStringLiteral("CloseButton"));
  });
  PressToolbarButton(QStringLiteral("Ведомости..."));
  ASSERT_TRUE(ModalAnswersDone()) << "no inventory window";
  EXPECT_TRUE(nets.contains(QStringLiteral("Районные электрические сети"))) << nets.join(u'|').toStdString();
}

// The rows of a line's subtree, one text per object (type, name, GUID, the
// owner's GUID, a support's kind), in a database of the cluster.
QStringList SubtreeRows(const QString& database, const QString& lineGUID) {
  QSqlDatabase db = ClusterDatabase(QStringLiteral("rows-"), database);
  QStringList rows;
  if (db.open()) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("WITH RECURSIVE t AS (SELECT Код_объекта FROM Объект WHERE GUID = '%1' UNION ALL "
                          "SELECT o.Код_объекта FROM Объект o JOIN t ON o.Код_объекта_владельца = t.Код_объекта) "
                          "SELECT o.Код_типа_объекта, o.Наименование, o.GUID, w.GUID, k.Описание FROM Объект o JOIN t "
                          "USING (Код_объекта) LEFT JOIN Объект w ON w.Код_объекта = o.Код_объекта_владельца LEFT JOIN "
                          "Опора p ON p.Код_опоры = o.Код_объекта LEFT JOIN Справочник_видов_опор k ON "
                          "k.Код_вида_опоры = p.Код_вида_опоры ORDER BY o.GUID")
               .arg(lineGUID));
    while (q.next())
      rows << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString(), q.value(4).toString());
  }
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("rows-") + database);
  return rows;
}

// Feeder 1 with the support of the kind step 6a added, exported to XML by a
// script and imported into an empty database of the same cluster: the
// empty database lacks the kind, so the import names it and imports
// nothing; once the kind is in that database's dictionary, every object of
// the subtree comes back with its type, name and GUID under the same
// owners, and the support with the kind of that name.
TEST(DayOfWork, Step6bTheFeedersXmlRoundTripsThroughAnEmptyDatabase) {
  ComPtr<IDispatch> info = InfoSystem();
  ASSERT_TRUE(info);
  ComPtr<IDispatch> line =
      OleGetProperty(info.get(), QStringLiteral("ObjectByGUID"), {TVariant(kFeeder)}).ToUnknown().As<IDispatch>();
  ASSERT_TRUE(line);
  const int unom = FeederUnom(info.get());
  const QString file = QDir(Tour().Out).filePath(QStringLiteral("feeder.xml"));
  OleCallMethod(line.get(), QStringLiteral("ExportXML"), {TVariant(file)});
  ASSERT_TRUE(QFileInfo(file).size() > 0) << "no XML written";
  const QStringList exported = SubtreeRows(Tour().DatabaseName, kFeeder);
  ASSERT_GE(exported.size(), 3) << exported.join(u'\n').toStdString();
  ASSERT_FALSE(exported.filter(kSupportKind).isEmpty()) << "the feeder holds no support of the new kind";

  const QString copy = Tour().DatabaseName + QStringLiteral("_copy");
  QProcess make;
  make.start(Tour().CreateDatabase, {Tour().DatabaseDir, QString::number(Tour().Port), copy});
  ASSERT_TRUE(make.waitForFinished(-1) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
  // The script points the information system at the empty database, imports,
  // and points it back.
  OleSetProperty(info.get(), QStringLiteral("DBName"), TVariant(copy));
  auto answer = [](QString& Asked, const QString& Button) {
    return [&Asked, Button](QWidget& box) {
      auto* message = qobject_cast<QMessageBox*>(&box);
      Asked = message ? message->text() : QString();
      QAbstractButton* pressed = nullptr;
      for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
        if (QString(b->text()).remove(u'&') == Button) pressed = b;
      if (pressed)
        QTest::mouseClick(pressed, Qt::LeftButton);
      else
        box.close();
    };
  };
  // The kind is not in the empty database: the import says so and imports nothing.
  QString refused;
  WhenModal(answer(refused, QStringLiteral("OK")));
  OleCallMethod(info.get(), QStringLiteral("ImportXML"), {TVariant(file)});
  EXPECT_TRUE(ModalAnswersDone());
  EXPECT_TRUE(refused.contains(QStringLiteral("\"Виды опор\"")) && refused.contains(kSupportKind))
      << refused.toStdString();
  EXPECT_TRUE(SubtreeRows(copy, kFeeder).isEmpty());
  // The kind added to that database's dictionary, the import goes through;
  // the line's owner is not there: "Да" makes it without one.
  AddSupportKind(info.get(), unom);
  CopyStoredSupportKinds(copy);
  CopyWireDictionaries(copy);
  QString asked;
  WhenModal(answer(asked, QStringLiteral("Да")));
  OleCallMethod(info.get(), QStringLiteral("ImportXML"), {TVariant(file)});
  EXPECT_TRUE(ModalAnswersDone());
  EXPECT_TRUE(asked.contains(QStringLiteral("без владельца"))) << asked.toStdString();
  OleSetProperty(info.get(), QStringLiteral("DBName"), TVariant(Tour().DatabaseName));
  const QStringList imported = SubtreeRows(copy, kFeeder);
  // The line's own owner is not in the file: only the rows below it compare with owners.
  auto withoutTop = [](QStringList rows) {
    for (QString& r : rows)
      if (r.contains(kFeeder + QLatin1Char('|'))) r = r.section(u'|', 0, 2);
    return rows;
  };
  EXPECT_EQ(withoutTop(imported), withoutTop(exported));
  EXPECT_EQ(Value(QStringLiteral("SELECT Наименование FROM Объект WHERE GUID = '%1'").arg(kLine)).toString(), kRenamedLine);
}

// The office's windows the X server shows (xdotool's search: the window ids
// of the class the office's X11 windows carry).
QStringList OfficeWindows() {
  QProcess search;
  search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--class"), QStringLiteral("libreoffice")});
  // The search answers at once; a hang is left to the tour entry's limit.
  if (!search.waitForFinished(-1) || search.exitStatus() != QProcess::NormalExit) return {};
  return QString::fromLocal8Bit(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The reports' window opens from its toolbar button; "Все линии" runs into
// LibreOffice Calc, its conditions dialog answered, without an error.
TEST(DayOfWork, Step7AReportRunsIntoLibreOffice) {
  int kinds = 0;
  bool ran = false;
  QString savedBook;
  // On a display the office shows the workbook in a window of its own; one
  // that cannot show windows saves it, and the user is told where.
  const bool officeShows = Tour().RealDisplay && spreadsheet::OfficeShowsWindows();
  const QStringList windowsBefore = officeShows ? OfficeWindows() : QStringList();
  WhenModal([&](QWidget& form) {
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("ReportsTree"));
    QTreeWidgetItem* all = nullptr;
    if (tree)
      for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        ++kinds;
        if ((*it)->text(0) == QStringLiteral("Все линии")) all = *it;
      }
    if (all) {
      for (QTreeWidgetItem* up = all->parent(); up; up = up->parent()) up->setExpanded(true);
      tree->scrollToItem(all);
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(all).center());
    }
    Screenshot(QStringLiteral("reports"), &form);
    if (all && tree->currentItem() == all) {
      // The report's conditions: none, every line.
      WhenModal([&](QWidget& settings) {
        for (QPushButton* b : settings.findChildren<QPushButton*>())
          if (b->text() == QStringLiteral("OK") || b->text() == QStringLiteral("ОК")) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
          }
        settings.close();
      });
      if (Tour().RealDisplay && !officeShows)
        WhenModal([&](QWidget& box) {
          const auto* message = qobject_cast<QMessageBox*>(&box);
          const QString text = message ? message->text() : QString();
          const int at = text.indexOf(QLatin1Char('/'));
          savedBook = at >= 0 ? text.mid(at).trimmed() : QString();
          box.close();
        });
      Press(form, QStringLiteral("RunButton"));
      ran = ModalAnswersDone();
    }
    Press(form, QStringLiteral("CancelButton"));
  });
  PressToolbarButton(QStringLiteral("Отчеты..."));
  ASSERT_TRUE(ModalAnswersDone()) << "no reports window";
  EXPECT_GT(kinds, 10);
  ASSERT_TRUE(ran) << "the report asked nothing or was not run";
  if (officeShows) {
    // The office's window with the workbook appears on the X server.
    QStringList windows;
    EXPECT_TRUE(WaitFor([&] { return (windows = OfficeWindows()).size() > windowsBefore.size(); }, 60000))
        << "no window of the office shows the workbook";
    Screenshot(QStringLiteral("report-in-office"));
    // The user goes back to the map, which the office's window now covers
    // and whose keys it took (the next steps click and type through the X
    // server; there is no window manager to hand the focus back).
    const QString main = QString::number(Tour().Window->window()->winId());
    QProcess raise;
    raise.start(QStringLiteral("xdotool"),
                {QStringLiteral("windowraise"), main, QStringLiteral("windowfocus"), main});
    // xdotool ends once the server took the request.
    EXPECT_TRUE(raise.waitForFinished(-1) && raise.exitStatus() == QProcess::NormalExit && raise.exitCode() == 0)
        << "the main window was not raised: " << raise.readAllStandardError().toStdString();
  } else if (Tour().RealDisplay) {
    EXPECT_TRUE(savedBook.endsWith(QStringLiteral(".xlsx")) && QFileInfo::exists(savedBook))
        << "the user was not told of a saved workbook: " << savedBook.toStdString();
  }

  // The office the plug-in started for it (on the tour's pipe) is up.
  EXPECT_TRUE(QFileInfo::exists(spreadsheet::OfficePidFile(spreadsheet::OfficeSettings())));

  // A script takes the running spreadsheet program (the plug-in's
  // connector on that office), finds the report's workbook among those open
  // in it, and saves a copy; the copy, read by openpyxl, holds the renamed
  // line's row.
  ComPtr<IUnknown> running;
  ASSERT_EQ(GetActiveObject(spreadsheet::CLSID_OOApplication, &running), S_OK) << "no running spreadsheet program";
  ComPtr<IDispatch> calc = running.As<IDispatch>();
  ASSERT_TRUE(calc);
  ComPtr<IDispatch> books = OleGetProperty(calc.get(), QStringLiteral("Workbooks")).ToUnknown().As<IDispatch>();
  ASSERT_TRUE(books);
  const int count = OleGetProperty(books.get(), QStringLiteral("Count")).ToInteger();
  ASSERT_GE(count, 1) << "the report's workbook is not open in the office";
  QStringList row;
  int numbers = 0;  // cells of the line's row that hold a number, not its text
  for (int i = 1; i <= count && row.isEmpty(); ++i) {
    ComPtr<IDispatch> book =
        OleGetProperty(books.get(), QStringLiteral("Item"), {TVariant(i)}).ToUnknown().As<IDispatch>();
    ASSERT_TRUE(book);
    const QString file = QDir(Tour().Out).filePath(QStringLiteral("report-%1.xlsx").arg(i));
    OleCallMethod(book.get(), QStringLiteral("SaveCopyAs"), {TVariant(file)});
    const QJsonArray sheets = testing::ReadWorkbook(file)[QStringLiteral("sheets")].toArray();
    for (const QJsonValue& sheet : sheets) {
      // The cells by row: the row that names the line.
      QMap<int, QStringList> rows;
      QMap<int, int> numeric;
      const QJsonObject cells = sheet[QStringLiteral("cells")].toObject();
      for (auto c = cells.begin(); c != cells.end(); ++c) {
        const QString ref = c.key();
        const int digits = static_cast<int>(ref.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
        const int at = ref.mid(digits).toInt();
        rows[at] << c.value()[QStringLiteral("value")].toVariant().toString();
        numeric[at] += c.value()[QStringLiteral("type")].toString() == QStringLiteral("n") &&
                       c.value()[QStringLiteral("value")].isDouble();
      }
      for (auto r = rows.begin(); r != rows.end(); ++r)
        if (r.value().contains(kRenamedLine)) {
          row = r.value();
          numbers = numeric.value(r.key());
        }
    }
  }
  EXPECT_FALSE(row.isEmpty()) << "no row of " << kRenamedLine.toStdString() << " in the report's workbook";
  // Lengths and counts are numbers the user can sum, not texts of digits.
  EXPECT_GT(numbers, 0) << "the line's row holds no number: " << row.join(u'|').toStdString();
}

// The switches' layer, made the map's active layer, saved as a shape file
// from the host's menu with its name typed in the file dialog; ogrinfo
// reads its figures and their records.
TEST(DayOfWork, Step8TheSwitchesLayerIsSavedAsAShapeFile) {
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  // The stand-in host has no layer panel: the tour marks the layer active
  // as the project file would.
  auto map = Tour().App->HostActiveEditor()->HostMap();
  map->Container()->SetActiveLayer(map->HostLayerBySeqID(2));
  const QString file = QDir(Tour().Out).filePath(QStringLiteral("switches.shp"));
  WhenModal([&](QWidget& dialog) {
    Screenshot(QStringLiteral("save-layer"), &dialog);
    ChooseFileToSave(dialog, file);
  });
  QMenu* maps = nullptr;
  for (QAction* menu : Tour().Window->menuBar()->actions())
    if (menu->text() == QStringLiteral("Карты")) maps = menu->menu();
  ASSERT_TRUE(maps);
  maps->popup(Tour().Window->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(ChooseInMenu(maps, QStringLiteral("Сохранить активный слой как shape-файл...")));
  ASSERT_TRUE(ModalAnswersDone()) << "no file dialog";
  ASSERT_TRUE(QFileInfo::exists(file));

  const auto info = testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), file});
  ASSERT_TRUE(info.Ok()) << info.Failure();
  const QString out = QString::fromUtf8(info.Out);
  EXPECT_TRUE(out.contains(QStringLiteral("Geometry: Point"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Feature Count: 3"))) << out.toStdString();
  for (const char* expected : {"_Link (String) = {D3E40000-0000-4000-8000-000000000006}", "_Text (String) = В-1",
                               "_Text (String) = Р-2", "POINT (110 20)"})
    EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
}

}  // namespace
}  // namespace tavex::tour
