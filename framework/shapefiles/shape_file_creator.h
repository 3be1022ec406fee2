#pragma once
// The file-type creator of shape files and its registration with the file
// manager for ".shp" (and ".shpx", whose XML form is read elsewhere).

#include "framework/files/file_manager.h"

namespace tavex {

class TShapeFileCreator : public TDataClientCreator {
 public:
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString& RootPath) override;
  // ClientVariant is the shape type code; the new file has the field "ID".
  std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant& ClientVariant) override;
  std::unique_ptr<TObject> CreateInMemory(const QVariant& ClientVariant) override;
  // Data must be a shape file.
  std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString& RootPath) override;
  // A 32-bit integer, its low 7 bits.
  QVariant LoadClientVariantFromStream(QIODevice& Stream, const QString& RootPath) override;
  // The item "ShapeType" (default 0), its low 7 bits.
  QVariant LoadClientVariantFrom(TPropertyStream& Stream, const QString& RootPath) override;
};

// The numbers the two types received; -1 before registration.
extern TFileType ShapeFileType;
extern TFileType ShapeXmlFileType;

// Registers both types (again: the same numbers).
void RegisterShapeFileTypes();
// Puts RegisterShapeFileTypes on the start-up list.
void RegisterShapeFileProcedures();

}  // namespace tavex
