// The catalogue tree on the test database: what expanding a node shows, the
// order of siblings, the Add menu, reordering, copy, cut and paste, and the
// two ways of deleting.

#include <gtest/gtest.h>

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "controls/trees/ex_tree_view.h"
#include "core/log/log.h"
#include "db/types/object_type_settings.h"
#include "db/types/voltage_classes.h"
#include "objects/model/object_services.h"
#include "objects/model/simple_power_object.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/test_support.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/copy_object.h"
#include "ui/catalogue/test_support.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

using namespace catalogue;
using catalogue_test::TNameCard;

class CatalogueTreeTest : public catalogue_test::TCatalogueTest {
 protected:
  void TearDown() override {
    Window.reset();
    Objects.clear();
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS сбой_вставки ON Объект"));
    TCatalogueTest::TearDown();
  }
  TObjectDataForm& Open(const QList<int>& Ids) {
    QList<TSimplePowerObject*> roots;
    for (int id : Ids) {
      Objects.push_back(std::make_unique<TSimplePowerObject>(id));
      Objects.back()->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
      roots << Objects.back().get();
    }
    Window = std::make_unique<TObjectDataForm>();
    Window->MakeCard = [](PowerObjectTypesConstants, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
      return std::make_unique<TNameCard>(Owner);
    };
    Window->Prepare(roots, false, -1);
    Window->show();
    return *Window;
  }
  static QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const QString& Text) {
    for (int i = 0; i < Parent->childCount(); ++i)
      if (Parent->child(i)->text(0) == Text) return Parent->child(i);
    return nullptr;
  }
  static QStringList Texts(QTreeWidgetItem* Parent) {
    QStringList texts;
    for (int i = 0; i < Parent->childCount(); ++i) texts << Parent->child(i)->text(0);
    return texts;
  }
  QTreeWidgetItem* Top(int Index) { return Window->ObjTreeView()->topLevelItem(Index); }
  QTreeWidgetItem* Open(QTreeWidgetItem* Node) {
    Node->setExpanded(true);
    return Node;
  }
  void Select(QTreeWidgetItem* Node) { Window->ObjTreeView()->setCurrentItem(Node); }
  void GiveNetClass(int NetId, PowerObjectTypesConstants LineType) {
    Exec(QStringLiteral("UPDATE Сеть SET Классы_напряжения = %1 WHERE Код_сети = %2")
             .arg(1 << LineTypeToVoltageClass(LineType))
             .arg(NetId));
  }
  int Number(int Id) { return Scalar(QStringLiteral("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1").arg(Id)); }
  int Owner(int Id) {
    return Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(Id));
  }

  std::unique_ptr<TObjectDataForm> Window;
  std::vector<std::unique_ptr<TSimplePowerObject>> Objects;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

TEST_F(CatalogueTreeTest, ANetShowsItsLinesByClassAndWhatItDoesNotTakeApart) {
  BuildNetwork();
  const int outside = Row(31, Net, QStringLiteral("Опора"));
  Open({Net});
  QTreeWidgetItem* net = Open(Top(0));
  // Objects by number, folders after them.
  EXPECT_EQ(Texts(net), (QStringList{QStringLiteral("Объекты вне дерева"), QStringLiteral("Линии"),
                                     QStringLiteral("Подстанции"), QStringLiteral("Электростанции")}));
  // A line the network holds shows though the network's card lists no
  // class for it yet (an import brings lines before the classes).
  QTreeWidgetItem* lines = Child(net, QStringLiteral("Линии"));
  ASSERT_EQ(Texts(lines), QStringList{QStringLiteral("Линии 10 кВ")});
  ASSERT_EQ(Open(lines->child(0))->childCount(), 1);
  EXPECT_EQ(NodeData(lines->child(0)->child(0)), Line);
  QTreeWidgetItem* out = Child(net, QStringLiteral("Объекты вне дерева"));
  ASSERT_EQ(out->childCount(), 1);
  EXPECT_EQ(NodeData(out->child(0)), outside);
  EXPECT_EQ(Texts(Open(Child(net, QStringLiteral("Подстанции")))),
            (QStringList{QStringLiteral("ПС-1"), QStringLiteral("ПС-2")}));
  // The trash can comes last at the top.
  EXPECT_EQ(Top(1), Window->TrashCanNode());

  // With the 10 kV class the line sits under "Линии" in its type folder.
  Window.reset();
  GiveNetClass(Net, potLine10);
  Open({Net});
  net = Open(Top(0));
  lines = Child(net, QStringLiteral("Линии"));
  ASSERT_EQ(Texts(lines), QStringList{QStringLiteral("Линии 10 кВ")});
  QTreeWidgetItem* tenKv = Open(lines->child(0));
  EXPECT_EQ(NodeImage(tenKv), kImageFolderOpen);
  ASSERT_EQ(tenKv->childCount(), 1);
  EXPECT_EQ(NodeData(tenKv->child(0)), Line);
  tenKv->setExpanded(false);
  EXPECT_EQ(NodeImage(tenKv), kImageFolderClosed);
}

// A row of a kind number no kind has is shown under its owner as an object
// of an unknown type, naming the number, beside the owner's other children.
TEST_F(CatalogueTreeTest, AChildOfANumberNoKindHasShowsAsAnObjectOfAnUnknownType) {
  BuildNetwork();
  const int odd = Row(14, Station1, QStringLiteral("Старый"));
  Open({Station1});
  QTreeWidgetItem* station = Open(Top(0));
  QTreeWidgetItem* node = Child(station, QStringLiteral("Старый (неизвестный тип объекта 14)"));
  ASSERT_TRUE(node) << Texts(station).join(u'|').toStdString();
  EXPECT_EQ(NodeData(node), odd);
  EXPECT_TRUE(Child(station, QStringLiteral("Секции")));
}

TEST_F(CatalogueTreeTest, ExpandingReadsAFixedNumberOfStatements) {
  BuildNetwork();
  for (int i = 0; i < 40; ++i) Row(54, Station1, QStringLiteral("Секция %1").arg(i), i + 2);
  Open({Station1});
  int statements = 0;
  DBWorkModule->ADOConnection()->OnStatement = [&](const QString&) { ++statements; };
  QTreeWidgetItem* folder = Child(Open(Top(0)), QStringLiteral("Секции"));
  Open(folder);
  DBWorkModule->ADOConnection()->OnStatement = nullptr;
  EXPECT_EQ(folder->childCount(), 41);
  EXPECT_LT(statements, 20);
}

TEST_F(CatalogueTreeTest, ChildrenOfSeveralTypesGoByNumberThenTypeAndAnOpenNodeStaysOpenWhenItsLevelIsReordered) {
  BuildNetwork();
  Exec(QStringLiteral("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, "
                      "Представлять_папкой) VALUES (54, 31, false)"));
  LoadObjectTypeSettings();
  // Read in this order; shown by number, a tie by the types' order (supports before cells).
  const int c3 = Row(55, Section, QStringLiteral("Я3"), 3);
  const int c1 = Row(55, Section, QStringLiteral("Я1"), 1);
  const int s2 = Row(31, Section, QStringLiteral("О2"), 2);
  const int c2 = Row(55, Section, QStringLiteral("Я2"), 2);
  const int s0 = Row(31, Section, QStringLiteral("О0"), 0);
  Row(1001, c1, QStringLiteral("Потребитель"), 1);
  Open({Station1});
  QTreeWidgetItem* section = Open(Child(Open(Top(0)), QStringLiteral("Секции")))->child(0);
  Open(section);
  QList<int> ids;
  for (int i = 0; i < section->childCount(); ++i) ids << NodeData(section->child(i));
  EXPECT_EQ(ids, (QList<int>{s0, c1, s2, c2, c3}));

  // The open cell keeps its children shown when a move reorders its level.
  QTreeWidgetItem* cell = Open(section->child(1));
  ASSERT_EQ(cell->childCount(), 1);
  Select(section->child(2));
  Window->MoveSelected(true);
  EXPECT_EQ(NodeData(section->child(1)), s2);
  EXPECT_EQ(NodeData(section->child(2)), c1);
  EXPECT_TRUE(section->child(2)->isExpanded());
  EXPECT_TRUE(section->isExpanded());
}

// Whether a child has children of its own (its expand mark) is read for
// children with ids close together and for ids far apart alike; an owner
// among the ids between them that is no child marks nothing.
TEST_F(CatalogueTreeTest, AChildShowsAnExpandMarkExactlyWhenItOwnsObjects) {
  BuildNetwork();
  Exec(QStringLiteral("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, "
                      "Представлять_папкой) VALUES (54, 31, false)"));
  LoadObjectTypeSettings();
  const auto marks = [&](QTreeWidgetItem* Parent) {
    QHash<int, int> marks;
    for (int i = 0; i < Parent->childCount(); ++i) marks[NodeData(Parent->child(i))] = Parent->child(i)->childCount();
    return marks;
  };
  // Close together: a stranger between the children owns an object.
  const int a = Row(31, Section, QStringLiteral("О1"), 1);
  const int stranger = Row(31, Station1, QStringLiteral("Чужая"), 9);
  Row(1001, stranger, QStringLiteral("Потребитель чужой"), 1);
  const int b = Row(31, Section, QStringLiteral("О2"), 2);
  Row(1001, b, QStringLiteral("Потребитель"), 1);
  // Far apart: many objects elsewhere between two more children.
  const int c = Row(31, Section, QStringLiteral("О3"), 3);
  for (int i = 0; i < 40; ++i) Row(31, Station1, QStringLiteral("Опора %1").arg(i), 10 + i);
  const int d = Row(31, Section, QStringLiteral("О4"), 4);
  Row(1001, d, QStringLiteral("Потребитель дальний"), 1);
  const int e = Row(31, Section, QStringLiteral("О5"), 5);

  Open({Station1});
  QTreeWidgetItem* section = Open(Child(Open(Top(0)), QStringLiteral("Секции")))->child(0);
  Open(section);
  EXPECT_EQ(marks(section), (QHash<int, int>{{a, 0}, {b, 1}, {c, 0}, {d, 1}, {e, 0}}));

  // The same children without the far ones: close together only.
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта_владельца = %1 OR Код_объекта = %1").arg(d));
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта IN (%1, %2)").arg(c).arg(e));
  Window.reset();
  Open({Station1});
  section = Open(Child(Open(Top(0)), QStringLiteral("Секции")))->child(0);
  Open(section);
  EXPECT_EQ(marks(section), (QHash<int, int>{{a, 0}, {b, 1}}));
}

// A kept position is found through nodes that the walk expands on its way;
// a placeholder is never a step, and a path that leads nowhere selects nothing.
TEST(CatalogueNodePaths, APathIsWalkedThroughTheNodesItExpands) {
  QTreeWidget tree;
  auto node = [](QTreeWidgetItem* Parent, int Data) {
    auto* n = new QTreeWidgetItem(Parent);
    SetNodeData(n, Data);
    SetNodeImage(n, 1);
    return n;
  };
  QTreeWidgetItem* top = node(tree.invisibleRootItem(), 1);
  for (int i = 0; i < 1000; ++i) node(top, 100 + i);
  AddPlaceholder(top->child(999));
  QTreeWidgetItem* other = node(tree.invisibleRootItem(), 2);
  node(other, 7);
  QList<int> expanded;
  const auto expand = [&](QTreeWidgetItem* Node) {
    expanded << NodeData(Node);
    // Built when expanded: the placeholder goes, the children come.
    if (NodeData(Node) == 1099) {
      delete Node->takeChild(0);
      node(Node, 0);
      node(Node, 7);
    }
  };
  QTreeWidgetItem* found = RestoreNodePath(&tree, {1, 1099, 7}, expand);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->parent(), top->child(999));
  EXPECT_EQ(tree.currentItem(), found);
  EXPECT_EQ(expanded, (QList<int>{1, 1099}));
  expanded.clear();
  EXPECT_EQ(RestoreNodePath(&tree, {2, 8}, expand), nullptr);
  EXPECT_EQ(expanded, QList<int>{2});

  // The placeholder's data is 0, yet it is no step of a path.
  QTreeWidget fresh;
  QTreeWidgetItem* root = node(fresh.invisibleRootItem(), 1);
  AddPlaceholder(node(root, 5));
  expanded.clear();
  EXPECT_EQ(RestoreNodePath(&fresh, {1, 0}, expand), nullptr);
  EXPECT_EQ(expanded, QList<int>{1});
}

TEST_F(CatalogueTreeTest, TheAddMenuFollowsTheNodeAndAddsANewObject) {
  BuildNetwork();
  // The station's and the section's own rules: one creatable type of one
  // class, and two of one class.
  Exec(QStringLiteral("DELETE FROM Характеристики_типов_объектов WHERE Код_типа_объекта IN (11, 54)"));
  Exec(QStringLiteral("UPDATE Справочник_типов_объектов SET Класс_объекта = 'Ячейка' WHERE Код_типа_объекта = 56"));
  Exec(QStringLiteral("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, "
                      "Представлять_папкой) VALUES (11, 54, true), (11, 1001, false), (54, 55, false), (54, 56, false)"));
  LoadObjectTypeSettings();
  Open({Station1});
  QTreeWidgetItem* station = Top(0);
  // One group of one item: the button adds it directly.
  ASSERT_EQ(Window->AddMenuItems().size(), 1);
  EXPECT_EQ(Window->AddMenuItems().first().Type, potConsumer);
  EXPECT_EQ(Window->AddButton()->property("Tag").toInt(), ObjectKindNumber(potConsumer));
  // One group of two: flattened, last first.
  QTreeWidgetItem* section = Open(Child(Open(station), QStringLiteral("Секции")))->child(0);
  Select(section);
  ASSERT_EQ(Window->AddMenuItems().size(), 2);
  EXPECT_EQ(Window->AddMenuItems()[0].Type, potRFFilter);
  EXPECT_EQ(Window->AddMenuItems()[1].Type, potCell);
  EXPECT_EQ(Window->AddButton()->property("Tag").toInt(), 0);

  Window->AddObjectOfType(potCell);
  QTreeWidgetItem* added = Window->ObjTreeView()->currentItem();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->parent(), section);
  EXPECT_EQ(NodeData(added), -1);
  ASSERT_TRUE(Window->DataFrame());
  EXPECT_EQ(Window->DataFrame()->DataObj()->ObjectTypeID(), potCell);
  EXPECT_EQ(Window->DataFrame()->DataObj()->OwnerID(), Section);
  EXPECT_TRUE(Window->DataFrame()->Modified());

  // Leaving it with "No" drops the node.
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrNo);
  Select(section);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Записать изменения?"));
  for (int i = 0; i < section->childCount(); ++i) EXPECT_NE(NodeData(section->child(i)), -1);
}

// The main menu's submenus and the toolbar: every command of one is in the
// other as the same action, enabled alike, and run by either.
TEST_F(CatalogueTreeTest, TheMenusHoldTheToolbarsCommandsEnabledAndRunAlike) {
  BuildNetwork();
  Open({Station1});
  auto* bar = Window->findChild<QToolBar*>(QStringLiteral("TreeBar"));
  auto* mainMenu = Window->findChild<QMenuBar*>(QStringLiteral("MainMenu"));
  ASSERT_TRUE(bar && mainMenu);
  QHash<QAction*, QMenu*> menuOf;
  for (QAction* top : mainMenu->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;  // "?" is a command of its own
    int commands = 0;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || a->menu()) continue;
      ++commands;
      EXPECT_TRUE(bar->actions().contains(a)) << menu->title().toStdString() << ": " << a->objectName().toStdString();
      EXPECT_FALSE(menuOf.contains(a)) << a->objectName().toStdString() << " in two menus";
      menuOf.insert(a, menu);
    }
    EXPECT_GT(commands, 0) << menu->title().toStdString() << " is empty";
  }
  for (QAction* a : bar->actions())
    if (!a->objectName().isEmpty()) EXPECT_TRUE(menuOf.contains(a)) << a->objectName().toStdString() << " in no menu";

  // The node's rules reach the menu entries and the buttons alike.
  auto expectAlike = [&](const char* Where) {
    for (auto it = menuOf.cbegin(); it != menuOf.cend(); ++it)
      if (QWidget* button = bar->widgetForAction(it.key()))
        EXPECT_EQ(button->isEnabled(), it.key()->isEnabled()) << Where << ": " << it.key()->objectName().toStdString();
  };
  QAction* defects = Window->Action(QStringLiteral("DefectsAction"));
  QAction* works = Window->Action(QStringLiteral("WorkPlansAction"));
  EXPECT_TRUE(defects->isEnabled() && works->isEnabled());
  expectAlike("station");
  Select(Open(Child(Open(Top(0)), QStringLiteral("Секции"))));
  expectAlike("folder");
  Select(Top(0));
  expectAlike("station again");

  // Each button runs the very action its menu entry holds.
  for (auto it = menuOf.cbegin(); it != menuOf.cend(); ++it) {
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(it.key()));
    ASSERT_TRUE(button) << it.key()->objectName().toStdString();
    EXPECT_EQ(button->defaultAction(), it.key());
  }
}

TEST_F(CatalogueTreeTest, MovingUpPastAnEqualNumberGivesTheSiblingTheNextOne) {
  BuildNetwork();
  Exec(QStringLiteral("UPDATE Объект SET Порядковый_номер = 1 WHERE Код_объекта IN (%1, %2)").arg(Station1).arg(Station2));
  Open({Net});
  QTreeWidgetItem* folder = Open(Child(Open(Top(0)), QStringLiteral("Подстанции")));
  QTreeWidgetItem* second = folder->child(1);
  const int moved = NodeData(second), other = NodeData(folder->child(0));
  Select(second);
  ASSERT_TRUE(Window->Action(QStringLiteral("MoveUpAction"))->isEnabled());
  Window->MoveSelected(true);
  EXPECT_EQ(NodeData(folder->child(0)), moved);
  EXPECT_EQ(Number(moved), 1);
  EXPECT_EQ(Number(other), 2);
}

TEST_F(CatalogueTreeTest, UpLevelOpensTheOwnersWindowAndCloses) {
  BuildNetwork();
  Open({Station1});
  ASSERT_TRUE(Window->Action(QStringLiteral("UpLevelAction"))->isEnabled());
  int shown = 0;
  auto saved = PowerObjectServices().ShowDataForm;
  PowerObjectServices().ShowDataForm = [&](TSimplePowerObject& Object) {
    shown = Object.ID();
    return false;
  };
  Window->Action(QStringLiteral("UpLevelAction"))->trigger();
  PowerObjectServices().ShowDataForm = saved;
  EXPECT_EQ(shown, Net);
  EXPECT_FALSE(Window->isVisible());
  // A root without an owner offers no way up.
  Window.reset();
  Open({Net});
  EXPECT_FALSE(Window->Action(QStringLiteral("UpLevelAction"))->isEnabled());
}

TEST_F(CatalogueTreeTest, CutPastePasteMovesThenCopies) {
  BuildNetwork();
  const int net2 = Row(1000, 0, QStringLiteral("Сеть 2"), 2);
  Open({Net, net2});
  Window.reset();
  // One window on the top net with both nets under it.
  const int top = Row(1000, 0, QStringLiteral("Энергосистема"), 1);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта IN (%2, %3)").arg(top).arg(Net).arg(net2));
  Open({top});
  QTreeWidgetItem* root = Open(Top(0));
  QTreeWidgetItem* first = Child(root, QStringLiteral("Сеть"));
  QTreeWidgetItem* second = Child(root, QStringLiteral("Сеть 2"));
  ASSERT_TRUE(first && second);
  Select(Open(Child(Open(first), QStringLiteral("Подстанции")))->child(1));
  ASSERT_EQ(NodeData(Window->ObjTreeView()->currentItem()), Station2);
  Window->CopySelected(false);
  EXPECT_EQ(Window->PasteId(), Station2);

  ui::ScriptedAnswers answers;
  QStringList asked;
  auto confirm = [&](QDialog& d) {
    asked << d.findChild<QLabel*>(QStringLiteral("lSimpleText"))->text();
    return ui::mrYes;
  };
  answers.AnswerDialog(confirm);
  const int history = Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца"));
  Select(second);
  ASSERT_TRUE(Window->CanPaste(second));
  Window->PasteTo(second);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.last().startsWith(QStringLiteral("Переместить объект ПС-2"))) << asked.last().toStdString();
  EXPECT_EQ(Owner(Station2), net2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца")), history + 1);
  EXPECT_EQ(NodeData(Window->ObjTreeView()->currentItem()), Station2);
  EXPECT_EQ(Window->ObjTreeView()->currentItem()->parent()->text(0), QStringLiteral("Подстанции"));
  EXPECT_TRUE(Window->CopiedOnly());

  // The second paste copies.
  answers.AnswerDialog(confirm);
  Window->PasteTo(first);
  ASSERT_EQ(asked.size(), 2);
  EXPECT_TRUE(asked.last().startsWith(QStringLiteral("Копировать объект ПС-2"))) << asked.last().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Наименование = 'ПС-2'")), 2);
  EXPECT_EQ(Owner(Station2), net2);
}

TEST_F(CatalogueTreeTest, ALineGoesToItsFolderUnderLinesAndTheTrashCanRefusesADrop) {
  BuildNetwork();
  const int top = Row(1000, 0, QStringLiteral("Энергосистема"), 1);
  const int net2 = Row(1000, top, QStringLiteral("Сеть 2"), 2);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(top).arg(Net));
  GiveNetClass(Net, potLine10);
  GiveNetClass(net2, potLine10);
  Open({top});
  QTreeWidgetItem* root = Open(Top(0));
  QTreeWidgetItem* first = Open(Child(root, QStringLiteral("Сеть")));
  QTreeWidgetItem* line = Open(Open(Child(first, QStringLiteral("Линии")))->child(0))->child(0);
  ASSERT_EQ(NodeData(line), Line);

  // Dragged onto the trash can's own node: refused with the message.
  Window->ObjTreeView()->StartDragNode(line);
  EXPECT_FALSE(Window->DragAccepts(Window->TrashCanNode()));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  Window->DropOn(Window->TrashCanNode(), false);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Невозможно копировать или переместить объект!"));
  // Dropped on the other net: it lands in "Линии", in its type folder.
  QTreeWidgetItem* second = Child(root, QStringLiteral("Сеть 2"));
  EXPECT_TRUE(Window->DragAccepts(second));
  answers.AnswerDialog(ui::mrYes);
  Window->DropOn(second, false);
  Window->ObjTreeView()->EndDrag();
  EXPECT_EQ(Owner(Line), net2);
  QTreeWidgetItem* placed = Window->ObjTreeView()->currentItem();
  ASSERT_TRUE(placed);
  EXPECT_EQ(NodeData(placed), Line);
  EXPECT_EQ(placed->parent()->text(0), QStringLiteral("Линии 10 кВ"));
  EXPECT_EQ(placed->parent()->parent()->text(0), QStringLiteral("Линии"));
  EXPECT_EQ(placed->parent()->parent()->parent(), second);
}

TEST_F(CatalogueTreeTest, ACopyIntoTheSourcesOwnSubtreeCopiesTheSubtreeOnceAndKeepsNumbers) {
  // Nets may hold nets: a chain of five levels, copied onto its own child.
  const int a = Row(1000, 0, QStringLiteral("A"), 1);
  const int b = Row(1000, a, QStringLiteral("B"), 7);
  const int c = Row(1000, b, QStringLiteral("C"), 5);
  const int d = Row(1000, c, QStringLiteral("D"), 9);
  Row(1000, d, QStringLiteral("E"), 3);
  ComPtr<IPowerObject> source = Info->ObjectByID(a);
  ComPtr<IPowerObject> target = Info->ObjectByID(b);
  ComPtr<IPowerObject> copy = CopyObject(*source, *target, false);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 10);
  EXPECT_EQ(Owner(copy->Id()), b);
  // Below the top copy, each level keeps its number.
  const QString chain = objtest::Rows(QStringLiteral(
      "SELECT t.Name, o.Порядковый_номер FROM Дерево_объекта(%1, 999) t JOIN Объект o ON o.Код_объекта = t.id "
      "WHERE t.Lev > 0 ORDER BY t.Lev").arg(copy->Id()));
  EXPECT_EQ(chain, QStringLiteral("B,7|C,5|D,9|E,3"));
}

TEST_F(CatalogueTreeTest, ACopyThatFailsHalfwayLeavesNoRow) {
  const int a = Row(1000, 0, QStringLiteral("A"), 1);
  Row(1000, a, QStringLiteral("сбой"), 1);
  const int target = Row(1000, 0, QStringLiteral("T"), 2);
  Exec(QStringLiteral("CREATE OR REPLACE FUNCTION сбой_вставки() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                      "IF NEW.Наименование = 'сбой' AND NEW.Код_объекта_владельца <> %1 THEN "
                      "RAISE EXCEPTION 'сбой вставки'; END IF; RETURN NEW; END $$")
           .arg(a));
  Exec(QStringLiteral("CREATE TRIGGER сбой_вставки BEFORE INSERT ON Объект FOR EACH ROW EXECUTE FUNCTION сбой_вставки()"));
  const int before = Scalar(QStringLiteral("SELECT count(*) FROM Объект"));
  Open({target});
  Window.reset();
  ComPtr<IPowerObject> source = Info->ObjectByID(a);
  ComPtr<IPowerObject> to = Info->ObjectByID(target);
  EXPECT_ANY_THROW(CopyObject(*source, *to, false));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), before);
}

TEST_F(CatalogueTreeTest, DelMovesToTheTrashCanAndShiftDelDeletesAfterTheQuestion) {
  BuildNetwork();
  Open({Net});
  QTreeWidgetItem* folder = Open(Child(Open(Top(0)), QStringLiteral("Подстанции")));
  Select(folder->child(1));
  ASSERT_TRUE(Window->Action(QStringLiteral("ObjectDeleteAction"))->isEnabled());
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  const int history = Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца"));
  Window->MoveSelectedToTrashCan();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Произвести удаление объекта в корзину? "));
  EXPECT_EQ(Owner(Station2), TrashCan);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца")), history + 1);
  EXPECT_EQ(Texts(folder), QStringList{QStringLiteral("ПС-1")});

  // Shift+Del: the information system asks (the deletion confirmation); No keeps everything.
  Select(folder->child(0));
  bool confirm = false;
  int asked = 0;
  Dictionaries->OnConfirmDeletion = [&](IUnknown*) {
    ++asked;
    return confirm;
  };
  Window->DeleteSelectedObject();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Owner(Station1), Net);
  EXPECT_EQ(folder->childCount(), 1);
  confirm = true;
  Window->DeleteSelectedObject();
  Dictionaries->OnConfirmDeletion = nullptr;
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(Station1)), 0);
  EXPECT_EQ(folder->childCount(), 0);
  EXPECT_EQ(NodeImage(folder), kImageFolderClosed);
}

// A database without a trash can: the first delete makes one and moves the
// object into it; deleting the trash can itself says why not.
TEST_F(CatalogueTreeTest, DelWithoutATrashCanMakesOneAndTheTrashCanItselfSaysWhyNot) {
  const QString logFile = Settings.Path(QStringLiteral("test.log"));
  SetLogDirectFileName(logFile);
  SetLogPrecision(lpMain);
  BuildNetwork();
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта IN (%1, %2)").arg(Trashed).arg(TrashCan));
  Open({Net});
  EXPECT_FALSE(Window->TrashCanNode());
  QTreeWidgetItem* folder = Open(Child(Open(Top(0)), QStringLiteral("Подстанции")));
  Select(folder->child(1));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  Window->MoveSelectedToTrashCan();
  const int can = Scalar(QStringLiteral("SELECT Код_объекта FROM Объект WHERE Код_типа_объекта = 13"));
  ASSERT_GT(can, 0);
  EXPECT_EQ(Owner(Station2), can);
  ASSERT_TRUE(Window->TrashCanNode());
  EXPECT_EQ(NodeData(Window->TrashCanNode()), can);
  EXPECT_EQ(Texts(folder), QStringList{QStringLiteral("ПС-1")});

  Select(Window->TrashCanNode());
  answers.Answer(ui::mrOk);
  Window->MoveSelectedToTrashCan();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Корзину удалить нельзя."));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта_владельца = %1").arg(can)), 1);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  // The log says what was moved and what was refused, and why.
  FlushLog();
  const QStringList log = testing::LogLines(logFile);
  SetLogDirectFileName(QString());
  SetLogPrecision(lpNone);
  EXPECT_TRUE(log.contains(QStringLiteral("объект \"ПС-2\" (код %1, тип 11) перемещен в корзину").arg(Station2)))
      << log.join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(
      QStringLiteral("Удаление в корзину отклонено: объект \"Корзина\" (код %1, тип 13) - сама корзина").arg(can)))
      << log.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex
