#pragma once
// What an object's card asks of the dictionaries before it saves the
// object: the fields it requires to hold a dictionary entry. Read from the
// card itself, opened off-screen on the object, so its own checks (also
// those it sets per kind while loading) are what counts.

#include <QList>
#include <QString>
#include <functional>

#include "platform/automation/unknown.h"

namespace tavex {

class IPowerObject;

struct TCardDictionaryNeed {
  QString Field;       // the field's caption
  QString Dictionary;  // the dictionary's name, as its editor lists it
  QString Table, Key;  // where its entries are stored
  QString Filter;      // the entries the card offers for this object (SQL; empty: all)
};

// Opens the card of the object's kind off-screen on it and gives every
// required dictionary field that is empty the first entry its list offers.
// AddEntries is called once for each such dictionary that offers none; the
// card then lists its entries again. The entries chosen are written into
// the object; a new one is not saved, a stored one is saved after each
// entry chosen (its card reads it again from the database). Answers the fields still without an
// entry (none when the object now passes its card's dictionary checks).
// Chosen, when given, gets the number of fields given an entry. Prefer,
// when given, names the entry (by its text) a field is to take in place of
// the first; a field whose list does not offer that entry is left without
// one and answered among those still without an entry.
QList<TCardDictionaryNeed> FillRequiredDictionaryFields(
    const ComPtr<IPowerObject>& Object, const std::function<void(const TCardDictionaryNeed&)>& AddEntries,
    int* Chosen = nullptr, const std::function<QString(const TCardDictionaryNeed&)>& Prefer = {});

}  // namespace tavex
