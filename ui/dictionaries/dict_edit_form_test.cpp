// The dictionary editor, offscreen, on the test database, answered by script.
#include "ui/dictionaries/dict_edit_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QSet>
#include <QSplitter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "db/dictionaries/dict_info.h"
#include "objects/rows/rows.h"
#include "objects/rows/test_support.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"
#include "ui/dictionaries/dict_items_list.h"
#include "ui/dictionaries/dict_prop_list.h"

namespace tavex {
namespace {

// The cast is to a reference, so a dialog of another class throws std::bad_cast inside the script
// instead of letting the checks run on the wrong window.
TDictEditForm& DictEditor(QDialog& D) { return dynamic_cast<TDictEditForm&>(D); }

// Texts of the first column in their present row order. Nothing is sorted here, so tests can use
// the result to check the list's own order.
QStringList Captions(const QTreeWidget* List) {
  QStringList r;
  for (int i = 0; i < List->topLevelItemCount(); ++i) r << List->topLevelItem(i)->text(0);
  return r;
}

// Each test gets a registry root of its own and freshly seeded tables. The two extra tables are
// created once for the suite; only their rows are renewed.
class DictEditFormTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // Предок points back at the same table, which gives the suite a dictionary whose records can
    // refer to each other and to themselves.
    objtest::Exec("CREATE TABLE Спр_проверки (Код serial PRIMARY KEY, Описание varchar(100), "
                  "Код_класса_напряжения integer, Предок integer REFERENCES Спр_проверки)");
    // This table comes second because its foreign key needs Спр_проверки to exist already.
    objtest::Exec("CREATE TABLE Ссылки_на_проверку (Номер serial PRIMARY KEY, Код integer REFERENCES Спр_проверки)");
  }
  void SetUp() override {
    FOldRegistry = qgetenv("TAVEX_REGISTRY_ROOT");
    // The root is redirected before the base set-up and before a test builds a form, so window
    // choices and filters are read from and written to the temporary directory.
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FRegistry.path()));
    TObjectsTest::SetUp();
    // Ссылки_на_проверку is listed before Спр_проверки, which it references; emptying them in this
    // order does not run into the foreign key.
    Clear({"StreetTypes", "Ссылки_на_проверку", "Спр_проверки", "Справочник_классов_напряжения"});
    // The names are picked for the filter and search tests. Two hold "brien" in different case and
    // with an apostrophe, and "50% off" stands beside "500" to tell a literal percent sign from a
    // wildcard. Changing a name or adding a row also changes the counts and orders expected below.
    Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул.'), (2, 'O''Brien', 'ob'), "
         "(3, 'проспект', 'пр-т'), (4, 'o''brien lane', 'obl'), (5, '50% off', 'x'), (6, '500', 'y')");
    // Inserting explicit keys does not advance a serial sequence, so without this the first record
    // added by the editor would get key 1 and collide. After setval to 100 the next key is 101.
    // The column name is given in lower case because pg_get_serial_sequence takes that argument
    // literally.
    Exec("SELECT setval(pg_get_serial_sequence('streettypes', 'typeid'), 100)");
  }
  void TearDown() override {
    qputenv("TAVEX_REGISTRY_ROOT", FOldRegistry);
    // A test stopped halfway by a failed ASSERT never reaches its own DROP, and the trigger would
    // then refuse street type updates in later tests. IF EXISTS covers the tests that never create
    // it.
    Exec("DROP TRIGGER IF EXISTS отказ_улиц ON StreetTypes");
    TObjectsTest::TearDown();
  }
  // Describes Спр_проверки by hand, under a number given only here. Fill takes an address, so
  // callers first keep the returned value in a local variable.
  static TDictInfo CheckInfo() {
    TDictInfo info;
    info.pdType = PowerDictionaryConstants(9995);
    info.DSName = QStringLiteral("Спр_проверки");
    info.KeyField = QStringLiteral("Код");
    info.DescField = QStringLiteral("Описание");
    return info;
  }
  // The descriptions the list statement gives.
  static QStringList Listed(const TActiveDict& Dict, TDictViewMode Mode, const QList<TReferringColumn>& Referring) {
    const TSQLStatement s = DictItemsListStatement(Dict, Mode, true, Referring);
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, s.Text, s.Parameters);
    QStringList r;
    // Field 0 is passed over; the description is the second column of the statement.
    for (q.First(); !q.Eof(); q.Next()) r << q.Fields(1).AsString();
    // Sorting frees the expectations from the statement's row order. QString compares by character
    // code here, so "O'Brien" comes before "o'brien lane".
    r.sort();
    return r;
  }

  // A new fixture object is made for each test, so this directory is new each time and is removed
  // with the fixture.
  QTemporaryDir FRegistry;
  QByteArray FOldRegistry;
};

TEST_F(DictEditFormTest, OpensOnTheRecordGivenAndOkReturnsItsKeyUnlessTheDictionaryChanged) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    TDictEditForm& f = DictEditor(d);
    EXPECT_EQ(f.ActiveDict.TableName, "StreetTypes");
    EXPECT_EQ(f.DictItemsList()->topLevelItemCount(), 6);
    EXPECT_EQ(f.SelectedRow() ? f.SelectedRow()->text(0) : QString(), "проспект");
    EXPECT_EQ(f.ActiveItemLabel()->text(), "3");
    return ui::mrOk;
  });
  // The handler has to be queued before this call, since the dialog is opened and answered inside
  // it. What the handler returns stands for the way the user closed the window.
  EXPECT_EQ(EditDictionary(pdStreetType, 3), 3);

  answers.AnswerDialog([](QDialog& d) {
    TDictEditForm& f = DictEditor(d);
    // The node is chosen through the tree itself, so the form learns of it from the tree's signal,
    // and the next line expects the new dictionary to be open at once.
    f.DictTree()->setCurrentItem(f.GetNodeByType(pdRoofType));
    EXPECT_EQ(f.ActiveDict.pdType, pdRoofType);
    f.ButtonOk()->click();
    return ui::mrOk;
  });
  // OK was pressed, yet the result is -1: a key from the roof types would mean nothing to a caller
  // who asked for a street type.
  EXPECT_EQ(EditDictionary(pdStreetType, 3), -1);

  // The filters set in the window are in the registry after "Закрыть".
  answers.AnswerDialog([](QDialog& d) {
    TDictEditForm& f = DictEditor(d);
    f.ActiveDict.DescrFieldFilterString = "пр";
    f.ExitButton()->click();
    return ui::mrCancel;
  });
  EXPECT_EQ(EditDictionary(pdStreetType, 0), -1);
  TRegIniFile ini(kDictInfoRegistryKey);
  // The stored value is the field name, a colon and the filter text, kept under the dictionary's
  // number. Lowering the case makes the check independent of how the field name is spelled.
  EXPECT_EQ(ini.ReadString(QString::number(pdStreetType), "DescriptionFilter", QString()).toLower(), "name:пр");
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// The counter counts stored records and names an active one only when one is
// selected: an empty dictionary, and a new record not yet saved, have none.
TEST_F(DictEditFormTest, TheCounterNamesNoActiveRecordWhileThereIsNone) {
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  ASSERT_TRUE(form.SelectRowByKey(3));
  form.ChooseRecord(form.DictItemsList()->currentItem());
  EXPECT_EQ(form.ItemsCountLabel()->text(), "6");
  EXPECT_EQ(form.ActiveItemLabel()->text(), "3");
  // The rows are deleted behind the window's back, so the list and the counter can only learn of
  // it through Refresh.
  Exec("DELETE FROM StreetTypes");
  form.Refresh();
  EXPECT_EQ(form.DictItemsList()->topLevelItemCount(), 0);
  EXPECT_EQ(form.ItemsCountLabel()->text(), "0");
  EXPECT_EQ(form.ActiveItemLabel()->text(), "нет");
  ui::ScriptedAnswers answers;
  form.AddButtonClick();
  // The new row is already in the list, but the counter stays at 0 because nothing has been stored
  // yet.
  EXPECT_EQ(form.ItemsCountLabel()->text(), "0");
  EXPECT_EQ(form.ActiveItemLabel()->text(), "нет");
  QTreeWidgetItem* row = form.DictItemsList()->currentItem();
  ASSERT_TRUE(row);
  form.ItemEdited(row, "бульвар");
  form.SaveButtonClick();
  // A row carries its record key in the user data of its first column. A positive value here shows
  // that the save put the generated key into the same row object.
  const int key = row->data(0, Qt::UserRole).toInt();
  ASSERT_GT(key, 0) << answers.LastText().toStdString();
  EXPECT_EQ(form.ItemsCountLabel()->text(), "1");
  EXPECT_EQ(form.ActiveItemLabel()->text(), QString::number(key));
}

TEST_F(DictEditFormTest, AnAddedRecordIsSavedWithItsAuditRowAndRenamesThatChangeNothingAreIgnored) {
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  ui::ScriptedAnswers answers;
  form.AddButtonClick();
  QTreeWidgetItem* row = form.DictItemsList()->currentItem();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->text(0), "Новая запись");
  form.ItemEdited(row, "переулок");
  form.SaveButtonClick();
  const int key = row->data(0, Qt::UserRole).toInt();
  ASSERT_GT(key, 0) << answers.LastText().toStdString();
  EXPECT_EQ(Text(QString("SELECT Name FROM StreetTypes WHERE TypeID = %1").arg(key)), "переулок");
  EXPECT_EQ(AuditCount("StreetTypes", key), 1);
  EXPECT_FALSE(form.Modified());

  // Renaming to an empty or to the same caption changes nothing.
  form.ModifyButtonClick();
  form.ItemEdited(row, "");
  EXPECT_EQ(row->text(0), "переулок");
  form.ItemEdited(row, "переулок");
  EXPECT_FALSE(form.Modified());

  // A new record left without a caption goes away.
  form.AddButtonClick();
  // Counted after the add, so the number includes the unsaved row, and losing exactly that row
  // gives rows - 1.
  const int rows = form.DictItemsList()->topLevelItemCount();
  form.ItemEdited(form.DictItemsList()->currentItem(), "");
  EXPECT_EQ(form.DictItemsList()->topLevelItemCount(), rows - 1);
  EXPECT_FALSE(form.Modified());
  // Six seeded records plus the one saved above; the abandoned record never reached the table.
  EXPECT_EQ(Text("SELECT count(*) FROM StreetTypes"), "7");
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(DictEditFormTest, TheStreetsItemOfTheAddressMenuOpensTheStreetDictionaryForASelectedRow) {
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  // The form is never shown here, so isVisible would be false for every child. isVisibleTo asks
  // whether the button would appear if the form did.
  ASSERT_TRUE(form.AddressButton()->isVisibleTo(&form));
  auto* streets = form.AddressMenu()->findChild<QAction*>(QStringLiteral("AddStreetsItem"));
  ASSERT_TRUE(streets);
  EXPECT_FALSE(streets->isEnabled()) << "no row selected";
  ASSERT_TRUE(form.SelectRowByKey(3));
  EXPECT_TRUE(streets->isEnabled());
  streets->trigger();
  EXPECT_EQ(form.ActiveDict.pdType, pdStreet);
  EXPECT_EQ(form.DictTree()->currentItem(), form.GetNodeByType(pdStreet));
}

TEST_F(DictEditFormTest, ASavedRecordShowsItsWrittenDescriptiveValuesInTheList) {
  // Marks Abbr as descriptive, which gives it a column of its own in the record list. It has to be
  // stored before the dictionary is chosen, because the descriptive fields are settled at that
  // moment.
  Exec("INSERT INTO Характеристики_полей (Имя_таблицы, Имя_поля, Обозначение, Descriptive) VALUES "
       "('StreetTypes', 'Abbr', 'Сокращение', true)");
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  // SetUp does not clear this table, so the mark is removed as soon as it has been used. The open
  // form goes on working with the descriptive field it has already loaded.
  Exec("DELETE FROM Характеристики_полей WHERE Имя_таблицы = 'StreetTypes'");
  ASSERT_EQ(form.ActiveDict.Descriptives.size(), 1u);
  ASSERT_TRUE(form.SelectRowByKey(3));
  QTreeWidgetItem* row = form.SelectedRow();
  EXPECT_EQ(row->text(1), "пр-т");
  const int item = form.ActiveDict.GetDictItemIDByName("Abbr");
  // The static cast checks nothing; it relies on Abbr being edited by a text property.
  auto* abbr = static_cast<TPropertyText*>(form.PropList().Row(item));
  abbr->SetText("просп.");
  // The test reports the new text to the property list itself, in place of the user's edit, so
  // that the save has a change to write.
  form.PropList().PropertyChanged(abbr);
  ui::ScriptedAnswers answers;
  form.SaveButtonClick();
  EXPECT_EQ(Text("SELECT Abbr FROM StreetTypes WHERE TypeID = 3"), "просп.");
  EXPECT_EQ(row->text(1), "просп.");
  EXPECT_FALSE(form.Modified());
}

TEST_F(DictEditFormTest, TheWindowKeepsItsChoicesForTheNextTime) {
  {
    // The inner block destroys the first form before the second is built, so the choices can only
    // pass between them through what was stored.
    TDictEditForm form;
    form.resize(800, 600);
    form.show();
    form.AutoLoadBtn()->setChecked(false);
    form.AutoSaveBtn()->setChecked(true);
    form.findChild<QComboBox*>("ViewModeEdit")->setCurrentIndex(2);
    form.findChild<QCheckBox*>("ShowHiddenCheck")->setChecked(true);
    auto* split = form.findChild<QSplitter*>("DictSplitter");
    // The total is kept: panes of 200 and 690 become 260 and 630. With another total QSplitter
    // would scale the sizes, and the exact 260 expected below would be lost.
    split->setSizes({260, split->sizes()[0] + split->sizes()[1] - 260});
    form.hide();
  }
  TDictEditForm form;
  // The same size as in the first session, since a different width would spread the panes
  // differently.
  form.resize(800, 600);
  form.show();
  EXPECT_FALSE(form.AutoLoadBtn()->isChecked());
  EXPECT_TRUE(form.AutoSaveBtn()->isChecked());
  EXPECT_EQ(form.findChild<QComboBox*>("ViewModeEdit")->currentIndex(), 2);
  EXPECT_TRUE(form.findChild<QCheckBox*>("ShowHiddenCheck")->isChecked());
  EXPECT_EQ(form.findChild<QSplitter*>("DictSplitter")->sizes()[0], 260);
  form.hide();
}

TEST_F(DictEditFormTest, SearchHitsAreMarkedInTheListAndTheProgressPanelHidesAfterTheFill) {
  TDictEditForm form;
  form.resize(800, 600);
  form.show();
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  EXPECT_FALSE(form.ProgressPanel()->isVisible());
  form.InitProgress("Загрузка записей", 3);
  EXPECT_TRUE(form.ProgressPanel()->isVisible());
  EXPECT_EQ(form.findChild<QLabel*>("ProgressLabel")->text(), "Загрузка записей: ");
  form.HideProgress();
  EXPECT_FALSE(form.ProgressPanel()->isVisible());

  // Collects every colour painted in the visible part of the list. The mask drops the alpha byte,
  // so the values can be compared with plain RGB numbers.
  auto colours = [&] {
    const QImage image = form.DictItemsList()->viewport()->grab().toImage();
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) found.insert(image.pixel(x, y) & 0xFFFFFF);
    return found;
  };
  const QRgb green = 0x008000, pale = 0xC0DCC0;
  // Checked before any search, to prove that the green seen later comes from the hit and not from
  // the ordinary look of the list.
  EXPECT_FALSE(colours().contains(green));
  form.FindEdit()->setText("o'brien");  // two rows hold it
  const QSet<QRgb> marked = colours();
  EXPECT_TRUE(marked.contains(green)) << "the current hit";
  EXPECT_TRUE(marked.contains(pale)) << "the other hit";
  form.FindEdit()->setText("");
  EXPECT_FALSE(colours().contains(pale));
  form.hide();
}

TEST_F(DictEditFormTest, AutoSaveWritesWhenLeavingAndARefusedSaveKeepsTheRecordAndTheWindow) {
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  QTreeWidget* list = form.DictItemsList();
  ASSERT_TRUE(form.SelectRowByKey(1));
  ASSERT_EQ(form.ActiveDict.KeyFieldValue, 1);
  form.AutoSaveBtn()->setChecked(true);
  ui::ScriptedAnswers answers;
  form.ItemEdited(list->currentItem(), "улица большая");
  ASSERT_TRUE(form.Modified());
  // Leaving record 1 is what triggers the automatic save; the test never presses the save button.
  ASSERT_TRUE(form.SelectRowByKey(3));
  EXPECT_TRUE(answers.Questions().isEmpty()) << "no question with auto-save";
  EXPECT_EQ(Text("SELECT Name FROM StreetTypes WHERE TypeID = 1"), "улица большая");

  // The server refuses: the window stays on the record and does not close.
  Exec("CREATE OR REPLACE FUNCTION отказ_улиц() RETURNS trigger LANGUAGE plpgsql AS $$ "
       "BEGIN RAISE EXCEPTION 'нельзя'; END $$");
  // The function raises an exception before any row is updated, so each save of an existing street
  // type fails on the server while reading still works.
  Exec("CREATE TRIGGER отказ_улиц BEFORE UPDATE ON StreetTypes FOR EACH ROW EXECUTE FUNCTION отказ_улиц()");
  form.ItemEdited(list->currentItem(), "проспект новый");
  // Replies are queued in advance for the messages of the refused saves, which come both when
  // changing the row and when closing.
  answers.Answer(ui::mrOk).Answer(ui::mrOk).Answer(ui::mrOk);
  // The top row is record 1. The move is attempted, the save of record 3 is refused, and the
  // selection has to return to 3 along with the active key.
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_EQ(form.ActiveDict.KeyFieldValue, 3) << "still on the record";
  EXPECT_EQ(list->currentItem()->data(0, Qt::UserRole).toInt(), 3);
  form.show();
  form.done(ui::mrClose);
  EXPECT_TRUE(form.isVisible()) << "the window stays open";
  EXPECT_EQ(answers.LastText(), "Не удалось записать изменения!");
  // With the trigger gone, the edit still held by the form can be written. The second close
  // therefore succeeds without the text being typed again.
  Exec("DROP TRIGGER отказ_улиц ON StreetTypes");
  form.done(ui::mrClose);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Text("SELECT Name FROM StreetTypes WHERE TypeID = 3"), "проспект новый");
}

TEST_F(DictEditFormTest, FiltersMatchTheTextInEitherCaseAndLookupsByTheirText) {
  TActiveDict streets;
  streets.Fill(&GetDictInfoByID(pdStreetType));
  streets.DescrFieldFilterString = "O'Brien";
  EXPECT_EQ(Listed(streets, dvmAll, {}), (QStringList{"O'Brien", "o'brien lane"}));
  streets.DescrFieldFilterString = "50%";
  // Were the percent sign passed on as a wildcard, "500" would be listed too.
  EXPECT_EQ(Listed(streets, dvmAll, {}), QStringList{"50% off"});

  Exec("INSERT INTO Справочник_классов_напряжения (Код_класса_напряжения, Значение) VALUES (6, 110), (7, 35)");
  Exec("INSERT INTO Спр_проверки (Код, Описание, Код_класса_напряжения) VALUES (1, 'А', 6), (2, 'Б', 7), (3, 'В', 6)");
  TActiveDict check;
  const TDictInfo info = CheckInfo();
  check.Fill(&info);
  ASSERT_EQ(check.Descriptives.size(), 1u);
  // The filter is the text of the lookup, not the stored key: 110 belongs to key 6, which records
  // 1 and 3 hold, so А and В remain.
  check.Descriptives[0]->FilterString = "110";
  EXPECT_EQ(Listed(check, dvmAll, {}), (QStringList{"А", "В"}));
}

TEST_F(DictEditFormTest, TheUsedAndUnusedModesFollowTheReferringColumnsButNotTheOwnKey) {
  Exec("INSERT INTO Спр_проверки (Код, Описание, Предок) VALUES (1, 'А', null), (2, 'Б', 1), (3, 'В', 3)");
  Exec("INSERT INTO Ссылки_на_проверку (Код) VALUES (2)");
  TActiveDict check;
  const TDictInfo info = CheckInfo();
  check.Fill(&info);
  const QList<TReferringColumn> referring = ReferringColumns(check);
  // The key column Код is not counted. If it were, every record would match itself and look used.
  ASSERT_EQ(referring.size(), 2) << "the other table and the parent column";
  // А is a parent, Б is referred to elsewhere; В refers only to itself.
  EXPECT_EQ(Listed(check, dvmUsed, referring), (QStringList{"А", "Б", "В"}));
  // Record 3 was used only through its own reference. Clearing that leaves 1 as the parent of 2,
  // and 2 referred to from the other table, so 3 alone is unused.
  Exec("UPDATE Спр_проверки SET Предок = null WHERE Код = 3");
  EXPECT_EQ(Listed(check, dvmUnused, referring), QStringList{"В"});
  // A dictionary nothing refers to: nothing used, everything unused.
  TActiveDict streets;
  streets.Fill(&GetDictInfoByID(pdStreetType));
  const QList<TReferringColumn> none = ReferringColumns(streets);
  EXPECT_TRUE(Listed(streets, dvmUsed, none).isEmpty());
  EXPECT_EQ(Listed(streets, dvmUnused, none).size(), 6);
}

TEST_F(DictEditFormTest, ThreeHeaderClicksReturnToKeyOrderAndASearchWithoutHitIsYellow) {
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
  QTreeWidget* list = form.DictItemsList();
  // The first click sorts upwards, the second downwards, and the third drops the sorting and
  // brings back the order of the keys.
  form.ColumnClick(0);
  EXPECT_EQ(Captions(list).first(), "50% off");
  form.ColumnClick(0);
  EXPECT_EQ(Captions(list).first(), "улица");
  form.ColumnClick(0);
  EXPECT_EQ(Captions(list), (QStringList{"улица", "O'Brien", "проспект", "o'brien lane", "50% off", "500"}));

  form.FindEdit()->setText("brien");
  // Hits are row positions counted from zero. In key order O'Brien is at 1 and "o'brien lane" at
  // 3, so these numbers depend on the order restored just above.
  EXPECT_EQ(form.SearchHit, 1);
  form.NextButtonClick();
  EXPECT_EQ(form.SearchHit, 3);
  form.FindEdit()->setText("нет такого");
  EXPECT_EQ(form.SearchHit, 0);
  EXPECT_TRUE(form.FindEdit()->styleSheet().contains("yellow"));
  form.FindEdit()->clear();
  EXPECT_TRUE(form.FindEdit()->styleSheet().isEmpty());
}

// At the window's default size every button shows its whole text, with the
// extra commands of a group shown too, and each pane of the splitters is
// readable, also after a session that dragged both borders to their ends.
TEST_F(DictEditFormTest, TheWindowOpensReadableAtItsDefaultSizeWhateverTheLastSessionLeft) {
  // This table is not among those SetUp clears, so the test empties it both before and after its
  // own use.
  Exec("DELETE FROM Справочник_видов_опор");
  Exec("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание, Код_класса_напряжения) VALUES (1, 'П10-1', 8)");
  {
    TDictEditForm form;
    form.show();
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdSupportType)));
    // Each splitter gives its whole length to the first pane: 300 and 590 become 890 and 0. This
    // is the worst layout a session can leave behind for the next one.
    for (QSplitter* split : form.findChildren<QSplitter*>()) {
      const QList<int> sizes = split->sizes();
      split->setSizes({sizes[0] + sizes[1], 0});
    }
    form.hide();
  }
  ui::ScriptedAnswers answers;
  // The two dictionaries are opened in turn because the set of visible commands may differ between
  // them. Key 1 exists in both, so a record is asked for each time.
  for (const PowerDictionaryConstants type : {pdSupportType, pdStreetType}) {
    SCOPED_TRACE(int(type));
    answers.AnswerDialog([](QDialog& d) {
      EXPECT_EQ(d.size(), QSize(900, 600));
      int buttons = 0;
      for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        // Hidden buttons are passed over, as their widths say nothing about what the user sees.
        if (!b->isVisible()) continue;
        ++buttons;
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString() << " cut: " << b->text().toStdString();
      }
      // Keeps the loop from passing merely because few or no buttons were visible.
      EXPECT_GE(buttons, 12);
      for (QSplitter* split : d.findChildren<QSplitter*>())
        for (int size : split->sizes()) EXPECT_GE(size, 120) << split->objectName().toStdString();
      auto* record = d.findChild<QWidget*>("DictPropList");
      EXPECT_TRUE(record->isVisible());
      EXPECT_GE(record->width(), 300);
      EXPECT_GE(record->height(), 120);
      return ui::mrCancel;
    });
    EditDictionary(type, 1);
  }
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  Exec("DELETE FROM Справочник_видов_опор");
}

}  // namespace
}  // namespace tavex
