#pragma once
// The data browser's part of the framework's start-up list, in a file of its
// own: its headers and the map window's name two enumerators alike.

namespace tavex {

void RegisterBrowserUnits();

}  // namespace tavex
