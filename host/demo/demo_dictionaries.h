#pragma once
// The dictionaries of the demo database: a few typical entries of each
// dictionary whose entry a demo object's card requires, so every demo
// object, and a new one of its kind, can be saved from its card.

#include <QStringList>

namespace tavex {

class TADOConnection;
struct TCardDictionaryNeed;

// The dictionary tables that have typical entries here, in lower case.
QStringList DemoDictionaryTables();

// Adds the typical entries of the need's dictionary that it does not hold
// yet (by their first column's text); nothing for a dictionary without
// typical entries. With OnlyIntoEmpty (a database brought up to date) a
// table that holds any row is left as it is: the user may have filled it.
// Answers whether anything was added. Raises on a failed statement.
bool AddDemoDictionaryEntries(TADOConnection* Connection, const TCardDictionaryNeed& Need, bool OnlyIntoEmpty = false);

// An earlier version wrote its typical transformers' ratings in kVA into
// the MVA column (6300 for ТМН-6300/35), and its transformers took them:
// an entry that still holds that figure is put into MVA, and with it the
// demo transformers that hold the same figure. Nothing else is touched (a
// rating a user set, a user's own type), and a second run changes nothing.
// Raises on a failed statement.
void MendDemoRatingUnits(TADOConnection* Connection);

}  // namespace tavex
