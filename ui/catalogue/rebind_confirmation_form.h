#pragma once
// The question asked when an object that already has a figure on the map
// is bound to another one.

namespace tavex {

// 2: give the object the new figure ("Назначить"), 1: the new figure and
// erase the old one ("Назначить и стереть старое"), 0: cancelled or closed.
int ConfirmObjectRebind();

}  // namespace tavex
