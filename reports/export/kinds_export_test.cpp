// The passes of transformers, compensating devices, loads, motors, switches,
// substations and sections over a stand-in map whose features are linked to
// a small network of the test database.

#include <QSqlQuery>
#include <cmath>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "db/module/test_support.h"
#include "db/types/voltage_classes.h"
#include "host/model/features.h"
#include "host/model/map.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/protection_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "plugin/core/map_settings.h"
#include "reports/export/circuit_layers.h"
#include "testing/report_fixture.h"

namespace tavex {
namespace {

using host::TFieldDef;
using host::TGeometryType;
using host::THostFeature;
using host::THostLayer;

// AddLayer registers the layer's feature setting under this number and Link creates features with
// it. The two must stay equal, or a linked feature would have no object types set for its
// definition.
constexpr int32_t kKindsDef = 1;

// A test moves in one direction: New makes an object, the test sets its values, Posted stores it,
// Guid reads back its key, AddLayer and Link put a feature with that key on the map, and Run
// exports. The expectations then read the feature's fields, not the objects. FSeq and FSeqs tie
// each layer to its setting and to the list the export walks.
class KindsExport : public reporttest::TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    FMap = MakeComObject<host::THostMap>();
    FSettings = MakeComObject<TMapSettings>();
    // The tap changers in these tests are given windings 1 and 2 through SetWindID, and these rows
    // cover both numbers.
    dbtest::AddDictionaryRows(QStringLiteral("Справочник_типов_регулируемых_обмоток"), {1, 2, 3});
  }

  // A new object of the type under Owner, to be given its values and posted.
  template <class I>
  ComPtr<I> New(PowerObjectTypesConstants Type, int32_t Owner, const char* Name) {
    ComPtr<IPowerObject> o = FInfo->AddObject(ObjectKindNumber(Type));
    // Owner 0 means an object at the top of the tree, so no owner is set. The switch outside every
    // substation and the section without one are made this way.
    if (Owner) o->SetOwnerID(Owner);
    o->SetName(QString::fromUtf8(Name));
    return o.As<I>();
  }
  // The id is read only after Post. Children and Guid need the id of a stored object, so an owner
  // has to go through here before anything is created under it.
  int32_t Posted(IPowerObject* O) {
    O->Post();
    return O->Id();
  }
  // For objects whose type, place and name are all that matters to the test. Anything with values
  // of its own goes through New, setters and Posted.
  int32_t Plain(PowerObjectTypesConstants Type, int32_t Owner, const char* Name) {
    return Posted(New<IPowerObject>(Type, Owner, Name).get());
  }
  // Reads the key from the table rather than from the object, so the object must already be
  // posted. An unknown id gives a null string instead of a test failure here.
  static QString Guid(int32_t Id) {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(Id));
    return q.next() ? q.value(0).toString() : QString();
  }

  // A calculation layer with the fields and the object types of its one
  // feature definition; every feature's "Kept" holds 5.
  ComPtr<THostLayer> AddLayer(const char* Name, std::initializer_list<const char*> Fields,
                              std::initializer_list<PowerObjectTypesConstants> Types) {
    // FSeq is raised before use, so the first layer gets 11. The same number goes to the layer, to
    // its setting below and to FSeqs, which is how the export can match them.
    auto layer = MakeComObject<THostLayer>(QString::fromUtf8(Name), 1, ++FSeq);
    for (const char* f : Fields) layer->AddFieldDef(TFieldDef{QString::fromUtf8(f), 2});
    // No test names this field among those it expects the export to write. Link fills it with 5,
    // so a changed value would show that the export touched a field that is not its own.
    layer->AddFieldDef(TFieldDef{QStringLiteral("Kept"), 2});
    FMap->AddLayer(layer);
    auto setting = FSettings->AddLayerSetting(FSeq)->AddFeatureSetting(kKindsDef);
    for (PowerObjectTypesConstants t : Types) setting->AddObjectType(ObjectKindNumber(t));
    // Layers are listed in the order of creation. The lost connection test depends on it when it
    // expects the second layer not to be reached.
    FSeqs.push_back(FSeq);
    return layer;
  }
  // The link is taken as plain text and is not checked against the database, so a test can also
  // pass a key that belongs to no object.
  ComPtr<THostFeature> Link(THostLayer* Layer, const QString& Link) {
    auto f = Layer->AddFeature(kKindsDef, TGeometryType::Point, {QPointF(0, 0)});
    f->SetLinkObject(true, Link);
    f->SetValueOf(QStringLiteral("Kept"), 5.0);
    return f;
  }
  TExportTotals Run(std::initializer_list<TExportKind> Kinds) {
    // The braces set every kind to false, so only the kinds passed in are exported. The callback
    // answers that the connection is still there, which makes a failing object a counted failure
    // rather than the end of the run.
    std::array<bool, ekKindCount> ticked{};
    for (TExportKind k : Kinds) ticked[k] = true;
    return RunCircuitExport(FInfo.get(), FSettings.get(), FMap.get(), FSeqs, ticked, [] { return true; });
  }

  ComPtr<host::THostMap> FMap;
  ComPtr<TMapSettings> FSettings;
  std::vector<int32_t> FSeqs;
  int32_t FSeq = 10;
};

double KindNumber(THostFeature* F, const char* Field) { return F->ValueOf(QString::fromUtf8(Field)).ToDouble(); }
QString KindText(THostFeature* F, const char* Field) { return F->ValueOf(QString::fromUtf8(Field)).ToString(); }
// Absent differs from zero: a tap position of 0 is a written value, while a transformer without a
// tap changer must leave "RP" empty. KindNumber alone is no proof that a field was left out.
bool KindAbsent(THostFeature* F, const char* Field) { return F->ValueOf(QString::fromUtf8(Field)).IsEmpty(); }

// No field of any feature of the layer holds an infinite or NaN number.
void ExpectFiniteFields(THostLayer* Layer) {
  for (const auto& f : Layer->AllFeatures())
    for (size_t j = 0; j < Layer->FieldDefs().size(); ++j) {
      // The field is read by its index, so "Kept" is covered too. Only doubles are tested, since
      // text, integers and empty values cannot hold an infinity or a NaN.
      const TVariant v = f->FieldValue(static_cast<int>(j));
      if (v.VarType() == varDouble) EXPECT_TRUE(std::isfinite(v.ToDouble())) << Layer->FieldDefs()[j].Name.toStdString();
    }
}

// One layer holds two-winding, three-winding and split-winding transformers, and its field list
// joins what the kinds need. This lets the test check both the values written and the fields that
// must stay empty for a given kind.
TEST_F(KindsExport, TransformersOfEachWindingKindWithTheirTapChangers) {
  // Type 2 differs from type 1 in its description and in Snom = 0. Snom is a divisor in both R and
  // X, so this row drives the case where neither can be computed.
  Exec("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание, Snom, Unom_ВН, Unom_НН, Uk, Iхх, "
       "Потери_ХХ, Потери_КЗ) VALUES (1, 'ТМ-400/10', 0.4, 10, 0.4, 4.5, 2.1, 0.95, 5.5), (2, 'ТМ-?', 0, 10, 0.4, 4.5, 2.1, "
       "0.95, 5.5)");
  Exec("INSERT INTO Спр_отпаек_двухобм_тр (Код_схемы_отпаек, Описание, Код_типа_трансформатора, "
       "ВН_число_переключ_плюс, ВН_число_переключ_минус, ВН_процент_отпайки_плюс, ВН_процент_отпайки_минус) VALUES "
       "(7, '±2x2.5%', 1, 2, 2, 2.5, 2.5)");
  Exec("INSERT INTO Справочник_трехобм_тр (Код_типа_трансформатора, Описание, Snom, Unom_ВН, Unom_СН, Unom_НН, "
       "Uк_ВН_СН, Uк_ВН_НН, Uк_СН_НН, Потери_КЗ_ВН_СН, Потери_КЗ_ВН_НН, Потери_КЗ_СН_НН, Iхх, Потери_ХХ) VALUES "
       "(1, 'ТДТН-25000/110', 25, 115, 38.5, 11, 10.5, 17, 6, 145, 150, 120, 0.7, 28)");
  // Only the medium side has steps in this scheme; the high side columns are left null. That goes
  // with the single tap changer on winding 2 below.
  Exec("INSERT INTO Спр_отпаек_трехобм_тр (Код_схемы_отпаек, Описание, СН_число_переключ_плюс, "
       "СН_число_переключ_минус, СН_процент_отпайки_плюс, СН_процент_отпайки_минус) VALUES (3, 'ПБВ СН', 2, 2, 2.5, "
       "2.5)");
  // The short-circuit voltage of the pair ВН and НН1 is left out on purpose, while the loss of
  // that pair, 80, is given. The checks on the second winding below rest on this gap.
  Exec("INSERT INTO Справочник_тр_расщ_обм (Код_типа_трансформатора, Описание, Snom, Unom_ВН, Unom_НН1, Unom_НН2, "
       "Uк_ВН_НН2, Потери_КЗ_ВН_НН1, Потери_КЗ_ВН_НН2) VALUES (1, 'ТРДН-25000/110', 25, 115, 10.5, 6.3, 10.5, 80, 120)");

  auto t2 = New<IPowerTransformer2W>(potTransformer2W, 0, "Т-1");
  t2->SetTransformerTypeID(1);
  t2->SetTappingSchemeID(7);
  // The transformer is posted before its tap changer because the regulator takes this id as its
  // owner.
  const int32_t t2id = Posted(t2.get());
  auto tap = New<IPowerFactorRegulator>(potPowerFactorRegulator, t2id, "РПН");
  tap->SetWindID(1);
  // The lowest position of a scheme with two steps each way, so the exported "RP" lands exactly on
  // 0.
  tap->SetRunPosition(-2);
  Posted(tap.get());
  // Without a tap changer and with no rated power: no "R", "X", "Kt" stays.
  auto bare = New<IPowerTransformer2W>(potTransformer2W, 0, "Т-2");
  bare->SetTransformerTypeID(2);
  const int32_t bareID = Posted(bare.get());

  auto t3 = New<IPowerTransformer3W>(potTransformer3W, 0, "Т-3");
  t3->SetTransformerTypeID(1);
  t3->SetTappingSchemeID(3);
  const int32_t t3id = Posted(t3.get());
  auto mv = New<IPowerFactorRegulator>(potPowerFactorRegulator, t3id, "ПБВ");
  mv->SetWindID(2);
  mv->SetRunPosition(1);
  Posted(mv.get());

  auto sw = New<IPowerTransformer3W>(potTransformerSW, 0, "Т-4");
  sw->SetTransformerTypeID(1);
  const int32_t swID = Posted(sw.get());
  // The type record as the object itself reports it. The expected ratios are built from it, so
  // they follow the object's own assignment of the low windings to Me and Lo.
  const Transformer3WTypeRecord swType = sw->TransformerType();

  auto layer = AddLayer("Трансформаторы",
                        {"Type", "S", "Uv", "Us", "Un", "Un2", "R", "X", "R2", "X2", "dP", "dQ", "dUPlus", "dUmin",
                         "Nplus", "Nmin", "RP", "RPv", "RPs", "Kt", "At", "Rv", "Rs", "Rn", "Xv", "Xs", "Xn",
                         "NplusS", "NminS", "dUplusS", "dUminS", "RegulationType", "Ktvn", "Ktvs", "Kt1", "Kt2"},
                        {potTransformer2W, potTransformer3W, potTransformerSW});
  auto f2 = Link(layer.get(), Guid(t2id));
  auto fb = Link(layer.get(), Guid(bareID));
  auto f3 = Link(layer.get(), Guid(t3id));
  auto fs = Link(layer.get(), Guid(swID));
  Link(layer.get(), Guid(Plain(potSubStation, 0, "ПС")));  // another kind: not counted

  const TExportTotals totals = Run({ekTransformers});
  EXPECT_EQ(totals.Counts[ekTransformers], 4);
  EXPECT_EQ(totals.Failed, 0);
  // A transformer with values missing is still counted among the four and is not a failure.
  // Incomplete is a separate count.
  EXPECT_EQ(totals.Incomplete, 1);

  EXPECT_EQ(KindText(f2.get(), "Type"), QStringLiteral("ТМ-400/10"));
  EXPECT_DOUBLE_EQ(KindNumber(f2.get(), "S"), 0.4);
  // The square of voltage over power times the loss, over 1000: 25 * 25 * 5.5 / 1000 = 3.4375. The
  // next line gives X as 4.5 * 100 / 0.4 / 100 = 11.25.
  EXPECT_DOUBLE_EQ(KindNumber(f2.get(), "R"), (10 / 0.4) * (10 / 0.4) * 5.5 / 1000);
  EXPECT_DOUBLE_EQ(KindNumber(f2.get(), "X"), 4.5 * 10 * 10 / 0.4 / 100);
  EXPECT_DOUBLE_EQ(KindNumber(f2.get(), "dQ"), 2.1 * 0.4 * 10);
  EXPECT_EQ(f2->ValueOf(QStringLiteral("Nmin")).ToInteger(), 2);
  EXPECT_DOUBLE_EQ(KindNumber(f2.get(), "dUPlus"), 2.5);
  // "RP" counts from the lowest step, not from the middle: the position plus the number of minus
  // steps. Here -2 + 2 = 0, and 0 is the bottom of the range.
  EXPECT_EQ(f2->ValueOf(QStringLiteral("RP")).ToInteger(), -2 + 2);
  // Two steps down of 2.5% lower the high side by 5%, so the ratio is 9.5 / 0.4 = 23.75. Without a
  // tap changer, as for the next transformer, it is the plain 10 / 0.4 = 25.
  EXPECT_DOUBLE_EQ(KindNumber(f2.get(), "Kt"), 10 * 0.95 / 0.4);

  EXPECT_TRUE(KindAbsent(fb.get(), "R"));
  EXPECT_TRUE(KindAbsent(fb.get(), "X"));
  EXPECT_TRUE(KindAbsent(fb.get(), "RP"));
  EXPECT_DOUBLE_EQ(KindNumber(fb.get(), "Kt"), 10 / 0.4);
  // The field still holds what Link put there, although other fields of this feature were left
  // empty by the export.
  EXPECT_DOUBLE_EQ(KindNumber(fb.get(), "Kept"), 5);

  // Pair losses 145, 150, 120 and voltages 10.5, 17, 6 split into windings.
  const double zb = 115.0 / 25 * 115 / 25;
  // A winding takes half of its two pairs less the third pair: (145 + 150 - 120) / 2 = 87.5 for
  // high, (145 + 120 - 150) / 2 = 57.5 for medium and (150 + 120 - 145) / 2 = 62.5 for low. Any
  // two of them add up to their pair again.
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Rv"), zb * 87.5 / 1000);
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Rs"), zb * 57.5 / 1000);
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Rn"), zb * 62.5 / 1000);
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Xv"), 10.75 * 115 * 115 / 25 / 100);
  // The split gives (10.5 + 6 - 17) / 2 = -0.25 for the medium winding. The negative reactance is
  // exported as it is; clamping it to 0 would make the pair voltages no longer add up.
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Xs"), -0.25 * 115 * 115 / 25 / 100);
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Xn"), 6.25 * 115 * 115 / 25 / 100);
  // 2 stands for a tap changer on the medium side alone. The split-winding transformer without one
  // gives 0, and the autotransformer with both gives 3.
  EXPECT_EQ(f3->ValueOf(QStringLiteral("RegulationType")).ToInteger(), 2);
  EXPECT_EQ(f3->ValueOf(QStringLiteral("RPs")).ToInteger(), 1 + 2);
  EXPECT_TRUE(KindAbsent(f3.get(), "RPv"));
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "dUplusS"), 2.5);
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Ktvn"), 115 / 11.0);
  // The medium side is one step up, 38.5 * 1.025 = 39.4625, which lowers this ratio to about
  // 2.914. "Ktvn" above stays 115 / 11, as neither of its windings is regulated.
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Ktvs"), 115 / (38.5 + 38.5 * 2.5 / 100));
  EXPECT_DOUBLE_EQ(KindNumber(f3.get(), "Us"), 38.5);

  // No short-circuit voltage between the high and the first low winding:
  // the second winding repeats the first.
  EXPECT_DOUBLE_EQ(sw->ShortCircuitLeakage_Hi_Me(), 80);
  EXPECT_DOUBLE_EQ(sw->Uk_Hi_Me(), 0);
  // zb was worked out for the three-winding type but holds here as well, since both types have 115
  // and 25 as voltage and power.
  EXPECT_DOUBLE_EQ(KindNumber(fs.get(), "R"), zb * sw->ShortCircuitLeakage_Hi_Lo() / 1000);
  EXPECT_GT(KindNumber(fs.get(), "X"), 0);
  // The repeat covers R2 too, even though the pair's own loss of 80 is known: a missing voltage
  // replaces both values, not just X2.
  EXPECT_DOUBLE_EQ(KindNumber(fs.get(), "R2"), KindNumber(fs.get(), "R"));
  EXPECT_DOUBLE_EQ(KindNumber(fs.get(), "X2"), KindNumber(fs.get(), "X"));
  EXPECT_DOUBLE_EQ(KindNumber(fs.get(), "Un2"), swType.Unom_Me);
  EXPECT_EQ(fs->ValueOf(QStringLiteral("RegulationType")).ToInteger(), 0);
  EXPECT_DOUBLE_EQ(KindNumber(fs.get(), "Kt1"), swType.Unom_Hi / swType.Unom_Lo);
  EXPECT_DOUBLE_EQ(KindNumber(fs.get(), "Kt2"), swType.Unom_Hi / swType.Unom_Me);
  // Covers the Snom = 0 transformer in particular, where a division that was not skipped would
  // leave an infinity in a field.
  ExpectFiniteFields(layer.get());
  EXPECT_TRUE(layer->Modified());
}

TEST_F(KindsExport, AnAutotransformerWithBothTapChangersAndOnePairLoss) {
  Exec("INSERT INTO Справочник_автотрансформаторов (Код_типа_трансформатора, Описание, Snom, Unom_ВН, Unom_СН, "
       "Unom_НН, Uк_ВН_СН, Uк_ВН_НН, Uк_СН_НН, Потери_КЗ_ВН_СН) VALUES (1, 'АТДЦТН-63000/220', 63, 230, 121, 11, 11, "
       "35, 22, 200)");
  // The two sides have different step counts and sizes, 2 of 1.5% and 3 of 2%, so a mix-up of the
  // sides changes the expected numbers.
  Exec("INSERT INTO Спр_отпаек_автотранс (Код_схемы_отпаек, Описание, Код_типа_трансформатора, "
       "ВН_число_переключ_плюс, ВН_число_переключ_минус, ВН_процент_отпайки_плюс, ВН_процент_отпайки_минус, "
       "СН_число_переключ_плюс, СН_число_переключ_минус, СН_процент_отпайки_плюс, СН_процент_отпайки_минус) VALUES "
       "(5, 'РПН ВН и СН', 1, 2, 2, 1.5, 1.5, 3, 3, 2, 2)");
  auto t = New<IPowerTransformer3W>(potAutoTransformer, 0, "АТ-1");
  t->SetTransformerTypeID(1);
  t->SetTappingSchemeID(5);
  const int32_t id = Posted(t.get());
  // High side at +1, then medium side at -1. The opposite signs make the two results differ: 1 + 2
  // = 3 for the high side and -1 + 3 = 2 for the medium one.
  for (auto [wind, position] : {std::pair{1, 1}, {2, -1}}) {
    auto r = New<IPowerFactorRegulator>(potPowerFactorRegulator, id, "РПН");
    r->SetWindID(wind);
    r->SetRunPosition(position);
    Posted(r.get());
  }
  auto layer = AddLayer("Автотрансформаторы", {"RP", "RPv", "RPs", "NplusV", "NminS", "RegulationType", "Rv", "Rs",
                                                "Rn", "Xv", "Ktvn", "Ktvs"},
                        {potAutoTransformer});
  auto f = Link(layer.get(), Guid(id));
  const TExportTotals totals = Run({ekTransformers});
  EXPECT_EQ(totals.Counts[ekTransformers], 1);
  EXPECT_EQ(f->ValueOf(QStringLiteral("RegulationType")).ToInteger(), 3);
  // One "RP", ending with the medium side's tap.
  EXPECT_EQ(f->ValueOf(QStringLiteral("RP")).ToInteger(), -1 + 3);
  // The layer does have both fields, so they are empty by choice of the export. A three-winding
  // transformer fills "RPs" for the same kind of tap changer.
  EXPECT_TRUE(KindAbsent(f.get(), "RPv"));
  EXPECT_TRUE(KindAbsent(f.get(), "RPs"));
  EXPECT_EQ(f->ValueOf(QStringLiteral("NplusV")).ToInteger(), 2);
  EXPECT_EQ(f->ValueOf(QStringLiteral("NminS")).ToInteger(), 3);
  // Only the high-high pair has a loss: half of it for the high winding,
  // nothing for the others.
  EXPECT_DOUBLE_EQ(KindNumber(f.get(), "Rv"), (230 / 63.0) * (230 / 63.0) * 100 / 1000);
  EXPECT_TRUE(KindAbsent(f.get(), "Rs"));
  EXPECT_TRUE(KindAbsent(f.get(), "Rn"));
  // The voltages of all three pairs are known, so the usual split applies: (35 + 11 - 22) / 2 =
  // 12, which gives about 100.76.
  EXPECT_DOUBLE_EQ(KindNumber(f.get(), "Xv"), (35 + 11 - 22) / 2.0 * 230 * 230 / 63 / 100);
  // The high side step is 3.45 up and the medium side drops by 2.42 to 118.58.
  const double dUv = 1 * 230 * 1.5 / 100, us = 121 - 121 * 2 / 100.0;
  EXPECT_DOUBLE_EQ(KindNumber(f.get(), "Ktvn"), (230 + dUv) / 11);
  // In an autotransformer the high side step moves the medium voltage as well, so dUv stands above
  // and below the line: 233.45 / 122.03, about 1.913. The three-winding case has no such term.
  EXPECT_DOUBLE_EQ(KindNumber(f.get(), "Ktvs"), (230 + dUv) / (us + dUv));
  ExpectFiniteFields(layer.get());
}

TEST_F(KindsExport, CapacitorBanksAndReactors) {
  // Type 2 has zero capacitance, which a reactance cannot be computed from.
  Exec("INSERT INTO Справочник_конденсаторов (Код_конденсатора, Описание, Unom, Емкость) VALUES (1, 'КС-10', 10.5, "
       "2), (2, 'КС-0', 6.3, 0)");
  Exec("INSERT INTO Справочник_токоограничивающих_реакторов (Код_типа_реактора, Описание, Unom, Inom, Xnom) VALUES "
       "(1, 'РБ-10-630', 10, 630, 0.35)");
  auto bank = New<IPowerCapacitorBank>(potCapacitorBank, 0, "БК-1");
  bank->SetCapacitorTypeID(1);
  const int32_t bankID = Posted(bank.get());
  auto empty = New<IPowerCapacitorBank>(potCapacitorBank, 0, "БК-2");
  empty->SetCapacitorTypeID(2);
  const int32_t emptyID = Posted(empty.get());
  auto reactor = New<IPowerReactor>(potCurrentLimitReactor, 0, "Р-1");
  reactor->SetReactorTypeID(1);
  const int32_t reactorID = Posted(reactor.get());
  const int32_t shunt = Plain(potShuntReactor, 0, "ШР-1");

  auto layer = AddLayer("Компенсация", {"U", "R", "X"}, {potCapacitorBank, potCurrentLimitReactor, potShuntReactor});
  auto fb = Link(layer.get(), Guid(bankID));
  auto fe = Link(layer.get(), Guid(emptyID));
  auto fr = Link(layer.get(), Guid(reactorID));
  auto fs = Link(layer.get(), Guid(shunt));

  const TExportTotals totals = Run({ekCompensators});
  // The shunt reactor is included in the four: its type belongs to the pass even though no values
  // are written for it.
  EXPECT_EQ(totals.Counts[ekCompensators], 4);
  EXPECT_EQ(totals.Incomplete, 1);
  EXPECT_DOUBLE_EQ(KindNumber(fb.get(), "U"), 10.5);
  EXPECT_DOUBLE_EQ(KindNumber(fb.get(), "X"), 1 / 2.0 / 50);
  EXPECT_DOUBLE_EQ(KindNumber(fe.get(), "U"), 6.3);
  // Only the value that needs the capacitance is left out; the voltage of the same bank is still
  // written on the line above.
  EXPECT_TRUE(KindAbsent(fe.get(), "X"));
  EXPECT_DOUBLE_EQ(KindNumber(fr.get(), "U"), 10);
  EXPECT_DOUBLE_EQ(KindNumber(fr.get(), "R"), 10.0 / 630);
  EXPECT_DOUBLE_EQ(KindNumber(fr.get(), "X"), 0.35);
  // A shunt reactor: nothing. (A reactor type the dictionary lacks cannot be
  // stored: the type is a foreign key of the dictionary.)
  for (const char* field : {"U", "R", "X"}) EXPECT_TRUE(KindAbsent(fs.get(), field)) << field;
  ExpectFiniteFields(layer.get());
}

// Both kinds sit in one layer under one feature definition, so each pass must pick its own objects
// from the same features. Load A sets most values, while load B leaves the minimum active power
// unset to reach the zero divisor.
TEST_F(KindsExport, LoadsAndMotorsOfOneDefinitionCountApart) {
  Exec("INSERT INTO Спр_асинхронных_двигателей (Код_типа_двигателя, Описание, Линейное_напряжение, "
       "Коэффициент_мощности, Крат_пускового_тока) VALUES (1, 'АД-200', 6000, 0.87, 6.5)");
  // A power shown as power and a minimum shown as a ratio; then the reverse.
  auto a = New<IPowerConsumer>(potConsumer, 0, "Нагрузка А");
  a->SetUnom(10);
  a->SetPnom(1000);
  a->SetQnom(300);
  a->SetPmin(200);
  a->SetQmin(100);
  a->SetQminView(1);
  a->SetLoadModel(lmPowerMinMax);
  a->SetDailyGraphString(QStringLiteral("1;2;3"));
  a->SetInomB(12.5);
  const int32_t aID = Posted(a.get());
  auto b = New<IPowerConsumer>(potConsumer, 0, "Нагрузка Б");
  b->SetPnom(600);
  b->SetQnom(300);
  b->SetQnomView(1);
  b->SetQminView(1);
  b->SetQmin(50);
  b->SetLoadModel(lmCurrentSimple);
  const int32_t bID = Posted(b.get());
  auto m = New<IPowerAsyncMotor>(potAsyncMotor, 0, "Д-1");
  m->SetMotorTypeID(1);
  m->SetPnom(200);
  const int32_t mID = Posted(m.get());

  auto layer = AddLayer("Нагрузки",
                        {"U", "P", "Q", "Pmin", "Qmin", "ViewStyle", "PersonalStaticCharacteristic", "DayLoad", "IB",
                         "I_model", "Unom", "Type", "Kstart", "Pnom", "Cos", "Name"},
                        {potConsumer, potAsyncMotor});
  auto fa = Link(layer.get(), Guid(aID));
  auto fb = Link(layer.get(), Guid(bID));
  auto fm = Link(layer.get(), Guid(mID));

  const TExportTotals totals = Run({ekLoads, ekMotors});
  EXPECT_EQ(totals.Counts[ekLoads], 2);
  EXPECT_EQ(totals.Counts[ekMotors], 1);
  EXPECT_EQ(ExportResultText(totals), QStringLiteral("Результаты экспорта:\r\nНагрузок = 2\r\nДвигателей = 1"));

  EXPECT_DOUBLE_EQ(KindNumber(fa.get(), "U"), 10);
  // Powers of a load are divided by 1000, so 1000 becomes 1 and 300 becomes 0.3. "Qmin" is not,
  // because it is shown as a ratio: 100 / 200 = 0.5.
  EXPECT_DOUBLE_EQ(KindNumber(fa.get(), "P"), 1);
  EXPECT_DOUBLE_EQ(KindNumber(fa.get(), "Q"), 0.3);
  EXPECT_DOUBLE_EQ(KindNumber(fa.get(), "Pmin"), 0.2);
  EXPECT_DOUBLE_EQ(KindNumber(fa.get(), "Qmin"), 0.5);
  EXPECT_DOUBLE_EQ(KindNumber(fa.get(), "ViewStyle"), 2);
  // Compared with the string of a freshly loaded object rather than with the text set above, so
  // the test does not depend on how the graph is stored. The next check is needed because two
  // empty strings would be equal too.
  EXPECT_EQ(KindText(fa.get(), "DayLoad"), FInfo->ObjectByID(aID).As<IPowerConsumer>()->DailyGraphString());
  EXPECT_FALSE(KindText(fa.get(), "DayLoad").isEmpty());
  EXPECT_DOUBLE_EQ(KindNumber(fa.get(), "IB"), 12.5);
  EXPECT_EQ(fa->ValueOf(QStringLiteral("I_model")).ToWordBool(), 0);
  // A ratio over no active power is 0.
  EXPECT_DOUBLE_EQ(KindNumber(fb.get(), "Q"), 0.5);
  // Qmin is 50 but Pmin was never set, so the ratio is written as 0 and not left empty. "Q" has
  // its divisor: 300 / 600 = 0.5.
  EXPECT_DOUBLE_EQ(KindNumber(fb.get(), "Qmin"), 0);
  EXPECT_DOUBLE_EQ(KindNumber(fb.get(), "ViewStyle"), 202);
  // A true COM boolean is -1, not 1, so the comparison must use -1. The current model gives true
  // and the power model of load A false.
  EXPECT_EQ(fb->ValueOf(QStringLiteral("I_model")).ToWordBool(), -1);

  EXPECT_DOUBLE_EQ(KindNumber(fm.get(), "Unom"), 6);
  EXPECT_EQ(KindText(fm.get(), "Type"), QStringLiteral("АД-200"));
  EXPECT_DOUBLE_EQ(KindNumber(fm.get(), "Kstart"), 6.5);
  // Unlike the power of a load, the motor's is written unscaled. The voltage is scaled, 6000 from
  // the dictionary becoming 6.
  EXPECT_DOUBLE_EQ(KindNumber(fm.get(), "Pnom"), 200);
  EXPECT_DOUBLE_EQ(KindNumber(fm.get(), "Cos"), 0.87);
  EXPECT_EQ(KindText(fm.get(), "Name"), QStringLiteral("Д-1"));
}

// A substation with a switchgear, a section, a numbered cell with a group,
// a cell without a number and a hanging section.
class PlaceExport : public KindsExport {
 protected:
  // Each level is posted before the next because its id is the owner of the one below: station,
  // switchgear, section, cell, group. The bare cell hangs on the same section, and the hanging
  // section sits directly under the station without a switchgear.
  void SetUp() override {
    KindsExport::SetUp();
    auto station = New<IPowerObject>(potSubStation, 0, "ПС-1");
    station->SetUnomID(8);
    Station = Posted(station.get());
    auto gear = New<IPowerObject>(potDispatchDevice, Station, "РУ-10");
    Gear = Posted(gear.get());
    auto section = New<IPowerObject>(potSection, Gear, "Секция 1");
    section->SetUnomID(8);
    Section = Posted(section.get());
    auto cell = New<IPowerCell>(potCell, Section, "Ячейка 5");
    cell->SetCellNumber(5);
    Cell = Posted(cell.get());
    auto group = New<IPowerCellGroup>(potCellGroup, Cell, "Группа");
    group->SetGroupNumber(3);
    Group = Posted(group.get());
    Bare = Plain(potCell, Section, "Ввод");
    // The number is cleared in the table itself after the cell is stored, so that it is truly
    // null. This is what makes the export fall back to the cell's name.
    Exec(QStringLiteral("UPDATE Ячейка SET Номер_ячейки = NULL WHERE Код_ячейки = %1").arg(Bare));
    Hanging = Plain(potHangingSection, Station, "Секция 2П");
  }
  // A relay protection of its own type acting on the apparatus through
  // the time stage Stage.
  void Protection(int32_t Apparatus, const char* Type, double Current, std::initializer_list<double> Times, int Stage) {
    QSqlQuery q(testing::Database());
    // The statement both inserts and returns the new key, so next() is needed to reach it.
    // ASSERT_TRUE leaves only this helper, and the calling test goes on without the protection.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Справочник_типов_УРЗА (Описание, Подтип) VALUES ('%1', 0) "
                                      "RETURNING Код_типа_УРЗА")
                           .arg(QString::fromUtf8(Type))) &&
                q.next());
    const int type = q.value(0).toInt();
    Exec(QStringLiteral("INSERT INTO Спр_уставок_УРЗА (Код_типа_УРЗА, Описание) VALUES (%1, 'I, А')").arg(type));
    auto d = New<IPowerDefence>(potDefence, Apparatus, Type);
    d->SetDefenceTypeID(type);
    const TVariant current(QStringLiteral("I, А"));
    d->SetSettingUses(current, true);
    d->SetPrimSettingDisables(current, false);
    d->SetSettingPrimValues(current, Current);
    // The number of stages is set before the times are filled in by index from 0.
    d->SetSettingTimeCount(static_cast<int32_t>(Times.size()));
    int i = 0;
    for (double t : Times) d->SetSettingTimes(i++, t);
    const int32_t id = Posted(d.get());
    // The row needs the id of the stored protection, so it comes after Posted. Stage is an index
    // from 0: 1 over {0.5, 1.5} picks 1.5, and 0 over {0.1} picks 0.1.
    Exec(QStringLiteral("INSERT INTO УРЗА_Коммутаторы VALUES (%1, %2, %3)").arg(id).arg(Apparatus).arg(Stage));
  }
  int32_t Station = 0, Gear = 0, Section = 0, Cell = 0, Group = 0, Bare = 0, Hanging = 0;
};

TEST_F(PlaceExport, SwitchesNamedAfterTheirPlaceWithTheirProtections) {
  const int32_t numbered = Plain(potOilSwitch, Group, "В-1");
  Protection(numbered, "МТЗ", 400, {0.5, 1.5}, 1);
  Protection(numbered, "ТО", 1200, {0.1}, 0);
  const int32_t unnumbered = Plain(potVacuumSwitch, Bare, "В-2");
  const int32_t outside = Plain(potOilSwitch, 0, "В-3");
  // Its type is not in the layer's settings below, yet it is counted among the four. This pass
  // does not skip by type as the transformer pass does with the substation.
  const int32_t transformer = Plain(potTransformer2W, Section, "Т-1");
  auto layer = AddLayer("Выключатели",
                        {"Name", "U", "SubstationName", "CellNumber", "GroupNumber", "ProtectCount", "ProtectParams"},
                        {potOilSwitch, potVacuumSwitch});
  auto f1 = Link(layer.get(), Guid(numbered));
  auto f2 = Link(layer.get(), Guid(unnumbered));
  auto f3 = Link(layer.get(), Guid(outside));
  auto f4 = Link(layer.get(), Guid(transformer));

  const TExportTotals totals = Run({ekSwitches});
  EXPECT_EQ(totals.Counts[ekSwitches], 4);
  EXPECT_EQ(totals.Failed, 0);
  EXPECT_EQ(KindText(f1.get(), "Name"), QStringLiteral("ПС-1 Секция 1 яч. №5 (В-1)"));
  EXPECT_DOUBLE_EQ(KindNumber(f1.get(), "U"), VoltageClassToKV(8));
  EXPECT_EQ(KindText(f1.get(), "SubstationName"), QStringLiteral("ПС-1"));
  EXPECT_EQ(f1->ValueOf(QStringLiteral("CellNumber")).ToInteger(), 5);
  EXPECT_EQ(f1->ValueOf(QStringLiteral("GroupNumber")).ToInteger(), 3);
  EXPECT_EQ(f1->ValueOf(QStringLiteral("ProtectCount")).ToInteger(), 2);
  // Three runs joined by semicolons: the names, then the currents, then the times of the acting
  // stages. Numbers use the decimal separator of the locale, so the expected text is converted to
  // pass under any of them.
  EXPECT_EQ(KindText(f1.get(), "ProtectParams"),
            QStringLiteral("МТЗ;ТО;400;1200;1.5;0.1").replace(u'.', LocaleDecimalSeparator()));

  EXPECT_EQ(KindText(f2.get(), "Name"), QStringLiteral("ПС-1 Секция 1 яч. \"Ввод\" (В-2)"));
  EXPECT_TRUE(KindAbsent(f2.get(), "GroupNumber"));
  EXPECT_EQ(f2->ValueOf(QStringLiteral("ProtectCount")).ToInteger(), 0);
  // With no protections the three runs are empty but their two separators remain, and the count is
  // written as 0 rather than left out.
  EXPECT_EQ(KindText(f2.get(), "ProtectParams"), QStringLiteral(";;"));

  // The missing station and section leave their spaces behind, hence two at the start, and the
  // missing cell leaves empty quotes.
  EXPECT_EQ(KindText(f3.get(), "Name"), QStringLiteral("  яч. \"\" (В-3)"));
  EXPECT_TRUE(KindAbsent(f3.get(), "SubstationName"));
  EXPECT_TRUE(KindAbsent(f3.get(), "U"));

  // No switching apparatus: name, place and voltage only.
  EXPECT_EQ(KindText(f4.get(), "Name"), QStringLiteral("ПС-1 Секция 1 яч. \"\" (Т-1)"));
  EXPECT_DOUBLE_EQ(KindNumber(f4.get(), "U"), VoltageClassToKV(8));
  EXPECT_TRUE(KindAbsent(f4.get(), "ProtectCount"));
}

TEST_F(PlaceExport, SubstationsAndSectionsFoundByTheirLinks) {
  const int32_t other = Plain(potSection, Gear, "Секция 3");
  // The key holds an apostrophe, doubled here for SQL and single in the link below. The feature
  // gets its name only if the export's own query carries the apostrophe through correctly.
  Exec(QStringLiteral("UPDATE Объект SET GUID = '{Секция''3}' WHERE Код_объекта = %1").arg(other));
  const int32_t loose = Plain(potSection, 0, "Секция без ПС");
  auto stations = AddLayer("Подстанции", {"Name", "U"}, {potSubStation});
  auto s = Link(stations.get(), Guid(Station));
  auto sections = AddLayer("Секции", {"Name"}, {potSection, potHangingSection});
  auto f1 = Link(sections.get(), Guid(Section));
  auto f2 = Link(sections.get(), Guid(Hanging));
  auto f3 = Link(sections.get(), QStringLiteral("{Секция'3}"));
  auto f4 = Link(sections.get(), Guid(loose));
  // A key that no object has. The feature still counts towards the total but gets no name.
  auto f5 = Link(sections.get(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
  // Only hanging sections: the same statement.
  auto hanging = AddLayer("Секции висячие", {"Name"}, {potHangingSection});
  auto h = Link(hanging.get(), Guid(Hanging));
  // Without "Name" the pass ends after its first linked feature.
  auto nameless = AddLayer("Секции без имени", {"U"}, {potSection});
  Link(nameless.get(), Guid(Section));
  Link(nameless.get(), Guid(other));

  const TExportTotals totals = Run({ekSubstations, ekSections});
  EXPECT_EQ(totals.Counts[ekSubstations], 1);
  // Five in the first layer, including the two that stay nameless, one in the hanging layer, and
  // one of the two in the layer without "Name", where the pass stops early.
  EXPECT_EQ(totals.Counts[ekSections], 5 + 1 + 1);
  EXPECT_EQ(KindText(s.get(), "Name"), QStringLiteral("ПС-1"));
  EXPECT_DOUBLE_EQ(KindNumber(s.get(), "U"), VoltageClassToKV(8));
  EXPECT_EQ(KindText(f1.get(), "Name"), QStringLiteral("ПС-1 Секция 1"));
  EXPECT_EQ(KindText(f2.get(), "Name"), QStringLiteral("ПС-1 Секция 2П"));
  EXPECT_EQ(KindText(f3.get(), "Name"), QStringLiteral("ПС-1 Секция 3"));
  // The section has a name of its own, but with no substation above it nothing is written, not
  // even that name alone.
  EXPECT_TRUE(KindAbsent(f4.get(), "Name"));
  EXPECT_TRUE(KindAbsent(f5.get(), "Name"));
  EXPECT_EQ(KindText(h.get(), "Name"), QStringLiteral("ПС-1 Секция 2П"));
  EXPECT_EQ(ExportResultText(totals), QStringLiteral("Результаты экспорта:\r\nПодстанций = 1\r\nСекций = 7"));
}

TEST_F(KindsExport, AFailingObjectIsCountedAndALostConnectionStopsTheRun) {
  auto c = New<IPowerConsumer>(potConsumer, 0, "Нагрузка");
  c->SetPnom(1000);
  const int32_t load = Posted(c.get());
  auto m = New<IPowerAsyncMotor>(potAsyncMotor, 0, "Д-1");
  m->SetMotorTypeID(1);
  const int32_t motor = Posted(m.get());
  auto layer = AddLayer("Нагрузки", {"P", "Pnom"}, {potConsumer, potAsyncMotor});
  // The motor is linked ahead of the load, so a value in the load's "P" proves that the pass went
  // on after the failure.
  Link(layer.get(), Guid(motor));
  auto fl = Link(layer.get(), Guid(load));
  auto later = AddLayer("Ещё нагрузки", {"P"}, {potConsumer});
  auto fn = Link(later.get(), Guid(load));

  // The motor dictionary cannot be read: the motor fails every time it is
  // loaded (in the load pass and in the motor pass), the run goes on past it.
  Exec("ALTER TABLE Спр_асинхронных_двигателей RENAME TO Спр_двигателей_нет");
  TExportTotals totals = Run({ekLoads, ekMotors});
  EXPECT_EQ(totals.Counts[ekLoads], 2);
  EXPECT_EQ(totals.Counts[ekMotors], 0);
  // One motor, two failures: one in each pass. The failures are kept out of both kinds' counts, so
  // motors stay at 0 and loads at 2, one from each layer.
  EXPECT_EQ(totals.Failed, 2);
  EXPECT_FALSE(totals.Stopped);
  EXPECT_DOUBLE_EQ(KindNumber(fl.get(), "P"), 1);
  EXPECT_EQ(ExportResultText(totals), QStringLiteral("Результаты экспорта:\r\nНагрузок = 2\r\nДвигателей = 0\r\n"
                                                     "Не экспортировано из-за ошибок = 2"));

  // With the connection gone the first failure ends the whole run.
  fn->SetValueOf(QStringLiteral("P"), 7.0);
  std::array<bool, ekKindCount> ticked{};
  ticked[ekLoads] = ticked[ekMotors] = true;
  // Called directly because Run always reports a live connection. Here the callback says it is
  // lost, so the first failure cannot be passed over.
  totals = RunCircuitExport(FInfo.get(), FSettings.get(), FMap.get(), FSeqs, ticked, [] { return false; });
  // The table gets its name back before the checks, so the restore does not depend on their
  // outcome.
  Exec("ALTER TABLE Спр_двигателей_нет RENAME TO Спр_асинхронных_двигателей");
  EXPECT_TRUE(totals.Stopped);
  // The failure that stops the run is reported through Stopped and is not added to Failed.
  EXPECT_EQ(totals.Failed, 0);
  EXPECT_DOUBLE_EQ(KindNumber(fn.get(), "P"), 7);  // the later layer was not reached
  EXPECT_TRUE(ExportResultText(totals).endsWith(QStringLiteral("Экспорт остановлен: потеряно соединение с базой данных.")));
}

}  // namespace
}  // namespace tavex
