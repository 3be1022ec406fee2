#pragma once
// TExtraInfoForm, "Дополнительная информация": the common data of a network
// object that its card does not show (id, GUID, creation date, balance
// value, conventional units, owner, alternative name, note, cadastre and
// the history of its owners). OK writes the editable values into the
// object only; the card saves it later.

#include <QDialog>

#include "platform/automation/unknown.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tavex {

class IPowerObject;
class TFloatEdit;
class TFrameObjectCadastre;

class TExtraInfoForm : public QDialog {
 public:
  explicit TExtraInfoForm(const ComPtr<IPowerObject>& Obj, QWidget* Parent = nullptr);

  QLineEdit* GUIDLabel() const { return FGUIDLabel; }
  QLabel* CreationLabel() const { return FCreationLabel; }
  TFloatEdit* BalanceValueEdit() const { return FBalanceValueEdit; }
  QLineEdit* ParentObjectEdit() const { return FParentObjectEdit; }
  // The chosen owner's id (the owner field's tag).
  int32_t ParentObjectID() const { return FParentObjectID; }
  QLineEdit* AltNameEdit() const { return FAltNameEdit; }
  QLineEdit* CommentEdit() const { return FCommentEdit; }
  QPlainTextEdit* MemoHistory() const { return FMemoHistory; }
  bool IsTrashCan() const { return FTrashCan; }

  void CalculateUnitsButtonClick();
  void ParentObjectEditButtonClick();
  // Writes the edited values into the object (not for the trash can).
  bool WriteObject();

 private:
  void FillHistory();

  ComPtr<IPowerObject> FObj;
  bool FTrashCan = false;
  int32_t FParentObjectID = 0;
  QLineEdit* FIDLabel;
  QLineEdit* FGUIDLabel;
  QLabel* FCreationLabel;
  TFloatEdit* FBalanceValueEdit;
  TFloatEdit* FUnitsEdit;
  QToolButton* FCalculateUnitsButton;
  QLineEdit* FParentObjectEdit;
  QToolButton* FParentObjectButton;
  QLineEdit* FAltNameEdit;
  QLineEdit* FCommentEdit;
  TFrameObjectCadastre* FCadastre;
  QPlainTextEdit* FMemoHistory;
};

// The window for the object, modal: true when OK wrote the values into the
// object (never for the trash can or without an object).
bool ShowExtraInfo(const ComPtr<IPowerObject>& Object);

}  // namespace tavex
