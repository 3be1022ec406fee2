#pragma once
// Merging organisations into one: the references of the merged ones move to
// the kept one, its empty attributes are completed from theirs (the first in
// key order that has a value), an imported legal form gives way to the first
// real one, the outside identifiers are joined, addresses are copied where
// it has none, and the merged organisations are deleted.

#include <QList>
#include <cstdint>

namespace tavex {

class TActiveDict;

// Runs in one nested level; true when it committed. Merged organisations
// the server refuses to delete are counted and reported, and the merge
// still commits; references that cannot be moved roll everything back.
bool MergeOrganisations(const TActiveDict& Dict, int32_t KeptKey, const QList<int32_t>& Merged);

// Turns the organisation into an individual under the same key, with a copy
// of its legal address (base and extra part) as registration address, in
// one nested level; a failure undoes every step, is logged and shown, and
// gives false.
bool ConvertToIndividual(int32_t Key, const QString& Caption);

}  // namespace tavex
