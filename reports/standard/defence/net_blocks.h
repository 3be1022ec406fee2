#pragma once
// The net blocks of the relay-protection reports that subtotal per net
// (the annual report and the volumes of works): a shaded heading row per
// net, its substations and sub-nets, and a total row whose SUBTOTAL
// formulas skip the totals of nested nets.

#include <QString>
#include <cstdint>
#include <functional>

#include "reports/standard/defence/defence_scope.h"

namespace tavex {

class IPowerSubStation;
class TPowerTree;
class TPowerTreeNode;
namespace spreadsheet {
class IWorkSheet;
}  // namespace spreadsheet

struct TNetBlockLayout {
  spreadsheet::IWorkSheet* Sheet = nullptr;
  int32_t* Row = nullptr;       // the running row, advanced by every insertion
  int32_t NameColumn = 1;       // names and total labels
  int32_t FirstCount = 2;       // the count columns with formulas
  int32_t LastColumn = 8;
  // Writes one substation's row (inserting it).
  std::function<void(IPowerSubStation*)> WriteSubstation;
};

// The title of a report over the scope: Base + " подстанции " and the
// current substation's name, else Base + " подстанций" with the net, owners
// and users, else Base alone.
QString DefenceScopeTitle(const DefenceReportScope& Scope, const QString& Base);

// The current substation's row (it must be one), else the blocks of the
// tree's top-level nets.
void WriteScopeRows(const TNetBlockLayout& Layout, TPowerTree& Tree);

// The node's block: heading, its substations (fetched by id) and sub-nets,
// then its total row. Data slot 0 of the node keeps the heading row and
// slot 1 the total row.
void WriteNetBlock(const TNetBlockLayout& Layout, TPowerTreeNode* Node);

}  // namespace tavex
