#pragma once
// Permissible currents of one cable from the catalogue of cable currents
// ("DictCableImaxes": the ground and air values by voltage class, section
// and material) and its factors ("DictCableImaxesAdvanced": laying in a
// pipe, cables laid in parallel, winter). Every value reaches the server as
// a bound parameter.

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

namespace tavex {

class TADOQuery;

// The laying conditions the catalogue knows.
extern const QString kCableLaidInGround;  // "В земле"
extern const QString kCableLaidInAir;     // "По воздуху"
extern const QString kCableLaidInPipe;    // "В трубе"

struct TCableImax {
  double Imax = 0;   // summer, A
  double ImaxW = 0;  // winter, A
};

// One calculator serves many cables: it reads the factor rows once, on its
// first cable with a known laying condition, and each catalogue row once per
// class, material and section. Queries run on the main connection of the
// data module; database errors propagate.
class TCableImaxCalculator {
 public:
  TCableImaxCalculator();
  ~TCableImaxCalculator();
  TCableImaxCalculator(const TCableImaxCalculator&) = delete;
  TCableImaxCalculator& operator=(const TCableImaxCalculator&) = delete;

  // Both values 0 for a laying condition other than the three (logged), and
  // for a cable the catalogue has no row for. Section in mm², matched within
  // 0.1.
  TCableImax Get(int32_t VoltageClass, int32_t ParallelCount, const QString& LayingCondition,
                 const QString& Material, double Section);

  // How many statements the calculator has run (the factor read counts one).
  int QueryCount() const { return FQueryCount; }

 private:
  struct TBase {
    bool Found = false;
    double Ground = 0, Air = 0;
  };
  const TBase& Base(int32_t VoltageClass, const QString& Material, double Section);
  void ReadFactors();
  // Multiplies Value by the factor of Condition when there is a row for it.
  void ApplyFactor(double& Value, const QString& Condition) const;

  std::unique_ptr<TADOQuery> FQuery;
  bool FFactorsRead = false;
  QHash<QString, double> FFactors;
  QHash<QString, TBase> FBases;
  int FQueryCount = 0;
};

// One cable's currents through a calculator of its own.
void GetCableImax(int32_t VoltageClass, int32_t ParallelCount, const QString& LayingCondition,
                  const QString& Material, double Section, double& Imax, double& ImaxW);

}  // namespace tavex
