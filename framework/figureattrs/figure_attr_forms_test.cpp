/*
 * Drives the real dialogs through EditProperties, with ScriptedAnswers standing in for the user.
 * Answers are queued in the order the dialogs open, so the list dialog's answer comes before those
 * of the dialogs its actions raise. A callback works on the open form and returns the button to
 * press; its static_cast relies on that order being right. The fixture gives each test the same
 * two attributes, an empty buffer and an empty undo history.
 */
#include "framework/figureattrs/figure_attr_forms.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

#include "controls/edits/numeric_edits.h"
#include "framework/figures/figure_attrs.h"
#include "framework/undo/undo_manager.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace attrformstest {

// Supplies an undo manager of its own, so the tests can count and undo the steps a dialog records.
class TJournalAttrs : public TFigureAttrs {
 public:
  TUndoManager* GetUndoManager() override { return &Manager; }
  TUndoManager Manager;
};

QStringList Names(const TFigureAttrs& L) {
  QStringList n;
  for (int32_t i = 0; i < L.Count(); ++i) n << L.Items(i)->FieldName();
  return n;
}

class AttrForms : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFigureAttrForms();
    // The buffer belongs to the process, so a copy made by one test would otherwise be there for
    // the next.
    ClearFigureAttrBuffer();
    List.Add()->SetFieldName(QStringLiteral("Name"));
    TFigureAttr* h = List.Add();
    h->SetFieldName(QStringLiteral("H"));
    h->SetFieldType(ftFloat);
    h->SetSize(10);
    h->SetPrecision(3);
    // Building the list must not count as undo steps; the tests compare UndoCount with exact
    // numbers.
    TUndoManager::Clear(&List.Manager);
  }
  TJournalAttrs List;
};

TEST_F(AttrForms, CancelLeavesTheListUntouched) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    auto& f = static_cast<TFigureAttrsForm&>(d);
    f.AttrAdd->trigger();  // answered OK below
    f.Select(0);
    f.AttrDelete->trigger();
    // Two attributes, one added and one deleted, leave two in the working list; the names checked
    // after the cancel show that List itself kept its own.
    EXPECT_EQ(f.Count(), 2);
    return ui::mrCancel;
  });
  answers.AnswerDialog(ui::mrOk);
  EXPECT_FALSE(List.EditProperties());
  EXPECT_EQ(Names(List), (QStringList{QStringLiteral("Name"), QStringLiteral("H")}));
  EXPECT_EQ(TUndoManager::UndoCount(&List.Manager), 0);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(AttrForms, OkAppliesOneUndoStep) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    auto& f = static_cast<TFigureAttrsForm&>(d);
    EXPECT_EQ(f.ListView->topLevelItem(1)->text(4), QStringLiteral("10.3"));
    EXPECT_EQ(f.ListView->topLevelItem(0)->text(4), QStringLiteral("0"));
    f.AttrAdd->trigger();
    f.AttrAdd->trigger();
    // The additions are "Attr" in row 2 and "Attr1" in row 3; moving row 3 up puts "Attr1" before
    // "Attr".
    f.Select(3);
    f.AttrUp->trigger();
    return ui::mrOk;
  });
  answers.AnswerDialog(ui::mrOk).AnswerDialog(ui::mrOk);
  EXPECT_TRUE(List.EditProperties());
  EXPECT_EQ(Names(List), (QStringList{QStringLiteral("Name"), QStringLiteral("H"), QStringLiteral("Attr1"),
                                      QStringLiteral("Attr")}));
  EXPECT_EQ(List.Items(1)->Precision(), 3);
  // Clearing and refilling with four attributes has to count as a single step.
  EXPECT_EQ(TUndoManager::UndoCount(&List.Manager), 1);
  TUndoManager::Undo(&List.Manager);
  EXPECT_EQ(Names(List), (QStringList{QStringLiteral("Name"), QStringLiteral("H")}));
  EXPECT_EQ(List.Items(1)->FieldType(), ftFloat);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(AttrForms, NewNamesTakeTheFirstFreeOne) {
  // Only "Attr1" is taken, so the plain "Attr" is still free and must be offered first.
  List.Items(0)->SetFieldName(QStringLiteral("Attr1"));
  ui::ScriptedAnswers answers;
  QStringList asked;
  answers.AnswerDialog([&](QDialog& d) {
    static_cast<TFigureAttrsForm&>(d).AttrAdd->trigger();
    return ui::mrOk;
  });
  answers.AnswerDialog([&](QDialog& d) {
    asked << static_cast<TFigureAttrForm&>(d).EditFieldName->text();
    return ui::mrOk;
  });
  List.EditProperties();
  EXPECT_EQ(asked, QStringList{QStringLiteral("Attr")});
}

TEST_F(AttrForms, PasteBeforeAnyCopyIsRefusedAndCopyCarriesAcrossDialogs) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    auto& f = static_cast<TFigureAttrsForm&>(d);
    f.AttrPaste->trigger();
    EXPECT_EQ(f.Count(), 2);
    f.AttrCopy->trigger();
    return ui::mrCancel;
  });
  // Answers the error message raised by pasting from the empty buffer.
  answers.Answer(ui::mrOk);
  List.EditProperties();
  ASSERT_EQ(answers.Questions().size(), 2);
  // Entry 0 is the list dialog itself; entry 1 is the message.
  EXPECT_EQ(answers.Questions()[1].Text, QStringLiteral("Буфер обмена не содержит атрибутов элементов"));

  // Starts empty, so whatever it holds after OK came through the buffer, filled in a dialog that
  // was cancelled.
  TJournalAttrs other;
  answers.AnswerDialog([](QDialog& d) {
    static_cast<TFigureAttrsForm&>(d).AttrPaste->trigger();
    return ui::mrOk;
  });
  EXPECT_TRUE(other.EditProperties());
  EXPECT_EQ(Names(other), Names(List));
  EXPECT_EQ(other.Items(1)->Size(), 10);
}

TEST_F(AttrForms, AttributeDialogTypeRuleAndSetters) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    auto& f = static_cast<TFigureAttrForm&>(d);
    EXPECT_TRUE(f.EditPrecision->isEnabled());
    f.ComboBoxType->setCurrentIndex(5);  // "Дата"
    EXPECT_FALSE(f.EditSize->isEnabled());
    EXPECT_FALSE(f.EditPrecision->isEnabled());
    f.ComboBoxType->setCurrentIndex(0);
    EXPECT_TRUE(f.EditSize->isEnabled());
    EXPECT_FALSE(f.EditPrecision->isEnabled());
    f.EditFieldName->setText(QStringLiteral("Name"));  // taken: made unique
    f.EditDisplayName->setText(QStringLiteral("Название"));
    return ui::mrOk;
  });
  EXPECT_TRUE(List.Items(1)->EditProperties());
  // "Name" belongs to the first attribute, so the setter changes the typed text.
  EXPECT_EQ(List.Items(1)->FieldName(), QStringLiteral("Name_"));
  EXPECT_EQ(List.Items(1)->FieldType(), ftString);
  EXPECT_EQ(List.Items(1)->DisplayName(), QStringLiteral("Название"));
  EXPECT_EQ(TUndoManager::UndoCount(&List.Manager), 1);
}

}  // namespace attrformstest
}  // namespace tavex
