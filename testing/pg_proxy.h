#pragma once
// A loopback TCP proxy in front of the test cluster's socket, which a test
// breaks on purpose: it passes every session of its clients on as it is,
// and on request lets the next COMMIT reach the server but loses the
// server's reply, as a link that breaks just then does. (Header only;
// tests.)
//
//   testing::TPgProxy proxy;
//   FInfo->SetDBConnectionString(proxy.ConnectionString());
//   proxy.LoseNextCommitReply();          // the commit is stored, its reply lost
//   EXPECT_ANY_THROW(object->Post());
//
// It reads the protocol's framing only: the startup exchange, then typed
// messages; a COMMIT is a simple query ("Q") that says COMMIT, as the
// driver sends it. The work runs on a thread of its own; a callback the
// test gives runs there too, so it opens any connection of its own there.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "testing/pg_fixture.h"

namespace tavex::testing {

class TPgProxy {
 public:
  TPgProxy() : FServer(Postgres()) {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListen, 16) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("the proxy cannot listen");
    FPort = ntohs(address.sin_port);
    FThread = std::thread([this] { Work(); });
  }
  ~TPgProxy() {
    FStop = true;
    FThread.join();
    for (auto& s : FSessions) s->Close();
    ::close(FListen);
  }
  TPgProxy(const TPgProxy&) = delete;
  TPgProxy& operator=(const TPgProxy&) = delete;

  int Port() const { return FPort; }
  // The ADO connection string of a database of the cluster through the proxy.
  QString ConnectionString(const QString& Database = SuiteDatabaseName()) const {
    // The proxy on the loopback passes the test server's answers on: no TLS.
    return QStringLiteral("Provider=PostgreSQL.1;Data Source=127.0.0.1:%1;Location=%2;User ID=%3;SSL Mode=disable")
        .arg(QString::number(FPort), Database, FServer.User);
  }

  // The next COMMIT a client sends reaches the server; once the server has
  // answered it, AfterReply runs with the server's process id of that
  // session, and the reply is dropped. Then the link to the client is cut;
  // with PassRest, only after what the server sends later (its words when
  // AfterReply ended the session) has been passed on and the server closed.
  void LoseNextCommitReply(std::function<void(int ServerPid)> AfterReply = {}, bool PassRest = false) {
    std::lock_guard<std::mutex> lock(FMutex);
    FAfterReply = std::move(AfterReply);
    FPassRest = PassRest;
    FRollBack = false;
    FArmed = true;
  }
  // The next COMMIT a client sends does not reach the server: the proxy
  // sends ROLLBACK in its place, drops the reply and cuts the link, as a link
  // that breaks just before the commit does (nothing of the transaction is
  // stored, and the client cannot tell).
  void LoseNextCommit() {
    std::lock_guard<std::mutex> lock(FMutex);
    FAfterReply = {};
    FPassRest = false;
    FRollBack = true;
    FArmed = true;
  }
  // How many commit replies were lost so far.
  int LostReplies() const { return FLost; }

 private:
  struct TSession {
    int Client = -1, Server = -1;
    QByteArray FromClient, FromServer;
    bool ClientStarted = false;  // the startup message went by: typed messages from now
    int ServerUntyped = 0;       // one-byte answers the server owes (to SSL and GSS requests)
    int ServerPid = 0;
    enum { Passing, HoldingReply, PassingRest, Done } State = Passing;
    void Close() {
      if (Client >= 0) ::close(Client);
      if (Server >= 0) ::close(Server);
      Client = Server = -1;
      State = Done;
    }
  };

  static bool SendAll(int Socket, const char* Data, qsizetype Size) {
    while (Size > 0) {
      const ssize_t n = ::send(Socket, Data, size_t(Size), MSG_NOSIGNAL);
      if (n <= 0) return false;
      Data += n;
      Size -= n;
    }
    return true;
  }
  static quint32 Int32(const QByteArray& Bytes, qsizetype At) {
    quint32 v = 0;
    std::memcpy(&v, Bytes.constData() + At, 4);
    return ntohl(v);
  }

  void Accept() {
    const int client = ::accept(FListen, nullptr, nullptr);
    if (client < 0) return;
    // Answers go on at once, as the server's own socket sends them: without
    // it every small reply waits for the client's delayed acknowledgement.
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = (FServer.SocketDir + QStringLiteral("/.s.PGSQL.%1").arg(FServer.Port)).toLocal8Bit();
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(client);
      if (server >= 0) ::close(server);
      return;
    }
    auto s = std::make_unique<TSession>();
    s->Client = client;
    s->Server = server;
    FSessions.push_back(std::move(s));
  }

  // The client's bytes go on by whole messages, so that a COMMIT can be
  // put back by a ROLLBACK before the server sees it.
  bool FromClient(TSession& S) {
    char buffer[65536];
    const ssize_t n = ::recv(S.Client, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    S.FromClient.append(buffer, n);
    for (;;) {
      qsizetype size = 0;
      if (!S.ClientStarted) {
        if (S.FromClient.size() < 8) break;
        size = qsizetype(Int32(S.FromClient, 0));
        if (size < 8 || S.FromClient.size() < size) break;
        const quint32 code = Int32(S.FromClient, 4);
        if (code == 80877103u || code == 80877104u)
          ++S.ServerUntyped;
        else
          S.ClientStarted = true;
      } else {
        if (S.FromClient.size() < 5) break;
        size = 1 + qsizetype(Int32(S.FromClient, 1));
        if (S.FromClient.size() < size) break;
        if (S.FromClient[0] == 'Q') {
          const QByteArray text = S.FromClient.mid(5, size - 6).trimmed().toUpper();
          std::lock_guard<std::mutex> lock(FMutex);
          if (FArmed && text.startsWith("COMMIT")) {
            FArmed = false;
            S.State = TSession::HoldingReply;
            if (FRollBack) {
              FRollBack = false;
              const QByteArray rollback("ROLLBACK");
              QByteArray message(1, 'Q');
              const quint32 length = htonl(quint32(4 + rollback.size() + 1));
              message.append(reinterpret_cast<const char*>(&length), 4).append(rollback).append('\0');
              if (!SendAll(S.Server, message.constData(), message.size())) return false;
              S.FromClient.remove(0, size);
              continue;
            }
          }
        }
      }
      if (!SendAll(S.Server, S.FromClient.constData(), size)) return false;
      S.FromClient.remove(0, size);
    }
    return true;
  }

  // The server's bytes go on by whole messages, unless the reply is lost.
  bool FromServer(TSession& S) {
    char buffer[65536];
    const ssize_t n = ::recv(S.Server, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    S.FromServer.append(buffer, n);
    for (;;) {
      qsizetype size = 0;
      if (S.ServerUntyped > 0) {
        if (S.FromServer.isEmpty()) break;
        size = 1;
        --S.ServerUntyped;
      } else {
        if (S.FromServer.size() < 5) break;
        size = 1 + qsizetype(Int32(S.FromServer, 1));
        if (S.FromServer.size() < size) break;
      }
      const char type = size > 1 ? S.FromServer[0] : '\0';
      if (type == 'K') S.ServerPid = int(Int32(S.FromServer, 5));
      if (S.State == TSession::HoldingReply) {
        if (type == 'Z') {
          // The commit is done on the server; its answer goes nowhere.
          ++FLost;
          std::function<void(int)> after;
          bool rest = false;
          {
            std::lock_guard<std::mutex> lock(FMutex);
            after = std::move(FAfterReply);
            rest = FPassRest;
          }
          if (after) after(S.ServerPid);
          S.FromServer.remove(0, size);
          if (!rest) return false;
          S.State = TSession::PassingRest;
          continue;
        }
      } else if (!SendAll(S.Client, S.FromServer.constData(), size)) {
        return false;
      }
      S.FromServer.remove(0, size);
    }
    return true;
  }

  void Work() {
    while (!FStop) {
      std::vector<pollfd> fds{{FListen, POLLIN, 0}};
      std::vector<std::pair<TSession*, bool>> owners;  // session, whether the client's end
      for (auto& s : FSessions) {
        if (s->State == TSession::Done) continue;
        fds.push_back({s->Client, POLLIN, 0});
        owners.push_back({s.get(), true});
        fds.push_back({s->Server, POLLIN, 0});
        owners.push_back({s.get(), false});
      }
      if (::poll(fds.data(), nfds_t(fds.size()), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) Accept();
      for (size_t i = 1; i < fds.size(); ++i) {
        TSession& s = *owners[i - 1].first;
        if (s.State == TSession::Done || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const bool ok = owners[i - 1].second ? FromClient(s) : FromServer(s);
        if (!ok) s.Close();
      }
    }
  }

  const PgServer& FServer;
  int FListen = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int> FLost{0};
  std::mutex FMutex;
  bool FArmed = false, FPassRest = false, FRollBack = false;
  std::function<void(int)> FAfterReply;
  std::vector<std::unique_ptr<TSession>> FSessions;
  std::thread FThread;
};

}  // namespace tavex::testing
