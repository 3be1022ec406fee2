#pragma once
// The apparatus passes of the parameter export: power transformers with
// their tap changers, capacitor banks and current-limiting reactors, loads
// and asynchronous motors.

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "db/types/type_library.h"
#include "reports/export/circuit_export.h"

namespace tavex {

class IPowerObject;

// Rows of a dictionary table by key, each read once per pass; a key without
// a row is remembered as such.
class TDictionaryRows {
 public:
  TDictionaryRows(QString Table, QString Key, QStringList Columns);
  // The row's columns in the given order (a null column as an invalid
  // value), or nothing when the dictionary has no such row.
  const std::optional<QVariantList>& Row(int32_t Id);
  int QueryCount() const { return FQueryCount; }

 private:
  QString FTable, FKey;
  QStringList FColumns;
  QHash<int32_t, std::optional<QVariantList>> FRows;
  int FQueryCount = 0;
};

// The object types each pass takes; others are skipped before counting. The
// layers' settings ask the same questions, so a kind is in a pass or not at all.
bool IsTransformerType(PowerObjectTypesConstants Type);
bool IsCompensatorType(PowerObjectTypesConstants Type);

TExportStep WriteTransformer(host::IFeature* Feature, IPowerObject* Object);
// Reactors: only current-limiting ones get values, from Reactors
// ("Справочник_токоограничивающих_реакторов": Unom, Inom, Xnom).
TExportStep WriteCompensator(host::IFeature* Feature, IPowerObject* Object, TDictionaryRows& Reactors);
TExportStep WriteLoad(host::IFeature* Feature, IPowerObject* Object);
// Motors ("Спр_асинхронных_двигателей": Линейное_напряжение, Описание,
// Крат_пускового_тока).
TExportStep WriteMotor(host::IFeature* Feature, IPowerObject* Object, TDictionaryRows& Motors);

// The dictionaries of a pass.
TDictionaryRows ReactorDictionary();
TDictionaryRows MotorDictionary();

}  // namespace tavex
