/*
 * Finds text in a list widget and paints the matches. The panel turns typing and button clicks
 * into a hit row, scrolls to it and repaints the list without changing the selection. The delegate
 * holds no search state of its own: at each paint it reads the text and the hit from the panel, so
 * whatever changes either of them has to update the viewport. Both classes keep plain pointers,
 * the panel to the list and the delegate to the panel, and these must stay valid while they are in
 * use.
 */
#include "ui/dictionaries/list_search.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace tavex {

namespace {
const QColor kHitColor(0x00, 0x80, 0x00);         // clGreen
const QColor kOtherMatchColor(0xC0, 0xDC, 0xC0);  // clMoneyGreen
}  // namespace

// The unnamed indent is ignored here; the delegate gets its own copy through its constructor.
TListSearchPanel::TListSearchPanel(QListWidget* List, int, QWidget* Parent) : QWidget(Parent), FList(List) {
  setObjectName(QStringLiteral("SearchPanel"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("Найти:"), this);
  FFindEdit = new QLineEdit(this);
  FFindEdit->setObjectName(QStringLiteral("FindEdit"));
  label->setBuddy(FFindEdit);
  auto make = [this](const char* Name, const QString& Hint, QStyle::StandardPixmap Icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(Name));
    b->setToolTip(Hint);
    b->setIcon(style()->standardIcon(Icon));
    b->setAutoRaise(true);
    return b;
  };
  FNextButton = make("NextButton", QStringLiteral("Следующее"), QStyle::SP_ArrowDown);
  FPrevButton = make("PrevButton", QStringLiteral("Предыдущее"), QStyle::SP_ArrowUp);
  FSortButton = make("SortButton", QStringLiteral("Сортировать"), QStyle::SP_FileDialogListView);
  row->addWidget(label);
  row->addWidget(FFindEdit, 1);
  row->addWidget(FNextButton);
  row->addWidget(FPrevButton);
  row->addSpacing(6);
  row->addWidget(FSortButton);
  connect(FFindEdit, &QLineEdit::textChanged, this, [this] { FindEditChange(); });
  connect(FNextButton, &QToolButton::clicked, this, [this] { NextButtonClick(); });
  connect(FPrevButton, &QToolButton::clicked, this, [this] { PrevButtonClick(); });
  connect(FSortButton, &QToolButton::clicked, this, [this] { SortButtonClick(); });
}

bool TListSearchPanel::Matches(int Row) const {
  const QString text = FFindEdit->text();
  // An empty search text is ruled out first, since contains() with an empty string is true for
  // every caption.
  return !text.isEmpty() && FList->item(Row)->text().contains(text, Qt::CaseInsensitive);
}

void TListSearchPanel::SetHit(int Row) {
  FHit = Row;
  FList->scrollToItem(FList->item(Row));
  // The whole viewport is repainted because two rows change colour: the new hit and the one that
  // was the hit before.
  FList->viewport()->update();
}

void TListSearchPanel::FindEditChange() {
  const int count = FList->count();
  // A current row can remain after its selection is cleared, so it counts as the start only while
  // it is selected.
  const int start = FList->currentRow() >= 0 && FList->currentItem()->isSelected() ? FList->currentRow() : 0;
  for (int step = 0; step < count; ++step) {
    // The modulo wraps the walk: with 5 rows and start 3 the order is 3, 4, 0, 1, 2. An empty list
    // never enters the loop, so there is no division by zero.
    const int row = (start + step) % count;
    if (Matches(row)) {
      SetHit(row);
      return;
    }
  }
  FHit = 0;
  // Needed without a match too, or the marks of the previous search text would stay on screen.
  FList->viewport()->update();
}

void TListSearchPanel::NextButtonClick() {
  // When no later row matches, the loop runs out and the present hit stays as it is.
  for (int row = FHit + 1; row < FList->count(); ++row)
    if (Matches(row)) return SetHit(row);
}

void TListSearchPanel::PrevButtonClick() {
  for (int row = FHit - 1; row >= 0; --row)
    if (Matches(row)) return SetHit(row);
}

// Whole items are moved, so check states and stored data travel with their texts. A second click
// sorts ascending again; it does not reverse the order.
void TListSearchPanel::SortButtonClick() { FList->sortItems(Qt::AscendingOrder); }

TSearchItemDelegate::TSearchItemDelegate(const TListSearchPanel* Panel, int TextIndent, bool Checks, QObject* Parent)
    : QStyledItemDelegate(Parent), FPanel(Panel), FIndent(TextIndent), FChecks(Checks) {}

void TSearchItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const {
  Painter->save();
  const QPalette& pal = Option.palette;
  const bool selected = Option.state & QStyle::State_Selected;
  const bool active = Option.state & QStyle::State_Active;
  QColor text = pal.color(QPalette::WindowText);
  if (selected) {
    Painter->fillRect(Option.rect, active ? pal.color(QPalette::Highlight) : pal.color(QPalette::Disabled, QPalette::Text));
    text = active ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
  } else {
    Painter->fillRect(Option.rect, pal.color(QPalette::Base));
  }
  if (FChecks) {
    // Works on a copy so that the item's own rectangle and state stay intact. The state is built
    // anew, so selection and hover flags do not reach the box.
    QStyleOptionViewItem check(Option);
    check.rect = QRect(Option.rect.left() + 1, Option.rect.top() + 1, 16, 16);
    check.state = QStyle::State_Enabled |
                  (Index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, Painter);
  }
  const QString caption = Index.data(Qt::DisplayRole).toString();
  const QString find = FPanel->FindEdit()->text();
  const QFontMetrics fm(Option.font);
  // The left edge of this rectangle serves as the pen position: each piece is drawn from it and
  // then moves it right by its own width.
  QRect r = Option.rect.adjusted(FIndent, 0, 0, 0);
  // The search ignores case, but the pieces are cut from the caption, which keeps its spelling:
  // "АС" in "Красный" gives position 2 and the pieces "Кр", "ас", "ный".
  const int pos = find.isEmpty() ? -1 : caption.indexOf(find, 0, Qt::CaseInsensitive);
  // A null Back leaves the row's background, already filled above, showing through.
  const auto piece = [&](const QString& Piece, const QColor* Back) {
    const int w = fm.horizontalAdvance(Piece);
    if (Back) Painter->fillRect(QRect(r.left(), r.top(), w, r.height()), *Back);
    Painter->setPen(text);
    Painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft, Piece);
    r.setLeft(r.left() + w);
  };
  if (pos < 0) {
    piece(caption, nullptr);
  } else {
    piece(caption.left(pos), nullptr);
    piece(caption.mid(pos, find.size()), Index.row() == FPanel->Hit() ? &kHitColor : &kOtherMatchColor);
    piece(caption.mid(pos + find.size()), nullptr);
  }
  Painter->restore();
}

}  // namespace tavex
