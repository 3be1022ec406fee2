#pragma once
// TCardHostWindow: a window that shows the card of one object in its data
// panel and saves it the way the network catalogue does (owner required but
// for a network, the designed status confirmed, the card's PostFrame, then
// the object's Post). IPowerObject::ShowForm and the map tools open it.

#include <QDialog>

#include "platform/automation/unknown.h"
#include "ui/cards/base/card_host.h"

class QCheckBox;

namespace tavex {

class IPowerObject;
class TSimplePowerObject;

class TCardHostWindow : public QDialog, public ICardHost {
 public:
  explicit TCardHostWindow(const ComPtr<IPowerObject>& Object, QWidget* Parent = nullptr);
  ~TCardHostWindow() override;

  // Makes the object's card; false when its type has none.
  bool OpenCard();
  TDataFrameForm* Card() const { return FCard.get(); }
  // Whether a save of the object succeeded while the window was open.
  bool Saved() const { return FSaved; }
  // Before closing: asks "Записать изменения?" for a modified card.
  bool CheckNeedSave();

  // ICardHost
  QWidget* HostWindow() override { return this; }
  QWidget* DataPanel() override { return FDataPanel; }
  QCheckBox* IsDesignedBox() override { return FIsDesignedBox; }
  bool FirstTime() const override { return FFirstTime; }
  void SetFirstTime(bool Value) override { FFirstTime = Value; }
  int32_t FindRootObject(int32_t Id) const override;
  void OnPostButton(QObject* Sender) override;
  void OnChangeName(TDataFrameForm* Card) override;
  void OnCancelButton() override;
  void SetDataFrameConstraints() override;
  void RefreshTreeButtonClick() override {}

 protected:
  void done(int Result) override;

 private:
  ComPtr<IPowerObject> FObject;
  QWidget* FDataPanel;
  QCheckBox* FIsDesignedBox;
  bool FFirstTime = true;
  bool FSaved = false;
  std::unique_ptr<TDataFrameForm> FCard;
};

// The card window on one object, modal: true when the object was saved;
// the simple object then holds its stored name and owner.
bool ShowCardHostWindow(TSimplePowerObject& Object);

}  // namespace tavex
