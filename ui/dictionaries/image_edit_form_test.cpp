// The image editor, offscreen, with pictures written by a peer (Pillow).
#include "ui/dictionaries/image_edit_form.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/system/exception.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"

namespace tavex {
namespace {

// The cast is to a reference, so a dialog of another type throws std::bad_cast instead of handing
// the lambda a null pointer.
TMyImageEditForm& Editor(QDialog& D) { return dynamic_cast<TMyImageEditForm&>(D); }

// gtest builds a fresh fixture for each test, so each one gets its own FDir, which is deleted with
// its files when the fixture goes.
class ImageEditTest : public ::testing::Test {
 protected:
  // A 3 by 2 BMP written by Pillow (the Debian python: a pyenv python may
  // come first in PATH) under the name given.
  QString PeerBmp(const QString& Name) {
    const QString path = FDir.filePath(Name);
    QProcess py;
    // The path travels as an argument (sys.argv[1]), not inside the script text, so a Cyrillic
    // name needs no quoting in Python.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys\nfrom PIL import Image\nim = Image.new('RGB', (3, 2), (10, 20, 30))\n"
                             "im.putpixel((2, 1), (200, 100, 50))\nim.save(sys.argv[1], 'BMP')"),
              path});
    // -1 waits without a time limit. The EXPECTs do not stop the caller: after a failed run the
    // path still comes back, but names no finished picture.
    EXPECT_TRUE(py.waitForFinished(-1));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return path;
  }
  QTemporaryDir FDir;
};

TEST_F(ImageEditTest, AnOpenedBmpComesBackWithItsExtensionAsTheNameSpellsIt) {
  const QString bmp = PeerBmp(QStringLiteral("ЧЕРТЕЖ.BMP"));
  QImage picture;
  QString ext = QStringLiteral(".emf");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    // The class default is 2; with ".emf" passed in, the editor is expected to start on 3.
    EXPECT_EQ(Editor(d).OpenFilterIndex, 3);
    Editor(d).OpenMenuClick();
    return ui::mrOk;
  });
  // Queued before EditImage runs, because OpenMenuClick asks for the file while the dialog's
  // lambda is still executing.
  answers.AnswerFile(bmp);
  ASSERT_TRUE(EditImage(picture, ext));
  EXPECT_EQ(ext, ".BMP");
  ASSERT_EQ(picture.size(), QSize(3, 2));
  // Three different channel values expose swapped red and blue, and the odd pixel in the last
  // column of the second row exposes a flipped image. QColor built from a QRgb ignores alpha.
  EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(10, 20, 30));
  EXPECT_EQ(QColor(picture.pixel(2, 1)), QColor(200, 100, 50));
  EXPECT_EQ(answers.Questions()[1].Caption, "Открыть изображение из файла");

  // Saved as a BMP, the picture reads back the same.
  const QString saved = FDir.filePath(QStringLiteral("copy.bmp"));
  // The file is written by the menu command itself, so it exists even though the dialog is then
  // cancelled and EditImage returns false.
  answers.AnswerDialog([](QDialog& d) {
    Editor(d).SaveAsMenuClick();
    return ui::mrCancel;
  });
  answers.AnswerFile(saved);
  EXPECT_FALSE(EditImage(picture, ext));
  // QImage's comparison also takes the format into account, so both sides are brought to RGB32
  // first.
  EXPECT_EQ(TMyImageEditForm::LoadPictureFile(saved).convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(ImageEditTest, DeleteThenConfirmGivesAnEmptyPictureAndKeepsTheExtension) {
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QString ext = QStringLiteral(".bmp");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    EXPECT_EQ(Editor(d).Picture().size(), QSize(4, 4));
    Editor(d).DeleteMenuClick();
    return ui::mrOk;
  });
  // No file was opened or saved, so the extension passed in has to survive while the picture
  // becomes a 0 by 0 image.
  ASSERT_TRUE(EditImage(picture, ext));
  EXPECT_EQ(picture.width(), 0);
  EXPECT_EQ(picture.height(), 0);
  EXPECT_EQ(ext, ".bmp");
}

TEST_F(ImageEditTest, AFileNoReaderTakesIsRefusedAndThePictureKept) {
  QFile junk(FDir.filePath(QStringLiteral("junk.bmp")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The name and the first two bytes are those of a BMP, so the refusal has to come from reading
  // the content.
  junk.write("BM not really a bitmap");
  junk.close();
  QFile wmf(FDir.filePath(QStringLiteral("old.wmf")));
  ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
  wmf.write(QByteArray(40, '\0'));
  wmf.close();
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  QString ext = QStringLiteral(".bmp");
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    Editor(d).OpenMenuClick();
    Editor(d).OpenMenuClick();
    EXPECT_EQ(Editor(d).Picture().size(), QSize(2, 2));
    // A refused file must leave no name behind: the extension returned on OK comes from an opened
    // or saved file, and here ".bmp" has to stay.
    EXPECT_TRUE(Editor(d).FileName.isEmpty());
    return ui::mrOk;
  });
  answers.AnswerFile(junk.fileName()).Answer(ui::mrOk).AnswerFile(wmf.fileName()).Answer(ui::mrOk);
  ASSERT_TRUE(EditImage(picture, ext));
  EXPECT_EQ(ext, ".bmp");
  // The order is dialog, file, message, file, message, which puts the two refusals at indexes 2
  // and 4.
  ASSERT_EQ(answers.Questions().size(), 5);
  EXPECT_TRUE(answers.Questions()[2].Text.contains("junk.bmp")) << answers.Questions()[2].Text.toStdString();
  EXPECT_TRUE(answers.Questions()[4].Text.contains("WMF")) << answers.Questions()[4].Text.toStdString();
  // EMF is a format the form loads but does not write.
  EXPECT_THROW(TMyImageEditForm::SavePictureFile(picture, FDir.filePath("x.emf")), Exception);
}

}  // namespace
}  // namespace tavex
