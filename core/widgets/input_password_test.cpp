/*
 * Drives the password dialog and the query functions without a user: scripted handlers fill in the
 * dialogs and a hook records the waits. Answers are queued before the call that opens a dialog and
 * are used up in order; Questions() then tells how often the user was asked and PendingAnswers()
 * what was left over. The wait hook outlives a test, so the tests that set it also clear it.
 */
#include "core/widgets/input_password.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/dialogs.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// Answers one password dialog by typing Text and pressing OK, or cancels.
ui::ScriptedAnswers::TDialogHandler Type(const QString& text) {
  // The text is captured by value because the handler runs later, when the dialog opens. The edit
  // is found by its object name, so the dialog must keep naming it EditPassword1.
  return [text](QDialog& d) {
    d.findChild<QLineEdit*>("EditPassword1")->setText(text);
    return ui::mrOk;
  };
}

TEST(InputPassword, LayoutsByMode) {
  TInputPassword single("Пароль", false, ipmSingle);
  EXPECT_EQ(single.LabelPrompt1->text(), "Пароль:");
  // An edit the layout does not use is a null pointer, so go by the mode before touching it.
  EXPECT_EQ(single.EditPassword2, nullptr);
  EXPECT_EQ(single.EditPassword1->echoMode(), QLineEdit::Password);
  TInputPassword twice("Пароль", false, ipmTwice);
  EXPECT_EQ(twice.LabelPrompt2->text(), "Подтверждение пароля:");
  EXPECT_EQ(twice.EditPassword3, nullptr);
  TInputPassword replace("Пароль", false, ipmReplace);
  EXPECT_EQ(replace.LabelPrompt1->text(), "Старый пароль:");
  EXPECT_LT(single.height(), twice.height());
  EXPECT_LT(twice.height(), replace.height());

  replace.EditPassword1->setText("old");
  replace.EditPassword2->setText("new");
  replace.EditPassword3->setText("new");
  EXPECT_EQ(replace.Password(), "new");
  EXPECT_EQ(replace.AccessCode(), PasswordAccessCode("new"));
  EXPECT_EQ(replace.OldAccessCode(), PasswordAccessCode("old"));
  EXPECT_EQ(single.OldAccessCode(), QUuid());
  replace.EditPassword3->setText("other");
  EXPECT_THROW(replace.AccessCode(), EPasswordMismatch);
}

TEST(InputPassword, TwiceKeepsTheDialogOpenUntilBothMatch) {
  ui::ScriptedAnswers answers;
  TInputPassword dialog("Новый пароль", false, ipmTwice);
  // The handler runs inside ShowModal, and its click on OK opens the mismatch message, which takes
  // the answer queued after this one. Closing the message must leave the dialog open with the
  // first entry selected for retyping.
  answers.AnswerDialog([&](QDialog& d) {
    dialog.EditPassword1->setText("abc");
    dialog.EditPassword2->setText("abd");
    dialog.ButtonOK->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(answers.LastText(), "Введённые пароли не совпадают");
    EXPECT_EQ(dialog.EditPassword1->selectedText(), "abc");
    dialog.EditPassword2->setText("abc");
    return ui::mrOk;
  });
  answers.Answer(ui::mrOk);  // the mismatch message
  EXPECT_EQ(ui::ShowModal(dialog), ui::mrOk);
  EXPECT_EQ(dialog.Password(), "abc");
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(InputPassword, RandomPrefillIsReplacedByTyping) {
  TInputPassword dialog("Пароль", true, ipmSingle);
  const QString fill = dialog.EditPassword1->text();
  EXPECT_GE(fill.size(), 6);
  EXPECT_LE(fill.size(), 15);
  for (QChar c : fill) EXPECT_TRUE(c.unicode() >= 33 && c.unicode() <= 96);
  dialog.show();
  // Showing the dialog selects the fill, which is why the single key below replaces it instead of
  // being appended.
  EXPECT_EQ(dialog.EditPassword1->selectedText(), fill);
  QTest::keyClicks(dialog.EditPassword1, "x");
  EXPECT_EQ(dialog.EditPassword1->text(), "x");
}

TEST(QueryPassword, EmptyExpectedPassword) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(Type(""));
  EXPECT_TRUE(QueryPassword("Проверка", "", 1, false));
  answers.AnswerDialog(Type("x"));
  EXPECT_FALSE(QueryPassword("Проверка", "", 1, false));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(QueryPassword, AttemptsAreClampedAndBackOffGrows) {
  std::vector<int> waits;
  SetPasswordWaitHook([&](int ms) { waits.push_back(ms); });

  // Zero attempts still ask once.
  {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(ui::mrCancel);
    EXPECT_FALSE(QueryPassword("Проверка", "secret", 0, false));
    EXPECT_EQ(answers.Questions().size(), 1);
  }
  // Twenty ask ten times at most, waiting 0, 333, 666 ... between them.
  {
    ui::ScriptedAnswers answers;
    // Eleven answers for a limit of ten: the one still pending at the end proves that no eleventh
    // dialog was shown.
    for (int i = 0; i < 11; ++i) answers.AnswerDialog(ui::mrCancel);
    waits.clear();
    EXPECT_FALSE(QueryPassword("Проверка", "secret", 20, false));
    EXPECT_EQ(answers.Questions().size(), 10);
    EXPECT_EQ(answers.PendingAnswers(), 1);
    // Ten attempts have nine gaps. The first wait is 0 and does not reach the hook, so eight are
    // recorded, up to (9 - 1) * 333 = 2664; none follows the last failure.
    EXPECT_EQ(waits, std::vector<int>({333, 666, 999, 1332, 1665, 1998, 2331, 2664}));
  }
  // The hook refers to the local vector, so it has to go before the vector does.
  SetPasswordWaitHook(nullptr);
}

TEST(QueryPassword, CancelThenWrongThenRight) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrCancel).AnswerDialog(Type("wrong")).AnswerDialog([](QDialog& d) {
    // Nothing of the earlier entry is left in the edit.
    EXPECT_EQ(d.findChild<QLineEdit*>("EditPassword1")->text(), "");
    d.findChild<QLineEdit*>("EditPassword1")->setText("Секрет-42");
    return ui::mrOk;
  });
  // A cancelled dialog counts as a failure too: the cancel is the first, with no wait, and the
  // wrong text the second, with (2 - 1) * 333 ms.
  std::vector<int> waits;
  SetPasswordWaitHook([&](int ms) { waits.push_back(ms); });
  EXPECT_TRUE(QueryPassword("Проверка", "Секрет-42", 3, false));
  SetPasswordWaitHook(nullptr);
  // The wrong password costs the first back-off before the next try.
  EXPECT_EQ(waits, std::vector<int>({333}));
  EXPECT_EQ(answers.Questions().size(), 3);
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(QueryPassword, LeavesNoPasswordInSettingsOrLogs) {
  ui::ScriptedAnswers answers;
  const QString secret = "ПарольНеДляЛогов-7781";
  answers.AnswerDialog(Type(secret));
  ASSERT_TRUE(QueryPassword("Проверка", secret, 1, false));
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TAVEX_REGISTRY_ROOT"}) {
    QDirIterator it(qEnvironmentVariable(var), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      EXPECT_FALSE(bytes.contains(secret.toUtf8())) << file.fileName().toStdString();
      // The same text as QString holds it, two bytes per UTF-16 unit; a file written in that form
      // would pass the UTF-8 search above.
      EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)));
    }
  }
}

}  // namespace
}  // namespace tavex
