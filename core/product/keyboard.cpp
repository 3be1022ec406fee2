#include "core/product/keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <mutex>

namespace tavex {
namespace {

// The virtual key of a Qt key; 0 for keys without one.
uint16_t VirtualKeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return uint16_t(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return uint16_t(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

// Qt tells which modifiers are down but not which other keys: the keys
// are followed through the application's key events. A window that loses
// the keyboard takes its pressed keys along (their releases go elsewhere).
class TKeyTracker : public QObject {
 public:
  bool IsDown(uint16_t key) const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FDown.contains(key);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const uint16_t vk = VirtualKeyOf(key->key());
        if (vk != 0 && !(event->type() == QEvent::KeyRelease && key->isAutoRepeat())) {
          std::lock_guard<std::mutex> lock(FMutex);
          if (event->type() == QEvent::KeyPress)
            FDown.insert(vk);
          else
            FDown.remove(vk);
        }
        break;
      }
      case QEvent::ApplicationDeactivate: {
        std::lock_guard<std::mutex> lock(FMutex);
        FDown.clear();
        break;
      }
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  mutable std::mutex FMutex;
  QSet<uint16_t> FDown;
};

QPointer<TKeyTracker> gTracker;

// A copy of this code inside a plug-in module takes its tracker along when
// the module is unloaded: the application must keep no child, and no event
// filter, whose code is gone. In a program the application has deleted it
// by then.
struct TTrackerRemover {
  ~TTrackerRemover() { delete gTracker.data(); }
} gTrackerRemover;

}  // namespace

void InstallKeyTracker() {
  QCoreApplication* app = QCoreApplication::instance();
  if (gTracker || !qobject_cast<QGuiApplication*>(app)) return;
  gTracker = new TKeyTracker;
  gTracker->setParent(app);
  app->installEventFilter(gTracker);
}

void RemoveKeyTracker() {
  if (!gTracker) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(gTracker);
  delete gTracker.data();
}

bool IsKeyDown(uint16_t VirtualKey, bool Async) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const Qt::KeyboardModifiers modifiers =
      Async ? QGuiApplication::queryKeyboardModifiers() : QGuiApplication::keyboardModifiers();
  // Qt knows no asynchronous mouse state: the last one it saw is the answer.
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  switch (VirtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
      return modifiers.testFlag(Qt::ShiftModifier);
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
      return modifiers.testFlag(Qt::ControlModifier);
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
      return modifiers.testFlag(Qt::AltModifier);
    case VK_LBUTTON:
      return buttons.testFlag(Qt::LeftButton);
    case VK_RBUTTON:
      return buttons.testFlag(Qt::RightButton);
    case VK_MBUTTON:
      return buttons.testFlag(Qt::MiddleButton);
    default:
      // A program without the start-up list starts following keys here.
      if (!gTracker) InstallKeyTracker();
      return gTracker && gTracker->IsDown(VirtualKey);
  }
}

bool IsCtrlDown(bool Async) { return IsKeyDown(VK_CONTROL, Async); }
bool IsShiftDown(bool Async) { return IsKeyDown(VK_SHIFT, Async); }
bool IsAltDown(bool Async) { return IsKeyDown(VK_MENU, Async); }

TShiftState CurrentShiftState() {
  TShiftState state;
  if (IsShiftDown(false)) state.Include(ssShift);
  if (IsAltDown(false)) state.Include(ssAlt);
  if (IsCtrlDown(false)) state.Include(ssCtrl);
  if (IsKeyDown(VK_LBUTTON, false)) state.Include(ssLeft);
  if (IsKeyDown(VK_RBUTTON, false)) state.Include(ssRight);
  if (IsKeyDown(VK_MBUTTON, false)) state.Include(ssMiddle);
  return state;
}

}  // namespace tavex
