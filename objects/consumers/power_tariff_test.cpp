/*
 * Checks tariffs against a live database, comparing what the objects answer with what SQL reads
 * from the rows, so that a wrong write cannot hide behind a matching read. SetUp stores a contract
 * first, and most tests take their tariffs from it. Some tests count all rows of the tariff tables
 * and so need these tables empty when they start.
 */
#include <limits>

#include "objects/consumers/consumers_test_support.h"
#include "db/module/test_support.h"
#include "testing/other_session.h"
#include "testing/printers.h"

namespace tavex::consumerstest {
namespace {

class PowerTariffTest : public ConsumersTest {
 protected:
  void SetUp() override {
    ConsumersTest::SetUp();
    Contract = NewContract();
    Contract->SetContractNumber(QStringLiteral("Д-5"));
    // Storing gives the contract the id without which a tariff's Post, Refresh and
    // DeleteAccountDevice raise.
    Contract->Post();
  }
  // The column text goes into the statement as it is, so it may be an expression such as a to_char
  // call. NULL reads as "<null>".
  static QString TariffColumn(int id, const char* column) {
    return Text(QString("SELECT %1 FROM Тарифы_потребителей WHERE Код_тарифа_потребителя = %2").arg(column).arg(id));
  }
  // The id is kept by the class, outside the interface members, hence the cast.
  static int IdOf(const ComPtr<IPowerTariff>& t) { return dynamic_cast<TPowerTariff*>(t.get())->ID(); }

  ComPtr<TPowerSupplyContract> Contract;
};

TEST_F(PowerTariffTest, MissingDatesAndPriorityAreStoredAsNowAndNull) {
  dbtest::AddDictionaryRows("Справочник_тарифов", {3});
  ComPtr<IPowerTariff> t = Contract->AddTariff();
  EXPECT_EQ(Contract->TariffCount(), 1);
  EXPECT_EQ(Contract->TariffIDs(0), 0);  // listed as 0 until the contract refreshes
  t->SetConsumerTariffID(3);
  // Two seconds of slack, because the row is read back in whole seconds: a time stored at
  // 10:00:05.9 reads 10:00:05, which is earlier than a start taken at 10:00:05.5.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
  t->Post();
  const int id = IdOf(t);
  ASSERT_GT(id, 0);
  EXPECT_EQ(TariffColumn(id, "Приоритет"), "<null>");
  EXPECT_EQ(TariffColumn(id, "Окончание_расчета"), "<null>");
  EXPECT_EQ(TariffColumn(id, "SupplyContractID").toInt(), Contract->ContractID());
  const QDateTime begin = QDateTime::fromString(TariffColumn(id, "to_char(Начало_расчета, 'YYYY-MM-DD HH24:MI:SS')"),
                                                QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  EXPECT_GE(begin, before);
  EXPECT_LE(begin, QDateTime::currentDateTime().addSecs(2));

  // A stored tariff whose code is put to 0 keeps the code it has.
  t->SetConsumerTariffID(0);
  t->SetPrior(4);
  t->SetEndDate(TOleDate{QDateTimeToDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0)))});
  t->Post();
  // The same id shows that the second Post updated the row and inserted no other.
  EXPECT_EQ(IdOf(t), id);
  EXPECT_EQ(TariffColumn(id, "Код_тарифа"), "3");
  EXPECT_EQ(TariffColumn(id, "Приоритет"), "4");
  EXPECT_EQ(TariffColumn(id, "to_char(Окончание_расчета, 'YYYY-MM-DD')"), "2025-01-01");
  // Post on the tariff does not touch the contract's list; this call replaces the 0 in it with the
  // stored key.
  Contract->RefreshTariffs();
  EXPECT_EQ(Contract->TariffIDs(0), id);
}

TEST_F(PowerTariffTest, DevicesCarryTheirCoefficientsAndADeviceAddedTwiceHasOneRow) {
  dbtest::AddDictionaryRows("Справочник_тарифов", {1});
  ComPtr<IPowerTariff> t = Contract->AddTariff();
  t->SetConsumerTariffID(1);
  EXPECT_TRUE(t->AddAccountDevice(12, 1.0));
  EXPECT_TRUE(t->AddAccountDevice(15, 2.0));
  EXPECT_TRUE(t->AddAccountDevice(12, 3.0));
  EXPECT_EQ(t->AccountDevicesCount(), 3);
  EXPECT_EQ(t->Coefficients(12), 1.0);  // the first place
  EXPECT_EQ(t->Coefficients(40), -1);
  t->Set_Coefficient(15, 2.5);
  EXPECT_EQ(t->Coefficients(15), 2.5);
  EXPECT_THROW(t->Set_Coefficient(40, 1), EObjectListIndexError);
  EXPECT_THROW(t->AccountDeviceIDs(3), EObjectListIndexError);
  EXPECT_FALSE(t->AccountDevices(0));  // no meter with id 12: empty, no error
  // An index past the three entries gives an empty pointer here, while AccountDeviceIDs raises for
  // it.
  EXPECT_FALSE(t->AccountDevices(7));
  t->Post();
  const int id = IdOf(t);
  // The entries are written in list order as 12:1, 15:2.5, 12:3, so the last one overwrites the
  // first.
  EXPECT_EQ(Text(QString("SELECT string_agg(Код_прибора || ':' || Коэффициент_учета, ',' ORDER BY Код_прибора) FROM "
                         "Тариф_Прибор_учета WHERE Код_тарифа_потребителя = %1")
                     .arg(id)),
            "12:3,15:2.5");

  // Loading goes by rows, so the three places in memory come back as two.
  ComPtr<IPowerTariff> loaded = Contract->TariffbyID(id);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->AccountDevicesCount(), 2);
  EXPECT_EQ(loaded->Coefficients(12), 3.0);
  EXPECT_TRUE(loaded->DeleteAccountDevice(12));
  EXPECT_TRUE(loaded->DeleteAccountDevice(40));  // no row: still true
  EXPECT_EQ(loaded->AccountDevicesCount(), 1);
  // Only the row of meter 15 remains, which shows that the deletion reached the database without a
  // Post.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Тариф_Прибор_учета WHERE Код_тарифа_потребителя = %1").arg(id)), 1);
}

TEST_F(PowerTariffTest, TheCatalogueRowGivesNameConditionAndCost) {
  ComPtr<IPowerTariff> t = Contract->AddTariff();
  t->SetConsumerTariffID(777);
  EXPECT_EQ(t->Name(), "");
  EXPECT_EQ(t->Condition(), "");
  EXPECT_EQ(t->Cost(), 0);
  // Only the name is given, so condition and cost are NULL. A NULL condition reads as empty text,
  // unlike the cost below.
  const int free = Scalar("INSERT INTO Справочник_тарифов (Наименование) VALUES ('Льготный') RETURNING Код_тарифа");
  t->SetConsumerTariffID(free);
  EXPECT_EQ(t->Name(), "Льготный");
  EXPECT_EQ(t->Condition(), "");
  EXPECT_THROW(t->Cost(), Exception);  // a NULL cost does not convert
}

TEST_F(PowerTariffTest, ATariffWithoutAStoredContractRefusesItsRows) {
  // This tariff has no contract at all; the one further down has a contract whose id is still 0.
  // Each case meets a different check in ContractKey.
  ComPtr<TPowerTariff> loose = MakeComObject<TPowerTariff>();
  loose->SetConsumerTariffID(1);
  EXPECT_THROW(loose->Post(), Exception);
  EXPECT_THROW(loose->Refresh(), Exception);
  EXPECT_THROW(loose->DeleteAccountDevice(12), Exception);
  EXPECT_FALSE(loose->SupplyContract());

  ComPtr<IPowerTariff> unsaved = NewContract()->AddTariff();
  unsaved->SetConsumerTariffID(1);
  EXPECT_THROW(unsaved->Post(), Exception);
  // ContractKey raises before the transaction level is opened, so no row can have been written.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Тарифы_потребителей"), 0);
}

TEST_F(PowerTariffTest, ARefusedSaveWritesNoRowAndKeepsTheTariffNew) {
  ComPtr<IPowerTariff> t = Contract->AddTariff();
  t->SetConsumerTariffID(1);
  t->AddAccountDevice(12, 1.0);
  // A coefficient the column cannot hold fails the device row after the
  // tariff row: the whole save goes back.
  t->AddAccountDevice(15, std::numeric_limits<double>::quiet_NaN());
  EXPECT_THROW(t->Post(), Exception);
  // Post takes over the new id only after its level has succeeded.
  EXPECT_EQ(IdOf(t), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Тарифы_потребителей"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Тариф_Прибор_учета"), 0);
}

// Another user deletes a stored tariff while this one saves it (the
// delete's transaction open when the save starts): the save is refused and
// writes no tariff row under a key of its own, with no contract.
TEST_F(PowerTariffTest, ATariffDeletedByAnotherUserDuringItsSaveIsNotStoredAgain) {
  dbtest::AddDictionaryRows("Справочник_тарифов", {3});
  ComPtr<IPowerTariff> t = Contract->AddTariff();
  t->SetConsumerTariffID(3);
  // The first Post makes the row, so the second one has to update it.
  t->Post();
  const int id = IdOf(t);
  ASSERT_GT(id, 0);
  t->SetPrior(2);
  testing::THoldingSession other(
      {QStringLiteral("DELETE FROM Тарифы_потребителей WHERE Код_тарифа_потребителя = %1").arg(id)}, {});
  ASSERT_EQ(other.Held(), "");
  EXPECT_THROW(t->Post(), Exception);
  EXPECT_EQ(other.Finish(), "");
  // Shows that the save really met the open delete; without an overlap the refusal would prove
  // nothing about two users at once.
  EXPECT_TRUE(other.Waited());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Тарифы_потребителей"), 0);
}

// Covers both views of a missing row: the contract hands out an empty pointer, while a tariff
// loaded directly stays usable and reports id 0.
TEST_F(PowerTariffTest, ALoadOfAMissingRowGivesIdZero) {
  ComPtr<IPowerTariff> t = Contract->TariffbyID(12345);
  EXPECT_FALSE(t);
  ComPtr<TPowerTariff> direct = MakeComObject<TPowerTariff>();
  direct->SetSupplyContract(ComPtr<IPowerSupplyContract>(Contract.get()));
  // Setting the id by hand does what LoadTariff does, but keeps the object so that its id can be
  // read after Refresh.
  direct->SetID(12345);
  direct->Refresh();
  EXPECT_EQ(direct->ID(), 0);
}

}  // namespace
}  // namespace tavex::consumerstest
