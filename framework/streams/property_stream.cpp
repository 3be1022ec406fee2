/*
 * Implements the parts of a property stream that do not depend on its storage format, and picks
 * the format class when a stream is opened. Rectangles and parallelograms are packed into fixed
 * little-endian records that pass through WriteBinary and ReadBinary; CopyTo, SaveInfo and the
 * LandXML header are built from the typed reads and writes and from CreateDir, OpenDir and Close,
 * which move a current directory. Format classes sit in one shared registry, filled on first use;
 * detection asks them in registration order and the first that accepts the data wins. The open
 * functions end in the chosen class's Create.
 */
#include "framework/streams/property_stream.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QtEndian>
#include <cmath>
#include <limits>
#include <vector>

#include "core/product/product.h"
#include "framework/streams/graphics.h"
#include "framework/streams/property_stream_formats.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {
namespace {

// A record of N bytes filled or read front to back. N must equal the sum of the field sizes, and
// as Put and Get advance the same Offset, one object serves either writing or reading.
template <size_t N>
struct TPackedRecord {
  uint8_t Bytes[N] = {};
  size_t Offset = 0;
  template <class T>
  void Put(T Value) {
    // The argument's type sets the stored width, so the matching Get must name a type of the same
    // size.
    qToLittleEndian(Value, Bytes + Offset);
    Offset += sizeof(T);
  }
  template <class T>
  T Get() {
    const T v = qFromLittleEndian<T>(Bytes + Offset);
    Offset += sizeof(T);
    return v;
  }
};

struct TPropertyStreamRegistry {
  QList<TPropertyStreamClass> Classes;
  bool BuiltInsRegistered = false;
};

TPropertyStreamRegistry& PropertyStreamRegistry() {
  static TPropertyStreamRegistry registry;
  if (!registry.BuiltInsRegistered) {
    // Set before the call: a registration made from inside it through RegisterPropertyStreamClass
    // comes back to this function and would otherwise recurse without end.
    registry.BuiltInsRegistered = true;
    RegisterBuiltInPropertyStreamClasses();
  }
  return registry;
}

}  // namespace

// ---------------------------------------------------------------------------
// TPropertyStream

QString TPropertyStream::ValidStreamType() const {
  return FStreamType.isEmpty() ? QStringLiteral("PropertyStream") : FStreamType;
}

// Leaves the item out when the value equals the default, so a reader must pass the same default to
// get the value back.
void TPropertyStream::WriteDouble(const QString& Name, double Value, double DefaultValue) {
  const bool nanValue = std::isnan(Value);
  const bool nanDefault = std::isnan(DefaultValue);
  if (nanValue && nanDefault) return;
  // NaN compares unequal to everything, so the tolerance test below cannot judge it; a value where
  // only one side is NaN always differs from the default and is written.
  if (nanValue || nanDefault) {
    WriteDoubleDirect(Name, Value);
    return;
  }
  // The tolerance is relative to the smaller magnitude but at least 1e-12. Near 1000000 it is
  // 1e-6, so a difference of 5e-7 counts as equal; with a default of 0 a value of 1e-13 is left
  // out.
  const double tolerance = std::max(std::min(std::fabs(Value), std::fabs(DefaultValue)) * 1e-12, 1e-12);
  if (std::fabs(Value - DefaultValue) <= tolerance) return;
  WriteDoubleDirect(Name, Value);
}

void TPropertyStream::WriteRect(const QString& Name, const TRect& Rect) {
  TPackedRecord<16> p;
  // Four 32-bit fields in the order left, top, right, bottom. The order is the stored format and
  // ReadRect repeats it.
  p.Put(Rect.Left), p.Put(Rect.Top), p.Put(Rect.Right), p.Put(Rect.Bottom);
  WriteBinary(Name, p.Bytes, 16);
}

TRect TPropertyStream::ReadRect(const QString& Name) {
  TPackedRecord<16> p;
  // A missing item gives the same result as a stored rectangle of zeros; callers cannot tell them
  // apart.
  if (!ReadBinary(Name, p.Bytes, 16)) return TRect{0, 0, 0, 0};
  TRect r;
  // The comma operator evaluates from left to right, which keeps the reads in stored order. As
  // arguments of one call their order would not be fixed.
  r.Left = p.Get<int32_t>(), r.Top = p.Get<int32_t>(), r.Right = p.Get<int32_t>(), r.Bottom = p.Get<int32_t>();
  return r;
}

void TPropertyStream::WriteModelRect(const QString& Name, const TModelRect& Rect) {
  TPackedRecord<32> p;
  // The corner with the smallest X and largest Y comes first, then the opposite one, so Ymax is
  // stored before Ymin.
  p.Put(Rect.Xmin), p.Put(Rect.Ymax), p.Put(Rect.Xmax), p.Put(Rect.Ymin);
  WriteBinary(Name, p.Bytes, 32);
}

TModelRect TPropertyStream::ReadModelRect(const QString& Name) {
  TPackedRecord<32> p;
  TModelRect r;
  r.Xmin = r.Ymax = r.Xmax = r.Ymin = 0;
  if (!ReadBinary(Name, p.Bytes, 32)) return r;
  r.Xmin = p.Get<double>(), r.Ymax = p.Get<double>(), r.Xmax = p.Get<double>(), r.Ymin = p.Get<double>();
  return r;
}

void TPropertyStream::WriteParallelogram(const QString& Name, const TParallelogram& P) {
  TPackedRecord<24> p;
  // Three corners of two 32-bit coordinates make the 24 bytes; the model form below stores doubles
  // and takes 48.
  for (const TPoint& c : P.Corners) p.Put(c.X), p.Put(c.Y);
  WriteBinary(Name, p.Bytes, 24);
}

TParallelogram TPropertyStream::ReadParallelogram(const QString& Name) {
  TPackedRecord<24> p;
  TParallelogram r{};
  if (!ReadBinary(Name, p.Bytes, 24)) return r;
  for (TPoint& c : r.Corners) c.X = p.Get<int32_t>(), c.Y = p.Get<int32_t>();
  return r;
}

void TPropertyStream::WriteModelParallelogram(const QString& Name, const TModelParallelogram& P) {
  TPackedRecord<48> p;
  for (const TModelPoint& c : P.Corners) p.Put(c.X), p.Put(c.Y);
  WriteBinary(Name, p.Bytes, 48);
}

TModelParallelogram TPropertyStream::ReadModelParallelogram(const QString& Name) {
  TPackedRecord<48> p;
  TModelParallelogram r;
  // Zeroed before the read, so a failed read returns zeros and not indeterminate coordinates.
  for (TModelPoint& c : r.Corners) c.X = c.Y = 0;
  if (!ReadBinary(Name, p.Bytes, 48)) return r;
  for (TModelPoint& c : r.Corners) c.X = p.Get<double>(), c.Y = p.Get<double>();
  return r;
}

void TPropertyStream::CloseAll() {
  // Close answers false when no directory is left to leave, which ends the loop.
  while (Close()) {
  }
}

// Copies the items of this stream's current directory into the target's current directory, going
// down recursively when ProcessSubDirs is set. Both streams are back in their starting directories
// afterwards, because each directory entered is closed again. Items that cannot be read are mostly
// skipped without an error.
void TPropertyStream::CopyTo(TPropertyStream* Target, bool ProcessSubDirs) {
  if (!Target) throw EPropertyStream(QStringLiteral("Поток, куда копировать, не задан"));
  const std::unique_ptr<TEnumerator> items = GetEnumerator();
  while (items->MoveNext()) {
    const QString name = items->Current();
    switch (items->CurrentType()) {
      case pikDirectory:
        // The directory itself is left out too, not just its contents.
        if (!ProcessSubDirs) break;
        Target->CreateDir(name);
        // If the source directory does not open, the target keeps an empty one. Target->Close
        // stands outside the condition because CreateDir has already entered it.
        if (OpenDir(name)) {
          CopyTo(Target, ProcessSubDirs);
          // The enumerator goes on in this directory after the recursion, so the source has to be
          // back here before the next MoveNext.
          Close();
        }
        Target->Close();
        break;
      case pikBinary: {
        const int32_t size = GetItemSize(name);
        // A negative size gives an empty buffer here instead of a huge unsigned length.
        std::vector<uint8_t> buffer(static_cast<size_t>(std::max(size, 0)));
        if (ReadBinary(name, buffer.data(), size)) Target->WriteBinary(name, buffer.data(), size);
        break;
      }
      case pikInteger: {
        const int32_t v = ReadInteger(name, 0);
        // Writers such as WriteDouble leave out a value equal to its default, so the copy passes a
        // default that is sure to differ: 8 for 7. At the largest integer it goes one down, since
        // adding 1 would overflow.
        Target->WriteInteger(name, v, v == std::numeric_limits<int32_t>::max() ? v - 1 : v + 1);
        break;
      }
      case pikDouble: {
        const double v = ReadDouble(name, 0);
        // A NaN default makes WriteDouble write every ordinary number; for a NaN value the default
        // has to be a number instead.
        Target->WriteDouble(name, v, std::isnan(v) ? 0 : std::numeric_limits<double>::quiet_NaN());
        break;
      }
      case pikImage: {
        // The class of the stored picture is not known beforehand, so each kind is tried in turn
        // and the first that reads the item is written. If none does, the picture is left out.
        std::unique_ptr<TGraphic> candidates[] = {std::make_unique<TBitmapImage>(), std::make_unique<TJPEGImage>(),
                                                  std::make_unique<TMetafile>()};
        for (auto& graphic : candidates) {
          if (ReadImage(name, graphic.get())) {
            Target->WriteImage(name, graphic.get());
            break;
          }
        }
        break;
      }
      case pikBoolean: {
        const bool b = ReadBoolean(name, false);
        Target->WriteBoolean(name, b, !b);
        break;
      }
      case pikDate:
        try {
          Target->WriteDate(name, ReadDate(name, 0), 0);
        } catch (const Exception&) {
          // A date that cannot be copied is left out; the copy goes on.
        }
        break;
      case pikInt64: {
        const int64_t v = ReadInt64(name, 0);
        Target->WriteInt64(name, v, v == std::numeric_limits<int64_t>::max() ? v - 1 : v + 1);
        break;
      }
      case pikGUID: {
        TGUID g;
        // These compound kinds have no default; a successful read alone decides whether the item
        // is copied.
        if (ReadGUID(name, g)) Target->WriteGUID(name, g);
        break;
      }
      case pikXY: {
        double x = 0, y = 0;
        if (ReadXY(name, x, y)) Target->WriteXY(name, x, y);
        break;
      }
      case pikXYZ: {
        double x = 0, y = 0, z = 0;
        if (ReadXYZ(name, x, y, z)) Target->WriteXYZ(name, x, y, z);
        break;
      }
      case pikXYZM: {
        double x = 0, y = 0, z = 0, m = 0;
        if (ReadXYZM(name, x, y, z, m)) Target->WriteXYZM(name, x, y, z, m);
        break;
      }
      case pikIdXY: {
        int32_t id = 0;
        double x = 0, y = 0;
        if (ReadIdXY(name, id, x, y)) Target->WriteIdXY(name, id, x, y);
        break;
      }
      case pikIdXYZ: {
        int32_t id = 0;
        double x = 0, y = 0, z = 0;
        if (ReadIdXYZ(name, id, x, y, z)) Target->WriteIdXYZ(name, id, x, y, z);
        break;
      }
      case pikIdXYZM: {
        int32_t id = 0;
        double x = 0, y = 0, z = 0, m = 0;
        if (ReadIdXYZM(name, id, x, y, z, m)) Target->WriteIdXYZM(name, id, x, y, z, m);
        break;
      }
      case pikXYint: {
        int32_t x = 0, y = 0;
        if (ReadXYint(name, x, y)) Target->WriteXYint(name, x, y);
        break;
      }
      default: {
        // Strings of every form, and kinds this format does not know.
        const QString s = ReadString(name, QString());
        // An empty string is paired with a non-empty default for the same reason as the numbers
        // above, so that it is not taken for a default and dropped.
        Target->WriteString(name, s, s.isEmpty() ? QStringLiteral("1") : QString());
        break;
      }
    }
  }
}

// Writes into the current directory under the names that LoadInfo and LoadVersionInfo read back; a
// name changed here must change there too.
void TPropertyStream::SaveInfo(const QString& Application, const QString& DocumentType, const QString& Caption,
                               const QString& Description, const QString& Author, const QString& Company) {
  WriteString(QStringLiteral("Application"), Application, QString());
  WriteString(QStringLiteral("DocumentType"), DocumentType, QString());
  WriteString(QStringLiteral("Caption"), Caption, QString());
  WriteString(QStringLiteral("Description"), Description, QString());
  WriteString(QStringLiteral("Author"), Author, QString());
  WriteString(QStringLiteral("Company"), Company, QString());
  // The date inside the AppVersion text follows the user's locale and is meant for display.
  // AppVersionDate below keeps the date as a value.
  const QString date = QLocale().toString(DateTimeToQDate(CurrentProduct::VersionDate()), QLocale::ShortFormat);
  WriteString(QStringLiteral("AppVersion"),
              QStringLiteral("%1.%2.%3.%4 (%5)")
                  .arg(CurrentProduct::VersionHigh())
                  .arg(CurrentProduct::VersionMiddle())
                  .arg(CurrentProduct::VersionLow())
                  .arg(CurrentProduct::VersionBuild())
                  .arg(date),
              QString());
  // The default is -1 because 0 is a valid version part and must differ from the default.
  // LoadVersionInfo gives 0 for a missing part, so a missing one and a stored 0 look alike there.
  WriteInteger(QStringLiteral("AppVersionHigh"), CurrentProduct::VersionHigh(), -1);
  WriteInteger(QStringLiteral("AppVersionMiddle"), CurrentProduct::VersionMiddle(), -1);
  WriteInteger(QStringLiteral("AppVersionLow"), CurrentProduct::VersionLow(), -1);
  WriteInteger(QStringLiteral("AppVersionBuild"), CurrentProduct::VersionBuild(), -1);
  WriteDate(QStringLiteral("AppVersionDate"), CurrentProduct::VersionDate(), -1);
  WriteInteger(QStringLiteral("AppBuildType"), static_cast<int32_t>(CurrentProduct::Build()), -1);
}

void TPropertyStream::LoadInfo(QString& Application, QString& DocumentType, QString& Caption, QString& Description,
                               QString& Author, QString& Company) {
  Application = ReadString(QStringLiteral("Application"), QString());
  DocumentType = ReadString(QStringLiteral("DocumentType"), QString());
  Caption = ReadString(QStringLiteral("Caption"), QString());
  Description = ReadString(QStringLiteral("Description"), QString());
  Author = ReadString(QStringLiteral("Author"), QString());
  Company = ReadString(QStringLiteral("Company"), QString());
}

void TPropertyStream::LoadVersionInfo(QString& AppVersion, int32_t& AppVersionHigh, int32_t& AppVersionMiddle,
                                      int32_t& AppVersionLow, int32_t& AppVersionBuild, TDateTime& AppVersionDate,
                                      TProductBuild& AppBuildType) {
  AppVersion = ReadString(QStringLiteral("AppVersion"), QString());
  AppVersionHigh = ReadInteger(QStringLiteral("AppVersionHigh"), 0);
  AppVersionMiddle = ReadInteger(QStringLiteral("AppVersionMiddle"), 0);
  AppVersionLow = ReadInteger(QStringLiteral("AppVersionLow"), 0);
  AppVersionBuild = ReadInteger(QStringLiteral("AppVersionBuild"), 0);
  AppVersionDate = ReadDate(QStringLiteral("AppVersionDate"), 0);
  const int32_t build = ReadInteger(QStringLiteral("AppBuildType"), 0);
  // A stored value outside the enumeration reads as a release build.
  AppBuildType = build >= pbRelease && build <= pbDebug ? static_cast<TProductBuild>(build) : pbRelease;
}

// Returns a reference to one shared record, created on the first call. What a caller changes in it
// shows up in each later SaveInfoLandXML.
TLandXMLProductInfo& LandXMLProductInfo() {
  static TLandXMLProductInfo info{ProductModuleName(), QString()};
  return info;
}

// Adds Units, Project and Application side by side in the current directory and returns to it:
// each CreateDir has its own Close.
void TPropertyStream::SaveInfoLandXML(const QString& ProjectFileName) {
  CreateDir(QStringLiteral("Units"));
  CreateDir(QStringLiteral("Metric"));
  WriteString(QStringLiteral("areaUnit"), QStringLiteral("squareMeter"), QString());
  WriteString(QStringLiteral("linearUnit"), QStringLiteral("meter"), QString());
  WriteString(QStringLiteral("volumeUnit"), QStringLiteral("cubicMeter"), QString());
  WriteString(QStringLiteral("angularUnit"), QStringLiteral("decimal degrees"), QString());
  WriteString(QStringLiteral("directionUnit"), QStringLiteral("decimal degrees"), QString());
  // Two calls, one to leave Metric and one to leave Units; without the second, Project would land
  // inside Units.
  Close();
  Close();
  CreateDir(QStringLiteral("Project"));
  WriteString(QStringLiteral("name"), ProjectFileName, QString());
  Close();
  const TLandXMLProductInfo& info = LandXMLProductInfo();
  CreateDir(QStringLiteral("Application"));
  WriteString(QStringLiteral("name"), info.ApplicationName, QString());
  WriteString(QStringLiteral("manufacturer"), QStringLiteral("TavexSoft, Ltd."), QString());
  // Only the build number is stored as the version, not the four-part text SaveInfo writes.
  WriteString(QStringLiteral("version"), QString::number(CurrentProduct::VersionBuild()), QString());
  WriteString(QStringLiteral("manufacturer"), info.MakerWebAddress, QString());
  WriteString(QStringLiteral("timeStamp"), QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
              QString());
  Close();
}

// ---------------------------------------------------------------------------
// TDirectAccessPropertyStream

bool TDirectAccessPropertyStream::TEnumerator::MoveNext() {
  auto* stream = static_cast<TDirectAccessPropertyStream*>(FStream);
  // With 3 items the last index is 2 and the next call answers false; an empty directory ends at
  // once. Count is asked again on each step, so the enumerated directory must be current at that
  // moment.
  if (FIndex >= stream->Count() - 1) return false;
  ++FIndex;
  // Cleared so that an item GetItemInfo does not fill in cannot show the previous item's name or
  // type.
  FCurrent.clear();
  FCurrentType = 0;
  stream->GetItemInfo(FIndex, FCurrentType, FCurrent);
  return true;
}

// The enumerator keeps a pointer to this stream and must not outlive it.
std::unique_ptr<TPropertyStream::TEnumerator> TDirectAccessPropertyStream::GetEnumerator() {
  return std::make_unique<TEnumerator>(this);
}

// ---------------------------------------------------------------------------
// Registry and opening

bool TPropertyStreamFormat::IsValidFile(const QString& FileName, const QString& StreamType) const {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  // The adapter only refers to the file and is declared after it, so it is released before the
  // file closes.
  ComPtr<IStream> stream = CreateStreamAdapter(&file, soReference);
  return IsValidStream(stream.get(), StreamType);
}

void RegisterPropertyStreamClass(TPropertyStreamClass AClass) {
  TPropertyStreamRegistry& registry = PropertyStreamRegistry();
  // A null class or a second registration is ignored. The list order is the order of detection, so
  // a class that accepts broadly belongs after stricter ones.
  if (AClass && !registry.Classes.contains(AClass)) registry.Classes.append(AClass);
}

QList<TPropertyStreamClass> RegisteredPropertyStreamClasses() { return PropertyStreamRegistry().Classes; }

bool DetectPropertyStreamIntf(IStream* Stream, const QString& StreamType, TPropertyStreamClass& AClass) {
  AClass = nullptr;
  if (!Stream) return false;
  const QList<TPropertyStreamClass> classes = RegisteredPropertyStreamClasses();
  // With nothing registered, the default class is the only candidate, and it still has to accept
  // the data.
  if (classes.isEmpty()) {
    TPropertyStreamClass fallback = DefaultPropertyStreamClass();
    if (fallback && fallback->IsValidStream(Stream, StreamType)) AClass = fallback;
    return AClass != nullptr;
  }
  for (TPropertyStreamClass c : classes) {
    if (c->IsValidStream(Stream, StreamType)) {
      AClass = c;
      return true;
    }
  }
  return false;
}

bool DetectPropertyStream(QIODevice* Stream, const QString& StreamType, TPropertyStreamClass& AClass) {
  AClass = nullptr;
  if (!Stream) return false;
  // Ownership of the device stays with the caller; the adapter lives only for the check.
  ComPtr<IStream> adapter = CreateStreamAdapter(Stream, soReference);
  return DetectPropertyStreamIntf(adapter.get(), StreamType, AClass);
}

bool DetectPropertyStreamFile(const QString& FileName, const QString& StreamType, TPropertyStreamClass& AClass) {
  AClass = nullptr;
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  return DetectPropertyStream(&file, StreamType, AClass);
}

// An invalid mode or a file of the wrong format raises EPropertyStream here, while the creating
// branch passes on the null that OpenPropertyStreamOnIStream gives on failure.
std::unique_ptr<TPropertyStream> OpenPropertyStreamFile(const QString& FileName, uint16_t Mode,
                                                        const QString& StreamType, TPropertyStreamClass AClass) {
  if (Mode == fmCreate) {
    ComPtr<IStream> adapter = CreateStreamAdapter(CreateFileStreamEx(FileName, fmCreate).release(), soOwned);
    return OpenPropertyStreamOnIStream(adapter, StreamType, false, AClass);
  }
  // Apart from fmCreate, the low four bits of the mode must be zero: 0x20 passes and 2 is refused.
  if ((Mode & 0x0F) != 0) throw EPropertyStream(QStringLiteral("Недопустимый режим работы с файлом"));
  TPropertyStreamClass found = AClass;
  // A class named by the caller must accept the file itself; no other class is tried in its place.
  // Otherwise detection fills found, which is therefore set once this line is passed.
  if (AClass ? !AClass->IsValidFile(FileName, StreamType) : !DetectPropertyStreamFile(FileName, StreamType, found))
    throw EPropertyStream(QStringLiteral("Файл имеет неверный формат"));
  // The check above opened and closed the file on its own; this second opening belongs to the
  // adapter and lives as long as it does.
  ComPtr<IStream> adapter = CreateStreamAdapter(new TFileStream(FileName, Mode), soOwned);
  adapter->Seek(0, STREAM_SEEK_SET, nullptr);
  return found->Create(adapter, StreamType);
}

// Failures such as a null stream, a failed seek or a short read give a null result, and so does a
// std::exception; callers have to test the pointer.
std::unique_ptr<TPropertyStream> OpenPropertyStreamOnIStream(const ComPtr<IStream>& Stream,
                                                             const QString& StreamType, bool CopyToMemory,
                                                             TPropertyStreamClass AClass) {
  if (!Stream) return nullptr;
  try {
    ComPtr<IStream> stream = Stream;
    if (Failed(stream->Seek(0, STREAM_SEEK_SET, nullptr))) return nullptr;
    uint64_t size = 0;
    // An empty stream, or one that cannot tell its size, is not copied and is used directly even
    // when CopyToMemory is set.
    if (CopyToMemory && Succeeded(stream->GetSize(&size)) && size > 0) {
      // Sizes above 2147483647 bytes are refused before the buffer is allocated.
      if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return nullptr;
      QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
      uint32_t read = 0;
      if (Failed(stream->Read(bytes.data(), static_cast<uint32_t>(size), &read)) || read != size) return nullptr;
      // From here on the property stream works on the copy, so writes do not reach the source.
      stream = CreateMemoryIStream(bytes);
    }
    TPropertyStreamClass c = AClass;
    // Unlike opening a file, unrecognised data is no error here: the default class takes it, which
    // is how a new empty stream gets a format. A class given by the caller is used without asking
    // IsValidStream.
    if (!c && !DetectPropertyStreamIntf(stream.get(), StreamType, c)) c = DefaultPropertyStreamClass();
    if (!c) return nullptr;
    return c->Create(stream, StreamType);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<TPropertyStream> OpenPropertyStreamOnStream(QIODevice* Stream, const QString& StreamType,
                                                            bool CopyToMemory, TPropertyStreamClass AClass) {
  if (!Stream) return nullptr;
  // The device is only referred to, so unless its content was copied to memory it must outlive the
  // returned stream.
  return OpenPropertyStreamOnIStream(CreateStreamAdapter(Stream, soReference), StreamType, CopyToMemory, AClass);
}

std::unique_ptr<TPropertyStream> CreatePropertyStreamInMemory(const QString& StreamType, TPropertyStreamClass AClass) {
  // The new stream is empty; with no class given, the one that accepts it is used, or else the
  // default class.
  return OpenPropertyStreamOnIStream(CreateMemoryIStream(), StreamType, false, AClass);
}

}  // namespace tavex
