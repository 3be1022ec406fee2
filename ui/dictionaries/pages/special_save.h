#pragma once
// What the special pages' save routines share: the caption check, the main
// row through the statement builder with its audit row, and the failure
// report of the kind (Part of the common protocol of the nine kinds).

#include <QString>
#include <functional>

namespace tavex {

class TActiveDict;
class TObjModifyQuery;

struct TSpecialSave {
  QString Caption;
  bool Visible = true;
  bool Adding = false;
  QString AddFailedText;     // the kind's error for a failed addition
  QString ChangeFailedText;  // and for a failed change
};

// Runs the caption check, then in one nested level: the main row (AddColumns
// adds the kind's columns), the audit row and WriteChildren with the new
// key. Any failure rolls the level back, is logged and reported, and gives
// false; Refuse inside WriteChildren (an EAbort) reports nothing more.
bool SaveSpecialRecord(TActiveDict& Dict, const TSpecialSave& Save,
                       const std::function<void(TObjModifyQuery& Query)>& AddColumns,
                       const std::function<void(int32_t Key)>& WriteChildren);

}  // namespace tavex
