#pragma once
// The run of the parameter export to the calculation program's map layers:
// writing a feature's fields by name (a field the layer lacks is skipped),
// numbers in texts, one pass of a kind over the features of one feature
// definition with its failure rule, and the result message.

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "platform/automation/variant.h"
#include "platform/host/interfaces.h"

namespace tavex {

// One field a writer fills: a Double, a text, an integer or a Boolean.
struct TExportField {
  QString Name;
  TVariant Value;
};
using TExportFields = std::vector<TExportField>;

// The shortest text that reads back to the same value (up to 15 significant
// digits), with the given decimal separator; the second form uses the user's.
QString ExportNumberText(double Value, QChar DecimalSeparator);
QString ExportNumberText(double Value);

// Writes the fields in order into the feature's record; a field the record
// lacks is skipped, and so is an infinite or NaN number, which the result
// counts (the record then keeps its old value).
int WriteExportFields(host::IFeature* Feature, const TExportFields& Fields);

class IPowerObject;

// What a writer did with one feature.
enum class TExportStep {
  Skipped,     // unlinked, no such object, or outside the kind: not counted
  Counted,     // counted, nothing written
  Written,     // counted and written
  Incomplete,  // counted and written, but some values were undefined and left out
  Rejected,    // counted, nothing written, no progress step
  Last,        // counted, nothing written, and the pass ends here
};

// Writes the object's fields into the feature; a value that is infinite or
// NaN (a zero divisor) is left out and the object logged: Incomplete then.
TExportStep WriteObjectFields(host::IFeature* Feature, IPowerObject* Object, const TExportFields& Fields);
// The writer of one kind: given the feature and its link text.
using TExportWriter = std::function<TExportStep(host::IFeature* Feature, const QString& Link)>;

struct TExportPassResult {
  int Count = 0;    // objects handed to the writer
  int Failed = 0;   // features whose round raised
  int Incomplete = 0;  // objects with values left undefined
  bool Stopped = false;  // the database connection was lost: the run ends
};

// The progress of a pass (all members optional).
struct TExportProgress {
  std::function<void(const QString& Caption, int Maximum)> Start;
  std::function<void()> Step;
  std::function<void()> Finish;
};

// One pass of a kind over the features of DefID on the layer. A round that
// raises is logged with the layer, the link and the message and counted as
// failed, and the loop goes on with the next feature; when Connected says
// the connection is gone, the pass stops and says so.
TExportPassResult RunExportPass(host::IFeatureLayer* Layer, int32_t DefID, const QString& Caption,
                                const TExportWriter& Writer, const std::function<bool()>& Connected,
                                const TExportProgress& Progress = {});

// The kinds of the export in the order of the result message's lines.
enum TExportKind {
  ekLines,
  ekTransformers,
  ekCompensators,
  ekLoads,
  ekMotors,
  ekSubstations,
  ekSections,
  ekSwitches,
  ekKindCount
};

struct TExportTotals {
  std::array<int, ekKindCount> Counts{};
  std::array<bool, ekKindCount> Ticked{};
  int Failed = 0;
  int Incomplete = 0;
  bool Stopped = false;
};

// The message shown at the end of a run.
QString ExportResultText(const TExportTotals& Totals);

// Held while an export runs: a second export is refused while one holds it.
class TExportRunGuard {
 public:
  TExportRunGuard();
  ~TExportRunGuard();
  TExportRunGuard(const TExportRunGuard&) = delete;
  TExportRunGuard& operator=(const TExportRunGuard&) = delete;
  bool Acquired() const { return FAcquired; }

 private:
  bool FAcquired;
};

}  // namespace tavex
