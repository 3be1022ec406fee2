/*
 * Edits a consumer's daily load graph as a row of equal intervals, each with a P and a Q value. FP
 * and FQ hold the working copy and FBarIndex the selected bar, with a negative index meaning none.
 * Dragging, the wheel and typing all change the P field, whose signal runs PEditChange, and that
 * stores the value and redraws. Q is not edited here and is only carried along. ShowDailyGraph
 * copies the graph in from the consumer and writes it back after OK, while GetFromString and
 * PutToString exchange it as text.
 */
#include "ui/inventory/daily_graph_form.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "objects/typelib/consumers_interfaces.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// Round half to even, as the drawing's coordinates are rounded.
int Round(double Value) { return int(std::nearbyint(Value)); }

// The picture: paints the form's graph and passes its mouse on.
class TGraphImage : public QWidget {
 public:
  // Mouse tracking delivers moves without a pressed button. Without it the cursor could not change
  // when it passes over the top of a bar.
  explicit TGraphImage(TDailyGraphForm* Form) : QWidget(Form), FForm(Form) {
    setObjectName(QStringLiteral("Image"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(400, 300);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    FForm->DrawBG(p, width(), height());
  }
  void mousePressEvent(QMouseEvent* e) override {
    setFocus();
    FForm->ImageMouseDown(int(e->position().x()), int(e->position().y()));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    FForm->ImageMouseMove(int(e->position().x()), int(e->position().y()));
  }
  void mouseReleaseEvent(QMouseEvent*) override { FForm->ImageMouseUp(); }
  void wheelEvent(QWheelEvent* e) override {
    FForm->Wheel(e->angleDelta().y(), e->modifiers() & Qt::ControlModifier);
    e->accept();
  }

 private:
  TDailyGraphForm* FForm;
};

}  // namespace

TDailyGraphForm::TDailyGraphForm(IPowerConsumer* Consumer, QWidget* Parent) : QDialog(Parent), FCons(Consumer) {
  setObjectName(QStringLiteral("DailyGraphForm"));
  setWindowTitle((Consumer ? Consumer->Name() : QString()) + QStringLiteral(": суточный график"));
  setMinimumSize(432, 406);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  auto* type = new QComboBox(this);
  type->setObjectName(QStringLiteral("TypeBox"));
  type->addItems({QStringLiteral("% от номинала"), QStringLiteral("P, кВт"), QStringLiteral("Q, кВАр")});
  type->setEnabled(false);
  top->addRow(QStringLiteral("График"), type);
  FIntervalEdit = new QSpinBox(this);
  FIntervalEdit->setObjectName(QStringLiteral("IntervalEdit"));
  FIntervalEdit->setRange(0, kMaxQuants);
  top->addRow(QStringLiteral("Число интервалов:"), FIntervalEdit);
  layout->addLayout(top);
  auto* line = new QHBoxLayout();
  line->addWidget(new QLabel(QStringLiteral("В период с"), this));
  FPeriodEdit = new QComboBox(this);
  FPeriodEdit->setObjectName(QStringLiteral("PeriodEdit"));
  line->addWidget(FPeriodEdit);
  line->addWidget(new QLabel(QStringLiteral("нагрузка"), this));
  FPEdit = new QDoubleSpinBox(this);
  FPEdit->setObjectName(QStringLiteral("PEdit"));
  FPEdit->setRange(0, kMaxP);
  FPEdit->setDecimals(2);
  line->addWidget(FPEdit);
  line->addWidget(new QLabel(QStringLiteral("%, ="), this));
  FValEdit = new QDoubleSpinBox(this);
  FValEdit->setObjectName(QStringLiteral("ValEdit"));
  FValEdit->setRange(0, 1000000);
  FValEdit->setReadOnly(true);
  FValEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  line->addWidget(FValEdit);
  line->addWidget(new QLabel(QStringLiteral("кВт"), this));
  layout->addLayout(line);
  FImage = new TGraphImage(this);
  layout->addWidget(FImage, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  FOkButton = new QPushButton(QStringLiteral("ОК"), this);
  FOkButton->setObjectName(QStringLiteral("OkButton"));
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOkButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(FOkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // These are connected after the fields are set up, so building the form triggers no handler. The
  // period list uses activated, which fires only when the user picks an item, so setCurrentIndex
  // from code does not run PeriodEditSelect.
  connect(FIntervalEdit, &QSpinBox::valueChanged, this, [this] { IntervalEditChange(true); });
  connect(FPeriodEdit, &QComboBox::activated, this, [this] { PeriodEditSelect(); });
  connect(FPEdit, &QDoubleSpinBox::valueChanged, this, [this] { PEditChange(); });
}

TDailyGraphForm::~TDailyGraphForm() = default;

// Resizes both lists together so that they share one length. Going from 24 to 12 drops the upper
// half, and going back to 24 fills it with zeros.
void TDailyGraphForm::SetDailyGraphQuantsCount(int Value) {
  FP.resize(Value, 0);
  FQ.resize(Value, 0);
}

void TDailyGraphForm::Redraw() { FImage->update(); }

// Brings the fields in line with the interval count. FromUser is true when the lists must be
// resized to it, and false when the caller has already filled them to that size.
void TDailyGraphForm::IntervalEditChange(bool FromUser) {
  const int n = FIntervalEdit->value();
  const bool any = n > 0;
  for (QWidget* w : {static_cast<QWidget*>(FPeriodEdit), static_cast<QWidget*>(FPEdit),
                     static_cast<QWidget*>(FValEdit), FImage})
    w->setEnabled(any);
  if (!any) FBarIndex = -1;
  // A selection survives as long as its bar does: on a change from 24 to 12 intervals bar 5 stays
  // selected and bar 15 is dropped.
  if (FBarIndex >= n) FBarIndex = -1;
  if (FromUser) SetDailyGraphQuantsCount(n);
  if (any) {
    const QSignalBlocker block(FPeriodEdit);
    FPeriodEdit->clear();
    // Labels each interval with its start: of 48 intervals, number 3 starts at 3 * 86400000 / 48 =
    // 5400000 ms, shown as 1:30:00. The product needs 64 bits, as it passes the int range from i =
    // 25 on.
    for (int i = 0; i < n; ++i)
      FPeriodEdit->addItem(QTime(0, 0).addMSecs(int(qint64(i) * 86400000 / n)).toString(QStringLiteral("h:mm:ss")));
    FPeriodEdit->setCurrentIndex(FBarIndex);
  }
  Redraw();
}

void TDailyGraphForm::ShowQuant() {
  if (FBarIndex < 0 || FBarIndex >= FP.size()) return;
  // Keeps PEditChange from storing the value that is only being displayed. The field has two
  // decimals, so a stored 33.333 would otherwise be cut to 33.33 by merely selecting its bar.
  FBlockEdit = true;
  FPEdit->setValue(FP[FBarIndex]);
  // P is a percentage of the nominal power: 50 with a Pnom of 200 shows 100.
  if (FCons) FValEdit->setValue(FCons->Pnom() * FP[FBarIndex] / 100);
  FBlockEdit = false;
}

void TDailyGraphForm::PeriodEditSelect() {
  FBarIndex = FPeriodEdit->currentIndex();
  ShowQuant();
  Redraw();
}

void TDailyGraphForm::PEditChange() {
  if (FBlockEdit || FBarIndex < 0 || FBarIndex >= FP.size()) return;
  FP[FBarIndex] = FPEdit->value();
  if (FCons) FValEdit->setValue(FPEdit->value() * FCons->Pnom() / 100);
  Redraw();
}

// The picture's plot: its bottom, its value height and the quantum at an x.
struct TDailyGraphForm::TPlot {
  int Bottom;
  double Height, BarWidth;
  // With bars 20 pixels wide, X = 75 gives 45 / 20 = 2.25, so bar 2. Truncation goes toward zero,
  // so an X a little left of the plot still gives 0.
  int QuantAt(int X) const { return int(std::trunc((X - 30) / BarWidth)); }
  // The y of the top of a bar of the value (a zero bar keeps a thin top).
  int TopOf(double Value) const { return Bottom - Round(Height / (kMaxP / (Value == 0 ? 0.00000001 : Value))); }
};

// Worked out anew from the current image size, so it follows a resized window. The margins of 30
// and 5 must match those in DrawBG, or the mouse would miss the painted bars. An empty graph
// counts as one bar to avoid a division by zero.
TDailyGraphForm::TPlot TDailyGraphForm::Plot() const {
  const int b = FImage->height() - kBottomOffset;
  return {b, double(b - 5), double(FImage->width() - 30 - kRightOffset) / std::max(1, DailyGraphQuantsCount())};
}

// Selects the bar under the mouse, or none beyond the last one. Dragging starts only if the press
// is within one pixel of the bar's top, so a click elsewhere on a bar just selects it.
void TDailyGraphForm::ImageMouseDown(int X, int Y) {
  const int n = DailyGraphQuantsCount();
  if (n < 1) return;
  const TPlot plot = Plot();
  int index = plot.QuantAt(X);
  if (index >= n) index = -1;
  FBarIndex = index;
  FPeriodEdit->setCurrentIndex(index < 0 ? -1 : index);
  Redraw();
  if (FBarIndex < 0) return;
  ShowQuant();
  if (std::abs(Y - plot.TopOf(FP[FBarIndex])) < 2) {
    FIsDragged = true;
    FImage->setCursor(Qt::SizeVerCursor);
  }
}

void TDailyGraphForm::ImageMouseMove(int X, int Y) {
  const int n = DailyGraphQuantsCount();
  if (n < 1) return;
  const TPlot plot = Plot();
  if (FIsDragged && FBarIndex >= 0) {
    // Turns the height above the bottom back into a value, the reverse of TopOf: with a plot 200
    // pixels high, 50 pixels up is a quarter of kMaxP. Setting the field runs PEditChange, which
    // stores and redraws.
    FPEdit->setValue((plot.Bottom - Y) * (kMaxP / plot.Height));  // the field keeps it within its range
    return;
  }
  const int index = plot.QuantAt(X);
  // The test of X is needed besides the index, because QuantAt also gives 0 slightly left of the
  // plot.
  const bool near = X >= 30 && index >= 0 && index < n && std::abs(Y - plot.TopOf(FP[index])) < 2;
  FImage->setCursor(near ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void TDailyGraphForm::ImageMouseUp() {
  FIsDragged = false;
  FImage->setCursor(Qt::ArrowCursor);
}

// Only the sign of Delta matters, so a fast turn reported as one event is still one step.
void TDailyGraphForm::Wheel(int Delta, bool Large) {
  if (FBarIndex < 0 || Delta == 0) return;
  const double step = Large ? 10 : FPEdit->singleStep();
  FPEdit->setValue(FPEdit->value() + (Delta > 0 ? step : -step));
}

// Paints for the given size rather than the widget's own, so the screen and Picture share it. The
// order matters: the bars cover the grid, and the dashed lines and the frame go over the bars.
void TDailyGraphForm::DrawBG(QPainter& P, int W, int H) const {
  const int b = H - kBottomOffset, r = W - kRightOffset;
  const double pw = r - 30, ph = b - 5;
  const QColor grid(208, 208, 208);
  P.fillRect(0, 0, W, H, palette().color(QPalette::Button));
  P.fillRect(QRect(QPoint(30, 5), QPoint(r - 1, b - 1)), Qt::white);
  P.setFont(font());
  for (int k = 0; k * kPStep <= kMaxP; ++k) {
    // The 5 taken off here and the 4 added below put the mark for zero on the plot's last row, b -
    // 1. The label uses the same y.
    const int y = b - 5 - Round(ph / (kMaxP / kPStep) * k);
    P.fillRect(27, y + 4, 3, 1, Qt::black);
    P.setPen(Qt::black);
    P.drawText(2, y + P.fontMetrics().ascent(), QLocale::c().toString(k * kPStep, 'g', 15));
    P.fillRect(31, y + 4, r - 1 - 31, 1, grid);
  }
  for (int hour = 0; hour <= 24; ++hour) {
    // With a plot 480 pixels wide, hour 6 is at 120, so its line is drawn at x = 150. Every hour
    // gets a line, but only even hours get a label.
    const int x = Round(pw / 24 * hour);
    P.fillRect(x + 30, 5, 1, b - 1 - 5, grid);
    P.fillRect(x + 30, b, 1, 2, Qt::black);
    if (hour % 2 == 0) {
      P.setPen(Qt::black);
      P.drawText(x + 20, b + 3 + P.fontMetrics().ascent(), QStringLiteral("%1:00").arg(hour));
    }
  }
  const int n = DailyGraphQuantsCount();
  double smallest = 0, largest = 0;
  if (n > 0) {
    const double bw = pw / n;
    for (int i = 0; i < n; ++i) {
      const double v = FP[i];
      // Zero cannot be divided by, so its bar is drawn as high as one for the value 1 and remains
      // visible.
      const int h = v == 0 ? Round(ph / kMaxP) : Round(ph / (kMaxP / v));
      // The right edge is rounded from the same product as the next bar's left edge, so neighbours
      // share a border and rounding leaves no gaps between them.
      const QRect bar(QPoint(Round(i * bw) + 30, b - h), QPoint(Round((i + 1) * bw) + 31 - 1, b - 1));
      P.setPen(Qt::black);
      P.setBrush(i == FBarIndex ? QColor(Qt::blue) : QColor(166, 202, 240));
      P.drawRect(bar.adjusted(0, 0, -1, 0));
      if (i == 0 || v < smallest) smallest = v;
      if (i == 0 || v > largest) largest = v;
    }
  }
  P.setPen(QPen(QColor(128, 0, 0), 1, Qt::DashLine));
  P.setBrush(Qt::NoBrush);
  // Marks the lowest and the highest value. A zero is skipped, which also covers an empty graph.
  for (double v : {smallest, largest})
    if (v > 0) {
      const int y = b - Round(ph / (kMaxP / v));
      P.drawLine(30, y, r, y);
    }
  P.setPen(Qt::black);
  P.drawRect(QRect(QPoint(30, 4), QPoint(r + 1, b)).adjusted(0, 0, -1, -1));
}

// A new QImage has undefined pixels, which is no matter here because DrawBG first fills the whole
// area.
QImage TDailyGraphForm::Picture(int W, int H) const {
  QImage image(W, H, QImage::Format_RGB32);
  QPainter p(&image);
  DrawBG(p, W, H);
  return image;
}

// Reads a count followed by P:Q pairs: "2;50:10;75,5:20;" gives P 50 and 75.5 with Q 10 and 20.
// Text without a semicolon empties the graph. Values are parsed into local lists first, so one bad
// number leaves the current graph as it was.
void TDailyGraphForm::GetFromString(const QString& Text) {
  if (!Text.contains(u';')) {
    FIntervalEdit->setValue(0);
    // Called directly because the field sends no signal when it already holds 0.
    IntervalEditChange(true);
    return;
  }
  const QStringList parts = Text.split(u';');
  bool ok = false;
  const int n = parts[0].trimmed().toInt(&ok);
  // A count the window cannot show, or fewer pairs than it, changes nothing.
  if (!ok || n < 0 || n > kMaxQuants || parts.size() - 1 < n) return;
  QList<double> p(n), q(n);
  auto number = [](QString s, bool& Ok) { return s.replace(u',', u'.').trimmed().toDouble(&Ok); };
  for (int i = 0; i < n; ++i) {
    const QString pair = parts[i + 1];
    const int colon = pair.indexOf(u':');
    bool okP = false, okQ = false;
    p[i] = number(colon < 0 ? pair : pair.left(colon), okP);
    // A pair without a colon is P alone, and its Q becomes 0.
    q[i] = colon < 0 ? 0 : number(pair.mid(colon + 1), okQ);
    if (!okP || (colon >= 0 && !okQ)) return;
  }
  {
    // The signal would run IntervalEditChange(true) and resize the old lists. The new ones are put
    // in place first, and the fields are updated once afterwards.
    const QSignalBlocker block(FIntervalEdit);
    FIntervalEdit->setValue(n);
  }
  FP = p;
  FQ = q;
  IntervalEditChange(false);
}

// Writes the form GetFromString reads, with a point as the decimal sign in any locale. An empty
// graph gives "0;", which reads back as no intervals.
QString TDailyGraphForm::PutToString() const {
  const int n = DailyGraphQuantsCount();
  QString text = QString::number(n) + u';';
  for (int i = 0; i < n; ++i)
    text += QLocale::c().toString(FP[i], 'g', 15) + u':' + QLocale::c().toString(FQ[i], 'g', 15) + u';';
  return text;
}

// Returns true only if the consumer was changed. The form works on a copy, so cancelling leaves
// the consumer as it was.
bool ShowDailyGraph(IPowerConsumer* Consumer) {
  if (!Consumer) return false;
  TDailyGraphForm form(Consumer, ui::MainForm());
  const int n = Consumer->DailyGraphQuantsCount();
  // A graph of more quanta than the window shows is not cut: it is only
  // shown, and cannot be confirmed.
  const bool tooLong = n > TDailyGraphForm::kMaxQuants;
  const int shown = std::min(n, int(TDailyGraphForm::kMaxQuants));
  {
    const QSignalBlocker block(form.IntervalEdit());
    form.IntervalEdit()->setValue(shown);
  }
  // The lists must have their size before the values are set by index, and the fields are
  // refreshed only after that.
  form.SetDailyGraphQuantsCount(shown);
  for (int i = 0; i < shown; ++i) {
    form.SetQuantP(i, Consumer->DailyGraphQuantsP(i));
    form.SetQuantQ(i, Consumer->DailyGraphQuantsQ(i));
  }
  form.IntervalEditChange(false);
  if (tooLong) {
    form.OkButton()->setEnabled(false);
    ui::MessageDlg(QStringLiteral("Суточный график содержит %1 интервалов; изменить можно график не более чем из %2 "
                                  "интервалов.")
                       .arg(n)
                       .arg(TDailyGraphForm::kMaxQuants),
                   ui::mtWarning, ui::mbOKOnly);
  }
  // The tooLong test stands beside the disabled button, so a graph shown only in part is not
  // written back over the full one.
  if (ui::ShowModal(form) != ui::mrOk || tooLong) return false;
  const int count = form.DailyGraphQuantsCount();
  Consumer->SetDailyGraphQuantsCount(count);
  for (int i = 0; i < count; ++i) {
    Consumer->SetDailyGraphQuantsP(i, form.QuantP(i));
    Consumer->SetDailyGraphQuantsQ(i, form.QuantQ(i));
  }
  return true;
}

// A null object, or one that is not a consumer, opens no dialog and gives false.
bool EditDailyGraph(IPowerObject* Object) {
  const ComPtr<IPowerConsumer> consumer = Object ? ComPtr<IPowerObject>(Object).As<IPowerConsumer>() : nullptr;
  return consumer && ShowDailyGraph(consumer.get());
}

}  // namespace tavex
