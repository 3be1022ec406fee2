#include "db/schema/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "db/schema/roles.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

// A private Qt connection to one database of the server, removed again.
class TServerSession {
 public:
  TServerSession(const TSchemaServer& server, const QString& database) {
    static std::atomic<int> counter{0};
    FName = QStringLiteral("tavex_schema_%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FName);
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setDatabaseName(database);
    if (!db.open())
      throw Exception(QStringLiteral("Не удалось подключиться к базе данных %1: %2").arg(database, db.lastError().text()));
  }
  ~TServerSession() {
    { QSqlDatabase::database(FName, false).close(); }
    QSqlDatabase::removeDatabase(FName);
  }
  QSqlDatabase Db() const { return QSqlDatabase::database(FName, false); }

 private:
  QString FName;
};

void Run(QSqlDatabase db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) throw Exception(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

}  // namespace

QList<TSchemaStatement> SplitSchemaStatements(const QString& Text) {
  QList<TSchemaStatement> statements;
  qsizetype start = 0;
  auto add = [&](qsizetype end) {
    const QString piece = Text.mid(start, end - start);
    // A statement starts at its first character that is neither blank nor
    // comment; a piece of only those is no statement.
    qsizetype first = -1;
    ScanSQLCode(piece, [&](qsizetype i) -> qsizetype {
      if (first < 0 && !piece[i].isSpace()) first = i;
      return first < 0 ? 0 : piece.size() - i;
    });
    if (first >= 0)
      statements.append({piece.trimmed(), int(QStringView(Text).left(start + first).count(QLatin1Char('\n'))) + 1});
  };
  ScanSQLCode(Text, [&](qsizetype i) -> qsizetype {
    if (Text[i] == QLatin1Char(';')) {
      add(i);
      start = i + 1;
    }
    return 0;
  });
  add(Text.size());
  return statements;
}

QString PostgreSQLSchemaFolder() { return QStringLiteral(":/tavex/schema/postgresql"); }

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
    // a file may hold several statements and function bodies. The driver
    // answers for the first of them only (a later failure shows as a spoiled
    // transaction), and not which one failed: then the file is run again a
    // statement at a time from its savepoint to find it.
    const QString text = QString::fromUtf8(file.readAll());
    QSqlQuery q(Db);
    if (!q.exec(QStringLiteral("SAVEPOINT schema_file")) || !q.exec(text) ||
        !q.exec(QStringLiteral("RELEASE SAVEPOINT schema_file"))) {
      QString error = q.lastError().text();
      QString where;
      if (q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT schema_file"))) {
        for (const TSchemaStatement& statement : SplitSchemaStatements(text)) {
          if (q.exec(statement.Text)) continue;
          error = q.lastError().text();
          QString shown = statement.Text.section(QLatin1Char('\n'), 0, 0);
          if (shown.size() > 200) shown = shown.left(200) + QStringLiteral("...");
          where = QStringLiteral(", строка %1 (%2)").arg(statement.Line).arg(shown);
          break;
        }
      }
      Db.rollback();
      throw Exception(QStringLiteral("Ошибка в файле схемы %1%2: %3").arg(QFileInfo(path).fileName(), where, error));
    }
  }
  if (!Db.commit())
    throw Exception(QStringLiteral("Не удалось сохранить схему базы данных: %1").arg(Db.lastError().text()));
}

const QString kReportRoleName = QStringLiteral("tavex_report");

void GrantReportRole(QSqlDatabase& Db) {
  const QString path = PostgreSQLSchemaFolder() + QStringLiteral("/054_report_role.sql");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(path));
  QSqlQuery q(Db);
  if (!q.exec(QString::fromUtf8(file.readAll())))
    throw Exception(QStringLiteral("Ошибка в файле схемы %1: %2").arg(QFileInfo(path).fileName(), q.lastError().text()));
}

bool IsValidDatabaseName(const QString& Name) {
  static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
  return name.match(Name).hasMatch();
}

bool CreateSchemaDatabase(const TSchemaServer& Server, const QString& Name, bool IfMissing) {
  // Checked before any connection: the name goes into CREATE DATABASE, which
  // takes no parameters.
  if (!IsValidDatabaseName(Name))
    throw Exception(QStringLiteral("Недопустимое имя базы данных: '%1' (допустимы латинские буквы, цифры и _, "
                                   "первой не цифра, не длиннее 63 знаков)")
                        .arg(Name));
  // The administrator makes the roles and the database; the owner loads it.
  TSchemaServer owner = Server;
  if (!Server.Owner.isEmpty()) owner.User = Server.Owner;
  const bool ownRole = owner.User != Server.User;
  if (ownRole && (!IsValidDatabaseName(owner.User) || owner.User != owner.User.toLower()))
    throw Exception(QStringLiteral("Недопустимое имя роли: '%1'").arg(owner.User));
  {
    TServerSession admin(Server, QStringLiteral("postgres"));
    if (ownRole) {
      QSqlDatabase db = admin.Db();
      CreateServerRoles(db);
    }
    QSqlQuery exists(admin.Db());
    exists.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    exists.addBindValue(Name);
    if (!exists.exec()) throw Exception(exists.lastError().text());
    if (exists.next()) {
      if (IfMissing) {
        if (ownRole) {
          // A database made before the system had its own role.
          TServerSession session(Server, Name);
          QSqlDatabase db = session.Db();
          GiveDatabaseToOwner(db, owner.User);
        }
        TServerSession session(owner, Name);
        QSqlDatabase db = session.Db();
        GrantReportRole(db);
        return false;
      }
      throw Exception(QStringLiteral("База данных %1 уже существует").arg(Name));
    }
    Run(admin.Db(), ownRole ? QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(Name, owner.User)
                            : QStringLiteral("CREATE DATABASE %1").arg(Name));
  }
  try {
    TServerSession session(owner, Name);
    QSqlDatabase db = session.Db();
    CreateDatabaseSchema(db);
  } catch (...) {
    // A database without its schema would be taken for a made one next time.
    try {
      TServerSession admin(Server, QStringLiteral("postgres"));
      Run(admin.Db(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Name));
    } catch (...) {
    }
    throw;
  }
  return true;
}

}  // namespace tavex
