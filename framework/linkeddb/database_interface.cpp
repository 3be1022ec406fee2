/*
 * Holds a document of linked databases and a list of such documents, and moves both to and from
 * property streams, files and the clipboard. A document counts the names and ids of its databases
 * so that free ones can be found quickly. Loading first tests for a property stream and otherwise
 * reads the older binary record, which in a file is zlib-compressed. The list owns no documents
 * directly: it keeps file manager clients, reaches a document through the client's data, and
 * closes the client when an entry goes. The file type has to be registered before documents are
 * opened, saved or added by way of the file manager.
 */
#include "framework/linkeddb/database_interface.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "core/product/file_version.h"
#include "core/product/paths.h"
#include "core/startup/startup.h"
#include "core/text/scramble.h"
#include "framework/files/file_names.h"
#include "framework/linkeddb/linked_database.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"
#include "platform/system/save_file.h"

namespace tavex {

// Stays -1 until RegisterDatabaseInterfaceType stores the id given out by the file manager; the
// calls that pass it on depend on that having happened.
TFileType DatabaseInterfaceFileType = -1;

namespace {

QString StreamType() { return QString::fromLatin1(DatabaseInterfaceStreamType); }
QString WrongFormatText() { return QStringLiteral("Файл имеет неверный формат"); }
QString ClipboardFormatText() { return QStringLiteral("Неверный формат буфера обмена"); }

// The hook lives in a function-local static, so it is constructed on first use and can be set or
// tested regardless of the order in which globals are initialised.
TDatabaseInterface::TRenameHook& RenameHook() {
  static TDatabaseInterface::TRenameHook hook;
  return hook;
}

// A sequential device has no usable size or position, so there only the bytes already available
// count.
int64_t BytesLeft(QIODevice& S) { return S.isSequential() ? S.bytesAvailable() : S.size() - S.pos(); }

// A negative length is refused as well, since sizes come straight from the stream. A length equal
// to what is left passes, so the last field may end exactly at the end.
void CheckLeft(QIODevice& S, int64_t n) {
  if (n < 0 || n > BytesLeft(S)) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
}

void Skip(QIODevice& S, int64_t n) {
  CheckLeft(S, n);
  StreamSkip(S, n);
}

// A count of entries each at least MinSize bytes long, checked against the
// bytes left before any loop.
int32_t ReadCount(QIODevice& S, int64_t MinSize) {
  // With MinSize 8 and 80 bytes left, a count of 10 passes and 11 throws, so a false count is
  // caught before the caller loops or allocates.
  const int32_t count = StreamReadInteger(S);
  if (count < 0) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  // The product is computed in 64 bits: 2147483647 entries of 8 bytes make 17179869176, which
  // would overflow an int32_t and could slip past the check.
  CheckLeft(S, int64_t(count) * MinSize);
  return count;
}

// The toolbar block of version 2 documents: read and dropped.
void SkipToolbarBlock(QIODevice& S) {
  // The block stores no overall length, so the only way past it is to read each field in the order
  // its version wrote it. A wrong version test here would misplace all later reads in the block.
  int32_t v = 0;
  StreamReadVersion(S, v, 10, QStringLiteral("панель инструментов"));
  // An entry is at least 4 bytes long because it begins with the integer that tells its kind.
  const int32_t entries = ReadCount(S, 4);
  for (int32_t e = 0; e < entries; ++e) {
    const int32_t kind = StreamReadInteger(S);
    if (kind == 0) {
      StreamReadString(S);
      // Up to version 4 the flag and the 8 bytes belong to entries of kind 0 alone. From version 5
      // they move to the tail shared by both kinds, below, where an integer and another flag
      // follow them.
      if (v <= 4) {
        StreamReadBoolean(S);
        Skip(S, 8);
      }
      if (v == 3 || v == 4) StreamReadInteger(S);
      if (v == 4) StreamReadBoolean(S);
    } else {
      StreamReadInteger(S);
      if (v >= 10) StreamReadString(S);
      if (v >= 6) StreamReadString(S);
      if (v >= 7) StreamReadByte(S);
      // The minimum is 1 because a sub-entry begins with a single byte; the strings after it are
      // left out of the estimate.
      const int32_t subs = ReadCount(S, 1);
      for (int32_t m = 0; m < subs; ++m) {
        Skip(S, 1);
        StreamReadString(S);
        if (v >= 7) StreamReadString(S);
        StreamReadString(S);
        if (v <= 7) StreamReadString(S);
        StreamReadInteger(S);
        if (v >= 9) {
          StreamReadBoolean(S);
          StreamReadBoolean(S);
        }
      }
    }
    if (v >= 5) {
      StreamReadBoolean(S);
      Skip(S, 8);
      StreamReadInteger(S);
      StreamReadBoolean(S);
    }
  }
  if (v >= 2) StreamReadInteger(S);
}

// The file inflated, at most MaxOldDatabaseInterfaceSize bytes.
QByteArray InflateFile(QIODevice& file) {
  // Value initialisation leaves the allocator pointers null, which makes zlib use its own, and the
  // input empty, as inflateInit expects.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EReadError(WrongFormatText());
  QByteArray out;
  QByteArray in(65536, Qt::Uninitialized);
  QByteArray chunk(65536, Qt::Uninitialized);
  int status = Z_OK;
  try {
    while (status != Z_STREAM_END) {
      // End of file and a read error both leave the loop here; the status test after it then
      // refuses the data if the compressed stream had not finished.
      const qint64 got = file.read(in.data(), in.size());
      if (got <= 0) break;
      z.next_in = reinterpret_cast<Bytef*>(in.data());
      z.avail_in = uInt(got);
      // One block of input can unpack to many chunks, so the same input is fed on until it is used
      // up or the stream ends.
      while (z.avail_in > 0 && status != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = uInt(chunk.size());
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) throw EReadError(WrongFormatText());
        // Only the filled part of the chunk is appended: with 65000 bytes still free in a chunk of
        // 65536, that is 536. Because the size is tested after each chunk, out exceeds the limit
        // by at most one chunk before the throw.
        out.append(chunk.constData(), chunk.size() - qsizetype(z.avail_out));
        // A small file that unpacks without end is refused, not followed.
        if (out.size() > MaxOldDatabaseInterfaceSize) throw EReadError(WrongFormatText());
      }
    }
    // Reached with another status when the file is empty or cut short, so a partial document is
    // never returned.
    if (status != Z_STREAM_END) throw EReadError(WrongFormatText());
  } catch (...) {
    // The zlib state is plain C memory with no destructor, so the error path has to release it
    // before passing the exception on.
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDatabaseInterface

TDatabaseInterface::TDatabaseInterface(TDatabaseInterfaces* AInterfaces)
    : FInterfaces(AInterfaces),
      FName(QStringLiteral("Интерфейс")),
      FCopyright(GetRegisteredOrganization()),
      FAuthor(GetUserOrOwnerName()),
      FId(CreateGUID()) {}

TDatabaseInterface::~TDatabaseInterface() { Clear(); }

void TDatabaseInterface::SetRenameHook(TRenameHook Hook) { RenameHook() = std::move(Hook); }

std::unique_ptr<TDatabaseInterface> TDatabaseInterface::CreateNewFile(const QString& AFileName) {
  // The document is written to disk at once, so a path that cannot be saved to throws here and the
  // unfinished document is freed with its unique_ptr.
  auto doc = std::make_unique<TDatabaseInterface>();
  doc->SaveAsToFile(AFileName);
  return doc;
}

std::unique_ptr<TDatabaseInterface> TDatabaseInterface::CreateFromFile(const QString& AFileName) {
  auto doc = std::make_unique<TDatabaseInterface>();
  doc->LoadFromFile(AFileName);
  return doc;
}

std::unique_ptr<TDatabaseInterface> TDatabaseInterface::CreateFromStream(QIODevice& S) {
  auto doc = std::make_unique<TDatabaseInterface>();
  doc->LoadFromStream(S);
  return doc;
}

// Copies by saving to memory and loading again, so the copy has what SaveTo writes, including the
// same Id. The file name is not part of that, and the copy starts without one.
std::unique_ptr<TDatabaseInterface> TDatabaseInterface::CreateCopy(TDatabaseInterface* AInterface) {
  auto doc = std::make_unique<TDatabaseInterface>();
  auto stream = CreatePropertyStreamInMemory(StreamType());
  AInterface->SaveTo(*stream);
  stream->OpenRoot();
  doc->LoadFrom(*stream);
  return doc;
}

// The loop ends only because a database being destroyed takes itself out of FDatabases, which is
// the job of RemoveDatabase. Without that call the same pointer would be deleted again.
void TDatabaseInterface::Clear() {
  while (!FDatabases.empty()) delete FDatabases.back();
}

TLinkedDatabase* TDatabaseInterface::CreateDatabase(const TLinkedDatabaseClass& DatabaseClass) {
  return DatabaseClass.Create(this);
}

// Returns the type name itself while it is free, otherwise the name with a number. If "Base" is
// taken, the first result is "Base 1" and the hint becomes 2, so the next search starts at "Base
// 2" instead of trying all numbers again.
QString TDatabaseInterface::FreeDatabaseName(const QString& TypeName) {
  if (FNames.value(TypeName) <= 0) return TypeName;
  int32_t n = FNameHints.value(TypeName, 1);
  QString name;
  for (;; ++n) {
    name = TypeName + QLatin1Char(' ') + QString::number(n);
    if (FNames.value(name) <= 0) break;
  }
  FNameHints[TypeName] = n + 1;
  return name;
}

// Ids start at 1, and the hint spares a search from the beginning. With 1, 2 and 3 in use and a
// hint of 4, releasing 2 lowers the hint to 2; the next calls then give 2 and, since 3 is taken,
// 4.
int32_t TDatabaseInterface::FreeDatabaseId() {
  int32_t id = std::max(FIdHint, 1);
  while (FIds.value(id) > 0) ++id;
  FIdHint = id + 1;
  return id;
}

// Counts uses instead of storing a flag, because two databases may share a name for a while. A
// rename has to be reported as -1 for the old name and 1 for the new one, or FreeDatabaseName
// works from stale counts.
void TDatabaseInterface::NoteDatabaseName(const QString& Name, int Delta) {
  int& count = FNames[Name];
  count += Delta;
  if (count <= 0) {
    // The reference count is invalid after this removal and must not be used again. The hints are
    // dropped altogether because the freed name may be a numbered one, such as "Base 1", whose
    // number lies below the hint kept for "Base".
    FNames.remove(Name);
    FNameHints.clear();
  }
}

void TDatabaseInterface::NoteDatabaseId(int32_t Id, int Delta) {
  int& count = FIds[Id];
  count += Delta;
  if (count <= 0) {
    FIds.remove(Id);
    // Keeps the rule that no free id lies below the hint through a release; ids of 0 and below are
    // never handed out and so do not move it.
    if (Id > 0 && Id < FIdHint) FIdHint = Id;
  }
}

// The name and id are counted as they are at this moment, so the database must already have them
// when it is added.
void TDatabaseInterface::AddDatabase(TLinkedDatabase* Database) {
  FDatabases.push_back(Database);
  NoteDatabaseName(Database->Name(), 1);
  NoteDatabaseId(Database->Id(), 1);
  SetModified(true);
}

void TDatabaseInterface::RemoveDatabase(TLinkedDatabase* Database) {
  // A database that is not in the list leaves the counts alone, so removing it twice cannot lower
  // them twice. Its name and id must still be readable at this point.
  if (std::find(FDatabases.begin(), FDatabases.end(), Database) == FDatabases.end()) return;
  std::erase(FDatabases, Database);
  NoteDatabaseName(Database->Name(), -1);
  NoteDatabaseId(Database->Id(), -1);
}

// Excluding a database lets the caller ask whether some other one has the same id. Among
// duplicates the first in list order is returned.
TLinkedDatabase* TDatabaseInterface::FindDatabase(int32_t ADatabaseId, const TLinkedDatabase* ExcludeDatabase) const {
  for (TLinkedDatabase* d : FDatabases)
    if (d != ExcludeDatabase && d->Id() == ADatabaseId) return d;
  return nullptr;
}

TLinkedDatabase* TDatabaseInterface::FindDatabase(const QString& ADatabaseName,
                                                  const TLinkedDatabase* ExcludeDatabase) const {
  for (TLinkedDatabase* d : FDatabases)
    if (d != ExcludeDatabase && d->Name() == ADatabaseName) return d;
  return nullptr;
}

// An equal value returns early, so setting a field to what it already holds does not mark the
// document as changed.
void TDatabaseInterface::SetText(QString& Field, const QString& Value) {
  if (Field == Value) return;
  Field = Value;
  SetModified(true);
}

void TDatabaseInterface::SetName(const QString& Value) { SetText(FName, Value); }
void TDatabaseInterface::SetPassword(const QString& Value) { SetText(FPassword, Value); }
void TDatabaseInterface::SetCopyright(const QString& Value) { SetText(FCopyright, Value); }
void TDatabaseInterface::SetAuthor(const QString& Value) { SetText(FAuthor, Value); }
void TDatabaseInterface::SetNotes(const QString& Value) { SetText(FNotes, Value); }

void TDatabaseInterface::SetProtected(bool Value) {
  if (FProtected == Value) return;
  FProtected = Value;
  SetModified(true);
}

// The list is told only when the flag goes from false to true, so a run of edits yields one notice
// until the flag is cleared again. Documents that are not internal, or have no list, send none.
void TDatabaseInterface::SetModified(bool Value) {
  if (FModified == Value) return;
  FModified = Value;
  if (Value && Internal() && FInterfaces) FInterfaces->InterfaceChanged();
}

QString TDatabaseInterface::Location() const {
  if (FFileName.isEmpty()) return QStringLiteral("(Неизвестно)");
  return QStringLiteral("В файле \"%1\"").arg(ShortenPathForDisplay(FFileName, 50));
}

void TDatabaseInterface::GetUsageText(QString& Text) {
  // The %s stays in the text as it is; nothing here fills it in.
  Text = QStringLiteral("%s используется более чем в одном месте\r(в картах или темах).");
}

void TDatabaseInterface::SaveTo(TPropertyStream& Stream) {
  Stream.WriteString(QStringLiteral("Name"), FName, QString());
  Stream.WriteString(QStringLiteral("Copyright"), FCopyright, QString());
  Stream.WriteString(QStringLiteral("Author"), FAuthor, QString());
  Stream.WriteString(QStringLiteral("Notes"), FNotes, QString());
  Stream.WriteBoolean(QStringLiteral("PasswordProtected"), FProtected, false);
  // Despite its key the value is reversible: LoadFrom turns it back with UnscrambleString, so the
  // two calls have to change together.
  Stream.WriteString(QStringLiteral("PasswordHash"), ScrambleString(FPassword), QString());
  Stream.WriteGUID(QStringLiteral("Id"), FId);
  Stream.WriteInteger(QStringLiteral("DatabaseCount"), int32_t(FDatabases.size()), 0);
  for (size_t i = 0; i < FDatabases.size(); ++i) {
    Stream.CreateDir(QStringLiteral("Database_%1").arg(i));
    InPropertyDir(Stream, [&] {
      // LoadFrom needs the class name to choose which database to create before it can hand over
      // the rest of the directory.
      Stream.WriteString(QStringLiteral("ClassName"), FDatabases[i]->ClassRec().ClassName, QString());
      FDatabases[i]->SaveTo(Stream);
    });
  }
}

void TDatabaseInterface::LoadFrom(TPropertyStream& Stream) {
  SetName(Stream.ReadString(QStringLiteral("Name"), QString()));
  SetCopyright(Stream.ReadString(QStringLiteral("Copyright"), QString()));
  SetAuthor(Stream.ReadString(QStringLiteral("Author"), QString()));
  SetNotes(Stream.ReadString(QStringLiteral("Notes"), QString()));
  SetProtected(Stream.ReadBoolean(QStringLiteral("PasswordProtected"), false));
  FPassword = UnscrambleString(Stream.ReadString(QStringLiteral("PasswordHash"), QString()));
  Stream.ReadGUID(QStringLiteral("Id"), FId);
  // A count beyond the directories present is cut to what is there.
  const int32_t count = std::min(Stream.ReadInteger(QStringLiteral("DatabaseCount"), 0), Stream.Count());
  for (int32_t i = 0; i < count; ++i) {
    // A missing position is passed over and the later ones are still read; the same goes for a
    // class name that is not registered.
    if (!Stream.OpenDir(QStringLiteral("Database_%1").arg(i))) continue;
    if (const TLinkedDatabaseClass* cls =
            FindLinkedDatabaseClass(Stream.ReadString(QStringLiteral("ClassName"), QString()))) {
      TLinkedDatabase* db = CreateDatabase(*cls);
      try {
        db->LoadFrom(Stream);
      } catch (const Exception&) {
        // A database that fails to load is dropped alone, and the loop goes on with the next
        // directory. Deleting it also has to take it off the list it joined on creation.
        delete db;
      }
    }
    Stream.Close();
  }
  // The setters and AddDatabase have marked the document as changed along the way; a freshly
  // loaded one must not count as such.
  FModified = false;
}

void TDatabaseInterface::LoadFromOldRecord(QIODevice& S) {
  int32_t version = 0;
  StreamReadVersion(S, version, 2, QStringLiteral("интерфейс с БД"));
  // The header is read into locals first, so a record cut short within it throws before any field
  // is changed or any database is cleared.
  const QString name = StreamReadString(S);
  const QString copyright = StreamReadString(S);
  const QString author = StreamReadString(S);
  const QString notes = StreamReadString(S);
  const bool isProtected = StreamReadBoolean(S);
  const QString password = StreamReadString(S);
  TGUID id;
  id.D1 = StreamReadCardinal(S);
  id.D2 = StreamReadWord(S);
  id.D3 = StreamReadWord(S);
  ReadBuffer(S, id.D4, 8);
  SetName(name);
  SetCopyright(copyright);
  SetAuthor(author);
  SetNotes(notes);
  SetProtected(isProtected);
  FPassword = UnscrambleString(password);
  FId = id;
  Clear();
  // An entry takes at least 8 bytes, for the class name and the integer size.
  const int32_t count = ReadCount(S, 8);
  for (int32_t i = 0; i < count; ++i) {
    const QString className = StreamReadString(S);
    const int32_t size = StreamReadInteger(S);
    // Checked before the array is allocated, so a false or negative size ends in EReadError and
    // not in a huge request for memory.
    CheckLeft(S, size);
    QByteArray bytes(size, Qt::Uninitialized);
    ReadBuffer(S, bytes.data(), size);
    const TLinkedDatabaseClass* cls = FindLinkedDatabaseClass(className);
    // The block has already been read in full, so an unknown class is skipped with the stream
    // standing at the next entry.
    if (!cls) continue;
    TLinkedDatabase* db = CreateDatabase(*cls);
    try {
      // The database reads from its own block, so a damaged one cannot run into its neighbour's
      // bytes; it is deleted and the others are kept.
      QBuffer block(&bytes);
      block.open(QIODevice::ReadOnly);
      db->LoadFromOldStream(block);
    } catch (const Exception&) {
      delete db;
    }
  }
  if (version >= 2) SkipToolbarBlock(S);
  FModified = false;
}

void TDatabaseInterface::LoadFromStream(QIODevice& S) {
  // The document need not begin at position 0. Detection may move the position, so both branches
  // return to this one, and the device has to allow seeking.
  const qint64 start = S.pos();
  TPropertyStreamClass cls = nullptr;
  if (DetectPropertyStream(&S, StreamType(), cls)) {
    S.seek(start);
    auto stream = OpenPropertyStreamOnStream(&S, StreamType(), false, cls);
    if (!stream) throw EReadError(WrongFormatText());
    LoadFrom(*stream);
    return;
  }
  S.seek(start);
  LoadFromOldRecord(S);
}

void TDatabaseInterface::LoadFromFile(const QString& AFileName) {
  FFileName = FileManager().ValidFileOpen(AFileName, {DatabaseInterfaceFileType});
  TPropertyStreamClass cls = nullptr;
  if (DetectPropertyStreamFile(FFileName, StreamType(), cls)) {
    auto stream = OpenPropertyStreamFile(FFileName, fmOpenRead | fmShareDenyWrite, StreamType(), cls);
    LoadFrom(*stream);
    return;
  }
  TFileStream file(FFileName, fmOpenRead | fmShareDenyWrite);
  // A file that is not a property stream is unpacked into memory as a whole. LoadFromStream then
  // tests the unpacked bytes again, so compressed files in the current form are read too.
  QByteArray bytes = InflateFile(file);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  LoadFromStream(buffer);
}

void TDatabaseInterface::LoadFromAs(const QString& AFileName) {
  LoadFromFile(FileManager().ValidFileOpen(AFileName, {DatabaseInterfaceFileType}));
}

void TDatabaseInterface::SaveToStream(QIODevice& S) {
  auto stream = OpenPropertyStreamOnStream(&S, StreamType(), false);
  if (!stream) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
  SaveTo(*stream);
}

// Writes the document without touching FFileName or FModified, which is what sets it apart from
// SaveAsToFile. The document is first serialised to memory, so an error in SaveTo comes before any
// file is opened.
void TDatabaseInterface::SaveCopyTo(const QString& AFileName) {
  const QString name = FileManager().ValidFileSave(AFileName, DatabaseInterfaceFileType);
  // The backup stands beside the file with a changed extension: a.gdi is kept as a.gd~.
  const QString backup = ChangeFileExt(name, QStringLiteral(".gd~"));
  const QString failed = QStringLiteral("Ошибка сохранения интерфейса БД в файл \"%1\"").arg(name);
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
  }
  // The new version goes to a file of a fresh name made only by this save
  // (a name known in advance could be a planted link); the previous one
  // stays under its name until the new one replaces it in one step.
  try {
    TSaveFile file(name);
    file.WriteAll(bytes);
    // The backup is a second name of the same file (a copy where links are
    // not possible), made in the folder the save walked to, by names alone.
    file.Backup(backup);
    // The hook runs last before Commit, so when it returns false the throw leaves the file under
    // its old name as it was.
    if (RenameHook() && !RenameHook()(name, name)) throw Exception(failed);
    file.Commit();
  } catch (const ESaveFileError& e) {
    throw Exception(QStringLiteral("%1\r(%2)").arg(failed, e.Message()));
  }
}

void TDatabaseInterface::SaveAsToFile(const QString& AFileName) {
  const QString name = FileManager().ValidFileSave(AFileName, DatabaseInterfaceFileType);
  SaveCopyTo(name);
  // Name and flag change only after the copy has been written; a failed save leaves the document
  // marked as changed and tied to its previous file.
  FFileName = name;
  FModified = false;
  FileManager().ClientFileResaved(this);
}

void TDatabaseInterface::Save() { SaveAsToFile(FFileName); }

TDataClient* TDatabaseInterface::SaveAsDialog() {
  // A document known to the file manager is saved through its client, whose result goes back to
  // the caller. One without a client is saved directly and yields null.
  if (TDataClient* client = FileManager().GetClientByData(this)) {
    TDataClient* result = client->SaveAsDialog();
    (void)result;
    return result;
  }
  SaveAsToFile(QString());
  return nullptr;
}

QByteArray TDatabaseInterface::ClipboardBlock() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  SaveToStream(buffer);
  return bytes;
}

void TDatabaseInterface::PasteFromBlock(const QByteArray& Block) {
  QByteArray bytes = Block;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TPropertyStreamClass cls = nullptr;
  // Only the property stream form is accepted from the clipboard, so an old binary record is
  // refused here although LoadFromStream could read it. The test comes before loading, so a
  // refused block leaves the document unchanged.
  if (bytes.isEmpty() || !DetectPropertyStream(&buffer, StreamType(), cls))
    throw Exception(ClipboardFormatText());
  buffer.seek(0);
  LoadFromStream(buffer);
}

// ---------------------------------------------------------------------------
// TDatabaseInterfaces

TDatabaseInterfaces::~TDatabaseInterfaces() {
  // Closing clients may throw, and an exception that left a destructor would end the program.
  try {
    Clear();
  } catch (...) {
  }
}

TDatabaseInterface* TDatabaseInterfaces::Interfaces(int32_t Index) const {
  // An index out of range throws from at(), and so does a negative one, which becomes a very large
  // size_t. The result is null when the client's data is not such a document.
  return dynamic_cast<TDatabaseInterface*>(FClients.at(size_t(Index))->Data());
}

void TDatabaseInterfaces::GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) {
  // Appends to L without emptying it, and leaves out clients without a document, so positions in L
  // can differ from positions in this list.
  for (int32_t i = 0; i < Count(); ++i)
    if (TDatabaseInterface* doc = Interfaces(i)) L.push_back(doc);
}

// The source is completely in memory before LoadFrom clears this list. Saving it has the side
// effect that its internal clients are saved first.
void TDatabaseInterfaces::Assign(TDatabaseInterfaces& Source) {
  auto stream = CreatePropertyStreamInMemory(QString());
  Source.SaveTo(*stream, QString());
  stream->OpenRoot();
  LoadFrom(*stream, QString());
}

TDatabaseInterface* TDatabaseInterfaces::AddNew() {
  TDataClient* client = FileManager().CreateClient(QString(), DatabaseInterfaceFileType, nullptr, QVariant(), QString());
  auto* doc = dynamic_cast<TDatabaseInterface*>(client->Data());
  if (doc) doc->SetInterfaces(this);
  // The client joins the list even if the cast gave null, so Count grows while the caller gets no
  // document.
  FClients.push_back(client);
  return doc;
}

TDatabaseInterface* TDatabaseInterfaces::AddFromFile(const QString& AFileName) {
  const QString name = FileManager().ValidFileOpen(AFileName, {DatabaseInterfaceFileType});
  TDataClient* client = FileManager().OpenClient(name, DatabaseInterfaceFileType, nullptr, true, QString());
  auto* doc = dynamic_cast<TDatabaseInterface*>(client->Data());
  if (doc) doc->SetInterfaces(this);
  FClients.push_back(client);
  return doc;
}

void TDatabaseInterfaces::Delete(int32_t Index) {
  TDataClient* client = FClients.at(size_t(Index));
  // The entry leaves the list before its client is closed, so nothing that runs during Close can
  // find it here. The at() above has already checked the index that this iterator arithmetic
  // relies on.
  FClients.erase(FClients.begin() + Index);
  TDataClient::Close(client, false);
}

void TDatabaseInterfaces::MakeInternal(int32_t Index) {
  TDataClient* client = FClients.at(size_t(Index))->SaveInternal();
  // SaveInternal may hand back a different client, so the slot is replaced. The document is given
  // its list again because SetModified reports internal changes through it.
  FClients[size_t(Index)] = client;
  if (auto* doc = dynamic_cast<TDatabaseInterface*>(client->Data())) doc->SetInterfaces(this);
}

void TDatabaseInterfaces::Clear() {
  while (!FClients.empty()) {
    TDataClient* client = FClients.back();
    // Removing the entry first means that a Close that throws does not leave its client in the
    // list to be closed a second time.
    FClients.pop_back();
    TDataClient::Close(client, false);
  }
}

void TDatabaseInterfaces::SaveTo(TPropertyStream& Stream, const QString& RootPath) {
  Stream.WriteInteger(QStringLiteral("Count"), Count(), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    TDataClient* client = FClients[size_t(i)];
    if (client->IsInternal()) client->Save();
    Stream.CreateDir(QStringLiteral("Interface_%1").arg(i));
    try {
      client->SaveTo(Stream, RootPath);
    } catch (...) {
      // The directory is closed on the error path as well, so the stream is back at the parent
      // level when the caller sees the exception.
      Stream.Close();
      throw;
    }
    Stream.Close();
  }
}

void TDatabaseInterfaces::LoadFrom(TPropertyStream& Stream, const QString& RootPath) {
  Clear();
  const int32_t count = std::min(Stream.ReadInteger(QStringLiteral("Count"), 0), Stream.Count());
  for (int32_t i = 0; i < count; ++i) {
    // Gaps and entries whose client cannot be loaded are skipped, so later documents move up: with
    // positions 0 and 2 present, the second becomes index 1.
    if (!Stream.OpenDir(QStringLiteral("Interface_%1").arg(i))) continue;
    TDataClient* client = nullptr;
    InPropertyDir(Stream, [&] {
      client = FileManager().LoadClientFrom(Stream, DatabaseInterfaceFileType, nullptr, RootPath, true);
    });
    if (!client) continue;
    if (auto* doc = dynamic_cast<TDatabaseInterface*>(client->Data())) doc->SetInterfaces(this);
    FClients.push_back(client);
  }
}

TDatabaseInterface* TDatabaseInterfaces::FindInterface(const TGUID& InterfaceId) {
  std::vector<TDatabaseInterface*> docs;
  GetAvailableInterfaces(docs);
  for (TDatabaseInterface* d : docs)
    if (d->Id() == InterfaceId) return d;
  return nullptr;
}

TDatabaseInterface* TDatabaseInterfaces::FindInterface(const QString& InterfaceName) {
  std::vector<TDatabaseInterface*> docs;
  GetAvailableInterfaces(docs);
  for (TDatabaseInterface* d : docs)
    if (d->Name() == InterfaceName) return d;
  return nullptr;
}

TLinkedDatabase* TDatabaseInterfaces::FindDatabase(const TGUID& InterfaceId, int32_t DatabaseId) {
  // The searches build on each other, from document to database to dataset, and a step that finds
  // nothing makes the whole result null.
  TDatabaseInterface* doc = FindInterface(InterfaceId);
  return doc ? doc->FindDatabase(DatabaseId) : nullptr;
}

TLinkedDatabase* TDatabaseInterfaces::FindDatabase(const QString& InterfaceName, const QString& DatabaseName) {
  TDatabaseInterface* doc = FindInterface(InterfaceName);
  return doc ? doc->FindDatabase(DatabaseName) : nullptr;
}

TLinkedDataset* TDatabaseInterfaces::FindDataset(const TGUID& InterfaceId, int32_t DatabaseId, int32_t DatasetId) {
  TLinkedDatabase* db = FindDatabase(InterfaceId, DatabaseId);
  return db ? db->FindDataset(DatasetId) : nullptr;
}

TLinkedDataset* TDatabaseInterfaces::FindDataset(const QString& InterfaceName, const QString& DatabaseName,
                                                 const QString& DatasetName) {
  TLinkedDatabase* db = FindDatabase(InterfaceName, DatabaseName);
  return db ? db->FindDataset(DatasetName) : nullptr;
}

TDatabaseInterface* TDatabaseInterfaces::PasteFromBlock(const QByteArray& Block) {
  TDataClient* client = FileManager().CreateClient(QString(), DatabaseInterfaceFileType, nullptr, QVariant(), QString());
  auto* doc = dynamic_cast<TDatabaseInterface*>(client->Data());
  try {
    // The client exists before the block has been tested, so any failure has to close it again. It
    // joins the list only after a successful paste, and the list is unchanged otherwise.
    if (!doc) throw Exception(ClipboardFormatText());
    doc->PasteFromBlock(Block);
  } catch (...) {
    TDataClient::Close(client, true);
    throw;
  }
  doc->SetInterfaces(this);
  FClients.push_back(client);
  return doc;
}

// ---------------------------------------------------------------------------
// Creator and start-up

std::unique_ptr<TObject> TDatabaseInterfaceCreator::CreateFromFile(const QString& FileName, const QString&) {
  return TDatabaseInterface::CreateFromFile(FileName);
}

std::unique_ptr<TObject> TDatabaseInterfaceCreator::CreateFromStream(QIODevice& Stream, const QString&) {
  return TDatabaseInterface::CreateFromStream(Stream);
}

std::unique_ptr<TObject> TDatabaseInterfaceCreator::CreateNewFile(const QString& FileName, const QVariant&) {
  return TDatabaseInterface::CreateNewFile(FileName);
}

std::unique_ptr<TObject> TDatabaseInterfaceCreator::CreateInMemory(const QVariant&) {
  // Unlike CreateNewFile, this writes nothing to disk, and the document has no file name until it
  // is saved.
  return std::make_unique<TDatabaseInterface>();
}

std::unique_ptr<TObject> TDatabaseInterfaceCreator::CreateCopy(TObject* Data, const QString&) {
  auto* doc = dynamic_cast<TDatabaseInterface*>(Data);
  // The file manager passes data as a plain TObject, so another type is refused here before it is
  // used as a document.
  if (!doc) throw Exception(QStringLiteral("Недопустимое приведение типа"));
  return TDatabaseInterface::CreateCopy(doc);
}

void RegisterDatabaseInterfaceType() {
  DatabaseInterfaceFileType = FileManager().RegisterFileType(
      std::make_shared<TDatabaseInterfaceCreator>(), QStringLiteral("Файл интерфейса с БД"),
      QStringLiteral("Интерфейсы с БД"), QStringLiteral("Выбор файла интерфейса с БД"), QStringLiteral("DbInt"),
      QStringLiteral(".gdi"));
  LinkedDbPropertyId(0);
}

// This only queues the registration; the file type id stays -1 until the start-up procedures run.
void RegisterDatabaseInterfaceProcedures() { RegisterInitProcedure(&RegisterDatabaseInterfaceType, 0); }

}  // namespace tavex
