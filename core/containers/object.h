#pragma once
// The root of the classes whose objects a container may own and free: the
// packs keep their entries' objects as TObject pointers and delete them when
// they own them.

namespace tavex {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
};

}  // namespace tavex
