/*
 * Checks the wizard's query step at three depths. The first test compares statement texts and
 * bound values for three SQL dialects without running them; the fixture tests then run statements
 * on PostgreSQL against a small net of objects and works; the last one drives the whole form up to
 * a registered report generator. SetUp's objects 1 to 4 are shared by the fixture tests, and their
 * names, parents and work dates are chosen so that each condition separates them differently.
 */
#include "reports/wizard/wizard_query.h"
#include "db/module/test_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include "db/dialect/dialect.h"
#include "db/types/voltage_classes.h"
#include "reports/kinds/report_kinds.h"
#include "reports/selector/report_selector.h"
#include "reports/wizard/param_list.h"
#include "reports/wizard/wizard_form.h"
#include "testing/report_fixture.h"

namespace tavex::wizard {
namespace {

// Builds a list with a single name entry. The filter is switched on both in the entry and in the
// list, because WizardTypeStatement looks at both flags; ftNone leaves both off.
TParamList NamedList(PowerObjectTypesConstants Type, TFilterType Filter, const QString& Text) {
  TParamList list;
  auto p = std::make_unique<TParam>();
  p->ParamType = ptString;
  p->ParamName = QStringLiteral("Наименование");
  p->ObjType = Type;
  p->Filtered = Filter != ftNone;
  p->FilterType = Filter;
  p->FilterValue = TVariant(Text);
  list.Add(std::move(p));
  list.Filtered = Filter != ftNone;
  return list;
}

// The conditions are tried one at a time, with c reset between them, so each expected ending
// belongs to one condition.
TEST(WizardStatement, TheConditionsMakeTheTextOfEachDialect) {
  const TSQLDialect ms = DialectFor(kMSSQLServer), pg = DialectFor(kPostgreSQL), ora = DialectFor(kOracle);
  const TParamList none;
  TWizardConditions c;
  EXPECT_EQ(WizardTypeStatement(c, none, potSubStation, true, pg).Sql,
            QStringLiteral("SELECT Таб1.Код_объекта FROM Объект Таб1 WHERE Код_типа_объекта=11"));
  // The SQL Server dialect puts "dbo." before the function name; the Oracle case further down
  // expects no prefix.
  c.Owner = true;
  c.OwnerID = 12;
  EXPECT_EQ(WizardTypeStatement(c, none, potSubStation, false, ms).Sql,
            QStringLiteral("SELECT Tab1.Код_объекта FROM Объект Tab1 WHERE Код_типа_объекта=11 AND "
                           "dbo.GetOwnerOrgID(Код_объекта) = 12"));
  c = {};
  c.Attendant = true;
  c.AttendantID = 5;
  EXPECT_TRUE(WizardTypeStatement(c, none, potSubStation, false, ora)
                  .Sql.endsWith(QStringLiteral(" AND GetAttendantOrgID(Код_объекта) = 5")));
  c = {};
  // The user's name text is bound, never spliced.
  const TWizardStatement eq =
      WizardTypeStatement(c, NamedList(potSubStation, ftEqual, QStringLiteral("ПС 'A'")), potSubStation, true, ms);
  EXPECT_TRUE(eq.Sql.endsWith(QStringLiteral(" AND Наименование = :WizardName")));
  // The quotes arrive in the parameter undoubled, just as typed.
  EXPECT_EQ(eq.Params.value(0).second.toString(), QStringLiteral("ПС 'A'"));
  const TWizardStatement like =
      WizardTypeStatement(c, NamedList(potSubStation, ftContain, QStringLiteral("5%_!")), potSubStation, true, pg);
  EXPECT_TRUE(like.Sql.endsWith(QStringLiteral(" AND Наименование ILIKE :WizardName ESCAPE '!'"))) << like.Sql.toStdString();
  // LikeLiteral turns "5%_!" into "5!%!_!!", and the two outer "%" are added afterwards,
  // unescaped, so they still match any text.
  EXPECT_EQ(like.Params.value(0).second.toString(), QStringLiteral("%5!%!_!!%"));
  // The list filters the name for potTransformer2W, so the lookup for potSubStation finds no entry
  // and no name condition appears.
  EXPECT_FALSE(WizardTypeStatement(c, NamedList(potTransformer2W, ftEqual, QStringLiteral("x")), potSubStation, true, pg)
                   .Sql.contains(QStringLiteral("Наименование")))
      << "another type's name filter";
  // Two work kinds of the type, one of another.
  c.Events = true;
  // The middle work belongs to another type. The expected text numbers the remaining two 0 and 1,
  // so the counter must skip it rather than follow its position in Works.
  c.Works = {{potSubStation, 3, 45000, 45100}, {potTransformer2W, 4, 45000, 45100}, {potSubStation, 5, 45000, 45100}};
  const TWizardStatement works = WizardTypeStatement(c, none, potSubStation, false, pg);
  EXPECT_TRUE(works.Sql.endsWith(QStringLiteral(
      " AND Код_объекта IN (SELECT Код_объекта FROM Работа WHERE (Код_вида_работы = 3 AND Дата_начала_по_факту >= "
      ":WizardBegin0 AND Дата_окончания_по_факту <= :WizardEnd0) OR (Код_вида_работы = 5 AND Дата_начала_по_факту >= "
      ":WizardBegin1 AND Дата_окончания_по_факту <= :WizardEnd1))")))
      << works.Sql.toStdString();
  // Two works, each with a begin and an end.
  EXPECT_EQ(works.Params.size(), 4);
  c = {};
  c.Parent = true;
  c.ParentObjects = {5, 7};
  // The same condition in three dialects: the truth literal and the function prefix are the parts
  // that differ.
  for (const auto& [dialect, truth, prefix] : {std::tuple{&pg, "TRUE", ""}, std::tuple{&ms, "1", "dbo."},
                                                std::tuple{&ora, "1", ""}})
    EXPECT_TRUE(WizardTypeStatement(c, none, potSubStation, true, *dialect)
                    .Sql.endsWith(QStringLiteral(" AND  EXISTS\r   (  SELECT 1\r      FROM Объект Владельцы\r      WHERE "
                                                 "Владельцы.Код_объекта in (5,7)\r      AND %1BelongsToObj(Таб1.Код_"
                                                 "объекта, Владельцы.Код_объекта) = %2\r   )")
                                      .arg(QString::fromLatin1(prefix), QString::fromLatin1(truth))));
  // The root "Все объекты" among the marks: every object qualifies.
  c.ParentObjects = {0, 7};
  EXPECT_FALSE(WizardTypeStatement(c, none, potSubStation, true, pg).Sql.contains(QStringLiteral("EXISTS")));
}

// Holds a net (1) with two substations (2 and 3) and a third substation (4) outside it, plus one
// work for each substation.
class WizardQuery : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    Object(1, potPowerNet, 0, "Сеть 1");
    // After the splice the names of 2 and 3 differ in one character, "_" against "x". A LIKE that
    // took "_" as a wildcard would find both.
    Object(2, potSubStation, 1, "ПС ''A'' 50%_1");  // the helper splices the name
    Object(3, potSubStation, 1, "ПС ''A'' 50%x1");
    Object(4, potSubStation, 0, "ПС Б");
    dbtest::AddDictionaryRows("Справочник_видов_работ", {3, 5});
    // Works of kind 3 fall in March for object 2 and in July for object 3; object 4 has a March
    // work of kind 5. Dates and kinds can thus be told apart.
    Exec(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Дата_начала_по_факту, Дата_окончания_по_факту) "
                        "VALUES (2, 3, '2023-03-07', '2023-03-09'), (3, 3, '2023-07-03', '2023-07-05'), "
                        "(4, 5, '2023-03-07', '2023-03-08')"));
  }
  // Runs the substation statement with the wizard's own alias, "Tab1".
  QList<int32_t> Ids(const TWizardConditions& C, const TParamList& L) {
    return RunWizardStatement(WizardTypeStatement(C, L, potSubStation, false, DialectFor(kPostgreSQL)));
  }
};

TEST_F(WizardQuery, StatementsFindTheObjectsOnPostgreSQL) {
  const TParamList none;
  TWizardConditions c;
  // The statement has no ORDER BY, so results with more than one id are sorted before they are
  // compared.
  auto sorted = [](QList<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(Ids(c, none)), (QList<int32_t>{2, 3, 4}));
  // The lower-case "a" finds "A" because the dialect's operator is ILIKE. With "%" and "_"
  // literal, object 3's "50%x1" does not match.
  EXPECT_EQ(Ids(c, NamedList(potSubStation, ftContain, QStringLiteral("'a' 50%_"))), QList<int32_t>{2}) << "wildcards literal";
  // Equality has no escaping at all: the "%" in the text is an ordinary character here.
  EXPECT_EQ(Ids(c, NamedList(potSubStation, ftEqual, QStringLiteral("ПС 'A' 50%x1"))), QList<int32_t>{3});
  // 7 March 2023 to 10 March 2023: the first work only (not 3 July).
  c.Events = true;
  c.Works = {{potSubStation, 3, 44992, 44995}};
  EXPECT_EQ(Ids(c, none), QList<int32_t>{2});
  // A second work widens the result, since works are joined by OR: object 4 joins object 2.
  c.Works.push_back({potSubStation, 5, 44992, 44995});
  EXPECT_EQ(sorted(Ids(c, none)), (QList<int32_t>{2, 4}));
  c = {};
  c.Parent = true;
  c.ParentObjects = {1};
  // The net is the parent asked for, but the type condition keeps it out of its own result; object
  // 4 has no parent and drops out.
  EXPECT_EQ(sorted(Ids(c, none)), (QList<int32_t>{2, 3}));
  c.ParentObjects = {0};
  EXPECT_EQ(sorted(Ids(c, none)), (QList<int32_t>{2, 3, 4})) << "the root holds every object";
}

// Every line kind is recomputed before its values are read: a line of each
// kind with one overhead piece reports that piece.
TEST_F(WizardQuery, LinesOfEveryKindAreRecomputedBeforeTheyAreRead) {
  dbtest::AddDictionaryRows("Справочник_проводов", {1});
  // Ids start at 100 and go up by two per kind, which keeps them clear of SetUp's objects.
  int id = 100;
  for (PowerObjectTypesConstants type : kLineKinds) {
    const int line = id++, piece = id++;
    Object(line, type, 0, "Линия");
    Object(piece, potAirLinePiece, line, "Отрезок");
    Exec(QStringLiteral("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Длина) VALUES (%1, 1, 500)").arg(piece));
    // The list has the shape the wizard builds: a technical title whose value counts the entries
    // under it, here one, followed by that entry.
    TParamList list;
    auto title = std::make_unique<TParam>();
    title->ParamType = ptTitle;
    title->ParamName = kTechnicalTitle;
    title->ObjType = type;
    title->ParamValue = TVariant(int32_t(1));
    list.Add(std::move(title));
    auto pieces = std::make_unique<TParam>();
    pieces->Tag = 159;
    pieces->ObjType = type;
    list.Add(std::move(pieces));
    // ASSERT rather than EXPECT, as the values in the list mean something only after the object
    // was accepted and filled.
    ASSERT_TRUE(AcceptWizardObject(FInfo.get(), list, line)) << ObjectKindNumber(type);
    // Items(1) is the entry after the title; one piece was attached to the line, so it must read
    // 1.
    EXPECT_EQ(list.Items(1).ParamValue.ToInteger(), 1) << ObjectKindNumber(type);
  }
}

TEST_F(WizardQuery, OwnerAndAttendantConditionsFollowTheNearestListOnPostgreSQL) {
  // Both tables are emptied first, so the rows inserted below are the only lists in play.
  Exec(QStringLiteral("DELETE FROM PowerObjectOwners"));
  Exec(QStringLiteral("DELETE FROM PowerObjectUsers"));
  // The net's lists apply to its substations without their own; ПС Б has its own owner and no attendant.
  Exec(QStringLiteral("INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (12, false), (13, false), "
                      "(20, false), (21, false) ON CONFLICT DO NOTHING"));
  Exec(QStringLiteral("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (1, 12), (4, 13)"));
  // Object 2 has two rows of its own, one of them NULL, and is still expected under attendant 20.
  Exec(QStringLiteral("INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (1, 21), (2, NULL), (2, 20)"));
  const TParamList none;
  auto sorted = [](QList<int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  // Owner 12 reaches 2 and 3 through the net, while 4 keeps its own 13. Attendant 21 reaches 3
  // alone, because 2 has its own list. With both conditions on, an object must meet both: 12 with
  // 21 leaves 3, and 13 with 21 leaves nothing.
  struct {
    bool Owner;
    int32_t OwnerID;
    bool Attendant;
    int32_t AttendantID;
    QList<int32_t> Found;
  } cases[] = {{true, 12, false, 0, {2, 3}}, {true, 13, false, 0, {4}},   {false, 0, true, 20, {2}},
               {false, 0, true, 21, {3}},    {true, 12, true, 21, {3}},   {true, 13, true, 21, {}}};
  for (const auto& k : cases) {
    TWizardConditions c;
    c.Owner = k.Owner;
    c.OwnerID = k.OwnerID;
    c.Attendant = k.Attendant;
    c.AttendantID = k.AttendantID;
    EXPECT_EQ(sorted(Ids(c, none)), k.Found) << k.OwnerID << ' ' << k.AttendantID;
  }
}

TEST_F(WizardQuery, TheStandardPathHandsTheFoundObjectsToTheChosenReport) {
  Exec(QStringLiteral("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта IN (11, 1000)"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание, Имя_папки) VALUES "
                      "(11, 'Подстанция', 'Подстанции'), (1000, 'Сеть', 'Сети')"));
  QStringList calls;
  // Stands in for the real report: it notes the kind's number and the id list it was given, and
  // adds a workbook as its output.
  RegisterReportGenerator(rkSummarySubstationEquipment, [&calls](const TReportRun& r) {
    calls << QStringLiteral("%1 %2").arg(ReportKindNumber(r.Kind)).arg(r.ObjectIDs);
    r.Application->Workbooks()->Add();
  });
  TReportWizardForm w(nullptr, FInfo.get());
  // The tree must be filled before a type can be checked in it; the loop then checks substations
  // only.
  w.FillObjectTypes();
  for (int i = 0; i < w.ObjectTypeList->topLevelItemCount(); ++i)
    if (ObjectKindFromCode(w.ObjectTypeList->topLevelItem(i)->data(0, Qt::UserRole).toInt()) == potSubStation)
      w.ObjectTypeList->topLevelItem(i)->setCheckState(0, Qt::Checked);
  // The pages count from 0, so four steps forward reach page 4.
  for (int i = 0; i < 4; ++i) w.ForwardButton->click();
  ASSERT_EQ(w.CurrentPage(), 4);
  w.StandartReportCheckBox->setChecked(true);
  // No report chosen: nothing happens.
  w.RepSelFrm->ReportsTree->setCurrentItem(w.RepSelFrm->FindNode(rkSummaryGroup));
  BuildWizardQuery(w);
  EXPECT_TRUE(calls.isEmpty());
  w.RepSelFrm->ReportsTree->setCurrentItem(w.RepSelFrm->FindNode(rkSummarySubstationEquipment));
  BuildWizardQuery(w);
  ASSERT_EQ(calls.size(), 1);
  // Either order of ids is accepted here; the sorted comparison below settles which ids came.
  EXPECT_TRUE(calls[0] == QStringLiteral("122 (2,3,4)") || calls[0].startsWith(QStringLiteral("122 ("))) << calls[0].toStdString();
  // Drops the five characters "122 (" in front and the bracket at the end: "122 (2,3,4)" has 11
  // characters, so 5 remain, "2,3,4".
  QStringList ids = calls[0].mid(5, calls[0].size() - 6).split(u',');
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"2", "3", "4"}));
  // Objects to be selected on the map, and no map window: none passes.
  w.NeedSelectedBox->setEnabled(true);
  w.NeedSelectedBox->setChecked(true);
  // The answer is queued before the call because the message is shown inside it.
  FAnswers.Answer(ui::mrOk);
  BuildWizardQuery(w);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Объектов, удовлетворяющих критерию запроса, не найдено! "));
  EXPECT_EQ(calls.size(), 1);
  w.NeedSelectedBox->setChecked(false);
  // Nothing found: the message.
  const int32_t name = w.ParamList.IndexByNameAndType(QStringLiteral("Наименование"), potSubStation);
  // The list's flag and the entry's flag are both needed, as in NamedList; with the first one off
  // the name would not limit anything.
  w.ParamList.Filtered = true;
  w.ParamList.Items(name).Filtered = true;
  w.ParamList.Items(name).FilterType = ftEqual;
  w.ParamList.Items(name).FilterValue = TVariant(QStringLiteral("нет такой"));
  FAnswers.Answer(ui::mrOk);
  BuildWizardQuery(w);
  // Counts both messages of this test, the one for the map selection and this one.
  EXPECT_EQ(FAnswers.Questions().size(), 2);
  EXPECT_EQ(calls.size(), 1);
  // The generator holds a reference to the local calls, so it must not stay registered beyond this
  // function.
  UnregisterReportGenerator(rkSummarySubstationEquipment);
}

}  // namespace
}  // namespace tavex::wizard
