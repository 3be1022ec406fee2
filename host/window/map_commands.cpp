#include "host/window/map_commands.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPointer>
#include <algorithm>
#include <functional>

#include "controls/drawing/metafile_writer.h"
#include "core/geometry/rects.h"
#include "core/images/tavex_images.h"
#include "framework/compositions/composition_cache.h"
#include "framework/coordinates/figure_work.h"
#include "framework/coordinates/model_units.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/drawings/metafile_parser.h"
#include "framework/mapwindow/composition_render.h"
#include "framework/mapwindow/container.h"
#include "framework/rasters/raster_kinds.h"
#include "platform/system/exception.h"
#include "platform/system/save_file.h"
#include "platform/ui/dialogs.h"

namespace tavex::host {

namespace {

struct TFormatRow {
  TMapExportFormat Format;
  const char* Caption;
  const char* Filter;
  const char* Suffix;
};

constexpr TFormatRow kFormats[] = {
    {TMapExportFormat::Png, "Рисунок PNG...", "Рисунки PNG (*.png)", "png"},
    {TMapExportFormat::Dxf, "Чертёж DXF...", "Чертежи AutoCAD DXF (*.dxf)", "dxf"},
    {TMapExportFormat::Svg, "Рисунок SVG...", "Рисунки SVG (*.svg)", "svg"},
    {TMapExportFormat::Pdf, "Документ PDF...", "Документы PDF (*.pdf)", "pdf"},
    {TMapExportFormat::Emf, "Метафайл EMF...", "Расширенные метафайлы (*.emf)", "emf"},
    {TMapExportFormat::Wmf, "Метафайл WMF...", "Метафайлы Windows (*.wmf)", "wmf"},
};

const TFormatRow& Row(TMapExportFormat Format) {
  for (const TFormatRow& row : kFormats)
    if (row.Format == Format) return row;
  return kFormats[0];
}

// The visible part of the map as the window places it: its pixel size and
// the model's scale and corner.
struct TMapPlace {
  int Width = 1, Height = 1;
  double Scale = 1;
  TFlatPoint Origin;
};

TMapPlace VisiblePlace(TCustomContainer& Window) {
  const TFlatRect extent = Window.VisibleFlatExtent();
  if (IsEmptyModelRect(extent) || !(extent.Xmax > extent.Xmin))
    throw Exception(QStringLiteral("На карте нечего выводить"));
  TMapPlace place;
  place.Width = qMax(1, Window.width());
  place.Scale = place.Width / (extent.Xmax - extent.Xmin);
  place.Height = qMax(1, int(std::lround((extent.Ymax - extent.Ymin) * place.Scale)));
  place.Origin = TFlatPoint{extent.Xmin, extent.Ymax};
  return place;
}

// The map drawn anew on a device of the window's pixel size at the screen's
// 96 dpi, so that it shows what the window shows: the same place, line
// widths, symbols and labels.
void DrawVisibleMap(QPainter& Painter, TCustomContainer& Window, const TMapPlace& Place, bool Transparent) {
  TFlatPoint origin = Place.Origin;
  Painter.setClipRect(QRect(0, 0, Place.Width, Place.Height));
  DrawCompositionImage(&Painter, Place.Width, Place.Height, &Window, Transparent, origin, Place.Scale, false, false,
                       false, 4);
}

// The visible part of the map on an enhanced metafile. (The composition
// image's own metafile takes its resolution from the map's units, which for
// a map of unknown units leaves the header's reference device too coarse to
// place the picture by.)
QByteArray MapMetafile(TCustomContainer& Window) {
  const TMapPlace place = VisiblePlace(Window);
  TEmfRecorder recorder(QSize(place.Width, place.Height), 96, QStringLiteral("Карта"));
  {
    QPainter painter(&recorder);
    DrawVisibleMap(painter, Window, place, true);
  }
  return recorder.Bytes();
}

// The visible part of the map as an SVG picture of the window's size,
// written into Buffer (open).
QByteArray MapSvg(TCustomContainer& Window, QBuffer& buffer) {
  const TMapPlace place = VisiblePlace(Window);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(QSize(place.Width, place.Height));
  svg.setViewBox(QRect(0, 0, place.Width, place.Height));
  svg.setResolution(96);
  svg.setTitle(QStringLiteral("Карта"));
  {
    QPainter painter;
    if (!painter.begin(&svg)) throw Exception(QStringLiteral("Не удалось начать рисунок SVG"));
    DrawVisibleMap(painter, Window, place, false);
  }
  return buffer.data();
}

// The visible part of the map as a one-page PDF document of the window's
// size (a pixel is a point at 96 dpi), written into Buffer (open).
QByteArray MapPdf(TCustomContainer& Window, QBuffer& buffer) {
  const TMapPlace place = VisiblePlace(Window);
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(96);
    pdf.setPageSize(QPageSize(QSizeF(place.Width, place.Height) * 72.0 / 96.0, QPageSize::Point,
                              QStringLiteral("Карта"), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    pdf.setTitle(QStringLiteral("Карта"));
    pdf.setCreator(QStringLiteral("TavexGIS"));
    QPainter painter;
    if (!painter.begin(&pdf)) throw Exception(QStringLiteral("Не удалось начать документ PDF"));
    DrawVisibleMap(painter, Window, place, false);
  }
  return buffer.data();
}

// An export or a print shows its progress once it has run this long, or
// once it has done a quarter of a second's drawing however fast it went; a
// small map's is over before either and shows nothing.
constexpr int kProgressDelayMs = 500;
constexpr int64_t kProgressShowWork = FigureWorkLimit / 2;

// An export or a print draws the view in one go, with no Esc between its
// figures: each figure and the whole have limits of their own, and what was
// left out is told. Past a short while a progress window shows the work
// done against the whole limit; its "Отмена" cancels the rest of the job.
class TExportWork {
 public:
  // Caption: the command's, the progress window's title; CancelNote, what
  // the note says once cancelled; OnCancel runs as the user cancels.
  // Drawing: the share of the export's limit its drawing may spend; the
  // stages after it (a DXF's conversion and writing, a file's finishing)
  // have the rest.
  TExportWork(const QString& Caption, const QString& CancelNote, QWidget* Parent,
              std::function<void()> OnCancel = {}, int64_t Drawing = ExportWorkLimit)
      : FCaption(Caption), FCancelNote(CancelNote), FParent(Parent), FOnCancel(std::move(OnCancel)),
        Work(ExportFigureWorkLimit, Drawing) {
    FClock.start();
    Work.SetProgress([this](int64_t Total) { return Step(Total); });
  }
  ~TExportWork() { delete FDialog.data(); }
  TExportWork(const TExportWork&) = delete;
  TExportWork& operator=(const TExportWork&) = delete;

  bool Cancelled() const { return Work.Cancelled() || FCancelledAfter; }
  QString Note() const {
    if (Cancelled()) return FCancelNote;
    return CutNote(Work);
  }
  // The job ended: its progress shown to the end.
  void Finished() {
    if (FDialog && !Cancelled()) FDialog->setValue(int(ExportWorkLimit));
  }
  // Progress of the job's work after its drawing (a DXF's conversion and
  // writing, counted by a work of their own): Done units past what the
  // drawing counted. False once cancelled.
  bool ProgressAfter(int64_t Done) {
    if (!Cancelled() && !Step(Work.Total() + Done)) FCancelledAfter = true;
    return !Cancelled();
  }
  // What a drawing under Drawn left out, with its own limits.
  static QString CutNote(const TFigureWork& Drawn) {
    if (Drawn.WholeStopped())
      return QStringLiteral("Карта выведена не полностью: её рисование требует больше %L1 операций")
          .arg(std::max(Drawn.WholeLimit(), ExportWorkLimit));
    if (Drawn.Cut() > 0)
      return QStringLiteral("Карта выведена не полностью: фигуры (%L1) требуют больше %L2 операций рисования каждая")
          .arg(Drawn.Cut())
          .arg(Drawn.Limit());
    return QString();
  }

 private:
  // At each mark of the work: the window shown when due, its value set and
  // the events let through, so that its button is pressed.
  bool Step(int64_t Total) {
    if (!FDialog) {
      if (Total < kProgressShowWork && FClock.elapsed() < kProgressDelayMs) return true;
      FDialog = new QProgressDialog(QStringLiteral("Рисование карты..."), QStringLiteral("Отмена"), 0,
                                    int(ExportWorkLimit), FParent ? FParent->window() : nullptr);
      FDialog->setWindowTitle(FCaption);
      // The map and its window stay as they are while the job draws them.
      FDialog->setWindowModality(Qt::ApplicationModal);
      FDialog->setAutoClose(false);
      FDialog->setAutoReset(false);
      FDialog->setMinimumDuration(0);
      FDialog->show();
    }
    FDialog->setValue(int(std::min(Total, ExportWorkLimit)));
    QCoreApplication::processEvents();
    if (FDialog && !FDialog->wasCanceled()) return true;
    if (FOnCancel) FOnCancel();
    return false;
  }

  QString FCaption, FCancelNote;
  QPointer<QWidget> FParent;
  std::function<void()> FOnCancel;
  QElapsedTimer FClock;
  QPointer<QProgressDialog> FDialog;
  bool FCancelledAfter = false;

 public:
  TFigureWork Work;
  TFigureWorkScope Scope{&Work};
};

// The bytes of a picture or document in memory, as its writer ends it (an
// SVG's text, a PDF's compressed pages): each megabyte is progress of the
// export past its drawing, and once the export is cancelled the rest is
// refused (nothing is written then), so that the writer's own loop ends.
class TFinishingBuffer : public QBuffer {
 public:
  explicit TFinishingBuffer(std::function<bool(int64_t Bytes)> Progress) : FProgress(std::move(Progress)) {}

 protected:
  qint64 writeData(const char* Data, qint64 Size) override {
    if (FRefused) return -1;
    const qint64 written = QBuffer::writeData(Data, Size);
    FBytes += std::max<qint64>(written, 0);
    if (FBytes >= FNext) {
      FNext = FBytes + ProgressBytes;
      if (FProgress && !FProgress(FBytes)) FRefused = true;
    }
    return written;
  }

 private:
  static constexpr qint64 ProgressBytes = 1 << 20;
  std::function<bool(int64_t)> FProgress;
  qint64 FBytes = 0, FNext = ProgressBytes;
  bool FRefused = false;
};

// What the finishing of a file counts a byte, against the export's limit:
// a unit of drawing makes some ten bytes of SVG or PDF.
constexpr int64_t FinishingBytesPerUnit = 8;

// Aside and renamed: a full disk leaves the old file and says why.
void WriteBytes(const QString& FileName, const QByteArray& Bytes) { SaveFileContents(FileName, Bytes); }

}  // namespace

QIcon HostImageIcon(int index) {
  if (index < 0) return {};
  return QIcon(QPixmap::fromImage(TTavexImageLibrary::StandardImage(index)));
}

void SetActionImage(QAction* Action, int index) {
  if (!Action || index < 0) return;
  Action->setIcon(HostImageIcon(index));
  Action->setProperty("imageIndex", index);
}

QString MapExportFilter(TMapExportFormat Format) { return QString::fromUtf8(Row(Format).Filter); }
QString MapExportSuffix(TMapExportFormat Format) { return QString::fromLatin1(Row(Format).Suffix); }

QString ExportMapView(TCustomContainer& Window, TMapExportFormat Format, const QString& FileName) {
  if (FileName.isEmpty()) throw Exception(QStringLiteral("Не задано имя файла"));
  // Each format is drawn whole before its file is written: a cancelled
  // export writes nothing and leaves the old file. The stages after the
  // drawing have a share of the export's limit of their own: a DXF's
  // conversion and writing (given what a drawing to the limit left, none,
  // a map drawn whole was written as an empty drawing), an SVG's or PDF's
  // finishing, which Qt does in one go after the drawing (an SVG's units
  // cost about twice a PDF's, a PDF's compression seconds more).
  const bool staged =
      Format == TMapExportFormat::Dxf || Format == TMapExportFormat::Svg || Format == TMapExportFormat::Pdf;
  TExportWork work(QStringLiteral("Экспорт карты"), QStringLiteral("Экспорт карты прерван"), &Window, {},
                   staged ? ExportWorkLimit / 2 : ExportWorkLimit);

  const auto write = [&](const QByteArray& Bytes) {
    if (!work.Cancelled()) WriteBytes(FileName, Bytes);
    return work.Note();
  };
  switch (Format) {
    case TMapExportFormat::Png:
      // The window's own picture, drawn under the window's limits: nothing
      // long is left to cancel, and what the window left out of it is told.
      Window.ScreenshotToFile(FileName, ffPng, 1);
      return work.Note().isEmpty() ? TExportWork::CutNote(Window.FigureWork()) : work.Note();
    case TMapExportFormat::Emf:
      return write(MapMetafile(Window));
    case TMapExportFormat::Wmf: {
      const QByteArray metafile = MapMetafile(Window);
      return write(work.Cancelled() ? QByteArray() : EmfToWmf(metafile));
    }
    case TMapExportFormat::Svg:
    case TMapExportFormat::Pdf: {
      TFinishingBuffer buffer([&](int64_t Bytes) { return work.ProgressAfter(Bytes / FinishingBytesPerUnit); });
      buffer.open(QIODevice::WriteOnly);
      const QByteArray bytes = Format == TMapExportFormat::Svg ? MapSvg(Window, buffer) : MapPdf(Window, buffer);
      work.Finished();
      return write(bytes);
    }
    case TMapExportFormat::Dxf:
      break;
  }
  // The drawing lies on the map's visible extent: a DXF keeps the map's
  // coordinates.
  const TFlatRect extent = Window.VisibleFlatExtent();
  const QByteArray metafile = MapMetafile(Window);
  if (work.Cancelled()) return work.Note();
  TDwgDatabase drawing;
  TModelParallelogram place;
  place.Corners = {TModelPoint{extent.Xmin, extent.Ymax}, TModelPoint{extent.Xmin, extent.Ymin},
                   TModelPoint{extent.Xmax, extent.Ymin}};
  // Its conversion and writing count against what the drawing left of the
  // export's work, with its progress and "Отмена" (a metafile of millions
  // of segments once took a minute to write, with neither). The conversion
  // may take half of it; the writing, several times dearer a vertex, what
  // the conversion left.
  const int64_t room = std::max<int64_t>(0, ExportWorkLimit - work.Work.Total());
  TDrawingWork convert(room / 2);
  convert.OnProgress = [&](TDrawingWork& Convert) {
    if (!work.ProgressAfter(Convert.Done())) Convert.Cancel();
  };
  // As a block inserted at the extent's corner: the converted entities are
  // relative to that corner.
  ParseMetafile(drawing.ModelSpace(), QStringLiteral("0"), metafile, place, true, QStringLiteral("Map"), &convert);
  if (work.Cancelled()) return work.Note();
  TDrawingWork writing(room - convert.Done());
  writing.OnProgress = [&](TDrawingWork& Writing) {
    if (!work.ProgressAfter(convert.Done() + Writing.Done())) Writing.Cancel();
  };
  SaveDrawingDxf(drawing, FileName, TDxfVersion::R2000, &writing);
  work.Finished();
  if (!work.Note().isEmpty() || !(convert.OverLimit() || writing.OverLimit())) return work.Note();
  return QStringLiteral("Карта выведена не полностью: её рисование требует больше %L1 операций")
      .arg(ExportWorkLimit);
}

bool ExportMapViewAsked(TCustomContainer& Window, TMapExportFormat Format, const QString& MapName) {
  const QString caption = QStringLiteral("Экспорт карты");
  ui::TFileDialogOptions options;
  options.Caption = caption;
  options.FileName = (MapName.isEmpty() ? QStringLiteral("Карта") : MapName) + QLatin1Char('.') + MapExportSuffix(Format);
  options.Filter = MapExportFilter(Format);
  options.DefaultSuffix = MapExportSuffix(Format);
  const QString file = ui::SaveFileName(options);
  if (file.isEmpty()) return false;
  QString note;
  try {
    note = ExportMapView(Window, Format, file);
  } catch (const Exception& e) {
    ui::MessageDlg(e.Message(), ui::mtWarning, ui::mbOKOnly, caption);
    return false;
  }
  if (!note.isEmpty()) ui::MessageDlg(note, ui::mtWarning, ui::mbOKOnly, caption);
  return true;
}

bool PrintMapView(TCustomContainer& Window, const QString& Title, QWidget* Parent) {
  QPrintDialog dialog(&CompositionPrinter(), Parent);
  dialog.setWindowTitle(QStringLiteral("Печать карты"));
  if (ui::ShowModal(dialog) != ui::mrOk) return false;
  QString note;
  {
    // Cancelled, the printer drops the job where it can; Qt's PDF and CUPS
    // printers cannot and end the page drawn so far: a PDF file of it goes.
    const TExportWork work(QStringLiteral("Печать карты"), QStringLiteral("Печать карты прервана"), Parent,
                           [] { CompositionPrinter().abort(); });
    Window.PrintView(Title);
    note = work.Note();
    const QPrinter& printer = CompositionPrinter();
    if (work.Cancelled() && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
      QFile::remove(printer.outputFileName());
  }
  if (!note.isEmpty()) ui::MessageDlg(note, ui::mtWarning, ui::mbOKOnly, QStringLiteral("Печать карты"));
  return true;
}

void AddMapOutputCommands(QMenu* Menu, TCustomContainer* Window, const QString& MapName, QWidget* Parent) {
  QMenu* exportMenu = Menu->addMenu(QStringLiteral("Экспорт карты"));
  SetActionImage(exportMenu->menuAction(), 329);
  exportMenu->setEnabled(Window != nullptr);
  for (const TFormatRow& row : kFormats) {
    const TMapExportFormat format = row.Format;
    exportMenu->addAction(QString::fromUtf8(row.Caption), Parent, [Window, format, MapName] {
      if (Window) ExportMapViewAsked(*Window, format, MapName);
    });
  }
  QAction* print = Menu->addAction(QStringLiteral("Печать карты..."), Parent, [Window, MapName, Parent] {
    if (Window) PrintMapView(*Window, MapName, Parent);
  });
  print->setEnabled(Window != nullptr);
}

}  // namespace tavex::host
