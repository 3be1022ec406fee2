#include "db/schema/schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>
#include <map>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <libpq-fe.h>


#include "db/schema/roles.h"
#include "db/types/object_kinds.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {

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

bool IsLockTimeout(const QSqlError& Error) { return Error.nativeErrorCode() == QLatin1String("55P03"); }

namespace {

// A table or index of the database's search path, by its folded name.
bool RelationExists(QSqlDatabase& db, const QString& name) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("SELECT pg_catalog.to_regclass(?) IS NOT NULL"));
  q.addBindValue(name);
  if (!q.exec() || !q.next())
    throw Exception(QStringLiteral("Не удалось прочитать состав базы данных: %1").arg(q.lastError().text()));
  return q.value(0).toBool();
}

bool HasSystemTables(QSqlDatabase& db) { return RelationExists(db, QStringLiteral("настройки")); }

// A statement gave up waiting for a lock (lock_timeout): the transaction
// is rolled back before the holders are read and named.
TAVEX_EXCEPTION(ESchemaLockTimeout, Exception);

void Exec(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (q.exec(sql)) return;
  if (IsLockTimeout(q.lastError())) throw ESchemaLockTimeout(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
  throw Exception(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
}

// Runs the statements between begin and commit; rolls back and rethrows
// when anything fails. The history's key and every lock after it are
// waited for no longer than the session's lock_timeout, or
// kSchemaLockTimeoutMs where the session set none (the program's own).
template <typename Work>
void InTransaction(QSqlDatabase& db, Work&& work) {
  if (!db.transaction())
    throw Exception(QStringLiteral("Не удалось начать транзакцию: %1").arg(db.lastError().text()));
  try {
    Exec(db, QStringLiteral("SELECT pg_catalog.set_config('lock_timeout', '%1', true) "
                            "WHERE pg_catalog.current_setting('lock_timeout') OPERATOR(pg_catalog.=) '0'")
                 .arg(kSchemaLockTimeoutMs));
    try {
      Exec(db, QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(%1)").arg(kSchemaHistoryLock));
    } catch (const ESchemaLockTimeout& e) {
      throw ESchemaLockTimeout(QStringLiteral("журнал версий схемы занят другой сессией (%1)").arg(e.Message()));
    }
    work();
  } catch (const ESchemaLockTimeout& e) {
    db.rollback();
    const QString holders = LockHoldersText(db);
    throw Exception(QStringLiteral("Схема базы данных не изменена: нужные ей таблицы или журнал версий заняты другими "
                                   "сессиями (%1), и ожидание прервано. Завершите их работу и повторите обновление. "
                                   "Подробности: %2")
                        .arg(holders.isEmpty() ? QStringLiteral("какими - определить не удалось") : holders,
                             e.Message()));
  } catch (...) {
    db.rollback();
    throw;
  }
  if (!db.commit())
    throw Exception(QStringLiteral("Не удалось сохранить схему базы данных: %1").arg(db.lastError().text()));
}

void RunSchemaFileAgain(QSqlDatabase& db, const TSchemaFile& file, const QString& text, const TSchemaFile& then);

// Runs one schema file inside the open transaction; raises Exception with
// the file name, the failing statement with its line, and the server's
// message when it fails. Then: the earlier form of it the database holds
// (RunSchemaFileAgain).

void RunSchemaFile(QSqlDatabase& db, const TSchemaFile& file, const TSchemaFile* then = nullptr) {
  QFile f(file.Path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(file.Path));
  if (then) return RunSchemaFileAgain(db, file, QString::fromUtf8(f.readAll()), *then);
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
  const bool lockTimeout = IsLockTimeout(q.lastError());
  // Run again a statement at a time it would wait as long once more.
  if (lockTimeout) throw ESchemaLockTimeout(QStringLiteral("файл схемы %1: %2").arg(file.Name, error));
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

// A statement's text with its blanks made one, to compare with another.
QString StatementKey(const QString& Text) { return Text.simplified(); }

// Runs over a database that holds the file in its earlier form Then the
// statements the file did not have then, one at a time (the others did
// their work then, and later files may have undone it since): what one
// makes that is there already (a table, an index, a constraint, a column, a
// row of a unique key) stays, and a function is replaced by its text of
// now. Any other failure is raised as RunSchemaFile raises it.
void RunSchemaFileAgain(QSqlDatabase& db, const TSchemaFile& file, const QString& text, const TSchemaFile& then) {
  QSet<QString> had;
  if (!then.Path.isEmpty()) {
    QFile earlier(then.Path);
    if (!earlier.open(QIODevice::ReadOnly))
      throw Exception(QStringLiteral("Не удалось прочитать прежний файл схемы %1").arg(then.Path));
    for (const TSchemaStatement& statement : SplitSchemaStatements(QString::fromUtf8(earlier.readAll())))
      had.insert(StatementKey(statement.Text));
  }
  static const QSet<QString> there{
      QStringLiteral("42P07"),  // duplicate_table (also an index, a sequence, a view)
      QStringLiteral("42710"),  // duplicate_object (a constraint, a trigger)
      QStringLiteral("42701"),  // duplicate_column
      QStringLiteral("23505"),  // unique_violation (a row of the file's)
  };
  static const QRegularExpression createRoutine(QStringLiteral("^CREATE\\s+(FUNCTION|PROCEDURE)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
  QSqlQuery q(db);
  for (const TSchemaStatement& statement : SplitSchemaStatements(text)) {
    if (had.contains(StatementKey(statement.Text))) continue;
    QString sql = statement.Text;
    for (int attempt = 0;; ++attempt) {
      if (!q.exec(QStringLiteral("SAVEPOINT schema_statement")))
        throw Exception(QStringLiteral("Ошибка в файле схемы %1: %2").arg(file.Name, q.lastError().text()));
      if (q.exec(sql)) {
        q.exec(QStringLiteral("RELEASE SAVEPOINT schema_statement"));
        break;
      }
      const QSqlError error = q.lastError();
      if (IsLockTimeout(error)) throw ESchemaLockTimeout(QStringLiteral("файл схемы %1: %2").arg(file.Name, error.text()));
      q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT schema_statement"));
      const QString code = error.nativeErrorCode();
      if (code == QLatin1String("42723") && attempt == 0 && createRoutine.match(sql).hasMatch()) {
        sql = QStringLiteral("CREATE OR REPLACE ") + sql.mid(sql.indexOf(QRegularExpression(QStringLiteral("\\s"))) + 1).trimmed();
        continue;
      }
      if (there.contains(code)) break;
      QString shown = statement.Text.section(QLatin1Char('\n'), 0, 0);
      if (shown.size() > 200) shown = shown.left(200) + QStringLiteral("...");
      throw Exception(QStringLiteral("Ошибка в файле схемы %1, строка %2 (%3): %4")
                          .arg(file.Name)
                          .arg(statement.Line)
                          .arg(shown, error.text()));
    }
  }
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

// The routines the statements of a schema file's text make, by their names
// as written there.
QStringList RoutinesMade(const QString& Text) {
  static const QRegularExpression createRoutine(
      QStringLiteral("^CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:FUNCTION|PROCEDURE)\\s+((?:\"(?:[^\"]|\"\")*\"|[^\\s(\"])+)"),
      QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  for (const TSchemaStatement& statement : SplitSchemaStatements(Text)) {
    const QRegularExpressionMatch m = createRoutine.match(statement.Text);
    if (m.hasMatch()) names << m.captured(1);
  }
  return names;
}

QString SchemaFileText(const QString& Path) {
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(Path));
  return QString::fromUtf8(f.readAll());
}

// A database made before the history holds the routines its files made
// then; a file that made one then may make it no more now, nor any other
// file (a helper folded into its callers): such a routine is dropped, so
// the database holds the routines of a new one. Then: the earlier forms of
// the files the database held; Now: the files it holds now. The names are
// folded by the server, as it folded them making the routines.
void DropRoutinesOfThen(QSqlDatabase& db, const QList<TSchemaFile>& Then, const QList<TSchemaFile>& Now) {
  QStringList then, now;
  for (const TSchemaFile& file : Then)
    if (!file.Path.isEmpty()) then << RoutinesMade(SchemaFileText(file.Path));
  if (then.isEmpty()) return;
  for (const TSchemaFile& file : Now) now << RoutinesMade(SchemaFileText(file.Path));
  QSqlQuery q(db);
  q.prepare(QStringLiteral(
      "WITH written(list, name) AS ("
      " SELECT 1, pg_catalog.parse_ident(t) FROM pg_catalog.unnest(pg_catalog.string_to_array(?, E'\\n')) t"
      " UNION ALL"
      " SELECT 2, pg_catalog.parse_ident(t) FROM pg_catalog.unnest(pg_catalog.string_to_array(?, E'\\n')) t),"
      " named(list, space, name) AS ("
      " SELECT list, CASE WHEN pg_catalog.cardinality(name) > 1 THEN name[1] ELSE pg_catalog.current_schema() END,"
      " name[pg_catalog.cardinality(name)] FROM written)"
      " SELECT pg_catalog.format('DROP ROUTINE %I.%I(%s)', n.nspname, p.proname,"
      " pg_catalog.pg_get_function_identity_arguments(p.oid))"
      " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
      " WHERE (n.nspname::text, p.proname::text) IN (SELECT space, name FROM named WHERE list = 1)"
      " AND (n.nspname::text, p.proname::text) NOT IN (SELECT space, name FROM named WHERE list = 2)"
      " ORDER BY 1"));
  q.addBindValue(then.join(QLatin1Char('\n')));
  q.addBindValue(now.join(QLatin1Char('\n')));
  if (!q.exec()) throw Exception(QStringLiteral("Не удалось прочитать функции прежней схемы: %1").arg(q.lastError().text()));
  QStringList drops;
  while (q.next()) drops << q.value(0).toString();
  for (const QString& drop : drops) {
    QSqlQuery d(db);
    if (!d.exec(drop))
      throw Exception(QStringLiteral("Не удалось удалить функцию прежней схемы (%1): %2").arg(drop, d.lastError().text()));
  }
}

// Makes the history table, inside the history's transaction. A database
// made before it is recognised first (refused unchanged when it cannot be),
// gets the records of the files it holds as they are now, and takes again
// the files it holds in an earlier form, with those it lacks below them.
// Returns how many files ran.
int StartHistory(QSqlDatabase& db, const QString& folder, const QList<TSchemaFile>& files) {
  if (RelationExists(db, QStringLiteral("schemahistory"))) return 0;
  const TSchemaState state = ReadSchemaState(db, folder);
  if (state.Kind == TSchemaState::skUnknown) throw Exception(SchemaUnknownText(state));
  // Ran: false for a file found in a database made before the history,
  // which was run then but not recorded.
  Exec(db, QStringLiteral("CREATE TABLE SchemaHistory (\n"
                          "  Version integer PRIMARY KEY,\n"
                          "  FileName varchar(255) NOT NULL,\n"
                          "  Checksum varchar(64) NOT NULL,\n"
                          "  AppliedAt timestamp NOT NULL DEFAULT localtimestamp,\n"
                          "  Ran boolean NOT NULL DEFAULT true\n"
                          ")"));
  if (state.Kind != TSchemaState::skUnrecorded) return 0;
  QSet<int> pending;
  for (const TSchemaFile& file : state.Pending) pending.insert(file.Number);
  QHash<int, TSchemaFile> then;
  int lastRerun = 0;
  for (const TSchemaFile& file : state.Rerun) {
    then.insert(file.Number, file);
    lastRerun = std::max(lastRerun, file.Number);
  }
  int ran = 0;
  for (const TSchemaFile& file : files) {
    if (!pending.contains(file.Number)) {
      RecordFile(db, file, false);
    } else if (file.Number <= lastRerun) {
      // A file it lacks below them may make what the earlier forms made
      // (functions moved between files): it runs as over an empty form.
      const auto t = then.constFind(file.Number);
      const TSchemaFile none;
      RunSchemaFile(db, file, t == then.constEnd() ? &none : &*t);
      RecordFile(db, file, true);
      ++ran;
    }
  }
  // Before the files it lacks above them run: one of those may make a
  // routine of a name the files of then used.
  QList<TSchemaFile> held;
  for (const TSchemaFile& file : files)
    if (!pending.contains(file.Number) || file.Number <= lastRerun) held.append(file);
  DropRoutinesOfThen(db, state.Rerun, held);
  return ran;
}

int ApplySchemaFiles(QSqlDatabase& db, const QString& folder) {
  const QList<TSchemaFile> files = SchemaHistoryFiles(folder);
  if (files.isEmpty()) throw Exception(QStringLiteral("Нет файлов схемы базы данных в папке %1").arg(folder));
  // The files run in starting the history count with the others.
  int applied = 0;
  InTransaction(db, [&] { applied = StartHistory(db, folder, files); });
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

QString EarlierSchemaStatesPath() { return QStringLiteral(":/tavex/schema/earlier/states.txt"); }
QString EarlierSchemaFilesFolder() { return QStringLiteral(":/tavex/schema/earlier/files"); }

namespace {

QString SignatureDigest(const QStringList& Lines) {
  return QString::fromLatin1(
      QCryptographicHash::hash(Lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// "1-3,7" -> 1, 2, 3, 7.
QList<int> StatePlaces(QStringView Ranges) {
  QList<int> places;
  for (QStringView range : Ranges.split(QLatin1Char(','))) {
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    const int first = range.left(dash < 0 ? range.size() : dash).toInt();
    const int last = dash < 0 ? first : range.mid(dash + 1).toInt();
    for (int n = first; n <= last; ++n) places.append(n);
  }
  return places;
}

QStringList ReadStateLines(const QString& Path) {
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Не удалось прочитать описание прежних схем %1").arg(Path));
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The words a user reads for a line's kind.
QString SignatureLineText(const QString& Line) {
  static const QHash<QString, QString> kinds{
      {QStringLiteral("table"), QStringLiteral("таблица")},       {QStringLiteral("column"), QStringLiteral("столбец")},
      {QStringLiteral("view"), QStringLiteral("представление")},
      {QStringLiteral("sequence"), QStringLiteral("последовательность")}, {QStringLiteral("index"), QStringLiteral("индекс")},
      {QStringLiteral("constraint"), QStringLiteral("ограничение")}, {QStringLiteral("trigger"), QStringLiteral("триггер")},
      {QStringLiteral("function"), QStringLiteral("функция")},    {QStringLiteral("type"), QStringLiteral("тип")},
  };
  const QString kind = Line.section(QLatin1Char(' '), 0, 0);
  // The name runs to the digest, the last word (a function's name holds blanks).
  QString name = Line.section(QLatin1Char(' '), 1);
  if (kind != QLatin1String("sequence") && kind != QLatin1String("type")) name = name.section(QLatin1Char(' '), 0, -2);
  return kinds.value(kind, kind) + QLatin1Char(' ') + name;
}

// What the schema of Lines has that the nearest earlier state has not, what
// it lacks, and what it holds otherwise, as the user reads it.
QString NearestDifferences(const QStringList& Lines) {
  const QStringList stateLines = ReadStateLines(EarlierSchemaStatesPath());
  QStringList labels;
  QHash<int, QSet<QString>> held;  // place -> lines
  for (const QString& line : stateLines) {
    if (line.startsWith(QLatin1String("state "))) {
      labels << line.section(QLatin1Char(' '), 1, 1);
    } else if (line.startsWith(QLatin1String("item "))) {
      const QString item = line.section(QLatin1Char(' '), 2);
      for (int place : StatePlaces(QStringView(line).mid(5, line.indexOf(QLatin1Char(' '), 5) - 5)))
        held[place].insert(item);
    }
  }
  const QSet<QString> have(Lines.begin(), Lines.end());
  int nearest = 0;
  qsizetype fewest = -1;
  for (auto it = held.constBegin(); it != held.constEnd(); ++it) {
    const qsizetype differ = (have - *it).size() + (*it - have).size();
    if (fewest < 0 || differ < fewest || (differ == fewest && it.key() < nearest)) {
      fewest = differ;
      nearest = it.key();
    }
  }
  if (nearest < 1 || nearest > labels.size()) return QString();
  // A line of one name on both sides is an object defined otherwise.
  auto nameOf = [](const QString& line) { return SignatureLineText(line); };
  QHash<QString, QString> theirs;
  for (const QString& line : held.value(nearest)) theirs.insert(nameOf(line), line);
  QStringList extra, missing, other;
  for (const QString& line : have - held.value(nearest)) {
    if (theirs.contains(nameOf(line)))
      other << nameOf(line);
    else
      extra << nameOf(line);
  }
  QSet<QString> ours;
  for (const QString& line : Lines) ours.insert(nameOf(line));
  for (const QString& line : held.value(nearest) - have)
    if (!ours.contains(nameOf(line))) missing << nameOf(line);
  // The columns of a table that is extra or missing as a whole go without
  // saying; those of a table defined otherwise are named beside it.
  const QString table = QStringLiteral("таблица "), column = QStringLiteral("столбец ");
  QSet<QString> whole;
  for (const QStringList* names : {&extra, &missing})
    for (const QString& name : *names)
      if (name.startsWith(table)) whole.insert(name.mid(table.size()));
  for (QStringList* names : {&extra, &missing, &other})
    names->removeIf([&](const QString& name) {
      return name.startsWith(column) && whole.contains(name.mid(column.size()).section(QLatin1Char('.'), 0, 0));
    });
  auto listed = [](QStringList names) {
    names.sort();
    const qsizetype shown = std::min<qsizetype>(names.size(), 10);
    QString text = names.mid(0, shown).join(QStringLiteral(", "));
    if (names.size() > shown) text += QStringLiteral(" и ещё %1").arg(names.size() - shown);
    return text;
  };
  const QString label = labels[nearest - 1];
  QString text = label.startsWith(QLatin1String("to-"))
                     ? QStringLiteral("Ближе всего к ней схема файлов до %1").arg(label.mid(3))
                     : QStringLiteral("Ближе всего к ней схема версии %1").arg(label);
  QStringList parts;
  if (!extra.isEmpty()) parts << QStringLiteral("лишние: ") + listed(extra);
  if (!missing.isEmpty()) parts << QStringLiteral("нет: ") + listed(missing);
  if (!other.isEmpty()) parts << QStringLiteral("иначе определены: ") + listed(other);
  return text + QStringLiteral("; отличия - ") + parts.join(QStringLiteral("; ")) + QLatin1Char('.');
}

}  // namespace

QList<TEarlierSchemaState> EarlierSchemaStates(const QString& Path) {
  QList<TSchemaFile> files;
  QList<TEarlierSchemaState> states;
  for (const QString& line : ReadStateLines(Path)) {
    const QStringList words = line.split(QLatin1Char(' '));
    if (words[0] == QLatin1String("file") && words.size() == 4) {
      TSchemaFile file;
      file.Number = words[1].toInt();
      file.Name = words[2];
      file.Checksum = words[3];
      files.append(file);
    } else if (words[0] == QLatin1String("state") && words.size() == 4) {
      TEarlierSchemaState state;
      state.Label = words[1];
      state.Signature = words[2];
      for (int place : StatePlaces(words[3])) {
        if (place < 1 || place > files.size())
          throw Exception(QStringLiteral("Описание прежних схем %1 повреждено: %2").arg(Path, line));
        state.Files.append(files[place - 1]);
      }
      states.append(state);
    } else if (words[0] == QLatin1String("item")) {
      break;  // the lines of the schemas follow; read only to tell differences
    }
  }
  return states;
}

QStringList SchemaSignature(QSqlDatabase& Db) {
  static const QString sql = [] {
    QFile f(QStringLiteral(":/tavex/schema/earlier/signature.sql"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }();
  if (sql.isEmpty()) throw Exception(QStringLiteral("Не удалось прочитать запрос состава схемы"));
  // The server writes a name back qualified or not by the search path: the
  // lines are read with the schema public alone on it, as they were made.
  QSqlQuery q(Db);
  if (!q.exec(QStringLiteral("SELECT pg_catalog.current_setting('search_path')")) || !q.next())
    throw Exception(QStringLiteral("Не удалось прочитать состав схемы: %1").arg(q.lastError().text()));
  const QString path = q.value(0).toString();
  auto setPath = [&](const QString& value) {
    QSqlQuery s(Db);
    s.prepare(QStringLiteral("SELECT pg_catalog.set_config('search_path', ?, false)"));
    s.addBindValue(value);
    return s.exec();
  };
  if (!setPath(QStringLiteral("public")))
    throw Exception(QStringLiteral("Не удалось прочитать состав схемы: %1").arg(Db.lastError().text()));
  QStringList lines;
  const bool read = q.exec(sql);
  const QString error = q.lastError().text();
  while (read && q.next()) lines << q.value(0).toString();
  q.finish();
  setPath(path);
  if (!read) throw Exception(QStringLiteral("Не удалось прочитать состав схемы: %1").arg(error));
  std::sort(lines.begin(), lines.end());
  return lines;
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
    const QStringList lines = SchemaSignature(Db);
    const QString signature = SignatureDigest(lines);
    const QList<TEarlierSchemaState> earlier = EarlierSchemaStates();
    const auto it = std::find_if(earlier.begin(), earlier.end(),
                                 [&](const TEarlierSchemaState& e) { return e.Signature == signature; });
    if (it == earlier.end()) {
      state.Kind = TSchemaState::skUnknown;
      state.Differences = NearestDifferences(lines);
      return state;
    }
    state.Kind = TSchemaState::skUnrecorded;
    state.Earlier = it->Label;
    QHash<int, QString> held;  // number now -> checksum then
    for (const TSchemaFile& file : it->Files) {
      held.insert(file.Number, file.Checksum);
      state.Version = std::max(state.Version, file.Number);
    }
    for (const TSchemaFile& file : files) {
      const auto h = held.constFind(file.Number);
      if (h != held.constEnd() && *h == file.Checksum) continue;
      state.Pending.append(file);
      if (h == held.constEnd()) continue;
      for (TSchemaFile then : it->Files)
        if (then.Number == file.Number) {
          then.Path = QStringLiteral("%1/%2.%3.sql").arg(EarlierSchemaFilesFolder(), then.Name.chopped(4), then.Checksum.left(8));
          state.Rerun.append(then);
        }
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
  if (state.Kind == TSchemaState::skUnknown) throw Exception(SchemaUnknownText(state));
  if (state.Newer()) throw Exception(SchemaNewerText(state));
  if (state.Pending.isEmpty() && state.Kind == TSchemaState::skRecorded) return 0;
  return ApplySchemaFiles(Db, Folder);
}

namespace {

// The libpq connection under Qt's PostgreSQL driver; null for another driver.
PGconn* PostgreSQLConnection(const QSqlDatabase& Db) {
  const QVariant handle = Db.driver() ? Db.driver()->handle() : QVariant();
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

}  // namespace

int UpdateDatabaseSchemaWaiting(QSqlDatabase& Db, const std::function<bool()>& Wait, const QString& Folder) {
  static std::atomic<int> counter{0};
  const QString source = Db.connectionName();
  const QString name = QStringLiteral("tavex_schema_update_%1").arg(++counter);
  std::mutex lock;
  std::condition_variable ended;
  PGcancel* cancel = nullptr;
  bool done = false;
  bool stop = false;
  int applied = 0;
  std::exception_ptr failure;
  // A connection belongs to the thread that opened it: the worker opens,
  // uses and closes its own.
  std::thread worker([&] {
    try {
      QSqlDatabase db = QSqlDatabase::cloneDatabase(source, name);
      if (!db.open())
        throw Exception(QStringLiteral("Не удалось подключиться к базе данных: %1").arg(db.lastError().text()));
      {
        const std::lock_guard<std::mutex> guard(lock);
        if (PGconn* conn = PostgreSQLConnection(db)) cancel = PQgetCancel(conn);
        if (stop) throw Exception(QStringLiteral("отменено"));
      }
      applied = UpdateDatabaseSchema(db, Folder);
      db.close();
    } catch (...) {
      failure = std::current_exception();
    }
    QSqlDatabase::removeDatabase(name);
    const std::lock_guard<std::mutex> guard(lock);
    if (cancel) PQfreeCancel(cancel);
    cancel = nullptr;
    done = true;
    ended.notify_all();
  });
  bool cancelled = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(lock);
      if (ended.wait_for(guard, std::chrono::milliseconds(50), [&] { return done; })) break;
    }
    if (!cancelled && Wait && !Wait()) cancelled = true;
    if (cancelled) {
      const std::lock_guard<std::mutex> guard(lock);
      stop = true;
      char error[256];
      if (cancel) PQcancel(cancel, error, sizeof error);
    }
  }
  worker.join();
  if (failure && cancelled) {
    QString why;
    try {
      std::rethrow_exception(failure);
    } catch (const Exception& e) {
      why = e.Message();
    } catch (...) {
    }
    throw Exception(QStringLiteral("Обновление отменено пользователем (%1)").arg(why));
  }
  if (failure) std::rethrow_exception(failure);
  return applied;
}

QString SchemaNewerText(const TSchemaState& State) {
  return QStringLiteral("База данных новее программы: версия её схемы %1, а программа знает версии до %2. "
                        "Запись в базу данных запрещена: для работы с ней нужна программа со схемой версии %1 или новее.")
      .arg(State.Version)
      .arg(State.ProgramVersion);
}

QString SchemaUnknownText(const TSchemaState& State) {
  return QStringLiteral("В базе данных есть таблицы системы, но нет журнала версий схемы (таблицы SchemaHistory), "
                        "и её схема не совпадает ни с одной схемой прежних версий программы: какие файлы схемы "
                        "в ней есть, определить нельзя. %1 База данных не изменена. Обновите её вручную или "
                        "создайте заново.")
      .arg(State.Differences);
}

const QString kReportRoleName = QStringLiteral("tavex_report");

void GrantReportRole(QSqlDatabase& Db) {
  const QString path = PostgreSQLSchemaFolder() + QStringLiteral("/054_report_role.sql");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Не удалось прочитать файл схемы %1").arg(path));
  QSqlQuery q(Db);
  if (!q.exec(QString::fromUtf8(file.readAll())))
    throw Exception(QStringLiteral("Ошибка в файле схемы %1: %2").arg(QFileInfo(path).fileName(), q.lastError().text()));
  RestrictDatabaseRights(Db);
}

bool IsValidDatabaseName(const QString& Name) {
  static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
  return name.match(Name).hasMatch();
}

}  // namespace tavex
