/*
 * Writes report rows grouped by net, with a heading above and a subtotal below each group, and
 * composes the report title. WriteScopeRows either writes the current substation alone or starts
 * WriteNetBlock for each top-level node, which calls itself for sub-nets. The rows share one
 * running counter reached through the layout, and the caller's substation callback must advance
 * that same counter. The current object and the information system come from the shared report
 * state.
 */
#include "reports/standard/defence/net_blocks.h"

#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/core/power_info_system.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/tree/power_tree.h"
#include "reports/standard/defence/defence_scope.h"

namespace tavex {

using namespace spreadsheet;

namespace {

ComPtr<IRange> Block(IWorkSheet* Sheet, int32_t Row, int32_t FirstCol, int32_t LastCol) {
  return Sheet->Range()->Item(TVariant::Dispatch(SheetCell(Sheet, Row, FirstCol).get()),
                              TVariant::Dispatch(SheetCell(Sheet, Row, LastCol).get()));
}

void SetSlot(TPowerTreeNode* Node, int Slot, int32_t Value) {
  if (static_cast<int>(Node->Data.size()) <= Slot) Node->Data.resize(Slot + 1);
  Node->Data[Slot] = TVariant(Value);
}

void WriteNetTotal(const TNetBlockLayout& L, TPowerTreeNode* Node) {
  IWorkSheet* sheet = L.Sheet;
  int32_t& row = *L.Row;
  InsertSheetRows(sheet, row, 1);
  SetSlot(Node, 1, row);
  // Set by WriteNetBlock before the children were written. It still holds, because later
  // insertions happen further down.
  const int32_t heading = Node->Data.at(0).ToInteger();
  ComPtr<IRange> label = SheetCell(sheet, row, L.NameColumn);
  label->SetValue(TVariant(Node->ID == -1 ? QStringLiteral("Итого не в сетях :")
                                          : QStringLiteral("Итого в сети \"") + Node->Name + QStringLiteral("\":")));
  label->SetHorizontalAlignment(xlRight);
  label->Interior()->SetColor(35);
  for (int32_t c = L.FirstCount; c <= L.LastColumn; ++c) {
    // Covers the rows between heading and total. With the heading in row 10, a substation in 11, a
    // sub-net in 12 to 14 and this total in 15, the range is 11 to 14, and the sub-net's own total
    // in 14 is not added again.
    const QString ref = R1C1RangeRef(heading + 1, c, row - 1, c);
    ComPtr<IRange> cell = SheetCell(sheet, row, c);
    // Function 9 is the sum; a sum of zero shows as an empty cell.
    cell->SetFormula(QStringLiteral("=IF(SUBTOTAL(9,%1)<>0,SUBTOTAL(9,%1),\"\")").arg(ref));
    cell->SetHorizontalAlignment(xlCenter);
    cell->Interior()->SetColor(35);
  }
  ComPtr<IFont> font = Block(sheet, row, 1, L.LastColumn)->Font();
  font->SetBold(true);
  font->SetSize(12);
}

}  // namespace

QString DefenceScopeTitle(const DefenceReportScope& Scope, const QString& Base) {
  const ComPtr<IPowerObject>& current = DefenceReportState().CurrentObject;
  // A current object overrides the scope fields, in step with WriteScopeRows.
  if (current) return Base + QStringLiteral(" подстанции \"") + current->Name() + u'"';
  QString title;
  if (Scope.UseNet) title = Base + QStringLiteral(" подстанций в сети \"") + Scope.NetName + u'"';
  if (Scope.UseOwners)
    title = (title.isEmpty() ? Base + QStringLiteral(" подстанций, принадлежащиx ")
                             : title + QStringLiteral(", принадлежащиx ")) +
            u'"' + Scope.OwnersText + u'"';
  // Owners and users are joined by "и"; after a net alone a comma is used, and with neither this
  // part opens the title itself.
  if (Scope.UseUsers)
    title = (title.isEmpty() ? Base + QStringLiteral(" подстанций, обслуживаемыx ")
                             : title + (Scope.UseOwners ? QStringLiteral(" и обслуживаемыx ")
                                                        : QStringLiteral(", обслуживаемыx "))) +
            u'"' + Scope.UsersText + u'"';
  return title.isEmpty() ? Base : title;
}

void WriteScopeRows(const TNetBlockLayout& Layout, TPowerTree& Tree) {
  const ComPtr<IPowerObject>& current = DefenceReportState().CurrentObject;
  if (current) {
    ComPtr<IPowerSubStation> station = current.As<IPowerSubStation>();
    if (!station) throw Exception(QStringLiteral("Объект \"%1\" не является подстанцией").arg(current->Name()));
    Layout.WriteSubstation(station.get());
    return;
  }
  for (int i = 0; i < Tree.ItemCount(); ++i) WriteNetBlock(Layout, Tree.Items(i));
}

void WriteNetBlock(const TNetBlockLayout& L, TPowerTreeNode* Node) {
  IWorkSheet* sheet = L.Sheet;
  // A reference, so rows inserted by the callback and by nested blocks move this position too.
  int32_t& row = *L.Row;
  InsertSheetRows(sheet, row, 1);
  SetSlot(Node, 0, row);
  SheetCell(sheet, row, L.NameColumn)->SetValue(TVariant(Node->Name));
  ComPtr<IRange> heading = Block(sheet, row, L.NameColumn, L.LastColumn);
  heading->Interior()->SetColorIndex(50);
  heading->SetHorizontalAlignment(xlCenter);
  heading->Font()->SetSize(12);
  heading->Font()->SetBold(true);
  // Must follow the centring of the whole block, which would otherwise override it for the name.
  SheetCell(sheet, row, L.NameColumn)->SetHorizontalAlignment(xlLeft);
  IPowerInfoSystem* info = DefenceReportState().InfoSystem.get();
  for (int i = 0; i < Node->ItemCount(); ++i) {
    TPowerTreeNode* child = Node->Items(i);
    if (child->TypeID == potSubStation) {
      // A substation that cannot be fetched is skipped.
      if (ComPtr<IPowerSubStation> station = info->ObjectByID(child->ID).As<IPowerSubStation>())
        L.WriteSubstation(station.get());
    } else {
      WriteNetBlock(L, child);
    }
  }
  // Written after the children, when the running row is the last row of the block.
  WriteNetTotal(L, Node);
}

}  // namespace tavex
