/*
 * Shows a picture in a modal dialog where it can be replaced from a file, saved to a file or
 * cleared. FPicture holds the current image, and SetPicture changes it together with the label
 * that displays it. The static load and save functions throw Exception on a file they refuse, and
 * the menu handlers turn that into an error message. EditImage runs the dialog and hands the
 * picture back to its caller only when the dialog is accepted.
 */
#include "ui/dictionaries/image_edit_form.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include "controls/drawing/metafile.h"
#include "framework/rasters/raster.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// The order matters: EditImage picks entries by their position counted from 1, so 2 is BMP and 5
// is all files.
const char* const kImageFilterEntries[] = {
    "Все поддерживаемые форматы (*.bmp *.wmf *.emf)", "Рисунок в формате BMP (*.bmp)",
    "Рисунок в формате WMF (*.wmf)", "Рисунок в формате EMF (*.emf)", "Все файлы (*)"};

// The dialog's filter with the entry it starts on first (Qt selects the
// first one).
QString ImageFilter(int StartEntry) {
  QStringList entries;
  for (const char* e : kImageFilterEntries) entries << QString::fromUtf8(e);
  // StartEntry counts from 1. With 3 the WMF entry moves to the front and the others keep their
  // order; 0 or a number past the end leaves the list as it is.
  if (StartEntry >= 1 && StartEntry <= entries.size()) entries.move(StartEntry - 1, 0);
  return entries.join(QStringLiteral(";;"));
}

}  // namespace

// Builds the whole window in code. The toolbar reuses the QAction objects of the menu, so a button
// and its menu item run the same handler.
TMyImageEditForm::TMyImageEditForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("MyImageEditForm"));
  setWindowTitle(QStringLiteral("Изображение"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* menuBar = new QMenuBar(this);
  QMenu* file = menuBar->addMenu(QStringLiteral("Файл"));
  auto* toolBar = new QToolBar(this);
  auto action = [this, file](const char* Name, const QString& Text, auto Slot) {
    QAction* a = file->addAction(Text);
    a->setObjectName(QString::fromLatin1(Name));
    connect(a, &QAction::triggered, this, Slot);
    return a;
  };
  QAction* open = action("OpenMenu", QStringLiteral("Открыть из файла..."), [this] { OpenMenuClick(); });
  QAction* save = action("SaveMenu", QStringLiteral("Сохранить в файл..."), [this] { SaveMenuClick(); });
  action("SaveAsMenu", QStringLiteral("Сохранить как..."), [this] { SaveAsMenuClick(); });
  file->addSeparator();
  QAction* del = action("DeleteMenu", QStringLiteral("Удалить изображение"), [this] { DeleteMenuClick(); });
  file->addSeparator();
  // Writes nothing to a database itself: it only accepts the dialog, and EditImage then returns
  // the picture for the caller to store.
  QAction* toDb = action("SaveToDBMenu", QStringLiteral("Записать в базу и выйти"), [this] { accept(); });
  action("ExitMenu", QStringLiteral("Выход"), [this] { reject(); });
  toolBar->addAction(open);
  toolBar->addAction(save);
  toolBar->addAction(toDb);
  toolBar->addAction(del);
  layout->setMenuBar(menuBar);
  layout->addWidget(toolBar);
  FScrollBox = new QScrollArea(this);
  FScrollBox->setAlignment(Qt::AlignCenter);
  FImageBox = new QLabel;
  FImageBox->setObjectName(QStringLiteral("ImageBox"));
  // The label is created without a parent because the scroll area takes ownership of it here.
  FScrollBox->setWidget(FImageBox);
  layout->addWidget(FScrollBox, 1);
  resize(480, 400);
}

void TMyImageEditForm::SetPicture(const QImage& Picture) {
  FPicture = Picture;
  ShowPicture();
}

void TMyImageEditForm::ShowPicture() {
  FImageBox->setPixmap(QPixmap::fromImage(FPicture));
  // The scroll area does not resize its widget by default, so the label must be given the
  // picture's size for the scroll bars to fit. A null image shrinks it to 0 by 0.
  FImageBox->resize(FPicture.size());
}

// The suffix, in any letter case, decides the way in: EMF is drawn into a bitmap, WMF is refused,
// and everything else is left to TRaster to read.
QImage TMyImageEditForm::LoadPictureFile(const QString& FileName) {
  const QString ext = QFileInfo(FileName).suffix().toLower();
  if (ext == QLatin1String("emf")) {
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось открыть файл %1").arg(FileName));
    const TEnhMetafile metafile = TEnhMetafile::Read(f.readAll());
    // At least one pixel each way, since a QImage of zero size is null and cannot be painted on.
    // The fill is needed because a new QImage has undefined contents.
    QImage image(std::max(1, metafile.Width()), std::max(1, metafile.Height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile.Play(&painter, QRectF(image.rect()), 255);
    return image;
  }
  if (ext == QLatin1String("wmf"))
    throw Exception(QStringLiteral("Формат рисунка WMF не поддерживается: %1").arg(FileName));
  TRaster raster;
  raster.LoadFromFile(FileName);
  // A grid may load without error but is not a picture, so it is refused like an empty raster.
  if (raster.Empty() || raster.IsGrid())
    throw Exception(QStringLiteral("Файл %1 не является рисунком известного формата").arg(FileName));
  return raster.MakeBitmap();
}

// Both checks come before the raster is touched, so a refused format or an empty picture leaves an
// existing file as it was.
void TMyImageEditForm::SavePictureFile(const QImage& Picture, const QString& FileName) {
  const QString ext = QFileInfo(FileName).suffix().toLower();
  if (ext == QLatin1String("wmf") || ext == QLatin1String("emf"))
    throw Exception(QStringLiteral("Запись рисунка в формате %1 не поддерживается").arg(ext.toUpper()));
  if (Picture.isNull()) throw Exception(QStringLiteral("Изображение пусто. Сохранение невозможно"));
  TRaster raster;
  raster.AssignImage(Picture);
  raster.SaveCopyToFile(FileName);
}

void TMyImageEditForm::OpenMenuClick() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Открыть изображение из файла");
  options.Directory = InitialDir;
  options.FileName = FileName;
  options.Filter = ImageFilter(OpenFilterIndex);
  const QString name = ui::OpenFileName(options);
  if (name.isEmpty()) return;
  try {
    SetPicture(LoadPictureFile(name));
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
    return;
  }
  // Remembered only after a successful load: a file that fails leaves the picture, the folder and
  // the name unchanged.
  InitialDir = QFileInfo(name).absolutePath();
  FileName = name;
}

void TMyImageEditForm::SaveMenuClick() {
  // Without a file name, as when the picture came from the caller, there is nowhere to save yet,
  // so the name is asked for.
  if (FileName.isEmpty()) return SaveAsMenuClick();
  try {
    SavePictureFile(FPicture, FileName);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

void TMyImageEditForm::SaveAsMenuClick() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Сохранить изображение в файл");
  options.Directory = InitialDir;
  options.FileName = FileName;
  options.Filter = ImageFilter(SaveFilterIndex);
  options.DefaultSuffix = QStringLiteral("bmp");
  const QString name = ui::SaveFileName(options);
  if (name.isEmpty()) return;
  try {
    SavePictureFile(FPicture, name);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
    return;
  }
  // Set after the write succeeded, so later plain saves go to this file and EditImage takes the
  // extension from it.
  InitialDir = QFileInfo(name).absolutePath();
  FileName = name;
}

// Clears only the image; FileName stays. Accepting the dialog then gives the caller a null picture
// with a true result.
void TMyImageEditForm::DeleteMenuClick() { SetPicture(QImage()); }

bool EditImage(QImage& Picture, QString& Extension) {
  TMyImageEditForm form;
  form.SetPicture(Picture);
  const QString ext = Extension.toLower();
  int entry = 0;
  // The extension is expected with its dot. ICO has no entry of its own, so it starts on all
  // files; an unknown extension leaves the form's own filter positions.
  if (ext == QLatin1String(".bmp")) entry = 2;
  else if (ext == QLatin1String(".wmf") || ext == QLatin1String(".emf")) entry = 3;
  else if (ext == QLatin1String(".ico")) entry = 5;
  if (entry) form.OpenFilterIndex = form.SaveFilterIndex = entry;
  if (ui::ShowModal(form) != ui::mrOk) return false;
  Picture = form.Picture();
  // Any file opened or saved in the dialog changes the extension: plan.v2.bmp gives ".bmp". With
  // no file used, the caller's value stays.
  if (!form.FileName.isEmpty()) Extension = QStringLiteral(".") + QFileInfo(form.FileName).suffix();
  return true;
}

}  // namespace tavex
