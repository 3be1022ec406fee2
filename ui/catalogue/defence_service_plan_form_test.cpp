// The relay-protection service plan on a substation of the test database:
// the objects listed, the plan from the maintenance cycles, row numbers,
// writing the plan, the close question, the works page and the entry.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include "controls/edits/date_time_edits.h"
#include "platform/system/clock.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/grid/rich_grid.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/catalogue_services.h"
#include "ui/catalogue/defence_service_plan_form.h"

namespace tavex {
namespace {

using TPlan = TDefenceServicePlanForm;

// Checks the maintenance plan window against rows written straight into the test database. SetUp
// empties the work and device tables, seeds work types, two maintenance groups and a small set of
// devices under two substations. A test then adds past works where it needs them, builds the form
// on Station1 and drives its public methods as a user would. Results are read back from the grid
// cells or from the table Работа. Message boxes are answered by a script set up before the call
// that opens them.
class DefenceServicePlanTest : public catalogue_test::TCatalogueTest {
 protected:
  void SetUp() override {
    TCatalogueTest::SetUp();
    if (HasFatalFailure()) return;
    // Tests below count the rows of Работа without a filter, so it must start empty. The work type
    // codes inserted further down are fixed numbers and need an empty table too.
    for (const char* t : {"Работа", "Справочник_видов_работ", "УРЗА", "Доп_оборудование", "Спр_групп_ТО_УРЗА"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    // The two object types may already be there, so the insert falls back to an update on the same
    // code instead of failing on a duplicate.
    Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов VALUES (89, 'УРЗА', 'УРЗА', 'УРЗА'), "
                        "(60, 'Доп. оборудование', 'Доп. оборудование', 'Доп_оборудование') ON CONFLICT "
                        "(Код_типа_объекта) DO UPDATE SET Описание = EXCLUDED.Описание, Имя_папки = EXCLUDED.Имя_папки, "
                        "Класс_объекта = EXCLUDED.Класс_объекта"));
    // The maintenance work types of both kinds: Н К1 К В Т О М.
    QStringList types;
    // The position in this array decides the codes: 1000 + k for devices (type 89) and 1010 + k
    // for additional equipment (type 60). So "В" is 1003 for a device, and "К" is 1012 for
    // equipment. Reordering the letters breaks the codes used in the tests.
    const char* letters[] = {"Н", "К1", "К", "В", "Т", "О", "М"};
    for (int k = 0; k < 7; ++k)
      types << QStringLiteral("(%1, 89, '%2', 'ТО', 3)").arg(1000 + k).arg(QString::fromUtf8(letters[k]))
            << QStringLiteral("(%1, 60, '%2', 'ТО', 3)").arg(1010 + k).arg(QString::fromUtf8(letters[k]));
    Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Код_типа_объекта, Описание, Группа_работ, "
                        "Класс_работы) VALUES ") +
         types.join(QStringLiteral(", ")));
    // Group 7 has different first items in its two cycles, "К1" and "К", so a test can tell which
    // cycle was used. It also mixes lists with and without spaces after the commas. Group 8 has
    // one item per cycle although its length is 6, for the case where the list runs out.
    Exec(QStringLiteral("INSERT INTO Спр_групп_ТО_УРЗА (Код_группы_ТО, Наименование, Длина_цикла, Первый_цикл, "
                        "Обычный_цикл) VALUES (7, 'Группа 1', 6, 'К1, К, В', 'К,Т,В,NULL'), (8, 'Короткая', 6, 'К', 'К')"));
    BuildNetwork();
    Cell = Row(55, Section, QStringLiteral("Ячейка 1"), 1);
    OtherCell = Row(55, Row(54, Station2, QStringLiteral("Секция 2"), 1), QStringLiteral("Ячейка 2"), 1);
    Device = Device89(Cell, "МТЗ", 7);
    // Owned by a device instead of a cell, which keeps it out of the window's list.
    SubDevice = Device89(Device, "Реле", 7);
    Fresh = Device89(Cell, "ТО", 7);
    Short = Device89(Cell, "ЗЗ", 8);
    Equipment = Row(60, Cell, QStringLiteral("Блок питания"));
    Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (%1)").arg(Equipment));
    Exec(QStringLiteral("INSERT INTO Доп_оборудование (Код_допоборудования, Код_группы_ТО) VALUES (%1, 7)").arg(Equipment));
    // Belongs to the other substation; its id is not kept because the tests check its absence
    // through the row count.
    Device89(OtherCell, "Чужая", 7);
  }

  int Device89(int Owner, const char* Name, int Group) {
    const int id = Row(89, Owner, QString::fromUtf8(Name));
    Exec(QStringLiteral("INSERT INTO УРЗА (Код_УРЗА, Код_группы_ТО) VALUES (%1, %2)").arg(id).arg(Group));
    return id;
  }
  // A work of the object; accepted ones with their real end date.
  int Work(int Object, int Type, bool Accepted, const char* End) {
    // End goes into the statement as raw SQL, so the caller supplies the quotes, as in
    // "'2023-05-10'". The new work's code comes back through RETURNING.
    return Scalar(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Является_принятой, "
                                 "Дата_окончания_по_факту) VALUES (%1, %2, %3, %4) RETURNING Код_работы")
                      .arg(Object)
                      .arg(Type)
                      .arg(Accepted ? "true" : "false", QString::fromLatin1(End)));
  }
  // Gives the zero-based grid row, or -1 when the object is not listed. The numbers typed by the
  // user and shown in messages are one higher.
  static int RowOf(const TPlan& Form, int Object) {
    for (int i = 0; i < Form.ObjectCount(); ++i)
      if (Form.ObjectIDs(i) == Object) return i;
    return -1;
  }
  static QString Kind(TPlan& Form, int Object) { return Form.ObjectGrid()->Cells(TPlan::pcKind, RowOf(Form, Object)); }
  static QString Date(TPlan& Form, int Object) { return Form.ObjectGrid()->Cells(TPlan::pcDate, RowOf(Form, Object)); }

  int Cell = 0, OtherCell = 0, Device = 0, SubDevice = 0, Fresh = 0, Short = 0, Equipment = 0;
  // Fixes the current date in November 2024, which is why the form is expected to offer 2025 as
  // the plan year.
  TFixedNow Clock{QDateTimeToDateTime(QDateTime(QDate(2024, 11, 5), QTime(12, 0)))};
};

TEST_F(DefenceServicePlanTest, ListsTheSubstationsDevicesAndPlansFromTheirCycles) {
  Work(Device, 1003, true, "'2023-05-10'");       // В, two years before 2025
  Work(Device, 1003, false, "'2024-06-01'");      // not accepted: no reference
  Work(Fresh, 1000, true, "'2024-03-01'");        // Н a year before: the first cycle
  Work(Equipment, 1010, true, "'2017-01-01'");    // eight years before, cycle of 6
  Work(Short, 1003, true, "'2023-02-02'");        // a cycle of one item for two years
  TPlan form(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  // The device owned by a device and the other substation's device are not listed.
  EXPECT_EQ(form.ObjectCount(), 4);
  EXPECT_EQ(RowOf(form, SubDevice), -1);
  EXPECT_EQ(form.YearEdit()->value(), 2025);
  EXPECT_EQ(form.ObjectGrid()->Cells(TPlan::pcOwner, 0), QStringLiteral("Ячейка 1"));
  EXPECT_FALSE(form.PostButton()->isEnabled());

  form.MakePlanButtonClick();
  // Two years after "В" gives the second item of "К,Т,В,NULL". Had the unaccepted work of 2024
  // counted, one year would have given "К".
  EXPECT_EQ(Kind(form, Device), QStringLiteral("Т"));
  EXPECT_EQ(Date(form, Device), QStringLiteral("1-1-2025"));
  // After "Н" the item comes from the first cycle, "К1, К, В"; the ordinary cycle would have given
  // "К".
  EXPECT_EQ(Kind(form, Fresh), QStringLiteral("К1"));
  // The last work lies further back than the cycle length, 8 years against 6, so no kind is
  // proposed: the row gets a question mark and no date.
  EXPECT_EQ(Kind(form, Equipment), QStringLiteral("?"));
  EXPECT_EQ(Date(form, Equipment), QString());
  EXPECT_EQ(Kind(form, Short), QString());  // logged: the cycle is too short
  EXPECT_TRUE(form.Modified());
  EXPECT_TRUE(form.PostButton()->isEnabled());

  // Four years after the "В": the item "NULL" leaves the row empty.
  form.YearEdit()->setValue(2027);
  form.MakePlanButtonClick();
  // Planning again replaces the earlier proposal, so the "Т" and its date from the 2025 run must
  // be gone.
  EXPECT_EQ(Kind(form, Device), QString());
  EXPECT_EQ(Date(form, Device), QString());
  // Changing the plan year also moves the date offered for filling rows by number.
  EXPECT_EQ(DateTimeToQDate(form.SetDateEdit()->Value()).year(), 2027);
}

TEST_F(DefenceServicePlanTest, RowNumbersAndRanges) {
  const struct {
    const char* Text;
    QList<int> Rows;
  } cases[] = {{"3-5,9", {3, 4, 5, 7}}, {"0", {1}}, {"x,2", {2}}, {"5-x", {5}},
               {"5-3", {}},             {" 2 - 3 ", {2, 3}}, {"", {}}};
  // With 7 rows, numbers outside the range are clamped, not dropped: 9 becomes 7 and 0 becomes 1.
  // A part that does not start with a number is skipped, an unreadable upper end leaves the start
  // alone, and a reversed range yields nothing.
  for (const auto& c : cases) EXPECT_EQ(TPlan::RowNumbers(QString::fromUtf8(c.Text), 7), c.Rows) << c.Text;
  // With no rows there is nothing to clamp to, so the result is empty.
  EXPECT_EQ(TPlan::RowNumbers(QStringLiteral("1-3"), 0), QList<int>());

  TPlan form(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  form.SetTypeEdit()->setCurrentText(QStringLiteral("О"));
  form.SetDateEdit()->SetValue(QDateToDateTime(QDate(2025, 3, 4)));
  // Four rows are listed, so "2-9" ends at row 4 and fills grid rows 1 to 3.
  form.SetNumbersEdit()->setText(QStringLiteral("2-9"));
  form.SetButtonClick();
  EXPECT_EQ(form.ObjectGrid()->Cells(TPlan::pcKind, 0), QString());
  for (int r = 1; r < 4; ++r) {
    EXPECT_EQ(form.ObjectGrid()->Cells(TPlan::pcKind, r), QStringLiteral("О"));
    EXPECT_EQ(form.ObjectGrid()->Cells(TPlan::pcDate, r), QStringLiteral("04-03-2025"));
  }
  form.SetNumbersEdit()->setText(QStringLiteral("3"));
  form.ClearButtonClick();
  EXPECT_EQ(form.ObjectGrid()->Cells(TPlan::pcKind, 2), QString());
  // In-cell edits: a kind brings the plan year's date, an empty kind drops it.
  ASSERT_FALSE(form.ObjectGridStartEdit(0, TPlan::pcDate));
  // The date cell refused editing just above because the row had no kind yet; the kind has to come
  // first.
  ASSERT_TRUE(form.ObjectGridStartEdit(0, TPlan::pcKind));
  form.ObjectGridStopEdit(0, TPlan::pcKind, QStringLiteral("М"));
  EXPECT_EQ(form.ObjectGrid()->Cells(TPlan::pcDate, 0), QStringLiteral("1-1-2025"));
  form.ObjectGridStopEdit(0, TPlan::pcKind, QString());
  EXPECT_EQ(form.ObjectGrid()->Cells(TPlan::pcDate, 0), QString());
  EXPECT_FALSE(form.ObjectGridStartEdit(0, TPlan::pcObject));
}

TEST_F(DefenceServicePlanTest, WritingStoresWorksOnTheRowsDatesAndNothingOnABadDate) {
  TPlan form(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  const int device = RowOf(form, Device), equipment = RowOf(form, Equipment), fresh = RowOf(form, Fresh);
  // Setting the kind fills in the first day of the plan year, which the next line then replaces
  // with the row's own date.
  form.ObjectGridStopEdit(device, TPlan::pcKind, QStringLiteral("В"));
  form.ObjectGridStopEdit(device, TPlan::pcDate, QStringLiteral("15-04-2025"));
  form.ObjectGridStopEdit(equipment, TPlan::pcKind, QStringLiteral("К"));
  form.ObjectGridStopEdit(fresh, TPlan::pcKind, QStringLiteral("?"));
  {
    // A date that cannot be read: nothing is written and the plan stays modified.
    form.ObjectGridStopEdit(equipment, TPlan::pcDate, QStringLiteral("31-02-2025"));
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    EXPECT_FALSE(form.PostButtonClick());
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("31-02-2025")));
    // The device row had a valid date, yet it is not stored either: one unreadable date stops the
    // whole plan.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Работа")), 0);
    EXPECT_TRUE(form.Modified());
  }
  form.ObjectGridStopEdit(equipment, TPlan::pcDate, QStringLiteral("1-6-2025"));
  form.AcceptedBox()->setChecked(true);
  {
    // The "?" row is left out and named.
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    EXPECT_TRUE(form.PostButtonClick());
    EXPECT_TRUE(answers.LastText().endsWith(QString::number(fresh + 1))) << answers.LastText().toStdString();
  }
  EXPECT_FALSE(form.Modified());
  // For an accepted plan the row's date becomes both the actual start and the actual end, and the
  // planned start stays NULL. Device was inserted before Equipment, so its row is expected first
  // in the order by object code.
  EXPECT_EQ(objtest::Rows(QStringLiteral(
                "SELECT Код_объекта, Код_вида_работы, Является_принятой, to_char(Дата_начала_по_факту, 'YYYY-MM-DD'), "
                "to_char(Дата_окончания_по_факту, 'YYYY-MM-DD'), Дата_начала_по_графику IS NULL FROM Работа "
                "ORDER BY Код_объекта")),
            QStringLiteral("%1,1003,true,2025-04-15,2025-04-15,true|%2,1012,true,2025-06-01,2025-06-01,true")
                .arg(Device)
                .arg(Equipment));
}

TEST_F(DefenceServicePlanTest, ClosingAsksAndKeepsAPlanThatCouldNotBeWritten) {
  TPlan form(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  form.ObjectGridStopEdit(0, TPlan::pcKind, QStringLiteral("К"));
  form.show();
  {
    ui::ScriptedAnswers answers;
    // Answering no closes the window without writing. The kind stays in the grid, and the later
    // steps of this test build on it.
    answers.Answer(ui::mrNo);
    form.reject();
    EXPECT_EQ(answers.LastText(), QStringLiteral("Записать изменения?"));
  }
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Работа")), 0);

  form.show();
  form.ObjectGridStopEdit(0, TPlan::pcDate, QStringLiteral("нет"));
  {
    ui::ScriptedAnswers answers;
    // Two boxes appear in turn: the question about saving, then the message on the unreadable
    // date. The failed write must keep the window open so the plan is not lost.
    answers.Answer(ui::mrYes).Answer(ui::mrOk);
    form.reject();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QStringLiteral("; ")).toStdString();
  }
  EXPECT_TRUE(form.isVisible());
  form.ObjectGridStopEdit(0, TPlan::pcDate, QStringLiteral("02-01-2025"));
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    form.reject();
  }
  EXPECT_FALSE(form.isVisible());
  // With the accepted box unchecked the work is stored as planned, and the date goes into the
  // planned start.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Работа WHERE Является_запланированной AND "
                                  "Дата_начала_по_графику = '2025-01-02'")),
            1);
}

TEST_F(DefenceServicePlanTest, TheWorksPageShowsTheNewestWorkAndLetsAnotherBeChosen) {
  const int older = Work(Device, 1000, true, "'2020-05-10'");
  const int newer = Work(Device, 1003, true, "'2023-05-10'");
  TPlan form(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  const int row = RowOf(form, Device);
  EXPECT_FALSE(form.RichGridStartEdit(row, TPlan::rcKind));  // not before the refresh
  form.RefreshButtonClick();
  ASSERT_TRUE(form.RichGridValid());
  EXPECT_EQ(form.RowWorkLetters(row), (QStringList{QStringLiteral("В"), QStringLiteral("Н")}));
  // Until another work is chosen, the row shows the newest one.
  EXPECT_EQ(form.RichGrid()->Cells(TPlan::rcKind, row), QStringLiteral("В"));
  EXPECT_EQ(form.RichGrid()->Cells(TPlan::rcEndReal, row), QStringLiteral("10-05-2023"));
  // The inserted work has just an actual end date; dates it lacks are shown as empty cells.
  EXPECT_EQ(form.RichGrid()->Cells(TPlan::rcStartPlanned, row), QString());
  EXPECT_EQ(form.RichGrid()->Cells(TPlan::rcKind, RowOf(form, Equipment)), QString());
  ASSERT_TRUE(form.RichGridStartEdit(row, TPlan::rcKind));
  EXPECT_FALSE(form.RichGridStartEdit(row, TPlan::rcStartReal));
  // Takes the work's code, not its position in the list; the kind and the dates of the row both
  // follow the chosen work.
  form.RichGridStopEdit(row, older);
  EXPECT_EQ(form.RichGrid()->Cells(TPlan::rcKind, row), QStringLiteral("Н"));
  EXPECT_EQ(form.RichGrid()->Cells(TPlan::rcEndReal, row), QStringLiteral("10-05-2020"));
  form.RichGrid()->SetRow(row);
  EXPECT_TRUE(form.EditButton()->isEnabled());
  (void)newer;
}

TEST_F(DefenceServicePlanTest, TheSubstationCardsEntryOpensTheWindowAndItIsGrabbed) {
  // The catalogue windows can be reached only between installing and uninstalling the services;
  // asking before that throws.
  EXPECT_THROW(CatalogueWindows(), EPowerServiceMissing);
  InstallCatalogueServices();
  QTemporaryDir dir;
  QString file;
  ui::ScriptedAnswers answers;
  // Runs while the modal window is open, so the picture is taken from the live dialog; the
  // returned cancel then closes it and lets the call below return.
  answers.AnswerDialog([&](QDialog& d) {
    file = dir.filePath(d.objectName() + QStringLiteral(".png"));
    EXPECT_TRUE(d.grab().save(file));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("График ТО УРЗА"));
    return ui::mrCancel;
  });
  CatalogueWindows().ShowDefenceServicePlan(Info->ObjectByID(Station1).get());
  UninstallCatalogueServices();
  EXPECT_TRUE(answers.Problems().isEmpty());
  // Loading the picture back proves that a readable image was written. The temporary folder must
  // still exist here, as it is deleted when dir goes out of scope.
  EXPECT_FALSE(QImage(file).isNull());
}

}  // namespace
}  // namespace tavex
