// The telemetry journal on the test database: a batch resolved to objects
// in one statement, rows paired with their own entries, bound flags and the
// beep, the list kept to its newest rows, time marks, cutting, the settings
// in the registry and the window grabbed.
#include "ui/telemetry/tele_journal_form.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "controls/colors/color_selector.h"
#include "db/types/type_codes.h"
#include "objects/rows/rows.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "testing/switching_map_fixture.h"

namespace tavex {
namespace {

class TeleJournalTest : public TSwitchingMapTest {
 protected:
  void SetUp() override {
    TSwitchingMapTest::SetUp();
    FSavedBeep = TeleJournalBeep();
    TeleJournalBeep() = [this] { ++FBeeps; };
    InstallTeleJournalServices();
    SetTelemetryWindows(MakeTelemetryWindows());
    ShowTeleJournal();
    ASSERT_TRUE(TeleJournalForm());
    Form().EventsView->clear();
  }
  void TearDown() override {
    FreeTeleJournal();
    SetTelemetryWindows(nullptr);
    TeleJournalBeep() = FSavedBeep;
    SetTelemetryJournalHandler(nullptr);
    TSwitchingMapTest::TearDown();
  }
  TTeleJournalForm& Form() { return *TeleJournalForm(); }
  ComPtr<IPowerObject> Telemetered(PowerObjectTypesConstants type, int32_t code) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(type));
    o->SetName(QStringLiteral("Объект %1").arg(code));
    o.As<ITelemetryObject>()->SetFDSTID(code);
    o->Post();
    return o;
  }
  // The event rows: value and bound flag, in list order.
  QStringList Events() {
    QStringList out;
    for (int i = 0; i < Form().RowCount(); ++i) {
      QTreeWidgetItem* r = Form().Row(i);
      if (r->data(0, TTeleJournalForm::rrKind).toInt() != TTeleJournalForm::rkEvent) continue;
      out << QStringLiteral("%1|%2|%3").arg(r->text(0), r->text(2)).arg(r->data(0, TTeleJournalForm::rrBound).toInt());
    }
    return out;
  }

  std::function<void()> FSavedBeep;
  int FBeeps = 0;
};

TEST_F(TeleJournalTest, ABatchGivesEachRowItsOwnValueAndFlagsWhatLeavesItsRange) {
  ComPtr<IPowerObject> sw = FInfo->AddObject(ObjectKindNumber(potOilSwitch));
  sw->SetName(QStringLiteral("Объект 21"));
  sw.As<ITelemetryObject>()->SetFDSTID(21);
  sw.As<IPowerCommutator>()->SetNormalState(true);
  sw->Post();
  ComPtr<IPowerObject> meter = Telemetered(potMeter, 22);
  ComPtr<IPowerMeter> m = meter.As<IPowerMeter>();
  m->SetUseLowBound(true);
  m->SetHighControlBound(100);  // the bounds keep their order: the upper first
  m->SetLowControlBound(10);
  meter->Post();
  // Whatever order the ids are given in, with one of no telemetry row.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    Form().EventsView->clear();
    FBeeps = 0;
    TTelemetryJournalBatch batch{{23, Now(), QStringLiteral("5")},
                                 {22, Now(), QStringLiteral("7,3 кВ")},
                                 {21, Now(), QStringLiteral("2")}};
    if (reversed) std::reverse(batch.begin(), batch.end());
    AddTeleJoirnalEvent(batch);
    QStringList expected{QStringLiteral("Объект 22|7,3 кВ|1"), QStringLiteral("Объект 21|Отключен|2")};
    if (reversed) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(FBeeps, 1);  // the meter below its lower bound
    EXPECT_FALSE(Form().Started);  // the list's update was closed
    EXPECT_TRUE(Form().EventsView->updatesEnabled());
    EXPECT_TRUE(Form().NewEvent);
  }
  // A table left behind by a failed batch is dropped first, not paired.
  ExecRows(QStringLiteral("CREATE TEMPORARY TABLE Power_AddTJEvent_Table (RowID int PRIMARY KEY, MMOID int)"));
  ExecRows(QStringLiteral("INSERT INTO Power_AddTJEvent_Table VALUES (0, 22), (1, 21)"));
  Form().EventsView->clear();
  AddTeleJoirnalEvent({{21, Now(), QStringLiteral("1")}});
  EXPECT_EQ(Events(), (QStringList{QStringLiteral("Объект 21|Включен|0")}));
  EXPECT_EQ(TTeleJournalForm::InfoTip(Form().Row(0)), QString());
}

// A steady stream of linked codes: each batch costs the UI thread one
// statement and one insertion into the list, however many rows it brings,
// and the list keeps the newest rows of its setting, saying how many went.
TEST_F(TeleJournalTest, AStreamKeepsTheNewestRowsAndABatchIsOneStatementAndOneInsertion) {
  for (int code : {31, 32, 33}) Telemetered(potMeter, code);
  TTeleJournalSettings settings = ReadTeleJournalSettings();
  EXPECT_EQ(settings.MaxRows, 5000);
  settings.MaxRows = 300;
  WriteTeleJournalSettings(settings);
  Form().LoadSettings();
  ASSERT_EQ(Form().MaxRows, 300);

  int statements = 0;
  SetRowsTrace([](void* context, const QString&) { ++*static_cast<int*>(context); }, &statements);
  int insertions = 0;
  const QMetaObject::Connection counting =
      QObject::connect(Form().EventsView->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
  constexpr int kBatches = 20;
  int entry = 0;
  int worstStatements = 0, worstInsertions = 0;
  for (int b = 0; b < kBatches; ++b) {
    TTelemetryJournalBatch batch;
    for (int i = 0; i < TFDSTTelemetryThread::kJournalBatch; ++i, ++entry)
      batch.append({31 + entry % 3, Now(), QString::number(entry)});
    statements = insertions = 0;
    AddTeleJoirnalEvent(batch);
    worstStatements = std::max(worstStatements, statements);
    worstInsertions = std::max(worstInsertions, insertions);
  }
  SetRowsTrace(nullptr, nullptr);
  QObject::disconnect(counting);
  EXPECT_EQ(worstStatements, 1);
  // The batch's rows, and once the note of the rows dropped.
  EXPECT_LE(worstInsertions, 2);

  ASSERT_EQ(Form().RowCount(), 301);
  EXPECT_EQ(Form().Row(0)->data(0, TTeleJournalForm::rrKind).toInt(), TTeleJournalForm::rkCut);
  EXPECT_EQ(Form().CutRows(), entry - 300);
  EXPECT_TRUE(Form().Row(0)->text(0).contains(QStringLiteral("Удалено старых строк: %1").arg(entry - 300)))
      << Form().Row(0)->text(0).toStdString();
  // The newest rows, in order.
  EXPECT_EQ(Form().Row(1)->text(2), QString::number(entry - 300));
  EXPECT_EQ(Form().Row(300)->text(2), QString::number(entry - 1));
  EXPECT_EQ(Form().Row(300)->text(0), QStringLiteral("Объект %1").arg(31 + (entry - 1) % 3));
  EXPECT_TRUE(Form().EventsView->updatesEnabled());
}

TEST_F(TeleJournalTest, TimeMarksFollowTheClockAndCuttingKeepsSelectedMarks) {
  const TDateTime start = Now();
  TDateTime now = start;
  Form().Clock = [&] { return now; };
  Form().TimeMark = 60;
  Form().TimeStamp = start;
  now = start + 3.0 / 1440;  // three minutes on
  for (int tick = 0; tick < 5; ++tick) Form().Timer1Timer();
  int marks = 0;
  for (int i = 0; i < Form().RowCount(); ++i)
    marks += Form().Row(i)->data(0, TTeleJournalForm::rrKind).toInt() == TTeleJournalForm::rkTimeMark;
  EXPECT_EQ(marks, 3);
  EXPECT_TRUE(Form().Row(0)->text(0).startsWith(QStringLiteral(" Локальное время: ")));

  TTJFPowerObject o;
  o.ID = 5;
  o.Name = QStringLiteral("Опора");
  Form().AddTeleEvent(o, now, QStringLiteral("1"), 1, false);
  Form().AddTeleEvent(o, now, QStringLiteral("2"), 2, true);
  ASSERT_EQ(Form().RowCount(), 5);
  Form().Row(0)->setSelected(true);
  Form().Row(3)->setSelected(true);
  Form().Row(4)->setSelected(true);
  Form().CutButtonClick();
  EXPECT_EQ(Form().RowCount(), 3);
  EXPECT_TRUE(Events().isEmpty());
  // One selected row goes whatever it is.
  for (int i = 0; i < Form().RowCount(); ++i) Form().Row(i)->setSelected(i == 0);
  Form().CutButtonClick();
  EXPECT_EQ(Form().RowCount(), 2);
}

TEST_F(TeleJournalTest, TheSettingsRoundTripThroughTheRegistryAndTheWindowIsGrabbed) {
  TTeleJournalSettings s;
  EXPECT_EQ(ReadTeleJournalSettings().TimeMark, 60);
  EXPECT_EQ(ReadTeleJournalSettings().BoundColor, 12303359);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    d.findChild<QComboBox*>(QStringLiteral("TimeMarkEdit"))->setCurrentText(QStringLiteral("300"));
    d.findChild<QComboBox*>(QStringLiteral("MaxRowsEdit"))->setCurrentText(QStringLiteral("20000"));
    d.findChild<TColorSelector*>(QStringLiteral("BoundColorSelector"))->SetColor(0x0000C0);
    d.findChild<QListWidget*>(QStringLiteral("ColumnsList"))->item(4)->setCheckState(Qt::Checked);
    return ui::mrOk;
  });
  TelemetryWindows().SetupTeleJournal();
  s = ReadTeleJournalSettings();
  EXPECT_EQ(s.TimeMark, 300);
  EXPECT_EQ(s.MaxRows, 20000);
  EXPECT_EQ(s.BoundColor, 0x0000C0);
  EXPECT_TRUE(s.Columns[4]);
  EXPECT_EQ(Form().TimeMark, 300);  // the open window took them
  EXPECT_EQ(Form().MaxRows, 20000);
  EXPECT_EQ(Form().BoundColor, 0x0000C0);
  answers.AnswerDialog([](QDialog&) { return ui::mrCancel; });
  TelemetryWindows().SetupTeleJournal();
  EXPECT_EQ(ReadTeleJournalSettings().TimeMark, 300);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();

  TTJFPowerObject o;
  o.ID = 5;
  o.ObjectTypeID = potMeter;
  o.Name = QStringLiteral("Прибор");
  o.UseHighBound = true;
  o.HighControlBound = 10;
  Form().AddTeleEvent(o, Now(), QStringLiteral("12,5"), 1, true);
  TelemetryWindows().ShowTeleJournal();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("journal.png"));
  ASSERT_TRUE(Form().grab().save(file, "PNG"));
  const QImage image(file);
  int bound = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) bound += image.pixel(x, y) == ToQColor(0x0000C0).rgb();
  EXPECT_GT(bound, 100) << "the flagged row is not in the bound colour";
}

}  // namespace
}  // namespace tavex
