/*
 * Exercises picture registration, embedding, discarding and saving, mostly by writing a generated
 * pattern, reading it back and comparing pixels. The fixture registers the raster formats and
 * gives each test a temporary directory for its files. The file manager is shared by all pictures,
 * so its limit on loaded images is saved before a test and put back after it. Statuses are read
 * without touching the image, because asking for the image loads it and changes the order of use.
 */
#include "framework/rasters/file_pictures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "framework/rasters/raster.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {
namespace {

// The factors make neighbouring pixels differ, so a shifted or swapped cell shows up in a
// comparison. Values wrap at 256: at x = 29 with seed 0 red is 261 & 255 = 5. The seed moves red
// and green, which gives each file its own picture.
QImage Pattern(int w, int h, int seed = 0) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 9 + seed) & 0xFF, (y * 5 + seed) & 0xFF, (x ^ y) & 0xFF));
  return image;
}

// No picture, or a graphic that is not a raster, yields a null image, so a comparison with a
// pattern fails instead of crashing. Both sides are compared as RGB32 because QImage equality also
// depends on the format.
QImage PictureImage(const TPicture* Picture) {
  auto* r = Picture ? dynamic_cast<TRasterGraphic*>(Picture->Graphic()) : nullptr;
  return r ? r->Raster().MakeBitmap().convertToFormat(QImage::Format_RGB32) : QImage();
}

class FilePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRasterFileFormats();
    FSavedMax = FileManager().MaxOpenedPicture();
  }
  void TearDown() override { FileManager().SetMaxOpenedPicture(FSavedMax); }
  QString Path(const QString& Name) const { return QDir(FDir.path()).filePath(Name); }
  QTemporaryDir FDir;
  int32_t FSavedMax = 0;
};

TEST(PictureFormats, LatestRegistrationWinsAndRemovalTakesDerivedClasses) {
  TExFileFormatsList list;
  EXPECT_EQ(list.FindExt(QStringLiteral("BMP")), BitmapGraphicClass());
  EXPECT_EQ(list.FindExt(QStringLiteral("tif")), nullptr);
  list.Add(QStringLiteral("TIF"), QStringLiteral("Tiff"), 0, RasterGraphicClass());
  list.Add(QStringLiteral("jpg"), QStringLiteral("Jpeg"), 0, JpegGraphicClass());
  EXPECT_EQ(list.FindExt(QStringLiteral("TIF")), RasterGraphicClass());
  // The built-in bmp entry stays in the list behind this one; only the search order hides it.
  list.Add(QStringLiteral("bmp"), QStringLiteral("Raster"), 0, RasterGraphicClass());
  EXPECT_EQ(list.FindExt(QStringLiteral("bmp")), RasterGraphicClass());
  EXPECT_EQ(list.FindClassName(QStringLiteral("TJPEGImage")), JpegGraphicClass());
  EXPECT_EQ(list.FindClassName(QStringLiteral("tjpegimage")), nullptr) << "letter case counts";
  // The JPEG class derives from the bitmap's: both go.
  list.Remove(BitmapGraphicClass());
  EXPECT_EQ(list.FindExt(QStringLiteral("jpg")), nullptr);
  // The raster's own bmp entry is not derived from the bitmap class, so it outlives the removal
  // that took the built-in one.
  EXPECT_EQ(list.FindExt(QStringLiteral("bmp")), RasterGraphicClass());
  EXPECT_EQ(list.FindExt(QStringLiteral("wmf")), MetafileGraphicClass());
}

TEST(PictureFormats, FilterGroupsByDescription) {
  RegisterRasterFileFormats();
  const QString filter = PictureFormatsFilter();
  EXPECT_TRUE(filter.contains(QStringLiteral("JPEG Image File (*.jfif;*.jpe;*.jpg;*.jpeg)|*.jfif;*.jpe;*.jpg;*.jpeg")))
      << filter.toStdString();
  EXPECT_TRUE(filter.contains(QStringLiteral("Windows bitmaps (*.bmp)|*.bmp"))) << filter.toStdString();
  EXPECT_LT(filter.indexOf(QStringLiteral("Enhanced")), filter.indexOf(QStringLiteral("JPEG")));
}

TEST_F(FilePictures, EmbeddedPicturesReadBack) {
  TRaster raster;
  raster.AssignImage(Pattern(40, 30));
  QBuffer bare;
  bare.open(QIODevice::ReadWrite);
  raster.SaveToStream(bare);

  TPicture picture;
  bare.seek(0);
  // The picture needs a graphic before it can read, as the graphic's class decides how the stream
  // is understood.
  picture.SetGraphic(std::make_unique<TRasterGraphic>());
  picture.Graphic()->LoadFromStream(bare);
  QBuffer embedded;
  embedded.open(QIODevice::ReadWrite);
  embedded.write("pad", 3);  // an embedded picture stands anywhere in a document
  SavePictureToStream(embedded, picture, [](int, int, const QString&) {});
  embedded.seek(3);
  EXPECT_EQ(StreamReadString(embedded), QStringLiteral("TRaster"));
  // Reading the name moved the stream past it, and the loader needs the name again to choose a
  // class.
  embedded.seek(3);
  EXPECT_EQ(PictureImage(LoadPictureFromStream(embedded).get()), Pattern(40, 30));

  // Bare RST data, an unknown class name and the bitmap class read as rasters.
  bare.seek(0);
  EXPECT_EQ(PictureImage(LoadPictureFromStream(bare).get()), Pattern(40, 30));
  for (const QString& name : {QStringLiteral("TFancyPicture"), QStringLiteral("TBitmap")}) {
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    StreamWriteString(b, name);
    Pattern(7, 5).save(&b, "BMP");
    b.seek(0);
    EXPECT_EQ(PictureImage(LoadPictureFromStream(b).get()), Pattern(7, 5)) << name.toStdString();
  }
  // Damaged data gives no picture, and no exception.
  for (const QByteArray& bad : {QByteArray("\x07\0\0\0TRaster" "garbage", 18), QByteArray("\xff\xff\xff\x7f", 4),
                                QByteArray("TAVEXRST", 8)}) {
    // The first sample is a length of 7, the name and 7 bytes that are no raster (4 + 7 + 7 = 18).
    // The second is nothing but a length far beyond the data, and the third ends after 8 bytes.
    QBuffer b;
    b.setData(bad);
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(LoadPictureFromStream(b), nullptr);
  }
}

TEST_F(FilePictures, RasterPictureInADocumentSurvivesSaveAndReload) {
  const QString file = Path(QStringLiteral("a.png"));
  ASSERT_TRUE(Pattern(64, 48).save(file));
  auto picture = TFilePicture::CreateFromFile(file);
  // Creation from a file only notes its name; saving to the stream below is what makes the image
  // load.
  EXPECT_EQ(picture->Status(), isClosed);
  QBuffer document;
  document.open(QIODevice::ReadWrite);
  picture->SaveToStream(document);
  document.seek(0);
  TFilePictureCreator creator;
  std::unique_ptr<TObject> read = creator.CreateFromStream(document, QString());
  auto* embedded = dynamic_cast<TFilePicture*>(read.get());
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->Status(), isLoaded);
  EXPECT_TRUE(embedded->FileName().isEmpty());
  EXPECT_EQ(PictureImage(embedded->GetImage()), Pattern(64, 48));
  // Embedded pictures are never discarded.
  embedded->DiscardImage();
  EXPECT_EQ(embedded->Status(), isLoaded);
  // A copy has its own image.
  auto copy = creator.CreateCopy(embedded, QString());
  // The source goes before the copy is read, so shared pixels would show here.
  read.reset();
  EXPECT_EQ(PictureImage(dynamic_cast<TFilePicture&>(*copy).GetImage()), Pattern(64, 48));
}

TEST_F(FilePictures, LeastRecentlyUsedImagesAreDiscarded) {
  FileManager().SetMaxOpenedPicture(3);
  std::vector<std::unique_ptr<TFilePicture>> pictures;
  for (int i = 0; i < 4; ++i) {
    const QString file = Path(QStringLiteral("p%1.png").arg(i));
    ASSERT_TRUE(Pattern(16, 16, i).save(file));
    pictures.push_back(TFilePicture::CreateFromFile(file));
  }
  // With a limit of 3, these loads leave the order of use at 0, 1, 2. Touching 0 makes it 1, 2, 0,
  // loading 3 then pushes out 1, and reading 1 again pushes out 2.
  for (int i = 0; i < 3; ++i) ASSERT_NE(pictures[size_t(i)]->GetImage(), nullptr);
  // Using the first again makes the second the least recently used.
  pictures[0]->GetImage();
  EXPECT_EQ(PictureImage(pictures[3]->GetImage()), Pattern(16, 16, 3));
  EXPECT_EQ(pictures[0]->Status(), isLoaded);
  EXPECT_EQ(pictures[1]->Status(), isClosed);
  EXPECT_EQ(pictures[2]->Status(), isLoaded);
  EXPECT_EQ(pictures[3]->Status(), isLoaded);
  // A discarded picture reads its file again.
  EXPECT_EQ(PictureImage(pictures[1]->GetImage()), Pattern(16, 16, 1));
  EXPECT_EQ(pictures[2]->Status(), isClosed);
}

TEST_F(FilePictures, UnreadablePicturesYieldNilOnce) {
  const QString missing = Path(QStringLiteral("later.png"));
  auto picture = TFilePicture::CreateFromFile(missing);
  EXPECT_EQ(picture->GetImage(), nullptr);
  EXPECT_EQ(picture->Status(), isInvalid);
  // The file appearing later is not read until the picture is discarded.
  ASSERT_TRUE(Pattern(8, 8).save(missing));
  EXPECT_EQ(picture->GetImage(), nullptr);
  // Discarding clears the invalid status, which is what permits a second attempt at the file.
  picture->DiscardImage();
  EXPECT_NE(picture->GetImage(), nullptr);

  // A picture of width 0: an RST raster of no pixels is not an image.
  const QString empty = Path(QStringLiteral("empty.xyz"));
  QFile f(empty);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();
  auto bad = TFilePicture::CreateFromFile(empty);
  EXPECT_EQ(bad->GetImage(), nullptr);
  EXPECT_EQ(bad->Status(), isInvalid);

  // The type's new file writes nothing by itself.
  TFilePictureCreator creator;
  // Creating the object must leave the disk alone; a file appears only once something is saved.
  const QString fresh = Path(QStringLiteral("new.rst"));
  auto made = creator.CreateNewFile(fresh, QVariant());
  EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(FilePictures, SavingByExtension) {
  TPicture picture;
  picture.SetGraphic(std::make_unique<TBitmapImage>(Pattern(20, 10)));
  try {
    SavePictureToFile(Path(QStringLiteral("x.qqq")), picture, false);
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Неизвестное расширение файла картинки (.qqq)"));
  }
  // The bitmap becomes a raster, which writes the PNG.
  const QString png = Path(QStringLiteral("x.png"));
  SavePictureToFile(png, picture, false);
  EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), Pattern(20, 10));
  // Without replacement the raster made for writing is temporary and the picture keeps its bitmap.
  // The next call asks for replacement and so ends with the raster.
  EXPECT_NE(dynamic_cast<TBitmapImage*>(picture.Graphic()), nullptr);
  SavePictureToFile(Path(QStringLiteral("y.tif")), picture, true);
  EXPECT_NE(dynamic_cast<TRasterGraphic*>(picture.Graphic()), nullptr);
  TRaster tiff;
  tiff.LoadFromFile(Path(QStringLiteral("y.tif")));
  // The format is recognised from the content when loading, so this proves that real TIFF data was
  // written and not just a file of that name.
  EXPECT_EQ(tiff.FileFormat(), ffTiff);
  EXPECT_EQ(tiff.MakeBitmap().convertToFormat(QImage::Format_RGB32), Pattern(20, 10));
}

}  // namespace
}  // namespace tavex
