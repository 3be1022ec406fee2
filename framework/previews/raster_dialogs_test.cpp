/*
 * Drives the raster dialogs and parameter forms without a user. A test queues answers in
 * ui::ScriptedAnswers and then calls the code that opens the dialogs, which take the answers in
 * the order they were queued. A callback runs while its dialog is open, so checks of the preview
 * pane sit inside it, and its return value closes the dialog. Pictures go to a temporary directory
 * owned by the fixture, and the preview delay advances through AdvanceKitTimers instead of real
 * time. The RasterForms tests build their forms directly and need none of this.
 */
#include "framework/previews/raster_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "controls/edits/numeric_edits.h"
#include "controls/kit/kit.h"
#include "framework/rasters/raster.h"
#include "platform/system/exception.h"
#include "platform/ui/scripted_answers.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace {

// Counts the files the dialog loads for preview.
class TCountingRasterDialog : public TOpenRasterDialog {
 public:
  // Raised before the inherited load runs, so an attempt that fails counts too; the check with the
  // damaged raster relies on that.
  int Loads = 0;
  QStringList Loaded;

 protected:
  void LoadPreview() override {
    ++Loads;
    Loaded << SavedFilename();
    TOpenRasterDialog::LoadPreview();
  }
};

class RasterDialogs : public ::testing::Test {
 protected:
  // The timer mode is switched by a free function and is not held by the fixture, so TearDown has
  // to switch it off or later tests would run with timers that move only by hand.
  void SetUp() override { SetManualKitTimers(true); }
  void TearDown() override { SetManualKitTimers(false); }
  // The file format follows from the extension in Name, since save is given no format. EXPECT is
  // used because the ASSERT macros return void and cannot stand in a function that returns a
  // QString.
  QString Picture(const QString& Name, int W, int H) {
    const QString path = QDir(FDir.path()).filePath(Name);
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    EXPECT_TRUE(image.save(path));
    return path;
  }
  QString Path(const QString& Name) const { return QDir(FDir.path()).filePath(Name); }
  // GoogleTest builds a new fixture for each test, so each starts with an empty directory, which
  // is removed with its contents when the fixture is destroyed.
  QTemporaryDir FDir;
};

// A selection has to rest for 300 on the manual clock before it loads, and a new selection starts
// the wait again. Here 100 + 150 + 299 = 549 pass without a load, because c itself has rested for
// 299; one more makes 300 and loads c, while a and b are never read.
TEST_F(RasterDialogs, AutoPreviewLoadsWhereTheSelectionRests) {
  const QString a = Picture(QStringLiteral("a.png"), 30, 20);
  const QString b = Picture(QStringLiteral("b.png"), 31, 20);
  const QString c = Picture(QStringLiteral("c.png"), 32, 21);
  ui::ScriptedAnswers answers;
  TCountingRasterDialog dialog;
  dialog.SetFileName(a);
  answers.AnswerDialog([&](QDialog&) {
    EXPECT_TRUE(dialog.Extension()->CheckBoxPreview()->isChecked());
    // While previews come by themselves the view button is disabled; the next test sees it enabled
    // with automatic preview off.
    EXPECT_FALSE(dialog.Extension()->ButtonView()->isEnabled());
    dialog.SelectionChanged(a);
    AdvanceKitTimers(100);
    dialog.SelectionChanged(b);
    AdvanceKitTimers(150);
    dialog.SelectionChanged(c);
    AdvanceKitTimers(299);
    EXPECT_EQ(dialog.Loads, 0);
    AdvanceKitTimers(1);
    EXPECT_EQ(dialog.Loaded, QStringList{c});
    EXPECT_TRUE(dialog.ValidPicture());
    EXPECT_EQ(dialog.Extension()->TextLabel()->text(), QStringLiteral("Изображение 32 x 21"));
    EXPECT_TRUE(dialog.Extension()->ToolButtonInfo()->isEnabled());
    // The same name again loads nothing more.
    dialog.SelectionChanged(c);
    AdvanceKitTimers(1000);
    EXPECT_EQ(dialog.Loads, 1);
    return ui::mrCancel;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(dialog.Extension(), nullptr) << "the pane exists only while shown";
  // Cancelling keeps the name set before Execute, although c was the last one selected.
  EXPECT_EQ(dialog.FileName(), a);
}

TEST_F(RasterDialogs, WithoutAutoNothingLoadsUntilAsked) {
  const QString a = Picture(QStringLiteral("a.png"), 30, 20);
  const QString corrupt = Path(QStringLiteral("bad.rst"));
  QFile f(corrupt);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Text in place of picture data gives a file that exists but cannot be shown, so the failure
  // comes from loading it and not from a missing file.
  f.write("TAVEXRST but nothing after");
  f.close();
  ui::ScriptedAnswers answers;
  TCountingRasterDialog dialog;
  dialog.SetAutoPreview(false);
  answers.AnswerDialog([&](QDialog&) {
    TPreviewDialogExtension* pane = dialog.Extension();
    EXPECT_TRUE(pane->ButtonView()->isEnabled());
    dialog.SelectionChanged(a);
    AdvanceKitTimers(1000);
    EXPECT_EQ(dialog.Loads, 0);
    EXPECT_EQ(pane->TextLabel()->text(), QStringLiteral("(файл недоступен)"));
    // The button loads at once, with no timer step, so the count can be checked straight after the
    // click.
    pane->ButtonView()->click();
    EXPECT_EQ(dialog.Loads, 1);
    // This name is already loaded, so the second click leaves the count at 1.
    pane->ButtonView()->click();
    EXPECT_EQ(dialog.Loads, 1);
    // A damaged raster only shows as unavailable, without a message.
    dialog.SelectionChanged(corrupt);
    pane->ButtonView()->click();
    EXPECT_EQ(dialog.Loads, 2);
    EXPECT_FALSE(dialog.ValidPicture());
    EXPECT_EQ(pane->TextLabel()->text(), QStringLiteral("(файл недоступен)"));
    EXPECT_FALSE(pane->ToolButtonInfo()->isEnabled());
    // Switching "Авто" on previews at once.
    dialog.SelectionChanged(a);
    pane->CheckBoxPreview()->setChecked(true);
    // The loads so far are a, the damaged file and a again: the damaged file had replaced a as the
    // selection, so a has to be read anew.
    EXPECT_EQ(dialog.Loads, 3);
    EXPECT_TRUE(dialog.ValidPicture());
    return ui::mrCancel;
  });
  dialog.Execute();
  EXPECT_TRUE(dialog.AutoPreview()) << "the last state of the box is kept";
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST_F(RasterDialogs, ProposalWithoutExtensionAndPaneButtons) {
  const QString plan = Picture(QStringLiteral("plan.bmp"), 5, 5);
  ui::ScriptedAnswers answers;
  TOpenRasterDialog dialog;
  dialog.SetFileName(plan);
  answers.AnswerDialog([&](QDialog& d) {
    auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(edit, nullptr);
    // EXPECT_NE does not leave the callback, so the null check keeps a missing edit from being
    // dereferenced. The proposal drops ".bmp", while FileName still returns the full path after
    // the cancel.
    if (edit) EXPECT_EQ(edit->text(), QStringLiteral("plan"));
    TPreviewDialogExtension* pane = dialog.Extension();
    pane->EnableControls(true, false, true);
    // isHidden reports the state set on the button itself; isVisible would depend on its parent
    // widgets as well.
    EXPECT_TRUE(pane->ToolButtonFullWindow()->isHidden());
    EXPECT_TRUE(pane->ToolButtonZoomIn()->isHidden());
    pane->EnableControls(true, true, true);
    EXPECT_FALSE(pane->ToolButtonFullWindow()->isHidden());
    EXPECT_TRUE(pane->ToolButtonFullWindow()->isEnabled());
    // The full window button needs both the second and the third argument: (true, false, true) and
    // (true, true, false) hide it, (true, true, true) shows it.
    pane->EnableControls(true, true, false);
    EXPECT_TRUE(pane->ToolButtonFullWindow()->isHidden());
    return ui::mrCancel;
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), plan);
}

TEST_F(RasterDialogs, TiffChosenByFilterGetsItsExtensionAndGdalReadsIt) {
  TRaster raster;
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(qRgb(200, 100, 50));
  raster.AssignImage(image);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    auto& dialog = static_cast<QFileDialog&>(d);
    const QStringList filters = dialog.nameFilters();
    EXPECT_EQ(filters.size(), 6);
    // Index 4 is the fifth of the six filters. The name selected below has no extension, so the
    // ".tif" expected later has to come from the chosen filter. value() returns an empty string on
    // a shorter list, where operator[] would assert.
    dialog.selectNameFilter(filters.value(4));
    dialog.setDirectory(FDir.path());
    dialog.selectFile(Path(QStringLiteral("name")));
    return ui::mrOk;
  });
  // Taken by the second dialog, the TIFF form, which opens after the file dialog was accepted. The
  // cast relies on this order.
  answers.AnswerDialog([](QDialog& d) {
    auto& form = static_cast<TRasterParametersTiffForm&>(d);
    EXPECT_TRUE(form.Button(QStringLiteral("RadioButton24bit"))->isChecked());
    form.Button(QStringLiteral("RadioButtonNone"))->setChecked(true);
    return ui::mrOk;
  });
  ASSERT_TRUE(RasterSaveAsDialog(raster, false, false, ffDefault));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
  const QString tif = Path(QStringLiteral("name.tif"));
  EXPECT_EQ(raster.FileName(), tif);
  ASSERT_TRUE(QFile::exists(tif));
  // A save that is not a copy leaves the choices made in the form, and the new file name, in the
  // raster.
  EXPECT_EQ(raster.TiffColorDepth(), rtcd24bit);
  EXPECT_EQ(raster.TiffCompression(), rtcNone);
  // From here on the test needs an outside program; the checks above do not. It confirms that
  // another reader sees a TIFF of the same 40 x 30 size.
  TAVEX_REQUIRE_PEER("gdalinfo", "gdal-bin");
  const auto r = testing::RunPeer(QStringLiteral("gdalinfo"), {tif});
  ASSERT_TRUE(r.Ok()) << r.Failure();
  EXPECT_TRUE(r.Out.contains("Driver: GTiff")) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains("Size is 40, 30")) << r.Out.toStdString();
}

TEST_F(RasterDialogs, ForcedFormatsAndCopies) {
  TRaster raster;
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  raster.AssignImage(image);
  // Gives the raster a name of its own, so that the copy below can be shown to leave it alone.
  raster.SetFileName(Path(QStringLiteral("orig.bmp")));
  ui::ScriptedAnswers answers;
  // Forced JPEG, a name typed without extension, saved as a copy.
  answers.AnswerDialog([&](QDialog& d) {
    auto& dialog = static_cast<QFileDialog&>(d);
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("JPEG Image File (*.jpg *.jpeg *.jpe *.jfif)")});
    dialog.selectFile(Path(QStringLiteral("copy")));
    return ui::mrOk;
  });
  answers.AnswerDialog([](QDialog& d) {
    static_cast<TRasterParametersJpegForm&>(d).EditQuality()->SetValue(55);
    return ui::mrOk;
  });
  ASSERT_TRUE(RasterSaveAsDialog(raster, true, true, ffJpeg));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("copy.jpg"))));
  // With SaveCopy the raster keeps its name and its quality: the form's 55 went into copy.jpg,
  // while JpegQuality stays at 75.
  EXPECT_EQ(raster.FileName(), Path(QStringLiteral("orig.bmp")));
  EXPECT_EQ(raster.JpegQuality(), 75);

  // A cancelled parameter form writes nothing and aborts silently.
  answers.AnswerDialog([&](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(Path(QStringLiteral("r.rst")));
    return ui::mrOk;
  });
  // Cancels the parameter form, not the file dialog, which was accepted just before. That is
  // reported by EAbort, whereas a cancelled file dialog makes the function return false.
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_THROW(RasterSaveAsDialog(raster, false, true, ffRst), EAbort);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("r.rst"))));

  // The RST form: lossless at first; unchecked, the edit's value is taken.
  answers.AnswerDialog([&](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(Path(QStringLiteral("r.rst")));
    return ui::mrOk;
  });
  answers.AnswerDialog([](QDialog& d) {
    auto& form = static_cast<TRasterParametersRstForm&>(d);
    EXPECT_TRUE(form.CheckBoxLossless()->isChecked());
    EXPECT_FALSE(form.EditQuality()->isEnabled());
    // Lossless has to go off first, since the quality controls are disabled while it is on. Moving
    // the track bar then carries its value into the edit, and the same 40 ends up in RstQuality.
    form.CheckBoxLossless()->setChecked(false);
    EXPECT_TRUE(form.EditQuality()->isEnabled());
    form.TrackBarQuality()->setValue(40);
    EXPECT_EQ(form.EditQuality()->Value(), 40);
    return ui::mrOk;
  });
  ASSERT_TRUE(RasterSaveAsDialog(raster, false, true, ffRst));
  EXPECT_EQ(raster.RstQuality(), 40);
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("r.rst"))));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RasterDialogs, LargePicturesAskForConversion) {
  // The two sizes lie on either side of the limit: 2000 x 2000 is exactly 4 000 000 pixels and
  // raises no question, 2001 x 2000 is 4 002 000 and does.
  const QString small = Picture(QStringLiteral("small.bmp"), 2000, 2000);
  const QString large = Picture(QStringLiteral("large.bmp"), 2001, 2000);
  ui::ScriptedAnswers answers;
  TRaster raster;
  answers.AnswerDialog([&](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(small);
    return ui::mrOk;
  });
  ASSERT_TRUE(RasterOpenDialog(raster, false));
  EXPECT_EQ(raster.Width(), 2000);
  // Questions also lists the file dialogs. One entry here means that the file dialog was shown and
  // no conversion was offered.
  ASSERT_EQ(answers.Questions().size(), 1);

  answers.AnswerDialog([&](QDialog& d) {
    static_cast<QFileDialog&>(d).selectFile(large);
    return ui::mrOk;
  });
  // Declining the conversion still counts as a successful open. The total becomes 3: two file
  // dialogs and the offer, which is last, at index 2.
  answers.Answer(ui::mrNo);
  ASSERT_TRUE(RasterOpenDialog(raster, false));
  ASSERT_EQ(answers.Questions().size(), 3);
  EXPECT_TRUE(answers.Questions()[2].Text.startsWith(
      QStringLiteral("Файл large.bmp имеет слишком большие размеры (2001 x 2000),")));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(RasterForms, TiffChoicesFollowTheKind) {
  TRasterParametersTiffForm form;
  form.SetDataKind(rtBitmap8bppPaletted);
  EXPECT_TRUE(form.Button(QStringLiteral("RadioButton8bit"))->isChecked());
  EXPECT_FALSE(form.Button(QStringLiteral("RadioButton24bit"))->isEnabled());
  EXPECT_TRUE(form.Button(QStringLiteral("RadioButtonLZW"))->isEnabled());
  EXPECT_FALSE(form.Button(QStringLiteral("RadioButtonRLE"))->isEnabled());
  // LZW is checked while the paletted kind allows it. The change to 24 bits then disables it,
  // which shows that the form falls back to "RadioButtonNone" and does not keep a disabled choice
  // checked.
  form.Button(QStringLiteral("RadioButtonLZW"))->setChecked(true);
  form.SetDataKind(rtBitmap24bppRGB);
  EXPECT_TRUE(form.Button(QStringLiteral("RadioButton24bit"))->isChecked());
  EXPECT_TRUE(form.Button(QStringLiteral("RadioButton32bit"))->isEnabled());
  EXPECT_FALSE(form.Button(QStringLiteral("RadioButton8bit"))->isEnabled());
  for (const char* name : {"RadioButtonLZW", "RadioButtonRLE", "RadioButtonCCITT3", "RadioButtonCCITT4"})
    EXPECT_FALSE(form.Button(QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_TRUE(form.Button(QStringLiteral("RadioButtonNone"))->isChecked());
  form.SetDataKind(rtBitmap32bppARGB);
  EXPECT_TRUE(form.Button(QStringLiteral("RadioButton32bit"))->isChecked());
  form.SetDataKind(rtBitmap1bppGrayscale);
  // One bit per pixel is the kind for which CCITT4 is offered; with 24 bits it was disabled above.
  EXPECT_TRUE(form.Button(QStringLiteral("RadioButtonCCITT4"))->isEnabled());
}

TEST(RasterForms, InformationShowsTheLayers) {
  TRaster raster;
  // The raster is created in memory and never saved, so the form has to show its placeholder texts
  // for the file name and size. The title is left unset for the same reason, while the author is
  // given.
  raster.CreateNew(300, 200, rtBitmap24bppRGB);
  raster.SetAuthor(QStringLiteral("Иванов"));
  TRasterInformationForm form;
  form.Fill(raster);
  EXPECT_EQ(form.Label(QStringLiteral("LabelFileName"))->text(), QStringLiteral("(файл не задан)"));
  EXPECT_EQ(form.Label(QStringLiteral("LabelFileSize"))->text(), QStringLiteral("(не известен)"));
  EXPECT_EQ(form.Label(QStringLiteral("LabelSize"))->text(), QStringLiteral("300 x 200"));
  EXPECT_EQ(form.Label(QStringLiteral("LabelColorDepth"))->text(), QStringLiteral("24 бита (16 млн. цветов)"));
  EXPECT_EQ(form.Label(QStringLiteral("LabelAuthor"))->text(), QStringLiteral("Иванов"));
  EXPECT_EQ(form.Label(QStringLiteral("LabelTitle"))->text(), QStringLiteral("(не задано)"));
  const QStringList lines = form.Memo()->toPlainText().split(QLatin1Char('\n'));
  EXPECT_EQ(lines.value(0), QStringLiteral("Количество слоёв: %1").arg(raster.LayerCount()));
  EXPECT_EQ(lines.value(2), QStringLiteral("Слой № 0"));
  // Layer 0 is printed with two decimals and layer 1 without, so the two size lines differ in
  // form. Layer 1 is half as large in both directions: 300 x 200 becomes 150 x 100.
  EXPECT_EQ(lines.value(3), QStringLiteral("  Размер: 300.00 x 200.00"));
  EXPECT_EQ(lines.value(4), QStringLiteral("  Битовая глубина: 24 бита (16 млн. цветов)"));
  EXPECT_EQ(lines.value(5), QStringLiteral("  Масштаб: 1"));
  // The heading of layer 1 comes nine lines after that of layer 0 (11 - 2), so adding or removing
  // a line in a layer's block shifts this index and the next.
  EXPECT_EQ(lines.value(11), QStringLiteral("Слой № 1"));
  EXPECT_EQ(lines.value(12), QStringLiteral("  Размер: 150 x 100"));
  EXPECT_EQ(RasterKindDescription(17), QStringLiteral("(неизвестно)"));
  EXPECT_EQ(CompressionMethodName(cmZlib), QStringLiteral("Zlib"));
}

}  // namespace
}  // namespace tavex
