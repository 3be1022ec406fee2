#pragma once
// Byte streams as the system's code expects them: the IStream interface
// (read, write, 64-bit seek from start, current position or end, size and
// truncation), adapters that present a QIODevice as an IStream (borrowed or
// owned), an IStream in memory, file streams opened by the platform's mode
// word, and the platform's stream errors with the read-all and write-all
// operations of stream objects. A "stream object" is a QIODevice.

#include <QFile>
#include <QString>
#include <cstdint>

#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

class QIODevice;

namespace tavex {

// The platform's stream errors.
TAVEX_EXCEPTION(EStreamError, Exception);
TAVEX_EXCEPTION(EFCreateError, EStreamError);
TAVEX_EXCEPTION(EFOpenError, EStreamError);
TAVEX_EXCEPTION(EReadError, EStreamError);
TAVEX_EXCEPTION(EWriteError, EStreamError);

// Result codes of streams.
inline constexpr HRESULT STG_E_INVALIDFUNCTION = MakeHResult(0x80030001u);
inline constexpr HRESULT STG_E_ACCESSDENIED = MakeHResult(0x80030005u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = MakeHResult(0x80030009u);
inline constexpr HRESULT STG_E_WRITEFAULT = MakeHResult(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = MakeHResult(0x8003001Eu);
inline constexpr HRESULT STG_E_MEDIUMFULL = MakeHResult(0x80030070u);

// Origins of IStream::Seek.
inline constexpr uint32_t STREAM_SEEK_SET = 0;
inline constexpr uint32_t STREAM_SEEK_CUR = 1;
inline constexpr uint32_t STREAM_SEEK_END = 2;

class IStream : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{0000000C-0000-0000-C000-000000000046}"_guid;
  // Reads up to Count bytes; fewer (S_OK) at the end of the stream.
  virtual HRESULT Read(void* Buffer, uint32_t Count, uint32_t* BytesRead) = 0;
  // Writes at the position, extending the stream as needed (a gap left by a
  // seek beyond the end reads as zeros).
  virtual HRESULT Write(const void* Buffer, uint32_t Count, uint32_t* BytesWritten) = 0;
  // A position below 0 fails with STG_E_INVALIDFUNCTION and moves nothing;
  // beyond the end is allowed. NewPosition may be nil.
  virtual HRESULT Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) = 0;
  // Cuts or extends (with zeros) the stream; the position is kept.
  virtual HRESULT SetSize(uint64_t NewSize) = 0;
  virtual HRESULT GetSize(uint64_t* Size) = 0;

 protected:
  ~IStream() = default;
};

// Whether an adapter deletes the device it presents when it is released.
enum TStreamOwnership { soReference, soOwned };

// An IStream over a QIODevice (a file, a buffer, a TOleStream ...). SetSize
// works on files and buffers; on other devices it fails. A QBuffer fills a
// seek beyond its end with zeros at once, and keeps no position beyond it.
class TStreamAdapter : public TComObject, public IStream {
 public:
  TStreamAdapter(QIODevice* Stream, TStreamOwnership Ownership = soReference);
  ~TStreamAdapter() override;

  QIODevice* Stream() const { return FStream; }
  TStreamOwnership Ownership() const { return FOwnership; }

  HRESULT Read(void* Buffer, uint32_t Count, uint32_t* BytesRead) override;
  HRESULT Write(const void* Buffer, uint32_t Count, uint32_t* BytesWritten) override;
  HRESULT Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) override;
  HRESULT SetSize(uint64_t NewSize) override;
  HRESULT GetSize(uint64_t* Size) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  QIODevice* FStream;
  TStreamOwnership FOwnership;
};

ComPtr<IStream> CreateStreamAdapter(QIODevice* Stream, TStreamOwnership Ownership = soReference);

// An IStream holding its bytes in memory.
class TMemoryIStream : public TComObject, public IStream {
 public:
  explicit TMemoryIStream(const QByteArray& Initial = QByteArray());

  const QByteArray& Bytes() const { return FBytes; }
  int64_t Position() const { return FPosition; }

  HRESULT Read(void* Buffer, uint32_t Count, uint32_t* BytesRead) override;
  HRESULT Write(const void* Buffer, uint32_t Count, uint32_t* BytesWritten) override;
  HRESULT Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) override;
  HRESULT SetSize(uint64_t NewSize) override;
  HRESULT GetSize(uint64_t* Size) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  QByteArray FBytes;
  int64_t FPosition = 0;
};

ComPtr<IStream> CreateMemoryIStream(const QByteArray& Initial = QByteArray());

// The platform's file-open mode word: the access in bits 0 to 3, the sharing
// in bits 4 to 7; fmCreate creates the file (or empties an existing one).
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;
inline constexpr uint16_t fmCreate = 0xFF00;

// A file opened by the mode word. Sharing is emulated with advisory locks
// (flock) that every TFileStream takes and honours: compatibility,
// exclusive and deny-read sharing, and deny-write with write access, take
// the exclusive lock; deny-write for reading and deny-none take the shared
// lock. So a reader denying writes keeps every writer but a deny-none one
// out, and nobody opens a file held exclusively or held for writing with
// writes denied (not even a deny-none reader, which the platform would let
// in). Programs that take no locks are not kept out.
class TFileStream : public QFile {
 public:
  // EFOpenError (EFCreateError for fmCreate) with the file name and the
  // system's reason; a file held by another TFileStream against the asked
  // sharing is a sharing violation.
  TFileStream(const QString& FileName, uint16_t Mode);
  // Takes over an open descriptor (closed with the stream); FileName is
  // only remembered.
  TFileStream(int Handle, const QString& FileName, QIODevice::OpenMode OpenMode);
  ~TFileStream() override;

  const QString& FileName() const { return FFileName; }
  int Handle() const { return handle(); }

 private:
  QString FFileName;
};

// The message of a sharing violation.
QString SharingViolationText();

// The read-all and write-all operations of stream objects: a short read or
// write raises EReadError "Ошибка чтения из потока" or EWriteError
// "Ошибка записи в поток". Count <= 0 does nothing.
void ReadBuffer(QIODevice& Stream, void* Buffer, int64_t Count);
void WriteBuffer(QIODevice& Stream, const void* Buffer, int64_t Count);

}  // namespace tavex
