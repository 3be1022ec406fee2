#pragma once
// User SQL reports: the editor "Новый запрос *" where the user writes a
// query, checks it, chooses its fields and shows the rows in a grid, as a
// list of the objects they name by GUID, or in a new workbook.
//
// The user's text runs on a connection of the editor's own, as a role that
// can only read (on PostgreSQL), opened read-only, each action inside a
// transaction rolled back at its end, one statement at a time (the server
// parses it as one first): a report can read the network and never change
// it, nor reach the server's files or programs.

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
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
  // Opens the text in a new transaction, on the report role's own
  // connection; raises (the transaction rolled back) when it fails or holds
  // more than one statement. False when the statement ran and gives no rows
  // (the query stays closed).
  bool Open(const QString& SQL);
  // Closes the query and rolls the transaction back.
  void Close() noexcept;

 private:
  std::unique_ptr<TADOConnection> FConnection;
  std::unique_ptr<TADOQuery> FQuery;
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

 private:
  bool OpenQuery();
  IPowerInfoSystem* FInfo;
  TUserReportSession FSession;
};

// The result window: one row per record from the current one, the header
// row first, an empty row last.
class TUserResultsForm : public QDialog {
 public:
  explicit TUserResultsForm(QWidget* Owner);
  QTableWidget* ResultsGrid;
  QPushButton* CloseButton;
  // A column's width; -1 for a hidden field's column.
  int ColWidths(int Column) const;
};

void ShowUserReportResults(const QString& Caption, TDataSet& Query);
// The editor, modal; true when closed with OK (nothing in it gives OK).
bool ShowNewUserReport(IPowerInfoSystem* InfoSystem);

}  // namespace tavex
