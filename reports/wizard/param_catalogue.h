#pragma once
// The report wizard's parameter catalogue: per object type the entries of
// its common and technical sections (caption, kind, tag, filter, default,
// pick list), and per tag the member of the object that gives the value.
// Both are tables; FillNames and FillValues walk them.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "db/types/type_library.h"
#include "platform/automation/variant.h"
#include "reports/wizard/param_list.h"

namespace tavex {

class IPowerObject;

namespace wizard {

struct TCatalogueEntry {
  QString Caption;
  TParamType Kind;
  int32_t Tag;
  bool Filter;
  bool Default;
  // Table, key column, display column and, when given, a condition; empty
  // when the entry has no pick list.
  QStringList Pick;
};

// The sections of a type, each beginning with its title.
std::vector<TCatalogueEntry> CommonSection(PowerObjectTypesConstants ObjType);
std::vector<TCatalogueEntry> TechnicalSection(PowerObjectTypesConstants ObjType);

// How a tag's value is read: the member (a path "A.B" reads B of the
// object A returns), the field of the record it returns, the kind stored.
enum class TValueKind { None, Text, Number, Integer, Boolean, Date, Unsupported };
struct TValueReader {
  int32_t Tag;
  const char* Member;
  const char* Record;  // the record type the member returns; nullptr for none
  const char* Field;
  TValueKind Kind;
  std::optional<PowerObjectTypesConstants> ChildType;  // ChildrenCount's argument, if it takes one
  double Scale = 1;
};
// The reader of the tag; nullptr for a tag the catalogue does not know.
const TValueReader* FindValueReader(int32_t Tag);
const std::vector<TValueReader>& ValueReaders();
// The tag's value of the object: empty for a tag without a value.
TVariant ReadParamValue(IPowerObject* Object, int32_t Tag);

}  // namespace wizard
}  // namespace tavex
