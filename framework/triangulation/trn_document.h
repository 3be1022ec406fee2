#pragma once
// Triangulation documents: the file names a save uses beside the target,
// and a seam for tests to fail a save after the temporary file is written.

#include <QString>
#include <functional>

#include "framework/triangulation/triangulation.h"

namespace tavex {

// site.trn -> site.t~~ (written first) and site.tr~ (a leftover removed).
QString TrnTempFileName(const QString& FileName);
QString TrnBackupFileName(const QString& FileName);

// Called with the temporary file's name once it is written and closed; an
// exception it raises ends the save there. Empty: nothing.
void SetTrnSaveFaultForTest(std::function<void(const QString& TempFileName)> Fault);

}  // namespace tavex
