/*
 * Hosts one object's card in a dialog and carries a save from the card to the database. OpenCard
 * creates the card, hooks it to this window and loads the object into it; it must succeed before
 * the window is shown, since the other handlers do nothing without a card. OnPostButton performs
 * the save, and the card's Modified flag is the shared record of its outcome: it is cleared only
 * after Post has returned. Closing goes through done, which asks CheckNeedSave whether the window
 * may go.
 */
#include "ui/cards/card_host_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <typeinfo>

#include "core/log/log.h"
#include "objects/model/power_object.h"
#include "objects/model/simple_power_object.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/helptopics/help_routing.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_hosting.h"
#include "ui/cards/card_registry.h"

namespace tavex {

TCardHostWindow::TCardHostWindow(const ComPtr<IPowerObject>& Object, QWidget* Parent)
    : QDialog(Parent), FObject(Object) {
  setObjectName(QStringLiteral("CardHostWindow"));
  auto* layout = new QVBoxLayout(this);
  FDataPanel = new QWidget(this);
  FDataPanel->setObjectName(QStringLiteral("DataPanel"));
  // Built with the panel as parent, the layout installs itself there; OpenCard relies on it to
  // place the card.
  new QVBoxLayout(FDataPanel);
  FDataPanel->layout()->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FDataPanel, 1);
  auto* bottom = new QHBoxLayout;
  FIsDesignedBox = new QCheckBox(QStringLiteral("Является проектируемым"), this);
  FIsDesignedBox->setObjectName(QStringLiteral("IsDesignedBox"));
  // clicked comes from the user's action and not from setChecked, so code that sets the box while
  // loading does not mark the card as modified.
  QObject::connect(FIsDesignedBox, &QCheckBox::clicked, this, [this](bool) {
    if (FCard) FCard->SetModified(true);
  });
  bottom->addWidget(FIsDesignedBox);
  bottom->addStretch();
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  // reject ends in done, so this button also asks about unsaved changes.
  QObject::connect(close, &QPushButton::clicked, this, [this] { reject(); });
  bottom->addWidget(close);
  layout->addLayout(bottom);

  auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  QObject::connect(save, &QShortcut::activated, this, [this] {
    if (FCard) FCard->SaveButtonClick(nullptr);
  });
  auto* saveClose = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
  QObject::connect(saveClose, &QShortcut::activated, this, [this] {
    if (FCard) FCard->SaveButtonClick(nullptr);
    // A card still modified after the save means it was refused or failed, and the window stays
    // open with the user's input.
    if (!FCard || !FCard->Modified()) accept();
  });
  // F1 opens the card's help page, as the catalogue's window does.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  QObject::connect(help, &QShortcut::activated, this, [this] {
    bool callHelp = false;
    if (FCard) HandleFormHelp(HELP_CONTEXT, QVariant(0), callHelp, FCard->ClassName());
  });
  if (FObject)
    setWindowTitle(FObject->ObjectTypeString() + QStringLiteral(" \"") + FObject->Name() + QStringLiteral("\""));
}

// FCard owns the card although it is also a child widget of the panel. Deleting it here takes it
// off the panel's child list, so Qt does not delete it a second time.
TCardHostWindow::~TCardHostWindow() {
  // The card writes its layout while the window still stands.
  FCard.reset();
}

bool TCardHostWindow::OpenCard() {
  const TCardKind* kind = FObject ? CardKindOf(FObject->ObjectTypeID()) : nullptr;
  if (!kind || !kind->Create) return false;
  try {
    FCard = kind->Create(FDataPanel);
    FCard->setParent(FDataPanel);
    FDataPanel->layout()->addWidget(FCard.get());
    // Hooked before InitFrame, so changes of the name made while loading may already reach
    // OnChangeName; the flag is therefore set again below.
    HookCard(*FCard, *kind, *this);
    FCard->InitFrame(this, FObject, true);
    // Set after loading, so that filling the controls does not count as an edit. A new object (id
    // below 1) starts as modified, and closing it untouched still asks whether to write it.
    FCard->SetModified(FObject->Id() < 1);
    SetDataFrameConstraints();
    FCard->show();
  } catch (const Exception& e) {
    const QString text = QStringLiteral("Не удалось открыть параметры объекта: %1 (%2)")
                             .arg(e.Message(), QString::fromLatin1(e.ClassName()));
    LogMessage(QStringLiteral("TCardHostWindow.OpenCard: ") + text);
    // The exception's class is for the log; the user reads what failed.
    ui::MessageDlg(QStringLiteral("Не удалось открыть параметры объекта: %1").arg(e.Message()), ui::mtError,
                   ui::mbOKOnly);
    // With the half-opened card gone, the handlers that test FCard do nothing.
    FCard.reset();
    return false;
  }
  return true;
}

// The window knows a single object: its id answers 0, any other id -1.
int32_t TCardHostWindow::FindRootObject(int32_t Id) const { return FObject && FObject->Id() == Id ? 0 : -1; }

// The checks run from owner to designed status to the card's own PostFrame, and the first one that
// fails ends the save. The card then stays modified, which is how callers learn of it.
void TCardHostWindow::OnPostButton(QObject*) {
  if (!FCard || !FObject) return;
  if (FObject->ObjectTypeID() != potPowerNet && FObject->OwnerID() < 1) {
    // Choosing the owner belongs to the catalogue window; here the save stops.
    ui::MessageDlg(QStringLiteral("Необходимо указать объект-владелец!"), ui::mtWarning, ui::mbOKOnly);
    ui::MessageDlg(QStringLiteral("Объект не был записан в базу данных, поскольку не выбран объект-владелец!"),
                   ui::mtWarning, ui::mbOKOnly);
    return;
  }
  const bool designed = FIsDesignedBox->isChecked();
  // Asked only when the box differs from the object, and before PostFrame, so answering No stops
  // the save before the card is asked to write its fields.
  if (designed != FObject->IsDesigned() && !ConfirmDesignedChange(designed, FObject->Id())) return;
  if (!FCard->PostFrame()) return;
  // Taken before Post, so a failure is reported with the id and name the object had when the
  // attempt began.
  const int32_t id = FObject->Id();
  const QString name = FObject->Name();
  try {
    FObject->Post();
    // Stays set for the life of the window, even if a later save fails.
    FSaved = true;
    FCard->SetModified(false);
  } catch (const EPowerObjectChanged& e) {
    // Reading the object again can fail too. An exception thrown inside a handler is not caught by
    // the handlers beside it, so it needs a try of its own.
    try {
      if (OfferReloadOfChangedObject(*FObject, e.Message())) FCard->ReloadFrame();
    } catch (const Exception& reload) {
      const QString message = reload.Message();
      ReportPostFailure(id, name, &message);
    }
  } catch (const Exception& e) {
    const QString message = e.Message();
    ReportPostFailure(id, name, &message);
  } catch (...) {
    ReportPostFailure(id, name, nullptr);
  }
}

void TCardHostWindow::OnChangeName(TDataFrameForm* Card) {
  if (Card) Card->SetModified(true);
}

// An object that was never stored has no row to read back, so cancelling leaves its card as it is.
void TCardHostWindow::OnCancelButton() {
  if (FCard && FObject && FObject->Id() > 0) FCard->ReloadFrame();
}

void TCardHostWindow::SetDataFrameConstraints() {
  if (!FCard) return;
  FDataPanel->setMinimumSize(FCard->FrameConstraints().MinWidth, FCard->FrameConstraints().MinHeight);
}

// True means the window may close. A card whose object was deleted is not asked about.
bool TCardHostWindow::CheckNeedSave() {
  if (!FCard || !FCard->Modified() || FCard->Deleted()) return true;
  const int answer = ui::MessageDlg(QStringLiteral("Записать изменения?"), ui::mtConfirmation,
                                    ui::Btn(ui::mbYes) | ui::Btn(ui::mbNo) | ui::Btn(ui::mbCancel));
  if (answer == ui::mrCancel) return false;
  if (answer == ui::mrNo) {
    // The user's changes are dropped by loading the card again before closing is allowed.
    FCard->ReloadFrame();
    return true;
  }
  if (answer != ui::mrYes)
    throw Exception(QStringLiteral("TObjectDataForm.CheckNeedSave: Внутренняя ошибка: неожиданный результат диалога: %1")
                        .arg(answer));
  OnPostButton(nullptr);
  // OnPostButton answers nothing, so the flag tells whether the save went through; a refused save
  // keeps the window open.
  return !FCard->Modified();
}

// QDialog brings accept, reject and the title bar's close button here. Returning before
// QDialog::done leaves the window open.
void TCardHostWindow::done(int Result) {
  try {
    if (!CheckNeedSave()) return;
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("! FormCloseQuery: ошибка ") + e.Message());
  }
  QDialog::done(Result);
}

// The answer rests on Saved() and not on how the dialog was closed: saving with Ctrl+S and then
// pressing the close button still gives true. The name and owner are copied back only in that
// case.
bool ShowCardHostWindow(TSimplePowerObject& Object) {
  ComPtr<IPowerObject> obj = Object.GetPowerObject();
  if (!obj) return false;
  TCardHostWindow window(obj);
  if (!window.OpenCard()) return false;
  ui::ShowModal(window);
  if (!window.Saved()) return false;
  Object.SetName(obj->Name());
  Object.SetOwnerID(obj->OwnerID());
  return true;
}

}  // namespace tavex
