#pragma once
// Module-wide helpers that the windows rely on: quiet messages (events that
// must not trigger the idle update of all actions), the replaceable idle
// wait, fixed 96 pixels per inch, the one rule that centres modal forms, and
// accelerators that work in either keyboard layout.

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QEvent;
class QObject;
class QTimer;
class QWidget;

namespace tavex {

// Message ids as the idle handler sees them.
constexpr uint32_t WM_TIMER = 275;
constexpr uint32_t WM_MOUSEMOVE = 0x200;

// A window (any Qt object: a timer is its own "window") and a message id.
struct TQuietMessage {
  quintptr WindowHandle = 0;
  uint32_t Msg = 0;
  bool operator==(const TQuietMessage&) const = default;
};

quintptr WindowHandleOf(const QObject* object);

// A timer whose ticks must not cause action updates; a missing timer is
// ignored.
void QuietTimer(const QTimer* timer);
void UnquietTimer(const QTimer* timer);
void AddQuietMessage(quintptr windowHandle, uint32_t msg);
void RemoveQuietMessage(quintptr windowHandle, uint32_t msg);
void AddQuietMessageId(uint32_t msg);
// True when the id is quiet for every window (mouse moves from the start) or
// the pair was added.
bool IsQuietMessage(const TQuietMessage& message);
// The same for a Qt event delivered to an object (a timer event is WM_TIMER,
// a mouse or hover move WM_MOUSEMOVE); what the idle action update asks.
bool IsQuietEvent(const QObject* receiver, const QEvent* event);
// Stops further additions (module shutdown).
void FinalizeQuietMessages();

// The wait of the message loop when nothing is waiting; a component (the
// macro host) may take it over.
void SetWaitHook(std::function<void()> hook);
void DoWaitMessage();

// Form scaling always assumes 96 pixels per inch once forced.
void ForceScreenPixelsPerInch96();
int ScreenPixelsPerInch();

// The window that was active when the current modal form began to show.
void SetModalOwnerWindow(QWidget* window);
QWidget* ModalOwnerWindow();

// Position of a form: its current one, or the centred one when the form's
// position mode is one of the centring modes (screen, desktop, main form,
// owner form centre).
void GetCenteredFormPosition(const QWidget* form, int& left, int& top);
// Centres a rectangle of this size on the modal owner window, else on the
// active form (the main form when there is none), else on the screen, then
// keeps it inside the full screen (a rectangle larger than the screen goes to
// its top-left corner).
void CenterWindowRect(int width, int height, int& left, int& top);

// Installs the centring rule and the modal owner into every modal show of the
// window services; a form left at its designed place that nothing ever
// moved is centred too. Done once at start-up; the uninstall takes them out again.
void InstallFormHelpers();
void UninstallFormHelpers();
bool FormHelpersInstalled();

// The Latin key of the standard Russian layout on which a Cyrillic letter
// lies (lower case), or QChar() when the character has no such key.
QChar LatinKeyOfCyrillic(QChar c);
// The caption's accelerator ("&Файл") matches the key typed in either layout.
bool IsAccelEx(QChar key, const QString& caption);

// The debugging check of a form's component names and action texts: one line
// per finding.
QStringList CheckFormComponents(const QWidget* form);

}  // namespace tavex
