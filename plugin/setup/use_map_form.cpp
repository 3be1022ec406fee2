/*
 * Builds the modal question in code and carries its answer into the active map's settings.
 * ShowUseMapForm loads the stored flag into the box, runs the form, stores the box after OK, and
 * has the settings written to the map when the flag has changed. The form itself touches no
 * settings: it holds the widgets and turns F1 into a help request.
 */
#include "plugin/setup/use_map_form.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"
#include "plugin/helptopics/help_routing.h"

namespace tavex {

TUseMapFrm::TUseMapFrm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UseMapFrm"));
  setWindowTitle(QStringLiteral("Настройка Orvista/Power"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::StyledPanel);
  bevel->setFrameShadow(QFrame::Sunken);
  // One sentence runs across three widgets: this label fills the first row, and the second row is
  // label2 followed by the box, whose caption ends the sentence. Changing one text means rereading
  // all three.
  auto* label1 = new QLabel(QStringLiteral("Использовать карту для информационной"), bevel);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* label2 = new QLabel(QStringLiteral("Orvista/Power"), bevel);
  label2->setObjectName(QStringLiteral("Label2"));
  CheckBox1 = new QCheckBox(QStringLiteral("  системы электрических сетей"), bevel);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  auto* sentence = new QVBoxLayout(bevel);
  sentence->addWidget(label1);
  auto* line = new QHBoxLayout;
  line->addWidget(label2);
  line->addWidget(CheckBox1);
  line->addStretch();
  sentence->addLayout(line);

  OkButton = new QPushButton(QStringLiteral("ОК"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  QObject::connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(bevel);
  layout->addLayout(buttons);
}

void TUseMapFrm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    bool callHelp = true;
    // The event is accepted afterwards, so F1 does not travel on to a parent widget. Other keys go
    // to QDialog, where Escape rejects and Enter presses the default button.
    HandleFormHelp(HELP_CONTEXT, QVariant(0), callHelp, QStringLiteral("TUseMapFrm"));
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ShowUseMapForm(IPowerInfoSystem* InfoSystem) {
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  TUseMapFrm form;
  const bool before = settings->UseMap();
  form.CheckBox1->setChecked(before);
  // False here is not the state of the flag: a map already in use stays in use after Cancel,
  // though the caller gets false.
  if (ui::ShowModal(form) != ui::mrOk) return false;
  const bool checked = form.CheckBox1->isChecked();
  settings->SetUseMap(checked);
  // Compared with the value read before the dialog, since the stored flag has already been
  // overwritten. With before false and the box ticked, the map is written; with both true it is
  // not.
  if (checked != before) {
    settings->SetUseMap(checked);
    settings->WriteSettingsToMap();
  }
  return checked;
}

}  // namespace tavex
