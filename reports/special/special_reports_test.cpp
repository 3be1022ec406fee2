#include "reports/special/special_reports.h"

#include <gtest/gtest.h>

#include "core/log/log.h"

#include <QFile>
#include <map>

#include "db/module/work_module.h"
#include "platform/data/dataset.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "plugin/tree/power_tree.h"
#include "reports/kinds/report_kinds.h"
#include "reports/special/keyed_tally.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/net_tree.h"
#include "reports/special/special_frame.h"
#include "reports/special/test_support_special.h"
#include "testing/printers.h"

namespace tavex::reporttest {
namespace {

using namespace spreadsheet;

class SpecialReports : public TSpecialReportTest {};

// Every special kind of the report tree has its generator once the module's
// units have bound them, and nothing else can take one: a kind left without
// a generator raises naming it instead of running and making nothing.
TEST_F(SpecialReports, EverySpecialKindHasAGeneratorAndAKindWithoutOneRaises) {
  InstallPassportCardServices();
  for (const TReportNode& n : ReportNodes())
    if (n.Family == TReportFamily::Special) EXPECT_TRUE(HasReportGenerator(n.Code)) << ReportKindNumber(n.Code);
  for (int kind : {59, 68, 93, 103, 10}) EXPECT_THROW(RegisterSpecialReport(ReportKindFromCode(kind).value_or(rkNoKind), &GenerateInsulationReport), Exception) << kind;
  UninstallPassportCardServices();
  ComPtr<IPowerObject> net = FInfo->ObjectByID(ID(1));
  try {
    RunSpecialReport(FApp.get(), FInfo.get(), rkCableLinePassportCard, net.get(), QStringLiteral("(5)"));
    ADD_FAILURE() << "a kind without its generator ran";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Отчет 76 \"Паспортная карта кабельной линии\" не подключен: у него нет генератора"));
  }
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
}

// A run replaces the context every generator reads, object and list alike.
TEST_F(SpecialReports, ARunReplacesTheContext) {
  ComPtr<IPowerObject> net = FInfo->ObjectByID(ID(1));
  RegisterSpecialReport(rkInsulation, [](spreadsheet::IApplication*) {});
  RunSpecialReport(FApp.get(), FInfo.get(), rkInsulation, net.get(), QStringLiteral("(5)"));
  EXPECT_EQ(SpecialReportContext().CurrObj.get(), net.get());
  EXPECT_EQ(SpecialReportContext().ObjIDList, QStringLiteral("(5)"));
  EXPECT_EQ(SpecialReportContext().PIS.get(), static_cast<IPowerInfoSystem*>(FInfo.get()));
  // No object and no list the next time: both gone.
  RunSpecialReport(FApp.get(), FInfo.get(), rkInsulation, nullptr, QString());
  EXPECT_EQ(SpecialReportContext().CurrObj, nullptr);
  EXPECT_TRUE(SpecialReportContext().ObjIDList.isEmpty());
}

// Each kind's template holds the sheets and names its description names.
TEST_F(SpecialReports, TemplatesHoldTheirSheetsAndNames) {
  for (const TSpecialReportKind& kind : SpecialReportKinds()) {
    const TReportNode* node = FindReportNode(kind.Kind);
    ASSERT_NE(node, nullptr) << kind.Kind;
    SCOPED_TRACE(node->Template);
    const QString file = ReportTemplateFile(FInfo.get(), QString::fromUtf8(node->Template));
    ASSERT_TRUE(QFile::exists(file));
    ComPtr<IWorkBook> book = FApp->Workbooks()->Open(file);
    if (kind.Lookup == TSheetLookup::ByName)
      for (const char* sheet : kind.Sheets) EXPECT_NE(FindSheetByName(book.get(), QString::fromUtf8(sheet)), nullptr);
    if (kind.Lookup == TSheetLookup::ByPosition) EXPECT_GE(book->Worksheets()->Count(), int(kind.Sheets.size()));
    for (const char* name : kind.Names)
      EXPECT_NO_THROW(book->Worksheets()->Item(1)->Range()->Item(TVariant(QString::fromUtf8(name)), TVariant::ParamNotFound())) << name;
    book->Close();
  }
}

TEST_F(SpecialReports, FindsSheetsByTheirExactName) {
  ComPtr<IWorkBook> book = FApp->Workbooks()->Open(
      ReportTemplateFile(FInfo.get(), QStringLiteral("Подстанции - трансформаторы.xls")));
  EXPECT_EQ(FindSheetByName(book.get(), QStringLiteral("Трансформаторы"))->Name(), QStringLiteral("Трансформаторы"));
  EXPECT_EQ(FindSheetByName(book.get(), QStringLiteral("трансформаторы")), nullptr);
  EXPECT_EQ(FindSheetByName(book.get(), QStringLiteral("Трансформаторы ")), nullptr);
  ComPtr<IWorkSheet> sheet;
  FindWorksheet(book.get(), QStringLiteral("Трансформаторы с детализацией"), sheet);
  ASSERT_NE(sheet, nullptr);
  book->Close();
}

TEST_F(SpecialReports, AMissingTemplateIsNamedWithItsFullPath) {
  FInfo->SetTemplatePath(Templates());
  FAnswers.Answer(ui::mrOk);
  EXPECT_TRUE(Run(rkSubstationCharacteristics, 1).isEmpty());
  EXPECT_EQ(FAnswers.LastText(),
            QStringLiteral("Не удается найти шаблон \n\"") + Templates() +
                QStringLiteral("/Подстанции - характеристика подстанций.xls\"!\nВозможно указан неверный путь к шаблонам."));
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
  EXPECT_EQ(FAnswers.Questions().size(), 1) << "no dialog after a missing template";
}

// A template whose sheet is named otherwise (case only): the user is told,
// the application is visible with screen updating on, the cursor is back.
TEST_F(SpecialReports, AMissingSheetIsNamedAndTheApplicationShown) {
  ComPtr<IWorkBook> book = FApp->Workbooks()->Open(
      ReportTemplateFile(FInfo.get(), QStringLiteral("Подстанции - характеристика подстанций")));
  book->Worksheets()->Item(1)->SetName(QStringLiteral("характеристика подстанций"));
  book->SaveCopyAs(Templates() + QStringLiteral("/Подстанции - характеристика подстанций.xls"));
  book->Close();
  FInfo->SetTemplatePath(Templates());
  FAnswers.Answer(ui::mrOk);
  Run(rkSubstationCharacteristics, 10);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("В шаблоне \"") + Templates() +
                                     QStringLiteral("/Подстанции - характеристика подстанций.xls\" нет листа "
                                                    "\"Характеристика подстанций\""));
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->Visible());
  EXPECT_EQ(FAnswers.BusyDepth(), 0);
}

// A database error: it reaches the caller, the cursor is back and the query
// closed.
TEST_F(SpecialReports, ADatabaseErrorLeavesNoCursorAndNoOpenQuery) {
  Exec(QStringLiteral("ALTER TABLE Реактор_заземляющий_дугогосящий RENAME TO Реактор_временно"));
  EXPECT_ANY_THROW(Run(rkSubstationCharacteristics, 1));
  Exec(QStringLiteral("ALTER TABLE Реактор_временно RENAME TO Реактор_заземляющий_дугогосящий"));
  EXPECT_EQ(FAnswers.BusyDepth(), 0);
  EXPECT_GT(FAnswers.BusyCount(), 0);
  EXPECT_FALSE(DBWorkModule->ReportsQuery2()->Active());
  EXPECT_FALSE(DBWorkModule->ReportsQuery()->Active());
}

// The scope pieces per dialect, and on the server the substations each
// selects, counted from the network by hand.
TEST_F(SpecialReports, ScopeConditionsPerDialectSelectTheirSubstations) {
  struct TCase {
    const char* Name;
    TReportScope Scope;
    QString Text;  // with S for the schema prefix and T for the true literal
    int Count;
  };
  TReportScope net, owners, users, all, list;
  net.UseNet = all.UseNet = true;
  net.NetID = all.NetID = ID(1);
  owners.UseOwners = all.UseOwners = true;
  owners.OwnerIDs = all.OwnerIDs = {501};
  users.UseUsers = all.UseUsers = true;
  users.UserIDs = all.UserIDs = {601, 602};
  list.Objects = {ID(2), ID(13)};
  const QString key = QStringLiteral("Объект.Код_объекта");
  const QString n1 = QString::number(ID(1));
  const QString l = QStringLiteral("(%1,%2)").arg(ID(2)).arg(ID(13));
  const std::vector<TCase> cases{
      {"net", net, "AND SBelongsToObj(Объект.Код_объекта, " + n1 + ") = T\r", 3},
      {"owners", owners, "AND SHasInOwners(Объект.Код_объекта, '501') = T\r", 3},
      {"users", users, "AND SHasInUsers(Объект.Код_объекта, '601,602') = T\r", 2},
      {"all three", all,
       "AND SBelongsToObj(Объект.Код_объекта, " + n1 + ") = T\rAND SHasInOwners(Объект.Код_объекта, '501') = T\r" +
           "AND SHasInUsers(Объект.Код_объекта, '601,602') = T\r",
       1},
      {"list", list,
       "AND (Объект.Код_объекта in " + l + " OR \r  EXISTS(SELECT 1 FROM Объект Объект2 WHERE Объект2.Код_объекта in " +
           l + "\r  AND SBelongsToObj(Объект.Код_объекта, Объект2.Код_объекта) = T))",
       2},
      {"none", TReportScope(), "", 5},
  };
  const std::vector<std::tuple<QString, QString, QString>> dialects{
      {kMSSQLServer, "dbo.", "1"}, {kOracle, "", "1"}, {kPostgreSQL, "", "TRUE"}};
  for (const auto& [server, prefix, yes] : dialects) {
    AssignSQLDialect(server);
    for (const TCase& c : cases) {
      QString expected = c.Text;
      expected.replace(QStringLiteral(" S"), u' ' + prefix).replace(QStringLiteral("= T"), QStringLiteral("= ") + yes);
      EXPECT_EQ(ScopeConditionAnd(c.Scope, key), expected) << c.Name << " " << server.toStdString();
    }
  }
  AssignSQLDialect(kPostgreSQL);
  for (const TCase& c : cases) {
    QSqlQuery q(testing::Database());
    const QString sql = QStringLiteral("SELECT count(*) FROM Объект WHERE Объект.Код_типа_объекта = 11\r") +
                        ScopeConditionAnd(c.Scope, key);
    ASSERT_TRUE(q.exec(sql) && q.next()) << sql.toStdString() << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toInt(), c.Count) << c.Name;
  }
}

// Titles name the scope in the order net, owners, users, with the
// reports' wording.
TEST_F(SpecialReports, TitlesNameTheScope) {
  TReportScope s;
  const QString base = QStringLiteral("Характеристика подстанций");
  EXPECT_EQ(SpecialScopeTitle(s, base), base);
  s.UseOwners = true;
  s.OwnersText = QStringLiteral("ООО Сети");
  EXPECT_EQ(SpecialScopeTitle(s, base), QStringLiteral("Характеристика подстанций, принадлежащиx \"ООО Сети\""));
  s.UseNet = true;
  s.NetName = QStringLiteral("Сеть А");
  s.UseUsers = true;
  s.UsersText = QStringLiteral("РЭС-1");
  EXPECT_EQ(SpecialScopeTitle(s, base, QStringLiteral(" на 2026 г.")),
            QStringLiteral("Характеристика подстанций в сети \"Сеть А\", принадлежащиx \"ООО Сети\" и обслуживаемыx "
                           "\"РЭС-1\" на 2026 г."));
  s.UseOwners = false;
  EXPECT_EQ(SpecialScopeTitle(s, base),
            QStringLiteral("Характеристика подстанций в сети \"Сеть А\", обслуживаемыx \"РЭС-1\""));
}

// The tree is the same whatever the order of its rows: a net whose parent
// comes later is not shown twice, a parent outside the rows stands at the
// top, substations without a net go under "Не в сетях", nets without
// substations go.
TEST_F(SpecialReports, NetTreeLinksRowsByIdInAnyOrder) {
  std::vector<TNetTreeRow> rows{
      {2, potPowerNet, "Сеть Б", 1, "Сеть А"},
      {1, potPowerNet, "Сеть А", std::nullopt, ""},
      {3, potPowerNet, "Пустая", 1, "Сеть А"},
      {10, potSubStation, "ПС 1", 2, "Сеть Б"},
      {11, potSubStation, "ПС 2", 77, "Узел"},
      {12, potSubStation, "ПС 3", std::nullopt, ""},
      {13, potSubStation, "ПС 4", 1, "Сеть А"},
  };
  const QString expected = BuildNetTree(rows, 2)->Print();
  EXPECT_EQ(expected.count(QStringLiteral("Сеть Б")), 1);
  EXPECT_FALSE(expected.contains(QStringLiteral("Пустая")));
  EXPECT_TRUE(expected.contains(QStringLiteral("Узел")));
  EXPECT_TRUE(expected.contains(QStringLiteral("Не в сетях")));
  // Rows without a parent first (one server) or last (another), or grouped
  // by parent id either way: siblings keep their order.
  auto parentKey = [](const TNetTreeRow& r) { return r.ParentID.value_or(-1); };
  for (int order = 0; order < 4; ++order) {
    std::stable_sort(rows.begin(), rows.end(), [&](const TNetTreeRow& a, const TNetTreeRow& b) {
      return order % 2 ? parentKey(a) > parentKey(b) : parentKey(a) < parentKey(b);
    });
    if (order >= 2) std::stable_partition(rows.begin(), rows.end(), [](const TNetTreeRow& r) { return !r.ParentID; });
    EXPECT_EQ(BuildNetTree(rows, 2)->Print(), expected) << order;
  }
  std::unique_ptr<TPowerTree> tree = BuildNetTree(rows, 2);
  ASSERT_EQ(tree->ItemCount(), 3);
  EXPECT_EQ(tree->Items(0)->Name, QStringLiteral("Сеть А"));
  EXPECT_EQ(tree->Items(1)->Name, QStringLiteral("Узел"));
  EXPECT_EQ(tree->Items(2)->ID, -1);
  EXPECT_TRUE(tree->CheckInvariants().isEmpty());
}

}  // namespace
}  // namespace tavex::reporttest

namespace tavex::reporttest {
namespace {

// A row code outside the template's table is not written but logged with
// the report kind.
TEST_F(SpecialReports, RowCodesOutsideTheTableAreLogged) {
  SetLogPrecision(lpMain);
  TSpecialReportFrame frame(FApp.get(), rkSubstationTransformers);
  EXPECT_TRUE(frame.RowCodeInTable(5, 5, 10));
  EXPECT_TRUE(frame.RowCodeInTable(10, 5, 10));
  EXPECT_FALSE(frame.RowCodeInTable(11, 5, 10));
  EXPECT_FALSE(frame.RowCodeInTable(0, 5, 10));
  const QStringList log = testing::LogLines(FSettings.Path(QStringLiteral("test.log")));
  EXPECT_TRUE(log.contains(QStringLiteral("Отчет 61: строка 11 не из таблицы шаблона"))) << log.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex::reporttest

namespace tavex::reporttest {
namespace {

TEST(KeyedTally, KeepsFirstSeenKeysAndTheirForm) {
  TKeyedTally<> counts;
  for (const char* key : {"A", "b", "a", "B", "c"}) counts.Add(QString::fromUtf8(key));
  ASSERT_EQ(counts.Items().size(), 3u);
  EXPECT_EQ(counts.Items()[0], std::make_pair(QStringLiteral("A"), 2));
  EXPECT_EQ(counts.Items()[1], std::make_pair(QStringLiteral("b"), 2));
  TKeyedTally<double> lengths(Qt::CaseSensitive);
  lengths.Add(QStringLiteral("АС-70"), 100);
  lengths.Add(QStringLiteral("ас-70"), 20);
  lengths.Add(QStringLiteral("АС-70"), 50);
  ASSERT_EQ(lengths.Items().size(), 2u);
  EXPECT_DOUBLE_EQ(lengths.Items()[0].second, 150);
}

}  // namespace
}  // namespace tavex::reporttest
