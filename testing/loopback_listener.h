#pragma once
// A port on the loopback that takes a client's link (the kernel's backlog
// does) and never answers it: a server that hangs before its login, for the
// timeouts of whoever connects. Closed with the object. (Header only; tests.)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tavex::testing {

class TSilentListener {
 public:
  TSilentListener() {
    FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FSocket, 8) != 0 || ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      if (FSocket >= 0) ::close(FSocket);
      throw std::runtime_error("the silent listener cannot listen");
    }
    FPort = ntohs(address.sin_port);
  }
  ~TSilentListener() { ::close(FSocket); }
  TSilentListener(const TSilentListener&) = delete;
  TSilentListener& operator=(const TSilentListener&) = delete;

  int Port() const { return FPort; }

 private:
  int FSocket = -1;
  int FPort = 0;
};

}  // namespace tavex::testing
