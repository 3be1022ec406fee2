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

// An earlier version wrote the demo's cable types without R0, X0 and Imax,
// so a line's R, X and current left its cable pieces out: an entry of the
// demo's name that holds none of the three takes the demo's values (and
// its material, section and cores where it has none). An entry with any of
// them is the user's and stays; the catalogue of cable currents takes the
// rows of those types it lacks. Raises on a failed statement.
void MendDemoCableParameters(TADOConnection* Connection);

}  // namespace tavex
