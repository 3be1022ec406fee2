#pragma once
// The link between an object of the linked-database area and its automation
// companion. The two hold plain pointers to each other: the object keeps the
// companion in its slot without a reference (scripts keep it alive), and
// whichever goes first tells the other, so a companion that outlives its
// object answers neutral values and the next request makes a new companion.

namespace tavex {

class TComLink {
 public:
  // The object is being destroyed: the companion lets go of it.
  virtual void TargetDestroyed() = 0;

 protected:
  ~TComLink() = default;
};

class TComSlot {
 public:
  TComSlot() = default;
  // A copy of an object starts without a companion; an assigned object keeps its own.
  TComSlot(const TComSlot&) {}
  TComSlot& operator=(const TComSlot&) { return *this; }
  ~TComSlot() {
    if (FCom) FCom->TargetDestroyed();
  }

  TComLink* Get() const { return FCom; }
  void Set(TComLink* Value) { FCom = Value; }

 private:
  TComLink* FCom = nullptr;
};

}  // namespace tavex
