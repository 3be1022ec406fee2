#pragma once
// A read-only dBase III table: the header, the field descriptors and the
// records with their deletion flag, every count and length checked against
// the bytes that are there before anything is read. Text is decoded with the
// code page the caller gives, since files in the field often declare a
// language driver that does not match their bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "platform/system/exception.h"

namespace tavex {

// What is wrong with a damaged table; callers with their own messages map it.
enum class TDbfFault { dfHeader, dfVersion, dfHeaderLength, dfRecordLength, dfRecordCount, dfTerminator,
                       dfFieldType, dfFieldLength, dfTooManyFields };

class EDbfError : public Exception {
 public:
  EDbfError(TDbfFault Fault, const QString& Message) : Exception(Message), FFault(Fault) {}
  TDbfFault Fault() const { return FFault; }

 private:
  TDbfFault FFault;
};

struct TDbfField {
  QString Name;
  QByteArray RawName;     // as stored, up to its first zero byte
  char Type = 'C';        // C, N, F, D or L
  int32_t Offset = 0;     // within the record, after the deletion flag
  int32_t Length = 0;
  int32_t Decimals = 0;
};

// The checked layout of a table.
struct TDbfLayout {
  int32_t RecordCount = 0;
  int32_t HeaderLength = 0;
  int32_t RecordLength = 0;
  uint8_t LanguageDriver = 0;
  std::vector<TDbfField> Fields;
};

using TDbfDecoder = QString (*)(QByteArrayView);

// Reads and checks the layout of the whole file's bytes; EDbfError when
// they are not a dBase III table whose records all lie inside them.
// NameDecoder decodes the field names.
TDbfLayout ReadDbfLayout(QByteArrayView Data, TDbfDecoder NameDecoder);

class TDbfTable {
 public:
  TDbfTable(QByteArray Data, TDbfDecoder Decoder);
  // Opens the file read-only and reads it whole; the file is never written.
  static TDbfTable Open(const QString& FileName, TDbfDecoder Decoder);

  int32_t RecordCount() const { return FLayout.RecordCount; }
  int32_t FieldCount() const { return int32_t(FLayout.Fields.size()); }
  const TDbfField& Field(int32_t Index) const { return FLayout.Fields.at(size_t(Index)); }
  const TDbfLayout& Layout() const { return FLayout; }
  // The field's index by name in any letter case; -1 when absent.
  int32_t FieldIndex(const QString& Name) const;
  // As FieldIndex, raising "В таблице ... нет поля ..." when absent.
  int32_t RequiredField(const QString& Name, const QString& TableName) const;

  bool IsDeleted(int32_t Record) const;
  // The field's bytes as stored (padding included).
  QByteArrayView Raw(int32_t Record, int32_t Field) const;
  // The field's text, decoded, without the padding on either side.
  QString Value(int32_t Record, int32_t Field) const;

 private:
  QByteArray FData;
  TDbfDecoder FDecoder;
  TDbfLayout FLayout;
};

}  // namespace tavex
