#include "framework/drawings/dxf_reader.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <locale>
#include <map>
#include <sstream>
#include <streambuf>
#include <unordered_map>

#include "core/log/log.h"
#include "framework/drawings/dwg_utils.h"
#include "platform/system/ansi_codec.h"

namespace tavex {

namespace {

constexpr double Radians = M_PI / 180.0;
// Points an arc edge of a hatch becomes.
constexpr int ArcSteps = 16;

QString Decode(const std::string& S) {
  const QByteArrayView bytes(S.data(), qsizetype(S.size()));
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = AnsiToString(bytes);
  if (!text.contains(QStringLiteral("\\U+"))) return text;
  // \U+XXXX escapes of the characters the code page lacks. Scanned by hand:
  // a pattern compiled on first use stays for the process's life.
  const QString mark = QStringLiteral("\\U+");
  const QStringView view(text);
  auto hex = [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); };
  QString out;
  qsizetype last = 0;
  for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at + 1)) {
    if (at + 7 > text.size() || !std::all_of(view.begin() + at + 3, view.begin() + at + 7, hex)) continue;
    out += view.mid(last, at - last);
    out += QChar(char16_t(view.mid(at + 3, 4).toUShort(nullptr, 16)));
    last = at + 7;
    at += 6;
  }
  out += view.mid(last);
  return out;
}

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

bool Finite(double V) { return std::isfinite(V); }

TDoublePoint3D P(double X, double Y, double Z) {
  return TDoublePoint3D{Finite(X) ? X : 0, Finite(Y) ? Y : 0, Finite(Z) ? Z : 0};
}

// What the drawing keeps of a hatch's boundary edge: the start of a line
// (type 1), an arc (type 2, its angles in radians); other kinds add nothing.
struct THatchEdge {
  int Type = 0;
  double X1 = 0, Y1 = 0;
  double Cx = 0, Cy = 0, Radius = 0, Angle1 = 0, Angle2 = 0;
  bool Ccw = false;
};

using THatchLoops = std::vector<std::vector<TDoublePoint3D>>;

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
  // MTEXT: its turn (50, degrees) and the direction of its X axis (11, 21);
  // of the two, the one written last.
  bool Turned = false, Directed = false, DirectionLast = false;
  double Angle = 0, DirectionX = 1, DirectionY = 0;

  double Rotation(double None) const {
    const bool direction = Directed && (DirectionX != 0 || DirectionY != 0);
    if (direction && (DirectionLast || !Turned)) return std::atan2(DirectionY, DirectionX);
    if (Turned) return std::remainder(Angle, 360.0) * Radians;
    return None;
  }
};

void AppendHatchEdge(std::vector<TDoublePoint3D>& Loop, const THatchEdge& d) {
  if (d.Type == 1) {
    if (Finite(d.X1) && Finite(d.Y1)) Loop.push_back(P(d.X1, d.Y1, 0));
  } else if (d.Type == 2 && Finite(d.Cx) && Finite(d.Cy) && Finite(d.Radius) && Finite(d.Angle1) &&
             Finite(d.Angle2)) {
    double sweep = d.Angle2 - d.Angle1;
    if (!d.Ccw) sweep = -sweep;
    for (int i = 0; i <= ArcSteps; ++i) {
      const double a = d.Angle1 + (d.Ccw ? 1 : -1) * std::abs(sweep) * i / ArcSteps;
      Loop.push_back(P(d.Cx + d.Radius * std::cos(a), d.Cy + d.Radius * std::sin(a), 0));
    }
  }
}

class TReader : public DL_CreationAdapter {
 public:
  // OwnLoops, OwnPoints: the loops of each hatch and the place of each
  // point dxflib reports, in its order, read before it (it is handed them
  // without); null when dxflib reads them.
  // Texts: the groups of each TEXT, MTEXT and ATTRIB dxflib reports, in its
  // order, read by the reader's own scan.
  // Long: the values handed to dxflib as stand-ins.
  TReader(TDwgDatabase& Db, std::vector<THatchLoops>* OwnLoops, const std::vector<TDoublePoint3D>* OwnPoints,
          const std::vector<TTextGroups>& Texts, const TLongValues& Long)
      : FDb(Db), FBlock(&Db.ModelSpace()), FOwnLoops(OwnLoops), FOwnPoints(OwnPoints), FTexts(Texts), FLong(Long) {}

  // A text style: its font (the family an R2000 file names in its ACAD
  // extended data, else its font file's name), width factor and slant.
  void addTextStyle(const DL_StyleData& d) override {
    const QString name = Text(d.name);
    if (name.isEmpty()) return;
    QString face = FStyleFamily.isEmpty() ? Text(d.primaryFontFile) : FStyleFamily;
    face = face.mid(std::max(face.lastIndexOf(QLatin1Char('/')), face.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (const qsizetype dot = face.lastIndexOf(QLatin1Char('.')); dot > 0) face.truncate(dot);
    TDwgTextStyle& style = FDb.AddTextStyle(name);
    FStyleKnown = false;
    if (!face.isEmpty()) style.SetFont(face, false, false, 0, 0);
    style.WidthFactor = Finite(d.widthFactor) && d.widthFactor > 0 ? d.widthFactor : 1;
    style.Oblique = Finite(d.obliqueAngle) ? std::remainder(d.obliqueAngle, 360.0) * Radians : 0;
  }
  void addXDataApp(const std::string& App) override { FAcadData = App == "ACAD"; }
  void addXDataString(int Code, const std::string& Value) override {
    if (FAcadData && Code == 1000 && FStyleFamily.isEmpty()) FStyleFamily = Text(Value);
  }
  // Called after each object dxflib reports: its extended data is its own.
  void endSection() override {
    FAcadData = false;
    FStyleFamily.clear();
  }

  void addLayer(const DL_LayerData& data) override {
    const QString name = Text(data.name);
    if (name.isEmpty()) return;
    FDb.UseLayer(name);
    FDb.SetLayerState(name, !data.off && (data.flags & 1) == 0);
    FLayerColours[name.toUpper()] = Colour(attributes, TAcadColor());
    FEntityLayers.clear();  // their colours by layer may have changed
  }

  void addBlock(const DL_BlockData& data) override {
    const QString name = Text(data.name);
    Reset();
    if (name.compare(QStringLiteral("*Model_Space"), Qt::CaseInsensitive) == 0) {
      FBlock = &FDb.ModelSpace();
    } else if (name.startsWith(QStringLiteral("*Paper_Space"), Qt::CaseInsensitive)) {
      FBlock = &FDb.PaperSpace();
    } else if (TDwgBlock* existing = FDb.FindBlock(name)) {
      FBlock = existing;
    } else {
      try {
        FBlock = &FDb.AddBlock(TDoublePoint3D{data.bpx, data.bpy, data.bpz}, name);
      } catch (const EDwgError&) {
        FBlock = &FDb.PaperSpace();  // a nameless block: kept out of sight
      }
    }
  }
  void endBlock() override {
    Reset();
    FBlock = &FDb.ModelSpace();
  }
  void endEntity() override { FHatch = nullptr; }
  void endSequence() override {
    FPolyline = nullptr;
    FPendingPolyline = false;
  }

  void addPoint(const DL_PointData& d) override {
    if (!FOwnPoints) {
      New(TDwgEntityKind::Point, {P(d.x, d.y, d.z)});
    } else if (FNextOwnPoint < FOwnPoints->size()) {
      const TDoublePoint3D& p = (*FOwnPoints)[FNextOwnPoint++];
      New(TDwgEntityKind::Point, {P(p.X, p.Y, p.Z)});
    }
  }
  void addLine(const DL_LineData& d) override { New(TDwgEntityKind::Line, {P(d.x1, d.y1, d.z1), P(d.x2, d.y2, d.z2)}); }
  void addArc(const DL_ArcData& d) override {
    if (TDwgEntity* e = New(TDwgEntityKind::Arc, {P(d.cx, d.cy, d.cz)})) {
      e->Radius = Finite(d.radius) ? std::abs(d.radius) : 0;
      e->StartAngle = Finite(d.angle1) ? d.angle1 * Radians : 0;
      e->EndAngle = Finite(d.angle2) ? d.angle2 * Radians : 0;
    }
  }
  void addCircle(const DL_CircleData& d) override {
    if (TDwgEntity* e = New(TDwgEntityKind::Circle, {P(d.cx, d.cy, d.cz)}))
      e->Radius = Finite(d.radius) ? std::abs(d.radius) : 0;
  }
  void addEllipse(const DL_EllipseData& d) override {
    if (!Finite(d.mx) || !Finite(d.my) || !Finite(d.ratio) || (d.mx == 0 && d.my == 0)) return;
    if (TDwgEntity* e = New(TDwgEntityKind::Ellipse, {P(d.cx, d.cy, d.cz)})) {
      e->MajorAxis = TDoublePoint3D{d.mx, d.my, 0};
      e->RadiusRatio = std::clamp(std::abs(d.ratio), 1e-6, 1.0);
    }
  }
  // A polyline becomes an entity at its second vertex: one of fewer draws
  // nothing, and a file of many empty ones made and dropped an entity each.
  // Its layer and colour are its own, kept until then (a VERTEX entity's
  // attributes are the vertex's).
  void addPolyline(const DL_PolylineData& d) override {
    Reset();
    FPendingPolyline = true;
    FPendingKind = (d.flags & 8) != 0 ? TDwgEntityKind::Polyline3D : TDwgEntityKind::LWPolyline;
    FPendingClosed = (d.flags & 1) != 0;
    FPendingLayer = EntityLayer();
    FPendingColour = Colour(attributes, FPendingLayer.Colour);
    FPendingPoints.clear();
  }
  // A vertex's bulge makes the segment to the next one an arc (a 3D
  // polyline has none); bulges are kept only by a polyline that has one.
  void addVertex(const DL_VertexData& d) override {
    if (!Finite(d.x) || !Finite(d.y)) return;
    const TDoublePoint3D v = P(d.x, d.y, Finite(d.z) ? d.z : 0);
    const double bulge = FPendingKind == TDwgEntityKind::LWPolyline && Finite(d.bulge) ? d.bulge : 0;
    if (FPolyline) {
      FPolyline->Points.push_back(v);
      if (bulge != 0 && FPolyline->Bulges.empty()) FPolyline->Bulges.resize(FPolyline->Points.size() - 1, 0.0);
      if (!FPolyline->Bulges.empty()) FPolyline->Bulges.push_back(bulge);
    } else if (FPendingPolyline) {
      FPendingPoints.push_back(v);
      FPendingBulges[FPendingPoints.size() - 1] = bulge;
      if (FPendingPoints.size() < 2) return;
      FPendingPolyline = false;
      FPolyline = Add(FPendingKind, std::move(FPendingPoints), FPendingLayer, FPendingColour);
      FPolyline->Closed = FPendingClosed;
      if (FPendingBulges[0] != 0 || FPendingBulges[1] != 0)
        FPolyline->Bulges.assign(FPendingBulges.begin(), FPendingBulges.end());
      FPendingPoints = {};
    }
  }
  void addSolid(const DL_SolidData& d) override { Quad(TDwgEntityKind::Solid, d); }
  void add3dFace(const DL_3dFaceData& d) override { Quad(TDwgEntityKind::Face3D, d); }
  void addText(const DL_TextData& d) override { LineText(d, NextText()); }
  // An attribute of the insert before it, drawn as a text where it stands,
  // unless flagged invisible.
  void addAttribute(const DL_AttributeData& d) override {
    const TTextGroups& own = NextText();
    if ((own.Flags & 1) != 0) {
      Reset();
      return;
    }
    LineText(d, own);
  }
  // An MTEXT longer than 250 characters comes as chunks of 250 before the
  // entity, which holds the last: joined as bytes, so a character the code
  // page or UTF-8 splits across two chunks decodes whole.
  void addMTextChunk(const std::string& text) override { FMTextChunks += text; }
  void addMText(const DL_MTextData& d) override {
    std::string whole = std::move(FMTextChunks);
    FMTextChunks.clear();
    whole += d.text;
    // Its turn as the file gives it (degrees, or the direction of its X
    // axis): dxflib takes group 50 for radians or degrees by a state of its
    // own.
    const TTextGroups& own = NextText();
    if (TDwgEntity* e = New(TDwgEntityKind::MText, {P(d.ipx, d.ipy, d.ipz)})) {
      e->Text = Text(whole);
      e->Height = Finite(d.height) ? d.height : 0;
      e->Width = Finite(d.width) ? d.width : 0;
      e->Rotation = own.Rotation(0);
      e->StyleName = Text(d.style);
      const TDwgTextStyle* style = Style(e->StyleName);
      e->WidthFactor = style ? style->WidthFactor : 1;
      e->Oblique = style ? style->Oblique : 0;
    }
  }
  void addInsert(const DL_InsertData& d) override {
    if (TDwgEntity* e = New(TDwgEntityKind::Insert, {P(d.ipx, d.ipy, d.ipz)})) {
      e->BlockName = Text(d.name);
      e->Scales = TDoublePoint3D{Finite(d.sx) ? d.sx : 1, Finite(d.sy) ? d.sy : 1, Finite(d.sz) ? d.sz : 1};
      e->Rotation = Finite(d.angle) ? d.angle * Radians : 0;
      // The file's counts are 16-bit; a copy too many is the drawing's
      // limit of work to stop.
      e->Columns = std::clamp(d.cols, 1, 32767);
      e->Rows = std::clamp(d.rows, 1, 32767);
      e->ColumnSpacing = Finite(d.colSp) ? d.colSp : 0;
      e->RowSpacing = Finite(d.rowSp) ? d.rowSp : 0;
    }
  }
  void addHatch(const DL_HatchData&) override {
    FHatch = New(TDwgEntityKind::Hatch, {});
    FHatch->PatternName = QStringLiteral("SOLID");
    if (FOwnLoops && FNextOwnLoops < FOwnLoops->size()) FHatch->Loops = std::move((*FOwnLoops)[FNextOwnLoops++]);
  }
  void addHatchLoop(const DL_HatchLoopData&) override {
    if (FHatch && !FOwnLoops) FHatch->Loops.emplace_back();
  }
  void addHatchEdge(const DL_HatchEdgeData& d) override {
    if (!FHatch || FOwnLoops || FHatch->Loops.empty() || !d.defined) return;
    // A damaged file can leave dxflib's direction flag never set, so its
    // byte is read as it lies: any value but 0 turns counter-clockwise.
    unsigned char flag = 0;
    std::memcpy(&flag, &d.ccw, 1);
    AppendHatchEdge(FHatch->Loops.back(),
                    THatchEdge{d.type, d.x1, d.y1, d.cx, d.cy, d.radius, d.angle1, d.angle2, flag != 0});
  }

 private:
  // A text or name dxflib reports, its long values put back, decoded.
  QString Text(const std::string& S) const { return Decode(FLong.Expand(S)); }

  TAcadColor Colour(const DL_Attributes& A, const TAcadColor& ByLayer) const {
    TAcadColor c;
    const int rgb = A.getColor24();
    if (rgb >= 0) {
      c.SetRGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
      return c;
    }
    const int index = A.getColor();
    if (index == 256 || index < 0) return ByLayer;  // negative: a layer switched off
    const TColor t = Dwg::StandardColorTable(uint8_t(std::clamp(index, 0, 255)));
    c.SetRGB(t & 0xFF, (t >> 8) & 0xFF, (t >> 16) & 0xFF);
    return c;
  }

  void Reset() {
    FPolyline = nullptr;
    FHatch = nullptr;
    FPendingPolyline = false;
  }

  // A text's style, looked up once for a run of texts naming it.
  const TDwgTextStyle* Style(const QString& Name) {
    if (!FStyleKnown || Name != FStyleName) {
      FStyleName = Name;
      FStyle = FDb.FindTextStyle(Name);
      FStyleKnown = true;
    }
    return FStyle;
  }

  // The own groups of the next text dxflib reports (none past the scan's).
  const TTextGroups& NextText() {
    static const TTextGroups none;
    return FNextText < FTexts.size() ? FTexts[FNextText++] : none;
  }

  // A TEXT or an attribute: its alignment (72, 73 or 74, the second point
  // 11 where given), width factor and slant its own where written, else
  // its style's.
  void LineText(const DL_TextData& d, const TTextGroups& Own) {
    TDwgEntity* e = New(TDwgEntityKind::Text, {P(d.ipx, d.ipy, d.ipz)});
    if (!e) return;
    e->Text = Text(d.text);
    e->Height = Finite(d.height) ? d.height : 0;
    e->Rotation = Finite(d.angle) ? d.angle : 0;
    e->StyleName = Text(d.style);
    e->HorizontalAlignment = std::clamp(Own.Horizontal ? Own.Alignment : d.hJustification, 0, 5);
    e->VerticalAlignment = std::clamp(d.vJustification, 0, 3);
    e->TextAlignmentPoint = Own.Aligned ? P(Own.AlignX, Own.AlignY, Finite(d.apz) ? d.apz : 0) : e->Points[0];
    const TDwgTextStyle* style = Style(e->StyleName);
    e->WidthFactor = Own.Width && Finite(d.xScaleFactor) && d.xScaleFactor > 0 ? d.xScaleFactor
                     : style                                                  ? style->WidthFactor
                                                                              : 1;
    e->Oblique = Own.Slanted ? Own.Oblique : style ? style->Oblique : 0;
  }

  // An entity's layer as the file names it: its name decoded (null: none,
  // the entity stays on "0") and the colour "by layer" of its entities.
  struct TEntityLayer {
    QString Name;
    TAcadColor Colour;
  };

  // The current entity's layer, decoded and looked up once per name the
  // file uses, not once per entity.
  const TEntityLayer& EntityLayer() {
    const std::string& raw = attributes.getLayer();
    const auto [known, added] = FEntityLayers.try_emplace(raw);
    if (!added) return known->second;
    TEntityLayer& layer = known->second;
    layer.Name = Text(raw);
    if (layer.Name.isEmpty()) layer.Name = QString();
    if (!FLayerColours.empty()) {
      const auto it = FLayerColours.find(layer.Name.isNull() ? QStringLiteral("0") : layer.Name.toUpper());
      if (it != FLayerColours.end()) layer.Colour = it->second;
    }
    return layer;
  }

  TDwgEntity* Add(TDwgEntityKind Kind, std::vector<TDoublePoint3D> Points, const TEntityLayer& Layer,
                  const TAcadColor& Colour) {
    TDwgEntity* e = FBlock->AddEntity(Kind);
    e->Points = std::move(Points);
    if (!Layer.Name.isNull()) e->SetLayer(Layer.Name);
    e->SetTrueColor(Colour);
    return e;
  }

  TDwgEntity* New(TDwgEntityKind Kind, std::vector<TDoublePoint3D> Points) {
    Reset();
    const TEntityLayer& layer = EntityLayer();
    return Add(Kind, std::move(Points), layer, Colour(attributes, layer.Colour));
  }

  void Quad(TDwgEntityKind Kind, const DL_TraceData& d) {
    New(Kind, {P(d.x[0], d.y[0], d.z[0]), P(d.x[1], d.y[1], d.z[1]), P(d.x[2], d.y[2], d.z[2]),
               P(d.x[3], d.y[3], d.z[3])});
  }

  TDwgDatabase& FDb;
  TDwgBlock* FBlock;
  TDwgEntity* FPolyline = nullptr;
  TDwgEntity* FHatch = nullptr;
  std::vector<THatchLoops>* FOwnLoops;
  size_t FNextOwnLoops = 0;
  const std::vector<TDoublePoint3D>* FOwnPoints;
  size_t FNextOwnPoint = 0;
  const std::vector<TTextGroups>& FTexts;
  size_t FNextText = 0;
  const TLongValues& FLong;
  // Within the ACAD application's extended data; the family it names for a style.
  bool FAcadData = false;
  QString FStyleFamily;
  // The style the last text named (styles come before texts in a file).
  bool FStyleKnown = false;
  QString FStyleName;
  const TDwgTextStyle* FStyle = nullptr;
  // A polyline begun, not yet of two vertices.
  bool FPendingPolyline = false;
  TDwgEntityKind FPendingKind = TDwgEntityKind::LWPolyline;
  bool FPendingClosed = false;
  TEntityLayer FPendingLayer;
  TAcadColor FPendingColour;
  std::vector<TDoublePoint3D> FPendingPoints;
  std::array<double, 2> FPendingBulges{};
  // The chunks of the MTEXT being read, before the entity.
  std::string FMTextChunks;
  std::map<QString, TAcadColor> FLayerColours;
  // By the layer name's bytes in the file.
  std::unordered_map<std::string, TEntityLayer> FEntityLayers;
};

// Bytes of the file left out of the text dxflib reads: Bytes of them where
// it reads the byte At.
struct TLeftOut {
  size_t At;
  int64_t Bytes;
};

// The bytes dxflib reads, a block at a time: each block counts its bytes to
// the work of opening (its progress), and those of the file left out within
// it, and a cancelled opening ends the stream there.
class TReadingBuffer : public std::streambuf {
 public:
  TReadingBuffer(const char* Data, size_t Size, const std::vector<TLeftOut>& LeftOut, TDrawingWork* Work)
      : FData(Data), FSize(Size), FLeftOut(LeftOut), FWork(Work) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (FDone >= FSize) return traits_type::eof();
    const size_t n = std::min(Block, FSize - FDone);
    int64_t units = int64_t(n);
    for (; FNextLeftOut < FLeftOut.size() && (FLeftOut[FNextLeftOut].At < FDone + n || FDone + n == FSize);
         ++FNextLeftOut)
      units += FLeftOut[FNextLeftOut].Bytes;
    if (FWork && !FWork->Spend(units)) return traits_type::eof();
    char* begin = const_cast<char*>(FData + FDone);  // read, never written
    setg(begin, begin, begin + n);
    FDone += n;
    return traits_type::to_int_type(*gptr());
  }

 private:
  // A step of progress a block.
  static constexpr size_t Block = size_t(TDrawingWork::ProgressStep);
  const char* FData;
  size_t FSize;
  const std::vector<TLeftOut>& FLeftOut;
  size_t FNextLeftOut = 0;
  size_t FDone = 0;
  TDrawingWork* FWork;
};

}  // namespace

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


// Counts dxflib sizes its arrays by before it reads what they count: the
// entity, the group code, what is counted, and how many groups each of them
// takes at least.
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
int LineNumber(const char* Begin, const char* End) {
  // A longer line reaches dxflib whole, as the number it reads (see
  // CheckLines).
  if (End - Begin > LongestDxfLine) return int(std::strtol(std::string(Begin, End).c_str(), nullptr, 10));
  char text[LongestDxfLine + 1];
  const size_t n = size_t(End - Begin);
  std::memcpy(text, Begin, n);
  text[n] = 0;
  return int(std::strtol(text, nullptr, 10));
}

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
      FReported.push_back(std::move(FLoops));
    }
    FLoops.clear();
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
      if (Code == 93 || (value & 2) != 0) {
        CloseEdge();
        FLoops.emplace_back();
      }
      // dxflib looks the last 92 up for each group after it.
      if (Code == 92) FLoopKind = value;
      return;
    }
    if (Code == 72 || Code == 78 || Code == 98) {
      // A polyline boundary's 72 says whether it has bulges.
      if (Code != 72 || (FLoopKind & 2) == 0) CloseEdge();
      FEdge.Type = LineNumber(Value, end);
      return;
    }
    if ((FLoopKind & 2) != 0) {
      // A polyline boundary's vertices: an edge of kind 0, none the drawing keeps.
      if (Code == 10) {
        FEdge.Type = 0;
        FEdge.Vertices = true;
      } else if ((Code == 20 || Code == 42) && FEdge.Vertices) {
        FEdge.Defined = true;
      }
      return;
    }
    const int type = FEdge.Type;
    if (type == 1) {  // a line
      if (Code == 10) FEdge.X1 = FReals.Read(Value, end);
      else if (Code == 20) FEdge.Y1 = FReals.Read(Value, end);
      else if (Code == 21) FEdge.Defined = true;
    } else if (type == 2 || type == 3) {  // an arc, an elliptic arc
      if (Code == 10) FEdge.Cx = FReals.Read(Value, end);
      else if (Code == 20) FEdge.Cy = FReals.Read(Value, end);
      else if (Code == 40 && type == 2) FEdge.Radius = FReals.Read(Value, end);
      else if (Code == 50) FEdge.Angle1 = FReals.Read(Value, end) / 360.0 * 2 * M_PI;
      else if (Code == 51) FEdge.Angle2 = FReals.Read(Value, end) / 360.0 * 2 * M_PI;
      else if (Code == 73) {
        FEdge.Ccw = LineNumber(Value, end) != 0;
        FEdge.Defined = true;
      }
    } else if (type == 4) {  // a spline
      if (Code == 20 || Code == 21) FEdge.Defined = true;
    }
  }

  // The loops of each hatch reported, in the order dxflib reports them.
  std::vector<THatchLoops> Reported() { return std::move(FReported); }

 private:
  struct TEdge : THatchEdge {
    bool Defined = false;
    // A vertex of a polyline boundary begun.
    bool Vertices = false;
  };

  // An edge ends at the next one, loop or entity: kept when defined.
  void CloseEdge() {
    if (!FEdge.Defined) return;
    if (!FLoops.empty()) AppendHatchEdge(FLoops.back(), FEdge);
    FEdge = TEdge();
  }

  TRealReader FReals;
  bool FInHatch = false;
  // The last group 92 of the hatch (bit 2: a polyline boundary).
  int FLoopKind = 0;
  TEdge FEdge;
  THatchLoops FLoops;
  std::vector<THatchLoops> FReported;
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
        g.Oblique = std::remainder(Real(Value, End), 360.0) * Radians;
        g.Slanted = true;
        break;
      case 70:
        g.Flags = LineNumber(Value, End);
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

// What dxflib is handed: the file, or (Copied) a copy of it with long lines
// shortened (Long holds the text values they stood for) and the boundaries
// of hatches and the places of points left out.
struct TDxfText {
  bool Copied = false;
  QByteArray Copy;
  std::vector<TLeftOut> LeftOut;
  int64_t LeftOutBytes = 0;
  qsizetype Lines = 0;
  // Null: dxflib reads the boundaries.
  std::unique_ptr<THatchBoundaries> Hatches;
  // Null: dxflib reads the places.
  std::unique_ptr<TPointPlaces> Points;
  TTextScan Texts;
  TLongValues Long;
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
// when the file's rest (Room bytes) cannot hold them.
inline void CheckDeclaredCount(int Code, const char* Entity, size_t EntitySize, const char* From, const char* To,
                               qsizetype Room, qsizetype At) {
  for (const TDeclaredCount& c : DeclaredCounts) {
    if (Code != c.Code || EntitySize != std::strlen(c.Entity) || std::memcmp(Entity, c.Entity, EntitySize) != 0)
      continue;
    const int count = LineNumber(From, To);
    const qsizetype room = Room / (GroupBytes * c.Groups);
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
  const bool standIn = Text.Long.Usable(Data);
  const size_t limit = size_t(standIn ? LongestValue : LongestDxfLine);
  const size_t keep = SafeCut(Line, size, limit);
  if (keep < size) {
    if (Cuts.Lines++ == 0) Cuts.First = At;
    Cuts.Limit = std::min(Cuts.Limit, qsizetype(limit));
    LineEnd = Line + keep;
  }
  return standIn ? Text.Long.Add(Line, keep) : QByteArray(Line, qsizetype(keep));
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
  QByteArray& copy = Text.Copy;
  THatchBoundaries* const hatches = Text.Hatches.get();
  TPointPlaces* const points = Text.Points.get();
  TTextScan& texts = Text.Texts;
  auto startCopy = [&](const char* Line) {
    if (Text.Copied) return;
    Text.Copied = true;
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
    if (!Text.LeftOut.empty() && Text.LeftOut.back().At == size_t(copy.size()))
      Text.LeftOut.back().Bytes += Bytes;
    else
      Text.LeftOut.push_back(TLeftOut{size_t(copy.size()), Bytes});
    Text.LeftOutBytes += Bytes;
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
      ++Text.Lines;
      if (rewritten) {
        startCopy(line);
        copy.append(replacement).append('\n');
        leaveOut((next - line) - (replacement.size() + 1));
      } else if (Text.Copied) {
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
        if (leftOut) ownGroup(code, line, lineEnd);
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

std::unique_ptr<TDwgDatabase> Read(const QByteArray& Data, TDrawingWork* Work, bool DxflibHatches,
                                   bool DxflibPoints, qsizetype* LinesHandedOver) {
  TDxfText text;
  // A file naming no hatch (no point) is read in place, its lines not looked
  // at for them.
  if (!DxflibHatches && Data.contains("HATCH")) text.Hatches = std::make_unique<THatchBoundaries>();
  if (!DxflibPoints && Data.contains("POINT")) text.Points = std::make_unique<TPointPlaces>();
  // The pass over the lines, then dxflib's reading: about as long as each other.
  if (Work) Work->SetExpected(2 * int64_t(Data.size()));
  if (!CheckLines(Data, text, Work)) return nullptr;
  std::vector<THatchLoops> hatchLoops;
  if (text.Hatches) hatchLoops = text.Hatches->Reported();
  std::vector<TDoublePoint3D> pointPlaces;
  if (text.Points) pointPlaces = text.Points->Reported();
  const std::vector<TTextGroups> texts = text.Texts.Reported();
  if (LinesHandedOver) *LinesHandedOver = text.Lines;
  const QByteArray& handed = text.Copied ? text.Copy : Data;
  auto db = std::make_unique<TDwgDatabase>();
  TReader reader(*db, text.Hatches ? &hatchLoops : nullptr, text.Points ? &pointPlaces : nullptr, texts, text.Long);
  DL_Dxf dxf;
  if (Work) Work->SetExpected(Work->Done() + handed.size() + text.LeftOutBytes);
  TReadingBuffer buffer(handed.constData(), size_t(handed.size()), text.LeftOut, Work);
  std::istream stream(&buffer);
  try {
    if (!dxf.in(stream, &reader)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  if (Work && !Work->Going()) return nullptr;
  return db;
}

}  // namespace

namespace {

// A DXF file begins with a section (after any comments): group code 0 and
// "SECTION". dxflib itself takes any bytes as an empty drawing.
bool LooksLikeDxf(const QByteArray& Data) {
  qsizetype pos = Data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  auto line = [&]() {
    const qsizetype end = Data.indexOf('\n', pos);
    const QByteArray l = Data.mid(pos, end < 0 ? -1 : end - pos).trimmed();
    pos = end < 0 ? Data.size() : end + 1;
    return l;
  };
  for (int i = 0; i < 1000 && pos < Data.size(); ++i) {
    const QByteArray code = line();
    const QByteArray value = line();
    if (code == "999") continue;
    return code == "0" && value == "SECTION";
  }
  return false;
}

}  // namespace

bool IsDwgData(const QByteArray& Head) {
  return Head.size() >= 6 && Head.startsWith("AC1") && Head[3] >= '0' && Head[3] <= '9';
}

std::unique_ptr<TDwgDatabase> ReadDxfFile(const QString& FileName, TDrawingWork* Work) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  if (IsDwgData(file.peek(6))) return nullptr;
  return ReadDxfData(file.readAll(), Work);
}

std::unique_ptr<TDwgDatabase> ReadDxfData(const QByteArray& Data, TDrawingWork* Work) {
  if (IsDwgData(Data.left(6)) || !LooksLikeDxf(Data)) return nullptr;
  return Read(Data, Work, false, false, nullptr);
}

std::unique_ptr<TDwgDatabase> ReadDxfDataForTest(const QByteArray& Data, TDxfReadingForTest& Reading) {
  if (IsDwgData(Data.left(6)) || !LooksLikeDxf(Data)) return nullptr;
  return Read(Data, nullptr, Reading.DxflibHatchBoundaries, Reading.DxflibPoints, &Reading.LinesHandedOver);
}

}  // namespace tavex
