/*
 * Keeps a shape file's figures together with its attributes, which live in a dBase table on a
 * temporary stream. TShapeFile owns the field list and the current position; its TShapeSet owns
 * the stream, a buffer for one record and, once the order of shapes departs from that of the
 * records, a map from shape position to record number. Field edits change the buffer, and the
 * record goes to the stream when another one is needed or the table is flushed. Code that reads or
 * replaces the stream must therefore flush the held record first, and code that replaces it must
 * forget that record afterwards.
 */
#include "framework/shapefiles/shape_file.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/product/temporal.h"
#include "core/progress/progress.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_reshaping.h"
#include "framework/shapes/shape_types.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/system/ansi_codec.h"

namespace tavex {

namespace {

QString NotOpenText() { return QStringLiteral("Шейп-файл не открыт"); }
QString CopyAttrProgressText() { return QStringLiteral("Копирование атрибутов..."); }

// Low byte first, as dBase headers store numbers: 65 becomes the bytes 65 and 0, and 300 becomes
// 44 and 1. The array must already reach At + 1.
void PutWord(QByteArray& B, int At, int32_t V) {
  B[At] = char(V & 0xFF);
  B[At + 1] = char((V >> 8) & 0xFF);
}

void PutInt(QByteArray& B, int At, int32_t V) {
  for (int i = 0; i < 4; ++i) B[At + i] = char((uint32_t(V) >> (8 * i)) & 0xFF);
}

// One 32-byte column descriptor. The name takes at most 10 bytes, so byte 10 stays zero and ends
// it. The width has a single byte, which is why AddField limits columns to 254.
QByteArray Descriptor(const QByteArray& NameBytes, text::TFieldKind Kind, int32_t Offset, int32_t Size, uint8_t Scale) {
  QByteArray d(32, '\0');
  const QByteArray name = NameBytes.left(10);
  for (int i = 0; i < name.size(); ++i) d[i] = name[i];
  d[11] = FieldKindLetter(Kind);
  PutInt(d, 12, Offset);
  d[16] = char(uint8_t(Size));
  d[17] = char(Scale);
  return d;
}

bool IsIdentifier(const QString& S) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(S).hasMatch();
}

}  // namespace

// The header byte that names the table's code page. Spellings are compared without case or outer
// spaces, so " cp866 " gives 0x65; a page not listed, UTF-8 among them, gives 0.
uint8_t LanguageDriverOf(const QString& CodePage) {
  const QString c = CodePage.trimmed().toUpper();
  if (c == QLatin1String("CP1251") || c == QLatin1String("1251") || c == QLatin1String("ANSI 1251") ||
      c == QLatin1String("WINDOWS-1251"))
    return 0xC9;
  if (c == QLatin1String("CP866") || c == QLatin1String("866")) return 0x65;
  if (c == QLatin1String("CP1252") || c == QLatin1String("1252") || c == QLatin1String("ANSI 1252")) return 0x57;
  return 0;
}

namespace {

bool IsUtf8CodePage(const QString& CodePage) {
  const QString c = CodePage.trimmed().toUpper();
  return c == QLatin1String("UTF-8") || c == QLatin1String("UTF8") || c == QLatin1String("65001");
}

// The files that make up one shape file on disk; they are removed together.
const char* const kTripleExts[] = {".SHP", ".SHX", ".DBF", ".CPG"};

}  // namespace

// Points, polylines, polygons and multipoints, each plain, with Z and with M. The null shape (0)
// and the multipatch (31) are not accepted as a file's type.
bool IsShapeFileType(uint8_t Code) {
  switch (Code) {
    case 1: case 3: case 5: case 8: case 11: case 13: case 15: case 18: case 21: case 23: case 25: case 28:
      return true;
    default:
      return false;
  }
}

QString ShapeSiblingFile(const QString& Name, const QString& Ext) {
  const QFileInfo info(Name);
  // Only the last extension is dropped: "a.b.shp" with ".DBF" gives "a.b.DBF". A name such as
  // ".shp" has no base, so the whole file name serves as one.
  const QString base = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
  const QString wanted = info.path() + QLatin1Char('/') + base + Ext;
  if (QFileInfo::exists(wanted)) return wanted;
  const QDir dir(info.path());
  const QString target = base + Ext;
  // On a file system that tells letter case apart, "roads.dbf" is still found when ".DBF" is asked
  // for. If nothing matches, the name as built is returned, so the result may not exist.
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (entry.compare(target, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return wanted;
}

// ---------------------------------------------------------------- TShapeSet

TShapeSet::TShapeSet(TShapeFile* AShapeFile) : TFigureList(AShapeFile), FShapeFile(AShapeFile) {
  SetState(fssNormal);
}

TShapeSet::~TShapeSet() {
  SetState(fssDestroying);
  FDbfIndexes.reset();
  TFigureList::DoClear();
}

// The class follows the file's shape type at the time of the call; release() hands the figure over
// to the caller.
TFigure* TShapeSet::CreateFigure() { return CreateShapeByType(FShapeFile->ShapeType(), this).release(); }

void TShapeSet::Clear() {
  FDbfIndexes.reset();
  TFigureList::Clear();
  // Keeps the current position within the shapes that are left, or -1 when there are none.
  FShapeFile->FCurrent = GetCount() > 0 ? std::min(FShapeFile->FCurrent, GetCount() - 1) : -1;
}

TShapeFigure* TShapeSet::Append(TShapeFigure* Figure) {
  TUpdateBracket bracket(this, QStringLiteral("Добавление новой фигуры"));
  // Adding ends in DoAdd, which makes the new shape current. A caller can therefore set its fields
  // straight after Append, as CopyFigures does. A null Figure leaves the new shape empty.
  TFigure* f = Add();
  if (Figure) f->Assign(Figure);
  return static_cast<TShapeFigure*>(f);
}

// Without a map the position is the record number. With the map {0, 2, 1}, the shape at position 1
// has its attributes in record 2.
int32_t TShapeSet::RecordIndexOf(int32_t Index) const {
  if (FDbfIndexes && Index >= 0 && Index < int32_t(FDbfIndexes->size())) return (*FDbfIndexes)[size_t(Index)];
  return Index;
}

void TShapeSet::CreateRecordIndexes() {
  if (FDbfIndexes) return;
  // Starts from the order in force so far, position i to record i, so it must be made while the
  // count is still the old one. An existing map is kept.
  FDbfIndexes.emplace(size_t(GetCount()));
  for (int32_t i = 0; i < GetCount(); ++i) (*FDbfIndexes)[size_t(i)] = i;
}

int32_t TShapeSet::TableRecordCount() const {
  if (!FDbfStream || FDbfRecord.isEmpty()) return 0;
  // The count comes from the stream's size, not from the header. With the records starting at 65,
  // 9 bytes each and a stream of 92 bytes, (92 - 65) / 9 gives 3; an incomplete record at the end
  // is not counted.
  const int64_t body = FDbfStream->size() - FDbfFirstRecord;
  const int32_t held = body > 0 ? int32_t(body / FDbfRecord.size()) : 0;
  // A record added and held but not written yet counts as the table's.
  return FRecordDirty ? std::max(held, FLoadedRecord + 1) : held;
}

void TShapeSet::FlushRecord() const {
  if (!FRecordDirty) return;
  // Cleared before the write, so a write that fails is not tried again by the next call.
  FRecordDirty = false;
  if (FLoadedRecord < 0 || !FDbfStream || FDbfRecord.isEmpty()) return;
  // Records appended in order follow one another and go into the file's own
  // buffer; a seek would write that buffer out for every record.
  const int64_t at = FDbfFirstRecord + int64_t(FLoadedRecord) * FDbfRecord.size();
  if (FDbfStream->pos() != at) FDbfStream->seek(at);
  WriteBuffer(*FDbfStream, FDbfRecord.constData(), FDbfRecord.size());
}

void TShapeSet::FlushTable() const {
  FlushRecord();
  if (FDbfStream && !FDbfStream->flush()) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
}

bool TShapeSet::ReadRecord(int32_t Index, QByteArray& Buffer) const {
  // Must come before Buffer is filled: LoadCurrentRecord passes the held record's own buffer here,
  // and blanking it first would lose an edit not written yet.
  FlushRecord();
  Buffer = QByteArray(FDbfRecord.size(), ' ');
  if (Index < 0 || Index >= GetCount() || FDbfRecord.isEmpty() || !FDbfStream) return false;
  const int64_t pos = FDbfFirstRecord + int64_t(RecordIndexOf(Index)) * FDbfRecord.size();
  if (!FDbfStream->seek(pos)) return false;
  // A record that is missing or cut short reads as blanks with a false result, never as a mix of
  // its bytes and old ones.
  if (FDbfStream->read(Buffer.data(), Buffer.size()) != Buffer.size()) {
    Buffer.fill(' ');
    return false;
  }
  return true;
}

bool TShapeSet::WriteRecord(int32_t Index, const QByteArray& Data) {
  FlushRecord();
  // The held copy may be of the record about to be replaced. Forgetting it makes the next field
  // access read the new bytes.
  FLoadedRecord = -1;
  if (Index < 0 || Index >= GetCount() || FDbfRecord.isEmpty() || !FDbfStream) return false;
  const int64_t pos = FDbfFirstRecord + int64_t(RecordIndexOf(Index)) * FDbfRecord.size();
  // The data may have been taken at another record width, as undo data can be; it is cut or padded
  // so that the following record is not touched.
  QByteArray bytes = Data.left(FDbfRecord.size());
  if (bytes.size() < FDbfRecord.size()) bytes.append(QByteArray(FDbfRecord.size() - bytes.size(), ' '));
  FDbfStream->seek(pos);
  WriteBuffer(*FDbfStream, bytes.constData(), bytes.size());
  return true;
}

bool TShapeSet::LoadCurrentRecord() {
  const int32_t index = FShapeFile->FCurrent;
  // Compares record numbers, not positions, so the buffer stays good when shapes are moved or
  // exchanged and is not mistaken for another shape's.
  if (FLoadedRecord >= 0 && index >= 0 && index < GetCount() && RecordIndexOf(index) == FLoadedRecord) return true;
  FlushRecord();
  // Set before reading, so that after a failed read the blank buffer does not pass for a loaded
  // record.
  FLoadedRecord = -1;
  if (!ReadRecord(index, FDbfRecord)) return false;
  FLoadedRecord = RecordIndexOf(index);
  return true;
}

// The buffer must already hold the current shape's record: LoadCurrentRecord comes first, and the
// current shape must not change between the two calls.
bool TShapeSet::SaveCurrentRecord() {
  const int32_t index = FShapeFile->FCurrent;
  if (index < 0 || index >= GetCount() || FDbfRecord.isEmpty() || !FDbfStream) return false;
  // Written later, once for all of its fields (a seek and a write per field
  // doubled the time of writing a table).
  FLoadedRecord = RecordIndexOf(index);
  FRecordDirty = true;
  return true;
}

std::unique_ptr<TEditableFigureSet::TFigureUndoData> TShapeSet::CreateUndoData(TFigure* Figure) {
  QByteArray bytes;
  // Takes the record's bytes with any edit still held, since ReadRecord flushes it. If there is no
  // record the bytes are blanks, and blanks are what an undo writes back.
  ReadRecord(Figure->Index(), bytes);
  QString attrs;
  if (SupportAttrs()) GetFigureAttrValues(Figure, attrs);
  return std::make_unique<TShapeFigureUndoData>(Figure, attrs, bytes);
}

void TShapeSet::RestoreUndoData(TFigureUndoData* UndoData) {
  // The bytes and the figure are taken before the base call, so UndoData is not read after it. The
  // position is asked for only afterwards, once the figure is back in the set.
  const QByteArray bytes = static_cast<TShapeFigureUndoData*>(UndoData)->FieldValues;
  TFigure* figure = UndoData->Figure;
  TFigureList::RestoreUndoData(UndoData);
  WriteRecord(figure->Index(), bytes);
}

void TShapeSet::DoClear() {
  FDbfIndexes.reset();
  TFigureList::DoClear();
}

void TShapeSet::DoAdd(TFigure* Figure) {
  int32_t record = GetCount();  // before the append: the new shape's position
  if (FDbfIndexes) {
    // After the last record in use or held by the table.
    int32_t last = TableRecordCount() - 1;
    // The map can name records beyond the table's end, because in other states than fssNormal no
    // record is made below. With the map {0, 5} over a table of 4 records, last goes from 3 to 5
    // and the new shape gets record 6.
    for (int32_t r : *FDbfIndexes) last = std::max(last, r);
    record = last + 1;
    FDbfIndexes->push_back(record);
  }
  TFigureList::DoAdd(Figure);
  const int32_t index = GetCount() - 1;
  // Only in the normal state does a new shape get a blank record; otherwise it has just a record
  // number.
  if (FDbfStream && FState == fssNormal && !FDbfRecord.isEmpty()) {
    // The blank record is held, not written: its fields are usually set next.
    FlushRecord();
    FDbfRecord.fill(' ');
    FLoadedRecord = RecordIndexOf(index);
    FRecordDirty = true;
  }
  FShapeFile->FCurrent = index;
}

void TShapeSet::DoMove(int32_t CurIndex, int32_t NewIndex) {
  TFigureList::DoMove(CurIndex, NewIndex);
  CreateRecordIndexes();
  // Records stay where they are and only the map changes. Moving position 0 to 2 in {0, 1, 2}
  // takes out 0, leaves {1, 2} and ends as {1, 2, 0}.
  const int32_t r = (*FDbfIndexes)[size_t(CurIndex)];
  FDbfIndexes->erase(FDbfIndexes->begin() + CurIndex);
  FDbfIndexes->insert(FDbfIndexes->begin() + NewIndex, r);
}

void TShapeSet::DoExchange(int32_t Index1, int32_t Index2) {
  TFigureList::DoExchange(Index1, Index2);
  CreateRecordIndexes();
  std::swap((*FDbfIndexes)[size_t(Index1)], (*FDbfIndexes)[size_t(Index2)]);
}

void TShapeSet::DoDelete(int32_t Index) {
  // Deleting the last shape leaves the other positions equal to their records, so no map is
  // needed. Any other deletion shifts the shapes behind it, and the map must be made before the
  // count drops. The record itself stays in the table.
  if (Index != GetCount() - 1) CreateRecordIndexes();
  TFigureList::DoDelete(Index);
  if (FDbfIndexes && Index < int32_t(FDbfIndexes->size())) FDbfIndexes->erase(FDbfIndexes->begin() + Index);
  if (FShapeFile->FCurrent >= GetCount()) FShapeFile->FCurrent = GetCount() - 1;
}

void TShapeSet::DoCopy(int32_t DestIndex, int32_t SrcIndex) {
  // Positions and records part here, so the map is made first. The record number goes along with
  // the shape and no bytes are copied: both positions then name the same record.
  CreateRecordIndexes();
  TFigureList::DoCopy(DestIndex, SrcIndex);
  (*FDbfIndexes)[size_t(DestIndex)] = (*FDbfIndexes)[size_t(SrcIndex)];
}

void TShapeSet::SetStorageCount(int32_t Count) {
  TFigureList::SetStorageCount(Count);
  // The map is only ever shortened here; DoAdd is what lengthens it.
  if (FDbfIndexes && int32_t(FDbfIndexes->size()) > Count) FDbfIndexes->resize(size_t(Count));
  if (FShapeFile->FCurrent >= GetCount()) FShapeFile->FCurrent = GetCount() - 1;
}

// --------------------------------------------------------------- TShapeFile

TShapeFile::TShapeFile(IFigureBaseEvents* AEvents) : TFigureBase(AEvents), FShapes(std::make_unique<TShapeSet>(this)) {
  FShapes->SetFigureClass(nullptr);
}

TShapeFile::~TShapeFile() {
  try {
    // Close removes temporary files and may raise, and an exception that left the destructor would
    // end the program.
    Close();
  } catch (...) {
  }
  // The set goes while the file's own members still stand, because its code reaches back through
  // FShapeFile.
  FShapes.reset();
}

std::unique_ptr<TShapeFile> TShapeFile::CreateFromFile(const QString& AFileName) {
  auto f = std::make_unique<TShapeFile>();
  f->OpenFromFile(AFileName);
  return f;
}

std::unique_ptr<TShapeFile> TShapeFile::CreateNewFile(const QString& AFileName, uint8_t AShapeType, bool WithIdField) {
  auto f = std::make_unique<TShapeFile>();
  f->CreateNew(AFileName, AShapeType, WithIdField);
  return f;
}

std::unique_ptr<TShapeFile> TShapeFile::CreateInMemory(uint8_t AShapeType, bool WithIdField) {
  auto f = std::make_unique<TShapeFile>();
  // The shapes are in memory and the table in a temporary stream. The file still gets a temporary
  // name, and Close deletes whatever was saved under it.
  f->CreateNewTemporal(AShapeType, WithIdField);
  return f;
}

std::unique_ptr<TShapeFile> TShapeFile::CreateCopy(TShapeFile* AShapeFile) {
  const QString name = Temporal::GetTmpFileName(QStringLiteral("NSH"), QStringLiteral(".shp"));
  // Runs on both ways out, so the intermediate files and the placeholder of the temporary name go
  // whether or not the copy could be opened.
  auto removeTriple = [&] {
    for (const char* ext : kTripleExts) QFile::remove(ShapeSiblingFile(name, QString::fromLatin1(ext)));
    QFile::remove(QFileInfo(name).path() + QLatin1Char('/') + QFileInfo(name).completeBaseName() + ".tmp");
  };
  auto f = std::make_unique<TShapeFile>();
  try {
    AShapeFile->SaveCopyTo(name);
    f->OpenFromFile(name);
  } catch (...) {
    removeTriple();
    throw;
  }
  removeTriple();
  return f;
}

QString TShapeFile::GetCaption() {
  if (!FCaption.isEmpty()) return FCaption;
  return QFileInfo(FFileName).completeBaseName();
}

void TShapeFile::CheckOpen() const {
  if (!IsOpen()) throw EShapeError(NotOpenText());
}

bool TShapeFile::HasZ() const { return FShapeType == 11 || FShapeType == 13 || FShapeType == 15 || FShapeType == 18; }

bool TShapeFile::HasM() const { return HasZ() || FShapeType == 21 || FShapeType == 23 || FShapeType == 25 || FShapeType == 28; }

uint8_t TShapeFile::GetBaseType() const { return ShapeBaseType(FShapeType); }

void TShapeFile::SetShapeType(uint8_t AShapeType) {
  if (!IsShapeFileType(AShapeType)) throw EShapeError(QStringLiteral("Неподдерживаемый тип шейп-файла"));
  if (AShapeType == FShapeType) return;
  // Shapes already made belong to the old type, so changing the type closes the file and drops its
  // shapes, fields and name. Setting the same type again changes nothing.
  if (FShapes->State() == fssNormal) Close();
  FShapeType = AShapeType;
}

std::unique_ptr<TShapeFigure> TShapeFile::CreateAloneShape() const { return CreateShapeByType(FShapeType, nullptr); }

void TShapeFile::SetCurrent(int32_t Value) {
  const int32_t count = FShapes->GetCount();
  // The order of the two tests matters for an empty set: any value ends as -1. With 3 shapes, -5
  // gives 0 and 10 gives 2. The held record is not touched; the next field access sees to it.
  if (Value < 0) Value = 0;
  if (Value > count - 1) Value = count - 1;
  FCurrent = Value;
}

TShapeFigure* TShapeFile::CurrentShape() const {
  if (FCurrent < 0 || FCurrent >= FShapes->GetCount()) return nullptr;
  return FShapes->GetShape(FCurrent);
}

void TShapeFile::SetCurrentShape(TShapeFigure* Figure) {
  if (!Figure) return;
  if (TShapeFigure* s = CurrentShape()) s->Assign(Figure);
}

// May be called on a file that is not open, as CreateNew does with a fresh one. The shape type is
// kept; everything else about the file is reset.
void TShapeFile::Close() {
  FShapes->FDbfIndexes.reset();
  FShapes->Clear();
  FFields.clear();
  FShapes->FDbfStream.reset();
  // An edit still held is dropped, not written, as its table no longer exists.
  FShapes->ForgetRecord();
  FShapes->FDbfRecord.clear();
  FShapes->FDbfFirstRecord = 0;
  // The files are found by name, so this has to come before FFileName is cleared.
  if (FTemporal && !FFileName.isEmpty()) {
    for (const char* ext : kTripleExts)
      QFile::remove(ShapeSiblingFile(FFileName, QString::fromLatin1(ext)));
    FTemporal = false;
  }
  if (!FUnpackedName.isEmpty()) {
    for (const char* ext : kTripleExts)
      QFile::remove(ShapeSiblingFile(FUnpackedName, QString::fromLatin1(ext)));
    FUnpackedName.clear();
  }
  FFileName.clear();
  FCurrent = -1;
  FCodePage.clear();
  FLanguageDriver = 0;
  FMeasured = false;
}

bool TShapeFile::TextIsUtf8() const { return IsUtf8CodePage(FCodePage); }

QString TShapeFile::DecodeText(QByteArrayView Bytes) const {
  return IsUtf8CodePage(FCodePage) ? QString::fromUtf8(Bytes) : AnsiToString(Bytes);
}

QByteArray TShapeFile::EncodeText(QStringView Text, const QString& FieldName) const {
  // UTF-8 takes any text. Otherwise a character the code page lacks raises instead of turning into
  // a substitute, so no text is changed silently.
  if (IsUtf8CodePage(FCodePage)) return Text.toUtf8();
  QByteArray bytes;
  if (TryStringToAnsi(Text, bytes)) return bytes;
  const QString codePage = FCodePage.isEmpty() ? QStringLiteral("CP1251") : FCodePage;
  if (FieldName.isEmpty())
    throw EShapeError(QStringLiteral("Текст \"%1\" нельзя записать в кодовой странице %2 таблицы шейп-файла")
                          .arg(Text.toString(), codePage));
  // Records are counted from 1 in the message: with FCurrent at 4 it speaks of record 5.
  throw EShapeError(QStringLiteral("Текст \"%1\" нельзя записать в кодовой странице %2 таблицы шейп-файла "
                                   "(атрибут \"%3\", запись %4)")
                        .arg(Text.toString(), codePage, FieldName)
                        .arg(FCurrent + 1));
}

void TShapeFile::SetCodePage(const QString& CodePage) {
  CheckOpen();
  // Existing text is not re-encoded, so the page can change only while there are no records whose
  // bytes would then be misread.
  if (FShapes->Count() > 0 || FShapes->TableRecordCount() > 0)
    throw EShapeError(QStringLiteral("Кодовую страницу можно выбрать только для таблицы без записей"));
  const QString oldCodePage = FCodePage;
  // Set before the names are encoded, because EncodeText goes by FCodePage. All names are encoded
  // before the first write, so a name that does not fit restores the old page and leaves the
  // header as it was.
  FCodePage = CodePage.trimmed();
  std::vector<QByteArray> names;
  try {
    for (const auto& f : FFields) names.push_back(EncodeText(f->Name()).left(10));
  } catch (...) {
    FCodePage = oldCodePage;
    throw;
  }
  FLanguageDriver = LanguageDriverOf(FCodePage);
  for (size_t i = 0; i < names.size(); ++i) {
    QByteArray name = names[i];
    // Fills the whole 11-byte name slot, so nothing of a longer old name remains and at least one
    // zero ends the new one.
    name.append(QByteArray(11 - name.size(), '\0'));
    // Descriptors follow the 32-byte header, 32 bytes each: the third one (i = 2) starts at 96.
    FShapes->FDbfStream->seek(32 + 32 * int64_t(i));
    WriteBuffer(*FShapes->FDbfStream, name.constData(), 11);
  }
}

void TShapeFile::NewTable(bool WithIdField) {
  QByteArray header(32, '\0');
  const QDate today = QDate::currentDate();
  header[0] = 3;
  // Years are counted from 1900 in one byte: 2024 is stored as 124.
  header[1] = char(uint8_t((today.year() - 1900) % 256));
  header[2] = char(today.month());
  header[3] = char(today.day());
  // Header length: 32 bytes, 32 more for the ID descriptor and one for the terminator. The record
  // length that follows is one byte for the deletion flag plus the 8 of ID.
  PutWord(header, 8, WithIdField ? 65 : 33);
  PutWord(header, 10, WithIdField ? 9 : 1);
  header[29] = char(FLanguageDriver);
  if (WithIdField) header += Descriptor("ID", fkNumeric, 0, 8, 0);
  header += char(13);
  auto stream = CreateTemporaryFileStream();
  WriteBuffer(*stream, header.constData(), header.size());
  // The stream is put in place only after its header has been written in full.
  FShapes->FDbfStream = std::move(stream);
  FShapes->ForgetRecord();
  FShapes->FDbfFirstRecord = WithIdField ? 65 : 33;
  FShapes->FDbfRecord = QByteArray(WithIdField ? 9 : 1, ' ');
  if (WithIdField) FFields.push_back(std::make_unique<TShapeField>(FShapes.get(), fkNumeric, QStringLiteral("ID"), 1, 8, 0));
}

void TShapeFile::CreateNew(const QString& AFileName, uint8_t AShapeType, bool WithIdField) {
  Close();
  try {
    if (AFileName.isEmpty()) throw EShapeError(QStringLiteral("Имя шейп-файла не задано"));
    // Comes before the name and the code page are set, since a change of type calls Close, which
    // would clear both.
    SetShapeType(AShapeType);
    FFileName = AFileName;
    FCodePage = QStringLiteral("CP1251");
    FLanguageDriver = LanguageDriverOf(FCodePage);
    NewTable(WithIdField);
  } catch (...) {
    Close();
    throw;
  }
}

void TShapeFile::CreateNewTemporal(uint8_t AShapeType, bool WithIdField) {
  const QString name = Temporal::GetTmpFileName(QStringLiteral("MEM"), QStringLiteral(".SHP"));
  // The ".tmp" placeholder keeps the name taken; it goes with the file.
  QFile::remove(QFileInfo(name).path() + QLatin1Char('/') + QFileInfo(name).completeBaseName() + ".tmp");
  CreateNew(name, AShapeType, WithIdField);
  // Set last: CreateNew begins with Close, which applies the flag to the previous file and then
  // clears it.
  FTemporal = true;
}

void TShapeFile::CreateNewTemporalLike(uint8_t AShapeType, TShapeFile* Source) {
  const QString name = Temporal::GetTmpFileName(QStringLiteral("MEM"), QStringLiteral(".SHP"));
  QFile::remove(QFileInfo(name).path() + QLatin1Char('/') + QFileInfo(name).completeBaseName() + ".tmp");
  CreateNewLike(name, AShapeType, Source);
  FTemporal = true;
}

void TShapeFile::CreateNewLike(const QString& AFileName, uint8_t AShapeType, TShapeFile* Source) {
  // The definitions are taken first: Source may be this very file, which
  // CreateNew closes.
  std::vector<TShapeFileFieldDef> defs;
  QString codePage = QStringLiteral("CP1251");
  uint8_t driver = LanguageDriverOf(codePage);
  bool measured = false;
  if (Source) {
    for (int32_t i = 0; i < Source->FieldCount(); ++i) {
      TShapeField* f = Source->GetField(i);
      defs.push_back({f->FieldKind(), f->Name(), f->Size(), f->Scale()});
    }
    codePage = Source->FCodePage;
    driver = Source->FLanguageDriver;
    measured = Source->FMeasured;
  }
  // No ID field is asked for, since the source's own fields, ID included, are added below. With a
  // null Source the table has no fields and is in CP1251.
  CreateNew(AFileName, AShapeType, false);
  // The new table speaks the source's code page, so its text is copied as it stands.
  FCodePage = codePage;
  FLanguageDriver = driver;
  FMeasured = measured;
  for (const TShapeFileFieldDef& d : defs) CreateNewField(d.Name, d.FieldKind, d.Size, d.Scale);
}

void TShapeFile::SaveAsToFile(const QString& AFileName) {
  // From here on the files are meant to stay; with the flag still set, Close would delete them.
  FTemporal = false;
  FFileName = AFileName;
  SaveCopyTo(AFileName, FShapeType);
}

void TShapeFile::SaveAsToFile(const QString& AFileName, uint8_t AShapeType) {
  FTemporal = false;
  SaveCopyTo(AFileName, AShapeType);
  OpenFromFile(AFileName);
}

int32_t TShapeFile::ImageIndex() { return ShapeTypeImageIndex(FShapeType); }

void TShapeFile::ModifiedChanged() { NotifyDataModifiedChanged(this); }

void TShapeFile::WriteClientVariant(TPropertyStream& Stream, const QString&) {
  Stream.WriteInteger(QStringLiteral("ShapeType"), FShapeType, 0);
}

void TShapeFile::CopyFigures(TShapeFile* Source, bool ClearBeforeCopy) {
  // Copying a file into itself adds nothing: the shapes are either cleared or left as they are.
  if (!Source || Source == this) {
    if (ClearBeforeCopy) FShapes->Clear();
    return;
  }
  // A value the table cannot take fails the copy as a whole: the copies go
  // after the shapes there are, which are dropped only once all went in.
  TShapeSet* s = FShapes.get();
  // Puts a held record into the stream, so that the size taken below covers it and the way back
  // does not cut it off.
  s->FlushRecord();
  const int32_t before = s->GetCount();
  const int32_t current = FCurrent;
  const bool measured = FMeasured;
  const int64_t tableSize = s->FDbfStream ? s->FDbfStream->size() : 0;
  const int32_t count = Source->Shapes()->GetCount();
  TProgressScope progress(count, CopyAttrProgressText(), 150);
  try {
    if (Source->FMeasured) FMeasured = true;
    for (int32_t i = 0; i < count; ++i) {
      // CopyAttrValues reads the source's current record, so the source's current shape moves
      // along and stays on the last one copied.
      Source->SetCurrent(i);
      s->Append(Source->Shapes()->GetShape(i));
      CopyAttrValues(Source);
      SetProgressPosition(i + 1);
    }
  } catch (...) {
    // The half-copied record is never written; the copies leave from the
    // end, each with its step in the journal beside the step that added it.
    s->ForgetRecord();
    while (s->GetCount() > before) s->Remove(s->GetFigure(s->GetCount() - 1));
    // Cuts off the records written for the failed copies, so the table ends where it did before.
    if (s->FDbfStream && s->FDbfStream->size() > tableSize) s->FDbfStream->resize(tableSize);
    FMeasured = measured;
    FCurrent = current;
    throw;
  }
  // The old shapes are at the front and the copies behind them: with 2 old and 3 new ones,
  // positions 0 and 1 go. The last copy then becomes the current shape.
  if (ClearBeforeCopy && before > 0) {
    for (int32_t i = 0; i < before; ++i) s->GetFigure(i)->SetMarkedForDeletion(true);
    s->DeleteMarkedFigures();
    FCurrent = s->GetCount() > 0 ? s->GetCount() - 1 : -1;
  }
}

bool TShapeFile::UniteClosePolylines(const TModelPoint& Pos, double Precision, bool CheckOnly) {
  CheckPolylines();
  TFigurePack pack;
  TModelRect region;
  // A square around Pos with sides of twice Precision: for X = 100 and Precision = 5 it runs from
  // 95 to 105.
  region.Xmin = Pos.X - Precision;
  region.Xmax = Pos.X + Precision;
  region.Ymin = Pos.Y - Precision;
  region.Ymax = Pos.Y + Precision;
  FindFiguresAt(region, &pack);
  return UniteClosePolylines(&pack, Precision, CheckOnly);
}

bool TShapeFile::UniteClosePolylines(const std::vector<TShapeFigure*>& Shapes, double Precision, bool CheckOnly) {
  CheckPolylines();
  TFigurePack pack;
  for (TShapeFigure* s : Shapes)
    if (s) pack.Add(s);
  return UniteClosePolylines(&pack, Precision, CheckOnly);
}

bool TShapeFile::UniteClosePolylines(TFigurePack* Pack, double Precision, bool CheckOnly) {
  CheckPolylines();
  if (!Pack) return false;
  // Only the file's own polylines take part: a figure of another set is
  // neither joined nor removed here.
  std::vector<TShapeMultipart*> lines;
  for (int32_t i = 0; i < Pack->Count(); ++i) {
    auto* s = dynamic_cast<TShapeMultipart*>(Pack->GetFigure(i));
    if (s && s->FigureSet() == FShapes.get()) lines.push_back(s);
  }
  bool result = false;
  TUpdateBracket update(FShapes.get(), QStringLiteral("Объединение близких полилиний"));
  // Written as i + 1 < size, because size - 1 would wrap round to a huge number for an empty list.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // j moves on only when the pair was not joined. After a join the erase brings the next line to
    // position j, and it must be tested too.
    for (size_t j = i + 1; j < lines.size();) {
      if (!UnitePolylinesByEnds(*lines[i], *lines[j], Precision, CheckOnly)) {
        ++j;
        continue;
      }
      result = true;
      if (CheckOnly) return true;
      // Taken out of the pack before it is deleted, so the caller's pack is not left with a
      // pointer to a figure that is gone.
      Pack->Remove(lines[j], true);
      lines[j]->Delete();
      lines.erase(lines.begin() + std::ptrdiff_t(j));
    }
  }
  return result;
}

void TShapeFile::CheckPolylines() const {
  CheckOpen();
  if (GetBaseType() != 3)
    throw EShapeError(QStringLiteral("Данная операция может быть применена только для полилиний"));
}

// ------------------------------------------------------------------ fields

int32_t TShapeFile::FieldCount() const {
  CheckOpen();
  return int32_t(FFields.size());
}

TShapeField* TShapeFile::GetField(int32_t Index) const {
  CheckOpen();
  // at() raises std::out_of_range for a bad index; a negative one turns into a huge unsigned
  // number and is caught as well.
  return FFields.at(size_t(Index)).get();
}

// The whole name is compared, while AddField stores 10 characters at most. A field added as
// "Population_A" is found as "Population", not by its full name; null means there is no such
// field.
TShapeField* TShapeFile::FieldByName(const QString& FieldName) const {
  CheckOpen();
  for (const auto& f : FFields)
    if (f->Name().compare(FieldName, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

int32_t TShapeFile::FieldIndexOf(const TShapeField* Field) const {
  for (size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i].get() == Field) return int32_t(i);
  return -1;
}

TShapeField* TShapeFile::CreateNewField(const QString& AFieldName, text::TFieldKind AFieldKind, int32_t ASize,
                                        uint8_t AScale) {
  return AddField(AFieldName, AFieldKind, false, true, AScale, ASize);
}

TShapeField* TShapeFile::AddField(const QString& Name, text::TFieldKind Kind, bool AutoRename, bool WidenRecords,
                                  uint8_t Scale, int32_t Size) {
  CheckOpen();
  QString name = Name;
  const bool bad = !IsIdentifier(name);
  // Tested on the first 10 characters, the part that is stored: "Population_A" and "Population_B"
  // would both become "Population", so the second one counts as existing.
  const bool exists = !bad && FieldByName(name.left(10)) != nullptr;
  if (bad || exists) {
    if (!AutoRename) {
      if (exists) throw EShapeError(QStringLiteral("Атрибут \"%1\" уже существует").arg(Name));
      throw EShapeError(QStringLiteral("Название атрибута \"%1\" не допустимо").arg(Name));
    }
    // The first free name of Attr1, Attr2 and so on replaces a bad or repeated one.
    for (int n = 1;; ++n) {
      name = QStringLiteral("Attr%1").arg(n);
      if (!FieldByName(name)) break;
    }
  }
  int32_t size = std::max(Size, 1);
  int32_t scale = std::min<int32_t>(Scale, size);
  if (Kind != fkNumeric) scale = 0;
  switch (Kind) {
    // dBase's own limit: a narrower column would cut the numbers it holds.
    case fkNumeric: size = std::min(size, 254); break;
    case fkDate: size = 8; break;
    case fkString: size = std::min(size, 254); break;
    case fkBoolean: size = 1; break;
  }
  // Decimals beyond the width could never be written.
  scale = std::min(scale, size);
  TShapeSet* s = FShapes.get();
  const int32_t recordSize = s->AttrRecordLength();
  const int32_t first = s->FDbfFirstRecord;
  // The header keeps its own length and the record length in two bytes each, so neither may pass
  // 65535. This is checked before anything is changed.
  if (recordSize + size > 65535 || first + 32 > 65535 || FFields.size() >= 255)
    throw EShapeError(QStringLiteral("Слишком много атрибутов в DBF-составляющей шейп-файла"));
  // Names keep their letter case; dBase compares them without it.
  auto field = std::make_unique<TShapeField>(s, Kind, name.left(10), recordSize, size, uint8_t(scale));

  // The old table: header and descriptors, then the terminator byte.
  QByteArray head(first, '\0');
  // A held record must reach the old stream first, because the records are copied from there and
  // the buffer is replaced at the end.
  s->FlushRecord();
  s->FDbfStream->seek(0);
  ReadBuffer(*s->FDbfStream, head.data(), first);
  // The new descriptor goes after the existing ones and before the terminator: at 96 when there
  // are two fields.
  const int32_t descEnd = 32 + 32 * int32_t(FFields.size());
  QByteArray out = head.left(descEnd);
  PutWord(out, 8, first + 32);
  PutWord(out, 10, recordSize + size);
  // The new column starts where the old record ended: a 9-byte record and a Size of 10 give offset
  // 9 and a record of 19 bytes.
  out += Descriptor(EncodeText(field->Name()), Kind, recordSize, size, uint8_t(scale));
  out += head.mid(descEnd);  // the terminator as it stood
  auto stream = CreateTemporaryFileStream();
  WriteBuffer(*stream, out.constData(), out.size());
  // Without widening, the new table has no records at all; SetupFields uses this because it fills
  // the table afresh.
  if (WidenRecords) {
    const int32_t count = s->TableRecordCount();
    QByteArray rec(recordSize, ' ');
    const QByteArray pad(size, ' ');
    s->FDbfStream->seek(first);
    // Records are copied in table order, whatever the order of the shapes, so the map stays right.
    // The blanks added at the end are an empty value in the new column.
    for (int32_t r = 0; r < count; ++r) {
      ReadBuffer(*s->FDbfStream, rec.data(), recordSize);
      WriteBuffer(*stream, rec.constData(), recordSize);
      WriteBuffer(*stream, pad.constData(), size);
    }
  }
  // The old table is replaced only now, so a failure while reading or writing leaves the file as
  // it was.
  s->FDbfStream = std::move(stream);
  s->ForgetRecord();
  s->FDbfRecord = QByteArray(recordSize + size, ' ');
  s->FDbfFirstRecord = first + 32;
  FFields.push_back(std::move(field));
  return FFields.back().get();
}

void TShapeFile::DeleteAllFields() {
  CheckOpen();
  TShapeSet* s = FShapes.get();
  QByteArray head(s->FDbfFirstRecord, '\0');
  s->FlushRecord();
  s->FDbfStream->seek(0);
  ReadBuffer(*s->FDbfStream, head.data(), head.size());
  const int32_t descEnd = 32 + 32 * int32_t(FFields.size());
  QByteArray out = head.left(32);
  PutWord(out, 8, 33);
  PutWord(out, 10, 1);
  // The terminator is kept as found; if the header ends right after the descriptors, the usual
  // byte 13 is put in.
  out += descEnd < head.size() ? head.mid(descEnd, 1) : QByteArray(1, char(13));
  // Records are renumbered in set order, so the map starts over.
  out += QByteArray(s->GetCount(), ' ');
  auto stream = CreateTemporaryFileStream();
  WriteBuffer(*stream, out.constData(), out.size());
  s->FDbfStream = std::move(stream);
  s->ForgetRecord();
  s->FDbfFirstRecord = 33;
  s->FDbfRecord = QByteArray(1, ' ');
  s->FDbfIndexes.reset();
  // Destroys the field objects, so pointers obtained from GetField or FieldByName must not be used
  // afterwards.
  FFields.clear();
}

bool TShapeFile::SetupFields(const std::vector<TShapeFileFieldDef>& Fields) {
  CheckOpen();
  if (Fields.empty()) throw EShapeError(QStringLiteral("Шейп-должен иметь хотя бы один атрибут"));
  std::vector<TShapeFileFieldDef> defs = Fields;
  for (auto& d : defs) d.Name = d.Name.left(10);
  // Columns are compared by position, and names are left out because a rename needs no new table.
  // The size of a date or logical column is not compared either, since AddField fixes it at 8 and
  // 1.
  bool differs = defs.size() != FFields.size();
  for (size_t i = 0; !differs && i < defs.size(); ++i) {
    const TShapeField& f = *FFields[i];
    if (f.FieldKind() != defs[i].FieldKind) differs = true;
    else if ((f.FieldKind() == fkNumeric || f.FieldKind() == fkString) && f.Size() != defs[i].Size) differs = true;
    else if (f.FieldKind() == fkNumeric && f.Scale() != defs[i].Scale) differs = true;
  }
  if (differs) {
    // The new table is filled aside first: a value that does not fit its
    // new column raises before this file has lost anything.
    auto temp = CreateInMemory(FShapeType, false);
    temp->FCodePage = FCodePage;
    temp->FLanguageDriver = FLanguageDriver;
    // With AutoRename on, a bad or repeated name becomes AttrN instead of raising.
    for (const auto& d : defs) temp->AddField(d.Name, d.FieldKind, true, true, d.Scale, d.Size);
    // Values follow their columns by name, so a column whose name is absent from the new list is
    // not carried over.
    temp->CopyFigures(this, false);
    DeleteAllFields();
    // Names, sizes and scales come from the temporary file, where AddField has already adjusted
    // them. Records are not widened, since they are about to be dropped and filled again.
    for (const auto& f : temp->FFields) AddField(f->Name(), f->FieldKind(), false, false, f->Scale(), f->Size());
    FShapes->Clear();
    {
      // The copies take fresh records from 0 in order.
      FShapes->FDbfStream->resize(FShapes->FDbfFirstRecord);
      FShapes->ForgetRecord();
    }
    const int32_t count = temp->Shapes()->GetCount();
    TProgressScope progress(count, CopyAttrProgressText(), 150);
    for (int32_t i = 0; i < count; ++i) {
      // Both files must stand on the same shape: Append makes the new one current here, and this
      // call chooses its source.
      temp->SetCurrent(i);
      FShapes->Append(temp->Shapes()->GetShape(i));
      CopyAttrValues(temp.get());
      SetProgressPosition(i + 1);
    }
    return true;
  }
  // Only names can differ here. They are rewritten in the header, while the records, the shapes
  // and the field objects stay. The result says whether any name changed.
  bool renamed = false;
  for (size_t i = 0; i < defs.size(); ++i) {
    TShapeField& f = *FFields[i];
    if (f.Name() == defs[i].Name) continue;
    f.SetName(defs[i].Name);
    QByteArray name = EncodeText(defs[i].Name).left(10);
    name.append(QByteArray(11 - name.size(), '\0'));
    FShapes->FDbfStream->seek(32 + 32 * int64_t(i));
    WriteBuffer(*FShapes->FDbfStream, name.constData(), 11);
    renamed = true;
  }
  return renamed;
}

// Copies from the source's current record to this file's current one, pairing columns by name
// without regard to case. Columns without a partner are skipped and keep their value.
void TShapeFile::CopyAttrValues(TShapeFile* Source) {
  if (!Source) return;
  for (int32_t i = 0; i < Source->FieldCount(); ++i) {
    TShapeField* from = Source->GetField(i);
    TShapeField* to = FieldByName(from->Name());
    if (!to) continue;
    // The text as it stands, so nothing passes through a double or a
    // default: an empty column (a null) stays empty, and a value the new
    // column cannot hold raises, naming the column.
    const QString raw = from->AsRaw().trimmed();
    if (raw.isEmpty()) {
      to->WriteColumn(QByteArray());
      continue;
    }
    switch (to->FieldKind()) {
      case fkNumeric:
        // With equal Scale the digits are copied and only aligned anew. Otherwise the number is
        // reformatted: "12.5" going into a Scale of 2 becomes "12.50".
        if (from->FieldKind() == fkNumeric && from->Scale() == to->Scale()) to->WriteNumber(raw.toLatin1());
        else to->SetAsString(raw);
        break;
      case fkString: {
        // Text from a string column is taken untrimmed, so its leading spaces survive; a number
        // loses the spaces that aligned it.
        const QByteArray bytes = EncodeText(from->FieldKind() == fkString ? from->AsRaw() : raw, to->Name());
        // Size counts bytes, so in UTF-8 six two-byte letters need 12. Text that is too long
        // raises here, whereas SetAsRaw would cut it.
        if (bytes.size() > to->Size())
          throw EShapeError(QStringLiteral("Значение \"%1\" не помещается в атрибут \"%2\" (%3 знаков)")
                                .arg(from->AsRaw(), to->Name())
                                .arg(to->Size()));
        to->WriteColumn(bytes);
        break;
      }
      case fkDate:
        // Text from another kind of column must read as YYYYMMDD, so "20240230" raises. A date
        // column's text is taken as it stands.
        if (from->FieldKind() != fkDate && !shapefield::ParseDate(raw).isValid())
          throw EShapeError(QStringLiteral("Значение \"%1\" не является датой (атрибут \"%2\")").arg(raw, to->Name()));
        to->WriteColumn(raw.toLatin1().left(8));
        break;
      // One character is all the column holds, so "True" from a string column is stored as "T".
      case fkBoolean:
        // "?" (unknown) as well as the answers are kept.
        to->WriteColumn(EncodeText(raw.left(1), to->Name()));
        break;
    }
  }
}

}  // namespace tavex
