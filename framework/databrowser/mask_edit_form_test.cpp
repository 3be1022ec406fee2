/*
 * Checks the mask functions on short examples, then the form through its public controls, then the
 * modal call through scripted answers. The form tests change a control and read the others,
 * because the signal handlers between them are private. Sample files are written to a temporary
 * directory.
 */
#include "framework/databrowser/mask_edit_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include "platform/system/exception.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

TEST(MaskEditTest, MaskPartsAndComposition) {
  EXPECT_EQ(ComposeEditMask("!000;0;_", true, "*"), "!000;1;*");
  EXPECT_EQ(ComposeEditMask("!000;1;#", false, ""), "!000;0;#");
  EXPECT_EQ(ComposeEditMask("!000", true, ""), "!000;1;_");
  EXPECT_EQ(EditMaskPart("!\\;00;0;_"), "!\\;00");  // an escaped separator is a literal
  EXPECT_FALSE(EditMaskSaveLiterals("00;0;_"));
  EXPECT_TRUE(EditMaskSaveLiterals("00"));
  EXPECT_EQ(EditMaskBlank("00;1;*"), QChar('*'));
  struct Case {
    const char* Line;
    const char* Mask;
  } cases[] = {{"Индекс | 101000 | !000000;1;_", "!000000;1;_"},
               {"a|b|c", "c"},
               {"a | b", ""},
               {"no bars", ""}};
  for (const Case& c : cases) EXPECT_EQ(GetSampleMask(QString::fromUtf8(c.Line)), QString::fromUtf8(c.Mask)) << c.Line;
  // Five digits fill the first five of seven positions, and the blank stands in the other two.
  EXPECT_EQ(FormatMaskText("!000-00-00;1;_", "12345"), "123-45-__");
  EXPECT_EQ(FormatMaskText("!\\(999\\)\\-000;1;_", "495123"), "(495)-123");
  EXPECT_EQ(QtInputMask("!\\(999\\)\\-000-0000;1;_"), "\\(999\\)\\-000-0000;_");
  EXPECT_EQ(DefaultMaskSamples().size(), 13);
  for (const QString& line : DefaultMaskSamples()) EXPECT_FALSE(GetSampleMask(line).isEmpty()) << line.toStdString();
}

// The order of the steps matters: the blank is set while the mask is still empty, which must not
// create a mask.
TEST(MaskEditTest, BlankAndSaveBoxRebuildTheMaskButNotAnEmptyOne) {
  TMaskEditForm form;
  form.Blanks->setText("*");
  EXPECT_EQ(form.InputMask->text(), "");
  form.InputMask->setText("!000;0;_");
  // Ticking the box composes from both controls, so the "*" set earlier replaces the "_" of the
  // typed mask here already.
  form.SaveMaskCheck->setChecked(true);
  form.Blanks->setText("*");
  EXPECT_EQ(form.InputMask->text(), "!000;1;*");
  // A chosen sample brings its own flag and blank.
  form.Samples->setCurrentRow(4);
  EXPECT_EQ(form.InputMask->text(), "!000000;1;_");
  EXPECT_EQ(form.Blanks->text(), "_");
  EXPECT_TRUE(form.SaveMaskCheck->isChecked());
  // Typed text differs from the mask of row 4, which must clear the selection.
  form.InputMask->setText("!00");
  EXPECT_EQ(form.Samples->currentRow(), -1);
}

TEST(MaskEditTest, SampleFilesAreCheckedLineByLine) {
  QTemporaryDir dir;
  // The file object closes on return, so the text is on disk before the form reads it. Opening for
  // writing truncates, which lets "bad.dem" be used twice.
  auto write = [&](const QString& name, const QByteArray& text) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
  };
  TMaskEditForm form;
  form.LoadMaskSamples(write("good.dem", "One | 12 | 00;1;_\n\nTwo | 3 | 0;0;*\n"));
  ASSERT_EQ(form.Samples->count(), 2);
  // The bad line stands once in the middle and once at the end, where a check that skips the last
  // line would miss it.
  for (const char* bad : {"One | 12 | 00;1;_\nbroken line\nTwo | 3 | 0;0;*\n", "One | 12 | 00;1;_\nlast | 1\n"}) {
    try {
      form.LoadMaskSamples(write("bad.dem", bad));
      ADD_FAILURE() << "no error for " << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Неверная маска");
    }
    EXPECT_EQ(form.Samples->count(), 2);  // the former samples stay
  }
}

TEST(MaskEditTest, EditorReturnsTheMaskOnOkAndAbortsOtherwise) {
  ui::ScriptedAnswers answers;
  // The answer is registered first, since ShowEditMaskEditor returns only after the dialog has
  // ended.
  answers.AnswerDialog([](QDialog& d) {
    auto& form = static_cast<TMaskEditForm&>(d);
    EXPECT_EQ(form.InputMask->text(), "!000;0;#");
    EXPECT_FALSE(form.SaveMaskCheck->isChecked());
    EXPECT_EQ(form.Blanks->text(), "#");
    EXPECT_EQ(form.TestEdit->inputMask(), "000;#");
    form.SaveMaskCheck->setChecked(true);
    const QString folder = qEnvironmentVariable("TAVEX_GRAB_DIR", QDir::tempPath());
    form.Samples->setCurrentRow(1);
    form.resize(700, 400);
    EXPECT_TRUE(form.grab().save(folder + "/mask_edit_form.png"));
    // Row 1 has left "_" in the blank field, but text set directly is not recomposed, so "#"
    // survives into the result.
    form.InputMask->setText("!000;1;#");
    return ui::mrOk;
  });
  EXPECT_EQ(ShowEditMaskEditor("!000;0;#"), "!000;1;#");
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_THROW(ShowEditMaskEditor("!000;0;#"), EAbort);
  EXPECT_TRUE(answers.Problems().isEmpty());
}

}  // namespace
}  // namespace tavex
