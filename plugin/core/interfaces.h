#pragma once
// The type library's interfaces live below the object model, which calls
// the information system too.
#include "objects/typelib/interfaces.h"
