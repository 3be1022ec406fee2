#pragma once
// What every window that hosts cards does alike: hooking a new card's name
// field and cancel button to the window as its kind says, the question
// before the designed status of an object changes, and the report of a
// failed save.

#include <QString>
#include <cstdint>

namespace tavex {

class ICardHost;
class TDataFrameForm;
struct TCardKind;

// Name edits reach the host's OnChangeName, the cancel button its
// OnCancelButton, where the kind hooks them.
void HookCard(TDataFrameForm& Card, const TCardKind& Kind, ICardHost& Host);

// Asks before the designed status changes to Designed (setting it is asked
// only for a stored object); true when the save may go on.
bool ConfirmDesignedChange(bool Designed, int32_t ObjectID);

// Logs a failed save of the object and shows "Ошибка при записи объекта ";
// Message is null for a failure that is no exception of ours.
void ReportPostFailure(int32_t ObjectID, const QString& Name, const QString* Message);

}  // namespace tavex
