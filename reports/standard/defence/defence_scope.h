#pragma once
// The scope of the relay-protection reports (kinds 80 to 86): the unit
// state the dispatcher sets before each run (current object, object list,
// information system), where the scope comes from (a current net, the
// object list, or the settings dialog), the SQL conditions that limit
// substations to it, the substations themselves and the tree of nets and
// substations that the reports subtotalling per net walk. Id lists are
// parsed numbers throughout; SQL gets only the digits built from them.

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/automation/unknown.h"
#include "reports/standard/scope/report_scope.h"

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class IPowerSubStation;
class TPowerTree;
class TPowerTreeNode;

// The net, owners and serving organisations a report covers.
using DefenceReportScope = TReportScope;

struct TDefenceReportState {
  ComPtr<IPowerObject> CurrentObject;
  QList<int32_t> ObjectIDList;
  ComPtr<IPowerInfoSystem> InfoSystem;
};
TDefenceReportState& DefenceReportState();
void ReleaseDefenceReportState();

// A current net becomes the scope (and no longer the current object);
// without a current object and object list the settings dialog 64 is
// asked. False when the user left it.
bool ResolveDefenceReportScope(DefenceReportScope& Scope);
// Step 1 of the above alone: a current net as the scope.
void TakeCurrentNetAsScope(DefenceReportScope& Scope);

// The condition on the alias Obj of "Объект" (from " AND ") and the title
// suffix.
void BuildSubstationScopeFilter(const DefenceReportScope& Scope, QString& Filter, QString& TitleSuffix);
// The condition on the alias Объект (inner alias Объект2), line by line.
QString BuildNetTreeScopeFilter(const DefenceReportScope& Scope);

// The current object alone, else the substations the filter selects.
std::vector<ComPtr<IPowerSubStation>> ListScopeSubstations(const QString& Filter);

// All nets and the substations the filter selects, each under its owner
// ("Не в сетях", ID -1, for substations without one); nets without a
// substation below them are pruned. The tree needs three data slots; slot 2
// marks the ancestors of substations.
void BuildNetSubstationTree(const QString& Filter, TPowerTree& Tree);
// False when it deleted the node (a net without substations below it).
bool PruneNetTree(TPowerTreeNode* Node);

}  // namespace tavex
