#pragma once
// What a user cannot read in a window as it is laid out now: captions cut
// short, formatted mark-up shown raw, internal names for captions, fields too
// narrow for a value, column headers cut. Walks the visible widgets below
// Root (every page of a tab widget in turn) and names each fault.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

namespace tavex::testing {

// A field must show at least this many average characters: a name such as
// "ВЛ-10 кВ Ф-2" or a date must fit without scrolling.
inline constexpr int kReadableFieldChars = 12;

namespace readable_detail {

inline QString Who(const QWidget* W) {
  QString name = W->objectName();
  if (name.isEmpty()) name = QString::fromLatin1(W->metaObject()->className());
  return name;
}

inline QString PlainCaption(QString Text) {
  // Accelerator marks take no room; "&&" shows one ampersand.
  Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  Text.remove(QLatin1Char('&'));
  Text.replace(QChar(1), QLatin1Char('&'));
  return Text;
}

inline bool ShowsMarkup(const QString& Text) {
  static const QRegularExpression escape(QStringLiteral("\\$[_^~]"));
  return Text.contains(escape);
}

inline int TextWidth(const QLabel* L) {
  if (L->textFormat() == Qt::RichText || (L->textFormat() == Qt::AutoText && Qt::mightBeRichText(L->text()))) {
    QTextDocument doc;
    doc.setDefaultFont(L->font());
    doc.setDocumentMargin(0);
    doc.setHtml(L->text());
    return int(doc.idealWidth());
  }
  return L->fontMetrics().horizontalAdvance(PlainCaption(L->text()));
}

// How far the row of a field in a grid ends short of the grid's right edge:
// a wide cell in another row's column to the right takes that room from
// every field of the grid. 0 when the field (or its owner) is no grid item.
inline int RowShortfall(QWidget* Field) {
  for (QWidget* item : {Field, Field->parentWidget()}) {
    QWidget* holder = item ? item->parentWidget() : nullptr;
    auto* grid = holder ? qobject_cast<QGridLayout*>(holder->layout()) : nullptr;
    const int index = grid ? grid->indexOf(item) : -1;
    if (index < 0) continue;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    int end = item->geometry().right();
    for (int i = 0; i < grid->count(); ++i) {
      QWidget* other = grid->itemAt(i)->widget();
      if (!other || other->isHidden()) continue;
      int r = 0, c = 0, rs = 0, cs = 0;
      grid->getItemPosition(i, &r, &c, &rs, &cs);
      if (r <= row && row < r + rs) end = std::max(end, other->geometry().right());
    }
    return grid->contentsRect().right() - end;
  }
  return 0;
}

inline void Walk(QWidget* W, QStringList& Faults) {
  if (!W->isVisible()) return;
  if (auto* tabs = qobject_cast<QTabWidget*>(W)) {
    const int was = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      const QString tab = tabs->tabText(i);
      if (ShowsMarkup(tab)) Faults << QStringLiteral("%1: tab \"%2\" shows mark-up").arg(Who(tabs), tab);
      Walk(tabs->widget(i), Faults);
    }
    tabs->setCurrentIndex(was);
    return;
  }
  if (auto* l = qobject_cast<QLabel*>(W); l && !l->text().isEmpty() && l->pixmap().isNull()) {
    if (ShowsMarkup(l->text())) Faults << QStringLiteral("%1: caption \"%2\" shows mark-up").arg(Who(l), l->text());
    if (!l->wordWrap() && TextWidth(l) > l->contentsRect().width())
      Faults << QStringLiteral("%1: caption \"%2\" cut (%3 of %4 px)")
                    .arg(Who(l), l->text())
                    .arg(l->contentsRect().width())
                    .arg(TextWidth(l));
  }
  if (auto* b = qobject_cast<QAbstractButton*>(W); b && !b->text().isEmpty()) {
    const QString text = PlainCaption(b->text());
    if (ShowsMarkup(text)) Faults << QStringLiteral("%1: button \"%2\" shows mark-up").arg(Who(b), text);
    if (!b->objectName().isEmpty() && b->text() == b->objectName())
      Faults << QStringLiteral("%1: button shows its internal name").arg(Who(b));
    const bool plainButton = qobject_cast<QToolButton*>(b) == nullptr || static_cast<QToolButton*>(b)->toolButtonStyle() != Qt::ToolButtonIconOnly;
    if (plainButton && b->sizeHint().width() > b->width())
      Faults << QStringLiteral("%1: button \"%2\" cut (%3 of %4 px)")
                    .arg(Who(b), text)
                    .arg(b->width())
                    .arg(b->sizeHint().width());
  }
  const bool field = qobject_cast<QLineEdit*>(W) || qobject_cast<QComboBox*>(W) || qobject_cast<QAbstractSpinBox*>(W);
  // A line edit inside a combo or spin box is measured with its owner.
  const bool inner = qobject_cast<QLineEdit*>(W) &&
                     (qobject_cast<QComboBox*>(W->parentWidget()) || qobject_cast<QAbstractSpinBox*>(W->parentWidget()));
  if (field && !inner) {
    const int least = W->fontMetrics().averageCharWidth() * kReadableFieldChars;
    if (W->width() < least)
      Faults << QStringLiteral("%1: field %2 px wide, narrower than %3 characters (%4 px)")
                    .arg(Who(W))
                    .arg(W->width())
                    .arg(kReadableFieldChars)
                    .arg(least);
    // The fields take the rest of the width: beside a field no more than a
    // small button's room may stay empty.
    const int allowance = 3 * W->fontMetrics().height();
    if (const int short_ = RowShortfall(W); short_ > allowance)
      Faults << QStringLiteral("%1: field %2 px wide leaves %3 px of its row empty (a wide cell in another row)")
                    .arg(Who(W))
                    .arg(W->width())
                    .arg(short_);
    if (auto* e = qobject_cast<QLineEdit*>(W);
        e && !e->text().isEmpty() && e->fontMetrics().horizontalAdvance(e->text()) > e->contentsRect().width() - 8)
      Faults << QStringLiteral("%1: value \"%2\" does not fit its field").arg(Who(e), e->text());
  }
  if (auto* view = qobject_cast<QAbstractItemView*>(W); view && view->model()) {
    if (auto* header = view->findChild<QHeaderView*>(); header && header->isVisible() && header->orientation() == Qt::Horizontal) {
      const QFontMetrics fm(header->font());
      for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c)) continue;
        const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
        if (ShowsMarkup(text)) Faults << QStringLiteral("%1: column \"%2\" shows mark-up").arg(Who(view), text);
        // The last section stretches to the edge of the view and may be cut
        // by a narrow window only; the others have their own widths.
        const bool last = (c == header->count() - 1 && header->stretchLastSection()) ||
                          header->sectionResizeMode(c) == QHeaderView::Stretch;
        if (!last && !text.isEmpty() && fm.horizontalAdvance(text) + 8 > header->sectionSize(c))  // + the header's margins
          Faults << QStringLiteral("%1: column \"%2\" cut (%3 px)").arg(Who(view), text).arg(header->sectionSize(c));
      }
    }
  }
  for (QObject* child : W->children())
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) Walk(w, Faults);
}

}  // namespace readable_detail

// The faults of the shown window Root, one line each (empty: all readable).
inline QStringList UnreadableParts(QWidget* Root) {
  QStringList faults;
  readable_detail::Walk(Root, faults);
  return faults;
}

}  // namespace tavex::testing
