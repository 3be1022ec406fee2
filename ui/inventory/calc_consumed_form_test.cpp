// The consumed-electricity window on the test PostgreSQL: all meters of
// consumers (with and without readings, a meter of two consuming objects
// once, a stop part-way), the meters inside one object with their
// imbalances, its settings, and the information system's member.
#include "ui/inventory/calc_consumed_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/text_edits.h"
#include "platform/automation/dispatch.h"
#include "platform/system/datetime.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_services.h"
#include "testing/inventory_fixture.h"
#include "ui/inventory/inventory_services.h"

namespace tavex {
namespace {

// Calls Hook on every processing of pending events, then passes it on.
class THookedEvents : public ui::TUiService {
 public:
  // Installing itself returns the service that was active, which becomes the target for every
  // forwarded call. The destructor puts that service back, so an instance must not outlive one
  // installed after it.
  THookedEvents(std::function<void()> Hook) : FHook(std::move(Hook)) { FInner = ui::SetUiService(this); }
  ~THookedEvents() override { ui::SetUiService(FInner); }
  int MessageBox(const ui::TQuestion& q) override { return FInner->MessageBox(q); }
  int ExecModal(QDialog& d, const ui::TQuestion& q) override { return FInner->ExecModal(d, q); }
  QStringList FileDialog(ui::TQuestionKind k, const ui::TFileDialogOptions& o) override { return FInner->FileDialog(k, o); }
  QAction* PopupMenu(QMenu& m, const QPoint& p) override { return FInner->PopupMenu(m, p); }
  void SetBusyCursor(bool b) override { FInner->SetBusyCursor(b); }
  void ProcessEvents() override {
    // The hook runs before real events are handled, so what it does is already visible when the
    // form's loop continues.
    FHook();
    FInner->ProcessEvents();
  }
  bool StartDetached(const QString& p, const QStringList& a) override { return FInner->StartDetached(p, a); }
  QString FindExecutable(const QString& p) override { return FInner->FindExecutable(p); }

 private:
  std::function<void()> FHook;
  ui::TUiService* FInner = nullptr;
};

// Fixture with a fresh form for each test over rows inserted once for the suite. The tests read
// those rows without changing them, so their order does not matter.
class CalcConsumedTest : public inventorytest::TInventoryDBTest {
 protected:
  static void SetUpTestSuite() {
    TInventoryDBTest::SetUpTestSuite();
    QSqlDatabase db = testing::Database();
    // Meters 20 to 26 hang under consumer 2, which has two consuming objects: 7 meters make 14
    // joined rows. Meter 20 passes its rollover, 21 has a single reading and 22 has a NULL one.
    // Below object 30 the chain is meter 31, cell 32, meter 33, meter 34, with 100, 60 and 25
    // consumed.
    for (const char* sql : {
             "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
             "(1, 10, NULL, 'ВЛ-0,4'), (2, 1001, 1, 'ЭПУ'), (20, 90, 2, 'Сч 20'), (21, 90, 2, 'Сч 21'), "
             "(22, 90, 2, 'Сч 22'), (23, 90, 2, 'Сч 23'), (24, 90, 2, 'Сч 24'), (25, 90, 2, 'Сч 25'), "
             "(26, 90, 2, 'Сч 26'), (30, 11, NULL, 'ПС 30'), (31, 90, 30, 'Сч 31'), (32, 55, 31, 'Яч 32'), "
             "(33, 90, 32, 'Сч 33'), (34, 90, 33, 'Сч 34')",
             "INSERT INTO Подстанция (Код_подстанции) VALUES (30)",
             "INSERT INTO Constructions (ConstructionID) VALUES (80)",
             "INSERT INTO Buildings (BuildingID) VALUES (80)",
             "INSERT INTO ConsumingObjects (ID, Name, BuildingID) VALUES (700, 'Дом', 80), (701, 'Гараж', 80)",
             "INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (2, 700), (2, 701)",
             "INSERT INTO Архив_показаний_приборов (Код_прибора, Дата, Значение) VALUES "
             "(20, '2024-01-01', 9990), (20, '2024-01-20', 20), (21, '2024-01-05', 5), (22, '2024-01-05', NULL), "
             "(22, '2024-01-06', 8), (23, '2024-01-01', 1), (23, '2024-01-20', 2), (24, '2024-01-01', 1), "
             "(24, '2024-01-20', 3), (25, '2024-01-01', 1), (25, '2024-01-20', 4), (26, '2024-01-01', 1), "
             "(26, '2024-01-20', 5), (31, '2024-01-01', 100), (31, '2024-01-20', 200), (33, '2024-01-01', 10), "
             "(33, '2024-01-20', 70), (34, '2024-01-01', 0), (34, '2024-01-20', 25)",
         }) {
      QSqlQuery q(db);
      // A fatal assertion leaves the function, so later inserts are not tried on top of a failed
      // one.
      ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << q.lastError().text().toStdString();
    }
  }
  void SetUp() override {
    TInventoryDBTest::SetUp();
    FForm = std::make_unique<TCalcConsumedElectricityForm>(FInfo.get());
    // Moving the end back to February 2024 drags the default start along with it; the next line
    // then sets the start, so the pair ends up as written.
    FForm->TimeEdit2()->SetValue(QDateToDateTime(QDate(2024, 2, 1)));
    FForm->TimeEdit1()->SetValue(QDateToDateTime(QDate(2024, 1, 1)));
  }
  void TearDown() override {
    // The form holds a plain pointer to FInfo, so it goes before the base fixture is torn down.
    FForm.reset();
    TInventoryDBTest::TearDown();
  }
  // Gathers one column from top to bottom, so a single comparison checks the values, their order
  // and the number of rows.
  static QStringList Column(QTreeWidget* List, int Column) {
    QStringList texts;
    for (int i = 0; i < List->topLevelItemCount(); ++i) texts << List->topLevelItem(i)->text(Column);
    return texts;
  }

  std::unique_ptr<TCalcConsumedElectricityForm> FForm;
};

TEST_F(CalcConsumedTest, AllMetersWithAndWithoutReadings) {
  // The run takes place inside the click, so all results are there when it returns.
  FForm->ButtonCalc()->click();
  QTreeWidget* good = FForm->ListViewGood();
  QTreeWidget* fail = FForm->ListViewFail();
  EXPECT_EQ(Column(good, 1), (QStringList{"20", "23", "24", "25", "26"}));
  QTreeWidgetItem* wrapped = good->topLevelItem(0);
  // The counter goes from 9990 through 10000 to 20: 10 before the rollover and 20 after it.
  EXPECT_EQ(wrapped->text(3), "30");
  EXPECT_EQ(wrapped->text(9), "1");
  EXPECT_EQ(wrapped->text(10), "10000");
  EXPECT_EQ(wrapped->text(7), "Дом; Гараж");  // one row for the meter of two objects
  EXPECT_EQ(Column(fail, 1), (QStringList{"21", "22"}));
  // One reading gives no difference to count, which is no error, so the note of 21 is empty; the
  // NULL reading of 22 makes the read fail.
  EXPECT_EQ(Column(fail, 4), (QStringList{"", "Ошибка!"}));
  const QStringList memo = FForm->Memo1()->toPlainText().split(u'\n');
  EXPECT_EQ(memo.first(), "Всего счётчиков: 14");  // a row per meter and consuming object
  EXPECT_TRUE(memo.contains("Cчётчиков с показаниями: 5"));
  EXPECT_TRUE(memo.contains("Cчётчиков без показаний: 2"));
  // The sum of the good rows: 30 + 1 + 2 + 3 + 4.
  EXPECT_EQ(memo.last(), "Cумма потреблённой электроэнергии, кВт*ч: 40");
  EXPECT_GE(FForm->Pages()->indexOf(FForm->TabSheetGood()), 0);
  EXPECT_TRUE(FForm->ButtonExcelGood()->isEnabled());
  EXPECT_FALSE(FForm->Calculating());
  EXPECT_EQ(FForm->ButtonCalc()->text(), "Расчёт");
}

// A period's end typed that names no moment stays as typed, refuses the run
// by the field's name and is not the period taken; a possible one runs.
TEST_F(CalcConsumedTest, AnImpossibleTypedPeriodIsRefusedAndNotTaken) {
  ui::ScriptedAnswers answers;
  int runs = 0;
  // The handler stands in for the form's own run, so the test sees whether the click got past the
  // date check and which period was taken, without querying meters.
  FForm->CalcHandler = [&] {
    ++runs;
    FForm->TakePeriod();
  };
  struct {
    TTimeEdit* Edit;
    const char* Typed;
    const char* Refusal;  // "" when the run goes on
  } cases[] = {
      {FForm->TimeEdit2(), "310420240000",
       "Неверная дата: 31-04-2024 00:00 в поле \"Конец\" не записана: в апреле 2024 года 30 дней."},
      {FForm->TimeEdit1(), "150120242400",
       "Неверное время: 15-01-2024 24:00 в поле \"Начало\" не записано: часов в сутках от 00 до 23."},
      {FForm->TimeEdit2(), "290220242359", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Zeroes mark the period as not taken, so the values checked later can come just from this
    // case's run.
    FForm->D1 = FForm->D2 = 0;
    runs = 0;
    c.Edit->setCursorPosition(0);
    QTest::keyClicks(c.Edit, c.Typed);
    // An answer is queued just for the cases that ask; one left over would distort the later
    // cases.
    if (*c.Refusal) answers.Answer(ui::mrOk);
    const int asked = int(answers.Questions().size());
    FForm->ButtonCalcClick();
    // Without its separators the field must still hold the twelve typed digits, which shows that
    // it was not corrected to a nearby date.
    EXPECT_EQ(c.Edit->Text().remove(u'-').remove(u':').remove(u' '), QString::fromLatin1(c.Typed));
    if (*c.Refusal) {
      EXPECT_EQ(runs, 0);
      ASSERT_EQ(answers.Questions().size(), asked + 1);
      EXPECT_EQ(answers.LastText(), QString::fromUtf8(c.Refusal));
      // Puts a valid date back, since the last case expects the start to be 1 January again.
      c.Edit->SetValue(c.Edit == FForm->TimeEdit1() ? QDateToDateTime(QDate(2024, 1, 1)) : QDateToDateTime(QDate(2024, 2, 1)));
    } else {
      EXPECT_EQ(runs, 1);
      EXPECT_EQ(answers.Questions().size(), asked);
      EXPECT_EQ(FForm->D1, QDateToDateTime(QDate(2024, 1, 1)));
      // The time is a fraction of a day: 23:59 is minute 1439 of 1440.
      EXPECT_EQ(FForm->D2, QDateToDateTime(QDate(2024, 2, 29)) + (23 * 60 + 59) / 1440.0);
    }
  }
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(CalcConsumedTest, TheListsNameThePeriodAndHowToOpenAMeter) {
  FForm->D1 = QDateTimeToDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  // Sending the event straight to the list passes it through the form's filter without a real
  // pointer or a visible window.
  QApplication::sendEvent(FForm->ListViewGood(), &enter);
  EXPECT_EQ(FForm->StatusPanel(1)->text(), "Двойной щелчок - открыть паспорт счётчика");
  EXPECT_TRUE(FForm->StatusPanel(0)->text().contains(" - "));
  QApplication::sendEvent(FForm->ListViewGood(), &leave);
  EXPECT_TRUE(FForm->StatusPanel(1)->text().isEmpty());
}

TEST_F(CalcConsumedTest, AStopEndsTheRunWithWhatWasDone) {
  int calls = 0;
  // Call 1 comes from the start of the run and calls 2 to 6 from rows 1 to 5. The click on call 6
  // therefore stops row 5 before it is handled, leaving 4 processed.
  THookedEvents hook([&] {
    // The run processes events once as it starts and once a row.
    if (++calls == 6) FForm->ButtonCalc()->click();
  });
  FForm->ButtonCalc()->click();
  const QStringList memo = FForm->Memo1()->toPlainText().split(u'\n');
  EXPECT_EQ(memo.first(), "Расчёт прерван! Обработано записей: 4");
  // Rows 1 to 4 are meters 20 and 21, each with its two consuming objects.
  EXPECT_EQ(FForm->ListViewGood()->topLevelItemCount() + FForm->ListViewFail()->topLevelItemCount(), 2);
  EXPECT_EQ(FForm->ButtonCalc()->text(), "Расчёт");
}

TEST_F(CalcConsumedTest, OneObjectArrangesItsMetersWithTheirImbalances) {
  // The positive id stored by SetObject makes the button choose the run for one object.
  FForm->SetObject(30);
  EXPECT_EQ(FForm->ObjSelector()->Text(), "ПС 30");
  FForm->ButtonCalc()->click();
  QTreeWidget* good = FForm->ListViewGood();
  // Cell 32 is not a meter and drops out, so 33 moves up to stand directly below 31, one level
  // deeper than it.
  EXPECT_EQ(Column(good, 0), (QStringList{" 1", "- 2", "-- 3"}));
  EXPECT_EQ(Column(good, 1), (QStringList{"31", "33", "34"}));
  EXPECT_EQ(Column(good, 3), (QStringList{"100", "60", "25"}));
  // The imbalances are 100 - 60 and 60 - 25; the last meter has none below it.
  EXPECT_EQ(Column(good, 2), (QStringList{"40", "35", "-"}));
  EXPECT_TRUE(FForm->Memo1()->toPlainText().startsWith("Всего счётчиков: 3"));
  // The total adds the meters of all levels: 100 + 60 + 25.
  EXPECT_TRUE(FForm->Memo1()->toPlainText().endsWith("Cумма потреблённой электроэнергии, кВт*ч: 185"));
}

TEST_F(CalcConsumedTest, SettingsAndTheInformationSystemsMember) {
  FForm->ComboBoxDTmin()->setCurrentIndex(2);
  FForm->WriteSettings();
  // A second form starts with the defaults, so matching values must have come through the stored
  // settings.
  TCalcConsumedElectricityForm other(FInfo.get());
  other.ReadSettings();
  EXPECT_EQ(other.ComboBoxDTmin()->currentIndex(), 2);
  EXPECT_EQ(other.TimeEdit1()->Value(), QDateToDateTime(QDate(2024, 1, 1)));
  EXPECT_EQ(other.TimeEdit2()->Value(), QDateToDateTime(QDate(2024, 2, 1)));

  InstallInventoryServices();
  QString shown;
  // The answer has to be queued before the call, because the window is modal and the call returns
  // after it closes.
  FAnswers.AnswerDialog([&](QDialog& d) {
    shown = d.windowTitle();
    // A cast to a reference throws if another dialog opens, so a wrong window cannot pass
    // unnoticed.
    auto& f = dynamic_cast<TCalcConsumedElectricityForm&>(d);
    EXPECT_EQ(f.ComboBoxDTmin()->currentIndex(), 2);  // read as the window opens
    EXPECT_LT(f.Pages()->indexOf(f.TabSheetResults()), 0);
    return ui::mrCancel;
  });
  // Calls the member by its name, as a script would, which also checks that the name leads to this
  // window.
  OleCallMethod(static_cast<IPowerInfoSystem*>(FInfo.get()), QStringLiteral("CalcConsumedElectricity"));
  EXPECT_EQ(shown, "Расчёт потреблённой электроэнергии по показаниям счётчиков");
  UninstallInventoryServices();
}

}  // namespace
}  // namespace tavex
