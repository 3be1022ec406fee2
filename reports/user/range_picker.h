#pragma once
// The spreadsheet range picker, the export step of a user report: a new
// workbook in the spreadsheet program and the small dialog "Настройка "
// over it, where the user checks the fields, chooses the direction and the
// target cell (picked in the spreadsheet or typed), and OK writes the
// fields' labels and values there.
//
// A pick reaches the dialog through the information system's
// ExcelRangeCallbak, which hands it to the picker while it is open; the
// wake-up thread then brings the dialog back on the user-interface thread.

#include <QDialog>
#include <QList>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/automation/unknown.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace tavex {

class IPowerInfoSystem;
class TDataSet;
class TVariant;
namespace spreadsheet {
class IRange;
class IWorkBook;
}  // namespace spreadsheet

// Waits for its event (auto-reset) and calls OnWake on its own thread for
// each signal; ends when terminated, even while waiting.
class TFormWakeupThread {
 public:
  explicit TFormWakeupThread(std::function<void()> OnWake);
  ~TFormWakeupThread();
  TFormWakeupThread(const TFormWakeupThread&) = delete;
  TFormWakeupThread& operator=(const TFormWakeupThread&) = delete;
  void Signal();
  // Tells the thread to end, releases it and waits for it.
  void Stop();
  bool Wakeup() const { return FWakeup; }
  void SetWakeup(bool Value) { FWakeup = Value; }

 private:
  void Execute();
  std::function<void()> FOnWake;
  std::mutex FLock;
  std::condition_variable FWakeupEvent;
  bool FSignalled = false;
  bool FTerminated = false;
  bool FWakeup = false;
  std::thread FThread;
};

class TExcelTuningForm : public QDialog {
 public:
  explicit TExcelTuningForm(QWidget* Owner = nullptr);
  ~TExcelTuningForm() override;

  QTreeWidget* FieldsView;
  QLabel* Label1;
  QPushButton* Button1;
  QLabel* CellLabel;
  QLineEdit* CellEdit;
  QGroupBox* RadioGroup1;
  QRadioButton* VerticalButton;
  QRadioButton* HorizontalButton;
  QPushButton* Button2;
  QPushButton* Button3;
  std::unique_ptr<TFormWakeupThread> FWakeupThread;

  // The query whose fields are offered, and the workbook written on OK.
  void SetSource(TDataSet* Query, spreadsheet::IWorkBook* WorkBook);
  spreadsheet::IWorkBook* WorkBook() const { return FWorkBook.get(); }
  // Any thread: keeps the range and wakes the thread.
  void RangePicked(const TVariant& Range);
  // The picked range (null when none).
  ComPtr<spreadsheet::IRange> Range();
  // Hides the dialog while the user picks a cell in the spreadsheet.
  void Button1Click();
  // On the user-interface thread after a pick: the range's text, the dialog back.
  void WakeUp();
  // Writes the checked fields from the cell; raises on a missing choice.
  void Export();

  void accept() override;

 private:
  std::mutex FRangeLock;
  ComPtr<spreadsheet::IRange> FRange;
  TDataSet* FQuery = nullptr;
  ComPtr<spreadsheet::IWorkBook> FWorkBook;
};

// The picker over a new workbook; the query (may be null) gives the fields.
// False when there is no information system or no spreadsheet program.
bool ShowSpreadsheetRangePicker(IPowerInfoSystem* InfoSystem, TDataSet* Query = nullptr);
// The open picker, or null.
TExcelTuningForm* OpenRangePicker();

}  // namespace tavex
