#pragma once
// What the ex-font units set up once when the program loads and release
// when it unloads: the editor's four cursors, the clipboard formats of copied
// items, and the list of loaded fonts. A second start-up does nothing; the
// release runs only after a start-up.

#include <QImage>
#include <QString>
#include <cstdint>

namespace tavex {

// The editor's cursors by number, with the names of their pictures.
inline constexpr int16_t crExFontAdjustPointMove = 201;  // "EF_APOINTMOVE"
inline constexpr int16_t crExFontRullerMove = 204;       // "EF_RULLERMOVE"
inline constexpr int16_t crExFontMapPan = 100;           // "MAP_PAN"
inline constexpr int16_t crExFontMapPanning = 101;       // "MAP_PANNING"

// The picture of one of the four cursors by its name; null for another name.
QImage ExFontCursorPicture(const QString& Name);

// The registered names of the clipboard formats ("TavexExFont Symbol" ...);
// ExFontClipboardFormat gives the MIME type each travels under.
QString ExFontClipboardName(int32_t ExFontType);
QString ExFontFiguresClipboardName();

// Runs the units' start-up: installs the four cursors in the screen's cursor
// table (the framework's own cursors, installed by the start-up list that
// runs after every unit, take these numbers over), fixes the clipboard
// formats and makes the font list. Returns false when it had run already.
bool StartExFontUnits();
// Frees every loaded font and forgets the formats; nothing before a start-up.
void StopExFontUnits();
bool ExFontUnitsStarted();

}  // namespace tavex
