#pragma once
// The elements an exchange document carries beside an object's generic
// properties: the links to other objects and the values a card shows that no
// generic property carries. The export writes them, the import reads them.

#include <QString>
#include <span>

#include "db/types/type_library.h"
#include "platform/automation/variant.h"

namespace tavex {

class IPowerObject;

namespace xml_exchange {

// The properties that link an object to another: a key of the database the
// file came from (a span's and a rope's supports, a support's lines and
// circuits, a span's rope), a GUID (a support's lines, the object a
// protection device guards) or a list of GUIDs (a protection device's
// transformers and switches). The import sets them after every object of
// the file is stored, so the order of the file does not matter.
enum class TLinkForm { Key, Guid, GuidList };

struct TLinkElement {
  const char16_t* Name;
  TLinkForm Form;
  const char16_t* Caption;  // as the user knows the link
  // The element that carries a key link's target as a GUID; null:
  // "<name>.GUID", which the export writes beside the key.
  const char16_t* GuidElement;
  bool (*Takes)(PowerObjectTypesConstants);
};

// The link an element names; null for any other element.
const TLinkElement* FindLinkElement(const QString& Name);
// The element of a key link's target GUID that the export writes.
QString LinkGuidElement(const QString& Name);
bool IsLinkGuidElement(const QString& Name);

// Values a card shows that no generic property of its kind carries: the
// file carries each in an element of its own, which a reader that does not
// know it skips (an object ignores a property name it does not have).
struct TExtraValue {
  const char16_t* Element;
  bool (*Applies)(IPowerObject*);
  TVariant (*Get)(IPowerObject*);
  void (*Set)(IPowerObject*, const QString&);
};
// Every such value, in the order the export writes them.
std::span<const TExtraValue> ExtraValues();
// The value of an element that applies to the object; null when none does.
const TExtraValue* FindExtraValue(IPowerObject* Object, const QString& Element);
// Whether a kind carries the value as a generic property of that name
// already: then it is written once, as that.
bool HasProperty(IPowerObject* Object, const char16_t* Name);

// An ISO 8601 date, with or without its time.
bool ParseIsoDate(const QString& Text, double& Days);

}  // namespace xml_exchange
}  // namespace tavex
