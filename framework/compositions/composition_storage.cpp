// The files and streams of a composition document: a depot holding the
// document information, a preview picture and the property stream "Content";
// the depot's XML form; older documents that are a plain property stream;
// and the items the composition itself keeps in "Content".

#include <QBuffer>
#include <QFileInfo>
#include <cmath>
#include <functional>

#include "framework/compositions/bookmarks.h"
#include "framework/compositions/composition.h"
#include "framework/depots/db_depot.h"
#include "framework/depots/depot.h"
#include "framework/depots/storage_depot.h"
#include "framework/scripting/depository.h"
#include "framework/streams/graphics.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_xml.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

namespace {

const QString kStoredDocumentType = QStringLiteral("Document");
const QString kStoredContent = QStringLiteral("Content");
const QString kStoredCaption = QStringLiteral("Caption");
const QString kStoredAuthor = QStringLiteral("Author");
const QString kStoredCompany = QStringLiteral("Company");
const QString kStoredDescription = QStringLiteral("Description");
const QString kStoredBackColor = QStringLiteral("BackColor");
const QString kStoredShowScrollBars = QStringLiteral("ShowScrollBars");
const QString kStoredPreview = QStringLiteral("Preview");
const QString kStoredSourceUnit = QStringLiteral("SourceUnit");
const QString kStoredDistanceUnit = QStringLiteral("DistanceUnit");
const QString kStoredSquareUnit = QStringLiteral("SquareUnit");
const QString kStoredMinScale = QStringLiteral("MinScale");
const QString kStoredMaxScale = QStringLiteral("MaxScale");
const QString kStoredSystemAxes = QStringLiteral("SystemAxes");
const QString kStoredSystemAxesRotation = QStringLiteral("SystemAxesRotation");
const QString kStoredStandardScales = QStringLiteral("StandardScales");
const QString kStoredCount = QStringLiteral("Count");
const QString kStoredScale = QStringLiteral("Scale_");
const QString kStoredKeyIndex = QStringLiteral("KeyIndex_");
const QString kStoredDepository = QStringLiteral("Depository");
const QString kStoredExtenders = QStringLiteral("Extenders");
const QString kStoredCustomData = QStringLiteral("CustomData");
// The depot tree as a property file keeps the item count of every folder here.
const QString kStoredDepotItemCount = QStringLiteral("Depot-DirItemCount");
const QString kStoredDepotItemPrefix = QStringLiteral("Depot-DirItem-");
const QString kStoredDepotItemType = QStringLiteral("Depot-DirItemType");

constexpr TColor kStoredDefaultBackColor = 0xFFFFFF;
// More entries than a document can sensibly hold: a stored count beyond it
// is damage, and reading that many default entries would take without bound.
constexpr int32_t kStoredMaxEntries = 1 << 20;
// A list of standard scales is a few dozen; a file declaring more holds no
// entries for them (each read as the default 1:1) and is damaged.
constexpr int32_t kStoredMaxStandardScales = 4096;
// Nesting of depot folders deeper than this is damage.
constexpr int kStoredMaxDepotDepth = 64;

[[noreturn]] void StorageDamaged(const QString& What) {
  throw ECompositionError(QStringLiteral("Документ повреждён: %1").arg(What));
}

// A stored ordinal of an enumeration of Count values.
int32_t StorageReadOrdinal(TPropertyStream* Stream, const QString& Name, int32_t Count) {
  const int32_t value = Stream->ReadInteger(Name, 0);
  if (value < 0 || value >= Count) StorageDamaged(QStringLiteral("неизвестное значение \"%1\" (%2)").arg(Name).arg(value));
  return value;
}

double StorageReadFiniteDouble(TPropertyStream* Stream, const QString& Name, double Default) {
  const double value = Stream->ReadDouble(Name, Default);
  if (!std::isfinite(value)) StorageDamaged(QStringLiteral("недопустимое значение \"%1\"").arg(Name));
  return value;
}

int32_t StorageReadEntryCount(TPropertyStream* Stream, const QString& Folder) {
  const int32_t count = Stream->ReadInteger(kStoredCount, 0);
  if (count < 0 || count > kStoredMaxEntries)
    StorageDamaged(QStringLiteral("неверное число элементов в \"%1\" (%2)").arg(Folder).arg(count));
  return count;
}

// A document never saved has no name to save it under again.
void StorageCheckFileName(const QString& FileName) {
  if (FileName.isEmpty()) throw ECompositionError(QStringLiteral("Не задано имя файла документа"));
}

// The folder of a file with its trailing separator; a database depot has no
// folder that names inside it could be relative to.
QString StorageFolderOf(const QString& FileName) {
  if (FileName.isEmpty() || IsDBDepotFileName(FileName)) return QString();
  QString folder = QFileInfo(FileName).absolutePath();
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

// The extension with its dot, as the file name ends ("" when it has none).
QString StorageExtensionOf(const QString& FileName) {
  const qsizetype slash = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
  const qsizetype dot = FileName.lastIndexOf(u'.');
  return dot > slash ? FileName.mid(dot) : QString();
}

// Restores a field of the composition when the operation ends, failed or not.
class TStorageRestoreScope {
 public:
  TStorageRestoreScope(std::function<void()> Restore) : FRestore(std::move(Restore)) {}
  ~TStorageRestoreScope() {
    if (FRestore) FRestore();
  }
  // The operation succeeded: nothing to restore.
  void Keep() { FRestore = nullptr; }
  TStorageRestoreScope(const TStorageRestoreScope&) = delete;
  TStorageRestoreScope& operator=(const TStorageRestoreScope&) = delete;

 private:
  std::function<void()> FRestore;
};

// Stream items of a database depot are handed to their backend when freed,
// where a failure is only logged: a save hands them over itself.
void StorageFlushDepotStream(QIODevice* Stream) {
  if (auto* db = dynamic_cast<TDBStream*>(Stream)) db->Flush();
}

// Every item of a depot folder into another depot's folder.
void StorageCopyDepotDir(TDepotDir& From, TDepotDir& To, int Depth) {
  const int32_t count = From.GetItemCount();
  for (int32_t i = 0; i < count; ++i) {
    QString name;
    TDepotItemType type = ditError;
    From.GetItemInfo(i, name, type);
    if (type == ditDirectory) {
      std::unique_ptr<TDepotDir> source;
      if (!From.OpenDir(name, source, false, true)) continue;
      if (Depth >= kStoredMaxDepotDepth) StorageDamaged(QStringLiteral("слишком глубокая вложенность папок"));
      std::unique_ptr<TDepotDir> target = To.CreateDir(name);
      StorageCopyDepotDir(*source, *target, Depth + 1);
    } else if (type == ditStream || type == ditPropertyStream) {
      std::unique_ptr<QIODevice> source;
      if (!From.OpenStream(name, source, false, true)) continue;
      const QByteArray bytes = source->readAll();
      std::unique_ptr<QIODevice> target = To.CreateStream(name);
      WriteBuffer(*target, bytes.constData(), int32_t(bytes.size()));
      StorageFlushDepotStream(target.get());
    }
  }
}

// Whether a property stream holds a depot tree (the XML form of a document)
// rather than the composition items themselves.
bool StorageHoldsDepotTree(TPropertyStream* Stream) { return Stream->ItemExists(kStoredDepotItemCount); }

// The depot tree of a property file is walked by its item counts: each count
// must be covered by the folder's own items and the nesting must end, so a
// damaged count cannot make the import loop without bound.
void StorageCheckDepotTree(TPropertyStream* Stream, int Depth) {
  if (Depth > kStoredMaxDepotDepth) StorageDamaged(QStringLiteral("слишком глубокая вложенность папок"));
  const int32_t count = Stream->ReadInteger(kStoredDepotItemCount, 0);
  if (count < 0 || count > Stream->GetCount())
    StorageDamaged(QStringLiteral("неверное число элементов папки (%1)").arg(count));
  for (int32_t i = 0; i < count; ++i) {
    if (!Stream->OpenDir(kStoredDepotItemPrefix + QString::number(i))) continue;
    if (Stream->ReadInteger(kStoredDepotItemType, 0) == ditDirectory) StorageCheckDepotTree(Stream, Depth + 1);
    Stream->Close();
  }
}

// A depot in memory filled from the depot tree of a property stream.
std::unique_ptr<TStorageDepot> StorageDepotFromTree(TPropertyStream* Stream) {
  StorageCheckDepotTree(Stream, 0);
  Stream->OpenRoot();
  std::unique_ptr<TStorageDepot> depot = CreateMemoryDepot();
  depot->LoadFrom(Stream);
  return depot;
}

bool StorageIsCompoundFileImage(QIODevice& Stream) {
  static const QByteArray kSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  return Stream.peek(kSignature.size()) == kSignature;
}

}  // namespace

// ---------------------------------------------------------------------------
// Files

void TComposition::SaveCopyToFile(const QString& AFileName) {
  StorageCheckFileName(AFileName);
  BeforeSave();
  SetRootPath(StorageFolderOf(AFileName));
  TStorageRestoreScope rootPath([this] { SetRootPath(QString()); });
  // The whole document is made in memory before the file is touched: a
  // failure while writing the items leaves the previous file in place.
  std::unique_ptr<TStorageDepot> memory = CreateMemoryDepot();
  SaveToDepot(memory->Root());
  if (StorageExtensionOf(AFileName).toUpper() == FExtensionXML.toUpper()) {
    memory->SaveToXmlFile(AFileName, FStreamType, true);
    return;
  }
  std::unique_ptr<TDepot> depot = CreateDepotFile(AFileName, true);
  StorageCopyDepotDir(*memory->Root(), *depot->Root(), 0);
  depot->CloseDepot();
}

void TComposition::SaveAsToFile(const QString& AFileName) {
  SaveCopyToFile(AFileName);
  if (AFileName != FFileName) {
    SetFileNameField(AFileName);
    Changed({ccFileName});
  }
  SetModified(false);
}

void TComposition::Save() { SaveAsToFile(FFileName); }

void TComposition::LoadFromFile(const QString& AFileName) {
  StorageCheckFileName(AFileName);
  const QString previousFileName = FFileName;
  // A load that fails keeps the old name, so that a later Save cannot write
  // a half-read document over the file that could not be read.
  TStorageRestoreScope fileName([this, previousFileName] { SetFileNameField(previousFileName); });
  TStorageRestoreScope rootPath([this] { SetRootPath(QString()); });

  std::unique_ptr<TPropertyStream> plain;
  if (StorageExtensionOf(AFileName).toUpper() == FExtensionXML.toUpper()) {
    plain = OpenPropertyStreamFile(AFileName, fmOpenRead | fmShareDenyWrite, FStreamType, &TPropertyStreamXML::Format);
  } else {
    std::unique_ptr<TDepot> depot;
    try {
      depot = OpenDepotFile(AFileName, true, false);
    } catch (const Exception&) {
      // An older document is a plain property-stream file; a database depot
      // has no such form, so its failure is the answer.
      if (IsDBDepotFileName(AFileName)) throw;
    }
    if (depot) {
      SetRootPath(StorageFolderOf(AFileName));
      SetFileNameField(AFileName);
      LoadFromDepot(depot->Root());
      depot.reset();
      fileName.Keep();
      Changed({ccFileName});
      return;
    }
    plain = OpenPropertyStreamFile(AFileName, fmOpenRead | fmShareDenyWrite, FStreamType);
  }

  if (StorageHoldsDepotTree(plain.get())) {
    std::unique_ptr<TStorageDepot> depot = StorageDepotFromTree(plain.get());
    plain.reset();
    SetRootPath(StorageFolderOf(AFileName));
    SetFileNameField(AFileName);
    LoadFromDepot(depot->Root());
    fileName.Keep();
    Changed({ccFileName});
    return;
  }
  // The items at the root of the file.
  SetRootPath(StorageFolderOf(AFileName));
  SetFileNameField(AFileName);
  LoadFrom(plain.get());
  fileName.Keep();
}

// ---------------------------------------------------------------------------
// Streams

void TComposition::SaveToStream(QIODevice& Stream) {
  BeforeSave();
  // Composed in memory and written at the stream's position, so the
  // property stream never seeks over what the caller wrote before.
  // A memory stream, not a device adapter: every item is a few small writes
  // and seeks, which a device would each pass through its own buffering.
  const ComPtr<TMemoryIStream> memory = MakeComObject<TMemoryIStream>();
  const ComPtr<IStream> held(memory.get());
  {
    std::unique_ptr<TPropertyStream> s = OpenPropertyStreamOnIStream(held, QString(), false, DefaultPropertyStreamClass());
    if (!s) throw ECompositionError(QStringLiteral("Невозможно записать документ в поток"));
    SetRootPath(QString());
    SaveTo(s.get());
    s->CloseAll();
  }
  WriteBuffer(Stream, memory->Bytes().constData(), memory->Bytes().size());
}

void TComposition::LoadFromStream(QIODevice& Stream) {
  const QString previousFileName = FFileName;
  TStorageRestoreScope fileName([this, previousFileName] { SetFileNameField(previousFileName); });
  SetRootPath(QString());
  // A document in memory is read where it stands (a depot image runs to
  // megabytes); any other stream is read whole.
  auto* memory = qobject_cast<QBuffer*>(&Stream);
  QByteArray bytes;
  if (memory && memory->isReadable()) {
    bytes = memory->data().mid(memory->pos());
    memory->seek(memory->size());
  } else {
    bytes = Stream.readAll();
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  if (StorageIsCompoundFileImage(buffer)) {
    std::unique_ptr<TStorageDepot> depot = OpenDepotFromBytes(bytes);
    SetFileNameField(QString());
    LoadFromDepot(depot->Root());
  } else {
    // What SaveToStream writes: the items in a plain property stream (of
    // any format), or the depot tree of the XML form.
    TPropertyStreamClass format = nullptr;
    if (!DetectPropertyStream(&buffer, TPropertyStreamXML::IgnoreStreamType, format))
      throw ECompositionError(QStringLiteral("Поток не содержит документа"));
    std::unique_ptr<TPropertyStream> s =
        OpenPropertyStreamOnStream(&buffer, TPropertyStreamXML::IgnoreStreamType, true, format);
    if (!s) throw ECompositionError(QStringLiteral("Поток не содержит документа"));
    if (StorageHoldsDepotTree(s.get())) {
      std::unique_ptr<TStorageDepot> depot = StorageDepotFromTree(s.get());
      s.reset();
      SetFileNameField(QString());
      LoadFromDepot(depot->Root());
    } else {
      SetFileNameField(QString());
      LoadFrom(s.get());
    }
  }
  fileName.Keep();
  Changed({ccFileName});
}

// ---------------------------------------------------------------------------
// Depots

void TComposition::SaveToDepot(TDepotDir* Dir) {
  Dir->SaveInfo(FStreamType, kStoredDocumentType, FCaption, FDescription, FAuthor, FCompany).reset();
  if (std::unique_ptr<QImage> preview = CreatePreviewPicture()) Dir->SavePreview(*preview);
  std::unique_ptr<TPropertyStream> content = Dir->CreatePropertyStream(kStoredContent, QString());
  if (!content) throw ECompositionError(QStringLiteral("Невозможно создать содержимое документа"));
  SaveTo(content.get());
  content->CloseAll();
  if (auto* xml = dynamic_cast<TPropertyStreamXML*>(content.get())) xml->Flush();
}

void TComposition::LoadFromDepot(TDepotDir* Dir) {
  std::unique_ptr<TPropertyStream> content;
  if (Dir->OpenPropertyStream(kStoredContent, content, false)) {
    LoadFrom(content.get());
    return;
  }
  // An item that is there but no property stream can read is damage, not a
  // document without content.
  if (Dir->FindItem(kStoredContent) >= 0) StorageDamaged(QStringLiteral("содержимое \"%1\" не читается").arg(kStoredContent));
}

// ---------------------------------------------------------------------------
// Content items

void TComposition::SaveTo(TPropertyStream* Stream) {
  WriteProperties(Stream);
  if (ExtenderCount() > 0) {
    Stream->CreateDir(kStoredExtenders);
    for (int32_t i = 0; i < ExtenderCount(); ++i) {
      TCompositionExtender* extender = Extenders(i);
      Stream->CreateDir(extender->ExtenderName());
      extender->SaveTo(Stream);
      Stream->Close();
    }
    Stream->Close();
  }
  if (OnSave) {
    Stream->CreateDir(kStoredCustomData);
    OnSave(this, Stream);
    Stream->Close();
  }
}

void TComposition::LoadFrom(TPropertyStream* Stream) {
  BeginLoading();
  TStorageRestoreScope loading([this] { EndLoading(); });
  ReadProperties(Stream);
  if (ExtenderCount() > 0) {
    for (int32_t i = 0; i < ExtenderCount(); ++i) Extenders(i)->BeforeLoad(Stream);
    if (Stream->OpenDir(kStoredExtenders)) {
      for (int32_t i = 0; i < ExtenderCount(); ++i) {
        TCompositionExtender* extender = Extenders(i);
        if (!Stream->OpenDir(extender->ExtenderName())) continue;
        extender->LoadFrom(Stream);
        Stream->Close();
      }
      Stream->Close();
    }
  }
  if (OnLoad && Stream->OpenDir(kStoredCustomData)) {
    OnLoad(this, Stream);
    Stream->Close();
  }
}

void TComposition::WriteProperties(TPropertyStream* Stream) {
  Stream->WriteString(kStoredCaption, FCaption, QString());
  Stream->WriteString(kStoredAuthor, FAuthor, QString());
  Stream->WriteString(kStoredCompany, FCompany, QString());
  Stream->WriteString(kStoredDescription, FDescription, QString());
  Stream->WriteInteger(kStoredBackColor, int32_t(FBackColor), int32_t(kStoredDefaultBackColor));
  Stream->WriteBoolean(kStoredShowScrollBars, FShowScrollBars, true);
  MakePreview();
  if (FPreview && !FPreview->isNull()) {
    const TBitmapImage bitmap(*FPreview);
    Stream->WriteImage(kStoredPreview, &bitmap);
  }
  Stream->WriteByte(kStoredSourceUnit, FSourceUnit, muUnknown);
  Stream->WriteByte(kStoredDistanceUnit, FDistanceUnit, muUnknown);
  Stream->WriteByte(kStoredSquareUnit, FSquareUnit, muUnknown);
  Stream->WriteDouble(kStoredMinScale, FMinScale, kDefaultMinScale);
  Stream->WriteDouble(kStoredMaxScale, FMaxScale, kDefaultMaxScale);
  FBookmarks->SaveTo(Stream);
  Stream->WriteByte(kStoredSystemAxes, FSystemAxes, saXright_Yup);
  Stream->WriteDouble(kStoredSystemAxesRotation, FSystemAxesRotation, 0);
  if (!FStandardScales.empty()) {
    Stream->CreateDir(kStoredStandardScales);
    Stream->WriteInteger(kStoredCount, int32_t(FStandardScales.size()), 0);
    for (size_t i = 0; i < FStandardScales.size(); ++i) {
      Stream->WriteDouble(kStoredScale + QString::number(i), FStandardScales[i]->Scale(), 1.0);
      Stream->WriteInteger(kStoredKeyIndex + QString::number(i), FStandardScales[i]->KeyIndex(), 0);
    }
    Stream->Close();
  }
  if (FDepository) {
    Stream->CreateDir(kStoredDepository);
    FDepository->SaveTo(Stream);
    Stream->Close();
  }
}

void TComposition::ReadProperties(TPropertyStream* Stream) {
  // The document texts, colour and preview go straight into the fields: a
  // load records no undo steps for them and recolours no window.
  ClearDocumentTexts();
  SetDocumentTextFields(Stream->ReadString(kStoredCaption, QString()), Stream->ReadString(kStoredAuthor, QString()),
                        Stream->ReadString(kStoredCompany, QString()), Stream->ReadString(kStoredDescription, QString()));
  SetBackColorField(TColor(Stream->ReadInteger(kStoredBackColor, int32_t(kStoredDefaultBackColor))));
  {
    TBitmapImage bitmap;
    if (Stream->ReadImage(kStoredPreview, &bitmap) && !bitmap.Image().isNull())
      FPreview = std::make_unique<QImage>(bitmap.Image());
    else
      FPreview.reset();
  }

  SetShowScrollBars(Stream->ReadBoolean(kStoredShowScrollBars, true));
  constexpr int32_t kUnitCount = int32_t(muNautMiles) + 1;
  SetSourceUnit(TModelUnit(StorageReadOrdinal(Stream, kStoredSourceUnit, kUnitCount)));
  SetDistanceUnit(TModelUnit(StorageReadOrdinal(Stream, kStoredDistanceUnit, kUnitCount)));
  SetSquareUnit(TModelUnit(StorageReadOrdinal(Stream, kStoredSquareUnit, kUnitCount)));

  FMinScale = StorageReadFiniteDouble(Stream, kStoredMinScale, kDefaultMinScale);
  FMaxScale = StorageReadFiniteDouble(Stream, kStoredMaxScale, kDefaultMaxScale);

  FBookmarks->LoadFrom(Stream);

  SetSystemAxes(TSystemAxes(StorageReadOrdinal(Stream, kStoredSystemAxes, int32_t(saXdown_Yleft) + 1)));
  SetSystemAxesRotation(StorageReadFiniteDouble(Stream, kStoredSystemAxesRotation, 0));

  ClearStandardScales();
  if (Stream->OpenDir(kStoredStandardScales)) {
    const int32_t count = StorageReadEntryCount(Stream, kStoredStandardScales);
    if (count > kStoredMaxStandardScales)
      StorageDamaged(QStringLiteral("неверное число элементов в \"%1\" (%2)").arg(kStoredStandardScales).arg(count));
    for (int32_t i = 0; i < count; ++i) {
      const double scale = StorageReadFiniteDouble(Stream, kStoredScale + QString::number(i), 1.0);
      AddStandardScale(scale, Stream->ReadInteger(kStoredKeyIndex + QString::number(i), 0));
    }
    Stream->Close();
  }

  if (Stream->OpenDir(kStoredDepository)) {
    StorageReadEntryCount(Stream, kStoredDepository);
    Depository()->LoadFrom(Stream);
    Stream->Close();
  }
}

}  // namespace tavex
