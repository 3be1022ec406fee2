/*
 * Runs the line export against a test database: a test creates lines, pieces, cable segments or
 * supports, passes one object to WriteLineObject through the fixture's Export and reads the
 * feature's fields back. Layers with different field sets show what is written and what is passed
 * over, and the layer's Modified flag shows whether a write took place at all. One test instead
 * drives RunCircuitExport over a map with linked features. Expected numbers are written with a dot
 * and then switched to the locale's separator, since the exported texts use that one.
 */
#include "reports/export/line_export.h"

#include <gtest/gtest.h>

#include "core/text/number_text.h"
#include "db/types/voltage_classes.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "objects/lines/power_line_test_support.h"
#include "plugin/core/map_settings.h"
#include "reports/export/circuit_layers.h"

namespace tavex {
namespace {

using host::TFieldDef;
using host::TGeometryType;
using host::THostFeature;
using host::THostLayer;

// The fields of pieces and cable segments, plus "Kept", which the export does not write.
// WholeLineLayer adds the two that only whole lines use.
const char* const kAllFields[] = {"U",          "R",        "X",             "G",    "B",   "Imax",
                                  "Name",       "ShortName", "WithParams",   "InsCount", "InsParameters",
                                  "Type",       "Kept"};

// A calculation layer with the given fields; every feature's "Kept" holds 5.
ComPtr<THostLayer> Layer(std::initializer_list<const char*> Fields) {
  // The last argument, 3, is the number by which the map test refers to this layer in its settings
  // and in the list of chosen layers.
  auto layer = MakeComObject<THostLayer>(QStringLiteral("Расчётный слой"), 1, 3);
  for (const char* f : Fields) layer->AddFieldDef(TFieldDef{QString::fromUtf8(f), 2});
  return layer;
}

ComPtr<THostLayer> AllFieldsLayer() {
  // An initializer_list cannot be made from an array, so the layer starts without fields and the
  // loop adds them.
  auto layer = Layer({});
  for (const char* f : kAllFields) layer->AddFieldDef(TFieldDef{QString::fromUtf8(f), 2});
  return layer;
}

ComPtr<THostFeature> Feature(THostLayer* Layer) {
  auto f = Layer->AddFeature(1, TGeometryType::Polyline, {QPointF(0, 0), QPointF(1, 0)});
  // Set before the export, so that a test can check that a field outside the export's list keeps
  // its value.
  f->SetValueOf(QStringLiteral("Kept"), 5.0);
  return f;
}

QString FieldText(THostFeature* F, const char* Field) { return F->ValueOf(QString::fromUtf8(Field)).ToString(); }
double Number(THostFeature* F, const char* Field) { return F->ValueOf(QString::fromUtf8(Field)).ToDouble(); }

class LineExport : public lines_test::TLineDatabaseTest {
 protected:
  // Writes the object into a new feature of the layer.
  ComPtr<THostFeature> Export(THostLayer* L, int ObjectID, TExportStep Expected = TExportStep::Written) {
    auto f = Feature(L);
    // Saving clears the changes made by adding the feature and setting "Kept". Without it Modified
    // would be true even when the export wrote nothing.
    L->Save();
    ComPtr<IPowerObject> object = Lines->ObjectByID(ObjectID);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. The
    // feature is returned even when the step differs.
    EXPECT_EQ(WriteLineObject(f.get(), object.get()), Expected);
    return f;
  }
};

// The two pieces take the two forms of the display name: one lies directly under the line, the
// other under a line segment of it.
TEST_F(LineExport, AirLinePiecesOfALineAndOfALineSegment) {
  const int line = Line(potLine10, 0, QStringLiteral("Л-12"));
  Exec(QStringLiteral("UPDATE Объект SET Альтернативное_наименование = 'Ф12' WHERE Код_объекта = %1").arg(line));
  // The pair 1, 10 yields the wire "АС-70/11" with R0 0.2, X0 0.4, b0 2.8, g0 0.01 and 300 A; the
  // pair 2, 11 below yields "А-50" with neither a current limit nor a g0.
  const int piece = Piece(line, 1, 10, 1500);
  const int segment = Line(potLineSegment, line, QStringLiteral("Уч.1"));
  const int segmentPiece = Piece(segment, 2, 11, 250);
  auto layer = AllFieldsLayer();
  auto f = Export(layer.get(), piece);
  EXPECT_DOUBLE_EQ(Number(f.get(), "U"), VoltageClassToKV(Lines->ObjectByID(piece)->UnomID()));
  EXPECT_DOUBLE_EQ(Number(f.get(), "R"), 0.2 * 1500 / 1000);
  EXPECT_DOUBLE_EQ(Number(f.get(), "X"), 0.4 * 1500 / 1000);
  EXPECT_DOUBLE_EQ(Number(f.get(), "G"), 0.01 * 1500 / 1000);
  EXPECT_DOUBLE_EQ(Number(f.get(), "B"), 2.8 * 1500 / 1000);
  EXPECT_DOUBLE_EQ(Number(f.get(), "Imax"), 300);
  EXPECT_EQ(FieldText(f.get(), "Name"), QStringLiteral("Л-12(отрезок Отрезок)"));
  EXPECT_EQ(FieldText(f.get(), "ShortName"), QStringLiteral("Ф12"));
  // An automation boolean stores true as -1, not as 1.
  EXPECT_EQ(f->ValueOf(QStringLiteral("WithParams")).ToWordBool(), -1);
  EXPECT_EQ(f->ValueOf(QStringLiteral("InsCount")).ToInteger(), 1);
  const QChar d = LocaleDecimalSeparator();
  // 1500 m appear as 1.5 km, and b0 (2.8) comes before g0 (0.01). The closing 1;1;0;0 is the fixed
  // part for wires.
  EXPECT_EQ(FieldText(f.get(), "InsParameters"),
            QStringLiteral("%1;АС-70/11;1.5;300;0.2;0.4;2.8;0.01;1;1;0;0;").arg(piece).replace(u'.', d));
  EXPECT_EQ(FieldText(f.get(), "Type"), QStringLiteral("АС-70/11 - 1.5 км").replace(u'.', d));
  EXPECT_DOUBLE_EQ(Number(f.get(), "Kept"), 5);
  EXPECT_TRUE(layer->Modified());

  auto g = Export(layer.get(), segmentPiece);
  EXPECT_EQ(FieldText(g.get(), "Name"), QStringLiteral("Л-12(Уч.1 отрезок Отрезок)"));
  // The missing limit and g0 are printed as 0 and not left out, which keeps all twelve columns in
  // place.
  EXPECT_EQ(FieldText(g.get(), "InsParameters"),
            QStringLiteral("%1;А-50;0.25;0;0.3;0.42;2.7;0;1;1;0;0;").arg(segmentPiece).replace(u'.', d));
}

// First a piece without an owner, which is named after itself and gets no short name. Then a layer
// without "Name": the display name step stops at once, so "ShortName" stays empty although the
// layer has that field.
TEST_F(LineExport, PieceWithoutALineOwnerAndLayerWithoutName) {
  const int piece = Piece(0, 1, 10, 1000);
  auto layer = AllFieldsLayer();
  auto f = Export(layer.get(), piece);
  EXPECT_EQ(FieldText(f.get(), "Name"), QStringLiteral("Отрезок"));
  EXPECT_TRUE(f->ValueOf(QStringLiteral("ShortName")).IsEmpty());

  const int line = Line(potLine10, 0, QStringLiteral("Л-1"));
  auto bare = Layer({"R", "ShortName", "Kept"});
  auto g = Export(bare.get(), Piece(line, 1, 10, 1000));
  // The layer lacks most of the collected fields. The step is still Written and the fields it does
  // have are filled: 0.2 per km over 1000 m.
  EXPECT_DOUBLE_EQ(Number(g.get(), "R"), 0.2);
  EXPECT_TRUE(g->ValueOf(QStringLiteral("ShortName")).IsEmpty());
}

TEST_F(LineExport, CableSegmentsTakeTheInsertionFromTheirCableType) {
  const int line = Line(potLine10, 0, QStringLiteral("КЛ-3"));
  // After the line come the length in metres, the number of parallel cables, the laying condition
  // and the segment's own normal and winter limits. The second segment is given no limits.
  const int segment = CableSegment(line, 2000, 2, 1, 180, 210);  // "В земле"
  const int underWater = CableSegment(line, 500, 1, 4);         // "Под водой": no code of its own
  auto layer = AllFieldsLayer();
  const QChar d = LocaleDecimalSeparator();

  auto f = Export(layer.get(), segment);
  ComPtr<IPowerCableSegment> s = Lines->ObjectByID(segment).As<IPowerCableSegment>();
  // 2000 m are 2 km, so the totals are twice the segment's own per-kilometre values. These are
  // read from the object because the list below shows the cable type's values instead.
  EXPECT_DOUBLE_EQ(Number(f.get(), "R"), s->R0() * 2);
  EXPECT_DOUBLE_EQ(Number(f.get(), "B"), s->b0() * 2);
  EXPECT_DOUBLE_EQ(Number(f.get(), "Imax"), 180);
  EXPECT_EQ(FieldText(f.get(), "Name"), QStringLiteral("КЛ-3(кабель Отрезок кабеля)"));
  // 180 and 210 are the segment's own limits, while 0.5, 0.1, 50 and 0.02 belong to the cable
  // type. The laying code 0 stands for "В земле", the next 0 marks a cable and the final 2 is the
  // number of parallel cables.
  EXPECT_EQ(FieldText(f.get(), "InsParameters"),
            QStringLiteral("%1;ААБл 3x95;2;180;0.5;0.1;50;0.02;0;0;210;2;").arg(segment).replace(u'.', d));
  EXPECT_EQ(FieldText(f.get(), "Type"), QStringLiteral("ААБл 3x95 - 2 км"));

  auto g = Export(layer.get(), underWater);
  const QStringList values = FieldText(g.get(), "InsParameters").split(u';');
  // Twelve values and the empty part behind the last ";". ASSERT stops the test here before the
  // indexing below could go out of range.
  ASSERT_EQ(values.size(), 13);
  // Without a limit of its own the field reads 0 and the insertion the cable type's.
  EXPECT_DOUBLE_EQ(Number(g.get(), "Imax"), 0);
  EXPECT_EQ(values[3], QStringLiteral("999"));
  // Index 8 is the laying code. "Под водой" is not among the four known texts, so it gives -1.
  EXPECT_EQ(values[8], QStringLiteral("-1"));
}

// A support matches none of the exported types, so WriteLineObject returns before any field is
// collected and the layer stays unmodified.
TEST_F(LineExport, OtherObjectsAreCountedWithoutFields) {
  auto layer = AllFieldsLayer();
  auto f = Export(layer.get(), Support(0, QStringLiteral("1")), TExportStep::Counted);
  EXPECT_TRUE(f->ValueOf(QStringLiteral("R")).IsEmpty());
  EXPECT_FALSE(layer->Modified());
}

// A layer of whole lines, with every field the line writer knows.
ComPtr<THostLayer> WholeLineLayer() {
  auto layer = AllFieldsLayer();
  for (const char* f : {"LineName", "GroupedModels"}) layer->AddFieldDef(TFieldDef{QString::fromUtf8(f), 1});
  return layer;
}

QStringList TextLines(const QString& Text) { return Text.split(QStringLiteral("\r\n")); }

// The insertions cover the different sources of a limit: the wire's parameters, the cable
// segment's own values, the calculator and the cable type. The mix also shows that both kinds
// share one list and that equal models are summed.
TEST_F(LineExport, WholeLineWithItsPiecesAndCables) {
  const int line = Line(potLine10, 0, QStringLiteral("Л-7"));
  Exec(QStringLiteral("UPDATE Объект SET Альтернативное_наименование = 'Ф7' WHERE Код_объекта = %1").arg(line));
  const int piece = Piece(line, 1, 10, 1500);
  const int ground = CableSegment(line, 2000, 2, 1, 180, 210);  // "В земле", limits of its own
  const int pipe = CableSegment(line, 500, 1, 3);                // "В трубе": the computed limits
  const int water = CableSegment(line, 250, 1, 4);               // "Под водой": the cable type's
  auto layer = WholeLineLayer();
  auto f = Export(layer.get(), line);
  ComPtr<IPowerLine> l = LineOf(line);
  // The export recomputes the line before reading its totals. The same is done here, so that both
  // sides of the comparisons below are taken after a recomputation.
  l->RecomputeParams();
  EXPECT_DOUBLE_EQ(Number(f.get(), "U"), l->UnomValue());
  EXPECT_DOUBLE_EQ(Number(f.get(), "R"), l->R());
  EXPECT_DOUBLE_EQ(Number(f.get(), "X"), l->X());
  EXPECT_DOUBLE_EQ(Number(f.get(), "Imax"), l->Imax());
  EXPECT_EQ(FieldText(f.get(), "LineName"), QStringLiteral("Л-7"));
  EXPECT_EQ(FieldText(f.get(), "ShortName"), QStringLiteral("Ф7"));
  EXPECT_EQ(FieldText(f.get(), "Name"), QString());
  EXPECT_EQ(f->ValueOf(QStringLiteral("WithParams")).ToWordBool(), -1);
  EXPECT_EQ(f->ValueOf(QStringLiteral("InsCount")).ToInteger(), 4);
  // Column by column: ids, models, km, Imax, R0, X0, B0, G0, laying, wire,
  // winter Imax, parallel cables; the pieces first, then the cables in the
  // server's order. The pipe cable's limits come from the current catalogue
  // (205 A in the ground, 0.8 in a pipe, 1.1 in winter).
  const QChar d = LocaleDecimalSeparator();
  // Keyed by id, so the check does not depend on the order in which the cables come back. The pipe
  // row follows from 205 * 0.8 = 164 and 164 * 1.1 = 180.4. The water row has the cable type's 999
  // as its normal limit and 0 for winter.
  const QMap<int, QString> expected{
      {piece, QStringLiteral("АС-70/11;1.5;300;0.2;0.4;2.8;0.01;1;1;0;0")},
      {ground, QStringLiteral("ААБл 3x95;2;180;0.5;0.1;50;0.02;0;0;210;2")},
      {pipe, QStringLiteral("ААБл 3x95;0.5;164;0.5;0.1;50;0.02;2;0;180.4;1")},
      {water, QStringLiteral("ААБл 3x95;0.25;999;0.5;0.1;50;0.02;-1;0;0;1")},
  };
  const QStringList values = FieldText(f.get(), "InsParameters").split(u';');
  // Four entries in twelve columns give 48 values, and the final ";" adds an empty part: 49.
  ASSERT_EQ(values.size(), 12 * 4 + 1);
  EXPECT_EQ(values[0], QString::number(piece));
  QStringList listing;
  for (int i = 0; i < 4; ++i) {
    QStringList row;
    // Column c starts at c * 4, so entry i has its value at c * 4 + i: the length of the second
    // entry is at 2 * 4 + 1 = 9. The loop begins at 1 because the id already served as the key.
    for (int c = 1; c < 12; ++c) row << values[c * 4 + i];
    EXPECT_EQ(row.join(u';'), QString(expected.value(values[i].toInt())).replace(u'.', d)) << i;
    listing << row[0] + QStringLiteral(" - ") + QString::number(row[1].replace(d, u'.').toDouble() * 1000) +
                   QStringLiteral(" м");
  }
  EXPECT_EQ(FieldText(f.get(), "Type"), listing.join(QStringLiteral("\r\n")));
  // Cables of one model are summed into one line.
  QStringList grouped = TextLines(FieldText(f.get(), "GroupedModels"));
  // The grouping query sets no order, so the lines are sorted before the comparison. The cables
  // add up as 2000 + 500 + 250 = 2750 m.
  grouped.sort();
  EXPECT_EQ(grouped, QStringList({QStringLiteral("ААБл 3x95 - 2750 м"), QStringLiteral("АС-70/11 - 1500 м")}));
  EXPECT_DOUBLE_EQ(Number(f.get(), "Kept"), 5);
  EXPECT_TRUE(layer->Modified());
}

TEST_F(LineExport, OnlyLeafLinesAndLineSegmentsAreWritten) {
  const int parent = Line(potLine10, 0, QStringLiteral("Л-8"));
  Exec(QStringLiteral("UPDATE Объект SET Альтернативное_наименование = 'Ф8' WHERE Код_объекта = %1").arg(parent));
  const int segment = Line(potLineSegment, parent, QStringLiteral("Уч.2"));
  const int empty = Line(potLine10, 0, QStringLiteral("Л-9"));
  const int lone = Line(potLineSegment, 0, QStringLiteral("Уч.3"));
  auto layer = WholeLineLayer();

  // A line made of line segments is rejected: nothing written.
  auto rejected = Export(layer.get(), parent, TExportStep::Rejected);
  EXPECT_TRUE(rejected->ValueOf(QStringLiteral("LineName")).IsEmpty());
  EXPECT_TRUE(rejected->ValueOf(QStringLiteral("InsCount")).IsEmpty());
  // Export saves the layer before it calls the writer, so a clear flag shows that the rejection
  // itself changed nothing.
  EXPECT_FALSE(layer->Modified());

  // So is a line with a sub-line of its own type; the sub-line is written.
  const int upper = Line(potLine10, 0, QStringLiteral("Л-10"));
  const int lower = Line(potLine10, upper, QStringLiteral("Л-10/1"));
  Export(layer.get(), upper, TExportStep::Rejected);
  EXPECT_FALSE(layer->Modified());
  EXPECT_EQ(FieldText(Export(layer.get(), lower).get(), "LineName"), QStringLiteral("Л-10/1"));

  // A line segment has "Name" for itself and takes "LineName" and "ShortName" from the line above.
  auto s = Export(layer.get(), segment);
  EXPECT_EQ(FieldText(s.get(), "Name"), QStringLiteral("Уч.2"));
  EXPECT_EQ(FieldText(s.get(), "LineName"), QStringLiteral("Л-8"));
  EXPECT_EQ(FieldText(s.get(), "ShortName"), QStringLiteral("Ф8"));

  // A line with no pieces or cables is a leaf and is written: its count is 0 and its lists are
  // empty texts.
  auto e = Export(layer.get(), empty);
  EXPECT_EQ(e->ValueOf(QStringLiteral("InsCount")).ToInteger(), 0);
  EXPECT_EQ(FieldText(e.get(), "InsParameters"), QString());
  EXPECT_EQ(FieldText(e.get(), "Type"), QString());
  EXPECT_EQ(FieldText(e.get(), "GroupedModels"), QString());

  // A segment without a line above it: its name only.
  auto o = Export(layer.get(), lone);
  EXPECT_EQ(FieldText(o.get(), "Name"), QStringLiteral("Уч.3"));
  EXPECT_TRUE(o->ValueOf(QStringLiteral("LineName")).IsEmpty());
  EXPECT_TRUE(o->ValueOf(QStringLiteral("ShortName")).IsEmpty());
}

// Map features are linked to objects by GUID, not by id. An unknown id gives an empty string.
QString GuidOf(int ObjectID) {
  QSqlQuery q(testing::Database());
  q.exec(QStringLiteral("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(ObjectID));
  return q.next() ? q.value(0).toString() : QString();
}

// The same piece is linked on two layers, but only layer 3 is chosen. The chosen layer also holds
// a support, a link to no existing object and a feature without a link, to show which of them
// enter the totals.
TEST_F(LineExport, RunOverTheChosenLayersOfAMap) {
  const int line = Line(potLine10, 0, QStringLiteral("Л-5"));
  const int piece = Piece(line, 1, 10, 1000);
  const int support = Support(line, QStringLiteral("1"));
  auto map = MakeComObject<host::THostMap>();
  auto chosen = AllFieldsLayer();
  auto other = MakeComObject<THostLayer>(QStringLiteral("Другой"), 1, 4);
  other->AddFieldDef(TFieldDef{QStringLiteral("R"), 2});
  map->AddLayer(chosen);
  map->AddLayer(other);
  auto link = [](THostLayer* L, const QString& Link) {
    auto f = L->AddFeature(1, TGeometryType::Polyline, {QPointF(0, 0), QPointF(1, 0)});
    f->SetLinkObject(true, Link);
    return f;
  };
  auto written = link(chosen.get(), GuidOf(piece));
  link(chosen.get(), GuidOf(support));  // counted, nothing to write
  link(chosen.get(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
  chosen->AddFeature(1, TGeometryType::Polyline, {QPointF(0, 0), QPointF(1, 0)});  // unlinked
  auto untouched = link(other.get(), GuidOf(piece));
  auto settings = MakeComObject<TMapSettings>();
  // Both layers receive the same settings, so the second one can stay empty only because it is not
  // among the chosen layers.
  for (int32_t seq : {3, 4})
    settings->AddLayerSetting(seq)->AddFeatureSetting(1)->AddObjectType(ObjectKindNumber(potAirLinePiece));

  std::array<bool, ekKindCount> ticked{};
  ticked[ekLines] = ticked[ekTransformers] = true;
  const TExportTotals totals =
      RunCircuitExport(Lines.get(), settings.get(), map.get(), {3}, ticked, [] { return true; });
  // The written piece and the support, which is counted without being written. The unknown GUID
  // and the unlinked feature add neither to the count nor to the failures.
  EXPECT_EQ(totals.Counts[ekLines], 2);
  EXPECT_EQ(totals.Failed, 0);
  EXPECT_DOUBLE_EQ(Number(written.get(), "R"), 0.2);
  EXPECT_TRUE(untouched->ValueOf(QStringLiteral("R")).IsEmpty());
  // Transformers are ticked but absent, and a ticked kind is still reported, with 0.
  EXPECT_EQ(ExportResultText(totals), QStringLiteral("Результаты экспорта:\r\nЛиний = 2\r\nТрансформаторов = 0"));

  // Now only transformers are ticked and there are none, so the message says that nothing was
  // exported, although both layers are chosen.
  ticked[ekLines] = false;
  EXPECT_EQ(ExportResultText(RunCircuitExport(Lines.get(), settings.get(), map.get(), {3, 4}, ticked,
                                              [] { return true; })),
            QStringLiteral("Данные ни одного объекта не были экспортированы!"));
}

TEST(CableLaying, Codes) {
  EXPECT_EQ(CableLayingCode(QStringLiteral("В земле")), 0);
  EXPECT_EQ(CableLayingCode(QStringLiteral("По воздуху")), 1);
  EXPECT_EQ(CableLayingCode(QStringLiteral("В трубе")), 2);
  EXPECT_EQ(CableLayingCode(QStringLiteral("В воде")), 3);
  // Differs from the known text only in the case of its first letter. The null string on the next
  // line matches nothing either.
  EXPECT_EQ(CableLayingCode(QStringLiteral("в воде")), -1);
  EXPECT_EQ(CableLayingCode(QString()), -1);
}

}  // namespace
}  // namespace tavex
