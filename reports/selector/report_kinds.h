#pragma once
// The report kinds of the selector: the tree of 62 nodes (code, caption,
// parent, image, template shown, family), the descriptions, and the kinds
// allowed per object type. Each is a table; the selector and the wizard's
// embedded selector read them.

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace tavex {

class IPowerObject;

// Who produces a kind when "Выполнить" runs it.
enum class TReportFamily { Group, Wizard, Summary, Inventory, Works, Special, RelayProtection, None };

// Images of the shared small image list.
inline constexpr int32_t kReportClosedFolderImage = 476;
inline constexpr int32_t kReportOpenFolderImage = 477;

struct TReportNode {
  int32_t Code;
  const char* Caption;
  int32_t Parent;  // 0 for a top node
  int32_t Image;
  const char* Template;  // nullptr: the template field is hidden
  TReportFamily Family;
};

// The nodes in tree order.
const std::vector<TReportNode>& ReportNodes();
const TReportNode* FindReportNode(int32_t Code);
// The description of a kind; empty when it has none (the memo keeps its text).
QString ReportDescription(int32_t Code);

// The kinds allowed for an object type, in the table's order. A line's kinds
// depend on its line type, read after its parameters are recomputed; a line
// type without an object allows the inventory of lines only.
QList<int32_t> AllowedReportKinds(int32_t ObjectType, IPowerObject* Object);
// The codes in every list, each once, in the order they first appear.
QList<int32_t> IntersectReportKinds(const QList<QList<int32_t>>& Lists);

}  // namespace tavex
