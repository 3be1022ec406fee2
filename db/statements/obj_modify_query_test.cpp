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

class ObjModifyQueryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::Database();
    CreateDatabaseSchema(db);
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

TEST_F(ObjModifyQueryTest, LiteralsOfTheTypedAdditions) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Russian));  // a comma as the decimal separator
  TObjModifyQuery b("T", "K", 1);
  b.AddStrAttribute("S1", "O'Neil");
  b.AddStrAttribute("S2", "");
  b.AddStrAttribute("S3", "'; DROP TABLE T; --");
  b.AddIntAttribute("I", -7);
  b.AddFKAttribute("F1", 0);
  b.AddFKAttribute("F2", -1);
  b.AddFKAttribute("F3", 12);
  b.AddBoolAttribute("B1", true);
  b.AddBoolAttribute("B2", false);
  b.AddFloatAttribute("R1", 1.5);
  b.AddFloatAttribute("R2", 0.1);
  b.AddFloatAttribute("R3", 1e20);
  b.AddDateTimeAttribute("D1", QDateTimeToDateTime(QDateTime(QDate(2011, 3, 5), QTime(7, 4, 9))));
  b.AddDateTimeAttribute("D2", 0);
  QLocale::setDefault(before);
  EXPECT_EQ(b.GetAttributeNames(), "S1;S2;S3;I;F1;F2;F3;B1;B2;R1;R2;R3;D1;D2");
  EXPECT_EQ(b.GetAttributeValues(), "'O''Neil';NULL;'''; DROP TABLE T; --';-7;NULL;NULL;12;TRUE;FALSE;1.5;0.1;1e+20;"
                                    "'2011-3-5 7:4:9';NULL");
  EXPECT_THROW(b.AddFloatAttribute("R4", std::nan("")), EDatabaseError);

  // Names: first match, exact case; deleting keeps the order of the rest.
  b.AddAttribute("I", "42");
  EXPECT_EQ(b.GetAttribute("I"), "-7");
  EXPECT_EQ(b.GetAttribute("i"), "");
  EXPECT_FALSE(b.HasAttribute("i"));
  b.DeleteAttribute("I");
  EXPECT_EQ(b.GetAttribute("I"), "42");
  b.DeleteAttribute("no such");
  b.DeleteAttribute("S1");
  EXPECT_TRUE(b.GetAttributeNames().startsWith("S2;S3;F1;"));
  EXPECT_TRUE(b.GetAttributeNames().endsWith(";D2;I"));
  TObjModifyQuery empty("T", "K", 1);
  EXPECT_EQ(empty.GetAttributeNames(), "");
  EXPECT_EQ(empty.GetAttributeValues(), "");
}

// The statements per server type, line by line, for a row with a reference
// of 0, a text with a quote, a Boolean and a blob.
TEST_F(ObjModifyQueryTest, StatementsPerServerType) {
  struct TCase {
    QString Type;
    QString True;
    QString Placeholder;
    QString Returning;
  };
  const TCase cases[] = {
      {kMSSQLServer, "1", "0x0", "INSERT INTO T (A, B, C, Blob1) OUTPUT INSERTED.K VALUES (NULL, 'O''Neil', 1, 0x0)"},
      {kPostgreSQL, "TRUE", "NULL", "INSERT INTO T (A, B, C, Blob1) VALUES (NULL, 'O''Neil', TRUE, NULL) RETURNING K"},
      {kOracle, "1", "EMPTY_BLOB()",
       "INSERT INTO T (A, B, C, Blob1) VALUES (NULL, 'O''Neil', 1, EMPTY_BLOB()) RETURNING K INTO :NewKey"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type.toStdString());
    TDialectScope scope(c.Type);
    TObjModifyQuery b("T", "K", 15);
    b.AddFKAttribute("A", 0);
    b.AddStrAttribute("B", "O'Neil");
    // The UPDATE of the two plain columns alone, as the statement reads.
    EXPECT_EQ(b.UpdateStatement(), (QStringList{"UPDATE T SET ", "A = NULL", ", ", "B = 'O''Neil'", " WHERE K = 15"}));
    b.AddBoolAttribute("C", true);
    b.AddBlobAttribute("Blob1", QByteArray("\x01\x02", 2));
    EXPECT_EQ(b.InsertStatement(false), (QStringList{"INSERT INTO T (", "A", ", ", "B", ", ", "C", ", ", "Blob1",
                                                     ") VALUES (", "NULL", ", ", "'O''Neil'", ", ", c.True, ", ",
                                                     c.Placeholder, ")"}));
    EXPECT_EQ(b.UpdateStatement(), (QStringList{"UPDATE T SET ", "A = NULL", ", ", "B = 'O''Neil'", ", ",
                                                "C = " + c.True, ", ", "Blob1 = " + c.Placeholder, " WHERE K = 15"}));
    EXPECT_EQ(b.InsertStatement(true), QStringList{c.Returning});
    EXPECT_EQ(b.BlobStatement(15), "UPDATE T SET  Blob1 = :BlobAttrib3 WHERE K = 15");
  }
  // Two blobs at indexes 2 and 5.
  TObjModifyQuery b("T", "K", 7);
  b.AddIntAttribute("X0", 0);
  b.AddIntAttribute("X1", 1);
  b.AddBlobAttribute("A", QByteArray("a"));
  b.AddIntAttribute("X3", 3);
  b.AddIntAttribute("X4", 4);
  b.AddBlobAttribute("B", QByteArray("b"));
  EXPECT_EQ(b.BlobStatement(7), "UPDATE T SET  A = :BlobAttrib2, B = :BlobAttrib5 WHERE K = 7");
  EXPECT_EQ(b.GetAttributeValues(), "0;1;;3;4;");
  // No attributes: the bare frames.
  TObjModifyQuery none("T", "K", 7);
  EXPECT_EQ(none.InsertStatement(false), (QStringList{"INSERT INTO T (", ") VALUES (", ")"}));
  EXPECT_EQ(none.UpdateStatement(), (QStringList{"UPDATE T SET ", " WHERE K = 7"}));
  EXPECT_EQ(none.BlobStatement(7), "");
}

TEST_F(ObjModifyQueryTest, TheExampleUpdateRunsOnTheServer) {
  Exec("INSERT INTO T (K, A, B) VALUES (15, 3, 'x')");
  TObjModifyQuery b("T", "K", 15);
  b.AddFKAttribute("A", 0);
  b.AddStrAttribute("B", "O'Neil");
  EXPECT_EQ(b.Exec(false, false), 15);
  EXPECT_EQ(b.ObjectModifyQuery().SQLLines(),
            (QStringList{"UPDATE T SET ", "A = NULL", ", ", "B = 'O''Neil'", " WHERE K = 15"}));
  const QSqlRecord r = Row(15);
  EXPECT_TRUE(r.value("a").isNull());
  EXPECT_EQ(r.value("b").toString(), "O'Neil");
  EXPECT_EQ(b.ID(), 15);  // Exec leaves the key as given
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
  EXPECT_EQ(vanished.ObjectModifyQuery().SQLLines().first(), "INSERT INTO T (");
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

  // An unreadable stream gives an attribute without a literal: the server
  // rejects the statement.
  QBuffer closed;
  TObjModifyQuery broken("T", "K", -1);
  broken.AddBlobAttribute("Blob1", closed);
  EXPECT_EQ(broken.GetAttributeValues(), "");
  EXPECT_THROW(broken.Exec(false, true), EOleException);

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
