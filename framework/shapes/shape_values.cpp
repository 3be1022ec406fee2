/*
 * Stores shapes as named values in nested directories of a property stream and reads them back,
 * and also reads a compact binary record. Both forms switch on the base kind of a shape and cast
 * it to the class that handles that kind; in the named form linestrings share the multipoint
 * routines and multipolygons the collection ones. Collections recurse through the public entry
 * points, so a member carries its own type code. The named form passes Z before M to the stream,
 * while the binary record has M before Z.
 */
#include "framework/shapes/shape_values.h"

#include <algorithm>
#include <vector>

#include "framework/shapes/shape_collections.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"

namespace tavex {

namespace {

struct TShapeNames {
  uint8_t Code;
  const char* Primary;
  const char* Older;  // nullptr: none
};

// The older names ending in Z belong to codes with both measures and heights: PolylineZ is code
// 13, not the height-only code 33, which has no older name.
constexpr TShapeNames kShapeNames[] = {
    {1, "Point", "Point"},
    {2, "Linestring", nullptr},
    {3, "Polyline", "Polyline"},
    {5, "Polygon", "Polygon"},
    {6, "MultiPolygon", nullptr},
    {8, "Multipoint", "Multipoint"},
    {9, "Collection", nullptr},
    {11, "Point_MZ", "PointZ"},
    {12, "Linestring_MZ", nullptr},
    {13, "Polyline_MZ", "PolylineZ"},
    {15, "Polygon_MZ", "PolygonZ"},
    {16, "MultiPolygon_MZ", nullptr},
    {18, "Multipoint_MZ", "MultipointZ"},
    {19, "Collection_MZ", nullptr},
    {21, "Point_M", "PointM"},
    {22, "Linestring_M", nullptr},
    {23, "Polyline_M", "PolylineM"},
    {25, "Polygon_M", "PolygonM"},
    {26, "MultiPolygon_M", nullptr},
    {28, "Multipoint_M", "MultipointM"},
    {29, "Collection_M", nullptr},
    {31, "Point_Z", nullptr},
    {32, "Linestring_Z", nullptr},
    {33, "Polyline_Z", nullptr},
    {35, "Polygon_Z", nullptr},
    {36, "MultiPolygon_Z", nullptr},
    {38, "Multipoint_Z", nullptr},
    {39, "Collection_Z", nullptr},
    {40, "CollectionAny", nullptr},
};

const TShapeNames* NamesOf(uint8_t Code) {
  for (const TShapeNames& n : kShapeNames)
    if (n.Code == Code) return &n;
  return nullptr;
}

QString PointItemName(int32_t J) { return QStringLiteral("Points_") + QString::number(J); }
QString PartDirName(int32_t I) { return QStringLiteral("Part_") + QString::number(I); }
QString MemberDirName(int32_t I) { return QStringLiteral("Shape_%1").arg(I); }

// Closes a directory it opened when the scope ends, an error included.
class TDirGuard {
 public:
  // A guard tracks a single directory, so a second successful Create or Open on it would leave the
  // first directory without its Close. Nested levels therefore use a guard of their own, and
  // leaving the scopes closes the inner one first.
  explicit TDirGuard(TPropertyStream& S) : FStream(S) {}
  ~TDirGuard() {
    if (FOpen) FStream.Close();
  }
  void Create(const QString& Name) {
    FStream.CreateDir(Name);
    // Set only after CreateDir has returned, so that a throwing call does not make the destructor
    // close the directory that was current before.
    FOpen = true;
  }
  bool Open(const QString& Name) {
    FOpen = FStream.OpenDir(Name);
    return FOpen;
  }
  void Close() {
    if (FOpen) FStream.Close();
    FOpen = false;
  }

 private:
  TPropertyStream& FStream;
  bool FOpen = false;
};

// The count a store claims, cut to one past the highest index that the
// current directory really holds under Prefix: a damaged or hostile count
// cannot make the reader allocate what no item backs.
int32_t BoundedCount(TPropertyStream& Stream, int32_t Claimed, const QString& Prefix) {
  // The directory to be counted must already be current. With Part_0 and Part_2 present and a
  // claim of 2000000000, last becomes 2 and the result is 3, so gaps stay in the index range and
  // callers have to cope with missing names. A claim of 2 would give 2.
  if (Claimed <= 0) return 0;
  int32_t last = -1;
  std::unique_ptr<TPropertyStream::TEnumerator> e = Stream.GetEnumerator();
  while (e->MoveNext()) {
    const QString& name = e->Current();
    if (!name.startsWith(Prefix, Qt::CaseInsensitive)) continue;
    QStringView digits = QStringView(name).mid(Prefix.size());
    // Nine digits at most stay below the int32_t limit, and a bare prefix has no index.
    if (digits.isEmpty() || digits.size() > 9) continue;
    bool ok = false;
    int32_t index = digits.toInt(&ok);
    // toInt also accepts a sign, so the first character is tested to refuse names such as Part_+5.
    if (ok && index >= 0 && digits[0].isDigit()) last = std::max(last, index);
  }
  return std::min(Claimed, last + 1);
}

void WriteValuePoint(TPropertyStream& S, const QString& Name, const TModelPoint& P, bool HasM, bool HasZ, double M,
                     double Z) {
  if (HasM && HasZ)
    S.WriteXYZM(Name, P.X, P.Y, Z, M);
  else if (HasM)
    S.WriteXYM(Name, P.X, P.Y, M);
  else if (HasZ)
    S.WriteXYZ(Name, P.X, P.Y, Z);
  else
    S.WriteXY(Name, P.X, P.Y);
}

// False when the item is missing; the outputs are then left alone.
bool ReadValuePoint(TPropertyStream& S, const QString& Name, bool HasM, bool HasZ, TModelPoint& P, double& M,
                    double& Z) {
  // Values land in locals first, which keeps the caller's data unchanged when the item is missing,
  // whatever the stream call does to its arguments.
  double x = 0, y = 0, m = 0, z = 0;
  bool found;
  if (HasM && HasZ)
    found = S.ReadXYZM(Name, x, y, z, m);
  else if (HasM)
    found = S.ReadXYM(Name, x, y, m);
  else if (HasZ)
    found = S.ReadXYZ(Name, x, y, z);
  else
    found = S.ReadXY(Name, x, y);
  if (!found) return false;
  P = {x, y};
  if (HasM) M = m;
  if (HasZ) Z = z;
  return true;
}

// --- Writing bodies

void WritePointBody(TPropertyStream& S, TShapePoint* Shape) {
  // A point is one item named after its code, not a directory, which is why no sub-directory flag
  // is passed.
  WriteValuePoint(S, ShapePrimaryName(Shape->GetShapeType()), Shape->Position(), Shape->HasM(), Shape->HasZ(),
                  Shape->GetM(), Shape->GetZ());
}

void WriteMultipartBody(TPropertyStream& S, TShapeMultipart* Shape, bool WriteSubDir) {
  // An empty shape leaves neither directory nor count. The reader then takes the missing
  // directory, or the count's default of 0, as an empty shape.
  if (Shape->PartNumber() == 0) return;
  TDirGuard dir(S);
  if (WriteSubDir) dir.Create(ShapePrimaryName(Shape->GetShapeType()));
  S.WriteInteger(QStringLiteral("PartNumber"), Shape->PartNumber(), 0);
  const bool hasM = Shape->HasM(), hasZ = Shape->HasZ();
  for (int32_t i = 0; i < Shape->PartNumber(); ++i) {
    // The guard lives for one pass, so Part_0 is closed before Part_1 is created next to it.
    TDirGuard part(S);
    part.Create(PartDirName(i));
    const int32_t n = Shape->GetPartPointNumber(i);
    S.WriteInteger(QStringLiteral("PointNumber"), n, 0);
    for (int32_t j = 0; j < n; ++j)
      WriteValuePoint(S, PointItemName(j), Shape->GetPoint(i, j), hasM, hasZ, hasM ? Shape->GetPointM(i, j) : 0,
                      hasZ ? Shape->GetPointZ(i, j) : 0);
  }
}

// Multipoints and linestrings alike.
void WriteMultipointBody(TPropertyStream& S, TShapeMultipoint* Shape, bool WriteSubDir) {
  if (Shape->PointNumber() == 0) return;
  TDirGuard dir(S);
  if (WriteSubDir) dir.Create(ShapePrimaryName(Shape->GetShapeType()));
  S.WriteInteger(QStringLiteral("PointNumber"), Shape->PointNumber(), 0);
  const bool hasM = Shape->HasM(), hasZ = Shape->HasZ();
  for (int32_t j = 0; j < Shape->PointNumber(); ++j)
    WriteValuePoint(S, PointItemName(j), Shape->GetPoint(j), hasM, hasZ, hasM ? Shape->GetPointM(j) : 0,
                    hasZ ? Shape->GetPointZ(j) : 0);
}

// Collections and multipolygons alike.
void WriteCollectionBody(TPropertyStream& S, TShapeCollection* Shape, bool WriteSubDir) {
  if (Shape->ShapeNumber() == 0) return;
  TDirGuard dir(S);
  if (WriteSubDir) dir.Create(ShapePrimaryName(Shape->GetShapeType()));
  S.WriteInteger(QStringLiteral("ShapeNumber"), Shape->ShapeNumber(), 0);
  for (int32_t i = 0; i < Shape->ShapeNumber(); ++i) {
    TDirGuard member(S);
    member.Create(MemberDirName(i));
    // The type is written for each member because ReadShapeCreate needs it to choose the class. No
    // directory of the primary name is made, since Shape_0, Shape_1 and so on already separate the
    // members; ReadCollectionBody reads with the same setting.
    WriteShapeValues(S, Shape->GetShape(i), true, false);
  }
}

// --- Reading bodies

void ReadPointBody(TPropertyStream& S, TShapePoint* Shape) {
  const uint8_t code = Shape->GetShapeType();
  // The present position and values seed the read; when neither name is found the point is left
  // untouched.
  TModelPoint p = Shape->Position();
  double m = Shape->GetM(), z = Shape->GetZ();
  const bool hasM = Shape->HasM(), hasZ = Shape->HasZ();
  if (!ReadValuePoint(S, ShapePrimaryName(code), hasM, hasZ, p, m, z) &&
      (ShapeOlderName(code).isEmpty() || !ReadValuePoint(S, ShapeOlderName(code), hasM, hasZ, p, m, z)))
    return;
  Shape->SetPosition(p);
  if (hasM) Shape->SetM(m);
  if (hasZ) Shape->SetZ(z);
}

// Opens the shape's own directory when asked: the primary name, else the
// older one. False when neither is there.
bool OpenShapeDir(TDirGuard& Dir, uint8_t Code, bool ReadFromSubDir, bool AcceptOlder) {
  // Without a directory of its own the body lies in the current one; Dir stays unopened and so
  // closes nothing.
  if (!ReadFromSubDir) return true;
  if (Dir.Open(ShapePrimaryName(Code))) return true;
  return AcceptOlder && !ShapeOlderName(Code).isEmpty() && Dir.Open(ShapeOlderName(Code));
}

void ReadMultipartBody(TPropertyStream& S, TShapeMultipart* Shape, bool ReadFromSubDir) {
  TDirGuard dir(S);
  if (!OpenShapeDir(dir, Shape->GetShapeType(), ReadFromSubDir, true)) {
    // A missing directory means an empty shape, so points the shape held before are dropped.
    Shape->SetPartNumber(0);
    return;
  }
  const bool hasM = Shape->HasM(), hasZ = Shape->HasZ();
  TModelPointDynMatrix points;
  TDoubleDynMatrix ms, zs;
  // The shape's present points are the starting values: an item missing in the stream keeps the
  // point already at that index, and indexes beyond the old size start at zero. The work is done
  // on these copies and handed over in one call at the end, so an error on the way leaves the
  // shape's points alone.
  Shape->GetAllPoints(points);
  if (hasM) Shape->GetAllMs(ms);
  if (hasZ) Shape->GetAllZs(zs);
  const int32_t parts = BoundedCount(S, S.ReadInteger(QStringLiteral("PartNumber"), 0), QStringLiteral("Part_"));
  points.resize(parts);
  if (hasM) ms.resize(parts);
  if (hasZ) zs.resize(parts);
  for (int32_t i = 0; i < parts; ++i) {
    TDirGuard part(S);
    if (!part.Open(PartDirName(i))) {
      // Unlike a missing point, a missing part directory empties the part, even if the shape had
      // points there.
      points[i].clear();
      if (hasM) ms[i].clear();
      if (hasZ) zs[i].clear();
      continue;
    }
    // Counted only after part.Open, because BoundedCount looks at the names in the current
    // directory.
    const int32_t n = BoundedCount(S, S.ReadInteger(QStringLiteral("PointNumber"), 0), QStringLiteral("Points_"));
    points[i].resize(n, TModelPoint{0, 0});
    if (hasM) ms[i].resize(n, 0.0);
    if (hasZ) zs[i].resize(n, 0.0);
    for (int32_t j = 0; j < n; ++j) {
      double m = hasM ? ms[i][j] : 0, z = hasZ ? zs[i][j] : 0;
      if (!ReadValuePoint(S, PointItemName(j), hasM, hasZ, points[i][j], m, z)) continue;
      if (hasM) ms[i][j] = m;
      if (hasZ) zs[i][j] = z;
    }
  }
  Shape->SetAllPointsMZ(points, ms, zs);
}

void ReadMultipointBody(TPropertyStream& S, TShapeMultipoint* Shape, bool ReadFromSubDir) {
  TDirGuard dir(S);
  if (!OpenShapeDir(dir, Shape->GetShapeType(), ReadFromSubDir, true)) {
    Shape->SetPointNumber(0);
    return;
  }
  const bool hasM = Shape->HasM(), hasZ = Shape->HasZ();
  TModelPointDynArray points(Shape->PointNumber());
  TDoubleDynArray ms, zs;
  for (int32_t j = 0; j < Shape->PointNumber(); ++j) points[j] = Shape->GetPoint(j);
  if (hasM) Shape->GetAllMs(ms);
  if (hasZ) Shape->GetAllZs(zs);
  const int32_t n = BoundedCount(S, S.ReadInteger(QStringLiteral("PointNumber"), 0), QStringLiteral("Points_"));
  points.resize(n, TModelPoint{0, 0});
  if (hasM) ms.resize(n, 0.0);
  if (hasZ) zs.resize(n, 0.0);
  for (int32_t j = 0; j < n; ++j) {
    double m = hasM ? ms[j] : 0, z = hasZ ? zs[j] : 0;
    if (!ReadValuePoint(S, PointItemName(j), hasM, hasZ, points[j], m, z)) continue;
    if (hasM) ms[j] = m;
    if (hasZ) zs[j] = z;
  }
  Shape->SetAllPointsMZ(points, ms, zs);
  // An empty value array means "not given": with no points the count
  // must still follow.
  if (n == 0) Shape->SetPointNumber(0);
}

void ReadCollectionBody(TPropertyStream& S, TShapeCollection* Shape, bool ReadFromSubDir) {
  // Cleared before the directory is looked for, so a missing one gives an empty collection. Old
  // members do not serve as defaults, unlike the old points in the other bodies.
  Shape->Clear();
  TDirGuard dir(S);
  if (!OpenShapeDir(dir, Shape->GetShapeType(), ReadFromSubDir, false)) return;
  const int32_t n = BoundedCount(S, S.ReadInteger(QStringLiteral("ShapeNumber"), 0), QStringLiteral("Shape_"));
  for (int32_t i = 0; i < n; ++i) {
    TDirGuard member(S);
    // A missing member is skipped, not replaced: with a claim of 3, Shape_0 and Shape_2 alone give
    // two members.
    if (!member.Open(MemberDirName(i))) continue;
    std::unique_ptr<TShapeFigure> m = ReadShapeCreate(S, false, nullptr);
    // The collection receives the raw pointer and with it the ownership. Members are added one at
    // a time, so an error in a later one leaves the earlier ones in the collection.
    Shape->AddShape(m.release());
  }
}

void ReadBody(TPropertyStream& S, TShapeFigure* Shape, bool ReadFromSubDir) {
  // The casts are unchecked and rely on the base kind matching the class: 2 and 8 have to be
  // multipoint classes, 6 and 9 collection classes.
  switch (Shape->BaseShapeType()) {
    case 1: ReadPointBody(S, static_cast<TShapePoint*>(Shape)); break;
    case 2:
    case 8: ReadMultipointBody(S, static_cast<TShapeMultipoint*>(Shape), ReadFromSubDir); break;
    case 3:
    case 5: ReadMultipartBody(S, static_cast<TShapeMultipart*>(Shape), ReadFromSubDir); break;
    case 6:
    case 9: ReadCollectionBody(S, static_cast<TShapeCollection*>(Shape), ReadFromSubDir); break;
    default: throw EShapeError(UnsupportedShapeText());
  }
}

}  // namespace

QString ShapePrimaryName(uint8_t Code) {
  const TShapeNames* n = NamesOf(Code);
  return n ? QString::fromLatin1(n->Primary) : QString();
}

QString ShapeOlderName(uint8_t Code) {
  const TShapeNames* n = NamesOf(Code);
  return n && n->Older ? QString::fromLatin1(n->Older) : QString();
}

void WriteShapeValues(TPropertyStream& Stream, TShapeFigure* Shape, bool WriteType, bool WriteSubDir) {
  const uint8_t code = Shape->GetShapeType();
  if (WriteType) Stream.WriteByte(QStringLiteral("ShapeType"), code, 0);
  switch (Shape->BaseShapeType()) {
    case 1: WritePointBody(Stream, static_cast<TShapePoint*>(Shape)); break;
    case 2:
    case 8: WriteMultipointBody(Stream, static_cast<TShapeMultipoint*>(Shape), WriteSubDir); break;
    case 3:
    case 5: WriteMultipartBody(Stream, static_cast<TShapeMultipart*>(Shape), WriteSubDir); break;
    case 6:
    case 9: WriteCollectionBody(Stream, static_cast<TShapeCollection*>(Shape), WriteSubDir); break;
    default: throw EShapeError(UnsupportedShapeText());
  }
}

void ReadShapeValues(TPropertyStream& Stream, TShapeFigure* Shape, bool CheckType, bool ReadFromSubDir) {
  // A stream without ShapeType yields 0, which is no shape code, so it fails this check as well.
  if (CheckType && Stream.ReadByte(QStringLiteral("ShapeType"), 0) != Shape->GetShapeType())
    throw EShapeError(QStringLiteral("Несовместимые типы шейп-фигур"));
  TUpdateBracket bracket(Shape, QStringLiteral("Загрузка параметров фигуры"));
  ReadBody(Stream, Shape, ReadFromSubDir);
}

std::unique_ptr<TShapeFigure> ReadShapeCreate(TPropertyStream& Stream, bool ReadFromSubDir, IFigureEvents* AEvents) {
  const uint8_t code = Stream.ReadByte(QStringLiteral("ShapeType"), 0);
  // Every kind the writer writes can be read back, linestrings and
  // multipolygons included.
  std::unique_ptr<TShapeFigure> shape = CreateAnyShapeByType(code, AEvents);
  ReadBody(Stream, shape.get(), ReadFromSubDir);
  return shape;
}

// ---------------------------------------------------------------------------
// Binary records

namespace {

// A count from the record that must be backed by Width bytes per unit.
int32_t ReadBoundedCount(QIODevice& S, int64_t Width) {
  const int32_t n = StreamReadInteger(S);
  // The product is formed in 64 bits because 2000000000 points of 16 bytes are 32000000000 bytes.
  // The test only bounds the allocation; data that still runs short is left to the later reads to
  // report.
  if (n < 0 || int64_t(n) * Width > S.bytesAvailable())
    throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  return n;
}

TDoubleDynArray ReadDoubles(QIODevice& S, int32_t N) {
  TDoubleDynArray v(N);
  // data() of an empty vector may be null, so the read is skipped for N of 0. The bytes go
  // straight into the array, so the record has to hold doubles in the machine's own format.
  if (N > 0) ReadBuffer(S, v.data(), int64_t(N) * 8);
  return v;
}

// A range of two doubles (ignored) and N values.
TDoubleDynArray ReadValueBlock(QIODevice& S, int32_t N) {
  // The range has to be consumed although it is dropped, or the values after it would be read two
  // places off.
  StreamReadDouble(S);
  StreamReadDouble(S);
  return ReadDoubles(S, N);
}

TModelPointDynArray ReadPoints(QIODevice& S, int32_t N) {
  TModelPointDynArray p(N);
  for (int32_t i = 0; i < N; ++i) {
    p[i].X = StreamReadDouble(S);
    p[i].Y = StreamReadDouble(S);
  }
  return p;
}

}  // namespace

void ReadBinaryShapeBody(QIODevice& Stream, TShapeFigure* Shape) {
  const bool hasM = Shape->HasM(), hasZ = Shape->HasZ();
  switch (Shape->BaseShapeType()) {
    case 1: {
      auto* p = static_cast<TShapePoint*>(Shape);
      // Position and values are all read before the first setter, so a short record changes
      // nothing in the point.
      TModelPoint pos;
      pos.X = StreamReadDouble(Stream);
      pos.Y = StreamReadDouble(Stream);
      // Measured points carry M then Z; a height-only point carries its Z.
      double m = hasM ? StreamReadDouble(Stream) : 0;
      double z = hasZ ? StreamReadDouble(Stream) : 0;
      p->SetPosition(pos);
      if (hasM) p->SetM(m);
      if (hasZ) p->SetZ(z);
      break;
    }
    case 3:
    case 5: {
      auto* mp = static_cast<TShapeMultipart*>(Shape);
      // Layout: point count, part count, 32 bytes that are dropped, the points, the length of each
      // part, then the value blocks. A point takes two doubles, hence 16; a part length takes 4.
      const int32_t n = ReadBoundedCount(Stream, 16);
      const int32_t parts = ReadBoundedCount(Stream, 4);
      ReadBuffer(Stream, std::vector<char>(32).data(), 32);
      TModelPointDynArray points = ReadPoints(Stream, n);
      TIntegerDynArray counts(parts);
      for (int32_t i = 0; i < parts; ++i) counts[i] = StreamReadInteger(Stream);
      // Value blocks follow M then Z, as the layout has them.
      TDoubleDynArray ms = hasM ? ReadValueBlock(Stream, n) : TDoubleDynArray();
      TDoubleDynArray zs = hasZ ? ReadValueBlock(Stream, n) : TDoubleDynArray();
      // The whole record has been read by now, so a short one raises its error before the shape is
      // changed.
      TUpdateBracket bracket(Shape, QStringLiteral("Загрузка параметров фигуры"));
      mp->SetPartNumber(parts);
      // The lengths in counts have to add up to the number of points, or this call raises an
      // error. Measures and heights follow once the points are in place; SetAllZs is passed
      // neither a length nor counts.
      mp->SetAllPoints(points, counts);
      if (hasM) mp->SetAllMs(ms.data(), counts.data(), parts);
      if (hasZ) mp->SetAllZs(zs.data());
      break;
    }
    case 8: {
      auto* mp = static_cast<TShapeMultipoint*>(Shape);
      const int32_t n = ReadBoundedCount(Stream, 16);
      ReadBuffer(Stream, std::vector<char>(32).data(), 32);
      TModelPointDynArray points = ReadPoints(Stream, n);
      TDoubleDynArray ms = hasM ? ReadValueBlock(Stream, n) : TDoubleDynArray();
      TDoubleDynArray zs = hasZ ? ReadValueBlock(Stream, n) : TDoubleDynArray();
      TUpdateBracket bracket(Shape, QStringLiteral("Загрузка параметров фигуры"));
      // Sets the count outright, which also covers n of 0, where empty value arrays would be taken
      // as not given.
      mp->SetPointNumber(n);
      mp->SetAllPointsMZ(points, ms, zs);
      break;
    }
    case 9: {
      auto* c = static_cast<TShapeCollection*>(Shape);
      // Every member record takes at least its code byte.
      const int32_t n = ReadBoundedCount(Stream, 1);
      // Each member begins with its own code byte and may itself be a collection. Members read
      // before an error stay in c.
      for (int32_t i = 0; i < n; ++i) c->AddShape(ReadBinaryShape(Stream, nullptr).release());
      break;
    }
    case 2:
    case 6:
      // Linestrings and multipolygons have an empty body in this form.
      break;
    default:
      throw EShapeError(UnsupportedShapeText());
  }
}

std::unique_ptr<TShapeFigure> ReadBinaryShape(QIODevice& Stream, IFigureEvents* AEvents) {
  const uint8_t code = StreamReadByte(Stream);
  // Linestrings, multipolygons and the collection variants have no body in
  // this form, so they are refused rather than made up from nothing.
  std::unique_ptr<TShapeFigure> shape = CreateShapeByType(code, AEvents);
  ReadBinaryShapeBody(Stream, shape.get());
  return shape;
}

}  // namespace tavex
