#pragma once
// The one check of the names (tables, columns, keys) that statements carry
// as text: values travel as parameters, names cannot, so a name must be a
// name and nothing more. Shared by the datasets, the row builder and the key
// helpers.

#include <QString>

#include "platform/data/connection.h"

namespace tavex {

// True for one to three dot-separated parts, each either a plain name
// (a letter or "_" first, then letters, digits, "_", "$" or "#"; a leading
// "#" for a temporary table) or a name in the server's quotes ("..." on
// every server, [...] on MS SQL Server and unknown servers) holding no
// closing quote and no control character. A quote, a semicolon, a blank or
// a comment mark outside such quotes fails.
bool IsSQLName(const QString& Name, TServerKind Kind);

// Name as it stands when IsSQLName; otherwise raises EDatabaseError naming
// What ("таблицы", "поля") and the name.
const QString& CheckSQLName(const QString& Name, TServerKind Kind, const QString& What);

}  // namespace tavex
