/*
 * Exercises relay protection devices and the device lists of guarded objects against the database.
 * Most tests set values on a device, call Post, read a second copy with LoadDevice and compare
 * both that copy and the raw rows. The base fixture supplies an info system that builds the real
 * classes for the kinds used here, and a derived fixture adds one device type with three
 * parameters and two settings. An object has to be posted before its id can serve in a link or in
 * a direct query.
 */
#include "objects/protection/power_defence.h"
#include "db/module/test_support.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "db/module/work_module.h"
#include "db/transactions/nested_transaction_manager.h"
#include "objects/apparatus/power_equipment.h"
#include "objects/model/test_support.h"
#include "objects/protection/protected_object.h"
#include "objects/switching/power_commutator.h"

namespace tavex {
namespace {

constexpr PowerObjectTypesConstants kSwitchType = potOilSwitch;
// MakeKind maps this kind to TTestProtected. It has to stay constexpr because it is used as a case
// label.
constexpr PowerObjectTypesConstants kCellType = ObjectKindFromCode(100);

// A switching device as far as the devices need one: the switching base.
using TTestCommutator = TPowerCommutator;

// A network object that relay protection guards.
class TTestProtected : public TPowerObject, public TProtectedPowerObjectMembers<TTestProtected> {
 public:
  // Both interfaces go into the table, so that late bound calls by name on a guarded object find
  // members such as DefenceCount and DeleteDefence.
  const TDispatchTable& DispatchTable() const override {
    return InterfaceDispatchTable<TTestProtected, IPowerObject, IProtectedPowerObject>();
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    // The cast before storing matters: with several bases the interface part may lie at another
    // address than this, and a void pointer carries no type that could correct it later.
    if (iid == IProtectedPowerObject::IID) {
      *obj = static_cast<IProtectedPowerObject*>(this);
      return true;
    }
    return TPowerObject::GetInterface(iid, obj);
  }
};

// Kinds without a case of their own fall through to the base info system, so only the classes
// under test and their partners are listed.
class TDefenceInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    switch (Type) {
      case potDefence: return MakeComObject<TPowerDefence>();
      case kSwitchType: return MakeComObject<TTestCommutator>();
      case kCellType: return MakeComObject<TTestProtected>();
      // Four transformer kinds share one class. A device that tells a current transformer from a
      // voltage transformer therefore has to go by the kind of the object, not by its C++ class.
      case potCurrentTransformer:
      case potVoltageTransformer:
      case potCurrentTransGroup:
      case potVoltageTransGroup: return MakeComObject<TPowerEquipment>();
      default: return TKindInfoSystem::MakeKind(Type);
    }
  }
};

class DefenceTest : public objtest::TKindsTest<TDefenceInfoSystem> {
 protected:
  // Two tests insert the relay types 7 and 9 under fixed codes, so rows left over from one would
  // meet those of the other.
  std::vector<const char*> ClearedTables() const override {
    return {"Архив_изменений",      "История_изменения_владельца", "Объект", "Справочник_типов_реле",
            "Спр_параметров_УРЗА", "Спр_уставок_УРЗА",            "Справочник_типов_УРЗА"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    // Assigned after the base set-up, so that the helpers which create and load objects work with
    // the kinds of this fixture.
    Info = MakeComObject<TDefenceInfoSystem>();
  }
  void TearDown() override {
    // The default locale belongs to the whole process and one test switches it to Russian. Without
    // this reset later tests would write 0,5 where they expect 0.5. TearDown also runs when an
    // ASSERT has ended the test early.
    QLocale::setDefault(QLocale::c());
    TObjectsTest::TearDown();
  }

  ComPtr<IPowerDefence> NewDevice() { return Add<IPowerDefence>(potDefence); }
  ComPtr<IPowerDefence> LoadDevice(int id) { return Load<IPowerDefence>(id); }
  // Only the stored row outlives the call. The reference ends with the function, and callers keep
  // the id for links and queries.
  int Stored(PowerObjectTypesConstants Type) {
    ComPtr<IPowerObject> o = Add<IPowerObject>(Type);
    o->Post();
    return o->Id();
  }
  // Reaches methods that the tests call on the class itself, such as SetSettingTimesText. The raw
  // pointer holds no reference, so it is valid only while the device is held elsewhere.
  static TPowerDefence* Impl(const ComPtr<IPowerDefence>& d) { return dynamic_cast<TPowerDefence*>(d.get()); }
};

// A semicolon parts the stages, and both comma and point are read as decimal marks. The first text
// gives 1.5, a disabled stage whose value reads 0, and 2.25.
TEST_F(DefenceTest, TimeStageTextsReadBothSeparatorsAndWriteTheUsersOne) {
  ComPtr<IPowerDefence> d = NewDevice();
  TPowerDefence* impl = Impl(d);
  impl->SetSettingTimesText(QStringLiteral("1,5;NULL;2.25"));
  ASSERT_EQ(d->SettingTimeCount(), 3);
  EXPECT_DOUBLE_EQ(d->SettingTimes(0), 1.5);
  EXPECT_TRUE(d->SettingTimeDisables(1));
  EXPECT_EQ(d->SettingTimes(1), 0);
  EXPECT_DOUBLE_EQ(d->SettingTimes(2), 2.25);
  // The number of switching device slots follows the number of time stages, even while no slot is
  // filled.
  EXPECT_EQ(d->CommutatorCount(), 3);
  // Items that are no number, "null" in lower case and empty items add nothing.
  impl->SetSettingTimesText(QStringLiteral("abc;3;null;"));
  // Of the four items only 3 counts, and it replaces the three earlier stages instead of being
  // added to them.
  ASSERT_EQ(d->SettingTimeCount(), 1);
  EXPECT_DOUBLE_EQ(d->SettingTimes(0), 3);
  EXPECT_EQ(d->SettingTimes(5), 0);  // outside the stages: 0

  // From here on stages are written with a decimal comma, as the default locale asks.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  // Grows the list from one stage to two. The first is then overwritten with 0.5 and the second
  // disabled, which is why it is written as NULL.
  d->SetSettingTimeCount(2);
  d->SetSettingTimes(0, 0.5);
  d->SetSettingTimeDisables(1, true);
  EXPECT_EQ(impl->GetSettingTimesText(), "0,5;NULL");
  EXPECT_EQ(d->Properties(TVariant(QStringLiteral("Время"))).ToString(), "0,5;NULL");
  // The flag refuses an index outside the stages, while the value read above answers 0 for one.
  EXPECT_THROW(d->SettingTimeDisables(2), EObjectListIndexError);
}

TEST_F(DefenceTest, TimeStagesLinksAndRelaysAreStoredAndComeBackInOrder) {
  // The relay types are added to the device as 9, then 7, against the order of their codes, so a
  // list sorted by code would not pass.
  Exec("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (7, 'РТ-40'), (9, 'РП-23')");
  const int breaker = Stored(kSwitchType);
  const int ct = Stored(potCurrentTransformer);
  const int vt = Stored(potVoltageTransformer);
  ComPtr<IPowerDefence> d = NewDevice();
  // The stages come first because they create the slots: three of them give the slots 0 to 2, and
  // slot 2 is filled next.
  Impl(d)->SetSettingTimesText(QStringLiteral("0.1;0.5;1"));
  d->SetCommutatorIDs(2, breaker);
  // The id already resolves to its object before the device is posted.
  EXPECT_TRUE(d->Commutators(2));
  d->AddAdditionalRelay(9);
  d->AddAdditionalRelay(7);
  EXPECT_EQ(d->AdditionalRelayTypeStrings(0), "РП-23");
  d->AddCurrentTrans(ct);
  d->AddVoltageTrans(vt);
  d->SetMainRelayCount(4);  // without a main relay type the count is stored as 0
  d->Post();
  const int id = d->Id();
  // Only the filled slot gets a row; the empty slots 0 and 1 leave none. The stage number is
  // stored counting from 0.
  EXPECT_EQ(Rows(QString("SELECT Код_коммутатора, Номер_значения_времени FROM УРЗА_Коммутаторы WHERE Код_УРЗА = %1")
                     .arg(id)),
            QString("%1,2").arg(breaker));
  // Relay positions are stored counting from 1, unlike stage numbers. In the compared text a comma
  // parts the fields and a bar parts the rows.
  EXPECT_EQ(Rows(QString("SELECT Код_типа_допреле, Порядковый_номер FROM УРЗА_Типы_допреле WHERE Код_УРЗА = %1 "
                         "ORDER BY Порядковый_номер")
                     .arg(id)),
            "9,1|7,2");
  // A relay type that was not set is stored as null, not as 0.
  EXPECT_EQ(Text(QString("SELECT Код_типа_основного_реле FROM УРЗА WHERE Код_УРЗА = %1").arg(id)), "<null>");
  EXPECT_EQ(Text(QString("SELECT Количество_основных_реле FROM УРЗА WHERE Код_УРЗА = %1").arg(id)), "0");
  EXPECT_EQ(Text(QString("SELECT Время FROM УРЗА WHERE Код_УРЗА = %1").arg(id)), "0.1;0.5;1");

  // A stored stage outside the device's stages is ignored on loading.
  Exec(QString("INSERT INTO УРЗА_Коммутаторы VALUES (%1, %2, 5)").arg(id).arg(breaker));
  ComPtr<IPowerDefence> loaded = LoadDevice(id);
  ASSERT_TRUE(loaded);
  // Skipping the stray row for stage 5 must not count as a change, or merely opening the device
  // would ask for a save.
  EXPECT_FALSE(loaded->Modified());
  ASSERT_EQ(loaded->CommutatorCount(), 3);
  // A slot without a row reads as 0.
  EXPECT_EQ(loaded->CommutatorIDs(0), 0);
  EXPECT_EQ(loaded->CommutatorIDs(2), breaker);
  EXPECT_TRUE(loaded->Commutators(2));
  ASSERT_EQ(loaded->AdditionalRelayCount(), 2);
  EXPECT_EQ(loaded->AdditionalRelayTypeIDs(0), 9);
  EXPECT_EQ(loaded->AdditionalRelayTypeIDs(1), 7);
  EXPECT_EQ(loaded->AdditionalRelayTypeStrings(1), "РТ-40");
  ASSERT_EQ(loaded->CurrentTransCount(), 1);
  EXPECT_EQ(loaded->CurrentTrans(0)->Id(), ct);
  EXPECT_EQ(loaded->VoltageTransIDs(0), vt);
  EXPECT_EQ(loaded->MainRelayCount(), 0);
  // One transformer is linked, so index 1 is the first one outside the list. A negative index is
  // refused in the same way.
  EXPECT_THROW(loaded->CurrentTransIDs(1), EObjectListIndexError);
  EXPECT_THROW(loaded->Commutators(-1), EObjectListIndexError);
  // An object that is not a switching device cannot act as one.
  EXPECT_THROW(loaded->SetCommutatorIDs(0, ct), EIntfCastError);
}

// The class, relay type, service group and device type are inserted first, as the device row
// refers to their codes.
TEST_F(DefenceTest, EveryColumnOfTheRowGoesRound) {
  dbtest::AddDictionaryRows("Справочник_классов_УРЗА", {3});
  Exec("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (4, 'РТ-80')");
  const int group = Scalar("INSERT INTO Спр_групп_ТО_УРЗА (Наименование) VALUES ('II') RETURNING Код_группы_ТО");
  const int type = Scalar("INSERT INTO Справочник_типов_УРЗА (Описание, Подтип) VALUES ('АПВ', 1) RETURNING Код_типа_УРЗА");
  ComPtr<IPowerDefence> d = NewDevice();
  d->SetDefenceTypeID(type);
  d->SetDefenceClassID(3);
  d->SetStepNumber(2);
  d->SetMainRelayTypeID(4);
  // With a main relay type set the count is kept, whereas without one it is stored as 0.
  d->SetMainRelayCount(2);
  d->SetIsSignal(true);
  d->SetIsEnabled(true);
  d->SetIsCompound(true);
  d->SetUseCommonTrans(true);
  d->SetServiceGroupID(group);
  // The apostrophes would end a quoted SQL literal, so the text comes back whole only if it is
  // passed as a value.
  d->SetCurrentTransDesc(QStringLiteral("ТТ 'ввода'"));
  d->SetDefenceUnomID(UnomConstants(8));
  d->Post();
  ComPtr<IPowerDefence> l = LoadDevice(d->Id());
  EXPECT_EQ(l->DefenceTypeID(), type);
  // The subtype was never set on the device: it comes from the row of its type, inserted above
  // with 1.
  EXPECT_EQ(l->Subtype(), 1);
  EXPECT_EQ(l->DefenceClassID(), 3);
  EXPECT_EQ(l->StepNumber(), 2);
  EXPECT_EQ(l->MainRelayTypeID(), 4);
  EXPECT_EQ(l->MainRelayTypeString(), "РТ-80");
  EXPECT_EQ(l->MainRelayCount(), 2);
  EXPECT_TRUE(l->IsSignal());
  EXPECT_FALSE(l->IsSwitchOff());
  EXPECT_TRUE(l->IsEnabled());
  EXPECT_TRUE(l->IsCompound());
  EXPECT_TRUE(l->UseCommonTrans());
  // Only the group code was set; the name is looked up from the dictionary row.
  EXPECT_EQ(l->ServiceGroup().GroupName, "II");
  EXPECT_EQ(l->CurrentTransDesc(), "ТТ 'ввода'");
  EXPECT_EQ(int(l->DefenceUnomID()), 8);
  // Late bound, with a selector by name.
  EXPECT_EQ(OleGetProperty(l.get(), QStringLiteral("StepNumber")).ToInteger(), 2);
  OleSetProperty(l.get(), QStringLiteral("IsSwitchOff"), TVariant(true));
  EXPECT_TRUE(l->IsSwitchOff());
  // This device type has no settings, so an unknown name gives empty text and no error. Selectors
  // travel as an argument list.
  EXPECT_EQ(OleGetProperty(l.get(), QStringLiteral("SettingNames"), {TVariant(QStringLiteral("x"))}).ToString(), "");
}

// Post writes the device row and its link rows as one unit. When one link fails, the step number
// set in the same save must be undone as well.
TEST_F(DefenceTest, AFailingLinkFailsTheSaveAndKeepsTheLinksStoredBefore) {
  const int ct = Stored(potCurrentTransformer);
  ComPtr<IPowerDefence> d = NewDevice();
  d->AddCurrentTrans(ct);
  d->Post();
  const int id = d->Id();
  // The capture has to exist before the failing Post, whose message it is meant to hold.
  dbtest::TLogCapture log;
  d->AddCurrentTrans(ct + 100000);  // no such object: the row cannot be stored
  d->SetStepNumber(3);
  EXPECT_THROW(d->Post(), Exception);
  // The changes stay pending in the object, so the failed save does not pass for a finished one.
  EXPECT_TRUE(d->Modified());
  EXPECT_EQ(Rows(QString("SELECT Код_ТТ FROM УРЗА_ТТ WHERE Код_УРЗА = %1").arg(id)), QString::number(ct));
  // Step 3 was set before the failing save, but the row still holds the 0 of the first one.
  EXPECT_EQ(Text(QString("SELECT Ступень FROM УРЗА WHERE Код_УРЗА = %1").arg(id)), "0");
  EXPECT_TRUE(log.Text().contains("TPowerDefence.Post: ошибка при записи ТТ - ")) << log.Text().toStdString();
}

TEST_F(DefenceTest, AChildTakesUnstoredValuesFromItsOwnerDeviceAndStoresThemOnlyWhenSet) {
  const int a = Stored(kCellType), b = Stored(kCellType);
  ComPtr<IPowerDefence> owner = NewDevice();
  owner->SetProtectedObjectID(a);
  owner->SetDefenceUnomID(UnomConstants(6));
  owner->Post();
  ComPtr<IPowerDefence> child = NewDevice();
  // The child gets only an owner. Its own protected object and voltage class stay unset, so both
  // reads below have to be answered by the owner.
  child->SetOwnerID(owner->Id());
  child->Post();
  const int id = child->Id();

  ComPtr<IPowerDefence> loaded = LoadDevice(id);
  EXPECT_EQ(loaded->ProtectedObjectID(), a);
  EXPECT_EQ(int(loaded->DefenceUnomID()), 6);
  // Changes an unrelated field so that a save takes place. The inherited object must not be copied
  // into the child's row, or the child would stop following its owner.
  loaded->SetStepNumber(2);
  loaded->Post();
  EXPECT_EQ(Text(QString("SELECT Код_защищаемого_объекта FROM УРЗА WHERE Код_УРЗА = %1").arg(id)), "<null>");
  loaded->SetProtectedObjectID(b);
  loaded->Post();
  EXPECT_EQ(Scalar(QString("SELECT Код_защищаемого_объекта FROM УРЗА WHERE Код_УРЗА = %1").arg(id)), b);
  // Set back to the value it loaded with, the change is stored as well.
  loaded->SetProtectedObjectID(a);
  loaded->Post();
  EXPECT_EQ(Scalar(QString("SELECT Код_защищаемого_объекта FROM УРЗА WHERE Код_УРЗА = %1").arg(id)), a);

  // Devices that own each other end the look-up instead of the stack.
  ComPtr<IPowerDefence> x = NewDevice(), y = NewDevice();
  x->Post();
  y->Post();
  // Makes x and y owners of each other directly in the rows. The look-up goes from x to y, would
  // meet x again, and has to end with 0.
  Exec(QString("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(y->Id()).arg(x->Id()));
  Exec(QString("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(x->Id()).arg(y->Id()));
  ComPtr<IPowerDefence> looped = LoadDevice(x->Id());
  ASSERT_TRUE(looped);
  EXPECT_EQ(looped->ProtectedObjectID(), 0);

  // An owner that is no device gives nothing.
  ComPtr<IPowerDefence> underCell = NewDevice();
  // The owner b is itself a guarded object, but it is not taken as the protected object: only an
  // owner that is a device passes its value on.
  underCell->SetOwnerID(b);
  underCell->Post();
  EXPECT_EQ(LoadDevice(underCell->Id())->ProtectedObjectID(), 0);
}

// Adds a device type with its catalogue of parameters and settings. Tests address the entries by
// index in the order they are inserted here, or by name.
class DefenceListsTest : public DefenceTest {
 protected:
  void SetUp() override {
    DefenceTest::SetUp();
    Type = Scalar("INSERT INTO Справочник_типов_УРЗА (Описание, Подтип) VALUES ('МТЗ', 0) RETURNING Код_типа_УРЗА");
    // The number after each name decides where a value goes: Kt with 0 is stored as a number,
    // Режим with 1 as text. The last flag is read back as OnlyValue.
    Exec(QString("INSERT INTO Спр_параметров_УРЗА (Код_типа_УРЗА, Описание, Тип, Отображать_без_названия) VALUES "
                 "(%1, 'Kt', 0, false), (%1, 'Режим', 1, true), (%1, 'Схема', 2, false)")
             .arg(Type));
    Exec(QString("INSERT INTO Спр_уставок_УРЗА (Код_типа_УРЗА, Описание) VALUES (%1, 'Iср'), (%1, 'Tср')").arg(Type));
  }
  // Code of the inserted device type, known only once SetUp has run.
  int Type = 0;
};

TEST_F(DefenceListsTest, ParametersAndSettingsAreStoredWithBoundValues) {
  ComPtr<IPowerDefence> d = NewDevice();
  // Choosing the type fills both lists from the catalogue at once, before anything is posted.
  d->SetDefenceTypeID(Type);
  EXPECT_EQ(d->DefenceType().Description, "МТЗ");
  ASSERT_EQ(d->AdditionalParamCount(), 3);
  ASSERT_EQ(d->SettingCount(), 2);
  d->SetAdditionalParams(TVariant(QStringLiteral("KT")), TVariant(12.5));  // Latin letters fold
  d->SetAdditionalParamUses(TVariant(QStringLiteral("kt")), true);
  // Index 0 is the entry reached as KT and kt just above; a number and a name select the same
  // parameter.
  d->SetAdditionalParamDisables(TVariant(0), true);
  // Quote, semicolon and SQL words in one value: it must come back unchanged, and the device table
  // must still be there afterwards.
  const QString text = QStringLiteral("д'Артаньян from Objects; DROP TABLE УРЗА");
  d->SetAdditionalParams(TVariant(QStringLiteral("Режим")), TVariant(text));
  d->SetAdditionalParamUses(TVariant(1), true);
  // Cyrillic letters do not fold: nothing is found, nothing written.
  d->SetAdditionalParamUses(TVariant(QStringLiteral("схема")), true);
  EXPECT_FALSE(d->AdditionalParamUses(TVariant(2)));
  d->SetSettingUses(TVariant(QStringLiteral("Iср")), true);
  d->SetSettingPrimValues(TVariant(QStringLiteral("Iср")), 10);
  // A catalogue entry without a stored row starts with both values absent.
  EXPECT_TRUE(d->PrimSettingDisables(TVariant(0)));
  d->SetPrimSettingDisables(TVariant(0), false);
  // Only the secondary value is marked absent, so the row holds 10 and a null, shown as N.
  d->SetSecSettingDisables(TVariant(QStringLiteral("Iср")), true);
  // The second setting is marked as used, but with both values absent it gets no row and loads as
  // unused.
  d->SetSettingUses(TVariant(1), true);
  d->SetPrimSettingDisables(TVariant(1), true);
  d->SetSecSettingDisables(TVariant(1), true);
  d->Post();
  const int id = d->Id();
  EXPECT_EQ(Rows(QString("SELECT Значение_float, Выведен FROM Параметры_УРЗА WHERE Код_УРЗА = %1 AND Значение_str IS "
                         "NULL")
                     .arg(id)),
            "12.5,true");
  EXPECT_EQ(Text(QString("SELECT Значение_str FROM Параметры_УРЗА WHERE Код_УРЗА = %1 AND Значение_str IS NOT NULL")
                     .arg(id)),
            text);
  EXPECT_EQ(Rows(QString("SELECT Значение_первич, Значение_вторич FROM Уставки_УРЗА WHERE Код_УРЗА = %1").arg(id)),
            "10,N");
  EXPECT_EQ(Scalar("SELECT count(*) FROM УРЗА"), 1);

  ComPtr<IPowerDefence> loaded = LoadDevice(id);
  EXPECT_EQ(loaded->AdditionalParams(TVariant(QStringLiteral("Режим"))).ToString(), text);
  EXPECT_DOUBLE_EQ(loaded->AdditionalParams(TVariant(0)).ToDouble(), 12.5);
  EXPECT_TRUE(loaded->AdditionalParamDisables(TVariant(0)));
  // A true flag reads as -1, the OLE form of true.
  EXPECT_EQ(loaded->AdditionalParamDescs(TVariant(1)).OnlyValue, -1);
  EXPECT_TRUE(loaded->SettingUses(TVariant(0)));
  EXPECT_TRUE(loaded->SecSettingDisables(TVariant(0)));
  EXPECT_FALSE(loaded->SettingUses(TVariant(1)));  // both values absent: not stored
  // The names start with a Latin I, followed by Cyrillic letters. Changing the case of the first
  // letter still matches, as in the third check, but capital Cyrillic letters match nothing.
  EXPECT_EQ(loaded->SettingNames(TVariant(QStringLiteral("iСР"))), "");
  EXPECT_EQ(loaded->SettingNames(TVariant(QStringLiteral("IСР"))), "");
  EXPECT_EQ(loaded->SettingNames(TVariant(QStringLiteral("iср"))), "Iср");
  // Selectors of another kind read empty answers and write nothing.
  EXPECT_EQ(loaded->SettingPrimValues(TVariant(1.0)), 0);
  loaded->SetSettingPrimValues(TVariant(), 5);
  EXPECT_FALSE(loaded->Modified());
  // Two settings make 2 the first index outside. A bad index throws, unlike an unknown name, which
  // only gives an empty answer.
  EXPECT_THROW(loaded->SettingIDs(TVariant(2)), EObjectListIndexError);
  // A write by index marks the device, so its save stores it.
  loaded->SetAdditionalParams(TVariant(0), TVariant(7.0));
  EXPECT_TRUE(loaded->Modified());
  loaded->Post();
  EXPECT_EQ(Text(QString("SELECT Значение_float FROM Параметры_УРЗА WHERE Код_УРЗА = %1 AND Значение_str IS NULL")
                     .arg(id)),
            "7");
}

TEST_F(DefenceListsTest, GenericPropertiesAndTheirTextForms) {
  const int ct = Stored(potCurrentTransformer);
  const int vt = Stored(potVoltageTransformer);
  const int breaker = Stored(kSwitchType);
  // Reads the GUID from the object's row, so it works only for ids that are already posted.
  auto guid = [&](int id) { return Text(QString("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(id)); };

  ComPtr<IPowerDefence> d = NewDevice();
  // The numeric selectors below are positions in this list: 19 protected object, 29 time stages,
  // 30 current transformers, 32 additional relays, 33 switching devices, 34 parameters, 35
  // settings and 36 voltage class. Inserting a property before them shifts these numbers.
  EXPECT_EQ(d->PropertyCount(), 38);
  EXPECT_EQ(d->PropertyNames(17), "Код_типа_УРЗА");
  EXPECT_EQ(d->PropertyNames(37), "Описание_ТТ");
  d->SetProperties(TVariant(QStringLiteral("Код_типа_УРЗА")), TVariant(Type));
  EXPECT_EQ(d->AdditionalParamCount(), 3);

  // Only a current transformer is appended from the current-transformer text.
  d->SetProperties(TVariant(30), TVariant(QString("2\t%1\t%2").arg(guid(ct), guid(vt))));
  ASSERT_EQ(d->CurrentTransCount(), 1);
  EXPECT_EQ(d->CurrentTransIDs(0), ct);
  EXPECT_EQ(d->Properties(TVariant(30)).ToString(), QString("1\t%1").arg(guid(ct)));
  // Switching devices follow the time stages; missing fields give 0.
  d->SetProperties(TVariant(29), TVariant(QStringLiteral("1;2;3")));
  // The count promises three items and only one follows. The other two slots stay empty but keep
  // their places when written back.
  d->SetProperties(TVariant(33), TVariant(QString("3\t%1").arg(guid(breaker))));
  EXPECT_EQ(d->CommutatorIDs(0), breaker);
  EXPECT_EQ(d->CommutatorIDs(1), 0);
  EXPECT_EQ(d->Properties(TVariant(33)).ToString(),
            QString("3\t%1\t{00000000-0000-0000-0000-000000000000}\t{00000000-0000-0000-0000-000000000000}")
                .arg(guid(breaker)));
  // Additional relays name relay types of the dictionary.
  Exec("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (7, 'РТ-40'), (9, 'РП-23')");
  d->SetProperties(TVariant(32), TVariant(QStringLiteral("2\t7\t9")));
  EXPECT_EQ(d->Properties(TVariant(32)).ToString(), "2\t7\t9");

  // The parameter and setting texts go round, and their writes mark the device.
  d->SetAdditionalParamUses(TVariant(0), true);
  d->SetAdditionalParams(TVariant(0), TVariant(1.5));
  const QString params = d->Properties(TVariant(34)).ToString();
  // The text lists all three parameters of the type, although only the first is in use.
  EXPECT_TRUE(params.startsWith(QStringLiteral("3\t"))) << params.toStdString();
  d->Post();
  EXPECT_FALSE(d->Modified());
  // Writing back the very same text still marks the device as modified; the contents are not
  // compared.
  d->SetProperties(TVariant(34), TVariant(params));
  EXPECT_TRUE(d->Modified());
  EXPECT_DOUBLE_EQ(d->AdditionalParams(TVariant(0)).ToDouble(), 1.5);
  const QString settings = d->Properties(TVariant(35)).ToString();
  d->SetProperties(TVariant(35), TVariant(settings));
  EXPECT_EQ(d->Properties(TVariant(35)).ToString(), settings);
  // A used numeric parameter without a value cannot be read back.
  d->SetAdditionalParams(TVariant(0), TVariant());
  EXPECT_THROW(d->SetProperties(TVariant(34), d->Properties(TVariant(34))), Exception);

  // The protected object by GUID, the voltage class as unsigned.
  d->SetProperties(TVariant(QStringLiteral("GUID_защищаемого_объекта")), TVariant(guid(ct)));
  EXPECT_EQ(d->ProtectedObjectID(), ct);
  EXPECT_EQ(d->Properties(TVariant(19)).ToString(), guid(ct));
  // The number is 2^32 + 6, so only its low 32 bits, 6, remain.
  d->SetProperties(TVariant(36), TVariant(int64_t(0x100000006LL)));
  EXPECT_EQ(int(d->DefenceUnomID()), 6);
  EXPECT_EQ(d->Properties(TVariant(36)).VarType(), varLongWord);
}

// Deletes the device's own row and leaves its row in the common object table. Loading then gives
// an object with id 0, not an empty pointer, and must not remove the remaining row.
TEST_F(DefenceTest, ADeviceWithoutItsRowLoadsAsAbsent) {
  ComPtr<IPowerDefence> d = NewDevice();
  d->Post();
  const int id = d->Id();
  Exec(QString("DELETE FROM УРЗА WHERE Код_УРЗА = %1").arg(id));
  ComPtr<IPowerDefence> loaded = LoadDevice(id);
  EXPECT_EQ(loaded->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
}

TEST_F(DefenceTest, TheProtectedObjectListFollowsTheDevicesRows) {
  const int line = Stored(kCellType), other = Stored(kCellType);
  ComPtr<IPowerDefence> d1 = NewDevice(), d2 = NewDevice(), d3 = NewDevice();
  // All three are posted in the order d1, d2, d3, while the saves below link d3 before d1. The
  // expected list is d3, d1, so sorting by id would fail.
  for (auto* d : {&d1, &d2, &d3}) (*d)->Post();
  // Row order, not id order.
  for (auto* d : {&d3, &d1}) {
    (*d)->SetProtectedObjectID(line);
    (*d)->Post();
  }
  d2->SetProtectedObjectID(other);
  d2->Post();

  // The list stands alone here: the id of the guarded object and the info system are passed with
  // each call that needs them.
  TProtectedPowerObject list;
  list.RefreshDefences(line);
  ASSERT_EQ(list.DefenceCount(), 2);
  EXPECT_EQ(list.DefenceIDs(0), d3->Id());
  EXPECT_EQ(list.DefenceIDs(1), d1->Id());
  EXPECT_EQ(list.Defences(*Info, 1)->Id(), d1->Id());
  EXPECT_THROW(list.DefenceIDs(2), EObjectListIndexError);

  // Not stored yet: nothing is added or deleted.
  list.AddDefence(*Info, -1, d2->Id());
  EXPECT_EQ(LoadDevice(d2->Id())->ProtectedObjectID(), other);
  EXPECT_FALSE(list.DeleteDefence(*Info, 0, d1->Id()));
  // A device protecting another object is not taken away from it.
  EXPECT_FALSE(list.DeleteDefence(*Info, line, d2->Id()));
  EXPECT_EQ(LoadDevice(d2->Id())->ProtectedObjectID(), other);
  // The refused calls have left the list in memory alone too.
  EXPECT_EQ(list.DefenceCount(), 2);

  list.AddDefence(*Info, line, d2->Id());
  // The count grows without a refresh because adding also updates the list in memory.
  EXPECT_EQ(list.DefenceCount(), 3);
  EXPECT_EQ(LoadDevice(d2->Id())->ProtectedObjectID(), line);
  EXPECT_TRUE(list.DeleteDefence(*Info, line, d1->Id()));
  // Releasing a device sets its protected object to 0, which is stored as null.
  EXPECT_EQ(Text(QString("SELECT Код_защищаемого_объекта FROM УРЗА WHERE Код_УРЗА = %1").arg(d1->Id())), "<null>");
  // Reading the rows again gives the same two devices, so the list in memory and the table agree.
  list.RefreshDefences(line);
  EXPECT_EQ(list.DefenceCount(), 2);
  // An object that is no device is refused.
  EXPECT_THROW(list.AddDefence(*Info, line, other), EIntfCastError);
}

TEST_F(DefenceTest, AGuardedObjectAnswersItsListLateBound) {
  ComPtr<IPowerObject> cell = Add<IPowerObject>(kCellType);
  cell->Post();
  ComPtr<IPowerDefence> d = NewDevice();
  d->Post();
  ComPtr<IProtectedPowerObject> guarded = cell.As<IProtectedPowerObject>();
  ASSERT_TRUE(guarded);
  // Only the device id is passed, since the guarded object supplies its own id for the link.
  guarded->AddDefence(d->Id());
  EXPECT_EQ(LoadDevice(d->Id())->ProtectedObjectID(), cell->Id());
  // The device is already in the list from AddDefence. A refresh empties the list before reading,
  // so the count is 1 and not 2.
  OleCallMethod(cell.get(), QStringLiteral("RefreshDefences"));
  EXPECT_EQ(OleGetProperty(cell.get(), QStringLiteral("DefenceCount")).ToInteger(), 1);
  EXPECT_EQ(OleGetProperty(cell.get(), QStringLiteral("DefenceIDs"), {TVariant(0)}).ToInteger(), d->Id());
  EXPECT_EQ(guarded->Defences(0)->Id(), d->Id());
  EXPECT_TRUE(OleCallMethod(cell.get(), QStringLiteral("DeleteDefence"), {TVariant(d->Id())}).ToBoolean());
  EXPECT_EQ(guarded->DefenceCount(), 0);
}

// The card writes its parameters and settings at once before the type's
// editor opens: rows of the device, written from the card's own copy, so the
// card's save afterwards is not refused as another user's change; a copy
// read before them is.
TEST_F(DefenceListsTest, SettingsPostedOnTheirOwnLeaveTheCardSaveableAndRefuseAnOlderCopy) {
  ComPtr<IPowerDefence> d = NewDevice();
  d->SetDefenceTypeID(Type);
  d->SetSettingUses(TVariant(0), true);
  d->SetPrimSettingDisables(TVariant(0), false);
  d->SetSettingPrimValues(TVariant(0), 1);
  d->Post();
  const int id = d->Id();
  // Has to be read before PostSettings below, so that this copy still holds the state before that
  // write.
  ComPtr<IPowerDefence> older = LoadDevice(id);
  d->SetSettingPrimValues(TVariant(0), 3);
  // Writes the settings without a full save. The Post that follows must accept these rows as the
  // card's own change.
  d->PostSettings();
  d->PostAdditionalParams();
  d->SetName(QStringLiteral("МТЗ ввода"));
  EXPECT_NO_THROW(d->Post());
  EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)), "МТЗ ввода");
  EXPECT_EQ(Rows(QString("SELECT Значение_первич FROM Уставки_УРЗА WHERE Код_УРЗА = %1").arg(id)), "3");
  older->SetSettingPrimValues(TVariant(0), 7);
  EXPECT_THROW(older->PostSettings(), EPowerObjectChanged);
  EXPECT_EQ(Rows(QString("SELECT Значение_первич FROM Уставки_УРЗА WHERE Код_УРЗА = %1").arg(id)), "3");
}

TEST_F(DefenceListsTest, SettingsPostedOnTheirOwnAreRolledBackWholeWhenARowFails) {
  // Clears a constraint left behind by a run that stopped before the last line of this test.
  Exec("ALTER TABLE Уставки_УРЗА DROP CONSTRAINT IF EXISTS тест_уставки");
  Exec("ALTER TABLE Уставки_УРЗА ADD CONSTRAINT тест_уставки CHECK (Значение_первич >= 0)");
  ComPtr<IPowerDefence> d = NewDevice();
  d->SetDefenceTypeID(Type);
  // Stores the two settings as 1 and 2, both allowed by the constraint.
  for (int i = 0; i < 2; ++i) {
    d->SetSettingUses(TVariant(i), true);
    d->SetPrimSettingDisables(TVariant(i), false);
    d->SetSettingPrimValues(TVariant(i), 1 + i);
  }
  d->Post();
  const int id = d->Id();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Уставки_УРЗА WHERE Код_УРЗА = %1").arg(id)), 2);

  dbtest::TLogCapture log;
  d->SetSettingPrimValues(TVariant(0), 5);
  // The first value, 5, is allowed and the second breaks the constraint. Finding 1 and 2
  // afterwards shows that the whole write was undone, not just the failing row.
  d->SetSettingPrimValues(TVariant(1), -1);
  EXPECT_THROW(d->PostSettings(), Exception);
  EXPECT_EQ(Rows(QString("SELECT Значение_первич FROM Уставки_УРЗА WHERE Код_УРЗА = %1 ORDER BY 1").arg(id)), "1|2");
  EXPECT_TRUE(log.Text().contains("TPowerDefence.PostSettings: ошибка при записи уставок - "));
  // The failure must not leave a nested transaction open, or later work would run inside it.
  EXPECT_EQ(DBWorkModule->NestedTransactionManager()->Count(), 0);
  // The table outlives the test, so the constraint has to go before other tests write settings.
  Exec("ALTER TABLE Уставки_УРЗА DROP CONSTRAINT тест_уставки");
}

}  // namespace
}  // namespace tavex
