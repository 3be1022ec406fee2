/*
 * Turns transformers, compensating devices, loads and motors into named export fields for a map
 * feature. Each Write function asks the object for the interface of its kind, throws if it is
 * missing, collects the fields in a list and passes them to WriteObjectFields in one go.
 * Transformers go through shared helpers for tap changers, resistances and reactances, while
 * reactors and motors take their type data from dictionary tables. TDictionaryRows caches those
 * rows by type id, so one instance should serve a whole pass.
 */
#include "reports/export/equipment_export.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/log/log.h"
#include "objects/rows/rows.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"

namespace tavex {

TDictionaryRows::TDictionaryRows(QString Table, QString Key, QStringList Columns)
    : FTable(std::move(Table)), FKey(std::move(Key)), FColumns(std::move(Columns)) {}

// Runs at most one successful query per id. The reference points into the cache, so callers should
// be done with it before they ask for another id.
const std::optional<QVariantList>& TDictionaryRows::Row(int32_t Id) {
  auto it = FRows.find(Id);
  if (it != FRows.end()) return it.value();
  // Stays empty when the query finds nothing and is cached in that state, so a missing type is not
  // queried again for the next object.
  std::optional<QVariantList> row;
  TRowsQuery q;
  // Declared after the query and so destroyed before it, also when OpenRows throws. In that case
  // nothing is cached and the next call tries again.
  TQueryGuard close{q};
  // The table, key and column names are this program's own.
  OpenRows(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Id").arg(FColumns.join(QStringLiteral(", ")), FTable, FKey),
           {{QStringLiteral("Id"), Id}});
  ++FQueryCount;
  if (!q.Eof()) {
    QVariantList values;
    // A database NULL is kept as an invalid QVariant, which DictionaryNumber later reads as 0.
    for (int i = 0; i < FColumns.size(); ++i) values << (q.Fields(i).IsNull() ? QVariant() : q.Fields(i).Value());
    row = values;
  }
  return FRows.insert(Id, row).value();
}

// WriteCompensator reads the row by position (Unom, Inom, Xnom), so the order of the columns must
// not change without it.
TDictionaryRows ReactorDictionary() {
  return TDictionaryRows(QStringLiteral("Справочник_токоограничивающих_реакторов"), QStringLiteral("Код_типа_реактора"),
                         {QStringLiteral("Unom"), QStringLiteral("Inom"), QStringLiteral("Xnom")});
}

// WriteMotor reads these by position as well: voltage, then type text, then starting current
// ratio.
TDictionaryRows MotorDictionary() {
  return TDictionaryRows(QStringLiteral("Спр_асинхронных_двигателей"), QStringLiteral("Код_типа_двигателя"),
                         {QStringLiteral("Линейное_напряжение"), QStringLiteral("Описание"),
                          QStringLiteral("Крат_пускового_тока")});
}

namespace {
// Used through IsTransformerType both to choose the definitions and to filter the linked objects.
// A type added here reaches WriteTransformer, which treats anything but potTransformer2W as having
// three windings.
constexpr PowerObjectTypesConstants kTransformerTypes[] = {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer};
constexpr PowerObjectTypesConstants kCompensatorTypes[] = {potCurrentLimitReactor, potShuntReactor, potEarthingReactor, potCapacitorBank};
}  // namespace

bool IsTransformerType(PowerObjectTypesConstants Type) {
  return std::ranges::find(kTransformerTypes, Type) != std::end(kTransformerTypes);
}
bool IsCompensatorType(PowerObjectTypesConstants Type) {
  return std::ranges::find(kCompensatorTypes, Type) != std::end(kCompensatorTypes);
}

namespace {

TExportField RealField(const char* Name, double Value) { return {QString::fromUtf8(Name), TVariant(Value)}; }
TExportField IntegerField(const char* Name, int32_t Value) { return {QString::fromUtf8(Name), TVariant(Value)}; }

// A winding's voltage with its tap changer at its position: the step in
// percent of the rated voltage, the positive scale at or above nominal.
double TapShift(IPowerFactorRegulator* Regulator, double U, double PositiveScale, double NegativeScale) {
  // Without a tap changer the voltage stays at its rated value.
  if (!Regulator) return 0;
  // The position carries the sign of the shift. Position -2 at 115 with a negative step of 1.5
  // gives -2 × 115 × 1.5 / 100 = -3.45.
  const int32_t p = Regulator->RunPosition();
  return p * U * (p >= 0 ? PositiveScale : NegativeScale) / 100;
}

// The fields of a winding's tap changer, in the order written; the shift
// of the winding's voltage at the tap changer's position.
struct TTapFields {
  // The names differ between the windings and transformer kinds, so the caller supplies them in
  // the order they are declared here.
  const char *RP, *Nplus, *Nmin, *dUplus, *dUmin;
};
// Needs a regulator, unlike TapShift, because the position is read at once. Callers enter only
// after testing the pointer.
double AddTapChanger(TExportFields& F, IPowerFactorRegulator* Regulator, const TTapFields& N, double U,
                     int32_t PositiveCount, int32_t NegativeCount, double PositiveScale, double NegativeScale) {
  // The position is counted from the lowest tap instead of from nominal: position -2 with 9 steps
  // below nominal is written as 7.
  F.push_back(IntegerField(N.RP, Regulator->RunPosition() + NegativeCount));
  F.push_back(IntegerField(N.Nplus, PositiveCount));
  F.push_back(IntegerField(N.Nmin, NegativeCount));
  F.push_back(RealField(N.dUplus, PositiveScale));
  F.push_back(RealField(N.dUmin, NegativeScale));
  return TapShift(Regulator, U, PositiveScale, NegativeScale);
}

// Winding resistance referred to the high side: (U / S)² × P / 1000.
double Resistance(double U, double S, double P) { return (U / S) * (U / S) * P / 1000; }
// Winding reactance referred to the high side: uk × U² / S / 100.
double Reactance(double U, double S, double Uk) { return Uk * U * U / S / 100; }

// The three pair values split into winding values; with a pair at zero
// only the high winding's is defined (half the first non-zero pair).
struct TSplit {
  std::optional<double> V, S, N;
};
TSplit SplitPairs(double HM, double HL, double ML) {
  // Each pair value is the sum of its two windings, and this solves for the three. HM = 10, HL =
  // 18, ML = 6 gives V = 11, S = -1, N = 7, and indeed 11 - 1 = 10, 11 + 7 = 18 and -1 + 7 = 6. A
  // negative part is a normal outcome.
  if (HM != 0 && HL != 0 && ML != 0) return {(HL + HM - ML) / 2, (HM - HL + ML) / 2, (HL + ML - HM) / 2};
  for (double v : {HM, HL, ML})
    if (v != 0) return {v / 2, std::nullopt, std::nullopt};
  // With all pairs at zero no winding has a value, and the caller adds no field for them.
  return {};
}

// Adds S, Uv, dP and dQ itself. For the other kinds WriteTransformer adds these before it calls
// their function, so a change to one of them has to be made in both places.
void TwoWinding(IPowerTransformer2W* T, TExportFields& F) {
  const Transformer2WTypeRecord type = T->TransformerType();
  const double uv = type.Unom_Hi, un = type.Unom_Lo, s = T->Snom();
  ComPtr<IPowerFactorRegulator> hv = T->GetHVFactorRegulator();
  F.push_back(RealField("S", s));
  F.push_back(RealField("Uv", uv));
  F.push_back(RealField("Un", un));
  F.push_back(RealField("R", Resistance(uv, s, T->ShortCircuitLeakage())));
  F.push_back(RealField("X", Reactance(uv, s, T->Uk())));
  F.push_back(RealField("dP", T->IdleLeakage()));
  F.push_back(RealField("dQ", T->IdleCurrent() * s * 10));
  F.push_back(RealField("dUPlus", T->HVPositiveSwScale()));
  F.push_back(RealField("dUmin", T->HVNegativeSwScale()));
  F.push_back(IntegerField("Nplus", T->HVPositiveSwCount()));
  F.push_back(IntegerField("Nmin", T->HVNegativeSwCount()));
  // The step sizes and counts come from the transformer and are added in any case, but a position
  // exists only with a regulator.
  if (hv) F.push_back(IntegerField("RP", hv->RunPosition() + T->HVNegativeSwCount()));
  const double dUv = TapShift(hv.get(), uv, T->HVPositiveSwScale(), T->HVNegativeSwScale());
  // The ratio uses the high voltage as shifted by the tap. With uv = 115, un = 11, position 2 and
  // a step of 1.5 the shift is 3.45 and Kt = 118.45 / 11, about 10.77.
  F.push_back(RealField("Kt", (uv + dUv) / un));
  F.push_back(RealField("At", 0));
}

// Losses and short-circuit voltages are split separately, so a zero pair among the losses can
// leave out Rs and Rn while Xs and Xn are still added. Every winding is referred to the high side,
// hence uv in all six values.
void ThreeWinding(IPowerTransformer3W* T, bool Auto, TExportFields& F) {
  const Transformer3WTypeRecord type = T->TransformerType();
  const double uv = type.Unom_Hi, us = type.Unom_Me, un = type.Unom_Lo, s = T->Snom();
  F.push_back(RealField("Us", us));
  F.push_back(RealField("Un", un));
  const TSplit p = SplitPairs(T->ShortCircuitLeakage_Hi_Me(), T->ShortCircuitLeakage_Hi_Lo(), T->ShortCircuitLeakage_Me_Lo());
  // An undefined part adds no field, rather than a zero that would read as a real resistance.
  if (p.V) F.push_back(RealField("Rv", Resistance(uv, s, *p.V)));
  if (p.S) F.push_back(RealField("Rs", Resistance(uv, s, *p.S)));
  if (p.N) F.push_back(RealField("Rn", Resistance(uv, s, *p.N)));
  // The reactances by the same split of the three short-circuit voltages.
  const TSplit x = SplitPairs(T->Uk_Hi_Me(), T->Uk_Hi_Lo(), T->Uk_Me_Lo());
  if (x.V) F.push_back(RealField("Xv", Reactance(uv, s, *x.V)));
  if (x.S) F.push_back(RealField("Xs", Reactance(uv, s, *x.S)));
  if (x.N) F.push_back(RealField("Xn", Reactance(uv, s, *x.N)));
  // Built as a sum: 0 for no tap changer, 1 for the high winding, 2 for the middle one, 3 for
  // both.
  int32_t regulation = 0;
  double dUv = 0, dUs = 0;
  if (ComPtr<IPowerFactorRegulator> hv = T->GetHVFactorRegulator()) {
    regulation = 1;
    dUv = AddTapChanger(F, hv.get(), {Auto ? "RP" : "RPv", "NplusV", "NminV", "dUplusV", "dUminV"}, uv,
                        T->HVPositiveSwCount(), T->HVNegativeSwCount(), T->HVPositiveSwScale(), T->HVNegativeSwScale());
  }
  if (ComPtr<IPowerFactorRegulator> mv = T->GetMVFactorRegulator()) {
    regulation += 2;
    dUs = AddTapChanger(F, mv.get(), {Auto ? "RP" : "RPs", "NplusS", "NminS", "dUplusS", "dUminS"}, us,
                        T->MVPositiveSwCount(), T->MVNegativeSwCount(), T->MVPositiveSwScale(), T->MVNegativeSwScale());
  }
  F.push_back(IntegerField("RegulationType", regulation));
  F.push_back(RealField("Ktvn", (uv + dUv) / un));
  F.push_back(RealField("Ktvs", (uv + dUv) / (us + dUs + dUv)));
  F.push_back(RealField("Atvn", 0));
  F.push_back(RealField("Atvs", 0));
}

// The two low windings come from the three-winding record: Unom_Lo is the first and Unom_Me the
// second.
void SplitWinding(IPowerTransformer3W* T, TExportFields& F) {
  const Transformer3WTypeRecord type = T->TransformerType();
  const double uv = type.Unom_Hi, un2 = type.Unom_Me, un = type.Unom_Lo, s = T->Snom();
  F.push_back(RealField("Un2", un2));
  F.push_back(RealField("Un", un));
  const double r = Resistance(uv, s, T->ShortCircuitLeakage_Hi_Lo());
  const double x = Reactance(uv, s, T->Uk_Hi_Lo());
  F.push_back(RealField("R", r));
  F.push_back(RealField("X", x));
  // R2 and X2 are taken together. If either the loss or the short-circuit voltage of the second
  // winding is zero, both fall back to the values of the first, so the two never come from
  // different windings.
  const bool second = T->ShortCircuitLeakage_Hi_Me() != 0 && T->Uk_Hi_Me() != 0;
  F.push_back(RealField("R2", second ? Resistance(uv, s, T->ShortCircuitLeakage_Hi_Me()) : r));
  F.push_back(RealField("X2", second ? Reactance(uv, s, T->Uk_Hi_Me()) : x));
  double dUv = 0;
  if (ComPtr<IPowerFactorRegulator> hv = T->GetHVFactorRegulator()) {
    F.push_back(IntegerField("RegulationType", 1));
    dUv = AddTapChanger(F, hv.get(), {"RP", "Nplus", "Nmin", "dUplus", "dUmin"}, uv, T->HVPositiveSwCount(),
                        T->HVNegativeSwCount(), T->HVPositiveSwScale(), T->HVNegativeSwScale());
  } else {
    // Written as an explicit 0. The tap fields are left out, and dUv stays 0, so both ratios are
    // those of the rated voltages.
    F.push_back(IntegerField("RegulationType", 0));
  }
  F.push_back(RealField("Kt1", (uv + dUv) / un));
  F.push_back(RealField("Kt2", (uv + dUv) / un2));
  F.push_back(RealField("At1", 0));
  F.push_back(RealField("At2", 0));
}

double DictionaryNumber(const QVariant& V) { return V.isValid() ? V.toDouble() : 0.0; }

}  // namespace

TExportStep WriteTransformer(host::IFeature* Feature, IPowerObject* Object) {
  const ComPtr<IPowerObject> object(Object);
  auto transformer = object.As<IPowerTransformer>();
  // The exception leaves the feature unwritten; RunExportPass counts it as failed and goes on
  // while the connection holds.
  if (!transformer) throw Exception(QStringLiteral("Объект \"%1\" не является трансформатором").arg(Object->Name()));
  TExportFields fields{{QStringLiteral("Type"), TVariant(transformer->ModelString())}};
  const PowerObjectTypesConstants type = Object->ObjectTypeID();
  if (type == potTransformer2W) {
    auto t = object.As<IPowerTransformer2W>();
    if (!t) throw Exception(QStringLiteral("Объект \"%1\" не является двухобмоточным трансформатором").arg(Object->Name()));
    TwoWinding(t.get(), fields);
  } else {
    auto t = object.As<IPowerTransformer3W>();
    if (!t) throw Exception(QStringLiteral("Объект \"%1\" не является трёхобмоточным трансформатором").arg(Object->Name()));
    const double s = t->Snom();
    fields.push_back(RealField("S", s));
    fields.push_back(RealField("Uv", t->TransformerType().Unom_Hi));
    fields.push_back(RealField("dP", t->IdleLeakage()));
    fields.push_back(RealField("dQ", t->IdleCurrent() * s * 10));
    // Split windings and autotransformers share the three-winding interface, so only the type code
    // tells them apart.
    if (type == potTransformerSW)
      SplitWinding(t.get(), fields);
    else
      ThreeWinding(t.get(), type == potAutoTransformer, fields);
  }
  return WriteObjectFields(Feature, Object, fields);
}

// Counted means that the object was handled although no field was written, unlike the Skipped that
// KindWriter returns for a link without a fitting object.
TExportStep WriteCompensator(host::IFeature* Feature, IPowerObject* Object, TDictionaryRows& Reactors) {
  const ComPtr<IPowerObject> object(Object);
  if (Object->ObjectTypeID() == potCapacitorBank) {
    auto bank = object.As<IPowerCapacitorBank>();
    if (!bank) throw Exception(QStringLiteral("Объект \"%1\" не является батареей конденсаторов").arg(Object->Name()));
    const CapacitorTypeRecord type = bank->CapacitorType();
    return WriteObjectFields(Feature, Object, {RealField("U", type.Unom), RealField("X", 1 / type.Capacity / 50)});
  }
  // Shunt and earthing reactors are counted and get nothing.
  if (Object->ObjectTypeID() != potCurrentLimitReactor) return TExportStep::Counted;
  auto reactor = object.As<IPowerReactor>();
  if (!reactor) throw Exception(QStringLiteral("Объект \"%1\" не является реактором").arg(Object->Name()));
  const std::optional<QVariantList>& row = Reactors.Row(reactor->ReactorTypeID());
  // All reactor fields depend on the dictionary row, so without it the feature is left as it was
  // and the log names the object.
  if (!row) {
    LogMessage(QStringLiteral("Экспорт: тип реактора \"%1\" (%2) не найден в справочнике, параметры не записаны")
                   .arg(Object->Name())
                   .arg(Object->Id()));
    return TExportStep::Counted;
  }
  const double unom = DictionaryNumber(row->at(0)), inom = DictionaryNumber(row->at(1)), xnom = DictionaryNumber(row->at(2));
  return WriteObjectFields(Feature, Object, {RealField("U", unom), RealField("R", unom / inom), RealField("X", xnom)});
}

TExportStep WriteLoad(host::IFeature* Feature, IPowerObject* Object) {
  const ComPtr<IPowerObject> object(Object);
  auto c = object.As<IPowerConsumer>();
  if (!c) throw Exception(QStringLiteral("Объект \"%1\" не является нагрузкой").arg(Object->Name()));
  // A reactive value shown as a ratio to the active power is written as one.
  auto reactive = [](int32_t View, double Q, double P, int& Style) {
    // View 0 gives the value divided by 1000 and style 0. Any other view gives Q / P and style 2:
    // Q = 300 and P = 600 become 0.5, with no division by 1000 because the units cancel. Zero
    // active power gives 0 instead of a division by zero.
    Style = View == 0 ? 0 : 2;
    if (View == 0) return Q / 1000;
    return P == 0 ? 0.0 : Q / P;
  };
  // Filled by the two calls below and packed into ViewStyle as 100 × nominal + minimum. A nominal
  // value as a ratio with an absolute minimum gives 200, the reverse gives 2, and two ratios give
  // 202.
  int nominalStyle = 0, minimumStyle = 0;
  const double qv = reactive(c->QnomView(), c->Qnom(), c->Pnom(), nominalStyle);
  const double qm = reactive(c->QminView(), c->Qmin(), c->Pmin(), minimumStyle);
  // Models 2 and 3 set I_model; any other number gives false.
  const int32_t model = static_cast<int32_t>(c->LoadModel());
  const TExportFields fields{
      RealField("U", c->Unom()),
      RealField("P", c->Pnom() / 1000),
      RealField("Q", qv),
      RealField("Pmin", c->Pmin() / 1000),
      RealField("Qmin", qm),
      RealField("ViewStyle", 100.0 * nominalStyle + minimumStyle),
      {QStringLiteral("PersonalStaticCharacteristic"), TVariant(c->UseStaticFactor())},
      RealField("Ap", c->StaticFactorAp()),
      RealField("Bp", c->StaticFactorBp()),
      RealField("Aq", c->StaticFactorAq()),
      RealField("Bq", c->StaticFactorBq()),
      {QStringLiteral("DayLoad"), TVariant(c->DailyGraphString())},
      RealField("Cos", c->CosFnom()),
      RealField("IA", c->InomA()),
      RealField("IB", c->InomB()),
      RealField("IC", c->InomC()),
      {QStringLiteral("I_model"), TVariant(model == 2 || model == 3)},
  };
  return WriteObjectFields(Feature, Object, fields);
}

TExportStep WriteMotor(host::IFeature* Feature, IPowerObject* Object, TDictionaryRows& Motors) {
  const ComPtr<IPowerObject> object(Object);
  auto m = object.As<IPowerAsyncMotor>();
  if (!m) throw Exception(QStringLiteral("Объект \"%1\" не является асинхронным двигателем").arg(Object->Name()));
  TExportFields fields;
  // Unlike a reactor, a motor without a dictionary row is still written: only Unom, Type and
  // Kstart are left out, and Pnom, Cos and Name come from the object itself.
  if (const std::optional<QVariantList>& row = Motors.Row(m->MotorTypeID())) {
    // The dictionary voltage is divided by 1000, so 6000 is exported as 6.
    fields.push_back(RealField("Unom", DictionaryNumber(row->at(0)) / 1000));
    fields.push_back({QStringLiteral("Type"), TVariant(row->at(1).toString())});
    fields.push_back(RealField("Kstart", DictionaryNumber(row->at(2))));
  } else {
    LogMessage(QStringLiteral("Экспорт: тип двигателя \"%1\" (%2) не найден в справочнике, его параметры не записаны")
                   .arg(Object->Name())
                   .arg(Object->Id()));
  }
  fields.push_back(RealField("Pnom", m->Pnom()));
  fields.push_back(RealField("Cos", m->PowerFactor()));
  fields.push_back({QStringLiteral("Name"), TVariant(Object->Name())});
  return WriteObjectFields(Feature, Object, fields);
}

}  // namespace tavex
