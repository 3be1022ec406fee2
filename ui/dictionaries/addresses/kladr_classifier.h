#pragma once
// The address classifier as delivered: three dBase III files in CP866
// (SOCRBASE.DBF kinds, KLADR.DBF localities, STREET.DBF streets), read once
// and indexed in one pass, so the tree's levels and a locality's streets are
// looked up without scanning the files again.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "framework/files/dbase/dbf_table.h"

namespace tavex {

// A kind of locality (LEVEL 1 to 4) or street (LEVEL 5).
struct TKladrKind {
  int32_t Level = 0;
  QString ShortName;  // SCNAME
  QString FullName;   // SOCRNAME
  int32_t TypeID = 0; // KOD_T_ST
};

// A node of the classifier's locality tree.
struct TKladrNode {
  QString Code;              // 13 digits; for "<не указано>" its parent's code
  QString Name;
  QString Socr;
  int32_t Level = 0;         // 1 subject, 2 region, 3 town, 4 settlement
  bool Unspecified = false;  // "<не указано>": the places lying directly in the parent
};

struct TKladrStreet {
  QString Code;  // 17 digits
  QString Name;
  QString Socr;
};

class TKladrClassifier {
 public:
  // Checks the folder and its three files, reads them read-only and checks
  // every column and code the import needs: a damaged classifier is refused
  // here, before anything is written.
  explicit TKladrClassifier(const QString& Folder);

  const std::vector<TKladrKind>& Kinds() const { return FKinds; }
  // The children of Parent (the top level for null), in file order, with
  // "<не указано>" first under a subject or a region.
  std::vector<TKladrNode> Children(const TKladrNode* Parent) const;
  // The streets of actuality 00 of a locality, by its 11-digit code.
  std::vector<TKladrStreet> Streets(const QString& LocalityCode) const;
  // Their number, without reading them.
  size_t StreetCount(const QString& LocalityCode) const;

 private:
  struct TIndexedFile {
    std::unique_ptr<TDbfTable> Table;
    int32_t Code = -1, Name = -1, Socr = -1;
  };
  TIndexedFile FLocalities, FStreets;
  std::vector<TKladrKind> FKinds;
  // KLADR rows of actuality 00 by level (index 0 to 3) and parent prefix.
  QHash<QByteArray, std::vector<int32_t>> FLevels[4];
  // STREET rows of actuality 00 by locality code.
  QHash<QByteArray, std::vector<int32_t>> FStreetsOf;
};

// The four parts of a locality code as stored: subject, region, town and
// settlement.
struct TLocalityCodes {
  int32_t Subject = 0, Region = 0, Town = 0, Settlement = 0;
};
TLocalityCodes SplitLocalityCode(const QString& Code);

}  // namespace tavex
