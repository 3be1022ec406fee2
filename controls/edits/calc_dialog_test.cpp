#include "controls/edits/calc_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "core/calculator/dataset_calculator.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

TEST(VisualCalcForm, InsertionWrapsTheSelectionAndDropsInsertAtTheMouse) {
  TVisualCalcForm Form;
  Form.show();
  QLineEdit* Edit = Form.EditExpression->lineEdit();
  Form.EditExpression->setEditText(QStringLiteral("2+3*4"));
  Edit->setSelection(0, 3);
  Form.InsertExpressionText(QStringLiteral("Abs($)"));
  EXPECT_EQ(Form.EditExpression->currentText(), "Abs(2+3)*4");
  EXPECT_EQ(Edit->cursorPosition(), 7);  // after 2+3
  EXPECT_FALSE(Edit->hasSelectedText());
  // The pad inserts its text at the caret.
  QTest::mouseClick(Form.findChild<QPushButton*>(QStringLiteral("PadButton_+")), Qt::LeftButton);
  EXPECT_EQ(Form.EditExpression->currentText(), "Abs(2+3+)*4");
  // A list entry dropped on the expression goes in where the mouse is.
  Form.EditExpression->setEditText(QStringLiteral("1"));
  QMimeData Data;
  Data.setData("application/x-tavex-calc-entry", QByteArray("Sqrt($)"));
  QDropEvent Drop(QPointF(Edit->width() - 2, Edit->height() / 2), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
  // (Qt routes drops only while a drag runs: the dialog's handler is called
  // as Qt would call it.)
  QObject& Filter = Form;
  Filter.eventFilter(Edit, &Drop);
  EXPECT_EQ(Form.EditExpression->currentText(), "1Sqrt()");
  // Text from elsewhere is not taken.
  QMimeData Other;
  Other.setText(QStringLiteral("zzz"));
  QDropEvent Foreign(QPointF(2, 2), Qt::CopyAction, &Other, Qt::LeftButton, Qt::NoModifier);
  Filter.eventFilter(Edit, &Foreign);
  EXPECT_EQ(Form.EditExpression->currentText(), "1Sqrt()");
}

TEST(VisualCalcForm, TheListWithoutADatasetStartsAtPi) {
  TVisualCalcForm Form;
  Form.show();
  ASSERT_EQ(Form.ListView->topLevelItemCount(), 41);
  EXPECT_EQ(Form.ListView->topLevelItem(0)->text(0), "Pi");
  // A double click inserts the entry.
  Form.EditExpression->setEditText(QString());
  emit Form.ListView->itemDoubleClicked(Form.ListView->topLevelItem(1), 0);
  EXPECT_EQ(Form.EditExpression->currentText(), "Abs()");
}

TEST(VisualCalcForm, ResultKindsAndTheHistory) {
  TVisualCalcForm Form;
  Form.RequiredKind = reqFloat;
  Form.show();
  Form.EditExpression->setEditText(QStringLiteral("'abc'"));
  EXPECT_FALSE(Form.ButtonCalcClick());
  EXPECT_EQ(Form.StatusBar->currentMessage(), "Результат выражения должен быть числовым");
  EXPECT_EQ(Form.EditResult->text(), "Ошибка");
  EXPECT_FALSE(Form.ButtonOk->isEnabled());
  Form.EditExpression->setEditText(QStringLiteral("2+"));
  EXPECT_FALSE(Form.ButtonCalcClick());
  EXPECT_FALSE(Form.StatusBar->currentMessage().isEmpty());
  Form.EditExpression->setEditText(QStringLiteral("6*7"));
  EXPECT_TRUE(Form.ButtonCalcClick());
  EXPECT_EQ(Form.EditResult->text(), "42");
  EXPECT_TRUE(Form.ButtonOk->isEnabled());
  EXPECT_TRUE(Form.ButtonOk->isDefault());
  Form.EditExpression->setEditText(QStringLiteral("6*7 "));
  EXPECT_FALSE(Form.ButtonOk->isEnabled());  // edited: evaluate again
  // One copy of a repeated expression; 30 at most, newest first.
  Form.EditExpression->setEditText(QStringLiteral("6*7"));
  Form.ButtonCalcClick();
  EXPECT_EQ(Form.History().count(QStringLiteral("6*7")), 1);
  for (int i = 0; i < 40; ++i) {
    Form.EditExpression->setEditText(QString::number(i));
    Form.ButtonCalcClick();
  }
  const QStringList H = Form.History();
  ASSERT_EQ(H.size(), 30);
  EXPECT_EQ(H.first(), "39");
  EXPECT_EQ(H.last(), "10");

  // The history survives in the registry.
  const QString Key = QStringLiteral("Software\\TavexSoft\\Test\\Calculator");
  SaveCalcHistory(Key, H);
  QStringList Read;
  LoadCalcHistory(Key, Read);
  EXPECT_EQ(Read, H);
}

TEST(VisualCalcForm, VisualCalcAnswersAValueOrNone) {
  ui::ScriptedAnswers Answers;
  Answers.AnswerDialog([](QDialog& D) {
    auto& Form = static_cast<TVisualCalcForm&>(D);
    EXPECT_EQ(Form.EditExpression->currentText(), "0.1");
    Form.EditExpression->setEditText(QStringLiteral("1/4"));
    return ui::mrOk;
  });
  const std::optional<double> R = VisualCalcFloat(QString(), 0.1);
  ASSERT_TRUE(R.has_value());
  EXPECT_DOUBLE_EQ(*R, 0.25);
  Answers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(VisualCalcInteger(5, QString()).has_value());
  // The history of the default key offers the last expression first.
  QStringList H;
  LoadCalcHistory(DefaultCalculatorRegistryKey(), H);
  EXPECT_EQ(H.value(0), "1/4");
  EXPECT_TRUE(Answers.Problems().isEmpty());
}

}  // namespace
}  // namespace tavex
