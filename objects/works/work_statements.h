#pragma once
// What the works, defects and measures share: the data module, its
// transaction manager, statements with bound values, the audit row and the
// failure report of a save. A failed save rolls its level back, writes the
// log lines and raises again, so the caller learns of it at once.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <exception>

#include "db/dialect/dialect.h"
#include "platform/system/datetime.h"

namespace tavex {

class TADOQuery;
class TDBWorkModule;
class TNestedTransactionManager;
class TField;

TDBWorkModule& WorksModule();
TNestedTransactionManager& WorksTransactions();

// Opens Query on the statement; the caller reads and closes it.
void OpenWorksQuery(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters = {});
// Runs a statement that writes; rows touched.
int ExecWorksStatement(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters = {});

// Closes a query on every way out of a scope.
struct TWorksQueryCloser {
  TADOQuery& Query;
  ~TWorksQueryCloser();
};

// A date column: 0 for NULL.
TDateTime WorksFieldDate(const TField& Field);

// The name audit rows carry: the one set (the object model passes on the
// session's user), else the computer and the login name.
QString WorksUserName();
void SetWorksUserName(const QString& Name);

// "Архив_изменений": one row naming Table (a save) or Table followed by
// " - удаление!" (a deletion) and the row's key.
void WriteWorksAuditRow(const QString& Table, int32_t RowID);

// The list's index error (EObjectListIndexError).
[[noreturn]] void WorksListIndexError(int32_t Index);

// Rolls the current level back, logs Where + the message and the
// connection's errors, and raises the exception again.
[[noreturn]] void FailWorksSave(const QString& Where, const std::exception& e);

}  // namespace tavex
