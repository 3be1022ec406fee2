#pragma once
// The compound edit field: a one-line edit that carries a drop-down button,
// up-down arrows and an optional postfix area inside its own frame, a None
// state, a popup window that never takes the focus (a combo list, a
// calculator, ...), keyboard and wheel stepping, and one modification report
// (OnModify with a reason) for every committed change.

#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>

class QToolButton;

namespace tavex {

enum TModifyReason { mrExit, mrEnter, mrUpDown, mrTimeout, mrManual };
enum TModifyByReturn { mbrNone, mbrEnableDialogEnter, mbrDisableDialogEnter };
enum TUpDownDirection { uddUp, uddDown, uddLargeUp, uddLargeDown, uddSmallUp, uddSmallDown };
enum TStepStyle { ssByValue, ssByPercent };

// The 16-bit shortcut: virtual key in the low byte, 0x2000 Shift, 0x4000
// Ctrl, 0x8000 Alt (32808 = Alt+Down).
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;
TShortCut ShortCutOfKey(int QtKey, Qt::KeyboardModifiers Modifiers);

class TCustomComplexEdit;

using TModifyEvent = std::function<void(TCustomComplexEdit* Sender, TModifyReason Reason)>;
using TNotifyEvent = std::function<void(TCustomComplexEdit* Sender)>;
using TDropDownEvent = std::function<void(TCustomComplexEdit* Sender, bool& Handled)>;
using TCloseUpEvent = std::function<void(TCustomComplexEdit* Sender, bool ValueSelected)>;
using TComboSelectedEvent = std::function<void(TCustomComplexEdit* Sender, int Index)>;
using TComboDropDownEvent = std::function<void(TCustomComplexEdit* Sender, int& SelectedIndex)>;
// Owner drawing of the combo list: one row into Rect, and a row's height.
using TComboDrawEvent =
    std::function<void(TCustomComplexEdit* Sender, QPainter& Canvas, int Index, const QRect& Rect, bool Selected)>;
using TComboMeasureEvent = std::function<void(TCustomComplexEdit* Sender, int Index, int& Height)>;

// The frameless popup: a tool window that is shown without activation and
// never takes the focus, so the keyboard stays in the edit.
class TPopupWindow : public QWidget {
 public:
  explicit TPopupWindow(TCustomComplexEdit* Edit);
  ~TPopupWindow() override;
  TCustomComplexEdit* FComplexEdit;
};

// The list of combo mode; it never takes the focus and picks the row under
// the mouse.
class TPopupListBox : public QListWidget {
 public:
  explicit TPopupListBox(TCustomComplexEdit* Edit);
  int RowHeight = 0;

 protected:
  void mousePressEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;

 private:
  void SelectAt(const QPoint& P);
  TCustomComplexEdit* FEdit;
};

class TPostfixControl;
class TUpDownArrows;

class TCustomComplexEdit : public QLineEdit {
 public:
  explicit TCustomComplexEdit(QWidget* Parent = nullptr);
  ~TCustomComplexEdit() override;

  // --- Text and None
  QString Text() const { return QLineEdit::text(); }
  void SetText(const QString& Value);  // silent: no OnChange, no timer
  QString DisplayValue() const { return GetDisplayValue(); }
  bool None() const { return GetNone(); }
  void SetNoneState(bool Value) { SetNone(Value); }
  bool AllowNone() const { return FAllowNone; }
  void SetAllowNoneState(bool Value) { SetAllowNone(Value); }

  // --- Parts
  bool ArrowsShow() const { return FArrowsShow; }
  void SetArrowsShow(bool Value);
  int ArrowsWidth() const { return FArrowsWidth; }
  void SetArrowsWidth(int Value);
  bool ButtonShow() const { return FButtonShow; }
  void SetButtonShow(bool Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  TShortCut ButtonKey() const { return FButtonKey; }
  void SetButtonKeyValue(TShortCut Value) { SetButtonKey(Value); }
  QString ButtonHint() const;
  // The button's glyph; reading or setting one makes the button.
  QPixmap ButtonBitmap();
  void SetButtonBitmap(const QPixmap& Value);
  void SetButtonHint(const QString& Value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool Value);
  // The system's edit mask ("!90/90/0000;1;_") as Qt's input mask.
  void SetEditMask(const QString& Mask);
  QString EditMask() const { return FEditMask; }
  // The field is 21 pixels high at 96 dpi (17 without a frame).
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  QSize sizeHint() const override;
  QWidget* ButtonWidget() const;
  QWidget* ArrowsWidget() const;
  QWidget* PostfixWidget() const;

  // --- Modification
  TModifyByReturn ModifyByReturn() const { return FModifyByReturn; }
  void SetModifyByReturn(TModifyByReturn Value) { FModifyByReturn = Value; }
  int ModifyTimeout() const { return FModifyTimeout; }
  void SetModifyTimeout(int Value);
  bool ModifyByUpDown() const { return FModifyByUpDown; }
  void SetModifyByUpDownValue(bool Value) { SetModifyByUpDown(Value); }
  TModifyEvent OnModify;
  TNotifyEvent OnChange;

  // --- Popup and combo mode
  bool DroppedDown() const;
  TPopupWindow* PopupWindow() const { return FPopupWindow; }
  QWidget* CurrentPopupControl() const { return FPopupControl; }
  bool ComboMode() const { return FComboMode; }
  void SetComboMode(bool Value) { FComboMode = Value; }
  const QStringList& ComboItems() const { return FComboItems; }
  void SetComboItems(const QStringList& Value) { FComboItems = Value; }
  int ComboDropDownCount() const { return FComboDropDownCount; }
  void SetComboDropDownCount(int Value) { FComboDropDownCount = std::max(Value, 0); }
  int ComboDropDownWidth() const { return FComboDropDownWidth; }
  void SetComboDropDownWidth(int Value) { FComboDropDownWidth = std::max(Value, 0); }
  int ComboItemHeight() const { return FComboItemHeight; }
  void SetComboItemHeight(int Value) { FComboItemHeight = std::max(Value, 0); }
  TComboDrawEvent OnComboDraw;
  TComboMeasureEvent OnComboMeasure;
  TDropDownEvent OnDropDown;
  TCloseUpEvent OnCloseUp;
  TComboSelectedEvent OnComboSelected;
  TComboDropDownEvent OnComboDropDown;

  void PressButton() { ButtonClick(); }
  // Enter as the combo list's row click gives it.
  void PressReturn();

  // Where a popup of Size opens for a field at Origin (screen) Height high.
  static QPoint PopupPosition(const QPoint& Origin, int Height, const QSize& Size, const QRect& Screen,
                              bool Bordered);

  // Delivers the pending timed report of whichever edit has one (for
  // shutdown and tests).
  static void FlushModifyTimer();

  virtual void DropDown();
  virtual void CloseUp(bool ValueSelected);
  void PerformUpDown(TUpDownDirection Direction);
  void PerformButtonClick();
  void CheckModify(TModifyReason Reason);

 protected:
  // Virtual operations of the compound edit.
  virtual bool GetNone() const;
  virtual void SetNone(bool Value);
  virtual void SetAllowNone(bool Value);
  virtual void SetModifyByUpDown(bool Value) { FModifyByUpDown = Value; }
  virtual QString GetDisplayValue() const { return QLineEdit::text(); }
  virtual void JumpToValue(int Kind) { (void)Kind; }
  virtual void SetButtonKey(TShortCut Value) { FButtonKey = Value; }
  virtual void ArrangeControls();
  virtual void CheckValue() {}
  virtual void UpDown(TUpDownDirection Direction) { (void)Direction; }
  virtual bool IsValidChar(QChar Key) { (void)Key; return true; }
  virtual void ButtonClick() { DropDown(); }
  virtual QString GetModifyText() const { return QLineEdit::text(); }
  virtual void DoModify(TModifyReason Reason);
  virtual void DrawPostfix(QPainter& Painter, const QRect& Rect);
  virtual QWidget* CreatePopupControl() { return nullptr; }
  virtual void FreePopupControl(QWidget* Control);
  virtual void PreparePopupControl(QWidget* Control) { (void)Control; }
  virtual void ComboSelect(TPopupListBox* List);
  // Per-kind normalisation of a combo item; an empty result drops it.
  virtual QString NormalizeComboItem(const QString& Item) const { return Item; }
  // The typed-character stage; true when the key was dealt with.
  virtual bool KeyPress(QKeyEvent* E);
  // The text-change notification (not while FUpdating).
  virtual void Change();
  // Every change of the text, also the silent ones.
  virtual void TextChangedMessage() {}

  void SetPostfixWidth(int Width);
  int GetPostfixWidth() const;
  void UpdateMargins();
  void UpdateControlsState();
  bool IsEditable() const { return isEnabled() && !FReadOnly; }
  void FocusEdit();
  bool PopupTemporal() const { return FPopupTemporal; }
  // A popup control owned elsewhere; forgotten when it is destroyed.
  void SetFixedPopupControl(QWidget* Control);
  void FireChange();

  void paintEvent(QPaintEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  void changeEvent(QEvent* E) override;
  bool event(QEvent* E) override;
  void contextMenuEvent(QContextMenuEvent* E) override;
  // Text from outside (a paste, a drop, an input method) goes in only when
  // the field would take every character of it typed: a number field left
  // with "12абв" would read it as another number when it loses the focus.
  virtual bool TakesForeignText(const QString& Text);

  bool FUpdating = false;
  bool FFocused = false;
  QString FModifyLast;

 private:
  friend class TPostfixControl;
  friend class TPopupWindow;
  friend class TEditPopupCloser;
  friend class TModifyTimer;
  void OnTextChanged();
  bool KeyDown(QKeyEvent* E);
  void ArrowsClick(bool Up, Qt::KeyboardModifiers Modifiers);
  void StartModifyTimer();
  void StopModifyTimer();
  void CreateButton();
  void CreateArrows();
  void CreateComboList();
  bool ContainsWidget(const QWidget* W) const;

  bool FReadOnly = false;
  TShortCut FButtonKey = 32808;
  bool FEditorEnabled = true;
  bool FArrowsShow = true;
  int FArrowsWidth = 16;
  bool FButtonShow = true;
  int FButtonWidth = 16;
  QToolButton* FButton = nullptr;
  TUpDownArrows* FUpDown = nullptr;
  TPostfixControl* FPostfixControl = nullptr;
  TModifyByReturn FModifyByReturn = mbrNone;
  int FModifyTimeout = 0;
  bool FModifyByUpDown = false;
  TPopupWindow* FPopupWindow = nullptr;
  QPointer<QWidget> FPopupControl;
  bool FPopupTemporal = false;
  bool FAllowNone = false;
  bool FComboMode = false;
  QStringList FComboItems;
  int FComboDropDownCount = 0;
  int FComboDropDownWidth = 0;
  int FComboItemHeight = 0;
  QString FEditMask;
  QString FButtonHint;
  QObject* FCloser = nullptr;
  bool FAutoSize = true;
};

// Frees the shared modification timers and takes their hooks out of the
// application (its post routine and any deferred free still queued); the
// shutdown procedure RegisterComplexEditProcedures registers runs it.
void FreeComplexEditTimers();
void RegisterComplexEditProcedures();

}  // namespace tavex
