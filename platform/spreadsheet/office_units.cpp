/*
 * Stateless conversions between the values Excel-style reports use and those a LibreOffice
 * spreadsheet takes, in both directions for colours, widths and heights. Lengths pass through
 * pixels at 96 dpi or points at 72 to the inch and end as whole hundredths of a millimetre, so a
 * round trip can shift the last decimal. Bad input is answered in two ways: unknown alignments,
 * weights and references off the sheet throw ESpreadsheetError, while lookups and parsers return
 * -1, false or an empty text. R1C1ToA1 is the largest piece; it scans a formula once, reading
 * references through ReadRefPart and writing columns through ColumnLetters.
 */
#include "platform/spreadsheet/office_units.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

#include "platform/spreadsheet/interfaces.h"

namespace tavex::spreadsheet {

int32_t BgrToRgb(int32_t bgr) {
  // The mask drops the top byte, and unsigned arithmetic keeps the shifts free of a sign. Red and
  // blue swap while green stays: 0x99FFFF becomes 0xFFFF99. The swap undoes itself, so the same
  // function also turns RGB into BGR.
  const uint32_t v = static_cast<uint32_t>(bgr) & 0xFFFFFFu;
  return static_cast<int32_t>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

int32_t PaletteRgb(int32_t index) {
  static constexpr int32_t kPalette[56] = {
      0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
      0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
      0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
      0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
      0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
  return index >= 1 && index <= 56 ? kPalette[index - 1] : -1;
}

// A character of the standard font is 7 pixels at 96 dpi, and a column has
// 5 pixels of margin; below one character the width is 12 pixels a character.
int32_t CharactersToWidth(double characters) {
  if (characters <= 0) return 0;
  // The two formulas meet at one character, where both give 12 pixels, so the width has no jump
  // there. For 8.43 characters, 8.43 * 7 + 5 is 64.01 pixels, which is 1694 hundredths of a
  // millimetre.
  const double pixels = characters < 1 ? characters * 12 : characters * 7 + 5;
  return static_cast<int32_t>(std::lround(pixels * 2540.0 / 96.0));
}

double WidthToCharacters(int32_t width) {
  const double pixels = width * 96.0 / 2540.0;
  if (pixels <= 0) return 0;
  // The inverse has to switch at 12 pixels, the width of exactly one character, to match the
  // branch CharactersToWidth took. The result is rounded to two decimals, which hides the error
  // left by whole hundredths of a millimetre.
  const double characters = pixels < 12 ? pixels / 12 : (pixels - 5) / 7;
  return std::round(characters * 100) / 100;
}

int32_t PointsToHeight(double points) { return static_cast<int32_t>(std::lround(points * 2540.0 / 72.0)); }

double HeightToPoints(int32_t height) { return std::round(height * 72.0 / 2540.0 * 100) / 100; }

THoriJustify HorizontalFromExcel(int32_t value) {
  switch (value) {
    case xlGeneral: return THoriJustify::Standard;
    case xlLeft: return THoriJustify::Left;
    case xlCenter:
    case 7:  // centre across the selection
      return THoriJustify::Center;
    case xlRight:
    // Right alignment is accepted with either sign, -4152 and 4152; the other constants have one
    // spelling.
    case -xlRight: return THoriJustify::Right;
    case xlJustify: return THoriJustify::Block;
  }
  throw ESpreadsheetError(QStringLiteral("Недопустимое горизонтальное выравнивание %1").arg(value));
}

TVertJustify VerticalFromExcel(int32_t value) {
  switch (value) {
    case xlTop: return TVertJustify::Top;
    case xlCenter: return TVertJustify::Center;
    case xlBottom: return TVertJustify::Bottom;
    case xlJustify: return TVertJustify::Block;
  }
  throw ESpreadsheetError(QStringLiteral("Недопустимое вертикальное выравнивание %1").arg(value));
}

// 0.25, 0.75, 1.75 and 2.5 points: each inside the band the office's Excel
// filters read and write as that weight.
int32_t LineWidthFromWeight(int32_t weight) {
  switch (weight) {
    case xlHairline: return 9;
    case xlThin: return 26;
    case xlMedium: return 62;
    case xlThick: return 88;
  }
  throw ESpreadsheetError(QStringLiteral("Недопустимая толщина линии %1").arg(weight));
}

QString ColumnLetters(int32_t column) {
  QString letters;
  // Letters are digits in base 26 without a zero, hence the n - 1 in both the remainder and the
  // division. Column 27 gives 26 % 26 = 0, an A, then n = 26 / 26 = 1, another A. Zero or a
  // negative column gives an empty text.
  for (int32_t n = column; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

namespace {

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// One part of a reference: "5" (absolute), "[-1]" (relative), "" (the same
// row or column). Reads from text[i]; false when it is none of them.
bool ReadRefPart(const QString& text, int& i, bool& absolute, int& number) {
  absolute = false;
  number = 0;
  if (i < text.size() && text[i] == u'[') {
    int j = i + 1;
    QString digits;
    if (j < text.size() && (text[j] == u'-' || text[j] == u'+')) digits += text[j++];
    while (j < text.size() && text[j].isDigit()) digits += text[j++];
    // A bracket needs at least one digit and its closing mark. On failure i has not moved, so the
    // caller can still copy the text as it stands.
    if (j >= text.size() || text[j] != u']' || digits.isEmpty() || digits == u"-" || digits == u"+") return false;
    number = digits.toInt();
    i = j + 1;
    return true;
  }
  int j = i;
  while (j < text.size() && text[j].isDigit()) ++j;
  if (j > i) {
    absolute = true;
    number = text.mid(i, j - i).toInt();
    // Rows and columns count from 1, so R0 is no reference. A number too large for an int also
    // lands here, because toInt gives 0 for it.
    if (number <= 0) return false;
  }
  // With no digits i stays where it was, and the part counts as relative with offset 0: the R of
  // "RC" means the formula's own row.
  i = j;
  return true;
}

}  // namespace

QString R1C1ToA1(const QString& formula, int32_t row, int32_t column) {
  QString out;
  out.reserve(formula.size() + 8);
  int i = 0;
  while (i < formula.size()) {
    const QChar c = formula[i];
    if (c == u'"' || c == u'\'') {
      // A text or a quoted sheet name, copied with its doubled quotes.
      int j = i + 1;
      while (j < formula.size()) {
        if (formula[j] == c) {
          if (j + 1 < formula.size() && formula[j + 1] == c) {
            j += 2;
            continue;
          }
          // This leaves j on the closing quote. If the quote is never closed, j reaches the end of
          // the formula and mid copies what is left.
          break;
        }
        ++j;
      }
      out += formula.mid(i, j - i + 1);
      i = j + 1;
      continue;
    }
    if (c == u',') {
      out += u';';
      ++i;
      continue;
    }
    // A letter R in the middle of a name must not open a reference, so the character before it has
    // to be something other than a name character.
    const bool startsToken = i == 0 || !IsNameChar(formula[i - 1]);
    if (startsToken && (c == u'R' || c == u'r')) {
      int j = i + 1;
      bool rowAbs = false, colAbs = false;
      int rowNum = 0, colNum = 0;
      // The reading goes on in j, a copy of i. When any part fails, i still points at the R and
      // the name branch below copies the word unchanged.
      if (ReadRefPart(formula, j, rowAbs, rowNum) && j < formula.size() && (formula[j] == u'C' || formula[j] == u'c')) {
        ++j;
        // The character after the reference decides too: RCX is a longer name and RC( would be a
        // function call, so neither is converted.
        if (ReadRefPart(formula, j, colAbs, colNum) &&
            !(j < formula.size() && (IsNameChar(formula[j]) || formula[j] == u'('))) {
          const int32_t r = rowAbs ? rowNum : row + rowNum;
          const int32_t k = colAbs ? colNum : column + colNum;
          if (r < 1 || k < 1)
            throw ESpreadsheetError(QStringLiteral("Ссылка %1 формулы выходит за край листа").arg(formula.mid(i, j - i)));
          // A1 puts the column first, and a dollar marks the absolute parts. For a formula in row
          // 4, column 3, RC[-1] becomes B4, while R5C2 becomes $B$5 from any cell.
          out += (colAbs ? QStringLiteral("$") : QString()) + ColumnLetters(k) + (rowAbs ? QStringLiteral("$") : QString()) +
                 QString::number(r);
          i = j;
          continue;
        }
      }
    }
    // A whole name or number is copied at once, so that no reference is
    // looked for inside it.
    if (IsNameChar(c)) {
      int j = i;
      while (j < formula.size() && IsNameChar(formula[j])) ++j;
      out += formula.mid(i, j - i);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

bool ParseA1(const QString& text, TCellBlock* block) {
  static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d{1,7})(?::\\$?([A-Za-z]{1,3})\\$?(\\d{1,7}))?$"));
  const QRegularExpressionMatch m = re.match(text.trimmed());
  if (!m.hasMatch()) return false;
  auto column = [](const QString& letters) {
    int32_t n = 0;
    // The reverse of ColumnLetters: AA is 1 * 26 + 1 = 27.
    for (QChar ch : letters.toUpper()) n = n * 26 + (ch.unicode() - u'A' + 1);
    return n;
  };
  TCellBlock b;
  b.Col1 = column(m.captured(1));
  b.Row1 = m.captured(2).toInt();
  // A single cell has no second half, so its block ends where it starts.
  b.Col2 = m.captured(3).isEmpty() ? b.Col1 : column(m.captured(3));
  b.Row2 = m.captured(4).isEmpty() ? b.Row1 : m.captured(4).toInt();
  if (b.Row1 < 1 || b.Row2 < 1) return false;
  // Corners may come in any order; $C$3:a1 becomes rows 1 to 3 and columns 1 to 3. The caller's
  // block is written after all checks, so it keeps its old value when the answer is false.
  if (b.Row1 > b.Row2) std::swap(b.Row1, b.Row2);
  if (b.Col1 > b.Col2) std::swap(b.Col1, b.Col2);
  *block = b;
  return true;
}

QString SheetNameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("Имя листа не может быть пустым");
  // The size counts UTF-16 units, so a Cyrillic letter is one and a character outside the basic
  // plane is two.
  if (name.size() > 31) return QStringLiteral("Имя листа \"%1\" длиннее 31 знака").arg(name);
  static const QString forbidden = QStringLiteral("\\/?*[]:");
  for (QChar c : name)
    if (forbidden.contains(c)) return QStringLiteral("Имя листа \"%1\" содержит недопустимый знак %2").arg(name, c);
  if (name.startsWith(u'\'') || name.endsWith(u'\''))
    return QStringLiteral("Имя листа \"%1\" не может начинаться или кончаться апострофом").arg(name);
  return {};
}

QString FilterForFile(const QString& fileName) {
  // Only the part after the last dot counts, in any letter case; the file itself need not exist.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == u"xls") return QStringLiteral("MS Excel 97");
  if (ext == u"xlsx") return QStringLiteral("Calc MS Excel 2007 XML");
  if (ext == u"ods") return QStringLiteral("calc8");
  if (ext == u"fods") return QStringLiteral("OpenDocument Spreadsheet Flat XML");
  if (ext == u"pdf") return QStringLiteral("calc_pdf_Export");
  if (ext == u"csv") return QStringLiteral("Text - txt - csv (StarCalc)");
  return {};
}

}  // namespace tavex::spreadsheet
