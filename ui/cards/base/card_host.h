#pragma once
// What a card uses of the window that shows it (the network catalogue, or
// the one-object card window until the catalogue exists): its data panel,
// the designed-status box, the one-time placement flag and its handlers.

#include <cstdint>

class QCheckBox;
class QObject;
class QWidget;

namespace tavex {

class IPowerObject;
class TDataFrameForm;

class ICardHost {
 public:
  virtual ~ICardHost() = default;
  // The window itself, whose placement the card of a root object keeps.
  virtual QWidget* HostWindow() = 0;
  virtual QWidget* DataPanel() = 0;
  virtual QCheckBox* IsDesignedBox() = 0;
  // Set when the window opens: the first card restores its placement.
  virtual bool FirstTime() const = 0;
  virtual void SetFirstTime(bool Value) = 0;
  // The position of the root object with that id, -1 when it is none.
  virtual int32_t FindRootObject(int32_t Id) const = 0;
  virtual void OnPostButton(QObject* Sender) = 0;
  virtual void OnChangeName(TDataFrameForm* Card) = 0;
  virtual void OnCancelButton() = 0;
  virtual void SetDataFrameConstraints() = 0;
  virtual void RefreshTreeButtonClick() = 0;
  // The card moved an object of the network to another owner (the trash
  // can's restore): the window shows it in its new place, the card's node
  // staying selected.
  virtual void ObjectMoved(IPowerObject* Object) = 0;
};

}  // namespace tavex
