/*
 * Prepares a private profile folder and pipe name and hands them over through environment
 * variables; soffice itself is not started here. Office, OfficePid and ShutdownOffice share one
 * static record without a lock, so concurrent calls need outside ordering. Clean-up hangs on a
 * pipe: this process holds the write end, and a forked shell blocks on the read end until that
 * closes.
 */
#include "testing/office_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace tavex::testing {

namespace {

struct TOfficeRun {
  OfficeServer Server;
  bool Prepared = false;
  int GuardFd = -1;  // closing it makes the guard stop the office
  pid_t GuardPid = -1;
};

TOfficeRun& Run() {
  static TOfficeRun run;
  return run;
}

QString PidFile(const OfficeServer& s) { return s.Profile + QStringLiteral("/tavex-office.pid"); }

// Waits for this process to end (its pipe closes), then stops the office
// whose pid the connector wrote, if that process still is this run's office
// (its command line names the profile), and removes the profile.
void StartGuard(TOfficeRun& r) {
  int fds[2];
  // Close-on-exec keeps programs started later from inheriting the write end, which would delay
  // the guard's end-of-file. The guard's own copy also goes at its exec, while the dup2 copy on
  // stdin survives.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  const QByteArray profile = QFile::encodeName(r.Server.Profile);
  // $0 is the profile path. After TERM the loop polls 100 times at 0.1 s, about 10 s, before KILL;
  // the folder goes only once the process has gone.
  const char* body =
      "trap '' INT TERM HUP; read _ || true; "
      "pid=$(cat \"$0/tavex-office.pid\" 2>/dev/null); "
      "if [ -n \"$pid\" ] && tr '\\0' ' ' < /proc/$pid/cmdline 2>/dev/null | grep -qF -- \"$0\"; then "
      "  kill -TERM \"$pid\" 2>/dev/null; i=0; "
      "  while kill -0 \"$pid\" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; "
      "  kill -KILL \"$pid\" 2>/dev/null; "
      "  while kill -0 \"$pid\" 2>/dev/null; do sleep 0.05; done; "
      "fi; rm -rf -- \"$0\"";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(fds[0], 0);
    setsid();
    execl("/bin/sh", "sh", "-c", body, profile.constData(), (char*)nullptr);
    _exit(127);
  }
  close(fds[0]);
  r.GuardFd = fds[1];
  r.GuardPid = pid;
}

}  // namespace

const OfficeServer& Office() {
  TOfficeRun& r = Run();
  if (r.Prepared) return r.Server;
  r.Server.Program = QStringLiteral(TAVEX_OFFICE_PROGRAM_DIR "/soffice.bin");
  if (!QFileInfo(r.Server.Program).isExecutable())
    throw std::runtime_error("LibreOffice is not installed (" + r.Server.Program.toStdString() +
                             "): install the Debian package libreoffice-calc (scripts/install-deps)");
  QByteArray tmpl = QFile::encodeName(QDir::tempPath() + "/tavex-office-XXXXXX");
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  r.Server.Profile = QFile::decodeName(tmpl);
  // Process 4321 with random value 0x2a gives tavex_test_4321_0000002a.
  r.Server.Pipe = QStringLiteral("tavex_test_%1_%2").arg(getpid()).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                         QLatin1Char('0'));
  StartGuard(r);
  qputenv("TAVEX_OFFICE_PROGRAM", QFile::encodeName(r.Server.Program));
  qputenv("TAVEX_OFFICE_PIPE", r.Server.Pipe.toUtf8());
  qputenv("TAVEX_OFFICE_PROFILE", QFile::encodeName(r.Server.Profile));
  r.Prepared = true;
  return r.Server;
}

pid_t OfficePid() {
  TOfficeRun& r = Run();
  if (!r.Prepared) return -1;
  QFile f(PidFile(r.Server));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  bool ok = false;
  const pid_t pid = f.readAll().trimmed().toInt(&ok);
  // An empty or non-numeric file fails the conversion and also gives -1.
  return ok ? pid : -1;
}

void ShutdownOffice() {
  TOfficeRun& r = Run();
  if (r.GuardFd >= 0) {
    // End-of-file releases the guard's read; waitpid then returns after its script has ended.
    close(r.GuardFd);
    r.GuardFd = -1;
    int status = 0;
    waitpid(r.GuardPid, &status, 0);
    r.GuardPid = -1;
  }
  r.Prepared = false;
}

}  // namespace tavex::testing
