// The program's card window (the network catalogue) around a card: leaving a
// modified card, saving and closing with Ctrl+Enter, and changing the
// designed status, on a stored network of the test database.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "controls/edits/text_edits.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/lines/net_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

class CardWindowTest : public cards_test::TCardsTest {
 protected:
  // Each call replaces Window, so use the card of the latest call only. The result is null when
  // the window shows another kind of card, hence the ASSERT_TRUE after it.
  TNetFrm* Open(int Id) {
    Window = std::make_unique<cards_test::TCardWindow>();
    EXPECT_TRUE(Window->OpenOn(*Cards, Load(Id)));
    return dynamic_cast<TNetFrm*>(Window->Card());
  }
  // Types the name key by key, as a user would. The old text is selected first so that typing
  // replaces it instead of adding to it.
  void Rename(TNetFrm* Card, const QString& Name) {
    auto* edit = dynamic_cast<TCustomComplexEdit*>(Card->NameEdit());
    edit->selectAll();
    QTest::keyClicks(edit, Name);
  }
  QString StoredName(int Id) { return Column("Объект", "Код_объекта", Id, "Наименование"); }
  void TearDown() override {
    // The window was opened on the base fixture's Cards, so it has to go before the base is torn
    // down.
    Window.reset();
    TCardsTest::TearDown();
  }
  std::unique_ptr<cards_test::TCardWindow> Window;
};

TEST_F(CardWindowTest, LeavingAModifiedCardAsksToSave) {
  const int net = NetRow(0);
  struct Case {
    int Answer;
    bool Closes;
    const char* Stored;
  } cases[] = {{ui::mrCancel, false, "Сеть"}, {ui::mrNo, true, "Сеть"}, {ui::mrYes, true, "Net B"}};
  // Cancel keeps the window open with nothing stored, "No" closes it and leaves "Сеть" stored,
  // "Yes" closes it and stores "Net B".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    TNetFrm* card = Open(net);
    ASSERT_TRUE(card);
    Rename(card, QStringLiteral("Net B"));
    ASSERT_TRUE(card->Modified());
    ui::ScriptedAnswers answers;
    answers.Answer(c.Answer);
    Window->reject();
    EXPECT_EQ(answers.LastText(), QStringLiteral("Записать изменения?"));
    EXPECT_EQ(Window->isVisible(), !c.Closes);
    EXPECT_EQ(StoredName(net), QString::fromUtf8(c.Stored));
    // "No" dropped the edits.
    if (c.Answer == ui::mrNo) EXPECT_EQ(card->NameEdit()->property("text").toString(), QStringLiteral("Сеть"));
    // Puts back the name that "Yes" overwrites, so that each case starts from "Сеть" whatever the
    // order of the cases.
    Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Сеть' WHERE Код_объекта = %1").arg(net));
  }
  // An unmodified card closes without a question.
  Open(net);
  ui::ScriptedAnswers answers;
  Window->reject();
  EXPECT_TRUE(answers.Questions().isEmpty());
  EXPECT_FALSE(Window->isVisible());
}

TEST_F(CardWindowTest, CtrlEnterSavesAndClosesUnlessTheSaveFailed) {
  const int net = NetRow(0);
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  Window->activateWindow();
  // Qt gives a widget the keyboard focus only in an active window, so setFocus below relies on
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  // A refused save keeps the window open.
  auto* name = dynamic_cast<TCustomComplexEdit*>(card->NameEdit());
  name->setFocus();
  name->selectAll();
  // Empties the name, which makes the save fail with a message; the scripted mrOk closes that
  // message.
  QTest::keyClick(name, Qt::Key_Delete);
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  QTest::keyClick(Window.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать наименование "));
  EXPECT_TRUE(Window->isVisible());

  QTest::keyClicks(name, QStringLiteral("Net C"));
  QTest::keyClick(Window.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(Window->isVisible());
  EXPECT_TRUE(Window->Saved());
  EXPECT_EQ(StoredName(net), QStringLiteral("Net C"));
}

TEST_F(CardWindowTest, ADesignedStatusChangeIsConfirmedFirst) {
  // The status is asked about on setting only for a stored object, so the test works on a net
  // already in the database.
  const int net = NetRow(0);
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  EXPECT_FALSE(Window->IsDesignedBox()->isChecked());
  Window->IsDesignedBox()->click();
  EXPECT_TRUE(card->Modified());

  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrNo);
  card->SaveButton()->click();
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("При выставлении у объекта статуса \"Проектируемый\"")));
  EXPECT_FALSE(Window->Saved());
  EXPECT_TRUE(card->Modified());

  // The refusal left the box's change in the card, so pressing save again asks again without
  // another click on the box.
  answers.Answer(ui::mrYes);
  card->SaveButton()->click();
  EXPECT_TRUE(Window->Saved());
  EXPECT_FALSE(card->Modified());
  // Checks a newly loaded object rather than the one the card was editing.
  EXPECT_TRUE(Load(net)->IsDesigned());
}

}  // namespace
}  // namespace tavex
