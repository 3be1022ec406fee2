#pragma once
// The XML shape file (".shpx"): a shape file kept as one property stream
// of type "TavexGIS-ShapeFile" with the file's type name, its field
// definitions, every shape's geometry in the named-value form and every
// shape's non-empty attribute values as text. SaveTo and LoadFrom work on
// any property stream; the Xml routines make and read the file. Loading
// always gives a temporary shape file.
//
// The file manager opens ".shpx" through TShapeXmlFileCreator, which
// RegisterShapeStoreProcedures registers at start-up (the shape files'
// own creator cannot read this form: it lives below this area).

#include <QString>

#include "framework/shapefiles/shape_file_creator.h"

namespace tavex {

class TShapeFile;
class TPropertyStream;

// The stream type of the file.
QString ShapeXmlStreamType();  // "TavexGIS-ShapeFile"

void ShapeFileSaveTo(TShapeFile& File, TPropertyStream& Stream);
// Builds a new temporary shape file in File from the stream's current directory.
void ShapeFileLoadFrom(TShapeFile& File, TPropertyStream& Stream);
void ShapeFileSaveToXml(TShapeFile& File, const QString& AFileName);
void ShapeFileLoadFromXml(TShapeFile& File, const QString& AFileName);

// The shape file creator that also opens ".shpx" files.
class TShapeXmlFileCreator : public TShapeFileCreator {
 public:
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString& RootPath) override;
};

// Registers ".shpx" with TShapeXmlFileCreator; ShapeXmlFileType names it.
void RegisterShapeXmlFileType();
// Puts RegisterShapeXmlFileType on the start-up list.
void RegisterShapeStoreProcedures();

}  // namespace tavex
