// Busbar sections, cells and cell groups on the test server: their rows,
// busbars and insulation packs, relay protection links, units summed over
// the mounted apparatus, and loads that find a class row missing.

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include "objects/apparatus/reactors.h"
#include "db/module/test_support.h"
#include "objects/apparatus/transformers/power_transformer.h"
#include "objects/cells/power_cell.h"
#include "objects/cells/power_section.h"
#include "objects/cells/registration.h"
#include "objects/protection/power_defence.h"
#include "objects/substations/substations_test_support.h"
#include "objects/switching/power_switch.h"
#include "platform/automation/factory.h"
#include "platform/automation/variant.h"

namespace tavex::sitetest {
namespace {

// Supplies the real classes for the kinds these tests create and leaves other kinds to the base
// system. A test that adds a new kind of object needs a case here if the base does not make it.
class TCellsInfoSystem : public TSiteInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    switch (Type) {
      case potHangingSection:
      case potSection: return MakeComObject<TPowerSection>();
      case potCell: return MakeComObject<TPowerCell>();
      case potCellGroup: return MakeComObject<TPowerCellGroup>();
      case potTransformer2W: return MakeComObject<TPowerTransformer2W>();
      case potCapacitorBank: return MakeComObject<TPowerCapacitorBank>();
      case potOilSwitch: return MakeComObject<TPowerSwitch>();
      case potDefence: return MakeComObject<TPowerDefence>();
      default: return TSiteInfoSystem::MakeKind(Type);
    }
  }
};

// Each test gets the extended object factory and starts with the tables below emptied. Tests can
// therefore insert dictionary rows under fixed codes, such as cell type 3 or manufacturer 9,
// without meeting rows left by an earlier test.
class CellsTest : public SiteTest {
 protected:
  ComPtr<TSiteInfoSystem> MakeInfoSystem() override { return MakeComObject<TCellsInfoSystem>(); }
  void SetUp() override {
    // The base set-up runs first, because the deletions need the connection it prepares.
    SiteTest::SetUp();
    for (const char* sql : {"DELETE FROM Шина", "DELETE FROM Изолятор", "DELETE FROM Справочник_типов_ячеек",
                            "DELETE FROM Справочник_назначений_ячеек", "DELETE FROM Справочник_заводов_изготовителей",
                            "DELETE FROM Справочник_двухобм_тр", "DELETE FROM Справочник_масляных_выключателей"})
      Exec(QString::fromUtf8(sql));
  }
};

// ---- Sections ----

TEST_F(CellsTest, ASectionStoresItsClassAndPowersAndKnowsItsRatedVoltage) {
  ComPtr<IPowerSection> s = Add<IPowerSection>(potSection);
  s->SetInom(630);
  s->SetPnom(4.5);
  s->SetQnom(1.2);
  s->Post();
  const int id = s->Id();
  // The class was never set, so its code is still 0, and a reference of 0 is stored as null.
  EXPECT_EQ(Column("Секция", "Код_секции", id, "Код_класса_напряжения"), "<null>");
  EXPECT_EQ(Column("Секция", "Код_секции", id, "Inom"), "630");

  // Class codes with the voltage expected for them. Code 0 (no class) and code 16 both give 0 kV,
  // so an unknown class yields zero and no error.
  const struct {
    int32_t Class;
    double KV;
  } classes[] = {{6, 110}, {10, 0.4}, {0, 0}, {16, 0}, {7, 35}};
  for (const auto& c : classes) {
    s->SetUnomID(c.Class);
    EXPECT_DOUBLE_EQ(s->UnomValue(), c.KV) << c.Class;
    // The same voltage is read again by property name, so the getter and the property cannot drift
    // apart.
    EXPECT_DOUBLE_EQ(s->Properties(TVariant(QStringLiteral("Unom_секции"))).ToDouble(), c.KV) << c.Class;
  }
  s->Post();
  // The loop ended on class 7, so that is the code the save must have written.
  EXPECT_EQ(Column("Секция", "Код_секции", id, "Код_класса_напряжения"), "7");

  // Powers mark the section modified whatever they are; current and class
  // only when they change.
  ASSERT_FALSE(s->Modified());
  // These four assignments change nothing: 630 and 7 are the stored values, once through the
  // setter and once by name, and index 18 is the derived voltage, which ignores what is written to
  // it.
  s->SetInom(630);
  s->SetUnomID(7);
  s->SetProperties(TVariant(QStringLiteral("Inom_шин")), TVariant(630.0));
  s->SetProperties(TVariant(18), TVariant(220.0));  // the rated voltage follows the class
  EXPECT_FALSE(s->Modified());
  // 4.5 is the value already held, yet the section becomes modified, unlike with the current
  // above.
  s->SetPnom(4.5);
  EXPECT_TRUE(s->Modified());
  s->Post();
  s->SetProperties(TVariant(QStringLiteral("Qnom_нагрузок")), TVariant(1.2));
  EXPECT_TRUE(s->Modified());

  ComPtr<IPowerSection> loaded = Load<IPowerSection>(id);
  EXPECT_EQ(loaded->UnomID(), 7);
  EXPECT_DOUBLE_EQ(loaded->Pnom(), 4.5);
  EXPECT_DOUBLE_EQ(loaded->Qnom(), 1.2);
  // 24 is the 17 common properties plus 7 of the section. The section's own therefore run from
  // index 17, the voltage class code, to index 23, the insulators.
  EXPECT_EQ(loaded->PropertyCount(), 24);
  EXPECT_EQ(loaded->PropertyNames(17), "Код_Unom_секции");
  EXPECT_EQ(loaded->PropertyNames(23), "Изоляторы");
  EXPECT_FALSE(loaded->Modified());
  // A hanging section is the same class.
  EXPECT_TRUE(Add<IPowerSection>(potHangingSection));
}

// A save is what the user waits for: a new section sends the lock of its
// owner's row and one read, for its order number, which brings the owner's
// name as well; its object row with the audit row, then its own row; no
// look-up of rows it has only just made.
TEST_F(CellsTest, ANewSectionsSaveWritesItsRowsWithOneRead) {
  const int owner = ObjectRow(potSubStation, 0, QStringLiteral("ПС"));
  ComPtr<IPowerSection> s = Add<IPowerSection>(potSection);
  s->SetName(QStringLiteral("Секция"));
  QStringList statements;
  // The hook is set after the owner row and the section object are made, so it records only the
  // statements sent by the three calls that follow.
  Module.ADOConnection()->OnStatement = [&](const QString& Sql) { statements << Sql.simplified(); };
  s->SetOwnerID(owner);
  s->SetInom(400);
  s->Post();
  // The hook is removed before the checks send queries of their own, which would otherwise join
  // the count. It also refers to the local list and must not outlive it.
  Module.ADOConnection()->OnStatement = nullptr;
  const int id = s->Id();
  ASSERT_GT(id, 0);
  QStringList kinds;
  // The first three words are enough to tell the kind of a statement.
  for (const QString& sql : statements) kinds << sql.section(QLatin1Char(' '), 0, 2);
  // Six statements in all. Two begin with SELECT, the locking read of the owner and the read for
  // the order number, which leaves four for everything else.
  EXPECT_EQ(statements.size(), 6) << statements.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(statements.filter(QRegularExpression(QStringLiteral("^SELECT .* FOR NO KEY UPDATE$"))).size(), 1)
      << statements.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(kinds.filter(QRegularExpression(QStringLiteral("^SELECT"))).size(), 2)
      << statements.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(s->OwnerName(), "ПС");
  EXPECT_EQ(Column("Секция", "Код_секции", id, "Inom"), "400");
  // There must be exactly one audit row for the new id. With a single row, min() simply returns
  // its value, so one query checks the count, table, user and time together.
  EXPECT_EQ(Text(QString("SELECT count(*) || ' ' || min(Таблица) || ' ' || min(Пользователь) || ' ' || "
                         "bool_and(Дата BETWEEN localtimestamp - interval '1 hour' AND localtimestamp) FROM Архив_изменений WHERE Код_записи = %1")
                     .arg(id)),
            "1 Объект " + AuditUserName() + " true");
  // The stored section's next save updates its row.
  s->SetInom(500);
  s->Post();
  // The new value together with a count of one shows that the second save changed the existing row
  // and added no other.
  EXPECT_EQ(Column("Секция", "Код_секции", id, "Inom"), "500");
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Секция WHERE Код_секции = %1").arg(id)), "1");
}

TEST_F(CellsTest, ASectionOrCellWithoutItsRowKeepsItsIdAndFieldsAndTheNextSaveWritesTheRow) {
  ComPtr<IPowerSection> s = Add<IPowerSection>(potSection);
  s->SetUnomID(8);
  s->SetInom(400);
  s->Post();
  const int id = s->Id();
  // Only the class row is removed. The common row in "Объект" stays, which is what lets the object
  // keep its id on the next load.
  Exec(QString("DELETE FROM Секция WHERE Код_секции = %1").arg(id));
  s->Refresh();
  EXPECT_EQ(s->Id(), id);
  EXPECT_EQ(s->UnomID(), 8);
  EXPECT_DOUBLE_EQ(s->Inom(), 400);
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), "1");
  // Changing the current gives the save something to write. The test then looks at the class code,
  // which was not touched: 8 can only come from the field kept through the failed load.
  s->SetInom(500);
  s->Post();
  EXPECT_EQ(Column("Секция", "Код_секции", id, "Код_класса_напряжения"), "8");

  ComPtr<IPowerCell> c = Add<IPowerCell>(potCell);
  c->SetCellNumber(4);
  c->Post();
  const int cell = c->Id();
  Exec(QString("DELETE FROM Ячейка WHERE Код_ячейки = %1").arg(cell));
  // The load finds no class row and returns before it assigns fields, so number 4 survives.
  c->Refresh();
  EXPECT_EQ(c->Id(), cell);
  EXPECT_EQ(c->CellNumber(), 4);
}

TEST_F(CellsTest, SectionBusbarsAndInsulatorsFollowItsIdAndNeverMarkItModified) {
  // The insulator string written further down refers to codes 3 and 5, so their dictionary rows
  // must be there before it is stored.
  dbtest::AddDictionaryRows("Справочник_узлов_крепления_изоляторов", {3});
  dbtest::AddDictionaryRows("Справочник_подвесных_изоляторов", {5});
  ComPtr<IPowerSection> s = Add<IPowerSection>(potSection);
  // Before the first save the lists exist but have no valid owner, shown by an id below 1.
  EXPECT_LT(s->Buses()->OwnerID(), 1);
  EXPECT_LT(s->Insulators()->OwnerID(), 1);
  // Writing the busbars of a new section stores the section first.
  s->SetProperties(TVariant(QStringLiteral("Шины")), TVariant(QStringLiteral("1;[Ш1;0;40;0;1;0;0;0;0]")));
  const int id = s->Id();
  ASSERT_GT(id, 0);
  // The busbars went straight to their own rows, so nothing is left for the section itself to
  // save.
  EXPECT_FALSE(s->Modified());
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Шина WHERE Код_объекта = %1").arg(id)), "1");
  EXPECT_EQ(Column("Секция", "Код_секции", id, "Код_секции"), QString::number(id));
  // Both lists now report the new id although neither was told of the save: asking the section for
  // them brings the owner up to date.
  EXPECT_EQ(s->Buses()->OwnerID(), id);
  EXPECT_EQ(s->Insulators()->OwnerID(), id);
  // Written by index and read back by name. Index 23 is the last of the 24 properties, and the
  // text must come back unchanged.
  s->SetProperties(TVariant(23), TVariant(QStringLiteral("1;[1;5;3;A;1;4;0;0;0;0;0];")));
  EXPECT_EQ(s->Properties(TVariant(QStringLiteral("Изоляторы"))).ToString(), "1;[1;5;3;A;1;4;0;0;0;0;0];");
  EXPECT_FALSE(s->Modified());
  // A save that writes nothing leaves the busbars alone.
  s->Post();
  ComPtr<IPowerSection> loaded = Load<IPowerSection>(id);
  loaded->Buses()->RefreshBuses();
  EXPECT_EQ(loaded->Buses()->BusCount(), 1);
  // Index 22 is the busbar property. The list read by the second object must give the same text as
  // the one that wrote it.
  EXPECT_EQ(loaded->Properties(TVariant(22)).ToString(), s->Buses()->BusesString());
  EXPECT_EQ(loaded->Insulators()->OwnerID(), id);
  // The pack finds its owner through the information system, so this also checks that the section
  // passed that system on.
  EXPECT_EQ(loaded->Insulators()->OwnerObject()->Id(), id);
  EXPECT_FALSE(loaded->Modified());
}

TEST_F(CellsTest, AStoredSectionBindsAndUnbindsRelayProtectionDevices) {
  ComPtr<IPowerObject> device = Add<IPowerObject>(potDefence);
  device->Post();
  const int d = device->Id();
  ComPtr<IPowerSection> s = Add<IPowerSection>(potSection);
  ComPtr<IProtectedPowerObject> guarded = s.As<IProtectedPowerObject>();
  ASSERT_TRUE(guarded);
  // Without an id there is nothing the device's row could refer to, so the call leaves both the
  // list and the database as they were.
  guarded->AddDefence(d);  // unsaved: nothing
  EXPECT_EQ(guarded->DefenceCount(), 0);
  EXPECT_FALSE(guarded->DeleteDefence(d));
  EXPECT_EQ(Column("УРЗА", "Код_УРЗА", d, "Код_защищаемого_объекта"), "<null>");

  s->Post();
  guarded->AddDefence(d);
  // The link is a column of the device's row, not of the section's, which is why this check reads
  // "УРЗА".
  EXPECT_EQ(Column("УРЗА", "Код_УРЗА", d, "Код_защищаемого_объекта"), QString::number(s->Id()));
  ComPtr<IProtectedPowerObject> again = Load<IPowerSection>(s->Id()).As<IProtectedPowerObject>();
  EXPECT_EQ(again->DefenceCount(), 0);  // a load does not read the devices
  again->RefreshDefences();
  ASSERT_EQ(again->DefenceCount(), 1);
  EXPECT_EQ(again->DefenceIDs(0), d);
  // Removing the link reports true and clears the column to null. The device's row itself remains.
  EXPECT_TRUE(again->DeleteDefence(d));
  EXPECT_EQ(Column("УРЗА", "Код_УРЗА", d, "Код_защищаемого_объекта"), "<null>");
}

// ---- Cells ----

TEST_F(CellsTest, TheUnitTypesOfACellAreTheListedKindsInTheirOrder) {
  // The list is written out again here on purpose: adding, dropping or reordering a kind in the
  // constant changes what cells sum and must fail this test.
  const PowerObjectTypesConstants listed[] = {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer,
                                              potCurrentLimitReactor, potShuntReactor, potEarthingReactor,
                                              potLinearControl, potOilSwitch, potVacuumSwitch, potAirSwitch,
                                              potGasSwitch, potAutoSwitch, potDisconnector};
  // The lengths are compared first and stop the test if they differ, so the loop cannot read past
  // the end of the shorter list.
  ASSERT_EQ(kCellUnitTypes.size(), std::size(listed));
  for (size_t i = 0; i < kCellUnitTypes.size(); ++i) EXPECT_EQ(kCellUnitTypes[i], listed[i]) << i;
}

TEST_F(CellsTest, ACellSumsTheUnitsOfItsListedChildrenOnly) {
  Exec("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание, Unom_ВН, Код_класса_напряжения) "
       "VALUES (1, 'ТДН-16000/110', 115, 6)");
  Exec("INSERT INTO Справочник_масляных_выключателей (Код_типа_выключателя, Описание, Unom) VALUES (5, 'ВМ-35', 35)");
  ComPtr<IPowerCell> cell = Add<IPowerCell>(potCell);
  // The cell is stored before anything is mounted in it, because the children below need its id as
  // their owner.
  cell->Post();
  EXPECT_DOUBLE_EQ(cell->CalculateUnits(), 0);

  ComPtr<IPowerObject> bank = Add<IPowerObject>(potCapacitorBank);
  bank->SetOwnerID(cell->Id());
  bank->Post();
  // The bank is a stored child of the cell, but its kind is not among the listed ones, so the sum
  // stays at 0.
  EXPECT_DOUBLE_EQ(cell->CalculateUnits(), 0);

  ComPtr<IPowerTransformer2W> t = Add<IPowerTransformer2W>(potTransformer2W);
  t->SetOwnerID(cell->Id());
  t->SetTransformerTypeID(1);
  t->Post();
  // The cell object was not told of the transformer. It counts because the children are read again
  // on each calculation.
  EXPECT_DOUBLE_EQ(cell->CalculateUnits(), 7.8);

  ComPtr<IPowerSwitch> b = Add<IPowerSwitch>(potOilSwitch);
  b->SetOwnerID(cell->Id());
  b->SetSwitchModelID(5);
  b->Post();
  // The switch adds 6.4 to the transformer's 7.8, which gives 14.2. The bank still adds nothing.
  EXPECT_DOUBLE_EQ(cell->CalculateUnits(), 14.2);
}

TEST_F(CellsTest, ACellRoundTripsItsRowWithEmptyValuesAsNullAndItsDictionaries) {
  Exec("INSERT INTO Справочник_типов_ячеек (Код_типа_ячейки, Описание, Тип, Unom_max) VALUES (3, 'КРУ-10', 'К-59', 10)");
  Exec("INSERT INTO Справочник_назначений_ячеек (Код_назначения_ячейки, Описание) VALUES (2, 'Отходящая линия')");
  Exec("INSERT INTO Справочник_заводов_изготовителей (Код_завода, Наименование) VALUES (9, 'Электрощит')");
  ComPtr<IPowerCell> c = Add<IPowerCell>(potCell);
  // No catalogue row has code 77. The setter accepts it and leaves an empty record, so the
  // descriptions are empty and no error is raised.
  c->SetCellTypeID(77);
  EXPECT_EQ(c->CellType().Description, "");
  EXPECT_EQ(c->CellTypeString(), "");
  c->SetCellTypeID(3);
  EXPECT_EQ(c->CellType().CellType, "К-59");
  c->SetCellPurposeID(2);
  c->SetFactoryID(9);
  c->SetInom(1000);
  c->Post();
  const int id = c->Id();
  const char* t = "Ячейка";
  const char* k = "Код_ячейки";
  // An empty factory number and a zero date are stored as null, while the cell number is a plain
  // integer and keeps its 0.
  EXPECT_EQ(Column(t, k, id, "Дата_изготовления"), "<null>");
  EXPECT_EQ(Column(t, k, id, "Заводской_номер"), "<null>");
  EXPECT_EQ(Column(t, k, id, "Номер_ячейки"), "0");
  EXPECT_EQ(Column(t, k, id, "Код_типа_ячейки"), "3");

  // The same type again neither reloads nor marks the cell modified.
  Exec("UPDATE Справочник_типов_ячеек SET Описание = 'КРУ-10М'");
  c->SetCellTypeID(3);
  EXPECT_FALSE(c->Modified());
  // The old description is still shown although the catalogue has changed, which proves that
  // setting the same code returned before any read.
  EXPECT_EQ(c->CellTypeString(), "КРУ-10");

  c->SetMadeDate(TOleDate{QDateToDateTime(QDate(2015, 6, 1))});
  c->SetFactoryNumber(QStringLiteral("Н-17"));
  c->SetCellNumber(12);
  c->Post();
  ComPtr<IPowerCell> loaded = Load<IPowerCell>(id);
  // A separate object reads the catalogue anew and so sees the changed description.
  EXPECT_EQ(loaded->CellTypeString(), "КРУ-10М");
  EXPECT_EQ(loaded->CellPurposeString(), "Отходящая линия");
  EXPECT_EQ(loaded->FactoryString(), "Электрощит");
  EXPECT_EQ(loaded->FactoryNumber(), "Н-17");
  EXPECT_DOUBLE_EQ(loaded->MadeDate().Value, QDateToDateTime(QDate(2015, 6, 1)));
  EXPECT_EQ(loaded->CellNumber(), 12);
  EXPECT_DOUBLE_EQ(loaded->Inom(), 1000);
  EXPECT_FALSE(loaded->Modified());
  // 28 is the 17 common properties plus the cell's 11.
  EXPECT_EQ(loaded->PropertyCount(), 28);
  // The factory, its number and the date of make are properties too: the
  // exchange carries them.
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Заводской_номер"))).ToString(), loaded->FactoryNumber());
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Код_завода"))).ToInteger(), loaded->FactoryID());
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Назначение_ячейки"))).ToString(), "Отходящая линия");
  // Index 18 is the second of the cell's own properties, the type description. It belongs to the
  // catalogue, so the write below is ignored without an error or a modified mark.
  EXPECT_EQ(loaded->Properties(TVariant(18)).ToString(), "КРУ-10М");
  loaded->SetProperties(TVariant(18), TVariant(QStringLiteral("другое")));
  EXPECT_FALSE(loaded->Modified());
  // The number was 12, so 13 is a real change and marks the cell.
  loaded->SetProperties(TVariant(QStringLiteral("Номер_ячейки")), TVariant(int32_t(13)));
  EXPECT_TRUE(loaded->Modified());

  // A new cell writing its busbars is stored first; the rows carry its id.
  ComPtr<IPowerCell> fresh = Add<IPowerCell>(potCell);
  fresh->SetProperties(TVariant(QStringLiteral("Шины")), TVariant(QStringLiteral("1;[Ш2;0;60;0;2;0;0;0;0]")));
  ASSERT_GT(fresh->Id(), 0);
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Шина WHERE Код_объекта = %1").arg(fresh->Id())), "1");
  EXPECT_EQ(fresh->Insulators()->OwnerID(), fresh->Id());
}

// ---- Cell groups ----

TEST_F(CellsTest, ACellGroupTracesEverySaveAndRoundTripsItsAddress) {
  ComPtr<IPowerCellGroup> g = Add<IPowerCellGroup>(potCellGroup);
  g->SetGroupNumber(3);
  g->Address()->SetEstate(QStringLiteral("12"));
  g->Post();
  const int id = g->Id();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Column("Группа_ячейки", "Код_группы", id, "Номер"), "3");
  {
    // The capture covers this one save, so the lines of the first save above cannot satisfy the
    // checks.
    dbtest::TLogCapture log;
    g->Post();  // not modified
    // The log is flushed before its text is read, so that the trace lines have reached the
    // capture.
    FlushLog();
    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QString(">>>TPowerCellGroup.Post FID = %1, Get_Modified = False").arg(id))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("<<<TPowerCellGroup.Post FID = %1").arg(id))) << text.toStdString();
  }
  ComPtr<IPowerCellGroup> loaded = Load<IPowerCellGroup>(id);
  EXPECT_EQ(loaded->GroupNumber(), 3);
  EXPECT_EQ(loaded->Address()->Estate(), "12");
  EXPECT_EQ(loaded->PropertyCount(), 19);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Адрес"))).ToString(), loaded->Address()->AsString());
  // A group has 19 properties, the 17 common ones and 2 of its own, so index 17 is its number.
  EXPECT_EQ(loaded->Properties(TVariant(17)).ToInteger(), 3);
  EXPECT_FALSE(loaded->Modified());
  // Only the address changes here. The group has to report that as its own modification, or the
  // save that follows would skip it.
  loaded->Address()->SetEstate(QStringLiteral("14"));
  EXPECT_TRUE(loaded->Modified());
  loaded->Post();
  EXPECT_EQ(Load<IPowerCellGroup>(id)->Address()->Estate(), "14");

  // Without its row the group loads as absent; its common row stays.
  Exec(QString("DELETE FROM Группа_ячейки WHERE Код_группы = %1").arg(id));
  // The object is made and given its id by hand, so the test can watch what the load does to that
  // id.
  ComPtr<IPowerObject> absent = Info->Make(potCellGroup);
  dynamic_cast<TPowerObject*>(absent.get())->SetID(id);
  absent->Refresh();
  // This is where groups differ from sections and cells, which keep their id when the class row is
  // gone.
  EXPECT_EQ(absent->Id(), 0);
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), "1");
}

// A plain test without the fixture, since factories are looked up in memory and need no database
// rows.
TEST(CellsRegistration, SectionsCellsAndGroupsAreInternalClasses) {
  RegisterCellsPowerClasses();
  const struct {
    TGUID ClassID;
    const char* Name;
  } cases[] = {{CLASS_PowerSection, "PowerSection"}, {CLASS_PowerCell, "PowerCell"},
               {CLASS_PowerCellGroup, "PowerCellGroup"}};
  for (const auto& c : cases) {
    TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(c.ClassID);
    // Stops the test when the factory is missing, because the next lines use the pointer.
    ASSERT_TRUE(f) << c.Name;
    EXPECT_EQ(f->ClassName(), QString::fromLatin1(c.Name));
    EXPECT_EQ(f->Instancing(), ciInternal);
  }
}

}  // namespace
}  // namespace tavex::sitetest
