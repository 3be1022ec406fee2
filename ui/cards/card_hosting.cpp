#include "ui/cards/card_hosting.h"

#include <QPushButton>

#include "controls/edits/complex_edit.h"
#include "core/log/log.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/base/card_host.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {

void HookCard(TDataFrameForm& Card, const TCardKind& Kind, ICardHost& Host) {
  if (Kind.HookName)
    if (auto* name = Card.findChild<TCustomComplexEdit*>(QStringLiteral("NameEdit"))) {
      TDataFrameForm* card = &Card;
      name->OnChange = [&Host, card](TCustomComplexEdit*) { Host.OnChangeName(card); };
    }
  if (Kind.HookCancel)
    if (auto* cancel = Card.findChild<QPushButton*>(QStringLiteral("CancelButton")))
      QObject::connect(cancel, &QPushButton::clicked, cancel, [&Host] { Host.OnCancelButton(); });
}

bool ConfirmDesignedChange(bool Designed, int32_t ObjectID) {
  if (Designed && ObjectID <= 0) return true;
  const QString text =
      Designed ? QStringLiteral("При выставлении у объекта статуса \"Проектируемый\" \nэтот статус будет также "
                                "выставлен у всех дочерних объектов.\nПродолжить запись изменений?\n(Чтобы вернуться "
                                "к редактированию и изменить статус объекта нажмите \"Нет\". ")
               : QStringLiteral("При снятии у объекта статуса \"Проектируемый\" \nэтот статус будет также снят у "
                                "всех родительских объектов.\nПродолжить запись изменений?\n(Чтобы вернуться к "
                                "редактированию и изменить статус объекта нажмите \"Нет\". ");
  return ui::MessageDlg(text, ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

void ReportPostFailure(int32_t ObjectID, const QString& Name, const QString* Message) {
  if (Message)
    LogMessage(QStringLiteral("OnPostButton, ошибка при записи объекта (ID=%1, Name=%2): %3")
                   .arg(ObjectID)
                   .arg(Name, *Message));
  else
    LogMessage(QStringLiteral("OnPostButton: Ошибка при записи объекта (ID=%1, Name=%2)").arg(ObjectID).arg(Name));
  ui::MessageDlg(QStringLiteral("Ошибка при записи объекта ") + Name, ui::mtError, ui::mbOKOnly);
}

}  // namespace tavex
