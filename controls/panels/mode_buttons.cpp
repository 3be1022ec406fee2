/*
 * Keeps a tool button in step with one mode. Setup reads the mode's texts and decides on a
 * drop-down; after that the state is pulled: UpdateModeAction rewrites text, icon, enabling and
 * check mark from the container that the owner's callback hands out, on a timer while the button
 * is shown and after a click. Clicks travel the other way, through the container's SelectMode.
 * Drop-down entries carry their own copy of the callback and do the same for one sub-mode. Until
 * Setup has stored a mode class, an update only disables and unchecks the action.
 */
#include "controls/panels/mode_buttons.h"

#include "platform/ui/image_list.h"

namespace tavex {

// Takes the low byte as key code and the high bits as modifiers. For 0x404D the byte 0x4D passes
// as Key_M and 0x4000 adds Ctrl, giving Ctrl+M; 0x2071 gives Key_F1 + 1 with Shift, so Shift+F2.
// Zero gives an empty sequence.
QKeySequence ShortCutToKeySequence(TShortCut ShortCut) {
  if (ShortCut == 0) return QKeySequence();
  const int Vk = ShortCut & 0xFF;
  int Key = 0;
  // Qt's codes for digits and capital letters equal their character codes, so these need no table.
  if ((Vk >= '0' && Vk <= '9') || (Vk >= 'A' && Vk <= 'Z')) Key = Vk;
  else if (Vk >= 0x70 && Vk <= 0x87) Key = Qt::Key_F1 + (Vk - 0x70);
  else {
    switch (Vk) {
      case 0x08: Key = Qt::Key_Backspace; break;
      case 0x09: Key = Qt::Key_Tab; break;
      case 0x0D: Key = Qt::Key_Return; break;
      case 0x1B: Key = Qt::Key_Escape; break;
      case 0x20: Key = Qt::Key_Space; break;
      case 0x21: Key = Qt::Key_PageUp; break;
      case 0x22: Key = Qt::Key_PageDown; break;
      case 0x23: Key = Qt::Key_End; break;
      case 0x24: Key = Qt::Key_Home; break;
      case 0x25: Key = Qt::Key_Left; break;
      case 0x26: Key = Qt::Key_Up; break;
      case 0x27: Key = Qt::Key_Right; break;
      case 0x28: Key = Qt::Key_Down; break;
      case 0x2D: Key = Qt::Key_Insert; break;
      case 0x2E: Key = Qt::Key_Delete; break;
      case 0x6B: Key = Qt::Key_Plus; break;
      case 0x6D: Key = Qt::Key_Minus; break;
      // A key code without a mapping drops the whole shortcut, modifiers included.
      default: return QKeySequence();
    }
  }
  int Mods = 0;
  if (ShortCut & 0x2000) Mods |= Qt::SHIFT;
  if (ShortCut & 0x4000) Mods |= Qt::CTRL;
  if (ShortCut & 0x8000) Mods |= Qt::ALT;
  return QKeySequence(Key | Mods);
}

// --- Mode buttons --------------------------------------------------------------

TCustomContainerModeBarButton::TCustomContainerModeBarButton(QWidget* Parent) : QToolButton(Parent) {
  FAction = new QAction(nullptr);
  FAction->setCheckable(true);
  setDefaultAction(FAction);
  // This cuts everything connected to triggered so far, so it has to stand before the next
  // connect, or clicks would no longer reach ExecuteModeAction.
  QObject::disconnect(FAction, &QAction::triggered, nullptr, nullptr);
  QObject::connect(FAction, &QAction::triggered, this, [this] { ExecuteModeAction(); });
  FIdle = new QTimer(this);
  FIdle->setInterval(UpdateInterval);
  QObject::connect(FIdle, &QTimer::timeout, this, [this] {
    if (FModeClass) UpdateModeAction();
  });
}

void TCustomContainerModeBarButton::showEvent(QShowEvent* E) {
  QToolButton::showEvent(E);
  // Refreshes at once, so the button does not show an old state until the first tick 200 ms later.
  UpdateModeAction();
  FIdle->start();
}

void TCustomContainerModeBarButton::hideEvent(QHideEvent* E) {
  QToolButton::hideEvent(E);
  FIdle->stop();
}

TCustomContainerModeBarButton::~TCustomContainerModeBarButton() {
  removeAction(FAction);
  delete FAction;
}

IModeContainer* TCustomContainerModeBarButton::Container() {
  IModeContainer* C = nullptr;
  if (FGetContainer) FGetContainer(this, C);
  return C;
}

void TCustomContainerModeBarButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (FImages && Value >= 0) FAction->setIcon(FImages->Icon(Value));
  else FAction->setIcon(QIcon());
}

void TCustomContainerModeBarButton::Setup(TContainerModeClassRef ModeDefaultValues, TGetContainerEvent GetContainer,
                                          const void* AModeData) {
  FGetContainer = std::move(GetContainer);
  // FGetContainer is already replaced here, but this return and the one for a null handler leave
  // the mode, the defaults and the menu as they were.
  if (!ModeDefaultValues || !FGetContainer || !ModeDefaultValues->Create) return;
  TModeDefinition D;
  bool DropDown = false;
  int GroupNumber = 0;
  {
    // This handler is made without a container, only to be questioned, and is gone at the end of
    // the block; what is needed later is copied out of it.
    const std::unique_ptr<IContainerMode> Handler = ModeDefaultValues->Create(nullptr, AModeData);
    if (!Handler) return;
    Handler->GetModeDefinition(D);
    GroupNumber = Handler->GetSubModeGroupNumber();
    if (GroupNumber > 1) DropDown = true;
    else if (GroupNumber == 1) {
      TSubModeGroupDefinition G;
      Handler->GetSubModeGroupDefinition(0, G);
      // A lone group earns a drop-down only with two or more items, and then lends the button its
      // picture: mode image 3 and group image 9 give 9. With one item the button stays plain and
      // keeps 3.
      if (G.ItemNumber > 1) {
        DropDown = true;
        D.ImageIndex = G.ImageIndex;
      }
    }
  }
  FAction->setText(D.Caption);
  SetImageIndex(D.ImageIndex);
  FModeClass = ModeDefaultValues;
  FModeData = AModeData;
  FDefaultCaption = D.Caption;
  FDefaultHint = D.Hint;
  FDefaultImageIndex = D.ImageIndex;
  if (!DropDown) {
    FPopupMenu.reset();
    setPopupMode(QToolButton::DelayedPopup);
    return;
  }
  FPopupMenu = std::make_unique<QMenu>();
  FPopupMenu->setObjectName(QStringLiteral("ModeBarButton_DropDownMenu_") + FModeClass->Name);
  FPopupMenu->setTitle(QStringLiteral("Режим ") + FModeClass->Name.mid(1));
  if (GroupNumber == 1)
    QObject::connect(FPopupMenu.get(), &QMenu::aboutToShow, this, [this] { GetSubModeItems(); });
  setMenu(FPopupMenu.get());
  setPopupMode(QToolButton::MenuButtonPopup);
}

void TCustomContainerModeBarButton::GetSubModeItems() {
  if (!FPopupMenu) return;
  FPopupMenu->setUpdatesEnabled(false);
  struct TUnlock {
    QMenu* M;
    ~TUnlock() { M->setUpdatesEnabled(true); }
  } Unlock{FPopupMenu.get()};
  // actions() returns a list of its own, so removing entries does not disturb the loop. Only
  // actions parented to the menu are deleted.
  for (QAction* A : FPopupMenu->actions()) {
    FPopupMenu->removeAction(A);
    if (A->parent() == FPopupMenu.get()) delete A;
  }
  IModeContainer* C = Container();
  if (!C) return;
  IContainerMode* Handler = C->GetRegisteredMode(FModeClass, FModeData, true);
  if (!Handler) return;
  const int Group = 0;
  TSubModeGroupDefinition G;
  Handler->GetSubModeGroupDefinition(Group, G);
  bool StartGroup = false;
  for (int I = 0; I < G.ItemNumber; ++I) {
    TSubModeDefinition D;
    Handler->GetSubModeDefinition(Group, I, D);
    // A "-" item makes no entry but still uses up an index, so items A, "-", B give entries with
    // indexes 0 and 2. The separator waits for a following entry, so leading, doubled or trailing
    // marks leave no stray line.
    if (D.Caption == QLatin1String("-")) {
      StartGroup = true;
      continue;
    }
    if (StartGroup && !FPopupMenu->actions().isEmpty()) FPopupMenu->addSeparator();
    StartGroup = false;
    auto* B = new TSubModeBarButton(FPopupMenu.get(), FModeClass, FModeData, FGetContainer, Group, I);
    B->setText(D.Caption);
    B->setToolTip(D.Caption);
    B->SetImageIndex(D.ImageIndex);
    if (FImages && D.ImageIndex >= 0) B->setIcon(FImages->Icon(D.ImageIndex));
    B->setEnabled(D.Enabled);
    B->setShortcut(ShortCutToKeySequence(D.ShortCut));
    FPopupMenu->addAction(B);
    // Comes after setEnabled, because the check mark depends on isEnabled().
    B->UpdateSubMode();
  }
}

// The cast leaves out separators. The pointers belong to the menu and die when GetSubModeItems
// next refills it.
QList<TSubModeBarButton*> TCustomContainerModeBarButton::SubModeButtons() const {
  QList<TSubModeBarButton*> L;
  if (FPopupMenu)
    for (QAction* A : FPopupMenu->actions())
      if (auto* B = dynamic_cast<TSubModeBarButton*>(A)) L.append(B);
  return L;
}

void TCustomContainerModeBarButton::UpdateModeAction() {
  IModeContainer* C = Container();
  if (!C || !C->ActiveMode() || !FModeClass) {
    FAction->setEnabled(false);
    FAction->setChecked(false);
    return;
  }
  IContainerMode* Handler = C->GetRegisteredMode(FModeClass, FModeData, true);
  TModeDefinition D;
  if (Handler) Handler->GetModeDefinition(D);
  bool Enabled = D.Enabled;
  FAction->setShortcut(ShortCutToKeySequence(D.ShortCut));
  QString Caption = D.Caption;
  int Image = D.ImageIndex;
  // With a drop-down the button takes the face of the handler's current sub-mode, while hint and
  // shortcut stay those of the mode.
  if (FPopupMenu && Handler) {
    TSubModeDefinition S;
    Handler->GetSubModeDefinition(Handler->SubModeGroup(), Handler->SubModeIndex(), S);
    Caption = S.Caption;
    Image = S.ImageIndex;
    Enabled = S.Enabled;
  }
  FAction->setEnabled(Enabled);
  FAction->setText(Caption);
  FAction->setToolTip(D.Hint);
  SetImageIndex(Image);
  IContainerMode* Active = C->ActiveMode();
  // Class and data must both match, as one class with other data is another mode. setChecked does
  // not emit triggered, so an update does not select anything.
  FAction->setChecked(Enabled && C->ActiveModeClass() == FModeClass && Active && Active->Data() == FModeData);
}

void TCustomContainerModeBarButton::ExecuteModeAction() {
  if (IModeContainer* C = Container(); C && FModeClass) C->SelectMode(FModeClass, FModeData, -1, -1);
  // Triggering a checkable action flips its check mark, so a click on the active mode would raise
  // the button; this sets the mark from the container's state again.
  UpdateModeAction();
}

TContainerModeBarButton::TContainerModeBarButton(QWidget* Parent) : TCustomContainerModeBarButton(Parent) {
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

TContainerModeBarLargeButton::TContainerModeBarLargeButton(QWidget* Parent)
    : TCustomContainerModeBarButton(Parent) {
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(32, 32));
}

// --- Sub-mode entries -------------------------------------------------------------

TSubModeBarButton::TSubModeBarButton(QObject* Parent, TContainerModeClassRef ModeClass, const void* Data,
                                     TGetContainerEvent GetContainer, int Group, int Index)
    : QAction(Parent),
      FModeClass(ModeClass),
      FModeData(Data),
      FGetContainer(std::move(GetContainer)),
      FSubModeGroup(Group),
      FSubModeIndex(Index) {
  setCheckable(true);
  QObject::connect(this, &QAction::triggered, this, [this] { ExecuteSubMode(); });
}

void TSubModeBarButton::UpdateSubMode() {
  IModeContainer* C = nullptr;
  if (FGetContainer) FGetContainer(this, C);
  IContainerMode* Active = C ? C->ActiveMode() : nullptr;
  setChecked(Active && isEnabled() && C->ActiveModeClass() == FModeClass && Active->Data() == FModeData &&
             Active->SubModeGroup() == FSubModeGroup && Active->SubModeIndex() == FSubModeIndex);
}

void TSubModeBarButton::ExecuteSubMode() {
  IModeContainer* C = nullptr;
  if (FGetContainer) FGetContainer(this, C);
  if (C) C->SelectMode(FModeClass, FModeData, FSubModeGroup, FSubModeIndex);
  // Corrects the mark of this entry only; the others keep theirs until they are updated or the
  // menu is refilled.
  UpdateSubMode();
}

// --- Verbs ---------------------------------------------------------------------------

QAction* CreateBarButtonFromVerb(const TMenuVerb& Verb, QObject* Owner) {
  auto* A = new QAction(Verb.Caption, Owner);
  A->setEnabled(!Verb.Disabled);
  A->setShortcut(ShortCutToKeySequence(Verb.ShortCut));
  A->setData(Verb.ImageIndex);
  // An unchecked verb gives an action that is not checkable at all, so clicks do not toggle it.
  if (Verb.Checked) {
    A->setCheckable(true);
    A->setChecked(true);
  }
  A->setVisible(Verb.Visible);
  return A;
}

// A submenu's enabling, shortcut and visibility sit on its menuAction, the entry that the parent
// menu shows. Verb.Checked is not carried over.
QMenu* CreateBarSubItemFromVerb(const TMenuVerb& Verb, QWidget* Owner) {
  auto* M = new QMenu(Verb.Caption, Owner);
  M->menuAction()->setEnabled(!Verb.Disabled);
  M->menuAction()->setShortcut(ShortCutToKeySequence(Verb.ShortCut));
  M->menuAction()->setData(Verb.ImageIndex);
  M->menuAction()->setVisible(Verb.Visible);
  return M;
}

}  // namespace tavex
