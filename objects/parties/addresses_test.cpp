// Addresses against the test database: views, text forms, saving with the
// deleted-and-revived key, the SQL filter and copies.
#include "objects/parties/addresses.h"

#include <gtest/gtest.h>

#include "db/dialect/dialect.h"
#include "objects/rows/test_support.h"
#include "platform/automation/guid.h"

namespace tavex {
namespace {

class AddressTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    for (const char* sql : {
             "INSERT INTO LocalityTypes (TypeID, Name, Abbr) VALUES (1, 'посёлок', 'пос')",
             "INSERT INTO Localities (LocalityID, SubjectCode, RegionCode, TownCode, SettlementCode, Name, TypeID) "
             "VALUES (1, 50, 1, 2, 3, 'Северный', 1), (2, 50, 1, 2, 4, 'Южный', 1)",
             "INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул'), (2, 'проезд', 'пр')",
             "INSERT INTO Streets (StreetID, LocalityID, StreetCode, Name, TypeID) VALUES (17, 1, 100, 'Садовая', 1)",
             "CREATE TABLE AddressTestRows (ID integer, AddressID integer)",
         })
      Exec(QString::fromUtf8(sql));
  }
  std::vector<const char*> ClearedTables() const override {
    return {"AddressBaseParts", "AddressExtraParts", "Addresses", "AddressTestRows"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    Exec("DELETE FROM Streets WHERE StreetID <> 17");
  }

  // The example address: пос. Северный, ул. Садовая, house 5/1, housing 2.
  template <class A>
  static void FillExample(A& a) {
    a.SetLocalityID(1);
    a.SetStreetID(17);
    a.SetEstateType(etHouse);
    a.SetEstate("5");
    a.SetFraction("1");
    a.SetHousing("2");
    a.SetNote("угловой");
  }
};

TEST_F(AddressTest, Views) {
  ComPtr<TBaseAddress> base = MakeBaseAddress(0);
  FillExample(*base);
  EXPECT_EQ(base->ShortView(), "ул. Садовая, д. 5/1 корпус 2 (угловой)");
  EXPECT_EQ(base->FullView(), "пос.Северный, ул. Садовая, д. 5/1 корпус 2 (угловой)");
  base->SetEstateType(etPlot);
  base->SetBuilding("4");
  EXPECT_EQ(base->ShortView(), "ул. Садовая, уч. 5/1 корпус 2 строение 4 (угловой)");

  ComPtr<TExtraAddress> extra = MakeExtraAddress(0);
  extra->SetEntrance("3");
  EXPECT_EQ(extra->ShortView(), "п. 3");
  extra->SetFlat("12");
  EXPECT_EQ(extra->ShortView(), "кв. 12 п. 3");

  ComPtr<TAddress> full = MakeAddress(0);
  FillExample(*full);
  full->ExtraAddress()->SetFlat("12");
  full->ExtraAddress()->SetEntrance("3");
  EXPECT_EQ(full->ShortView(), "ул. Садовая, д. 5/1 корпус 2 кв. 12 п. 3 (угловой)");
  EXPECT_EQ(OleGetProperty(full.get(), "FullView").ToString(),
            "пос.Северный, ул. Садовая, д. 5/1 корпус 2 кв. 12 п. 3 (угловой)");

  // Records cross dispatch as arrays of their fields; the extra part as an object.
  EXPECT_EQ(OleGetProperty(full.get(), "Locality").GetElement(4).ToString(), "Северный");
  EXPECT_EQ(OleGetProperty(full.get(), "Street").GetElement(7).ToString(), "ул");
  EXPECT_EQ(OleGetProperty(full.get(), "ExtraAddress").VarType(), varDispatch);
  OleSetProperty(full.get(), "Note", TVariant(QString("новый")));
  EXPECT_EQ(full->Note(), "новый");

  // A note alone, a fraction without a number, no locality.
  ComPtr<TBaseAddress> note = MakeBaseAddress(0);
  note->SetNote("у реки");
  note->SetFraction("2");
  EXPECT_EQ(note->ShortView(), "(у реки)");
  EXPECT_EQ(note->FullView(), note->ShortView());
}

TEST_F(AddressTest, SavingDeletingAndReviving) {
  ComPtr<TBaseAddress> a = MakeBaseAddress(0);
  FillExample(*a);
  a->Post();
  const int id = a->AddressID();
  ASSERT_GT(id, 0);
  EXPECT_FALSE(a->Modified());
  EXPECT_EQ(Text(QString("SELECT concat_ws('|', LocalityID, StreetID, Estate, EstateType, Fraction, Housing, "
                         "coalesce(Building, 'NULL'), Note) FROM AddressBaseParts WHERE AddressID = %1")
                     .arg(id)),
            "1|17|5|0|1|2|NULL|угловой");
  // Unchanged: nothing written (a row changed behind it stays changed).
  Exec(QString("UPDATE AddressBaseParts SET Note = 'извне' WHERE AddressID = %1").arg(id));
  a->Post();
  EXPECT_EQ(Text(QString("SELECT Note FROM AddressBaseParts WHERE AddressID = %1").arg(id)), "извне");

  // Loaded again it reads the row.
  ComPtr<TBaseAddress> loaded = MakeBaseAddress(id);
  EXPECT_EQ(loaded->ShortView(), "ул. Садовая, д. 5/1 корпус 2 (извне)");

  // Deleted and stored: nothing written, key 0.
  loaded->Delete();
  EXPECT_EQ(loaded->AddressID(), 0);
  loaded->Post();
  EXPECT_EQ(loaded->AddressID(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressBaseParts"), 1);
  EXPECT_EQ(Text(QString("SELECT Estate FROM AddressBaseParts WHERE AddressID = %1").arg(id)), "5");
  // Deleted, edited and stored: the old row takes the new values.
  loaded->SetEstate("7");
  EXPECT_EQ(loaded->AddressID(), id);
  loaded->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressBaseParts"), 1);
  EXPECT_EQ(Text(QString("SELECT concat_ws('|', coalesce(LocalityID, 0), coalesce(StreetID, 0), Estate) FROM "
                         "AddressBaseParts WHERE AddressID = %1")
                     .arg(id)),
            "0|0|7");
}

TEST_F(AddressTest, TextForms) {
  ComPtr<TBaseAddress> empty = MakeBaseAddress(0);
  EXPECT_EQ(empty->AsString(), "0;0;0;0;0;0;0;;0;;;;;");
  EXPECT_EQ(empty->AsString().split(';').size(), 14);

  ComPtr<TBaseAddress> a = MakeBaseAddress(0);
  FillExample(*a);
  a->Post();
  const int id = a->AddressID();
  EXPECT_EQ(a->AsString(), QString("%1;50;1;2;3;100;1;Садовая;0;5;1;2;;угловой").arg(id));

  // A text form read into another address: the key stays, the note keeps its ";".
  ComPtr<TBaseAddress> b = MakeBaseAddress(0);
  b->SetAsString("999;50;1;2;3;100;1;Садовая;1;9;;;;a;b");
  EXPECT_EQ(b->AddressID(), 0);
  EXPECT_EQ(b->StreetID(), 17);
  EXPECT_EQ(b->Note(), "a;b");
  EXPECT_EQ(b->ShortView(), "ул. Садовая, вл. 9 (a;b)");

  // An unknown street code: found by name, else made in the locality.
  b->SetAsString("1;50;1;2;3;555;1;Садовая;0;1;;;;");
  EXPECT_EQ(b->StreetID(), 17);
  b->SetAsString("1;50;1;2;4;555;2;Д'Артаньяна;0;1;;;;");
  EXPECT_EQ(b->LocalityID(), 2);
  ASSERT_GT(b->StreetID(), 0);
  EXPECT_NE(b->StreetID(), 17);
  EXPECT_EQ(Text(QString("SELECT concat_ws('|', LocalityID, TypeID, Name) FROM Streets WHERE StreetID = %1")
                     .arg(b->StreetID())),
            "2|2|Д'Артаньяна");
  EXPECT_EQ(b->ShortView(), "пр. Д'Артаньяна, д. 1");
  // Read again, the street made before is found by its name.
  const int made = b->StreetID();
  ComPtr<TBaseAddress> c = MakeBaseAddress(0);
  c->SetAsString("1;50;1;2;4;555;2;Д'Артаньяна;0;1;;;;");
  EXPECT_EQ(c->StreetID(), made);

  // The empty form put back into a stored address deletes it.
  a->SetAsString(empty->AsString());
  EXPECT_EQ(a->AddressID(), 0);
  EXPECT_EQ(a->ShortView(), "");
  // A number that is not one fails after the fields read so far.
  EXPECT_THROW(c->SetAsString("1;50;x;2;4"), EConvertError);

  // The full address: seventeen fields; an extra part beginning with 0 is cleared.
  ComPtr<TAddress> full = MakeAddress(0);
  EXPECT_EQ(full->AsString(), "0;0;0;0;0;0;0;;0;;;;;;0;;");
  full->ExtraAddress()->SetFlat("12");
  full->SetAsString("1;50;1;2;3;100;1;Садовая;0;5;;;;;0;;");
  EXPECT_EQ(full->ExtraAddress()->Flat(), "");
  EXPECT_EQ(full->StreetID(), 17);
  full->SetAsString("1;50;1;2;3;100;1;Садовая;0;5;;;;;4;2;15");
  EXPECT_EQ(full->ShortView(), "ул. Садовая, д. 5 кв. 15 п. 2");
  EXPECT_THROW(full->SetAsString("1;2"), EConvertError);
}

TEST_F(AddressTest, AFullAddressWritesItsThreeRowsTogether) {
  ComPtr<TAddress> full = MakeAddress(0);
  full->ExtraAddress()->SetFlat("7");
  full->Post();
  const int id = full->AddressID();
  ASSERT_GT(id, 0);
  const int extra = full->ExtraAddress()->AddressID();
  ASSERT_GT(extra, 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressBaseParts"), 1);
  EXPECT_EQ(Text(QString("SELECT Flat FROM AddressExtraParts WHERE ExtraPartID = %1").arg(extra)), "7");
  EXPECT_EQ(Scalar(QString("SELECT ExtraPartID FROM Addresses WHERE AddressID = %1").arg(id)), extra);

  // Loaded by its key, the extra part named in "Addresses" comes with it.
  ComPtr<TAddress> loaded = MakeAddress(id, 0);
  EXPECT_EQ(loaded->ExtraAddress()->AddressID(), extra);
  EXPECT_EQ(loaded->ShortView(), "кв. 7");
  // A base part without an "Addresses" row keeps the part it was given.
  ComPtr<TBaseAddress> lone = MakeBaseAddress(0);
  lone->SetEstate("3");
  lone->Post();
  ComPtr<TAddress> given = MakeAddress(lone->AddressID(), extra);
  EXPECT_EQ(given->ExtraAddress()->AddressID(), extra);
  // Stored, it gets its "Addresses" row under the base part's key.
  given->SetHousing("1");
  given->Post();
  EXPECT_EQ(given->AddressID(), lone->AddressID());
  EXPECT_EQ(Scalar(QString("SELECT ExtraPartID FROM Addresses WHERE AddressID = %1").arg(lone->AddressID())), extra);
  given->SetHousing("");
  given->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Addresses"), 2);

  // A save the server refuses leaves no row and the address unsaved.
  ComPtr<TAddress> refused = MakeAddress(0);
  refused->SetEstate("8");
  refused->ExtraAddress()->SetFlat(QString(60, 'x'));  // wider than the column
  EXPECT_ANY_THROW(refused->Post());
  EXPECT_EQ(refused->AddressID(), 0);
  EXPECT_EQ(refused->ExtraAddress()->AddressID(), 0);
  EXPECT_TRUE(refused->Modified());
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressBaseParts"), 2);
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressExtraParts"), 1);
  refused->ExtraAddress()->SetFlat("8");
  refused->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Addresses"), 3);

  // A deleted full address writes nothing, not even its extra part.
  loaded->Delete();
  loaded->ExtraAddress()->SetFlat("9");
  loaded->Post();
  EXPECT_EQ(Text(QString("SELECT Flat FROM AddressExtraParts WHERE ExtraPartID = %1").arg(extra)), "7");

  // Copies are stored at once, under new keys.
  ComPtr<IAddress> copy = given->CloneAddress();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->AddressID(), given->AddressID());
  EXPECT_NE(copy->ExtraAddress()->AddressID(), extra);
  EXPECT_EQ(copy->ShortView(), "д. 3 кв. 7");
  EXPECT_EQ(Scalar(QString("SELECT ExtraPartID FROM Addresses WHERE AddressID = %1").arg(copy->AddressID())),
            copy->ExtraAddress()->AddressID());
  ComPtr<IBaseAddress> baseCopy = lone->Clone();
  ASSERT_TRUE(baseCopy);
  EXPECT_EQ(Text(QString("SELECT Estate FROM AddressBaseParts WHERE AddressID = %1").arg(baseCopy->AddressID())), "3");
}

TEST_F(AddressTest, FilterStrings) {
  ComPtr<TBaseAddress> a = MakeBaseAddress(0);
  a->SetStreetID(17);
  a->SetEstate("5");
  QString join, filter;
  a->BuildFilterStringIn(DialectFor("MSSQLServer"), "T", "AddressID", "A", join, filter);
  EXPECT_EQ(join, "inner join AddressBaseParts A on A.AddressID = T.AddressID");
  EXPECT_EQ(filter, "A.StreetID = 17 AND A.EstateType = 0 AND A.Estate LIKE '%5%'");

  // On this server, joined to a table of rows: only the matching row.
  ComPtr<TBaseAddress> other = MakeBaseAddress(0);
  other->SetStreetID(17);
  other->SetEstate("8");
  other->Post();
  ComPtr<TBaseAddress> match = MakeBaseAddress(0);
  match->SetStreetID(17);
  match->SetEstate("15");
  match->Post();
  Exec(QString("INSERT INTO AddressTestRows VALUES (1, %1), (2, %2)").arg(other->AddressID()).arg(match->AddressID()));
  join.clear();
  filter.clear();
  a->BuildFilterString("T", "AddressID", "A", join, filter);
  EXPECT_EQ(Text("SELECT string_agg(T.ID::text, ',') FROM AddressTestRows T " + join + " WHERE " + filter), "2");

  // An empty address adds nothing; a quote is doubled; the caller's filter is kept.
  ComPtr<TBaseAddress> none = MakeBaseAddress(0);
  filter = "X = 1";
  none->BuildFilterString("T", "AddressID", "A", join, filter);
  EXPECT_EQ(filter, "X = 1");
  none->SetNote("O'Brien");
  none->BuildFilterStringIn(DialectFor("MSSQLServer"), "T", "AddressID", "A", join, filter);
  EXPECT_EQ(filter, "X = 1 AND A.Note LIKE '%O''Brien%'");

  // The full address: three joins and the flat as a whole.
  ComPtr<TAddress> full = MakeAddress(0);
  full->SetStreetID(17);
  full->ExtraAddress()->SetFlat("7");
  join.clear();
  filter.clear();
  full->BuildFilterStringIn(DialectFor("MSSQLServer"), "T", "AddressID", "A", join, filter);
  EXPECT_EQ(join,
            "inner join Addresses A on A.AddressID = T.AddressID\r"
            "inner join AddressBaseParts BaseA on BaseA.AddressID = A.AddressID\r"
            "inner join AddressExtraParts ExtraA on ExtraA.ExtraPartID = A.ExtraPartID");
  EXPECT_EQ(filter, "BaseA.StreetID = 17 AND ExtraA.Flat LIKE'7'");
}

// A filter text that would break out of a quoted literal where a backslash
// escapes: with standard strings it matches only itself; with them off the
// filter is refused, never sent.
TEST_F(AddressTest, FilterTextsStayTextsUnderEitherStringSetting) {
  const QString hostile = QStringLiteral("\\' OR 1=1 --");
  ComPtr<TAddress> plain = MakeAddress(0);
  plain->SetStreetID(17);
  plain->SetNote(QStringLiteral("угловой"));
  plain->ExtraAddress()->SetFlat(QStringLiteral("7"));
  plain->Post();
  ComPtr<TAddress> odd = MakeAddress(0);
  odd->SetStreetID(17);
  odd->SetNote(hostile);
  odd->ExtraAddress()->SetFlat(hostile);
  odd->Post();
  Exec(QString("INSERT INTO AddressTestRows VALUES (1, %1), (2, %2)").arg(plain->AddressID()).arg(odd->AddressID()));

  auto filterRows = [&](const std::function<void(TAddress&)>& Fill) {
    ComPtr<TAddress> probe = MakeAddress(0);
    Fill(*probe);
    QString join, filter;
    probe->BuildFilterString("T", "AddressID", "A", join, filter);
    return Text("SELECT coalesce(string_agg(T.ID::text, ',' ORDER BY T.ID), '') FROM AddressTestRows T " + join.replace(u'\r', u' ') +
                " WHERE " + filter);
  };
  const std::function<void(TAddress&)> fills[] = {
      [&](TAddress& a) { a.SetNote(hostile); },
      [&](TAddress& a) { a.ExtraAddress()->SetFlat(hostile); },
      [&](TAddress& a) { a.SetEstate(hostile); },
  };
  EXPECT_EQ(filterRows(fills[0]), "2");
  // LIKE reads the backslash as its own escape, so the flat may match no row
  // at all; never the other one.
  EXPECT_FALSE(filterRows(fills[1]).split(u',').contains("1"));
  EXPECT_EQ(filterRows(fills[2]), "");

  Exec(QString("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(testing::SuiteDatabaseName()));
  Module.ADOConnection()->Close();
  ASSERT_TRUE(TryConnectDatabase());
  for (const auto& fill : fills) {
    try {
      filterRows(fill);
      ADD_FAILURE() << "a text filter was built while backslashes escape";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains("standard_conforming_strings")) << e.what();
    }
  }
  // Numbers hold nothing to escape: such a filter still works.
  EXPECT_EQ(filterRows([](TAddress& a) { a.SetStreetID(17); }), "1,2");
  Exec(QString("ALTER DATABASE %1 RESET standard_conforming_strings").arg(testing::SuiteDatabaseName()));
  Module.ADOConnection()->Close();
  ASSERT_TRUE(TryConnectDatabase());
}

}  // namespace
}  // namespace tavex
