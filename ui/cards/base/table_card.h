#pragma once
// TTableCard: a card made from its description table (card_face.h). It
// builds the face, loads and writes the fields through the card base, and
// keeps the "Типовые данные" page of the chosen type: a card fills it in
// FillTypical, and it is rebuilt after each load and each change of a field
// whose OnChange is RebuildTypical.

#include <functional>

#include "ui/cards/base/card_face.h"
#include "ui/cards/base/data_frame_form.h"

class QPlainTextEdit;

namespace tavex {

class IBaseAddress;
class TTypicalData;

class TTableCard : public TDataFrameForm {
 public:
  // Refresh: the object is re-read from the database before each load.
  TTableCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face, std::span<const TCardRow> Rows,
             bool Refresh);

  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  void ReloadFrame() override;
  // A card with a network chooser shows the object's owner again first
  // (the chooser wrote it into the object).
  void ReloadExtraData() override;
  bool PostFrame() override;

  QTabWidget* PageControl() const { return FWidgets.PageControl; }
  TPropertyTree* PropList() const { return FWidgets.PropList; }
  // The control of that object name.
  QWidget* Control(const QString& Name) const;
  TCardField* Field(const QString& ControlName) { return Fields().FieldOf(ControlName); }

  // Refills the typical data page (nothing without one); marks nothing.
  void RebuildTypical();
  // The comment memo differs from its text when the card was loaded or saved.
  bool OwnEditsChanged() const override;
  void SetModified(bool Value) override;

 protected:
  // Before the fields load: a card sets what its lists depend on.
  virtual void BeforeLoad() {}
  // After the fields loaded.
  virtual void AfterLoad() {}
  virtual void FillTypical(TTypicalData& Data) { (void)Data; }
  // The chosen-object edit of that name as the network chooser (button key
  // F4, the hint given): a chosen net is the object's owner at once and
  // marks the card (ChooseOwnerNet); the edit shows the owner again on
  // extra data and before each save.
  void HookNetChooser(const QString& EditName, const QString& Hint, bool KeepOnZero);
  // The owner edit shows the object's current owner (after a chooser wrote it).
  void ShowOwner(const QString& EditName);
  // The chosen-object edit of that name shows the object's address (its full
  // view, after each load); its button (key F4) opens the address window on
  // the stored address and marks the card when the window was confirmed.
  void HookAddressEdit(const QString& EditName, std::function<ComPtr<IBaseAddress>()> Address);
  void AddressEditButtonClick();
  // A memo row on a page of fields that writes the object's comment at
  // every change and marks the card; it shows the comment after each load
  // and after extra data.
  QPlainTextEdit* AddCommentMemo(int Page, const QString& Caption, const char* Name);
  TCardFaceWidgets FWidgets;

 private:
  void ShowAddress();
  bool FRefresh;
  QString FAddressEdit;
  QString FNetEdit;
  QPlainTextEdit* FCommentMemo = nullptr;
  bool FLoadingMemo = false;
  QString FSavedComment;  // the memo's text when nothing was left to save
  void ShowComment();
  std::function<ComPtr<IBaseAddress>()> FAddress;
};

}  // namespace tavex
