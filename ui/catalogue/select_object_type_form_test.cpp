// The object type chooser and the object selector on the test database:
// the tree level by level, what may be confirmed, the owners' choosers and
// the kept position.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

#include "controls/trees/ex_tree_view.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/select_object_type_form.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

using namespace catalogue;

// Helpers for driving the form from inside a scripted answer. The kept path is reached through the
// key, section and value name the form uses, so a change there has to be repeated here.
class SelectObjectTest : public catalogue_test::TCatalogueTest {
 protected:
  // A cast to a reference throws if some other dialog was opened, so a wrong window fails the test
  // instead of being read as the form.
  static TSelectObjectTypeForm& Form(QDialog& Dialog) { return dynamic_cast<TSelectObjectTypeForm&>(Dialog); }
  // The texts of a level: the top level for a null parent.
  static QStringList Texts(QTreeWidget* Tree, QTreeWidgetItem* Parent = nullptr) {
    QTreeWidgetItem* p = Parent ? Parent : Tree->invisibleRootItem();
    QStringList texts;
    for (int i = 0; i < p->childCount(); ++i) texts << p->child(i)->text(0);
    return texts;
  }
  // Sees only the items built so far: a node below an unopened one is not found and gives null.
  // With equal texts the first match is returned.
  static QTreeWidgetItem* Find(QTreeWidget* Tree, const QString& Text) {
    const auto found = Tree->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  QString KeptPath() {
    TRegIniFile ini(TreePositionKey());
    return ini.ReadString(TreePositionSection(), QStringLiteral("ObjSelectorTree"), QString());
  }
  // Plants a path before a dialog is opened, to show whether the form reads it or leaves it alone.
  void KeepPath(const QString& Text) {
    TRegIniFile ini(TreePositionKey());
    ini.WriteString(TreePositionSection(), QStringLiteral("ObjSelectorTree"), Text);
  }
};

// Covers the three ways out of the type chooser: OK, a double click and cancelling.
TEST_F(SelectObjectTest, TypeChoosersListTheTypesAndReturnTheChosenCode) {
  ui::ScriptedAnswers answers;
  QStringList shown;
  bool okBefore = true;
  answers.AnswerDialog([&](QDialog& d) {
    TSelectObjectTypeForm& f = Form(d);
    EXPECT_FALSE(f.TreeView()->isVisible());
    shown = Texts(f.TypesList());
    // Taken before anything is selected, so it shows the button's starting state.
    okBefore = f.OkButton()->isEnabled();
    f.TypesList()->setCurrentItem(f.TypesList()->topLevelItem(1));
    EXPECT_TRUE(f.OkButton()->isEnabled());
    return ui::mrOk;
  });
  EXPECT_EQ(SelectObjectTypeFromList({potSubStation, potLine10}, QStringLiteral("Тип")), potLine10);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Подстанция"), QStringLiteral("ВЛ 10 кВ")}));
  EXPECT_FALSE(okBefore);
  EXPECT_EQ(answers.Questions().last().Caption, QStringLiteral("Тип"));

  // The dictionary in the table's order; a double click on an item confirms.
  answers.AnswerDialog([&](QDialog& d) {
    TSelectObjectTypeForm& f = Form(d);
    shown = Texts(f.TypesList());
    QTreeWidgetItem* item = f.TypesList()->topLevelItem(2);
    f.TypesList()->setCurrentItem(item);
    // The signal is emitted directly, standing in for a real double click. The handler needs both
    // a current item and an enabled OK, hence setCurrentItem first.
    emit f.TypesList()->itemDoubleClicked(item, 0);
    EXPECT_FALSE(f.isVisible());
    // The double click has already accepted the dialog, so the expected result is the chosen type
    // in spite of this mrCancel.
    return ui::mrCancel;
  });
  EXPECT_EQ(SelectObjectTypeFromDictionary(), potLine500);
  // The count comes from the table itself, so the check holds when types are added to the test
  // data.
  EXPECT_EQ(shown.size(), Scalar(QStringLiteral("SELECT count(*) FROM Справочник_типов_объектов")));
  EXPECT_EQ(shown.first(), QStringLiteral("ВЛ 1150 кВ"));

  answers.AnswerDialog(ui::mrCancel);
  EXPECT_EQ(SelectObjectTypeFromList({potSubStation}), potUnknown);
}

// Opens the tree by hand, one level at a time, with "<нет>" and substations (11) wanted.
TEST_F(SelectObjectTest, TheTreeGrowsByOwnersWithFoldersAndEndsWithNone) {
  BuildNetwork();
  ui::ScriptedAnswers answers;
  QStringList top, underNet, underFolder;
  bool italic = false;
  answers.AnswerDialog([&](QDialog& d) {
    TSelectObjectTypeForm& f = Form(d);
    EXPECT_TRUE(f.StoreTreePosBox()->isVisible());
    EXPECT_TRUE(f.UseInventButton()->isVisible());
    TExTreeView* tree = f.TreeView();
    top = Texts(tree);
    QTreeWidgetItem* net = Find(tree, QStringLiteral("Сеть"));
    // The folder and the substations do not exist until the net is opened, so the texts below it
    // are read after this call.
    f.ExpandNode(net);
    underNet = Texts(tree, net);
    QTreeWidgetItem* folder = net->child(0);
    EXPECT_EQ(NodeImage(folder), kImageFolderClosed);
    // The folder carries its type number where an object node carries its id.
    EXPECT_EQ(NodeData(folder), 11);
    // The substations were placed when the net was opened. Opening the folder must keep them,
    // which the texts read next confirm.
    f.ExpandNode(folder);
    underFolder = Texts(tree, folder);
    italic = Find(tree, QStringLiteral("ПС-2"))->font(0).italic();
    // A folder is never confirmed; a wanted object and "<нет>" are.
    tree->setCurrentItem(folder);
    EXPECT_FALSE(f.OkButton()->isEnabled());
    // The net is in the tree only as the parent of substations. Its type is not among {-1, 11}, so
    // it can be current but not confirmed.
    tree->setCurrentItem(net);
    EXPECT_FALSE(f.OkButton()->isEnabled());
    tree->setCurrentItem(Find(tree, QStringLiteral("ПС-1")));
    EXPECT_TRUE(f.OkButton()->isEnabled());
    tree->setCurrentItem(Find(tree, QStringLiteral("<нет>")));
    EXPECT_TRUE(f.OkButton()->isEnabled());
    return ui::mrOk;
  });
  // "<нет>" was current last, so OK returns its data, 0. That differs from the -1 of a cancelled
  // dialog checked below.
  EXPECT_EQ(SelectObjectOfTypes({-1, 11}, QStringLiteral("Выбор"), nullptr, nullptr), 0);
  // The trash can holds no wanted type: it is not offered.
  EXPECT_EQ(top, (QStringList{QStringLiteral("Сеть"), QStringLiteral("<нет>")}));
  // No line is wanted, so no folder of lines.
  EXPECT_EQ(underNet, QStringList{QStringLiteral("Подстанции")});
  EXPECT_EQ(underFolder, (QStringList{QStringLiteral("ПС-1"), QStringLiteral("ПС-2")}));
  EXPECT_TRUE(italic);

  answers.AnswerDialog(ui::mrCancel);
  EXPECT_EQ(SelectObjectOfType(11, QString(), nullptr, nullptr), -1);
}

// Exclusion works on ids and not on types: both substations are of type 11, yet only the listed
// one is refused.
TEST_F(SelectObjectTest, AnExcludedObjectCanBeSelectedButNotConfirmed) {
  BuildNetwork();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    TSelectObjectTypeForm& f = Form(d);
    QTreeWidgetItem* net = Find(f.TreeView(), QStringLiteral("Сеть"));
    f.ExpandNode(net);
    f.ExpandNode(net->child(0));
    f.TreeView()->setCurrentItem(Find(f.TreeView(), QStringLiteral("ПС-1")));
    EXPECT_EQ(NodeData(f.TreeView()->currentItem()), Station1);
    EXPECT_FALSE(f.OkButton()->isEnabled());
    // The double click handler checks the OK button, so an excluded object leaves the dialog open.
    emit f.TreeView()->itemDoubleClicked(f.TreeView()->currentItem(), 0);
    EXPECT_TRUE(f.isVisible());
    f.TreeView()->setCurrentItem(Find(f.TreeView(), QStringLiteral("ПС-2")));
    EXPECT_TRUE(f.OkButton()->isEnabled());
    // This one accepts the dialog, so Station2 is expected although the answer then returns
    // mrCancel.
    emit f.TreeView()->itemDoubleClicked(f.TreeView()->currentItem(), 0);
    return ui::mrCancel;
  });
  const QList<int32_t> exclude{Station1};
  EXPECT_EQ(SelectObjectOfTypes({11}, QString(), &exclude, nullptr), Station2);
}

TEST_F(SelectObjectTest, OwnerChoosersOfferEachOwnerTypeOnce) {
  QList<int32_t> wanted;
  QString caption;
  ui::ScriptedAnswers answers;
  // Records what the owner chooser passed on to the form and cancels, which makes the network of
  // the other tests unnecessary here.
  auto record = [&](QDialog& d) {
    wanted = Form(d).ObjTypes;
    caption = d.windowTitle();
    return ui::mrCancel;
  };
  answers.AnswerDialog(record);
  EXPECT_EQ(SelectOwnerObject(potConsumer), -1);
  // A consumer hangs off substations, stations and cells.
  EXPECT_EQ(wanted, (QList<int32_t>{11, 21, 22, 23, 26, 27, 55}));
  EXPECT_EQ(caption, QStringLiteral("Выберите объект"));
  // 11 and 8 are owned by the net, 54 by substations, stations and
  // switchgear: each owner type once, -1 kept.
  answers.AnswerDialog(record);
  // The result is not checked: the recorder cancels, and the list the form received is what
  // matters.
  SelectOwnerObjectForList({-1, 11, 8, 54});
  EXPECT_EQ(wanted, (QList<int32_t>{-1, 1000, 11, 21, 22, 23, 26, 27, 50}));
  // Without settings or without types nothing is shown.
  EXPECT_EQ(SelectOwnerObject(ObjectKindFromCode(777)), -1);
  EXPECT_EQ(SelectOwnerObjectForList({}), -1);
  // Only the two recorded calls opened a window. The unknown type 777 and the empty list returned
  // -1 before that.
  EXPECT_EQ(answers.Questions().size(), 2);
}

// The path built from the object has to fit the tree the form builds, folders included, for the
// section to become current.
TEST_F(SelectObjectTest, AnObjectToPositionOnOpensItsOwnersAndFolders) {
  BuildNetwork();
  ComPtr<IPowerObject> section = Info->ObjectByID(Section);
  ASSERT_TRUE(section);
  // Reads from the net through the folder of type 11 to the substation, then through the folder of
  // type 54 to the section.
  EXPECT_EQ(BuildObjectSelectorPath(section.get()),
            QStringLiteral("%1;11;%2;54;%3;").arg(Net).arg(Station1).arg(Section));
  // A decoy: had the form restored it, the current node would not be the section, and had it saved
  // a position, this text would have changed.
  KeepPath(QStringLiteral("%1;").arg(Line));
  ui::ScriptedAnswers answers;
  int32_t current = 0;
  answers.AnswerDialog([&](QDialog& d) {
    TSelectObjectTypeForm& f = Form(d);
    // The box is hidden because an object to position on was given, and that also rules out
    // writing the path on OK.
    EXPECT_FALSE(f.StoreTreePosBox()->isVisible());
    current = NodeData(f.TreeView()->currentItem());
    EXPECT_TRUE(f.OkButton()->isEnabled());
    return ui::mrOk;
  });
  EXPECT_EQ(SelectObjectOfTypes({54}, QString(), nullptr, section.get()), Section);
  EXPECT_EQ(current, Section);
  // The kept path was neither read nor written.
  EXPECT_EQ(KeptPath(), QStringLiteral("%1;").arg(Line));
}

// Three dialogs in a row share the registry: the first writes the path, the second restores it and
// the third meets a damaged one.
TEST_F(SelectObjectTest, TheKeptPathIsWrittenRestoredAndACorruptOneOpensAtTheTop) {
  BuildNetwork();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    TSelectObjectTypeForm& f = Form(d);
    // Set only here. The form's destructor saves the state, and the later dialogs load it and
    // therefore look at the kept path.
    f.StoreTreePosBox()->setChecked(true);
    QTreeWidgetItem* net = Find(f.TreeView(), QStringLiteral("Сеть"));
    f.ExpandNode(net);
    f.ExpandNode(net->child(0));
    f.TreeView()->setCurrentItem(Find(f.TreeView(), QStringLiteral("ПС-2")));
    return ui::mrOk;
  });
  EXPECT_EQ(SelectObjectOfTypes({11}, QString(), nullptr, nullptr), Station2);
  EXPECT_EQ(KeptPath(), QStringLiteral("%1;11;%2;").arg(Net).arg(Station2));

  int32_t restored = 0;
  answers.AnswerDialog([&](QDialog& d) {
    // Nothing is opened by hand this time, so reaching Station2 shows that the net and the folder
    // were expanded from the path.
    restored = NodeData(Form(d).TreeView()->currentItem());
    return ui::mrCancel;
  });
  SelectObjectOfTypes({11}, QString(), nullptr, nullptr);
  EXPECT_EQ(restored, Station2);

  // The first part is a valid id, but "x" is not a number. The whole path is dropped: no node
  // becomes current, where a partial restore would have stopped at the net.
  KeepPath(QStringLiteral("%1;x;").arg(Net));
  QStringList top;
  answers.AnswerDialog([&](QDialog& d) {
    top = Texts(Form(d).TreeView());
    restored = NodeData(Form(d).TreeView()->currentItem());
    return ui::mrCancel;
  });
  EXPECT_EQ(SelectObjectOfTypes({11}, QString(), nullptr, nullptr), -1);
  EXPECT_EQ(restored, 0);
  EXPECT_EQ(top, QStringList{QStringLiteral("Сеть")});
}

// The handler captures inventory by reference, so changing it between the clicks changes the next
// answer within one open dialog.
TEST_F(SelectObjectTest, TheInventoryButtonClosesOnlyWithAChoice) {
  BuildNetwork();
  QList<int32_t> asked;
  int32_t inventory = -1;
  testing::TScopedInventoryWindows inventoryWindows;
  inventoryWindows->OnSelectInventObject = [&](const QList<int32_t>& Types) {
    asked = Types;
    return inventory;
  };
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    TSelectObjectTypeForm& f = Form(d);
    // The inventory still answers -1, which counts as no choice and must leave the form open.
    f.UseInventButton()->click();
    EXPECT_TRUE(f.isVisible());
    inventory = Station1;
    f.UseInventButton()->click();
    EXPECT_FALSE(f.isVisible());
    return ui::mrCancel;
  });
  // No tree node was selected, so Station1 can come only from the inventory. The mrCancel above
  // arrives after the click has accepted the dialog.
  EXPECT_EQ(SelectObjectOfTypes({-1, 11}, QString(), nullptr, nullptr), Station1);
  // The inventory received the wanted types unchanged, -1 included and without the parent types
  // added for the tree.
  EXPECT_EQ(asked, (QList<int32_t>{-1, 11}));
}

}  // namespace
}  // namespace tavex
