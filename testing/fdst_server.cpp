/*
 * Plays scripted TCP conversations on one background thread. The free functions build script
 * steps; the constructor binds and listens before it starts the thread, and Run serves connections
 * one at a time, handing each to Play with the script of the same index. Callers and the thread
 * share two atomic counters, the stop flag and, under FLock, the received bytes. Waits are cut
 * into slices of kSlice milliseconds, so the destructor's join returns soon.
 */
#include "testing/fdst_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QThread>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "ui/telemetry/protocol/fdst_protocol.h"

namespace tavex::testing {
namespace {

// The steady clock keeps deadlines right when the wall clock is set during a test.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Polls in short slices so the server's end is never far.
constexpr int kSlice = 20;
// No step of a script waits longer than this.
constexpr int kStepLimit = 30000;

}  // namespace

TFDSTStep SendReceipt() {
  return SendBytes(QByteArray(reinterpret_cast<const char*>(kFDSTReceiptBytes.data()), 4));
}
TFDSTStep SendBytes(const QByteArray& Bytes) { return {TFDSTStep::Send, Bytes, 0, 0}; }
TFDSTStep SendMessage(const TFDSTMessage& Message) { return SendBytes(Message.GetSolidBuffer()); }
TFDSTStep PauseFor(int Milliseconds) { return {TFDSTStep::Pause, {}, Milliseconds, 0}; }
TFDSTStep ReadBytes(int Count, int Milliseconds) { return {TFDSTStep::Read, {}, Milliseconds, Count}; }
TFDSTStep HoldOpen(int Milliseconds) { return {TFDSTStep::Hold, {}, Milliseconds, 0}; }
TFDSTStep CloseConnection() { return {TFDSTStep::Close, {}, 0, 0}; }

TFDSTTestServer::TFDSTTestServer(std::vector<TFDSTScript> Scripts, uint16_t Port) : FScripts(std::move(Scripts)) {
  FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (FListen < 0) throw std::runtime_error("FDST test server: no socket");
  const int yes = 1;
  ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(Port);
  socklen_t size = sizeof address;
  // A constructor that throws runs no destructor, so the failure branch closes the socket itself.
  if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(FListen, 8) != 0 ||
      ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::close(FListen);
    throw std::runtime_error("FDST test server: cannot listen on the loopback address");
  }
  // getsockname has put the bound port into address, which matters when Port was 0.
  FPort = ntohs(address.sin_port);
  // One entry per script exists before the thread starts, so Play only appends to entries and the
  // list never changes its length.
  for (size_t i = 0; i < FScripts.size(); ++i) FReceived.append(QByteArray());
  FThread = std::thread([this] { Run(); });
}

TFDSTTestServer::~TFDSTTestServer() {
  // The order matters: the thread polls FListen until it sees the flag, so the descriptor is
  // closed only after the join.
  FStop = true;
  if (FThread.joinable()) FThread.join();
  ::close(FListen);
}

bool TFDSTTestServer::WaitAccepted(int N, int Milliseconds) const {
  const int64_t until = NowMs() + Milliseconds;
  while (FAccepted < N && NowMs() < until) QThread::msleep(5);
  // The counter is read once more, so an accept just at the deadline still counts.
  return FAccepted >= N;
}

bool TFDSTTestServer::WaitFinished(int Index, int Milliseconds) const {
  const int64_t until = NowMs() + Milliseconds;
  while (FFinished <= Index && NowMs() < until) QThread::msleep(5);
  // Connections finish in the order they were accepted, so a count above Index covers that one:
  // index 0 needs a count of 1.
  return FFinished > Index;
}

QByteArray TFDSTTestServer::Received(int Index) const {
  std::lock_guard<std::mutex> lock(FLock);
  // value() gives an empty array for an index outside the list.
  return FReceived.value(Index);
}

void TFDSTTestServer::Run() {
  while (!Stopping()) {
    pollfd p{FListen, POLLIN, 0};
    if (::poll(&p, 1, kSlice) <= 0) continue;
    const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // The client may be gone between poll and accept4; the non-blocking listener then returns an
    // error instead of hanging the thread.
    if (fd < 0) continue;
    const int index = FAccepted;
    ++FAccepted;
    if (size_t(index) < FScripts.size()) Play(fd, FScripts[size_t(index)], index);
    ::close(fd);
    // Counted after the close, so WaitFinished returning true means the server's end is closed
    // too.
    ++FFinished;
  }
}

void TFDSTTestServer::Play(int Fd, const TFDSTScript& Script, int Index) {
  auto keep = [&](const char* data, ssize_t n) {
    std::lock_guard<std::mutex> lock(FLock);
    FReceived[Index].append(data, n);
  };
  // Reads what is there within Milliseconds; false when the peer closed.
  auto readFor = [&](int Milliseconds, int Want) {
    const int64_t until = NowMs() + std::min(Milliseconds, kStepLimit);
    int got = 0;
    // Want 0 means no byte count: reading goes on until the time is up or the peer closes.
    while (!Stopping() && NowMs() < until && (Want == 0 || got < Want)) {
      pollfd p{Fd, POLLIN, 0};
      if (::poll(&p, 1, kSlice) <= 0) continue;
      char buffer[4096];
      // Asks for no more than is still wanted: with Want 10 and got 4 at most 6 bytes are taken,
      // and the rest stays in the socket for the next step.
      const ssize_t n = ::recv(Fd, buffer, Want ? std::min<size_t>(sizeof buffer, size_t(Want - got)) : sizeof buffer, 0);
      if (n == 0) return false;
      if (n < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        return false;
      }
      keep(buffer, n);
      got += int(n);
    }
    // Running out of time is also true: a Read that got 3 of 10 bytes lets the script go on.
    return true;
  };
  for (const TFDSTStep& step : Script) {
    if (Stopping()) return;
    switch (step.Kind) {
      case TFDSTStep::Send: {
        qsizetype sent = 0;
        const int64_t until = NowMs() + kStepLimit;
        while (sent < step.Bytes.size() && !Stopping() && NowMs() < until) {
          // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would end the
          // whole test process.
          const ssize_t n = ::send(Fd, step.Bytes.constData() + sent, size_t(step.Bytes.size() - sent), MSG_NOSIGNAL);
          if (n > 0) {
            sent += n;
          } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // Take what the client sends meanwhile, so neither side waits on a full buffer.
            pollfd p[2] = {{Fd, POLLOUT, 0}, {Fd, POLLIN, 0}};
            ::poll(p, 2, kSlice);
            if (p[1].revents & POLLIN) {
              char buffer[4096];
              const ssize_t got = ::recv(Fd, buffer, sizeof buffer, 0);
              if (got > 0) keep(buffer, got);
            }
          } else {
            return;
          }
        }
        break;
      }
      case TFDSTStep::Pause: {
        const int64_t until = NowMs() + std::min(step.Milliseconds, kStepLimit);
        while (!Stopping() && NowMs() < until) QThread::msleep(std::min<int64_t>(kSlice, until - NowMs()));
        break;
      }
      case TFDSTStep::Read:
        if (!readFor(step.Milliseconds, step.Count)) return;
        break;
      case TFDSTStep::Hold:
        // A client that closes early ends the script here, before the hold time is over.
        if (!readFor(step.Milliseconds, 0)) return;
        break;
      case TFDSTStep::Close:
        // Run closes the descriptor once Play returns, so no path in here closes it.
        return;
    }
  }
}

}  // namespace tavex::testing
