#pragma once
// The project's own folder and computer browsers, shown through platform/ui
// so that tests can answer them: a folder tree below a root with a status
// line and an acceptance test per folder; the host names the machine knows
// with a field to type one.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QDialogButtonBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace tavex {

enum TFolderDialogOption : uint32_t { fdoNoNetwork = 1, fdoNoCurPath = 2, fdoScreenCenter = 4 };
using TFolderDialogOptions = uint32_t;
using TFolderTestEvent = std::function<void(QObject* Sender, const QString& Directory, bool& CanAccept)>;

// The window of TFolderDialog (object name "FolderDialog").
class TFolderBrowser : public QDialog {
 public:
  TFolderBrowser(const QString& Instruction, const QString& Root, TFolderDialogOptions Options,
                 const TFolderTestEvent& Test, QObject* Sender, QWidget* Parent = nullptr);
  // Selects a folder below the root, as a click in the tree would; false
  // when the folder is not there.
  bool SelectFolder(const QString& Path);
  QString Current() const { return FCurrent; }
  bool CanAccept() const { return FCanAccept; }
  QLabel* StatusLine() const { return FStatus; }
  QPushButton* OkButton() const;
  void accept() override;

 private:
  void SelectionChanged();
  QTreeView* FTree = nullptr;
  QFileSystemModel* FModel = nullptr;
  QLabel* FStatus = nullptr;
  QDialogButtonBox* FButtons = nullptr;
  TFolderTestEvent FTest;
  QObject* FSender = nullptr;
  QString FRoot;
  QString FCurrent;
  bool FCanAccept = false;
};

class TFolderDialog : public QObject {
 public:
  explicit TFolderDialog(QObject* Parent = nullptr) : QObject(Parent) {}
  QString Directory;
  QString Root;
  QString Instruction;
  TFolderDialogOptions Options = 0;
  TFolderTestEvent OnFolderTest;
  const QString& DisplayDirectory() const { return FDisplayDirectory; }
  // True when a folder was chosen: it is in Directory; cancelling keeps Directory.
  bool Execute();

 private:
  QString FDisplayDirectory;
};

// The window of TComputerDialog (object name "ComputerDialog").
class TComputerBrowser : public QDialog {
 public:
  TComputerBrowser(const QString& Instruction, const QString& Computer, QWidget* Parent = nullptr);
  QListWidget* List() const { return FList; }
  QLineEdit* NameEdit() const { return FEdit; }
  void accept() override;

 private:
  QListWidget* FList = nullptr;
  QLineEdit* FEdit = nullptr;
};

class TComputerDialog : public QObject {
 public:
  explicit TComputerDialog(QObject* Parent = nullptr) : QObject(Parent) {}
  QString Computer;
  QString Instruction;
  bool ScreenCenter = false;
  // True when a computer was chosen or typed: its name is in Computer.
  bool Execute();
};

// The host names the machine knows: its own and those of the hosts file.
QStringList KnownHostNames();
// Where the host names are read from ("/etc/hosts" unless a test says otherwise).
void SetHostsFile(const QString& Path);

}  // namespace tavex
