#pragma once
// A telemetry (FDST) server for tests: listens on the loopback address on a
// port of the system's choosing and plays one finite script per connection
// it accepts, in order. Every step has a time limit and the server ends with
// its object; it never listens beyond 127.0.0.1.

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tavex {
class TFDSTMessage;
}

namespace tavex::testing {

struct TFDSTStep {
  enum TKind { Send, Pause, Close, Read, Hold } Kind = Send;
  QByteArray Bytes;
  // Pause: how long; Read: at most how long for Count bytes; Hold: how long
  // to keep the connection open (reading what comes) before the next step.
  int Milliseconds = 0;
  int Count = 0;
};
using TFDSTScript = std::vector<TFDSTStep>;

// Script steps.
TFDSTStep SendReceipt();
TFDSTStep SendBytes(const QByteArray& Bytes);
TFDSTStep SendMessage(const TFDSTMessage& Message);
TFDSTStep PauseFor(int Milliseconds);
TFDSTStep ReadBytes(int Count, int Milliseconds);
TFDSTStep HoldOpen(int Milliseconds);
// Closes the connection (also what the end of a script does).
TFDSTStep CloseConnection();

class TFDSTTestServer {
 public:
  // Connections after the last script are accepted and closed at once. Port
  // 0 lets the system choose (tests); the demo program names one.
  explicit TFDSTTestServer(std::vector<TFDSTScript> Scripts, uint16_t Port = 0);
  ~TFDSTTestServer();
  TFDSTTestServer(const TFDSTTestServer&) = delete;
  TFDSTTestServer& operator=(const TFDSTTestServer&) = delete;

  uint16_t Port() const { return FPort; }
  QString Address() const { return QStringLiteral("127.0.0.1"); }
  int Accepted() const { return FAccepted; }
  // Waits up to Milliseconds for N accepted connections.
  bool WaitAccepted(int N, int Milliseconds) const;
  // Waits up to Milliseconds for the script of connection Index to end.
  bool WaitFinished(int Index, int Milliseconds) const;
  // Every script played.
  bool Done() const { return FFinished >= int(FScripts.size()); }
  // What the client sent on connection Index.
  QByteArray Received(int Index) const;

 private:
  void Run();
  void Play(int Fd, const TFDSTScript& Script, int Index);
  bool Stopping() const { return FStop; }

  std::vector<TFDSTScript> FScripts;
  int FListen = -1;
  uint16_t FPort = 0;
  std::atomic<bool> FStop{false};
  std::atomic<int> FAccepted{0};
  std::atomic<int> FFinished{0};
  mutable std::mutex FLock;
  QList<QByteArray> FReceived;
  std::thread FThread;
};

}  // namespace tavex::testing
