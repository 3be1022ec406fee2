#pragma once
// The numbered screen cursors of the map and editing tools: 175 named
// cursors under fixed numbers 100..308, the pointing hand, the selection
// cursor picked from the modifier keys, and the image cursor 999 composed
// at run time from a named cursor with a small picture under it.

#include <QCursor>
#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

namespace tavex {

namespace ui {
class TImageList;
}

using TCursor = int16_t;

constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crImageCursor = 999;

struct TNamedCursor {
  TCursor Number;
  const char* Name;
  int8_t HotX;
  int8_t HotY;
};

// The table of named cursors, by number.
std::span<const TNamedCursor> NamedCursors();
const TNamedCursor* FindNamedCursor(TCursor Cursor);

// --- The program's cursor pictures ("CURSOR_" + name, any case) ----------

// The 32 x 32 picture of a cursor resource; a null image when missing.
QImage CursorResource(const QString& ResourceName);
// Drops a picture from the resources (a damaged installation) or brings all
// of them back.
void RemoveCursorResource(const QString& ResourceName);
void RestoreCursorResources();

// --- The screen's cursor table -------------------------------------------

// A picture cursor with its hot spot, or a standard shape.
struct TScreenCursor {
  QImage Picture;
  int32_t HotX = 0;
  int32_t HotY = 0;
  Qt::CursorShape Shape = Qt::ArrowCursor;
};

void SetScreenCursor(TCursor Cursor, const TScreenCursor& Value);
TScreenCursor ScreenCursorEntry(TCursor Cursor);
// The cursor to give a widget; unknown numbers show the arrow.
QCursor ScreenCursor(TCursor Cursor);

// --- Start-up and shutdown -------------------------------------------------

// Installs the hand and every named cursor. A missing picture is logged and
// the cursor shows the arrow; the rest still load.
void LoadNamedCursors();
// Puts LoadNamedCursors and FreeCursorCaches on the start-up and shutdown
// lists (order 0); the module's start-up calls it before running the lists.
void RegisterCursorProcedures();
void FreeCursorCaches();
// False when the cursor's picture is missing (it then shows the arrow).
bool RegisterNamedCursor(TCursor Cursor, const QString& Name);

// --- Selection cursor and image cursors -------------------------------------

TCursor SelectCursorForShift(Qt::KeyboardModifiers Shift);

// The cached picture of a screen cursor (ARGB, owned by the cache) with its
// hot spot and used size; false when the cursor has no picture.
class TBaseCursorInfo {
 public:
  TBaseCursorInfo* it() { return this; }
  int32_t FHotspotX = 0;
  int32_t FHotspotY = 0;
  int32_t FSizeX = 0;  // one past the rightmost drawn column, at least 16
  int32_t FSizeY = 0;  // one past the lowest drawn row
  QImage FDefaultCursorBitmap;
};
bool GetCursorImage(TCursor Cursor, const QImage*& Bitmap, int32_t& HotX, int32_t& HotY, int32_t& Width,
                    int32_t& Height);

// 999 when an image cursor was built from Cursor with the image under it,
// else Cursor. Text and Style do not change the result.
TCursor MakeImageCursor(const QString& Text, TCursor Cursor, uint8_t Style, int32_t ImageIndex,
                        const ui::TImageList* ImageList);

}  // namespace tavex
