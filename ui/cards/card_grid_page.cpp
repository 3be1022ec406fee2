/*
 * Keeps the cell texts and the row ids in two parallel lists, and the grid asks for its texts
 * through a callback that reads the first of them. Rows change in the lists first, and Show then
 * brings the grid's row count and cells into line. A caller fills the table with Clear, AddRow for
 * each row and then Show. The tool bar's clicks end in Show themselves and then call OnChanged.
 */
#include "ui/cards/card_grid_page.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/widgets/header_widths.h"
#include "plugin/grid/rich_grid.h"

namespace tavex {

TCardGridPage::TCardGridPage(const QString& Name, const QList<TCardGridColumn>& Columns, bool Numbered,
                             QWidget* Parent)
    : QWidget(Parent), FNumbered(Numbered) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FGrid = new TRichGrid(this);
  FGrid->setObjectName(Name);
  FGrid->header()->setStretchLastSection(false);
  for (const TCardGridColumn& c : Columns) {
    // A column of negative width starts at 100 and is then set to stretch, so that number does not
    // fix its final width.
    TGridColumn* column = FGrid->AddColumn(c.Caption, c.Width < 0 ? 100 : c.Width);
    if (c.Width < 0) FGrid->header()->setSectionResizeMode(column->OriginalIndex(), QHeaderView::Stretch);
  }
  WidenSectionsToCaptions(FGrid->header());
  // Reads the table at every request, so the grid needs no copy of its own to paint from.
  FGrid->OnGetCellText = [this](TRichGrid*, int Row, int Column, QString& Text) { Text = Value(Row, Column); };
  layout->addWidget(FGrid, 1);
  FGrid->installEventFilter(this);
}

// A grid that gets the focus paints its cells again: the table may have
// changed while another control had it.
bool TCardGridPage::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FGrid && Event->type() == QEvent::FocusIn) FGrid->viewport()->update();
  return QWidget::eventFilter(Watched, Event);
}

// Without this call Add is never set and AddClick does nothing. The bar is inserted at index 0 of
// the layout, above the grid.
void TCardGridPage::AddToolBar(const QString& AddHint, const QString& DeleteHint, std::function<bool()> Add) {
  FAddRows = std::move(Add);
  FToolBar = new QToolBar(this);
  FAdd = FToolBar->addAction(QStringLiteral("Добавить"));
  FAdd->setToolTip(AddHint);
  FDelete = FToolBar->addAction(QStringLiteral("Удалить"));
  FDelete->setToolTip(DeleteHint);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, FToolBar);
  QObject::connect(FAdd, &QAction::triggered, this, [this] { AddClick(); });
  QObject::connect(FDelete, &QAction::triggered, this, [this] { DeleteClick(); });
}

// A row or column outside the table gives an empty text, so rows may be shorter than the grid is
// wide.
QString TCardGridPage::Value(int Row, int Column) const {
  return Row >= 0 && Row < FValues.size() ? FValues[Row].value(Column) : QString();
}

// A short row is padded first: setting column 3 of a row with one text grows it to four. A row
// that does not exist is not created.
void TCardGridPage::SetValue(int Row, int Column, const QString& Text) {
  if (Row < 0 || Row >= FValues.size() || Column < 0) return;
  QStringList& row = FValues[Row];
  while (row.size() <= Column) row.append(QString());
  row[Column] = Text;
}

void TCardGridPage::SetId(int Row, int32_t Id) {
  if (Row >= 0 && Row < FIds.size()) FIds[Row] = Id;
}

// The edit in progress is dropped before its row disappears. The grid keeps its old row count
// until Show.
void TCardGridPage::Clear() {
  FGrid->StopEdit(false);
  FValues.clear();
  FIds.clear();
}

// The number is taken before the row is appended: with two rows present the new one gets 3. In a
// numbered table the given texts start at column 1.
void TCardGridPage::AddRow(const QStringList& Texts, int32_t Id) {
  FValues.append(FNumbered ? QStringList{QString::number(FValues.size() + 1)} + Texts : Texts);
  FIds.append(Id);
}

void TCardGridPage::Show() {
  FGrid->SetRowCount(Count());
  for (int r = 0; r < Count(); ++r)
    for (int c = 0; c < FGrid->ColumnCount(); ++c) FGrid->SetCells(c, r, Value(r, c));
  FGrid->viewport()->update();
}

// When Add answers false, nothing is redrawn or reported.
void TCardGridPage::AddClick() {
  if (!FAddRows || !FAddRows()) return;
  Show();
  if (OnChanged) OnChanged();
}

void TCardGridPage::DeleteClick() {
  const int row = FGrid->Row();
  if (row < 0 || row >= Count()) return;
  // Accepted while the row still exists; after the removal the same index would belong to the row
  // below.
  FGrid->StopEdit(true);
  FValues.removeAt(row);
  FIds.removeAt(row);
  // Deleting the second of four rows leaves 1, 3, 4, which become 1, 2, 3.
  if (FNumbered)
    for (int r = 0; r < Count(); ++r) SetValue(r, 0, QString::number(r + 1));
  Show();
  if (OnChanged) OnChanged();
}

}  // namespace tavex
