#pragma once
// One AutoCAD drawing shown (never edited or written) through the drawing
// viewer: a data object of the ".dwg" file type ("Файл AutoCAD DWG/DXF")
// with its extents, title, comments and a switch per layer, drawn into the
// device rectangle that its extents occupy in a view. The viewer is linked
// in: our DXF reader and renderer. DWG files do not open.

#include <QString>
#include <cstdint>
#include <memory>

#include "core/containers/object.h"
#include "core/geometry/records.h"
#include "framework/coordinates/affines.h"
#include "framework/drawings/dwg_work.h"
#include "framework/files/file_manager.h"

class QIODevice;
class QPainter;

namespace tavex {

class TCoordinateTransformator;
class TDrawingViewerDocument;

// The ".dwg" type, -1 until registered.
extern TFileType DrawingFileType;

class TDwgDrawing : public TObject, public IClientData, public ILayerData {
 public:
  TDwgDrawing();
  static std::unique_ptr<TDwgDrawing> CreateNewFile(const QString& AFileName);
  static std::unique_ptr<TDwgDrawing> CreateFromFile(const QString& AFileName, TDrawingWork* Work = nullptr);
  static std::unique_ptr<TDwgDrawing> CreateFromStream(QIODevice& S);
  // Opens the same file again with the same layer states.
  static std::unique_ptr<TDwgDrawing> CreateCopy(const TDwgDrawing& ADrawing);
  ~TDwgDrawing() override;

  // False (and one log line for a DWG file) when the file does not open,
  // or when Work (reading, then measuring: its progress and its Esc, as a
  // drawing has them) was cancelled; the drawing then keeps nothing.
  // "Ошибка загрузки файла чертежа DWG/DXF" for a failure while reading,
  // with the reason when the file was refused.
  bool LoadFromFile(const QString& AFileName, TDrawingWork* Work = nullptr);
  void Clear();
  bool FileLoaded() const { return FFileLoaded; }
  const QString& FileName() const { return FFileName; }
  const QString& Title() const { return FTitle; }
  const QString& Comments() const { return FComments; }
  TColor Background() const { return FBackground; }
  void SetBackground(TColor Value) { FBackground = Value; }
  const TModelRect& Bounds() const { return FBounds; }
  int32_t LayerCount() const;
  bool GetLayerState(int32_t Index) const;
  void SetLayerState(int32_t Index, bool State);

  // The stream record: the file name, the layer count and a byte per layer.
  void SaveRecordToStream(QIODevice& S) const;
  // Opens the named file; stored states beyond its layers stay unread.
  void LoadRecordFromStream(QIODevice& S);

  // The model window ModelRect into CanvasRect; nothing without a drawing.
  // Within Work (its progress, its cancel and why it stopped: a window shows
  // that); without one, within the program's limit, and a drawing shown in
  // part is logged.
  void Draw(QPainter* DC, const TModelRect& ModelRect, const TRect& CanvasRect, TDrawingWork* Work = nullptr);
  void Draw(QPainter* DC, TCoordinateTransformator* Transformator, TDrawingWork* Work = nullptr);
  void Draw(QPainter* DC, TCoordinateTransformator* Transformator, const TAffineMatrix& Affines,
            TDrawingWork* Work = nullptr);

  // IClientData: a drawing is never written.
  void Save() override {}
  void SaveAsToFile(const QString&) override {}
  void SaveCopyTo(const QString&) override {}
  void SaveToStream(QIODevice&) override {}
  int32_t ImageIndex() override { return 285; }
  void GetFileName(QString& Name) override { Name = FFileName; }
  bool GetModified() override { return false; }
  void SetModified(bool) override {}
  void ModifiedChanged() override {}

 private:
  void ReadExtents();
  bool FFileLoaded = false;
  bool FIncompleteLogged = false;
  QString FFileName;
  QString FTitle;
  QString FComments;
  TColor FBackground = 0x1FFFFFFF;
  TModelRect FBounds;
  std::unique_ptr<TDrawingViewerDocument> FDwg;
};

class TDwgDrawingCreator : public TDataClientCreator {
 public:
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant& ClientVariant) override;
  std::unique_ptr<TObject> CreateInMemory(const QVariant& ClientVariant) override;
  std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString& RootPath) override;
};

// The ".dwg" type on the start-up list.
void RegisterDrawingProcedures();
void RegisterDrawingFileType();

}  // namespace tavex
