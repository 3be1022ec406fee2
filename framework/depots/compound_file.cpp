/*
 * Converts between the bytes of an OLE compound file and a tree of TCompoundEntry held in memory,
 * and turns storage error codes into exceptions. Reading goes in stages that depend on each other:
 * header, sector allocation table (FAT), directory, mini stream, then the tree of elements with
 * their data. Writing flattens the tree into numbered directory entries, settles the size and
 * place of each part, and then fills one buffer. Both directions share the name order and the
 * depth limit. Unacceptable input ends in EStorageResultError, so no partly read tree is returned.
 */
#include "framework/depots/compound_file.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/automation/stream.h"

namespace tavex {

QString StorageResultMessage(HRESULT ErrorCode) {
  // The cast makes a negative HRESULT comparable with the unsigned labels. The default branch
  // prints the signed form: 0x80004005 appears as -2147467259.
  switch (uint32_t(ErrorCode)) {
    case 0x8000000Au: return QStringLiteral("Часть данных для асинхронного доступа пока недоступна");
    case 0x80030001u: return QStringLiteral("Неправильная комбинация параметров флага grfMode");
    case 0x80030002u: return QStringLiteral("Каталога (потока) с указанным именем не существует");
    case 0x80030004u: return QStringLiteral("Storage не был создан из-за слишком большого количества открытых файлов");
    case 0x80030005u: return QStringLiteral("Недостаточно прав для создания (открытия) каталога");
    case 0x80030008u: return QStringLiteral("Недостаточно памяти");
    case 0x80030009u: return QStringLiteral("Неверный указатель");
    case 0x80030020u: return QStringLiteral("Ошибка доступа к файлу. Файл (поток) уже занят");
    case 0x80030050u: return QStringLiteral("Каталог (поток) с указанным именем уже существует");
    case 0x80030057u: return QStringLiteral("Неверен один из параметров");
    case 0x800300FCu: return QStringLiteral("Неправильное имя каталога (файла)");
    case 0x800300FFu: return QStringLiteral("Неправильно установлен флаг grfMode");
    case 0x80030102u:
      return QStringLiteral("Storage был возвращен в исходное состояние командой возврата в режиме транзакции");
    default: return QStringLiteral("Неизвестная ошибка с кодом %1").arg(int32_t(ErrorCode));
  }
}

void CheckStorageResult(HRESULT ErrorCode) {
  if (Succeeded(ErrorCode)) return;
  throw EStorageResultError(ErrorCode, StorageResultMessage(ErrorCode));
}

namespace {

// The format's order of names of one length: unit by unit, each UTF-16 unit
// upper-cased on its own. Compared in place: readers sort whole storages.
char16_t CompoundUpper(char16_t C) {
  // The ASCII branch avoids the table lookup for common names. Mapping one unit at a time never
  // changes a name's length, and surrogate halves stay as they are.
  if (C < 0x80) return C >= u'a' && C <= u'z' ? char16_t(C - 0x20) : C;
  return QChar(C).toUpper().unicode();
}

// Gives -1, 0 or 1 by the first unit that differs after upper-casing: "ab" against "AC" passes
// over a/A, then B < C gives -1. Both callers settle lengths beforehand, so for them a common
// prefix means equal names.
int CompareCompoundKeys(const QString& A, const QString& B) {
  const qsizetype n = std::min(A.size(), B.size());
  const char16_t* a = reinterpret_cast<const char16_t*>(A.constData());
  const char16_t* b = reinterpret_cast<const char16_t*>(B.constData());
  for (qsizetype i = 0; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const char16_t ua = CompoundUpper(a[i]), ub = CompoundUpper(b[i]);
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : A.size() < B.size() ? -1 : 1;
}

}  // namespace

TCompoundEntry::~TCompoundEntry() {
  // Descendants are moved into a flat list and released one by one. Letting each entry destroy its
  // own children would nest destructor calls as deep as the tree and could exhaust the stack.
  std::vector<std::shared_ptr<TCompoundEntry>> pending = std::move(Children);
  while (!pending.empty()) {
    std::shared_ptr<TCompoundEntry> entry = std::move(pending.back());
    pending.pop_back();
    // An element still held elsewhere (an open stream) keeps its own.
    if (entry.use_count() != 1) continue;
    for (auto& child : entry->Children) pending.push_back(std::move(child));
    entry->Children.clear();
  }
}

// The pointer is borrowed from Children and is null when no element has the name.
TCompoundEntry* TCompoundEntry::Child(const QString& AName) const {
  const int i = IndexOf(AName);
  return i < 0 ? nullptr : Children[size_t(i)].get();
}

// The length test comes first because it is cheap and rules out most names. Case is ignored, so
// "data" finds "DATA".
int TCompoundEntry::IndexOf(const QString& AName) const {
  for (size_t i = 0; i < Children.size(); ++i)
    if (Children[i]->Name.size() == AName.size() && CompareCompoundKeys(Children[i]->Name, AName) == 0) return int(i);
  return -1;
}

bool CompoundNameLess(const QString& A, const QString& B) {
  // Length outranks spelling: "Z" sorts before "AA". Names differing only in case are not less
  // either way, which is how ReadTree recognises duplicates.
  if (A.size() != B.size()) return A.size() < B.size();
  return CompareCompoundKeys(A, B) < 0;
}

bool IsValidCompoundName(const QString& Name) {
  // A directory entry has 64 bytes for the name: 31 UTF-16 units and a terminating zero.
  if (Name.isEmpty() || Name.size() > 31) return false;
  for (const QChar c : Name)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c.unicode() == 0) return false;
  return true;
}

namespace {

// Sector numbers stay below this value; the constants above it are markers in the allocation
// tables. That is why sector counts are capped here.
constexpr uint32_t kMaxRegSect = 0xFFFFFFFAu;
constexpr uint32_t kDifSect = 0xFFFFFFFCu;
constexpr uint32_t kFatSect = 0xFFFFFFFDu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kFreeSect = 0xFFFFFFFFu;
// Same bits as kFreeSect but another place: this one ends links between directory entries, the
// other marks unused table slots.
constexpr uint32_t kNoStream = 0xFFFFFFFFu;
constexpr int kHeaderSize = 512;
constexpr int kEntrySize = 128;
// A stream of 4095 bytes goes into 64-byte mini sectors, one of 4096 bytes into ordinary sectors.
// Reader and writer must agree on this, since the directory entry does not say which table its
// start refers to.
constexpr uint32_t kMiniCutoff = 4096;
constexpr int kMiniSectorSize = 64;
const uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Siblings are kept in a binary tree ordered by name length, then by the
// upper-cased names (we write a balanced one with every node black).
bool CompoundLess(const TCompoundEntry* A, const TCompoundEntry* B) { return CompoundNameLess(A->Name, B->Name); }

// The code is a failure, so CheckStorageResult throws; the abort merely upholds [[noreturn]].
[[noreturn]] void Damaged() { CheckStorageResult(STG_E_INVALIDHEADER); std::abort(); }

[[noreturn]] void TooDeep() {
  // Carries the same code as Damaged, so only the message tells the two apart.
  throw EStorageResultError(STG_E_INVALIDHEADER, QStringLiteral("Слишком глубокая вложенность каталогов"));
}

// These helpers accept unaligned addresses and any host byte order but know no bounds: the caller
// must already have established that the bytes exist.
uint16_t U16(const char* p) { return qFromLittleEndian<uint16_t>(p); }
uint32_t U32(const char* p) { return qFromLittleEndian<uint32_t>(p); }
uint64_t U64(const char* p) { return qFromLittleEndian<uint64_t>(p); }

// The first three fields are little-endian numbers, while the last eight bytes are copied as they
// stand. PutGuid mirrors this layout.
TGUID GuidAt(const char* p) {
  TGUID g;
  g.D1 = U32(p);
  g.D2 = U16(p + 4);
  g.D3 = U16(p + 6);
  std::memcpy(g.D4, p + 8, 8);
  return g;
}

void PutGuid(char* p, const TGUID& g) {
  qToLittleEndian<uint32_t>(g.D1, p);
  qToLittleEndian<uint16_t>(g.D2, p + 4);
  qToLittleEndian<uint16_t>(g.D3, p + 6);
  std::memcpy(p + 8, g.D4, 8);
}

// Serves a single Read, because the tables are appended to and not reset. The byte array is held
// by reference and must outlive the reader.
class TCompoundReader {
 public:
  explicit TCompoundReader(const QByteArray& Bytes) : FBytes(Bytes) {}

  std::unique_ptr<TCompoundEntry> Read() {
    // The header fields are read without a size check here; ReadCompoundFile has already made sure
    // of 512 bytes.
    const char* h = FBytes.constData();
    const uint16_t major = U16(h + 26);
    const uint16_t shift = U16(h + 30);
    // Only two pairings are accepted: version 3 with 512-byte sectors (1 << 9) and version 4 with
    // 4096-byte ones (1 << 12). The mini shift must be 6, matching kMiniSectorSize.
    if (U16(h + 28) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) || U16(h + 32) != 6)
      Damaged();
    FSectorSize = 1u << shift;
    // The header takes up a whole sector, so a shorter file would make the subtraction below
    // negative.
    if (qsizetype(FSectorSize) > FBytes.size()) Damaged();
    // A partial sector at the end is no sector: whatever refers to it fails.
    FSectorCount = uint32_t(std::min<qsizetype>((FBytes.size() - FSectorSize) / FSectorSize, kMaxRegSect));
    if (U32(h + 56) != kMiniCutoff) Damaged();

    // Must come first: the directory, the mini stream and the mini FAT are all found by following
    // chains through FFat.
    ReadFat(U32(h + 44), U32(h + 68), U32(h + 72));
    // The directory: entries are read where they stand in the file.
    FDirChain = Chain(U32(h + 48), FFat, FSectorCount);
    if (FDirChain.empty()) Damaged();
    FEntriesPerSector = FSectorSize / kEntrySize;
    FEntryCount = uint32_t(FDirChain.size()) * FEntriesPerSector;
    const char* root = Entry(0);
    if (uint8_t(root[66]) != 5) Damaged();
    // The mini stream and its allocation table.
    const uint64_t miniSize = StreamSize(root);
    const std::vector<uint32_t> miniChain = Chain(U32(root + 116), FFat, FSectorCount);
    // ReadStreamData relies on this check: any mini sector below FMiniSectorCount then lies within
    // FMiniStreamSectors.
    if (miniSize > uint64_t(miniChain.size()) * FSectorSize) Damaged();
    FMiniStreamSectors = miniChain;
    FMiniSectorCount = uint32_t(miniSize / kMiniSectorSize);
    const uint32_t miniFatSectors = U32(h + 64);
    const std::vector<uint32_t> miniFatChain = Chain(U32(h + 60), FFat, FSectorCount);
    if (miniFatChain.size() != miniFatSectors) Damaged();
    for (uint32_t s : miniFatChain) AppendEntries(FMiniFat, s);

    auto result = std::make_unique<TCompoundEntry>();
    FillEntry(*result, 0);
    // FillEntry leaves entry 0 without a name, so whatever the file stores there has no effect.
    result->Name = QStringLiteral("Root Entry");
    // One set of marks serves the whole file, so an entry cannot belong to two storages. Marking
    // the root stops it from turning up as its own descendant.
    FUsed.assign(FEntryCount, false);
    FUsed[0] = true;
    ReadTree(*result, U32(root + 76));
    return result;
  }

 private:
  const char* Sector(uint32_t S) const {
    if (S >= FSectorCount) Damaged();
    // The + 1 skips the header: sector 0 begins at byte 512 in version 3 and at 4096 in version 4.
    return FBytes.constData() + qsizetype(S + 1) * FSectorSize;
  }

  void AppendEntries(std::vector<uint32_t>& Table, uint32_t S) {
    const char* p = Sector(S);
    for (uint32_t i = 0; i < FSectorSize / 4; ++i) Table.push_back(U32(p + 4 * i));
  }

  void ReadFat(uint32_t FatSectors, uint32_t FirstDifat, uint32_t DifatSectors) {
    // The count comes from the file; bounding it by the sectors present also bounds the memory
    // reserved below.
    if (FatSectors > FSectorCount) Damaged();
    std::vector<uint32_t> fatSectors;
    const char* h = FBytes.constData();
    // The header lists the first 109 FAT sectors, from byte 76 to its 512th byte. Further ones are
    // listed in the DIFAT chain.
    for (int i = 0; i < 109 && fatSectors.size() < FatSectors; ++i) fatSectors.push_back(U32(h + 76 + 4 * i));
    uint32_t difat = FirstDifat;
    uint32_t seen = 0;
    while (fatSectors.size() < FatSectors) {
      // Counting against the header's DIFAT total ends a chain that loops back on itself.
      if (difat == kEndOfChain || difat == kFreeSect || ++seen > DifatSectors) Damaged();
      const char* p = Sector(difat);
      // The last slot of a DIFAT sector links to the next one, leaving 127 of 128 slots for sector
      // numbers when sectors have 512 bytes.
      const uint32_t perSector = FSectorSize / 4 - 1;
      for (uint32_t i = 0; i < perSector && fatSectors.size() < FatSectors; ++i) fatSectors.push_back(U32(p + 4 * i));
      difat = U32(p + 4 * perSector);
    }
    FFat.reserve(size_t(FatSectors) * (FSectorSize / 4));
    // The listed order matters, as a position in FFat is a sector number: with 128 slots per
    // sector, sector 300 is described by slot 44 of the third FAT sector.
    for (uint32_t s : fatSectors) AppendEntries(FFat, s);
  }

  // The sectors of a chain; every one below Count and met once, the chain
  // ending in ENDOFCHAIN. An empty chain starts at ENDOFCHAIN.
  std::vector<uint32_t> Chain(uint32_t Start, const std::vector<uint32_t>& Table, uint32_t Count) const {
    std::vector<uint32_t> chain;
    std::vector<bool> seen;
    for (uint32_t s = Start; s != kEndOfChain;) {
      // Marker values other than ENDOFCHAIN fail here too, since they are above any Count. The
      // same test keeps the index into seen within range.
      if (s >= Count || s >= Table.size()) Damaged();
      if (seen.empty()) seen.assign(std::min<size_t>(Count, Table.size()), false);
      if (seen[s]) Damaged();  // a loop
      seen[s] = true;
      chain.push_back(s);
      s = Table[s];
    }
    return chain;
  }

  const char* Entry(uint32_t Id) const {
    if (Id >= FEntryCount) Damaged();
    // With four entries per sector, entry 5 is the second slot of the second directory sector,
    // wherever the chain has put that sector.
    return Sector(FDirChain[Id / FEntriesPerSector]) + (Id % FEntriesPerSector) * kEntrySize;
  }

  uint64_t StreamSize(const char* E) const {
    // Version 3 keeps 32 bits; what some writers leave in the high half is not size.
    return FSectorSize == 512 ? U32(E + 120) : U64(E + 120);
  }

  // The element of directory entry Id, its elements aside.
  void FillEntry(TCompoundEntry& R, uint32_t Id) {
    const char* e = Entry(Id);
    const uint16_t nameBytes = U16(e + 64);
    if (Id != 0) {
      // The stored length counts bytes and includes the terminating zero: "Data" is stored as 10,
      // which gives 4 units. Hence at least 4 for one letter and at most 64 for 31.
      if (nameBytes < 4 || nameBytes > 64 || nameBytes % 2) Damaged();
      // The name's UTF-16 units as they stand: a leading U+FEFF or U+FFFE is
      // a letter of the name here, no byte-order mark to drop or obey.
      const int units = nameBytes / 2 - 1;
      R.Name.resize(units);
      for (int k = 0; k < units; ++k) R.Name[k] = QChar(U16(e + 2 * k));
      if (R.Name.contains(QChar(0))) Damaged();
    }
    const uint8_t type = uint8_t(e[66]);
    R.IsStorage = type == 1 || type == 5;
    // Only entry 0 may be the root type; unused or unknown types linked into a tree are refused as
    // well.
    if (Id != 0 && type != 1 && type != 2) Damaged();
    R.ClassId = GuidAt(e + 80);
    R.StateBits = U32(e + 96);
    R.Created = U64(e + 100);
    R.Modified = U64(e + 108);
    if (type == 2) ReadStreamData(R, U32(e + 116), StreamSize(e));
  }

  void ReadStreamData(TCompoundEntry& Entry, uint32_t Start, uint64_t Size) {
    // An empty stream returns before its start sector is looked at, so that field may hold
    // anything.
    if (Size == 0) return;
    if (Size < kMiniCutoff) {
      const std::vector<uint32_t> chain = Chain(Start, FMiniFat, FMiniSectorCount);
      // The chain's length is checked before reserving, so a false size cannot cause an allocation
      // larger than the sectors that back it.
      if (uint64_t(chain.size()) * kMiniSectorSize < Size) Damaged();
      Entry.Data.reserve(qsizetype(Size));
      for (uint32_t m : chain) {
        const uint64_t offset = uint64_t(m) * kMiniSectorSize;
        // Two steps: mini sector 10 begins at byte 640 of the mini stream, which with 512-byte
        // sectors is 128 bytes into the second sector of its chain. As 64 divides both sector
        // sizes, a mini sector never straddles two.
        const char* p = Sector(FMiniStreamSectors[size_t(offset / FSectorSize)]) + offset % FSectorSize;
        // The last piece is cut to what remains: 100 bytes are taken as 64 and then 36.
        Entry.Data.append(p, qsizetype(std::min<uint64_t>(kMiniSectorSize, Size - Entry.Data.size())));
      }
    } else {
      const std::vector<uint32_t> chain = Chain(Start, FFat, FSectorCount);
      if (uint64_t(chain.size()) * FSectorSize < Size) Damaged();
      Entry.Data.reserve(qsizetype(Size));
      for (uint32_t s : chain)
        Entry.Data.append(Sector(s), qsizetype(std::min<uint64_t>(FSectorSize, Size - Entry.Data.size())));
    }
  }

  // The elements of the storages, storage by storage, without recursion;
  // each entry met once in the whole file. A sibling tree is walked in order,
  // so a sound one gives the elements in the format's order, with no sort.
  void ReadTree(TCompoundEntry& Root, uint32_t FirstChild) {
    struct TWork {
      TCompoundEntry* Storage;
      uint32_t First;
      int Depth;
    };
    std::vector<TWork> storages;
    if (FirstChild != kNoStream) storages.push_back({&Root, FirstChild, 1});
    std::vector<uint32_t> path;  // entries whose left subtree is being walked
    while (!storages.empty()) {
      const TWork w = storages.back();
      storages.pop_back();
      std::vector<std::shared_ptr<TCompoundEntry>>& children = w.Storage->Children;
      path.clear();
      for (uint32_t id = w.First;;) {
        // Descends the left links, stacking entries; the top one is then emitted and its right
        // subtree walked the same way. The mark is checked at each step, so a loop among siblings
        // ends in an error.
        for (; id != kNoStream; id = U32(Entry(id) + 68)) {
          if (id >= FEntryCount || FUsed[id]) Damaged();
          FUsed[id] = true;
          path.push_back(id);
        }
        if (path.empty()) break;
        id = path.back();
        path.pop_back();
        const char* e = Entry(id);
        auto child = std::make_shared<TCompoundEntry>();
        FillEntry(*child, id);
        const uint32_t sub = U32(e + 76);
        if (sub != kNoStream) {
          // A stream cannot have elements of its own.
          if (!child->IsStorage) Damaged();
          if (w.Depth >= kMaxCompoundDepth) TooDeep();
          // The raw pointer stays valid after the move and the sorting below, because those move
          // shared pointers and not the entry itself.
          storages.push_back({child.get(), sub, w.Depth + 1});
        }
        children.push_back(std::move(child));
        id = U32(e + 72);
      }
      // Elements in the format's order; two of one name make no storage.
      auto less = [](const auto& a, const auto& b) { return CompoundLess(a.get(), b.get()); };
      // Looks for a neighbouring pair that is not strictly ascending. Finding none proves both the
      // order and the absence of duplicates in one pass.
      if (std::adjacent_find(children.begin(), children.end(), [&](const auto& a, const auto& b) {
            return !less(a, b);
          }) == children.end())
        continue;
      // A tree linked in another order is still accepted. Sorting brings equal names together, so
      // comparing neighbours is enough to find them.
      std::sort(children.begin(), children.end(), less);
      for (size_t i = 1; i < children.size(); ++i)
        if (!less(children[i - 1], children[i])) Damaged();
    }
  }

  const QByteArray& FBytes;
  uint32_t FSectorSize = 512;
  uint32_t FSectorCount = 0;
  std::vector<uint32_t> FFat;
  std::vector<uint32_t> FMiniFat;
  std::vector<uint32_t> FMiniStreamSectors;
  uint32_t FMiniSectorCount = 0;
  std::vector<uint32_t> FDirChain;
  uint32_t FEntriesPerSector = 4;
  uint32_t FEntryCount = 0;
  std::vector<bool> FUsed;
};

}  // namespace

bool IsCompoundFile(const QByteArray& Bytes) {
  // The size is tested first, so that neither the comparison nor the header fields read later run
  // past the end.
  return Bytes.size() >= kHeaderSize && std::memcmp(Bytes.constData(), kSignature, 8) == 0;
}

std::unique_ptr<TCompoundEntry> ReadCompoundFile(const QByteArray& Bytes) {
  // Bytes without the signature get a different code from a damaged file, so a caller can tell the
  // two cases apart.
  if (!IsCompoundFile(Bytes)) CheckStorageResult(STG_E_FILEALREADYEXISTS);
  return TCompoundReader(Bytes).Read();
}

// ---------------------------------------------------------------------------
// Writing

namespace {

constexpr uint32_t kSector = 512;

// A directory entry in the making; its index in FEntries is its number in the file. Entry is
// borrowed from the caller's tree, which must stay unchanged until Write returns.
struct TFlatEntry {
  const TCompoundEntry* Entry;
  uint32_t Left = kNoStream, Right = kNoStream, Child = kNoStream;
  uint32_t Start = kEndOfChain;
  uint64_t Size = 0;
};


class TCompoundWriter {
 public:
  QByteArray Write(const TCompoundEntry& Root) {
    Flatten(Root);
    // Streams below the cutoff go to the mini stream, the others to sectors.
    QByteArray mini;
    std::vector<uint32_t> miniFat;
    std::vector<size_t> big;
    for (size_t i = 1; i < FEntries.size(); ++i) {
      TFlatEntry& f = FEntries[i];
      if (f.Entry->IsStorage) continue;
      f.Size = uint64_t(f.Entry->Data.size());
      if (f.Size == 0) continue;
      if (f.Size < kMiniCutoff) {
        // Each stream is padded to whole mini sectors, so this division is exact. The first
        // stream, if 100 bytes long, takes mini sectors 0 and 1, puts {1, ENDOFCHAIN} into miniFat
        // and gets 28 zero bytes.
        const uint32_t first = uint32_t(mini.size() / kMiniSectorSize);
        const uint32_t count = uint32_t((f.Size + kMiniSectorSize - 1) / kMiniSectorSize);
        for (uint32_t k = 0; k < count; ++k) miniFat.push_back(k + 1 < count ? first + k + 1 : kEndOfChain);
        f.Start = first;
        mini.append(f.Entry->Data);
        mini.append(QByteArray(qsizetype(count) * kMiniSectorSize - f.Entry->Data.size(), '\0'));
      } else {
        big.push_back(i);
      }
    }
    const uint32_t dirSectors = uint32_t((FEntries.size() * kEntrySize + kSector - 1) / kSector);
    const uint32_t miniFatSectors = uint32_t((miniFat.size() * 4 + kSector - 1) / kSector);
    const uint32_t miniSectors = uint32_t((mini.size() + kSector - 1) / kSector);
    uint64_t dataSectors = uint64_t(dirSectors) + miniFatSectors + miniSectors;
    for (size_t i : big) dataSectors += (FEntries[i].Size + kSector - 1) / kSector;
    // FAT and DIFAT sectors count themselves.
    uint64_t fat = 0, difat = 0;
    // Table sectors need table slots themselves, so the sizes are repeated until they settle. For
    // 128 data sectors one FAT sector seems enough, but that makes 129 sectors and needs two; with
    // 130 in total two still suffice.
    for (;;) {
      const uint64_t total = dataSectors + fat + difat;
      const uint64_t needFat = (total + 127) / 128;
      const uint64_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
      if (needFat == fat && needDifat == difat) break;
      fat = needFat;
      difat = needDifat;
    }
    if (dataSectors + fat + difat >= kMaxRegSect) CheckStorageResult(STG_E_INSUFFICIENTMEMORY);

    // Layout: FAT sectors, DIFAT sectors, directory, mini FAT, mini stream, big streams.
    std::vector<uint32_t> table(size_t(fat) * 128, kFreeSect);
    uint32_t next = 0;
    // The FAT goes first, so its k-th sector is simply sector k. The header list and the DIFAT
    // below rely on that.
    for (uint64_t k = 0; k < fat; ++k) table[next++] = kFatSect;
    const uint32_t firstDifat = difat ? next : kEndOfChain;
    for (uint64_t k = 0; k < difat; ++k) table[next++] = kDifSect;
    // Hands out consecutive sectors and links them: three from sector 5 give 5 to 6, 6 to 7 and 7
    // to ENDOFCHAIN. The amounts requested must add up to dataSectors, from which the table was
    // sized.
    auto allocate = [&](uint64_t count) {
      if (count == 0) return kEndOfChain;
      const uint32_t first = next;
      for (uint64_t k = 0; k < count; ++k, ++next) table[next] = k + 1 < count ? next + 1 : kEndOfChain;
      return first;
    };
    const uint32_t firstDir = allocate(dirSectors);
    const uint32_t firstMiniFat = allocate(miniFatSectors);
    // The root entry's start and size describe the mini stream, so they must be set before the
    // directory is written.
    FEntries[0].Start = allocate(miniSectors);
    FEntries[0].Size = uint64_t(mini.size());
    for (size_t i : big) FEntries[i].Start = allocate((FEntries[i].Size + kSector - 1) / kSector);

    // One sector more than allocated, for the header. The zero fill also supplies the header
    // fields not set below and the padding of last sectors.
    QByteArray out(qsizetype(next + 1) * kSector, '\0');
    char* h = out.data();
    std::memcpy(h, kSignature, 8);
    qToLittleEndian<uint16_t>(0x003E, h + 24);
    qToLittleEndian<uint16_t>(0x0003, h + 26);
    qToLittleEndian<uint16_t>(0xFFFE, h + 28);
    qToLittleEndian<uint16_t>(9, h + 30);
    qToLittleEndian<uint16_t>(6, h + 32);
    qToLittleEndian<uint32_t>(uint32_t(fat), h + 44);
    qToLittleEndian<uint32_t>(firstDir, h + 48);
    qToLittleEndian<uint32_t>(kMiniCutoff, h + 56);
    qToLittleEndian<uint32_t>(firstMiniFat, h + 60);
    qToLittleEndian<uint32_t>(miniFatSectors, h + 64);
    qToLittleEndian<uint32_t>(firstDifat, h + 68);
    qToLittleEndian<uint32_t>(uint32_t(difat), h + 72);
    for (int k = 0; k < 109; ++k) qToLittleEndian<uint32_t>(uint64_t(k) < fat ? uint32_t(k) : kFreeSect, h + 76 + 4 * k);
    auto sector = [&](uint32_t s) { return out.data() + qsizetype(s + 1) * kSector; };
    for (uint64_t k = 0; k < fat; ++k)
      for (int j = 0; j < 128; ++j) qToLittleEndian<uint32_t>(table[size_t(k) * 128 + j], sector(uint32_t(k)) + 4 * j);
    for (uint64_t d = 0; d < difat; ++d) {
      char* p = sector(uint32_t(fat + d));
      for (int j = 0; j < 127; ++j) {
        // The header covers FAT sectors 0 to 108, so the first DIFAT sector starts at 109 and the
        // second at 109 + 127 = 236.
        const uint64_t fatIndex = 109 + d * 127 + j;
        qToLittleEndian<uint32_t>(fatIndex < fat ? uint32_t(fatIndex) : kFreeSect, p + 4 * j);
      }
      qToLittleEndian<uint32_t>(d + 1 < difat ? uint32_t(fat + d + 1) : kEndOfChain, p + 4 * 127);
    }
    // Directory entries; unused slots of the last sector are empty entries.
    QByteArray dir(qsizetype(dirSectors) * kSector, '\0');
    for (size_t i = 0; i < FEntries.size(); ++i) PutEntry(dir.data() + i * kEntrySize, FEntries[i], i == 0);
    for (size_t i = FEntries.size(); i < size_t(dirSectors) * 4; ++i) {
      char* e = dir.data() + i * kEntrySize;
      // Zero would be a link to entry 0, so the links of an unused slot have to be set explicitly.
      for (int o : {68, 72, 76}) qToLittleEndian<uint32_t>(kNoStream, e + o);
    }
    WriteChain(out, firstDir, table, dir);
    // Filling with 0xFF makes the slots past the last mini sector read as FREESECT.
    QByteArray miniFatBytes(qsizetype(miniFatSectors) * kSector, '\xFF');
    for (size_t k = 0; k < miniFat.size(); ++k) qToLittleEndian<uint32_t>(miniFat[k], miniFatBytes.data() + 4 * k);
    WriteChain(out, firstMiniFat, table, miniFatBytes);
    WriteChain(out, FEntries[0].Start, table, mini);
    for (size_t i : big) WriteChain(out, FEntries[i].Start, table, FEntries[i].Entry->Data);
    return out;
  }

 private:
  // Entries in order: each storage's children as a balanced sibling tree.
  void Flatten(const TCompoundEntry& Root) {
    // The root has to be entry 0, which is where the reader looks for it.
    FEntries.push_back({&Root});
    std::vector<std::pair<size_t, int>> storages{{0, 0}};
    while (!storages.empty()) {
      const auto [s, depth] = storages.back();
      storages.pop_back();
      // Matches the reader's limit: an empty storage may stand at the greatest depth, but one with
      // elements may not.
      if (depth >= kMaxCompoundDepth && !FEntries[s].Entry->Children.empty())
        throw EStorageResultError(STG_E_INVALIDPARAMETER, QStringLiteral("Слишком глубокая вложенность каталогов"));
      std::vector<const TCompoundEntry*> children;
      for (const auto& c : FEntries[s].Entry->Children) children.push_back(c.get());
      // Storages keep their elements in this order: mostly nothing to sort.
      if (!std::is_sorted(children.begin(), children.end(), CompoundLess))
        std::sort(children.begin(), children.end(), CompoundLess);
      // The children get consecutive numbers from base, in sorted order, which is what Balance
      // needs. Storage s is addressed by index because push_back may move the vector's contents.
      const uint32_t base = uint32_t(FEntries.size());
      for (const TCompoundEntry* c : children) {
        FEntries.push_back({c});
        if (c->IsStorage) storages.push_back({FEntries.size() - 1, depth + 1});
      }
      FEntries[s].Child = Balance(base, 0, uint32_t(children.size()));
    }
  }

  // The root of the balanced tree over entries base+lo .. base+hi-1.
  uint32_t Balance(uint32_t Base, uint32_t Lo, uint32_t Hi) {
    if (Lo >= Hi) return kNoStream;
    // The middle entry becomes the root, so an in-order walk gives back the sorted order. Three
    // children from base 1 give root 2 with 1 on its left and 3 on its right; recursion grows only
    // with the logarithm of the count.
    const uint32_t mid = Lo + (Hi - Lo) / 2;
    FEntries[Base + mid].Left = Balance(Base, Lo, mid);
    FEntries[Base + mid].Right = Balance(Base, mid + 1, Hi);
    return Base + mid;
  }

  static void PutEntry(char* E, const TFlatEntry& F, bool Root) {
    const QString name = Root ? QStringLiteral("Root Entry") : F.Entry->Name;
    for (qsizetype k = 0; k < name.size() && k < 31; ++k) qToLittleEndian<uint16_t>(name[k].unicode(), E + 2 * k);
    // The byte length includes the terminating zero, which the zero-filled buffer already holds.
    qToLittleEndian<uint16_t>(uint16_t((std::min<qsizetype>(name.size(), 31) + 1) * 2), E + 64);
    E[66] = char(Root ? 5 : F.Entry->IsStorage ? 1 : 2);
    E[67] = 1;  // black
    qToLittleEndian<uint32_t>(F.Left, E + 68);
    qToLittleEndian<uint32_t>(F.Right, E + 72);
    qToLittleEndian<uint32_t>(F.Child, E + 76);
    PutGuid(E + 80, F.Entry->ClassId);
    qToLittleEndian<uint32_t>(F.Entry->StateBits, E + 96);
    // Times are written for storages below the root; for streams and the root the fields stay
    // zero.
    if (F.Entry->IsStorage && !Root) {
      qToLittleEndian<uint64_t>(F.Entry->Created, E + 100);
      qToLittleEndian<uint64_t>(F.Entry->Modified, E + 108);
    }
    // The root counts as having data because of the mini stream; other storages get zero for start
    // and size.
    const bool hasData = Root || !F.Entry->IsStorage;
    qToLittleEndian<uint32_t>(hasData ? (F.Size ? F.Start : kEndOfChain) : 0, E + 116);
    qToLittleEndian<uint32_t>(hasData ? uint32_t(F.Size) : 0, E + 120);
  }

  static void WriteChain(QByteArray& Out, uint32_t Start, const std::vector<uint32_t>& Table, const QByteArray& Data) {
    qsizetype done = 0;
    // Follows the chain and stops when the data runs out, so a short last sector keeps its zero
    // tail and empty data writes nothing.
    for (uint32_t s = Start; s != kEndOfChain && done < Data.size(); s = Table[s]) {
      const qsizetype n = std::min<qsizetype>(kSector, Data.size() - done);
      std::memcpy(Out.data() + qsizetype(s + 1) * kSector, Data.constData() + done, size_t(n));
      done += n;
    }
  }

  std::vector<TFlatEntry> FEntries;
};

}  // namespace

// A new writer for each call, since FEntries is filled by Write and never cleared.
QByteArray WriteCompoundFile(const TCompoundEntry& Root) { return TCompoundWriter().Write(Root); }

}  // namespace tavex
