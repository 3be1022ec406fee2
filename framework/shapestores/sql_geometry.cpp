/*
 * Decodes the binary form of a Microsoft SQL Geometry value into shape figures, and fills a
 * temporary shape file from a dataset holding such a column. GetShapeFiguresFromData has
 * TGeometryValue parse the bytes into flat point, figure and shape tables, then runs a
 * TGeometryReader on each top-level shape, which walks its children and appends finished figures
 * to a list. Parsing checks that the tables fit the data, while the indexes stored in them are
 * checked only when a shape is read. ShapeFileOpenFromDataset decodes row by row and counts a
 * failed row instead of ending the load, unless the failure is an abort.
 */
#include "framework/shapestores/sql_geometry.h"

#include <QFileInfo>
#include <QtEndian>
#include <cstring>

#include "core/progress/progress.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_creation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"

namespace tavex {

namespace {

constexpr int32_t kMaxPoints = 1000000;
constexpr int32_t kMaxFigures = 10000;
// Collections nested deeper than this are refused rather than walked.
constexpr int kMaxNesting = 256;

QString StructureText() { return QStringLiteral("Неверная структура бинарных данных Microsoft SQL Geometry"); }
[[noreturn]] void Incomplete() {
  throw ESqlGeometry(QStringLiteral("Бинарные данные для вызова GetShapeFiguresFromData неполны"));
}
// An inconsistency inside one shape: turned into the structure message.
struct EBadShape {};

// The numbers are the kind bytes stored in the data, and they must stay contiguous because
// GetShapeFiguresFromData tests kinds as a range from gkPoint to gkCollection.
enum : uint8_t { gkPoint = 1, gkLineString, gkPolygon, gkMultiPoint, gkMultiLineString, gkMultiPolygon, gkCollection };

// A view over the caller's bytes: the buffer is not copied, so it has to outlive this object.
// Parse must succeed before the accessors are used, since they rely on the offsets and tables it
// sets.
class TGeometryValue {
 public:
  TGeometryValue(const uint8_t* Data, int64_t Size) : FData(Data), FSize(Size) {}

  void Parse() {
    // 22 is the 6-byte header plus one 16-byte X/Y pair, so the version and flag bytes can be read
    // safely below.
    if (FSize < 22) Incomplete();
    const uint8_t version = FData[4];
    if (version != 1)
      throw ESqlGeometry(StructureText() + QStringLiteral(" (неподдерживаемая версия = %1)").arg(version));
    const uint8_t flags = FData[5];
    HasZ = flags & 1;
    HasM = flags & 2;
    const bool singlePoint = flags & 8, singleSegment = flags & 16;
    int64_t pos = 6;
    // The two short forms store no point count, so their coordinates start right at offset 6; the
    // full form has a 4-byte count there and its coordinates start at 10.
    if (singlePoint || singleSegment) {
      if (singleSegment && FSize < 38) Incomplete();
      Points = singlePoint ? 1 : 2;
    } else {
      Points = Int32(pos);
      pos += 4;
      if (Points < 0) throw ESqlGeometry(QStringLiteral("Неверное число точек в исходных данных WkbGeometry SQL Geometry"));
      if (Points > kMaxPoints)
        throw ESqlGeometry(QStringLiteral("Число точек в исходных данных WkbGeometry SQL Geometry больше допустимого"));
    }
    // Coordinates are stored as blocks: X/Y pairs first, then the Z values, then the M values.
    // With 3 points and Z in the full form, FXY is 10, FZ is 10 + 48 = 58 and the block ends at
    // 82.
    FXY = pos;
    pos += int64_t(Points) * 16;
    if (HasZ) {
      FZ = pos;
      pos += int64_t(Points) * 8;
    }
    if (HasM) {
      FM = pos;
      pos += int64_t(Points) * 8;
    }
    // This one check covers the three blocks, so Point, Z and M do no bounds test of their own and
    // need an index from 0 to Points - 1. The sums are 64-bit, so a large count cannot wrap past
    // it.
    if (pos > FSize) Incomplete();
    // The short forms carry no figure or shape table; one figure starting at point 0 and one
    // parentless shape are made up, so the readers need no special case.
    if (singlePoint || singleSegment) {
      FigureFirst = {0};
      Shapes = {{-1, 0, uint8_t(singlePoint ? gkPoint : gkLineString)}};
    } else {
      if (pos + 4 > FSize) Incomplete();
      const int32_t figures = Int32(pos);
      pos += 4;
      if (figures < 0)
        throw ESqlGeometry(QStringLiteral("Неверное число контуров в исходных данных WkbGeometry SQL Geometry"));
      if (figures > kMaxFigures)
        throw ESqlGeometry(QStringLiteral("Число контуров в исходных данных WkbGeometry SQL Geometry больше допустимого"));
      // Checked before the resize, so a false count cannot allocate more than the data could back.
      if (pos + int64_t(figures) * 5 > FSize) Incomplete();
      FigureFirst.resize(size_t(figures));
      // A figure entry is 5 bytes; its leading byte is skipped and the index of its first point is
      // read from the other four.
      for (int32_t f = 0; f < figures; ++f) FigureFirst[size_t(f)] = Int32(pos + 5 * f + 1);
      pos += int64_t(figures) * 5;
      if (pos + 4 > FSize) Incomplete();
      const int32_t shapes = Int32(pos);
      pos += 4;
      // A shape entry is 9 bytes: parent, first figure and a kind byte. Only the table's extent is
      // checked here; the values are checked when a shape is read.
      if (shapes < 0 || pos + int64_t(shapes) * 9 > FSize) Incomplete();
      Shapes.resize(size_t(shapes));
      for (int32_t s = 0; s < shapes; ++s) {
        const int64_t at = pos + 9 * int64_t(s);
        Shapes[size_t(s)] = {Int32(at), Int32(at + 4), FData[at + 8]};
      }
    }
    Children.assign(Shapes.size(), {});
    for (size_t s = 0; s < Shapes.size(); ++s) {
      const int32_t parent = Shapes[s].Parent;
      // Children follow their parent: anything else could make a cycle.
      if (parent >= 0 && size_t(parent) < s) Children[size_t(parent)].push_back(int32_t(s));
    }
  }

  TModelPoint Point(int32_t I) const {
    return {Double(FXY + int64_t(I) * 16), Double(FXY + int64_t(I) * 16 + 8)};
  }
  double Z(int32_t I) const { return HasZ ? Double(FZ + int64_t(I) * 8) : 0; }
  double M(int32_t I) const { return HasM ? Double(FM + int64_t(I) * 8) : 0; }

  // The first point of figure F; F equal to the figure count is the end.
  int32_t FigurePoint(int32_t F) const {
    // The end value is answered before the range test, so code looking for where the last figure
    // stops can pass the index one past it.
    if (F == int32_t(FigureFirst.size())) return Points;
    if (F < 0 || F > int32_t(FigureFirst.size())) throw EBadShape();
    const int32_t p = FigureFirst[size_t(F)];
    if (p < 0 || p > Points) throw EBadShape();
    return p;
  }
  // The figures of shape S: from its first to the next shape's first.
  void ShapeFigures(int32_t S, int32_t& First, int32_t& End) const {
    // With first figures 0 and 2 and 3 figures in total, shape 0 gets figures 0 to 1 and shape 1
    // gets figure 2; End is exclusive.
    First = Shapes[size_t(S)].FirstFigure;
    End = size_t(S) + 1 < Shapes.size() ? Shapes[size_t(S) + 1].FirstFigure : int32_t(FigureFirst.size());
    if (First < 0 || End < First || End > int32_t(FigureFirst.size())) throw EBadShape();
  }
  // The points of shape S: to the next shape's first point, or the end.
  void ShapePoints(int32_t S, int32_t& First, int32_t& End) const {
    First = FigurePoint(Shapes[size_t(S)].FirstFigure);
    End = size_t(S) + 1 < Shapes.size() ? FigurePoint(Shapes[size_t(S) + 1].FirstFigure) : Points;
    if (End < First) throw EBadShape();
  }

  struct TShapeEntry {
    int32_t Parent;
    int32_t FirstFigure;
    uint8_t Kind;
  };
  bool HasZ = false;
  bool HasM = false;
  int32_t Points = 0;
  std::vector<int32_t> FigureFirst;
  std::vector<TShapeEntry> Shapes;
  std::vector<std::vector<int32_t>> Children;

 private:
  // Reads little-endian data at unaligned offsets on any host. There is no bounds check, so
  // callers must have compared the offset with FSize first.
  int32_t Int32(int64_t At) const { return qFromLittleEndian<qint32>(FData + At); }
  double Double(int64_t At) const { return qFromLittleEndian<double>(FData + At); }

  const uint8_t* FData;
  int64_t FSize;
  // FZ and FM stay 0 when the value lacks those blocks, which is why Z and M test the flags before
  // using them.
  int64_t FXY = 0, FZ = 0, FM = 0;
};

// The class for a geometry of the family whose plain code is Plain (1, 3,
// 5, 8): the first alternative the accepted set allows; 0 for none.
uint8_t ChooseCode(uint8_t Plain, bool HasZ, bool HasM, const TShapeTypes& Types) {
  // Bit 40 in the set makes every code acceptable.
  auto ok = [&](int Code) { return Types.test(size_t(Code)) || Types.test(40); };
  const int mz = Plain + 10, m = Plain + 20, z = Plain + 30;
  // For a line (Plain 3) with both Z and M the order tried is 13, 33, 23, 3. So Z is preferred
  // when only one of the two can be kept, and both are dropped if just the plain code is accepted.
  if (HasZ && HasM && ok(mz)) return uint8_t(mz);
  if (HasZ) {
    if (ok(z)) return uint8_t(z);
    if (ok(mz)) return uint8_t(mz);
  }
  if (HasM) {
    if (ok(m)) return uint8_t(m);
    if (ok(mz)) return uint8_t(mz);
  }
  return ok(Plain) ? Plain : 0;
}

// Turns one shape and its descendants into figures appended to Out. It holds references only, so
// the value, the type set and the list must outlive it.
class TGeometryReader {
 public:
  TGeometryReader(const TGeometryValue& V, const TShapeTypes& Types, TShapeFigureList& Out)
      : FV(V), FTypes(Types), FOut(Out) {}

  void Read(int32_t S, int Depth) {
    // The recursion follows parent links from the data, so the depth limit is what bounds stack
    // use; the top-level shape has depth 0.
    if (Depth > kMaxNesting) throw EBadShape();
    switch (FV.Shapes[size_t(S)].Kind) {
      case gkPoint: ReadPoint(S); break;
      case gkLineString: ReadParts(S, 3, false); break;
      case gkPolygon: ReadParts(S, 5, true); break;
      case gkMultiPoint: ReadMultipoint(S); break;
      case gkMultiLineString: ReadMultiLine(S); break;
      case gkMultiPolygon:
      case gkCollection:
        // A collection makes no figure of its own: its children are added one by one, and nested
        // collections are flattened into the same list.
        for (int32_t c : FV.Children[size_t(S)]) Read(c, Depth + 1);
        break;
      default: throw EBadShape();
    }
  }

 private:
  void ReadPoint(int32_t S) {
    const uint8_t code = ChooseCode(1, FV.HasZ, FV.HasM, FTypes);
    // A family the caller does not accept is skipped silently and is not an error, so a collection
    // can yield only some of its members.
    if (!code) return;
    const int32_t i = FV.FigurePoint(FV.Shapes[size_t(S)].FirstFigure);
    // FigurePoint may return Points as an end marker, which is valid as a limit but not as a point
    // to read.
    if (i >= FV.Points) throw EBadShape();
    std::unique_ptr<TShapeFigure> shape = CreateShapeByType(code, nullptr);
    // The cast relies on the code being 1, 11, 21 or 31, the only nonzero results ChooseCode gives
    // for Plain 1.
    auto* p = static_cast<TShapePoint*>(shape.get());
    p->SetPosition(FV.Point(i));
    if (p->HasM() && FV.HasM) p->SetM(FV.M(i));
    if (p->HasZ() && FV.HasZ) p->SetZ(FV.Z(i));
    FOut.push_back(std::move(shape));
  }

  // Points First..End-1 as one part; a ring's closing point that repeats
  // its first is dropped, since rings are kept open.
  void AddPart(int32_t First, int32_t End, bool Ring, TModelPointDynMatrix& Pts, TDoubleDynMatrix& Ms,
               TDoubleDynMatrix& Zs) {
    // A ring over points 0 to 4 whose point 4 equals point 0 is stored as points 0 to 3. The size
    // test keeps a single-point ring from comparing with itself and becoming empty.
    if (Ring && End - First >= 2) {
      const TModelPoint a = FV.Point(First), b = FV.Point(End - 1);
      if (a.X == b.X && a.Y == b.Y) --End;
    }
    TModelPointDynArray p;
    TDoubleDynArray m, z;
    // M and Z are filled even when absent, as zeros, so the three arrays keep equal lengths; Emit
    // decides whether they are used.
    for (int32_t i = First; i < End; ++i) {
      p.push_back(FV.Point(i));
      m.push_back(FV.M(i));
      z.push_back(FV.Z(i));
    }
    Pts.push_back(std::move(p));
    Ms.push_back(std::move(m));
    Zs.push_back(std::move(z));
  }

  // Makes one multipart figure out of the collected parts. M and Z are passed on only if both the
  // chosen class and the value have them, as the class may be plainer than the data.
  void Emit(uint8_t Code, const TModelPointDynMatrix& Pts, const TDoubleDynMatrix& Ms, const TDoubleDynMatrix& Zs) {
    std::unique_ptr<TShapeMultipart> shape = CreateShapeMultipart(Code, nullptr);
    // An array the value lacks is not copied: the class keeps its zeros.
    shape->SetAllPointsMZ(Pts, shape->HasM() && FV.HasM ? Ms : TDoubleDynMatrix(),
                          shape->HasZ() && FV.HasZ ? Zs : TDoubleDynMatrix());
    FOut.push_back(std::move(shape));
  }

  void ReadParts(int32_t S, uint8_t Plain, bool Rings) {
    const uint8_t code = ChooseCode(Plain, FV.HasZ, FV.HasM, FTypes);
    if (!code) return;
    int32_t first, end, pointsFirst, pointsEnd;
    FV.ShapeFigures(S, first, end);
    FV.ShapePoints(S, pointsFirst, pointsEnd);
    TModelPointDynMatrix pts;
    TDoubleDynMatrix ms, zs;
    for (int32_t f = first; f < end; ++f) {
      const int32_t a = FV.FigurePoint(f);
      // The last figure has no successor within the shape, so it ends at the shape's own end. With
      // figures at points 0 and 5 and the shape ending at 9, the parts are 0 to 4 and 5 to 8.
      const int32_t b = f + 1 < end ? FV.FigurePoint(f + 1) : pointsEnd;
      // Figure starts must not decrease or leave the shape's range; otherwise a part would have a
      // negative length or take points of another shape.
      if (a < pointsFirst || b < a || b > pointsEnd) throw EBadShape();
      AddPart(a, b, Rings, pts, ms, zs);
    }
    Emit(code, pts, ms, zs);
  }

  void ReadMultipoint(int32_t S) {
    const std::vector<int32_t>& children = FV.Children[size_t(S)];
    // The kinds are checked before the type set is consulted, so a wrong child is an error even if
    // multipoints are not accepted.
    for (int32_t c : children)
      if (FV.Shapes[size_t(c)].Kind != gkPoint) throw EBadShape();
    if (children.empty()) return;
    const uint8_t code = ChooseCode(8, FV.HasZ, FV.HasM, FTypes);
    if (!code) return;
    const int32_t first = FV.FigurePoint(FV.Shapes[size_t(S)].FirstFigure);
    const int32_t n = int32_t(children.size());
    // The points are read as one run from the shape's first point, one per child, without looking
    // up the children's own figures. The sum is 64-bit so that it cannot overflow.
    if (first + int64_t(n) > FV.Points) throw EBadShape();
    TModelPointDynArray pts;
    TDoubleDynArray ms, zs;
    for (int32_t i = first; i < first + n; ++i) {
      pts.push_back(FV.Point(i));
      ms.push_back(FV.M(i));
      zs.push_back(FV.Z(i));
    }
    std::unique_ptr<TShapeMultipoint> shape = CreateShapeMultipoint(code, nullptr);
    shape->SetAllPointsMZ(pts, shape->HasM() && FV.HasM ? ms : TDoubleDynArray(),
                          shape->HasZ() && FV.HasZ ? zs : TDoubleDynArray());
    FOut.push_back(std::move(shape));
  }

  void ReadMultiLine(int32_t S) {
    const std::vector<int32_t>& children = FV.Children[size_t(S)];
    for (int32_t c : children)
      if (FV.Shapes[size_t(c)].Kind != gkLineString) throw EBadShape();
    if (children.empty()) return;
    const uint8_t code = ChooseCode(3, FV.HasZ, FV.HasM, FTypes);
    if (!code) return;
    TModelPointDynMatrix pts;
    TDoubleDynMatrix ms, zs;
    for (int32_t c : children) {
      int32_t a, b;
      // Each child line becomes one part, taken from its whole point range without splitting it by
      // figures; the false below keeps a closed line's repeated last point.
      FV.ShapePoints(c, a, b);
      AddPart(a, b, false, pts, ms, zs);
    }
    Emit(code, pts, ms, zs);
  }

  const TGeometryValue& FV;
  const TShapeTypes& FTypes;
  TShapeFigureList& FOut;
};

}  // namespace

void GetShapeFiguresFromData(const void* Data, int32_t Size, TShapeFigureList* Shapes, const TShapeTypes& ShapeTypes) {
  if (!Shapes) throw ESqlGeometry(QStringLiteral("Список Shapes не задан"));
  Shapes->clear();
  // Empty data gives an empty list without an error, even with a null pointer; a null pointer is
  // refused only when a positive size comes with it.
  if (Size <= 0) return;
  if (!Data) throw ESqlGeometry(QStringLiteral("Бинарные данные для вызова GetShapeFiguresFromData не задан"));
  TGeometryValue value(static_cast<const uint8_t*>(Data), Size);
  value.Parse();
  for (size_t s = 0; s < value.Shapes.size(); ++s) {
    // Nested shapes are reached through their top-level ancestor, so reading them here as well
    // would produce them twice.
    if (value.Shapes[s].Parent != -1) continue;
    const uint8_t kind = value.Shapes[s].Kind;
    if (kind < gkPoint || kind > gkCollection)
      throw ESqlGeometry(StructureText() + QStringLiteral(" (неверный тип фигуры %1)").arg(kind));
    // Figures are gathered per top-level shape and moved over only once it is read in full. If a
    // later shape fails, those of earlier shapes are already in the list.
    TShapeFigureList built;
    try {
      TGeometryReader(value, ShapeTypes, built).Read(int32_t(s), 0);
    } catch (const EBadShape&) {
      throw ESqlGeometry(StructureText());
    } catch (const ESqlGeometry&) {
      throw;
    } catch (const Exception&) {
      throw ESqlGeometry(StructureText());
    }
    for (auto& b : built) Shapes->push_back(std::move(b));
  }
}

void GetShapeFiguresFromData(const QByteArray& Data, TShapeFigureList* Shapes, const TShapeTypes& ShapeTypes) {
  GetShapeFiguresFromData(Data.constData(), int32_t(std::min<qsizetype>(Data.size(), INT32_MAX)), Shapes, ShapeTypes);
}

// ---------------------------------------------------------------------------
// Dataset import

namespace {

struct TColumnField {
  int Column;
  TShapeField* Field;
};

// Kind, size and scale of a field for a column type; false for a column
// that gets no field.
bool FieldForColumn(const TField& Column, text::TFieldKind& Kind, int32_t& Size, uint8_t& Scale) {
  // Set first because most column types leave the scale alone.
  Scale = 0;
  switch (Column.DataType()) {
    case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar:
      Kind = fkString;
      // A column without a usable length (unbounded text) gets the widest
      // column a table can hold.
      Size = Column.Size() > 0 && Column.Size() <= 254 ? Column.Size() : 254;
      return true;
    case ftMemo: case ftFmtMemo: case ftWideMemo: Kind = fkString; Size = 250; return true;
    case ftVariant: Kind = fkString; Size = 50; return true;
    case ftGuid: Kind = fkString; Size = 38; return true;
    // The integer widths fit the longest value with its sign: -32768 takes 6 characters and
    // -2147483648 takes 11.
    case ftSmallint: Kind = fkNumeric; Size = 6; return true;
    case ftInteger: case ftAutoInc: Kind = fkNumeric; Size = 11; return true;
    case ftWord: Kind = fkNumeric; Size = 5; return true;
    case ftLargeint: case ftCurrency: Kind = fkNumeric; Size = 20; return true;
    case ftBCD: case ftFMTBcd: Kind = fkNumeric; Size = 20; Scale = 4; return true;
    case ftFloat: case ftTimeStamp: Kind = fkNumeric; Size = 18; Scale = 5; return true;
    case ftBoolean: Kind = fkBoolean; Size = 1; return true;
    case ftDate: case ftDateTime: Kind = fkDate; Size = 8; return true;
    default: return false;
  }
}

void SetFieldFromColumn(TShapeField& Field, const TField& Column) {
  // A null leaves the field as the new record has it, instead of writing a zero or an empty
  // string.
  if (Column.IsNull()) return;
  switch (Field.FieldKind()) {
    case fkNumeric: Field.SetAsDouble(Column.AsFloat()); break;
    case fkDate: Field.SetAsDate(DateTimeToQDate(Column.AsDateTime())); break;
    case fkString: Field.SetAsString(Column.AsString()); break;
    case fkBoolean: Field.SetAsBoolean(Column.AsBoolean()); break;
  }
}

}  // namespace

int32_t ShapeFileOpenFromDataset(TShapeFile& File, uint8_t AShapeType, TCustomADODataSet* Dataset,
                                 const QString& FieldName) {
  File.Close();
  if (!Dataset) throw EShapeError(QStringLiteral("Набор данных для загрузки шейп-фигур не задан"));
  if (!Dataset->Active()) throw EShapeError(QStringLiteral("Набор данных для загрузки шейп-фигур закрыт"));
  if (FieldName.isEmpty()) throw EShapeError(QStringLiteral("Имя графического поля шейп-фигур не задано"));
  TField* geometry = Dataset->FindField(FieldName);
  if (!geometry) throw EShapeError(QStringLiteral("Графическое поле шейп-фигур не найдено"));
  if (!geometry->IsBlob() && geometry->DataType() != ftBytes && geometry->DataType() != ftVarBytes)
    throw EShapeError(QStringLiteral("Графическое поле шейп-фигур имеет недопустимый формат"));

  int32_t errors = 0;
  try {
    File.CreateNewTemporal(AShapeType, false);
    // Fields keep their column in this map, so a name cut to the table's
    // limit still finds its column.
    std::vector<TColumnField> columns;
    for (int i = 0; i < Dataset->FieldCount(); ++i) {
      const TField& column = Dataset->Fields(i);
      text::TFieldKind kind;
      int32_t size;
      uint8_t scale;
      if (!FieldForColumn(column, kind, size, scale)) continue;
      columns.push_back({i, File.CreateNewField(column.FieldName(), kind, size, scale)});
    }
    // A table without a single usable column still gets one field. It is not in the map, so the
    // row loop writes nothing to it.
    if (columns.empty()) File.CreateNewField(QStringLiteral("Id"), fkNumeric, 10, 0);
    // Field pointers stay valid while fields are only added.
    TShapeTypes accepted;
    // Only this exact code is accepted, so geometries of other families add no record and are not
    // counted as errors.
    accepted.set(AShapeType);
    const int records = Dataset->RecordCount();
    TProgressScope progress(records, QStringLiteral("Загрузка \"%1\"...").arg(File.GetCaption()), records);
    TShapeFigureList shapes;
    for (Dataset->First(); !Dataset->Eof(); Dataset->Next()) {
      try {
        // The data is decoded in full before anything is appended, so a row with bad geometry adds
        // no records. The temporary byte array lives until the call returns, which is as long as
        // the parser needs it.
        GetShapeFiguresFromData(geometry->AsBytes(), &shapes, accepted);
        for (const auto& shape : shapes) {
          // A row with several figures gives several records with the same column values. The
          // append comes first because the field setters take no record number.
          File.Shapes()->Append(shape.get());
          for (const TColumnField& c : columns) SetFieldFromColumn(*c.Field, Dataset->Fields(c.Column));
        }
      } catch (const EAbort&) {
        throw;
      } catch (const EProgressAbort&) {
        throw;
      } catch (const Exception&) {
        ++errors;
      }
      IncProgress(1);
    }
    // Filling the file counts as editing it, so the mark is cleared once the load is complete.
    File.SetModified(false);
  } catch (...) {
    // Whatever ends the load early, the half-filled file is closed before the exception goes on to
    // the caller.
    File.Close();
    throw;
  }
  return errors;
}

}  // namespace tavex
