/*
 * Checks the automation twins of shape files, fields and shapes, both by name as a script calls
 * them and directly through the interfaces. The first test takes a file through disk, a script,
 * the C++ class and finally GDAL's ogrinfo, so that a mistake shared by reader and writer would
 * still show. The others fix the rules of single members and the neutral answers of twins whose
 * shape, field or file no longer exists.
 */
#include "framework/shapefiles/shape_file_automation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "platform/automation/factory.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// Builds the flat array of coordinates that Points takes, x and y in turn. CreateArray wants the
// bounds, not the length: six numbers give 0 to 5, which is three points.
TVariant TwinPoints(std::initializer_list<double> XY) {
  TVariant a = TVariant::CreateArray(0, int(XY.size()) - 1);
  int i = 0;
  for (double v : XY) a.PutElement(i++, v);
  return a;
}

TEST(ShapeFileTwin, AScriptOpensEditsAndSavesAShapeFileByName) {
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("lines.shp"));
  {
    // The block ends the C++ file's life before the script opens the same name.
    TShapeFile file;
    // The last argument adds the field "ID", so "NAME" below comes second, at index 1.
    file.CreateNew(name, 3, true);
    file.CreateNewField(QStringLiteral("NAME"), fkString, 20, 0);
    auto* s = static_cast<TShapeMultipart*>(file.Shapes()->Append(nullptr));
    s->SetAllPoints(TModelPointDynArray{{0, 0}, {1, 1}});
    file.GetField(0)->SetAsInteger(1);
    file.GetField(1)->SetAsString(QStringLiteral("first"));
    file.Save();
  }

  RegisterShapeFileComClass();
  // Created by class, the twin has a file of its own that is still closed; the opening below fills
  // it.
  ComPtr<IDispatch> script = CreateComObject(CLASS_ShapeFile).As<IDispatch>();
  ASSERT_TRUE(script);
  OleCallMethod(script.get(), QStringLiteral("OpenFromFile"), {name});
  EXPECT_EQ(TVariant(3), OleGetProperty(script.get(), QStringLiteral("ShapeType")));
  EXPECT_EQ(TVariant(2), OleGetProperty(script.get(), QStringLiteral("FieldCount")));
  ComPtr<IDispatch> field = OleCallMethod(script.get(), QStringLiteral("FieldByName"), {QStringLiteral("name")}).ToDispatch();
  ASSERT_TRUE(field);
  EXPECT_EQ(TVariant(QStringLiteral("first")), OleGetProperty(field.get(), QStringLiteral("AsString")));

  OleCallMethod(script.get(), QStringLiteral("Append"));
  // Indexes start at 0: the file had one shape, so the appended one is number 1.
  EXPECT_EQ(TVariant(1), OleGetProperty(script.get(), QStringLiteral("Current")));
  ComPtr<IDispatch> line = OleGetProperty(script.get(), QStringLiteral("CurrentPolyline")).ToDispatch();
  ASSERT_TRUE(line);
  OleSetProperty(line.get(), QStringLiteral("Points"), TwinPoints({5, 5, 6, 7, 8, 8}));
  // This field twin was fetched before Append, yet it writes to the new record, because a field
  // follows the file's current shape and is not tied to one record.
  OleSetProperty(field.get(), QStringLiteral("AsString"), QStringLiteral("Вторая"));
  ComPtr<IDispatch> id = OleGetProperty(script.get(), QStringLiteral("Fields"), {0}).ToDispatch();
  OleSetProperty(id.get(), QStringLiteral("AsInteger"), 2);
  OleCallMethod(script.get(), QStringLiteral("Save"));

  // Back through the C++ side: the value crossed in the ANSI code page.
  TShapeFile check;
  check.OpenFromFile(name);
  check.SetCurrent(1);
  EXPECT_EQ(QStringLiteral("Вторая"), check.FieldByName(QStringLiteral("NAME"))->AsString());

  // GDAL reads the same shapes and values, the text in the declared code page.
  TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
  const auto r = testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-al"), QStringLiteral("-q"), name});
  ASSERT_TRUE(r.Ok()) << r.Failure();
  const QString info = QString::fromUtf8(r.Out);
  EXPECT_TRUE(info.contains(QStringLiteral("LINESTRING (0 0,1 1)"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("LINESTRING (5 5,6 7,8 8)"))) << info.toStdString();
  // GDAL picks the integer type by the width of the field, so either form is right.
  EXPECT_TRUE(info.contains(QStringLiteral("ID (Integer) = 2")) || info.contains(QStringLiteral("ID (Integer64) = 2")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("NAME (String) = Вторая"))) << info.toStdString();
}

TEST(ShapeFileTwin, MembersFollowTheirRules) {
  TShapeFile file;
  ComPtr<IShapeFile> twin = file.Com();
  ASSERT_TRUE(twin);
  // A file has one twin: asking again gives the same object, so scripts can compare references.
  EXPECT_EQ(twin.get(), file.Com().get());
  // The cast is needed for a fair comparison, since a virtual base may lie at another address than
  // the interface derived from it.
  EXPECT_EQ(static_cast<IFigureBase*>(twin.get()), file.TFigureBase::Com().get());

  // Scale before size.
  twin->CreateNewTemporal(5);
  ComPtr<IShapeField> f = twin->CreateNewField(QStringLiteral("Area"), fkNumeric, 2, 10);
  EXPECT_EQ(10, f->Size());
  EXPECT_EQ(2, f->Scale());
  EXPECT_EQ(QStringLiteral("Area"), f->Name());

  // The current shape by kind: a polygon file has no current polyline.
  twin->Append();
  EXPECT_TRUE(twin->CurrentPolygon());
  EXPECT_FALSE(twin->CurrentPolyline());
  EXPECT_FALSE(twin->CurrentPoint());
  f->SetAsDouble(2.5);
  // Size 10, scale 2: "2.50" takes four characters and six spaces fill the rest.
  EXPECT_EQ(QStringLiteral("      2.50"), f->AsRaw());
  const TOleDate none = twin->Fields(0)->AsDate();
  // Field 0 is the numeric "ID", which holds no date.
  EXPECT_EQ(0.0, double(none));

  // A non-shape object assigned as the current shape changes nothing.
  twin->SetCurrentShape(nullptr);
  EXPECT_EQ(1, file.Shapes()->GetCount());

  // CreateNewLike takes a temporary name and the source's fields.
  TShapeFile other;
  ComPtr<IShapeFile> otherTwin = other.Com();
  otherTwin->CreateNewLike(15, twin.get());
  EXPECT_TRUE(other.Temporal());
  EXPECT_EQ(15, otherTwin->ShapeType());
  EXPECT_EQ(2, otherTwin->FieldCount());
  EXPECT_EQ(QStringLiteral("ID"), otherTwin->Fields(0)->Name());
  EXPECT_EQ(QStringLiteral("Area"), otherTwin->Fields(1)->Name());
  // Kept before Close, because closing a temporary file removes it from disk and the check needs
  // the name afterwards.
  const QString temporary = other.FileName();
  otherTwin->Close();
  EXPECT_FALSE(QFile::exists(temporary));

  // A field's twin outlives its field and answers empty values.
  twin->DeleteAllFields();
  EXPECT_EQ(QString(), f->Name());
  EXPECT_EQ(0, f->Size());
  // A write to a field that is gone has to pass quietly, without an exception.
  f->SetAsString(QStringLiteral("x"));

  // Errors come back as failed results with the message.
  try {
    OleCallMethod(twin.get(), QStringLiteral("CreateNew"), {QString(), 3});
    // Reached when the call did not throw, which would mean the error got lost on its way through
    // the dispatch call.
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(QStringLiteral("Имя шейп-файла не задано"), E.Message());
  }
}

TEST(ShapeFileTwin, TwinsOfShapesThatAreGoneAnswerNeutrally) {
  TShapeFile file;
  file.CreateNewTemporal(5, true);
  ComPtr<IShapeFile> twin = file.Com();
  twin->Append();
  ComPtr<IShapeFigure> shape = twin->CurrentShape();
  ComPtr<IShapePolygon> polygon = twin->CurrentPolygon();
  ASSERT_TRUE(shape);
  EXPECT_EQ(0, shape->Index());
  twin->Clear();
  // Clear destroys the shape while the two ComPtr still hold its twins; the index goes from 0 to
  // -1.
  EXPECT_EQ(-1, shape->Index());
  EXPECT_EQ(1.7e308, shape->DistanceTo(0, 0, 0));
  EXPECT_EQ(0, polygon->PointNumber());
  EXPECT_EQ(0.0, polygon->Square());
  // Adding to a polygon that is gone does nothing, so there are still no bounds to return.
  polygon->AddPoint(1, 1);
  EXPECT_FALSE(polygon->Bounds());
}

TEST(ShapeFileTwin, ATwinWithoutItsFileAnswersNeutrally) {
  ComPtr<IShapeFile> twin;
  {
    auto file = std::make_unique<TShapeFile>();
    file->CreateNewTemporal(1, true);
    // The reference taken here keeps the twin alive when the file is destroyed at the end of the
    // block.
    twin = file->Com();
  }
  EXPECT_EQ(QString(), twin->FileName());
  EXPECT_EQ(0, twin->FieldCount());
  EXPECT_FALSE(twin->CurrentShape());
  twin->Append();
  EXPECT_EQ(0, twin->FigureSetCount());
}

}  // namespace
}  // namespace tavex
