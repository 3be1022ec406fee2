#include "framework/drawings/dwg_drawing.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/drawings/dxf_reader.h"
#include "framework/files/file_manager.h"
#include "framework/streams/stream_primitives.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// A drawing made by ezdxf: three layers (one of them red), lines,
// polylines, a circle and a block with an insert; prints its extents.
const char* const MakeDxf = R"(
import sys, ezdxf
from ezdxf import bbox
doc = ezdxf.new('R2010')
doc.layers.add('Опоры', color=1)
doc.layers.add('Линии')
msp = doc.modelspace()
msp.add_line((0, 0), (100, 50), dxfattribs={'layer': 'Линии'})
msp.add_lwpolyline([(10, 10), (60, 10), (60, 40)], close=True, dxfattribs={'layer': 'Линии', 'true_color': 0x123456})
msp.add_circle((80, 80), 5, dxfattribs={'layer': 'Опоры'})
blk = doc.blocks.new('Знак')
blk.add_line((-2, 0), (2, 0))
msp.add_blockref('Знак', (-20, 30), dxfattribs={'layer': 'Опоры'})
doc.saveas(sys.argv[1])
e = bbox.extents(msp)
print(e.extmin.x, e.extmin.y, e.extmax.x, e.extmax.y)
)";

class DwgDrawing : public ::testing::Test {
 protected:
  QString Path(const QString& Name) const { return QDir(Dir.path()).filePath(Name); }
  QTemporaryDir Dir;
};

TEST_F(DwgDrawing, AnEzdxfDrawingOpensAsAClientOfTheDwgType) {
  TAVEX_REQUIRE_PEER("/usr/bin/python3", "python3-ezdxf");
  const QString file = Path(QStringLiteral("plan.dxf"));
  const auto made =
      testing::RunPeer(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(MakeDxf), file});
  ASSERT_TRUE(made.Ok()) << made.Failure() << made.Err.toStdString();
  const QStringList box = QString::fromUtf8(made.Out).simplified().split(QLatin1Char(' '));
  ASSERT_EQ(box.size(), 4);

  if (DrawingFileType < 0) RegisterDrawingFileType();
  EXPECT_EQ(FileManager().FileTypeOf(QStringLiteral("x.dwg")), DrawingFileType);
  TDataClient* client = FileManager().OpenClient(file, DrawingFileType, nullptr, false, QString());
  ASSERT_NE(client, nullptr);
  auto* drawing = dynamic_cast<TDwgDrawing*>(client->Data());
  ASSERT_NE(drawing, nullptr);
  EXPECT_TRUE(drawing->FileLoaded());
  EXPECT_NEAR(drawing->Bounds().Xmin, box[0].toDouble(), 1e-6);
  EXPECT_NEAR(drawing->Bounds().Ymin, box[1].toDouble(), 1e-6);
  EXPECT_NEAR(drawing->Bounds().Xmax, box[2].toDouble(), 1e-6);
  EXPECT_NEAR(drawing->Bounds().Ymax, box[3].toDouble(), 1e-6);
  EXPECT_GE(drawing->LayerCount(), 3);

  // Layer states go through the stream record, and a copy keeps them.
  drawing->SetLayerState(1, false);
  QBuffer record;
  record.open(QIODevice::ReadWrite);
  drawing->SaveRecordToStream(record);
  record.seek(0);
  auto again = TDwgDrawing::CreateFromStream(record);
  EXPECT_EQ(again->FileName(), file);
  EXPECT_FALSE(again->GetLayerState(1));
  EXPECT_TRUE(again->GetLayerState(0));
  EXPECT_FALSE(TDwgDrawing::CreateCopy(*again)->GetLayerState(1));
  TDataClient::Close(client, true);

  // The drawing draws into the rectangle its extents take in a view.
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    again->SetLayerState(1, true);
    again->Draw(&p, again->Bounds(), TRect{0, 0, 200, 200});
  }
  int ink = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(ink, 200);
}

TEST_F(DwgDrawing, RecordsWithMoreLayersAndOtherFiles) {
  const QString file = Path(QStringLiteral("a.dxf"));
  {
    TDwgDatabase db;
    db.ModelSpace().AddLine(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{1, 1, 0})->SetLayer(QStringLiteral("A"));
    db.ModelSpace().AddLine(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{2, 1, 0})->SetLayer(QStringLiteral("B"));
    SaveDrawingDxf(db, file, TDxfVersion::R2000);
  }
  auto drawing = TDwgDrawing::CreateFromFile(file);
  ASSERT_TRUE(drawing->FileLoaded());
  const int32_t layers = drawing->LayerCount();
  // A record of five states for a drawing with fewer layers: the extra
  // bytes stay unread.
  QBuffer record;
  record.open(QIODevice::ReadWrite);
  StreamWriteString(record, file);
  StreamWriteInteger(record, layers + 2);
  for (int i = 0; i < layers + 2; ++i) record.write(i == 0 ? "\0" : "\1", 1);
  record.write("tail", 4);
  record.seek(0);
  auto read = TDwgDrawing::CreateFromStream(record);
  EXPECT_FALSE(read->GetLayerState(0));
  EXPECT_TRUE(read->GetLayerState(1));
  EXPECT_EQ(record.pos(), 4 + file.toUtf8().size() + 4 + layers) << "cyrillic-free name: one byte a character";

  // A DWG file does not open; a new file is empty.
  const QString dwg = Path(QStringLiteral("b.dwg"));
  QFile f(dwg);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("AC1027\0\0\0\0\0", 11);
  f.close();
  TDwgDrawing d;
  EXPECT_FALSE(d.LoadFromFile(dwg));
  EXPECT_TRUE(d.FileName().isEmpty());
  EXPECT_EQ(d.LayerCount(), 0);
  EXPECT_TRUE(TDwgDrawing::CreateNewFile(QStringLiteral("x.dwg"))->FileName().isEmpty());
  EXPECT_FALSE(d.LoadFromFile(Path(QStringLiteral("missing.dxf"))));
  d.Clear();
  d.Clear();
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter p(&image);
  d.Draw(&p, d.Bounds(), TRect{0, 0, 10, 10});  // nothing loaded: nothing drawn
}

// A fuzzed drawing of the corpus, or one its generator writes (the large ones).
QString Fuzzed(const char* Name) {
  const QString kept = QDir(QStringLiteral(TAVEX_DXF_FUZZ_CORPUS)).filePath(QString::fromLatin1(Name));
  if (QFileInfo::exists(kept)) return kept;
  return QDir(QStringLiteral(TAVEX_DXF_FUZZ_GENERATED)).filePath(QString::fromLatin1(Name));
}

// Opening counts the bytes read as the work of its progress, as drawing
// counts its own, and stops when the progress cancels it: the drawing then
// keeps nothing. (80,000 polylines without vertices, none kept.)
TEST(DwgDrawingOpening, ShowsProgressAndStopsWhenCancelled) {
  const QString file = Fuzzed("80000_empty_lwpolylines");
  const int64_t size = QFileInfo(file).size();
  for (const int cancelAt : {0, 3}) {
    SCOPED_TRACE(cancelAt);
    TDrawingWork work;
    int steps = 0;
    work.OnProgress = [&](TDrawingWork& Work) {
      ++steps;
      // Each byte counts in the pass over the lines, then in dxflib's reading.
      if (steps == 1) EXPECT_EQ(Work.Expected(), 2 * size);
      EXPECT_LE(Work.Done(), Work.Expected());
      if (steps == cancelAt) Work.Cancel();
    };
    TDwgDrawing drawing;
    const bool loaded = drawing.LoadFromFile(file, &work);
    if (cancelAt) {
      EXPECT_FALSE(loaded);
      EXPECT_FALSE(drawing.FileLoaded());
      EXPECT_TRUE(work.Cancelled());
      EXPECT_EQ(steps, cancelAt);
    } else {
      EXPECT_TRUE(loaded);
      EXPECT_GE(steps, int(2 * size / TDrawingWork::ProgressStep) - 2);
      EXPECT_GT(drawing.Bounds().Xmin, drawing.Bounds().Xmax) << "nothing to draw is left";
    }
  }
}

// The fuzzed drawings, opened and drawn as a drawing window does (the whole
// extent into 800x600, then its lower left quarter): each opens or is
// refused with its reason, and each drawing stays within the limit.
TEST(DwgDrawingOpening, FuzzedDrawingsOpenOrAreRefusedAndDrawWithinTheLimit) {
  struct TCase {
    const char* Name;
    const char* Refused;  // the entity named, when refused
  };
  const TCase cases[] = {
      {"lwpolyline_declaring_int_max_vertices", "LWPOLYLINE"},
      {"lwpolyline_declaring_50M_vertices", "LWPOLYLINE"},
      {"spline_declaring_50M_control_points", "SPLINE"},
      {"leader_declaring_100M_vertices", "LEADER"},
      {"group_value_line_of_1024_chars", nullptr},
      {"zigzag_polyline_inserted_16_times", nullptr},
      {"zigzag_polyline_inserted_4096_times", nullptr},
      {"one_zigzag_polyline", nullptr},
      {"hatch_of_2000_arc_edges_in_nested_inserts", nullptr},
      {"line_inside_16_nested_blocks", nullptr},
      {"point_on_the_last_of_5000_layers_inserted_65536_times", nullptr},
      {"points_on_20000_layers", nullptr},
      {"80000_empty_lwpolylines", nullptr},
      {"hatch_of_50000_crossing_edges", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TDwgDrawing> drawing;
    try {
      drawing = TDwgDrawing::CreateFromFile(Fuzzed(c.Name));
      EXPECT_EQ(c.Refused, nullptr) << "opened";
    } catch (const Exception& e) {
      ASSERT_NE(c.Refused, nullptr) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Ошибка загрузки файла чертежа DWG/DXF: %1 в строке ")
                                             .arg(QString::fromLatin1(c.Refused))))
          << e.Message().toStdString();
      continue;
    }
    ASSERT_TRUE(drawing->FileLoaded());
    TModelRect quarter = drawing->Bounds();
    quarter.Xmax = (quarter.Xmin + quarter.Xmax) / 2;
    quarter.Ymax = (quarter.Ymin + quarter.Ymax) / 2;
    for (const TModelRect& window : {drawing->Bounds(), quarter}) {
      QImage image(800, 600, QImage::Format_RGB32);
      image.fill(Qt::white);
      TDrawingWork work;
      {
        QPainter p(&image);
        drawing->Draw(&p, window, TRect{0, 0, 800, 600}, &work);
      }
      EXPECT_LE(work.Done(), work.Limit());
    }
  }
}

}  // namespace
}  // namespace tavex
