/*
 * Checks the smaller apparatus kinds against a live database: each test inserts dictionary rows,
 * edits an object through its interface, posts it, then reads the columns directly or loads a
 * second object to see what was stored. The first object's own fields would not prove a save,
 * hence the second load. The last test removes class rows behind the objects' backs to check how
 * absence is handled. The property numbers used here rest on the 22 properties that come before a
 * kind's own.
 */
#include "objects/apparatus/apparatus_test_support.h"
#include "db/module/test_support.h"
#include "platform/automation/variant.h"

namespace tavex::apparatustest {
namespace {

class ApparatusKindsTest : public ApparatusTest {
 protected:
  // The base set-up runs first, then the dictionaries are emptied, so a test finds just the rows
  // it inserts. Ids are taken from RETURNING and not assumed, because deleting rows does not
  // restart a sequence.
  void SetUp() override {
    ApparatusTest::SetUp();
    for (const char* table :
         {"Справочник_типов_устройств_охлаждения", "Справочник_типов_маслонасосов", "Справочник_типов_вентиляторов",
          "Справочник_типов_радиаторов", "Справочник_типов_маслоочистителей", "Справочник_маслонаполненных_вводов",
          "Справочник_монолитных_вводов", "Справочник_марок_масла", "Спр_допоборудования",
          "Спр_классов_допоборудования", "Спр_групп_ТО_УРЗА"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
  }
};

TEST_F(ApparatusKindsTest, ACoolerStoresZeroTypesAsNullAndLoadsItsRecords) {
  ComPtr<IPowerOilCooler> cooler = Add<IPowerOilCooler>(potOilCooler);
  cooler->SetAirFanCount(3);  // a count without a type is kept as such
  cooler->Post();
  const int id = cooler->Id();
  const char* t = "Устройство_охлаждения_масла";
  const char* k = "Код_устройства";
  // Zero ids must reach the table as NULL, since no dictionary row stands behind them; the fan
  // count is a plain number and is stored as given.
  EXPECT_EQ(Column(t, k, id, "Код_типа_устройства_охлаждения"), "<null>");
  EXPECT_EQ(Column(t, k, id, "Код_типа_маслонасосов"), "<null>");
  EXPECT_EQ(Column(t, k, id, "Код_типа_вентиляторов"), "<null>");
  EXPECT_EQ(Column(t, k, id, "Код_типа_радиатора"), "<null>");
  EXPECT_EQ(Column(t, k, id, "Количество_вентиляторов"), "3");

  const int type = Scalar(
      "INSERT INTO Справочник_типов_устройств_охлаждения (Описание, Тепловой_поток, Масса) VALUES ('ДЦ-160', 160, "
      "1.5) RETURNING Код_типа_устройства_охлаждения");
  const int pump = Scalar(
      "INSERT INTO Справочник_типов_маслонасосов (Описание, Напор, Масса) VALUES ('ЭЦТ', 7, 80) RETURNING "
      "Код_типа_маслонасоса");
  const int fan = Scalar(
      "INSERT INTO Справочник_типов_вентиляторов (Описание, Напор) VALUES ('МЦ', 2) RETURNING Код_типа_вентилятора");
  const int radiator = Scalar(
      "INSERT INTO Справочник_типов_радиаторов (Форма, Количество_труб) VALUES ('Трубчатый', 12) RETURNING "
      "Код_типа_радиатора");
  cooler->SetCoolerTypeID(type);
  EXPECT_EQ(cooler->ModelID(), type);
  // Nothing has been posted since the type was set: the model text and the type's record follow
  // the setter itself.
  EXPECT_EQ(cooler->ModelString(), "ДЦ-160");
  EXPECT_DOUBLE_EQ(cooler->CoolerType().HeatFlow, 160);
  cooler->SetOilPumpTypeID(pump);
  cooler->SetAirFanTypeID(fan);
  cooler->SetRadiatorTypeID(radiator);
  cooler->SetOilPumpCount(2);
  cooler->Post();

  // A separate object filled from the database, so the values below come from the stored rows and
  // not from the setters above.
  ComPtr<IPowerOilCooler> loaded = Load<IPowerOilCooler>(id);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(loaded->CoolerTypeID(), type);
  EXPECT_EQ(loaded->CoolerType().Description, "ДЦ-160");
  EXPECT_EQ(loaded->OilPumpTypeID(), pump);
  EXPECT_DOUBLE_EQ(loaded->OilPumpType().Weight, 80);
  EXPECT_EQ(loaded->AirFanType().Description, "МЦ");
  EXPECT_EQ(loaded->AirFanType().Weight, 0);  // the fan catalogue has no weight
  EXPECT_EQ(loaded->RadiatorType().PipeCount, 12);
  EXPECT_EQ(loaded->OilPumpCount(), 2);
  EXPECT_EQ(loaded->AirFanCount(), 3);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Код_типа_радиатора"))).ToInteger(), radiator);
  // The same type again neither reloads nor marks the object modified.
  loaded->SetCoolerTypeID(type);
  EXPECT_FALSE(loaded->Modified());
  // A type without a row gives the empty record.
  loaded->SetCoolerTypeID(type + 100);
  // The dictionary was emptied in SetUp and then given one row, so type + 100 matches nothing. The
  // object is not posted afterwards, so this id stays out of the table.
  EXPECT_EQ(loaded->CoolerType().Description, "");
  EXPECT_EQ(loaded->CoolerType().HeatFlow, 0);
  EXPECT_TRUE(loaded->Modified());
  // Records cross automation as arrays of their fields.
  const TVariant record = OleGetProperty(loaded.get(), QStringLiteral("OilPumpType"));
  EXPECT_TRUE(record.IsArray());
}

TEST_F(ApparatusKindsTest, CoolersAndCleanersHaveNoVoltageClassWhateverTheirOwner) {
  ComPtr<IPowerObject> cooler = Info->Make(potOilCooler);
  ComPtr<IPowerObject> cleaner = Info->Make(potOilCleaner);
  const int owner = Scalar("INSERT INTO Объект (Код_типа_объекта) VALUES (61) RETURNING Код_объекта");
  // Neither object is posted: the owner id set in memory is all that could lead to a voltage
  // class.
  cooler->SetOwnerID(owner);
  cleaner->SetOwnerID(owner);
  EXPECT_EQ(cooler->UnomID(), 0);
  EXPECT_EQ(cleaner->UnomID(), 0);
}

TEST_F(ApparatusKindsTest, ACleanerKeepsItsTypeAndReportsItAsItsModel) {
  const int type = Scalar(
      "INSERT INTO Справочник_типов_маслоочистителей (Описание, Масса) VALUES ('ПСМ', 300) RETURNING "
      "Код_типа_маслоочистителя");
  ComPtr<IPowerOilCleaner> cleaner = Add<IPowerOilCleaner>(potOilCleaner);
  cleaner->SetCleanerTypeID(type);
  cleaner->Post();
  EXPECT_EQ(Column("Маслоочистительная_установка", "Код_маслоочистительной_установки", cleaner->Id(),
                   "Код_типа_маслоочистителя"),
            QString::number(type));
  ComPtr<IPowerOilCleaner> loaded = Load<IPowerOilCleaner>(cleaner->Id());
  EXPECT_EQ(loaded->CleanerTypeID(), type);
  EXPECT_EQ(loaded->ModelString(), "ПСМ");
  EXPECT_DOUBLE_EQ(loaded->CleanerType().Weight, 300);
  // Index 22 is the first number after the common properties 0 to 21, so it names the cleaner's
  // own first property. A property added to the common ones would move it.
  EXPECT_EQ(loaded->PropertyNames(22), "Код_типа_маслоочистителя");
  EXPECT_EQ(loaded->Properties(TVariant(22)).ToInteger(), type);
}

TEST_F(ApparatusKindsTest, ABushingTakesItsModelAndVoltageClassFromTheTypeOfItsKind) {
  const int oilType = Scalar(
      "INSERT INTO Справочник_маслонаполненных_вводов (Описание, Код_класса_напряжения) VALUES ('ГМЛБ-110', 6) "
      "RETURNING Код_маслонаполненного_ввода");
  const int solidType = Scalar(
      "INSERT INTO Справочник_монолитных_вводов (Описание) VALUES ('ИП-10') RETURNING Код_монолитного_ввода");
  for (PowerObjectTypesConstants type : {potOilInput, potSolidInput}) {
    ComPtr<IPowerInput> input = Add<IPowerInput>(type);
    // Both type ids are set on both kinds, so a kind that read the wrong one would show the
    // other's text, or class 6 where 0 is expected.
    input->SetOilInputTypeID(oilType);
    input->SetSolidInputTypeID(solidType);
    input->Post();
    ComPtr<IPowerInput> loaded = Load<IPowerInput>(input->Id());
    ASSERT_TRUE(loaded);
    // Both ids are kept whatever the kind.
    EXPECT_EQ(loaded->OilInputTypeID(), oilType);
    EXPECT_EQ(loaded->SolidInputTypeID(), solidType);
    if (type == potOilInput) {
      EXPECT_EQ(loaded->ModelID(), oilType);
      EXPECT_EQ(loaded->ModelString(), "ГМЛБ-110");
      EXPECT_EQ(loaded->UnomID(), 6);
    } else {
      EXPECT_EQ(loaded->ModelID(), solidType);
      EXPECT_EQ(loaded->ModelString(), "ИП-10");
      // The solid type was inserted without a voltage class, which reads as 0 even though the oil
      // type also set on this object has class 6.
      EXPECT_EQ(loaded->UnomID(), 0);
    }
  }
}

TEST_F(ApparatusKindsTest, ABushingPhaseIsOneCapitalLetterWrittenOnlyWhenItChanges) {
  // Gives the contact type set to 4 further down a row in its dictionary.
  dbtest::AddDictionaryRows("Справочник_типов_контактов", {4});
  ComPtr<IPowerInput> input = Add<IPowerInput>(potOilInput);
  EXPECT_EQ(input->Phase(), "");
  input->Post();
  const int id = input->Id();
  for (const char* column : {"Код_марки_масла", "Код_типа_контакта", "Код_маслонаполненного_ввода",
                             "Код_монолитного_ввода", "Фаза"})
    EXPECT_EQ(Column("Ввод", "Код_ввода", id, column), "<null>") << column;

  input->SetPhase(QStringLiteral("b"));
  EXPECT_EQ(input->Phase(), "B");
  EXPECT_TRUE(input->Modified());
  input->Post();
  EXPECT_EQ(Column("Ввод", "Код_ввода", id, "Фаза"), "B");
  // The save above cleared the modified flag, so setting the letter already held must leave it
  // clear.
  input->SetPhase(QStringLiteral("B"));
  EXPECT_FALSE(input->Modified());
  // Two letters come in and one is kept: "cn" is cut to its first letter and raised to "C".
  input->SetPhase(QStringLiteral("cn"));
  EXPECT_EQ(input->Phase(), "C");
  input->SetProperties(TVariant(QStringLiteral("Фаза")), TVariant(QStringLiteral("a")));
  // Index 26 is the number of the property just set by name, so both ways of addressing it meet in
  // the same field.
  EXPECT_EQ(input->Properties(TVariant(26)).ToString(), "A");

  // The letter is assigned only when it differs from the stored one.
  Exec("CREATE TABLE IF NOT EXISTS Тест_фаза (n integer)");
  // The counter table may remain from an earlier run, so it is emptied and restarted at a single
  // row holding 0.
  Exec("DELETE FROM Тест_фаза");
  Exec("INSERT INTO Тест_фаза VALUES (0)");
  // The trigger function must return NEW: a BEFORE row trigger that returns NULL makes PostgreSQL
  // skip the update, and the contact type would not be stored.
  Exec("CREATE OR REPLACE FUNCTION тест_фаза() RETURNS trigger AS $$ BEGIN UPDATE Тест_фаза SET n = n + 1; "
       "RETURN NEW; END $$ LANGUAGE plpgsql");
  // CREATE TRIGGER fails if the name is taken, as it would be after a run that stopped before the
  // drop at the end.
  Exec("DROP TRIGGER IF EXISTS тест_фаза ON Ввод");
  // UPDATE OF fires when the statement's SET list names the column, even if the value stays the
  // same. The counter therefore shows whether the letter was written at all, which reading the
  // column could not.
  Exec("CREATE TRIGGER тест_фаза BEFORE UPDATE OF Фаза ON Ввод FOR EACH ROW EXECUTE FUNCTION тест_фаза()");
  // The object holds "A" from the property above while the row still has "B". Going back to "B"
  // makes the letter equal to the stored one, and the contact type gives the save something else
  // to write.
  input->SetPhase(QStringLiteral("B"));
  input->SetContactTypeID(4);
  input->Post();
  EXPECT_EQ(Scalar("SELECT n FROM Тест_фаза"), 0);
  // Proves that the row was updated, so the zero count does not come from a save that wrote
  // nothing.
  EXPECT_EQ(Column("Ввод", "Код_ввода", id, "Код_типа_контакта"), "4");

  // A row whose letter is empty keeps the letter the object holds.
  Exec(QString("UPDATE Ввод SET Фаза = NULL WHERE Код_ввода = %1").arg(id));
  input->Refresh();
  EXPECT_EQ(input->Phase(), "B");
  EXPECT_FALSE(input->Modified());
  // The trigger belongs to the table and not to this test, so it would go on counting other
  // updates of the letter.
  Exec("DROP TRIGGER тест_фаза ON Ввод");
}

TEST_F(ApparatusKindsTest, AdditionalEquipmentReadsItsTypeAndClassAtEveryCall) {
  const int cls = Scalar(
      "INSERT INTO Спр_классов_допоборудования (Описание) VALUES ('Компрессоры') RETURNING Код_класса_допоборудования");
  const int typeA = Scalar(
      "INSERT INTO Спр_допоборудования (Описание, Код_класса_допоборудования) VALUES ('Компрессор К-2', " +
      QString::number(cls) + ") RETURNING Код_типа_допоборудования");
  // This type names no class, which must read back as class 0.
  const int typeB = Scalar(
      "INSERT INTO Спр_допоборудования (Описание) VALUES ('Без класса') RETURNING Код_типа_допоборудования");
  const int group = Scalar(
      "INSERT INTO Спр_групп_ТО_УРЗА (Наименование, Длина_цикла, Первый_цикл) VALUES ('Группа I', 6, 'К1-В') "
      "RETURNING Код_группы_ТО");

  ComPtr<IPowerAdditionalEquipment> eq = Add<IPowerAdditionalEquipment>(potAdditionalEquipment);
  eq->Post();
  const int id = eq->Id();
  EXPECT_EQ(Column("Доп_оборудование", "Код_допоборудования", id, "Код_типа_допоборудования"), "<null>");
  EXPECT_EQ(Column("Доп_оборудование", "Код_допоборудования", id, "Код_группы_ТО"), "<null>");
  EXPECT_EQ(eq->ServiceGroup().GroupName, "");

  // The type's texts follow at once, before any save.
  eq->SetEqTypeID(typeA);
  EXPECT_EQ(eq->EqTypeString(), "Компрессор К-2");
  EXPECT_EQ(eq->ModelString(), "Компрессор К-2");
  EXPECT_EQ(eq->ModelID(), typeA);
  EXPECT_EQ(eq->EqClassID(), cls);
  eq->SetEqTypeID(typeB);
  EXPECT_EQ(eq->EqClassID(), 0);
  // The text is changed behind the object, whose type id stays the same. The new text can appear
  // just because the dictionary is read at the call.
  Exec(QString("UPDATE Спр_допоборудования SET Описание = 'Переименован' WHERE Код_типа_допоборудования = %1")
           .arg(typeB));
  EXPECT_EQ(eq->EqTypeString(), "Переименован");

  eq->SetServiceGroupID(group);
  EXPECT_EQ(eq->ServiceGroup().GroupName, "Группа I");
  // Unlike the type's texts, these come from the record loaded when the group id was set.
  EXPECT_EQ(eq->ServiceGroup().CycleDuration, 6);
  eq->Post();
  ComPtr<IPowerAdditionalEquipment> loaded = Load<IPowerAdditionalEquipment>(id);
  EXPECT_EQ(loaded->EqTypeID(), typeB);
  EXPECT_EQ(loaded->ServiceGroupID(), group);
  EXPECT_EQ(loaded->ServiceGroup().FirstCycle, "К1-В");
  EXPECT_FALSE(loaded->Modified());
  // Setting the same id returns before the record is loaded or the flag is set.
  loaded->SetServiceGroupID(group);
  EXPECT_FALSE(loaded->Modified());
  // A group without a row: modified, and an empty record.
  loaded->SetServiceGroupID(group + 50);
  EXPECT_TRUE(loaded->Modified());
  EXPECT_EQ(loaded->ServiceGroup().GroupName, "");

  // 22 common properties and 2 of its own make 24, so the type is at 22 and the group at 23, the
  // last index.
  EXPECT_EQ(loaded->PropertyCount(), 24);
  EXPECT_EQ(loaded->PropertyNames(23), "Код_группы_ТО");
  // The object above is already modified, so a new one is loaded to show that setting a property
  // is what raises the flag.
  ComPtr<IPowerAdditionalEquipment> fresh = Load<IPowerAdditionalEquipment>(id);
  // The value arrives as text and is converted to the integer 5 on its way to the type setter.
  fresh->SetProperties(TVariant(22), TVariant(QStringLiteral("5")));
  EXPECT_EQ(fresh->EqTypeID(), 5);
  EXPECT_TRUE(fresh->Modified());
}

// Each kind whose class row is gone loads as absent (id 0) without deleting
// anything; its next save stores a new object under a fresh GUID. A row
// another session adds meanwhile is found by the next load.
TEST_F(ApparatusKindsTest, AKindWithoutItsClassRowLoadsAsAbsentAndDeletesNothing) {
  // Names the class table and its key column for a kind, so the same steps can run on each.
  struct TKindTable {
    PowerObjectTypesConstants Type;
    const char* Table;
    const char* Key;
  };
  for (const TKindTable& k : {TKindTable{potOilCooler, "Устройство_охлаждения_масла", "Код_устройства"},
                              TKindTable{potOilCleaner, "Маслоочистительная_установка",
                                         "Код_маслоочистительной_установки"},
                              TKindTable{potSolidInput, "Ввод", "Код_ввода"},
                              TKindTable{potAdditionalEquipment, "Доп_оборудование", "Код_допоборудования"}}) {
    SCOPED_TRACE(k.Table);
    ComPtr<IPowerObject> o = Info->Make(k.Type);
    o->SetName(QStringLiteral("Сирота"));
    o->Post();
    const int id = o->Id();
    // Kept from the first object, to compare with the one the orphan gets when it is saved.
    const QString guid = o->GUID();
    // Just the class row goes; the rows in Объект and Оборудование stay, so the object can still
    // be found by its id.
    Exec(QString("DELETE FROM %1 WHERE %2 = %3").arg(k.Table, k.Key).arg(id));

    ComPtr<IPowerObject> orphan = Info->ObjectByID(id);
    ASSERT_TRUE(orphan);
    // The load still returns an object, but with id 0 and marked modified, so a later save treats
    // it as new.
    EXPECT_EQ(orphan->Id(), 0);
    EXPECT_TRUE(orphan->Modified());
    // Both common rows must survive the load: absence is a state of the object in memory and not a
    // reason to clean up the database.
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Оборудование WHERE Код_оборудования = %1").arg(id)), 1);

    // Added by another session: the next load finds it.
    Exec(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(k.Table, k.Key).arg(id));
    ComPtr<IPowerObject> found = Info->ObjectByID(id);
    EXPECT_EQ(found->Id(), id);
    EXPECT_FALSE(found->Modified());

    // The orphan saves as a new object under a GUID of its own.
    orphan->Post();
    EXPECT_GT(orphan->Id(), id);
    EXPECT_NE(orphan->GUID(), guid);
    // One row still carries the old GUID: the first object kept it, and the orphan's save did not
    // add a second.
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE GUID = '%1'").arg(guid)), 1);
  }
}

}  // namespace
}  // namespace tavex::apparatustest
