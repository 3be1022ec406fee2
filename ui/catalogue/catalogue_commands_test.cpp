// The catalogue window's map commands on a stand-in host map with
// configured layers (binding to a figure, flash, pan, marking the nodes with
// figures) and its XML export and import.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "controls/trees/ex_tree_view.h"
#include "objects/model/simple_power_object.h"
#include "platform/system/ansi_codec.h"
#include "platform/ui/scripted_answers.h"
#include "testing/switching_map_fixture.h"
#include "ui/inventory/inventory_services.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/test_support.h"
#include "ui/inventory/exchange/xml_exchange.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

using namespace catalogue;
using catalogue_test::TNameCard;

class CatalogueMapTest : public TSwitchingMapTest {
 protected:
  void SetUp() override {
    TSwitchingMapTest::SetUp();
    if (HasFatalFailure()) return;
    SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
    Station = Object(potSubStation, QStringLiteral("ПС-1"));
    Other = Object(potSubStation, QStringLiteral("ПС-2"));
    Lonely = Object(potSubStation, QStringLiteral("ПС-3"));
    // Layer 1: the station's figure and a free one; layer 2 is for designed objects.
    OpenMap({{1, 2, QStringLiteral("1[11,];"),
              {{1, "point", {{0, 0}}, Station.get()}, {1, "point", {{10, 10}}}, {1, "point", {{5, 0}}, Other.get()}}},
             {2, 2, QStringLiteral("1[11,];"), {{1, "point", {{20, 20}}}}}},
            {QStringLiteral("OVPower_DesignedLayers=2")});
    CurrentMapEditor = ComPtr<host::IMapEditor>(Editor());
  }
  void TearDown() override {
    Window.reset();
    Roots.clear();
    SetCatalogueInfoSystem({});
    TSwitchingMapTest::TearDown();
  }
  TObjectDataForm& Open(const QList<IPowerObject*>& Objects) {
    QList<TSimplePowerObject*> roots;
    for (IPowerObject* o : Objects) {
      Roots.push_back(std::make_unique<TSimplePowerObject>(o->Id()));
      Roots.back()->SetInfoSystem(ComPtr<IPowerInfoSystem>(FInfo.get()));
      roots << Roots.back().get();
    }
    Window = std::make_unique<TObjectDataForm>();
    Window->MakeCard = [](PowerObjectTypesConstants, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
      return std::make_unique<TNameCard>(Owner);
    };
    Window->Prepare(roots, roots.size() > 1, -1);
    Window->show();
    Window->ObjTreeView()->setCurrentItem(Window->ObjTreeView()->topLevelItem(0));
    return *Window;
  }
  // The node of the named object (the roots' folders opened).
  QTreeWidgetItem* Node(const QString& Name) {
    QTreeWidget* tree = Window->ObjTreeView();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) tree->topLevelItem(i)->setExpanded(true);
    return tree->findItems(Name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
  }
  host::THostMapContainer& Container() { return *FItem->HostMap()->Container(); }
  // The "_Link" of the figure of layer Seq at the point.
  QString LinkAt(int32_t Seq, double X, double Y) {
    auto layer = FItem->HostMap()->HostLayerBySeqID(Seq);
    for (const auto& f : layer->AllFeatures())
      if (f->Points().first() == QPointF(X, Y)) return f->ValueOf(QStringLiteral("_Link")).ToString();
    return QStringLiteral("<none>");
  }
  void Bind(double X, double Y) {
    Container().SetCurrentPoint(QPointF(X, Y));
    Window->Action(QStringLiteral("ObjectLinkAction"))->trigger();
  }

  ComPtr<IPowerObject> Station, Other, Lonely;
  std::vector<std::unique_ptr<TSimplePowerObject>> Roots;
  std::unique_ptr<TObjectDataForm> Window;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

// Answers the rebind question with one of its buttons.
ui::ScriptedAnswers::TDialogHandler Press(const char* Button) {
  return [Button](QDialog& d) {
    d.findChild<QPushButton*>(QString::fromLatin1(Button))->click();
    return d.result() == ui::mrYes ? ui::mrYes : d.result() == QDialog::Accepted ? ui::mrOk : ui::mrCancel;
  };
}

TEST_F(CatalogueMapTest, BindingAsksFirstAndClearsTheOldLinkOnlyWithTheNewOne) {
  Open({Station.get()});
  const QString guid = Station->GUID();
  // A figure without object holds a link of its own (the map gives every
  // figure one).
  const QString free = LinkAt(1, 10, 10), designedFree = LinkAt(2, 20, 20);
  ui::ScriptedAnswers answers;
  // Nothing near the point: the old figure keeps its link although its
  // erasure was chosen.
  answers.AnswerDialog(Press("OkAndDeleteButton")).Answer(ui::mrOk);
  Bind(30, -30);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Ничего не выбрано"));
  EXPECT_EQ(LinkAt(1, 0, 0), guid);
  // Cancel at the rebind question.
  answers.AnswerDialog(Press("CancelButton"));
  Bind(10, 10);
  EXPECT_EQ(LinkAt(1, 10, 10), free);
  // A figure bound to another object: the stand-in refuses.
  QString asked;
  Dictionaries->OnConfirmRebindFigure = [&](IPowerObject* o) {
    asked = o->Name();
    return false;
  };
  answers.AnswerDialog(Press("OkAndDeleteButton"));
  Bind(5, 0);
  EXPECT_EQ(asked, QStringLiteral("ПС-2"));
  EXPECT_EQ(LinkAt(1, 5, 0), Other->GUID());
  EXPECT_EQ(LinkAt(1, 0, 0), guid);
  // The designed layer in existing-only mode is refused; outside it, Cancel
  // at the status question changes nothing.
  FInfo->SetUseExistingObjectsOnly(true);
  answers.AnswerDialog(Press("OkAndDeleteButton")).Answer(ui::mrOk);
  Bind(20, 20);
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Невозможно связать объект с фигурой из слоя проектируемых")));
  FInfo->SetUseExistingObjectsOnly(false);
  answers.AnswerDialog(Press("OkAndDeleteButton")).Answer(ui::mrCancel);
  Bind(20, 20);
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Существующий объект будет связан")));
  EXPECT_EQ(LinkAt(2, 20, 20), designedFree);
  EXPECT_EQ(LinkAt(1, 0, 0), guid);
  EXPECT_EQ(Container().ShownFeatures().size(), 0u);

  // "Назначить и стереть старое": the new figure gets the GUID, the old one loses it.
  answers.AnswerDialog(Press("OkAndDeleteButton"));
  Bind(10.2, 10);
  EXPECT_EQ(LinkAt(1, 10, 10), guid);
  EXPECT_EQ(LinkAt(1, 0, 0), QString());
  EXPECT_EQ(NodeOverlay(Window->ObjTreeView()->currentItem()), 1);
  EXPECT_EQ(Container().ShownFeatures().size(), 1u);
  EXPECT_EQ(Window->windowOpacity(), 1.0);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QStringLiteral("; ")).toStdString();
}

TEST_F(CatalogueMapTest, FlashPanAndMarkingTheNodesWithFigures) {
  Open({Station.get(), Lonely.get()});
  ui::ScriptedAnswers answers;
  // ПС-3 has no figure.
  QTreeWidgetItem* lonely = Node(QStringLiteral("ПС-3"));
  ASSERT_NE(lonely, nullptr);
  Window->ObjTreeView()->setCurrentItem(lonely);
  answers.Answer(ui::mrOk);
  Window->Action(QStringLiteral("ObjectFlashAction"))->trigger();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Изображение объекта не найдено"));
  EXPECT_EQ(answers.Questions().last().Caption, QStringLiteral("Подсветить объект"));
  EXPECT_EQ(Window->windowOpacity(), 1.0);

  const uint64_t redraws = Container().RedrawCount();
  Window->Action(QStringLiteral("MapPanAction"))->trigger();
  EXPECT_EQ(Container().PanCount(), 1);
  EXPECT_GT(Container().RedrawCount(), redraws);

  QAction* mark = Window->Action(QStringLiteral("ColorizeMapAction"));
  ASSERT_TRUE(mark->isEnabled());
  mark->trigger();
  EXPECT_TRUE(FInfo->MarkObjectsInTree());
  QTreeWidgetItem* station = Node(QStringLiteral("ПС-1"));
  EXPECT_EQ(NodeOverlay(station), 1);
  EXPECT_EQ(NodeOverlay(lonely), 0);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("marked.png"));
  ASSERT_TRUE(Window->grab().save(file));
  EXPECT_FALSE(QImage(file).isNull());
  // Turning it off leaves the marks.
  mark->trigger();
  EXPECT_FALSE(FInfo->MarkObjectsInTree());
  EXPECT_EQ(NodeOverlay(station), 1);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QStringLiteral("; ")).toStdString();
}

TEST_F(CatalogueMapTest, XmlExportAndImportKeepCyrillicNames) {
  InstallInventoryServices();
  ComPtr<IPowerObject> named = Object(potSubStation, QStringLiteral("ПС А/Б"));
  Object(potSection, QStringLiteral("Секция Ё"), named.get());
  Open({named.get(), Station.get()});
  Window->ObjTreeView()->setCurrentItem(Node(QStringLiteral("ПС А/Б")));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("ПС А_Б.xml"));
  ui::ScriptedAnswers answers;
  answers.AnswerFile(file);
  Window->Action(QStringLiteral("XmlExportAction"))->trigger();
  ASSERT_TRUE(QFile::exists(file)) << answers.Problems().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(answers.Questions().last().Text, QStringLiteral("ПС А_Б"));
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
  ASSERT_TRUE(lint.waitForFinished(-1));
  EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

  // Imported under another object: the names come back exactly, also from a
  // windows-1251 file without declaration.
  const QString legacy = dir.filePath(QStringLiteral("old.xml"));
  {
    QFile out(legacy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    QString text = QString::fromUtf8(bytes);
    text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
    out.write(StringToAnsi(text));
  }
  for (const QString& source : {file, legacy}) {
    objtest::Exec(QStringLiteral("DELETE FROM Объект WHERE Наименование IN ('ПС А/Б', 'Секция Ё')"));
    Window->ObjTreeView()->setCurrentItem(Node(QStringLiteral("ПС-1")));
    answers.AnswerFile(source);
    answers.Answer(ui::mrOk);
    Window->Action(QStringLiteral("XmlImportAction"))->trigger();
    // The user hears what was written, and the tree shows it.
    EXPECT_EQ(answers.LastText(), QStringLiteral("Импорт из XML завершен: записано объектов: 2."));
    EXPECT_EQ(answers.Questions().last().Type, ui::mtInformation);
    EXPECT_EQ(objtest::Rows(QStringLiteral("SELECT o.Наименование, w.Наименование FROM Объект o JOIN Объект w ON "
                                           "w.Код_объекта = o.Код_объекта_владельца WHERE o.Наименование IN "
                                           "('ПС А/Б', 'Секция Ё') ORDER BY 1")),
              QStringLiteral("ПС А/Б,ПС-1|Секция Ё,ПС А/Б"))
        << source.toStdString() << answers.Problems().join(QStringLiteral("; ")).toStdString();
  }
  UninstallInventoryServices();
}

}  // namespace
}  // namespace tavex
