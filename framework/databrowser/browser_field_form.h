#pragma once
// The field chooser ("Выбор полей") and the browser's dialog that adds items
// for the fields of its dataset that have none.

#include <QDialog>

class QListWidget;

namespace tavex {

class TBrowserItems;
class TField;

class TBrowserFieldForm : public QDialog {
 public:
  explicit TBrowserFieldForm(QWidget* Parent = nullptr);

  // "Доступные поля:": several may be selected; a double click is OK.
  QListWidget* ListBoxFields;
  // An entry showing the field's display name and holding the field.
  void AddFieldEntry(TField* Field, bool Selected);
  // The fields of the selected entries, in list order.
  QList<TField*> SelectedFields() const;
};

// Offers the fields of the browser's dataset that no item names (exact
// names) and appends an item for each one chosen; the browser rebuilds when
// any was added. Raises "Источник данных не подключен к TBrowser" without a
// browser, its data source or a dataset, "В источнике данных нет полей" and
// "Все поля источника данных уже добавлены". False on cancel.
bool AddDialog(TBrowserItems& Items);

}  // namespace tavex
