/*
 * Shows a small window that stays on top while a long exchange runs, with a picture, a text, a
 * status line, a bar and a cancel button. BeginProgress resets and shows it, SetPosition and
 * SetStatus move it on, and EndProgress hides it, so one window serves many runs. It does no work
 * itself: the button only raises a flag that the running operation has to poll.
 */
#include "ui/inventory/exchange/progress_form.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>

#include "core/formatted/text_label.h"
#include "core/images/tavex_images.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/image_list.h"

namespace tavex {

namespace {

// The size the control coordinates were laid out for. It is also the minimum size, so the
// differences PlaceControls computes don't go negative.
constexpr int kClientWidth = 314;
constexpr int kClientHeight = 118;

// The one picture of the big list: a sheet with a bar below it, the
// operation's meaning coming from its caption and text.
QImage ExchangePicture() {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 90), 2));
  p.setBrush(QColor(250, 250, 240));
  p.drawRect(14, 4, 36, 44);
  p.setPen(QPen(QColor(90, 110, 160), 2));
  for (int y = 14; y <= 38; y += 8) p.drawLine(20, y, 44, y);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 150, 70));
  p.drawRect(8, 54, 34, 6);
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(42, 54, 14, 6);
  return image;
}

}  // namespace

TProgress::TProgress(QWidget* Parent)
    : QWidget(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      FBigImageList(std::make_unique<ui::TImageList>(64, 64)) {
  setObjectName(QStringLiteral("Progress"));
  setWindowTitle(QStringLiteral("Экспорт в XML"));
  // The window is still hidden, so Qt holds the resize event back until it is shown.
  // PlaceControls, which uses every child, therefore doesn't run before they exist.
  resize(kClientWidth, kClientHeight);
  setMinimumSize(kClientWidth, kClientHeight);
  // Gets index 0, the one TProgressScope passes to BeginProgress.
  FBigImageList->Add(ExchangePicture());

  FImage = new QLabel(this);
  FImage->setObjectName(QStringLiteral("Image"));
  // A label, not an editor: the text is only shown, in the form's colour.
  FMemo = new QLabel(this);
  FMemo->setObjectName(QStringLiteral("Memo"));
  FMemo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FMemo->setWordWrap(true);
  FMemo->setTextFormat(Qt::PlainText);
  SetText(QStringLiteral("Экспорт объектов в XML. \nПожалуйста, подождите..."));
  FProgressBar = new QProgressBar(this);
  FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  FProgressBar->setTextVisible(false);
  FTextLabel = new TTextLabel(this);
  FTextLabel->setObjectName(QStringLiteral("TextLabel"));
  FTextLabel->SetAutoSize(false);
  FBevel1 = new QFrame(this);
  FBevel1->setObjectName(QStringLiteral("Bevel1"));
  FBevel1->setFrameShape(QFrame::HLine);
  FBevel1->setFrameShadow(QFrame::Sunken);
  FButton1 = new QPushButton(QStringLiteral("Отмена"), this);
  FButton1->setObjectName(QStringLiteral("Button1"));
  connect(FButton1, &QPushButton::clicked, this, [this] { Button1Click(); });
  PlaceControls();
}

TProgress::~TProgress() = default;

// The designed places, with the anchors: the texts and the bar follow the
// right edge, the bar, status, line and button the bottom edge.
void TProgress::PlaceControls() {
  // Growth over the designed size: a window 400 wide gives dw = 86, so the bar becomes 305 wide
  // and the button starts at 323.
  const int dw = width() - kClientWidth;
  const int dh = height() - kClientHeight;
  FImage->setGeometry(12, 9, 64, 64);
  FMemo->setGeometry(93, 5, 223 + dw, 27 + dh);
  FProgressBar->setGeometry(93, 39 + dh, 219 + dw, 21);
  FTextLabel->setGeometry(93, 65 + dh, 223 + dw, 14);
  FBevel1->setGeometry(0, 85 + dh, width(), 2);
  FButton1->setGeometry(237 + dw, 90 + dh, 75, 25);
}

void TProgress::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  PlaceControls();
}

void TProgress::BeginProgress(const QString& ACaption, const QString& AText, const QString& AStatus,
                              int AMaxPosition, int AIconIndex, int AImageIndex) {
  // A cancel left from an earlier run must not end this one.
  FBreakFlag = false;
  setWindowTitle(ACaption);
  setWindowIcon(QIcon(QPixmap::fromImage(TTavexImageLibrary::StandardImage(AIconIndex))));
  FImage->setPixmap(FBigImageList->Pixmap(AImageIndex));
  SetText(AText);
  SetStatus(AStatus);
  // A maximum of 0 gives the range 0..0, which Qt draws as a busy bar.
  FProgressBar->setRange(0, qMax(0, AMaxPosition));
  FProgressBar->setValue(0);
  // A window already up stays where the user moved it.
  if (!isVisible()) {
    if (QWidget* main = ui::MainForm()) move(main->geometry().center() - rect().center());
    show();
  }
}

void TProgress::EndProgress() {
  // The cancel is forgotten here, so the caller has to read it before ending.
  FBreakFlag = false;
  hide();
}

// The text's lone carriage returns break lines as well.
QString TProgress::GetText() const { return FMemo->text(); }
void TProgress::SetText(const QString& Value) {
  QString text = Value;
  // Pairs go first: replacing lone returns first would turn each "\r\n" into two breaks.
  FMemo->setText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'));
}

QString TProgress::GetStatus() const { return FTextLabel->Caption(); }
void TProgress::SetStatus(const QString& Value) { FTextLabel->SetCaption(Value); }

int TProgress::GetPosition() const { return FProgressBar->value(); }
// QProgressBar ignores a value outside its range; clamped, 12 of 10 shows a full bar.
void TProgress::SetPosition(int Value) { FProgressBar->setValue(qBound(FProgressBar->minimum(), Value, FProgressBar->maximum())); }

// The click arrives only when messages are processed, as TProgressScope::Step does.
void TProgress::Button1Click() { FBreakFlag = true; }

}  // namespace tavex
