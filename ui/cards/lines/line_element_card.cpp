/*
 * Adds to TTableCard what the line element cards share. The constructor makes the dispatch line
 * read-only and connects the owner's button to ChooseLinePlace; after a load the line's name comes
 * from the function kept in FDispatch. Controls are found by row name, and a card without such a
 * row goes without that part.
 */
#include "ui/cards/lines/line_element_card.h"

#include "controls/edits/text_edits.h"
#include "objects/typelib/interfaces.h"
#include "ui/cards/lines/line_choosers.h"

namespace tavex {

TCardRow DispatchLineRow() { return {.Caption = "Дисп. наименование линии:", .Name = "PowerLineEdit", .Kind = cckText}; }

TCardRow OwnerLineRow(const char* Required) {
  return {.Caption = "Размещение в дереве:",
          .Name = "ParentLineEditBox",
          .Kind = cckObject,
          .Get = MemberGet<&IPowerObject::OwnerID>,
          .Set = MemberSet<&IPowerObject::SetOwnerID>,
          .Required = Required};
}

TLineElementCard::TLineElementCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face,
                                   std::span<const TCardRow> Rows, TDispatchLine Dispatch)
    : TTableCard(ClassName, Owner, Face, Rows, true), FDispatch(Dispatch) {
  if (auto* line = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerLineEdit")))) line->SetEditorEnabled(false);
  if (auto* parent = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("ParentLineEditBox")))) {
    parent->SetButtonHint(QStringLiteral("Выбор родительской линии либо участка"));
    parent->SetButtonKeyValue(0x73);  // F4
    // DataObj() is read at each click, so the handler works on the object the card holds then and
    // does nothing without one. Cancelling or picking the same place leaves the card unmodified.
    parent->OnButtonClick = [this, parent](TCustomComplexEdit*) {
      if (DataObj() && ChooseLinePlace(parent, DataObj(), DataObj()->UnomID())) SetModified(true);
    };
  }
}

void TLineElementCard::AfterLoad() {
  IPowerObject* o = DataObj();
  const QString dispatch = DispatchLineName(o, [this, o] { return FDispatch(o); }, "TLineElementCard");
  if (auto* line = dynamic_cast<TComplexEdit*>(Control(QStringLiteral("PowerLineEdit")))) line->SetText(dispatch);
}

void TLineElementCard::ReloadExtraData() {
  ShowOwner(QStringLiteral("ParentLineEditBox"));
  TTableCard::ReloadExtraData();
}

}  // namespace tavex
