/*
 * Builds the first fields of a figure dataset and renders the picture that one of them carries.
 * CreateStandardFigureFields walks a fixed table by index, making special field objects for the
 * figure and its snapshot. Those two keep no value but look up the dataset's current figure when
 * read, so they follow the cursor. FigureSnapshot paints the layer's composition around a figure
 * into an off-screen image, and TFigureSnapshotStream hands the bytes to blob readers.
 */
#include "framework/vectors/figure_fields.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include "core/colours/colours.h"
#include "framework/compositions/layered_composition.h"
#include "framework/figures/figure.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/vector_layer.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

struct TStandardFieldDef {
  const char* Name;
  TFieldType Type;
  const char* Label;
  bool ReadOnly;
};

// The row number is the field index and has to agree with TStandardFigureField. "_ReadOnly" has to
// stay last, because a dataset without read-only support just stops after the first 11 rows.
const TStandardFieldDef StandardFields[] = {
    {"_Figure", ftString, "Фигура", true},
    {"_Snapshot", ftGraphic, "Изображение", true},
    {"_DefId", ftInteger, "Код фигуры", true},
    {"_Visible", ftBoolean, "Видимость", false},
    {"_Selected", ftBoolean, "Выделение", false},
    {"_CenterX", ftFloat, "Центр по X", true},
    {"_CenterY", ftFloat, "Центр по Y", true},
    {"_BoxLeft", ftFloat, "Граница слева", true},
    {"_BoxTop", ftFloat, "Граница сверху", true},
    {"_BoxRight", ftFloat, "Граница справа", true},
    {"_BoxBottom", ftFloat, "Граница снизу", true},
    {"_ReadOnly", ftBoolean, "Только чтение", false},
};

// Null for a closed dataset or one that is not a figure dataset; callers read that as a record
// without a figure.
TFigure* DatasetFigure(TDataSet& DataSet) {
  auto* Figures = dynamic_cast<TCustomFigureDataset*>(&DataSet);
  return Figures && DataSet.Active() ? Figures->GetFigure() : nullptr;
}

}  // namespace

void CreateStandardFigureFields(TLayerDataset& Dataset, bool ReadOnlySupport) {
  const int Count = StandardFigureFieldCount + (ReadOnlySupport ? 1 : 0);
  for (int i = 0; i < Count; ++i) {
    const TStandardFieldDef& D = StandardFields[i];
    const QString Name = QString::fromLatin1(D.Name);
    std::unique_ptr<TField> Field;
    // The class is chosen by index, not by the Type column, so moving a row without the enum would
    // build the wrong kind of field.
    if (i == sffFigure)
      Field = std::make_unique<TFigureField>(Dataset, Name);
    else if (i == sffSnapshot)
      Field = std::make_unique<TFigureSnapshotField>(Dataset, Name);
    else
      Field = std::make_unique<TField>(Dataset, 0, Name, D.Type, 0);
    Field->SetDisplayLabel(QString::fromUtf8(D.Label));
    Field->SetReadOnly(D.ReadOnly);
    // Only the read-only mark shows in a grid of its own accord.
    Field->SetVisible(i == sffReadOnly);
    Dataset.AddLayerField(std::move(Field));
  }
}

// ---------------------------------------------------------------- TFigureField

TFigureField::TFigureField(TDataSet& DataSet, const QString& Name) : TField(DataSet, 0, Name, ftString, 0) {
  SetDisplayWidth(10);
}

TFigure* TFigureField::Figure() const { return DatasetFigure(DataSet()); }

void TFigureField::SetSize(int Value) {
  if (Value != 0) throw EDatabaseError(QStringLiteral("Недопустимый размер поля"));
}

QString TFigureField::AsString() const {
  TFigure* F = Figure();
  return F ? F->Caption() : QString();
}

// ---------------------------------------------------------------- snapshots

TFigureSnapshotField::TFigureSnapshotField(TDataSet& DataSet, const QString& Name)
    : TField(DataSet, 0, Name, ftGraphic, 0) {}

TFigure* TFigureSnapshotField::Figure() const { return DatasetFigure(DataSet()); }

QByteArray FigureSnapshot(TLayerDataset& Dataset, TFigure* Figure, const TFigureSnapshotField& Field) {
  TVectorLayer* Layer = Dataset.Layer();
  auto* Composition = Layer ? dynamic_cast<TLayeredComposition*>(Layer->Composition()) : nullptr;
  if (!Figure || !Composition) return QByteArray();
  // QImage is null at a size of 0, so each side is at least one pixel.
  const int32_t W = std::max(Field.Width(), 1), H = std::max(Field.Height(), 1);
  QImage Bitmap(W, H, QImage::Format_RGB32);
  Bitmap.fill(Qt::white);
  if (Composition->ContainerCount() > 0) Bitmap.fill(ToQColor(Composition->Containers(0)->Color()));
  const double S = Field.MapScale() > 0 ? Field.MapScale() : 1;
  const TRect Device{0, 0, W, H};
  const TModelRect B = Figure->Bounds();
  const TModelPoint Centre{(B.Xmin + B.Xmax) / 2, (B.Ymax + B.Ymin) / 2};
  const TCompositionPaintTransformator ToFlat(Composition, Layer, Device, TFlatPoint{0, 0}, S, 1, 1);
  const TFlatPoint C = ToFlat.PointModelToFlat(Centre);
  // The origin lies half a picture from the centre, in flat units: with W = 128 and S = 2 the
  // shift is 128 / 4 = 32, so a centre at X = 100 starts the view at 68.
  TCompositionPaintTransformator View(Composition, Device, TFlatPoint{C.X - W / (2 * S), C.Y + H / (2 * S)}, S, 1, 1);
  {
    QPainter Painter(&Bitmap);
    const bool WasSelected = Figure->Selected();
    // Puts the selection back when the block ends, also when Paint raises. Active is false when
    // the field does not paint the figure selected; then the selection is left alone.
    struct TPutBack {
      TFigure* F;
      bool Was;
      bool Active;
      ~TPutBack() {
        if (Active && F->Selected() != Was) F->SetSelected(Was);
      }
    } PutBack{Figure, WasSelected, Field.SelectShape()};
    if (Field.SelectShape() && !WasSelected) Figure->SetSelected(true);
    Composition->Paint(&Painter, &View, false, false, false, 0);
  }
  QByteArray Bmp;
  {
    QBuffer Out(&Bmp);
    Out.open(QIODevice::WriteOnly);
    if (!Bitmap.save(&Out, "BMP")) throw Exception(QStringLiteral("Не удалось записать изображение фигуры"));
  }
  // The header is written byte by byte in little-endian order, whatever the host: a BMP of 1000
  // bytes gives 1008 in all, with 1000 stored at offset 4.
  QByteArray Result(8, '\0');
  qToLittleEndian<quint16>(1, Result.data());
  qToLittleEndian<quint16>(0x0100, Result.data() + 2);
  qToLittleEndian<qint32>(qint32(Bmp.size()), Result.data() + 4);
  Result += Bmp;
  return Result;
}

TFigureSnapshotStream::TFigureSnapshotStream(TFigureSnapshotField& Field) {
  auto* Dataset = dynamic_cast<TLayerDataset*>(&Field.DataSet());
  TFigure* Figure = Dataset && Dataset->Active() ? Dataset->GetFigure() : nullptr;
  // The picture is rendered once, here. The data must be set before open, since QBuffer ignores
  // setData while it is open.
  if (Figure && Dataset->Layer()) setData(FigureSnapshot(*Dataset, Figure, Field));
  open(QIODevice::ReadOnly);
}

}  // namespace tavex
