/*
 * Reads and writes property streams in a binary layout: a signature, a packed number, the root's
 * four-byte pointer field, then data blocks and directory tables. While writing, small values
 * collect in the current directory's in-memory table, whereas blocks and pictures go straight to
 * the stream at FAppendPosition. Closing a directory saves its table there and patches the pointer
 * field that leads to it; a stack holds the parents, so sub-directories close first. Clear and
 * CreateDir make tables in writing mode, while OpenRoot and OpenDir load tables for reading.
 * Readers look a name up in the current table and decode its payload through a bounds-checked
 * cursor.
 */
#include "framework/streams/property_stream_binary.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/streams/graphics.h"
#include "platform/automation/safecall.h"
#include "platform/system/ansi_codec.h"

namespace tavex {
namespace {

constexpr char kBinarySignature[] = "PrpStrmTavexSoft";
// The largest value four groups of seven bits can hold, 2^28 - 1. It bounds everything stored
// through PackNumber, including the size of a table's value area.
constexpr uint32_t kBinaryMaxPacked = 268435455;

[[noreturn]] void RaiseBinaryUnknown() {
  throw EPropertyStream(QStringLiteral("Неизвестный формат данных в потоке"));
}

[[noreturn]] void RaiseBinaryMode() {
  throw EPropertyStream(QStringLiteral("Недопустимый режим работы с PropertyStream"));
}

int64_t BinaryPos(IStream* S) {
  uint64_t p = 0;
  OleCheck(S->Seek(0, STREAM_SEEK_CUR, &p));
  return static_cast<int64_t>(p);
}

int64_t BinarySize(IStream* S) {
  uint64_t size = 0;
  OleCheck(S->GetSize(&size));
  // The size is clamped so that the signed comparisons made with it elsewhere cannot see a
  // negative number.
  return static_cast<int64_t>(std::min<uint64_t>(size, std::numeric_limits<int64_t>::max()));
}

void BinarySeek(IStream* S, int64_t Position) { OleCheck(S->Seek(Position, STREAM_SEEK_SET, nullptr)); }

void BinaryWriteAll(IStream* S, const void* Data, int64_t Count) {
  const auto* in = static_cast<const char*>(Data);
  while (Count > 0) {
    // IStream counts are 32 bits wide, so larger data goes out in pieces of at most 1 GiB.
    const auto chunk = static_cast<uint32_t>(std::min<int64_t>(Count, 1 << 30));
    uint32_t n = 0;
    OleCheck(S->Write(in, chunk, &n));
    // A short write counts as failure even when the call itself reports success, because the
    // positions recorded in the tables assume that every byte arrived.
    if (n != chunk) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
    in += n;
    Count -= n;
  }
}

// False when the stream ends first.
bool BinaryReadAll(IStream* S, void* Data, int64_t Count) {
  auto* out = static_cast<char*>(Data);
  while (Count > 0) {
    const auto chunk = static_cast<uint32_t>(std::min<int64_t>(Count, 1 << 30));
    uint32_t n = 0;
    OleCheck(S->Read(out, chunk, &n));
    // A short read is legal for an IStream, so the loop goes on with the rest; only zero bytes
    // means the end. Data may then be partly filled.
    if (n == 0) return false;
    out += n;
    Count -= n;
  }
  return true;
}

// A packed number from the stream; more than four bytes are damage.
uint32_t BinaryReadPacked(IStream* S) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t b = 0;
    // At the end of the stream the value gathered so far is returned, which is 0 when not one byte
    // was left.
    if (!BinaryReadAll(S, &b, 1)) return v;
    // The most significant group comes first: bytes 130 and 44 give 2, then 2 * 128 + 44 = 300. A
    // clear top bit marks the last byte.
    v = v * 128 + (b & 127);
    if (!(b & 128)) return v;
  }
  RaiseBinaryUnknown();
}

// Reads fields of an entry's payload; a field running past the payload
// clears Ok and reads as zero.
struct TBinaryCursor {
  const char* P;
  const char* End;
  // Once cleared it stays cleared, and later reads give zero without moving P. Callers can
  // therefore read a whole record and test Ok once before using any of it.
  bool Ok = true;

  bool Take(void* Out, qsizetype N) {
    // The remaining distance is compared instead of computing P + N, which could point beyond the
    // buffer.
    if (!Ok || End - P < N) {
      Ok = false;
      std::memset(Out, 0, static_cast<size_t>(N));
      return false;
    }
    std::memcpy(Out, P, static_cast<size_t>(N));
    P += N;
    return true;
  }
  template <class T>
  T Get() {
    // Going through a byte array avoids unaligned access, since payloads start at arbitrary
    // offsets, and makes the result independent of the machine's byte order.
    uint8_t bytes[sizeof(T)];
    Take(bytes, sizeof(T));
    return qFromLittleEndian<T>(bytes);
  }
  uint32_t Packed() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      if (!Ok || P >= End) {
        Ok = false;
        return 0;
      }
      const auto b = static_cast<uint8_t>(*P++);
      v = v * 128 + (b & 127);
      if (!(b & 128)) return v;
    }
    // The fourth byte still announced a continuation. This is the same limit as in
    // BinaryReadPacked, reported through Ok instead of an exception.
    Ok = false;
    return 0;
  }
};

template <class T>
void BinaryPut(QByteArray& Out, T Value) {
  uint8_t bytes[sizeof(T)];
  qToLittleEndian(Value, bytes);
  Out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

void BinaryPutGuid(QByteArray& Out, const TGUID& G) {
  // The fields are written one by one in little-endian order, the order in which ReadGUID takes
  // them back; D4 is a plain byte sequence and has no byte order.
  BinaryPut<uint32_t>(Out, G.D1);
  BinaryPut<uint16_t>(Out, G.D2);
  BinaryPut<uint16_t>(Out, G.D3);
  Out.append(reinterpret_cast<const char*>(G.D4), 8);
}

// The kinds that have a payload layout in BinaryPayloadLength. pikLongString (13) and pikAny are
// therefore refused by Add and by Load.
bool BinaryKindStored(int Kind) { return Kind >= 3 && Kind <= 22 && Kind != 12 && Kind != 13; }

// The payload length of an entry at P (kind byte excluded), or -1 when it
// does not fit before End.
qsizetype BinaryPayloadLength(uint8_t Kind, const char* P, const char* End) {
  TBinaryCursor c{P, End};
  switch (Kind) {
    // Kinds of fixed length return it without looking at End, so the caller still has to compare
    // the result with the bytes that remain. A directory's payload is the position of its pointer
    // field.
    case pikDirectory: case pikInteger: return 4;
    // For pikBinary the eight bytes are the block's position and size, two 32-bit numbers; the
    // block itself lies outside the table.
    case pikBinary: case pikDouble: case pikDate: case pikInt64: case pikXYint: return 8;
    case pikBoolean: return 1;
    case pikGUID: case pikXY: return 16;
    case pikXYZ: return 24;
    case pikXYZM: return 32;
    case pikIdXY: return 20;
    case pikIdXYZ: return 28;
    case pikIdXYZM: return 36;
    case pikString: {
      const uint32_t n = c.Packed();
      // The length prefix counts as payload: a string of 300 bytes has a two-byte prefix and needs
      // 302.
      return c.Ok ? (c.P - P) + qsizetype(n) : -1;
    }
    case pikWideString: {
      const uint32_t n = c.Packed();
      // The prefix counts UTF-16 code units, hence two bytes for each.
      return c.Ok ? (c.P - P) + 2 * qsizetype(n) : -1;
    }
    case pikImage: {
      // A picture's payload is a 32-bit position and four packed numbers. The second packed number
      // is the byte count and the last two are width and height, as WriteImage lays them out.
      c.Get<uint32_t>();
      for (int i = 0; i < 4; ++i) c.Packed();
      return c.Ok ? c.P - P : -1;
    }
    default: return -1;
  }
}

// Names joined by commas; names with blanks, control characters, commas or
// quotes are quoted, inner quotes doubled.
QString BinaryJoinNames(const std::vector<QString>& Names) {
  // An empty list becomes a pair of quotes, so the text of a saved table has a length of at least
  // 2. BinarySplitNames turns it into one empty name, which Load does not mind because the item
  // count is 0.
  if (Names.empty()) return QStringLiteral("\"\"");
  QString text;
  for (size_t i = 0; i < Names.size(); ++i) {
    if (i) text += u',';
    const QString& n = Names[i];
    const bool quote = n.isEmpty() || std::any_of(n.begin(), n.end(), [](QChar ch) {
      return ch.unicode() <= 32 || ch == u',' || ch == u'"';
    });
    if (!quote) {
      text += n;
    } else {
      text += u'"';
      text += QString(n).replace(QStringLiteral("\""), QStringLiteral("\"\""));
      text += u'"';
    }
  }
  return text;
}

// The comma text split back: quoted parts with doubled quotes; blanks
// outside quotes separate as commas do; the text ends at a zero character.
std::vector<QString> BinarySplitNames(const QString& Text) {
  std::vector<QString> names;
  qsizetype i = 0;
  const qsizetype zero = Text.indexOf(QChar(0));
  const qsizetype n = zero < 0 ? Text.size() : zero;
  auto skipBlanks = [&] {
    while (i < n && Text[i].unicode() >= 1 && Text[i].unicode() <= 32) ++i;
  };
  skipBlanks();
  while (i < n) {
    QString item;
    if (Text[i] == u'"') {
      // Inside quotes only a lone quote ends the name. For example, the text a,"b ""c""",d splits
      // into a, then b "c", then d.
      ++i;
      while (i < n) {
        if (Text[i] == u'"') {
          if (i + 1 < n && Text[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += Text[i++];
      }
    } else {
      while (i < n && Text[i].unicode() > 32 && Text[i] != u',') item += Text[i++];
    }
    names.push_back(item);
    skipBlanks();
    if (i < n && Text[i] == u',') {
      ++i;
      skipBlanks();
      // A comma at the very end stands for one more, empty name: "a," gives two names. Without
      // this the list would be one name short of its offsets.
      if (i == n) names.emplace_back();
    }
  }
  return names;
}

}  // namespace

QByteArray PackNumber(uint32_t V) {
  // Larger values would need a fifth byte, which both packed readers treat as damage.
  if (V > kBinaryMaxPacked) throw Exception(QStringLiteral("Слишком большое число для упаковки"));
  QByteArray out;
  // Leading groups are written only when needed, and each but the last carries the continuation
  // bit. 300 exceeds 127 but not 16383, so it becomes (2 | 128) = 130 followed by 44.
  if (V > 2097151) out.append(char(((V >> 21) & 127) | 128));
  if (V > 16383) out.append(char(((V >> 14) & 127) | 128));
  if (V > 127) out.append(char(((V >> 7) & 127) | 128));
  out.append(char(V & 127));
  return out;
}

// ---------------------------------------------------------------------------
// Table

void TPropertyStreamTable::Add(const QString& Name, uint8_t Kind, const QByteArray& Payload) {
  // An item without a name could not be found again, so it is dropped silently.
  if (Name.isEmpty()) return;
  if (!BinaryKindStored(Kind)) RaiseBinaryUnknown();
  const auto position = static_cast<uint32_t>(FStream.size());
  // Save stores the size of this area as a packed number. Checking here, with 1 for the kind byte,
  // raises at the item that would overflow instead of when the directory is closed.
  if (qsizetype(position) + 1 + Payload.size() > qsizetype(kBinaryMaxPacked))
    throw Exception(QStringLiteral("Слишком большое число для упаковки"));
  FStream.append(char(Kind));
  FStream.append(Payload);
  FList.emplace(Name, position);
  // The cached order holds iterators into FList and has to be rebuilt after an insertion.
  FOrdered.reset();
  ++FCount;
}

std::optional<TPropertyStreamTable::TEntry> TPropertyStreamTable::Find(const QString& Name) const {
  const auto it = FList.find(Name);
  if (it == FList.end() || it->second >= uint32_t(FStream.size())) return std::nullopt;
  TEntry e;
  e.Kind = static_cast<uint8_t>(FStream[it->second]);
  // The entry points into this table's own buffer. It is valid only until the next Add or Load and
  // while the table lives, so decode it before changing the table or closing the directory.
  e.Data = FStream.constData() + it->second + 1;
  // The size runs to the end of the whole area, not to the end of this item. The kind, or the
  // item's own length prefix, decides how much of it belongs to the payload.
  e.Size = FStream.size() - it->second - 1;
  return e;
}

const std::vector<TPropertyStreamTable::TNames::const_iterator>& TPropertyStreamTable::Ordered() const {
  // The index list is built on the first request and reused, so walking a directory by index does
  // not step through FList again for each item.
  if (!FOrdered) {
    std::vector<TNames::const_iterator> all;
    all.reserve(FList.size());
    for (auto it = FList.begin(); it != FList.end(); ++it) all.push_back(it);
    FOrdered = std::move(all);
  }
  return *FOrdered;
}

bool TPropertyStreamTable::NameAt(int32_t Index, QString& Name) const {
  const auto& all = Ordered();
  if (Index < 0 || size_t(Index) >= all.size()) return false;
  Name = all[size_t(Index)]->first;
  return true;
}

void TPropertyStreamTable::Save(IStream* Stream) const {
  QByteArray out = PackNumber(static_cast<uint32_t>(FCount));
  std::vector<QString> names;
  names.reserve(FList.size());
  uint32_t largest = 0;
  // Names are taken in FList's order and the offsets below are written in the same order. Load
  // pairs them purely by index, so the two loops must keep matching.
  for (const auto& [name, position] : FList) {
    names.push_back(name);
    largest = std::max(largest, position);
  }
  QByteArray text;
  // Names are stored only in the code page. An unsuitable name therefore raises when the directory
  // is closed, not when the item is written.
  if (!TryStringToAnsi(BinaryJoinNames(names), text))
    throw EPropertyStream(QStringLiteral("Имена элементов нельзя записать в поток: в них есть символы вне кодовой "
                                         "страницы 1251"));
  out += PackNumber(static_cast<uint32_t>(text.size()));
  if (!text.isEmpty()) {
    out += text;
    // One width serves all offsets and follows from the largest: up to 255 takes one byte, 300
    // takes two, 65536 and above takes four.
    const int width = largest < 256 ? 1 : largest >= 65536 ? 4 : 2;
    out.append(char(width));
    for (const auto& entry : FList) {
      if (width == 1) out.append(char(entry.second));
      else if (width == 2) BinaryPut<uint16_t>(out, static_cast<uint16_t>(entry.second));
      else BinaryPut<uint32_t>(out, entry.second);
    }
    out += PackNumber(static_cast<uint32_t>(FStream.size()));
    out += FStream;
  }
  // The table is assembled in memory and written in one go, so an unsuitable name or an oversized
  // number raises before any of its bytes reach the stream.
  BinaryWriteAll(Stream, out.constData(), out.size());
}

void TPropertyStreamTable::Load(IStream* Stream) {
  FList.clear();
  FOrdered.reset();
  FStream.clear();
  FCount = 0;
  const int64_t size = BinarySize(Stream);
  const uint32_t count = BinaryReadPacked(Stream);
  const uint32_t length = BinaryReadPacked(Stream);
  // Without names there is nothing more to read and the table stays empty, whatever the count
  // said.
  if (length == 0) return;
  // Each length is compared with what is left of the stream before memory is reserved, so a
  // damaged number cannot demand a huge buffer.
  if (length > size - BinaryPos(Stream)) RaiseBinaryUnknown();
  QByteArray text(qsizetype(length), Qt::Uninitialized);
  if (!BinaryReadAll(Stream, text.data(), length)) RaiseBinaryUnknown();
  const std::vector<QString> names = BinarySplitNames(AnsiToString(text));
  uint8_t width = 0;
  if (!BinaryReadAll(Stream, &width, 1) || (width != 1 && width != 2 && width != 4)) RaiseBinaryUnknown();
  // Surplus names are tolerated, but each offset needs a name. The product is formed in 64 bits so
  // that it cannot wrap.
  if (count > names.size() || int64_t(count) * width > size - BinaryPos(Stream)) RaiseBinaryUnknown();
  QByteArray offsets(qsizetype(count) * width, Qt::Uninitialized);
  if (!BinaryReadAll(Stream, offsets.data(), offsets.size())) RaiseBinaryUnknown();
  const uint32_t area = BinaryReadPacked(Stream);
  if (area > size - BinaryPos(Stream)) RaiseBinaryUnknown();
  FStream = QByteArray(qsizetype(area), Qt::Uninitialized);
  if (!BinaryReadAll(Stream, FStream.data(), area)) RaiseBinaryUnknown();
  const char* areaEnd = FStream.constData() + FStream.size();
  for (uint32_t i = 0; i < count; ++i) {
    const uchar* o = reinterpret_cast<const uchar*>(offsets.constData()) + size_t(i) * width;
    const uint32_t offset = width == 1 ? *o : width == 2 ? qFromLittleEndian<uint16_t>(o) : qFromLittleEndian<uint32_t>(o);
    // At least the kind byte has to lie inside the area, since it is read next.
    if (offset >= area) RaiseBinaryUnknown();
    const auto kind = static_cast<uint8_t>(FStream[offset]);
    const char* payload = FStream.constData() + offset + 1;
    const qsizetype need = BinaryPayloadLength(kind, payload, areaEnd);
    if (need < 0 || need > areaEnd - payload) RaiseBinaryUnknown();
    // Blocks, pictures and sub-directories must lie inside the stream.
    TBinaryCursor c{payload, areaEnd};
    if (kind == pikDirectory) {
      // Only the four-byte pointer field is checked here. The table it leads to is checked when
      // the directory is opened, in LoadTableAt.
      if (int64_t(c.Get<uint32_t>()) + 4 > size) RaiseBinaryUnknown();
    } else if (kind == pikBinary) {
      const int64_t at = c.Get<uint32_t>();
      // The 32-bit position is widened first, so the sum of position and size cannot wrap around
      // and pass the test.
      if (at + c.Get<uint32_t>() > size) RaiseBinaryUnknown();
    } else if (kind == pikImage) {
      const int64_t at = c.Get<uint32_t>();
      c.Packed();
      if (at + c.Packed() > size) RaiseBinaryUnknown();
    }
    if (names[i].isEmpty()) continue;
    FList.emplace(names[i], offset);
  }
  // The count follows the items actually kept, so that it agrees with the indexes NameAt accepts.
  FCount = static_cast<int32_t>(FList.size());
}

// ---------------------------------------------------------------------------
// Format

namespace {
std::unique_ptr<TPropertyStream> CreateBinaryPropertyStream(const ComPtr<IStream>& Stream, const QString& StreamType) {
  return std::make_unique<TPropertyStreamBinary>(Stream, StreamType);
}
}  // namespace

const TPropertyStreamFormat TPropertyStreamBinary::Format{
    QStringLiteral("TPropertyStreamBinary"), &TPropertyStreamBinary::IsValidStream, &CreateBinaryPropertyStream};

bool TPropertyStreamBinary::IsValidStream(IStream* Stream, const QString&) {
  if (!Stream) return false;
  uint64_t position = 0;
  if (Failed(Stream->Seek(0, STREAM_SEEK_CUR, &position))) return false;
  char head[16];
  uint32_t read = 0;
  const HRESULT hr = Stream->Read(head, 16, &read);
  // The position goes back before the result is judged, also after a failed read. The constructor
  // and further format tests rely on starting from the same place.
  Stream->Seek(static_cast<int64_t>(position), STREAM_SEEK_SET, nullptr);
  return Succeeded(hr) && read == 16 && std::memcmp(head, kBinarySignature, 16) == 0;
}

TPropertyStreamBinary::TPropertyStreamBinary(const QString& StreamType)
    : TPropertyStreamBinary(CreateMemoryIStream(), StreamType) {}

TPropertyStreamBinary::TPropertyStreamBinary(const ComPtr<IStream>& Stream, const QString& StreamType)
    : TDirectAccessPropertyStream(StreamType), FBaseStream(Stream) {
  if (!FBaseStream) throw EPropertyStream(QStringLiteral("Поток не должен быть пустым"));
  IStream* s = FBaseStream.get();
  if (IsValidStream(s, StreamType)) {
    // The test left the position at the signature, which is now skipped together with the packed
    // number after it; that number's value is not examined.
    BinarySeek(s, BinaryPos(s) + 16);
    BinaryReadPacked(s);
    FPositionOfRootDirectory = BinaryPos(s);
    OpenRoot();
  } else {
    uint32_t written = 0;
    // Without the signature the stream is started anew: writing begins at the current position,
    // and Clear cuts off whatever follows the header.
    OleCheck(s->Write(kBinarySignature, 16, &written));
    if (written != 16) throw EPropertyStream(QStringLiteral("Ошибка записи в поток"));
    const QByteArray version = PackNumber(0);
    BinaryWriteAll(s, version.constData(), version.size());
    // In a stream that started empty this is 17: 16 bytes of signature and one byte for the packed
    // 0. The root's pointer field occupies bytes 17 to 20 and data begins at 21.
    FPositionOfRootDirectory = BinaryPos(s);
    Clear();
  }
}

TPropertyStreamBinary::~TPropertyStreamBinary() {
  try {
    // This has to run here and not in the base destructor, where a virtual call could no longer
    // reach this class's Close. Exceptions are held back because one leaving a destructor ends the
    // program.
    CloseAll();
  } catch (const std::exception&) {
    // A stream that fails while its tables are written keeps what it has.
  }
}

void TPropertyStreamBinary::Clear() {
  // Open directories are closed before the cut, so no table in writing mode is left to be saved
  // into the emptied stream later.
  CloseAll();
  IStream* s = FBaseStream.get();
  OleCheck(s->SetSize(static_cast<uint64_t>(FPositionOfRootDirectory)));
  FStack.clear();
  FLevel = 0;
  FCurrentStackElement.Table = std::make_unique<TPropertyStreamTable>(true);
  FCurrentStackElement.OffsetOfPointerToCurrentTable = FPositionOfRootDirectory;
  BinarySeek(s, FPositionOfRootDirectory);
  const uint32_t zero = 0;
  // Reserves the root's pointer field; Close fills it once the position of the table is known.
  BinaryWriteAll(s, &zero, 4);
  FAppendPosition = FPositionOfRootDirectory + 4;
}

int32_t TPropertyStreamBinary::GetCount() {
  return FCurrentStackElement.Table ? FCurrentStackElement.Table->Count() : 0;
}

std::unique_ptr<TPropertyStreamTable> TPropertyStreamBinary::LoadTableAt(int64_t Position) {
  IStream* s = FBaseStream.get();
  const int64_t size = BinarySize(s);
  if (Position < 0 || Position + 4 > size) RaiseBinaryUnknown();
  BinarySeek(s, Position);
  uint8_t field[4];
  if (!BinaryReadAll(s, field, 4)) RaiseBinaryUnknown();
  // The field holds a distance counted from its own end, the counterpart of the calculation in
  // Close.
  const int64_t table = Position + 4 + qFromLittleEndian<uint32_t>(field);
  // A table position exactly at the end is let through; Load then reads zeros there and yields an
  // empty table.
  if (table > size) RaiseBinaryUnknown();
  BinarySeek(s, table);
  auto result = std::make_unique<TPropertyStreamTable>(false);
  result->Load(s);
  return result;
}

void TPropertyStreamBinary::OpenRoot() {
  // Saves the tables still being written, so a stream just filled can be read back at once. The
  // root comes back in reading mode, and adding items to it then raises; only Clear starts writing
  // again.
  CloseAll();
  FStack.clear();
  FLevel = 0;
  // Emptied before loading, so that a damaged root leaves no current directory instead of an
  // outdated one.
  FCurrentStackElement.Table.reset();
  FCurrentStackElement.OffsetOfPointerToCurrentTable = FPositionOfRootDirectory;
  FCurrentStackElement.Table = LoadTableAt(FPositionOfRootDirectory);
}

TPropertyStreamTable& TPropertyStreamBinary::WritableTable() {
  // Raised for a directory opened for reading and also after the root was closed, when no table is
  // left.
  if (!FCurrentStackElement.Table || !FCurrentStackElement.Table->WritingMode()) RaiseBinaryMode();
  return *FCurrentStackElement.Table;
}

uint32_t TPropertyStreamBinary::Append(const void* Data, int64_t Size) {
  // Positions are stored in 32 bits, so the stream may not grow past what they can address.
  if (FAppendPosition + Size > int64_t(std::numeric_limits<uint32_t>::max()))
    throw EPropertyStream(QStringLiteral("Размер потока превышает 4294967295 байт"));
  // Readers may have moved the stream's position since the last write, so each append seeks first.
  BinarySeek(FBaseStream.get(), FAppendPosition);
  BinaryWriteAll(FBaseStream.get(), Data, Size);
  const auto at = static_cast<uint32_t>(FAppendPosition);
  FAppendPosition += Size;
  return at;
}

void TPropertyStreamBinary::AddEntry(const QString& Name, uint8_t Kind, const QByteArray& Payload) {
  WritableTable().Add(Name, Kind, Payload);
}

std::optional<TPropertyStreamTable::TEntry> TPropertyStreamBinary::Entry(const QString& Name) const {
  if (!FCurrentStackElement.Table) return std::nullopt;
  return FCurrentStackElement.Table->Find(Name);
}

void TPropertyStreamBinary::CreateDir(const QString& Name) {
  TPropertyStreamTable& table = WritableTable();
  // An empty name is refused as well: Add would ignore it, and the new directory could never be
  // reached.
  if (Name.isEmpty() || table.Find(Name))
    throw EPropertyStream(QStringLiteral("Элемент с указанным именем уже существует"));
  const int64_t p = FAppendPosition;
  QByteArray payload;
  // The entry records the absolute position of the pointer field, not of the table, whose place is
  // unknown until the directory is closed.
  BinaryPut<uint32_t>(payload, static_cast<uint32_t>(p));
  table.Add(Name, pikDirectory, payload);
  const uint32_t zero = 0;
  Append(&zero, 4);
  // The reference taken above is not used past this point, because the parent's table now belongs
  // to the stack.
  FStack.push_back(std::move(FCurrentStackElement));
  FCurrentStackElement = TPropertyStreamStackElement();
  FCurrentStackElement.Table = std::make_unique<TPropertyStreamTable>(true);
  FCurrentStackElement.OffsetOfPointerToCurrentTable = p;
  ++FLevel;
}

bool TPropertyStreamBinary::OpenDir(const QString& Name) {
  const auto e = Entry(Name);
  if (!e || e->Kind != pikDirectory) return false;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  const int64_t position = c.Get<uint32_t>();
  if (!c.Ok) return false;
  // Loaded before anything is pushed, so when a damaged directory raises, the current one and the
  // level stay as they were.
  auto table = LoadTableAt(position);
  FStack.push_back(std::move(FCurrentStackElement));
  FCurrentStackElement = TPropertyStreamStackElement();
  FCurrentStackElement.Table = std::move(table);
  FCurrentStackElement.OffsetOfPointerToCurrentTable = position;
  ++FLevel;
  return true;
}

bool TPropertyStreamBinary::Close() {
  const bool result = FLevel > 0;
  // Directories opened for reading are left without touching the stream.
  if (FCurrentStackElement.Table && FCurrentStackElement.Table->WritingMode()) {
    IStream* s = FBaseStream.get();
    const int64_t field = FCurrentStackElement.OffsetOfPointerToCurrentTable;
    BinarySeek(s, field);
    uint8_t offset[4];
    // With the field at 21 and one block of 10 bytes after it, the append position is 35 and 35 -
    // 21 - 4 = 10 is stored. LoadTableAt gets back 21 + 4 + 10 = 35.
    qToLittleEndian(static_cast<uint32_t>(FAppendPosition - field - 4), offset);
    BinaryWriteAll(s, offset, 4);
    BinarySeek(s, FAppendPosition);
    FCurrentStackElement.Table->Save(s);
    // The table's length is known only after saving, so the new append position is taken from the
    // stream.
    FAppendPosition = BinaryPos(s);
  }
  // After the root is closed no directory is current: lookups find nothing, the count is 0 and
  // writers raise until Clear or OpenRoot is called.
  FCurrentStackElement.Table.reset();
  if (result) {
    FCurrentStackElement = std::move(FStack.back());
    FStack.pop_back();
    --FLevel;
  } else {
    FCurrentStackElement.OffsetOfPointerToCurrentTable = FPositionOfRootDirectory;
  }
  return result;
}

bool TPropertyStreamBinary::ItemExists(const QString& Name) { return Entry(Name).has_value(); }

bool TPropertyStreamBinary::GetItemInfo(int32_t Index, uint8_t& Kind, QString& Name) {
  if (!FCurrentStackElement.Table) return false;
  QString name;
  if (!FCurrentStackElement.Table->NameAt(Index, name)) return false;
  const auto e = FCurrentStackElement.Table->Find(name);
  if (!e) return false;
  // The results are set only after both lookups succeed, so the caller's variables survive a false
  // return.
  Kind = e->Kind;
  Name = name;
  return true;
}

int32_t TPropertyStreamBinary::GetItemSize(const QString& Name) {
  try {
    if (!FCurrentStackElement.Table || FCurrentStackElement.Table->WritingMode()) return 0;
    const auto e = Entry(Name);
    if (!e) return 0;
    TBinaryCursor c{e->Data, e->Data + e->Size};
    switch (e->Kind) {
      case pikDirectory: {
        // The size of a directory is its number of items. It has to be opened for that and closed
        // again, which restores the current directory.
        if (!OpenDir(Name)) return 0;
        const int32_t count = GetCount();
        Close();
        return count;
      }
      case pikBinary: {
        c.Get<uint32_t>();
        return static_cast<int32_t>(std::min<uint32_t>(c.Get<uint32_t>(), std::numeric_limits<int32_t>::max()));
      }
      case pikString: return static_cast<int32_t>(c.Packed());
      case pikImage: {
        c.Get<uint32_t>();
        // Skips the packed number that precedes the byte count.
        c.Packed();
        return static_cast<int32_t>(c.Packed());
      }
      case pikInteger: return 4;
      case pikBoolean: return 1;
      case pikDouble: case pikDate: case pikInt64: case pikXYint: return 8;
      case pikGUID: case pikXY: return 16;
      case pikXYZ: return 24;
      case pikXYZM: return 32;
      case pikIdXY: return 20;
      case pikIdXYZ: return 28;
      case pikIdXYZM: return 36;
      default: return 0;
    }
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------------------
// Writers

void TPropertyStreamBinary::WriteInteger(const QString& Name, int32_t Value, int32_t DefaultValue) {
  // Called for its check alone: writing in the wrong mode raises even when the value equals the
  // default and nothing would be stored. Other writers begin the same way.
  WritableTable();
  if (Value == DefaultValue) return;
  QByteArray p;
  BinaryPut<int32_t>(p, Value);
  AddEntry(Name, pikInteger, p);
}

void TPropertyStreamBinary::WriteInt64(const QString& Name, int64_t Value, int64_t DefaultValue) {
  WritableTable();
  if (Value == DefaultValue) return;
  QByteArray p;
  BinaryPut<int64_t>(p, Value);
  AddEntry(Name, pikInt64, p);
}

void TPropertyStreamBinary::WriteBoolean(const QString& Name, bool Value, bool DefaultValue) {
  WritableTable();
  if (Value == DefaultValue) return;
  AddEntry(Name, pikBoolean, QByteArray(1, Value ? 1 : 0));
}

void TPropertyStreamBinary::WriteDoubleDirect(const QString& Name, double Value) {
  QByteArray p;
  BinaryPut<double>(p, Value);
  AddEntry(Name, pikDouble, p);
}

void TPropertyStreamBinary::WriteDate(const QString& Name, TDateTime Value, TDateTime DefaultValue) {
  WritableTable();
  const bool bothNan = std::isnan(Value) && std::isnan(DefaultValue);
  const double tolerance = std::max(std::min(std::fabs(Value), std::fabs(DefaultValue)) * 1e-12, 1e-12);
  // The tolerance grows with the smaller magnitude: for 45000 and a nearby default it is 4.5e-8.
  // If just one of the values is NaN the comparison is false, so the value is stored.
  if (bothNan || std::fabs(Value - DefaultValue) <= tolerance) return;
  QByteArray p;
  BinaryPut<double>(p, Value);
  AddEntry(Name, pikDate, p);
}

void TPropertyStreamBinary::WriteString(const QString& Name, const QString& Value, const QString& DefaultValue) {
  WritableTable();
  if (Value == DefaultValue) return;
  QByteArray bytes;
  if (TryStringToAnsi(Value, bytes)) {
    AddEntry(Name, pikString, PackNumber(static_cast<uint32_t>(bytes.size())) + bytes);
  } else {
    // Text the code page cannot hold is kept whole as UTF-16.
    QByteArray p = PackNumber(static_cast<uint32_t>(Value.size()));
    for (const QChar ch : Value) BinaryPut<uint16_t>(p, ch.unicode());
    AddEntry(Name, pikWideString, p);
  }
}

void TPropertyStreamBinary::WriteGUID(const QString& Name, const TGUID& GUID) {
  WritableTable();
  // A null GUID is not stored; ReadGUID then answers false.
  if (GUID.IsNull()) return;
  QByteArray p;
  BinaryPutGuid(p, GUID);
  AddEntry(Name, pikGUID, p);
}

template <size_t N>
void TPropertyStreamBinary::WriteDoubles(const QString& Name, uint8_t Kind, bool WithId, int32_t ID,
                                         std::array<double, N> Values) {
  QByteArray p;
  // The identifier precedes the coordinates, so pikIdXY takes 4 + 2 * 8 = 20 bytes, in line with
  // BinaryPayloadLength.
  if (WithId) BinaryPut<int32_t>(p, ID);
  for (double v : Values) BinaryPut<double>(p, v);
  AddEntry(Name, Kind, p);
}

void TPropertyStreamBinary::WriteXY(const QString& Name, double X, double Y) {
  WriteDoubles<2>(Name, pikXY, false, 0, {X, Y});
}
void TPropertyStreamBinary::WriteXYZ(const QString& Name, double X, double Y, double Z) {
  WriteDoubles<3>(Name, pikXYZ, false, 0, {X, Y, Z});
}
void TPropertyStreamBinary::WriteXYZM(const QString& Name, double X, double Y, double Z, double M) {
  WriteDoubles<4>(Name, pikXYZM, false, 0, {X, Y, Z, M});
}
void TPropertyStreamBinary::WriteIdXY(const QString& Name, int32_t ID, double X, double Y) {
  WriteDoubles<2>(Name, pikIdXY, true, ID, {X, Y});
}
void TPropertyStreamBinary::WriteIdXYZ(const QString& Name, int32_t ID, double X, double Y, double Z) {
  WriteDoubles<3>(Name, pikIdXYZ, true, ID, {X, Y, Z});
}
void TPropertyStreamBinary::WriteIdXYZM(const QString& Name, int32_t ID, double X, double Y, double Z, double M) {
  WriteDoubles<4>(Name, pikIdXYZM, true, ID, {X, Y, Z, M});
}

void TPropertyStreamBinary::WriteXYint(const QString& Name, int32_t X, int32_t Y) {
  QByteArray p;
  BinaryPut<int32_t>(p, X);
  BinaryPut<int32_t>(p, Y);
  AddEntry(Name, pikXYint, p);
}

void TPropertyStreamBinary::WriteBinary(const QString& Name, const void* Data, int32_t Size) {
  WritableTable();
  if (Size <= 0 || !Data || Name.isEmpty()) return;
  const uint32_t at = FAppendPosition > int64_t(std::numeric_limits<uint32_t>::max()) ? 0 : uint32_t(FAppendPosition);
  QByteArray p;
  // The block will start at the current append position. AddEntry changes only the in-memory
  // table, so that position still holds when Append runs.
  BinaryPut<uint32_t>(p, at);
  BinaryPut<uint32_t>(p, static_cast<uint32_t>(Size));
  AddEntry(Name, pikBinary, p);
  Append(Data, Size);
}

void TPropertyStreamBinary::WriteImage(const QString& Name, const TGraphic* GR) {
  WritableTable();
  if (!GR || Name.isEmpty()) return;
  QBuffer picture;
  picture.open(QIODevice::WriteOnly);
  GR->SaveToStream(picture);
  const QByteArray& bytes = picture.data();
  QByteArray p;
  BinaryPut<uint32_t>(p, static_cast<uint32_t>(FAppendPosition));
  p += PackNumber(0);
  // The size is clamped before the cast so that an enormous picture cannot wrap to a small number;
  // PackNumber then raises for anything above its limit, before the entry is added.
  p += PackNumber(static_cast<uint32_t>(std::min<qsizetype>(bytes.size(), std::numeric_limits<uint32_t>::max())));
  p += PackNumber(static_cast<uint32_t>(std::max(GR->Width(), 0)));
  p += PackNumber(static_cast<uint32_t>(std::max(GR->Height(), 0)));
  AddEntry(Name, pikImage, p);
  Append(bytes.constData(), bytes.size());
}

// ---------------------------------------------------------------------------
// Readers

int32_t TPropertyStreamBinary::ReadInteger(const QString& Name, int32_t DefaultValue) {
  const auto e = Entry(Name);
  if (!e) return DefaultValue;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  int32_t v = DefaultValue;
  switch (e->Kind) {
    case pikInteger: v = c.Get<int32_t>(); break;
    case pikInt64: v = static_cast<int32_t>(static_cast<uint32_t>(c.Get<int64_t>())); break;
    case pikDouble: {
      const double d = std::nearbyint(c.Get<double>());
      // Written as a negated range test so that NaN, for which both comparisons are false, also
      // gives the default. Rounding comes first: under the usual rounding mode 2.5 reads as 2 and
      // 3.5 as 4.
      if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max())) return DefaultValue;
      v = static_cast<int32_t>(d);
      break;
    }
    default: return DefaultValue;
  }
  return c.Ok ? v : DefaultValue;
}

int64_t TPropertyStreamBinary::ReadInt64(const QString& Name, int64_t DefaultValue) {
  const auto e = Entry(Name);
  if (!e) return DefaultValue;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  int64_t v = DefaultValue;
  switch (e->Kind) {
    case pikInt64: v = c.Get<int64_t>(); break;
    case pikInteger: v = c.Get<uint32_t>(); break;
    case pikDouble: {
      const double d = std::nearbyint(c.Get<double>());
      // The upper bound is exclusive because the constant is 2^63 as a double, one more than the
      // largest int64_t.
      if (!(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)) return DefaultValue;
      v = static_cast<int64_t>(d);
      break;
    }
    default: return DefaultValue;
  }
  return c.Ok ? v : DefaultValue;
}

double TPropertyStreamBinary::ReadDouble(const QString& Name, double DefaultValue) {
  const auto e = Entry(Name);
  if (!e) return DefaultValue;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  double v = DefaultValue;
  switch (e->Kind) {
    case pikDouble: v = c.Get<double>(); break;
    case pikInteger: v = c.Get<int32_t>(); break;
    case pikInt64: v = static_cast<double>(c.Get<int64_t>()); break;
    default: return DefaultValue;
  }
  return c.Ok ? v : DefaultValue;
}

TDateTime TPropertyStreamBinary::ReadDate(const QString& Name, TDateTime DefaultValue) {
  const auto e = Entry(Name);
  if (!e || e->Kind != pikDate) return DefaultValue;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  const double v = c.Get<double>();
  return c.Ok ? v : DefaultValue;
}

bool TPropertyStreamBinary::ReadBoolean(const QString& Name, bool DefaultValue) {
  const auto e = Entry(Name);
  if (!e || e->Kind != pikBoolean) return DefaultValue;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  const uint8_t v = c.Get<uint8_t>();
  return c.Ok ? v != 0 : DefaultValue;
}

QString TPropertyStreamBinary::ReadString(const QString& Name, const QString& DefaultValue) {
  const auto e = Entry(Name);
  if (!e) return DefaultValue;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  if (e->Kind == pikString) {
    const uint32_t n = c.Packed();
    // The length is checked against the rest of the table's area before the bytes are decoded.
    if (!c.Ok || c.End - c.P < qsizetype(n)) return DefaultValue;
    return AnsiToString(QByteArrayView(c.P, qsizetype(n)));
  }
  if (e->Kind == pikWideString) {
    const uint32_t n = c.Packed();
    // The remaining bytes are halved to compare code units with code units.
    if (!c.Ok || (c.End - c.P) / 2 < qsizetype(n)) return DefaultValue;
    QString s(qsizetype(n), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) s[i] = QChar(qFromLittleEndian<uint16_t>(c.P + 2 * i));
    return s;
  }
  return DefaultValue;
}

bool TPropertyStreamBinary::ReadGUID(const QString& Name, TGUID& GUID) {
  // Reset first, so a false return leaves a default GUID and not the caller's old value.
  GUID = TGUID();
  const auto e = Entry(Name);
  if (!e || e->Kind != pikGUID) return false;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  TGUID g;
  g.D1 = c.Get<uint32_t>();
  g.D2 = c.Get<uint16_t>();
  g.D3 = c.Get<uint16_t>();
  c.Take(g.D4, 8);
  if (!c.Ok) return false;
  GUID = g;
  return true;
}

template <size_t N>
bool TPropertyStreamBinary::ReadDoubles(const QString& Name, uint8_t Kind, bool WithId, int32_t* ID,
                                        std::array<double*, N> Out) {
  const auto e = Entry(Name);
  if (!e || e->Kind != Kind) return false;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  const int32_t id = WithId ? c.Get<int32_t>() : 0;
  // Values are collected locally and handed over only when the whole record was read, so a false
  // return leaves the caller's variables untouched. ID may be null when WithId is false.
  std::array<double, N> values;
  for (double& v : values) v = c.Get<double>();
  if (!c.Ok) return false;
  if (WithId) *ID = id;
  for (size_t i = 0; i < N; ++i) *Out[i] = values[i];
  return true;
}

bool TPropertyStreamBinary::ReadXY(const QString& Name, double& X, double& Y) {
  return ReadDoubles<2>(Name, pikXY, false, nullptr, {&X, &Y});
}
bool TPropertyStreamBinary::ReadXYZ(const QString& Name, double& X, double& Y, double& Z) {
  return ReadDoubles<3>(Name, pikXYZ, false, nullptr, {&X, &Y, &Z});
}
bool TPropertyStreamBinary::ReadXYZM(const QString& Name, double& X, double& Y, double& Z, double& M) {
  return ReadDoubles<4>(Name, pikXYZM, false, nullptr, {&X, &Y, &Z, &M});
}
bool TPropertyStreamBinary::ReadIdXY(const QString& Name, int32_t& ID, double& X, double& Y) {
  return ReadDoubles<2>(Name, pikIdXY, true, &ID, {&X, &Y});
}
bool TPropertyStreamBinary::ReadIdXYZ(const QString& Name, int32_t& ID, double& X, double& Y, double& Z) {
  return ReadDoubles<3>(Name, pikIdXYZ, true, &ID, {&X, &Y, &Z});
}
bool TPropertyStreamBinary::ReadIdXYZM(const QString& Name, int32_t& ID, double& X, double& Y, double& Z,
                                       double& M) {
  return ReadDoubles<4>(Name, pikIdXYZM, true, &ID, {&X, &Y, &Z, &M});
}

bool TPropertyStreamBinary::ReadXYint(const QString& Name, int32_t& X, int32_t& Y) {
  const auto e = Entry(Name);
  if (!e || e->Kind != pikXYint) return false;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  const int32_t x = c.Get<int32_t>();
  const int32_t y = c.Get<int32_t>();
  if (!c.Ok) return false;
  X = x, Y = y;
  return true;
}

bool TPropertyStreamBinary::ReadBinary(const QString& Name, void* Data, int32_t Size) {
  const auto e = Entry(Name);
  if (!e || e->Kind != pikBinary) return false;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  const int64_t at = c.Get<uint32_t>();
  const int64_t stored = c.Get<uint32_t>();
  if (!c.Ok || stored != Size) return false;
  if (Size <= 0) return true;
  IStream* s = FBaseStream.get();
  // Load made this check against the stream's size at that time; it is repeated because entries
  // added by WriteBinary have not passed through Load.
  if (at + stored > BinarySize(s)) return false;
  BinarySeek(s, at);
  return BinaryReadAll(s, Data, Size);
}

bool TPropertyStreamBinary::ReadImage(const QString& Name, TGraphic* GR) {
  if (!GR) return false;
  const auto e = Entry(Name);
  if (!e || e->Kind != pikImage) return false;
  TBinaryCursor c{e->Data, e->Data + e->Size};
  const int64_t at = c.Get<uint32_t>();
  c.Packed();
  const int64_t count = c.Packed();
  IStream* s = FBaseStream.get();
  // The end is checked before the buffer is reserved, so a wrong byte count cannot cause a large
  // allocation.
  if (!c.Ok || at + count > BinarySize(s)) return false;
  QByteArray bytes(qsizetype(count), Qt::Uninitialized);
  BinarySeek(s, at);
  if (!BinaryReadAll(s, bytes.data(), count)) return false;
  QBuffer picture(&bytes);
  picture.open(QIODevice::ReadOnly);
  try {
    GR->LoadFromStream(picture);
  } catch (const EInvalidGraphic&) {
    return false;
  }
  return true;
}

}  // namespace tavex
