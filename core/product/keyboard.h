#pragma once
// Which keys and mouse buttons are down, in Windows virtual-key terms, and the
// shift state of the moment. Answers come from the Qt application; without
// one nothing is down.

#include <cstdint>
#include <initializer_list>

namespace tavex {

enum TShiftStateItem : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// A set of TShiftStateItem.
class TShiftState {
 public:
  constexpr TShiftState() = default;
  constexpr TShiftState(std::initializer_list<TShiftStateItem> items) {
    for (TShiftStateItem i : items) FBits |= Bit(i);
  }
  constexpr bool Contains(TShiftStateItem item) const { return (FBits & Bit(item)) != 0; }
  constexpr TShiftState& Include(TShiftStateItem item) {
    FBits |= Bit(item);
    return *this;
  }
  constexpr TShiftState& Exclude(TShiftStateItem item) {
    FBits &= static_cast<uint16_t>(~Bit(item));
    return *this;
  }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool operator==(const TShiftState&) const = default;

 private:
  static constexpr uint16_t Bit(TShiftStateItem i) { return static_cast<uint16_t>(1u << i); }
  uint16_t FBits = 0;
};

// The virtual keys that can be asked about.
enum : uint16_t {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  // "0" to "9" and "A" to "Z" are their character codes.
  VK_F1 = 0x70,  // to VK_F24 = 0x87
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
};

// Async: the state at this moment; otherwise the state the event now being
// handled was sent with. The modifier keys and mouse buttons are Qt's own
// answer. The other keys above (letters, digits, function keys) are known
// from the key events the application has received since the key tracker
// was installed (below), the same for both forms; a key pressed in another
// program reads as up.
bool IsKeyDown(uint16_t VirtualKey, bool Async);
bool IsCtrlDown(bool Async);
bool IsShiftDown(bool Async);
bool IsAltDown(bool Async);
TShiftState CurrentShiftState();

// The application's key tracker: installed as the application's event
// filter (by the core's start-up list, or at the first question in a
// program without one) and removed by its shutdown, so that a module
// unloaded after it leaves no filter behind.
void InstallKeyTracker();
void RemoveKeyTracker();

}  // namespace tavex
