// The move confirmation, offscreen: its details and its answers.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/ui/scripted_answers.h"
#include "ui/cards/move_confirmation.h"

namespace tavex {
namespace {

TEST(MoveConfirmationTest, DetailsTwiceRestoreHeightAndCaption) {
  TMoveObjectConfirmation dialog;
  dialog.SetTexts(QStringLiteral("Переместить объект Опора 1\r\nиз \"Линия 1\"\r\nв \"Линия 2\" ?"),
                  QStringLiteral("Объект \"Сеть\\Линия 1\\Опора 1\""), QStringLiteral(" будет перемещён в \"Сеть\\Линия 2\" "));
  dialog.show();
  // The closed height, taken after show(), is the base for both later comparisons.
  const int height = dialog.height();
  EXPECT_EQ(dialog.DetailsButton()->text(), QStringLiteral("Подробно>>"));
  EXPECT_FALSE(dialog.ListBox1()->isVisible());

  QTest::mouseClick(dialog.DetailsButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.DetailsButton()->text(), QStringLiteral("Скрыть<<"));
  EXPECT_TRUE(dialog.ListBox1()->isVisible());
  // The dialog grows by exactly the fixed height of the details panel, 108.
  EXPECT_EQ(dialog.height(), height + 108);
  ASSERT_EQ(dialog.ListBox1()->count(), 2);
  // The leading and trailing spaces of the second line must survive in the list.
  EXPECT_EQ(dialog.ListBox1()->item(1)->text(), QStringLiteral(" будет перемещён в \"Сеть\\Линия 2\" "));

  QTest::mouseClick(dialog.DetailsButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.DetailsButton()->text(), QStringLiteral("Подробно>>"));
  EXPECT_EQ(dialog.height(), height);
}

TEST(MoveConfirmationTest, AnswersAreYesNoOrCancel) {
  struct Case {
    const char* Button;
    int Result;
  } cases[] = {{"bYes", 6}, {"bNo", 7}, {nullptr, 2}};
  // The two buttons end the dialog through done() with 6 or 7, and that result must win over the
  // mrCancel the script returns. The entry with a null button presses nothing, so mrCancel itself,
  // 2, is the outcome; its name is printed as "closed" on a failure.
  for (const Case& c : cases) {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog([&](QDialog& d) {
      if (c.Button) d.findChild<QPushButton*>(QLatin1String(c.Button))->click();
      return ui::mrCancel;
    });
    EXPECT_EQ(ConfirmMoveObject(QStringLiteral("Копировать?"), QStringLiteral("a"), QStringLiteral("b")), c.Result)
        << (c.Button ? c.Button : "closed");
  }
}

}  // namespace
}  // namespace tavex
