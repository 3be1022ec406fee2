#pragma once
// TMapHints: the hints the plug-in draws over the active map. Made by the
// information system's initialisation; drawn on the host's map paint.

namespace tavex {

class TMapHints {
 public:
  // Draws the hints on the active map; nothing while there are none.
  void Render() {}
};

}  // namespace tavex
