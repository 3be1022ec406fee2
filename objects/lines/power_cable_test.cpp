// Cables and cable lines against the test database: their rows, and the
// length, current limits and counts they compute from their parts.
#include "objects/lines/power_line_test_support.h"

namespace tavex {
namespace {

// Inserts rows directly instead of saving objects, so the objects under test have to get
// everything from the database.
class PowerCableTest : public lines_test::TLineDatabaseTest {
 protected:
  // A cable with segments of the given stored limits (summer, winter), each
  // 100 m, and Muffs muffs.
  int Cable(int owner, std::initializer_list<std::pair<double, double>> limits, int muffs = 0) {
    // The common row comes first: its id is the key of the cable's row and the owner of the
    // segments and muffs.
    const int cable = ObjectRow(potCable, owner, "Кабель");
    Exec(QString("INSERT INTO Кабель VALUES (%1)").arg(cable));
    for (const auto& [imax, imaxW] : limits) CableSegment(cable, 100, 1, 1, imax, imaxW);
    for (int i = 0; i < muffs; ++i) ObjectRow(potCableMuff, cable, "Муфта");
    return cable;
  }
  ComPtr<IPowerCable> CableOf(int id) { return LoadLine(id).As<IPowerCable>(); }
};

// In the first case the summer limits 0, 250 and 200 give 200, as 0 is skipped, and the winter
// limits 0, 300 and 0 give 300, as the last 0 does not replace it. With no positive limit the
// result is 0.
TEST_F(PowerCableTest, CurrentLimitIsTheSmallestPositiveSegmentLimit) {
  struct TCase {
    std::initializer_list<std::pair<double, double>> Limits;
    double Imax, ImaxW;
  } cases[] = {
      {{{0, 0}, {250, 300}, {200, 0}}, 200, 300},
      {{{250, 0}, {0, 0}}, 250, 0},
      {{}, 0, 0},
      // Whole amperes, a half going to the even neighbour.
      {{{200.5, 201.5}}, 200, 202},
      {{{201.5, 200.4}, {202.5, 200.6}}, 202, 200},
  };
  // In the last case 201.5 and 202.5 both round to 202 for summer; for winter 200.4 gives 200 and
  // 200.6 gives 201, of which 200 is the smaller.
  for (const TCase& c : cases) {
    const int id = Cable(0, c.Limits, 2);
    ComPtr<IPowerCable> cable = CableOf(id);
    ASSERT_TRUE(cable);
    EXPECT_EQ(cable->Length(), 0) << "nothing computed on loading";
    cable->RecomputeParams();
    EXPECT_EQ(cable->Imax(), c.Imax) << id;
    EXPECT_EQ(cable->ImaxW(), c.ImaxW) << id;
    EXPECT_EQ(cable->SegmentsCount(), int32_t(c.Limits.size()));
    // Segments are 100 m each, so the three of the first case make 300.
    EXPECT_EQ(cable->Length(), 100.0 * c.Limits.size());
    EXPECT_EQ(cable->MuffsCount(), 2);
    // Computed values are not stored, so recomputing must not make the object ask for a save.
    EXPECT_FALSE(cable.As<IPowerObject>()->Modified());
  }
}

TEST_F(PowerCableTest, RowsAndGenericProperties) {
  ComPtr<IPowerObject> cable = Lines->Make(potCable);
  cable->SetName(QStringLiteral("Кабель 1"));
  cable->Post();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Кабель WHERE Код_кабеля = %1").arg(cable->Id())), 1);
  // 17 common properties and 5 of the cable's own, so index 20 below is the own offset 3.
  EXPECT_EQ(cable->PropertyCount(), 22);
  EXPECT_EQ(cable->PropertyNames(20), "Количество_отрезков_кабеля");
  cable->SetProperties(TVariant(QStringLiteral("Imax")), TVariant(5.0));
  EXPECT_TRUE(cable->Modified());
  // The write above marked the object, but a computed value does not take it.
  EXPECT_EQ(cable.As<IPowerCable>()->Imax(), 0);

  ComPtr<IPowerObject> line = Lines->Make(potCableLine);
  ComPtr<IPowerCableLine> cl = line.As<IPowerCableLine>();
  cl->SetLayoutTypeID(2);
  line->Post();
  EXPECT_EQ(Text(QString("SELECT Код_условий_прокладки FROM Кабельная_линия WHERE Код_кл = %1").arg(line->Id())),
            "2");
  ComPtr<IPowerObject> loaded = LoadLine(line->Id());
  ComPtr<IPowerCableLine> lcl = loaded.As<IPowerCableLine>();
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(lcl->LayoutTypeID(), 2);
  EXPECT_EQ(lcl->LayoutTypeString(), "По воздуху");
  // Setting the value already held is no change, unlike a write through SetProperties.
  lcl->SetLayoutTypeID(2);
  EXPECT_FALSE(loaded->Modified());
  // Offset 0 is read-only: a write changes nothing but marks the object.
  loaded->SetProperties(TVariant(int32_t(17)), TVariant(7.0));
  EXPECT_TRUE(loaded->Modified());
  EXPECT_EQ(lcl->Imax(), 0);
  // Text is converted to a number, and the id 0 is then stored as NULL.
  loaded->SetProperties(TVariant(QStringLiteral("Код_условий_прокладки")), TVariant(QStringLiteral("0")));
  loaded->Post();
  EXPECT_EQ(Text(QString("SELECT Код_условий_прокладки FROM Кабельная_линия WHERE Код_кл = %1").arg(line->Id())),
            "<null>");
  EXPECT_EQ(lcl->LayoutTypeString(), "(неизвестно)");
  // Reads the count by name through the dispatch table instead of the interface method.
  EXPECT_EQ(OleGetProperty(lcl.get(), QStringLiteral("CablesCount")).ToInteger(), 0);
}

// The first cable has two segments and the second one, so the length is 200 + 100 = 300. The
// summer limit comes from the first cable and the winter limit from the second; the muff on the
// line itself must not count as a cable.
TEST_F(PowerCableTest, CableLineTakesItsCablesValues) {
  const int line = ObjectRow(potCableLine, 0, "КЛ-10");
  Exec(QString("INSERT INTO Кабельная_линия (Код_кл) VALUES (%1)").arg(line));
  Cable(line, {{180, 0}, {0, 0}}, 1);
  Cable(line, {{0, 300}});
  ObjectRow(potCableMuff, line, "Муфта концевая");
  ComPtr<IPowerCableLine> cl = LoadLine(line).As<IPowerCableLine>();
  cl->RecomputeParams();
  EXPECT_EQ(cl->Imax(), 180);
  EXPECT_EQ(cl->ImaxW(), 300);
  EXPECT_EQ(cl->Length(), 300);
  EXPECT_EQ(cl->CablesCount(), 2);
  EXPECT_EQ(cl.As<IPowerObject>()->Properties(TVariant(QStringLiteral("Количество_кабелей"))).ToInteger(), 2);

  // A failing cable fails the line's call; its values stay.
  Exec("ALTER TABLE Отрезок_кабеля RENAME TO Отрезок_кабеля_в_стороне");
  // With the table renamed the cable's segment statement fails. EXPECT_THROW does not end the
  // test, so the name is put back even when the expectation is not met.
  EXPECT_THROW(cl->RecomputeParams(), std::exception);
  Exec("ALTER TABLE Отрезок_кабеля_в_стороне RENAME TO Отрезок_кабеля");
  EXPECT_EQ(cl->Imax(), 180);
  EXPECT_EQ(cl->ImaxW(), 300);
  EXPECT_EQ(cl->Length(), 300);
  EXPECT_EQ(cl->CablesCount(), 2);

  // Without cables all four become 0.
  Exec(QString("DELETE FROM Объект WHERE Код_объекта IN (SELECT id FROM Дерево_объекта(%1, 100)) AND Код_объекта <> %1")
           .arg(line));
  // The deletion above spares the line itself. The call reloads the children, so the cables it
  // held before no longer count.
  cl->RecomputeParams();
  EXPECT_EQ(cl->Imax(), 0);
  EXPECT_EQ(cl->ImaxW(), 0);
  EXPECT_EQ(cl->Length(), 0);
  EXPECT_EQ(cl->CablesCount(), 0);
}

// The cable's row holds only its key: a cable without one still loads and
// computes, and its next save writes the row.
TEST_F(PowerCableTest, ACableWithoutItsRowLoadsAndTheNextSaveWritesIt) {
  const int cable = Cable(0, {{120, 0}});
  Exec(QString("DELETE FROM Кабель WHERE Код_кабеля = %1").arg(cable));
  ComPtr<IPowerObject> loaded = LoadLine(cable);
  ASSERT_EQ(loaded->Id(), cable);
  loaded.As<IPowerCable>()->RecomputeParams();
  // The limit comes from the segment's row, so the missing cable row makes no difference.
  EXPECT_EQ(loaded.As<IPowerCable>()->Imax(), 120);
  loaded->SetName(QStringLiteral("Кабель 2"));
  loaded->Post();
  EXPECT_EQ(loaded->Id(), cable);
  // The id stayed the same, so the save kept the object and added the row it lacked.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Кабель WHERE Код_кабеля = %1").arg(cable)), 1);
}

TEST_F(PowerCableTest, ParentLineAndNewObjects) {
  const int line = Line(potLine10, 0, "ВЛ-10");
  const int cable = Cable(line, {{100, 100}});
  EXPECT_EQ(CableOf(cable)->GetParentLineID(uClass10), line);
  EXPECT_EQ(CableOf(cable)->GetParentLineObject(uClass10)->Id(), line);
  // The cable hangs under a 10 kV line only, so asking for a 35 kV parent gives a null pointer.
  EXPECT_FALSE(CableOf(cable)->GetParentLineObject(uClass35));
  ComPtr<IPowerCable> fresh = Lines->Make(potCable).As<IPowerCable>();
  // An object not saved yet has no key, and the call returns before running any statement.
  fresh->RecomputeParams();
  EXPECT_EQ(fresh->SegmentsCount(), 0);
  ComPtr<IPowerCableLine> freshLine = Lines->Make(potCableLine).As<IPowerCableLine>();
  freshLine->RecomputeParams();
  EXPECT_EQ(freshLine->CablesCount(), 0);
}

}  // namespace
}  // namespace tavex
