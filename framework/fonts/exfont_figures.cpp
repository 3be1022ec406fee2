/*
 * Reads, writes and edits the ordered list of drawing figures that makes up one symbol. A kind
 * byte drives everything: NewFigure turns it into a class, and the switches in the reader, the
 * writer and the point-editing functions cast back to that class, so they have to agree on the
 * mapping. Loading accepts several record versions and checks stored counts before allocating,
 * while saving writes one current layout. The editing functions are static and work on a single
 * figure, addressing its handles by an index whose range comes from AdjustPointNumber.
 */
#include "framework/fonts/exfont_figures.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/drawing/metafile.h"
#include "framework/fonts/exfont_items.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

namespace {

[[noreturn]] void RaiseFigureReadError() { throw EReadError(QStringLiteral("Ошибка чтения из потока")); }

// Points are two Singles from version 10, two SmallInts before.
TSinglePoint ReadFigurePoint(QIODevice& S, int32_t Version) {
  // X precedes Y in both forms. The form fixes the point's size, 8 or 4 bytes, which the count
  // check for polylines in LoadFromStream relies on.
  if (Version >= 10) {
    const float x = StreamReadSingle(S);
    return {x, StreamReadSingle(S)};
  }
  const int16_t x = StreamReadSmallint(S);
  return {static_cast<float>(x), static_cast<float>(StreamReadSmallint(S))};
}

void WriteFigurePoint(QIODevice& S, const TSinglePoint& P) {
  StreamWriteSingle(S, P.x);
  StreamWriteSingle(S, P.y);
}

QByteArray ReadCountedBytes(QIODevice& S, int64_t Count) {
  // The check has to precede the allocation: a negative count, or one beyond the bytes left,
  // raises the read error instead of reserving memory for it. A count of 0 gives an empty array.
  CheckStreamCount(S, Count, 1);
  QByteArray Bytes(static_cast<qsizetype>(Count), Qt::Uninitialized);
  ReadBuffer(S, Bytes.data(), Count);
  return Bytes;
}

// The length field differs by kind: 32 bits for a bitmap, 32 bits including itself for a metafile,
// 64 bits for an icon. An unknown kind has no length field, so reading goes on directly after the
// kind byte.
void ReadPicture(QIODevice& S, TFigurePicture& Picture) {
  Picture.Kind = StreamReadByte(S);
  switch (Picture.Kind) {
    case fpkBitmap:
      Picture.Data = ReadCountedBytes(S, StreamReadInteger(S));
      break;
    case fpkMetafile: {
      // The count includes its own four bytes; 4 or less is an empty metafile.
      const int32_t Count = StreamReadInteger(S);
      // A count of 104 therefore means 100 bytes of data. Zero and negative counts also end up as
      // an empty metafile here, whereas a negative bitmap or icon count raises the read error.
      if (Count > 4) Picture.Data = ReadCountedBytes(S, int64_t(Count) - 4);
      break;
    }
    case fpkIcon:
      Picture.Data = ReadCountedBytes(S, StreamReadInt64(S));
      break;
    default:
      break;
  }
}

// Mirrors ReadPicture field by field. An empty metafile is written with a count of 4, which the
// reader takes as no data.
void WritePicture(QIODevice& S, const TFigurePicture& Picture) {
  StreamWriteByte(S, Picture.Kind);
  switch (Picture.Kind) {
    case fpkBitmap:
      StreamWriteInteger(S, static_cast<int32_t>(Picture.Data.size()));
      break;
    case fpkMetafile:
      StreamWriteInteger(S, static_cast<int32_t>(Picture.Data.size() + 4));
      break;
    case fpkIcon:
      StreamWriteInt64(S, Picture.Data.size());
      break;
    default:
      // Returning here leaves just the kind byte in the stream, which is all ReadPicture consumes
      // for such a kind.
      return;
  }
  WriteBuffer(S, Picture.Data.constData(), Picture.Data.size());
}

void SwapIfGreater(float& A, float& B) {
  if (A > B) std::swap(A, B);
}

// X and Y are ordered separately, so the result may combine both points: (5, 1) and (2, 8) become
// (2, 1) and (5, 8). The rectangle covered stays the same.
void NormaliseTextRect(TRectangleTextFigure& F) {
  SwapIfGreater(F.Pos[0].x, F.Pos[1].x);
  SwapIfGreater(F.Pos[0].y, F.Pos[1].y);
}

bool IsPolyKind(uint8_t Kind) {
  return Kind == fkPolyline || Kind == fkPolygon || Kind == fkBezier || Kind == fkFillBezier;
}

// Exact comparison without a tolerance; points that differ by the smallest step count as
// different.
bool SamePoint(const TSinglePoint& A, const TSinglePoint& B) { return A.x == B.x && A.y == B.y; }

}  // namespace

const QStringList& FigureKindCaptions() {
  // The position in the list is the kind's ordinal, so an entry may be neither moved nor left out.
  // The list is built on the first call and shared by later ones.
  static const QStringList Captions = {
      QStringLiteral("Точка"),        QStringLiteral("Линия"),
      QStringLiteral("Полилиния"),    QStringLiteral("Полигон"),
      QStringLiteral("Кривая Безье"), QStringLiteral("Прямоугольник"),
      QStringLiteral("Заполненный прямоугольник"),
      QStringLiteral("Окружность"),   QStringLiteral("Круг"),
      QStringLiteral("Дуга"),         QStringLiteral("Сектор"),
      QStringLiteral("Сегмент"),      QStringLiteral("Буква"),
      QStringLiteral("Растровое изображение"),
      QStringLiteral("Контакт"),      QStringLiteral("Надпись"),
      QStringLiteral("Полигон Безье")};
  return Captions;
}

const QStringList& FigureEditModeCaptions() {
  // Two general modes come first, then one input mode for each kind in kind order, so a kind's
  // mode stands at its ordinal plus 2: the line, kind 1, is at index 3.
  static const QStringList Captions = {
      QStringLiteral("Режим панорамирования"),
      QStringLiteral("Режим выделения и настройки"),
      QStringLiteral("Режим ввода точки"),
      QStringLiteral("Режим ввода линии"),
      QStringLiteral("Режим ввода полилинии"),
      QStringLiteral("Режим ввода полигона"),
      QStringLiteral("Режим ввода кривой Безье"),
      QStringLiteral("Режим ввода прямоугольника"),
      QStringLiteral("Режим ввода заполненного прямоугольника"),
      QStringLiteral("Режим ввода окружности"),
      QStringLiteral("Режим ввода круга"),
      QStringLiteral("Режим ввода дуги"),
      QStringLiteral("Режим ввода сектора"),
      QStringLiteral("Режим ввода сегмента"),
      QStringLiteral("Режим ввода буквы"),
      QStringLiteral("Режим ввода растрового изображения"),
      QStringLiteral("Режим ввода контакта"),
      QStringLiteral("Режим ввода надписи"),
      QStringLiteral("Режим ввода полигона Безье")};
  return Captions;
}

TSinglePoint SinglePoint(float X, float Y) { return {X, Y}; }
TSingleRect SingleRect(float Left, float Top, float Right, float Bottom) { return {Left, Top, Right, Bottom}; }

QSize TFigurePicture::Size() const {
  if (Data.isEmpty()) return {};
  if (Kind == fpkBitmap || Kind == fpkIcon) {
    QImage Image;
    // The format is named from the stored kind rather than detected from the data. The image is
    // decoded just to learn its size and is then dropped.
    if (Image.loadFromData(Data, Kind == fpkBitmap ? "BMP" : "ICO")) return Image.size();
    return {};
  }
  if (Kind == fpkMetafile && Data.size() >= 40) {
    // Builds a little-endian value byte by byte, independent of the host's byte order and
    // alignment. The casts to uint8_t stop bytes of 128 and above from being sign-extended into
    // the higher bits.
    auto Int32At = [&](int Offset) {
      return static_cast<int32_t>(static_cast<uint8_t>(Data[Offset]) | (static_cast<uint8_t>(Data[Offset + 1]) << 8) |
                                  (static_cast<uint8_t>(Data[Offset + 2]) << 16) |
                                  (static_cast<uint32_t>(static_cast<uint8_t>(Data[Offset + 3])) << 24));
    };
    // An enhanced metafile's header record keeps its bounds in device units.
    auto Extent = [](int64_t Low, int64_t High) { return static_cast<int>(std::clamp<int64_t>(High - Low + 1, 0, INT32_MAX)); };
    // Record type 1 marks the enhanced metafile header, with left, top, right and bottom at
    // offsets 8, 12, 16 and 20. Data with another first value goes on to the metafile reader
    // below, as does data under 40 bytes.
    if (Int32At(0) == 1) return QSize(Extent(Int32At(8), Int32At(16)), Extent(Int32At(12), Int32At(20)));
  }
  if (Kind == fpkMetafile) {
    // A Windows metafile has its frame in the placeable header or its window.
    try {
      const TEnhMetafile Metafile = TEnhMetafile::Read(Data);
      return QSize(Metafile.Width(), Metafile.Height());
    } catch (const EMetafileError&) {
      return {};
    }
  }
  return {};
}

int64_t StreamBytesLeft(QIODevice& S) {
  // A sequential device has no known end. The largest value lets any count from the stream pass
  // the upper limit, so a short stream shows up later, when the data itself is read.
  if (S.isSequential()) return std::numeric_limits<int64_t>::max();
  return S.size() - S.pos();
}

void CheckStreamCount(QIODevice& S, int64_t Count, int64_t MinBytes) {
  if (Count < 0) RaiseFigureReadError();
  // Dividing the bytes left avoids the overflow that Count * MinBytes could cause. With 95 bytes
  // left and MinBytes 10, the limit is 9 items and a count of 10 raises. A MinBytes of 0 leaves
  // just the test for negative counts.
  if (MinBytes > 0 && Count > StreamBytesLeft(S) / MinBytes) RaiseFigureReadError();
}

// ---------------------------------------------------------------------------
// The list

std::unique_ptr<TExFontFigure> TFigures::NewFigure(TFigureKind Kind) {
  // The class chosen here is what the static_casts elsewhere depend on, so a kind moved to another
  // class needs its cases changed there too. An unknown kind such as 20 gets the bitmap class but
  // keeps FigureKind 20, so the switches treat it as unknown and not as a bitmap.
  switch (Kind) {
    case fkPoint:
    case fkContact:
      return std::make_unique<TPointFigure>(Kind);
    case fkLine:
    case fkRectangle:
    case fkFillRectangle:
      return std::make_unique<TLineFigure>(Kind);
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier:
      return std::make_unique<TPolyLineFigure>(Kind);
    case fkCircle:
    case fkFillCircle:
      return std::make_unique<TCircleFigure>(Kind);
    case fkArc:
    case fkPie:
    case fkChord:
      return std::make_unique<TArcFigure>(Kind);
    case fkChar:
      return std::make_unique<TCharFigure>(Kind);
    case fkTextInRect:
      return std::make_unique<TRectangleTextFigure>(Kind);
    default:  // fkBitmap, and the kinds this reader does not know
      return std::make_unique<TBitmapFigure>(Kind);
  }
}

int TFigures::AddFigure(std::unique_ptr<TExFontFigure> Figure) {
  // Steps back over the contacts at the end: with a line and two contacts in the list, a new
  // figure gets index 1. A new contact also goes in front of the existing contacts.
  int Index = Count();
  while (Index > 0 && FItems[Index - 1]->FigureKind == fkContact) --Index;
  FItems.insert(FItems.begin() + Index, std::move(Figure));
  // The new figure may be of a kind that is not a line, so the flag is worked out again. Append
  // and Insert in the class do not do this.
  CheckOnlyLines();
  return Index;
}

void TFigures::DeleteFigure(TExFontFigure* Figure) {
  for (auto it = FItems.begin(); it != FItems.end(); ++it)
    if (it->get() == Figure) {
      // Erasing destroys the figure, so the caller's pointer is dead afterwards, and the figure's
      // companion is told on the way. The iterator is invalid too, hence the immediate return. A
      // pointer that is not in the list changes nothing.
      FItems.erase(it);
      return;
    }
}

std::unique_ptr<TExFontFigure> TFigures::Extract(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  // Ownership leaves the slot first, so the erase removes an empty pointer. The figure is not
  // destroyed, and its companion link stays in force.
  auto Figure = std::move(FItems[Index]);
  FItems.erase(FItems.begin() + Index);
  return Figure;
}

int TFigures::GetContactNumber() const {
  int Result = 0;
  // Counts back from the end and stops at the first other figure, so a contact standing before a
  // line, for instance, is left out.
  for (int i = Count() - 1; i >= 0 && FItems[i]->FigureKind == fkContact; --i) ++Result;
  return Result;
}

// Adds bits to what Colors already holds, so the caller sets the starting value and can gather
// several lists into one set. AdjustColor 2 sets bit 2, value 4. The limit of 7 keeps the shift
// inside the byte and leaves out 255, the fixed colour.
void TFigures::GetColorsSet(uint8_t& Colors) const {
  for (const auto& F : FItems)
    if (F->FigureKind != fkBitmap && F->FigureKind != fkContact && F->AdjustColor <= 7)
      Colors |= static_cast<uint8_t>(1u << F->AdjustColor);
}

void TFigures::CheckOnlyLines() {
  // An empty list counts as lines only. Polygons, curves and filled rectangles clear the flag,
  // while points and contacts do not.
  OnlyLines = true;
  for (const auto& F : FItems) {
    const uint8_t k = F->FigureKind;
    if (k != fkPoint && k != fkLine && k != fkPolyline && k != fkRectangle && k != fkContact) {
      OnlyLines = false;
      return;
    }
  }
}

// A list without an owning symbol cannot be modified.
bool TFigures::CheckCanModify() const { return FCustomSymbol && FCustomSymbol->CheckCanModify(); }

void TFigures::LoadFromStream(QIODevice& S, int32_t Version) {
  // The old figures go before anything is read, so a read error does not bring them back; the list
  // then holds the figures completed up to that point.
  Clear();
  OnlyLines = StreamReadBoolean(S);
  const int32_t Number = StreamReadInteger(S);
  // A negative count is treated like 0 and gives an empty list, not a read error.
  if (Number <= 0) return;
  // Every figure has at least its kind, colour bytes and pen width.
  CheckStreamCount(S, Number, Version >= 7 ? 10 : 7);
  // Reserving is bounded by the check above: from version 7 on, 100 figures need at least 1000
  // bytes left in a random-access stream.
  FItems.reserve(Number);
  for (int32_t i = 0; i < Number; ++i) {
    // The enum has a fixed underlying type of uint8_t, so any stored byte is a valid value,
    // including those without a name.
    auto Figure = NewFigure(static_cast<TFigureKind>(StreamReadByte(S)));
    Figure->AdjustColor = StreamReadByte(S);
    Figure->FixedColor = StreamReadCardinal(S);
    Figure->PenWidth = Version >= 7 ? StreamReadSingle(S) : static_cast<float>(StreamReadByte(S));
    switch (Figure->FigureKind) {
      case fkPoint:
      case fkContact:
        static_cast<TPointFigure&>(*Figure).Pos = ReadFigurePoint(S, Version);
        break;
      case fkLine:
      case fkRectangle:
      case fkFillRectangle: {
        auto& F = static_cast<TLineFigure&>(*Figure);
        F.Pos[0] = ReadFigurePoint(S, Version);
        F.Pos[1] = ReadFigurePoint(S, Version);
        break;
      }
      case fkCircle:
      case fkFillCircle: {
        auto& F = static_cast<TCircleFigure&>(*Figure);
        F.Pos = ReadFigurePoint(S, Version);
        F.Radius = Version >= 10 ? StreamReadSingle(S) : static_cast<float>(StreamReadSmallint(S));
        break;
      }
      case fkArc:
      case fkPie:
      case fkChord: {
        auto& F = static_cast<TArcFigure&>(*Figure);
        F.Pos = ReadFigurePoint(S, Version);
        // Before version 10 an arc's radius was a Double, unlike the SmallInt of a circle, so the
        // two cases cannot share this line.
        F.Radius = Version >= 10 ? StreamReadSingle(S) : static_cast<float>(StreamReadDouble(S));
        F.Angle1 = ReadFigurePoint(S, Version);
        F.Angle2 = ReadFigurePoint(S, Version);
        break;
      }
      case fkChar: {
        auto& F = static_cast<TCharFigure&>(*Figure);
        F.Pos = ReadFigurePoint(S, Version);
        // Before version 15 one byte, taken as the code itself.
        F.Symbol = Version >= 15 ? static_cast<char16_t>(StreamReadWord(S)) : static_cast<char16_t>(StreamReadByte(S));
        F.Size = StreamReadInteger(S);
        F.FontStyles = StreamReadByte(S);
        F.FontName = StreamReadString(S);
        // In older records the byte is absent, and the figure keeps the 204 set by its class.
        if (Version >= 4) F.FontCharset = StreamReadByte(S);
        break;
      }
      case fkTextInRect: {
        auto& F = static_cast<TRectangleTextFigure&>(*Figure);
        F.Pos[0] = ReadFigurePoint(S, Version);
        F.Pos[1] = ReadFigurePoint(S, Version);
        F.Number = StreamReadInteger(S);
        F.FontStyles = StreamReadByte(S);
        F.FontName = StreamReadString(S);
        F.FixText = StreamReadString(S);
        if (Version >= 4) F.FontCharset = StreamReadByte(S);
        // Records before version 14 have no alignment byte; the figure keeps 0, centred.
        if (Version >= 14) F.TextAlignment = StreamReadByte(S);
        break;
      }
      case fkPolyline:
      case fkPolygon:
      case fkBezier:
      case fkFillBezier: {
        auto& F = static_cast<TPolyLineFigure&>(*Figure);
        const int32_t Points = StreamReadInteger(S);
        // 8 and 4 are the stored sizes of one point in the two forms. The check stands before
        // SetNumber, which allocates the whole array at once.
        CheckStreamCount(S, Points, Version >= 10 ? 8 : 4);
        F.SetNumber(Points);
        for (auto& P : F.Points) P = ReadFigurePoint(S, Version);
        break;
      }
      case fkBitmap: {
        auto& F = static_cast<TBitmapFigure&>(*Figure);
        F.Pos = ReadFigurePoint(S, Version);
        if (Version >= 8) {
          F.BitmapScale = StreamReadDouble(S);
          ReadPicture(S, F.Picture);
        } else if (StreamReadByte(S) == 1) {
          F.Picture.Kind = fpkBitmap;
          F.Picture.Data = ReadCountedBytes(S, StreamReadInteger(S));
        }
        break;
      }
      default:  // kinds above 16: the header only
        break;
    }
    // Appends directly instead of through AddFigure, which keeps the stored order and leaves
    // OnlyLines as read.
    FItems.push_back(std::move(Figure));
  }
}

// Takes no version: the fields and their order are those LoadFromStream expects for version 15, so
// a change to one side needs the same change on the other. It is not const because saving can
// reorder a text rectangle's corners.
void TFigures::SaveToStream(QIODevice& S) {
  StreamWriteBoolean(S, OnlyLines);
  StreamWriteInteger(S, Count());
  for (const auto& Figure : FItems) {
    StreamWriteByte(S, Figure->FigureKind);
    StreamWriteByte(S, Figure->AdjustColor);
    StreamWriteCardinal(S, Figure->FixedColor);
    StreamWriteSingle(S, Figure->PenWidth);
    switch (Figure->FigureKind) {
      case fkPoint:
      case fkContact:
        WriteFigurePoint(S, static_cast<TPointFigure&>(*Figure).Pos);
        break;
      case fkLine:
      case fkRectangle:
      case fkFillRectangle: {
        auto& F = static_cast<TLineFigure&>(*Figure);
        WriteFigurePoint(S, F.Pos[0]);
        WriteFigurePoint(S, F.Pos[1]);
        break;
      }
      case fkCircle:
      case fkFillCircle: {
        auto& F = static_cast<TCircleFigure&>(*Figure);
        WriteFigurePoint(S, F.Pos);
        StreamWriteSingle(S, F.Radius);
        break;
      }
      case fkArc:
      case fkPie:
      case fkChord: {
        auto& F = static_cast<TArcFigure&>(*Figure);
        WriteFigurePoint(S, F.Pos);
        StreamWriteSingle(S, F.Radius);
        WriteFigurePoint(S, F.Angle1);
        WriteFigurePoint(S, F.Angle2);
        break;
      }
      case fkChar: {
        auto& F = static_cast<TCharFigure&>(*Figure);
        WriteFigurePoint(S, F.Pos);
        // The cast keeps the 16 bits and the reader takes them back as a Word: code 0xF041 goes
        // out as -4031 and returns as 0xF041.
        StreamWriteSmallint(S, static_cast<int16_t>(F.Symbol));
        StreamWriteInteger(S, F.Size);
        StreamWriteByte(S, F.FontStyles);
        StreamWriteString(S, F.FontName);
        StreamWriteByte(S, F.FontCharset);
        break;
      }
      case fkTextInRect: {
        auto& F = static_cast<TRectangleTextFigure&>(*Figure);
        // This changes the figure in memory as well as the stored form: afterwards Pos[0] holds
        // the smaller X and Y.
        NormaliseTextRect(F);
        WriteFigurePoint(S, F.Pos[0]);
        WriteFigurePoint(S, F.Pos[1]);
        StreamWriteInteger(S, F.Number);
        StreamWriteByte(S, F.FontStyles);
        StreamWriteString(S, F.FontName);
        StreamWriteString(S, F.FixText);
        StreamWriteByte(S, F.FontCharset);
        StreamWriteByte(S, F.TextAlignment);
        break;
      }
      case fkPolyline:
      case fkPolygon:
      case fkBezier:
      case fkFillBezier: {
        auto& F = static_cast<TPolyLineFigure&>(*Figure);
        StreamWriteInteger(S, F.Number());
        for (const auto& P : F.Points) WriteFigurePoint(S, P);
        break;
      }
      case fkBitmap: {
        auto& F = static_cast<TBitmapFigure&>(*Figure);
        WriteFigurePoint(S, F.Pos);
        StreamWriteDouble(S, F.BitmapScale);
        WritePicture(S, F.Picture);
        break;
      }
      // An unknown kind has its header written and nothing more, which matches what the reader
      // takes for it.
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Adjust points

int TFigures::AdjustPointNumber(const TExFontFigure& Figure) {
  switch (Figure.FigureKind) {
    case fkPoint:
    case fkChar:
    case fkBitmap:
    case fkContact:
      return 1;
    case fkLine:
      return 2;
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier:
      return static_cast<const TPolyLineFigure&>(Figure).Number();
    case fkRectangle:
    case fkFillRectangle:
    case fkTextInRect:
      return 4;
    case fkCircle:
    case fkFillCircle:
      return 5;
    case fkArc:
    case fkPie:
    case fkChord:
      return 3;
    default:
      // The 0 makes GetAdjustPoint and MoveAdjustPointTo turn away an unknown kind before their
      // default branches, which cast to an arc.
      return 0;
  }
}

TSinglePoint TFigures::GetAdjustPoint(const TExFontFigure& Figure, int PointIndex, TAPKind& APKind) {
  // For an index out of range APKind is left untouched, so (0, 0) alone does not tell the caller
  // that there was no such point.
  if (PointIndex < 0 || PointIndex >= AdjustPointNumber(Figure)) return {0, 0};
  APKind = akVertex;
  switch (Figure.FigureKind) {
    case fkPoint:
    case fkChar:
    case fkBitmap:
    case fkContact:
      return static_cast<const TPointFigure&>(Figure).Pos;
    case fkLine:
      return static_cast<const TLineFigure&>(Figure).Pos[PointIndex];
    case fkPolyline:
    case fkPolygon:
      return static_cast<const TPolyLineFigure&>(Figure).Points[PointIndex];
    case fkBezier:
    case fkFillBezier:
      // Curve points run vertex, control, control, vertex: in a curve of 4 points, 0 and 3 are
      // vertices and 1 and 2 are controls.
      if (PointIndex % 3 != 0) APKind = akRib;
      return static_cast<const TPolyLineFigure&>(Figure).Points[PointIndex];
    case fkRectangle:
    case fkFillRectangle:
    case fkTextInRect: {
      // The corners go round from Pos[0], so index 2 is Pos[1] and the corners 1 and 3 are put
      // together from both points. MoveAdjustPointTo uses the same numbering.
      const auto& P = static_cast<const TLineFigure&>(Figure).Pos;
      switch (PointIndex) {
        case 0: return {P[0].x, P[0].y};
        case 1: return {P[1].x, P[0].y};
        case 2: return {P[1].x, P[1].y};
        default: return {P[0].x, P[1].y};
      }
    }
    case fkCircle:
    case fkFillCircle: {
      const auto& F = static_cast<const TCircleFigure&>(Figure);
      // The centre comes first, then the points to the right, above, to the left and below, with Y
      // pointing upwards.
      switch (PointIndex) {
        case 0: return F.Pos;
        case 1: return {F.Pos.x + F.Radius, F.Pos.y};
        case 2: return {F.Pos.x, F.Pos.y + F.Radius};
        case 3: return {F.Pos.x - F.Radius, F.Pos.y};
        default: return {F.Pos.x, F.Pos.y - F.Radius};
      }
    }
    default: {  // arcs, pies, chords
      const auto& F = static_cast<const TArcFigure&>(Figure);
      if (PointIndex == 0) {
        // A pie's outline passes through its centre, which stays a vertex; for arcs and chords the
        // centre is reported as akRib.
        if (F.FigureKind != fkPie) APKind = akRib;
        return F.Pos;
      }
      return PointIndex == 1 ? F.Angle1 : F.Angle2;
    }
  }
}

void TFigures::MoveAdjustPointTo(TExFontFigure& Figure, int PointIndex, const TSinglePoint& APos) {
  if (PointIndex < 0 || PointIndex >= AdjustPointNumber(Figure)) return;
  switch (Figure.FigureKind) {
    case fkPoint:
    case fkChar:
    case fkBitmap:
    case fkContact:
      static_cast<TPointFigure&>(Figure).Pos = APos;
      return;
    case fkLine:
      static_cast<TLineFigure&>(Figure).Pos[PointIndex] = APos;
      return;
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier:
      static_cast<TPolyLineFigure&>(Figure).Points[PointIndex] = APos;
      return;
    case fkRectangle:
    case fkFillRectangle:
    case fkTextInRect: {
      // Each corner owns one X and one Y, so the opposite corner stays put. With (0, 0) and (10,
      // 10), moving corner 1 to (12, -3) gives (0, -3) and (12, 10), and corner 3 remains (0, 10).
      // The points are not sorted, so a corner may be dragged past its opposite.
      auto& P = static_cast<TLineFigure&>(Figure).Pos;
      (PointIndex == 0 || PointIndex == 3 ? P[0].x : P[1].x) = APos.x;
      (PointIndex == 0 || PointIndex == 1 ? P[0].y : P[1].y) = APos.y;
      return;
    }
    case fkCircle:
    case fkFillCircle: {
      // A side handle uses just the distance along its own axis: with the centre at (10, 10),
      // moving handle 1 to (4, 50) gives radius 6. The absolute value keeps the radius from going
      // negative when the handle crosses the centre.
      auto& F = static_cast<TCircleFigure&>(Figure);
      if (PointIndex == 0)
        F.Pos = APos;
      else if (PointIndex == 1 || PointIndex == 3)
        F.Radius = std::fabs(APos.x - F.Pos.x);
      else
        F.Radius = std::fabs(APos.y - F.Pos.y);
      return;
    }
    default: {
      auto& F = static_cast<TArcFigure&>(Figure);
      if (PointIndex == 0) {
        // The shift has to be taken before Pos is overwritten. Moving both ray points by it keeps
        // the radius and the directions.
        const float dx = APos.x - F.Pos.x, dy = APos.y - F.Pos.y;
        F.Pos = APos;
        F.Angle1 = {F.Angle1.x + dx, F.Angle1.y + dy};
        F.Angle2 = {F.Angle2.x + dx, F.Angle2.y + dy};
        return;
      }
      TSinglePoint& Moved = PointIndex == 1 ? F.Angle1 : F.Angle2;
      TSinglePoint& Other = PointIndex == 1 ? F.Angle2 : F.Angle1;
      Moved = APos;
      // The moved point's distance from the centre becomes the new radius, and the other point is
      // scaled to match. With centre (0, 0), radius 5 and the other point at (0, 5), a move to (6,
      // 8) gives radius 10 and puts the other point at (0, 10).
      const double m = std::hypot(double(APos.x) - F.Pos.x, double(APos.y) - F.Pos.y);
      // Scaling divides by the old radius, so F.Radius may be replaced only after this block. At a
      // radius of 1 or less, zero included, the other point is left where it is.
      if (F.Radius > 1) {
        Other.x = F.Pos.x + static_cast<float>(std::round((double(Other.x) - F.Pos.x) * m / F.Radius));
        Other.y = F.Pos.y + static_cast<float>(std::round((double(Other.y) - F.Pos.y) * m / F.Radius));
      }
      F.Radius = static_cast<float>(m);
      return;
    }
  }
}

void TFigures::DeletePoint(TExFontFigure& Figure, int PointIndex) {
  if (!IsPolyKind(Figure.FigureKind)) return;
  auto& Points = static_cast<TPolyLineFigure&>(Figure).Points;
  const int N = static_cast<int>(Points.size());
  // An index outside the points, or a curve too short to lose a vertex with
  // its controls, leaves the figure as it is.
  if (PointIndex < 0 || PointIndex >= N) return;
  if (Figure.FigureKind == fkPolyline || Figure.FigureKind == fkPolygon) {
    Points.erase(Points.begin() + PointIndex);
    return;
  }
  if (N < 4) return;
  // A curve loses three points at a time, so a count of the form 3n + 1 stays of that form. An
  // inner vertex goes with the control on each side, an end vertex with the two controls next to
  // it. Of 7 points, deleting vertex 3 removes 2 to 4, vertex 0 removes 0 to 2, and vertex 6
  // removes 4 to 6. The split assumes that PointIndex is a vertex.
  int First = PointIndex - 1;
  if (PointIndex == 0)
    First = 0;
  else if (PointIndex == N - 1)
    First = N - 3;
  Points.erase(Points.begin() + First, Points.begin() + First + 3);
}

// Returns true when points were removed. Sorting a text rectangle's corners gives false even if
// they changed.
bool TFigures::DeleteBadPoints(TExFontFigure& Figure) {
  if (Figure.FigureKind == fkTextInRect) {
    NormaliseTextRect(static_cast<TRectangleTextFigure&>(Figure));
    return false;
  }
  if (Figure.FigureKind != fkPolyline && Figure.FigureKind != fkPolygon) return false;
  auto& P = static_cast<TPolyLineFigure&>(Figure).Points;
  bool Deleted = false;
  // Going from the end means an erase does not shift the pairs still to be compared. Two points
  // are kept even when they coincide.
  for (int i = static_cast<int>(P.size()) - 1; i >= 1; --i)
    if (SamePoint(P[i], P[i - 1]) && P.size() > 2) {
      P.erase(P.begin() + i);
      Deleted = true;
    }
  // A polygon's last point equal to its first would be a side of no length, so the copy at the end
  // goes.
  if (Figure.FigureKind == fkPolygon && P.size() > 2 && SamePoint(P.back(), P.front())) {
    P.pop_back();
    Deleted = true;
  }
  // Looks at three points in a row and drops the middle one when it lies on the line of its
  // neighbours. After an erase the next step compares the points that remain, so a long straight
  // run shrinks to its ends. The first and last points are not candidates.
  for (int b = static_cast<int>(P.size()) - 1; b >= 2; --b) {
    if (b >= static_cast<int>(P.size())) continue;
    const double dx1 = double(P[b - 1].x) - P[b - 2].x, dx2 = double(P[b].x) - P[b - 1].x;
    const double dy1 = double(P[b - 1].y) - P[b - 2].y, dy2 = double(P[b].y) - P[b - 1].y;
    // The steps are both vertical, both horizontal, or grow by nearly the same factor in X and Y.
    // For (0, 0), (1, 1), (3, 3) both factors are 2 and (1, 1) goes; for (0, 0), (10, 10), (20,
    // 21) they are 1 and 1.1, and the point stays. The tests against zero guard the divisions.
    const bool Redundant = (dx1 == 0 && dx2 == 0) || (dy1 == 0 && dy2 == 0) ||
                           (dx1 != 0 && dy1 != 0 && std::fabs(dx2 / dx1 - dy2 / dy1) < 0.01);
    if (Redundant && P.size() > 2) {
      P.erase(P.begin() + (b - 1));
      Deleted = true;
    }
  }
  return Deleted;
}

}  // namespace tavex
