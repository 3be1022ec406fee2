#include "db/schema/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>

#include "db/schema/roles.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

// A private Qt connection to one database of the server, removed again.
// The administrator's sessions look names up in the catalogue alone, set
// by the connection before any statement (so also before the driver's own
// and whatever search path the database's owner gave the database): a
// function or operator another role made cannot stand in for the
// catalogue's and run with the superuser's rights.
class TServerSession {
 public:
  enum TRole { Administrator, Owner };
  TServerSession(const TSchemaServer& server, const QString& database, TRole role) {
    static std::atomic<int> counter{0};
    FName = QStringLiteral("tavex_schema_%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), FName);
    db.setHostName(server.Host);
    db.setPort(server.Port);
    db.setUserName(server.User);
    db.setDatabaseName(database);
    if (role == Administrator) db.setConnectOptions(QStringLiteral("options=-csearch_path=pg_catalog,pg_temp"));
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
      statements.append({piece.mid(first).trimmed(), int(QStringView(Text).left(start + first).count(QLatin1Char('\n'))) + 1});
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

const int kUnrecordedSchemaVersions[2] = {53, 56};

const TSchemaRename kSchemaRenames[2] = {
    {"039_meter_limits.sql", "042_meter_limits.sql"},
    {"039_party_deletes.sql", "043_party_deletes.sql"},
};

namespace {

// A table or index of the database's search path, by its folded name.
bool RelationExists(QSqlDatabase& db, const QString& name) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
  q.addBindValue(name);
  if (!q.exec() || !q.next())
    throw Exception(QStringLiteral("Не удалось прочитать состав базы данных: %1").arg(q.lastError().text()));
  return q.value(0).toBool();
}

bool HasSystemTables(QSqlDatabase& db) { return RelationExists(db, QStringLiteral("настройки")); }

// The version of a database made before the history: the highest of
// kUnrecordedSchemaVersions whose mark it holds; 0 for none.
int UnrecordedVersion(QSqlDatabase& db) {
  static const char* const marks[] = {
      "EXISTS (SELECT 1 FROM pg_constraint WHERE conrelid = to_regclass('урза_тт') AND contype = 'f' AND condeferrable)",
      "to_regclass('архив_изменений_запись') IS NOT NULL",
  };
  int version = 0;
  for (int i = 0; i < 2; ++i) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ") + QString::fromUtf8(marks[i])) || !q.next())
      throw Exception(QStringLiteral("Не удалось прочитать состав базы данных: %1").arg(q.lastError().text()));
    if (q.value(0).toBool()) version = kUnrecordedSchemaVersions[i];
  }
  return version;
}

void Exec(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) throw Exception(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

// Runs the statements between begin and commit; rolls back and rethrows
// when anything fails.
template <typename Work>
void InTransaction(QSqlDatabase& db, Work&& work) {
  if (!db.transaction())
    throw Exception(QStringLiteral("Не удалось начать транзакцию: %1").arg(db.lastError().text()));
  try {
    Exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kSchemaHistoryLock));
    work();
  } catch (...) {
    db.rollback();
    throw;
  }
  if (!db.commit())
    throw Exception(QStringLiteral("Не удалось сохранить схему базы данных: %1").arg(db.lastError().text()));
}

// Runs one schema file inside the open transaction; raises Exception with
// the file name, the failing statement with its line, and the server's
// message when it fails.
void RunSchemaFile(QSqlDatabase& db, const TSchemaFile& file) {
  QFile f(file.Path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(file.Path));
  // Without parameters the driver sends the text as one simple query, so
  // a file may hold several statements and function bodies. The driver
  // answers for the first of them only (a later failure shows as a spoiled
  // transaction), and not which one failed: then the file is run again a
  // statement at a time from its savepoint to find it.
  const QString text = QString::fromUtf8(f.readAll());
  QSqlQuery q(db);
  if (q.exec(QStringLiteral("SAVEPOINT schema_file")) && q.exec(text) &&
      q.exec(QStringLiteral("RELEASE SAVEPOINT schema_file")))
    return;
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
  throw Exception(QStringLiteral("Ошибка в файле схемы %1%2: %3").arg(file.Name, where, error));
}

void RecordFile(QSqlDatabase& db, const TSchemaFile& file, bool ran) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO SchemaHistory (Version, FileName, Checksum, Ran) VALUES (?, ?, ?, ?)"));
  q.addBindValue(file.Number);
  q.addBindValue(file.Name);
  q.addBindValue(file.Checksum);
  q.addBindValue(ran);
  if (!q.exec())
    throw Exception(QStringLiteral("Не удалось записать файл схемы %1 в журнал версий: %2").arg(file.Name, q.lastError().text()));
}

// Makes the history table; a database made before it gets the records of
// the files it holds. Inside the history's transaction.
void StartHistory(QSqlDatabase& db, const QList<TSchemaFile>& files) {
  if (RelationExists(db, QStringLiteral("schemahistory"))) return;
  const int unrecorded = HasSystemTables(db) ? UnrecordedVersion(db) : -1;
  if (unrecorded == 0) throw Exception(SchemaUnknownText());
  // Ran: false for a file found in a database made before the history,
  // which was run then but not recorded.
  Exec(db, QStringLiteral("CREATE TABLE SchemaHistory (\n"
                          "  Version integer PRIMARY KEY,\n"
                          "  FileName varchar(255) NOT NULL,\n"
                          "  Checksum varchar(64) NOT NULL,\n"
                          "  AppliedAt timestamp NOT NULL DEFAULT localtimestamp,\n"
                          "  Ran boolean NOT NULL DEFAULT true\n"
                          ")"));
  for (const TSchemaFile& file : files)
    if (file.Number <= unrecorded) RecordFile(db, file, false);
}

int ApplySchemaFiles(QSqlDatabase& db, const QString& folder) {
  const QList<TSchemaFile> files = SchemaHistoryFiles(folder);
  if (files.isEmpty()) throw Exception(QStringLiteral("Нет файлов схемы базы данных в папке %1").arg(folder));
  InTransaction(db, [&] { StartHistory(db, files); });
  int applied = 0;
  for (const TSchemaFile& file : files) {
    InTransaction(db, [&] {
      // Read under the lock: another session may have run it meanwhile.
      QSqlQuery q(db);
      q.prepare(QStringLiteral("SELECT 1 FROM SchemaHistory WHERE Version = ?"));
      q.addBindValue(file.Number);
      if (!q.exec()) throw Exception(QStringLiteral("Не удалось прочитать журнал версий схемы: %1").arg(q.lastError().text()));
      if (q.next()) return;
      RunSchemaFile(db, file);
      RecordFile(db, file, true);
      ++applied;
    });
  }
  return applied;
}

}  // namespace

QList<TSchemaFile> SchemaHistoryFiles(const QString& Folder) {
  static const QRegularExpression numbered(QStringLiteral("^(\\d+)_"));
  QList<TSchemaFile> files;
  for (const QString& path : SchemaFiles(Folder)) {
    TSchemaFile file;
    file.Path = path;
    file.Name = QFileInfo(path).fileName();
    const QRegularExpressionMatch m = numbered.match(file.Name);
    if (!m.hasMatch()) throw Exception(QStringLiteral("Имя файла схемы %1 не начинается с номера").arg(file.Name));
    file.Number = m.captured(1).toInt();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(path));
    file.Checksum = QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    files.append(file);
  }
  // Names sort as numbers only at equal widths ("1000_" before "999_").
  std::stable_sort(files.begin(), files.end(), [](const TSchemaFile& a, const TSchemaFile& b) { return a.Number < b.Number; });
  for (qsizetype i = 1; i < files.size(); ++i)
    if (files[i - 1].Number == files[i].Number)
      throw Exception(QStringLiteral("У файлов схемы %1 и %2 один номер").arg(files[i - 1].Name, files[i].Name));
  return files;
}

int SchemaVersion(const QString& Folder) {
  const QList<TSchemaFile> files = SchemaHistoryFiles(Folder);
  return files.isEmpty() ? 0 : files.last().Number;
}

TSchemaState ReadSchemaState(QSqlDatabase& Db, const QString& Folder) {
  const QList<TSchemaFile> files = SchemaHistoryFiles(Folder);
  TSchemaState state;
  state.ProgramVersion = files.isEmpty() ? 0 : files.last().Number;
  if (RelationExists(Db, QStringLiteral("schemahistory"))) {
    state.Kind = TSchemaState::skRecorded;
    QSqlQuery q(Db);
    if (!q.exec(QStringLiteral("SELECT Version, FileName, Checksum FROM SchemaHistory ORDER BY Version")))
      throw Exception(QStringLiteral("Не удалось прочитать журнал версий схемы: %1").arg(q.lastError().text()));
    QHash<int, std::pair<QString, QString>> recorded;
    while (q.next()) {
      recorded.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString().trimmed()});
      state.Version = q.value(0).toInt();
    }
    for (const TSchemaFile& file : files) {
      const auto it = recorded.constFind(file.Number);
      if (it == recorded.constEnd())
        state.Pending.append(file);
      else if (it->first != file.Name || it->second != file.Checksum)
        state.Changed.append(file.Name);
    }
  } else if (HasSystemTables(Db)) {
    if (const int version = UnrecordedVersion(Db)) {
      state.Kind = TSchemaState::skUnrecorded;
      state.Version = version;
      for (const TSchemaFile& file : files)
        if (file.Number > version) state.Pending.append(file);
    } else {
      state.Kind = TSchemaState::skUnknown;
    }
  } else {
    state.Kind = TSchemaState::skEmpty;
    state.Pending = files;
  }
  return state;
}

void CreateDatabaseSchema(QSqlDatabase& Db, const QString& Folder) { ApplySchemaFiles(Db, Folder); }

int UpdateDatabaseSchema(QSqlDatabase& Db, const QString& Folder) {
  const TSchemaState state = ReadSchemaState(Db, Folder);
  if (state.Kind == TSchemaState::skUnknown) throw Exception(SchemaUnknownText());
  if (state.Newer()) throw Exception(SchemaNewerText(state));
  if (state.Pending.isEmpty() && state.Kind == TSchemaState::skRecorded) return 0;
  return ApplySchemaFiles(Db, Folder);
}

QString SchemaNewerText(const TSchemaState& State) {
  return QStringLiteral("База данных новее программы: версия её схемы %1, а программа знает версии до %2. "
                        "Запись в базу данных запрещена: для работы с ней нужна программа со схемой версии %1 или новее.")
      .arg(State.Version)
      .arg(State.ProgramVersion);
}

QString SchemaUnknownText() {
  return QStringLiteral("В базе данных есть таблицы системы, но нет журнала версий схемы (таблицы SchemaHistory), "
                        "и она не похожа на базу данных прежней версии программы: какие файлы схемы в ней есть, "
                        "определить нельзя. Обновите её вручную или создайте заново.");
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
    TServerSession admin(Server, QStringLiteral("postgres"), TServerSession::Administrator);
    if (ownRole) {
      QSqlDatabase db = admin.Db();
      CreateServerRoles(db);
    }
    // The database's owner is read here, where the owner of the database
    // controls nothing.
    QSqlQuery exists(admin.Db());
    exists.prepare(QStringLiteral("SELECT pg_catalog.pg_get_userbyid(datdba) FROM pg_catalog.pg_database "
                                  "WHERE datname OPERATOR(pg_catalog.=) ?"));
    exists.addBindValue(Name);
    if (!exists.exec()) throw Exception(exists.lastError().text());
    if (exists.next()) {
      if (IfMissing) {
        // A database made before the system had its own role. One the owner
        // has already was given whole (the database and its objects in one
        // transaction) or made by it: the superuser does not enter it.
        if (ownRole && exists.value(0).toString() != owner.User) {
          TServerSession session(Server, Name, TServerSession::Administrator);
          QSqlDatabase db = session.Db();
          GiveDatabaseToOwner(db, owner.User);
        }
        TServerSession session(owner, Name, TServerSession::Owner);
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
    TServerSession session(owner, Name, TServerSession::Owner);
    QSqlDatabase db = session.Db();
    CreateDatabaseSchema(db);
  } catch (...) {
    // A database without its schema would be taken for a made one next time.
    try {
      TServerSession admin(Server, QStringLiteral("postgres"), TServerSession::Administrator);
      Run(admin.Db(), QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Name));
    } catch (...) {
    }
    throw;
  }
  return true;
}

TSchemaUpdate CreateOrUpdateSchemaDatabase(const TSchemaServer& Server, const QString& Name) {
  TSchemaUpdate result;
  result.Created = CreateSchemaDatabase(Server, Name, true);
  // Later files run as the owner, so what they make is the owner's too.
  TSchemaServer owner = Server;
  if (!Server.Owner.isEmpty()) owner.User = Server.Owner;
  TServerSession session(owner, Name, TServerSession::Owner);
  QSqlDatabase db = session.Db();
  if (!result.Created) result.Applied = UpdateDatabaseSchema(db);
  const TSchemaState state = ReadSchemaState(db);
  result.Version = state.Version;
  result.Changed = state.Changed;
  return result;
}

}  // namespace tavex
