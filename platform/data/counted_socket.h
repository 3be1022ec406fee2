#pragma once
// libpq reads a row whole once its header has come (its buffer grows to the
// row's length and each read takes all the socket has), so what it holds
// cannot be counted from outside. For a read with a size to keep to, the
// server's bytes pass through here on their way to libpq: its socket's
// number is given a socket pair for the statement, the bytes are counted as
// they are handed on, and none is handed past what the caller allows.

#include <QByteArray>
#include <QtGlobal>
#include <functional>

namespace tavex {

class TCountedSocket {
 public:
  // Socket: libpq's socket (PQsocket), which keeps its number: the server's
  // end moves to a duplicate and a pair's end takes its place until the
  // destructor puts the server's socket back.
  explicit TCountedSocket(int Socket);
  ~TCountedSocket();
  TCountedSocket(const TCountedSocket&) = delete;
  TCountedSocket& operator=(const TCountedSocket&) = delete;

  // False when the pair could not be made: libpq's socket is as it was.
  bool Valid() const { return FServer >= 0; }
  // The bytes handed to libpq so far; whether Allow refused some.
  qint64 Handed() const { return FHanded; }
  bool Refused() const { return FRefused; }
  // Ends both ways of both sockets: libpq and the server each read an end.
  void Shutdown();
  // Waits at most TimeoutMs for bytes either way and passes them on; Allow
  // is asked before bytes are handed to libpq (the total handed so far
  // with them) and stops the handing when it answers false. True when
  // libpq has something to read: bytes or the end handed now, or bytes
  // left in the pair that its buffer did not take.
  bool Pump(int TimeoutMs, const std::function<bool(qint64 Total)>& Allow);

 private:
  void PassToServer();
  bool HandToLibpq(const std::function<bool(qint64 Total)>& Allow);

  static constexpr qsizetype kHold = 64 * 1024;
  int FSocket;
  int FServer = -1;  // the server's socket, duplicated
  int FLibpq = -1;   // this end of the pair whose other end libpq reads
  QByteArray FHeld;  // read from the server, not yet handed on
  qint64 FHanded = 0;
  bool FServerEnded = false, FEndHanded = false, FRefused = false;
};

}  // namespace tavex
