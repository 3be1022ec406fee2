/*
 * Matches source towns and streets to the classifier by SQL lookups, adds streets, and supplies
 * the text, parameter and identifier-list helpers for such matching. Keys travel as text, and an
 * empty string means nothing was found. FindStreet and AddStreet pass name and type through the
 * same normalising steps, so a street added here is found by a later search with the same
 * arguments. IdListCondition and IdListParams form a pair: one writes the SQL, the other the
 * values for its placeholders.
 */
#include "ui/dictionaries/customer/customer_matching.h"

#include <QHash>
#include <QSet>
#include <cmath>

#include "core/regex/regex.h"
#include "db/keys/keys.h"
#include "objects/rows/rows.h"

namespace tavex {
namespace {

// "1-й Проезд" with no type is searched as the street "1й" of type "проезд".
void NormaliseDriveway(QString& Name, QString& Abbr) {
  // An explicit type wins: with Abbr set, the name stays as it is, even if it contains the word.
  // Otherwise the name becomes lower case, and that form is both searched and stored.
  if (Abbr.isEmpty() && Name.contains(QStringLiteral("проезд"), Qt::CaseInsensitive)) {
    Abbr = QStringLiteral("проезд");
    Name = RegExReplaceAll(QStringLiteral("[^A-zА-я0-9]*|проезд"), Name.toLower(), QString());
  }
}

// An unknown or empty abbreviation counts as "ул"; the result is still empty when StreetTypes has
// no such row.
QString StreetTypeOf(const QString& Abbr) {
  QString type = FindStreetType(Abbr);
  if (type.isEmpty()) type = FindStreetType(QStringLiteral("ул"));
  return type;
}

// LIKE text matching Text literally, with "!" as the escape character.
QString LikeLiteral(const QString& Text) {
  // Gives "a!_b" as "a!!!_b"; the escapes count only in a LIKE that declares ESCAPE '!', as
  // StreetIn does.
  QString out;
  for (QChar c : Text) {
    if (c == u'%' || c == u'_' || c == u'!' || c == u'[') out += u'!';
    out += c;
  }
  return out;
}

// The name must equal Name or occur anywhere inside Synonyms, so a part of a synonym matches too.
// The type must agree in both cases, and the lowest StreetID wins among several matches.
QString StreetIn(const QString& Name, const QString& TypeID, const QString& LocalityID) {
  return FirstImportValue(QStringLiteral("SELECT StreetID FROM Streets\rWHERE LocalityID = :LocID AND (Name = :StreetName OR "
                                   "(Synonyms LIKE :SynName ESCAPE '!')) AND TypeID = :TypeID\rORDER BY StreetID"),
                    {{QStringLiteral("LocID"), LocalityID.toInt()},
                     {QStringLiteral("StreetName"), Name},
                     {QStringLiteral("SynName"), QLatin1Char('%') + LikeLiteral(Name) + QLatin1Char('%')},
                     {QStringLiteral("TypeID"), TypeID.toInt()}});
}

// Climbs the parent chain from LocalityID itself until a street is found or the chain ends.
// Visited also ends the climb if the parent links form a circle.
QString SearchUp(const QString& Name, const QString& TypeID, const QString& LocalityID, QSet<QString>& Visited) {
  QString id = LocalityID;
  while (!id.isEmpty() && !Visited.contains(id)) {
    Visited.insert(id);
    const QString found = StreetIn(Name, TypeID, id);
    if (!found.isEmpty()) return found;
    id = FirstImportValue(QStringLiteral("SELECT ParentLocalityID FROM Localities WHERE LocalityID = :LocID"),
                    {{QStringLiteral("LocID"), id.toInt()}});
  }
  return QString();
}

// Goes depth first: with children 5 and 6, and 7 under 5, the order is 5, 7, 6. LocalityID itself
// is not searched, since FindStreet has already done so.
QString SearchDown(const QString& Name, const QString& TypeID, const QString& LocalityID, QSet<QString>& Visited) {
  QStringList children;
  {
    // The keys are collected first, so this query's scope ends before the recursion opens queries
    // of its own.
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT LocalityID FROM Localities WHERE ParentLocalityID = :LocID ORDER BY LocalityID"),
             {{QStringLiteral("LocID"), LocalityID.toInt()}});
    for (q.First(); !q.Eof(); q.Next()) children << q.Fields(0).AsString();
  }
  for (const QString& child : children) {
    if (child.isEmpty() || Visited.contains(child)) continue;
    Visited.insert(child);
    QString found = StreetIn(Name, TypeID, child);
    if (found.isEmpty()) found = SearchDown(Name, TypeID, child, Visited);
    if (!found.isEmpty()) return found;
  }
  return QString();
}

}  // namespace

// No row, a NULL and an empty text all give an empty string, so callers can't tell them apart.
QString FirstImportValue(const QString& Text, const QList<TSQLParameter>& Parameters) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, Text, Parameters);
  return q.Eof() || q.Fields(0).IsNull() ? QString() : q.Fields(0).AsString();
}

const QString kNumberNormalPattern = QStringLiteral("[^A-zА-я0-9]");
// The legal form comes first: an empty match of the character class at the
// start would otherwise win and leave the prefix in place.
const QString kOrganisationNormalPattern = QStringLiteral("^((ООО|ОАО|ЗАО|ИП|ЧП|ЧЛ)[^A-ZА-я0-9])|[^A-zА-я0-9]+");

// Besides real nulls, an empty string, kNullInteger and NaN count as null; zero and false remain
// values.
bool IsNullValue(const QVariant& Value) {
  if (!Value.isValid() || Value.isNull()) return true;
  switch (Value.typeId()) {
    case QMetaType::QString: return Value.toString().isEmpty();
    case QMetaType::Int: return Value.toInt() == kNullInteger;
    case QMetaType::Double: return std::isnan(Value.toDouble());
    case QMetaType::Float: return std::isnan(Value.toFloat());
    default: return false;
  }
}

// Pairs names and values by position. A null value is bound as an empty QVariant of the same type,
// so the parameter keeps its type.
QList<TSQLParameter> ImportParams(const QStringList& Names, const QVariantList& Values) {
  if (Names.size() != Values.size()) throw Exception(QStringLiteral("Количество параметров и их значений не совпадает"));
  QList<TSQLParameter> params;
  for (qsizetype i = 0; i < Names.size(); ++i)
    params.append({Names[i], IsNullValue(Values[i]) ? QVariant(Values[i].metaType()) : Values[i]});
  return params;
}

// Compares whole pieces, so "10" is not found in "100;101".
bool IdListContains(const QString& List, const QString& Id) {
  if (Id.isEmpty()) return false;
  for (const QString& piece : List.split(QLatin1Char(';')))
    if (piece == Id) return true;
  return false;
}

// Adding an identifier already present returns the list unchanged, so repeated imports don't
// lengthen it: "100" with "101" gives "100;101", and with "101" again stays so.
QString IdListAppend(const QString& List, const QString& Id) {
  if (Id.isEmpty() || IdListContains(List, Id)) return List;
  return List.isEmpty() ? Id : List + QLatin1Char(';') + Id;
}

// The four tests cover an identifier standing alone, first, in the middle and last in the list.
// Column and Prefix become part of the SQL text, and the same Prefix must go to IdListParams.
QString IdListCondition(const QString& Column, const QString& Prefix) {
  const QString p = QLatin1Char(':') + Prefix;
  return QStringLiteral("((") + Column + QStringLiteral(" = ") + p + QStringLiteral(") OR (") + Column + QStringLiteral(" LIKE ") + p +
         QStringLiteral("1) OR (") + Column + QStringLiteral(" LIKE ") + p + QStringLiteral("2) OR (") + Column +
         QStringLiteral(" LIKE ") + p + QStringLiteral("3))");
}

// For "10" the values are "10", "10;%", "%;10;%" and "%;10"; the semicolons keep "100" from
// matching.
QList<TSQLParameter> IdListParams(const QString& Prefix, const QString& Id) {
  const QString id = LikeLiteral(Id);
  return {{Prefix, Id},
          {Prefix + QLatin1Char('1'), id + QStringLiteral(";%")},
          {Prefix + QLatin1Char('2'), QStringLiteral("%;") + id + QStringLiteral(";%")},
          {Prefix + QLatin1Char('3'), QStringLiteral("%;") + id}};
}

QString NormalForm(const QString& Text, const QString& Pattern) { return RegExReplaceAll(Pattern, Text.toLower(), QString()); }

// "12-А" with kNumberNormalPattern becomes "12а" and then "%1%2%а%". Other characters may stand
// between these, so "102а" matches as well and a hit is only a candidate. Text with nothing left
// after normalising gives "%", which matches every non-null value.
QString NormalLikePattern(const QString& Text, const QString& Pattern) {
  return QLatin1Char('%') + RegExReplaceAll(QStringLiteral("(.)"), NormalForm(Text, Pattern).toLower(), QStringLiteral("$1%"));
}

// "7/2" gives house "7" and fraction "2"; without a slash the whole text is the house and Fraction
// is null. Pieces after the second are dropped.
void SplitEstate(const QString& Text, QString& House, QString& Fraction) {
  const QStringList pieces = Text.split(QLatin1Char('/'));
  House = Text.isEmpty() ? QString() : pieces.value(0);
  Fraction = pieces.size() >= 2 ? pieces[1] : QString();
}

// Among localities of the same name, the lowest LocalityID is taken.
QString FindLocality(const QString& Name) {
  return FirstImportValue(QStringLiteral("SELECT LocalityID FROM Localities WHERE Name = :LocName ORDER BY LocalityID"),
                    {{QStringLiteral("LocName"), Name}});
}

QString FindStreetType(const QString& Abbr) {
  static const QHash<QString, QString> kTypes = {
      {QStringLiteral("дер"), QStringLiteral("д")},      {QStringLiteral("мкр"), QStringLiteral("мкр")},
      {QStringLiteral("пер"), QStringLiteral("пер")},    {QStringLiteral("пл"), QStringLiteral("пл")},
      {QStringLiteral("плщ"), QStringLiteral("пл")},     {QStringLiteral("пос"), QStringLiteral("п")},
      {QStringLiteral("пр-т"), QStringLiteral("пр-кт")}, {QStringLiteral("пр"), QStringLiteral("пр-кт")},
      {QStringLiteral("ст"), QStringLiteral("ст")},      {QStringLiteral("ул"), QStringLiteral("ул")},
      {QStringLiteral("тупик"), QStringLiteral("туп")},  {QStringLiteral("проезд"), QStringLiteral("проезд")},
  };
  // Dots, spaces and digits go, but the hyphen and slash stay because keys such as "пр-т" need
  // them: "пр." becomes "пр", then "пр-кт".
  QString abbr = RegExReplaceAll(QStringLiteral("[^А-я/-]*"), Abbr, QString());
  // An abbreviation missing from the table is looked up unchanged, so the classifier's own
  // spellings work too.
  abbr = kTypes.value(abbr, abbr);
  return FirstImportValue(QStringLiteral("SELECT TypeID FROM StreetTypes WHERE Abbr = :Abbr ORDER BY TypeID"),
                    {{QStringLiteral("Abbr"), abbr}});
}

// Searches the locality itself first, then its ancestors if Up is set, then its descendants if
// Down is set, and stops at the first match.
QString FindStreet(const QString& Name, const QString& Abbr, const QString& LocalityID, bool Up, bool Down) {
  QString name = Name, abbr = Abbr;
  NormaliseDriveway(name, abbr);
  const QString type = StreetTypeOf(abbr);
  if (LocalityID.isEmpty()) return QString();
  QSet<QString> visited{LocalityID};
  QString found = StreetIn(name, type, LocalityID);
  if (found.isEmpty() && Up) {
    const QString parent = FirstImportValue(QStringLiteral("SELECT ParentLocalityID FROM Localities WHERE LocalityID = :LocID"),
                                      {{QStringLiteral("LocID"), LocalityID.toInt()}});
    found = SearchUp(name, type, parent, visited);
  }
  if (found.isEmpty() && Down) {
    // A fresh set is used because visited now holds the localities passed on the way up, which
    // would be skipped on the way down.
    QSet<QString> below{LocalityID};
    found = SearchDown(name, type, LocalityID, below);
  }
  return found;
}

// Inserts without looking for an existing street, so call FindStreet first to avoid duplicates. An
// empty locality or type is stored as NULL, not as 0, which toInt would give.
QString AddStreet(const QString& Name, const QString& Abbr, const QString& LocalityID) {
  QString name = Name, abbr = Abbr;
  NormaliseDriveway(name, abbr);
  const QString type = StreetTypeOf(abbr);
  return QString::number(InsertReturningKey(
      QStringLiteral("Streets"), QStringLiteral("StreetID"),
      {QStringLiteral("LocalityID"), QStringLiteral("Name"), QStringLiteral("TypeID"), QStringLiteral("StreetCode")},
      {LocalityID.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(LocalityID.toInt()), name,
       type.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(type.toInt()), 123456789}));
}

}  // namespace tavex
