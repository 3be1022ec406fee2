#pragma once
// Test support: the object types and their characteristics as every new
// database holds them, put back from the schema's own file, so a test that
// changed them (or a suite that emptied them) starts from the real rows.
// (Header only; tests.)

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <initializer_list>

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

// A test's start on the suite's database: Tables emptied in the order given
// (rows that refer to objects before the objects), then the object types put
// back.
inline void EmptyTablesAndRestoreObjectTypes(QSqlDatabase Db, std::initializer_list<const char*> Tables) {
  for (const char* t : Tables) {
    const QString sql = QStringLiteral("DELETE FROM ") + QString::fromUtf8(t);
    QSqlQuery q(Db);
    if (!q.exec(sql)) throw Exception(sql + QStringLiteral(": ") + q.lastError().text());
  }
  RestoreObjectTypeReference(Db);
}

}  // namespace tavex::testing
