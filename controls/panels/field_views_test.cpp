// The field windows against the test PostgreSQL server.
#include "controls/panels/field_views.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/ui/scripted_answers.h"
#include "platform/system/save_file.h"
#include "testing/full_disk.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

// Each test opens its own connection and table object, but the database table is made once for the
// suite, so rows changed by one test stay changed for the next.
class FieldViewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE Карточка (Код serial PRIMARY KEY, Текст text, Рисунок bytea)"));
    // The serial key numbers the rows 1 to 3, and the tests rely on that. Row 2 has a NULL text,
    // and no row has a picture yet.
    ASSERT_TRUE(q.exec("INSERT INTO Карточка (Текст) VALUES ('Первая'), (NULL), ('Третья')"));
  }
  void SetUp() override {
    Connection.SetConnectionString(testing::AdoConnectionString(testing::SuiteDatabaseName()));
    Connection.Open();
    Table.SetConnection(&Connection);
    Table.SetTableName(QStringLiteral("Карточка"));
    // Sorting by key makes First, Next and Last follow the row numbers.
    Table.SetSort(QStringLiteral("Код"));
    Table.Open();
  }
  // The windows go before the table closes, since they hold pointers to it and closing one may
  // still post an edit.
  void TearDown() override {
    for (QWidget* W : {static_cast<QWidget*>(MemoFieldView()), static_cast<QWidget*>(ImageFieldView())})
      if (W) W->close();
    // close() only schedules the deletion. No event loop runs between tests, so the pending
    // deletes are carried out here and the next test starts without windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Table.Close();
  }
  // What a second connection reads.
  static QVariant Stored(int Id, const char* Column) {
    QSqlQuery q(testing::Database());
    // A column name cannot be a bound parameter, so it goes into the query text; the key is bound.
    q.prepare(QStringLiteral("SELECT %1 FROM Карточка WHERE Код = ?").arg(QString::fromUtf8(Column)));
    q.addBindValue(Id);
    // The marker keeps a missing row apart from a NULL value, which comes back as a null QVariant.
    if (!q.exec() || !q.next()) return QStringLiteral("<no row>");
    return q.value(0);
  }
  TADOConnection Connection;
  TADOTable Table;
};

// Walks through the three rows: typing into the first, filling the NULL in the second, loading a
// file into the third, then emptying the first again.
TEST_F(FieldViewsTest, MemoEditsTypingLoadingAndEmptying) {
  TField& Text = Table.FieldByName(QStringLiteral("Текст"));
  ASSERT_TRUE(IsMemoFieldType(&Text));
  TMemoFieldViewForm* W = ShowMemoFieldView(&Table, &Text, true);
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->windowTitle(), QStringLiteral("Поле \"%1\"").arg(Text.FieldName()));  // the server folds the case
  EXPECT_EQ(W->Memo()->toPlainText(), QStringLiteral("Первая"));
  // All seven buttons, as Navigate is true.
  EXPECT_EQ(W->NavigatorActions().size(), 7);
  EXPECT_EQ(W->StatusText(), QStringLiteral("В тексте 6 символов"));
  // A freshly loaded text has the cursor at its start, so it is moved for the keys to append.
  W->Memo()->moveCursor(QTextCursor::End);
  QTest::keyClicks(W->Memo(), QStringLiteral(" plus"));
  // The first key took the table out of browse state, and the field already holds the text though
  // nothing is posted.
  EXPECT_EQ(Table.State(), dsEdit);
  EXPECT_EQ(Text.AsString(), QStringLiteral("Первая plus"));
  // Moving on keeps the edit and shows the next record: a NULL text that can
  // be typed into.
  W->Action(QStringLiteral("Next"))->trigger();
  EXPECT_EQ(Stored(1, "Текст").toString(), QStringLiteral("Первая plus"));
  EXPECT_TRUE(W->Memo()->toPlainText().isEmpty());
  EXPECT_TRUE(W->Memo()->isEnabled());
  EXPECT_FALSE(W->Memo()->isReadOnly());
  EXPECT_TRUE(W->Action(QStringLiteral("EditLoad"))->isEnabled());
  QTest::keyClicks(W->Memo(), QStringLiteral("filled"));
  W->Action(QStringLiteral("Post"))->trigger();
  EXPECT_EQ(Stored(2, "Текст").toString(), QStringLiteral("filled"));
  // A loaded file goes into the field; emptying the text stores NULL.
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("text.txt"));
  {
    QFile F(File);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(QStringLiteral("Строка из файла").toUtf8());
  }
  W->Action(QStringLiteral("Next"))->trigger();
  ui::ScriptedAnswers Answers;
  // Queued in advance; the Load command takes this path in place of a file dialog.
  Answers.AnswerFile(File);
  W->Action(QStringLiteral("EditLoad"))->trigger();
  W->Action(QStringLiteral("Post"))->trigger();
  EXPECT_EQ(Stored(3, "Текст").toString(), QStringLiteral("Строка из файла"));
  // Printing asks the print dialog first (through the window services).
  Answers.AnswerDialog(ui::mrCancel);
  W->Action(QStringLiteral("EditPrint"))->trigger();
  ASSERT_FALSE(Answers.Questions().isEmpty());
  EXPECT_EQ(Answers.Questions().last().DialogClass, QStringLiteral("QPrintDialog"));
  W->Action(QStringLiteral("First"))->trigger();
  // Selecting fires selectionChanged, which refreshes the actions and enables Delete.
  W->Memo()->selectAll();
  EXPECT_TRUE(W->Action(QStringLiteral("EditDelete"))->isEnabled());
  W->Action(QStringLiteral("EditDelete"))->trigger();
  W->Action(QStringLiteral("Post"))->trigger();
  // An emptied text must arrive as NULL and not as an empty string.
  EXPECT_TRUE(Stored(1, "Текст").isNull());
  // Printing an empty field says so and prints nothing.
  Answers.Answer(ui::mrOk);
  // The action is disabled for an empty text, so it is switched on by hand to reach the handler's
  // own check and its message.
  W->Action(QStringLiteral("EditPrint"))->setEnabled(true);
  W->Action(QStringLiteral("EditPrint"))->trigger();
  EXPECT_EQ(Answers.LastText(), EmptyFieldPrintMessage);
  EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();
}

TEST_F(FieldViewsTest, OneWindowPerKindFollowsTheRecord) {
  TField& Text = Table.FieldByName(QStringLiteral("Текст"));
  TMemoFieldViewForm* W = ShowMemoFieldView(&Table, &Text, false);
  EXPECT_EQ(W->NavigatorActions().size(), 3) << "post, cancel and refresh only";
  // Moving the table directly tells the window nothing; the next call does.
  Table.Last();
  FieldViewsDataChanged(&Table);
  // Compared with the stored value and not a fixed text, since another test in the suite may have
  // changed this row.
  EXPECT_EQ(W->Memo()->toPlainText(), Stored(3, "Текст").toString());
  EXPECT_EQ(ShowMemoFieldView(&Table, &Text, true), W) << "the same window is re-targeted";
  // A field of another kind leaves the window without a dataset.
  TField& Id = Table.FieldByName(QStringLiteral("Код"));
  // The integer key is no memo type, so the call returns null, yet the window stays open and is
  // merely detached.
  EXPECT_EQ(ShowMemoFieldView(&Table, &Id, true), nullptr);
  EXPECT_EQ(MemoFieldView(), W);
  EXPECT_EQ(W->DataSet(), nullptr);
  EXPECT_FALSE(W->Memo()->isEnabled());
  EXPECT_EQ(W->StatusText(), QStringLiteral("В тексте 0 символов (только для чтения)"));
  W->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(MemoFieldView(), nullptr) << "closing forgets the window";
}

// Follows one picture through loading, posting, zooming and printing, then shows the same field
// through a read-only table and a writable one in turn.
TEST_F(FieldViewsTest, PictureLoadsScalesAndReadOnlyOffersLess) {
  QTemporaryDir Dir;
  const QString Bmp = Dir.filePath(QStringLiteral("picture.bmp"));
  QImage Picture(10, 10, QImage::Format_RGB32);
  Picture.fill(Qt::blue);
  ASSERT_TRUE(Picture.save(Bmp, "BMP"));
  TField& Field = Table.FieldByName(QStringLiteral("Рисунок"));
  ASSERT_TRUE(IsImageFieldType(&Field));
  TImageFieldViewForm* W = ShowImageFieldView(&Table, &Field, true);
  ASSERT_NE(W, nullptr);
  EXPECT_TRUE(W->EmptyLabelShown());
  EXPECT_EQ(W->StatusText(), QStringLiteral("Изображения нет"));
  EXPECT_FALSE(W->Action(QStringLiteral("EditSave"))->isEnabled());
  ui::ScriptedAnswers Answers;
  Answers.AnswerFile(Bmp);
  W->Action(QStringLiteral("EditLoad"))->trigger();
  W->Action(QStringLiteral("Post"))->trigger();
  QFile F(Bmp);
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  // Loading stores the file unconverted, so the comparison can be byte for byte.
  EXPECT_EQ(Stored(1, "Рисунок").toByteArray(), F.readAll()) << "the file's bytes in the field";
  EXPECT_FALSE(W->EmptyLabelShown());
  EXPECT_EQ(W->StatusText(), QStringLiteral("Изображение 10x10"));
  W->SetScale(5);
  // 10 / 4 in whole numbers is 2.
  EXPECT_EQ(W->PictureSize(), QSize(2, 2)) << "1:4";
  W->Action(QStringLiteral("View_2_1"))->trigger();
  // The scale counts from the original 10 pixels and not from the 2 shown before, which gives 20.
  EXPECT_EQ(W->PictureSize(), QSize(20, 20));
  EXPECT_TRUE(W->Action(QStringLiteral("View_2_1"))->isChecked());
  EXPECT_FALSE(W->Action(QStringLiteral("View_1_4"))->isChecked());
  // Printed at the page's top left.
  const QString Pdf = Dir.filePath(QStringLiteral("picture.pdf"));
  QPrinter Printer;
  // Output to a PDF file needs no real printer, and the file's first bytes prove that something
  // was written.
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(Pdf);
  EXPECT_TRUE(W->PrintTo(Printer));
  QFile Out(Pdf);
  ASSERT_TRUE(Out.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Out.read(5).startsWith("%PDF"));
  // The same field opened read-only: copy, save and print only.
  TADOTable ReadOnly;
  ReadOnly.SetConnection(&Connection);
  ReadOnly.SetTableName(QStringLiteral("Карточка"));
  ReadOnly.SetSort(QStringLiteral("Код"));
  // The lock type decides what IsFieldReadOnly answers for every field of this table.
  ReadOnly.SetLockType(ltReadOnly);
  ReadOnly.Open();
  // With a picture on the clipboard, a disabled Paste can only be due to the read-only table.
  QApplication::clipboard()->setImage(Picture);
  ASSERT_EQ(ShowImageFieldView(&ReadOnly, &ReadOnly.FieldByName(QStringLiteral("Рисунок")), true), W);
  for (const char* On : {"EditCopy", "EditSave", "EditPrint"})
    EXPECT_TRUE(W->Action(QString::fromLatin1(On))->isEnabled()) << On;
  for (const char* Off : {"EditCut", "EditDelete", "EditPaste", "EditLoad"})
    EXPECT_FALSE(W->Action(QString::fromLatin1(Off))->isEnabled()) << Off;
  EXPECT_TRUE(W->StatusText().endsWith(QStringLiteral("(только для чтения)")));
  // Back on the writable table: paste follows the clipboard.
  ShowImageFieldView(&Table, &Field, true);
  EXPECT_TRUE(W->Action(QStringLiteral("EditPaste"))->isEnabled());
  // The clipboard's change signal refreshes the actions; no reload is needed for Paste to go off.
  QApplication::clipboard()->setText(QStringLiteral("текст"));
  EXPECT_FALSE(W->Action(QStringLiteral("EditPaste"))->isEnabled());
  W->Action(QStringLiteral("EditDelete"))->trigger();
  W->Action(QStringLiteral("Post"))->trigger();
  EXPECT_TRUE(Stored(1, "Рисунок").isNull());
  // By now the window is back on the writable table, so it no longer points at this one.
  ReadOnly.Close();
}

// "Сохранить в файл" of both windows on a real full file system: the old
// file stays whole and the user is told why; with room the file is written.
TEST_F(FieldViewsTest, SavingToAFullDiskKeepsTheOldFileAndShowsTheReason) {
  // Large contents for both fields, so that writing them needs real space. The text is 20000
  // letters of two bytes each in UTF-8, 40000 bytes in all.
  QImage Picture(200, 200, QImage::Format_RGB32);
  Picture.fill(Qt::red);
  QByteArray Bmp;
  {
    QBuffer B(&Bmp);
    B.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Picture.save(&B, "BMP"));
  }
  {
    QSqlQuery q(testing::Database());
    q.prepare(QStringLiteral("UPDATE Карточка SET Текст = ?, Рисунок = ? WHERE Код = 3"));
    q.addBindValue(QString(20000, QChar(u'ж')));
    q.addBindValue(Bmp);
    ASSERT_TRUE(q.exec());
  }
  // The row was changed over another connection, so the table is reopened to read the new values.
  Table.Close();
  Table.Open();
  Table.Last();
  TMemoFieldViewForm* Memo = ShowMemoFieldView(&Table, &Table.FieldByName(QStringLiteral("Текст")), true);
  TImageFieldViewForm* Image = ShowImageFieldView(&Table, &Table.FieldByName(QStringLiteral("Рисунок")), true);
  ASSERT_TRUE(Memo && Image);
  // The system's own wording for a full disk, which the message shown to the user must contain.
  const QString NoSpace = FileErrorText(ENOSPC);
  // Both windows run the same steps through the base class, as their save action has the same
  // name.
  const struct {
    const char* Name;
    TFieldViewForm* Window;
    QByteArray Expected;
  } Cases[] = {{"memo.txt", Memo, QString(20000, QChar(u'ж')).toUtf8()}, {"picture.bmp", Image, Bmp}};
  for (const auto& C : Cases) {
    const QString Name = QString::fromLatin1(C.Name);
    testing::TFullDisk Disk(512);
    TAVEX_REQUIRE_FULL_DISK(Disk);
    // The old file goes in before the rest of the space is taken up.
    Disk.Put(Name, "old");
    Disk.Fill(4096);
    ui::ScriptedAnswers Answers;
    // Two answers are needed: the file name for the save dialog, then OK for the error message.
    Answers.AnswerFile(Disk.Path(Name)).Answer(ui::mrOk);
    C.Window->Action(QStringLiteral("EditSave"))->trigger();
    EXPECT_EQ(Disk.Read(Name), QByteArray("old")) << C.Name;
    EXPECT_TRUE(Answers.LastText().contains(NoSpace)) << Answers.LastText().toStdString();
    EXPECT_TRUE(Answers.LastText().contains(Disk.Path(Name))) << Answers.LastText().toStdString();
    // Just the filler and the old file: the failed save left no partial or temporary file behind.
    EXPECT_EQ(Disk.Files(), (QStringList{QStringLiteral("filler"), Name})) << C.Name;
    // Room again: the same command writes the whole of it.
    QFile::remove(Disk.Path(QStringLiteral("filler")));
    Answers.AnswerFile(Disk.Path(Name));
    C.Window->Action(QStringLiteral("EditSave"))->trigger();
    // The text is expected as UTF-8 and the picture as the very bytes put into the row.
    EXPECT_EQ(Disk.Read(Name), C.Expected) << C.Name;
    EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join("; ").toStdString();
  }
}

}  // namespace
}  // namespace tavex
