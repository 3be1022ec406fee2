/*
 * Drives the consumers window as a user would and checks ticks, calculation, sorting and export.
 * WithForm opens the window modally through the information system and runs the test's body inside
 * the answer to that dialog, while the window is open. Ticks are made with real mouse presses at
 * computed positions, whereas the calculation, sort and export handlers are called directly. The
 * last test ends the database session on purpose and restores it afterwards.
 */
#include "reports/consumers/consumers_form.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include "controls/edits/date_time_edits.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/core/power_services.h"
#include "testing/report_fixture.h"
#include "reports/services/report_services.h"

namespace tavex {
namespace {

// Root net 100 holds sub-net 101 and consumer 110; 101 holds consumers 111
// and 112; root net 102 is empty. Sub-net 101 has an owner: it is no root.
class ConsumersFormTest : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // Leaves the three consumers below as the only ones in this table.
    Exec(QStringLiteral("DELETE FROM Потребитель"));
    Object(100, potPowerNet, 0, "Сеть А");
    Object(101, potPowerNet, 100, "Подсеть");
    Object(102, potPowerNet, 0, "Сеть Б");
    for (auto [id, owner, name] : {std::tuple{110, 100, "Потребитель 0"}, std::tuple{111, 101, "Потребитель 1"},
                                   std::tuple{112, 101, "Потребитель 2"}}) {
      Object(id, potConsumer, owner, name);
      Exec(QStringLiteral("INSERT INTO Потребитель (Код_потребителя) VALUES (%1)").arg(id));
    }
    // Needed before a window is opened, since ShowConsumerForm reaches it through these services;
    // TearDown removes them before the base fixture goes.
    InstallReportServices();
  }
  void TearDown() override {
    UninstallReportServices();
    TReportTest::TearDown();
  }

  // Opens the window through the services table and runs Body on it.
  void WithForm(const std::function<void(TConsumersForm&)>& Body) {
    // Without this flag a window that never opened would pass the test, as none of the checks in
    // Body would have run.
    bool ran = false;
    // Set up before the window is opened, because the modal call below returns only after the
    // window has closed.
    FAnswers.AnswerDialog([&](QDialog& d) {
      auto* form = dynamic_cast<TConsumersForm*>(&d);
      EXPECT_NE(form, nullptr);
      // Another kind of dialog fails the expectation above and skips Body instead of using a null
      // pointer.
      if (form) Body(*form);
      ran = true;
      return ui::mrCancel;
    });
    FInfo->ShowConsumerForm();  // the information system's member reaches the window
    EXPECT_TRUE(ran);
  }

  // Searches the direct children only and gives null when there is no match. Expansion replaces
  // the children, so look a node up after its parent has been expanded.
  static QTreeWidgetItem* Node(QTreeWidgetItem* Parent, const QString& Text) {
    for (int i = 0; i < Parent->childCount(); ++i)
      if (Parent->child(i)->text(0) == Text) return Parent->child(i);
    return nullptr;
  }
  // A press on the node's state image, or on its caption.
  static void Press(TConsumersForm& Form, QTreeWidgetItem* Node, bool OnStateImage = true) {
    QTreeWidget* tree = Form.ObjTreeView;
    const QRect r = tree->visualItemRect(Node);
    int level = 0;
    for (QTreeWidgetItem* p = Node->parent(); p; p = p->parent()) ++level;
    // Eight pixels into the 18-pixel strip that the form accepts: with an indentation of 20, a
    // top-level node is pressed at x = 28. The other position is near the right end of the item,
    // well past the strip.
    const int x = OnStateImage ? (level + 1) * tree->indentation() + 8 : r.right() - 2;
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, QPoint(x, r.center().y()));
  }
  // SelectedIDs keeps the order in which ids were ticked, so it is sorted before a comparison.
  static QList<int32_t> Sorted(QList<int32_t> IDs) {
    std::sort(IDs.begin(), IDs.end());
    return IDs;
  }
};

TEST_F(ConsumersFormTest, TickingNetsAndConsumersAndTheirPropagation) {
  WithForm([&](TConsumersForm& f) {
    // Presses go by pixel position, so the nodes pressed have to lie inside the viewport.
    f.resize(900, 600);
    QTreeWidget* tree = f.ObjTreeView;
    // Nets 100 and 102 only.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* a = tree->topLevelItem(0);
    QTreeWidgetItem* b = tree->topLevelItem(1);
    EXPECT_EQ(a->text(0), "Сеть А");
    EXPECT_EQ(b->text(0), "Сеть Б");
    // Before expansion there is just the placeholder, whatever the number of real children; the
    // empty net has none and cannot be expanded.
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(0), "-");
    EXPECT_EQ(b->childCount(), 0);
    EXPECT_EQ(TConsumersForm::NodeState(a), cnsUnticked);
    EXPECT_FALSE(f.CalcBtn->isEnabled());
    EXPECT_FALSE(f.ToExcelBtn->isEnabled());
    // Dates count in days, so the tolerance is one hour.
    EXPECT_NEAR(f.EndDateEdit->Value(), Now(), 1.0 / 24);

    // A press on the caption ticks nothing.
    Press(f, a, false);
    EXPECT_EQ(TConsumersForm::NodeState(a), cnsUnticked);
    EXPECT_TRUE(f.SelectedIDs.isEmpty());

    // The collapsed net takes everything below it.
    Press(f, a);
    EXPECT_EQ(TConsumersForm::NodeState(a), cnsTicked);
    // All five ids are here while the tree still has only the placeholder below the net: the
    // branch was walked through the objects, not the nodes.
    EXPECT_EQ(Sorted(f.SelectedIDs), (QList<int32_t>{100, 101, 110, 111, 112}));
    EXPECT_TRUE(f.CalcBtn->isEnabled());
    // The nodes are created now and take their ticks from the selected ids.
    a->setExpanded(true);
    QTreeWidgetItem* sub = Node(a, "Подсеть");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(TConsumersForm::NodeState(sub), cnsTicked);
    EXPECT_EQ(TConsumersForm::NodeState(Node(a, "Потребитель 0")), cnsTicked);
    sub->setExpanded(true);
    EXPECT_EQ(TConsumersForm::NodeState(Node(sub, "Потребитель 1")), cnsTicked);

    // Unticking the net clears the branch.
    Press(f, a);
    EXPECT_TRUE(f.SelectedIDs.isEmpty());
    EXPECT_FALSE(f.CalcBtn->isEnabled());
    // The nodes found earlier are still valid, since unticking changes states and rebuilds
    // nothing.
    EXPECT_EQ(TConsumersForm::NodeState(sub), cnsUnticked);
    EXPECT_EQ(TConsumersForm::NodeState(Node(sub, "Потребитель 2")), cnsUnticked);

    // One of two consumers: partly; both: ticked; neither: unticked, the net's id gone.
    QTreeWidgetItem* c1 = Node(sub, "Потребитель 1");
    QTreeWidgetItem* c2 = Node(sub, "Потребитель 2");
    Press(f, c1);
    EXPECT_EQ(TConsumersForm::NodeState(sub), cnsPartly);
    // The partly ticked sub-net is enough to make the net above it partly ticked.
    EXPECT_EQ(TConsumersForm::NodeState(a), cnsPartly);
    Press(f, c2);
    EXPECT_EQ(TConsumersForm::NodeState(sub), cnsTicked);
    EXPECT_EQ(TConsumersForm::NodeState(a), cnsPartly);  // consumer 0 is not ticked
    // Net 100 is listed although it is only partly ticked; consumer 110 is missing.
    EXPECT_EQ(Sorted(f.SelectedIDs), (QList<int32_t>{100, 101, 111, 112}));
    // After this press the sub-net is partly ticked again and keeps its id; the next one clears
    // both nets.
    Press(f, c1);
    Press(f, c2);
    EXPECT_EQ(TConsumersForm::NodeState(sub), cnsUnticked);
    EXPECT_EQ(TConsumersForm::NodeState(a), cnsUnticked);
    EXPECT_TRUE(f.SelectedIDs.isEmpty());
  });
}

TEST_F(ConsumersFormTest, CalculationOfTheTickedConsumersAndTheDateCheck) {
  // With these tables emptied, the single tariff and meter inserted below can give only one row.
  for (const char* t : {"Архив_показаний_приборов", "Тариф_Прибор_учета", "Тарифы_потребителей", "Справочник_тарифов",
                        "ConsumingObjects", "SupplyContracts"})
    Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
  Object(901, potMeter, 0, "ПУ-1");
  Exec("INSERT INTO SupplyContracts (ContractID) VALUES (1)");
  Exec("INSERT INTO ConsumingObjects (ID, Name, SupplyContractID) VALUES (1, 'Цех', 1)");
  Exec("INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID) VALUES (111, 1)");
  Exec("INSERT INTO Справочник_тарифов (Код_тарифа, Наименование, Стоимость) VALUES (1, 'Базовый', 2.5)");
  // The link names no term and no priority, and its tariff no condition, yet it applies to the
  // period.
  Exec("INSERT INTO Тарифы_потребителей (Код_тарифа_потребителя, Код_тарифа, SupplyContractID) VALUES (11, 1, 1)");
  Exec("INSERT INTO Тариф_Прибор_учета (Код_тарифа_потребителя, Код_прибора, SupplyContractID, Коэффициент_учета) "
       "VALUES (11, 901, 1, 1)");
  // 100 a day over 01-01..01-11: 500 kWh over 01-03..01-08, 1250 at 2.5.
  Exec("INSERT INTO Архив_показаний_приборов (Код_прибора, Дата, Значение) VALUES "
       "(901, '2024-01-01', 1000), (901, '2024-01-11', 2000)");

  WithForm([&](TConsumersForm& f) {
    f.resize(900, 600);
    QTreeWidgetItem* a = f.ObjTreeView->topLevelItem(0);
    a->setExpanded(true);
    QTreeWidgetItem* sub = Node(a, "Подсеть");
    sub->setExpanded(true);
    // The selection is now 111, 101 and 100, but only the consumer can give a row.
    Press(f, Node(sub, "Потребитель 1"));  // the nets above it join the selection too
    f.BegDateEdit->SetValue(QDateToDateTime(QDate(2024, 1, 3)));
    f.EndDateEdit->SetValue(QDateToDateTime(QDate(2024, 1, 8)));
    f.CalcBtnClick();
    ASSERT_EQ(f.ReportView->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = f.ReportView->topLevelItem(0);
    // Consumption is written without trailing zeros, the cost with two decimals.
    const QStringList expected{"Потребитель 1", "Базовый", "03.01.2024 00:00", "08.01.2024 00:00", "ПУ-1", "500",
                               "1250.00"};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(row->text(c), expected[c]) << c;
    EXPECT_EQ(f.CountLabel->text(), "ПУ: 1");
    EXPECT_TRUE(f.ToExcelBtn->isEnabled());
    EXPECT_TRUE(f.ProgressBar->isHidden());

    // The end before the start: refused, the rows stay.
    FAnswers.Answer(ui::mrOk);
    f.EndDateEdit->SetValue(QDateToDateTime(QDate(2024, 1, 2)));
    f.CalcBtnClick();
    EXPECT_EQ(f.ReportView->topLevelItemCount(), 1);
  });
  // The list also holds the window itself, so the message is searched for rather than compared
  // with the whole list.
  QStringList asked;
  for (const auto& q : FAnswers.Questions()) asked << q.Text;
  EXPECT_TRUE(asked.contains("Проверьте даты!")) << asked.join(" | ").toStdString();
  EXPECT_TRUE(FAnswers.Problems().isEmpty());
}

TEST_F(ConsumersFormTest, SortingReadsEitherSeparatorAndExportWritesTheTable) {
  QFile::copy(QStringLiteral(TAVEX_REPORT_TEMPLATES "/Стоимость электроэнергии.xls"),
              Templates() + QStringLiteral("/Стоимость электроэнергии.xls"));
  WithForm([&](TConsumersForm& f) {
    // The rows are typed in by hand, without a calculation, to mix a decimal comma, a decimal
    // point and an empty cell.
    const char* const rows[][7] = {
        {"Б", "Базовый", "03.01.2024 00:00", "08.01.2024 00:00", "ПУ-1", "1,5", "3"},
        {"А", "Базовый", "03.01.2024 00:00", "08.01.2024 00:00", "ПУ-2", "1.25", "2.5"},
        {"В", "", "03.01.2024 00:00", "08.01.2024 00:00", "ПУ-3", "", "Нет показаний за период"},
    };
    int order = 0;
    for (const auto& row : rows) {
      auto* item = new QTreeWidgetItem(f.ReportView);
      for (int c = 0; c < 7; ++c) item->setText(c, QString::fromUtf8(row[c]));
      // The same role in which the form keeps the order of arrival; the unsorted state at the end
      // relies on it.
      item->setData(0, Qt::UserRole, order++);
    }
    auto meters = [&] {
      QStringList r;
      for (int i = 0; i < f.ReportView->topLevelItemCount(); ++i) r << f.ReportView->topLevelItem(i)->text(4);
      return r;
    };
    f.ReportViewColumnClick(5);
    // Read as numbers, 1.25 comes before 1,5. Compared as text it would be the other way round,
    // since the comma sorts before the point, so this order shows that both separators are
    // understood.
    EXPECT_EQ(meters(), (QStringList{"ПУ-3", "ПУ-2", "ПУ-1"}));  // the row without a number first
    f.ReportViewColumnClick(5);
    // Descending is the exact reverse, with the row without a number last.
    EXPECT_EQ(meters(), (QStringList{"ПУ-1", "ПУ-2", "ПУ-3"}));
    f.ReportViewColumnClick(0);  // another column resets this one
    EXPECT_EQ(f.SortState(5), 0);
    // By name: А, Б, В.
    EXPECT_EQ(meters(), (QStringList{"ПУ-2", "ПУ-1", "ПУ-3"}));
    // The second click on this column makes it descending, the third unsorted.
    f.ReportViewColumnClick(0);
    f.ReportViewColumnClick(0);
    EXPECT_EQ(meters(), (QStringList{"ПУ-1", "ПУ-2", "ПУ-3"}));  // unsorted: the order they came in

    // WriteSheet takes the period from these two members and not from the texts in the rows. No
    // calculation has set them here.
    f.CalcBeginDate = QDateToDateTime(QDate(2024, 1, 3));
    f.CalcEndDate = QDateToDateTime(QDate(2024, 1, 8));
    const ComPtr<spreadsheet::IWorkBook> book =
        FApp->Workbooks()->Open(Templates() + QStringLiteral("/Стоимость электроэнергии.xls"));
    f.WriteSheet(book->Worksheets()->Item(1).get());
    // Read while the book is still open, because the number of open books serves as its index.
    const QJsonObject cells = Saved(FApp->Workbooks()->Count())["cells"].toObject();
    book->Close();
    // The period's dates are date cells in the Russian form.
    EXPECT_EQ(cells["F2"]["value"].toString(), "2024-01-03T00:00:00");
    EXPECT_EQ(cells["F3"]["value"].toString(), "2024-01-08T00:00:00");
    // The format may carry backslashes before the points and either case of letters, so both
    // differences are removed first.
    EXPECT_EQ(cells["F2"]["format"].toString().remove(u'\\').toLower(), "dd.mm.yyyy");
    // C5 and D5 have to be dates as well, not the texts shown in the view.
    EXPECT_EQ(cells["C5"]["value"].toString(), "2024-01-03T00:00:00");
    EXPECT_EQ(cells["D5"]["value"].toString(), "2024-01-08T00:00:00");
    EXPECT_EQ(cells["A5"]["value"].toString(), "Б");
    EXPECT_EQ(cells["E6"]["value"].toString(), "ПУ-2");
    EXPECT_EQ(cells["G7"]["value"].toString(), "Нет показаний за период");
    // Three rows from row 5 end in row 7. A cell in row 8 may exist, but it has to be empty.
    EXPECT_FALSE(cells.contains("A8") && !cells["A8"]["value"].isNull());
    // The inner lines of rows 5 to 7, columns A to G.
    for (const char* framed : {"B5", "G5", "B7", "G7", "D6"}) EXPECT_FALSE(cells[framed]["border"]["left"].isNull()) << framed;
    for (const char* framed : {"A5", "G5", "A6", "G6"}) EXPECT_FALSE(cells[framed]["border"]["bottom"].isNull()) << framed;
    // The frame must stop at column G and row 7; a missing border and an empty left line both
    // count as no line.
    EXPECT_TRUE(cells["H5"]["border"]["left"].isNull() || cells["H5"]["border"].isUndefined());
    EXPECT_TRUE(cells["B8"]["border"]["left"].isNull() || cells["B8"]["border"].isUndefined());
  });
}

// The export with the database's session gone (the report's data cannot
// come): the user hears it at once and the office is not asked for, as for
// every report that asks for a spreadsheet, not only the selector's.
TEST_F(ConsumersFormTest, AnExportWithTheLinkLostSaysSoBeforeTheOfficeStarts) {
  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  // The link has to be up at first, or the refusal below would prove nothing about losing it.
  ASSERT_TRUE(connection->Connected());
  QFile::copy(QStringLiteral(TAVEX_REPORT_TEMPLATES "/Стоимость электроэнергии.xls"),
              Templates() + QStringLiteral("/Стоимость электроэнергии.xls"));
  // Taken before the export, to show afterwards that no book was added.
  const int32_t books = FApp->Workbooks()->Count();
  WithForm([&](TConsumersForm& f) {
    // The process id is asked for on the application's own connection, so exactly that session is
    // ended.
    QSqlQuery pid(connection->Database());
    ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
    // The second argument makes PostgreSQL wait up to ten seconds for the session to end, so the
    // export does not start while it is still closing.
    Exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.value(0).toInt()));
    pid.finish();
    FAnswers.Answer(ui::mrOk);
    // The button is disabled while there are no rows, so the handler is called directly.
    f.ToExcelBtnClick();
  });
  // The window itself, then the one refusal.
  ASSERT_EQ(FAnswers.Questions().size(), 2) << FAnswers.LastText().toStdString();
  // Only the beginning is compared; what follows it is left open.
  EXPECT_TRUE(FAnswers.LastText().startsWith(QStringLiteral("Отчет не сформирован: нет связи с базой данных ")))
      << FAnswers.LastText().toStdString();
  EXPECT_EQ(FApp->Workbooks()->Count(), books);
  // Brings the link back, so that what runs afterwards does not inherit the ended session.
  EXPECT_TRUE(TryConnectDatabase());
}

}  // namespace
}  // namespace tavex
