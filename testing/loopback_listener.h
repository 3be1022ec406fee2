#pragma once
// Listening sockets on the loopback (127.0.0.1 only) for the servers the
// tests stand up. (Header only; tests.)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tavex::testing {

// A socket listening on a free port of the loopback, the port in Port; -1
// (nothing left open) when there is none.
inline int ListenOnLoopback(int Backlog, int& Port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, Backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(fd);
    return -1;
  }
  Port = ntohs(address.sin_port);
  return fd;
}

// A port that takes a client's link (the kernel's backlog does) and never
// answers it: a server that hangs before its login, for the timeouts of
// whoever connects. Closed with the object.
class TSilentListener {
 public:
  TSilentListener() : FSocket(ListenOnLoopback(8, FPort)) {
    if (FSocket < 0) throw std::runtime_error("the silent listener cannot listen");
  }
  ~TSilentListener() { ::close(FSocket); }
  TSilentListener(const TSilentListener&) = delete;
  TSilentListener& operator=(const TSilentListener&) = delete;

  int Port() const { return FPort; }

 private:
  int FPort = 0;
  int FSocket = -1;
};

}  // namespace tavex::testing
