// Switching devices and circuit breakers on the test server: archive rows of
// switchings, telemetry rows and settings, relay protection links, the
// breaker rows of every layer, the joined load and the change of kind.

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <limits>

#include "db/module/work_module.h"
#include "db/types/type_codes.h"
#include "db/module/test_support.h"
#include "objects/model/test_support.h"
#include "objects/protection/power_defence.h"
#include "objects/rows/rows.h"
#include "objects/switching/power_disconnector.h"
#include "objects/switching/power_switch.h"
#include "objects/switching/switch_kinds.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace {

// Chooses the class to build for a type code. FindBreakerKind returns nullptr for potSwitch, so
// the breaker without a kind needs its own line, while the eight breaker kinds share TPowerSwitch.
// A code not named here goes on to the base class, so a new switching class has to be added above
// that last call.
class TSwitchingInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    if (Type == potSwitch) return MakeComObject<TPowerCommonSwitch>();
    if (FindBreakerKind(Type)) return MakeComObject<TPowerSwitch>();
    if (Type == potDefence) return MakeComObject<TPowerDefence>();
    if (Type == potDisconnector) return MakeComObject<TPowerDisconnector>();
    if (Type == potKnifeSwitch) return MakeComObject<TPowerKnifeSwitch>();
    if (Type == potContactor) return MakeComObject<TPowerContactor>();
    if (Type == potSolenoidStarter) return MakeComObject<TPowerSolenoidStarter>();
    if (Type == potDisconnectorDrive) return MakeComObject<TPowerDisconnectorDrive>();
    return TKindInfoSystem::MakeKind(Type);
  }
};

class SwitchingTest : public objtest::TKindsTest<TSwitchingInfoSystem> {
 protected:
  // Several tests insert catalogue rows with fixed keys, such as oil breaker type 5 or
  // disconnector types 1 and 2, and some count the rows of a whole table, such as the telemetry
  // codes. A table used in either way belongs in this list, or rows left by one test would disturb
  // the next.
  std::vector<const char*> ClearedTables() const override {
    return {"Архив_изменений", "История_изменения_владельца", "Архив_коммутаций", "Коды_телеметрии",
            "УРЗА_Коммутаторы", "Объект", "Справочник_масляных_выключателей", "Справочник_воздушных_выключателей",
            "Справочник_разъединителей", "Справочник_рубильников", "Справочник_контакторов", "DictDisconnectorDrives",
            "Изолятор"};
  }
  // GoogleTest runs this before each test, so the info system is made anew for each of them. It is
  // created after the base set-up and has to be the switching one, because some tests load objects
  // directly through Info.
  void SetUp() override {
    TObjectsTest::SetUp();
    Info = MakeComObject<TSwitchingInfoSystem>();
  }

  // The archive rows of a device as "reason old new" lines in key order.
  static QStringList Archive(int32_t Device) {
    QSqlQuery q(testing::Database());
    // coalesce turns a missing reason into the word NULL, so that a line still has three parts: a
    // switching from off to on without a reason reads "NULL off on". Ordering by the key lets the
    // tests compare the list as the sequence of saves.
    q.exec(QStringLiteral("SELECT coalesce(Код_типа_коммутации::text, 'NULL'), Старое_состояние, Новое_состояние "
                          "FROM Архив_коммутаций WHERE Код_коммутатора = %1 ORDER BY Код_коммутации")
               .arg(Device));
    QStringList rows;
    while (q.next())
      rows << QStringLiteral("%1 %2 %3")
                  .arg(q.value(0).toString(), q.value(1).toBool() ? "on" : "off", q.value(2).toBool() ? "on" : "off");
    return rows;
  }

  // A saved breaker without a kind.
  ComPtr<IPowerCommonSwitch> SavedDevice(bool On) {
    // The state given before the first save is where the device starts and not a switching. The
    // tests rely on this: after SavedDevice(true) and one switching with reason 3, the archive is
    // expected to hold just "3 on off".
    ComPtr<IPowerCommonSwitch> d = Add<IPowerCommonSwitch>(potSwitch);
    d->SetName(QStringLiteral("Q1"));
    d->SetState(On);
    d->Post();
    return d;
  }
};

// ---- Switching device base ----

TEST_F(SwitchingTest, ASwitchingIsStoredByTheSaveWithItsArchiveRowAndNotBefore) {
  dbtest::AddDictionaryRows("Справочник_типов_коммутаций", {3});
  ComPtr<IPowerCommonSwitch> d = SavedDevice(true);
  const int id = d->Id();
  // Switch returns the new state, not a sign of success. The device was on, so false means that it
  // is now off; the second switching further down returns true for the same reason.
  EXPECT_FALSE(d->Switch(3));
  EXPECT_FALSE(d->State());
  EXPECT_TRUE(d->Modified());
  // Nothing is stored until the save: the archive row goes with the state.
  EXPECT_EQ(d->SwitchingCount(), 0);
  EXPECT_TRUE(Archive(id).isEmpty());
  EXPECT_EQ(Text(QString("SELECT Состояние FROM Коммутатор WHERE Код_коммутатора = %1").arg(id)), "true");
  d->Post();
  EXPECT_EQ(Text(QString("SELECT Состояние FROM Коммутатор WHERE Код_коммутатора = %1").arg(id)), "false");
  EXPECT_EQ(Archive(id), QStringList{"3 on off"});
  ASSERT_EQ(d->SwitchingCount(), 1);
  const SwitchingRecord rec = d->Switchings(0);
  EXPECT_EQ(rec.ReasonID, 3);
  // The record carries its states as numbers in the COM manner, -1 for on and 0 for off. A
  // comparison of OldState with 1 would therefore fail for a device that was on.
  EXPECT_EQ(rec.OldState, -1);
  EXPECT_EQ(rec.NewState, 0);
  EXPECT_EQ(rec.User, AuditUserName());
  // Reason 0 is stored as no reason.
  EXPECT_TRUE(d->Switch(0));
  d->Post();
  EXPECT_EQ(Archive(id), (QStringList{"3 on off", "NULL off on"}));
  // Two switchings have been saved by now, so the valid indexes are 0 and 1, and 2 is the first
  // one past the end.
  EXPECT_THROW(d->Switchings(2), EObjectListIndexError);
  // A save of other fields writes no row and keeps the stored state; a state
  // set without a switching is stored as an operative switching.
  d->SetName(QStringLiteral("Q2"));
  d->Post();
  EXPECT_EQ(Archive(id).size(), 2);
  d->SetState(false);
  d->Post();
  EXPECT_EQ(Archive(id), (QStringList{"3 on off", "NULL off on", QString::number(kOperativeSwitchingType) + " on off"}));
}

// Two copies of one device read before either switched it (two users'
// maps): the first switching is stored, the second is refused whole and
// leaves no row, whether it toggles or sets the state. A state changed
// under a copy outside the program is found by the lock of the stored row;
// telemetry's reading takes its reason from the state as stored.
TEST_F(SwitchingTest, ASwitchingFromAStateChangedMeanwhileIsRefusedAndLeavesNoRow) {
  dbtest::AddDictionaryRows("Справочник_типов_коммутаций", {3});
  // The three copies below are read while the device is stored on, so each believes that its
  // switching goes from on to off. Loading one of them after the first save would show it the
  // state off, and there would be no conflict to refuse.
  const int id = SavedDevice(true)->Id();
  ComPtr<IPowerCommonSwitch> first = Load<IPowerCommonSwitch>(id);
  ComPtr<IPowerCommonSwitch> second = Load<IPowerCommonSwitch>(id);
  ComPtr<IPowerCommonSwitch> third = Load<IPowerCommonSwitch>(id);
  first->Switch(3);
  first->Post();
  second->Switch(3);
  EXPECT_THROW(second->Post(), EPowerObjectChanged);
  third->SetState(false);
  EXPECT_THROW(third->Post(), Exception);
  EXPECT_EQ(Archive(id), QStringList{"3 on off"});
  // The refused switching must not stay in the copy's own list either; a count of 1 here would
  // show a switching that the archive does not have.
  EXPECT_EQ(second->SwitchingCount(), 0);
  EXPECT_EQ(Text(QString("SELECT Состояние FROM Коммутатор WHERE Код_коммутатора = %1").arg(id)), "false");
  // A re-read device switches again from the stored state.
  second->Refresh();
  // True shows that Refresh brought in the stored state: the copy had toggled to off before its
  // refused save, then read off from the database, and toggles from there to on.
  EXPECT_TRUE(second->Switch(3));
  second->Post();
  EXPECT_EQ(Archive(id), (QStringList{"3 on off", "3 off on"}));
  // The state changed under a copy by no save of the program (no version
  // of the object): the switching still reads the stored state, under lock.
  // A writer of the kind row alone raises the device's version as well.
  ComPtr<IPowerCommonSwitch> stale = Load<IPowerCommonSwitch>(id);
  Exec(QString("UPDATE Коммутатор SET Состояние = false WHERE Код_коммутатора = %1").arg(id));
  ComPtr<IPowerCommonSwitch> telemetry = Load<IPowerCommonSwitch>(id);
  stale->Switch(3);
  // A try block is used in place of EXPECT_THROW because the text of the message is checked as
  // well. ADD_FAILURE reports the case in which the save goes through without an exception.
  try {
    stale->Post();
    ADD_FAILURE() << "a switching from on of a device stored off was saved";
  } catch (const EPowerObjectChanged& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("изменён в базе данных другим пользователем")))
        << e.Message().toStdString();
  }
  // The device is stored off at this point, so the reading "on" gets reason 8 and the row "8 off
  // on". The archive check after it has three lines, which also proves that the stale copy's
  // refused switching left none.
  telemetry.As<ITelemetryObject>()->SetNewValue(TVariant(true), TOleDate{0}, 0);
  telemetry->Post();
  EXPECT_EQ(Archive(id), (QStringList{"3 on off", "3 off on", "8 off on"}));
}

TEST_F(SwitchingTest, AnUnsavedDeviceRefusesASwitchingAndWritesNothing) {
  ComPtr<IPowerCommonSwitch> d = Add<IPowerCommonSwitch>(potSwitch);
  // A new device starts off, so a toggle that had been carried out before the refusal would leave
  // it on. The checks that follow prove that the call fails before it touches the state, the list
  // or the archive table.
  EXPECT_ANY_THROW(d->Switch(3));
  EXPECT_FALSE(d->State());
  EXPECT_EQ(d->SwitchingCount(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_коммутаций"), 0);
}

TEST_F(SwitchingTest, SetNewValueTakesTheStateFromTheVariantAndTheReasonFromThePresentState) {
  struct Case {
    const char* Name;
    bool Before;
    TVariant Value;
    bool After;
    const char* Row;
  };
  // The reason follows the state before the reading: 9 for a device that was on, 8 for one that
  // was off, whatever the new value is. "9 on on" shows that a reading which repeats the present
  // state is recorded too. Integers are not read as plain truth values: 0 gives on and 2 gives
  // off, while the text "1" gives on.
  const Case cases[] = {
      {"Boolean true on a device that is on", true, TVariant(true), true, "9 on on"},
      {"integer 0 on a device that is off", false, TVariant(int32_t(0)), true, "8 off on"},
      {"integer 2", true, TVariant(int32_t(2)), false, "9 on off"},
      {"empty variant toggles", true, TVariant(), false, "9 on off"},
      {"empty variant toggles from off", false, TVariant(), true, "8 off on"},
      {"the text False", true, TVariant(QStringLiteral("False")), false, "9 on off"},
      {"a numeric text", false, TVariant(QStringLiteral("1")), true, "8 off on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new device for each case keeps the archive down to one row, so the row can be compared
    // whole and the count must be 1. One shared device would collect the rows of the earlier
    // cases.
    ComPtr<IPowerCommonSwitch> d = SavedDevice(c.Before);
    ComPtr<ITelemetryObject> t = d.As<ITelemetryObject>();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->SetNewValue(c.Value, TOleDate{0}, 0));
    EXPECT_EQ(d->State(), c.After);
    d->Post();
    EXPECT_EQ(d->SwitchingCount(), 1);
    EXPECT_EQ(Archive(d->Id()), QStringList{QString::fromLatin1(c.Row)});
  }
  // A text that is neither a number nor a Boolean word fails and writes nothing.
  ComPtr<IPowerCommonSwitch> d = SavedDevice(true);
  EXPECT_ANY_THROW(d.As<ITelemetryObject>()->SetNewValue(TVariant(QStringLiteral("вкл")), TOleDate{0}, 0));
  EXPECT_TRUE(d->State());
  // The save after the failed conversion matters: a switching left pending by the exception would
  // reach the archive here.
  d->Post();
  EXPECT_TRUE(Archive(d->Id()).isEmpty());
}

TEST_F(SwitchingTest, RefreshCommutationsReturnsExactlyTheRowsFromTheDateOn) {
  ComPtr<IPowerCommonSwitch> d = SavedDevice(true);
  const int other = SavedDevice(true)->Id();
  const int id = d->Id();
  // Each row tests one edge. The first lies before the limit, the second exactly on it and must be
  // included, the third is late enough but belongs to the other device, and the fourth is simply
  // later. Two rows of this device remain.
  Exec(QString("INSERT INTO Архив_коммутаций (Код_коммутатора, Дата) VALUES (%1, '2024-03-09 23:59:59'), "
               "(%1, '2024-03-10 08:00:00'), (%2, '2024-03-11 00:00:00'), (%1, '2024-12-01 13:30:00')")
           .arg(id)
           .arg(other));
  // The keys are given by the database, so the expected ones are read back with the same condition
  // and in date order instead of being written out as numbers.
  const QList<int> later = [&] {
    QList<int> keys;
    QSqlQuery q(testing::Database());
    q.exec(QString("SELECT Код_коммутации FROM Архив_коммутаций WHERE Код_коммутатора = %1 AND Дата >= "
                   "'2024-03-10 08:00:00' ORDER BY Дата")
               .arg(id));
    while (q.next()) keys << q.value(0).toInt();
    return keys;
  }();
  ASSERT_EQ(later.size(), 2);
  // 10 March 2024 08:00: the day and the month would swap in a text date.
  const TDateTime from = QDateTimeToDateTime(QDateTime(QDate(2024, 3, 10), QTime(8, 0)));
  // With day and month swapped the limit would be 3 October, which only the December row follows,
  // so the count would be 1 instead of 2. The call with the year 2025 then shows that the list is
  // replaced, not added to: it ends up empty.
  d->RefreshCommutations(TOleDate{from});
  ASSERT_EQ(d->SwitchingCount(), 2);
  EXPECT_EQ(d->Switchings(0).swID, later[0]);
  EXPECT_EQ(d->Switchings(1).swID, later[1]);
  d->RefreshCommutations(TOleDate{QDateTimeToDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0)))});
  EXPECT_EQ(d->SwitchingCount(), 0);
}

TEST_F(SwitchingTest, TheTelemetryRowFollowsTheTelemetryCode) {
  ComPtr<IPowerCommonSwitch> d = SavedDevice(false);
  const int id = d->Id();
  ComPtr<ITelemetryObject> t = d.As<ITelemetryObject>();
  const QString row = QString("SELECT %2 FROM Коды_телеметрии WHERE Код_телеобъекта = %1").arg(id);
  EXPECT_EQ(Text(row.arg("Код_ММО")), "<none>");
  // 12 on an object without a row inserts one.
  t->SetFDSTID(12);
  t->SetOMVarName(QStringLiteral("Q1.POS"));
  d->Post();
  EXPECT_EQ(Text(row.arg("Код_ММО")), "12");
  EXPECT_EQ(Text(row.arg("GUID")), d->GUID());
  EXPECT_EQ(Text(row.arg("Настройки")), "On=;Off=;Unknown=;Error=");
  // ... and updates it otherwise.
  t->SetTelemetrySettings(QStringLiteral("On=1;Off=0;Unknown=;Error="));
  t->SetFDSTID(12);  // marks the object modified, also unchanged
  EXPECT_TRUE(d->Modified());
  d->Post();
  EXPECT_EQ(Text(row.arg("Настройки")), "On=1;Off=0;Unknown=;Error=");
  // The count tells an update from a second insert: the settings check alone could also be met by
  // a new row beside the old one.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Коды_телеметрии WHERE Код_телеобъекта = %1").arg(id)), 1);
  // 0 deletes it.
  t->SetFDSTID(0);
  d->Post();
  EXPECT_EQ(Text(row.arg("Код_ММО")), "<none>");
}

TEST_F(SwitchingTest, TelemetrySettingsParseAndFormat) {
  // The first index of TelemetryStates and TelemetryStatesCount chooses a list in the order of the
  // settings text: 0 is On, 1 is Off, 2 is Unknown and 3 is Error. With
  // "On=1,2;Off=3;Unknown=;Error=4,5" the pair (3, 1) therefore reads 5.
  ComPtr<IPowerCommonSwitch> d = Add<IPowerCommonSwitch>(potSwitch);
  ComPtr<ITelemetryObject> t = d.As<ITelemetryObject>();
  EXPECT_EQ(t->TelemetrySettings(), "On=;Off=;Unknown=;Error=");
  t->SetTelemetrySettings(QStringLiteral("On=1;Off=0;Unknown=;Error="));
  EXPECT_EQ(t->TelemetrySettings(), "On=1;Off=0;Unknown=;Error=");
  EXPECT_EQ(d->TelemetryStatesCount(2), 0);

  t->SetTelemetrySettings(QStringLiteral("On=1,2;Off=3;Unknown=;Error=4,5"));
  EXPECT_EQ(d->TelemetryStatesCount(0), 2);
  EXPECT_EQ(d->TelemetryStates(0, 1), 2);
  EXPECT_EQ(d->TelemetryStates(1, 0), 3);
  EXPECT_EQ(d->TelemetryStatesCount(2), 0);
  EXPECT_EQ(d->TelemetryStatesCount(3), 2);
  EXPECT_EQ(d->TelemetryStates(3, 1), 5);
  // Other state types read 0 and ignore writes; a write does not mark.
  d->Post();
  EXPECT_EQ(d->TelemetryStatesCount(7), 0);
  EXPECT_EQ(d->TelemetryStates(7, 0), 0);
  d->SetTelemetryStates(7, 0, 9);
  d->SetTelemetryStates(0, 0, 7);
  EXPECT_EQ(d->TelemetryStates(0, 0), 7);
  EXPECT_FALSE(d->Modified());
  // Outside a list's range: the index error.
  EXPECT_THROW(d->TelemetryStates(0, 2), EObjectListIndexError);
  EXPECT_THROW(d->SetTelemetryStates(1, -1, 0), EObjectListIndexError);
  EXPECT_THROW(d->ConnectedObjectGUIDs(2), EObjectListIndexError);
  EXPECT_THROW(d->SetConnectedObjectGUIDs(-1, QString()), EObjectListIndexError);

  // A piece that is no list fails with the lists before it filled.
  EXPECT_THROW(t->SetTelemetrySettings(QStringLiteral("On=1;Off=x;Unknown=;Error=")), EConvertError);
  EXPECT_EQ(d->TelemetryStatesCount(0), 1);
  EXPECT_EQ(d->TelemetryStates(0, 0), 1);
  EXPECT_EQ(d->TelemetryStatesCount(1), 0);
  // A missing key gives an empty list.
  t->SetTelemetrySettings(QStringLiteral("Off=2;Error=3"));
  // The On list still held the 1 of the failed call above, so its empty value here proves that a
  // missing key clears the list instead of keeping it.
  EXPECT_EQ(t->TelemetrySettings(), "On=;Off=2;Unknown=;Error=3");
}

TEST_F(SwitchingTest, ALoadReadsTheTelemetryRowOrKeepsTheSettingsWithoutOne) {
  ComPtr<IPowerCommonSwitch> d = SavedDevice(true);
  const int id = d->Id();
  ComPtr<IPowerCommonSwitch> loaded = Load<IPowerCommonSwitch>(id);
  ComPtr<ITelemetryObject> t = loaded.As<ITelemetryObject>();
  // The settings are changed in memory and not saved, so after Refresh they can only have survived
  // because the device has no telemetry row to read from.
  t->SetTelemetrySettings(QStringLiteral("On=7;Off=;Unknown=;Error="));
  loaded->Refresh();
  EXPECT_EQ(t->FDSTID(), 0);
  EXPECT_EQ(t->TelemetrySettings(), "On=7;Off=;Unknown=;Error=");
  EXPECT_TRUE(loaded->State());
  // A row whose settings are empty loads the default lists.
  Exec(QString("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО, Код_Схемы_Омь) VALUES (%1, 44, 3)").arg(id));
  loaded->Refresh();
  EXPECT_EQ(t->FDSTID(), 44);
  EXPECT_EQ(t->OMShemaId(), 3);
  // Three results have to be told apart here: the unsaved On=7 from above, the empty lists of a
  // new object, and the default numbers that a row without settings gives. It must be the last of
  // these.
  EXPECT_EQ(t->TelemetrySettings(), "On=1;Off=2;Unknown=0;Error=3");
  EXPECT_EQ(t->TelemetryObjectType(), totSignal);
  EXPECT_EQ(t->BaseID(), id);
  EXPECT_FALSE(loaded->Modified());
}

TEST_F(SwitchingTest, ASwitchingDeviceTakesOneBushingKindByItsStoredClass) {
  ComPtr<IPowerCommonSwitch> d = Add<IPowerCommonSwitch>(potSwitch);
  // The classes tried fall into two groups: 0, 5 and 7 take solid bushings, 8 and 12 take oil
  // ones. A device without a class, which is 0, counts with the solid group. Checking both kinds
  // for each class shows that exactly one of the two is accepted.
  const struct {
    int Class;
    bool Solid;
  } cases[] = {{5, true}, {0, true}, {7, true}, {8, false}, {12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class);
    d->SetUnomID(c.Class);
    EXPECT_EQ(d->SupportChildren(potSolidInput), c.Solid);
    EXPECT_EQ(d->SupportChildren(potOilInput), !c.Solid);
    EXPECT_FALSE(d->SupportChildren(potOilSwitch));
  }
}

TEST_F(SwitchingTest, GenericPropertiesOfTheSwitchingLayer) {
  // The owner is inserted directly and gets no voltage class. The device below is not saved until
  // the last step, so the property checks before it concern the object in memory.
  const int owner = Scalar("INSERT INTO Объект (Код_типа_объекта) VALUES (61) RETURNING Код_объекта");
  ComPtr<IPowerCommonSwitch> d = Add<IPowerCommonSwitch>(potSwitch);
  EXPECT_EQ(d->PropertyNames(22), "Состояние");
  EXPECT_EQ(d->PropertyNames(26), "GUID_соседа_2");
  d->SetProperties(TVariant(QStringLiteral("GUID_соседа_1")), TVariant(QStringLiteral("{X}")));
  EXPECT_EQ(d->ConnectedObjectGUIDs(0), "{X}");
  d->SetProperties(TVariant(22), TVariant(true));
  EXPECT_TRUE(d->State());
  // The text is no Boolean word, so the assignment must throw, and the check after it shows that
  // index 24, the normal state, has kept its value.
  EXPECT_ANY_THROW(d->SetProperties(TVariant(24), TVariant(QStringLiteral("может быть"))));
  EXPECT_FALSE(d->NormalState());
  // "UnomID" is the stored class, not the owner's.
  d->SetOwnerID(owner);
  EXPECT_EQ(d->Properties(TVariant(QStringLiteral("UnomID"))).ToInteger(), 0);
  d->SetProperties(TVariant(23), TVariant(int32_t(8)));
  EXPECT_EQ(d->UnomID(), 8);
  // State was set to on through index 22, yet StateByDate gives off for the present moment: the
  // two do not read the same thing.
  EXPECT_FALSE(d->StateByDate(TOleDate{Now()}));
  // The neighbours live in memory only.
  d->Post();
  // "{X}" was set before the save, so the empty text in a newly loaded copy shows that it was not
  // stored with the device.
  EXPECT_EQ(Load<IPowerCommonSwitch>(d->Id())->ConnectedObjectGUIDs(0), "");
}

// ---- Relay protection links ----

TEST_F(SwitchingTest, ProtectionDevicesAreLinkedThroughNewTimeStagesAndUnlinkedForGood) {
  ComPtr<IPowerCommonSwitch> d = SavedDevice(true);
  const int id = d->Id();
  ComPtr<IPowerDefence> device = Add<IPowerDefence>(potDefence);
  // The device starts with one time stage, index 0. AddDefence does not take that stage over but
  // appends its own, so the link carries stage index 1 and the device then has two stages, the new
  // one disabled.
  device->SetSettingTimeCount(1);
  device->SetSettingTimes(0, 0.5);
  device->Post();
  const int defence = device->Id();

  d->AddDefence(defence);
  ASSERT_EQ(d->DefenceCount(), 1);
  EXPECT_EQ(d->DefenceIDs(0), defence);
  EXPECT_EQ(d->SettingTimeIndexes(0), 1);
  EXPECT_EQ(Text(QString("SELECT Номер_значения_времени FROM УРЗА_Коммутаторы WHERE Код_УРЗА = %1 AND "
                         "Код_коммутатора = %2")
                     .arg(defence)
                     .arg(id)),
            "1");
  // The stage was added by the switch's call, so the protection device is read again from the
  // database here instead of asking the copy made above.
  ComPtr<IPowerDefence> reread = Load<IPowerDefence>(defence);
  EXPECT_EQ(reread->SettingTimeCount(), 2);
  EXPECT_TRUE(reread->SettingTimeDisables(1));
  EXPECT_EQ(d->Defences(0)->Id(), defence);

  // Twice in a row: the same lists.
  d->RefreshDefences();
  d->RefreshDefences();
  ASSERT_EQ(d->DefenceCount(), 1);
  EXPECT_EQ(d->SettingTimeIndexes(0), 1);
  EXPECT_THROW(d->DefenceIDs(1), EObjectListIndexError);

  EXPECT_TRUE(d->DeleteDefence(defence));
  EXPECT_EQ(d->DefenceCount(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM УРЗА_Коммутаторы WHERE Код_УРЗА = %1").arg(defence)), 0);
  // The device's stage no longer names the switch, so its next save does
  // not write the link back.
  ComPtr<IPowerDefence> after = Load<IPowerDefence>(defence);
  EXPECT_EQ(after->CommutatorIDs(1), 0);
  // A different field is changed so that the save is a real one. If stage 1 still held the
  // switch's key, this save could put the link row back, and the count after it would be 1.
  after->SetSettingTimes(0, 0.7);
  after->Post();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM УРЗА_Коммутаторы WHERE Код_УРЗА = %1").arg(defence)), 0);
  // An id that is not in the list still deletes a matching link row.
  Exec(QString("INSERT INTO УРЗА_Коммутаторы VALUES (%1, %2, 0)").arg(defence).arg(id));
  EXPECT_TRUE(d->DeleteDefence(defence));
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM УРЗА_Коммутаторы WHERE Код_УРЗА = %1").arg(defence)), 0);
  // An object that is no protection device cannot be added.
  EXPECT_ANY_THROW(d->AddDefence(SavedDevice(false)->Id()));
  EXPECT_EQ(d->DefenceCount(), 0);
}

// Linking a protection device from the switch's card, and unlinking it,
// writes rows of both: the versions they raise are the card's own edit, so
// the card saves afterwards.
TEST_F(SwitchingTest, TheSwitchsCardSavesAfterLinkingAndUnlinkingAProtectionDevice) {
  ComPtr<IPowerCommonSwitch> d = SavedDevice(true);
  ComPtr<IPowerDefence> device = Add<IPowerDefence>(potDefence);
  device->SetSettingTimeCount(1);
  device->SetSettingTimes(0, 0.5);
  device->Post();
  const int defence = device->Id();
  const QString name = QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(d->Id());
  d->AddDefence(defence);
  d->SetName(QStringLiteral("Q1 (с защитой)"));
  EXPECT_NO_THROW(d->Post());
  EXPECT_EQ(Text(name), "Q1 (с защитой)");
  // Unlinking raises the versions a second time, on a card that has been saved in between. Both
  // ways need the card to take over the new version; otherwise the save after either of them would
  // be refused with EPowerObjectChanged.
  EXPECT_TRUE(d->DeleteDefence(defence));
  d->SetName(QStringLiteral("Q1 (без защиты)"));
  EXPECT_NO_THROW(d->Post());
  EXPECT_EQ(Text(name), "Q1 (без защиты)");
}

// ---- Breakers ----

TEST_F(SwitchingTest, TheBreakerKindsAreThoseOfTheirTables) {
  // An empty text in this table stands for no name, since the getters turn both a null name and a
  // missing entry into an empty string. The last two rows are types that have no entry among the
  // breaker kinds.
  const struct {
    PowerObjectTypesConstants Code;
    const char* Table;
    const char* Catalogue;
  } expected[] = {
      {potOilSwitch, "Масляный_выключатель", "Справочник_масляных_выключателей"},
      {potVacuumSwitch, "Вакуумный_выключатель", "Справочник_вакуумных_выключателей"},
      {potAirSwitch, "Воздушный_выключатель", "Справочник_воздушных_выключателей"},
      {potGasSwitch, "Элегазовый_выключатель", "Справочник_элегазовых_выключателей"},
      {potTiristorSwitch, "", ""},
      {potLoadSwitch, "Выключатель_нагрузки", "Справочник_выключателей_нагрузки"},
      {potElectromagneticSwitch, "Электромагнитный_выключатель", "Справочник_электромагнитных_выключателей"},
      {potAutoSwitch, "Автоматический_выключатель", "Спр_автоматических_выкл"},
      {potSwitch, "", ""},
      {potDisconnector, "", ""},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(ObjectKindNumber(e.Code));
    EXPECT_EQ(GetSwitchKindTable(e.Code), QString::fromUtf8(e.Table));
    EXPECT_EQ(GetSwitchCatalogue(e.Code), QString::fromUtf8(e.Catalogue));
    // potSwitch counts as a target although it has no tables: a breaker may go back to having no
    // kind. The thyristor breaker is the opposite case, a kind that cannot be chosen.
    const bool target = e.Code != potTiristorSwitch && e.Code != potDisconnector;
    EXPECT_EQ(IsSwitchTypeChangeTarget(e.Code), target);
    // Every catalogue and kind table exists in the schema, and the
    // catalogue's component names it.
    if (*e.Table) {
      // A kind table holds rows of saved breakers and must be empty here, while a catalogue may
      // already hold models, so for that one it is enough that the query gives an answer.
      EXPECT_EQ(Scalar(QString("SELECT count(*) FROM %1").arg(QString::fromUtf8(e.Table))), 0);
      EXPECT_NE(Text(QString("SELECT count(*) FROM %1").arg(QString::fromUtf8(e.Catalogue))), "<none>");
      const TBreakerKind* kind = FindBreakerKind(e.Code);
      TADOTable* component = Module.TableByName(QString::fromUtf8(kind->CatalogueComponent));
      ASSERT_TRUE(component) << kind->CatalogueComponent;
      EXPECT_EQ(component->TableName(), QString::fromUtf8(e.Catalogue));
    }
  }
  EXPECT_EQ(kSwitchKindsWithCatalogue.size(), 7u);
  for (PowerObjectTypesConstants code : kSwitchKindsWithCatalogue)
    EXPECT_FALSE(GetSwitchCatalogue(code).isEmpty()) << ObjectKindNumber(code);
}

TEST_F(SwitchingTest, AnOilBreakerStoresTheClassOfItsModelAndLoadsWithOneJoinedStatement) {
  dbtest::AddDictionaryRows("Справочник_марок_масла", {3});
  // The model carries the values that the breaker takes from it: 110 kV leads to voltage class 6,
  // and the two delays are copied into the breaker as soon as the model is set, before any save.
  Exec("INSERT INTO Справочник_масляных_выключателей (Код_типа_выключателя, Описание, Unom, Время_вкл, Время_откл) "
       "VALUES (5, 'ВМТ-110Б', 110, 0.08, 0.05)");
  const int owner = Scalar("INSERT INTO Объект (Код_типа_объекта, Наименование) VALUES (61, 'ПС Северная') "
                           "RETURNING Код_объекта");
  ComPtr<IPowerSwitch> b = Add<IPowerSwitch>(potOilSwitch);
  b->SetName(QStringLiteral("В-110 Т1"));
  b->SetOwnerID(owner);
  b->SetSwitchModelID(5);
  EXPECT_DOUBLE_EQ(b->TurnOnDelay(), 0.08);
  EXPECT_DOUBLE_EQ(b->TurnOffDelay(), 0.05);
  b->SetOilModelID(3);
  b->SetMaxShortCircuitCount(10);
  // Drive type 0 means none and must reach the table as NULL, which the check of Код_типа_привода
  // confirms after the save.
  b->SetDriveTypeID(0);
  b.As<ITelemetryObject>()->SetFDSTID(77);
  b->Post();
  const int id = b->Id();
  EXPECT_EQ(Text(QString("SELECT Код_класса_напряжения FROM Коммутатор WHERE Код_коммутатора = %1").arg(id)), "6");
  EXPECT_EQ(Text(QString("SELECT Количество_допустимых_КЗ FROM Выключатель WHERE Код_коммутатора = %1").arg(id)), "10");
  EXPECT_EQ(Text(QString("SELECT Код_типа_привода FROM Выключатель WHERE Код_коммутатора = %1").arg(id)), "<null>");
  EXPECT_EQ(Text(QString("SELECT Код_типа_выключателя FROM Масляный_выключатель WHERE Код_коммутатора = %1").arg(id)),
            "5");
  EXPECT_EQ(Text(QString("SELECT Код_марки_масла FROM Масляный_выключатель WHERE Код_коммутатора = %1").arg(id)), "3");
  EXPECT_EQ(b->UnomID(), 6);
  EXPECT_DOUBLE_EQ(b->CalculateUnits(), 14.0);
  EXPECT_EQ(b->ModelString(), "ВМТ-110Б");

  // Every statement the load sends.
  QStringList texts;
  // The lambda captures nothing and gets the list through the pointer argument. The trace has to
  // be switched off again before texts goes out of scope, or a later statement would write to a
  // list that no longer exists.
  SetRowsTrace([](void* list, const QString& text) { *static_cast<QStringList*>(list) << text; }, &texts);
  ComPtr<IPowerSwitch> loaded = Load<IPowerSwitch>(id);
  SetRowsTrace(nullptr, nullptr);
  int joined = 0;
  for (const QString& t : texts) {
    // The space after "Коммутатор " keeps out longer names that begin alike: the link table
    // УРЗА_Коммутаторы goes on with another letter and does not match.
    const bool layers = t.contains("Оборудование") || t.contains("Коммутатор ") || t.contains("Коды_телеметрии") ||
                        t.contains("FROM Выключатель");
    if (!layers) continue;
    ++joined;
    for (const char* table : {"Объект", "Оборудование", "Коммутатор", "Коды_телеметрии", "Выключатель"})
      EXPECT_TRUE(t.contains(QString::fromUtf8(table))) << table;
  }
  // Statements that touch none of the shared layers, such as a read of the catalogue, are skipped
  // above. If the layers were read one by one, the count would exceed 1, and the failure message
  // then prints the collected statements.
  EXPECT_EQ(joined, 1) << texts.join("\n---\n").toStdString();

  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(loaded->Name(), "В-110 Т1");
  EXPECT_EQ(loaded->OwnerID(), owner);
  EXPECT_EQ(loaded->OwnerName(), "ПС Северная");
  EXPECT_EQ(loaded->GUID(), b->GUID());
  EXPECT_EQ(loaded->SwitchModelID(), 5);
  EXPECT_EQ(loaded->SwitchModel().Description, "ВМТ-110Б");
  EXPECT_EQ(loaded->OilModelID(), 3);
  EXPECT_EQ(loaded->MaxShortCircuitCount(), 10);
  EXPECT_DOUBLE_EQ(loaded->TurnOnDelay(), 0.08);
  EXPECT_EQ(loaded.As<ITelemetryObject>()->FDSTID(), 77);
  EXPECT_EQ(loaded->UnomID(), 6);
  EXPECT_EQ(loaded->ModelID(), 5);
}

TEST_F(SwitchingTest, WithoutAModelTheGivenClassLivesInMemoryOnly) {
  const int owner = Scalar("INSERT INTO Объект (Код_типа_объекта) VALUES (61) RETURNING Код_объекта");
  ComPtr<IPowerSwitch> b = Add<IPowerSwitch>(potOilSwitch);
  b->SetOwnerID(owner);
  // No model is set, so this class has no catalogue voltage behind it. It is used for the units at
  // once, class 7 giving 6.4, but the column is saved as NULL and the loaded copy starts from 0
  // again.
  b->SetUnomID(7);
  EXPECT_EQ(b->UnomID(), 7);
  EXPECT_DOUBLE_EQ(b->CalculateUnits(), 6.4);
  b->Post();
  EXPECT_EQ(Text(QString("SELECT Код_класса_напряжения FROM Коммутатор WHERE Код_коммутатора = %1").arg(b->Id())),
            "<null>");
  ComPtr<IPowerSwitch> loaded = Load<IPowerSwitch>(b->Id());
  EXPECT_EQ(loaded->UnomID(), 0);  // the owner has no class either
  EXPECT_DOUBLE_EQ(loaded->CalculateUnits(), 0);
  // The units are looked up by class and do not follow a range: 8, 9 and 11 give 3.1, while 10,
  // which lies between them, gives 0. The classes are set on the loaded copy without saving.
  const struct {
    int Class;
    double Units;
  } units[] = {{5, 23.0}, {6, 14.0}, {7, 6.4}, {8, 3.1}, {9, 3.1}, {11, 3.1}, {10, 0}, {4, 0}};
  for (const auto& u : units) {
    loaded->SetUnomID(u.Class);
    EXPECT_DOUBLE_EQ(loaded->CalculateUnits(), u.Units) << u.Class;
  }
}

TEST_F(SwitchingTest, AnAutomaticBreakerStoresItsTripSettingsAndAThyristorBreakerSavesItsCommonRows) {
  ComPtr<IPowerSwitch> automatic = Add<IPowerSwitch>(potAutoSwitch);
  automatic->SetReleaseOverload(12.5);
  automatic->SetReleaseShortCircuit(0.2);
  automatic->Post();
  EXPECT_EQ(Text(QString("SELECT Уставка_в_зоне_КЗ FROM Автоматический_выключатель WHERE Код_коммутатора = %1")
                     .arg(automatic->Id())),
            "0.2");
  EXPECT_DOUBLE_EQ(Load<IPowerSwitch>(automatic->Id())->ReleaseOverload(), 12.5);

  // The thyristor breaker has no kind row; its other rows are saved in one
  // level and the save is a real one.
  ComPtr<IPowerSwitch> thyristor = Add<IPowerSwitch>(potTiristorSwitch);
  thyristor->SetName(QStringLiteral("ТВ-1"));
  thyristor->SetCycleCount(4);
  thyristor->Post();
  const int id = thyristor->Id();
  ASSERT_GT(id, 0);
  EXPECT_FALSE(thyristor->Modified());
  // One row in each of the four common tables shows that the save went through them although there
  // is no kind table to follow.
  for (const char* sql : {"SELECT count(*) FROM Объект WHERE Код_объекта = %1",
                          "SELECT count(*) FROM Оборудование WHERE Код_оборудования = %1",
                          "SELECT count(*) FROM Коммутатор WHERE Код_коммутатора = %1",
                          "SELECT count(*) FROM Выключатель WHERE Код_коммутатора = %1"})
    EXPECT_EQ(Scalar(QString::fromUtf8(sql).arg(id)), 1) << sql;
  ComPtr<IPowerSwitch> loaded = Load<IPowerSwitch>(id);
  EXPECT_EQ(loaded->CycleCount(), 4);
  EXPECT_EQ(loaded->ModelString(), "");
  // The thyristor breaker is refused twice for different reasons: the first target is the type it
  // already has, the second is a permitted target, but this breaker has nothing to move.
  EXPECT_FALSE(loaded->ChangeSwitchType(potTiristorSwitch, 0));
  // Nor can it leave its kind: there is no kind row to move.
  EXPECT_FALSE(loaded->ChangeSwitchType(potOilSwitch, 0));
  EXPECT_EQ(ObjectKindFromCode(Scalar(QString("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = %1").arg(id))),
            potTiristorSwitch);
}

TEST_F(SwitchingTest, AFailedKindRowTakesEveryRowOfTheSaveBack) {
  Exec("INSERT INTO Справочник_масляных_выключателей (Код_типа_выключателя, Описание, Unom) VALUES (5, 'ВМТ', 110)");
  // The number of objects is taken before the attempt, so the check after the failure compares
  // with this value and does not depend on the table being empty.
  const int before = Scalar("SELECT count(*) FROM Объект");
  ComPtr<IPowerSwitch> b = Add<IPowerSwitch>(potAutoSwitch);
  b->SetName(QStringLiteral("QF1"));
  // A telemetry code is set so that the save has one more row to take back: without it the empty
  // telemetry table below would prove nothing.
  b.As<ITelemetryObject>()->SetFDSTID(5);
  // The kind row refuses a value that is no number, after every other row.
  b->SetReleaseShortCircuit(std::numeric_limits<double>::quiet_NaN());
  EXPECT_ANY_THROW(b->Post());
  // The key returns to -1, the value of an unsaved object, and the object stays modified. Both are
  // needed for the second save, which has to insert the rows anew instead of updating ones that
  // were rolled back.
  EXPECT_EQ(b->Id(), -1);
  EXPECT_TRUE(b->Modified());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), before);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Коды_телеметрии"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Выключатель"), 0);
  // Mended, the same object saves.
  b->SetReleaseShortCircuit(0.1);
  b->Post();
  EXPECT_GT(b->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Автоматический_выключатель WHERE Код_коммутатора = %1").arg(b->Id())),
            1);
}

TEST_F(SwitchingTest, ABreakerWithoutAKindSavesItsRowsAndCountsItsProperties) {
  ComPtr<IPowerCommonSwitch> b = Add<IPowerCommonSwitch>(potSwitch);
  b->SetControlVoltage(220);
  b->SetTurnOnDelay(0.1);
  b->Post();
  EXPECT_FALSE(b->Modified());
  EXPECT_EQ(b->ModelID(), 0);
  EXPECT_EQ(Text(QString("SELECT Оперативное_напряжение FROM Выключатель WHERE Код_коммутатора = %1").arg(b->Id())),
            "220");
  ComPtr<IPowerCommonSwitch> loaded = Load<IPowerCommonSwitch>(b->Id());
  EXPECT_DOUBLE_EQ(loaded->TurnOnDelay(), 0.1);
  // The layers add up. The switching layer ends at index 26, which makes 27 properties; the common
  // breaker layer adds seven, 27 to 33, for 34; a breaker with a kind adds four more, 34 to 37,
  // for 38. A property inserted in a lower layer shifts the indexes of those above it.
  EXPECT_EQ(loaded->PropertyCount(), 34);
  EXPECT_EQ(loaded->PropertyNames(33), "Оперативное_напряжение");
  EXPECT_EQ(loaded->Properties(TVariant(27)).ToDouble(), 0.1);
  ComPtr<IPowerSwitch> kind = Add<IPowerSwitch>(potVacuumSwitch);
  EXPECT_EQ(kind->PropertyCount(), 38);
  EXPECT_EQ(kind->PropertyNames(37), "Уставка_в_зоне_КЗ");
  EXPECT_EQ(kind->PropertyNames(32), "Код_типа_привода");
  kind->SetProperties(TVariant(QStringLiteral("Уставка_в_зоне_перегр")), TVariant(3.5));
  EXPECT_DOUBLE_EQ(kind->ReleaseOverload(), 3.5);
  // Index 29 is the permitted number of short circuits. A text that is no number must throw and
  // leave the value at 0.
  EXPECT_ANY_THROW(kind->SetProperties(TVariant(29), TVariant(QStringLiteral("много"))));
  EXPECT_EQ(kind->MaxShortCircuitCount(), 0);
}

TEST_F(SwitchingTest, ChangeSwitchTypeMovesTheKindRowAndTheTypeInOneTransaction) {
  dbtest::AddDictionaryRows("Справочник_вакуумных_выключателей", {1});
  dbtest::AddDictionaryRows("Справочник_марок_масла", {2});
  Exec("INSERT INTO Справочник_воздушных_выключателей (Код_типа_выключателя, Описание, Unom, Время_вкл, Время_откл) "
       "VALUES (12, 'ВВБ-220', 220, 0.1, 0.04)");
  ComPtr<IPowerSwitch> b = Add<IPowerSwitch>(potOilSwitch);
  b->SetOilModelID(2);
  b->Post();
  const int id = b->Id();
  const QString type = QString("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = %1").arg(id);
  // Both calls return false without an exception: the first names the type the breaker already
  // has, the second a type that is not among the permitted targets.
  EXPECT_FALSE(b->ChangeSwitchType(potOilSwitch, 12));
  EXPECT_FALSE(b->ChangeSwitchType(potDisconnector, 12));

  EXPECT_TRUE(b->ChangeSwitchType(potAirSwitch, 12));
  EXPECT_EQ(ObjectKindFromCode(Scalar(type)), potAirSwitch);
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Масляный_выключатель WHERE Код_коммутатора = %1").arg(id)), "0");
  EXPECT_EQ(Text(QString("SELECT Код_типа_выключателя FROM Воздушный_выключатель WHERE Код_коммутатора = %1").arg(id)),
            "12");
  // The object in memory follows the conversion without a reload: type, model and delays come from
  // the new catalogue, and 220 kV gives class 5.
  EXPECT_EQ(b->ObjectTypeID(), potAirSwitch);
  EXPECT_EQ(b->SwitchModelID(), 12);
  EXPECT_EQ(b->SwitchModel().Description, "ВВБ-220");
  EXPECT_DOUBLE_EQ(b->TurnOffDelay(), 0.04);
  EXPECT_EQ(b->UnomID(), 5);

  // A row another writer left in a second kind table raises the version: the
  // copy read before is refused, says why and changes nothing.
  Exec(QString("INSERT INTO Вакуумный_выключатель (Код_коммутатора, Код_типа_выключателя) VALUES (%1, 1)").arg(id));
  EXPECT_THROW(b->ChangeSwitchType(potVacuumSwitch, 3), EPowerObjectChanged);
  EXPECT_EQ(ObjectKindFromCode(Scalar(type)), potAirSwitch);
  EXPECT_EQ(b->ObjectTypeID(), potAirSwitch);
  EXPECT_EQ(b->SwitchModelID(), 12);
  EXPECT_EQ(Text(QString("SELECT Код_типа_выключателя FROM Воздушный_выключатель WHERE Код_коммутатора = %1").arg(id)),
            "12");
  // Read again, it converts: the row left behind is taken over, the other
  // kind's row goes; converting again and back leaves one kind row each time.
  b->Refresh();
  // The three counts stand in the order oil, vacuum, air, so "0/1/0" means one vacuum row and no
  // other. Comparing them together would reveal a row left in the old table as well as one missing
  // from the new.
  auto kindRows = [&] {
    return Text(QString("SELECT (SELECT count(*) FROM Масляный_выключатель WHERE Код_коммутатора = %1) || '/' || "
                        "(SELECT count(*) FROM Вакуумный_выключатель WHERE Код_коммутатора = %1) || '/' || "
                        "(SELECT count(*) FROM Воздушный_выключатель WHERE Код_коммутатора = %1)")
                    .arg(id));
  };
  EXPECT_TRUE(b->ChangeSwitchType(potVacuumSwitch, 1));
  EXPECT_EQ(kindRows(), "0/1/0");
  EXPECT_EQ(ObjectKindFromCode(Scalar(type)), potVacuumSwitch);
  // Model 0 means that no model is chosen: the oil table still gets its row for the breaker.
  EXPECT_TRUE(b->ChangeSwitchType(potOilSwitch, 0));
  EXPECT_EQ(kindRows(), "1/0/0");
  EXPECT_TRUE(b->ChangeSwitchType(potAirSwitch, 12));
  EXPECT_EQ(kindRows(), "0/0/1");
  EXPECT_EQ(ObjectKindFromCode(Scalar(type)), potAirSwitch);
  // The five audit rows are the first save and the four conversions that succeeded: to air, to
  // vacuum, to oil and back to air. The two calls that returned false and the refused one add
  // none, so a count of 6 or more would mean that one of them had written something.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи = %1").arg(id)),
            5);
  // A copy read before a conversion is refused: it would write the old kind back.
  ComPtr<IPowerSwitch> card = Load<IPowerSwitch>(id);
  EXPECT_TRUE(b->ChangeSwitchType(potVacuumSwitch, 1));
  card->SetName(QStringLiteral("из открытой карточки"));
  EXPECT_THROW(card->Post(), EPowerObjectChanged);
  EXPECT_EQ(ObjectKindFromCode(Scalar(type)), potVacuumSwitch);
  EXPECT_EQ(kindRows(), "0/1/0");
  EXPECT_TRUE(b->ChangeSwitchType(potAirSwitch, 12));
  // The module's connection is usable afterwards.
  b->SetName(QStringLiteral("после отката"));
  b->Post();
  EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)), "после отката");

  // To the breaker without a kind: only the kind row goes.
  EXPECT_TRUE(b->ChangeSwitchType(potSwitch, 0));
  EXPECT_EQ(ObjectKindFromCode(Scalar(type)), potSwitch);
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Воздушный_выключатель WHERE Код_коммутатора = %1").arg(id)), "0");
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Выключатель WHERE Код_коммутатора = %1").arg(id)), "1");

  // An unsaved breaker changes in memory only.
  ComPtr<IPowerCommonSwitch> fresh = Add<IPowerCommonSwitch>(potSwitch);
  // True does not mean that something was stored: the key is still -1 afterwards, and the new type
  // would reach the database with the first save.
  EXPECT_TRUE(fresh->ChangeSwitchType(potGasSwitch, 1));
  EXPECT_EQ(fresh->ObjectTypeID(), potGasSwitch);
  EXPECT_EQ(fresh->Id(), -1);
}

TEST_F(SwitchingTest, ABreakerThatLostALayerRowStillLoadsAndKeepsItsCommonRow) {
  const int owner = Scalar("INSERT INTO Объект (Код_типа_объекта, Наименование) VALUES (61, 'ПС Южная') "
                           "RETURNING Код_объекта");
  ComPtr<IPowerSwitch> b = Add<IPowerSwitch>(potVacuumSwitch);
  b->SetName(QStringLiteral("В-10 яч.5"));
  b->SetOwnerID(owner);
  b->SetCycleCount(9);
  b->Post();
  const int id = b->Id();
  // The breaker row is a layer the kind's key does not pass through, so it
  // can go alone; losing "Коммутатор" would take the kind row with it.
  Exec(QString("DELETE FROM Выключатель WHERE Код_коммутатора = %1").arg(id));
  ComPtr<IPowerSwitch> loaded = Load<IPowerSwitch>(id);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Id(), id);
  EXPECT_EQ(loaded->Name(), "В-10 яч.5");
  EXPECT_EQ(loaded->OwnerID(), owner);
  // The 9 saved before went with the deleted row, so the load gives 0, while the name and the
  // owner still come from the common row. The save after this has to insert the missing row again,
  // now with 2.
  EXPECT_EQ(loaded->CycleCount(), 0);
  loaded->SetCycleCount(2);
  loaded->Post();
  EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)), "В-10 яч.5");
  EXPECT_EQ(Scalar(QString("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(id)), owner);
  EXPECT_EQ(Text(QString("SELECT Число_циклов_ВО FROM Выключатель WHERE Код_коммутатора = %1").arg(id)), "2");
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Коммутатор WHERE Код_коммутатора = %1").arg(id)), 1);
}

// A switching device loaded here and changed since by another program (its
// own connection: the common row and its audit row) is not written over:
// the save is refused and writes nothing, a reload brings the other's
// edit and then saves. The breakers of a kind load through their own joined
// statement, which must bring the version as the common load does.
TEST_F(SwitchingTest, ASaveOverAnotherProgramsLaterChangeIsRefusedForEveryKindOfSwitch) {
  // The list covers the different ways of loading: the breaker without a kind, two breaker kinds,
  // and a disconnector, which is no breaker at all.
  for (const PowerObjectTypesConstants type : {potSwitch, potOilSwitch, potVacuumSwitch, potDisconnector}) {
    SCOPED_TRACE(ObjectKindNumber(type));
    ComPtr<IPowerObject> made = Add<IPowerObject>(type);
    made->SetName(QStringLiteral("В-1"));
    made->Post();
    const int id = made->Id();
    const QString name = QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id);
    ComPtr<IPowerObject> mine = Info->ObjectByID(id);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->Name(), QStringLiteral("В-1"));

    // The two statements play the other program: one changes the name, the other leaves the audit
    // row that goes with it. The user in the audit row is the one that the message of the refused
    // save has to name.
    Exec(QStringLiteral("UPDATE Объект SET Наименование = 'В-2' WHERE Код_объекта = %1").arg(id));
    Exec(QStringLiteral("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) "
                        "VALUES ('2026-12-15 10:20:30', 'ПК2\\Петров', 'Объект', %1)")
             .arg(id));
    // Taken after the other program's audit row was inserted, so an equal number later means that
    // the refused save added no row of its own.
    const int audits = AuditCount(QStringLiteral("Объект"), id);
    mine->SetName(QStringLiteral("В-3"));
    try {
      mine->Post();
      ADD_FAILURE() << "the save overwrote the other program's edit";
    } catch (const EPowerObjectChanged& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("ПК2\\Петров"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Text(name), QStringLiteral("В-2"));
    EXPECT_EQ(AuditCount(QStringLiteral("Объект"), id), audits);
    EXPECT_TRUE(mine->Modified());

    // The refused copy stays modified and still holds its own name. Refresh drops that edit, so
    // the name has to be set again before the save that succeeds.
    mine->Refresh();
    EXPECT_EQ(mine->Name(), QStringLiteral("В-2"));
    mine->SetName(QStringLiteral("В-3"));
    mine->Post();
    EXPECT_EQ(Text(name), QStringLiteral("В-3"));
  }
}

TEST_F(SwitchingTest, BreakersAnswerThroughDispatch) {
  ComPtr<IPowerSwitch> b = Add<IPowerSwitch>(potOilSwitch);
  // The properties are reached by name through the dispatch interface. FDSTID belongs to the
  // telemetry interface, yet it is answered through the breaker's own pointer, and the model
  // record comes back as an array, since a variant cannot hold the structure itself.
  OleSetProperty(b.get(), QStringLiteral("CycleCount"), TVariant(int32_t(6)));
  EXPECT_EQ(b->CycleCount(), 6);
  EXPECT_EQ(OleGetProperty(b.get(), QStringLiteral("FDSTID")).ToInteger(), 0);
  EXPECT_TRUE(OleGetProperty(b.get(), QStringLiteral("SwitchModel")).IsArray());
  EXPECT_EQ(OleGetProperty(b.get(), QStringLiteral("State")).ToBoolean(), false);
}

// ---- Disconnectors, knife switches, contactors, starters, drives ----

TEST_F(SwitchingTest, ClassesFromTheCatalogueTypeDifferBetweenDisconnectorsAndTheInPlaceKinds) {
  Exec("INSERT INTO Справочник_рубильников (Код_рубильника, Описание, Unom) VALUES (1, 'Р-0.05', 0.05), "
       "(2, 'РПС-10', 10)");
  Exec("INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание, Unom) VALUES (1, 'РВ-0.05', 0.05), "
       "(2, 'РНДЗ-35', 35)");
  const QString stored = "SELECT Код_класса_напряжения FROM Коммутатор WHERE Код_коммутатора = %1";
  ComPtr<IPowerKnifeSwitch> knife = Add<IPowerKnifeSwitch>(potKnifeSwitch);
  knife->SetKnifeSwitchTypeID(2);
  knife->Post();
  EXPECT_EQ(Text(stored.arg(knife->Id())), "8");
  // A type whose voltage maps to no class stores no class.
  knife->SetKnifeSwitchTypeID(1);
  knife->Post();
  EXPECT_EQ(Text(stored.arg(knife->Id())), "<null>");
  EXPECT_EQ(knife->ModelString(), "Р-0.05");

  ComPtr<IPowerDisconnector> d = Add<IPowerDisconnector>(potDisconnector);
  d->SetDisconnectorTypeID(2);
  d->Post();
  EXPECT_EQ(Text(stored.arg(d->Id())), "7");
  d->SetDisconnectorTypeID(1);
  d->Post();
  EXPECT_EQ(Text(stored.arg(d->Id())), "7");
  EXPECT_EQ(Text(QString("SELECT Код_типа_разъединителя FROM Разъединитель WHERE Код_коммутатора = %1").arg(d->Id())),
            "1");
}

TEST_F(SwitchingTest, ShortCircuitersAndSeparatorsCountByClass) {
  Exec("INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание, Unom) VALUES (1, 'КЗ-220', 220), "
       "(2, 'РНДЗ-35', 35), (3, 'ОД-110', 110)");
  // Units are given when either the type's description or the device's name marks a
  // short-circuiter (КЗ) or a separator (ОД). Type 1 counts with an empty name, and type 3 counts
  // although it is named Р-110. Type 2 depends on the name: "од-35" and "кз-35" give 4.7 in lower
  // case too, "Р-35" gives 0. Without a type there is no class, and so no units.
  const struct {
    int Type;
    const char* Name;
    double Units;
    int Class;
  } cases[] = {
      {1, "", 19.0, 5},       {2, "од-35", 4.7, 7},    {2, "кз-35", 4.7, 7}, {2, "Р-35", 0, 7},
      {3, "Р-110", 9.5, 6},   {0, "КЗ без типа", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ComPtr<IPowerDisconnector> d = Add<IPowerDisconnector>(potDisconnector);
    d->SetDisconnectorTypeID(c.Type);
    d->SetName(QString::fromUtf8(c.Name));
    EXPECT_EQ(d->UnomID(), c.Class);
    EXPECT_DOUBLE_EQ(d->CalculateUnits(), c.Units);
  }
  // Without a type the class given lives in memory only.
  ComPtr<IPowerDisconnector> d = Add<IPowerDisconnector>(potDisconnector);
  d->SetName(QStringLiteral("ОД"));
  d->SetUnomID(6);
  EXPECT_EQ(d->UnomID(), 6);
  EXPECT_EQ(d->Properties(TVariant(QStringLiteral("UnomID_разъединителя"))).ToInteger(), 6);
  // The name ОД and the class 6 given by hand are enough for 9.5 units, the same as for the 110 kV
  // type above. The saved copy loads with class 0, so the units would be lost with it.
  EXPECT_DOUBLE_EQ(d->CalculateUnits(), 9.5);
  d->Post();
  EXPECT_EQ(Load<IPowerDisconnector>(d->Id())->UnomID(), 0);
}

TEST_F(SwitchingTest, ClassRowsAreInsertedOrUpdatedOnCurrentData) {
  Exec("INSERT INTO Справочник_рубильников (Код_рубильника, Описание, Unom) VALUES (4, 'РПЦ', 0.4), (5, 'РПБ', 0.4)");
  ComPtr<IPowerDisconnector> d = Add<IPowerDisconnector>(potDisconnector);
  // A disconnector without a type still gets its class row, with NULL as the type, so that a later
  // save finds a row to update.
  d->Post();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Разъединитель WHERE Код_коммутатора = %1").arg(d->Id())), 1);
  EXPECT_EQ(Text(QString("SELECT Код_типа_разъединителя FROM Разъединитель WHERE Код_коммутатора = %1").arg(d->Id())),
            "<null>");

  ComPtr<IPowerKnifeSwitch> knife = Add<IPowerKnifeSwitch>(potKnifeSwitch);
  knife->SetKnifeSwitchTypeID(4);
  knife->Post();
  const int id = knife->Id();
  const QString row = QString("SELECT Код_рубильника FROM Рубильник WHERE Код_коммутатора = %1").arg(id);
  // Another user deletes the row meanwhile: the copy read before is
  // refused and writes nothing back.
  Exec(QString("DELETE FROM Рубильник WHERE Код_коммутатора = %1").arg(id));
  knife->SetKnifeSwitchTypeID(5);
  EXPECT_THROW(knife->Post(), EPowerObjectChanged);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Рубильник WHERE Код_коммутатора = %1").arg(id)), 0);
  Exec(QString("INSERT INTO Рубильник (Код_коммутатора, Код_рубильника) VALUES (%1, 4)").arg(id));
  // The row was put back by a direct insert, and the copy in hand has already been refused, so a
  // newly read one is needed to go on. The next two saves then change one and the same row, as the
  // count of 1 confirms.
  knife = Load<IPowerKnifeSwitch>(id);
  knife->SetKnifeSwitchTypeID(5);
  knife->Post();
  EXPECT_EQ(Text(row), "5");
  knife->SetKnifeSwitchTypeID(4);
  knife->Post();
  EXPECT_EQ(Text(row), "4");
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Рубильник WHERE Код_коммутатора = %1").arg(id)), 1);
  ComPtr<IPowerKnifeSwitch> loaded = Load<IPowerKnifeSwitch>(id);
  EXPECT_EQ(loaded->KnifeSwitchTypeID(), 4);
  EXPECT_EQ(loaded->KnifeSwitchType().Description, "РПЦ");
  EXPECT_FALSE(loaded->Modified());
}

TEST_F(SwitchingTest, InPlaceKindsWithoutTheirRowLoadAsAbsentAndDeleteNothing) {
  for (PowerObjectTypesConstants type : {potKnifeSwitch, potContactor, potSolenoidStarter}) {
    SCOPED_TRACE(ObjectKindNumber(type));
    ComPtr<IPowerObject> o = Add<IPowerObject>(type);
    o->SetName(QStringLiteral("без строки"));
    o->Post();
    const int id = o->Id();
    const char* table = type == potKnifeSwitch ? "Рубильник" : type == potContactor ? "Контактор" : "Магнитный_пускатель";
    Exec(QString("DELETE FROM %1 WHERE Код_коммутатора = %2").arg(QString::fromUtf8(table)).arg(id));
    ComPtr<IPowerObject> loaded = Info->ObjectByID(id);
    ASSERT_TRUE(loaded);
    // ObjectByID still returns an object, not null, and its key 0 is the sign that it was not
    // loaded. Callers have to check the key as well as the pointer. The rows in the shared tables
    // must remain as they were.
    EXPECT_EQ(loaded->Id(), 0);
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
    EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Коммутатор WHERE Код_коммутатора = %1").arg(id)), 1);
  }
  // The disconnector keeps what it read.
  ComPtr<IPowerDisconnector> d = Add<IPowerDisconnector>(potDisconnector);
  d->Post();
  Exec(QString("DELETE FROM Разъединитель WHERE Код_коммутатора = %1").arg(d->Id()));
  EXPECT_EQ(Load<IPowerDisconnector>(d->Id())->Id(), d->Id());
}

TEST_F(SwitchingTest, PropertyCountsAndTheDisconnectorsInsulators) {
  dbtest::AddDictionaryRows("Справочник_узлов_крепления_изоляторов", {3});
  dbtest::AddDictionaryRows("Справочник_подвесных_изоляторов", {5});
  // The switching layer gives 27 properties. Knife switch, contactor and starter add one, their
  // type at index 27; the disconnector adds three, with its insulators last at 29. The drive is
  // equipment and no switching device: it has 22, so index 22, the state of a switching device,
  // does not exist for it.
  EXPECT_EQ(Add<IPowerDisconnector>(potDisconnector)->PropertyCount(), 30);
  EXPECT_EQ(Add<IPowerKnifeSwitch>(potKnifeSwitch)->PropertyCount(), 28);
  EXPECT_EQ(Add<IPowerContactor>(potContactor)->PropertyCount(), 28);
  EXPECT_EQ(Add<IPowerSolenoidStarter>(potSolenoidStarter)->PropertyCount(), 28);
  EXPECT_EQ(Add<IPowerEquipment>(potDisconnectorDrive)->PropertyCount(), 22);
  EXPECT_EQ(Add<IPowerSolenoidStarter>(potSolenoidStarter)->PropertyNames(27), "Код_типа_пускателя");
  EXPECT_EQ(Add<IPowerContactor>(potContactor)->PropertyNames(27), "Код_контактора");

  ComPtr<IPowerDisconnector> d = Add<IPowerDisconnector>(potDisconnector);
  EXPECT_EQ(d->PropertyNames(29), "Изоляторы");
  const QString text = QStringLiteral("1;[1;5;3;A;1;4;0;0;0;0;0];");
  d->SetProperties(TVariant(QStringLiteral("Изоляторы")), TVariant(text));
  // There was no call to Post, so a key above 0 proves that setting the insulators saved the
  // disconnector itself. The insulator rows refer to their owner's key, which an unsaved object
  // does not have.
  ASSERT_GT(d->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Изолятор WHERE Код_объекта = %1").arg(d->Id())), 1);
  // Reading the property must give back the very text that was written, so the format has to stay
  // the same in both directions.
  EXPECT_EQ(d->Properties(TVariant(29)).ToString(), text);
  EXPECT_EQ(d->Insulators()->OwnerID(), d->Id());
}

TEST_F(SwitchingTest, ADriveStoresItsTypeAsItsModel) {
  Exec("INSERT INTO DictDisconnectorDrives (ID, Description) VALUES (4, 'ПР-10')");
  ComPtr<IPowerEquipment> drive = Add<IPowerEquipment>(potDisconnectorDrive);
  drive->SetModelID(4);
  EXPECT_EQ(drive->ModelString(), "ПР-10");
  drive->Post();
  const QString row = QString("SELECT DriveTypeID FROM DisconnectorDrives WHERE DriveID = %1").arg(drive->Id());
  EXPECT_EQ(Text(row), "4");
  ComPtr<IPowerEquipment> loaded = Load<IPowerEquipment>(drive->Id());
  EXPECT_EQ(loaded->ModelID(), 4);
  // Setting the model to the value it already has does not mark the drive, unlike SetFDSTID of the
  // telemetry interface, which marks the object even for an equal value. Model 0 is a change here;
  // it empties the model text and is stored as NULL.
  loaded->SetModelID(4);
  EXPECT_FALSE(loaded->Modified());
  loaded->SetModelID(0);
  EXPECT_TRUE(loaded->Modified());
  EXPECT_EQ(loaded->ModelString(), "");
  loaded->Post();
  EXPECT_EQ(Text(row), "<null>");
  EXPECT_TRUE(loaded.As<IPowerDisconnectorDrive>());
}

}  // namespace
}  // namespace tavex
