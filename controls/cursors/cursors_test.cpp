/*
 * Checks the cursor table, the loading of pictures, the fallback for a missing one, the selection
 * cursor and both picture caches. The tests share the module's process-wide state, so the fixture
 * restores resources, caches and named cursors around each test. Expected values come from the
 * table, from small hand-made pictures, or from sizes that GetCursorImage reports.
 */
#include "controls/cursors/cursors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "core/log/log.h"

#include "platform/ui/image_list.h"

namespace tavex {
namespace {

class CursorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resources must come back before loading, or a name removed by an earlier test would be
    // registered as an arrow again. Entries outside the loaded set, such as 400 and 999, are not
    // cleared by these steps.
    RestoreCursorResources();
    FreeCursorCaches();
    LoadNamedCursors();
  }
  void TearDown() override {
    RestoreCursorResources();
    FreeCursorCaches();
    LoadNamedCursors();
  }
};

TEST_F(CursorsTest, TableNumbersNamesAndHotSpots) {
  const auto Table = NamedCursors();
  ASSERT_EQ(Table.size(), 175u);
  QSet<int> Numbers;
  QSet<QString> Names;
  for (const TNamedCursor& E : Table) {
    EXPECT_GE(E.Number, 100);
    EXPECT_LE(E.Number, 308);
    Numbers.insert(E.Number);
    Names.insert(QString::fromLatin1(E.Name));
  }
  // The sets drop duplicates, so a size of 175 proves that numbers and names are unique.
  EXPECT_EQ(Numbers.size(), 175);
  EXPECT_EQ(Names.size(), 175);
  // Samples from the gaps in the numbering, which must not resolve to a neighbour.
  for (int Unused : {138, 139, 168, 169, 206, 207, 228, 229, 247, 248, 249, 258, 259, 270, 280, 290})
    EXPECT_EQ(FindNamedCursor(TCursor(Unused)), nullptr) << Unused;
  struct Case {
    TCursor Number;
    const char* Name;
    int X, Y;
  };
  for (const Case C : {Case{100, "PAN", 15, 15}, Case{102, "ZOOM_IN", 13, 11}, Case{106, "HOT_LINK", 12, 22},
                       Case{110, "SELECT", 0, 0}, Case{145, "ARROW_RIGHT", 25, 15}, Case{199, "BRUSH", 0, 15},
                       Case{251, "AIM_SOLID", 9, 9}, Case{250, "CROSSING", 16, 16}, Case{308, "SELECTING_ADJUST_POINTS_MINUS", 0, 0},
                       Case{239, "SHEAR_RIGHT_DOWN", 16, 6}}) {
    const TNamedCursor* E = FindNamedCursor(C.Number);
    ASSERT_NE(E, nullptr) << C.Name;
    EXPECT_STREQ(E->Name, C.Name);
    EXPECT_EQ(E->HotX, C.X) << C.Name;
    EXPECT_EQ(E->HotY, C.Y) << C.Name;
  }
}

TEST_F(CursorsTest, EveryNamedCursorAnswersItsHotSpot) {
  for (const TNamedCursor& E : NamedCursors()) {
    const QCursor C = ScreenCursor(E.Number);
    // A bitmap shape proves that a picture was loaded; the fallback would report the arrow.
    ASSERT_EQ(C.shape(), Qt::BitmapCursor) << E.Name;
    EXPECT_EQ(C.hotSpot(), QPoint(E.HotX, E.HotY)) << E.Name;
    const QImage Pic = ScreenCursorEntry(E.Number).Picture;
    EXPECT_EQ(Pic.size(), QSize(32, 32));
    EXPECT_NE(qAlpha(Pic.pixel(E.HotX, E.HotY)), 0) << E.Name;
  }
  EXPECT_EQ(ScreenCursor(crHandPoint).shape(), Qt::PointingHandCursor);
  EXPECT_EQ(ScreenCursor(4321).shape(), Qt::ArrowCursor);
  // Resource names match without regard to case.
  EXPECT_FALSE(CursorResource(QStringLiteral("cursor_pan")).isNull());
  EXPECT_TRUE(CursorResource(QStringLiteral("CURSOR_NO_SUCH")).isNull());
}

TEST_F(CursorsTest, MissingPictureFallsBackToArrowAndStartUpGoesOn) {
  QTemporaryDir Dir;
  const QString LogFile = Dir.filePath(QStringLiteral("cursors.log"));
  SetLogDirectFileName(LogFile);
  // Precision is process-wide, so it is saved here and put back before the assertions that could
  // leave the test early.
  const TLogPrecision Precision = LogPrecision();
  SetLogPrecision(lpMain);
  RemoveCursorResource(QStringLiteral("CURSOR_ZOOM_IN"));
  FreeCursorCaches();
  // SetUp has already given 102 its picture, so this second load also shows that a missing
  // resource replaces an earlier entry.
  LoadNamedCursors();
  FlushLog();
  SetLogPrecision(Precision);
  SetLogDirectFileName(QString());
  QFile Log(LogFile);
  ASSERT_TRUE(Log.open(QIODevice::ReadOnly));
  const QString Written = QString::fromUtf8(Log.readAll());
  EXPECT_TRUE(Written.contains(QStringLiteral("Курсор \"CURSOR_ZOOM_IN\" в ресурсе отсутствует"))) << Written.toStdString();
  EXPECT_FALSE(Written.contains(QStringLiteral("CURSOR_ZOOM_OUT")));
  EXPECT_EQ(ScreenCursor(102).shape(), Qt::ArrowCursor);
  EXPECT_EQ(ScreenCursor(103).shape(), Qt::BitmapCursor);  // loaded after it
  EXPECT_EQ(ScreenCursor(308).shape(), Qt::BitmapCursor);
  EXPECT_FALSE(RegisterNamedCursor(102, QStringLiteral("ZOOM_IN")));
  const QImage* Pic = nullptr;
  int32_t HX, HY, W, H;
  EXPECT_FALSE(GetCursorImage(102, Pic, HX, HY, W, H));
  // Index 0 passes the check for -1, but without a picture to build on the call returns the cursor
  // it was given.
  EXPECT_EQ(MakeImageCursor(QString(), 102, 0, 0, nullptr), 102);
}

TEST_F(CursorsTest, SelectCursorForShift) {
  EXPECT_EQ(SelectCursorForShift(Qt::NoModifier), 110);
  // Two keys at once pin down the precedence: Shift before Control, and Control before Alt in the
  // next line.
  EXPECT_EQ(SelectCursorForShift(Qt::ShiftModifier | Qt::ControlModifier), 111);
  EXPECT_EQ(SelectCursorForShift(Qt::ControlModifier | Qt::AltModifier), 113);
  EXPECT_EQ(SelectCursorForShift(Qt::AltModifier), 112);
}

TEST_F(CursorsTest, CursorImageSizesAndCache) {
  QImage Small(32, 32, QImage::Format_ARGB32);
  Small.fill(Qt::transparent);
  // Five opaque pixels in row 3: the rightmost column 4 gives a width of 5, raised to 16, and the
  // lowest row 3 gives a height of 4.
  for (int X = 0; X < 5; ++X) Small.setPixel(X, 3, qRgba(0, 0, 0, 255));
  SetScreenCursor(400, TScreenCursor{Small, 2, 3, Qt::BitmapCursor});
  const QImage* Pic = nullptr;
  int32_t HX, HY, W, H;
  ASSERT_TRUE(GetCursorImage(400, Pic, HX, HY, W, H));
  EXPECT_EQ(W, 16);  // at least 16 wide
  EXPECT_EQ(H, 4);
  EXPECT_EQ(HX, 2);
  EXPECT_EQ(HY, 3);
  // An entry is never refreshed once made.
  SetScreenCursor(400, TScreenCursor{});
  const QImage* Again = nullptr;
  ASSERT_TRUE(GetCursorImage(400, Again, HX, HY, W, H));
  // Equal addresses show that the same cached picture is returned although the screen entry has
  // been emptied.
  EXPECT_EQ(Again, Pic);
  // A shape cursor has no picture, and keeps answering so.
  EXPECT_FALSE(GetCursorImage(crIBeam, Pic, HX, HY, W, H));
  EXPECT_EQ(Pic, nullptr);
}

TEST_F(CursorsTest, ImageCursors) {
  ui::TImageList List(8, 8);
  for (QColor C : {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow}) {
    QImage I(8, 8, QImage::Format_ARGB32);
    I.fill(C);
    List.Add(I);
  }
  // Fills entry 999 first, so that the next check has a picture to compare with.
  MakeImageCursor(QString(), 110, 0, 0, &List);
  const QImage Before = ScreenCursorEntry(crImageCursor).Picture;
  EXPECT_EQ(MakeImageCursor(QStringLiteral("any"), 102, 0, -1, &List), 102);
  EXPECT_EQ(ScreenCursorEntry(crImageCursor).Picture, Before);  // untouched
  EXPECT_EQ(MakeImageCursor(QString(), crImageCursor, 0, 1, &List), crImageCursor);

  const QImage* Pic = nullptr;
  int32_t HX, HY, SX, SY;
  ASSERT_TRUE(GetCursorImage(102, Pic, HX, HY, SX, SY));
  auto Shown = [] { return ScreenCursorEntry(crImageCursor); };
  EXPECT_EQ(MakeImageCursor(QString(), 102, 0, 0, &List), crImageCursor);
  // The list image starts at (2, SY + 2), so this point is its pixel (2, 2), well inside the 8 x 8
  // square of colour.
  EXPECT_EQ(Shown().Picture.pixelColor(4, SY + 4), QColor(Qt::red));
  EXPECT_EQ(Shown().Picture.height(), SY + 8 + 2);
  EXPECT_EQ(Shown().HotX, 13);
  EXPECT_EQ(Shown().HotY, 11);
  EXPECT_EQ(ScreenCursor(crImageCursor).hotSpot(), QPoint(13, 11));
  // Another index must rebuild the single cached picture, and going back to 0 must rebuild it once
  // more rather than leave yellow showing.
  MakeImageCursor(QString(), 102, 0, 5, &List);
  EXPECT_EQ(Shown().Picture.pixelColor(4, SY + 4), QColor(Qt::yellow));
  MakeImageCursor(QString(), 102, 0, 0, &List);
  EXPECT_EQ(Shown().Picture.pixelColor(4, SY + 4), QColor(Qt::red));

  // Without a list: the cursor's own picture with its hot spot.
  EXPECT_EQ(MakeImageCursor(QString(), 102, 0, 3, nullptr), crImageCursor);
  // With no image to add, the canvas shrinks to the used size of the cursor itself.
  EXPECT_EQ(Shown().Picture.size(), QSize(SX, SY));
  EXPECT_EQ(Shown().Picture.pixel(HX, HY), Pic->pixel(HX, HY));
}

}  // namespace
}  // namespace tavex
