/*
 * Measures how long code runs in ticks of a counter and writes the totals to the log. A timer adds
 * up the ticks between Start and Stop; a context keeps timers under a name, a number or a GUID and
 * makes each one on first use. The static calls accept a null context and then do nothing, so
 * measured code needs no check of its own. Two contexts belong to the whole process, and the done
 * procedure registered at the end reports and frees them.
 */
#include "framework/mapwindow/timing.h"

#include <algorithm>

#include "core/product/file_version.h"
#include "core/startup/startup.h"

namespace tavex {

namespace container_timing_impl {

// Keeps the shift usable in Value, as shifting by a negative count is undefined in C++.
int32_t ClampShift(int32_t Shift) { return std::clamp(Shift, 0, TTimeMeasurer::kMaxShift); }

// Returns a reference, so SetTimeStampSource can store through it. While it is null the counter is
// read with ReadTimeStampCounter.
TTimeStampSource& Source() {
  static TTimeStampSource source = nullptr;
  return source;
}

int64_t ReadCounter() { return static_cast<int64_t>(Source() ? Source()() : ReadTimeStampCounter()); }

}  // namespace container_timing_impl

using container_timing_impl::ClampShift;
using container_timing_impl::ReadCounter;

// --- TTimeMeasurer

TTimeMeasurer::TTimeMeasurer(TTimeMeasureContext* Context) : FContext(Context) {
  // Only a starting value: Value asks the context again each time.
  if (FContext) FShift = FContext->Shift();
}

TTimeMeasurer::TTimeMeasurer(int32_t Shift) : FShift(ClampShift(Shift)) {}

// Without Reset the new run is added to the earlier ones: runs of 100 and 50 ticks give 150, with
// Reset before the second one 50.
void TTimeMeasurer::Start(bool Reset) {
  if (Reset) FResult = 0;
  FMeasure = ReadCounter();
}

// One reading both ends this run and begins the next, so no ticks fall between them. Start at 100,
// Stop at 130 and again at 150 gives 30 + 20 = 50.
void TTimeMeasurer::Stop() {
  const int64_t now = ReadCounter();
  FResult += now - FMeasure;
  FMeasure = now;
}

// Taking the context's shift here lets a later SetShift apply to timers that already exist. 1000
// ticks with shift 3 read as 125.
uint64_t TTimeMeasurer::Value() {
  if (FContext) FShift = FContext->Shift();
  return static_cast<uint64_t>(FResult) >> FShift;
}

// --- TTimeMeasureContext

TTimeMeasureContext::TTimeMeasureContext(const QString& ContextName, int32_t AShift)
    : FContextName(ContextName), FShift(ClampShift(AShift)) {}

TTimeMeasureContext::~TTimeMeasureContext() = default;

void TTimeMeasureContext::SetShift(int32_t Value) { FShift = ClampShift(Value); }

int32_t TTimeMeasureContext::Count() const { return FNames.Count() + FIndices.Count() + FIDs.Count(); }

// The same name gives back the same timer, so its runs add up over all the places that use it. A
// null result means there is no context.
TTimeMeasurer* TTimeMeasureContext::Add(TTimeMeasureContext* Context, const QString& Name) {
  if (!Context) return nullptr;
  if (TPackNode node = Context->FNames.FindNode(Name)) return static_cast<TTimeMeasurer*>(node->Object);
  auto* timer = new TTimeMeasurer(Context);
  Context->FNames.AddObject(Name, timer, false);
  return timer;
}

// Names, numbers and GUIDs are kept apart: the number 5 and the name "5" are two timers, though a
// report shows both as 5.
TTimeMeasurer* TTimeMeasureContext::Add(TTimeMeasureContext* Context, int32_t Index) {
  if (!Context) return nullptr;
  if (TPackNode node = Context->FIndices.FindNode(Index)) return static_cast<TTimeMeasurer*>(node->Object);
  auto* timer = new TTimeMeasurer(Context);
  Context->FIndices.AddObject(Index, timer, false);
  return timer;
}

TTimeMeasurer* TTimeMeasureContext::Add(TTimeMeasureContext* Context, const TGUID& ID) {
  if (!Context) return nullptr;
  if (TPackNode node = Context->FIDs.FindNode(ID)) return static_cast<TTimeMeasurer*>(node->Object);
  auto* timer = new TTimeMeasurer(Context);
  Context->FIDs.AddObject(ID, timer, false);
  return timer;
}

// Returns null without a context or while the context is locked, so a caller has to check the
// result before using it. A locked context also gets no new timer this way.
TTimeMeasurer* TTimeMeasureContext::Start(TTimeMeasureContext* Context, const QString& Name, bool Reset) {
  if (!Context || Context->FLockCount > 0) return nullptr;
  TTimeMeasurer* timer = Add(Context, Name);
  timer->Start(Reset);
  return timer;
}

TTimeMeasurer* TTimeMeasureContext::Start(TTimeMeasureContext* Context, int32_t Index, bool Reset) {
  if (!Context || Context->FLockCount > 0) return nullptr;
  TTimeMeasurer* timer = Add(Context, Index);
  timer->Start(Reset);
  return timer;
}

TTimeMeasurer* TTimeMeasureContext::Start(TTimeMeasureContext* Context, const TGUID& ID, bool Reset) {
  if (!Context || Context->FLockCount > 0) return nullptr;
  TTimeMeasurer* timer = Add(Context, ID);
  timer->Start(Reset);
  return timer;
}

// A name that was never started is ignored, and no timer is made for it.
void TTimeMeasureContext::Stop(TTimeMeasureContext* Context, const QString& Name) {
  if (!Context) return;
  if (TPackNode node = Context->FNames.FindNode(Name)) static_cast<TTimeMeasurer*>(node->Object)->Stop();
}

void TTimeMeasureContext::Stop(TTimeMeasureContext* Context, int32_t Index) {
  if (!Context) return;
  if (TPackNode node = Context->FIndices.FindNode(Index)) static_cast<TTimeMeasurer*>(node->Object)->Stop();
}

void TTimeMeasureContext::Stop(TTimeMeasureContext* Context, const TGUID& ID) {
  if (!Context) return;
  if (TPackNode node = Context->FIDs.FindNode(ID)) static_cast<TTimeMeasurer*>(node->Object)->Stop();
}

// The timers stay registered; only their results go, so the same keys go on measuring.
void TTimeMeasureContext::Reset() {
  auto reset = [](const TCustomPack& Pack) {
    for (TPackNode n = Pack.FirstNode(); n; n = Pack.NextNode(n)) static_cast<TTimeMeasurer*>(n->Object)->Reset();
  };
  reset(FNames);
  reset(FIndices);
  reset(FIDs);
}

// Drops the aliases along with the timers, so they have to be added again.
void TTimeMeasureContext::Clear() {
  FNames.Clear();
  FIndices.Clear();
  FIDs.Clear();
  FAliases.Clear();
}

void TTimeMeasureContext::AddAlias(const QString& Name, const QString& AliasName) {
  FAliases.SetValues(Name, AliasName);
}

// Looked up when the report is written, so an alias may be added after the measuring. It works on
// the key's text: an alias for "5" also renames the number 5.
QString TTimeMeasureContext::DisplayName(const QString& Name) const {
  const int32_t index = FAliases.IndexOfName(Name);
  return index >= 0 ? FAliases.ValueFromIndex(index) : Name;
}

void TTimeMeasureContext::SaveToLogs(TTimeMeasureContext* Context, const QString& Caption, TLogPrecision Precision,
                                     int32_t NestedSumm) {
  // Checked before anything is formatted, so a report the log would not take costs next to
  // nothing.
  if (!Context || LogPrecision() < Precision) return;
  // Read by WriteReport: 0 lists plain ticks, any other value is the total that the shares are
  // scaled to.
  Context->FNestedSumm = NestedSumm;
  LogMessageFmt(QStringLiteral("TimeMeasureContext: Отчёт измерений времени выполнения кода (%s, Shift=%d, %s)"),
                {Context->FContextName, Context->FShift, Caption}, Precision);
  try {
    Context->WriteReport(Caption, Precision);
  } catch (...) {
    // The closing line is written whatever happened to the body.
  }
  LogMessageFmt(QStringLiteral("TimeMeasureContext: Конец отчёта (%s, Shift=%d)"),
                {Context->FContextName, Context->FShift}, Precision);
}

void TTimeMeasureContext::WriteReport(const QString& Caption, TLogPrecision Precision) {
  (void)Caption;
  if (Count() == 0) {
    LogMessage(QStringLiteral("> В данном контексте не найдено ни одного измерения"), Precision);
    return;
  }
  // The sum lives in the context, so a second report would otherwise include the first one's
  // total.
  FResultsSumm = 0;
  // Sorted by the raw ticks, equal values kept; each entry carries its
  // display name.
  TInt64Pack sorted(true, true);
  auto add = [&](int64_t Ticks, const QString& Name) {
    sorted.AddObject(Ticks, new TString(DisplayName(Name)), true);
    FResultsSumm += Ticks;
  };
  for (TPackNode n = FIDs.FirstNode(); n; n = FIDs.NextNode(n))
    add(static_cast<TTimeMeasurer*>(n->Object)->RawResult(), GUIDToString(FIDs.NodeValue(n)));
  for (TPackNode n = FNames.FirstNode(); n; n = FNames.NextNode(n))
    add(static_cast<TTimeMeasurer*>(n->Object)->RawResult(), FNames.NodeValue(n));
  for (TPackNode n = FIndices.FirstNode(); n; n = FIndices.NextNode(n))
    add(static_cast<TTimeMeasurer*>(n->Object)->RawResult(), QString::number(FIndices.NodeValue(n)));

  // Walks from the end so that the slowest code is listed first.
  for (TPackNode n = sorted.LastNode(); n; n = sorted.PrevNode(n)) {
    const int64_t ticks = sorted.NodeValue(n);
    const QString name = static_cast<TString*>(n->Object)->Value();
    // Ticks of 300 and 100 with a nested sum of 100 are written as 75.0000 and 25.0000. When all
    // timers are at 0 there is no total to divide by, and each line says 0.0.
    if (FNestedSumm == 0)
      LogMessageFmt(QStringLiteral("%10d - %s"), {qlonglong(ticks), name}, Precision);
    else if (FResultsSumm != 0)
      LogMessageFmt(QStringLiteral("%7.4f - %s"),
                    {double(ticks) / double(FResultsSumm) * double(FNestedSumm), name}, Precision);
    else
      LogMessageFmt(QStringLiteral("0.0 - %s"), {name}, Precision);
  }
}

// Passing null goes back to ReadTimeStampCounter.
void SetTimeStampSource(TTimeStampSource Source) { container_timing_impl::Source() = Source; }

// --- The process's timing contexts

std::unique_ptr<TTimeMeasureContext>& StdMeasures() {
  static std::unique_ptr<TTimeMeasureContext> context;
  return context;
}

std::unique_ptr<TTimeMeasureContext>& ActionUpdateMeasures() {
  static std::unique_ptr<TTimeMeasureContext> context;
  return context;
}

TActionUpdateTimingHook& ActionUpdateTimingStartHook() {
  static TActionUpdateTimingHook hook;
  return hook;
}

TActionUpdateTimingHook& ActionUpdateTimingStopHook() {
  static TActionUpdateTimingHook hook;
  return hook;
}

void FinalizeTimeMeasures() {
  // The report has to come before the reset, which destroys the results. This context is skipped
  // when nothing was measured, while the one below is reported even then. With both pointers empty
  // afterwards, a second call writes nothing.
  if (auto& standard = StdMeasures()) {
    if (standard->Count() > 0) standard->SaveToLogs(QStringLiteral("FStdMeasures"), lpMain, 0);
    standard.reset();
  }
  if (auto& actions = ActionUpdateMeasures()) {
    actions->SaveToLogs(QStringLiteral("Время ActionUpdate по результатам текущей сессии"), lpMain, 0);
    actions.reset();
  }
  ActionUpdateTimingStartHook() = nullptr;
  ActionUpdateTimingStopHook() = nullptr;
}

// Call this during start-up: the registration is what gets the final reports written.
void RegisterTimingUnitProcedures() { RegisterDoneProcedure(&FinalizeTimeMeasures, 0); }

}  // namespace tavex
