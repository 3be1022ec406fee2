/*
 * Builds the dialog that asks for an offset, a step and a count of copies along X and Y, and runs
 * the paste loop those numbers drive. PasteFromClipboardRepeated first finds the layer's clipboard
 * companion, then shows the dialog through ShowPasteSpecialDialog and pastes copy by copy inside a
 * single update of the layer. The values live in the edit fields; a TStorage restores them while
 * the form is constructed and saves them when it is accepted.
 */
#include "framework/vectorwindow/paste_repeated_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/edits/numeric_edits.h"
#include "core/storage/storage.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectorwindow/vector_container.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

TPasteFromClipbrdForm::TPasteFromClipbrdForm(QWidget* AParent) : QDialog(AParent) {
  setObjectName(QStringLiteral("PasteFromClipbrdForm"));
  setWindowTitle(QStringLiteral("Специальная вставка"));
  auto* Grid = new QGridLayout;
  // The optional Label hands the caption widget back, so that MXEditChange can grey a step's
  // caption together with its field.
  auto Real = [&](const char* Name, const QString& Caption, int Row, QLabel** Label = nullptr) {
    auto* E = new TFloatEdit(this);
    E->setObjectName(QString::fromLatin1(Name));
    E->SetRangeCheck(false);
    auto* L = new QLabel(Caption, this);
    if (Label) *Label = L;
    Grid->addWidget(L, Row, 0);
    Grid->addWidget(E, Row, 1);
    return E;
  };
  // The bounds hold for one axis; the product of both counts is limited separately in accept. The
  // starting value 1 means a single copy, which is what a fresh dialog shows.
  auto Whole = [&](const char* Name, const QString& Caption, int Row) {
    auto* E = new TIntegerEdit(this);
    E->setObjectName(QString::fromLatin1(Name));
    E->SetMinValue(1);
    E->SetMaxValue(1000000);
    E->SetValue(1);
    Grid->addWidget(new QLabel(Caption, this), Row, 0);
    Grid->addWidget(E, Row, 1);
    return E;
  };
  DXEdit = Real("DXEdit", QStringLiteral("Смещение по X:"), 0);
  DYEdit = Real("DYEdit", QStringLiteral("Смещение по Y:"), 1);
  MXEdit = Whole("MXEdit", QStringLiteral("Повторить по X:"), 2);
  MYEdit = Whole("MYEdit", QStringLiteral("Повторить по Y:"), 3);
  QLabel* SX = nullptr;
  QLabel* SY = nullptr;
  StepXEdit = Real("StepXEdit", QStringLiteral("Шаг по X:"), 4, &SX);
  StepYEdit = Real("StepYEdit", QStringLiteral("Шаг по Y:"), 5, &SY);
  LabelStepX = SX;
  LabelStepY = SY;
  CheckBox = new QCheckBox(QStringLiteral("Не вставлять исходный фрагмент"), this);
  CheckBox->setObjectName(QStringLiteral("CheckBox"));
  Grid->addWidget(CheckBox, 6, 0, 1, 2);
  auto* Ok = new QPushButton(QStringLiteral("OK"), this);
  Ok->setObjectName(QStringLiteral("OKBtn"));
  Ok->setDefault(true);
  auto* Cancel = new QPushButton(QStringLiteral("Отмена"), this);
  Cancel->setObjectName(QStringLiteral("CancelBtn"));
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* Buttons = new QHBoxLayout;
  Buttons->addStretch();
  Buttons->addWidget(Ok);
  Buttons->addWidget(Cancel);
  auto* Layout = new QVBoxLayout(this);
  Layout->addLayout(Grid);
  Layout->addLayout(Buttons);
  // Both counts share one handler, because the check box depends on the two of them together.
  MXEdit->OnChange = [this](TCustomComplexEdit*) { MXEditChange(); };
  MYEdit->OnChange = [this](TCustomComplexEdit*) { MXEditChange(); };

  FStorage = new TStorage(this);
  FStorage->OnSave = [this](TStorage* S) {
    S->WriteBoolean(QStringLiteral("CheckBox.Checked"), CheckBox->isChecked());
    S->WriteDouble(QStringLiteral("DXEdit.Value"), DXEdit->Value());
    S->WriteDouble(QStringLiteral("DYEdit.Value"), DYEdit->Value());
    S->WriteInteger(QStringLiteral("MXEdit.Value"), MXEdit->Value());
    S->WriteInteger(QStringLiteral("MYEdit.Value"), MYEdit->Value());
    S->WriteDouble(QStringLiteral("StepXEdit.Value"), StepXEdit->Value());
    S->WriteDouble(QStringLiteral("StepYEdit.Value"), StepYEdit->Value());
  };
  FStorage->OnRestore = [this](TStorage* S) {
    CheckBox->setChecked(S->ReadBoolean(QStringLiteral("CheckBox.Checked"), false));
    // A stored value that is no number keeps the field's own.
    for (auto [E, Name] : {std::pair{DXEdit, "DXEdit.Value"}, std::pair{DYEdit, "DYEdit.Value"},
                           std::pair{StepXEdit, "StepXEdit.Value"}, std::pair{StepYEdit, "StepYEdit.Value"}}) {
      const double V = S->ReadDouble(QString::fromLatin1(Name), E->Value());
      if (std::isfinite(V)) E->SetValue(V);
    }
    // A stored count outside the field's range is dropped and the field keeps what it has: a
    // stored 0 leaves the initial 1 in place.
    for (auto [E, Name] : {std::pair{MXEdit, "MXEdit.Value"}, std::pair{MYEdit, "MYEdit.Value"}}) {
      const int32_t V = S->ReadInteger(QString::fromLatin1(Name), E->Value());
      if (V >= 1 && V <= 1000000) E->SetValue(V);
    }
  };
  try {
    FStorage->Restore();
  } catch (const Exception&) {
    // Unreadable settings leave the defaults.
  }
  // Sets the enabled states once by hand, so they are right even when nothing could be restored.
  MXEditChange();
}

TPasteFromClipbrdForm::~TPasteFromClipbrdForm() = default;

// Each step matters only along an axis that is repeated. With MX = 3 and MY = 1 the X step and the
// check box are enabled and the Y step is grey. Disabling the check box does not clear it.
void TPasteFromClipbrdForm::MXEditChange() {
  const bool X = MXEdit->Value() > 1;
  const bool Y = MYEdit->Value() > 1;
  CheckBox->setEnabled(X || Y);
  StepXEdit->setEnabled(X);
  LabelStepX->setEnabled(X);
  StepYEdit->setEnabled(Y);
  LabelStepY->setEnabled(Y);
}

void TPasteFromClipbrdForm::accept() {
  // Multiplied in 64 bits, since 1000000 × 1000000 does not fit 32. Counts of 100 × 100 give
  // exactly 10000 and pass; 101 × 100 is refused and the dialog stays open.
  if (int64_t(MXEdit->Value()) * MYEdit->Value() > kMaxPasteCopies) {
    ui::ShowError(QStringLiteral("Слишком много копий: можно вставить не более %1").arg(kMaxPasteCopies));
    return;
  }
  try {
    FStorage->Save();
  } catch (const Exception&) {
    // Settings that cannot be written do not keep the paste from running.
  }
  QDialog::accept();
}

bool ShowPasteSpecialDialog(double& DX, double& DY, double& StepX, double& StepY, int32_t& MX, int32_t& MY,
                            bool& SkipFirstCopy) {
  TPasteFromClipbrdForm Form;
  if (ui::ShowModal(Form) != QDialog::Accepted) return false;
  DX = Form.DXEdit->Value();
  DY = Form.DYEdit->Value();
  StepX = Form.StepXEdit->Value();
  StepY = Form.StepYEdit->Value();
  MX = Form.MXEdit->Value();
  MY = Form.MYEdit->Value();
  SkipFirstCopy = Form.CheckBox->isChecked();
  return true;
}

// Both counts are at least 1 and their product is within the limit once the dialog is accepted. An
// exception from any copy ends the update and goes on to the caller; copies already pasted are not
// taken back here.
bool PasteFromClipboardRepeated(TVectorContainer* Container, TVectorLayer* Layer) {
  TVectorLayerGui* Gui = Layer ? Layer->VectorGui() : nullptr;
  void* Obj = nullptr;
  if (!Container || !Gui || Gui->QueryInterface(IVectorLayerClipboard::IID, &Obj) != S_OK || !Obj) return false;
  auto* Clipboard = static_cast<IVectorLayerClipboard*>(Obj);
  double DX = 0, DY = 0, StepX = 0, StepY = 0;
  int32_t MX = 1, MY = 1;
  bool Skip = false;
  if (!ShowPasteSpecialDialog(DX, DY, StepX, StepY, MX, MY, Skip)) return false;
  TFigureArray All;
  Layer->BeginUpdate(QStringLiteral("Вставка из буфера обмена"));
  try {
    for (int32_t i = 0; i < MX; ++i)
      for (int32_t j = 0; j < MY; ++j) {
        // The check box can still be checked while it is disabled, so a single copy is pasted
        // whatever Skip says. With 2 × 1 copies and Skip set, one copy arrives, shifted by one
        // step.
        if (i == 0 && j == 0 && Skip && (MX > 1 || MY > 1)) continue;
        // The selection is emptied before each paste, so that GetSelectedFigures below returns
        // this copy and not the earlier ones as well.
        Container->SetEditedFigures({});
        Clipboard->PasteFromClipboard(Container);
        TFigureArray Pasted;
        Layer->GetSelectedFigures(Pasted);
        Container->SetEditedFigures(Pasted);
        // The offset applies to every copy and the step grows with its index: DX = 5 and StepX =
        // 20 put the copies at 5, 25 and 45.
        Layer->MoveFiguresModel(Pasted, TModelPoint{i * StepX + DX, j * StepY + DY});
        All.insert(All.end(), Pasted.begin(), Pasted.end());
      }
  } catch (...) {
    Layer->EndUpdate();
    throw;
  }
  Layer->EndUpdate();
  // Each pass left just its own copy selected, so the whole collection is selected at the end.
  Layer->SelectFigures(All, nullptr);
  return !All.empty();
}

}  // namespace tavex
