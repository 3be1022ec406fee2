#pragma once
// The interactive side of rasters: the open and save dialogs with a raster
// preview, choosing a file and format to save under, opening a raster file,
// the offer to convert a large picture to RST, the parameter forms of the
// RST, JPEG and TIFF formats and the information form. They sit above the
// raster (which the map window below them draws), so the raster's dialog
// operations are functions taking the raster.

#include <QDialog>
#include <QString>
#include <memory>

#include "framework/previews/preview_dialog.h"
#include "framework/rasters/raster_kinds.h"
#include "framework/rasters/raster_tiff.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QSlider;

namespace tavex {

class TRaster;
class TIntegerEdit;
class TStorage;

class TOpenRasterDialog : public TCustomPreviewDialog {
 public:
  explicit TOpenRasterDialog(QWidget* Owner = nullptr);
  ~TOpenRasterDialog() override;
  TRaster& Raster() const { return *FRaster; }

 protected:
  void ShowInfo() override;
  bool HasInfo() override;
  void DrawPreview(TCustomContainer* View) override;
  TFlatRect GetFullExtent() override;
  void GetPreviewText(QString& Text) override;
  void UnloadPreview() override;
  void LoadPreview() override;

 private:
  std::unique_ptr<TRaster> FRaster;
};

class TSaveRasterDialog : public TOpenRasterDialog {
 public:
  explicit TSaveRasterDialog(QWidget* Owner = nullptr);
};

// The quality forms: the edit and the track bar follow each other.
class TRasterParametersRstForm : public QDialog {
 public:
  explicit TRasterParametersRstForm(QWidget* Parent = nullptr, bool Lossless = true);
  ~TRasterParametersRstForm() override;
  QCheckBox* CheckBoxLossless() const { return FCheckBoxLossless; }
  TIntegerEdit* EditQuality() const { return FEditQuality; }
  QSlider* TrackBarQuality() const { return FTrackBarQuality; }
  // Captions, edit and track bar are enabled when "Сжатие без потерь" is off.
  void CheckBoxLosslessClick();
  void done(int Result) override;

 private:
  QCheckBox* FCheckBoxLossless = nullptr;
  TIntegerEdit* FEditQuality = nullptr;
  QSlider* FTrackBarQuality = nullptr;
  QList<QWidget*> FQualityControls;
  std::unique_ptr<TStorage> FStorage;
};

class TRasterParametersJpegForm : public TRasterParametersRstForm {
 public:
  explicit TRasterParametersJpegForm(QWidget* Parent = nullptr);
};

class TRasterParametersTiffForm : public QDialog {
 public:
  explicit TRasterParametersTiffForm(QWidget* Parent = nullptr);
  ~TRasterParametersTiffForm() override;
  QRadioButton* Button(const QString& Name) const;
  // The depth choices of a kind, and the methods the checked depth allows.
  void SetDataKind(TRasterKind DataKind);
  void DepthClick();
  void done(int Result) override;

 private:
  std::unique_ptr<TStorage> FStorage;
};

class TRasterInformationForm : public QDialog {
 public:
  explicit TRasterInformationForm(QWidget* Parent = nullptr);
  void Fill(const TRaster& Raster);
  QLabel* Label(const QString& Name) const;
  QPlainTextEdit* Memo() const { return FMemo; }

 private:
  QPlainTextEdit* FMemo = nullptr;
};

// "24 бита (16 млн. цветов)" ...; "(неизвестно)" for any other value.
QString RasterKindDescription(int32_t Kind);
// "Без сжатия", "TIFF (CCITT4)" ...
QString CompressionMethodName(int32_t Method);

// True when the form closed with OK; Quality -1 for lossless.
bool EditRstParameters(int32_t& Quality);
bool EditJpegParameters(int32_t& Quality);
bool EditTiffParameters(TRasterKind DataKind, TRasterTiffColorDepth& ColorDepth, TRasterTiffCompression& Compression);

// Asks for a name and format and saves (a copy with SaveCopy); false when
// the dialog was cancelled. Cancelling a parameter form is a silent abort.
bool RasterSaveAsDialog(TRaster& Raster, bool SaveCopy, bool ForceFormat, TFileFormat ForcedFormat);
// Opens the chosen file into the raster and offers to convert a large picture.
bool RasterOpenDialog(TRaster& Raster, bool ReleaseFile);
// Offers to save a picture of more than 4 000 000 pixels as RST.
bool ValidateRasterSize(TRaster& Raster);
void ShowRasterInfo(const TRaster& Raster);

}  // namespace tavex
