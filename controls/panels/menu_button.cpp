/*
 * Keeps a current pair of group and item for a button whose choices come from owner callbacks, and
 * drops a menu to change it. SetGroupItem holds the pair within what the callbacks report, and
 * resizing, painting and a new group count all pass through it. A press runs through ClickButton
 * to PushDown or MenuPopup, and a chosen action comes back through ItemClick as one packed number.
 * The owner-drawn menu calls the same button's OnDrawItem while it paints. The palette menu is
 * separate: its four functions share one lazily built menu, a picture array and the last chosen
 * row.
 */
#include "controls/panels/menu_button.h"

#include <QActionGroup>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QToolTip>

#include "controls/kit/kit.h"
#include "core/colours/colours.h"
#include "platform/ui/image_list.h"

namespace tavex {

namespace {

// Stands for "nothing painted here" in images without alpha. A drawing that uses exactly this
// colour gets holes there too.
const QRgb MenuFuchsia = qRgb(255, 0, 255);

QImage Transparent(const QImage& B) {
  QImage I = B.convertToFormat(QImage::Format_ARGB32);
  for (int Y = 0; Y < I.height(); ++Y) {
    auto* L = reinterpret_cast<QRgb*>(I.scanLine(Y));
    // The alpha byte is masked off before comparing, so a key pixel matches whatever its alpha.
    // The 0 written instead is fully transparent.
    for (int X = 0; X < I.width(); ++X)
      if ((L[X] & 0xFFFFFF) == (MenuFuchsia & 0xFFFFFF)) L[X] = 0;
  }
  return I;
}

}  // namespace

TMenuButton::TMenuButton(QWidget* Parent) : QToolButton(Parent) {
  setCheckable(true);
  setAutoRaise(false);
  resize(23, 22);
  // The button size less 4 each way, 23 by 22 giving 19 by 18, the same face size that
  // PrepareBitmap computes.
  setIconSize(QSize(19, 18));
}

TMenuButton::~TMenuButton() = default;

void TMenuButton::SetGroupNumber(int Value) {
  Value = std::max(Value, 0);
  if (Value == FGroupNumber) return;
  FGroupNumber = Value;
  UpdateImage();
}

// Returns the group's item count. Name and picture are reset first, so a silent callback leaves an
// empty name and -1. ItemNumber is the count returned when there is no callback or it does not set
// one.
int TMenuButton::AskGroup(int Group, QString& Name, int ItemNumber, int& ImageIndex) const {
  Name.clear();
  ImageIndex = -1;
  int N = ItemNumber;
  if (OnGetGroup) OnGetGroup(const_cast<TMenuButton*>(this), Group, Name, N, ImageIndex);
  return N;
}

// Returns whether the item is enabled, which it is unless the callback says otherwise.
bool TMenuButton::AskItem(int Group, int Item, QString& Name, QKeySequence& ShortCut, int& ImageIndex) const {
  Name.clear();
  bool Enabled = true;
  ShortCut = QKeySequence();
  ImageIndex = -1;
  if (OnGetItem) OnGetItem(const_cast<TMenuButton*>(this), Group, Item, Name, Enabled, ShortCut, ImageIndex);
  return Enabled;
}

// Clamps the pair and stores it, without repainting or calling OnPushDown. With both callbacks set
// an unchanged pair is still checked again, because the owner's lists may have changed since.
void TMenuButton::SetGroupItem(int AGroup, int AItem) {
  AGroup = FGroupNumber == 0 ? 0 : std::min(AGroup, FGroupNumber - 1);
  AGroup = std::max(AGroup, 0);
  AItem = std::max(AItem, 0);
  if (AGroup == FGroup && AItem == FItem && !(OnGetGroup && OnGetItem)) return;
  FGroup = AGroup;
  if (OnGetGroup && OnGetItem) {
    QString Name;
    int Image = -1;
    const int N = AskGroup(AGroup, Name, AItem, Image);
    if (N <= 0) AItem = 0;
    else {
      AItem = std::min(AItem, N - 1);
      // A separator is not a choice: step back to the nearest item.
      QKeySequence Key;
      // With the items A, -, -, B a request for 2 goes to 1 and then 0. The search runs backwards
      // only.
      while (AItem >= 0 && AItem < N) {
        QString ItemName;
        AskItem(AGroup, AItem, ItemName, Key, Image);
        if (ItemName != QLatin1String("-")) break;
        --AItem;
      }
      // The index is -1 when only separators lay at or before the requested item. 0 is stored
      // then, although that entry is a separator.
      AItem = std::max(AItem, 0);
    }
  } else {
    // Without both callbacks an item number cannot be checked, so 0 is the only one kept.
    AItem = 0;
  }
  FItem = AItem;
}

bool TMenuButton::TimerRunning() const { return FTimer && FTimer->Enabled(); }

void TMenuButton::StopTimer() {
  if (FTimer) FTimer->SetEnabled(false);
}

// Siblings are touched only on the way down, and only for a non-zero FGroupIndex under a parent
// widget.
void TMenuButton::SetDownState(bool Value) {
  if (Value == isChecked()) return;
  setChecked(Value);
  if (!Value || FGroupIndex == 0 || !parentWidget()) return;
  // The other buttons of the radio group go up.
  // No meta-object of its own: find the siblings by their C++ type.
  for (QWidget* W : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* B = dynamic_cast<TMenuButton*>(W); B && B != this && B->FGroupIndex == FGroupIndex && B->Down()) {
      // Set directly and not through SetDownState or PushDown, so the sibling's OnPushDown stays
      // silent and nothing recurses.
      B->setChecked(false);
      B->FAllowAllUp = FAllowAllUp;
      B->update();
    }
}

// OnPushDown runs even when the button is already down, which is how the owner learns of another
// item chosen from the menu. The handler still sees the Down() state from before the push.
void TMenuButton::PushDown() {
  if (!isEnabled()) return;
  if (OnPushDown) OnPushDown(this);
  if (!Down()) SetDownState(true);
}

void TMenuButton::PushUp() {
  if (!Down()) return;
  setChecked(false);
  update();
}

// The first click on a raised radio button only pushes it. Otherwise the menu is the aim, but a
// single group with one item or none drops nothing.
void TMenuButton::ClickButton() {
  if (isEnabled() && !Down() && FGroupIndex != 0) {
    PushDown();
    return;
  }
  if (FGroupNumber > 0 && OnGetGroup) {
    QString Name;
    int Image = -1;
    const int N = AskGroup(0, Name, 0, Image);
    if (N > 1 || FGroupNumber > 1) MenuPopup();
    return;
  }
  MenuPopup();
}

// A left press is not passed to QToolButton, which would otherwise handle the press and toggle the
// checked state itself.
void TMenuButton::mousePressEvent(QMouseEvent* E) {
  StopTimer();
  if (E->button() != Qt::LeftButton) {
    QToolButton::mousePressEvent(E);
    return;
  }
  // Read before ClickButton, which may push the button down. Only a radio button that was up goes
  // on to the hold timer; in the other cases ClickButton has already dealt with the menu.
  const bool WasDown = Down();
  ClickButton();
  if (WasDown || FGroupIndex == 0) return;
  if (FDropDownTimeout > 0) {
    if (!FTimer) {
      FTimer = std::make_unique<TKitTimer>();
      // The timer is a member of the button, so the captured pointer lives as long as the handler.
      FTimer->OnTimer = [this] {
        StopTimer();
        MenuPopup();
      };
    }
    FTimer->SetInterval(FDropDownTimeout);
    FTimer->SetEnabled(true);
  } else {
    MenuPopup();
  }
}

// Qt reports the second press of a fast pair as a double click. Treated as a press, it can drop
// the menu of a button that the first one pushed down.
void TMenuButton::mouseDoubleClickEvent(QMouseEvent* E) { mousePressEvent(E); }

// Letting go before the timeout cancels the pending menu, so a short click only pushes.
void TMenuButton::mouseReleaseEvent(QMouseEvent* E) {
  StopTimer();
  if (E->button() != Qt::LeftButton) QToolButton::mouseReleaseEvent(E);
  update();
}

QIcon TMenuButton::ItemIcon(int Group, int Item, int ImageIndex, bool Enabled) {
  if (FOwnerDraw && OnDrawItem) {
    QImage B(FOwnerDrawWidth + 2, FOwnerDrawHeight + 2, QImage::Format_RGB32);
    B.fill(MenuFuchsia);
    {
      QPainter P(&B);
      OnDrawItem(this, Group, Item, P, QRect(1, 1, FOwnerDrawWidth, FOwnerDrawHeight));
    }
    QIcon Icon(QPixmap::fromImage(Transparent(B)));
    return Enabled ? Icon : QIcon(Icon.pixmap(B.size(), QIcon::Disabled));
  }
  if (FImages && ImageIndex >= 0) return FImages->Icon(ImageIndex);
  return QIcon();
}

// A fixed menu is shown as it is, without asking the callbacks. Otherwise the menu is filled anew
// from them, and with no real choice the method returns before showing anything.
void TMenuButton::MenuPopup() {
  StopTimer();
  QToolTip::hideText();
  QMenu* Menu = FDropdownMenu;
  if (!Menu) {
    // Rebuilt at every drop-down, owner-drawn or not.
    if (FOwnerDraw) FMenu = std::make_unique<TOwnerDrawMenu>(this);
    else if (!FMenu || dynamic_cast<TOwnerDrawMenu*>(FMenu.get())) FMenu = std::make_unique<QMenu>();
    FMenu->clear();
    Menu = FMenu.get();
    // The tag is kept twice: the handler uses it to select the item, and the action's data tells
    // TOwnerDrawMenu::paintEvent which picture to request. Entries without a tag, such as
    // separators and group titles, get no drawn picture.
    auto Connect = [this](QAction* A, int Tag) {
      A->setData(Tag);
      QObject::connect(A, &QAction::triggered, this, [this, Tag] { ItemClick(Tag); });
    };
    auto AddItem = [&](QMenu* To, int G, int I, bool Current) -> QAction* {
      QString Name;
      QKeySequence Key;
      int Image = -1;
      const bool Enabled = AskItem(G, I, Name, Key, Image);
      if (!OnGetItem) Name = QStringLiteral("Item");
      if (Name == QLatin1String("-")) return To->addSeparator();
      // An owner-drawn entry gets no icon, since the menu's own painting asks for the picture.
      QAction* A = FOwnerDraw ? To->addAction(Name) : To->addAction(ItemIcon(G, I, Image, Enabled), Name);
      A->setShortcut(Key);
      A->setEnabled(Enabled);
      A->setCheckable(true);
      A->setChecked(Current);
      if (Current) {
        QFont F = A->font();
        F.setBold(true);
        A->setFont(F);
      }
      // Group 2, item 3 becomes 515, and ItemClick gets them back as 515 / 256 and 515 % 256. This
      // holds only while both numbers are below 256.
      Connect(A, G * 256 + I);
      return A;
    };
    if (FGroupNumber == 0) {
      PushDown();
      return;
    }
    if (FGroupNumber == 1) {
      QString Name;
      int Image = -1;
      const int N = OnGetGroup ? AskGroup(0, Name, 0, Image) : 0;
      // One item is no choice, so asking for the menu counts as a push. An empty group does not
      // even push.
      if (N == 1) {
        PushDown();
        return;
      }
      if (N == 0) return;
      for (int I = 0; I < N; ++I) AddItem(Menu, 0, I, I == FItem);
    } else {
      // The item count decides a group's shape: one item stands directly in the menu, none leaves
      // a greyed group name, and more make a submenu.
      for (int G = 0; G < FGroupNumber; ++G) {
        QString Name;
        int Image = -1;
        const int N = AskGroup(G, Name, 0, Image);
        if (!OnGetGroup) Name = QStringLiteral("Group");
        const bool CurrentGroup = G == FGroup;
        if (N == 1) {
          QAction* A = AddItem(Menu, G, 0, CurrentGroup);
          // Here Image is the group's picture. It replaces the item's own, except in the current
          // group, where the chosen item's picture stays.
          if (A && !A->isSeparator() && !CurrentGroup && FImages && Image >= 0) A->setIcon(FImages->Icon(Image));
        } else if (N == 0) {
          QAction* A = Menu->addAction(Name);
          A->setEnabled(false);
          if (FImages && Image >= 0) A->setIcon(FImages->Icon(Image));
        } else {
          // The cast holds because FOwnerDraw made FMenu a TOwnerDrawMenu earlier in this call. A
          // plain submenu would lack the owner's pictures and measurements.
          QMenu* Sub = FOwnerDraw ? static_cast<TOwnerDrawMenu*>(Menu)->AddSubMenu(Name) : Menu->addMenu(Name);
          if (FImages && Image >= 0 && !CurrentGroup) Sub->setIcon(FImages->Icon(Image));
          Sub->menuAction()->setCheckable(true);
          Sub->menuAction()->setChecked(CurrentGroup);
          if (CurrentGroup) {
            QFont F = Sub->menuAction()->font();
            F.setBold(true);
            Sub->menuAction()->setFont(F);
          }
          for (int I = 0; I < N; ++I) AddItem(Sub, G, I, CurrentGroup && I == FItem);
        }
      }
    }
  }
  FShownMenu = Menu;
  // The button goes down, and OnPushDown runs, before the menu appears. popup does not wait for a
  // choice; that arrives later through ItemClick.
  PushDown();
  Menu->popup(mapToGlobal(QPoint(0, height())));
}

// The pair is stored before PushDown, so the OnPushDown handler already reads the new group and
// item.
void TMenuButton::ItemClick(int Tag) {
  StopTimer();
  update();
  SetGroupItem(uint8_t(Tag / 256), uint8_t(Tag % 256));
  PushDown();
}

// May move the selection as well as set the enabled state. A disabled current item gives way to
// the first enabled one that is not a separator, searched group by group; if none is found the
// button is disabled, which also raises it through changeEvent.
void TMenuButton::UpdateEnabled() {
  if (!OnGetItem || FGroupNumber == 0) {
    setEnabled(false);
    return;
  }
  QString Name;
  QKeySequence Key;
  int Image = -1;
  if (AskItem(FGroup, FItem, Name, Key, Image)) {
    setEnabled(true);
    return;
  }
  for (int G = 0; G < FGroupNumber; ++G) {
    QString GroupName;
    const int N = OnGetGroup ? AskGroup(G, GroupName, 0, Image) : 0;
    if (FGroupNumber == 1 && N <= 1) break;
    for (int I = 0; I < N; ++I)
      if (AskItem(G, I, Name, Key, Image) && Name != QLatin1String("-")) {
        SetGroupItem(G, I);
        setEnabled(true);
        return;
      }
  }
  setEnabled(false);
}

// Paints the face still on the key colour; RefreshBitmap makes that transparent afterwards. The
// pair is checked first, so the callbacks are asked about an up-to-date item.
void TMenuButton::PrepareBitmap(QImage& B) {
  UpdateImage();
  B = QImage(std::max(width() - 4, 1), std::max(height() - 4, 1), QImage::Format_RGB32);
  B.fill(MenuFuchsia);
  QPainter P(&B);
  if (FOwnerDraw && OnDrawItem) {
    // A QRect made from two points includes both. On a 19 by 18 face it runs from 1,1 to 17,16,
    // leaving a border of one pixel.
    OnDrawItem(this, FGroup, FItem, P, QRect(QPoint(1, 1), QPoint(B.width() - 2, B.height() - 2)));
  } else if (FImages && OnGetItem) {
    QString Name;
    QKeySequence Key;
    int Image = -1;
    AskItem(FGroup, FItem, Name, Key, Image);
    if (Image >= 0) FImages->Draw(P, (B.width() - FImages->Width()) / 2, (B.height() - FImages->Height()) / 2, Image);
  }
  // With no groups to count the mark stays on. Two or more groups are enough for it; a single
  // group must report at least two items.
  bool Mark = true;
  if (FGroupNumber > 0 && OnGetGroup) {
    QString Name;
    int Image = -1;
    Mark = FGroupNumber > 1 || AskGroup(0, Name, 0, Image) > 1;
  }
  if (Mark) {
    const int X = B.width() - 1, Y = B.height() - 1;
    // The owner's drawing may have switched smoothing on. Blended edge pixels would miss the exact
    // key colour and remain as a coloured fringe.
    P.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath T;
    // On a 19 by 18 face X is 18 and Y is 17, so the corners are 19,18, then 12,18 and 19,11.
    T.moveTo(X + 1, Y + 1);
    T.lineTo(X - 6, Y + 1);
    T.lineTo(X + 1, Y - 6);
    T.closeSubpath();
    P.fillPath(T, Qt::black);
    P.setPen(QColor::fromRgb(MenuFuchsia));
    // Just outside the slanted edge, so the mark stands apart from the picture.
    P.drawLine(X - 6, Y - 1, X - 1, Y - 6);
  }
}

// Called from paintEvent, where an exception must not escape into Qt's event handling. If an owner
// callback throws, the button shows no picture.
void TMenuButton::RefreshBitmap() {
  QImage B;
  try {
    PrepareBitmap(B);
  } catch (...) {
    B = QImage();
  }
  FBmp = B;
  const QSignalBlocker Block(this);
  setIconSize(B.size());
  setIcon(B.isNull() ? QIcon() : QIcon(QPixmap::fromImage(Transparent(B))));
}

void TMenuButton::resizeEvent(QResizeEvent* E) {
  QToolButton::resizeEvent(E);
  UpdateImage();
}

// The enabled state has already changed when this event arrives, so the check picks out disabling.
// PushUp works on a disabled button, unlike PushDown.
void TMenuButton::changeEvent(QEvent* E) {
  QToolButton::changeEvent(E);
  if (E->type() == QEvent::EnabledChange && !isEnabled()) PushUp();
}

// The face is rebuilt at each paint, so a change in the owner's lists appears with the next
// repaint. The callbacks therefore run during painting.
void TMenuButton::paintEvent(QPaintEvent* E) {
  RefreshBitmap();
  QToolButton::paintEvent(E);
}

// --- Owner-drawn menu ---------------------------------------------------------------

namespace {

// Item sizes of an owner-drawn menu: a separator 30 by 5, an item its name
// (bold for the current one) beside the picture, and its shortcut.
class TOwnerDrawMenuStyle : public QProxyStyle {
 public:
  TOwnerDrawMenuStyle(int Width, int Height) : FWidth(Width), FHeight(Height) {}
  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override {
    const auto* M = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    if (Type != CT_MenuItem || !M) return QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
    if (M->menuItemType == QStyleOptionMenuItem::Separator) return QSize(30, 5);
    const QFontMetrics FM(M->font);
    const int Tab = int(M->text.indexOf(QLatin1Char('\t')));
    const QString Name = Tab < 0 ? M->text : M->text.left(Tab);
    // QMenu passes the name and the shortcut as one text split by a tab. With a picture 24 wide
    // and a name of 40 pixels the width is 70; a shortcut of 30 pixels makes it 118.
    int W = FM.horizontalAdvance(Name) + FWidth + 6;
    if (Tab >= 0) W += FM.horizontalAdvance(M->text.mid(Tab + 1)) + 18;
    return QSize(W, FHeight + 4);
  }
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    if (Metric == PM_MenuPanelWidth || Metric == PM_MenuHMargin || Metric == PM_MenuVMargin) return 1;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }

 private:
  int FWidth, FHeight;
};

}  // namespace

// setStyle does not take ownership, hence FStyle. The picture size is fixed in the style here, and
// a later change of it is measured by the menu built at the next drop-down.
TOwnerDrawMenu::TOwnerDrawMenu(TMenuButton* Button, const QString& Title) : QMenu(Title), FButton(Button) {
  FStyle = std::make_unique<TOwnerDrawMenuStyle>(Button->OwnerDrawWidth(), Button->OwnerDrawHeight());
  setStyle(FStyle.get());
}

TOwnerDrawMenu::~TOwnerDrawMenu() {
  // addMenu does not take ownership of a submenu, so they are deleted here, each deleting its own
  // in turn. actions() returns a copy, which keeps the loop valid while deleted submenus remove
  // their actions.
  for (QAction* A : actions())
    if (A->menu()) delete A->menu();
}

TOwnerDrawMenu* TOwnerDrawMenu::AddSubMenu(const QString& Title) {
  auto* Sub = new TOwnerDrawMenu(FButton, Title);
  addMenu(Sub);
  return Sub;
}

// Replaces QMenu's painting completely. Each entry has a picture column PW + 4 wide on the left
// and its text on the rest.
void TOwnerDrawMenu::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), ToQColor(MenuBackgroundColor()));
  const int PW = FButton->OwnerDrawWidth(), PH = FButton->OwnerDrawHeight();
  for (QAction* A : actions()) {
    if (!A->isVisible()) continue;
    const QRect R = actionGeometry(A);
    if (R.isEmpty()) continue;
    const QRect Column(R.left(), R.top(), PW + 4, R.height());
    const QRect TextPart(QPoint(Column.right() + 1, R.top()), R.bottomRight());
    const bool Hot = A == activeAction() && A->isEnabled() && !A->isSeparator();
    TColor TextColor = MenuTextColor();
    TColor Fill = MenuBarColor();
    if (Hot) {
      P.fillRect(R, ToQColor(MenuSelectedColor()));
      P.setPen(ToQColor(MenuSelectedFrameColor()));
      P.setBrush(Qt::NoBrush);
      // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
      // shrunk to stay inside the entry.
      P.drawRect(R.adjusted(0, 0, -1, -1));
      TextColor = MenuSelectedTextColor();
      Fill = MenuSelectedColor();
    } else {
      P.fillRect(TextPart, ToQColor(MenuBackgroundColor()));
      P.fillRect(Column, ToQColor(MenuBarColor()));
      if (!A->isEnabled()) TextColor = MenuDisabledTextColor();
    }
    if (A->isSeparator()) {
      const int Y = TextPart.center().y();
      P.setPen(palette().color(QPalette::Mid));
      P.drawLine(TextPart.left() + 7, Y, TextPart.right(), Y);
      P.setPen(palette().color(QPalette::Light));
      P.drawLine(TextPart.left() + 7, Y + 1, TextPart.right(), Y + 1);
      continue;
    }
    // The picture of a selectable item, drawn by the button's owner.
    const QVariant Tag = A->data();
    // A drawn picture uses only the top left corner: its image carries a margin of one pixel, so
    // the owner's area starts 3 pixels into the entry. An icon is centred in the whole rectangle.
    const QRect Picture = Column.adjusted(2, 2, -3, -3);
    if (Tag.isValid() && FButton->OnDrawItem) {
      const int Group = Tag.toInt() / 256, Item = Tag.toInt() % 256;
      const bool Current = Group == FButton->Group() && Item == FButton->Item();
      TColor Back = Fill;
      if (Current) {
        P.setPen(ToQColor(MenuSelectedFrameColor()));
        P.setBrush(Qt::NoBrush);
        P.drawRect(QRect(Picture.left() - 1, Picture.top() - 1, PW + 2, PH + 2).adjusted(0, 0, -1, -1));
        Back = MixColors(MenuSelectedColor(), Hot ? MenuSelectedFrameColor() : MenuBackgroundColor(), 1, 1);
      }
      QImage B(PW + 2, PH + 2, QImage::Format_ARGB32);
      // The owner draws on a separate image already filled with the entry's backdrop, so its
      // painter settings cannot leak into the menu's painter.
      B.fill(ToQColor(Back));
      {
        QPainter BP(&B);
        BP.setPen(ToQColor(TextColor));
        FButton->OnDrawItem(FButton, Group, Item, BP, QRect(1, 1, PW, PH));
      }
      if (A->isEnabled()) P.drawImage(Picture.topLeft(), B);
      else P.drawPixmap(Picture.topLeft(), QIcon(QPixmap::fromImage(B)).pixmap(B.size(), QIcon::Disabled));
    } else if (!A->icon().isNull()) {
      A->icon().paint(&P, Picture, Qt::AlignCenter, A->isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }
    P.setFont(A->font());
    P.setPen(ToQColor(TextColor));
    const QFontMetrics FM(A->font());
    const int Left = R.left() + PW + 6;
    const int Top = R.center().y() - FM.height() / 2 - 4;
    P.drawText(QRect(Left + 5, Top + 3, R.right() - Left - 5, FM.height()), Qt::AlignLeft | Qt::AlignTop, A->text());
    if (!A->shortcut().isEmpty())
      P.drawText(QRect(Left, Top + 3, R.right() - 6 - Left, FM.height()), Qt::AlignRight | Qt::AlignTop,
                 A->shortcut().toString(QKeySequence::NativeText));
    // The arrow has to be drawn here because QMenu's own painting is not called.
    if (A->menu()) {
      QStyleOption O;
      O.initFrom(this);
      O.rect = QRect(R.right() - 12, R.top(), 10, R.height());
      style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &O, &P, this);
    }
  }
}

// --- Palette menu ------------------------------------------------------------------

namespace {

struct TPaletteEntry {
  const char* Caption;
  int Index;  // -1 separator, -2 submenu start, -3 submenu end
};

// Submenus go one level deep: -3 always returns to the top menu, and an entry after a missing -3
// would land in the submenu. A number from 0 up is the scale, the slot in GPalettePictures and the
// answer returned to the caller.
const TPaletteEntry PaletteEntries[] = {
    {"Между первым и последним", 51}, {"Любые цвета", 0}, {nullptr, -1}, {"Цвета Web", 1}, {"Цвета Windows", 2},
    {"Цвета Mac OS", 3}, {nullptr, -1}, {"Щедрый урожай", 5}, {"Пастель", 6}, {"Минералы", 7},
    {"Фрукты и овощи", 8}, {"Холодные тона", 9}, {"Теплые тона", 10}, {"Осенние листья", 11},
    {"Экваториальные леса", 12}, {"В открытом море", 13}, {nullptr, -1},
    {"Чистые цвета", -2}, {"Серые цвета", 4}, {"Красные цвета", 14}, {"Оранжевые цвета", 15}, {"Желтые цвета", 16},
    {"Зеленовато-желтые цвета", 17}, {"Зеленые цвета", 18}, {"Зеленовато-синие цвета", 19}, {"Циановые цвета", 20},
    {"Синие цвета", 21}, {"Пурпурные цвета", 22}, {"Фиолетовые цвета", 23}, {nullptr, -3},
    {"Группы двух тонов", -2}, {"Синие и красные тона", 24}, {"Серые и красные тона", 25},
    {"Синие и оранжевые тона", 26}, {"Пурпурные и оранжевые тона", 27}, {"Зеленые и красные тона", 28},
    {"Зеленые и оранжевые тона", 29}, {"Коричневые и сине-зеленые тона", 30}, {"Фиолетовые и зеленые тона", 31},
    {"Цианистые и красные тона", 32}, {"Цианистые и оранжевые тона", 33}, {nullptr, -3},
    {"Группы тонов", -2}, {"Желтые, оранжевые и красные тона", 34}, {"Бежево-коричневые тона", 35},
    {"Красные, пурпурные и синие тона", 36}, {"Зеленые, цианистые и синие тона", 37},
    {"Желтые, зеленые и темно-синие тона", 38}, {nullptr, -3},
    {"География", -2}, {"Рельеф", 39}, {"Мировой рельеф", 40}, {"Возвышенность 1", 41}, {"Возвышенность 2", 42},
    {"Высота на уровне моря", 43}, {"Радуга", 44}, {"Полный спектр", 45}, {"Цветовой круг", 46}, {"Осадки", 47},
    {"Температура", 48}, {"Поверхность земли 1", 49}, {"Поверхность земли 2", 50}, {nullptr, -3},
};

QMenu* GPaletteMenu = nullptr;
// Slots 0 to 50 are filled with the menu; slot 51 stays empty until a preview is first shown.
QImage GPalettePictures[52];
// Carries the choice from the action's handler to ShowColorPalettesMenu.
int GColorRow = -1;
// Flat list of the choices, including those inside submenus. The menus own the actions, so it must
// be emptied when they are deleted.
QList<QAction*> GPaletteActions;

// The two weights always add up to 47: column 0 asks for 0 to 47 and the last column for 47 to 0.
// Palette 0 takes a random colour for each pixel.
QImage MakePalettePicture(int Index) {
  QImage I(48, 16, QImage::Format_RGB32);
  for (int X = 0; X < 48; ++X)
    for (int Y = 0; Y < 16; ++Y) {
      const TColor C = Index == 0 ? RandomColor() : GetScaleColorByRatio(X, 47 - X, Index);
      I.setPixel(X, Y, qRgb(GetRValue(C), GetGValue(C), GetBValue(C)));
    }
  return I;
}

}  // namespace

// Builds the menu first, since that is what fills the pictures. An index outside 0 to 51 gives a
// null image.
QImage ColorPalettePicture(int Index) {
  ColorPalettesMenu();
  return Index >= 0 && Index < 52 ? GPalettePictures[Index] : QImage();
}

QMenu* ColorPalettesMenu() {
  if (GPaletteMenu) return GPaletteMenu;
  GPaletteMenu = new QMenu;
  GPaletteMenu->setObjectName(QStringLiteral("PopupMenuColors"));
  for (int I = 0; I <= 50; ++I) GPalettePictures[I] = MakePalettePicture(I);
  QMenu* To = GPaletteMenu;
  for (const TPaletteEntry& E : PaletteEntries) {
    if (E.Index == -1) To->addSeparator();
    else if (E.Index == -2) To = GPaletteMenu->addMenu(QString::fromUtf8(E.Caption));
    else if (E.Index == -3) To = GPaletteMenu;
    else {
      QAction* A = To->addAction(QString::fromUtf8(E.Caption));
      A->setData(E.Index);
      if (E.Index < 51) A->setIcon(QIcon(QPixmap::fromImage(GPalettePictures[E.Index])));
      const int Row = E.Index;
      QObject::connect(A, &QAction::triggered, GPaletteMenu, [Row] { GColorRow = Row; });
      GPaletteActions.append(A);
    }
  }
  // Bound to the menu, as the colour popup's is.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, GPaletteMenu, [] { FreeColorPalettesMenu(); });
  return GPaletteMenu;
}

// Pointers from ColorPalettesMenu are dead after this. The pictures stay, and the null pointer
// makes the next request build the menu again.
void FreeColorPalettesMenu() {
  GPaletteActions.clear();
  // At once: the module may be unloaded before a deferred delete would run.
  delete GPaletteMenu;
  GPaletteMenu = nullptr;
}

int ShowColorPalettesMenu(const QPoint& Point, const QImage* Preview) {
  QMenu* M = ColorPalettesMenu();
  const QStringList WithoutPreview = {QStringLiteral("Любые цвета"), QStringLiteral("Цвета Web"),
                                      QStringLiteral("Цвета Windows"), QStringLiteral("Цвета Mac OS")};
  for (QAction* A : GPaletteActions) {
    // Matched by caption, so these texts must equal those in PaletteEntries. Visibility is set at
    // each call because the menu is shared.
    if (WithoutPreview.contains(A->text())) A->setVisible(!Preview);
    if (A->data().toInt() == 51) {
      A->setVisible(Preview != nullptr);
      if (Preview) {
        // The preview is drawn unscaled: a smaller one leaves the rest transparent, a larger one
        // is cut to 48 by 16.
        QImage B(48, 16, QImage::Format_ARGB32);
        B.fill(qRgb(255, 0, 255));
        {
          QPainter P(&B);
          P.drawImage(0, 0, *Preview);
        }
        GPalettePictures[51] = Transparent(B);
        A->setIcon(QIcon(QPixmap::fromImage(GPalettePictures[51])));
      }
    }
  }
  // Reset before the menu runs, or closing it without a choice would return the previous row.
  GColorRow = -1;
  M->exec(Point);
  QCoreApplication::processEvents();
  return GColorRow;
}

}  // namespace tavex
