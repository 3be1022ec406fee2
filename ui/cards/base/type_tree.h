#pragma once
// The level columns of a type catalogue's tree, written in the connected
// server's SQL dialect, for FillTreeCombo (one tree level per column): the
// description up to and including its first separator, then that text
// followed in turn by each step's number, then the whole description, whose
// leaves carry the type keys.

#include <QList>
#include <QString>

namespace tavex {

struct TSQLDialect;

enum TTypeTreeSeparator { ttsHyphen, ttsBlank };

// A further level: the level above, a literal text when given (SQL, quoted),
// then the number of Expr as text without leading blanks.
struct TTypeTreeStep {
  QString Expr;
  QString Literal;
};

QString TypeTreeColumns(const TSQLDialect& Dialect, TTypeTreeSeparator Separator = ttsHyphen,
                        const QList<TTypeTreeStep>& Steps = {});
// The same in the dialect of the current connection.
QString TypeTreeColumns(TTypeTreeSeparator Separator = ttsHyphen, const QList<TTypeTreeStep>& Steps = {});

}  // namespace tavex
