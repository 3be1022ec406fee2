// Current and voltage transformers and their groups on the test server:
// their rows, catalogue types, voltage classes, winding group texts, the
// members' models of a group and the relay protection bound to them.

#include "objects/apparatus/instrument/current_transformer.h"
#include "db/module/test_support.h"
#include "objects/apparatus/instrument/voltage_transformer.h"
#include "objects/apparatus/transformers/transformers_test_support.h"
#include "objects/protection/power_defence.h"
#include "platform/automation/variant.h"

namespace tavex::transformerstest {
namespace {

// Stands in for the object factory that Info calls: a type code becomes a new object of the
// matching class. A type that isn't listed yields an empty pointer, so a test that makes another
// kind of object needs a case here first.
ComPtr<TPowerObject> MakeInstrumentKind(PowerObjectTypesConstants Type) {
  switch (Type) {
    case potCurrentTransformer: return MakeComObject<TPowerCurrentTransformer>();
    case potCurrentTransGroup: return MakeComObject<TPowerCurrentTransGroup>();
    case potVoltageTransformer: return MakeComObject<TPowerVoltageTransformer>();
    case potVoltageTransGroup: return MakeComObject<TPowerVoltageTransGroup>();
    case potDefence: return MakeComObject<TPowerDefence>();
    default: return {};
  }
}

// Each test starts with the instrument catalogues empty, so it can insert rows under small fixed
// codes such as 1 and 2 without meeting rows that are already there.
class InstrumentTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // Must follow the base set-up and come before the first Make, Add or Load of an instrument
    // object.
    Info->SetMaker(&MakeInstrumentKind);
    for (const char* table : {"Справочник_трансформаторов_тока", "Справочник_классов_точности_тр_тока",
                              "Справочник_трансформаторов_напряжения", "Справочник_схем_обмоток",
                              "Справочник_марок_масла"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(table)));
  }
  // An owner whose voltage class is 9 (6 kV): a voltage transformer of a
  // type of that class.
  int OwnerOfClass9() {
    // Code 90 keeps clear of codes 1 and 2, which the tests insert into the same catalogue table.
    Exec("INSERT INTO Справочник_трансформаторов_напряжения (Код_типа_трансформатора, Описание, "
         "Код_класса_напряжения) VALUES (90, 'НТМИ-6', 9)");
    ComPtr<IPowerVoltageTransformer> owner = Add<IPowerVoltageTransformer>(potVoltageTransformer);
    owner->SetVoltageTransTypeID(90);
    // Posted before its id is returned, because the callers hand that id to SetOwnerID of another
    // object.
    owner->Post();
    return owner->Id();
  }
};

TEST_F(InstrumentTest, ACurrentTransformerRoundTripsEveryColumnAndStoresNoIdAsNull) {
  // The category row comes first, since the type inserted next refers to category 5 and the
  // transformer copies it from there.
  dbtest::AddDictionaryRows("DictClimaticAllocations", {5});
  Exec("INSERT INTO Справочник_трансформаторов_тока (Код_типа_трансформатора, Описание, Unom, ClimaticAllocationID) "
       "VALUES (1, 'ТФЗМ-110', 110, 5)");
  Exec("INSERT INTO Справочник_классов_точности_тр_тока (Код_класса_точности_тр_тока, Описание, "
       "Относительная_точность_при_100проц) VALUES (2, '0.5S', 0.5)");
  ComPtr<IPowerCurrentTransformer> t = Add<IPowerCurrentTransformer>(potCurrentTransformer);
  t->SetCurrentTransTypeID(1);
  t->SetPhase(QStringLiteral("B"));
  t->SetRegisterNum(QStringLiteral("1234-56"));
  // Five different loads make a swap of two winding columns visible, and the fraction in the last
  // one shows that the value isn't cut to an integer.
  t->SetActualLoad1(10);
  t->SetActualLoad2(20);
  t->SetActualLoad3(30);
  t->SetActualLoad4(40);
  t->SetActualLoad5(50.5);
  t->SetSealNum(QStringLiteral("П-7"));
  t->SetLoadScheme(0);
  t->SetInomPrim(600);
  t->SetInomSec(5);
  // Only windings 1, 3 and 5 get a class. Windings 2 and 4 stay at 0, so a value that slips into a
  // neighbouring column would fail the checks below.
  t->SetAccurID1(2);
  t->SetAccurID3(2);
  t->SetAccurID5(2);
  t->Post();
  const int id = t->Id();
  const char* table = "Трансформатор_тока";
  const char* key = "Код_трансформатора_тока";
  EXPECT_EQ(Column(table, key, id, "Код_типа_трансформатора"), "1");
  // An id of 0 means "none" and is stored as NULL, even when it was set explicitly as the load
  // scheme was. It reads back as 0 after loading.
  EXPECT_EQ(Column(table, key, id, "Код_схемы_соединения_нагрузки"), "<null>");
  EXPECT_EQ(Column(table, key, id, "Код_класса_точности_2_обм"), "<null>");
  EXPECT_EQ(Column(table, key, id, "Код_класса_точности_5_обм"), "2");
  EXPECT_EQ(Column(table, key, id, "Нагрузка_фактическая_5_обм"), "50.5");

  ComPtr<IPowerCurrentTransformer> loaded = Load<IPowerCurrentTransformer>(id);
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(loaded->CurrentTransTypeID(), 1);
  EXPECT_EQ(loaded->ModelString(), "ТФЗМ-110");
  EXPECT_EQ(loaded->Phase(), "B");
  EXPECT_EQ(loaded->RegisterNum(), "1234-56");
  EXPECT_DOUBLE_EQ(loaded->ActualLoad1(), 10);
  EXPECT_DOUBLE_EQ(loaded->ActualLoad2(), 20);
  EXPECT_DOUBLE_EQ(loaded->ActualLoad3(), 30);
  EXPECT_DOUBLE_EQ(loaded->ActualLoad4(), 40);
  EXPECT_DOUBLE_EQ(loaded->ActualLoad5(), 50.5);
  EXPECT_EQ(loaded->SealNum(), "П-7");
  EXPECT_EQ(loaded->LoadScheme(), 0);
  EXPECT_DOUBLE_EQ(loaded->InomPrim(), 600);
  EXPECT_DOUBLE_EQ(loaded->InomSec(), 5);
  EXPECT_EQ(loaded->AccurID1(), 2);
  EXPECT_EQ(loaded->AccurID2(), 0);
  EXPECT_EQ(loaded->AccurID3(), 2);
  EXPECT_EQ(loaded->AccurID4(), 0);
  EXPECT_EQ(loaded->AccurID5(), 2);
  // The category was never set on the transformer itself: it came from type 1 and was then saved
  // with the object.
  EXPECT_EQ(loaded->ClimaticAllocationID(), 5);
  // The accuracy class is read at each call.
  EXPECT_DOUBLE_EQ(loaded->AccurType5().RelativePrecision_100, 0.5);
  // The catalogue changes behind an object that is already loaded. Its next AccurType1 call has to
  // show the new text without a Refresh, while winding 2, with class id 0, gives an empty record.
  Exec("UPDATE Справочник_классов_точности_тр_тока SET Описание = '0.2S' WHERE Код_класса_точности_тр_тока = 2");
  EXPECT_EQ(loaded->AccurType1().Description, "0.2S");
  EXPECT_EQ(loaded->AccurType2().Description, "");

  // 22 inherited properties plus 18 own ones make 40, so the last own name sits at index 39.
  EXPECT_EQ(loaded->PropertyCount(), 40);
  EXPECT_EQ(loaded->PropertyNames(39), "Код_класса_точности_5_обм");
  // The type's rated voltage of 110 corresponds to voltage class 6. The property is derived from
  // the type, so the write below is ignored and leaves the object unmodified.
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Код_Unom_трансформатора_тока"))).ToInteger(), 6);
  loaded->SetProperties(TVariant(QStringLiteral("Код_Unom_трансформатора_тока")), TVariant(3));
  EXPECT_FALSE(loaded->Modified());
  // A generic write by name must reach the same field as SetActualLoad2 and also mark the object,
  // which the value read by a second, fresh load confirms.
  loaded->SetProperties(TVariant(QStringLiteral("Нагрузка_фактическая_2_обм")), TVariant(25.0));
  loaded->Post();
  EXPECT_DOUBLE_EQ(Load<IPowerCurrentTransformer>(id)->ActualLoad2(), 25);
}

TEST_F(InstrumentTest, ACurrentTransformerMarksEqualTextsAndLoadsModifiedButNotEqualIds) {
  dbtest::AddDictionaryRows("DictClimaticAllocations", {2, 5});
  Exec("INSERT INTO Справочник_трансформаторов_тока (Код_типа_трансформатора, Описание, ClimaticAllocationID) "
       "VALUES (1, 'ТОЛ-10', 5)");
  ComPtr<IPowerCurrentTransformer> t = Add<IPowerCurrentTransformer>(potCurrentTransformer);
  t->SetCurrentTransTypeID(1);
  t->SetPhase(QStringLiteral("A"));
  t->SetActualLoad1(3);
  t->SetInomPrim(100);
  t->Post();
  ComPtr<IPowerCurrentTransformer> loaded = Load<IPowerCurrentTransformer>(t->Id());
  // Category 2 differs on purpose from the type's 5: if setting the same type again copied the
  // category once more, the value would jump back to 5.
  loaded->SetClimaticAllocationID(2);
  loaded->Post();
  // The same type again neither copies its category nor marks anything.
  loaded->SetCurrentTransTypeID(1);
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(loaded->ClimaticAllocationID(), 2);
  // Ids and rated currents are compared before they are stored, so writing 100 over 100 or 0 over
  // 0 changes nothing.
  loaded->SetInomPrim(100);
  loaded->SetAccurID4(0);
  EXPECT_FALSE(loaded->Modified());
  // The texts and actual loads mark it even when unchanged.
  const std::function<void()> sameValues[] = {
      [&] { loaded->SetPhase(QStringLiteral("A")); },      [&] { loaded->SetRegisterNum(QString()); },
      [&] { loaded->SetSealNum(QString()); },              [&] { loaded->SetActualLoad1(3); },
      [&] { loaded->SetActualLoad5(0); },
  };
  for (const auto& set : sameValues) {
    // Post clears the flag before each setter runs, so every entry of the list is judged alone and
    // can't pass on a mark left by the one before.
    loaded->Post();
    ASSERT_FALSE(loaded->Modified());
    set();
    EXPECT_TRUE(loaded->Modified());
  }
  // A type without a row clears the category.
  loaded->SetCurrentTransTypeID(77);
  EXPECT_EQ(loaded->ClimaticAllocationID(), 0);
  EXPECT_EQ(loaded->CurrentTransType().Description, "");
}

TEST_F(InstrumentTest, ACurrentTransformerTakesItsClassFromItsTypeAndChoosesItsBushings) {
  // Rated voltages 10 and 220 map to classes 8 and 5: the class number falls as the voltage rises.
  // The bushing limit at class 7 therefore lies between these two types.
  Exec("INSERT INTO Справочник_трансформаторов_тока (Код_типа_трансформатора, Описание, Unom) VALUES (1, 'ТОЛ-10', "
       "10), (2, 'ТФЗМ-220', 220)");
  const int owner = OwnerOfClass9();
  ComPtr<IPowerCurrentTransformer> t = Add<IPowerCurrentTransformer>(potCurrentTransformer);
  // With neither type nor owner the class is 0, which isn't above 7, so solid bushings are
  // accepted and oil-filled ones are not.
  EXPECT_EQ(t->UnomID(), 0);
  EXPECT_TRUE(t->SupportChildren(potSolidInput));
  EXPECT_FALSE(t->SupportChildren(potOilInput));
  // While the type is still unset the class comes from the owner, here 9. It is found through the
  // owner id alone, as the transformer has not been posted.
  t->SetOwnerID(owner);
  EXPECT_EQ(t->UnomID(), 9);
  t->SetCurrentTransTypeID(1);
  // The type's class 8 now replaces the owner's 9. It is still above 7, so oil-filled bushings are
  // the ones accepted.
  EXPECT_EQ(t->UnomID(), 8);
  EXPECT_TRUE(t->SupportChildren(potOilInput));
  EXPECT_FALSE(t->SupportChildren(potSolidInput));
  t->SetCurrentTransTypeID(2);
  // Class 5 is not above 7, which switches the choice to solid bushings. A discharger is refused
  // whatever the class.
  EXPECT_EQ(t->UnomID(), 5);
  EXPECT_TRUE(t->SupportChildren(potSolidInput));
  EXPECT_FALSE(t->SupportChildren(potOilInput));
  EXPECT_FALSE(t->SupportChildren(potDischarger));
}

TEST_F(InstrumentTest, AGroupJoinsItsMembersModelsAndStoresAGenericWrite) {
  Exec("INSERT INTO Справочник_трансформаторов_тока (Код_типа_трансформатора, Описание) VALUES (1, 'M1'), (3, 'M3'), "
       "(2, 'M2')");
  ComPtr<IPowerCurrentTransGroup> group = Add<IPowerCurrentTransGroup>(potCurrentTransGroup);
  // The group is posted before any member is made, because the members need its id as their owner.
  group->Post();
  EXPECT_EQ(group->ModelString(), "");
  auto member = [&](int type) {
    ComPtr<IPowerCurrentTransformer> t = Add<IPowerCurrentTransformer>(potCurrentTransformer);
    t->SetOwnerID(group->Id());
    t->SetCurrentTransTypeID(type);
    t->Post();
  };
  member(1);
  // A member without a type has an empty model. Placed after a non-empty one it still adds its
  // separator: "M1", then "M1; ", then "M1; ; M3".
  member(0);
  member(3);
  // The same group object gave an empty text before its members were posted, so the text has to
  // follow the stored members without a Refresh.
  EXPECT_EQ(group->ModelString(), "M1; ; M3");

  ComPtr<IPowerCurrentTransGroup> other = Add<IPowerCurrentTransGroup>(potCurrentTransGroup);
  other->Post();
  ComPtr<IPowerCurrentTransformer> empty = Add<IPowerCurrentTransformer>(potCurrentTransformer);
  empty->SetOwnerID(other->Id());
  empty->Post();
  ComPtr<IPowerCurrentTransformer> m2 = Add<IPowerCurrentTransformer>(potCurrentTransformer);
  m2->SetOwnerID(other->Id());
  m2->SetCurrentTransTypeID(2);
  m2->Post();
  // Here the member without a model comes first. Nothing has been collected yet, so no separator
  // is added and the text is just "M2".
  EXPECT_EQ(other->ModelString(), "M2");

  // A generic write of a scheme on a loaded group is saved.
  dbtest::AddDictionaryRows("Справочник_схем_обмоток_ТТ", {4});
  ComPtr<IPowerCurrentTransGroup> loaded = Load<IPowerCurrentTransGroup>(group->Id());
  ASSERT_FALSE(loaded->Modified());
  // 22 inherited properties plus the five winding schemes make 27, the last at index 26.
  EXPECT_EQ(loaded->PropertyCount(), 27);
  EXPECT_EQ(loaded->PropertyNames(26), "Код_схемы_соединения_обмоток_5");
  loaded->SetProperties(TVariant(QStringLiteral("Код_схемы_соединения_обмоток_2")), TVariant(4));
  EXPECT_TRUE(loaded->Modified());
  loaded->Post();
  // Only the scheme that was written is stored. The first one is still 0 and so stays NULL in the
  // group's row.
  EXPECT_EQ(Column("Группа_ТТ", "Код_группы_ТТ", group->Id(), "Код_схемы_обмотки_2"), "4");
  EXPECT_EQ(Column("Группа_ТТ", "Код_группы_ТТ", group->Id(), "Код_схемы_обмотки_1"), "<null>");
  EXPECT_EQ(Load<IPowerCurrentTransGroup>(group->Id())->WindingScheme2ID(), 4);
  // The interface setters mark it even for the same value.
  loaded->SetWindingScheme2ID(4);
  EXPECT_TRUE(loaded->Modified());
}

TEST_F(InstrumentTest, AVoltageTransformerShowsItsWindingGroupAndForgetsItsShifts) {
  dbtest::AddDictionaryRows("DictClimaticAllocations", {3});
  Exec("INSERT INTO Справочник_трансформаторов_напряжения (Код_типа_трансформатора, Описание, Код_класса_напряжения, "
       "Является_однофазным, ClimaticAllocationID) VALUES (1, 'НАМИ-10', 8, false, 3), (2, 'ЗНОЛ-10', 8, true, 0)");
  Exec("INSERT INTO Справочник_схем_обмоток (Код_схемы_обмотки, Описание) VALUES (2, 'Звезда'), (5, 'Треугольник')");
  Exec("INSERT INTO Справочник_марок_масла (Код_марки_масла, Описание) VALUES (4, 'Т-1500')");
  ComPtr<IPowerVoltageTransformer> t = Add<IPowerVoltageTransformer>(potVoltageTransformer);
  t->SetVoltageTransTypeID(1);
  // Choosing the type copies its category at once, before anything is posted.
  EXPECT_EQ(t->ClimaticAllocationID(), 3);
  t->SetWindingSchemeHVID(2);
  t->SetWindingSchemeMVID(5);
  t->SetWindingSchemeLVID(5);
  t->SetLagging_Hi_Me(0);
  t->SetLagging_Hi_Lo(11);
  t->SetOilModelID(4);
  t->SetPhase(QStringLiteral("C"));
  t->SetActualLoadAdd(75);
  // Scheme codes 2 and 5 give the letters У and Д for the three windings, followed by the shifts 0
  // and 11.
  EXPECT_EQ(t->WindingGroup(), "У/Д/Д-0-11");
  EXPECT_EQ(t->WindingSchemeMVString(), "Треугольник");
  EXPECT_EQ(t->OilModel().Description, "Т-1500");
  t->Post();
  const int id = t->Id();
  const char* table = "Трансформатор_напряжения";
  const char* key = "Код_трансформатора_напряжения";
  EXPECT_EQ(Column(table, key, id, "Код_марки_масла"), "4");
  EXPECT_EQ(Column(table, key, id, "Нагрузка_фактическая_доп"), "75");
  // The seal number was never set, and an empty text is stored as NULL.
  EXPECT_EQ(Column(table, key, id, "Номер_пломбы"), "<null>");

  ComPtr<IPowerVoltageTransformer> loaded = Load<IPowerVoltageTransformer>(id);
  // The shift of 11 was not saved, so a fresh load starts from 0, while the scheme ids come back
  // from the row.
  EXPECT_EQ(loaded->Lagging_Hi_Lo(), 0);
  EXPECT_EQ(loaded->WindingSchemeLVID(), 5);
  EXPECT_EQ(loaded->Phase(), "C");
  EXPECT_EQ(loaded->OilModelID(), 4);
  EXPECT_EQ(loaded->ModelString(), "НАМИ-10");
  // Set again because loading lost it. Type 2 is single-phase, which turns each winding letter
  // into 1 but keeps the shifts in the text.
  loaded->SetLagging_Hi_Lo(11);
  loaded->SetVoltageTransTypeID(2);
  EXPECT_EQ(loaded->WindingGroup(), "1/1/1-0-11");
  // 22 inherited properties plus 16 own ones.
  EXPECT_EQ(loaded->PropertyCount(), 38);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Группа_обмоток"))).ToString(), "1/1/1-0-11");
  // Clears the modified flag, so the checks below see only what the following writes do.
  loaded->Post();
  // Read-only texts are ignored; equal texts and loads still mark.
  loaded->SetProperties(TVariant(QStringLiteral("Группа_обмоток")), TVariant(QStringLiteral("x")));
  loaded->SetProperties(TVariant(QStringLiteral("Схема_обмотки_ВН")), TVariant(QStringLiteral("x")));
  EXPECT_FALSE(loaded->Modified());
  loaded->SetActualLoadAdd(75);
  EXPECT_TRUE(loaded->Modified());
  loaded->Post();
  loaded->SetVoltageTransTypeID(2);
  loaded->SetWindingSchemeHVID(2);
  EXPECT_FALSE(loaded->Modified());
  // Scheme 0 means "none" and has an empty text.
  loaded->SetWindingSchemeMVID(0);
  EXPECT_EQ(loaded->WindingSchemeMVString(), "");
}

TEST_F(InstrumentTest, AVoltageTransformersClassIsItsTypesWhateverItsOwner) {
  Exec("INSERT INTO Справочник_трансформаторов_напряжения (Код_типа_трансформатора, Описание, Код_класса_напряжения) "
       "VALUES (1, 'НКФ-110', 6)");
  const int owner = OwnerOfClass9();
  ComPtr<IPowerVoltageTransformer> t = Add<IPowerVoltageTransformer>(potVoltageTransformer);
  t->SetOwnerID(owner);
  // Without a type the class is the owner's 9. Once type 1 is set, its class 6 wins although the
  // owner stays the same.
  EXPECT_EQ(t->UnomID(), 9);
  t->SetVoltageTransTypeID(1);
  EXPECT_EQ(t->UnomID(), 6);
}

TEST_F(InstrumentTest, AVoltageTransGroupWithoutItsRowLoadsAbsentAndProtectionBindsToAStoredGroup) {
  // Made but not posted, so the protection device has no stored object to refer to and its column
  // must stay NULL after AddDefence.
  ComPtr<IPowerObject> group = Info->Make(potVoltageTransGroup);
  // Not stored yet: nothing is bound.
  ComPtr<IPowerDefence> device(dynamic_cast<IPowerDefence*>(Info->Make(potDefence).get()));
  device->Post();
  group.As<IProtectedPowerObject>()->AddDefence(device->Id());
  EXPECT_EQ(Text(QString("SELECT Код_защищаемого_объекта FROM УРЗА WHERE Код_УРЗА = %1").arg(device->Id())),
            "<null>");
  group->Post();
  const int id = group->Id();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Группа_ТН WHERE Код_группы_ТН = %1").arg(id)), 1);
  // The group adds no properties of its own, so this is the inherited count that the totals in the
  // other tests build on.
  EXPECT_EQ(group->PropertyCount(), 22);
  ComPtr<IProtectedPowerObject> guarded = group.As<IProtectedPowerObject>();
  guarded->AddDefence(device->Id());
  EXPECT_EQ(Scalar(QString("SELECT Код_защищаемого_объекта FROM УРЗА WHERE Код_УРЗА = %1").arg(device->Id())), id);
  ComPtr<IProtectedPowerObject> reloaded = Info->ObjectByID(id).As<IProtectedPowerObject>();
  ASSERT_TRUE(reloaded);
  // The list of defences is filled on request. The object loaded anew for the automation call
  // below has not been refreshed this way and reports 0, although one device is bound in the
  // table.
  reloaded->RefreshDefences();
  EXPECT_EQ(reloaded->DefenceCount(), 1);
  EXPECT_EQ(OleGetProperty(Info->ObjectByID(id).get(), QStringLiteral("DefenceCount")).ToInteger(), 0);

  // Only the group's own row is removed. Loading must still return an object, with id 0, and must
  // leave the common object row in place.
  Exec(QString("DELETE FROM Группа_ТН WHERE Код_группы_ТН = %1").arg(id));
  ComPtr<IPowerObject> absent = Info->ObjectByID(id);
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
}

// The voltage transformer group isn't in the list, as the test above checks it in the same way.
TEST_F(InstrumentTest, KindsWithoutTheirRowLoadAsAbsent) {
  const struct {
    PowerObjectTypesConstants Type;
    const char* Table;
    const char* Key;
  } kinds[] = {{potCurrentTransformer, "Трансформатор_тока", "Код_трансформатора_тока"},
               {potCurrentTransGroup, "Группа_ТТ", "Код_группы_ТТ"},
               {potVoltageTransformer, "Трансформатор_напряжения", "Код_трансформатора_напряжения"}};
  for (const auto& kind : kinds) {
    // Names the table in a failure message, since all kinds share the same checks.
    SCOPED_TRACE(kind.Table);
    ComPtr<IPowerObject> o = Info->Make(kind.Type);
    o->Post();
    const int id = o->Id();
    // The first call fills %1 and %2 together, which leaves %3 for the id.
    Exec(QString("DELETE FROM %1 WHERE %2 = %3").arg(kind.Table, kind.Key).arg(id));
    ComPtr<IPowerObject> loaded = Info->ObjectByID(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Id(), 0);
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
  }
}

}  // namespace
}  // namespace tavex::transformerstest
