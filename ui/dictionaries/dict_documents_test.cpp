// Documents of dictionary records on the test database.
#include "ui/dictionaries/dict_documents.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"

namespace tavex {
namespace {

class DictDocumentsTest : public objtest::TObjectsTest {
 protected:
  // TMPDIR points to the test's own folder, so the private copies can be found by their path. The
  // table is emptied because a test below compares its whole content.
  void SetUp() override {
    TObjectsTest::SetUp();
    FSaved = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(FTemp.path()));
    Clear({"DictDocuments"});
  }
  void TearDown() override {
    qputenv("TMPDIR", FSaved);
    TObjectsTest::TearDown();
  }
  // Makes a real file of that name and stores it the way the editor does; returns the new key.
  int32_t Stored(const QString& Name, const QByteArray& Bytes) {
    const QString file = FFiles.filePath(Name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
    f.close();
    return StoreDictDocuments({file});
  }
  QTemporaryDir FTemp, FFiles;
  QByteArray FSaved;
};

TEST_F(DictDocumentsTest, AStoredDocumentOpensFromAPrivateCopyUnderItsBaseName) {
  const int32_t id = Stored("паспорт.pdf", "%PDF-1.4");
  ASSERT_GT(id, 0);
  // A stored name with folders in it keeps only its base name.
  Exec(QString("UPDATE DictDocuments SET Name = '../../паспорт.pdf' WHERE ID = %1").arg(id));
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(OpenDictDocument(id));
  ASSERT_EQ(answers.Launches().size(), 1);
  // The launch is recorded, not carried out; its first argument is the path of the copy.
  const QString path = answers.Launches()[0].Arguments.value(0);
  EXPECT_EQ(QFileInfo(path).fileName(), "паспорт.pdf");
  EXPECT_TRUE(path.startsWith(FTemp.path() + "/TavexSoft/doc")) << path.toStdString();
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  // The copy may be read and written by its owner and by nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4"));
  // No row has this key, so the query comes back empty and nothing is opened.
  EXPECT_FALSE(OpenDictDocument(id + 100));
}

TEST_F(DictDocumentsTest, ADocumentThatWouldRunIsNotStarted) {
  // The upper-case "run.SH" checks that the extension is recognised in either case.
  for (const char* name : {"setup.desktop", "run.SH", "tool.exe"}) {
    const int32_t id = Stored(QString::fromUtf8(name), "#!/bin/sh\necho hi\n");
    ui::ScriptedAnswers answers;
    // The refusal shows an error box, which needs a scripted answer.
    answers.Answer(ui::mrOk);
    EXPECT_FALSE(OpenDictDocument(id)) << name;
    EXPECT_TRUE(answers.Launches().isEmpty()) << name;
    EXPECT_TRUE(answers.LastText().contains(QString::fromUtf8(name))) << answers.LastText().toStdString();
  }
}

TEST_F(DictDocumentsTest, SeveralChosenFilesAreAllStoredAndTheLastKeyReturned) {
  QStringList files;
  for (const char* name : {"a.txt", "b.txt"}) {
    QFile f(FFiles.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(name);
    files << f.fileName();
  }
  ui::ScriptedAnswers answers;
  answers.AnswerFiles(files);
  const int32_t key = OpenAndSetNewDocument();
  // Keys grow with each stored file, so ordering by ID gives the order of choosing, and the
  // highest key is the one returned.
  EXPECT_EQ(Rows("SELECT Name FROM DictDocuments ORDER BY ID"), "a.txt|b.txt");
  EXPECT_EQ(Scalar("SELECT max(ID) FROM DictDocuments"), key);
  // An empty choice stands for a cancelled dialog: nothing is stored and the key is 0.
  answers.AnswerFiles({});
  EXPECT_EQ(OpenAndSetNewDocument(), 0);
}

}  // namespace
}  // namespace tavex
