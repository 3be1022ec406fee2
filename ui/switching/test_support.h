#pragma once
// The tests' stand-in maps: layers of figures made from a short description.
// The fixture that opens them in the stand-in host is
// testing/switching_map_fixture.h.

#include <cstdint>
#include <utility>
#include <vector>

#include <QString>

namespace tavex {

class IPowerObject;

using TXY = std::vector<std::pair<double, double>>;

// A figure of a fixture layer: its DefID, geometry, points, linked object
// (none: no link) and switch state (none: no value).
struct TFig {
  int32_t Def;
  const char* Geometry;
  TXY Points;
  IPowerObject* Object = nullptr;
  int State = -1;
};

struct TFixtureLayer {
  int32_t Seq;
  int32_t Kind;
  QString Settings;  // "DefID[code,code,];" per figure type
  std::vector<TFig> Figures;
};

}  // namespace tavex
