// The static characteristic window drawn offscreen and checked by pixels.

#include <gtest/gtest.h>

#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "ui/cards/consumers/static_factor_form.h"

namespace tavex {
namespace {

bool IsBlue(QRgb P) { return qBlue(P) > 200 && qRed(P) < 60 && qGreen(P) < 60; }

// The rows of the picture column X that are blue.
QList<int> BlueRows(const QImage& Picture, int X) {
  QList<int> rows;
  for (int y = 0; y < Picture.height(); ++y)
    if (IsBlue(Picture.pixel(X, y))) rows << y;
  return rows;
}

struct TScale {
  int W, H, L = 35, D = 15;
  double Sx() const { return double(W) / 3 * 2 - L - 2; }
  double Sy() const { return double(H) / 3 * 2 - D - 2; }
  int Y0() const { return H - D; }
};

TScale ScaleOf(const TStaticFactorForm& Form) { return {Form.Picture().width(), Form.Picture().height()}; }

TEST(StaticFactorFormTest, AConstantLoadIsALineAtTheHundredPerCentRowFromOneTenthToOneAndAHalf) {
  auto form = ShowStaticFactor(0, 0, 1, 0, 0, 0, 10);
  const QImage& pic = form->Picture();
  const TScale s = ScaleOf(*form);
  const int row = s.Y0() - int(std::nearbyint(s.Sy()));
  const int from = s.L + int(std::nearbyint(0.1 * s.Sx()));
  const int to = s.L + int(std::nearbyint(1.5 * s.Sx()));
  int blueOnRow = 0;
  for (int x = 0; x < pic.width(); ++x) {
    const QList<int> blue = BlueRows(pic, x);
    for (int y : blue) EXPECT_EQ(y, row) << "x " << x;
    if (!blue.isEmpty()) {
      EXPECT_GE(x, from);
      EXPECT_LE(x, to);
      ++blueOnRow;
    }
  }
  // The dashed maroon line of 100 % covers the rest of it.
  EXPECT_GT(blueOnRow, (to - from) / 4);
  for (int x = from; x <= to; ++x)
    EXPECT_TRUE(IsBlue(pic.pixel(x, row)) || pic.pixel(x, row) == qRgb(128, 0, 0)) << "x " << x;
}

TEST(StaticFactorFormTest, ASquareLoadIsAParabolaThroughTheNominalPointAndNegativePartsLieOnTheAxis) {
  auto form = ShowStaticFactor(1, 0, 0, 0, 0, 0, 10);
  TScale s = ScaleOf(*form);
  // Half the voltage draws a quarter of the power; the nominal voltage all of it.
  for (double u : {0.5, 1.2}) {
    const int x = s.L + int(std::nearbyint(u * s.Sx()));
    const QList<int> blue = BlueRows(form->Picture(), x);
    ASSERT_FALSE(blue.isEmpty()) << u;
    EXPECT_NEAR(blue.first(), s.Y0() - u * u * s.Sy(), 2) << u;
  }
  const int nominal = s.L + int(std::nearbyint(s.Sx())) + 1;
  ASSERT_FALSE(BlueRows(form->Picture(), nominal).isEmpty());
  EXPECT_NEAR(BlueRows(form->Picture(), nominal).first(), s.Y0() - s.Sy(), 2);

  // u² - 0.36 is negative below 0.6 of Unom: drawn on the axis, under its black line.
  form->C1 = -0.36;
  form->Redraw();
  for (double u : {0.15, 0.3, 0.55}) {
    const int x = s.L + int(std::nearbyint(u * s.Sx()));
    EXPECT_TRUE(BlueRows(form->Picture(), x).isEmpty()) << u;
    EXPECT_EQ(form->Picture().pixel(x, s.Y0()), qRgb(0, 0, 0)) << u;
  }
  EXPECT_FALSE(BlueRows(form->Picture(), s.L + int(std::nearbyint(0.9 * s.Sx()))).isEmpty());
}

TEST(StaticFactorFormTest, ReactivePowerIsRedAndTheGridKeepsItsOffsetsWhenTheWindowGrows) {
  auto form = ShowStaticFactor(0, 0, 0.5, 0, 0, 0.8, 10);
  const TScale small = ScaleOf(*form);
  form->resize(form->width() * 2, form->height() * 2);
  const TScale large = ScaleOf(*form);
  ASSERT_GT(large.W, small.W * 3 / 2);
  ASSERT_GT(large.H, small.H * 3 / 2);
  const QImage& pic = form->Picture();
  // The vertical axis at 35, the horizontal one 15 above the bottom.
  EXPECT_EQ(pic.pixel(large.L, large.Y0() - 20), qRgb(0, 0, 0));
  EXPECT_EQ(pic.pixel(large.L + 200, large.Y0()), qRgb(0, 0, 0));
  EXPECT_EQ(pic.pixel(large.L - 5, large.Y0() - 20), qRgb(255, 255, 255));
  // The grid line of 1.2 Unom in light grey, scaled with the picture.
  const int x12 = large.L + int(std::nearbyint(large.Sx() / 10 * 12));
  EXPECT_EQ(pic.pixel(x12, large.Y0() - int(std::nearbyint(large.Sy() / 10 * 3))), qRgb(208, 208, 208));
  // Q at 80 % in red, P at 50 % in blue.
  const int x = large.L + int(std::nearbyint(1.3 * large.Sx()));
  EXPECT_EQ(pic.pixel(x, large.Y0() - int(std::nearbyint(0.8 * large.Sy()))), qRgb(255, 0, 0));
  EXPECT_TRUE(IsBlue(pic.pixel(x, large.Y0() - int(std::nearbyint(0.5 * large.Sy())))));
}

TEST(StaticFactorFormTest, TenKilovoltsLabelTheGridOneToFifteenAndCloseOnlyHides) {
  QLocale::setDefault(QLocale::c());
  auto form = ShowStaticFactor(0, 0, 1, 0, 0, 1, 10);
  QStringList expected;
  for (int i = 1; i <= 15; ++i) expected << QString::number(i);
  EXPECT_EQ(form->VoltageLabels(), expected);
  form->Unom = 0.4;
  form->Redraw();
  EXPECT_EQ(form->VoltageLabels().mid(0, 3), (QStringList{"0.04", "0.08", "0.12"}));
  // Text below the axis under the first grid line.
  const TScale s = ScaleOf(*form);
  const int x1 = s.L + int(std::nearbyint(s.Sx() / 10));
  bool ink = false;
  for (int y = s.Y0() + 3; y < s.H && !ink; ++y)
    for (int dx = -6; dx <= 6 && !ink; ++dx) ink = form->Picture().pixel(x1 + dx, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(ink);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form->isModal());
  QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
}  // namespace tavex
