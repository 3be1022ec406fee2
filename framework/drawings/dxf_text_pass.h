#pragma once
// The pass over a DXF file's lines before dxflib reads it (PassDxfLines),
// and what it hands dxflib's reading: the text to read, the values and the
// hatch boundaries and point places it took out of it, the groups of the
// texts dxflib gives in a form of its own.

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dxf_curves.h"

namespace tavex {

class TDrawingWork;

inline constexpr double DxfRadians = M_PI / 180.0;

// Text values longer than dxflib's line, handed to it as a short stand-in:
// a byte the file never holds, the value's index, and that byte again. The
// reader puts the values back into every text dxflib reports (names,
// texts, MTEXT chunks joined), so each reads whole whichever path it takes.
class TLongValues {
 public:
  // Whether stand-ins can be made for Data: a control byte it never holds
  // is found once, when its first long value comes.
  bool Usable(const QByteArray& Data) {
    if (FMark == 0 && !FSearched) {
      FSearched = true;
      std::array<bool, 32> held{};
      for (const char c : Data)
        if (uint8_t(c) < held.size()) held[uint8_t(c)] = true;
      // Not a blank, a line end or a zero byte, which dxflib strips or stops at.
      for (char c = 1; c < 32 && FMark == 0; ++c)
        if (!held[size_t(c)] && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') FMark = c;
    }
    return FMark != 0;
  }

  // The stand-in of a value (its bytes within the data, which outlives this).
  QByteArray Add(const char* Value, size_t Size) {
    FValues.emplace_back(Value, Size);
    return QByteArray(1, FMark) + QByteArray::number(qsizetype(FValues.size() - 1)) + FMark;
  }

  // Text with every stand-in replaced by its value.
  std::string Expand(const std::string& Text) const {
    if (FMark == 0 || Text.find(FMark) == std::string::npos) return Text;
    std::string out;
    size_t last = 0;
    for (size_t at = Text.find(FMark); at != std::string::npos; at = Text.find(FMark, last)) {
      const size_t close = Text.find(FMark, at + 1);
      if (close == std::string::npos) break;
      size_t index = 0;
      const auto [end, error] = std::from_chars(Text.data() + at + 1, Text.data() + close, index);
      if (error != std::errc() || end != Text.data() + close || index >= FValues.size()) break;
      out.append(Text, last, at - last).append(FValues[index].first, FValues[index].second);
      last = close + 1;
    }
    return out.append(Text, last);
  }

 private:
  char FMark = 0;
  bool FSearched = false;
  std::vector<std::pair<const char*, size_t>> FValues;
};

// What the drawing keeps of a hatch's boundary edge: the start of a line
// (type 1), an arc (type 2, its angles in radians), an elliptic arc (type
// 3: its major axis M, minor axis ratio and angles), a spline (type 4), or
// a polyline boundary's vertices (Polyline, bulges where it has them);
// other kinds add nothing.
struct THatchEdge {
  int Type = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // a line's ends
  double Cx = 0, Cy = 0, Radius = 0, Angle1 = 0, Angle2 = 0;
  bool Ccw = false;
  double Mx = 0, My = 0, Ratio = 1;
  struct TVertex {
    double X = 0, Y = 0, Bulge = 0;
  };
  bool Polyline = false;
  std::vector<TVertex> Vertices;
  TSplineDefinition Spline;
};

using THatchLoops = std::vector<std::vector<TDoublePoint3D>>;

// What the pass reads of a hatch: its boundary's loops (in its own
// coordinate system) and its pattern's lines.
struct THatchScan {
  THatchLoops Loops;
  std::vector<TDwgPatternLine> Pattern;
  // Its style (75) and each loop's boundary flags (92).
  int Style = 0;
  std::vector<int32_t> LoopFlags;
};

// What the reader's own scan takes of a TEXT, MTEXT or ATTRIB, where
// dxflib gives it in a form that depends on its own state or not at all.
// As dxflib does, the last of a group within the entity counts.
struct TTextGroups {
  // TEXT, ATTRIB: the horizontal alignment (72) and the second alignment
  // point (11, 21) of its text, the width factor (41), the slant (51,
  // degrees) and an attribute's flags (70). An attribute of R2018 repeats
  // 72 and 11 past its subclass marker (100 AcDbAttribute): only its
  // text's count (dxflib takes the last).
  bool Horizontal = false, Aligned = false, Width = false, Slanted = false;
  int Alignment = 0;
  double AlignX = 0, AlignY = 0, Oblique = 0;
  int Flags = 0;
  // TEXT, ATTRIB: the generation flags (71: 2 mirrored in X, 4 upside down).
  int Generation = 0;
  // MTEXT: its turn (50, degrees) and the direction of its X axis (11, 21);
  // of the two, the one written last.
  bool Turned = false, Directed = false, DirectionLast = false;
  double Angle = 0, DirectionX = 1, DirectionY = 0;

  double Rotation(double None) const {
    const bool direction = Directed && (DirectionX != 0 || DirectionY != 0);
    if (direction && (DirectionLast || !Turned)) return std::atan2(DirectionY, DirectionX);
    if (Turned) return std::remainder(Angle, 360.0) * DxfRadians;
    return None;
  }
};

// A hatch boundary's edges joined into loops by their ends, as ezdxf joins
// them: an edge that does not begin where the loop ends is turned round
// where its end meets the loop's end, or goes before the loop where it meets
// its start (the loop turned round where their starts meet); past a gap it
// is joined by a straight line, or, after a loop already closed, begins a
// loop of its own. The ends meet within a billionth of their size. Edges
// join the last of the loops given; Finish puts the loop built there.
class THatchEdgeJoin {
 public:
  // Curves: what the reading's curves may still make (a spline edge's points).
  void Add(THatchLoops& Loops, const THatchEdge& Edge, TCurveWork* Curves = nullptr);
  void Finish(THatchLoops& Loops);

 private:
  // The loop being built: FFront (its first points, last first) then
  // FBack, the whole the other way round when FReversed (so that turning it
  // round, or adding before its start, takes no copy).
  std::vector<TDoublePoint3D> FFront, FBack, FEdge;
  bool FReversed = false;
  bool Empty() const { return FFront.empty() && FBack.empty(); }
  const TDoublePoint3D& First() const;
  const TDoublePoint3D& Last() const;
  void PushLast(const TDoublePoint3D& P);
  void PushFirst(const TDoublePoint3D& P);
};

// What the pass reads of the entities dxflib reports without it.
// A DIMENSION: the block that shows it (2), the point it is moved to (12,
// 22, 32: none, the block stays where it is), its plane (210) and its kind
// (70, of which dxflib reports 0 to 6).
struct TDimensionGroups {
  std::string Block;
  bool Moved = false;
  TDoublePoint3D At{0, 0, 0}, Normal{0, 0, 1};
  int Type = 0;
};
// A LEADER: its dimension style (3), whether it has an arrow (71) and
// whether its path is a spline (72).
struct TLeaderGroups {
  std::string Style;
  int Arrow = 1, Path = 0;
};
// A dimension style's arrow size (41), scale (40) and a leader's arrow
// block (341, a block record's handle; none: the closed filled one).
struct TDimStyleGroups {
  double ArrowSize = 0.18, Scale = 1;
  std::string ArrowBlock;
};
// A LWPOLYLINE's or POLYLINE's widths (the Ordinal-th polyline dxflib
// reports): its constant width (43) or default ones (40, 41), and each
// vertex's own (NaN: not given) where one was.
struct TPolylineWidths {
  size_t Ordinal = 0;
  bool Light = false, Constant = false;
  double ConstantWidth = 0, DefaultStart = 0, DefaultEnd = 0;
  std::vector<std::array<double, 2>> Vertices;
};
// A 3DFACE's invisible edges (70), the Ordinal-th face.
struct TFaceEdges {
  size_t Ordinal = 0;
  int Flags = 0;
};

// Bytes of the file left out of the text dxflib reads: Bytes of them where
// it reads the byte At.
struct TLeftOut {
  size_t At;
  int64_t Bytes;
};

// What dxflib is handed: the file, or (Copied) a copy of it with long lines
// shortened (Long holds the text values they stood for) and the boundaries
// of hatches (OwnHatches: read here, HatchLoops) and the places of points
// (OwnPoints, PointPlaces) left out; Texts the groups of each TEXT, MTEXT
// and ATTRIB in dxflib's order; Lines the lines handed over.
struct TDxfHanded {
  bool Copied = false;
  QByteArray Copy;
  std::vector<TLeftOut> LeftOut;
  int64_t LeftOutBytes = 0;
  qsizetype Lines = 0;
  bool OwnHatches = false, OwnPoints = false;
  std::vector<THatchScan> HatchLoops;
  std::vector<TDoublePoint3D> PointPlaces;
  std::vector<TTextGroups> Texts;
  // The knots (40), control points (10) and fit points (11) each SPLINE
  // dxflib reports holds: dxflib keeps the counts of the spline before one
  // that declares none, and reports that many.
  std::vector<std::array<unsigned, 3>> Splines;
  // Dimensions and leaders in dxflib's order, the polylines with widths and
  // faces with hidden edges by their places in it, dimension styles by
  // name and block records' names by handle.
  std::vector<TDimensionGroups> Dimensions;
  std::vector<TLeaderGroups> Leaders;
  std::vector<TPolylineWidths> Widths;
  std::vector<TFaceEdges> Faces;
  std::map<std::string, TDimStyleGroups> DimStyles;
  std::map<std::string, std::string> BlockRecords;
  // The entities of the drawing (its ENTITIES and BLOCKS) of kinds the
  // reader does not draw, by name: told to the user.
  std::map<std::string, int64_t> LeftOutKinds;
  // The handles of the entities flagged invisible (60), as dxflib reads them.
  std::unordered_set<int> Hidden;
  TLongValues Long;
};

// The pass over Data's lines (DxflibHatches, DxflibPoints: dxflib reads
// those itself); the spline edges of hatches take their points from
// Curves. Raises EDwgError for a count that is negative or more than the
// rest of the file can hold; false when cancelled in Work.
bool PassDxfLines(const QByteArray& Data, bool DxflibHatches, bool DxflibPoints, TDrawingWork* Work,
                  TCurveWork* Curves, TDxfHanded& Handed);

}  // namespace tavex
