/*
 * Charges a walk's units against its limit and words the reason it stopped short for the user,
 * with cancelling named first, then the limit, then the nesting.
 */
#include "framework/drawings/dwg_work.h"

namespace tavex {

bool TDrawingWork::Spend(int64_t Units) {
  if (!Going()) return false;
  if (Units < 0) Units = 0;
  // Subtracting avoids an overflow of FDone + Units. With a limit of 100 and 90 done, 20 is
  // refused, and so is a later 5, since Going() is false from then on.
  if (Units > FLimit - FDone) {
    FOverLimit = true;
    // Recorded now, because FInsertDepth drops again as the walk unwinds.
    FOverInInsert = FInsertDepth > 0;
    return false;
  }
  FDone += Units;
  if (FDone >= FNextProgress) {
    // The next multiple of the step past FDone: 70,000 done gives 98,304, so one large charge
    // reports once.
    FNextProgress = (FDone / ProgressStep + 1) * ProgressStep;
    if (OnProgress) OnProgress(*this);
  }
  // Asked again because OnProgress may have cancelled.
  return Going();
}

QString TDrawingWork::Message() const {
  if (FCancelled) return QStringLiteral("Рисование чертежа прервано");
  if (FOverLimit && FOverInInsert)
    return QStringLiteral("Чертёж показан не полностью: вставки блоков требуют больше %L1 операций рисования")
        .arg(FLimit);
  if (FOverLimit)
    return QStringLiteral("Чертёж показан не полностью: он требует больше %L1 операций рисования").arg(FLimit);
  if (FTooDeep)
    return QStringLiteral("Чертёж показан не полностью: блоки вложены глубже %1 уровней").arg(MaxInsertDepth);
  return QString();
}

QString TDrawingWork::ExtentMessage() const {
  if (FCancelled) return QStringLiteral("Измерение чертежа прервано");
  if (FOverLimit && FOverInInsert)
    return QStringLiteral("Границы чертежа определены не полностью: вставки блоков требуют больше %L1 операций")
        .arg(FLimit);
  if (FOverLimit)
    return QStringLiteral("Границы чертежа определены не полностью: чертёж требует больше %L1 операций").arg(FLimit);
  if (FTooDeep)
    return QStringLiteral("Границы чертежа определены не полностью: блоки вложены глубже %1 уровней")
        .arg(MaxInsertDepth);
  return QString();
}

}  // namespace tavex
