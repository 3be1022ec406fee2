#pragma once
// The static voltage characteristic of a consumer's load: active (blue) and
// reactive (red) power in per cent of their nominal values over 0.1 to 1.5
// of the nominal voltage, each the quadratic A·u² + B·u + C of u = U / Unom.
// Not modal and on top of the other windows; closing only hides it.

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <memory>

class QFrame;

namespace tavex {

class TStaticFactorForm : public QDialog {
 public:
  TStaticFactorForm();

  // Active power coefficients, reactive power coefficients, and the
  // nominal voltage (kV) that labels the voltage axis.
  double A1 = 0, B1 = 0, C1 = 0;
  double A2 = 0, B2 = 0, C2 = 0;
  double Unom = 0;
  int LeftOffset = 35;
  int BottomOffset = 15;

  // Draws the picture anew from the fields at the image's size.
  void Redraw();
  // The picture as drawn last.
  const QImage& Picture() const { return FPicture; }
  QWidget* Image() const { return FImage; }
  // The labels of the voltage grid lines as drawn last.
  const QStringList& VoltageLabels() const { return FLabels; }

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QFrame* FPanel;
  QWidget* FImage;
  QImage FPicture;
  QStringList FLabels;
};

// Makes the window with the coefficients and the voltage, draws it and
// shows it without waiting; the caller owns it.
std::unique_ptr<TStaticFactorForm> ShowStaticFactor(double Ap, double Bp, double Cp, double Aq, double Bq, double Cq,
                                                    double Unom);

}  // namespace tavex
