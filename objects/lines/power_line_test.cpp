// Lines against the test database: their row and address, the integral
// parameters their pieces give, the kind of line, the supports bound as a
// second line, and changes of a line's kind.

#include <set>

#include "db/dialect/dialect.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/types/object_kinds.h"
#include "db/types/object_type_settings.h"
#include "db/types/voltage_classes.h"
#include "objects/model/object_rows.h"
#include "objects/model/power_object.h"
#include "objects/lines/power_line_test_support.h"
#include "objects/lines/registration.h"
#include "objects/parties/addresses.h"
#include "platform/automation/factory.h"
#include "platform/data/connection.h"

namespace tavex {
namespace {

using lines_test::TLineDatabaseTest;

class PowerLineTest : public TLineDatabaseTest {
 protected:
  // What each kind may hold, read from the server's rows; emptied again after
  // the test, as the other tests find it.
  void LoadTypeSettings() {
    LoadObjectTypeSettings();
    ASSERT_TRUE(GetObjectTypeSetting(potLine10));
  }
  void TearDown() override {
    ClearObjectTypeSettings();
    TLineDatabaseTest::TearDown();
  }
};

// The fixture line of 10 kV (type 8): air line pieces with and without wire
// parameters, one hung on a support, one whose wire type is unknown; cable
// segments with 0, 1 and 2 parallel cables laid in the ground, in the air
// and in a pipe, one hung on a support; spans, supports and a branch.
struct TFixtureLine {
  int Line = 0, Support1 = 0, Support2 = 0, Support3 = 0, Branch = 0, Cable3 = 0, Piece2 = 0;
};

class LineParamsTest : public TLineDatabaseTest {
 protected:
  TFixtureLine MakeFixture() {
    TFixtureLine f;
    f.Line = Line(potLine10, 0, "ВЛ-10 Ф5");
    Piece(f.Line, 1, 10, 2000);               // 2 km, R0 0.2, X0 0.4, g0 0.01, b0 2.8, Imax 300/350
    f.Piece2 = Piece(f.Line, 1, 11, 9999);    // its spans give 1 km; R0 0.3, X0 0.42, b0 2.7, Imax 0/280
    Span(f.Piece2, 600);
    Span(f.Piece2, 400);
    Piece(f.Line, 2, 0, 500);                 // no wire parameters: only its length
    f.Support1 = Support(f.Line, "Опора 1");
    Piece(f.Support1, 1, 10, 700);            // hung on a support: not counted
    f.Support2 = Support(f.Line, "Опора 2");
    CableSegment(f.Line, 400, 0, 1);          // in the ground, one cable
    CableSegment(f.Line, 300, 1, 2);          // in the air
    f.Cable3 = CableSegment(f.Line, 200, 2, 3);  // in a pipe, two in parallel
    CableSegment(f.Support2, 1000, 1, 1);     // hung on a support: not counted
    // A branch segment from support 2 with a piece and a support of its own;
    // a plain segment; a branch without its support.
    f.Branch = ObjectRow(potLineSegment, f.Line, "Отпайка 1");
    LineRow(f.Branch, 0, 3, f.Support2);
    Piece(f.Branch, 1, 10, 300);
    f.Support3 = Support(f.Branch, "Опора 3");
    LineRow(ObjectRow(potLineSegment, f.Line, "Участок"), 0, 1);
    LineRow(ObjectRow(potLineSegment, f.Line, "Отпайка 2"), 0, 3);
    return f;
  }
};

TEST_F(LineParamsTest, FixtureLineGivesTheValuesWorkedOutByHand) {
  const TFixtureLine f = MakeFixture();
  ComPtr<IPowerLine> line = LineOf(f.Line);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->LineType(), 0) << "nothing computed yet";
  line->RecomputeParams();
  EXPECT_FALSE(line->Modified());

  // Air: 2 + 1 + 0.5 + 0.3 km. Cables: 0.4 + 0.3 + 0.2 km, the last of two
  // cables (R, X halved; g, b doubled).
  const double R = 0.2 * 2 + 0.3 * 1 + 0.2 * 0.3 + 0.5 * 0.4 + 0.5 * 0.3 + 0.5 * 0.2 / 2;
  const double X = 0.4 * 2 + 0.42 * 1 + 0.4 * 0.3 + 0.1 * 0.4 + 0.1 * 0.3 + 0.1 * 0.2 / 2;
  const double g = 0.01 * 2 + 0.01 * 0.3 + 0.02 * 0.4 + 0.02 * 0.3 + 0.02 * 0.2 * 2;
  const double b = 2.8 * 2 + 2.7 * 1 + 2.8 * 0.3 + 50 * 0.4 + 50 * 0.3 + 50 * 0.2 * 2;
  EXPECT_NEAR(line->R(), R, 1e-9);
  EXPECT_NEAR(line->X(), X, 1e-9);
  EXPECT_NEAR(line->g(), g, 1e-9);
  EXPECT_NEAR(line->b(), b, 1e-9);
  EXPECT_NEAR(line->LengthAirLinePiece(), 3.8, 1e-9);
  EXPECT_NEAR(line->LengthCable(), 0.9, 1e-9);
  EXPECT_NEAR(line->Length(), 4.7, 1e-9);
  EXPECT_EQ(line->AirLinePieceCount(), 4);
  EXPECT_EQ(line->CableCount(), 3);
  // Air pieces: 300, (0), 300 summer, 350, 280, 350 winter. Cables: ground
  // 205 / 205*1.1, air 155 / 155*1.2, pipe with two cables 205*0.8*0.9 and
  // that times 1.1 in winter.
  EXPECT_NEAR(line->Imax(), 205 * 0.8 * 0.9, 1e-9);
  EXPECT_NEAR(line->ImaxW(), 205 * 0.8 * 0.9 * 1.1, 1e-9);
  EXPECT_EQ(line->SpanCount(), 2);
  EXPECT_EQ(line->SupportCount(), 3);
  EXPECT_EQ(line->BranchesSupports(), "Опора 2");
  EXPECT_EQ(line->BranchesCount(), 2);
  EXPECT_EQ(line->LineType(), plAirMajor);

  // The same through the generic properties and by name.
  ComPtr<IPowerObject> object = line.As<IPowerObject>();
  EXPECT_EQ(object->Properties(TVariant(QStringLiteral("Тип_линии"))).ToInteger(), plAirMajor);
  EXPECT_NEAR(object->Properties(TVariant(QStringLiteral("Длина_кабельного_участка"))).ToDouble(), 0.9, 1e-9);
  EXPECT_EQ(object->Properties(TVariant(QStringLiteral("Число_пролетов"))).ToInteger(), 4);
  EXPECT_EQ(object->Properties(TVariant(QStringLiteral("Количество_пролетов"))).ToInteger(), 2);
  EXPECT_EQ(OleGetProperty(line.get(), QStringLiteral("BranchesSupports")).ToString(), "Опора 2");

  // A second run over changed pieces starts from 0: without the cables the
  // currents are the air pieces' and the line is overhead only.
  Exec("DELETE FROM Объект WHERE Код_типа_объекта = 43");
  line->RecomputeParams();
  EXPECT_NEAR(line->R(), 0.2 * 2 + 0.3 * 1 + 0.2 * 0.3, 1e-9);
  EXPECT_NEAR(line->Imax(), 300, 1e-9);
  EXPECT_NEAR(line->ImaxW(), 280, 1e-9);
  EXPECT_EQ(line->CableCount(), 0);
  EXPECT_EQ(line->LengthCable(), 0);
  EXPECT_EQ(line->LineType(), plAirLine);
}

TEST_F(LineParamsTest, AFailingRunLeavesEveryValueAsItWas) {
  const TFixtureLine f = MakeFixture();
  ComPtr<IPowerLine> line = LineOf(f.Line);
  line->RecomputeParams();
  const double r = line->R(), imax = line->Imax();
  Exec("ALTER TABLE Пролет RENAME TO Пролет_в_стороне");
  EXPECT_THROW(line->RecomputeParams(), std::exception);
  Exec("ALTER TABLE Пролет_в_стороне RENAME TO Пролет");
  EXPECT_EQ(line->R(), r);
  EXPECT_EQ(line->Imax(), imax);
  EXPECT_EQ(line->AirLinePieceCount(), 4);
  EXPECT_EQ(line->SpanCount(), 2);
  EXPECT_EQ(line->BranchesSupports(), "Опора 2");
  EXPECT_EQ(line->LineType(), plAirMajor);
  EXPECT_FALSE(ObjectsModule().ComputeQuery()->Active());
  line->RecomputeParams();
  EXPECT_EQ(line->R(), r);
}

TEST_F(LineParamsTest, ASegmentAsksForItsCableCurrentsWithItsOwnersClass) {
  const int line = Line(potLine10);
  const int segment = ObjectRow(potLineSegment, line, "Участок");
  LineRow(segment, 0, 1);
  CableSegment(segment, 500, 1, 1);
  ComPtr<IPowerLine> s = LineOf(segment);
  s->RecomputeParams();
  EXPECT_EQ(s.As<IPowerObject>()->UnomID(), uClass10);
  EXPECT_NEAR(s->Imax(), 205, 1e-9);
  EXPECT_NEAR(s->ImaxW(), 205 * 1.1, 1e-9);
  EXPECT_EQ(s->LineType(), plCableLine);
}

TEST_F(LineParamsTest, UnknownLayingConditionsAndNoParallelCountGiveNoLimit) {
  const int line = Line(potLine10);
  CableSegment(line, 500, -1, 4);  // "Под водой", NULL parallel count
  CableSegment(line, 500, 1, 0);   // no laying conditions
  dbtest::TLogCapture log;
  ComPtr<IPowerLine> l = LineOf(line);
  l->RecomputeParams();
  EXPECT_NEAR(l->R(), 0.5 * 0.5 * 2, 1e-9) << "a NULL parallel count is one cable";
  EXPECT_EQ(l->Imax(), 0);
  EXPECT_EQ(l->ImaxW(), 0);
  EXPECT_TRUE(log.Text().contains("невозможно рассчитать допустимые токи: Под водой"));
}

TEST_F(LineParamsTest, KindOfLineAndTheLinesOf110kVAndAbove) {
  struct TCase {
    double Air, Cable;
    PowerLineTypeConstants Kind;
  } cases[] = {
      {0, 0, plUnknown},        {0.00009, 0.00009, plUnknown}, {1, 0, plAirLine},   {1, 0.00009, plAirLine},
      {0, 1, plCableLine},      {0.00009, 1, plCableLine},     {2, 1, plAirMajor},  {1, 2, plCableMajor},
      {1.5, 1.5, plUnknown},
  };
  for (const TCase& c : cases) EXPECT_EQ(LineTypeByLengths(c.Air, c.Cable), c.Kind) << c.Air << " " << c.Cable;

  // Mostly cable: lines of 110 kV and above stay overhead, lower ones follow.
  for (PowerObjectTypesConstants type : kLineKinds) {
    const int id = Line(type);
    Piece(id, 1, 10, 100);
    CableSegment(id, 900, 1, 1);
    ComPtr<IPowerLine> line = LineOf(id);
    line->RecomputeParams();
    const bool overhead = VoltageClassToKV(LineTypeToVoltageClass(type)) >= 110;
    EXPECT_EQ(line->LineType(), overhead ? plAirLine : plCableMajor) << ObjectKindNumber(type);
    EXPECT_EQ(line.As<IPowerObject>()->Properties(TVariant(int32_t(17))).ToInteger(), plCableMajor) << ObjectKindNumber(type);
  }
  // A new line computes nothing.
  ComPtr<IPowerLine> fresh = Lines->Make(potLine35).As<IPowerLine>();
  fresh->RecomputeParams();
  EXPECT_EQ(fresh->LineType(), 0);
  EXPECT_EQ(fresh->Length(), 0);
}

TEST_F(LineParamsTest, ALargeLineIsComputedInAFewStatements) {
  const int line = Line(potLine10, 0, "ВЛ большая");
  Exec(QString("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Наименование) "
               "SELECT 45, %1, 'Отрезок ' || n FROM generate_series(1, 1000) n")
           .arg(line));
  Exec(QString("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Код_параметра_провода, Длина) "
               "SELECT Код_объекта, 1, 10, 100 FROM Объект WHERE Код_объекта_владельца = %1 AND Код_типа_объекта = 45")
           .arg(line));
  Exec(QString("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Наименование) "
               "SELECT 43, %1, 'Кабель ' || n FROM generate_series(1, 300) n")
           .arg(line));
  Exec(QString("INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина, Количество_параллельных, "
               "Код_условий_прокладки) SELECT Код_объекта, 5, 10, 1 + Код_объекта % 2, 1 + Код_объекта % 3 "
               "FROM Объект WHERE Код_объекта_владельца = %1 AND Код_типа_объекта = 43")
           .arg(line));
  ComPtr<IPowerLine> l = LineOf(line);
  int statements = 0;
  DBWorkModule->ADOConnection()->OnStatement = [&](const QString&) { ++statements; };
  l->RecomputeParams();
  DBWorkModule->ADOConnection()->OnStatement = nullptr;
  // A few set-based reads (8 today), not one per piece or segment (1,300).
  EXPECT_LE(statements, 12);
  EXPECT_EQ(l->AirLinePieceCount(), 1000);
  EXPECT_EQ(l->CableCount(), 300);
  EXPECT_NEAR(l->LengthAirLinePiece(), 100.0, 1e-6);
  EXPECT_NEAR(l->LengthCable(), 3.0, 1e-9);
  EXPECT_NEAR(l->Imax(), 155 * 0.9, 1e-9) << "in the air, two cables";
}

// ---- Row, address and generic properties ----

TEST_F(PowerLineTest, RowAndAddressRoundTrip) {
  const int support = Support(0, "Опора отпайки");
  ComPtr<IPowerLine> line = Lines->Make(potLine35).As<IPowerLine>();
  ComPtr<IPowerObject> object = line.As<IPowerObject>();
  object->SetName(QStringLiteral("ВЛ-35 Северная"));
  line->SetProjectR(1.25);
  line->SetProjectX(2.5);
  line->SetProjectLength(12.75);
  line->SetWindConditions(2);
  line->SetIceConditions(3);
  line->SetSpecialConditions(QStringLiteral("Гололед; 'ветер'"));
  line->SetLengthWeight(250);
  line->SetLengthWind(260);
  line->SetLengthOverall(270);
  line->SetSegmentTypeID(3);
  line->SetSupportBranchID(support);
  line->SetDispLineID(0);
  ComPtr<IAddress> address = line->Address();
  ASSERT_TRUE(address) << "a new line gets an empty address";
  address->SetEstate(QStringLiteral("7"));
  object->Post();
  const int id = object->Id();
  ASSERT_GT(id, 0);
  EXPECT_FALSE(object->Modified());
  EXPECT_EQ(Text(QString("SELECT Код_класса_напряжения || ' ' || Проектное_R || ' ' || Проектная_длина || ' ' || "
                          "Условия_по_гололеду || ' ' || Особые_условия || ' ' || Длина_пролета_габаритного || ' ' || "
                          "Код_типа_участка || ' ' || Номер_отпаечной_опоры FROM Линия WHERE Код_линии = %1")
                      .arg(id)),
            QString("7 1.25 12.75 3 Гололед; 'ветер' 270 3 %1").arg(support));
  EXPECT_EQ(Text(QString("SELECT Номер_диспетчерской_линии FROM Линия WHERE Код_линии = %1").arg(id)), "<null>");
  const QString addressID = Text(QString("SELECT AddressID FROM Линия WHERE Код_линии = %1").arg(id));
  EXPECT_NE(addressID, "<null>");
  EXPECT_EQ(Text(QString("SELECT Estate FROM AddressBaseParts WHERE AddressID = %1").arg(addressID)), "7");

  ComPtr<IPowerLine> loaded = LineOf(id);
  ComPtr<IPowerObject> lo = loaded.As<IPowerObject>();
  EXPECT_FALSE(lo->Modified());
  EXPECT_EQ(loaded->ProjectX(), 2.5);
  EXPECT_EQ(loaded->WindConditions(), 2);
  EXPECT_EQ(loaded->SpecialConditions(), "Гололед; 'ветер'");
  EXPECT_EQ(loaded->LengthWind(), 260);
  EXPECT_EQ(loaded->SupportBranchID(), support);
  EXPECT_EQ(loaded->Address()->Estate(), "7");
  EXPECT_EQ(lo->UnomID(), uClass35);
  EXPECT_DOUBLE_EQ(loaded->UnomValue(), 35);
  EXPECT_EQ(lo->PropertyCount(), 42);
  EXPECT_EQ(lo->PropertyNames(17 + 19), "Адрес");
  EXPECT_EQ(lo->PropertyNames(17 + 24), "Идентификатор_диспетчерской_линии");

  // Puts of the same value: the segment kind and branch support still count
  // as changes, the design values do not.
  loaded->SetProjectR(1.25);
  loaded->SetDispLineID(0);
  EXPECT_FALSE(lo->Modified());
  loaded->SetSegmentTypeID(3);
  EXPECT_TRUE(lo->Modified());
  lo->Post();
  loaded->SetSupportBranchID(support);
  EXPECT_TRUE(lo->Modified());
  lo->Post();
  // An edit of the address alone is a change of the line.
  loaded->Address()->SetEstate(QStringLiteral("9"));
  EXPECT_TRUE(lo->Modified());
  lo->Post();
  EXPECT_EQ(Text(QString("SELECT Estate FROM AddressBaseParts WHERE AddressID = %1").arg(addressID)), "9");

  // Generic properties: every put marks the object modified, read-only ones
  // included; writes convert their values.
  lo->SetProperties(TVariant(QStringLiteral("R")), TVariant(5.0));
  EXPECT_TRUE(lo->Modified());
  EXPECT_EQ(loaded->R(), 0);
  lo->Post();
  lo->SetProperties(TVariant(QStringLiteral("Проектное_X")), TVariant(QStringLiteral("3,5")));
  lo->SetProperties(TVariant(QStringLiteral("Условия_по_ветру")), TVariant(QStringLiteral("4")));
  lo->SetProperties(TVariant(QStringLiteral("Количество_опор")), TVariant(int32_t(12)));
  EXPECT_EQ(loaded->ProjectX(), 3.5);
  EXPECT_EQ(loaded->WindConditions(), 4);
  EXPECT_EQ(loaded->SupportCount(), 12);
  EXPECT_THROW(lo->SetProperties(TVariant(QStringLiteral("Проектное_R")), TVariant(QStringLiteral("много"))),
               std::exception);
  EXPECT_EQ(lo->Properties(TVariant(QStringLiteral("Адрес"))).ToString(), loaded->Address()->AsString());
}

TEST_F(PowerLineTest, ALineWithoutItsRowLoadsAsAbsentAndDeletesNothing) {
  const int id = ObjectRow(potLine10, 0, "Сирота");
  const int span = Span(id, 50);
  const int support = Support(id, "Опора");
  ComPtr<IPowerObject> line = Lines->Make(potLine10);
  dynamic_cast<TPowerObject*>(line.get())->SetID(id);
  line->Refresh();
  EXPECT_EQ(line->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта IN (%1, %2, %3)").arg(id).arg(span).arg(support)),
            3);
  // The next save stores a new line under a fresh GUID.
  line->Post();
  EXPECT_GT(line->Id(), id);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Линия WHERE Код_линии = %1").arg(line->Id())), 1);
}

TEST_F(PowerLineTest, AFailedSaveKeepsTheAddressToWriteAgain) {
  ComPtr<IPowerLine> line = Lines->Make(potLine10).As<IPowerLine>();
  line->Address()->SetEstate(QStringLiteral("15"));
  // The line's row cannot be written: the address row written before it is
  // rolled back with it.
  Exec("ALTER TABLE Линия ADD CONSTRAINT l4_no_wind CHECK (Условия_по_ветру <> 13)");
  line->SetWindConditions(13);
  EXPECT_THROW(line.As<IPowerObject>()->Post(), std::exception);
  EXPECT_LT(line.As<IPowerObject>()->Id(), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressBaseParts"), 0);
  line->SetWindConditions(1);
  line.As<IPowerObject>()->Post();
  Exec("ALTER TABLE Линия DROP CONSTRAINT l4_no_wind");
  const QString addressID =
      Text(QString("SELECT AddressID FROM Линия WHERE Код_линии = %1").arg(line.As<IPowerObject>()->Id()));
  EXPECT_EQ(Text(QString("SELECT Estate FROM AddressBaseParts WHERE AddressID = %1").arg(addressID)), "15");
}

TEST_F(PowerLineTest, AStoredLineLoadedWithoutRefreshHasNoAddress) {
  const int id = Line(potLine10);
  ComPtr<IPowerObject> line = Lines->Make(potLine10);
  dynamic_cast<TPowerObject*>(line.get())->SetID(id);
  EXPECT_FALSE(line.As<IPowerLine>()->Address());
  EXPECT_EQ(line->Properties(TVariant(QStringLiteral("Адрес"))).ToString(), "");
  EXPECT_THROW(line->SetProperties(TVariant(QStringLiteral("Адрес")), TVariant(QStringLiteral("ул. Лесная"))),
               Exception);
}

// ---- Voltage class and children ----

TEST_F(PowerLineTest, VoltageClassFromTheTypeOrTheOwner) {
  const int line = Line(potLine6);
  const int segment = ObjectRow(potLineSegment, line, "Участок");
  LineRow(segment, uClass110);
  ComPtr<IPowerObject> s = LoadLine(segment);
  EXPECT_EQ(s->UnomID(), uClass6) << "a segment has its owner's class";
  s->SetUnomID(uClass6);
  EXPECT_FALSE(s->Modified());
  s->SetUnomID(uClass10);
  EXPECT_TRUE(s->Modified());
  ComPtr<IPowerObject> l = LoadLine(line);
  l->SetUnomID(uClass10);
  EXPECT_FALSE(l->Modified()) << "a line's class is its type's";
  EXPECT_EQ(l->UnomID(), uClass6);
  // A new segment added to a line takes its class.
  LoadTypeSettings();
  ComPtr<IPowerObject> added = l->AddChild(potLineSegment);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->OwnerID(), line);
  EXPECT_FALSE(added->SupportChildren(potRopeSegment));  // 6 kV: no rope
}

TEST_F(PowerLineTest, SupportChildrenByClass) {
  struct TCase {
    PowerObjectTypesConstants LineType;
    PowerObjectTypesConstants Child;
    bool Allowed;
  } cases[] = {
      // Ropes from 35 kV up, by voltage, not by the order of the class codes.
      {potLine35, potRopeSegment, true}, {potLine10, potRopeSegment, false}, {potLine110, potRopeSegment, true},
      {potLine150, potRopeSegment, true}, {potLine3, potRopeSegment, false}, {potLine0_7, potRopeSegment, false},
      {potLine0_4, potAirSpan, true},    {potLine0_4, potSupport, true},     {potLine0_4, potAirLinePiece, true},
      {potLine10, potLineSegment, true}, {potLine10, potDisconnector, true}, {potLineSegment, potLineSegment, true},
      // Cables hang under a cable line, not on the line itself.
      {potLine10, potCableLine, true},   {potLine110, potCableLine, true},   {potLine10, potCableSegment, false},
      {potLine10, potCableMuff, false},  {potLine10, potCable, false},
      {potLine10, potLine10, false},     {potLine10, potLine6, false},
  };
  LoadTypeSettings();
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << ObjectKindNumber(c.LineType) << " " << ObjectKindNumber(c.Child));
    const int id = c.LineType == potLineSegment ? ObjectRow(potLineSegment, 0, "Участок") : Line(c.LineType);
    if (c.LineType == potLineSegment) LineRow(id, 0);
    ComPtr<IPowerObject> stored = LoadLine(id);
    EXPECT_EQ(stored->SupportChildren(c.Child), c.Allowed);
    // A new line answers by its type as well.
    if (c.LineType != potLineSegment) EXPECT_EQ(Lines->Make(c.LineType)->SupportChildren(c.Child), c.Allowed) << "new";
  }
  // A new segment knows no class yet: ropes allowed.
  ComPtr<IPowerObject> segment = Lines->Make(potLineSegment);
  EXPECT_TRUE(segment->SupportChildren(potRopeSegment));
  EXPECT_FALSE(segment->SupportChildren(potCableSegment));
}

// What every line kind (and a segment) may hold is what the schema's rows on
// the server say, both ways: a kind held with no row, or a row the line
// refuses, fails; the class may only narrow the kinds it names, and each of
// those is still held by some class.
TEST_F(PowerLineTest, MayHoldWhatTheSchemasRowsSay) {
  std::set<std::pair<PowerObjectTypesConstants, PowerObjectTypesConstants>> rows;
  std::set<PowerObjectTypesConstants> kinds;
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT Код_типа_объекта, Код_типа_подобъекта FROM Характеристики_типов_объектов")));
  while (q.next()) {
    const PowerObjectTypesConstants type = ObjectKindFromCode(q.value(0).toInt());
    const PowerObjectTypesConstants child = ObjectKindFromCode(q.value(1).toInt());
    rows.insert({type, child});
    kinds.insert(type);
    kinds.insert(child);
  }
  ASSERT_TRUE(rows.contains({potLine10, potSupport}));  // the rows are there to compare with
  LoadTypeSettings();
  ForEveryKind([&](const TObjectKind& Kind) { kinds.insert(Kind.Code); });
  const std::set<PowerObjectTypesConstants> byClass{potCableMuff, potCableSegment, potRopeSegment};
  std::set<PowerObjectTypesConstants> narrowedHeld;
  for (const PowerObjectTypesConstants type : kLineKindsAndSegment) {
    ComPtr<IPowerObject> line = Lines->Make(type);
    for (const PowerObjectTypesConstants kind : kinds) {
      const bool row = rows.contains({type, kind});
      const bool held = line->SupportChildren(kind);
      EXPECT_TRUE(row || !held) << "line kind " << ObjectKindNumber(type) << " holds kind " << ObjectKindNumber(kind)
                                << " that its rows do not name";
      EXPECT_TRUE(held || !row || byClass.contains(kind))
          << "line kind " << ObjectKindNumber(type) << " refuses kind " << ObjectKindNumber(kind) << " of its rows";
      if (held && byClass.contains(kind)) narrowedHeld.insert(kind);
    }
  }
  for (const PowerObjectTypesConstants type : kLineKindsAndSegment)
    for (const PowerObjectTypesConstants kind : byClass)
      if (rows.contains({type, kind}))
        EXPECT_TRUE(narrowedHeld.contains(kind)) << "no class holds kind " << ObjectKindNumber(kind);
}

TEST_F(PowerLineTest, SupportsBoundAsTheSecondLineCountAmongTheChildren) {
  const int line = Line(potLine10, 0, "ВЛ-10 Ф1");
  const int other = Line(potLine10, 0, "ВЛ-10 Ф2");
  const int own = Support(line, "Опора 1");
  Span(line, 100);
  const int shared = Support(other, "Опора 7", line);
  // Owned and bound as the second line: counted once.
  const int both = Support(line, "Опора 2", line);
  ComPtr<IPowerObject> l = LoadLine(line);
  EXPECT_EQ(l->ChildrenCount(potSupport), 3);
  EXPECT_EQ(l->ChildrenCount(potAirSpan), 1);
  EXPECT_EQ(l->ChildrenCount(potUnknown), 4);
  l->RefreshChildren();
  QList<int32_t> supports;
  for (int i = 0; i < 3; ++i) supports << l->ChildrenIDs(potSupport, i);
  // The own ones in the tree's order (rows written by raw statements share
  // no numbers), then the other line's.
  ASSERT_EQ(supports.size(), 3);
  EXPECT_EQ((QSet<int32_t>{supports[0], supports[1]}), (QSet<int32_t>{own, both}));
  EXPECT_EQ(supports[2], shared);
  EXPECT_THROW(l->ChildrenIDs(potSupport, 3), EObjectListIndexError);
  EXPECT_EQ(l->Children(potSupport, 2)->Name(), "Опора 7");
  EXPECT_EQ(dynamic_cast<TPowerLine*>(l.get())->OtherSupports(), QList<int32_t>{shared});

  // The other line's support is not deleted through this line; an own one is.
  l->DeleteChild(shared, true);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(shared)), 1);
  EXPECT_EQ(l->ChildrenCount(potSupport), 3);
  l->DeleteChild(own, true);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(own)), 0);
  EXPECT_EQ(l->ChildrenCount(potSupport), 2);
  // The other line counts only its own.
  EXPECT_EQ(LoadLine(other)->ChildrenCount(potSupport), 1);
}

// ---- Kind changes ----

class ChangeLineTypeTest : public TLineDatabaseTest {
 protected:
  void SetUp() override {
    TLineDatabaseTest::SetUp();
    L = Line(potLine10, 0, "ВЛ-10");
    B = ObjectRow(potLineSegment, L, "Отпайка");
    LineRow(B, uClass10, 3);
    L2 = Line(potLine10, B, "ВЛ-10 на отпайке");
    L3 = Line(potLine35, L, "ВЛ-35 рядом");
    S = Support(L, "Опора");
  }
  // "type/class" of each of L, B, L2, L3.
  QString State() {
    QStringList parts;
    for (int id : {L, B, L2, L3})
      parts << Text(QString("SELECT o.Код_типа_объекта || '/' || coalesce(l.Код_класса_напряжения::text, '-') FROM "
                             "Объект o LEFT JOIN Линия l ON l.Код_линии = o.Код_объекта WHERE o.Код_объекта = %1")
                         .arg(id));
    return parts.join(' ');
  }
  int L = 0, B = 0, L2 = 0, L3 = 0, S = 0;
};

TEST_F(ChangeLineTypeTest, WithTheChildrenTheRestrictedTreeYields) {
  ComPtr<IPowerLine> line = LineOf(L);
  EXPECT_TRUE(line->ChangeLineType(potLine6, true));
  // Classes: the line, its segment and the 10 kV line below the segment;
  // types: only what the tree of the old type alone reaches (the line).
  EXPECT_EQ(State(), "9/9 30/9 8/9 7/7");
  EXPECT_EQ(line.As<IPowerObject>()->ObjectTypeID(), potLine6);
  EXPECT_EQ(line.As<IPowerObject>()->UnomID(), uClass6);
  EXPECT_EQ(Text(QString("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = %1").arg(S)), "31");
}

// The change writes the rows of the lines below: a card open on one of them
// before is refused as changed rather than writing the old class back; the
// line that changed saves on.
TEST_F(ChangeLineTypeTest, ACardOpenOnALineBelowIsRefusedAfterwards) {
  ComPtr<IPowerLine> below = LineOf(L2);
  ComPtr<IPowerLine> line = LineOf(L);
  ASSERT_TRUE(line->ChangeLineType(potLine6, true));
  below.As<IPowerObject>()->SetComment(QStringLiteral("осмотрена"));
  EXPECT_THROW(below.As<IPowerObject>()->Post(), EPowerObjectChanged);
  EXPECT_EQ(State(), "9/9 30/9 8/9 7/7");
  line.As<IPowerObject>()->SetComment(QStringLiteral("осмотрена"));
  line.As<IPowerObject>()->Post();
  EXPECT_EQ(State(), "9/9 30/9 8/9 7/7");
}

TEST_F(ChangeLineTypeTest, WithoutChildrenOnlyTheLinesOwnRows) {
  ComPtr<IPowerLine> line = LineOf(L);
  EXPECT_TRUE(OleCallMethod(line.get(), QStringLiteral("ChangeLineType"),
                            {TVariant(ObjectKindNumber(potLine6)), TVariant(false)})
                  .ToBoolean());
  EXPECT_EQ(State(), "9/9 30/8 8/8 7/7");
  EXPECT_EQ(line.As<IPowerObject>()->ObjectTypeID(), potLine6);
}

TEST_F(ChangeLineTypeTest, SameTypeSegmentsNewLinesAndFailures) {
  ComPtr<IPowerLine> line = LineOf(L);
  EXPECT_FALSE(line->ChangeLineType(potLine10, true));
  EXPECT_FALSE(line->ChangeLineType(potLineSegment, true));
  EXPECT_FALSE(line->ChangeLineType(potSupport, true));
  EXPECT_EQ(State(), "8/8 30/8 8/8 7/7");

  // A new line changes in memory only.
  ComPtr<IPowerLine> fresh = Lines->Make(potLine10).As<IPowerLine>();
  EXPECT_FALSE(fresh->ChangeLineType(potLine0_4, true));
  EXPECT_EQ(fresh.As<IPowerObject>()->ObjectTypeID(), potLine0_4);
  EXPECT_EQ(fresh.As<IPowerObject>()->UnomID(), uClass0_4);

  // The second statement fails: the first is rolled back, the line keeps
  // its type, the failure is logged and not raised.
  dbtest::TLogCapture log;
  Exec("ALTER TABLE Объект ADD CONSTRAINT l4_no_6kv CHECK (Код_типа_объекта <> 9) NOT VALID");
  EXPECT_FALSE(line->ChangeLineType(potLine6, true));
  Exec("ALTER TABLE Объект DROP CONSTRAINT l4_no_6kv");
  EXPECT_EQ(State(), "8/8 30/8 8/8 7/7");
  EXPECT_EQ(line.As<IPowerObject>()->ObjectTypeID(), potLine10);
  EXPECT_TRUE(log.Text().contains("TPowerLine.ChangeLineType"));
  EXPECT_EQ(DBWorkModule->NestedTransactionManager()->Count(), 0);
  // And works again afterwards.
  EXPECT_TRUE(line->ChangeLineType(potLine6, false));
  EXPECT_EQ(State(), "9/9 30/8 8/8 7/7");
}

// ---- Interfaces and registration ----

TEST_F(PowerLineTest, ProtectionAndParentLineThroughTheInterfaces) {
  const int line35 = Line(potLine35, 0, "ВЛ-35");
  const int line10 = Line(potLine10, line35, "ВЛ-10");
  ComPtr<IPowerObject> l = LoadLine(line10);
  ComPtr<IProtectedPowerObject> protectedLine = l.As<IProtectedPowerObject>();
  ASSERT_TRUE(protectedLine);
  protectedLine->RefreshDefences();
  EXPECT_EQ(protectedLine->DefenceCount(), 0);
  EXPECT_EQ(OleGetProperty(l.get(), QStringLiteral("DefenceCount")).ToInteger(), 0);
  EXPECT_EQ(l.As<IPowerLine>()->GetParentLineID(uClass35), line35);
  EXPECT_EQ(l.As<IPowerLine>()->GetParentLineObject(uClass35)->Id(), line35);
  EXPECT_EQ(l.As<IPowerLine>()->GetParentLineID(uClass110), -1);
  EXPECT_FALSE(l.As<IPowerLine>()->GetParentLineObject(uClass110));
}

TEST(LineRegistration, LinesCablesAndCableLinesByTheInterfaceRule) {
  RegisterLinesPowerClasses();
  struct TCase {
    TGUID ClassID;
    const char* Name;
  } cases[] = {{"{64110075-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerLine"},
               {CoClassID(own_iids::IID_IPowerCable), "PowerCable"},
               {CoClassID(own_iids::IID_IPowerCableLine), "PowerCableLine"}};
  for (const TCase& c : cases) {
    TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(c.ClassID);
    ASSERT_TRUE(f) << c.Name;
    EXPECT_EQ(f->ClassName(), QString::fromLatin1(c.Name));
    EXPECT_EQ(f->Instancing(), ciInternal);
  }
}

}  // namespace
}  // namespace tavex
