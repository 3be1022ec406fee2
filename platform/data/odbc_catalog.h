#pragma once
// What the system's ODBC lists (its odbcinst.ini and odbc.ini, as unixODBC
// reads them): the only drivers and data sources a connection string may
// name, so that no text from a document names a library to load.

#include <QStringList>

namespace tavex {

// The installed drivers' names, as SQLDrivers gives them.
QStringList InstalledOdbcDrivers();
// The data sources' names, the system's and the user's, as SQLDataSources gives them.
QStringList OdbcDataSources();

}  // namespace tavex
