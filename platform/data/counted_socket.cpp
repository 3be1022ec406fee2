#include "platform/data/counted_socket.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavex {

TCountedSocket::TCountedSocket(int Socket) : FSocket(Socket) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) return;
  FServer = ::fcntl(Socket, F_DUPFD_CLOEXEC, 0);
  // libpq's own socket is nonblocking, and the pair's end in its place too.
  if (FServer < 0 || ::dup3(pair[0], Socket, O_CLOEXEC) < 0 ||
      ::fcntl(Socket, F_SETFL, ::fcntl(Socket, F_GETFL) | O_NONBLOCK) != 0) {
    if (FServer >= 0) ::close(FServer);
    FServer = -1;
    ::close(pair[0]);
    ::close(pair[1]);
    return;
  }
  ::close(pair[0]);
  FLibpq = pair[1];
}

TCountedSocket::~TCountedSocket() {
  if (FServer < 0) return;
  // The server's socket goes back under libpq's number.
  ::dup3(FServer, FSocket, O_CLOEXEC);
  ::close(FServer);
  ::close(FLibpq);
}

void TCountedSocket::Shutdown() {
  ::shutdown(FServer, SHUT_RDWR);
  ::shutdown(FLibpq, SHUT_RDWR);
}

bool TCountedSocket::Pump(int TimeoutMs, const std::function<bool(qint64 Total)>& Allow) {
  pollfd fds[2] = {{FServer, short(FHeld.size() < kHold && !FServerEnded ? POLLIN : 0), 0},
                   {FLibpq, short(POLLIN | (FHeld.isEmpty() ? 0 : POLLOUT)), 0}};
  if (::poll(fds, 2, TimeoutMs) < 0) return false;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buffer[kHold];
    const ssize_t n = ::read(FServer, buffer, size_t(kHold - FHeld.size()));
    if (n > 0)
      FHeld.append(buffer, n);
    else if (n == 0 || (errno != EAGAIN && errno != EINTR))
      FServerEnded = true;
  }
  if (fds[1].revents & POLLIN) PassToServer();
  if (HandToLibpq(Allow)) return true;
  // libpq takes what fits its buffer: the rest waits in the pair.
  int unread = 0;
  return ::ioctl(FSocket, FIONREAD, &unread) == 0 && unread > 0;
}

// What libpq sends (the statement, the end of a COPY's input) goes to the server.
void TCountedSocket::PassToServer() {
  char buffer[4096];
  const ssize_t n = ::read(FLibpq, buffer, sizeof buffer);
  for (ssize_t at = 0; n > 0 && at < n;) {
    const ssize_t w = ::send(FServer, buffer + at, size_t(n - at), MSG_NOSIGNAL);
    if (w > 0) {
      at += w;
    } else if (w < 0 && errno == EAGAIN) {
      pollfd out{FServer, POLLOUT, 0};
      if (::poll(&out, 1, 1000) <= 0) break;
    } else {
      break;
    }
  }
}

// True when bytes or the server's end were handed on.
bool TCountedSocket::HandToLibpq(const std::function<bool(qint64 Total)>& Allow) {
  bool handed = false;
  if (!FHeld.isEmpty() && !FRefused) {
    if (!Allow(FHanded + FHeld.size())) {
      FRefused = true;
    } else {
      const ssize_t w = ::send(FLibpq, FHeld.constData(), size_t(FHeld.size()), MSG_NOSIGNAL);
      if (w > 0) {
        FHanded += w;
        FHeld.remove(0, w);
        handed = true;
      }
    }
  }
  if (FServerEnded && (FHeld.isEmpty() || FRefused) && !FEndHanded) {
    FEndHanded = true;
    ::shutdown(FLibpq, SHUT_WR);
    handed = true;
  }
  return handed;
}

}  // namespace tavex
