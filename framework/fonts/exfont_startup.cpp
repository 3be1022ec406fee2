/*
 * Counts starts and stops, so that the first start does the set-up and the stop that brings the
 * count back to zero clears the fonts. Set-up walks one cursor table, paints the picture of each
 * entry by its name and puts it in the screen's cursor table under the entry's number. Starts and
 * stops must come in pairs, because repeated starts are counted too.
 */
#include "framework/fonts/exfont_startup.h"

#include <QPainter>
#include <QPainterPath>

#include "controls/cursors/cursors.h"
#include "framework/fonts/exfont_file.h"
#include "framework/fonts/exfont_manager.h"

namespace tavex {

namespace {

int& StartCount() {
  static int Count = 0;
  return Count;
}

struct TExFontCursor {
  int16_t Number;
  const char* Name;
  int HotX;
  int HotY;
};

constexpr TExFontCursor ExFontCursors[] = {
    {crExFontAdjustPointMove, "EF_APOINTMOVE", 1, 1},
    {crExFontRullerMove, "EF_RULLERMOVE", 15, 15},
    {crExFontMapPan, "MAP_PAN", 15, 15},
    {crExFontMapPanning, "MAP_PANNING", 15, 15},
};

void Arrow(QPainter& P, QPointF From, QPointF To) {
  P.drawLine(From, To);
  // The length is held at 1 or more, so an arrow whose ends coincide does not divide by zero. From
  // (15, 15) to (28, 15), D is (1, 0) and N is (0, 1), which puts the head's back corners at (24,
  // 18) and (24, 12).
  const QPointF D = (To - From) / std::max(1.0, std::hypot(To.x() - From.x(), To.y() - From.y()));
  const QPointF N(-D.y(), D.x());
  QPainterPath Head;
  Head.moveTo(To);
  Head.lineTo(To - D * 4 + N * 3);
  Head.lineTo(To - D * 4 - N * 3);
  Head.closeSubpath();
  P.fillPath(Head, Qt::black);
}

}  // namespace

QImage ExFontCursorPicture(const QString& Name) {
  const TExFontCursor* Entry = nullptr;
  for (const auto& C : ExFontCursors)
    if (Name.compare(QLatin1String(C.Name), Qt::CaseInsensitive) == 0) Entry = &C;
  if (!Entry) return {};
  QImage Image(32, 32, QImage::Format_ARGB32);
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setPen(QPen(Qt::black, 1));
  const QString Upper = Name.toUpper();
  if (Upper == QLatin1String("EF_APOINTMOVE")) {
    // An arrow pointing at a small adjust square.
    P.setBrush(Qt::white);
    P.drawRect(14, 14, 6, 6);
    Arrow(P, QPointF(12, 12), QPointF(1, 1));
  } else if (Upper == QLatin1String("EF_RULLERMOVE")) {
    P.setBrush(Qt::NoBrush);
    P.drawRect(8, 11, 15, 8);
    for (int x = 10; x < 23; x += 3) P.drawLine(x, 11, x, 14);
    Arrow(P, QPointF(15, 15), QPointF(3, 15));
    Arrow(P, QPointF(15, 15), QPointF(28, 15));
  } else {
    // The open hand of panning, closed while the button is held.
    P.setBrush(Qt::white);
    const bool Closed = Upper == QLatin1String("MAP_PANNING");
    P.drawRoundedRect(8, Closed ? 13 : 15, 15, Closed ? 11 : 13, 3, 3);
    // Four fingers at x 9, 13, 17 and 21. The outer two start 3 lower and are 3 shorter, so all
    // end at y 15, where the open palm begins.
    if (!Closed)
      for (int f = 0; f < 4; ++f) P.drawRect(9 + f * 4, 6 + (f == 0 || f == 3 ? 3 : 0), 3, 9 - (f == 0 || f == 3 ? 3 : 0));
  }
  return Image;
}

QString ExFontClipboardName(int32_t ExFontType) {
  switch (ExFontType) {
    case ExFontTypeSymbols: return QStringLiteral("TavexExFont Symbol");
    case ExFontTypeLines: return QStringLiteral("TavexExFont Line");
    default: return QStringLiteral("TavexExFont Polygon");
  }
}

QString ExFontFiguresClipboardName() { return QStringLiteral("TavexExFont Figures Block"); }

bool StartExFontUnits() {
  // Counted even when nothing is done, so this call needs its own stop too.
  if (StartCount()++ > 0) return false;
  for (const auto& C : ExFontCursors) {
    TScreenCursor Entry;
    Entry.Picture = ExFontCursorPicture(QLatin1String(C.Name));
    Entry.HotX = C.HotX;
    Entry.HotY = C.HotY;
    SetScreenCursor(C.Number, Entry);
  }
  // The formats are MIME types: nothing to register with the system, but
  // each is fixed once here for the whole process.
  ExFontClipboardFormat(ExFontTypeSymbols);
  ExFontClipboardFormat(ExFontTypeLines);
  ExFontClipboardFormat(ExFontTypeFills);
  ExFontFiguresClipboardFormat();
  ExFontManager::Count();
  return true;
}

void StopExFontUnits() {
  // A stop without a start must not take the count below zero, or the next start would skip the
  // set-up.
  if (StartCount() == 0) return;
  if (--StartCount() > 0) return;
  ExFontManager::Clear();
}

bool ExFontUnitsStarted() { return StartCount() > 0; }

}  // namespace tavex
