/*
 * Drives the supply contract object against the test database and checks both what its getters
 * return and what rows the tables hold. The fixture's helpers first store a contract, since device
 * and tariff rows carry its id, then read the tables with plain SQL, past the object's memory. The
 * tests separate what reaches the database at once (devices, tariffs, deletions) from what waits
 * for Post (scalar fields, kinds of account), and check that a refused call leaves both sides as
 * they were. The last part needs no fixture and checks the class factories.
 */
#include "objects/consumers/consumers_test_support.h"
#include "objects/consumers/registration.h"
#include "platform/automation/factory.h"
#include "testing/printers.h"

namespace tavex::consumerstest {
namespace {

class SupplyContractTest : public ConsumersTest {
 protected:
  // A stored contract.
  ComPtr<TPowerSupplyContract> StoredContract(const QString& Number = QStringLiteral("Д-1")) {
    ComPtr<TPowerSupplyContract> c = NewContract();
    c->SetContractNumber(Number);
    // Post inserts the row and gives the contract its id; before that, AddAccountDevice throws.
    c->Post();
    return c;
  }
  // Lists the stored rows as "12:false,15:true", ordered by device id so that the text can be
  // compared whole. The kind shown is the one in the table, which differs from CalcType while a
  // change waits for Post.
  static QString Devices(int contract) {
    return Text(QString("SELECT string_agg(Код_прибора || ':' || Вид_учета, ',' ORDER BY Код_прибора) FROM "
                        "Прибор_учета WHERE SupplyContractID = %1")
                    .arg(contract));
  }
  // Counts one row per device per tariff: two tariffs that share a device add two rows.
  static int TariffDeviceRows(int contract) {
    return Scalar(QString("SELECT count(*) FROM Тариф_Прибор_учета WHERE SupplyContractID = %1").arg(contract));
  }
  // The cost is pasted into the SQL unquoted, so it must be a number with a point, such as 4.25.
  // The result is the catalogue key, which is not the id of a contract's tariff row.
  static int CatalogueTariff(const char* name, const char* cost = "10") {
    return Scalar(QString("INSERT INTO Справочник_тарифов (Наименование, Условие_применения, Стоимость) VALUES "
                          "('%1', 'Днём', %2) RETURNING Код_тарифа")
                      .arg(QString::fromUtf8(name), QString::fromUtf8(cost)));
  }
  // A stored tariff of the contract with the devices and coefficients.
  int StoredTariff(TPowerSupplyContract& c, int catalogue, const QList<QPair<int, double>>& devices) {
    ComPtr<IPowerTariff> t = c.AddTariff();
    t->SetConsumerTariffID(catalogue);
    for (const auto& d : devices) t->AddAccountDevice(d.first, d.second);
    t->Post();
    // The row's id is read after Post, through the implementing class. It is the id that
    // DeleteTariff and TariffbyID take, unlike the catalogue key passed in.
    return dynamic_cast<TPowerTariff*>(t.get())->ID();
  }
};

TEST_F(SupplyContractTest, ANewContractGetsItsKeyAndOneAuditRowAndReadsBack) {
  ComPtr<TPowerSupplyContract> c = NewContract();
  EXPECT_EQ(c->ContractID(), 0);
  c->SetContractNumber(QStringLiteral("№ 17/3"));
  c->SetUseDirectAccount(true);
  c->SetPmax(150);
  c->Post();
  const int id = c->ContractID();
  EXPECT_GT(id, 0);
  EXPECT_FALSE(c->Modified());
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'SupplyContracts' AND Код_записи "
                           "= %1")
                       .arg(id)),
            1);
  // A zero id and an unset date are stored as NULL, not as 0.
  for (const char* column : {"ContractDate", "LegalEntityID", "EnergoCompanyID"})
    EXPECT_EQ(Text(QString("SELECT %1 FROM SupplyContracts WHERE ContractID = %2").arg(column).arg(id)), "<null>")
        << column;
  // An unchanged save writes nothing more.
  c->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 1);

  // Midnight gives a whole number of days, 44935 for this date, so the value read back has no time
  // fraction to lose.
  const TDateTime date = QDateTimeToDateTime(QDateTime(QDate(2023, 1, 9), QTime(0, 0)));
  c->SetContractDate(TOleDate{date});
  c->SetLegalEntityID(5);
  c->Post();
  ComPtr<TPowerSupplyContract> loaded = NewContract();
  // Setting the id alone reads nothing; Refresh then fills the fields from the row and leaves the
  // contract unmodified.
  loaded->SetContractID(id);
  loaded->Refresh();
  EXPECT_EQ(loaded->ContractID(), id);
  EXPECT_EQ(loaded->ContractNumber(), "№ 17/3");
  EXPECT_TRUE(loaded->UseDirectAccount());
  EXPECT_EQ(loaded->Pmax(), 150);
  EXPECT_DOUBLE_EQ(loaded->ContractDate().Value, date);
  EXPECT_EQ(loaded->LegalEntityID(), 5);
  EXPECT_FALSE(loaded->Modified());
  // Writing the value already held must not mark the contract modified, or the next Post would
  // save without need.
  loaded->SetPmax(150);
  EXPECT_FALSE(loaded->Modified());
  // Pmax crosses automation with its put first.
  OleSetProperty(loaded.get(), QStringLiteral("Pmax"), TVariant(200.0));
  EXPECT_EQ(OleGetProperty(loaded.get(), QStringLiteral("Pmax")).ToDouble(), 200);
  EXPECT_TRUE(loaded->Modified());

  // The energy company is an organisation read afresh.
  EXPECT_EQ(loaded->EnergoCompany().Name, "");
  // The organisation's key comes from LegalEntities, so that row is inserted first and its id
  // reused for the row that holds the name.
  const int company = Scalar("INSERT INTO LegalEntities (IsIndividual) VALUES (false) RETURNING LegalEntityID");
  Exec(QString("INSERT INTO Организация (Код_организации, Наименование) VALUES (%1, 'Энергосбыт')").arg(company));
  loaded->SetEnergoCompanyID(company);
  EXPECT_EQ(loaded->EnergoCompany().Name, "Энергосбыт");
  loaded->Post();
  EXPECT_EQ(Text(QString("SELECT EnergoCompanyID FROM SupplyContracts WHERE ContractID = %1").arg(id)).toInt(), company);

  ComPtr<TPowerSupplyContract> missing = NewContract();
  // No row has this id. Refresh does not throw here but resets the id to 0, so the object counts
  // as not stored.
  missing->SetContractID(id + 100);
  missing->Refresh();
  EXPECT_EQ(missing->ContractID(), 0);
}

TEST_F(SupplyContractTest, AContractTheServerRefusesFailsItsSaveAndWritesNoRow) {
  Exec("CREATE OR REPLACE FUNCTION refuse_contract() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'отказ'; END $$ "
       "LANGUAGE plpgsql");
  // The refusal hangs on the number alone, so one contract can be refused and then accepted by
  // changing its number. OR UPDATE is needed for the second half, where the contract already has
  // its row.
  Exec("CREATE TRIGGER refuse_contract BEFORE INSERT OR UPDATE ON SupplyContracts FOR EACH ROW WHEN "
       "(NEW.ContractNumber = 'ОТКАЗ') EXECUTE FUNCTION refuse_contract()");
  ComPtr<TPowerSupplyContract> refused = NewContract();
  refused->SetContractNumber(QStringLiteral("ОТКАЗ"));
  {
    TLogCapture log;
    EXPECT_THROW(refused->Post(), Exception);
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("TPowerSupplyContract.Post: Не удалось сохранить \"Договор на "
                                             "электроснабжение\"! Откат транзакции вызван следующим исключением: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("отказ"))) << text.toStdString();
  }
  // The id stays 0 and the flag stays set, so a later Post would still try to insert the contract.
  EXPECT_EQ(refused->ContractID(), 0);
  EXPECT_TRUE(refused->Modified());
  EXPECT_EQ(Scalar("SELECT count(*) FROM SupplyContracts"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);
  // Devices need a stored contract: nothing is written under no id.
  EXPECT_THROW(refused->AddAccountDevice(12), Exception);
  EXPECT_EQ(refused->AccountDeviceCount(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Прибор_учета"), 0);

  // A stored contract whose save is refused keeps its kinds of account as
  // they were stored.
  ComPtr<TPowerSupplyContract> c = StoredContract();
  c->AddAccountDevice(12);
  c->SetCalcType(12, true);
  c->SetContractNumber(QStringLiteral("ОТКАЗ"));
  EXPECT_THROW(c->Post(), Exception);
  // Adding the device wrote 12:false at once. The pending true must not survive in the table when
  // the save of the contract's own row fails, as both belong to one group of writes.
  EXPECT_EQ(Devices(c->ContractID()), "12:false");
  EXPECT_TRUE(c->Modified());
  c->SetContractNumber(QStringLiteral("Д-2"));
  c->Post();
  // The pending kind was kept in memory through the failure, so the retry writes it without
  // another SetCalcType.
  EXPECT_EQ(Devices(c->ContractID()), "12:true");
  // The trigger sits on a table shared with the other tests, so it is dropped here. The function
  // stays, which is why it is made with CREATE OR REPLACE.
  Exec("DROP TRIGGER refuse_contract ON SupplyContracts");
}

TEST_F(SupplyContractTest, AccountDevicesAreWrittenAtOnceAndTheirKindsWaitForPost) {
  ComPtr<TPowerSupplyContract> c = StoredContract();
  const int id = c->ContractID();
  c->AddAccountDevice(12);
  c->AddAccountDevice(15);
  EXPECT_EQ(Devices(id), "12:false,15:false");
  EXPECT_FALSE(c->CalcType(12));
  EXPECT_FALSE(c->CalcType(99));
  // Reading an unlisted id gives false, but writing one throws, as there is no entry to hold the
  // kind.
  EXPECT_THROW(c->SetCalcType(99, true), EObjectListIndexError);
  c->SetCalcType(12, true);
  EXPECT_TRUE(c->Modified());
  EXPECT_EQ(Devices(id), "12:false,15:false");
  c->Post();
  EXPECT_EQ(Devices(id), "12:true,15:false");
  // The text is the number of devices, then id:kind pairs, with -1 for true and 0 for false.
  EXPECT_EQ(c->AccountDevicesString(), "2[12:-1;15:0;]");

  // A device listed twice has one row, and keeps the kind it had.
  c->AddAccountDevice(12);
  // The list now holds 12, 15, 12 while the table holds two rows, so the count in memory may
  // exceed the rows.
  EXPECT_EQ(c->AccountDeviceCount(), 3);
  EXPECT_EQ(Devices(id), "12:true,15:false");
  EXPECT_THROW(c->AccountDeviceIDs(3), EObjectListIndexError);

  EXPECT_TRUE(c->DeleteAccountDevice(15));
  EXPECT_FALSE(c->DeleteAccountDevice(40));  // no row, nothing listed
  EXPECT_EQ(Devices(id), "12:true");

  // The devices are meters loaded through the information system.
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->Post();
  c->AddAccountDevice(meter->Id());
  // Rebuilds the list from the rows, which drops the repeated 12: the entries 12, 12 and the meter
  // become two.
  c->RefreshAccountDevices();
  ASSERT_EQ(c->AccountDeviceCount(), 2);
  // The meter's id may sort before or after 12, so its place is looked up rather than assumed.
  const int m = c->AccountDeviceIDs(0) == meter->Id() ? 0 : 1;
  ASSERT_TRUE(c->AccountDevices(m));
  EXPECT_EQ(c->AccountDevices(m)->Id(), meter->Id());
  EXPECT_FALSE(c->AccountDevices(1 - m));  // no object has id 12
}

TEST_F(SupplyContractTest, ReplacingTheDeviceTextTakesDevicesOutOfEveryTariff) {
  ComPtr<TPowerSupplyContract> c = StoredContract();
  const int id = c->ContractID();
  c->AddAccountDevice(12);
  c->AddAccountDevice(15);
  c->SetCalcType(12, true);
  c->Post();
  StoredTariff(*c, CatalogueTariff("Т1"), {{12, 1.0}, {15, 2.0}});
  ASSERT_EQ(TariffDeviceRows(id), 2);

  // Malformed texts change nothing.
  for (const char* bad : {"1[12", "2[12:-1;]", "x[12:-1;]", "1[12:может;]", "1[12:-1;", "-1[]", "1[a:1;]"}) {
    // The count must match the entries: "2[12:-1;]" announces two and gives one. The other texts
    // break a bracket, the count's sign or digits, the device id or the kind.
    EXPECT_THROW(c->SetAccountDevicesString(QString::fromUtf8(bad)), EConsumerTextError) << bad;
    EXPECT_EQ(Devices(id), "12:true,15:false") << bad;
    EXPECT_EQ(TariffDeviceRows(id), 2) << bad;
    EXPECT_EQ(c->AccountDeviceCount(), 2) << bad;
  }

  c->SetAccountDevicesString(QStringLiteral("1[12:-1;]"));
  // The rows are written anew with the kind false, though 12 was true before and the text says -1.
  // The new kind is held in memory until Post.
  EXPECT_EQ(Devices(id), "12:false");
  // Tariff rows go for 12 as well, though it stays in the contract: 2 rows become 0. A caller who
  // replaces the text must set the tariffs' coefficients again.
  EXPECT_EQ(TariffDeviceRows(id), 0);
  ASSERT_EQ(c->AccountDeviceCount(), 1);
  EXPECT_TRUE(c->CalcType(12));
  EXPECT_TRUE(c->Modified());
  c->Post();
  EXPECT_EQ(Devices(id), "12:true");

  c->SetAccountDevicesString(QStringLiteral("2[ 7:True; 8:0;]"));
  EXPECT_EQ(c->AccountDevicesString(), "2[7:0;8:0;]");  // the kinds wait for Post
  // The kinds parse as -1, 0, true or false in either case, and the text above shows that spaces
  // before an id are accepted.
  c->SetAccountDevicesString(QStringLiteral("2[7:true;8:false;]"));
  c->Post();
  EXPECT_EQ(c->AccountDevicesString(), "2[7:-1;8:0;]");
}

TEST_F(SupplyContractTest, TariffsTextListsCoefficientsInTheContractsDeviceOrder) {
  ComPtr<TPowerSupplyContract> c = StoredContract();
  EXPECT_EQ(c->TariffsString(), "0[]");
  c->AddAccountDevice(12);
  c->AddAccountDevice(15);
  const int day = CatalogueTariff("Дневной");
  const int night = CatalogueTariff("Ночной");
  // Coefficients go to devices by position: the first tariff gives 3 to device 12 and 4 to 15, the
  // second gives 7 to 12 and nothing to 15. The comma in 45000,5 is read as a decimal mark.
  c->SetTariffsString(QString("2[%1;2;45000;45100;2[3;4;]%2;0;45000,5;0;1[7;]]").arg(day).arg(night));
  EXPECT_EQ(c->TariffCount(), 2);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Тарифы_потребителей"), 2);
  // Numbers in the user's locale, without group separators.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  const QString russian = c->TariffsString();
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString english = c->TariffsString();
  QLocale::setDefault(saved);
  EXPECT_EQ(russian, QString("2[%1;2;45000;45100;2[3;4;]%2;0;45000,5;0;1[7;]]").arg(day).arg(night));
  EXPECT_EQ(english, QString("2[%1;2;45000;45100;2[3;4;]%2;0;45000.5;0;1[7;]]").arg(day).arg(night));

  // More coefficients than devices, or a malformed text, store nothing.
  for (const QString& bad : {QString("1[%1;0;0;0;3[1;2;3;]]").arg(day), QString("1[%1;0;0;0;1[1;]").arg(day),
                             QString("1[%1;0;x;0;0[]]").arg(day)})
    EXPECT_THROW(c->SetTariffsString(bad), Exception) << bad.toStdString();
  // The two earlier tariffs stand: a text with three coefficients for two devices, an open bracket
  // or a field that is no number replaces nothing.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Тарифы_потребителей"), 2);
  EXPECT_EQ(c->TariffCount(), 2);
}

TEST_F(SupplyContractTest, DeletingATariffOrADeviceRemovesAllTheirRows) {
  ComPtr<TPowerSupplyContract> c = StoredContract();
  const int id = c->ContractID();
  c->AddAccountDevice(12);
  c->AddAccountDevice(15);
  const int first = StoredTariff(*c, CatalogueTariff("Т1"), {{12, 1.0}, {15, 2.0}});
  const int second = StoredTariff(*c, CatalogueTariff("Т2"), {{15, 3.0}});
  c->RefreshTariffs();
  EXPECT_EQ(c->TariffCount(), 2);

  EXPECT_TRUE(c->DeleteAccountDevice(15));
  // The tariffs had three device rows, 12 and 15 in the first and 15 in the second. Removing 15
  // takes one from each and leaves one.
  EXPECT_EQ(TariffDeviceRows(id), 1);
  EXPECT_EQ(c->AccountDeviceCount(), 1);

  EXPECT_TRUE(c->DeleteTariff(first));
  // The last device row belonged to the first tariff and went with it. The second tariff stays
  // listed with no devices.
  EXPECT_EQ(TariffDeviceRows(id), 0);
  EXPECT_EQ(c->TariffCount(), 1);
  EXPECT_EQ(c->TariffIDs(0), second);
  EXPECT_FALSE(c->DeleteTariff(first));
  // Another contract's tariff is not this contract's to delete.
  ComPtr<TPowerSupplyContract> other = StoredContract(QStringLiteral("Д-9"));
  EXPECT_FALSE(other->DeleteTariff(second));
  EXPECT_EQ(Scalar("SELECT count(*) FROM Тарифы_потребителей"), 1);
}

TEST_F(SupplyContractTest, TariffsAreLoadedForTheContractAndTheirCatalogueRowShown) {
  ComPtr<TPowerSupplyContract> c = StoredContract();
  c->AddAccountDevice(12);
  const int catalogue = CatalogueTariff("Одноставочный", "4.25");
  const int id = StoredTariff(*c, catalogue, {{12, 1.5}});
  c->RefreshTariffs();
  ComPtr<IPowerTariff> t = c->Tariffs(0);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ConsumerTariffID(), catalogue);
  EXPECT_EQ(t->Name(), "Одноставочный");
  EXPECT_EQ(t->Condition(), "Днём");
  EXPECT_DOUBLE_EQ(t->Cost(), 4.25);
  EXPECT_EQ(t->SupplyContract()->ContractID(), c->ContractID());
  EXPECT_EQ(t->Coefficients(12), 1.5);
  // -1 means that the tariff has no coefficient for the device.
  EXPECT_EQ(t->Coefficients(15), -1);
  // Takes the tariff's row id, not a position in the list; an unknown id gives null, while a bad
  // position in Tariffs throws.
  ASSERT_TRUE(c->TariffbyID(id));
  EXPECT_FALSE(c->TariffbyID(id + 100));
  EXPECT_THROW(c->Tariffs(1), EObjectListIndexError);

  // A row that names no catalogue tariff gives no tariff.
  Exec(QString("UPDATE Тарифы_потребителей SET Код_тарифа = NULL WHERE Код_тарифа_потребителя = %1").arg(id));
  // The row is read when the tariff is asked for, so the change shows without RefreshTariffs, and
  // the still valid index gives null instead of an index error.
  EXPECT_FALSE(c->Tariffs(0));
  // The text can't leave such a tariff out, so the whole call fails.
  EXPECT_THROW(c->TariffsString(), Exception);
}

// Checks the factory of the coclass whose id is derived from the interface I: its class name, its
// internal instancing and that the object it makes answers for I. The ASSERTs leave this function
// alone, so the caller goes on to the next class.
template <class I>
void ExpectOneConsumersFactory(const char* Name) {
  SCOPED_TRACE(Name);
  int found = 0;
  // Counts over the full list because a lookup by class id returns a single factory and would hide
  // a duplicate.
  for (TComObjectFactory* f : ComClassManager().Factories())
    if (f->ClassID() == CoClassID(I::IID)) ++found;
  ASSERT_EQ(found, 1);
  TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(CoClassID(I::IID));
  EXPECT_EQ(f->ClassName(), QString::fromLatin1(Name));
  EXPECT_EQ(f->Instancing(), ciInternal);
  ComPtr<IUnknown> made = f->CreateComObject(nullptr);
  ASSERT_TRUE(made);
  I* intf = nullptr;
  ASSERT_EQ(made->QueryInterface(I::IID, reinterpret_cast<void**>(&intf)), S_OK);
  // QueryInterface added a reference to a raw pointer, so it is released by hand; made still holds
  // its own.
  intf->Release();
}

TEST(ConsumersRegistration, EveryClassHasOneInternalFactoryMakingIt) {
  RegisterConsumersPowerClasses();
  // The second call must add no factories; the count of one for each class below would otherwise
  // fail.
  RegisterConsumersPowerClasses();
  ExpectOneConsumersFactory<IPowerConsumer>("PowerConsumer");
  ExpectOneConsumersFactory<IPowerConsumingObject>("PowerConsumingObject");
  ExpectOneConsumersFactory<IPowerMeter>("PowerMeter");
  ExpectOneConsumersFactory<IPowerSupplyContract>("PowerSupplyContract");
  ExpectOneConsumersFactory<IPowerTariff>("PowerTariff");
  // Pins the meter's class id to a literal, so a change to the constant shows here. The two below
  // are compared with ids derived from their interfaces.
  EXPECT_EQ(CLASS_PowerMeter, "{641100E1-170B-11D7-A13A-0050BF5A903A}"_guid);
  EXPECT_EQ(CLASS_PowerSupplyContract, CoClassID(IPowerSupplyContract::IID));
  EXPECT_EQ(CLASS_PowerTariff, CoClassID(IPowerTariff::IID));
}

}  // namespace
}  // namespace tavex::consumerstest
