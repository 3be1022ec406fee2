#pragma once
// The tree of nets and substations that the substation reports walk: every
// net of the database and the substations of the report's scope, nested by
// their owners; nets without a substation of the scope at any depth pruned.
// A node's Tag marks that a substation lies below it.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "db/types/type_library.h"

namespace tavex {

class TPowerTree;
struct TReportScope;

struct TNetTreeRow {
  int32_t ID = 0;
  PowerObjectTypesConstants TypeID = potUnknown;
  QString Name;
  std::optional<int32_t> ParentID;
  QString ParentName;
};

// The nets and the scope's substations, read in one statement (the report
// query, closed however it ends).
std::vector<TNetTreeRow> ReadNetTreeRows(const TReportScope& Scope);

// The tree of the rows, whatever their order: a row is linked to the row
// of its parent's id; a parent that is not among the rows stands for itself
// as a made-up net at the top (after the real top nets, by name), and the
// substations without an owner go under "Не в сетях" (id -1, last). Then
// nets without substations below are pruned. DataBound: the nodes' slots.
std::unique_ptr<TPowerTree> BuildNetTree(const std::vector<TNetTreeRow>& Rows, int DataBound);

}  // namespace tavex
