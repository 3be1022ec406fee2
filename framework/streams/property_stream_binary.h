#pragma once
// The binary property-stream format: the small values of a directory are
// kept in a table written after the directory's large data (blocks of
// bytes, pictures, sub-directories); lengths and counts are packed in 1 to
// 4 bytes. A table is built in memory while its directory is written and
// appended when the directory closes; reading loads a directory's whole
// table at once.
//
// Layout: the 16 characters "PrpStrmTavexSoft", a packed format number (0),
// then the root directory. A directory is a uint32 offset to its table
// (counted from the end of that field), its data, then its table: packed
// count, packed length of the comma-separated names, the names (ANSI), the
// width of the offsets (1, 2 or 4), one offset per name into the entry
// area, the packed size of the entry area and the entries (kind byte and
// payload).

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "framework/streams/property_stream.h"

namespace tavex {

// 7 bits a byte, most significant group first; at most 268435455
// ("Слишком большое число для упаковки" above that).
QByteArray PackNumber(uint32_t Value);

class TPropertyStreamTable {
 public:
  explicit TPropertyStreamTable(bool WritingMode) : FWritingMode(WritingMode) {}

  bool WritingMode() const { return FWritingMode; }
  int32_t Count() const { return FCount; }

  // Writes the table at the stream's position.
  void Save(IStream* Stream) const;
  // Reads a table from the stream's position. Every count, length and
  // offset is checked against the bytes the stream holds, and every entry
  // against the entry area and the stream ("Неизвестный формат данных в
  // потоке").
  void Load(IStream* Stream);

  // Adds an entry (kind byte and payload); an empty name is not added, a
  // kind the format does not store is refused.
  void Add(const QString& Name, uint8_t Kind, const QByteArray& Payload);
  // The entry's kind and payload (which runs to the end of the entry area);
  // nullopt when the name is missing.
  struct TEntry {
    uint8_t Kind = 0;
    const char* Data = nullptr;
    qsizetype Size = 0;
  };
  std::optional<TEntry> Find(const QString& Name) const;
  // The name at an index of the name order.
  bool NameAt(int32_t Index, QString& Name) const;

 private:
  using TNames = std::multimap<QString, uint32_t>;
  const std::vector<TNames::const_iterator>& Ordered() const;

  bool FWritingMode;
  int32_t FCount = 0;
  QByteArray FStream;  // the entry area
  TNames FList;        // ordinal order of UTF-16 code units; equal names kept in writing order
  mutable std::optional<std::vector<TNames::const_iterator>> FOrdered;
};

class TPropertyStreamBinary : public TDirectAccessPropertyStream {
 public:
  static const TPropertyStreamFormat Format;

  // Over a new private memory stream.
  explicit TPropertyStreamBinary(const QString& StreamType);
  // Opens the data at the stream's position when it carries the signature,
  // else starts a new stream there. A nil stream is "Поток не должен быть пустым".
  TPropertyStreamBinary(const ComPtr<IStream>& Stream, const QString& StreamType);
  ~TPropertyStreamBinary() override;

  static bool IsValidStream(IStream* Stream, const QString& StreamType);

  TPropertyStreamClass Class() const override { return &Format; }
  IStream* Stream() const { return FBaseStream.get(); }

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

 private:
  struct TPropertyStreamStackElement {
    std::unique_ptr<TPropertyStreamTable> Table;
    int64_t OffsetOfPointerToCurrentTable = 0;
  };

  // The current table in writing mode, else "Недопустимый режим работы с PropertyStream".
  TPropertyStreamTable& WritableTable();
  void AddEntry(const QString& Name, uint8_t Kind, const QByteArray& Payload);
  std::optional<TPropertyStreamTable::TEntry> Entry(const QString& Name) const;
  // Appends bytes at the append position and answers where they start.
  uint32_t Append(const void* Data, int64_t Size);
  // Loads the table of the directory whose table-offset field is at Position.
  std::unique_ptr<TPropertyStreamTable> LoadTableAt(int64_t Position);
  template <size_t N>
  bool ReadDoubles(const QString& Name, uint8_t Kind, bool WithId, int32_t* ID, std::array<double*, N> Out);
  template <size_t N>
  void WriteDoubles(const QString& Name, uint8_t Kind, bool WithId, int32_t ID, std::array<double, N> Values);

  ComPtr<IStream> FBaseStream;
  int64_t FPositionOfRootDirectory = 0;
  int64_t FAppendPosition = 0;
  int32_t FLevel = 0;
  std::vector<TPropertyStreamStackElement> FStack;
  TPropertyStreamStackElement FCurrentStackElement;
};

}  // namespace tavex
