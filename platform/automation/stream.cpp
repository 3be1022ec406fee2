/*
 * Gives bytes two faces: a QIODevice or a byte array behind IStream, which answers with result
 * codes, and a file opened by mode word, which throws. Both IStream classes work out seek targets
 * with one helper, and bytes in memory are resized through another that turns a failed allocation
 * into an answer. The adapter keeps no position of its own and asks the device, while the memory
 * stream tracks FPosition apart from its bytes. TFileStream opens the descriptor, locks it,
 * empties the file when creating, and then hands the descriptor to QFile; that order must stay.
 */
#include "platform/automation/stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "platform/system/save_file.h"

namespace tavex {
namespace {

// The new position of a seek, or false when it would fall before 0 or
// overflow.
bool IStreamSeekTarget(int64_t Position, int64_t Size, int64_t Move, uint32_t Origin, int64_t& Target) {
  // With Size 6, a Move of -2 from STREAM_SEEK_END gives 4; a Move of -10 from Position 6 gives -4
  // and is refused. Target may already hold that value, so callers use it only after true.
  int64_t base = 0;
  switch (Origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = Position; break;
    case STREAM_SEEK_END: base = Size; break;
    default: return false;
  }
  if (__builtin_add_overflow(base, Move, &Target)) return false;
  return Target >= 0;
}

// The most a byte array in memory may hold.
constexpr int64_t kMaxMemoryStreamBytes = std::numeric_limits<qsizetype>::max() / 2;

// Resizes, answering a failure instead of raising.
bool TryResizeStreamBytes(QByteArray& Bytes, int64_t Size) {
  if (Size > kMaxMemoryStreamBytes) return false;
  try {
    // The explicit fill makes an extension or a gap read as zeros; a plain resize would leave the
    // new bytes uninitialised.
    Bytes.resize(static_cast<qsizetype>(Size), '\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

QString FileStreamErrorText(int Code) { return QString::fromLocal8Bit(std::strerror(Code)); }

}  // namespace

// ---------------------------------------------------------------------------
// TStreamAdapter

TStreamAdapter::TStreamAdapter(QIODevice* Stream, TStreamOwnership Ownership)
    : FStream(Stream), FOwnership(Ownership) {}

TStreamAdapter::~TStreamAdapter() {
  // A borrowed device must outlive the adapter; an owned one must be allocated with new and
  // deleted by nobody else.
  if (FOwnership == soOwned) delete FStream;
}

bool TStreamAdapter::GetInterface(const TGUID& iid, void** obj) {
  // The cast picks the IStream part of the object before its type is lost in void*. No reference
  // is added here, because QueryInterface does that.
  if (iid == IStream::IID) {
    *obj = static_cast<IStream*>(this);
    return true;
  }
  return TComObject::GetInterface(iid, obj);
}

HRESULT TStreamAdapter::Read(void* Buffer, uint32_t Count, uint32_t* BytesRead) {
  // Cleared first, so a failing call reports 0 bytes.
  if (BytesRead) *BytesRead = 0;
  if (!FStream || (!Buffer && Count)) return STG_E_INVALIDPOINTER;
  // A Count of 0 never reaches the device, which is why a null Buffer is accepted with it.
  const qint64 n = Count ? FStream->read(static_cast<char*>(Buffer), Count) : 0;
  if (n < 0) return STG_E_READFAULT;
  if (BytesRead) *BytesRead = static_cast<uint32_t>(n);
  return S_OK;
}

HRESULT TStreamAdapter::Write(const void* Buffer, uint32_t Count, uint32_t* BytesWritten) {
  if (BytesWritten) *BytesWritten = 0;
  if (!FStream || (!Buffer && Count)) return STG_E_INVALIDPOINTER;
  const qint64 n = Count ? FStream->write(static_cast<const char*>(Buffer), Count) : 0;
  if (n < 0) return STG_E_WRITEFAULT;
  if (BytesWritten) *BytesWritten = static_cast<uint32_t>(n);
  // A partial write still reports its bytes: 3 of 5 written sets BytesWritten to 3 and answers
  // STG_E_MEDIUMFULL.
  return n == Count ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT TStreamAdapter::Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) {
  if (!FStream) return STG_E_INVALIDPOINTER;
  int64_t target = 0;
  if (!IStreamSeekTarget(FStream->pos(), FStream->size(), Move, Origin, target)) return STG_E_INVALIDFUNCTION;
  // A seek to the current position skips the device, so asking for the position with a Move of 0
  // from STREAM_SEEK_CUR works even where the device cannot seek.
  if (target != FStream->pos() && !FStream->seek(target)) return STG_E_INVALIDFUNCTION;
  if (NewPosition) *NewPosition = static_cast<uint64_t>(FStream->pos());
  return S_OK;
}

HRESULT TStreamAdapter::SetSize(uint64_t NewSize) {
  if (!FStream) return STG_E_INVALIDPOINTER;
  // Larger values would turn negative in the signed casts below.
  if (NewSize > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return STG_E_INVALIDFUNCTION;
  // Remembered before the resize and restored by the final seek. At position 5, a cut to 2 bytes
  // leaves a file at 5 and a QBuffer at 2.
  const qint64 position = FStream->pos();
  if (auto* file = qobject_cast<QFileDevice*>(FStream)) {
    if (!file->resize(static_cast<qint64>(NewSize))) return STG_E_MEDIUMFULL;
  } else if (auto* buffer = qobject_cast<QBuffer*>(FStream)) {
    // QBuffer has no resize of its own, so its byte array is changed directly.
    if (!TryResizeStreamBytes(buffer->buffer(), static_cast<int64_t>(NewSize))) return STG_E_MEDIUMFULL;
  } else {
    return STG_E_INVALIDFUNCTION;
  }
  // Devices keep a read buffer: seeking drops it. The position stays, but a
  // buffer would fill a position beyond its end at once, so there it stops
  // at the end.
  FStream->seek(qobject_cast<QBuffer*>(FStream) ? std::min<qint64>(position, FStream->size()) : position);
  return S_OK;
}

HRESULT TStreamAdapter::GetSize(uint64_t* Size) {
  if (!FStream || !Size) return STG_E_INVALIDPOINTER;
  *Size = static_cast<uint64_t>(FStream->size());
  return S_OK;
}

ComPtr<IStream> CreateStreamAdapter(QIODevice* Stream, TStreamOwnership Ownership) {
  // MakeComObject returns the object with a count of 1; the converted pointer makes it 2, and the
  // temporary's release leaves the caller the single reference.
  return ComPtr<IStream>(MakeComObject<TStreamAdapter>(Stream, Ownership));
}

// ---------------------------------------------------------------------------
// TMemoryIStream

TMemoryIStream::TMemoryIStream(const QByteArray& Initial) : FBytes(Initial) {}

bool TMemoryIStream::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IStream::IID) {
    *obj = static_cast<IStream*>(this);
    return true;
  }
  return TComObject::GetInterface(iid, obj);
}

HRESULT TMemoryIStream::Read(void* Buffer, uint32_t Count, uint32_t* BytesRead) {
  if (BytesRead) *BytesRead = 0;
  if (!Buffer && Count) return STG_E_INVALIDPOINTER;
  // A position at or beyond the end leaves 0 bytes, still S_OK. With 6 bytes and position 3, a
  // Count of 8 copies 3.
  const int64_t available = FPosition < FBytes.size() ? FBytes.size() - FPosition : 0;
  const int64_t n = std::min<int64_t>(available, Count);
  if (n > 0) std::memcpy(Buffer, FBytes.constData() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  if (BytesRead) *BytesRead = static_cast<uint32_t>(n);
  return S_OK;
}

HRESULT TMemoryIStream::Write(const void* Buffer, uint32_t Count, uint32_t* BytesWritten) {
  if (BytesWritten) *BytesWritten = 0;
  if (!Buffer && Count) return STG_E_INVALIDPOINTER;
  // Returning here keeps an empty write at a position beyond the end from extending the stream.
  if (!Count) return S_OK;
  const int64_t end = FPosition + Count;
  // With 6 bytes and position 8, writing 1 byte grows the array to 9, and bytes 6 and 7 become
  // zeros. If growth fails, the position has not moved.
  if (end > FBytes.size() && !TryResizeStreamBytes(FBytes, end)) return STG_E_MEDIUMFULL;
  // The non-const data() detaches a shared array, so the caller's Initial is not written through.
  std::memcpy(FBytes.data() + FPosition, Buffer, Count);
  FPosition = end;
  if (BytesWritten) *BytesWritten = Count;
  return S_OK;
}

HRESULT TMemoryIStream::Seek(int64_t Move, uint32_t Origin, uint64_t* NewPosition) {
  int64_t target = 0;
  if (!IStreamSeekTarget(FPosition, FBytes.size(), Move, Origin, target)) return STG_E_INVALIDFUNCTION;
  FPosition = target;
  if (NewPosition) *NewPosition = static_cast<uint64_t>(FPosition);
  return S_OK;
}

HRESULT TMemoryIStream::SetSize(uint64_t NewSize) {
  // The limit is compared unsigned, before the signed cast. FPosition is left alone, so a cut may
  // leave it beyond the end.
  if (NewSize > static_cast<uint64_t>(kMaxMemoryStreamBytes) || !TryResizeStreamBytes(FBytes, static_cast<int64_t>(NewSize)))
    return STG_E_MEDIUMFULL;
  return S_OK;
}

HRESULT TMemoryIStream::GetSize(uint64_t* Size) {
  if (!Size) return STG_E_INVALIDPOINTER;
  *Size = static_cast<uint64_t>(FBytes.size());
  return S_OK;
}

ComPtr<IStream> CreateMemoryIStream(const QByteArray& Initial) {
  return ComPtr<IStream>(MakeComObject<TMemoryIStream>(Initial));
}

// ---------------------------------------------------------------------------
// TFileStream

QString SharingViolationText() {
  return QStringLiteral("Процесс не может получить доступ к файлу, так как этот файл занят другим процессом");
}

TFileStream::TFileStream(const QString& FileName, uint16_t Mode) : FFileName(FileName) {
  // All eight high bits must be set, hence the comparison with fmCreate and not with 0.
  const bool create = (Mode & fmCreate) == fmCreate;
  // For example, 0x0022 splits into access 2 (read and write) and share 0x20 (deny write).
  const int access = Mode & 0x0F;
  const int share = Mode & 0xF0;
  // This never returns. A descriptor already open must be closed before the call, since no
  // destructor of this class runs when its constructor throws.
  auto fail = [&](const QString& reason) {
    const QString text = create ? QStringLiteral("Невозможно создать файл \"%1\". %2")
                                : QStringLiteral("Невозможно открыть файл \"%1\". %2");
    if (create) throw EFCreateError(text.arg(FileName, reason));
    throw EFOpenError(text.arg(FileName, reason));
  };
  // Access 3 to 15 is refused, but with fmCreate these bits are ignored and the file opens for
  // reading and writing.
  if (!create && access > 2) fail(FileStreamErrorText(EINVAL));

  int flags = O_CLOEXEC;
  QIODevice::OpenMode openMode;
  if (create || access == 2) {
    flags |= O_RDWR;
    openMode = QIODevice::ReadWrite;
  } else if (access == 1) {
    flags |= O_WRONLY;
    openMode = QIODevice::WriteOnly;
  } else {
    flags |= O_RDONLY;
    openMode = QIODevice::ReadOnly;
  }
  if (create) flags |= O_CREAT;

  // A stream that writes is opened as a save is: its path walked folder by
  // folder, a link planted by another account in a shared folder refused.
  int fd = -1;
  if (create || access != 0) {
    QString refusal;
    fd = OpenSaveTarget(FileName, flags, 0666, refusal);
    if (fd < 0 && !refusal.isEmpty()) fail(refusal);
  } else {
    fd = ::open(QFile::encodeName(FileName).constData(), flags, 0666);
  }
  // The reason comes from errno, so nothing that may change it belongs between the open and this
  // line.
  if (fd < 0) fail(FileStreamErrorText(errno));

  // Reading with deny-write (0x0020) takes the shared lock, so two such readers coexist; the same
  // sharing with write access (0x0022) takes the exclusive one.
  const bool exclusive = create || share == fmShareCompat || share == fmShareExclusive ||
                         share == fmShareDenyRead || (share == fmShareDenyWrite && access != 0);
  // LOCK_NB fails at once instead of waiting. The lock belongs to this open of the file, so two
  // streams in one process exclude each other too.
  if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    // Saved because close may overwrite errno.
    const int code = errno;
    ::close(fd);
    fail(code == EWOULDBLOCK ? SharingViolationText() : FileStreamErrorText(code));
  }
  // Emptied only once the lock is held, so a file in use keeps its content.
  if (create && ::ftruncate(fd, 0) != 0) {
    const int code = errno;
    ::close(fd);
    fail(FileStreamErrorText(code));
  }
  // Once this succeeds, QFile closes the descriptor, which also ends the lock; until then it is
  // closed by hand.
  if (!open(fd, openMode, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    fail(errorString());
  }
}

TFileStream::TFileStream(int Handle, const QString& FileName, QIODevice::OpenMode OpenMode) : FFileName(FileName) {
  // The handle is closed even when this throws, so the caller must not close it again. No lock is
  // taken on this path.
  if (!open(Handle, OpenMode, QFileDevice::AutoCloseHandle)) {
    ::close(Handle);
    throw EFOpenError(QStringLiteral("Невозможно открыть файл \"%1\". %2").arg(FileName, errorString()));
  }
}

TFileStream::~TFileStream() { close(); }

// ---------------------------------------------------------------------------
// Read-all and write-all

void ReadBuffer(QIODevice& Stream, void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  // Bytes got by a short read stay consumed: the position is not put back before the throw.
  if (Stream.read(static_cast<char*>(Buffer), Count) != Count)
    throw EReadError(QStringLiteral("Ошибка чтения из потока"));
}

void WriteBuffer(QIODevice& Stream, const void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  if (Stream.write(static_cast<const char*>(Buffer), Count) != Count)
    throw EWriteError(QStringLiteral("Ошибка записи в поток"));
}

}  // namespace tavex
