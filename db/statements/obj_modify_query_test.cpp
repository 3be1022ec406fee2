#include "db/statements/obj_modify_query.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "db/dialect/dialect.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "testing/database_fixture.h"
#include "testing/schema_database.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"

namespace tavex {
namespace {

// Switches the dialect for a block and back to PostgreSQL's afterwards.
struct TDialectScope {
  explicit TDialectScope(const QString& type) {
    SetServerType(type);
    AssignSQLDialect(type);
  }
  ~TDialectScope() {
    SetServerType(kPostgreSQL);
    AssignSQLDialect(kPostgreSQL);
  }
};

class ObjModifyQueryTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE T (K serial PRIMARY KEY, A integer, B varchar(50), C boolean, D timestamp, "
                       "E double precision, Blob1 bytea, Blob2 bytea, N integer)"));
  }
  void SetUp() override {
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    ASSERT_EQ(ServerType(), kPostgreSQL);
  }
  static QSqlRecord Row(int key) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(QString("SELECT * FROM T WHERE K = %1").arg(key)));
    return q.next() ? q.record() : QSqlRecord();
  }
  static int Count() {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec("SELECT count(*) FROM T"));
    return q.next() ? q.value(0).toInt() : -1;
  }
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
  }
  TDBWorkModule Module;
};

TEST_F(ObjModifyQueryTest, ValuesOfTheTypedAdditions) {
  TObjModifyQuery b("T", "K", 1);
  b.AddStrAttribute("S1", "O'Neil");
  b.AddStrAttribute("S2", "");
  b.AddIntAttribute("I", -7);
  b.AddFKAttribute("F1", 0);
  b.AddFKAttribute("F2", -1);
  b.AddFKAttribute("F3", 12);
  b.AddBoolAttribute("B1", true);
  b.AddFloatAttribute("R1", 0.1);
  b.AddDateTimeAttribute("D1", QDateTimeToDateTime(QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9))));
  b.AddDateTimeAttribute("D2", 0);
  EXPECT_EQ(b.GetAttributeNames(), "S1;S2;I;F1;F2;F3;B1;R1;D1;D2");
  EXPECT_EQ(b.GetAttributeValues(), "O'Neil;NULL;-7;NULL;NULL;12;true;0.1;2011-03-05 07:04:09;NULL");
  // Nulls keep their type, so that the server is told what they are.
  EXPECT_TRUE(b.GetAttribute("F1").isNull());
  EXPECT_EQ(b.GetAttribute("F1").metaType(), QMetaType::fromType<int>());
  EXPECT_EQ(b.GetAttribute("S2").metaType(), QMetaType::fromType<QString>());
  EXPECT_THROW(b.AddFloatAttribute("R4", std::nan("")), EDatabaseError);

  // Names: first match, exact case; deleting keeps the order of the rest.
  b.AddAttribute("I", 42);
  EXPECT_EQ(b.GetAttribute("I"), QVariant(-7));
  EXPECT_FALSE(b.GetAttribute("i").isValid());
  EXPECT_FALSE(b.HasAttribute("i"));
  b.DeleteAttribute("I");
  EXPECT_EQ(b.GetAttribute("I"), QVariant(42));
  b.DeleteAttribute("no such");
  b.DeleteAttribute("S1");
  EXPECT_TRUE(b.GetAttributeNames().startsWith("S2;F1;"));
  EXPECT_TRUE(b.GetAttributeNames().endsWith(";D2;I"));
  TObjModifyQuery empty("T", "K", 1);
  EXPECT_EQ(empty.GetAttributeNames(), "");
  EXPECT_EQ(empty.GetAttributeValues(), "");
}

// The statements per server type: values are parameters; rendered as text
// (as they are compared for servers that are not here) they go through the
// dialect's one quoting routine.
TEST_F(ObjModifyQueryTest, StatementsPerServerType) {
  struct TCase {
    QString Type;
    QString Insert;
    QString Returning;
    QString Update;
  };
  const TCase cases[] = {
      {kMSSQLServer, "INSERT INTO T (A, B, C, Blob1) VALUES (NULL, 'O''Neil', 1, :Attrib3)",
       "INSERT INTO T (A, B, C, Blob1) OUTPUT INSERTED.K VALUES (NULL, 'O''Neil', 1, :Value3)",
       "UPDATE T SET A = NULL, B = 'O''Neil', C = 1, Blob1 = :Attrib3 WHERE K = 15"},
      {kPostgreSQL, "INSERT INTO T (A, B, C, Blob1) VALUES (NULL, 'O''Neil', TRUE, NULL)",
       "INSERT INTO T (A, B, C, Blob1) VALUES (NULL, 'O''Neil', TRUE, NULL) RETURNING K",
       "UPDATE T SET A = NULL, B = 'O''Neil', C = TRUE, Blob1 = NULL WHERE K = 15"},
      {kOracle, "INSERT INTO T (A, B, C, Blob1) VALUES (NULL, 'O''Neil', 1, :Attrib3)",
       "INSERT INTO T (A, B, C, Blob1) VALUES (NULL, 'O''Neil', 1, :Value3) RETURNING K INTO :NewKey",
       "UPDATE T SET A = NULL, B = 'O''Neil', C = 1, Blob1 = :Attrib3 WHERE K = 15"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type.toStdString());
    TDialectScope scope(c.Type);
    TObjModifyQuery b("T", "K", 15);
    b.AddFKAttribute("A", 0);
    b.AddStrAttribute("B", "O'Neil");
    b.AddBoolAttribute("C", true);
    b.AddBlobAttribute("Blob1", QByteArray("\x01\x02", 2));
    EXPECT_EQ(b.InsertStatement(false).Text, "INSERT INTO T (A, B, C, Blob1) VALUES (:Attrib0, :Attrib1, :Attrib2, :Attrib3)");
    EXPECT_EQ(b.UpdateStatement().Text, "UPDATE T SET A = :Attrib0, B = :Attrib1, C = :Attrib2, Blob1 = :Attrib3 WHERE K = :ID");
    // Bytes are never rendered: the blob placeholders of MS SQL Server and
    // Oracle stay parameters even in the text form.
    auto text = [&](const TSQLStatement& st) { return SQLStatementText(st, c.Type); };
    EXPECT_EQ(text(b.InsertStatement(false)), c.Insert);
    EXPECT_EQ(text(b.InsertStatement(true)), c.Returning);
    EXPECT_EQ(text(b.UpdateStatement()), c.Update);
    const TSQLStatement blobs = b.BlobStatement(15);
    EXPECT_EQ(blobs.Text, "UPDATE T SET Blob1 = :BlobAttrib3 WHERE K = :ID");
    ASSERT_EQ(blobs.Parameters.size(), 2);
    EXPECT_EQ(blobs.Parameters[0].Value.toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(blobs.Parameters[1].Value, QVariant(15));
  }
  // Two blobs at indexes 2 and 5.
  TObjModifyQuery b("T", "K", 7);
  b.AddIntAttribute("X0", 0);
  b.AddIntAttribute("X1", 1);
  b.AddBlobAttribute("A", QByteArray("a"));
  b.AddIntAttribute("X3", 3);
  b.AddIntAttribute("X4", 4);
  b.AddBlobAttribute("B", QByteArray("b"));
  EXPECT_EQ(b.BlobStatement(7).Text, "UPDATE T SET A = :BlobAttrib2, B = :BlobAttrib5 WHERE K = :ID");
  EXPECT_EQ(b.GetAttributeValues(), "0;1;;3;4;");
  TObjModifyQuery none("T", "K", 7);
  EXPECT_EQ(none.BlobStatement(7).Text, "");
}

// Texts that would change a statement built by quoting reach the server as
// they are, whatever the session's string setting; with the setting off,
// rendering a text as a literal is refused.
TEST_F(ObjModifyQueryTest, TrickyTextsRoundTripUnderEitherStringSetting) {
  const QString tricky[] = {"O'Neil", "\\'; DELETE FROM T; --", "C:\\temp\\", "\\", "Опора №5 \\' «ж»", "''"};
  for (const char* setting : {"on", "off"}) {
    SCOPED_TRACE(setting);
    Exec(QString("ALTER DATABASE %1 SET standard_conforming_strings = %2").arg(testing::SuiteDatabaseName(), setting));
    Module.ADOConnection()->Close();
    ASSERT_TRUE(TryConnectDatabase());
    const bool on = QString(setting) == "on";
    EXPECT_EQ(TextLiteralsAllowed(), on);
    if (on) {
      EXPECT_EQ(SQLLiteral(QString("a'\\b"), kPostgreSQL), "'a''\\b'");
    } else {
      try {
        SQLLiteral(QString("a\\'b"), kPostgreSQL);
        ADD_FAILURE() << "no exception";
      } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("standard_conforming_strings")) << e.what();
      }
      EXPECT_EQ(SQLLiteral(42, kPostgreSQL), "42");  // numbers hold nothing to escape
    }
    for (const QString& text : tricky) {
      SCOPED_TRACE(text.toStdString());
      TObjModifyQuery identity("T", "K", -1);
      identity.AddStrAttribute("B", text);
      const int32_t key = identity.Exec(false, true);
      EXPECT_EQ(Row(key).value("b").toString(), text);
      TObjModifyQuery update("T", "K", key);
      update.AddStrAttribute("B", text + text);
      EXPECT_EQ(update.Exec(false, true), key);
      EXPECT_EQ(Row(key).value("b").toString(), text + text);
      TObjModifyQuery plain("T", "K", key + 1000);
      plain.AddIntAttribute("K", key + 1000);
      plain.AddStrAttribute("B", text);
      plain.Exec(true, false);
      EXPECT_EQ(Row(key + 1000).value("b").toString(), text);
    }
    EXPECT_EQ(Count(), 2 * int(std::size(tricky)));
    Exec("DELETE FROM T");
  }
  Exec(QString("ALTER DATABASE %1 RESET standard_conforming_strings").arg(testing::SuiteDatabaseName()));
  Module.ADOConnection()->Close();
  ASSERT_TRUE(TryConnectDatabase());
  EXPECT_TRUE(TextLiteralsAllowed());
}

TEST_F(ObjModifyQueryTest, BadNamesAreRefusedBeforeAnyStatement) {
  Exec("INSERT INTO T (K, B) VALUES (60, 'before')");
  struct TCase {
    QString Table, Key, Column;
  };
  const TCase cases[] = {
      {"T; DELETE FROM T", "K", "B"},
      {"T", "K = K OR 1", "B"},
      {"T", "K", "B = 'x', A"},
      {"T", "K", "B'"},
      {"T", "K", "B;"},
      {"T", "K", "[B]"},  // brackets are MS SQL Server's quotes, not PostgreSQL's
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Table.toStdString() + " " + c.Key.toStdString() + " " + c.Column.toStdString());
    TObjModifyQuery update(c.Table, c.Key, 60);
    update.AddStrAttribute(c.Column, "after");
    EXPECT_THROW(update.Exec(false, false), EDatabaseError);
    TObjModifyQuery insert(c.Table, c.Key, -1);
    insert.AddStrAttribute(c.Column, "after");
    EXPECT_THROW(insert.Exec(false, true), EDatabaseError);
  }
  EXPECT_EQ(Row(60).value("b").toString(), "before");
  EXPECT_EQ(Count(), 1);
  Exec("DELETE FROM T");
}

TEST_F(ObjModifyQueryTest, TheExampleUpdateRunsOnTheServer) {
  Exec("INSERT INTO T (K, A, B) VALUES (15, 3, 'x')");
  TObjModifyQuery b("T", "K", 15);
  b.AddFKAttribute("A", 0);
  b.AddStrAttribute("B", "O'Neil");
  EXPECT_EQ(b.Exec(false, false), 15);
  EXPECT_EQ(b.ObjectModifyQuery().SQLText(), "UPDATE T SET A = :Attrib0, B = :Attrib1 WHERE K = :ID");
  const QSqlRecord r = Row(15);
  EXPECT_TRUE(r.value("a").isNull());
  EXPECT_EQ(r.value("b").toString(), "O'Neil");
  EXPECT_EQ(b.ID(), 15);  // Exec leaves the key as given
  Exec("DELETE FROM T");
}

// The row is gone when the UPDATE runs (the trigger deletes it first, as
// another session would). A row whose key the save writes is written anew
// under that key; one whose key it does not write would come back under a
// key of its own, another row than the one saved: that is an error, and
// nothing is stored (neither the row nor its blob).
TEST_F(ObjModifyQueryTest, AnUpdateOfAVanishedRowWritesItAnewOnlyUnderItsOwnKey) {
  Exec("CREATE FUNCTION vanish() RETURNS trigger LANGUAGE plpgsql AS "
       "$$BEGIN IF OLD.B = 'x' THEN DELETE FROM T WHERE K = OLD.K; RETURN NULL; END IF; RETURN NEW; END$$");
  Exec("CREATE TRIGGER vanish BEFORE UPDATE ON T FOR EACH ROW EXECUTE FUNCTION vanish()");
  Exec("INSERT INTO T (K, B) VALUES (70, 'x')");
  TObjModifyQuery b("T", "K", 70);
  b.AddStrAttribute("B", "y");
  b.AddBlobAttribute("Blob1", QByteArray("z"));
  try {
    b.Exec(false, true);
    ADD_FAILURE() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("K = 70")) << e.what();
  }
  EXPECT_EQ(Count(), 0);

  Exec("INSERT INTO T (K, B) VALUES (71, 'x')");
  TObjModifyQuery keyed("T", "K", 71);
  keyed.AddIntAttribute("K", 71);
  keyed.AddStrAttribute("B", "y");
  keyed.AddBlobAttribute("Blob1", QByteArray("z"));
  EXPECT_EQ(keyed.Exec(false, true), 71);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Row(71).value("b").toString(), "y");
  EXPECT_EQ(Row(71).value("blob1").toByteArray(), QByteArray("z"));
  Exec("DROP TRIGGER vanish ON T");
  Exec("DROP FUNCTION vanish()");
  Exec("DELETE FROM T");
}

TEST_F(ObjModifyQueryTest, InsertOrUpdateAndTheKeyReturned) {
  Exec("DELETE FROM T");
  // A new row with identity: the key the server gave the row written, even
  // when other sessions draw keys in between.
  Exec("SELECT nextval(pg_get_serial_sequence('t', 'k'))");
  TObjModifyQuery first("T", "K", -1);
  first.AddStrAttribute("B", "первая");
  first.AddBoolAttribute("C", true);
  first.AddDateTimeAttribute("D", QDateTimeToDateTime(QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9))));
  first.AddFloatAttribute("E", 1.5);
  const int32_t key = first.Exec(false, true);
  ASSERT_GT(key, 0);
  QSqlRecord r = Row(key);
  EXPECT_EQ(r.value("b").toString(), "первая");
  EXPECT_TRUE(r.value("c").toBool());
  EXPECT_EQ(r.value("d").toDateTime().toString("yyyy-MM-dd hh:mm:ss"), "2011-03-05 07:04:09");
  EXPECT_DOUBLE_EQ(r.value("e").toDouble(), 1.5);
  // With the key among the attributes, identity returns that key.
  TObjModifyQuery given("T", "K", 0);
  given.AddIntAttribute("K", 500);
  given.AddStrAttribute("B", "с ключом");
  EXPECT_EQ(given.Exec(false, true), 500);
  EXPECT_EQ(Row(500).value("b").toString(), "с ключом");

  // The row exists: an update by key; a row that vanished is inserted again.
  TObjModifyQuery update("T", "K", key);
  update.AddStrAttribute("B", "изменена");
  EXPECT_EQ(update.Exec(false, true), key);
  EXPECT_EQ(Row(key).value("b").toString(), "изменена");
  EXPECT_EQ(Count(), 2);
  TObjModifyQuery vanished("T", "K", 777);
  vanished.AddIntAttribute("K", 777);
  vanished.AddStrAttribute("B", "снова");
  EXPECT_EQ(vanished.Exec(false, false), 777);
  EXPECT_TRUE(vanished.ObjectModifyQuery().SQLText().startsWith("INSERT INTO T ("));
  EXPECT_EQ(Row(777).value("b").toString(), "снова");

  // Forced: an INSERT without looking, so an existing key is the server's
  // error; the key returned is the one given.
  TObjModifyQuery forced("T", "K", 777);
  forced.AddIntAttribute("K", 777);
  EXPECT_THROW(forced.Exec(true, true), EOleException);
  TObjModifyQuery forcedNew("T", "K", 778);
  forcedNew.AddIntAttribute("K", 778);
  EXPECT_EQ(forcedNew.Exec(true, true), 778);

  // Key 0 without identity: an INSERT, and 0 comes back.
  TObjModifyQuery zero("T", "K", 0);
  zero.AddStrAttribute("B", "без ключа");
  EXPECT_EQ(zero.Exec(false, false), 0);
  EXPECT_EQ(Count(), 5);

  // Texts that look like SQL stay texts.
  TObjModifyQuery tricky("T", "K", key);
  tricky.AddStrAttribute("B", "'; DELETE FROM T; --");
  tricky.Exec(false, false);
  EXPECT_EQ(Row(key).value("b").toString(), "'; DELETE FROM T; --");
  EXPECT_EQ(Count(), 5);
}

TEST_F(ObjModifyQueryTest, NoAttributesIsTheServersError) {
  Exec("INSERT INTO T (K) VALUES (900)");
  TObjModifyQuery insert("T", "K", 0);
  EXPECT_THROW(insert.Exec(false, false), EOleException);
  TObjModifyQuery update("T", "K", 900);
  EXPECT_THROW(update.Exec(false, false), EOleException);
}

TEST_F(ObjModifyQueryTest, BlobsAreWrittenThroughParameters) {
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes.append(char(i));
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  stream.seek(100);  // the whole stream is taken, not the rest of it
  TObjModifyQuery b("T", "K", -1);
  b.AddStrAttribute("B", "с блобами");
  b.AddBlobAttribute("Blob1", stream);
  b.AddBlobAttribute("Blob2", QByteArray("'; --", 5));
  const int32_t key = b.Exec(false, true);
  const QSqlRecord r = Row(key);
  EXPECT_EQ(r.value("blob1").toByteArray(), bytes);
  EXPECT_EQ(r.value("blob2").toByteArray(), QByteArray("'; --"));

  // An unreadable stream gives an attribute without a value: nothing is
  // written.
  QBuffer closed;
  TObjModifyQuery broken("T", "K", -1);
  broken.AddBlobAttribute("Blob1", closed);
  EXPECT_EQ(broken.GetAttributeValues(), "");
  const int before = Count();
  EXPECT_THROW(broken.Exec(false, true), EDatabaseError);
  EXPECT_EQ(Count(), before);

  // A blob the column cannot take: the failure is logged and reported.
  dbtest::TLogCapture log;
  TObjModifyQuery wrong("T", "K", -1);
  wrong.AddStrAttribute("B", "неверный блоб");
  wrong.AddBlobAttribute("N", QByteArray("x"));
  EXPECT_THROW(wrong.Exec(false, true), EOleException);
  EXPECT_TRUE(log.Text().contains("!Не удалось записать значение BLOB-поля таблицы T")) << log.Text().toStdString();
}

}  // namespace
}  // namespace tavex
