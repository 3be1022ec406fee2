/*
 * Connects triangulations to the file manager. The creator's overrides forward to the factories
 * and the copy method of TTriangulation and ignore their path and variant arguments.
 * RegisterTriangulationProcedures hands the start-up functions to RegisterInitProcedure; the type
 * number, the light and the property ids get their values when RegisterTriangulationFileType runs,
 * so TriangulationFileType must not be used before that.
 */
#include "framework/triangulation/trn_creator.h"
#include "framework/triangulation/trn_twins.h"

#include "controls/properties/property_ids.h"
#include "core/geometry/planes.h"
#include "core/startup/startup.h"
#include "framework/triangulation/trn_booleans.h"

namespace tavex {

TFileType TriangulationFileType = -1;
std::array<int32_t, 19> TrnPropertyIds{};

std::unique_ptr<TObject> TTriangulationCreator::CreateFromFile(const QString& FileName, const QString&) {
  return TTriangulation::CreateFromFile(FileName);
}

std::unique_ptr<TObject> TTriangulationCreator::CreateFromStream(QIODevice& Stream, const QString&) {
  return TTriangulation::CreateFromStream(Stream);
}

std::unique_ptr<TObject> TTriangulationCreator::CreateNewFile(const QString& FileName, const QVariant&) {
  return TTriangulation::CreateNewFile(FileName);
}

std::unique_ptr<TObject> TTriangulationCreator::CreateInMemory(const QVariant&) {
  return std::make_unique<TTriangulation>();
}

std::unique_ptr<TObject> TTriangulationCreator::CreateCopy(TObject* Data, const QString&) {
  auto* source = dynamic_cast<TTriangulation*>(Data);
  // The cast yields null for a null Data as well as for an object of another class, so both cases
  // raise here.
  if (!source) throw ETrnException(QStringLiteral("Invalid class typecast"));
  return source->MakeCopy(tsmNormal);
}

void RegisterTriangulationFileType() {
  TriangulationFileType = FileManager().RegisterFileType(
      std::make_shared<TTriangulationCreator>(), QStringLiteral("Файл триангуляции"), QStringLiteral("Триангуляции"),
      QStringLiteral("Выбор файла триангуляции"), QStringLiteral("Triangulation"), QStringLiteral(".trn"));
  SetLightDirection(135, 45);
  // A nonzero first id means the ids are already drawn: a repeated call then keeps them, so values
  // handed out earlier stay valid.
  if (TrnPropertyIds[0] == 0)
    for (int32_t& id : TrnPropertyIds) id = NewPropertyId();
  RegisterTriangulationComClasses();
}

void RegisterTriangulationProcedures() {
  RegisterInitProcedure(&RegisterTriangulationFileType, 0);
  // Intersections, unions and differences of two polygons go through a triangulation.
  RegisterInitProcedure(&RegisterTriangulationPolygonBooleans, 0);
}

}  // namespace tavex
