// The layer set-up dialog on the demo project, with the object types of the
// test database, driven offscreen and answered by the test.
#include "plugin/setup/set_layers_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "host/model/project_file.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/setup/setup_system_form.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// Drives the layer dialog through scripted answers instead of a user. The suite set-up puts a
// small type dictionary in the database, and SetUp opens the demo map and makes it the active map
// of the information system. A test then writes layer settings as text into the map's properties,
// queues its answers and calls ShowSetLayersForm, during which the queued lambda works the
// controls and returns the closing result. What OK wrote or Cancel undid is read afterwards from
// the map or its settings, so answers must be queued before the call.
class SetLayersFormTest : public testing::TPluginTest {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::SchemaDatabase());
    // A few types of the test's own in place of the schema's.
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Характеристики_типов_объектов")));
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Справочник_типов_объектов")));
    // The codes are inserted out of order and the dialog is expected to list them by code: 8, 11,
    // 30, 50. Type 13 is there to show that the dialog leaves it out.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES "
        "(11, 'Подстанция'), (13, 'Скрытый тип'), (8, 'Опора'), (30, 'Линия'), (50, 'РУ')")));
  }

  // The order matters: the information system is opened on a loaded project, then pointed at the
  // test database, and the map is set last, on the finished system. A failed assertion here makes
  // the test framework skip the test body.
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    const QString demo = testing::DemoProjectFile();
    ASSERT_FALSE(demo.isEmpty()) << "host/demo/demo.json not found";
    FProject = host::LoadProjectFile(demo);
    FItem = FProject->MapItems().front();
    if (!FItem->IsOpen()) FItem->OpenWindow();
    OpenInfoSystem();
    PointAtDatabase();
    // The cast to IProjectMap picks one interface base of the host object before the IDispatch of
    // that object is asked for.
    FInfo->ActiveMapSettings()->SetMap(
        TVariant(ComPtr<IUnknown>(static_cast<host::IProjectMap*>(FItem.get())).As<IDispatch>()));
  }

  // Layer settings live here as text under "OVPower_Layers_" plus the layer's sequence number. The
  // value "-1[11,50,];" lists types 11 and 50, with a comma after each code.
  ComPtr<host::IPropertyCollection> MapProperties() { return FItem->HostProperties(); }
  // The captions of the checked object types.
  static QStringList Checked(QListWidget* list) {
    // Captions come out in list order, so a comparison with the result checks the order as well as
    // the choice.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked) out << list->item(i)->text();
    return out;
  }
  // Searches nested nodes too. The first match wins when captions repeat, and a missing caption
  // gives nullptr, which callers test before use.
  static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& caption) {
    const auto found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
  }

  ComPtr<host::THostProject> FProject;
  ComPtr<host::THostProjectMap> FItem;
};

TEST_F(SetLayersFormTest, ListsTheLayersOfGroupsAndTheObjectTypesAndChecksTheMappedOnes) {
  // The switching devices (a point layer, sequence number 2) stand for types
  // 11 and 50.
  MapProperties()->SetValue(QStringLiteral("OVPower_Layers_2"), TVariant(QStringLiteral("-1[11,50,];")));
  ui::ScriptedAnswers answers;
  // The expectations inside the lambda count for nothing if the dialog never opens; this flag,
  // checked after the call, proves that they ran.
  bool shown = false;
  // The lambda is only stored here and runs inside ShowSetLayersForm. It captures locals by
  // reference, so that call has to stay in the same scope.
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TSetLayersForm&>(d);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Настройка слоев"));
    // The group "Сеть 10 кВ" is replaced by its layers, in map order.
    QStringList layers;
    for (int i = 0; i < form.LayerSelector->count(); ++i) layers << form.LayerSelector->itemText(i);
    EXPECT_EQ(layers, (QStringList{QStringLiteral("Подстанции"), QStringLiteral("Линии"),
                                   QStringLiteral("Коммутационные аппараты"), QStringLiteral("Шины и ячейки"),
                                   QStringLiteral("Границы сетей")}));
    EXPECT_EQ(form.LayerSelector->currentText(), QStringLiteral("Коммутационные аппараты"));
    EXPECT_EQ(form.ChosenImage(), kLayerImagePoints);
    // A layer entry keeps its image under the role after Qt::UserRole, while an object type row
    // keeps its code under Qt::UserRole itself.
    EXPECT_EQ(form.LayerSelector->itemData(0, Qt::UserRole + 1).toInt(), kLayerImagePolygons);
    // The connecting line first, then the dictionary without type 13.
    QStringList types;
    for (int i = 0; i < form.ObjectsList->count(); ++i) types << form.ObjectsList->item(i)->text();
    EXPECT_EQ(types, (QStringList{QStringLiteral("Соединительная линия"), QStringLiteral("Опора"),
                                  QStringLiteral("Подстанция"), QStringLiteral("Линия"), QStringLiteral("РУ")}));
    // Code 10001 is not among the inserted rows, so this entry does not depend on the dictionary.
    EXPECT_EQ(form.ObjectsList->item(0)->data(Qt::UserRole).toInt(), 10001);
    // "Точки" is chosen with the layer, and exactly the two types are checked.
    QTreeWidgetItem* current = form.FeatureList->currentItem();
    EXPECT_TRUE(current && current->text(0) == QStringLiteral("Точки"));
    EXPECT_TRUE(form.ObjectsList->isEnabled());
    EXPECT_EQ(Checked(form.ObjectsList), (QStringList{QStringLiteral("Подстанция"), QStringLiteral("РУ")}));
    EXPECT_TRUE(form.OpenBtn->isEnabled());
    // The drop-down opens at least as wide as the widest caption plus 30.
    EXPECT_GE(form.LayerSelector->PopupWidth(),
              form.LayerSelector->fontMetrics().horizontalAdvance(QStringLiteral("Коммутационные аппараты")) + 30);
    form.grab().save(FSettings.Path(QStringLiteral("set_layers_form.png")));
    shown = true;
    return ui::mrCancel;
  });
  // The argument is a sequence number, not a list position: the substations are entry 0 but have
  // number 3.
  ShowSetLayersForm(FInfo.get(), 2);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(QFile::exists(FSettings.Path(QStringLiteral("set_layers_form.png"))));
}

TEST_F(SetLayersFormTest, UncheckingTheLastTypeDropsTheFeatureSettingAndOkWritesTheMap) {
  // With both properties gone, the lines layer starts without a setting, so one found later must
  // come from the dialog.
  MapProperties()->Delete(QStringLiteral("OVPower_Layers_1"));
  MapProperties()->Delete(QStringLiteral("OVPower_Layers_2"));
  MapProperties()->SetValue(QStringLiteral("OVPower_Layers_3"), TVariant(QStringLiteral("-1[11,];")));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TSetLayersForm&>(d);
    QListWidgetItem* substation = form.ObjectsList->findItems(QStringLiteral("Подстанция"), Qt::MatchExactly).front();
    // Changing the state from code has to reach the dialog just as a click does; the test relies
    // on the item's change signal.
    substation->setCheckState(Qt::Unchecked);
    ComPtr<ILayerSetting> layer = form.AMS->SettingBySeqID(3);
    EXPECT_TRUE(layer);
    if (layer) {
      // The emptied setting is still there at this point; it goes when another layer is chosen.
      EXPECT_EQ(layer->FeaturesCount(), 0);
    }
    // A check on the lines layer creates its setting with the type.
    form.LayerSelector->setCurrentIndex(1);
    EXPECT_EQ(form.ChosenSeqID(), 1);
    form.ObjectsList->findItems(QStringLiteral("Опора"), Qt::MatchExactly).front()->setCheckState(Qt::Checked);
    // The emptied setting of the substations was dropped on the way.
    EXPECT_FALSE(form.AMS->SettingBySeqID(3));
    ComPtr<ILayerSetting> lines = form.AMS->SettingBySeqID(1);
    EXPECT_TRUE(lines && lines->SupportsObjectType(8));
    // click() toggles the box and emits the clicked signal, which setChecked() would not do.
    form.IsDesignedLayerBox->click();
    // The pointer fetched before the click sees the change, so the dialog edits the live setting
    // and not a copy.
    EXPECT_TRUE(lines && lines->IsDesignedLayer());
    return ui::mrOk;
  });
  ShowSetLayersForm(FInfo.get(), 3);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  // Read back from the map: the lines layer holds the support, designed.
  ComPtr<IMapSettings> settings = FInfo->ActiveMapSettings();
  // Rereading replaces what is in memory with what the map holds, so the checks below prove that
  // OK wrote the map.
  settings->ReadSettingsFromMap();
  ComPtr<ILayerSetting> lines = settings->SettingBySeqID(1);
  ASSERT_TRUE(lines);
  EXPECT_TRUE(lines->SupportsObjectType(8));
  EXPECT_TRUE(lines->IsDesignedLayer());
  EXPECT_FALSE(settings->SettingBySeqID(3));
}

TEST_F(SetLayersFormTest, CancelRestoresTheMapsSettings) {
  MapProperties()->SetValue(QStringLiteral("OVPower_Layers_3"), TVariant(QStringLiteral("-1[11,];")));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TSetLayersForm&>(d);
    form.ObjectsList->findItems(QStringLiteral("РУ"), Qt::MatchExactly).front()->setCheckState(Qt::Checked);
    // The change is already in the active settings while the dialog is open; Cancel therefore has
    // to undo it, not merely skip a write.
    EXPECT_TRUE(form.AMS->SettingBySeqID(3)->SupportsObjectType(50));
    return ui::mrCancel;
  });
  ShowSetLayersForm(FInfo.get(), 3);
  ComPtr<ILayerSetting> layer = FInfo->ActiveMapSettings()->SettingBySeqID(3);
  ASSERT_TRUE(layer);
  EXPECT_TRUE(layer->SupportsObjectType(11));
  EXPECT_FALSE(layer->SupportsObjectType(50));
  // The property text is the same as before the dialog, so nothing reached the map on the way.
  EXPECT_EQ(MapProperties()->Value(QStringLiteral("OVPower_Layers_3")).ToString(), QStringLiteral("-1[11,];"));
}

TEST_F(SetLayersFormTest, FilesOfLayerSettingsAndABadFileThatChangesNothing) {
  MapProperties()->SetValue(QStringLiteral("OVPower_Layers_3"), TVariant(QStringLiteral("-1[11,50,];")));
  const QString good = FSettings.Path(QStringLiteral("points.cfg"));
  const QString bad = FSettings.Path(QStringLiteral("bad.cfg"));
  {
    // The inner scope closes the file, which flushes the text to disk before the dialog reads it.
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a layer setting\n");
  }
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TSetLayersForm&>(d);
    // The file answer is queued before the click, because the click opens the file dialog and
    // waits for its result.
    answers.AnswerFile(good);
    form.SaveBtn->click();
    // Another layer takes the file: the same codes in the same order.
    form.LayerSelector->setCurrentIndex(2);
    // The file was saved from layer 3 and is loaded into layer 2: the number stored in it does not
    // choose the target layer.
    answers.AnswerFile(good);
    form.OpenBtn->click();
    ComPtr<ILayerSetting> switches = form.AMS->SettingBySeqID(2);
    EXPECT_TRUE(switches && switches->SupportsObjectType(11) && switches->SupportsObjectType(50));
    // A bad file leaves the setting and tells the user.
    answers.AnswerFile(bad).Answer(ui::mrOk);
    form.OpenBtn->click();
    EXPECT_TRUE(switches && switches->SupportsObjectType(11) && switches->SupportsObjectType(50));
    return ui::mrOk;
  });
  ShowSetLayersForm(FInfo.get(), 3);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("bad.cfg")));
  QFile saved(good);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The file holds the sequence number and, in parentheses, the same text as the map property.
  // Trimming ignores a line end after it.
  EXPECT_EQ(saved.readAll().trimmed(), QByteArray("3:(-1[11,50,];)"));
}

TEST_F(SetLayersFormTest, ALinkedSchemeLayerOffersTheAutomaticSetupFromTheModuleFolder) {
  // A linked layer over the structure "Электрические сети" without a setting.
  auto db = MakeComObject<host::THostDBInterface>();
  // The structure's name matters: the expected settings file name further down is built from it.
  auto structure = MakeComObject<host::THostDBStructure>(QStringLiteral("Электрические сети"));
  structure->AddGroup(QStringLiteral("Оборудование"))->AddKind(QStringLiteral("Выключатель"), 7);
  db->SetStructure(structure);
  auto linked = MakeComObject<host::THostLayer>(QStringLiteral("Схема"), 5, 40);
  linked->SetLinkedDatabase(db);
  // Adding the layer changes the loaded project in memory only for this test, since SetUp loads
  // the demo file again for the next one.
  FItem->HostMap()->AddLayer(linked);
  ui::ScriptedAnswers answers;
  // The question comes while the dialog is filled, before it shows.
  answers.Answer(ui::mrYes).Answer(ui::mrOk);
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TSetLayersForm&>(d);
    EXPECT_EQ(form.ChosenImage(), kLayerImageLinked);
    // "Группировки", then the group with its element kind.
    EXPECT_EQ(form.FeatureList->topLevelItemCount(), 2);
    QTreeWidgetItem* kind = Node(form.FeatureList, QStringLiteral("Выключатель"));
    EXPECT_TRUE(kind && kind->data(0, Qt::UserRole).toInt() == 7);
    return ui::mrCancel;
  });
  ShowSetLayersForm(FInfo.get(), 40);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  // Three answers were queued and three entries are expected. The assertion also guards the
  // indexing below.
  ASSERT_EQ(answers.Questions().size(), 3);
  EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("Выбран слой электрической схемы. Настроить автоматически?"));
  // Start and end of the message are compared separately, because the folder between them depends
  // on where the module runs.
  EXPECT_TRUE(answers.Questions()[1].Text.startsWith(QStringLiteral("Не удалось настроить соответствие автоматически.\nФайл \"")));
  EXPECT_TRUE(answers.Questions()[1].Text.endsWith(
      QStringLiteral("Настройка темы Электрические сети.cfg\"\nс настройками соответствия не найден!\n"
                     "Убедитесь в его наличии по указанному пути и повторите операцию.")));
}

TEST_F(SetLayersFormTest, ThePluginServicesOpenTheDialogs) {
  InstallSetupServices();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrCancel).AnswerDialog(ui::mrCancel);
  SetupWindows().ShowSetLayersForm(FInfo.get(), 0);
  EXPECT_FALSE(SetupWindows().ShowUseMapForm(FInfo.get()));
  // No answer may be left over: that shows that both calls really opened a dialog.
  EXPECT_EQ(answers.PendingAnswers(), 0);
  // The services are registered for the whole process, so they are removed here; after that
  // SetupWindows() must throw instead of returning something stale.
  UninstallSetupServices();
  EXPECT_THROW(SetupWindows(), EPowerServiceMissing);
}

}  // namespace
}  // namespace tavex
