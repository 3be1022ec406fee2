// The documents window on the test PostgreSQL, its launcher answered by the
// scripted answers (the test edits the file it was given): the round trip
// through a private temporary file, executables never started, a file that
// cannot be read back kept, renaming, and the two entries by name.
#include "ui/inventory/documents_form.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include "objects/typelib/interfaces.h"
#include "testing/inventory_fixture.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

class DocumentsFormTest : public inventorytest::TInventoryDBTest {
 protected:
  static void SetUpTestSuite() {
    TInventoryDBTest::SetUpTestSuite();
    Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 1000, 'Сеть')");
    Exec("INSERT INTO Сеть (Код_сети) VALUES (1)");
  }
  void SetUp() override {
    TInventoryDBTest::SetUp();
    FNet = FInfo->ObjectByID(1);
    ASSERT_TRUE(FNet);
  }
  void TearDown() override {
    Exec("DELETE FROM Документы_объекта");
    FNet.reset();
    TInventoryDBTest::TearDown();
  }
  QString File(const QString& Name, const QByteArray& Content) {
    const QString path = FDir.filePath(Name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Content);
    return path;
  }
  static QByteArray Read(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A form on the net's documents with one document added from a file.
  std::unique_ptr<TDocumentsForm> FormWith(const QString& Name, const QByteArray& Content) {
    auto form = std::make_unique<TDocumentsForm>(FNet->Documents().get());
    form->RefreshButtonClick();
    FAnswers.AnswerFile(File(Name, Content));
    form->Button("AddButton")->click();
    EXPECT_TRUE(form->Modified());
    return form;
  }
  QStringList StoredNames() {
    QStringList names;
    QSqlQuery q(testing::Database());
    q.exec("SELECT Наименование FROM Документы_объекта ORDER BY Код_документа");
    while (q.next()) names << q.value(0).toString();
    return names;
  }

  QTemporaryDir FDir;
  ComPtr<IPowerObject> FNet;
};

TEST_F(DocumentsFormTest, AnEditedFileComesBackIntoTheDatabase) {
  auto form = FormWith(QStringLiteral("план.txt"), "первая версия");
  form->Button("SaveToDBButton")->click();
  EXPECT_FALSE(form->Modified());
  EXPECT_EQ(StoredNames(), (QStringList{"план.txt"}));

  form->Button("EditButton")->click();
  ASSERT_EQ(FAnswers.Launches().size(), 1);
  const QString tmp = FAnswers.Launches().last().Arguments.last();
  EXPECT_EQ(tmp, form->TmpFileName());
  EXPECT_EQ(QFileInfo(tmp).fileName(), "план.txt");
  // Owner, group and others only (the "user" bits repeat the owner's).
  EXPECT_EQ(QFileInfo(tmp).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(QFileInfo(QFileInfo(tmp).path()).permissions() & 0x7077,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(form->Modified());
  // The program edits the file; a second edit reopens the same file.
  const QString edited = File(QStringLiteral("edited.txt"), "вторая версия, правленая");
  QFile::remove(tmp);
  QFile::copy(edited, tmp);
  form->Button("EditButton")->click();
  EXPECT_EQ(FAnswers.Launches().last().Arguments.last(), tmp);
  EXPECT_EQ(Read(tmp), Read(edited));
  form->Button("SaveToDBButton")->click();
  EXPECT_FALSE(QFileInfo::exists(tmp));
  const QString out = FDir.filePath(QStringLiteral("out.txt"));
  form->SaveCurDoc(out);
  TAVEX_REQUIRE_PEER("cmp", "diffutils");
  const auto cmp = testing::RunPeer(QStringLiteral("cmp"), {out, edited});
  EXPECT_TRUE(cmp.Ok()) << cmp.Failure();

  // Saving over an existing file asks first.
  FAnswers.Answer(ui::mrNo);
  form->SaveCurDoc(edited);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Файл %1 уже существует.\nПерезаписать?").arg(edited));

  // A name with folders in it gives only its base name to the file.
  form->CurDoc()->SetName(QStringLiteral("../../x.txt"));
  form->Button("EditButton")->click();
  EXPECT_EQ(QFileInfo(form->TmpFileName()).fileName(), "x.txt");
  EXPECT_TRUE(form->TmpFileName().startsWith(QFileInfo(tmp).path().section(u'/', 0, -2)));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();
}

TEST_F(DocumentsFormTest, ExecutablesAreNeverStartedAndAnUnreadableFileIsKept) {
  for (const char* name : {"setup.exe", "run.sh"}) {
    auto form = FormWith(QString::fromUtf8(name), "#!/bin/sh\n");
    form->SaveToDBButtonClick();
    FAnswers.Answer(ui::mrOk);
    form->Button("EditButton")->click();
    EXPECT_TRUE(FAnswers.Launches().isEmpty()) << name;
    EXPECT_TRUE(FAnswers.LastText().contains("Сохранить в файл")) << name;
    EXPECT_FALSE(form->Modified());
  }
  auto form = FormWith(QStringLiteral("схема.txt"), "текст");
  form->SaveToDBButtonClick();
  form->EditButtonClick();
  const QString tmp = form->TmpFileName();
  // The file can no longer be read as a file.
  ASSERT_TRUE(QFile::remove(tmp));
  ASSERT_TRUE(QDir().mkdir(tmp));
  FAnswers.Answer(ui::mrOk);
  form->SaveToDBButtonClick();
  EXPECT_TRUE(form->Modified());
  EXPECT_TRUE(QFileInfo::exists(tmp));
  EXPECT_TRUE(FAnswers.LastText().contains(tmp)) << FAnswers.LastText().toStdString();
  QDir().rmdir(tmp);
}

TEST_F(DocumentsFormTest, NamesRenamingAndTheEntriesByName) {
  auto form = FormWith(QStringLiteral("plan.dwg"), "dwg");
  // The folder of the added file is where the next dialog starts.
  FAnswers.AnswerFile(QString());
  form->AddButtonClick();
  EXPECT_EQ(FAnswers.Questions().last().Directory, FDir.path());
  form->DocsViewEdited(QStringLiteral("plan2"));
  EXPECT_EQ(form->CurDoc()->Name(), "plan2.dwg");
  form->DocsViewEdited(QStringLiteral("plan3.dwg"));
  EXPECT_EQ(form->CurDoc()->Name(), "plan3.dwg");
  form->SaveToDBButtonClick();

  FAnswers.AnswerFiles({File(QStringLiteral("x.pdf"), "pdf")});
  ShowDocuments(FNet.get(), QStringLiteral("Схема"));
  FAnswers.AnswerFiles({File(QStringLiteral("схема.pdf"), "pdf"), File(QStringLiteral("Схема старая.pdf"), "pdf")});
  ShowDocuments(FNet.get(), QString());
  EXPECT_EQ(StoredNames(), (QStringList{"plan3.dwg", "Схема.pdf", "схема.pdf", "Схема старая.pdf"}));
  FNet->Documents()->RefreshDocuments();
  EXPECT_TRUE(SelectObjectDocument(FNet.get(), QStringLiteral("Схема")));
  ASSERT_EQ(FAnswers.Launches().size(), 1);
  EXPECT_EQ(QFileInfo(FAnswers.Launches().last().Arguments.last()).fileName(), "Схема.pdf");
  EXPECT_FALSE(SelectObjectDocument(FNet.get(), QStringLiteral("схема старая")));
  EXPECT_FALSE(SelectObjectDocument(FNet.get(), QStringLiteral("План")));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();
}

TEST_F(DocumentsFormTest, LeavingAChangedDocumentAsksToStoreIt) {
  auto form = FormWith(QStringLiteral("a.txt"), "a");
  form->SaveToDBButtonClick();
  FAnswers.AnswerFile(File(QStringLiteral("b.txt"), "b"));
  form->AddButtonClick();
  ASSERT_EQ(form->DocsView()->topLevelItemCount(), 2);
  // No: the new document, never stored, leaves the list.
  FAnswers.Answer(ui::mrNo);
  form->DocsView()->setCurrentItem(form->DocsView()->topLevelItem(0));
  EXPECT_EQ(FAnswers.LastText(), "Записать изменения?");
  ASSERT_EQ(form->DocsView()->topLevelItemCount(), 1);
  EXPECT_EQ(form->CurDoc()->Name(), "a.txt");
  EXPECT_FALSE(form->Modified());
  // Yes on closing stores the renamed one.
  form->DocsViewEdited(QStringLiteral("c"));
  FAnswers.Answer(ui::mrYes);
  form->reject();
  EXPECT_EQ(StoredNames(), (QStringList{"c.txt"}));
}

}  // namespace
}  // namespace tavex
