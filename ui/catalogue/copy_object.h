#pragma once
// Copying an object with its whole subtree under another owner, all or
// nothing.

#include "platform/automation/unknown.h"

namespace tavex {

class IPowerObject;

// Copies Source and every object below it (as the subtree stood before the
// copy began) under Destination in one nested transaction: a failure rolls
// the whole copy back and raises. The top copy gets the number its save
// gives it unless KeepNumber; the objects below keep theirs. The new top object.
ComPtr<IPowerObject> CopyObject(IPowerObject& Source, IPowerObject& Destination, bool KeepNumber);

}  // namespace tavex
