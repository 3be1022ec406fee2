/*
 * Shows the child rows of one owner record in a table and writes each change to the database as it
 * is made. Load fills the cells, storing the row's key in each cell and, for a lookup column, the
 * looked-up key as well. A changed cell raises itemChanged, which leads to Edited and a one-column
 * UPDATE. Inserts, updates and deletes go through Written, so WriteAround can wrap them. Code that
 * fills cells itself must block the grid's signals first, or it would trigger writes.
 */
#include "ui/dictionaries/pages/direct_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "db/dialect/dialect.h"
#include "db/keys/keys.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// The stored key of a lookup cell (its text is the looked-up one).
constexpr int kLookupKeyRole = Qt::UserRole + 1;

// Lookup cells are chosen from the rows of their table; other cells are
// edited as text.
class TLookupDelegate : public QStyledItemDelegate {
 public:
  explicit TLookupDelegate(TDirectRowGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (!IsLookup(Index.column())) return QStyledItemDelegate::createEditor(Parent, Option, Index);
    auto* combo = new QComboBox(Parent);
    combo->setObjectName(QStringLiteral("LookupEdit"));
    // The blank choice carries key 0, which Edited turns into NULL. It must stay at index 0,
    // because setEditorData falls back to that index.
    combo->addItem(QString(), 0);
    for (const auto& [key, text] : FGrid->LookupRows(Index.column())) combo->addItem(text, key);
    return combo;
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    // findData gives -1 for a key that is not in the list, and max turns that into 0, the blank
    // choice.
    if (auto* combo = qobject_cast<QComboBox*>(Editor); combo && IsLookup(Index.column()))
      combo->setCurrentIndex(std::max(0, combo->findData(Index.data(kLookupKeyRole).toInt())));
    else
      QStyledItemDelegate::setEditorData(Editor, Index);
  }
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(Editor); combo && IsLookup(Index.column())) {
      // The key has to be set before the text. Each changed role raises itemChanged and so runs
      // Edited, which takes the key from the cell; with the text first, that write would still
      // carry the old key.
      Model->setData(Index, combo->currentData(), kLookupKeyRole);
      Model->setData(Index, combo->currentText(), Qt::DisplayRole);
    } else {
      QStyledItemDelegate::setModelData(Editor, Model, Index);
    }
  }

 private:
  bool IsLookup(int Column) const { return Column >= 0 && !FGrid->LookupRows(Column).isEmpty(); }
  TDirectRowGrid* FGrid;
};

}  // namespace

TDirectRowGrid::TDirectRowGrid(const QString& Table, const QString& KeyColumn, const QString& OwnerColumn,
                               std::vector<TDirectGridColumn> Columns, QWidget* Parent)
    : QWidget(Parent),
      FTable(SQLName(Table, QStringLiteral("таблицы"))),
      FKeyColumn(SQLName(KeyColumn, QStringLiteral("поле"))),
      FOwnerColumn(SQLName(OwnerColumn, QStringLiteral("поле"))),
      FColumns(std::move(Columns)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FNavigator = new QWidget(this);
  auto* nav = new QHBoxLayout(FNavigator);
  nav->setContentsMargins(0, 0, 0, 0);
  auto* add = new QPushButton(QStringLiteral("+"), FNavigator);
  add->setObjectName(QStringLiteral("Insert"));
  auto* del = new QPushButton(QStringLiteral("-"), FNavigator);
  del->setObjectName(QStringLiteral("Delete"));
  nav->addWidget(add);
  nav->addWidget(del);
  nav->addStretch();
  layout->addWidget(FNavigator);
  FGrid = new QTableWidget(0, int(FColumns.size()), this);
  QStringList headers;
  for (const TDirectGridColumn& c : FColumns) {
    // Table and column names are spliced into the SQL as text, since they can't be bound as
    // parameters, so each one passes through SQLName here, before any statement is built.
    SQLName(c.Column, QStringLiteral("поле"));
    if (!c.LookupTable.isEmpty()) {
      SQLName(c.LookupTable, QStringLiteral("таблицы"));
      SQLName(c.LookupKey, QStringLiteral("поле"));
      SQLName(c.LookupText, QStringLiteral("поле"));
    }
    headers << c.Caption;
  }
  // Plain columns get an empty list too, so LookupRows can be asked about any column, even before
  // the first Load.
  FLookups.resize(FColumns.size());
  FGrid->setItemDelegate(new TLookupDelegate(this));
  FGrid->setHorizontalHeaderLabels(headers);
  layout->addWidget(FGrid);
  connect(add, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(del, &QPushButton::clicked, this, [this] { DeleteCurrentRow(); });
  connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) { Edited(Item); });
}

void TDirectRowGrid::Load(int32_t Owner) {
  FOwner = Owner;
  // Putting an item into the grid raises itemChanged. Without the blocker, filling the cells would
  // write the rows just read back to the table.
  const QSignalBlocker block(FGrid);
  FGrid->setRowCount(0);
  FGrid->setEnabled(Owner > 0);
  FNavigator->setEnabled(Owner > 0);
  if (Owner <= 0) return;
  // Each lookup table is read once, not once per row.
  std::vector<QHash<int32_t, QString>> texts(FColumns.size());
  for (size_t c = 0; c < FColumns.size(); ++c) {
    // Load runs again for every owner and after a rejected number, so the old choices must go or
    // they would be listed twice.
    FLookups[c].clear();
    const TDirectGridColumn& col = FColumns[c];
    if (col.LookupTable.isEmpty()) continue;
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(col.LookupKey, col.LookupText, col.LookupTable));
    for (q.First(); !q.Eof(); q.Next()) {
      // The list keeps the query's order for the combo box, while the hash finds the text for each
      // cell below.
      FLookups[c].append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
      texts[c].insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    }
  }
  // The row's key is selected first, so grid column c is found in field c + 1.
  QStringList columns{FKeyColumn};
  for (const TDirectGridColumn& c : FColumns) columns << c.Column;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Owner ORDER BY %4").arg(columns.join(QStringLiteral(", ")), FTable, FOwnerColumn, FKeyColumn),
           {{QStringLiteral("Owner"), Owner}});
  for (q.First(); !q.Eof(); q.Next()) {
    const int row = FGrid->rowCount();
    FGrid->insertRow(row);
    for (int c = 0; c < int(FColumns.size()); ++c) {
      auto* item = new QTableWidgetItem(q.Fields(c + 1).IsNull() ? QString() : q.Fields(c + 1).AsString());
      item->setData(Qt::UserRole, q.Fields(0).AsInteger());
      if (!FColumns[size_t(c)].LookupTable.isEmpty()) {
        // NULL becomes key 0, the same value the blank choice has. A key missing from the lookup
        // table shows an empty text but stays in the cell.
        const int32_t key = q.Fields(c + 1).IsNull() ? 0 : q.Fields(c + 1).AsInteger();
        item->setData(kLookupKeyRole, key);
        item->setText(texts[size_t(c)].value(key));
      }
      FGrid->setItem(row, c, item);
    }
  }
}

void TDirectRowGrid::AddRow() {
  if (FOwner <= 0) return;
  // The row carries its owner from its first write.
  int32_t id = 0;
  // The insert comes before the grid row because the cells need the new key. If it throws, the
  // grid is left unchanged.
  Written([&] { id = InsertReturningKey(FTable, FKeyColumn, {FOwnerColumn}, {FOwner}); });
  const QSignalBlocker block(FGrid);
  const int row = FGrid->rowCount();
  FGrid->insertRow(row);
  for (int c = 0; c < int(FColumns.size()); ++c) {
    auto* item = new QTableWidgetItem;
    item->setData(Qt::UserRole, id);
    FGrid->setItem(row, c, item);
  }
  FGrid->setCurrentCell(row, 0);
}

void TDirectRowGrid::DeleteCurrentRow() {
  const int row = FGrid->currentRow();
  // currentRow is -1 when no cell is current.
  if (row < 0 || !FGrid->item(row, 0)) return;
  const int32_t id = FGrid->item(row, 0)->data(Qt::UserRole).toInt();
  Written([&] { ExecRows(QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(FTable, FKeyColumn), {{QStringLiteral("ID"), id}}); });
  FGrid->removeRow(row);
}

void TDirectRowGrid::Edited(QTableWidgetItem* Item) {
  const TDirectGridColumn& c = FColumns.at(size_t(Item->column()));
  const QString text = Item->text().trimmed();
  QVariant value;
  if (!c.LookupTable.isEmpty()) {
    const int32_t key = Item->data(kLookupKeyRole).toInt();
    // Key 0, from the blank choice or a cell never set, is written as a NULL that still has the
    // integer type.
    value = key > 0 ? QVariant(key) : QVariant(QMetaType::fromType<int>());
  } else if (c.Text) {
    value = text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
  } else {
    bool ok = false;
    // A decimal comma is accepted as well as a point, whatever the system locale: "2,5" becomes
    // "2.5" and is stored as 2.5.
    const double number = QLocale::c().toDouble(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!text.isEmpty() && !ok) {
      ui::ShowError(QStringLiteral("\"%1\" не является числом").arg(text));
      // Reloading puts the stored value back in place of the rejected text. It also destroys Item,
      // so nothing may use Item after this call.
      Load(FOwner);
      return;
    }
    value = text.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(number);
  }
  const int32_t id = Item->data(Qt::UserRole).toInt();
  Written([&] {
    ExecRows(QStringLiteral("UPDATE %1 SET %2 = :V WHERE %3 = :ID").arg(FTable, c.Column, FKeyColumn),
             {{QStringLiteral("V"), value}, {QStringLiteral("ID"), id}});
  });
}

// WriteAround has to run Write before it returns: the lambdas capture locals by reference, and
// AddRow reads the id its lambda sets straight afterwards.
void TDirectRowGrid::Written(const std::function<void()>& Write) {
  if (WriteAround)
    WriteAround(Write);
  else
    Write();
}

}  // namespace tavex
