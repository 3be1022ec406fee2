// The repair marks on a map window of the stand-in host, drawn offscreen.
#include "plugin/map/inactive_hints.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "platform/automation/guid.h"
#include "plugin/core/map_hints.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// Checks that objects with an open repair get one mark each and that the marks are painted where
// their figures lie. The fixture builds a project with one map and one layer, makes that map the
// current editor, and then fills the work tables of a test database. A helper stores a line, its
// linked figure and, if asked, a work, so the test can set cases that must be marked beside cases
// that must not.
class InactiveHintsTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    OpenInfoSystem();
    FProject = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
    FMap = FProject->NewMap(QStringLiteral("Карта"));
    FLayer = MakeComObject<host::THostLayer>(QStringLiteral("Линии"), 5, 4);
    FLayer->AddFieldDef({QStringLiteral("_Link"), 2, 38, 0});
    FMap->HostMap()->AddLayer(FLayer);
    FApp->AddProject(FProject, false);
    FApp->OpenMap(FMap);
    // The 4 repeats the last number the layer was created with, and the 1 is the definition given
    // to AddFeature below. Both have to agree for the setting to cover the test's figures.
    FInfo->ActiveMapSettings()->AddLayerSetting(4)->AddFeatureSetting(1)->AddObjectType(8);
    CurrentMapEditor = FMap->Editor();
    // Connected after the project opened: its settings name another server.
    Connect();
    // A fatal failure inside Connect returns only from Connect, so SetUp has to stop by itself
    // before it runs any SQL.
    if (HasFatalFailure()) return;
    // Работа goes first because its rows carry the codes of the other two tables.
    for (const char* t : {"Работа", "Справочник_видов_работ", "Объект"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) "
                        "VALUES (1, 'Осмотр', 3), (2, 'Ремонт', 5)"));
  }
  void TearDown() override {
    // Hints() reads through FInfo, so the marks are cleared before the base fixture is torn down.
    Hints().ClearHints();
    CurrentMapEditor.reset();
    TPluginTest::TearDown();
  }
  // ASSERT_TRUE needs a function returning void, and a failure leaves only Exec, not its caller.
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
  }
  // A stored line with a figure at (x, y) linked to it, and a work of a kind
  // (0: none) ended at End (NULL: open).
  ComPtr<IPowerObject> Line(const QString& name, double x, double y, int kind, const char* end = "NULL") {
    ComPtr<IPowerObject> line = FInfo->AddObject(ObjectKindNumber(potLine10));
    line->SetName(name);
    // Posted before its GUID and Id are used, since the figure's link and the work row must name a
    // stored object.
    line->Post();
    auto figure = FLayer->AddFeature(1, host::TGeometryType::Point, {QPointF(x, y)});
    figure->SetValueOf(QStringLiteral("_Link"), TVariant(line->GUID()));
    if (kind)
      Exec(QStringLiteral("INSERT INTO Работа (Код_объекта, Код_вида_работы, Дата_окончания_по_факту, GUID_работы) "
                          "VALUES (%1, %2, %3, '%4')")
               .arg(line->Id())
               .arg(kind)
               .arg(QString::fromUtf8(end), GUIDToString(CreateGUID())));
    return line;
  }
  TMapHints& Hints() { return *FInfo->MapHints(); }

  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FMap;
  ComPtr<host::THostLayer> FLayer;
};

TEST_F(InactiveHintsTest, MarksObjectsUnderRepairOnceAndDrawsThem) {
  ComPtr<IPowerObject> repaired = Line(QStringLiteral("В ремонте"), 60, 40, 2);
  Line(QStringLiteral("Осмотр"), 150, 40, 1);
  Line(QStringLiteral("Ремонт окончен"), 150, 100, 2, "'2026-01-01'");
  // The zero date counts as no end date, so this repair is still open and its mark is expected at
  // (60, 100).
  Line(QStringLiteral("Нулевая дата"), 60, 100, 2, "'1899-12-30'");
  Line(QStringLiteral("Без работ"), 100, 70, 0);
  FLayer->AddFeature(1, host::TGeometryType::Point, {QPointF(10, 10)});  // no link
  host::THostMapContainer& container = *FMap->HostMap()->Container();
  // Read after the figures are placed, so the later comparison sees only redraws that follow.
  const uint64_t redraws = container.RedrawCount();

  ShowInactiveHints(FInfo.get());
  // The second call must not add the marks again: the count stays 2 instead of becoming 4.
  ShowInactiveHints(FInfo.get());
  ASSERT_EQ(Hints().Count(), 2);
  EXPECT_GT(container.RedrawCount(), redraws);
  auto* first = dynamic_cast<TMapObjectHint*>(Hints().Hints(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Style(), hsInactive);
  EXPECT_EQ(first->PowerObject()->Id(), repaired->Id());
  EXPECT_EQ(first->Text().value(0), QStringLiteral("В ремонте"));
  EXPECT_EQ(first->ModelPosition(), QPointF(60, 40));
  EXPECT_EQ(dynamic_cast<TMapObjectHint*>(Hints().Hints(1))->ModelPosition(), QPointF(60, 100));

  // Drawn on the map's paint: the pink box around each mark, nothing elsewhere.
  QImage image(220, 140, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    // Attached only for the rendering and detached before the painter is destroyed at the end of
    // the block.
    container.SetPainter(&painter);
    Hints().Render();
    container.SetPainter(nullptr);
  }
  image.save(FSettings.Path(QStringLiteral("hints.png")));
  auto pink = [&](int x, int y) { return image.pixelColor(x, y) == QColor(255, 128, 128); };
  int marks = 0;
  for (QPoint at : {QPoint(60, 40), QPoint(60, 100), QPoint(150, 40), QPoint(100, 70)}) {
    bool any = false;
    // Scans 61 by 13 pixels around the figure: for (60, 40) that is x from 30 to 90 and y from 38
    // to 52. One pixel of the exact colour is enough.
    for (int dx = -30; dx <= 30 && !any; ++dx)
      for (int dy = -2; dy <= 12 && !any; ++dy) any = pink(at.x() + dx, at.y() + dy);
    marks += any;
    // Both open repairs were placed at x = 60 and the other sampled points elsewhere, so x alone
    // tells what to expect.
    EXPECT_EQ(any, at.x() == 60) << at.x() << "," << at.y();
  }
  EXPECT_EQ(marks, 2);

  // Without a map window nothing changes.
  CurrentMapEditor.reset();
  ShowInactiveHints(FInfo.get());
  EXPECT_EQ(Hints().Count(), 2);
}

}  // namespace
}  // namespace tavex
