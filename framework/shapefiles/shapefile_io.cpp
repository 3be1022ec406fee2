// The shapefile triple: reading into a TShapeFile and writing it back.
// Every count and offset read from a file is checked against the bytes that
// are really there before it is used, so a damaged file gives a message,
// never a read beyond a buffer.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "core/product/temporal.h"
#include "core/progress/progress.h"
#include "framework/files/dbase/dbf_table.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapes/shape_types.h"
#include "framework/streams/stream_primitives.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

TShapeFile::TRenameHook& RenameHook() {
  static TShapeFile::TRenameHook hook;
  return hook;
}

// A copy of From as To, both in the folder Dir (a backup where the file
// system has no second names); To is made anew, never through a link.
bool CopyInFolder(int Dir, const QByteArray& From, const QByteArray& To) {
  const int in = ::openat(Dir, From.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::openat(Dir, To.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = out >= 0;
  char buffer[65536];
  for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      ok = errno == EINTR;
      continue;
    }
    for (ssize_t at = 0; ok && at < n;) {
      const ssize_t w = ::write(out, buffer + at, size_t(n - at));
      ok = w > 0 || (w < 0 && errno == EINTR);
      if (w > 0) at += w;
    }
  }
  struct stat st {};
  if (ok && ::fstat(in, &st) == 0) ::fchmod(out, st.st_mode & 07777);
  ::close(in);
  if (out >= 0 && ::close(out) != 0) ok = false;
  if (!ok && out >= 0) ::unlinkat(Dir, To.constData(), 0);
  return ok;
}

int32_t BigEndian(const char* P) {
  const auto* u = reinterpret_cast<const uint8_t*>(P);
  return int32_t((uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | uint32_t(u[3]));
}

int32_t LittleInt(const char* P) {
  int32_t v;
  std::memcpy(&v, P, 4);
  return v;
}

double LittleDouble(const char* P) {
  double v;
  std::memcpy(&v, P, 8);
  return v;
}

void AppendInt(QByteArray& B, int32_t V) { B.append(reinterpret_cast<const char*>(&V), 4); }

void AppendDouble(QByteArray& B, double V) { B.append(reinterpret_cast<const char*>(&V), 8); }

// Bytes added at a cursor into a buffer grown by doubling: QByteArray::append
// goes through its general insert for every value, a tenth of the time of
// writing a main file of small shapes.
class TByteSink {
 public:
  explicit TByteSink(qsizetype Capacity) { FBytes.resize(std::max<qsizetype>(Capacity, 256)); }
  qsizetype size() const { return FSize; }
  char* Grow(qsizetype N) {
    if (FSize + N > FBytes.size()) FBytes.resize(std::max(FSize + N, 2 * FBytes.size()));
    char* p = FBytes.data() + FSize;
    FSize += N;
    return p;
  }
  char* At(qsizetype Pos) { return FBytes.data() + Pos; }
  QByteArray Take() {
    FBytes.resize(FSize);
    return std::move(FBytes);
  }

 private:
  QByteArray FBytes;
  qsizetype FSize = 0;
};

void AppendInt(TByteSink& B, int32_t V) { std::memcpy(B.Grow(4), &V, 4); }

void AppendDouble(TByteSink& B, double V) { std::memcpy(B.Grow(8), &V, 8); }

void PutBig(char* P, int32_t V) {
  P[0] = char(uint32_t(V) >> 24);
  P[1] = char(uint32_t(V) >> 16);
  P[2] = char(uint32_t(V) >> 8);
  P[3] = char(V);
}

void AppendBig(TByteSink& B, int32_t V) { PutBig(B.Grow(4), V); }

void PatchBig(QByteArray& B, int At, int32_t V) {
  B[At] = char(uint32_t(V) >> 24);
  B[At + 1] = char(uint32_t(V) >> 16);
  B[At + 2] = char(uint32_t(V) >> 8);
  B[At + 3] = char(V);
}

[[noreturn]] void Fail(const QString& Message) { throw EShapeError(Message); }

QString DbfFormatText() { return QStringLiteral("Атрибутная составляющая шейп-файла (DBF-файл) имеет неправильный формат"); }
QString ShapeRecordText() { return QStringLiteral("Неверное описание фигуры в шейп-файле"); }
QString ReadErrorText() { return QStringLiteral("Ошибка чтения данных из шейп-файла"); }

QByteArray ReadWholeFile(const QString& Name) {
  TFileStream f(Name, fmOpenRead | fmShareDenyWrite);
  return f.readAll();
}

// Checks the 100-byte header shared by .shp and .shx; returns the type.
uint8_t CheckMainHeader(const QByteArray& Data) {
  if (Data.size() < 100 || BigEndian(Data.constData()) != 9994)
    Fail(QStringLiteral("Заголовок шейп-файла имеет неверный формат"));
  if (int64_t(BigEndian(Data.constData() + 24)) * 2 != Data.size())
    Fail(QStringLiteral("Заголовок шейп-файла содержит неверные данные о размере файла"));
  const int32_t version = LittleInt(Data.constData() + 28);
  if (version != 1000) Fail(QStringLiteral("Шейп-файл имеет неподдерживаемую версию (версия %1)").arg(version));
  const int32_t type = LittleInt(Data.constData() + 32);
  if (!IsShapeFileType(uint8_t(type & 0xFF)))
    Fail(QStringLiteral("Шейп-файл содержит записи неподдерживаемого формата (тип %1)").arg(type));
  return uint8_t(type & 0xFF);
}

// Reads doubles from a bounded record, raising for a read beyond it.
class TRecordReader {
 public:
  TRecordReader(const char* AData, int64_t ASize) : FData(AData), FSize(ASize) {}
  bool Fits(int64_t At, int64_t Bytes) const { return At >= 0 && Bytes >= 0 && At + Bytes <= FSize; }
  void Need(int64_t At, int64_t Bytes) const {
    if (!Fits(At, Bytes)) Fail(ShapeRecordText());
  }
  double Double(int64_t At) const {
    Need(At, 8);
    return LittleDouble(FData + At);
  }
  int32_t Int(int64_t At) const {
    Need(At, 4);
    return LittleInt(FData + At);
  }
  void Doubles(int64_t At, int32_t Count, double* Out) const {
    Need(At, int64_t(Count) * 8);
    // An empty array's data may be null, which memcpy may not be given.
    if (Count <= 0) return;
    std::memcpy(Out, FData + At, static_cast<size_t>(Count) * 8);
  }
  void Points(int64_t At, int32_t Count, TModelPoint* Out) const {
    Need(At, int64_t(Count) * 16);
    for (int32_t i = 0; i < Count; ++i) {
      Out[i].X = LittleDouble(FData + At + 16 * i);
      Out[i].Y = LittleDouble(FData + At + 16 * i + 8);
    }
  }
  int64_t Size() const { return FSize; }

 private:
  const char* FData;
  int64_t FSize;
};

// The Z and M ranges of N points from At (each after its 16-byte bounds).
// An M range that a Z shape leaves out stays zero, and Measured says
// whether a Z shape had one.
void ReadZM(const TRecordReader& R, int64_t At, int32_t N, bool HasZ, bool HasM, TDoubleDynArray& Zs,
            TDoubleDynArray& Ms, bool& Measured) {
  if (HasZ) {
    Zs.resize(static_cast<size_t>(N));
    R.Doubles(At + 16, N, Zs.data());
    At += 16 + int64_t(N) * 8;
  }
  if (HasM) {
    Ms.resize(static_cast<size_t>(N));
    if (!HasZ || R.Fits(At, 16 + int64_t(N) * 8)) {
      R.Doubles(At + 16, N, Ms.data());
      if (HasZ) Measured = true;
    }
  }
}

// Measured is set when a record of a type with heights carries its measures.
std::unique_ptr<TShapeFigure> ReadShape(uint8_t Type, const TRecordReader& R, bool& Measured) {
  const bool hasZ = ShapeTypeHasZ(Type), hasM = ShapeTypeHasM(Type);
  std::unique_ptr<TShapeFigure> shape = CreateShapeByType(Type, nullptr);
  switch (ShapeBaseType(Type)) {
    case 1: {
      const TModelPoint p{R.Double(4), R.Double(12)};
      if (Type == 11) {
        // Measures are optional after the heights in the published format.
        const bool withM = R.Fits(28, 8);
        if (withM) Measured = true;
        const double m = withM ? R.Double(28) : 0;
        static_cast<TShapePointMZ*>(shape.get())->SetupPointMZ(p, m, R.Double(20));
      } else if (Type == 21) {
        static_cast<TShapePointM*>(shape.get())->SetupPointM(p, R.Double(20));
      } else {
        static_cast<TShapePoint*>(shape.get())->SetPosition(p);
      }
      return shape;
    }
    case 8: {
      const int32_t n = R.Int(36);
      if (n < 0 || !R.Fits(40, int64_t(n) * 16)) Fail(ShapeRecordText());
      TModelPointDynArray points(static_cast<size_t>(n));
      R.Points(40, n, points.data());
      int64_t at = 40 + int64_t(n) * 16;
      TDoubleDynArray zs, ms;
      ReadZM(R, at, n, hasZ, hasM, zs, ms, Measured);
      auto* mp = static_cast<TShapeMultipoint*>(shape.get());
      if (hasZ) mp->SetAllPointsMZ(points, ms, zs);
      else if (hasM) mp->SetAllPointsM(points, ms);
      else mp->SetAllPoints(points);
      return shape;
    }
    default: {
      const bool polygon = ShapeBaseType(Type) == 5;
      const int32_t p = R.Int(36), n = R.Int(40);
      if (p < 0 || n < 0 || !R.Fits(44, int64_t(p) * 4 + int64_t(n) * 16)) Fail(ShapeRecordText());
      if (polygon && (p < 1 || n - p < 1)) Fail(QStringLiteral("Неверное описание полигона в шейп-файле"));
      std::vector<int32_t> starts(static_cast<size_t>(p));
      for (int32_t k = 0; k < p; ++k) starts[static_cast<size_t>(k)] = R.Int(44 + 4 * int64_t(k));
      for (int32_t k = 0; k < p; ++k) {
        const int32_t next = k + 1 < p ? starts[static_cast<size_t>(k) + 1] : n;
        if ((k == 0 && starts[0] != 0) || starts[static_cast<size_t>(k)] > next || next > n) Fail(ShapeRecordText());
      }
      const int64_t pointsAt = 44 + int64_t(p) * 4;
      TModelPointDynArray all(static_cast<size_t>(n));
      R.Points(pointsAt, n, all.data());
      TDoubleDynArray zs, ms;
      int64_t at = pointsAt + int64_t(n) * 16;
      ReadZM(R, at, n, hasZ, hasM, zs, ms, Measured);
      // Parts as they stand in memory: a polygon ring without its closing point.
      std::vector<int32_t> counts(static_cast<size_t>(p));
      TModelPointDynArray points;
      TDoubleDynArray partZs, partMs;
      points.reserve(static_cast<size_t>(n));
      for (int32_t k = 0; k < p; ++k) {
        const int32_t from = starts[static_cast<size_t>(k)];
        const int32_t next = k + 1 < p ? starts[static_cast<size_t>(k) + 1] : n;
        int32_t count = next - from;
        if (polygon) count = std::max(count - 1, 0);
        if (polygon && k == p - 1 && count == 0) count = 1;
        count = std::min(count, n - from);
        counts[static_cast<size_t>(k)] = count;
        points.insert(points.end(), all.begin() + from, all.begin() + from + count);
        if (hasZ) partZs.insert(partZs.end(), zs.begin() + from, zs.begin() + from + count);
        if (hasM) partMs.insert(partMs.end(), ms.begin() + from, ms.begin() + from + count);
      }
      auto* mp = static_cast<TShapeMultipart*>(shape.get());
      // A record without parts leaves none: the null counts of an empty array
      // would keep the default part a new shape starts with.
      static const int32_t noCounts = 0;
      const int32_t* partCounts = p > 0 ? counts.data() : &noCounts;
      mp->SetAllPoints(points.data(), partCounts, p);
      if (hasM) mp->SetAllMs(partMs.data(), partCounts, p);
      if (hasZ) mp->SetAllZs(partZs.data());
      return shape;
    }
  }
}

// A null record (type 0), which the format allows in a file of any type: a
// shape of the file's type without a figure, kept for its attributes.
std::unique_ptr<TShapeFigure> NullShape(uint8_t Type) {
  std::unique_ptr<TShapeFigure> shape = CreateShapeByType(Type, nullptr);
  const bool hasZ = ShapeTypeHasZ(Type), hasM = ShapeTypeHasM(Type);
  switch (ShapeBaseType(Type)) {
    case 1:
      static_cast<TShapePoint*>(shape.get())->SetNull();
      break;
    case 8: {
      auto* mp = static_cast<TShapeMultipoint*>(shape.get());
      const TModelPointDynArray none;
      const TDoubleDynArray noValues;
      if (hasZ) mp->SetAllPointsMZ(none, noValues, noValues);
      else if (hasM) mp->SetAllPointsM(none, noValues);
      else mp->SetAllPoints(none);
      break;
    }
    default: {
      auto* mp = static_cast<TShapeMultipart*>(shape.get());
      static const int32_t noCounts = 0;
      mp->SetAllPoints(nullptr, &noCounts, 0);
      if (hasM) mp->SetAllMs(TDoubleDynMatrix());
      if (hasZ) mp->SetAllZs(TDoubleDynMatrix());
      break;
    }
  }
  return shape;
}

// Whether Shape has no figure: a point without a position, any other shape
// without vertices. It goes to the file as a null record.
bool IsNullShape(TShapeFigure* Shape) {
  if (Shape->IsPoint()) return static_cast<TShapePoint*>(Shape)->IsNull();
  return Shape->VertexCount() == 0;
}

struct TBox {
  double Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;
  bool Empty = true;
  void Add(const TModelPoint& P) {
    if (Empty) {
      Xmin = Xmax = P.X;
      Ymin = Ymax = P.Y;
      Empty = false;
      return;
    }
    Xmin = std::min(Xmin, P.X);
    Xmax = std::max(Xmax, P.X);
    Ymin = std::min(Ymin, P.Y);
    Ymax = std::max(Ymax, P.Y);
  }
  void Add(const TBox& B) {
    if (B.Empty) return;
    Add(TModelPoint{B.Xmin, B.Ymin});
    Add(TModelPoint{B.Xmax, B.Ymax});
  }
  template <class TOut>
  void Write(TOut& Out) const {
    AppendDouble(Out, Xmin);
    AppendDouble(Out, Ymin);
    AppendDouble(Out, Xmax);
    AppendDouble(Out, Ymax);
  }
};

// The smallest and largest of values seen; 0..0 when none was.
struct TRange {
  double Min = 0, Max = 0;
  bool Empty = true;
  void Add(double V) {
    if (Empty) {
      Min = Max = V;
      Empty = false;
      return;
    }
    Min = std::min(Min, V);
    Max = std::max(Max, V);
  }
};

// What the file's header sums up of its records.
struct TFileRanges {
  TBox Box;
  TRange Z, M;
};

void AppendRange(TByteSink& Out, const TDoubleDynArray& V, TRange& FileRange) {
  TRange r;
  for (double v : V) r.Add(v);
  for (double v : V) FileRange.Add(v);
  AppendDouble(Out, r.Min);
  AppendDouble(Out, r.Max);
  for (double v : V) AppendDouble(Out, v);
}

// Whether Shape has a measure other than 0.
bool CarriesMeasures(TShapeFigure* Shape) {
  if (!Shape->HasM()) return false;
  for (int32_t i = 0; i < Shape->VertexCount(); ++i)
    if (Shape->VertexM(i) != 0) return true;
  return false;
}

// The record content of Shape (already of Type) and its box; the measures
// of a type with heights only when WithM.
void WriteShape(uint8_t Type, TShapeFigure* Shape, bool WithM, TByteSink& Out, TBox& Box, TFileRanges& File) {
  const bool hasZ = ShapeTypeHasZ(Type), hasM = ShapeTypeHasM(Type) && (WithM || !hasZ);
  AppendInt(Out, Type);
  switch (ShapeBaseType(Type)) {
    case 1: {
      auto* p = static_cast<TShapePoint*>(Shape);
      AppendDouble(Out, p->PositionX());
      AppendDouble(Out, p->PositionY());
      if (hasZ) AppendDouble(Out, p->GetZ()), File.Z.Add(p->GetZ());
      if (hasM) AppendDouble(Out, p->GetM()), File.M.Add(p->GetM());
      Box.Add(p->Position());
      return;
    }
    case 8: {
      auto* mp = static_cast<TShapeMultipoint*>(Shape);
      const TModelPointDynArray& points = mp->Points();
      for (const auto& pt : points) Box.Add(pt);
      Box.Write(Out);
      AppendInt(Out, int32_t(points.size()));
      for (const auto& pt : points) {
        AppendDouble(Out, pt.X);
        AppendDouble(Out, pt.Y);
      }
      TDoubleDynArray v;
      if (hasZ) {
        mp->GetAllZs(v);
        v.resize(points.size());
        AppendRange(Out, v, File.Z);
      }
      if (hasM) {
        mp->GetAllMs(v);
        v.resize(points.size());
        AppendRange(Out, v, File.M);
      }
      return;
    }
    default: {
      const bool polygon = ShapeBaseType(Type) == 5;
      auto* mp = static_cast<TShapeMultipart*>(Shape);
      const int32_t parts = mp->PartNumber();
      TModelPointDynArray points;
      TDoubleDynArray zs, ms, part;
      std::vector<int32_t> starts;
      for (int32_t k = 0; k < parts; ++k) {
        starts.push_back(int32_t(points.size()));
        TModelPointDynArray pp;
        mp->GetPartPoints(k, pp);
        const bool close = polygon && !pp.empty();
        points.insert(points.end(), pp.begin(), pp.end());
        if (close) points.push_back(pp.front());
        auto addValues = [&](TDoubleDynArray& To, bool Z) {
          part.clear();
          if (Z) mp->GetPartZs(k, part);
          else mp->GetPartMs(k, part);
          part.resize(pp.size());
          To.insert(To.end(), part.begin(), part.end());
          if (close) To.push_back(part.front());
        };
        if (hasZ) addValues(zs, true);
        if (hasM) addValues(ms, false);
      }
      for (const auto& pt : points) Box.Add(pt);
      Box.Write(Out);
      AppendInt(Out, parts);
      AppendInt(Out, int32_t(points.size()));
      for (int32_t s : starts) AppendInt(Out, s);
      for (const auto& pt : points) {
        AppendDouble(Out, pt.X);
        AppendDouble(Out, pt.Y);
      }
      if (hasZ) AppendRange(Out, zs, File.Z);
      if (hasM) AppendRange(Out, ms, File.M);
      return;
    }
  }
}

// The sibling of A with extension Ext, in the letter case of A's own
// extension, so that "x.shp" gets "x.shx" and "X.SHP" gets "X.SHX".
QString SiblingName(const QString& A, const QString& Ext) {
  const QFileInfo info(A);
  const QString suffix = info.suffix();
  const bool lower = !suffix.isEmpty() && suffix == suffix.toLower();
  const QString base = info.path() + QLatin1Char('/') + (info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName());
  return base + (lower ? Ext.toLower() : Ext.toUpper());
}

}  // namespace

void TShapeFile::SetRenameHook(TRenameHook Hook) { RenameHook() = std::move(Hook); }

std::vector<bool> TShapeFile::ReadTable(const QString& DbfName) {
  QByteArray data = ReadWholeFile(DbfName);
  const int64_t size = data.size();
  TDbfLayout layout;
  try {
    // Names are decoded below, once the code page is known.
    layout = ReadDbfLayout(data, [](QByteArrayView) { return QString(); });
  } catch (const EDbfError& e) {
    if (e.Fault() == TDbfFault::dfFieldType) Fail(QStringLiteral("Неподдерживаемый тип атрибута DBF-файла"));
    if (e.Fault() == TDbfFault::dfTooManyFields) Fail(QStringLiteral("Слишком много атрибутов в DBF-составляющей шейп-файла"));
    Fail(DbfFormatText());
  }
  const int32_t headerLength = layout.HeaderLength;
  const int32_t recordLength = layout.RecordLength;
  // The code page: the ".cpg" beside the table names it; without one the
  // language driver id alone declares it.
  FLanguageDriver = layout.LanguageDriver;
  FCodePage.clear();
  const QString cpgName = ShapeSiblingFile(DbfName, QStringLiteral(".cpg"));
  if (QFileInfo(cpgName).isFile()) {
    QFile cpg(cpgName);
    if (cpg.open(QIODevice::ReadOnly)) FCodePage = QString::fromLatin1(cpg.read(64)).trimmed();
  }
  if (FCodePage.isEmpty() && (FLanguageDriver == 0 || FLanguageDriver == 0xC9)) {
    // Undeclared text is the system's; it is declared so when written back.
    FCodePage = QStringLiteral("CP1251");
  }
  if (FLanguageDriver == 0) FLanguageDriver = LanguageDriverOf(FCodePage);
  FFields.clear();
  for (const TDbfField& f : layout.Fields) {
    text::TFieldKind kind = fkString;
    switch (f.Type) {
      case 'N': case 'F': kind = fkNumeric; break;
      case 'D': kind = fkDate; break;
      case 'L': kind = fkBoolean; break;
      default: break;
    }
    FFields.push_back(std::make_unique<TShapeField>(FShapes.get(), kind, DecodeText(f.RawName).trimmed(), f.Offset,
                                                    f.Length, uint8_t(f.Decimals)));
  }
  // The records flagged deleted ('*'), which are no features.
  std::vector<bool> deleted;
  if (recordLength > 0)
    for (int64_t at = headerLength; at + recordLength <= size; at += recordLength) deleted.push_back(data[at] == '*');
  auto stream = CreateTemporaryFileStream();
  WriteBuffer(*stream, data.constData(), size);
  FShapes->FDbfStream = std::move(stream);
  FShapes->ForgetRecord();
  FShapes->FDbfRecord = QByteArray(recordLength, ' ');
  FShapes->FDbfFirstRecord = headerLength;
  return deleted;
}

void TShapeFile::OpenFromFile(const QString& AFileName) {
  Close();
  FLastOpenErrorCount = 0;
  if (AFileName.isEmpty()) Fail(QStringLiteral("Имя шейп-файла не задано"));
  const QString shpName = QFileInfo::exists(AFileName) ? AFileName : ShapeSiblingFile(AFileName, QStringLiteral(".shp"));
  if (!QFileInfo(shpName).isFile()) Fail(QStringLiteral("Шейп-файл \"%1\" не найден").arg(AFileName));
  try {
    FFileName = AFileName;
    FShapes->SetLoading(true);
    TProgressScope progress(100, QStringLiteral("Загрузка \"%1\"...").arg(GetCaption()), 150);
    const std::vector<bool> deleted = ReadTable(ShapeSiblingFile(AFileName, QStringLiteral(".dbf")));
    SetProgressPosition(5);
    ReadShapes(shpName, FUseIndexFile ? ShapeSiblingFile(AFileName, QStringLiteral(".shx")) : QString(), deleted);
    SetProgressPosition(100);
    FShapes->SetLoading(false);
    FShapes->SetModified(false);
    SetCurrent(0);
  } catch (...) {
    FShapes->SetLoading(false);
    FTemporal = false;
    Close();
    throw;
  }
}

void TShapeFile::ReadShapes(const QString& ShpName, const QString& ShxName, const std::vector<bool>& Deleted) {
  const bool useIndex = !ShxName.isEmpty();
  std::vector<std::pair<int32_t, int32_t>> entries;
  uint8_t indexType = 0;
  if (useIndex) {
    const QByteArray shx = ReadWholeFile(ShxName);
    indexType = CheckMainHeader(shx);
    const int64_t count = (shx.size() - 100) / 8;
    entries.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
      entries.emplace_back(BigEndian(shx.constData() + 100 + 8 * i), BigEndian(shx.constData() + 104 + 8 * i));
  }
  SetProgressPosition(10);
  const QByteArray shp = ReadWholeFile(ShpName);
  const uint8_t type = CheckMainHeader(shp);
  if (useIndex && type != indexType)
    Fail(QStringLiteral("Шейп-файл и его индексная составляющая рассогласованы (несоответствие форматов)"));
  SetShapeType(type);
  FShapes->FDbfStream->seek(4);
  const int32_t recordCount = StreamReadInteger(*FShapes->FDbfStream);
  // The set reserves no more than the file can hold records.
  FShapes->ReserveCapacity(int32_t(std::min<int64_t>(recordCount, (shp.size() - 100) / 12)));
  const int64_t size = shp.size();
  int64_t pos = 100;
  int32_t position = 10;
  for (int32_t i = 1; i <= recordCount && (!useIndex || i <= int32_t(entries.size())); ++i) {
    std::unique_ptr<TShapeFigure> shape;
    try {
      if (useIndex) pos = int64_t(entries[static_cast<size_t>(i - 1)].first) * 2;
      if (!useIndex && pos == size) break;
      if (pos < 100 || pos + 8 > size) Fail(ShapeRecordText());
      if (BigEndian(shp.constData() + pos) != i)
        Fail(QStringLiteral("Неверный номер записи в шейп-файле (шейп-файл поврежден)"));
      const int32_t words = BigEndian(shp.constData() + pos + 4);
      if (useIndex && words != entries[static_cast<size_t>(i - 1)].second)
        Fail(QStringLiteral("Шейп-файл и его индексная составляющая рассогласованы (неверный размер записи)"));
      if (words < 0 || pos + 8 + int64_t(words) * 2 > size) Fail(ReadErrorText());
      const TRecordReader reader(shp.constData() + pos + 8, int64_t(words) * 2);
      pos += 8 + int64_t(words) * 2;
      shape = reader.Int(0) == 0 ? NullShape(type) : ReadShape(type, reader, FMeasured);
    } catch (const EShapeError&) {
      if (!useIndex) throw;
      ++FLastOpenErrorCount;
      shape = CreateShapeByType(type, nullptr);
      shape->SetMarkedForDeletion(true);
    }
    // A deleted attribute record takes its shape with it, as GDAL reads it.
    if (size_t(i - 1) < Deleted.size() && Deleted[size_t(i - 1)]) shape->SetMarkedForDeletion(true);
    FShapes->Add(shape.release());
    // The position moves at most 90 times, so a large file pays nothing for it.
    const int32_t shown = 10 + int32_t(int64_t(90) * FShapes->GetCount() / std::max(recordCount, 1));
    if (shown != position) SetProgressPosition(position = shown);
  }
  if (!useIndex && FShapes->GetCount() != recordCount)
    Fail(QStringLiteral("Атрибутная составляющая шейп-файла (DBF-файл) имеет число записей, отличающееся от "
                        "главного SHP-файла"));
  FShapes->DeleteMarkedFigures();
}

namespace {

// The files of the shape file AFileName (main, index, table and, where
// Contents has one, code page: a table that declares its code page by the
// language driver id alone has none, and an old one goes) written beside
// their names and put in place of the old ones.
void ReplaceShapeFiles(const QString& AFileName, const QByteArray* const (&Contents)[4]) {
  const int files = Contents[3] ? 4 : 3;
  const QString names[4] = {SiblingName(AFileName, QStringLiteral(".SHP")), SiblingName(AFileName, QStringLiteral(".SHX")),
                            SiblingName(AFileName, QStringLiteral(".DBF")), SiblingName(AFileName, QStringLiteral(".CPG"))};
  const QString backups[4] = {SiblingName(AFileName, QStringLiteral(".SH~")), SiblingName(AFileName, QStringLiteral(".SX~")),
                              SiblingName(AFileName, QStringLiteral(".DB~")), SiblingName(AFileName, QStringLiteral(".CP~"))};
  const QString exts[4] = {QStringLiteral(".shp"), QStringLiteral(".shx"), QStringLiteral(".dbf"), QStringLiteral(".cpg")};
  // Each new file is written whole beside its name under a name drawn at
  // random and created anew, never through a file or link found there; a
  // temporary not renamed goes with its writer.
  std::unique_ptr<TSaveFile> temps[4];
  auto removeTemps = [&] {
    for (auto& t : temps) t.reset();
  };
  auto saveError = [&](const QString& Reason) {
    removeTemps();
    Fail(QStringLiteral("Произошла ошибка при сохранении \"%1\"%2")
             .arg(AFileName, Reason.isEmpty() ? QString() : QStringLiteral("\r(") + Reason + QLatin1Char(')')));
  };
  try {
    for (int k = 0; k < files; ++k) {
      temps[k] = std::make_unique<TSaveFile>(names[k], -1, TSaveFile::slReplace);
      temps[k]->WriteAll(*Contents[k]);
      temps[k]->Finish();
    }
  } catch (const ESaveFileError& e) {
    saveError(e.Message());
  }

  // The old files keep their names until the new ones replace them, each in
  // one rename: a crash leaves every file whole. The backups are second names
  // of the old files (copies where the file system has no links); a failed
  // replacement puts the old files back. Every name is taken in the folder
  // the first temporary's save found and holds open, never looked up by its
  // path again, so a link swapped into the path meanwhile is not followed.
  const int dir = temps[0]->Folder();
  {
    struct stat first {}, other {};
    for (int k = 1; k < files; ++k)
      if (::fstat(dir, &first) != 0 || ::fstat(temps[k]->Folder(), &other) != 0 || first.st_dev != other.st_dev ||
          first.st_ino != other.st_ino)
        saveError(QStringLiteral("папка файла изменилась во время записи"));
  }
  const auto base = [](const QString& Name) { return QFile::encodeName(QFileInfo(Name).fileName()); };
  const auto removeAt = [&](const QString& Name) { ::unlinkat(dir, base(Name).constData(), 0); };
  const auto replaceAt = [&](const QString& From, const QString& To, QString& Error) {
    if (RenameHook() && !RenameHook()(From, To)) {
      Error = QStringLiteral("Отказано в доступе");
      return false;
    }
    if (::renameat(dir, base(From).constData(), dir, base(To).constData()) == 0) return true;
    Error = FileErrorText(errno);
    return false;
  };
  for (const QString& b : backups) removeAt(b);
  QString existing[4];
  bool backedUp[4] = {false, false, false, false};
  for (int k = 0; k < 4; ++k) {
    const QString found = ShapeSiblingFile(names[0], exts[k]);
    struct stat st {};
    existing[k] = ::fstatat(dir, base(found).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                      ? found
                      : QString();
  }
  auto restoreBackups = [&] {
    for (int k = 0; k < 4; ++k) {
      QString ignored;
      if (backedUp[k]) replaceAt(backups[k], existing[k], ignored);
    }
  };
  QString error;
  for (int k = 0; k < 4; ++k) {
    if (existing[k].isEmpty()) continue;
    const bool refused = RenameHook() && !RenameHook()(existing[k], backups[k]);
    if (refused || (::linkat(dir, base(existing[k]).constData(), dir, base(backups[k]).constData(), 0) != 0 &&
                    !CopyInFolder(dir, base(existing[k]), base(backups[k])))) {
      for (const QString& b : backups) removeAt(b);
      saveError(QStringLiteral("Отказано в доступе"));
    }
    backedUp[k] = true;
  }
  for (int k = 0; k < files; ++k) {
    if (!RenameHook() || RenameHook()(temps[k]->TemporaryName(), names[k])) {
      try {
        temps[k]->Rename();
        // The old file under another letter case would stay beside the new one.
        if (!existing[k].isEmpty() && base(existing[k]) != base(names[k])) removeAt(existing[k]);
        continue;
      } catch (const ESaveFileError& e) {
        error = e.Message();
      }
    } else {
      error = QStringLiteral("Отказано в доступе");
    }
    for (int j = 0; j < k; ++j) removeAt(names[j]);
    restoreBackups();
    saveError(error);
  }
  // A code page file the table no longer has goes (its backup stays).
  for (int k = files; k < 4; ++k)
    if (!existing[k].isEmpty()) removeAt(existing[k]);
}

}  // namespace

void TShapeFile::SaveCopyTo(const QString& AFileName, uint8_t AShapeType) {
  if (!IsOpen()) Fail(QStringLiteral("Шейп-файл не открыт"));
  if (!IsShapeFileType(AShapeType)) Fail(QStringLiteral("Неподдерживаемый тип шейп-файла"));
  const int32_t count = FShapes->GetCount();
  const bool ownName = QFileInfo(AFileName).absoluteFilePath().toUpper() == QFileInfo(FFileName).absoluteFilePath().toUpper();
  const bool converting = AShapeType != FShapeType;
  const QString progressText = ownName ? (converting ? QStringLiteral("Конвертирование в \"%1\"...")
                                                     : QStringLiteral("Сохранение в \"%1\"..."))
                                       : (converting ? QStringLiteral("Конвертирование \"%1\"...")
                                                     : QStringLiteral("Сохранение \"%1\"..."));
  TProgressScope progress(2 * count, progressText.arg(AFileName), 150);

  // Main file and index in memory, then written in one go.
  QByteArray header(100, '\0');
  PatchBig(header, 0, 9994);
  header[28] = char(1000 & 0xFF);
  header[29] = char(1000 >> 8);
  header[32] = char(AShapeType);
  // About a small polyline per shape to start with; the buffers double as needed.
  TByteSink shp(100 + int64_t(count) * 128), shx(100 + int64_t(count) * 8);
  std::memcpy(shp.Grow(100), header.constData(), 100);
  std::memcpy(shx.Grow(100), header.constData(), 100);
  TFileRanges ranges;
  TBox& fileBox = ranges.Box;
  // Heights go without measures unless the shapes carry some.
  bool withM = FMeasured || !ShapeTypeHasZ(AShapeType);
  for (int32_t i = 0; i < count && !withM; ++i) withM = CarriesMeasures(FShapes->GetShape(i));
  for (int32_t i = 0; i < count; ++i) {
    SetProgressPosition(i);
    TShapeFigure* shape = FShapes->GetShape(i);
    const bool null = IsNullShape(shape);
    std::unique_ptr<TShapeFigure> converted;
    if (!null && shape->GetShapeType() != AShapeType) {
      converted = shape->CloneAs(AShapeType);
      if (!converted) Fail(UnsupportedShapeText());
      shape = converted.get();
    }
    // The record goes straight into the main file, its header filled in after.
    const qsizetype start = shp.size();
    shp.Grow(8);
    TBox box;
    // A shape without a figure is a null record: its type alone, no box.
    if (null) AppendInt(shp, 0);
    else WriteShape(AShapeType, shape, withM, shp, box, ranges);
    fileBox.Add(box);
    const qsizetype content = shp.size() - start - 8;
    if (start / 2 > std::numeric_limits<int32_t>::max() - 4 - content / 2)
      Fail(QStringLiteral("Шейп-файл слишком велик"));
    AppendBig(shx, int32_t(start / 2));
    AppendBig(shx, int32_t(content / 2));
    PutBig(shp.At(start), i + 1);
    PutBig(shp.At(start + 4), int32_t(content / 2));
  }
  QByteArray shpBytes = shp.Take(), shxBytes = shx.Take();
  for (QByteArray* b : {&shpBytes, &shxBytes}) {
    PatchBig(*b, 24, int32_t(b->size() / 2));
    QByteArray box;
    fileBox.Write(box);
    AppendDouble(box, ranges.Z.Min);
    AppendDouble(box, ranges.Z.Max);
    AppendDouble(box, ranges.M.Min);
    AppendDouble(box, ranges.M.Max);
    std::memcpy(b->data() + 36, box.constData(), 64);
  }

  // Attribute table: header and descriptors as held, then the records in set order.
  // A table that could not take a record fails the save here, not as blanks.
  FShapes->FlushTable();
  QByteArray dbf(FShapes->FDbfFirstRecord, '\0');
  FShapes->FDbfStream->seek(0);
  ReadBuffer(*FShapes->FDbfStream, dbf.data(), dbf.size());
  dbf[4] = char(count & 0xFF);
  dbf[5] = char((count >> 8) & 0xFF);
  dbf[6] = char((count >> 16) & 0xFF);
  dbf[7] = char((count >> 24) & 0xFF);
  dbf[29] = char(FLanguageDriver);
  dbf.reserve(dbf.size() + int64_t(count) * FShapes->AttrRecordLength());
  const int32_t length = FShapes->AttrRecordLength();
  if (!FShapes->HasRecordIndexes() && length > 0) {
    // Records in set order are the table's own first ones: read in one go.
    // Those the table lacks are blank, as ReadRecord gives them.
    const qsizetype at = dbf.size(), body = qsizetype(count) * length;
    dbf.resize(at + body);
    int64_t got = body > 0 ? FShapes->FDbfStream->read(dbf.data() + at, body) : 0;
    got = got > 0 ? got / length * length : 0;
    std::memset(dbf.data() + at + got, ' ', size_t(body - got));
    for (int32_t i = 0; i < count; ++i) dbf[at + qsizetype(i) * length] = ' ';
    SetProgressPosition(2 * count);
  } else {
    QByteArray record;
    for (int32_t i = 0; i < count; ++i) {
      SetProgressPosition(count + i);
      FShapes->ReadRecord(i, record);
      record[0] = ' ';
      dbf += record;
    }
  }

  // The code page file goes with the triple.
  const QByteArray cpg = FCodePage.toLatin1();
  const QByteArray* const contents[4] = {&shpBytes, &shxBytes, &dbf, FCodePage.isEmpty() ? nullptr : &cpg};
  ReplaceShapeFiles(AFileName, contents);
}

}  // namespace tavex

// ------------------------------------------------------------ stream form

namespace tavex {

namespace {

QString StreamFormText() { return QStringLiteral("Ошибка чтения шейп-файла из потока"); }

class TInflater {
 public:
  explicit TInflater(QIODevice& AS) : S(AS) {
    if (inflateInit(&Z) != Z_OK) Fail(StreamFormText());
  }
  ~TInflater() { inflateEnd(&Z); }
  // Exactly Count bytes of the unpacked data.
  void Read(char* Out, int64_t Count) {
    while (Count > 0) {
      if (Ended) Fail(StreamFormText());
      if (Z.avail_in == 0) {
        const qint64 n = S.read(In, sizeof In);
        if (n <= 0) Fail(StreamFormText());
        Z.next_in = reinterpret_cast<Bytef*>(In);
        Z.avail_in = uInt(n);
      }
      const uInt chunk = uInt(std::min<int64_t>(Count, 1 << 20));
      Z.next_out = reinterpret_cast<Bytef*>(Out);
      Z.avail_out = chunk;
      const int rc = inflate(&Z, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) Ended = true;
      else if (rc != Z_OK && rc != Z_BUF_ERROR) Fail(StreamFormText());
      const uInt done = chunk - Z.avail_out;
      Out += done;
      Count -= done;
    }
  }
  // Gives back what was read past the packed data, when the stream allows.
  void Finish() {
    if (Z.avail_in > 0 && !S.isSequential()) S.seek(S.pos() - Z.avail_in);
  }

 private:
  QIODevice& S;
  z_stream Z{};
  char In[65536];
  bool Ended = false;
};

}  // namespace

void TShapeFile::SaveToStream(QIODevice& S) {
  Save();
  QByteArray plain;
  for (const QString& ext : {QStringLiteral(".shp"), QStringLiteral(".dbf")}) {
    const QByteArray bytes = ReadWholeFile(ShapeSiblingFile(FFileName, ext));
    AppendInt(plain, int32_t(bytes.size()));
    plain += bytes;
  }
  uLongf size = compressBound(uLong(plain.size()));
  QByteArray packed(qsizetype(size), '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
                uLong(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
    Fail(QStringLiteral("Ошибка записи шейп-файла в поток"));
  WriteBuffer(S, packed.constData(), int64_t(size));
}

void TShapeFile::LoadFromStream(QIODevice& S) {
  const QString ownName = FFileName;
  Close();
  FUseIndexFile = false;
  FTemporal = false;
  const QString name = Temporal::GetTmpFileName(QStringLiteral("MEM"), QStringLiteral(".SHP"));
  QFile::remove(QFileInfo(name).path() + QLatin1Char('/') + QFileInfo(name).completeBaseName() + ".tmp");
  const QString files[2] = {SiblingName(name, QStringLiteral(".SHP")), SiblingName(name, QStringLiteral(".DBF"))};
  try {
    TInflater z(S);
    for (const QString& file : files) {
      int32_t count = 0;
      z.Read(reinterpret_cast<char*>(&count), 4);
      if (count < 0) Fail(StreamFormText());
      auto out = CreateFileStreamEx(file, fmCreate | fmShareDenyWrite);
      std::vector<char> buffer(size_t(std::min(count, 1 << 20)));
      for (int64_t left = count; left > 0;) {
        const int64_t n = std::min<int64_t>(left, int64_t(buffer.size()));
        z.Read(buffer.data(), n);
        WriteBuffer(*out, buffer.data(), n);
        left -= n;
      }
    }
    z.Finish();
    OpenFromFile(files[0]);
  } catch (...) {
    for (const QString& file : files) QFile::remove(file);
    throw;
  }
  if (ownName.isEmpty()) {
    FTemporal = true;
  } else {
    FUnpackedName = files[0];
    FFileName = ownName;
  }
}

}  // namespace tavex
