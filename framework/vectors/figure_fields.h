#pragma once
// The standard fields of a figure dataset: the figure itself (its text is
// the figure's caption), a picture of the map around it, its kind, its
// visibility and selection, the centre and sides of its bounds and, where
// the layer supports it, its read-only mark. The layer serves their values
// by field index (TVectorLayer::GetStandardFieldValue).

#include <QBuffer>
#include <memory>

#include "platform/data/dataset.h"

namespace tavex {

class TFigure;
class TLayerDataset;

// Indexes of the standard fields in a layer's dataset.
enum TStandardFigureField {
  sffFigure, sffSnapshot, sffDefId, sffVisible, sffSelected, sffCenterX, sffCenterY,
  sffBoxLeft, sffBoxTop, sffBoxRight, sffBoxBottom, sffReadOnly
};
inline constexpr int StandardFigureFieldCount = 11;  // without "_ReadOnly"

// Adds fields 0 to 10 to the dataset (while it opens), and "_ReadOnly" when
// ReadOnlySupport is set.
void CreateStandardFigureFields(TLayerDataset& Dataset, bool ReadOnlySupport);

// A field whose value is the record's figure: as text its caption, as a
// number 0, as a truth false; writes are ignored.
class TFigureField : public TField {
 public:
  TFigureField(TDataSet& DataSet, const QString& Name);
  // The figure of the record; nil without one.
  TFigure* Figure() const;
  // Only 0: "Недопустимый размер поля" for any other size.
  void SetSize(int Value) override;
  QString AsString() const override;
  int32_t AsInteger() const override { return 0; }
  int64_t AsLargeInt() const override { return 0; }
  double AsFloat() const override { return 0; }
  bool AsBoolean() const override { return false; }
  TDateTime AsDateTime() const override { return 0; }
  static constexpr int DataSize = int(sizeof(void*));
};

// A picture of the map around the record's figure (a BMP behind the picture
// blob header); never null.
class TFigureSnapshotField : public TField {
 public:
  TFigureSnapshotField(TDataSet& DataSet, const QString& Name);
  TFigure* Figure() const;
  bool IsNull() const override { return false; }
  // Pixels per flat unit; 0 or below counts as 1.
  double MapScale() const { return FMapScale; }
  void SetMapScale(double Value) { FMapScale = Value; }
  // Kept; the picture does not depend on it.
  bool FigureOnly() const { return FFigureOnly; }
  void SetFigureOnly(bool Value) { FFigureOnly = Value; }
  // The figure is painted selected.
  bool SelectShape() const { return FSelectShape; }
  void SetSelectShape(bool Value) { FSelectShape = Value; }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t Value) { FWidth = Value; }
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t Value) { FHeight = Value; }

 private:
  double FMapScale = 1.0;
  bool FFigureOnly = false;
  bool FSelectShape = true;
  int32_t FWidth = 128;
  int32_t FHeight = 128;
};

// The picture of a snapshot field for the dataset's current figure: count 1
// (16 bits), type 0x0100 (16 bits), the length of what follows (32 bits),
// then a BMP file. Empty when the dataset has no current figure or no
// layer. A failure while painting raises after the figure's selection is
// put back.
class TFigureSnapshotStream : public QBuffer {
 public:
  explicit TFigureSnapshotStream(TFigureSnapshotField& Field);
};

// The snapshot of Figure as TFigureSnapshotStream holds it.
QByteArray FigureSnapshot(TLayerDataset& Dataset, TFigure* Figure, const TFigureSnapshotField& Field);

}  // namespace tavex
