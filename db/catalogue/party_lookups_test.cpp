/*
 * Checks the party loaders and searches on a small address classifier built once for the suite.
 * The fixture's rows include one locality without a type and a street inside it, which show what
 * the loaders' inner joins leave out. Most tests load a found key first and then a missing one
 * into the same record, so that an unwanted write becomes visible. The searches are driven by a
 * table of name patterns, with quotes and SQL fragments among them.
 */
#include "db/catalogue/party_lookups.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect/dialect.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "testing/database_fixture.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace party_lookups_test {

// The test's own way into the database, apart from the loaders' connection. A failed statement
// marks the test as failed without stopping it, and then gives a null value.
QVariant Exec(const QString& sql) {
  QSqlQuery q(testing::Database());
  EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  return q.next() ? q.value(0) : QVariant();
}

class PartyLookupsTest : public testing::TDatabaseTest {
 protected:
  // The ids are fixed because the expectations name them. Streets 20 and 23 share a name and
  // differ in type; 20 and 21 share a type and the beginning of their names. Locality 11 has a
  // NULL type and holds street 24. Addresses 30 and 31 lead to streets 20 and 21, so the two
  // addresses of an organisation can be told apart.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    Exec("INSERT INTO LocalityTypes (TypeID, Name, Abbr) VALUES (1, 'город', 'г.'), (2, 'посёлок', 'пос.')");
    Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул.'), (2, 'проспект', 'пр-т')");
    Exec(
        "INSERT INTO Localities (LocalityID, SubjectCode, RegionCode, TownCode, SettlementCode, Name, TypeID, "
        "ParentLocalityID) VALUES (10, 77, 0, 1, 0, 'Северный', 2, 5), (11, 77, 0, 2, 0, 'Без типа', NULL, NULL)");
    Exec(
        "INSERT INTO Streets (StreetID, LocalityID, StreetCode, Name, TypeID) VALUES (20, 10, 301, 'Садовая', 1), "
        "(21, 10, 302, 'Садовое кольцо', 1), (22, 10, 303, 'O''Neil', 1), (23, 10, 304, 'Садовая', 2), "
        "(24, 11, 305, 'Лесная', 1)");
    Exec(
        "INSERT INTO AddressBaseParts (AddressID, LocalityID, StreetID, Estate) VALUES (30, 10, 20, '5'), (31, 10, 21, "
        "'7')");
  }
  // Each test connects its own module to the suite's database; without a connection the body does
  // not run.
  void SetUp() override {
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
  }
  TDBWorkModule FModule;
};

TEST_F(PartyLookupsTest, OrganisationsWithTheirAddresses) {
  // Key 3 is the legal form the organisation below refers to.
  dbtest::AddDictionaryRows("Справочник_организационно_правовых_форм", {3});
  // The generated key is used again as the organisation's own key, because the loader joins the
  // two tables on it.
  const int id =
      Exec("INSERT INTO LegalEntities (IsIndividual, AddressID) VALUES (false, 30) RETURNING LegalEntityID").toInt();
  Exec(QString("INSERT INTO Организация (Код_организации, Наименование, Полное_наименование, Код_юридического_адреса, "
               "Юридический_адрес, Является_абонентом, Владеет_сетями, Код_организационно_правовой_формы, ИНН, "
               "Контактная_информация) VALUES (%1, 'Энергосеть', 'ООО Энергосеть', 31, 'старый текст', true, NULL, 3, "
               "'7701234567', 'тел. 123')")
           .arg(id));
  OrganizationRecord record;
  // Preset to true, so the 0 expected below can come only from the load and not from the record's
  // initial value.
  record.IsLandUser = -1;
  LoadOrganizationRecord(id, record);
  EXPECT_EQ(record.Name, "Энергосеть");
  EXPECT_EQ(record.LongName, "ООО Энергосеть");
  EXPECT_EQ(record.ActualAddressID, 30);
  // The expected text is asked of the same database function, which keeps the test independent of
  // the address format. The check for the street name after it makes sure the two are not merely
  // equal because both are empty.
  EXPECT_EQ(record.ActualAddressString, Exec("SELECT GetAddressFullView(30)").toString());
  EXPECT_TRUE(record.ActualAddressString.contains("Садовая")) << record.ActualAddressString.toStdString();
  EXPECT_EQ(record.LegalAddressID, 31);
  // The row also holds a free-text legal address; the text of address 31 must win over it.
  EXPECT_EQ(record.LegalAddressString, Exec("SELECT GetAddressFullView(31)").toString());
  EXPECT_EQ(record.IsSubscriber, -1);
  EXPECT_EQ(record.PossesNet, 0);
  EXPECT_EQ(record.IsLandUser, 0) << "NULL is false";
  EXPECT_EQ(record.LegalFormID, 3);
  EXPECT_EQ(record.INN, "7701234567");
  EXPECT_EQ(record.ContactInfo, "тел. 123");

  // Without a legal address of the classifier the text the table keeps shows.
  Exec(QString("UPDATE Организация SET Код_юридического_адреса = NULL WHERE Код_организации = %1").arg(id));
  // Loading into the same record shows the NULL id replacing 31 with 0.
  LoadOrganizationRecord(id, record);
  EXPECT_EQ(record.LegalAddressID, 0);
  EXPECT_EQ(record.LegalAddressString, "старый текст");

  // An organisation without its LegalEntities row is not found.
  const int orphan = 1000;
  Exec("INSERT INTO Организация (Код_организации, Наименование) VALUES (1000, 'Без записи')");
  const OrganizationRecord before = record;
  // The organisation's row exists, so only the failed join can make this a miss.
  LoadOrganizationRecord(orphan, record);
  EXPECT_EQ(record.Name, before.Name);
  EXPECT_EQ(record.ActualAddressString, before.ActualAddressString);
}

TEST_F(PartyLookupsTest, Individuals) {
  Exec(
      "INSERT INTO Individuals (IndividualID, Name, PassportNumber, PassportIssuer, PassportDate, ContactInfo, INN, "
      "IERegCertificateNumber, IERegCertificateDate, IsNoneDomestic, RegistrationAddressID) VALUES (40, 'Иванов И.И.', "
      "'4500 123456', 'ОВД', '2001-02-03', 'тел.', '770000000000', 'ИП-1', '2010-05-06 12:00', true, 30)");
  IndividualRecord record;
  // A marker in a field the loader does not fill; it must still be there afterwards. The row does
  // have a registration address, 30, so the 0 expected for it is not due to missing data.
  record.AddressString = "прежнее";
  LoadIndividualRecord(40, record);
  EXPECT_EQ(record.Name, "Иванов И.И.");
  EXPECT_EQ(record.PassportNumber, "4500 123456");
  EXPECT_EQ(record.PassportIssuer, "ОВД");
  EXPECT_EQ(record.PassportDate, QDateToDateTime(QDate(2001, 2, 3)));
  EXPECT_EQ(record.INN, "770000000000");
  EXPECT_EQ(record.IERegCertificateNumber, "ИП-1");
  // Noon is half a day, hence the 0.5 added to the date.
  EXPECT_DOUBLE_EQ(record.IERegCertificateDate, QDateToDateTime(QDate(2010, 5, 6)) + 0.5);
  EXPECT_EQ(record.IsNoneDomestic, -1);
  EXPECT_EQ(record.RegistrationAddressID, 0) << "the addresses are not read here";
  EXPECT_EQ(record.AddressString, "прежнее");
  LoadIndividualRecord(41, record);
  EXPECT_EQ(record.Name, "Иванов И.И.");
}

TEST_F(PartyLookupsTest, LocalitiesAndStreets) {
  LocalityRecord locality;
  LoadLocalityRecord(10, locality);
  EXPECT_EQ(locality.SubjectCode, 77);
  EXPECT_EQ(locality.TownCode, 1);
  EXPECT_EQ(locality.Name, "Северный");
  EXPECT_EQ(locality.TypeID, 2);
  EXPECT_EQ(locality.TypeName, "посёлок");
  EXPECT_EQ(locality.TypeAbbr, "пос.");
  EXPECT_EQ(locality.ParentLocalityID, 5);
  // Row 11 exists with a NULL TypeID, and the record must keep what locality 10 put there.
  LoadLocalityRecord(11, locality);
  EXPECT_EQ(locality.Name, "Северный") << "a locality without its type is not found";

  StreetRecord street;
  LoadStreetRecord(21, street);
  EXPECT_EQ(street.LocalityID, 10);
  EXPECT_EQ(street.LocalityName, "Северный");
  EXPECT_EQ(street.LocalityAbbr, "пос.");
  EXPECT_EQ(street.StreetCode, 302);
  EXPECT_EQ(street.Name, "Садовое кольцо");
  EXPECT_EQ(street.TypeName, "улица");
  EXPECT_EQ(street.TypeAbbr, "ул.");
  // Street 24 has a valid type of its own; it is its locality's missing type that hides it.
  LoadStreetRecord(24, street);
  EXPECT_EQ(street.Name, "Садовое кольцо") << "a street of a locality without its type is not found";
}

TEST_F(PartyLookupsTest, Searches) {
  EXPECT_EQ(FindLocalityID(77, 0, 1, 0), 10);
  EXPECT_EQ(FindLocalityID(77, 0, 3, 0), 0);
  // Code 303 belongs to street 22 of locality 10, so the same code asked of locality 11 gives 0.
  EXPECT_EQ(FindStreetIDByCode(10, 303), 22);
  EXPECT_EQ(FindStreetIDByCode(11, 303), 0);

  // "Садов%" with type 1 matches streets 20 and 21 and must give 20. "O'Neil" is found as typed,
  // while "O''Neil" is not, since a bound value needs no doubling of quotes. Street 24 is found
  // here although LoadStreetRecord does not find it: the search reads Streets alone.
  const struct {
    int Locality, Type;
    const char* Name;
    int Expected;
  } cases[] = {
      {10, 1, "Садовая", 20},
      {10, 2, "Садовая", 23},
      {10, 1, "Садов%", 20},  // several match: the first
      {10, 1, "%кольцо", 21},
      {10, 1, "O'Neil", 22},
      {10, 1, "O''Neil", 0},
      {10, 1, "x' OR '1'='1", 0},
      {10, 1, "'; DELETE FROM Streets; --", 0},
      {10, 1, "Лесная", 0},
      {11, 1, "Лесная", 24},
  };
  // The pattern is printed with a failure, as the cases share one line.
  for (const auto& c : cases) EXPECT_EQ(FindStreetIDByName(c.Locality, c.Type, c.Name), c.Expected) << c.Name;
  // The five streets of the fixture must still be there after the pattern that contains a DELETE.
  EXPECT_EQ(Exec("SELECT count(*) FROM Streets").toInt(), 5);
}

}  // namespace party_lookups_test
}  // namespace tavex
