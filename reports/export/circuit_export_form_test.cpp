#include "reports/export/circuit_export_form.h"

#include <QCheckBox>
#include <QTreeWidget>

#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "platform/automation/dispatch.h"
#include "reports/testing/test_support.h"

namespace tavex {
namespace {

class CircuitExportForm : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    InstallCircuitExportServices();
  }
  void TearDown() override {
    UninstallCircuitExportServices();
    TReportTest::TearDown();
  }
};

TEST_F(CircuitExportForm, OpensFromTheInformationSystemWithTheMapsCalculationLayers) {
  auto project = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
  auto map = project->NewMap(QStringLiteral("Карта"));
  auto visible = MakeComObject<host::THostLayer>(QStringLiteral("Линии"), 5, 4);
  auto hidden = MakeComObject<host::THostLayer>(QStringLiteral("Кабели"), 5, 6);
  hidden->SetVisible(false);
  map->HostMap()->AddLayer(visible);
  map->HostMap()->AddLayer(hidden);
  map->HostMap()->AddLayer(MakeComObject<host::THostLayer>(QStringLiteral("Подложка"), 5, 9));
  FHost->AddProject(project, false);
  FHost->OpenMap(map);
  for (int32_t seq : {4, 6}) FInfo->ActiveMapSettings()->AddLayerSetting(seq)->AddFeatureSetting(1)->AddObjectType(45);

  FAnswers.AnswerDialog([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Экспорт параметров в TavexKorvel"));
    auto* list = d.findChild<QTreeWidget*>(QStringLiteral("LayersListView"));
    EXPECT_EQ(list->topLevelItemCount(), 2);
    if (list->topLevelItemCount() == 2) {
      EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Линии"));
      EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
      EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    }
    EXPECT_FALSE(d.findChild<QCheckBox*>(QStringLiteral("LineParamsBox"))->isChecked());
    d.findChild<QCheckBox*>(QStringLiteral("LineParamsBox"))->setChecked(true);
    return ui::mrOk;
  });
  FAnswers.Answer(ui::mrOk);
  FInfo->Export2Circuit();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Данные ни одного объекта не были экспортированы!"));

  // The ticked kinds come back the next time.
  FAnswers.AnswerDialog([](QDialog& d) {
    EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("LineParamsBox"))->isChecked());
    EXPECT_FALSE(d.findChild<QCheckBox*>(QStringLiteral("TransBox"))->isChecked());
    return ui::mrCancel;
  });
  // The member answers by name too, as scripts and the host's action call it.
  OleCallMethod(static_cast<IPowerInfoSystem*>(FInfo.get()), QStringLiteral("Export2Circuit"));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex
