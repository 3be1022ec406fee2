#include "framework/figures/adjust_points_draw.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "framework/coordinates/transformator.h"

namespace tavex {
namespace adjustpointsdrawtest {

// Reviewed pictures beside this file; TAVEX_WRITE_REFERENCES=1 writes them
// anew (to be reviewed again before they are committed).
QString ReferencePath(const QString& Name) {
  return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("testdata/") + Name);
}

void ExpectReference(const QImage& Image, const QString& Name) {
  const QString path = ReferencePath(Name);
  if (qEnvironmentVariableIsSet("TAVEX_WRITE_REFERENCES")) {
    ASSERT_TRUE(Image.save(path));
  }
  QImage reference(path);
  ASSERT_FALSE(reference.isNull()) << path.toStdString();
  EXPECT_EQ(Image.convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32))
      << Name.toStdString();
}

// The plain transformator over a 120 x 80 device: model (x, -y) is device (x, y).
class TView : public TCoordinateTransformator {
 public:
  TRect DeviceRect() const override { return {0, 0, 120, 80}; }
};

QImage Paint(const std::function<void(QPainter&)>& F) {
  QImage img(120, 80, QImage::Format_RGB32);
  img.fill(QColor(200, 200, 200));
  QPainter p(&img);
  F(p);
  return img;
}

TEST(DrawAdjustPoints, FrameWithGrips) {
  TView view;
  const TFlatRect rect = ModelRect(30, -55, 90, -25);
  ExpectReference(Paint([&](QPainter& p) { DrawAdjustPoints(p, view, true, true, false, &rect, nullptr, nullptr); }),
                  QStringLiteral("adjust_frame.png"));
  // Without grips only the dashed frame; an empty rectangle draws the points.
  const QImage bare = Paint([&](QPainter& p) { DrawAdjustPoints(p, view, true, true, true, &rect, nullptr, nullptr); });
  EXPECT_EQ(bare.pixelColor(23, 18), QColor(200, 200, 200));  // where grip 0 would be
  const TFlatRect empty = ModelRect(5, 5, 5, 5);
  const TAdjustPointDynArray one{{TModelPoint{60, -40}, atMain, true}};
  const QImage points = Paint([&](QPainter& p) { DrawAdjustPoints(p, view, true, true, false, &empty, nullptr, &one); });
  EXPECT_EQ(points.pixelColor(60, 40), AdjustPointColor(atMain));
}

TEST(DrawAdjustPoints, ThinnedPointsOfEveryKind) {
  TView view;
  TAdjustPointDynArray points{
      {TModelPoint{10, -10}, atContact, true},  {TModelPoint{25, -10}, atNew, false},
      {TModelPoint{40, -10}, atMain, true},     {TModelPoint{42, -11}, atMain, true},  // within 3 pixels: thinned
      {TModelPoint{50, -10}, atNew, false},                                            // after a thinned main: thinned
      {TModelPoint{60, -10}, atMain, true},     {TModelPoint{80, -10}, atAuxilary, true},
      {TModelPoint{100, -10}, atHidden, true},  {TModelPoint{200, -10}, atMain, true},  // outside
      {TModelPoint{30, -40}, atSlave, true},    {TModelPoint{60, -40}, atMain, true},
      {TModelPoint{90, -40}, atContact, false},
  };
  std::vector<bool> selected(points.size(), false);
  selected[10] = true;
  const QImage img = Paint([&](QPainter& p) { DrawAdjustPoints(p, view, false, true, false, nullptr, &selected, &points); });
  ExpectReference(img, QStringLiteral("adjust_points.png"));
  EXPECT_EQ(img.pixelColor(50, 10), QColor(200, 200, 200));
  EXPECT_EQ(img.pixelColor(60, 40), AdjustPointColor(atMain));
  EXPECT_EQ(img.pixelColor(63, 40), SelectedAdjustPointColor());

  // Without thinning the crowded points are all drawn.
  const QImage all = Paint([&](QPainter& p) { DrawAdjustPoints(p, view, false, false, false, nullptr, nullptr, &points); });
  EXPECT_NE(all.pixelColor(50, 10), QColor(200, 200, 200));
}

}  // namespace adjustpointsdrawtest
}  // namespace tavex
