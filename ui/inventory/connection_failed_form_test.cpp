// The connection-failure dialog: its four lines and the result of each button.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/data/errors.h"
#include "platform/ui/scripted_answers.h"
#include "ui/inventory/connection_failed_form.h"

namespace tavex {
namespace {

// Runs the real ShowConnectionFailed once per button, with a scripted handler standing in for the
// user.
TEST(ConnectionFailedForm, ShowsTheFourLinesAndReturnsTheButtonsResult) {
  TADOError error;
  error.Number = kADOErrorFail;
  error.NativeError = 7;
  error.Source = QStringLiteral("PostgreSQL.1");
  error.Description = QStringLiteral("нет соединения");
  error.SQLState = QStringLiteral("08006");
  // The results are written as plain numbers, so a change in the value of a modal result constant
  // fails the test.
  struct Case {
    const char* Button;
    int Result;
  } cases[] = {{"RetryButton", 4}, {"SetupButton", 6}, {"CancelButton", 2}};
  for (const Case& c : cases) {
    ui::ScriptedAnswers answers;
    QString shown;
    // The text is copied out before the click, because the form is gone once ShowConnectionFailed
    // returns. The click sets the result that the handler then hands back.
    answers.AnswerDialog([&](QDialog& Dialog) {
      shown = Dialog.findChild<QPlainTextEdit*>("ErrMemo")->toPlainText();
      Dialog.findChild<QPushButton*>(c.Button)->click();
      return Dialog.result();
    });
    EXPECT_EQ(ShowConnectionFailed(error), c.Result) << c.Button;
    EXPECT_EQ(shown, QStringLiteral("Код ошибки: %1 / 7\nИсточник: PostgreSQL.1\nОписание: нет соединения\nСтатус SQL: 08006")
                         .arg(kADOErrorFail));
    // The script object is new in each pass, so exactly one dialog is expected every time.
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].DialogClass, "TConnectionFailedForm");
  }
  // Without a source and a state the lines stay, empty after their label.
  TADOError bare;
  EXPECT_EQ(ConnectionErrorLines(bare),
            (QStringList{"Код ошибки: 0 / 0", "Источник: ", "Описание: ", "Статус SQL: "}));
}

}  // namespace
}  // namespace tavex
