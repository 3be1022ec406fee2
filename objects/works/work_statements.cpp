#include "objects/works/work_statements.h"

#include <mutex>

#include "core/log/log.h"
#include "db/module/work_module.h"
#include "db/transactions/nested_transaction_manager.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "platform/system/environment.h"

namespace tavex {

TDBWorkModule& WorksModule() {
  if (!DBWorkModule) throw EDatabaseError(QStringLiteral("Модуль подключения к БД не создан"));
  return *DBWorkModule;
}

TNestedTransactionManager& WorksTransactions() {
  TNestedTransactionManager* manager = WorksModule().NestedTransactionManager();
  if (!manager) throw Exception(QStringLiteral("Нет подключения к базе данных: транзакции недоступны"));
  return *manager;
}

void OpenWorksQuery(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters) {
  Query.Close();
  SetStatement(Query, TSQLStatement{Text, Parameters});
  Query.Open();
}

int ExecWorksStatement(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters) {
  Query.Close();
  SetStatement(Query, TSQLStatement{Text, Parameters});
  return Query.ExecSQL();
}

TWorksQueryCloser::~TWorksQueryCloser() { Query.Close(); }

TDateTime WorksFieldDate(const TField& Field) { return Field.IsNull() ? 0 : Field.AsDateTime(); }

namespace {
std::mutex& WorksUserNameLock() {
  static std::mutex lock;
  return lock;
}
QString& WorksUserNameSetting() {
  static QString name;
  return name;
}
}  // namespace

QString WorksUserName() {
  std::lock_guard<std::mutex> guard(WorksUserNameLock());
  if (WorksUserNameSetting().isEmpty()) return ComputerName() + u'\\' + UserName();
  return WorksUserNameSetting();
}

void SetWorksUserName(const QString& Name) {
  std::lock_guard<std::mutex> guard(WorksUserNameLock());
  WorksUserNameSetting() = Name;
}

void WriteWorksAuditRow(const QString& Table, int32_t RowID) {
  TADOQuery& q = *WorksModule().ComputeQuery();
  TWorksQueryCloser close{q};
  ExecWorksStatement(q,
                     QStringLiteral("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) VALUES (") +
                         SQLDialect()->SQLNow + QStringLiteral(", :UserName, :TableName, :RowID)"),
                     {{QStringLiteral("UserName"), WorksUserName()},
                      {QStringLiteral("TableName"), Table},
                      {QStringLiteral("RowID"), RowID}});
}

void WorksListIndexError(int32_t Index) {
  throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
}

void FailWorksSave(const QString& Where, const std::exception& e) {
  TNestedTransactionManager& manager = WorksTransactions();
  manager.RollbackAll();
  LogMessage(Where + QString::fromUtf8(e.what()), lpMain);
  const QString errors = manager.ADOConnectionErrors();
  if (!errors.isEmpty())
    LogMessage(QStringLiteral("В данной транзакции произошли следующие ошибки:\n") + errors, lpMain);
  throw;
}

}  // namespace tavex
