#include "framework/drawings/dxf_text_pass.h"

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string_view>

#include "core/log/log.h"
#include "framework/drawings/dwg_work.h"

namespace tavex {

namespace {

// The longest line dxflib reads (its buffer, the line end excluded): a
// longer one fails its stream, and it reads on for ever.
constexpr qsizetype LongestDxfLine = 1023;

// The bytes of a group: its code and its value on lines of their own, each
// at least a digit or two and a line end.
constexpr qsizetype GroupBytes = 4;

// The longest value read whole: a text of a drawing, even one of Cyrillic
// escaped as \U+XXXX (7 bytes a letter), stays far below it.
constexpr qsizetype LongestValue = 64 * 1024;

// How dxflib reads a group's value, by its code's range in DXF: as a real
// (a stream), an integer (strtol) or as it is (texts, names, handles).
enum class TValueKind { Text, Real, Integer };

TValueKind ValueKind(int Code) {
  const auto in = [Code](int From, int To) { return Code >= From && Code <= To; };
  if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return TValueKind::Real;
  if (in(60, 99) || in(160, 179) || in(270, 299) || in(370, 389) || in(400, 409) || in(420, 429) || in(440, 459) ||
      in(1060, 1071))
    return TValueKind::Integer;
  return TValueKind::Text;
}

// How many of the Size bytes at Text to keep, at most Limit: not within a
// UTF-8 character nor a \U+XXXX escape, so what is kept decodes as written.
size_t SafeCut(const char* Text, size_t Size, size_t Limit) {
  if (Size <= Limit) return Size;
  size_t keep = Limit;
  while (keep > 0 && (uint8_t(Text[keep]) & 0xC0) == 0x80) --keep;
  // An escape begun in the last 6 bytes kept would lose its end (what is
  // kept of it may be only its backslash).
  for (size_t at = keep > 6 ? keep - 6 : 0; at < keep; ++at)
    if (Text[at] == '\\' && (at + 1 >= keep || Text[at + 1] == 'U') && (at + 2 >= keep || Text[at + 2] == '+'))
      return at;
  return keep;
}


// Counts a file declares before what they count: the entity, the group
// code, what is counted, and how many groups each of them takes at least.
// dxflib sizes its arrays by those of polylines, splines and leaders before
// it reads an item (and writes into one it never made for a count below
// 0); a hatch's it reads as numbers, the pass here reads its boundary.
struct TDeclaredCount {
  const char* Entity;
  int Code;
  const char* Items;
  int Groups;
};
constexpr TDeclaredCount DeclaredCounts[] = {
    {"LWPOLYLINE", 90, "вершин", 2},
    {"SPLINE", 72, "узлов", 1},
    {"SPLINE", 73, "контрольных точек", 2},
    {"SPLINE", 74, "точек аппроксимации", 2},
    {"LEADER", 76, "вершин", 2},
    {"HATCH", 91, "контуров", 1},
    {"HATCH", 93, "рёбер или вершин контура", 1},
    {"HATCH", 95, "узлов сплайна", 1},
    {"HATCH", 96, "контрольных точек сплайна", 1},
    {"HATCH", 97, "точек", 1},
    {"HATCH", 98, "точек затравки", 1},
    {"HATCH", 78, "линий образца", 1},
    {"HATCH", 79, "штрихов", 1},
};

// A line without the blanks around it (as QByteArray::trimmed), in place.
void Strip(const char*& Begin, const char*& End) {
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (Begin < End && blank(*Begin)) ++Begin;
  while (End > Begin && blank(End[-1])) --End;
}

// The number a stripped line begins with, read as dxflib reads it (strtol),
// with no copy made on the heap for a line of dxflib's length: a file has a
// million lines.
long LineLong(const char* Begin, const char* End) {
  // A longer line reaches dxflib whole, as the number it reads (see
  // CheckLines).
  if (End - Begin > LongestDxfLine) return std::strtol(std::string(Begin, End).c_str(), nullptr, 10);
  char text[LongestDxfLine + 1];
  const size_t n = size_t(End - Begin);
  std::memcpy(text, Begin, n);
  text[n] = 0;
  return std::strtol(text, nullptr, 10);
}
// As dxflib has it: strtol's number cut to an int.
int LineNumber(const char* Begin, const char* End) { return int(LineLong(Begin, End)); }

// A real number read as dxflib reads it: a comma taken for the decimal
// point, then read as a C++ stream reads a double (0 where it reads no
// number, the largest double past the range). dxflib makes a string stream
// for each; a plain decimal is read here without one.
class TRealReader {
 public:
  TRealReader() : FClassic(std::locale() == std::locale::classic()) {}

  double Read(const char* Begin, const char* End) {
    if (FClassic) {
      // Blanks, a sign, digits and a fraction, then anything but an
      // exponent (where a stream stops reading).
      const char* p = Begin;
      while (p < End && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
      const char* number = p;
      if (p < End && (*p == '+' || *p == '-')) ++p;
      const char* digits = p;
      while (p < End && *p >= '0' && *p <= '9') ++p;
      bool plain = p > digits;
      if (plain && p < End && (*p == '.' || *p == ',')) {
        ++p;
        while (p < End && *p >= '0' && *p <= '9') ++p;
      }
      if (plain && p < End && (*p == 'e' || *p == 'E')) plain = false;
      if (plain && p - number <= LongestDxfLine) {
        char text[LongestDxfLine + 1];
        if (*number == '+') ++number;
        const size_t n = size_t(p - number);
        std::memcpy(text, number, n);
        std::replace(text, text + n, ',', '.');
        double value = 0;
        const auto [end, error] = std::from_chars(text, text + n, value, std::chars_format::fixed);
        if (error == std::errc() && end == text + n) return value;
      }
    }
    std::string text(Begin, End);
    std::replace(text.begin(), text.end(), ',', '.');
    FStream.clear();
    FStream.str(text);
    // dxflib's own number is left unset where the value holds no number but
    // blanks: 0 here.
    double value = 0;
    FStream >> value;
    return value;
  }

 private:
  bool FClassic;
  std::istringstream FStream;
};

// The boundaries of hatches read as dxflib 3.26 reads them, group by group,
// so that dxflib can be handed the hatches without them: it keeps every edge
// of a boundary until the hatch ends and reads each number through a string
// stream of its own. As in dxflib, a hatch ending at a group 9 or at the
// end of the file is never reported, and an edge joins the last loop only
// once its defining group came. Unlike dxflib, a hatch has only the loops of
// its own boundary: dxflib lets a hatch without loops repeat those of the
// hatch before it, so that a file of one large hatch and thousands of empty
// ones made thousands of copies of its edges. Where dxflib would read a
// field it never set (an edge's kind before any group gave it), the field
// is 0 here.
class THatchBoundaries {
 public:
  // Curves: what the spline edges may make.
  explicit THatchBoundaries(TCurveWork* Curves) : FCurves(Curves) {}

  // Whether a group of a hatch's code only ever adds to its boundaries: the
  // loops, their edges, the seed points (the groups that also end or begin
  // an entity, name the pattern or give the attributes are not among them).
  static bool BoundaryCode(int Code) {
    switch (Code) {
      case 10: case 11: case 12: case 13: case 20: case 21: case 22: case 23:
      case 40: case 42: case 50: case 51: case 72: case 73: case 74: case 78:
      case 92: case 93: case 94: case 95: case 96: case 97: case 98:
        return true;
      default:
        return false;
    }
  }

  bool InHatch() const { return FInHatch; }

  // A group 0 or 9: it ends the entity (a hatch ended by a group 0 is
  // reported with the loops it has), and its value names the next. What
  // dxflib keeps of an entity is reset at each; it reads it in hatches only.
  void EntityEnds(int Code, bool HatchNext) {
    if (FInHatch && Code == 0) {
      CloseEdge();
      FJoin.Finish(FLoops);
      // Loops the joining split off keep the flags of the one they came from.
      std::vector<int32_t> flags(FLoops.size(), 0);
      for (size_t k = 0; k < FLoopStarts.size(); ++k) {
        const size_t to = k + 1 < FLoopStarts.size() ? FLoopStarts[k + 1].first : FLoops.size();
        for (size_t i = FLoopStarts[k].first; i < to && i < flags.size(); ++i) flags[i] = FLoopStarts[k].second;
      }
      FReported.push_back(THatchScan{std::move(FLoops), std::move(FPattern), FStyle, std::move(flags)});
    }
    FLoops.clear();
    FPattern.clear();
    FLoopStarts.clear();
    FStyle = 0;
    FJoin = THatchEdgeJoin();
    FInHatch = HatchNext;
    if (HatchNext) {
      FLoopKind = 0;
      FEdge = TEdge();
    }
  }

  // A group of a boundary code within a hatch (its value as dxflib has it).
  void Group(int Code, const char* Value, size_t Size) {
    const char* const end = Value + Size;
    if (Code == 92 || Code == 93) {
      const int value = LineNumber(Value, end);
      // dxflib looks the last 92 up for each group after it; it gives the
      // loops begun after it their boundary flags.
      if (Code == 92) FLoopKind = value;
      if (Code == 93 || (value & 2) != 0) {
        CloseEdge();
        FJoin.Finish(FLoops);
        FLoops.emplace_back();
        FLoopStarts.emplace_back(FLoops.size() - 1, FLoopKind);
      }
      return;
    }
    if (Code == 72 || Code == 78 || Code == 98) {
      // A polyline boundary's 72 says whether it has bulges.
      if (Code != 72 || (FLoopKind & 2) == 0) CloseEdge();
      FEdge.Type = LineNumber(Value, end);
      return;
    }
    if ((FLoopKind & 2) != 0) {
      // A polyline boundary's vertices, each begun by its X.
      if (Code == 10) {
        FEdge.Type = 0;
        FEdge.Polyline = true;
        FEdge.Vertices.push_back(THatchEdge::TVertex{FReals.Read(Value, end), 0, 0});
      } else if ((Code == 20 || Code == 42) && FEdge.Polyline && !FEdge.Vertices.empty()) {
        (Code == 20 ? FEdge.Vertices.back().Y : FEdge.Vertices.back().Bulge) = FReals.Read(Value, end);
        FEdge.Defined = true;
      }
      return;
    }
    if (FEdge.Polyline) {
      // A polyline boundary's vertices left open by a damaged file before
      // an edge's groups: kept, and the edge goes on as dxflib reads it.
      FJoin.Add(FLoops, FEdge, FCurves);
      FEdge.Polyline = false;
      FEdge.Vertices.clear();
    }
    const int type = FEdge.Type;
    if (type == 1) {  // a line
      if (Code == 10) FEdge.X1 = FReals.Read(Value, end);
      else if (Code == 20) FEdge.Y1 = FReals.Read(Value, end);
      else if (Code == 11) FEdge.X2 = FReals.Read(Value, end);
      else if (Code == 21) {
        FEdge.Y2 = FReals.Read(Value, end);
        FEdge.Defined = true;
      }
    } else if (type == 2 || type == 3) {  // an arc, an elliptic arc
      if (Code == 10) FEdge.Cx = FReals.Read(Value, end);
      else if (Code == 20) FEdge.Cy = FReals.Read(Value, end);
      else if (Code == 40 && type == 2) FEdge.Radius = FReals.Read(Value, end);
      else if (Code == 40) FEdge.Ratio = FReals.Read(Value, end);
      else if (Code == 11) FEdge.Mx = FReals.Read(Value, end);
      else if (Code == 21) FEdge.My = FReals.Read(Value, end);
      else if (Code == 50) FEdge.Angle1 = FReals.Read(Value, end) / 360.0 * 2 * M_PI;
      else if (Code == 51) FEdge.Angle2 = FReals.Read(Value, end) / 360.0 * 2 * M_PI;
      else if (Code == 73) {
        FEdge.Ccw = LineNumber(Value, end) != 0;
        FEdge.Defined = true;
      }
    } else if (type == 4) {  // a spline
      TSplineDefinition& s = FEdge.Spline;
      auto last = [](std::vector<TDoublePoint3D>& Points) -> TDoublePoint3D* {
        return Points.empty() ? nullptr : &Points.back();
      };
      switch (Code) {
        case 94: s.Degree = LineNumber(Value, end); break;
        case 40: s.Knots.push_back(FReals.Read(Value, end)); break;
        case 42: s.Weights.push_back(FReals.Read(Value, end)); break;
        case 10: s.Control.push_back(TDoublePoint3D{FReals.Read(Value, end), 0, 0}); break;
        case 11: s.Fit.push_back(TDoublePoint3D{FReals.Read(Value, end), 0, 0}); break;
        case 20:
          if (TDoublePoint3D* p = last(s.Control)) p->Y = FReals.Read(Value, end);
          break;
        case 21:
          if (TDoublePoint3D* p = last(s.Fit)) p->Y = FReals.Read(Value, end);
          break;
        case 12: s.Start.X = FReals.Read(Value, end), s.StartTangent = true; break;
        case 22: s.Start.Y = FReals.Read(Value, end); break;
        case 13: s.End.X = FReals.Read(Value, end), s.EndTangent = true; break;
        case 23: s.End.Y = FReals.Read(Value, end); break;
        default: break;
      }
      if (Code == 20 || Code == 21) FEdge.Defined = true;
    }
  }

  // The hatch's style (75), as dxflib reads an integer.
  void StyleGroup(const char* Value, size_t Size) { FStyle = LineNumber(Value, Value + Size); }

  // A group of a hatch's pattern lines (53 angle, 43 and 44 base point, 45
  // and 46 offset, 49 dashes): not one dxflib reads.
  static bool PatternCode(int Code) {
    return Code == 53 || Code == 43 || Code == 44 || Code == 45 || Code == 46 || Code == 49;
  }
  void PatternGroup(int Code, const char* Value, size_t Size) {
    const double v = FReals.Read(Value, Value + Size);
    if (!std::isfinite(v)) return;
    if (Code == 53) {
      FPattern.emplace_back();
      FPattern.back().Angle = v * DxfRadians;
      return;
    }
    if (FPattern.empty()) return;
    TDwgPatternLine& line = FPattern.back();
    switch (Code) {
      case 43: line.Base.X = v; break;
      case 44: line.Base.Y = v; break;
      case 45: line.Offset.X = v; break;
      case 46: line.Offset.Y = v; break;
      case 49: line.Dashes.push_back(v); break;
      default: break;
    }
  }

  // The loops of each hatch reported, in the order dxflib reports them.
  std::vector<THatchScan> Reported() { return std::move(FReported); }

 private:
  struct TEdge : THatchEdge {
    bool Defined = false;
  };

  // An edge ends at the next one, loop or entity: kept when defined.
  void CloseEdge() {
    if (!FEdge.Defined) return;
    FJoin.Add(FLoops, FEdge, FCurves);
    FEdge = TEdge();
  }

  TCurveWork* FCurves;
  TRealReader FReals;
  bool FInHatch = false;
  // The last group 92 of the hatch (bit 2: a polyline boundary).
  int FLoopKind = 0;
  TEdge FEdge;
  THatchLoops FLoops;
  THatchEdgeJoin FJoin;
  std::vector<TDwgPatternLine> FPattern;
  // Where each boundary path begins among the loops, and its flags.
  std::vector<std::pair<size_t, int32_t>> FLoopStarts;
  int FStyle = 0;
  std::vector<THatchScan> FReported;
};

// The places of points read as dxflib reads them, so that it can be handed
// the points without them: a file of points is mostly their coordinates,
// and dxflib allocates a line buffer for each line it reads. As in dxflib, a
// point is reported at the next group 0 or 9 (not at the end of the file),
// at the last of each of its groups 10, 20 and 30 (0 where one is missing).
class TPointPlaces {
 public:
  static bool PlaceCode(int Code) { return Code == 10 || Code == 20 || Code == 30; }
  bool InPoint() const { return FInPoint; }

  void EntityEnds(bool PointNext) {
    if (FInPoint) FReported.push_back(TDoublePoint3D{Value(0), Value(1), Value(2)});
    FInPoint = PointNext;
    for (auto& v : FValues) v = {nullptr, 0};
  }

  // A group of a place code within a point (its value as dxflib has it,
  // within the file's bytes, which outlive this).
  void Group(int Code, const char* Value, size_t Size) { FValues[size_t(Code / 10 - 1)] = {Value, Size}; }

  std::vector<TDoublePoint3D> Reported() { return std::move(FReported); }

 private:
  double Value(size_t Axis) {
    const auto [text, size] = FValues[Axis];
    return text ? FReals.Read(text, text + size) : 0.0;
  }

  TRealReader FReals;
  bool FInPoint = false;
  std::array<std::pair<const char*, size_t>, 3> FValues{};
  std::vector<TDoublePoint3D> FReported;
};

// The groups of texts dxflib reads in a form of its own state, or not at
// all (see TTextGroups), read as dxflib reads the values: a text is
// reported at the next group 0 or 9 (not at the end of the file).
class TTextScan {
 public:
  enum TKind { None, Line, MText };
  bool InText() const { return FKind != None; }

  void EntityEnds(TKind Next) {
    if (FKind != None) FReported.push_back(FGroups);
    FKind = Next;
    FGroups = TTextGroups();
    FAttributePart = false;
  }

  void Group(int Code, const char* Value, const char* End) {
    TTextGroups& g = FGroups;
    if (FKind == MText) {
      if (Code == 50) {
        g.Angle = Real(Value, End);
        g.Turned = true;
        g.DirectionLast = false;
      } else if (Code == 11 || Code == 21) {
        (Code == 11 ? g.DirectionX : g.DirectionY) = Real(Value, End);
        if (!g.Directed) (Code == 11 ? g.DirectionY : g.DirectionX) = 0;
        g.Directed = g.DirectionLast = true;
      }
      return;
    }
    if (Code == 100) {
      const char *from = Value, *to = End;
      Strip(from, to);
      FAttributePart = to - from == 13 && std::memcmp(from, "AcDbAttribute", 13) == 0;
      return;
    }
    switch (Code) {
      case 72:
        if (FAttributePart) break;
        g.Alignment = LineNumber(Value, End);
        g.Horizontal = true;
        break;
      case 11:
      case 21:
        if (FAttributePart) break;
        (Code == 11 ? g.AlignX : g.AlignY) = Real(Value, End);
        g.Aligned = true;
        break;
      case 41:
        g.Width = true;
        break;
      case 51:
        g.Oblique = std::remainder(Real(Value, End), 360.0) * DxfRadians;
        g.Slanted = true;
        break;
      case 70:
        g.Flags = LineNumber(Value, End);
        break;
      case 71:
        g.Generation = LineNumber(Value, End);
        break;
      default:
        break;
    }
  }

  std::vector<TTextGroups> Reported() { return std::move(FReported); }

 private:
  double Real(const char* Value, const char* End) {
    const double v = FReals.Read(Value, End);
    return std::isfinite(v) ? v : 0;
  }

  TRealReader FReals;
  TKind FKind = None;
  // Past an attribute's own subclass marker (100 AcDbAttribute).
  bool FAttributePart = false;
  TTextGroups FGroups;
  std::vector<TTextGroups> FReported;
};

// The groups of dimensions, leaders, polylines' widths, faces' hidden
// edges, dimension styles and block records, which dxflib drops, read as
// it reads the values: each entity is reported at the next group 0 or 9.
class TEntityGroups {
 public:
  enum TKind { None, Dimension, Leader, LightPolyline, Polyline, Vertex, Face, DimStyle, BlockRecord, Section };
  explicit TEntityGroups(TDxfHanded& Out) : FOut(Out) {}
  bool Active() const { return FKind != None; }

  // An entity named Name (From..To) begins; the one before it ends.
  void EntityEnds(const char* From, const char* To) {
    Close();
    FEntityHandle = -1;
    FKind = KindOf(From, size_t(To - From));
    if (FKind == None && FInDrawing) NoteKind(From, size_t(To - From));
    // A polyline's vertices end at its SEQEND (or any other entity).
    if (FInPolyline && FKind != Vertex) {
      FInPolyline = false;
      Keep();
    }
    switch (FKind) {
      case Dimension: FDimension = TDimensionGroups(); break;
      case Leader: FLeader = TLeaderGroups(); break;
      case LightPolyline:
      case Polyline:
        FWidths = TPolylineWidths();
        FWidths.Ordinal = FPolylines++;
        FWidths.Light = FKind == LightPolyline;
        FVertices = 0;
        FInPolyline = FKind == Polyline;
        break;
      case Vertex:
        if (!FInPolyline) FKind = None;
        else ++FVertices;
        break;
      case Face: FFaceFlags = 0; break;
      case DimStyle: FStyleName.clear(), FStyle = TDimStyleGroups(); break;
      case BlockRecord: FHandle.clear(), FName.clear(); break;
      case Section: FInDrawing = false; break;
      case None: break;
    }
  }

  void Group(int Code, const char* Value, const char* End) {
    switch (FKind) {
      case Dimension:
        if (Code == 2) FDimension.Block.assign(Value, End);
        else if (Code == 70) FDimension.Type = LineNumber(Value, End);
        else if (Code == 12) FDimension.At.X = Real(Value, End), FDimension.Moved = true;
        else if (Code == 22) FDimension.At.Y = Real(Value, End), FDimension.Moved = true;
        else if (Code == 32) FDimension.At.Z = Real(Value, End), FDimension.Moved = true;
        else if (Code == 210) FDimension.Normal.X = Real(Value, End);
        else if (Code == 220) FDimension.Normal.Y = Real(Value, End);
        else if (Code == 230) FDimension.Normal.Z = Real(Value, End);
        break;
      case Leader:
        if (Code == 3) FLeader.Style.assign(Value, End);
        else if (Code == 71) FLeader.Arrow = LineNumber(Value, End);
        else if (Code == 72) FLeader.Path = LineNumber(Value, End);
        break;
      case LightPolyline:
        if (Code == 10) ++FVertices;
        else if (Code == 43) FWidths.ConstantWidth = Real(Value, End), FWidths.Constant = true;
        else if ((Code == 40 || Code == 41) && FVertices > 0) VertexWidth(FVertices - 1, Code - 40, Real(Value, End));
        break;
      case Polyline:
        if (Code == 40) FWidths.DefaultStart = Real(Value, End);
        else if (Code == 41) FWidths.DefaultEnd = Real(Value, End);
        break;
      case Vertex:
        if (Code == 40 || Code == 41) VertexWidth(FVertices - 1, Code - 40, Real(Value, End));
        break;
      case Face:
        if (Code == 70) FFaceFlags = LineNumber(Value, End);
        break;
      case DimStyle:
        if (Code == 2) FStyleName.assign(Value, End);
        else if (Code == 41) FStyle.ArrowSize = Real(Value, End);
        else if (Code == 40) FStyle.Scale = Real(Value, End);
        else if (Code == 341) FStyle.ArrowBlock.assign(Value, End);
        break;
      case BlockRecord:
        if (Code == 5) FHandle.assign(Value, End);
        else if (Code == 2) FName.assign(Value, End);
        break;
      case Section:
        if (Code == 2) {
          const char *from = Value, *to = End;
          Strip(from, to);
          const std::string_view name(from, size_t(to - from));
          FInDrawing = name == "ENTITIES" || name == "BLOCKS";
          FInBlocks = name == "BLOCKS";
        }
        break;
      case None:
        break;
    }
  }

  // A handle (5) or visibility (60) of any entity of the drawing: one
  // flagged invisible is kept by its handle (as dxflib reads it, hex), which
  // comes before it, out of sight.
  void Sight(int Code, const char* Value, const char* End) {
    if (!FInDrawing) return;
    if (Code == 5) {
      const std::string handle(Value, End);
      FEntityHandle = int(std::strtol(handle.c_str(), nullptr, 16));
    } else if (Code == 60 && FEntityHandle >= 0 && LineNumber(Value, End) != 0) {
      FOut.Hidden.insert(FEntityHandle);
    }
  }

 private:
  static TKind KindOf(const char* Name, size_t Size) {
    const auto is = [&](const char* Text) { return Size == std::strlen(Text) && std::memcmp(Name, Text, Size) == 0; };
    if (Size < 6 || Size > 12) return None;
    if (is("VERTEX")) return Vertex;
    if (is("LWPOLYLINE")) return LightPolyline;
    if (is("POLYLINE")) return Polyline;
    if (is("3DFACE")) return Face;
    if (is("DIMENSION")) return Dimension;
    if (is("LEADER")) return Leader;
    if (is("DIMSTYLE")) return DimStyle;
    if (is("BLOCK_RECORD")) return BlockRecord;
    if (is("SECTION")) return Section;
    return None;
  }

  // An entity of the drawing of a kind the reader leaves out, counted
  // (those it draws, the blocks' bounds and the ends of sections are not;
  // nor attribute definitions, which inserts show by their attributes, and
  // paper space's viewports).
  void NoteKind(const char* Name, size_t Size) {
    // An attribute definition outside a block is drawn by ezdxf as its tag;
    // dxflib does not report it.
    if (!FInBlocks && Size == 6 && std::memcmp(Name, "ATTDEF", 6) == 0) {
      ++FOut.LeftOutKinds["ATTDEF"];
      return;
    }
    static constexpr std::string_view drawn[] = {
        "LINE",  "POINT",  "CIRCLE", "ARC",    "ELLIPSE",   "LWPOLYLINE", "POLYLINE", "VERTEX", "SEQEND",
        "SPLINE", "SOLID", "TRACE",  "3DFACE", "TEXT",      "MTEXT",      "ATTRIB",   "ATTDEF", "INSERT",
        "HATCH", "DIMENSION", "LEADER", "BLOCK", "ENDBLK", "ENDSEC", "VIEWPORT", "EOF"};
    const std::string_view name(Name, Size);
    if (name.empty()) return;
    for (const std::string_view& d : drawn)
      if (d.size() == Size && d == name) return;
    ++FOut.LeftOutKinds[std::string(name)];
  }

  // The entity ended: what it holds kept.
  void Close() {
    switch (FKind) {
      case Dimension: FOut.Dimensions.push_back(std::move(FDimension)); break;
      case Leader: FOut.Leaders.push_back(std::move(FLeader)); break;
      case LightPolyline: Keep(); break;
      case Face:
        if (FFaceFlags != 0) FOut.Faces.push_back(TFaceEdges{FFaces, FFaceFlags});
        ++FFaces;
        break;
      case DimStyle:
        if (!FStyleName.empty()) FOut.DimStyles[FStyleName] = FStyle;
        break;
      case BlockRecord:
        if (!FHandle.empty()) FOut.BlockRecords[FHandle] = FName;
        break;
      default: break;
    }
  }

  // A polyline's widths, kept where it has any.
  void Keep() {
    const bool wide = (FWidths.Constant && FWidths.ConstantWidth != 0) || FWidths.DefaultStart != 0 ||
                      FWidths.DefaultEnd != 0 || !FWidths.Vertices.empty();
    if (wide) FOut.Widths.push_back(std::move(FWidths));
    FWidths = TPolylineWidths();
  }

  void VertexWidth(size_t Index, int Which, double Value) {
    // A width given at a vertex past the file's own is no vertex's.
    if (Index > (size_t(1) << 24)) return;
    if (FWidths.Vertices.size() <= Index) FWidths.Vertices.resize(Index + 1, {NAN, NAN});
    FWidths.Vertices[Index][size_t(Which)] = Value;
  }

  double Real(const char* Value, const char* End) {
    const double v = FReals.Read(Value, End);
    return std::isfinite(v) ? v : 0;
  }

  TDxfHanded& FOut;
  TRealReader FReals;
  TKind FKind = None;
  TDimensionGroups FDimension;
  TLeaderGroups FLeader;
  TPolylineWidths FWidths;
  bool FInPolyline = false;
  size_t FPolylines = 0, FVertices = 0, FFaces = 0;
  // Within the ENTITIES or BLOCKS section; the BLOCKS one.
  bool FInDrawing = false, FInBlocks = false;
  // The entity's handle (-1: none yet).
  int FEntityHandle = -1;
  int FFaceFlags = 0;
  std::string FStyleName, FHandle, FName;
  TDimStyleGroups FStyle;
};

// The pass's own state beside what it hands over: the scans of hatches'
// boundaries and points' places (null: dxflib reads them) and of texts.
struct TDxfText {
  explicit TDxfText(TDxfHanded& Out) : Handed(Out), Entities(Out) {}
  TDxfHanded& Handed;
  TEntityGroups Entities;
  std::unique_ptr<THatchBoundaries> Hatches;
  std::unique_ptr<TPointPlaces> Points;
  TTextScan Texts;
  // Within a SPLINE: the counts of its groups 40, 10 and 11.
  bool InSpline = false;
  std::array<unsigned, 3> SplineGroups{};
};

// A group as dxflib reads it: its value up to a zero byte, without the
// line ends after it.
inline void DxflibValue(const char* Value, const char*& ValueEnd) {
  if (const void* zero = std::memchr(Value, 0, size_t(ValueEnd - Value))) ValueEnd = static_cast<const char*>(zero);
  while (ValueEnd > Value && (ValueEnd[-1] == '\r' || ValueEnd[-1] == '\n')) --ValueEnd;
}

// An entity named at a group 0 or 9 (From..To, stripped) that dxflib takes
// for Name: its value exactly Name.
inline bool NamedEntity(const char* Name, const char* Value, const char* ValueEnd, const char* From, const char* To) {
  const size_t n = std::strlen(Name);
  if (size_t(To - From) != n || std::memcmp(From, Name, n) != 0) return false;
  DxflibValue(Value, ValueEnd);
  return size_t(ValueEnd - Value) == n && std::memcmp(Value, Name, n) == 0;
}

// A count of Entity's items at group Code (From..To, on line At) refused
// when it is below 0 or the file's rest (Room bytes) cannot hold them. The
// number is taken as written (dxflib cuts it to an int, which may turn it
// round below 0).
inline void CheckDeclaredCount(int Code, const char* Entity, size_t EntitySize, const char* From, const char* To,
                               qsizetype Room, qsizetype At) {
  for (const TDeclaredCount& c : DeclaredCounts) {
    if (Code != c.Code || EntitySize != std::strlen(c.Entity) || std::memcmp(Entity, c.Entity, EntitySize) != 0)
      continue;
    const long count = LineLong(From, To);
    const qsizetype room = Room / (GroupBytes * c.Groups);
    if (count < 0)
      throw EDwgError(QStringLiteral("%1 в строке %2 объявляет %3 %4, а их число не может быть меньше нуля")
                          .arg(QString::fromLatin1(c.Entity))
                          .arg(At)
                          .arg(count)
                          .arg(QString::fromUtf8(c.Items)));
    if (count > room)
      throw EDwgError(QStringLiteral("%1 в строке %2 объявляет %3 %4, а остаток файла вмещает не больше %5")
                          .arg(QString::fromLatin1(c.Entity))
                          .arg(At)
                          .arg(count)
                          .arg(QString::fromUtf8(c.Items))
                          .arg(room));
  }
}

// The text values cut by a pass: how many, the first one's line, and the
// shortest length they were cut to.
struct TValueCuts {
  qsizetype Lines = 0, First = 0, Limit = LongestValue;
};

// What dxflib is handed for a value line (Line..LineEnd) of group Code
// longer than its buffer: the value when it fits, a number as the number
// it reads, a text as a stand-in the reader expands (or itself, without a
// byte free for stand-ins), cut at a whole character past LongestValue:
// then LineEnd moves to the cut and Cuts counts it (line At).
QByteArray LongValueLine(const char* Line, const char*& LineEnd, int Code, const QByteArray& Data, TDxfText& Text,
                         TRealReader& Reals, TValueCuts& Cuts, qsizetype At) {
  const char* valueEnd = LineEnd;
  DxflibValue(Line, valueEnd);
  const size_t size = size_t(valueEnd - Line);
  const TValueKind kind = ValueKind(Code);
  if (size <= size_t(LongestDxfLine)) return QByteArray(Line, qsizetype(size));
  if (kind == TValueKind::Real) return QByteArray::number(Reals.Read(Line, valueEnd), 'g', 17);
  if (kind == TValueKind::Integer)
    return QByteArray::number(qlonglong(std::strtol(std::string(Line, valueEnd).c_str(), nullptr, 10)));
  const bool standIn = Text.Handed.Long.Usable(Data);
  const size_t limit = size_t(standIn ? LongestValue : LongestDxfLine);
  const size_t keep = SafeCut(Line, size, limit);
  if (keep < size) {
    if (Cuts.Lines++ == 0) Cuts.First = At;
    Cuts.Limit = std::min(Cuts.Limit, qsizetype(limit));
    LineEnd = Line + keep;
  }
  return standIn ? Text.Handed.Long.Add(Line, keep) : QByteArray(Line, qsizetype(keep));
}

// One pass over the file's lines before dxflib reads it. A count the rest of
// the file cannot hold is refused (EDwgError naming the entity and the
// count), since dxflib allocates for it first. Lines longer than dxflib's
// buffer are shortened to what dxflib reads of them whole (a text value
// past LongestValue is cut, at a whole character, and the log tells so). The
// boundaries of hatches are read here (Text.Hatches, when given) and left
// out of dxflib's text. The copy is made only when a line is shortened or left out.
// The pass counts its bytes in Work as it goes (progress, Esc): over a
// hatch of 600,000 edges it took seconds. False when cancelled there.
bool CheckLines(const QByteArray& Data, TDxfText& Text, TDrawingWork* Work) {
  const char* const begin = Data.constData();
  const char* const end = begin + Data.size();
  QByteArray& copy = Text.Handed.Copy;
  THatchBoundaries* const hatches = Text.Hatches.get();
  TPointPlaces* const points = Text.Points.get();
  TTextScan& texts = Text.Texts;
  auto startCopy = [&](const char* Line) {
    if (Text.Handed.Copied) return;
    Text.Handed.Copied = true;
    copy.reserve(Data.size());
    copy.append(begin, Line - begin);
  };
  // The value of the last group 0 or 9 (the entity's name), within Data.
  const char* entity = nullptr;
  size_t entitySize = 0;
  qsizetype lineNumber = 0;
  TValueCuts cuts;
  TRealReader reals;
  // Bytes of the file dxflib is not handed, where it reads the copy's end.
  auto leaveOut = [&](int64_t Bytes) {
    if (Bytes <= 0) return;
    if (!Text.Handed.LeftOut.empty() && Text.Handed.LeftOut.back().At == size_t(copy.size()))
      Text.Handed.LeftOut.back().Bytes += Bytes;
    else
      Text.Handed.LeftOut.push_back(TLeftOut{size_t(copy.size()), Bytes});
    Text.Handed.LeftOutBytes += Bytes;
  };
  // The code of the group whose value comes next, if one does (a code may
  // be negative).
  int code = 0;
  bool valueNext = false;
  // That group's code line ends (dxflib reads its value line, even none),
  // and it is left out of dxflib's text.
  bool codeLineEnds = false, leftOut = false;
  auto ownGroup = [&](int Code, const char* Value, const char* ValueEnd) {
    DxflibValue(Value, ValueEnd);
    if (points && points->InPoint())
      points->Group(Code, Value, size_t(ValueEnd - Value));
    else
      hatches->Group(Code, Value, size_t(ValueEnd - Value));
  };
  auto entityEnds = [&](int Code, const char* Value, const char* ValueEnd, const char* From, const char* To) {
    if (hatches) hatches->EntityEnds(Code, NamedEntity("HATCH", Value, ValueEnd, From, To));
    if (points) points->EntityEnds(NamedEntity("POINT", Value, ValueEnd, From, To));
    // A spline is reported at the next group 0 or 9, as a text is.
    if (Text.InSpline) Text.Handed.Splines.push_back(Text.SplineGroups);
    Text.InSpline = NamedEntity("SPLINE", Value, ValueEnd, From, To);
    Text.SplineGroups = {};
    {
      const char* nameEnd = ValueEnd;
      DxflibValue(Value, nameEnd);
      // dxflib takes the name as written; the stripped one must be it.
      if (size_t(nameEnd - Value) == size_t(To - From) && std::memcmp(Value, From, size_t(To - From)) == 0)
        Text.Entities.EntityEnds(From, To);
      else
        Text.Entities.EntityEnds(From, From);
    }
    texts.EntityEnds(NamedEntity("TEXT", Value, ValueEnd, From, To) || NamedEntity("ATTRIB", Value, ValueEnd, From, To)
                         ? TTextScan::Line
                     : NamedEntity("MTEXT", Value, ValueEnd, From, To) ? TTextScan::MText
                                                                 : TTextScan::None);
  };
  const char* counted = begin;
  for (const char* line = begin; line < end;) {
    if (Work && line - counted >= TDrawingWork::ProgressStep) {
      if (!Work->Spend(line - counted)) return false;
      counted = line;
    }
    const char* eol = static_cast<const char*>(std::memchr(line, '\n', size_t(end - line)));
    if (!eol) eol = end;
    const char* next = eol < end ? eol + 1 : end;
    ++lineNumber;
    const char *from = line, *to = eol;
    Strip(from, to);
    const bool codeLine = !valueNext;
    valueNext = !valueNext;
    // A line longer than dxflib's buffer is handed over as what dxflib would
    // read of it whole: a code or a number as the number it reads, a text
    // value as itself when it fits, else as a stand-in the reader expands.
    // Only a text past LongestValue (or a file without a byte free for
    // stand-ins) is cut, at a whole character.
    const char* lineEnd = eol;
    bool rewritten = false;
    QByteArray replacement;
    if (eol - line > LongestDxfLine) {
      rewritten = true;
      if (codeLine) {
        replacement = to - from <= LongestDxfLine ? QByteArray(from, to - from)
                                                  : QByteArray::number(LineNumber(from, to));
      } else {
        replacement = LongValueLine(line, lineEnd, code, Data, Text, reals, cuts, lineNumber);
      }
    }
    if (codeLine) {
      code = LineNumber(from, to);
      codeLineEnds = eol < end || rewritten;
      leftOut = codeLineEnds && ((hatches && hatches->InHatch() && THatchBoundaries::BoundaryCode(code)) ||
                                 (points && points->InPoint() && TPointPlaces::PlaceCode(code)));
    }
    if (leftOut) {
      startCopy(line);
      leaveOut(next - line);
    } else {
      ++Text.Handed.Lines;
      if (rewritten) {
        startCopy(line);
        copy.append(replacement).append('\n');
        leaveOut((next - line) - (replacement.size() + 1));
      } else if (Text.Handed.Copied) {
        copy.append(line, next - line);
      }
    }
    if (!codeLine) {
      // dxflib starts an entity at a group 9 as at a group 0 ("9 SPLINE"
      // reads as a spline).
      if (code == 0 || code == 9) {
        entity = from;
        entitySize = size_t(to - from);
        entityEnds(code, line, lineEnd, from, to);
      } else {
        if (leftOut) {
          ownGroup(code, line, lineEnd);
        } else if (hatches && hatches->InHatch() && (THatchBoundaries::PatternCode(code) || code == 75)) {
          const char* valueEnd = lineEnd;
          DxflibValue(line, valueEnd);
          if (code == 75) hatches->StyleGroup(line, size_t(valueEnd - line));
          else hatches->PatternGroup(code, line, size_t(valueEnd - line));
        }
        if (code == 5 || code == 60) {
          const char* valueEnd = lineEnd;
          DxflibValue(line, valueEnd);
          Text.Entities.Sight(code, line, valueEnd);
        }
        if (Text.Entities.Active()) {
          const char* valueEnd = lineEnd;
          DxflibValue(line, valueEnd);
          Text.Entities.Group(code, line, valueEnd);
        }
        if (Text.InSpline && (code == 40 || code == 10 || code == 11))
          ++Text.SplineGroups[code == 40 ? 0 : code == 10 ? 1 : 2];
        if (texts.InText()) {
          const char* valueEnd = lineEnd;
          DxflibValue(line, valueEnd);
          texts.Group(code, line, valueEnd);
        }
        CheckDeclaredCount(code, entity, entitySize, from, to, end - next, lineNumber);
      }
    }
    line = next;
  }
  // A code line ending the file: dxflib reads its group with no value.
  if (valueNext && codeLineEnds) {
    if (code == 0 || code == 9) {
      if (hatches) hatches->EntityEnds(code, false);
      if (points) points->EntityEnds(false);
      texts.EntityEnds(TTextScan::None);
      Text.Entities.EntityEnds(end, end);
    } else if (leftOut) {
      ownGroup(code, end, end);
    }
  }
  if (cuts.Lines > 0)
    LogMessage(QStringLiteral("Чертёж DXF: значений длиннее %1 байт — %2 (первое в строке %3), они обрезаны")
                   .arg(cuts.Limit)
                   .arg(cuts.Lines)
                   .arg(cuts.First),
               lpMain);
  return !Work || Work->Spend(end - counted);
}

}  // namespace

bool PassDxfLines(const QByteArray& Data, bool DxflibHatches, bool DxflibPoints, TDrawingWork* Work,
                  TCurveWork* Curves, TDxfHanded& Handed) {
  TDxfText text(Handed);
  // A file naming no hatch (no point) is read in place, its lines not looked
  // at for them.
  if (!DxflibHatches && Data.contains("HATCH")) text.Hatches = std::make_unique<THatchBoundaries>(Curves);
  if (!DxflibPoints && Data.contains("POINT")) text.Points = std::make_unique<TPointPlaces>();
  if (!CheckLines(Data, text, Work)) return false;
  Handed.OwnHatches = text.Hatches != nullptr;
  if (text.Hatches) Handed.HatchLoops = text.Hatches->Reported();
  Handed.OwnPoints = text.Points != nullptr;
  if (text.Points) Handed.PointPlaces = text.Points->Reported();
  Handed.Texts = text.Texts.Reported();
  return true;
}

}  // namespace tavex
