/*
 * Checks a wire model's fields, then hands the record to SaveSpecialRecord together with a
 * callback that fills the four attributes into its modify query.
 */
#include "ui/dictionaries/pages/wire_models.h"

#include "db/statements/obj_modify_query.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

bool PostWireModel(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, const TWireModelEdit& Edit) {
  // With an empty caption both checks are skipped and the values go on to SaveSpecialRecord as
  // they are.
  if (!Caption.isEmpty()) {
    if (Edit.Material.isEmpty()) {
      ui::ShowError(QStringLiteral("Следует указать материал провода"));
      return false;
    }
    if (Edit.Section == 0) {
      ui::ShowError(QStringLiteral("Следует указать сечение провода"));
      return false;
    }
  }
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить новую модель провода!"),
                    QStringLiteral("Не удалось сохранить изменения в моделе провода!")};
  // The null last argument stands where PostWorkType passes its step for dependent rows; a wire
  // model has none to write.
  return SaveSpecialRecord(
      Dict, save,
      [&](TObjModifyQuery& Query) {
        Query.AddStrAttribute(QStringLiteral("Материал"), Edit.Material);
        Query.AddFloatAttribute(QStringLiteral("Сечение"), Edit.Section);
        Query.AddFloatAttribute(QStringLiteral("Pразрыв"), Edit.BreakingForce);
        Query.AddFloatAttribute(QStringLiteral("Масса"), Edit.Weight);
      },
      nullptr);
}

}  // namespace tavex
