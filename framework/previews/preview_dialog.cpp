/*
 * Adds a preview pane to Qt's file dialog and keeps it in step with the selected file. A new
 * selection restarts a timer or, without automatic preview, empties the pane; loading clears the
 * old preview, calls the derived class's LoadPreview and refreshes the pane from its other
 * overrides. The pane and the timer live only while Execute runs. Views draw through callbacks
 * bound to the dialog, so the pane and the separate window share one loaded file. A long drawing
 * reports progress and hears Esc through TPreviewDrawing, which runs the event loop between steps.
 */
#include "framework/previews/preview_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/kit/kit.h"
#include "core/images/tavex_images.h"
#include "framework/mapwindow/standard_modes.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

constexpr int32_t PreviewDelay = 300;

// Packs red into the lowest byte and blue into the highest, the reverse of QRgb: red 0x7F, green
// 0x9D and blue 0xB9 give 0xB99D7F.
TColor ButtonFace() {
  const QColor c = QApplication::palette().color(QPalette::Button);
  return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QToolButton* ToolButton(QWidget* Parent, QHBoxLayout* Bar, const char* Name, int Image, const QString& Hint) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setIcon(GetTavexSmallImages().Icon(Image));
  b->setToolTip(Hint);
  b->setAutoRaise(true);
  Bar->addWidget(b);
  return b;
}

QWidget* Separator(QWidget* Parent, QHBoxLayout* Bar, const char* Name) {
  auto* s = new QFrame(Parent);
  s->setObjectName(QString::fromLatin1(Name));
  s->setFrameShape(QFrame::VLine);
  s->setFrameShadow(QFrame::Sunken);
  Bar->addWidget(s);
  return s;
}

// The view on its coloured panel, as both preview windows have it.
TContainer* MakeView(QWidget* Parent, QLayout* Layout, double MaxScale) {
  auto* panel = new QFrame(Parent);
  panel->setAutoFillBackground(true);
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, QColor(0x7F, 0x9D, 0xB9));
  panel->setPalette(p);
  auto* inner = new QVBoxLayout(panel);
  // The margin of one pixel leaves the panel's colour visible as a frame round the view, which has
  // no border of its own.
  inner->setContentsMargins(1, 1, 1, 1);
  auto* view = new TContainer(panel);
  view->setObjectName(QStringLiteral("Container"));
  view->SetScrollBars(TCustomContainer::ssNone);
  view->SetBorderStyle(TCustomContainer::bsNone);
  view->SetMaxScale(MaxScale);
  view->SetMode(TContainerMode::cmNone);
  inner->addWidget(view);
  Layout->addWidget(panel);
  return view;
}

// The progress bar and the message under a view, hidden until a drawing
// needs them.
void DrawingState(QWidget* Parent, QBoxLayout* Layout, QProgressBar** Bar, QLabel** Message) {
  *Bar = new QProgressBar(Parent);
  (*Bar)->setObjectName(QStringLiteral("DrawingProgress"));
  (*Bar)->setRange(0, 100);
  (*Bar)->setFormat(QStringLiteral("Рисование: %p% (Esc — прервать)"));
  (*Bar)->hide();
  // A hidden widget takes no room in a Qt layout, so the view gives up height only while the bar
  // or the message shows.
  Layout->addWidget(*Bar);
  *Message = new QLabel(Parent);
  (*Message)->setObjectName(QStringLiteral("DrawingMessage"));
  (*Message)->setWordWrap(true);
  (*Message)->hide();
  Layout->addWidget(*Message);
}

void NavigationButtons(QWidget* Parent, QHBoxLayout* Bar, TContainer* View, QToolButton** ZoomIn, QToolButton** ZoomOut,
                       QToolButton** Pan, QWidget** Separator2, QToolButton** ZoomToAll) {
  *ZoomIn = ToolButton(Parent, Bar, "ToolButtonZoomIn", 348, QStringLiteral("Увеличение\r\nизображения"));
  *ZoomOut = ToolButton(Parent, Bar, "ToolButtonZoomOut", 349, QStringLiteral("Уменьшение\r\nизображения"));
  *Pan = ToolButton(Parent, Bar, "ToolButtonPan", 351, QStringLiteral("Панорамирование\r\nизображения"));
  for (auto [button, mode] : {std::pair{*ZoomIn, TContainerMode::cmZoomIn},
                              std::pair{*ZoomOut, TContainerMode::cmZoomOut}, std::pair{*Pan, TContainerMode::cmPan}}) {
    button->setCheckable(true);
    // Auto-exclusive buttons under one parent act as a radio group: pressing one releases the
    // others, so the pressed button matches the mode last chosen here.
    button->setAutoExclusive(true);
    QObject::connect(button, &QToolButton::clicked, View, [View, m = mode] { View->SetMode(m); });
  }
  *Separator2 = Separator(Parent, Bar, "ToolButtonSeparator2");
  *ZoomToAll = ToolButton(Parent, Bar, "ToolButtonZoomToAll", 369, QStringLiteral("Увидеть всё\r\nизображение"));
  QObject::connect(*ZoomToAll, &QToolButton::clicked, View, [View] { View->ZoomToAll(asNormal); });
}

}  // namespace

// --- The pane

TPreviewDialogExtension::TPreviewDialogExtension(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("PreviewDialogExtension"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(0);
  layout->addLayout(bar);
  FToolButtonInfo = ToolButton(this, bar, "ToolButtonInfo", 345, QStringLiteral("Получение краткой\r\nинформации о файле"));
  connect(FToolButtonInfo, &QToolButton::clicked, this, [this] {
    if (OnInfo) OnInfo();
  });
  FToolButtonSeparator1 = Separator(this, bar, "ToolButtonSeparator1");
  FContainer = MakeView(this, layout, 1e33);
  DrawingState(this, layout, &FDrawingProgress, &FDrawingMessage);
  // The view stays disabled until UpdatePreview finds a valid picture.
  FContainer->setEnabled(false);
  FContainer->installEventFilter(this);
  NavigationButtons(this, bar, FContainer, &FToolButtonZoomIn, &FToolButtonZoomOut, &FToolButtonPan,
                    &FToolButtonSeparator2, &FToolButtonZoomToAll);
  FToolButtonFullWindow =
      ToolButton(this, bar, "ToolButtonFullWindow", 153, QStringLiteral("Просмотр изображения\r\nв отдельном окне"));
  connect(FToolButtonFullWindow, &QToolButton::clicked, this, [this] {
    if (OnPreview) OnPreview();
  });
  bar->addStretch();
  FTextLabel = new QLabel(this);
  FTextLabel->setObjectName(QStringLiteral("TextLabel"));
  FTextLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(FTextLabel);
  auto* bottom = new QHBoxLayout;
  FCheckBoxPreview = new QCheckBox(QStringLiteral("Авто"), this);
  FCheckBoxPreview->setObjectName(QStringLiteral("CheckBoxPreview"));
  FButtonView = new QPushButton(QStringLiteral("Просмотр"), this);
  FButtonView->setObjectName(QStringLiteral("ButtonView"));
  bottom->addWidget(FCheckBoxPreview);
  bottom->addStretch();
  bottom->addWidget(FButtonView);
  layout->addLayout(bottom);
  // Ticking the box loads the current selection at once, without waiting for the timer, and leaves
  // the button nothing to do.
  connect(FCheckBoxPreview, &QCheckBox::toggled, this, [this](bool on) {
    FButtonView->setEnabled(!on);
    if (on && OnView) OnView();
  });
  connect(FButtonView, &QPushButton::clicked, this, [this] {
    if (OnView) OnView();
  });
  setMinimumWidth(220);
  EnableControls(false, false, false);
}

TPreviewDialogExtension::~TPreviewDialogExtension() = default;

// FileAvailable greys the controls, while the other two flags hide them. The full window button
// needs both flags to show and also a handler to be enabled: (true, true, false) shows the zoom
// buttons without it. AllowNavigation is kept for eventFilter, which blocks mouse presses by it.
void TPreviewDialogExtension::EnableControls(bool FileAvailable, bool AllowNavigation, bool AllowFullWindow) {
  FNavigation = AllowNavigation;
  FTextLabel->setEnabled(FileAvailable);
  FToolButtonInfo->setEnabled(FileAvailable);
  FContainer->Refresh();
  for (QToolButton* b : {FToolButtonZoomIn, FToolButtonZoomOut, FToolButtonPan, FToolButtonZoomToAll}) {
    b->setVisible(AllowNavigation);
    b->setEnabled(FileAvailable);
  }
  FToolButtonSeparator2->setVisible(AllowNavigation);
  const bool full = AllowNavigation && AllowFullWindow;
  FToolButtonFullWindow->setVisible(full);
  FToolButtonFullWindow->setEnabled(FileAvailable && OnPreview != nullptr);
  FToolButtonSeparator1->setVisible(full);
}

bool TPreviewDialogExtension::eventFilter(QObject* Watched, QEvent* Event) {
  // Without navigation buttons the view takes no mouse presses.
  if (Watched == FContainer && !FNavigation &&
      (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick))
    return true;
  return QWidget::eventFilter(Watched, Event);
}

// --- The separate window

TPreviewDialogFull::TPreviewDialogFull(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("PreviewDialogFull"));
  // ShowFullWindow replaces the %s with the file's name, so the mark has to stay in the title.
  setWindowTitle(QStringLiteral("Окно просмотра \"%s\""));
  setWindowFlag(Qt::Tool);
  setSizeGripEnabled(true);
  resize(600, 450);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  // The bar joins the layout before the view to stand above it.
  layout->addLayout(bar);
  // The bar is filled once the view exists.
  FContainer = MakeView(this, layout, 1e33);
  DrawingState(this, layout, &FDrawingProgress, &FDrawingMessage);
  FContainer->SetMinScale(0);
  QToolButton *zoomIn, *zoomOut, *pan, *zoomToAll;
  QWidget* separator;
  NavigationButtons(this, bar, FContainer, &zoomIn, &zoomOut, &pan, &separator, &zoomToAll);
  bar->addStretch();
}

// --- A long drawing

namespace {
// The drawing whose Step runs now: drawings made inside it do not step.
int LongDrawings = 0;
}  // namespace

// Watches the whole application's input while a drawing steps.
class TPreviewDrawing::TFilter : public QObject {
 public:
  // Stays true once set, so each later Step of the same drawing reports the stop as well; a new
  // drawing starts with a filter of its own.
  bool Escaped = false;

 protected:
  // Installed on the application, it sees events before their receivers do, and returning true
  // drops them. Keys, clicks, the wheel and closing are held back, so the user cannot change the
  // selection or close the dialog in the middle of a drawing. Paint and timer events pass, which
  // keeps the windows alive.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) Escaped = true;
        return true;
      case QEvent::ShortcutOverride:
        // Taken as a key press, so no shortcut of Esc (closing the dialog) runs.
        Event->accept();
        return true;
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::Close:
        return true;
      default:
        return QObject::eventFilter(Watched, Event);
    }
  }
};

// A drawing begun inside another one's Step is not the outermost: it leaves the count, the bar and
// the message alone, and its Step returns false without running events. The count is a plain int,
// so drawings belong on the interface thread.
TPreviewDrawing::TPreviewDrawing(TCustomContainer* View) : FOutermost(LongDrawings == 0) {
  if (!FOutermost) return;
  ++LongDrawings;
  QWidget* window = View ? View->window() : nullptr;
  if (window) {
    // Looked up by the names DrawingState gives, from the view's own window, so a drawing in the
    // separate window uses the bar there and not the pane's.
    FBar = window->findChild<QProgressBar*>(QStringLiteral("DrawingProgress"));
    FMessage = window->findChild<QLabel*>(QStringLiteral("DrawingMessage"));
  }
  if (FMessage) FMessage->hide();
}

// Gives the input back and hides the bar however the drawing ended, also by an exception. The
// message stays, so the user can read why a drawing stopped.
TPreviewDrawing::~TPreviewDrawing() {
  if (!FOutermost) return;
  if (FFilter) QCoreApplication::instance()->removeEventFilter(FFilter.get());
  if (FBar) FBar->hide();
  --LongDrawings;
}

// Returns true once Esc was pressed, and the caller then has to stop by itself. The percentage is
// clamped, so 130 shows as 100.
bool TPreviewDrawing::Step(int Percent) {
  if (!FOutermost) return false;
  if (!FFilter) {
    // Installed at the first step: a short drawing never takes the input.
    FFilter = std::make_unique<TFilter>();
    QCoreApplication::instance()->installEventFilter(FFilter.get());
  }
  if (FBar) {
    FBar->setValue(std::clamp(Percent, 0, 100));
    FBar->show();
  }
  // Lets the bar repaint and a waiting Esc reach the filter before the result is read. Other
  // handlers and timers run here too, so a caller must expect its drawing to be unloaded during
  // this call.
  QCoreApplication::processEvents();
  return FFilter->Escaped;
}

// Runs no events, and is false before the first step, when there is no filter yet.
bool TPreviewDrawing::Escaped() const { return FFilter && FFilter->Escaped; }

// Changes only what is shown: the input filter remains until the destructor. An empty message
// hides the label.
void TPreviewDrawing::End(const QString& Message) {
  if (FBar) FBar->hide();
  if (FMessage) {
    FMessage->setText(Message);
    FMessage->setVisible(!Message.isEmpty());
  }
}

// --- The dialog

TCustomPreviewDialog::TCustomPreviewDialog(QWidget* Owner) : QFileDialog(Owner) {
  // The pane is inserted into the dialog's Qt layout, which a native dialog of the platform does
  // not offer.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setObjectName(QStringLiteral("PreviewDialog"));
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& Name) { SelectionChanged(Name); });
}

TCustomPreviewDialog::~TCustomPreviewDialog() = default;

void TCustomPreviewDialog::CreatePreviewPane() {
  FTimer = std::make_unique<TKitTimer>();
  FTimer->SetInterval(PreviewDelay);
  FTimer->OnTimer = [this] {
    // Stopped first, so it fires once per selection: loading can run events, in which an active
    // timer could fire again.
    FTimer->SetEnabled(false);
    LoadSelectedFile();
  };
  FExtension = new TPreviewDialogExtension(this);
  // Qt's own file dialog uses a grid. The pane takes a new column over all its rows: with 3
  // columns, numbered 0 to 2, it goes into column 3.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(FExtension, 0, grid->columnCount(), grid->rowCount(), 1);
  else
    layout()->addWidget(FExtension);
  BindView(FExtension->Container());
  FExtension->OnView = [this] { LoadSelectedFile(); };
  FExtension->OnPreview = [this] { ShowFullWindow(); };
  FExtension->OnInfo = [this] {
    // Loads first, so the information concerns the selected file; this does nothing when the file
    // is already loaded.
    LoadSelectedFile();
    ShowInfo();
  };
  FButtonViewOrg = FExtension->ButtonView()->text();
  FCheckBoxPreviewOrg = FExtension->CheckBoxPreview()->text();
}

// The same overrides serve both the pane and the separate window, so they must take size and scale
// from the view they are given. The callbacks hold this dialog, which therefore has to outlive
// their use.
void TCustomPreviewDialog::BindView(TCustomContainer* View) {
  View->OnAfterContentDraw = [this](TCustomContainer* Sender) { DrawPreview(Sender); };
  View->OnGetFullExtent = [this](QObject*, TFlatRect& Extent) { Extent = GetFullExtent(); };
}

// True means the user confirmed a file, and FFileName and FFilterIndex then hold the choice;
// otherwise the proposed name is kept. UnloadPreview is called whether the modal loop returns or
// throws.
bool TCustomPreviewDialog::Execute() {
  const QString proposal = FFileName;
  QString shown = proposal;
  // Only the last suffix is dropped: maps/plan.v2.dwg is shown as plan.v2.
  if (FAutoDefaultExt && !QFileInfo(shown).suffix().isEmpty())
    shown = QFileInfo(shown).path() + QLatin1Char('/') + QFileInfo(shown).completeBaseName();
  setAcceptMode(FSaveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  setFileMode(FSaveMode ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = ui::VclFilter(FFilter).split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  setNameFilters(filters);
  // The index counts from 1, so 2 selects filters[1]; a value outside the list leaves the dialog's
  // own selection.
  if (FFilterIndex >= 1 && FFilterIndex <= filters.size()) selectNameFilter(filters[FFilterIndex - 1]);
  if (!proposal.isEmpty()) {
    const QFileInfo info(proposal);
    // A bare name has the path ".", which would move the dialog to the working directory.
    if (info.path() != QStringLiteral(".")) setDirectory(info.path());
    selectFile(QFileInfo(shown).fileName());
  }
  CreatePreviewPane();
  // Shown: the pane starts empty with the last state of "Авто".
  FSavedFilename.clear();
  FWasLoaded = false;
  // The new pane's box is unticked, so setting it to true emits toggled and loads a file already
  // selected. With false no signal comes, hence the explicit state of the button below.
  FExtension->CheckBoxPreview()->setChecked(FAutoPreview);
  FExtension->ButtonView()->setEnabled(!FAutoPreview);
  FExtension->ButtonView()->setText(FButtonViewOrg);
  FExtension->CheckBoxPreview()->setText(FCheckBoxPreviewOrg);
  int result = ui::mrCancel;
  try {
    result = ui::ShowModal(*this);
  } catch (...) {
    FTimer.reset();
    ClearPreview();
    delete FExtension;
    FExtension = nullptr;
    throw;
  }
  // Closed.
  FAutoPreview = FExtension->CheckBoxPreview()->isChecked();
  // The order matters: the timer goes first so it cannot fire into a vanishing pane, and
  // ClearPreview still needs the pane. Once FExtension is null, SelectionChanged only notes the
  // name.
  FTimer.reset();
  ClearPreview();
  delete FExtension;
  FExtension = nullptr;
  if (result == ui::mrOk && !selectedFiles().isEmpty()) {
    FFileName = selectedFiles().first();
    // A filter missing from the list gives -1 + 1 = 0, which selects nothing on the next run.
    FFilterIndex = int32_t(nameFilters().indexOf(selectedNameFilter())) + 1;
    return true;
  }
  FFileName = proposal;
  return false;
}

void TCustomPreviewDialog::SelectionChanged(const QString& Name) {
  // Noted before the early return: if the selection goes from A to B and back while the timer
  // runs, LoadSelectedFile finds A still shown and loads nothing.
  FSelectedName = Name;
  if (Name == FSavedFilename || !FExtension) return;
  FWasLoaded = false;
  if (FExtension->CheckBoxPreview()->isChecked()) {
    // Restarted: the file loads once the selection rested.
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
  } else {
    // ClearPreview resets FValidPicture, so UpdatePreview shows the file as unavailable without
    // loading it.
    ClearPreview();
    UpdatePreview();
  }
}

void TCustomPreviewDialog::LoadSelectedFile() {
  if (FWasLoaded) return;
  // Set before the work, so a second request made while loading runs events returns at once. It is
  // also set for a file that fails, which is not tried again until the selection changes.
  FWasLoaded = true;
  if (FSelectedName == FSavedFilename) return;
  ClearPreview();
  // Must precede LoadPreview, whose overrides read the name through SavedFilename().
  FSavedFilename = FSelectedName;
  const QFileInfo info(FSavedFilename);
  // A selected folder exists but is not a file, so it shows as unavailable.
  FValidPicture = !FSavedFilename.isEmpty() && info.exists() && info.isFile();
  if (FValidPicture) {
    try {
      LoadPreview();
    } catch (...) {
      // A file that cannot be previewed only shows as unavailable.
      FValidPicture = false;
    }
  }
  UpdatePreview();
}

void TCustomPreviewDialog::ClearPreview() {
  FValidPicture = false;
  if (FExtension) {
    FExtension->DrawingMessage()->hide();
    TContainer* view = FExtension->Container();
    view->SetColor(ButtonFace());
    view->setEnabled(false);
    view->Refresh();
  }
  // A failing unload must not prevent the next load or, on closing, the removal of the pane.
  try {
    UnloadPreview();
  } catch (...) {
  }
}

void TCustomPreviewDialog::UpdatePreview() {
  if (!FExtension) return;
  TContainer* view = FExtension->Container();
  view->setEnabled(FValidPicture);
  // GetPreviewText is asked only after a successful load, so an override may rely on the loaded
  // file.
  if (FValidPicture) {
    QString text;
    GetPreviewText(text);
    FExtension->TextLabel()->setText(text);
    view->SetColor(GetBackgroundColor());
    view->ZoomToAll(asNone);
  } else {
    FExtension->TextLabel()->setText(QStringLiteral("(файл недоступен)"));
    view->SetColor(ButtonFace());
  }
  FExtension->EnableControls(FValidPicture, FNavigationButtons, FFullWindowButton);
  // Has to follow EnableControls, which enables the button for any available file, even one
  // without information to show.
  FExtension->ToolButtonInfo()->setEnabled(FValidPicture && HasInfo());
}

void TCustomPreviewDialog::ShowFullWindow() {
  TPreviewDialogFull full;
  full.setWindowTitle(full.windowTitle().replace(QStringLiteral("%s"), QFileInfo(FSavedFilename).fileName()));
  full.Container()->SetColor(GetBackgroundColor());
  full.Container()->setEnabled(true);
  // The callbacks must be in place before the zoom, since a view gets its extent and picture only
  // through them. The file is not loaded again.
  BindView(full.Container());
  full.Container()->ZoomToAll(asNone);
  ui::ShowModal(full);
}

}  // namespace tavex
