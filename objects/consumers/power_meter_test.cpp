/*
 * Checks the meter against a real database: values are put through the interfaces, saved, and then
 * compared both with a second object loaded by id and with the columns themselves. The fixture
 * adds helpers for reading a meter's column, building dates and filling the dictionaries. Most
 * attention goes to what a save leaves out, to readings that are written without a save, and to
 * failures that must leave no rows behind. Several tests count rows before and after a call, so
 * they depend on nothing else writing to those tables meanwhile.
 */
#include "core/log/log.h"
#include "objects/consumers/consumers_test_support.h"
#include "platform/automation/variant.h"
#include "testing/printers.h"

namespace tavex::consumerstest {
namespace {

class PowerMeterTest : public ConsumersTest {
 protected:
  static QString MeterColumn(int id, const char* column) {
    // Answers "<null>" for a NULL column, which lets the tests tell it from a stored 0 or an empty
    // text.
    return Text(QString("SELECT %1 FROM Измерительный_прибор WHERE Код_прибора = %2").arg(column).arg(id));
  }
  // A moment in March 2024, so tests vary only the day and the time.
  static TDateTime At(int day, int hour, int minute = 0) {
    return QDateTimeToDateTime(QDateTime(QDate(2024, 3, day), QTime(hour, minute)));
  }
  // A meter type "Э365" and the measurand "Напряжение" in volts, stored in
  // their dictionaries: their keys.
  static int VoltmeterType() {
    return Scalar("INSERT INTO Справочник_измерительных_приборов (Описание) VALUES ('Э365') RETURNING Код_типа_прибора");
  }
  static int Voltage() {
    return Scalar("INSERT INTO Справочник_измеряемых_характеристик (Величина, Единица_измерения) VALUES "
                  "('Напряжение', 'В') RETURNING Код_измеряемой_характеристики");
  }
};

// Puts bounds in an order that makes each setter swap, without a save, so the ordering is seen in
// memory alone.
TEST_F(PowerMeterTest, BoundsStayOrderedOnEveryPut) {
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->SetHighControlBound(5);
  // 10 is above the high bound of 5, so the two change places.
  meter->SetLowControlBound(10);
  EXPECT_EQ(meter->LowControlBound(), 5);
  EXPECT_EQ(meter->HighControlBound(), 10);
  // 1 replaces the 10 and falls below the low bound of 5: the result is 1 and 5, and 10 is lost.
  meter->SetHighControlBound(1);
  EXPECT_EQ(meter->LowControlBound(), 1);
  EXPECT_EQ(meter->HighControlBound(), 5);
}

// Numbers are put for both bounds and the coefficient, but only the high bound is marked as used,
// so one column of three gets a value.
TEST_F(PowerMeterTest, UnusedBoundsAndCoefficientAreStoredAsNullAndReadBackAsUnused) {
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->SetLowControlBound(3);
  meter->SetHighControlBound(8);
  meter->SetCoefficientCorrect(1.5);
  meter->SetUseHighBound(true);
  meter->Post();
  const int id = meter->Id();
  EXPECT_EQ(MeterColumn(id, "Нижний_порог"), "<null>");
  EXPECT_EQ(MeterColumn(id, "Верхний_порог"), "8");
  EXPECT_EQ(MeterColumn(id, "Коэффициент_поправки"), "<null>");

  // A second object is needed here, as the saved one still holds its numbers in memory.
  ComPtr<IPowerMeter> loaded = LoadMeter(id);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->UseLowBound());
  // The number was never stored, so the NULL reads as 0.
  EXPECT_EQ(loaded->LowControlBound(), 0);
  EXPECT_TRUE(loaded->UseHighBound());
  EXPECT_EQ(loaded->HighControlBound(), 8);
  EXPECT_FALSE(loaded->UseCoefficientCorrect());
  EXPECT_EQ(loaded->CoefficientCorrect(), 0);
  // The load sets members and orders the bounds, neither of which may look like an edit.
  EXPECT_FALSE(loaded->Modified());
}

// A full round trip through the database, with texts, flags, a negative bound and both catalogue
// types.
TEST_F(PowerMeterTest, EveryOwnValueIsStoredAndLoadedAndTheModelIsTheMeterType) {
  const int type = Scalar("INSERT INTO Справочник_измерительных_приборов (Описание, Класс_точности) VALUES "
                          "('СЭТ-4ТМ', 0.5) RETURNING Код_типа_прибора");
  const int measurand = Scalar("INSERT INTO Справочник_измеряемых_характеристик (Единица_измерения, Величина) VALUES "
                               "('кВт·ч', 'Энергия') RETURNING Код_измеряемой_характеристики");
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->SetName(QStringLiteral("Счётчик ввода 1"));
  meter->SetMeterTypeID(type);
  meter->SetMeasurandTypeID(measurand);
  // Asked before the save: the setter loads the catalogue record at once, so the model's text is
  // there already.
  EXPECT_EQ(meter->ModelID(), type);
  EXPECT_EQ(meter->ModelString(), "СЭТ-4ТМ");
  EXPECT_EQ(meter->MeasurandType().MeasureUnit, "кВт·ч");
  meter->SetUseLowBound(true);
  // Negative bounds are ordinary values; -2 is below the initial high bound of 0, so nothing is
  // swapped.
  meter->SetLowControlBound(-2);
  meter->SetUseHighBound(true);
  meter->SetHighControlBound(7);
  meter->SetUseCoefficientCorrect(true);
  meter->SetCoefficientCorrect(1.02);
  meter->SetRegisterNum(QStringLiteral("36697-12"));
  meter->SetSchema(QStringLiteral("Трёхфазная"));
  meter->SetSelfProgram(true);
  meter->SetSeal(true);
  meter->Post();
  const int id = meter->Id();
  EXPECT_EQ(MeterColumn(id, "Номер_пломбы"), "<null>");  // an empty text is NULL

  ComPtr<IPowerMeter> loaded = LoadMeter(id);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Name(), "Счётчик ввода 1");
  EXPECT_EQ(loaded->MeterTypeID(), type);
  // Comes from the catalogue, not from the meter's row, which holds only the type's key.
  EXPECT_DOUBLE_EQ(loaded->MeterType().AccurClass, 0.5);
  EXPECT_EQ(loaded->ModelString(), "СЭТ-4ТМ");
  EXPECT_EQ(loaded->MeasurandType().Name, "Энергия");
  EXPECT_TRUE(loaded->UseLowBound());
  EXPECT_EQ(loaded->LowControlBound(), -2);
  EXPECT_EQ(loaded->HighControlBound(), 7);
  EXPECT_DOUBLE_EQ(loaded->CoefficientCorrect(), 1.02);
  EXPECT_EQ(loaded->RegisterNum(), "36697-12");
  EXPECT_EQ(loaded->Schema(), "Трёхфазная");
  EXPECT_EQ(loaded->SealNum(), "");
  EXPECT_TRUE(loaded->SelfProgram());
  EXPECT_TRUE(loaded->Seal());
  // The model's put is the equipment's: it changes nothing.
  loaded->SetModelID(type + 1);
  EXPECT_EQ(loaded->MeterTypeID(), type);
  // A text cleared later is stored as NULL again.
  loaded->SetSchema(QString());
  loaded->Post();
  EXPECT_EQ(MeterColumn(id, "Схема_включения"), "<null>");
}

// Follows the telemetry row through its life: absent without a code, written with one, deleted
// when the code goes back to 0.
TEST_F(PowerMeterTest, TelemetryIdentityIsARowOnlyWhileTheMeterHasACode) {
  ComPtr<IPowerMeter> meter = AddMeter();
  // Telemetry is a separate interface of the same object, so it is reached by a cast across, not
  // by a call on IPowerMeter.
  auto* tele = dynamic_cast<ITelemetryObject*>(meter.get());
  ASSERT_TRUE(tele);
  meter->Post();
  const int id = meter->Id();
  // The code is still 0, so the save took the deleting branch and left the table empty.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Коды_телеметрии"), 0);

  tele->SetFDSTID(7);
  tele->SetOMShemaId(3);
  tele->SetOMObjectId(44);
  tele->SetOMVarName(QStringLiteral("P_ввод"));
  meter->Post();
  EXPECT_EQ(Text(QString("SELECT Код_ММО FROM Коды_телеметрии WHERE Код_телеобъекта = %1").arg(id)), "7");
  EXPECT_EQ(Text(QString("SELECT GUID FROM Коды_телеметрии WHERE Код_телеобъекта = %1").arg(id)), meter->GUID());
  EXPECT_EQ(tele->BaseID(), id);
  EXPECT_EQ(tele->BaseGUID(), meter->GUID());
  EXPECT_EQ(tele->TelemetryObjectType(), totMeter);
  // The put is accepted and ignored; the getter answers an empty text.
  tele->SetTelemetrySettings(QStringLiteral("On=1"));
  EXPECT_EQ(tele->TelemetrySettings(), "");

  // With two rows in the table, a load that ignored the id would show up as 7 and 9 mixed.
  ComPtr<IPowerMeter> other = AddMeter();
  dynamic_cast<ITelemetryObject*>(other.get())->SetFDSTID(9);
  other->Post();
  ComPtr<IPowerMeter> first = LoadMeter(id);
  ComPtr<IPowerMeter> second = LoadMeter(other->Id());
  auto* firstTele = dynamic_cast<ITelemetryObject*>(first.get());
  EXPECT_EQ(firstTele->FDSTID(), 7);
  EXPECT_EQ(firstTele->OMShemaId(), 3);
  EXPECT_EQ(firstTele->OMObjectId(), 44);
  EXPECT_EQ(firstTele->OMVarName(), "P_ввод");
  EXPECT_EQ(dynamic_cast<ITelemetryObject*>(second.get())->FDSTID(), 9);
  // Through dispatch by name, as telemetry clients reach it.
  EXPECT_EQ(OleGetProperty(first.get(), QStringLiteral("FDSTID")).ToInteger(), 7);

  // The other telemetry members keep their values in memory; the code alone decides that the row
  // goes.
  firstTele->SetFDSTID(0);
  first->Post();
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Коды_телеметрии WHERE Код_телеобъекта = %1").arg(id)), "0");
  EXPECT_EQ(dynamic_cast<ITelemetryObject*>(LoadMeter(id).get())->FDSTID(), 0);
}

// The telemetry row is the last one PostRows writes. A refusal there comes after the object's,
// equipment's and meter's rows, so unchanged counts prove that the whole save was rolled back.
TEST_F(PowerMeterTest, ASaveTheServerRefusesWritesNothingAndLeavesTheMeterNew) {
  ComPtr<IPowerMeter> meter = AddMeter();
  dynamic_cast<ITelemetryObject*>(meter.get())->SetFDSTID(7);
  meter->Post();
  const int objects = Scalar("SELECT count(*) FROM Объект");
  // A telemetry code belongs to one object only.
  ComPtr<IPowerMeter> twin = AddMeter();
  dynamic_cast<ITelemetryObject*>(twin.get())->SetFDSTID(7);
  EXPECT_THROW(twin->Post(), Exception);
  // The id must not outlive the failed save, or the next one would take the meter for a stored
  // one.
  EXPECT_LT(twin->Id(), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), objects);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Измерительный_прибор"), 1);
  // The same object is saved again with a free code, which shows that the failure left it usable.
  dynamic_cast<ITelemetryObject*>(twin.get())->SetFDSTID(8);
  twin->Post();
  EXPECT_GT(twin->Id(), 0);
}

// Runs SetNewValue over a table of variant kinds and checks the answer, the reading and its audit
// row for each.
TEST_F(PowerMeterTest, TelemetryValuesOfNumberKindsAreReadingsOtherKindsAreNot) {
  const int type = Scalar("INSERT INTO Справочник_измерительных_приборов (Описание) VALUES ('Ц301') RETURNING "
                          "Код_типа_прибора");
  const int measurand = Scalar("INSERT INTO Справочник_измеряемых_характеристик (Величина) VALUES ('Ток') RETURNING "
                               "Код_измеряемой_характеристики");
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->SetMeterTypeID(type);
  meter->SetMeasurandTypeID(measurand);
  meter->Post();
  const int id = meter->Id();
  auto* tele = dynamic_cast<ITelemetryObject*>(meter.get());

  struct TCase {
    TVariant Value;
    bool Stored;
    double Number;
  };
  // Five kinds are stored and five are refused. The date and the currency hold numbers inside and
  // are still refused, because the kind decides.
  const TCase cases[] = {
      {TVariant(QStringLiteral("12,5")), true, 12.5}, {TVariant(QStringLiteral("12.5")), true, 12.5},
      {TVariant(12.5), true, 12.5},                   {TVariant(int32_t(3)), true, 3},
      {TVariant::NativeString(QStringLiteral("0,25")), true, 0.25},
      {TVariant(true), false, 0},                     {TVariant(), false, 0},
      {TVariant::Null(), false, 0},                   {TVariant::Date(45000), false, 0},
      {TVariant::Currency(4), false, 0},
  };
  int day = 1;
  for (const TCase& c : cases) {
    const int before = Scalar("SELECT count(*) FROM Архив_показаний_приборов");
    const int auditBefore = Scalar("SELECT count(*) FROM Архив_изменений");
    // Each case gets a day of its own, 1 to 10, so an audit row can be matched to its value.
    const TDateTime when = At(day++, 10);
    EXPECT_EQ(tele->SetNewValue(c.Value, TOleDate{when}, 0), c.Stored) << c.Value.ToString().toStdString();
    const int after = Scalar("SELECT count(*) FROM Архив_показаний_приборов");
    EXPECT_EQ(after - before, c.Stored ? 1 : 0);
    // A refused value must not leave an audit row either.
    EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений") - auditBefore, c.Stored ? 1 : 0);
    if (!c.Stored) continue;
    // Takes the highest key as the row just written, which holds while this test is the only
    // writer.
    const QString last = "(SELECT max(Код_показания_прибора) FROM Архив_показаний_приборов)";
    EXPECT_DOUBLE_EQ(
        Text("SELECT Значение FROM Архив_показаний_приборов WHERE Код_показания_прибора = " + last).toDouble(),
        c.Number);
    // The caller passed no types: SetNewValue takes both from the meter's members.
    EXPECT_EQ(Scalar("SELECT Код_типа_прибора FROM Архив_показаний_приборов WHERE Код_показания_прибора = " + last),
              type);
    EXPECT_EQ(Scalar("SELECT Код_измеряемой_характеристики FROM Архив_показаний_приборов WHERE "
                     "Код_показания_прибора = " + last),
              measurand);
    // The audit row carries the time of the value.
    EXPECT_EQ(Text("SELECT to_char(Дата, 'YYYY-MM-DD HH24:MI') FROM Архив_изменений WHERE Таблица = "
                   "'Архив_показаний_приборов' AND Код_записи = " + last),
              DateTimeToQDateTime(when).toString("yyyy-MM-dd HH:mm"));
  }
  // Telemetry clients hand values in by name.
  EXPECT_TRUE(OleCallMethod(meter.get(), QStringLiteral("SetNewValue"),
                            {TVariant(QStringLiteral("7,75")), TVariant::Date(At(15, 9)), TVariant(int32_t(0))})
                  .ToBoolean());
  // The dispatch answer is a plain number, and callers by name rely on 2 for a meter.
  EXPECT_EQ(OleGetProperty(meter.get(), QStringLiteral("TelemetryObjectType")).ToInteger(), 2);
  // A text that is no number fails the call and writes nothing.
  const int before = Scalar("SELECT count(*) FROM Архив_показаний_приборов");
  EXPECT_THROW(tele->SetNewValue(TVariant(QStringLiteral("двенадцать")), TOleDate{At(20, 1)}, 0), Exception);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_показаний_приборов"), before);
  // Five from the table and one by name; the text that failed added nothing to the list.
  EXPECT_EQ(meter->IndicationCount(), 6);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Архив_показаний_приборов WHERE Код_прибора = %1").arg(id)), 6);
}

// Writes three readings out of date order and expects the refreshed list to be sorted by date.
TEST_F(PowerMeterTest, ReadingsAreListedOldestFirstWithTheirRecords) {
  const int type = VoltmeterType();
  const int measurand = Voltage();
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->Post();
  EXPECT_FALSE(meter->Modified());
  meter->MakeMeasure(230, TOleDate{At(5, 12)}, measurand, type);
  // The reading is already in the database, yet the meter counts as modified.
  EXPECT_TRUE(meter->Modified());
  // Dated before the first one though written after it, so sorting by key would give a different
  // order.
  meter->MakeMeasure(220, TOleDate{At(3, 12)}, measurand, type);
  meter->MakeMeasure(225, TOleDate{At(4, 12, 30)}, measurand, type);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Архив_показаний_приборов'"), 3);

  ComPtr<IPowerMeter> loaded = LoadMeter(meter->Id());
  EXPECT_EQ(loaded->IndicationCount(), 0);  // a load does not read the readings
  loaded->RefreshIndications();
  ASSERT_EQ(loaded->IndicationCount(), 3);
  // Days 3, 4 and 5, while they were written as 230, 220, 225.
  const double values[] = {220, 225, 230};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->Indications(i).Value, values[i]) << i;
  // The middle one has minutes in its time, so a date cut to the hour would be noticed.
  const IndicationRecord rec = loaded->Indications(1);
  EXPECT_DOUBLE_EQ(rec.DateTime, At(4, 12, 30));
  EXPECT_EQ(rec.MeasurandTypeID, measurand);
  EXPECT_EQ(rec.Measurand.MeasureUnit, "В");
  EXPECT_EQ(rec.MeterType.Description, "Э365");
  EXPECT_THROW(loaded->Indications(3), EObjectListIndexError);
  EXPECT_THROW(loaded->Indications(-1), EObjectListIndexError);
  // A record crosses automation as an array with its nested records.
  EXPECT_TRUE(OleGetProperty(loaded.get(), QStringLiteral("Indications"), {TVariant(int32_t(0))}).IsArray());
}

// A reading taken on the meter's card ("Снять показание") raises the
// meter's version as any write of its rows does; it is the card's own, so
// the card's save afterwards is not refused as another user's change.
TEST_F(PowerMeterTest, AReadingTakenOnTheCardLeavesTheCardSaveable) {
  const int type = VoltmeterType();
  const int measurand = Voltage();
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->Post();
  // Loaded before the reading and the save, so it holds the older version of the meter.
  ComPtr<IPowerMeter> other = LoadMeter(meter->Id());
  meter->MakeMeasure(230, TOleDate{At(5, 12)}, measurand, type);
  meter->SetName(QStringLiteral("Вольтметр щита"));
  EXPECT_NO_THROW(meter->Post());
  EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(meter->Id())), "Вольтметр щита");
  // A copy read before that save is refused: the save is a change.
  other->SetName(QStringLiteral("из другой карточки"));
  EXPECT_THROW(other->Post(), EPowerObjectChanged);
}

// Breaks a stored meter by deleting its own row only, then checks that loading reports it and
// repairs nothing.
TEST_F(PowerMeterTest, AMeterWithoutItsOwnRowLoadsAbsentAndDeletesNothing) {
  ComPtr<IPowerMeter> meter = AddMeter();
  meter->Post();
  const int id = meter->Id();
  Exec(QString("DELETE FROM Измерительный_прибор WHERE Код_прибора = %1").arg(id));
  TLogCapture log;
  // Loaded as a general object by id, with the log captured from before the call.
  ComPtr<IPowerObject> loaded = Info->ObjectByID(id);
  EXPECT_TRUE(log.Text().contains(QString("у объекта %1 нет строки в таблице Измерительный_прибор").arg(id)))
      << log.Text().toStdString();
  // An object does come back, but with an Id of 0; callers have to look at the Id, not just the
  // pointer.
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Id(), 0);
  // The rows of the object and its equipment are still there, so the load did not clean up after
  // the missing one.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Оборудование WHERE Код_оборудования = %1").arg(id)), 1);
}

TEST_F(PowerMeterTest, GenericPropertiesFollowTheEquipmentsAndWriteThroughTheMembers) {
  ComPtr<IPowerMeter> meter = AddMeter();
  // The equipment's 22 and the meter's own 17.
  EXPECT_EQ(meter->PropertyCount(), 39);
  // 21 is the last of the equipment's and 22 the first of the meter's, which pins the point where
  // they join.
  EXPECT_EQ(meter->PropertyNames(21), "Код_места_установки");
  EXPECT_EQ(meter->PropertyNames(22), "Код_типа_измерительного_прибора");
  EXPECT_EQ(meter->PropertyNames(25), "Идентификатор_перменной_объекта_в_системе_Омь");
  EXPECT_EQ(meter->PropertyNames(38), "Идентификатор_объекта_схемы_в_системе_Омь");
  // One past the end gives an empty name, not an error.
  EXPECT_EQ(meter->PropertyNames(39), "");

  meter->SetProperties(TVariant(QStringLiteral("Верхняя_граница")), TVariant(4.0));
  // The text "9" is converted to a number, exceeds the high bound of 4 and changes places with it.
  meter->SetProperties(TVariant(QStringLiteral("Нижняя_граница")), TVariant(QStringLiteral("9")));
  EXPECT_EQ(meter->LowControlBound(), 4);
  EXPECT_EQ(meter->HighControlBound(), 9);
  // 26 less 22 is own number 4, the flag for using the low bound.
  meter->SetProperties(TVariant(int32_t(26)), TVariant(true));
  EXPECT_TRUE(meter->UseLowBound());
  meter->SetProperties(TVariant(QStringLiteral("FDST_идентификатор")), TVariant(int32_t(12)));
  EXPECT_EQ(dynamic_cast<ITelemetryObject*>(meter.get())->FDSTID(), 12);
  meter->SetProperties(TVariant(QStringLiteral("Номер_пломбы")), TVariant(QStringLiteral("П-7")));
  // 34 less 22 is own number 12, the seal number just put by name.
  EXPECT_EQ(meter->Properties(TVariant(int32_t(34))).ToString(), "П-7");
  // The equipment's and the common properties go on below.
  meter->SetProperties(TVariant(QStringLiteral("Заводской_номер")), TVariant(QStringLiteral("0081")));
  EXPECT_EQ(meter->FactoryNumber(), "0081");
  EXPECT_EQ(meter->Properties(TVariant(int32_t(4))).ToString(), meter->Name());
  // A value that does not convert fails and keeps the member.
  EXPECT_THROW(meter->SetProperties(TVariant(QStringLiteral("Код_типа_измерительного_прибора")),
                                    TVariant(QStringLiteral("не число"))),
               Exception);
  EXPECT_EQ(meter->MeterTypeID(), 0);
}

}  // namespace
}  // namespace tavex::consumerstest
