#pragma once
// TLineElementCard: the card of an element of a line (muff, cable line,
// cable, cable segment): the dispatch line shown for a stored element and
// the owner chosen among the line sections and lines of its class
// ("ParentLineEditBox"), written on save.

#include "objects/typelib/interfaces.h"
#include "ui/cards/base/table_card.h"

namespace tavex {

class TLineElementCard : public TTableCard {
 public:
  using TDispatchLine = ComPtr<IPowerObject> (*)(IPowerObject* Element);
  TLineElementCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face, std::span<const TCardRow> Rows,
                   TDispatchLine Dispatch);
  void ReloadExtraData() override;

 protected:
  void AfterLoad() override;

 private:
  TDispatchLine FDispatch;
};

// The rows every line element has: the dispatch line (display only), the
// number and the owner.
TCardRow DispatchLineRow();
TCardRow OwnerLineRow(const char* Required);

// The dispatch line of an element of interface I: its parent line of the
// element's class.
template <class I>
ComPtr<IPowerObject> DispatchLineOf(IPowerObject* Element) {
  auto* i = dynamic_cast<I*>(Element);
  return i ? i->GetParentLineObject(Element->UnomID()) : ComPtr<IPowerObject>();
}

}  // namespace tavex
