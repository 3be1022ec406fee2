/*
 * Exercises the shared small picture lists, and the list filled from a strip, through their public
 * calls, judging results by index, count and single pixels. The lists of the first tests draw on
 * one process-wide library, so what one test registers is still there for the next. Counts are
 * therefore compared with a value read beforehand, and identifiers decide whether a call stores a
 * picture or finds an old one. The strip test builds its own list and shares nothing with the
 * others.
 */
#include "core/images/tavex_images.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QPainter>
#include <QTemporaryDir>

namespace tavex {
namespace {

// qRgb sets alpha to 255, so the picture starts fully opaque and a later alpha of 0 can only come
// from masking.
QImage Solid(QRgb colour, int w = 16, int h = 16) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

TEST(TavexImagesTest, EveryFormSharesThePicturesAndAnyIndexHasOne) {
  TTavexSmallImages first;
  TTavexSmallImages second;
  EXPECT_EQ(first.Width(), 16);
  EXPECT_EQ(first.Height(), 16);
  EXPECT_GE(first.Count(), 3370);  // object type pictures reach 3369 - code
  // Indices the windows use, and ones no one uses yet.
  for (int index : {0, 2, 5, 206, 389, 2370, 2751, 2752, 2990, 3068, 3069, 3368, 4095, 5000, 100000}) {
    const QImage a = first.Image(index);
    ASSERT_FALSE(a.isNull()) << index;
    EXPECT_EQ(a.size(), QSize(16, 16)) << index;
    EXPECT_EQ(a, second.Image(index)) << index;
  }
  EXPECT_NE(first.Image(5), first.Image(6));
  // Negative indices are the exception to the rule that any index has a picture.
  EXPECT_TRUE(first.Image(-1).isNull());
  EXPECT_EQ(&GetTavexSmallImages(), &GetTavexSmallImages());
}

TEST(TavexImagesTest, ListsGiveTheirHandleBackWhenDestroyed) {
  // Read first because lists living outside this test may already count as users; only the
  // difference is checked.
  const int users = TTavexImageLibrary::Instance().HandleUsers();
  {
    TTavexSmallImages a;
    TTavexSmallImages b;
    EXPECT_EQ(TTavexImageLibrary::Instance().HandleUsers(), users + 2);
  }
  EXPECT_EQ(TTavexImageLibrary::Instance().HandleUsers(), users);
}

TEST(TavexImagesTest, RunTimePicturesKeepOneIndexInEveryList) {
  TTavexSmallImages first;
  TTavexSmallImages second;
  // The library lives as long as the process: a name of this run's own.
  static int run = 0;
  // With a fixed name, a repeated run in one process would find the old picture and the count
  // would not grow by one.
  const QString red = QStringLiteral("test.red.%1").arg(++run);
  const int before = first.CustomImageCount();
  // TColor keeps red in its lowest byte, the reverse of QRgb, so 0x0000FF is the same red as
  // qRgb(255, 0, 0).
  const int index = first.AddCustomImage(red, Solid(qRgb(255, 0, 0)), 0x0000FF);
  ASSERT_GE(index, TTavexImageLibrary::StandardImageCount);
  EXPECT_EQ(first.CustomImageCount(), before + 1);
  EXPECT_EQ(second.FindCustomImage(red), index);
  // Red is the mask colour here: the picture became transparent.
  EXPECT_EQ(qAlpha(second.Image(index).pixel(3, 3)), 0);

  // Adding under the same identifier again adds nothing.
  EXPECT_EQ(second.AddCustomImage(red, Solid(qRgb(0, 255, 0)), clNone), index);
  EXPECT_EQ(first.CustomImageCount(), before + 1);
  // Still transparent, so the green picture did not replace the first one: unmasked green would
  // read alpha 255.
  EXPECT_EQ(qAlpha(first.Image(index).pixel(3, 3)), 0);

  // Empty identifiers always get a new place.
  const int a = first.AddCustomImage("", Solid(qRgb(0, 0, 255)), clNone);
  const int b = first.AddCustomImage("", Solid(qRgb(0, 0, 255)), clNone);
  EXPECT_NE(a, b);
  EXPECT_EQ(first.FindCustomImage("never registered"), -1);
}

TEST(TavexImagesTest, SystemMaskColoursMeanFuchsia) {
  TTavexSmallImages list;
  QImage picture = Solid(qRgb(255, 0, 255));
  picture.setPixel(8, 8, qRgb(10, 20, 30));
  for (TColor mask : {clNone, TColor(0x80000005)}) {
    // The empty identifier gives each mask its own picture; a fixed one would return the first
    // index again and leave the second mask untested.
    const int index = list.AddCustomImage("", picture, mask);
    ASSERT_GE(index, 0);
    EXPECT_EQ(qAlpha(list.Image(index).pixel(0, 0)), 0);
    EXPECT_EQ(list.Image(index).pixel(8, 8), qRgb(10, 20, 30));
  }
}

TEST(TavexImagesTest, PicturesResourcesAndIconsAreFittedTo16) {
  TTavexSmallImages list;
  QTemporaryDir dir;
  const QString file = dir.filePath("big.png");
  ASSERT_TRUE(Solid(qRgb(0, 128, 0), 64, 32).save(file));
  const int r = list.AddCustomResource("test.resource", file, clNone);
  ASSERT_GE(r, 0);
  EXPECT_EQ(list.Image(r).size(), QSize(16, 16));
  EXPECT_EQ(list.Image(r).pixel(8, 8), qRgb(0, 128, 0));
  // A known identifier is answered before the file matters, so the bad name does no harm here,
  // while the new identifier below gets -1.
  EXPECT_EQ(list.AddCustomResource("test.resource", "no such file", clNone), r);
  EXPECT_EQ(list.AddCustomResource("test.missing", dir.filePath("none.png"), clNone), -1);

  // A 32 by 16 picture drawn into 16 by 16: left half green, fuchsia border gone.
  QImage wide = Solid(qRgb(0, 0, 200), 32, 16);
  const int p = list.AddCustomPicture("test.picture", wide, clNone);
  ASSERT_GE(p, 0);
  EXPECT_EQ(list.Image(p).pixel(8, 8), qRgb(0, 0, 200));

  EXPECT_GE(list.AddCustomIcon("test.icon", QIcon(QPixmap::fromImage(Solid(qRgb(9, 9, 9))))), 0);
  EXPECT_EQ(list.AddCustomIcon("test.null", QIcon()), -1);
}

TEST(StandardImageListTest, CutsAStripIntoCellsWithTheCallback) {
  QTemporaryDir dir;
  const QString strip = dir.filePath("strip.png");
  // 87 by 37 pixels hold 87 / 16 = 5 whole columns and 37 / 16 = 2 whole rows, so 10 cells.
  QImage image(80 + 7, 32 + 5, QImage::Format_ARGB32);  // partial cells are ignored
  image.fill(qRgb(255, 0, 255));
  for (int cell = 0; cell < 10; ++cell) {
    const int x = (cell % 5) * 16, y = (cell / 5) * 16;
    // Each cell gets a line whose red value tells its number: cell 7 starts at (32, 16) and has
    // red 140. The corners stay fuchsia for the transparency check.
    for (int i = 2; i < 14; ++i) image.setPixel(x + i, y + 8, qRgb(cell * 20, 0, 0));
  }
  ASSERT_TRUE(image.save(strip));

  TStandardImageList list(16, 16);
  QList<int> seen;
  ASSERT_TRUE(list.ReadFromPngResource(strip, [&](TStandardImageList& l, int index, QPainter& canvas, bool& handled) {
    EXPECT_EQ(&l, &list);
    seen << index;
    // Dropping a cell does not renumber the callback's index, which counts strip cells: all ten
    // are seen but nine stored, and picture n is cell n + 1 from here on.
    if (index == 2) handled = true;
    if (index == 3) canvas.fillRect(0, 0, 1, 1, Qt::blue);
  }));
  EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ASSERT_EQ(list.Count(), 9);
  EXPECT_EQ(list.Image(0).pixel(5, 8), qRgb(0, 0, 0));
  EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0);      // fuchsia is transparent
  EXPECT_EQ(list.Image(2).pixel(5, 8), qRgb(60, 0, 0));  // cell 3 moved up
  EXPECT_EQ(list.Image(2).pixel(0, 0), qRgb(0, 0, 255)); // painted by the callback
  EXPECT_EQ(list.Image(4).pixel(5, 8), qRgb(100, 0, 0)); // the second row starts at cell 5

  TStandardImageList rows(16, 16);
  ASSERT_TRUE(rows.ReadFromPngResource(strip));
  // Without a callback nothing is dropped: two rows of five pictures, the partial edges again left
  // out.
  EXPECT_EQ(rows.Count(), 10);
  EXPECT_FALSE(rows.ReadFromPngResource(dir.filePath("none.png")));
}

}  // namespace
}  // namespace tavex
