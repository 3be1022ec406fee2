/*
 * Implements what the depot kinds share on top of a few virtual calls to create, open and list
 * items. The directory helpers look names up without regard to case and wrap item streams as
 * property streams, as the document info does. Export walks the tree and writes one numbered
 * folder per item; import reads those folders back in number order and creates the items again.
 * Both move the property stream's current directory, so a folder entered must be left before the
 * next item. Saving to a file runs the export into a temporary and renames it last.
 */
#include "framework/depots/depot.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include "framework/depots/db_depot.h"
#include "framework/depots/storage_depot.h"
#include "framework/streams/property_stream_xml.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {
const QString kDocumentInfo = QStringLiteral("DocumentInfo");
const QString kDocumentPreview = QStringLiteral("DocumentPreview");
// Layout of an export: each directory level holds the count and folders "Depot-DirItem-0",
// "Depot-DirItem-1" and so on, and each folder its item's name, kind and content. ExportDir and
// ImportDir share these names, so a changed one makes earlier exports unreadable.
const QString kItemCount = QStringLiteral("Depot-DirItemCount");
const QString kItemPrefix = QStringLiteral("Depot-DirItem-");
const QString kItemName = QStringLiteral("Depot-DirItemName");
const QString kItemType = QStringLiteral("Depot-DirItemType");
const QString kBinaryStream = QStringLiteral("Depot-BinaryStream");
}  // namespace

// ---------------------------------------------------------------------------
// Directories

QString TDepotDir::GetItemName(int32_t Index) {
  QString name;
  TDepotItemType type = ditError;
  GetItemInfo(Index, name, type);
  return name;
}

// Compares upper-cased names from GetItemName, which a depot may answer without reading the item,
// and asks GetItemInfo for the kind of the match alone. ItemType is left untouched when nothing is
// found.
int32_t TDepotDir::FindItem(const QString& Name, PDepotItemType ItemType) {
  const QString key = Name.toUpper();
  const int32_t count = GetItemCount();
  for (int32_t i = 0; i < count; ++i) {
    if (GetItemName(i).toUpper() != key) continue;
    if (ItemType) {
      QString name;
      GetItemInfo(i, name, *ItemType);
    }
    return i;
  }
  return -1;
}

// With "Layer" and "Layer0" taken the loop stops at i = 1 and gives "Layer1". Nothing is reserved:
// the name stays free until the caller creates the item.
QString TDepotDir::MakeUniqueItemName(const QString& NamePrefix) {
  if (FindItem(NamePrefix) < 0) return NamePrefix;
  for (int32_t i = 0;; ++i) {
    const QString name = NamePrefix + QString::number(i);
    if (FindItem(name) < 0) return name;
  }
}

// Adds a number even when the bare prefix is free. From Index 5 with "Layer5" free it returns
// "Layer5" and leaves Index at 6, so a caller making many items does not test the same numbers
// again.
QString TDepotDir::MakeUniqueItemName(const QString& NamePrefix, int32_t& Index) {
  for (;;) {
    const QString name = NamePrefix + QString::number(Index++);
    if (FindItem(name) < 0) return name;
  }
}

void TDepotDir::WriteStream(const QString& StreamName, const QByteArray& Bytes) {
  std::unique_ptr<QIODevice> s = CreateStream(StreamName);
  WriteBuffer(*s, Bytes.constData(), Bytes.size());
}

std::unique_ptr<TPropertyStream> TDepotDir::CreatePropertyStream(const QString& StreamName, const QString& StreamType,
                                                                 TPropertyStreamClass PropertyStreamClass) {
  // release() hands the device to the adapter, and soOwned ties its life to it, so the property
  // stream returned can outlive this call.
  ComPtr<IStream> adapter = CreateStreamAdapter(CreateStream(StreamName).release(), soOwned);
  return OpenPropertyStreamOnIStream(adapter, StreamType, false, PropertyStreamClass);
}

// ExceptionIfFailed covers the opening of the item; a null from the format step is reported as
// false, with PropertyStream left null.
bool TDepotDir::OpenPropertyStream(const QString& StreamName, std::unique_ptr<TPropertyStream>& PropertyStream,
                                   bool CanCreate, const QString& StreamType,
                                   TPropertyStreamClass PropertyStreamClass, bool ExceptionIfFailed) {
  PropertyStream.reset();
  std::unique_ptr<QIODevice> stream;
  if (!OpenStream(StreamName, stream, CanCreate, ExceptionIfFailed)) return false;
  ComPtr<IStream> adapter = CreateStreamAdapter(stream.release(), soOwned);
  PropertyStream = OpenPropertyStreamOnIStream(adapter, StreamType, !CanCreate, PropertyStreamClass);
  return PropertyStream != nullptr;
}

// The stream is returned open so that the caller can add its own values; the item is complete once
// that stream is freed.
std::unique_ptr<TPropertyStream> TDepotDir::SaveInfo(const QString& Application, const QString& DocumentType,
                                                     const QString& Caption, const QString& Description,
                                                     const QString& Author, const QString& Company) {
  std::unique_ptr<TPropertyStream> s = CreatePropertyStream(kDocumentInfo, QString());
  if (s) s->SaveInfo(Application, DocumentType, Caption, Description, Author, Company);
  return s;
}

std::unique_ptr<TPropertyStream> TDepotDir::LoadInfo(QString& Application, QString& DocumentType, QString& Caption,
                                                     QString& Description, QString& Author, QString& Company) {
  for (QString* s : {&Application, &DocumentType, &Caption, &Description, &Author, &Company}) s->clear();
  std::unique_ptr<TPropertyStream> s;
  if (!OpenPropertyStream(kDocumentInfo, s, false, QString(), nullptr, false)) return nullptr;
  s->LoadInfo(Application, DocumentType, Caption, Description, Author, Company);
  return s;
}

void TDepotDir::LoadVersionInfo(QString& AppVersion, int32_t& AppVersionHigh, int32_t& AppVersionMiddle,
                                int32_t& AppVersionLow, int32_t& AppVersionBuild, TDateTime& AppVersionDate,
                                TProductBuild& AppBuildType) {
  AppVersion.clear();
  AppVersionHigh = AppVersionMiddle = AppVersionLow = AppVersionBuild = 0;
  AppVersionDate = 0;
  AppBuildType = pbRelease;
  QString a, t, c, d, au, co;
  std::unique_ptr<TPropertyStream> s = LoadInfo(a, t, c, d, au, co);
  if (s)
    s->LoadVersionInfo(AppVersion, AppVersionHigh, AppVersionMiddle, AppVersionLow, AppVersionBuild, AppVersionDate,
                       AppBuildType);
}

void TDepotDir::SavePreview(const QImage& Preview) {
  if (Preview.isNull() || Preview.width() == 0 || Preview.height() == 0) return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!Preview.save(&buffer, "PNG")) throw EStorageException(QStringLiteral("Не удалось сохранить образец документа"));
  WriteStream(kDocumentPreview, png);
}

QImage TDepotDir::LoadPreview(const QString& ObsoleteStreamName) {
  std::unique_ptr<QIODevice> s;
  // The older name is tried when "DocumentPreview" cannot be opened, not when its bytes fail to
  // decode; those end in the null image below.
  if (!OpenStream(kDocumentPreview, s, false, false) &&
      (ObsoleteStreamName.isEmpty() || !OpenStream(ObsoleteStreamName, s, false, false)))
    return QImage();
  const QByteArray bytes = s->readAll();
  QImage image;
  if (image.loadFromData(bytes, "PNG") || image.loadFromData(bytes, "BMP")) return image;
  return QImage();
}

// ---------------------------------------------------------------------------
// Depots

void TDepot::CheckOpen() {
  if (!IsDepotOpen()) throw EStorageResultError(E_FAIL, QStringLiteral("Документ не открыт"));
}

namespace {

// Expects S to stand in the folder that belongs to D and leaves it there. Item folders are
// numbered by index, and an item of kind ditError is passed over with its number, so three items
// with a bad second one give count 3 and folders 0 and 2.
void ExportDir(TDepotDir& D, TPropertyStream& S) {
  const int32_t count = D.GetItemCount();
  S.WriteInteger(kItemCount, count, 0);
  for (int32_t i = 0; i < count; ++i) {
    QString name;
    TDepotItemType type = ditError;
    D.GetItemInfo(i, name, type);
    if (type == ditError) continue;
    S.CreateDir(kItemPrefix + QString::number(i));
    S.WriteString(kItemName, name, QString());
    S.WriteByte(kItemType, uint8_t(type), 0);
    switch (type) {
      case ditDirectory: {
        std::unique_ptr<TDepotDir> sub;
        if (D.OpenDir(name, sub, false, false)) ExportDir(*sub, S);
        break;
      }
      case ditStream: {
        std::unique_ptr<QIODevice> stream;
        if (D.OpenStream(name, stream, false, false)) S.WriteStream(kBinaryStream, stream.get());
        break;
      }
      case ditPropertyStream: {
        std::unique_ptr<TPropertyStream> ps;
        // Any stream type: an XML stream keeps its items whatever its root is named.
        if (D.OpenPropertyStream(name, ps, false, TPropertyStreamXML::IgnoreStreamType, nullptr, false))
          ps->CopyTo(&S, true);
        break;
      }
      default:
        break;
    }
    S.Close();
  }
}

// The numbered item folders that exist below the stored count, in number
// order: a damaged count then costs nothing, where probing every number up
// to it could run for billions of steps.
std::vector<int32_t> ImportItemNumbers(TPropertyStream& S, int32_t Count) {
  std::vector<int32_t> numbers;
  std::unique_ptr<TPropertyStream::TEnumerator> items = S.GetEnumerator();
  while (items->MoveNext()) {
    const QString& name = items->Current();
    if (!name.startsWith(kItemPrefix)) continue;
    bool ok = false;
    const int32_t n = QStringView(name).mid(kItemPrefix.size()).toInt(&ok);
    // Comparing with the rebuilt name drops other spellings of a number: "Depot-DirItem-01" parses
    // as 1 but is not what ExportDir writes, and ImportDir would look for "Depot-DirItem-1"
    // instead.
    if (ok && n >= 0 && n < Count && name == kItemPrefix + QString::number(n)) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// Folders nest only as deep as a depot can hold them, so a damaged file
// cannot recurse without bound.
constexpr int kMaxImportDepth = 64;

void ImportDir(TDepotDir& D, TPropertyStream& S, int Depth = 0) {
  // The root runs at Depth 0, so 64 levels of folders below it pass and the 65th throws.
  if (Depth > kMaxImportDepth) throw EPropertyStream(QStringLiteral("Файл имеет неверный формат"));
  const int32_t count = S.ReadInteger(kItemCount, 0);
  // The numbers are collected before the loop starts, so nothing is being enumerated while OpenDir
  // and Close move through S.
  for (const int32_t i : ImportItemNumbers(S, count)) {
    if (!S.OpenDir(kItemPrefix + QString::number(i))) continue;
    const QString name = S.ReadString(kItemName, QString());
    switch (S.ReadByte(kItemType, 0)) {
      case ditDirectory: {
        std::unique_ptr<TDepotDir> sub = D.CreateDir(name);
        ImportDir(*sub, S, Depth + 1);
        break;
      }
      case ditStream: {
        std::unique_ptr<QIODevice> stream = D.CreateStream(name);
        S.ReadStream(kBinaryStream, stream.get());
        break;
      }
      case ditPropertyStream: {
        std::unique_ptr<TPropertyStream> ps = D.CreatePropertyStream(name, QString());
        // Copies the whole item folder, so the new stream also gets the entries
        // "Depot-DirItemName" and "Depot-DirItemType".
        if (ps) S.CopyTo(ps.get(), true);
        break;
      }
      default:
        break;
    }
    S.Close();
  }
}

// Writes what a stream of the format holds out to its medium, raising on failure.
void FlushPropertyStream(TPropertyStream& S) {
  if (auto* xml = dynamic_cast<TPropertyStreamXML*>(&S)) xml->Flush();
}

}  // namespace

// CheckOpen comes first because Root() is dereferenced below; Commit runs before the walk, so if
// it throws, Stream has received nothing.
void TDepot::SaveTo(TPropertyStream* Stream) {
  CheckOpen();
  Commit();
  ExportDir(*Root(), *Stream);
}

// Imported items are added to what the root holds; nothing is cleared first. The Commit is reached
// only when the whole import succeeded.
void TDepot::LoadFrom(TPropertyStream* Stream) {
  CheckOpen();
  ImportDir(*Root(), *Stream);
  Commit();
}

QString DepotBackupFileName(const QString& FileName) { return FileName + u'~'; }

// Order matters: write the temporary, flush it, take the backup, sync, rename. An exception at a
// step before the rename leaves the old content under FileName.
void TDepot::SaveToPropertyFile(const QString& FileName, const QString& StreamType,
                                TPropertyStreamClass PropertyStreamClass, bool CreateBackupFile) {
  // Written as every save is: in the folder its path was walked to, no
  // planted link followed, the temporary renamed over the old file there
  // once it is on the disk (a crash leaves a whole file under the name).
  std::unique_ptr<TSaveFile> file;
  try {
    file = std::make_unique<TSaveFile>(FileName);
    file->Finish();
  } catch (const ESaveFileError& e) {
    throw EFCreateError(e.Message());
  }
  {
    // This scope ends the property stream, and with it the adapter and its descriptor, before the
    // file is synced and renamed.
    std::unique_ptr<TPropertyStream> s;
    {
      int fd = -1;
      try {
        fd = file->ReopenTemporary();
      } catch (const ESaveFileError& e) {
        throw EFCreateError(e.Message());
      }
      ComPtr<IStream> adapter = CreateStreamAdapter(new TFileStream(fd, FileName, QIODevice::ReadWrite), soOwned);
      s = OpenPropertyStreamOnIStream(adapter, StreamType, false, PropertyStreamClass);
    }
    if (!s) throw EPropertyStream(QStringLiteral("Файл имеет неверный формат"));
    SaveTo(s.get());
    // Flushed by a call and not left to the destructor, where an exception could not reach the
    // caller and the rename would go ahead over the good file.
    FlushPropertyStream(*s);
  }
  // The backup is a second name of the old file (a copy where the file
  // system has no links), so the target keeps a whole file at every moment
  // and the rename below replaces it in one step.
  if (CreateBackupFile && !file->Backup(DepotBackupFileName(FileName)))
    throw EStorageResultError(STG_E_ACCESSDENIED,
                              QStringLiteral("Невозможно сохранить данные в существующий файл %1").arg(FileName));
  try {
    const int fd = file->ReopenTemporary();
    // EINVAL and EROFS mean the file system offers no sync and are accepted; another error, such
    // as EIO, stops the save before the rename. errno is read here, before close can change it.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    if (!synced) throw EFCreateError(QStringLiteral("Невозможно создать файл \"%1\"").arg(FileName));
    file->Rename();
  } catch (const ESaveFileError& e) {
    throw EFCreateError(e.Message());
  }
}

void TDepot::LoadFromPropertyFile(const QString& FileName, const QString& StreamType,
                                  TPropertyStreamClass PropertyStreamClass) {
  std::unique_ptr<TPropertyStream> s =
      OpenPropertyStreamFile(FileName, fmOpenRead | fmShareDenyWrite, StreamType, PropertyStreamClass);
  LoadFrom(s.get());
}

void TDepot::SaveToXmlFile(const QString& FileName, const QString& StreamType, bool CreateBackupFile) {
  SaveToPropertyFile(FileName, StreamType, &TPropertyStreamXML::Format, CreateBackupFile);
}

void TDepot::LoadFromXmlFile(const QString& FileName, const QString& StreamType) {
  LoadFromPropertyFile(FileName, StreamType, &TPropertyStreamXML::Format);
}

// ---------------------------------------------------------------------------
// Depot names

bool IsDBDepotFileName(const QString& FileName) { return FileName.startsWith(u':'); }

// In ":Main:Plan 1" the second colon is at 5, so mid(1, 4) gives "Main"; ":Main" has none and
// loses just its first character.
QString ExtractDBDepotName(const QString& FileName) {
  if (!IsDBDepotFileName(FileName)) return FileName;
  const qsizetype end = FileName.indexOf(u':', 1);
  return end < 0 ? FileName.mid(1) : FileName.mid(1, end - 1);
}

QString NormalizeDepotFileName(const QString& FileName) {
  if (IsDBDepotFileName(FileName)) return ExtractDBDepotName(FileName).toUpper();
  return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath()).toUpper();
}

namespace {
std::unique_ptr<TDepot> NewDepotFor(const QString& FileName) {
  if (IsDBDepotFileName(FileName)) return std::make_unique<TDBDepot>();
  return std::make_unique<TStorageDepot>();
}
}  // namespace

std::unique_ptr<TDepot> CreateDepotFile(const QString& FileName, bool CreateBackupFile) {
  std::unique_ptr<TDepot> d = NewDepotFor(FileName);
  d->CreateDepot(FileName, CreateBackupFile);
  return d;
}

std::unique_ptr<TDepot> OpenDepotFile(const QString& FileName, bool OpenAsReadOnly, bool CanCreate, bool* CreatedNew) {
  std::unique_ptr<TDepot> d = NewDepotFor(FileName);
  d->OpenDepot(FileName, OpenAsReadOnly, CanCreate, CreatedNew);
  return d;
}

}  // namespace tavex
