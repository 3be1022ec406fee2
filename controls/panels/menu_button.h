#pragma once
// The menu button: a tool button standing for a choice among items in
// groups that the owner supplies through events. Its face shows the current
// item's picture with a corner mark when there is more than one item;
// pressing and holding it (or clicking it while it is down) drops a menu of
// the groups and items. Buttons with one GroupIndex form a radio group.
// Beside it, the shared menu of colour palettes with a preview strip each.

#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <functional>
#include <memory>

namespace tavex {

namespace ui {
class TImageList;
}
class TKitTimer;
class TMenuButton;

using TGetGroupEvent = std::function<void(TMenuButton* Sender, int Group, QString& GroupName, int& ItemNumber,
                                          int& ImageIndex)>;
using TGetItemEvent = std::function<void(TMenuButton* Sender, int Group, int Item, QString& ItemName, bool& Enabled,
                                         QKeySequence& ShortCut, int& ImageIndex)>;
using TDrawItemEvent = std::function<void(TMenuButton* Sender, int Group, int Item, QPainter& Canvas, const QRect& Rect)>;

// The dropped menu of an owner-drawn menu button: items measured and painted
// around the pictures that the button's OnDrawItem draws.
class TOwnerDrawMenu : public QMenu {
 public:
  explicit TOwnerDrawMenu(TMenuButton* Button, const QString& Title = QString());
  ~TOwnerDrawMenu() override;
  TOwnerDrawMenu* AddSubMenu(const QString& Title);

 protected:
  void paintEvent(QPaintEvent* E) override;

 private:
  TMenuButton* FButton;
  std::unique_ptr<QStyle> FStyle;
};

class TMenuButton : public QToolButton {
 public:
  explicit TMenuButton(QWidget* Parent = nullptr);
  ~TMenuButton() override;

  int GroupNumber() const { return FGroupNumber; }
  void SetGroupNumber(int Value);
  int Group() const { return FGroup; }
  void SetGroup(int Value) { SetGroupItem(Value, FItem); }
  int Item() const { return FItem; }
  void SetItem(int Value) { SetGroupItem(FGroup, Value); }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool Value) { setAutoRaise(Value); }
  ui::TImageList* Images() const { return FImages; }
  void SetImages(ui::TImageList* Value) { FImages = Value; }
  int DropDownTimeout() const { return FDropDownTimeout; }
  void SetDropDownTimeout(int Value) { FDropDownTimeout = std::max(Value, 0); }
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }
  uint8_t OwnerDrawWidth() const { return FOwnerDrawWidth; }
  void SetOwnerDrawWidth(uint8_t Value) { FOwnerDrawWidth = Value; }
  uint8_t OwnerDrawHeight() const { return FOwnerDrawHeight; }
  void SetOwnerDrawHeight(uint8_t Value) { FOwnerDrawHeight = Value; }
  // A fixed menu used in place of the built one (not owned).
  QMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(QMenu* Value) { FDropdownMenu = Value; }
  bool Down() const { return isChecked(); }

  TGetGroupEvent OnGetGroup;
  TGetItemEvent OnGetItem;
  TDrawItemEvent OnDrawItem;
  std::function<void(TMenuButton* Sender)> OnPushDown;

  void SetGroupItem(int AGroup, int AItem);
  void ClickButton();
  void MenuPopup();
  void PushDown();
  void PushUp();
  void UpdateEnabled();
  void UpdateImage() { SetGroupItem(FGroup, FItem); }
  void PrepareBitmap(QImage& B);
  void RefreshBitmap();
  // The menu last dropped (built or fixed), nil before the first.
  QMenu* ShownMenu() const { return FShownMenu; }
  bool TimerRunning() const;

 protected:
  void mousePressEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void changeEvent(QEvent* E) override;
  void paintEvent(QPaintEvent* E) override;

 private:
  friend class TOwnerDrawMenu;
  int AskGroup(int Group, QString& Name, int ItemNumber, int& ImageIndex) const;
  bool AskItem(int Group, int Item, QString& Name, QKeySequence& ShortCut, int& ImageIndex) const;
  QIcon ItemIcon(int Group, int Item, int ImageIndex, bool Enabled);
  void ItemClick(int Tag);
  void SetDownState(bool Value);
  void StopTimer();

  std::unique_ptr<TKitTimer> FTimer;
  int FGroupNumber = 0;
  int FGroup = 0, FItem = 0;
  int FGroupIndex = 0;
  bool FAllowAllUp = true;
  ui::TImageList* FImages = nullptr;
  std::unique_ptr<QMenu> FMenu;
  QPointer<QMenu> FDropdownMenu;
  QPointer<QMenu> FShownMenu;
  bool FOwnerDraw = false;
  uint8_t FOwnerDrawWidth = 32, FOwnerDrawHeight = 32;
  int FDropDownTimeout = 300;
  QImage FBmp;
};

// The palette menu at a screen point: the chosen palette number (1..50 the
// colour scales, 0 random colours, 4 greys, 51 the caller's blend shown by
// Preview), -1 when closed without a choice.
int ShowColorPalettesMenu(const QPoint& Point, const QImage* Preview = nullptr);
// The shared menu (built on first use) and its 52 pictures of 48 by 16.
QMenu* ColorPalettesMenu();
// Frees the shared palettes menu (made again when asked for); the controls'
// shutdown runs it.
void FreeColorPalettesMenu();
QImage ColorPalettePicture(int Index);

}  // namespace tavex
