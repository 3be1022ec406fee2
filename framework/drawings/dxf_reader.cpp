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
#include "framework/drawings/dxf_text_pass.h"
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

bool Finite(double V) { return std::isfinite(V); }

TDoublePoint3D P(double X, double Y, double Z) {
  return TDoublePoint3D{Finite(X) ? X : 0, Finite(Y) ? Y : 0, Finite(Z) ? Z : 0};
}


}  // namespace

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

namespace {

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

std::unique_ptr<TDwgDatabase> Read(const QByteArray& Data, TDrawingWork* Work, bool DxflibHatches,
                                   bool DxflibPoints, qsizetype* LinesHandedOver) {
  // The pass over the lines, then dxflib's reading: about as long as each other.
  if (Work) Work->SetExpected(2 * int64_t(Data.size()));
  TDxfHanded text;
  if (!PassDxfLines(Data, DxflibHatches, DxflibPoints, Work, text)) return nullptr;
  if (LinesHandedOver) *LinesHandedOver = text.Lines;
  const QByteArray& handed = text.Copied ? text.Copy : Data;
  auto db = std::make_unique<TDwgDatabase>();
  TReader reader(*db, text.OwnHatches ? &text.HatchLoops : nullptr, text.OwnPoints ? &text.PointPlaces : nullptr,
                 text.Texts, text.Long);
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
