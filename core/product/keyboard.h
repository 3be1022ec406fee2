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
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
};

// Async: the state at this moment; otherwise the state the event now being
// handled was sent with. Only the modifier keys and mouse buttons above are
// known; any other key reads as up.
bool IsKeyDown(uint16_t VirtualKey, bool Async);
bool IsCtrlDown(bool Async);
bool IsShiftDown(bool Async);
bool IsAltDown(bool Async);
TShiftState CurrentShiftState();

}  // namespace tavex
