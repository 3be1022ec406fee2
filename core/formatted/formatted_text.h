#pragma once
// The one-line caption mark-up of labels, status panels, tree and grid cells:
// "$" and a code switch bold, italic, underline, strike-out, colour, super-
// and subscript, or insert a symbol. Texts are measured and drawn with
// QPainter character by character (so an overflow or the end ellipsis can
// stop at any character) and turn into plain text for hints and accelerators.
//
// Escapes (case-sensitive):
//   $$ dollar; $+b $*b bold on/off (i, u, s alike); $cRRGGBB colour; $iX
//   colour by code; $^ superscript, $_ subscript, $~ normal; $1 $2 $3
//   superscript -1, 2, 3; $0 subscript 0; $. one-pixel space; $e … $g ° $s ±
//   $r ® $t © $m ∙ $n № $= ≈ $% ‰ $o Ω $- – $< ( $> ) $d ∆ $p .; $xHH and
//   $uHHHH a character by code; $fNN fractions; $& nothing.
// Several lines: line feeds are dropped, carriage returns separate lines, and
// each character of code 1 at the start of a line adds a pixel above it.

#include <QRect>
#include <QSize>
#include <QString>

class QColor;
class QFont;
class QPainter;

namespace tavex {

enum TTextLabelStyle {
  tlsFormatted,
  tlsFormattedEndEllipsis,
  tlsSimple,
  tlsSimpleEndEllipsis,
  tlsSimplePathEllipsis
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

inline bool IsFormattedStyle(TTextLabelStyle Style) { return Style == tlsFormatted || Style == tlsFormattedEndEllipsis; }

// Size of a formatted text (enabled, no ellipsis, unlimited width).
QSize TextExtentFormatted(const QFont& Font, const QString& Text, bool ShowAccelChar, int BottomIndexOffset = 2,
                          int TopIndexOffset = 2);
// The same with the painter's font (Font null) and the painter's device
// metrics.
QSize TextExtentFormatted(QPainter& Canvas, const QString& Text, bool ShowAccelChar, int BottomIndexOffset = 2,
                          int TopIndexOffset = 2, const QFont* Font = nullptr);

// Draws a formatted text in the rectangle, aligned; the painter's pen colour
// is the text colour the colour escapes return to. The background is not
// painted.
void DrawFormattedText(QPainter& Canvas, const QString& Text, const QRect& Rect, int BottomIndexOffset = 2,
                       int TopIndexOffset = 2, const QFont* Font = nullptr, bool ShowAccelChar = false,
                       bool Enabled = true, bool EndEllipsis = false, TAlignment Alignment = taLeftJustify);

// The twins for painting code that gives the font and the colour explicitly
// (the colour escape "$i" with an unknown code returns to Color).
QSize GPTextExtentFormatted(const QFont& Font, const QString& Text, int BottomIndexOffset = 2,
                            int TopIndexOffset = 2, bool ShowAccelChar = false);
void GPDrawFormattedText(QPainter& Graphics, const QFont& Font, const QColor& Color, int BottomIndexOffset,
                         int TopIndexOffset, bool ShowAccelChar, bool Enabled, bool EndEllipsis,
                         TAlignment Alignment, const QRect& Rect, const QString& Text);

// Size by style; Rect bounds the simple styles. Never raises: on any error
// the size computed so far is returned.
QSize FormattedTextExtent(const QString& Text, TTextLabelStyle Style, const QFont& Font, int BottomIndexOffset,
                          int TopIndexOffset, bool ShowAccelChar, TAlignment Alignment, const QRect& Rect);

// Background (unless Transparent, a fill with the painter's brush) and text
// by style.
void DrawFormattedTextEx(QPainter& Canvas, const QString& Text, TTextLabelStyle Style, bool Transparent,
                         int BottomIndexOffset, int TopIndexOffset, bool ShowAccelChar, bool Enabled,
                         TAlignment Alignment, const QRect& Rect);

// The plain text of a formatted text (symbols by their plain forms).
QString FormattedTextToPlain(const QString& Text);
// The same text as HTML for a rich-text label: indices as <sub>/<sup>,
// symbols drawn; styles and colours are left to the widget.
QString FormattedTextToHtml(const QString& Text);

// Marks every occurrence of Substring (given in upper case; the text is
// compared upper-cased) bold and red: "$+b$ic" before, "$i0$*b" after.
QString HighlightSubstring(const QString& Text, const QString& Substring);

}  // namespace tavex
