#pragma once
// The texts apparatus show of the dictionary entries they keep: each is read
// from the dictionary its column refers to. One list, so the look-ups and
// the check of every pair against the schema's references take the same
// pairs.

#include <QString>
#include <cstdint>
#include <span>

#include "db/types/type_library.h"

namespace tavex {

struct TDictionaryText {
  PowerObjectTypesConstants TypeID;  // the kind that shows it; potUnknown: every apparatus
  const char* Property;    // the property of the text; nullptr: shown by a card only
  const char* KeyProperty; // the property of the key
  const char* Table;       // the table and column that keep the key
  const char* Column;
  const char* Dictionary;  // the dictionary the column refers to: its key and its text
  const char* Key;
  const char* Text;
};

namespace dictionary_texts {
enum TIndex {
  Factory,
  ClimaticAllocation,
  ActualAllocation,
  TransformerBasis,
  TransformerGasProtection,
  RegulatorMethod,
  RegulatorWinding,
  RegulatorRegulation,
  RegulatorPerformance,
  VoltageSchemeHV,
  VoltageSchemeMV,
  VoltageSchemeLV,
  Count
};
}  // namespace dictionary_texts

std::span<const TDictionaryText> DictionaryTexts();

// The text of entry ID of the pair's dictionary; empty without a row or for NULL.
QString DictionaryText(dictionary_texts::TIndex Index, int32_t ID);

}  // namespace tavex
