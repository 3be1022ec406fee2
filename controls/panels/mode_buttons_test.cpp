/*
 * Drives the mode buttons against a container of the test's own, which creates handlers on demand,
 * remembers the active one and counts selections. Each mode test passes a callback that returns
 * the local Current, so setting Current stands for a window appearing or going away. Two of these
 * tests refresh by hand, since their buttons are not shown and get no timer ticks; the third shows
 * its button and waits for the timer. The last test turns menu verbs into actions and a submenu.
 */
#include "controls/panels/mode_buttons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <map>

namespace tavex {
namespace {

// A map window of the test's own: modes by class and data, one active.
struct TFakeModeSpec {
  QString Caption = QStringLiteral("Выбор");
  int ImageIndex = 3;
  QList<QList<QString>> Groups;  // sub-mode captions per group
  int GroupImage = 9;
};

class TFakeContainer;

class TFakeMode : public IContainerMode {
 public:
  TFakeMode(const TFakeModeSpec& Spec, const void* Data) : FSpec(Spec), FData(Data) {}
  void GetModeDefinition(TModeDefinition& D) override {
    D.Caption = FSpec.Caption;
    D.Hint = FSpec.Caption + QStringLiteral(" объектов");
    D.ImageIndex = FSpec.ImageIndex;
    // Key code 0x4D with the Ctrl bit, 0x404D, which the button has to offer as Ctrl+M.
    D.ShortCut = 0x4000 | 'M';
  }
  int GetSubModeGroupNumber() override { return int(FSpec.Groups.size()); }
  void GetSubModeGroupDefinition(int Group, TSubModeGroupDefinition& D) override {
    D.GroupName = QStringLiteral("Группа");
    // value() gives an empty list for a group that does not exist, so the count is then 0 instead
    // of a failed access.
    D.ItemNumber = int(FSpec.Groups.value(Group).size());
    D.ImageIndex = FSpec.GroupImage;
  }
  void GetSubModeDefinition(int Group, int Index, TSubModeDefinition& D) override {
    D.Caption = FSpec.Groups.value(Group).value(Index);
    // Sub-mode pictures run 20, 21, 22, apart from the default 3 of the mode and 9 of the group,
    // so the index tells which definition it came from.
    D.ImageIndex = 20 + Index;
  }
  const void* Data() const override { return FData; }
  int SubModeGroup() const override { return Group; }
  int SubModeIndex() const override { return Index; }
  int Group = 0, Index = 0;

 private:
  const TFakeModeSpec& FSpec;
  const void* FData;
};

class TFakeContainer : public IModeContainer {
 public:
  IContainerMode* GetRegisteredMode(TContainerModeClassRef Class, const void* Data, bool ForceCreate) override {
    // operator[] inserts an empty slot for an unknown pair; with ForceCreate false it stays empty
    // and null is returned.
    auto& M = FModes[{Class, Data}];
    // The cast holds only for classes made by MakeClass, whose Create returns a TFakeMode.
    if (!M && ForceCreate) M.reset(static_cast<TFakeMode*>(Class->Create(this, Data).release()));
    return M.get();
  }
  IContainerMode* ActiveMode() override { return FActive; }
  TContainerModeClassRef ActiveModeClass() override { return FActiveClass; }
  void SelectMode(TContainerModeClassRef Class, const void* Data, int Group, int Index) override {
    auto* M = static_cast<TFakeMode*>(GetRegisteredMode(Class, Data, true));
    // The mode button passes -1 when it names no sub-mode; here that becomes 0, the first.
    M->Group = Group < 0 ? 0 : Group;
    M->Index = Index < 0 ? 0 : Index;
    // FModes owns the handler and drops none, so this plain pointer stays valid as long as the
    // container lives.
    FActive = M;
    FActiveClass = Class;
    ++Selections;
  }
  int Selections = 0;

 private:
  std::map<std::pair<TContainerModeClassRef, const void*>, std::unique_ptr<TFakeMode>> FModes;
  IContainerMode* FActive = nullptr;
  TContainerModeClassRef FActiveClass = nullptr;
};

TContainerModeClass MakeClass(const QString& Name, const TFakeModeSpec& Spec) {
  // Spec is captured by reference and the handlers refer to it too, so callers must pass a named
  // spec that outlives both.
  return {Name, [&Spec](IModeContainer*, const void* Data) { return std::make_unique<TFakeMode>(Spec, Data); }};
}

TEST(ModeButtons, OneSubModeGivesAPlainCheckedButton) {
  TFakeModeSpec Spec;
  Spec.Groups = {{QStringLiteral("Один")}};
  const TContainerModeClass Class = MakeClass(QStringLiteral("TSelectMode"), Spec);
  TFakeContainer Window;
  IModeContainer* Current = nullptr;
  TContainerModeBarButton B;
  B.Setup(&Class, [&](QObject*, IModeContainer*& C) { C = Current; }, nullptr);
  // One group with one item falls short of the two items a drop-down needs.
  EXPECT_FALSE(B.HasDropDown());
  EXPECT_TRUE(B.ModeAction()->isCheckable());
  EXPECT_EQ(B.DefaultCaption(), QStringLiteral("Выбор"));
  EXPECT_EQ(B.DefaultImageIndex(), 3);
  // No map window: disabled.
  B.UpdateModeAction();
  EXPECT_FALSE(B.ModeAction()->isEnabled());
  Current = &Window;
  B.UpdateModeAction();
  EXPECT_FALSE(B.ModeAction()->isEnabled()) << "a window without an active mode";
  const TContainerModeClass Other = MakeClass(QStringLiteral("TPanMode"), Spec);
  // Modes are told apart by the address of the class object, so Other is another mode although it
  // shares the spec.
  Window.SelectMode(&Other, nullptr, -1, -1);
  B.UpdateModeAction();
  EXPECT_TRUE(B.ModeAction()->isEnabled());
  EXPECT_FALSE(B.ModeAction()->isChecked());
  B.ModeAction()->trigger();
  // One selection was made for Other above, and one comes from the trigger, which runs
  // ExecuteModeAction.
  EXPECT_EQ(Window.Selections, 2);
  B.UpdateModeAction();
  EXPECT_TRUE(B.ModeAction()->isEnabled());
  EXPECT_TRUE(B.ModeAction()->isChecked());
  EXPECT_EQ(B.ModeAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  EXPECT_EQ(B.ModeAction()->toolTip(), QStringLiteral("Выбор объектов"));
  // Another mode active: up.
  Window.SelectMode(&Other, nullptr, -1, -1);
  B.UpdateModeAction();
  EXPECT_FALSE(B.ModeAction()->isChecked());
  // The same class with other data is another mode.
  int Data = 0;
  // Only the data pointer differs from the button's, &Data against null, and that alone keeps the
  // button up.
  Window.SelectMode(&Class, &Data, -1, -1);
  B.UpdateModeAction();
  EXPECT_FALSE(B.ModeAction()->isChecked());
}

TEST(ModeButtons, SubModesMakeADropDownWithGroups) {
  TFakeModeSpec Spec;
  Spec.Groups = {{QStringLiteral("Линия"), QStringLiteral("-"), QStringLiteral("Дуга")}};
  const TContainerModeClass Class = MakeClass(QStringLiteral("TDrawMode"), Spec);
  TFakeContainer Window;
  IModeContainer* Current = &Window;
  TContainerModeBarButton B;
  B.Setup(&Class, [&](QObject*, IModeContainer*& C) { C = Current; }, nullptr);
  ASSERT_TRUE(B.HasDropDown());
  // The mode's own picture is 3; the three items in its single group make Setup take 9 instead.
  EXPECT_EQ(B.DefaultImageIndex(), 9) << "the group's picture";
  EXPECT_EQ(B.DropDownMenu()->objectName(), QStringLiteral("ModeBarButton_DropDownMenu_TDrawMode"));
  EXPECT_EQ(B.DropDownMenu()->title(), QStringLiteral("Режим DrawMode"));
  B.GetSubModeItems();
  QList<TSubModeBarButton*> Entries = B.SubModeButtons();
  ASSERT_EQ(Entries.size(), 2);
  EXPECT_EQ(Entries[0]->text(), QStringLiteral("Линия"));
  EXPECT_EQ(Entries[1]->text(), QStringLiteral("Дуга"));
  // The "-" at index 1 makes no entry but keeps its number, so the second entry is item 2.
  EXPECT_EQ(Entries[1]->SubModeIndex(), 2);
  const QList<QAction*> All = B.DropDownMenu()->actions();
  ASSERT_EQ(All.size(), 3);
  EXPECT_TRUE(All[1]->isSeparator()) << "the second entry starts a group";
  // Choosing an entry selects that sub-mode; only it shows checked.
  Entries[1]->trigger();
  // Triggering an entry updates that entry alone, so the other one needs a call of its own.
  Entries[0]->UpdateSubMode();
  Entries[1]->UpdateSubMode();
  EXPECT_FALSE(Entries[0]->isChecked());
  EXPECT_TRUE(Entries[1]->isChecked());
  B.UpdateModeAction();
  EXPECT_EQ(B.ModeAction()->text(), QStringLiteral("Дуга")) << "the button shows the active sub-mode";
  EXPECT_TRUE(B.ModeAction()->isChecked());
  Entries[0]->trigger();
  Entries[1]->UpdateSubMode();
  EXPECT_FALSE(Entries[1]->isChecked());
  // Filling again replaces the entries.
  B.GetSubModeItems();
  // The refill deleted the actions that Entries points to, so the list is fetched anew.
  EXPECT_EQ(B.SubModeButtons().size(), 2);
  EXPECT_EQ(B.DropDownMenu()->actions().size(), 3);
  Current = nullptr;
  // The old entries are removed before the window is asked for, hence the empty menu.
  B.GetSubModeItems();
  EXPECT_TRUE(B.DropDownMenu()->actions().isEmpty()) << "no window, no entries";
}

TEST(ModeButtons, AShownButtonFollowsTheWindowByItself) {
  TFakeModeSpec Spec;
  Spec.Groups = {{QStringLiteral("Один")}};
  const TContainerModeClass Class = MakeClass(QStringLiteral("TSelectMode"), Spec);
  TFakeContainer Window;
  // Declared before Bar and so destroyed after it; the button's timer reads this variable through
  // the captured reference.
  IModeContainer* Current = &Window;
  QWidget Bar;
  auto* B = new TContainerModeBarButton(&Bar);
  B->Setup(&Class, [&](QObject*, IModeContainer*& C) { C = Current; }, nullptr);
  Bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar));
  EXPECT_FALSE(B->ModeAction()->isEnabled());
  Window.SelectMode(&Class, nullptr, -1, -1);
  // Nothing calls UpdateModeAction here: the 200 ms timer has to notice the selection, and 2000 ms
  // leave room for several ticks.
  EXPECT_TRUE(QTest::qWaitFor([&] { return B->ModeAction()->isChecked(); }, 2000));
  EXPECT_TRUE(B->isChecked()) << "the button is down with its action";
  Current = nullptr;
  EXPECT_TRUE(QTest::qWaitFor([&] { return !B->isEnabled(); }, 2000));
}

TEST(ModeButtons, VerbsBecomeBarItems) {
  TMenuVerb V;
  V.Caption = QStringLiteral("Свойства");
  V.ShortCut = 0x2000 | 0x71;  // Shift+F2
  V.Checked = true;
  V.ImageIndex = 12;
  QObject Owner;
  QAction* A = CreateBarButtonFromVerb(V, &Owner);
  EXPECT_EQ(A->text(), QStringLiteral("Свойства"));
  EXPECT_TRUE(A->isChecked());
  EXPECT_TRUE(A->isEnabled());
  EXPECT_EQ(A->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
  V.Disabled = true;
  V.Visible = false;
  V.Checked = false;
  // V is reused with its flags turned round; the first action keeps its state, as the verb's
  // values were applied when it was made.
  QAction* B = CreateBarButtonFromVerb(V, &Owner);
  EXPECT_FALSE(B->isEnabled());
  EXPECT_FALSE(B->isVisible());
  EXPECT_FALSE(B->isCheckable());
  QWidget W;
  QMenu* M = CreateBarSubItemFromVerb(V, &W);
  EXPECT_EQ(M->title(), QStringLiteral("Свойства"));
  EXPECT_FALSE(M->menuAction()->isEnabled());
}

}  // namespace
}  // namespace tavex
