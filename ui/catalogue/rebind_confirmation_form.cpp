/*
 * Builds a three-button modal question in code and maps the way it was closed to the caller's 2, 1
 * or 0.
 */
#include "ui/catalogue/rebind_confirmation_form.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"

namespace tavex {

int ConfirmObjectRebind() {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("RebindConfirmationForm"));
  dialog.setWindowTitle(QStringLiteral("Назначить объекту новое изображение"));
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(&dialog);
  auto* label1 = new QLabel(QStringLiteral("Изображение данного объекта уже присутствует на карте."), &dialog);
  label1->setObjectName(QStringLiteral("Label1"));
  auto* label2 = new QLabel(QStringLiteral("Назначить объекту новое изображение?"), &dialog);
  label2->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(label1);
  layout->addWidget(label2);
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("Назначить"), &dialog);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  auto* okAndDelete = new QPushButton(QStringLiteral("Назначить и стереть старое"), &dialog);
  okAndDelete->setObjectName(QStringLiteral("OkAndDeleteButton"));
  // A push button in a dialog is auto-default unless told otherwise and would take over Enter
  // while focused. With this off here and on the cancel button, "Назначить" stays the default.
  okAndDelete->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setAutoDefault(false);
  row->addWidget(ok);
  row->addWidget(okAndDelete);
  row->addWidget(cancel);
  layout->addLayout(row);
  // Holds the window at the layout's size hint, so it fits the captions and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  // accept() and reject() give just two outcomes, so the erasing choice closes with mrYes, which
  // the switch below turns into 1.
  QObject::connect(okAndDelete, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(ui::mrYes); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  switch (ui::ShowModal(dialog)) {
    case ui::mrOk: return 2;
    case ui::mrYes: return 1;
    // Cancel, Esc and the title bar's close button all reject the dialog and end here.
    default: return 0;
  }
}

}  // namespace tavex
