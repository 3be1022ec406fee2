/*
 * Makes shape files for the file manager from a name, a stream, a type code or another shape file,
 * and registers the two file types that use this. The registration stores the numbers received in
 * two globals and also makes the classes available to scripts. A wrong extension, object or type
 * is reported as EShapeError.
 */
#include "framework/shapefiles/shape_file_creator.h"

#include <QFileInfo>

#include "core/startup/startup.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapefiles/shape_file_automation.h"
#include "framework/shapes/shape_types.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

TFileType ShapeFileType = -1;
TFileType ShapeXmlFileType = -1;

std::unique_ptr<TObject> TShapeFileCreator::CreateFromFile(const QString& FileName, const QString&) {
  // Both extensions lead to the same creator, so the name has to tell them apart here; "A.SHPX" is
  // refused as well.
  if (QFileInfo(FileName).suffix().compare(QStringLiteral("shpx"), Qt::CaseInsensitive) == 0)
    throw EShapeError(QStringLiteral("Шейп-файлы XML не поддерживаются"));
  return TShapeFile::CreateFromFile(FileName);
}

std::unique_ptr<TObject> TShapeFileCreator::CreateFromStream(QIODevice& Stream, const QString&) {
  auto file = std::make_unique<TShapeFile>();
  // The new object has no name, so loading leaves it a temporary file. If loading throws, the
  // unique_ptr frees the object.
  file->LoadFromStream(Stream);
  return file;
}

std::unique_ptr<TObject> TShapeFileCreator::CreateNewFile(const QString& FileName, const QVariant& ClientVariant) {
  // A variant that holds no number turns into type 0.
  return TShapeFile::CreateNewFile(FileName, uint8_t(ClientVariant.toInt()), true);
}

std::unique_ptr<TObject> TShapeFileCreator::CreateInMemory(const QVariant& ClientVariant) {
  return TShapeFile::CreateInMemory(uint8_t(ClientVariant.toInt()), true);
}

std::unique_ptr<TObject> TShapeFileCreator::CreateCopy(TObject* Data, const QString&) {
  auto* file = dynamic_cast<TShapeFile*>(Data);
  // The cast also gives null for null Data, so that case raises the same error.
  if (!file) throw EShapeError(QStringLiteral("Копируемый объект не является шейп-файлом"));
  return TShapeFile::CreateCopy(file);
}

QVariant TShapeFileCreator::LoadClientVariantFromStream(QIODevice& Stream, const QString&) {
  // Drops everything above bit 6: 0x18F becomes 0x0F, type 15.
  return StreamReadInteger(Stream) & 0x7F;
}

QVariant TShapeFileCreator::LoadClientVariantFrom(TPropertyStream& Stream, const QString&) {
  return Stream.ReadInteger(QStringLiteral("ShapeType"), 0) & 0x7F;
}

void RegisterShapeFileTypes() {
  auto creator = std::make_shared<TShapeFileCreator>();
  // One creator serves both types, and the shared_ptr keeps it alive for both registrations.
  ShapeFileType = FileManager().RegisterFileType(creator, QStringLiteral("Шейп-файл"), QStringLiteral("Шейп-файлы"),
                                                 QStringLiteral("Выбор шейп-файла"), QStringLiteral("Shape"),
                                                 QStringLiteral(".shp"));
  ShapeXmlFileType = FileManager().RegisterFileType(creator, QStringLiteral("Шейп-файл XML"),
                                                    QStringLiteral("Шейп-файлы XML"),
                                                    QStringLiteral("Выбор шейп-файла XML"), QStringLiteral("Shape"),
                                                    QStringLiteral(".shpx"));
  // Scripts create shape files, polylines and polygons by class.
  RegisterShapeFileComClass();
  RegisterShapeComClasses();
}

void RegisterShapeFileProcedures() { RegisterInitProcedure(&RegisterShapeFileTypes, 0); }

}  // namespace tavex
