// The save routines of the measuring and defect types on the test database.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "db/dictionaries/dict_info.h"
#include "objects/model/power_object.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "ui/dictionaries/dict_special_pages.h"
#include "ui/dictionaries/pages/defect_types.h"
#include "ui/dictionaries/pages/dictionary_pages.h"
#include "ui/dictionaries/pages/measuring_types.h"

namespace tavex {
namespace {

// Seeds measuring type 5 with values 101 to 103 and defect type 1 with causes 0 to 2. The
// measurement uses 101 and 103, the recorded defects use causes 1 and 2. That leaves value 102 and
// cause 0 free, the ones a test can remove without being refused.
class SpecialPagesTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    // The tables that hold references come before the tables they refer to: measured values ahead
    // of value types, and those ahead of measuring types.
    Clear({"Значения_измерений", "Спр_типов_значений_измерений", "Справочник_типов_измерений", "Причина_неисправности",
           "Справочник_причин_неисправностей", "Справочник_типов_неисправностей"});
    Exec("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание, Код_типа_объекта) VALUES (5, "
         "'Сопротивление изоляции', 31)");
    Exec("INSERT INTO Спр_типов_значений_измерений (Код_типа_значения, Код_типа_измерения, Наименование, "
         "Единица_измерения) VALUES (101, 5, 'Фаза A', 'МОм'), (102, 5, 'Фаза B', 'МОм'), (103, 5, 'Фаза C', 'МОм')");
    // After setval to 200 the next generated key is 201. New values therefore stay clear of the
    // fixed 101 to 103, and a test can name the key it expects.
    Exec("SELECT setval(pg_get_serial_sequence('спр_типов_значений_измерений', 'код_типа_значения'), 200)");
    // The measure and the defects the values and causes below belong to.
    Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (4000, 31, 'Опора') "
         "ON CONFLICT DO NOTHING");
    // This table and the defects' one are not in the cleared list, so a row with the same key may
    // remain from an earlier test; ON CONFLICT DO NOTHING accepts it.
    Exec("INSERT INTO Измерение (Код_измерения, Код_объекта) VALUES (1, 4000) ON CONFLICT DO NOTHING");
    Exec("INSERT INTO Неисправность (Код_неисправности, Код_объекта) VALUES (40, 4000), (41, 4000) "
         "ON CONFLICT DO NOTHING");
    Exec("INSERT INTO Значения_измерений (Код_измерения, Код_типа_значения, Значение) VALUES (1, 101, 1.5), (1, 103, 7)");
    Exec("INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание, Код_типа_объекта, Следствия) "
         "VALUES (1, 'Трещина', 31, 'Течь;Износ;')");
    Exec("INSERT INTO Справочник_причин_неисправностей (Код_типа_неисправности, Код_типа_причины, Описание) VALUES "
         "(1, 0, 'Удар'), (1, 1, 'Износ'), (1, 2, 'Мороз')");
    Exec("INSERT INTO Причина_неисправности (Код_неисправности, Код_типа_причины, Код_типа_неисправности) VALUES "
         "(40, 1, 1), (41, 2, 1)");
  }
};

// One save renames a value, drops an unused one, adds one and meets a nameless row. The keys
// afterwards tell the cases apart: 101 was updated in place, 102 is gone, 103 is untouched and 201
// is new. Two refused saves follow.
TEST_F(SpecialPagesTest, MeasuredValuesKeepTheirKeysAndAValueInUseCannotBeRemoved) {
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdMeasuringType));
  ASSERT_TRUE(dict.SetCurRecord(5));
  QList<TMeasureValueRow> values = ReadMeasureValues(5);
  ASSERT_EQ(values.size(), 3);
  values[0].Name = "Фаза A1";
  values.removeAt(1);                     // B is unused: it goes
  values.append({0, "Корпус", "°C"});      // a new value
  values.append({0, "", "лишняя"});        // no name: dropped
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(PostMeasuringType(dict, "Сопротивление изоляции", true, false, 31, values)) << answers.LastText().toStdString();
  EXPECT_EQ(Rows("SELECT Код_типа_значения, Наименование FROM Спр_типов_значений_измерений ORDER BY 1"),
            "101,Фаза A1|103,Фаза C|201,Корпус");
  // The measured numbers still hang on 101 and 103. Had the save deleted and reinserted the
  // values, these links would have been lost or pointed elsewhere.
  EXPECT_EQ(Rows("SELECT Код_типа_значения, Значение FROM Значения_измерений ORDER BY 1"), "101,1.5|103,7");
  // One audit row for the type, although three of its value rows changed in the same save.
  EXPECT_EQ(AuditCount("Справочник_типов_измерений", 5), 1);

  // Removing the value that a measurement uses is refused, and nothing changes.
  QList<TMeasureValueRow> without = ReadMeasureValues(5);
  // After the first save the list is 101, 103, 201, so index 1 is now "Фаза C", which a
  // measurement uses.
  without.removeAt(1);
  // The answer is queued before the call because the refusal opens a message while
  // PostMeasuringType is still running.
  answers.Answer(ui::mrOk);
  // The caption is changed on purpose: the description still reading "Сопротивление изоляции"
  // afterwards shows that the type's own row was not written either.
  EXPECT_FALSE(PostMeasuringType(dict, "Переименовано", true, false, 31, without));
  EXPECT_TRUE(answers.LastText().contains("Фаза C")) << answers.LastText().toStdString();
  EXPECT_EQ(Text("SELECT Описание FROM Справочник_типов_измерений WHERE Код_типа_измерения = 5"), "Сопротивление изоляции");
  EXPECT_EQ(Text("SELECT count(*) FROM Спр_типов_значений_измерений"), "3");
  // No object type: refused before anything is written.
  answers.Answer(ui::mrOk);
  // The list still lacks the used value 103, yet the message is about the object type, so that
  // check comes ahead of the one on removed values.
  EXPECT_FALSE(PostMeasuringType(dict, "Сопротивление изоляции", true, false, 0, without));
  EXPECT_EQ(answers.LastText(), "Следует указать тип объекта");
}

// The same promise for defect causes, whose codes are stored in recorded defects. A cause recorded
// nowhere may go, a new one gets a fresh code, and a recorded one blocks the whole save.
TEST_F(SpecialPagesTest, CausesKeepTheirCodesAndRecordedDefectsKeepTheirMeaning) {
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdDefectType));
  ASSERT_TRUE(dict.SetCurRecord(1));
  QList<TDefectCauseRow> causes = ReadDefectCauses(1);
  ASSERT_EQ(causes.size(), 3);
  causes.removeFirst();  // "Удар" is recorded nowhere
  // -1 marks a cause without a code yet. It is stored as 3, one above the highest code 2; the 0
  // freed by the removal is not given out again.
  causes.append({-1, "Перегрев"});
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(PostDefectType(dict, "Трещина", true, false, 31, "мм", SplitEffects("Течь;Износ;"), causes))
      << answers.LastText().toStdString();
  EXPECT_EQ(Rows("SELECT Код_типа_причины, Описание FROM Справочник_причин_неисправностей ORDER BY 1"),
            "1,Износ|2,Мороз|3,Перегрев");
  // Defects 40 and 41 keep causes 1 and 2, whose descriptions are unchanged, so the old records
  // still mean what they meant.
  EXPECT_EQ(Rows("SELECT Код_неисправности, Код_типа_причины FROM Причина_неисправности ORDER BY 1"), "40,1|41,2");
  EXPECT_EQ(Text("SELECT Следствия FROM Справочник_типов_неисправностей"), "Течь;Износ;");

  // A recorded cause cannot go.
  QList<TDefectCauseRow> fewer = ReadDefectCauses(1);
  // The first cause is now code 1, the one defect 40 records.
  fewer.removeFirst();
  answers.Answer(ui::mrOk);
  // The effects are passed empty here. "Течь;Износ;" still being stored afterwards shows that the
  // refusal came before the type's row was touched.
  EXPECT_FALSE(PostDefectType(dict, "Трещина", true, false, 31, "мм", {}, fewer));
  EXPECT_EQ(Text("SELECT count(*) FROM Справочник_причин_неисправностей"), "3");
  EXPECT_EQ(Text("SELECT Следствия FROM Справочник_типов_неисправностей"), "Течь;Износ;");
}

// Takes the route a user takes: choose the dictionary, select a row, edit a cell, press save. It
// covers the link between the form and the page, which the direct calls to PostMeasuringType leave
// out.
TEST_F(SpecialPagesTest, TheEditorShowsTheMeasuringTypePageAndSavesThroughIt) {
  // The row is replaced rather than assumed, so the object type box has a known text to show for
  // 31.
  Exec("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта = 31");
  Exec("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES (31, 'Опора')");
  InstallDictionaryPages();
  {
    // The form lives in an inner block, so it and its page are destroyed before
    // UninstallDictionaryPages runs.
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdMeasuringType)));
    ASSERT_TRUE(form.SpecialPage());
    ASSERT_TRUE(form.SelectRowByKey(5));
    auto* grid = form.SpecialPage()->Widget()->findChild<QTableWidget*>("MeasureValuesGrid");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(2, 0)->text(), "Фаза C");
    EXPECT_EQ(form.SpecialPage()->Widget()->findChild<QComboBox*>("MeasureObjectTypeEdit")->currentText(), "Опора");
    // Loading the record into the grid must not count as an edit; the check after the next step
    // shows that a changed cell does.
    EXPECT_FALSE(form.Modified());
    // The new letter looks like the old one but is the Cyrillic А in place of the Latin A, so the
    // text does differ and the cell reports a change.
    grid->item(0, 0)->setText("Фаза А");
    EXPECT_TRUE(form.Modified());
    ui::ScriptedAnswers answers;
    form.SaveButtonClick();
    EXPECT_FALSE(form.Modified()) << answers.LastText().toStdString();
  }
  UninstallDictionaryPages();
  EXPECT_EQ(Rows("SELECT Код_типа_значения, Наименование FROM Спр_типов_значений_измерений ORDER BY 1"),
            "101,Фаза А|102,Фаза B|103,Фаза C");
}

// A semicolon ends an effect and does not open a further one, so "E1;E2;" and "E1;E2" both give
// two. An empty effect in the middle is kept, "E1;;E2;" giving three, while an empty text gives
// none.
TEST(SplitEffectsTest, EffectsEndWithASemicolonOrStandAlone) {
  EXPECT_EQ(SplitEffects("E1;E2;"), (QStringList{"E1", "E2"}));
  EXPECT_EQ(SplitEffects("E1;E2"), (QStringList{"E1", "E2"}));
  EXPECT_EQ(SplitEffects("E1;;E2;"), (QStringList{"E1", "", "E2"}));
  EXPECT_TRUE(SplitEffects("").isEmpty());
}

}  // namespace
}  // namespace tavex

#include "ui/dictionaries/pages/tc_templates.h"

namespace tavex {
namespace {

// Checks the text form of the template rows in both directions. A row is written as title, "$",
// template, "$", with "~" before the template when the flag is true: {"T1", "X1", true} becomes
// "T1$~X1$".
TEST(InvestTemplateTest, RowsRoundTripWithFormulasAndDollarsInTheirTexts) {
  const QList<TInvestTemplateRow> rows{{"T1", "X1", true}, {"T2", "X2", false}};
  EXPECT_EQ(InvestProgramTemplateText(rows), "T1$~X1$T2$X2$");
  EXPECT_EQ(ParseInvestProgramTemplate("T1$~X1$T2$X2$"), rows);
  // The hard cases for the separator: a dollar inside a title, one at the very end of a template
  // where the separator follows directly, and two in a row inside a template.
  const QList<TInvestTemplateRow> dollars{{"a$b", "{Work.Cost}$", false}, {"c", "x$$y", true}};
  EXPECT_EQ(ParseInvestProgramTemplate(InvestProgramTemplateText(dollars)), dollars);
  // Older texts without "$$" read as before; a last title without its template
  // makes a row of its own.
  EXPECT_EQ(ParseInvestProgramTemplate("T$X$U"), (QList<TInvestTemplateRow>{{"T", "X", false}, {"U", "", false}}));
}

}  // namespace
}  // namespace tavex

#include "ui/dictionaries/pages/personnel.h"

namespace tavex {
namespace {

// Employee 7 holds login petrov with one history row, employee 8 holds ivanov. The dictionary
// stands on 7 when a test begins, so posts go to that employee until a test selects another.
class PersonnelTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    Clear({"TCArchiveChanges", "Users", "UserGroups", "Персонал"});
    Exec("INSERT INTO UserGroups (GroupID, Name) VALUES (1, 'Операторы'), (2, 'Мастера')");
    Exec("INSERT INTO Персонал (Код_работника, Фамилия, Код_организации) VALUES (7, 'Петров', 1), (8, 'Иванов', 1)");
    Exec("INSERT INTO Users (Login, EmpID, GroupID) VALUES ('petrov', 7, 1), ('ivanov', 8, 1)");
    // UserID is generated by the database, so the history row is inserted through a SELECT on the
    // login rather than with a fixed number.
    Exec("INSERT INTO TCArchiveChanges (UserID, TableName) SELECT UserID, 'x' FROM Users WHERE Login = 'petrov'");
    FDict.Fill(&GetDictInfoByID(pdPersonnel));
    ASSERT_TRUE(FDict.SetCurRecord(7));
  }
  // Builds an edit that passes the organisation check. Two properties are set, the first name and
  // the Boolean at position 8; the rest stay invalid and are posted as empty texts.
  TPersonnelEdit Edit(const QList<TPersonnelLogin>& Logins) {
    TPersonnelEdit e;
    e.Properties[0] = "Пётр";
    e.Properties[8] = true;
    e.OrganizationID = 1;
    e.Logins = Logins;
    return e;
  }
  // Joins the users, the number of history rows and the first name of employee 7 into one string.
  // Comparing it before and after a refused post covers the tables such a post could have changed;
  // a missing group shows as 0.
  QString State() { return Rows("SELECT Login, EmpID, coalesce(GroupID, 0) FROM Users ORDER BY UserID") + "/" +
                           Rows("SELECT count(*) FROM TCArchiveChanges") + "/" + Rows("SELECT Имя FROM Персонал WHERE Код_работника = 7"); }
  TActiveDict FDict;
};

// Covers both uniqueness checks, the one within the grid and the one against other employees, and
// then a login containing a quote. State() is compared after the two refusals, before a post is
// meant to succeed.
TEST_F(PersonnelTest, LoginsAreUniqueOverEveryEmployeeAndBoundAsText) {
  const QString before = State();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(PostPersonnel(FDict, "Петров", true, false, Edit({{"petrov", 1}, {"dup", 0}, {"dup", 0}})));
  // Two equal entries form one pair, so "dup" is named once. The message ends there: petrov is
  // this employee's own login and no conflict.
  EXPECT_TRUE(answers.LastText().endsWith("Найдены повторяющиеся логины:\ndup")) << answers.LastText().toStdString();
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(PostPersonnel(FDict, "Петров", true, false, Edit({{"petrov", 1}, {"IVANOV", 0}})));
  // The message gives "ivanov" and not the typed "IVANOV", because the name is read from the
  // stored row that matched without regard to case.
  EXPECT_TRUE(answers.LastText().endsWith("\nivanov")) << answers.LastText().toStdString();
  EXPECT_EQ(State(), before);

  // A quote in a login is a character like any other; the groups are stored.
  ASSERT_TRUE(PostPersonnel(FDict, "Петров", true, false, Edit({{"petrov", 2}, {"o'hara", 1}})))
      << answers.LastText().toStdString();
  // petrov keeps its row and moves to group 2, while o'hara comes last as a newly inserted row
  // with group 1.
  EXPECT_EQ(Rows("SELECT Login, EmpID, coalesce(GroupID, 0) FROM Users ORDER BY UserID"), "petrov,7,2|ivanov,8,1|o'hara,7,1");
  EXPECT_EQ(Text("SELECT Имя FROM Персонал WHERE Код_работника = 7"), "Пётр");
  // Another employee cannot take it, in any letter case.
  ASSERT_TRUE(FDict.SetCurRecord(8));
  answers.Answer(ui::mrOk);
  // Now employee 8 asks for a login held by 7. The typed form is in capitals and the stored one in
  // small letters, so the match has to ignore case here as well.
  EXPECT_FALSE(PostPersonnel(FDict, "Иванов", true, false, Edit({{"ivanov", 1}, {"O'HARA", 0}})));
  EXPECT_TRUE(answers.LastText().endsWith("\no'hara")) << answers.LastText().toStdString();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// Posts an empty login list, which means removing petrov, once cancelled and once confirmed.
TEST_F(PersonnelTest, RemovingALoginAsksAndCancelLeavesEverything) {
  const QString before = State();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrCancel);
  EXPECT_FALSE(PostPersonnel(FDict, "Петров", true, false, Edit({})));
  EXPECT_TRUE(answers.LastText().contains("petrov\r\n")) << answers.LastText().toStdString();
  // Edit sets the first name to "Пётр", and State() includes that name. Equality therefore shows
  // that cancelling the login question also left the employee's own columns unchanged, not just
  // the logins.
  EXPECT_EQ(State(), before);
  answers.Answer(ui::mrYes);
  ASSERT_TRUE(PostPersonnel(FDict, "Петров", true, false, Edit({})));
  EXPECT_EQ(Rows("SELECT Login FROM Users"), "ivanov");
  // The single history row belonged to petrov and goes with the login. ivanov, which belongs to
  // the other employee, stays.
  EXPECT_EQ(Rows("SELECT count(*) FROM TCArchiveChanges"), "0");
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// Goes through the form and its page: the stored login must appear in the grid and an added one
// must reach the database.
TEST_F(PersonnelTest, TheEditorShowsTheLoginsAndSavesANewOne) {
  Clear({"Организация"});
  Exec("INSERT INTO Организация (Код_организации, Наименование) VALUES (1, 'Свет')");
  InstallDictionaryPages();
  {
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdPersonnel)));
    ASSERT_TRUE(form.SelectRowByKey(7));
    QWidget* page = form.SpecialPage()->Widget();
    auto* users = page->findChild<QTableWidget*>("UsersGrid");
    ASSERT_TRUE(users);
    ASSERT_EQ(users->rowCount(), 1);
    EXPECT_EQ(users->item(0, 0)->text(), "petrov");
    EXPECT_EQ(page->findChild<QComboBox*>("PersonnelOrganizationEdit")->currentText(), "Свет");
    page->findChild<QPushButton*>("AddUser")->click();
    // Row 0 is the stored petrov, so the row added by the button is row 1. Its group is left as
    // the page sets it.
    users->item(1, 0)->setText("petrov2");
    EXPECT_TRUE(form.Modified());
    ui::ScriptedAnswers answers;
    form.SaveButtonClick();
    EXPECT_FALSE(form.Modified()) << answers.LastText().toStdString();
  }
  UninstallDictionaryPages();
  // The order by UserID puts the stored login first; petrov2 was inserted after it, and petrov was
  // kept without a question.
  EXPECT_EQ(Rows("SELECT Login FROM Users WHERE EmpID = 7 ORDER BY UserID"), "petrov|petrov2");
}

}  // namespace
}  // namespace tavex

#include "ui/dictionaries/pages/tc_work_types.h"

namespace tavex {
namespace {

// Starts from empty work type tables, with the dictionary filled but no record selected, so a test
// adds its own work type or inserts one by SQL.
class TCWorkTypesTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    // One test below creates this trigger to make inserts fail. Should that test stop before
    // dropping it, the trigger would remain in the database and break the inserts of the others.
    Exec("DROP TRIGGER IF EXISTS отказ_параметра ON TCWorkTypeParams");
    Clear({"TCWorkTypeParams", "TCWorkTypes"});
    FDict.Fill(&GetDictInfoByID(pdTCWorkTypes));
  }
  TActiveDict FDict;
};

// An information system that makes plain objects of type 700 and nothing
// of other types.
class TTemplateInfo : public TInfoSystemStub {
 public:
  // The empty pointer for types other than 700 stands for an object type that cannot be made; it
  // is what the parameter referring to 701 runs into.
  ComPtr<IPowerObject> AddObject(int32_t Type) override {
    return Type == 700 ? ComPtr<IPowerObject>(MakeComObject<TPowerObject>().get()) : ComPtr<IPowerObject>();
  }
};

// Five parameters cover the cases of the variable menu: a text, a number, two object references
// and a date. The same parameters then feed the full menu and the one for cost expressions, and
// finally a variable is inserted into a text field.
TEST_F(TCWorkTypesTest, TheVariableMenusOfferTheParametersAndInsertAtTheCaret) {
  Exec("INSERT INTO TCWorkTypes (WorkTypeID, Description) VALUES (5, 'Работа')");
  Exec("INSERT INTO TCWorkTypeParams (WorkTypeID, ParamNum, ParamName, ParamClass, RefTypeID) VALUES "
       "(5, 1, 'Текст', 1, NULL), (5, 2, 'Мощность', 3, NULL), (5, 3, 'Линия', 7, 700), (5, 4, 'Нет', 7, 701), "
       "(5, 5, 'Когда', 5, NULL)");
  QMenu menu, cost;
  QStringList items, costItems;
  ComPtr<TTemplateInfo> info(new TTemplateInfo);
  // The Boolean selects the kind of menu, false for the full one and true for cost expressions.
  // The string list receives the texts to insert.
  BuildTemplateMenu(&menu, items, false, 5, info.get());
  BuildTemplateMenu(&cost, costItems, true, 5, info.get());
  QStringList top;
  // Separators have no text of their own, so they are written as "-" to make their place in the
  // menu part of the comparison.
  for (QAction* a : menu.actions()) top << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(top.mid(0, 6), (QStringList{"Детали пункта ТУ {Details}", "Описание работы {WorkType.Description}",
                                        "Детальное описание работы {WorkType.Details}", "Заявитель {LegalEntity}", "-",
                                        "Параметры Заявки"}));
  // The parameters after the fixed items; the object type that yields no
  // object adds nothing.
  EXPECT_EQ(top.mid(top.size() - 4), (QStringList{"Текст {1}", "Мощность {2}", "Линия", "Когда {5}"}));
  // The last four entries are "Текст", "Мощность", "Линия" and "Когда", so size minus 2 is
  // "Линия", whose entry opens a submenu instead of inserting a variable itself.
  QMenu* line = menu.actions()[top.size() - 2]->menu();
  ASSERT_TRUE(line);
  ComPtr<TPowerObject> plain = MakeComObject<TPowerObject>();
  // The submenu has one action for each property of the object, counted on a plain object of the
  // same class rather than by a fixed number.
  ASSERT_EQ(line->actions().size(), plain->PropertyCount());
  const QString second = plain->PropertyNames(1);
  EXPECT_EQ(line->actions()[1]->text(), "Линия." + second + " {3." + second + "}");
  // An action carries the index of its text in the list, not the text itself. For the second
  // property the text is "{3.", the property name and "}", where 3 is the number of the parameter
  // "Линия".
  EXPECT_EQ(items.value(line->actions()[1]->data().toInt()), "{3." + second + "}");
  // The cost menu offers the numeric and object parameters, no text or date.
  QStringList costTexts;
  for (QAction* a : cost.actions()) costTexts << a->text();
  EXPECT_EQ(costTexts, (QStringList{"Категория по стоимости {CostID}", "Мощность {2}", "Линия"}));

  QLineEdit edit("2*X+1");
  // Position 2 with length 1 selects the X in "2*X+1". The variable replaces the selection, giving
  // "2*{2}+1", and the caret lands behind it at 2 + 3 = 5.
  edit.setSelection(2, 1);
  InsertTemplateVariable(&edit, "{2}");
  EXPECT_EQ(edit.text(), "2*{2}+1");
  EXPECT_EQ(edit.cursorPosition(), 5);
}

// The first save adds a work type with three parameters of the same name. The second has its
// parameter insert made to fail, and everything that save changed must be undone, the work type's
// own row included.
TEST_F(TCWorkTypesTest, ParametersAreNamedApartAndAFailedParameterUndoesTheWholeSave) {
  TTCWorkTypeEdit edit;
  edit.InvestTemplate = {{"T1", "X1", true}, {"T2", "a$b", false}};
  edit.Params = {{-1, "N", "", "целочисленный", 0}, {-1, "N", "", "", 0}, {-1, "N", "", "справочный", 0}};
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(PostTCWorkType(FDict, "Прокладка кабеля", true, true, edit)) << answers.LastText().toStdString();
  const int key = FDict.KeyFieldValue;
  // Equal names get a counter, so N, N, N become N, N1, N2, numbered from 0. "целочисленный" is
  // stored as class 2 and the empty class as 1. The reference parameter without an object type
  // also ends up as 1, and a NULL type shows as -1.
  EXPECT_EQ(Rows("SELECT ParamNum, ParamName, ParamClass, coalesce(RefTypeID, -1) FROM TCWorkTypeParams ORDER BY 1"),
            "0,N,2,-1|1,N1,1,-1|2,N2,1,-1");
  EXPECT_EQ(ParseInvestProgramTemplate(Text("SELECT InvestProgramTemplate FROM TCWorkTypes")), edit.InvestTemplate);
  // The edit was passed in with -1 for all three parameters. The 2 here shows that the save wrote
  // the given numbers back into it, so the next save can treat them as stored ones.
  EXPECT_EQ(edit.Params[2].Num, 2);

  // A parameter that cannot be written leaves the work type and its
  // parameters as they were, and the save fails.
  Exec("CREATE OR REPLACE FUNCTION отказ_параметра() RETURNS trigger LANGUAGE plpgsql AS $$ "
       "BEGIN RAISE EXCEPTION 'нельзя'; END $$");
  // The trigger fires on INSERT alone. Renaming parameter 0 to "M" is an update and can still go
  // through, so the failure comes from the added parameter "Z".
  Exec("CREATE TRIGGER отказ_параметра BEFORE INSERT ON TCWorkTypeParams FOR EACH ROW EXECUTE FUNCTION отказ_параметра()");
  TTCWorkTypeEdit more = edit;
  more.Details = "изменено";
  more.Params[0].Name = "M";
  more.Params.append({-1, "Z", "", "", 0});
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(PostTCWorkType(FDict, "Прокладка кабеля 2", true, false, more));
  EXPECT_EQ(answers.LastText(), "Не удалось сохранить параметры работы для ТУ!");
  // The dictionary still points at the stored work type after the failure, so the user can correct
  // the record and save again.
  EXPECT_EQ(FDict.KeyFieldValue, key);
  EXPECT_EQ(Rows("SELECT Description, coalesce(Details, '') FROM TCWorkTypes"), "Прокладка кабеля,");
  // The name is still N and not M: the rename was taken back together with the failed insert.
  EXPECT_EQ(Rows("SELECT ParamName FROM TCWorkTypeParams ORDER BY ParamNum"), "N|N1|N2");
  Exec("DROP TRIGGER отказ_параметра ON TCWorkTypeParams");

  // Deleting the last stored parameter happens at once.
  EXPECT_TRUE(DeleteTCWorkTypeParam(FDict, 2));
  EXPECT_EQ(Rows("SELECT ParamName FROM TCWorkTypeParams ORDER BY ParamNum"), "N|N1");
}

// Adds a work type through the form with two parameters, then works the investment-programme grid:
// adding, editing with the variable menu, moving and deleting rows, down to the text finally
// stored.
TEST_F(TCWorkTypesTest, TheEditorAddsAWorkTypeWithItsParametersOnItsPage) {
  InstallDictionaryPages();
  {
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdTCWorkTypes)));
    ASSERT_TRUE(form.SpecialPage());
    ui::ScriptedAnswers answers;
    form.AddButtonClick();
    // ItemEdited is called directly with the new name, as if the list entry had been renamed in
    // place.
    form.ItemEdited(form.DictItemsList()->currentItem(), "Монтаж");
    QWidget* page = form.SpecialPage()->Widget();
    auto* add = page->findChild<QPushButton*>("AddTCWorkTypeParam");
    add->click();
    add->click();
    auto* grid = page->findChild<QTableWidget*>("TCWorkTypeParamsGrid");
    grid->item(0, 0)->setText("N");
    grid->item(1, 0)->setText("N");
    form.SaveButtonClick();
    ASSERT_FALSE(form.Modified()) << answers.LastText().toStdString();
    // Both rows were named N on the page. After the save they carry the numbers 0 and 1, and the
    // second name has received its counter.
    EXPECT_EQ(Rows("SELECT ParamNum, ParamName FROM TCWorkTypeParams ORDER BY 1"), "0,N|1,N1");
    // The last stored parameter goes at once.
    page->findChild<QPushButton*>("DeleteTCWorkTypeParam")->click();
    // No save lies between the click and this query, so the deletion reached the database on its
    // own.
    EXPECT_EQ(Rows("SELECT ParamName FROM TCWorkTypeParams"), "N");

    // The investment-programme grid: rows added, moved and deleted.
    auto* invest = page->findChild<QTableWidget*>("TCInvestTemplateGrid");
    auto* up = page->findChild<QPushButton*>("TCInvestTemplateUp");
    auto* down = page->findChild<QPushButton*>("TCInvestTemplateDown");
    auto* del = page->findChild<QPushButton*>("TCInvestTemplateDelete");
    // The grid has no rows yet, so there is nothing that could be deleted.
    EXPECT_FALSE(del->isEnabled());
    // Gives the rows A, B and C with the templates {A}, {B} and {C}, so a row moved as a whole can
    // be told from one whose cells were separated.
    for (const char* title : {"A", "B", "C"}) {
      page->findChild<QPushButton*>("TCInvestTemplateAdd")->click();
      invest->item(invest->rowCount() - 1, 0)->setText(title);
      invest->item(invest->rowCount() - 1, 1)->setText(QStringLiteral("{%1}").arg(title));
    }
    // A title or template cell is edited with the variable menu at its caret.
    invest->setCurrentCell(0, 1);
    invest->editItem(invest->item(0, 1));
    // The editor is a child of the grid while the cell is being edited, so it is looked up after
    // editItem and not earlier.
    auto* cellEdit = invest->findChild<QLineEdit*>("TCInvestProgramTextEdit");
    ASSERT_TRUE(cellEdit);
    cellEdit->setText("x");
    // The menu runs its own event loop and keeps the emit below from returning until it closes.
    // The timer is set beforehand, fires inside that loop, picks the first entry and presses
    // Return; without it the test would wait for a user.
    QTimer::singleShot(0, [] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
      }
    });
    emit cellEdit->customContextMenuRequested(QPoint(1, 1));
    // The first entry is {Details}. It lands behind the "x" because setText left the caret at the
    // end.
    EXPECT_EQ(cellEdit->text(), "x{Details}");
    QTest::keyClick(cellEdit, Qt::Key_Escape);  // the cell keeps its text
    EXPECT_EQ(invest->item(0, 1)->text(), "{A}");
    invest->setCurrentCell(0, 0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    down->click();  // B A C, on A
    // The current row goes along with the moved one, from 0 to 1, so pressing the button again
    // would move the same row further.
    EXPECT_EQ(invest->currentRow(), 1);
    invest->setCurrentCell(2, 0);
    // Row 2 is the last of three, so it has no place to move down to.
    EXPECT_FALSE(down->isEnabled());
    up->click();  // B C A, on C
    invest->setCurrentCell(0, 0);
    del->click();  // C A
    form.SaveButtonClick();
    ASSERT_FALSE(form.Modified()) << answers.LastText().toStdString();
    // C and A are left in that order with their own templates. Neither has its flag set, so no "~"
    // appears in the text.
    EXPECT_EQ(Text("SELECT InvestProgramTemplate FROM TCWorkTypes"), "C${C}$A${A}$");
  }
  UninstallDictionaryPages();
}

}  // namespace
}  // namespace tavex

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>

#include "platform/registry/registry.h"
#include "ui/dictionaries/pages/subwork_selector.h"

namespace tavex {
namespace {

// Work types 1, 2 and 3 are linked as subworks, with 2 and 3 each below the other; 5 has no links
// and 6 belongs to another object type. The settings are kept in a temporary directory for the
// time of a test.
class SubworkSelectorTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    // The former root is kept so that TearDown can put it back; the variable belongs to the
    // process and would otherwise lead later tests into a directory that is already deleted.
    FOldRegistry = qgetenv("TAVEX_REGISTRY_ROOT");
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FRegistry.path()));
    TObjectsTest::SetUp();
    Clear({"Справочник_подработ", "Справочник_видов_работ"});
    Exec("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта IN (31, 8)");
    Exec("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES (31, 'Опора'), (8, 'Линия')");
    Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Код_типа_объекта) VALUES "
         "(1, 'Ремонт', 31), (2, 'Замена', 31), (3, 'Покраска', 31), (5, 'Учет', 31), (6, 'Обход', 8)");
    // The pairs (2, 3) and (3, 2) form a loop. Anything that walks down the subworks has to stop
    // at a type it has met before, or it would not end.
    Exec("INSERT INTO Справочник_подработ (Код_вида_работы, Код_вида_подработы) VALUES (1, 2), (2, 3), (3, 2)");
  }
  void TearDown() override {
    qputenv("TAVEX_REGISTRY_ROOT", FOldRegistry);
    TObjectsTest::TearDown();
  }
  // Finds an item by the key in its data. Top tells object types from work types, since the two
  // are numbered independently. Items without a key are passed over, because their toInt() would
  // be 0. A branch not yet loaded gives null, so callers expand the parent first.
  static QTreeWidgetItem* Node(QTreeWidget* Tree, int Key, bool Top) {
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).isValid() && (*it)->data(0, Qt::UserRole).toInt() == Key &&
          ((*it)->parent() == nullptr) == Top)
        return *it;
    return nullptr;
  }
  QTemporaryDir FRegistry;
  QByteArray FOldRegistry;
};

// Chooses a subwork for work type 2. The lambdas run while the dialog is open and return its
// result. A type must not be offered when linking it would close a circle, so 1, 2 and 3 are
// blocked and 5 is allowed.
TEST_F(SubworkSelectorTest, OnlyUnrelatedWorkTypesCanBeChosenAndThePathIsRemembered) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    auto& f = dynamic_cast<TSelectWorkTypeForm&>(d);
    QTreeWidget* tree = f.TreeView();
    QTreeWidgetItem* support = Node(tree, 31, true);
    // The lambda returns a value, and a gtest ASSERT needs a function returning void. Hence an
    // EXPECT, followed by a return of its own when the node is missing.
    EXPECT_TRUE(support);
    if (!support) return ui::mrCancel;
    tree->setCurrentItem(support);
    EXPECT_FALSE(f.OkButton()->isEnabled()) << "an object type";
    f.Expand(support);
    QStringList tops;
    for (int i = 0; i < support->childCount(); ++i) tops << support->child(i)->text(0);
    // 2 and 3 are subworks of others and appear below those; 6 is absent because it belongs to
    // object type 8.
    EXPECT_EQ(tops, (QStringList{"Ремонт", "Учет"})) << "subworks are not top-level";
    tree->setCurrentItem(Node(tree, 1, false));
    EXPECT_FALSE(f.OkButton()->isEnabled()) << "2 lies below 1";
    f.Expand(Node(tree, 1, false));
    tree->setCurrentItem(Node(tree, 2, false));
    EXPECT_FALSE(f.OkButton()->isEnabled()) << "the work type itself";
    f.Expand(Node(tree, 2, false));
    tree->setCurrentItem(Node(tree, 3, false));
    EXPECT_FALSE(f.OkButton()->isEnabled()) << "3 lies below 2 (and 2 below 3)";
    tree->setCurrentItem(Node(tree, 5, false));
    EXPECT_TRUE(f.OkButton()->isEnabled());
    // Ticking the box makes the dialog store its position when it closes with OK.
    f.StoreTreePosBox()->setChecked(true);
    return ui::mrOk;
  });
  EXPECT_EQ(SelectSubworkType(2), 5);
  TRegIniFile ini("Software\\TavexSoft\\TavexPower\\Settings");
  // The stored path runs from the top of the tree down, the object type 31 and then the work type
  // 5, with a comma after each key.
  EXPECT_EQ(ini.ReadString("Settings", "WorkTypeSelectorTree", QString()), "31,5,");

  // The next opening selects the remembered node.
  int selected = 0;
  answers.AnswerDialog([&selected](QDialog& d) {
    // The tree may have no current item, which -1 reports, so that this case differs from a node
    // with key 0.
    const QTreeWidgetItem* n = dynamic_cast<TSelectWorkTypeForm&>(d).TreeView()->currentItem();
    selected = n ? n->data(0, Qt::UserRole).toInt() : -1;
    return ui::mrCancel;
  });
  // Cancel gives 0, which is no work type, although a node was selected in the tree.
  EXPECT_EQ(SelectSubworkType(2), 0);
  EXPECT_EQ(selected, 5);

  // A stored value that is not a list of integers opens the plain tree.
  ini.WriteString("Settings", "WorkTypeSelectorTree", "abc");
  answers.AnswerDialog([&selected](QDialog& d) {
    selected = dynamic_cast<TSelectWorkTypeForm&>(d).TreeView()->currentItem() ? 1 : 0;
    return ui::mrCancel;
  });
  EXPECT_EQ(SelectSubworkType(2), 0);
  // 0 means that no item is current: the unreadable setting is passed over and the dialog still
  // opens.
  EXPECT_EQ(selected, 0);
}

}  // namespace
}  // namespace tavex

#include "ui/dictionaries/pages/defence_service_groups.h"

namespace tavex {
namespace {

// Follows the cells of a maintenance cycle into the database and back. For length N there are 1 +
// 2N cells: "Н", then N years of the first cycle and N of the common one, each cycle ending in
// "В". For N = 3 that makes 7.
TEST_F(SpecialPagesTest, AServiceGroupStoresItsCyclesWithNullForEmptyYears) {
  Clear({"Спр_групп_ТО_УРЗА"});
  QStringList cells = CycleGridCells(3, QString(), QString());
  EXPECT_EQ(cells, (QStringList{"Н", "", "", "В", "", "", "В"}));
  // Cells 1 to 3 are the first cycle. Cell 1 gets К1, cell 2 stays empty and cell 3 is already
  // "В", so К1,NULL,В is stored. Cells 4 to 6 give К,Т,В in the same way.
  cells[1] = "К1";
  cells[4] = "К";
  cells[5] = "Т";
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdDefenceServiceGroup));
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(PostDefenceServiceGroup(dict, "Группа 1", true, true, 3, "выключатели", cells))
      << answers.LastText().toStdString();
  EXPECT_EQ(Rows("SELECT Длина_цикла, Первый_цикл, Обычный_цикл FROM Спр_групп_ТО_УРЗА"), "3,К1,NULL,В,К,Т,В");
  // Reading turns NULL back into an empty cell and puts the leading "Н" in front, so the same
  // seven cells come out.
  EXPECT_EQ(CycleGridCells(3, "К1,NULL,В", "К,Т,В"), cells);
  // N = 1: "Н", "В", "В", both lists the single "В".
  const QStringList one = CycleGridCells(1, QString(), QString());
  // In the shortest cycle the only year of each part is also its last one, so both are "В" and
  // there is no year left to choose.
  EXPECT_EQ(one, (QStringList{"Н", "В", "В"}));
  EXPECT_EQ(StoredFirstCycle(one, 1), "В");
  EXPECT_EQ(StoredCommonCycle(one, 1), "В");
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// Shows a stored group on its page, changes one year and saves it. The year chosen is the one
// stored as NULL, so the save has to replace an empty year in the middle of the list.
TEST_F(SpecialPagesTest, TheServiceGroupPageShowsTheStoredYearsAndSavesThem) {
  Clear({"Спр_групп_ТО_УРЗА"});
  Exec("INSERT INTO Спр_групп_ТО_УРЗА (Код_группы_ТО, Наименование, Длина_цикла, Первый_цикл, Обычный_цикл) VALUES "
       "(4, 'Группа', 3, 'К1,NULL,В', 'К,Т,В')");
  InstallDictionaryPages();
  {
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdDefenceServiceGroup)));
    ASSERT_TRUE(form.SelectRowByKey(4));
    auto* grid = form.SpecialPage()->Widget()->findChild<QTableWidget*>("CycleGrid");
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->columnCount(), 7);
    // Column 1 is the first year and has a combo box. Column 3, the last year of the first cycle,
    // is a plain cell with the fixed "В".
    EXPECT_EQ(qobject_cast<QComboBox*>(grid->cellWidget(0, 1))->currentText(), "К1");
    EXPECT_EQ(grid->item(0, 3)->text(), "В");
    qobject_cast<QComboBox*>(grid->cellWidget(0, 2))->setCurrentText("О");
    // The form is marked as changed by hand, so the save below does not depend on whether setting
    // a combo box from code counts as an edit.
    form.SetModified(true);
    ui::ScriptedAnswers answers;
    form.SaveButtonClick();
    EXPECT_FALSE(form.Modified()) << answers.LastText().toStdString();
  }
  UninstallDictionaryPages();
  // Just the second year differs: К1,NULL,В has become К1,О,В, while the common cycle is as
  // before.
  EXPECT_EQ(Rows("SELECT Первый_цикл, Обычный_цикл FROM Спр_групп_ТО_УРЗА"), "К1,О,В,К,Т,В");
}

}  // namespace
}  // namespace tavex

#include <QCheckBox>
#include <QListWidget>

#include "ui/dictionaries/pages/defence_param_desc.h"

namespace tavex {
namespace {

// Checks that the dialog works on its own copy of the values: the record takes them over on OK and
// stays as it was on Cancel. The lambdas play the user while the dialog is open.
TEST(DefenceParamDescTest, TheRecordChangesOnlyOnOkAndAnEnumerationNeedsValues) {
  DefenceParamDescRecord record{5, "Ток", 0, 2, "А,Б"};
  ui::ScriptedAnswers answers;
  // Switched to "Числовой": the values go, although the list kept them.
  answers.AnswerDialog([](QDialog& d) {
    auto& f = dynamic_cast<TDefenceParamDescForm&>(d);
    EXPECT_EQ(f.ValueList()->count(), 2);
    EXPECT_TRUE(f.ValueList()->isEnabled());
    // Index 0 is "Числовой", index 2 the enumeration. Switching away disables the list but does
    // not empty it, so the values have to be left out when the record is written.
    f.ValueTypeEdit()->setCurrentIndex(0);
    EXPECT_FALSE(f.ValueList()->isEnabled());
    f.OnlyValueBox()->setChecked(true);
    return ui::mrOk;
  });
  EXPECT_EQ(EditDefenceParamDesc(record), ui::mrOk);
  // The ticked box is stored as -1, the type has gone from 2 to 0 and the value list is empty.
  EXPECT_EQ(record, (DefenceParamDescRecord{5, "Ток", -1, 0, ""}));
  // An enumeration without values is refused; Cancel leaves the record.
  answers.AnswerDialog([](QDialog& d) {
    auto& f = dynamic_cast<TDefenceParamDescForm&>(d);
    f.NameEdit()->setText("Режим");
    f.ValueTypeEdit()->setCurrentIndex(2);
    // accept() is called as the OK button would call it. The refusal shows a message and leaves
    // the dialog open, so its result is not Accepted and the lambda can go on to cancel.
    f.accept();
    EXPECT_FALSE(d.result() == QDialog::Accepted);
    return ui::mrCancel;
  });
  answers.Answer(ui::mrOk);
  EXPECT_EQ(EditDefenceParamDesc(record), ui::mrCancel);
  // Dialogs are counted among the questions: 0 and 1 are the two openings of the form, so 2 is the
  // message shown from within the second one.
  EXPECT_EQ(answers.Questions()[2].Text, "Необходимо указать возможные значения параметра ");
  // "Режим" was typed into the dialog but has not reached the record, because that dialog ended
  // with Cancel.
  EXPECT_EQ(record.ParamName, "Ток");
}

}  // namespace
}  // namespace tavex

#include "ui/dictionaries/pages/wire_models.h"

namespace tavex {
namespace {

// Tries the two required fields one after the other and then a record that passes. The first edit
// has a cross-section but no material, the second a material but a cross-section of 0.
TEST_F(SpecialPagesTest, AWireModelNeedsAMaterialAndACrossSectionOtherThanZero) {
  // The fixture does not clear the wire models, so those named by these tests are removed here
  // first.
  Exec("DELETE FROM Справочник_проводов WHERE Описание LIKE 'АС-%'");
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdWireModel));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk).Answer(ui::mrOk);
  EXPECT_FALSE(PostWireModel(dict, "АС-70", true, true, {"", 1, 1, 70}));
  EXPECT_EQ(answers.LastText(), "Следует указать материал провода");
  EXPECT_FALSE(PostWireModel(dict, "АС-70", true, true, {"алюминий", 1, 1, 0}));
  EXPECT_EQ(answers.LastText(), "Следует указать сечение провода");
  // The check asks whether the cross-section is 0 and not whether it is positive, so -5 is
  // accepted and stored as it is.
  ASSERT_TRUE(PostWireModel(dict, "АС-минус", true, true, {"сталь", 2, 3, -5}));
  // The saved record is found through KeyFieldValue, which shows that the post left the dictionary
  // on the model it had just added.
  EXPECT_EQ(Text(QString("SELECT Сечение FROM Справочник_проводов WHERE Код_типа_провода = %1").arg(dict.KeyFieldValue)),
            "-5");
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// The parameters are rows that refer to a model, so their grid stays disabled until the model has
// a key. The test adds a model, saves it and then writes a parameter row without another save.
TEST_F(SpecialPagesTest, TheWireModelPageEnablesParametersOnlyForAStoredModel) {
  InstallDictionaryPages();
  {
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdWireModel)));
    ui::ScriptedAnswers answers;
    form.AddButtonClick();
    auto* params = form.SpecialPage()->Widget()->findChild<QTableWidget*>("WireParamGrid");
    ASSERT_TRUE(params);
    EXPECT_FALSE(params->isEnabled());
    form.ItemEdited(form.DictItemsList()->currentItem(), "АС-95");
    // Material and cross-section are the two fields the save insists on; without them the model
    // would be refused.
    form.SpecialPage()->Widget()->findChild<QLineEdit*>("WMMaterialEdit")->setText("алюминий");
    form.SpecialPage()->Widget()->findChild<QDoubleSpinBox*>("WMSectionEdit")->setValue(95);
    form.SaveButtonClick();
    EXPECT_FALSE(form.Modified()) << answers.LastText().toStdString();
    // The grid becomes usable through the save itself; the record is not selected anew.
    EXPECT_TRUE(params->isEnabled());
    // The parameters are edited in place and written at once for the model.
    auto* nav = form.SpecialPage()->Widget()->findChild<QWidget*>("WireParamNavigator");
    nav->findChild<QPushButton*>("Insert")->click();
    params->item(0, 0)->setText("3");
    params->item(0, 2)->setText("0.306");
    // The voltage class is chosen from its dictionary and shows its value.
    params->setCurrentCell(0, 1);
    params->editItem(params->item(0, 1));
    auto* lookup = params->findChild<QComboBox*>("LookupEdit");
    ASSERT_TRUE(lookup);
    // The box is searched by its data, the key 8, because its visible text is the voltage.
    lookup->setCurrentIndex(lookup->findData(8));
    // Moving to another cell ends the editing, and that takes over the choice. The cell then shows
    // "10" while the table holds the key 8.
    params->setCurrentCell(0, 2);
    EXPECT_EQ(params->item(0, 1)->text(), "10");
    // The row was written cell by cell with no press of the save button. X0 was not filled in and
    // is still NULL, shown as N.
    EXPECT_EQ(Rows("SELECT P.Количество_проводов, P.Код_Unom_исп, P.R0, P.X0 FROM Спр_парам_проводов P JOIN "
                   "Справочник_проводов W ON W.Код_типа_провода = P.Код_типа_провода WHERE W.Описание = 'АС-95'"),
              "3,8,0.306,N");
    nav->findChild<QPushButton*>("Delete")->click();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Спр_парам_проводов P JOIN Справочник_проводов W ON W.Код_типа_провода = "
                     "P.Код_типа_провода WHERE W.Описание = 'АС-95'"),
              0);
  }
  UninstallDictionaryPages();
  EXPECT_EQ(Text("SELECT Материал FROM Справочник_проводов WHERE Описание = 'АС-95'"), "алюминий");
}

}  // namespace
}  // namespace tavex

#include "ui/dictionaries/pages/defence_types.h"

namespace tavex {
namespace {

// A device uses the parameter "Ток" of the type. Unlike a measured value in use, leaving such a
// parameter out does not refuse the save: the parameter just stays, and the remaining changes are
// written.
TEST_F(SpecialPagesTest, AUsedParameterStaysWhileTheRestOfTheTypeSaves) {
  Clear({"Параметры_УРЗА", "Уставки_УРЗА", "Спр_параметров_УРЗА", "Спр_уставок_УРЗА", "Тип_УРЗА_тип_реле",
         "Справочник_типов_УРЗА"});
  Exec("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание, Подтип) VALUES (3, 'МТЗ', 0)");
  Exec("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, Тип) VALUES (11, 3, 'Ток', 0), "
       "(12, 3, 'Время', 0)");
  Exec("INSERT INTO Спр_уставок_УРЗА (Код_типа_уставки, Код_типа_УРЗА, Описание) VALUES (21, 3, 'Iср')");
  // The device needs an object row first; the key it gets is used for the device row and for the
  // parameter value that refers to parameter 11.
  const int device = ObjectRow(potDefence, 0, "МТЗ-1");
  Exec(QString("INSERT INTO УРЗА (Код_УРЗА) VALUES (%1)").arg(device));
  Exec(QString("INSERT INTO Параметры_УРЗА (Код_УРЗА, Код_типа_параметра, Значение_float) VALUES (%1, 11, 5)").arg(device));
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdDefenceType));
  ASSERT_TRUE(dict.SetCurRecord(3));
  TDefenceTypeEdit edit = ReadDefenceType(dict);
  ASSERT_EQ(edit.Params.size(), 2);
  edit.Params.removeFirst();  // "Ток" is used by the device
  edit.Params[0].ValueType = 1;
  // Possible values belong to an enumeration. This parameter has type 1, so the text is dropped
  // and the column remains NULL, shown as N.
  edit.Params[0].Values = "не хранится";
  edit.Settings[0].Name = "Iсрабатывания";
  edit.Relays = {5};
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(PostDefenceType(dict, "МТЗ", true, false, edit)) << answers.LastText().toStdString();
  // "Ток" was missing from the edit and is still there as 11, because the device refers to it.
  EXPECT_EQ(Rows("SELECT Код_типа_параметра, Описание, coalesce(Возможные_значения, 'N') FROM Спр_параметров_УРЗА "
                 "ORDER BY 1"),
            "11,Ток,N|12,Время,N");
  EXPECT_EQ(Rows("SELECT Код_типа_уставки, Описание FROM Спр_уставок_УРЗА"), "21,Iсрабатывания");
  EXPECT_EQ(Rows("SELECT Код_типа_реле FROM Тип_УРЗА_тип_реле"), "5");

  // Two settings differing in letter case only are refused.
  edit.Settings.append({0, "IСРАБАТЫВАНИЯ"});
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(PostDefenceType(dict, "МТЗ", true, false, edit));
  EXPECT_EQ(answers.LastText(), "В списке не должно быть уставок с одинаковым наименованием ");
  // Still one setting: the names are compared before the new row is inserted.
  EXPECT_EQ(Rows("SELECT count(*) FROM Спр_уставок_УРЗА"), "1");
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// Adds a setting on the page and saves it. The list must then hold the key the database gave the
// row, since a key of 0 stands for a setting not yet stored.
TEST_F(SpecialPagesTest, TheRelayProtectionTypePageAddsASettingAndShowsItsKey) {
  Clear({"Параметры_УРЗА", "Уставки_УРЗА", "Спр_параметров_УРЗА", "Спр_уставок_УРЗА", "Тип_УРЗА_тип_реле",
         "Справочник_типов_УРЗА"});
  Exec("INSERT INTO Справочник_типов_УРЗА (Код_типа_УРЗА, Описание, Подтип) VALUES (3, 'МТЗ', 0)");
  InstallDictionaryPages();
  {
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdDefenceType)));
    ASSERT_TRUE(form.SelectRowByKey(3));
    QWidget* page = form.SpecialPage()->Widget();
    page->findChild<QPushButton*>("AddSettingButton")->click();
    EXPECT_TRUE(form.Modified());
    ui::ScriptedAnswers answers;
    form.SaveButtonClick();
    EXPECT_FALSE(form.Modified()) << answers.LastText().toStdString();
    auto* settings = page->findChild<QListWidget*>("SettingList");
    ASSERT_EQ(settings->count(), 1);
    // The item is read from the list after the save and without selecting the record again, so the
    // page itself has to bring in the new key.
    EXPECT_GT(settings->item(0)->data(Qt::UserRole).toInt(), 0) << "the new setting shows its stored key";
  }
  UninstallDictionaryPages();
  // The setting was not renamed on the page, so the name it was created with is the one stored.
  EXPECT_EQ(Rows("SELECT Описание FROM Спр_уставок_УРЗА"), "Новая уставка");
}

}  // namespace
}  // namespace tavex

#include "ui/dictionaries/pages/work_types.h"

namespace tavex {
namespace {

// Saves a work type with the subworks 3, 2, 3. The order given is kept and the repeat dropped,
// which leaves 3, 2.
TEST_F(SpecialPagesTest, AWorkTypeStoresItsTopLevelSubworksInOrderOnce) {
  Clear({"Справочник_подработ", "Справочник_видов_работ"});
  Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Код_типа_объекта, Класс_работы) VALUES "
       "(1, 'Ремонт', 31, 5), (2, 'Замена', 31, 5), (3, 'Покраска', 31, 5), (4, 'Очистка', 31, 5)");
  Exec("INSERT INTO Справочник_подработ VALUES (2, 4)");  // a subwork of a subwork: not the record's
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdWorkType));
  ASSERT_TRUE(dict.SetCurRecord(1));
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(PostWorkType(dict, "Ремонт", true, false, {31, 4, "Группа", 12, 1, {3, 2, 3}}))
      << answers.LastText().toStdString();
  EXPECT_EQ(ReadSubworks(1), (QList<int32_t>{3, 2}));
  // The link from 2 to 4 belongs to work type 2. Saving work type 1, which contains 2, must leave
  // it alone.
  EXPECT_EQ(ReadSubworks(2), QList<int32_t>{4});
  // The edit carries 4 and the column holds 5, so the stored class is one above the position
  // chosen. -1, used below, means that no class is chosen.
  EXPECT_EQ(Text("SELECT Класс_работы FROM Справочник_видов_работ WHERE Код_вида_работы = 1"), "5");
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(PostWorkType(dict, "Ремонт", true, false, {31, -1, "", 0, 0, {}}));
  EXPECT_EQ(answers.LastText(), "Следует указать класс работы");
}

// Another user's writer adds a sub-work only (no write of the work type's own
// row): the server raises the work type's version, so a page that read it
// before is refused rather than rewriting the list without that sub-work;
// answered Yes, it reads the record again and its next save keeps it.
TEST_F(SpecialPagesTest, AWorkTypeSaveAfterAnotherUsersSubworkIsRefusedAndReadsItAgain) {
  Clear({"Справочник_подработ", "Справочник_видов_работ"});
  Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Код_типа_объекта, Класс_работы) VALUES "
       "(1, 'Ремонт', 31, 5), (2, 'Замена', 31, 5), (3, 'Покраска', 31, 5)");
  Exec("INSERT INTO Справочник_подработ VALUES (1, 2)");
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdWorkType));
  ASSERT_TRUE(dict.SetCurRecord(1));
  // This insert comes after SetCurRecord has read the record, so the version the page knows is out
  // of date from here on.
  Exec("INSERT INTO Справочник_подработ VALUES (1, 3)");
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  // The list holds just subwork 2, as the page had read it. Were this save let through, the other
  // user's link to 3 would be lost.
  EXPECT_FALSE(PostWorkType(dict, "Ремонт", true, false, {31, 4, "Группа", 12, 1, {2}}));
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_TRUE(answers.LastText().startsWith("Запись «Ремонт» изменил другой пользователь")) << answers.LastText().toStdString();
  // The answer Yes had the record read again; Reloaded tells the page that its editors show old
  // data.
  EXPECT_TRUE(dict.Reloaded);
  EXPECT_EQ(ReadSubworks(1), (QList<int32_t>{2, 3}));
  ASSERT_TRUE(PostWorkType(dict, "Ремонт", true, false, {31, 4, "Группа", 12, 1, {2, 3}})) << answers.LastText().toStdString();
  EXPECT_EQ(ReadSubworks(1), (QList<int32_t>{2, 3}));
  // Still the one question from the refused save: the second one had the current version and went
  // through without asking.
  EXPECT_EQ(answers.Questions().size(), 1);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// Subworks are shown to any depth but saved one level deep. The seed is the chain 1, 2, 4, so for
// work type 1 the node 2 is its own and node 4 belongs to work type 2.
TEST_F(SpecialPagesTest, TheWorkTypePageShowsNestedSubworksAndSavesOnlyItsOwn) {
  Clear({"Справочник_подработ", "Справочник_видов_работ"});
  Exec("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта = 31");
  Exec("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES (31, 'Опора')");
  Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Код_типа_объекта, Класс_работы) VALUES "
       "(1, 'Ремонт', 31, 5), (2, 'Замена', 31, 5), (4, 'Очистка', 31, 5)");
  Exec("INSERT INTO Справочник_подработ VALUES (1, 2), (2, 4)");
  InstallDictionaryPages();
  {
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdWorkType)));
    ASSERT_TRUE(form.SelectRowByKey(1));
    auto* tree = form.SpecialPage()->Widget()->findChild<QTreeWidget*>("WSubworksTree");
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* sub = tree->topLevelItem(0);
    EXPECT_EQ(sub->text(0), "Опора - Замена");
    // The node is expanded before its children are counted, as a user would open it.
    sub->setExpanded(true);
    ASSERT_EQ(sub->childCount(), 1);
    EXPECT_EQ(sub->child(0)->text(0), "Опора - Очистка");
    tree->setCurrentItem(sub->child(0));
    // 4 is a subwork of 2, so it cannot be removed from the page of 1.
    EXPECT_FALSE(form.SpecialPage()->Widget()->findChild<QPushButton*>("DeleteSubworkButton")->isEnabled());
    // Nothing was edited, so the form is marked as changed to make the save run over the tree.
    form.SetModified(true);
    ui::ScriptedAnswers answers;
    form.SaveButtonClick();
    EXPECT_FALSE(form.Modified()) << answers.LastText().toStdString();
  }
  UninstallDictionaryPages();
  // The links are the same two as before. Had the nested node been taken for a subwork of 1, a
  // third row 1,4 would have appeared.
  EXPECT_EQ(Rows("SELECT Код_вида_работы, Код_вида_подработы FROM Справочник_подработ ORDER BY 1"), "1,2|2,4");
}

}  // namespace
}  // namespace tavex

#include <QCheckBox>
#include <QListWidget>

#include "ui/dictionaries/pages/meter_types.h"

namespace tavex {
namespace {

// Clears the meter types with the rows that refer to them and sets up three measurands with the
// keys 1 to 3, the order in which the page lists them.
class MeterTypesTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    Clear({"Пределы_измеряемых_величин", "Тип_прибора_изм_характеристика", "Справочник_измерительных_приборов",
           "Справочник_измеряемых_характеристик"});
    Exec("INSERT INTO Справочник_измеряемых_характеристик (Код_измеряемой_характеристики, Величина, Единица_измерения) VALUES "
         "(1, 'Активная энергия', 'кВт*час'), (2, 'Реактивная энергия', 'кВАр*час'), (3, 'Ток', 'А')");
  }
};

// Three forms one after the other, each in its own block: add a type and save it, open it again to
// remove a measurand and edit limits, then begin another new type. A fresh form proves that values
// come from the database and not from leftover editors.
TEST_F(MeterTypesTest, TheMeterTypePageSavesItsPropertiesAndMeasurands) {
  InstallDictionaryPages();
  {
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdMeterType)));
    ASSERT_TRUE(form.SpecialPage());
    ui::ScriptedAnswers answers;
    form.AddButtonClick();
    form.ItemEdited(form.DictItemsList()->currentItem(), "СО-2");
    QWidget* page = form.SpecialPage()->Widget();
    auto* props = page->findChild<QTableWidget*>("MeterPropList");
    ASSERT_EQ(props->rowCount(), 28);
    EXPECT_EQ(props->item(8, 0)->text(), "Тип");
    // Row numbers are positions in kMeterProps: 0 is "Исполнение", 7 "Класс точности", 8 "Тип", 13
    // "Период поверки" and 23 "Резервное питание".
    auto* type = static_cast<QComboBox*>(props->cellWidget(8, 1));
    EXPECT_EQ(type->itemText(1), "Электродинамический");  // while adding
    static_cast<QLineEdit*>(props->cellWidget(0, 1))->setText("щитовое");
    static_cast<QDoubleSpinBox*>(props->cellWidget(7, 1))->setValue(2.5);
    type->setCurrentIndex(2);
    static_cast<QSpinBox*>(props->cellWidget(13, 1))->setValue(16);
    static_cast<QCheckBox*>(props->cellWidget(23, 1))->setChecked(true);
    auto* all = page->findChild<QListWidget*>("AllMeasurandList");
    ASSERT_EQ(all->count(), 3);
    // Items 0 and 2 have the keys 1 and 3. Both are selected, so one click on the button moves the
    // two together.
    all->item(0)->setSelected(true);
    all->item(2)->setSelected(true);
    page->findChild<QPushButton*>("AddMeasurandBtn")->click();
    EXPECT_EQ(page->findChild<QListWidget*>("MeasurandList")->count(), 2);
    form.SaveButtonClick();
    ASSERT_FALSE(form.Modified()) << answers.LastText().toStdString();
    // "Масса" was not touched and is stored as 0, since its spin box has no empty state. "Тип" is
    // stored as the index 2.
    EXPECT_EQ(Rows("SELECT Описание, Исполнение, Класс_точности, Тип, Период_поверки, Резервное_питание, Масса "
                   "FROM Справочник_измерительных_приборов"),
              "СО-2,щитовое,2.5,2,16,true,0");
    EXPECT_EQ(Rows("SELECT Код_измеряемой_характеристики FROM Тип_прибора_изм_характеристика ORDER BY 1"), "1|3");
  }
  {
    // Shown again, and one measurand taken away.
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdMeterType)));
    // The table was cleared and has one row, so the query gives the key the new type received.
    ASSERT_TRUE(form.SelectRowByKey(Scalar("SELECT Код_типа_прибора FROM Справочник_измерительных_приборов")));
    QWidget* page = form.SpecialPage()->Widget();
    auto* props = page->findChild<QTableWidget*>("MeterPropList");
    EXPECT_EQ(static_cast<QLineEdit*>(props->cellWidget(0, 1))->text(), "щитовое");
    EXPECT_EQ(static_cast<QComboBox*>(props->cellWidget(8, 1))->currentText(), "Электронный");
    auto* own = page->findChild<QListWidget*>("MeasurandList");
    ASSERT_EQ(own->count(), 2);
    // The list shows keys 1 and 3 in key order; item 1 is key 3, and the save leaves key 1.
    own->item(1)->setSelected(true);
    page->findChild<QPushButton*>("DeleteMeasurandBtn")->click();
    ui::ScriptedAnswers answers;
    form.SaveButtonClick();
    ASSERT_FALSE(form.Modified()) << answers.LastText().toStdString();
    EXPECT_EQ(Rows("SELECT Код_измеряемой_характеристики FROM Тип_прибора_изм_характеристика"), "1");

    // Limits are written as they are edited, for this meter type.
    auto* limits = page->findChild<QTableWidget*>("LimitGrid");
    EXPECT_TRUE(limits->isEnabled());
    page->findChild<QWidget*>("LimitNavigator")->findChild<QPushButton*>("Insert")->click();
    page->findChild<QWidget*>("LimitNavigator")->findChild<QPushButton*>("Insert")->click();
    // A decimal comma is accepted and stored as 0.5.
    limits->item(0, 0)->setText("0,5");
    limits->item(0, 2)->setText("100");
    limits->item(0, 6)->setText("ток");
    answers.Answer(ui::mrOk);
    // The refusal is a message, so its answer is queued before the cell is set. The second row
    // keeps its NULL limits, shown as N,N,N below.
    limits->item(1, 0)->setText("abc");  // refused, the row stays as stored
    EXPECT_EQ(answers.LastText(), "\"abc\" не является числом");
    const int type = Scalar("SELECT Код_типа_прибора FROM Справочник_измерительных_приборов");
    EXPECT_EQ(Rows(QStringLiteral("SELECT Значение_min, Значение_max, Примечание FROM Пределы_измеряемых_величин WHERE "
                                  "Код_типа_прибора = %1 ORDER BY Код_предела").arg(type)),
              "0.5,100,ток|N,N,N");
    // Delete works on the current row, so the second, empty limit is chosen first and the filled
    // one remains.
    limits->setCurrentCell(1, 0);
    page->findChild<QWidget*>("LimitNavigator")->findChild<QPushButton*>("Delete")->click();
    EXPECT_EQ(Scalar("SELECT count(*) FROM Пределы_измеряемых_величин"), 1);
  }
  {
    // A type being added has no limits yet.
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdMeterType)));
    form.AddButtonClick();
    EXPECT_FALSE(form.SpecialPage()->Widget()->findChild<QTableWidget*>("LimitGrid")->isEnabled());
  }
  UninstallDictionaryPages();
}

// The limits the editor writes as they are edited raise the meter type's
// version as any write of its rows does: they are the editor's own, so the
// type's save afterwards is not refused as another user's change; a limit
// another session writes meanwhile still refuses it.
TEST_F(MeterTypesTest, LimitsWrittenInTheEditorLeaveTheTypeSaveableAndAnotherUsersRefuseIt) {
  InstallDictionaryPages();
  Exec("INSERT INTO Справочник_измерительных_приборов (Описание) VALUES ('СО-2')");
  const int type = Scalar("SELECT Код_типа_прибора FROM Справочник_измерительных_приборов");
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdMeterType)));
  ASSERT_TRUE(form.SelectRowByKey(type));
  QWidget* page = form.SpecialPage()->Widget();
  auto* props = page->findChild<QTableWidget*>("MeterPropList");
  auto* limits = page->findChild<QTableWidget*>("LimitGrid");
  QWidget* navigator = page->findChild<QWidget*>("LimitNavigator");
  static_cast<QLineEdit*>(props->cellWidget(0, 1))->setText("щитовое");
  // Insert, edit, insert and delete are four separate writes to limit rows of this type, made
  // after the form has read the type. The save has to accept the version they leave behind.
  navigator->findChild<QPushButton*>("Insert")->click();
  limits->item(0, 0)->setText("0,5");
  navigator->findChild<QPushButton*>("Insert")->click();
  limits->setCurrentCell(1, 0);
  navigator->findChild<QPushButton*>("Delete")->click();
  ui::ScriptedAnswers answers;
  form.SaveButtonClick();
  EXPECT_FALSE(form.Modified()) << answers.LastText().toStdString();
  // An empty list of questions is the point here: the save succeeded without asking about another
  // user's change.
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  EXPECT_EQ(Rows("SELECT Исполнение FROM Справочник_измерительных_приборов"), "щитовое");
  EXPECT_EQ(Rows("SELECT Значение_min FROM Пределы_измеряемых_величин"), "0.5");

  // Written by SQL past the editor's grid, so it is not counted as the editor's own and stands for
  // another session.
  Exec(QStringLiteral("INSERT INTO Пределы_измеряемых_величин (Код_типа_прибора, Значение_min) VALUES (%1, 7)").arg(type));
  static_cast<QLineEdit*>(props->cellWidget(0, 1))->setText("переносное");
  // No declines reading the record again, so the form keeps the typed text and stays marked as
  // changed, while the database still has "щитовое".
  answers.Answer(ui::mrNo);
  form.SaveButtonClick();
  EXPECT_TRUE(form.Modified());
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("изменил другой пользователь"))) << answers.LastText().toStdString();
  EXPECT_EQ(Rows("SELECT Исполнение FROM Справочник_измерительных_приборов"), "щитовое");
  UninstallDictionaryPages();
}

}  // namespace
}  // namespace tavex

#include <QClipboard>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QSqlQuery>

namespace tavex {
namespace {

// The text fields of the dictionaries' own pages take no more than their
// columns hold (the sizes read from the server), a paste longer than any of
// them included; a memo over a text column keeps it all.
TEST_F(SpecialPagesTest, ThePagesTextFieldsTakeNoMoreThanTheirColumns) {
  InstallDictionaryPages();
  const struct {
    int32_t Kind;
    const char* Field;
    const char* Column;
  } cases[] = {{pdDefectType, "UnitEdit", "Единица_измерения"},
               {pdTCWorkTypes, "WorkTypeClassEdit", "WorkTypeClass"},
               {pdTCWorkTypes, "TCCostExprEdit", "CostExpr"},
               {pdTCWorkTypes, "PrintingTemplateMemo", "PrintingTemplate"},
               {pdDefenceServiceGroup, "DescriptionEdit", "Описание"},
               {pdWireModel, "WMMaterialEdit", "Материал"},
               {pdDefenceType, "CommentEdit", "Примечание"},
               {pdWorkType, "WWorkGroupEdit", "Группа_работ"}};
  // U+0416 takes two bytes in UTF-8, so a limit counted in bytes instead of characters would show
  // up as a text of the wrong length.
  const QString pasted(3000, QChar(0x0416));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field);
    TActiveDict dict;
    dict.Fill(&GetDictInfoByID(c.Kind));
    QSqlQuery q(testing::Database());
    // A column without a length limit has NULL here, turned into 0. Both sides are lowered because
    // the server keeps unquoted names in lower case.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT coalesce(character_maximum_length, 0) FROM information_schema.columns "
                                      "WHERE lower(table_name) = lower('%1') AND lower(column_name) = lower('%2')")
                           .arg(dict.TableName, QString::fromUtf8(c.Column))));
    ASSERT_TRUE(q.next()) << "no column " << c.Column << " in " << dict.TableName.toStdString();
    const int limit = q.value(0).toInt();
    QWidget parent;
    std::unique_ptr<TDictSpecialPage> page = MakeSpecialPage(c.Kind, &parent);
    ASSERT_TRUE(page);
    // The fields get their limits in Fill, so a page that was merely built would not show them.
    // Adding mode needs no stored record.
    page->Fill(dict, true);
    QWidget* field = page->Widget()->findChild<QWidget*>(QString::fromUtf8(c.Field));
    ASSERT_TRUE(field);
    QApplication::clipboard()->setText(pasted);
    int taken = 0;
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
      line->selectAll();
      line->paste();
      taken = int(line->text().size());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(field)) {
      memo->selectAll();
      memo->paste();
      taken = int(memo->toPlainText().size());
    }
    // An unlimited column must take all 3000 letters. That stays below 32767, the length a
    // QLineEdit takes by default, so its own limit does not interfere.
    EXPECT_EQ(taken, limit > 0 ? limit : pasted.size());
  }
  // The meter type's text properties, each named for its column.
  {
    TActiveDict dict;
    dict.Fill(&GetDictInfoByID(pdMeterType));
    QWidget parent;
    std::unique_ptr<TDictSpecialPage> page = MakeSpecialPage(pdMeterType, &parent);
    ASSERT_TRUE(page);
    page->Fill(dict, true);
    // The pattern asks for a non-empty object name. The search also goes down into the editors
    // within the table.
    const QList<QLineEdit*> texts = page->Widget()->findChild<QWidget*>(QStringLiteral("MeterPropList"))
                                        ->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral(".+")));
    int checked = 0;
    for (QLineEdit* line : texts) {
      QSqlQuery q(testing::Database());
      ASSERT_TRUE(q.exec(QStringLiteral("SELECT coalesce(character_maximum_length, 0) FROM information_schema.columns "
                                        "WHERE lower(table_name) = lower('%1') AND lower(column_name) = lower('%2')")
                             .arg(dict.TableName, line->objectName())));
      // Spin boxes contain a line edit of their own, which is found too but is not named for a
      // column; such a field gives no row and is passed over.
      if (!q.next()) continue;
      ++checked;
      SCOPED_TRACE(line->objectName().toStdString());
      const int limit = q.value(0).toInt();
      QApplication::clipboard()->setText(pasted);
      line->selectAll();
      line->paste();
      EXPECT_EQ(int(line->text().size()), limit > 0 ? limit : pasted.size());
    }
    // Without this count the test would pass even if no name matched a column. The property table
    // has four text entries, so at least four fields must have been compared.
    EXPECT_GE(checked, 4);
  }
  UninstallDictionaryPages();
}

}  // namespace
}  // namespace tavex
