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

// The object a stored row loads into: of its kind's class, or, for a kind
// the program has no class for (a later version's, a hand-made type), a
// generic object of that kind: its row, name, owner and children, and the
// common card. An object is never lost from its subtree for its kind.
ComPtr<IPowerObject> CreateLoadedPowerObject(IPowerInfoSystem* InfoSystem, PowerObjectTypesConstants RowKind);
// Whether the object is such a generic one.
bool IsGenericPowerObject(IPowerObject* Object);

// Exactly a braced GUID of hexadecimal digits in groups of 8-4-4-4-12.
bool IsGUIDString(const QString& Text);

}  // namespace tavex
