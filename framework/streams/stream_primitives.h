#pragma once
// Values written one after another into a stream object, little-endian,
// strings in the system's ANSI code page: the building blocks of the
// framework's own binary files. Also the versioned-record check, a stream
// object over an IStream with 64-bit positions (TOleStream), and the file
// streams the framework creates.
//
// Every writer appends with the write-all operation and every reader reads
// with the read-all operation: a short write or read raises EWriteError or
// EReadError (platform/automation/stream.h).

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "core/geometry/records.h"
#include "platform/automation/stream.h"
#include "platform/automation/variant.h"
#include "platform/system/datetime.h"

namespace tavex {

// A stored record is newer than the program understands.
TAVEX_EXCEPTION(EVersionMismatch, Exception);

// The longest string (in bytes, or UTF-16 code units) a reader accepts.
inline constexpr int32_t MaxStreamStringLength = 8388608;

void StreamWriteByte(QIODevice& Stream, uint8_t Value);
uint8_t StreamReadByte(QIODevice& Stream);
int8_t StreamReadShortInt(QIODevice& Stream);
void StreamWriteBoolean(QIODevice& Stream, bool Value);
bool StreamReadBoolean(QIODevice& Stream);  // any non-zero byte is true
void StreamWriteSmallint(QIODevice& Stream, int16_t Value);
int16_t StreamReadSmallint(QIODevice& Stream);
uint16_t StreamReadWord(QIODevice& Stream);
// The low three bytes, lowest first; read back as an unsigned 24-bit value.
void StreamWriteInt24(QIODevice& Stream, int32_t Value);
int32_t StreamReadInt24(QIODevice& Stream);
void StreamWriteInteger(QIODevice& Stream, int32_t Value);
int32_t StreamReadInteger(QIODevice& Stream);
void StreamWriteCardinal(QIODevice& Stream, uint32_t Value);
uint32_t StreamReadCardinal(QIODevice& Stream);
uint32_t StreamReadLongWord(QIODevice& Stream);
void StreamWriteInt64(QIODevice& Stream, int64_t Value);
int64_t StreamReadInt64(QIODevice& Stream);
void StreamWriteSingle(QIODevice& Stream, float Value);
float StreamReadSingle(QIODevice& Stream);
void StreamWriteDouble(QIODevice& Stream, double Value);
double StreamReadDouble(QIODevice& Stream);
TDoublePoint StreamReadDoublePoint(QIODevice& Stream);
TRect StreamReadRect(QIODevice& Stream);
// Xmin, Ymax, Xmax, Ymin.
void StreamWriteFlatRect(QIODevice& Stream, const TFlatRect& Rect);
TFlatRect StreamReadFlatRect(QIODevice& Stream);

// A signed 32-bit byte length, then the bytes in the ANSI code page
// (characters the code page lacks become "?").
void StreamWriteString(QIODevice& Stream, const QString& S);
// A negative length, one above MaxStreamStringLength, or one beyond the
// bytes the stream still holds raises EStreamError "Ошибка чтения из потока"
// before anything is allocated.
QString StreamReadString(QIODevice& Stream);
// A signed 32-bit count of UTF-16 code units, then the code units.
QString StreamReadWideString(QIODevice& Stream);
// A signed 32-bit count, then each string as StreamWriteString writes it.
void StreamWriteStrings(QIODevice& Stream, const QStringList& Strings);
// Clears Strings (when given) and adds what is read; a nil list only skips
// the strings. Returns the count. A count that cannot fit the bytes left
// raises EStreamError.
int32_t StreamReadStrings(QIODevice& Stream, QStringList* Strings);
void StreamWriteSignature(QIODevice& Stream, const QString& Signature);
// Reads a string: true when it is Signature, or AltSignature when that is not empty.
bool StreamCheckSignature(QIODevice& Stream, const QString& Signature, const QString& AltSignature = QString());

void StreamWriteVersion(QIODevice& Stream, int32_t Version);
// Reads Version; when MaxVersion is above -2147483647 and Version exceeds
// it, raises EVersionMismatch naming "[ObjectName]" (or "объекта" for a
// blank name). The position is then just after the version.
void StreamReadVersion(QIODevice& Stream, int32_t& Version, int32_t MaxVersion, const QString& ObjectName);

// Moves forward by Count bytes; nothing for Count <= 0.
void StreamSkip(QIODevice& Stream, int64_t Count);

// A signed 32-bit type tag and its value; unknown tags give Empty.
TVariant StreamReadVariant(QIODevice& Stream);

// A stream object over an IStream, with 64-bit positions and sizes. Failed
// reads and writes answer -1 to the device's callers (so the read-all and
// write-all operations raise); Seek and SetSize raise the IStream's failure.
class TOleStream : public QIODevice {
 public:
  explicit TOleStream(ComPtr<IStream> AStream);
  ~TOleStream() override;

  IStream* Stream() const { return FStream.get(); }
  HRESULT LastError() const { return FLastError; }

  // Origin is STREAM_SEEK_SET, STREAM_SEEK_CUR or STREAM_SEEK_END.
  int64_t Seek(int64_t Offset, uint32_t Origin);
  void SetSize(int64_t NewSize);

  bool isSequential() const override { return false; }
  qint64 size() const override;
  bool seek(qint64 pos) override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 maxSize) override;

 private:
  ComPtr<IStream> FStream;
  HRESULT FLastError = S_OK;
};

// A new file "TMP*.tmp" in the system's temporary folder, for reading and
// writing; the file is gone when the stream is closed (its name is removed
// at once). EFCreateError "Ошибка создания временного файла (%s)" with the
// system's reason.
std::unique_ptr<TFileStream> CreateTemporaryFileStream();

// A file stream with Mode. For fmCreate on an existing file that cannot be
// recreated (held by another stream), the file is opened for reading and
// writing with writes denied to others and cut to 0 bytes; when that fails
// too, EFCreateError "Невозможно создать файл %s". Other failures pass on.
std::unique_ptr<TFileStream> CreateFileStreamEx(const QString& FileName, uint16_t Mode);

// The file's last-write time as the file system stores it (UTC, not turned
// into local time), to the two seconds of the DOS date format; 0 when it
// cannot be had.
TDateTime GetFileStreamDateTime(const QFileDevice& Stream);

}  // namespace tavex
