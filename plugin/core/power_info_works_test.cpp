// The works overview and the dictionary members of the information system
// against the test database.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "host/model/application.h"
#include "platform/automation/handles.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "platform/data/dataset.h"
#include "plugin/tree/power_tree.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// Every test starts with emptied work, audit, object and constant tables and the same four
// objects. The work kinds are inserted only once for the suite, so a change to them is not undone
// by this fixture's SetUp; the test that edits and deletes kinds therefore stands after those that
// read their texts.
class InfoSystemDataTest : public testing::TPluginTest {
 protected:
  static void SetUpTestSuite() {
    TPluginTest::SetUpTestSuite();
    Exec(QStringLiteral("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) "
                        "VALUES (1, 'Осмотр', 3), (2, 'Ремонт', 1)"));
    // Rows inserted with explicit keys do not advance the sequence. Setting it to 10 makes the
    // next generated key 11, which SetDictValuesActionsAndResults looks up. The function folds the
    // case of the table name but takes the column name literally, hence lower().
    Exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('Справочник_видов_работ', lower('Код_вида_работы')), 10)"));
  }
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    TPluginTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // before the tables are touched.
    if (HasFatalFailure()) return;
    // Works refer to objects by Код_объекта, so they go before the objects. The audit rows go too,
    // because the delete test counts them.
    for (const char* t : {"Работа", "Архив_изменений", "Объект", "FloatConsts"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    // A net (1) with a support (2); the trash can (3) holds a line (4).
    Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                        "VALUES (1, 1000, NULL, 'Сеть'), (2, 8, 1, 'Опора 1'), (3, 13, NULL, 'Корзина'), "
                        "(4, 30, 3, 'Удалённая линия')"));
  }

  // The ASSERT ends this helper only: a failed statement marks the test as failed, but the caller
  // runs on.
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
  }
  // Gives the first column of the first row. A query that fails or finds no row gives -1, which a
  // COUNT of 0 cannot be confused with. EXPECT is used because ASSERT needs a void function.
  static int Scalar(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0).toInt() : -1;
  }
  // A work: id, object, owner work (0: none), accepted, approved, planned,
  // started (a date or NULL).
  static void Work(int id, int object, int owner, bool accepted = false, bool approved = false,
                   bool planned = false, bool started = false) {
    // Every work gets kind 1 and a GUID made from its id, so work 30 is found as {W-30}. The last
    // arg call fills %4 to %7 together, after the earlier calls have filled %1 to %3.
    Exec(QStringLiteral("INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Код_работы_владельца, "
                        "Является_принятой, Является_утвержденной, Является_запланированной, "
                        "Дата_начала_по_факту, GUID_работы) VALUES (%1, %2, 1, %3, %4, %5, %6, %7, '{W-%1}')")
             .arg(id)
             .arg(object)
             .arg(owner ? QString::number(owner) : QStringLiteral("NULL"))
             .arg(accepted ? "true" : "false", approved ? "true" : "false", planned ? "true" : "false",
                  started ? "'2026-01-02'" : "NULL"));
  }
  // Looks the tree up by its current handle at every call, so a test can ask again after a refresh
  // instead of relying on an older reference. The result is dereferenced unchecked, so the handle
  // must be live.
  TPowerTree& Tree() { return *AutomationHandles().Find<TPowerTree>(uint32_t(FInfo->WorksTree())); }
};

// The works form the chain 10, 12, 13, 15 with side branches that must vanish: 11 and 21 are
// accepted, while 14, 16 and 20 belong to objects below the trash can. Work 22 is the second
// visible root.
TEST_F(InfoSystemDataTest, ListsAndTreeLeaveOutAcceptedAndTrashedWorks) {
  Work(10, 2, 0, false, false, true);   // planned, top level
  Work(11, 2, 10, true);                // accepted sub-work
  Work(12, 2, 10, false, true);         // approved sub-work
  Work(13, 2, 12);                      // no flags: running, below 12
  // Below 13: works on objects below the trash can, one and two levels
  // down, are left out; a work on the trash can itself stays.
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                      "VALUES (5, 31, 4, 'Опора удалённой линии')"));
  Work(14, 4, 13);
  Work(15, 3, 13);
  Work(16, 5, 13);
  Work(20, 4, 0, false, true);          // on a trashed object
  Work(21, 1, 0, true);                 // accepted, top level
  Work(22, 1, 0);                       // no flags, top level
  FInfo->RefreshWorks();
  EXPECT_EQ(FInfo->WorkCount(wsPlanned), 1);
  EXPECT_EQ(FInfo->WorkCount(wsApproved), 1);
  EXPECT_EQ(FInfo->WorkCount(wsRunning), 3);  // 13, 15 and 22
  EXPECT_EQ(FInfo->WorkCount(wsAccepted), 0);
  // As a filter wsNone means all listed works: 1 planned, 1 approved and 3 running make 5. On a
  // tree node the same value means a work without flags or dates.
  EXPECT_EQ(FInfo->WorkCount(wsNone), 5);
  EXPECT_EQ(FInfo->TopLevelWorkCount(wsNone), 2);
  EXPECT_EQ(FInfo->TopLevelWorkCount(wsRunning), 1);
  EXPECT_EQ(FInfo->TopLevelWorks(wsPlanned, 0)->WorkID(), 10);
  // wsNone can be counted but not indexed: even index 0 gives null although the count is 2. An
  // index past the end of a real list throws instead, as here with index 1 in a list of one.
  EXPECT_FALSE(FInfo->TopLevelWorks(wsNone, 0));
  EXPECT_THROW(FInfo->Works(wsPlanned, 1), Exception);

  TPowerTree& tree = Tree();
  EXPECT_TRUE(tree.CheckInvariants().isEmpty());
  ASSERT_EQ(tree.ItemCount(), 2);
  TPowerTreeNode* top = tree.NodeByID(10);
  ASSERT_NE(top, nullptr);
  // The accepted sub-work still counts in Tag but is not in the tree.
  EXPECT_EQ(top->Tag, 2);
  // The node's name comes from the work's object, here object 2, and its description from the
  // work's kind, here kind 1.
  EXPECT_EQ(top->Name, QStringLiteral("Опора 1"));
  EXPECT_EQ(top->Desc(), QStringLiteral("Осмотр"));
  EXPECT_EQ(top->TypeID, potUnknown);
  EXPECT_EQ(top->WorkStatus(), wsPlanned);
  ASSERT_EQ(top->ItemCount(), 1);
  EXPECT_EQ(top->Items(0)->ID, 12);
  EXPECT_EQ(top->Items(0)->WorkStatus(), wsApproved);
  ASSERT_EQ(top->Items(0)->ItemCount(), 1);
  EXPECT_EQ(top->Items(0)->Items(0)->ID, 13);
  // No flags and no dates: status none, listed with the running works.
  EXPECT_EQ(top->Items(0)->Items(0)->WorkStatus(), wsNone);
  ASSERT_EQ(top->Items(0)->Items(0)->ItemCount(), 1);
  EXPECT_EQ(top->Items(0)->Items(0)->Items(0)->ID, 15);
  EXPECT_EQ(tree.NodeByID(20), nullptr);

  // The accepted works 11 and 21 now enter the lists, and node 10 shows both 11 and 12. The lists
  // are read only after RefreshWorks has rebuilt them under the new setting.
  FInfo->SetShowAcceptedWorks(true);
  FInfo->RefreshWorks();
  EXPECT_EQ(FInfo->WorkCount(wsAccepted), 2);
  EXPECT_EQ(Tree().NodeByID(10)->ItemCount(), 2);

  // A subtree rebuilt through its node's handle; a foreign handle is refused.
  Exec(QStringLiteral("UPDATE Работа SET Является_принятой = true WHERE Код_работы = 12"));
  // The row was changed directly in the database, so the tree learns of it from the rebuild. The
  // pointer is used again afterwards: the rebuild must keep this node object, update its status
  // and retain its child 13.
  TPowerTreeNode* node12 = Tree().NodeByID(12);
  FInfo->RefreshWorksTree(TAutomationHandle(node12->Handle()));
  EXPECT_EQ(node12->WorkStatus(), wsAccepted);
  EXPECT_EQ(node12->ItemCount(), 1);
  TPowerTree other;
  TPowerTreeNode* stray = other.AddItem();
  EXPECT_THROW(FInfo->RefreshWorksTree(TAutomationHandle(stray->Handle())), Exception);
  // The handle of the tree itself is refused as well, since the call wants a node of the works
  // tree.
  EXPECT_THROW(FInfo->RefreshWorksTree(TAutomationHandle(Tree().Handle())), Exception);
}

// No RefreshWorks comes before these lookups, so they must find a work inserted straight into the
// table. An unknown id or GUID gives null, not an exception.
TEST_F(InfoSystemDataTest, WorksByIdAndGuid) {
  Work(30, 2, 0, false, true);
  EXPECT_EQ(FInfo->WorkByID(30)->Status(), wsApproved);
  EXPECT_FALSE(FInfo->WorkByID(31));
  EXPECT_EQ(FInfo->WorkByGUID(QStringLiteral("{W-30}"))->WorkID(), 30);
  EXPECT_FALSE(FInfo->WorkByGUID(QStringLiteral("{nothing}")));
}

// The works form a chain, 42 below 41 below 40. Deleting 40 lifts only its direct sub-work 41 to
// the top level; 42 keeps its owner. The deletion and the change of owner each leave an audit row,
// under different table names.
TEST_F(InfoSystemDataTest, DeleteWorkWritesItsAuditRowAndLiftsItsSubworks) {
  Work(40, 2, 0);
  Work(41, 2, 40);
  Work(42, 2, 41);
  FInfo->RefreshWorks();
  EXPECT_TRUE(FInfo->DeleteWork(40));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Работа WHERE Код_работы = 40")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Работа WHERE Код_работы = 41 AND Код_работы_владельца IS NULL")), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_работы_владельца FROM Работа WHERE Код_работы = 42")), 41);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Архив_изменений WHERE Таблица = 'Работа - удаление!' "
                                  "AND Код_записи = 40")), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Архив_изменений WHERE Таблица = 'Работа' AND Код_записи = 41")), 1);
  // The lists and the tree are checked before any refresh, so DeleteWork itself has to bring them
  // up to date.
  EXPECT_EQ(FInfo->WorkCount(wsNone), 2);
  EXPECT_EQ(Tree().NodeByID(40), nullptr);
  EXPECT_TRUE(Tree().CheckInvariants().isEmpty());
  FInfo->RefreshWorks();
  EXPECT_EQ(FInfo->TopLevelWorkCount(wsNone), 1);
  EXPECT_EQ(Tree().NodeByID(41)->ItemCount(), 1);

  // A refused delete leaves the row, its sub-work and no audit row.
  Exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN "
                      "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
  Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Работа FOR EACH ROW EXECUTE FUNCTION refuse_delete()"));
  // The earlier deletion already wrote audit rows, so the refused one is judged by an unchanged
  // count, not by zero.
  const int audits = Scalar(QStringLiteral("SELECT COUNT(*) FROM Архив_изменений"));
  EXPECT_THROW(FInfo->DeleteWork(41), Exception);
  // The trigger is dropped before the results are checked; left in place, it would refuse the
  // DELETE with which the next SetUp empties this table.
  Exec(QStringLiteral("DROP TRIGGER refuse ON Работа"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_работы_владельца FROM Работа WHERE Код_работы = 42")), 41);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Архив_изменений")), audits);
}

TEST_F(InfoSystemDataTest, FloatConstantsAndSingleValues) {
  Exec(QStringLiteral("INSERT INTO FloatConsts (Name, Value) VALUES ('Pi', 3.25)"));
  EXPECT_DOUBLE_EQ(FInfo->GetFloatConst(QStringLiteral("Pi")), 3.25);
  // Names are matched with their case, and an unknown constant reads as 0, so the caller cannot
  // tell it from a stored 0.
  EXPECT_DOUBLE_EQ(FInfo->GetFloatConst(QStringLiteral("pi")), 0);
  EXPECT_DOUBLE_EQ(FInfo->GetFloatConst(QStringLiteral("E")), 0);

  EXPECT_EQ(FInfo->GetDictValue(QStringLiteral("Справочник_видов_работ"), QStringLiteral("Код_вида_работы"),
                                QStringLiteral("Описание"), 2)
                .ToString(),
            QStringLiteral("Ремонт"));
  EXPECT_TRUE(FInfo->GetDictValue(QStringLiteral("Справочник_видов_работ"), QStringLiteral("Код_вида_работы"),
                                  QStringLiteral("Описание"), 99)
                  .IsEmpty());
  // Names that are not plain identifiers of the connection never reach SQL.
  const struct {
    // The first two entries carry SQL text in the table or column name; the last two are
    // well-formed names the database does not have. All must throw.
    const char *Table, *Key, *Column;
  } bad[] = {
      {"Работа; DROP TABLE Работа", "Код_работы", "Примечание"},
      {"Работа", "Код_работы", "Примечание FROM Объект --"},
      {"НетТакой", "Код_работы", "Примечание"},
      {"Работа", "Код_работы", "НетТакого"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.Table);
    EXPECT_THROW(FInfo->GetDictValue(QString::fromUtf8(c.Table), QString::fromUtf8(c.Key),
                                     QString::fromUtf8(c.Column), 1),
                 Exception);
  }
  // PostgreSQL folds unquoted names to lower case, so the catalogue lists the table as работа.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'работа'")), 1);
}

TEST_F(InfoSystemDataTest, SetDictValuesActionsAndResults) {
  const auto kinds = pdWorkType;
  auto description = [](int id) {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT Описание FROM Справочник_видов_работ WHERE Код_вида_работы = %1").arg(id));
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
  };
  const int rows = Scalar(QStringLiteral("SELECT COUNT(*) FROM Справочник_видов_работ"));
  const QString described = FInfo->GetDictValuesStr(kinds);
  EXPECT_TRUE(described.startsWith(QStringLiteral("\"Description\":\"String value\""))) << described.toStdString();
  // Omitting the required description adds nothing.
  EXPECT_EQ(FInfo->SetDictValues(kinds, paAdd, TVariant(), QStringLiteral("\"Other\":\"1\"")), svrRequiredParamsOmited);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Справочник_видов_работ")), rows);
  // A dollar sign escapes a quote inside a value, so $"hi$" is stored as "hi".
  EXPECT_EQ(FInfo->SetDictValues(kinds, paModify, TVariant(1), QStringLiteral("\"Description\":\"say $\"hi$\"\"")),
            svrOK);
  EXPECT_EQ(description(1), QStringLiteral("say \"hi\""));
  EXPECT_EQ(FInfo->SetDictValues(kinds, paModify, TVariant(1), QStringLiteral("\"Description\":\"\"")),
            svrNULLToRequired);
  EXPECT_EQ(description(1), QStringLiteral("say \"hi\""));
  // The dictionary's own dataset is not left holding the failed row.
  EXPECT_EQ(FInfo->DBWorkModule()->WorksDictTable()->State(), dsBrowse);
  EXPECT_EQ(FInfo->SetDictValues(kinds, paAdd, TVariant(),
                                 QStringLiteral("\"Description\":\"Замена\",\"ObjectTypeID\":\"8\",\"WorkClass\":\"1\"")),
            svrOK);
  // Key 11 follows from the sequence being set to 10, and it also shows that the refused add above
  // drew no number.
  EXPECT_EQ(description(11), QStringLiteral("Замена"));
  // Only optional values: the required columns stay.
  EXPECT_EQ(FInfo->SetDictValues(kinds, paModify, TVariant(1), QStringLiteral("\"tolerance\":\"0,5\"")), svrOK);
  EXPECT_EQ(description(1), QStringLiteral("say \"hi\""));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Допуск_по_срокам * 10 FROM Справочник_видов_работ WHERE Код_вида_работы = 1")), 5);
  EXPECT_EQ(FInfo->SetDictValues(kinds, paModify, TVariant(77), QStringLiteral("\"Description\":\"x\"")), svrBadID);
  EXPECT_EQ(FInfo->SetDictValues(kinds, paModify, TVariant(1), QStringLiteral("no pairs")), svrBadStringFormatError);
  // A pair with an empty name spoils the whole text: the valid Description beside it is not
  // written either, as the next check shows.
  EXPECT_EQ(FInfo->SetDictValues(kinds, paModify, TVariant(1), QStringLiteral("\"\":\"x\",\"Description\":\"y\"")),
            svrBadStringFormatWarning);
  EXPECT_EQ(description(1), QStringLiteral("say \"hi\""));
  // Delete ignores the text, even one without pairs.
  EXPECT_EQ(FInfo->SetDictValues(kinds, paDelete, TVariant(2), QStringLiteral("no pairs")), svrOK);
  EXPECT_EQ(description(2), QStringLiteral("<none>"));
  // The row went with the previous call, so a second deletion finds no such key.
  EXPECT_EQ(FInfo->SetDictValues(kinds, paDelete, TVariant(2), QString()), svrBadID);
  EXPECT_EQ(FInfo->SetDictValues(pdNone, paDelete, TVariant(1), QString()), svrDictTypeNotSupported);
  EXPECT_TRUE(FInfo->GetDictValuesStr(pdNone).isEmpty());
  EXPECT_EQ(FInfo->GetDictValuesStr(pdFailureCause), QStringLiteral("\"Description\":\"String value\""));
}

}  // namespace
}  // namespace tavex
