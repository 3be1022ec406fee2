// Busbar lists against the test database.
#include <gtest/gtest.h>

#include "objects/fittings/power_buses.h"
#include "objects/works/work_statements.h"
#include "objects/fittings/power_fittings.h"
#include "objects/rows/test_support.h"
#include "platform/automation/factory.h"

namespace tavex {
namespace {

class BusesAreaTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    for (const char* sql : {
             "INSERT INTO Справочник_типов_шин (Код_типа_шины, Описание) VALUES (3, 'Жёсткая')",
             "INSERT INTO Справочник_материалов_шин (Код_материала_шин, Описание) VALUES (2, 'Медь')",
             "INSERT INTO Справочник_проводов (Код_типа_провода, Описание) VALUES (8, 'АС-70')",
         })
      Exec(QString::fromUtf8(sql));
  }
  std::vector<const char*> ClearedTables() const override { return {"Шина"}; }
  void SetUp() override {
    TObjectsTest::SetUp();
    ObjectRowsWithKeys({50});
    List = MakeComObject<TPowerBuses>();
    List->SetOwnerID(50);
  }

  ComPtr<TPowerBuses> List;
};

const QString TwoBusbars = QStringLiteral("2;[Ш1 [А];3;40.5;12.25;630;0;8;2;0][Ш2;0;0.1;1e+20;0;0;0;0;0]");

TEST_F(BusesAreaTest, BusbarsRoundTripWithNullIdsAndEitherSeparator) {
  List->SetBusesString(TwoBusbars);
  EXPECT_EQ(List->BusCount(), 0);
  EXPECT_EQ(List->BusesString(), TwoBusbars);
  EXPECT_EQ(Rows("SELECT Код_объекта, Код_типа_кабеля, Код_типа_провода, Код_типа_шины, Код_сечения_шин FROM Шина "
                    "ORDER BY Код_шины"),
            "50,N,8,3,N|50,N,N,N,N");
  ComPtr<IPowerBus> b = List->Buses(0);
  EXPECT_EQ(b->BusTypeString(), "Жёсткая");
  EXPECT_EQ(b->BusMaterialString(), "Медь");
  EXPECT_EQ(b->WireType().Description, "АС-70");
  EXPECT_EQ(b->BusProfileString(), "");

  List->SetBusesString(QStringLiteral("1;[Ш3;0;40,5;0.333333333333333;1,5;0;0;0;0]"));
  ASSERT_EQ(Rows("SELECT count(*) FROM Шина"), "1");
  List->RefreshBuses();
  EXPECT_DOUBLE_EQ(List->Buses(0)->Section(), 40.5);
  EXPECT_DOUBLE_EQ(List->Buses(0)->Imax(), 1.5);
  EXPECT_EQ(List->BusesString(), "1;[Ш3;0;40.5;0.333333333333333;1.5;0;0;0;0]");

  List->SetBusesString("0;");
  EXPECT_EQ(List->BusesString(), "0;");
  EXPECT_EQ(Rows("SELECT count(*) FROM Шина"), "0");
}

TEST_F(BusesAreaTest, BadTextsAndRefusedSavesLeaveTheRowsAlone) {
  List->SetBusesString(TwoBusbars);
  for (const char* bad : {"3;[Ш1;3;40.5;12.25;630;0;8;2;0][Ш2;0;0.1;1;0;0;0;0;0]", "1;[Ш1;3;сорок;1;1;0;0;0;0]",
                          "1;[Ш1;3;1;1;1;0;0;0;0", "1;[Ш;1;3;1;1;1;0;0;0;0]", "", "1;[Ш1;3;1;1;1;0;0;0;0]хвост"})
    EXPECT_THROW(List->SetBusesString(QString::fromUtf8(bad)), EFittingsTextError) << bad;
  // A name too long for its column: the server refuses, nothing is replaced.
  EXPECT_ANY_THROW(List->SetBusesString(QStringLiteral("1;[%1;0;0;0;0;0;0;0;0]").arg(QString(300, u'Ш'))));
  EXPECT_EQ(List->BusesString(), TwoBusbars);

  ComPtr<IPowerBus> b = List->AddBus();
  b->SetName(QString(300, u'Ш'));
  EXPECT_ANY_THROW(b->Post());
  EXPECT_EQ(b->Id(), 0);
  EXPECT_EQ(Rows("SELECT count(*) FROM Шина"), "2");
}

TEST_F(BusesAreaTest, DeleteBusChecksItsIndexAndAddBusWaitsForARefresh) {
  ComPtr<IPowerBus> b = List->AddBus();
  b->SetName("Новая");
  b->Post();
  EXPECT_GT(b->Id(), 0);
  EXPECT_EQ(List->BusCount(), 0);
  List->RefreshBuses();
  ASSERT_EQ(List->BusCount(), 1);
  EXPECT_THROW(List->DeleteBus(1), EObjectListIndexError);
  EXPECT_EQ(List->BusCount(), 1);
  List->DeleteBus(0);
  EXPECT_EQ(List->BusCount(), 0);
  EXPECT_EQ(Rows("SELECT count(*) FROM Шина"), "0");
  // The deleted bus is not stored again by the copy read before.
  EXPECT_THROW(b->Post(), EItemDeleted);
  EXPECT_EQ(Rows("SELECT count(*) FROM Шина"), "0");
  // A row gone behind the list's back stays listed as read until the next
  // refresh; its save is refused as deleted, not stored again.
  List->AddBus()->Post();
  List->RefreshBuses();
  Exec("DELETE FROM Шина");
  ComPtr<IPowerBus> gone = List->Buses(0);
  ASSERT_TRUE(gone);
  gone->SetName("Переименованная");
  EXPECT_THROW(gone->Post(), EItemDeleted);
  EXPECT_EQ(Rows("SELECT count(*) FROM Шина"), "0");
  List->RefreshBuses();
  EXPECT_EQ(List->BusCount(), 0);
}

// A bus of the list saved (its name alone) is handed out next as stored,
// with another user's length kept; deleted by another user after that, it
// is handed out as last read and its save is refused as deleted, not
// stored again.
TEST_F(BusesAreaTest, ASavedBusIsHandedOutAsStoredAndStaysRefusedOnceDeleted) {
  List->SetBusesString(QStringLiteral("1;[Ш1;3;40;12;630;0;8;2;0]"));
  List->RefreshBuses();
  ComPtr<IPowerBus> mine = List->Buses(0);
  Exec("UPDATE Шина SET Длина = 15");
  mine->SetName("Ш1а");
  mine->Post();
  ComPtr<IPowerBus> next = List->Buses(0);
  EXPECT_EQ(next->Name(), "Ш1а");
  EXPECT_EQ(next->Length(), 15);
  next->SetLength(16);
  EXPECT_NO_THROW(next->Post());
  EXPECT_EQ(Rows("SELECT Наименование, Длина FROM Шина"), "Ш1а,16");

  Exec("DELETE FROM Шина");
  ComPtr<IPowerBus> gone = List->Buses(0);
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->Name(), "Ш1а");
  gone->SetName("Ш1б");
  EXPECT_THROW(gone->Post(), EItemDeleted);
  EXPECT_EQ(Rows("SELECT count(*) FROM Шина"), "0");
}

// Lengths compared on the server as the program read them, to the last
// bit: another user's 0.3 over a read 0.1 + 0.2 (0.30000000000000004) is a
// change, and a save of a new length over it is refused; the length read
// written back unchanged (another column changed) is no change of it.
TEST_F(BusesAreaTest, ALengthAnotherUserChangedByTheLastBitRefusesTheSave) {
  Exec("INSERT INTO Шина (Код_шины, Код_объекта, Наименование, Длина, Imax) VALUES (5, 50, 'Ш', 0.1::float8 + 0.2::float8, NULL)");
  List->RefreshBuses();
  ComPtr<TPowerBuses> other = MakeComObject<TPowerBuses>();
  other->SetOwnerID(50);
  other->RefreshBuses();
  ComPtr<IPowerBus> mine = List->Buses(0), theirs = other->Buses(0);
  ASSERT_TRUE(mine && theirs);
  theirs->SetLength(0.3);
  theirs->Post();
  mine->SetLength(5);
  EXPECT_THROW(mine->Post(), EPowerObjectChanged);
  EXPECT_EQ(Rows("SELECT Длина = 0.3::float8 FROM Шина"), "true");

  List->RefreshBuses();
  ComPtr<IPowerBus> again = List->Buses(0);
  Exec("UPDATE Шина SET Длина = 0.1::float8 + 0.2::float8");
  List->RefreshBuses();
  again = List->Buses(0);
  again->SetName(QStringLiteral("Ш-2"));
  again->Post();
  EXPECT_EQ(Rows("SELECT Наименование, Длина = 0.1::float8 + 0.2::float8, Imax IS NULL FROM Шина"), "Ш-2,true,true");
}

}  // namespace
}  // namespace tavex
