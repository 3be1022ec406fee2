/*
 * Checks that shape files are registered with the file manager and that the creator found there
 * makes, opens and copies them. The creator is fetched through the type's info, the way a client
 * of the manager gets it, and not built directly. Type 25 is followed through creation, saving,
 * reopening and copying.
 */
#include "framework/shapefiles/shape_file_creator.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_types.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {
namespace {

TEST(ShapeFileCreator, RegisteredForBothExtensionsAndMakesShapeFiles) {
  RegisterShapeFileTypes();
  const TFileType first = ShapeFileType;
  // Registering again must not hand out new numbers, as others may already hold the old ones.
  RegisterShapeFileTypes();
  EXPECT_EQ(first, ShapeFileType);
  EXPECT_NE(ShapeFileType, ShapeXmlFileType);
  // The extension is matched without regard to letter case.
  EXPECT_EQ(ShapeFileType, FileManager().FileTypeOf(QStringLiteral("/a/B.SHP")));
  EXPECT_EQ(ShapeXmlFileType, FileManager().FileTypeOf(QStringLiteral("b.shpx")));
  const TFileTypeInfo* info = FileManager().FileTypeInfo(ShapeFileType);
  ASSERT_NE(nullptr, info);
  EXPECT_EQ(QStringLiteral("Выбор шейп-файла"), info->DialogTitle);
  EXPECT_EQ(QStringLiteral("Shape"), info->FileSavePrefix);

  TDataClientCreator& creator = *info->ClientCreator;
  QTemporaryDir dir;
  const QString name = dir.filePath(QStringLiteral("n.shp"));
  auto made = creator.CreateNewFile(name, 25);
  auto* file = dynamic_cast<TShapeFile*>(made.get());
  ASSERT_NE(nullptr, file);
  EXPECT_EQ(25, file->ShapeType());
  ASSERT_EQ(1, file->FieldCount());
  EXPECT_EQ(QStringLiteral("ID"), file->GetField(0)->Name());
  // Writes the files to disk, from which the next call reads them back.
  file->Save();
  auto opened = creator.CreateFromFile(name, QString());
  EXPECT_EQ(25, dynamic_cast<TShapeFile*>(opened.get())->ShapeType());
  auto copy = creator.CreateCopy(file, QString());
  EXPECT_EQ(25, dynamic_cast<TShapeFile*>(copy.get())->ShapeType());
  EXPECT_THROW(creator.CreateCopy(nullptr, QString()), EShapeError);
  // 2 is not a shape type, so creation has to fail and not yield an unusable file.
  EXPECT_THROW(creator.CreateInMemory(2), EShapeError);

  QBuffer variant;
  variant.open(QIODevice::ReadWrite);
  // The value is 399; bits 7 and 8 are to be masked off, which leaves 15.
  StreamWriteInteger(variant, 0x100 | 0x80 | 15);
  // Writing left the position at the end, where nothing could be read.
  variant.seek(0);
  EXPECT_EQ(15, creator.LoadClientVariantFromStream(variant, QString()).toInt());
}

}  // namespace
}  // namespace tavex
