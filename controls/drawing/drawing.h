#pragma once
// Stateless drawing routines shared by the controls, the property inspector
// and the map: colour sample boxes, small push buttons, pictures drawn at a
// constant opacity, gradients, and any picture drawn into a parallelogram
// through a world transform with a chosen stretch quality.

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <memory>

#include "core/colours/colours.h"
#include "controls/drawing/parallelogram_raster.h"
#include "core/geometry/records.h"


namespace tavex {

namespace ui {
class TImageList;
}
class TEnhMetafile;

// Opacity of a picture by draw state: 0 disabled, 1 enabled, 2 and 3 for
// the callers that fade less.
extern const uint8_t DrawStateOpacity[4];

// Stretch qualities (the values of the classic stretch modes). Scoped: the
// map surfaces and the browser items have an smNone of their own.
enum class TStretchMode : int32_t {
  smNone = 0,
  smBlackOnWhite = 1,
  smWhiteOnBlack = 2,
  smColorOnColor = 3,
  smHalftone = 4,
};

// --- Colour sample box and its marks -------------------------------------

void DrawNoneMark(QPainter* Canvas, const QRect& Rect);
void DrawUndefinedMark(QPainter* Canvas, const QRect& Rect);
// Selected paints the two-pixel margin in the highlight colour, else in the
// painter's brush colour.
void DrawColorSwatch(QPainter* Canvas, TColor Color, const QRect& Rect, bool Selected);

// --- Buttons -------------------------------------------------------------

int32_t GetButtonWidth(QPainter* Canvas, const QString& Caption, int32_t ImageIndex, bool Narrow);
int32_t GetButtonWidthInRect(QPainter* Canvas, const QRect& Rect, const QString& Caption, bool Narrow,
                             int32_t ImageIndex);
// Draws the button at the right or left end of Rect; returns its width.
// The face follows UseVisualStyles() of the control kit.
int32_t DrawButton(QPainter* Canvas, const QRect& Rect, bool Pressed, bool Narrow, int32_t ImageIndex,
                   const ui::TImageList* Images, bool Hot, bool RightAligned, const QString& Caption,
                   bool Disabled);

// --- Fonts -----------------------------------------------------------------

bool FontFamilyExists(const QString& Name);
// The face new fonts of the controls start with, picked once at start-up:
// "Tahoma", else "Microsoft Sans Serif", else the system's sans face.
QString DefaultFontName();
// Picks the face with the given test for installed families (start-up
// passes FontFamilyExists).
QString PickDefaultFontName(bool (*Exists)(const QString&));
void InitDefaultFontName();

// --- Pictures at a constant opacity ----------------------------------------

void DrawBitmapBlended(QPainter* Canvas, int32_t X, int32_t Y, uint8_t Opacity, const QImage* Bitmap,
                       int32_t Height, int32_t Width);
void DrawBitmapAt(QPainter* Canvas, int32_t X, int32_t Y, uint8_t Opacity, const QImage* Bitmap);
void DrawBitmapForState(QPainter* Canvas, int32_t X, int32_t Y, uint8_t State, const QImage* Bitmap);
// The picture's own alpha is scaled by Opacity and the result blended with
// Opacity again, so a disabled picture shows at (128/255)^2.
void DrawImageBlended(QPainter* Canvas, int32_t X, int32_t Y, uint8_t Opacity, int32_t ImageIndex,
                      const ui::TImageList* Images, int32_t Height, int32_t Width);
void DrawImageForState(QPainter* Canvas, int32_t X, int32_t Y, uint8_t State, int32_t ImageIndex,
                       const ui::TImageList* Images);
uint32_t PremultiplyColor(uint32_t Pixel, uint8_t Alpha);

// Direction 0 left to right, 1 top to bottom.
void FillGradient(QPainter* Canvas, TColor StartColor, TColor EndColor, uint8_t Direction, const QRect& Rect);

// --- Stretching and parallelograms -----------------------------------------

int32_t ChooseStretchMode(uint8_t Smoothing, int32_t SourceWidth, int32_t SourceHeight, double Scale);
// Sets the painter's smooth-transform hint for a stretch mode (smNone leaves it).
void ApplyStretchMode(QPainter* Canvas, int32_t Mode);

// The transform that takes world (0, 0) to A, (0, Size) to B and (Size, Size)
// to C; false for coinciding corners or a singular result.
bool ParallelogramTransform(const TDoublePoint& A, const TDoublePoint& B, double Size, const TDoublePoint& C,
                            QTransform& Result);
// Saves the painter state and multiplies the transform above onto its world
// transform; false (painter untouched) when there is none. The caller
// restores the painter when true.
bool SetParallelogramTransform(QPainter* Canvas, const TDoublePoint& A, const TDoublePoint& B, double Size,
                               const TDoublePoint& C);
void ScaleWorldTransform(QPainter* Canvas, double ScaleX, double ScaleY);

// Copies Bitmap into Rect (world coordinates), cropping the source to what
// falls inside ClipRect before scaling unless NoClip.
bool StretchBitmapClipped(const QRect& Rect, const QImage& Bitmap, QPainter* Canvas, uint8_t Smoothing, bool NoClip,
                          QPainter::CompositionMode Rop, const QRect& ClipRect);
// The same with the painter's visible area (in world coordinates) as clip.
bool DrawBitmapClipped(const QRect& Rect, const QImage& Bitmap, QPainter* Canvas, uint8_t Smoothing);

// --- Graphics ----------------------------------------------------------------

// The picture kinds the helpers draw: a bitmap, a metafile (a recorded
// QPicture with its nominal size, or an enhanced metafile) or a raster that
// draws itself. (Named apart from the property streams' TGraphic hierarchy,
// which can be linked into the same program.)
class TDrawGraphic {
 public:
  TDrawGraphic() = default;
  static TDrawGraphic FromBitmap(const QImage& Image);
  static TDrawGraphic FromMetafile(const QPicture& Picture, int32_t Width, int32_t Height);
  static TDrawGraphic FromRaster(IParallelogramRaster* Raster);
  // An enhanced metafile read from outside (TEnhMetafile::Read).
  static TDrawGraphic FromEnhMetafile(std::shared_ptr<const TEnhMetafile> Metafile);

  bool Empty() const;
  int32_t Width() const;
  int32_t Height() const;
  const QImage* Bitmap() const { return FBitmap.isNull() ? nullptr : &FBitmap; }
  const QPicture* Metafile() const { return FHasMetafile ? &FMetafile : nullptr; }
  const TEnhMetafile* EnhMetafile() const { return FEnhMetafile.get(); }
  IParallelogramRaster* Raster() const { return FRaster; }

 private:
  QImage FBitmap;
  QPicture FMetafile;
  bool FHasMetafile = false;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  IParallelogramRaster* FRaster = nullptr;
  std::shared_ptr<const TEnhMetafile> FEnhMetafile;
};

// Replays a metafile into Rect. Smoothing 255 leaves the painter's stretch
// quality alone; otherwise it is chosen from the metafile's scale.
void PlayMetafileSmoothed(QPainter* Canvas, const QRectF& Rect, const TDrawGraphic& Metafile, uint8_t Smoothing);

// P0 takes the picture's top-left corner, P1 its bottom-left, P2 its
// bottom-right. Smoothing 255 leaves the stretch quality alone.
void DrawGraphicInParallelogram(QPainter* Canvas, const TDoublePoint& P0, const TDoublePoint& P1,
                                const TDoublePoint& P2, const TDrawGraphic& Graphic, uint8_t Smoothing,
                                bool TextAsPaths);
void DrawBitmapInRectRotated(QPainter* Canvas, const QRect& Rect, const TDrawGraphic& Graphic, uint8_t Smoothing,
                             bool TextAsPaths, double Angle);
void DrawBitmapInRect(QPainter* Canvas, const QRect& Rect, const TDrawGraphic& Graphic, uint8_t Smoothing,
                      bool TextAsPaths);

}  // namespace tavex
