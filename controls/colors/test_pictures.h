#pragma once
// Where the colour controls' tests leave their grabbed pictures: the folder
// named by TAVEX_TEST_PICTURES when set (kept for a person to look at),
// else a temporary folder removed with the test.

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace tavex::testing {

class TTestPictures {
 public:
  TTestPictures() {
    const QString Kept = qEnvironmentVariable("TAVEX_TEST_PICTURES");
    if (!Kept.isEmpty() && QDir().mkpath(Kept)) FPath = Kept;
    else {
      FTemp = std::make_unique<QTemporaryDir>();
      FPath = FTemp->path();
    }
  }
  QString FilePath(const QString& Name) const { return QDir(FPath).filePath(Name); }
  // Grabs the widget, saves it and reads it back; a null image on failure.
  QImage Save(QWidget* W, const QString& Name) const {
    const QString P = FilePath(Name);
    if (!W->grab().save(P)) return QImage();
    return QImage(P);
  }

 private:
  QString FPath;
  std::unique_ptr<QTemporaryDir> FTemp;
};

}  // namespace tavex::testing
