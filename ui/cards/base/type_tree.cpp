/*
 * Builds the semicolon-separated SQL column list from which a type catalogue's tree takes its
 * levels. Each step extends the text of the level before it, so the order of Steps is the order of
 * nesting.
 */
#include "ui/cards/base/type_tree.h"

#include "db/dialect/dialect.h"

namespace tavex {

QString TypeTreeColumns(const TSQLDialect& Dialect, TTypeTreeSeparator Separator, const QList<TTypeTreeStep>& Steps) {
  const QString description = QStringLiteral("Описание");
  const QString separator = Separator == ttsBlank ? QStringLiteral("' '") : QStringLiteral("'-'");
  QString level = SQLGradeFamily(Dialect, separator, description);
  QStringList levels{level};
  // With one step the list has three columns: the family, the family followed by the step's
  // number, and the description.
  for (const TTypeTreeStep& step : Steps) {
    if (!step.Literal.isEmpty()) level += Dialect.SQLConcat + step.Literal;
    level += Dialect.SQLConcat + QStringLiteral(" LTRIM(") + Dialect.SQLNumToStr + QStringLiteral("(") + step.Expr +
             QStringLiteral("))");
    levels << level;
  }
  levels << description;
  return levels.join(QLatin1Char(';'));
}

QString TypeTreeColumns(TTypeTreeSeparator Separator, const QList<TTypeTreeStep>& Steps) {
  return TypeTreeColumns(*SQLDialect(), Separator, Steps);
}

}  // namespace tavex
