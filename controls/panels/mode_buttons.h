#pragma once
// Tool buttons that switch the interaction mode of a map window. The map
// window implements IModeContainer; a button asks its owner for the current
// window whenever it updates or runs, so one button serves whichever window
// is current. A mode with several sub-modes gets a drop-down of them.

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "core/text/text_helpers.h"

namespace tavex {

namespace ui {
class TImageList;
}

struct TModeDefinition {
  QString Caption, Description, Hint;
  int ImageIndex = -1;
  bool Enabled = true;
  TShortCut ShortCut = 0;
};
struct TSubModeGroupDefinition {
  QString GroupName;
  int ItemNumber = 0;
  int ImageIndex = -1;
};
struct TSubModeDefinition {
  QString Caption;  // "-": the next entry starts a group
  int ImageIndex = -1;
  bool Enabled = true;
  TShortCut ShortCut = 0;
};

class IModeContainer;

// A mode handler as the map window keeps it for each registered mode.
class IContainerMode {
 public:
  virtual ~IContainerMode() = default;
  virtual void GetModeDefinition(TModeDefinition& Definition) = 0;
  virtual int GetSubModeGroupNumber() = 0;
  virtual void GetSubModeGroupDefinition(int Group, TSubModeGroupDefinition& Definition) = 0;
  virtual void GetSubModeDefinition(int Group, int Index, TSubModeDefinition& Definition) = 0;
  virtual const void* Data() const = 0;
  virtual int SubModeGroup() const = 0;
  virtual int SubModeIndex() const = 0;
};

// A mode class: its name and how a handler of it is made (without a map
// window for the set-up of a button).
struct TContainerModeClass {
  QString Name;
  std::function<std::unique_ptr<IContainerMode>(IModeContainer* Container, const void* Data)> Create;
};
using TContainerModeClassRef = const TContainerModeClass*;

// What a map window offers the mode buttons.
class IModeContainer {
 public:
  virtual ~IModeContainer() = default;
  virtual IContainerMode* GetRegisteredMode(TContainerModeClassRef Class, const void* Data, bool ForceCreate) = 0;
  virtual IContainerMode* ActiveMode() = 0;
  virtual TContainerModeClassRef ActiveModeClass() = 0;
  virtual void SelectMode(TContainerModeClassRef Class, const void* Data, int SubModeGroup, int SubModeIndex) = 0;
};

using TGetContainerEvent = std::function<void(QObject* Sender, IModeContainer*& Container)>;

// The key sequence of a shortcut of the system's form (key code in the low
// byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000).
QKeySequence ShortCutToKeySequence(TShortCut ShortCut);

class TSubModeBarButton;

class TCustomContainerModeBarButton : public QToolButton {
 public:
  explicit TCustomContainerModeBarButton(QWidget* Parent = nullptr);
  ~TCustomContainerModeBarButton() override;

  void Setup(TContainerModeClassRef ModeDefaultValues, TGetContainerEvent GetContainer, const void* AModeData);
  QAction* ModeAction() const { return FAction; }
  TContainerModeClassRef ModeClass() const { return FModeClass; }
  const void* ModeData() const { return FModeData; }
  QString DefaultCaption() const { return FDefaultCaption; }
  QString DefaultHint() const { return FDefaultHint; }
  int DefaultImageIndex() const { return FDefaultImageIndex; }
  bool HasDropDown() const { return FPopupMenu != nullptr; }
  QMenu* DropDownMenu() const { return FPopupMenu.get(); }
  // The action's update (every UpdateInterval ms while shown, as the idle
  // updates of actions do) and execute.
  static constexpr int UpdateInterval = 200;
  void UpdateModeAction();
  void ExecuteModeAction();
  // Fills the drop-down (done when it is about to show).
  void GetSubModeItems();
  QList<TSubModeBarButton*> SubModeButtons() const;
  void SetImages(ui::TImageList* Value) { FImages = Value; }
  int ImageIndex() const { return FImageIndex; }

 protected:
  void showEvent(QShowEvent* E) override;
  void hideEvent(QHideEvent* E) override;

 private:
  IModeContainer* Container();
  void SetImageIndex(int Value);
  QTimer* FIdle;

  QAction* FAction;
  TContainerModeClassRef FModeClass = nullptr;
  const void* FModeData = nullptr;
  QString FDefaultCaption, FDefaultHint;
  int FDefaultImageIndex = -1;
  int FImageIndex = -1;
  TGetContainerEvent FGetContainer;
  std::unique_ptr<QMenu> FPopupMenu;
  ui::TImageList* FImages = nullptr;
};

class TContainerModeBarButton : public TCustomContainerModeBarButton {
 public:
  explicit TContainerModeBarButton(QWidget* Parent = nullptr);
};

class TContainerModeBarLargeButton : public TCustomContainerModeBarButton {
 public:
  explicit TContainerModeBarLargeButton(QWidget* Parent = nullptr);
};

// One sub-mode entry of a mode button's drop-down.
class TSubModeBarButton : public QAction {
 public:
  TSubModeBarButton(QObject* Parent, TContainerModeClassRef ModeClass, const void* Data,
                    TGetContainerEvent GetContainer, int Group, int Index);
  int SubModeGroup() const { return FSubModeGroup; }
  int SubModeIndex() const { return FSubModeIndex; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  void UpdateSubMode();
  void ExecuteSubMode();

 private:
  TContainerModeClassRef FModeClass;
  const void* FModeData;
  TGetContainerEvent FGetContainer;
  int FSubModeGroup, FSubModeIndex;
  int FImageIndex = -1;
};

// Bar items made from menu verbs.
QAction* CreateBarButtonFromVerb(const TMenuVerb& Verb, QObject* Owner);
QMenu* CreateBarSubItemFromVerb(const TMenuVerb& Verb, QWidget* Owner);

}  // namespace tavex
