#include "framework/previews/drawing_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

#include "controls/kit/kit.h"
#include "framework/drawings/dwg_drawing.h"
#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_output.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/standard_modes.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace drawing_dialogs_test {

class DrawingDialogs : public ::testing::Test {
 protected:
  void SetUp() override { SetManualKitTimers(true); }
  void TearDown() override { SetManualKitTimers(false); }
  QString Path(const QString& Name) const { return QDir(Dir.path()).filePath(Name); }
  void Touch(const QString& Name) {
    QFile f(Path(Name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  QTemporaryDir Dir;
};

TEST_F(DrawingDialogs, OpenDialogPreviewsADxfOnBlack) {
  const QString dxf = Path(QStringLiteral("plan.dxf"));
  {
    TDwgDatabase db;
    db.ModelSpace().AddLine(TDoublePoint3D{0, 0, 0}, TDoublePoint3D{10, 5, 0})->SetLayer(QStringLiteral("Линии"));
    db.ModelSpace().AddCircle(TDoublePoint3D{3, 3, 0}, 2)->SetLayer(QStringLiteral("Опоры"));
    SaveDrawingDxf(db, dxf, TDxfVersion::R2000);
  }
  Touch(QStringLiteral("broken.dxf"));
  ui::ScriptedAnswers answers;
  TOpenDxfDrawingDialog dialog;
  EXPECT_EQ(dialog.DefaultExt(), QStringLiteral(".dwg"));
  answers.AnswerDialog([&](QDialog&) {
    dialog.SelectionChanged(dxf);
    AdvanceKitTimers(300);
    EXPECT_TRUE(dialog.ValidPicture());
    EXPECT_EQ(dialog.Extension()->TextLabel()->text(), QStringLiteral("Слоёв в чертеже: 3"));
    EXPECT_EQ(dialog.Extension()->Container()->Color(), TColor(0)) << "black background";
    EXPECT_NE(dialog.Drawing(), nullptr);
    dialog.SelectionChanged(Path(QStringLiteral("broken.dxf")));
    AdvanceKitTimers(300);
    EXPECT_FALSE(dialog.ValidPicture());
    EXPECT_EQ(dialog.Drawing(), nullptr);
    EXPECT_EQ(dialog.Extension()->TextLabel()->text(), QStringLiteral("(файл недоступен)"));
    return ui::mrCancel;
  });
  dialog.Execute();
  EXPECT_EQ(answers.Questions().size(), 1) << "no message for the broken file";
  EXPECT_TRUE(answers.Problems().isEmpty());
}

// The DXF reader's fuzz corpus holds the drawings whose inserts multiply;
// its generator writes the large ones.
QString FuzzedDrawing(const char* Name) {
  const QString kept = QStringLiteral(TAVEX_DXF_FUZZ_CORPUS "/") + QString::fromLatin1(Name);
  if (QFileInfo::exists(kept)) return kept;
  return QStringLiteral(TAVEX_DXF_FUZZ_GENERATED "/") + QString::fromLatin1(Name);
}

void DrawToTheEnd(TCustomContainer& View) {
  bool finished = false;
  for (int guard = 0; !finished && guard < 1000; ++guard) View.UpdateContent(kDrawNoTimeLimit, finished);
  ASSERT_TRUE(finished);
}

// Pixels neither the pane's black nor the grey the test gives the drawing's
// own background: the drawing's lines, whatever their colour (black or
// white ones too, which a black pane alone would not show).
int Ink(const QImage& Image) {
  int ink = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QRgb p = Image.pixel(x, y) & 0xFFFFFF;
      ink += p != 0 && p != 0x808080;
    }
  return ink;
}

// Two fuzzed drawings of inserts multiplying to billions of vertices open
// and preview with the program's limits: the part drawn within the limit
// shows, and the message under the view says the rest is missing.
TEST_F(DrawingDialogs, ADrawingOfMultiplyingInsertsPreviewsInPartWithAMessage) {
  for (const char* name : {"solids_in_blocks_squeezed_on_one_axis", "nested_inserts_of_a_long_polyline"}) {
    SCOPED_TRACE(name);
    const QString file = FuzzedDrawing(name);
    ASSERT_TRUE(QFileInfo::exists(file));
    ui::ScriptedAnswers answers;
    TOpenDxfDrawingDialog dialog;
    answers.AnswerDialog([&](QDialog&) {
      dialog.SelectionChanged(file);
      AdvanceKitTimers(300);
      EXPECT_TRUE(dialog.ValidPicture());
      EXPECT_NE(dialog.Drawing(), nullptr);
      if (dialog.Drawing()) dialog.Drawing()->SetBackground(0x808080);
      TContainer* view = dialog.Extension()->Container();
      DrawToTheEnd(*view);
      const TDrawingWork& work = dialog.LastDrawing();
      EXPECT_TRUE(work.OverLimit());
      EXPECT_LE(work.Done(), DrawingWorkLimit);
      EXPECT_GT(work.Done(), DrawingWorkLimit / 2);
      const QLabel* message = dialog.Extension()->DrawingMessage();
      EXPECT_FALSE(message->isHidden());
      EXPECT_TRUE(message->text().startsWith(QStringLiteral("Чертёж показан не полностью"))) << message->text().toStdString();
      EXPECT_FALSE(dialog.Extension()->DrawingProgress()->isVisible()) << "the bar goes when the drawing ends";
      // The squeezed file's extents reach 1e23 units, where its drawing is
      // far less than a pixel: only the polyline shows at this zoom.
      if (QByteArray(name).startsWith("nested")) EXPECT_GT(Ink(*view->Content()), 20) << "the part drawn shows";
      return ui::mrCancel;
    });
    dialog.Execute();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  }
}

// Esc pressed while a long preview draws (the key arrives through the event
// queue while the drawing steps) stops the drawing at its next step, not
// the dialog; the bar showed the progress meanwhile.
TEST_F(DrawingDialogs, EscStopsALongPreviewDrawing) {
  const QString file = FuzzedDrawing("nested_inserts_of_a_long_polyline");
  ui::ScriptedAnswers answers;
  TOpenDxfDrawingDialog dialog;
  answers.AnswerDialog([&](QDialog& d) {
    dialog.SelectionChanged(file);
    AdvanceKitTimers(300);
    EXPECT_TRUE(dialog.ValidPicture());
    int steps = 0;
    int shownPercent = -1;
    dialog.OnDrawingProgress = [&](const TDrawingWork&) {
      ++steps;
      const QProgressBar* bar = dialog.Extension()->DrawingProgress();
      if (bar->isVisible()) shownPercent = bar->value();
      if (steps == 2)
        QCoreApplication::postEvent(&d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    };
    DrawToTheEnd(*dialog.Extension()->Container());
    const TDrawingWork& work = dialog.LastDrawing();
    EXPECT_TRUE(work.Cancelled());
    EXPECT_EQ(steps, 3) << "stopped at the step after the key";
    EXPECT_LT(work.Done(), 4 * TDrawingWork::ProgressStep);
    EXPECT_GE(shownPercent, 0);
    EXPECT_TRUE(d.isVisible()) << "Esc went to the drawing, not to the dialog";
    EXPECT_EQ(dialog.Extension()->DrawingMessage()->text(), QStringLiteral("Рисование чертежа прервано"));
    EXPECT_FALSE(dialog.Extension()->DrawingProgress()->isVisible());
    dialog.OnDrawingProgress = nullptr;
    return ui::mrCancel;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

// Opening a large drawing steps as its drawing does: Esc stops it, and the
// drawing shows as unavailable with the reason under the view; a file
// refused for what it declares says so there too.
TEST_F(DrawingDialogs, OpeningShowsWhyADrawingDidNotOpen) {
  struct TCase {
    const char* Name;
    bool Escape;
    QString Message;
  };
  const TCase cases[] = {
      {"80000_empty_lwpolylines", true, QStringLiteral("Открытие чертежа прервано")},
      {"lwpolyline_declaring_50M_vertices", false,
       QStringLiteral("Ошибка загрузки файла чертежа DWG/DXF: LWPOLYLINE в строке ")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ui::ScriptedAnswers answers;
    TOpenDxfDrawingDialog dialog;
    answers.AnswerDialog([&](QDialog& d) {
      int steps = 0;
      QString shownFormat;
      dialog.OnDrawingProgress = [&](const TDrawingWork&) {
        const QProgressBar* bar = dialog.Extension()->DrawingProgress();
        if (bar->isVisible()) shownFormat = bar->format();
        if (++steps == 2 && c.Escape)
          QCoreApplication::postEvent(&d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
      };
      dialog.SelectionChanged(FuzzedDrawing(c.Name));
      AdvanceKitTimers(300);
      dialog.OnDrawingProgress = nullptr;
      EXPECT_FALSE(dialog.ValidPicture());
      EXPECT_EQ(dialog.Drawing(), nullptr);
      const QLabel* message = dialog.Extension()->DrawingMessage();
      EXPECT_FALSE(message->isHidden());
      EXPECT_TRUE(message->text().startsWith(c.Message)) << message->text().toStdString();
      if (c.Escape) {
        EXPECT_EQ(steps, 3) << "stopped at the step after the key";
        EXPECT_TRUE(shownFormat.startsWith(QStringLiteral("Открытие"))) << shownFormat.toStdString();
        EXPECT_TRUE(d.isVisible()) << "Esc went to the opening, not to the dialog";
      }
      EXPECT_FALSE(dialog.Extension()->DrawingProgress()->isVisible());
      return ui::mrCancel;
    });
    dialog.Execute();
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  }
}


TEST_F(DrawingDialogs, ExportNamesKindsAndTheRememberedFolder) {
  Touch(QStringLiteral("Plan1.pdf"));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(edit, nullptr);
    if (edit) EXPECT_EQ(edit->text(), QStringLiteral("Plan2.pdf"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Экспорт в файл Adobe PDF (Portable Document Format)"));
    return ui::mrOk;
  });
  QString pdf;
  int32_t version = 0;
  ASSERT_TRUE(DwgExportDialog::ToPdf(Path(QStringLiteral("Plan.gdi")), QString(), pdf, version));
  EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("Plan2.pdf"));
  EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(Dir.path()).absoluteFilePath());
  EXPECT_EQ(version, 15);

  // DWG kinds by filter entry: 8 is a 2010 template, 20 an R9 DXF.
  for (auto [entry, type] : {std::pair{8, 50}, std::pair{20, -5}, std::pair{15, 13}}) {
    answers.AnswerDialog([&, entry = entry](QDialog& d) {
      auto& dialog = static_cast<QFileDialog&>(d);
      dialog.selectNameFilter(dialog.nameFilters().value(entry - 1));
      dialog.selectFile(Path(QStringLiteral("out")));
      return ui::mrOk;
    });
    QString dwg;
    int32_t saveAs = 0;
    ASSERT_TRUE(DwgExportDialog::ToDwg(QString(), QStringLiteral("Схема"), dwg, saveAs));
    EXPECT_EQ(saveAs, type) << entry;
  }
  // 5.5 ASCII DWF.
  answers.AnswerDialog([&](QDialog& d) {
    auto& dialog = static_cast<QFileDialog&>(d);
    dialog.selectNameFilter(dialog.nameFilters().value(5));
    return ui::mrOk;
  });
  QString dwf;
  int32_t format = -1, dwfVersion = -1;
  ASSERT_TRUE(DwgExportDialog::ToDwf2D(QString(), QStringLiteral("Схема"), dwf, format, dwfVersion));
  EXPECT_EQ(format, 2);
  EXPECT_EQ(dwfVersion, 55);
  answers.AnswerDialog(ui::mrCancel);
  QString svg = QStringLiteral("old");
  EXPECT_FALSE(DwgExportDialog::ToSvg(QString(), QStringLiteral("Схема"), svg));
  EXPECT_TRUE(svg.isEmpty());
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();

  // The folder of the last export is written at shutdown and read back
  // at the next first use, as by a new run of the program.
  const QString folder = DwgExportDialog::InitialFolder();
  EXPECT_EQ(QFileInfo(folder).absoluteFilePath(), QFileInfo(Dir.path()).absoluteFilePath());
  DwgExportDialog::SaveExportPath();
  EXPECT_EQ(DwgExportDialog::InitialFolder(), folder);
}

}  // namespace drawing_dialogs_test
}  // namespace tavex
