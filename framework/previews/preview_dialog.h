#pragma once
// File dialogs with a preview pane: Qt's own (non-native) file dialog with a
// small map view of the selected file beside its controls, a caption, zoom
// and pan buttons, an "Авто" box for preview on selection and a "Просмотр"
// button for preview on demand. A file is loaded only once per selected
// name, and with "Авто" only after the selection rested 300 ms. What is
// loaded and drawn is left to descendants.
//
// The view's header names modes that clash with other areas' names, so this
// header only declares the container classes.

#include <QDialog>
#include <QFileDialog>
#include <QString>
#include <functional>
#include <memory>

#include "core/geometry/records.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace tavex {

class TCustomContainer;
class TContainer;
class TKitTimer;

// The pane: toolbar, view, caption, "Авто" and "Просмотр".
class TPreviewDialogExtension : public QWidget {
 public:
  explicit TPreviewDialogExtension(QWidget* Parent = nullptr);
  ~TPreviewDialogExtension() override;

  // The caption and the information button follow FileAvailable; the
  // navigation buttons are shown with AllowNavigation, the separate-window
  // button with AllowNavigation and AllowFullWindow (enabled when a file is
  // there and OnPreview is set).
  void EnableControls(bool FileAvailable, bool AllowNavigation, bool AllowFullWindow);

  TContainer* Container() const { return FContainer; }
  QLabel* TextLabel() const { return FTextLabel; }
  // Under the view: a long drawing's progress, and why a drawing shows
  // only in part (both hidden otherwise).
  QProgressBar* DrawingProgress() const { return FDrawingProgress; }
  QLabel* DrawingMessage() const { return FDrawingMessage; }
  QCheckBox* CheckBoxPreview() const { return FCheckBoxPreview; }
  QPushButton* ButtonView() const { return FButtonView; }
  QToolButton* ToolButtonInfo() const { return FToolButtonInfo; }
  QToolButton* ToolButtonFullWindow() const { return FToolButtonFullWindow; }
  QToolButton* ToolButtonZoomIn() const { return FToolButtonZoomIn; }

  std::function<void()> OnView;
  std::function<void()> OnPreview;
  std::function<void()> OnInfo;

 private:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  TContainer* FContainer = nullptr;
  QLabel* FTextLabel = nullptr;
  QProgressBar* FDrawingProgress = nullptr;
  QLabel* FDrawingMessage = nullptr;
  QCheckBox* FCheckBoxPreview = nullptr;
  QPushButton* FButtonView = nullptr;
  QToolButton* FToolButtonInfo = nullptr;
  QWidget* FToolButtonSeparator1 = nullptr;
  QToolButton* FToolButtonZoomIn = nullptr;
  QToolButton* FToolButtonZoomOut = nullptr;
  QToolButton* FToolButtonPan = nullptr;
  QWidget* FToolButtonSeparator2 = nullptr;
  QToolButton* FToolButtonZoomToAll = nullptr;
  QToolButton* FToolButtonFullWindow = nullptr;
  bool FNavigation = false;
};

// The separate preview window: a resizable view with its zoom buttons, and
// the same progress bar and message as the pane.
class TPreviewDialogFull : public QDialog {
 public:
  explicit TPreviewDialogFull(QWidget* Parent = nullptr);
  TContainer* Container() const { return FContainer; }
  QProgressBar* DrawingProgress() const { return FDrawingProgress; }
  QLabel* DrawingMessage() const { return FDrawingMessage; }

 private:
  TContainer* FContainer = nullptr;
  QProgressBar* FDrawingProgress = nullptr;
  QLabel* FDrawingMessage = nullptr;
};

// One long drawing of a preview (made in DrawPreview): while it lives, the
// view's window shows its progress, and Step lets the windows repaint and
// hear the keyboard. Esc stops the drawing; any other input meanwhile is
// dropped, so nothing starts another drawing of the view under it. A
// drawing made inside another one's Step shows nothing and never steps.
class TPreviewDrawing {
 public:
  explicit TPreviewDrawing(TCustomContainer* View);
  ~TPreviewDrawing();
  TPreviewDrawing(const TPreviewDrawing&) = delete;
  TPreviewDrawing& operator=(const TPreviewDrawing&) = delete;
  // Percent done (0 to 100); true once the user pressed Esc.
  bool Step(int Percent);
  bool Escaped() const;
  // Whether this drawing may step (it is not inside another).
  bool Outermost() const { return FOutermost; }
  // The drawing ended: Message (empty when it is complete) shows under the
  // view, the progress bar goes.
  void End(const QString& Message);

 private:
  class TFilter;
  QProgressBar* FBar = nullptr;
  QLabel* FMessage = nullptr;
  std::unique_ptr<TFilter> FFilter;
  bool FOutermost = false;
};

class TCustomPreviewDialog : public QFileDialog {
 public:
  explicit TCustomPreviewDialog(QWidget* Owner = nullptr);
  ~TCustomPreviewDialog() override;

  // Shows the dialog (through the window services, so tests answer it);
  // true when the user confirmed. A cancelled dialog keeps the proposal.
  bool Execute();
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  // The filter in pipe form ("Имя|*.ext|..."); FilterIndex counts from 1.
  QString Filter() const { return FFilter; }
  void SetFilter(const QString& Value) { FFilter = Value; }
  int32_t FilterIndex() const { return FFilterIndex; }
  void SetFilterIndex(int32_t Value) { FFilterIndex = Value; }
  bool AutoDefaultExt() const { return FAutoDefaultExt; }
  void SetAutoDefaultExt(bool Value) { FAutoDefaultExt = Value; }
  bool NavigationButtons() const { return FNavigationButtons; }
  void SetNavigationButtons(bool Value) { FNavigationButtons = Value; }
  bool FullWindowButton() const { return FFullWindowButton; }
  void SetFullWindowButton(bool Value) { FFullWindowButton = Value; }
  bool AutoPreview() const { return FAutoPreview; }
  void SetAutoPreview(bool Value) { FAutoPreview = Value; }
  bool SaveMode() const { return FSaveMode; }

  // While the dialog is shown: the pane, the previewed name and whether it
  // could be loaded.
  TPreviewDialogExtension* Extension() const { return FExtension; }
  const QString& SavedFilename() const { return FSavedFilename; }
  bool ValidPicture() const { return FValidPicture; }
  // The name the dialog has selected now.
  QString SelectedName() const { return FSelectedName; }
  // The selection moved (Qt's current-file signal calls it too).
  void SelectionChanged(const QString& Name);
  // Loads the selected name unless it was handled already.
  void LoadSelectedFile();
  void ShowFullWindow();

 protected:
  virtual TColor GetBackgroundColor() { return 0xFFFFFF; }
  virtual void ShowInfo() {}
  virtual bool HasInfo() { return false; }
  // Draws the loaded file onto the view's content after the view drew.
  virtual void DrawPreview(TCustomContainer* View) { (void)View; }
  virtual TFlatRect GetFullExtent() { return EmptyFlatRect; }
  virtual void GetPreviewText(QString& Text) { (void)Text; }
  virtual void UnloadPreview() {}
  // Loads FileName(); an exception marks the file unavailable.
  virtual void LoadPreview() {}
  bool FSaveMode = false;

 private:
  void CreatePreviewPane();
  void ClearPreview();
  void UpdatePreview();
  void BindView(TCustomContainer* View);

  QString FFileName;
  QString FFilter;
  int32_t FFilterIndex = 1;
  QString FSelectedName;
  std::unique_ptr<TKitTimer> FTimer;
  TPreviewDialogExtension* FExtension = nullptr;
  QString FSavedFilename;
  bool FValidPicture = false;
  bool FAutoDefaultExt = true;
  bool FNavigationButtons = true;
  bool FFullWindowButton = true;
  bool FWasLoaded = false;
  bool FAutoPreview = true;
  QString FButtonViewOrg;
  QString FCheckBoxPreviewOrg;
};

}  // namespace tavex
