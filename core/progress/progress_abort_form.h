#pragma once
// The dialog that asks whether to abort the running operation (or all of
// them), with how much is done, how long it ran and how long it may still run.

#include <QDialog>
#include <QString>

#include "platform/system/datetime.h"

class QLabel;
class QPushButton;

namespace tavex {

class TProgressAbortForm : public QDialog {
  Q_OBJECT

 public:
  // Percent of the work done; Elapsed in days (a TDateTime difference).
  TProgressAbortForm(const QString& Text, bool ShowAbortAll, double Percent, TDateTime Elapsed,
                     QWidget* Owner = nullptr);

  // "h:mm:ss.z" of a duration in days, followed by the seconds unit.
  static QString DurationText(TDateTime Duration);

  QLabel* LabelProgressText;
  QLabel* LabelCompleteValue;
  QLabel* LabelTimeValue;
  QLabel* LabelTimeRestValue;
  QPushButton* ButtonAbort;
  QPushButton* ButtonAbortAll;
  QPushButton* ButtonNo;
};

}  // namespace tavex
