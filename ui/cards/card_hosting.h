#pragma once
// What every window that hosts cards does alike: hooking a new card's name
// field and cancel button to the window as its kind says, the question
// before the designed status of an object changes, and the report of a
// failed save.

#include <QString>
#include <cstdint>
#include <exception>

namespace tavex {

class ICardHost;
class IPowerObject;
class TCardFields;
class TDataFrameForm;
struct TCardKind;

// Name edits reach the host's OnChangeName, the cancel button its
// OnCancelButton, where the kind hooks them.
void HookCard(TDataFrameForm& Card, const TCardKind& Kind, ICardHost& Host);

// Asks before the designed status changes to Designed (setting it is asked
// only for a stored object); true when the save may go on.
bool ConfirmDesignedChange(bool Designed, int32_t ObjectID);

// Logs a failed save of the object and shows "Ошибка при записи объекта "
// (a long name cut short) with the reason on the next line, in the user's
// words: the lost link when the save found the server gone, a text the
// server refused as too long with the card's field that holds it (Fields,
// may be null), another refusal of the server without its own text (which
// is in the log), else Message. Message is null for a failure that is no
// exception of ours; Failure is the exception when there is one.
void ReportPostFailure(int32_t ObjectID, const QString& Name, const QString* Message,
                       const std::exception* Failure = nullptr, const TCardFields* Fields = nullptr);
// The reason that message gives ("" when none is known).
QString PostFailureReason(const QString* Message, const std::exception* Failure = nullptr,
                          const TCardFields* Fields = nullptr);

// A save refused because someone else saved the object after it was read
// (Message says who and when): warns and offers to read the object again.
// True when the user chose to and the object was read again (the caller
// shows it anew); false keeps the user's edits, unsaved.
bool OfferReloadOfChangedObject(IPowerObject& Object, const QString& Message);

}  // namespace tavex
