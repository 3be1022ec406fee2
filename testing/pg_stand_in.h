#pragma once
// A server that stands in for a PostgreSQL server on the loopback (127.0.0.1
// only) or on a Unix socket, as one put between a client and its server would: it declines TLS
// ("N" to the client's SSLRequest), asks for the password in clear, and
// counts what it was sent; or logs the client in and then answers nothing
// (TAnswer::SilentAfterLogin). Enough of the protocol for a client's first
// messages, nothing more. (Header only; tests.)
//
//   testing::TPgStandIn standIn;
//   ... connect to 127.0.0.1:standIn.Port() ...
//   EXPECT_EQ(standIn.PasswordsReceived(), 0);

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "testing/loopback_listener.h"

namespace tavex::testing {

class TPgStandIn {
 public:
  // What the stand-in does once the client has sent its startup message.
  enum class TAnswer {
    AskPassword,       // asks for the password in clear, then refuses the login
    SilentAfterLogin,  // logs the client in (AuthenticationOk ... ReadyForQuery), then answers nothing
  };
  explicit TPgStandIn(TAnswer Answer = TAnswer::AskPassword) : FAnswer(Answer) {
    FListen = ListenOnLoopback(8, FPort);
    if (FListen < 0) throw std::runtime_error("the stand-in server cannot listen");
    FThread = std::thread([this] { Work(); });
  }
  // On a Unix socket instead: File is the socket file's path, or "@name"
  // for an abstract socket (libpq's host "@dir" with port P reaches
  // "@dir/.s.PGSQL.P").
  explicit TPgStandIn(const QByteArray& File, TAnswer Answer = TAnswer::AskPassword) : FAnswer(Answer), FFile(File) {
    FListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (FListen < 0 || File.isEmpty() || size_t(File.size()) >= sizeof address.sun_path)
      throw std::runtime_error("the stand-in server cannot listen");
    std::memcpy(address.sun_path, File.constData(), size_t(File.size()));
    socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(File.size()));
    if (File.startsWith('@')) address.sun_path[0] = '\0';
    else ::unlink(File.constData());
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(FListen, 8) != 0)
      throw std::runtime_error("the stand-in server cannot listen");
    FThread = std::thread([this] { Work(); });
  }
  ~TPgStandIn() {
    FStop = true;
    FThread.join();
    ::close(FListen);
    if (!FFile.isEmpty() && !FFile.startsWith('@')) ::unlink(FFile.constData());
  }
  TPgStandIn(const TPgStandIn&) = delete;
  TPgStandIn& operator=(const TPgStandIn&) = delete;

  int Port() const { return FPort; }
  int Connections() const { return FConnections; }
  int TlsRequests() const { return FTlsRequests; }
  int Startups() const { return FStartups; }
  int PasswordsReceived() const { return FPasswords; }
  // The messages a logged-in client sent (SilentAfterLogin).
  int StatementsReceived() const { return FStatements; }
  // The last password message's text.
  QByteArray LastPassword() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FLastPassword;
  }

 private:
  // Reads Size bytes, waiting up to a few seconds; false when the client
  // went or the stand-in stops.
  bool ReadExactly(int Fd, char* Buffer, size_t Size) {
    size_t got = 0;
    for (int waited = 0; got < Size && !FStop && waited < 5000;) {
      pollfd p{Fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, 50);
      if (ready == 0) {
        waited += 50;
        continue;
      }
      const ssize_t n = ::recv(Fd, Buffer + got, Size - got, 0);
      if (n <= 0) return false;
      got += static_cast<size_t>(n);
    }
    return got == Size;
  }
  static uint32_t Int32(const char* At) {
    uint32_t v;
    std::memcpy(&v, At, 4);
    return ntohl(v);
  }
  void Serve(int Fd) {
    ++FConnections;
    char head[8];
    // The first message has no type byte: its length, then a code.
    for (;;) {
      if (!ReadExactly(Fd, head, 8)) return;
      const uint32_t length = Int32(head), code = Int32(head + 4);
      if (length < 8 || length > 10000) return;
      if (code == 80877103u && length == 8) {  // SSLRequest: declined
        ++FTlsRequests;
        if (::send(Fd, "N", 1, MSG_NOSIGNAL) != 1) return;
        continue;
      }
      if (code == 80877104u && length == 8) {  // GSSENCRequest: declined too
        if (::send(Fd, "N", 1, MSG_NOSIGNAL) != 1) return;
        continue;
      }
      QByteArray rest(static_cast<int>(length - 8), '\0');
      if (!ReadExactly(Fd, rest.data(), rest.size())) return;
      ++FStartups;
      break;
    }
    if (FAnswer == TAnswer::SilentAfterLogin) return Silent(Fd);
    // AuthenticationCleartextPassword: what a stand-in would ask.
    const char ask[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
    if (::send(Fd, ask, sizeof ask, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof ask)) return;
    char type[5];
    if (!ReadExactly(Fd, type, 5) || type[0] != 'p') return;
    const uint32_t length = Int32(type + 1);
    if (length < 4 || length > 10000) return;
    QByteArray password(static_cast<int>(length - 4), '\0');
    if (!ReadExactly(Fd, password.data(), password.size())) return;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FLastPassword = password.left(password.indexOf('\0'));
    }
    ++FPasswords;
    // Refused, so the client ends there.
    static const char error[] = "SFATAL\0C28P01\0Mstand-in\0\0";
    QByteArray reply("E");
    const uint32_t size = htonl(static_cast<uint32_t>(4 + sizeof error - 1));
    reply.append(reinterpret_cast<const char*>(&size), 4).append(error, sizeof error - 1);
    ::send(Fd, reply.constData(), reply.size(), MSG_NOSIGNAL);
  }
  static void Message(QByteArray& Into, char Type, const QByteArray& Body) {
    const uint32_t size = htonl(static_cast<uint32_t>(4 + Body.size()));
    Into.append(Type).append(reinterpret_cast<const char*>(&size), 4).append(Body);
  }
  // A login as a server gives it, then nothing: what the client sends is
  // read and counted until it goes.
  void Silent(int Fd) {
    QByteArray reply;
    Message(reply, 'R', QByteArray(4, '\0'));  // AuthenticationOk
    static const char* const kParameters[][2] = {{"server_version", "15.0"},
                                                 {"client_encoding", "UTF8"},
                                                 {"standard_conforming_strings", "on"},
                                                 {"is_superuser", "off"},
                                                 {"integer_datetimes", "on"}};
    for (const auto& parameter : kParameters)
      Message(reply, 'S', QByteArray(parameter[0]).append('\0').append(parameter[1]).append('\0'));
    Message(reply, 'K', QByteArray(8, '\1'));  // BackendKeyData
    Message(reply, 'Z', QByteArray("I"));       // ReadyForQuery
    if (::send(Fd, reply.constData(), reply.size(), MSG_NOSIGNAL) != reply.size()) return;
    char buffer[4096];
    while (!FStop) {
      pollfd p{Fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(Fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      ++FStatements;
    }
  }
  void Work() {
    while (!FStop) {
      pollfd p{FListen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      Serve(fd);
      ::close(fd);
    }
  }

  const TAnswer FAnswer = TAnswer::AskPassword;
  int FListen = -1;
  int FPort = 0;
  QByteArray FFile;
  std::atomic<bool> FStop{false};
  std::atomic<int> FConnections{0}, FTlsRequests{0}, FStartups{0}, FPasswords{0}, FStatements{0};
  mutable std::mutex FMutex;
  QByteArray FLastPassword;
  std::thread FThread;
};

}  // namespace tavex::testing
