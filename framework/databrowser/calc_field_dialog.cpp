/*
 * Loads one calculated field into a modal form and copies the form's contents back after
 * confirmation. EditCalcFieldProperties owns the whole exchange: it fills the widgets, runs the
 * form and reads them again, while the form itself never touches the field. The type travels as a
 * position in the combo box that is looked up in CalcFieldTypes both ways. The form reacts only to
 * type changes, by switching the size box on or off.
 */
#include "framework/databrowser/calc_field_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <iterator>

#include "controls/edits/numeric_edits.h"
#include "framework/linkeddb/browser_items.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_service.h"

namespace tavex {

TCalcFieldPropertiesForm::TCalcFieldPropertiesForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Вычисляемое поле"));
  auto* grid = new QGridLayout(this);
  EditFieldName = new QLineEdit(this);
  EditFieldName->setObjectName("EditFieldName");
  ComboDataType = new QComboBox(this);
  ComboDataType->setObjectName("ComboDataType");
  // The captions must stay in the order of CalcFieldTypes, since only the position links them: 0
  // is ftString, 5 ftFloat, 8 ftDate, 11 ftVariant.
  ComboDataType->addItems({QStringLiteral("Строка"), QStringLiteral("Целое"), QStringLiteral("Целое (короткое)"),
                           QStringLiteral("Целое (слово)"), QStringLiteral("Логическое"),
                           QStringLiteral("Вещественное"), QStringLiteral("Валюта"), QStringLiteral("BCD"),
                           QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Дата и время"),
                           QStringLiteral("Вариант")});
  EditSize = new TIntegerEdit(this);
  EditSize->setObjectName("EditSize");
  EditSize->SetMinValue(0);
  EditSize->SetMaxValue(8000);
  EditExpression = new QLineEdit(this);
  EditExpression->setObjectName("EditExpression");
  // The buddy makes the letter after & in a caption move the focus to the edit it describes.
  auto label = [this](const QString& Text, QWidget* Buddy) {
    auto* l = new QLabel(Text, this);
    l->setBuddy(Buddy);
    return l;
  };
  LabelSize = label(QStringLiteral("&Размер:"), EditSize);
  grid->addWidget(label(QStringLiteral("&Имя вычисляемого поля:"), EditFieldName), 0, 0, 1, 2);
  grid->addWidget(EditFieldName, 1, 0, 1, 2);
  grid->addWidget(label(QStringLiteral("&Тип поля:"), ComboDataType), 2, 0);
  grid->addWidget(LabelSize, 2, 1);
  grid->addWidget(ComboDataType, 3, 0);
  grid->addWidget(EditSize, 3, 1);
  grid->addWidget(label(QStringLiteral("&Выражение над другими атрибутами:"), EditExpression), 4, 0, 1, 2);
  grid->addWidget(EditExpression, 5, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  grid->addLayout(buttons, 6, 0, 1, 2);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the items are added, so filling the list, which selects position 0, does not
  // run the handler.
  connect(ComboDataType, &QComboBox::currentIndexChanged, this, [this] { ComboDataTypeChange(); });
}

void TCalcFieldPropertiesForm::ComboDataTypeChange() {
  // Only text has a size.
  const bool text = ComboDataType->currentIndex() == 0;
  EditSize->setEnabled(text);
  LabelSize->setEnabled(text);
}

bool EditCalcFieldProperties(TCalcField& CalcField) {
  TCalcFieldPropertiesForm form;
  form.EditFieldName->setText(CalcField.FieldName());
  // A type that is not in the list keeps position 0, so confirming the form turns such a field
  // into ftString.
  int position = 0;
  for (int i = 0; i < int(std::size(CalcFieldTypes)); ++i)
    if (CalcFieldTypes[i] == CalcField.DataType()) {
      position = i;
      break;
    }
  // With the signals blocked, ComboDataTypeChange does not run for the initial position: even an
  // ftFloat field opens with its size box enabled, until another type is chosen.
  form.ComboDataType->blockSignals(true);
  form.ComboDataType->setCurrentIndex(position);
  form.ComboDataType->blockSignals(false);
  form.EditSize->SetValue(CalcField.FieldSize());
  form.EditSize->setEnabled(true);
  form.EditExpression->setText(CalcField.Expression());
  if (ui::ShowModal(form) != ui::mrOk) return false;
  CalcField.SetFieldName(form.EditFieldName->text());
  // With nothing selected currentIndex is -1; the lower bound maps that to ftString instead of
  // reading before the array.
  CalcField.SetDataType(CalcFieldTypes[std::max(0, form.ComboDataType->currentIndex())]);
  // The size is stored for every type, because disabling the box does not clear it.
  CalcField.SetFieldSize(form.EditSize->Value());
  CalcField.SetExpression(form.EditExpression->text());
  return true;
}

}  // namespace tavex
