/*
 * Checks the table reader from three sides: against files made by python3-dbf and shapelib,
 * against what dbfdump prints for those files, and against a table built by hand and damaged one
 * byte or two at a time. ReadRecords and DumpedRecords bring both readers' output into the same
 * rows of trimmed text, so whole tables compare with one EXPECT_EQ. GoodTable supplies the bytes
 * that the damage cases start from.
 */
#include "framework/files/dbase/dbf_table.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

#include "framework/files/dbase/test_support_dbf.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/oem_codec.h"

namespace tavex {
namespace {

QByteArray ReadBytes(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// dbfdump -m -r: "Record: n" then "NAME: value" per field; the values as
// the peer sees them, decoded from CP866 and without their padding.
QList<QStringList> DumpedRecords(const QString& Path) {
  const auto r = testing::RunPeer(QStringLiteral("dbfdump"), {QStringLiteral("-m"), QStringLiteral("-r"), Path});
  EXPECT_TRUE(r.Ok()) << r.Failure();
  QList<QStringList> rows;
  for (const QByteArray& line : r.Out.split('\n')) {
    // Lines printed before the first "Record: " are dropped, since there is no row to hold them.
    // The split is at the first ": ", so a value that itself contains ": " stays whole.
    if (line.startsWith("Record: ")) rows.append(QStringList());
    else if (!rows.isEmpty() && line.contains(": "))
      rows.last().append(OemToString(line.mid(line.indexOf(": ") + 2)).trimmed());
  }
  return rows;
}

// Deleted records are included, as RecordCount and Value take no notice of the deletion flag.
QList<QStringList> ReadRecords(const TDbfTable& t) {
  QList<QStringList> rows;
  for (int32_t r = 0; r < t.RecordCount(); ++r) {
    QStringList row;
    for (int32_t f = 0; f < t.FieldCount(); ++f) row.append(t.Value(r, f));
    rows.append(row);
  }
  return rows;
}

TEST(DbfTable, ReadsAPythonDbfTableInCp866AsDbfdumpShowsIt) {
  TAVEX_REQUIRE_PYTHON_DBF();
  TAVEX_REQUIRE_PEER("dbfdump", "shapelib");
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("KLADR.DBF"));
  // Ё and № lie outside the main Cyrillic letter ranges of CP866, and the quotes check that such
  // text survives the trip through JSON and both readers.
  const QList<QStringList> rows = {
      {QStringLiteral("7700000000000"), QStringLiteral("Москва"), QStringLiteral("г")},
      {QStringLiteral("5000000100000"), QStringLiteral("Ёлкино-2 \"Сосны\" №1"), QStringLiteral("пгт")},
  };
  const auto w = testing::WriteDbfWithPython(path, QStringLiteral("CODE C(13); NAME C(40); SOCR C(10)"), rows);
  ASSERT_TRUE(w.Ok()) << w.Failure();
  // With the write permission gone, an Open that asked for write access would fail for an ordinary
  // user.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  const QByteArray before = ReadBytes(path);

  const TDbfTable t = TDbfTable::Open(path, OemToString);
  ASSERT_EQ(t.FieldCount(), 3);
  EXPECT_EQ(t.Field(t.FieldIndex(QStringLiteral("socr"))).Name, QStringLiteral("SOCR"));
  EXPECT_EQ(t.Field(1).Length, 40);
  // The first comparison is with the texts that were written, the second with another reader's
  // view of the same file, so an error shared by writer and dump would still show.
  EXPECT_EQ(ReadRecords(t), rows);
  EXPECT_EQ(ReadRecords(t), DumpedRecords(path));
  EXPECT_FALSE(t.IsDeleted(0));
  EXPECT_EQ(ReadBytes(path), before);  // the file was opened read-only and is as it was
  EXPECT_THROW(t.RequiredField(QStringLiteral("LEVEL"), QStringLiteral("KLADR.DBF")), Exception);
}

TEST(DbfTable, ReadsShapelibTablesWithNumbersAndDeletedRecords) {
  TAVEX_REQUIRE_PEER("dbfcreate", "shapelib");
  QTemporaryDir dir;
  const QString base = dir.filePath(QStringLiteral("socrbase"));
  ASSERT_TRUE(testing::RunPeer(QStringLiteral("dbfcreate"), {base, QStringLiteral("-n"), QStringLiteral("LEVEL"),
                                                            QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("-s"),
                                                            QStringLiteral("SCNAME"), QStringLiteral("10")})
                  .Ok());
  // dbfadd takes its arguments as bytes: the texts go in as CP866, through a
  // shell since QProcess passes arguments as UTF-8.
  const QByteArray dbf = (base + QStringLiteral(".dbf")).toLocal8Bit();
  ASSERT_EQ(std::system(("dbfadd '" + dbf + "' 5 ''").constData()), 0);
  ASSERT_EQ(std::system(("dbfadd '" + dbf + "' 1 '" + StringToOem(QStringLiteral("ул")) + "'").constData()), 0);
  QByteArray bytes = ReadBytes(base + QStringLiteral(".dbf"));
  // The table holds its own QByteArray, and writing to bytes further down detaches the copy, so t
  // keeps the unmodified records.
  const TDbfTable t(bytes, OemToString);
  ASSERT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(ReadRecords(t), DumpedRecords(base + QStringLiteral(".dbf")));
  EXPECT_EQ(t.Value(1, 1), QStringLiteral("ул"));
  EXPECT_EQ(t.Field(0).Type, 'N');
  // The first record begins at HeaderLength, and its first byte is the deletion flag.
  bytes[t.Layout().HeaderLength] = '*';
  EXPECT_TRUE(TDbfTable(bytes, OemToString).IsDeleted(0));
}

// A small good table: fields CODE C(13) and NAME C(5), one record.
QByteArray GoodTable() {
  // The header takes 32 + 2 * 32 + 1 = 97 bytes and the record 1 + 13 + 5 = 19. Both fit in the
  // low byte of their two-byte numbers, so the high bytes stay zero. With the end mark the table
  // is 117 bytes long.
  QByteArray d(32, '\0');
  d[0] = 3;
  d[4] = 1;
  const int header = 32 + 2 * 32 + 1;
  d[8] = char(header);
  d[10] = 1 + 13 + 5;
  auto field = [&](const char* Name, char Type, int Length) {
    QByteArray f(32, '\0');
    f.replace(0, int(strlen(Name)), Name);
    f[11] = Type;
    f[16] = char(Length);
    d += f;
  };
  field("CODE", 'C', 13);
  field("NAME", 'C', 5);
  d += '\x0D';
  // The leading space is the flag of a record that is not deleted, and "Msk" is padded to its 5
  // bytes.
  d += " 7700000000000Msk  ";
  d += '\x1A';
  return d;
}

TEST(DbfTable, RefusesDamagedTablesNamingTheFault) {
  // The undamaged table has to read well first; otherwise a fault in GoodTable itself could make
  // damage cases pass.
  ASSERT_EQ(TDbfTable(GoodTable(), AnsiToString).Value(0, 1), QStringLiteral("Msk"));
  struct TCase {
    const char* What;
    std::function<void(QByteArray&)> Damage;
    TDbfFault Fault;
  };
  // Each case must get past the checks that run before its own. Record length 20 still fits the
  // 117 - 97 = 20 bytes after the header, so it fails only against the field sum of 19, while two
  // records need 38 bytes and fail the count check. Byte 96 is the terminator: without it a
  // further descriptor would have to end at 128, beyond the header. For the zero-length field the
  // record length becomes 1 + 13 = 14, which leaves the field length as the only fault.
  const std::vector<TCase> cases = {
      {"cut header", [](QByteArray& d) { d.truncate(20); }, TDbfFault::dfHeader},
      {"not dBase III", [](QByteArray& d) { d[0] = 0x30; }, TDbfFault::dfVersion},
      {"record length mismatch", [](QByteArray& d) { d[10] = 20; }, TDbfFault::dfRecordLength},
      {"record length 0", [](QByteArray& d) { d[10] = 0; }, TDbfFault::dfRecordLength},
      {"header beyond the file", [](QByteArray& d) { d[8] = char(0xFF); d[9] = 0x7F; }, TDbfFault::dfHeaderLength},
      {"record count beyond the file", [](QByteArray& d) { d[4] = 2; }, TDbfFault::dfRecordCount},
      {"record count above 2^31", [](QByteArray& d) { d[7] = char(0xFF); }, TDbfFault::dfRecordCount},
      {"missing terminator", [](QByteArray& d) { d[96] = 'X'; }, TDbfFault::dfTerminator},
      {"unknown field type", [](QByteArray& d) { d[32 + 11] = 'M'; }, TDbfFault::dfFieldType},
      {"field length 0", [](QByteArray& d) { d[64 + 16] = 0; d[10] = 14; }, TDbfFault::dfFieldLength},
  };
  for (const TCase& c : cases) {
    QByteArray d = GoodTable();
    c.Damage(d);
    try {
      TDbfTable t(d, AnsiToString);
      // Reached only when the constructor did not throw.
      ADD_FAILURE() << c.What << " was read";
    } catch (const EDbfError& e) {
      EXPECT_EQ(int(e.Fault()), int(c.Fault)) << c.What << ": " << e.what();
      EXPECT_FALSE(e.Message().isEmpty());
    }
  }
}

}  // namespace
}  // namespace tavex
