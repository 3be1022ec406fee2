/*
 * Lets the user build one attribute filter and keeps the result in FFilter. A chosen attribute
 * refills the operators, the operator decides which value fields are open, and both steps end in
 * UpdateFilterFromControls, which rebuilds FFilter from the controls and sets the state of OK.
 * SetFilter goes the other way, from an entry to the controls, and holds that rebuilding off
 * through FFilterNoChange. FillValues is separate from this path: it queries the database for
 * values to offer in a field.
 */
#include "ui/inventory/filter_edit_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include "core/log/log.h"
#include "objects/rows/rows.h"

namespace tavex {

// The catalogue is kept by reference: the caller's list must outlive the dialog and keep its
// order, since the selector's items and FFilter.FPropIndex hold positions in it.
TInventFilterEditForm::TInventFilterEditForm(const QList<TPropertyDescription>& Catalogue, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowStaysOnTopHint), FCatalogue(Catalogue) {
  setObjectName(QStringLiteral("InventFilterEditForm"));
  setWindowTitle(QStringLiteral("Расширенный фильтр"));
  auto* form = new QFormLayout(this);
  FFilterNameSelector = new QComboBox(this);
  FFilterNameSelector->setObjectName(QStringLiteral("FilterNameSelector"));
  FFilterNameSelector->setPlaceholderText(QStringLiteral("<не задано>"));
  FFilterOpSelector = new QComboBox(this);
  FFilterOpSelector->setObjectName(QStringLiteral("FilterOpSelector"));
  auto value = [this](const char* Name) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::InsertAlphabetically);
    combo->setEnabled(false);
    connect(combo, &QComboBox::editTextChanged, this, [this] { UpdateFilterFromControls(); });
    return combo;
  };
  FFilterValueCombo = value("FilterValueCombo");
  FFilterValue2Combo = value("FilterValue2Combo");
  FFilterClearButton = new QPushButton(QStringLiteral("Очистить"), this);
  FFilterClearButton->setObjectName(QStringLiteral("FilterClearButton"));
  form->addRow(QStringLiteral("Атрибут:"), FFilterNameSelector);
  form->addRow(QStringLiteral("Операция:"), FFilterOpSelector);
  form->addRow(QStringLiteral("Значение:"), FFilterValueCombo);
  form->addRow(QStringLiteral("Значение 2:"), FFilterValue2Combo);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(FFilterClearButton);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOKButton);
  buttons->addWidget(cancel);
  form->addRow(buttons);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FFilterClearButton, &QPushButton::clicked, this, [this] { FilterClearButtonClick(); });

  // Every attribute but the references, carrying its catalogue position.
  for (int i = 0; i < FCatalogue.size(); ++i)
    if (FCatalogue[i].FDataType != PropertyDataTypeIntFK) FFilterNameSelector->addItem(FCatalogue[i].FPropName, i);
  FFilterNameSelector->setCurrentIndex(-1);
  FFilterOpSelector->setEnabled(false);
  FFilterClearButton->setEnabled(false);
  // Connected after the list is filled and set to no choice, so the handlers do not run while the
  // dialog is being built. The direct call below then gives FFilter its empty state, with
  // FPropIndex -1.
  connect(FFilterNameSelector, &QComboBox::currentIndexChanged, this, [this] { FilterNameSelectorChange(); });
  connect(FFilterOpSelector, &QComboBox::currentIndexChanged, this, [this] { FilterOpSelectorChange(); });
  UpdateFilterFromControls();
  setFixedSize(sizeHint());
}

void TInventFilterEditForm::FilterNameSelectorChange() {
  if (FFilterNameSelector->currentIndex() < 0) return;
  const TPropertyDescription& d = FCatalogue[FFilterNameSelector->currentData().toInt()];
  {
    // Clearing, filling and choosing would signal operator changes halfway through. They are
    // silenced, and FilterOpSelectorChange is called once at the end, when the list fits the new
    // attribute.
    const QSignalBlocker quiet(FFilterOpSelector);
    FFilterOpSelector->clear();
    FFilterOpSelector->addItems(FilterOperators(d.FDataType));
    FFilterOpSelector->setCurrentIndex(0);
  }
  FFilterOpSelector->setEnabled(true);
  FFilterClearButton->setEnabled(true);
  FilterOpSelectorChange();
}

void TInventFilterEditForm::FilterOpSelectorChange() {
  const QString op = FFilterOpSelector->currentIndex() >= 0 ? FFilterOpSelector->currentText() : QString();
  FFilterValueCombo->setEnabled(!op.isEmpty() && OperatorTakesValue(op));
  FFilterValue2Combo->setEnabled(!op.isEmpty() && OperatorTakesSecondValue(op));
  UpdateFilterFromControls();
}

void TInventFilterEditForm::FilterClearButtonClick() {
  // With no attribute chosen FilterNameSelectorChange returns at once, so the operators and the
  // fields have to be reset here.
  FFilterNameSelector->setCurrentIndex(-1);
  FFilterOpSelector->clear();
  FFilterOpSelector->setEnabled(false);
  FFilterValueCombo->setEnabled(false);
  FFilterValue2Combo->setEnabled(false);
  FFilterClearButton->setEnabled(false);
  UpdateFilterFromControls();
}

void TInventFilterEditForm::UpdateFilterFromControls() {
  if (FFilterNoChange) return;
  FFilter.FBooleanOP = QStringLiteral("AND");
  // The position comes from the item's data, not from its row, because references are left out of
  // the selector: with a reference at position 2, the attribute at position 3 stands in row 2.
  FFilter.FPropIndex = FFilterNameSelector->currentIndex() >= 0 ? FFilterNameSelector->currentData().toInt() : -1;
  FFilter.FOpName = FFilterOpSelector->currentIndex() >= 0 ? FFilterOpSelector->currentText() : QString();
  FFilter.FValue = FFilterValueCombo->currentText();
  FFilter.FValue2 = FFilterValue2Combo->currentText();
  // Real numbers are stored with a point: "1,5" in the field becomes "1.5" in FFilter, while the
  // field keeps what was typed.
  if (FFilter.FPropIndex >= 0 && FCatalogue[FFilter.FPropIndex].FDataType == PropertyDataTypeFloat) {
    FFilter.FValue.replace(u',', u'.');
    FFilter.FValue2.replace(u',', u'.');
  }
  // Only a filter that can be applied may be confirmed.
  FOKButton->setEnabled(IsFilterComplete(FFilter, FCatalogue));
}

void TInventFilterEditForm::SetFilter(const TFilterEntry& Value) {
  FFilter = Value;
  // The setters below fire the same signals as the user does; without this flag the first of them
  // would rebuild FFilter from half-filled controls.
  FFilterNoChange = true;
  if (Value.FPropIndex >= 0 && Value.FPropIndex < FCatalogue.size()) {
    // The attribute goes first: its change handler refills the operators, and the operator of the
    // entry can be found only in that new list.
    const int item = FFilterNameSelector->findText(FCatalogue[Value.FPropIndex].FPropName);
    FFilterNameSelector->setCurrentIndex(item);
    const int op = FFilterOpSelector->findText(Value.FOpName);
    if (op >= 0) FFilterOpSelector->setCurrentIndex(op);
    FFilterValueCombo->setEditText(Value.FValue);
    FFilterValue2Combo->setEditText(Value.FValue2);
    FFilterNameSelector->setEnabled(true);
    FFilterOpSelector->setEnabled(true);
    FFilterValueCombo->setEnabled(OperatorTakesValue(Value.FOpName));
    FFilterValue2Combo->setEnabled(OperatorTakesSecondValue(Value.FOpName));
  }
  FFilterNoChange = false;
  FFilter = Value;
  // UpdateFilterFromControls returned early throughout, so OK is set here for the entry as given.
  FOKButton->setEnabled(IsFilterComplete(FFilter, FCatalogue));
}

void TInventFilterEditForm::FillValues(QComboBox* Combo) {
  if (FFilterNameSelector->currentIndex() < 0 || FCatalogue.isEmpty()) return;
  const TPropertyDescription& d = FCatalogue[FFilterNameSelector->currentData().toInt()];
  // Names from the database's own catalogue, joined as the equipment
  // statement joins them.
  QString text = QStringLiteral("SELECT DISTINCT \r\n") + d.FTableName + u'.' + d.FColumnName +
                 QStringLiteral(" AS PropValue  FROM ") + FCatalogue.first().FTableName;
  // Table names are compared in lower case and a table is joined once, however many references
  // lead to it. Joins follow the catalogue's order, so the table that holds a reference must be
  // the first one or be joined by an earlier entry.
  QSet<QString> joined{FCatalogue.first().FTableName.toLower()};
  for (const TPropertyDescription& e : FCatalogue) {
    if (e.FDataType != PropertyDataTypeIntFK || joined.contains(e.FRTableName.toLower())) continue;
    joined.insert(e.FRTableName.toLower());
    text += QStringLiteral(" LEFT JOIN %1 ON %1.%2 = %3.%4").arg(e.FRTableName, e.FRColumnName, e.FTableName, e.FColumnName);
  }
  LogMessage(text, lpMain);
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, text);
  // Clearing and refilling the list also change the edit text, so the user's text is set aside and
  // put back at the end.
  const QString current = Combo->currentText();
  Combo->clear();
  QStringList values;
  for (q.First(); !q.Eof(); q.Next()) {
    QString v = q.Fields(0).AsString();
    if (v.isEmpty()) continue;
    if (d.FDataType == PropertyDataTypeFloat) v.replace(u',', u'.');
    values << v;
  }
  // The order is that of text, also for numbers: "10" comes before "9".
  values.sort();
  Combo->addItems(values);
  Combo->setEditText(current);
}

}  // namespace tavex
