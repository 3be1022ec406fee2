#pragma once
// Several users on one server: a test starts N clients of the object model,
// each a process of its own (this test executable started again as a child,
// testing/child_process.h) with the host application and the information
// system set up and connected as the plug-in starts them, on the running
// test suite's database. The clients' routine runs in each of them; it lines
// the clients up at barriers and reports an outcome per step (saved,
// refused with the user's message, error); the test gets every outcome.
// A process per client because the data module, which holds the
// connection, is one per process, as in the program. (Header only; tests.)
//
//   TAVEX_USER_CLIENT(RenameSupport) {            // runs in every client
//     ComPtr<IPowerObject> o = Client.Info().ObjectByID(Client.Argument("id").toInt());
//     o->SetName(QString("Опора %1").arg(Client.Index()));
//     Client.Barrier();                            // every client has read it
//     Client.Outcome([&] { o->Post(); return o->Name(); });
//   }
//
//   TEST_F(TMyTest, OneRenameLands) {             // a TPluginTest or one above it
//     testing::TSeveralUsers users("RenameSupport", 8);
//     users.Argument("id", QString::number(id));
//     users.AtBarrier([&](int Number) { /* every client waits at Number */ });
//     const std::vector<testing::TUserOutcome> out = users.Run();
//     EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 1);
//   }
//
// The clients reach the database of the test that runs them: that test's
// set-up has made it (SchemaDatabase) before Run. Argument(kUserDatabase, s)
// gives them another connection string (a proxy's, for instance). A client
// that dies or stops at no barrier leaves the others' barriers: the
// remaining ones still go on, and its outcome reads Lost.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "db/module/work_module.h"
#include "host/model/application.h"
#include "objects/model/power_object.h"
#include "platform/data/connection.h"
#include "platform/system/exception.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/child_process.h"
#include "testing/other_session.h"
#include "testing/pg_fixture.h"

namespace tavex::testing {

// What one step of one client came to.
struct TUserOutcome {
  enum TKind { Saved, Refused, Error, Lost };
  int Client = 0;
  TKind Kind = Lost;
  QString Message;  // the refusal's or the error's words
  QString Value;    // what the step gives back (a key, a name), when saved
};

// The argument that holds the clients' connection string.
inline constexpr const char* kUserDatabase = "database";

namespace several_users {
inline constexpr const char* kIndex = "TAVEX_USER_INDEX";
inline constexpr const char* kCount = "TAVEX_USER_COUNT";
inline constexpr const char* kArgumentPrefix = "TAVEX_USER_ARG_";
// A client's lines to the test start with this, apart from anything else
// written on its output.
inline constexpr const char* kTag = "@@user ";

inline QByteArray Encoded(const QString& Text) { return Text.toUtf8().toBase64(); }
inline QString Decoded(const QByteArray& Text) { return QString::fromUtf8(QByteArray::fromBase64(Text)); }
}  // namespace several_users

// ---- The client's side (in the child process) ----

class TUserClient {
 public:
  TUserClient() {
    FIndex = qEnvironmentVariableIntValue(several_users::kIndex);
    FCount = qEnvironmentVariableIntValue(several_users::kCount);
  }
  // The client's number, 0 ... Count() - 1.
  int Index() const { return FIndex; }
  int Count() const { return FCount; }
  QString Argument(const QString& Name) const {
    return qEnvironmentVariable((QString::fromLatin1(several_users::kArgumentPrefix) + Name).toLatin1().constData());
  }
  TPowerInfoSystem& Info() const { return *FInfo; }
  ComPtr<TPowerInfoSystem> InfoPtr() const { return FInfo; }

  // Waits until every running client has come here and the test has let
  // them go on.
  void Barrier() {
    Send("barrier", {});
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) std::exit(3);
  }
  // Until another session of the database waits for a lock (a writer that
  // holds its transaction for the other client's step; at most 5 s), asked
  // on the client's own connection.
  bool UntilAnotherWaits() const {
    QSqlDatabase db = DBWorkModule->ADOConnection()->Database();
    return testing::UntilAnotherWaits(db);
  }
  void Saved(const QString& Value = {}) { Send("saved", {QString(), Value}); }
  void Refused(const QString& Message) { Send("refused", {Message}); }
  void Error(const QString& Message) { Send("error", {Message}); }
  // Runs one step: saved with what Step gives back, refused when the object
  // model refuses the save as changed by another user or tells the user why
  // it will not do the step (no one sits at a client's screen: the message
  // is answered as its window's close would), else an error.
  void Outcome(const std::function<QString()>& Step) {
    ui::ScriptedAnswers unattended;
    try {
      const QString value = Step();
      if (unattended.Questions().isEmpty())
        Saved(value);
      else
        Refused(unattended.LastText());
    } catch (const EPowerObjectChanged& e) {
      Refused(e.Message());
    } catch (const Exception& e) {
      Error(e.Message());
    } catch (const std::exception& e) {
      Error(QString::fromUtf8(e.what()));
    }
  }

  // Sets up the client as the plug-in starts, runs Routine, and gives the
  // process's exit status.
  static int Run(void (*Routine)(TUserClient&)) {
    TUserClient client;
    TPrivateSettings settings;
    int rc = 0;
    {
      ComPtr<host::THostApplication> app = MakeComObject<host::THostApplication>();
      client.FInfo = MakeComObject<TPowerInfoSystem>();
      client.FInfo->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(app.get()))), false);
      client.FInfo->SetDBConnectionString(client.Argument(QString::fromLatin1(kUserDatabase)));
      if (!TryConnectDatabase()) {
        client.Error(QStringLiteral("no connection"));
        rc = 1;
      } else {
        try {
          Routine(client);
        } catch (const Exception& e) {
          client.Error(e.Message());
          rc = 1;
        } catch (const std::exception& e) {
          client.Error(QString::fromUtf8(e.what()));
          rc = 1;
        }
      }
      TelemetryThread.reset();
      client.FInfo.reset();
      app->DropSubscribers();
    }
    std::fflush(stdout);
    return rc == 0 ? ChildResult() : rc;
  }

 private:
  void Send(const char* Verb, const QStringList& Texts) {
    QByteArray line = QByteArray(several_users::kTag) + Verb;
    for (const QString& t : Texts) line += ' ' + (t.isEmpty() ? QByteArray("-") : several_users::Encoded(t));
    line += '\n';
    std::fflush(stdout);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
  }

  int FIndex = 0, FCount = 1;
  ComPtr<TPowerInfoSystem> FInfo;
};

// ---- The test's side ----

class TSeveralUsers {
 public:
  // Clients run the routine TAVEX_USER_CLIENT(Name) names.
  TSeveralUsers(const QString& Name, int Clients) : FName(Name), FClients(Clients) {}
  TSeveralUsers& Argument(const QString& Key, const QString& Value) {
    FArguments[Key] = Value;
    return *this;
  }
  // Called when every running client waits at barrier Number (1, 2, ...),
  // before they go on.
  TSeveralUsers& AtBarrier(std::function<void(int Number)> Callback) {
    FAtBarrier = std::move(Callback);
    return *this;
  }

  // Starts the clients, lines them up at each barrier and waits for their
  // end: every outcome they reported, by client in order, and a Lost one
  // for a client that ended with a failure and reported nothing after it.
  std::vector<TUserOutcome> Run() {
    if (!FArguments.count(QString::fromLatin1(kUserDatabase)))
      FArguments[QString::fromLatin1(kUserDatabase)] = AdoConnectionString();
    FProcesses.clear();
    FStates.assign(static_cast<size_t>(FClients), TState());
    for (int i = 0; i < FClients; ++i) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QString::fromLatin1(kChildVariable), FName);
      env.insert(QString::fromLatin1(several_users::kIndex), QString::number(i));
      env.insert(QString::fromLatin1(several_users::kCount), QString::number(FClients));
      for (const auto& [key, value] : FArguments) env.insert(QString::fromLatin1(several_users::kArgumentPrefix) + key, value);
      auto p = std::make_unique<QProcess>();
      p->setProcessEnvironment(env);
      p->setProcessChannelMode(QProcess::SeparateChannels);
      p->start(QCoreApplication::applicationFilePath(), QStringList());
      FProcesses.push_back(std::move(p));
    }
    int barrier = 0;
    QElapsedTimer guard;
    guard.start();
    for (;;) {
      bool anyRunning = false;
      for (int i = 0; i < FClients; ++i) {
        QProcess& p = *FProcesses[static_cast<size_t>(i)];
        TState& s = FStates[static_cast<size_t>(i)];
        if (s.Ended) continue;
        p.waitForReadyRead(5);
        ReadLines(i);
        if (p.state() == QProcess::NotRunning && !p.bytesAvailable()) {
          ReadLines(i);
          s.Ended = true;
          s.Failed = p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0;
          s.Diagnostics += p.readAllStandardError();
          continue;
        }
        s.Diagnostics += p.readAllStandardError();
        anyRunning = true;
      }
      if (!anyRunning) break;
      // Every running client waits: the barrier opens.
      bool all = true, some = false;
      for (const TState& s : FStates) {
        if (s.Ended) continue;
        all = all && s.Waiting;
        some = some || s.Waiting;
      }
      if (all && some) {
        ++barrier;
        if (FAtBarrier) FAtBarrier(barrier);
        for (int i = 0; i < FClients; ++i) {
          TState& s = FStates[static_cast<size_t>(i)];
          if (s.Ended || !s.Waiting) continue;
          s.Waiting = false;
          FProcesses[static_cast<size_t>(i)]->write("go\n");
          FProcesses[static_cast<size_t>(i)]->waitForBytesWritten(1000);
        }
      }
      // No test of several users takes minutes: a hung client is killed.
      if (guard.elapsed() > 240000) {
        ADD_FAILURE() << "several users: the clients did not end; killed";
        for (auto& p : FProcesses) p->kill();
      }
    }
    std::vector<TUserOutcome> out;
    for (int i = 0; i < FClients; ++i) {
      TState& s = FStates[static_cast<size_t>(i)];
      for (TUserOutcome& o : s.Outcomes) out.push_back(o);
      if (s.Failed) {
        out.push_back(TUserOutcome{i, TUserOutcome::Lost, QString(), QString()});
        ADD_FAILURE() << "client " << i << " of " << FName.toStdString() << " failed:\n"
                      << s.Diagnostics.right(4000).toStdString();
      }
    }
    return out;
  }

  // What client Index wrote on its error output (the object model's and the
  // checkers' words), for a test's failure message.
  QString Diagnostics(int Index) const { return QString::fromUtf8(FStates.at(static_cast<size_t>(Index)).Diagnostics); }

 private:
  struct TState {
    QByteArray Pending, Diagnostics;
    std::vector<TUserOutcome> Outcomes;
    bool Waiting = false, Ended = false, Failed = false;
  };

  void ReadLines(int Index) {
    QProcess& p = *FProcesses[static_cast<size_t>(Index)];
    TState& s = FStates[static_cast<size_t>(Index)];
    s.Pending += p.readAllStandardOutput();
    for (int at = s.Pending.indexOf('\n'); at >= 0; at = s.Pending.indexOf('\n')) {
      const QByteArray line = s.Pending.left(at);
      s.Pending.remove(0, at + 1);
      const int tag = line.indexOf(several_users::kTag);
      if (tag < 0) continue;
      const QList<QByteArray> words = line.mid(tag + static_cast<int>(qstrlen(several_users::kTag))).split(' ');
      auto text = [&](int n) { return words.size() > n && words[n] != "-" ? several_users::Decoded(words[n]) : QString(); };
      const QByteArray verb = words.value(0);
      if (verb == "barrier") {
        s.Waiting = true;
        continue;
      }
      TUserOutcome o;
      o.Client = Index;
      if (verb == "saved") {
        o.Kind = TUserOutcome::Saved;
        o.Value = text(2);
      } else {
        o.Kind = verb == "refused" ? TUserOutcome::Refused : TUserOutcome::Error;
        o.Message = text(1);
      }
      s.Outcomes.push_back(o);
    }
  }

  QString FName;
  int FClients;
  std::map<QString, QString> FArguments;
  std::function<void(int)> FAtBarrier;
  std::vector<std::unique_ptr<QProcess>> FProcesses;
  std::vector<TState> FStates;
};

// Drops the test's own connection and opens it again on ConnectionString
// (a proxy's, or the database's to go back); true when it is open.
inline bool Reconnect(TPowerInfoSystem& Info, const QString& ConnectionString) {
  DBWorkModule->ADOConnection()->SetConnected(false);
  Info.SetDBConnectionString(ConnectionString);
  return TryConnectDatabase();
}

// How many of Outcomes are of Kind.
inline int CountOutcomes(const std::vector<TUserOutcome>& Outcomes, TUserOutcome::TKind Kind) {
  int n = 0;
  for (const TUserOutcome& o : Outcomes) n += o.Kind == Kind;
  return n;
}

// The outcomes as lines, for a failure message.
inline std::string DescribeOutcomes(const std::vector<TUserOutcome>& Outcomes) {
  static const char* const kinds[] = {"saved", "refused", "error", "lost"};
  std::string text;
  for (const TUserOutcome& o : Outcomes)
    text += "client " + std::to_string(o.Client) + ": " + kinds[o.Kind] + " " +
            (o.Kind == TUserOutcome::Saved ? o.Value : o.Message).toStdString() + "\n";
  return text;
}

}  // namespace tavex::testing

// A routine every client of a TSeveralUsers named Name runs; its body sees
// the client as Client (TUserClient&).
#define TAVEX_USER_CLIENT(Name)                                                               \
  static void TavexUserClient_##Name(::tavex::testing::TUserClient& Client);                 \
  TAVEX_TEST_CHILD(Name) { return ::tavex::testing::TUserClient::Run(&TavexUserClient_##Name); } \
  static void TavexUserClient_##Name([[maybe_unused]] ::tavex::testing::TUserClient& Client)
