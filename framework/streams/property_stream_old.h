#pragma once
// The old property-stream format, in which every new property stream is
// made unless its creator names another: items written in place one after
// another in a single pass, each directory beginning with its byte size and
// item count (the size filled in when the directory closes). Each opened
// directory is scanned once and indexed by name in 64 buckets.
//
// Layout (little-endian): 16 bytes of signature, the top level's size and
// count, then its one item, the directory "Root" (at offset 24), which is
// the root callers see. An item is a kind byte, a name length byte, the
// name in the ANSI code page and the data of its kind.

#include <QString>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "framework/streams/property_stream.h"

namespace tavex {

// Writing a value item whose name the directory already holds keeps the
// first value silently, unless a debugger is attached or this switch is on
// (tests turn it on): then it raises EPropertyStream. A second directory of
// the same name always raises.
bool PropertyStreamStrictDuplicates();
void SetPropertyStreamStrictDuplicates(bool Value);

class TPropertyStreamOld : public TDirectAccessPropertyStream {
 public:
  static const TPropertyStreamFormat Format;

  // Over a new private memory stream.
  explicit TPropertyStreamOld(const QString& StreamType);
  // An empty stream gets the signature and a new "Root"; existing content is
  // opened at "Root" without checking the signature. A nil stream is EAbort.
  TPropertyStreamOld(const ComPtr<IStream>& Stream, const QString& StreamType);
  ~TPropertyStreamOld() override;

  static bool IsValidStream(IStream* Stream, const QString& StreamType);

  TPropertyStreamClass Class() const override { return &Format; }
  IStream* Stream() const { return FIStream.get(); }

  int32_t GetCount() override;
  void OpenRoot() override;
  void CreateDir(const QString& Name) override;
  bool OpenDir(const QString& Name) override;
  bool Close() override;
  void Clear() override;

  void WriteInteger(const QString& Name, int32_t Value, int32_t DefaultValue) override;
  int32_t ReadInteger(const QString& Name, int32_t DefaultValue) override;
  void WriteInt64(const QString& Name, int64_t Value, int64_t DefaultValue) override;
  int64_t ReadInt64(const QString& Name, int64_t DefaultValue) override;
  void WriteBoolean(const QString& Name, bool Value, bool DefaultValue) override;
  bool ReadBoolean(const QString& Name, bool DefaultValue) override;
  void WriteString(const QString& Name, const QString& Value, const QString& DefaultValue) override;
  QString ReadString(const QString& Name, const QString& DefaultValue) override;
  void WriteDoubleDirect(const QString& Name, double Value) override;
  double ReadDouble(const QString& Name, double DefaultValue) override;
  void WriteImage(const QString& Name, const TGraphic* GR) override;
  bool ReadImage(const QString& Name, TGraphic* GR) override;
  void WriteBinary(const QString& Name, const void* Data, int32_t Size) override;
  bool ReadBinary(const QString& Name, void* Data, int32_t Size) override;
  void WriteGUID(const QString& Name, const TGUID& GUID) override;
  bool ReadGUID(const QString& Name, TGUID& GUID) override;
  void WriteXY(const QString& Name, double X, double Y) override;
  bool ReadXY(const QString& Name, double& X, double& Y) override;
  void WriteXYZ(const QString& Name, double X, double Y, double Z) override;
  bool ReadXYZ(const QString& Name, double& X, double& Y, double& Z) override;
  void WriteXYZM(const QString& Name, double X, double Y, double Z, double M) override;
  bool ReadXYZM(const QString& Name, double& X, double& Y, double& Z, double& M) override;
  void WriteIdXY(const QString& Name, int32_t ID, double X, double Y) override;
  bool ReadIdXY(const QString& Name, int32_t& ID, double& X, double& Y) override;
  void WriteIdXYZ(const QString& Name, int32_t ID, double X, double Y, double Z) override;
  bool ReadIdXYZ(const QString& Name, int32_t& ID, double& X, double& Y, double& Z) override;
  void WriteIdXYZM(const QString& Name, int32_t ID, double X, double Y, double Z, double M) override;
  bool ReadIdXYZM(const QString& Name, int32_t& ID, double& X, double& Y, double& Z, double& M) override;
  void WriteDate(const QString& Name, TDateTime Value, TDateTime DefaultValue) override;
  TDateTime ReadDate(const QString& Name, TDateTime DefaultValue) override;
  void WriteXYint(const QString& Name, int32_t X, int32_t Y) override;
  bool ReadXYint(const QString& Name, int32_t& X, int32_t& Y) override;

  int32_t GetItemSize(const QString& Name) override;
  bool ItemExists(const QString& Name) override;
  bool GetItemInfo(int32_t Index, uint8_t& Kind, QString& Name) override;

  // The name index of one directory.
  struct TSSCacheRecord {
    uint8_t Typ;     // the kind byte as stored
    int32_t Offset;  // position of the item's data
  };
  // Two names are the same item when they fall into the same of FHashSize
  // buckets (a hash that tells apart names differing only in case) and are
  // equal without regard to case.
  class TPropertyStreamCache {
   public:
    static constexpr int FHashSize = 64;
    TPropertyStreamCache();
    // The record stays valid until the next Add or Put.
    const TSSCacheRecord* Find(const QString& Name) const;
    // False (nothing changes) when the bucket holds the name already.
    bool Add(const QString& Name, uint8_t Typ, int32_t Offset);
    // For a name Find has just missed (no kind is 0).
    void AddNew(const QString& Name, uint8_t Typ, int32_t Offset);
    void Put(const QString& Name, uint8_t Typ, int32_t Offset);
    // Every name, sorted without regard to case.
    const std::vector<QString>& AllStrings();
    int32_t Size() const { return static_cast<int32_t>(FEntries.size()); }
    void Reserve(int32_t Count) { FEntries.reserve(static_cast<size_t>(std::max(Count, 0))); }
    // Empty again, as new, keeping the memory of its lists.
    void Reset();
    size_t Capacity() const { return FEntries.capacity(); }
    // Names compared with a looked-up one so far: a lookup in a directory of
    // thousands of items compares a few, not a share of them.
    int64_t Comparisons() const { return FComparisons; }
    int64_t eoCache = 0;  // the append position, relative to the level's LocalRoot

   private:
    struct TEntry {
      mutable int32_t Bucket;  // -1 until first needed
      uint32_t Folded;  // a hash of the name without regard to case
      QString Name;
      TSSCacheRecord Record;
    };
    // Most directories hold a few items: they are searched in order, larger
    // ones through an open-addressing index into FEntries.
    static constexpr size_t kLinearLimit = 8;
    static uint32_t FoldedHash(QStringView Name);
    static int32_t EntryBucket(const TEntry& E);
    int32_t IndexOf(const QString& Name) const;
    void Append(const QString& Name, const TSSCacheRecord& Record);
    void InsertIndex(int32_t Entry);
    std::vector<TEntry> FEntries;
    std::vector<int32_t> FIndex;  // -1 marks a free slot; empty while searched in order
    mutable int64_t FComparisons = 0;
    std::optional<std::vector<QString>> FAllStrings;
  };

 private:
  struct TSSStackElement {
    int32_t Count = 0;
    int64_t LocalRoot = 0;  // position of the level's first item record
    bool IsDirectory = true;
    bool NeedUpdateSeekTo = false;  // the level's size is written when it closes
    bool CountChanged = false;      // and its count, when items were added
    std::optional<TPropertyStreamCache> Cache2;
  };

  void NewStream();
  void InitializeNew();
  // A level's name index: an empty one of a directory closed before, while
  // there is one, so that thousands of small directories opened one after
  // another do not each allocate their lists.
  void NewCache(TSSStackElement& Level);
  void KeepCache(TSSStackElement& Level);
  void ScanLevel();
  // Seeks to the item's data and answers its kind (0 when missing; then the
  // position is left as it was: most reads ask for items a directory lacks).
  uint8_t Locate(const QString& Name);
  // Looks the name up and writes the header of a new item; false when the
  // name is taken (the duplicate rule).
  bool BeginItem(const QString& Name, uint8_t Kind);
  void EndItem();
  void MakeWritable();
  void CheckNotBeyond(int64_t End, uint8_t Kind);

  int64_t Pos();
  int64_t StreamSize();
  void SeekTo(int64_t Position);
  void ReadExact(void* Data, int64_t Count);
  void WriteExact(const void* Data, int64_t Count);
  template <class T>
  T ReadValue();
  template <class T>
  void WriteValue(T Value);
  // A uint32 length whose bytes (Unit each) must lie within the stream.
  int64_t ReadLength(int Unit, uint8_t Kind);
  template <size_t N>
  bool ReadDoubles(const QString& Name, uint8_t Kind, bool WithId, int32_t* ID, std::array<double*, N> Out);
  template <size_t N>
  void WriteDoubles(const QString& Name, uint8_t Kind, bool WithId, int32_t ID, std::array<double, N> Values);

  ComPtr<IStream> FIStream;
  // The stream itself when it is a plain memory stream (most are): its
  // bytes are scanned in place and its calls made without dispatch, since
  // each item takes a few of them.
  TMemoryIStream* FMemory = nullptr;
  // Names are read again for every directory opened: the same few names of
  // thousands of directories share their strings, and the bytes written
  // keep their buffers, instead of an allocation for each item.
  QString NameOf(const char* Bytes, int Size);
  struct TNameSlot {
    int Size = -1;
    char Bytes[32];
    QString Name;
  };
  std::array<TNameSlot, 64> FNames;
  QByteArray FNameBytes;
  QByteArray FValueBytes;
  TSSStackElement _LD;
  std::vector<TSSStackElement> _S;
  std::vector<TPropertyStreamCache> FSpareCaches;
};

}  // namespace tavex
