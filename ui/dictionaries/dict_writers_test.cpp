// A dictionary record replaced under a card another user has open: the card
// is refused as changed instead of writing the replaced record back, and the
// replacement asks its questions before it holds any object's row.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "db/dictionaries/dict_info.h"
#include "objects/model/power_object.h"
#include "objects/rows/test_support.h"
#include "objects/typelib/interfaces.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "platform/ui/scripted_answers.h"
#include "testing/object_types_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/several_users.h"
#include "ui/dictionaries/doubled_kind_test_support.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "ui/dictionaries/dict_prop_list.h"
#include "ui/dictionaries/dict_substitute.h"
#include "ui/dictionaries/items_list_form.h"

namespace tavex {
namespace {


// Client 0 uses support kind 3 instead of 4, client 1 kind 4 instead of 3,
// both answering the questions first and then going on at once; "delete"
// answers "Удалить освобождённые записи?". Each reports what it was told
// after the questions (a warning as refused).
TAVEX_USER_CLIENT(CrossingReplacements) {
  const int32_t kept = Client.Index() == 0 ? 3 : 4;
  const bool deleteFreed = Client.Argument(QStringLiteral("delete")) == QLatin1String("1");
  TDictEditForm form;
  if (!form.ChooseDictionary(form.GetNodeByType(pdSupportType)) || !form.SelectRowByKey(kept)) {
    Client.Error(QStringLiteral("no record %1").arg(kept));
    return;
  }
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    dynamic_cast<TItemsListFrm&>(d).SetAllChecked(true);
    return ui::mrOk;
  });
  answers.Answer(ui::mrYes)
      .Answer(deleteFreed ? ui::mrYes : ui::mrNo, [&] { Client.Barrier(); })
      .Answer(ui::mrOk)
      .Answer(ui::mrOk);
  form.UseInsteadOfButtonClick();
  const QList<ui::TQuestion>& q = answers.Questions();
  QStringList told;
  bool warned = false;
  for (qsizetype i = 3; i < q.size(); ++i) {
    told << q[i].Text;
    warned = warned || q[i].Type == ui::mtWarning;
  }
  if (q.size() < 3 || q[2].Text != QStringLiteral("Удалить освобождённые записи?"))
    Client.Error(QStringLiteral("asked: ") + (q.isEmpty() ? QString() : q.last().Text));
  else if (warned)
    Client.Refused(told.join(u'\n'));
  else
    Client.Saved(told.join(u'\n'));
}

class DictWritersTest : public TDoubledKindTest {
 protected:
  QString Kind() const {
    return objtest::Text(QStringLiteral("SELECT Код_вида_опоры FROM Опора WHERE Код_опоры = %1").arg(Support));
  }
  // The card's save is refused as another user's change; reloaded, it saves
  // its comment and keeps the record the replacement put in.
  void ExpectRefusedThenSavedAfterReload(IPowerObject& Card) {
    Card.SetComment(QStringLiteral("осмотрена"));
    EXPECT_THROW(Card.Post(), EPowerObjectChanged);
    EXPECT_EQ(Kind(), "1") << "the card wrote the replaced record back";
    Card.Refresh();
    Card.SetComment(QStringLiteral("осмотрена"));
    Card.Post();
    EXPECT_EQ(Kind(), "1");
    EXPECT_EQ(objtest::Text(QStringLiteral("SELECT Примечание FROM Объект WHERE Код_объекта = %1").arg(Support)),
              "осмотрена");
  }
};

TEST_F(DictWritersTest, AReplacementRefusesACardOpenBeforeIt) {
  ComPtr<IPowerObject> card = FInfo->ObjectByID(Support);
  ASSERT_TRUE(card);
  ComPtr<IPowerObject> line = FInfo->ObjectByID(Line);
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdSupportType));
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(SubstituteItem(dict, 1, false, 1, {2}));
  // The freed record goes too: the old save would fail on its key.
  objtest::Exec("DELETE FROM Справочник_видов_опор WHERE Код_вида_опоры = 2");
  ExpectRefusedThenSavedAfterReload(*card);
  // An object whose rows did not change is not refused.
  line->SetComment(QStringLiteral("проверена"));
  line->Post();
  EXPECT_TRUE(answers.Questions().isEmpty());
}

TEST_F(DictWritersTest, UsingARecordInsteadAsksBeforeItHoldsTheRowsAndRefusesAnOpenCard) {
  ComPtr<IPowerObject> card = FInfo->ObjectByID(Support);
  ASSERT_TRUE(card);
  TDictEditForm form;
  ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdSupportType)));
  ASSERT_TRUE(form.SelectRowByKey(1));
  ui::ScriptedAnswers answers;
  QString meanwhile;
  // While "Удалить освобождённые записи?" is up, another user saves the
  // support: nothing holds its rows, and nothing is replaced yet.
  auto otherSave = [&] {
    QSqlQuery q(testing::Database());
    q.exec("SET lock_timeout = '2s'");
    if (!q.exec(QStringLiteral("UPDATE Опора SET Код_вида_опоры = Код_вида_опоры WHERE Код_опоры = %1").arg(Support)))
      meanwhile = q.lastError().text();
    q.exec("SET lock_timeout = 0");
    meanwhile += QStringLiteral("вид ") + Kind();
  };
  answers.AnswerDialog([](QDialog& d) {
    dynamic_cast<TItemsListFrm&>(d).SetAllChecked(true);
    return ui::mrOk;
  });
  answers.Answer(ui::mrYes).Answer(ui::mrYes, otherSave).Answer(ui::mrOk).Answer(ui::mrOk);
  form.UseInsteadOfButtonClick();
  EXPECT_EQ(meanwhile, "вид 2");
  const QList<ui::TQuestion>& q = answers.Questions();
  ASSERT_EQ(q.size(), 5);
  EXPECT_EQ(q[2].Text, "Удалить освобождённые записи?");
  EXPECT_EQ(q[3].Text, "Места вхождения всех выбранных записей (1 таблиц) были успешно заменены.");
  EXPECT_EQ(q[4].Text, "Все выбранные объекты (1 шт.) успешно удалены.");
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  EXPECT_EQ(objtest::Text("SELECT count(*) FROM Справочник_видов_опор WHERE Код_вида_опоры = 2"), "0");
  ExpectRefusedThenSavedAfterReload(*card);
}

// Another user's save holds the support's row: the replacement waits no
// longer than the lock timeout, writes nothing, and says who holds it.
TEST_F(DictWritersTest, AReplacementMeetingAnotherUsersSaveSaysWhoHoldsTheRows) {
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdSupportType));
  QSqlQuery other(testing::Database());
  ASSERT_TRUE(other.exec("SELECT pg_backend_pid()") && other.next());
  const QString pid = other.value(0).toString();
  ASSERT_TRUE(other.exec("BEGIN"));
  ASSERT_TRUE(other.exec(QStringLiteral("UPDATE Опора SET Код_вида_опоры = 2 WHERE Код_опоры = %1").arg(Support)));
  // A third session that only read the table in an open transaction holds
  // no row: it is not named.
  QString reader;
  QSqlDatabase readerDb = QSqlDatabase::cloneDatabase(testing::Database(), QStringLiteral("dict_writers_reader"));
  ASSERT_TRUE(readerDb.open());
  {
    QSqlQuery r(readerDb);
    ASSERT_TRUE(r.exec("SELECT pg_backend_pid()") && r.next());
    reader = r.value(0).toString();
    ASSERT_TRUE(r.exec("BEGIN"));
    ASSERT_TRUE(r.exec("SELECT count(*) FROM Опора"));
  }
  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  connection->Execute(QStringLiteral("SET lock_timeout = 200"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(SubstituteItem(dict, 1, true, 1, {2}));
  connection->Execute(QStringLiteral("SET lock_timeout = %1").arg(kProgramLockTimeoutMs));
  ASSERT_TRUE(other.exec("ROLLBACK"));
  QSqlQuery(readerDb).exec("ROLLBACK");
  readerDb.close();
  readerDb = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("dict_writers_reader"));
  EXPECT_FALSE(answers.LastText().contains(QStringLiteral("сессия ") + reader)) << answers.LastText().toStdString();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("не освободились за 0,2 с"))) << answers.LastText().toStdString();
  // The program's session names the program and its user for others.
  {
    QSqlQuery q(connection->Database());
    ASSERT_TRUE(q.exec("SELECT application_name FROM pg_stat_activity WHERE pid = pg_backend_pid()") && q.next());
    EXPECT_TRUE(q.value(0).toString().startsWith(QStringLiteral("TavexPower: "))) << q.value(0).toString().toStdString();
  }
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Не удалось произвести замену в 1 из 1 таблиц.\nЗамена не "
                                                           "произведена: те же объекты сейчас изменяет другой "
                                                           "пользователь (сессия ") +
                                            pid))
      << answers.LastText().toStdString();
  EXPECT_EQ(Kind(), "2");
}

// Two users' editors on one support kind: the second save, whether it
// changes the field the first one changed or another, is refused as the
// other user's change and offered a reload, and writes nothing; read again,
// it shows the first user's values and saves its own change on them.
TEST_F(DictWritersTest, TheSecondOfTwoEditorsOfOneRecordIsRefusedAndReadsItAgain) {
  for (const bool sameField : {true, false}) {
    SCOPED_TRACE(sameField ? "the same field" : "different fields");
    objtest::Exec("UPDATE Справочник_видов_опор SET Описание = 'П10-1', Назначение = NULL WHERE Код_вида_опоры = 1");
    TDictEditForm first, second;
    for (TDictEditForm* f : {&first, &second}) {
      ASSERT_TRUE(f->ChooseDictionary(f->GetNodeByType(pdSupportType)));
      ASSERT_TRUE(f->SelectRowByKey(1));
      ASSERT_EQ(f->ActiveDict.KeyFieldValue, 1);
    }
    const auto purpose = [](TDictEditForm& Form, const QString& Text) {
      const int item = Form.ActiveDict.GetDictItemIDByName(QStringLiteral("Назначение"));
      ASSERT_GE(item, 0);
      auto* row = static_cast<TPropertyText*>(Form.PropList().Row(item));
      ASSERT_TRUE(row);
      row->SetText(Text);
      Form.PropList().PropertyChanged(row);
    };
    const auto stored = [] {
      return objtest::Text("SELECT Описание || '/' || coalesce(Назначение, '-') FROM Справочник_видов_опор WHERE "
                           "Код_вида_опоры = 1");
    };
    ui::ScriptedAnswers answers;
    first.ModifyButtonClick();
    first.ItemEdited(first.SelectedRow(), QStringLiteral("П10-1М"));
    first.SaveButtonClick();
    ASSERT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
    ASSERT_EQ(stored(), "П10-1М/-");

    if (sameField) {
      second.ModifyButtonClick();
      second.ItemEdited(second.SelectedRow(), QStringLiteral("П10-1А"));
    } else {
      purpose(second, QStringLiteral("анкерная"));
    }
    answers.Answer(ui::mrYes);
    second.SaveButtonClick();
    ASSERT_EQ(answers.Questions().size(), 1);
    const QString refusal = answers.LastText();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Запись «П10-1» изменил другой пользователь"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("Прочитать заново из базы данных?"))) << refusal.toStdString();
    EXPECT_EQ(stored(), "П10-1М/-") << "the refused save wrote its copy back";
    EXPECT_EQ(second.SelectedRow()->text(0), "П10-1М");
    EXPECT_FALSE(second.Modified());

    purpose(second, QStringLiteral("промежуточная"));
    second.SaveButtonClick();
    EXPECT_EQ(answers.Questions().size(), 1) << answers.LastText().toStdString();
    EXPECT_EQ(stored(), "П10-1М/промежуточная");
    // The first editor, which saved before, is refused in its turn.
    first.ModifyButtonClick();
    first.ItemEdited(first.SelectedRow(), QStringLiteral("П10-1Б"));
    answers.Answer(ui::mrNo);
    first.SaveButtonClick();
    ASSERT_EQ(answers.Questions().size(), 2);
    EXPECT_EQ(stored(), "П10-1М/промежуточная");
    EXPECT_TRUE(first.Modified()) << "answered No: the user's change stays to be edited";
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  }
}

// Two users replace support kinds 3 and 4 by each other at the same moment:
// the replacements take turns, and the second finds its kept record just
// replaced by the first (or deleted with it) and says so, writing nothing.
// Every support then names the first one's kept kind.
TEST_F(DictWritersTest, TheSecondOfTwoCrossingReplacementsFindsItsRecordReplaced) {
  for (const bool deleteFreed : {false, true}) {
    SCOPED_TRACE(deleteFreed ? "freed records deleted" : "freed records kept");
    objtest::Exec("DELETE FROM Опора");
    objtest::Exec("DELETE FROM Справочник_видов_опор");
    objtest::Exec("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание) VALUES (3, 'П10-3'), (4, 'П10-4')");
    QList<int> supports;
    for (int i = 0; i < 4; ++i) {
      supports << objtest::ObjectRow(potSupport, Line, QStringLiteral("Опора %1").arg(i + 2), i + 2);
      objtest::Exec(QStringLiteral("INSERT INTO Опора (Код_опоры, Код_вида_опоры) VALUES (%1, %2)")
                        .arg(supports.last())
                        .arg(3 + i % 2));
    }
    testing::TSeveralUsers users(QStringLiteral("CrossingReplacements"), 2);
    users.Argument(QStringLiteral("delete"), deleteFreed ? QStringLiteral("1") : QStringLiteral("0"));
    const std::vector<testing::TUserOutcome> out = users.Run();
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 1)
        << out[0].Message.toStdString() << out[0].Value.toStdString() << " / " << out[1].Message.toStdString()
        << out[1].Value.toStdString();
    ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Refused), 1);
    const testing::TUserOutcome& won = out[0].Kind == testing::TUserOutcome::Saved ? out[0] : out[1];
    const testing::TUserOutcome& lost = out[0].Kind == testing::TUserOutcome::Saved ? out[1] : out[0];
    const QString winnerKept = won.Client == 0 ? QStringLiteral("3") : QStringLiteral("4");
    const QString loserKept = won.Client == 0 ? QStringLiteral("П10-4") : QStringLiteral("П10-3");
    EXPECT_TRUE(won.Value.startsWith(QStringLiteral("Места вхождения всех выбранных записей (1 таблиц) были успешно заменены.")))
        << won.Value.toStdString();
    EXPECT_TRUE(lost.Message.startsWith(QStringLiteral("Запись «%1», которую следует оставить, только что ").arg(loserKept)))
        << lost.Message.toStdString();
    EXPECT_TRUE(lost.Message.contains(deleteFreed ? QStringLiteral("удалена другим пользователем")
                                                  : QStringLiteral("заменил другой пользователь")))
        << lost.Message.toStdString();
    EXPECT_TRUE(lost.Message.contains(QStringLiteral("Замена не произведена"))) << lost.Message.toStdString();
    EXPECT_FALSE(lost.Message.contains(QStringLiteral("Не удалось произвести замену"))) << lost.Message.toStdString();
    EXPECT_EQ(objtest::Text("SELECT string_agg(DISTINCT Код_вида_опоры::text, ',') FROM Опора"), winnerKept);
    EXPECT_EQ(objtest::Text("SELECT string_agg(Код_вида_опоры::text, ',' ORDER BY Код_вида_опоры) FROM Справочник_видов_опор"),
              deleteFreed ? winnerKept : QStringLiteral("3,4"));
  }
}

}  // namespace
}  // namespace tavex
