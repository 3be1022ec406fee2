// The host's guard around event delivery: a handler's exception is told to
// the user and survived.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/tavexgis/guarded_application.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/scripted_answers.h"

namespace tavex::host {
namespace {

TEST(GuardedApplicationTest, AHandlersExceptionIsShownWithItsReasonAndTheEventCountsAsNotHandled) {
  const struct {
    const char* Name;
    std::function<bool()> Deliver;
    bool Result;
    const char* Shown;  // null: no box
  } cases[] = {
      {"handled", [] { return true; }, true, nullptr},
      {"not handled", [] { return false; }, false, nullptr},
      {"ours", []() -> bool { throw Exception(QStringLiteral("Соединение с базой данных не открыто")); }, false,
       "Ошибка: Соединение с базой данных не открыто"},
      {"standard", []() -> bool { throw std::runtime_error("bad thing"); }, false, "Ошибка: bad thing"},
      {"other", []() -> bool { throw 42; }, false, "Ошибка: неизвестное исключение"},
      {"abort", []() -> bool { throw EAbort(); }, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ui::ScriptedAnswers answers;
    if (c.Shown) answers.Answer(ui::mrOk);
    EXPECT_EQ(DeliverGuarded(c.Deliver), c.Result);
    if (c.Shown) {
      ASSERT_EQ(answers.Questions().size(), 1);
      EXPECT_EQ(answers.Questions()[0].Type, ui::mtError);
      EXPECT_EQ(answers.Questions()[0].Text, QString::fromUtf8(c.Shown));
    } else {
      EXPECT_TRUE(answers.Questions().isEmpty());
    }
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
  }
}

}  // namespace
}  // namespace tavex::host
