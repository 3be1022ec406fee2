#pragma once
// The About window: the product's artwork, the module's version and build
// date drawn with picture glyphs, a label for builds that are not release
// builds, and a Close button.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/product/file_version.h"

class QPushButton;
class QStackedWidget;
class QLabel;

namespace tavex {

// The module's pictures by resource name ("Picture_Splash_TavexPower",
// "Splash_TavexSoft7", "Icon_TavexPower" ...); a null image for a name that
// is not one of them.
QImage AboutResourceImage(const QString& Name);

class TTavexSoftAboutForm : public QDialog {
  Q_OBJECT

 public:
  TTavexSoftAboutForm(const QString& SplashResourceName, const QString& IconResourceName,
                      const QString& ModuleFileName, QWidget* Parent = nullptr);
  ~TTavexSoftAboutForm() override;

  // "7.3.0.6142" (build number only when at least 1), empty when unknown.
  QString ProductVersion() const { return FProductVersion; }
  // "dd.mm.yyyy", empty when unknown.
  QString ProductDate() const { return FProductDate; }
  TProductBuild ProductBuild() const { return FProductBuild; }
  // The glyph names of the version line, in drawing order ("Version", "7",
  // "Dot", ..., "From", ...); empty without a version.
  QStringList VersionGlyphs() const;

  QStackedWidget* Notebook;
  QPushButton* ButtonOK;
  QStackedWidget* NotebookBuildType;
  QLabel* LabelPreRelease;
  QLabel* LabelSpecial;
  QLabel* LabelPrivate;
  QLabel* LabelDebug;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void ReadVersion(const QString& ModuleFileName);
  int DrawGlyphText(QPainter* p, int x, int y, const QString& text, QStringList* names) const;
  int DrawVersionLine(QPainter* p, int x, int y, QStringList* names) const;

  QImage FImageCaption;
  QImage FImagePicture;
  QImage FImageLogo;
  QImage FImageVersion;
  QImage FImageFrom;
  std::vector<QImage> FImageDigits;
  QImage FImageDot;
  QString FProductVersion;
  QString FProductDate;
  TProductBuild FProductBuild = pbRelease;
};

// Opens the About window modally; only one exists at a time. An empty
// module file name means the host's executable; the running module's own
// file gives the product information's version.
void ShowAboutWindow(const QString& SplashResourceName, const QString& ModuleFileName,
                     const QString& IconResourceName = QString());

// The About window now open, or none.
TTavexSoftAboutForm* CurrentAboutForm();

}  // namespace tavex
