// A card's save when the database server goes away, and when another copy
// of the program saved the object after the card read it: the user is told
// why, nothing is overwritten unseen, and the card saves again once things
// are right.

#include <gtest/gtest.h>

#include <QTest>

#include "controls/edits/text_edits.h"
#include "platform/data/connection.h"
#include "platform/ui/scripted_answers.h"
#include "testing/pg_fixture.h"
#include "ui/cards/lines/net_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

QStringList gWarnings;
void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) gWarnings << message;
}

class CardSaveFailuresTest : public cards_test::TCardsTest {
 protected:
  TNetFrm* Open(int Id) {
    Window = std::make_unique<cards_test::TCardWindow>();
    EXPECT_TRUE(Window->OpenOn(*Cards, Load(Id)));
    return dynamic_cast<TNetFrm*>(Window->Card());
  }
  void Rename(TNetFrm* Card, const QString& Name) {
    auto* edit = dynamic_cast<TCustomComplexEdit*>(Card->NameEdit());
    edit->selectAll();
    QTest::keyClicks(edit, Name);
  }
  QString StoredName(int Id) { return Column("Объект", "Код_объекта", Id, "Наименование"); }
  void TearDown() override {
    Window.reset();
    TCardsTest::TearDown();
  }
  std::unique_ptr<cards_test::TCardWindow> Window;
};

// The server stops while a card is open: "Записать" says it in the user's
// words (the server's own text is in the log), whether the save found the
// session gone or the server still stopped; the program goes on with the
// edit in hand, and once the server runs again the same button saves it.
TEST_F(CardSaveFailuresTest, ASaveWithTheServerStoppedSaysWhyAndSavesOnceItRunsAgain) {
  const int net = NetRow(0);
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  Rename(card, QStringLiteral("Net B"));
  TADOConnection* connection = Module.ADOConnection();
  ASSERT_TRUE(connection->Connected());

  testing::StopPostgres();
  struct TStartAgain {
    bool Done = false;
    ~TStartAgain() {
      if (!Done) testing::RestartPostgres();
    }
  } startAgain;
  gWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(KeepWarnings);
  struct TRestoreHandler {
    QtMessageHandler Handler;
    ~TRestoreHandler() { qInstallMessageHandler(Handler); }
  } restoreHandler{previous};

  for (const char* when : {"the session found gone", "the server still stopped"}) {
    SCOPED_TRACE(when);
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    card->SaveButton()->click();
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Type, ui::mtError);
    const QString text = answers.Questions()[0].Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ошибка при записи объекта Net B\nНет связи с базой данных ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("; изменения не записаны: нажмите \"Записать\" еще раз, когда связь восстановится")))
        << text.toStdString();
    EXPECT_FALSE(connection->Connected());
    EXPECT_FALSE(Window->Saved());
    EXPECT_TRUE(card->Modified());
    EXPECT_EQ(card->NameEdit()->property("text").toString(), QStringLiteral("Net B"));
  }

  testing::RestartPostgres();
  startAgain.Done = true;
  ui::ScriptedAnswers answers;
  card->SaveButton()->click();
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  EXPECT_TRUE(Window->Saved());
  EXPECT_FALSE(card->Modified());
  EXPECT_TRUE(connection->Connected());
  EXPECT_EQ(StoredName(net), QStringLiteral("Net B"));
  // Statements prepared on the session that died went with it quietly.
  EXPECT_TRUE(gWarnings.filter(QStringLiteral("Unable to free statement")).isEmpty())
      << gWarnings.join(u'\n').toStdString();
}

// Another copy of the program (its own connection) saved the net after
// this card read it: "Записать" warns instead of overwriting, names the net
// as it is stored now (not by the unsaved name typed here), and offers to
// read the net again. "Нет" keeps the edit unsaved; "Да" shows the other's
// edit as a card fresh from opening (its name in the title, nothing to
// save), and a save after that goes through.
TEST_F(CardSaveFailuresTest, ASaveOverAnotherCopysChangeWarnsAndOffersToReload) {
  const int net = NetRow(0);
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Сеть Петрова' WHERE Код_объекта = %1").arg(net));
  Exec(QStringLiteral("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) "
                      "VALUES (now(), 'ПК2\\Петров', 'Объект', %1)")
           .arg(net));
  Rename(card, QStringLiteral("Net B"));

  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrNo);
  card->SaveButton()->click();
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.Questions()[0].Type, ui::mtWarning);
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("изменён в базе данных другим пользователем (ПК2\\Петров")))
      << answers.LastText().toStdString();
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Объект \"Сеть Петрова\" изменён")))
      << answers.LastText().toStdString();
  EXPECT_FALSE(answers.LastText().contains(QStringLiteral("Net B"))) << answers.LastText().toStdString();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("Прочитать объект из базы данных заново?")));
  EXPECT_EQ(StoredName(net), QStringLiteral("Сеть Петрова"));
  EXPECT_FALSE(Window->Saved());
  EXPECT_TRUE(card->Modified());
  EXPECT_EQ(card->NameEdit()->property("text").toString(), QStringLiteral("Net B"));

  answers.Answer(ui::mrYes);
  card->SaveButton()->click();
  ASSERT_EQ(answers.Questions().size(), 2);
  EXPECT_EQ(card->NameEdit()->property("text").toString(), QStringLiteral("Сеть Петрова"));
  EXPECT_FALSE(card->Modified());
  EXPECT_FALSE(card->SaveButton()->isEnabled());
  EXPECT_TRUE(Window->windowTitle().endsWith(QStringLiteral("\"Сеть Петрова\"")))
      << Window->windowTitle().toStdString();
  EXPECT_EQ(StoredName(net), QStringLiteral("Сеть Петрова"));

  Rename(card, QStringLiteral("Net C"));
  card->SaveButton()->click();
  EXPECT_EQ(answers.Questions().size(), 2);
  EXPECT_TRUE(Window->Saved());
  EXPECT_EQ(StoredName(net), QStringLiteral("Net C"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex
