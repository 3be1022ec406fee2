// The map of the framework's window written out from the "Карты" menu: each
// format read back by its peer program, printing to a PDF printer, and the
// library's pictures on the commands the plug-in registers.
#include "host/window/map_commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPainter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <utility>
#include <uemf.h>
#include <uemf_safe.h>

#include "core/images/tavex_images.h"
#include "framework/compositions/composition_cache.h"
#include "framework/coordinates/figure_work.h"
#include "framework/drawings/dwg_output.h"
#include "framework/mapwindow/container.h"
#include "host/model/application.h"
#include "host/model/map.h"
#include "host/model/project_file.h"
#include "host/window/host_map_view.h"
#include "host/window/main_window.h"
#include "platform/ui/scripted_answers.h"
#include "platform/system/save_file.h"
#include "testing/cpu_time.h"
#include "testing/full_disk.h"
#include "testing/peer_tools.h"

namespace tavex::host {
namespace {

const char* kExportProject = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "Схема", "open": true, "layers": [
    {"name": "L", "kind": 5, "seqId": 1, "fields": [], "features": [
      {"defId": 5, "geometry": "polyline", "points": [[0, 0], [1000, 500], [1000, 0]]},
      {"defId": 1, "geometry": "point", "points": [[700, 100]]}]}]}]})";

// The map shown in the framework's window of a main window, drawn to the end.
struct TFrameworkMap {
  ComPtr<THostApplication> App = MakeComObject<THostApplication>();
  TMainWindow Window{App.get()};
  ComPtr<THostProject> Project;
  ComPtr<THostProjectMap> Item;
  explicit TFrameworkMap(const QByteArray& Text = kExportProject)
      : Project(ParseProject(Text)), Item(Project->MapItems().front()) {
    Window.SetIdleInterval(0);
    App->AddProject(Project, false);
    App->OpenMap(Item);
    Window.resize(900, 600);
    Window.show();
    Window.IdleTick();
    auto* container = Container();
    EXPECT_TRUE(container);
    if (container) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return container->ContentUpdated(); }, 60000)) << "the drawing did not end";
    }
  }
  TCustomContainer* Container() { return dynamic_cast<TCustomContainer*>(Window.MapView()->Widget()); }
  QAction* MenuItem(const QString& path) {
    QStringList parts = path.split(u'/');
    QList<QAction*> actions = Window.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& part : parts) {
      found = nullptr;
      for (QAction* a : actions)
        if (a->text() == part) found = a;
      if (!found) return nullptr;
      if (found->menu()) actions = found->menu()->actions();
    }
    return found;
  }
};

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pixels of a picture that are not (near) white.
int InkedPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      n += qAlpha(c) > 128 && (qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200);
    }
  return n;
}

// Two pictures of one size compared coarsely: the share of 8-pixel cells
// whose darkest grey differs by more than a quarter of the range.
double DifferentCells(const QImage& a, const QImage& b) {
  constexpr int kCell = 8;
  int cells = 0, differ = 0;
  for (int y0 = 0; y0 + kCell <= a.height() && y0 + kCell <= b.height(); y0 += kCell)
    for (int x0 = 0; x0 + kCell <= a.width() && x0 + kCell <= b.width(); x0 += kCell) {
      int da = 255, db = 255;
      for (int y = y0; y < y0 + kCell; ++y)
        for (int x = x0; x < x0 + kCell; ++x) {
          da = std::min(da, qGray(a.pixel(x, y)));
          db = std::min(db, qGray(b.pixel(x, y)));
        }
      ++cells;
      differ += std::abs(da - db) > 64;
    }
  return cells ? double(differ) / cells : 1;
}

// The SVG and PDF of the demo map show what the window shows: its place
// and scale, its line widths, symbols and labels (read back by Qt's SVG
// renderer and by poppler's pdftoppm at the screen's 96 dpi).
TEST(MapExport, SvgAndPdfShowWhatTheWindowShows) {
  ComPtr<THostApplication> app = MakeComObject<THostApplication>();
  TMainWindow window{app.get()};
  window.SetIdleInterval(0);
  auto project = LoadProjectFile(QStringLiteral(TAVEX_DEMO_PROJECT));
  app->AddProject(project, false);
  app->OpenMap(project->MapItems().front());
  window.resize(900, 600);
  window.show();
  window.IdleTick();
  auto* container = dynamic_cast<TCustomContainer*>(window.MapView()->Widget());
  ASSERT_TRUE(container);
  ASSERT_TRUE(QTest::qWaitFor([&] { return container->ContentUpdated(); }, 60000));
  container->repaint();
  const QImage screen = container->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_GT(InkedPixels(screen), 500);
  QTemporaryDir dir;

  const QString svg = dir.filePath(QStringLiteral("map.svg"));
  ExportMapView(*container, TMapExportFormat::Svg, svg);
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  // The picture is the window's, pixel for pixel (its size is written in
  // millimetres at 96 dpi).
  EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), screen.size()));
  QImage drawn(screen.size(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  {
    QPainter painter(&drawn);
    renderer.render(&painter);
  }
  EXPECT_LT(DifferentCells(screen, drawn), 0.01) << "the SVG differs from the window";

  TAVEX_REQUIRE_PEER("pdftoppm", "poppler-utils");
  const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
  ExportMapView(*container, TMapExportFormat::Pdf, pdf);
  const auto r = testing::RunPeer(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                   QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("pdf"))});
  ASSERT_TRUE(r.Ok()) << r.Failure();
  const QImage page = QImage(dir.filePath(QStringLiteral("pdf.png"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(page.isNull());
  EXPECT_LE(std::abs(page.width() - screen.width()), 1);
  EXPECT_LE(std::abs(page.height() - screen.height()), 1);
  EXPECT_LT(DifferentCells(screen, page), 0.01) << "the PDF differs from the window";
}

// Each format through the menu and the file dialog, then opened by the
// program that reads it on Debian.
TEST(MapExport, EachFormatFromTheMapsMenuOpensInItsPeer) {
  TFrameworkMap map;
  ASSERT_TRUE(map.Container());
  const TFlatRect visible = map.Container()->VisibleFlatExtent();
  QTemporaryDir dir;
  struct TCase {
    const char* Item;
    const char* File;
    std::function<void(const QString&)> Check;
  };
  const TCase cases[] = {
      {"Рисунок PNG...", "map.png",
       [&](const QString& file) {
         const QImage image(file);
         ASSERT_FALSE(image.isNull());
         EXPECT_EQ(image.size(), map.Container()->size());
         EXPECT_GT(InkedPixels(image), 200) << "the line is in the picture";
       }},
      {"Чертёж DXF...", "map.dxf",
       [&](const QString& file) {
         TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
         const auto r = testing::RunPeer(QStringLiteral("ogrinfo"), {QStringLiteral("-so"), QStringLiteral("-al"), file});
         ASSERT_TRUE(r.Ok()) << r.Failure();
         const QString out = QString::fromUtf8(r.Out);
         const auto count = QRegularExpression(QStringLiteral("Feature Count: (\\d+)")).match(out);
         ASSERT_TRUE(count.hasMatch()) << out.toStdString();
         EXPECT_GT(count.captured(1).toInt(), 0);
         // The drawing is in map coordinates: the line's corners where the
         // map has them, within a pen's width (about a map unit a pixel here).
         const auto extent = QRegularExpression(QStringLiteral("Extent: \\(([-\\d.]+), ([-\\d.]+)\\) - \\(([-\\d.]+), ([-\\d.]+)\\)"))
                                 .match(out);
         ASSERT_TRUE(extent.hasMatch()) << out.toStdString();
         const double slack = 4 * (visible.Xmax - visible.Xmin) / map.Container()->width();
         EXPECT_NEAR(extent.captured(1).toDouble(), 0, slack) << out.toStdString();
         EXPECT_NEAR(extent.captured(2).toDouble(), 0, slack);
         EXPECT_NEAR(extent.captured(3).toDouble(), 1000, slack);
         EXPECT_NEAR(extent.captured(4).toDouble(), 500, slack);
       }},
      {"Рисунок SVG...", "map.svg",
       [&](const QString& file) {
         TAVEX_REQUIRE_PEER("rsvg-convert", "librsvg2-bin");
         const QString png = dir.filePath(QStringLiteral("svg.png"));
         const auto r = testing::RunPeer(QStringLiteral("rsvg-convert"), {QStringLiteral("-b"), QStringLiteral("white"),
                                                                          QStringLiteral("-o"), png, file});
         ASSERT_TRUE(r.Ok()) << r.Failure();
         const QImage image(png);
         ASSERT_FALSE(image.isNull());
         EXPECT_GT(InkedPixels(image), 200);
       }},
      {"Документ PDF...", "map.pdf",
       [&](const QString& file) {
         TAVEX_REQUIRE_PEER("pdfinfo", "poppler-utils");
         const auto r = testing::RunPeer(QStringLiteral("pdfinfo"), {file});
         ASSERT_TRUE(r.Ok()) << r.Failure();
         EXPECT_TRUE(QString::fromUtf8(r.Out).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))))
             << r.Out.toStdString();
       }},
      {"Метафайл EMF...", "map.emf",
       [&](const QString& file) {
         // libUEMF checks every record as a reader of the format does.
         const QByteArray emf = ReadAll(file);
         int64_t pos = 0, records = 0, drawn = 0;
         uint32_t type = 0;
         while (pos + 8 <= emf.size()) {
           uint32_t size = 0;
           std::memcpy(&type, emf.constData() + pos, 4);
           std::memcpy(&size, emf.constData() + pos + 4, 4);
           ASSERT_GE(size, 8u);
           ASSERT_LE(pos + size, emf.size());
           QByteArray record = emf.mid(pos, size);
           EXPECT_NE(U_emf_record_safe(record.data()), 0) << "record type " << type;
           ++records;
           drawn += type == U_EMR_POLYLINE || type == U_EMR_POLYLINE16 || type == U_EMR_POLYPOLYGON ||
                    type == U_EMR_POLYPOLYGON16 || type == U_EMR_POLYGON || type == U_EMR_POLYGON16;
           pos += size;
         }
         EXPECT_EQ(pos, emf.size());
         EXPECT_EQ(type, uint32_t(U_EMR_EOF));
         EXPECT_GT(drawn, 0) << records << " records";
       }},
      {"Метафайл WMF...", "map.wmf",
       [&](const QString& file) {
         TAVEX_REQUIRE_PEER("wmf2svg", "libwmf-bin");
         const QString svg = dir.filePath(QStringLiteral("wmf.svg"));
         const auto r = testing::RunPeer(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, file});
         ASSERT_TRUE(r.Ok()) << r.Failure();
         const QByteArray text = ReadAll(svg);
         EXPECT_TRUE(text.contains("<polyline") || text.contains("<path") || text.contains("<polygon"))
             << text.left(400).toStdString();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Item);
    QAction* item = map.MenuItem(QStringLiteral("Карты/Экспорт карты/") + QString::fromUtf8(c.Item));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    const QString file = dir.filePath(QString::fromUtf8(c.File));
    ui::ScriptedAnswers answers;
    answers.AnswerFile(file);
    item->trigger();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
    ASSERT_EQ(answers.Questions().size(), 1);
    ASSERT_TRUE(QFile::exists(file));
    c.Check(file);
  }

  // A file that cannot be written: the user is told, nothing is left.
  ui::ScriptedAnswers answers;
  const QString bad = dir.filePath(QStringLiteral("no/such/folder/map.emf"));
  answers.AnswerFile(bad).Answer(ui::mrOk);
  map.MenuItem(QStringLiteral("Карты/Экспорт карты/Метафайл EMF..."))->trigger();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  EXPECT_TRUE(answers.LastText().contains(bad)) << answers.LastText().toStdString();
  EXPECT_TRUE(answers.LastText().contains(FileErrorText(ENOENT)))
      << answers.LastText().toStdString();
  EXPECT_FALSE(QFile::exists(bad));
  // A cancelled dialog writes nothing.
  ui::ScriptedAnswers cancel;
  cancel.AnswerFile(QString());
  EXPECT_FALSE(ExportMapViewAsked(*map.Container(), TMapExportFormat::Png, QStringLiteral("Схема")));
}

// Printing goes through the print dialog to the composition's printer; a
// PDF printer gives one page of the view.
// An export onto a full disk says why and leaves the file it would have
// replaced as it was, in every format, with no temporary left behind.
TEST(MapExport, AFullDiskKeepsTheOldFileAndSaysWhy) {
  TFrameworkMap map;
  ASSERT_TRUE(map.Container());
  testing::TFullDisk disk;
  TAVEX_REQUIRE_FULL_DISK(disk);
  const std::pair<TMapExportFormat, const char*> formats[] = {
      {TMapExportFormat::Emf, "map.emf"}, {TMapExportFormat::Wmf, "map.wmf"}, {TMapExportFormat::Dxf, "map.dxf"},
      {TMapExportFormat::Svg, "map.svg"}, {TMapExportFormat::Pdf, "map.pdf"}};
  const QByteArray old("the map of last week\n");
  QStringList names;
  for (const auto& [format, name] : formats) {
    disk.Put(QString::fromLatin1(name), old);
    names << QString::fromLatin1(name);
  }
  disk.Fill();
  names << QStringLiteral("filler");
  names.sort();
  for (const auto& [format, name] : formats) {
    const QString file = disk.Path(QString::fromLatin1(name));
    try {
      ExportMapView(*map.Container(), format, file);
      ADD_FAILURE() << name << ": no error on a full disk";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
    }
    EXPECT_EQ(disk.Read(QString::fromLatin1(name)), old) << name;
    EXPECT_EQ(disk.Files(), names) << name;
  }
}

// A comb-shaped area whose teeth each cross every row of the view: an
// export draws it under the export's limits of work, ends, and says what it
// left out; a plain map exports whole, without a word.
// A project of one comb-shaped area whose teeth each cross every row of
// the view.
QByteArray CombProject() {
  QByteArray points = "[";
  for (int i = 0; i < 60000; ++i) points += "[" + QByteArray::number(i * 1000.0 / 60000) + (i % 2 ? ", 0]," : ", 500],");
  points += "[1000, -10], [0, -10], [0, 500]]";
  return R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "Схема", "open": true, "layers": [
    {"name": "L", "kind": 5, "seqId": 1, "fields": [], "features": [
      {"defId": 5, "geometry": "polygon", "points": )" + points + R"(}]}]}]})";
}

// A project of Lines lines each zigzagging up and down across the view:
// much drawing, each figure within its limit.
QByteArray ZigzagProject(int Lines, int Vertices) {
  QByteArray features;
  for (int line = 0; line < Lines; ++line) {
    QByteArray points = "[";
    for (int i = 0; i < Vertices; ++i)
      points += (i ? "," : "") + QByteArray("[") + QByteArray::number(line + i * 1000.0 / Vertices) +
                (i % 2 ? ", 0]" : ", 500]");
    features += (line ? "," : "") + QByteArray(R"({"defId": 5, "geometry": "polyline", "points": )") + points + "]}";
  }
  return R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "Схема", "open": true, "layers": [
    {"name": "L", "kind": 5, "seqId": 1, "fields": [], "features": [)" + features + "]}]}]}";
}

TEST(MapExport, AHostileAreaIsExportedWithinTheLimitAndTheUserIsTold) {
  QTemporaryDir dir;
  {
    TFrameworkMap map(CombProject());
    ASSERT_TRUE(map.Container());
    for (const auto& [format, name] : {std::pair{TMapExportFormat::Pdf, "comb.pdf"}, {TMapExportFormat::Svg, "comb.svg"},
                                       {TMapExportFormat::Emf, "comb.emf"}}) {
      SCOPED_TRACE(name);
      const QString file = dir.filePath(QString::fromLatin1(name));
      const QString note = ExportMapView(*map.Container(), format, file);
      EXPECT_TRUE(note.startsWith(QStringLiteral("Карта выведена не полностью"))) << note.toStdString();
      EXPECT_GT(QFileInfo(file).size(), 0);
    }
    // The PNG is the window's own picture, drawn in part: said so too.
    ASSERT_GT(map.Container()->FigureWork().Cut(), 0);
    const QString png = ExportMapView(*map.Container(), TMapExportFormat::Png, dir.filePath(QStringLiteral("comb.png")));
    EXPECT_TRUE(png.startsWith(QStringLiteral("Карта выведена не полностью"))) << png.toStdString();
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("comb.png"))).isNull());
  }
  TFrameworkMap plain;
  EXPECT_EQ(ExportMapView(*plain.Container(), TMapExportFormat::Pdf, dir.filePath(QStringLiteral("plain.pdf"))), QString());
}

// Placing labels about a line is work of its figure, counted with it in the
// window and in a print at the printer's resolution, and no more than its
// figure may do: a line of many short segments, its labels' cells counted
// besides its stroke, is still drawn whole in both.
TEST(MapExport, ALinesLabelWorkIsCountedWithItsFigure) {
  constexpr int kVertices = 20000;
  QByteArray points = "[";
  for (int i = 0; i < kVertices; ++i) points += (i ? ",[" : "[") + QByteArray::number(i * 1000.0 / kVertices) + ", 250]";
  const QByteArray project = R"({"format": "TavexGIS project", "version": 1, "caption": "P", "items": [
  {"type": "map", "caption": "Схема", "open": true, "layers": [
    {"name": "L", "kind": 5, "seqId": 1, "fields": [], "features": [
      {"defId": 5, "geometry": "polyline", "points": )" + points + R"(]},
      {"defId": 1, "geometry": "point", "points": [[0, 0]]}, {"defId": 1, "geometry": "point", "points": [[1000, 500]]}]}]}]})";
  TFrameworkMap map(project);
  ASSERT_TRUE(map.Container());
  EXPECT_EQ(map.Container()->FigureWork().Cut(), 0);
  EXPECT_GE(map.Container()->FigureWork().Total(), 4 * kVertices);
  QTemporaryDir dir;
  CompositionPrinter().setOutputFormat(QPrinter::PdfFormat);
  CompositionPrinter().setOutputFileName(dir.filePath(QStringLiteral("line.pdf")));
  {
    TFigureWork work(ExportFigureWorkLimit, ExportWorkLimit);
    const TFigureWorkScope scope(&work);
    map.Container()->PrintView(QStringLiteral("P"));
    EXPECT_EQ(work.Cut(), 0);
    EXPECT_GE(work.Total(), 4 * kVertices);
  }
  CompositionPrinter().setOutputFileName(QString());
}

// Watches the progress windows of exports and prints: counts those shown
// and, when asked to, presses "Отмена" on one as soon as it is up (the job
// lets events through while it draws).
class TProgressWatch : public QObject {
 public:
  explicit TProgressWatch(bool Cancel) : FCancel(Cancel) {
    qApp->installEventFilter(this);
    if (FCancel) {
      QObject::connect(&FTimer, &QTimer::timeout, [this] { Press(); });
      FTimer.start(0);
    }
  }
  ~TProgressWatch() override { qApp->removeEventFilter(this); }
  int Shown() const { return FShown; }
  int Pressed() const { return FPressed; }
  // The last value a progress window showed.
  int LastValue() const { return FLastValue; }
  QStringList Titles() const { return FTitles; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QProgressDialog*>(Watched)) {
        ++FShown;
        FTitles << dialog->windowTitle();
        if (auto* bar = dialog->findChild<QProgressBar*>())
          QObject::connect(bar, &QProgressBar::valueChanged, this, [this](int Value) { FLastValue = Value; });
      }
    return false;
  }

 private:
  void Press() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QProgressDialog*>(top);
      if (!dialog || !dialog->isVisible() || dialog->wasCanceled()) continue;
      for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Отмена")) {
          QTest::mouseClick(button, Qt::LeftButton);
          ++FPressed;
        }
    }
  }

  bool FCancel;
  QTimer FTimer;
  int FShown = 0, FPressed = 0, FLastValue = 0;
  QStringList FTitles;
};

// A long export (the comb above is refused at its first part and ends at
// once; many lines within their limits draw for long) shows its progress;
// "Отмена" ends it in every format drawn anew with no file written (an old
// one kept as it was) and the note saying so, also through the menu, where
// the user is told. A small map's export is over before any progress shows.
TEST(MapExport, ALongExportShowsItsProgressAndOtmenaEndsIt) {
  QTemporaryDir dir;
  const QByteArray old("the map of last week\n");
  {
    TFrameworkMap map(ZigzagProject(12, 400));
    ASSERT_TRUE(map.Container());
    const std::pair<TMapExportFormat, const char*> formats[] = {
        {TMapExportFormat::Dxf, "lines.dxf"}, {TMapExportFormat::Svg, "lines.svg"},
        {TMapExportFormat::Pdf, "lines.pdf"}, {TMapExportFormat::Emf, "lines.emf"},
        {TMapExportFormat::Wmf, "lines.wmf"}};
    bool keepOld = false;
    for (const auto& [format, name] : formats) {
      SCOPED_TRACE(name);
      const QString file = dir.filePath(QString::fromLatin1(name));
      keepOld = !keepOld;
      if (keepOld) SaveFileContents(file, old);
      TProgressWatch watch(true);
      const QString note = ExportMapView(*map.Container(), format, file);
      EXPECT_EQ(watch.Shown(), 1);
      EXPECT_EQ(watch.Pressed(), 1);
      EXPECT_EQ(watch.Titles(), QStringList{QStringLiteral("Экспорт карты")});
      EXPECT_EQ(note, QStringLiteral("Экспорт карты прерван"));
      if (keepOld) EXPECT_EQ(ReadAll(file), old);
      else EXPECT_FALSE(QFile::exists(file));
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), keepOld ? 1 : 0) << "no temporary left";
      QFile::remove(file);
    }

    {
      // Through the menu: the user is told.
      const QString file = dir.filePath(QStringLiteral("menu.pdf"));
      ui::ScriptedAnswers answers;
      answers.AnswerFile(file).Answer(ui::mrOk);
      TProgressWatch watch(true);
      map.MenuItem(QStringLiteral("Карты/Экспорт карты/Документ PDF..."))->trigger();
      EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
      EXPECT_EQ(answers.LastText(), QStringLiteral("Экспорт карты прерван"));
      EXPECT_EQ(watch.Pressed(), 1);
      EXPECT_FALSE(QFile::exists(file));
    }
    // Left to run, it ends whole, the progress shown on the way.
    TProgressWatch uncancelled(false);
    const QString whole = dir.filePath(QStringLiteral("whole.svg"));
    EXPECT_EQ(ExportMapView(*map.Container(), TMapExportFormat::Svg, whole), QString());
    EXPECT_EQ(uncancelled.Shown(), 1);
    EXPECT_GT(QFileInfo(whole).size(), 0);
  }
  TFrameworkMap plain;
  ASSERT_TRUE(plain.Container());
  for (const auto& [format, name] : {std::pair{TMapExportFormat::Png, "plain.png"}, {TMapExportFormat::Dxf, "plain.dxf"},
                                     {TMapExportFormat::Pdf, "plain.pdf"}}) {
    SCOPED_TRACE(name);
    TProgressWatch watch(false);
    EXPECT_EQ(ExportMapView(*plain.Container(), format, dir.filePath(QString::fromLatin1(name))), QString());
    EXPECT_EQ(watch.Shown(), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name))));
  }
}

// A DXF export converts the view's picture into a drawing and writes it
// within the export's work, its progress going on all the while (both once
// ran after the progress window's last step, with no limit and no
// "Отмена": a map of millions of segments took a minute to write).
TEST(MapExport, ADxfExportCountsItsConversionAndWriting) {
  QTemporaryDir dir;
  TFrameworkMap map(ZigzagProject(12, 400));
  ASSERT_TRUE(map.Container());
  int drawn = 0;
  {
    TProgressWatch watch(false);
    EXPECT_EQ(ExportMapView(*map.Container(), TMapExportFormat::Emf, dir.filePath(QStringLiteral("lines.emf"))),
              QString());
    ASSERT_EQ(watch.Shown(), 1);
    drawn = watch.LastValue();
  }
  TProgressWatch watch(false);
  const QString file = dir.filePath(QStringLiteral("lines.dxf"));
  EXPECT_EQ(ExportMapView(*map.Container(), TMapExportFormat::Dxf, file), QString());
  ASSERT_EQ(watch.Shown(), 1);
  // The same drawing, then its 4,800 vertices written, and their conversion.
  EXPECT_GE(watch.LastValue() - drawn, 12 * 400 * DxfVertexWork - 2 * TDrawingWork::ProgressStep);
  EXPECT_LE(watch.LastValue(), ExportWorkLimit);
  EXPECT_TRUE(ReadAll(file).contains("LWPOLYLINE"));
}

// A map whose drawing alone would take the whole export's limit (80 lines
// zigzagging across the view): the DXF holds the part drawn, converted and
// written within the share its drawing left (it once got none: one insert
// of an empty block), and the user is told the map is not whole; the SVG
// and PDF show their progress to the end, their files' finishing counted
// past the drawing.
TEST(MapExport, AMapDrawnToTheLimitIsExportedInPartInEveryStage) {
  QTemporaryDir dir;
  TFrameworkMap map(ZigzagProject(80, 400));
  ASSERT_TRUE(map.Container());
  {
    TProgressWatch watch(false);
    const QString file = dir.filePath(QStringLiteral("lines.dxf"));
    const QString note = ExportMapView(*map.Container(), TMapExportFormat::Dxf, file);
    EXPECT_TRUE(note.startsWith(QStringLiteral("Карта выведена не полностью"))) << note.toStdString();
    const QByteArray dxf = ReadAll(file);
    // Before, the 12 polylines the drawing's last 40,000 units left room for.
    EXPECT_GE(dxf.count("LWPOLYLINE"), 200) << "the lines drawn";
    EXPECT_EQ(watch.LastValue(), ExportWorkLimit);
  }
  for (const auto& [format, name] : {std::pair{TMapExportFormat::Svg, "lines.svg"}, {TMapExportFormat::Pdf, "lines.pdf"}}) {
    SCOPED_TRACE(name);
    TProgressWatch watch(false);
    const QString file = dir.filePath(QString::fromLatin1(name));
    const QString note = ExportMapView(*map.Container(), format, file);
    EXPECT_TRUE(note.startsWith(QStringLiteral("Карта выведена не полностью"))) << note.toStdString();
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_EQ(watch.Shown(), 1);
    EXPECT_EQ(watch.LastValue(), ExportWorkLimit) << "progress to the end";
  }
}

// Presses "Отмена" on an export's progress window once it shows At or
// more, and keeps the clocks of that moment: the time from the press to the
// export's return is what the user waits. At past the export's limit:
// nothing pressed, the clocks kept from the last value short of the end
// (how long the window last went without a chance to cancel).
class TCancelAt : public QObject {
 public:
  explicit TCancelAt(int64_t At) : FAt(At) { qApp->installEventFilter(this); }
  ~TCancelAt() override { qApp->removeEventFilter(this); }
  bool Pressed() const { return FPressed; }
  int PressedAt() const { return FPressedAt; }
  double WallSince() const { return FWall.isValid() ? FWall.nsecsElapsed() * 1e-9 : -1; }
  double CpuSince() const { return tavex::ThreadCpuSeconds() - FCpu; }
  // The counted work the export still reported after the press.
  int WorkAfterPress() const { return FLastAfterPress - FPressedAt; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QProgressDialog*>(Watched))
        if (auto* bar = dialog->findChild<QProgressBar*>())
          QObject::connect(bar, &QProgressBar::valueChanged, this, [this, dialog](int Value) {
            if (FPressed) FLastAfterPress = std::max(FLastAfterPress, Value);
            if (FPressed || Value < FAt) {
              // Not pressing: the clocks kept from the last value before the end.
              if (FAt > ExportWorkLimit && Value < ExportWorkLimit) {
                FWall.start();
                FCpu = tavex::ThreadCpuSeconds();
              }
              return;
            }
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
              if (button->text() == QStringLiteral("Отмена")) {
                FPressed = true;
                FPressedAt = Value;
                FLastAfterPress = Value;
                FWall.start();
                FCpu = tavex::ThreadCpuSeconds();
                QTest::mouseClick(button, Qt::LeftButton);
              }
          });
    return false;
  }

 private:
  int64_t FAt;
  bool FPressed = false;
  int FPressedAt = 0;
  int FLastAfterPress = 0;
  QElapsedTimer FWall;
  double FCpu = 0;
};

// A map whose drawing spends the export's limit, its PDF and SVG cancelled
// early in the drawing and late in it: each returns within half a second of
// the press (its CPU) and within the work of one progress step (counted, so a
// loaded machine changes nothing), no file is left and the note says so.
// Left to run, the file's finishing
// after the last progress short of the end (the one stretch with no chance
// to cancel) is as short.
TEST(MapExport, OtmenaEndsAPdfOrSvgExportWithinHalfASecondInEveryStage) {
  QTemporaryDir dir;
  TFrameworkMap map(ZigzagProject(80, 400));
  ASSERT_TRUE(map.Container());
  const std::pair<const char*, int64_t> points[] = {
      {"early in the drawing", ExportWorkLimit / 10},
      {"late in the drawing", ExportWorkLimit * 9 / 20},
      {"finishing the file", ExportWorkLimit + 1}};
  for (const auto& [format, name] : {std::pair{TMapExportFormat::Svg, "lines.svg"}, {TMapExportFormat::Pdf, "lines.pdf"}})
    for (const auto& [stage, at] : points) {
      SCOPED_TRACE(std::string(name) + ", " + stage);
      const QString file = dir.filePath(QString::fromLatin1(name));
      TCancelAt cancel(at);
      const QString note = ExportMapView(*map.Container(), format, file);
      const double cpu = cancel.CpuSince(), wall = cancel.WallSince();
      std::printf("[ cancel   ] %s, %s (at %d): %.3f s CPU, %.3f s wall\n", name, stage, cancel.PressedAt(), cpu,
                  wall);
      EXPECT_LT(cpu, 0.5);
      ASSERT_GE(wall, 0) << "a progress value seen";
      // Half a second's drawing is 2,000,000 counted operations.
      EXPECT_LE(cancel.WorkAfterPress(), 2000000);
      if (at > ExportWorkLimit) {
        EXPECT_FALSE(cancel.Pressed());
        EXPECT_GT(QFileInfo(file).size(), 0);
        QFile::remove(file);
        continue;
      }
      ASSERT_TRUE(cancel.Pressed());
      EXPECT_EQ(note, QStringLiteral("Экспорт карты прерван"));
      EXPECT_FALSE(QFile::exists(file));
      EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "no temporary left";
    }
}

// A long print: the progress shows with the print's caption, "Отмена"
// ends the job (a PDF printer's file of it is not left) and the user is
// told; a small map prints with no progress shown.
TEST(MapPrint, ALongPrintShowsItsProgressAndOtmenaEndsIt) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("printed.pdf"));
  const auto toPdf = [&](QDialog& d) {
    auto* dialog = qobject_cast<QPrintDialog*>(&d);
    d.done(QDialog::Accepted);
    if (dialog) {
      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog->printer()->setOutputFileName(file);
    }
    return ui::mrOk;
  };
  {
    TFrameworkMap map(ZigzagProject(12, 400));
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(toPdf).Answer(ui::mrOk);
    TProgressWatch watch(true);
    map.MenuItem(QStringLiteral("Карты/Печать карты..."))->trigger();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
    EXPECT_EQ(answers.LastText(), QStringLiteral("Печать карты прервана"));
    EXPECT_EQ(watch.Titles(), QStringList{QStringLiteral("Печать карты")});
    EXPECT_EQ(watch.Pressed(), 1);
    EXPECT_FALSE(QFile::exists(file)) << "the PDF printer's part of a page is not left";
  }
  QFile::remove(file);
  {
    TFrameworkMap map;
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(toPdf);
    TProgressWatch watch(false);
    map.MenuItem(QStringLiteral("Карты/Печать карты..."))->trigger();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
    EXPECT_EQ(answers.Questions().size(), 1) << "nothing told";
    EXPECT_EQ(watch.Shown(), 0);
    EXPECT_TRUE(QFile::exists(file));
  }
  CompositionPrinter().setOutputFileName(QString());
}

TEST(MapPrint, ThePrintDialogsPrinterGetsThePage) {
  TFrameworkMap map;
  QAction* print = map.MenuItem(QStringLiteral("Карты/Печать карты..."));
  ASSERT_TRUE(print);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("printed.pdf"));
  {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog([&](QDialog& d) {
      auto* dialog = qobject_cast<QPrintDialog*>(&d);
      EXPECT_TRUE(dialog);
      // What the user's choice of the PDF printer and its file amounts to.
      d.done(QDialog::Accepted);
      if (dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(file);
      }
      return ui::mrOk;
    });
    print->trigger();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  }
  ASSERT_TRUE(QFile::exists(file));
  TAVEX_REQUIRE_PEER("pdfinfo", "poppler-utils");
  const auto r = testing::RunPeer(QStringLiteral("pdfinfo"), {file});
  ASSERT_TRUE(r.Ok()) << r.Failure();
  EXPECT_TRUE(QString::fromUtf8(r.Out).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << r.Out.toStdString();
  EXPECT_TRUE(QString::fromUtf8(r.Out).contains(QStringLiteral("Схема"))) << "the map's name is the document's title";
  TAVEX_REQUIRE_PEER("pdftoppm", "poppler-utils");
  const auto png = testing::RunPeer(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                     QStringLiteral("-singlefile"), file, dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(png.Ok()) << png.Failure();
  // The line is drawn at the printer's resolution, as wide as on screen.
  EXPECT_GT(InkedPixels(QImage(dir.filePath(QStringLiteral("page.png")))), 300) << "the map is on the page";

  // A cancelled dialog prints nothing.
  QFile::remove(file);
  ui::ScriptedAnswers cancel;
  cancel.AnswerDialog(ui::mrCancel);
  print->trigger();
  EXPECT_FALSE(QFile::exists(file));
  CompositionPrinter().setOutputFileName(QString());
}

// The plug-in's commands show the library's pictures: toolbar buttons,
// menu items and modes carry their image index and an icon.
TEST(MapCommands, PluginCommandsShowTheLibrarysPictures) {
  TFrameworkMap map;
  auto editor = map.App->ActiveMapEditor();
  ComPtr<IAction> find = editor->Actions()->Add("TavexSoft_OrvistaPower_Search");
  find->SetCaption("Поиск...");
  find->SetImageIndex(2884);
  ComPtr<IMenuItem> menu = editor->Menus()->FindOrAdd("MenuOrvistaPower", -1);
  menu->SetCaption("Orvista/Power");
  ComPtr<IMenuItem> search = menu->Add("Search", -1);
  search->SetActionName("TavexSoft_OrvistaPower_Search");
  search->SetCaption("Поиск...");
  ComPtr<IUserToolbar> bar = map.Item->Toolbars()->Add();
  bar->SetCaption("Orvista/Power");
  bar->InsertButton(0, tbkMapCommand, "TavexSoft_OrvistaPower_Search", "", "", 2884);
  editor->Map()->AddMode("OVPower_QuickInfo")->SetImageIndex(344);
  map.Window.IdleTick();

  QAction* item = nullptr;  // the menu's title has a slash of its own
  for (QAction* top : map.Window.menuBar()->actions())
    if (top->text() == QStringLiteral("Orvista/Power") && top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->text() == QStringLiteral("Поиск...")) item = a;
  ASSERT_TRUE(item);
  EXPECT_EQ(item->property("imageIndex").toInt(), 2884);
  EXPECT_FALSE(item->icon().isNull());
  int pictured = 0;
  for (QToolBar* t : map.Window.findChildren<QToolBar*>())
    for (QAction* a : t->actions()) {
      if (!a->property("imageIndex").isValid()) continue;
      ++pictured;
      EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
      EXPECT_FALSE(TTavexImageLibrary::IsGeneratedImage(a->property("imageIndex").toInt())) << a->text().toStdString();
      EXPECT_EQ(a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
                TTavexImageLibrary::StandardImage(a->property("imageIndex").toInt()))
          << a->text().toStdString();
    }
  EXPECT_EQ(pictured, 2);  // the search button and the quick information mode
}

}  // namespace
}  // namespace tavex::host
