#pragma once
// The triangulation file type (".trn") of the file manager and its creator.

#include <array>

#include "framework/files/file_manager.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {

class TTriangulationCreator : public TDataClientCreator {
 public:
  // RootPath and ClientVariant play no part for triangulations.
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant& ClientVariant) override;
  std::unique_ptr<TObject> CreateInMemory(const QVariant& ClientVariant) override;
  // Data must be a triangulation.
  std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString& RootPath) override;
};

// -1 until registered.
extern TFileType TriangulationFileType;
// The property ids of triangulation elements, drawn at start-up.
extern std::array<int32_t, 19> TrnPropertyIds;

// Registers the file type, sets the light for surface shading (azimuth 135°,
// altitude 45°) and draws the property ids.
void RegisterTriangulationFileType();
void RegisterTriangulationProcedures();

}  // namespace tavex
