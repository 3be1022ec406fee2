#pragma once
// Work types: object type, class, group, standard interval and tolerance,
// and the subworks a work of the type consists of ("Справочник_подработ").

#include <QList>
#include <QString>
#include <cstdint>

namespace tavex {

class TActiveDict;

struct TWorkTypeEdit {
  int32_t ObjectTypeID = 0;
  int ClassPosition = -1;  // the class list's position; stored + 1
  QString Group;
  double Interval = 0;
  double Tolerance = 0;
  QList<int32_t> Subworks;  // the top-level subworks in tree order
};

// The subworks of a work type in the server's order.
QList<int32_t> ReadSubworks(int32_t WorkTypeID);

// A subwork listed twice is stored once (the pair is the table's key).
bool PostWorkType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, const TWorkTypeEdit& Edit);

}  // namespace tavex
