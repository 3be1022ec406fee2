#pragma once
// TAirSpanFrm: the card of a span of an overhead line (type code 42):
// number, the line or section holding it, its two supports (written into
// the object when chosen), length, sag, clearance, wire grade (a span
// without its own grade under a line piece shows the piece's, disabled),
// ground wire, terrain, crossing, spacings, conditions and its fittings.

#include "ui/cards/base/table_card.h"

namespace tavex {

class TFittingsListPage;

class TAirSpanFrm : public TTableCard {
 public:
  explicit TAirSpanFrm(QWidget* Owner);
  void ReloadExtraData() override;
  bool PostFrame() override;
  void SaveButtonClick(QObject* Sender) override;

  TFittingsListPage* ArmaturePage() const { return FArmature; }

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;

 private:
  void UpdateObstacle();
  // The grade of the line piece the span takes, 0 when it has its own.
  int32_t PieceWireType() const;
  TFittingsListPage* FArmature;
};

}  // namespace tavex
