// The inventory window's commands on its rows, offscreen against the test
// PostgreSQL: the card and the rewritten row, the trash can, the change of
// type of lines, and the map find on a stand-in host project.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/edits/date_time_edits.h"
#include "core/log/log.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/services/database_services.h"
#include "db/types/object_type_settings.h"
#include "db/types/voltage_classes.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "host/model/project_file.h"
#include "objects/model/object_services.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"
#include "ui/inventory/calc_consumed_form.h"
#include "ui/inventory/change_type_form.h"
#include "ui/inventory/inventory_form.h"
#include "ui/inventory/inventory_services.h"
#include "ui/inventory/map_find_form.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

// Drives TInventoryForm against a seeded PostgreSQL schema, with no user present. The suite seeds
// fixed rows, SetUp builds the form over FInfo, and a test then adds objects, refreshes a page and
// runs a command. Results are checked in two places: in the tree through Row and Cell, and in the
// tables through Scalar. Dialogs are answered by FAnswers, so replies must be queued before the
// command that raises them. Database rows outlive a single test, so tests that add nets or lines
// delete them at their end.
class InventoryCommandsTest : public testing::TPluginTest {
 protected:
  // Runs once for a suite, so it runs again for MapFindTest, which inherits it. The codes are
  // fixed, so SchemaDatabase has to return a database where they are still free.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    // Codes 1, 3 and 10 are the network, the trash can and the station that the tests rely on. The
    // last statement sets the sequence to 5000, so the next generated code is 5001 and objects
    // made through AddObject cannot take the fixed codes, including 400 to 412 inserted later by
    // the consuming objects test. Line types 8 and 9 are inserted only when the schema has not
    // filled them in.
    for (const char* sql : {
             "INSERT INTO Справочник_типов_подстанций (Код_типа_подстанции, Описание) VALUES (1, 'ТП'), (2, 'КТП')",
             "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, В_проекте, "
             "Номер_документа) VALUES (1, 1000, NULL, 'Сеть', false, NULL), (3, 13, NULL, 'Корзина', false, NULL), "
             "(10, 11, 1, 'ПС Северная', false, 'Д-7')",
             "INSERT INTO Подстанция (Код_подстанции, Код_типа_подстанции) VALUES (10, 1)",
             "INSERT INTO Сеть (Код_сети) VALUES (1)",
             "INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (900, false)",
             "INSERT INTO Организация (Код_организации, Наименование) VALUES (900, 'Горсеть')",
             "INSERT INTO AddressBaseParts (AddressID, Estate, Note) VALUES (70, '17', 'у реки')",
             "INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) SELECT c, d FROM (VALUES (8, 'ЛЭП "
             "10 кВ'), (9, 'ЛЭП 6 кВ')) v(c, d) WHERE NOT EXISTS (SELECT 1 FROM Справочник_типов_объектов WHERE "
             "Код_типа_объекта = c)",
             "SELECT setval(pg_get_serial_sequence('Объект', lower('Код_объекта')), 5000)",
         }) {
      QSqlQuery q(db);
      // A failed statement leaves the function at once, so later inserts do not run on a
      // half-filled schema; the SQL and the server's message go into the report.
      ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
    }
  }
  // The services are copied before anything else, because tests replace ShowDataForm in that
  // shared table with their own lambdas.
  void SetUp() override {
    FSavedObjectServices = PowerObjectServices();
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    TPluginTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone. This check keeps the
    // form from being built on a fixture that did not start; FForm then stays null.
    if (HasFatalFailure()) return;
    FForm = std::make_unique<TInventoryForm>(FInfo.get());
  }
  // The form goes first, since it was built on the raw FInfo pointer and the base class takes its
  // fixture down afterwards. CurrentMapEditor is global and would carry a map editor into the next
  // test. The saved services come back last and drop lambdas that refer to the finished test's
  // locals.
  void TearDown() override {
    FForm.reset();
    CurrentMapEditor.reset();
    TPluginTest::TearDown();
    PowerObjectServices() = FSavedObjectServices;
  }

  // ASSERT_TRUE returns from this helper, not from its caller: after a failed statement the test
  // is marked as failed but goes on.
  static void Exec(const QString& Sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << q.lastError().text().toStdString();
  }
  // A NULL, like a failed query, reads as 0. The failure is still reported by the EXPECT, but a
  // query for a nullable column should use coalesce to make the 0 deliberate.
  static int Scalar(const QString& Sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(Sql) && q.next()) << Sql.toStdString();
    return q.value(0).toInt();
  }
  // An Owner of 0 means that no owner is set here and the object keeps what AddObject gave it.
  // Post comes after the name and the owner so that both are stored before a list is refreshed
  // from the database.
  ComPtr<IPowerObject> Object(PowerObjectTypesConstants Type, const QString& Name, int32_t Owner = 0) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(Type));
    o->SetName(Name);
    if (Owner) o->SetOwnerID(Owner);
    o->Post();
    return o;
  }
  // The page is shown before the refresh, because RefreshButtonClick takes no page and the tree
  // returned must be the one that was refilled.
  QTreeWidget* Refresh(TInventoryPage Page) {
    FForm->ShowPage(Page);
    FForm->RefreshButtonClick();
    return FForm->View(Page);
  }
  // Searches the top level alone, by exact text in column 0. With equal names the first row wins;
  // with no match the result is null, which the deletion test uses to prove that a row has gone.
  static QTreeWidgetItem* Row(QTreeWidget* View, const QString& Name) {
    for (int i = 0; i < View->topLevelItemCount(); ++i)
      if (View->topLevelItem(i)->text(0) == Name) return View->topLevelItem(i);
    return nullptr;
  }
  // Looks the column up by its caption, so the tests do not depend on column order. A missing
  // caption gives a marker text instead of an empty string; otherwise a check for an empty cell
  // would also pass when the column is not there. The item must already belong to a tree.
  static QString Cell(QTreeWidgetItem* Item, const QString& Caption) {
    const QTreeWidgetItem* header = Item->treeWidget()->headerItem();
    for (int c = 0; c < header->columnCount(); ++c)
      if (header->text(c) == Caption) return Item->text(c);
    return QStringLiteral("<нет столбца>");
  }
  // Names without a row are skipped silently, so a wrong name shows up later as a missing result
  // and not here.
  static void Select(QTreeWidget* View, const QStringList& Names) {
    View->clearSelection();
    for (const QString& name : Names)
      if (QTreeWidgetItem* item = Row(View, name)) {
        // clearSelection leaves the old current item in place but unselected, so the first row
        // found becomes current. Later rows skip this step: with extended selection,
        // setCurrentItem would drop the rows selected before.
        if (!View->currentItem() || !View->currentItem()->isSelected()) View->setCurrentItem(item);
        item->setSelected(true);
      }
  }

  // Replies are used in the order in which they were queued. Questions() records dialogs as well
  // as messages, so a dialog shown first takes index 0 and the counts in the tests include it.
  // Tests end by checking that Problems() is empty.
  ui::ScriptedAnswers FAnswers;
  // Holds the service table as it was before the test, for TearDown to put back.
  TPowerObjectServices FSavedObjectServices;
  std::unique_ptr<TInventoryForm> FForm;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

TEST_F(InventoryCommandsTest, AChangedCardRewritesTheStationsRowAndKeepsTheOtherCells) {
  QTreeWidget* view = Refresh(TInventoryPage::Stations);
  QTreeWidgetItem* row = Row(view, "ПС Северная");
  ASSERT_TRUE(row);
  // Written into the row and not into the database, so the value survives only if the rewrite
  // touches the cells the card supplies. Reloading the whole row would lose it.
  row->setText(1, QStringLiteral("Ф-3"));  // "Фидер", which the card does not give
  EXPECT_EQ(Cell(row, "Номер документа"), "Д-7");
  view->setCurrentItem(row);
  int shown = 0;
  // The card stores its changes itself and reports a change.
  PowerObjectServices().ShowDataForm = [&](TSimplePowerObject&) {
    ++shown;
    Exec(QStringLiteral("UPDATE Подстанция SET Код_типа_подстанции = 2, AddressID = 70 WHERE Код_подстанции = 10"));
    Exec(QStringLiteral("UPDATE Объект SET Инвентарный_номер = 'ИН-5', В_проекте = true WHERE Код_объекта = 10"));
    Exec(QStringLiteral("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (10, 900)"));
    return true;
  };
  // This call goes through the action, while the second half of the test calls EditButtonClick
  // directly, so both ways into the command are covered.
  FForm->Action(QStringLiteral("ActionEdit"))->trigger();
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(Cell(row, "Тип"), "КТП");
  EXPECT_EQ(Cell(row, "Владелец"), "Горсеть");
  EXPECT_EQ(Cell(row, "Инвентарный номер"), "ИН-5");
  EXPECT_TRUE(Cell(row, "Адрес").contains("17")) << Cell(row, "Адрес").toStdString();
  EXPECT_EQ(Cell(row, "В проекте"), "да");
  EXPECT_EQ(Cell(row, "Фидер"), "Ф-3");
  EXPECT_EQ(Cell(row, "Номер документа"), "Д-7");

  // A card closed without a change leaves the row as it is.
  row->setText(2, QStringLiteral("старое"));
  // Column 2 is the one captioned "Тип". The database still holds "КТП", so a needless re-read
  // after false would replace the marker text and the next check would catch it.
  PowerObjectServices().ShowDataForm = [&](TSimplePowerObject&) { return false; };
  FForm->EditButtonClick();
  EXPECT_EQ(Cell(row, "Тип"), "старое");
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();
}

TEST_F(InventoryCommandsTest, DeletingRowsMovesThemToTheTrashCanOrDeletesThoseAlreadyThere) {
  const int32_t trash = FInfo->GetTrashCanID();
  // The trash can is the seeded object 3 of type 13. The checks and the UPDATE further down use
  // that number, so the test stops here if it differs.
  ASSERT_EQ(trash, 3);
  QList<int32_t> ids;
  for (const char* name : {"Сеть 1", "Сеть 2", "Сеть 3", "Сеть 4", "Сеть 5", "Сеть 6", "Сеть 7"})
    ids << Object(potPowerNet, QString::fromUtf8(name))->Id();
  // Reads the owner from the table, so a row that merely vanished from the tree does not count as
  // moved. An object without an owner gives 0, which differs from the trash can's 3.
  auto owner = [](int32_t id) { return Scalar(QStringLiteral("SELECT coalesce(Код_объекта_владельца, 0) FROM Объект "
                                                             "WHERE Код_объекта = %1").arg(id)); };

  // All: one question, three rows moved.
  QTreeWidget* view = Refresh(TInventoryPage::Nets);
  Select(view, {"Сеть 1", "Сеть 2", "Сеть 3"});
  // One reply is queued for three selected rows. Had "All" not covered the remaining two, there
  // would be more than one question and the size check would fail.
  FAnswers.Answer(ui::mrAll);
  FForm->Action(QStringLiteral("ActionDelete"))->trigger();
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions()[0].Text, "Произвести удаление объекта в корзину? ");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(owner(ids[i]), trash) << i;
  EXPECT_FALSE(Row(view, "Сеть 1") || Row(view, "Сеть 2") || Row(view, "Сеть 3"));

  // Yes, then Cancel: the first goes, the second and third stay.
  Select(view, {"Сеть 4", "Сеть 5", "Сеть 6"});
  // Two replies for three rows: Cancel on the second must also end the loop for the third. The
  // question count is cumulative, 1 from the first part plus 2 here, which gives 3.
  FAnswers.Answer(ui::mrYes).Answer(ui::mrCancel);
  FForm->DeleteButtonClick();
  EXPECT_EQ(FAnswers.Questions().size(), 3);
  EXPECT_EQ(owner(ids[3]), trash);
  EXPECT_NE(owner(ids[4]), trash);
  EXPECT_NE(owner(ids[5]), trash);
  EXPECT_FALSE(Row(view, "Сеть 4"));
  EXPECT_TRUE(Row(view, "Сеть 5") && Row(view, "Сеть 6"));

  // A row whose object was put into the trash can since the refresh: the
  // deletion's own confirmation, and the object is gone.
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = 3 WHERE Код_объекта = %1").arg(ids[6]));
  QList<QString> confirmed;
  // The object arrives as IUnknown and is queried for IPowerObject. A null item or another kind of
  // object records an empty name, which the comparison below would reject. Returning true lets the
  // deletion go on.
  Dictionaries->OnConfirmDeletion = [&](IUnknown* Item) {
    const ComPtr<IPowerObject> o = Item ? ComPtr<IUnknown>(Item).As<IPowerObject>() : ComPtr<IPowerObject>();
    confirmed << (o ? o->Name() : QString());
    return true;
  };
  Select(view, {"Сеть 7"});
  FForm->DeleteButtonClick();
  EXPECT_EQ(confirmed, (QList<QString>{"Сеть 7"}));
  EXPECT_EQ(FAnswers.Questions().size(), 3);  // no trash-can question
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(ids[6])), 0);
  EXPECT_FALSE(Row(view, "Сеть 7"));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();
  // The suite shares one database, so leftovers would appear in later lists. The seventh object is
  // already gone; its DELETE matches no row and still succeeds.
  for (int32_t id : ids) Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1").arg(id));
}

TEST_F(InventoryCommandsTest, ConvertingLinesChangesEachAndItsImageAndVoltage) {
  QList<int32_t> lines;
  // The lines are owned by the seeded station 10. Their ids are kept because the rows in the tree
  // and the records in the table are checked separately.
  for (const char* name : {"ВЛ-1", "ВЛ-2", "ВЛ-3"}) lines << Object(potLine10, QString::fromUtf8(name), 10)->Id();
  LoadObjectTypeSettings();
  QTreeWidget* view = Refresh(TInventoryPage::Lines);
  ASSERT_TRUE(Row(view, "ВЛ-1"));
  Select(view, {"ВЛ-1", "ВЛ-2", "ВЛ-3"});
  ASSERT_TRUE(FForm->Action(QStringLiteral("ActionConvert"))->isEnabled());
  // The cast to a reference throws if another dialog opens, so a wrong window cannot be answered
  // by mistake. The type is picked by its data and not by position, which keeps the test
  // independent of the order in the list.
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& form = dynamic_cast<TChangeObjectTypeSettings&>(d);
    QComboBox* types = form.ComboEditExObjectType();
    types->setCurrentIndex(types->findData(ObjectKindNumber(potLine6)));
    return ui::mrOk;
  });
  // Yes answers for the first line, and All for the second and the third. With the type dialog
  // that makes three recorded questions, so the first message is at index 1.
  FAnswers.Answer(ui::mrYes).Answer(ui::mrAll);
  FForm->Action(QStringLiteral("ActionConvert"))->trigger();
  ASSERT_EQ(FAnswers.Questions().size(), 3);
  EXPECT_EQ(FAnswers.Questions()[1].Text, "Изменить тип Линии, вложенных Линий и Участков? ");
  // Formatted in the C locale, so the expected text does not change with the regional settings of
  // the machine running the test.
  const QString kv = QLocale::c().toString(VoltageClassToKV(LineTypeToVoltageClass(potLine6))) + QStringLiteral(" кВ");
  for (int32_t id : lines) {
    EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = %1").arg(id)),
              ObjectKindNumber(potLine6));
  }
  for (const char* name : {"ВЛ-1", "ВЛ-2", "ВЛ-3"}) {
    QTreeWidgetItem* row = Row(view, QString::fromUtf8(name));
    ASSERT_TRUE(row);
    // There is no refresh between the command and these checks, so the command itself has to
    // update the picture, the stored type and the voltage cell. A stale kItemTypeRole would leave
    // the row describing a type that the database no longer has.
    EXPECT_EQ(row->data(0, kItemImageRole).toInt(), GetObjectTypeImageIndex(potLine6)) << name;
    EXPECT_EQ(row->data(0, kItemTypeRole).toInt(), ObjectKindNumber(potLine6));
    EXPECT_EQ(Cell(row, "Unom"), kv);
  }
  // On the lines tree and on other lists there is nothing to convert.
  FForm->ShowPage(TInventoryPage::Nets);
  EXPECT_FALSE(FForm->Action(QStringLiteral("ActionConvert"))->isEnabled());
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();
  for (int32_t id : lines) Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1").arg(id));
}

// An id of 0 stands for a row with no object behind it. Editing, flashing and the flash variants
// must all return quietly, without opening a card or asking a question.
TEST_F(InventoryCommandsTest, RowsWithoutAnObjectFindNothingToActOn) {
  QTreeWidget* view = FForm->View(TInventoryPage::Query);
  FForm->ShowPage(TInventoryPage::Query);
  auto* item = new QTreeWidgetItem(view);
  item->setText(0, QStringLiteral("Без объекта"));
  item->setData(0, kItemIdRole, 0);
  view->setCurrentItem(item);
  int shown = 0;
  PowerObjectServices().ShowDataForm = [&](TSimplePowerObject&) { return ++shown > 0; };
  FForm->EditButtonClick();
  FForm->FeatureFlashButtonClick();
  FForm->FlashVariantsBtnClick();
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
}

TEST_F(InventoryCommandsTest, AStoppedServerAsksThroughTheConnectionFailureDialog) {
  InstallInventoryServices();
  // Switched on for this one attempt and off again right after it, so that the failure leads to
  // the dialog, which the scripted reply then closes.
  SetInteractiveMode(true);
  // A server folder where no server listens.
  FInfo->SetDBConnectionString(QStringLiteral("Provider=PostgreSQL.1;Data Source=%1:5432;Location=x;User ID=x")
                                   .arg(FSettings.Path(QStringLiteral("stopped"))));
  QString memo;
  FAnswers.AnswerDialog([&](QDialog& d) {
    // The memo text is copied while the dialog exists and checked after it has closed. Clicking
    // the real Cancel button sets the result, which is then handed back as the reply.
    memo = d.findChild<QPlainTextEdit*>(QStringLiteral("ErrMemo"))->toPlainText();
    d.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    return d.result();
  });
  EXPECT_FALSE(TryConnectDatabase());
  SetInteractiveMode(false);
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions()[0].DialogClass, "TConnectionFailedForm");
  // The later labels are searched with a leading line break, so each part of the message must
  // start on its own line.
  EXPECT_TRUE(memo.startsWith("Код ошибки: ") && memo.contains("\nИсточник: ") && memo.contains("\nОписание: ") &&
              memo.contains("\nСтатус SQL: "))
      << memo.toStdString();
  UninstallInventoryServices();
  // The connection string still names the stopped server, so the fixture is connected to the test
  // server again before it is taken down.
  Connect();
}

TEST_F(InventoryCommandsTest, TheConsumingObjectsListShowsWhatFeedsEachObject) {
  // ПС 110 > feeder cell > ТП > cell > 0.4 kV line > support > ЭПУ, and
  // three consuming objects fed by it, one of them only being connected.
  for (const char* sql : {
           "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, Инвентарный_номер) "
           "VALUES (400, 11, NULL, 'ПС 110', NULL), (401, 55, 400, 'Ф-12', NULL), (402, 11, 401, 'ТП-5', NULL), "
           "(403, 55, 402, 'Яч. 3', NULL), (404, 10, 403, 'ВЛ-0,4 Л1', 'ИН-404'), (405, 31, 404, 'Оп. 5', NULL), "
           "(406, 1001, 405, 'ЭПУ дома', NULL)",
           "INSERT INTO Подстанция (Код_подстанции) VALUES (400), (402)",
           "INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (404, 10)",
           "INSERT INTO Потребитель (Код_потребителя) VALUES (406)",
           "INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (406, 900)",
           "UPDATE Организация SET Код_юридического_адреса = 70, Контактная_информация = '555-12' WHERE "
           "Код_организации = 900",
           "INSERT INTO ConsumingObjectTypes (TypeID, Description) VALUES (1, 'Жилой дом')",
           "INSERT INTO ConstructionTypes (TypeID, Description) VALUES (1, 'Кирпичное')",
           "INSERT INTO Constructions (ConstructionID, TypeID) VALUES (80, 1)",
           "INSERT INTO Buildings (BuildingID, AddressID) VALUES (80, 70)",
           "INSERT INTO SupplyContracts (ContractID, ContractNumber) VALUES (90, 'Д-1')",
           "INSERT INTO Delineations (DelineationID, DelineationBorder, IsUseExtraInfo) VALUES (95, 'На опоре', false)",
           "INSERT INTO ConsumingObjects (ID, Name, TypeID, Category, BuildingID, SupplyContractID, DelineationID, "
           "IsConnecting) VALUES (700, 'Дом O''Neil', 1, 3, 80, 90, 95, false), (701, 'Гараж', 1, NULL, NULL, NULL, "
           "NULL, true), (702, 'Сарай', 1, 2, NULL, NULL, NULL, NULL)",
           "INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (406, 700), (406, 701), (406, 702)",
           "INSERT INTO TCApplications (TCApplicationID, ConsumingObjectID, Pmax) VALUES (96, 700, 15)",
           "INSERT INTO TCSpecs (SpecID, SpecNumber) VALUES (96, 'ТУ-7')",
       })
    Exec(QString::fromUtf8(sql));
  FForm->ShowPage(TInventoryPage::ConsumingObjects);
  QTreeWidget* view = Refresh(TInventoryPage::ConsumingObjects);
  ASSERT_EQ(view->topLevelItemCount(), 3);
  QTreeWidgetItem* row = nullptr;
  // The name column is searched because Row compares column 0, which here holds the feeder, and
  // all three objects hang on the same installation 406 and so share it.
  for (int i = 0; i < 3; ++i)
    if (Cell(view->topLevelItem(i), "Объект электроснабжения") == "Дом O'Neil") row = view->topLevelItem(i);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text(0), "Ф-12");
  // The row carries the code of the consuming object, 700, and not that of the installation that
  // feeds it, 406.
  EXPECT_EQ(row->data(0, kItemIdRole).toInt(), 700);
  const std::pair<const char*, const char*> expected[] = {
      {"Подстанция", "ТП-5"}, {"Uном, кВ", "0,4"}, {"Ячейка", "Яч. 3"}, {"Наименование ЛЭП", "ВЛ-0,4 Л1"},
      {"Опора ВЛ", "Оп. 5"}, {"Инв. номер ЛЭП", "ИН-404"}, {"Тип здания", "Кирпичное"},
      {"Наименование ЭПУ", "ЭПУ дома"}, {"Категория", "3"}, {"Абонент", "Горсеть;"},
      {"Контактная информация потребителя", "555-12"}, {"Граница раздела", "На опоре"},
      {"Документ-основание", "Акт разграничения"}, {"№ договора электроснабжения", "Д-1"}, {"№ ТУ", "ТУ-7"},
      {"Установленная (разрешённая) мощность, кВт", "15"}};
  for (const auto& [caption, value] : expected)
    EXPECT_EQ(Cell(row, QString::fromUtf8(caption)), QString::fromUtf8(value)) << caption;
  EXPECT_TRUE(Cell(row, "Адрес объекта электроснабжения").contains("17"));
  EXPECT_TRUE(Cell(row, "Юридический адрес потребителя").contains("17"));

  // Without the objects being connected, the positions stay aligned.
  FForm->findChild<QCheckBox*>(QStringLiteral("cbxDontShowConnecting"))->setChecked(true);
  FForm->RefreshButtonClick();
  ASSERT_EQ(view->topLevelItemCount(), 2);
  // The list runs parallel to the rows and repeats an installation for every row it feeds. "ID
  // ЭПУ" holds the position in this list, here 0 and 1, not the code 406, so filtering must
  // renumber both together.
  ASSERT_EQ(FForm->CalcConsumerEPUs(), (QList<int32_t>{406, 406}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Cell(view->topLevelItem(i), "ID ЭПУ"), QString::number(i));
    EXPECT_NE(Cell(view->topLevelItem(i), "Объект электроснабжения"), "Гараж");
  }
  // The name with an apostrophe; the category chosen among those stored.
  FForm->findChild<QLineEdit*>(QStringLiteral("ConsumingObjectNameEdit"))->setText(QStringLiteral("o'neil"));
  FForm->RefreshButtonClick();
  ASSERT_EQ(view->topLevelItemCount(), 1);
  // Cleared before the category is set, because the filters apply together and "Сарай" does not
  // contain the name typed above.
  FForm->findChild<QLineEdit*>(QStringLiteral("ConsumingObjectNameEdit"))->clear();
  auto* category = FForm->findChild<QComboBox*>(QStringLiteral("ConsumingObjectCategoryEdit"));
  EXPECT_EQ(category->count(), 3);  // 2, 3 and none
  category->setCurrentIndex(category->findData(2));
  FForm->RefreshButtonClick();
  ASSERT_EQ(view->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(view->topLevelItem(0), "Объект электроснабжения"), "Сарай");
  // Lifts the category filter for the refreshes that follow. The box hiding objects being
  // connected stays checked, so two rows are expected again and not three.
  category->setCurrentIndex(-1);

  // The installation's two meters, the second without readings; a cable
  // section under the line.
  for (const char* sql : {
           "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
           "(410, 90, 406, 'Сч 1'), (411, 90, 406, 'Сч 2'), (412, 43, 404, 'Кабель')",
           "INSERT INTO Оборудование (Код_оборудования, Заводской_номер) VALUES (410, '001'), (411, '002')",
           "INSERT INTO Архив_показаний_приборов (Код_прибора, Дата, Значение) VALUES (410, '2024-01-01', 100), "
           "(410, '2024-01-20', 160)",
           "UPDATE Потребитель SET Unom = 0.4 WHERE Код_потребителя = 406",
           "INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) VALUES (60, 'АВВГ 4х16')",
           "INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина) VALUES (412, 60, 250)",  // metres
       })
    Exec(QString::fromUtf8(sql));
  // The trees were filled before the meters and the cable existed. The refresh also gives the
  // calculation fresh rows to write into.
  FForm->RefreshButtonClick();
  ASSERT_EQ(view->topLevelItemCount(), 2);
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& f = dynamic_cast<TCalcConsumedElectricityForm&>(d);
    // The period is January 2024: TimeEdit2 takes its end and TimeEdit1 its start. Both readings
    // of meter 410, of the 1st and the 20th, fall inside it.
    f.TimeEdit2()->SetValue(QDateToDateTime(QDate(2024, 2, 1)));
    f.TimeEdit1()->SetValue(QDateToDateTime(QDate(2024, 1, 1)));
    EXPECT_FALSE(f.ButtonExcelGood()->isVisible());
    f.ButtonCalc()->click();
    // The click returns with the calculation finished, so the memo can be read straight away
    // without waiting for a signal.
    EXPECT_FALSE(f.Calculating());
    const QStringList memo = f.Memo1()->toPlainText().split(u'\n');
    EXPECT_EQ(memo.first(), "Всего записей: 2");
    EXPECT_TRUE(memo.contains("Cчётчиков с показаниями: 1"));
    EXPECT_TRUE(memo.contains("Cчётчиков без показаний: 1"));
    return ui::mrCancel;
  });
  FForm->findChild<QPushButton*>(QStringLiteral("ButtonCalcConsumerElectricity"))->click();
  QTreeWidgetItem* first = view->topLevelItem(0);
  QTreeWidgetItem* second = view->topLevelItem(1);
  // Consumption is the last reading less the first, 160 - 100 = 60. Meter 002 has no readings: it
  // adds nothing, its number gets a minus sign, and "<н/д>" keeps its place so that the three
  // lists stay in step.
  EXPECT_EQ(Cell(first, "P, кВт*ч"), "60");
  EXPECT_EQ(Cell(first, "Завод. № счётчика"), "001; -002");
  EXPECT_EQ(Cell(first, "Нач. значения"), "100; <н/д>");
  EXPECT_EQ(Cell(first, "Кон. значения"), "160; <н/д>");
  EXPECT_EQ(Cell(second, "Завод. № счётчика"), "");  // counted in the installation's first row
  EXPECT_EQ(Cell(second, "Нач. значения"), "");

  FForm->findChild<QPushButton*>(QStringLiteral("btnCalcLineParams"))->click();
  for (QTreeWidgetItem* row : {first, second}) {
    EXPECT_EQ(Cell(row, "Длина ЛЭП, км"), QLocale().toString(0.25, 'g', 15));
    EXPECT_EQ(Cell(row, "Кабель/провод ЛЭП"), "АВВГ 4х16");
  }
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();
}

// A project of two maps, the second in a folder; a section has a figure on
// the second map only.
class MapFindTest : public InventoryCommandsTest {
 protected:
  void OpenProject() {
    FSection1 = Object(potHangingSection, QStringLiteral("Секция шин 1"), 10);
    // The first section alone gets an inventory number, so a search by number has one entry where
    // a search by name has two. The second Post is needed because Object() had already stored the
    // section without it.
    FSection1->SetInventoryNumber(QStringLiteral("ИНВ-1"));
    FSection1->Post();
    FSection2 = Object(potSection, QStringLiteral("секция ВТОРАЯ"), 10);
    // Builds one map with a single layer, whose seqId of 1 is the number Figure() looks it up by.
    // The maps differ in their caption and features alone.
    auto map = [](const char* Caption, const QJsonArray& Features) {
      QJsonArray props{QJsonObject{{"name", "UseOrvistaPower"}, {"value", true}},
                       QJsonObject{{"name", "OVPower_Layers_1"}, {"value", "1[53,54,];"}}};
      QJsonObject layer{{"name", "Секции"},
                        {"kind", 5},
                        {"seqId", 1},
                        {"fields", QJsonArray{QJsonObject{{"name", "_Link"}, {"type", 14}, {"width", 40}}}},
                        {"features", Features}};
      return QJsonObject{{"type", "map"}, {"caption", Caption}, {"open", false}, {"properties", props},
                         {"layers", QJsonArray{layer}}};
    };
    // The link holds the GUID of the second section, which ties the figure to its database object.
    // The first section gets no figure, so searching for it exercises the failure message. The
    // point (1, 1) is what the panning test expects to see in the view.
    const QJsonArray figure{QJsonObject{{"defId", 1},
                                        {"geometry", "point"},
                                        {"points", QJsonArray{QJsonArray{1, 1}}},
                                        {"link", FSection2->GUID()}}};
    const QJsonObject folder{{"type", "folder"}, {"caption", "Папка"}, {"items", QJsonArray{map("Карта 2", figure)}}};
    const QJsonObject doc{{"format", "TavexGIS project"},
                          {"version", 1},
                          {"items", QJsonArray{map("Карта 1", QJsonArray{}), folder}}};
    FProject = host::ParseProject(QJsonDocument(doc).toJson());
    FApp->AddProject(FProject, false);
    // The map inside the folder is listed too, after the one at the top level, so FMaps[0] is
    // "Карта 1" and FMaps[1] is "Карта 2". The tests depend on this order.
    FMaps = FProject->MapItems();
    ASSERT_EQ(FMaps.size(), 2u);
    // The first map is opened last so that it becomes the active one. The find dialog is then
    // expected to start on "Карта 1", while the figure is on the other map.
    FApp->OpenMap(FMaps[1]);
    FApp->OpenMap(FMaps[0]);
    // Opening a project takes its database settings: back to the test
    // server, kept with the project, as activating a map reads them again.
    Connect();
    FInfo->SaveSettings();
  }
  // at() throws when the layer has no features, so a project read wrongly fails the test here
  // instead of yielding an invalid reference.
  host::THostFeature& Figure() { return *FMaps[1]->HostMap()->HostLayerBySeqID(1)->AllFeatures().at(0); }
  static QStringList Entries(QComboBox* Combo) {
    QStringList texts;
    for (int i = 0; i < Combo->count(); ++i) texts << Combo->itemText(i);
    return texts;
  }

  ComPtr<IPowerObject> FSection1, FSection2;
  ComPtr<host::THostProject> FProject;
  std::vector<ComPtr<host::THostProjectMap>> FMaps;
};

TEST_F(MapFindTest, FindsBySeekModeAndFlashesOnTheChosenMap) {
  OpenProject();
  bool asked = false;
  // The checks run inside the modal dialog, between its opening and its closing. If it never
  // opened they would be skipped without a sound, which is why asked is tested afterwards.
  FAnswers.AnswerDialog([&](QDialog& d) {
    asked = true;
    auto& f = dynamic_cast<TMapFindForm&>(d);
    EXPECT_EQ(Entries(f.MapSelectorEdit()), (QStringList{"Карта 1", "Карта 2"}));
    EXPECT_EQ(f.MapSelectorEdit()->currentText(), "Карта 1");  // the active map
    EXPECT_EQ(f.TypeSelector()->currentText(), "Секции");
    f.SetSeekType(0);
    EXPECT_EQ(Entries(f.NameEdit()), (QStringList{"Секция шин 1", "секция ВТОРАЯ"}));
    f.SetSeekType(1);
    EXPECT_EQ(f.Label3()->text(), "Инвентарный №:");
    EXPECT_EQ(Entries(f.NameEdit()), (QStringList{"ИНВ-1"}));
    f.SetSeekType(0);
    f.NameEdit()->setEditText(QStringLiteral("втор"));  // as typed
    // The handler is called directly, as typing would do it. The text is matched anywhere in the
    // name and regardless of case, so "втор" finds "секция ВТОРАЯ".
    f.NameEditChange(QStringLiteral("втор"));
    EXPECT_EQ(Entries(f.NameEdit()), (QStringList{"секция ВТОРАЯ"}));
    EXPECT_TRUE(f.NextButton()->isEnabled());
    EXPECT_TRUE(f.FindButton()->isEnabled());  // the typed name is enough
    // The bracket is never closed, so the text is not a valid regular expression. The list must
    // end up empty, and the error takes the first of the two queued OK replies.
    f.NameEditChange(QStringLiteral("шин ("));   // not a pattern: the error, no entries
    EXPECT_EQ(f.NameEdit()->count(), 0);

    // The figure is on the second map: found there, which becomes the map
    // the plug-in works on.
    f.NameEditChange(QString());
    f.MapSelectorEdit()->setCurrentIndex(1);
    f.NameEdit()->setCurrentIndex(1);
    f.NameEditSelect();
    // The second of two entries is chosen: there is one before it and none after it, hence the
    // states of the two buttons.
    EXPECT_TRUE(f.PrevButton()->isEnabled());
    EXPECT_FALSE(f.NextButton()->isEnabled());
    EXPECT_TRUE(f.FindButton()->isEnabled());
    f.FindButton()->click();
    EXPECT_TRUE(Figure().Selected());
    // The raw pointers are compared after a cast to IMapEditor, since the same object may have
    // different addresses through its different interfaces.
    EXPECT_TRUE(CurrentMapEditor && CurrentMapEditor.get() == static_cast<host::IMapEditor*>(FMaps[1]->HostEditor().get()));
    EXPECT_EQ(FApp->ActiveMapEditor().get(), CurrentMapEditor.get());

    f.PrevButtonClick();
    EXPECT_EQ(f.NameEdit()->currentText(), "Секция шин 1");
    // The previous entry is the section without a figure. The dialog stays open after the message,
    // and this uses the second queued reply.
    f.FindButton()->click();  // no figure of it: said so
    return ui::mrCancel;
  });
  FAnswers.Answer(ui::mrOk);  // the pattern's error
  FAnswers.Answer(ui::mrOk);  // no figure on this map
  ShowMapFind(FInfo.get(), nullptr, potSection, 0, true, true);
  ASSERT_TRUE(asked);
  // The dialog itself is question 0, the pattern's error 1 and the missing figure 2.
  ASSERT_EQ(FAnswers.Questions().size(), 3);
  // The object is in the database: what is missing is its figure on the map.
  EXPECT_TRUE(FAnswers.Questions()[2].Text.startsWith(QStringLiteral("У объекта \"Секция шин 1\" нет фигуры на карте \"")))
      << FAnswers.Questions()[2].Text.toStdString();
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();

  // A code of no entry keeps the entry chosen last; the seek mode stays the
  // user's.
  FAnswers.AnswerDialog([&](QDialog& d) {
    auto& f = dynamic_cast<TMapFindForm&>(d);
    EXPECT_EQ(f.TypeSelector()->currentText(), "Секции");
    EXPECT_EQ(f.NameEdit()->currentText(), "секция ВТОРАЯ");  // the object given
    EXPECT_EQ(f.SeekType(), 0);
    return ui::mrCancel;
  });
  // The kind passed here is a disconnector, yet the dialog keeps "Секции" from its first showing.
  // The object's id still applies and selects the second section by itself.
  ShowMapFind(FInfo.get(), nullptr, potDisconnector, FSection2->Id(), true, true);
}

// A name typed before the kind is chosen stays through the choice of the
// kind, "Найти" is offered for it at once, and what is found is brought into
// the view (which was elsewhere), with the dialog moved off it.
TEST_F(MapFindTest, TheTypedNameStaysThroughTheKindAndTheFoundObjectIsShown) {
  OpenProject();
  // The figure's centre, kept in its record as the map's layers keep it.
  const ComPtr<host::THostLayer> layer = FMaps[1]->HostMap()->HostLayerBySeqID(1);
  // The fields must exist in the layer before the values are set on its figure. The values equal
  // the figure's own point, (1, 1).
  layer->AddFieldDef({QStringLiteral("_CenterX"), 0, 18, 6});
  layer->AddFieldDef({QStringLiteral("_CenterY"), 0, 18, 6});
  Figure().SetValueOf(QStringLiteral("_CenterX"), TVariant(1.0));
  Figure().SetValueOf(QStringLiteral("_CenterY"), TVariant(1.0));
  host::THostMapContainer& container = *FMaps[1]->HostMap()->Container();
  // The view starts at 5000 to 5100 on both axes, far from (1, 1). Without that, the later check
  // would pass even if the search never moved the map.
  container.SetView(QRectF(5000, 5000, 100, 100), 400, 400);
  bool asked = false;
  FAnswers.AnswerDialog([&](QDialog& d) {
    asked = true;
    auto& f = dynamic_cast<TMapFindForm&>(d);
    f.MapSelectorEdit()->setCurrentIndex(1);
    const int sections = f.TypeSelector()->findText(QStringLiteral("Секции"));
    EXPECT_GE(sections, 0);
    // With no kind chosen, "Найти" is enabled by the typed text alone. Clicking it must then ask
    // what to look for, which uses the OK queued before ShowMapFind.
    f.TypeSelector()->setCurrentIndex(-1);
    f.SetSeekType(0);
    f.NameEdit()->setEditText(QStringLiteral("втор"));  // as typed
    f.NameEditChange(QStringLiteral("втор"));
    EXPECT_TRUE(f.FindButton()->isEnabled()) << "a typed name is enough";
    f.FindButton()->click();  // asks what to look for
    f.TypeSelector()->setCurrentIndex(sections);
    // Called by hand after the index is set, as the user's choice would do it. It refills the
    // names for the new kind, and the filter "втор" must already apply to them.
    f.TypeSelectorChange();
    EXPECT_EQ(f.NameEdit()->currentText(), QStringLiteral("втор"));
    EXPECT_TRUE(Entries(f.NameEdit()).contains(QStringLiteral("секция ВТОРАЯ"))) << Entries(f.NameEdit()).join(", ").toStdString();
    EXPECT_FALSE(Entries(f.NameEdit()).contains(QStringLiteral("Секция шин 1")));
    EXPECT_TRUE(f.FindButton()->isEnabled());
    // (Earlier tests of the suite made sections of the same name.)
    f.NameEdit()->setCurrentIndex(f.NameEdit()->findData(FSection2->Id()));
    f.NameEditSelect();
    f.FindButton()->click();
    EXPECT_TRUE(Figure().Selected());
    EXPECT_TRUE(container.ViewArea().contains(QPointF(1, 1))) << "the map did not pan to the found object";
    // Over the found place, the dialog moves beside it.
    f.move(100, 100);
    // The rectangle is the dialog's own frame shrunk by 20 on every side, so it lies wholly under
    // the dialog and KeepClearOf has to move it. It is taken before the move, and the frame is
    // read again afterwards.
    const QRect found = f.frameGeometry().adjusted(20, 20, -20, -20);
    f.KeepClearOf(found);
    EXPECT_FALSE(f.frameGeometry().intersects(found));
    return ui::mrCancel;
  });
  FAnswers.Answer(ui::mrOk);  // "Выберите, что искать"
  ShowMapFind(FInfo.get(), nullptr, potSection, 0, true, true);
  ASSERT_TRUE(asked);
  ASSERT_EQ(FAnswers.Questions().size(), 2);  // the dialog, then its question
  EXPECT_EQ(FAnswers.Questions()[1].Text, "Выберите, что искать");
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();
}

TEST_F(MapFindTest, TheInformationSystemsFindOnMapOpensItOnTheEditorsMap) {
  OpenProject();
  InstallInventoryServices();
  bool asked = false;
  FAnswers.AnswerDialog([&](QDialog& d) {
    asked = true;
    auto& f = dynamic_cast<TMapFindForm&>(d);
    EXPECT_EQ(f.MapSelectorEdit()->currentText(), "Карта 2");
    EXPECT_EQ(f.TypeSelector()->currentText(), "Подстанции");
    EXPECT_EQ(Entries(f.NameEdit()), (QStringList{"ПС Северная"}));
    return ui::mrCancel;
  });
  // The editor passed belongs to the second map while the first one is active, so "Карта 2" in the
  // selector proves that the argument decides and not the active map.
  const TVariant editor(ComPtr<IDispatch>(static_cast<host::IMapEditor*>(FMaps[1]->HostEditor().get())));
  // Called by name through IDispatch, as an automation client would do it, which also covers the
  // conversion of the three arguments. The dialog is cancelled, so the result is false.
  const TVariant result = OleCallMethod(static_cast<IPowerInfoSystem*>(FInfo.get()), QStringLiteral("FindOnMap"),
                                        {editor, TVariant(ObjectKindNumber(potSubStation)), TVariant(QString())});
  EXPECT_TRUE(asked);
  EXPECT_FALSE(result.ToBoolean());
  UninstallInventoryServices();
}

TEST_F(MapFindTest, PanHidesTheWindowUntilTheUserComesBackFromTheMap) {
  OpenProject();
  FForm->show();
  bool hidden = false, offered = false;
  // Queued before PanButtonClick, because that call does not return until the user comes back. The
  // timer fires in the event loop running inside it, sees the window hidden and presses the way
  // back, which lets the call return.
  QTimer::singleShot(0, FForm.get(), [&] {
    hidden = !FForm->isVisible();
    // The pan window is not a member of the form, so it is found among the application's top-level
    // windows by its object name.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "MapPanForm" && w->isVisible()) {
        offered = true;
        w->findChild<QPushButton*>(QStringLiteral("BackButton"))->click();
      }
  });
  FForm->PanButtonClick();
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(FForm->isVisible());
}

}  // namespace
}  // namespace tavex
