#pragma once
// The device-context state an enhanced metafile sets, followed record by
// record as a device context would: mapping mode, window and viewport,
// world transform (set and modified), saved states, the object table with
// the stock objects, the current position, text alignment and colours. The
// metafile's replay and its conversion into a drawing advance one such
// state, so both read the same pens, fonts and coordinates. Record fields
// come from outside: every one is checked against its record's size and
// every object index against the handle count.

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace tavex {

// Little-endian reads inside one record; callers check Has first.
struct TEmfFields {
  const char* Data;
  uint32_t Size;
  bool Has(uint64_t Offset, uint64_t Length) const { return Offset + Length <= Size; }
  uint32_t U32(uint32_t O) const {
    uint32_t v = 0;
    std::memcpy(&v, Data + O, 4);
    return v;
  }
  int32_t I32(uint32_t O) const { return int32_t(U32(O)); }
  int16_t I16(uint32_t O) const {
    int16_t v = 0;
    std::memcpy(&v, Data + O, 2);
    return v;
  }
  float F32(uint32_t O) const {
    float v = 0;
    std::memcpy(&v, Data + O, 4);
    return v;
  }
};

struct TEmfObject {
  enum TKind { None, Pen, Brush, Font } Kind = None;
  uint32_t Style = 0;
  uint32_t Color = 0;  // COLORREF, 0x00BBGGRR
  int32_t Width = 0;
  int32_t Height = 0, Escapement = 0, Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  uint8_t Charset = 1;
  QString Face;
};

struct TEmfState {
  uint32_t MapMode = 1;
  QPointF WindowOrg{0, 0}, ViewportOrg{0, 0};
  QSizeF WindowExt{1, 1}, ViewportExt{1, 1};
  QTransform World;
  QPointF Position{0, 0};  // logical
  TEmfObject Pen{TEmfObject::Pen, 0, 0};
  TEmfObject Brush{TEmfObject::Brush, 0, 0xFFFFFF};
  TEmfObject Font{TEmfObject::Font, 0, 0, 0, -12, 0, 400, false, false, false, 1, QString()};
  uint32_t TextAlign = 0;
  uint32_t TextColor = 0;
  uint32_t BkColor = 0xFFFFFF;
  bool Opaque = true;
  uint32_t PolyFillMode = 1;

  // Page to device by the mapping mode (the metric and English modes at
  // 96 pixels an inch, Y up).
  QTransform Mapping() const;
  QTransform LogicalToDevice() const { return World * Mapping(); }
  QPointF ToDevice(double X, double Y) const { return LogicalToDevice().map(QPointF(X, Y)); }
};

class TEmfStateMachine {
 public:
  static constexpr double Dpi = 96;
  // HandleCount from the header; 0 takes the largest.
  explicit TEmfStateMachine(uint32_t HandleCount = 0);
  const TEmfState& State() const { return FState; }
  enum TAdvance { NotState, Followed, DoesNotFit };
  // Follows one record after it was drawn: state records change the state
  // (LINETO and the poly "to" records move the current position); a state
  // record whose fields do not fit, or that names an object out of range,
  // changes nothing.
  TAdvance Advance(uint32_t Type, const char* Record, uint32_t Size);

 private:
  bool Create(uint32_t Type, const char* R, uint32_t Size);
  TEmfState FState;
  std::vector<TEmfState> FSaved;
  std::map<uint32_t, TEmfObject> FObjects;
  uint32_t FHandleCount;
};

}  // namespace tavex
