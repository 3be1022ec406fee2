// A layer of the stand-in host saved as a shape file, read back by GDAL's
// ogrinfo: the figures, their geometry and their records.
#include "host/export/layer_shape_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "host/model/map.h"
#include "host/model/project.h"
#include "platform/system/exception.h"
#include "testing/peer_tools.h"

namespace tavex::host {
namespace {

// Two point features over one field of each kind the writer tells apart: real, integer, Boolean
// and text, with _Link (type 14) going the default way as text. Its width of 40 has room for the
// 38 characters of a GUID in braces.
ComPtr<THostLayer> SwitchLayer() {
  auto layer = MakeComObject<THostLayer>(QStringLiteral("Коммутационные аппараты"), 5, 2);
  layer->AddFieldDef({QStringLiteral("_Link"), 14, 40, 0});
  layer->AddFieldDef({QStringLiteral("_COLOR"), 1, 10, 0});
  layer->AddFieldDef({QStringLiteral("_Length"), 0, 10, 0});
  layer->AddFieldDef({QStringLiteral("_State"), 3, 1, 0});
  layer->AddFieldDef({QStringLiteral("_Text"), 2, 60, 0});
  auto on = layer->AddFeature(1, TGeometryType::Point, {QPointF(110, 20)});
  on->SetValueOf(QStringLiteral("_Link"), TVariant(QStringLiteral("{D3E40000-0000-4000-8000-000000000006}")));
  on->SetValueOf(QStringLiteral("_COLOR"), TVariant(255));
  on->SetValueOf(QStringLiteral("_Length"), TVariant(12.5));
  on->SetValueOf(QStringLiteral("_State"), TVariant(true));
  on->SetValueOf(QStringLiteral("_Text"), TVariant(QStringLiteral("В-1")));
  // This feature has no _Link, _COLOR or _Length set, so saving it also covers records with some
  // of their values not filled in.
  auto off = layer->AddFeature(1, TGeometryType::Point, {QPointF(120.25, 85)});
  off->SetValueOf(QStringLiteral("_State"), TVariant(false));
  off->SetValueOf(QStringLiteral("_Text"), TVariant(QStringLiteral("Р-2")));
  return layer;
}

// An independent reader checks the file, so an error that the project's own writer and reader
// shared would not pass unnoticed.
TEST(LayerShapeFile, ALayerOfPointsIsReadBackByOgrinfo) {
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("switches.shp"));
  auto layer = SwitchLayer();
  SaveLayerAsShapeFile(*layer, file);
  // The -al option makes ogrinfo print every feature of the layer, not just a summary; the checks
  // below search that text.
  const auto r = testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), file});
  ASSERT_TRUE(r.Ok()) << r.Failure();
  const QString out = QString::fromUtf8(r.Out);
  EXPECT_TRUE(out.contains(QStringLiteral("Geometry: Point"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("Feature Count: 2"))) << out.toStdString();
  // The _COLOR entry stops before the closing bracket so that it matches both Integer and
  // Integer64, whichever ogrinfo picks for the column's width; its value is looked for separately.
  // The Boolean column is expected as text, Y for the first switch and N for the second. The
  // Cyrillic names show that the text encoding survives the trip.
  for (const char* expected : {"_Link (String) = {D3E40000-0000-4000-8000-000000000006}", "_COLOR (Integer", "= 255",
                               "_Length (Real) = 12.5", "_State (String) = Y", "_State (String) = N",
                               "_Text (String) = В-1", "_Text (String) = Р-2", "POINT (110 20)", "POINT (120.25 85"})
    EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
}

// The polyline must come back with its three points in order. The refusals are tested on a layer
// of two geometries and on one without figures.
TEST(LayerShapeFile, LinesAndPolygonsKeepTheirPointsAndMixedLayersAreRefused) {
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  QTemporaryDir dir;
  auto lines = MakeComObject<THostLayer>(QStringLiteral("Линии"), 5, 1);
  lines->AddFieldDef({QStringLiteral("_Text"), 2, 20, 0});
  lines->AddFeature(5, TGeometryType::Polyline, {QPointF(60, 20), QPointF(200, 20), QPointF(320, 90)});
  const QString lineFile = dir.filePath(QStringLiteral("lines.shp"));
  SaveLayerAsShapeFile(*lines, lineFile);
  const QString lineOut = QString::fromUtf8(testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), lineFile}).Out);
  EXPECT_TRUE(lineOut.contains(QStringLiteral("LINESTRING (60 20,200 20,320 90)"))) << lineOut.toStdString();

  // This layer has no field definitions, so the writer is also run with no columns of the layer's
  // own.
  auto areas = MakeComObject<THostLayer>(QStringLiteral("Подстанции"), 5, 3);
  // Four corners with the first not repeated, which takes the writer through the step that closes
  // the ring.
  areas->AddFeature(9, TGeometryType::Polygon, {QPointF(0, 0), QPointF(60, 0), QPointF(60, 40), QPointF(0, 40)});
  const QString areaFile = dir.filePath(QStringLiteral("areas.shp"));
  SaveLayerAsShapeFile(*areas, areaFile);
  const QString areaOut = QString::fromUtf8(testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), areaFile}).Out);
  EXPECT_TRUE(areaOut.contains(QStringLiteral("Geometry: Polygon"))) << areaOut.toStdString();
  EXPECT_TRUE(areaOut.contains(QStringLiteral("0 0,"))) << areaOut.toStdString();

  // The same layer was saved above while it held only a polyline; the added point is what makes it
  // mixed, so the exception comes from the geometry check.
  lines->AddFeature(7, TGeometryType::Point, {QPointF(200, 20)});
  EXPECT_THROW(SaveLayerAsShapeFile(*lines, dir.filePath(QStringLiteral("mixed.shp"))), Exception);
  auto empty = MakeComObject<THostLayer>(QStringLiteral("Пустой"), 5, 4);
  EXPECT_THROW(SaveLayerAsShapeFile(*empty, dir.filePath(QStringLiteral("empty.shp"))), Exception);
  // The geometries are compared before the file is created, so the refusal must leave nothing on
  // disk.
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("mixed.shp"))));
}

}  // namespace
}  // namespace tavex::host
