/*
 * Follows a metafile's device-context state record by record and turns its mapping mode, origins
 * and extents into a transform. Advance checks that the fields fit, then updates FState, the saved
 * states or the object table. Create fills that table, and a select record copies an entry or a
 * stock object into FState. The result depends on what came before, so a caller must pass records
 * in file order.
 */
#include "controls/drawing/emf_state.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tavex {

namespace {

constexpr uint32_t StockBit = 0x80000000u;

// A stock index is the stock bit plus a small number: 0x80000005 leaves 5, a brush of style 1,
// which Play turns into no fill. A number not listed gives a font 12 units high.
TEmfObject Stock(uint32_t Index) {
  switch (Index & ~StockBit) {
    case 0: return TEmfObject{TEmfObject::Brush, 0, 0xFFFFFF};
    case 1: return TEmfObject{TEmfObject::Brush, 0, 0xC0C0C0};
    case 2: return TEmfObject{TEmfObject::Brush, 0, 0x808080};
    case 3: return TEmfObject{TEmfObject::Brush, 0, 0x404040};
    case 4: return TEmfObject{TEmfObject::Brush, 0, 0};
    case 5: return TEmfObject{TEmfObject::Brush, 1, 0};  // hollow
    case 6: return TEmfObject{TEmfObject::Pen, 0, 0xFFFFFF};
    case 7: return TEmfObject{TEmfObject::Pen, 0, 0};
    case 8: return TEmfObject{TEmfObject::Pen, 5, 0};  // null
    default: return TEmfObject{TEmfObject::Font, 0, 0, 0, -12, 0, 400, false, false, false, 1, QString()};
  }
}

}  // namespace

QTransform TEmfState::Mapping() const {
  double sx = 1, sy = 1;
  const double dpmm = TEmfStateMachine::Dpi / 25.4;
  switch (MapMode) {
    case 2: sx = dpmm / 10, sy = -sx; break;   // 0.1 mm
    case 3: sx = dpmm / 100, sy = -sx; break;  // 0.01 mm
    case 4: sx = TEmfStateMachine::Dpi / 100, sy = -sx; break;
    case 5: sx = TEmfStateMachine::Dpi / 1000, sy = -sx; break;
    // 1440 units make an inch, so 1440 maps to 96 pixels; the negative sy turns the upward Y axis
    // into a downward one.
    case 6: sx = TEmfStateMachine::Dpi / 1440, sy = -sx; break;
    case 7:
    case 8:
      // A window 1000 wide on a viewport 200 wide gives 0.2, so x = 500 lands at 100 when both
      // origins are 0. A zero window extent takes the scale 1 instead of dividing by zero.
      sx = WindowExt.width() != 0 ? ViewportExt.width() / WindowExt.width() : 1;
      sy = WindowExt.height() != 0 ? ViewportExt.height() / WindowExt.height() : 1;
      break;
    default: break;
  }
  // QTransform products apply the left factor first: the window origin moves to zero, the scale
  // acts there, and the result lands on the viewport origin.
  return QTransform::fromTranslate(-WindowOrg.x(), -WindowOrg.y()) * QTransform::fromScale(sx, sy) *
         QTransform::fromTranslate(ViewportOrg.x(), ViewportOrg.y());
}

TEmfStateMachine::TEmfStateMachine(uint32_t HandleCount) : FHandleCount(HandleCount ? HandleCount : 0xFFFFu) {}

bool TEmfStateMachine::Create(uint32_t Type, const char* Data, uint32_t Size) {
  const TEmfFields R{Data, Size};
  if (!R.Has(8, 4)) return false;
  const uint32_t index = R.U32(8);
  if (index == 0 || index >= FHandleCount) return false;
  TEmfObject o;
  if (Type == 38) {  // CREATEPEN: style, width (x, y), colour
    if (!R.Has(12, 16)) return false;
    o = TEmfObject{TEmfObject::Pen, R.U32(12) & 0xF, R.U32(24) & 0xFFFFFF, R.I32(16)};
  } else if (Type == 95) {  // EXTCREATEPEN: four offsets and sizes, then the pen
    if (!R.Has(28, 20)) return false;
    // The mask keeps the line style and drops the bits above it: 0x12201 becomes 1, a dashed pen.
    o = TEmfObject{TEmfObject::Pen, R.U32(28) & 0xF, R.U32(40) & 0xFFFFFF, R.I32(32)};
  } else if (Type == 39) {  // CREATEBRUSHINDIRECT: style, colour, hatch
    if (!R.Has(12, 12)) return false;
    o = TEmfObject{TEmfObject::Brush, R.U32(12), R.U32(16) & 0xFFFFFF};
  } else {  // EXTCREATEFONTINDIRECTW: the logical font with its face name
    // 92 bytes from 12 reach 104, exactly the end of the 32 face characters at 40, so the loop
    // below needs no check of its own and a full name needs no closing zero.
    if (!R.Has(12, 92)) return false;
    o.Kind = TEmfObject::Font;
    // Their users negate them: INT_MIN, which has no negative, reads as the
    // nearest that has.
    o.Height = std::max(R.I32(12), -std::numeric_limits<int32_t>::max());
    o.Escapement = std::max(R.I32(20), -std::numeric_limits<int32_t>::max());
    o.Weight = R.I32(28);
    const uint32_t flags = R.U32(32);
    o.Italic = (flags & 0xFF) != 0;
    o.Underline = ((flags >> 8) & 0xFF) != 0;
    o.StrikeOut = ((flags >> 16) & 0xFF) != 0;
    o.Charset = uint8_t(flags >> 24);
    for (uint32_t i = 0; i < 32; ++i) {
      const uint16_t c = uint16_t(R.I16(40 + 2 * i));
      if (c == 0) break;
      o.Face += QChar(char16_t(c));
    }
  }
  // Stored after the checks, so a rejected record leaves the table as it was. An index in use is
  // replaced, while a selected object lives on as a copy in FState.
  FObjects[index] = o;
  return true;
}

TEmfStateMachine::TAdvance TEmfStateMachine::Advance(uint32_t Type, const char* Data, uint32_t Size) {
  const TEmfFields R{Data, Size};
  auto fits = [&](uint64_t Offset, uint64_t Length) { return R.Has(Offset, Length); };
  switch (Type) {
    case 17:  // SETMAPMODE
      if (!fits(8, 4)) return DoesNotFit;
      FState.MapMode = R.U32(8);
      return Followed;
    case 9: case 10: case 11: case 12: {  // window and viewport extents and origins
      if (!fits(8, 8)) return DoesNotFit;
      const double x = R.I32(8), y = R.I32(12);
      if (Type == 9) FState.WindowExt = QSizeF(x, y);
      if (Type == 10) FState.WindowOrg = QPointF(x, y);
      if (Type == 11) FState.ViewportExt = QSizeF(x, y);
      if (Type == 12) FState.ViewportOrg = QPointF(x, y);
      return Followed;
    }
    case 35: case 36: {  // SETWORLDTRANSFORM, MODIFYWORLDTRANSFORM
      if (!fits(8, Type == 36 ? 28 : 24)) return DoesNotFit;
      const QTransform x(R.F32(8), R.F32(12), R.F32(16), R.F32(20), R.F32(24), R.F32(28));
      // The mode follows the six matrix numbers; a plain set has none and takes 4, which ends in
      // the replacing branch.
      const uint32_t mode = Type == 36 ? R.U32(32) : 4;
      if (mode == 1) FState.World = QTransform();
      else if (mode == 2) FState.World = x * FState.World;  // the new one first
      else if (mode == 3) FState.World = FState.World * x;
      else FState.World = x;
      return Followed;
    }
    case 33:  // SAVEDC
      if (FSaved.size() < 1024) FSaved.push_back(FState);
      return Followed;
    case 34: {  // RESTOREDC, relative (negative) or absolute
      if (!fits(8, 4)) return DoesNotFit;
      const int32_t rel = R.I32(8);
      // With three saved states, -1 gives index 2, the latest, and 1 gives index 0, the oldest.
      // Zero gives -1 and is rejected.
      const int64_t index = rel < 0 ? int64_t(FSaved.size()) + rel : int64_t(rel) - 1;
      if (index < 0 || index >= int64_t(FSaved.size())) return DoesNotFit;
      FState = FSaved[size_t(index)];
      // Drops the restored state and those saved after it, so it can't be restored twice; the copy
      // above must come first.
      FSaved.resize(size_t(index));
      return Followed;
    }
    case 18:  // SETBKMODE
      if (!fits(8, 4)) return DoesNotFit;
      FState.Opaque = R.U32(8) == 2;
      return Followed;
    case 19:  // SETPOLYFILLMODE
      if (!fits(8, 4)) return DoesNotFit;
      FState.PolyFillMode = R.U32(8);
      return Followed;
    case 22:  // SETTEXTALIGN
      if (!fits(8, 4)) return DoesNotFit;
      FState.TextAlign = R.U32(8);
      return Followed;
    case 24: case 25:  // SETTEXTCOLOR, SETBKCOLOR
      if (!fits(8, 4)) return DoesNotFit;
      (Type == 24 ? FState.TextColor : FState.BkColor) = R.U32(8) & 0xFFFFFF;
      return Followed;
    case 38: case 39: case 82: case 95:
      return Create(Type, Data, Size) ? Followed : DoesNotFit;
    case 37: {  // SELECTOBJECT
      if (!fits(8, 4)) return DoesNotFit;
      const uint32_t index = R.U32(8);
      TEmfObject o;
      if (index & StockBit) {
        o = Stock(index);
      } else {
        const auto it = FObjects.find(index);
        if (it == FObjects.end()) return DoesNotFit;
        o = it->second;
      }
      if (o.Kind == TEmfObject::Pen) FState.Pen = o;
      if (o.Kind == TEmfObject::Brush) FState.Brush = o;
      if (o.Kind == TEmfObject::Font) FState.Font = o;
      return Followed;
    }
    case 40:  // DELETEOBJECT
      if (!fits(8, 4)) return DoesNotFit;
      FObjects.erase(R.U32(8));
      return Followed;
    case 27: case 54:  // MOVETOEX, LINETO
      if (!fits(8, 8)) return DoesNotFit;
      // Play draws a line from the old position before it calls Advance, so the move belongs after
      // the drawing.
      FState.Position = QPointF(R.I32(8), R.I32(12));
      return Followed;
    case 5: case 6: case 88: case 89: {  // the poly "to" records end at their last point
      const bool small = Type >= 88;
      if (!fits(24, 4)) return DoesNotFit;
      const uint32_t count = R.U32(24);
      if (count == 0) return Followed;
      const uint64_t each = small ? 4 : 8;
      if (!fits(28, uint64_t(count) * each)) return DoesNotFit;
      // Three short points end at 28 + 2 * 4 = 36. The check above ran in 64 bits against a 32-bit
      // size, so the cast loses nothing.
      const uint32_t last = uint32_t(28 + (uint64_t(count) - 1) * each);
      FState.Position = small ? QPointF(R.I16(last), R.I16(last + 2)) : QPointF(R.I32(last), R.I32(last + 4));
      return Followed;
    }
    default:
      return NotState;
  }
}

}  // namespace tavex
