#pragma once
// The postal address a site object (substation, storehouse) holds as a
// component: made empty on first ask only while the object is new, kept
// across a reload that finds the same key (with its unsaved edits), stored
// through its own row before the owner's row names its key, and rebuilt
// after a failed save so that the next save writes it again.

#include <QString>
#include <cstdint>

#include "objects/typelib/interfaces.h"

namespace tavex {

class TClassRow;

class TSiteAddress {
 public:
  // The held address; an empty one is made when none is held and IsNew is
  // set. A stored object loaded without Refresh may hold none: nil.
  ComPtr<IBaseAddress> Get(bool IsNew);
  const ComPtr<IBaseAddress>& Held() const { return FAddress; }
  // The held address or one made for the ask, else a clear error (a stored
  // object whose address was never loaded).
  IBaseAddress& Require(bool IsNew);

  // After the class row was read: the held address stays when its key is
  // RowAddressID, else the address of that key is loaded (empty for 0).
  void Load(int32_t RowAddressID);

  // Writes the held address and adds its key as "AddressID" to Row; without
  // one, logs MissingMessage and leaves the column out.
  void PostInto(TClassRow& Row, const QString& MissingMessage);

  // What a save may change of the address, and putting it back when the
  // save's transaction was rolled back after the address row was written.
  struct TState {
    ComPtr<IBaseAddress> Address;
    int32_t AddressID = 0;
    bool Modified = false;
  };
  TState State() const;
  void RestoreAfterFailedSave(const TState& Before);

 private:
  ComPtr<IBaseAddress> FAddress;
};

}  // namespace tavex
