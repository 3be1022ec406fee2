#pragma once
// A light profiling aid: a timing context owns named timers that add up
// processor time-stamp ticks over any number of start/stop pairs and
// writes a report, largest first, to the execution log. Timers are found by
// a name, an index or a GUID. Every operation takes a nil context or timer
// and then does nothing, so timing calls can stay in code whether or not a
// context exists. One thread only: the lock count guards re-entrancy.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/containers/guid_pack.h"
#include "core/containers/object.h"
#include "core/containers/packs.h"
#include "core/containers/string_pack.h"
#include "core/log/log.h"
#include "platform/automation/guid.h"

namespace tavex {

class TTimeMeasureContext;

class TTimeMeasurer : public TObject {
 public:
  static constexpr int32_t kMaxShift = 48;

  // A timer of Context (it takes the context's shift when read).
  explicit TTimeMeasurer(TTimeMeasureContext* Context);
  // A free-standing timer; Shift is clamped into [0, 48].
  explicit TTimeMeasurer(int32_t Shift);

  int32_t Shift() const { return FShift; }
  TTimeMeasureContext* Context() const { return FContext; }

  // Each static form does nothing for a nil timer.
  void Start(bool Reset);
  static void Start(TTimeMeasurer* Timer, bool Reset) {
    if (Timer) Timer->Start(Reset);
  }
  // Adds the ticks since the last Start or Stop.
  void Stop();
  static void Stop(TTimeMeasurer* Timer) {
    if (Timer) Timer->Stop();
  }
  void Reset() { FResult = 0; }
  // The accumulated ticks shifted right by the shift.
  uint64_t Value();
  static uint64_t Value(TTimeMeasurer* Timer) { return Timer ? Timer->Value() : 0; }
  // The accumulated ticks, unshifted.
  int64_t RawResult() const { return FResult; }

 private:
  int32_t FShift = 0;
  TTimeMeasureContext* FContext = nullptr;
  int64_t FResult = 0;
  int64_t FMeasure = 0;
};

class TTimeMeasureContext : public TObject {
 public:
  TTimeMeasureContext(const QString& ContextName, int32_t AShift);
  ~TTimeMeasureContext() override;
  TTimeMeasureContext(const TTimeMeasureContext&) = delete;
  TTimeMeasureContext& operator=(const TTimeMeasureContext&) = delete;

  QString ContextName() const { return FContextName; }
  int32_t Shift() const { return FShift; }
  // Clamped into [0, 48].
  void SetShift(int32_t Value);
  int32_t LockCount() const { return FLockCount; }
  // All timers of the three kinds.
  int32_t Count() const;

  // The timer of the key, made on first use; nil for a nil context.
  static TTimeMeasurer* Add(TTimeMeasureContext* Context, const QString& Name);
  static TTimeMeasurer* Add(TTimeMeasureContext* Context, int32_t Index);
  static TTimeMeasurer* Add(TTimeMeasureContext* Context, const TGUID& ID);
  TTimeMeasurer* Add(const QString& Name) { return Add(this, Name); }
  TTimeMeasurer* Add(int32_t Index) { return Add(this, Index); }
  TTimeMeasurer* Add(const TGUID& ID) { return Add(this, ID); }

  // The timer of the key (made on first use), started; nil for a nil or
  // locked context.
  static TTimeMeasurer* Start(TTimeMeasureContext* Context, const QString& Name, bool Reset);
  static TTimeMeasurer* Start(TTimeMeasureContext* Context, int32_t Index, bool Reset);
  static TTimeMeasurer* Start(TTimeMeasureContext* Context, const TGUID& ID, bool Reset);
  TTimeMeasurer* Start(const QString& Name, bool Reset) { return Start(this, Name, Reset); }
  TTimeMeasurer* Start(int32_t Index, bool Reset) { return Start(this, Index, Reset); }
  TTimeMeasurer* Start(const TGUID& ID, bool Reset) { return Start(this, ID, Reset); }

  // Stops the timer of the key when there is one (locked or not).
  static void Stop(TTimeMeasureContext* Context, const QString& Name);
  static void Stop(TTimeMeasureContext* Context, int32_t Index);
  static void Stop(TTimeMeasureContext* Context, const TGUID& ID);
  void Stop(const QString& Name) { Stop(this, Name); }
  void Stop(int32_t Index) { Stop(this, Index); }
  void Stop(const TGUID& ID) { Stop(this, ID); }

  static void Lock(TTimeMeasureContext* Context) {
    if (Context) ++Context->FLockCount;
  }
  static void Unlock(TTimeMeasureContext* Context) {
    if (Context && Context->FLockCount > 0) --Context->FLockCount;
  }
  void Lock() { Lock(this); }
  void Unlock() { Unlock(this); }

  // Every timer back to 0.
  void Reset();
  // Frees every timer and alias.
  void Clear();
  // The report shows AliasName in place of Name.
  void AddAlias(const QString& Name, const QString& AliasName);

  // Writes the report at Precision when the log's level lets it through.
  // NestedSumm 0 gives the raw ticks; otherwise each timer's share of the
  // whole, scaled to NestedSumm.
  static void SaveToLogs(TTimeMeasureContext* Context, const QString& Caption, TLogPrecision Precision,
                         int32_t NestedSumm);
  void SaveToLogs(const QString& Caption, TLogPrecision Precision, int32_t NestedSumm) {
    SaveToLogs(this, Caption, Precision, NestedSumm);
  }

 private:
  void WriteReport(const QString& Caption, TLogPrecision Precision);
  QString DisplayName(const QString& Name) const;

  QString FContextName;
  int32_t FShift = 0;
  int32_t FLockCount = 0;
  int64_t FResultsSumm = 0;
  int32_t FNestedSumm = 0;
  TNameValuePack FAliases{true};
  TStringPack FNames{true, true, true};
  TIntegerPack FIndices{true, true};
  TGuidPack FIDs{true, true};
};

// A text carried as the object of a pack entry.
class TString : public TObject {
 public:
  explicit TString(const QString& AValue) : FValue(AValue) {}
  QString Value() const { return FValue; }
  TString* it() { return this; }

 private:
  QString FValue;
};

// The counter the timers read: the processor's time-stamp counter, or for
// tests a source of their own (nil restores the processor's).
using TTimeStampSource = uint64_t (*)();
void SetTimeStampSource(TTimeStampSource Source);

// --- The process's timing contexts
// Standard measures and the timing of action updates, for other code to
// fill (nothing of this system makes them); reported and freed at shutdown.
std::unique_ptr<TTimeMeasureContext>& StdMeasures();
std::unique_ptr<TTimeMeasureContext>& ActionUpdateMeasures();
// The hooks through which the application's action updates call a timing
// context; cleared at shutdown.
using TActionUpdateTimingHook = std::function<void(const QString& ActionName)>;
TActionUpdateTimingHook& ActionUpdateTimingStartHook();
TActionUpdateTimingHook& ActionUpdateTimingStopHook();
// Reports and frees both contexts and clears the hooks; a second call does
// nothing more.
void FinalizeTimeMeasures();
// Puts FinalizeTimeMeasures into the module's shutdown list.
void RegisterTimingUnitProcedures();

}  // namespace tavex
