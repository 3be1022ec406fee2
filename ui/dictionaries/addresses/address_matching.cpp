/*
 * Picks a locality, a street and number parts out of a free-text note with regular expressions
 * built from type words. Match works on a copy of the note: a recognised locality or street is
 * replaced by the marker "location," or "street", and the number is then looked for behind a
 * marker, so the steps must keep their order. Streets come from a cache passed in by reference,
 * which must outlive the matcher; compiled patterns and the localities in reach stay for the rows
 * that follow.
 */
#include "ui/dictionaries/addresses/address_matching.h"

#include <QRegularExpression>

#include "core/regex/regex.h"
#include "objects/rows/rows.h"

namespace tavex {
namespace {

// The locality type words; the first of each entry is the type's name as
// "LocalityTypes" spells it.
const QList<QStringList>& LocalityTypeWords() {
  // One word may stand in several entries: "ст" is tried as "Железнодорожная станция" first and as
  // "Станция" later, and the localities in reach decide which of the two fits.
  static const QList<QStringList> words = {
      {QStringLiteral("Поселок"), QStringLiteral("посёлок"), QStringLiteral("пос"), QStringLiteral("п")},
      {QStringLiteral("Село"), QStringLiteral("с")},
      {QStringLiteral("Деревня"), QStringLiteral("д")},
      {QStringLiteral("Железнодорожная станция"), QStringLiteral("станция"), QStringLiteral("ст"), QStringLiteral("ж/д_ст")},
      {QStringLiteral("Станция"), QStringLiteral("ст")},
      {QStringLiteral("Микрорайон"), QStringLiteral("мкр")},
  };
  return words;
}

// Group 1 is the wording before the number, group 2 the number with an optional letter, group 3
// the fraction, tried only after a slash. In "street, д. 5/1, кв. 15" they are " д. ", "5" and
// "1".
const QString kEstatePattern = QStringLiteral(
    R"((?:street|location)[.,\s](\D*|д[.]?|уч[.]?|участок[.]?)[\s№]*(\d+(?:\s*[абвгдежзи]+|\s*-\s*[абвгдежзи]+|))[\\/]?(?:(?<=[\\/]{1})\s*(\d+(?:\s*[абвгдежзи]+|\s*-\s*[абвгдежзи]+|))|))");
// A hyphen counts as a flat mark: "д. 5-12" leaves "-12" after the number, which reads as flat 12.
const QString kPartsPattern =
    QStringLiteral(R"((стр|строение|кв|квартира|-|корп|корпус)[.]?[\s№]*(\d+(?:\s*[абвгдежзи]+|\s*-\s*[абвгдежзи]+|)))");

QString Replaced(const QString& Text, const TRegExMatch& M, const QString& With) {
  return Text.left(M.Starts[0]) + With + Text.mid(M.Ends[0]);
}

// A number part as stored: without blanks, "№", "-" and double quotes,
// in upper case.
QString NumberPart(QString Text) {
  Text.remove(QRegularExpression(QStringLiteral(R"([\s№"-])")));
  return Text.toUpper();
}

}  // namespace

QString EstateTypeName(int32_t EstateType) {
  switch (EstateType) {
    case 1: return QStringLiteral("владение");
    case 2: return QStringLiteral("участок");
    default: return QStringLiteral("дом");
  }
}

// ForceFill re-reads the locality already held, which is needed after a street was added to it.
void TStreetCache::FillStreets(int32_t LocalityID, bool ForceFill) {
  if (!ForceFill && LocalityID == FLocality) return;
  FStreets.clear();
  FLocality = LocalityID;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("select StreetID, s.Name, s.TypeID, st.Abbr, s.Synonyms\rfrom streets s\r"
                             "inner join StreetTypes st on st.TypeID = s.TypeID\rwhere LocalityID = :L\rORDER BY StreetID"),
           {{QStringLiteral("L"), LocalityID}});
  for (q.First(); !q.Eof(); q.Next()) {
    TStreet s;
    s.StreetID = q.Fields(0).AsInteger();
    s.Name = q.Fields(1).AsString();
    s.TypeID = q.Fields(2).AsInteger();
    s.Display = s.Name + QLatin1Char(' ') + q.Fields(3).AsString();
    for (const QString& syn : q.Fields(4).AsString().split(QLatin1Char(';'), Qt::SkipEmptyParts)) s.Synonyms << syn;
    FStreets.push_back(std::move(s));
  }
}

// Asking for another locality replaces the whole cache. Display is cleared even when nothing is
// found; streets are compared in StreetID order, so the lowest key wins among equals.
bool TStreetCache::FindStreet(int32_t LocalityID, int32_t TypeKey, const QString& Text, QString& Display, int32_t& Key) {
  FillStreets(LocalityID, false);
  Display.clear();
  for (const TStreet& s : FStreets) {
    if (TypeKey >= 1 && TypeKey != s.TypeID) continue;
    bool same = s.Name.compare(Text, Qt::CaseInsensitive) == 0;
    for (const QString& syn : s.Synonyms) same = same || syn.compare(Text, Qt::CaseInsensitive) == 0;
    if (same) {
      Key = s.StreetID;
      Display = s.Display;
      return true;
    }
  }
  return false;
}

// Changes just the copy in memory; a street outside the cached locality is passed over.
void TStreetCache::AddSynonym(int32_t StreetID, const QString& Synonym) {
  for (TStreet& s : FStreets)
    if (s.StreetID == StreetID) s.Synonyms << Synonym;
}

TAddressMatcher::TAddressMatcher(TStreetCache& Streets, int32_t BaseLocality, int32_t DefaultLocality,
                                 const QString& DefaultLocalityText)
    : FStreets(Streets), FBase(BaseLocality), FDefault(DefaultLocality), FDefaultText(DefaultLocalityText) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("select TypeID, Name, Abbr, Synonyms from StreetTypes ORDER BY TypeID"));
  for (q.First(); !q.Eof(); q.Next()) {
    TStreetType t{q.Fields(0).AsInteger(), {q.Fields(1).AsString(), q.Fields(2).AsString()}};
    t.Words << q.Fields(3).AsString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // An empty word would let the name patterns begin or end anywhere, so none may stay in the
    // list.
    t.Words.removeAll(QString());
    FTypes.push_back(std::move(t));
  }
}

TAddressMatcher::~TAddressMatcher() = default;

// The pattern lives behind a shared pointer, so a reference to it stays good when later insertions
// move the hash's contents.
const TRegExPattern& TAddressMatcher::Pattern(const QString& Text) {
  auto it = FPatterns.find(Text);
  if (it == FPatterns.end()) it = FPatterns.insert(Text, std::make_shared<TRegExPattern>(Text));
  return **it;
}

// The returned reference points into the hash and may dangle after the next insertion; Match asks
// once per row and keeps it no longer than that.
const std::vector<TAddressMatcher::TLocalityInReach>& TAddressMatcher::InReach(int32_t Base) {
  auto it = FReach.find(Base);
  if (it != FReach.end()) return *it;
  std::vector<TLocalityInReach> found;
  // The localities sharing the base's classifier codes down to its level;
  // the full name is joined here, the same on every server.
  TRowsQuery q;
  TQueryGuard close{q};
  // The level of the base's type sets how many codes must agree: subject and region at level 2,
  // the town too at level 3. A level outside 1 to 4 brings no localities.
  OpenRows(q, QStringLiteral(
                  "select L.LocalityID, LT.Abbr, L.Name, LT.Name\rfrom Localities FL\r"
                  "inner join LocalityTypes FLT on FLT.TypeID = FL.TypeID\rinner join Localities L\r"
                  "  inner join LocalityTypes LT on LT.TypeID = L.TypeID\r  on\r"
                  "  (FLT.Level = 1 AND L.SubjectCode = FL.SubjectCode)\r  OR\r"
                  "  (FLT.Level = 2 AND L.SubjectCode = FL.SubjectCode AND L.RegionCode = FL.RegionCode)\r  OR\r"
                  "  (FLT.Level = 3 AND L.SubjectCode = FL.SubjectCode AND L.RegionCode = FL.RegionCode AND "
                  "L.TownCode = FL.TownCode)\r  OR\r"
                  "  (FLT.Level = 4 AND L.SubjectCode = FL.SubjectCode AND L.RegionCode = FL.RegionCode AND "
                  "L.TownCode = FL.TownCode AND L.SettlementCode = FL.SettlementCode)\r"
                  "where FL.LocalityID = :Base\rORDER BY L.LocalityID"),
           {{QStringLiteral("Base"), Base}});
  for (q.First(); !q.Eof(); q.Next())
    found.push_back({q.Fields(0).AsInteger(), q.Fields(2).AsString() + QLatin1Char(' ') + q.Fields(1).AsString(),
                     q.Fields(2).AsString() + QLatin1Char(' ') + q.Fields(3).AsString()});
  return *FReach.insert(Base, std::move(found));
}

// A row that has a locality searches around it, other rows around the base. Entrance is left
// alone.
void TAddressMatcher::Match(TGridItem& Row) {
  const std::vector<TLocalityInReach>& reach = InReach(Row.LocalityID != 0 ? Row.LocalityID : FBase);
  QString text = Row.Note;
  TRegExMatch m;

  // Locality: a locality type word, then the name up to a delimiter or a
  // street type word.
  bool localityFound = false;
  for (const QStringList& entry : LocalityTypeWords()) {
    for (const QString& w : entry) {
      for (const TStreetType& type : FTypes) {
        for (const QString& v : type.Words) {
          // The street word in the lookahead ends the name where no comma does: in "пос Заречный
          // ул Лесная" the word "ул" cuts out "Заречный". The raw string needs its own delimiter
          // because the pattern itself contains a bracket followed by a quote.
          const QString pattern = QStringLiteral("(") + w + QStringLiteral(R"re()[.,\s"]+(.*?)(?=[\)",.]+|$|уч|)re") + v +
                                  QStringLiteral(")");
          if (!Pattern(pattern).Match(text, m)) continue;
          const QString candidate = m.Group(2).trimmed() + QLatin1Char(' ') + entry.first();
          for (const TLocalityInReach& l : reach)
            if (l.FullName.compare(candidate, Qt::CaseInsensitive) == 0) {
              Row.LocalityID = l.LocalityID;
              Row.LocalityString = l.Display;
              // The comma after the name is not consumed, so "пос. Заречный, ул. Лесная" becomes
              // "location,, ул. Лесная".
              text = Replaced(text, m, QStringLiteral("location,"));
              localityFound = true;
              break;
            }
          if (localityFound) break;
        }
        if (localityFound) break;
      }
      if (localityFound) break;
    }
    if (localityFound) break;
  }

  // Street text: a street type word before or after the name; without one,
  // the text up to the first comma or "№" (after the locality's marker).
  Row.tmp.clear();
  // Type 0 makes FindStreet accept a street of any type.
  int32_t streetType = 0;
  bool typed = false;
  TRegExMatch street;
  for (const TStreetType& type : FTypes) {
    for (const QString& v : type.Words) {
      if (Pattern(QStringLiteral(R"((?:(?<=\W)|^))") + v + QStringLiteral(R"([.\s]+([^№,]+))")).Match(text, street) ||
          Pattern(QStringLiteral(R"(([^,]+)[\s]+)") + v + QStringLiteral(R"((?=[.,\s]))")).Match(text, street)) {
        streetType = type.TypeID;
        typed = true;
        break;
      }
    }
    if (typed) break;
  }
  if (!typed) {
    const qsizetype from = text.startsWith(QStringLiteral("location,")) ? 9 : 0;
    Pattern(QStringLiteral("([^,№]*)")).Match(text, street, from);
  }
  const QString name = street.Group(1).trimmed();
  // The text read as the street stays visible in the row when the lookup fails, and the window can
  // copy it as a synonym.
  Row.tmp = name;

  // Street: in the row's locality, else in the default one.
  Row.StreetStr.clear();
  bool streetFound = !name.isEmpty() && FStreets.FindStreet(Row.LocalityID, streetType, name, Row.StreetStr, Row.StreetID);
  // The default locality is tried even when the note named another one, and a hit there replaces
  // the row's locality.
  if (!streetFound && !name.isEmpty() && FDefault > 0 &&
      FStreets.FindStreet(FDefault, streetType, name, Row.StreetStr, Row.StreetID)) {
    streetFound = true;
    Row.LocalityID = FDefault;
    Row.LocalityString = FDefaultText;
  }
  if (streetFound) {
    text = Replaced(text, street, QStringLiteral("street"));
    Row.tmp = QStringLiteral("успешно подобрана");
  }

  // Number and fraction after the street or the locality.
  if (Pattern(kEstatePattern).Match(text, m)) {
    if (m.Group(1).contains(QStringLiteral("уч"), Qt::CaseInsensitive)) {
      Row.EstateType = 2;
      Row.EstateTypeStr = EstateTypeName(2);
    }
    Row.Estate = NumberPart(m.Group(2));
    Row.Fraction = NumberPart(m.Group(3));
    text = text.mid(m.Ends[0]);
  }

  // Building, flat, housing, each later one overwriting an earlier one.
  const TRegExPattern& parts = Pattern(kPartsPattern);
  for (qsizetype from = 0; from <= text.size() && parts.Match(text, m, from);) {
    const QString kind = m.Group(1).toLower();
    QString value = m.Group(2);
    // Unlike NumberPart this keeps the hyphen, so "2-а" is stored as "2-А".
    value.remove(QRegularExpression(QStringLiteral(R"([\s№])")));
    value = value.toUpper();
    if (kind == u"стр" || kind == u"строение") Row.Building = value;
    else if (kind == u"кв" || kind == u"квартира" || kind == u"-") Row.Flat = value;
    else Row.Housing = value;
    from = m.Ends[0] > m.Starts[0] ? m.Ends[0] : m.Ends[0] + 1;
  }
}

}  // namespace tavex
