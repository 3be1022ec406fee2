/*
 * Paints swatches, buttons, faded pictures, gradients and stretched graphics on a painter that the
 * caller owns. A graphic goes from DrawBitmapInRect through DrawBitmapInRectRotated to
 * DrawGraphicInParallelogram, which hands a raster its corners or sets up a world transform and
 * passes on to PlayMetafileSmoothed or DrawBitmapClipped. Painter changes are mostly bracketed by
 * save and restore, but ApplyStretchMode and ScaleWorldTransform leave theirs in place, and a
 * successful SetParallelogramTransform leaves one save for its caller to undo. The only state kept
 * between calls is the default font name.
 */
#include "controls/drawing/drawing.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <qdrawutil.h>

#include "controls/drawing/metafile.h"
#include "controls/kit/themes.h"
#include "platform/ui/image_list.h"

namespace tavex {

// Indexed with State & 3, so the table must keep four entries; state 5, for example, wraps to
// entry 1 and draws opaque.
const uint8_t DrawStateOpacity[4] = {128, 255, 139, 192};

namespace {

// Right and bottom of a rectangle as exclusive edges.
int DrwRight(const QRect& R) { return R.x() + R.width(); }
// QRect::right() and bottom() name the last pixel inside, one less than these edges: for x 0 and
// width 20, right() is 19 while DrwRight gives 20.
int DrwBottom(const QRect& R) { return R.y() + R.height(); }

QColor DrwColor(TColor C) { return ToQColor(ColorToRGB(C)); }

// A one-pixel frame on the edge pixels of R.
void DrwFrame(QPainter* P, const QRect& R, const QColor& C) {
  if (R.width() <= 0 || R.height() <= 0) return;
  P->save();
  P->setRenderHint(QPainter::Antialiasing, false);
  P->setPen(QPen(C, 0));
  P->setBrush(Qt::NoBrush);
  // The outline of drawRect reaches one pixel past the given width and height, so the rectangle is
  // shrunk first: 20 x 16 at the origin is passed as 19 x 15 and marks columns 0 to 19 and rows 0
  // to 15.
  P->drawRect(R.adjusted(0, 0, -1, -1));
  P->restore();
}

// The tolerance is relative for large values and absolute below 1: around 1000 two numbers may
// differ by 1e-6, around 0 by 1e-9.
bool DrwSame(double A, double B) { return std::fabs(A - B) <= 1e-9 * std::max({1.0, std::fabs(A), std::fabs(B)}); }
bool DrwSamePoint(const TDoublePoint& A, const TDoublePoint& B) { return DrwSame(A.X, B.X) && DrwSame(A.Y, B.Y); }

// Stays empty until InitDefaultFontName runs; DefaultFontName takes emptiness as the sign that no
// face has been picked yet.
QString gDefaultFontName;

}  // namespace

// ---------------------------------------------------------------------------

void DrawNoneMark(QPainter* Canvas, const QRect& Rect) {
  if (!Canvas) return;
  Canvas->save();
  Canvas->setRenderHint(QPainter::Antialiasing, false);
  Canvas->fillRect(Rect, Qt::white);
  Canvas->setPen(QPen(Qt::black, 0));
  // The inclusive right() and bottom() are wanted here, so that both diagonals end on the corner
  // pixels of the box and not one pixel outside.
  Canvas->drawLine(QPoint(Rect.left(), Rect.top()), QPoint(Rect.right(), Rect.bottom()));
  Canvas->drawLine(QPoint(Rect.left(), Rect.bottom()), QPoint(Rect.right(), Rect.top()));
  Canvas->restore();
}

void DrawUndefinedMark(QPainter* Canvas, const QRect& Rect) {
  if (!Canvas) return;
  Canvas->save();
  Canvas->fillRect(Rect, Qt::white);
  QFont F(DefaultFontName());
  F.setPointSize(7);
  F.setBold(true);
  Canvas->setFont(F);
  Canvas->setPen(Qt::black);
  // Places the glyph's top-left corner a little left of and above the middle: a 14 x 10 box at (3,
  // 3) gives X = 20 / 2 - 2 = 8 and Y = 16 / 2 - 5 = 3. The 100 x 100 text box below only gives
  // the glyph room.
  const int X = (Rect.left() + DrwRight(Rect)) / 2 - 2;
  const int Y = (Rect.top() + DrwBottom(Rect)) / 2 - 5;
  Canvas->drawText(QRect(X, Y, 100, 100), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("?"));
  Canvas->restore();
}

// Works inwards by shrinking R: two margin rings, one silver ring, then the interior. A 20 x 16
// box leaves 14 x 10 at (3, 3), and a box of six pixels or less in either direction has no
// interior at all.
void DrawColorSwatch(QPainter* Canvas, TColor Color, const QRect& Rect, bool Selected) {
  if (!Canvas) return;
  QRect R = Rect;
  const QColor Margin = Selected ? DrwColor(clHighlight) : Canvas->brush().color();
  for (int I = 0; I < 2; ++I) {
    DrwFrame(Canvas, R, Margin);
    R.adjust(1, 1, -1, -1);
  }
  DrwFrame(Canvas, R, DrwColor(clSilver));
  R.adjust(1, 1, -1, -1);
  if (R.width() <= 0 || R.height() <= 0) return;
  // clNone and -1 stand for marks and not for colours, so they are sorted out before the value
  // reaches DrwColor.
  if (Color == clNone)
    DrawNoneMark(Canvas, R);
  else if (Color == -1)
    DrawUndefinedMark(Canvas, R);
  else
    Canvas->fillRect(R, DrwColor(Color));
}

// ---------------------------------------------------------------------------

int32_t GetButtonWidth(QPainter* Canvas, const QString& Caption, int32_t ImageIndex, bool Narrow) {
  // Without a caption the width is fixed, and an image takes precedence over Narrow.
  if (Caption.isEmpty()) return ImageIndex >= 0 ? 21 : (Narrow ? 11 : 17);
  const QFontMetrics M(Canvas ? Canvas->font() : QApplication::font());
  // The extra width matches the caption area in DrawButton: 4 pixels on each side leave 1 spare of
  // the 9, and with an image another 11 are taken, leaving 1 spare of the 20. Change these numbers
  // together, or captions will be elided on buttons that have room.
  return M.horizontalAdvance(Caption) + (ImageIndex >= 0 ? 20 : 9);
}

int32_t GetButtonWidthInRect(QPainter* Canvas, const QRect& Rect, const QString& Caption, bool Narrow,
                             int32_t ImageIndex) {
  return std::min(GetButtonWidth(Canvas, Caption, ImageIndex, Narrow), Rect.width());
}

int32_t DrawButton(QPainter* Canvas, const QRect& Rect, bool Pressed, bool Narrow, int32_t ImageIndex,
                   const ui::TImageList* Images, bool Hot, bool RightAligned, const QString& Caption,
                   bool Disabled) {
  if (!Canvas) return 0;
  const int32_t W = GetButtonWidthInRect(Canvas, Rect, Caption, Narrow, ImageIndex);
  QRect R = Rect;
  // setLeft moves the left edge and keeps the right one, so the width becomes W: for a 60-pixel
  // row at 0 and W = 17 the button covers columns 43 to 59.
  if (RightAligned)
    R.setLeft(DrwRight(Rect) - W);
  else
    R.setWidth(W);
  // A button with neither caption nor image shows a down arrow, in both the styled and the classic
  // branch.
  const bool Plain = Caption.isEmpty() && ImageIndex < 0;
  Canvas->save();
  if (UseVisualStyles() && QApplication::style()) {
    QStyle* S = QApplication::style();
    QStyleOptionButton O;
    O.rect = R;
    O.palette = QApplication::palette();
    O.state = QStyle::State_Raised;
    if (!Disabled) O.state |= QStyle::State_Enabled;
    // Disabled overrides both pressed and hot, and pressed overrides hot, so the style gets at
    // most one of State_Sunken and State_MouseOver.
    if (!Disabled && Pressed) O.state = (O.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    if (!Disabled && !Pressed && Hot) O.state |= QStyle::State_MouseOver;
    S->drawControl(QStyle::CE_PushButtonBevel, &O, Canvas, nullptr);
    if (Plain) {
      QStyleOption A;
      A.rect = R.adjusted(2, 2, -2, -2);
      A.palette = O.palette;
      A.state = O.state;
      S->drawPrimitive(QStyle::PE_IndicatorArrowDown, &A, Canvas, nullptr);
    }
  } else {
    Canvas->setRenderHint(QPainter::Antialiasing, false);
    QPalette Pal;
    Pal.setColor(QPalette::Button, DrwColor(clBtnFace));
    Pal.setColor(QPalette::Light, DrwColor(clBtnHighlight));
    Pal.setColor(QPalette::Midlight, DrwColor(cl3DLight));
    Pal.setColor(QPalette::Dark, DrwColor(clBtnShadow));
    Pal.setColor(QPalette::Shadow, DrwColor(cl3DDkShadow));
    const QBrush Face(DrwColor(clBtnFace));
    if (Pressed && !Disabled)
      qDrawPlainRect(Canvas, R, DrwColor(clBtnShadow), 1, &Face);
    else
      qDrawWinButton(Canvas, R, Pal, false, &Face);
    if (Plain) {
      const int CX = (R.left() + DrwRight(R)) / 2;
      const int CY = (R.top() + DrwBottom(R)) / 2;
      // The arrow is a triangle hung around the centre, smaller on buttons under 10 pixels wide.
      // For a 17 x 20 button at x = 43 the centre is (51, 10) and Sz is 4, giving the points (47,
      // 8), (56, 8) and (51, 13).
      const int Sz = R.width() >= 10 ? 4 : 3;
      QPolygon T;
      T << QPoint(CX - Sz, CY - Sz + 2) << QPoint(CX + Sz + 1, CY - Sz + 2) << QPoint(CX, CY + Sz - 1);
      Canvas->setPen(Qt::NoPen);
      Canvas->setBrush(DrwColor(clBtnText));
      Canvas->drawPolygon(T);
    }
  }
  // Restoring here drops the pen, brush and hints set for the face, so the caption below is drawn
  // with the caller's own font and pen, the font GetButtonWidth measured.
  Canvas->restore();
  // The caption area: 4 pixels in from the sides, 1 down and 2 up.
  QRect C(QPoint(R.left() + 4, R.top() + 1), QPoint(DrwRight(R) - 4 - 1, DrwBottom(R) - 2 - 1));
  if (Images && ImageIndex >= 0) {
    Images->Draw(*Canvas, C.left(), C.top(), ImageIndex, !Disabled);
    // The image takes 11 pixels of the caption area, so the text starts 15 pixels from the
    // button's left edge.
    C.setLeft(C.left() + 11);
  }
  // Rect may have cut W below the wanted width. The area is W - 8 pixels wide, or W - 19 after an
  // image, so it can run out and the caption is then left off; otherwise text that is too long
  // ends in an ellipsis.
  if (!Caption.isEmpty() && C.width() > 0) {
    const QString Shown = QFontMetrics(Canvas->font()).elidedText(Caption, Qt::ElideRight, C.width());
    Canvas->drawText(C, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Shown);
  }
  return W;
}

// ---------------------------------------------------------------------------

bool FontFamilyExists(const QString& Name) {
  const QStringList Families = QFontDatabase::families();
  return std::any_of(Families.begin(), Families.end(),
                     [&](const QString& F) { return F.compare(Name, Qt::CaseInsensitive) == 0; });
}

QString PickDefaultFontName(bool (*Exists)(const QString&)) {
  // The order of the list is the order of preference. A null Exists rejects both names, which
  // leads straight to the system font.
  for (const char* Face : {"Tahoma", "Microsoft Sans Serif"})
    if (Exists && Exists(QString::fromLatin1(Face))) return QString::fromLatin1(Face);
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

void InitDefaultFontName() { gDefaultFontName = PickDefaultFontName(&FontFamilyExists); }

QString DefaultFontName() {
  // Covers callers that ask before InitDefaultFontName has run; afterwards the stored name is
  // returned without searching the font families again.
  if (gDefaultFontName.isEmpty()) InitDefaultFontName();
  return gDefaultFontName;
}

// ---------------------------------------------------------------------------

void DrawBitmapBlended(QPainter* Canvas, int32_t X, int32_t Y, uint8_t Opacity, const QImage* Bitmap,
                       int32_t Height, int32_t Width) {
  if (!Canvas || !Bitmap || Bitmap->isNull()) return;
  const QRect Target(X, Y, Width, Height);
  if (Opacity == 255) {
    Canvas->drawImage(Target, *Bitmap);
    return;
  }
  Canvas->save();
  // Multiplies into the opacity already set on the painter instead of replacing it, so a painter
  // at 0.5 draws a bitmap of Opacity 128 at about 0.25.
  Canvas->setOpacity(Canvas->opacity() * Opacity / 255.0);
  Canvas->drawImage(Target, *Bitmap);
  Canvas->restore();
}

void DrawBitmapAt(QPainter* Canvas, int32_t X, int32_t Y, uint8_t Opacity, const QImage* Bitmap) {
  // The check is needed here although DrawBitmapBlended repeats it, because the size is read from
  // the bitmap before that call.
  if (!Bitmap) return;
  DrawBitmapBlended(Canvas, X, Y, Opacity, Bitmap, Bitmap->height(), Bitmap->width());
}

void DrawBitmapForState(QPainter* Canvas, int32_t X, int32_t Y, uint8_t State, const QImage* Bitmap) {
  DrawBitmapAt(Canvas, X, Y, DrawStateOpacity[State & 3], Bitmap);
}

// Scales the three colour bytes by Alpha and writes Alpha itself into the top byte; whatever Pixel
// had there is ignored.
uint32_t PremultiplyColor(uint32_t Pixel, uint8_t Alpha) {
  // Adding 127 before the division rounds to the nearest value. For 0x00FF8000 and Alpha 128, red
  // gives (32640 + 127) / 255 = 128 and green (16384 + 127) / 255 = 64, so the result is
  // 0x80804000.
  auto Mul = [&](uint32_t V) { return (V * Alpha + 127) / 255; };
  return (uint32_t(Alpha) << 24) | (Mul((Pixel >> 16) & 0xFF) << 16) | (Mul((Pixel >> 8) & 0xFF) << 8) |
         Mul(Pixel & 0xFF);
}

void DrawImageBlended(QPainter* Canvas, int32_t X, int32_t Y, uint8_t Opacity, int32_t ImageIndex,
                      const ui::TImageList* Images, int32_t Height, int32_t Width) {
  if (!Canvas || !Images) return;
  // An opaque picture at its natural size needs no fading or stretching, so the image list draws
  // it directly.
  if (Opacity == 255 && Width == Images->Width() && Height == Images->Height()) {
    Images->Draw(*Canvas, X, Y, ImageIndex, true);
    return;
  }
  const QImage Source = Images->Image(ImageIndex);
  if (Source.isNull()) return;
  // Every channel of the premultiplied picture is scaled by the opacity,
  // and the result is blended with the opacity again.
  QImage Faded = Source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  for (int Row = 0; Row < Faded.height(); ++Row) {
    // Reading a row as 32-bit pixels relies on the format chosen above. The non-const scanLine
    // also detaches Faded from any data it shares with Source, so the image list's picture is not
    // altered.
    auto* Line = reinterpret_cast<uint32_t*>(Faded.scanLine(Row));
    for (int Col = 0; Col < Faded.width(); ++Col) {
      const uint32_t P = Line[Col];
      const uint32_t A = (P >> 24) * Opacity / 255;
      // PremultiplyColor puts Opacity in the top byte, which would make transparent pixels
      // visible. It is masked off and replaced by the pixel's own alpha scaled by Opacity: at 128,
      // alpha 255 becomes 128 and alpha 0 stays 0.
      Line[Col] = (PremultiplyColor(P, Opacity) & 0x00FFFFFFu) | (A << 24);
    }
  }
  Canvas->save();
  Canvas->setOpacity(Canvas->opacity() * Opacity / 255.0);
  Canvas->drawImage(QRect(X, Y, Width, Height), Faded);
  Canvas->restore();
}

void DrawImageForState(QPainter* Canvas, int32_t X, int32_t Y, uint8_t State, int32_t ImageIndex,
                       const ui::TImageList* Images) {
  if (!Images) return;
  DrawImageBlended(Canvas, X, Y, DrawStateOpacity[State & 3], ImageIndex, Images, Images->Height(),
                   Images->Width());
}

void FillGradient(QPainter* Canvas, TColor StartColor, TColor EndColor, uint8_t Direction, const QRect& Rect) {
  if (!Canvas || Rect.isEmpty()) return;
  // The gradient ends on the exclusive edge, so the last pixel falls just short of EndColor. Every
  // Direction other than 0 runs from top to bottom.
  QLinearGradient G(QPointF(Rect.left(), Rect.top()),
                    Direction == 0 ? QPointF(DrwRight(Rect), Rect.top()) : QPointF(Rect.left(), DrwBottom(Rect)));
  G.setColorAt(0, DrwColor(StartColor));
  G.setColorAt(1, DrwColor(EndColor));
  Canvas->fillRect(Rect, G);
}

// ---------------------------------------------------------------------------

int32_t ChooseStretchMode(uint8_t Smoothing, int32_t SourceWidth, int32_t SourceHeight, double Scale) {
  using enum TStretchMode;
  // Values above 3, including the 255 that callers use for leaving the quality alone, select no
  // mode.
  if (Smoothing > 3) return int32_t(smNone);
  // The product is taken in 64 bits because two large sides can overflow 32. The limit itself is
  // still allowed: 4096 x 4096 is exactly 16777216 and keeps its mode, while 4097 x 4096 falls
  // back.
  if (int64_t(SourceWidth) * int64_t(SourceHeight) > 16777216 || Scale > 256) return int32_t(smColorOnColor);
  // Indexed by Smoothing and not by the enum's values: Smoothing 0 yields smColorOnColor, whose
  // value is 3.
  static constexpr TStretchMode Modes[4] = {smColorOnColor, smBlackOnWhite, smWhiteOnBlack, smHalftone};
  return int32_t(Modes[Smoothing]);
}

void ApplyStretchMode(QPainter* Canvas, int32_t Mode) {
  if (!Canvas || Mode == int32_t(TStretchMode::smNone)) return;
  // Every mode except smHalftone switches the hint off, even if the caller had it on, so callers
  // that care need a save around this call.
  Canvas->setRenderHint(QPainter::SmoothPixmapTransform, Mode == int32_t(TStretchMode::smHalftone));
}

bool ParallelogramTransform(const TDoublePoint& A, const TDoublePoint& B, double Size, const TDoublePoint& C,
                            QTransform& Result) {
  if (DrwSamePoint(A, B) || DrwSamePoint(A, C) || DrwSamePoint(B, C) || Size == 0) return false;
  // World x runs along B to C and world y along A to B, each divided by Size. For A (10, 20), B
  // (10, 120), C (210, 120) and Size 1000 the factors are 0.2 and 0.1, so (1000, 1000) maps to
  // (210, 120), which is C.
  const float M11 = float((C.X - B.X) / Size), M12 = float((C.Y - B.Y) / Size);
  const float M21 = float((B.X - A.X) / Size), M22 = float((B.Y - A.Y) / Size);
  if (!((M11 != 0 || M21 != 0) && (M22 != 0 || M12 != 0))) return false;
  // Three distinct corners can still lie on one line; (0, 0), (10, 10), (20, 20) make all four
  // factors equal and the determinant 0. Result is written only after this test, so a failure
  // leaves it as it was.
  const double Det = double(M11) * M22 - double(M12) * M21;
  if (Det == 0 || !std::isfinite(Det)) return false;
  Result = QTransform(M11, M12, M21, M22, float(A.X), float(A.Y));
  return true;
}

bool SetParallelogramTransform(QPainter* Canvas, const TDoublePoint& A, const TDoublePoint& B, double Size,
                               const TDoublePoint& C) {
  QTransform T;
  if (!Canvas || !ParallelogramTransform(A, B, Size, C, T)) return false;
  // Saved only once a transform exists, so a false return leaves nothing to restore.
  Canvas->save();
  Canvas->setWorldTransform(T, true);
  return true;
}

void ScaleWorldTransform(QPainter* Canvas, double ScaleX, double ScaleY) {
  if (Canvas) Canvas->scale(ScaleX, ScaleY);
}

bool StretchBitmapClipped(const QRect& Rect, const QImage& Bitmap, QPainter* Canvas, uint8_t Smoothing, bool NoClip,
                          QPainter::CompositionMode Rop, const QRect& ClipRect) {
  if (!Canvas || Bitmap.isNull() || Rect.width() <= 0 || Rect.height() <= 0) return false;
  // Source pixels per target unit: below 1 when magnifying, above 1 when shrinking. The axes are
  // independent, so one may magnify while the other shrinks.
  const double Sx = double(Bitmap.width()) / Rect.width();
  const double Sy = double(Bitmap.height()) / Rect.height();
  if (Sx == 0 || Sy == 0) return false;
  const QRect T0 = NoClip ? Rect : Rect.intersected(ClipRect);
  if (T0.isEmpty()) return false;

  // One axis: the source window [Src, Src + SrcLen) and the target span
  // [Lo, Hi) it is drawn into. The source starts at the pixel under the
  // clip's edge, and when magnifying the target is widened to whole source
  // pixels, so a clipped zoom lands on the same grid as an unclipped one.
  struct Span {
    int Src, SrcLen, Lo, Hi;
  };
  // Example: 100 source pixels over 0 to 1000, clipped to 205 to 505, give S = 0.1 and V = 20.5,
  // so Src is 20 and Frac 0.5. Magnifying then sets Lo to 205 - 5 = 200, Hi to 10 + 300 + 200 =
  // 510 and SrcLen to 31, which puts source pixels 20 to 50 exactly where the unclipped zoom has
  // them.
  auto Axis = [](int RLo, int RHi, int TLo, int THi, double S, int Size) {
    Span Out{0, Size, TLo, THi};
    double Frac = 0;
    if (RLo < TLo) {
      const double V = (TLo - RLo) * S;
      Out.Src = int(std::floor(V));
      Frac = V - std::floor(V);
    }
    Out.SrcLen = Size - Out.Src;
    // Drops only source pixels that lie wholly beyond the far edge of the clip; rounding down
    // keeps one that is partly visible.
    if (THi < RHi) Out.SrcLen -= int(std::floor(S * (RHi - THi)));
    if (1 / S > 1) {
      const double F = 1 / S;
      Out.Lo = int(std::lround(TLo - F * Frac));
      Out.Hi = int(std::lround(F + F * std::trunc((THi - Out.Lo) / F) + Out.Lo));
      Out.SrcLen = int(std::lround((Out.Hi - Out.Lo) / F));
    }
    // The extra pixel added to Hi can run past the bitmap. Unclipped, 100 pixels over 0 to 1000
    // come out as Hi = 1010 and SrcLen = 101, and this trims them back to 1000 and 100.
    if (Out.Src + Out.SrcLen > Size) {
      Out.SrcLen = Size - Out.Src;
      if (1 / S > 1) Out.Hi = int(std::lround(Out.Lo + Out.SrcLen / S));
    }
    return Out;
  };
  const Span H = Axis(Rect.left(), DrwRight(Rect), T0.left(), DrwRight(T0), Sx, Bitmap.width());
  const Span V = Axis(Rect.top(), DrwBottom(Rect), T0.top(), DrwBottom(T0), Sy, Bitmap.height());
  if (H.SrcLen <= 0 || V.SrcLen <= 0 || H.Hi <= H.Lo || V.Hi <= V.Lo) return false;

  Canvas->save();
  // The size limit is tested against the cropped source window, so a huge bitmap can still be
  // smoothed when only a small part of it shows.
  if (Smoothing != 255) ApplyStretchMode(Canvas, ChooseStretchMode(Smoothing, H.SrcLen, V.SrcLen, std::max(Sx, Sy)));
  Canvas->setCompositionMode(Rop);
  Canvas->drawImage(QRect(H.Lo, V.Lo, H.Hi - H.Lo, V.Hi - V.Lo), Bitmap, QRect(H.Src, V.Src, H.SrcLen, V.SrcLen));
  Canvas->restore();
  return true;
}

bool DrawBitmapClipped(const QRect& Rect, const QImage& Bitmap, QPainter* Canvas, uint8_t Smoothing) {
  if (!Canvas || !Canvas->device()) return false;
  QPaintDevice* Dev = Canvas->device();
  // A QPicture records commands for later replay and has no visible area to crop to, so the whole
  // bitmap goes into it.
  const bool NoClip = Dev->devType() == QInternal::Picture;
  QRect Clip;
  if (!NoClip) {
    // Maps the device area back into world coordinates, the space Rect is given in. Under a
    // rotation mapRect returns the bounding box, so the crop may keep too much but does not cut
    // visible parts.
    QRectF Visible = Canvas->combinedTransform().inverted().mapRect(QRectF(0, 0, Dev->width(), Dev->height()));
    if (Canvas->hasClipping()) Visible = Visible.intersected(Canvas->clipBoundingRect());
    // Rounds outwards, so pixels that are only partly visible stay inside the clip.
    Clip = Visible.toAlignedRect();
  }
  return StretchBitmapClipped(Rect, Bitmap, Canvas, Smoothing, NoClip, Canvas->compositionMode(), Clip);
}

// ---------------------------------------------------------------------------

TDrawGraphic TDrawGraphic::FromBitmap(const QImage& Image) {
  TDrawGraphic G;
  G.FBitmap = Image;
  G.FWidth = Image.width();
  G.FHeight = Image.height();
  return G;
}

// The nominal size comes from the caller and is what PlayMetafileSmoothed scales by; the picture's
// own bounds are not consulted.
TDrawGraphic TDrawGraphic::FromMetafile(const QPicture& Picture, int32_t Width, int32_t Height) {
  TDrawGraphic G;
  G.FMetafile = Picture;
  G.FHasMetafile = true;
  G.FWidth = Width;
  G.FHeight = Height;
  return G;
}

// Keeps the bare pointer without owning it, so the raster must outlive the graphic. Its size is
// read once here and does not follow later changes.
TDrawGraphic TDrawGraphic::FromRaster(IParallelogramRaster* Raster) {
  TDrawGraphic G;
  G.FRaster = Raster;
  if (Raster) {
    G.FWidth = Raster->Width();
    G.FHeight = Raster->Height();
  }
  return G;
}

TDrawGraphic TDrawGraphic::FromEnhMetafile(std::shared_ptr<const TEnhMetafile> Metafile) {
  TDrawGraphic G;
  G.FEnhMetafile = std::move(Metafile);
  if (G.FEnhMetafile) {
    // Read through the member because the parameter has been moved from. A null metafile leaves
    // the size at 0 and the graphic empty.
    G.FWidth = G.FEnhMetafile->Width();
    G.FHeight = G.FEnhMetafile->Height();
  }
  return G;
}

// The first kind present decides. A raster counts as non-empty whatever its size, and a recorded
// picture is judged without its nominal size, so the drawing functions test width and height as
// well.
bool TDrawGraphic::Empty() const {
  if (FRaster) return false;
  if (FEnhMetafile) return FWidth <= 0 || FHeight <= 0;
  if (FHasMetafile) return FMetafile.isNull();
  return FBitmap.isNull();
}

int32_t TDrawGraphic::Width() const { return FWidth; }
int32_t TDrawGraphic::Height() const { return FHeight; }

void PlayMetafileSmoothed(QPainter* Canvas, const QRectF& Rect, const TDrawGraphic& Metafile, uint8_t Smoothing) {
  if (const TEnhMetafile* Emf = Metafile.EnhMetafile()) {
    if (Canvas) Emf->Play(Canvas, Rect, Smoothing);
    return;
  }
  const QPicture* Picture = Metafile.Metafile();
  if (!Canvas || !Picture || Metafile.Width() <= 0 || Metafile.Height() <= 0) return;
  Canvas->save();
  Canvas->translate(Rect.topLeft());
  Canvas->scale(Rect.width() / Metafile.Width(), Rect.height() / Metafile.Height());
  if (Smoothing != 255) {
    // Read after the scale above, so it covers both the fit into Rect and any outer transform. The
    // row lengths are the scales along the picture's two axes, also when rotated, and the larger
    // one picks the mode.
    const QTransform& W = Canvas->worldTransform();
    const double Factor = std::max(std::hypot(W.m11(), W.m12()), std::hypot(W.m21(), W.m22()));
    ApplyStretchMode(Canvas, ChooseStretchMode(Smoothing, Metafile.Width(), Metafile.Height(), Factor));
  }
  Canvas->drawPicture(0, 0, *Picture);
  Canvas->restore();
}

void DrawGraphicInParallelogram(QPainter* Canvas, const TDoublePoint& P0, const TDoublePoint& P1,
                                const TDoublePoint& P2, const TDrawGraphic& Graphic, uint8_t Smoothing,
                                bool TextAsPaths) {
  (void)TextAsPaths;  // text of a recorded picture is drawn as outlines under any transform
  if (!Canvas || Graphic.Empty() || Graphic.Width() < 1 || Graphic.Height() <= 0) return;
  if (IParallelogramRaster* Raster = Graphic.Raster()) {
    Raster->SetSmoothDraw(Smoothing == 3);
    QRectF Source(0, 0, Raster->Width(), Raster->Height());
    // The fourth corner, top-right, completes the parallelogram: (0, 0), (0, 20), (40, 20) give
    // (40, 0). Dest lists top-left, top-right, bottom-left, a different order from P0, P1, P2.
    const TDoublePoint P3{P0.X + P2.X - P1.X, P0.Y + P2.Y - P1.Y};
    TParallelogramF Dest{{TSinglePoint{float(P0.X), float(P0.Y)}, TSinglePoint{float(P3.X), float(P3.Y)},
                          TSinglePoint{float(P1.X), float(P1.Y)}}};
    Raster->DrawTo(Canvas, Dest, Source);
    return;
  }
  // From here on the target is the square from 0 to 1000 on both axes, so the rectangles drawn
  // below must use the same 1000. On failure nothing was saved, hence the plain return.
  if (!SetParallelogramTransform(Canvas, P0, P1, 1000, P2)) return;
  if (Smoothing != 255) {
    const double Sx = std::hypot(P2.X - P1.X, P2.Y - P1.Y) / Graphic.Width();
    const double Sy = std::hypot(P1.X - P0.X, P1.Y - P0.Y) / Graphic.Height();
    ApplyStretchMode(Canvas, ChooseStretchMode(Smoothing, Graphic.Width(), Graphic.Height(), std::max(Sx, Sy)));
  }
  if (Graphic.Metafile() || Graphic.EnhMetafile())
    PlayMetafileSmoothed(Canvas, QRectF(0, 0, 1000, 1000), Graphic, Smoothing);
  else if (const QImage* Bitmap = Graphic.Bitmap())
    DrawBitmapClipped(QRect(0, 0, 1000, 1000), *Bitmap, Canvas, Smoothing);
  // Pairs with the save made inside SetParallelogramTransform.
  Canvas->restore();
}

void DrawBitmapInRectRotated(QPainter* Canvas, const QRect& Rect, const TDrawGraphic& Graphic, uint8_t Smoothing,
                             bool TextAsPaths, double Angle) {
  if (!Canvas || Graphic.Empty() || Graphic.Width() < 1 || Graphic.Height() < 1) return;
  const double L = Rect.left(), T = Rect.top(), R = DrwRight(Rect), B = DrwBottom(Rect);
  const double CX = (L + R) / 2, CY = (T + B) / 2;
  const double Cs = std::cos(Angle), Sn = std::sin(Angle);
  // Rotates about the centre of Rect by Angle in radians, clockwise on a painter whose y axis
  // points down. For QRect(50, 75, 100, 50) and a quarter turn the centre is (100, 100) and the
  // top-left corner (50, 75) moves to (125, 50).
  auto Turn = [&](double X, double Y) {
    return TDoublePoint{CX + Cs * (X - CX) - Sn * (Y - CY), CY + Sn * (X - CX) + Cs * (Y - CY)};
  };
  try {
    DrawGraphicInParallelogram(Canvas, Turn(L, T), Turn(L, B), Turn(R, B), Graphic, Smoothing, TextAsPaths);
  } catch (...) {
    // A graphic that fails to draw leaves the cell empty.
  }
}

void DrawBitmapInRect(QPainter* Canvas, const QRect& Rect, const TDrawGraphic& Graphic, uint8_t Smoothing,
                      bool TextAsPaths) {
  DrawBitmapInRectRotated(Canvas, Rect, Graphic, Smoothing, TextAsPaths, 0);
}

}  // namespace tavex
