// Drawings written as DXF through dxflib (SaveDrawingDxf of dwg_output.h):
// R12 for the R9 to R12 kinds, 2000 for the later ones.
#include "framework/drawings/dwg_output.h"

#include <dxflib/dl_dxf.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/colours/colours.h"
#include "core/log/log.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_utils.h"
#include "framework/drawings/dwg_work.h"
#include "framework/drawings/dxf_curves.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace dxf_writer {

constexpr double Degrees = 180.0 / M_PI;

// Texts and names of a DXF before 2007 are bytes of the drawing's code page
// (1251, named in the header); characters it lacks go as \U+XXXX.
std::string DxfText(const QString& S) {
  std::string r;
  for (QChar c : S) {
    const char16_t u = c.unicode();
    if (u == '\n') {
      r += "\\P";
    } else if (u < 0x20) {
      continue;
    } else if (u < 0x7F || IsAnsiRepresentable(QStringView(&c, 1))) {
      r += StringToAnsi(QStringView(&c, 1)).toStdString();
    } else {
      char buffer[12];
      std::snprintf(buffer, sizeof buffer, "\\U+%04X", unsigned(u));
      r += buffer;
    }
  }
  return r;
}

int Rgb24(const TAcadColor& C) { return (C.Red() << 16) | (C.Green() << 8) | C.Blue(); }

// The writing was cancelled from its work's progress.
struct TDxfCancelled {};

class TDxfOut {
 public:
  TDxfOut(const TDwgDatabase& Db, DL_Dxf& Dxf, DL_WriterA& W, TDxfVersion Version, TDrawingWork* Work)
      : FDb(Db), FDxf(Dxf), FW(W), F2000(Version == TDxfVersion::R2000), FWork(Work) {}

  void Write() {
    FDxf.writeHeader(FW);
    FW.dxfString(9, "$DWGCODEPAGE");
    FW.dxfString(3, "ANSI_1251");
    FW.sectionEnd();
    FW.sectionTables();
    FDxf.writeVPort(FW);
    FW.tableLinetypes(3);
    FDxf.writeLinetype(FW, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    FDxf.writeLinetype(FW, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    FDxf.writeLinetype(FW, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    FW.tableEnd();
    FW.tableLayers(int(FDb.Layers().size()));
    for (const QString& layer : FDb.Layers())
      FDxf.writeLayer(FW, DL_LayerData(DxfText(layer), 0, !FDb.LayerState(layer)),
                      DL_Attributes(std::string(), DL_Codes::white, 0, "CONTINUOUS", 1.0));
    FW.tableEnd();
    FW.tableStyle(FDb.TextStyleCount());
    for (int32_t i = 0; i < FDb.TextStyleCount(); ++i) {
      const TDwgTextStyle& s = FDb.TextStyles(i);
      FDxf.writeStyle(FW, DL_StyleData(DxfText(s.Name()), 0, 0.0, 1.0, 0.0, 0, 2.5,
                                       DxfText(s.TypeFace()) + ".ttf", ""));
    }
    FW.tableEnd();
    FDxf.writeView(FW);
    FDxf.writeUcs(FW);
    FW.tableAppid(1);
    FDxf.writeAppid(FW, "ACAD");
    FW.tableEnd();
    FDxf.writeDimStyle(FW, 1, 1, 1, 1, 1);
    if (F2000) {
      FDxf.writeBlockRecord(FW);
      for (int32_t i = 2; i < FDb.BlockCount(); ++i) FDxf.writeBlockRecord(FW, DxfText(FDb.Blocks(i).Name()));
      FW.tableEnd();
    }
    FW.sectionEnd();
    FW.sectionBlocks();
    FDxf.writeBlock(FW, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    FDxf.writeEndBlock(FW, "*Model_Space");
    FDxf.writeBlock(FW, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    FDxf.writeEndBlock(FW, "*Paper_Space");
    FDxf.writeBlock(FW, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
    FDxf.writeEndBlock(FW, "*Paper_Space0");
    for (int32_t i = 2; i < FDb.BlockCount(); ++i) {
      const TDwgBlock& b = FDb.Blocks(i);
      const std::string name = DxfText(b.Name());
      FDxf.writeBlock(FW, DL_BlockData(name, 0, b.Origin.X, b.Origin.Y, b.Origin.Z));
      Entities(b);
      FDxf.writeEndBlock(FW, name);
    }
    FW.sectionEnd();
    FW.sectionEntities();
    Entities(FDb.ModelSpace());
    FW.sectionEnd();
    if (F2000) {
      FDxf.writeObjects(FW);
      FDxf.writeObjectsEnd(FW);
    }
    FW.dxfEOF();
  }

 private:
  DL_Attributes Attributes(const TDwgEntity& E) const {
    const uint8_t index = Dwg::RGBToStandardColor(
        RGB(uint8_t(E.TrueColor().Red()), uint8_t(E.TrueColor().Green()), uint8_t(E.TrueColor().Blue())));
    return DL_Attributes(DxfText(E.Layer()), index, F2000 ? Rgb24(E.TrueColor()) : -1, -1, "BYLAYER");
  }

  // A 2D polyline off the drawing's plane at R12, where dxflib writes every
  // one at an elevation of 0: at its first vertex's.
  void RaisedPolyline(const TDwgEntity& E, const DL_Attributes& A) {
    FW.entity("POLYLINE");
    FW.entityAttributes(A);
    FW.dxfInt(66, 1);
    FW.coord(10, 0.0, 0.0, E.Points[0].Z);
    FW.dxfInt(70, E.Closed ? 1 : 0);
    if (PolylineTilted(E)) FW.coord(210, E.Extrusion.X, E.Extrusion.Y, E.Extrusion.Z);
    for (size_t k = 0; k < E.Points.size(); ++k) {
      FW.entity("VERTEX");
      FW.entityAttributes(A);
      FW.coord(10, E.Points[k].X, E.Points[k].Y, 0.0);
      if (k < E.Bulges.size() && E.Bulges[k] != 0) FW.dxfReal(42, E.Bulges[k]);
      Widths(E, k);
      Vertex();
    }
    FW.entity("SEQEND");
    FW.entityAttributes(A);
  }

  void Polyline3D(const TDwgEntity& E, const DL_Attributes& A) {
    FW.entity("POLYLINE");
    if (F2000) FW.subClass("AcDbEntity");
    FW.entityAttributes(A);
    if (F2000) FW.subClass("AcDb3dPolyline");
    FW.dxfInt(66, 1);
    FW.coord(10, 0.0, 0.0, 0.0);
    FW.dxfInt(70, 8 | (E.Closed ? 1 : 0));
    for (const auto& p : E.Points) {
      FW.entity("VERTEX");
      if (F2000) FW.subClass("AcDbEntity");
      FW.entityAttributes(A);
      if (F2000) {
        FW.subClass("AcDbVertex");
        FW.subClass("AcDb3dPolylineVertex");
      }
      FW.coord(10, p.X, p.Y, p.Z);
      FW.dxfInt(70, 32);
      Vertex();
    }
    FW.entity("SEQEND");
    if (F2000) FW.subClass("AcDbEntity");
    FW.entityAttributes(A);
  }

  // A polyline vertex's widths, where it is drawn as a band.
  void Widths(const TDwgEntity& E, size_t K) {
    if (K >= E.StartWidths.size() || K >= E.EndWidths.size()) return;
    FW.dxfReal(40, E.StartWidths[K]);
    FW.dxfReal(41, E.EndWidths[K]);
  }

  // Counts an entity before it is written, its vertices' room made sure of
  // first; false leaves it out. Past the limit only inserts are still
  // written (a line each), so that the blocks written still show where they
  // are placed. Cancelled, the writing ends (TDxfCancelled).
  bool Charge(const TDwgEntity& E) {
    FLeft = FPending = 0;
    if (!FWork) return true;
    int64_t vertices = int64_t(E.Points.size()) + int64_t(E.Text.size());
    for (const auto& loop : E.Loops) vertices += int64_t(loop.size());
    const int64_t units = DxfEntityWork + DxfVertexWork * vertices;
    if (FWork->Going() && units <= FWork->Limit() - FWork->Done()) {
      if (!FWork->Spend(DxfEntityWork)) throw TDxfCancelled{};
      FLeft = vertices;
      return true;
    }
    FWork->Spend(units);  // past the limit: the work tells it
    if (FWork->Cancelled()) throw TDxfCancelled{};
    return E.Kind() == TDwgEntityKind::Insert;
  }
  // A vertex written: they are counted a part at a time, with progress and
  // "Отмена" between parts (a polyline of a million vertices takes seconds).
  void Vertex() {
    if (!FWork || ++FPending < 1024) return;
    if (!FWork->Spend(DxfVertexWork * FPending)) throw TDxfCancelled{};
    FLeft -= FPending;
    FPending = 0;
  }
  // The entity written: the rest of what it was counted.
  void Written() {
    if (FWork && FLeft > 0 && !FWork->Spend(DxfVertexWork * FLeft)) throw TDxfCancelled{};
    FLeft = FPending = 0;
  }

  void Entities(const TDwgBlock& Block) {
    for (int32_t i = 0; i < Block.Count(); ++i) {
      const TDwgEntity& e = Block.Item(i);
      if (!Charge(e)) continue;
      const DL_Attributes a = Attributes(e);
      const auto& p = e.Points;
      switch (e.Kind()) {
        case TDwgEntityKind::Point:
          FDxf.writePoint(FW, DL_PointData(p[0].X, p[0].Y, p[0].Z), a);
          break;
        case TDwgEntityKind::Line:
          FDxf.writeLine(FW, DL_LineData(p[0].X, p[0].Y, p[0].Z, p[1].X, p[1].Y, p[1].Z), a);
          break;
        case TDwgEntityKind::LWPolyline:
          // Of a tilted plane, its vertices are the plane's, and so is the plane.
          if (!F2000 && ((p[0].Z != 0 && std::isfinite(p[0].Z)) || PolylineTilted(e))) {
            RaisedPolyline(e, a);
            break;
          }
          // At its first vertex's elevation.
          FDxf.writePolyline(FW, DL_PolylineData(int(p.size()), 0, 0, e.Closed ? 1 : 0, p[0].Z), a);
          for (size_t k = 0; k < p.size(); ++k) {
            FDxf.writeVertex(FW, DL_VertexData(p[k].X, p[k].Y, 0.0, k < e.Bulges.size() ? e.Bulges[k] : 0.0));
            Widths(e, k);
            Vertex();
          }
          // dxflib leaves a light polyline's elevation out.
          if (F2000 && p[0].Z != 0 && std::isfinite(p[0].Z)) FW.dxfReal(38, p[0].Z);
          if (PolylineTilted(e)) FW.coord(210, e.Extrusion.X, e.Extrusion.Y, e.Extrusion.Z);
          FDxf.writePolylineEnd(FW);
          break;
        case TDwgEntityKind::Polyline3D:
          Polyline3D(e, a);
          break;
        case TDwgEntityKind::Arc:
          FDxf.writeArc(FW, DL_ArcData(p[0].X, p[0].Y, p[0].Z, e.Radius, e.StartAngle * Degrees, e.EndAngle * Degrees),
                        a);
          break;
        case TDwgEntityKind::Circle:
          FDxf.writeCircle(FW, DL_CircleData(p[0].X, p[0].Y, p[0].Z, e.Radius), a);
          break;
        case TDwgEntityKind::Ellipse: {
          // An arc of it between its parameters.
          const bool arc = EllipseArc(e);
          const double start = arc ? e.StartAngle : 0.0, end = arc ? e.EndAngle : 2 * M_PI;
          if (F2000) {
            FDxf.writeEllipse(FW,
                              DL_EllipseData(p[0].X, p[0].Y, p[0].Z, e.MajorAxis.X, e.MajorAxis.Y, 0.0, e.RadiusRatio,
                                             start, end),
                              a);
          } else {
            // R12 knows no ellipse: its outline as a polyline (closed when whole).
            const double ax = e.MajorAxis.X, ay = e.MajorAxis.Y, bx = -ay * e.RadiusRatio, by = ax * e.RadiusRatio;
            double sweep = std::fmod(end - start, 2 * M_PI);
            if (!(sweep > 0)) sweep += 2 * M_PI;
            FDxf.writePolyline(FW, DL_PolylineData(arc ? 73 : 72, 0, 0, arc ? 0 : 1), a);
            for (int k = 0; k < (arc ? 73 : 72); ++k) {
              const double t = start + sweep * k / 72;
              FDxf.writeVertex(FW, DL_VertexData(p[0].X + ax * std::cos(t) + bx * std::sin(t),
                                                 p[0].Y + ay * std::cos(t) + by * std::sin(t), 0.0, 0.0));
            }
            FDxf.writePolylineEnd(FW);
          }
          break;
        }
        case TDwgEntityKind::Solid:
          FDxf.writeSolid(FW, DL_SolidData(p[0].X, p[0].Y, p[0].Z, p[1].X, p[1].Y, p[1].Z, p[2].X, p[2].Y, p[2].Z,
                                           p[3].X, p[3].Y, p[3].Z, 0.0),
                          a);
          break;
        case TDwgEntityKind::Face3D:
          FDxf.write3dFace(FW, DL_3dFaceData(p[0].X, p[0].Y, p[0].Z, p[1].X, p[1].Y, p[1].Z, p[2].X, p[2].Y, p[2].Z,
                                             p[3].X, p[3].Y, p[3].Z, 0.0),
                           a);
          if (e.InvisibleEdges != 0) FW.dxfInt(70, e.InvisibleEdges & 15);
          break;
        case TDwgEntityKind::Text: {
          const bool aligned = e.HorizontalAlignment != 0 || e.VerticalAlignment != 0;
          const TDoublePoint3D& ap = aligned ? e.TextAlignmentPoint : p[0];
          FDxf.writeText(FW,
                         DL_TextData(p[0].X, p[0].Y, p[0].Z, ap.X, ap.Y, ap.Z, e.Height, e.WidthFactor,
                                     e.TextGeneration & 6,
                                     e.HorizontalAlignment, e.VerticalAlignment, DxfText(e.Text), DxfText(e.StyleName),
                                     e.Rotation),
                         a);
          break;
        }
        case TDwgEntityKind::MText:
          if (F2000)
            FDxf.writeMText(FW,
                            DL_MTextData(p[0].X, p[0].Y, p[0].Z, std::cos(e.Rotation), std::sin(e.Rotation), 0.0,
                                         e.Height, e.Width, e.AttachmentPoint, 1, 1, 1.0, DxfText(e.Text),
                                         DxfText(e.StyleName), e.Rotation),
                            a);
          else
            FDxf.writeText(FW,
                           DL_TextData(p[0].X, p[0].Y, p[0].Z, p[0].X, p[0].Y, p[0].Z, e.Height, 1.0, 0, 0, 0,
                                       DxfText(e.Text), DxfText(e.StyleName), e.Rotation),
                           a);
          break;
        case TDwgEntityKind::Insert: {
          // One on a tilted plane goes with its plane: its point in the
          // plane's own coordinates, the normal after the insert's groups.
          const TOcs ocs = InsertTilted(e) ? OcsOfExtrusion(e.Extrusion.X, e.Extrusion.Y, e.Extrusion.Z) : TOcs();
          auto along = [&](const TDoublePoint3D& Axis) {
            return Axis.X * p[0].X + Axis.Y * p[0].Y + Axis.Z * p[0].Z;
          };
          const TDoublePoint3D at = ocs.Plain ? p[0] : TDoublePoint3D{along(ocs.Ax), along(ocs.Ay), along(ocs.Az)};
          // dxflib writes a height scale of 1 whatever it is given: one of
          // another height goes after the insert's groups with its others
          // (a block's heights count under a tilted plane).
          const bool height = e.Scales.Z != 1 && std::isfinite(e.Scales.Z);
          FDxf.writeInsert(FW,
                           DL_InsertData(DxfText(e.BlockName), at.X, at.Y, at.Z, height ? 1.0 : e.Scales.X,
                                         height ? 1.0 : e.Scales.Y, e.Scales.Z, e.Rotation * Degrees,
                                         std::max(e.Columns, 1), std::max(e.Rows, 1), e.ColumnSpacing, e.RowSpacing),
                           a);
          if (height) {
            FW.dxfReal(41, e.Scales.X);
            FW.dxfReal(42, e.Scales.Y);
            FW.dxfReal(43, e.Scales.Z);
          }
          if (!ocs.Plain) {
            FW.dxfReal(210, ocs.Az.X);
            FW.dxfReal(220, ocs.Az.Y);
            FW.dxfReal(230, ocs.Az.Z);
          }
          break;
        }
        case TDwgEntityKind::Hatch:
          if (!F2000 || e.Loops.empty()) break;  // R12 has no hatches
          // A pattern hatch by its name and lines (dxflib writes a line of its
          // own for any pattern).
          FDxf.writeHatch1(FW,
                           e.SolidFill ? DL_HatchData(int(e.Loops.size()), true, 1.0, 0.0, "SOLID")
                                       : DL_HatchData(int(e.Loops.size()), false, 1.0, 0.0,
                                                      DxfText(e.PatternName.isEmpty() ? QStringLiteral("USER")
                                                                                      : e.PatternName)),
                           a);
          for (size_t l = 0; l < e.Loops.size(); ++l) {
            const auto& loop = e.Loops[l];
            // Its boundary flags (external, outermost), for its style; its
            // edges are lines (not a polyline's).
            const int32_t flags = l < e.LoopFlags.size() ? e.LoopFlags[l] : e.HatchStyle == 0 ? 1 : 0;
            FW.dxfInt(92, flags & ~2);
            FW.dxfInt(93, int(loop.size()));
            for (size_t k = 0; k < loop.size(); ++k) {
              const auto& from = loop[k];
              const auto& to = loop[(k + 1) % loop.size()];
              FDxf.writeHatchEdge(FW, DL_HatchEdgeData(from.X, from.Y, to.X, to.Y));
              Vertex();
            }
            FDxf.writeHatchLoop2(FW, DL_HatchLoopData(int(loop.size())));
          }
          if (e.SolidFill) {
            FW.dxfInt(75, std::clamp(e.HatchStyle, 0, 2));
            FW.dxfInt(76, 1);
            FW.dxfInt(98, 0);
            break;
          }
          // Its lines as kept: scaled and turned already (scale 1, angle 0).
          FW.dxfInt(75, std::clamp(e.HatchStyle, 0, 2));
          FW.dxfInt(76, 1);
          FW.dxfReal(52, 0.0);
          FW.dxfReal(41, 1.0);
          FW.dxfInt(77, 0);
          FW.dxfInt(78, int(e.PatternLines.size()));
          for (const TDwgPatternLine& line : e.PatternLines) {
            FW.dxfReal(53, line.Angle * 180 / M_PI);
            FW.dxfReal(43, line.Base.X);
            FW.dxfReal(44, line.Base.Y);
            FW.dxfReal(45, line.Offset.X);
            FW.dxfReal(46, line.Offset.Y);
            FW.dxfInt(79, int(line.Dashes.size()));
            for (const double d : line.Dashes) FW.dxfReal(49, d);
          }
          FW.dxfInt(98, 0);
          break;
        case TDwgEntityKind::Raster:
          // Images need their definitions in the objects section, which this
          // writer does not make: the image's outline stands for it.
          {
            const double c = std::cos(e.Rotation), s = std::sin(e.Rotation);
            const double xs[] = {0, e.ImageWidth, e.ImageWidth, 0}, ys[] = {0, 0, e.ImageHeight, e.ImageHeight};
            FDxf.writePolyline(FW, DL_PolylineData(4, 0, 0, 1), a);
            for (int k = 0; k < 4; ++k)
              FDxf.writeVertex(FW, DL_VertexData(p[0].X + xs[k] * c - ys[k] * s, p[0].Y + xs[k] * s + ys[k] * c));
            FDxf.writePolylineEnd(FW);
          }
          break;
      }
      Written();
    }
  }

  const TDwgDatabase& FDb;
  DL_Dxf& FDxf;
  DL_WriterA& FW;
  bool F2000;
  TDrawingWork* FWork;
  int64_t FLeft = 0, FPending = 0;  // the entity's vertices counted for, and written since last counted
};

}  // namespace dxf_writer

void SaveDrawingDxf(const TDwgDatabase& Drawing, const QString& FileName, TDxfVersion Version, TDrawingWork* Work) {
  // The DXF library writes to a path of its own: a private folder, then the
  // whole file aside and renamed over the target, so a full disk or a failed
  // write leaves the old file as it was.
  QTemporaryDir scratch;
  if (!scratch.isValid()) throw EDwgError(QStringLiteral("Невозможно создать файл %1").arg(FileName));
  const QString draft = scratch.filePath(QStringLiteral("drawing.dxf"));
  {
    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> writer(
        dxf.out(QFile::encodeName(draft).constData(), Version == TDxfVersion::R12 ? DL_Codes::AC1009 : DL_Codes::AC1015));
    if (!writer) throw EDwgError(QStringLiteral("Невозможно создать файл %1").arg(FileName));
    try {
      dxf_writer::TDxfOut(Drawing, dxf, *writer, Version, Work).Write();
    } catch (const dxf_writer::TDxfCancelled&) {
      return;  // the old file stays
    }
    writer->close();
  }
  QFile written(draft);
  if (!written.open(QIODevice::ReadOnly)) throw EDwgError(QStringLiteral("Невозможно создать файл %1").arg(FileName));
  SaveFileContents(FileName, written.readAll());
  // Paper space (where the entities read as not shown went too) is not written.
  if (const int32_t left = Drawing.PaperSpace().Count(); left > 0)
    LogMessage(QStringLiteral("Чертёж DXF %1: не записаны объекты пространства листа и скрытые — %2").arg(FileName).arg(left),
               lpMain);
}

}  // namespace tavex
