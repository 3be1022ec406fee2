#include "core/product/keyboard.h"

#include <QGuiApplication>

namespace tavex {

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
      return false;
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
