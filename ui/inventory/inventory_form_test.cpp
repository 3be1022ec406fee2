// The inventory window driven offscreen against the test PostgreSQL: the
// conditions of the lists, the refresh frame (stop, errors, no refresh
// inside a refresh), the picker, sorting and search.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "controls/edits/text_edits.h"
#include "controls/trees/tree_edit.h"
#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/object_kinds.h"
#include "host/model/application.h"
#include "db/types/voltage_classes.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/dispatch.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/peer_tools.h"
#include "testing/pictured_actions.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"
#include "ui/inventory/change_type_form.h"
#include "ui/inventory/equipment_classes.h"
#include "ui/inventory/inventory_filters.h"
#include "ui/inventory/inventory_form.h"
#include "ui/inventory/inventory_services.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

// Each test drives a window of its own, built on the information system of the plugin fixture,
// over rows that are stored once for the whole suite. The tests set conditions on a page's fields,
// refresh, and compare the names listed, so expected lists are exact and follow from the shared
// rows. A test that adds or renames rows must therefore put the tables back, or allow for what
// others left. Message boxes and dialogs get their answers from FAnswers, which have to be queued
// before the call that opens them.
class InventoryFormTest : public testing::TPluginTest {
 protected:
  static void SetUpTestSuite() {
    // The last statement moves the key sequence to 5000, so the next generated key is 5001 and
    // cannot meet the fixed keys below it. PostgreSQL takes the column argument of
    // pg_get_serial_sequence as it stands, while unquoted names in a statement are folded, hence
    // the lower() call. Objects 13 and 15 lie in the trash can 3 and serve as rows that no list
    // may show.
    QSqlDatabase db = testing::SchemaDatabase();
    // Two nets, a trash can, substations in and outside it, an owner, an
    // overdue work, a relay-protection device.
    for (const char* sql : {
             "INSERT INTO Справочник_типов_подстанций (Код_типа_подстанции, Описание) VALUES (1, 'ТП')",
             "INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание) VALUES (1, 'МТЗ')",
             "INSERT INTO Справочник_классов_УРЗА (Код_класса_УРЗА, Описание) VALUES (1, 'Класс 1'), (3, 'Класс 3')",
             "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, В_проекте) "
             "VALUES (1, 1000, NULL, 'Сеть А', false), (2, 1000, NULL, 'Сеть Б', false), (3, 13, NULL, 'Корзина', "
             "false), (10, 11, 1, 'ПС O''Neil', false), (11, 11, 2, 'ПС 50%', false), (12, 11, 1, 'ПС 500', true), "
             "(13, 11, 3, 'ПС в корзине', false), (14, 11, NULL, 'ПС верхняя', false), (15, 1000, 3, 'Сеть в корзине', "
             "false), (20, 89, 10, 'Защита ввода', false), (21, 89, 14, 'Защита без объекта', false)",
             "INSERT INTO Подстанция (Код_подстанции, Код_типа_подстанции) VALUES (10, 1), (11, 1), (12, 1), (13, 1), "
             "(14, NULL)",
             "INSERT INTO Сеть (Код_сети) VALUES (1), (2), (15)",
             "INSERT INTO УРЗА (Код_УРЗА, Код_типа_УРЗА, Код_защищаемого_объекта, Код_класса_УРЗА) VALUES "
             "(20, 1, 12, 1), (21, 1, NULL, 3)",
             "INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (900, false)",
             "INSERT INTO Организация (Код_организации, Наименование) VALUES (900, 'Горсеть')",
             "INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (11, 900)",
             "INSERT INTO Работа (Код_работы, Код_объекта, Дата_окончания_по_графику, Является_принятой) VALUES "
             "(1, 12, '2020-01-10', false)",
             "INSERT INTO Коды_телеметрии (Код_телеобъекта) VALUES (20)",
             // Objects the tests store take keys above the fixture's.
             "SELECT setval(pg_get_serial_sequence('Объект', lower('Код_объекта')), 5000)",
         }) {
      QSqlQuery q(db);
      // The literals hold Cyrillic text, so they are read as UTF-8. A doubled quote in a statement
      // is stored as a single one: 'ПС O''Neil' becomes ПС O'Neil, the name the tests look for.
      ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
    }
  }
  // The log is directed to its file before the base class sets up, so whatever is logged from then
  // on can be read by Log().
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    TPluginTest::SetUp();
    // A fatal assertion in the base only leaves the base's own SetUp. Without this check the
    // window would be built on an information system that may not be there.
    if (HasFatalFailure()) return;
    FForm = std::make_unique<TInventoryForm>(FInfo.get());
  }
  // The window was given a bare pointer to the information system, so it has to go before the base
  // class tears that down.
  void TearDown() override {
    FForm.reset();
    TPluginTest::TearDown();
  }

  // Gives the first column of the top-level rows in the order shown. Rows nested below them are
  // not visited, so tests of the tree walk it themselves.
  static QStringList Names(QTreeWidget* View) {
    QStringList names;
    for (int i = 0; i < View->topLevelItemCount(); ++i) names << View->topLevelItem(i)->text(0);
    return names;
  }
  // The page is shown first because RefreshButtonClick takes no page and works on the active one.
  // Only the returned names are sorted, not the view, so tests that read rows afterwards search
  // for them. The sort goes by character code: "ПС 50%" comes before "ПС 500" since '%' is below
  // '0', then the Latin "ПС O'Neil", then "ПС верхняя".
  QStringList Refresh(TInventoryPage Page) {
    FForm->ShowPage(Page);
    FForm->RefreshButtonClick();
    QStringList names = Names(FForm->View(Page));
    names.sort();
    return names;
  }
  // Finds a control by its object name and its type together. A wrong name or type gives null, and
  // most callers use the result at once, so a control renamed in the form has to be renamed here
  // too.
  template <class T>
  T* Field(const char* Name) {
    return FForm->findChild<T*>(QString::fromLatin1(Name));
  }
  TComplexEdit* Selector(const char* Name) { return FindComplexEdit(*FForm, QString::fromLatin1(Name)); }
  QStringList Log() { return testing::LogLines(FSettings.Path(QStringLiteral("test.log"))); }

  // An answer is queued before the action that opens a box, because the box opens and closes
  // within that call. Afterwards Questions() and LastText() tell what was asked.
  ui::ScriptedAnswers FAnswers;
  // Held by pointer so that a test can replace the window halfway and see what the next one
  // remembers.
  std::unique_ptr<TInventoryForm> FForm;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

// The choosers of "Находятся в:" offer their kinds' codes in the form's own
// order, "<нет>" first; the lines' last kind is the voltage class the
// inventory's picker preselects.
TEST_F(InventoryFormTest, TheSelectorsOfferTheirCodesInTheFormsOrder) {
  // A property that is not set converts to an empty list, so a selector without its codes fails
  // the comparison. The lists are compared in order, not as sets.
  const auto codes = [&](const char* Name) { return Selector(Name)->property("ChooserTypes").value<QList<int32_t>>(); };
  EXPECT_EQ(codes("NetSelectorBox"), (QList<int32_t>{-1, 1000}));
  EXPECT_EQ(codes("StationNetsBox"), (QList<int32_t>{-1, 11, 1000}));
  EXPECT_EQ(codes("LineNetsBox"), (QList<int32_t>{-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 15, 18, 17}));
}

// The conditions of a page stay set between refreshes. Each one is therefore put back to its
// neutral state before the next is tried, so that an expected list is due to one condition alone.
TEST_F(InventoryFormTest, EachConditionGivesExactlyItsRows) {
  // Net 15 lies in the trash can and is left out, as is the trash can itself, which is of another
  // kind. That leaves nets 1 and 2, and the label counts the same two.
  EXPECT_EQ(Refresh(TInventoryPage::Nets), (QStringList{"Сеть А", "Сеть Б"}));
  EXPECT_EQ(FForm->CountLabel()->text(), "2 шт.  ");

  const auto stations = [&] { return Refresh(TInventoryPage::Stations); };
  EXPECT_EQ(stations(), (QStringList{"ПС 50%", "ПС 500", "ПС O'Neil", "ПС верхняя"}));
  TComplexEdit* in = Selector("StationNetsBox");
  // The selector's number has three meanings: -1 asks for objects without an owner, a key above
  // zero for those below that object, and 0 sets no condition. So -1 leaves only substation 14,
  // and 1 leaves 10 and 12.
  FForm->SetSelector(in, -1);
  EXPECT_EQ(in->Text(), "<нет>");
  EXPECT_EQ(stations(), (QStringList{"ПС верхняя"}));
  FForm->SetSelector(in, 1);
  EXPECT_EQ(in->Text(), "Сеть А");
  EXPECT_EQ(stations(), (QStringList{"ПС 500", "ПС O'Neil"}));
  FForm->SetSelector(in, 0);

  // The keys of the owners go in as text beside the name to show. Entity 900 owns substation 11
  // only, through PowerObjectOwners.
  FForm->SetOwnerIDs(TInventoryPage::Stations, QStringLiteral("900"), QStringLiteral("Горсеть"));
  EXPECT_EQ(stations(), (QStringList{"ПС 50%"}));
  // Backspace in the owners field empties its list too: no condition is left.
  TComplexEdit* owners = Selector("SubstationOwnersEdit");
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  // sendEvent delivers the key before it returns and does not take the event over, so the event
  // can live on the stack and the field can be checked on the next line.
  QCoreApplication::sendEvent(owners, &backspace);
  EXPECT_EQ(owners->Text(), "");
  EXPECT_EQ(FForm->OwnerIDs(TInventoryPage::Stations), "");
  EXPECT_EQ(stations().size(), 4);

  // This box has three states, and unchecked is not the neutral one: checked keeps designed
  // substations, unchecked keeps the others, and partially checked sets no condition. It has to
  // end partially checked, or substation 12 would be absent from the lists below.
  auto* designed = Field<QCheckBox>("SubstationIsDesignedCheckBox");
  designed->setCheckState(Qt::Checked);
  EXPECT_EQ(stations(), (QStringList{"ПС 500"}));
  designed->setCheckState(Qt::Unchecked);
  EXPECT_EQ(stations(), (QStringList{"ПС 50%", "ПС O'Neil", "ПС верхняя"}));
  designed->setCheckState(Qt::PartiallyChecked);

  // A two-state box, for which unchecked means no condition. Substation 12 qualifies through work
  // 1, which was due on 2020-01-10 and is not accepted.
  Field<QCheckBox>("StationRetardedBox")->setChecked(true);
  EXPECT_EQ(stations(), (QStringList{"ПС 500"}));
  Field<QCheckBox>("StationRetardedBox")->setChecked(false);

  // Typed texts are matched as they stand, quotes and percent signs included.
  Field<QLineEdit>("StationNameEdit")->setText(QStringLiteral("O'Neil"));
  EXPECT_EQ(stations(), (QStringList{"ПС O'Neil"}));
  // As a wildcard the percent sign would let "ПС 500" through as well, since that name also
  // contains "50". One row shows that the sign is matched literally.
  Field<QLineEdit>("StationNameEdit")->setText(QStringLiteral("50%"));
  EXPECT_EQ(stations(), (QStringList{"ПС 50%"}));
  Field<QLineEdit>("StationNameEdit")->setText(QStringLiteral("нет такой"));
  EXPECT_TRUE(stations().isEmpty());
  EXPECT_EQ(FForm->CountLabel()->text(), "Подстанции, подходящие по критерию, отсутствуют");
  Field<QLineEdit>("StationNameEdit")->clear();

  // The rows: designed in italics, the type and owners columns.
  stations();
  QTreeWidget* view = FForm->View(TInventoryPage::Stations);
  for (int i = 0; i < view->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = view->topLevelItem(i);
    // Comparing the two truths checks both directions: the designed substation is in italics and
    // no other row is.
    EXPECT_EQ(item->font(0).italic(), item->text(0) == "ПС 500") << item->text(0).toStdString();
    if (item->text(0) == "ПС 50%") {
      EXPECT_EQ(item->text(2), "ТП");
      EXPECT_EQ(item->text(3), "Горсеть;");
      EXPECT_EQ(item->text(6), "нет");
      EXPECT_EQ(item->text(8), "");
      EXPECT_EQ(item->data(0, kItemIdRole).toInt(), 11);
    }
  }
  EXPECT_TRUE(FAnswers.Problems().isEmpty());
}

// The name column fits the longest name listed; a width the user drags is
// kept, also by the next window.
TEST_F(InventoryFormTest, ColumnsFitTheirNamesAndKeepTheWidthTheUserSets) {
  const QString longName = QStringLiteral("Районные электрические сети Северного филиала, участок №7 (резерв)");
  // The name is put straight into the statement's text, so a name chosen here must not contain a
  // single quote.
  for (const QString& sql :
       {QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, В_проекте) VALUES (900, 1000, '%1', false)")
            .arg(longName),
        QStringLiteral("INSERT INTO Сеть (Код_сети) VALUES (900)")}) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
  }
  // The row is deleted in a destructor, which also runs when an assertion below returns early. A
  // net left behind would turn up in the exact list of nets that other tests expect.
  struct TCleanUp {
    ~TCleanUp() {
      QSqlQuery q(testing::Database());
      q.exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = 900"));
    }
  } cleanUp;
  FForm->resize(900, 600);
  FForm->show();
  ASSERT_TRUE(Refresh(TInventoryPage::Nets).contains(longName));
  // Lets pending layout events run before the widths are read.
  QApplication::processEvents();
  QTreeWidget* view = FForm->View(TInventoryPage::Nets);
  // This is the width of the text alone, without icon or margins, so the column may be wider but
  // not narrower.
  const int needed = view->fontMetrics().horizontalAdvance(longName);
  EXPECT_GE(view->columnWidth(0), needed) << "the longest name reads whole";
  EXPECT_GE(view->columnWidth(1), view->header()->fontMetrics().horizontalAdvance(QStringLiteral("Владелец")));

  // The user drags the edge of the name column to the left.
  QHeaderView* header = view->header();
  // The press must land on the border of the section for the header to take it as a resize. For a
  // section at 0 that is 400 wide, the edge is 0 + 400 - 1 = 399 and the mouse is released at 249.
  const int edge = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
  const int y = header->height() / 2;
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
  QTest::mouseMove(header->viewport(), QPoint(edge - 150, y));
  QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge - 150, y));
  const int chosen = view->columnWidth(0);
  // Guards the checks that follow: had the drag missed the border, the column would still fit the
  // longest name and "the width is kept" would hold for the wrong reason.
  EXPECT_LT(chosen, needed) << "the drag sized the column";
  // Another fill keeps it, and so does the next window.
  Refresh(TInventoryPage::Nets);
  QApplication::processEvents();
  EXPECT_EQ(view->columnWidth(0), chosen);
  // The new window is built before the assignment destroys the old one, so for a moment both
  // exist. The width is then read only after the new window has been shown and filled.
  FForm = std::make_unique<TInventoryForm>(FInfo.get());
  FForm->show();
  Refresh(TInventoryPage::Nets);
  QApplication::processEvents();
  EXPECT_EQ(FForm->View(TInventoryPage::Nets)->columnWidth(0), chosen);
  EXPECT_GE(FForm->View(TInventoryPage::Nets)->columnWidth(1),
            header->fontMetrics().horizontalAdvance(QStringLiteral("Владелец")))
      << "a column the user left alone still fits";
}

TEST_F(InventoryFormTest, StopErrorAndARefreshInsideARefresh) {
  QSqlQuery q(testing::Database());
  // Object 999 gets 500 nets with the keys 1001 to 1500, enough to stop the list partway. The
  // selector is set to 999, so the fixture's own nets are not among the rows.
  ASSERT_TRUE(q.exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (999, 1000, 'Корень')"));
  ASSERT_TRUE(q.exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                     "SELECT 1000 + n, 1000, 999, 'Сеть ' || n FROM generate_series(1, 500) n"));
  FForm->SetSelector(Selector("NetSelectorBox"), 999);
  int inner = 0;
  // The signal arrives from inside the running refresh with the number of rows so far, which lets
  // the test act at an exact row. At 50 it asks for a second refresh. Were that one started, the
  // count would pass 50 again and inner would not stay 1.
  QObject::connect(FForm.get(), &TInventoryForm::RowAdded, [&](int Count) {
    if (Count == 50) {
      FForm->RefreshButtonClick();  // refused: the list goes on
      ++inner;
    }
    // While a refresh runs, the close button stops it and does not close the window. The list ends
    // with exactly the row at which it was clicked.
    if (Count == 120) FForm->CloseButton()->click();
  });
  FForm->ShowPage(TInventoryPage::Nets);
  FForm->RefreshButtonClick();
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(FForm->View(TInventoryPage::Nets)->topLevelItemCount(), 120);
  // The total of 500 is shown although only 120 rows were added, so the label tells a stopped list
  // from a whole one. The button has its usual caption again, and a stop opens no error box.
  EXPECT_EQ(FForm->CountLabel()->text(), "Показано 120 из 500 шт.  ");
  EXPECT_EQ(FForm->CloseButton()->text(), "Закрыть");
  EXPECT_FALSE(FForm->Refreshing());
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  // The condition has no upper bound, so it also removes objects that other tests stored with
  // generated keys, from 5001 on.
  ASSERT_TRUE(q.exec("DELETE FROM Объект WHERE Код_объекта >= 999"));
  // The handler holds a reference to the local inner and would act on every later refresh. Null
  // for the receiver and the slot removes all connections of this signal.
  QObject::disconnect(FForm.get(), &TInventoryForm::RowAdded, nullptr, nullptr);

  // A failing statement: the error box and its log line; the other page's
  // rows stay.
  EXPECT_EQ(Refresh(TInventoryPage::Stations).size(), 4);
  // Renaming a function that the nets' statement calls makes the statement fail on the server. The
  // name is put back right after the refresh and before any fatal assertion, so a failure below
  // cannot leave the schema without it.
  ASSERT_TRUE(q.exec("ALTER FUNCTION GetOwnersList(integer) RENAME TO GetOwnersList_off"));
  FAnswers.Answer(ui::mrOk);
  Refresh(TInventoryPage::Nets);
  ASSERT_TRUE(q.exec("ALTER FUNCTION GetOwnersList_off(integer) RENAME TO GetOwnersList"));
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_TRUE(FAnswers.LastText().startsWith("Ошибка при выборке данных: ")) << FAnswers.LastText().toStdString();
  EXPECT_EQ(FForm->CloseButton()->text(), "Закрыть");
  // The stations were filled before the failure; their four rows show that an error on one page
  // does not clear another.
  EXPECT_EQ(FForm->View(TInventoryPage::Stations)->topLevelItemCount(), 4);
  bool logged = false;
  for (const QString& line : Log()) logged |= line.startsWith("TInventoryForm.RefreshButtonClick: Ошибка при выборке");
  EXPECT_TRUE(logged);
}

TEST_F(InventoryFormTest, ObjectModelPagesListTheirObjects) {
  // Relay protection: the protected object's picture, the device's own type.
  EXPECT_EQ(Refresh(TInventoryPage::Defence), (QStringList{"Защита без объекта", "Защита ввода"}));
  QTreeWidget* defence = FForm->View(TInventoryPage::Defence);
  // Rows are recognised by name, since the view is not sorted the way the returned names are.
  // Device 20 shows "ПС 500" because it protects object 12, although its owner is substation 10:
  // the column follows the protected object and not the owner. Device 21 protects nothing, so its
  // cell is empty.
  for (int i = 0; i < defence->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = defence->topLevelItem(i);
    EXPECT_EQ(ObjectKindFromCode(item->data(0, kItemTypeRole).toInt()), potDefence);
    EXPECT_EQ(item->text(2), "МТЗ");
    if (item->text(0) == "Защита без объекта") {
      EXPECT_EQ(item->text(1), "");
      EXPECT_EQ(item->data(0, kItemImageRole).toInt(), 40);
    } else {
      EXPECT_EQ(item->text(1), "ПС 500");
    }
  }
  // The drop-down list fits its longest entry.
  auto* kinds = Field<QComboBox>("ObjectTypeEdit");
  EXPECT_GE(kinds->view()->minimumWidth(),
            QFontMetrics(kinds->font()).horizontalAdvance(QStringLiteral("Общеподстанционные устройства")) + 30);
  // Entry 3 leaves device 21, which has class code 3, and drops device 20, which has class code 1.
  // Entry 0 sets no condition.
  Field<QComboBox>("ObjectTypeEdit")->setCurrentIndex(3);
  EXPECT_EQ(Refresh(TInventoryPage::Defence), (QStringList{"Защита без объекта"}));
  Field<QComboBox>("ObjectTypeEdit")->setCurrentIndex(0);

  // A telemetry code on an object that is no switching device or meter is
  // logged and skipped.
  EXPECT_TRUE(Refresh(TInventoryPage::Telemetry).isEmpty() ||
              FForm->View(TInventoryPage::Telemetry)->topLevelItem(0)->text(1).isEmpty());
  bool logged = false;
  for (const QString& line : Log()) logged |= line.startsWith("! Необработанное исключение при выводе ведомости телеустройств: ");
  EXPECT_TRUE(logged);

  // A switch with a telemetry code is listed with its codes; the device's
  // code (no switching device) only in the log.
  ComPtr<IPowerObject> breaker = FInfo->AddObject(71);
  ASSERT_TRUE(breaker);
  breaker->SetName(QStringLiteral("Выключатель Q1"));
  breaker->SetOwnerID(10);
  // Post stores the breaker, and its key is used only after that. The breaker is not deleted at
  // the end of this test, which is why the test of the equipment list first clears all objects of
  // kind 71.
  breaker->Post();
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта) VALUES (%1)").arg(breaker->Id())));
  // The same breaker is listed for entry 1 and not for entry 2, so the list of types really
  // selects. The station condition is met through the breaker's owner, substation 10.
  Field<QComboBox>("TeleTypeBox")->setCurrentIndex(1);
  FForm->SetSelector(Selector("TeleStationBox"), 10);
  EXPECT_EQ(Refresh(TInventoryPage::Telemetry), (QStringList{"Выключатель Q1"}));
  EXPECT_EQ(FForm->View(TInventoryPage::Telemetry)->topLevelItem(0)->text(3), "ПС O'Neil");
  Field<QComboBox>("TeleTypeBox")->setCurrentIndex(2);
  EXPECT_TRUE(Refresh(TInventoryPage::Telemetry).isEmpty());
  Field<QComboBox>("TeleTypeBox")->setCurrentIndex(0);
  FForm->SetSelector(Selector("TeleStationBox"), 0);

  // Query results by name, with the placement.
  Field<QLineEdit>("QueryNameEdit")->setText(QStringLiteral("O'Neil"));
  EXPECT_EQ(Refresh(TInventoryPage::Query), (QStringList{"ПС O'Neil"}));
  EXPECT_EQ(FForm->View(TInventoryPage::Query)->topLevelItem(0)->text(2), "Сеть А");
}

// No kind of the line and network families is on the telemetry page,
// whatever telemetry rows its objects have: a consumer or a support with one
// is neither listed nor read as a device.
TEST_F(InventoryFormTest, NoLineOrNetworkKindIsOnTheTelemetryPage) {
  const QString failed = QStringLiteral("! Необработанное исключение при выводе ведомости телеустройств: ");
  // Counts the failure lines rather than asking whether there is one, because the test compares
  // the number before and after its own rows are stored.
  auto failures = [&] {
    int n = 0;
    for (const QString& line : Log()) n += line.startsWith(failed);
    return n;
  };
  // Without the fixture's own stray code (a protection device's), which
  // stops the list at its row, the page fails on nothing.
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Коды_телеметрии WHERE Код_телеобъекта = 20")));
  const int failedAtFirst = failures();
  // What is listed now is the yardstick, not an empty list: a switch with a telemetry code stored
  // by another test may still be there.
  const QStringList before = Refresh(TInventoryPage::Telemetry);
  const int failedBefore = failures();
  ASSERT_EQ(failedBefore, failedAtFirst);
  QStringList rows, codes;
  int id = 90000;
  // The two tables of kinds may differ in length and so in type. As spans they share one type and
  // can stand in one list.
  for (const std::span<const TObjectKind> family : {std::span<const TObjectKind>(kLineFamilyKinds),
                                                    std::span<const TObjectKind>(kNetworkKinds)})
    for (const TObjectKind& kind : family) {
      // The key is raised before use, so the first object is 90001. The first arg fills %1 and the
      // second fills both places of %2: with a kind number of 7 the first row would read (90001,
      // 7, 'Узел 7', false). The line below uses the key already raised here.
      rows << QStringLiteral("(%1, %2, 'Узел %2', false)").arg(++id).arg(ObjectKindNumber(kind.Code));
      codes << QStringLiteral("(%1)").arg(id);
    }
  ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, В_проекте) VALUES ") +
                     rows.join(u',')));
  ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта) VALUES ") + codes.join(u',')));
  EXPECT_EQ(Refresh(TInventoryPage::Telemetry), before);
  EXPECT_EQ(failures(), failedBefore);
  // The codes and objects start at 90001, so "above 90000" takes out exactly this test's rows. The
  // fixture's code for device 20 is stored again afterwards, because the test of the object model
  // pages relies on it in whatever order the tests run.
  ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Коды_телеметрии WHERE Код_телеобъекта > 90000")));
  ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта > 90000")));
  ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта) VALUES (20)")));
}

// The picker's result is the key of the selected row for mrYes, 0 for mrNo or when no row is
// selected, and -1 for mrCancel. A caller can thus tell an empty choice from a cancelled one.
TEST_F(InventoryFormTest, PickerConfirmsRowsOfTheAcceptedTypes) {
  FForm->SetupPicker({89});
  EXPECT_EQ(FForm->ActivePage(), TInventoryPage::Defence);
  EXPECT_FALSE(FForm->UseEmptyButton()->isEnabled());
  EXPECT_EQ(FForm->CloseButton()->text(), "Отмена");
  EXPECT_EQ(FForm->PickerResult(ui::mrYes), 0);  // no row
  EXPECT_EQ(FForm->PickerResult(ui::mrCancel), -1);
  FForm->RefreshButtonClick();
  QTreeWidget* view = FForm->View(TInventoryPage::Defence);
  ASSERT_GT(view->topLevelItemCount(), 0);
  // The row is made current and also selected, which are separate states of a tree view.
  view->setCurrentItem(view->topLevelItem(0));
  view->topLevelItem(0)->setSelected(true);
  EXPECT_TRUE(FForm->UseSelectedButton()->isEnabled());
  EXPECT_EQ(FForm->PickerResult(ui::mrYes), view->topLevelItem(0)->data(0, kItemIdRole).toInt());

  // Consuming objects: any row.
  TInventoryForm consuming(FInfo.get());
  consuming.SetupPicker({10145});
  EXPECT_EQ(consuming.ActivePage(), TInventoryPage::ConsumingObjects);
  EXPECT_FALSE(consuming.UseEmptyButton()->isEnabled());
  QTreeWidget* list = consuming.View(TInventoryPage::ConsumingObjects);
  // The row is made by hand, without a refresh, and belongs to the list it is built on. Its type
  // is 0, not the 10145 asked for, and it can still be used: this page accepts any row.
  auto* row = new QTreeWidgetItem(list, {QStringLiteral("Дом")});
  row->setData(0, kItemIdRole, 77);
  row->setData(0, kItemTypeRole, 0);
  list->setCurrentItem(row);
  row->setSelected(true);
  EXPECT_TRUE(consuming.UseSelectedButton()->isEnabled());
  // Row 77 is selected here, yet mrNo gives 0: the button pressed decides, and the selection
  // counts only for mrYes.
  EXPECT_EQ(consuming.PickerResult(ui::mrNo), 0);

  // With -1 the empty value is allowed; substations get their own page.
  TInventoryForm stations(FInfo.get());
  // The -1 is no kind of object but the permission to choose nothing, which enables the button for
  // the empty value. The page follows from the other code, 11. The page of query results stays
  // visible beside it while the nets are hidden.
  stations.SetupPicker({-1, 11});
  EXPECT_EQ(stations.ActivePage(), TInventoryPage::Stations);
  EXPECT_TRUE(stations.UseEmptyButton()->isEnabled());
  EXPECT_TRUE(stations.PageControl()->isTabVisible(int(TInventoryPage::Query)));
  EXPECT_FALSE(stations.PageControl()->isTabVisible(int(TInventoryPage::Nets)));
}

TEST_F(InventoryFormTest, TheAutomationMemberOpensThePickerWithTheStoredOwner) {
  // The module's picker works on the module's single information system,
  // which a test does not make: the same picker on this one.
  testing::TScopedInventoryWindows inventory;
  inventory->OnSelectInventObject = [this](const QList<int32_t>& Types) {
    return SelectObjectFromInventory(Types, FInfo.get());
  };
  {
    // The inner block ends the registry object before the picker is opened and reads the stored
    // owner.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(QStringLiteral("Software\\TavexSoft\\TavexPower\\Invent"), true));
    registry.WriteInteger(QStringLiteral("Owner"), 10);
  }
  QString owner, station;
  // The handler runs while the picker is open, inside the automation call further down. It keeps
  // the texts in locals of the test, which are compared once the call has returned.
  FAnswers.AnswerDialog([&](QDialog& Dialog) {
    // The cast is to a reference, so a dialog of another class throws instead of giving a null
    // that would be used below.
    auto& form = dynamic_cast<TInventoryForm&>(Dialog);
    owner = FindComplexEdit(form, QStringLiteral("QueryOwnerBox"))->Text();
    station = FindComplexEdit(form, QStringLiteral("DefStationBox"))->Text();
    EXPECT_EQ(TInventoryForm::SelectorTag(FindComplexEdit(form, QStringLiteral("DefStationBox"))), 10);
    form.RefreshButtonClick();
    QTreeWidget* view = form.ActiveView();
    // Substation 10, taken from the stored owner, holds device 20 only; device 21 belongs to
    // substation 14. The check is a non-fatal one followed by an if, because a fatal assertion
    // cannot return from a function that gives a value.
    EXPECT_EQ(view->topLevelItemCount(), 1);  // the device of the substation
    if (view->topLevelItemCount() > 0) {
      view->setCurrentItem(view->topLevelItem(0));
      view->topLevelItem(0)->setSelected(true);
    }
    form.UseSelectedButton()->click();
    return ui::mrYes;
  });
  ComPtr<IDispatch> dispatch(static_cast<IPowerInfoSystem*>(FInfo.get()));
  // The member is called by name through IDispatch, with kind 89 as its argument. The key it
  // returns is that of the row selected in the handler, 20.
  const int32_t id = OleCallMethod(dispatch.get(), QStringLiteral("SelectObjectIDInvent"), {TVariant(89)}).ToInteger();
  EXPECT_EQ(id, 20);
  EXPECT_EQ(owner, "ПС O'Neil");
  EXPECT_EQ(station, "ПС O'Neil");
}

TEST_F(InventoryFormTest, AConsumerWithTwoConsumingObjectsIsListedOnceWithBothAddresses) {
  QSqlQuery q(testing::Database());
  // Consumer 30 is linked to the consuming objects 31 and 32, each in a building of its own. Only
  // the first also has an extra address part, flat 5. A plain join would give two rows for the one
  // consumer.
  for (const char* sql : {
           "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
           "(30, 1001, 1, 'ЭПУ Школа')",
           "INSERT INTO Потребитель (Код_потребителя) VALUES (30)",
           "INSERT INTO LocalityTypes (TypeID, Name, Abbr) VALUES (31, 'город', 'г')",
           "INSERT INTO Localities (LocalityID, Name, TypeID) VALUES (31, 'Омск', 31)",
           "INSERT INTO AddressBaseParts (AddressID, LocalityID, Estate, EstateType) VALUES (31, 31, '1', 0), "
           "(32, 31, '2', 0)",
           // The consuming object's own address is the extra part (flat, entrance).
           "INSERT INTO AddressExtraParts (ExtraPartID, Flat) VALUES (31, '5')",
           "INSERT INTO Constructions (ConstructionID) VALUES (31), (32)",
           "INSERT INTO Buildings (BuildingID, AddressID) VALUES (31, 31), (32, 32)",
           "INSERT INTO ConsumingObjects (ID, Name, BuildingID, AddressID) VALUES (31, 'Корпус 1', 31, 31), "
           "(32, 'Корпус 2', 32, NULL)",
           "INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (30, 31), (30, 32)",
       })
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
  EXPECT_EQ(Refresh(TInventoryPage::Consumers), (QStringList{"ЭПУ Школа"}));
  QTreeWidgetItem* item = FForm->View(TInventoryPage::Consumers)->topLevelItem(0);
  EXPECT_EQ(item->data(0, kItemIdRole).toInt(), 30);
  const QStringList addresses = item->text(1).split(QStringLiteral("; "));
  ASSERT_EQ(addresses.size(), 2) << item->text(1).toStdString();
  // The building gives the town and the house, the consuming object's own address adds the flat.
  // So the first address runs from "г.Омск, д. 1" to "кв. 5", while the second comes from the
  // building alone.
  EXPECT_TRUE(addresses[0].startsWith("г.Омск, д. 1")) << item->text(1).toStdString();
  EXPECT_TRUE(addresses[0].endsWith("кв. 5")) << item->text(1).toStdString();
  EXPECT_TRUE(addresses[1].startsWith("г.Омск, д. 2")) << item->text(1).toStdString();
  EXPECT_EQ(item->text(3), "");  // no source object
  // The lower-case text finds "ЭПУ Школа", so this search ignores case for Cyrillic letters too.
  Field<QLineEdit>("ConsumerNameEdit")->setText(QStringLiteral("школа"));
  EXPECT_EQ(Refresh(TInventoryPage::Consumers), (QStringList{"ЭПУ Школа"}));
  Field<QLineEdit>("ConsumerNameEdit")->setText(QStringLiteral("больница"));
  EXPECT_TRUE(Refresh(TInventoryPage::Consumers).isEmpty());
  // Only the object is named here, not the address, building or consuming object rows. Other tests
  // use other keys in those tables, such as 41 and 42 or 90 and 91, and new ones should do the
  // same.
  ASSERT_TRUE(q.exec("DELETE FROM Объект WHERE Код_объекта = 30"));
}

TEST_F(InventoryFormTest, QueryResultAndConsumerViews) {
  QSqlQuery q(testing::Database());
  // Substation 10 gets a GUID for this test only, so that a result row can be traced to it; it is
  // set back to NULL below.
  ASSERT_TRUE(q.exec("UPDATE Объект SET GUID = '{10000000-0000-0000-0000-000000000010}' WHERE Код_объекта = 10"));
  {
    TRowsQuery rows;
    TQueryGuard close{rows};
    // Two rows: the GUID of the first belongs to substation 10, that of the second to no object.
    // The alias "Имя" is quoted so that PostgreSQL keeps its capital letter, as it becomes the
    // header of the column.
    OpenRows(rows, QStringLiteral("SELECT Наименование AS \"Имя\", '{10000000-0000-0000-0000-000000000010}' AS g FROM Объект "
                                  "WHERE Код_объекта = 10 UNION ALL SELECT 'Нет такого', '{20000000-0000-0000-0000-000000000000}'"));
    // The second argument names the column that holds the GUIDs. A row whose GUID leads to no
    // object is still listed, but with key 0 and picture -1.
    FForm->FillQueryResult(rows, QStringLiteral("g"));
  }
  EXPECT_EQ(FForm->ActivePage(), TInventoryPage::Query);
  EXPECT_FALSE(FForm->PageControl()->isTabVisible(int(TInventoryPage::Nets)));
  QTreeWidget* view = FForm->View(TInventoryPage::Query);
  ASSERT_EQ(view->topLevelItemCount(), 2);
  EXPECT_EQ(view->headerItem()->text(0), "Имя");
  EXPECT_EQ(view->topLevelItem(0)->data(0, kItemIdRole).toInt(), 10);
  EXPECT_EQ(view->topLevelItem(1)->data(0, kItemIdRole).toInt(), 0);
  EXPECT_EQ(view->topLevelItem(1)->data(0, kItemImageRole).toInt(), -1);
  ASSERT_TRUE(q.exec("UPDATE Объект SET GUID = NULL WHERE Код_объекта = 10"));

  // An entry whose consumer is not found is skipped.
  TInventoryForm consumers(FInfo.get());
  consumers.FillConsumers({{QStringLiteral("{30000000-0000-0000-0000-000000000000}"), 10}});
  EXPECT_EQ(consumers.windowTitle(), "Ведомость энергопринимающих устройств");
  EXPECT_EQ(consumers.View(TInventoryPage::Consumers)->topLevelItemCount(), 0);
  EXPECT_FALSE(consumers.Action(QStringLiteral("ActionRefresh"))->isEnabled());
}

// The attribute catalogue of a table: captions from "Характеристики_полей"
// (the "<any>" row too), a referenced table right after its column and
// each table once, keys left out unless they lead on.
TEST_F(InventoryFormTest, TheAttributeCatalogueFollowsForeignKeysOnce) {
  QSqlQuery q(testing::Database());
  // cat_a and cat_b refer to each other, so following the keys without a memory of visited tables
  // would not end. The column spr leads to a table that has nothing but its key, and neither is in
  // the expected list.
  for (const char* sql : {
           "CREATE TABLE Спр_отпаек_тест (id integer PRIMARY KEY)",
           "CREATE TABLE cat_a (id integer PRIMARY KEY, name varchar(20), b_id integer, spr integer REFERENCES "
           "Спр_отпаек_тест (id))",
           "CREATE TABLE cat_b (id integer PRIMARY KEY, a_id integer REFERENCES cat_a (id), made timestamp, val "
           "double precision, code char(2))",
           "ALTER TABLE cat_a ADD FOREIGN KEY (b_id) REFERENCES cat_b (id)",
           "INSERT INTO Характеристики_полей (Имя_таблицы, Имя_поля, Обозначение, Описание) VALUES ('cat_a', 'name', "
           "'Обозн', 'Имя А')",
           "INSERT INTO Характеристики_полей (Имя_таблицы, Имя_поля, Обозначение, Единица_измерения) VALUES "
           "('<any>', 'val', 'Значение', 'кВ')",
       })
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
  QList<TPropertyDescription> catalogue;
  QStringList visited;
  // The visited tables and the catalogue are filled by the call; both start empty.
  LoadTableProperties(QStringLiteral("cat_a"), visited, catalogue);
  QStringList seen;
  for (const TPropertyDescription& d : catalogue)
    seen << QStringLiteral("%1.%2 %3 %4%5").arg(d.FTableName, d.FColumnName, d.FPropName).arg(int(d.FDataType))
                .arg(d.FRTableName.isEmpty() ? QString() : QStringLiteral(" -> ") + d.FRTableName);
  // Within a table the columns go by name, and the columns of a referenced table follow the key at
  // once: after b_id comes all of cat_b, and only then cat_a.name. The key a_id is listed but
  // cat_a is not opened again. A description is preferred to a designation ("Имя А", not "Обозн"),
  // a designation gets its unit ("Значение, кВ"), and a column without either is called by table
  // and column.
  EXPECT_EQ(seen, (QStringList{"cat_a.b_id cat_a.b_id 4 -> cat_b", "cat_b.a_id cat_b.a_id 4 -> cat_a",
                               "cat_b.code cat_b.code 2", "cat_b.made cat_b.made 3", "cat_b.val Значение, кВ 1",
                               "cat_a.name Имя А 2"}))
      << seen.join('\n').toStdString();
  EXPECT_TRUE(TablePropertiesSQL(kMSSQLServer).contains("cols.DATA_TYPE='nvarchar'"));

  // Choosing an equipment type loads its catalogue and clears the filters.
  TFilterEntry old;
  // A filter refers to its property by its index in the catalogue. With another catalogue the same
  // index would mean another column, so the filters have to be dropped when the type changes.
  old.FPropIndex = 0;
  old.FOpName = QStringLiteral("Не задано");
  FForm->AddFilterEntry(old);
  auto* classes = Field<QComboBox>("EquipmentTypeBox");
  auto* types = Field<QComboBox>("EqSubtypeEdit");
  // The class comes first, since it determines the types on offer. A code that is not on offer
  // would give index -1 and choose nothing.
  classes->setCurrentIndex(3);
  types->setCurrentIndex(types->findData(71));
  EXPECT_TRUE(FForm->Filters().isEmpty());
  bool objectColumns = false;
  for (const TPropertyDescription& d : FForm->Catalogue()) objectColumns |= d.FTableName.toLower() == "объект";
  EXPECT_TRUE(objectColumns);
  ASSERT_FALSE(FForm->EqTables().isEmpty());
  EXPECT_EQ(FForm->EqTables().first().FTableName.toLower(), "масляный_выключатель");

  // The oil switch reaches its model's dictionary through its key and the
  // general rows through the chain of its tables ("Коммутатор",
  // "Оборудование", "Объект"): the name, the model, the inventory number,
  // the serial number and the date of manufacture lead, named by their
  // captions (the table's own row or the "<any>" one), and each table is
  // joined once, after the one whose key leads to it.
  for (const char* sql : {
           "INSERT INTO Характеристики_полей (Имя_таблицы, Имя_поля, Обозначение) VALUES ('Объект', 'Наименование', "
           "'Наименование объекта'), ('Справочник_масляных_выключателей', 'Описание', 'Марка'), ('<any>', "
           "'Инвентарный_номер', 'Инвентарный номер'), ('Оборудование', 'Заводской_номер', 'Заводской номер'), "
           "('<any>', 'Дата_изготовления', 'Дата изготовления')",
       })
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
  // Setting the index a combo box already has raises no signal, so the choice is cleared first.
  // Otherwise the catalogue would keep the captions it read before the rows above were stored.
  types->setCurrentIndex(-1);
  types->setCurrentIndex(types->findData(71));
  QStringList leading;
  for (const TPropertyDescription& d : FForm->Catalogue().mid(0, 5)) leading << d.FPropName;
  EXPECT_EQ(leading, (QStringList{"Наименование объекта", "Марка", "Инвентарный номер", "Заводской номер",
                                  "Дата изготовления"}));
  QStringList referenced;
  QStringList joined{FForm->EqTables().first().FTableName.toLower()};
  // The first entry is the table of the chosen type itself, and each later one joins FRTableName
  // to an FTableName. The loop collects the names joined so far and demands that the left side is
  // among them, because a join cannot refer to a table that comes after it.
  for (const TPropertyDescription& d : FForm->EqTables().mid(1)) {
    referenced << d.FRTableName.toLower();
    EXPECT_TRUE(joined.contains(d.FTableName.toLower())) << d.FTableName.toStdString();
    joined << d.FRTableName.toLower();
  }
  for (const char* table : {"коммутатор", "оборудование", "объект", "справочник_масляных_выключателей",
                            "справочник_марок_масла"})
    EXPECT_EQ(referenced.count(table), 1) << table << ": " << referenced.join(',').toStdString();
  EXPECT_LT(referenced.indexOf("коммутатор"), referenced.indexOf("оборудование"));
  EXPECT_LT(referenced.indexOf("оборудование"), referenced.indexOf("объект"));
}

TEST_F(InventoryFormTest, TheEquipmentListOfASubtypeWithItsStationAndFilters) {
  // Breakers other tests of the suite stored do not count here.
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("DELETE FROM Объект WHERE Код_типа_объекта = 71"));
  // Stores a breaker through the object model, so quotes in the name need no doubling here.
  auto store = [&](const char* Name, int32_t Owner) {
    ComPtr<IPowerObject> breaker = FInfo->AddObject(71);
    breaker->SetName(QString::fromUtf8(Name));
    breaker->SetOwnerID(Owner);
    breaker->Post();
    return breaker->Id();
  };
  store("Q-O'Brien", 10);
  store("Q-2", 12);
  Field<QComboBox>("EquipmentTypeBox")->setCurrentIndex(3);
  auto* types = Field<QComboBox>("EqSubtypeEdit");
  types->setCurrentIndex(types->findData(71));
  ASSERT_FALSE(FForm->Catalogue().isEmpty());
  QTreeWidget* view = FForm->View(TInventoryPage::Equipment);
  // The first column of this page is the substation, so the names returned are those of the owners
  // 10 and 12 and not those of the breakers.
  EXPECT_EQ(Refresh(TInventoryPage::Equipment), (QStringList{"ПС 500", "ПС O'Neil"}));
  EXPECT_EQ(view->headerItem()->text(0), "Подстанция");
  EXPECT_EQ(ObjectKindFromCode(view->topLevelItem(0)->data(0, kItemTypeRole).toInt()), potOilSwitch);

  FForm->SetSelector(Selector("EqStationBox"), 10);
  EXPECT_EQ(Refresh(TInventoryPage::Equipment), (QStringList{"ПС O'Neil"}));
  // With nested search a containing object finds all below it.
  FForm->SetSelector(Selector("EqStationBox"), 1);
  // Net 1 holds no breaker directly; they are one level down, in substations 10 and 12. With the
  // nested search on, both are found through their substations.
  EXPECT_TRUE(Refresh(TInventoryPage::Equipment).isEmpty());
  Field<QCheckBox>("cbRecursiveSearch")->setChecked(true);
  EXPECT_EQ(Refresh(TInventoryPage::Equipment), (QStringList{"ПС 500", "ПС O'Neil"}));
  Field<QCheckBox>("cbRecursiveSearch")->setChecked(false);
  FForm->SetSelector(Selector("EqStationBox"), 0);

  // A filter on the name: quotes match themselves.
  int name = -1;
  // Column names repeat among the joined tables, so the table is compared too. The index found is
  // what the filter stores; it stays -1 when there is no such column, which the assertion below
  // catches.
  for (int i = 0; i < FForm->Catalogue().size(); ++i)
    if (FForm->Catalogue()[i].FColumnName.toLower() == "наименование" &&
        FForm->Catalogue()[i].FTableName.toLower() == "объект")
      name = i;
  ASSERT_GE(name, 0);
  TFilterEntry byName;
  byName.FPropIndex = name;
  byName.FOpName = QStringLiteral("Равно");
  byName.FValue = QStringLiteral("Q-O'Brien");
  FForm->AddFilterEntry(byName);
  EXPECT_EQ(Refresh(TInventoryPage::Equipment), (QStringList{"ПС O'Neil"}));
  // A value not of its type is refused before anything runs: the error box.
  TFilterEntry bad;
  for (int i = 0; i < FForm->Catalogue().size(); ++i)
    if (FForm->Catalogue()[i].FDataType == PropertyDataTypeInt) bad.FPropIndex = i;
  ASSERT_GE(bad.FPropIndex, 0);
  bad.FOpName = QStringLiteral("Равно");
  // The text starts with a digit, so only a check of the whole value as an integer refuses it.
  bad.FValue = QStringLiteral("1 OR 1=1");
  FForm->AddFilterEntry(bad);
  FAnswers.Answer(ui::mrOk);
  Refresh(TInventoryPage::Equipment);
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_TRUE(FAnswers.LastText().contains("не является целым числом")) << FAnswers.LastText().toStdString();
}

TEST_F(InventoryFormTest, AMeterThroughTwoConsumingObjectsIsListedOnceWithItsLastReading) {
  QSqlQuery q(testing::Database());
  // One meter, two consuming objects and three readings: joined without grouping this would give 1
  // x 2 x 3 = 6 rows. The two readings of 2024-02-01 are there to test a tie on the last date.
  for (const char* sql : {
           "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
           "(40, 1001, 1, 'ЭПУ Завод'), (43, 90, 40, 'Счётчик 1')",
           "INSERT INTO Потребитель (Код_потребителя) VALUES (40)",
           "INSERT INTO Оборудование (Код_оборудования, Заводской_номер) VALUES (43, 'ЗН-7')",
           "INSERT INTO Измерительный_прибор (Код_прибора) VALUES (43)",
           "INSERT INTO SupplyContracts (ContractID, ContractNumber, LegalEntityID) VALUES (41, '12''А', 900), "
           "(42, 'К-2', 900)",
           "INSERT INTO ConsumingObjects (ID, Name, SupplyContractID) VALUES (41, 'Корпус А', 41), (42, 'Корпус Б', 42)",
           "INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (40, 41), (40, 42)",
           "INSERT INTO Архив_показаний_приборов (Код_прибора, Дата, Значение) VALUES (43, '2024-01-01', 100), "
           "(43, '2024-02-01', 120), (43, '2024-02-01', 125)",
       })
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
  EXPECT_EQ(Refresh(TInventoryPage::Meters), (QStringList{"Счётчик 1"}));
  QTreeWidgetItem* item = FForm->View(TInventoryPage::Meters)->topLevelItem(0);
  EXPECT_EQ(item->text(5), "ЗН-7");
  // The values of the two consuming objects stand in one cell, in the same order in each column:
  // "Корпус А" goes with contract "12'А", "Корпус Б" with "К-2". For that reason the subscriber is
  // repeated and not merged.
  EXPECT_EQ(item->text(6), "Корпус А; Корпус Б");
  EXPECT_EQ(item->text(8), "12'А; К-2");
  EXPECT_EQ(item->text(9), "Горсеть; Горсеть");
  // Of the two readings with the last date, 120 and 125, the second is shown.
  EXPECT_EQ(item->text(10), "125");
  // One matching contract is enough for the meter to be listed, though its other contract is
  // "К-2".
  Field<QLineEdit>("MeterSupplyContractNameEdit")->setText(QStringLiteral("12'А"));
  EXPECT_EQ(Refresh(TInventoryPage::Meters), (QStringList{"Счётчик 1"}));
  Field<QLineEdit>("MeterSupplyContractNameEdit")->setText(QStringLiteral("13'"));
  EXPECT_TRUE(Refresh(TInventoryPage::Meters).isEmpty());
  Field<QLineEdit>("MeterSupplyContractNameEdit")->clear();
  Field<QComboBox>("MeterConsumerTypeBox")->setCurrentIndex(2);  // individuals: the subscriber is an organisation
  EXPECT_TRUE(Refresh(TInventoryPage::Meters).isEmpty());
  Field<QComboBox>("MeterConsumerTypeBox")->setCurrentIndex(1);
  EXPECT_EQ(Refresh(TInventoryPage::Meters), (QStringList{"Счётчик 1"}));
  Field<QComboBox>("MeterConsumerTypeBox")->setCurrentIndex(0);
  // A part of the number in lower case finds "ЗН-7".
  Field<QLineEdit>("MeterFactoryNumber")->setText(QStringLiteral("зн-"));
  EXPECT_EQ(Refresh(TInventoryPage::Meters), (QStringList{"Счётчик 1"}));
  ASSERT_TRUE(q.exec("DELETE FROM Объект WHERE Код_объекта IN (40, 43)"));
}

TEST_F(InventoryFormTest, TheBrowserOpensOnTheNetsWithItsListsFilled) {
  QString page;
  // Stays -1 if no dialog is opened, so the check below fails then instead of passing unnoticed.
  int stationTypes = -1;
  FAnswers.AnswerDialog([&](QDialog& Dialog) {
    auto& form = dynamic_cast<TInventoryForm&>(Dialog);
    page = form.PageControl()->tabText(form.PageControl()->currentIndex());
    stationTypes = form.findChild<QComboBox*>("StationTypeBox")->count();
    return ui::mrCancel;
  });
  ShowInventoryBrowser(FInfo.get());
  EXPECT_EQ(page, "Сети");
  EXPECT_GE(stationTypes, 1);
  EXPECT_TRUE(FAnswers.Problems().isEmpty());
}

TEST_F(InventoryFormTest, TheLinesListFlatAndAsATreeWithItsComputedCells) {
  QSqlQuery q(testing::Database());
  for (const char* sql : {
           "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
           "(60, 54, 10, 'Секция 1'), (61, 55, 60, 'Ячейка 5'), (62, 7, 61, 'ВЛ 35 Тестовая'), "
           "(63, 32, 62, 'Муфта 1'), (64, 32, 62, 'Муфта 2'), (65, 32, 62, 'Муфта 3'), (66, 8, 62, 'Отпайка')",
           "INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (62, 7), (66, NULL)",
       })
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
  // A branch stored under another line is not in the flat list.
  QStringList all = Refresh(TInventoryPage::Lines);
  EXPECT_TRUE(all.contains("ВЛ 35 Тестовая"));
  EXPECT_FALSE(all.contains("Отпайка"));
  QTreeWidget* view = FForm->View(TInventoryPage::Lines);
  QTreeWidgetItem* line = nullptr;
  // Other lines may be listed too, so the row is looked up by its name.
  for (int i = 0; i < view->topLevelItemCount(); ++i)
    if (view->topLevelItem(i)->text(0) == "ВЛ 35 Тестовая") line = view->topLevelItem(i);
  ASSERT_TRUE(line);
  // The expected text is built from the same conversion of class 7, with the separator of the C
  // locale, so it does not depend on the machine's settings.
  EXPECT_EQ(line->text(1), QStringLiteral("%1 кВ").arg(QLocale::c().toString(VoltageClassToKV(7))));
  // The substation, section and cell are found by going up through the owners: 62 to 61, 60 and
  // 10. The number further on counts the muffs 63 to 65 only; the branch 66 is also below the line
  // but not counted.
  EXPECT_EQ(line->text(7), "ПС O'Neil");
  EXPECT_EQ(line->text(9), "Секция 1");
  EXPECT_EQ(line->text(10), "Ячейка 5");
  EXPECT_EQ(line->text(13), "3");
  EXPECT_EQ(line->text(15), "нет");
  EXPECT_TRUE(FForm->CountLabel()->text().endsWith(" шт. "));
  Field<QLineEdit>("LineNameEdit")->setText(QStringLiteral("тестовая"));
  EXPECT_EQ(Refresh(TInventoryPage::Lines), (QStringList{"ВЛ 35 Тестовая"}));
  Field<QLineEdit>("LineNameEdit")->clear();

  // The tree below net A: the lines and every object that leads to them,
  // nested by their owners; the muffs are no line and lead to none.
  Field<QCheckBox>("ShowLinesOnlyBox")->setChecked(false);
  // The name condition does not apply to the tree, so its field is disabled.
  EXPECT_FALSE(Field<QLineEdit>("LineNameEdit")->isEnabled());
  FForm->SetSelector(Selector("LineNetsBox"), 1);
  FForm->ShowPage(TInventoryPage::Lines);
  FForm->RefreshButtonClick();
  QStringList path;
  // Follows the first child at each level down to a row without children. The branch is reached
  // right below the line, though the muffs have lower keys, because they are not put in the tree.
  for (QTreeWidgetItem* item = view->topLevelItemCount() ? view->topLevelItem(0) : nullptr; item;
       item = item->childCount() ? item->child(0) : nullptr)
    path << item->text(0);
  EXPECT_EQ(path, (QStringList{"Сеть А", "ПС O'Neil", "Секция 1", "Ячейка 5", "ВЛ 35 Тестовая", "Отпайка"}));
  EXPECT_EQ(view->topLevelItemCount(), 1);

  // Stop during the closure: an empty list and label.
  QTimer::singleShot(0, FForm.get(), [this] { FForm->CloseButton()->click(); });
  // The timer is due at once but fires only when the refresh lets events through, which happens
  // before the first row is added. The click therefore stops it while the tree is still being
  // worked out.
  FForm->RefreshButtonClick();
  EXPECT_EQ(view->topLevelItemCount(), 0);
  EXPECT_EQ(FForm->CountLabel()->text(), "");
  Field<QCheckBox>("ShowLinesOnlyBox")->setChecked(true);
  FForm->SetSelector(Selector("LineNetsBox"), 0);
  ASSERT_TRUE(q.exec("DELETE FROM Объект WHERE Код_объекта BETWEEN 60 AND 66"));
}

TEST_F(InventoryFormTest, TheLinesAddressFieldAndTheTreeCountOfAllRows) {
  QSqlQuery q(testing::Database());
  for (const char* sql : {
           "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
           "(80, 7, 10, 'ВЛ у реки'), (81, 7, 10, 'ВЛ без адреса')",
           "INSERT INTO AddressBaseParts (AddressID, Estate) VALUES (90, '17')",
           "INSERT INTO AddressExtraParts (ExtraPartID, Flat) VALUES (91, '')",
           "INSERT INTO Addresses (AddressID, ExtraPartID) VALUES (90, 91)",
           "INSERT INTO Линия (Код_линии, Код_класса_напряжения, AddressID) VALUES (80, 7, 90), (81, 7, NULL)",
       })
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
  // The address card fills the search pattern.
  Dictionaries->OnEditAddressObjectWithExtra = [](IAddress* Address, bool) {
    Address->SetEstate(QStringLiteral("17"));
    return true;
  };
  TComplexEdit* address = Selector("LineAddressEdit");
  ASSERT_TRUE(address);
  address->OnButtonClick(address);
  EXPECT_FALSE(address->Text().isEmpty());
  EXPECT_EQ(Refresh(TInventoryPage::Lines), (QStringList{"ВЛ у реки"}));
  // Emptying the text also lifts the condition, so both lines are back.
  address->SetText(QString());
  const QStringList all = Refresh(TInventoryPage::Lines);
  EXPECT_TRUE(all.contains("ВЛ у реки") && all.contains("ВЛ без адреса"));

  // A stop in the tree counts every row shown, not only the top ones.
  Field<QCheckBox>("ShowLinesOnlyBox")->setChecked(false);
  EXPECT_FALSE(address->isEnabled());
  FForm->SetSelector(Selector("LineNetsBox"), 1);
  FForm->ShowPage(TInventoryPage::Lines);
  // Nested rows are counted by the signal too. Net 1 is the only top row, so a label that counted
  // top rows would say 1 here and not 3.
  const auto stop = QObject::connect(FForm.get(), &TInventoryForm::RowAdded, FForm.get(), [this](int Count) {
    if (Count == 3) FForm->CloseButton()->click();
  });
  FForm->RefreshButtonClick();
  QObject::disconnect(stop);
  EXPECT_TRUE(FForm->CountLabel()->text().startsWith("Показано 3 из ")) << FForm->CountLabel()->text().toStdString();
  Field<QCheckBox>("ShowLinesOnlyBox")->setChecked(true);
  FForm->SetSelector(Selector("LineNetsBox"), 0);
  Dictionaries->OnEditAddressObjectWithExtra = nullptr;
  ASSERT_TRUE(q.exec("DELETE FROM Объект WHERE Код_объекта IN (80, 81)"));
}

// The address fields of the other pages: each button edits its own page's
// search pattern, the same one at the next click, and shows it.
TEST_F(InventoryFormTest, EachAddressFieldEditsItsOwnPagesPattern) {
  QList<IBaseAddress*> edited;
  Dictionaries->OnEditAddressObject = [&edited](IBaseAddress* Address, bool QueryForm) {
    EXPECT_TRUE(QueryForm);
    edited << Address;
    // The house number is the number of clicks so far, so no two clicks give the same text and a
    // field that was not updated is noticed.
    Address->SetEstate(QString::number(edited.size()));
    return true;
  };
  QSet<IBaseAddress*> patterns;
  for (const char* name :
       {"SubStationAddressEdit", "ConsumerAddressEdit", "ConsumingObjectAddressEdit", "MeterAddressEdit"}) {
    SCOPED_TRACE(name);
    TComplexEdit* address = Selector(name);
    ASSERT_TRUE(address);
    EXPECT_FALSE(address->EditorEnabled());
    address->OnButtonClick(address);
    ASSERT_FALSE(edited.isEmpty());
    const QString shown = address->Text();
    EXPECT_EQ(shown, edited.last()->FullView());
    EXPECT_FALSE(shown.isEmpty());
    address->OnButtonClick(address);
    // The last two entries come from the two clicks on this field. The same pointer shows that the
    // second click goes on editing the pattern of the first; the text must still have changed,
    // since the house number has.
    EXPECT_EQ(edited[edited.size() - 2], edited.last());
    EXPECT_NE(address->Text(), shown);
    patterns << edited.last();
  }
  // Four distinct pointers mean that no two pages share a pattern.
  EXPECT_EQ(patterns.size(), 4);
  // The handler refers to the local list, while the windows it is set on are a member of the
  // fixture and outlive it. It has to be taken off before the test returns.
  Dictionaries->OnEditAddressObject = nullptr;
}

TEST_F(InventoryFormTest, TheXmlButtonsExportTheSelectedObjectAndImportAFile) {
  InstallInventoryServices();
  QSqlQuery q(testing::Database());
  // The slash cannot stand in a file name. The name suggested in the file dialog must therefore be
  // "Сеть A_B", while the object itself keeps its slash.
  ASSERT_TRUE(q.exec("UPDATE Объект SET Наименование = 'Сеть A/B' WHERE Код_объекта = 2"));
  Refresh(TInventoryPage::Nets);
  QTreeWidget* view = FForm->View(TInventoryPage::Nets);
  for (int i = 0; i < view->topLevelItemCount(); ++i)
    if (view->topLevelItem(i)->text(0) == "Сеть A/B") view->setCurrentItem(view->topLevelItem(i));
  ASSERT_TRUE(view->currentItem());
  const QString file = FSettings.Path(QStringLiteral("сеть.xml"));
  FAnswers.AnswerFile(file);
  FForm->Action(QStringLiteral("ActionSave2XML"))->trigger();
  ASSERT_FALSE(FAnswers.Questions().isEmpty());
  EXPECT_EQ(FAnswers.Questions().last().Text, "Сеть A_B");
  TAVEX_REQUIRE_PEER("xmllint", "libxml2-utils");
  // With --noout xmllint prints no document and only reports whether the file parses.
  const auto lint = testing::RunPeer(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
  EXPECT_TRUE(lint.Ok()) << lint.Failure();

  // A UTF-8 file without a byte-order mark keeps its Cyrillic names.
  const QString incoming = FSettings.Path(QStringLiteral("in.xml"));
  {
    // The file object ends with the block, which closes it and writes it out before the import
    // reads it. The text has no XML declaration either; without one, XML is read as UTF-8.
    QFile f(incoming);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<OrvistaPowerDocument ObjectCount=\"1\"><PowerObject GUID=\"{0F000000-0000-0000-0000-"
                           "000000000001}\" Name=\"Ёлочная\" TypeID=\"1000\" OwnerGUID=\"{00000000-0000-0000-0000-"
                           "000000000000}\"><Наименование>Ёлочная</Наименование></PowerObject></OrvistaPowerDocument>")
                .toUtf8());
  }
  // The import opens two windows, first the choice of the file and then the message with the
  // count, so both answers are queued beforehand.
  FAnswers.AnswerFile(incoming);
  FAnswers.Answer(ui::mrOk);
  FForm->Action(QStringLiteral("ActionImportXML"))->trigger();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Импорт из XML завершен: записано объектов: 1."));
  // The object is fetched by the GUID from the file, so the test also sees that the import kept
  // it.
  const ComPtr<IPowerObject> imported = FInfo->ObjectByGUID(QStringLiteral("{0F000000-0000-0000-0000-000000000001}"));
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->Name(), "Ёлочная");
  ASSERT_TRUE(q.exec("UPDATE Объект SET Наименование = 'Сеть Б' WHERE Код_объекта = 2"));
  ASSERT_TRUE(q.exec("DELETE FROM Объект WHERE Код_объекта = " + QString::number(imported->Id())));
  UninstallInventoryServices();
}

// The OK button follows the chosen type: nothing chosen keeps it off, the generic switch 3000
// turns it on at once, and type 71 turns it off again until a model is given. For a line the type
// alone is enough.
TEST_F(InventoryFormTest, TheTypeChangeDialogAllowsOKOnlyWithWhatTheTypeNeeds) {
  TChangeObjectTypeSettings breaker(TChangeObjectTypeSettings::TMode::Switch);
  QComboBox* types = breaker.ComboEditExObjectType();
  ASSERT_EQ(types->count(), 9);
  EXPECT_FALSE(breaker.OKButton()->isEnabled());
  types->setCurrentIndex(types->findData(3000));
  EXPECT_TRUE(breaker.OKButton()->isEnabled());  // the generic switch has no model
  types->setCurrentIndex(types->findData(71));
  EXPECT_FALSE(breaker.OKButton()->isEnabled());  // a model above 0 is needed
  EXPECT_TRUE(breaker.TypeEdit()->isEnabled());

  TChangeObjectTypeSettings line(TChangeObjectTypeSettings::TMode::Line);
  EXPECT_TRUE(line.CheckBoxBoolOption()->isChecked());
  EXPECT_FALSE(line.OKButton()->isEnabled());
  if (line.ComboEditExObjectType()->count() > 0) {
    line.ComboEditExObjectType()->setCurrentIndex(0);
    EXPECT_TRUE(line.OKButton()->isEnabled());
  }
  PowerObjectTypesConstants type = potUnknown;
  bool cascade = false;
  // A cancelled dialog makes the function return false, by which a caller knows not to use the two
  // output arguments.
  FAnswers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(SelectLineType(nullptr, type, cascade));
}

// Every picture the window shows is one of the library's by meaning, none
// the generated tile: the toolbar's buttons, the pictured choices (equipment
// classes and the types of each, the type change's types) and the rows of
// the lists.
TEST_F(InventoryFormTest, ToolbarChoicesAndRowsShowRealPictures) {
  const testing::TPicturedActions shown = testing::PicturedActions(FForm.get());
  EXPECT_EQ(shown.InToolbars, 12);
  EXPECT_TRUE(shown.Tiles.isEmpty()) << shown.Tiles.join(u'\n').toStdString();

  QStringList tiles;
  auto checkCombo = [&](QComboBox* box) {
    for (int i = 0; i < box->count(); ++i) {
      const QVariant image = box->itemData(i, kItemImageRole);
      // An entry without a picture number, or with a negative one, has no picture on purpose and
      // passes. An entry with a number fails when its icon is empty or when the number belongs to
      // a generated tile.
      if (image.isValid() && image.toInt() >= 0 &&
          (box->itemIcon(i).isNull() || TTavexImageLibrary::IsGeneratedImage(image.toInt())))
        tiles << QStringLiteral("%1/%2 (%3)").arg(box->objectName(), box->itemText(i)).arg(image.toInt());
    }
  };
  auto* classes = Field<QComboBox>("EquipmentTypeBox");
  ASSERT_EQ(classes->count(), kEquipmentClassCount);
  checkCombo(classes);
  for (int c = 0; c < classes->count(); ++c) {
    // Each class refills the list of types, so that list has to be checked again after every step.
    classes->setCurrentIndex(c);
    checkCombo(Field<QComboBox>("EqSubtypeEdit"));
  }
  for (auto mode : {TChangeObjectTypeSettings::TMode::Switch, TChangeObjectTypeSettings::TMode::Line}) {
    TChangeObjectTypeSettings change(mode);
    checkCombo(change.ComboEditExObjectType());
  }

  int rows = 0;
  for (TInventoryPage page : {TInventoryPage::Nets, TInventoryPage::Stations, TInventoryPage::Defence}) {
    Refresh(page);
    QTreeWidget* view = FForm->View(page);
    for (int i = 0; i < view->topLevelItemCount(); ++i, ++rows) {
      const int image = view->topLevelItem(i)->data(0, kItemImageRole).toInt();
      if (TTavexImageLibrary::IsGeneratedImage(image))
        tiles << QStringLiteral("%1/%2 (%3)").arg(view->objectName(), view->topLevelItem(i)->text(0)).arg(image);
    }
  }
  // The fixture gives 2 nets, 4 substations and 2 devices, 8 rows in all. The bound keeps the test
  // from passing on empty lists.
  EXPECT_GT(rows, 6);
  EXPECT_TRUE(tiles.isEmpty()) << tiles.join(u'\n').toStdString();
}

TEST_F(InventoryFormTest, HeaderClicksSortAndSearchWraps) {
  Refresh(TInventoryPage::Stations);
  QTreeWidget* view = FForm->View(TInventoryPage::Stations);
  auto order = [&] { return Names(view); };
  // The signal is raised directly, so no shown window or mouse position is needed. Clicks on one
  // header go round in three steps: ascending, descending, and back to the order of the keys.
  emit view->header()->sectionClicked(0);
  EXPECT_EQ(order(), (QStringList{"ПС 50%", "ПС 500", "ПС O'Neil", "ПС верхняя"}));
  emit view->header()->sectionClicked(0);
  EXPECT_EQ(order(), (QStringList{"ПС верхняя", "ПС O'Neil", "ПС 500", "ПС 50%"}));
  emit view->header()->sectionClicked(0);
  EXPECT_EQ(order(), (QStringList{"ПС O'Neil", "ПС 50%", "ПС 500", "ПС верхняя"}));  // ids 10, 11, 12, 14

  // Latin letters fold, Cyrillic ones do not.
  EXPECT_EQ(InventoryCompareText("abc", "ABC"), 0);
  EXPECT_NE(InventoryCompareText("абв", "АБВ"), 0);
  EXPECT_LT(InventoryCompareText("ab", "abc"), 0);

  // The search begins after the current row. All four names contain "пс", so the hit is row 3 and
  // not row 0. From there "o'neil" is found only by going on from the top. A text that is nowhere
  // clears the selection.
  view->setCurrentItem(view->topLevelItem(2));  // "ПС 500"
  FForm->Search(QStringLiteral("пс"));
  EXPECT_EQ(view->currentItem()->text(0), "ПС верхняя");
  FForm->Search(QStringLiteral("o'neil"));
  EXPECT_EQ(view->currentItem()->text(0), "ПС O'Neil");  // wrapped to the top
  FForm->Search(QStringLiteral("нет такой"));
  EXPECT_TRUE(view->selectedItems().isEmpty());
}

}  // namespace
}  // namespace tavex
