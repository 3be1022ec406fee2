/*
 * Makes throwaway Firebird databases by piping SQL into an isql-fb child process. The first
 * MakeFirebirdDatabase call sets up the shared folder and the engine's environment through
 * RunFolder, and later calls reuse both.
 */
#include "testing/firebird_fixture.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tavex::testing {
namespace {

// The run's folder; the engine's lock and temporary folders live inside it,
// set before the first database is made or opened in this process.
QTemporaryDir& RunFolder() {
  static QTemporaryDir* dir = [] {
    auto* d = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tavex-firebird-XXXXXX"));
    QDir(d->path()).mkpath(QStringLiteral("lock"));
    QDir(d->path()).mkpath(QStringLiteral("tmp"));
    // The isql-fb child processes inherit these variables from this process.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(d->filePath(QStringLiteral("lock"))));
    qputenv("FIREBIRD_TMP", QFile::encodeName(d->filePath(QStringLiteral("tmp"))));
    // Deleting the QTemporaryDir removes the folder with its contents; a plain static pointer
    // would leave it on disk.
    std::atexit([] { delete dir; });
    std::fprintf(stderr, "firebird fixture: embedded engine in %s (no server process)\n", qPrintable(d->path()));
    return d;
  }();
  return *dir;
}

}  // namespace

bool HaveFirebird() {
  return !QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty() &&
         QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"));
}

QString MakeFirebirdDatabase(const QString& Name, const QString& Script) {
  const QString file = RunFolder().filePath(Name + QStringLiteral(".fdb"));
  // CREATE DATABASE refuses an existing file, so using a Name again replaces the earlier database.
  QFile::remove(file);
  QString text = QStringLiteral("SET NAMES UTF8;\nCREATE DATABASE '") + file +
                 QStringLiteral("' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n") + Script + QStringLiteral("\nCOMMIT;\n");
  QProcess isql;
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail")});
  if (!isql.waitForStarted(-1)) throw std::runtime_error("isql-fb could not be started");
  isql.write(text.toUtf8());
  // End of input makes isql-fb finish; without it the unlimited wait below would not return.
  isql.closeWriteChannel();
  isql.waitForFinished(-1);
  const QByteArray err = isql.readAllStandardError();
  // Text on the error channel counts as failure even when the exit code is 0.
  if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !err.trimmed().isEmpty())
    throw std::runtime_error(("isql-fb failed: " + err + isql.readAllStandardOutput()).toStdString());
  return file;
}

}  // namespace tavex::testing
