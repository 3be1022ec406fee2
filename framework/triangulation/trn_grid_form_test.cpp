/*
 * Drives the grid dialog without a user. One test scripts the modal run through
 * EditGridProperties, covering refusals, loading and cancelling; the other accepts one form
 * directly and checks what a second form restores. Both write small files into a temporary
 * directory, because OK requires an existing file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QTemporaryDir>

#include "controls/edits/file_edits.h"
#include "controls/edits/numeric_edits.h"
#include "framework/triangulation/trn_grid_form.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_grid_form_test {

TEST(TrnGridForm, RefusesEmptyOrMissingFilesAndLoadsOnOk) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("g.ggg"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Six one-byte cells, enough for the 3 by 2 grid described below.
    f.write(QByteArray("\x01\x02\x03\x04\x05\x06", 6));
  }
  ui::ScriptedAnswers answers;
  // This callback plays the user while the dialog is modal, and the value it returns becomes the
  // dialog's result.
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = static_cast<TAddGridFileForm&>(d);
    form.FilenameEdit->SetFileName(QString());
    form.ButtonOkClick();
    // A result of 0 shows that accept() was not reached, so the form can be corrected and tried
    // again.
    EXPECT_EQ(form.result(), 0);
    form.FilenameEdit->SetFileName(dir.filePath(QStringLiteral("none.ggg")));
    form.ButtonOkClick();
    EXPECT_EQ(form.result(), 0);
    form.FilenameEdit->SetFileName(file);
    form.RadioGroupDataType->button(gdByte)->setChecked(true);
    form.EditCountX->SetValue(3);
    form.EditCountY->SetValue(2);
    form.EditTop->SetValue(10);
    form.EditCellFactor->SetValue(2);
    form.ButtonOkClick();
    return form.result();
  });
  answers.Answer(ui::mrOk).Answer(ui::mrOk);  // the two refusals, asked inside the dialog
  TCustomGridData grid;
  EditGridProperties(grid);
  // Question 0 is the dialog itself, so the two refusals are found at 1 and 2.
  ASSERT_EQ(answers.Questions().size(), 3);
  EXPECT_EQ(answers.Questions()[1].Text, QStringLiteral("Имя файла с данными не задано"));
  EXPECT_EQ(answers.Questions()[2].Text, QStringLiteral("Указанный файл с данными не существует"));
  EXPECT_EQ(grid.CountX(), 3);
  EXPECT_EQ(grid.DataType(), gdByte);
  // Column 2 of row 1 is cell 1 * 3 + 2 = 5, the byte 6; with factor 2 and offset 0 it reads as
  // 12.
  EXPECT_EQ(grid.GetCellDouble(2, 1), 12);

  answers.AnswerDialog(ui::mrCancel);
  EXPECT_THROW(EditGridProperties(grid), EAbort);
}

TEST(TrnGridForm, KeepsTheDescriptionButNotTheScalingBetweenSessions) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("kept.ggg"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content does not matter here: no grid is loaded, and OK only checks that the file
    // exists.
    f.write(QByteArray(8, '\0'));
  }
  {
    // The inner scope destroys the first form before the second is built, so values can pass
    // between them only through storage.
    TAddGridFileForm form;
    EXPECT_EQ(form.HelpLink.Link(), QStringLiteral("Chapter22-2.htm#pic-22-2"));
    form.FilenameEdit->SetFileName(file);
    form.RadioGroupDataType->button(gdSmallInt)->setChecked(true);
    form.EditCountX->SetValue(2);
    form.EditCountY->SetValue(3);
    form.EditLeft->SetValue(-12.5);
    form.EditTop->SetValue(40.25);
    form.EditStepX->SetValue(0.5);
    form.EditStepY->SetValue(2.5);
    form.EditCellFactor->SetValue(3);
    form.EditCellOffset->SetValue(7);
    form.ButtonOkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  TAddGridFileForm again;
  EXPECT_EQ(again.FilenameEdit->FileName(), file);
  EXPECT_EQ(again.RadioGroupDataType->checkedId(), int(gdSmallInt));
  EXPECT_EQ(again.EditCountX->Value(), 2);
  EXPECT_EQ(again.EditCountY->Value(), 3);
  EXPECT_DOUBLE_EQ(again.EditLeft->Value(), -12.5);
  EXPECT_DOUBLE_EQ(again.EditTop->Value(), 40.25);
  EXPECT_DOUBLE_EQ(again.EditStepX->Value(), 0.5);
  EXPECT_DOUBLE_EQ(again.EditStepY->Value(), 2.5);
  // The 3 and 7 entered above are not stored, so the constructor's factor 1 and offset 0 return.
  EXPECT_DOUBLE_EQ(again.EditCellFactor->Value(), 1);
  EXPECT_DOUBLE_EQ(again.EditCellOffset->Value(), 0);
}

}  // namespace trn_grid_form_test
}  // namespace tavex
