#pragma once
// The telemetry journal: a window on top of the host that lists the values
// received while it is open, with time marks between them; values of meters
// out of their control range and of switches out of their normal state are
// flagged in the bound colour (meters beep). Its settings dialog keeps the
// time-mark period and the row colours in the registry.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "core/colours/colours.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/datetime.h"
#include "plugin/core/power_services.h"
#include "ui/telemetry/telemetry_client.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TColorSelector;

// The object of one journal row, as the journal query gives it.
struct TTJFPowerObject {
  int32_t ID = 0;
  PowerObjectTypesConstants ObjectTypeID = potUnknown;
  QString Name, SubstationName;
  bool UseLowBound = false, UseHighBound = false;
  double LowControlBound = 0, HighControlBound = 0;
  bool NormalState = false;
};

// The settings under Software\TavexSoft\TavexPower\TeleJournal.
struct TTeleJournalSettings {
  bool Columns[5] = {true, true, true, true, false};
  int32_t TimeMark = 60;
  // Rows the list keeps: the oldest go when more come (100..1000000).
  int32_t MaxRows = 5000;
  TColor NormalColor = clWindow;
  TColor SelectColor = clMenuHighlight;
  TColor BoundColor = 12303359;
  TColor BndSelectColor = 16746751;
};
TTeleJournalSettings ReadTeleJournalSettings();
void WriteTeleJournalSettings(const TTeleJournalSettings& Settings);

class TTeleJournalForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTeleJournalForm(QWidget* Parent = nullptr);
  ~TTeleJournalForm() override;

  // The row kinds and what an event row keeps (item data roles).
  enum TRowRole { rrKind = Qt::UserRole, rrObjectID, rrBound, rrStatus };
  // rkCut: the first row once old rows were dropped, saying how many.
  enum TRowKind { rkTimeMark = 0, rkEvent = 1, rkCut = 2 };

  IPowerInfoSystem* PIS = nullptr;
  bool NewEvent = false;
  TDateTime TimeStamp = 0;
  int32_t TimeMark = 60;
  int32_t MaxRows = 5000;
  TColor NormalColor = clWindow, SelectColor = clMenuHighlight, BoundColor = 12303359, BndSelectColor = 16746751;
  bool Started = false;
  // The clock of the time marks (tests move it).
  std::function<TDateTime()> Clock;

  QDateTimeEdit* CurrentTimeEdit;
  QLineEdit* UserNameEdit;
  QLabel* AlarmPanel;
  QTreeWidget* EventsView;
  QToolButton *CutButton, *FlashButton, *DataButton, *SaveButton, *SetupButton;
  QPushButton* Button1;
  QTimer* Timer1;

  void LoadSettings();
  void AddTimeMark();
  void AddTeleEvent(const TTJFPowerObject& AObject, TDateTime ATime, const QString& AValue, int32_t Status,
                    bool Finish);
  // A row for AddTeleEvent, not yet in the list: a batch adds its rows in
  // one insertion (AddEventRows).
  QTreeWidgetItem* MakeEventRow(const TTJFPowerObject& AObject, TDateTime ATime, const QString& AValue,
                                int32_t Status);
  void AddEventRows(const QList<QTreeWidgetItem*>& Rows);
  // Drops the oldest rows beyond MaxRows in one removal and says so in the
  // first row.
  void TrimRows();
  // Rows dropped since the list was last cleared.
  int32_t CutRows() const;
  // Closes an update of the list left open.
  void FinishUpdate();
  void Timer1Timer();
  void AlarmPanelClick() { NewEvent = false; }
  void CutButtonClick();
  void FlashButtonClick();
  void DataButtonClick();
  void SetupButtonClick();
  // A click in the leftmost 18 pixels of an event row toggles its check mark.
  void ToggleCheck(QTreeWidgetItem* Row);

  int32_t RowCount() const;
  QTreeWidgetItem* Row(int32_t Index) const;
  static QString InfoTip(QTreeWidgetItem* Row);

 protected:
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  QTreeWidgetItem* SelectedEvent() const;
  bool FAlarmLit = false;
};

// The window; null until first shown.
TTeleJournalForm* TeleJournalForm();
void ShowTeleJournal();
// The settings dialog: true when confirmed (the ten values written).
bool ShowJournalSettings();
// The journal entries of a batch resolved to objects with one query over a
// temporary table and added as rows; nothing while the window does not exist.
void AddTeleJoirnalEvent(const TTelemetryJournalBatch& Batch);
// Frees the window (the module's shutdown).
void FreeTeleJournal();
// The system's beep of a flagged meter row (tests count it).
std::function<void()>& TeleJournalBeep();
// Fills the journal's services and takes the telemetry thread's batches.
// The telemetry windows the module lends the information system.
std::unique_ptr<ITelemetryWindows> MakeTelemetryWindows();
void InstallTeleJournalServices();
void UninstallTeleJournalServices();

}  // namespace tavex
