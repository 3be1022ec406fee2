#pragma once
// Pictures by file extension and in streams: the registry of picture
// formats (extension → graphic class, the latest registration winning),
// saving a picture in the format of a file's extension, embedding a
// picture in a stream with its class name, and the file picture: the data
// object of the "Image" file type, whose image is read on first use and
// which the file manager may discard to keep only so many images loaded.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/containers/object.h"
#include "framework/files/file_manager.h"
#include "framework/streams/graphics.h"

class QIODevice;

namespace tavex {

class TRaster;

// A graphic class as a value: its name, its base and how to make one.
struct TGraphicClassInfo {
  QString Name;
  const TGraphicClassInfo* Parent = nullptr;
  std::function<std::unique_ptr<TGraphic>()> Create;
  bool InheritsFrom(const TGraphicClassInfo* Base) const;
};
using TGraphicClass = const TGraphicClassInfo*;

TGraphicClass GraphicBaseClass();
TGraphicClass BitmapGraphicClass();
TGraphicClass JpegGraphicClass();
TGraphicClass MetafileGraphicClass();
TGraphicClass IconGraphicClass();
TGraphicClass RasterGraphicClass();

// The raster as a picture: its stream form is the raster's RST data.
class TRasterGraphic : public TGraphic {
 public:
  TRasterGraphic();
  explicit TRasterGraphic(std::unique_ptr<TRaster> Raster);
  ~TRasterGraphic() override;
  QString ClassName() const override { return QStringLiteral("TRaster"); }
  int32_t Width() const override;
  int32_t Height() const override;
  void SaveToStream(QIODevice& Stream) const override;
  // RST data or any picture the raster reads; the stream is not held after.
  void LoadFromStream(QIODevice& Stream) override;
  TRaster& Raster() const { return *FRaster; }

 private:
  std::unique_ptr<TRaster> FRaster;
};

// What a picture reports while it loads or saves.
using TPictureProgress = std::function<void(int Stage, int PercentDone, const QString& Message)>;
enum TPictureProgressStage { psStarting, psRunning, psEnding };
// Opens a progress level ("Загрузка растра..." without a message), moves
// it and closes it.
void DefaultPictureProgress(int Stage, int PercentDone, const QString& Message);

// A picture object: one graphic or none.
class TPicture {
 public:
  TPicture() = default;
  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> Graphic) { FGraphic = std::move(Graphic); }
  int32_t Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int32_t Height() const { return FGraphic ? FGraphic->Height() : 0; }
  // A copy of Source's graphic (none when it has none).
  void Assign(const TPicture& Source);
  // Reads a file with the class registered for its extension;
  // EInvalidGraphic for an extension without one or unreadable data.
  void LoadFromFile(const QString& FileName);
  TPictureProgress OnProgress;

 private:
  std::unique_ptr<TGraphic> FGraphic;
};

// A copy of a graphic of the same class, through its stream form.
std::unique_ptr<TGraphic> CopyGraphic(const TGraphic& Source);

struct TExFileFormat {
  TGraphicClass GraphicClass = nullptr;
  QString Extension;  // lower case, no dot
  QString Description;
  int32_t DescResID = 0;
};

class TExFileFormatsList {
 public:
  // The built-in wmf, emf, ico and bmp entries.
  TExFileFormatsList();
  void Add(const QString& Ext, const QString& Desc, int32_t DescID, TGraphicClass AClass);
  // The latest registration of the extension (any case); nil when none.
  TGraphicClass FindExt(const QString& Ext) const;
  // The latest class of exactly that name; nil when none.
  TGraphicClass FindClassName(const QString& Classname) const;
  // Every entry of the class or of a class derived from it.
  void Remove(TGraphicClass AClass);
  int32_t Count() const { return int32_t(FItems.size()); }
  const TExFileFormat& Items(int32_t Index) const { return FItems.at(size_t(Index)); }

 private:
  std::vector<TExFileFormat> FItems;
};

TExFileFormatsList& ExFileFormats();

// The clipboard format goes nowhere: pictures are not put on the clipboard
// by format number here.
void RegisterGraphicClass(const QString& AExtension, const QString& ADescription, TGraphicClass AGraphicClass,
                          uint16_t AFormat);
void UnregisterGraphicClass(TGraphicClass AClass);

// EInvalidGraphic "Неизвестное расширение файла картинки (.%s)" for an
// extension without a class. With ReplaceGraphic the picture takes the
// graphic that was written.
void SavePictureToFile(const QString& FileName, TPicture& Picture, bool ReplaceGraphic,
                       const TPictureProgress& Progress = nullptr);
// The class name, then the graphic's own data.
void SavePictureToStream(QIODevice& Stream, TPicture& Picture, const TPictureProgress& Progress = nullptr);
// A picture written by SavePictureToStream, or bare RST data; nil when the
// data cannot be read. Unknown class names and bitmaps are read as rasters.
std::unique_ptr<TPicture> LoadPictureFromStream(QIODevice& Stream, const TPictureProgress& Progress = nullptr);
// Every registered format, one entry per description ("Bitmaps" shown as
// "Windows bitmaps"), sorted by it, patterns of equal descriptions merged.
QString PictureFormatsFilter();
// The raster for every picture extension it reads (a start-up procedure).
void RegisterRasterFileFormats();

enum TPictureStatus { isClosed, isLoaded, isInvalid };

class TFilePicture : public TObject, public IClientData, public ILayerData, public IOpenedPicture {
 public:
  TFilePicture();
  static std::unique_ptr<TFilePicture> CreateFromFile(const QString& AFileName);
  static std::unique_ptr<TFilePicture> CreateFromStream(QIODevice& S);
  // A copy of Source's image (read first when it was not).
  static std::unique_ptr<TFilePicture> CreateCopy(TFilePicture& Source);
  ~TFilePicture() override;

  const QString& FileName() const { return FFileName; }
  bool Modified() const { return FModified; }
  TPictureStatus Status() const { return FStatus; }
  // The image, read on first use; nil when the file cannot be read or is
  // empty (and then not read again until discarded).
  TPicture* GetImage();
  // Frees a loaded image of a picture with a file (read again when asked).
  void DiscardImage() override;
  void ResetFileName();
  void FileResaved();

  void Save() override;
  void SaveAsToFile(const QString& AFileName) override;
  void SaveCopyTo(const QString& AFileName) override;
  void SaveToStream(QIODevice& S) override;
  int32_t ImageIndex() override { return 1514; }
  void GetFileName(QString& Name) override { Name = FFileName; }
  bool GetModified() override { return FModified; }
  void SetModified(bool Value) override { FModified = Value; }
  void ModifiedChanged() override;

 private:
  TPicture& Image();
  QString FFileName;
  bool FModified = false;
  std::unique_ptr<TPicture> FImage;
  TPictureStatus FStatus = isClosed;
};

class TFilePictureCreator : public TDataClientCreator {
 public:
  std::unique_ptr<TObject> CreateFromFile(const QString& FileName, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateFromStream(QIODevice& Stream, const QString& RootPath) override;
  std::unique_ptr<TObject> CreateNewFile(const QString& FileName, const QVariant& ClientVariant) override;
  std::unique_ptr<TObject> CreateInMemory(const QVariant& ClientVariant) override;
  std::unique_ptr<TObject> CreateCopy(TObject* Data, const QString& RootPath) override;
};

// Registers the "Image" type (".rst") and the raster's picture formats.
void RegisterFilePictureProcedures();

}  // namespace tavex
