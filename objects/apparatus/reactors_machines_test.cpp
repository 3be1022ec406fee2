// Reactors, capacitor banks, RF line trap groups and rotating machines on the
// test server: their class rows, catalogue types, units, generic properties
// and loads that find a class row missing.

#include <QStringList>

#include "objects/apparatus/apparatus_test_support.h"
#include "objects/apparatus/electric_machines.h"
#include "objects/apparatus/reactors.h"
#include "objects/apparatus/registration.h"
#include "platform/automation/factory.h"
#include "platform/automation/variant.h"

namespace tavex::apparatustest {
namespace {

// Owners of a fixed voltage class: type 9100 + class.
constexpr int32_t kClassedOwnerBase = 9100;

// The class of an owner's stored type code; 0 for a code of no such owner.
int32_t ClassedOwnerClass(PowerObjectTypesConstants Type) {
  const int32_t cls = ObjectKindNumber(Type) - kClassedOwnerBase;
  // Code 9106 gives class 6. The base 9100 gives 0 and 9120 gives 20, and both come back as 0.
  return cls > 0 && cls < 20 ? cls : 0;
}

// An owner whose one override answers with a class taken from its type code, so a test picks the
// voltage class by the stored code and needs no class table row for it.
class TClassedOwner : public TPowerObject {
 public:
  int32_t UnomID() override { return ClassedOwnerClass(FObjectTypeID); }
};

class TMachinesInfoSystem : public TApparatusInfoSystem {
 public:
  // Three reactor codes share one implementation, so a reactor has to tell its kind from its type
  // code and not from its C++ class.
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    switch (Type) {
      case potCurrentLimitReactor:
      case potShuntReactor:
      case potEarthingReactor: return MakeComObject<TPowerReactor>();
      case potCapacitorBank: return MakeComObject<TPowerCapacitorBank>();
      case potRFFilterGroup: return MakeComObject<TPowerRFFilterGroup>();
      case potSyncGenerator: return MakeComObject<TPowerSyncGenerator>();
      case potSyncCompensator: return MakeComObject<TPowerSyncCompensator>();
      case potSyncMotor: return MakeComObject<TPowerSyncMotor>();
      case potAsyncMotor: return MakeComObject<TPowerAsyncMotor>();
      default:
        // The classed owners are a range of codes and cannot be case labels. They are tried before
        // the base, which would otherwise get codes it has no part in.
        if (ClassedOwnerClass(Type) > 0) return MakeComObject<TClassedOwner>();
        return TApparatusInfoSystem::MakeKind(Type);
    }
  }
};

class ReactorsAndMachinesTest : public ApparatusTest {
 protected:
  void SetUp() override {
    ApparatusTest::SetUp();
    // The tests insert catalogue rows under small fixed ids such as 1, 3 and 4. Rows left by an
    // earlier test would mix with them, and the cases for a type without a row need the catalogue
    // empty apart from the test's own inserts.
    for (const char* table :
         {"Справочник_токоограничивающих_реакторов", "Справочник_шунтирующих_реакторов",
          "Справочник_заземляющих_дугогосящих_реакторов", "Справочник_конденсаторов", "Спр_синхронных_генераторов",
          "Спр_синхронных_компенсаторов", "Спр_синхронных_двигателей", "Спр_асинхронных_двигателей"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
    Machines = MakeComObject<TMachinesInfoSystem>();
  }

  template <class I>
  ComPtr<I> New(PowerObjectTypesConstants Type) {
    // The cast gives null when the kind made does not implement I, so a wrong entry in MakeKind
    // shows up here and not as a wrong value later.
    return ComPtr<I>(dynamic_cast<I*>(Machines->Make(Type).get()));
  }
  template <class I>
  ComPtr<I> Open(int32_t ID) {
    // Only the id is passed, so the information system has to find the kind from what is stored.
    // This also checks that the saved type code leads back to the right class.
    ComPtr<IPowerObject> o = Machines->ObjectByID(ID);
    return ComPtr<I>(dynamic_cast<I*>(o.get()));
  }
  // Inserts a bare Объект row past the object model and returns the id the server gave it.
  // Owner(6) stores code 9106, which MakeKind turns into an owner of class 6.
  static int Owner(int32_t Class) {
    return Scalar(QString("INSERT INTO Объект (Код_типа_объекта) VALUES (%1) RETURNING Код_объекта")
                      .arg(kClassedOwnerBase + Class));
  }
  static int Count(const char* table, const char* key, int id) {
    // Table and key are identifiers, which SQL cannot take as bound values, so they are put into
    // the text. A result of 0 means that the object has no row in that table.
    return Scalar(QString("SELECT count(*) FROM %1 WHERE %2 = %3").arg(table, key).arg(id));
  }

  // Made anew in SetUp for each test, so no test starts with objects held by the system of
  // another.
  ComPtr<TMachinesInfoSystem> Machines;
};

// ---- Reactors ----

TEST_F(ReactorsAndMachinesTest, EachReactorKindKeepsItsRowInItsOwnTableWithTheTypeOfItsOwnCatalogue) {
  // All three catalogues get a row with the same id 3 but another description. A lookup in the
  // wrong catalogue therefore finds a row and is caught by its text.
  Exec("INSERT INTO Справочник_токоограничивающих_реакторов (Код_типа_реактора, Описание, Unom, Inom) "
       "VALUES (3, 'РБ-10-1000', 10, 1000)");
  Exec("INSERT INTO Справочник_шунтирующих_реакторов (Код_типа_реактора, Описание, Snom) VALUES (3, 'РОМ-110', 33)");
  Exec("INSERT INTO Справочник_заземляющих_дугогосящих_реакторов (Код_типа_реактора, Описание, Snom) "
       "VALUES (3, 'РЗДПОМ-190', 190)");
  const struct {
    PowerObjectTypesConstants Type;
    const char* Table;
    const char* Description;
  } kinds[] = {{potCurrentLimitReactor, "Реактор_токоограничивающий", "РБ-10-1000"},
               {potShuntReactor, "Реактор_шунтирующий", "РОМ-110"},
               {potEarthingReactor, "Реактор_заземляющий_дугогосящий", "РЗДПОМ-190"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Table);
    ComPtr<IPowerReactor> r = New<IPowerReactor>(k.Type);
    r->SetReactorTypeID(3);
    // The description is there before any save, so the setter itself has to load the catalogue
    // record.
    EXPECT_EQ(r->ReactorTypeDesc(), k.Description);
    EXPECT_EQ(r->ModelID(), 3);
    EXPECT_EQ(r->ModelString(), k.Description);
    // Only the record of the reactor's own kind is filled, even where the
    // other catalogues have a row with the same id.
    EXPECT_EQ(r->CurrentLimitReactorType().Inom, k.Type == potCurrentLimitReactor ? 1000 : 0);
    EXPECT_EQ(r->ShuntReactorType().Snom, k.Type == potShuntReactor ? 33 : 0);
    EXPECT_EQ(r->EarthingReactorType().Snom, k.Type == potEarthingReactor ? 190 : 0);
    EXPECT_EQ(r->EarthingReactorType().Description, k.Type == potEarthingReactor ? k.Description : "");
    r->Post();
    const int id = r->Id();
    EXPECT_EQ(Column(k.Table, "Код_реактора", id, "Код_типа_реактора"), "3");
    int rows = 0;
    // The sum runs over all three reactor tables. For a shunt reactor it is 0 + 1 + 0; a second
    // row in a neighbour's table would make it 2.
    for (const auto& other : kinds) rows += Count(other.Table, "Код_реактора", id);
    EXPECT_EQ(rows, 1);

    ComPtr<IPowerReactor> loaded = Open<IPowerReactor>(id);
    EXPECT_EQ(loaded->ReactorTypeID(), 3);
    EXPECT_EQ(loaded->ReactorTypeDesc(), k.Description);
    // Indices 0 to 21 belong to the common and apparatus layers, so the single property of a
    // reactor is number 22 and the count is 23.
    EXPECT_EQ(loaded->PropertyCount(), 23);
    EXPECT_EQ(loaded->PropertyNames(22), "Код_типа_реактора");
    EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Код_типа_реактора"))).ToInteger(), 3);
    EXPECT_FALSE(loaded->Modified());
  }
}

TEST_F(ReactorsAndMachinesTest, AShuntReactorWithoutATypeStoresNullAndAnUnknownTypeHasNoDescription) {
  Exec("INSERT INTO Справочник_шунтирующих_реакторов (Код_типа_реактора, Описание) VALUES (4, 'РОДЦ-60000/500')");
  ComPtr<IPowerReactor> r = New<IPowerReactor>(potShuntReactor);
  // The generic property must take the same path as the typed setter, record load included, as the
  // description on the next line shows.
  r->SetProperties(TVariant(QStringLiteral("Код_типа_реактора")), TVariant(int32_t(4)));
  EXPECT_EQ(r->ReactorTypeDesc(), "РОДЦ-60000/500");
  // Type 77 has no catalogue row. The record must become empty and not keep the description of
  // type 4 set just before.
  r->SetReactorTypeID(77);
  EXPECT_EQ(r->ReactorTypeDesc(), "");
  // Id 0 stands for no type. It is stored as NULL, since a 0 in the column would point to a
  // catalogue row that does not exist.
  r->SetReactorTypeID(0);
  r->Post();
  EXPECT_FALSE(r->Modified());
  EXPECT_EQ(Column("Реактор_шунтирующий", "Код_реактора", r->Id(), "Код_типа_реактора"), "<null>");
  // Writing the model through the base does nothing.
  r->SetModelID(4);
  // Type 4 does exist in the catalogue, so the 0 here shows that the call was ignored and not that
  // a lookup failed.
  EXPECT_EQ(r->ReactorTypeID(), 0);
  EXPECT_FALSE(r->Modified());
}

TEST_F(ReactorsAndMachinesTest, ReactorUnitsFollowTheVoltageClassExceptForACurrentLimitingReactor) {
  // Classes 5 to 9 and 11 have units. Class 10 is a gap inside that range, and 0, 4 and 12 test
  // the values outside it.
  const struct {
    int32_t Class;
    double Units;
  } table[] = {{5, 14.0}, {6, 7.8}, {7, 2.1}, {8, 1.0}, {9, 1.0}, {11, 1.0}, {10, 0}, {4, 0}, {12, 0}, {0, 0}};
  for (const auto& row : table) EXPECT_DOUBLE_EQ(ReactorUnits(row.Class), row.Units) << row.Class;

  ComPtr<IPowerReactor> shunt = New<IPowerReactor>(potShuntReactor);
  EXPECT_DOUBLE_EQ(shunt->CalculateUnits(), 0.0);  // without owner
  shunt->SetOwnerID(Owner(6));
  EXPECT_DOUBLE_EQ(shunt->CalculateUnits(), 7.8);
  // Moving the reactor from a class 6 owner to one of class 10 must bring the units back to 0, so
  // the 7.8 of the earlier owner may not be kept.
  shunt->SetOwnerID(Owner(10));
  EXPECT_DOUBLE_EQ(shunt->CalculateUnits(), 0.0);

  ComPtr<IPowerReactor> earthing = New<IPowerReactor>(potEarthingReactor);
  earthing->SetOwnerID(Owner(7));
  EXPECT_DOUBLE_EQ(earthing->CalculateUnits(), 2.1);

  ComPtr<IPowerReactor> limiting = New<IPowerReactor>(potCurrentLimitReactor);
  // The same class gave the shunt reactor 7.8, so the 0 here comes from the reactor's kind and not
  // from the owner.
  limiting->SetOwnerID(Owner(6));
  EXPECT_DOUBLE_EQ(limiting->CalculateUnits(), 0.0);
  // A child of a reactor adds nothing.
  shunt->SetOwnerID(Owner(6));
  // The parent must be saved first, because the child refers to it by id and a new object has none
  // yet.
  shunt->Post();
  ComPtr<IPowerReactor> child = New<IPowerReactor>(potShuntReactor);
  child->SetOwnerID(shunt->Id());
  child->Post();
  // The sum stays at the 7.8 which the parent had on its own.
  EXPECT_DOUBLE_EQ(shunt->CalculateUnits(), 7.8);
}

// ---- Capacitor banks ----

TEST_F(ReactorsAndMachinesTest, ACapacitorBankStoresItsRowAndChangesOnlyOnARealChange) {
  Exec("INSERT INTO Справочник_конденсаторов (Код_конденсатора, Описание, Unom, Snom) VALUES "
       "(2, 'КЭП-10', 10.5, 300), (5, 'КС2-1,05', 1.05, 75)");
  ComPtr<IPowerCapacitorBank> b = New<IPowerCapacitorBank>(potCapacitorBank);
  b->SetCapacitorTypeID(2);
  EXPECT_DOUBLE_EQ(b->CapacitorType().Snom, 300);
  EXPECT_EQ(b->ModelString(), "КЭП-10");
  b->SetCapacitorCount(12);
  b->SetIsLinear(true);
  // The save clears the modified flag, which gives the checks below a clean start: from here on
  // any set flag comes from the call just made.
  b->Post();
  const int id = b->Id();
  const char* t = "Батарея_конденсаторов";
  const char* k = "Код_батареи_конденсаторов";
  EXPECT_EQ(Column(t, k, id, "Код_конденсатора"), "2");
  EXPECT_EQ(Column(t, k, id, "Количество"), "12");
  EXPECT_EQ(Column(t, k, id, "Продольной_компенсации"), "true");

  // Any non-zero value means true: no change on a true flag.
  b->SetProperties(TVariant(QStringLiteral("Является_линейным")), TVariant(int32_t(1)));
  EXPECT_FALSE(b->Modified());
  // Writing back the stored count and type must not set the flag, or an unchanged bank would be
  // saved again.
  b->SetCapacitorCount(12);
  b->SetCapacitorTypeID(2);
  EXPECT_FALSE(b->Modified());
  b->SetProperties(TVariant(QStringLiteral("Является_линейным")), TVariant(int32_t(0)));
  EXPECT_FALSE(b->IsLinear());
  EXPECT_TRUE(b->Modified());
  // Index 22 is the type. Setting 0 empties the record at once, before the save turns the id into
  // NULL.
  b->SetProperties(TVariant(22), TVariant(int32_t(0)));
  EXPECT_EQ(b->CapacitorType().Description, "");
  b->Post();
  EXPECT_EQ(Column(t, k, id, "Продольной_компенсации"), "false");
  EXPECT_EQ(Column(t, k, id, "Код_конденсатора"), "<null>");

  EXPECT_EQ(b->PropertyCount(), 25);
  // Property names differ from column names: the count is Количество_конденсаторов here but
  // Количество in the table, and the linear flag is stored as Продольной_компенсации. Neither can
  // be used in place of the other.
  EXPECT_EQ(b->PropertyNames(22), "Код_типа_конденсаторной_батареи");
  EXPECT_EQ(b->PropertyNames(23), "Количество_конденсаторов");
  EXPECT_EQ(b->Properties(TVariant(23)).ToInteger(), 12);
}

TEST_F(ReactorsAndMachinesTest, ARefreshOfAnUnchangedBankShowsWhatAnotherConnectionStored) {
  Exec("INSERT INTO Справочник_конденсаторов (Код_конденсатора, Описание) VALUES (5, 'КС2-1,05')");
  ComPtr<IPowerCapacitorBank> b = New<IPowerCapacitorBank>(potCapacitorBank);
  b->SetCapacitorCount(3);
  b->Post();
  ComPtr<IPowerCapacitorBank> loaded = Open<IPowerCapacitorBank>(b->Id());
  // The case is about an unchanged object, so the test stops here if the load already left the
  // flag set.
  ASSERT_FALSE(loaded->Modified());
  // The test's own connection is another session than the data module's.
  Exec(QString("UPDATE Батарея_конденсаторов SET Количество = 40, Код_конденсатора = 5, Продольной_компенсации = true "
               "WHERE Код_батареи_конденсаторов = %1")
           .arg(b->Id()));
  // The name lives in the common row and the count in the class row, so the refresh has to read
  // both layers again.
  Exec(QString("UPDATE Объект SET Наименование = 'БК-1' WHERE Код_объекта = %1").arg(b->Id()));
  loaded->Refresh();
  EXPECT_EQ(loaded->CapacitorCount(), 40);
  // A new type id alone is not enough: the catalogue record behind it has to be reloaded as well.
  EXPECT_EQ(loaded->CapacitorType().Description, "КС2-1,05");
  EXPECT_TRUE(loaded->IsLinear());
  EXPECT_EQ(loaded->Name(), "БК-1");
  EXPECT_FALSE(loaded->Modified());
}

TEST_F(ReactorsAndMachinesTest, AReactorOrBankWithoutItsRowLoadsAsAbsentAndDeletesNothing) {
  // A generator has two rows below the apparatus layer and appears twice, once for each of them
  // missing. Either gap alone must make the whole object count as absent.
  const struct {
    PowerObjectTypesConstants Type;
    const char* Table;
    const char* Key;
  } kinds[] = {{potShuntReactor, "Реактор_шунтирующий", "Код_реактора"},
               {potCurrentLimitReactor, "Реактор_токоограничивающий", "Код_реактора"},
               {potCapacitorBank, "Батарея_конденсаторов", "Код_батареи_конденсаторов"},
               {potSyncGenerator, "Синхронная_машина", "Код_машины"},
               {potSyncGenerator, "Синхронный_генератор", "Код_генератора"},
               {potSyncCompensator, "Синхронный_компенсатор", "Код_компенсатора"},
               {potSyncMotor, "Синхронный_двигатель", "Код_двигателя"},
               {potAsyncMotor, "Асинхронный_двигатель", "Код_двигателя"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.Table);
    ComPtr<IPowerObject> o = Machines->Make(k.Type);
    o->SetName(QStringLiteral("без строки"));
    o->Post();
    const int id = o->Id();
    const QString guid = o->GUID();
    // Removes just the class row. The common and apparatus rows stay, which leaves an orphan with
    // a valid id and type.
    Exec(QString("DELETE FROM %1 WHERE %2 = %3").arg(k.Table, k.Key).arg(id));
    ComPtr<IPowerObject> loaded = Machines->Make(k.Type);
    // The id is put straight into an empty object, so that Refresh is the call which meets the
    // missing row.
    dynamic_cast<TPowerObject*>(loaded.get())->SetID(id);
    loaded->Refresh();
    // Id 0 with the modified flag set is the state of a new object, and this is what makes the
    // save below insert instead of update.
    EXPECT_EQ(loaded->Id(), 0);
    EXPECT_TRUE(loaded->Modified());
    EXPECT_EQ(Count("Объект", "Код_объекта", id), 1);
    EXPECT_EQ(Count("Оборудование", "Код_оборудования", id), 1);
    // The next save stores a new object, never a second row of the orphan's.
    loaded->Post();
    EXPECT_NE(loaded->Id(), id);
    EXPECT_NE(loaded->GUID(), guid);
    // The loaded object never had its name set by the test. It was read from the orphan's common
    // row before the class row was found missing, and it goes on into the new object.
    EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(loaded->Id())),
              "без строки");
  }
}

// ---- RF line trap group ----

TEST_F(ReactorsAndMachinesTest, AnRFTrapGroupHasOnlyTheCommonAndApparatusRows) {
  ComPtr<IPowerObject> g = Machines->Make(potRFFilterGroup);
  ASSERT_TRUE(g.As<IPowerRFFilterGroup>());
  ComPtr<IPowerEquipment> e = g.As<IPowerEquipment>();
  e->SetFactoryNumber(QStringLiteral("ВЧ-7"));
  g->Post();
  const int id = g->Id();
  EXPECT_EQ(Column("Оборудование", "Код_оборудования", id, "Заводской_номер"), "ВЧ-7");
  // The count of 22 is that of the apparatus layer alone, so the group adds no property of its
  // own.
  EXPECT_EQ(g->PropertyCount(), 22);
  ComPtr<IPowerObject> loaded = Open<IPowerObject>(id);
  EXPECT_EQ(loaded.As<IPowerEquipment>()->FactoryNumber(), "ВЧ-7");
  EXPECT_FALSE(loaded->Modified());
  // A trap below the group is its member.
  ComPtr<IPowerObject> trap = Machines->Make(potRFFilter);
  trap->SetOwnerID(id);
  trap->Post();
  // The group was loaded before the trap was saved, so the count must take in children stored
  // after the load.
  EXPECT_EQ(loaded->ChildrenCount(potRFFilter), 1);
}

// ---- Machines ----

TEST_F(ReactorsAndMachinesTest, ANewGeneratorWritesItsFourRowsInOrderWithOneID) {
  // The serial column records the order in which the rows arrive, across all four tables.
  Exec("CREATE TABLE IF NOT EXISTS test_row_order (n serial, tbl text, id integer)");
  Exec("DELETE FROM test_row_order");
  // One function serves four tables whose key columns have different names. It turns the new row
  // into JSON, which keeps the column order, and takes the first value as the id.
  Exec("CREATE OR REPLACE FUNCTION test_log_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
       "INSERT INTO test_row_order (tbl, id) VALUES (TG_TABLE_NAME, "
       "(SELECT value FROM json_each_text(row_to_json(NEW)) LIMIT 1)::integer); "
       "RETURN NEW; END $$");
  // Each table has its key as its first column.
  const char* const tables[] = {"Объект", "Оборудование", "Синхронная_машина", "Синхронный_генератор"};
  for (const char* t : tables)
    Exec(QString("CREATE TRIGGER test_order AFTER INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION test_log_row()").arg(t));
  ComPtr<IPowerSyncGenerator> g = New<IPowerSyncGenerator>(potSyncGenerator);
  g->SetSnom(63);
  g->Post();
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("SELECT tbl, id FROM test_row_order ORDER BY n"));
  QStringList order;
  while (q.next()) {
    // The server may fold unquoted names to lower case, and for Cyrillic letters this can depend
    // on its settings. Lowering them here makes the comparison independent of that.
    order << q.value(0).toString().toLower();
    EXPECT_EQ(q.value(1).toInt(), g->Id());
  }
  // The triggers go before the table. If they stayed, the next insert into any of the four tables
  // would fire them and fail on the missing log.
  for (const char* t : tables) Exec(QString("DROP TRIGGER test_order ON %1").arg(t));
  Exec("DROP TABLE test_row_order");
  EXPECT_EQ(order,
            QStringList({"объект", "оборудование", "синхронная_машина", "синхронный_генератор"}));
  EXPECT_EQ(Column("Синхронная_машина", "Код_машины", g->Id(), "Snom"), "63");
  EXPECT_EQ(Column("Синхронный_генератор", "Код_генератора", g->Id(), "Код_типа_генератора"), "<null>");
}

TEST_F(ReactorsAndMachinesTest, AGeneratorWhoseKindRowFailsKeepsNoneOfItsRowsAndSavesOnRetry) {
  // The constraint sits on the table that is written last, so the first three rows are already
  // inserted when the efficiency of 150 breaks the save.
  Exec("ALTER TABLE Синхронный_генератор ADD CONSTRAINT test_efficiency CHECK (КПД <= 100)");
  ComPtr<IPowerSyncGenerator> g = New<IPowerSyncGenerator>(potSyncGenerator);
  g->SetName(QStringLiteral("Г-1"));
  g->SetSnom(40);
  g->SetEfficiency(150);
  EXPECT_ANY_THROW(g->Post());
  // Dropped before the checks and the retry, so that a failed expectation does not leave the
  // constraint behind for other tests.
  Exec("ALTER TABLE Синхронный_генератор DROP CONSTRAINT test_efficiency");
  // The id must fall back below 1. With the id of the undone insert, the retry would take the
  // object for a stored one.
  EXPECT_LT(g->Id(), 1);
  EXPECT_TRUE(g->Modified());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект WHERE Наименование = 'Г-1'"), 0);
  // This counts the whole table without a filter and so relies on no other machine being stored
  // when the test runs.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Синхронная_машина"), 0);
  // The failed save undoes the rows but not the values in memory, so the retry has just the
  // efficiency to correct.
  EXPECT_DOUBLE_EQ(g->Snom(), 40);
  g->SetEfficiency(97);
  g->Post();
  EXPECT_EQ(Count("Синхронная_машина", "Код_машины", g->Id()), 1);
  EXPECT_EQ(Column("Синхронный_генератор", "Код_генератора", g->Id(), "КПД"), "97");
}

TEST_F(ReactorsAndMachinesTest, AGeneratorTypeSetsPowersAndEfficiencyAndKeepsLaterChanges) {
  Exec("INSERT INTO Спр_синхронных_генераторов (Код_типа_генератора, Описание, Snom, Pnom, КПД, Частота_вращения, "
       "Коэффициент_мощности) VALUES (1, 'ТВФ-63', 100, 80, 98, 3000, 0.8)");
  ComPtr<IPowerSyncGenerator> g = New<IPowerSyncGenerator>(potSyncGenerator);
  g->Post();
  // Saved first without a type, so that the flag checked below can come from the type change
  // alone.
  ASSERT_FALSE(g->Modified());
  g->SetGeneratorTypeID(1);
  EXPECT_TRUE(g->Modified());
  EXPECT_DOUBLE_EQ(g->Snom(), 100);
  EXPECT_DOUBLE_EQ(g->Pnom(), 80);
  EXPECT_DOUBLE_EQ(g->Efficiency(), 98);
  EXPECT_EQ(g->Nnom(), 3000);
  EXPECT_DOUBLE_EQ(g->PowerFactor(), 0.8);
  EXPECT_EQ(g->ModelString(), "ТВФ-63");
  // From here the machine's own 75 differs from the type's 100, which lets the checks below tell
  // the two sources apart.
  g->SetSnom(75);
  // The same type again neither reloads the record nor takes over its values.
  Exec("UPDATE Спр_синхронных_генераторов SET Snom = 120, Описание = 'ТВФ-63-2'");
  g->SetGeneratorTypeID(1);
  EXPECT_DOUBLE_EQ(g->Snom(), 75);
  EXPECT_EQ(g->ModelString(), "ТВФ-63");
  g->Post();
  // A save loads the type again.
  EXPECT_EQ(g->ModelString(), "ТВФ-63-2");
  const int id = g->Id();
  // The efficiency taken over from the type is stored in the generator's own row and no longer
  // depends on the catalogue.
  EXPECT_EQ(Column("Синхронный_генератор", "Код_генератора", id, "КПД"), "98");
  ComPtr<IPowerSyncGenerator> loaded = Open<IPowerSyncGenerator>(id);
  // The catalogue says 120 by now. The 75 shows that a load takes the power from the machine's row
  // and uses the type for its record only.
  EXPECT_DOUBLE_EQ(loaded->Snom(), 75);
  EXPECT_DOUBLE_EQ(loaded->Pnom(), 80);
  EXPECT_DOUBLE_EQ(loaded->Efficiency(), 98);
  EXPECT_EQ(loaded->GeneratorTypeID(), 1);
  EXPECT_EQ(loaded->ModelID(), 1);
  EXPECT_FALSE(loaded->Modified());

  // A type without a row gives zeros and an empty record.
  loaded->SetGeneratorTypeID(9);
  EXPECT_DOUBLE_EQ(loaded->Snom(), 0);
  EXPECT_DOUBLE_EQ(loaded->Pnom(), 0);
  EXPECT_DOUBLE_EQ(loaded->Efficiency(), 0);
  EXPECT_EQ(loaded->Nnom(), 0);
  EXPECT_EQ(loaded->ModelString(), "");
}

TEST_F(ReactorsAndMachinesTest, ACompensatorTakesOverThePowersOnlyAndMotorsTheirOwnValues) {
  Exec("INSERT INTO Спр_синхронных_компенсаторов (Код_типа_компенсатора, Описание, Snom, Pnom, Частота_вращения) "
       "VALUES (2, 'КСВБ-50', 50, 1.2, 750)");
  Exec("INSERT INTO Спр_синхронных_двигателей (Код_типа_двигателя, Описание, Snom, Pnom, КПД, Коэффициент_мощности) "
       "VALUES (3, 'СДН-2', 2.5, 2, 96, 0.9)");
  Exec("INSERT INTO Спр_асинхронных_двигателей (Код_типа_двигателя, Описание, Pnom, КПД, Скольжение, "
       "Частота_вращения, Коэффициент_мощности) VALUES (4, 'АИР-315', 200, 94.5, 1.8, 1485, 0.87)");

  ComPtr<IPowerSyncCompensator> c = New<IPowerSyncCompensator>(potSyncCompensator);
  c->SetCompensatorTypeID(2);
  EXPECT_DOUBLE_EQ(c->Snom(), 50);
  EXPECT_DOUBLE_EQ(c->Pnom(), 1.2);
  // The speed has no setter call here; it is read from the type's record.
  EXPECT_EQ(c->Nnom(), 750);
  c->Post();
  EXPECT_EQ(Column("Синхронный_компенсатор", "Код_компенсатора", c->Id(), "Код_типа_компенсатора"), "2");
  EXPECT_EQ(Open<IPowerSyncCompensator>(c->Id())->CompensatorType().Description, "КСВБ-50");

  ComPtr<IPowerSyncMotor> m = New<IPowerSyncMotor>(potSyncMotor);
  m->SetMotorTypeID(3);
  EXPECT_DOUBLE_EQ(m->Efficiency(), 96);
  EXPECT_DOUBLE_EQ(m->Snom(), 2.5);
  // Overrides the 96 just taken from the type. The load further down must give 95.5, while the
  // power factor still comes from the catalogue as 0.9.
  m->SetEfficiency(95.5);
  m->Post();
  ComPtr<IPowerSyncMotor> sm = Open<IPowerSyncMotor>(m->Id());
  EXPECT_DOUBLE_EQ(sm->Efficiency(), 95.5);
  EXPECT_DOUBLE_EQ(sm->PowerFactor(), 0.9);
  EXPECT_DOUBLE_EQ(sm->Pnom(), 2);

  ComPtr<IPowerAsyncMotor> a = New<IPowerAsyncMotor>(potAsyncMotor);
  a->SetMotorTypeID(4);
  // 200 kW in the catalogue.
  EXPECT_DOUBLE_EQ(a->Pnom(), 0.2);
  EXPECT_DOUBLE_EQ(a->Efficiency(), 94.5);
  // The division by 1000 belongs to taking over a type's value. A power set directly is stored as
  // given, so 0.25 must come back as 0.25 and not as 0.00025.
  a->SetPnom(0.25);
  a->Post();
  EXPECT_EQ(Column("Асинхронный_двигатель", "Код_двигателя", a->Id(), "Pnom"), "0.25");
  ComPtr<IPowerAsyncMotor> am = Open<IPowerAsyncMotor>(a->Id());
  EXPECT_DOUBLE_EQ(am->Pnom(), 0.25);
  EXPECT_DOUBLE_EQ(am->Slip(), 1.8);
  EXPECT_EQ(am->Nnom(), 1485);
  EXPECT_DOUBLE_EQ(am->Properties(TVariant(QStringLiteral("Скольжение"))).ToDouble(), 1.8);
  EXPECT_EQ(am->ModelString(), "АИР-315");
  // No row of the synchronous layer for an asynchronous motor.
  EXPECT_EQ(Count("Синхронная_машина", "Код_машины", a->Id()), 0);
}

TEST_F(ReactorsAndMachinesTest, MachineGenericPropertiesFollowTheLayers) {
  Exec("INSERT INTO Спр_синхронных_генераторов (Код_типа_генератора, Описание, Частота_вращения, "
       "Коэффициент_мощности, Snom) VALUES (1, 'ТВФ-63', 3000, 0.8, 100)");
  // All kinds start with 22 inherited properties. The synchronous layer adds 22 to 25, and then a
  // generator adds four of its own, 22 + 4 + 4 = 30, and a compensator three. An asynchronous
  // motor has no such layer and comes to 22 + 5 = 27.
  const struct {
    PowerObjectTypesConstants Type;
    int32_t Count;
  } counts[] = {{potSyncGenerator, 30}, {potSyncCompensator, 29}, {potSyncMotor, 30}, {potAsyncMotor, 27}};
  for (const auto& c : counts) {
    SCOPED_TRACE(ObjectKindNumber(c.Type));
    ComPtr<IPowerObject> o = Machines->Make(c.Type);
    EXPECT_EQ(o->PropertyCount(), c.Count);
    // The type property has the generator's name for all four kinds, motors and compensator
    // included. Its index is 26 above the synchronous layer and 22 without it.
    EXPECT_EQ(o->PropertyNames(c.Type == potAsyncMotor ? 22 : 26), "Код_типа_генератора");
  }
  ComPtr<IPowerSyncGenerator> g = New<IPowerSyncGenerator>(potSyncGenerator);
  EXPECT_EQ(GetPropertyIndex(g.get(), TVariant(QStringLiteral("Коэффициент_мощности"))), 25);
  EXPECT_EQ(g->PropertyNames(24), "Частота_вращения");
  EXPECT_EQ(g->PropertyNames(28), "Количество_оборотов");
  // Setting the type by name fills the power at 22 and the speed, which can be read at both 24 and
  // 28.
  g->SetProperties(TVariant(QStringLiteral("Код_типа_генератора")), TVariant(int32_t(1)));
  EXPECT_DOUBLE_EQ(g->Properties(TVariant(22)).ToDouble(), 100);
  EXPECT_EQ(g->Properties(TVariant(24)).ToInteger(), 3000);
  EXPECT_EQ(g->Properties(TVariant(28)).ToInteger(), 3000);
  EXPECT_DOUBLE_EQ(g->Properties(TVariant(QStringLiteral("Коэффициент_мощности"))).ToDouble(), 0.8);
  g->Post();
  ASSERT_FALSE(g->Modified());
  // Read-only indices and an unchanged value leave the machine unmodified.
  g->SetProperties(TVariant(24), TVariant(int32_t(1500)));
  g->SetProperties(TVariant(25), TVariant(0.5));
  g->SetProperties(TVariant(22), TVariant(100.0));
  EXPECT_FALSE(g->Modified());
  EXPECT_EQ(g->Nnom(), 3000);
  g->SetProperties(TVariant(QStringLiteral("КПД")), TVariant(97.5));
  EXPECT_DOUBLE_EQ(g->Efficiency(), 97.5);
  EXPECT_TRUE(g->Modified());
  // Text that is no number fails in the conversion, so the setter is not reached and Pnom keeps
  // its 0.
  EXPECT_ANY_THROW(g->SetProperties(TVariant(23), TVariant(QStringLiteral("много"))));
  EXPECT_DOUBLE_EQ(g->Pnom(), 0);
}

// A plain test without the fixture, because registration touches the class manager and needs no
// database rows.
TEST(ReactorsAndMachinesRegistration, TheKindsAreInternalClassesAndTheSynchronousLayerHasNoFactory) {
  RegisterApparatusPowerClasses();
  const struct {
    TGUID ClassID;
    const char* Name;
  } cases[] = {{CLASS_PowerReactor, "PowerReactor"},
               {CLASS_PowerCapacitorBank, "PowerCapacitorBank"},
               {CLASS_PowerRFFilterGroup, "PowerRFFilterGroup"},
               {CLASS_PowerSyncGenerator, "PowerSyncGenerator"},
               {CLASS_PowerSyncCompensator, "PowerSyncCompensator"},
               {CLASS_PowerSyncMotor, "PowerSyncMotor"},
               {CLASS_PowerAsyncMotor, "PowerAsyncMotor"}};
  for (const auto& c : cases) {
    TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(c.ClassID);
    // Stops the test on a missing factory, since the next lines use the pointer.
    ASSERT_TRUE(f) << c.Name;
    EXPECT_EQ(f->ClassName(), QString::fromLatin1(c.Name));
    EXPECT_EQ(f->Instancing(), ciInternal);
  }
  // The class id exists although nothing is registered for it, so a lookup has to give null and
  // not some kind of machine.
  EXPECT_FALSE(ComClassManager().GetFactoryFromClassID(CLASS_PowerSyncMachine));
}

}  // namespace
}  // namespace tavex::apparatustest
