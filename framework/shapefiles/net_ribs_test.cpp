/*
 * Writes a net's ribs to a shape file, reads the file back with TShapeFile and compares geometry
 * and attributes with the ribs in the net. The index i serves both sides, so the rib order is
 * checked as well. A second net with a single polygon must be refused with an exception.
 */
#include "framework/shapefiles/net_ribs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/geometry/rects.h"
#include "framework/figures/geometric_net.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {
namespace {

TEST(NetRibsShapeFile, EachRibIsAPolylineWithItsNodesAndUsages) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("ribs.shp"));
  // Two polygons, because the file has a usage column for polygon 0 and one for polygon 1.
  TGeometricNet net(2);
  net.SetPrecisionByBounds(ModelRect(0, 0, 1000, 1000));
  net.InsertContour({{0, 0}, {10, 0}, {10, 10}}, 0, false);
  net.ProceedStack();
  // Three points give two ribs, so the contour is not closed by a third.
  ASSERT_EQ(2, net.RibCount());
  SaveRibsToShapeFile(net, name);
  TShapeFile file;
  file.OpenFromFile(name);
  EXPECT_EQ(3, file.ShapeType());
  ASSERT_EQ(2, file.Shapes()->GetCount());
  for (int32_t i = 0; i < 2; ++i) {
    file.SetCurrent(i);
    TGeomNetRib* rib = net.Ribs(i);
    auto* line = static_cast<TShapeMultipart*>(file.CurrentShape());
    ASSERT_EQ(2, line->GetPartPointNumber(0));
    EXPECT_DOUBLE_EQ(rib->FromNode()->P().X, line->GetPoint(0, 0).X);
    EXPECT_DOUBLE_EQ(rib->ToNode()->P().Y, line->GetPoint(0, 1).Y);
    EXPECT_EQ(i, file.FieldByName(QStringLiteral("ID"))->AsInteger());
    EXPECT_EQ(rib->Usages(0), file.FieldByName(QStringLiteral("Usages_0"))->AsInteger());
    const int64_t from = file.FieldByName(QStringLiteral("From_Node"))->AsInteger();
    // Checked before the value is used as a node index on the next line.
    ASSERT_GE(from, 0);
    EXPECT_EQ(rib->FromNode(), net.Nodes(int32_t(from)));
  }
  TGeometricNet one(1);
  one.SetPrecisionByBounds(ModelRect(0, 0, 1000, 1000));
  one.InsertContour({{0, 0}, {10, 0}}, 0, false);
  one.ProceedStack();
  try {
    SaveRibsToShapeFile(one, dir.filePath(QStringLiteral("one.shp")));
    ADD_FAILURE() << "a net of one polygon has no usages of polygon 1";
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("Недопустимый номер полигона (1)"), e.Message());
  }
}

}  // namespace
}  // namespace tavex
