#include "db/schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/system/exception.h"

namespace tavex {

QString PostgreSQLSchemaFolder() {
  // The files live beside this source; builds run from the source tree.
  return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("postgresql"));
}

QStringList SchemaFiles(const QString& Folder) {
  QDir dir(Folder);
  QStringList files;
  for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    files << dir.filePath(name);
  return files;
}

void CreateDatabaseSchema(QSqlDatabase& Db, const QString& Folder) {
  const QStringList files = SchemaFiles(Folder);
  if (files.isEmpty()) throw Exception(QStringLiteral("Нет файлов схемы базы данных в папке %1").arg(Folder));
  if (!Db.transaction())
    throw Exception(QStringLiteral("Не удалось начать транзакцию: %1").arg(Db.lastError().text()));
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      Db.rollback();
      throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(path));
    }
    // Without parameters the driver sends the text as one simple query, so
    // a file may hold several statements and function bodies.
    QSqlQuery q(Db);
    if (!q.exec(QString::fromUtf8(file.readAll()))) {
      const QString error = q.lastError().text();
      Db.rollback();
      throw Exception(QStringLiteral("Ошибка в файле схемы %1: %2").arg(QFileInfo(path).fileName(), error));
    }
  }
  if (!Db.commit())
    throw Exception(QStringLiteral("Не удалось сохранить схему базы данных: %1").arg(Db.lastError().text()));
}

}  // namespace tavex
