/*
 * Exercises the behaviour that property rows share with their actions and menus, through rows made
 * by a TRootProperties list on the stack of the test. The list hands out plain pointers that the
 * tests never delete, so a row is used only while its list lives. Rows are first configured, then
 * merged with Compound, copied with Assign or run through their handlers, and the visible result
 * is compared. Three things outlive a list: the default QLocale, the collapse memory behind
 * GetPropertyNodeCollapser, and ProcCalls. Tests that touch these set or reset them themselves.
 */
#include "controls/properties/property.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "controls/properties/properties.h"
#include "controls/properties/property_kinds.h"

namespace tavex {
namespace {

// Lets a test dictate what AsString returns, so the conversions inherited from TProperty can be
// fed arbitrary text.
class TValueRow : public TProperty {
  TAVEX_PROPERTY_CLASS(TValueRow, TProperty)
 public:
  using TProperty::TProperty;
  QString Value;
  QString AsString() const override { return Value; }
};

TEST(PropertyRow, NewRowDefaults) {
  TRootProperties list;
  TProperty* row = list.Add(TProperty::StaticClass(), "Имя", {5});
  // Unset indexes read -1, because 0 would be an ordinary index.
  EXPECT_EQ(row->ImageIndex(), -1);
  EXPECT_EQ(row->StateIndex(), -1);
  EXPECT_EQ(row->AdjustPoint(), -1);
  EXPECT_EQ(row->RowNumber(), 1);
  EXPECT_EQ(row->BackColor(), clDefault);
  EXPECT_TRUE(row->ShortBackground());
  EXPECT_EQ(row->Expanding(), peExpandedDefault);
  // A row added straight to the root list has no parent row; the list itself is reached through
  // Root.
  EXPECT_EQ(row->Parent(), nullptr);
  EXPECT_EQ(row->Root(), &list);
  EXPECT_EQ(row->ActionCount(), 0);
}

// Pins how one text reads as three types. Only the empty text and "0" are false, so "abc" is true
// although both its numbers are 0. A fraction is not truncated for the integer: "2.5" gives 0, not
// 2.
TEST(PropertyRow, TextConversions) {
  TRootProperties list;
  // The cast holds because Add creates a row of the class it is handed.
  auto* row = static_cast<TValueRow*>(list.Add(TValueRow::StaticClass(), "v", {1}));
  struct Case {
    const char* Text;
    bool Boolean;
    int32_t Integer;
    double Double;
  };
  // The Russian locale writes a decimal comma, so the "2.5" and "2,5" cases together show that the
  // point is accepted next to the locale's own separator.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  const Case cases[] = {
      {"", false, 0, 0}, {"0", false, 0, 0}, {"1", true, 1, 1}, {"abc", true, 0, 0},
      {"2.5", true, 0, 2.5}, {"2,5", true, 0, 2.5}, {" 42 ", true, 42, 42},
  };
  for (const auto& c : cases) {
    row->Value = QString::fromUtf8(c.Text);
    EXPECT_EQ(row->AsBoolean(), c.Boolean) << c.Text;
    EXPECT_EQ(row->AsInteger(), c.Integer) << c.Text;
    EXPECT_DOUBLE_EQ(row->AsDouble(), c.Double) << c.Text;
  }
  // The default locale belongs to the whole process, so later tests must not inherit the Russian
  // one. EXPECT failures do not leave the function, so this line is reached even when a case
  // fails.
  QLocale::setDefault(QLocale::c());
}

TEST(PropertyRow, HelpSignatureIsTrimmedAndFallsBackToTheCaption) {
  TRootProperties list;
  TProperty* row = list.AddLabel("Подпись", {1});
  EXPECT_EQ(row->HelpSignature(), "Подпись");
  // Blanks, the tab and the line feed go from both ends; the text between them is kept as it is.
  row->SetHelpSignature(" \t help.topic \n");
  EXPECT_EQ(row->HelpSignature(), "help.topic");
}

TEST(PropertyRow, ApplyStyleSetsOnlyTheListedBoldStyles) {
  TRootProperties list;
  TProperty* row = list.AddLabel("x", {1});
  row->ApplyStyle(plsMain);
  EXPECT_EQ(row->BackColor(), 0xC0FFFF);
  EXPECT_FALSE(row->ShortBackground());
  EXPECT_EQ(row->NameStyle(), fsBold);
  // The second style replaces the colour and the background extent but does not touch the name
  // style, so the bold of plsMain survives it.
  row->ApplyStyle(plsMain2);
  EXPECT_EQ(row->BackColor(), 0xC0FFC0);
  EXPECT_TRUE(row->ShortBackground());
  EXPECT_EQ(row->NameStyle(), fsBold);  // kept
  row->ApplyStyle(plsNormal);
  EXPECT_EQ(row->BackColor(), clDefault);
  TPropertyLabel* main = list.AddMain("main", {2});
  EXPECT_EQ(main->BackColor(), PropertyLabelStyleColor(plsMain));
  EXPECT_FALSE(main->HasValueArea());
}

// Follows one row through the expanding modes while calls counts how often the fill handler ran. A
// row that opens runs the handler at once; a row that stays closed keeps it in OnExpand for later.
TEST(PropertyRow, ExpandModesAndTheCollapseMemory) {
  TRootProperties list;
  TProperty* row = list.AddLabel("x", {990001});
  int calls = 0;
  auto handler = [&](TProperty*, const ComPtr<IContainer>&) { ++calls; };

  row->SetExpanding(peExpandedDefault, handler);
  EXPECT_EQ(calls, 1);  // nothing remembered, expanded: filled at once
  // Writes to the memory directly, not through the row, as if the user had closed it earlier.
  GetPropertyNodeCollapser()->SetExpanded(row, false);
  row->SetExpanding(peCollapsedDefault, handler);
  EXPECT_EQ(calls, 1);  // remembered collapsed: kept for the first expansion
  EXPECT_TRUE(bool(row->OnExpand));
  EXPECT_FALSE(row->Expanded());

  // A row that may not collapse reads as expanded in all three queries, whatever mode was set
  // before and whatever is remembered.
  row->SetDisableCollapse(true);
  EXPECT_TRUE(row->Expanded());
  EXPECT_TRUE(row->ExpandedDefault());
  EXPECT_TRUE(row->ExpandedLocal());
  // The ban also rewrites the request: peCollapsed is stored as peExpanded, and the handler runs
  // immediately, taking calls from 1 to 2.
  row->SetExpanding(peCollapsed, handler);
  EXPECT_EQ(row->Expanding(), peExpanded);
  EXPECT_EQ(calls, 2);
  row->SetDisableCollapse(false);

  row->SetExpanding(peCollapsedLocal, handler);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(row->Expanded());
  // Expanding with a null handler also drops the one left pending by the previous SetExpanding.
  row->SetExpandedLocal(true, nullptr);
  EXPECT_FALSE(bool(row->OnExpand));
  EXPECT_TRUE(row->Expanded());
  // The collapser is obtained without naming a list, so its memory is not bound to this test's
  // rows.
  row->ResetCollapsed();
}

// Gives the two rows different values for each setting, so every expectation shows how a conflict
// is settled. Rows 2 and 5 give 5, bold italic against bold leaves the common bold, two colours
// fall back to clDefault, and an icon that only one side has disappears.
TEST(PropertyRow, CompoundMergesDisplaySettingsOfTheSameKindOnly) {
  TRootProperties a, b;
  TProperty* mine = a.AddLabel("x", {1, 2});
  TProperty* theirs = b.AddLabel("x", {1, 2});
  mine->SetRowNumber(2);
  theirs->SetRowNumber(5);
  mine->SetState(psReadOnly);
  theirs->SetState(psDisabled);
  mine->SetImageIndex(7);
  theirs->SetImageIndex(3);
  mine->SetNameStyle(fsBold | fsItalic);
  theirs->SetNameStyle(fsBold);
  mine->SetBackColor(clRed);
  theirs->SetBackColor(clBlue);
  mine->SetExpandingMode(peExpandedLocal);
  theirs->SetExpandingMode(peCollapsedLocal);
  mine->AddIcon(1, "hint");
  ASSERT_TRUE(mine->Compound(theirs));
  EXPECT_EQ(mine->RowNumber(), 5);
  EXPECT_EQ(mine->State(), psDisabled);
  EXPECT_EQ(mine->ImageIndex(), 3);
  EXPECT_EQ(mine->NameStyle(), fsBold);
  EXPECT_EQ(mine->BackColor(), clDefault);
  EXPECT_EQ(mine->Expanding(), peCollapsedLocal);
  EXPECT_EQ(mine->ActionCount(), 0);

  // Same name and ids but another class: the merge is refused and must leave the receiver as it
  // was.
  TProperty* text = b.AddText("x", "t", {1, 2});
  const int32_t before = mine->RowNumber();
  EXPECT_FALSE(mine->Compound(text));
  EXPECT_EQ(mine->RowNumber(), before);
  EXPECT_FALSE(mine->Compound(b.AddLabel("y", {1, 3})));
}

TEST(PropertyRow, AssignClonesActionsAndDropsSubRows) {
  TRootProperties list;
  TProperty* source = list.AddLabel("src", {1});
  source->SetHint("hint");
  source->SetImageIndex(4);
  TPropertyMenu* menu = source->AddMenu(true);
  menu->AddVerb("Команда", 5, [](TProperty*, TPropertyVerbEvent*) {});
  source->AddButton("...", [](const TPropertyButtonClickData&, bool&) {});
  TProperty* target = list.AddLabel("dst", {2});
  // The child is there to be lost: the source has no sub-rows, so the target must end with none.
  target->SubProperties()->AddLabel("child", {3});
  target->Assign(source);
  EXPECT_EQ(target->Name(), "src");
  EXPECT_EQ(target->Id(), 2);  // ids stay
  EXPECT_EQ(target->ImageIndex(), 4);
  ASSERT_EQ(target->ActionCount(), 2);
  // A cloned action has to point at its new row, otherwise its handler would be called for the
  // source.
  EXPECT_EQ(target->GetAction(0)->Prop(), target);
  auto* copy = dynamic_cast<TPropertyMenu*>(target->GetAction(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, menu);
  EXPECT_EQ(copy->GetVerb(0)->Caption(), "Команда");
  EXPECT_EQ(target->SubProperties()->Count(), 0);
}

// Covers when an action is enabled. A button needs a handler, while an icon is enabled without
// one.
TEST(PropertyRow, ActionsAndTheirErrors) {
  TRootProperties list;
  TProperty* row = list.AddLabel("x", {1});
  TPropertyButton* without = row->AddButton(12, nullptr, true);
  EXPECT_FALSE(without->Enabled());  // no handler, no click
  EXPECT_EQ(without->Caption, "");
  TPropertyButton* with = row->AddButton("Изменить", [](const TPropertyButtonClickData&, bool& force) { force = true; });
  EXPECT_TRUE(with->Enabled());
  EXPECT_EQ(with->ImageIndex, -1);
  TPropertyIcon* icon = row->AddIcon(8, "подсказка");
  EXPECT_TRUE(icon->Enabled());
  try {
    // Three actions were added, at indexes 0 to 2, so 3 is the first invalid one. ADD_FAILURE is
    // reached only if nothing is thrown.
    row->GetAction(3);
    ADD_FAILURE();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Недопустимый номер кнопки в свойстве");
  }
  // An exception in OnUpdate must not escape from UpdateAction; the action is hidden instead.
  icon->OnUpdate = [](TPropertyAction*) { throw Exception("broken"); };
  UpdateAction(icon);
  EXPECT_FALSE(icon->Visible());
  with->OnUpdate = [](TPropertyAction* a) { a->SetEnabled(false); };
  UpdateAction(with);
  EXPECT_FALSE(with->Enabled());
  EXPECT_TRUE(with->Visible());
}

// CountingProc is a plain function without captures, so its count has to live outside the test.
// The test zeroes it before use, which keeps repeated runs independent.
int ProcCalls = 0;
void CountingProc(TProperty*, TPropertyVerbProc*) { ++ProcCalls; }

TEST(PropertyMenu, VerbsRunnableOnlyWithHandlerAndCloneDeeply) {
  TRootProperties list;
  TProperty* row = list.AddLabel("x", {1});
  TPropertyMenu* menu = row->AddMenu();
  TPropertyVerbEvent* bare = menu->AddVerb("Без обработчика", 1, nullptr, true);
  TPropertyVerb* separator = menu->AddSeparator();
  TProperty* clicked = nullptr;
  menu->AddVerb("Событие", 2, [&](TProperty* p, TPropertyVerbEvent*) { clicked = p; });
  menu->AddVerbProc("Процедура", 3, CountingProc);
  EXPECT_TRUE(bare->Enabled());
  EXPECT_FALSE(bare->Runnable());  // shown greyed
  EXPECT_TRUE(separator->IsSeparator());
  EXPECT_FALSE(separator->Runnable());
  EXPECT_EQ(separator->ImageIndex(), -1);

  // Separators take an index too: the verbs are 0 for the bare one, 1 for the separator, 2 for the
  // event and 3 for the procedure.
  menu->ExecuteVerb(2);
  EXPECT_EQ(clicked, row);
  ProcCalls = 0;
  menu->ExecuteVerb(3);
  EXPECT_EQ(ProcCalls, 1);
  try {
    menu->GetVerb(4);
    ADD_FAILURE();
  } catch (const EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Недопустимый номер команды меню в свойстве");
  }

  menu->SetNarrow(true);
  auto clone = menu->Clone();
  auto* copy = dynamic_cast<TPropertyMenu*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Narrow());
  ASSERT_EQ(copy->VerbCount(), 4);
  EXPECT_NE(dynamic_cast<TPropertyVerbProc*>(copy->GetVerb(3)), nullptr);
  // Changing the copy's caption proves that the clone has its own verbs and does not share them
  // with the source menu.
  copy->GetVerb(0)->SetCaption("changed");
  EXPECT_EQ(menu->GetVerb(0)->Caption(), "Без обработчика");
}

TEST(PropertyRow, SeparatorItemsEndInCharacterOne) {
  const QStringList items{"plain", QStringLiteral("line") + QChar(1), ""};
  EXPECT_FALSE(TProperty::IsSeparatorItem(items, 0));
  EXPECT_TRUE(TProperty::IsSeparatorItem(items, 1));
  // The empty item has no last character to look at, and the indexes 3 and -1 lie outside the
  // list; all of them give false, not an error.
  EXPECT_FALSE(TProperty::IsSeparatorItem(items, 2));
  EXPECT_FALSE(TProperty::IsSeparatorItem(items, 3));
  EXPECT_FALSE(TProperty::IsSeparatorItem(items, -1));
}

}  // namespace
}  // namespace tavex
