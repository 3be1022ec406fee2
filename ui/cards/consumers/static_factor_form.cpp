/*
 * Paints a consumer's power against voltage into an image and shows that image in a small window.
 * Redraw does the drawing from the public fields, so whoever changes a coefficient or the voltage
 * must call it afterwards; a resize calls it too. The image widget refers to the form's picture
 * and merely copies it to the screen. ShowStaticFactor makes a window already filled in and hands
 * it to the caller.
 */
#include "ui/cards/consumers/static_factor_form.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace tavex {

namespace {

// Shows the picture the window drew, at its own size.
class TPictureView : public QWidget {
 public:
  // Keeps a reference, not a copy, so a picture that Redraw replaces is seen without further
  // notice; the picture must exist whenever the view paints.
  TPictureView(const QImage& Picture, QWidget* Parent) : QWidget(Parent), FPicture(Picture) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, FPicture);
  }

 private:
  const QImage& FPicture;
};

// Rounds halves to even, as the window's scale arithmetic expects.
int RoundEven(double X) { return int(std::nearbyint(X)); }

}  // namespace

TStaticFactorForm::TStaticFactorForm() {
  setObjectName(QStringLiteral("StaticFactorForm"));
  setWindowTitle(QStringLiteral("Статическая характеристика"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  FPanel = new QFrame(this);
  FPanel->setObjectName(QStringLiteral("Panel1"));
  FPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FPanel->setLineWidth(2);
  auto* panelLayout = new QVBoxLayout(FPanel);
  panelLayout->setContentsMargins(2, 2, 2, 2);
  FImage = new TPictureView(FPicture, FPanel);
  FImage->setObjectName(QStringLiteral("Image"));
  panelLayout->addWidget(FImage);
  layout->addWidget(FPanel, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("Button1"));
  close->setDefault(true);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  QObject::connect(close, &QPushButton::clicked, this, [this] { hide(); });
  resize(466, 358);
}

void TStaticFactorForm::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  // The layout has placed the image by now.
  layout()->activate();
  Redraw();
}

void TStaticFactorForm::Redraw() {
  // At least one pixel each way, because a QImage of zero size is null and can't be painted on.
  const int W = std::max(FImage->width(), 1);
  const int H = std::max(FImage->height(), 1);
  if (FPicture.size() != QSize(W, H)) FPicture = QImage(W, H, QImage::Format_RGB32);
  const int L = LeftOffset;
  const int D = BottomOffset;
  const int Y0 = H - D;
  // Sx and Sy are the pixel lengths of u = 1 and of 100 %. Two thirds of the picture less the
  // margin leave room for 1.5 times that: W 440 and L 35 give 256.3, so the curve ends near x 419.
  const double Sx = double(W) / 3 * 2 - L - 2;
  const double Sy = double(H) / 3 * 2 - D - 2;
  QPainter p(&FPicture);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(FPicture.rect(), Qt::white);
  const QPen grey(QColor(208, 208, 208));
  const QPen black(Qt::black);
  auto text = [&](int X, int Y, const QString& Text) {
    p.setPen(black);
    p.drawText(QRect(X, Y, W + 100, H + 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Text);
  };
  const QLocale locale;
  FLabels.clear();
  for (int i = 1; i <= 15; ++i) {
    // Multiplied out before rounding, so that errors don't add up from line to line.
    const int x = RoundEven(Sx / 10 * i);
    p.setPen(grey);
    p.drawLine(L + x, 2, L + x, Y0);
    p.setPen(black);
    p.drawLine(L + x, Y0 + 2, L + x, Y0 - 2);
    // 15 significant digits, so that 3 × 0.4 / 10 reads 0.12.
    const QString label = locale.toString(i * Unom / 10, 'g', 15);
    FLabels << label;
    text(L + x - p.fontMetrics().horizontalAdvance(label) / 2, Y0 + 2, label);
    const int y = RoundEven(Sy / 10 * i);
    p.setPen(grey);
    p.drawLine(L, Y0 - y, W - 2, Y0 - y);
    p.setPen(black);
    p.drawLine(L - 2, Y0 - y, L + 2, Y0 - y);
    text(6, Y0 - y - 6, QString::number(i * 10));
  }
  auto curve = [&](double A, double B, double C, const QColor& Colour) {
    // Negative power is held at the axis: with A 1, B 0 and C -0.2, u = 0.2 gives -0.16 and so
    // height 0.
    auto h = [&](double u) { return std::max(RoundEven((A * u * u + B * u + C) * Sy), 0); };
    p.setPen(QPen(Colour));
    const int from = RoundEven(0.1 * Sx);
    const int to = RoundEven(1.5 * Sx);
    QPoint at(L + from, H - h(0.1) - D);
    for (int x = from; x <= to; ++x) {
      const QPoint next(L + x, H - h(x / Sx) - D);
      p.drawLine(at, next);
      at = next;
    }
  };
  // Reactive power goes first, so active power covers it where the curves meet; the axes and the
  // dashed nominal lines come later and cover both.
  curve(A2, B2, C2, Qt::red);
  curve(A1, B1, C1, Qt::blue);
  text(W - 50, Y0 + 2, QStringLiteral("Unom, кВ"));
  text(0, H - D - RoundEven(1.5 * Sy) - 6, QStringLiteral("P,Q(%)"));
  p.setPen(black);
  p.drawLine(L, 2, L, Y0);
  p.drawLine(L, Y0, W - 2, Y0);
  p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
  p.drawLine(L + RoundEven(Sx), 2, L + RoundEven(Sx), Y0);
  p.setPen(QPen(QColor(128, 0, 0), 1, Qt::DashLine));
  p.drawLine(L + 1, H - D - RoundEven(Sy), W - 2, H - D - RoundEven(Sy));
  p.end();
  FImage->update();
}

std::unique_ptr<TStaticFactorForm> ShowStaticFactor(double Ap, double Bp, double Cp, double Aq, double Bq, double Cq,
                                                    double Unom) {
  auto form = std::make_unique<TStaticFactorForm>();
  form->A1 = Ap;
  form->B1 = Bp;
  form->C1 = Cp;
  form->A2 = Aq;
  form->B2 = Bq;
  form->C2 = Cq;
  form->Unom = Unom;
  form->LeftOffset = 35;
  form->BottomOffset = 15;
  // The fields are set before show(), whose resize event may already draw from them; the Redraw
  // after it makes the picture current in either case.
  form->show();
  form->Redraw();
  return form;
}

}  // namespace tavex
