// A dictionary record replaced under a card another user has open: the card
// is refused as changed instead of writing the replaced record back, and the
// replacement asks its questions before it holds any object's row.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "ui/dictionaries/dict_substitute.h"
#include "ui/dictionaries/items_list_form.h"

namespace tavex {
namespace {

class DictWritersTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    TPluginTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"Архив_изменений", "История_изменения_владельца", "Объект", "Справочник_видов_опор"})
      objtest::Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    testing::RestoreObjectTypeReference(testing::Database());
    objtest::Exec("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание) VALUES (1, 'П10-1'), (2, 'П10-1 (дубль)')");
    Line = objtest::ObjectRow(potLine10, 0, QStringLiteral("ВЛ-1"), 1);
    objtest::Exec(QStringLiteral("INSERT INTO Линия (Код_линии, Код_класса_напряжения) VALUES (%1, 7)").arg(Line));
    Support = objtest::ObjectRow(potSupport, Line, QStringLiteral("Опора 1"), 1);
    objtest::Exec(QStringLiteral("INSERT INTO Опора (Код_опоры, Код_вида_опоры) VALUES (%1, 2)").arg(Support));
  }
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
  int Line = 0, Support = 0;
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
  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  connection->Execute(QStringLiteral("SET lock_timeout = 200"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(SubstituteItem(dict, 1, true, 1, {2}));
  connection->Execute(QStringLiteral("SET lock_timeout = %1").arg(kProgramLockTimeoutMs));
  ASSERT_TRUE(other.exec("ROLLBACK"));
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Не удалось произвести замену в 1 из 1 таблиц.\nЗамена не "
                                                           "произведена: те же объекты сейчас изменяет другой "
                                                           "пользователь (сессия ") +
                                            pid))
      << answers.LastText().toStdString();
  EXPECT_EQ(Kind(), "2");
}

}  // namespace
}  // namespace tavex
