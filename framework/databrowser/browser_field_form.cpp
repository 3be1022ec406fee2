/*
 * Lets the user pick dataset fields and turns each pick into a new browser item. The form is a
 * list whose entries carry a raw TField pointer under Qt::UserRole, and SelectedFields reads those
 * pointers back. AddDialog checks the source, fills the list with the fields that no item names
 * yet, shows the form and passes the choice to AddField.
 */
#include "framework/databrowser/browser_field_form.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/databrowser/browser.h"
#include "framework/linkeddb/browser_datasets.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

TBrowserFieldForm::TBrowserFieldForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Выбор полей"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Доступные поля:"), this);
  ListBoxFields = new QListWidget(this);
  ListBoxFields->setSelectionMode(QAbstractItemView::ExtendedSelection);
  label->setBuddy(ListBoxFields);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  layout->addWidget(label);
  layout->addWidget(ListBoxFields);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ListBoxFields, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TBrowserFieldForm::AddFieldEntry(TField* Field, bool Selected) {
  // Passing the list to the constructor inserts the entry at once, which setSelected below relies
  // on.
  auto* entry = new QListWidgetItem(Field->DisplayName(), ListBoxFields);
  // The pointer is stored as an integer and the entry does not own the field, so the dataset must
  // keep its fields while the form is open.
  entry->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Field)));
  entry->setSelected(Selected);
}

QList<TField*> TBrowserFieldForm::SelectedFields() const {
  QList<TField*> fields;
  for (int i = 0; i < ListBoxFields->count(); ++i)
    if (QListWidgetItem* entry = ListBoxFields->item(i); entry->isSelected())
      fields << reinterpret_cast<TField*>(entry->data(Qt::UserRole).value<quintptr>());
  return fields;
}

bool AddDialog(TBrowserItems& Items) {
  TBrowser* browser = Items.Browser();
  TDataSet* dataset = browser && browser->DataSource() ? browser->DataSet() : nullptr;
  if (!dataset) throw Exception(QStringLiteral("Источник данных не подключен к TBrowser"));
  if (dataset->FieldCount() == 0) throw Exception(QStringLiteral("В источнике данных нет полей"));
  TBrowserFieldForm form(browser);
  for (int i = 0; i < dataset->FieldCount(); ++i) {
    TField& field = dataset->Fields(i);
    bool named = false;
    // Stops at the first match. With items for A and B over fields A, B and C, just C is offered,
    // already selected.
    for (int32_t j = 0; j < Items.Count() && !named; ++j) named = Items.Items(j)->FieldName() == field.FieldName();
    if (!named) form.AddFieldEntry(&field, true);
  }
  if (form.ListBoxFields->count() == 0) throw Exception(QStringLiteral("Все поля источника данных уже добавлены"));
  if (ui::ShowModal(form) != ui::mrOk) return false;
  const QList<TField*> chosen = form.SelectedFields();
  for (TField* field : chosen) AddField(Items, *field);
  // OK with nothing selected still returns true, but leaves the browser as it was.
  if (!chosen.isEmpty()) browser->Rebuild();
  return true;
}

}  // namespace tavex
