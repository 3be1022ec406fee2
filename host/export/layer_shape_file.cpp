/*
 * Writes a layer out in one pass over its features. The first figure's geometry sets the shape
 * type, the field definitions become the table's columns, and each figure is then appended with
 * its points and values. KindOf picks the kind both when a column is created and when its value is
 * set, so each setter matches its column.
 */
#include "host/export/layer_shape_file.h"

#include <algorithm>

#include "framework/shapefiles/shape_field.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_points.h"
#include "host/model/map.h"
#include "host/model/project.h"
#include "platform/system/exception.h"

namespace tavex::host {

namespace {

// The layer's field types: 0 a real number, 1 an integer, 3 a Boolean; the
// others (texts, GUIDs) are written as text.
text::TFieldKind KindOf(const TFieldDef& Def) {
  switch (Def.Type) {
    case 0:
    case 1:
      return fkNumeric;
    case 3:
      return fkBoolean;
    default:
      return fkString;
  }
}

}  // namespace

void SaveLayerAsShapeFile(THostLayer& Layer, const QString& FileName) {
  const auto& features = Layer.AllFeatures();
  if (features.empty()) throw Exception(QStringLiteral("В слое \"%1\" нет фигур").arg(Layer.Name()));
  const TGeometryType geometry = features.front()->Geometry();
  // The whole layer is compared with the first figure before the file is created, so a mixed layer
  // is refused without leaving a file behind.
  for (const auto& f : features)
    if (f->Geometry() != geometry)
      throw Exception(QStringLiteral("Слой \"%1\" содержит фигуры разных типов").arg(Layer.Name()));
  // The shape file format's own codes: 1 point, 3 polyline, 5 polygon.
  const uint8_t shapeType = geometry == TGeometryType::Point ? 1 : geometry == TGeometryType::Polyline ? 3 : 5;

  auto file = TShapeFile::CreateNewFile(FileName, shapeType, false);
  const std::vector<TFieldDef>& defs = Layer.FieldDefs();
  for (const TFieldDef& def : defs) {
    const text::TFieldKind kind = KindOf(def);
    // An integer gets 11 characters, enough for -2147483648; a real gets 19, of which the point
    // and 6 decimals take 7. Text keeps its width within 1 to 254, the limit of a dBASE text
    // column: 60 stays 60, 0 becomes 1, 300 becomes 254.
    const int32_t size = kind == fkBoolean ? 1 : kind == fkNumeric ? (def.Type == 1 ? 11 : 19) : std::clamp(def.Width, 1, 254);
    const uint8_t scale = kind == fkNumeric && def.Type == 0 ? 6 : 0;
    file->CreateNewField(def.Name, kind, size, scale);
  }
  for (const auto& f : features) {
    TShapeFigure* shape = file->Shapes()->Append(nullptr);
    TModelPointDynArray points;
    for (const QPointF& p : f->Points()) points.push_back({p.x(), p.y()});
    if (geometry == TGeometryType::Point) {
      static_cast<TShapePoint*>(shape)->SetPosition(points.front());
    } else {
      // A polygon's ring is closed in the file.
      if (geometry == TGeometryType::Polygon && !points.empty() &&
          (points.front().X != points.back().X || points.front().Y != points.back().Y))
        points.push_back(points.front());
      // Counted after the ring is closed, so a rectangle given by 4 corners is written as one part
      // of 5 points.
      const int32_t count = int32_t(points.size());
      static_cast<TShapeMultipart*>(shape)->SetAllPoints(points, TIntegerDynArray{count});
    }
    for (size_t i = 0; i < defs.size(); ++i) {
      const TVariant value = f->FieldValue(int(i));
      // Columns were created in the order of defs, so the same index serves the column and the
      // feature's value.
      TShapeField* field = file->GetField(int32_t(i));
      if (value.IsEmpty() || value.IsNull()) continue;
      switch (KindOf(defs[i])) {
        case fkNumeric:
          if (defs[i].Type == 1)
            field->SetAsInteger(value.ToInteger());
          else
            field->SetAsDouble(value.ToDouble());
          break;
        case fkBoolean:
          field->SetAsBoolean(value.ToBoolean());
          break;
        default:
          field->SetAsString(value.ToString());
      }
    }
  }
  file->Save();
}

}  // namespace tavex::host
