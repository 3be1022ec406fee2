#pragma once
// The open and save dialogs of AutoCAD drawings with a preview of the
// selected drawing, and the export dialogs that ask for the target of an
// export to DWG/DXF, DWF, PDF or SVG: they propose a free numbered name
// beside the exported document and remember the export folder
// ("ExportPath" under the product's branch + "\Dwg") between runs.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "framework/drawings/dwg_work.h"
#include "framework/previews/preview_dialog.h"

namespace tavex {

class TDwgDrawing;

class TOpenDxfDrawingDialog : public TCustomPreviewDialog {
 public:
  explicit TOpenDxfDrawingDialog(QWidget* Owner = nullptr);
  ~TOpenDxfDrawingDialog() override;
  const QString& DefaultExt() const { return FDefaultExt; }
  void SetDefaultExt(const QString& Value) { FDefaultExt = Value; }
  TDwgDrawing* Drawing() const { return FDwg.get(); }
  // The last preview drawn: its work done and why it stopped, if it did.
  const TDrawingWork& LastDrawing() const { return FLastDrawing; }
  // Heard at each step of a long preview drawing (or opening), after the
  // windows had their turn.
  std::function<void(const TDrawingWork& Work)> OnDrawingProgress;

 protected:
  TColor GetBackgroundColor() override { return 0; }
  void DrawPreview(TCustomContainer* View) override;
  TFlatRect GetFullExtent() override;
  void GetPreviewText(QString& Text) override;
  void UnloadPreview() override;
  void LoadPreview() override;

 private:
  QString FDefaultExt = QStringLiteral(".dwg");
  // Shared with a drawing under way: what runs during its steps may unload it.
  std::shared_ptr<TDwgDrawing> FDwg;
  TDrawingWork FLastDrawing;
};

class TSaveDxfDrawingDialog : public TOpenDxfDrawingDialog {
 public:
  explicit TSaveDxfDrawingDialog(QWidget* Owner = nullptr);
  int32_t GetAcSaveAsType() const;
  QString GetAcSaveAsExt() const;
};

// "Файлы AutoCAD DWG/DXF (*.dwg;*.dxf)|*.dwg;*.dxf" and the 20 save kinds.
QString DxfOpenFilter();
QString DxfSaveFilter();

class DwgExportDialog {
 public:
  DwgExportDialog() = delete;
  // Each is true when the user confirmed; on cancel the file name is empty.
  static bool ToDwg(const QString& DocumentFileName, const QString& FileNameTemplate, QString& DwgFileName,
                    int32_t& SaveAsType);
  static bool ToDwf2D(const QString& DocumentFileName, const QString& FileNameTemplate, QString& DwfFileName,
                      int32_t& DwfFormat, int32_t& DwfVersion);
  static bool ToDwf3D(const QString& DocumentFileName, const QString& FileNameTemplate, QString& DwfFileName);
  static bool ToPdf(const QString& DocumentFileName, const QString& FileNameTemplate, QString& PdfFileName,
                    int32_t& PdfVersion);
  static bool ToSvg(const QString& DocumentFileName, const QString& FileNameTemplate, QString& SvgFileName);
  // The first free name: the base name, a number from 1, the extension; in
  // the document's folder (which becomes the initial folder when none is
  // set yet), else relative to the initial folder.
  static QString ProposeFileName(QString& InitialFolder, const QString& DocumentFileName,
                                 const QString& FileNameTemplate, const QString& Ext);
  // The folder the export dialogs start in.
  static QString InitialFolder();
  // Writes the folder to the registry (the unit's shutdown) and forgets it,
  // so the next use reads it back as a new run of the program would.
  static void SaveExportPath();
};

// The export folder's shutdown on the framework's start-up list.
void RegisterDrawingDialogProcedures();

}  // namespace tavex
