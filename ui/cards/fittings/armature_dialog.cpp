/*
 * Edits one armature in a modal dialog: its type, purpose, quantity and, on a support, the circuit
 * it belongs to. The constructor fills the controls from the armature, and accept writes them back
 * and posts, closing only when the store succeeds. One table of circuits ties each stored circuit
 * code to the support's line, and serves both the choices offered here and the text that
 * ArmatureCircuitText gives for a stored code.
 */
#include "ui/cards/fittings/armature_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/edits/numeric_edits.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/base/modal_dialog.h"

namespace tavex {

namespace {

// Code is what the armature stores as its LineID: the number of a circuit, not the id of a line.
// Line is the support's getter that leads from the circuit to the actual line.
struct TCircuit {
  int32_t Code;
  const char* Suffix;
  int32_t (IPowerSupport::*Line)();
};
// Codes 1 to 3 are the circuits of a support with several; code 4 is the one line of any other
// support and needs no suffix.
const TCircuit kCircuits[] = {
    {1, " (Левая цепь опоры)", &IPowerSupport::LeftCircuitLineID},
    {2, " (Правая цепь опоры)", &IPowerSupport::RightCircuitLineID},
    {3, " (Средняя цепь опоры)", &IPowerSupport::MiddleCircuitLineID},
    {4, "", &IPowerSupport::LineID1},
};

// The line of that id, or null when the id names no line.
ComPtr<IPowerObject> LineOf(IPowerObject* Support, int32_t Id) {
  if (Id == 0 || !Support) return {};
  ComPtr<IPowerInfoSystem> pis = Support->InfoSystem();
  ComPtr<IPowerObject> o = pis ? pis->ObjectByID(Id) : ComPtr<IPowerObject>();
  // An object that exists but is not a line counts as none, so the circuit is not offered.
  return dynamic_cast<IPowerLine*>(o.get()) ? o : ComPtr<IPowerObject>();
}

}  // namespace

// The three conditions don't overlap: a support takes keys up to 4, 6 and 10, an air span 5, 8 and
// 9, a rope segment 7. Other owners get no condition.
QString ArmaturePurposeFilter(PowerObjectTypesConstants OwnerType) {
  switch (OwnerType) {
    case potSupport:
      return QStringLiteral(
          "Код_назначения_арматуры <=4 OR Код_назначения_арматуры = 6 OR Код_назначения_арматуры = 10");
    case potAirSpan:
      return QStringLiteral(
          "Код_назначения_арматуры = 5 OR Код_назначения_арматуры = 8 OR Код_назначения_арматуры = 9");
    case potRopeSegment: return QStringLiteral("Код_назначения_арматуры = 7");
    default: return {};
  }
}

// Code 2, for instance, gives the name of the right circuit's line followed by its suffix. An
// unknown code, an owner that is not a support or a circuit without a line gives the "none" text.
QString ArmatureCircuitText(IPowerObject* Support, int32_t LineID) {
  auto* support = dynamic_cast<IPowerSupport*>(Support);
  for (const TCircuit& c : kCircuits)
    if (support && c.Code == LineID)
      if (ComPtr<IPowerObject> line = LineOf(Support, (support->*c.Line)()))
        return line->Name() + QString::fromUtf8(c.Suffix);
  return kDictNoneText;
}

TArmatureFrm::TArmatureFrm(IPowerArmature* Armature, IPowerObject* Owner) : FArm(Armature) {
  setObjectName(QStringLiteral("ArmatureFrm"));
  setWindowTitle(QStringLiteral("Арматура"));
  auto* outer = new QVBoxLayout(this);
  auto* anchor = new QWidget(this);
  outer->addWidget(anchor);
  auto* grid = new QGridLayout(anchor);
  grid->setColumnStretch(1, 1);
  FType = MakeCardControl<QComboBox>(cckCombo, "TypeEdit", anchor);
  QToolButton* typeButton = AddFormRow(grid, QStringLiteral("Тип:"), FType, "InsulatorTypeButton",
                                       QStringLiteral("Редактор справочника\r\nтипов арматуры"));
  FPurpose = MakeCardControl<QComboBox>(cckCombo, "PurposeEdit", anchor);
  AddFormRow(grid, QStringLiteral("Назначение:"), FPurpose);
  FQuantity = MakeCardControl<TCustomIntegerEdit>(cckInteger, "QuantityEdit", anchor);
  FQuantity->SetMinValue(1);
  FQuantity->SetMaxValue(10000);
  AddFormRow(grid, QStringLiteral("Количество:"), FQuantity);
  FLine = MakeCardControl<QComboBox>(cckCombo, "LineComboBox", anchor);
  AddFormRow(grid, QStringLiteral("Линия:"), FLine);
  AddCardButtons(anchor, outer);
  // The shared button row creates it as SaveButton, so it must be looked up by that name before
  // being renamed.
  auto* ok = findChild<QPushButton*>(QStringLiteral("SaveButton"));
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setText(QStringLiteral("ОК"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  QObject::connect(findChild<QPushButton*>(QStringLiteral("CancelButton")), &QPushButton::clicked, this,
                   [this] { reject(); });
  QObject::connect(typeButton, &QToolButton::clicked, this, [this] {
    EditTableAndRefillCombo(FType, pdArmatureType, QStringLiteral("Справочник_типов_арматуры"), QStringLiteral("Код_типа_арматуры"),
                            QStringLiteral("Описание"));
  });

  FillCombo(FType, QStringLiteral("Справочник_типов_арматуры"), QStringLiteral("Код_типа_арматуры"),
            QStringLiteral("Описание"));
  SelectComboValue(FType, Armature->ArmatureTypeID());
  // A stored quantity of zero or less is shown as 1, the lowest the editor accepts.
  FQuantity->SetValue(Armature->Quantity() > 0 ? Armature->Quantity() : 1);
  ComPtr<IPowerInsulationPack> pack = Armature->OwnerPack();
  // The purposes depend on the owner of the armature's pack, not on the Owner argument; without a
  // pack or its owner the type is potUnknown.
  ComPtr<IPowerObject> owner = pack ? pack->OwnerObject() : ComPtr<IPowerObject>();
  FillCombo(FPurpose, QStringLiteral("Справочник_назначений_арматуры"), QStringLiteral("Код_назначения_арматуры"),
            QStringLiteral("Описание"), ArmaturePurposeFilter(owner ? owner->ObjectTypeID() : potUnknown));
  SelectComboValue(FPurpose, Armature->ArmaturePurposeID());
  // The circuits stored in the support (not the card's unsaved edits).
  if (auto* support = dynamic_cast<IPowerSupport*>(Owner)) {
    FLine->addItem(kDictNoneText, 0);
    const bool circuits = support->SupportType().CircuitCount >= 2;
    for (const TCircuit& c : kCircuits) {
      // Skips the codes of the other layout. With two circuits, code 4 gives true == true and is
      // passed over while 1 to 3 stay; with one circuit only 4 stays.
      if ((c.Code == 4) == circuits) continue;
      if (ComPtr<IPowerObject> line = LineOf(Owner, (support->*c.Line)()))
        FLine->addItem(line->Name() + QString::fromUtf8(c.Suffix), c.Code);
    }
    // findData returns -1 when the stored code is not among the choices, and the "none" item at 0
    // is selected instead.
    FLine->setCurrentIndex(std::max(0, FLine->findData(Armature->LineID())));
  }
}

// Both OK and Cancel go through here; an id of zero or less means no type, and the focus goes to
// the type list.
bool TArmatureFrm::TypeChosen() {
  FArm->SetArmatureTypeID(GetComboValueID(FType));
  if (GetComboValueID(FType) > 0) return true;
  ui::MessageDlg(QStringLiteral("Необходимо указать тип арматуры"), ui::mtError, ui::mbOKOnly);
  FType->setFocus();
  return false;
}

void TArmatureFrm::accept() {
  if (!TypeChosen()) return;
  IPowerArmature* a = FArm.get();
  a->SetQuantity(FQuantity->Value());
  a->SetArmaturePurposeID(GetComboValueID(FPurpose));
  // For an owner that is not a support the list is empty, its index is -1, and 0 is stored.
  a->SetLineID(FLine->currentIndex() >= 0 ? FLine->currentData().toInt() : 0);
  // A store the server refuses is told; the user's input stays for another try.
  if (RunItemSave([a] { a->Post(); }, [a] { a->Refresh(); }, QStringLiteral("EditArmature"))) QDialog::accept();
}

// Escape and the window's close button come here too, as QDialog turns them into reject, so the
// dialog stays open until a type is chosen.
void TArmatureFrm::reject() {
  if (TypeChosen()) QDialog::reject();
}

// Owner serves only to offer the circuits; the result is false without an armature.
bool EditArmature(IPowerArmature* Armature, IPowerObject* Owner) {
  if (!Armature) return false;
  return ShowStoringDialog<TArmatureFrm>(Armature, Owner);
}

}  // namespace tavex
