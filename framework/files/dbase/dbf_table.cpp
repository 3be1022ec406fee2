/*
 * Parses the bytes of a dBase III table into a checked layout and serves field values from it.
 * ReadDbfLayout walks the header once and throws EDbfError at the first inconsistency, so a
 * TDbfTable exists only when its layout has passed. The table keeps the bytes it was given, and
 * the accessors compute positions in them from HeaderLength, RecordLength and a field's Offset,
 * with no record parsed ahead of time. Open adds the file reading and puts the file name in front
 * of a layout error.
 */
#include "framework/files/dbase/dbf_table.h"

#include <QFile>
#include <cstring>

namespace tavex {
namespace {

// The casts to uint8_t stop a char above 0x7F from sign-extending over the other byte: E8 03 gives
// 1000.
int32_t LittleWord(const char* P) { return uint8_t(P[0]) | (uint8_t(P[1]) << 8); }
uint32_t LittleCardinal(const char* P) {
  return uint32_t(uint8_t(P[0])) | (uint32_t(uint8_t(P[1])) << 8) | (uint32_t(uint8_t(P[2])) << 16) |
         (uint32_t(uint8_t(P[3])) << 24);
}

[[noreturn]] void Fail(TDbfFault Fault, const QString& Text) { throw EDbfError(Fault, Text); }

}  // namespace

TDbfLayout ReadDbfLayout(QByteArrayView Data, TDbfDecoder NameDecoder) {
  const int64_t size = Data.size();
  if (size < 32) Fail(TDbfFault::dfHeader, QStringLiteral("Заголовок DBF-файла обрезан"));
  const char* d = Data.data();
  if (uint8_t(d[0]) != 3) Fail(TDbfFault::dfVersion, QStringLiteral("Файл не является таблицей dBase III"));
  TDbfLayout layout;
  const uint32_t records = LittleCardinal(d + 4);
  layout.HeaderLength = LittleWord(d + 8);
  layout.RecordLength = LittleWord(d + 10);
  layout.LanguageDriver = uint8_t(d[29]);
  // 33 is the smallest header: 32 fixed bytes and the terminator of an empty field list. With
  // HeaderLength no larger than size, the descriptor loop below may read any byte in front of
  // HeaderLength.
  if (layout.HeaderLength < 33 || layout.HeaderLength > size)
    Fail(TDbfFault::dfHeaderLength, QStringLiteral("Длина заголовка DBF-файла (%1) не соответствует размеру файла").arg(layout.HeaderLength));
  if (layout.RecordLength < 1) Fail(TDbfFault::dfRecordLength, QStringLiteral("Длина записи DBF-файла равна нулю"));
  // The INT32_MAX test keeps the later cast to int32_t exact, and the product is taken in 64 bits
  // so that it cannot overflow. Bytes left over after the last record are accepted.
  if (records > uint32_t(INT32_MAX) || int64_t(records) * layout.RecordLength > size - layout.HeaderLength)
    Fail(TDbfFault::dfRecordCount, QStringLiteral("Число записей DBF-файла (%1) больше, чем содержит файл").arg(records));
  layout.RecordCount = int32_t(records);
  // Starts at 1 because byte 0 of a record is the deletion flag. Fields of 13 and 5 bytes get
  // offsets 1 and 14 and leave offset at 19, which must then equal RecordLength.
  int32_t offset = 1;
  int64_t at = 32;
  while (true) {
    if (at >= layout.HeaderLength)
      Fail(TDbfFault::dfTerminator, QStringLiteral("Нет признака конца описания полей DBF-файла"));
    if (d[at] == '\x0D') break;
    if (at + 32 > layout.HeaderLength)
      Fail(TDbfFault::dfTerminator, QStringLiteral("Нет признака конца описания полей DBF-файла"));
    const char* f = d + at;
    TDbfField field;
    // A name that fills all 11 bytes has no zero byte and is taken whole.
    QByteArrayView name(f, 11);
    const qsizetype zero = name.indexOf('\0');
    if (zero >= 0) name = name.first(zero);
    field.RawName = name.toByteArray();
    field.Name = NameDecoder(name).trimmed();
    field.Type = f[11];
    switch (field.Type) {
      case 'C': case 'N': case 'F': case 'D': case 'L': break;
      default:
        Fail(TDbfFault::dfFieldType, QStringLiteral("Неподдерживаемый тип поля DBF-файла \"%1\"").arg(field.Name));
    }
    field.Length = uint8_t(f[16]);
    field.Decimals = field.Type == 'N' || field.Type == 'F' ? uint8_t(f[17]) : 0;
    if (field.Length == 0)
      Fail(TDbfFault::dfFieldLength, QStringLiteral("Поле DBF-файла \"%1\" имеет нулевую длину").arg(field.Name));
    field.Offset = offset;
    offset += field.Length;
    layout.Fields.push_back(std::move(field));
    if (layout.Fields.size() > 255) Fail(TDbfFault::dfTooManyFields, QStringLiteral("Слишком много полей в DBF-файле"));
    at += 32;
  }
  if (offset != layout.RecordLength)
    Fail(TDbfFault::dfRecordLength,
         QStringLiteral("Длина записи DBF-файла (%1) не равна сумме длин полей (%2)").arg(layout.RecordLength).arg(offset));
  return layout;
}

// FLayout is computed from FData, not from the moved-out parameter, so FData must stay declared
// before FLayout in the class.
TDbfTable::TDbfTable(QByteArray Data, TDbfDecoder Decoder)
    : FData(std::move(Data)), FDecoder(Decoder), FLayout(ReadDbfLayout(FData, Decoder)) {}

TDbfTable TDbfTable::Open(const QString& FileName, TDbfDecoder Decoder) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(FileName, f.errorString()));
  try {
    return TDbfTable(f.readAll(), Decoder);
  } catch (EDbfError& e) {
    // The exception is caught by reference and rethrown as the same object, so Fault() survives
    // the new message.
    e.SetMessage(FileName + QStringLiteral(": ") + e.Message());
    throw;
  }
}

int32_t TDbfTable::FieldIndex(const QString& Name) const {
  for (size_t i = 0; i < FLayout.Fields.size(); ++i)
    if (FLayout.Fields[i].Name.compare(Name, Qt::CaseInsensitive) == 0) return int32_t(i);
  return -1;
}

int32_t TDbfTable::RequiredField(const QString& Name, const QString& TableName) const {
  const int32_t i = FieldIndex(Name);
  if (i < 0) throw Exception(QStringLiteral("В таблице %1 нет поля %2").arg(TableName, Name));
  return i;
}

bool TDbfTable::IsDeleted(int32_t Record) const {
  return FData.at(qsizetype(FLayout.HeaderLength) + qsizetype(Record) * FLayout.RecordLength) == '*';
}

QByteArrayView TDbfTable::Raw(int32_t Record, int32_t Field) const {
  // at() throws on a bad field index. The returned view points into FData and is valid only while
  // this table lives.
  const TDbfField& f = FLayout.Fields.at(size_t(Field));
  if (Record < 0 || Record >= FLayout.RecordCount) throw Exception(QStringLiteral("Номер записи DBF-файла вне диапазона"));
  return QByteArrayView(FData.constData() + qsizetype(FLayout.HeaderLength) + qsizetype(Record) * FLayout.RecordLength +
                            f.Offset,
                        f.Length);
}

QString TDbfTable::Value(int32_t Record, int32_t Field) const {
  QByteArrayView raw = Raw(Record, Field);
  while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\0')) raw.chop(1);
  while (!raw.isEmpty() && raw.front() == ' ') raw = raw.sliced(1);
  return FDecoder(raw);
}

}  // namespace tavex
