/*
 * Edits one insulator through a form: the constructor builds the controls, Load() copies the
 * insulator's values into them, and accept() copies them back and posts. Nothing is written to the
 * insulator before accept(). The kind drives the type: its number picks an entry of kKinds, which
 * names the table the type combo is filled from, so the kind has to be set and the combo refilled
 * before a type id can be selected.
 */
#include "ui/cards/fittings/insulator_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/edits/numeric_edits.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/base/modal_dialog.h"

namespace tavex {

namespace {

// The position is the kind: entry 0 is kind 1, entry 3 is kind 4. The kind combo is filled in the
// same order, so reordering would change what stored kinds mean, and a new entry also needs the
// upper limit in InsulatorKindOf() raised.
const TInsulatorKind kKinds[] = {
    {"Подвесной изолятор", "Справочник_подвесных_изоляторов", "Код_подвесного_изолятора", pdHangingInsulatorType,
     "Редактор справочника\rподвесных изоляторов"},
    {"Опорный изолятор", "Справочник_опорных_изоляторов", "Код_опорного_изолятора", pdStandoffInsulatorType,
     "Редактор справочника\rопорных изоляторов"},
    {"Проходной изолятор", "Справочник_проходных_изоляторов", "Код_проходного_изолятора", pdBushingInsulatorType,
     "Редактор справочника\rпроходных изоляторов"},
    {"Подставной изолятор", "Справочник_подставных_изоляторов", "Код_подставного_изолятора", pdSupportInsulatorType,
     "Редактор справочников\rподставных изоляторов"},
};

// Ties a combo to its table and key column and to the dictionary its button opens. The members
// point to string literals, which live as long as the program, so a copy of the struct can be kept
// in a lambda.
struct TDictCombo {
  const char* Name;
  const char* Caption;
  const char* Table;
  const char* Key;
  int32_t Dictionary;
  const char* Button;
  const char* Hint;
};
const TDictCombo kAttachment{"AttachmentEdit", "Узел присоединения:", "Справочник_узлов_крепления_изоляторов",
                             "Код_узла_крепления", pdInsulatorAttachPoint, "AttachmentButton",
                             "Редактор справочника\r\nузлов крепления изоляторов"};
const TDictCombo kFastening{"WireFasteningEdit", "Крепление провода:", "Справочник_крепления_проводов",
                            "Код_крепления_провода", pdWireFastening, "WireFasteningButton",
                            "Редактор справочника\r\nкрепления проводов"};
const TDictCombo kDamper{"DamperTypeEdit", "Тип демпферов:", "Справочник_демпферов", "Код_типа_демпфера", pdDamperType,
                         "DamperTypeButton", "Редактор справочника\r\nтипов демпферов"};
const TDictCombo kGuardRing{"GuardRingTypeEdit", "Тип защитного кольца:", "Справочник_защитных_колец",
                            "Код_защитного_кольца", pdGuardRing, "GuardRingTypeButton",
                            "Редактор справочника\r\nтипов защитных колец"};

// A dictionary combo with its button, filled from its table.
QComboBox* DictCombo(QGridLayout* Grid, const TDictCombo& D) {
  // The grid must already be installed on a widget, since that widget is passed on for the new
  // control.
  auto* combo = MakeCardControl<QComboBox>(cckCombo, D.Name, Grid->parentWidget());
  QToolButton* button = AddFormRow(Grid, QString::fromUtf8(D.Caption), combo, D.Button, QString::fromUtf8(D.Hint));
  const QString table = QString::fromUtf8(D.Table), key = QString::fromUtf8(D.Key);
  FillCombo(combo, table, key, QStringLiteral("Описание"));
  // The descriptor and both names are captured by value because the click comes long after this
  // function has returned. With the combo as context object, the connection ends when the combo is
  // destroyed.
  QObject::connect(button, &QToolButton::clicked, combo, [combo, D, table, key] {
    EditTableAndRefillCombo(combo, D.Dictionary, table, key, QStringLiteral("Описание"));
  });
  return combo;
}

// A Max of 0 means no limits are set and the edit keeps its own: (0, 0) leaves it alone, while (1,
// 10000) sets both ends.
TCustomIntegerEdit* IntegerEdit(QGridLayout* Grid, const char* Name, const char* Caption, int Min, int Max) {
  auto* edit = MakeCardControl<TCustomIntegerEdit>(cckInteger, Name, Grid->parentWidget());
  if (Max > 0) {
    edit->SetMinValue(Min);
    edit->SetMaxValue(Max);
  }
  AddFormRow(Grid, QString::fromUtf8(Caption), edit);
  return edit;
}

// Selects the first item with exactly this text; without a match the index stays -1 and the combo
// is left blank.
void SelectText(QComboBox* Combo, const QString& Text) {
  int index = -1;
  for (int i = 0; i < Combo->count() && index < 0; ++i)
    if (Combo->itemText(i) == Text) index = i;
  Combo->setCurrentIndex(index);
}

}  // namespace

// Kinds count from 1 and combo indexes from 0, so callers pass currentIndex() + 1: index 2 gives
// kind 3 and kKinds[2], while an empty selection (-1) gives kind 0 and nullptr.
const TInsulatorKind* InsulatorKindOf(int32_t Kind) { return Kind >= 1 && Kind <= 4 ? &kKinds[Kind - 1] : nullptr; }

TInsulatorFrm::TInsulatorFrm(IPowerInsulator* Insulator) : FInsulator(Insulator) {
  setObjectName(QStringLiteral("InsulatorFrm"));
  setWindowTitle(QStringLiteral("Изолятор"));
  auto* outer = new QVBoxLayout(this);
  auto* anchor = new QWidget(this);
  anchor->setObjectName(QStringLiteral("AnchorPanel"));
  outer->addWidget(anchor);
  SetFaceFloor(anchor, outer, 291, 280);
  auto* grid = new QGridLayout(anchor);
  grid->setColumnStretch(1, 1);

  FKind = MakeCardControl<QComboBox>(cckTextCombo, "KindEdit", anchor);
  for (const TInsulatorKind& k : kKinds) FKind->addItem(QString::fromUtf8(k.Caption));
  // Qt selects the first item added to an empty combo, so the selection is cleared to keep an
  // unset kind from looking like the first one.
  FKind->setCurrentIndex(-1);
  AddFormRow(grid, QStringLiteral("Тип:"), FKind);
  FType = MakeCardControl<QComboBox>(cckCombo, "TypeEdit", anchor);
  FTypeButton = AddFormRow(grid, QStringLiteral("Марка:"), FType, "InsulatorTypeButton");
  FStrings = IntegerEdit(grid, "QuantityEdit", "Количество гирлянд:", 0, 0);
  FDisks = IntegerEdit(grid, "QuantityEdit2", "Количество в гирлянде:", 0, 0);
  FAttachment = DictCombo(grid, kAttachment);
  FFastening = DictCombo(grid, kFastening);
  FDamper = DictCombo(grid, kDamper);
  FDamperCount = IntegerEdit(grid, "DamperCountEdit", "Кол-во демпферов:", 0, 10000);
  FGuardRing = DictCombo(grid, kGuardRing);
  FPhase = MakeCardControl<QComboBox>(cckTextCombo, "PhaseEdit", anchor);
  FPhase->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  AddFormRow(grid, QStringLiteral("Фаза:"), FPhase);
  FForRope = new QCheckBox(QStringLiteral("Для крепления троса"), anchor);
  FForRope->setObjectName(QStringLiteral("IsForRopeCheck"));
  FForRope->setLayoutDirection(Qt::RightToLeft);
  // rowCount() is the first row below those in use, so the check box lands under the phase and the
  // quantity row follows it.
  grid->addWidget(FForRope, grid->rowCount(), 0, 1, 2);
  FQuantity = IntegerEdit(grid, "QuantityEdit3", "Количество:", 1, 10000);

  AddCardButtons(anchor, outer);
  // The button is looked up by the name AddCardButtons() gave it, so the lookup has to follow that
  // call and precede the renaming.
  auto* ok = findChild<QPushButton*>(QStringLiteral("SaveButton"));
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  QObject::connect(findChild<QPushButton*>(QStringLiteral("CancelButton")), &QPushButton::clicked, this,
                   [this] { reject(); });
  // activated is emitted for a user's choice only, not for setCurrentIndex(), which is why Load()
  // calls KindEditChange() itself.
  QObject::connect(FKind, &QComboBox::activated, this, [this](int) { KindEditChange(); });
  QObject::connect(FTypeButton, &QToolButton::clicked, this, [this] {
    // The kind is read at the click, so the button opens the dictionary of the kind chosen at that
    // moment; with no kind it does nothing.
    if (const TInsulatorKind* k = InsulatorKindOf(FKind->currentIndex() + 1))
      EditTableAndRefillCombo(FType, k->Dictionary, QString::fromUtf8(k->Table), QString::fromUtf8(k->Key),
                              QStringLiteral("Описание"));
  });
  // Comes last because Load() writes into controls created all the way down this constructor.
  Load();
}

void TInsulatorFrm::KindEditChange() {
  const TInsulatorKind* k = InsulatorKindOf(FKind->currentIndex() + 1);
  // Without a kind there is no table to read, so the type list and the hint stay as they are.
  if (!k) return;
  FillCombo(FType, QString::fromUtf8(k->Table), QString::fromUtf8(k->Key), QStringLiteral("Описание"));
  FTypeButton->setToolTip(QString::fromUtf8(k->ButtonHint));
}

void TInsulatorFrm::Load() {
  IPowerInsulator* i = FInsulator.get();
  // Kind 0 becomes index -1, a blank combo. The refill on the next line must come before the type
  // is selected, as the type id is a key in that kind's table.
  FKind->setCurrentIndex(i->InsulatorKind() - 1);
  KindEditChange();
  SelectComboValue(FType, i->InsulatorTypeID());
  SelectComboValue(FAttachment, i->AttachmentTypeID());
  SelectComboValue(FFastening, i->WireFasteningID());
  FStrings->SetValue(i->InsulatorStringCount());
  FDisks->SetValue(i->DiskCount());
  SelectComboValue(FDamper, i->DamperTypeID());
  FDamperCount->SetValue(i->DamperCount());
  SelectComboValue(FGuardRing, i->GuardRingTypeID());
  FForRope->setChecked(i->IsForRope());
  SelectText(FPhase, i->Phase());
  // The edit accepts 1 to 10000, so a count of 0, as on an item not yet filled in, is shown as 1.
  FQuantity->SetValue(i->Quantity() > 0 ? i->Quantity() : 1);
}

void TInsulatorFrm::accept() {
  // Checked before the first setter runs, so a missing type leaves the insulator untouched and the
  // dialog open.
  if (GetComboValueID(FType) <= 0) {
    ui::MessageDlg(QStringLiteral("Необходимо указать тип изолятора"), ui::mtError, ui::mbOKOnly);
    FType->setFocus();
    return;
  }
  IPowerInsulator* i = FInsulator.get();
  i->SetInsulatorKind(FKind->currentIndex() + 1);
  i->SetInsulatorTypeID(GetComboValueID(FType));
  i->SetInsulatorStringCount(FStrings->Value());
  i->SetDiskCount(FDisks->Value());
  i->SetAttachmentTypeID(GetComboValueID(FAttachment));
  i->SetWireFasteningID(GetComboValueID(FFastening));
  i->SetDamperTypeID(GetComboValueID(FDamper));
  i->SetDamperCount(FDamperCount->Value());
  i->SetGuardRingTypeID(GetComboValueID(FGuardRing));
  i->SetIsForRope(FForRope->isChecked());
  // A blank phase combo is written as an empty string.
  i->SetPhase(FPhase->currentIndex() >= 0 ? FPhase->currentText() : QString());
  i->SetQuantity(FQuantity->Value());
  // A store the server refuses is told; the user's input stays for another try.
  if (RunItemSave([i] { i->Post(); }, [i] { i->Refresh(); }, QStringLiteral("EditInsulator"))) QDialog::accept();
}

bool EditInsulator(IPowerInsulator* Insulator) {
  // Load() uses the insulator without a null test, so null has to be stopped here.
  if (!Insulator) return false;
  return ShowStoringDialog<TInsulatorFrm>(Insulator);
}

}  // namespace tavex
