#pragma once
// The date and time fields' drop-downs: a Monday-first month calendar with
// month and year navigation and a today line, and a clock face with four hour
// buttons and a running now line.

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "controls/edits/date_time_edits.h"

namespace tavex {

enum TDateButtonMode { dbmMonthDecrease, dbmMonthIncrease, dbmYearDecrease, dbmYearIncrease };

// The first day shown by the calendar of Value's month (the Monday on or
// before the first of the month).
TDateTime CalendarGridStart(TDateTime Value);
// How far above the cursor the month menu opens so that the checked month
// lies under it.
int MonthMenuOffset(int Month);
// The time of day of a clock position, the half-day nearer to Current.
double ClockTimeAt(int X, int Y, int Width, int Height, double Current);

class TDateSelector : public QWidget {
 public:
  TDateSelector(TCustomDateTimeEdit* Edit, QWidget* Parent);
  TDateTime Current() const { return FCurrent; }

 protected:
  void paintEvent(QPaintEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;

 private:
  TCustomDateTimeEdit* FEdit;
  TDateTime FCurrent = 0;
  bool FPressed = false;
};

class TDatePanel : public QWidget {
 public:
  explicit TDatePanel(TCustomDateTimeEdit* Edit);
  void Refresh();
  TDateSelector* Selector() const { return FSelector; }
  QLabel* MonthLabel() const { return FMonth; }
  QLabel* YearLabel() const { return FYear; }
  QLabel* TodayLabel() const { return FToday; }
  QToolButton* Button(TDateButtonMode Mode) const { return FButtons[Mode]; }
  // The menus as built by the last click (shown when Exec).
  QMenu* MonthMenu(bool Exec, const QPoint& Cursor);
  QMenu* YearMenu(bool Exec, const QPoint& Cursor);
  void Today();

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;

 private:
  TCustomDateTimeEdit* FEdit;
  TDateSelector* FSelector;
  QLabel* FMonth;
  QLabel* FYear;
  QLabel* FToday;
  QToolButton* FButtons[4] = {};
  QPointer<QMenu> FMonthMenu;
  QPointer<QMenu> FYearMenu;
};

class TTimeSelector : public QWidget {
 public:
  TTimeSelector(TCustomDateTimeEdit* Edit, QWidget* Parent);

 protected:
  void paintEvent(QPaintEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;

 private:
  void SetFrom(const QPoint& P);
  TCustomDateTimeEdit* FEdit;
  bool FPressed = false;
};

class TTimePanel : public QWidget {
 public:
  explicit TTimePanel(TCustomDateTimeEdit* Edit);
  TTimeSelector* Selector() const { return FSelector; }
  QLabel* NowLabel() const { return FNow; }
  QToolButton* HourButton(int K) const { return FHours[K]; }
  void RefreshNow();

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;

 private:
  TCustomDateTimeEdit* FEdit;
  TTimeSelector* FSelector;
  QLabel* FNow;
  QToolButton* FHours[4] = {};
  QTimer FTimer;
};

}  // namespace tavex
