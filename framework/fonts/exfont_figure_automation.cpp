/*
 * Exposes the figures of a symbol font to scripts as COM objects, one companion class per group of
 * figure kinds. ExFontFigureCom returns a figure's existing companion or creates the one matching
 * its kind, and the two then point at each other until either goes. Getters read the figure
 * directly and return a neutral value once it is gone; setters first ask Writable or
 * WritableKeepRadius, which refuse when the figure is detached or the font may not be changed.
 * Points and rectangles handed out can be live: changing them writes back through the companion.
 */
#include "framework/fonts/exfont_figure_automation.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>

namespace tavex {

namespace {

// An unchecked cast. It holds because ExFontFigureCom picks the companion class by FigureKind, so
// a companion must only be paired with a figure of the class it casts to.
template <class T>
T* As(TExFontFigure* Figure) {
  return static_cast<T*>(Figure);
}

TModelPoint ToModel(const TSinglePoint& P) { return TModelPoint{P.x, P.y}; }
// Scripts work in double while figures store float, so a coordinate may read back slightly
// changed: 0.1 returns as about 0.100000001.
TSinglePoint FromModel(const TModelPoint& P) { return TSinglePoint{static_cast<float>(P.X), static_cast<float>(P.Y)}; }

// The range test comes first, so the shift is never made with a negative or too large count. With
// Styles 5 (binary 101), indexes 0 and 2 give true and 1 gives false.
bool StyleBit(uint8_t Styles, int32_t Index) { return Index >= 0 && Index <= 7 && (Styles >> Index) & 1; }

// An index outside 0 to 7 changes nothing. From 5, setting bit 1 gives 7 and clearing bit 0 gives
// 4; the casts bring the promoted int back to a byte.
void SetStyleBit(uint8_t& Styles, int32_t Index, bool Value) {
  if (Index < 0 || Index > 7) return;
  if (Value)
    Styles = static_cast<uint8_t>(Styles | (1u << Index));
  else
    Styles = static_cast<uint8_t>(Styles & ~(1u << Index));
}

}  // namespace

// ---------------------------------------------------------------------------
// Pictures

const TDispatchTable& TCExPicture::DispatchTable() const { return InterfaceDispatchTable<TCExPicture, IExPicture>(); }

// The pointer is cast to the interface before it goes into the void pointer, because with several
// bases the interface part may lie at another address than the object. The GetInterface methods
// below follow the same pattern and pass unknown ids on to their base class.
bool TCExPicture::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExPicture::IID) {
    *obj = static_cast<IExPicture*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

ComPtr<IExPicture> ExPictureToIntf(const TFigurePicture& Picture) {
  // P holds the new object until the returned pointer has taken its own reference.
  auto P = MakeComObject<TCExPicture>(Picture);
  return ComPtr<IExPicture>(static_cast<IExPicture*>(P.get()));
}

// ---------------------------------------------------------------------------
// The base of all figures

TCExFontFigure::TCExFontFigure(TExFontFigure* AFigure, TFigures* AFigures) : FFigure(AFigure), FFigures(AFigures) {}

TCExFontFigure::~TCExFontFigure() {
  // The figure's link is a plain pointer, so it has to be cleared here, or ExFontFigureCom would
  // later cast a destroyed object. The comparison leaves the link alone if it already names
  // another companion. When the figure went first, FFigure is null and nothing is touched.
  if (FFigure && FFigure->FCom == static_cast<TExFontComLink*>(this)) FFigure->FCom = nullptr;
  FFigure = nullptr;
}

// The gate for edits that can change a figure's extent. It returns null when the figure is gone,
// has no list or may not be changed, and the setters then do nothing. On success the list's cached
// radius is dropped before the caller writes, so call it only when a write follows.
TExFontFigure* TCExFontFigure::Writable() {
  if (!FFigure || !FFigures || !FFigures->CheckCanModify()) return nullptr;
  InvalidateFiguresRadius(FFigures);
  return FFigure;
}

// The same checks without dropping the radius. It serves as a plain permission test in Points, and
// for the picture setters that leave the radius as it is.
TExFontFigure* TCExFontFigure::WritableKeepRadius() {
  return FFigure && FFigures && FFigures->CheckCanModify() ? FFigure : nullptr;
}

// Returns a point holding Value whose changes are written into the figure. Field looks the target
// up again at each write instead of keeping an address, which would dangle when a point array is
// reallocated; it may return null to refuse the write.
ComPtr<IModelPoint> TCExFontFigure::LivePoint(const TSinglePoint& Value,
                                              std::function<TSinglePoint*(TExFontFigure&)> Field) {
  // The point keeps this companion alive; the companion learns when the
  // figure goes, so a late write finds no figure and changes nothing.
  ComPtr<IExFontFigure> Self(static_cast<IExFontFigure*>(this));
  return ModelPointToIntf(ToModel(Value), nullptr, [Self, Field](const TModelPoint& P, void*) {
    auto* Com = dynamic_cast<TCExFontFigure*>(Self.get());
    if (!Com) return;
    // Permission is asked at the time of the write, so a point obtained while the font was
    // editable cannot change it after it is locked.
    if (TExFontFigure* F = Com->Writable())
      if (TSinglePoint* Target = Field(*F)) *Target = FromModel(P);
  });
}

// -1 stands for a figure that no longer exists.
int32_t TCExFontFigure::FigureKind() { return FFigure ? FFigure->FigureKind : -1; }

// Returns 255 when the figure uses its fixed colour, and -1 when the figure is gone.
int32_t TCExFontFigure::AdjustColor() { return FFigure ? FFigure->AdjustColor : -1; }

void TCExFontFigure::SetAdjustColor(int32_t Value) {
  // Clamped to the four record colours: 7 becomes 3 and -5 becomes 0. The marker 255 therefore
  // cannot be set this way; SetUseAdjustColor(false) or SetFixedColor does that.
  if (TExFontFigure* F = Writable()) F->AdjustColor = static_cast<uint8_t>(std::clamp(Value, 0, 3));
}

bool TCExFontFigure::UseAdjustColor() { return FFigure && FFigure->AdjustColor != 255; }

// Turning the option on keeps an index that is already chosen and starts at 0 only when the marker
// 255 was set. Turning it off overwrites the index, so a later switch on begins at 0 again.
void TCExFontFigure::SetUseAdjustColor(bool Value) {
  TExFontFigure* F = Writable();
  if (!F) return;
  if (!Value)
    F->AdjustColor = 255;
  else if (F->AdjustColor == 255)
    F->AdjustColor = 0;
}

int32_t TCExFontFigure::FixedColor() { return FFigure ? static_cast<int32_t>(FFigure->FixedColor) : 0; }

void TCExFontFigure::SetFixedColor(int32_t Value) {
  if (TExFontFigure* F = Writable()) {
    // The cast keeps the bit pattern, and FixedColor casts back the same way, so negative script
    // values survive the round trip.
    F->FixedColor = static_cast<uint32_t>(Value);
    // Choosing a fixed colour also takes the figure off the record colours, otherwise the index
    // would still be in force.
    F->AdjustColor = 255;
  }
}

double TCExFontFigure::PenWidth() { return FFigure ? FFigure->PenWidth : 0.0; }

void TCExFontFigure::SetPenWidth(double Value) {
  // NaN is handled first because std::clamp lets it through: its comparisons with the bounds are
  // both false. Otherwise -1 becomes 0 and 300 becomes 255.
  if (TExFontFigure* F = Writable()) F->PenWidth = std::isnan(Value) ? 0.0f : static_cast<float>(std::clamp(Value, 0.0, 255.0));
}

const TDispatchTable& TCExFontFigure::DispatchTable() const {
  // The template arguments name the class and then its interfaces from the base down. Derived
  // companions repeat the inherited ones in their own tables, so a new interface has to be added
  // there as well as in GetInterface.
  return InterfaceDispatchTable<TCExFontFigure, IExFontFigure>();
}

bool TCExFontFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExFontFigure::IID) {
    *obj = static_cast<IExFontFigure*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Points and contacts

ComPtr<IModelPoint> TCExPointFigure::Position() {
  if (!FFigure) return {};
  return LivePoint(As<TPointFigure>(FFigure)->Pos, [](TExFontFigure& F) { return &As<TPointFigure>(&F)->Pos; });
}

// The argument is read before Writable is called, so the radius is dropped only once the new value
// is at hand, and the figure is checked after any foreign code behind the interface has run. The
// other point and rectangle setters keep this order.
void TCExPointFigure::SetPosition(IModelPoint* Value) {
  if (!Value) return;
  const TModelPoint P = IntfToModelPoint(Value);
  if (TExFontFigure* F = Writable()) As<TPointFigure>(F)->Pos = FromModel(P);
}

const TDispatchTable& TCExPointFigure::DispatchTable() const {
  return InterfaceDispatchTable<TCExPointFigure, IExFontFigure, IExPointFigure>();
}

bool TCExPointFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExPointFigure::IID) {
    *obj = static_cast<IExPointFigure*>(this);
    return true;
  }
  return TCExFontFigure::GetInterface(iid, obj);
}

// Answers for the contact interface itself and leaves the rest to the point companion, so a
// contact can also be used as a point.
bool TCExContactFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExContactFigure::IID) {
    *obj = static_cast<IExContactFigure*>(this);
    return true;
  }
  return TCExPointFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Segments

double TCExSegmentFigure::Coordinate(int Point, bool Y) {
  if (!FFigure) return 0.0;
  const TSinglePoint& P = As<TLineFigure>(FFigure)->Pos[Point];
  return Y ? P.y : P.x;
}

void TCExSegmentFigure::SetCoordinate(int Point, bool Y, double Value) {
  if (TExFontFigure* F = Writable()) {
    TSinglePoint& P = As<TLineFigure>(F)->Pos[Point];
    (Y ? P.y : P.x) = static_cast<float>(Value);
  }
}

double TCExSegmentFigure::X1() { return Coordinate(0, false); }
void TCExSegmentFigure::SetX1(double Value) { SetCoordinate(0, false, Value); }
double TCExSegmentFigure::Y1() { return Coordinate(0, true); }
void TCExSegmentFigure::SetY1(double Value) { SetCoordinate(0, true, Value); }
double TCExSegmentFigure::X2() { return Coordinate(1, false); }
void TCExSegmentFigure::SetX2(double Value) { SetCoordinate(1, false, Value); }
double TCExSegmentFigure::Y2() { return Coordinate(1, true); }
void TCExSegmentFigure::SetY2(double Value) { SetCoordinate(1, true, Value); }

const TDispatchTable& TCExSegmentFigure::DispatchTable() const {
  return InterfaceDispatchTable<TCExSegmentFigure, IExFontFigure, IExSegmentFigure>();
}

bool TCExSegmentFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExSegmentFigure::IID) {
    *obj = static_cast<IExSegmentFigure*>(this);
    return true;
  }
  return TCExFontFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Polylines, polygons and Bezier curves

int32_t TCExPolylineFigure::Count() { return FFigure ? As<TPolyLineFigure>(FFigure)->Number() : 0; }

// Value goes to SetNumber as it is; no range is applied here.
void TCExPolylineFigure::SetCount(int32_t Value) {
  if (TExFontFigure* F = Writable()) As<TPolyLineFigure>(F)->SetNumber(Value);
}

// Returns an empty pointer for a missing figure or an index outside 0 to Number() - 1. The value
// is copied out before the live point is built.
ComPtr<IModelPoint> TCExPolylineFigure::Points(int32_t Index) {
  if (!FFigure) return {};
  auto* Poly = As<TPolyLineFigure>(FFigure);
  if (Index < 0 || Index >= Poly->Number()) return {};
  const TSinglePoint Value = Poly->Points[Index];
  // Live only when the font lets the figure change now; a copy otherwise.
  if (!WritableKeepRadius()) return ModelPointToIntf(ToModel(Value));
  // Only the upper bound needs testing again, as a negative index was refused above. The link is
  // to the position, not to a particular point: after the list shrinks and grows again, a write
  // goes to whatever point now has that index.
  return LivePoint(Value, [Index](TExFontFigure& F) -> TSinglePoint* {
    auto* P = As<TPolyLineFigure>(&F);
    // The count may have shrunk since the point was handed out.
    return Index < P->Number() ? &P->Points[Index] : nullptr;
  });
}

void TCExPolylineFigure::SetPoints(int32_t Index, IModelPoint* Value) {
  if (!Value || !FFigure) return;
  // Read before the index is checked, so the count compared is the current one even if reading the
  // argument altered the figure. A bad index returns before Writable and leaves the radius alone.
  const TModelPoint P = IntfToModelPoint(Value);
  if (Index < 0 || Index >= As<TPolyLineFigure>(FFigure)->Number()) return;
  if (TExFontFigure* F = Writable()) As<TPolyLineFigure>(F)->Points[Index] = FromModel(P);
}

const TDispatchTable& TCExPolylineFigure::DispatchTable() const {
  return InterfaceDispatchTable<TCExPolylineFigure, IExFontFigure, IExPolylineFigure>();
}

bool TCExPolylineFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExPolylineFigure::IID) {
    *obj = static_cast<IExPolylineFigure*>(this);
    return true;
  }
  return TCExFontFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Rectangles

ComPtr<IModelRect> TCExRectangleFigure::Rect() {
  if (!FFigure) return {};
  // Pos[0] is taken as the upper left corner and Pos[1] as the lower right, with y pointing up:
  // {-20, 10} and {20, -10} give Xmin -20, Ymax 10, Xmax 20, Ymin -10. The corners are not sorted,
  // so a pair stored the other way round yields Ymax below Ymin.
  const auto& Pos = As<TLineFigure>(FFigure)->Pos;
  TModelRect R;
  R.Xmin = Pos[0].x;
  R.Ymax = Pos[0].y;
  R.Xmax = Pos[1].x;
  R.Ymin = Pos[1].y;
  ComPtr<IExFontFigure> Self(static_cast<IExFontFigure*>(this));
  // Works like LivePoint for a whole rectangle: the captured Self keeps the companion alive, and
  // Writable decides at each write whether the figure still exists and may change. Both corners
  // are replaced together.
  return ModelRectToIntf(R, nullptr, [Self](const TModelRect& V, void*) {
    auto* Com = dynamic_cast<TCExFontFigure*>(Self.get());
    if (!Com) return;
    auto* Rect = dynamic_cast<TCExRectangleFigure*>(Com);
    if (!Rect) return;
    if (TExFontFigure* F = Rect->Writable()) {
      auto& P = As<TLineFigure>(F)->Pos;
      P[0] = TSinglePoint{static_cast<float>(V.Xmin), static_cast<float>(V.Ymax)};
      P[1] = TSinglePoint{static_cast<float>(V.Xmax), static_cast<float>(V.Ymin)};
    }
  });
}

void TCExRectangleFigure::SetRect(IModelRect* Value) {
  if (!Value) return;
  const TModelRect V = IntfToModelRect(Value);
  if (TExFontFigure* F = Writable()) {
    auto& P = As<TLineFigure>(F)->Pos;
    // Must mirror the corner order used in Rect, or reading a rectangle and setting it back would
    // turn it over.
    P[0] = TSinglePoint{static_cast<float>(V.Xmin), static_cast<float>(V.Ymax)};
    P[1] = TSinglePoint{static_cast<float>(V.Xmax), static_cast<float>(V.Ymin)};
  }
}

const TDispatchTable& TCExRectangleFigure::DispatchTable() const {
  return InterfaceDispatchTable<TCExRectangleFigure, IExFontFigure, IExRectangleFigure>();
}

bool TCExRectangleFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExRectangleFigure::IID) {
    *obj = static_cast<IExRectangleFigure*>(this);
    return true;
  }
  return TCExFontFigure::GetInterface(iid, obj);
}

bool TCExFillRectangleFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExFillRectangleFigure::IID) {
    *obj = static_cast<IExFillRectangleFigure*>(this);
    return true;
  }
  return TCExRectangleFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Circles and arcs

double TCExCircleFigure::Radius() { return FFigure ? As<TCircleFigure>(FFigure)->Radius : 0.0; }

void TCExCircleFigure::SetRadius(double Value) {
  if (TExFontFigure* F = Writable()) As<TCircleFigure>(F)->Radius = static_cast<float>(Value);
}

const TDispatchTable& TCExCircleFigure::DispatchTable() const {
  // The point interface is listed because the centre is the position inherited from the point
  // companion.
  return InterfaceDispatchTable<TCExCircleFigure, IExFontFigure, IExPointFigure, IExCircleFigure>();
}

bool TCExCircleFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExCircleFigure::IID) {
    *obj = static_cast<IExCircleFigure*>(this);
    return true;
  }
  return TCExPointFigure::GetInterface(iid, obj);
}

bool TCExRoundFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExRoundFigure::IID) {
    *obj = static_cast<IExRoundFigure*>(this);
    return true;
  }
  return TCExCircleFigure::GetInterface(iid, obj);
}

// The angle is exposed as a point on the ray from the centre, not as a number of degrees, and is
// live like Position.
ComPtr<IModelPoint> TCExArcFigure::Angle1() {
  if (!FFigure) return {};
  return LivePoint(As<TArcFigure>(FFigure)->Angle1, [](TExFontFigure& F) { return &As<TArcFigure>(&F)->Angle1; });
}

void TCExArcFigure::SetAngle1(IModelPoint* Value) {
  if (!Value) return;
  const TModelPoint P = IntfToModelPoint(Value);
  if (TExFontFigure* F = Writable()) As<TArcFigure>(F)->Angle1 = FromModel(P);
}

ComPtr<IModelPoint> TCExArcFigure::Angle2() {
  if (!FFigure) return {};
  return LivePoint(As<TArcFigure>(FFigure)->Angle2, [](TExFontFigure& F) { return &As<TArcFigure>(&F)->Angle2; });
}

void TCExArcFigure::SetAngle2(IModelPoint* Value) {
  if (!Value) return;
  const TModelPoint P = IntfToModelPoint(Value);
  if (TExFontFigure* F = Writable()) As<TArcFigure>(F)->Angle2 = FromModel(P);
}

const TDispatchTable& TCExArcFigure::DispatchTable() const {
  return InterfaceDispatchTable<TCExArcFigure, IExFontFigure, IExPointFigure, IExCircleFigure, IExArcFigure>();
}

bool TCExArcFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExArcFigure::IID) {
    *obj = static_cast<IExArcFigure*>(this);
    return true;
  }
  return TCExCircleFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Characters

QString TCExCharFigure::Symbol() { return FFigure ? QString(QChar(As<TCharFigure>(FFigure)->Symbol)) : QString(); }

void TCExCharFigure::SetSymbol(const QString& Value) {
  // Only the first UTF-16 unit is stored: "AB" keeps A, and an empty string stores 0.
  if (TExFontFigure* F = Writable()) As<TCharFigure>(F)->Symbol = Value.isEmpty() ? 0 : Value.at(0).unicode();
}

bool TCExCharFigure::FontStyle(int32_t Index) { return FFigure && StyleBit(As<TCharFigure>(FFigure)->FontStyles, Index); }

void TCExCharFigure::SetFontStyle(int32_t Index, bool Value) {
  // Checked here although SetStyleBit checks too, so that a bad index returns before Writable
  // drops the radius.
  if (Index < 0 || Index > 7) return;
  if (TExFontFigure* F = Writable()) SetStyleBit(As<TCharFigure>(F)->FontStyles, Index, Value);
}

QString TCExCharFigure::FontName() { return FFigure ? As<TCharFigure>(FFigure)->FontName : QString(); }

void TCExCharFigure::SetFontName(const QString& Value) {
  if (TExFontFigure* F = Writable()) As<TCharFigure>(F)->FontName = Value;
}

int32_t TCExCharFigure::FontCharset() { return FFigure ? As<TCharFigure>(FFigure)->FontCharset : 0; }

void TCExCharFigure::SetFontCharset(int32_t Value) {
  // The charset is a byte, so only the low eight bits stay: 204 is kept, 260 becomes 4.
  if (TExFontFigure* F = Writable()) As<TCharFigure>(F)->FontCharset = static_cast<uint8_t>(Value);
}

int32_t TCExCharFigure::Size() { return FFigure ? As<TCharFigure>(FFigure)->Size : 0; }

void TCExCharFigure::SetSize(int32_t Value) {
  if (TExFontFigure* F = Writable()) As<TCharFigure>(F)->Size = Value;
}

const TDispatchTable& TCExCharFigure::DispatchTable() const {
  return InterfaceDispatchTable<TCExCharFigure, IExFontFigure, IExPointFigure, IExCharFigure>();
}

bool TCExCharFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExCharFigure::IID) {
    *obj = static_cast<IExCharFigure*>(this);
    return true;
  }
  return TCExPointFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Pictures of bitmap figures

ComPtr<IExPicture> TCExPictureFigure::Picture() {
  // With the figure gone the caller still gets a picture object, built from a default
  // TFigurePicture, where the point getters return an empty pointer.
  return ExPictureToIntf(FFigure ? As<TBitmapFigure>(FFigure)->Picture : TFigurePicture());
}

// A null picture or an unknown kind is ignored silently, while bytes that cannot be read raise an
// error. A metafile is judged by having a non-empty size, the other kinds by decoding them with
// Qt.
void TCExPictureFigure::SetPicture(IExPicture* Value) {
  if (!Value) return;
  const int32_t Kind = Value->Kind();
  if (Kind != fpkBitmap && Kind != fpkMetafile && Kind != fpkIcon) return;
  const QByteArray Data = Value->Data();
  // The bytes come from a script: a picture that cannot be read back would
  // be saved into the font as it stands.
  const bool Readable = Kind == fpkMetafile ? !TFigurePicture{fpkMetafile, Data}.Size().isEmpty()
                                            : !QImage::fromData(Data, Kind == fpkBitmap ? "BMP" : "ICO").isNull();
  // Thrown before Writable, so a rejected picture leaves both the figure and the cached radius
  // untouched.
  if (!Readable) throw EExFontItemError(QStringLiteral("Рисунок не может быть прочитан"));
  if (TExFontFigure* F = Writable()) {
    // Kind and Data are replaced together, because the kind tells how the bytes are to be read.
    auto& Picture = As<TBitmapFigure>(F)->Picture;
    Picture.Kind = static_cast<uint8_t>(Kind);
    Picture.Data = Data;
  }
}

double TCExPictureFigure::BitmapScale() { return FFigure ? As<TBitmapFigure>(FFigure)->BitmapScale : 0.0; }

void TCExPictureFigure::SetBitmapScale(double Value) {
  // NaN needs its own test since it compares false with everything. Zero and negative values
  // become 0.00001, which keeps the scale positive; there is no upper limit.
  if (TExFontFigure* F = WritableKeepRadius())
    As<TBitmapFigure>(F)->BitmapScale = std::isnan(Value) || Value < 0.00001 ? 0.00001 : Value;
}

void TCExPictureFigure::LoadFromFile(const QString& FileName) {
  // Permission comes first, so no file is opened for a font that may not be changed.
  TExFontFigure* F = WritableKeepRadius();
  if (!F) return;
  QImageReader Reader(FileName);
  const QImage Image = Reader.read();
  if (Image.isNull())
    throw EExFontItemError(QStringLiteral("Не удалось загрузить рисунок из файла \"%1\": %2").arg(FileName, Reader.errorString()));
  // Whatever format Qt could read is encoded again as BMP, so that the bytes agree with the
  // fpkBitmap kind set below. Encoding goes into a local buffer, and a failure leaves the old
  // picture in place.
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  if (!Image.save(&Buffer, "BMP"))
    throw EExFontItemError(QStringLiteral("Не удалось преобразовать рисунок из файла \"%1\"").arg(FileName));
  auto& Picture = As<TBitmapFigure>(F)->Picture;
  Picture.Kind = fpkBitmap;
  Picture.Data = Bytes;
}

const TDispatchTable& TCExPictureFigure::DispatchTable() const {
  return InterfaceDispatchTable<TCExPictureFigure, IExFontFigure, IExPointFigure, IExPictureFigure>();
}

bool TCExPictureFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExPictureFigure::IID) {
    *obj = static_cast<IExPictureFigure*>(this);
    return true;
  }
  return TCExPointFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Text rectangles

bool TCExRectangleTextFigure::FontStyle(int32_t Index) {
  return FFigure && StyleBit(As<TRectangleTextFigure>(FFigure)->FontStyles, Index);
}

void TCExRectangleTextFigure::SetFontStyle(int32_t Index, bool Value) {
  if (Index < 0 || Index > 7) return;
  if (TExFontFigure* F = Writable()) SetStyleBit(As<TRectangleTextFigure>(F)->FontStyles, Index, Value);
}

QString TCExRectangleTextFigure::FontName() { return FFigure ? As<TRectangleTextFigure>(FFigure)->FontName : QString(); }

void TCExRectangleTextFigure::SetFontName(const QString& Value) {
  if (TExFontFigure* F = Writable()) As<TRectangleTextFigure>(F)->FontName = Value;
}

int32_t TCExRectangleTextFigure::FontCharset() { return FFigure ? As<TRectangleTextFigure>(FFigure)->FontCharset : 0; }

void TCExRectangleTextFigure::SetFontCharset(int32_t Value) {
  if (TExFontFigure* F = Writable()) As<TRectangleTextFigure>(F)->FontCharset = static_cast<uint8_t>(Value);
}

QString TCExRectangleTextFigure::FixText() { return FFigure ? As<TRectangleTextFigure>(FFigure)->FixText : QString(); }

// An empty string is stored like any other; no check is made here.
void TCExRectangleTextFigure::SetFixText(const QString& Value) {
  if (TExFontFigure* F = Writable()) As<TRectangleTextFigure>(F)->FixText = Value;
}

const TDispatchTable& TCExRectangleTextFigure::DispatchTable() const {
  // The rectangle interface is included because the text's frame is reached through the inherited
  // Rect and SetRect.
  return InterfaceDispatchTable<TCExRectangleTextFigure, IExFontFigure, IExRectangleFigure, IExRectangleTextFigure>();
}

bool TCExRectangleTextFigure::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExRectangleTextFigure::IID) {
    *obj = static_cast<IExRectangleTextFigure*>(this);
    return true;
  }
  return TCExRectangleFigure::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------

namespace {

// Creates the companion and links the figure to it. The figure holds no reference: the companion
// lives as long as its users keep it, and its destructor clears the link.
template <class C>
ComPtr<IExFontFigure> MakeFigureCom(TExFontFigure* Figure, TFigures* Figures) {
  auto Com = MakeComObject<C>(Figure, Figures);
  // The cast goes through TCExFontFigure so that the stored address is the same link base the
  // destructor compares with.
  Figure->FCom = static_cast<TExFontComLink*>(static_cast<TCExFontFigure*>(Com.get()));
  return ComPtr<IExFontFigure>(static_cast<IExFontFigure*>(Com.get()));
}

}  // namespace

// While a companion is alive, repeated calls for a figure return that same object and the Figures
// argument is not used. After the last reference is dropped, the next call makes a new one.
ComPtr<IExFontFigure> ExFontFigureCom(TExFontFigure* Figure, TFigures* Figures) {
  if (!Figure) return {};
  // The cast gives null for a null link, so a figure without a companion falls through to the
  // switch.
  if (auto* Existing = dynamic_cast<TCExFontFigure*>(Figure->FCom))
    return ComPtr<IExFontFigure>(static_cast<IExFontFigure*>(Existing));
  // Each class here must suit the figure class behind the kind, as the companions cast without
  // checking. A new kind needs its own case to offer more than the common members.
  switch (Figure->FigureKind) {
    case fkPoint: return MakeFigureCom<TCExPointFigure>(Figure, Figures);
    case fkContact: return MakeFigureCom<TCExContactFigure>(Figure, Figures);
    case fkLine: return MakeFigureCom<TCExSegmentFigure>(Figure, Figures);
    case fkPolyline: return MakeFigureCom<TCExPolylineFigure>(Figure, Figures);
    case fkPolygon: return MakeFigureCom<TCExPolygonFigure>(Figure, Figures);
    case fkBezier: return MakeFigureCom<TCExBezierFigure>(Figure, Figures);
    case fkFillBezier: return MakeFigureCom<TCExFillBezierFigure>(Figure, Figures);
    case fkRectangle: return MakeFigureCom<TCExRectangleFigure>(Figure, Figures);
    case fkFillRectangle: return MakeFigureCom<TCExFillRectangleFigure>(Figure, Figures);
    case fkCircle: return MakeFigureCom<TCExCircleFigure>(Figure, Figures);
    case fkFillCircle: return MakeFigureCom<TCExRoundFigure>(Figure, Figures);
    case fkArc: return MakeFigureCom<TCExArcFigure>(Figure, Figures);
    case fkPie: return MakeFigureCom<TCExPieFigure>(Figure, Figures);
    case fkChord: return MakeFigureCom<TCExChordFigure>(Figure, Figures);
    case fkChar: return MakeFigureCom<TCExCharFigure>(Figure, Figures);
    case fkBitmap: return MakeFigureCom<TCExPictureFigure>(Figure, Figures);
    case fkTextInRect: return MakeFigureCom<TCExRectangleTextFigure>(Figure, Figures);
    // A kind not listed gets the base companion, which touches only fields common to all figures
    // and so needs no cast.
    default: return MakeFigureCom<TCExFontFigure>(Figure, Figures);
  }
}

}  // namespace tavex
