/*
 * Process-wide helpers for forms: a registry of quiet messages, a replaceable wait step, the
 * screen resolution, dialog centring, accelerator matching across keyboard layouts and a check of
 * component names. InstallFormHelpers ties the centring to the modal hooks: the first hook records
 * the dialog's owner and then computes a position around it, the second clears the owner. The
 * registry, wait hook, forced resolution and owner are shared by all callers.
 */
#include "core/forms/form_helpers.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// A message is quiet either as a pair of window and message (Messages) or by its number for every
// window (Ids). Mouse moves are in Ids from the start. Once Finalized is set, neither list grows.
struct TQuietState {
  std::vector<TQuietMessage> Messages;
  std::vector<uint32_t> Ids{WM_MOUSEMOVE};
  bool Finalized = false;
};

// The local static is built on first use, so a call during static initialisation elsewhere finds
// it ready.
TQuietState& Quiet() {
  static TQuietState state;
  return state;
}

std::function<void()> gWaitHook;
bool gForced96 = false;
// Becomes null by itself when the window is destroyed, and centring then falls back to another
// window.
QPointer<QWidget> gModalOwner;

// A window larger than r sticks out evenly on both sides: 300 wide over a rectangle at 100 and 200
// wide gives left = 50.
void CenterOn(const QRect& r, int width, int height, int& left, int& top) {
  left = r.left() + (r.width() - width) / 2;
  top = r.top() + (r.height() - height) / 2;
}

// Letter must be stored in upper case, because the lookup upper-cases its argument before
// comparing.
struct TKeyPair {
  char16_t Latin;
  char16_t Letter;
};
// The keys of the standard Russian layout, row by row; the first pair of a
// letter wins.
constexpr TKeyPair kKeys[] = {
    {u'Q', u'Й'}, {u'W', u'Ц'}, {u'E', u'У'}, {u'R', u'К'}, {u'T', u'Е'}, {u'Y', u'Н'},
    {u'U', u'Г'}, {u'I', u'Ш'}, {u'O', u'Щ'}, {u'P', u'З'}, {u'[', u'Х'}, {u']', u'Ъ'},
    {u'{', u'Х'}, {u'}', u'Ъ'}, {u'A', u'Ф'}, {u'S', u'Ы'}, {u'D', u'В'}, {u'F', u'А'},
    {u'G', u'П'}, {u'H', u'Р'}, {u'J', u'О'}, {u'K', u'Л'}, {u'L', u'Д'}, {u';', u'Ж'},
    {u'\'', u'Э'}, {u':', u'Ж'}, {u'"', u'Э'}, {u'Z', u'Я'}, {u'X', u'Ч'}, {u'C', u'С'},
    {u'V', u'М'}, {u'B', u'И'}, {u'N', u'Т'}, {u'M', u'Ь'}, {u',', u'Б'}, {u'.', u'Ю'},
    {u'<', u'Б'}, {u'>', u'Ю'}, {u'`', u'Ё'}, {u'~', u'Ё'}, {u'/', u'?'},
};

// Returns the character after the first single "&", or a null QChar if there is none. "A&&B&C"
// gives C. The loop stops one short of the end, so a trailing "&" is ignored and caption[i + 1]
// exists.
QChar AcceleratorOf(const QString& caption) {
  for (int i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] == QLatin1Char('&')) {
      ++i;  // "&&" is a literal ampersand
      continue;
    }
    return caption[i + 1];
  }
  return QChar();
}

}  // namespace

// The object's address serves as its handle and is only compared here. An entry does not vanish
// with its object; it stays until removed or until the list is finalized.
quintptr WindowHandleOf(const QObject* object) { return reinterpret_cast<quintptr>(object); }

void QuietTimer(const QTimer* timer) {
  if (timer) AddQuietMessage(WindowHandleOf(timer), WM_TIMER);
}

void UnquietTimer(const QTimer* timer) {
  if (timer) RemoveQuietMessage(WindowHandleOf(timer), WM_TIMER);
}

void AddQuietMessage(quintptr windowHandle, uint32_t msg) {
  TQuietState& s = Quiet();
  const TQuietMessage m{windowHandle, msg};
  // A repeated pair is not stored twice, so one removal is enough however often it was added.
  if (s.Finalized || std::find(s.Messages.begin(), s.Messages.end(), m) != s.Messages.end()) return;
  s.Messages.push_back(m);
}

void RemoveQuietMessage(quintptr windowHandle, uint32_t msg) {
  auto& list = Quiet().Messages;
  list.erase(std::remove(list.begin(), list.end(), TQuietMessage{windowHandle, msg}), list.end());
}

void AddQuietMessageId(uint32_t msg) {
  TQuietState& s = Quiet();
  if (s.Finalized || std::find(s.Ids.begin(), s.Ids.end(), msg) != s.Ids.end()) return;
  s.Ids.push_back(msg);
}

bool IsQuietMessage(const TQuietMessage& message) {
  const TQuietState& s = Quiet();
  return std::find(s.Ids.begin(), s.Ids.end(), message.Msg) != s.Ids.end() ||
         std::find(s.Messages.begin(), s.Messages.end(), message) != s.Messages.end();
}

// Translates a Qt event into a message number and looks it up. Other event types are shifted by
// 0x10000, so type 12 becomes 0x1000C and cannot coincide with a 16-bit message number. A null
// event is not quiet.
bool IsQuietEvent(const QObject* receiver, const QEvent* event) {
  if (!event) return false;
  uint32_t msg;
  switch (event->type()) {
    case QEvent::Timer: msg = WM_TIMER; break;
    case QEvent::MouseMove:
    case QEvent::HoverMove: msg = WM_MOUSEMOVE; break;
    default: msg = 0x10000u + uint32_t(event->type()); break;  // never a quiet id
  }
  return IsQuietMessage({WindowHandleOf(receiver), msg});
}

void FinalizeQuietMessages() {
  TQuietState& s = Quiet();
  s.Finalized = true;
  // Only the window pairs go; Ids stay in force, so mouse moves remain quiet.
  s.Messages.clear();
}

void SetWaitHook(std::function<void()> hook) { gWaitHook = std::move(hook); }

// Without a hook this blocks until an event arrives if none is pending.
void DoWaitMessage() {
  if (gWaitHook)
    gWaitHook();
  else
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ForceScreenPixelsPerInch96() { gForced96 = true; }

// The forced value wins over the screen; 96 also serves when there is no primary screen.
int ScreenPixelsPerInch() {
  if (gForced96) return 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

void SetModalOwnerWindow(QWidget* window) { gModalOwner = window; }
QWidget* ModalOwnerWindow() { return gModalOwner.data(); }

// Centred kinds get a computed position, other kinds the form's current one. With a null form,
// left and top keep the caller's values.
void GetCenteredFormPosition(const QWidget* form, int& left, int& top) {
  if (!form) return;
  left = form->x();
  top = form->y();
  switch (ui::FormPosition(form)) {
    case ui::poScreenCenter:
    case ui::poDesktopCenter:
    case ui::poMainFormCenter:
    case ui::poOwnerFormCenter:
      CenterWindowRect(form->width(), form->height(), left, top);
      break;
    default:
      break;
  }
}

// Centres on the first window available: modal owner, active window, main form; failing these, on
// the screen. The result is then pushed back inside the screen size.
void CenterWindowRect(int width, int height, int& left, int& top) {
  QRect screenRect(0, 0, 1024, 768);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) screenRect = screen->geometry();

  if (const QWidget* owner = gModalOwner.data()) {
    CenterOn(owner->frameGeometry(), width, height, left, top);
  } else {
    const QWidget* form = QApplication::activeWindow();
    if (!form) form = ui::MainForm();
    if (form)
      CenterOn(form->frameGeometry(), width, height, left, top);
    else
      CenterOn(screenRect, width, height, left, top);
  }
  // The left and top limits come last, so an oversized window keeps its corner visible. On a 1024
  // wide screen, 400 wide at 800 moves to 624, while 1200 wide first gets -176 and then 0.
  if (left + width > screenRect.width()) left = screenRect.width() - width;
  if (left < 0) left = 0;
  if (top + height > screenRect.height()) top = screenRect.height() - height;
  if (top < 0) top = 0;
}

static bool gFormHelpersInstalled = false;

void InstallFormHelpers() {
  ui::SetModalHooks(
      [](QDialog& dialog) {
        // Qt dialogs name the window they were opened from as their parent;
        // that is the window the user was working in.
        QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
        if (owner == &dialog) owner = nullptr;
        // Must precede the position calls below, since CenterWindowRect reads the owner.
        SetModalOwnerWindow(owner);
        // Centred at the size it will show at: one nobody sized takes its
        // size hint, as the show itself would.
        if (!dialog.testAttribute(Qt::WA_Resized)) {
          dialog.adjustSize();
          // adjustSize marks the dialog as explicitly resized; clearing the mark keeps it counted
          // as one nobody sized.
          dialog.setAttribute(Qt::WA_Resized, false);
        }
        int left = 0, top = 0;
        GetCenteredFormPosition(&dialog, left, top);
        // A form shown where it was designed that nothing has placed (no
        // stored placement, no move) has no designed place here: it would
        // open at the screen's corner over the main window, so it is
        // centred as a main-form-centred one is.
        if (ui::FormPosition(&dialog) == ui::poDesigned && !dialog.testAttribute(Qt::WA_Moved))
          CenterWindowRect(dialog.width(), dialog.height(), left, top);
        // An unmoved dialog is moved even to its present coordinates, because move sets WA_Moved
        // and Qt then does not choose a position itself on show.
        if (left != dialog.x() || top != dialog.y() || !dialog.testAttribute(Qt::WA_Moved)) dialog.move(left, top);
      },
      [](QDialog&) { SetModalOwnerWindow(nullptr); });
  gFormHelpersInstalled = true;
}

void UninstallFormHelpers() {
  ui::SetModalHooks({}, {});
  SetModalOwnerWindow(nullptr);
  gFormHelpersInstalled = false;
}

bool FormHelpersInstalled() { return gFormHelpersInstalled; }

// Accepts either case and answers in lower case: "ф" is looked up as "Ф" and gives "a". A
// character outside the table gives a null QChar.
QChar LatinKeyOfCyrillic(QChar c) {
  const QChar upper = c.toUpper();
  for (const TKeyPair& k : kKeys)
    if (upper.unicode() == k.Letter) return QChar(k.Latin).toLower();
  return QChar();
}

// For "&Файл" both "ф" and "a" match, so the accelerator works with either layout active. A
// caption without an accelerator matches no key.
bool IsAccelEx(QChar key, const QString& caption) {
  const QChar accel = AcceleratorOf(caption);
  if (accel.isNull()) return false;
  if (key.toUpper() == accel.toUpper()) return true;
  const QChar latin = LatinKeyOfCyrillic(accel);
  return !latin.isNull() && key.toUpper() == latin.toUpper();
}

// Walks all descendants and returns one line per finding; a component can earn several, and an
// empty list means no findings.
QStringList CheckFormComponents(const QWidget* form) {
  QStringList report;
  if (!form) return report;
  for (const QObject* child : form->findChildren<QObject*>()) {
    const auto* action = qobject_cast<const QAction*>(child);
    // Of the non-widgets only actions are checked; layouts, timers and the like are passed over.
    if (!action && !child->isWidgetType()) continue;
    const QString name = child->objectName();
    // Qt gives names with this prefix to the inner parts of its own widgets.
    if (name.startsWith(QLatin1String("qt_"))) continue;
    const QString cls = QString::fromLatin1(child->metaObject()->className());
    if (name.isEmpty()) {
      report << QStringLiteral("Пустое имя компоненты (%1)").arg(cls);
      // The remaining findings quote the name, so a nameless component gets just this one.
      continue;
    }
    if (name.back().isDigit())
      report << QStringLiteral("Имя компоненты (%1) заканчивается цифрой: \"%2\"").arg(cls, name);
    if (action) {
      const QString caption = action->text();
      if (caption.isEmpty())
        report << QStringLiteral("Пустой Caption у TAction недопустим (%1)").arg(name);
      else if (caption == name)
        report << QStringLiteral("Некорректный Caption у TAction (%1): \"%2\"").arg(name, caption);
      // QAction derives a tool tip from its text when none was set, so a tip equal to the caption
      // without "&" counts as missing: "&Open" with "Open" is reported.
      if (action->toolTip().isEmpty() || action->toolTip() == QString(caption).remove(QLatin1Char('&')))
        report << QStringLiteral("Пустой Hint у TAction недопустим (%1)").arg(name);
    }
  }
  return report;
}

}  // namespace tavex
