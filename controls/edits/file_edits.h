#pragma once
// Fields for a file name and for a folder: a browse button opens the file or
// folder dialog of platform/ui (so tests can answer it), and local files
// dragged from the desktop may be dropped on them.

#include <QStringList>
#include <functional>

#include "controls/edits/complex_edit.h"
#include "controls/properties/property_types.h"

namespace tavex {

// The kind of file dialog a file field opens; a handler of OnBeforeDialog may
// choose another (an unknown value means the open dialog).
using TBeforeDialogEvent = std::function<void(QObject* Sender, TFilenameStyle& DialogClass)>;

// The platform's comma text read back: items separated by commas or blanks
// outside double quotes, quoted items with inner quotes doubled.
QStringList ReadCommaText(const QString& Text);

class TCustomFileDirEdit : public TCustomComplexEdit {
 public:
  explicit TCustomFileDirEdit(QWidget* Parent = nullptr);

  // Files dropped from the desktop: only local files are taken, the first of a drop.
  bool AcceptFiles() const { return FAcceptFiles; }
  void SetAcceptFiles(bool Value);
  std::function<void(TCustomFileDirEdit* Sender)> OnDropFiles;

  // The browse action of the button.
  virtual void Execute() {}

 protected:
  virtual void DroppedFile(const QString& Name) { (void)Name; }
  void ButtonClick() override { Execute(); }
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  bool FAcceptFiles = false;
};

class TFileEdit : public TCustomFileDirEdit {
 public:
  explicit TFileEdit(QWidget* Parent = nullptr);

  TFilenameStyle Style = fnsOpen;
  QString FileName() const { return Text(); }
  void SetFileName(const QString& Value);
  const QStringList& FileNames() const { return FFileNames; }
  void SetFileNames(const QStringList& Value);
  QString DefaultExt;
  QString Filter;  // the pipe form ("Текст|*.txt|Все|*.*") or Qt's
  int32_t FilterIndex = 0;
  QString InitialDir;
  TOpenOptions DialogOptions = ofHideReadOnly | ofEnableSizing;
  QString DialogTitle;
  TBeforeDialogEvent OnBeforeDialog;

  // The name is usable: not empty, a name after the last delimiter, and its
  // folder part empty or an existing folder.
  bool ValidFileName() const;
  void Execute() override;

 protected:
  void DroppedFile(const QString& Name) override;
  void Change() override;

 private:
  bool Multi() const { return (DialogOptions & ofAllowMultiSelect) != 0; }
  QStringList FFileNames;
  bool FInChange = false;
};

enum TSelectDirExtOpt : uint32_t {
  sdNewFolder = 1,
  sdShowEdit = 2,
  sdShowShares = 4,
  sdNewUI = 8,
  sdShowFiles = 16,
  sdValidateDir = 32
};
using TSelectDirExtOpts = uint32_t;

class TFolderEdit : public TCustomFileDirEdit {
 public:
  explicit TFolderEdit(QWidget* Parent = nullptr);

  const QString& Directory() const { return FDirectory; }
  void SetDirectory(const QString& Value);
  QString Root;
  QString Instruction;
  TSelectDirExtOpts Options = sdNewUI;

  void Execute() override;

 protected:
  void DroppedFile(const QString& Name) override;
  void Change() override;

 private:
  QString FDirectory;
  bool FInChange = false;
};

}  // namespace tavex
