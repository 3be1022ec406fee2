// The demo map saved as a map composition from the main window's menu,
// closed and opened again; a composition another user holds, and a layer
// file that is missing, as the user meets them.
#include "host/window/map_composition.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include "framework/compositions/assemblies.h"
#include "framework/compositions/bookmarks.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/composition_layer.h"
#include "framework/files/file_lock.h"
#include "framework/files/file_manager.h"
#include "framework/files/find_file.h"
#include "framework/files/mount_table.h"
#include "framework/vectors/vector_composition.h"
#include "host/model/application.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "host/window/framework_map_view.h"
#include "host/window/layer_list.h"
#include "host/window/layer_table.h"
#include "host/window/main_window.h"
#include "platform/ui/scripted_answers.h"
#include "testing/peer_tools.h"

namespace tavex::host {
namespace {

// An item of the main window's menus: "Карты/Закладки/Добавить закладку".
QAction* MenuItem(TMainWindow& Window, const QString& Path) {
  const QStringList steps = Path.split(QLatin1Char('/'));
  QList<QAction*> actions = Window.menuBar()->actions();
  QAction* found = nullptr;
  for (const QString& step : steps) {
    found = nullptr;
    for (QAction* a : actions)
      if (a->text() == step) found = a;
    if (!found) {
      ADD_FAILURE() << "no menu item " << Path.toStdString();
      return nullptr;
    }
    actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
  }
  return found;
}

struct TBookmark {
  QString Description;
  double X, Y, Scale, ScaleXY;
  int32_t Id;
  bool operator==(const TBookmark&) const = default;
};

// What the user sees of a map: its layers (each top-level layer as its file
// holds it: fields, features, values, visibility, active mark), its
// settings, the view and the bookmarks.
struct TMapPicture {
  QList<QByteArray> Layers;
  QByteArray Settings;
  QRectF View;
  std::vector<TBookmark> Bookmarks;
  // Caption, view centre and number of layer states of each assembly.
  QStringList Assemblies;
};

// The demo project's map open in the main window, which ticks when told.
class MapComposition : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FRoot = QDir(FDir.path()).canonicalPath();
    // The missing-file search looks through this folder only.
    TMountTable::Inject(TMountTable(std::vector<TMountPoint>{{FRoot, QString(), TDriveKind::Fixed}}));
    RememberedFolders().clear();
    Window.SetIdleInterval(0);
    App->AddProject(Project, false);
    App->OpenMap(Item);
    Window.resize(1000, 700);
    Window.show();
    Window.IdleTick();
  }
  void TearDown() override {
    TMountTable::Inject(std::nullopt);
    RememberedFolders().clear();
  }

  TFrameworkMapView* View() { return dynamic_cast<TFrameworkMapView*>(Window.MapView()); }
  QString Path(const QString& Name) const { return FRoot + QLatin1Char('/') + Name; }
  ComPtr<THostProjectMap> ActiveItem() { return App->HostActiveEditor()->HostProjectMap(); }

  TMapPicture Picture() {
    TMapPicture p;
    auto item = ActiveItem();
    for (const auto& layer : item->HostMap()->AllLayers())
      p.Layers << SerializeLayerFile(layer.get(), item->HostMap().get());
    p.Settings = SerializeMapSettings(item.get());
    p.View = View()->VisibleArea();
    TContainerBookmarks* bookmarks = View()->Composition()->Bookmarks();
    for (int32_t i = 0; i < bookmarks->Count(); ++i) {
      TContainerBookmark* b = bookmarks->Items(i);
      p.Bookmarks.push_back(
          {b->Description(), b->ViewCenter().X, b->ViewCenter().Y, b->ViewScale(), b->ScaleXY(), b->Id()});
    }
    TCompositionPage* page = View()->Composition()->ActivePage();
    for (int32_t i = 0; i < page->AssemblyCount(); ++i) {
      TAssembly* a = page->Assemblies(i);
      p.Assemblies << QStringLiteral("%1 %2 %3 %4")
                          .arg(a->Caption())
                          .arg(a->ViewCenter().X, 0, 'g', 17)
                          .arg(a->ViewCenter().Y, 0, 'g', 17)
                          .arg(a->LayerStateCount());
    }
    return p;
  }

  // The map moved from the whole map and two bookmarks added from the menu,
  // the second one renamed.
  void NavigateAndMark() {
    View()->ZoomAt(QPointF(300, 200), 2.5);
    MenuItem(Window, QStringLiteral("Карты/Закладки/Добавить закладку"))->trigger();
    View()->PanBy(QPointF(-40, 25));
    MenuItem(Window, QStringLiteral("Карты/Закладки/Добавить закладку"))->trigger();
    View()->Composition()->Bookmarks()->Items(1)->SetDescription(QStringLiteral("Подстанция"));
    // An assembly of the page, as a script remembers one.
    TAssembly* assembly = View()->Composition()->ActivePage()->AddAssembly();
    assembly->SetCaption(QStringLiteral("Вид сети"));
    assembly->Remember(TAssemblyParameters());
    View()->ZoomAt(QPointF(500, 300), 0.8);
  }

  bool SaveAs(const QString& File) {
    ui::ScriptedAnswers answers;
    answers.AnswerFile(File);
    MenuItem(Window, QStringLiteral("Карты/Сохранить карту как композицию..."))->trigger();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
    return answers.Questions().size() == 1;
  }

  void CloseActiveMap() {
    App->CloseMap(ActiveItem());
    Window.IdleTick();
  }

  size_t MapCount() const { return Project->MapItems().size(); }

  QTemporaryDir FDir;
  QString FRoot;
  ComPtr<THostApplication> App = MakeComObject<THostApplication>();
  TMainWindow Window{App.get()};
  ComPtr<THostProject> Project = LoadProjectFile(QStringLiteral(TAVEX_DEMO_PROJECT));
  ComPtr<THostProjectMap> Item = Project->MapItems().front();
};

TEST_F(MapComposition, SavedClosedAndOpenedAgainTheMapHasItsLayersViewAndBookmarks) {
  const QRectF whole = View()->VisibleArea();
  NavigateAndMark();
  const TMapPicture before = Picture();
  // A view the window would not come to by itself.
  EXPECT_LT(before.View.width(), 0.9 * whole.width());
  ASSERT_EQ(2u, before.Bookmarks.size());
  EXPECT_EQ(QStringLiteral("Закладка 1"), before.Bookmarks[0].Description);
  EXPECT_NE(before.Bookmarks[0], before.Bookmarks[1]);

  const QString file = Path(QStringLiteral("Схема.tmap"));
  ASSERT_TRUE(SaveAs(file));
  // The composition, and one file per top-level layer (the group holds its
  // layers) beside it.
  EXPECT_TRUE(QFile::exists(file));
  for (const auto& layer : Item->HostMap()->AllLayers())
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Схема - %1.tlayer").arg(layer->Name())))) << layer->Name().toStdString();
  EXPECT_EQ(file, View()->Composition()->FileName());
  EXPECT_FALSE(View()->Composition()->Modified());
  // Held while the map is open.
  EXPECT_THROW(TFileManager::LockFile(file), EFileLockError);

  CloseActiveMap();
  EXPECT_EQ(nullptr, App->HostActiveEditor());
  // Closed, nothing holds the files any more.
  std::unique_ptr<TFileLock> free = TFileManager::LockFile(file);
  ASSERT_TRUE(free);
  TFileManager::UnlockFile(free);

  ui::ScriptedAnswers answers;
  answers.AnswerFile(file);
  MenuItem(Window, QStringLiteral("Карты/Открыть композицию карты..."))->trigger();
  EXPECT_EQ(1, answers.Questions().size());
  EXPECT_TRUE(answers.Problems().isEmpty());
  Window.IdleTick();
  ASSERT_TRUE(App->HostActiveEditor());
  EXPECT_NE(Item.get(), ActiveItem().get());
  const TMapPicture after = Picture();
  EXPECT_EQ(before.Layers, after.Layers);
  EXPECT_EQ(before.Settings, after.Settings);
  EXPECT_NEAR(before.View.left(), after.View.left(), 1e-6 * before.View.width());
  EXPECT_NEAR(before.View.top(), after.View.top(), 1e-6 * before.View.height());
  EXPECT_NEAR(before.View.width(), after.View.width(), 1e-6 * before.View.width());
  EXPECT_NEAR(before.View.height(), after.View.height(), 1e-6 * before.View.height());
  EXPECT_EQ(before.Bookmarks, after.Bookmarks);
  ASSERT_EQ(1, after.Assemblies.size());
  EXPECT_EQ(before.Assemblies, after.Assemblies);
  EXPECT_TRUE(Window.windowTitle().contains(Item->Caption()));
  // The bookmarks are in the menu and take the view there.
  ASSERT_TRUE(MenuItem(Window, QStringLiteral("Карты/Закладки/Подстанция")));
  MenuItem(Window, QStringLiteral("Карты/Закладки/Закладка 1"))->trigger();
  const TSavedMapView marked = View()->CurrentView();
  EXPECT_NEAR(before.Bookmarks[0].X, marked.Centre.X, 1e-6 * before.View.width());
  EXPECT_NEAR(before.Bookmarks[0].Y, marked.Centre.Y, 1e-6 * before.View.width());
  EXPECT_DOUBLE_EQ(before.Bookmarks[0].Scale, marked.Scale);

  // Opened again while open: its map is shown, no second one is made.
  const size_t maps = MapCount();
  const ComPtr<THostProjectMap> reopened = ActiveItem();
  App->OpenMap(Item);
  Window.IdleTick();
  {
    ui::ScriptedAnswers again;
    again.AnswerFile(file);
    MenuItem(Window, QStringLiteral("Карты/Открыть композицию карты..."))->trigger();
    EXPECT_EQ(1, again.Questions().size());
    Window.IdleTick();
    EXPECT_EQ(maps, MapCount());
    EXPECT_EQ(reopened.get(), ActiveItem().get());
    EXPECT_EQ(before.Bookmarks, Picture().Bookmarks);
  }

  // Saved again over itself, while it holds its own files.
  ASSERT_TRUE(SaveAs(file));
  EXPECT_EQ(before.Layers, Picture().Layers);
}

TEST_F(MapComposition, TheCompositionIsAStructuredStorageThatGsfReads) {
  TAVEX_REQUIRE_PEER("gsf", "libgsf-bin");
  const QString file = Path(QStringLiteral("Схема.tmap"));
  ASSERT_TRUE(SaveAs(file));
  const testing::TPeerResult listed = testing::RunPeer(QStringLiteral("gsf"), {QStringLiteral("list"), file});
  ASSERT_TRUE(listed.Ok()) << listed.Failure();
  for (const char* item : {"DocumentInfo", "DocumentPreview", "Content"})
    EXPECT_TRUE(listed.Out.contains(item)) << item << " in " << listed.Out.toStdString();
  const testing::TPeerResult content =
      testing::RunPeer(QStringLiteral("gsf"), {QStringLiteral("cat"), file, QStringLiteral("Content")});
  ASSERT_TRUE(content.Ok()) << content.Failure();
  // Each layer refers to its layer file by a name relative to the
  // composition (the property stream keeps texts in the ANSI code page).
  EXPECT_EQ(qsizetype(Item->HostMap()->FigureLayers().size()), content.Out.count(".tlayer"))
      << content.Out.left(200).toHex().toStdString();
  EXPECT_FALSE(content.Out.contains(FRoot.toUtf8())) << "an absolute name";
}

TEST_F(MapComposition, TheLayerListOpensALayersTableWhoseRowSelectsTheFeature) {
  THostLayerList* list = Window.LayerList();
  ASSERT_TRUE(list);
  // The node of the layer, found as a right click finds it.
  QPoint at;
  for (QTreeWidgetItemIterator it(list); *it && at.isNull(); ++it) {
    const QPoint centre = list->visualItemRect(*it).center();
    TCompositionLayer* layer = list->LayerOf(list->FindPropertyAt(centre.x(), centre.y()));
    if (layer && layer->Caption() == QStringLiteral("Границы сетей")) at = centre;
  }
  ASSERT_FALSE(at.isNull());
  ui::ScriptedAnswers answers;
  answers.AnswerMenu(QStringLiteral("Таблица слоя..."));
  ASSERT_TRUE(list->ShowLayerMenu(at));
  EXPECT_TRUE(answers.Problems().isEmpty());
  auto* table = dynamic_cast<TLayerTableForm*>(Window.findChild<QWidget*>(QStringLiteral("LayerTable")));
  ASSERT_TRUE(table);
  EXPECT_EQ(QStringLiteral("Границы сетей"), table->Layer()->Name());
  table->ChooseRow(0);
  ASSERT_FALSE(table->Layer()->AllFeatures().empty());
  EXPECT_TRUE(table->Layer()->AllFeatures().front()->Selected());
  table->close();
}

TEST_F(MapComposition, AFileAnotherUserHoldsIsNeitherOpenedNorWritten) {
  const QString file = Path(QStringLiteral("Схема.tmap"));
  ASSERT_TRUE(SaveAs(file));
  CloseActiveMap();
  const size_t maps = MapCount();

  // Another user's program holds the composition.
  std::unique_ptr<TFileLock> other = TFileManager::LockFile(file);
  ASSERT_TRUE(other);
  {
    ui::ScriptedAnswers answers;
    answers.AnswerFile(file).Answer(ui::mrOk);
    MenuItem(Window, QStringLiteral("Карты/Открыть композицию карты..."))->trigger();
    ASSERT_EQ(2, answers.Questions().size());
    EXPECT_EQ(QStringLiteral("Открыть композицию карты"), answers.Questions()[1].Caption);
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("заблокировать невозможно, т.к. он занят другим приложением")))
        << answers.LastText().toStdString();
    EXPECT_EQ(maps, MapCount());
  }
  // Saving another map over it is refused in the save dialog, which asks
  // again.
  App->OpenMap(Item);
  Window.IdleTick();
  {
    ui::ScriptedAnswers answers;
    answers.AnswerFile(file).Answer(ui::mrOk).AnswerFile(QString());
    MenuItem(Window, QStringLiteral("Карты/Сохранить карту как композицию..."))->trigger();
    ASSERT_EQ(3, answers.Questions().size());
    EXPECT_TRUE(answers.Questions()[1].Text.contains(QStringLiteral("заблокирован другим пользователем")));
    EXPECT_TRUE(View()->Composition()->FileName().isEmpty());
  }
  TFileManager::UnlockFile(other);

  // A layer file another user holds: nothing is written, and the user is
  // told who holds it.
  const QString second = Path(QStringLiteral("Схема 2.tmap"));
  // The map's last layer's file; the ones before it are not written either.
  const QString layerFile = Path(QStringLiteral("Схема 2 - Границы сетей.tlayer"));
  {
    QFile held(layerFile);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
  }
  std::unique_ptr<TFileLock> heldLayer = TFileManager::LockFile(layerFile);
  ASSERT_TRUE(heldLayer);
  {
    ui::ScriptedAnswers answers;
    answers.AnswerFile(second).Answer(ui::mrOk);
    MenuItem(Window, QStringLiteral("Карты/Сохранить карту как композицию..."))->trigger();
    ASSERT_EQ(2, answers.Questions().size());
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("Схема 2 - Границы сетей.tlayer")));
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("занят другим приложением")));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Схема 2 - Подстанции.tlayer"))));
    EXPECT_TRUE(View()->Composition()->FileName().isEmpty());
  }
  TFileManager::UnlockFile(heldLayer);
}

TEST_F(MapComposition, AMissingLayerFileIsLookedForAndLeftOutWhenNotFound) {
  const QString file = Path(QStringLiteral("Схема.tmap"));
  ASSERT_TRUE(SaveAs(file));
  const QList<QByteArray> layers = Picture().Layers;
  CloseActiveMap();
  const QString layerFile = Path(QStringLiteral("Схема - Подстанции.tlayer"));
  QDir(FRoot).mkpath(QStringLiteral("moved"));
  ASSERT_TRUE(QFile::rename(layerFile, Path(QStringLiteral("moved/Подстанции.tlayer"))));

  // The search window: the user browses to where the file went.
  {
    ui::ScriptedAnswers answers;
    answers.AnswerFile(file);
    answers.AnswerDialog([](QDialog& d) {
      static_cast<TFindFileForm&>(d).MyselfBtnClick();
      return ui::mrOk;
    });
    answers.AnswerFile(Path(QStringLiteral("moved/Подстанции.tlayer")));
    MenuItem(Window, QStringLiteral("Карты/Открыть композицию карты..."))->trigger();
    ASSERT_EQ(3, answers.Questions().size());
    EXPECT_EQ(QStringLiteral("Отсутствует файл"), answers.Questions()[1].Caption);
    EXPECT_TRUE(answers.Problems().isEmpty());
    Window.IdleTick();
    EXPECT_EQ(layers, Picture().Layers);
  }
  CloseActiveMap();

  // Given up: the map opens without the layer, and the user is told which.
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("moved/Подстанции.tlayer"))));
  // The composition still names the file where it was first.
  {
    ui::ScriptedAnswers answers;
    answers.AnswerFile(file).AnswerDialog(ui::mrCancel).Answer(ui::mrOk);
    MenuItem(Window, QStringLiteral("Карты/Открыть композицию карты..."))->trigger();
    ASSERT_EQ(3, answers.Questions().size());
    EXPECT_EQ(QStringLiteral("Отсутствует файл"), answers.Questions()[1].Caption);
    EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Не все слои карты открыты:")));
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("\"Подстанции\": не найден файл"))) << answers.LastText().toStdString();
    Window.IdleTick();
    ASSERT_TRUE(App->HostActiveEditor());
    QStringList names;
    for (const auto& layer : ActiveItem()->HostMap()->AllLayers()) names << layer->Name();
    EXPECT_FALSE(names.contains(QStringLiteral("Подстанции")));
    EXPECT_EQ(layers.size() - 1, names.size());
  }
}

// A map opened from a composition and edited: closing the window asks once
// and names the composition; Yes writes the edit into the composition's
// layer files (no project file is asked for), No leaves the files as they
// were, Cancel keeps the window and the edit.
TEST_F(MapComposition, ClosingWithEditsOfAnOpenedCompositionOffersToSaveThemThere) {
  const QString file = Path(QStringLiteral("Схема.tmap"));
  ASSERT_TRUE(SaveAs(file));
  App->CloseProject(Project);
  Window.IdleTick();
  auto openComposition = [&] {
    ui::ScriptedAnswers answers;
    answers.AnswerFile(file);
    MenuItem(Window, QStringLiteral("Карты/Открыть композицию карты..."))->trigger();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
    Window.IdleTick();
  };
  auto firstFeature = [&] { return ActiveItem()->HostMap()->FigureLayers().front()->AllFeatures().front(); };
  auto layerFiles = [&] {
    QList<QByteArray> files;
    for (const QString& name : QDir(FRoot).entryList({QStringLiteral("*.tlayer")}, QDir::Files, QDir::Name)) {
      QFile f(Path(name));
      files << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return files;
  };

  const struct {
    int Answer;
    bool Closes, Saved;
  } cases[] = {{ui::mrCancel, false, false}, {ui::mrNo, true, false}, {ui::mrYes, true, true}};
  QVector<QPointF> written;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Answer);
    openComposition();
    ASSERT_TRUE(App->HostActiveEditor());
    const ComPtr<THostProject> project = ActiveItem()->HostProject();
    ASSERT_TRUE(project->FileName().isEmpty()) << "a project made for the composition";
    const QList<QByteArray> before = layerFiles();
    const ComPtr<THostFeature> feature = firstFeature();
    QVector<QPointF> moved = feature->Points();
    for (QPointF& p : moved) p += QPointF(10, 10);
    ActiveItem()->HostMap()->MoveFeature(feature, moved);
    {
      ui::ScriptedAnswers answers;
      answers.Answer(c.Answer);
      EXPECT_EQ(c.Closes, Window.close());
      ASSERT_EQ(1, answers.Questions().size());
      EXPECT_EQ(ui::mbYesNoCancel, answers.Questions()[0].Buttons);
      EXPECT_TRUE(answers.Questions()[0].Text.contains(QStringLiteral("\"Схема.tmap\"")))
          << answers.LastText().toStdString();
      EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
    }
    EXPECT_EQ(!c.Closes, Window.isVisible());
    if (c.Saved) {
      EXPECT_NE(before, layerFiles());
      written = moved;
      EXPECT_FALSE(ActiveItem()->HostMap()->HasUnsavedEdits());
    } else {
      EXPECT_EQ(before, layerFiles());
      EXPECT_EQ(moved, feature->Points()) << "the edit is still on the map";
    }
    App->CloseProject(project);
    Window.show();
    Window.IdleTick();
  }
  // What was written is what the composition opens with.
  openComposition();
  ASSERT_TRUE(App->HostActiveEditor());
  EXPECT_EQ(written, firstFeature()->Points());
  ui::ScriptedAnswers none;
  EXPECT_TRUE(Window.close());
  EXPECT_TRUE(none.Questions().isEmpty()) << none.LastText().toStdString();
}

}  // namespace
}  // namespace tavex::host
