#pragma once
// TRopeFrm: the card of a rope section of an overhead line (type code 44):
// number, the line or section it belongs to, grade with the grade's data,
// fastening, length, and its insulators and fittings on one page.

#include "ui/cards/lines/line_element_card.h"

namespace tavex {

class TFittingsListPage;

class TRopeFrm : public TLineElementCard {
 public:
  explicit TRopeFrm(QWidget* Owner);
  void SaveButtonClick(QObject* Sender) override;
  TFittingsListPage* ArmaturePage() const { return FArmature; }

 protected:
  void AfterLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  TFittingsListPage* FArmature;
};

}  // namespace tavex
