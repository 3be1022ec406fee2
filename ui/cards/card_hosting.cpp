/*
 * Gives the windows that host cards their common behaviour: linking a card's controls to the host,
 * confirming a change of the designed status, and explaining a failed save. PostFailureReason
 * tries explanations from the most specific to the most general, and ReportPostFailure logs the
 * raw failure before showing that reason. A save refused because the object had changed takes a
 * separate path, which offers to read it again.
 */
#include "ui/cards/card_hosting.h"

#include <QPushButton>
#include <algorithm>

#include "controls/edits/complex_edit.h"
#include "core/log/log.h"
#include "db/connection/connection_status.h"
#include "db/module/work_module.h"
#include "objects/model/power_object.h"
#include "platform/data/connection.h"
#include "platform/ui/dialogs.h"
#include "objects/typelib/interfaces.h"
#include "ui/cards/base/card_fields.h"
#include "ui/cards/base/card_host.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {

// The handlers keep a reference to Host, so the host must outlive the card's controls;
// TCardHostWindow ensures this by deleting its card first in its destructor. Controls are found by
// object name, and a card without them is left as it is.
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

// Marking an object that is not yet stored needs no question, as the warning concerns its child
// objects. Removing the mark is asked about even for a new object, because that reaches its
// parents.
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

namespace {

// A name the user typed may be a page long: the message names it by its start.
QString ShortName(const QString& Name) {
  // The ellipsis counts towards the limit: a name of 61 characters shows its first 59 and the
  // ellipsis, 60 in all.
  constexpr int kShown = 60;
  return Name.size() <= kShown ? Name : Name.left(kShown - 1) + QChar(0x2026);
}

}  // namespace

// All three pointers may be null. Without Failure only the connection's state and Message are
// used; without Fields an overlong text is explained without naming a field. The order matters,
// since the first explanation that fits is returned.
QString PostFailureReason(const QString* Message, const std::exception* Failure, const TCardFields* Fields) {
  // Stays null when there is no work module; the lost-link text then gets an empty connection
  // name.
  const TADOConnection* connection = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
  // A commit whose answer was lost with the link may be stored: the save's
  // own words say so, where the lost link's would say nothing was written.
  if (Failure && dynamic_cast<const ESaveOutcomeUnknown*>(Failure) && Message) return Message->trimmed();
  // A save that found the session gone says so in the user's words, not in
  // the level's that failed or the server's.
  if (Failure ? NoLinkFailure(*Failure, connection) : !DisconnectedReason(connection).isEmpty())
    return NoLinkSaveText(connection ? ConnectionDisplayName(*connection) : QString());
  if (Failure) {
    // A limit above 0 means that the database refused a text as too long, so the fields can be
    // searched for the one to blame.
    if (const int limit = RefusedTextLimit(*Failure); limit > 0) {
      // Each field is measured against its own column where the card
      // knows it, else against the limit the server named.
      QStringList fields;
      QList<int> limits;
      if (Fields)
        for (const TCardField& f : Fields->Fields()) {
          if (f.Kind != cckText) continue;
          // If the server names 100 but the field's own column holds 50, a text of 80 characters
          // is reported against 50.
          const int own = ColumnTextLimit(f.Column);
          const int fieldLimit = own > 0 ? own : limit;
          // A text exactly as long as the limit fits and is not listed.
          if (TCardFields::ControlValue(f).toString().size() <= fieldLimit) continue;
          fields << QStringLiteral("\"%1\"").arg(FieldCaptionText(f.Caption));
          limits << fieldLimit;
        }
      // Reached when no Fields were given or none of the texts is over its limit: the limit from
      // the failure is all that can be told.
      if (fields.isEmpty())
        return QStringLiteral("Значение длиннее, чем допускает база данных (не более %1 знаков).").arg(limit);
      if (fields.size() == 1)
        return QStringLiteral("Значение поля %1 длиннее %2 знаков: сократите его.").arg(fields[0]).arg(limits[0]);
      // With equal limits one number serves all the fields; otherwise each field is listed with
      // its own.
      if (std::all_of(limits.begin(), limits.end(), [&](int l) { return l == limits[0]; }))
        return QStringLiteral("Значения полей %1 длиннее %2 знаков: сократите их.")
            .arg(fields.join(QStringLiteral(", ")))
            .arg(limits[0]);
      QStringList each;
      for (int i = 0; i < fields.size(); ++i)
        each << QStringLiteral("%1 (не более %2 знаков)").arg(fields[i]).arg(limits[i]);
      return QStringLiteral("Значения полей длиннее, чем допускает база данных: %1. Сократите их.")
          .arg(each.join(QStringLiteral(", ")));
    }
    // Asked after the length check, so a refused text gets the message that names its field and
    // not a general one.
    if (const QString text = DatabaseFailureText(*Failure, connection); !text.isEmpty()) return text;
  }
  // The last resort is the exception's own text. With no message the reason is empty, and the
  // dialog shows just its first line.
  return Message ? Message->trimmed() : QString();
}

// The log gets the full name and the raw message, while the dialog gets the shortened name and the
// reason worded for the user.
void ReportPostFailure(int32_t ObjectID, const QString& Name, const QString* Message, const std::exception* Failure,
                       const TCardFields* Fields) {
  // Name and message are filled in by one arg call, so a name that itself contains %3 is not
  // replaced by the message.
  if (Message)
    LogMessage(QStringLiteral("OnPostButton, ошибка при записи объекта (ID=%1, Name=%2): %3")
                   .arg(ObjectID)
                   .arg(Name, *Message));
  else
    LogMessage(QStringLiteral("OnPostButton: Ошибка при записи объекта (ID=%1, Name=%2)").arg(ObjectID).arg(Name));
  const QString reason = PostFailureReason(Message, Failure, Fields);
  ui::MessageDlg(QStringLiteral("Ошибка при записи объекта ") + ShortName(Name) +
                     (reason.isEmpty() ? QString() : u'\n' + reason),
                 ui::mtError, ui::mbOKOnly);
}

// True means that the object was read again, but not its card: the caller must reload the card, as
// OnPostButton does. An exception from Refresh passes to the caller.
bool OfferReloadOfChangedObject(IPowerObject& Object, const QString& Message) {
  LogMessage(QStringLiteral("OnPostButton: запись объекта (ID=%1) отменена: %2").arg(Object.Id()).arg(Message));
  const int answer = ui::MessageDlg(
      Message + QStringLiteral("\n\nПрочитать объект из базы данных заново? Ваши изменения будут потеряны.\n"
                               "(Чтобы продолжить редактирование, нажмите \"Нет\".)"),
      ui::mtWarning, ui::mbYesNo);
  // Answering No leaves the object and the user's edits untouched.
  if (answer != ui::mrYes) return false;
  Object.Refresh();
  return true;
}

}  // namespace tavex
