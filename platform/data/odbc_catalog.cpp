// Compiled on its own, outside the unity batches: the ODBC headers define
// Windows-style names (BOOL, DWORD, HWND) the other files must not see.
#include "platform/data/odbc_catalog.h"

#include <sql.h>
#include <sqlext.h>

namespace tavex {
namespace {

QStringList Listed(bool Drivers) {
  QStringList names;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR name[1024];
  SQLCHAR description[4096];
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
    const SQLRETURN r = Drivers ? SQLDrivers(env, direction, name, sizeof name, &nameLength, description,
                                             sizeof description, &descriptionLength)
                                : SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                                 sizeof description, &descriptionLength);
    if (!SQL_SUCCEEDED(r)) break;
    names << QString::fromUtf8(reinterpret_cast<const char*>(name));
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return names;
}

}  // namespace

QStringList InstalledOdbcDrivers() { return Listed(true); }

QStringList OdbcDataSources() { return Listed(false); }

}  // namespace tavex
