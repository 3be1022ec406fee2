#pragma once
// The group of rows a network object adds to a property tree: the ids that
// mark its rows, taken from the shared property-id counter on first use.
// A row of the group carries (ObjectPropertyOwnerId, ObjectPropertyGroupId,
// its number); the group row itself, made by the caller, carries
// ObjectPropertyGroupId as Id2 and 0 as Id3.

#include <cstdint>

namespace tavex {

int32_t ObjectPropertyOwnerId();
int32_t ObjectPropertyGroupId();

// The numbers of the object's rows within the group.
enum TObjectPropertyRow : int32_t {
  oprInventoryNumber = 10,
  oprCommissioningDate = 12,
  oprOwners = 20,
  oprUsers = 21,
};

}  // namespace tavex
