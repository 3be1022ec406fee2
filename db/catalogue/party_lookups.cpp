/*
 * Loads organisations, individuals, localities and streets into records, and looks up locality and
 * street ids. Each loader opens one statement keyed by :ID and, only when a row came, copies its
 * columns through a table of column and field pairs, so the record stays untouched on a miss.
 * Columns that need a choice between two sources are handled after the table. The searches share
 * FindID, which turns an empty result into 0. All values travel as bound parameters.
 */
#include "db/catalogue/party_lookups.h"

#include "db/catalogue/record_reading.h"

namespace tavex {
namespace party_lookups {

using namespace record_reading;

// Each pair names a result column and the record field it fills. Both names are looked up at run
// time, so a misspelt one compiles and throws only when a row is read, after the pairs before it
// have been stored. AddressID and Address are not columns of the organisation's table here: the
// first comes from the joined LegalEntities row and the second is an alias in the SELECT.
constexpr TColumnField kOrganizationColumns[] = {
    {"Наименование", "Name"},
    {"Полное_наименование", "LongName"},
    {"AddressID", "ActualAddressID"},
    {"Address", "ActualAddressString"},
    {"Код_юридического_адреса", "LegalAddressID"},
    {"Реквизиты", "Properties"},
    {"Является_абонентом", "IsSubscriber"},
    {"Владеет_сетями", "PossesNet"},
    {"Является_землепользователем", "IsLandUser"},
    {"Является_органом_власти", "IsGovernmentBody"},
    {"Является_строительной", "IsBuilding"},
    {"Код_организационно_правовой_формы", "LegalFormID"},
    {"ИНН", "INN"},
    {"КПП", "KPP"},
    {"ОКПО", "OKPO"},
    {"ОКВЭД", "OKVED"},
    {"ОГРН", "OGRN"},
    {"БИК", "BIK"},
    {"Расчетный_счет", "SettlementAccount"},
    {"Корреспондентский_счет", "LoroAccount"},
    {"Контактная_информация", "ContactInfo"},
};

// The address fields have no pair, so whatever the caller had in them survives the load.
constexpr TColumnField kIndividualColumns[] = {
    {"Name", "Name"},
    {"PassportNumber", "PassportNumber"},
    {"PassportIssuer", "PassportIssuer"},
    {"PassportDate", "PassportDate"},
    {"ContactInfo", "ContactInfo"},
    {"INN", "INN"},
    {"IERegCertificateNumber", "IERegCertificateNumber"},
    {"IERegCertificateDate", "IERegCertificateDate"},
    {"IsNoneDomestic", "IsNoneDomestic"},
};

// TypeName and TypeAbbr exist only as aliases in the loader's SELECT; renaming one there means
// changing it here too.
constexpr TColumnField kLocalityColumns[] = {
    {"SubjectCode", "SubjectCode"},
    {"RegionCode", "RegionCode"},
    {"TownCode", "TownCode"},
    {"SettlementCode", "SettlementCode"},
    {"Name", "Name"},
    {"TypeID", "TypeID"},
    {"TypeName", "TypeName"},
    {"TypeAbbr", "TypeAbbr"},
    {"ParentLocalityID", "ParentLocalityID"},
};

// LocalityName, LocalityAbbr, TypeName and TypeAbbr are aliases from the joins. They keep apart
// the Name and Abbr columns that several joined tables have in common.
constexpr TColumnField kStreetColumns[] = {
    {"LocalityID", "LocalityID"},
    {"LocalityName", "LocalityName"},
    {"LocalityAbbr", "LocalityAbbr"},
    {"StreetCode", "StreetCode"},
    {"Name", "Name"},
    {"TypeID", "TypeID"},
    {"TypeName", "TypeName"},
    {"TypeAbbr", "TypeAbbr"},
};

// The first column of the first row as an integer; 0 without a row.
int32_t FindID(const TSQLStatement& Statement) {
  // A NULL in the first column also reads as 0, so callers cannot tell it from no match. When
  // several rows match, the statement's own ORDER BY decides which comes first.
  TCallQuery q;
  SetStatement(q, Statement);
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

}  // namespace party_lookups

void LoadOrganizationRecord(int32_t ID, OrganizationRecord& Rec) {
  // The dialect's prefix goes before each database function call, while table names are written
  // without it.
  const QString p = SQLDialect()->SQLFuncSchema;
  // The table's own text column "Юридический_адрес" is the legal address
  // kept as free text by older databases: the readable text of the legal
  // address id comes under another name and wins when the id gives one.
  party_lookups::TCallQuery q(QStringLiteral("Организация"));
  if (!q.OpenByID(QStringLiteral("SELECT o.*, le.AddressID, ") + p +
                      QStringLiteral("GetAddressFullView(le.AddressID) AS Address, ") + p +
                      QStringLiteral("GetAddressFullView(o.Код_юридического_адреса) AS LegalAddressView\r"
                                     "FROM Организация o\r"
                                     "INNER JOIN LegalEntities le ON le.LegalIntityID = o.Код_организации\r"
                                     "WHERE o.Код_организации = :ID"),
                  ID))
    return;
  party_lookups::ReadColumns(q, party_lookups::kOrganizationColumns, Rec);
  // The reference belongs to the open query, so it may be used only while q is alive and on this
  // row.
  const TField& view = q.FieldByName(QStringLiteral("LegalAddressView"));
  // The choice rests on NULL and not on emptiness: a view that is an empty string still wins over
  // the free text.
  Rec.LegalAddressString =
      view.IsNull() ? q.FieldByName(QStringLiteral("Юридический_адрес")).AsString() : view.AsString();
}

void LoadIndividualRecord(int32_t ID, IndividualRecord& Rec) {
  party_lookups::TCallQuery q(QStringLiteral("Individuals"));
  if (q.OpenByID(QStringLiteral("SELECT * FROM Individuals WHERE IndividualID = :ID"), ID))
    party_lookups::ReadColumns(q, party_lookups::kIndividualColumns, Rec);
}

void LoadLocalityRecord(int32_t ID, LocalityRecord& Rec) {
  party_lookups::TCallQuery q(QStringLiteral("Localities"));
  // The inner join supplies the type's name and abbreviation, and also drops a locality whose
  // TypeID is NULL, since NULL equals no key.
  if (q.OpenByID(QStringLiteral("SELECT l.*, lt.Name AS TypeName, lt.Abbr AS TypeAbbr\r"
                                "FROM Localities l\r"
                                "INNER JOIN LocalityTypes lt ON lt.TypeID = l.TypeID\r"
                                "WHERE l.LocalityID = :ID"),
                 ID))
    party_lookups::ReadColumns(q, party_lookups::kLocalityColumns, Rec);
}

void LoadStreetRecord(int32_t ID, StreetRecord& Rec) {
  party_lookups::TCallQuery q(QStringLiteral("Streets"));
  // Three inner joins must all succeed. A street with a valid type is still dropped when its
  // locality has no type.
  if (q.OpenByID(QStringLiteral("SELECT s.*, st.Name AS TypeName, st.Abbr AS TypeAbbr, l.Name AS LocalityName, "
                                "lt.Abbr AS LocalityAbbr\r"
                                "FROM Streets s\r"
                                "INNER JOIN StreetTypes st ON st.TypeID = s.TypeID\r"
                                "INNER JOIN Localities l ON l.LocalityID = s.LocalityID\r"
                                "INNER JOIN LocalityTypes lt ON lt.TypeID = l.TypeID\r"
                                "WHERE s.StreetID = :ID"),
                 ID))
    party_lookups::ReadColumns(q, party_lookups::kStreetColumns, Rec);
}

// All four codes must be equal, so a level that does not apply is passed as the stored value, such
// as 0, not left out. Only Localities is read: an id found here may belong to a locality without a
// type, which LoadLocalityRecord does not find.
int32_t FindLocalityID(int32_t SubjectCode, int32_t RegionCode, int32_t TownCode, int32_t SettlementCode) {
  return party_lookups::FindID(
      {QStringLiteral("SELECT LocalityID FROM Localities\r"
                      "WHERE SubjectCode = :SubjectCode AND RegionCode = :RegionCode AND TownCode = :TownCode "
                      "AND SettlementCode = :SettlementCode"),
       {{QStringLiteral("SubjectCode"), QVariant(SubjectCode)},
        {QStringLiteral("RegionCode"), QVariant(RegionCode)},
        {QStringLiteral("TownCode"), QVariant(TownCode)},
        {QStringLiteral("SettlementCode"), QVariant(SettlementCode)}}});
}

// Street codes are looked up within one locality; the same code in another locality does not
// match.
int32_t FindStreetIDByCode(int32_t LocalityID, int32_t StreetCode) {
  return party_lookups::FindID(
      {QStringLiteral("SELECT StreetID FROM Streets\rWHERE LocalityID = :LocalityID AND StreetCode = :StreetCode"),
       {{QStringLiteral("LocalityID"), QVariant(LocalityID)}, {QStringLiteral("StreetCode"), QVariant(StreetCode)}}});
}

int32_t FindStreetIDByName(int32_t LocalityID, int32_t StreetTypeID, const QString& Name) {
  // A pattern can match several streets, and ORDER BY makes the answer the lowest StreetID instead
  // of whichever row the server returns first.
  return party_lookups::FindID(
      {QStringLiteral("SELECT StreetID FROM Streets\r"
                      "WHERE LocalityID = :LocalityID AND StreetTypeID = :StreetTypeID AND Name LIKE :Name\r"
                      "ORDER BY StreetID"),
       {{QStringLiteral("LocalityID"), QVariant(LocalityID)},
        {QStringLiteral("StreetTypeID"), QVariant(StreetTypeID)},
        {QStringLiteral("Name"), QVariant(Name)}}});
}

}  // namespace tavex
