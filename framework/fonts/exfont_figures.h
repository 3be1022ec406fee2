#pragma once
// Figures of ex-font items (point symbols, line styles, fills) and the owning
// figure list with its stored form inside an item record. Coordinates are
// symbol units, X to the right and Y upwards.

#include <QByteArray>
#include <QIODevice>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "platform/system/exception.h"

namespace tavex {

// The stored kind byte is the ordinal; bytes 17 to 255 are kept as read.
enum TFigureKind : uint8_t {
  fkPoint = 0,
  fkLine = 1,
  fkPolyline = 2,
  fkPolygon = 3,
  fkBezier = 4,
  fkRectangle = 5,
  fkFillRectangle = 6,
  fkCircle = 7,
  fkFillCircle = 8,
  fkArc = 9,
  fkPie = 10,
  fkChord = 11,
  fkChar = 12,
  fkBitmap = 13,
  fkContact = 14,
  fkTextInRect = 15,
  fkFillBezier = 16,
};
inline constexpr int FigureKindCount = 17;

// Captions of the kinds, in kind order, and of the figure editor's modes.
const QStringList& FigureKindCaptions();
const QStringList& FigureEditModeCaptions();
inline constexpr const char* ExFontDefaultFontName = "ARIAL";

struct TSingleRect {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  TSinglePoint TopLeft() const { return {Left, Top}; }
  TSinglePoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TSingleRect&, const TSingleRect&) = default;
};

TSinglePoint SinglePoint(float X, float Y);
TSingleRect SingleRect(float Left, float Top, float Right, float Bottom);

// The latest record version of an ex-font item; every writer writes it.
inline constexpr int32_t ExFontItemVersion = 15;

class TCustomSymbol;

// A model object's automation companion as the model sees it: told when the
// model object goes, so that it answers defaults and changes nothing from
// then on. The companion clears the model's FCom when it goes first.
class TExFontComLink {
 public:
  virtual void ModelDestroyed() = 0;

 protected:
  ~TExFontComLink() = default;
};

class TExFontFigure {
 public:
  explicit TExFontFigure(TFigureKind Kind) : FigureKind(Kind) {}
  virtual ~TExFontFigure() {
    if (FCom) FCom->ModelDestroyed();
  }
  TExFontFigure(const TExFontFigure&) = delete;
  TExFontFigure& operator=(const TExFontFigure&) = delete;

  TFigureKind FigureKind;
  uint8_t AdjustColor = 0;  // 0..3 a colour of the request, 255 FixedColor
  uint32_t FixedColor = 0;  // 0x00BBGGRR
  float PenWidth = 1.0f;
  // The automation companion, made on first request; not owned.
  TExFontComLink* FCom = nullptr;
};

class TPointFigure : public TExFontFigure {
 public:
  using TExFontFigure::TExFontFigure;
  TSinglePoint Pos{0, 0};
};

// Lines and the rectangle kinds: two points (ends or opposite corners).
class TLineFigure : public TExFontFigure {
 public:
  using TExFontFigure::TExFontFigure;
  std::array<TSinglePoint, 2> Pos{};
};

class TRectangleFigure : public TLineFigure {
 public:
  using TLineFigure::TLineFigure;
};

class TPolyLineFigure : public TExFontFigure {
 public:
  using TExFontFigure::TExFontFigure;
  std::vector<TSinglePoint> Points;
  int Number() const { return static_cast<int>(Points.size()); }
  // A negative value gives 0; new points are zero.
  void SetNumber(int Value) { Points.resize(Value < 0 ? 0 : Value, TSinglePoint{0, 0}); }
};

class TCircleFigure : public TPointFigure {
 public:
  using TPointFigure::TPointFigure;
  float Radius = 0;
};

// Angle1 and Angle2 fix the start and end rays by their direction from Pos.
class TArcFigure : public TCircleFigure {
 public:
  using TCircleFigure::TCircleFigure;
  TSinglePoint Angle1{0, 0};
  TSinglePoint Angle2{0, 0};
};

class TCharFigure : public TPointFigure {
 public:
  using TPointFigure::TPointFigure;
  char16_t Symbol = 0;
  int32_t Size = 8;
  uint8_t FontStyles = 0;  // bold, italic, underline, strike-out in bits 0..3
  QString FontName;
  uint8_t FontCharset = 204;
};

// Picture kinds of a bitmap figure as stored.
enum TFigurePictureKind : uint8_t { fpkNone = 0, fpkBitmap = 1, fpkMetafile = 2, fpkIcon = 3 };

// The picture of a bitmap figure, kept as stored (BMP, enhanced or placeable
// metafile, ICO file image) so that a loaded font saves back byte for byte;
// decoding belongs to drawing. A kind byte this reader does not know is kept
// with no data, as it was stored.
struct TFigurePicture {
  uint8_t Kind = fpkNone;
  QByteArray Data;
  bool Empty() const { return Kind == fpkNone || Data.isEmpty(); }
  // Pixel size of a bitmap or icon (0 x 0 when it cannot be decoded), the
  // frame of a metafile in its own units.
  QSize Size() const;
};

class TBitmapFigure : public TPointFigure {
 public:
  using TPointFigure::TPointFigure;
  TFigurePicture Picture;
  double BitmapScale = 1.0;
};

class TRectangleTextFigure : public TRectangleFigure {
 public:
  using TRectangleFigure::TRectangleFigure;
  int32_t Number = 0;  // the text slot when FixText is empty
  uint8_t FontStyles = 0;
  QString FontName;
  QString FixText;
  uint8_t FontCharset = 204;
  uint8_t TextAlignment = 0;  // 0 centre, 1 left, 2 right
};

enum TAPKind : uint8_t { akVertex = 0, akRib = 1 };

// Owning list of figures; contacts stand at the end (kept by AddFigure).
class TFigures {
 public:
  explicit TFigures(TCustomSymbol* ACustomSymbol = nullptr) : FCustomSymbol(ACustomSymbol) {}
  ~TFigures() {
    if (FCom) FCom->ModelDestroyed();
  }
  TFigures(const TFigures&) = delete;
  TFigures& operator=(const TFigures&) = delete;

  TCustomSymbol* CustomSymbol() const { return FCustomSymbol; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TExFontFigure* Items(int Index) const { return FItems.at(Index).get(); }
  bool OnlyLines = false;
  // The automation companion, made on first request; not owned.
  TExFontComLink* FCom = nullptr;

  void Clear() { FItems.clear(); }
  // An empty figure of the kind's class, not added.
  static std::unique_ptr<TExFontFigure> NewFigure(TFigureKind Kind);
  // Inserts before the run of contacts at the end; returns the index.
  int AddFigure(std::unique_ptr<TExFontFigure> Figure);
  // Appends in stored order, as the reader does.
  void Append(std::unique_ptr<TExFontFigure> Figure) { FItems.push_back(std::move(Figure)); }
  void DeleteFigure(TExFontFigure* Figure);
  // Takes a figure out of the list without freeing it; nullptr when absent.
  std::unique_ptr<TExFontFigure> Extract(int Index);
  void Insert(int Index, std::unique_ptr<TExFontFigure> Figure) { FItems.insert(FItems.begin() + Index, std::move(Figure)); }
  int GetContactNumber() const;
  void GetColorsSet(uint8_t& Colors) const;
  void CheckOnlyLines();
  bool CheckCanModify() const;

  // Version is the enclosing item record's; the writer writes the latest form.
  void LoadFromStream(QIODevice& S, int32_t Version);
  void SaveToStream(QIODevice& S);

  // Adjust points and point editing of single figures.
  static int AdjustPointNumber(const TExFontFigure& Figure);
  static TSinglePoint GetAdjustPoint(const TExFontFigure& Figure, int PointIndex, TAPKind& APKind);
  static void MoveAdjustPointTo(TExFontFigure& Figure, int PointIndex, const TSinglePoint& APos);
  static void DeletePoint(TExFontFigure& Figure, int PointIndex);
  static bool DeleteBadPoints(TExFontFigure& Figure);

 private:
  TCustomSymbol* FCustomSymbol;
  std::vector<std::unique_ptr<TExFontFigure>> FItems;
};

// Bytes a random-access stream still holds (a large value for sequential ones).
int64_t StreamBytesLeft(QIODevice& S);
// Raises the stream's read error when Count is negative or Count items of at
// least MinBytes bytes each cannot fit the bytes left.
void CheckStreamCount(QIODevice& S, int64_t Count, int64_t MinBytes);

}  // namespace tavex
