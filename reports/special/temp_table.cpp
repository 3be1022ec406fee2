/*
 * Makes and drops the table a report collects its rows in. The constructor puts one table name
 * into the head, the clause and the name, and the caller builds its statement from these before
 * passing it to Create. Drop acts only after a Create that succeeded, and the destructor calls it
 * for exits by exception.
 */
#include "reports/special/temp_table.h"

#include <QRandomGenerator>

#include "db/dialect/dialect.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

void Execute(const QString& Sql) {
  TADOQuery* q = DBWorkModule->ReportsQuery();
  q->Close();
  q->SetSQL(RewriteObjectTableIdents(Sql));
  q->ExecSQL();
}

}  // namespace

TReportTempTable::TReportTempTable() {
  const auto d = SQLDialect();
  QString table = QStringLiteral("tmp_table");
  if (!d->SQLSelectIntoHead.isEmpty())
    table += QStringLiteral("_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
  FHead = QString(d->SQLSelectIntoHead).replace(QStringLiteral("tmp_table"), table);
  FInto = QString(d->SQLSelectInto).replace(QStringLiteral("tmp_table"), table);
  FName = d->SQLTempPrefix + table;
}

TReportTempTable::~TReportTempTable() {
  try {
    Drop();
  } catch (...) {
    // Dropping after a failure: the failure is what the caller reports.
  }
}

void TReportTempTable::Create(const QString& Sql) {
  Execute(Sql);
  FCreated = true;
}

void TReportTempTable::Drop() {
  if (!FCreated) return;
  // Cleared before the statement runs, so the destructor does not repeat a drop that failed.
  FCreated = false;
  Execute(QStringLiteral("DROP TABLE ") + FName);
}

}  // namespace tavex
