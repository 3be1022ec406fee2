#pragma once
// User SQL reports: the editor "Новый запрос *" where the user writes a
// query, checks it, chooses its fields and shows the rows in a grid, as a
// list of the objects they name by GUID, or in a new workbook.
//
// The user's text runs on a connection of the editor's own, as a role that
// can only read (on PostgreSQL; elsewhere as the read-only login the
// settings name, or not at all), opened read-only, each action inside a
// transaction rolled back at its end and the session's state reset after
// it, one statement at a time (the server parses it as one first): a report
// can read the network and never change it, nor reach the server's files or
// programs. A statement runs for a limited time and gives a limited number
// of rows (both from the settings); the user may stop it, and a check only
// has the server plan it.

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QTableWidget;
class QTreeWidget;

namespace tavex {

class IPowerInfoSystem;
class TADOConnection;
class TADOQuery;
class TDataSet;
class TStorage;

// The image of a field's kind in the shared small image list.
int32_t FieldTypeImage(int32_t DataType);

// What the settings (Software\TavexSoft\TavexPower\Settings\UserSQL) ask
// of the users' SQL: "Timeout" in seconds and "RowLimit" (0: none), and for
// servers other than PostgreSQL, which have no report role of the system's,
// "ReadOnlyLogin" and "ReadOnlyPassword": a login the administrator made
// that can only read.
struct TUserQueryLimits {
  int TimeoutSeconds = 60;
  int RowLimit = 100000;
  QString ReadOnlyLogin;
  QString ReadOnlyPassword;
  static TUserQueryLimits FromSettings();
};

// The connection string of the user reports for the main connection's: the
// same server and database, as the report role on PostgreSQL, as the
// settings' read-only login elsewhere. Raises Exception, saying why, for
// another server when the settings name no such login.
QString ReportConnectionString(const QString& Main, const TUserQueryLimits& Limits);

// The read-only connection of the user reports, set up like the main one,
// and the query that runs the user's text on it.
class TUserReportSession {
 public:
  TUserReportSession();
  ~TUserReportSession();
  TUserReportSession(const TUserReportSession&) = delete;
  TUserReportSession& operator=(const TUserReportSession&) = delete;
  TADOQuery& ReportsQuery() { return *FQuery; }
  TADOConnection& Connection() { return *FConnection; }
  // Read from the settings when the session is made.
  TUserQueryLimits& Limits() { return FLimits; }

  // Check: the server plans the statement and names its fields (the query
  // holds them, and no rows); nothing runs. Run: the statement runs and the
  // query holds its rows, at most Limits().RowLimit of them.
  enum class TAction { Check, Run };
  // Opens the text in a new transaction, on the report role's own
  // connection; raises (the transaction rolled back) when it fails, holds
  // more than one statement, outlasts the time limit or is cancelled. False
  // when the statement gives no rows (it ran, for Run; the query stays
  // closed).
  bool Open(const QString& SQL, TAction Action = TAction::Run);
  // Whether the last Run stopped at the row limit with more rows to come.
  bool Truncated() const { return FTruncated; }
  // Called while the server works on the statement (about every 50 ms):
  // the window handles its events there and may call Cancel.
  std::function<void()> OnWait;
  // Asks the server to stop the statement being waited for; Open then
  // raises "Запрос отменён пользователем".
  void Cancel();
  // Closes the query, rolls the transaction back and resets the session's
  // state (locks, prepared statements, cursors, temporary tables), so
  // nothing of an action outlives it.
  void Close() noexcept;

 private:
  std::unique_ptr<TADOConnection> FConnection;
  std::unique_ptr<TADOQuery> FQuery;
  TUserQueryLimits FLimits;
  bool FTruncated = false;
  bool FCancelled = false;
  bool FUsed = false;  // a statement ran since the session was last reset
};

class TUserReportForm : public QDialog {
 public:
  TUserReportForm(QWidget* Owner, IPowerInfoSystem* InfoSystem);
  ~TUserReportForm() override;

  QComboBox* ComboEdit1;
  QLabel* Label1;
  QLineEdit* QueryNameEdit;
  QLabel* Label2;
  QGroupBox* QueryGroup;
  QPlainTextEdit* SQLMemo;
  QPushButton* TestButton;
  QPushButton* SaveButton;
  QGroupBox* ResultsGroup;
  QLabel* Label3;
  QTreeWidget* FieldsView;
  QCheckBox* GetObjects;
  QLabel* Label4;
  QComboBox* FieldIdEdit;
  QLabel* Label5;
  QCheckBox* ShowObjList;
  QCheckBox* ShowOnMap;
  QCheckBox* Export2Excel;
  QPushButton* SetupTemplateButton;
  QCheckBox* ShowInWindow;
  QPushButton* RunButton;
  QPushButton* CloseButton;
  TStorage* Storage;

  void TestButtonClick();
  void RunButtonClick();
  void GetObjectsClick();
  // Field visibility and display labels from the field list.
  void MaskFields(TDataSet& DS);
  TUserReportSession& Session() { return FSession; }
  // Shown while a statement runs longer than a moment; its "Отмена" stops
  // the statement. Null until first needed.
  QProgressDialog* WaitForm() const { return FWaitForm; }

 protected:
  void reject() override;

 private:
  bool OpenQuery(TUserReportSession::TAction Action);
  void Waiting();
  IPowerInfoSystem* FInfo;
  TUserReportSession FSession;
  QProgressDialog* FWaitForm = nullptr;
  bool FBusy = false;
  qint64 FStarted = 0;  // when the running statement was sent (ms since the epoch)
};

// The result window: one row per record from the current one, the header
// row first, an empty row last.
class TUserResultsForm : public QDialog {
 public:
  explicit TUserResultsForm(QWidget* Owner);
  QTableWidget* ResultsGrid;
  QLabel* LimitLabel;  // shown when the rows stopped at the row limit
  QPushButton* CloseButton;
  // A column's width; -1 for a hidden field's column.
  int ColWidths(int Column) const;
};

// Truncated: the rows stopped at the row limit (RowLimit), which the window says.
void ShowUserReportResults(const QString& Caption, TDataSet& Query, bool Truncated = false, int RowLimit = 0);
// What the user is told when the rows stopped at the row limit.
QString RowLimitText(int RowLimit);
// The editor, modal; true when closed with OK (nothing in it gives OK).
bool ShowNewUserReport(IPowerInfoSystem* InfoSystem);

}  // namespace tavex
