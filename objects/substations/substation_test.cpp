// Substations, storehouses and stations against the test database.
#include "objects/substations/power_substation.h"

#include "objects/substations/substations_test_support.h"
#include "platform/automation/guid.h"

namespace tavex {
namespace {

using sitetest::SiteTest;

// Refills the dictionary of station types before each test, so that types 3 and 4 have known
// descriptions; a test that needs another type adds it itself.
class SubStationTest : public SiteTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: it clears AddressBaseParts, which the counts of address rows
    // below rely on, and makes the information system.
    SiteTest::SetUp();
    Exec("DELETE FROM Справочник_типов_подстанций");
    Exec("INSERT INTO Справочник_типов_подстанций VALUES (3, 'КТП'), (4, 'ЗТП')");
  }
  // Sets just the two parts the tests read back; joined as Estate/Housing they give "12/2".
  static void FillAddress(IBaseAddress& a) {
    a.SetEstate("12");
    a.SetHousing("2");
  }
};

TEST_F(SubStationTest, ASubStationStoresItsRowAndTheAddressAskedForBeforeTheFirstSave) {
  ComPtr<IPowerSubStation> s = Add<IPowerSubStation>(potSubStation);
  s->SetName("ПС Северная");
  s->SetStationTypeID(3);
  s->SetOnlineService("ОВБ");
  s->SetLinkType("радио");
  s->SetInom(630);
  // Asking a new object for its address creates one, and this is what makes Post write an address
  // row at all.
  FillAddress(*s->Address());
  s->Post();
  ASSERT_GT(s->Id(), 0);
  EXPECT_FALSE(s->Modified());

  // The key is read straight from the table, so that the loaded object can be compared with what
  // was really stored.
  const int address = Scalar(QString("SELECT AddressID FROM Подстанция WHERE Код_подстанции = %1").arg(s->Id()));
  EXPECT_GT(address, 0);
  EXPECT_EQ(Text(QString("SELECT Estate || '/' || Housing FROM AddressBaseParts WHERE AddressID = %1").arg(address)),
            "12/2");

  ComPtr<IPowerSubStation> back = Load<IPowerSubStation>(s->Id());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->StationTypeID(), 3);
  EXPECT_EQ(back->StationTypeDesc(), "КТП");
  EXPECT_EQ(back->OnlineService(), "ОВБ");
  EXPECT_EQ(back->LinkType(), "радио");
  EXPECT_EQ(back->Inom(), 630);
  EXPECT_EQ(back->Address()->AddressID(), address);
  EXPECT_EQ(back->Address()->Estate(), "12");
  EXPECT_FALSE(back->Modified());

  // An unmodified object writes nothing, not even its address.
  const int audits = Scalar("SELECT count(*) FROM Архив_изменений");
  back->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), audits);

  // An edit of the address alone makes the object modified and is stored.
  back->Address()->SetEstate("14");
  // Only the address was touched, so the substation's answer has to take in the address's own
  // flag; otherwise Post would skip the edit.
  EXPECT_TRUE(back->Modified());
  back->Post();
  EXPECT_EQ(Text(QString("SELECT Estate FROM AddressBaseParts WHERE AddressID = %1").arg(address)), "14");
  // Still one row: the edit updated the address under its old key instead of adding a second one.
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressBaseParts"), 1);
}

// Covers both classes that hold an address. Address() is not called before the save, since asking
// would create one; Post then has nothing to write, logs its message and leaves the AddressID
// column out.
TEST_F(SubStationTest, ANewSiteSavedWithoutAskingForItsAddressLogsAndStoresNull) {
  struct Case {
    PowerObjectTypesConstants Type;
    const char* Table;
    const char* Key;
    const char* Message;
  };
  for (const Case& c : {Case{potSubStation, "Подстанция", "Код_подстанции", "TPowerSubStation.Post"},
                        Case{potStorage, "Склад", "Код_склада", "TPowerStorage.Post"}}) {
    // A new capture for each case, so that the message of the first class cannot satisfy the check
    // of the second.
    dbtest::TLogCapture log;
    ComPtr<IPowerObject> o = Add<IPowerObject>(c.Type);
    o->Post();
    // The missing address is logged but does not stop the save: the object still gets its key.
    ASSERT_GT(o->Id(), 0) << c.Table;
    EXPECT_TRUE(log.Text().contains(QString(c.Message) +
                                    " - ошибка добавления/модификации Адресной записи - адресный объект не "
                                    "инициализирован"))
        << log.Text().toStdString();
    // The two-argument arg() fills %1 and %2 in one step and leaves %3 for the id. Text answers
    // "<null>" for NULL, which tells it apart from an empty text.
    EXPECT_EQ(Text(QString("SELECT AddressID FROM %1 WHERE %2 = %3").arg(c.Table, c.Key).arg(o->Id())), "<null>");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AddressBaseParts"), 0);
  }
}

TEST_F(SubStationTest, TypeZeroAndEmptyTextsAreStoredAsNull) {
  ComPtr<IPowerSubStation> s = Add<IPowerSubStation>(potSubStation);
  s->SetStationTypeID(4);
  // Going from 4 back to 0 checks that a type once set can be cleared, not just that an untouched
  // field stays NULL.
  s->SetStationTypeID(0);
  s->SetOnlineService("");
  s->Post();
  // In SQL a NULL operand makes the whole || chain NULL, so each column is first turned into a
  // visible 'NULL'. The link type was never set and is expected to be NULL as well.
  EXPECT_EQ(Text(QString("SELECT coalesce(Код_типа_подстанции::text, 'NULL') || ',' || "
                         "coalesce(Оперативное_обслуживание, 'NULL') || ',' || coalesce(Средства_связи, 'NULL') "
                         "FROM Подстанция WHERE Код_подстанции = %1")
                     .arg(s->Id())),
            "NULL,NULL,NULL");
  ComPtr<IPowerSubStation> back = Load<IPowerSubStation>(s->Id());
  EXPECT_EQ(back->StationTypeID(), 0);
  EXPECT_EQ(back->StationTypeDesc(), "");
  EXPECT_EQ(back->OnlineService(), "");
}

// The type and the rated current compare with the value held and mark the object only on a change;
// the two text setters mark it on every call.
TEST_F(SubStationTest, SettersMarkTheObjectAsThePartsSay) {
  ComPtr<IPowerSubStation> s = Add<IPowerSubStation>(potSubStation);
  s->SetStationTypeID(3);
  s->SetInom(10);
  s->SetOnlineService("ОВБ");
  s->Post();
  // A loaded object starts unmodified, so the flag checked below can come only from the setters.
  ComPtr<IPowerSubStation> back = Load<IPowerSubStation>(s->Id());
  back->SetStationTypeID(3);
  back->SetInom(10);
  EXPECT_FALSE(back->Modified());
  back->SetOnlineService("ОВБ");  // also when unchanged
  EXPECT_TRUE(back->Modified());
  back->Refresh();
  EXPECT_FALSE(back->Modified());
  // The link type was never set and is already empty, yet writing the empty text marks the object.
  back->SetLinkType("");
  EXPECT_TRUE(back->Modified());
}

// Refresh rereads the row but replaces the address only when the row names another key, so unsaved
// address edits outlive a refresh that finds the same key.
TEST_F(SubStationTest, AReloadOfTheSameAddressKeepsTheHeldAddressAndItsEdits) {
  ComPtr<IPowerSubStation> s = Add<IPowerSubStation>(potSubStation);
  FillAddress(*s->Address());
  s->Post();
  ComPtr<IPowerSubStation> back = Load<IPowerSubStation>(s->Id());
  // This extra reference keeps the first address alive to the end of the test; a new address
  // therefore cannot get the same pointer and spoil the comparisons.
  ComPtr<IBaseAddress> held = back->Address();
  held->SetEstate("99");
  back->Refresh();
  EXPECT_EQ(back->Address().get(), held.get());
  EXPECT_EQ(back->Address()->Estate(), "99");
  // The flag stays set after Refresh because the kept address still has its unsaved edit.
  EXPECT_TRUE(back->Modified());

  // Another key in the row: the address of that key replaces the held one.
  Exec("INSERT INTO AddressBaseParts (AddressID, Estate) VALUES (500, '7')");
  // Changes the key behind the loaded object, as a save from elsewhere would.
  Exec(QString("UPDATE Подстанция SET AddressID = 500 WHERE Код_подстанции = %1").arg(s->Id()));
  back->Refresh();
  EXPECT_NE(back->Address().get(), held.get());
  EXPECT_EQ(back->Address()->Estate(), "7");
  // The unsaved "99" went away with the replaced address, so nothing is left to save.
  EXPECT_FALSE(back->Modified());
}

// UnomID() asks the server for the class of the objects below and falls back to the value held in
// memory only when the answer is NULL. A smaller code means a higher voltage: 5 is 220 kV, 6 is
// 110 kV, 7 is 35 kV and 8 is 10 kV.
TEST_F(SubStationTest, TheVoltageClassComesFromTheServerOverTheSwitchgearBelow) {
  ComPtr<IPowerSubStation> s = Add<IPowerSubStation>(potSubStation);
  s->Post();
  // Nothing below: the server gives NULL, the value last written is answered.
  ComPtr<IPowerSubStation> fresh = Load<IPowerSubStation>(s->Id());
  EXPECT_EQ(fresh->UnomID(), 0);
  fresh->SetUnomID(6);
  EXPECT_TRUE(fresh->Modified());
  EXPECT_EQ(fresh->UnomID(), 6);
  // With nothing below, the units follow the class just written, and they grow with the voltage:
  // none for 8, then 75, 105 and 210 for 7, 6 and 5.
  EXPECT_EQ(fresh->CalculateUnits(), 105);
  fresh->SetUnomID(8);
  EXPECT_EQ(fresh->CalculateUnits(), 0);
  fresh->SetUnomID(5);
  EXPECT_EQ(fresh->CalculateUnits(), 210);
  fresh->SetUnomID(7);
  EXPECT_EQ(fresh->CalculateUnits(), 75);
  EXPECT_EQ(Load<IPowerSubStation>(s->Id())->UnomID(), 0);  // nothing was stored

  // Switchgear of 10 and 110 kV below (one of them inside a folder object):
  // the highest rated voltage wins, ahead of any class written.
  ComPtr<IPowerObject> lowRU = fresh->AddChild(potDispatchDevice);
  lowRU->SetUnomID(8);
  lowRU->Post();
  // The fixture makes this kind as a plain TPowerObject, so it is only a level in the tree. The
  // 110 kV switchgear under it is found only if the search goes deeper than direct children.
  ComPtr<IPowerObject> folder = fresh->AddChild(potLine1150);
  folder->Post();
  ComPtr<IPowerObject> highRU = folder->AddChild(potDispatchDevice);
  highRU->SetUnomID(6);
  highRU->Post();
  EXPECT_EQ(fresh->UnomID(), 6);
  // Index 9 of the generic properties must give the same server answer as UnomID(), not the 7
  // still held in memory.
  EXPECT_EQ(fresh->Properties(TVariant(9)).ToInteger(), 6);
  // Its own units and its children's (which have none).
  EXPECT_EQ(fresh->CalculateUnits(), 105);
  // An id without an object gives NULL rather than 0; NULL is the answer that lets the value in
  // memory take over.
  EXPECT_EQ(Text("SELECT GetSubStationUnomID(-1)"), "<null>");

  // Busbar sections count as well once their table exists: a 220 kV
  // section outranks the switchgear.
  if (Text("SELECT to_regclass('Секция') IS NULL") == "true")
    Exec("CREATE TABLE Секция (Код_секции integer PRIMARY KEY, Код_класса_напряжения integer)");
  // Sections too are plain objects in this fixture, so Post stores only the common row and the
  // class row has to be inserted by hand.
  ComPtr<IPowerObject> section = highRU->AddChild(potSection);
  section->Post();
  Exec(QString("INSERT INTO Секция (Код_секции, Код_класса_напряжения) VALUES (%1, 5)").arg(section->Id()));
  // The same object now answers 5 instead of 6 without a reload, so the class is asked for anew on
  // each call.
  EXPECT_EQ(fresh->UnomID(), 5);
}

// The base list takes indices 0 to 16 and the substation adds six at 17 to 22, which makes 23.
TEST_F(SubStationTest, GenericPropertiesFollowTheBaseList) {
  ComPtr<IPowerSubStation> s = Add<IPowerSubStation>(potSubStation);
  ASSERT_EQ(s->PropertyCount(), 23);
  const char* names[] = {"Код_типа_подстанции", "Тип_подстанции", "Оперативное_обслуживание",
                         "Вид_связи",           "Адрес",          "Номинальный_ток"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s->PropertyNames(17 + i), QString::fromUtf8(names[i])) << i;
  EXPECT_EQ(s->PropertyNames(4), "Наименование");

  // Properties can be written by name or by index, and the text "4" is converted to the integer
  // type code.
  s->SetProperties(TVariant(QStringLiteral("Код_типа_подстанции")), TVariant(QStringLiteral("4")));
  s->SetProperties(TVariant(19), TVariant(QStringLiteral("выездная бригада")));
  s->SetProperties(TVariant(QStringLiteral("Вид_связи")), TVariant(QStringLiteral("телефон")));
  s->SetProperties(TVariant(22), TVariant(400.5));
  s->SetProperties(TVariant(4), TVariant(QStringLiteral("ТП-5")));
  EXPECT_EQ(s->StationTypeID(), 4);
  // The description is looked up from the code just set, before any save.
  EXPECT_EQ(s->Properties(TVariant(QStringLiteral("Тип_подстанции"))).ToString(), "ЗТП");
  EXPECT_EQ(s->OnlineService(), "выездная бригада");
  EXPECT_EQ(s->LinkType(), "телефон");
  EXPECT_EQ(s->Properties(TVariant(22)).ToDouble(), 400.5);
  EXPECT_EQ(s->Name(), "ТП-5");
  // An unknown name answers an empty variant instead of failing.
  EXPECT_TRUE(s->Properties(TVariant(QStringLiteral("нет такого"))).IsEmpty());
  s->Post();

  // A type added to the dictionary after it was first read is found.
  Exec("INSERT INTO Справочник_типов_подстанций VALUES (5, 'МТП')");
  s->SetStationTypeID(5);
  EXPECT_EQ(s->StationTypeDesc(), "МТП");
  // Back to the stored type. The object is not saved again, so the load below reads type 4 either
  // way.
  s->SetStationTypeID(4);

  // The description is read-only, yet writing it marks the object modified.
  ComPtr<IPowerSubStation> back = Load<IPowerSubStation>(s->Id());
  back->SetProperties(TVariant(18), TVariant(QStringLiteral("другое")));
  EXPECT_EQ(back->StationTypeDesc(), "ЗТП");
  EXPECT_TRUE(back->Modified());
  // A value that does not convert fails the call and changes nothing.
  EXPECT_ANY_THROW(back->SetProperties(TVariant(17), TVariant(QStringLiteral("x"))));
  // The conversion fails before the setter is reached, so the old type stays.
  EXPECT_EQ(back->StationTypeID(), 4);

  // The address through its text form (of a stored address).
  ComPtr<IPowerSubStation> other = Add<IPowerSubStation>(potSubStation);
  FillAddress(*other->Address());
  // The address needs a stored row, so that its text carries a real key.
  other->Post();
  // The text begins with the address key, closed by a semicolon. The last check cuts that part off
  // with section(';', 1), because the copy belongs to another row and has another key.
  const QString text = other->Properties(TVariant(21)).ToString();
  back->SetProperties(TVariant(QStringLiteral("Адрес")), TVariant(text));
  EXPECT_EQ(back->Address()->Estate(), "12");
  EXPECT_EQ(back->Address()->Housing(), "2");
  // The same address under the key of its own (not yet stored) row.
  EXPECT_EQ(back->Properties(TVariant(21)).ToString().section(';', 1), text.section(';', 1));
}

// The address row is written before the substation's row names its key. When the latter is
// refused, the rollback takes the address row away too, and the objects in memory must return to
// their state before the save.
TEST_F(SubStationTest, AFailedSaveLeavesTheAddressToBeWrittenAgain) {
  // The constraint sits on the substation's table, so the address itself is accepted and the save
  // fails only afterwards.
  Exec("ALTER TABLE Подстанция ADD CONSTRAINT Проба_Inom CHECK (Inom >= 0)");
  ComPtr<IPowerSubStation> s = Add<IPowerSubStation>(potSubStation);
  FillAddress(*s->Address());
  s->SetInom(-1);
  EXPECT_ANY_THROW(s->Post());
  // Removed at once, so that later tests do not meet it.
  Exec("ALTER TABLE Подстанция DROP CONSTRAINT Проба_Inom");
  EXPECT_EQ(s->Id(), -1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressBaseParts"), 0);
  // Both values matter for the next save: a key kept from the rolled back row would name a row
  // that is gone, and a cleared flag would let the address be skipped.
  EXPECT_EQ(s->Address()->AddressID(), 0);
  EXPECT_TRUE(s->Address()->Modified());

  s->SetInom(5);
  // Nothing is filled in again: the address that survived the failed save must be written now.
  s->Post();
  const int address = Scalar(QString("SELECT AddressID FROM Подстанция WHERE Код_подстанции = %1").arg(s->Id()));
  EXPECT_EQ(Text(QString("SELECT Estate FROM AddressBaseParts WHERE AddressID = %1").arg(address)), "12");
}

TEST_F(SubStationTest, AStorehouseHoldsItsVoltageClassInMemoryOnly) {
  ComPtr<IPowerStorage> st = Add<IPowerStorage>(potStorage);
  st->SetName("Склад №1");
  FillAddress(*st->Address());
  st->Post();
  ASSERT_GT(st->Id(), 0);
  st->SetUnomID(8);
  EXPECT_EQ(st->UnomID(), 8);
  // Unlike a substation, a storehouse is not marked by a new voltage class, so the next Post has
  // nothing to write and a load reads 0.
  EXPECT_FALSE(st->Modified());
  st->Post();

  ComPtr<IPowerStorage> back = Load<IPowerStorage>(st->Id());
  EXPECT_EQ(back->UnomID(), 0);
  EXPECT_EQ(back->Name(), "Склад №1");
  EXPECT_EQ(back->Address()->Estate(), "12");
  // The 17 base properties and the address at index 17.
  EXPECT_EQ(back->PropertyCount(), 18);
  EXPECT_EQ(back->PropertyNames(17), "Адрес");
  EXPECT_EQ(back->Properties(TVariant(QStringLiteral("Адрес"))).ToString(), back->Address()->AsString());
  back->SetProperties(TVariant(17), TVariant(QStringLiteral("0;")));  // the text of no address clears it
  EXPECT_TRUE(back->Modified());
  EXPECT_EQ(back->Address()->Estate(), "");
}

TEST_F(SubStationTest, AStationSavesAndLoadsItsCommonRowOnly) {
  // One class serves all five kinds, so the kind has to come back from the common row.
  for (PowerObjectTypesConstants type : {potPowerStation, potHydroStation, potNuclearStation, potPumpStation, potWell}) {
    ComPtr<IPowerStation> station = Add<IPowerStation>(type);
    ASSERT_TRUE(station) << ObjectKindNumber(type);
    station->SetName(QString("Станция %1").arg(ObjectKindNumber(type)));
    station->Post();
    ComPtr<IPowerStation> back = Load<IPowerStation>(station->Id());
    ASSERT_TRUE(back) << ObjectKindNumber(type);
    EXPECT_EQ(back->Name(), QString("Станция %1").arg(ObjectKindNumber(type)));
    EXPECT_EQ(back->ObjectTypeID(), type);
    EXPECT_FALSE(back->Modified());
    // Exactly the base list: a station adds no property of its own.
    EXPECT_EQ(back->PropertyCount(), 17);
  }
  // One common row for each of the five kinds.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 5);
}

}  // namespace
}  // namespace tavex
