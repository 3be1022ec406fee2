/*
 * Runs the dialog without a user: a scripted answer receives the open form, checks or changes its
 * widgets and returns the modal result. The field is then compared with what the form held, once
 * after a cancel and once after OK. A second test covers a data type that the list does not offer.
 */
#include "framework/databrowser/calc_field_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "controls/edits/numeric_edits.h"
#include "framework/linkeddb/browser_items.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

TEST(CalcFieldDialogTest, ShowsTheFieldAndWritesBackOnlyOnOk) {
  TCalcField field;
  field.SetFieldName("Total");
  field.SetDataType(ftFloat);
  field.SetFieldSize(0);
  field.SetExpression("A*B");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    // The answer is handed a plain QDialog; the cast holds because EditCalcFieldProperties shows
    // exactly this form.
    auto& form = static_cast<TCalcFieldPropertiesForm&>(d);
    EXPECT_EQ(form.windowTitle(), "Вычисляемое поле");
    EXPECT_EQ(form.EditFieldName->text(), "Total");
    EXPECT_EQ(form.ComboDataType->currentText(), "Вещественное");
    EXPECT_EQ(form.EditExpression->text(), "A*B");
    EXPECT_TRUE(form.EditSize->isEnabled());  // enabled until the type changes
    // Moves from position 5 (ftFloat) to 0, so the change handler runs and keeps the size enabled
    // for text.
    form.ComboDataType->setCurrentIndex(0);
    EXPECT_TRUE(form.EditSize->isEnabled());
    // Position 8 is ftDate, which has no size.
    form.ComboDataType->setCurrentIndex(8);
    EXPECT_FALSE(form.EditSize->isEnabled());
    EXPECT_FALSE(form.LabelSize->isEnabled());
    form.EditFieldName->setText("Changed");
    return ui::mrCancel;
  });
  // The name was edited to "Changed" before the cancel, so an unchanged "Total" proves that
  // nothing was written back.
  EXPECT_FALSE(EditCalcFieldProperties(field));
  EXPECT_EQ(field.FieldName(), "Total");
  EXPECT_EQ(field.DataType(), ftFloat);

  // The same field goes in again, still ftFloat, and this time every part of it is replaced.
  answers.AnswerDialog([](QDialog& d) {
    auto& form = static_cast<TCalcFieldPropertiesForm&>(d);
    form.ComboDataType->setCurrentIndex(0);
    form.EditSize->SetValue(30);
    form.EditFieldName->setText("Label");
    form.EditExpression->setText("Name + '!'");
    return ui::mrOk;
  });
  EXPECT_TRUE(EditCalcFieldProperties(field));
  EXPECT_EQ(field.FieldName(), "Label");
  EXPECT_EQ(field.DataType(), ftString);
  EXPECT_EQ(field.FieldSize(), 30);
  EXPECT_EQ(field.Expression(), "Name + '!'");
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(CalcFieldDialogTest, TypeOutsideTheListOpensAsTextAndStaysTextWhenConfirmed) {
  TCalcField field;
  // ftLargeint is absent from CalcFieldTypes, so the search finds no match and leaves position 0.
  field.SetDataType(ftLargeint);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    EXPECT_EQ(static_cast<TCalcFieldPropertiesForm&>(d).ComboDataType->currentIndex(), 0);
    return ui::mrOk;
  });
  EXPECT_TRUE(EditCalcFieldProperties(field));
  EXPECT_EQ(field.DataType(), ftString);
}

}  // namespace
}  // namespace tavex
