// Surge arresters, arrester groups, RF line traps and fuses on the test
// server: their rows, phases, voltage classes and catalogue records.

#include "objects/apparatus/apparatus_test_support.h"
#include "platform/automation/variant.h"

namespace tavex::apparatustest {
namespace {

// Fixture that starts each test with the four catalogue tables of arresters, RF traps, fuses and
// fuse holders empty.
class ArrestersAndFusesTest : public ApparatusTest {
 protected:
  void SetUp() override {
    ApparatusTest::SetUp();
    // The tests insert catalogue rows under fixed ids such as 1, 2 and 3, so rows left from an
    // earlier test could clash with them or change the descriptions read.
    for (const char* table : {"Справочник_типов_разрядников", "Справочник_высокочастотных_заградителей",
                              "Справочник_типов_предохранителей", "Спр_патронов_предохранителей"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
  }
};

// Follows one arrester through its setters, two saves and a load, checking both the object and the
// stored columns.
TEST_F(ArrestersAndFusesTest, AnArresterKeepsOneUpperCasePhaseAndTakesItsClassFromItsType) {
  Exec("INSERT INTO Справочник_типов_разрядников (Код_типа_разрядника, Описание, Unom) VALUES (1, 'ОПН-110', 110), "
       "(2, 'ОПН-35', 35)");
  ComPtr<IPowerDischarger> a = Add<IPowerDischarger>(potDischarger);
  // No type is set yet, so the empty catalogue record gives class 0.
  EXPECT_EQ(a->UnomID(), 0);
  a->SetDischargerTypeID(1);
  // Class codes fall as the voltage rises: 110 kV is 6, 35 kV is 7 and, in the fuse test below, 10
  // kV is 8.
  EXPECT_EQ(a->UnomID(), 6);
  a->SetDischargerTypeID(2);  // at once, before any save
  EXPECT_EQ(a->UnomID(), 7);
  EXPECT_EQ(a->ModelString(), "ОПН-35");
  a->SetPhase(QStringLiteral("a"));
  EXPECT_EQ(a->Phase(), "A");
  a->SetPhase(QStringLiteral("bc"));
  EXPECT_EQ(a->Phase(), "B");
  a->SetOperationCount(3);
  a->Post();
  const int id = a->Id();
  const char* t = "Разрядник";
  const char* k = "Код_разрядника";
  EXPECT_EQ(Column(t, k, id, "Фаза"), "B");
  EXPECT_EQ(Column(t, k, id, "Число_срабат"), "3");
  // The counter type was never set; its 0 must reach the table as NULL, not as a reference to an
  // entry 0.
  EXPECT_EQ(Column(t, k, id, "Код_типа_регистратора"), "<null>");
  // Clearing both values after a save checks that the second save overwrites the stored "B" and
  // type 2 with NULL.
  a->SetPhase(QString());
  a->SetDischargerTypeID(0);
  a->Post();
  EXPECT_EQ(Column(t, k, id, "Фаза"), "<null>");
  EXPECT_EQ(Column(t, k, id, "Код_типа_разрядника"), "<null>");

  // Writing the row directly bypasses SetPhase, which would have kept only "A".
  Exec(QString("UPDATE Разрядник SET Фаза = 'abc', Код_типа_разрядника = 1 WHERE Код_разрядника = %1").arg(id));
  ComPtr<IPowerDischarger> loaded = Load<IPowerDischarger>(id);
  EXPECT_EQ(loaded->Phase(), "abc");  // a load takes the text whole
  EXPECT_EQ(loaded->DischargerType().Description, "ОПН-110");
  // 22 properties of the base equipment and 4 of the arrester; index 23 is therefore the second of
  // its own.
  EXPECT_EQ(loaded->PropertyCount(), 26);
  EXPECT_EQ(loaded->PropertyNames(23), "Число_срабатываний");
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Число_срабатываний"))).ToInteger(), 3);
  EXPECT_FALSE(loaded->Modified());
}

// Checks that a second save updates a group's row instead of adding one, then that each of four
// kinds loads as absent once its own row is gone.
TEST_F(ArrestersAndFusesTest, AGroupKeepsOneRowAndKindsWithoutTheirRowLoadAsAbsent) {
  ComPtr<IPowerObject> group = Info->Make(potDischargerGroup);
  group->SetName(QStringLiteral("ОПН 10 кВ"));
  group->Post();
  const int id = group->Id();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Группа_разрядников WHERE Код_группы = %1").arg(id)), 1);
  group->SetName(QStringLiteral("ОПН 10 кВ Т1"));
  group->Post();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Группа_разрядников WHERE Код_группы = %1").arg(id)), 1);
  // The group adds no properties, so this is the count of the plain network object.
  EXPECT_EQ(group->PropertyCount(), 17);
  EXPECT_TRUE(group.As<IPowerDischargerGroup>());

  const struct {
    PowerObjectTypesConstants Type;
    const char* Table;
    const char* Key;
  } kinds[] = {{potDischargerGroup, "Группа_разрядников", "Код_группы"},
               {potDischarger, "Разрядник", "Код_разрядника"},
               {potRFFilter, "Высокочастотный_заградитель", "Код_заградителя"},
               {potPreventer, "Предохранитель", "Код_предохранителя"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Table);
    ComPtr<IPowerObject> o = Info->Make(kind.Type);
    o->Post();
    const int oid = o->Id();
    // Only the row in the kind's own table is deleted; the object's row in "Объект" stays.
    Exec(QString("DELETE FROM %1 WHERE %2 = %3").arg(kind.Table, kind.Key).arg(oid));
    ComPtr<IPowerObject> loaded = Info->ObjectByID(oid);
    ASSERT_TRUE(loaded);
    // The look-up still returns an object, but with id 0, and the count below shows that loading
    // deleted nothing.
    EXPECT_EQ(loaded->Id(), 0);
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(oid)), 1);
  }
}

// Unlike an arrester, a trap keeps the old catalogue record after its type id changes, and a save
// brings in the new one.
TEST_F(ArrestersAndFusesTest, AnRFTrapShowsItsNewTypeOnlyAfterASave) {
  Exec("INSERT INTO Справочник_высокочастотных_заградителей (Код_типа_заградителя, Описание) VALUES (1, 'ВЗ-630'), "
       "(2, 'ВЗ-1000')");
  ComPtr<IPowerRFFilter> trap = Add<IPowerRFFilter>(potRFFilter);
  trap->SetRFTypeID(1);
  // Two lower-case letters are used because a trap keeps its phase as given, where an arrester
  // would make it "A".
  trap->SetPhase(QStringLiteral("ab"));
  trap->Post();
  EXPECT_EQ(trap->ModelString(), "ВЗ-630");
  trap->SetRFTypeID(2);
  EXPECT_EQ(trap->RFType().Description, "ВЗ-630");
  EXPECT_EQ(trap->ModelString(), "ВЗ-630");
  trap->Post();
  EXPECT_EQ(trap->RFType().Description, "ВЗ-1000");
  EXPECT_EQ(Column("Высокочастотный_заградитель", "Код_заградителя", trap->Id(), "Фаза"), "ab");
  // The same values again still mark the trap modified.
  trap->SetRFTypeID(2);
  // The save just before cleared the flag, so only the repeated assignment can have set it.
  EXPECT_TRUE(trap->Modified());
  trap->Post();
  trap->SetPhase(QStringLiteral("ab"));
  EXPECT_TRUE(trap->Modified());
  ComPtr<IPowerRFFilter> loaded = Load<IPowerRFFilter>(trap->Id());
  EXPECT_EQ(loaded->Phase(), "ab");
  EXPECT_EQ(loaded->RFTypeID(), 2);
  EXPECT_EQ(loaded->PropertyNames(23), "Фаза");
}

// Covers the fuse's two catalogue references: its type, which sets the voltage class at once, and
// its holder.
TEST_F(ArrestersAndFusesTest, AFuseReadsItsHolderAtEachCallAndStoresNoHolderAsNull) {
  Exec("INSERT INTO Справочник_типов_предохранителей (Код_типа_предохранителя, Описание, Unom) VALUES "
       "(1, 'ПКТ-10', 10), (2, 'ПКТ-35', 35)");
  Exec("INSERT INTO Спр_патронов_предохранителей (Код_типа_патрона, Описание) VALUES (3, 'ПТ-1')");
  ComPtr<IPowerPreventer> fuse = Add<IPowerPreventer>(potPreventer);
  fuse->SetPreventerTypeID(1);
  EXPECT_EQ(fuse->UnomID(), 8);
  fuse->SetPreventerTypeID(2);
  EXPECT_EQ(fuse->UnomID(), 7);
  EXPECT_EQ(fuse->PreventerTypeString(), "ПКТ-35");
  fuse->SetFuseHolderTypeID(3);
  EXPECT_EQ(fuse->FuseHolderType().Description, "ПТ-1");
  // The holder's entry changes while the fuse still keeps id 3; the new text appears without a
  // setter call or a save, so the record isn't held in the fuse.
  Exec("UPDATE Спр_патронов_предохранителей SET Описание = 'ПТ-1.2' WHERE Код_типа_патрона = 3");
  EXPECT_EQ(fuse->FuseHolderType().Description, "ПТ-1.2");
  fuse->SetInom(16);
  fuse->Post();
  const char* t = "Предохранитель";
  const char* k = "Код_предохранителя";
  EXPECT_EQ(Column(t, k, fuse->Id(), "Код_типа_патрона"), "3");
  fuse->SetFuseHolderTypeID(0);
  fuse->SetPreventerTypeID(0);
  fuse->Post();
  // As with the arrester, ids of 0 are stored as NULL.
  EXPECT_EQ(Column(t, k, fuse->Id(), "Код_типа_патрона"), "<null>");
  EXPECT_EQ(Column(t, k, fuse->Id(), "Код_типа_предохранителя"), "<null>");
  // The type's description is read-only: writing it changes nothing.
  fuse->SetProperties(TVariant(QStringLiteral("Тип_предохранителя")), TVariant(QStringLiteral("иной")));
  // The fuse was saved just before, so a flag still down shows that the write was ignored.
  EXPECT_FALSE(fuse->Modified());
  EXPECT_EQ(fuse->PropertyCount(), 26);
  ComPtr<IPowerPreventer> loaded = Load<IPowerPreventer>(fuse->Id());
  // The rated current was set before the first save and must also survive the second, which
  // cleared the two references.
  EXPECT_DOUBLE_EQ(loaded->Inom(), 16);
}

}  // namespace
}  // namespace tavex::apparatustest
