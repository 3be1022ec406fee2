/*
 * Links graphic classes to file extensions and streams, and gives the file manager pictures that
 * load from disk when first asked for. A registry maps extensions and class names to class
 * descriptors; loading and saving look the descriptor up, make a graphic from it and let that
 * graphic read or write itself, converting through pixels when the classes differ. TFilePicture
 * wraps such a picture with a closed, loaded or invalid status and reports its use and closing to
 * the manager. The procedures at the end hook the raster formats and the file type into program
 * startup and shutdown.
 */
#include "framework/rasters/file_pictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <map>

#include "core/progress/progress.h"
#include "core/startup/startup.h"
#include "framework/rasters/raster.h"
#include "framework/rasters/rst_headers.h"
#include "framework/streams/stream_primitives.h"
#include "platform/system/save_file.h"

namespace tavex {

// Walks the parent chain starting at the class itself, so a class inherits from itself. A null
// Base matches nothing.
bool TGraphicClassInfo::InheritsFrom(const TGraphicClassInfo* Base) const {
  for (const TGraphicClassInfo* c = this; c; c = c->Parent)
    if (c == Base) return true;
  return false;
}

namespace {

template <class T>
std::function<std::unique_ptr<TGraphic>()> Maker() {
  return [] { return std::unique_ptr<TGraphic>(std::make_unique<T>()); };
}

}  // namespace

// Each descriptor is a function-local static: it is built on first use, whatever order other
// globals start in, and keeps one address, so classes can be compared by pointer. With no maker,
// this one can serve as a parent but MakeGraphic refuses it.
TGraphicClass GraphicBaseClass() {
  static const TGraphicClassInfo info{QStringLiteral("TGraphic"), nullptr, nullptr};
  return &info;
}
TGraphicClass BitmapGraphicClass() {
  static const TGraphicClassInfo info{QStringLiteral("TBitmap"), GraphicBaseClass(), Maker<TBitmapImage>()};
  return &info;
}
// The parent is the bitmap class, so removing bitmaps from the registry removes JPEG entries too.
TGraphicClass JpegGraphicClass() {
  static const TGraphicClassInfo info{QStringLiteral("TJPEGImage"), BitmapGraphicClass(), Maker<TJPEGImage>()};
  return &info;
}
TGraphicClass MetafileGraphicClass() {
  static const TGraphicClassInfo info{QStringLiteral("TMetafile"), GraphicBaseClass(), Maker<TMetafile>()};
  return &info;
}
TGraphicClass IconGraphicClass() {
  // Icons are known by extension only: nothing here reads them.
  static const TGraphicClassInfo info{QStringLiteral("TIcon"), GraphicBaseClass(), nullptr};
  return &info;
}
TGraphicClass RasterGraphicClass() {
  static const TGraphicClassInfo info{QStringLiteral("TRaster"), GraphicBaseClass(), Maker<TRasterGraphic>()};
  return &info;
}

// --- The raster as a graphic

TRasterGraphic::TRasterGraphic() : FRaster(std::make_unique<TRaster>()) {}
TRasterGraphic::TRasterGraphic(std::unique_ptr<TRaster> Raster) : FRaster(std::move(Raster)) {
  // The other methods use FRaster without a check, so a null argument is replaced by an empty
  // raster.
  if (!FRaster) FRaster = std::make_unique<TRaster>();
}
TRasterGraphic::~TRasterGraphic() = default;
int32_t TRasterGraphic::Width() const { return FRaster->Width(); }
int32_t TRasterGraphic::Height() const { return FRaster->Height(); }

void TRasterGraphic::SaveToStream(QIODevice& Stream) const {
  // The RST data is made apart, so its offsets count from its own start
  // wherever it lands in the stream.
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  FRaster->SaveToStreamFormat(buffer, ffRst, false);
  // A short write counts as a failure, just like an error result of -1.
  if (Stream.write(buffer.data()) != buffer.data().size()) throw EInvalidGraphic(QStringLiteral("Ошибка сохранения растра"));
}

void TRasterGraphic::LoadFromStream(QIODevice& Stream) {
  QBuffer buffer;
  // Takes everything left in the stream, so nothing stored after the raster can be read by the
  // caller.
  buffer.setData(Stream.readAll());
  buffer.open(QIODevice::ReadOnly);
  try {
    FRaster->LoadFromStream(buffer);
    // The buffer is local and dies on return, so the raster has to let go of it here.
    FRaster->ReleaseSourceStream();
  } catch (const Exception& e) {
    // A failed load leaves the raster closed rather than half read, and the error is passed on as
    // the type that callers of graphics expect.
    FRaster->Close();
    throw EInvalidGraphic(e.Message());
  }
}

// --- Progress

void DefaultPictureProgress(int Stage, int PercentDone, const QString& Message) {
  switch (Stage) {
    case psStarting:
      BeginProgress(100, Message.isEmpty() ? QStringLiteral("Загрузка растра...") : Message, 150);
      break;
    case psRunning: SetProgressPosition(PercentDone); break;
    // Any stage other than starting or running closes the progress, so each start needs exactly
    // one matching end.
    default: EndProgress(); break;
  }
}

namespace {

// Calling an empty std::function throws, so a missing handler is replaced by the default one.
TPictureProgress Handler(const TPictureProgress& Given) {
  return Given ? Given : TPictureProgress(&DefaultPictureProgress);
}

// Starts a picture operation's progress and ends it however it ends.
class TPictureProgressScope {
 public:
  explicit TPictureProgressScope(TPictureProgress Progress) : FProgress(std::move(Progress)) {
    FProgress(psStarting, 0, QString());
  }
  // Runs on normal return and while an exception unwinds. The handler must not throw at psEnding,
  // because an exception leaving a destructor ends the program.
  ~TPictureProgressScope() { FProgress(psEnding, 100, QString()); }
  // A copy would send psEnding a second time.
  TPictureProgressScope(const TPictureProgressScope&) = delete;
  TPictureProgressScope& operator=(const TPictureProgressScope&) = delete;

 private:
  TPictureProgress FProgress;
};

// Gives a null image for a raster that is not open and for classes without pixels of their own
// here, such as metafiles.
QImage GraphicImage(const TGraphic& G) {
  if (auto* b = dynamic_cast<const TBitmapImage*>(&G)) return b->Image();
  if (auto* j = dynamic_cast<const TJPEGImage*>(&G)) return j->Image();
  if (auto* r = dynamic_cast<const TRasterGraphic*>(&G)) return r->Raster().IsOpen() ? r->Raster().MakeBitmap() : QImage();
  return QImage();
}

// The platform's assign between graphic classes: through the pixels.
void AssignGraphic(TGraphic& Dest, const TGraphic& Source) {
  const QImage image = GraphicImage(Source);
  if (auto* b = dynamic_cast<TBitmapImage*>(&Dest)) {
    b->SetImage(image);
  } else if (auto* j = dynamic_cast<TJPEGImage*>(&Dest)) {
    j->SetImage(image);
  } else if (auto* r = dynamic_cast<TRasterGraphic*>(&Dest)) {
    r->Raster().AssignImage(image);
  } else {
    // Pixels can't be turned into a metafile, so such a target is refused with both class names in
    // the message.
    throw EInvalidGraphic(QStringLiteral("Невозможно преобразовать картинку %1 в %2").arg(Source.ClassName(), Dest.ClassName()));
  }
}

// A raster writes its own file. Other graphics are encoded completely before the file is touched,
// so one that fails to encode leaves an existing file as it was.
void WriteGraphicToFile(const TGraphic& G, const QString& FileName) {
  if (auto* r = dynamic_cast<const TRasterGraphic*>(&G)) {
    r->Raster().SaveToFile(FileName);
    return;
  }
  // Made in memory, where a writer may seek, then written aside.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  G.SaveToStream(buffer);
  SaveFileContents(FileName, bytes);
}

std::unique_ptr<TGraphic> MakeGraphic(TGraphicClass Class) {
  // An unknown extension gives a null class and an icon has no maker; both end here.
  if (!Class || !Class->Create) throw EInvalidGraphic(QStringLiteral("Неизвестный формат картинки"));
  return Class->Create();
}

// Finds the descriptor of a live object by its class name. The registry is asked first; the fixed
// list covers classes that are not registered at the moment, as JPEG is once
// RegisterRasterFileFormats has run.
TGraphicClass ClassOf(const TGraphic& G) {
  const TGraphicClass c = ExFileFormats().FindClassName(G.ClassName());
  if (c) return c;
  for (TGraphicClass known : {BitmapGraphicClass(), JpegGraphicClass(), MetafileGraphicClass(), RasterGraphicClass()})
    if (known->Name == G.ClassName()) return known;
  return nullptr;
}

}  // namespace

std::unique_ptr<TGraphic> CopyGraphic(const TGraphic& Source) {
  std::unique_ptr<TGraphic> copy = MakeGraphic(ClassOf(Source));
  // An empty graphic has nothing to stream, so a fresh object of the same class is already the
  // copy.
  if (Source.Empty()) return copy;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  Source.SaveToStream(buffer);
  // Writing left the position at the end, and loading reads from the current position.
  buffer.seek(0);
  copy->LoadFromStream(buffer);
  return copy;
}

void TPicture::Assign(const TPicture& Source) {
  // The copy is finished before the old graphic is replaced, so a failed copy leaves this picture
  // unchanged.
  FGraphic = Source.FGraphic ? CopyGraphic(*Source.FGraphic) : nullptr;
}

void TPicture::LoadFromFile(const QString& FileName) {
  // The extension alone picks the class; the contents are not examined here.
  const QString ext = QFileInfo(FileName).suffix();
  std::unique_ptr<TGraphic> graphic = MakeGraphic(ExFileFormats().FindExt(ext));
  if (auto* r = dynamic_cast<TRasterGraphic*>(graphic.get())) {
    // A raster keeps reading its cells from the file while shown.
    try {
      r->Raster().LoadFromFile(FileName);
    } catch (const Exception& e) {
      throw EInvalidGraphic(e.Message());
    }
  } else {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) throw EInvalidGraphic(QStringLiteral("Невозможно открыть файл %1").arg(FileName));
    graphic->LoadFromStream(file);
  }
  // Reached only after a successful load, so a failed one keeps the previous graphic.
  FGraphic = std::move(graphic);
}

// --- The format registry

TExFileFormatsList::TExFileFormatsList() {
  // These are the built-in entries. Lookups run from the newest entry back, so a later
  // registration of "bmp" takes over from this one without removing it.
  Add(QStringLiteral("wmf"), QStringLiteral("Metafiles"), 0, MetafileGraphicClass());
  Add(QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"), 0, MetafileGraphicClass());
  Add(QStringLiteral("ico"), QStringLiteral("Icons"), 0, IconGraphicClass());
  Add(QStringLiteral("bmp"), QStringLiteral("Bitmaps"), 0, BitmapGraphicClass());
}

void TExFileFormatsList::Add(const QString& Ext, const QString& Desc, int32_t DescID, TGraphicClass AClass) {
  // Extensions are kept in lower case to match FindExt, which lowers its argument too. Duplicates
  // are allowed.
  FItems.push_back(TExFileFormat{AClass, Ext.toLower(), Desc, DescID});
}

TGraphicClass TExFileFormatsList::FindExt(const QString& Ext) const {
  const QString ext = Ext.toLower();
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (it->Extension == ext) return it->GraphicClass;
  return nullptr;
}

// Unlike extensions, class names are compared with case. The newest match wins here as well.
TGraphicClass TExFileFormatsList::FindClassName(const QString& Classname) const {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if (it->GraphicClass && it->GraphicClass->Name == Classname) return it->GraphicClass;
  return nullptr;
}

// Descendants go too: removing TBitmap also drops entries for TJPEGImage. A null class removes
// nothing.
void TExFileFormatsList::Remove(TGraphicClass AClass) {
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [AClass](const TExFileFormat& f) { return f.GraphicClass && f.GraphicClass->InheritsFrom(AClass); }),
               FItems.end());
}

TExFileFormatsList& ExFileFormats() {
  static TExFileFormatsList list;
  return list;
}

void RegisterGraphicClass(const QString& AExtension, const QString& ADescription, TGraphicClass AGraphicClass,
                          uint16_t) {
  ExFileFormats().Add(AExtension, ADescription, 0, AGraphicClass);
}

void UnregisterGraphicClass(TGraphicClass AClass) { ExFileFormats().Remove(AClass); }

// Saves directly when the graphic already has the class of the extension, otherwise through a
// converted copy. The extension and the graphic are checked before the progress starts, so those
// refusals show none.
void SavePictureToFile(const QString& FileName, TPicture& Picture, bool ReplaceGraphic,
                       const TPictureProgress& Progress) {
  const QString ext = QFileInfo(FileName).suffix();
  const TGraphicClass cls = ExFileFormats().FindExt(ext);
  if (!cls) throw EInvalidGraphic(QStringLiteral("Неизвестное расширение файла картинки (.%1)").arg(ext));
  if (!Picture.Graphic()) throw EInvalidGraphic(QStringLiteral("Картинка пуста"));
  TPictureProgressScope progress(Handler(Progress));
  if (ClassOf(*Picture.Graphic()) == cls) {
    WriteGraphicToFile(*Picture.Graphic(), FileName);
    return;
  }
  std::unique_ptr<TGraphic> graphic = MakeGraphic(cls);
  AssignGraphic(*graphic, *Picture.Graphic());
  WriteGraphicToFile(*graphic, FileName);
  // The picture takes the converted graphic only after the file is written, so a failed save
  // leaves it unchanged.
  if (ReplaceGraphic) Picture.SetGraphic(std::move(graphic));
}

// The layout is a class name followed by the graphic's own data. A picture without a graphic is
// written as an empty name alone.
void SavePictureToStream(QIODevice& Stream, TPicture& Picture, const TPictureProgress& Progress) {
  TPictureProgressScope progress(Handler(Progress));
  if (!Picture.Graphic()) {
    StreamWriteString(Stream, QString());
    return;
  }
  StreamWriteString(Stream, Picture.Graphic()->ClassName());
  Picture.Graphic()->SaveToStream(Stream);
}

// Reports failure by returning null: any Exception is swallowed here. The progress scope lies
// inside the try block, so it has ended before the handler returns.
std::unique_ptr<TPicture> LoadPictureFromStream(QIODevice& Stream, const TPictureProgress& Progress) {
  try {
    TPictureProgressScope progress(Handler(Progress));
    auto picture = std::make_unique<TPicture>();
    picture->OnProgress = Progress;
    TGraphicClass cls = nullptr;
    // Bare RST data, as the raster's own stream form, reads as a raster.
    if (Stream.peek(8) != QByteArray(RstSignature, 8)) {
      // The peek above did not move the stream, so the name is still read from its first byte, and
      // bare raster data keeps its signature for the loader.
      const QString name = StreamReadString(Stream);
      cls = ExFileFormats().FindClassName(name);
      // JPEG is taken out of the registry when the raster formats are registered, yet streams may
      // still name it, so these two classes are also matched directly.
      if (!cls && !name.isEmpty()) {
        for (TGraphicClass known : {JpegGraphicClass(), MetafileGraphicClass()})
          if (known->Name == name) cls = known;
      }
    }
    // Bare raster data, an empty or unknown name and TBitmap are all handed to the raster class,
    // which then reads the rest of the stream.
    if (!cls || cls == BitmapGraphicClass()) cls = RasterGraphicClass();
    std::unique_ptr<TGraphic> graphic = MakeGraphic(cls);
    graphic->LoadFromStream(Stream);
    picture->SetGraphic(std::move(graphic));
    return picture;
  } catch (const Exception&) {
    return nullptr;
  }
}

// Builds a file dialog filter with one entry per caption, sorted by caption because the map is.
// The PNG entry, for example, reads "Portable Network Graphics (*.png)|*.png".
QString PictureFormatsFilter() {
  std::map<QString, QStringList> byCaption;
  const TExFileFormatsList& list = ExFileFormats();
  for (int32_t i = 0; i < list.Count(); ++i) {
    QString caption = list.Items(i).Description;
    // A description may already carry its patterns in brackets; they are cut off because the real
    // ones are added below.
    const qsizetype paren = caption.indexOf(QLatin1Char('('));
    if (paren >= 0) caption = caption.left(paren);
    caption = caption.trimmed();
    if (caption == QStringLiteral("Bitmaps")) caption = QStringLiteral("Windows bitmaps");
    const QString pattern = QStringLiteral("*.") + list.Items(i).Extension;
    QStringList& patterns = byCaption[caption];
    if (!patterns.contains(pattern)) patterns << pattern;
  }
  QStringList entries;
  for (const auto& [caption, patterns] : byCaption) {
    const QString joined = patterns.join(QLatin1Char(';'));
    // Both arguments are substituted in one pass, so a percent sign in a caption is not taken for
    // a placeholder.
    entries << QStringLiteral("%1 (%2)|%2").arg(caption, joined);
  }
  return entries.join(QLatin1Char('|'));
}

void RegisterRasterFileFormats() {
  // Removing the old entries first means a second call does not double the raster formats. The
  // built-in "bmp" entry stays, but the newer raster one is found before it.
  ExFileFormats().Remove(JpegGraphicClass());
  ExFileFormats().Remove(RasterGraphicClass());
  const struct {
    const char* Extensions;
    const char* Description;
  } formats[] = {
      {"dib rle bmp", "Windows Bitmap"},
      {"png", "Portable Network Graphics"},
      {"gif", "СompuServe GIF"},
      {"tiff tif", "Tagged Image File Format"},
      {"jfif jpe jpg jpeg", "JPEG Image File"},
      {"rst", "TavexSoft Raster"},
  };
  for (const auto& f : formats)
    for (const QString& ext : QString::fromUtf8(f.Extensions).split(QLatin1Char(' ')))
      RegisterGraphicClass(ext, QString::fromUtf8(f.Description), RasterGraphicClass(), 0);
}

// --- File pictures

TFilePicture::TFilePicture() : FImage(std::make_unique<TPicture>()) {}

std::unique_ptr<TFilePicture> TFilePicture::CreateFromFile(const QString& AFileName) {
  auto p = std::make_unique<TFilePicture>();
  // Only the name is kept; the file is not opened until the image is asked for.
  p->FFileName = AFileName;
  return p;
}

// A stream that can't be read still yields an object, marked invalid and holding the empty picture
// from the constructor. With no file name it can't be reloaded, so DiscardImage leaves it alone.
std::unique_ptr<TFilePicture> TFilePicture::CreateFromStream(QIODevice& S) {
  auto p = std::make_unique<TFilePicture>();
  std::unique_ptr<TPicture> image = LoadPictureFromStream(S);
  FileManager().PictureUsed(p.get());
  if (image) {
    p->FImage = std::move(image);
    p->FStatus = isLoaded;
  } else {
    p->FStatus = isInvalid;
  }
  return p;
}

std::unique_ptr<TFilePicture> TFilePicture::CreateCopy(TFilePicture& Source) {
  auto p = std::make_unique<TFilePicture>();
  // Loads the source if it is closed. The result is ignored: an unreadable source gives an empty
  // copy that is still marked loaded. The copy has no file name.
  Source.GetImage();
  p->FImage->Assign(*Source.FImage);
  p->FStatus = isLoaded;
  return p;
}

// The manager was given a raw pointer to this object through PictureUsed, so it has to be told
// before the object goes.
TFilePicture::~TFilePicture() { FileManager().PictureClosed(this); }

// Loads on first use and gives null for a picture that can't be shown. An invalid picture is not
// tried again until DiscardImage closes it.
TPicture* TFilePicture::GetImage() {
  TFileManager& manager = FileManager();
  if (FStatus != isClosed) {
    if (manager.IsPictureOpened(this)) manager.PictureUsed(this);
    return FStatus == isLoaded ? FImage.get() : nullptr;
  }
  // Trimming comes before the load, so older pictures can make room before this one takes memory.
  manager.TrimOpenedPictures();
  FImage = std::make_unique<TPicture>();
  try {
    FImage->LoadFromFile(FFileName);
  } catch (const Exception&) {
    FImage = std::make_unique<TPicture>();
  }
  manager.PictureUsed(this);
  // A picture that loads but has no width or height counts as unreadable too.
  if (!FImage->Graphic() || FImage->Width() == 0 || FImage->Height() == 0) {
    FStatus = isInvalid;
    return nullptr;
  }
  FStatus = isLoaded;
  return FImage.get();
}

void TFilePicture::DiscardImage() {
  // Embedded pictures exist nowhere else: they are never discarded.
  if (FFileName.isEmpty() || FStatus == isClosed) return;
  FileManager().PictureClosed(this);
  // FImage is replaced, not cleared, because other methods dereference it unchecked. Pointers
  // obtained earlier from GetImage are dangling after this.
  FImage = std::make_unique<TPicture>();
  FStatus = isClosed;
}

void TFilePicture::ResetFileName() {
  // Only the last extension is replaced: "maps/site.plan.tif" becomes "maps/site.plan.rst".
  if (!FFileName.isEmpty()) FFileName = QFileInfo(FFileName).path() + QLatin1Char('/') + QFileInfo(FFileName).completeBaseName() + QStringLiteral(".rst");
}

// Always gives a picture, but after a failed load it is an empty one; callers that must know the
// difference use GetImage.
TPicture& TFilePicture::Image() {
  GetImage();
  return *FImage;
}

void TFilePicture::FileResaved() {
  // The raster may have been saved under another name, so its own name is taken over before the
  // manager is told.
  if (auto* r = dynamic_cast<TRasterGraphic*>(FImage->Graphic())) FFileName = r->Raster().FileName();
  FileManager().ClientFileResaved(this);
}

void TFilePicture::Save() {
  TPicture& image = Image();
  if (auto* r = dynamic_cast<TRasterGraphic*>(image.Graphic()))
    r->Raster().SaveToFile(FFileName);
  else
    SavePictureToFile(FFileName, image, false);
}

// Moves the object to the new file. A non-raster picture also takes on the class of the new
// extension, so its graphic matches its name. The name changes last, so a failed save keeps the
// old one.
void TFilePicture::SaveAsToFile(const QString& AFileName) {
  TPicture& image = Image();
  if (auto* r = dynamic_cast<TRasterGraphic*>(image.Graphic()))
    r->Raster().SaveToFile(AFileName);
  else
    SavePictureToFile(AFileName, image, true);
  FFileName = AFileName;
}

// Unlike SaveAsToFile, this leaves the file name as it was, and a converted graphic is used for
// the written file only.
void TFilePicture::SaveCopyTo(const QString& AFileName) {
  TPicture& image = Image();
  if (auto* r = dynamic_cast<TRasterGraphic*>(image.Graphic()))
    r->Raster().SaveCopyToFile(AFileName);
  else
    SavePictureToFile(AFileName, image, false);
}

void TFilePicture::SaveToStream(QIODevice& S) {
  // The embedded form names its class, the raster's too, so that
  // CreateFromStream reads back what was written.
  SavePictureToStream(S, Image());
}

void TFilePicture::ModifiedChanged() { NotifyDataModifiedChanged(this); }

// --- Creator

std::unique_ptr<TObject> TFilePictureCreator::CreateFromFile(const QString& FileName, const QString&) {
  return TFilePicture::CreateFromFile(FileName);
}
std::unique_ptr<TObject> TFilePictureCreator::CreateFromStream(QIODevice& Stream, const QString&) {
  return TFilePicture::CreateFromStream(Stream);
}
std::unique_ptr<TObject> TFilePictureCreator::CreateNewFile(const QString& FileName, const QVariant&) {
  // No file is created at this point: the object only remembers the name.
  return TFilePicture::CreateFromFile(FileName);
}
std::unique_ptr<TObject> TFilePictureCreator::CreateInMemory(const QVariant&) {
  return std::make_unique<TFilePicture>();
}
std::unique_ptr<TObject> TFilePictureCreator::CreateCopy(TObject* Data, const QString&) {
  // The cast gives null both for a null pointer and for an object of another class, so one check
  // refuses both.
  auto* source = dynamic_cast<TFilePicture*>(Data);
  if (!source) throw EInvalidGraphic(QStringLiteral("Invalid class typecast"));
  return TFilePicture::CreateCopy(*source);
}

namespace {

void RegisterRasterFileType() {
  RasterFileType = FileManager().RegisterFileType(
      std::make_shared<TFilePictureCreator>(), QStringLiteral("Файл растрового изображения"),
      QStringLiteral("Растровые изображения"), QStringLiteral("Выбор файла растрового изображения"),
      QStringLiteral("Image"), QStringLiteral(".rst"));
}

// Takes out the raster entries only; the built-in ones stay and JPEG is not put back.
void UnregisterRasterFileFormats() { UnregisterGraphicClass(RasterGraphicClass()); }

}  // namespace

// Nothing is registered by this call itself: the formats and the file type appear when the init
// procedures run, so it has to come before them.
void RegisterFilePictureProcedures() {
  RegisterInitProcedure(&RegisterRasterFileFormats, 0);
  RegisterInitProcedure(&RegisterRasterFileType, 0);
  RegisterDoneProcedure(&UnregisterRasterFileFormats, 0);
}

}  // namespace tavex
