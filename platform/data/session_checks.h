#pragma once
// The checks a PostgreSQL session passes as it opens, before the program or
// a document it opens runs anything on it (connection.cpp calls them).

#include <QString>

namespace tavex {

// The refusal of the PostgreSQL session just opened under the Qt connection
// QtName (empty when there is none), which the caller then closes before
// anything else runs on it: see session_checks.cpp for what is refused and why.
QString SuperuserRefusalOf(const QString& QtName);

}  // namespace tavex
