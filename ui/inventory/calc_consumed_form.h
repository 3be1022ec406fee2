#pragma once
// "Расчёт потреблённой электроэнергии по показаниям счётчиков": the
// electricity each meter counted over a period, for the meters of all
// consumers (with and without readings) or for the meters inside one
// object, arranged by ownership with each meter's imbalance.

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class IPowerInfoSystem;
class TComplexEdit;
class TObjectGraphNode;
class TTimeEdit;
using TDateTime = double;

class TCalcConsumedElectricityForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCalcConsumedElectricityForm(IPowerInfoSystem* PIS, QWidget* Parent = nullptr);
  ~TCalcConsumedElectricityForm() override;

  QTabWidget* Pages() const { return FPages; }
  QWidget* TabSheetResults() const { return FResults; }
  QWidget* TabSheetGood() const { return FGood; }
  QWidget* TabSheetFail() const { return FFail; }
  TComplexEdit* ObjSelector() const { return FObjSelector; }
  TTimeEdit* TimeEdit1() const { return FTime1; }
  TTimeEdit* TimeEdit2() const { return FTime2; }
  QComboBox* ComboBoxDTmin() const { return FDTmin; }
  QPushButton* ButtonCalc() const { return FCalcButton; }
  QPushButton* ButtonExcelGood() const { return FExcelGood; }
  QPushButton* ButtonExcelFail() const { return FExcelFail; }
  QPlainTextEdit* Memo1() const { return FMemo; }
  QTreeWidget* ListViewGood() const { return FListGood; }
  QTreeWidget* ListViewFail() const { return FListFail; }
  QLabel* StatusPanel(int Index) const { return FStatus[Index]; }
  bool Calculating() const { return FCalculating; }

  // The settings of the current user: the period and the interval item.
  void ReadSettings();
  void WriteSettings();
  // The object the calculation is for: its id, -1 or 0 for all meters.
  void SetObject(int32_t ObjectID);
  void ObjSelectorButtonClick();
  // "Расчёт": the mode by the object chosen; during a run it stops the run.
  void ButtonCalcClick();
  void CalcForAll();
  void CalcForObj();
  // At most twice a second: the row reached and the time left.
  void ShowTimeAndSpeed(qint64& LastTime, int& LastNumber, const QString& Text, int Current, int Count);
  // The meter's card of a list's row.
  void OpenMeterCard(QTreeWidgetItem* Item);
  // Either list into a new workbook.
  void ExportList(QTreeWidget* List);

  // Another window's run in place of the form's own (the inventory's
  // consumption per row).
  std::function<void()> CalcHandler;
  // The state of a run: the button, the locked period and interval; and the
  // period taken from the fields as a run starts.
  void SetRunning(bool Running);
  void TakePeriod();
  void StopRun() { FCalculating = false; }
  // The result pages shown, and the lists' export buttons, after a run.
  void ShowResults();
  // The summary's closing lines: the run's date, its time, the period, the
  // counts when given, and the total.
  QStringList SummaryLines(qint64 Started, const int* Good, const int* Fail, double Total) const;
  qint64 Elapsed() const { return FClock.isValid() ? FClock.elapsed() : 0; }
  void StartClock() { FClock.start(); }

  TDateTime D1 = 0;
  TDateTime D2 = 0;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  bool Begin();
  void Finish(qint64 Started, double Total, const QStringList& Lines);
  void AddTree(TObjectGraphNode* Node, int Level, int& Row, double& Total, bool& Stopped, int& Done);

  IPowerInfoSystem* FPIS;
  QTabWidget* FPages = nullptr;
  QWidget* FParams = nullptr;
  QWidget* FResults = nullptr;
  QWidget* FGood = nullptr;
  QWidget* FFail = nullptr;
  TComplexEdit* FObjSelector = nullptr;
  TTimeEdit* FTime1 = nullptr;
  TTimeEdit* FTime2 = nullptr;
  QComboBox* FDTmin = nullptr;
  QPushButton* FCalcButton = nullptr;
  QPushButton* FExcelGood = nullptr;
  QPushButton* FExcelFail = nullptr;
  QPlainTextEdit* FMemo = nullptr;
  QTreeWidget* FListGood = nullptr;
  QTreeWidget* FListFail = nullptr;
  QLabel* FStatus[2] = {};
  bool FCalculating = false;
  QElapsedTimer FClock;
};

// The window, modal, with its settings read before and written after.
void ShowCalcConsumedElectricity(IPowerInfoSystem* PIS);

}  // namespace tavex
