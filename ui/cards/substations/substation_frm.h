#pragma once
// TSubStationFrm: the card of a substation (type code 11): name, type,
// network (written into the object when chosen), address, link and service,
// the document its service rests on, rated current; the equipment layout
// scheme among its documents and the relay-protection service plan.

#include "ui/cards/base/table_card.h"

class QPushButton;

namespace tavex {

// The name of the scheme among the substation's documents.
extern const QString kEquipmentSchemeName;  // "Схема расстановки оборудования"

class TSubStationFrm : public TTableCard {
 public:
  explicit TSubStationFrm(QWidget* Owner);
  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;

  void OpenEquipmentScheme();
  void DefenceServicePlanButtonClick();
};

}  // namespace tavex
