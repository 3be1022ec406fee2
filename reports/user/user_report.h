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
// programs. An action runs for a limited time, kept by the session's own
// clock, and its rows are computed once and come to a limited number and
// size (all from the settings); the user may stop it, and a check only has
// the server describe it.

#include <QDeadlineTimer>
#include <QList>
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
class TPgRowReader;
struct TResultColumn;
class TStorage;
class TUserRowsQuery;

// The image of a field's kind in the shared small image list.
int32_t FieldTypeImage(int32_t DataType);

// What the settings (Software\TavexSoft\TavexPower\Settings\UserSQL) ask
// of the users' SQL: "Timeout" in seconds, "RowLimit" and "SizeLimitMB"
// (the rows' size in megabytes; 0: none for either), and for servers other
// than PostgreSQL, which have no report role of the system's,
// "ReadOnlyLogin" and its password: a login the administrator made that can
// only read; for ODBC also "ReportDSN", a data source named for the reports.
// The password is kept encrypted in a private file as the main one is
// (kReadOnlyPasswordFile); one written into the settings as
// "ReadOnlyPassword" (by hand, or by an older version) moves there the first
// time it is read.
struct TUserQueryLimits {
  int TimeoutSeconds = 60;
  int RowLimit = 100000;
  int SizeLimitMB = 64;
  QString ReadOnlyLogin;
  QString ReadOnlyPassword;
  QString ReportDSN;
  static TUserQueryLimits FromSettings();
};

// The private file of the read-only password, beside the main one's.
extern const QString kReadOnlyPasswordFile;

// The connection string of the user reports for the main connection's: the
// same server and database, as the report role on PostgreSQL, as the
// settings' read-only login elsewhere; for ODBC only the driver, server and
// database of the main string (or the settings' ReportDSN) with that login.
// Raises Exception, saying why, for another server when the settings name
// no such login, and for an ODBC string that names a login of its own or
// only a data source (which may keep one).
QString ReportConnectionString(const QString& Main, const TUserQueryLimits& Limits);

// The read-only connection of the user reports, set up like the main one,
// and the query that runs the user's text on it.
class TUserReportSession {
 public:
  TUserReportSession();
  ~TUserReportSession();
  TUserReportSession(const TUserReportSession&) = delete;
  TUserReportSession& operator=(const TUserReportSession&) = delete;
  TADOQuery& ReportsQuery();
  TADOConnection& Connection() { return *FConnection; }
  // Read from the settings when the session is made.
  TUserQueryLimits& Limits() { return FLimits; }

  // Check: the server describes the statement's fields (the query holds
  // them, and no rows); nothing runs, not even an EXPLAIN ANALYZE. Run: the
  // statement runs, its rows computed once, and the query holds them, at
  // most Limits().RowLimit of them in at most Limits().SizeLimitMB.
  enum class TAction { Check, Run };
  // Opens the text in a new transaction, on the report role's own
  // connection; raises (the transaction rolled back) when it fails, holds
  // more than one statement, outlasts the time limit (the session's own
  // clock, started here) or is cancelled. False
  // when the statement gives no rows (it ran, for Run; the query stays
  // closed).
  bool Open(const QString& SQL, TAction Action = TAction::Run);
  // Whether the last Run stopped at the row limit or the size limit with
  // more rows to come, and what the user is told of it.
  bool Truncated() const { return FTruncation != TTruncation::None; }
  QString TruncationText() const;
  // Whether the last action was stopped at the session's own time limit.
  bool TimedOut() const { return FTimedOut; }
  // How much later than the session the server stops a statement.
  static constexpr int kServerTimeoutMarginMs = 2000;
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
  enum class TTruncation { None, Rows, Size };
  // OnWait behind the session's clock.
  std::function<void()> Waiter();
  // Raises while the server still computes a statement of this program
  // whose session was closed after its cancel (TADOConnection::AbandonedBackend).
  void RefuseWhileAbandonedRuns();
  // Reads SQL's rows (empty: the checked statement's) into the query, up to the limits.
  void ReadRows(const QString& SQL, const QList<TResultColumn>& Described);
  std::unique_ptr<TADOConnection> FConnection;
  std::unique_ptr<TUserRowsQuery> FQuery;
  std::unique_ptr<TPgRowReader> FReader;
  TUserQueryLimits FLimits;
  TTruncation FTruncation = TTruncation::None;
  QDeadlineTimer FDeadline;
  bool FTimedOut = false;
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
  QLabel* LimitLabel;  // shown when the rows stopped at a limit
  QPushButton* CloseButton;
  // A column's width; -1 for a hidden field's column.
  int ColWidths(int Column) const;
};

// LimitText: why the rows stopped before their end, which the window says.
void ShowUserReportResults(const QString& Caption, TDataSet& Query, const QString& LimitText = QString());
// What the user is told when the rows stopped at the row limit, or at the
// size limit after Rows rows.
QString RowLimitText(int RowLimit);
QString SizeLimitText(int Rows, int SizeLimitMB);
// The editor, modal; true when closed with OK (nothing in it gives OK).
bool ShowNewUserReport(IPowerInfoSystem* InfoSystem);

}  // namespace tavex
