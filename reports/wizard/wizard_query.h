#pragma once
// The report wizard's finishing step: one statement per chosen object type
// from the wizard's conditions (the user's name text and the work dates
// bound as parameters), the acceptance of each object found (map
// selection, lines recomputed, parameter filter), and the standard-report
// path through the embedded selector.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

#include "db/types/type_library.h"

namespace tavex {

class IPowerInfoSystem;
struct TSQLDialect;

namespace wizard {

class TParamList;
class TReportWizardForm;

struct TWizardWork {
  PowerObjectTypesConstants Type = potUnknown;
  int32_t Code = 0;
  double Begin = 0;  // TDateTime
  double End = 0;
};

// The conditions of the wizard's pages that go into SQL.
struct TWizardConditions {
  bool Owner = false;
  int32_t OwnerID = 0;
  bool Attendant = false;
  int32_t AttendantID = 0;
  bool Parent = false;
  QList<int32_t> ParentObjects;
  bool Events = false;
  std::vector<TWizardWork> Works;  // the checked work boxes, in panel order
};

struct TWizardStatement {
  QString Sql;
  QList<QPair<QString, QVariant>> Params;
};

// The statement of one object type; the alias is "Таб1" on the standard
// path, "Tab1" on the wizard's own.
TWizardStatement WizardTypeStatement(const TWizardConditions& Conditions, const TParamList& List,
                                     PowerObjectTypesConstants Type, bool StandardPath, const TSQLDialect& Dialect);
// The ids the statement finds, in order.
QList<int32_t> RunWizardStatement(const TWizardStatement& Statement);
// Whether the object of the id passes: it exists, it has a figure on the
// current map when NeedFeature, (lines recomputed) and the parameter filter
// accepts it.
bool AcceptWizardObject(IPowerInfoSystem* PIS, TParamList& List, int32_t ID, bool NeedFeature = false);

// The ids of the objects linked to the features selected on the active map
// (the layers and figure kinds its settings describe); a figure without an
// object, or one whose link cannot be read, is passed over.
QList<int32_t> SelectedMapObjectIDs(IPowerInfoSystem* PIS);
// Ids kept only when in Selected, in their own order.
QList<int32_t> KeepSelected(const QList<int32_t>& IDs, const QList<int32_t>& Selected);

TWizardConditions WizardConditions(const TReportWizardForm& Wizard);
// "Готово": the standard-report path when its box is checked, else the
// wizard's own workbook.
void BuildWizardQuery(TReportWizardForm& Wizard);
// The wizard's own workbook; empty until it is built, and then it names itself.
std::function<void(TReportWizardForm& Wizard)>& WizardWorkbookEntry();

}  // namespace wizard
}  // namespace tavex
