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

// The separate preview window: a resizable view with its zoom buttons.
class TPreviewDialogFull : public QDialog {
 public:
  explicit TPreviewDialogFull(QWidget* Parent = nullptr);
  TContainer* Container() const { return FContainer; }

 private:
  TContainer* FContainer = nullptr;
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
