#pragma once
// Free-text addresses («пос. Заречный, ул. Лесная, д. 5/1, кв. 15») matched
// against the address classifier: the locality among those in reach of a
// base locality, the street of that locality (by name or synonym), and the
// number, fraction, housing, building and flat.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tavex {

class TRegExPattern;

// One address row of the conversion window.
struct TGridItem {
  int32_t AddressID = 0;
  int32_t ExtraPartID = 0;
  bool AddressModified = false;
  bool Selected = false;
  QString Note;
  int32_t LocalityID = 0;
  QString LocalityString;
  int32_t StreetID = 0;
  QString StreetStr;
  int32_t EstateType = 0;
  QString EstateTypeStr = QStringLiteral("дом");
  QString Estate, Fraction, Housing, Building, Entrance, Flat;
  QString tmp;
};

// The kinds of estate: 0 "дом", 1 "владение", 2 "участок".
QString EstateTypeName(int32_t EstateType);

// The streets of one locality, read when another locality is asked for.
class TStreetCache {
 public:
  void FillStreets(int32_t LocalityID, bool ForceFill);
  // The first street of the locality whose type is TypeKey (any when below
  // 1) and whose name or a synonym equals Text in any letter case: its
  // display name ("Лесная ул") and key. Key is left as it was on failure.
  bool FindStreet(int32_t LocalityID, int32_t TypeKey, const QString& Text, QString& Display, int32_t& Key);
  // Records a synonym the window just stored.
  void AddSynonym(int32_t StreetID, const QString& Synonym);

 private:
  struct TStreet {
    int32_t TypeID = 0;
    int32_t StreetID = 0;
    QString Name;
    QStringList Synonyms;
    QString Display;
  };
  int32_t FLocality = -1;
  std::vector<TStreet> FStreets;
};

// "Установить автоматически" over the marked rows. The street types and the
// localities in reach are read once per run, not per row.
class TAddressMatcher {
 public:
  TAddressMatcher(TStreetCache& Streets, int32_t BaseLocality, int32_t DefaultLocality, const QString& DefaultLocalityText);
  ~TAddressMatcher();
  void Match(TGridItem& Row);

 private:
  struct TLocalityInReach {
    int32_t LocalityID;
    QString Display;   // name, a blank and the type's abbreviation
    QString FullName;  // name, a blank and the type's name
  };
  struct TStreetType {
    int32_t TypeID;
    QStringList Words;
  };
  const std::vector<TLocalityInReach>& InReach(int32_t Base);
  const TRegExPattern& Pattern(const QString& Text);

  TStreetCache& FStreets;
  int32_t FBase, FDefault;
  QString FDefaultText;
  std::vector<TStreetType> FTypes;
  QHash<int32_t, std::vector<TLocalityInReach>> FReach;
  QHash<QString, std::shared_ptr<TRegExPattern>> FPatterns;
};

}  // namespace tavex
