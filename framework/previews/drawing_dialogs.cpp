/*
 * Previews DWG/DXF drawings inside open and save dialogs and asks for the target file of each
 * export format. LoadPreview opens the drawing that the extent, text and draw methods then use,
 * until UnloadPreview drops it. The export functions share one folder: it is read from the
 * registry at first use, follows each accepted export, and is written back by SaveExportPath at
 * shutdown.
 */
#include "framework/previews/drawing_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProgressBar>
#include <algorithm>
#include <optional>

#include "core/product/product.h"
#include "core/startup/startup.h"
#include "framework/coordinates/transformator.h"
#include "framework/drawings/dwg_drawing.h"
#include "framework/drawings/dwg_utils.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/standard_modes.h"
#include "platform/registry/registry.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

QString DxfOpenFilter() { return QStringLiteral("Файлы AutoCAD DWG/DXF (*.dwg;*.dxf)|*.dwg;*.dxf"); }

QString DxfSaveFilter() {
  // The order is part of the contract: the chosen entry's position, counted from 1, is what
  // GetFilterSaveAsType receives. Entry 8 is the 2010 template and entry 12 the 2010 DXF, so
  // inserting a line shifts the meaning of those after it.
  static const char* const kinds[] = {
      "AutoCAD 2010 Drawing (*.dwg)|*.dwg", "AutoCAD 2007 Drawing (*.dwg)|*.dwg",
      "AutoCAD 2004/LT2004 Drawing (*.dwg)|*.dwg", "AutoCAD 2000/LT2000 Drawing (*.dwg)|*.dwg",
      "AutoCAD R14/LT98/LT97 Drawing (*.dwg)|*.dwg", "AutoCAD R13 Drawing (*.dwg)|*.dwg",
      "AutoCAD R11/R12 Drawing (*.dwg)|*.dwg", "AutoCAD 2010 Drawing Template (*.dwt)|*.dwt",
      "AutoCAD 2007 Drawing Template (*.dwt)|*.dwt", "AutoCAD 2004/LT2004 Drawing Template (*.dwt)|*.dwt",
      "AutoCAD 2000/LT2000 Drawing Template (*.dwt)|*.dwt", "AutoCAD 2010 DXF (*.dxf)|*.dxf",
      "AutoCAD 2007 DXF (*.dxf)|*.dxf", "AutoCAD 2004/LT2004 DXF (*.dxf)|*.dxf",
      "AutoCAD 2000/LT2000 DXF (*.dxf)|*.dxf", "AutoCAD R14/LT98/LT97 DXF (*.dxf)|*.dxf",
      "AutoCAD R13 DXF (*.dxf)|*.dxf", "AutoCAD R11/R12/LT2 DXF (*.dxf)|*.dxf", "AutoCAD R10 DXF (*.dxf)|*.dxf",
      "AutoCAD R9 DXF (*.dxf)|*.dxf"};
  QStringList entries;
  for (const char* k : kinds) entries << QString::fromLatin1(k);
  return entries.join(QLatin1Char('|'));
}

// --- Open and save dialogs

TOpenDxfDrawingDialog::TOpenDxfDrawingDialog(QWidget* Owner) : TCustomPreviewDialog(Owner) {
  SetFilter(DxfOpenFilter());
}

TOpenDxfDrawingDialog::~TOpenDxfDrawingDialog() = default;

void TOpenDxfDrawingDialog::LoadPreview() {
  // The previous drawing goes first, so a missing or unreadable file cannot leave the old one on
  // show.
  FDwg.reset();
  if (QFileInfo::exists(SavedFilename())) {
    // A large drawing opens as it draws: its progress under the view, Esc
    // stops it, and why it did not open shows there.
    TPreviewDrawing steps(Extension() ? Extension()->Container() : nullptr);
    QProgressBar* bar = Extension() ? Extension()->DrawingProgress() : nullptr;
    // The bar belongs to the dialog's extension and is only borrowed here; its own text is put
    // back once opening ends.
    const QString format = bar ? bar->format() : QString();
    if (bar) bar->setFormat(QStringLiteral("Открытие: %p% (Esc — прервать)"));
    TDrawingWork work;
    // Progress is wired up only when steps is the outermost one; otherwise the work runs without
    // reporting or a way to cancel from here.
    if (steps.Outermost())
      work.OnProgress = [&](TDrawingWork& Work) {
        // Expected is used when it is known, else Limit, and at least 1 so that the division
        // holds. With 30 done of 120 expected the step is 30 * 100 / 120 = 25 percent. A true
        // result from Step cancels the work.
        const int64_t whole = Work.Expected() > 0 ? Work.Expected() : Work.Limit();
        if (steps.Step(int(Work.Done() * 100 / std::max<int64_t>(whole, 1)))) Work.Cancel();
        if (OnDrawingProgress) OnDrawingProgress(Work);
      };
    QString why;
    try {
      FDwg = TDwgDrawing::CreateFromFile(SavedFilename(), &work);
    } catch (const Exception& e) {
      FDwg.reset();
      why = e.Message();
    } catch (...) {
      // Something other than an Exception carries no text to show, so the reason stays empty.
      FDwg.reset();
    }
    // Comes after the handlers so that a cancelled opening shows this text in place of any error
    // message.
    if (work.Cancelled()) why = QStringLiteral("Открытие чертежа прервано");
    if (bar) bar->setFormat(format);
    steps.End(why);
  }
  // A drawing the viewer cannot open shows as unavailable (with the reason
  // under the view when there is one).
  if (!FDwg || !FDwg->FileLoaded()) {
    FDwg.reset();
    throw EAbort();
  }
}

void TOpenDxfDrawingDialog::UnloadPreview() { FDwg.reset(); }

TFlatRect TOpenDxfDrawingDialog::GetFullExtent() { return FDwg ? FDwg->Bounds() : EmptyFlatRect; }

void TOpenDxfDrawingDialog::DrawPreview(TCustomContainer* View) {
  if (!FDwg || !View || !View->Content() || View->Content()->isNull()) return;
  QImage* content = View->Content();
  // Drawn aside and laid over the content at the end: while a long drawing
  // steps, the windows repaint, and a resize may replace the content image.
  QImage picture(content->size(), QImage::Format_ARGB32_Premultiplied);
  // A null image means it could not be allocated or the content has no area; a painter could not
  // draw on it.
  if (picture.isNull()) return;
  // A new QImage holds undefined pixels. Clearing to transparent also lets the existing content
  // show through where the drawing paints nothing.
  picture.fill(Qt::transparent);
  // A reference of its own keeps the drawing alive to the end of Draw, even if a progress step
  // leads to UnloadPreview and FDwg is reset.
  const std::shared_ptr<TDwgDrawing> drawing = FDwg;
  TPreviewDrawing steps(View);
  TDrawingWork work;
  if (steps.Outermost())
    work.OnProgress = [&](TDrawingWork& Work) {
      const int64_t whole = Work.Expected() > 0 ? Work.Expected() : Work.Limit();
      if (steps.Step(int(Work.Done() * 100 / std::max<int64_t>(whole, 1)))) Work.Cancel();
      if (OnDrawingProgress) OnDrawingProgress(Work);
    };
  {
    // The inner block ends this painter, so the picture is complete before it is laid over the
    // content.
    QPainter painter(&picture);
    drawing->Draw(&painter, View->CurrentTransformator(), &work);
  }
  {
    QPainter painter(content);
    painter.drawImage(QPoint(0, 0), picture);
  }
  // The callback refers to locals of this method. It must be gone before work is copied into
  // FLastDrawing, or the copy would keep references to objects that no longer exist.
  work.OnProgress = nullptr;
  steps.End(work.Message());
  FLastDrawing = work;
}

void TOpenDxfDrawingDialog::GetPreviewText(QString& Text) {
  Text = FDwg ? QStringLiteral("Слоёв в чертеже: %1").arg(FDwg->LayerCount()) : QString();
}

TSaveDxfDrawingDialog::TSaveDxfDrawingDialog(QWidget* Owner) : TOpenDxfDrawingDialog(Owner) {
  FSaveMode = true;
  // Replaces the open filter set by the base constructor; loading and drawing of the preview are
  // inherited unchanged.
  SetFilter(DxfSaveFilter());
}

int32_t TSaveDxfDrawingDialog::GetAcSaveAsType() const { return Dwg::GetFilterSaveAsType(FilterIndex()); }
QString TSaveDxfDrawingDialog::GetAcSaveAsExt() const { return Dwg::GetAcSaveAsExt(GetAcSaveAsType()); }

// --- Export dialogs

namespace {

QString ExportKey() { return CurrentProduct::RegistryBranch() + QStringLiteral("\\Dwg"); }

// The shared export dialog's state: its folder, read from the registry at
// first use.
std::optional<QString>& SharedFolder() {
  static std::optional<QString> folder;
  return folder;
}

QString& Folder() {
  std::optional<QString>& folder = SharedFolder();
  if (!folder) {
    // Set before the registry is tried, so a failed or absent value counts as read and is not
    // looked up again on each call. An empty optional means not read yet; an empty string means no
    // folder known.
    folder = QString();
    try {
      TRegistry registry;
      if (registry.OpenKeyReadOnly(ExportKey()) && registry.ValueExists(QStringLiteral("ExportPath")))
        *folder = registry.ReadString(QStringLiteral("ExportPath"));
    } catch (const Exception&) {
      // A key that cannot be read leaves the folder unset.
    }
  }
  return *folder;
}

// Runs a save dialog of the export (Qt's own, so tests answer it) and
// returns the chosen name and filter entry (from 1).
bool RunExport(const QString& Title, const QString& Filter, const QString& Ext, const QString& DocumentFileName,
               const QString& FileNameTemplate, QString& FileName, int32_t& FilterIndex) {
  // A reference to the shared folder: ProposeFileName may fill it from the document's path, and
  // that stays even when the user cancels.
  QString& folder = Folder();
  const QString proposal = DwgExportDialog::ProposeFileName(folder, DocumentFileName, FileNameTemplate, Ext);
  QFileDialog dialog(ui::MainForm());
  dialog.setObjectName(QStringLiteral("ExportSaveDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setWindowTitle(Title);
  const QStringList filters = ui::VclFilter(Filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.value(0));
  // Qt supplies the dot itself, so ".dwf" is passed as "dwf".
  dialog.setDefaultSuffix(Ext.mid(1));
  if (!folder.isEmpty()) dialog.setDirectory(folder);
  dialog.selectFile(proposal);
  // Cleared up front, so a cancelled dialog leaves an empty name; FilterIndex then keeps the
  // caller's value.
  FileName.clear();
  if (ui::ShowModal(dialog) != ui::mrOk || dialog.selectedFiles().isEmpty()) return false;
  FileName = dialog.selectedFiles().first();
  // indexOf counts from 0 and the callers from 1; a filter that is not found gives 0.
  FilterIndex = int32_t(filters.indexOf(dialog.selectedNameFilter())) + 1;
  folder = QFileInfo(FileName).absolutePath();
  return true;
}

}  // namespace

// Builds a file name that is not taken yet, without its folder. The stem comes from the document,
// or from the template when there is no document. An empty InitialFolder is set to the document's
// folder as a side effect.
QString DwgExportDialog::ProposeFileName(QString& InitialFolder, const QString& DocumentFileName,
                                         const QString& FileNameTemplate, const QString& Ext) {
  QString base = FileNameTemplate;
  QString folder = InitialFolder;
  if (!DocumentFileName.isEmpty()) {
    if (InitialFolder.isEmpty()) InitialFolder = QFileInfo(DocumentFileName).absolutePath();
    base = DocumentFileName;
    folder = QFileInfo(DocumentFileName).absolutePath();
  }
  const QFileInfo info(base);
  // Only the last suffix is cut, and a name with nothing before it becomes "Export".
  const QString stem = info.completeBaseName().isEmpty() ? QStringLiteral("Export") : info.completeBaseName();
  const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
  // A number is appended even when the bare name is free: for plan.map and ".dwg" the first try is
  // plan1.dwg, and if that exists, plan2.dwg.
  for (int n = 1;; ++n) {
    const QString candidate = stem + QString::number(n) + Ext;
    if (!QFileInfo::exists(dir.filePath(candidate))) return candidate;
  }
}

QString DwgExportDialog::InitialFolder() { return Folder(); }

bool DwgExportDialog::ToDwg(const QString& DocumentFileName, const QString& FileNameTemplate, QString& DwgFileName,
                            int32_t& SaveAsType) {
  QString& folder = Folder();
  TSaveDxfDrawingDialog dialog(ui::MainForm());
  dialog.setWindowTitle(QStringLiteral("Экспорт в формат AutoCAD DWG/DXF"));
  dialog.SetFilterIndex(1);
  dialog.SetAutoDefaultExt(false);
  const QString proposal = ProposeFileName(folder, DocumentFileName, FileNameTemplate, QStringLiteral(".dwg"));
  // With a folder known, the full path makes the proposal point there.
  dialog.SetFileName(folder.isEmpty() ? proposal : QDir(folder).filePath(proposal));
  DwgFileName.clear();
  if (!dialog.Execute()) return false;
  DwgFileName = dialog.FileName();
  // The type follows the chosen filter entry, not the suffix the user typed.
  SaveAsType = dialog.GetAcSaveAsType();
  folder = QFileInfo(DwgFileName).absolutePath();
  return true;
}

bool DwgExportDialog::ToDwf2D(const QString& DocumentFileName, const QString& FileNameTemplate, QString& DwfFileName,
                              int32_t& DwfFormat, int32_t& DwfVersion) {
  QStringList entries;
  // Versions run in the outer loop and kinds in the inner one, so each version takes three
  // neighbouring entries: entry 5 is 5.5 Binary Uncompressed. The index tests below depend on this
  // order.
  for (const char* version : {"6.0", "5.5", "4.2"})
    for (const char* kind : {"Binary Compressed", "Binary Uncompressed", "ASCII"})
      entries << QStringLiteral("Чертежи Autodesk 2D Design Web Format %1 %2 (*.dwf)|*.dwf")
                     .arg(QString::fromLatin1(version), QString::fromLatin1(kind));
  int32_t index = 1;
  if (!RunExport(QStringLiteral("Экспорт в файл Autodesk 2D DWF (Design Web Format)"), entries.join(QLatin1Char('|')),
                 QStringLiteral(".dwf"), DocumentFileName, FileNameTemplate, DwfFileName, index))
    return false;
  // The format is the position within the group of three: 0 compressed, 1 uncompressed, 2 ASCII.
  // Entry 5 gives 1 and entry 9 gives 2.
  DwfFormat = index == 1 || index == 4 || index == 7 ? 0 : index == 2 || index == 5 || index == 8 ? 1 : 2;
  DwfVersion = index >= 1 && index <= 3 ? 600 : index >= 4 && index <= 6 ? 55 : 42;
  return true;
}

bool DwgExportDialog::ToDwf3D(const QString& DocumentFileName, const QString& FileNameTemplate, QString& DwfFileName) {
  int32_t index = 1;
  return RunExport(QStringLiteral("Экспорт в файл Autodesk 3D DWF (Design Web Format)"),
                   QStringLiteral("Чертежи Autodesk 3D Design Web Format (*.dwf)|*.dwf"), QStringLiteral(".dwf"),
                   DocumentFileName, FileNameTemplate, DwfFileName, index);
}

bool DwgExportDialog::ToPdf(const QString& DocumentFileName, const QString& FileNameTemplate, QString& PdfFileName,
                            int32_t& PdfVersion) {
  int32_t index = 1;
  if (!RunExport(QStringLiteral("Экспорт в файл Adobe PDF (Portable Document Format)"),
                 QStringLiteral("Документы Adobe Portable Document Format 1.5 (Acrobat 6.0) (*.pdf)|*.pdf|Документы "
                                "Adobe Portable Document Format 1.4 (Acrobat 5.0) (*.pdf)|*.pdf"),
                 QStringLiteral(".pdf"), DocumentFileName, FileNameTemplate, PdfFileName, index))
    return false;
  // Must match the order of the filter text: the first entry is PDF 1.5, the second 1.4.
  PdfVersion = index == 1 ? 15 : 14;
  return true;
}

bool DwgExportDialog::ToSvg(const QString& DocumentFileName, const QString& FileNameTemplate, QString& SvgFileName) {
  int32_t index = 1;
  return RunExport(QStringLiteral("Экспорт в файл W3C SVG (Scalable Vector Graphics)"),
                   QStringLiteral("Векторные рисунки Scalable Vector Graphics (*.svg)|*.svg"), QStringLiteral(".svg"),
                   DocumentFileName, FileNameTemplate, SvgFileName, index);
}

void DwgExportDialog::SaveExportPath() {
  std::optional<QString>& folder = SharedFolder();
  // If no export asked for the folder, nothing was read and the stored value is left alone.
  if (!folder) return;
  try {
    TRegistry registry;
    if (registry.OpenKey(ExportKey(), true)) registry.WriteString(QStringLiteral("ExportPath"), *folder);
  } catch (const Exception&) {
    // A key that cannot be written is skipped.
  }
  // Back to the unread state: a second call writes nothing, and a later Folder call reads the
  // registry again.
  folder.reset();
}

void RegisterDrawingDialogProcedures() { RegisterDoneProcedure(&DwgExportDialog::SaveExportPath, 0); }

}  // namespace tavex
