#pragma once
// TTrashCanForm: the card of the trash can (type code 13), the object deleted
// objects are moved under. It lists them with their former owner and the date
// of the move, restores one to its former owner (or a chosen one), deletes one
// for good, and empties the whole can with a progress bar and a stop button.
// It edits nothing of the trash can itself.

#include <memory>

#include "platform/automation/unknown.h"
#include "ui/cards/base/data_frame_form.h"

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TThreeStateSort;

class TTrashCanForm : public TDataFrameForm {
 public:
  explicit TTrashCanForm(QWidget* Owner);
  ~TTrashCanForm() override;

  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  void ReloadFrame() override;

  void ObjectsListClick();
  void RestoreActionExecute();
  void DeleteActionExecute();
  void ClearBtnClick();
  void StopButtonClick() { FIsStopping = true; }

  QTreeWidget* ObjectsList() const { return FObjectsList; }
  QLabel* ObjCountLabel() const { return FObjCountLabel; }
  QAction* RestoreAction() const { return FRestoreAction; }
  QAction* DeleteAction() const { return FDeleteAction; }
  QPushButton* ClearBtn() const { return FClearBtn; }
  QPushButton* StopButton() const { return FStopButton; }
  QProgressBar* Progress() const { return FProgress; }
  TThreeStateSort& Sorting() { return *FSort; }
  IPowerObject* SelectedObject() const { return FSelectedObject.get(); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void EnableActions(bool Value);
  // After a row left the list: the count and the clear button follow it.
  void RowRemoved(QTreeWidgetItem* Row);
  ComPtr<IPowerInfoSystem> InfoSystem() const;

  QTreeWidget* FObjectsList;
  QLabel* FObjCountLabel;
  QAction* FRestoreAction;
  QAction* FDeleteAction;
  QPushButton* FClearBtn;
  QWidget* FProgressPanel;
  QProgressBar* FProgress;
  QPushButton* FStopButton;
  std::unique_ptr<TThreeStateSort> FSort;
  ComPtr<IPowerObject> FSelectedObject;
  bool FIsStopping = false;
};

}  // namespace tavex
