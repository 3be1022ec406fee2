/*
 * Keeps named items in a little-endian binary stream of nested directories. A directory is a
 * four-byte size, a four-byte item count and its items; an item is a kind byte, a name-length
 * byte, the name in the ANSI code page and the data. _LD is the current directory, _S holds its
 * parents, and the Cache2 of a level maps names to data offsets. Writers go through BeginItem, the
 * values and EndItem, and Close later fills in size and count; readers call Locate, which leaves
 * the stream at the data.
 */
#include "framework/streams/property_stream_old.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "core/coding/hashes.h"
#include "core/progress/progress.h"
#include "framework/streams/graphics.h"
#include "platform/automation/safecall.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/environment.h"

namespace tavex {
namespace {

// One switch for the whole process, atomic because streams in several threads may ask it. When
// set, BeginItem throws on a taken name instead of skipping the write.
std::atomic<bool> OldStreamStrictDuplicates{false};

// NewStream writes this signature; the two below are merely recognised by IsValidStream.
constexpr TGUID kOldSignature = "{7770C003-170B-11D7-A13A-0050BF5A903A}"_guid;
constexpr TGUID kOldSignature2 = "{F12B4A7A-0935-4064-A9CE-271B4CCFB7BE}"_guid;
constexpr TGUID kOldSignature3 = "{41807D81-108C-4B69-9AC8-34908F075086}"_guid;

// Offsets of the fixed head: the top level's size and count, its first item.
constexpr int64_t kOldTopSize = 16;
constexpr int64_t kOldTopRoot = 24;
// The top level holds Root first: 24 plus a kind byte, a length byte and four letters gives 30.
// Its size and count follow, so the first item of Root starts at 38.
constexpr int64_t kOldRootData = 30;
// The name index takes data offsets as int32_t, which bounds how far into the stream an item may
// lie.
constexpr int64_t kOldMaxPosition = std::numeric_limits<int32_t>::max();

// The three numeric fields are stored little-endian and the last eight bytes as they are: a first
// field of 7770C003 becomes 03 C0 70 77.
void GuidToOldBytes(const TGUID& G, uint8_t* B) {
  qToLittleEndian(G.D1, B);
  qToLittleEndian(G.D2, B + 4);
  qToLittleEndian(G.D3, B + 6);
  std::copy(G.D4, G.D4 + 8, B + 8);
}

TGUID OldBytesToGuid(const uint8_t* B) {
  TGUID g;
  g.D1 = qFromLittleEndian<uint32_t>(B);
  g.D2 = qFromLittleEndian<uint16_t>(B + 4);
  g.D3 = qFromLittleEndian<uint16_t>(B + 6);
  std::copy(B + 8, B + 16, g.D4);
  return g;
}

[[noreturn]] void RaiseOldDamaged(int Kind) {
  throw EPropertyStream(QStringLiteral("Поток повреждён (%1)").arg(Kind));
}

// Fixed data sizes by kind; -1 for kinds with a stored length, -2 for none.
int OldFixedDataSize(int Kind) {
  // ScanLevel steps over items by these sizes, so a writer must store exactly that many bytes:
  // pikIdXYZ is an int32_t and three doubles, 4 + 24 = 28. A kind without a size cannot be skipped
  // and counts as damage.
  switch (Kind) {
    case pikInteger: return 4;
    case pikDouble: case pikDate: case pikInt64: case pikXYint: return 8;
    case pikBoolean: return 1;
    case pikGUID: case pikXY: return 16;
    case pikXYZ: return 24;
    case pikXYZM: return 32;
    case pikIdXY: return 20;
    case pikIdXYZ: return 28;
    case pikIdXYZM: return 36;
    case pikDirectory: case pikBinary: case pikImage: case pikLongString: case pikString: case pikWideString:
      return -1;
    default: return -2;
  }
}

// The platform's string-to-number conversions that readers fall back on.
bool OldTextToInt64(const QString& Text, int64_t& Value) {
  // Accepts surrounding blanks, one sign, and decimal digits or a hexadecimal number after $ or
  // 0x: $1F gives 31. Value is set only on success.
  QString s = Text.trimmed();
  bool negative = false;
  if (s.startsWith(u'-') || s.startsWith(u'+')) {
    negative = s.startsWith(u'-');
    s.remove(0, 1);
  }
  bool ok = false;
  qulonglong magnitude = 0;
  if (s.startsWith(u'$'))
    magnitude = s.mid(1).toULongLong(&ok, 16);
  else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    magnitude = s.mid(2).toULongLong(&ok, 16);
  else if (!s.isEmpty() && s[0].isDigit())
    magnitude = s.toULongLong(&ok, 10);
  if (!ok) return false;
  if (negative) {
    // The negative side reaches one further than the positive: a magnitude of 2^63 is allowed
    // here, and 0 - magnitude wraps to the lowest int64_t.
    if (magnitude > static_cast<qulonglong>(std::numeric_limits<int64_t>::max()) + 1) return false;
    Value = static_cast<int64_t>(0 - magnitude);
  } else {
    if (magnitude > static_cast<qulonglong>(std::numeric_limits<int64_t>::max())) return false;
    Value = static_cast<int64_t>(magnitude);
  }
  return true;
}

bool OldTextToDouble(const QString& Text, double& Value) {
  // A comma counts as the decimal point, so 1,5 reads as 1.5, while 1,234.5 ends up with two
  // points and is refused.
  const QString s = QString(Text).replace(u',', u'.').trimmed();
  if (s.isEmpty()) return false;
  bool ok = false;
  Value = s.toDouble(&ok);
  return ok;
}

bool OldTextToBool(const QString& Text, bool& Value) {
  const QString s = Text.trimmed();
  if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return Value = true, true;
  if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return Value = false, true;
  // Any other text must be a number; nonzero means true, and text that is no number leaves Value
  // unchanged.
  double d = 0;
  if (!OldTextToDouble(s, d)) return false;
  Value = d != 0;
  return true;
}

}  // namespace

bool PropertyStreamStrictDuplicates() { return OldStreamStrictDuplicates.load(); }
void SetPropertyStreamStrictDuplicates(bool Value) { OldStreamStrictDuplicates.store(Value); }

// ---------------------------------------------------------------------------
// Name index

TPropertyStreamOld::TPropertyStreamCache::TPropertyStreamCache() = default;

uint32_t TPropertyStreamOld::TPropertyStreamCache::FoldedHash(QStringView Name) {
  // Names equal without regard to case fold to the same characters; only
  // the folded characters below 0x80 are hashed, so that a character and
  // its folded form always agree whatever their length in UTF-16.
  uint32_t h = 2166136261u;
  for (const QChar c : Name) {
    char32_t f = c.unicode();
    if (f >= 0x80) {
      f = QChar::toCaseFolded(f);
      // The fold can lead into the hashed range: the Kelvin sign U+212A folds to k and hashes like
      // it.
      if (f >= 0x80) continue;
    } else if (f >= 'A' && f <= 'Z') {
      f += 'a' - 'A';
    }
    h = (h ^ f) * 16777619u;
  }
  return h;
}

// Finds a name by two conditions: equal without regard to case and the same StringHash bucket.
// Names that differ in case but fall into different buckets are therefore separate entries. A
// short list is searched in order, a longer one through FIndex.
int32_t TPropertyStreamOld::TPropertyStreamCache::IndexOf(const QString& Name) const {
  if (FIndex.empty()) {
    // A few names: compared in order, the bucket only for a name that
    // matches without regard to case.
    int32_t Bucket = -1;
    // Names equal without regard to case have as many UTF-16 units (each
    // unit is folded on its own), so only those of the same size compare.
    for (size_t i = 0; i < FEntries.size(); ++i) {
      const TEntry& E = FEntries[i];
      if (E.Name.size() != Name.size()) continue;
      ++FComparisons;
      if (QString::compare(E.Name, Name, Qt::CaseInsensitive) != 0) continue;
      // Computed at the first match; a search of the short list that finds no such name costs no
      // StringHash.
      if (Bucket < 0) Bucket = StringHash(Name, FHashSize);
      if (EntryBucket(E) == Bucket) return static_cast<int32_t>(i);
    }
    return -1;
  }
  const int32_t Bucket = StringHash(Name, FHashSize);
  const uint32_t Folded = FoldedHash(Name);
  const size_t mask = FIndex.size() - 1;
  // Open addressing with linear probing; the mask needs a power-of-two table. The loop ends
  // because the table is at most half full, so an empty slot follows sooner or later.
  for (size_t slot = (Folded ^ (uint32_t(Bucket) * 0x9E3779B9u)) & mask;; slot = (slot + 1) & mask) {
    const int32_t i = FIndex[slot];
    if (i < 0) return -1;
    const TEntry& E = FEntries[static_cast<size_t>(i)];
    // Both numbers are compared before the strings, as equal names share them; a mismatch goes on
    // to the next slot.
    if (EntryBucket(E) != Bucket || E.Folded != Folded) continue;
    ++FComparisons;
    if (QString::compare(E.Name, Name, Qt::CaseInsensitive) == 0) return i;
  }
}

int32_t TPropertyStreamOld::TPropertyStreamCache::EntryBucket(const TEntry& E) {
  if (E.Bucket < 0) E.Bucket = StringHash(E.Name, FHashSize);
  return E.Bucket;
}

void TPropertyStreamOld::TPropertyStreamCache::InsertIndex(int32_t Entry) {
  // The slot must be derived exactly as in IndexOf, or the entry would not be found again. The
  // caller has set Folded and made room.
  const TEntry& E = FEntries[static_cast<size_t>(Entry)];
  const size_t mask = FIndex.size() - 1;
  size_t slot = (E.Folded ^ (uint32_t(EntryBucket(E)) * 0x9E3779B9u)) & mask;
  while (FIndex[slot] >= 0) slot = (slot + 1) & mask;
  FIndex[slot] = Entry;
}

void TPropertyStreamOld::TPropertyStreamCache::Append(const QString& Name, const TSSCacheRecord& Record) {
  // The bucket and the folded hash are only needed once a name matches or
  // the index is made: most names written are never looked up again.
  FEntries.push_back(TEntry{-1, 0, Name, Record});
  FAllStrings.reset();
  if (FEntries.size() <= kLinearLimit) return;
  // The index stays at most half full.
  if (FIndex.size() < 2 * FEntries.size()) {
    const bool First = FIndex.empty();
    // A table of 256 slots takes 128 entries; the 129th finds 256 < 258, and the size doubles
    // until it reaches four times the count, 516, which gives 1024.
    size_t capacity = 64;
    while (capacity < 4 * FEntries.size()) capacity *= 2;
    FIndex.assign(capacity, -1);
    for (size_t i = 0; i < FEntries.size(); ++i) {
      // At the first build no entry has its folded hash; later only the one just appended lacks
      // it.
      if (First || i + 1 == FEntries.size()) FEntries[i].Folded = FoldedHash(FEntries[i].Name);
      InsertIndex(static_cast<int32_t>(i));
    }
  } else {
    FEntries.back().Folded = FoldedHash(Name);
    InsertIndex(static_cast<int32_t>(FEntries.size() - 1));
  }
}

// Clearing a vector keeps its memory, which is why a used list is worth passing on to another
// level.
void TPropertyStreamOld::TPropertyStreamCache::Reset() {
  FEntries.clear();
  FIndex.clear();
  FComparisons = 0;
  FAllStrings.reset();
  eoCache = 0;
}

// The pointer goes into FEntries and holds until the next change to the list.
const TPropertyStreamOld::TSSCacheRecord* TPropertyStreamOld::TPropertyStreamCache::Find(const QString& Name) const {
  const int32_t i = IndexOf(Name);
  return i < 0 ? nullptr : &FEntries[static_cast<size_t>(i)].Record;
}

bool TPropertyStreamOld::TPropertyStreamCache::Add(const QString& Name, uint8_t Typ, int32_t Offset) {
  // The first entry of a name wins; ScanLevel relies on this when a stream repeats one.
  if (IndexOf(Name) >= 0) return false;
  Append(Name, TSSCacheRecord{Typ, Offset});
  return true;
}

// Skips the lookup, so the caller must know that the name is new; BeginItem has just asked Locate.
void TPropertyStreamOld::TPropertyStreamCache::AddNew(const QString& Name, uint8_t Typ, int32_t Offset) {
  Append(Name, TSSCacheRecord{Typ, Offset});
}

void TPropertyStreamOld::TPropertyStreamCache::Put(const QString& Name, uint8_t Typ, int32_t Offset) {
  const int32_t i = IndexOf(Name);
  if (i < 0) {
    Append(Name, TSSCacheRecord{Typ, Offset});
    return;
  }
  // The name given now is the one listed.
  TEntry& E = FEntries[static_cast<size_t>(i)];
  // Bucket and folded hash can stay: IndexOf matched, so the new spelling has the same ones.
  E.Name = Name;
  E.Record = TSSCacheRecord{Typ, Offset};
  FAllStrings.reset();
}

// Built when asked for and dropped on every change to the list, so item indexes shift as names are
// added. The returned reference holds until such a change.
const std::vector<QString>& TPropertyStreamOld::TPropertyStreamCache::AllStrings() {
  if (!FAllStrings) {
    // By name without regard to case; names equal so are in bucket order.
    std::vector<const TEntry*> sorted;
    sorted.reserve(FEntries.size());
    for (const TEntry& E : FEntries) sorted.push_back(&E);
    std::sort(sorted.begin(), sorted.end(), [](const TEntry* A, const TEntry* B) {
      const int c = QString::compare(A->Name, B->Name, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : EntryBucket(*A) < EntryBucket(*B);
    });
    std::vector<QString> all;
    all.reserve(sorted.size());
    for (const TEntry* E : sorted) all.push_back(E->Name);
    FAllStrings = std::move(all);
  }
  return *FAllStrings;
}

// ---------------------------------------------------------------------------
// Format

namespace {
std::unique_ptr<TPropertyStream> CreateOldPropertyStream(const ComPtr<IStream>& Stream, const QString& StreamType) {
  return std::make_unique<TPropertyStreamOld>(Stream, StreamType);
}
}  // namespace

const TPropertyStreamFormat TPropertyStreamOld::Format{QStringLiteral("TPropertyStreamOld"),
                                                        &TPropertyStreamOld::IsValidStream, &CreateOldPropertyStream};

bool TPropertyStreamOld::IsValidStream(IStream* Stream, const QString&) {
  // Reads 16 bytes from the current position and puts the position back, even after a failed read,
  // so the next format asked finds the stream unmoved.
  if (!Stream) return false;
  uint64_t position = 0;
  if (Failed(Stream->Seek(0, STREAM_SEEK_CUR, &position))) return false;
  uint8_t head[16];
  uint32_t read = 0;
  const HRESULT hr = Stream->Read(head, 16, &read);
  Stream->Seek(static_cast<int64_t>(position), STREAM_SEEK_SET, nullptr);
  if (Failed(hr) || read != 16) return false;
  const TGUID g = OldBytesToGuid(head);
  if (g == kOldSignature || g == kOldSignature2 || g == kOldSignature3) return true;
  const QString text = GUIDToString(g);
  // After {777 any five digits pass, as long as the rest of the text agrees.
  return text.startsWith(QLatin1String("{777")) && text.mid(9) == QLatin1String("-170B-11D7-A13A-0050BF5A903A}");
}

TPropertyStreamOld::TPropertyStreamOld(const QString& StreamType)
    : TPropertyStreamOld(CreateMemoryIStream(), StreamType) {}

TPropertyStreamOld::TPropertyStreamOld(const ComPtr<IStream>& Stream, const QString& StreamType)
    : TDirectAccessPropertyStream(StreamType), FIStream(Stream) {
  if (!FIStream) throw EAbort();
  // Only the class itself: one derived from it may answer otherwise.
  if (typeid(*FIStream) == typeid(TMemoryIStream)) FMemory = static_cast<TMemoryIStream*>(FIStream.get());
  // An empty stream gets a signature and a root directory; any other is read as it stands, since
  // telling the format is left to IsValidStream.
  SeekTo(0);
  if (StreamSize() == 0)
    NewStream();
  else
    OpenRoot();
}

TPropertyStreamOld::~TPropertyStreamOld() {
  // Closing completes sizes and counts that were written as zeros; an exception must not leave a
  // destructor.
  try {
    CloseAll();
  } catch (const std::exception&) {
    // A stream that fails while its sizes are written keeps what it has.
  }
}

// ---------------------------------------------------------------------------
// Stream access

int64_t TPropertyStreamOld::Pos() {
  if (FMemory) return FMemory->Position();
  uint64_t p = 0;
  OleCheck(FIStream->Seek(0, STREAM_SEEK_CUR, &p));
  return static_cast<int64_t>(p);
}

int64_t TPropertyStreamOld::StreamSize() {
  if (FMemory) return FMemory->Bytes().size();
  uint64_t size = 0;
  OleCheck(FIStream->GetSize(&size));
  return static_cast<int64_t>(std::min<uint64_t>(size, std::numeric_limits<int64_t>::max()));
}

void TPropertyStreamOld::SeekTo(int64_t Position) {
  // The qualified call skips virtual dispatch, which is right because FMemory is set for exactly
  // this class.
  if (FMemory)
    OleCheck(FMemory->TMemoryIStream::Seek(Position, STREAM_SEEK_SET, nullptr));
  else
    OleCheck(FIStream->Seek(Position, STREAM_SEEK_SET, nullptr));
}

void TPropertyStreamOld::ReadExact(void* Data, int64_t Count) {
  auto* out = static_cast<char*>(Data);
  while (Count > 0) {
    // The interface counts in 32 bits, so a large transfer goes in pieces: 3000000000 bytes are
    // read as 1073741824 twice and then 852516352. A count of zero does nothing, whatever Data is.
    const auto chunk = static_cast<uint32_t>(std::min<int64_t>(Count, 1 << 30));
    uint32_t n = 0;
    OleCheck(FMemory ? FMemory->TMemoryIStream::Read(out, chunk, &n) : FIStream->Read(out, chunk, &n));
    if (n != chunk) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
    out += n;
    Count -= n;
  }
}

void TPropertyStreamOld::WriteExact(const void* Data, int64_t Count) {
  const auto* in = static_cast<const char*>(Data);
  while (Count > 0) {
    const auto chunk = static_cast<uint32_t>(std::min<int64_t>(Count, 1 << 30));
    uint32_t n = 0;
    OleCheck(FMemory ? FMemory->TMemoryIStream::Write(in, chunk, &n) : FIStream->Write(in, chunk, &n));
    if (n != chunk) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
    in += n;
    Count -= n;
  }
}

template <class T>
T TPropertyStreamOld::ReadValue() {
  uint8_t bytes[sizeof(T)];
  ReadExact(bytes, sizeof(T));
  return qFromLittleEndian<T>(bytes);
}

template <class T>
void TPropertyStreamOld::WriteValue(T Value) {
  uint8_t bytes[sizeof(T)];
  qToLittleEndian(Value, bytes);
  WriteExact(bytes, sizeof(T));
}

void TPropertyStreamOld::CheckNotBeyond(int64_t End, uint8_t Kind) {
  if (End > StreamSize()) RaiseOldDamaged(Kind);
}

int64_t TPropertyStreamOld::ReadLength(int Unit, uint8_t Kind) {
  // The length is checked against the stream before callers allocate a buffer for it. Unit is the
  // bytes per counted element; in 64 bits the product cannot overflow.
  const int64_t length = ReadValue<uint32_t>();
  CheckNotBeyond(Pos() + length * Unit, Kind);
  return length;
}

// ---------------------------------------------------------------------------
// Levels

void TPropertyStreamOld::NewStream() {
  uint8_t signature[16];
  GuidToOldBytes(kOldSignature, signature);
  SeekTo(0);
  WriteExact(signature, 16);
  InitializeNew();
}

void TPropertyStreamOld::InitializeNew() {
  CloseAll();
  _S.clear();
  _LD = TSSStackElement();
  _LD.LocalRoot = kOldTopRoot;
  _LD.IsDirectory = true;
  // Makes Close write this level's size and count over the zeros below.
  _LD.NeedUpdateSeekTo = true;
  _LD.Cache2.emplace();
  SeekTo(kOldTopSize);
  WriteValue<uint32_t>(0);
  WriteValue<uint32_t>(0);
  CreateDir(QStringLiteral("Root"));
}

void TPropertyStreamOld::Clear() {
  // The old content is dropped, not completed: nothing is written into it.
  _S.clear();
  _LD = TSSStackElement();
  SeekTo(0);
  OleCheck(FIStream->SetSize(0));
  NewStream();
}

int32_t TPropertyStreamOld::GetCount() { return _LD.Count; }

// Lists the items of the current level by walking over their headers and data, then restores the
// position. A step is checked against the stream size before its bytes are touched, and damage
// raises an exception. The caller must have set LocalRoot, Count and an empty Cache2.
void TPropertyStreamOld::ScanLevel() {
  const int64_t remembered = Pos();
  const int64_t size = StreamSize();
  // Every item takes at least its kind and name-length bytes.
  if (_LD.Count < 0 || _LD.LocalRoot > size || _LD.Count > (size - _LD.LocalRoot) / 2) RaiseOldDamaged(pikDirectory);
  // A memory stream is read where it lies; any other through its calls.
  const char* bytes = FMemory ? FMemory->Bytes().constData() : nullptr;
  char buffer[256];
  // For other streams both results share one buffer, so a pointer holds until the next call; the
  // kind and size bytes are copied out first. A name of 255 bytes still fits.
  auto readAt = [&](int64_t Position, int64_t Count) -> const char* {
    if (bytes) return bytes + Position;
    SeekTo(Position);
    ReadExact(buffer, Count);
    return buffer;
  };
  // A damaged count is found out item by item: only a plausible one is
  // reserved ahead.
  _LD.Cache2->Reserve(std::min(_LD.Count, 1 << 16));
  std::optional<TProgressScope> progress;
  if (_LD.Count > 1000) progress.emplace(_LD.Count, QStringLiteral("Чтение содержимого каталога..."), 200);
  int64_t position = _LD.LocalRoot;
  for (int32_t i = 0; i < _LD.Count; ++i) {
    if (progress && i % 200 == 0) SetProgressPosition(i);
    if (position + 2 > size) RaiseOldDamaged(pikDirectory);
    const char* head = readAt(position, 2);
    const uint8_t kindByte = uint8_t(head[0]), nameSize = uint8_t(head[1]);
    if (position + 2 + nameSize > size) RaiseOldDamaged(pikDirectory);
    const char* nameBytes = readAt(position + 2, nameSize);
    const QString name = NameOf(nameBytes, nameSize);
    const int kind = kindByte & 0x7F;
    const int64_t data = position + 2 + nameSize;
    int64_t length = OldFixedDataSize(kind);
    if (length == -2) RaiseOldDamaged(kind);
    if (length == -1) {
      const int field = kind == pikString ? 1 : 4;
      if (data + field > size) RaiseOldDamaged(kind);
      const char* stored = readAt(data, field);
      const int64_t value = kind == pikString ? uint8_t(stored[0]) : qFromLittleEndian<uint32_t>(stored);
      // The length field itself is included; wide text counts units, so three units take 4 + 6 =
      // 10 bytes.
      length = field + (kind == pikWideString ? 2 * value : value);
      // A directory's size covers its count; a picture's its width and height.
      if ((kind == pikDirectory && value < 4) || (kind == pikImage && value < 8)) RaiseOldDamaged(kind);
    }
    if (data + length > size || data > kOldMaxPosition) RaiseOldDamaged(kind);
    // A repeated name is not listed twice, but the walk still passes over its data.
    _LD.Cache2->Add(name, kindByte, static_cast<int32_t>(data));
    position = data + length;
  }
  // eoCache is where the items end, counted from LocalRoot; the next item is written there.
  _LD.Cache2->eoCache = std::max(_LD.Cache2->eoCache, position - _LD.LocalRoot);
  SeekTo(remembered);
}

// Uses a small table of decoded names, picked by a hash of the raw bytes and checked by comparing
// them; a collision merely replaces the slot. Longer names are decoded each time.
QString TPropertyStreamOld::NameOf(const char* Bytes, int Size) {
  if (Size > int(sizeof(TNameSlot::Bytes))) return AnsiToString(QByteArrayView(Bytes, Size));
  uint32_t h = 2166136261u;
  for (int i = 0; i < Size; ++i) h = (h ^ uint8_t(Bytes[i])) * 16777619u;
  TNameSlot& Slot = FNames[h % FNames.size()];
  if (Slot.Size != Size || std::memcmp(Slot.Bytes, Bytes, size_t(Size)) != 0) {
    Slot.Name = AnsiToString(QByteArrayView(Bytes, Size));
    std::memcpy(Slot.Bytes, Bytes, size_t(Size));
    Slot.Size = Size;
  }
  return Slot.Name;
}

void TPropertyStreamOld::NewCache(TSSStackElement& Level) {
  if (FSpareCaches.empty()) {
    Level.Cache2.emplace();
    return;
  }
  Level.Cache2.emplace(std::move(FSpareCaches.back()));
  FSpareCaches.pop_back();
  // The spare list still holds the names of the level it came from.
  Level.Cache2->Reset();
}

void TPropertyStreamOld::KeepCache(TSSStackElement& Level) {
  // Only small lists are kept, and a few of them: enough for the levels
  // above and below a run of sibling directories.
  constexpr size_t kMaxSpare = 8, kMaxKeptEntries = 64;
  if (!Level.Cache2 || FSpareCaches.size() >= kMaxSpare || Level.Cache2->Capacity() > kMaxKeptEntries) return;
  FSpareCaches.push_back(std::move(*Level.Cache2));
  Level.Cache2.reset();
}

// Leaves the stream at the item's data and returns its kind without the top bit, or returns 0 for
// an absent name and does not move. The readers start from that position.
uint8_t TPropertyStreamOld::Locate(const QString& Name) {
  const TSSCacheRecord* record = _LD.Cache2 ? _LD.Cache2->Find(Name) : nullptr;
  if (!record) return 0;
  SeekTo(record->Offset);
  return record->Typ & 0x7F;
}

void TPropertyStreamOld::OpenRoot() {
  CloseAll();
  _S.clear();
  _LD = TSSStackElement();
  _LD.LocalRoot = kOldTopRoot;
  _LD.IsDirectory = true;
  _LD.NeedUpdateSeekTo = false;
  _LD.Cache2.emplace();
  // Root needs its size and count, 8 bytes at 30, so anything below 38 bytes is damaged.
  if (StreamSize() < kOldRootData + 8) RaiseOldDamaged(pikDirectory);
  SeekTo(kOldTopSize);
  ReadValue<uint32_t>();  // the top level's size is not needed
  _LD.Count = ReadValue<int32_t>();
  // Only "Root" matters at the top level, and it is always at offset 30: a
  // damaged rest of the top level does not keep the root from opening.
  try {
    ScanLevel();
  } catch (const Exception&) {
    _LD.Cache2.emplace();
    // 30 - 24 = 6 bytes, the header of Root; closing Root raises this to its real end.
    _LD.Cache2->eoCache = kOldRootData - kOldTopRoot;
    _LD.Count = 1;
  }
  // Overrides what the scan found under this name, so that Root is the directory at 30.
  _LD.Cache2->Put(QStringLiteral("Root"), pikDirectory, static_cast<int32_t>(kOldRootData));
  if (!OpenDir(QStringLiteral("Root"))) RaiseOldDamaged(pikDirectory);
}

// Returns false for an absent name or another kind of item and throws for damage. On success the
// new level is current and its parent waits in _S until Close.
bool TPropertyStreamOld::OpenDir(const QString& Name) {
  if (Locate(Name) != pikDirectory) return false;
  const int64_t data = Pos();
  if (data + 8 > StreamSize()) RaiseOldDamaged(pikDirectory);
  ReadValue<uint32_t>();  // the size; the scan finds the end itself
  const uint32_t count = ReadValue<uint32_t>();
  if (count > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) RaiseOldDamaged(pikDirectory);
  TSSStackElement level;
  level.Count = static_cast<int32_t>(count);
  level.LocalRoot = data + 8;
  level.IsDirectory = true;
  level.NeedUpdateSeekTo = false;
  NewCache(level);
  // ScanLevel works on _LD, so the levels are exchanged before the scan and put back if it fails.
  _S.push_back(std::move(_LD));
  _LD = std::move(level);
  try {
    ScanLevel();
  } catch (...) {
    // The parent stays current: the damaged directory is not entered.
    KeepCache(_LD);
    _LD = std::move(_S.back());
    _S.pop_back();
    throw;
  }
  return true;
}

// Ends the current level and returns to its parent; false with a stream present means that there
// was no parent. The size is written when the level was created or has grown, the count when it
// changed.
bool TPropertyStreamOld::Close() {
  if (!FIStream) return false;
  const int64_t end = _LD.LocalRoot + (_LD.Cache2 ? _LD.Cache2->eoCache : 0);
  if (_LD.NeedUpdateSeekTo) {
    // The size and the item count, which stand before the first item.
    const int64_t sizeField = _LD.LocalRoot - 8;
    SeekTo(sizeField);
    // The size covers the count and the items: Root with one integer named i has its first item at
    // 38 and ends at 45, so 45 - 30 - 4 = 11, that is 4 + 7. The count comes right after it.
    WriteValue<uint32_t>(static_cast<uint32_t>(end - sizeField - 4));
    if (_LD.CountChanged) WriteValue<int32_t>(_LD.Count);
  }
  SeekTo(end);
  if (_S.empty()) return false;
  KeepCache(_LD);
  _LD = std::move(_S.back());
  _S.pop_back();
  // The parent now ends at least where the child did; without this its next item would overwrite
  // the child.
  if (_LD.IsDirectory && _LD.Cache2) _LD.Cache2->eoCache = std::max(_LD.Cache2->eoCache, end - _LD.LocalRoot);
  return true;
}

void TPropertyStreamOld::MakeWritable() {
  if (_LD.NeedUpdateSeekTo) return;
  // A directory read from existing data can grow only where it ends the
  // stream; then its size and those around it are rewritten when they close.
  if (_LD.LocalRoot + _LD.Cache2->eoCache != StreamSize())
    throw EPropertyStream(
        QStringLiteral("Записать в каталог потока невозможно, т.к. за ним в потоке записаны другие данные"));
  _LD.NeedUpdateSeekTo = true;
  for (TSSStackElement& level : _S) level.NeedUpdateSeekTo = true;
}

// Writes an item's header at the end of the level and leaves the stream where the data goes;
// EndItem must follow. False means the name is taken and the write is dropped, keeping the earlier
// value.
bool TPropertyStreamOld::BeginItem(const QString& Name, uint8_t Kind) {
  QByteArray& name = FNameBytes;
  if (!TryStringToAnsi(Name, name))
    throw EPropertyStream(QStringLiteral("Имя элемента \"%1\" нельзя записать в поток: в нём есть символы вне "
                                         "кодовой страницы 1251").arg(Name));
  if (name.size() > 255)
    throw EPropertyStream(QStringLiteral("Имя элемента \"%1\" длиннее 255 байт").arg(Name));
  if (Locate(Name) != 0) {
    // For a directory a quiet refusal would leave the caller in the parent, and its later writes
    // and Close would hit the wrong level.
    if (Kind == pikDirectory || PropertyStreamStrictDuplicates() || IsDebuggerPresent())
      throw EPropertyStream(
          QStringLiteral("Записать в поток невозможно, т.к. элемент\rс именем \"%1\" уже записан ранее").arg(Name));
    return false;
  }
  MakeWritable();
  const int64_t header = _LD.LocalRoot + _LD.Cache2->eoCache;
  SeekTo(header);
  if (header + 2 + name.size() > kOldMaxPosition)
    throw EPropertyStream(QStringLiteral("Размер потока превышает 2147483647 байт"));
  // The level's count is written when it closes, after its size.
  ++_LD.Count;
  _LD.CountChanged = true;
  const uint8_t head[2] = {Kind, static_cast<uint8_t>(name.size())};
  WriteExact(head, 2);
  WriteExact(name.constData(), name.size());
  // The offset points behind the header: an item named ab at 38 has its data at 42.
  _LD.Cache2->AddNew(Name, Kind, static_cast<int32_t>(header + 2 + name.size()));
  return true;
}

void TPropertyStreamOld::EndItem() {
  // Takes the current position as the end of the item, so writers must not seek after BeginItem.
  _LD.Cache2->eoCache = std::max(_LD.Cache2->eoCache, Pos() - _LD.LocalRoot);
}

void TPropertyStreamOld::CreateDir(const QString& Name) {
  if (!BeginItem(Name, pikDirectory)) return;
  // Placeholders for size and count, filled in by Close.
  WriteValue<uint32_t>(0);
  WriteValue<uint32_t>(0);
  EndItem();
  TSSStackElement level;
  level.Count = 0;
  level.LocalRoot = Pos();
  level.IsDirectory = true;
  level.NeedUpdateSeekTo = true;
  NewCache(level);
  level.Cache2->Reserve(8);
  _S.push_back(std::move(_LD));
  _LD = std::move(level);
}

bool TPropertyStreamOld::ItemExists(const QString& Name) { return _LD.Cache2 && _LD.Cache2->Find(Name); }

bool TPropertyStreamOld::GetItemInfo(int32_t Index, uint8_t& Kind, QString& Name) {
  try {
    if (!_LD.Cache2) return false;
    // Index counts in name order, not in stream order. The outputs are set only on success, and
    // exceptions turn into false.
    const std::vector<QString>& all = _LD.Cache2->AllStrings();
    if (Index < 0 || Index >= static_cast<int32_t>(all.size())) return false;
    const TSSCacheRecord* record = _LD.Cache2->Find(all[static_cast<size_t>(Index)]);
    if (!record) return false;
    Kind = record->Typ & 0x7F;
    Name = all[static_cast<size_t>(Index)];
    return true;
  } catch (...) {
    return false;
  }
}

int32_t TPropertyStreamOld::GetItemSize(const QString& Name) {
  try {
    const uint8_t kind = Locate(Name);
    switch (kind) {
      case 0: return 0;
      case pikDirectory: case pikBinary: case pikImage: case pikLongString:
        // For a directory this includes the four bytes of its count, for a picture the eight of
        // its width and height.
        return static_cast<int32_t>(std::min<uint32_t>(ReadValue<uint32_t>(), std::numeric_limits<int32_t>::max()));
      case pikString: return ReadValue<uint8_t>();
      case pikWideString: return 0;
      default: return std::max(OldFixedDataSize(kind), 0);
    }
  } catch (...) {
    return 0;
  }
}

// ---------------------------------------------------------------------------
// Writers

void TPropertyStreamOld::WriteInteger(const QString& Name, int32_t Value, int32_t DefaultValue) {
  // A value equal to the default is not stored, so readers must be given the same default.
  if (Value == DefaultValue || !BeginItem(Name, pikInteger)) return;
  WriteValue<int32_t>(Value);
  EndItem();
}

void TPropertyStreamOld::WriteInt64(const QString& Name, int64_t Value, int64_t DefaultValue) {
  if (Value == DefaultValue || !BeginItem(Name, pikInt64)) return;
  WriteValue<int64_t>(Value);
  EndItem();
}

void TPropertyStreamOld::WriteBoolean(const QString& Name, bool Value, bool DefaultValue) {
  if (Value == DefaultValue || !BeginItem(Name, pikBoolean)) return;
  WriteValue<uint8_t>(Value ? 1 : 0);
  EndItem();
}

void TPropertyStreamOld::WriteDoubleDirect(const QString& Name, double Value) {
  if (!BeginItem(Name, pikDouble)) return;
  WriteValue<double>(Value);
  EndItem();
}

void TPropertyStreamOld::WriteDate(const QString& Name, TDateTime Value, TDateTime DefaultValue) {
  const bool bothNan = std::isnan(Value) && std::isnan(DefaultValue);
  // The tolerance grows with the smaller value: near 45000 it is 4.5e-8, near zero 1e-12. If just
  // one side is NaN the comparison is false and the value is stored.
  const double tolerance = std::max(std::min(std::fabs(Value), std::fabs(DefaultValue)) * 1e-12, 1e-12);
  if (bothNan || std::fabs(Value - DefaultValue) <= tolerance) return;
  if (!BeginItem(Name, pikDate)) return;
  WriteValue<double>(Value);
  EndItem();
}

void TPropertyStreamOld::WriteString(const QString& Name, const QString& Value, const QString& DefaultValue) {
  if (Value == DefaultValue) return;
  // A buffer apart from the one BeginItem uses for the name, which would otherwise overwrite the
  // text encoded here.
  QByteArray& bytes = FValueBytes;
  if (TryStringToAnsi(Value, bytes)) {
    // 255 bytes still go with a one-byte length, 256 need pikLongString and four.
    const bool isShort = bytes.size() < 256;
    if (!BeginItem(Name, isShort ? pikString : pikLongString)) return;
    if (isShort)
      WriteValue<uint8_t>(static_cast<uint8_t>(bytes.size()));
    else
      WriteValue<uint32_t>(static_cast<uint32_t>(bytes.size()));
    WriteExact(bytes.constData(), bytes.size());
  } else {
    // Text the code page cannot hold is kept whole as UTF-16.
    if (!BeginItem(Name, pikWideString)) return;
    // Counts UTF-16 units, not bytes; ReadString and ScanLevel double it.
    WriteValue<uint32_t>(static_cast<uint32_t>(Value.size()));
    for (const QChar c : Value) WriteValue<uint16_t>(c.unicode());
  }
  EndItem();
}

void TPropertyStreamOld::WriteGUID(const QString& Name, const TGUID& GUID) {
  // A null GUID is left out; ReadGUID gives a null one for an absent item.
  if (GUID.IsNull() || !BeginItem(Name, pikGUID)) return;
  uint8_t bytes[16];
  GuidToOldBytes(GUID, bytes);
  WriteExact(bytes, 16);
  EndItem();
}

template <size_t N>
void TPropertyStreamOld::WriteDoubles(const QString& Name, uint8_t Kind, bool WithId, int32_t ID,
                                      std::array<double, N> Values) {
  if (!BeginItem(Name, Kind)) return;
  if (WithId) WriteValue<int32_t>(ID);
  for (double v : Values) WriteValue<double>(v);
  EndItem();
}

void TPropertyStreamOld::WriteXY(const QString& Name, double X, double Y) {
  WriteDoubles<2>(Name, pikXY, false, 0, {X, Y});
}
void TPropertyStreamOld::WriteXYZ(const QString& Name, double X, double Y, double Z) {
  WriteDoubles<3>(Name, pikXYZ, false, 0, {X, Y, Z});
}
void TPropertyStreamOld::WriteXYZM(const QString& Name, double X, double Y, double Z, double M) {
  WriteDoubles<4>(Name, pikXYZM, false, 0, {X, Y, Z, M});
}
void TPropertyStreamOld::WriteIdXY(const QString& Name, int32_t ID, double X, double Y) {
  WriteDoubles<2>(Name, pikIdXY, true, ID, {X, Y});
}
void TPropertyStreamOld::WriteIdXYZ(const QString& Name, int32_t ID, double X, double Y, double Z) {
  WriteDoubles<3>(Name, pikIdXYZ, true, ID, {X, Y, Z});
}
void TPropertyStreamOld::WriteIdXYZM(const QString& Name, int32_t ID, double X, double Y, double Z, double M) {
  WriteDoubles<4>(Name, pikIdXYZM, true, ID, {X, Y, Z, M});
}

void TPropertyStreamOld::WriteXYint(const QString& Name, int32_t X, int32_t Y) {
  if (!BeginItem(Name, pikXYint)) return;
  WriteValue<int32_t>(X);
  WriteValue<int32_t>(Y);
  EndItem();
}

void TPropertyStreamOld::WriteImage(const QString& Name, const TGraphic* GR) {
  if (!GR) return;
  QBuffer picture;
  picture.open(QIODevice::WriteOnly);
  // Rendered into memory first: the length stands before the bytes, and a picture that fails to
  // save leaves no item begun.
  GR->SaveToStream(picture);
  if (!BeginItem(Name, pikImage)) return;
  WriteValue<uint32_t>(static_cast<uint32_t>(8 + picture.data().size()));
  WriteValue<int32_t>(GR->Width());
  WriteValue<int32_t>(GR->Height());
  WriteExact(picture.data().constData(), picture.data().size());
  EndItem();
}

void TPropertyStreamOld::WriteBinary(const QString& Name, const void* Data, int32_t Size) {
  if (!BeginItem(Name, pikBinary)) return;
  // Null data or a negative size store an empty item.
  const int32_t size = Data ? std::max(Size, 0) : 0;
  WriteValue<uint32_t>(static_cast<uint32_t>(size));
  WriteExact(Data, size);
  EndItem();
}

// ---------------------------------------------------------------------------
// Readers

int32_t TPropertyStreamOld::ReadInteger(const QString& Name, int32_t DefaultValue) {
  switch (Locate(Name)) {
    case 0: return DefaultValue;
    case pikInteger: return ReadValue<int32_t>();
    // Keeps the low 32 bits: 4294967301 reads as 5.
    case pikInt64: return static_cast<int32_t>(static_cast<uint32_t>(ReadValue<int64_t>()));
    default: {
      int64_t v = 0;
      // ReadString gives text for the three string kinds and the empty default for others, which
      // does not parse, so a Boolean or a double yields DefaultValue, as does the text 3000000000.
      if (!OldTextToInt64(ReadString(Name, QString()), v) || v < std::numeric_limits<int32_t>::min() ||
          v > std::numeric_limits<int32_t>::max())
        return DefaultValue;
      return static_cast<int32_t>(v);
    }
  }
}

int64_t TPropertyStreamOld::ReadInt64(const QString& Name, int64_t DefaultValue) {
  switch (Locate(Name)) {
    case 0: return DefaultValue;
    case pikInt64: return ReadValue<int64_t>();
    case pikInteger: return ReadValue<uint32_t>();
    default: {
      int64_t v = 0;
      return OldTextToInt64(ReadString(Name, QString()), v) ? v : DefaultValue;
    }
  }
}

bool TPropertyStreamOld::ReadBoolean(const QString& Name, bool DefaultValue) {
  switch (Locate(Name)) {
    case 0: return DefaultValue;
    case pikBoolean: return ReadValue<uint8_t>() != 0;
    default: {
      bool b = false;
      return OldTextToBool(ReadString(Name, QString()), b) ? b : DefaultValue;
    }
  }
}

double TPropertyStreamOld::ReadDouble(const QString& Name, double DefaultValue) {
  switch (Locate(Name)) {
    case 0: return DefaultValue;
    case pikDouble: return ReadValue<double>();
    default: {
      double d = 0;
      return OldTextToDouble(ReadString(Name, QString()), d) ? d : DefaultValue;
    }
  }
}

TDateTime TPropertyStreamOld::ReadDate(const QString& Name, TDateTime DefaultValue) {
  const uint8_t kind = Locate(Name);
  if (kind == pikDate) return ReadValue<double>();
  return kind == 0 ? DefaultValue : ReadDouble(Name, DefaultValue);
}

QString TPropertyStreamOld::ReadString(const QString& Name, const QString& DefaultValue) {
  switch (Locate(Name)) {
    case pikString: {
      const uint8_t length = ReadValue<uint8_t>();
      CheckNotBeyond(Pos() + length, pikString);
      QByteArray bytes(length, Qt::Uninitialized);
      ReadExact(bytes.data(), length);
      return AnsiToString(bytes);
    }
    case pikLongString: {
      const int64_t length = ReadLength(1, pikLongString);
      QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
      ReadExact(bytes.data(), length);
      return AnsiToString(bytes);
    }
    case pikWideString: {
      const int64_t count = ReadLength(2, pikWideString);
      QByteArray bytes(static_cast<qsizetype>(count * 2), Qt::Uninitialized);
      ReadExact(bytes.data(), bytes.size());
      QString s(static_cast<qsizetype>(count), Qt::Uninitialized);
      for (qsizetype i = 0; i < s.size(); ++i) s[i] = QChar(qFromLittleEndian<uint16_t>(bytes.constData() + 2 * i));
      return s;
    }
    default: return DefaultValue;
  }
}

bool TPropertyStreamOld::ReadGUID(const QString& Name, TGUID& GUID) {
  // Cleared before the lookup, so an absent item gives a null GUID; text items are parsed.
  GUID = TGUID();
  switch (Locate(Name)) {
    case 0: return false;
    case pikGUID: {
      uint8_t bytes[16];
      ReadExact(bytes, 16);
      GUID = OldBytesToGuid(bytes);
      return true;
    }
    default: return TryStringToGUID(ReadString(Name, QString()).trimmed(), GUID);
  }
}

template <size_t N>
bool TPropertyStreamOld::ReadDoubles(const QString& Name, uint8_t Kind, bool WithId, int32_t* ID,
                                     std::array<double*, N> Out) {
  // The kind must match exactly: a point stored by WriteXYZ is not read by ReadXY.
  if (Locate(Name) != Kind) return false;
  // Read all first, so a failed read leaves the outputs untouched.
  const int32_t id = WithId ? ReadValue<int32_t>() : 0;
  std::array<double, N> values;
  for (double& v : values) v = ReadValue<double>();
  if (WithId) *ID = id;
  for (size_t i = 0; i < N; ++i) *Out[i] = values[i];
  return true;
}

bool TPropertyStreamOld::ReadXY(const QString& Name, double& X, double& Y) {
  return ReadDoubles<2>(Name, pikXY, false, nullptr, {&X, &Y});
}
bool TPropertyStreamOld::ReadXYZ(const QString& Name, double& X, double& Y, double& Z) {
  return ReadDoubles<3>(Name, pikXYZ, false, nullptr, {&X, &Y, &Z});
}
bool TPropertyStreamOld::ReadXYZM(const QString& Name, double& X, double& Y, double& Z, double& M) {
  return ReadDoubles<4>(Name, pikXYZM, false, nullptr, {&X, &Y, &Z, &M});
}
bool TPropertyStreamOld::ReadIdXY(const QString& Name, int32_t& ID, double& X, double& Y) {
  return ReadDoubles<2>(Name, pikIdXY, true, &ID, {&X, &Y});
}
bool TPropertyStreamOld::ReadIdXYZ(const QString& Name, int32_t& ID, double& X, double& Y, double& Z) {
  return ReadDoubles<3>(Name, pikIdXYZ, true, &ID, {&X, &Y, &Z});
}
bool TPropertyStreamOld::ReadIdXYZM(const QString& Name, int32_t& ID, double& X, double& Y, double& Z, double& M) {
  return ReadDoubles<4>(Name, pikIdXYZM, true, &ID, {&X, &Y, &Z, &M});
}

bool TPropertyStreamOld::ReadXYint(const QString& Name, int32_t& X, int32_t& Y) {
  if (Locate(Name) != pikXYint) return false;
  const int32_t x = ReadValue<int32_t>();
  const int32_t y = ReadValue<int32_t>();
  X = x, Y = y;
  return true;
}

bool TPropertyStreamOld::ReadImage(const QString& Name, TGraphic* GR) {
  if (!GR || Locate(Name) != pikImage) return false;
  const int64_t size = ReadLength(1, pikImage);
  // Width and height take 8 bytes of the size; less would make the buffer size below negative.
  if (size < 8) RaiseOldDamaged(pikImage);
  ReadValue<int32_t>();  // width and height: the picture knows its own
  ReadValue<int32_t>();
  // The picture reads only its own bytes, never past the item.
  QByteArray bytes(static_cast<qsizetype>(size - 8), Qt::Uninitialized);
  ReadExact(bytes.data(), bytes.size());
  QBuffer picture(&bytes);
  picture.open(QIODevice::ReadOnly);
  try {
    GR->LoadFromStream(picture);
  } catch (const EInvalidGraphic&) {
    // A picture that cannot be decoded counts as not read; a stream error is thrown.
    return false;
  }
  return true;
}

bool TPropertyStreamOld::ReadBinary(const QString& Name, void* Data, int32_t Size) {
  if (Locate(Name) != pikBinary) return false;
  const int64_t stored = ReadLength(1, pikBinary);
  // Asking for less than is stored reads the first Size bytes; asking for more fails before Data
  // is touched.
  if (Size > stored) return false;
  if (Size > 0) ReadExact(Data, Size);
  return true;
}

}  // namespace tavex
