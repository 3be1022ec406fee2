#pragma once
// The base of every object card: a borderless form shown in the data panel
// of the window that hosts it (ICardHost). It keeps the modified and deleted
// state with the card's save button, finds the common controls by name, keeps
// the card's layout per card class under
// Software\TavexSoft\TavexPower\Forms\<card class>, and runs the card's
// fields (TCardFields) in ReloadFrame and PostFrame.

#include <QString>
#include <QWidget>

#include "platform/automation/unknown.h"
#include "ui/cards/base/card_fields.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace tavex {

class ICardHost;
class IPowerObject;
class TFrameObjectCadastre;

// The registry key of the card layouts.
QString CardFormsKey();

// The width of a combo's drop-down list: its widest item + 30, plus a
// scroll bar when the items do not all fit, and never below the combo.
int ComboDroppedWidth(const QComboBox* Combo);

struct TFrameConstraints {
  int MinWidth = 0;
  int MinHeight = 0;
};

class TDataFrameForm : public QWidget {
 public:
  // ClassName names the card's registry section (the card class).
  TDataFrameForm(const QString& ClassName, QWidget* Owner);
  // Writes the layout back (FormDestroy).
  ~TDataFrameForm() override;

  const QString& ClassName() const { return FClassName; }
  bool Modified() const { return FModified; }
  bool Deleted() const { return FDeleted; }
  ICardHost* DataForm() const { return FDataForm; }
  IPowerObject* DataObj() const { return FDataObj.get(); }
  QWidget* NameEdit() const { return FNameEdit; }
  QPushButton* SaveButton() const { return FSaveButton; }
  TFrameObjectCadastre* CadastreFrm() const { return FCadastreFrm; }
  const TFrameConstraints& FrameConstraints() const { return FFrameConstraints; }
  TCardFields& Fields() { return FFields; }

  // Marks the card changed (or not) whatever its fields show.
  virtual void SetModified(bool Value);
  // A user's edit of a field: the card is marked while its fields differ
  // from what was loaded (an edit undone with Ctrl+Z leaves nothing to save).
  void FieldEdited();
  // What a card edits outside its fields (a memo) and differs from what was
  // loaded; counted by FieldEdited as the fields are.
  virtual bool OwnEditsChanged() const { return false; }
  virtual void SetDeleted(bool Value);
  virtual void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled);
  virtual void ReloadFrame();
  virtual void ReloadExtraData();
  virtual bool PostFrame();
  virtual void SaveButtonClick(QObject* Sender);

  void OnCadastreChange();
  // Widens the drop-down list of an extended combo to its widest item.
  void ComboEditExDropDown(QComboBox* Combo);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // The window placement value, or Default when it is missing or not a
  // decimal integer (logged: one bad value must not keep the card shut).
  int ReadPlacement(const QString& Name, int Default) const;
  void WriteLayout();

 private:
  QString FClassName;
  // The layout was read from the user's settings (InitFrame): only then is
  // it written back, so a card built and dropped unshown (its captions
  // read) leaves the stored one as it was.
  bool FLayoutRead = false;
  bool FModified = false;
  // Marked changed other than by its fields' edits (lists, the cadastre,
  // the address): a field's edit undone does not unmark it then.
  bool FMarked = false;
  bool FDeleted = false;
  QPushButton* FSaveButton = nullptr;
  TFrameObjectCadastre* FCadastreFrm = nullptr;
  ICardHost* FDataForm = nullptr;
  ComPtr<IPowerObject> FDataObj;
  TFrameConstraints FFrameConstraints;
  QWidget* FNameEdit = nullptr;
  TCardFields FFields;
};

// The information card shown for folder nodes: a memo under " Сведения".
class TMemoFrm : public TDataFrameForm {
 public:
  explicit TMemoFrm(QWidget* Owner);
  QPlainTextEdit* InfoMemo() const { return FInfoMemo; }

 private:
  QPlainTextEdit* FInfoMemo;
};

}  // namespace tavex
