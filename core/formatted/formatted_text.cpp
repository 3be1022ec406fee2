/*
 * Measures, draws and converts text in which "$" escapes switch style, colour and index position
 * or stand for special symbols. One reader decodes each escape into a record, and the line walker,
 * the plain conversion and the HTML conversion take from it what they need. Formatted drawing
 * makes two passes through the same walker: one without a painter to get the size, which settles
 * alignment and ellipsis, and one that paints. Each line gets a new walker, so style, colour and
 * position end with the line. The simple styles bypass the escapes and use Qt's own text drawing.
 */
#include "core/formatted/formatted_text.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <climits>

#include "core/colours/colours.h"

namespace tavex {

namespace {

// Vertical place of a run. Super is lifted by the top offset and Sub lowered by the bottom offset,
// both in a slightly smaller font.
enum class TPos { Normal, Super, Sub };

// One escape after its "$", as both the drawing and the plain conversion see it.
struct TEscape {
  // With ekNone the escape has no effect, yet the characters it read stay consumed. ekColorRestore
  // carries no colour; the walker goes back to the one it started with.
  enum TKind { ekNone, ekSymbol, ekStyle, ekColor, ekColorRestore, ekPosition, ekIndexDigit, ekPixel };
  TKind Kind = ekNone;
  QString Drawn;   // ekSymbol: the characters; ekIndexDigit: drawn outside a run of its position
  QString Inside;  // ekIndexDigit: drawn inside a run of its position
  QString Plain;
  QChar StyleLetter;
  bool StyleOn = false;
  QColor Color;
  TPos Position = TPos::Normal;
};

// Returns -1 for a character that is not a hex digit. ReadHexCode then voids the whole code, while
// the "$c" colour counts that digit as 0.
int HexValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// A code from up to Count hex digits, missing ones padded on the left; a
// non-hex digit spoils the code (0).
int ReadHexCode(const QString& text, int& i, int count) {
  int value = 0;
  bool good = true;
  // The index also moves past bad digits, so the whole code is swallowed and none of it shows up
  // as text. For the digits 0041 the value runs 0, 0, 4, 65; at the end of the text fewer digits
  // are taken, and 41 alone gives 65 too.
  for (int k = 0; k < count && i < text.size(); ++k, ++i) {
    const int d = HexValue(text[i]);
    if (d < 0) good = false;
    value = value * 16 + (d < 0 ? 0 : d);
  }
  return good ? value : 0;
}

// The known flag tells an unmapped code from a real colour, since the caller answers an unmapped
// one by restoring the start colour. Case matters: "c" is mapped, "C" is not.
QColor CodeColor(QChar code, bool& known) {
  known = true;
  switch (code.unicode()) {
    case '0': return ToQColor(clBlack);
    case '1': return ToQColor(clNavy);
    case '2': return ToQColor(clGreen);
    case '3': return ToQColor(clTeal);
    case '4': return ToQColor(clMaroon);
    case '5': return ToQColor(clPurple);
    case '6': return ToQColor(clOlive);
    case '7': return ToQColor(clGray);
    case '8': return ToQColor(clSilver);
    case '9': return ToQColor(clBlue);
    case 'a': return ToQColor(clLime);
    case 'b': return ToQColor(clAqua);
    case 'c': return ToQColor(clRed);
    case 'd': return ToQColor(clFuchsia);
    case 'e': return ToQColor(clYellow);
    case 'f': return ToQColor(clWhite);
    case 'g': return ToQColor(clGrayText);
    case 'h': return ToQColor(clHighlightText);
    case 'i': return ToQColor(clInfoText);
    case 'm': return ToQColor(clMenuText);
    case 'p': return ToQColor(clCaptionText);
    case 't': return ToQColor(clBtnText);
    case 'w': return ToQColor(clWindowText);
    default: known = false; return QColor();
  }
}

TEscape Symbol(const QString& drawn, const QString& plain) {
  TEscape e;
  e.Kind = TEscape::ekSymbol;
  e.Drawn = drawn;
  e.Plain = plain;
  return e;
}

// Reads the escape whose code is at text[i] (just after the "$"); i ends past
// everything the escape consumes.
TEscape ReadEscape(const QString& text, int& i) {
  TEscape e;
  if (i >= text.size()) return e;
  const QChar code = text[i++];
  switch (code.unicode()) {
    case '$': return Symbol(QStringLiteral("$"), QStringLiteral("$"));
    case '+':
    case '*': {
      if (i >= text.size()) return e;
      // The letter is consumed even when it names no style, so "$+z" vanishes completely.
      const QChar letter = text[i++];
      if (letter == 'b' || letter == 'i' || letter == 'u' || letter == 's') {
        e.Kind = TEscape::ekStyle;
        e.StyleLetter = letter;
        e.StyleOn = code == '+';
      }
      return e;
    }
    case 'c': {
      int rgb[3] = {0, 0, 0};
      // Two digits go to each channel through k / 2. A bad or missing digit counts as 0, so
      // "$cFF8000" gives 255, 128, 0, and "$cFF" at the end of the text gives 255, 0, 0.
      for (int k = 0; k < 6; ++k) {
        int d = 0;
        if (i < text.size()) d = qMax(0, HexValue(text[i++]));
        rgb[k / 2] = rgb[k / 2] * 16 + d;
      }
      e.Kind = TEscape::ekColor;
      e.Color = QColor(rgb[0], rgb[1], rgb[2]);
      return e;
    }
    case 'i': {
      bool known = false;
      if (i < text.size()) e.Color = CodeColor(text[i++], known);
      // A "$i" at the end of the text or before an unmapped letter restores the start colour; the
      // letter is swallowed.
      e.Kind = known ? TEscape::ekColor : TEscape::ekColorRestore;
      return e;
    }
    case '^': e.Kind = TEscape::ekPosition; e.Position = TPos::Super; return e;
    case '_': e.Kind = TEscape::ekPosition; e.Position = TPos::Sub; return e;
    case '~': e.Kind = TEscape::ekPosition; e.Position = TPos::Normal; return e;
    case '1':
    case '2':
    case '3':
      // These digits are superscripts that need no position escape. Outside a raised run "$1" is
      // drawn as a raised "-1"; inside one it adds just "1", so a minus written there before it is
      // not doubled.
      e.Kind = TEscape::ekIndexDigit;
      e.Position = TPos::Super;
      e.Inside = QString(code);
      e.Drawn = code == '1' ? QStringLiteral("-1") : QString(code);
      e.Plain = QString(code);
      return e;
    case '0':
      // The lowered counterpart of the digits above. Plain stays empty, so "U$0" becomes "U" in
      // plain text.
      e.Kind = TEscape::ekIndexDigit;
      e.Position = TPos::Sub;
      e.Inside = QStringLiteral("0");
      e.Drawn = QStringLiteral("0");
      return e;
    case '.': e.Kind = TEscape::ekPixel; return e;
    case 'e': return Symbol(QString(QChar(0x2026)), QStringLiteral("..."));
    case 'g': return Symbol(QString(QChar(0x00B0)), QString(QChar(0x00B0)));
    case 's': return Symbol(QString(QChar(0x00B1)), QString(QChar(0x00B1)));
    case 'r': return Symbol(QString(QChar(0x00AE)), QString(QChar(0x00AE)));
    case 't': return Symbol(QString(QChar(0x00A9)), QString(QChar(0x00A9)));
    case 'm': return Symbol(QString(QChar(0x2219)), QStringLiteral("*"));
    case 'n': return Symbol(QString(QChar(0x2116)), QStringLiteral("N"));
    case '=': return Symbol(QString(QChar(0x2248)), QStringLiteral("="));
    case '%': return Symbol(QString(QChar(0x2030)), QString());
    case 'o': return Symbol(QString(QChar(0x2126)), QStringLiteral("Ом"));
    case '-': return Symbol(QString(QChar(0x2013)), QStringLiteral("-"));
    case '<': return Symbol(QStringLiteral("("), QStringLiteral("("));
    case '>': return Symbol(QStringLiteral(")"), QStringLiteral(")"));
    case 'd': return Symbol(QString(QChar(0x2206)), QStringLiteral("d"));
    case 'p': return Symbol(QStringLiteral("."), QStringLiteral("."));
    case 'x':
    case 'u': {
      const int c = ReadHexCode(text, i, code == 'x' ? 2 : 4);
      // This also catches the 0 of a spoiled code, so bad codes and control characters yield
      // nothing. "$x41" is 65 and gives "A"; "$xG1" gives 0 and is dropped.
      if (c < 32) return e;
      const QString s{QChar(char16_t(c))};
      return Symbol(s, s);
    }
    case 'f': {
      // Near the end of the text the pair may be shorter than two characters, so the index is
      // capped at the text size. The pair is consumed whether or not it names a fraction.
      const QString pair = text.mid(i, 2);
      i = qMin(int(text.size()), i + 2);
      static const struct { const char* Digits; char16_t Char; } fractions[] = {
          {"12", 0x00BD}, {"14", 0x00BC}, {"34", 0x00BE}, {"18", 0x215B},
          {"38", 0x215C}, {"58", 0x215D}, {"78", 0x215E}};
      for (const auto& f : fractions)
        if (pair == QLatin1String(f.Digits)) return Symbol(QString(QChar(f.Char)), QString(QChar(f.Char)));
      return e;
    }
    default: return e;  // "$&" and unknown codes: nothing
  }
}

// Walks one line, measuring or (with a painter) drawing it.
class TLineWalker {
 public:
  // Null means measuring: the pen moves exactly as in drawing, but nothing is painted.
  QPainter* Painter = nullptr;
  const QPaintDevice* Device = nullptr;
  QFont Font;
  QColor StartColor;
  QColor Color;
  bool Enabled = true;
  bool ShowAccel = false;
  int TopOffset = 2;
  int BottomOffset = 2;
  bool EndEllipsis = false;
  QRect Clip;
  // A quarter of INT_MAX stands for no limit and leaves headroom for the sums of X and Reserve
  // that are compared with it.
  int Right = INT_MAX / 4;  // exclusive right edge
  int Top = 0;
  int X = 0;

  // Call it after Walk, since it uses the font as the style escapes left it. Offsets up to 2 add
  // nothing: a font height of 16 with a top offset of 5 and a bottom offset of 2 gives 19.
  int LineHeight() const {
    return Metrics(Font).height() + qMax(0, BottomOffset - 2) + qMax(0, TopOffset - 2);
  }

  // Returns the width of the line (final pen minus start, plus one).
  int Walk(const QString& text) {
    const int startX = X;
    // Width kept free at the right edge for the ellipsis, plus 10 pixels. Runs stop that much
    // earlier, which leaves room to add it afterwards.
    Reserve = EndEllipsis ? Metrics(Font).horizontalAdvance(QChar(0x2026)) + 10 : 0;
    QString pending;
    int i = 0;
    const int n = int(text.size());
    // Plain characters just collect in pending and do not move X, so a long stretch without
    // escapes is cut inside DrawRun, which reports it through Overflow.
    while (i < n && X + Reserve < Right && !Overflow) {
      if (text[i] != '$') {
        pending += text[i++];
        continue;
      }
      // The collected text must be drawn before the escape takes effect, because it still belongs
      // to the old font, colour and position.
      DrawRun(pending, Pos);
      pending.clear();
      ++i;
      if (i >= n) break;  // a lone "$" at the end
      const TEscape e = ReadEscape(text, i);
      switch (e.Kind) {
        // The symbol opens the next run and is drawn together with the text that follows it.
        case TEscape::ekSymbol: pending += e.Drawn; break;
        case TEscape::ekStyle:
          switch (e.StyleLetter.unicode()) {
            case 'b': Font.setBold(e.StyleOn); break;
            case 'i': Font.setItalic(e.StyleOn); break;
            case 'u': Font.setUnderline(e.StyleOn); break;
            default: Font.setStrikeOut(e.StyleOn); break;
          }
          break;
        case TEscape::ekColor:
          if (Enabled) Color = e.Color;
          break;
        case TEscape::ekColorRestore:
          if (Enabled) Color = StartColor;
          break;
        case TEscape::ekPosition: Pos = e.Position; break;
        case TEscape::ekIndexDigit:
          // In a run of the same position the digit simply joins it. Otherwise it is drawn as a
          // run of its own and Pos stays as it was, so in "m$2x" the 2 is raised and the x is back
          // on the line.
          if (Pos == e.Position)
            pending += e.Inside;
          else
            DrawRun(e.Drawn, e.Position);
          break;
        case TEscape::ekPixel: X += 1; break;
        case TEscape::ekNone: break;
      }
    }
    // Unread text means the pen reached the limit between runs; Overflow means a run was cut in
    // the middle. Either one calls for the ellipsis.
    const bool remained = i < n;
    DrawRun(pending, Pos);
    if (EndEllipsis && (remained || Overflow)) {
      // The reserve is released and the edge lifted for this one run, since otherwise the limit
      // check in DrawRun would refuse the ellipsis too.
      Reserve = 0;
      const int saveRight = Right;
      Right = INT_MAX / 4;
      DrawRun(QString(QChar(0x2026)), TPos::Normal, false);
      Right = saveRight;
    }
    return X - startX + 1;
  }

 private:
  // Widths depend on the device's resolution, so measuring for a painter has to use that painter's
  // device. Without a device the font's default metrics apply.
  QFontMetrics Metrics(const QFont& f) const {
    return Device ? QFontMetrics(f, const_cast<QPaintDevice*>(Device)) : QFontMetrics(f);
  }

  QFont RunFont(TPos p) const {
    if (p == TPos::Normal) return Font;
    QFont f = Font;
    // Index runs use a font one step smaller: a pixel for pixel-sized fonts,
    // a point otherwise.
    if (f.pixelSize() > 0)
      f.setPixelSize(qMax(1, f.pixelSize() - 1));
    else if (f.pointSizeF() > 1)
      f.setPointSizeF(f.pointSizeF() - 1);
    return f;
  }

  // Does not move the pen, so the same character can be painted twice. Disabled text is gray
  // whatever colour is current.
  void DrawChar(const QFont& f, const QFontMetrics& fm, int x, int y, const QString& ch) {
    if (!Painter) return;
    Painter->setFont(f);
    Painter->setPen(Enabled ? Color : ToQColor(clGrayText));
    // The y passed in is the top of the character, while drawText expects the baseline, hence the
    // ascent.
    Painter->drawText(QPoint(x, y + fm.ascent()), ch);
  }

  // Handles the run one character at a time so that it can stop at the right edge. The pen
  // advances by each character's own width in measuring and drawing alike, which keeps the two
  // passes in step. Unless addPixel is false, one extra pixel follows the run. The run is taken by
  // value because the accelerator mark is removed from it.
  void DrawRun(QString run, TPos p, bool addPixel = true) {
    if (run.isEmpty()) return;
    int accelPos = -1;
    if (ShowAccel) {
      // The first "&" of the run is removed, and its index then belongs to the character that
      // followed: "&File" becomes "File" with F at 0. After an "&" at the end no character has
      // that index and nothing is underlined.
      accelPos = int(run.indexOf(QLatin1Char('&')));
      if (accelPos >= 0) run.remove(accelPos, 1);
    }
    const QFont f = RunFont(p);
    const QFontMetrics fm = Metrics(f);
    const int shift = p == TPos::Super ? -TopOffset : p == TPos::Sub ? BottomOffset : 0;
    // With both offsets at 2, normal text starts at Top, raised text at Top - 2 and lowered text
    // at Top + 2. A top offset of 5 moves normal text to Top + 3, while raised text stays at Top -
    // 2.
    const int y = Top + TopOffset - 2 + shift;
    int accelX = -1;
    QString accelChar;
    for (int i = 0; i < run.size();) {
      // A surrogate pair is measured and drawn as one character; its halves have no meaning alone.
      const int len = (run[i].isHighSurrogate() && i + 1 < run.size()) ? 2 : 1;
      // The check looks at the start of the character, so the last one may reach past the edge.
      // With Right at 100, no reserve and the pen at 98, a character 8 wide is still drawn up to
      // 106; the clip set by the caller trims it.
      if (X + Reserve >= Right) {
        Overflow = true;
        break;
      }
      const QString ch = run.mid(i, len);
      const int w = fm.horizontalAdvance(ch);
      DrawChar(f, fm, X, y, ch);
      if (i == accelPos) {
        accelX = X;
        accelChar = ch;
      }
      X += w;
      i += len;
    }
    if (addPixel) X += 1;
    if (accelX >= 0 && Painter) {
      // The accelerator character is painted again at its saved position in an underlined font.
      // The pen has already passed it and does not change.
      QFont u = f;
      u.setUnderline(true);
      DrawChar(u, fm, accelX, y, accelChar);
    }
  }

  int Reserve = 0;
  // Stays set once a run has hit the edge, which ends the loop in Walk. A walker is therefore good
  // for a single line.
  bool Overflow = false;
  TPos Pos = TPos::Normal;
};

// Lines of a multi-line text and the extra pixels above each.
struct TLine {
  QString Text;
  int Extra = 0;
};

// CR separates lines and LF is dropped, so "a\r\nb" gives two lines but "a\nb" gives the single
// line "ab". Empty parts are kept: an empty text is one empty line and still has a height.
QList<TLine> SplitLines(const QString& text) {
  QString t = text;
  t.remove(QLatin1Char('\n'));
  QList<TLine> lines;
  for (const QString& part : t.split(QLatin1Char('\r'))) {
    TLine line;
    // Each leading character of code 1 asks for one more pixel above the line and is not drawn.
    int k = 0;
    while (k < part.size() && part[k] == QChar(1)) ++k;
    line.Extra = k;
    line.Text = part.mid(k);
    lines.append(line);
  }
  return lines;
}

// Replaces one family name, matched without regard to case. WalkLines applies it in measuring and
// drawing alike, so both use the same font.
QFont FixedFont(const QFont& font) {
  QFont f = font;
  if (f.family().toUpper() == QLatin1String("MS SANS SERIF")) f.setFamily(QStringLiteral("Microsoft Sans Serif"));
  return f;
}

// Measures (Painter null) or draws all lines from (x, y); returns the size.
QSize WalkLines(QPainter* painter, const QPaintDevice* device, const QFont& font, const QColor& color,
                const QString& text, int x, int y, const QRect& clip, int right, int bottomOffset, int topOffset,
                bool showAccel, bool enabled, bool endEllipsis) {
  QSize size(0, 0);
  for (const TLine& line : SplitLines(text)) {
    y += line.Extra;
    // A new walker for each line starts from the given font and colour and the normal position, so
    // an escape left open on one line does not carry over to the next.
    TLineWalker w;
    w.Painter = painter;
    w.Device = device;
    w.Font = FixedFont(font);
    w.StartColor = color;
    w.Color = color;
    w.Enabled = enabled;
    w.ShowAccel = showAccel;
    w.TopOffset = topOffset;
    w.BottomOffset = bottomOffset;
    w.EndEllipsis = endEllipsis;
    w.Clip = clip;
    w.Right = right;
    w.Top = y;
    w.X = x;
    const int width = w.Walk(line.Text);
    const int height = w.LineHeight();
    // The width is that of the widest line. Heights add up, including the extra pixels by which y
    // was already moved.
    size.setWidth(qMax(size.width(), width));
    size.setHeight(size.height() + line.Extra + height);
    y += height;
  }
  return size;
}

void DrawFormattedCore(QPainter& canvas, const QFont& font, const QColor& color, const QString& text,
                       const QRect& rect, int bottomOffset, int topOffset, bool showAccel, bool enabled,
                       bool endEllipsis, TAlignment alignment) {
  const QPaintDevice* device = canvas.device();
  // Measures the natural size, with no right limit and no ellipsis, because alignment and the need
  // for an ellipsis depend on it.
  const QSize size = WalkLines(nullptr, device, font, color, text, 0, 0, QRect(), INT_MAX / 4, bottomOffset,
                               topOffset, showAccel, true, false);
  // Exclusive edge: a rectangle at 10 with width 100 gives 110, where QRect::right() would give
  // 109.
  const int right = rect.left() + rect.width();
  int x = rect.left();
  bool ellipsis = false;
  // With left 10, width 100 and a text width of 40, right alignment starts at 110 - 40 - 1 = 69
  // and centring at 60 - 20 = 40. Wider text is held at the left edge so that its beginning stays
  // visible. The ellipsis is considered for left alignment alone.
  if (alignment == taRightJustify)
    x = qMax(rect.left(), right - size.width() - 1);
  else if (alignment == taCenter)
    x = qMax(rect.left(), (rect.left() + right) / 2 - size.width() / 2);
  else
    ellipsis = endEllipsis && rect.width() < size.width();
  // The walker changes the painter's font and pen, and the clip and brush change here, so the
  // caller's state is saved first.
  canvas.save();
  // Intersecting keeps a clip the caller has already set.
  canvas.setClipRect(rect, Qt::IntersectClip);
  canvas.setBrush(Qt::NoBrush);
  WalkLines(&canvas, device, font, color, text, x, rect.top(), rect, right, bottomOffset, topOffset, showAccel,
            enabled, ellipsis);
  canvas.restore();
}

int SimpleFlags(TTextLabelStyle style, TAlignment alignment, bool showAccel) {
  int flags = Qt::TextExpandTabs | Qt::TextSingleLine | Qt::AlignTop;
  flags |= alignment == taRightJustify ? Qt::AlignRight : alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  flags |= showAccel ? Qt::TextShowMnemonic : 0;
  (void)style;
  return flags;
}

// Cutting in the middle keeps both the start and the end of a path readable. Other styles return
// the text whole and leave the cutting to the clip.
QString ElidedSimple(const QFontMetrics& fm, const QString& text, TTextLabelStyle style, int width) {
  if (style == tlsSimpleEndEllipsis) return fm.elidedText(text, Qt::ElideRight, width);
  if (style == tlsSimplePathEllipsis) return fm.elidedText(text, Qt::ElideMiddle, width);
  return text;
}

}  // namespace

// Has no painter to ask, so it measures with default font metrics; use the overload with a painter
// when the result must match that painter's device.
QSize TextExtentFormatted(const QFont& Font, const QString& Text, bool ShowAccelChar, int BottomIndexOffset,
                          int TopIndexOffset) {
  return WalkLines(nullptr, nullptr, Font, QColor(Qt::black), Text, 0, 0, QRect(), INT_MAX / 4, BottomIndexOffset,
                   TopIndexOffset, ShowAccelChar, true, false);
}

QSize TextExtentFormatted(QPainter& Canvas, const QString& Text, bool ShowAccelChar, int BottomIndexOffset,
                          int TopIndexOffset, const QFont* Font) {
  // A null Font means the painter's current one. The colour has no influence on the size.
  return WalkLines(nullptr, Canvas.device(), Font ? *Font : Canvas.font(), Canvas.pen().color(), Text, 0, 0,
                   QRect(), INT_MAX / 4, BottomIndexOffset, TopIndexOffset, ShowAccelChar, true, false);
}

void DrawFormattedText(QPainter& Canvas, const QString& Text, const QRect& Rect, int BottomIndexOffset,
                       int TopIndexOffset, const QFont* Font, bool ShowAccelChar, bool Enabled, bool EndEllipsis,
                       TAlignment Alignment) {
  const QFont font = Font ? *Font : Canvas.font();
  // The painter's pen supplies the start colour, to which the restoring colour escape returns.
  DrawFormattedCore(Canvas, font, Canvas.pen().color(), Text, Rect, BottomIndexOffset, TopIndexOffset, ShowAccelChar,
                    Enabled, EndEllipsis, Alignment);
}

// Same measurement as TextExtentFormatted, but the accelerator flag comes last here. Mixing up the
// two orders still compiles, since bool and int convert to each other.
QSize GPTextExtentFormatted(const QFont& Font, const QString& Text, int BottomIndexOffset, int TopIndexOffset,
                            bool ShowAccelChar) {
  return TextExtentFormatted(Font, Text, ShowAccelChar, BottomIndexOffset, TopIndexOffset);
}

void GPDrawFormattedText(QPainter& Graphics, const QFont& Font, const QColor& Color, int BottomIndexOffset,
                         int TopIndexOffset, bool ShowAccelChar, bool Enabled, bool EndEllipsis,
                         TAlignment Alignment, const QRect& Rect, const QString& Text) {
  // Font and colour come from the arguments, not from the painter's font and pen.
  DrawFormattedCore(Graphics, Font, Color, Text, Rect, BottomIndexOffset, TopIndexOffset, ShowAccelChar, Enabled,
                    EndEllipsis, Alignment);
}

QSize FormattedTextExtent(const QString& Text, TTextLabelStyle Style, const QFont& Font, int BottomIndexOffset,
                          int TopIndexOffset, bool ShowAccelChar, TAlignment Alignment, const QRect& Rect) {
  QSize size(0, 0);
  try {
    // Rect and Alignment matter for the simple styles alone; a formatted text is measured at its
    // natural size.
    if (IsFormattedStyle(Style)) {
      size = TextExtentFormatted(Font, Text, ShowAccelChar, BottomIndexOffset, TopIndexOffset);
    } else {
      const QFontMetrics fm(Font);
      const QRect r = fm.boundingRect(Rect, SimpleFlags(Style, Alignment, ShowAccelChar), Text);
      size = QSize(r.width() + 2, r.height());
    }
  } catch (...) {
    // Measuring must never break a layout: keep what was computed.
  }
  return size;
}

void DrawFormattedTextEx(QPainter& Canvas, const QString& Text, TTextLabelStyle Style, bool Transparent,
                         int BottomIndexOffset, int TopIndexOffset, bool ShowAccelChar, bool Enabled,
                         TAlignment Alignment, const QRect& Rect) {
  // The background must come first, or it would cover the text. It uses the painter's current
  // brush.
  if (!Transparent) Canvas.fillRect(Rect, Canvas.brush());
  if (IsFormattedStyle(Style)) {
    DrawFormattedText(Canvas, Text, Rect, BottomIndexOffset, TopIndexOffset, nullptr, ShowAccelChar, Enabled,
                      Style == tlsFormattedEndEllipsis, Alignment);
    return;
  }
  Canvas.save();
  const QFontMetrics fm(Canvas.font(), Canvas.device());
  // Shortened with the metrics of the painter's own font and device, so the result fits the width
  // it is drawn in.
  const QString text = ElidedSimple(fm, Text, Style, Rect.width());
  const int flags = SimpleFlags(Style, Alignment, ShowAccelChar);
  Canvas.setClipRect(Rect, Qt::IntersectClip);
  if (Enabled) {
    Canvas.drawText(Rect, flags, text);
  } else {
    // Disabled simple text looks engraved: a light copy one pixel right and down, then the dark
    // copy over it. Drawn the other way round, the light copy would cover the dark one. Formatted
    // text is drawn in plain gray when disabled.
    Canvas.setPen(ToQColor(clBtnHighlight));
    Canvas.drawText(Rect.translated(1, 1), flags, text);
    Canvas.setPen(ToQColor(clBtnShadow));
    Canvas.drawText(Rect, flags, text);
  }
  Canvas.restore();
}

// Keeps ordinary characters and takes the Plain part of each escape. Styles, colours and positions
// have none and vanish, so "5$g $s 1" becomes "5° ± 1" and "10$^2" becomes "102". A lone "$" at
// the end is dropped.
QString FormattedTextToPlain(const QString& Text) {
  QString plain;
  plain.reserve(Text.size());
  int i = 0;
  const int n = int(Text.size());
  while (i < n) {
    if (Text[i] != '$') {
      plain += Text[i++];
      continue;
    }
    ++i;
    if (i >= n) break;
    plain += ReadEscape(Text, i).Plain;
  }
  return plain;
}

QString FormattedTextToHtml(const QString& Text) {
  QString html;
  html.reserve(Text.size() + 16);
  TPos pos = TPos::Normal;
  // Closes the open element before opening the next, so raised and lowered parts follow one
  // another and do not nest. Asking for the current position writes nothing.
  auto setPos = [&](TPos To) {
    if (To == pos) return;
    if (pos == TPos::Super) html += QStringLiteral("</sup>");
    if (pos == TPos::Sub) html += QStringLiteral("</sub>");
    if (To == TPos::Super) html += QStringLiteral("<sup>");
    if (To == TPos::Sub) html += QStringLiteral("<sub>");
    pos = To;
  };
  int i = 0;
  const int n = int(Text.size());
  while (i < n) {
    if (Text[i] != '$') {
      html += QString(Text[i++]).toHtmlEscaped();
      continue;
    }
    ++i;
    if (i >= n) break;
    const TEscape e = ReadEscape(Text, i);
    switch (e.Kind) {
      case TEscape::ekPosition: setPos(e.Position); break;
      case TEscape::ekIndexDigit:
        if (pos == e.Position) {
          html += e.Inside.toHtmlEscaped();
        } else {
          // The digit gets an element of its own, and the earlier position is then opened again,
          // so the text after it continues as before.
          const TPos was = pos;
          setPos(e.Position);
          html += e.Drawn.toHtmlEscaped();
          setPos(was);
        }
        break;
      case TEscape::ekSymbol: html += e.Drawn.toHtmlEscaped(); break;
      default: break;  // styles, colours and pixel steps: a caption keeps the widget's own
    }
  }
  // Closes an element that the text left open at its end.
  setPos(TPos::Normal);
  return html;
}

// Returns escape text that shows each match in bold and in colour when drawn with a formatted
// style. Substring must already be in upper case, because it is looked up in an upper-cased copy;
// the output takes its letters from Text and so keeps their case.
QString HighlightSubstring(const QString& Text, const QString& Substring) {
  // An empty string would match at every position without advancing, and the loop below would not
  // end.
  if (Substring.isEmpty()) return Text;
  // Letter by letter, so positions in the upper-cased copy match the text.
  QString upper = Text;
  for (QChar& c : upper) c = c.toUpper();
  QString result;
  int from = 0;
  for (;;) {
    const int at = int(upper.indexOf(Substring, from));
    if (at < 0) break;
    result += Text.mid(from, at - from);
    result += QStringLiteral("$+b$ic") + Text.mid(at, Substring.size()) + QStringLiteral("$i0$*b");
    // The search goes on behind the match, so matches do not overlap: "AA" in "aaa" is marked
    // once, at 0.
    from = at + int(Substring.size());
  }
  result += Text.mid(from);
  return result;
}

}  // namespace tavex
