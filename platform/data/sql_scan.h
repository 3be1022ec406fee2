#pragma once
// Walking SQL text while skipping what is not code: quoted literals and
// identifiers, dollar-quoted bodies and comments, read as PostgreSQL's lexer
// reads them (E'..' with backslash escapes, "$" inside a name, nested block
// comments). Used to find parameters and statement ends; where a text must
// hold one statement only, the server is the judge, this is only the early
// word.

#include <QString>
#include <functional>

namespace tavex {

// Calls Code(position) for each character of SQL that stands outside
// literals, quoted identifiers and comments; Code returns how many
// characters it consumed (0 for just this one).
void ScanSQLCode(const QString& SQL, const std::function<qsizetype(qsizetype)>& Code);

}  // namespace tavex
