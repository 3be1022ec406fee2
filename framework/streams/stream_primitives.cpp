/*
 * Turns numbers, strings, lists, rectangles and tagged variants into little-endian bytes on a
 * QIODevice and back. The typed functions mostly end in two templates, which copy a value through
 * a byte array and hand it to WriteBuffer or ReadBuffer, so a short transfer raises there. Lengths
 * and counts read from a stream are checked against the bytes left before memory is reserved or a
 * loop starts. TOleStream lets the same functions work over an IStream, taking its own position as
 * the true one and moving the IStream to it before each transfer. The remaining functions create
 * file streams and read a file's time.
 */
#include "framework/streams/stream_primitives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/automation/safecall.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/environment.h"

namespace tavex {
namespace {

// Going through a byte array makes the stored order independent of the processor and of the
// alignment of Value. A 16-bit -2 is stored as FE FF on every machine.
template <class T>
void StreamWriteLE(QIODevice& Stream, T Value) {
  uint8_t bytes[sizeof(T)];
  qToLittleEndian(Value, bytes);
  WriteBuffer(Stream, bytes, sizeof(T));
}

template <class T>
T StreamReadLE(QIODevice& Stream) {
  uint8_t bytes[sizeof(T)];
  ReadBuffer(Stream, bytes, sizeof(T));
  return qFromLittleEndian<T>(bytes);
}

[[noreturn]] void RaiseStreamStringTooLong() { throw EStreamError(QStringLiteral("Ошибка чтения из потока")); }

// The bytes the stream still holds; -1 when the stream cannot tell.
int64_t StreamBytesLeft(const QIODevice& Stream) {
  // A sequential device has no usable size, so -1 switches the length-against-size checks off; for
  // strings the fixed limit then remains as the bound.
  if (Stream.isSequential()) return -1;
  // The position may lie past the end, for instance after a seek; the result is then 0, which must
  // not be confused with the -1 above.
  return std::max<int64_t>(0, Stream.size() - Stream.pos());
}

// A stored length: refused when negative, above the limit or beyond the
// bytes left (Unit bytes per element).
int32_t CheckedStreamLength(QIODevice& Stream, int32_t Length, int Unit) {
  if (Length < 0 || Length > MaxStreamStringLength) RaiseStreamStringTooLong();
  const int64_t left = StreamBytesLeft(Stream);
  // Length counts elements while left counts bytes. Six UTF-16 units with 10 bytes left give 6 * 2
  // = 12 > 10 and are refused.
  if (left >= 0 && static_cast<int64_t>(Length) * Unit > left) RaiseStreamStringTooLong();
  return Length;
}

}  // namespace

void StreamWriteByte(QIODevice& Stream, uint8_t Value) { WriteBuffer(Stream, &Value, 1); }
uint8_t StreamReadByte(QIODevice& Stream) {
  uint8_t b = 0;
  ReadBuffer(Stream, &b, 1);
  return b;
}
int8_t StreamReadShortInt(QIODevice& Stream) { return static_cast<int8_t>(StreamReadByte(Stream)); }
void StreamWriteBoolean(QIODevice& Stream, bool Value) { StreamWriteByte(Stream, Value ? 1 : 0); }
bool StreamReadBoolean(QIODevice& Stream) { return StreamReadByte(Stream) != 0; }
void StreamWriteSmallint(QIODevice& Stream, int16_t Value) { StreamWriteLE(Stream, Value); }
int16_t StreamReadSmallint(QIODevice& Stream) { return StreamReadLE<int16_t>(Stream); }
uint16_t StreamReadWord(QIODevice& Stream) { return StreamReadLE<uint16_t>(Stream); }

void StreamWriteInt24(QIODevice& Stream, int32_t Value) {
  // The shifts work on the unsigned value, so a negative one simply loses its top byte: -2 is
  // FFFFFFFE and is stored as FE FF FF.
  const auto v = static_cast<uint32_t>(Value);
  const uint8_t bytes[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
  WriteBuffer(Stream, bytes, 3);
}

int32_t StreamReadInt24(QIODevice& Stream) {
  uint8_t bytes[3];
  ReadBuffer(Stream, bytes, 3);
  // No sign is restored: the largest result is 0xFFFFFF, so a stored -2 comes back as 16777214.
  // Callers that need negative values must convert them themselves.
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
}

void StreamWriteInteger(QIODevice& Stream, int32_t Value) { StreamWriteLE(Stream, Value); }
int32_t StreamReadInteger(QIODevice& Stream) { return StreamReadLE<int32_t>(Stream); }
void StreamWriteCardinal(QIODevice& Stream, uint32_t Value) { StreamWriteLE(Stream, Value); }
uint32_t StreamReadCardinal(QIODevice& Stream) { return StreamReadLE<uint32_t>(Stream); }
uint32_t StreamReadLongWord(QIODevice& Stream) { return StreamReadLE<uint32_t>(Stream); }
void StreamWriteInt64(QIODevice& Stream, int64_t Value) { StreamWriteLE(Stream, Value); }
int64_t StreamReadInt64(QIODevice& Stream) { return StreamReadLE<int64_t>(Stream); }
void StreamWriteSingle(QIODevice& Stream, float Value) { StreamWriteLE(Stream, Value); }
float StreamReadSingle(QIODevice& Stream) { return StreamReadLE<float>(Stream); }
void StreamWriteDouble(QIODevice& Stream, double Value) { StreamWriteLE(Stream, Value); }
double StreamReadDouble(QIODevice& Stream) { return StreamReadLE<double>(Stream); }

TDoublePoint StreamReadDoublePoint(QIODevice& Stream) {
  TDoublePoint p;
  p.X = StreamReadDouble(Stream);
  p.Y = StreamReadDouble(Stream);
  return p;
}

// Each field is read in a statement of its own because the stored order is the statement order.
// Calls passed as arguments of one function could run in another order and swap the fields.
TRect StreamReadRect(QIODevice& Stream) {
  TRect r;
  r.Left = StreamReadInteger(Stream);
  r.Top = StreamReadInteger(Stream);
  r.Right = StreamReadInteger(Stream);
  r.Bottom = StreamReadInteger(Stream);
  return r;
}

// Ymax comes before Ymin in the stored form. StreamReadFlatRect must keep the same order, or the
// vertical bounds change places without an error.
void StreamWriteFlatRect(QIODevice& Stream, const TFlatRect& Rect) {
  StreamWriteDouble(Stream, Rect.Xmin);
  StreamWriteDouble(Stream, Rect.Ymax);
  StreamWriteDouble(Stream, Rect.Xmax);
  StreamWriteDouble(Stream, Rect.Ymin);
}

TFlatRect StreamReadFlatRect(QIODevice& Stream) {
  TFlatRect r;
  r.Xmin = StreamReadDouble(Stream);
  r.Ymax = StreamReadDouble(Stream);
  r.Xmax = StreamReadDouble(Stream);
  r.Ymin = StreamReadDouble(Stream);
  return r;
}

void StreamWriteString(QIODevice& Stream, const QString& S) {
  // The conversion comes first because the stored length counts ANSI bytes, not the QString's code
  // units. An empty string is stored as four zero bytes.
  const QByteArray bytes = StringToAnsi(S);
  StreamWriteInteger(Stream, static_cast<int32_t>(bytes.size()));
  WriteBuffer(Stream, bytes.constData(), bytes.size());
}

QString StreamReadString(QIODevice& Stream) {
  const int32_t length = CheckedStreamLength(Stream, StreamReadInteger(Stream), 1);
  if (length == 0) return QString();
  QByteArray bytes(length, Qt::Uninitialized);
  ReadBuffer(Stream, bytes.data(), length);
  return AnsiToString(bytes);
}

QString StreamReadWideString(QIODevice& Stream) {
  const int32_t count = CheckedStreamLength(Stream, StreamReadInteger(Stream), 2);
  if (count == 0) return QString();
  QByteArray bytes(static_cast<qsizetype>(count) * 2, Qt::Uninitialized);
  ReadBuffer(Stream, bytes.data(), bytes.size());
  QString s(count, Qt::Uninitialized);
  // Units are joined byte by byte, low byte first: 16 04 gives U+0416. A character outside the
  // basic plane simply takes two units, and both are counted in the length.
  for (int32_t i = 0; i < count; ++i) s[i] = QChar(qFromLittleEndian<uint16_t>(bytes.constData() + 2 * i));
  return s;
}

void StreamWriteStrings(QIODevice& Stream, const QStringList& Strings) {
  StreamWriteInteger(Stream, static_cast<int32_t>(Strings.size()));
  for (const QString& s : Strings) StreamWriteString(Stream, s);
}

int32_t StreamReadStrings(QIODevice& Stream, QStringList* Strings) {
  // Clearing comes before the count is read, so a refused count leaves the list empty and not with
  // its old content. A failure inside the loop leaves the strings read up to then.
  if (Strings) Strings->clear();
  const int32_t count = StreamReadInteger(Stream);
  // Every string takes at least its 4-byte length.
  const int64_t left = StreamBytesLeft(Stream);
  if (count < 0 || (left >= 0 && static_cast<int64_t>(count) * 4 > left)) RaiseStreamStringTooLong();
  for (int32_t i = 0; i < count; ++i) {
    // The string is decoded even without a list, so skipping applies the same length checks and
    // ends at the same position as reading.
    QString s = StreamReadString(Stream);
    if (Strings) Strings->append(std::move(s));
  }
  return count;
}

void StreamWriteSignature(QIODevice& Stream, const QString& Signature) { StreamWriteString(Stream, Signature); }

bool StreamCheckSignature(QIODevice& Stream, const QString& Signature, const QString& AltSignature) {
  const QString s = StreamReadString(Stream);
  // The stored string is consumed whatever the answer. Without the isEmpty test, a stored empty
  // string would match the default AltSignature.
  return s == Signature || (!AltSignature.isEmpty() && s == AltSignature);
}

void StreamWriteVersion(QIODevice& Stream, int32_t Version) { StreamWriteInteger(Stream, Version); }

void StreamReadVersion(QIODevice& Stream, int32_t& Version, int32_t MaxVersion, const QString& ObjectName) {
  // Version is set before the check, so the caller has the stored number even when the exception
  // is raised.
  Version = StreamReadInteger(Stream);
  // A MaxVersion of -2147483647 or INT32_MIN turns the check off, and any stored version is
  // accepted.
  if (MaxVersion > -2147483647 && Version > MaxVersion) {
    const QString name = ObjectName.trimmed();
    const QString what = name.isEmpty() ? QStringLiteral("объекта") : u'[' + name + u']';
    throw EVersionMismatch(
        QStringLiteral("Необходимо обновить версию программы, т.к. произошла ошибка версии при считывании %1").arg(what));
  }
}

void StreamSkip(QIODevice& Stream, int64_t Count) {
  if (Count > 0) Stream.seek(Stream.pos() + Count);
}

TVariant StreamReadVariant(QIODevice& Stream) {
  const int32_t tag = StreamReadInteger(Stream);
  switch (tag) {
    case varEmpty: return TVariant();
    case varNull: return TVariant::Null();
    case varSmallint: return TVariant(StreamReadSmallint(Stream));
    case varInteger: return TVariant(StreamReadInteger(Stream));
    // Widened to double, so a value stored under varSingle comes back with the type varDouble. The
    // varCurrency value below is likewise stored and returned as a double.
    case varSingle: return TVariant(static_cast<double>(StreamReadSingle(Stream)));
    case varDouble:
    case varCurrency: return TVariant(StreamReadDouble(Stream));
    case varDate: return TVariant::Date(StreamReadDouble(Stream));
    case varOleStr: return TVariant(StreamReadWideString(Stream));
    case varBoolean: return TVariant(StreamReadBoolean(Stream));
    case varByte: return TVariant(StreamReadByte(Stream));
    case varString: return TVariant::NativeString(StreamReadString(Stream));
    case varArray: {
      // Each code unit carries one byte; a unit above 255 is no byte array.
      const QString s = StreamReadWideString(Stream);
      QByteArray bytes(s.size(), Qt::Uninitialized);
      for (qsizetype i = 0; i < s.size(); ++i) {
        // The whole string has been read by now, so the stream stands after the value even when
        // the result is Empty.
        if (s[i].unicode() > 0xFF) return TVariant();
        bytes[i] = static_cast<char>(s[i].unicode());
      }
      return TVariant::FromBytes(bytes);
    }
    // Only the four tag bytes are consumed here: the length of an unknown value cannot be told, so
    // whatever follows is left for the caller.
    default: return TVariant();
  }
}

// ---------------------------------------------------------------------------
// TOleStream

TOleStream::TOleStream(ComPtr<IStream> AStream) : FStream(std::move(AStream)) {
  // The device must be open before it can be positioned. Unbuffered keeps QIODevice from reading
  // ahead, so each request reaches the IStream with its own size.
  QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
  uint64_t position = 0;
  // The device takes over the place where the IStream stands. The base class's seek only records
  // the number and does not move the IStream again.
  if (FStream && Succeeded(FStream->Seek(0, STREAM_SEEK_CUR, &position)))
    QIODevice::seek(static_cast<qint64>(position));
}

TOleStream::~TOleStream() { QIODevice::close(); }

int64_t TOleStream::Seek(int64_t Offset, uint32_t Origin) {
  if (!FStream) OleCheck(E_POINTER);
  uint64_t position = 0;
  // The stream's own position follows this device's.
  OleCheck(FStream->Seek(pos(), STREAM_SEEK_SET, nullptr));
  // With STREAM_SEEK_CUR the offset counts from the position set just above. When this call fails,
  // the exception leaves pos() as it was.
  OleCheck(FStream->Seek(Offset, Origin, &position));
  QIODevice::seek(static_cast<qint64>(position));
  return static_cast<int64_t>(position);
}

void TOleStream::SetSize(int64_t NewSize) {
  if (!FStream) OleCheck(E_POINTER);
  // Checked before the cast below, which would turn -1 into a huge unsigned size.
  if (NewSize < 0) OleCheck(STG_E_INVALIDFUNCTION);
  OleCheck(FStream->SetSize(static_cast<uint64_t>(NewSize)));
}

// Failure is answered with 0, so the string readers then see no bytes left and refuse a non-empty
// string.
qint64 TOleStream::size() const {
  uint64_t size = 0;
  if (!FStream || Failed(FStream->GetSize(&size))) return 0;
  return static_cast<qint64>(size);
}

bool TOleStream::seek(qint64 pos) {
  if (!FStream || pos < 0) return false;
  FLastError = FStream->Seek(pos, STREAM_SEEK_SET, nullptr);
  if (Failed(FLastError)) return false;
  return QIODevice::seek(pos);
}

qint64 TOleStream::readData(char* data, qint64 maxSize) {
  if (!FStream) return -1;
  FLastError = FStream->Seek(pos(), STREAM_SEEK_SET, nullptr);
  if (Failed(FLastError)) return -1;
  qint64 total = 0;
  while (total < maxSize) {
    // IStream counts are 32-bit, while maxSize is 64-bit. A request of 2.5 GiB is passed on as
    // chunks of 1, 1 and 0.5 GiB.
    const auto chunk = static_cast<uint32_t>(std::min<qint64>(maxSize - total, 1 << 30));
    uint32_t n = 0;
    FLastError = FStream->Read(data + total, chunk, &n);
    if (Failed(FLastError)) return -1;
    total += n;
    // A short chunk means the end of the data; the caller gets the smaller total, or 0 at the very
    // end.
    if (n < chunk) break;
  }
  return total;
}

qint64 TOleStream::writeData(const char* data, qint64 maxSize) {
  if (!FStream) return -1;
  FLastError = FStream->Seek(pos(), STREAM_SEEK_SET, nullptr);
  if (Failed(FLastError)) return -1;
  qint64 total = 0;
  while (total < maxSize) {
    const auto chunk = static_cast<uint32_t>(std::min<qint64>(maxSize - total, 1 << 30));
    uint32_t n = 0;
    FLastError = FStream->Write(data + total, chunk, &n);
    total += n;
    // Bytes already stored are reported in place of the error, so the device position advances
    // past them. FLastError keeps the reason, and -1 is left for the case where nothing was
    // written.
    if (Failed(FLastError)) return total ? total : -1;
    if (n < chunk) break;
  }
  return total;
}

// ---------------------------------------------------------------------------
// File streams

std::unique_ptr<TFileStream> CreateTemporaryFileStream() {
  QByteArray path = QFile::encodeName(TempFolder() + QStringLiteral("/TMPXXXXXX.tmp"));
  // The 4 is the length of ".tmp", which must stay behind the six X characters. The call writes
  // the chosen name into path, and the later steps use that name.
  const int fd = ::mkstemps(path.data(), 4);
  if (fd < 0)
    throw EFCreateError(QStringLiteral("Ошибка создания временного файла (%1)")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fchmod(fd, 0644);
  ::unlink(path.constData());
  // The name is already removed, so the stream works through the descriptor and carries the name
  // only as information; the file's data lasts until the descriptor is closed.
  return std::make_unique<TFileStream>(fd, QFile::decodeName(path), QIODevice::ReadWrite);
}

std::unique_ptr<TFileStream> CreateFileStreamEx(const QString& FileName, uint16_t Mode) {
  if (Mode != fmCreate) return std::make_unique<TFileStream>(FileName, Mode);
  QString why;
  try {
    return std::make_unique<TFileStream>(FileName, fmCreate);
  } catch (const EFCreateError& e) {
    // For a missing file, opening the existing one cannot help, so the first exception goes on
    // unchanged. Otherwise its text is copied, since the exception object ends with this handler.
    if (!QFile::exists(FileName)) throw;
    why = e.Message();
  }
  std::unique_ptr<TFileStream> stream;
  try {
    // Opening comes before cutting: if another stream's sharing forbids this mode, the file keeps
    // its content.
    stream = std::make_unique<TFileStream>(FileName, fmOpenReadWrite | fmShareDenyWrite);
  } catch (const EStreamError&) {
  }
  // The first failure's reason stands (a link refused by the save rule says
  // so), not a bare "cannot create".
  if (!stream || !stream->resize(0)) throw EFCreateError(why);
  return stream;
}

TDateTime GetFileStreamDateTime(const QFileDevice& Stream) {
  struct stat st {};
  const int fd = Stream.handle();
  // A closed file has the handle -1 and gets 0 here, as does a failed fstat.
  if (fd < 0 || ::fstat(fd, &st) != 0) return 0;
  // The DOS date format holds 1980 to 2107 in two-second steps.
  const int64_t seconds = st.st_mtim.tv_sec;
  if (seconds < 315532800 || seconds >= 4354819200) return 0;
  // 25569 is the day number of 1970-01-01 counted from 1899-12-30. For 1622548803 the odd second
  // is dropped, and 1622548802 / 86400 is just over 18779.5, giving 44348.5, noon, plus two
  // seconds.
  return 25569.0 + static_cast<double>(seconds - seconds % 2) / 86400.0;
}

}  // namespace tavex
