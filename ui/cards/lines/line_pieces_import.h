#pragma once
// The import of a line's cable segments and air line pieces from the figure
// of the calculation scheme that stands for the line on the map: the
// figure's attributes "InsCount", "U" and "InsParameters" describe the
// pieces, each found in the cable or wire catalogue by its mark.

#include <QList>
#include <QString>

#include "objects/typelib/interfaces.h"

namespace tavex {

struct TInsRec {
  QString Mark;
  double Length = 0;  // metres
  double Imax = 0;
  double ImaxW = 0;
  int32_t FType = 0;  // 0 cable, 1 overhead wire, other values are left out
};

// The pieces of "InsParameters" for Count pieces: Count values skipped, the
// marks, the lengths in km, Imax, 5 x Count values skipped, FType, ImaxW,
// each value closed by ";". False, with the value in Error, when a number is
// not one (nothing is then imported).
bool ParseLinePieces(int32_t Count, const QString& Parameters, QList<TInsRec>& Pieces, QString& Error);

// The leading text of a mark the catalogues are searched by, and a cable's
// cross-section (empty when the mark has none).
QString CablePrefix(const QString& Mark);
QString CableSection(const QString& Mark);
QString WirePrefix(const QString& Mark);

// The whole import for the line: the question about the line's pieces, the
// pieces read and checked first, then the old ones deleted and the new ones
// stored in one transaction level; what was not found is listed.
void ImportLinePieces(IPowerObject* Line);

}  // namespace tavex
