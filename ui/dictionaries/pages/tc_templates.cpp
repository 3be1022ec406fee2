#include "ui/dictionaries/pages/tc_templates.h"

#include <QStringList>

namespace tavex {

namespace {
QString EscapeDollars(QString Text) { return Text.replace(QLatin1Char('$'), QStringLiteral("$$")); }
}  // namespace

QString InvestProgramTemplateText(const QList<TInvestTemplateRow>& Rows) {
  QString text;
  for (const TInvestTemplateRow& r : Rows)
    text += EscapeDollars(r.Title) + (r.Formula ? QStringLiteral("$~") : QStringLiteral("$")) + EscapeDollars(r.Template) +
            QLatin1Char('$');
  return text;
}

// The pieces between single "$"; "$$" is a "$" of the text.
QList<TInvestTemplateRow> ParseInvestProgramTemplate(const QString& Text) {
  QStringList pieces;
  QString piece;
  for (int i = 0; i < Text.size(); ++i) {
    if (Text[i] != QLatin1Char('$')) {
      piece += Text[i];
    } else if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('$')) {
      piece += QLatin1Char('$');
      ++i;
    } else {
      pieces << piece;
      piece.clear();
    }
  }
  if (!piece.isEmpty()) pieces << piece;
  QList<TInvestTemplateRow> rows;
  for (int k = 0; k < pieces.size(); ++k) {
    if (k % 2 == 0) {
      rows.append({pieces[k], QString(), false});
      continue;
    }
    QString t = pieces[k];
    if (t.startsWith(QLatin1Char('~'))) {
      t.remove(0, 1);
      rows.last().Formula = true;
    }
    rows.last().Template = t;
  }
  return rows;
}

}  // namespace tavex
