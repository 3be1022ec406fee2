/*
 * Paints the small pictures of the controls in code, with no image files. ControlPicture maps an
 * index range to one drawing helper and turns the offset within the range into a kind, a style or
 * a position. Each helper starts from a fresh transparent 16 x 16 image and keeps no state, so
 * equal indices give equal pictures. An index outside the ranges gives a null image, which callers
 * can use to look elsewhere.
 */
#include "core/images/control_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace tavex {

namespace {

constexpr int kCtlSize = 16;

QImage CtlBlank() {
  QImage image(kCtlSize, kCtlSize, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the fill is needed before anything is painted.
  image.fill(Qt::transparent);
  return image;
}

// 1581 checked, 1582 mixed, 1583 unchecked, 1584 radio checked, 1585 radio
// unchecked; 1586..1590 the same on a disabled row.
QImage CtlCheck(int kind, bool disabled) {
  QImage image = CtlBlank();
  QPainter p(&image);
  const QColor ink = disabled ? QColor(160, 160, 160) : QColor(0, 0, 0);
  const QColor face = disabled ? QColor(230, 230, 230) : QColor(255, 255, 255);
  // Kinds 0 to 2 are square boxes and 3 to 4 are round ones; only the round ones are smoothed,
  // which keeps the box edges sharp.
  if (kind <= 2) {
    p.setPen(QPen(ink, 1));
    p.setBrush(face);
    p.drawRect(2, 2, 12, 12);
    if (kind == 0) {
      p.setPen(QPen(ink, 2));
      p.drawPolyline(QPolygon() << QPoint(5, 8) << QPoint(7, 11) << QPoint(11, 5));
    } else if (kind == 1) {
      p.fillRect(5, 5, 7, 7, ink);
    }
  } else {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1));
    p.setBrush(face);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    if (kind == 3) {
      p.setBrush(ink);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    }
  }
  return image;
}

// A letter picture: the font styles (B I U S O) and the font types.
QImage CtlLetter(const QString& text, bool bold, bool italic, bool underline, bool strike, bool hollow, QColor ink) {
  QImage image = CtlBlank();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(12);
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  f.setStrikeOut(strike);
  QPainterPath path;
  path.addText(0, 0, f, text);
  // The text is laid out at the origin and then moved so that the centre of its outline lands on
  // (8, 8), whatever the letter's width or baseline.
  const QRectF box = path.boundingRect();
  path.translate(8 - box.center().x(), 8 - box.center().y());
  if (hollow)
    p.strokePath(path, QPen(ink, 1));
  else
    p.fillPath(path, ink);
  return image;
}

// A text placement at a point: the dot is the anchor, the bars the text.
QImage CtlPlacement(int placement) {
  QImage image = CtlBlank();
  QPainter p(&image);
  const int col = placement % 3;  // 0 text left of the point, 1 centred, 2 right
  const int row = placement / 3;  // 0 text above, 1 centred, 2 below
  // Placement 5 has column 2 and row 1, so its bars start at x 9 and y 5.
  const int x = col == 0 ? 1 : col == 1 ? 4 : 9;
  const int y = row == 0 ? 2 : row == 1 ? 5 : 9;
  p.fillRect(x, y, 6, 2, QColor(0, 0, 128));
  p.fillRect(x, y + 3, 6, 2, QColor(0, 0, 128));
  // Drawn last, since the centred bars cover part of the same pixels.
  p.fillRect(7, 7, 2, 2, QColor(220, 0, 0));
  return image;
}

QImage CtlLineStyle(int style) {
  QImage image = CtlBlank();
  QPainter p(&image);
  // Style 0 shows a grey frame with a diagonal instead of a sample line, so the first entry of the
  // dash table is never used.
  if (style == 0) {
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawRect(1, 5, 13, 5);
    p.drawLine(1, 5, 14, 10);
    return image;
  }
  static constexpr Qt::PenStyle dashes[5] = {Qt::NoPen, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                             Qt::DashDotDotLine};
  // Styles 1 to 4 are dashed and one pixel wide; from 5 on the line is solid and its width grows:
  // style 5 gives 1, style 7 gives 3 and style 14 gives 10.
  const int width = style < 5 ? 1 : style - 4;
  QPen pen(Qt::black, width, style < 5 ? dashes[style] : Qt::SolidLine, Qt::FlatCap);
  p.setPen(pen);
  p.drawLine(QPointF(0, 8), QPointF(16, 8));
  return image;
}

// 481: drop inside a node; 482: drop before or after it.
QImage CtlDropMark(bool inside) {
  QImage image = CtlBlank();
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  if (inside)
    p.drawPolygon(QPolygon() << QPoint(4, 2) << QPoint(12, 8) << QPoint(4, 14));
  else
    p.drawPolygon(QPolygon() << QPoint(2, 3) << QPoint(14, 8) << QPoint(2, 13) << QPoint(6, 8));
  return image;
}

}  // namespace

QImage ControlPicture(int index) {
  if (index == 481 || index == 482) return CtlDropMark(index == 481);
  // Index 1588 has offset 7, so it is kind 2, an unchecked box, on a disabled row.
  if (index >= 1581 && index <= 1590) return CtlCheck((index - 1581) % 5, index >= 1586);
  if (index >= 2981 && index <= 2990) {
    const int style = (index - 2981) % 5;
    const QColor ink = index >= 2986 ? QColor(160, 160, 160) : QColor(0, 0, 0);
    static const char* letters[5] = {"B", "I", "U", "S", "O"};
    return CtlLetter(QString::fromLatin1(letters[style]), style == 0, style == 1, style == 2, style == 3,
                     style == 4, ink);
  }
  if (index >= 3127 && index <= 3135) return CtlPlacement(index - 3127);
  if (index >= 3464 && index <= 3470) {
    // Font types by kind code: 4 TrueType, 5 OpenType TrueType, 6 OpenType.
    static const char* marks[7] = {"?", "R", "V", "D", "T", "O", "O"};
    // Kinds 5 and 6 share the letter "O"; the hollow outline of kind 6 tells them apart.
    const int kind = index - 3464;
    return CtlLetter(QString::fromLatin1(marks[kind]), true, false, false, false, kind == 6,
                     kind == 4 ? QColor(0, 0, 160) : QColor(160, 0, 0));
  }
  if (index >= 3648 && index <= 3662) return CtlLineStyle(index - 3648);
  return QImage();
}

}  // namespace tavex
