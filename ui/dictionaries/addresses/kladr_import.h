#pragma once
// Writing the classifier into the address tables: the kinds, the marked
// localities with their ancestors, and the streets of the marked ones.
// Rows are written one by one on the main connection, inside whatever
// transaction the caller holds.

#include <QString>
#include <vector>

#include "ui/dictionaries/addresses/kladr_classifier.h"

namespace tavex {

// "LocalityTypes" (LEVEL 1 to 4) and "StreetTypes" (LEVEL 5) take the kinds
// by their type code: a kept row is updated, a new one added with that key.
void ImportKladrKinds(const TKladrClassifier& Classifier);

// One locality to import, ancestors before descendants.
struct TKladrImportItem {
  TKladrNode Node;
  QString ParentCode;    // the nearest real ancestor's code; empty at the top
  bool Process = false;  // the node itself is marked: its streets are imported
};

class TKladrImporter {
 public:
  explicit TKladrImporter(const TKladrClassifier& Classifier);
  // Writes the items in order; OnProgress after each one. The answers "Да
  // для всех" last for the importer's lifetime.
  void Import(const std::vector<TKladrImportItem>& Items, const std::function<void(int)>& OnProgress = {});

 private:
  int32_t ImportLocality(const TKladrImportItem& Item);
  void ImportStreets(const QString& Code, int32_t LocalityID, const QString& Text);

  const TKladrClassifier& FClassifier;
  bool FUpdateAll = false;  // streets with a known code
  bool FMatchAll = false;   // streets known by name and type only
};

}  // namespace tavex
