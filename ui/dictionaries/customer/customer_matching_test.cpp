// The customer import's matching routines: pure ones as tables, the lookups
// on the test database.

#include "ui/dictionaries/customer/customer_matching.h"

#include <gtest/gtest.h>

#include "objects/rows/test_support.h"

namespace tavex {
namespace {

// Each list here places "7" first, in the middle, last or alone, since membership must go by whole
// ";"-separated entries, not by substring.
TEST(CustomerMatchingTest, IdListsHoldOnlyWholeIdentifiers) {
  for (const char* list : {"7", "7;12", "12;7", "12;7;15"}) EXPECT_TRUE(IdListContains(list, "7")) << list;
  // A plain text search for "7" would hit "17;27" and "71"; an empty list holds nothing.
  for (const char* list : {"17;27", "71", "", "27;17"}) EXPECT_FALSE(IdListContains(list, "7")) << list;
  EXPECT_EQ(IdListAppend("", "7"), "7");
  EXPECT_EQ(IdListAppend("12", "7"), "12;7");
  EXPECT_EQ(IdListAppend("12;7", "7"), "12;7");  // a repeated run does not lengthen the list
  // Appending an empty identifier leaves the list as it was, without a trailing ";".
  EXPECT_EQ(IdListAppend("12", ""), "12");
  EXPECT_EQ(IdListCondition("OrgID", "OrgId"),
            "((OrgID = :OrgId) OR (OrgID LIKE :OrgId1) OR (OrgID LIKE :OrgId2) OR (OrgID LIKE :OrgId3))");
  // The first parameter serves the equality; the following three are the LIKE patterns for an
  // entry at the start, in the middle and at the end, in the order the condition numbers them.
  const QList<TSQLParameter> p = IdListParams("OrgId", "7");
  ASSERT_EQ(p.size(), 4);
  EXPECT_EQ(p[1].Value, "7;%");
  EXPECT_EQ(p[2].Value, "%;7;%");
  EXPECT_EQ(p[3].Value, "%;7");
}

TEST(CustomerMatchingTest, NormalFormsAndLikePatterns) {
  // Both spellings come down to "12а": the dash is removed and the letter is lowered.
  EXPECT_EQ(NormalForm("12-А", kNumberNormalPattern), NormalForm("12а", kNumberNormalPattern));
  EXPECT_EQ(NormalLikePattern("12-А", kNumberNormalPattern), "%1%2%а%");
  EXPECT_EQ(NormalForm("ООО Рога и копыта", kOrganisationNormalPattern), NormalForm("Рога и копыта", kOrganisationNormalPattern));
  EXPECT_EQ(NormalForm("ИП \"Ёлка\"", kOrganisationNormalPattern), "лка");  // Ё lies outside А-я
  EXPECT_EQ(NormalForm("Роса ООО", kOrganisationNormalPattern), "росаооо");  // only a leading form goes
}

TEST(CustomerMatchingTest, SplitEstateAndNullConventions) {
  struct TCase {
    const char* Text;
    const char* House;
    const char* Fraction;
  };
  // "12/3/4" keeps the first two parts and drops the third; without a slash the whole text is the
  // house, and an apostrophe stays in it.
  for (const TCase& c : {TCase{"12/3", "12", "3"}, TCase{"12", "12", ""}, TCase{"12/3/4", "12", "3"}, TCase{"", "", ""},
                         TCase{"5'А", "5'А", ""}}) {
    QString house, fraction;
    SplitEstate(c.Text, house, fraction);
    EXPECT_EQ(house, c.House) << c.Text;
    EXPECT_EQ(fraction, c.Fraction) << c.Text;
  }
  // The first three values cover the three forms of a missing value. The last two must stay as
  // they are; 0 in particular is a real number, not a null.
  const QList<TSQLParameter> p = ImportParams({"S", "I", "D", "T", "K"},
                                              {QString(""), kNullInteger, std::nan(""), QString("x"), 0});
  EXPECT_TRUE(p[0].Value.isNull());
  EXPECT_TRUE(p[1].Value.isNull());
  EXPECT_TRUE(p[2].Value.isNull());
  EXPECT_EQ(p[3].Value, "x");
  EXPECT_EQ(p[4].Value, 0);
  // One name against no values must raise; FAIL catches a call that returns normally.
  try {
    ImportParams({"A"}, {});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Количество параметров и их значений не совпадает");
  }
}

class CustomerLookupTest : public objtest::TObjectsTest {
 protected:
  std::vector<const char*> ClearedTables() const override { return {"Streets", "Localities", "StreetTypes"}; }
  void SetUp() override {
    TObjectsTest::SetUp();
    // Types 1 and 4 differ only in letter case, so a lookup that ignored case could not tell them
    // apart.
    Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул'), (2, 'проспект', 'пр-кт'), "
         "(3, 'проезд', 'проезд'), (4, 'Улица', 'Ул')");
    // 1 is the parent of 2 and 3; 4 lies under 2.
    Exec("INSERT INTO Localities (LocalityID, Name, ParentLocalityID) VALUES (1, 'Город', NULL), (2, 'Район', 1), "
         "(3, 'Сосед', 1), (4, 'Посёлок', 2), (5, 'Петля-1', 6), (6, 'Петля-2', 5)");
    // Each street sits where one search direction is needed: 10 in the root, 11 two levels below
    // it, 12 in a branch beside locality 2. Street 14 has its type outside the name, and the name
    // of 15 contains a LIKE wildcard.
    Exec("INSERT INTO Streets (StreetID, LocalityID, Name, TypeID, Synonyms) VALUES (10, 1, 'Ленина', 1, NULL), "
         "(11, 4, 'Лесная', 1, 'Лесн;Лесной тупик'), (12, 3, 'Садовая', 1, NULL), (13, 2, 'Мира', 2, NULL), "
         "(14, 2, '1й', 3, NULL), (15, 2, '50%', 1, NULL)");
  }
};

TEST_F(CustomerLookupTest, StreetTypesMapTheSourceAbbreviations) {
  struct TCase {
    const char* Abbr;
    const char* Type;
  };
  // The dot of "ул." is ignored, "пр-т" and "пр" both lead to the stored "пр-кт", and "Ул" must
  // give 4, not 1. An abbreviation without a row gives the empty string.
  for (const TCase& c : {TCase{"ул.", "1"}, TCase{"ул", "1"}, TCase{"пр-т", "2"}, TCase{"пр", "2"}, TCase{"Ул", "4"},
                         TCase{"пер", ""}, TCase{"проезд", "3"}})
    EXPECT_EQ(FindStreetType(c.Abbr), c.Type) << c.Abbr;
  EXPECT_EQ(FindLocality("Район"), "2");
  EXPECT_EQ(FindLocality("Нет"), "");
}

TEST_F(CustomerLookupTest, StreetsAreFoundUpAndDownButNotInSiblings) {
  struct TCase {
    const char* Name;
    const char* Abbr;
    const char* Locality;
    const char* Street;
  };
  // From locality 2 the search covers 2, its parent 1 and its child 4, but never 3. Read as a LIKE
  // pattern, "5_%" would match the stored "50%", so its empty result shows that the name is
  // compared as text.
  for (const TCase& c : {TCase{"Мира", "пр", "2", "13"}, TCase{"Ленина", "", "2", "10"},      // in the parent
                         TCase{"Лесная", "ул.", "1", "11"},                                 // in a grandchild
                         TCase{"Садовая", "ул", "2", ""},                                    // only in a sibling
                         TCase{"Лесной тупик", "ул", "4", "11"}, TCase{"Лесн", "ул", "2", "11"},  // synonyms
                         TCase{"1-й Проезд", "", "2", "14"},                                 // a driveway without type
                         TCase{"50%", "ул", "2", "15"}, TCase{"5_%", "ул", "2", ""},          // wildcards are text
                         TCase{"Ленина", "ул", "5", ""}})                                    // a two-locality cycle ends
    EXPECT_EQ(FindStreet(c.Name, c.Abbr, c.Locality, true, true), c.Street) << c.Name << " in " << c.Locality;
  // Street 10 lies in the parent of locality 2, so the name found above is not found once the
  // upward search is off.
  EXPECT_EQ(FindStreet("Ленина", "ул", "2", false, true), "");
  // With no abbreviation given, the type comes from the last word of the name: "2-й проезд" is
  // stored as "2й" with type 3.
  const QString added = AddStreet("2-й проезд", "", "3");
  EXPECT_EQ(Rows(QStringLiteral("SELECT LocalityID, Name, TypeID, StreetCode FROM Streets WHERE StreetID = %1").arg(added)),
            "3,2й,3,123456789");
}

}  // namespace
}  // namespace tavex
