/*
 * Lets the user open, inspect and save raster images through file dialogs with a live preview, and
 * asks for format parameters before a save. The open dialog owns one raster that is loaded, drawn,
 * described and closed through the hooks of the preview base; the save dialog inherits all of that
 * and changes the mode and filter. Opening passes through a size check that may lead straight into
 * a forced save as RST. Saving picks a format from the final file name, shows the matching
 * parameter form, writes the answers into the raster and then saves it. The parameter forms
 * remember their last confirmed state in a storage, and widgets are found by object name, so those
 * names are part of the logic.
 */
#include "framework/previews/raster_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/edits/numeric_edits.h"
#include "core/storage/storage.h"
#include "core/text/number_text.h"
#include "framework/coordinates/transformator.h"
#include "framework/drawings/dwg_work.h"
#include "framework/mapwindow/container.h"
#include "framework/rasters/raster.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// --- Preview dialogs

TOpenRasterDialog::TOpenRasterDialog(QWidget* Owner)
    : TCustomPreviewDialog(Owner), FRaster(std::make_unique<TRaster>()) {
  // Smoothing is set once on the raster that serves every preview of this dialog, since files are
  // loaded into and closed on the same object.
  FRaster->SetSmoothDraw(true);
  SetFilter(GetRasterOpenFilter());
}

// Defined here because destroying the unique_ptr FRaster needs the complete TRaster type.
TOpenRasterDialog::~TOpenRasterDialog() = default;

// Reports failure by exception, as the base expects: a load that returns without an open raster is
// turned into EAbort, so that the file is marked unavailable instead of being previewed as an
// empty image.
void TOpenRasterDialog::LoadPreview() {
  FRaster->LoadFromFile(SavedFilename());
  if (!FRaster->IsOpen()) throw EAbort();
}

// Closing is what empties the preview: HasInfo, ShowInfo, GetFullExtent and DrawPreview all test
// IsOpen and so do nothing or answer empty afterwards.
void TOpenRasterDialog::UnloadPreview() { FRaster->Close(); }

void TOpenRasterDialog::GetPreviewText(QString& Text) {
  Text = QStringLiteral("Изображение %1 x %2").arg(FRaster->Width()).arg(FRaster->Height());
}

bool TOpenRasterDialog::HasInfo() { return FRaster->IsOpen(); }

void TOpenRasterDialog::ShowInfo() {
  if (FRaster->IsOpen()) ShowRasterInfo(*FRaster);
}

// The preview's flat coordinates are simply the raster's pixels: an 800 x 600 image gives the
// extent 0..800 by 0..600. DrawPreview maps this same rectangle to the device, so the two must
// keep the same units.
TFlatRect TOpenRasterDialog::GetFullExtent() {
  if (!FRaster->IsOpen()) return EmptyFlatRect;
  TFlatRect r;
  r.Xmin = 0;
  r.Ymin = 0;
  r.Xmax = FRaster->Width();
  r.Ymax = FRaster->Height();
  return r;
}

// Maps the pixel extent through the view's current transformation and draws the whole raster into
// the resulting rectangle on the content image. Zoom and pan thus act only through the
// transformator. Without an open raster, a view, a usable content image or a transformator nothing
// is drawn.
void TOpenRasterDialog::DrawPreview(TCustomContainer* View) {
  if (!FRaster->IsOpen() || !View) return;
  QImage* content = View->Content();
  TCoordinateTransformator* transformator = View->CurrentTransformator();
  if (!content || content->isNull() || !transformator) return;
  TRect dest = transformator->RectFlatToDevice(GetFullExtent());
  TRect source{0, 0, FRaster->Width(), FRaster->Height()};
  // As a drawing's preview: progress under the view, Esc stops, and a
  // raster with no reduced copy for the scale is drawn up to the limit.
  TPreviewDrawing steps(View);
  // The progress callback is set only for an outermost drawing, because one made inside another's
  // Step must not step itself.
  TDrawingWork work;
  if (steps.Outermost())
    work.OnProgress = [&](TDrawingWork& Work) {
      // The expected amount of work is used when it is known, otherwise the work limit stands for
      // 100 percent. With 250 done of 1000 expected Step gets 25. The lower bound of 1 prevents a
      // division by zero when neither amount is positive. Step returns true after Esc, which
      // cancels the work.
      const int64_t whole = Work.Expected() > 0 ? Work.Expected() : Work.Limit();
      if (steps.Step(int(Work.Done() * 100 / std::max<int64_t>(whole, 1)))) Work.Cancel();
    };
  {
    // The inner block ends the painter before End is called, so the content image is no longer
    // being painted on at that point. The clip matters when the view is zoomed in and the
    // destination reaches past the image.
    QPainter painter(content);
    painter.setClipRect(content->rect());
    TParallelogramF destination = RectToParallelogramF(dest);
    QRectF sourceF = RectToRectF(source);
    FRaster->DrawTo(&painter, destination, sourceF, nullptr, nullptr, &work);
  }
  // The callback holds references to local objects and calls steps, so it is removed before the
  // drawing is ended; no later progress report can step a finished drawing.
  work.OnProgress = nullptr;
  // The message is derived from the finished work object, which is why work lives outside the
  // painter's block.
  steps.End(RasterDrawMessage(work));
}

// The base constructor has already installed the open filter; it is replaced here, and the mode
// flag is set, before the dialog can be executed.
TSaveRasterDialog::TSaveRasterDialog(QWidget* Owner) : TOpenRasterDialog(Owner) {
  FSaveMode = true;
  SetFilter(GetRasterSaveFilter());
}

// --- Texts

QString RasterKindDescription(int32_t Kind) {
  // Indexed by the numeric raster kind, so the order must follow the values of TRasterKind: kind 5
  // gives the 256 greys text. A new kind needs its text at the same position.
  static const char* const texts[] = {
      "1 бит (палитра из 2 цветов)",
      "4 бита (палитра из 16 цветов)",
      "8 бит (палитра из 256 цветов)",
      "1 бит (черный и белый цвета)",
      "4 бита (16 оттенков серого)",
      "8 бит (256 оттенков серого)",
      "16 бит (32 тыс. цветов и бит прозрачности)",
      "15 бит (32 тыс. цветов)",
      "16 бит (65 тыс. цветов)",
      "24 бита (16 млн. цветов)",
      "32 бита (16 млн. цветов)",
      "32 бита (16 млн. цветов и альфа-канал)",
      "8 бит (целочисленные данные)",
      "16 бит (целочисленные данные)",
      "32 бита (целочисленные данные)",
      "32 бита (вещественные данные)",
      "64 бита (вещественные данные)",
  };
  // The bound comes from the table itself: with 17 texts, 16 is the last valid kind, and 17 or a
  // negative number gives the "unknown" text.
  if (Kind < 0 || Kind >= int32_t(std::size(texts))) return QStringLiteral("(неизвестно)");
  return QString::fromUtf8(texts[Kind]);
}

QString CompressionMethodName(int32_t Method) {
  // The position is the method number stored in a layer, so 0 reads as no compression and 6 as
  // PNG. Numbers outside 0 to 7 give the "unknown" text.
  static const char* const names[] = {"Без сжатия", "TIFF (CCITT4)", "TIFF (LZW)", "GIF",
                                      "Jpeg (Grayscale)", "Jpeg (TrueColor)", "PNG", "Zlib"};
  if (Method < 0 || Method >= int32_t(std::size(names))) return QStringLiteral("(неизвестно)");
  return QString::fromUtf8(names[Method]);
}

// --- Quality forms

namespace {

// Adds the confirming and cancelling buttons shared by the parameter forms. Both end in QDialog's
// accept or reject, which call the virtual done, and that is where the forms store their values.
// The box is a child of Form, so the caller need not keep the result.
QDialogButtonBox* OkCancel(QDialog* Form, QLayout* Layout) {
  auto* box = new QDialogButtonBox(Form);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  ok->setDefault(true);
  QPushButton* cancel = box->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  QObject::connect(box, &QDialogButtonBox::accepted, Form, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, Form, &QDialog::reject);
  Layout->addWidget(box);
  return box;
}

QLabel* NamedLabel(QWidget* Parent, const char* Name, const QString& Text) {
  auto* label = new QLabel(Text, Parent);
  label->setObjectName(QString::fromLatin1(Name));
  return label;
}

}  // namespace

// Builds one form for two formats. With Lossless there is a check box above the quality controls;
// without it FCheckBoxLossless stays null, which the other methods and callers have to respect.
TRasterParametersRstForm::TRasterParametersRstForm(QWidget* Parent, bool Lossless) : QDialog(Parent) {
  setObjectName(Lossless ? QStringLiteral("RasterParametersRstForm") : QStringLiteral("RasterParametersJpegForm"));
  setWindowTitle(Lossless ? QStringLiteral("Параметры RST") : QStringLiteral("Параметры JPEG"));
  auto* layout = new QVBoxLayout(this);
  if (Lossless) {
    FCheckBoxLossless = new QCheckBox(QStringLiteral("Сжатие без потерь"), this);
    FCheckBoxLossless->setObjectName(QStringLiteral("CheckBoxLossless"));
    // Checked before the signal is connected, so this does not grey out the quality controls.
    // EditRstParameters calls CheckBoxLosslessClick itself to bring them in line.
    FCheckBoxLossless->setChecked(true);
    connect(FCheckBoxLossless, &QCheckBox::toggled, this, [this] { CheckBoxLosslessClick(); });
    layout->addWidget(FCheckBoxLossless);
  }
  auto* row = new QHBoxLayout;
  QLabel* label1 = NamedLabel(this, "Label1", QStringLiteral("Качество:"));
  FEditQuality = new TIntegerEdit(this);
  FEditQuality->setObjectName(QStringLiteral("EditQuality"));
  FEditQuality->SetMinValue(0);
  FEditQuality->SetMaxValue(100);
  FEditQuality->SetValue(75);
  row->addWidget(label1);
  row->addWidget(FEditQuality);
  layout->addLayout(row);
  FTrackBarQuality = new QSlider(Qt::Horizontal, this);
  FTrackBarQuality->setObjectName(QStringLiteral("TrackBarQuality"));
  FTrackBarQuality->setRange(0, 100);
  FTrackBarQuality->setPageStep(5);
  FTrackBarQuality->setTickInterval(5);
  FTrackBarQuality->setTickPosition(QSlider::TicksBelow);
  FTrackBarQuality->setValue(75);
  layout->addWidget(FTrackBarQuality);
  auto* captions = new QHBoxLayout;
  QLabel* label2 = NamedLabel(this, "Label2", QStringLiteral("Низкое"));
  QLabel* label3 = NamedLabel(this, "Label3", QStringLiteral("Среднее"));
  QLabel* label4 = NamedLabel(this, "Label4", QStringLiteral("Высокое"));
  captions->addWidget(label2);
  captions->addStretch();
  captions->addWidget(label3);
  captions->addStretch();
  captions->addWidget(label4);
  layout->addLayout(captions);
  OkCancel(this, layout);
  // Everything that lossless compression makes meaningless, captions included;
  // CheckBoxLosslessClick switches this list as a whole.
  FQualityControls = {label1, FEditQuality, FTrackBarQuality, label2, label3, label4};
  // The edit and the slider drive each other. Entering 40 moves the slider to 40, whose signal
  // finds the edit already at 40 and stops; without that comparison the slider would write back
  // into the edit that had just moved it.
  FEditQuality->OnChange = [this](TCustomComplexEdit*) { FTrackBarQuality->setValue(FEditQuality->Value()); };
  connect(FTrackBarQuality, &QSlider::valueChanged, this, [this](int v) {
    if (FEditQuality->Value() != v) FEditQuality->SetValue(v);
  });
  FStorage = std::make_unique<TStorage>(this);
  // A stored value is forced into the controls' range, so 130 becomes 100, and 75 is used when
  // nothing is stored. Both controls are set explicitly, so they agree even if setting the edit
  // from code raises no OnChange.
  const int32_t stored = std::clamp(FStorage->ReadInteger(QStringLiteral("EditQuality.Value"), 75), 0, 100);
  FEditQuality->SetValue(stored);
  FTrackBarQuality->setValue(stored);
}

TRasterParametersRstForm::~TRasterParametersRstForm() = default;

// The quality controls are usable when there is no lossless box at all or when it is unchecked.
void TRasterParametersRstForm::CheckBoxLosslessClick() {
  const bool enabled = !FCheckBoxLossless || !FCheckBoxLossless->isChecked();
  for (QWidget* w : FQualityControls) w->setEnabled(enabled);
}

// Runs for every way the dialog is closed through QDialog, but stores the quality only on
// confirmation, so a cancelled form leaves the remembered value alone.
void TRasterParametersRstForm::done(int Result) {
  if (Result == QDialog::Accepted) FStorage->WriteInteger(QStringLiteral("EditQuality.Value"), FEditQuality->Value());
  QDialog::done(Result);
}

TRasterParametersJpegForm::TRasterParametersJpegForm(QWidget* Parent) : TRasterParametersRstForm(Parent, false) {}

namespace {

// These names serve as object names, as lookup keys for Button and as storage keys. Their order
// also pairs them with the captions given in the constructor and with the depths in
// EditTiffParameters, so reorder all of them together.
const char* const DepthButtons[] = {"RadioButton1bit", "RadioButton4bit", "RadioButton8bit", "RadioButton24bit",
                                    "RadioButton32bit"};
const char* const MethodButtons[] = {"RadioButtonNone", "RadioButtonLZW", "RadioButtonRLE", "RadioButtonCCITT3",
                                     "RadioButtonCCITT4"};

}  // namespace

// Both groups of radio buttons have to exist before the depth signals are connected, because the
// first setChecked below already runs DepthClick, which looks up the compression buttons.
TRasterParametersTiffForm::TRasterParametersTiffForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("RasterParametersTiffForm"));
  setWindowTitle(QStringLiteral("Параметры TIFF"));
  auto* layout = new QVBoxLayout(this);
  // Pairs Names[i] with Texts[i], so Names must hold at least as many entries as Texts. The
  // buttons are children of their own group box, which makes Qt treat depth and compression as two
  // independent exclusive choices.
  auto group = [this, layout](const char* Name, const QString& Title, const char* const* Names,
                              const QStringList& Texts) {
    auto* box = new QGroupBox(Title, this);
    box->setObjectName(QString::fromLatin1(Name));
    auto* inner = new QVBoxLayout(box);
    for (qsizetype i = 0; i < Texts.size(); ++i) {
      auto* b = new QRadioButton(Texts[i], box);
      b->setObjectName(QString::fromLatin1(Names[i]));
      inner->addWidget(b);
    }
    layout->addWidget(box);
  };
  group("GroupBoxColorDepth", QStringLiteral("Битовая глубина"), DepthButtons,
        {QStringLiteral("1 бит (2 цвета)"), QStringLiteral("4 бита (16 цветов)"), QStringLiteral("8 бит (256 цветов)"),
         QStringLiteral("24 бита (16 млн. цветов)"), QStringLiteral("32 бита (16 млн. цветов)")});
  group("GroupBox1", QStringLiteral("Метод сжатия"), MethodButtons,
        {QStringLiteral("Без сжатия"), QStringLiteral("LZW"), QStringLiteral("RLE"), QStringLiteral("CCITT3"),
         QStringLiteral("CCITT4")});
  OkCancel(this, layout);
  for (const char* name : DepthButtons) {
    // No depth can be picked until SetDataKind enables those that suit the raster. The signal
    // still fires when a button is checked from code.
    Button(QString::fromLatin1(name))->setEnabled(false);
    connect(Button(QString::fromLatin1(name)), &QRadioButton::toggled, this, [this] { DepthClick(); });
  }
  Button(QStringLiteral("RadioButton1bit"))->setChecked(true);
  Button(QStringLiteral("RadioButtonNone"))->setChecked(true);
  FStorage = std::make_unique<TStorage>(this);
  // Only stored true values are applied, so on first use 1 bit and no compression remain. Checking
  // one button unchecks its neighbours, and the false entries need no handling.
  for (const char* const* names : {DepthButtons, MethodButtons})
    for (int i = 0; i < 5; ++i) {
      const QString name = QString::fromLatin1(names[i]);
      if (FStorage->ReadBoolean(name + QStringLiteral(".Checked"), false)) Button(name)->setChecked(true);
    }
}

TRasterParametersTiffForm::~TRasterParametersTiffForm() = default;

// The result is null for an unknown name, and callers use it without a test; pass only names given
// to buttons in the constructor.
QRadioButton* TRasterParametersTiffForm::Button(const QString& Name) const { return findChild<QRadioButton*>(Name); }

// Limits the depth to what suits the raster's data and overrides the remembered depth. Kinds of 1,
// 4 and 8 bits leave exactly one button enabled; other kinds offer 24 and 32 bits.
void TRasterParametersTiffForm::SetDataKind(TRasterKind DataKind) {
  for (const char* name : DepthButtons) Button(QString::fromLatin1(name))->setEnabled(false);
  auto only = [this](const char* name) {
    QRadioButton* b = Button(QString::fromLatin1(name));
    b->setEnabled(true);
    b->setChecked(true);
  };
  switch (DataKind) {
    case rtBitmap1bppPaletted:
    case rtBitmap1bppGrayscale: only("RadioButton1bit"); break;
    case rtBitmap4bppPaletted:
    case rtBitmap4bppGrayscale: only("RadioButton4bit"); break;
    case rtBitmap8bppPaletted:
    case rtBitmap8bppGrayscale: only("RadioButton8bit"); break;
    default: {
      Button(QStringLiteral("RadioButton24bit"))->setEnabled(true);
      Button(QStringLiteral("RadioButton32bit"))->setEnabled(true);
      // A range test on the enumeration: kinds from 16-bit RGB555 to 32-bit RGB preselect 24 bits,
      // the remaining ones 32 bits. It depends on the order of TRasterKind, so a kind inserted
      // between these two would also get 24 bits.
      const bool bits24 = DataKind >= rtBitmap16bppRGB555 && DataKind <= rtBitmap32bppRGB;
      Button(bits24 ? QStringLiteral("RadioButton24bit") : QStringLiteral("RadioButton32bit"))->setChecked(true);
      break;
    }
  }
  // Checking a button that is already checked emits no signal, so the compression buttons are
  // brought in line explicitly.
  DepthClick();
}

// Enables the compressions allowed for the chosen depth: LZW up to 8 bits, RLE and both CCITT
// methods for 1 bit only, and no compression for every depth.
void TRasterParametersTiffForm::DepthClick() {
  auto checked = [this](const char* name) { return Button(QString::fromLatin1(name))->isChecked(); };
  const bool oneBit = checked("RadioButton1bit");
  const bool lzw = oneBit || checked("RadioButton4bit") || checked("RadioButton8bit");
  const std::pair<const char*, bool> methods[] = {
      {"RadioButtonLZW", lzw}, {"RadioButtonRLE", oneBit}, {"RadioButtonCCITT3", oneBit}, {"RadioButtonCCITT4", oneBit}};
  for (auto [name, enabled] : methods) {
    QRadioButton* b = Button(QString::fromLatin1(name));
    b->setEnabled(enabled);
    // A choice that has just become unavailable falls back to no compression. With CCITT4
    // remembered and an 8 bit raster, CCITT4 is disabled here and "RadioButtonNone" is checked, so
    // a disabled method is not returned to the caller.
    if (!enabled && b->isChecked()) Button(QStringLiteral("RadioButtonNone"))->setChecked(true);
  }
}

// On confirmation all ten button states are written, the unchecked ones too; otherwise a
// previously stored true would survive beside the new choice and be applied by the next
// constructor.
void TRasterParametersTiffForm::done(int Result) {
  if (Result == QDialog::Accepted)
    for (const char* const* names : {DepthButtons, MethodButtons})
      for (int i = 0; i < 5; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        FStorage->WriteBoolean(name + QStringLiteral(".Checked"), Button(name)->isChecked());
      }
  QDialog::done(Result);
}

// Returns the quality from the edit, or -1 for lossless compression. On cancel the result is false
// and Quality keeps its value.
bool EditRstParameters(int32_t& Quality) {
  TRasterParametersRstForm form(ui::MainForm());
  form.CheckBoxLosslessClick();
  if (ui::ShowModal(form) != ui::mrOk) return false;
  Quality = form.CheckBoxLossless()->isChecked() ? -1 : form.EditQuality()->Value();
  return true;
}

bool EditJpegParameters(int32_t& Quality) {
  TRasterParametersJpegForm form(ui::MainForm());
  if (ui::ShowModal(form) != ui::mrOk) return false;
  // The JPEG form has no lossless box, so CheckBoxLossless must not be read here.
  Quality = form.EditQuality()->Value();
  return true;
}

// SetDataKind has to run before the form is shown, since the constructor leaves all depth buttons
// disabled. Both output values are written only after confirmation.
bool EditTiffParameters(TRasterKind DataKind, TRasterTiffColorDepth& ColorDepth, TRasterTiffCompression& Compression) {
  TRasterParametersTiffForm form(ui::MainForm());
  form.SetDataKind(DataKind);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  // Parallel to DepthButtons: the button at index 3, for 24 bits, yields rtcd24bit. The default
  // value would remain only if no button were checked.
  const TRasterTiffColorDepth depths[] = {rtcd1bit, rtcd4bit, rtcd8bit, rtcd24bit, rtcd32bit};
  ColorDepth = rtcdDefault;
  for (int i = 0; i < 5; ++i)
    if (form.Button(QString::fromLatin1(DepthButtons[i]))->isChecked()) ColorDepth = depths[i];
  const std::pair<const char*, TRasterTiffCompression> methods[] = {{"RadioButtonLZW", rtcLZW},
                                                                    {"RadioButtonRLE", rtcRle},
                                                                    {"RadioButtonCCITT3", rtcCCITT3},
                                                                    {"RadioButtonCCITT4", rtcCCITT4},
                                                                    {"RadioButtonNone", rtcNone}};
  Compression = rtcDefault;
  for (auto [name, method] : methods)
    if (form.Button(QString::fromLatin1(name))->isChecked()) {
      Compression = method;
      break;
    }
  return true;
}

// --- Information

TRasterInformationForm::TRasterInformationForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("RasterInformationForm"));
  setWindowTitle(QStringLiteral("Информация о растре"));
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(pages);
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("TabSheet1"));
  pages->addTab(general, QStringLiteral("Общая"));
  auto* generalLayout = new QVBoxLayout(general);
  // Each row is a caption, the object name of its value label and the initial text, which stays
  // visible if Fill has nothing better.
  auto box = [this, generalLayout](const char* Name, const QString& Title,
                                   std::initializer_list<std::tuple<QString, const char*, QString>> Rows) {
    auto* group = new QGroupBox(Title, this);
    group->setObjectName(QString::fromLatin1(Name));
    auto* form = new QFormLayout(group);
    for (const auto& [caption, name, text] : Rows) form->addRow(caption, NamedLabel(group, name, text));
    generalLayout->addWidget(group);
  };
  box("GroupBox1", QStringLiteral("Общая информация"),
      {{QStringLiteral("Имя файла:"), "LabelFileName", QString()},
       {QStringLiteral("Размер файла:"), "LabelFileSize", QString()},
       {QStringLiteral("Формат растра:"), "LabelFormat", QStringLiteral("TavexSoft raster (*.rst)")},
       {QStringLiteral("Размеры:"), "LabelSize", QString()},
       {QStringLiteral("Битовая глубина:"), "LabelColorDepth", QString()}});
  box("GroupBox2", QStringLiteral("Описание документа"),
      {{QStringLiteral("Название:"), "LabelTitle", QStringLiteral("(не задано)")},
       {QStringLiteral("Категория:"), "LabelSubject", QStringLiteral("(не задана)")},
       {QStringLiteral("Автор/создатель:"), "LabelAuthor", QStringLiteral("(не задан)")},
       {QStringLiteral("Авторское право:"), "LabelCopyright", QStringLiteral("(не задано)")}});
  auto* layers = new QWidget;
  layers->setObjectName(QStringLiteral("TabSheet2"));
  pages->addTab(layers, QStringLiteral("Слои"));
  auto* layersLayout = new QVBoxLayout(layers);
  auto* group3 = new QGroupBox(QStringLiteral("Структура слоёв"), layers);
  group3->setObjectName(QStringLiteral("GroupBox3"));
  auto* memoLayout = new QVBoxLayout(group3);
  FMemo = new QPlainTextEdit(group3);
  FMemo->setObjectName(QStringLiteral("Memo"));
  FMemo->setReadOnly(true);
  memoLayout->addWidget(FMemo);
  layersLayout->addWidget(group3);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("ButtonOk"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
}

QLabel* TRasterInformationForm::Label(const QString& Name) const { return findChild<QLabel*>(Name); }

// Expects a newly built form: fields the raster leaves empty are skipped rather than reset, so a
// second call could show texts of the previous raster.
void TRasterInformationForm::Fill(const TRaster& R) {
  Label(QStringLiteral("LabelFileName"))->setText(R.FileName().isEmpty() ? QStringLiteral("(файл не задан)") : R.FileName());
  Label(QStringLiteral("LabelFileSize"))
      ->setText(R.FileSize() == 0 ? QStringLiteral("(не известен)") : FormatByteSize(1, R.FileSize()));
  // Indexed by the format's number, so the order must follow TFileFormat. The test below excludes
  // ffDefault and anything beyond ffGif; for those the label keeps its initial RST text.
  static const char* const formats[] = {nullptr, "TavexSoft Raster", "Windows Bitmap", "JPEG Image File",
                                        "Tagged Image File Format", "Portable Network Graphics", "СompuServe GIF"};
  if (R.FileFormat() > ffDefault && R.FileFormat() <= ffGif)
    Label(QStringLiteral("LabelFormat"))->setText(QString::fromUtf8(formats[R.FileFormat()]));
  Label(QStringLiteral("LabelSize"))->setText(QStringLiteral("%1 x %2").arg(R.Width()).arg(R.Height()));
  Label(QStringLiteral("LabelColorDepth"))->setText(RasterKindDescription(R.Kind()));
  const std::pair<const char*, QString> texts[] = {{"LabelTitle", R.Title()},
                                                   {"LabelSubject", R.Subject()},
                                                   {"LabelAuthor", R.Author()},
                                                   {"LabelCopyright", R.Copyright()}};
  for (const auto& [name, text] : texts)
    if (!text.isEmpty()) Label(QString::fromLatin1(name))->setText(text);
  QStringList lines{QStringLiteral("Количество слоёв: %1").arg(R.LayerCount())};
  for (int32_t i = 0; i < R.LayerCount(); ++i) {
    const TRasterLayer& l = R.Layers(i);
    lines << QString() << QStringLiteral("Слой № %1").arg(i);
    // The first layer shows its size with two decimals, the others rounded to whole numbers: a
    // width of 400.25 appears as 400.25 in layer 0 and as 400 in a later one.
    if (i == 0)
      lines << QStringLiteral("  Размер: %1 x %2").arg(l.Width(), 0, 'f', 2).arg(l.Height(), 0, 'f', 2);
    else
      lines << QStringLiteral("  Размер: %1 x %2").arg(std::lround(l.Width())).arg(std::lround(l.Height()));
    // The cell total is multiplied in 64 bits, as 50000 x 50000 cells already exceed a 32-bit
    // integer.
    lines << QStringLiteral("  Битовая глубина: %1").arg(RasterKindDescription(l.DataKind()))
          << QStringLiteral("  Масштаб: %1").arg(l.Scale())
          << QStringLiteral("  Число ячеек: %1 x %2 = %3")
                 .arg(l.CellCountX())
                 .arg(l.CellCountY())
                 .arg(int64_t(l.CellCountX()) * l.CellCountY())
          << QStringLiteral("  Размер ячеек: %1 x %2").arg(l.CellWidth()).arg(l.CellHeight())
          << QStringLiteral("  Затраты памяти в ячейках: %1").arg(FormatByteSize(1, l.CellMemory()))
          << QStringLiteral("  Способ сжатия ячеек: %1").arg(CompressionMethodName(l.CompressionMethod()));
  }
  FMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

void ShowRasterInfo(const TRaster& Raster) {
  TRasterInformationForm form(ui::MainForm());
  form.Fill(Raster);
  ui::ShowModal(form);
}

// --- Save and open

namespace {

// Formats without a case of their own, ffDefault among them, get the RST extension.
const char* FormatExtension(TFileFormat Format) {
  switch (Format) {
    case ffBmp: return ".bmp";
    case ffJpeg: return ".jpg";
    case ffTiff: return ".tif";
    case ffPng: return ".png";
    case ffGif: return ".gif";
    default: return ".rst";
  }
}

// The extensions of the full save filter's entries, from 1.
const char* FilterEntryExtension(int32_t Index) {
  static const char* const exts[] = {".rst", ".bmp", ".jpg", ".gif", ".tif", ".png"};
  // The index is that of the dialog's filter, counted from 1: entry 3 gives ".jpg", while 0 or 7
  // falls back to ".rst".
  return Index >= 1 && Index <= 6 ? exts[Index - 1] : ".rst";
}

// Replaces the last extension or appends one if there is none: "maps/plan.bmp" with ".rst" becomes
// "maps/plan.rst", and "maps/plan" becomes the same. Only the last suffix goes, so "a.b.bmp" turns
// into "a.b.rst". An empty name stays empty, so that no bare extension is proposed.
QString WithExtension(const QString& Name, const char* Ext) {
  if (Name.isEmpty()) return Name;
  const QFileInfo info(Name);
  const QString base = info.suffix().isEmpty() ? Name : info.path() + QLatin1Char('/') + info.completeBaseName();
  return base + QString::fromLatin1(Ext);
}

}  // namespace

// Asks for a name and parameters and saves. Cancelling the file dialog returns false, but
// cancelling a parameter form throws EAbort, so callers must expect both. With SaveCopy the raster
// gets back its name, JPEG quality and TIFF settings; without it the new name and settings stay in
// force.
bool RasterSaveAsDialog(TRaster& Raster, bool SaveCopy, bool ForceFormat, TFileFormat ForcedFormat) {
  TSaveRasterDialog dialog(ui::MainForm());
  if (ForceFormat) {
    dialog.SetFileName(WithExtension(Raster.FileName(), FormatExtension(ForcedFormat)));
    dialog.SetFilter(RasterFormatFilter(ForcedFormat));
  } else {
    dialog.SetFileName(Raster.FileName());
    dialog.SetFilter(GetRasterSaveFilter());
  }
  if (!dialog.Execute()) return false;
  // Taken before the raster is touched; once SetFileName has run below, the old name exists only
  // in this copy.
  const QString savedName = Raster.FileName();
  const int32_t savedJpeg = Raster.JpegQuality();
  const TRasterTiffCompression savedCompression = Raster.TiffCompression();
  const TRasterTiffColorDepth savedDepth = Raster.TiffColorDepth();
  auto restore = [&] {
    Raster.SetFileName(savedName);
    Raster.SetJpegQuality(savedJpeg);
    Raster.SetTiffCompression(savedCompression);
    Raster.SetTiffColorDepth(savedDepth);
  };
  QString name = dialog.FileName();
  // Only the file name part is searched for a dot, so a dot in a folder name does not count.
  // "plan" with filter entry 3 becomes "plan.jpg"; a name that already contains a dot is left as
  // entered.
  if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
    name += QString::fromLatin1(ForceFormat ? FormatExtension(ForcedFormat) : FilterEntryExtension(dialog.FilterIndex()));
  Raster.SetFileName(name);
  try {
    // The extension of the final name decides, not the filter: "plan.png" entered under the JPEG
    // filter takes the default branch and is saved without a parameter form.
    switch (FileFormatByExt(name)) {
      case ffRst: {
        int32_t quality = Raster.RstQuality();
        // Cancelling is thrown rather than returned so that it passes through the catch block
        // below, where a copy's settings are put back.
        if (!EditRstParameters(quality)) throw EAbort();
        Raster.SetRstQuality(quality);
        break;
      }
      case ffJpeg: {
        int32_t quality = Raster.JpegQuality();
        if (!EditJpegParameters(quality)) throw EAbort();
        Raster.SetJpegQuality(quality);
        break;
      }
      case ffTiff: {
        TRasterTiffColorDepth depth = Raster.TiffColorDepth();
        TRasterTiffCompression compression = Raster.TiffCompression();
        // The depths offered depend on the data of the main drawing layer.
        if (!EditTiffParameters(Raster.MainDrawLayer().DataKind(), depth, compression)) throw EAbort();
        Raster.SetTiffColorDepth(depth);
        Raster.SetTiffCompression(compression);
        break;
      }
      default: break;
    }
    Raster.Save();
  } catch (...) {
    // Undone before the exception goes on, so the caller already sees the original name when it
    // handles the error.
    if (SaveCopy) restore();
    throw;
  }
  if (SaveCopy) restore();
  return true;
}

// Returns true only if the raster was converted; small files, RST files and a refused or cancelled
// conversion all give false. The product is formed in 64 bits. The limit itself passes: 2000 x
// 2000 is exactly 4000000 and raises no question, 2001 x 2000 does.
bool ValidateRasterSize(TRaster& Raster) {
  if (Raster.FileFormat() == ffRst || int64_t(Raster.Width()) * Raster.Height() <= 4000000) return false;
  const QString text =
      QStringLiteral(
          "Файл %1 имеет слишком большие размеры (%2 x %3),\nчто может существенно сказаться на производительности "
          "работы.\n\nДля ускорения работы рекомендуется преобразовать файл в\nформат TavexSoft Raster (расширение "
          ".rst).  Преобразовать?")
          .arg(QFileInfo(Raster.FileName()).fileName())
          .arg(Raster.Width())
          .arg(Raster.Height());
  if (ui::MessageDlg(text, ui::mtWarning, ui::mbYesNo) != ui::mrYes) return false;
  // Not a copy, so after the save the raster keeps the new RST name; the format is forced, which
  // limits the dialog to the RST filter.
  return RasterSaveAsDialog(Raster, false, true, ffRst);
}

// Proposes the raster's current file. Cancelling returns false before the raster is touched.
bool RasterOpenDialog(TRaster& Raster, bool ReleaseFile) {
  TOpenRasterDialog dialog(ui::MainForm());
  dialog.SetFileName(Raster.FileName());
  if (!dialog.Execute()) return false;
  Raster.LoadFromFileRelease(dialog.FileName(), ReleaseFile);
  // The answer is ignored on purpose of the result: the file is open whether or not the user
  // agreed to convert it.
  ValidateRasterSize(Raster);
  return true;
}

}  // namespace tavex
