#pragma once
// Peer tools: the outside programs (proj, ogrinfo, shpdump, wmf2svg ...) that
// tests compare the system's results with. A peer check has three outcomes:
// the tool is missing (the test skips, naming its Debian package, or fails
// when TAVEX_REQUIRE_PEERS=1, as in the full test run where install-deps
// installed every peer), the tool fails (a test failure showing its stderr),
// or it answers.
//
//   TAVEX_REQUIRE_PEER("ogrinfo", "gdal-bin");
//   const auto r = tavex::testing::RunPeer("ogrinfo", {"-al", path});
//   ASSERT_TRUE(r.Ok()) << r.Failure();

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace tavex::testing {

// True when missing peers are failures, not skips.
inline bool PeersRequired() { return qEnvironmentVariable("TAVEX_REQUIRE_PEERS") == QLatin1String("1"); }

inline bool HavePeer(const QString& Tool) { return !QStandardPaths::findExecutable(Tool).isEmpty(); }

struct TPeerResult {
  QString Tool;
  bool Started = false;
  bool Finished = false;
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
  bool Ok() const { return Started && Finished && ExitCode == 0; }
  // What to show when the peer did not answer.
  std::string Failure() const {
    QString s;
    if (!Started) s = Tool + QStringLiteral(" could not be started");
    else if (!Finished) s = Tool + QStringLiteral(" did not finish in time");
    else s = Tool + QStringLiteral(" exited with ") + QString::number(ExitCode);
    return (s + QStringLiteral("; stderr: ") + QString::fromLocal8Bit(Err)).toStdString();
  }
};

// Runs a peer tool with Input on its standard input and waits for it. By
// default without a deadline: a loaded machine can make a peer take minutes,
// and a hang is caught by the test run's per-entry timeout.
inline TPeerResult RunPeer(const QString& Tool, const QStringList& Args, const QByteArray& Input = {},
                           int TimeoutMs = -1) {
  TPeerResult r;
  r.Tool = Tool;
  QProcess p;
  p.start(Tool, Args);
  r.Started = p.waitForStarted(TimeoutMs);
  if (!r.Started) return r;
  if (!Input.isEmpty()) p.write(Input);
  p.closeWriteChannel();
  r.Finished = p.waitForFinished(TimeoutMs) && p.exitStatus() == QProcess::NormalExit;
  if (!r.Finished) p.kill(), p.waitForFinished(1000);
  r.ExitCode = r.Finished ? p.exitCode() : -1;
  r.Out = p.readAllStandardOutput();
  r.Err = p.readAllStandardError();
  return r;
}

}  // namespace tavex::testing

// Skips the test when the peer tool is missing, or fails it when the run
// requires every peer. Use at the top of a test body or in SetUp. Every peer
// check goes through here (scripts/check-peer-skips keeps it so): a bare
// GTEST_SKIP would let a package dropped from install-deps pass unseen.
#define TAVEX_REQUIRE_PEER(tool, package) \
  TAVEX_REQUIRE_PEER_WHEN(::tavex::testing::HavePeer(QStringLiteral(tool)), tool, package)

// The same for a peer that is more than one program on PATH (a Python
// module, a server): Available says whether it is there, What names it.
#define TAVEX_REQUIRE_PEER_WHEN(Available, What, package)                                       \
  do {                                                                                          \
    if (!(Available)) {                                                                         \
      if (::tavex::testing::PeersRequired())                                                    \
        FAIL() << What << " (" << package << ") is missing, and this run requires every peer"; \
      GTEST_SKIP() << What << " (" << package << ") is not installed";                          \
    }                                                                                           \
  } while (0)
