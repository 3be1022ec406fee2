#pragma once
// Relay-protection service groups: the cycle length N and the kind of
// maintenance due in each year of the first and of every following cycle,
// as a row of 2N + 1 cells ("Н", the first cycle, "В", the ordinary cycle,
// "В"). Each cycle is stored as its cells joined with ",", an empty cell as
// "NULL", the closing "В" included.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tavex {

class TActiveDict;

// The cells of a group of length N from its stored cycles.
QStringList CycleGridCells(int N, const QString& FirstCycle, const QString& CommonCycle);
// The stored forms of the cells' two cycles.
QString StoredFirstCycle(const QStringList& Cells, int N);
QString StoredCommonCycle(const QStringList& Cells, int N);

bool PostDefenceServiceGroup(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, int N,
                             const QString& Description, const QStringList& Cells);

}  // namespace tavex
