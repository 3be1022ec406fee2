/*
 * Computes the permissible summer and winter current of a cable from two catalogue tables. Get
 * checks the laying condition, takes the ground and air values from Base, and multiplies in the
 * factors that ReadFactors loaded. Both reads go through one FQuery, so each must close it before
 * the next starts; their results stay in hashes for the life of the calculator.
 */
#include "db/services/cable_imax.h"

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

// Get compares laying conditions with these texts exactly, case included.
const QString kCableLaidInGround = QStringLiteral("В земле");
const QString kCableLaidInAir = QStringLiteral("По воздуху");
const QString kCableLaidInPipe = QStringLiteral("В трубе");

namespace {

// Factor names are lookup keys: they must equal ConditionName letter for letter, or the factor is
// silently skipped.
const QString kPipeFactor = QStringLiteral("Прокладка в трубе");
const QString kWinterAirFactor = QStringLiteral("Зима, прокладка по воздуху");
const QString kWinterOtherFactor = QStringLiteral("Зима, прокладка не по воздуху");

// The wording stays the same for every count, so 2 gives "2 параллельно проложенных кабеля".
QString ParallelFactorName(int32_t Count) {
  return QStringLiteral("%1 параллельно проложенных кабеля").arg(Count);
}

// Closes the query on every way out of a scope. An exception leaving a destructor would end the
// program, so it is swallowed here.
struct TCableImaxCloser {
  TADOQuery& Query;
  ~TCableImaxCloser() {
    try {
      Query.Close();
    } catch (...) {
    }
  }
};

double CableImaxValue(const TField& Field) { return Field.IsNull() ? 0.0 : Field.AsFloat(); }

}  // namespace

// Needs the data module to exist already, since its connection is taken here.
TCableImaxCalculator::TCableImaxCalculator() : FQuery(std::make_unique<TADOQuery>()) {
  if (!DBWorkModule) throw EDatabaseError(QStringLiteral("Модуль подключения к БД не создан"));
  FQuery->SetConnection(DBWorkModule->ADOConnection());
}

// Defined here because unique_ptr needs the complete TADOQuery to delete it, and the header only
// declares that class.
TCableImaxCalculator::~TCableImaxCalculator() = default;

void TCableImaxCalculator::ReadFactors() {
  TCableImaxCloser close{*FQuery};
  SetStatement(*FQuery, TSQLStatement{QStringLiteral("SELECT ConditionName, ConditionFactor FROM DictCableImaxesAdvanced"), {}});
  ++FQueryCount;
  FQuery->Open();
  QHash<QString, double> factors;
  for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
    const TField& name = FQuery->Fields(0);
    const TField& factor = FQuery->Fields(1);
    // A row without a factor is no factor; the first row of a name counts.
    if (name.IsNull() || factor.IsNull() || factors.contains(name.AsString())) continue;
    factors.insert(name.AsString(), factor.AsFloat());
  }
  // Stored only after the whole read, so a failed read leaves the flag unset and the next cable
  // tries again.
  FFactors = factors;
  FFactorsRead = true;
}

void TCableImaxCalculator::ApplyFactor(double& Value, const QString& Condition) const {
  const auto it = FFactors.constFind(Condition);
  if (it != FFactors.constEnd()) Value *= it.value();
}

const TCableImaxCalculator::TBase& TCableImaxCalculator::Base(int32_t VoltageClass, const QString& Material,
                                                             double Section) {
  // 17 digits keep different doubles apart: 95 and 95.05 get separate entries even when they match
  // the same row.
  const QString key = QStringLiteral("%1|%2|").arg(VoltageClass).arg(Section, 0, 'g', 17) + Material;
  const auto it = FBases.constFind(key);
  if (it != FBases.constEnd()) return it.value();
  TBase base;
  {
    TCableImaxCloser close{*FQuery};
    SetStatement(*FQuery, TSQLStatement{QStringLiteral("SELECT GroundImax, AirImax FROM DictCableImaxes WHERE "
                                                       "VoltageLevelID = :VoltageLevelID AND ABS(Square - :Section) "
                                                       "< 1e-1 AND Material = :Material"),
                                        {{QStringLiteral("VoltageLevelID"), VoltageClass},
                                         {QStringLiteral("Section"), Section},
                                         {QStringLiteral("Material"), Material}}});
    ++FQueryCount;
    FQuery->Open();
    if (!FQuery->IsEmpty()) {
      base.Found = true;
      base.Ground = CableImaxValue(FQuery->Fields(0));
      base.Air = CableImaxValue(FQuery->Fields(1));
    }
  }
  // A miss is stored too, with Found false, so an absent cable is not queried again.
  return *FBases.insert(key, base);
}

TCableImax TCableImaxCalculator::Get(int32_t VoltageClass, int32_t ParallelCount, const QString& LayingCondition,
                                     const QString& Material, double Section) {
  TCableImax result;
  const bool air = LayingCondition == kCableLaidInAir;
  const bool pipe = LayingCondition == kCableLaidInPipe;
  if (!air && !pipe && LayingCondition != kCableLaidInGround) {
    LogMessage(QStringLiteral("Неизвестные условия прокладки кабеля, невозможно рассчитать допустимые токи: %1")
                   .arg(LayingCondition),
               lpMain);
    return result;
  }
  const TBase& base = Base(VoltageClass, Material, Section);
  if (!base.Found) return result;
  if (!FFactorsRead) ReadFactors();
  // A pipe starts from the ground value. With ground 205, pipe factor 0.8 and two-cable factor
  // 0.9, summer is 205 * 0.8 * 0.9 = 147.6; a winter factor of 1.1 then gives 162.36.
  double imax = air ? base.Air : base.Ground;
  if (pipe) ApplyFactor(imax, kPipeFactor);
  if (ParallelCount >= 2) ApplyFactor(imax, ParallelFactorName(ParallelCount));
  result.Imax = imax;
  result.ImaxW = imax;
  ApplyFactor(result.ImaxW, air ? kWinterAirFactor : kWinterOtherFactor);
  return result;
}

void GetCableImax(int32_t VoltageClass, int32_t ParallelCount, const QString& LayingCondition,
                  const QString& Material, double Section, double& Imax, double& ImaxW) {
  // Zeroed first, so the outputs are 0 even when the calculator throws.
  Imax = 0;
  ImaxW = 0;
  TCableImaxCalculator calculator;
  const TCableImax result = calculator.Get(VoltageClass, ParallelCount, LayingCondition, Material, Section);
  Imax = result.Imax;
  ImaxW = result.ImaxW;
}

}  // namespace tavex
