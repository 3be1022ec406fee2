// Nets, air spans, air line pieces and cable segments against the test
// database.
#include <limits>

#include "objects/lines/lines_test_support.h"
#include "db/module/test_support.h"
#include "objects/lines/registration.h"
#include "platform/automation/factory.h"

namespace tavex {
namespace {

// Seeds the dictionaries that the tests refer to by fixed codes. Wire sets 10, 11 and 12 carry 1,
// 2 and 3 wires, so a wire count read from a piece tells which set answered. Changing a code or a
// value here breaks the expectations further down.
class LinesTest : public lines_test::TLinesDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the one of the base class, so the base must be called by name,
    // and before the first Exec, which needs the database it prepares.
    TLinesDatabaseTest::SetUpTestSuite();
    for (const char* sql : {
             "INSERT INTO Справочник_проводов (Код_типа_провода, Описание, Материал, Сечение) VALUES "
             "(1, 'АС-50/8', 'Сталеалюминий', 50), (2, 'А-70', 'Алюминий', 70)",
             "INSERT INTO Спр_парам_проводов (Код_параметра_провода, Количество_проводов, Код_Unom_исп, R0, X0, "
             "b0, g0, Imax) VALUES (10, 1, 8, 0.603, 0.4, 2.7, 0, 210), (11, 2, 8, 0.43, 0.39, 2.8, 0, 265), "
             "(12, 3, 10, 1.1, 0.3, 0, 0, 100)",
             "INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание, Материал, R0, X0, b0, g0, Сечение) VALUES "
             "(5, 'ААБл 3x95', 'Алюминий', 0.32, 0.08, 0, 0, 95)",
             "INSERT INTO Спр_условий_прокладки (Код_условий_прокладки, Описание) VALUES (3, 'В земле')",
             "INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание) VALUES (12, 'Зажим')",
         })
      Exec(QString::fromUtf8(sql));
  }
};

// ---- Nets ----

TEST_F(LinesTest, NetClassesRoundTripThroughTheRowAndTheText) {
  // Follows a set of voltage classes from both ways of setting it, dispatch and interface, through
  // the stored mask to the text. One bit stands for each class, so 35 kV and 10 kV give bits 7 and
  // 8, stored as 128 + 256 = 384.
  ComPtr<IPowerNet> net = New(potPowerNet).As<IPowerNet>();
  ASSERT_TRUE(net);
  // By name through dispatch, as scripts set them.
  OleSetProperty(net.get(), QStringLiteral("Unoms"), TVariant(true), {TVariant(int32_t(uClass35))});
  net->SetUnoms(uClass10, true);
  net->SetName(QStringLiteral("РЭС-1"));
  net->Post();
  const int id = net->Id();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Text(QString("SELECT Классы_напряжения FROM Сеть WHERE Код_сети = %1").arg(id)),
            QString::number((1 << 7) | (1 << 8)));

  ComPtr<IPowerObject> loaded = Load(id);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Unoms"))).ToString(), "35 кВ;10 кВ;");
  EXPECT_EQ(loaded->UnomID(), uClass35);
  // Indexes run from 0 to 17, so "Unoms" is the last property. Other tests address it by the
  // number 17, and a property inserted before it would shift that index.
  EXPECT_EQ(loaded->PropertyCount(), 18);
  EXPECT_EQ(loaded->PropertyNames(17), "Unoms");
  EXPECT_TRUE(OleGetProperty(loaded.get(), QStringLiteral("Unoms"), {TVariant(int32_t(uClass10))}).ToBoolean());
  EXPECT_FALSE(loaded.As<IPowerNet>()->Unoms(uClass6));

  // A put of an unchanged flag still counts as a change.
  loaded.As<IPowerNet>()->SetUnoms(uClass10, true);
  EXPECT_TRUE(loaded->Modified());
  // Taking 35 kV out leaves 10 kV as the only class, and the UnomID of the reloaded net follows
  // the set down.
  loaded.As<IPowerNet>()->SetUnoms(uClass35, false);
  loaded->Post();
  EXPECT_EQ(Load(id)->UnomID(), uClass10);
}

TEST_F(LinesTest, NetUnomIDPutGivesTheClassBack) {
  // A new net for each code keeps bits of an earlier round out of the mask. Code 8, for example,
  // must give exactly 1 << 8 = 256 and read back as 8.
  for (int32_t unom : {1, 5, 6, 7, 8, 9, 10}) {
    ComPtr<IPowerObject> net = New(potPowerNet);
    net->SetUnomID(unom);
    EXPECT_EQ(net->UnomID(), unom) << unom;
    EXPECT_EQ(dynamic_cast<TPowerNet*>(net.get())->UnomsMask(), 1 << unom) << unom;
  }
  ComPtr<IPowerObject> net = New(potPowerNet);
  net->SetUnomID(uClass110);
  net->Post();
  EXPECT_EQ(Load(net->Id())->UnomID(), uClass110);
  // A code outside the set fails clearly and changes nothing.
  EXPECT_THROW(net->SetUnomID(31), EConvertError);
  EXPECT_THROW(net.As<IPowerNet>()->SetUnoms(-1, true), EConvertError);
  // Neither refused call may leave a trace: the mask still holds the single 110 kV bit that was
  // posted above.
  EXPECT_EQ(dynamic_cast<TPowerNet*>(net.get())->UnomsMask(), 1 << uClass110);
}

// The text is either taken as a whole or refused as a whole. In "35 кВ;десять кВ;" the first entry
// is good, yet the second makes the put throw and even 35 kV is not stored. The closing semicolon
// is part of the format, so "35 кВ" alone is refused too.
TEST_F(LinesTest, NetUnomsTextIsCheckedWholeBeforeTheSetChanges) {
  struct TCase {
    const char* Text;
    int32_t Mask;  // -1: the text is refused
  } cases[] = {
      {"0,4 кВ;", 1 << uClass0_4},
      {"0.4 кВ;", 1 << uClass0_4},
      {"110 кВ;6 кВ;", (1 << uClass110) | (1 << uClass6)},
      {"", 0},
      {"1,2 кВ;", 1 << uClass1_2},
      {"35 кВ;десять кВ;", -1},
      {"35 кВ;10", -1},
      {"35 кВ", -1},
  };
  for (const TCase& c : cases) {
    // The starting set holds one class that the text replaces (220 kV) and one that it leaves
    // alone (0.7 kV), so both effects show in each accepted case. The empty text, for example,
    // removes 220 kV and leaves only 1 << 13.
    const int id = NetRow((1 << uClass220) | (1 << uClass0_7));
    ComPtr<IPowerObject> net = Load(id);
    const QString text = QString::fromUtf8(c.Text);
    if (c.Mask < 0) {
      EXPECT_THROW(net->SetProperties(TVariant(QStringLiteral("Unoms")), TVariant(text)), EConvertError) << c.Text;
      EXPECT_EQ(dynamic_cast<TPowerNet*>(net.get())->UnomsMask(), (1 << uClass220) | (1 << uClass0_7)) << c.Text;
      // A refused text must not mark the net as modified either, or a later save would be
      // triggered by a put that had no effect.
      EXPECT_FALSE(net->Modified()) << c.Text;
      continue;
    }
    net->SetProperties(TVariant(int32_t(17)), TVariant(text));
    EXPECT_TRUE(net->Modified());
    // Bits 1 to 12 are replaced; 0.7 kV (13) is not listed and stays.
    EXPECT_EQ(dynamic_cast<TPowerNet*>(net.get())->UnomsMask(), c.Mask | (1 << uClass0_7)) << c.Text;
  }
}

// A net's class is the highest voltage it carries, whichever of the fifteen
// classes that is; the "Unoms" text names classes 1 to 12 only.
TEST_F(LinesTest, NetUnomIDIsItsHighestClassOfAll) {
  // The codes do not run strictly by voltage, so neither the lowest nor the highest bit can be
  // taken for the answer. With 110 kV and 150 kV set the net is a 150 kV one, and with 0.4 kV and
  // 0.1 kV it is a 0.4 kV one. An empty set gives 0.
  const struct {
    int32_t Mask;
    int32_t UnomID;
  } cases[] = {
      {0, 0},
      {1 << uClass1_2, uClass1_2},
      {1 << uClass3, uClass3},
      {1 << uClass0_7, uClass0_7},
      {1 << uClass0_1, uClass0_1},
      {(1 << uClass0_4) | (1 << uClass0_1), uClass0_4},
      {(1 << uClass0_4) | (1 << uClass3), uClass3},
      {(1 << uClass110) | (1 << uClass150), uClass150},
      {(1 << uClass220) | (1 << uClass150) | (1 << uClass10), uClass220},
      {(1 << uClass0_7) | (1 << uClass1_2), uClass1_2},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(NetRow(c.Mask))->UnomID(), c.UnomID) << c.Mask;
  ComPtr<IPowerObject> net = Load(NetRow(1 << uClass1_2));
  // A net with 1.2 kV alone has a UnomID but an empty text, although the text "1,2 кВ;" is
  // accepted when it is put.
  EXPECT_EQ(net->Properties(TVariant(int32_t(17))).ToString(), "");
  // The entries are not sorted by voltage: 6 kV comes before 150 kV, and 0.1 kV is left out.
  EXPECT_EQ(VoltageClassesText((1 << uClass6) | (1 << uClass150) | (1 << uClass0_1)), "6 кВ;150 кВ;");
}

// Here the common row exists but the net's own row does not. Such a net loads with Id 0, and
// loading must not clean up the leftover row or its child. Saving it then creates a new object
// beside the old one instead of repairing the old row.
TEST_F(LinesTest, NetWithoutItsRowLoadsAsAbsentDeletesNothingAndIsSavedAnew) {
  const int id = ObjectRow(potPowerNet, 0, "Сирота");
  const int child = ObjectRow(potLine10, id, "ВЛ 10 кВ");
  const QString oldGUID = Text(QString("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(id));

  ComPtr<IPowerObject> net = LoadAs(potPowerNet, id);
  EXPECT_EQ(net->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта IN (%1, %2)").arg(id).arg(child)), 2);

  net->SetUnomID(uClass10);
  net->Post();
  const int fresh = net->Id();
  EXPECT_GT(fresh, 0);
  // The new object gets its own id and GUID, while the row with the old GUID is still there once.
  // Only the name read from the old common row is carried over.
  EXPECT_NE(fresh, id);
  EXPECT_NE(net->GUID(), oldGUID);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE GUID = '%1'").arg(oldGUID)), 1);
  EXPECT_EQ(Text(QString("SELECT Классы_напряжения FROM Сеть WHERE Код_сети = %1").arg(fresh)),
            QString::number(1 << uClass10));
  EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(fresh)), "Сирота");
}

// ---- Air spans ----

TEST_F(LinesTest, SpanWritesTheCrossingOnlyForACrossingSpan) {
  // The territory dictionary gets code 4 first, so that the span posted below refers to an
  // existing row.
  dbtest::AddDictionaryRows("Справочник_типов_местности", {4});
  ComPtr<IPowerAirSpan> span = New(potAirSpan).As<IPowerAirSpan>();
  span->SetIsTransition(true);
  span->SetObstacle(QStringLiteral("Река Уфа"));
  span->SetObstacle_Gabarit(12.5);
  span->SetLength(95.5);
  span->SetSag(2.25);
  span->SetSupport1ID(0);
  span->SetTerritoryID(4);
  span->Post();
  const int id = span->Id();
  const QString row = QString("SELECT %1 FROM Пролет WHERE Код_пролета = %2");
  EXPECT_EQ(Text(row.arg("Препятствие").arg(id)), "Река Уфа");
  EXPECT_EQ(Text(row.arg("Габарит_пересечения").arg(id)), "12.5");
  // A support ID of 0 means no support and is stored as NULL, not as the number 0.
  EXPECT_EQ(Text(row.arg("Код_опоры_1").arg(id)), "<null>");
  EXPECT_EQ(Text(row.arg("Является_переходным").arg(id)), "true");

  // No longer a crossing: the stored obstacle stays and is still read.
  span->SetIsTransition(false);
  span->SetObstacle(QStringLiteral("Дорога"));
  span->SetObstacle_Gabarit(7);
  span->Post();
  // The values set after the flag was cleared, "Дорога" and 7, are not written, so the row and a
  // freshly loaded span keep "Река Уфа" and 12.5.
  EXPECT_EQ(Text(row.arg("Препятствие").arg(id)), "Река Уфа");
  EXPECT_EQ(Text(row.arg("Габарит_пересечения").arg(id)), "12.5");
  ComPtr<IPowerAirSpan> loaded = Load(id).As<IPowerAirSpan>();
  EXPECT_FALSE(loaded->IsTransition());
  EXPECT_EQ(loaded->Obstacle(), "Река Уфа");
  EXPECT_EQ(loaded->Obstacle_Gabarit(), 12.5);
  EXPECT_EQ(loaded->Length(), 95.5);
  EXPECT_EQ(loaded->Sag(), 2.25);
  EXPECT_EQ(loaded->TerritoryID(), 4);
  EXPECT_EQ(loaded->LinePieceGUID1(), "");
  // Putting a piece GUID has no effect at all here: the value stays empty and, unlike some other
  // puts without effect, it does not mark the span as modified.
  loaded->SetLinePieceGUID2(QStringLiteral("{X}"));
  EXPECT_EQ(loaded->LinePieceGUID2(), "");
  EXPECT_FALSE(loaded->Modified());
}

// A NaN length makes the save fail, and nothing of it may remain: neither the common row nor a
// change archive entry. The object keeps Id -1 and its modified flag, so the same object can be
// posted again after the value is corrected.
TEST_F(LinesTest, SpanWhoseRowFailsIsNotStoredAtAllAndStaysNew) {
  ComPtr<IPowerObject> o = New(potAirSpan);
  o->SetName(QStringLiteral("Пролет с ошибкой"));
  o.As<IPowerAirSpan>()->SetLength(std::numeric_limits<double>::quiet_NaN());
  EXPECT_ANY_THROW(o->Post());
  EXPECT_EQ(o->Id(), -1);
  EXPECT_TRUE(o->Modified());
  // Counts the whole table, so this test relies on starting with no objects in the database.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);
  // The retry with a sound value stores it once.
  o.As<IPowerAirSpan>()->SetLength(50);
  o->Post();
  // Exactly one row proves that the failed attempt left no half-stored twin behind.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Пролет WHERE Код_пролета = %1").arg(o->Id())), 1);
}

TEST_F(LinesTest, SpanWireTypeNullReadsMinusOneAndIsWrittenBackAsNull) {
  const int id = ObjectRow(potAirSpan, 0);
  Exec(QString("INSERT INTO Пролет (Код_пролета, Длина, Код_типа_провода) VALUES (%1, 40, NULL)").arg(id));
  ComPtr<IPowerAirSpan> span = Load(id).As<IPowerAirSpan>();
  // A NULL wire type reads as -1, while a new span that was never stored answers 0. Saving another
  // field must turn the -1 back into NULL and not write it as a code.
  EXPECT_EQ(span->WireTypeID(), -1);
  EXPECT_EQ(span->Length(), 40.0);
  span->SetSag(1);
  span->Post();
  EXPECT_EQ(Text(QString("SELECT Код_типа_провода FROM Пролет WHERE Код_пролета = %1").arg(id)), "<null>");
  span->SetWireTypeID(2);
  span->Post();
  EXPECT_EQ(Load(id).As<IPowerAirSpan>()->WireTypeID(), 2);
}

// Fittings need the id of their owner, so putting them on an unsaved span stores the span first.
// No Post is called here, yet the id is positive, the span row exists and the fitting row points
// to it.
TEST_F(LinesTest, SpanFittingsWrittenOnANewSpanHangOnItsNewID) {
  dbtest::AddDictionaryRows("Справочник_назначений_арматуры", {1});
  const int net = NetRow(1 << uClass10);
  ComPtr<IPowerObject> span = New(potAirSpan, net);
  span->SetProperties(TVariant(QStringLiteral("Арматура")), TVariant(QStringLiteral("1;[12;4;1];")));
  const int id = span->Id();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Пролет WHERE Код_пролета = %1").arg(id)), 1);
  EXPECT_EQ(Text("SELECT Код_объекта FROM Арматура"), QString::number(id));
  // The span stays modified although its row has just been written, so a caller still has to post
  // it.
  EXPECT_TRUE(span->Modified());
  EXPECT_EQ(span->Properties(TVariant(QStringLiteral("Арматура"))).ToString(), "1;[12;4;1];");
  EXPECT_EQ(span.As<IPowerAirSpan>()->Armature()->OwnerID(), id);
}

TEST_F(LinesTest, SpanGenericPropertiesConvertTheirTexts) {
  dbtest::AddDictionaryRows("Справочник_типов_местности", {3});
  const int support = ObjectRow(potSupport, 0, QStringLiteral("Опора 17"));
  ComPtr<IPowerObject> span = New(potAirSpan);
  EXPECT_EQ(span->PropertyCount(), 30);
  // This name has a space before its last word where others have an underscore. The lookup goes by
  // this spelling, so correcting it would break callers that use the name.
  EXPECT_EQ(span->PropertyNames(27), "Код_типа местности");
  // A decimal comma is accepted: "1,5" is read as 1.5.
  span->SetProperties(TVariant(QStringLiteral("Провис")), TVariant(QStringLiteral("1,5")));
  span->SetProperties(TVariant(QStringLiteral("Переходный")), TVariant(QStringLiteral("True")));
  span->SetProperties(TVariant(QStringLiteral("Код_опоры_1")), TVariant(QString::number(support)));
  span->SetProperties(TVariant(QStringLiteral("Код_типа местности")), TVariant(int32_t(3)));
  ComPtr<IPowerAirSpan> s = span.As<IPowerAirSpan>();
  EXPECT_EQ(s->Sag(), 1.5);
  EXPECT_TRUE(s->IsTransition());
  EXPECT_EQ(span->Properties(TVariant(QStringLiteral("Переходный"))).ToString(), "True");
  EXPECT_EQ(s->Support1ID(), support);
  EXPECT_EQ(s->TerritoryID(), 3);

  span->Post();
  // Checked so that the flag seen after the next put can come only from that put.
  EXPECT_FALSE(span->Modified());
  // A support that is no integer keeps the old one but counts as a change.
  span->SetProperties(TVariant(QStringLiteral("Код_опоры_1")), TVariant(QStringLiteral("опора")));
  EXPECT_EQ(s->Support1ID(), support);
  EXPECT_TRUE(span->Modified());
  // Posting clears the flag again, which the check after the failing puts depends on.
  span->Post();
  // Other texts that do not convert fail and leave the object unchanged.
  EXPECT_THROW(span->SetProperties(TVariant(QStringLiteral("Код_типа местности")), TVariant(QStringLiteral("x"))),
               EConvertError);
  EXPECT_ANY_THROW(span->SetProperties(TVariant(QStringLiteral("Габарит")), TVariant(QStringLiteral("много"))));
  EXPECT_FALSE(span->Modified());
  EXPECT_EQ(s->TerritoryID(), 3);
  // The base's properties are reached below the span's.
  span->SetProperties(TVariant(QStringLiteral("Наименование")), TVariant(QStringLiteral("Пролет 1-2")));
  EXPECT_EQ(span->Name(), "Пролет 1-2");
}

// ---- Air line pieces ----

TEST_F(LinesTest, PieceLengthIsTheSpansTotalWhenThereAreSpans) {
  const int piece = ObjectRow(potAirLinePiece, 0, "Отрезок");
  // The stored length of 999 is deliberately far from the spans' total of 100 + 120 + 80 = 300, so
  // the result shows which source was used. A piece without spans falls back to its stored 999.
  Exec(QString("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Длина, Код_типа_провода) VALUES (%1, 999, 1)").arg(piece));
  const double lengths[] = {100, 120, 80};
  for (double length : lengths) {
    const int span = ObjectRow(potAirSpan, piece);
    Exec(QString("INSERT INTO Пролет (Код_пролета, Длина) VALUES (%1, %2)").arg(span).arg(length));
  }
  // Not a span: not counted.
  ObjectRow(potSupport, piece, "Опора");
  ComPtr<IPowerAirLinePiece> p = Load(piece).As<IPowerAirLinePiece>();
  EXPECT_EQ(p->Length(), 300.0);
  // Only the wire type code 1 is stored with the piece; description, material and section come
  // from the dictionary row.
  EXPECT_EQ(p->WireTypeDesc(), "АС-50/8");
  EXPECT_EQ(p->Model(), p->WireTypeDesc());
  EXPECT_EQ(p->Material(), "Сталеалюминий");
  EXPECT_EQ(p->Section(), 50.0);

  const int bare = ObjectRow(potAirLinePiece, 0, "Без пролетов");
  Exec(QString("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Длина) VALUES (%1, 999)").arg(bare));
  EXPECT_EQ(Load(bare).As<IPowerAirLinePiece>()->Length(), 999.0);
}

// The phases decide which parameter sets a save writes. Without phases only the whole-piece set 10
// goes to the row and the set for phase A is stored as NULL; with phases the sets per phase are
// written and the whole-piece column is not touched.
TEST_F(LinesTest, PiecePhaseSetsAreStoredOnlyWithPhases) {
  ComPtr<IPowerAirLinePiece> p = New(potAirLinePiece).As<IPowerAirLinePiece>();
  p->SetWireTypeID(1);
  p->SetWireParamID(10);
  p->SetWireParamAID(11);
  p->Post();
  const int id = p->Id();
  const QString row = QString("SELECT %1 FROM Отрезок_ВЛЭП WHERE Код_отрезка = %2");
  EXPECT_EQ(Text(row.arg("Код_параметра_провода_A").arg(id)), "<null>");
  EXPECT_EQ(Text(row.arg("Код_параметра_провода").arg(id)), "10");

  p->SetPhases(8 | 4 | 2 | 1);
  p->SetWireParamBID(12);
  p->Post();
  // Set 11 was chosen before the first save and not written then, but the object kept it, so it
  // reaches the row once phases are set.
  EXPECT_EQ(Text(row.arg("Код_параметра_провода_A").arg(id)), "11");
  EXPECT_EQ(Text(row.arg("Код_параметра_провода_B").arg(id)), "12");
  EXPECT_EQ(Text(row.arg("Фазы").arg(id)), "15");
  // With phases the whole-piece set is left as stored.
  EXPECT_EQ(Text(row.arg("Код_параметра_провода").arg(id)), "10");

  ComPtr<IPowerObject> loaded = Load(id);
  ComPtr<IPowerAirLinePiece> l = loaded.As<IPowerAirLinePiece>();
  // The counts come from the sets: 2 wires from set 11 and 3 from set 12. Phase C has no set yet
  // and gives 0. R0 is still answered by the whole-piece set 10.
  EXPECT_EQ(l->WireCountA(), 2);
  EXPECT_EQ(l->WireCountB(), 3);
  EXPECT_EQ(l->WireCountC(), 0);
  EXPECT_EQ(l->R0(), 0.603);
  EXPECT_EQ(l->PerformanceUnomID(), 8);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Количество_проводов_A"))).ToInteger(), 2);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Фазы"))).ToInteger(), 15);
  loaded->SetProperties(TVariant(QStringLiteral("Код_параметра_провода_C")), TVariant(QStringLiteral("10")));
  // Putting a set by its property takes effect at once, without a save: set 10 has one wire.
  EXPECT_EQ(l->WireCountC(), 1);
}

TEST_F(LinesTest, PieceWithoutPhasesDropsTheOldWiresParametersOnANewWireType) {
  ComPtr<IPowerAirLinePiece> p = New(potAirLinePiece).As<IPowerAirLinePiece>();
  p->SetWireTypeID(1);
  p->SetWireParamID(10);
  p->Post();
  const int id = p->Id();
  EXPECT_EQ(p->R0(), 0.603);

  p->SetWireTypeID(2);
  // Choosing another wire type clears the parameter set, since set 10 was picked for the old wire.
  // The material follows the new type immediately.
  EXPECT_EQ(p->WireParamID(), 0);
  EXPECT_EQ(p->Material(), "Алюминий");
  // The old set answers until the piece is saved or a set is chosen.
  EXPECT_EQ(p->R0(), 0.603);
  p->Post();
  EXPECT_EQ(p->R0(), 0.0);
  // The cleared set is stored as NULL, and a piece loaded from that row reads it as 0 with zero
  // electrical values.
  EXPECT_EQ(Text(QString("SELECT Код_параметра_провода FROM Отрезок_ВЛЭП WHERE Код_отрезка = %1").arg(id)), "<null>");
  ComPtr<IPowerAirLinePiece> loaded = Load(id).As<IPowerAirLinePiece>();
  EXPECT_EQ(loaded->WireParamID(), 0);
  EXPECT_EQ(loaded->R0(), 0.0);
  EXPECT_EQ(loaded->Imax(), 0.0);
  EXPECT_EQ(loaded->WireTypeID(), 2);
}

// The same rule as for a net: with only the common row the piece loads with Id 0, and that row is
// left in place.
TEST_F(LinesTest, PieceWithoutItsRowLoadsAsAbsent) {
  const int id = ObjectRow(potAirLinePiece, 0);
  ComPtr<IPowerObject> p = LoadAs(potAirLinePiece, id);
  EXPECT_EQ(p->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
}

// ---- Cable segments ----

TEST_F(LinesTest, SegmentKeepsItsPhasesOnlyUnderAPointFourKilovoltOwner) {
  // Phases are a bit mask, here 8 | 2 = 10. Under a 0.4 kV owner the 10 is stored and read back;
  // under a 10 kV owner the save writes NULL, which reads as 0.
  struct TCase {
    int32_t OwnerClass;
    const char* Stored;
    uint32_t Read;
  } cases[] = {{uClass0_4, "10", 10}, {uClass10, "<null>", 0}};
  for (const TCase& c : cases) {
    const int owner = NetRow(1 << c.OwnerClass);
    ComPtr<IPowerObject> o = New(potCableSegment, owner);
    ComPtr<IPowerCableSegment> s = o.As<IPowerCableSegment>();
    // The segment takes its voltage class from the owner even before it is saved.
    EXPECT_EQ(o->UnomID(), c.OwnerClass);
    s->SetPhases(8 | 2);
    s->Post();
    EXPECT_EQ(Text(QString("SELECT Фазы FROM Отрезок_кабеля WHERE Код_отрезка_кабеля = %1").arg(o->Id())),
              c.Stored)
        << c.OwnerClass;
    EXPECT_EQ(Load(o->Id()).As<IPowerCableSegment>()->Phases(), c.Read) << c.OwnerClass;
  }
}

TEST_F(LinesTest, SegmentRowRoundTripWithParallelCountAndLayingConditions) {
  ComPtr<IPowerObject> o = New(potCableSegment);
  ComPtr<IPowerCableSegment> s = o.As<IPowerCableSegment>();
  s->SetCableTypeID(5);
  EXPECT_EQ(s->CableTypeDesc(), "ААБл 3x95");
  EXPECT_EQ(s->Section(), 95.0);
  EXPECT_EQ(s->Material(), "Алюминий");
  s->SetLength(412.5);
  s->SetImax(240);
  s->SetImaxW(270);
  // A new segment has a parallel count of 0, and the save turns it into 1 both in the object and
  // in the row.
  EXPECT_EQ(s->ParallelCount(), 0);
  EXPECT_EQ(s->LayoutTypeString(), "(неизвестно)");
  s->Post();
  const int id = o->Id();
  EXPECT_EQ(s->ParallelCount(), 1);
  const QString row = QString("SELECT %1 FROM Отрезок_кабеля WHERE Код_отрезка_кабеля = %2");
  EXPECT_EQ(Text(row.arg("Количество_параллельных").arg(id)), "1");
  EXPECT_EQ(Text(row.arg("Код_условий_прокладки").arg(id)), "<null>");

  ComPtr<IPowerObject> loaded = Load(id);
  ComPtr<IPowerCableSegment> l = loaded.As<IPowerCableSegment>();
  // Laying conditions that were never chosen are stored as NULL and come back as -1, not as 0.
  EXPECT_EQ(l->LayoutTypeID(), -1);
  EXPECT_EQ(l->Length(), 412.5);
  EXPECT_EQ(l->ImaxW(), 270.0);
  EXPECT_EQ(l->R0(), 0.32);
  EXPECT_EQ(loaded->PropertyCount(), 32);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Материал"))).ToString(), "Алюминий");

  loaded->SetProperties(TVariant(QStringLiteral("Код_условий_прокладки")), TVariant(int32_t(3)));
  EXPECT_EQ(l->LayoutTypeString(), "В земле");
  loaded->SetProperties(TVariant(QStringLiteral("Количество_параллельных")), TVariant(QStringLiteral("2")));
  loaded->Post();
  EXPECT_EQ(Text(row.arg("Код_условий_прокладки").arg(id)), "3");
  EXPECT_EQ(Text(row.arg("Количество_параллельных").arg(id)), "2");

  // Another writer of the kind row alone raises the segment's version: a
  // copy read before it is refused and writes nothing. Unchanged -1 leaves
  // the stored conditions; 0 stores NULL.
  Exec(QString("UPDATE Отрезок_кабеля SET Код_условий_прокладки = NULL WHERE Код_отрезка_кабеля = %1").arg(id));
  // This copy is read while the conditions are NULL, then the row is changed behind its back. Its
  // Post must throw before anything is written, so the length stays 412.5 and the other writer's 3
  // survives. Only a copy loaded afterwards can save the new length.
  ComPtr<IPowerObject> again = Load(id);
  Exec(QString("UPDATE Отрезок_кабеля SET Код_условий_прокладки = 3 WHERE Код_отрезка_кабеля = %1").arg(id));
  again.As<IPowerCableSegment>()->SetLength(1);
  EXPECT_THROW(again->Post(), EPowerObjectChanged);
  EXPECT_EQ(Text(row.arg("Код_условий_прокладки").arg(id)), "3");
  EXPECT_EQ(Text(row.arg("Длина").arg(id)), "412.5");
  again = Load(id);
  again.As<IPowerCableSegment>()->SetLength(1);
  again->Post();
  EXPECT_EQ(Text(row.arg("Код_условий_прокладки").arg(id)), "3");
  again.As<IPowerCableSegment>()->SetLayoutTypeID(0);
  again->Post();
  EXPECT_EQ(Text(row.arg("Код_условий_прокладки").arg(id)), "<null>");

  // A read-only property changes nothing but counts as a change.
  ComPtr<IPowerObject> fresh = Load(id);
  fresh->SetProperties(TVariant(int32_t(18)), TVariant(QStringLiteral("другое")));
  EXPECT_TRUE(fresh->Modified());
  EXPECT_EQ(fresh->Properties(TVariant(int32_t(18))).ToString(), "ААБл 3x95");
}

// ---- Automation ----

TEST_F(LinesTest, EveryClassAnswersItsOwnMembersByName) {
  struct TCase {
    PowerObjectTypesConstants Type;
    const char* Member;
    TVariant Expected;
  } cases[] = {
      {potPowerNet, "Unoms", TVariant(false)},
      {potAirSpan, "WireTypeID", TVariant(int32_t(0))},
      {potAirLinePiece, "WireCountN", TVariant(int32_t(0))},
      {potCableSegment, "ParallelCount", TVariant(int32_t(0))},
      {potSupport, "HasAnchorPlate", TVariant(false)},
      {potRopeSegment, "Support2ID", TVariant(int32_t(0))},
      {potCableMuff, "Thickness", TVariant(0.0)},
      {potPortal, "BasisesCount", TVariant(int32_t(0))},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ObjectKindNumber(c.Type));
    ComPtr<IPowerObject> o = New(c.Type);
    IDispatch* d = o.get();
    // Unoms is indexed by a voltage class and needs an argument; the other members take none.
    const TVariantArgs args = c.Type == potPowerNet ? TVariantArgs{TVariant(int32_t(uClass10))} : TVariantArgs{};
    // Compared as text, so one table can hold boolean, integer and floating expectations.
    EXPECT_EQ(OleGetProperty(d, QString::fromLatin1(c.Member), args).ToString(), c.Expected.ToString());
    EXPECT_EQ(OleGetProperty(d, QStringLiteral("Id")).ToInteger(), -1);
    EXPECT_EQ(OleGetProperty(d, QStringLiteral("PropertyCount")).ToInteger(), o->PropertyCount());
  }
  // Line-bound objects find no enclosing line outside the tree.
  ComPtr<IPowerObject> segment = New(potCableSegment);
  // Posting gives the segment a real row, so the -1 below means that no line encloses it, not that
  // the object is unknown.
  segment->Post();
  EXPECT_EQ(OleCallMethod(segment.get(), QStringLiteral("GetParentLineID"), {TVariant(int32_t(uClass10))}).ToInteger(),
            -1);
  EXPECT_FALSE(segment.As<IPowerCableSegment>()->GetParentLineObject(uClass10));
}

// ---- Registration ----

TEST(LinesRegistration, ClassesByTheInterfaceRule) {
  // Called twice on purpose: a repeated registration must not add a second factory, which is why
  // the loop below counts the matches and requires exactly one.
  RegisterLinesPowerClasses();
  RegisterLinesPowerClasses();
  struct TCase {
    TGUID ClassID;
    const char* Name;
  } cases[] = {{"{64110073-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerNet"},
               {"{64110079-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerAirSpan"},
               {"{64110077-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerAirLinePiece"},
               {CoClassID(own_iids::IID_IPowerCableSegment), "PowerCableSegment"},
               {CoClassID(own_iids::IID_IPowerSupport), "PowerSupport"},
               {CoClassID(own_iids::IID_IPowerRope), "PowerRope"},
               {CoClassID(own_iids::IID_IPowerMuff), "PowerMuff"},
               {CoClassID(own_iids::IID_IPowerPortal), "PowerPortal"}};
  for (const TCase& c : cases) {
    int found = 0;
    for (TComObjectFactory* f : ComClassManager().Factories())
      if (f->ClassID() == c.ClassID) ++found;
    ASSERT_EQ(found, 1) << c.Name;
    TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(c.ClassID);
    EXPECT_EQ(f->ClassName(), QString::fromLatin1(c.Name));
    // With ciInternal, the classes are meant to be created from inside the program only, not by
    // outside COM clients.
    EXPECT_EQ(f->Instancing(), ciInternal);
  }
}

}  // namespace
}  // namespace tavex
