/*
 * Checks the file, folder, picture and byte rows together with the reader for pictures stored in
 * blobs. Rows are built through a list and driven as the inspector would: setters, a button click,
 * clipboard calls and merging. Two helpers build blobs with a valid header, which the tests then
 * damage one way at a time. The clipboard and the browse function are shared by the whole process,
 * and the last test needs the PostgreSQL fixture.
 */
#include "controls/properties/file_kinds.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>

#include "controls/properties/picture_reader.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

TEST(FileKinds, FileNamesAsCommaText) {
  TRootProperties list;
  TPropertyFileName* row = list.AddFileName("Файл", "", "Открыть", "*.txt", "txt", {1});
  EXPECT_EQ(row->AsString(), "");
  row->SetFileName("/tmp/a.txt");
  EXPECT_EQ(row->AsString(), "/tmp/a.txt");
  row->SetFileNames({"/tmp/a.txt", "/tmp/b c.txt", "/tmp/q\"x,y"});
  EXPECT_EQ(row->FileNames().size(), 1);  // one name without multi-select
  // The earlier call has already dropped the other names, so the list must be set again once the
  // option is on.
  row->DialogOptions |= ofAllowMultiSelect;
  row->SetFileNames({"/tmp/a.txt", "/tmp/b c.txt", "/tmp/q\"x,y"});
  // The first name needs no quotes, the second has a blank, and the third has a comma and a quote
  // that is doubled.
  EXPECT_EQ(row->AsString(), "/tmp/a.txt,\"/tmp/b c.txt\",\"/tmp/q\"\"x,y\"");

  TRootProperties other;
  // Differs from the first row in the extension, which the merge clears, and shares the filter,
  // which it keeps.
  TPropertyFileName* theirs = other.AddFileName("Файл", "", "Открыть", "*.txt", "bak", {1});
  theirs->DialogOptions |= ofAllowMultiSelect;
  theirs->SetFileNames({"/tmp/b c.txt", "/tmp/a.txt", "/tmp/q\"x,y"});
  ASSERT_TRUE(row->Compound(theirs));
  EXPECT_TRUE(row->FileNames().isEmpty());  // same names, other order
  EXPECT_EQ(row->DefaultExt, "");
  EXPECT_EQ(row->Filter, "*.txt");
}

TEST(FileKinds, FolderButtonBrowsesForItsOwnRow) {
  TRootProperties list;
  TPropertyFolder* row = list.AddFolder("Папка", "/old", "/", "Выберите папку", {1});
  ASSERT_EQ(row->ActionCount(), 1);
  auto* button = static_cast<TPropertyButton*>(row->GetAction(0));
  EXPECT_EQ(button->ImageIndex, 3069);
  QString askedFor;
  // The function captures a local by reference, so it must be uninstalled before the test ends.
  SetFolderBrowse([&](const QString&, const QString&, const QString& folder, QString& chosen) {
    askedFor = folder;
    chosen = "/new";
    return true;
  });
  bool force = false;
  // The click data names the row to work on; the handler holds no row of its own.
  button->OnClick({row, {}}, force);
  EXPECT_TRUE(force);
  EXPECT_EQ(askedFor, "/old");
  EXPECT_EQ(row->AsString(), "/new");
  // Also covers the case without a dialog: the click leaves the force flag false.
  SetFolderBrowse(nullptr);
  force = false;
  button->OnClick({row, {}}, force);
  EXPECT_FALSE(force);
  EXPECT_EQ(list.AddComputer("ПК", "host1", "Выберите", {2})->AsString(), "host1");
}

TEST(FileKinds, PictureFitAndBinaryDump) {
  // 300*42 = 12600 is less than 200*100 = 20000, so the height is the limit and the width becomes
  // 300*42/200 = 63.
  EXPECT_EQ(TPropertyPicture::FitRect({300, 200}, QRect(10, 20, 100, 42)), QRect(10, 20, 63, 42));
  // The width is 100*42/400 = 10.5, which rounds up to 11.
  EXPECT_EQ(TPropertyPicture::FitRect({100, 400}, QRect(0, 0, 100, 42)).size(), QSize(11, 42));
  TRootProperties list;
  QByteArray bytes;
  // The bytes run from 60 to 79, hex 3C to 4F: 16 fill the first line and 4C to 4F are left for
  // the second.
  for (int i = 0; i < 20; ++i) bytes.append(char(i + 60));
  TPropertyBinary* row = list.AddBinary("Байты", bytes, 4, {1});
  // Room for four lines but data for two, so the last two are empty.
  const QStringList lines = row->DumpLines(42);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].startsWith("3C 3D 3E"));
  EXPECT_TRUE(lines[1].startsWith("4C 4D 4E 4F"));
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(row->MinRowNumber(), 2);
  EXPECT_EQ(row->MaxRowNumber(), 20);

  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  TPropertyPicture* picture = list.AddPicture("Рисунок", &image, 2, {2});
  EXPECT_EQ(picture->MinRowNumber(), 2);
  EXPECT_EQ(picture->RowNumber(), 2);
  picture->Copy();
  // Copy leaves the row as it is, while Cut empties it, so the picture pasted below can only come
  // from the clipboard.
  picture->Cut();
  EXPECT_TRUE(picture->Picture().isNull());
  picture->Paste();
  EXPECT_EQ(picture->Picture().size(), QSize(3, 2));
  // Text replaces the picture on the clipboard. Paste must then throw and the row keep its 3x2
  // picture.
  QGuiApplication::clipboard()->setText("no picture");
  EXPECT_THROW(picture->Paste(), EPropertyError);
  EXPECT_EQ(picture->Picture().size(), QSize(3, 2));
}

QByteArray BitmapBytes(const QImage& Image) {
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  Image.save(&buffer, "BMP");
  return bmp;
}

// Prefixes the bitmap with 8 bytes: 1, 0, 0, 1 and then the bitmap's length.
QByteArray WithGraphicHeader(const QByteArray& Bitmap) {
  QByteArray blob;
  const uint32_t size = uint32_t(Bitmap.size());
  blob.append(char(1)).append(char(0)).append(char(0)).append(char(1));
  // Shifting writes the lowest byte first whatever the byte order of the machine: a length of 300
  // becomes 2C 01 00 00.
  for (int i = 0; i < 4; ++i) blob.append(char((size >> (8 * i)) & 0xFF));
  return blob + Bitmap;
}

TEST(FileKinds, BlobPictureHeaderIsCheckedAgainstTheLength) {
  QImage image(7, 5, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QByteArray blob = WithGraphicHeader(BitmapBytes(image));
  EXPECT_EQ(ReadBlobPicture(blob).size(), QSize(7, 5));
  EXPECT_TRUE(ReadBlobPicture(blob.left(blob.size() - 1)).isNull());  // size field no longer matches
  QByteArray lying = blob;
  // The length still matches here, so it is the changed first byte that must cause the refusal.
  lying[0] = 2;
  EXPECT_TRUE(ReadBlobPicture(lying).isNull());
  EXPECT_TRUE(ReadBlobPicture(blob.left(8)).isNull());
  EXPECT_TRUE(ReadBlobPicture(QByteArray()).isNull());
  // A header that matches but a bitmap cut short inside its pixels.
  const QByteArray bitmap = BitmapBytes(image);
  // The header is built for the shortened bitmap, so the length check passes and the refusal has
  // to come from decoding.
  EXPECT_TRUE(ReadBlobPicture(WithGraphicHeader(bitmap.left(40))).isNull());
  // A bitmap that claims to be enormous.
  QByteArray huge = bitmap;
  // Bytes 18 to 21 of a BMP hold the width, lowest byte first, so this claims 0x0FFFFFFF =
  // 268435455 pixels. The total length is unchanged and the header still matches.
  huge[18] = char(0xFF);
  huge[19] = char(0xFF);
  huge[20] = char(0xFF);
  huge[21] = char(0x0F);
  EXPECT_TRUE(ReadBlobPicture(WithGraphicHeader(huge)).isNull());
}

TEST(FileKinds, RowsFromDatabaseFields) {
  QSqlDatabase db = testing::Database();
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("CREATE TABLE property_blobs (id integer, picture bytea, memo bytea, note text)"));
  QImage image(9, 4, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QByteArray good = WithGraphicHeader(BitmapBytes(image));
  const QString text = QStringLiteral("Опора №5\nстрока");
  // Takes the UTF-16 code units in the machine's byte order, two bytes each and without a
  // terminator.
  QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  ASSERT_TRUE(q.prepare("INSERT INTO property_blobs VALUES (?, ?, ?, ?)"));
  for (int id : {1, 2}) {
    q.addBindValue(id);
    // The second record loses its last 10 bytes, so its header no longer agrees with its length.
    q.addBindValue(id == 1 ? good : good.left(good.size() - 10));
    q.addBindValue(utf16);
    q.addBindValue(text);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }

  TADOConnection connection;
  connection.SetConnectionString(testing::AdoConnectionString());
  connection.Open();
  TADOQuery data;
  data.SetConnection(&connection);
  // The order matters: the intact picture has to come first and the shortened one after Next.
  data.SetSQL("SELECT picture, memo, note FROM property_blobs ORDER BY id");
  data.Open();
  TRootProperties list;
  TPropertyPicture* picture = list.AddPicture("Рисунок", data.FieldByName("picture"), 3, {1});
  EXPECT_EQ(picture->Picture().size(), QSize(9, 4));
  EXPECT_EQ(list.AddMemo("Заметка", data.FieldByName("memo"), 3, {2})->Text(), text);
  // The same text must come out whether the field holds UTF-16 bytes or is a text column.
  EXPECT_EQ(list.AddMemo("Текст", data.FieldByName("note"), 3, {3})->Text(), text);
  EXPECT_EQ(list.AddBinary("Байты", data.FieldByName("memo"), 3, {4})->Binary(), utf16);
  // A text column read as bytes yields UTF-16, not the encoding used by the database.
  EXPECT_EQ(list.AddBinary("Текст", data.FieldByName("note"), 3, {5})->Binary(), utf16);
  data.Next();
  TPropertyPicture* truncated = list.AddPicture("Рисунок", data.FieldByName("picture"), 3, {6});
  // A damaged picture still gives a row, only without a picture, and reading it doesn't throw.
  EXPECT_TRUE(truncated->Picture().isNull());
}

}  // namespace
}  // namespace tavex
