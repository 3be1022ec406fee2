#pragma once
// Tool windows that show and edit one large field of the current record: a
// picture field and a text field. One window of each kind exists at a time;
// opening another field re-targets it. Edits go straight into the field.
// The dataset reports no record moves of its own, so whoever moves it
// elsewhere calls FieldViewsDataChanged; the windows' own navigators reload
// them.

#include <QAction>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QScrollArea;
class QStatusBar;
class QToolBar;

namespace tavex {

class TDataSet;
class TField;

bool IsImageFieldType(const TField* Field);
bool IsMemoFieldType(const TField* Field);
// A field is read-only when its dataset is opened read-only.
bool IsFieldReadOnly(const TField* Field);

extern const QString EmptyFieldPrintMessage;  // "Поле пустое, печать невозможна"

class TFieldViewForm : public QWidget {
 public:
  TFieldViewForm(const QString& Name, bool ToolBarPanelKept);
  ~TFieldViewForm() override;

  TDataSet* DataSet() const { return FDataSet; }
  TField* Field() const { return FField; }
  QString StatusText() const;
  QToolBar* ToolBar() const { return FToolBar; }
  QStatusBar* StatusBar() const { return FStatusBar; }
  QAction* Action(const QString& Name) const;
  QList<QAction*> NavigatorActions() const;
  void SetNavigate(bool Navigate);
  void SetToolBarVisible(bool Value);
  void SetStatusBarVisible(bool Value);
  // Reload after the record moved or the data changed elsewhere.
  virtual void Reload() = 0;
  virtual void UpdateActions() = 0;
  // Draws the field on the printer's page(s); false when there is nothing.
  virtual bool PrintTo(QPrinter& Printer) = 0;

 protected:
  friend void AttachField(TFieldViewForm* Form, TDataSet* DataSet, TField* Field);
  QAction* AddAction(const QString& Name, const QString& Caption, const QString& Hint, const QKeySequence& Key,
                     int ImageIndex);
  void SetStatus(const QString& Text);
  void Navigate(int Step);
  void Print();
  void contextMenuEvent(QContextMenuEvent* E) override;
  void closeEvent(QCloseEvent* E) override;

  TDataSet* FDataSet = nullptr;
  TField* FField = nullptr;
  QToolBar* FToolBar;
  QToolBar* FNavigator;
  QStatusBar* FStatusBar;
  QList<QAction*> FPopup;
  QAction* FToolBarItem;
  QAction* FStatusBarItem;
  bool FToolBarKept;
};

class TImageFieldViewForm : public TFieldViewForm {
 public:
  TImageFieldViewForm();
  ~TImageFieldViewForm() override;
  int Scale() const { return FScale; }
  void SetScale(int Value);
  QSize PictureSize() const;   // the picture as shown
  const QImage& Picture() const { return FPicture; }
  bool EmptyLabelShown() const;
  void AdjustWindowToImage();
  void Reload() override;
  void UpdateActions() override;
  bool PrintTo(QPrinter& Printer) override;
  // The file actions without their dialogs.
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName);

 private:
  void ApplyScale();
  void UpdateStatus();
  void StoreImage(const QImage& Image);
  int FScale = 3;
  QImage FPicture;
  QScrollArea* FScroll;
  QLabel* FImage;
  QLabel* FEmpty;
};

class TMemoFieldViewForm : public TFieldViewForm {
 public:
  TMemoFieldViewForm();
  ~TMemoFieldViewForm() override;
  QPlainTextEdit* Memo() const { return FMemo; }
  void Reload() override;
  void UpdateActions() override;
  bool PrintTo(QPrinter& Printer) override;
  void LoadFromFile(const QString& FileName);
  void SaveToFile(const QString& FileName);

 private:
  void MemoChange();
  void UpdateStatus();
  QPlainTextEdit* FMemo;
  bool Changing = false;
  bool Editing = false;
};

// The windows (nil when none); a field of another kind detaches the window.
TImageFieldViewForm* ShowImageFieldView(TDataSet* DataSet, TField* Field, bool Navigate);
TMemoFieldViewForm* ShowMemoFieldView(TDataSet* DataSet, TField* Field, bool Navigate);
TImageFieldViewForm* ImageFieldView();
TMemoFieldViewForm* MemoFieldView();
// Tells the open windows that the dataset's record or data changed.
void FieldViewsDataChanged(TDataSet* DataSet);

}  // namespace tavex
