/*
 * Writes each rib of a net to a new shape file as a line between the positions of its two nodes,
 * with node numbers and usage counts as attributes. Nodes are numbered by their position in the
 * net, which keeps the connections readable from the table.
 */
#include "framework/shapefiles/net_ribs.h"

#include <unordered_map>

#include "framework/figures/geometric_net.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"

namespace tavex {

void SaveRibsToShapeFile(TGeometricNet& Net, const QString& FileName) {
  auto file = TShapeFile::CreateNewFile(FileName, 3, true);
  const char* names[] = {"From_Node", "To_Node", "Usages_0", "Usages_1"};
  for (const char* name : names) file->CreateNewField(QString::fromLatin1(name), fkNumeric, 6, 0);
  // Built once, so finding the number of a rib's end does not search all nodes for each rib.
  std::unordered_map<const TGeomNetNode*, int32_t> nodeIndex;
  for (int32_t i = 0; i < Net.NodeCount(); ++i) nodeIndex[Net.Nodes(i)] = i;
  auto indexOf = [&](const TGeomNetNode* Node) {
    const auto it = nodeIndex.find(Node);
    // -1 marks an end node that the net does not list.
    return it == nodeIndex.end() ? -1 : it->second;
  };
  for (int32_t i = 0; i < Net.RibCount(); ++i) {
    TGeomNetRib* rib = Net.Ribs(i);
    TShapeFigure* shape = file->Shapes()->Append(nullptr);
    static_cast<TShapeMultipart*>(shape)->SetAllPoints(TModelPointDynArray{rib->FromNode()->P(), rib->ToNode()->P()},
                                                       TIntegerDynArray{2});
    file->GetField(0)->SetAsInteger(i);
    file->GetField(1)->SetAsInteger(indexOf(rib->FromNode()));
    file->GetField(2)->SetAsInteger(indexOf(rib->ToNode()));
    file->GetField(3)->SetAsInteger(rib->Usages(0));
    file->GetField(4)->SetAsInteger(rib->Usages(1));
  }
  file->Save();
}

}  // namespace tavex
