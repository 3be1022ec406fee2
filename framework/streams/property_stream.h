#pragma once
// Property streams: the framework's persistence container, a tree of
// directories holding named, typed items, kept in one IStream. Every
// persistent framework object writes itself into one and reads itself back.
// TPropertyStream is the contract every format fulfils; a format is
// represented by its class descriptor (TPropertyStreamFormat), and a
// registry of formats detects the format of existing data and opens or
// creates property streams on files, IStreams, stream objects and memory.
//
// Writers that take a default store nothing when the value equals it;
// readers answer the default for a missing or differently typed item, so a
// default value and a missing item read alike.

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "core/geometry/records.h"
#include "core/product/file_version.h"
#include "platform/automation/guid.h"
#include "platform/automation/stream.h"
#include "platform/automation/variant.h"
#include "platform/system/datetime.h"
#include "platform/system/exception.h"

namespace tavex {

class TGraphic;
class TPropertyStream;
class TCPropertyStream;
class IPropertyStream;

// A font as property streams keep it.
struct TPropertyFont {
  QString Name = QStringLiteral("Arial");
  int32_t Size = 10;  // points
  int32_t Color = 0;
  uint8_t Style = 0;  // bold 1, italic 2, underline 4, strike-out 8
  int32_t Charset = 1;
  friend bool operator==(const TPropertyFont&, const TPropertyFont&) = default;
};

TAVEX_EXCEPTION(EPropertyStream, Exception);

// The kind byte of an item; the numbers are stored in the files.
enum TPropertyItemKind : uint8_t {
  pikDirectory = 3,
  pikBinary = 4,
  pikInteger = 5,
  pikDouble = 6,
  pikString = 7,
  pikImage = 8,
  pikBoolean = 9,
  pikDate = 10,
  pikInt64 = 11,
  pikLongString = 13,
  pikGUID = 14,
  pikXY = 15,
  pikXYZ = 16,
  pikXYZM = 17,
  pikIdXY = 18,
  pikIdXYZ = 19,
  pikIdXYZM = 20,
  pikXYint = 21,
  pikWideString = 22,
  pikAny = 255,
};

// A format: its name, its test of existing data and its constructor over an
// IStream (which opens existing content or starts a new stream).
struct TPropertyStreamFormat {
  QString ClassName;
  // Whether the data from the stream's position is of this format; the
  // position is restored.
  bool (*IsValidStream)(IStream* Stream, const QString& StreamType);
  std::unique_ptr<TPropertyStream> (*Create)(const ComPtr<IStream>& Stream, const QString& StreamType);

  // Opens the file for reading, writes denied to others, and asks IsValidStream.
  bool IsValidFile(const QString& FileName, const QString& StreamType) const;
};
using TPropertyStreamClass = const TPropertyStreamFormat*;

class TPropertyStream {
 public:
  // Walks the items of the current directory in the format's order.
  class TEnumerator {
   public:
    explicit TEnumerator(TPropertyStream* Stream) : FStream(Stream) {}
    virtual ~TEnumerator() = default;
    virtual bool MoveNext() = 0;
    const QString& Current() const { return FCurrent; }
    uint8_t CurrentType() const { return FCurrentType; }

   protected:
    TPropertyStream* FStream;
    QString FCurrent;
    uint8_t FCurrentType = 0;
  };

  explicit TPropertyStream(const QString& StreamType) : FStreamType(StreamType) {}
  // A format's destructor runs CloseAll so that pending sizes and tables are
  // written. The automation wrapper, if any, is left without a stream.
  virtual ~TPropertyStream();
  TPropertyStream(const TPropertyStream&) = delete;
  TPropertyStream& operator=(const TPropertyStream&) = delete;

  virtual TPropertyStreamClass Class() const = 0;

  int32_t Count() { return GetCount(); }
  // The automation wrapper, made on the first request; the same one while it lives.
  ComPtr<IPropertyStream> Com();
  const QString& StreamType() const { return FStreamType; }
  // StreamType, or "PropertyStream" when it is empty.
  QString ValidStreamType() const;

  virtual int32_t GetCount() = 0;
  virtual void OpenRoot() = 0;
  virtual void CreateDir(const QString& Name) = 0;
  virtual bool OpenDir(const QString& Name) = 0;
  virtual bool Close() = 0;
  virtual void Clear() = 0;

  virtual void WriteInteger(const QString& Name, int32_t Value, int32_t DefaultValue) = 0;
  virtual int32_t ReadInteger(const QString& Name, int32_t DefaultValue) = 0;
  virtual void WriteInt64(const QString& Name, int64_t Value, int64_t DefaultValue) = 0;
  virtual int64_t ReadInt64(const QString& Name, int64_t DefaultValue) = 0;
  virtual void WriteBoolean(const QString& Name, bool Value, bool DefaultValue) = 0;
  virtual bool ReadBoolean(const QString& Name, bool DefaultValue) = 0;
  virtual void WriteString(const QString& Name, const QString& Value, const QString& DefaultValue) = 0;
  virtual QString ReadString(const QString& Name, const QString& DefaultValue) = 0;
  virtual void WriteDoubleDirect(const QString& Name, double Value) = 0;
  // Nothing when both are NaN or the two agree within 1e-12 (relative to the
  // smaller magnitude, at least 1e-12 absolute); always when one is NaN.
  virtual void WriteDouble(const QString& Name, double Value, double DefaultValue);
  virtual double ReadDouble(const QString& Name, double DefaultValue) = 0;
  // The picture in its own stream form; a nil graphic writes nothing.
  virtual void WriteImage(const QString& Name, const TGraphic* GR) = 0;
  // Loads into the caller's graphic; false when the item is missing, of
  // another kind or not a picture of the graphic's class.
  virtual bool ReadImage(const QString& Name, TGraphic* GR) = 0;
  virtual void WriteBinary(const QString& Name, const void* Data, int32_t Size) = 0;
  // Size bytes from the start of the block; false when the block holds fewer.
  virtual bool ReadBinary(const QString& Name, void* Data, int32_t Size) = 0;
  virtual void WriteGUID(const QString& Name, const TGUID& GUID) = 0;
  virtual bool ReadGUID(const QString& Name, TGUID& GUID) = 0;
  virtual void WriteXY(const QString& Name, double X, double Y) = 0;
  virtual bool ReadXY(const QString& Name, double& X, double& Y) = 0;
  virtual void WriteXYZ(const QString& Name, double X, double Y, double Z) = 0;
  virtual bool ReadXYZ(const QString& Name, double& X, double& Y, double& Z) = 0;
  virtual void WriteXYZM(const QString& Name, double X, double Y, double Z, double M) = 0;
  virtual bool ReadXYZM(const QString& Name, double& X, double& Y, double& Z, double& M) = 0;
  virtual void WriteIdXY(const QString& Name, int32_t ID, double X, double Y) = 0;
  virtual bool ReadIdXY(const QString& Name, int32_t& ID, double& X, double& Y) = 0;
  virtual void WriteIdXYZ(const QString& Name, int32_t ID, double X, double Y, double Z) = 0;
  virtual bool ReadIdXYZ(const QString& Name, int32_t& ID, double& X, double& Y, double& Z) = 0;
  virtual void WriteIdXYZM(const QString& Name, int32_t ID, double X, double Y, double Z, double M) = 0;
  virtual bool ReadIdXYZM(const QString& Name, int32_t& ID, double& X, double& Y, double& Z, double& M) = 0;
  virtual void WriteDate(const QString& Name, TDateTime Value, TDateTime DefaultValue) = 0;
  virtual TDateTime ReadDate(const QString& Name, TDateTime DefaultValue) = 0;
  virtual void WriteXYint(const QString& Name, int32_t X, int32_t Y) = 0;
  virtual bool ReadXYint(const QString& Name, int32_t& X, int32_t& Y) = 0;

  // Binary items of 16, 32, 24 and 48 bytes, little-endian; a missing or
  // short item reads as all zero.
  virtual void WriteRect(const QString& Name, const TRect& Rect);
  virtual TRect ReadRect(const QString& Name);
  virtual void WriteModelRect(const QString& Name, const TModelRect& Rect);
  virtual TModelRect ReadModelRect(const QString& Name);
  virtual void WriteParallelogram(const QString& Name, const TParallelogram& P);
  virtual TParallelogram ReadParallelogram(const QString& Name);
  virtual void WriteModelParallelogram(const QString& Name, const TModelParallelogram& P);
  virtual TModelParallelogram ReadModelParallelogram(const QString& Name);

  // Composite values, stored through the primitive items; the same in
  // every format except where the primitive items differ.
  void CreateDirFmt(const QString& Format, const QStringList& Args);
  bool OpenDirFmt(const QString& Format, const QStringList& Args);
  void WriteByte(const QString& Name, uint8_t Value, uint8_t DefaultValue);
  uint8_t ReadByte(const QString& Name, uint8_t DefaultValue);
  // Points fall back on the binary items of earlier versions.
  void WritePoint(const QString& Name, const TPoint& Value);
  TPoint ReadPoint(const QString& Name);
  void WriteFlatPoint(const QString& Name, const TFlatPoint& Value);
  TFlatPoint ReadFlatPoint(const QString& Name);
  void WriteModelPoint(const QString& Name, const TModelPoint& Value);
  TModelPoint ReadModelPoint(const QString& Name);
  TModelPoint ReadModelPoint(const QString& Name, const TModelPoint& DefaultValue);
  void WritePoint3D(const QString& Name, const TIntegerPoint3D& Value);
  TIntegerPoint3D ReadPoint3D(const QString& Name);
  void WriteSinglePoint3D(const QString& Name, const TSinglePoint3D& Value);
  TSinglePoint3D ReadSinglePoint3D(const QString& Name);
  void WriteDoublePoint3D(const QString& Name, const TDoublePoint3D& Value);
  TDoublePoint3D ReadDoublePoint3D(const QString& Name);
  void WriteXYM(const QString& Name, double X, double Y, double M);
  bool ReadXYM(const QString& Name, double& X, double& Y, double& M);
  void WriteFlatRect(const QString& Name, const TFlatRect& Value) { WriteModelRect(Name, Value); }
  TFlatRect ReadFlatRect(const QString& Name) { return ReadModelRect(Name); }
  // A directory with "Count" and "Value_<i>" (empty lines not stored).
  void WriteStrings(const QString& Name, const QStringList* Value);
  bool ReadStrings(const QString& Name, QStringList* Value);
  void WriteFont(const QString& Name, const TPropertyFont* Value);
  bool ReadFont(const QString& Name, TPropertyFont* Value);
  // A type item Name + "_VarDataType" and a value item. Byte arrays are kept
  // as text of two bytes a code unit, zero units included; an odd number of
  // bytes is refused.
  void WriteVariant(const QString& Name, const TVariant& Value);
  TVariant ReadVariant(const QString& Name);
  // The whole content of a stream object as a binary item.
  void WriteStream(const QString& Name, QIODevice* Stream);
  bool ReadStream(const QString& Name, QIODevice* Stream);

  virtual std::unique_ptr<TEnumerator> GetEnumerator() = 0;
  // 0 for a missing name; never raises.
  virtual int32_t GetItemSize(const QString& Name) = 0;
  virtual bool ItemExists(const QString& Name) = 0;

  // Close until there is nothing left to close.
  void CloseAll();

  // Copies every item of the current directory into Target's current
  // directory (and sub-directories with ProcessSubDirs), so that every item
  // is stored there even where it equals a reader's usual default.
  void CopyTo(TPropertyStream* Target, bool ProcessSubDirs);

  // The document-information block of the current directory.
  void SaveInfo(const QString& Application, const QString& DocumentType, const QString& Caption,
                const QString& Description, const QString& Author, const QString& Company);
  void LoadInfo(QString& Application, QString& DocumentType, QString& Caption, QString& Description, QString& Author,
                QString& Company);
  void LoadVersionInfo(QString& AppVersion, int32_t& AppVersionHigh, int32_t& AppVersionMiddle,
                       int32_t& AppVersionLow, int32_t& AppVersionBuild, TDateTime& AppVersionDate,
                       TProductBuild& AppBuildType);
  // Units, project and application in the shape of LandXML documents.
  void SaveInfoLandXML(const QString& ProjectFileName);

 private:
  friend class TCPropertyStream;
  QString FStreamType;
  TCPropertyStream* FCom = nullptr;
};

// Runs Body inside the folder of Stream just made (CreateDir) or opened
// (OpenDir), and closes the folder also when Body raises.
template <class F>
void InPropertyDir(TPropertyStream& Stream, F&& Body) {
  try {
    Body();
  } catch (...) {
    Stream.Close();
    throw;
  }
  Stream.Close();
}

// Formats that enumerate by index.
class TDirectAccessPropertyStream : public TPropertyStream {
 public:
  using TPropertyStream::TPropertyStream;

  class TEnumerator : public TPropertyStream::TEnumerator {
   public:
    explicit TEnumerator(TDirectAccessPropertyStream* Stream) : TPropertyStream::TEnumerator(Stream) {}
    bool MoveNext() override;

   private:
    int32_t FIndex = -1;
  };

  std::unique_ptr<TPropertyStream::TEnumerator> GetEnumerator() override;
  // Kind and name of the item at a zero-based index; false outside 0..Count-1.
  virtual bool GetItemInfo(int32_t Index, uint8_t& Kind, QString& Name) = 0;
};

// Product values that SaveInfoLandXML writes: the application's name and
// the maker's web address (the second "manufacturer" item, left out while empty).
struct TLandXMLProductInfo {
  QString ApplicationName;
  QString MakerWebAddress;
};
TLandXMLProductInfo& LandXMLProductInfo();

// The formats in registration order; the built-in formats are registered
// before the first use.
void RegisterPropertyStreamClass(TPropertyStreamClass AClass);
QList<TPropertyStreamClass> RegisteredPropertyStreamClasses();
TPropertyStreamClass DefaultPropertyStreamClass();

// The first registered format that accepts the data (nil and false when none).
bool DetectPropertyStreamIntf(IStream* Stream, const QString& StreamType, TPropertyStreamClass& AClass);
bool DetectPropertyStream(QIODevice* Stream, const QString& StreamType, TPropertyStreamClass& AClass);
bool DetectPropertyStreamFile(const QString& FileName, const QString& StreamType, TPropertyStreamClass& AClass);

// Mode fmCreate creates the file; any other mode must read only (access bits
// 0), else EPropertyStream "Недопустимый режим работы с файлом"; data of
// another or no known format is "Файл имеет неверный формат". File errors
// pass on.
std::unique_ptr<TPropertyStream> OpenPropertyStreamFile(const QString& FileName, uint16_t Mode,
                                                        const QString& StreamType,
                                                        TPropertyStreamClass AClass = nullptr);
// From the stream's start; with CopyToMemory a non-empty stream is copied
// and never written. Nil for a nil stream or when the format refuses it.
std::unique_ptr<TPropertyStream> OpenPropertyStreamOnIStream(const ComPtr<IStream>& Stream,
                                                             const QString& StreamType, bool CopyToMemory,
                                                             TPropertyStreamClass AClass = nullptr);
// Over a stream object the caller keeps alive for the property stream's life.
std::unique_ptr<TPropertyStream> OpenPropertyStreamOnStream(QIODevice* Stream, const QString& StreamType,
                                                            bool CopyToMemory,
                                                            TPropertyStreamClass AClass = nullptr);
std::unique_ptr<TPropertyStream> CreatePropertyStreamInMemory(const QString& StreamType,
                                                              TPropertyStreamClass AClass = nullptr);

}  // namespace tavex
