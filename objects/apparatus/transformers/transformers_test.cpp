// Tap changers and power transformers of every winding kind on the test
// server: their rows, catalogue fallbacks, type and scheme choices, winding
// groups, voltage classes, units and the regulators their transformers find.

#include "objects/apparatus/transformers/factor_regulator.h"
#include "db/module/test_support.h"
#include "objects/apparatus/transformers/power_transformer.h"
#include "objects/apparatus/transformers/transformer_3w.h"
#include "objects/apparatus/transformers/transformers_test_support.h"
#include <limits>

#include "platform/automation/dispatch.h"
#include "platform/automation/variant.h"

namespace tavex::transformerstest {
namespace {

// SetUp registers this as the maker behind Info, so it decides which class a kind constant yields.
// A kind without a case gives an empty pointer instead of an error, so a new kind needs its case
// here before a test can create it.
ComPtr<TPowerObject> MakeTransformerKind(PowerObjectTypesConstants Type) {
  switch (Type) {
    case potPowerFactorRegulator: return MakeComObject<TPowerFactorRegulator>();
    case potTransformer2W: return MakeComObject<TPowerTransformer2W>();
    case potTransformer3W: return MakeComObject<TPowerTransformer3WProper>();
    case potTransformerSW: return MakeComObject<TPowerTransformerSW>();
    case potAutoTransformer: return MakeComObject<TPowerTransformerAuto>();
    case potLinearControl: return MakeComObject<TPowerLinearControl>();
    default: return {};
  }
}

// The suite set-up installs a log of inserts once, and SetUp empties that log and the catalogues
// before each test. A test can therefore reuse small keys such as type 1 and count only its own
// inserts.
class TransformersTest : public KindsTest {
 protected:
  // The base set-up has to come first, because a trigger can be created only on a table that
  // exists.
  static void SetUpTestSuite() {
    KindsTest::SetUpTestSuite();
    // Every insert into the rows of a save, with its transaction.
    Exec("CREATE TABLE Тест_вставки (n serial, Таблица varchar(100), Транзакция bigint)");
    // The function runs inside the transaction of the insert that fired it, so txid_current()
    // tells which save wrote the row. An insert that is rolled back takes its log entry with it.
    Exec("CREATE FUNCTION тест_вставка() RETURNS trigger AS $$ BEGIN INSERT INTO Тест_вставки (Таблица, "
         "Транзакция) VALUES (TG_TABLE_NAME, txid_current()); RETURN NEW; END $$ LANGUAGE plpgsql");
    // These are the tables a linear regulator is spread over, from the common object row down to
    // the row of its kind. The other kinds' own tables carry no trigger, so their last insert does
    // not appear in the log.
    for (const char* table : {"Объект", "Оборудование", "Трансформатор", "Линейный_регулятор"})
      Exec(QString("CREATE TRIGGER тест_%1 AFTER INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION тест_вставка()")
               .arg(QString::fromUtf8(table)));
  }
  void SetUp() override {
    KindsTest::SetUp();
    Info->SetMaker(&MakeTransformerKind);
    // Deleting from the log does not restart its serial column. Tests may rely on the order of n,
    // but not on its values.
    for (const char* table :
         {"Тест_вставки", "Справочник_двухобм_тр", "Справочник_трехобм_тр", "Справочник_тр_расщ_обм",
          "Справочник_автотрансформаторов", "Справочник_линейных_регуляторов", "Спр_отпаек_двухобм_тр",
          "Спр_отпаек_трехобм_тр", "Спр_отпаек_тр_расщ_обм", "DictTrans2WWindingGroups",
          "DictTrans3WWindingGroups", "DictTransAutoWindingGroups", "Справочник_схем_обмоток", "Справочник_типов_переключателей",
          "Справочник_марок_масла"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
  }
  // An owner of voltage class 8 (10 kV) through its catalogue type.
  int OwnerOfClass8() {
    // Key 90 stays clear of types 1 and 2, which the winding-group test inserts into this same
    // catalogue.
    Exec("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание, Unom_ВН, Код_класса_напряжения) "
         "VALUES (90, 'ТМ-10', 10, 8)");
    // The owner has to be posted before its id is returned, because the caller hands that id to
    // SetOwnerID.
    ComPtr<IPowerTransformer2W> owner = Add<IPowerTransformer2W>(potTransformer2W);
    owner->SetTransformerTypeID(90);
    owner->Post();
    return owner->Id();
  }
};

// The trigger log serves as evidence here: its order of n gives the order of the inserts, and its
// transaction numbers show whether they belong together.
TEST_F(TransformersTest, ANewLinearRegulatorInsertsItsFourRowsInOrderInOneTransaction) {
  ComPtr<IPowerLinearControl> r = Add<IPowerLinearControl>(potLinearControl);
  r->SetName(QStringLiteral("ЛР-1"));
  r->SetTurnRatio(12);
  r->Post();
  ASSERT_GT(r->Id(), 0);
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("SELECT Таблица, Транзакция FROM Тест_вставки ORDER BY n"));
  QStringList tables;
  // A set keeps one copy of equal numbers, so four inserts of one transaction leave a size of 1,
  // while a second transaction would make it 2.
  QSet<qint64> transactions;
  while (q.next()) {
    tables << q.value(0).toString();
    transactions.insert(q.value(1).toLongLong());
  }
  // The names are in lower case because PostgreSQL folds unquoted identifiers, and TG_TABLE_NAME
  // reports the folded name.
  EXPECT_EQ(tables, (QStringList{"объект", "оборудование", "трансформатор", "линейный_регулятор"}));
  EXPECT_EQ(transactions.size(), 1);
  EXPECT_EQ(Column("Линейный_регулятор", "Код_трансформатора", r->Id(), "Коэффициент_трансформации"), "12");
  // No type was chosen, and a type id of 0 goes into the row as null, not as the number 0.
  EXPECT_EQ(Column("Линейный_регулятор", "Код_трансформатора", r->Id(), "Код_типа_трансформатора"), "<null>");
}

// The generic property list still has a place for the winding group, at index 28, although this
// kind has none. Reading it gives 0 and writing it does nothing, so code that walks the list by
// index needs no special case.
TEST_F(TransformersTest, ALinearRegulatorReadsAllItsGenericPropertiesAndHasNoGroupOrScheme) {
  ComPtr<IPowerLinearControl> r = Add<IPowerLinearControl>(potLinearControl);
  r->Post();
  ComPtr<IPowerLinearControl> loaded = Load<IPowerLinearControl>(r->Id());
  ASSERT_EQ(loaded->PropertyCount(), 46);
  EXPECT_EQ(loaded->PropertyNames(45), "Snom");
  EXPECT_EQ(loaded->PropertyNames(37), "Код_класса_нагревостойкости");
  EXPECT_EQ(loaded->PropertyNames(28), "Код_группы_обмоток");
  // The walk covers indexes 0 to 45 and catches an index that is counted but cannot be read. The
  // trace names the failing index.
  for (int i = 0; i < loaded->PropertyCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NO_THROW(loaded->Properties(TVariant(i)));
  }
  EXPECT_EQ(loaded->Properties(TVariant(28)).ToInteger(), 0);
  EXPECT_EQ(loaded->WindingGroupDescription(), "");
  EXPECT_EQ(loaded->TappingSchemeID(), 0);
  EXPECT_EQ(loaded->TappingScheme().Description, "");
  // Writes of either are ignored.
  loaded->SetProperties(TVariant(28), TVariant(5));
  loaded->SetTappingSchemeID(3);
  EXPECT_EQ(loaded->WindingGroupID(), 0);
  EXPECT_EQ(loaded->TappingSchemeID(), 0);
  // An ignored write must not raise the modified flag either.
  EXPECT_FALSE(loaded->Modified());
}

// The class and the units are checked before and after the type choice, with an owner of another
// class present, so it shows which source wins.
TEST_F(TransformersTest, ALinearRegulatorTakesItsClassFromItsTypeAndKeepsItsTurnRatioOnATypeChoice) {
  Exec("INSERT INTO Справочник_линейных_регуляторов (Код_типа_трансформатора, Описание, Snom, Unom_ВН, Потери_КЗ, "
       "Потери_ХХ_min, Потери_ХХ_max, Iхх_min, Iхх_max) VALUES (1, 'ЛТМ-110', 16, 110, 80, 10, 12, 0.5, 0.7)");
  const int owner = OwnerOfClass8();
  ComPtr<IPowerLinearControl> r = Add<IPowerLinearControl>(potLinearControl);
  r->SetOwnerID(owner);
  // Without a type the class comes from the owner, 8, and class 8 gives 1.0 units.
  EXPECT_EQ(r->UnomID(), 8);
  EXPECT_DOUBLE_EQ(r->CalculateUnits(), 1.0);
  r->SetTurnRatio(7);
  r->SetTransformerTypeID(1);
  // The catalogue row names no voltage class, so 6 is derived from its rating of 110 kV. It takes
  // precedence over the owner's 8, and the units rise from 1.0 to 7.8.
  EXPECT_EQ(r->UnomID(), 6);
  EXPECT_DOUBLE_EQ(r->CalculateUnits(), 7.8);
  // The turn ratio of 7 was set before the type and must survive it, unlike the losses and
  // currents, which the type supplies.
  EXPECT_EQ(r->TurnRatio(), 7);
  EXPECT_DOUBLE_EQ(r->ShortCircuitLeakage(), 80);
  EXPECT_DOUBLE_EQ(r->Iidle_max(), 0.7);
  EXPECT_DOUBLE_EQ(r->Snom(), 16);
  r->Post();
  // The type choice copied 0.5 into the object's own value, so the save stores it in the
  // regulator's row.
  EXPECT_EQ(Column("Линейный_регулятор", "Код_трансформатора", r->Id(), "Iхх_min"), "0.5");
  // An own value of 0 falls back to the type; the stored value stays 0.
  r->SetIidle_min(0);
  r->Post();
  ComPtr<IPowerLinearControl> loaded = Load<IPowerLinearControl>(r->Id());
  EXPECT_DOUBLE_EQ(loaded->Iidle_min(), 0.5);
  EXPECT_EQ(Column("Линейный_регулятор", "Код_трансформатора", r->Id(), "Iхх_min"), "0");
  EXPECT_EQ(loaded->ModelString(), "ЛТМ-110");
  // Index 45 is named Snom, and index 22 must give the same value, so the rating can be read at
  // two places in the list.
  EXPECT_DOUBLE_EQ(loaded->Properties(TVariant(45)).ToDouble(), loaded->Properties(TVariant(22)).ToDouble());
}

// Choosing a type copies its values into the object, which would hide the fallback. The test
// therefore overwrites the copies with zeros before it expects the type's values.
TEST_F(TransformersTest, ATwoWindingTransformerFallsBackToItsTypeBelowTheThreshold) {
  Exec("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание, Snom, Unom_ВН, Код_класса_напряжения, "
       "Uk, Iхх, Потери_ХХ, Потери_КЗ, ClimaticAllocationID) VALUES (1, 'ТДН-16000/110', 16, 115, 6, 10.5, 0.7, 18, "
       "85, 4)");
  ComPtr<IPowerTransformer2W> t = Add<IPowerTransformer2W>(potTransformer2W);
  t->SetTransformerTypeID(1);
  // The type's values were copied; own values of 0 and 5e-8 still read the
  // type's, 2e-7 is the object's own.
  const struct {
    double Own;
    double Read;
  } cases[] = {{0, 10.5}, {5e-8, 10.5}, {-5e-8, 10.5}, {2e-7, 2e-7}, {6, 6}};
  // The magnitude decides, not the sign: 5e-8 and -5e-8 are both below 1e-7 and read 10.5, while
  // 2e-7 is above it and is returned unchanged.
  for (const auto& c : cases) {
    t->SetUk(c.Own);
    EXPECT_DOUBLE_EQ(t->Uk(), c.Read) << c.Own;
  }
  t->SetUk(0);
  t->SetIdleCurrent(0);
  t->SetIdleLeakage(0);
  t->SetShortCircuitLeakage(0);
  t->SetSnom(0);
  t->SetClimaticAllocationID(0);
  EXPECT_DOUBLE_EQ(t->IdleCurrent(), 0.7);
  EXPECT_DOUBLE_EQ(t->IdleLeakage(), 18);
  EXPECT_DOUBLE_EQ(t->ShortCircuitLeakage(), 85);
  EXPECT_DOUBLE_EQ(t->Snom(), 16);
  // The climatic category is an id, and 0 means none is given, so the type's 4 is returned.
  EXPECT_EQ(t->ClimaticAllocationID(), 4);
  // Access by name has to give the same fallback as the typed getter.
  EXPECT_DOUBLE_EQ(t->Properties(TVariant(QStringLiteral("Iхх"))).ToDouble(), 0.7);
  t->Post();
  // The own values are stored, not the type's.
  EXPECT_EQ(Column("Двухобмоточный_трансформатор", "Код_трансформатора", t->Id(), "Uк"), "0");
  // The rated power belongs to the row shared by the transformer kinds, while Uk is stored in the
  // two-winding row, so the two checks look in different tables.
  EXPECT_EQ(Column("Трансформатор", "Код_трансформатора", t->Id(), "Snom"), "0");
  ComPtr<IPowerTransformer2W> loaded = Load<IPowerTransformer2W>(t->Id());
  // The row holds 0, so 10.5 can come only from the type record read during the load.
  EXPECT_DOUBLE_EQ(loaded->Uk(), 10.5);
  EXPECT_DOUBLE_EQ(loaded->Snom(), 16);
  EXPECT_EQ(loaded->PropertyCount(), 44);
  EXPECT_EQ(loaded->PropertyNames(43), "Iхх");
  // A 115 kV rating is of the 110 kV class.
  EXPECT_DOUBLE_EQ(loaded->CalculateUnits(), 7.8);
}

// The steps run in a fixed order: scheme, save, type, save, scheme again. The type choice clears
// the scheme id, so a scheme meant to last has to be set after the type.
TEST_F(TransformersTest, ATypeChoiceCopiesItsValuesAndResetsTheSchemeWhichAppliesItsHighSideTaps) {
  dbtest::AddDictionaryRows("DictClimaticAllocations", {1, 3});
  Exec("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание, Snom, Unom_ВН, Uk, Iхх, Потери_ХХ, "
       "Потери_КЗ, ClimaticAllocationID) VALUES (1, 'ТМ-630', 0.63, 10, 5.5, 2, 1.3, 7.6, 3)");
  Exec("INSERT INTO Спр_отпаек_двухобм_тр (Код_схемы_отпаек, Описание, Код_типа_трансформатора, "
       "ВН_число_переключ_плюс, ВН_число_переключ_минус, ВН_процент_отпайки_плюс, ВН_процент_отпайки_минус) VALUES "
       "(7, '±2x2.5%', 1, 2, 2, 2.5, 2.5)");
  ComPtr<IPowerTransformer2W> t = Add<IPowerTransformer2W>(potTransformer2W);
  // Uk 9 and category 1 differ from the type's 5.5 and 3, so the later checks prove that the type
  // choice overwrites values already given.
  t->SetUk(9);
  t->SetClimaticAllocationID(1);
  t->SetTappingSchemeID(7);
  EXPECT_EQ(t->HVPositiveSwCount(), 2);
  EXPECT_DOUBLE_EQ(t->HVNegativeSwScale(), 2.5);
  EXPECT_EQ(t->TappingScheme().Description, "±2x2.5%");
  t->Post();
  // The taps are stored as the transformer's own numbers, not only as a reference to the scheme.
  // That is why they can outlive a reset of the scheme id.
  EXPECT_EQ(Column("Трансформатор", "Код_трансформатора", t->Id(), "ВН_число_переключ_минус"), "2");

  t->SetTransformerTypeID(1);
  EXPECT_TRUE(t->Modified());
  EXPECT_DOUBLE_EQ(t->Uk(), 5.5);
  EXPECT_DOUBLE_EQ(t->Snom(), 0.63);
  EXPECT_EQ(t->ClimaticAllocationID(), 3);
  // Only the id is cleared. Until the next save the object holds id 0 together with the old
  // scheme's record and its taps.
  EXPECT_EQ(t->TappingSchemeID(), 0);
  // The scheme's record and taps stay as they were.
  EXPECT_EQ(t->TappingScheme().Description, "±2x2.5%");
  EXPECT_EQ(t->HVPositiveSwCount(), 2);
  t->Post();
  EXPECT_FALSE(t->Modified());
  // After the save the record agrees with the id again: id 0 has the empty description.
  EXPECT_EQ(t->TappingScheme().Description, "");

  // The scheme marks the object modified even when its taps are already
  // there.
  t->SetTappingSchemeID(7);
  EXPECT_TRUE(t->Modified());
  t->Post();
  ComPtr<IPowerTransformer2W> loaded = Load<IPowerTransformer2W>(t->Id());
  EXPECT_EQ(loaded->TappingSchemeID(), 7);
  EXPECT_EQ(loaded->ModelString(), "ТМ-630");
  // The type row gives no class, so the units follow its 10 kV rating, which yields 1.0.
  EXPECT_DOUBLE_EQ(loaded->CalculateUnits(), 1.0);
}

// Two things are followed here: the group record, which in this kind changes together with the id,
// and the order in which the voltage class is looked up.
TEST_F(TransformersTest, ATwoWindingGroupAndItsVoltageClass) {
  Exec("INSERT INTO Справочник_схем_обмоток (Код_схемы_обмотки, Описание) VALUES (2, 'Звезда'), (5, 'Треугольник')");
  Exec("INSERT INTO DictTrans2WWindingGroups (ID, Description, HVSchemeID, LVSchemeID, PhaseShift_HV_LV) VALUES "
       "(3, 'У/Д-11', 2, 5, 11)");
  Exec("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание, Код_класса_напряжения) VALUES "
       "(1, 'ТМ', 9), (2, 'ТМ без класса', 0)");
  ComPtr<IPowerTransformer2W> t = Add<IPowerTransformer2W>(potTransformer2W);
  // An Id of -1 marks the empty group record. The group id itself uses 0 for none.
  EXPECT_EQ(t->WindingGroupRecord().Id, -1);
  t->SetWindingGroupID(3);
  EXPECT_EQ(t->WindingGroupDescription(), "У/Д-11");
  // The group row holds only the scheme's key 5. The text is looked up in the dictionary of
  // winding schemes.
  EXPECT_EQ(t->WindingGroupRecord().LVSchemeDescription, "Треугольник");
  t->Post();
  ComPtr<IPowerTransformer2W> loaded = Load<IPowerTransformer2W>(t->Id());
  EXPECT_EQ(loaded->WindingGroupRecord().PhaseShift_HV_LV, 11);
  loaded->SetProperties(TVariant(QStringLiteral("Код_группы_обмоток")), TVariant(0));
  // Setting the id to 0 through the generic property empties the record at once, without a save or
  // a load.
  EXPECT_EQ(loaded->WindingGroupRecord().Id, -1);
  EXPECT_EQ(loaded->WindingGroupDescription(), "");
  loaded->Post();
  // Id 0 is stored as null.
  EXPECT_EQ(Column("Двухобмоточный_трансформатор", "Код_трансформатора", t->Id(), "WindingGroupID"), "<null>");

  // The voltage class: the type's, else the own one held in memory, else
  // the owner's.
  const int owner = OwnerOfClass8();
  loaded->SetOwnerID(owner);
  EXPECT_EQ(loaded->UnomID(), 8);
  loaded->SetUnomID(7);
  EXPECT_EQ(loaded->UnomID(), 7);
  loaded->SetTransformerTypeID(1);
  EXPECT_EQ(loaded->UnomID(), 9);
  loaded->SetTransformerTypeID(2);
  // Type 2 has class 0, so the search moves on. The result is the owner's 8, not the 7 set
  // earlier: an own class does not outlast the type choices.
  EXPECT_EQ(loaded->UnomID(), 8);
}

// In this kind the medium side stands for the first low-voltage winding and the low side for the
// second. The test sets values by the three-winding names and checks which columns they reach.
TEST_F(TransformersTest, TheSplitWindingKindWritesItsOwnColumnsAndKeepsItsMediumTapsInMemory) {
  Exec("INSERT INTO Справочник_тр_расщ_обм (Код_типа_трансформатора, Описание, Snom, Unom_ВН, Код_класса_напряжения, "
       "Uк_ВН_НН1, Uк_НН1_НН2) VALUES (1, 'ТРДН-25000/35', 25, 35, 7, 10.5, 30)");
  Exec("INSERT INTO Спр_отпаек_тр_расщ_обм (Код_схемы_отпаек, Описание, ВН_число_переключ_плюс) VALUES (4, 'РПН', "
       "8)");
  ComPtr<IPowerTransformer3W> t = Add<IPowerTransformer3W>(potTransformerSW);
  // The count of 3 is set first so that the scheme has something to overwrite. Its catalogue has
  // no medium side, yet applying it writes the medium taps, here 0.
  t->SetMVPositiveSwCount(3);
  t->SetTappingSchemeID(4);
  // The split kind's schemes have no medium side.
  EXPECT_EQ(t->MVPositiveSwCount(), 0);
  EXPECT_EQ(t->HVPositiveSwCount(), 8);
  t->SetMVPositiveSwCount(3);
  t->SetTransformerTypeID(1);
  // This comes after the type choice, which would otherwise replace 11 by the type's own value.
  t->SetUk_Hi_Lo(11);
  t->SetShortCircuitLeakage_Me_Lo(22);
  // The property keeps its three-winding name, although the value goes into the column Inom_НН1.
  t->SetProperties(TVariant(QStringLiteral("Номинальный_ток_СН")), TVariant(412.5));
  EXPECT_DOUBLE_EQ(t->InomMV(), 412.5);
  t->Post();
  const char* table = "Трансформатор_расщ_обм";
  const char* key = "Код_трансформатора";
  // Hi_Me goes to ВН_НН1, Hi_Lo to ВН_НН2 and Me_Lo to НН1_НН2. The values 10.5, 11 and 30 all
  // differ, so swapped columns would show.
  EXPECT_EQ(Column(table, key, t->Id(), "Uк_ВН_НН1"), "10.5");
  EXPECT_EQ(Column(table, key, t->Id(), "Uк_ВН_НН2"), "11");
  EXPECT_EQ(Column(table, key, t->Id(), "Uк_НН1_НН2"), "30");
  EXPECT_EQ(Column(table, key, t->Id(), "Потери_КЗ_НН1_НН2"), "22");
  EXPECT_EQ(Column(table, key, t->Id(), "Inom_НН1"), "412.5");
  // The save leaves the count in this object, but a loaded copy starts at 0 because no column
  // holds it.
  EXPECT_EQ(t->MVPositiveSwCount(), 3);
  ComPtr<IPowerTransformerSW> loaded = Load<IPowerTransformerSW>(t->Id());
  EXPECT_EQ(loaded->MVPositiveSwCount(), 0);
  EXPECT_EQ(loaded->PropertyCount(), 57);
  EXPECT_DOUBLE_EQ(loaded->CalculateUnits(), 2.1);
  EXPECT_EQ(loaded->UnomID(), 7);
  EXPECT_EQ(loaded->WindingGroupRecord().Id, -1);
}

// This kind shares its code with the three-winding transformer and uses the same column names, so
// the table name is what keeps their rows apart.
TEST_F(TransformersTest, AnAutoTransformerWritesTheThreeWindingColumnsIntoItsOwnTable) {
  Exec("INSERT INTO Справочник_автотрансформаторов (Код_типа_трансформатора, Описание, Unom_ВН, "
       "Код_класса_напряжения, Uк_ВН_СН) VALUES (1, 'АТДЦТН-125000/220', 230, 0, 11)");
  Exec("INSERT INTO DictTransAutoWindingGroups (ID, Description) VALUES (2, 'Ун авто/Д-0-11')");
  ComPtr<IPowerTransformer3W> t = Add<IPowerTransformer3W>(potAutoTransformer);
  t->SetTransformerTypeID(1);
  t->SetMVNegativeSwCount(6);
  t->SetMVNegativeSwScale(1.5);
  t->SetUk_Me_Lo(19.5);
  t->Post();
  const char* table = "Автотрансформатор";
  const char* key = "Код_трансформатора";
  EXPECT_EQ(Column(table, key, t->Id(), "СН_число_переключ_минус"), "6");
  EXPECT_EQ(Column(table, key, t->Id(), "СН_процент_отпайки_минус"), "1.5");
  EXPECT_EQ(Column(table, key, t->Id(), "Uк_ВН_СН"), "11");
  EXPECT_EQ(Column(table, key, t->Id(), "Uк_СН_НН"), "19.5");
  // A row here would mean that the save had used the table of the three-winding kind.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Трехобмоточный_трансформатор WHERE Код_трансформатора = %1")
                       .arg(t->Id())),
            0);
  // With a type whose class is 0 the class stays 0; units follow the rating.
  EXPECT_EQ(t->UnomID(), 0);
  // By class 0 the units would be 0. The 230 kV rating is used instead and gives 14.0, the figure
  // of class 5.
  EXPECT_DOUBLE_EQ(t->CalculateUnits(), 14.0);
  ComPtr<IPowerTransformerAuto> loaded = Load<IPowerTransformerAuto>(t->Id());
  EXPECT_EQ(loaded->MVNegativeSwCount(), 6);
  EXPECT_EQ(loaded->PropertyCount(), 57);
  // A new group shows only after the next load.
  loaded->SetWindingGroupID(2);
  EXPECT_EQ(loaded->WindingGroupDescription(), "");
  loaded->Post();
  EXPECT_EQ(Load<IPowerTransformerAuto>(t->Id())->WindingGroupDescription(), "Ун авто/Д-0-11");
}

// Regulators are separate objects owned by the transformer, and their winding id decides which
// getter returns them: 1 for the high side, 2 or 4 for the medium side.
TEST_F(TransformersTest, TransformersFindTheirRegulatorsByWinding) {
  dbtest::AddDictionaryRows("Справочник_типов_регулируемых_обмоток", {1, 3, 4});
  ComPtr<IPowerTransformer3W> t = Add<IPowerTransformer3W>(potTransformer3W);
  t->Post();
  // Without a regulator the getters return an empty pointer, so callers have to test the result.
  EXPECT_FALSE(t->GetHVFactorRegulator());
  EXPECT_FALSE(t->GetMVFactorRegulator());
  // Each regulator is saved before its id is returned, so the getters can find it through its
  // stored owner and winding.
  auto addRegulator = [&](int wind) {
    ComPtr<IPowerFactorRegulator> r = Add<IPowerFactorRegulator>(potPowerFactorRegulator);
    r->SetOwnerID(t->Id());
    r->SetWindID(wind);
    r->Post();
    return r->Id();
  };
  // Winding 3 belongs to neither getter, so a regulator that merely has the right owner must not
  // be returned.
  addRegulator(3);
  EXPECT_FALSE(t->GetHVFactorRegulator());
  EXPECT_FALSE(t->GetMVFactorRegulator());
  const int high = addRegulator(1);
  const int medium = addRegulator(4);
  // The same object answered empty twice before. It has to find regulators added since then, so
  // the earlier answers must not be kept.
  ComPtr<IPowerFactorRegulator> hv = t->GetHVFactorRegulator();
  ComPtr<IPowerFactorRegulator> mv = t->GetMVFactorRegulator();
  ASSERT_TRUE(hv);
  ASSERT_TRUE(mv);
  EXPECT_EQ(hv->Id(), high);
  EXPECT_EQ(mv->Id(), medium);
  EXPECT_EQ(mv->WindID(), 4);
}

// Ids of 0 are stored as null and read back as 0. The second half separates the switch type's
// record, read on demand, from the model text, which the object keeps.
TEST_F(TransformersTest, ARegulatorStoresNoOilAndNoVariantAsNullAndItsCorrespondenceAsGiven) {
  dbtest::AddDictionaryRows("Справочник_типов_регулируемых_обмоток", {1});
  Exec("INSERT INTO Справочник_типов_переключателей (Код_типа_переключателя, Описание, Inom) VALUES (1, 'РНТ-13', "
       "200), (2, 'РС-3', 100)");
  // The winding's text is its type's, not that of a winding scheme of the
  // same key.
  Exec("UPDATE Справочник_типов_регулируемых_обмоток SET Описание = 'ВН' WHERE Код_типа_регулируемой_обмотки = 1");
  // Key 1 now exists in both dictionaries with different texts, so a lookup in the wrong one would
  // give Треугольник instead of ВН.
  Exec("INSERT INTO Справочник_схем_обмоток (Код_схемы_обмотки, Описание) VALUES (1, 'Треугольник')");
  ComPtr<IPowerFactorRegulator> r = Add<IPowerFactorRegulator>(potPowerFactorRegulator);
  r->SetCorrespondence(QStringLiteral("-1,0;1;"));
  r->SetRunPositionCount(2);
  r->SetIsStepless(true);
  r->SetWindID(1);
  r->Post();
  const int id = r->Id();
  const char* table = "Регулятор_Кт";
  const char* key = "Код_регулятора";
  EXPECT_EQ(Column(table, key, id, "Код_марки_масла"), "<null>");
  EXPECT_EQ(Column(table, key, id, "Код_исполнения_регулятора"), "<null>");
  EXPECT_EQ(Column(table, key, id, "Код_типа_переключателя"), "<null>");
  // The text is stored character by character, with its closing semicolon, and is not brought into
  // another form.
  EXPECT_EQ(Column(table, key, id, "Соответствие_отпаек"), "-1,0;1;");
  ComPtr<IPowerFactorRegulator> loaded = Load<IPowerFactorRegulator>(id);
  EXPECT_EQ(loaded->Correspondence(), "-1,0;1;");
  EXPECT_EQ(loaded->OilModelID(), 0);
  EXPECT_EQ(loaded->PerformanceID(), 0);
  EXPECT_TRUE(loaded->IsStepless());
  EXPECT_EQ(loaded->WindString(), "ВН");
  EXPECT_EQ(loaded->PropertyCount(), 38);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Тип_регулируемой_обмотки"))).ToString(), "ВН");

  // The model follows a new switch type at once; the same type again
  // changes nothing.
  loaded->SetSwitchTypeID(1);
  EXPECT_EQ(loaded->ModelString(), "РНТ-13");
  // The save clears the modified flag, without which the next check could not tell whether setting
  // the same type again counts as a change.
  loaded->Post();
  loaded->SetSwitchTypeID(1);
  EXPECT_FALSE(loaded->Modified());
  // The switch type record is read at each call.
  Exec("UPDATE Справочник_типов_переключателей SET Описание = 'РНТ-13М' WHERE Код_типа_переключателя = 1");
  EXPECT_EQ(loaded->SwitchType().Description, "РНТ-13М");
  // The model keeps the text taken when the type was set, so a later edit of the catalogue does
  // not show here.
  EXPECT_EQ(loaded->ModelString(), "РНТ-13");
  // The descriptions are read-only.
  loaded->SetProperties(TVariant(QStringLiteral("Метод_регулирования")), TVariant(QStringLiteral("x")));
  EXPECT_FALSE(loaded->Modified());
}

// An object is spread over several rows. This test removes only the kind's own row and checks that
// loading the remainder neither fails nor cleans up.
TEST_F(TransformersTest, KindsWithoutTheirRowLoadAsAbsentAndDeleteNothing) {
  const struct {
    PowerObjectTypesConstants Type;
    const char* Table;
    const char* Key;
  } kinds[] = {{potPowerFactorRegulator, "Регулятор_Кт", "Код_регулятора"},
               {potTransformer2W, "Двухобмоточный_трансформатор", "Код_трансформатора"},
               {potTransformer3W, "Трехобмоточный_трансформатор", "Код_трансформатора"},
               {potTransformerSW, "Трансформатор_расщ_обм", "Код_трансформатора"},
               {potAutoTransformer, "Автотрансформатор", "Код_трансформатора"},
               {potLinearControl, "Линейный_регулятор", "Код_трансформатора"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Table);
    ComPtr<IPowerObject> o = Info->Make(kind.Type);
    // Nothing was set on the object, yet its save must write the kind row. The count of 1 below
    // makes sure there is a row to remove.
    o->Post();
    const int id = o->Id();
    ASSERT_EQ(Scalar(QString("SELECT count(*) FROM %1 WHERE %2 = %3").arg(kind.Table, kind.Key).arg(id)), 1);
    Exec(QString("DELETE FROM %1 WHERE %2 = %3").arg(kind.Table, kind.Key).arg(id));
    ComPtr<IPowerObject> loaded = Info->ObjectByID(id);
    ASSERT_TRUE(loaded);
    // ObjectByID still returns an object, so an absent one is recognised by its Id of 0, not by an
    // empty pointer.
    EXPECT_EQ(loaded->Id(), 0);
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
  }
}

// The values here belong to the layer common to the transformer kinds. The cooling type is held
// only in memory, so the 4 set before the save reads as 0 after a load.
TEST_F(TransformersTest, TheTransformerLayerStoresItsRowAndLosesTheCoolingType) {
  dbtest::AddDictionaryRows("DictTransHeatResistanceClasses", {2});
  Exec("INSERT INTO Справочник_марок_масла (Код_марки_масла, Описание) VALUES (3, 'ГК')");
  ComPtr<IPowerTransformer2W> t = Add<IPowerTransformer2W>(potTransformer2W);
  t->SetCoolingTypeID(4);
  t->SetOilModelID(3);
  // The oil record is available as soon as its id is set, before the first save.
  EXPECT_EQ(t->OilModel().Description, "ГК");
  t->SetIsAuxilary(true);
  t->SetIPProtectionLevel(QStringLiteral("IP54"));
  t->SetInomLV(909.3);
  t->SetHeatResistanceClass(2);
  t->Post();
  ComPtr<IPowerTransformer2W> loaded = Load<IPowerTransformer2W>(t->Id());
  EXPECT_EQ(loaded->CoolingTypeID(), 0);
  EXPECT_EQ(loaded->OilModel().Description, "ГК");
  EXPECT_TRUE(loaded->IsAuxilary());
  EXPECT_EQ(loaded->IPProtectionLevel(), "IP54");
  EXPECT_EQ(loaded->HeatResistanceClass(), 2);
  EXPECT_DOUBLE_EQ(loaded->Properties(TVariant(QStringLiteral("Номинальный_ток_НН"))).ToDouble(), 909.3);
  EXPECT_TRUE(loaded.As<IProtectedPowerObject>());
  // The texts of the layer are read-only.
  loaded->SetProperties(TVariant(25), TVariant(QStringLiteral("x")));
  loaded->SetProperties(TVariant(27), TVariant(QStringLiteral("x")));
  // Writing to the text properties 25 and 27 neither throws nor marks the object as changed.
  EXPECT_FALSE(loaded->Modified());
  // An oil grade without a row gives the empty record.
  loaded->SetOilModelID(99);
  EXPECT_EQ(loaded->OilModel().Description, "");
}

// The save has to be all or nothing, both in the tables and in the object, which must remain
// usable for another try.
TEST_F(TransformersTest, AFailedKindRowTakesEveryRowOfTheSaveBack) {
  // Объект may already hold rows, so its count is compared with the one before instead of with 0.
  const int before = Scalar("SELECT count(*) FROM Объект");
  ComPtr<IPowerTransformer2W> t = Add<IPowerTransformer2W>(potTransformer2W);
  t->SetName(QStringLiteral("Т1"));
  t->SetInomHV(52.5);
  // The kind row refuses a value that is no number, after the other rows.
  t->SetUk(std::numeric_limits<double>::quiet_NaN());
  EXPECT_ANY_THROW(t->Post());
  // The id returns to -1 and the modified flag stays up, so the next Post inserts the rows anew
  // and does not update rows that were rolled back.
  EXPECT_EQ(t->Id(), -1);
  EXPECT_TRUE(t->Modified());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), before);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Трансформатор"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Оборудование"), 0);
  // Mended, the same object saves.
  t->SetUk(10.5);
  t->Post();
  EXPECT_GT(t->Id(), 0);
  // The current was set before the failed save, so its value proves that the object kept its data
  // for the second one.
  EXPECT_EQ(Column("Трансформатор", "Код_трансформатора", t->Id(), "Inom_ВН"), "52.5");
}

// The object is held only as IPowerObject, so the kind's members are reached through their
// dispatch names, as a script would do it.
TEST_F(TransformersTest, TheKindsAnswerLateBoundByName) {
  Exec("INSERT INTO Справочник_трехобм_тр (Код_типа_трансформатора, Описание, Snom, Unom_ВН) VALUES (1, "
       "'ТДТН-40000/110', 40, 115)");
  Exec("INSERT INTO DictTrans3WWindingGroups (ID, Description) VALUES (6, 'Ун/Ун/Д-0-11')");
  ComPtr<IPowerObject> t = Info->Make(potTransformer3W);
  OleSetProperty(t.get(), QStringLiteral("TransformerTypeID"), TVariant(1));
  OleSetProperty(t.get(), QStringLiteral("WindingGroupID"), TVariant(6));
  t->Post();
  ComPtr<IPowerObject> loaded = Info->ObjectByID(t->Id());
  EXPECT_DOUBLE_EQ(OleGetProperty(loaded.get(), QStringLiteral("Snom")).ToDouble(), 40);
  // The group text is read from the loaded object because in this family the record is filled by a
  // load, not by setting the id.
  EXPECT_EQ(OleGetProperty(loaded.get(), QStringLiteral("WindingGroupDescription")).ToString(), "Ун/Ун/Д-0-11");
  EXPECT_EQ(OleGetProperty(loaded.get(), QStringLiteral("ModelString")).ToString(), "ТДТН-40000/110");
  EXPECT_EQ(OleGetProperty(loaded.get(), QStringLiteral("DefenceCount")).ToInteger(), 0);
  EXPECT_NO_THROW(OleCallMethod(loaded.get(), QStringLiteral("GetMVFactorRegulator")));
  EXPECT_TRUE(loaded.As<IPowerTransformer3WProper>());
  // The three-winding kinds share a base class, but a query for another kind's interface must
  // fail, so callers can tell them apart by it.
  EXPECT_FALSE(loaded.As<IPowerTransformerSW>());
}

// The scheme is applied before the type on purpose: the type choice then has an id to clear and
// taps to leave alone.
TEST_F(TransformersTest, AThreeWindingSchemeAppliesBothSidesAndATypeChoiceResetsIt) {
  dbtest::AddDictionaryRows("DictClimaticAllocations", {2});
  Exec("INSERT INTO Справочник_трехобм_тр (Код_типа_трансформатора, Описание, Snom, Uк_ВН_СН, Потери_КЗ_СН_НН, "
       "ClimaticAllocationID, Код_класса_напряжения) VALUES (1, 'ТДТН-25000/110', 25, 10.5, 150, 2, 6)");
  Exec("INSERT INTO Спр_отпаек_трехобм_тр (Код_схемы_отпаек, Описание, ВН_число_переключ_плюс, "
       "ВН_процент_отпайки_минус, СН_число_переключ_минус, СН_процент_отпайки_плюс) VALUES (3, 'РПН+ПБВ', 9, 1.78, "
       "2, 2.5)");
  ComPtr<IPowerTransformer3W> t = Add<IPowerTransformer3W>(potTransformer3W);
  t->SetTappingSchemeID(3);
  // The four values 9, 1.78, 2 and 2.5 differ and fall on different sides and directions, so a
  // mix-up of high and medium or of plus and minus would show.
  EXPECT_EQ(t->HVPositiveSwCount(), 9);
  EXPECT_DOUBLE_EQ(t->HVNegativeSwScale(), 1.78);
  EXPECT_EQ(t->MVNegativeSwCount(), 2);
  EXPECT_DOUBLE_EQ(t->MVPositiveSwScale(), 2.5);
  EXPECT_EQ(t->Properties(TVariant(QStringLiteral("Число_переключений_n_plus_ВН"))).ToInteger(), 9);
  EXPECT_EQ(t->Properties(TVariant(QStringLiteral("Число_переключений_n_minus_СН"))).ToInteger(), 2);
  t->SetClimaticAllocationID(0);
  t->SetTransformerTypeID(1);
  // The id is cleared but the applied taps remain, so the medium side still has its 2 steps.
  EXPECT_EQ(t->TappingSchemeID(), 0);
  EXPECT_EQ(t->MVNegativeSwCount(), 2);
  EXPECT_DOUBLE_EQ(t->Uk_Hi_Me(), 10.5);
  EXPECT_DOUBLE_EQ(t->ShortCircuitLeakage_Me_Lo(), 150);
  EXPECT_EQ(t->ClimaticAllocationID(), 2);
  EXPECT_EQ(t->UnomID(), 6);
  t->Post();
  const char* table = "Трехобмоточный_трансформатор";
  const char* key = "Код_трансформатора";
  EXPECT_EQ(Column(table, key, t->Id(), "СН_число_переключ_минус"), "2");
  EXPECT_EQ(Column(table, key, t->Id(), "Потери_КЗ_СН_НН"), "150");
  EXPECT_EQ(Column(table, key, t->Id(), "Код_схемы_отпаек"), "<null>");
  ComPtr<IPowerTransformer3WProper> loaded = Load<IPowerTransformer3WProper>(t->Id());
  // The scheme id was stored as null, so 2.5 can come only from the transformer's own row.
  EXPECT_DOUBLE_EQ(loaded->MVPositiveSwScale(), 2.5);
  // Index 56 is the last of the family's 57 properties. A property inserted before it would shift
  // this name.
  EXPECT_EQ(loaded->PropertyNames(56), "Номинальный_ток_СН");
  EXPECT_EQ(loaded->WindingGroupRecord().Id, -1);
}

// The table also covers classes outside the rated range: 4 below it, 12 above it and 0 for none
// give 0 units, not an error. Within it, 5, 6 and 7 have their own figures and 8, 9 and 11 share
// 1.0.
TEST(TransformerUnits, FollowTheVoltageClass) {
  const struct {
    int32_t Class;
    double Units;
  } cases[] = {{5, 14.0}, {6, 7.8}, {7, 2.1}, {8, 1.0}, {9, 1.0}, {11, 1.0}, {12, 0}, {4, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TransformerUnitsByClass(c.Class), c.Units) << c.Class;
}

}  // namespace
}  // namespace tavex::transformerstest
