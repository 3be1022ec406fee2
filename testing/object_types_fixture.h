#pragma once
// Test support: the object types and their characteristics as every new
// database holds them, put back from the schema's own file, so a test that
// changed them (or a suite that emptied them) starts from the real rows.
// (Header only; tests.)

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "db/schema/schema.h"
#include "platform/system/exception.h"

namespace tavex::testing {

inline void RestoreObjectTypeReference(QSqlDatabase Db) {
  QFile file(PostgreSQLSchemaFolder() + QStringLiteral("/055_object_type_reference.sql"));
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("no object type reference in the schema"));
  QStringList statements{QStringLiteral("DELETE FROM Характеристики_типов_объектов"),
                         QStringLiteral("DELETE FROM Справочник_типов_объектов")};
  for (const TSchemaStatement& s : SplitSchemaStatements(QString::fromUtf8(file.readAll()))) statements << s.Text;
  for (const QString& sql : statements) {
    QSqlQuery q(Db);
    if (!q.exec(sql)) throw Exception(sql + QStringLiteral(": ") + q.lastError().text());
  }
}

}  // namespace tavex::testing
