/*
 * Turns a line edit into a compound field with an optional drop-down button, up/down arrows and a
 * postfix strip, and decides when its owner hears of a change. A text change runs OnTextChanged,
 * then Change, which fires OnChange at once and starts one process-wide timer; when that timer
 * fires, or on Enter, a step or focus loss, CheckModify compares the text with FModifyLast and
 * calls OnModify only if it differs. Keys, wheel, arrows and button funnel into PerformUpDown and
 * PerformButtonClick. ArrangeControls places the sub-controls and must run whenever a width or a
 * visibility changes, because the text margins follow from it.
 */
#include "controls/edits/complex_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QBitmap>
#include <QIcon>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <memory>
#include <qdrawutil.h>
#include <vector>

#include "controls/kit/kit.h"
#include "core/startup/startup.h"
#include "controls/kit/themes.h"

namespace tavex {

// Maps a Qt key to a Windows virtual-key code with the modifier flags or-ed in. F4 gives 0x70 + 3
// = 0x73, the value the key handlers below compare with; Ctrl+F4 gives 0x73 | scCtrl and so no
// longer equals it. A key outside the table gives 0 even with modifiers held.
TShortCut ShortCutOfKey(int QtKey, Qt::KeyboardModifiers Modifiers) {
  int Vk = 0;
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) Vk = 0x41 + (QtKey - Qt::Key_A);
  else if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) Vk = 0x30 + (QtKey - Qt::Key_0);
  else if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) Vk = 0x70 + (QtKey - Qt::Key_F1);
  else {
    switch (QtKey) {
      case Qt::Key_Backspace: Vk = 0x08; break;
      case Qt::Key_Tab: Vk = 0x09; break;
      case Qt::Key_Return: case Qt::Key_Enter: Vk = 0x0D; break;
      case Qt::Key_Escape: Vk = 0x1B; break;
      case Qt::Key_Space: Vk = 0x20; break;
      case Qt::Key_PageUp: Vk = 0x21; break;
      case Qt::Key_PageDown: Vk = 0x22; break;
      case Qt::Key_End: Vk = 0x23; break;
      case Qt::Key_Home: Vk = 0x24; break;
      case Qt::Key_Left: Vk = 0x25; break;
      case Qt::Key_Up: Vk = 0x26; break;
      case Qt::Key_Right: Vk = 0x27; break;
      case Qt::Key_Down: Vk = 0x28; break;
      case Qt::Key_Insert: Vk = 0x2D; break;
      case Qt::Key_Delete: Vk = 0x2E; break;
      default: return 0;
    }
  }
  TShortCut Result = TShortCut(Vk);
  if (Modifiers & Qt::ShiftModifier) Result |= scShift;
  if (Modifiers & Qt::ControlModifier) Result |= scCtrl;
  if (Modifiers & Qt::AltModifier) Result |= scAlt;
  return Result;
}

// --- Process-wide modification state -----------------------------------------

class TModifyTimer {
 public:
  // The countdown starts on construction, so making the object is all a caller does to schedule a
  // report.
  TModifyTimer(TCustomComplexEdit* AEdit, int Milliseconds) : Edit(AEdit) {
    Timer.SetInterval(Milliseconds);
    Timer.OnTimer = [this] { Modify(); };
    Timer.SetEnabled(true);
  }
  void Modify();
  // A guarded pointer, since the edit can be destroyed while the timer is pending; Modify then
  // finds it null and reports nothing.
  QPointer<TCustomComplexEdit> Edit;
  TKitTimer Timer;
};

namespace {

// One timer for every compound edit: a text change anywhere first delivers
// the report still pending for another field. Function-local, so it dies
// before the timer service's registry; dropped with the application.
std::unique_ptr<TModifyTimer>& EditModifyTimer();
// Timers that fired are freed once their own callback has returned.
std::vector<std::unique_ptr<TModifyTimer>>& EditRetiredTimers();

// Serves both as Qt's post routine and as part of FreeComplexEditTimers. A pending report is
// dropped here, not delivered.
void ClearEditTimers() {
  EditModifyTimer().reset();
  EditRetiredTimers().clear();
}

std::unique_ptr<TModifyTimer>& EditModifyTimer() {
  static std::unique_ptr<TModifyTimer> Timer;
  // The static initializer runs once, so the post routine is registered a single time however
  // often the timer is asked for.
  static const bool Hooked = [] {
    qAddPostRoutine(ClearEditTimers);
    return true;
  }();
  (void)Hooked;
  return Timer;
}

std::vector<std::unique_ptr<TModifyTimer>>& EditRetiredTimers() {
  static std::vector<std::unique_ptr<TModifyTimer>> Timers;
  return Timers;
}

// An OnModify handler that changes another field gets no nested report.
bool gEditCheckRunning = false;

// The receiver of the deferred frees: the shutdown deletes it, and with it
// any free still queued in the application.
QPointer<QObject>& EditTimerContext() {
  // Created on first use and made anew if the application that owned the earlier one is gone.
  // Without an application the result is null, which callers must expect.
  static QPointer<QObject> Context;
  if (!Context && qApp) {
    Context = new QObject;
    Context->setParent(qApp);
  }
  return Context;
}

// Takes the timer over and parks it until the next turn of the event loop. The caller may be
// running inside this timer's own callback, and destroying it there would destroy the function
// being executed. Without an application nothing is queued, and the object waits in the list for
// the next clear.
void RetireEditTimer(std::unique_ptr<TModifyTimer> T) {
  // Stopped first, so that a parked timer cannot fire while it waits to be freed.
  T->Timer.SetEnabled(false);
  EditRetiredTimers().push_back(std::move(T));
  if (QObject* Context = EditTimerContext()) QTimer::singleShot(0, Context, [] { EditRetiredTimers().clear(); });
}

}  // namespace

void FreeComplexEditTimers() {
  // Clearing hooks the post routine the first time: it is taken out after.
  ClearEditTimers();
  qRemovePostRoutine(ClearEditTimers);
  // Deleting the context cancels the queued clears that have it as receiver; if there is no
  // application, the pointer is null and the delete does nothing.
  delete EditTimerContext().data();
}

void RegisterComplexEditProcedures() { RegisterDoneProcedure(&FreeComplexEditTimers, 0); }

// Runs when the pause has elapsed, or early when FlushModifyTimer, another field's change or the
// edit's destructor wants the report now. A disabled or read-only edit gets no report.
void TModifyTimer::Modify() {
  Timer.SetEnabled(false);
  // Copied to a local because the timer object is handed over on the next line, and nothing after
  // that should depend on its members.
  QPointer<TCustomComplexEdit> Target = Edit;
  // The shared slot is emptied before the report, so a handler that changes a text can put a new
  // timer there without destroying this one in mid-call.
  if (EditModifyTimer().get() == this) RetireEditTimer(std::move(EditModifyTimer()));
  if (Target && Target->isEnabled() && !Target->ReadOnly()) Target->CheckModify(mrTimeout);
}

void TCustomComplexEdit::FlushModifyTimer() {
  if (EditModifyTimer()) EditModifyTimer()->Modify();
}

// --- Sub-controls ------------------------------------------------------------

class TUpDownArrows : public QWidget {
 public:
  explicit TUpDownArrows(QWidget* Parent) : QWidget(Parent) {
    auto* L = new QVBoxLayout(this);
    L->setContentsMargins(0, 0, 0, 0);
    L->setSpacing(0);
    for (int I = 0; I < 2; ++I) {
      auto* B = new QToolButton(this);
      B->setArrowType(I == 0 ? Qt::UpArrow : Qt::DownArrow);
      // The arrows never take the focus: if a click did, the edit would get a focus-out and report
      // mrExit before the step.
      B->setFocusPolicy(Qt::NoFocus);
      B->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      B->setObjectName(I == 0 ? QStringLiteral("UpArrow") : QStringLiteral("DownArrow"));
      L->addWidget(B);
      // The modifiers are read at the moment of the click, because the clicked signal does not
      // carry them; ArrowsClick picks the step size from them.
      QObject::connect(B, &QToolButton::clicked, this, [this, I] {
        if (OnArrow) OnArrow(I == 0, QApplication::keyboardModifiers());
      });
    }
    setFocusPolicy(Qt::NoFocus);
  }
  std::function<void(bool Up, Qt::KeyboardModifiers Modifiers)> OnArrow;
};

class TPostfixControl : public QWidget {
 public:
  explicit TPostfixControl(TCustomComplexEdit* Edit) : QWidget(Edit), FEdit(Edit) {
    setFocusPolicy(Qt::NoFocus);
    // Only a starting size: SetPostfixWidth sets the width and ArrangeControls the height.
    resize(10, 17);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    // Painting is handed back to the edit, which thus decides what the strip shows. The rectangle
    // is in the strip's own coordinates, starting at 0,0.
    FEdit->DrawPostfix(P, rect());
  }

 private:
  TCustomComplexEdit* FEdit;
};

// --- The edit ----------------------------------------------------------------

TCustomComplexEdit::TCustomComplexEdit(QWidget* Parent) : QLineEdit(Parent) {
  // textChanged is emitted for changes made by code as well as by typing, so FUpdating is what
  // tells the two apart in OnTextChanged.
  QObject::connect(this, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
  setAttribute(Qt::WA_Hover);
}

TCustomComplexEdit::~TCustomComplexEdit() {
  if (FCloser) qApp->removeEventFilter(FCloser);
  if (FPopupWindow) {
    // The popup window's pointer back to the edit is cleared first, so that nothing the window
    // does later reaches a destroyed edit.
    FPopupWindow->FComplexEdit = nullptr;
    // A control owned elsewhere must not die with the popup window.
    if (FPopupControl && !FPopupTemporal && FPopupControl->parentWidget() == FPopupWindow) {
      FPopupControl->hide();
      FPopupControl->setParent(nullptr);
    }
    FPopupWindow = nullptr;
  }
  // A change still waiting for its pause is reported now instead of being lost with the edit. The
  // guarded pointer is still valid here, because Qt clears it only in the base destructors.
  if (EditModifyTimer() && EditModifyTimer()->Edit == this) EditModifyTimer()->Modify();
}

// Sets the text on behalf of code: TextChangedMessage still runs, but OnChange is not fired and no
// report is scheduled. FModifyLast stays as it was, so a later CheckModify can still find a
// difference and report it.
void TCustomComplexEdit::SetText(const QString& Value) {
  FUpdating = true;
  setText(Value);
  FUpdating = false;
  update();
}

void TCustomComplexEdit::OnTextChanged() {
  // The edit's own state follows the text first (a float edit forgets its
  // kept exact value, a text edit leaves None), so OnChange reads the new value.
  TextChangedMessage();
  if (!FUpdating) Change();
}

void TCustomComplexEdit::Change() {
  FireChange();
  StartModifyTimer();
}

void TCustomComplexEdit::FireChange() {
  if (OnChange) OnChange(this);
}

void TCustomComplexEdit::StartModifyTimer() {
  // Another field's pending report goes first; this field's own pause just
  // starts again, so a word typed in one go is reported once.
  if (EditModifyTimer() && EditModifyTimer()->Edit == this) RetireEditTimer(std::move(EditModifyTimer()));
  // After the line above, a timer still in the slot belongs to another edit. If A was typed in and
  // then B, A's OnModify runs here, after B's OnChange but before B's own pause begins.
  if (EditModifyTimer()) EditModifyTimer()->Modify();
  // With a timeout of 0 no timed report is made; the change is then noticed by the next
  // CheckModify, for instance on Enter or on leaving the field.
  if (FModifyTimeout > 0) EditModifyTimer() = std::make_unique<TModifyTimer>(this, FModifyTimeout);
}

void TCustomComplexEdit::SetModifyTimeout(int Value) { FModifyTimeout = std::clamp(Value, 0, 1000000); }

// Reports a change at most once per text. A nested call returns before the comparison and leaves
// FModifyLast alone, so a change made inside a handler is still found by the next check of that
// field.
void TCustomComplexEdit::CheckModify(TModifyReason Reason) {
  if (gEditCheckRunning) return;
  gEditCheckRunning = true;
  try {
    // Runs before the comparison so that the text compared, and remembered, is the one CheckValue
    // leaves behind.
    CheckValue();
    if (GetModifyText() != FModifyLast) {
      // Remembered before the handler runs: if it throws, the same text is not reported a second
      // time.
      FModifyLast = GetModifyText();
      DoModify(Reason);
    }
  } catch (...) {
    // The flag is shared by all edits; left set after an exception, it would silence every later
    // report in the process.
    gEditCheckRunning = false;
    throw;
  }
  gEditCheckRunning = false;
}

void TCustomComplexEdit::DoModify(TModifyReason Reason) {
  if (OnModify) OnModify(this, Reason);
}

// None is not stored anywhere: it is an empty text in an edit that allows None. An empty text
// without FAllowNone is just an empty text.
bool TCustomComplexEdit::GetNone() const { return FAllowNone && QLineEdit::text().isEmpty(); }

void TCustomComplexEdit::SetNone(bool Value) {
  // Where None is not allowed the request becomes false, which equals GetNone(), and the next line
  // returns with nothing changed.
  if (!FAllowNone) Value = false;
  if (Value == GetNone()) return;
  if (Value) {
    setText(QString());
    // Taking the empty text as already reported keeps a later CheckModify from calling OnModify
    // for a None set by code. OnChange is not held back by this.
    FModifyLast = GetModifyText();
  } else {
    // There is no value to put in place of None, so AllowNone is switched off for a moment: that
    // makes SetAllowNone run CheckValue while None is forbidden. Switching it on again does not
    // run the check.
    SetAllowNone(false);
    SetAllowNone(true);
  }
  update();
}

void TCustomComplexEdit::SetAllowNone(bool Value) {
  const bool Was = FAllowNone;
  FAllowNone = Value;
  if (Was && !Value) CheckValue();
  update();
}

void TCustomComplexEdit::SetArrowsShow(bool Value) {
  if (FArrowsShow == Value) return;
  FArrowsShow = Value;
  ArrangeControls();
}

void TCustomComplexEdit::SetArrowsWidth(int Value) {
  if (FArrowsWidth == Value) return;
  FArrowsWidth = Value;
  ArrangeControls();
}

void TCustomComplexEdit::SetButtonShow(bool Value) {
  if (FButtonShow == Value) return;
  FButtonShow = Value;
  ArrangeControls();
}

void TCustomComplexEdit::SetButtonWidth(int Value) {
  if (FButtonWidth == Value) return;
  FButtonWidth = Value;
  ArrangeControls();
}

QString TCustomComplexEdit::ButtonHint() const { return FButton ? FButton->toolTip() : QString(); }

void TCustomComplexEdit::SetButtonHint(const QString& Value) {
  // Kept even when there is no button yet, because CreateButton reads it. An empty hint alone does
  // not create a button.
  FButtonHint = Value;
  if (!Value.isEmpty()) CreateButton();
  if (FButton) FButton->setToolTip(Value);
}

// Reading the bitmap creates the button, still hidden, if there was none. While the button shows
// its arrow it has no icon, and the result is a null pixmap.
QPixmap TCustomComplexEdit::ButtonBitmap() {
  CreateButton();
  return FButton->icon().pixmap(FButton->iconSize());
}

void TCustomComplexEdit::SetButtonBitmap(const QPixmap& Value) {
  CreateButton();
  if (Value.isNull()) {
    FButton->setIcon(QIcon());
    FButton->setArrowType(Qt::DownArrow);
    return;
  }
  // Fuchsia is the transparent colour of the system's glyphs.
  QPixmap Glyph = Value;
  Glyph.setMask(Glyph.createMaskFromColor(QColor(255, 0, 255)));
  // A tool button with an arrow type paints the arrow instead of its icon, so the arrow has to be
  // switched off for the glyph to appear.
  FButton->setArrowType(Qt::NoArrow);
  FButton->setIcon(QIcon(Glyph));
  FButton->setIconSize(Glyph.size());
}

void TCustomComplexEdit::SetEditorEnabled(bool Value) {
  FEditorEnabled = Value;
  UpdateControlsState();
}

void TCustomComplexEdit::SetReadOnly(bool Value) {
  FReadOnly = Value;
  UpdateControlsState();
}

void TCustomComplexEdit::SetEnabled(bool Value) {
  // isEnabled() also takes the parents into account, so the comparison is with the effective
  // state. FUpdating keeps the work below from being entered again and holds back OnChange while
  // the state changes.
  if (FUpdating || Value == isEnabled()) return;
  FUpdating = true;
  setEnabled(Value);
  UpdateControlsState();
  UpdateMargins();
  FUpdating = false;
}

void TCustomComplexEdit::SetEditMask(const QString& Mask) {
  // The system's masks: "mask;save literals;blank". Qt's input mask has the
  // same character classes for 0 9 L l A a C c and the blank after ';'.
  FEditMask = Mask;
  const QStringList Parts = Mask.split(QLatin1Char(';'));
  // For example "!99/99/00;1;_" splits into three parts; the first loses its "!" and has its
  // slashes escaped, and the blank is appended, giving "99\/99\/00;_".
  QString M = Parts.value(0);
  M.remove(QLatin1Char('!'));
  M.replace(QLatin1Char('/'), QStringLiteral("\\/"));
  M.replace(QLatin1Char(':'), QStringLiteral("\\:"));
  // An empty mask must stay empty, since that is how Qt is told to remove the input mask; a blank
  // appended to it would make it a mask again.
  if (Parts.size() >= 3 && !Parts[2].isEmpty() && !M.isEmpty()) M += QLatin1Char(';') + Parts[2].left(1);
  setInputMask(M);
}

void TCustomComplexEdit::SetAutoSize(bool Value) {
  FAutoSize = Value;
  updateGeometry();
}

QSize TCustomComplexEdit::sizeHint() const {
  QSize S = QLineEdit::sizeHint();
  // The height scales with the screen in integer arithmetic: 21 at 96 dpi, 31 at 144 dpi (31.5 cut
  // down), and 4 less without a frame.
  if (FAutoSize) S.setHeight(logicalDpiY() * 21 / 96 - (hasFrame() ? 0 : 4));
  return S;
}

QWidget* TCustomComplexEdit::ButtonWidget() const { return FButton; }
QWidget* TCustomComplexEdit::ArrowsWidget() const { return FUpDown; }
QWidget* TCustomComplexEdit::PostfixWidget() const { return FPostfixControl; }

// Made on demand and at most once, and left hidden: ArrangeControls alone shows it. A hint or
// bitmap can therefore be set before the button is wanted.
void TCustomComplexEdit::CreateButton() {
  if (FButton) return;
  FButton = new QToolButton(this);
  FButton->setObjectName(QStringLiteral("DropDownButton"));
  FButton->setArrowType(Qt::DownArrow);
  FButton->setFocusPolicy(Qt::NoFocus);
  FButton->setAutoRaise(!UseVisualStyles());
  FButton->setToolTip(FButtonHint);
  FButton->hide();
  QObject::connect(FButton, &QToolButton::clicked, this, [this] { PerformButtonClick(); });
  UpdateControlsState();
}

void TCustomComplexEdit::CreateArrows() {
  if (FUpDown) return;
  FUpDown = new TUpDownArrows(this);
  FUpDown->setObjectName(QStringLiteral("Arrows"));
  FUpDown->hide();
  FUpDown->OnArrow = [this](bool Up, Qt::KeyboardModifiers M) { ArrowsClick(Up, M); };
  UpdateControlsState();
}

// Lays the controls out from the right edge inwards: button, arrows, postfix. With a frame, a
// width of 100, a button of 17 and arrows of 15, the button starts at 99 - 17 = 82, the arrows at
// 67, and a postfix of 10 at 57. Controls switched off are hidden, not destroyed.
void TCustomComplexEdit::ArrangeControls() {
  const int F = hasFrame() ? 1 : 0;
  const int W = width() - F, H = height() - 2 * F;
  int X = W;
  if (FButtonShow) CreateButton();
  if (FButton) {
    FButton->setVisible(FButtonShow);
    if (FButtonShow) {
      X = W - FButtonWidth;
      FButton->setGeometry(X, F, FButtonWidth, H);
    }
  }
  if (FArrowsShow) CreateArrows();
  if (FUpDown) {
    FUpDown->setVisible(FArrowsShow);
    if (FArrowsShow) {
      X -= FArrowsWidth;
      FUpDown->setGeometry(X, F, FArrowsWidth, H);
    }
  }
  if (FPostfixControl) FPostfixControl->setGeometry(X - FPostfixControl->width(), F, FPostfixControl->width(), H);
  UpdateMargins();
}

void TCustomComplexEdit::UpdateMargins() {
  const int B = (FArrowsShow ? FArrowsWidth : 0) + (FButtonShow ? FButtonWidth : 0);
  // Keeps the text clear of the controls. A button of 17 alone reserves 18, one pixel being a gap;
  // with arrows of 15 beside it the gap is dropped and 32 is reserved, plus the postfix in either
  // case.
  const int Right = B + (FButtonShow && !FArrowsShow ? 1 : 0) + GetPostfixWidth();
  setTextMargins(hasFrame() ? 0 : 1, 0, Right, 0);
}

void TCustomComplexEdit::SetPostfixWidth(int Width) {
  Width = std::max(Width, 0);
  // Without a strip the current width counts as 0, so asking for 0 or less never creates one. A
  // strip set back to 0 stays in place with no width.
  if (Width == GetPostfixWidth()) return;
  if (!FPostfixControl) {
    FPostfixControl = new TPostfixControl(this);
    FPostfixControl->show();
  }
  FPostfixControl->resize(Width, FPostfixControl->height());
  ArrangeControls();
}

int TCustomComplexEdit::GetPostfixWidth() const { return FPostfixControl ? FPostfixControl->width() : 0; }

void TCustomComplexEdit::DrawPostfix(QPainter& Painter, const QRect& Rect) {
  Painter.fillRect(Rect, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
}

void TCustomComplexEdit::UpdateControlsState() {
  QLineEdit::setReadOnly(FReadOnly);
  // A field that takes no typing does not look like an entry: the window's
  // colour behind its text, not an entry's white.
  // (the dynamic property keeps what the palette shows now).
  if (FReadOnly != property("tavexReadOnlyLook").toBool()) {
    setProperty("tavexReadOnlyLook", FReadOnly);
    QPalette Pal = palette();
    // Going back to editable takes the colour from the application's palette, because the edit's
    // own Base was overwritten when it became read-only.
    Pal.setColor(QPalette::Base, FReadOnly ? Pal.color(QPalette::Window) : QApplication::palette(this).color(QPalette::Base));
    setPalette(Pal);
  }
  if (FButton) FButton->setEnabled(IsEditable());
  // The arrows need typing to be enabled as well, the button does not: a field filled only from
  // its list can still open that list.
  if (FUpDown) FUpDown->setEnabled(IsEditable() && FEditorEnabled);
}

void TCustomComplexEdit::FocusEdit() {
  // If the focus is already in the edit or in a widget that counts as part of it, it stays there;
  // moving it would cause a needless focus-out and its checks.
  if (ContainsWidget(QApplication::focusWidget())) return;
  setFocus(Qt::OtherFocusReason);
}

bool TCustomComplexEdit::ContainsWidget(const QWidget* W) const {
  // Edits placed in another edit's postfix area count as part of it.
  const QWidget* Reference = this;
  if (parentWidget() && dynamic_cast<const TCustomComplexEdit*>(parentWidget()->parentWidget()))
    Reference = parentWidget()->parentWidget();
  // Walks up from W to the reference widget. A null W, as when nothing has the focus, gives false.
  for (const QWidget* P = W; P; P = P->parentWidget())
    if (P == Reference) return true;
  return false;
}

void TCustomComplexEdit::resizeEvent(QResizeEvent* E) {
  QLineEdit::resizeEvent(E);
  ArrangeControls();
}

void TCustomComplexEdit::changeEvent(QEvent* E) {
  QLineEdit::changeEvent(E);
  // Catches enabling that does not come through SetEnabled, such as a parent being disabled.
  if (E->type() == QEvent::EnabledChange) UpdateControlsState();
}

bool TCustomComplexEdit::event(QEvent* E) {
  if (E->type() == KitNotify1026) {
    CloseUp(false);
    return true;
  }
  if (E->type() == QEvent::ShortcutOverride) {
    // Keys the field acts on must reach it before a window's shortcuts.
    auto* K = static_cast<QKeyEvent*>(E);
    const TShortCut S = ShortCutOfKey(K->key(), K->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (S == 0x73 || S == FButtonKey || (K->key() == Qt::Key_Escape && DroppedDown())) {
      // Accepting the override makes Qt deliver the key as an ordinary key press instead of
      // triggering a shortcut. Escape is claimed only while the list is open, otherwise it stays
      // available to the window.
      E->accept();
      return true;
    }
  }
  if (E->type() == QEvent::Hide) CloseUp(false);
  // An edit whose text only its button or list sets takes no text by other
  // ways either: an input method's letters, a drop.
  if (!FEditorEnabled && (E->type() == QEvent::InputMethod || E->type() == QEvent::Drop ||
                          E->type() == QEvent::DragEnter || E->type() == QEvent::DragMove)) {
    E->ignore();
    return true;
  }
  // Only committed text is tested. While a composition is in progress the commit string is empty,
  // passes the test, and goes on to the line edit.
  if (E->type() == QEvent::InputMethod && !TakesForeignText(static_cast<QInputMethodEvent*>(E)->commitString())) {
    E->ignore();
    return true;
  }
  if (E->type() == QEvent::Drop || E->type() == QEvent::DragEnter || E->type() == QEvent::DragMove) {
    const QMimeData* data = static_cast<QDropEvent*>(E)->mimeData();
    if (data && data->hasText() && !TakesForeignText(data->text())) {
      E->ignore();
      return true;
    }
  }
  return QLineEdit::event(E);
}

// One unacceptable character refuses the whole text; nothing is filtered out. Characters below 32,
// such as tabs and line breaks, are not tested, so in a field that accepts only digits "12" with a
// line break passes and "12a" does not.
bool TCustomComplexEdit::TakesForeignText(const QString& Text) {
  for (const QChar c : Text)
    if (c.unicode() >= 32 && !IsValidChar(c)) return false;
  return true;
}

// The field's own menu, in the user's words, whose commands keep to the
// field's rules: no paste of text it would not take typed, and no change at
// all while only its button or list sets it. Each command's key is its data.
void TCustomComplexEdit::contextMenuEvent(QContextMenuEvent* E) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool change = FEditorEnabled && IsEditable() && !isReadOnly();
  // With a password echo, cutting and copying are disabled, so the menu cannot put the hidden text
  // on the clipboard.
  const bool shown = echoMode() == QLineEdit::Normal;
  const QString clipboard = QGuiApplication::clipboard()->text();
  auto add = [this, menu](const char* Text, QKeySequence::StandardKey Key, bool Enabled, auto Slot) {
    QAction* action =
        menu->addAction(QString::fromUtf8(Text) + u'\t' + QKeySequence(Key).toString(QKeySequence::NativeText));
    action->setEnabled(Enabled);
    action->setData(int(Key));
    connect(action, &QAction::triggered, this, Slot);
  };
  add("Отменить", QKeySequence::Undo, change && isUndoAvailable(), [this] { undo(); });
  add("Повторить", QKeySequence::Redo, change && isRedoAvailable(), [this] { redo(); });
  menu->addSeparator();
  add("Вырезать", QKeySequence::Cut, change && shown && hasSelectedText(), [this] { cut(); });
  add("Копировать", QKeySequence::Copy, shown && hasSelectedText(), [this] { copy(); });
  add("Вставить", QKeySequence::Paste, change && !clipboard.isEmpty() && TakesForeignText(clipboard), [this] { paste(); });
  add("Удалить", QKeySequence::Delete, change && hasSelectedText(), [this] { del(); });
  menu->addSeparator();
  add("Выделить все", QKeySequence::SelectAll, !QLineEdit::text().isEmpty(), [this] { selectAll(); });
  menu->popup(E->globalPos());
}

// --- Painting ------------------------------------------------------------------

void TCustomComplexEdit::paintEvent(QPaintEvent* E) {
  // The line edit paints itself only while it is being edited. hasFocus() is needed besides
  // FFocused, which stays true when another window becomes active. In all other cases the display
  // value is drawn below, and it may differ from the text.
  if (FFocused && hasFocus() && !GetNone()) {
    QLineEdit::paintEvent(E);
    return;
  }
  QPainter P(this);
  QStyleOptionFrame Opt;
  initStyleOption(&Opt);
  const bool On = isEnabled();
  if (UseVisualStyles()) {
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &Opt, &P, this);
  } else {
    P.fillRect(rect(), IsEditable() ? QColor(Qt::white) : palette().color(QPalette::Button));
    if (hasFrame()) qDrawWinPanel(&P, rect(), palette(), true);
  }
  QString S = GetDisplayValue();
  // The display value is drawn directly here, so the hiding that the line edit would do has to be
  // repeated: one bullet for each character.
  if (echoMode() == QLineEdit::Password || echoMode() == QLineEdit::PasswordEchoOnEdit)
    S = QString(S.size(), QChar(0x25CF));
  const QMargins M = textMargins();
  const int Fw = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Opt, this) : 0;
  // The text margins already leave out the button, arrows and postfix, so the text drawn here does
  // not run under them.
  QRect R = rect().adjusted(M.left() + Fw + 2, Fw, -(M.right() + Fw + 2), -Fw);
  P.setFont(font());
  P.setPen(GetNone() || !On ? QColor(Qt::gray) : palette().color(QPalette::Active, QPalette::Text));
  P.drawText(R, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, S);
}

// --- Focus ---------------------------------------------------------------------

void TCustomComplexEdit::focusInEvent(QFocusEvent* E) {
  FFocused = true;
  QLineEdit::focusInEvent(E);
  update();
}

void TCustomComplexEdit::focusOutEvent(QFocusEvent* E) {
  // A platform that activates every window it shows (offscreen does) takes the
  // activation to the list's own window: the field is not left, the list stays
  // open, and the field's window takes the activation back for the keys.
  if (E->reason() == Qt::ActiveWindowFocusReason && DroppedDown() &&
      QGuiApplication::focusWindow() == FPopupWindow->windowHandle()) {
    QLineEdit::focusOutEvent(E);
    window()->activateWindow();
    return;
  }
  // A popup such as the context menu takes the focus only for a while, so the value is neither
  // checked nor reported and the field remains current.
  if (E->reason() != Qt::PopupFocusReason) {
    CheckValue();
    if (DroppedDown() && !ContainsWidget(QApplication::focusWidget())) CloseUp(false);
    // Another window becoming active leaves the field current in its own.
    if (E->reason() != Qt::ActiveWindowFocusReason) {
      // Reports at once instead of waiting for the pause. A timer still pending does no harm: when
      // it fires, FModifyLast already equals the text and nothing is reported twice.
      CheckModify(mrExit);
      FFocused = false;
    }
  }
  QLineEdit::focusOutEvent(E);
  update();
}

// --- Keyboard ------------------------------------------------------------------

void TCustomComplexEdit::keyPressEvent(QKeyEvent* E) {
  // KeyDown deals with commands and KeyPress with characters; true from either keeps the key from
  // the line edit. Whether the parent then sees it depends on the event being accepted or ignored,
  // so the handlers set that where it matters.
  if (KeyDown(E)) return;
  if (KeyPress(E)) return;
  QLineEdit::keyPressEvent(E);
}

bool TCustomComplexEdit::KeyDown(QKeyEvent* E) {
  const int Key = E->key();
  const Qt::KeyboardModifiers Mods = E->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // While the list is open the navigation keys belong to it. The focus stays in the edit, so they
  // are passed on as a fresh event and neither step the value nor move the caret.
  if (DroppedDown() && FPopupControl) {
    switch (Key) {
      case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Up: case Qt::Key_Down:
      case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right: {
        QKeyEvent Copy(QEvent::KeyPress, Key, E->modifiers());
        QCoreApplication::sendEvent(FPopupControl, &Copy);
        return true;
      }
      default: break;
    }
  }
  const TShortCut S = ShortCutOfKey(Key, Mods);
  // The test for 0 matters: keys without a code give 0 and would otherwise match a FButtonKey of
  // 0.
  if (S != 0 && (S == 0x73 || S == FButtonKey) && IsEditable()) {
    PerformButtonClick();
    return true;
  }
  if (IsEditable() && FEditorEnabled) {
    const bool Ctrl = Mods & Qt::ControlModifier, Shift = Mods & Qt::ShiftModifier;
    // Ctrl is tested first: a key with both acts as with Ctrl.
    if (Key == Qt::Key_Up || Key == Qt::Key_Down) {
      const bool Up = Key == Qt::Key_Up;
      PerformUpDown(Ctrl ? (Up ? uddLargeUp : uddLargeDown) : Shift ? (Up ? uddSmallUp : uddSmallDown) : (Up ? uddUp : uddDown));
      return true;
    }
    if (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown) {
      const bool Up = Key == Qt::Key_PageUp;
      // The page keys turn the sizes round: alone they make the large step and with Shift the
      // ordinary one, while Ctrl jumps instead of stepping.
      if (Ctrl) JumpToValue(Up ? 0 : 1);
      else PerformUpDown(Shift ? (Up ? uddUp : uddDown) : (Up ? uddLargeUp : uddLargeDown));
      return true;
    }
    if (Key == Qt::Key_Home && Ctrl) {
      JumpToValue(2);
      return true;
    }
    // With the list open, Enter is left to KeyPress, which takes the selected entry. With it
    // closed the change is reported first, and the key goes on to the dialog only for
    // mbrEnableDialogEnter, so a default button then acts on a reported value.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && !DroppedDown()) {
      if (FModifyByReturn == mbrNone) {
        E->ignore();  // the dialog's default button acts
        return true;
      }
      CheckModify(mrEnter);
      if (FModifyByReturn == mbrEnableDialogEnter) E->ignore();
      else E->accept();
      return true;
    }
  } else if (Key == Qt::Key_Delete || Key == Qt::Key_Backspace) {
    // The line edit would delete text on these keys, so they are swallowed in a field that cannot
    // be edited by typing.
    return true;
  }
  return false;
}

bool TCustomComplexEdit::KeyPress(QKeyEvent* E) {
  const int Key = E->key();
  if (Key == Qt::Key_Escape) {
    if (DroppedDown()) {
      CloseUp(false);
      E->accept();
    } else {
      E->ignore();  // the dialog's cancel
    }
    return true;
  }
  if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && DroppedDown()) {
    if (auto* L = dynamic_cast<TPopupListBox*>(FPopupControl.data())) {
      // The entry is taken while the list is still open, then the list is closed. If the popup
      // holds some other control, Enter is consumed without closing it.
      ComboSelect(L);
      CloseUp(true);
      if (FModifyByReturn != mbrNone) CheckModify(mrEnter);
    }
    E->accept();
    return true;
  }
  if (Key == Qt::Key_Backspace && !FEditorEnabled) return true;
  if (FEditorEnabled && E->matches(QKeySequence::Paste) && !TakesForeignText(QGuiApplication::clipboard()->text()))
    return true;
  if (!FEditorEnabled && (E->matches(QKeySequence::Paste) || E->matches(QKeySequence::Cut) ||
                          E->matches(QKeySequence::Undo) || E->matches(QKeySequence::Redo) ||
                          E->matches(QKeySequence::Delete)))
    return true;
  const QString T = E->text();
  // Only printable text is checked here; key presses with Ctrl go on to the line edit as commands.
  if (!T.isEmpty() && T[0].unicode() >= 32 && !(E->modifiers() & Qt::ControlModifier)) {
    if (!FEditorEnabled || !IsValidChar(T[0])) return true;
  }
  return false;
}

void TCustomComplexEdit::wheelEvent(QWheelEvent* E) {
  // With the list open the wheel moves the list by one scroll-bar unit per event, whatever the
  // size of the turn, and leaves the field's value alone.
  if (auto* L = DroppedDown() ? dynamic_cast<TPopupListBox*>(FPopupControl.data()) : nullptr) {
    const int Delta = E->angleDelta().y();
    L->verticalScrollBar()->setValue(L->verticalScrollBar()->value() + (Delta < 0 ? 1 : -1));
    E->ignore();
    return;
  }
  const int Delta = E->angleDelta().y();
  // A purely horizontal turn is consumed without a step, since it has no up or down.
  if (Delta == 0) {
    E->accept();
    return;
  }
  const QPoint P = E->position().toPoint();
  if (IsEditable() && FEditorEnabled && rect().adjusted(-30, -50, 30, 50).contains(P)) {
    // Shift is tested before Ctrl here, the other way round from the keys and arrows: with both
    // held the wheel makes the small step, they make the large one.
    const bool Shift = E->modifiers() & Qt::ShiftModifier, Ctrl = E->modifiers() & Qt::ControlModifier;
    if (Delta > 0) PerformUpDown(Shift ? uddSmallUp : Ctrl ? uddLargeUp : uddUp);
    else PerformUpDown(Shift ? uddSmallDown : Ctrl ? uddLargeDown : uddDown);
    repaint();
    E->accept();
    return;
  }
  E->ignore();
}

void TCustomComplexEdit::ArrowsClick(bool Up, Qt::KeyboardModifiers Modifiers) {
  FocusEdit();
  CloseUp(false);
  const bool Ctrl = Modifiers & Qt::ControlModifier, Shift = Modifiers & Qt::ShiftModifier;
  PerformUpDown(Up ? (Ctrl ? uddLargeUp : Shift ? uddSmallUp : uddUp) : (Ctrl ? uddLargeDown : Shift ? uddSmallDown : uddDown));
}

// Makes one step and announces it once. The handlers are taken away while UpDown runs, so the
// intermediate texts it may set are not reported; afterwards OnChange fires only if the text
// returned by GetModifyText differs.
void TCustomComplexEdit::PerformUpDown(TUpDownDirection Direction) {
  const QString M = GetModifyText();
  TNotifyEvent SavedChange = std::move(OnChange);
  TModifyEvent SavedModify = std::move(OnModify);
  // Moving from a handler need not leave it empty, so both are cleared explicitly.
  OnChange = nullptr;
  OnModify = nullptr;
  try {
    UpDown(Direction);
  } catch (...) {
    // A step that fails leaves the field as it was; nothing escapes into
    // the event loop.
  }
  // Reached after a failed step too, because the exception is caught above; otherwise the field
  // would lose its handlers for good.
  OnChange = std::move(SavedChange);
  OnModify = std::move(SavedModify);
  if (GetModifyText() != M) {
    FireChange();
    // Without FModifyByUpDown the step is not reported here, and a later CheckModify finds the
    // difference.
    if (FModifyByUpDown) CheckModify(mrUpDown);
  }
}

// Focus goes to the field before the click acts. The raw text is compared before and after, so a
// click that leaves it unchanged fires nothing here.
void TCustomComplexEdit::PerformButtonClick() {
  FocusEdit();
  const QString M = QLineEdit::text();
  ButtonClick();
  if (QLineEdit::text() != M) {
    FireChange();
    if (FModifyByUpDown) CheckModify(mrUpDown);
  }
}

void TCustomComplexEdit::PressReturn() {
  const bool Saved = FEditorEnabled;
  // Typing counts as enabled while the list entry is taken, so that a field set only from its list
  // goes through the same path; the former setting is put back before the report.
  FEditorEnabled = true;
  if (auto* L = DroppedDown() ? dynamic_cast<TPopupListBox*>(FPopupControl.data()) : nullptr) {
    ComboSelect(L);
    CloseUp(true);
  }
  FEditorEnabled = Saved;
  // Unlike the Enter key, this reports whatever FModifyByReturn says.
  CheckModify(mrEnter);
}

}  // namespace tavex
