// The dictionaries' services in the plug-in: installed, they answer the
// information system's members and the map tools in the stand-in host with
// their windows (answered by script).
#include "ui/dictionaries/dictionary_services.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "host/model/project_file.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/map/map_modes.h"
#include "plugin/core/test_support_services.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"
#include "testing/printers.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "ui/dictionaries/select_dict_value.h"
#include "ui/dictionaries/unbind_form.h"

namespace tavex {
namespace {

// The view spans 800 by 400 map units on 800 by 400 pixels, one unit to a pixel. Map y grows
// upwards and mouse y downwards, so a map y is clicked at kDictViewHeight minus y.
constexpr int kDictViewHeight = 400;

class DictionaryServicesTest : public testing::TPluginTest {
 protected:
  // Both sets of services are registered before the information system opens, and the log is
  // directed to a file of this test so that a test can read it back. The map must be open before
  // Connect, and the view is set last, once there is a container to set it on.
  void SetUp() override {
    UseServices(InstallMapServices, UninstallMapServices);
    UseServices(InstallDictionaryServices, UninstallDictionaryServices);
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    OpenInfoSystem();
    const QString demo = testing::DemoProjectFile();
    ASSERT_FALSE(demo.isEmpty()) << "host/demo/demo.json not found";
    FProject = host::LoadProjectFile(demo);
    FItem = FProject->MapItems().front();
    {
      // The demo's server taken as the user's own: its map opens unasked.
      testing::TProjectSettingsAsOwn own(*FProject);
      FApp->AddProject(FProject, false);
      FApp->OpenMap(FItem);
    }
    ASSERT_TRUE(FItem->IsOpen());
    Connect();
    // A fatal assertion inside Connect leaves only Connect, so the failure has to be asked for
    // here, or the deletions below would run without a connection.
    if (HasFatalFailure()) return;
    for (const char* table : {"Архив_изменений", "История_изменения_владельца", "Объект"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
    FItem->HostMap()->Container()->SetView(QRectF(0, 0, 800, kDictViewHeight), 800, kDictViewHeight);
  }
  // The current editor is dropped before the base class takes its part down, so that it is not
  // left over for the next test.
  void TearDown() override {
    CurrentMapEditor.reset();
    TPluginTest::TearDown();
  }
  // A failed statement is a fatal failure, but it ends only this helper: the calling test goes on
  // unless it checks HasFatalFailure.
  static void Exec(const QString& Sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(Sql)) << Sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  ComPtr<host::THostMapContainer> Container() const { return FItem->HostMap()->Container(); }
  // Switches the map to the named mode, adding the mode first if the map does not list it. The
  // second call then finds it in the loop; the recursion ends only because AddMode makes a mode
  // whose Name() equals the name given.
  void UseMode(const QString& Name) {
    for (const auto& mode : FItem->HostMap()->AllModes())
      if (mode->Name() == Name) return Container()->SetCurrentMode(mode.get());
    FItem->HostMap()->AddMode(Name);
    UseMode(Name);
  }

  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FItem;
};

// Clicks a figure already linked to an object and cancels the question: the dialog must name the
// linked object, and the object chooser must not open.
TEST_F(DictionaryServicesTest, TheBindToolAsksTheRebindQuestionForABoundFigure) {
  ComPtr<IPowerObject> bound = FInfo->AddObject(ObjectKindNumber(potSupport));
  bound->SetName(QStringLiteral("Опора 1"));
  bound->Post();
  auto shapes = MakeComObject<host::THostLayer>(QStringLiteral("Опоры"), 2, 13);
  shapes->AddFieldDef({QStringLiteral("ID"), 0, 10, 0});
  shapes->AddFieldDef({QStringLiteral("_LINK"), 2, 40, 0});
  FItem->HostMap()->AddLayer(shapes);
  // The property's name ends in 13, the number the layer was created with above, so the two have
  // to change together.
  FItem->HostProperties()->SetValue(QStringLiteral("OVPower_Layers_13"), TVariant(QStringLiteral("1[31,];")));
  auto figure = shapes->AddFeature(1, host::TGeometryType::Point, {QPointF(100, 350)});
  // The link is the object's GUID stored in the figure's _LINK field, which is what makes the
  // figure count as bound.
  figure->SetValueOf(QStringLiteral("_LINK"), TVariant(bound->GUID()));
  bool chooser = false;
  testing::TScopedCatalogueWindows catalogue;
  // Stands in for the object chooser: it records that it was called and returns -1, so a chooser
  // opened by mistake shows up in the flag instead of blocking the test.
  catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    chooser = true;
    return -1;
  };
  ui::ScriptedAnswers answers;
  QString title, name;
  // The answer is queued before the click because the dialog is answered while MouseDown is still
  // running. The cast to a reference throws if another kind of dialog appears.
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TUnBindForm&>(d);
    title = form.windowTitle();
    name = form.Value(1)->text();
    return ui::mrCancel;
  });
  UseMode(QStringLiteral("OVPower_Bind"));
  // The figure lies at map point (100, 350), so the click goes to x 100 and y 400 - 350 = 50.
  FApp->MouseDown(1, 0, 100, kDictViewHeight - 350);
  EXPECT_EQ(title, "Связать с другим объектом?");
  EXPECT_EQ(name, "Опора 1");
  EXPECT_FALSE(chooser) << "a refused rebind chooses nothing";
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  for (const QString& line : testing::LogLines(FSettings.Path(QStringLiteral("test.log"))))
    EXPECT_FALSE(line.contains(QStringLiteral("не подключена"))) << line.toStdString();
}

// Goes through the picker, the dictionary editor and the deletion question in turn, all from one
// queue of scripted answers, so each answer is added just before the call that uses it.
TEST_F(DictionaryServicesTest, TheInformationSystemReachesThePickerByNameAndAsksBeforeDeleting) {
  // Emptied first so that the inserted record is the only one and its place in the list is known.
  Exec("DELETE FROM Справочник_типов_кровель");
  Exec("INSERT INTO Справочник_типов_кровель (Код_типа_кровли, Описание) VALUES (4, 'Шифер')");
  ui::ScriptedAnswers answers;
  QString title;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TSelectDictValueFrm&>(d);
    title = d.windowTitle();
    // Row 1, not row 0, is the single record: choosing it has to give key 4.
    form.TypesList()->setCurrentRow(1);
    return ui::mrOk;
  });
  // Called by its name in a string with arguments packed as variants, so this also checks the name
  // lookup and the conversion of the arguments, which a direct C++ call would skip.
  const TVariant key = OleCallMethod(static_cast<IPowerInfoSystem*>(FInfo.get()), QStringLiteral("SelectDictValue"),
                                     {TVariant(int32_t(pdRoofType)), TVariant(QString())});
  EXPECT_EQ(key.ToInteger(), 4);
  EXPECT_EQ(title, "Выбор значения");

  // The dictionary editor by name, on the record given.
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TDictEditForm&>(d);
    // Here title carries the table name of the dictionary the editor opened, not a window caption.
    title = form.ActiveDict.TableName;
    return ui::mrOk;
  });
  const TVariant chosen = OleCallMethod(static_cast<IPowerInfoSystem*>(FInfo.get()), QStringLiteral("EditDictionariesEx"),
                                        {TVariant(int32_t(pdRoofType)), TVariant(int32_t(4))});
  // The script accepts the dialog without choosing a row, so the 4 returned is the record the
  // editor was opened on.
  EXPECT_EQ(chosen.ToInteger(), 4);
  // Compared in lower case, so the letter case of the table name does not matter.
  EXPECT_EQ(title.toLower(), "справочник_типов_кровель");

  ComPtr<IPowerObject> object = FInfo->AddObject(ObjectKindNumber(potSupport));
  object->SetName(QStringLiteral("Опора 7"));
  object->Post();
  answers.AnswerDialog([&](QDialog& d) {
    title = d.windowTitle();
    return ui::mrCancel;
  });
  // Cancelling must return false and leave the object in place: the second call, answered with OK,
  // deletes the same Id.
  EXPECT_FALSE(FInfo->DeleteObject(object->Id(), false));
  EXPECT_EQ(title, "Удалить объект?");
  answers.AnswerDialog(ui::mrOk);
  EXPECT_TRUE(FInfo->DeleteObject(object->Id(), false));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex
