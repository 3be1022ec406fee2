#pragma once
// The defect types' records: object type, unit, effects (";"-joined) and the
// possible causes ("Справочник_причин_неисправностей"). A kept cause keeps
// its code, so a recorded cause ("Причина_неисправности") keeps its
// meaning; a new cause gets the next free code; a removed cause still
// recorded is refused.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tavex {

class TActiveDict;

struct TDefectCauseRow {
  int32_t Code = -1;  // -1: a cause added on the page
  QString Description;
};

QList<TDefectCauseRow> ReadDefectCauses(int32_t DefectTypeID);
// "E1;E2;" -> {"E1", "E2"}; a last effect without ";" counts too.
QStringList SplitEffects(const QString& Text);

bool PostDefectType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, int32_t ObjectTypeID,
                    const QString& Unit, const QStringList& Effects, const QList<TDefectCauseRow>& Causes);

}  // namespace tavex
