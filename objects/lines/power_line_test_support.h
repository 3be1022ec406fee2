/*
 * Builds stored lines, pieces, cables and supports row by row with raw SQL, then hands them to the
 * tests as live objects. The suite set-up fills the catalogues once; before each test the line and
 * address rows are cleared and a new information system is made. The static helpers write an
 * object row first, then the row of the kind's own table under the same id, and loading by that id
 * goes through the information system, which picks the class from the type code.
 */
#pragma once
// Test support of lines, cables and cable lines: an information system that
// makes every class of this area by type code, real lines included, and a
// fixture over the test database with the catalogue rows the computations
// read.

#include "db/module/test_support.h"
#include "objects/lines/lines_test_support.h"
#include "objects/lines/power_cable.h"
#include "objects/lines/power_line.h"

namespace tavex::lines_test {

// The lines area's classes, with real lines, cables and cable lines.
class TLineInfoSystem : public TLinesInfoSystem {
 public:
  // A line segment is made as a TPowerLine too, so it answers the same calls as a line. Kinds not
  // named here fall through to the base system.
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    if (Type == potCable) return MakeComObject<TPowerCable>();
    if (Type == potCableLine) return MakeComObject<TPowerCableLine>();
    if (IsLineObjectType(Type) || Type == potLineSegment) return MakeComObject<TPowerLine>();
    return TLinesInfoSystem::MakeKind(Type);
  }
  // Deletes the object's row directly and ignores the second argument. The result tells only
  // whether the statement ran: an id with no row also gives true.
  bool DeleteObject(int32_t ObjectID, bool) override {
    QSqlQuery q(testing::Database());
    return q.exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1").arg(ObjectID));
  }
};

class TLineDatabaseTest : public TLinesDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    TLinesDatabaseTest::SetUpTestSuite();
    // The numbers here are the inputs of the expected values in the tests, so changing one means
    // reworking those. For class 8, two parallel cables in a pipe get 205 * 0.8 * 0.9 = 147.6, and
    // 162.36 in winter with the factor 1.1. The cable's own Imax of 999 differs from the limits in
    // DictCableImaxes, so a result taken from it would show. Both limit tables are emptied first
    // so that only these rows apply.
    for (const char* sql : {
             "INSERT INTO Справочник_проводов (Код_типа_провода, Описание, Материал, Сечение) VALUES "
             "(1, 'АС-70/11', 'Сталеалюминий', 70), (2, 'А-50', 'Алюминий', 50)",
             "INSERT INTO Спр_парам_проводов (Код_параметра_провода, Количество_проводов, Код_Unom_исп, R0, X0, "
             "g0, b0, Imax, ImaxW) VALUES (10, 3, 8, 0.2, 0.4, 0.01, 2.8, 300, 350), "
             "(11, 3, 8, 0.3, 0.42, 0, 2.7, 0, 280)",
             "INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание, Материал, R0, X0, g0, b0, Сечение, Imax) "
             "VALUES (5, 'ААБл 3x95', 'Алюминий', 0.5, 0.1, 0.02, 50, 95, 999)",
             "INSERT INTO Спр_условий_прокладки (Код_условий_прокладки, Описание) VALUES (1, 'В земле'), "
             "(2, 'По воздуху'), (3, 'В трубе'), (4, 'Под водой')",
             "DELETE FROM DictCableImaxes",
             "DELETE FROM DictCableImaxesAdvanced",
             "INSERT INTO DictCableImaxes (VoltageLevelID, Square, Material, GroundImax, AirImax) VALUES "
             "(8, 95, 'Алюминий', 205, 155), (6, 95, 'Алюминий', 190, 140)",
             "INSERT INTO DictCableImaxesAdvanced (ConditionName, ConditionFactor) VALUES "
             "('Прокладка в трубе', 0.8), ('2 параллельно проложенных кабеля', 0.9), "
             "('Зима, прокладка по воздуху', 1.2), ('Зима, прокладка не по воздуху', 1.1)",
         })
      Exec(QString::fromUtf8(sql));
    // Kinds that LineRow can store: the tests use 1 for a plain segment and 3 for a branch.
    dbtest::AddDictionaryRows("Спр_типов_участков", {1, 2, 3});
  }
  void SetUp() override {
    TLinesDatabaseTest::SetUp();
    // Line rows refer to addresses by AddressID, so they go first. A leftover address would upset
    // the test that expects none after a failed save.
    Exec("DELETE FROM Линия");
    Exec("DELETE FROM AddressBaseParts");
    Lines = MakeComObject<TLineInfoSystem>();
  }

  // A line row of its own table.
  static void LineRow(int id, int unom, int segmentType = 0, int branchSupport = 0) {
    // A 0 in any of the last three arguments is stored as NULL, not as a code.
    Exec(QString("INSERT INTO Линия (Код_линии, Код_класса_напряжения, Код_типа_участка, Номер_отпаечной_опоры) "
                 "VALUES (%1, %2, %3, %4)")
             .arg(id)
             .arg(unom ? QString::number(unom) : QString("NULL"))
             .arg(segmentType ? QString::number(segmentType) : QString("NULL"))
             .arg(branchSupport ? QString::number(branchSupport) : QString("NULL")));
  }
  // A line of a type with its row (the type's class).
  static int Line(PowerObjectTypesConstants type, int owner = 0, const QString& name = QStringLiteral("ВЛ")) {
    const int id = ObjectRow(type, owner, name);
    // A type without a voltage class gets NULL; potLine10, for example, stores class 8.
    LineRow(id, LineTypeToVoltageClass(type) > 0 ? LineTypeToVoltageClass(type) : 0);
    return id;
  }
  // An air line piece: wire type, wire parameters (0: none), stored length (m).
  static int Piece(int owner, int wireType, int wireParam, double length) {
    const int id = ObjectRow(potAirLinePiece, owner, "Отрезок");
    // The stored length counts only while the piece has no spans: with 9999 here and spans of 600
    // and 400 the line gains 1 km.
    Exec(QString("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Код_типа_провода, Код_параметра_провода, Длина) VALUES "
                 "(%1, %2, %3, %4)")
             .arg(id)
             .arg(wireType)
             .arg(wireParam ? QString::number(wireParam) : QString("NULL"))
             .arg(length));
    return id;
  }
  static int Span(int owner, double length) {
    const int id = ObjectRow(potAirSpan, owner, "Пролет");
    Exec(QString("INSERT INTO Пролет (Код_пролета, Длина) VALUES (%1, %2)").arg(id).arg(length));
    return id;
  }
  // A cable segment: length (m), parallel cables (-1: NULL), laying
  // conditions id, stored limits.
  static int CableSegment(int owner, double length, int parallel, int layout, double imax = 0, double imaxW = 0) {
    const int id = ObjectRow(potCableSegment, owner, "Отрезок кабеля");
    // The cable type is fixed at 5. A parallel count of 0 is stored as 0 and -1 as NULL, and both
    // compute as one cable. With 2, a 200 m segment adds 0.5 * 0.2 / 2 = 0.05 to R.
    Exec(QString("INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина, Количество_параллельных, "
                 "Код_условий_прокладки, Imax, ImaxW) VALUES (%1, 5, %2, %3, %4, %5, %6)")
             .arg(id)
             .arg(length)
             .arg(parallel < 0 ? QString("NULL") : QString::number(parallel))
             .arg(layout ? QString::number(layout) : QString("NULL"))
             .arg(imax)
             .arg(imaxW));
    return id;
  }
  static int Support(int owner, const QString& name, int line2 = 0) {
    const int id = ObjectRow(potSupport, owner, name);
    // The owner is written twice, as the object's owner and as the support's first line. A support
    // with line2 set also counts among that line's children, but once only if both are the same
    // line.
    Exec(QString("INSERT INTO Опора (Код_опоры, Код_линии_1, Код_линии_2) VALUES (%1, %2, %3)")
             .arg(id)
             .arg(owner > 0 ? QString::number(owner) : QString("NULL"))
             .arg(line2 > 0 ? QString::number(line2) : QString("NULL")));
    return id;
  }

  ComPtr<IPowerObject> LoadLine(int id) { return Lines->ObjectByID(id); }
  // Fits segments as well as lines, since MakeKind gives both the same class.
  ComPtr<IPowerLine> LineOf(int id) { return LoadLine(id).As<IPowerLine>(); }
  TPowerLine& Impl(const ComPtr<IPowerLine>& line) { return *dynamic_cast<TPowerLine*>(line.get()); }

  ComPtr<TLineInfoSystem> Lines;
};

}  // namespace tavex::lines_test
