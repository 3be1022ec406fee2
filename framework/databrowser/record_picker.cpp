/*
 * Shows the rows of a linked dataset in a dialog and returns the key of the chosen record.
 * SelectLinkedDatasetRecord opens the dataset, hands it to the form, moves to the start record,
 * builds the browser and runs the dialog; on OK it reads the keys back. The form owns the open
 * dataset and shows it through its data source, which has to be detached before the dataset is
 * freed. TmpIndex holds the index text to return to when a switch fails or is declined.
 */
#include "framework/databrowser/record_picker.h"

#include <QActionGroup>
#include <QItemSelectionModel>
#include <algorithm>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/databrowser/browser.h"
#include "framework/databrowser/dbx_grid.h"
#include "framework/linkeddb/linked_datasets.h"
#include "platform/data/ado_components.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_service.h"

namespace tavex {

TLinkedDatasetForm::TLinkedDatasetForm(QWidget* Parent)
    : QDialog(Parent), FDataSource(std::make_unique<TDataSource>()) {
  setMinimumSize(400, 200);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  StyleButton = new QToolButton(bar);
  StyleButton->setToolTip(QStringLiteral("Стиль просмотра"));
  StyleButton->setText(QStringLiteral("Стиль"));
  StyleButton->setPopupMode(QToolButton::InstantPopup);
  BindButton = new QToolButton(bar);
  BindButton->setToolTip(QStringLiteral("Связывание"));
  BindButton->setEnabled(false);
  bar->addWidget(StyleButton);
  bar->addWidget(BindButton);
  ComboBoxIndex = new QComboBox(this);
  ComboBoxIndex->setEditable(true);
  auto* top = new QHBoxLayout;
  top->addWidget(bar);
  top->addWidget(ComboBoxIndex);
  top->addStretch();
  layout->addLayout(top);
  Browser = new TBrowser(this);
  Browser->SetDataSource(FDataSource.get());
  layout->addWidget(Browser, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  ButtonClose = new QPushButton(QStringLiteral("Закрыть"), this);
  for (QPushButton* b : {ButtonOk, ButtonCancel, ButtonClose}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  StyleMenu = new QMenu(this);
  auto* group = new QActionGroup(StyleMenu);
  const char* captions[] = {"Таблица", "Список", "Вертикальная узкая форма", "Вертикальная широкая форма",
                            "Форма с выравниванием", "Горизонтальная форма", "Вертикальная узкая сетка",
                            "Вертикальная широкая сетка", "Сетка с выравниванием", "Горизонтальная сетка"};
  for (int tag = 0; tag < 10; ++tag) {
    QAction* a = StyleMenu->addAction(QString::fromUtf8(captions[tag]));
    a->setCheckable(true);
    a->setData(tag);
    // Tags 0 to 8 get Ctrl+1 to Ctrl+9, and tag 9 gets Ctrl+0 through the remainder.
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + (tag + 1) % 10)));
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, tag] { SetStyle(tag); });
    if (tag == 1 || tag == 5) StyleMenu->addSeparator();
  }
  // The ticks are set anew from the browser at each opening, because SetStyle folds many entries
  // into one style and the entry last clicked need not match it.
  connect(StyleMenu, &QMenu::aboutToShow, this, [this] {
    for (QAction* a : StyleMenu->actions())
      if (!a->isSeparator()) a->setChecked(a->data().toInt() == int(Browser->Style()));
  });
  StyleButton->setMenu(StyleMenu);
  // textActivated reports the user's choices only, so the setCurrentText calls in this form do not
  // start an index switch.
  connect(ComboBoxIndex, &QComboBox::textActivated, this, [this](const QString& Text) { IndexChosen(Text); });
}

void TLinkedDatasetForm::FillIndexes() {
  if (!ComboBoxIndex->isEnabled() || !FLinked || !FDataset) return;
  // The text is read first because clear() empties it. It is put back only if the new list
  // contains it; otherwise the field becomes blank instead of showing the first item.
  const QString text = ComboBoxIndex->currentText();
  QStringList names;
  try {
    FLinked->GetDatasetIndexes(*FDataset, names);
  } catch (const std::exception&) {
    names.clear();  // no list: the text can still name fields
  }
  ComboBoxIndex->clear();
  ComboBoxIndex->addItems(names);
  ComboBoxIndex->setCurrentText(names.contains(text) ? text : QString());
  // This is the text IndexChosen falls back to until a switch succeeds.
  TmpIndex = ComboBoxIndex->currentText();
}

// The question appears only when a record is being edited or inserted and CanModifyIndex is off.
// TmpIndex moves on only after SetDatasetIndex has returned, so a refusal or an exception puts the
// former text back.
void TLinkedDatasetForm::IndexChosen(const QString& Text) {
  bool switched = false;
  if (FLinked && FDataset) {
    const bool modified = FDataset->State() == dsEdit || FDataset->State() == dsInsert;
    if (CanModifyIndex || !modified ||
        ui::MessageDlg(QStringLiteral("Переключение на другой индекс приведет к потере введенной информации. Продолжить?"),
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
      try {
        if (modified) FDataset->Cancel();
        FLinked->SetDatasetIndex(*FDataset, Text);
        TmpIndex = Text;
        switched = true;
      } catch (const std::exception&) {
        // A name that is no index and no field leaves the order as it was.
      }
    }
  }
  if (!switched) ComboBoxIndex->setCurrentText(TmpIndex);
}

TLinkedDatasetForm::~TLinkedDatasetForm() {
  // The browser lets go of the dataset before it goes.
  FDataSource->SetDataSet(nullptr);
}

// Takes ownership of Dataset but keeps Linked as a plain pointer. The source is detached first,
// because the assignment frees the former dataset.
void TLinkedDatasetForm::SetDataset(TLinkedDatasetBase* Linked, std::unique_ptr<TCustomADODataSet> Dataset) {
  FLinked = Linked;
  FDataSource->SetDataSet(nullptr);
  FDataset = std::move(Dataset);
  FDataSource->SetDataSet(FDataset.get());
}

void TLinkedDatasetForm::SetStyle(int32_t Style) {
  // Every number but the grid shows the property tree.
  const TBrowserStyle style = Style == bsGrid ? bsGrid : bsList;
  // Two entries that fold into the same style do not cause a second rebuild.
  if (style == Browser->Style()) return;
  Browser->SetStyle(style);
  Browser->Rebuild();
}

// Returns true only on OK. A missing dataset or empty KeyFields leaves Value as it was, while a
// cancelled dialog makes it invalid. One key field gives a plain value, and "A;B" gives a list of
// two in that order.
bool SelectLinkedDatasetRecord(TLinkedDatasetBase* Dataset, const QString& KeyFields, QVariant& Value,
                               bool MultiSelect, TBrowserStyle Style) {
  if (!Dataset || KeyFields.isEmpty()) return false;
  TLinkedDatasetForm form;
  form.CanModifyIndex = true;
  // This must come before FillIndexes, which does nothing while the box is disabled.
  form.ComboBoxIndex->setEnabled(Dataset->SupportIndexes());
  form.setWindowTitle(QStringLiteral("Выбор записи из набора данных \"%1\"").arg(Dataset->Name()));
  if (Dataset->RememberSize() && Dataset->BrowserSize().x() > 0 && Dataset->BrowserSize().y() > 0)
    form.resize(Dataset->BrowserSize().x(), Dataset->BrowserSize().y());
  std::unique_ptr<TCustomADODataSet> data = Dataset->Open(true);
  if (!data || !data->Active())
    throw Exception(QStringLiteral("Набор данных \"%1\" не может быть открыт").arg(Dataset->Name()));
  // The form owns the dataset from the next line on; this pointer stays valid as long as the form
  // lives.
  TCustomADODataSet* rows = data.get();
  form.SetDataset(Dataset, std::move(data));
  // The start record: every key value under its field (a list for several).
  try {
    const QStringList keys = KeyFields.split(QLatin1Char(';'));
    // A single value given for several key fields is not searched for. A failing search is
    // swallowed too, since it costs only the start position and the user can still pick a row.
    if (Value.isValid()) {
      if (Value.typeId() == QMetaType::QVariantList)
        rows->Locate(KeyFields, Value.toList());
      else if (keys.size() == 1)
        rows->Locate(KeyFields, Value);
    }
  } catch (const std::exception&) {
  }
  // A remembered style takes precedence over the Style argument; a stored number other than 0
  // means the list.
  const TBrowserStyle style = Dataset->RememberStyle() ? TBrowserStyle(Dataset->BrowserStyle() == 0 ? bsGrid : bsList)
                                                       : Style;
  form.Browser->SetStyle(style);
  form.Browser->SetItems(&Dataset->BrowserItems());
  form.Browser->Rebuild();
  if (MultiSelect && form.Browser->DBGrid())
    form.Browser->DBGrid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  form.BindButton->hide();
  form.ButtonClose->hide();
  // The stored index name is entered first so that FillIndexes can keep it if the list contains
  // it.
  form.ComboBoxIndex->setCurrentText(Dataset->IndexName());
  form.FillIndexes();
  if (ui::ShowModal(form) != ui::mrOk) {
    Value = QVariant();
    return false;
  }
  // Style and size are stored only after OK; a cancelled dialog leaves the remembered ones alone.
  if (Dataset->RememberStyle()) Dataset->SetBrowserStyle(int32_t(form.Browser->Style()));
  if (Dataset->RememberSize()) Dataset->SetBrowserSize(QPoint(form.width(), form.height()));
  const QStringList keys = KeyFields.split(QLatin1Char(';'));
  // Several rows picked in the grid under one key field give the list of
  // their keys, in row order (the many-to-many add links each of them).
  if (MultiSelect && keys.size() == 1 && form.Browser->DBGrid() && form.Browser->DBGrid()->selectionModel()) {
    QList<int> rowsPicked;
    // The selection lists cells, so a row selected across five columns appears five times and is
    // taken once.
    for (const QModelIndex& index : form.Browser->DBGrid()->selectionModel()->selectedIndexes())
      if (!rowsPicked.contains(index.row())) rowsPicked << index.row();
    // A single picked row goes on to the code below and gives a plain value, not a list of one.
    if (rowsPicked.size() > 1) {
      std::sort(rowsPicked.begin(), rowsPicked.end());
      const int column = rows->FieldByName(keys.first()).Index();
      QVariantList picked;
      // Grid rows count from 0 and RowValue is given numbers from 1: picked rows 0 and 2 are read
      // as 1 and 3.
      for (int row : rowsPicked) picked << rows->RowValue(row + 1, column);
      Value = picked;
      return true;
    }
  }
  // The keys come from the current record, in the shape the search at the start accepts, so the
  // result can be passed in again as the start value.
  QVariantList values;
  for (const QString& key : keys) values << rows->FieldByName(key).Value();
  Value = keys.size() == 1 ? values.first() : QVariant(values);
  return true;
}

}  // namespace tavex
