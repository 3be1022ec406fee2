/*
 * A modal dialog that edits one parameter description held in a DefenceParamDescRecord.
 * EditDefenceParamDesc drives it: SetRecord copies the record into the controls, the window runs,
 * and after OK the controls are copied back. The chosen value type controls whether the list of
 * possible values can be used, through ValueTypeEditChange. OK has to pass the checks in done(),
 * so the copying back can count on a name, a type and, for an enumeration, at least one value.
 */
#include "ui/dictionaries/pages/defence_param_desc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "platform/ui/dialogs.h"

namespace tavex {

namespace {
// Both the position of the third entry in the value type box and the number kept in ValueType, so
// the order of the entries there must not change.
constexpr int kEnumeration = 2;
}  // namespace

TDefenceParamDescForm::TDefenceParamDescForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("DefenceParamDescForm"));
  setWindowTitle(QStringLiteral("Описание параметра УРЗА"));
  setMinimumSize(263, 215);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Наименование:"), this), 0, 0);
  FName = new QLineEdit(this);
  FName->setObjectName(QStringLiteral("NameEdit"));
  layout->addWidget(FName, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Тип значений:"), this), 1, 0);
  FValueType = new QComboBox(this);
  FValueType->setObjectName(QStringLiteral("ValueTypeEdit"));
  FValueType->addItems({QStringLiteral("Числовой"), QStringLiteral("Строковый"), QStringLiteral("Перечисление")});
  layout->addWidget(FValueType, 1, 1);
  FOnlyValue = new QCheckBox(QStringLiteral("Отображать в отчетах только значение"), this);
  FOnlyValue->setObjectName(QStringLiteral("OnlyValueBox"));
  layout->addWidget(FOnlyValue, 2, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Возможные значения:"), this), 3, 0, 1, 2);
  FValues = new QListWidget(this);
  FValues->setObjectName(QStringLiteral("ValueList"));
  layout->addWidget(FValues, 4, 0, 1, 2);
  auto* tools = new QHBoxLayout;
  FAdd = new QPushButton(QStringLiteral("Добавить"), this);
  FAdd->setObjectName(QStringLiteral("AddValueButton"));
  FDelete = new QPushButton(QStringLiteral("Удалить"), this);
  FDelete->setObjectName(QStringLiteral("DeleteValueButton"));
  tools->addWidget(FAdd);
  tools->addWidget(FDelete);
  layout->addLayout(tools, 5, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 6, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FValueType, &QComboBox::currentIndexChanged, this, [this] { ValueTypeEditChange(); });
  connect(FAdd, &QPushButton::clicked, this, [this] {
    auto* item = new QListWidgetItem(QStringLiteral("Новое значение"), FValues);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  });
  // selectedItems() returns a list of its own, so it stays valid while each deleted item takes
  // itself out of the widget.
  connect(FDelete, &QPushButton::clicked, this, [this] { qDeleteAll(FValues->selectedItems()); });
  // addItems selected the first entry before the signal was connected, so the list and its buttons
  // get their first state here.
  ValueTypeEditChange();
}

void TDefenceParamDescForm::SetRecord(const DefenceParamDescRecord& Record) {
  FName->setText(Record.ParamName);
  // A number outside 0 to 2 selects nothing: 5 becomes -1, and done() then refuses OK until a type
  // is picked.
  FValueType->setCurrentIndex(Record.ValueType >= 0 && Record.ValueType <= 2 ? Record.ValueType : -1);
  FOnlyValue->setChecked(Record.OnlyValue != 0);
  FValues->clear();
  // Splitting an empty text would give one blank item, and the check for an empty list in done()
  // would then pass.
  if (!Record.Values.isEmpty())
    for (const QString& v : Record.Values.split(QLatin1Char(','))) {
      auto* item = new QListWidgetItem(v, FValues);
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
  // Called directly because Qt sends no change signal when the index stays the same.
  ValueTypeEditChange();
}

void TDefenceParamDescForm::ValueTypeEditChange() {
  const bool enumeration = FValueType->currentIndex() == kEnumeration;
  // The items are disabled, not cleared, so switching to another type and back keeps the values
  // that were entered.
  FValues->setEnabled(enumeration);
  FAdd->setEnabled(enumeration);
  FDelete->setEnabled(enumeration);
}

// accept() and reject() both end up here. Returning before QDialog::done leaves the window open;
// Cancel skips the checks.
void TDefenceParamDescForm::done(int Result) {
  if (Result == QDialog::Accepted) {
    if (FName->text().isEmpty()) {
      ui::ShowError(QStringLiteral("Необходимо указать наименование параметра "));
      FName->setFocus();
      return;
    }
    if (FValueType->currentIndex() < 0) {
      ui::ShowError(QStringLiteral("Необходимо указать тип значений параметра "));
      FValueType->setFocus();
      return;
    }
    if (FValueType->currentIndex() == kEnumeration && FValues->count() == 0) {
      ui::ShowError(QStringLiteral("Необходимо указать возможные значения параметра "));
      FValues->setFocus();
      return;
    }
  }
  QDialog::done(Result);
}

int EditDefenceParamDesc(DefenceParamDescRecord& Record) {
  TDefenceParamDescForm form;
  form.SetRecord(Record);
  const int result = ui::ShowModal(form);
  if (result != ui::mrOk) return result;
  Record.ParamName = form.NameEdit()->text();
  // True is written as -1, the same form ReadDefenceType produces. ParamID is left as it was, so
  // an edited parameter keeps its key.
  Record.OnlyValue = form.OnlyValueBox()->isChecked() ? -1 : 0;
  Record.ValueType = form.ValueTypeEdit()->currentIndex();
  QStringList values;
  // Values left in the disabled list are dropped for the other types, which get an empty text.
  if (Record.ValueType == kEnumeration)
    for (int i = 0; i < form.ValueList()->count(); ++i) values << form.ValueList()->item(i)->text();
  Record.Values = values.join(QLatin1Char(','));
  return result;
}

}  // namespace tavex
