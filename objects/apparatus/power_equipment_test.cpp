/*
 * Exercises the equipment layer common to the apparatus kinds against a live database. The tests
 * save an object through Post, then look at the raw columns or at a second object loaded by id, so
 * that memory and storage are checked separately. A trigger and a check constraint, added once for
 * the suite, make an unwanted UPDATE or a refused class row visible. The later tests cover the
 * numbering of the generic properties, late-bound access, and the inspector rows that are filled
 * from an object and written back to it.
 */
#include "objects/apparatus/power_equipment.h"
#include "db/module/test_support.h"

#include "controls/properties/combo_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "objects/apparatus/apparatus_test_support.h"
#include "platform/automation/variant.h"

namespace tavex::apparatustest {
namespace {

class EquipmentTest : public ApparatusTest {
 protected:
  static void SetUpTestSuite() {
    // The base set-up has to come first: the statements below attach a trigger and a constraint to
    // tables that must already exist.
    ApparatusTest::SetUpTestSuite();
    // Counts the updates of "Оборудование": a new object's row must be
    // inserted, never updated.
    Exec("CREATE TABLE Тест_обновления (n integer)");
    // The trigger only increments, so a row has to be there from the start; on an empty table its
    // UPDATE would match nothing and no count would be kept.
    Exec("INSERT INTO Тест_обновления VALUES (0)");
    // The increment belongs to the transaction of the update that fired it, so a save that is
    // rolled back takes its count back too. A BEFORE trigger must return NEW, or PostgreSQL would
    // skip the row's update.
    Exec("CREATE FUNCTION тест_обновление() RETURNS trigger AS $$ BEGIN UPDATE Тест_обновления SET n = n + 1; "
         "RETURN NEW; END $$ LANGUAGE plpgsql");
    // FOR EACH ROW counts rows really updated: an UPDATE that matches no row leaves the counter
    // alone.
    Exec("CREATE TRIGGER тест_оборудование BEFORE UPDATE ON Оборудование FOR EACH ROW "
         "EXECUTE FUNCTION тест_обновление()");
    // A cooler with a negative pump count breaks its class row inside the save.
    Exec("ALTER TABLE Устройство_охлаждения_масла ADD CONSTRAINT тест_насосы CHECK (Количество_маслонасосов >= 0)");
  }
  void SetUp() override {
    ApparatusTest::SetUp();
    // The counter table lives as long as the suite, so each test has to start it again from 0.
    Exec("UPDATE Тест_обновления SET n = 0");
    // The catalogues are emptied because tests compare whole lists, such as the factory names
    // offered by the inspector's combo.
    Exec("DELETE FROM Справочник_заводов_изготовителей");
    Exec("DELETE FROM DictClimaticAllocations");
    Exec("DELETE FROM Справочник_категорий_размещения");
  }
  static int Updates() { return Scalar("SELECT n FROM Тест_обновления"); }
  // The column name is pasted into the SQL as it stands, so pass a plain column name. A NULL comes
  // back as the text "<null>", which tells it from an empty string.
  static QString EquipmentColumn(int id, const char* column) {
    return Text(QString("SELECT %1 FROM Оборудование WHERE Код_оборудования = %2").arg(column).arg(id));
  }
};

TEST_F(EquipmentTest, ANewCoolerIsStoredInThreeRowsAndItsEquipmentRowIsInserted) {
  ComPtr<IPowerOilCooler> cooler = Add<IPowerOilCooler>(potOilCooler);
  ASSERT_TRUE(cooler);
  // The apostrophe would end an unescaped SQL literal, and the number sign lies outside ASCII;
  // both have to come back unchanged.
  cooler->SetFactoryNumber(QStringLiteral("№ 7'1"));
  cooler->Post();
  const int id = cooler->Id();
  ASSERT_GT(id, 0);
  EXPECT_FALSE(cooler->Modified());
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
  EXPECT_EQ(EquipmentColumn(id, "Заводской_номер"), "№ 7'1");
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Устройство_охлаждения_масла WHERE Код_устройства = %1").arg(id)), 1);
  // Zero updates shows that the row went in with its values at once, not as a blank row filled in
  // by a second statement.
  EXPECT_EQ(Updates(), 0);

  // Not modified: nothing is written.
  cooler->Post();
  EXPECT_EQ(Updates(), 0);
  // A stored object's equipment row is updated in place.
  cooler->SetFactoryID(0);
  // The factory id set above equals the one already held, so this changed number is what gives the
  // next Post something to write.
  cooler->SetFactoryNumber(QStringLiteral("8"));
  cooler->Post();
  // Exactly one: a delete followed by an insert would leave 0, and writing the row twice would
  // give 2.
  EXPECT_EQ(Updates(), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Оборудование"), 1);
  EXPECT_EQ(EquipmentColumn(id, "Заводской_номер"), "8");
}

TEST_F(EquipmentTest, AFailedClassRowLeavesNoRowAndTheObjectNewAndModified) {
  ComPtr<IPowerOilCooler> cooler = Add<IPowerOilCooler>(potOilCooler);
  cooler->SetName(QStringLiteral("Охладитель"));
  cooler->SetOilPumpCount(-1);
  // The constraint refuses the class row, so the empty tables checked next show that the common,
  // equipment and archive rows are undone together with it.
  EXPECT_THROW(cooler->Post(), Exception);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Оборудование"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Устройство_охлаждения_масла"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);
  EXPECT_TRUE(cooler->Modified());
  // An id below 1 marks the object as new. Had the failed save left its id behind, the next Post
  // would try to update a row that does not exist.
  EXPECT_LT(cooler->Id(), 1);
  EXPECT_EQ(cooler->OilPumpCount(), -1);

  // Mended, the same object saves as a new one.
  cooler->SetOilPumpCount(2);
  cooler->Post();
  EXPECT_GT(cooler->Id(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Оборудование"), 1);
}

TEST_F(EquipmentTest, ZeroIdsAndNoDateAreStoredAsNullAndGivenValuesReadBack) {
  const int factory =
      Scalar("INSERT INTO Справочник_заводов_изготовителей (Наименование) VALUES ('Уралэлектро') RETURNING Код_завода");
  const int climatic = Scalar("INSERT INTO DictClimaticAllocations (Description) VALUES ('УХЛ1') RETURNING ID");
  const int actual =
      Scalar("INSERT INTO Справочник_категорий_размещения (Описание) VALUES ('На открытом воздухе') "
             "RETURNING Код_категории_размещения");
  ComPtr<IPowerOilCleaner> cleaner = Add<IPowerOilCleaner>(potOilCleaner);
  cleaner->Post();
  const int id = cleaner->Id();
  // In memory these are zero ids, a zero date and an empty text. Stored as 0, an id would point at
  // a catalogue row that is not there.
  for (const char* column : {"Код_завода", "ClimaticAllocationID", "ActualAllocationID", "Дата_изготовления",
                             "Заводской_номер"})
    EXPECT_EQ(EquipmentColumn(id, column), "<null>") << column;
  EXPECT_EQ(cleaner->FactoryString(), "");
  EXPECT_EQ(cleaner->ClimaticAllocationString(), "");

  // A TDateTime counts days from 30 December 1899, so midnight of 5 April 2019 is 43560 with no
  // fraction.
  const TDateTime made = QDateTimeToDateTime(QDateTime(QDate(2019, 4, 5), QTime(0, 0)));
  cleaner->SetFactoryID(factory);
  cleaner->SetClimaticAllocationID(climatic);
  cleaner->SetActualAllocationID(actual);
  cleaner->SetMadeDate(TOleDate{made});
  cleaner->Post();

  // A second object is loaded so that the values come from the database and not from the fields
  // set above.
  ComPtr<IPowerOilCleaner> loaded = Load<IPowerOilCleaner>(id);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(loaded->FactoryID(), factory);
  EXPECT_EQ(loaded->FactoryString(), "Уралэлектро");
  EXPECT_EQ(loaded->ClimaticAllocationID(), climatic);
  EXPECT_EQ(loaded->ClimaticAllocationString(), "УХЛ1");
  EXPECT_EQ(loaded->ActualAllocationID(), actual);
  EXPECT_EQ(loaded->ActualAllocationString(), "На открытом воздухе");
  EXPECT_DOUBLE_EQ(loaded->MadeDate().Value, made);
  // Equal values do not mark the object modified.
  loaded->SetFactoryID(factory);
  // The number was not given, so the column is NULL; a null string must compare equal to what was
  // loaded from it.
  loaded->SetFactoryNumber(QString());
  loaded->SetMadeDate(TOleDate{made});
  EXPECT_FALSE(loaded->Modified());
}

TEST_F(EquipmentTest, GenericPropertiesOfTheBaseFollowTheCommonOnesInEveryKind) {
  dbtest::AddDictionaryRows("Справочник_заводов_изготовителей", {12});
  ComPtr<IPowerObject> bare = Info->Make(kBareEquipmentType);
  // 22 properties have the indices 0 to 21: 0 to 16 are the common ones and 17 to 21 belong to the
  // equipment layer.
  EXPECT_EQ(bare->PropertyCount(), 22);
  EXPECT_EQ(bare->PropertyNames(16), "Альтернативное имя");
  EXPECT_EQ(bare->PropertyNames(17), "Дата_изготовления");
  EXPECT_EQ(bare->PropertyNames(21), "Код_места_установки");

  // Every kind keeps 17 to 21 and puts its own after them.
  struct TKindCount {
    PowerObjectTypesConstants Type;
    int32_t Count;
    const char* FirstOwn;
  };
  // Each count is the base's 22 plus the kind's own: 6, 1, 5 and 2 here. The first own property
  // therefore has index 22 in each of these kinds.
  for (const TKindCount& k : {TKindCount{potOilCooler, 28, "Код_типа_устройства_охлаждения"},
                              TKindCount{potOilCleaner, 23, "Код_типа_маслоочистителя"},
                              TKindCount{potOilInput, 27, "Код_типа_контакта"},
                              TKindCount{potAdditionalEquipment, 24, "Код_типа_допоборудования"}}) {
    SCOPED_TRACE(ObjectKindNumber(k.Type));
    ComPtr<IPowerObject> o = Info->Make(k.Type);
    EXPECT_EQ(o->PropertyCount(), k.Count);
    EXPECT_EQ(o->PropertyNames(19), "Код_завода");
    EXPECT_EQ(o->PropertyNames(22), k.FirstOwn);
  }

  ComPtr<IPowerEquipment> cooler = Add<IPowerEquipment>(potOilCooler);
  cooler->SetFactoryID(12);
  cooler->SetFactoryNumber(QStringLiteral("A-1"));
  cooler->Post();
  ComPtr<IPowerEquipment> loaded = Load<IPowerEquipment>(cooler->Id());
  // The names are read and dropped on purpose: the walk must not mark the object modified, which
  // is checked below.
  for (int i = 0; i < loaded->PropertyCount(); ++i) loaded->PropertyNames(i);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Код_завода"))).ToInteger(), 12);
  EXPECT_EQ(loaded->Properties(TVariant(18)).ToString(), "A-1");
  // Names are matched with their case. A name that is not found gives an empty variant and raises
  // nothing.
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("код_завода"))).VarType(), varEmpty);
  EXPECT_FALSE(loaded->Modified());

  // Writes go through the setters: an equal value changes nothing, a text
  // that is no date fails and keeps the date.
  loaded->SetProperties(TVariant(QStringLiteral("Код_завода")), TVariant(QStringLiteral("12")));
  // The text "12" became the integer 12 before it was compared with the factory id already held.
  EXPECT_FALSE(loaded->Modified());
  EXPECT_THROW(loaded->SetProperties(TVariant(17), TVariant(QStringLiteral("не дата"))), Exception);
  EXPECT_EQ(loaded->MadeDate().Value, 0);
  EXPECT_FALSE(loaded->Modified());
  loaded->SetProperties(TVariant(QStringLiteral("Код_места_установки")), TVariant(3));
  // Id 3 has no row in the catalogue that SetUp emptied; the setter takes it all the same, and
  // nothing is posted afterwards.
  EXPECT_EQ(loaded->ActualAllocationID(), 3);
  EXPECT_TRUE(loaded->Modified());
  // Indices below the base's go to the common object.
  loaded->SetProperties(TVariant(4), TVariant(QStringLiteral("Имя")));
  EXPECT_EQ(loaded->Name(), "Имя");
}

TEST_F(EquipmentTest, TheBaseHasNoModelAndIsReachedLateBound) {
  ComPtr<IPowerEquipment> bare = Add<IPowerEquipment>(kBareEquipmentType);
  EXPECT_EQ(bare->ModelID(), 0);
  EXPECT_EQ(bare->ModelString(), "");
  // On the bare base the setter has no effect: the model id still reads 0.
  bare->SetModelID(5);
  EXPECT_EQ(bare->ModelID(), 0);

  bare->SetFactoryNumber(QStringLiteral("X"));
  // The property is found by its name at run time, as a script would do it, and must give what the
  // typed setter stored.
  EXPECT_EQ(OleGetProperty(bare.get(), QStringLiteral("FactoryNumber")).ToString(), "X");
  OleSetProperty(bare.get(), QStringLiteral("Name"), TVariant(QStringLiteral("Агрегат")));
  EXPECT_EQ(bare->Name(), "Агрегат");
  EXPECT_EQ(OleGetProperty(bare.get(), QStringLiteral("ModelString")).ToString(), "");
}

// Adds a property tree to the fixture. GoogleTest builds a new fixture object for each test, so
// the tree starts empty every time.
class EquipmentInspectorTest : public EquipmentTest {
 protected:
  // Index is the generic property index: 17 for the date, 18 for the factory number, 19 for the
  // factory. Finding a row by its ids does not depend on the order of display.
  TProperty* Row(int32_t Index) const {
    return Rows.Find(EquipmentPropertyId(), ObjectGroupPropertyId(), Index, 0);
  }
  TRootProperties Rows;
};

TEST_F(EquipmentInspectorTest, TheThreeRowsCarryTheirIdsAndShowTheStoredValues) {
  Exec("ALTER TABLE Справочник_заводов_изготовителей ADD COLUMN IF NOT EXISTS Скрытое boolean");
  const int a = Scalar(
      "INSERT INTO Справочник_заводов_изготовителей (Наименование, Скрытое) VALUES ('Альфа', false) RETURNING Код_завода");
  // The id is dropped because this factory serves only as the one that must be missing from the
  // list.
  Scalar("INSERT INTO Справочник_заводов_изготовителей (Наименование, Скрытое) VALUES ('Скрытый', true) "
         "RETURNING Код_завода");
  // The hidden flag is left NULL here, and the factory is still expected in the list: only a true
  // flag hides it.
  const int b = Scalar(
      "INSERT INTO Справочник_заводов_изготовителей (Наименование) VALUES ('Бета') RETURNING Код_завода");

  ComPtr<IPowerEquipment> cooler = Add<IPowerEquipment>(potOilCooler);
  auto* impl = dynamic_cast<TPowerEquipment*>(cooler.get());
  // Another group gets nothing.
  impl->AddEquipmentProperties(&Rows, ObjectGroupPropertyId() + 1);
  EXPECT_EQ(Rows.Count(), 0);

  impl->AddEquipmentProperties(&Rows, ObjectGroupPropertyId());
  ASSERT_EQ(Rows.Count(), 3);
  // The display order differs from the index order: factory (19), date (17), number (18).
  auto* combo = dynamic_cast<TPropertyIntCombo*>(Rows[0]);
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->Name(), "Завод-изготовитель");
  EXPECT_EQ(combo->Ids(), (TPropertyIds{EquipmentPropertyId(), ObjectGroupPropertyId(), 19, 0}));
  EXPECT_EQ(combo->Items(), (QStringList{"<не задано>", "Альфа", "Бета"}));
  EXPECT_EQ(combo->GetItemText(combo->Value()), "<не задано>");
  auto* date = dynamic_cast<TPropertyDateTime*>(Rows[1]);
  ASSERT_TRUE(date);
  EXPECT_EQ(date->Id3(), 17);
  EXPECT_TRUE(date->AllowNone());
  EXPECT_TRUE(date->None());
  EXPECT_FALSE(date->Interactive);
  auto* number = dynamic_cast<TPropertyText*>(Rows[2]);
  ASSERT_TRUE(number);
  EXPECT_EQ(number->Name(), "Заводской номер");
  EXPECT_EQ(number->Id3(), 18);
  EXPECT_FALSE(number->Interactive);

  // A stored factory is the selected item; a date below 0.1 still shows none.
  cooler->SetFactoryID(b);
  // 0.05 of a day is 72 minutes after day zero, so the value is not 0 and yet counts as no date.
  cooler->SetMadeDate(TOleDate{0.05});
  cooler->SetFactoryNumber(QStringLiteral("N5"));
  impl->AddEquipmentProperties(&Rows, ObjectGroupPropertyId());
  ASSERT_EQ(Rows.Count(), 3);  // the same rows, refilled in place
  combo = dynamic_cast<TPropertyIntCombo*>(Row(19));
  EXPECT_EQ(combo->GetItemText(combo->Value()), "Бета");
  EXPECT_TRUE(dynamic_cast<TPropertyDateTime*>(Row(17))->None());
  EXPECT_EQ(Row(18)->AsString(), "N5");
  (void)a;
}

TEST_F(EquipmentInspectorTest, EditingEachRowWritesThroughTheGenericProperties) {
  const int a = Scalar(
      "INSERT INTO Справочник_заводов_изготовителей (Наименование) VALUES ('Альфа') RETURNING Код_завода");
  ComPtr<IPowerEquipment> cooler = Add<IPowerEquipment>(potOilCooler);
  cooler->Post();
  ComPtr<IPowerEquipment> loaded = Load<IPowerEquipment>(cooler->Id());
  auto* impl = dynamic_cast<TPowerEquipment*>(loaded.get());
  impl->AddEquipmentProperties(&Rows, ObjectGroupPropertyId());
  EXPECT_FALSE(loaded->Modified());

  auto* combo = dynamic_cast<TPropertyIntCombo*>(Row(19));
  // The value is a position in the list, not a factory id: position 1 is "Альфа", and the object
  // must receive the id stored for it. Position 0 stands for id 0.
  combo->SetValue(1);
  EXPECT_TRUE(impl->SetEquipmentProperty(combo));
  EXPECT_EQ(loaded->FactoryID(), a);
  EXPECT_TRUE(loaded->Modified());
  combo->SetValue(0);
  EXPECT_TRUE(impl->SetEquipmentProperty(combo));
  EXPECT_EQ(loaded->FactoryID(), 0);

  auto* date = dynamic_cast<TPropertyDateTime*>(Row(17));
  const TDateTime made = QDateTimeToDateTime(QDateTime(QDate(2001, 2, 3), QTime(0, 0)));
  date->SetNone(false);
  date->SetDateTime(made);
  EXPECT_TRUE(impl->SetEquipmentProperty(date));
  EXPECT_DOUBLE_EQ(loaded->MadeDate().Value, made);
  // Emptied, the row stores no date.
  date->SetNone(true);
  EXPECT_TRUE(impl->SetEquipmentProperty(date));
  EXPECT_EQ(loaded->MadeDate().Value, 0);

  auto* number = dynamic_cast<TPropertyText*>(Row(18));
  number->SetText(QStringLiteral("SN-42"));
  EXPECT_TRUE(impl->SetEquipmentProperty(number));
  EXPECT_EQ(loaded->FactoryNumber(), "SN-42");

  // A row of another kind is not this layer's.
  TRootProperties other;
  // Name, group and index 18 all match the factory number row; only the first id differs, so that
  // id alone must keep "x" out of the object.
  TPropertyText* foreign =
      other.AddText(QStringLiteral("Заводской номер"), QStringLiteral("x"), {EquipmentPropertyId() + 1, ObjectGroupPropertyId(), 18});
  EXPECT_FALSE(impl->SetEquipmentProperty(foreign));
  EXPECT_EQ(loaded->FactoryNumber(), "SN-42");
}

}  // namespace
}  // namespace tavex::apparatustest
