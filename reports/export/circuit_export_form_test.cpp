/*
 * Drives the export window through the information system's Export2Circuit, with a host project,
 * map and layers built in memory and with dialog answers queued beforehand, since the call is
 * modal. The first test covers which layers are listed and checked, and that ticks are remembered
 * between openings. The second exports a substation, a section and a load into a layer each and
 * checks the message, the written fields and the progress calls. Both end by checking that the
 * answer queue met no problems.
 */
#include "reports/export/circuit_export_form.h"

#include <QCheckBox>
#include <QTreeWidget>

#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "objects/typelib/consumers_interfaces.h"
#include "platform/automation/dispatch.h"
#include "testing/report_fixture.h"
#include "reports/services/report_services.h"

namespace tavex {
namespace {

class CircuitExportForm : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    InstallReportServices();
  }
  void TearDown() override {
    // The reverse of SetUp: the services go while the base fixture is still in place.
    UninstallReportServices();
    TReportTest::TearDown();
  }
};

TEST_F(CircuitExportForm, OpensFromTheInformationSystemWithTheMapsCalculationLayers) {
  auto project = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
  auto map = project->NewMap(QStringLiteral("Карта"));
  auto visible = MakeComObject<host::THostLayer>(QStringLiteral("Линии"), 5, 4);
  auto hidden = MakeComObject<host::THostLayer>(QStringLiteral("Кабели"), 5, 6);
  // Visibility is what tells this layer from the first: both are listed below, but this one
  // arrives unchecked.
  hidden->SetVisible(false);
  map->HostMap()->AddLayer(visible);
  map->HostMap()->AddLayer(hidden);
  // Sequence number 9 gets no layer setting below, so this layer must be missing from the list,
  // which leaves two of three.
  map->HostMap()->AddLayer(MakeComObject<host::THostLayer>(QStringLiteral("Подложка"), 5, 9));
  FHost->AddProject(project, false);
  FHost->OpenMap(map);
  // Added after OpenMap because ActiveMapSettings belongs to the map that is open.
  for (int32_t seq : {4, 6})
    FInfo->ActiveMapSettings()->AddLayerSetting(seq)->AddFeatureSetting(1)->AddObjectType(
        ObjectKindNumber(potAirLinePiece));

  FAnswers.AnswerDialog([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Экспорт параметров в TavexKorvel"));
    auto* list = d.findChild<QTreeWidget*>(QStringLiteral("LayersListView"));
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // EXPECT_EQ does not stop the test, and topLevelItem gives null for a missing row, so the rows
    // are read only if both are there.
    if (list->topLevelItemCount() == 2) {
      EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Линии"));
      EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
      EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
    }
    EXPECT_FALSE(d.findChild<QCheckBox*>(QStringLiteral("LineParamsBox"))->isChecked());
    d.findChild<QCheckBox*>(QStringLiteral("LineParamsBox"))->setChecked(true);
    return ui::mrOk;
  });
  // This second answer is for the message box with the result. The layers hold no features, so the
  // text is the one for an empty export.
  FAnswers.Answer(ui::mrOk);
  FInfo->Export2Circuit();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Данные ни одного объекта не были экспортированы!"));

  // The ticked kinds come back the next time.
  FAnswers.AnswerDialog([](QDialog& d) {
    EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("LineParamsBox"))->isChecked());
    EXPECT_FALSE(d.findChild<QCheckBox*>(QStringLiteral("TransBox"))->isChecked());
    // Cancelling brings up no result message, so no further answer is queued.
    return ui::mrCancel;
  });
  // The member answers by name too, as scripts and the host's action call it.
  OleCallMethod(static_cast<IPowerInfoSystem*>(FInfo.get()), QStringLiteral("Export2Circuit"));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

TEST_F(CircuitExportForm, EveryTickedKindIsExportedIntoTheCheckedLayersAndCounted) {
  auto object = [&](PowerObjectTypesConstants Type, int32_t Owner, const char* Name) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(Type));
    // Owner 0 stands for an object without an owner, as for the substation.
    if (Owner) o->SetOwnerID(Owner);
    o->SetName(QString::fromUtf8(Name));
    o->Post();
    return o;
  };
  ComPtr<IPowerObject> station = object(potSubStation, 0, "ПС-5");
  ComPtr<IPowerObject> section = object(potSection, station->Id(), "Секция 1");
  ComPtr<IPowerConsumer> load = FInfo->AddObject(ObjectKindNumber(potConsumer)).As<IPowerConsumer>();
  load->SetName(QStringLiteral("Нагрузка"));
  // Expected in field P as 2.5, that is, divided by 1000.
  load->SetPnom(2500);
  load->Post();

  auto project = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
  auto map = project->NewMap(QStringLiteral("Карта"));
  auto layer = [&](const char* Name, int32_t Seq) {
    auto l = MakeComObject<host::THostLayer>(QString::fromUtf8(Name), 5, Seq);
    // The record has just these three fields; values a writer offers under other names are
    // skipped.
    for (const char* f : {"Name", "P", "U"}) l->AddFieldDef(host::TFieldDef{QString::fromUtf8(f), 2});
    map->HostMap()->AddLayer(l);
    return l;
  };
  auto linked = [](host::THostLayer* L, IPowerObject* O) {
    // Feature definition 1 is the one that AddFeatureSetting(1) configures below; with another
    // number the pass would not find the feature.
    auto f = L->AddFeature(1, host::TGeometryType::Point, {QPointF(0, 0)});
    // The GUID ties the map feature to the database object.
    f->SetLinkObject(true, O->GUID());
    return f;
  };
  auto stations = layer("Подстанции", 4);
  auto sections = layer("Секции", 6);
  auto loads = layer("Нагрузки", 8);
  // The features are kept so that their fields can be read after the export.
  auto s = linked(stations.get(), station.get());
  auto c = linked(sections.get(), section.get());
  auto l = linked(loads.get(), load.get());
  FHost->AddProject(project, false);
  FHost->OpenMap(map);
  // The project brought its own connection: back to the test database.
  FInfo->SetDBConnectionString(testing::AdoConnectionString());
  ASSERT_TRUE(TryConnectDatabase());
  // The settings of the map that is open.
  for (auto [seq, type] : {std::pair{4, potSubStation}, {6, potSection}, {8, potConsumer}})
    FInfo->ActiveMapSettings()->AddLayerSetting(seq)->AddFeatureSetting(1)->AddObjectType(ObjectKindNumber(type));

  FAnswers.AnswerDialog([](QDialog& d) {
    // findChildren also returns the hidden AutoCalcBox, which is left out by name. The seven
    // others tick all eight kinds, as loads and motors share a box.
    for (QCheckBox* box : d.findChildren<QCheckBox*>())
      if (box->objectName() != QStringLiteral("AutoCalcBox")) box->setChecked(true);
    return ui::mrOk;
  });
  FAnswers.Answer(ui::mrOk);
  OleCallMethod(static_cast<IPowerInfoSystem*>(FInfo.get()), QStringLiteral("Export2Circuit"));
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Результаты экспорта:\r\nЛиний = 0\r\nТрансформаторов = 0\r\n"
                                                "Компенсирующих устройств = 0\r\nНагрузок = 1\r\nДвигателей = 0\r\n"
                                                "Подстанций = 1\r\nСекций = 1\r\nВыключателей = 0"));
  EXPECT_EQ(s->ValueOf(QStringLiteral("Name")).ToString(), QStringLiteral("ПС-5"));
  // A section is written with its owner's name in front: "ПС-5" and "Секция 1" give "ПС-5 Секция
  // 1".
  EXPECT_EQ(c->ValueOf(QStringLiteral("Name")).ToString(), QStringLiteral("ПС-5 Секция 1"));
  EXPECT_DOUBLE_EQ(l->ValueOf(QStringLiteral("P")).ToDouble(), 2.5);
  // Follows from the Edit and Post on the feature; without the mark the host would not keep the
  // record.
  EXPECT_TRUE(loads->Modified());
  // One progress run per pass, each ended.
  EXPECT_EQ(FHost->ProgressStarts(), 3);
  EXPECT_EQ(FHost->ProgressEnds(), FHost->ProgressStarts());
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex
