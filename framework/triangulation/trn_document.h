#pragma once
// Triangulation documents: the file names a save uses beside the target,
// and a seam for tests to fail a save after the temporary file is written.

#include <QString>
#include <functional>

#include "framework/triangulation/triangulation.h"

namespace tavex {

// site.trn -> site.tr~ (a leftover of older versions, removed by a save).
QString TrnBackupFileName(const QString& FileName);

// Called with the target's name once the new content is written beside it,
// before it replaces the target; an exception it raises ends the save
// there. Empty: nothing.
void SetTrnSaveFaultForTest(std::function<void(const QString& FileName)> Fault);

}  // namespace tavex
