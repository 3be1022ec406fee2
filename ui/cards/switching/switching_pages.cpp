/*
 * Builds the position, history and defence controls of a switching card and carries values between
 * them and the card's device. The constructor wires everything once, and the device is looked up
 * anew through the card in Load, Post and RefreshHistory, so these follow whatever object the card
 * holds. Load has to run before Post, because Post compares the buttons with the device and takes
 * an unchecked "on" button as off. The history is read apart from both, when its page is shown or
 * the refresh button is clicked.
 */
#include "ui/cards/switching/switching_pages.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/system/datetime.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/table_card.h"
#include "ui/cards/protection/object_defences.h"
#include "ui/cards/switching/switch_reason_dialog.h"

namespace tavex {

namespace {

// 1 January 2000, 00:00: the switchings listed until the user says otherwise.
constexpr TDateTime kHistoryStart = 36526;

// A group of the two positions; a user's click marks the card.
QGroupBox* PositionGroup(const QString& Caption, const char* Name, QRadioButton* (&Buttons)[2], TTableCard* Card,
                         QWidget* Parent) {
  // Index 1 is "on" and index 0 is "off", so a bool picks its button directly; the layout still
  // puts "on" first.
  auto* group = new QGroupBox(Caption, Parent);
  group->setObjectName(QString::fromLatin1(Name));
  auto* layout = new QHBoxLayout(group);
  auto* exclusive = new QButtonGroup(group);
  Buttons[1] = new QRadioButton(QStringLiteral("Включен"), group);
  Buttons[0] = new QRadioButton(QStringLiteral("Отключен"), group);
  for (QRadioButton* b : {Buttons[1], Buttons[0]}) {
    layout->addWidget(b);
    exclusive->addButton(b);
    // clicked, unlike toggled, is not emitted by setChecked, so Load can set the buttons without
    // marking the card as modified.
    QObject::connect(b, &QRadioButton::clicked, Card, [Card] { Card->SetModified(true); });
  }
  return group;
}

// Shows the page's content each time the page is shown.
class TShowHook : public QObject {
 public:
  // The page is the parent, so the hook is deleted with it and needs no other owner.
  TShowHook(QWidget* Page, std::function<void()> OnShow) : QObject(Page), FOnShow(std::move(OnShow)) {
    Page->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Show) FOnShow();
    // False lets the page go on to handle the event itself.
    return false;
  }

 private:
  std::function<void()> FOnShow;
};

}  // namespace

// The owner is fetched only when its ID is not 0; a null object, a zero ID and an owner that can't
// be obtained all give 0.
int32_t OwnerUnomIDOf(IPowerObject* Object) {
  ComPtr<IPowerObject> owner = Object && Object->OwnerID() != 0 ? Object->OwnerObject() : ComPtr<IPowerObject>();
  return owner ? owner->UnomID() : 0;
}

TSwitchingParts::TSwitchingParts(TTableCard* Card, QGridLayout* Grid, bool WithNormal, QWidget* HistoryPage,
                                 bool WithSource, QWidget* DefencesPage)
    : FCard(Card), FWithSource(WithSource) {
  QWidget* parent = Grid->parentWidget();
  // The last row gives up its stretch so that the groups sit right below the existing fields, and
  // a new empty row takes the spare height. With 5 rows, row 4 loses its stretch, the groups go to
  // rows 5 and 6, and row 7 stretches; without the normal position, row 6 does.
  const int row = Grid->rowCount();
  Grid->setRowStretch(row - 1, 0);
  FStateGroup = PositionGroup(QStringLiteral(" Текущее положение "), "StateGroup", FState, Card, parent);
  Grid->addWidget(FStateGroup, row, 0, 1, 3);
  if (WithNormal) {
    FNormalGroup = PositionGroup(QStringLiteral(" Нормальное положение "), "NormalStateGroup", FNormal, Card, parent);
    Grid->addWidget(FNormalGroup, row + 1, 0, 1, 3);
  }
  Grid->setRowStretch(Grid->rowCount(), 1);

  // The cast is unchecked, so the page must already have a QVBoxLayout.
  auto* history = static_cast<QVBoxLayout*>(HistoryPage->layout());
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Все коммутации, начиная с "), HistoryPage));
  FHistoryStart = new TTimeEdit(HistoryPage);
  FHistoryStart->setObjectName(QStringLiteral("HistoryStartEdit"));
  FHistoryStart->SetStyle(dtDateTime);
  FHistoryStart->SetTimeView(dtHourMinSecMil);
  FHistoryStart->SetValue(kHistoryStart);
  top->addWidget(FHistoryStart, 1);
  FRefreshHistory = new QToolButton(HistoryPage);
  FRefreshHistory->setObjectName(QStringLiteral("RefreshCommutButton"));
  FRefreshHistory->setText(QStringLiteral("↻"));
  FRefreshHistory->setToolTip(QStringLiteral("Обновить историю"));
  top->addWidget(FRefreshHistory);
  history->addLayout(top);
  FSwView = new QTreeWidget(HistoryPage);
  FSwView->setObjectName(QStringLiteral("SwView"));
  QStringList columns{QStringLiteral("Дата"), QStringLiteral("Положение"), QStringLiteral("Причина")};
  if (WithSource) columns << QStringLiteral("Источник");
  FSwView->setHeaderLabels(columns);
  FSwView->setRootIsDecorated(false);
  FSwView->setColumnWidth(0, 130);
  FSwView->header()->setSectionsClickable(false);
  history->addWidget(FSwView, 1);
  // This handler and the callbacks below capture this, so the object must stay at its address for
  // as long as they can be called.
  QObject::connect(FRefreshHistory, &QToolButton::clicked, Card, [this] {
    if (!FHistoryStart->TellFault()) RefreshHistory();
  });
  new TShowHook(HistoryPage, [this] { RefreshHistory(); });

  // Both callbacks ask for the device at each call instead of keeping the one present at
  // construction; without a device they give empty links and a null info system.
  FDefences = new TDefencesPage(
      [this] {
        IPowerCommutator* device = Device();
        if (!device) return TDefenceLinks{};
        TDefenceLinks l = DefenceLinksOf(device);
        l.Choose = [device] {
          ComPtr<IPowerInfoSystem> pis = device->InfoSystem();
          // -1 stands for no choice when the device has no info system.
          return pis ? pis->SelectObjectID(potDefence, QStringLiteral("Выберите объект")) : -1;
        };
        return l;
      },
      [this] {
        IPowerCommutator* device = Device();
        return device ? device->InfoSystem() : ComPtr<IPowerInfoSystem>();
      },
      DefencesPage);
  FDefences->setObjectName(QStringLiteral("DefencesSheet"));
  FDefences->List()->setObjectName(QStringLiteral("DefenceView"));
  // Defences can be added only once the object has a positive ID.
  FDefences->CanAdd = [this] { return FCard->DataObj() && FCard->DataObj()->Id() > 0; };
  DefencesPage->layout()->addWidget(FDefences);
}

// Null both when the card has no object and when its object is not a commutator; callers must
// check.
IPowerCommutator* TSwitchingParts::Device() const { return dynamic_cast<IPowerCommutator*>(FCard->DataObj()); }

QRadioButton* TSwitchingParts::StateButton(bool On) const { return FState[On ? 1 : 0]; }
// Null when the card was built without the normal position.
QRadioButton* TSwitchingParts::NormalButton(bool On) const { return FNormal[On ? 1 : 0]; }

void TSwitchingParts::Load() {
  if (IPowerCommutator* d = Device()) {
    FState[d->State() ? 1 : 0]->setChecked(true);
    if (FNormalGroup) FNormal[d->NormalState() ? 1 : 0]->setChecked(true);
  }
  // Runs without a device too, so the defence buttons are updated in either case.
  UpdateDefenceButtons();
}

void TSwitchingParts::UpdateDefenceButtons() { FDefences->UpdateActions(); }

void TSwitchingParts::Post() {
  IPowerCommutator* d = Device();
  if (!d) return;
  const bool wanted = FState[1]->isChecked();
  // The dialog gets just the device, since with two positions a difference leaves one possible
  // target. For example, ID 12 that is on with "off" checked opens the dialog, while ID 0 in the
  // same state gets SetState(false) at once.
  if (d->Id() > 0 && wanted != d->State())
    ShowSwitchReason(d);
  else if (wanted != d->State())
    d->SetState(wanted);
  if (FNormalGroup && FNormal[1]->isChecked() != d->NormalState()) d->SetNormalState(FNormal[1]->isChecked());
}

void TSwitchingParts::RefreshHistory() {
  IPowerCommutator* d = Device();
  // Painting is held back while the rows are replaced; every path must reach the matching call at
  // the end, or the list stays frozen.
  FSwView->setUpdatesEnabled(false);
  FSwView->clear();
  if (d && d->Id() > 0) {
    // Loads the switchings from the chosen moment, so it must come before the count and the
    // records are read.
    d->RefreshCommutations(FHistoryStart->Value());
    const QLocale locale;
    const int32_t count = d->SwitchingCount();
    for (int32_t i = 0; i < count; ++i) {
      const SwitchingRecord r = d->Switchings(i);
      const QDateTime at = DateTimeToQDateTime(r.DateTime);
      // The state the switching left, as the card's position buttons name it.
      QStringList texts{locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                            locale.toString(at.time(), QStringLiteral("HH:mm:ss")),
                        r.NewState != 0 ? QStringLiteral("Включен") : QStringLiteral("Отключен"), r.Reason};
      // Fills the fourth column, which exists only under the same flag.
      if (FWithSource) texts << r.User;
      // The constructor adds the row to the view, which then owns it; clear() deletes it at the
      // next refresh.
      new QTreeWidgetItem(FSwView, texts);
    }
    // Every column whole: a moment cut to "22:20:..." or a reason cut to "Оперативно..." says nothing.
    for (int c = 0; c < FSwView->columnCount(); ++c) FSwView->resizeColumnToContents(c);
  }
  FSwView->setUpdatesEnabled(true);
}

}  // namespace tavex
