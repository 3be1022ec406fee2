/*
 * Provides the dialog that edits one door opening and the page that lists the doors of a building.
 * The page finds the building through a callback on each action, and its rows carry door ids,
 * which are turned back into positions just before use. Adding creates the door first and then
 * opens the dialog on it, so a cancelled dialog has to be undone by removing that door.
 */
#include "ui/cards/buildings/door_dialog.h"

#include <QAction>
#include <QGridLayout>
#include <QLocale>
#include <QTreeWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "objects/typelib/buildings_interfaces.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/base/modal_dialog.h"

namespace tavex {

TDoorFrm::TDoorFrm(IPowerDoor* Door) : FDoor(Door) {
  setObjectName(QStringLiteral("DoorFrm"));
  setWindowTitle(QStringLiteral("Дверной проём"));
  auto* outer = new QVBoxLayout(this);
  auto* anchor = new QWidget(this);
  outer->addWidget(anchor);
  auto* grid = new QGridLayout(anchor);
  FName = MakeCardControl<TComplexEdit>(cckText, "NameEdit", anchor);
  AddFormRow(grid, QStringLiteral("Дисп. наименование:"), FName);
  FWidth = MakeCardControl<TCustomFloatEdit>(cckFloat, "WidthEdit", anchor);
  AddFormRow(grid, QStringLiteral("Ширина, м:"), FWidth);
  FHeight = MakeCardControl<TCustomFloatEdit>(cckFloat, "HeightEdit", anchor);
  AddFormRow(grid, QStringLiteral("Высота, м:"), FHeight);
  AddCardButtons(anchor, outer);
  // The buttons are found by object name, so AddCardButtons has to run first and keep these names;
  // the result is used without a null check.
  auto* ok = findChild<QPushButton*>(QStringLiteral("SaveButton"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  QObject::connect(findChild<QPushButton*>(QStringLiteral("CancelButton")), &QPushButton::clicked, this,
                   [this] { reject(); });
  FName->SetText(Door->DoorName());
  FWidth->SetValue(Door->Width());
  FHeight->SetValue(Door->Height());
}

// Checks the input, copies it into the door and posts it; the dialog closes only if all of that
// succeeds.
void TDoorFrm::accept() {
  struct TCheck {
    bool Failed;
    const char* Message;
    QWidget* Control;
  };
  // Order decides which message appears, since the loop stops at the first failure. With a name
  // given and width and height both 0, only the width is reported and gets the focus.
  const TCheck checks[] = {{FName->text().isEmpty(), "Необходимо указать наименование двери", FName},
                           {FWidth->Value() <= 0, "Необходимо указать ширину двери", FWidth},
                           {FHeight->Value() <= 0, "Необходимо указать высоту двери", FHeight}};
  for (const TCheck& c : checks)
    if (c.Failed) {
      ui::MessageDlg(QString::fromUtf8(c.Message), ui::mtError, ui::mbOKOnly);
      c.Control->setFocus();
      return;
    }
  IPowerDoor* d = FDoor.get();
  d->SetDoorName(FName->text());
  d->SetWidth(FWidth->Value());
  d->SetHeight(FHeight->Value());
  // A failed Post leaves the dialog open with the input intact. The base accept() is named
  // explicitly, as a plain call would re-enter this method.
  if (RunReporting([d] { d->Post(); }, QStringLiteral("EditDoor"))) QDialog::accept();
}

bool EditDoor(IPowerDoor* Door) {
  if (!Door) return false;
  return ShowStoringDialog<TDoorFrm>(Door);
}

}  // namespace tavex

namespace tavex {

namespace {
// The door of that id among the building's doors, -1 when none.
int32_t DoorIndex(IConstruction* Building, int32_t Id) {
  // A null Building ends the loop at once and null doors are skipped. With door ids 7, 9 and 12,
  // id 9 gives index 1.
  for (int32_t i = 0; Building && i < Building->DoorCount(); ++i)
    if (ComPtr<IPowerDoor> d = Building->Doors(i); d && d->Id() == Id) return i;
  return -1;
}
}  // namespace

TDoorsPage::TDoorsPage(std::function<ComPtr<IConstruction>()> Building, std::function<bool()> Stored, QWidget* Parent)
    : TItemListPage({QStringLiteral("Название (тип)"), QStringLiteral("Ширина"), QStringLiteral("Высота")}, Parent) {
  setObjectName(QStringLiteral("DoorSheet"));
  List()->setObjectName(QStringLiteral("DoorView"));
  AddAction()->setToolTip(QStringLiteral("Добавить дверной проём"));
  EditAction()->setToolTip(QStringLiteral("Редактировать описание"));
  DeleteAction()->setToolTip(QStringLiteral("Удалить выделенный дверной проём"));
  CanAdd = Stored;
  OnFill = [this, Building] {
    ComPtr<IConstruction> b = Building();
    const QLocale locale;
    // Shortest form that reads back as the same double, with the locale's decimal sign: 0.9 shows
    // as "0,9" where that is a comma.
    auto number = [&](double V) { return locale.toString(V, 'g', QLocale::FloatingPointShortest); };
    for (int32_t i = 0; b && i < b->DoorCount(); ++i)
      if (ComPtr<IPowerDoor> d = b->Doors(i)) AddRow({d->DoorName(), number(d->Width()), number(d->Height())}, d->Id(), 0);
  };
  OnAdd = [Building] {
    ComPtr<IConstruction> b = Building();
    ComPtr<IPowerDoor> door = b ? b->AddDoor() : ComPtr<IPowerDoor>();
    if (!door) return false;
    if (EditDoor(door.get())) return true;
    // Relies on AddDoor appending: with two doors before, the count is now 3 and index 2 is
    // removed.
    b->RemoveDoor(b->DoorCount() - 1);
    return false;
  };
  OnEdit = [Building](QTreeWidgetItem* Row) {
    ComPtr<IConstruction> b = Building();
    const int32_t index = DoorIndex(b.get(), RowKey(Row));
    if (index < 0) return false;
    EditDoor(b->Doors(index).get());
    return true;
  };
  OnDelete = [Building](QTreeWidgetItem* Row) {
    ComPtr<IConstruction> b = Building();
    const int32_t index = DoorIndex(b.get(), RowKey(Row));
    // The index test comes first, so RemoveDoor is never called with -1.
    return index >= 0 && RunReporting([&] { b->RemoveDoor(index); }, QStringLiteral("RemoveDoor"));
  };
}

}  // namespace tavex
