#pragma once
// The relay protection devices acting on one network object: the button
// "УРЗА..." of the cards of protected objects (a window), and the page
// "УРЗА" of the switching apparatus cards. Binding, opening and unbinding a
// device; every change is stored at once by the devices.

#include <QDialog>
#include <functional>

#include "platform/automation/unknown.h"
#include "ui/cards/base/item_list_page.h"

namespace tavex {

class IPowerDefence;
class IPowerInfoSystem;
class IPowerObject;
class IProtectedPowerObject;

// How a page reaches the devices of its object.
struct TDefenceLinks {
  std::function<void()> Refresh;
  std::function<int32_t()> Count;
  std::function<ComPtr<IPowerDefence>(int32_t Index)> Item;
  std::function<void(int32_t DefenceID)> Add;
  std::function<bool(int32_t DefenceID)> Delete;
  // The device chosen to bind: its id, -1 or 0 when none.
  std::function<int32_t()> Choose;
};

// The links of any object that answers RefreshDefences, DefenceCount,
// Defences, AddDefence and DeleteDefence.
template <class I>
TDefenceLinks DefenceLinksOf(I* Object) {
  TDefenceLinks l;
  l.Refresh = [Object] { Object->RefreshDefences(); };
  l.Count = [Object] { return Object->DefenceCount(); };
  l.Item = [Object](int32_t Index) { return Object->Defences(Index); };
  l.Add = [Object](int32_t Id) { Object->AddDefence(Id); };
  l.Delete = [Object](int32_t Id) { return bool(Object->DeleteDefence(Id)); };
  return l;
}

class TDefencesPage : public TItemListPage {
 public:
  // Links gives the links of the card's object now (no Count: none).
  TDefencesPage(std::function<TDefenceLinks()> Links, std::function<ComPtr<IPowerInfoSystem>()> Info,
                QWidget* Parent = nullptr);
  // Binds a chosen device: a refused link is shown and adds no row.
  bool AddDefence();

 private:
  void AddDefenceItem(IPowerDefence* Defence);
  std::function<TDefenceLinks()> FLinks;
  std::function<ComPtr<IPowerInfoSystem>()> FInfo;
};

class TObjectDefencesForm : public QDialog {
 public:
  TObjectDefencesForm(IPowerObject* Obj, IProtectedPowerObject* PObj);
  TDefencesPage* DefenceView() const { return FPage; }

 private:
  ComPtr<IPowerObject> FObj;
  TDefencesPage* FPage;
};

// Shows the list modally; nothing for an object that is not protected.
void ShowObjectDefences(IPowerObject* Obj);

}  // namespace tavex
