#pragma once
// "Изображение": the picture of a dictionary record, loaded from a file,
// saved to one or deleted, and handed back with its file extension.

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;
class QMenu;
class QScrollArea;

namespace tavex {

class TMyImageEditForm : public QDialog {
 public:
  explicit TMyImageEditForm(QWidget* Parent = nullptr);

  const QImage& Picture() const { return FPicture; }
  void SetPicture(const QImage& Picture);
  QString FileName;
  // The filter entries (1-based) the open and save dialogs start on.
  int OpenFilterIndex = 2;
  int SaveFilterIndex = 4;
  QString InitialDir;

  void OpenMenuClick();
  void SaveMenuClick();
  void SaveAsMenuClick();
  void DeleteMenuClick();

  // Reads a picture file: the raster formats through the raster reader,
  // EMF through the metafile player; raises with a message for anything
  // else.
  static QImage LoadPictureFile(const QString& FileName);
  static void SavePictureFile(const QImage& Picture, const QString& FileName);

 private:
  void ShowPicture();
  QImage FPicture;
  QLabel* FImageBox;
  QScrollArea* FScrollBox;
};

// On OK the picture and, when a file was opened or saved, the extension of
// that file as its name spells it.
bool EditImage(QImage& Picture, QString& Extension);

}  // namespace tavex
