#include "ui/dictionaries/pages/direct_grid.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/dialect/dialect.h"
#include "db/keys/keys.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"

namespace tavex {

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
    SQLName(c.Column, QStringLiteral("поле"));
    headers << c.Caption;
  }
  FGrid->setHorizontalHeaderLabels(headers);
  layout->addWidget(FGrid);
  connect(add, &QPushButton::clicked, this, [this] { AddRow(); });
  connect(del, &QPushButton::clicked, this, [this] { DeleteCurrentRow(); });
  connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) { Edited(Item); });
}

void TDirectRowGrid::Load(int32_t Owner) {
  FOwner = Owner;
  const QSignalBlocker block(FGrid);
  FGrid->setRowCount(0);
  FGrid->setEnabled(Owner > 0);
  FNavigator->setEnabled(Owner > 0);
  if (Owner <= 0) return;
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
      FGrid->setItem(row, c, item);
    }
  }
}

void TDirectRowGrid::AddRow() {
  if (FOwner <= 0) return;
  // The row carries its owner from its first write.
  const int32_t id = InsertReturningKey(FTable, FKeyColumn, {FOwnerColumn}, {FOwner});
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
  if (row < 0 || !FGrid->item(row, 0)) return;
  ExecRows(QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(FTable, FKeyColumn),
           {{QStringLiteral("ID"), FGrid->item(row, 0)->data(Qt::UserRole).toInt()}});
  FGrid->removeRow(row);
}

void TDirectRowGrid::Edited(QTableWidgetItem* Item) {
  const TDirectGridColumn& c = FColumns.at(size_t(Item->column()));
  const QString text = Item->text().trimmed();
  QVariant value;
  if (c.Text) {
    value = text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
  } else {
    bool ok = false;
    const double number = QLocale::c().toDouble(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!text.isEmpty() && !ok) {
      ui::ShowError(QStringLiteral("\"%1\" не является числом").arg(text));
      Load(FOwner);
      return;
    }
    value = text.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(number);
  }
  ExecRows(QStringLiteral("UPDATE %1 SET %2 = :V WHERE %3 = :ID").arg(FTable, c.Column, FKeyColumn),
           {{QStringLiteral("V"), value}, {QStringLiteral("ID"), Item->data(Qt::UserRole).toInt()}});
}

}  // namespace tavex
