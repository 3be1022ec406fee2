#include "framework/rasters/raster_gif.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tavex {
namespace raster_gif_test {
namespace {

QByteArray ReadAll(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool RunPython(const QString& Script, const QStringList& Args) {
  QProcess py;
  py.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Args);
  return py.waitForFinished(-1) && py.exitStatus() == QProcess::NormalExit && py.exitCode() == 0;
}

// Pillow's view of a GIF as RGBA bytes beside it.
const char* PilRgba =
    "import sys\nfrom PIL import Image\n"
    "for n in sys.argv[1:]:\n"
    "    open(n + '.rgba', 'wb').write(Image.open(n).convert('RGBA').tobytes())\n";

void ExpectSamePixels(const QImage& Ours, const QByteArray& Rgba) {
  ASSERT_EQ(Rgba.size(), qsizetype(Ours.width()) * Ours.height() * 4);
  const QImage argb = Ours.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(Rgba.constData()) + 4 * (qsizetype(y) * argb.width() + x);
      const QRgb c = argb.pixel(x, y);
      ASSERT_EQ(qAlpha(c), p[3]) << x << "," << y;
      if (p[3] == 255) ASSERT_EQ(c, qRgb(p[0], p[1], p[2])) << x << "," << y;
    }
}

// GIFs Pillow writes (interlaced, with a transparent index, two colours)
// read to the pixels Pillow sees in them.
TEST(GifFiles, PillowsGifsReadToItsPixels) {
  QTemporaryDir dir;
  const QString write = QStringLiteral(
      "import sys\nfrom PIL import Image\nd = sys.argv[1]\n"
      "im = Image.new('P', (37, 23))\n"
      "im.putpalette([c for i in range(16) for c in (i * 16, 255 - i * 16, (i * 40) % 256)])\n"
      "im.putdata([(x * 3 + y) % 16 for y in range(23) for x in range(37)])\n"
      "im.save(d + '/interlaced.gif', interlace=True)\n"
      "im.save(d + '/transparent.gif', transparency=3, interlace=False)\n"
      "mono = Image.new('1', (70, 9))\n"
      "mono.putdata([255 if (x + y) % 3 == 0 else 0 for y in range(9) for x in range(70)])\n"
      "mono.save(d + '/mono.gif')\n");
  ASSERT_TRUE(RunPython(write, {dir.path()}));
  const QStringList names = {dir.filePath(QStringLiteral("interlaced.gif")),
                             dir.filePath(QStringLiteral("transparent.gif")),
                             dir.filePath(QStringLiteral("mono.gif"))};
  ASSERT_TRUE(RunPython(QString::fromLatin1(PilRgba), names));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QImage image = ReadGif(ReadAll(name));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    ExpectSamePixels(image, ReadAll(name + QStringLiteral(".rgba")));
  }
  const QImage transparent = ReadGif(ReadAll(names[1]));
  EXPECT_EQ(qAlpha(transparent.color(3)), 0);
  EXPECT_EQ(qAlpha(transparent.color(4)), 255);
}

// GIFs we write read in Pillow to our pixels: indices and palette kept,
// a transparent entry marked, colour pictures reduced to 256 colours.
TEST(GifFiles, OurGifsReadInPillow) {
  QTemporaryDir dir;
  QImage indexed(300, 41, QImage::Format_Indexed8);
  QList<QRgb> colours;
  for (int i = 0; i < 200; ++i) colours << qRgb(i, 200 - i, (i * 7) & 0xFF);
  colours[5] = qRgba(1, 2, 3, 0);
  indexed.setColorTable(colours);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 300; ++x) indexed.setPixel(x, y, uint((x + 3 * y) % 200));
  QImage few(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) few.setPixel(x, y, qRgb((x / 8) * 30, (y / 8) * 30, 77));
  QImage mono(33, 5, QImage::Format_Mono);
  mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 33; ++x) mono.setPixel(x, y, uint((x * y) % 2));
  const struct {
    const char* Name;
    QImage Picture;
  } cases[] = {{"indexed.gif", indexed}, {"few.gif", few}, {"mono.gif", mono}};
  QStringList names;
  for (const auto& c : cases) {
    const QByteArray gif = WriteGif(c.Picture);
    ASSERT_FALSE(gif.isEmpty()) << c.Name;
    const QString name = dir.filePath(QString::fromLatin1(c.Name));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gif);
    f.close();
    names << name;
  }
  ASSERT_TRUE(RunPython(QString::fromLatin1(PilRgba), names));
  for (int i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    ExpectSamePixels(cases[i].Picture, ReadAll(names[i] + QStringLiteral(".rgba")));
    // And we read back what we wrote, indices and all.
    const QImage back = ReadGif(ReadAll(names[i]));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), cases[i].Picture.convertToFormat(QImage::Format_ARGB32));
  }
  EXPECT_EQ(ReadGif(ReadAll(names[0])).pixelIndex(7, 3), indexed.pixelIndex(7, 3));
  EXPECT_TRUE(WriteGif(QImage()).isEmpty());
}

TEST(GifFiles, DamagedGifsAreRefused) {
  QImage picture(40, 30, QImage::Format_Indexed8);
  picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) picture.setPixel(x, y, uint((x * 7 + y * 3) % 4));
  const QByteArray good = WriteGif(picture);
  ASSERT_FALSE(ReadGif(good).isNull());
  // The picture's descriptor follows the 13-byte screen and a 4-entry map:
  // 0x2C, left, top, width, height as 16-bit words.
  const qsizetype desc = 13 + 4 * 3;
  ASSERT_EQ(good[desc], '\x2C');
  QByteArray outside = good;
  outside[desc + 1] = 5;  // left 5: 45 columns on a screen of 40
  QByteArray noMap = good;
  noMap[10] = char(noMap[10] & 0x7F);  // no global colour map, and none local
  const struct {
    const char* Name;
    QByteArray Bytes;
    int32_t MaxWidth;
  } cases[] = {{"cut short", good.left(good.size() / 2), 1 << 16},
               {"only the header", good.left(13), 1 << 16},
               {"wider than allowed", good, 39},
               {"picture outside its screen", outside, 1 << 16},
               {"no colour map", noMap, 1 << 16},
               {"not a GIF", QByteArray("GIF88a and more"), 1 << 16},
               // 35 bytes: a screen and frame of 16384 x 16384, two bytes of
               // codes (at most 4096 pixels a code): refused before the
               // 256 MB picture is made.
               {"a frame its data cannot code",
                QByteArray::fromHex("47494638396100400040800000000000ffffff2c00000000004000400002024c01003b"), 1 << 16}};
  for (const auto& c : cases) EXPECT_TRUE(ReadGif(c.Bytes, c.MaxWidth).isNull()) << c.Name;
  // A few bytes asking for a screen of 60000 x 60000 get no 3.6 GB.
  QByteArray huge = good;
  huge[6] = huge[8] = char(0x60);
  huge[7] = huge[9] = char(0xEA);
  EXPECT_TRUE(ReadGif(huge).isNull());
  EXPECT_TRUE(ReadGif(good, 40, 30, 1199).isNull());
  EXPECT_FALSE(ReadGif(good, 40, 30, 1200).isNull());
}

}  // namespace
}  // namespace raster_gif_test
}  // namespace tavex
