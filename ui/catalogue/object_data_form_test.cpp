// The network catalogue window on the test database: its roots and first
// level, the card of a node, the save rules with scripted answers, the kept
// position, search, and the services that open it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "controls/trees/ex_tree_view.h"
#include "objects/model/object_services.h"
#include "objects/model/simple_power_object.h"
#include "platform/registry/registry.h"
#include "core/log/log.h"
#include "platform/ui/scripted_answers.h"
#include "host/model/application.h"
#include "host/model/commands.h"
#include "host/model/project.h"
#include "plugin/core/gis_adapter.h"
#include "plugin/core/module_state.h"
#include "db/types/type_library.h"
#include "ui/cards/card_registry.h"
#include "ui/cards/lines/net_frm.h"
#include "ui/cards/trash_can_frm.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/catalogue_services.h"
#include "ui/catalogue/test_support.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/select_object_type_form.h"

namespace tavex {
namespace {

using namespace catalogue;
using catalogue_test::TNameCard;

class ObjectDataFormTest : public catalogue_test::TCatalogueTest {
 protected:
  void TearDown() override {
    Window.reset();
    Objects.clear();
    TCatalogueTest::TearDown();
  }
  TSimplePowerObject* Simple(int Id) {
    Objects.push_back(std::make_unique<TSimplePowerObject>(Id));
    Objects.back()->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
    return Objects.back().get();
  }
  // A new, unsaved object of the type, as an object's own ShowForm passes it.
  TSimplePowerObject* NewSimple(PowerObjectTypesConstants Type) {
    Objects.push_back(std::make_unique<TSimplePowerObject>(0, Type, 0, 0, QString(), TGUID()));
    return Objects.back().get();
  }
  // The window filled for the objects and shown; the test cards stand in
  // for the kinds whose card is not written.
  TObjectDataForm& Open(const QList<TSimplePowerObject*>& Roots, bool MultiRoot = false, int Consuming = -1) {
    Window = std::make_unique<TObjectDataForm>();
    Window->MakeCard = [](PowerObjectTypesConstants Type, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
      if (Type == potPowerNet) return std::make_unique<TNetFrm>(Owner);
      return std::make_unique<TNameCard>(Owner);
    };
    Window->Prepare(Roots, MultiRoot, Consuming);
    Window->show();
    return *Window;
  }
  static QStringList TopTexts(QTreeWidget* Tree) {
    QStringList texts;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) texts << Tree->topLevelItem(i)->text(0);
    return texts;
  }
  static QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const QString& Text) {
    for (int i = 0; i < Parent->childCount(); ++i)
      if (Parent->child(i)->text(0) == Text) return Parent->child(i);
    return nullptr;
  }
  static QString Memo(TObjectDataForm& Form) {
    auto* memo = dynamic_cast<TMemoFrm*>(Form.DataFrame());
    return memo ? memo->InfoMemo()->toPlainText() : QStringLiteral("<нет карточки>");
  }
  TNameCard* NameCard() { return dynamic_cast<TNameCard*>(Window->DataFrame()); }
  void Type(TNameCard* Card, const QString& Text) {
    Card->Name()->setText(Text);
  }
  int Rows(const QString& Where) { return Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE ") + Where); }
  // A dialog answer that picks the top-level object of that id in the selector.
  static ui::ScriptedAnswers::TDialogHandler Pick(int Id) {
    return [Id](QDialog& d) {
      auto& form = dynamic_cast<TSelectObjectTypeForm&>(d);
      for (QTreeWidgetItemIterator it(form.TreeView()); *it; ++it)
        if (NodeData(*it) == Id) form.TreeView()->setCurrentItem(*it);
      return ui::mrOk;
    };
  }

  std::unique_ptr<TObjectDataForm> Window;
  std::vector<std::unique_ptr<TSimplePowerObject>> Objects;
};

TEST_F(ObjectDataFormTest, AnObjectInsideAnotherListedOneIsNoRoot) {
  BuildNetwork();
  QStringList top;
  int roots = 0;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TObjectDataForm&>(d);
    top = TopTexts(form.ObjTreeView());
    roots = int(form.RootObjects().size());
    EXPECT_TRUE(form.AllowMultiRoot());
    return ui::mrCancel;
  });
  EXPECT_FALSE(ShowDataForm({Simple(Net), Simple(Station1)}, false, -1));
  // Two listed objects make a multi-root window: a folder of the net's type.
  EXPECT_EQ(top, (QStringList{QStringLiteral("Сети"), QStringLiteral("Корзина")}));
  EXPECT_EQ(roots, 1);
}

TEST_F(ObjectDataFormTest, TheConsumersViewListsOnlyConsumersOutsideTheTrashCan) {
  BuildNetwork();
  const int consuming = Scalar(QStringLiteral("INSERT INTO ConsumingObjects (Name) VALUES ('Дом') RETURNING ID"));
  // Without consumers: the consumers' folder and the trash can, image 42.
  TObjectDataForm& empty = Open({}, true, consuming);
  EXPECT_EQ(TopTexts(empty.ObjTreeView()), (QStringList{QStringLiteral("Потребители"), QStringLiteral("Корзина")}));
  EXPECT_EQ(NodeData(empty.ObjTreeView()->topLevelItem(0)), 1001);
  EXPECT_EQ(empty.WindowIconImage(), kImageEmptyWindow);
  // The trash can shows no expand button.
  EXPECT_EQ(empty.TrashCanNode()->childCount(), 0);

  const int kept = Row(1001, Station1, QStringLiteral("Потребитель 1"));
  const int trashed = Row(1001, Trashed, QStringLiteral("Потребитель 2"));
  for (int c : {kept, trashed}) {
    Exec(QStringLiteral("INSERT INTO Потребитель (Код_потребителя) VALUES (%1)").arg(c));
    Exec(QStringLiteral("INSERT INTO ConsumingObjectConsumers (ConsumerID, ConsumingObjectID, IsStandby) "
                        "VALUES (%1, %2, false)").arg(c).arg(consuming));
  }
  const auto consumers = LoadConsumersOf(consuming);
  ASSERT_EQ(consumers.size(), 1u);
  EXPECT_EQ(consumers.front()->ID(), kept);
  EXPECT_EQ(consumers.front()->Name(), QStringLiteral("Потребитель 1"));
}

TEST_F(ObjectDataFormTest, TheFirstNodeGetsItsCardAndFoldersTheirTexts) {
  BuildNetwork();
  Row(31, Net, QStringLiteral("Опора вне сети"));
  TObjectDataForm& form = Open({Simple(Net)});
  EXPECT_EQ(TopTexts(form.ObjTreeView()), (QStringList{QStringLiteral("Сеть"), QStringLiteral("Корзина")}));
  // The net may hold folders: it has an expand button before any read.
  EXPECT_TRUE(IsPlaceholder(form.ObjTreeView()->topLevelItem(0)->child(0)));
  ASSERT_TRUE(form.DataFrame());
  EXPECT_EQ(form.DataFrame()->ClassName(), QStringLiteral("TNetFrm"));
  EXPECT_TRUE(form.ObjectReportsAction()->isEnabled());
  EXPECT_FALSE(form.DataFrame()->Modified());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Сеть \"Сеть\""));

  // Expanded, the net shows its folders; each folder kind has its memo card.
  QTreeWidgetItem* net = form.ObjTreeView()->topLevelItem(0);
  net->setExpanded(true);
  QTreeWidgetItem* stations = Child(net, QStringLiteral("Подстанции"));
  ASSERT_TRUE(stations);
  form.ObjTreeView()->setCurrentItem(stations);
  EXPECT_EQ(Memo(form), QStringLiteral("Для того, чтобы посмотреть Подстанции, следует открыть текущую папку в дереве слева"));
  // A folder stands for the object that owns it.
  EXPECT_EQ(form.SelectedObject()->ID(), Net);
  stations->setExpanded(true);
  EXPECT_EQ(NodeImage(stations), kImageFolderOpen);
  form.ObjTreeView()->setCurrentItem(net);
  form.ObjTreeView()->setCurrentItem(stations);
  EXPECT_EQ(Memo(form),
            QStringLiteral("Для того, чтобы посмотреть какой-либо конкретный объект его следует выбрать в дереве слева"));
  QTreeWidgetItem* outside = Child(net, QStringLiteral("Объекты вне дерева"));
  ASSERT_TRUE(outside);
  form.ObjTreeView()->setCurrentItem(outside);
  EXPECT_EQ(Memo(form), QStringLiteral("Здесь находятся объекты, не попадающие по каким-либо причинам в существующую "
                                       "структуру дерева."));
  // The trash can shows its own card.
  form.MakeCard = nullptr;
  form.ObjTreeView()->setCurrentItem(form.TrashCanNode());
  ASSERT_TRUE(form.DataFrame());
  EXPECT_EQ(form.DataFrame()->ClassName(), QStringLiteral("TTrashCanForm"));
}

// The catalogue takes every card kind from the registry; what it hooks and
// whether it offers the object reports follow these rules, the exceptions
// named by card class (and by code where a kind's codes differ).
TEST_F(ObjectDataFormTest, TheCardsTableIsTheCataloguesTable) {
  const QStringList withoutNameHook{"TTrashCanForm"};
  const QStringList withoutCancelHook{"TTrashCanForm"};
  const QStringList withoutReports{
      "TStorageForm",          "TTrashCanForm",         "TPowerStationFrm",        "TSupportFrm",
      "TMuffFrm",              "TAirSpanFrm",           "TCableSegmentFrm",        "TRopeFrm",
      "TAirLinePieceFrm",      "TDispatchDeviceFrm",    "TPortalForm",             "TRFFilterFrm",
      "TCurrentTransGroupFrm", "TVoltageTransGroupFrm", "TRFFilterGroupFrm",       "TAdditionalEquipmentFrm",
      "TDefenceForm",          "TCableFrm",             "TCableLineFrm",           "TFactorRegulatorFrm",
      "TOilCoolerFrm",         "TOilCleanerFrm",        "TPreventerFrm",           "TGroundingMatFrm",
      "TDischargerGroupFrm",   "TDisconnectorDriveFrm", "TConsumerFrm",            "TSyncGeneratorFrm",
      "TSyncCompensatorFrm",   "TSyncMotorFrm",         "TAsyncMotorFrm"};
  const QList<PowerObjectTypesConstants> codesWithoutReports{potLineSegment, potSwitch};
  QStringList classes;
  for (const TCardKind& kind : CardKinds()) {
    classes << kind.ClassName;
    const std::string name = kind.ClassName.toStdString();
    EXPECT_EQ(kind.HookName, !withoutNameHook.contains(kind.ClassName)) << name;
    EXPECT_EQ(kind.HookCancel, !withoutCancelHook.contains(kind.ClassName)) << name;
    for (PowerObjectTypesConstants code : kind.TypeCodes) {
      EXPECT_EQ(CardKindOf(code), &kind) << name << " " << ObjectKindNumber(code);
      EXPECT_EQ(kind.ReportsFor(code), !withoutReports.contains(kind.ClassName) && !codesWithoutReports.contains(code))
          << name << " " << ObjectKindNumber(code);
    }
  }
  // The exceptions name cards there are.
  for (const QStringList* list : {&withoutNameHook, &withoutCancelHook, &withoutReports})
    for (const QString& name : *list) EXPECT_TRUE(classes.contains(name)) << name.toStdString();
  for (PowerObjectTypesConstants code : codesWithoutReports) EXPECT_TRUE(CardKindOf(code)) << ObjectKindNumber(code);
}

TEST_F(ObjectDataFormTest, AnObjectInTheTrashCanSaysSoInTheCaption) {
  BuildNetwork();
  TObjectDataForm& form = Open({Simple(Trashed)});
  EXPECT_TRUE(form.SelectedObjectInTrashCan());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Подстанция \"ПС-удалённая\" (объект находится в корзине!)"));
  Window.reset();
  TObjectDataForm& other = Open({Simple(Station1)});
  EXPECT_FALSE(other.SelectedObjectInTrashCan());
  EXPECT_FALSE(other.windowTitle().contains(QStringLiteral("корзине")));
}

// What the trash can's card restores is back in the catalogue at once, under
// its owner's open folder, while the card stays for the next object.
TEST_F(ObjectDataFormTest, AnObjectRestoredFromTheTrashCanIsBackInTheTreeAtOnce) {
  BuildNetwork();
  TObjectDataForm& form = Open({Simple(Net)});
  form.MakeCard = [](PowerObjectTypesConstants Type, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
    if (Type == potTrashCan) return std::make_unique<TTrashCanForm>(Owner);
    if (Type == potPowerNet) return std::make_unique<TNetFrm>(Owner);
    return std::make_unique<TNameCard>(Owner);
  };
  QTreeWidgetItem* net = form.ObjTreeView()->topLevelItem(0);
  net->setExpanded(true);
  QTreeWidgetItem* stations = Child(net, QStringLiteral("Подстанции"));
  ASSERT_TRUE(stations);
  stations->setExpanded(true);
  ASSERT_TRUE(Child(stations, QStringLiteral("ПС-2")));

  // ПС-2 goes into the can through the window, as a user deletes it.
  form.ObjTreeView()->setCurrentItem(Child(stations, QStringLiteral("ПС-2")));
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    form.MoveSelectedToTrashCan();
  }
  EXPECT_FALSE(Child(stations, QStringLiteral("ПС-2")));

  form.ObjTreeView()->setCurrentItem(form.TrashCanNode());
  auto* card = dynamic_cast<TTrashCanForm*>(form.DataFrame());
  ASSERT_TRUE(card);
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("2"));
  const QString canCaption = form.windowTitle();
  QTreeWidget* list = card->ObjectsList();
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0) == QStringLiteral("ПС-2")) list->setCurrentItem(list->topLevelItem(i));
  ASSERT_TRUE(card->RestoreAction()->isEnabled());
  card->RestoreAction()->trigger();

  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(Station2)), Net);
  QTreeWidgetItem* back = Child(stations, QStringLiteral("ПС-2"));
  ASSERT_TRUE(back) << "the restored object is under its owner's open folder";
  EXPECT_EQ(NodeData(back), Station2);
  // The can's card stays, its list and count with it, for the next object.
  EXPECT_EQ(form.DataFrame(), card);
  EXPECT_EQ(form.ObjTreeView()->currentItem(), form.TrashCanNode());
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("1"));
  EXPECT_EQ(form.windowTitle(), canCaption);
}

TEST_F(ObjectDataFormTest, AnObjectWithoutOwnerAsksForOneAndWithoutOneWritesNothing) {
  BuildNetwork();
  const int before = Rows(QStringLiteral("TRUE"));
  TObjectDataForm& form = Open({NewSimple(potSubStation)});
  ASSERT_TRUE(NameCard());
  EXPECT_TRUE(NameCard()->Modified());
  EXPECT_EQ(form.AddedPowerObject()->ObjectTypeID(), potSubStation);
  Type(NameCard(), QStringLiteral("ПС-новая"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk).AnswerDialog(ui::mrCancel).Answer(ui::mrOk);
  NameCard()->SaveButtonClick(nullptr);
  ASSERT_EQ(answers.Questions().size(), 3);
  EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("Необходимо указать объект-владелец!"));
  EXPECT_EQ(answers.Questions()[2].Text,
            QStringLiteral("Объект не был записан в базу данных, поскольку не выбран объект-владелец!"));
  EXPECT_TRUE(NameCard()->Modified());
  EXPECT_EQ(Rows(QStringLiteral("TRUE")), before);

  // Closing asks "Записать изменения?"; Yes takes the same road and, with no
  // owner chosen, the window stays open.
  answers.Answer(ui::mrYes).Answer(ui::mrOk).AnswerDialog(ui::mrCancel).Answer(ui::mrOk);
  form.reject();
  EXPECT_EQ(answers.Questions()[3].Text, QStringLiteral("Записать изменения?"));
  EXPECT_EQ(answers.Questions()[4].Text, QStringLiteral("Необходимо указать объект-владелец!"));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(NameCard()->Modified());
  EXPECT_EQ(Rows(QStringLiteral("TRUE")), before);

  // With an owner chosen the object is stored and becomes the root.
  answers.Answer(ui::mrOk).AnswerDialog(Pick(Net));
  NameCard()->SaveButtonClick(nullptr);
  EXPECT_FALSE(NameCard()->Modified());
  const int stored = Scalar(QStringLiteral("SELECT Код_объекта FROM Объект WHERE Наименование = 'ПС-новая'"));
  EXPECT_GT(stored, 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(stored)), Net);
  EXPECT_EQ(NodeData(form.ObjTreeView()->topLevelItem(0)), stored);
  EXPECT_EQ(form.RootObjects().first()->ID(), stored);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
}

TEST_F(ObjectDataFormTest, ASameNamedObjectUnderTheSameOwnerIsOfferedInstead) {
  BuildNetwork();
  const int before = Rows(QStringLiteral("TRUE"));
  TObjectDataForm& form = Open({NewSimple(potSubStation)});
  Type(NameCard(), QStringLiteral("ПС-1"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk).AnswerDialog(Pick(Net)).Answer(ui::mrOk);
  NameCard()->SaveButtonClick(nullptr);
  ASSERT_EQ(answers.Questions().size(), 3);
  EXPECT_EQ(answers.Questions()[2].Text,
            QStringLiteral("Подстанция с таким именем в данной сети уже существует. Использовать ее?"));
  EXPECT_EQ(Rows(QStringLiteral("TRUE")), before);
  EXPECT_TRUE(form.ObjChanged());
  EXPECT_EQ(form.DataFrame()->DataObj()->Id(), Station1);
  EXPECT_EQ(NodeData(form.ObjTreeView()->topLevelItem(0)), Station1);
}

TEST_F(ObjectDataFormTest, TwoLinesOfOneNameUnderDifferentOwnersAreBothStored) {
  BuildNetwork();
  const int net2 = Row(1000, 0, QStringLiteral("Сеть 2"), 2);
  Open({NewSimple(potLine10)});
  Type(NameCard(), QStringLiteral("ВЛ-1"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk).AnswerDialog(Pick(net2));
  NameCard()->SaveButtonClick(nullptr);
  EXPECT_EQ(answers.Questions().size(), 2);
  EXPECT_FALSE(NameCard()->Modified());
  EXPECT_EQ(Rows(QStringLiteral("Наименование = 'ВЛ-1'")), 2);
}

TEST_F(ObjectDataFormTest, ANewConsumerIsTiedToItsConsumingObjectOnlyByItsFirstSave) {
  BuildNetwork();
  const int consuming = Scalar(QStringLiteral("INSERT INTO ConsumingObjects (Name) VALUES ('Дом') RETURNING ID"));
  Open({NewSimple(potConsumer)}, false, consuming);
  ASSERT_TRUE(NameCard());
  Type(NameCard(), QStringLiteral("Потребитель"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk).AnswerDialog(Pick(Station1));
  NameCard()->SaveButtonClick(nullptr);
  ASSERT_FALSE(NameCard()->Modified()) << answers.Problems().join('\n').toStdString();
  const QString links = QStringLiteral("SELECT count(*) FROM ConsumingObjectConsumers WHERE ConsumingObjectID = %1")
                            .arg(consuming);
  EXPECT_EQ(Scalar(links), 1);
  // The consumer card removed the link meanwhile: a later save keeps it removed.
  Exec(QStringLiteral("DELETE FROM ConsumingObjectConsumers"));
  Type(NameCard(), QStringLiteral("Потребитель 2"));
  NameCard()->SaveButtonClick(nullptr);
  EXPECT_FALSE(NameCard()->Modified());
  EXPECT_EQ(Scalar(links), 0);
}

TEST_F(ObjectDataFormTest, ClosingKeepsThePositionAndACorruptOneOpensAtTheTop) {
  BuildNetwork();
  Info->SetStoreTreePos(true);
  TObjectDataForm& form = Open({Simple(Net)});
  form.ObjTreeView()->setCurrentItem(form.TrashCanNode());
  form.reject();
  EXPECT_FALSE(form.isVisible());
  TRegIniFile ini(TreePositionKey());
  EXPECT_EQ(ini.ReadString(TreePositionSection(), QStringLiteral("ObjTreePos"), QString()),
            QStringLiteral("%1,").arg(TrashCan));
  // Opened again on the net, the kept path is restored.
  TObjectDataForm& again = Open({Simple(Net)});
  EXPECT_EQ(NodeData(again.ObjTreeView()->currentItem()), TrashCan);

  ini.WriteString(TreePositionSection(), QStringLiteral("ObjTreePos"), QStringLiteral("1,x,"));
  TObjectDataForm& corrupt = Open({Simple(Net)});
  EXPECT_EQ(NodeData(corrupt.ObjTreeView()->currentItem()), Net);
}

// The name typed into "Найти" is looked for on Enter or the button, from the
// selected node down through the opened branches, never wrapping. Typing
// searches nothing and asks nothing: a miss is told in the form's status
// line, and the keys typed after it stay in the field.
TEST_F(ObjectDataFormTest, SearchGoesDownFromTheSelectionOnEnterAndTellsAMissWithoutAsking) {
  BuildNetwork();
  TObjectDataForm& form = Open({Simple(Net)});
  QTreeWidget* tree = form.ObjTreeView();
  QLineEdit* edit = form.SearchEdit();
  ui::ScriptedAnswers answers;
  auto type = [&](const QString& Text) {
    edit->setFocus();
    edit->clear();
    // QTest knows the keys of ASCII only: each character goes as its own key.
    for (const QChar c : Text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit, &press);
    }
  };
  // Found by name, as the user sees them.
  auto status = [&] {
    auto* label = form.findChild<QLabel*>(QStringLiteral("SearchStatusLabel"));
    return label ? label->text() : QStringLiteral("<нет строки состояния>");
  };
  QTreeWidgetItem* start = tree->currentItem();
  ASSERT_TRUE(start);
  type(QStringLiteral("корз"));
  EXPECT_EQ(tree->currentItem(), start) << "typing searched";
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(tree->currentItem(), form.TrashCanNode());
  EXPECT_TRUE(form.isVisible()) << "Enter closed the window";
  EXPECT_TRUE(status().isEmpty());

  // Nothing below the trash can: a name typed letter by letter asks
  // nothing; Enter keeps the selection and says so in the status line.
  type(QStringLiteral("Нетакой"));
  EXPECT_EQ(edit->text(), QStringLiteral("Нетакой"));
  EXPECT_TRUE(answers.Questions().isEmpty()) << "asked while typing: " << answers.LastText().toStdString();
  EXPECT_TRUE(status().isEmpty());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(tree->currentItem(), form.TrashCanNode());
  EXPECT_EQ(status(), QStringLiteral("Объект \"Нетакой\" не найден"));
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  // The keys typed after the miss go on into the field; an edit clears the status.
  for (const QChar c : QStringLiteral(" ю")) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
  EXPECT_EQ(edit->text(), QStringLiteral("Нетакой ю"));
  EXPECT_TRUE(status().isEmpty());

  // The button searches as Enter does, case aside; from the net down.
  tree->setCurrentItem(start);
  edit->setText(QStringLiteral("СЕТ"));
  auto* button = form.findChild<QToolButton*>(QStringLiteral("SearchButton"));
  ASSERT_TRUE(button);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(NodeData(tree->currentItem()), Net);
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// The tree's pane takes a share of a window made wider, as the card's does.
TEST_F(ObjectDataFormTest, TheTreeWidensWithTheWindow) {
  BuildNetwork();
  TObjectDataForm& form = Open({Simple(Net)});
  form.resize(900, 560);
  QCoreApplication::processEvents();
  const int tree = form.ObjTreeView()->width();
  form.resize(1300, 560);
  QCoreApplication::processEvents();
  EXPECT_GT(form.ObjTreeView()->width(), tree + 50);
}

TEST_F(ObjectDataFormTest, TheWindowWithACardIsGrabbed) {
  BuildNetwork();
  TObjectDataForm& form = Open({Simple(Net)});
  form.resize(900, 560);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("catalogue.png"));
  ASSERT_TRUE(form.grab().save(file));
  const QImage image(file);
  EXPECT_EQ(image.size(), form.size());
  EXPECT_TRUE(form.DataFrame()->isVisible());
}

// "Каталог сетей..." on a database without nets: no choice of "<нет>"
// first; the catalogue opens on a new net, whose card names and saves the
// first net, with the tree's commands (XML import among them) at hand.
TEST_F(ObjectDataFormTest, TheNetCatalogueOfAnEmptyDatabaseOpensOnItsFirstNet) {
  ASSERT_EQ(Rows(QStringLiteral("TRUE")), 0);
  InstallCatalogueServices();
  auto project = MakeComObject<host::THostProject>(QStringLiteral("Проект"));
  auto map = project->NewMap(QStringLiteral("Карта"));
  FApp->AddProject(project, false);
  FApp->OpenMap(map);
  // Opening a project takes its database settings: back to the test server.
  Connect();
  ComPtr<host::IAction> action = map->HostEditor()->Actions()->Add(QStringLiteral("TavexSoft_OrvistaPower_Catalog"));
  auto* adapter = dynamic_cast<TGisAdapter*>(Info->GisAdapter().get());
  ASSERT_TRUE(adapter);
  action->Advise(static_cast<host::IActionEvents*>(adapter));
  auto command = map->HostEditor()->HostActions()->FindAction(QStringLiteral("TavexSoft_OrvistaPower_Catalog"));
  ASSERT_TRUE(command);

  QStringList opened;
  bool importable = false;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    opened << d.objectName();
    auto* form = dynamic_cast<TObjectDataForm*>(&d);
    if (!form) return ui::mrCancel;
    auto* import = form->findChild<QAction*>(QStringLiteral("XmlImportAction"));
    importable = import && import->isEnabled();
    auto* card = dynamic_cast<TNetFrm*>(form->DataFrame());
    EXPECT_TRUE(card);
    if (!card) return ui::mrCancel;
    card->NameEdit()->setFocus();
    QTest::keyClicks(card->NameEdit(), QStringLiteral("Set 1"));
    card->SaveButton()->click();
    EXPECT_FALSE(card->Modified());
    return ui::mrOk;
  });
  command->Execute();
  CurrentMapEditor.reset();
  EXPECT_EQ(opened, QStringList{QStringLiteral("ObjectDataForm")});
  EXPECT_TRUE(importable);
  EXPECT_EQ(Rows(QStringLiteral("Код_типа_объекта = 1000 AND Наименование = 'Set 1'")), 1);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
  UninstallCatalogueServices();
}

TEST_F(ObjectDataFormTest, TheInformationSystemOpensTheseWindowsOnceInstalled) {
  BuildNetwork();
  const int consuming = Scalar(QStringLiteral("INSERT INTO ConsumingObjects (Name) VALUES ('Дом') RETURNING ID"));
  UninstallCatalogueServices();
  EXPECT_THROW(Info->SelectObjectID(potSubStation, QStringLiteral("Подстанция")), EPowerServiceMissing);
  EXPECT_THROW(Info->SelectObjectTypeID(), EPowerServiceMissing);
  EXPECT_THROW(Info->ShowMeterSelectionForm(consuming), EPowerServiceMissing);

  InstallCatalogueServices();
  QStringList opened;
  ui::ScriptedAnswers answers;
  auto record = [&](QDialog& d) {
    opened << d.objectName();
    return ui::mrCancel;
  };
  answers.AnswerDialog(record).AnswerDialog(record).AnswerDialog(record);
  EXPECT_EQ(Info->SelectObjectID(potSubStation, QStringLiteral("Подстанция")), -1);
  EXPECT_EQ(Info->SelectObjectTypeID(), potUnknown);
  EXPECT_EQ(Info->ShowMeterSelectionForm(consuming), -1);
  EXPECT_EQ(opened, (QStringList{QStringLiteral("SelectObjectTypeForm"), QStringLiteral("SelectObjectTypeForm"),
                                 QStringLiteral("ObjectDataForm")}));
  EXPECT_TRUE(PowerObjectServices().ShowDataForm);
  UninstallCatalogueServices();
}

}  // namespace
}  // namespace tavex
