#include "core/formatted/formatted_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "core/formatted/text_label.h"

namespace tavex {
namespace {

QFont TestFont(int pixels = 16) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(pixels);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

TEST(FormattedTextToHtml, ShowsIndicesAndSymbolsForALabel) {
  struct Case {
    const char* Text;
    const char* Html;
  } cases[] = {
      {"S$_nom$~, МВА", "S<sub>nom</sub>, МВА"},
      {"U$_к$~, ВН-НН%", "U<sub>к</sub>, ВН-НН%"},
      {"м$^2", "м<sup>2</sup>"},
      {"I$0 < 5 & $$", "I<sub>0</sub> &lt; 5 &amp; $"},
      {"$+bжирный$*b $ic1$i0", "жирный 1"},
      {"t$g, $o", "t°, \u2126"},  // the ohm sign, not the Greek letter
      {"a$", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormattedTextToHtml(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Html)) << c.Text;
}

TEST(FormattedTextToPlain, FollowsTheEscapeTable) {
  struct Case {
    const char* Text;
    QString Plain;
  } cases[] = {
      {"abc", "abc"},
      {"$$5", "$5"},
      {"$+bA$*bB", "AB"},
      {"$+iI$*i$+uU$*u$+sS$*s", "IUS"},
      {"$+qX", "X"},                // unknown style letter: three characters consumed
      {"$cFF0000red$i0", "red"},
      {"$c12", ""},                 // short colour argument is consumed
      {"$^12$~3$_4", "1234"},
      {"м$2", "м2"},
      {"с$1", "с1"},
      {"H$0O", "HO"},
      {"a$.b", "ab"},
      {"$e", "..."},
      {"25$g", "25°"},
      {"$s$r$t", "±®©"},
      {"$m$n$=", "*N="},
      {"$%", ""},
      {"10 $o", "10 Ом"},
      {"$-$<$>$d$p", "-()d."},
      {"$x41", "A"},
      {"$u2116", "№"},
      {"$x0A", ""},
      {"$x4", ""},                  // padded on the left: code 4
      {"$f12$f14$f34$f18$f38$f58$f78", "½¼¾⅛⅜⅝⅞"},
      {"$f68x", "x"},
      {"a$&b", "ab"},
      {"a$qb", "ab"},
      {"end$", "end"},
      {"&Файл", "&Файл"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormattedTextToPlain(QString::fromUtf8(c.Text)), c.Plain) << c.Text;
}

TEST(HighlightSubstring, MarksEveryOccurrenceCaseInsensitively) {
  EXPECT_EQ(HighlightSubstring("Линия 10 линия", "ЛИНИЯ"), "$+b$icЛиния$i0$*b 10 $+b$icлиния$i0$*b");
  EXPECT_EQ(HighlightSubstring("abc", ""), "abc");
  EXPECT_EQ(HighlightSubstring("abc", "X"), "abc");
  EXPECT_EQ(FormattedTextToPlain(HighlightSubstring("aXa", "X")), "aXa");
}

// Widths follow the walk exactly: every character's advance, one pixel after
// every run, one more at the end; heights are the font's plus the offsets.
TEST(TextExtentFormatted, LayoutWidthsAreExact) {
  const QFont font = TestFont();
  QFont bold = font;
  bold.setBold(true);
  QFont small = font;
  small.setPixelSize(15);
  const QFontMetrics fm(font), fb(bold), fs(small);
  auto w = [&](const QString& s) { return fm.horizontalAdvance(s); };
  const int h = fm.height();

  struct Case {
    QString Text;
    int Width;
  } cases[] = {
      {"", 1},
      {"AB", w("A") + w("B") + 2},
      {"$+bA$*bB", fb.horizontalAdvance("A") + 1 + w("B") + 1 + 1},
      {"м$2", w("м") + 1 + fs.horizontalAdvance("2") + 1 + 1},
      {"с$1", w("с") + 1 + fs.horizontalAdvance("-") + fs.horizontalAdvance("1") + 1 + 1},
      {"$^12$~3", fs.horizontalAdvance("1") + fs.horizontalAdvance("2") + 1 + w("3") + 1 + 1},
      {"A$.B", w("A") + 1 + 1 + w("B") + 1 + 1},
      {"x$", w("x") + 1 + 1},
      {"25$gC", w("2") + w("5") + 1 + w("°") + w("C") + 1 + 1},
      {"$f78", w("⅞") + 1 + 1},
  };
  for (const Case& c : cases) {
    const QSize size = TextExtentFormatted(font, c.Text, false);
    EXPECT_EQ(size.width(), c.Width) << c.Text.toStdString();
    EXPECT_EQ(size.height(), h) << c.Text.toStdString();
  }

  // The accelerator's "&" takes no room.
  EXPECT_EQ(TextExtentFormatted(font, "&File", true).width(), w("F") + w("i") + w("l") + w("e") + 2);
  EXPECT_EQ(TextExtentFormatted(font, "&File", false).width(), w("&") + w("F") + w("i") + w("l") + w("e") + 2);

  // Offsets above 2 add to the line height.
  EXPECT_EQ(TextExtentFormatted(font, "A", false, 6, 5).height(), h + 4 + 3);

  // Lines: the widest width, the sum of heights, a pixel per leading code 1.
  const QSize two = TextExtentFormatted(font, "AB\r\nABCD", false);
  EXPECT_EQ(two.width(), w("A") + w("B") + w("C") + w("D") + 2);
  EXPECT_EQ(two.height(), 2 * h);
  EXPECT_EQ(TextExtentFormatted(font, "AB\r\x01\x01X", false).height(), 2 * h + 2);

  // The DejaVu Sans advances at 16 pixels, so a change of metrics shows up.
  EXPECT_EQ(TextExtentFormatted(font, "AB", false).width(), 24);
}

QImage Blank(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

QImage Draw(const QString& text, const QRect& rect, bool ellipsis, TAlignment alignment, bool enabled = true,
            bool accel = false) {
  QImage image = Blank(200, 30);
  QPainter p(&image);
  const QFont font = TestFont();
  p.setFont(font);
  p.setPen(Qt::black);
  DrawFormattedText(p, text, rect, 2, 2, nullptr, accel, enabled, ellipsis, alignment);
  return image;
}

bool HasColour(const QImage& image, auto predicate) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (predicate(QColor(image.pixel(x, y)))) return true;
  return false;
}

int LastInkColumn(const QImage& image) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 200) return x;
  return -1;
}

TEST(DrawFormattedText, EndEllipsisStopsEarlyOnlyWhenLeftAligned) {
  const QString text = "ABCDEFGHIJKLMNOP";
  const QRect narrow(0, 0, 80, 30);
  const QFontMetrics fm(TestFont());
  // The characters that fit before the reserve of "…" plus 10 pixels.
  const int reserve = fm.horizontalAdvance(QChar(0x2026)) + 10;
  int x = 0, k = 0;
  while (x + reserve < 80) x += fm.horizontalAdvance(text[k++]);
  // "$&" ends the run (one pixel) and "$e" draws the ellipsis after it.
  const QImage expected = Draw(text.left(k) + "$&$e", QRect(0, 0, 200, 30), false, taLeftJustify);
  EXPECT_EQ(Draw(text, narrow, true, taLeftJustify), expected);

  // Right-aligned and centred texts that do not fit start at the left edge,
  // without ellipsis, clipped at the right edge.
  const QImage clipped = Draw(text, narrow, false, taLeftJustify);
  EXPECT_EQ(Draw(text, narrow, true, taRightJustify), clipped);
  EXPECT_EQ(Draw(text, narrow, true, taCenter), clipped);
  EXPECT_LT(LastInkColumn(clipped), 80);

  // A text that fits is not cut.
  EXPECT_EQ(Draw("AB", narrow, true, taLeftJustify), Draw("AB", QRect(0, 0, 200, 30), false, taLeftJustify));
}

TEST(DrawFormattedText, AlignmentPlacesTheTextAsMeasured) {
  const int width = TextExtentFormatted(TestFont(), "AB", false).width();
  const QImage left = Draw("AB", QRect(0, 0, 100, 30), false, taLeftJustify);
  auto shifted = [&](int dx) {
    QImage image = Blank(200, 30);
    QPainter(&image).drawImage(dx, 0, left);
    return image.copy(0, 0, 100, 30);
  };
  EXPECT_EQ(Draw("AB", QRect(0, 0, 100, 30), false, taRightJustify).copy(0, 0, 100, 30), shifted(100 - width - 1));
  EXPECT_EQ(Draw("AB", QRect(0, 0, 100, 30), false, taCenter).copy(0, 0, 100, 30), shifted(50 - width / 2));
}

TEST(DrawFormattedText, DisabledTextIgnoresColourEscapes) {
  const QRect rect(0, 0, 200, 30);
  auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; };
  EXPECT_TRUE(HasColour(Draw("$cFF0000ABC", rect, false, taLeftJustify), red));
  EXPECT_TRUE(HasColour(Draw("$icABC$i0", rect, false, taLeftJustify), red));
  EXPECT_FALSE(HasColour(Draw("$cFF0000ABC", rect, false, taLeftJustify, false), red));
  // "$i" with an unknown code goes back to the starting colour.
  EXPECT_EQ(Draw("$cFF0000$izABC", rect, false, taLeftJustify), Draw("ABC", rect, false, taLeftJustify));
}

TEST(DrawFormattedText, AcceleratorIsUnderlined) {
  const QRect rect(0, 0, 200, 30);
  const QImage with = Draw("&File", rect, false, taLeftJustify, true, true);
  const QImage without = Draw("File", rect, false, taLeftJustify, true, false);
  ASSERT_NE(with, without);
  // Only the column of "F" differs: the underline under it.
  const int fWidth = QFontMetrics(TestFont()).horizontalAdvance("F");
  for (int y = 0; y < 30; ++y)
    for (int x = fWidth + 1; x < 200; ++x) ASSERT_EQ(with.pixel(x, y), without.pixel(x, y)) << x << "," << y;
}

// Rows of ink (dark pixels) in a column range of an image: first and last.
std::pair<int, int> InkRows(const QImage& image, int x0, int x1) {
  int top = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = x0; x < x1; ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  return {top, bottom};
}

TEST(TextLabel, ScreenshotShowsSuperscriptAndSubscript) {
  QWidget window;
  window.resize(200, 60);
  auto* label = new TTextLabel(&window);
  label->setFont(TestFont(20));
  label->SetTopIndexOffset(4);
  label->SetBottomIndexOffset(4);
  label->SetTransparent(false);
  label->SetColor(clWhite);
  label->SetCaption("X$^X$~X$_X");
  window.show();
  const QImage shot = label->grab().toImage();
  if (!qEnvironmentVariableIsEmpty("TAVEX_SHOTS")) shot.save(qEnvironmentVariable("TAVEX_SHOTS") + "/formatted_label.png");

  const QFont font = TestFont(20);
  // AutoSize: the label is as large as the text.
  EXPECT_EQ(label->size(), TextExtentFormatted(font, "X$^X$~X$_X", true, 4, 4));

  // Run boundaries from the measured prefixes.
  const int b1 = TextExtentFormatted(font, "X", false, 4, 4).width() - 1;
  const int b2 = TextExtentFormatted(font, "X$^X", false, 4, 4).width() - 1;
  const int b3 = TextExtentFormatted(font, "X$^X$~X", false, 4, 4).width() - 1;
  const auto normal = InkRows(shot, 0, b1);
  const auto super = InkRows(shot, b1, b2);
  const auto again = InkRows(shot, b2, b3);
  const auto sub = InkRows(shot, b3, shot.width());
  ASSERT_GE(normal.first, 0);
  ASSERT_GE(sub.first, 0);
  EXPECT_EQ(normal, again);
  // The superscript is raised by the offset, the subscript lowered by it (the
  // smaller font moves each by a pixel at most).
  EXPECT_LE(super.first, normal.first - 3);
  EXPECT_LE(super.second, normal.second - 3);
  EXPECT_GE(sub.second, normal.second + 3);
  EXPECT_GE(sub.first, normal.first + 3);
}

TEST(TextLabel, AutoHintShowsThePlainCaptionWhenItDoesNotFit) {
  TStaticLabel label;
  EXPECT_EQ(label.size(), QSize(65, 17));
  label.SetAutoSize(false);
  label.show();
  label.resize(20, 17);
  label.SetCaption("$+bДлинная$*b подпись");
  EXPECT_EQ(label.toolTip(), "Длинная подпись");
  label.resize(400, 40);
  EXPECT_EQ(label.toolTip(), "");
  label.SetStyle(tlsSimple);
  label.resize(10, 17);
  EXPECT_EQ(label.toolTip(), "$+bДлинная$*b подпись");
}

TEST(TextLabel, AcceleratorMovesTheFocus) {
  QWidget window;
  auto* label = new TTextLabel(&window);
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  edit->move(0, 30);
  other->move(0, 60);
  label->SetCaption("&Имя");
  label->SetFocusControl(edit);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  QTest::sendKeyEvent(QTest::Click, &window, Qt::Key(0x0418), QStringLiteral("и"), Qt::AltModifier);  // Alt+И
  QApplication::processEvents();
  EXPECT_TRUE(edit->hasFocus());
  other->setFocus();
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_TRUE(edit->hasFocus());
}

}  // namespace
}  // namespace tavex
