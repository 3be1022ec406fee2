// The work plans window on the test database with a fixed clock: the four
// status trees with their context nodes, the overdue list, the pages, and
// the entry of the information system.

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "platform/system/clock.h"
#include "plugin/tree/power_tree.h"
#include "plugin/tree/works_tree_model.h"
#include "platform/ui/scripted_answers.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/catalogue_services.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/work_details_form.h"
#include "ui/catalogue/work_plans_form.h"

namespace tavex {
namespace {

using namespace catalogue;

class WorkPlansTest : public catalogue_test::TWorksTest {
 protected:
  void SetUp() override {
    TWorksTest::SetUp();
    if (HasFatalFailure()) return;
    // The plug-in registers the objects' works tree at start.
    SetWorksTreeFactory(&MakePowerTreeWorksModel);
  }
  void TearDown() override {
    SetWorksTreeFactory({});
    TWorksTest::TearDown();
  }
  // A work row: its id. Flags and dates as given (dates as SQL text or NULL).
  int Work(int Object, int Owner, bool Planned, bool Approved, const char* StartPlanned, const char* StartReal = "NULL") {
    return Scalar(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Код_работы_владельца, "
                                 "Является_запланированной, Является_утвержденной, Дата_начала_по_графику, "
                                 "Дата_начала_по_факту) VALUES (%1, 1, %2, %3, %4, %5, %6) RETURNING Код_работы")
                      .arg(Object)
                      .arg(Owner > 0 ? QString::number(Owner) : QStringLiteral("NULL"))
                      .arg(Planned ? "true" : "false", Approved ? "true" : "false", QString::fromLatin1(StartPlanned),
                           QString::fromLatin1(StartReal)));
  }
  static QStringList Texts(QTreeWidget* Tree) {
    QStringList texts;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) texts << Tree->topLevelItem(i)->text(0);
    return texts;
  }
  // 1 June 2025 at noon.
  TFixedNow Clock{QDateTimeToDateTime(QDateTime(QDate(2025, 6, 1), QTime(12, 0)))};
};

TEST_F(WorkPlansTest, AWorkShowsOnItsStatusPageAndAsGreyContextWhereItsSubworkIs) {
  const int top = Work(Station1, 0, true, false, "'2025-07-01'");
  const int sub = Work(Station2, top, true, true, "'2025-07-02'");
  TWorkPlansForm form(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  QTreeWidget* plan = form.StatusTree(1);
  QTreeWidget* schedule = form.StatusTree(2);
  ASSERT_EQ(plan->topLevelItemCount(), 1);
  EXPECT_EQ(TWorkPlansForm::NodeOf(plan->topLevelItem(0))->ID, top);
  EXPECT_FALSE(plan->topLevelItem(0)->foreground(0).style() != Qt::NoBrush);
  ASSERT_EQ(schedule->topLevelItemCount(), 1);
  QTreeWidgetItem* context = schedule->topLevelItem(0);
  EXPECT_NE(context->foreground(0).style(), Qt::NoBrush);
  ASSERT_EQ(context->childCount(), 1);
  EXPECT_TRUE(IsPlaceholder(context->child(0)));
  context->setExpanded(true);
  ASSERT_EQ(context->childCount(), 1);
  EXPECT_EQ(TWorkPlansForm::NodeOf(context->child(0))->ID, sub);
  EXPECT_TRUE(context->child(0)->text(0).contains(QStringLiteral("(утверждена ")));
}

TEST_F(WorkPlansTest, AWorkWithoutStatusIsCurrentAndTheOverdueListTakesPassedStartsOnly) {
  Work(Station1, 0, false, false, "NULL");
  const int overdue = Work(Station1, 0, true, true, "'2025-05-01'");
  Work(Station1, 0, true, true, "NULL");
  Work(Station1, 0, true, true, "'2025-08-01'");
  TWorkPlansForm form(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  const QStringList current = Texts(form.StatusTree(3));
  ASSERT_EQ(current.size(), 1);
  EXPECT_TRUE(current.first().endsWith(QStringLiteral("ПС-1 - Осмотр (???)"))) << current.first().toStdString();
  QTreeWidget* retarded = form.RetardedList();
  ASSERT_EQ(retarded->topLevelItemCount(), 1);
  EXPECT_EQ(retarded->topLevelItem(0)->data(0, Qt::UserRole + 93).toInt(), overdue);
  EXPECT_EQ(retarded->topLevelItem(0)->text(1), QStringLiteral("В графике"));
}

TEST_F(WorkPlansTest, PagesAcceptedTabAndAWorkDeletedMeanwhile) {
  Info->SetShowAcceptedWorks(false);
  TWorkPlansForm whole(ComPtr<IPowerObject>(), ComPtr<IPowerInfoSystem>(Info.get()));
  EXPECT_FALSE(whole.Pages()->isTabVisible(3));

  const int work = Work(Station1, 0, true, false, "'2025-07-01'");
  TWorkPlansForm form(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  QTreeWidget* plan = form.StatusTree(1);
  ASSERT_EQ(plan->topLevelItemCount(), 1);
  plan->setCurrentItem(plan->topLevelItem(0));
  Exec(QStringLiteral("DELETE FROM Работа WHERE Код_работы = %1").arg(work));
  form.Pages()->setCurrentIndex(0);
  form.EditButtonClick();
  EXPECT_EQ(plan->topLevelItemCount(), 0);

  // Page 5 is no page: the window opens on the first.
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
  ui::ScriptedAnswers answers;
  int page = -1;
  answers.AnswerDialog([&](QDialog& d) {
    page = dynamic_cast<TWorkPlansForm&>(d).Pages()->currentIndex();
    return ui::mrCancel;
  });
  ShowWorkPlans(ComPtr<IPowerObject>(), 5);
  EXPECT_EQ(page, 0);
}

TEST_F(WorkPlansTest, TheInformationSystemOpensTheWindowOnItsPage) {
  UninstallCatalogueServices();
  EXPECT_THROW(Info->ShowWorkListForm(wlRetarded), EPowerServiceMissing);
  InstallCatalogueServices();
  ui::ScriptedAnswers answers;
  int page = -1;
  answers.AnswerDialog([&](QDialog& d) {
    page = dynamic_cast<TWorkPlansForm&>(d).Pages()->currentIndex();
    return ui::mrCancel;
  });
  Info->ShowWorkListForm(wlRetarded);
  EXPECT_EQ(page, 4);
  UninstallCatalogueServices();
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

TEST_F(WorkPlansTest, TheCardAndThePlansWindowAreGrabbed) {
  const int work = Work(Station1, 0, true, false, "'2025-07-01'");
  QTemporaryDir dir;
  TWorkPlansForm plans(Info->ObjectByID(Station1), ComPtr<IPowerInfoSystem>(Info.get()));
  plans.show();
  const QString plansFile = dir.filePath(QStringLiteral("plans.png"));
  ASSERT_TRUE(plans.grab().save(plansFile));
  EXPECT_EQ(QImage(plansFile).size(), plans.size());
  TWorkDetailsForm card(Info->WorkByID(work));
  card.RefreshButtonClick();
  card.show();
  const QString cardFile = dir.filePath(QStringLiteral("card.png"));
  ASSERT_TRUE(card.grab().save(cardFile));
  EXPECT_EQ(QImage(cardFile).size(), card.size());
  EXPECT_EQ(card.WorksTreeView()->topLevelItemCount(), 1);
}

}  // namespace
}  // namespace tavex
