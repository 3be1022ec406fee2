#pragma once
// The daily load graph of a consumer: the day in N equal intervals, each
// with its active load P (percent of the nominal power, shown as bars over
// the 24 hours) and its reactive load Q (kept as it is). P is changed by
// typing, by dragging a bar's top, or with the mouse wheel.

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>

class QComboBox;
class QDoubleSpinBox;
class QImage;
class QPainter;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tavex {

class IPowerConsumer;
class IPowerObject;

class TDailyGraphForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxQuants = 1440;

  explicit TDailyGraphForm(IPowerConsumer* Consumer, QWidget* Parent = nullptr);
  ~TDailyGraphForm() override;

  QSpinBox* IntervalEdit() const { return FIntervalEdit; }
  QComboBox* PeriodEdit() const { return FPeriodEdit; }
  QDoubleSpinBox* PEdit() const { return FPEdit; }
  QDoubleSpinBox* ValEdit() const { return FValEdit; }
  QWidget* Image() const { return FImage; }
  QPushButton* OkButton() const { return FOkButton; }
  int BarIndex() const { return FBarIndex; }

  int DailyGraphQuantsCount() const { return int(std::min(FP.size(), FQ.size())); }
  void SetDailyGraphQuantsCount(int Value);
  double QuantP(int Index) const { return FP[Index]; }
  double QuantQ(int Index) const { return FQ[Index]; }
  void SetQuantP(int Index, double Value) { FP[Index] = Value; }
  void SetQuantQ(int Index, double Value) { FQ[Index] = Value; }

  // The text form "N;P:Q;...;": a count outside 0 to 1440, or fewer pairs
  // than the count, leaves the graph as it is.
  void GetFromString(const QString& Text);
  QString PutToString() const;

  void IntervalEditChange(bool FromUser);
  void PeriodEditSelect();
  void PEditChange();
  // The picture's mouse, at picture coordinates.
  void ImageMouseDown(int X, int Y);
  void ImageMouseMove(int X, int Y);
  void ImageMouseUp();
  void Wheel(int Delta, bool Large);
  // The picture of the graph at the size given.
  void DrawBG(QPainter& Painter, int W, int H) const;
  QImage Picture(int W, int H) const;

  static constexpr int kBottomOffset = 17;
  static constexpr int kRightOffset = 20;
  static constexpr double kMaxP = 200;
  static constexpr double kPStep = 10;

 private:
  struct TPlot;
  TPlot Plot() const;
  void Redraw();
  void ShowQuant();

  IPowerConsumer* FCons;
  QList<double> FP, FQ;
  int FBarIndex = -1;
  bool FIsDragged = false;
  bool FBlockEdit = false;
  QSpinBox* FIntervalEdit = nullptr;
  QComboBox* FPeriodEdit = nullptr;
  QDoubleSpinBox* FPEdit = nullptr;
  QDoubleSpinBox* FValEdit = nullptr;
  QWidget* FImage = nullptr;
  QPushButton* FOkButton = nullptr;
};

// The graph of the consumer in the window: true when confirmed (the
// consumer then holds the new graph).
bool ShowDailyGraph(IPowerConsumer* Consumer);
// The same for an object that is a consumer; false for any other.
bool EditDailyGraph(IPowerObject* Object);

}  // namespace tavex
