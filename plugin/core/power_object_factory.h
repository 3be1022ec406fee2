#pragma once
// The factory of network objects: a type code of "Объект" names the class of
// the automation object that stands for the row. The codes are kept as one
// table; a code without a class creates nothing.

#include <QString>
#include <cstdint>
#include <span>

#include "objects/typelib/interfaces.h"

namespace tavex {

class TPowerObject;

struct TPowerObjectClass {
  PowerObjectTypesConstants Code;
  // The class's name, as the object's automation class reports it.
  const char* ClassName;
  ComPtr<TPowerObject> (*Make)();
};

// The table, sorted by code.
std::span<const TPowerObjectClass> PowerObjectClasses();
// The entry of a code, or null.
const TPowerObjectClass* FindPowerObjectClass(PowerObjectTypesConstants ObjectTypeID);

// A new, unstored object (id 0) of the class of ObjectTypeID with the given
// information system and type code; null for a code without a class.
ComPtr<IPowerObject> CreatePowerObject(IPowerInfoSystem* InfoSystem, PowerObjectTypesConstants ObjectTypeID);

// Exactly a braced GUID of hexadecimal digits in groups of 8-4-4-4-12.
bool IsGUIDString(const QString& Text);

}  // namespace tavex
