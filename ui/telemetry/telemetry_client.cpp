/*
 * Runs the telemetry connection on its own thread. Execute connects and then repeats Step, which
 * waits for the socket; ReceiveAvailable cuts the bytes into frames, and ProcessMessage passes
 * their values to two channels that the UI thread drains. Errors met while receiving travel as
 * exceptions up to Execute, where ActOnFailure turns the user's answer into a new connection or
 * the end of the loop. Terminate has to reach each kind of wait separately: the event descriptor
 * for poll, the closed flag of the journal channel, and the pending question to the user.
 */
#include "ui/telemetry/telemetry_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <QLocale>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <vector>

#include <QHash>

#include "core/log/log.h"
#include "platform/registry/registry.h"
#include "plugin/core/module_state.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/ui_call_queue.h"
#include "ui/telemetry/telemetry_failed_form.h"
#include "ui/telemetry/telemetry_features.h"
#include "ui/telemetry/tele_journal_form.h"

namespace tavex {

// The answer of the reconnect dialog as the thread acts on it.
struct TReconnectChoice {
  // The default matters: a question that was cancelled or never answered keeps this value, so the
  // thread does not reconnect.
  TReconnectAnswer Answer = raNewer;
  uint32_t Milliseconds = 0;
};

namespace {

// Guards gJournalHandler, which one thread may replace while a drain is copying it.
std::mutex gJournalHandlerLock;
TTelemetryJournalHandler gJournalHandler;

// Uses the steady clock, so setting the system time neither shortens nor stretches a deadline. The
// values only mean something relative to each other.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Log(const QString& Text, TLogPrecision Level = lpMain) { LogMessage(Text, Level); }

const QString kUnexpectedClose = QStringLiteral("Непредвиденный разрыв соединения FDST\nВозможно, сервер завершил работу");

// The dialog on the UI thread, with its log lines.
TReconnectChoice ShowReconnectMessage(const QString& Text) {
  Log(QStringLiteral("TelemetryThread: ") + Text + QStringLiteral(" ..."));
  // The dialog's result is a single number: negative for seconds to wait, zero for at once,
  // positive for a refusal. For example, -5 becomes raWait with 5000 milliseconds.
  const int r = ShowTelemetryFailedDialog(Text);
  TReconnectChoice choice;
  if (r < 0) {
    choice.Answer = raWait;
    choice.Milliseconds = static_cast<uint32_t>(-r) * 1000u;
    Log(QStringLiteral("TelemetryThread: Выбрано переподключение через %1 мсек").arg(choice.Milliseconds));
  } else if (r == 0) {
    choice.Answer = raImmediately;
    Log(QStringLiteral("TelemetryThread: Выбрано немедленное переподключение"));
  } else {
    choice.Answer = raNewer;
    Log(QStringLiteral("TelemetryThread: Выбран отказ от переподключения"));
  }
  return choice;
}

}  // namespace

// A call the thread waits for on the UI thread. It holds all it needs, so a
// thread that stopped waiting may be gone when the UI thread runs it.
struct TTelemetrySyncCall {
  // Guards the three fields below; Done is notified while it is held.
  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  // Set by Terminate, or by the asking thread when it stops waiting. Once it is set, a call that
  // has not started shows no dialog and a late answer is ignored.
  bool Cancelled = false;
  TReconnectChoice Choice;
};

// Journal batches on their way to the UI thread: a fixed number of them,
// one drain call queued at a time.
class TTelemetryJournalChannel : public std::enable_shared_from_this<TTelemetryJournalChannel> {
 public:
  // A capacity of 0 is raised to 1, since with 0 the wait in Push could end only by closing the
  // channel.
  explicit TTelemetryJournalChannel(size_t Capacity) : FCapacity(Capacity ? Capacity : 1) {}

  // Waits while full; false when closed.
  bool Push(TTelemetryJournalBatch Batch) {
    bool queueDrain = false;
    {
      std::unique_lock<std::mutex> lock(FLock);
      // Closing also ends the wait. Without that, a thread blocked on a full queue could not be
      // stopped while the UI thread is busy.
      FSpace.wait(lock, [this] { return FClosed || FBatches.size() < FCapacity; });
      if (FClosed) return false;
      FBatches.push_back(std::move(Batch));
      // Only the push that finds no drain pending queues one; later batches are picked up by that
      // same call.
      if (!FDrainQueued) queueDrain = FDrainQueued = true;
    }
    if (queueDrain) {
      // The queued call owns a reference to the channel, so it can still run after the telemetry
      // thread object is gone. It is queued after FLock is released, because Drain takes the same
      // lock.
      std::shared_ptr<TTelemetryJournalChannel> self = shared_from_this();
      UICallQueue().Queue([self] { self->Drain(); }, QStringLiteral("AddTeleJoirnalEvent"));
    }
    return true;
  }
  void Close() {
    std::lock_guard<std::mutex> lock(FLock);
    // Only new pushes are refused. Batches already accepted stay in the queue for the pending
    // Drain.
    FClosed = true;
    FSpace.notify_all();
  }
  size_t Pending() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FBatches.size();
  }
  // The UI thread: every waiting batch to the journal.
  void Drain() {
    std::deque<TTelemetryJournalBatch> batches;
    {
      std::lock_guard<std::mutex> lock(FLock);
      // Taking the batches and clearing the flag happen under one lock, so a batch pushed
      // afterwards sees no pending drain and queues its own. None is left waiting without a call.
      batches.swap(FBatches);
      FDrainQueued = false;
      FSpace.notify_all();
    }
    TTelemetryJournalHandler handler;
    {
      std::lock_guard<std::mutex> lock(gJournalHandlerLock);
      // The handler is copied and then run without either lock, so it may itself replace the
      // handler, and a slow one does not hold up Push.
      handler = gJournalHandler;
    }
    if (handler)
      for (const TTelemetryJournalBatch& b : batches) handler(b);
  }

 private:
  mutable std::mutex FLock;
  std::condition_variable FSpace;
  std::deque<TTelemetryJournalBatch> FBatches;
  const size_t FCapacity;
  // True from the moment a drain call is decided on until Drain has taken the batches.
  bool FDrainQueued = false;
  bool FClosed = false;
};

// The map's states on their way to the UI thread: the latest value of each
// code, whatever number of messages brought it, and one apply call queued at
// a time. So a server faster than the UI thread changes what is waiting, not
// how much.
class TTelemetryStateChannel : public std::enable_shared_from_this<TTelemetryStateChannel> {
 public:
  void Push(TTelemetryValues Message) {
    bool queueDrain = false;
    {
      std::lock_guard<std::mutex> lock(FLock);
      // Unlike the journal's Push, this one does not wait: values for a closed channel are
      // dropped.
      if (FClosed) return;
      FIdent = Message.Ident;
      for (TTelemetryValue& v : Message.Values) {
        // Code 0 names no feature.
        if (v.Id == 0) continue;
        // A code already waiting is overwritten in its place. Codes 7, 9, 7 leave two entries,
        // with 7 first and holding its later value.
        const auto at = FIndex.constFind(v.Id);
        if (at != FIndex.constEnd()) {
          FValues[*at] = std::move(v);
        } else {
          // The size before push_back is the position the new value will get, so the index must be
          // written first.
          FIndex.insert(v.Id, FValues.size());
          FValues.push_back(std::move(v));
        }
      }
      // A message with only zero codes queues nothing when nothing was waiting before it.
      if (FValues.empty() || FDrainQueued) return;
      queueDrain = FDrainQueued = true;
    }
    if (queueDrain) {
      std::shared_ptr<TTelemetryStateChannel> self = shared_from_this();
      UICallQueue().Queue([self] { self->Drain(); }, QStringLiteral("ApplyTelemetryStates"));
    }
  }
  void Close() {
    std::lock_guard<std::mutex> lock(FLock);
    FClosed = true;
  }
  size_t Pending() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FValues.size();
  }
  // The UI thread: the waiting states applied in one go.
  void Drain() {
    TTelemetryValues values;
    {
      std::lock_guard<std::mutex> lock(FLock);
      values.Ident = FIdent;
      values.Values.swap(FValues);
      // The positions refer to the vector just swapped out. If they were kept, the next Push would
      // write to slots that no longer exist.
      FIndex.clear();
      FDrainQueued = false;
    }
    if (!values.Values.empty()) TelemetryFeatures().ApplyTelemetryStates(PowerInfoSystemInstance(), values);
  }

 private:
  mutable std::mutex FLock;
  std::vector<TTelemetryValue> FValues;
  // Maps a code to its position in FValues; both change together under FLock.
  QHash<uint16_t, size_t> FIndex;
  uint8_t FIdent = 0;
  bool FDrainQueued = false;
  bool FClosed = false;
};

void SetTelemetryJournalHandler(TTelemetryJournalHandler Handler) {
  std::lock_guard<std::mutex> lock(gJournalHandlerLock);
  gJournalHandler = std::move(Handler);
}

// Unknown parameter types give a null string, and real numbers use the decimal point of the
// default locale.
QString TelemetryValueText(const TFDSTParam& Param) {
  switch (Param.ParamType()) {
    case 1: return QString::number(Param.AsWord());
    case 2: return QString::number(Param.AsInt());
    case 3: return QString::number(Param.AsLong());
    case 5: return QString::number(Param.AsByte());
    case 6: return Param.AsBoolean() ? QStringLiteral("Включен") : QStringLiteral("Отключен");
    case 4: {
      const double v = Param.AsFloat();
      QString text;
      // NaN and infinities also take this branch. 1234567 is shown as 1.23457E+06.
      if (!std::isfinite(v) || std::fabs(v) >= 1e6) {
        // More than six digits before the point: scientific, six digits.
        text = QString::number(v, 'E', 5);
      } else {
        // Six significant digits, shown with two decimals.
        text = QString::number(QString::number(v, 'g', 6).toDouble(), 'f', 2);
      }
      return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    default: return QString();
  }
}

// ---- the thread ----

TFDSTTelemetryThread::TFDSTTelemetryThread(TTelemetryClientOptions Options)
    : FOptions(std::move(Options)),
      FJournal(std::make_shared<TTelemetryJournalChannel>(FOptions.JournalCapacity)),
      FStates(std::make_shared<TTelemetryStateChannel>()) {
  // FOptions is declared before FJournal in the class, so the journal capacity is read from
  // options that are already in place. Swapping the declarations would break this.
  Log(QStringLiteral(">>>TTelemetryThread.Create"));
  // The control events belong to this process only.
  FWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (FWakeFd < 0)
    throw Exception(QStringLiteral("Не удалось создать событие для \"остановка телеметрии\""));
  Log(QStringLiteral("<<<TTelemetryThread.Create"));
}

TFDSTTelemetryThread::~TFDSTTelemetryThread() {
  Log(QStringLiteral(">>>TTelemetryThread.Destroy"));
  // Finish comes before the descriptors are closed, because the loop polls and reads them until it
  // ends.
  Finish();
  if (FTeleSocket >= 0) ::close(FTeleSocket);
  if (FWakeFd >= 0) ::close(FWakeFd);
  Log(QStringLiteral("<<<TTelemetryThread.Destroy"));
}

void TFDSTTelemetryThread::Terminate() {
  // The base class is told first, so that a wait woken by the steps below finds Terminated() true
  // and does not go back to waiting.
  TTelemetryThread::Terminate();
  FJournal->Close();
  FStates->Close();
  {
    std::lock_guard<std::mutex> lock(FSyncLock);
    // Here FSyncLock is held while the call's lock is taken. AskUser never holds both at once, so
    // the two cannot deadlock.
    if (FSyncCall) {
      std::lock_guard<std::mutex> callLock(FSyncCall->Lock);
      FSyncCall->Cancelled = true;
      FSyncCall->Done.notify_all();
    }
  }
  const uint64_t one = 1;
  // The event stays readable until WaitIo reads it, so a wake sent just before the thread enters
  // poll is not lost.
  if (FWakeFd >= 0) (void)!::write(FWakeFd, &one, sizeof one);
}

void TFDSTTelemetryThread::Pause() {
  // The flag is set before the wake, since Step looks at it only when its wait returns, and
  // between frames that wait has no time limit.
  FPaused = true;
  HangUp();
}

void TFDSTTelemetryThread::Continue() {
  // Cleared before the wake for the same reason: the pause loop tests the flag again after each
  // wake and would otherwise go on sleeping.
  FPaused = false;
  HangUp();
}

void TFDSTTelemetryThread::HangUp() {
  FHangUp = true;
  const uint64_t one = 1;
  (void)!::write(FWakeFd, &one, sizeof one);
}

// Waits for the wake event and, when Fd is not negative, for the socket too. A negative timeout
// waits without limit. wrReady also covers an error or hang-up on the socket; the caller learns
// which from its next socket call.
TFDSTTelemetryThread::TWaitResult TFDSTTelemetryThread::WaitIo(int Fd, short Events, int TimeoutMs) {
  pollfd fds[2] = {{FWakeFd, POLLIN, 0}, {Fd, Events, 0}};
  const nfds_t count = Fd >= 0 ? 2 : 1;
  int r;
  do {
    r = ::poll(fds, count, TimeoutMs);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    const int error = errno;
    throw Exception(QStringLiteral("Поток работы с сетевыми подключениями: ") + SystemErrorText(error));
  }
  if (r == 0) return wrTimeout;
  // The wake event is tested first. If the socket is ready as well, nothing is lost, because the
  // next poll reports it again. The read resets the counter, so several wakes count as one.
  if (fds[0].revents) {
    uint64_t value;
    (void)!::read(FWakeFd, &value, sizeof value);
    return wrWoken;
  }
  return wrReady;
}

bool TFDSTTelemetryThread::Sleep(uint32_t Milliseconds) {
  // A fixed end time keeps early wakes from changing the delay: a 5000 ms sleep woken after 2000
  // ms goes on for the remaining 3000.
  const int64_t until = NowMs() + Milliseconds;
  while (!Terminated()) {
    const int64_t left = until - NowMs();
    if (left <= 0) return true;
    // The delay is unsigned 32-bit and may exceed what poll's int timeout can hold, so longer
    // waits are made in pieces.
    WaitIo(-1, 0, static_cast<int>(std::min<int64_t>(left, INT32_MAX)));
  }
  return false;
}

TReconnectAnswer TFDSTTelemetryThread::AskUser(const QString& Text) {
  auto call = std::make_shared<TTelemetrySyncCall>();
  {
    std::lock_guard<std::mutex> lock(FSyncLock);
    // The call is published before Terminated is tested. A stop that comes earlier is seen by the
    // test, and one that comes later finds the call here and cancels it.
    FSyncCall = call;
  }
  if (!Terminated()) {
    UICallQueue().Queue(
        [call, Text] {
          {
            std::lock_guard<std::mutex> lock(call->Lock);
            if (call->Cancelled) return;
          }
          // The dialog runs without the lock, so Terminate can cancel the call and the thread can
          // leave while the window is still open.
          const TReconnectChoice choice = ShowReconnectMessage(Text);
          std::lock_guard<std::mutex> lock(call->Lock);
          call->Choice = choice;
          call->Finished = true;
          call->Done.notify_all();
        },
        QStringLiteral("ShowReconnectMessage"));
    std::unique_lock<std::mutex> lock(call->Lock);
    // Terminate cancels the call under this lock, so the wake is not lost.
    if (!Terminated()) call->Done.wait(lock, [&] { return call->Finished || call->Cancelled; });
    else call->Cancelled = true;
  }
  TReconnectChoice choice;
  {
    std::lock_guard<std::mutex> lock(call->Lock);
    if (call->Finished && !call->Cancelled) choice = call->Choice;
    // Marks the call as abandoned, so that if it is still in the UI queue it returns without
    // showing a dialog.
    call->Cancelled = true;
  }
  {
    std::lock_guard<std::mutex> lock(FSyncLock);
    FSyncCall.reset();
  }
  if (choice.Answer == raWait) SetReconnectionDelay(choice.Milliseconds);
  else ClearReconnection();
  return choice.Answer;
}

bool TFDSTTelemetryThread::ActOnFailure(const QString& Text) {
  const TReconnectAnswer answer = AskUser(Text);
  // Puts the state back to fdstNone, which makes Execute connect again when this returns true.
  // After a failed connect there is no socket, and only the state and the reader are reset.
  TelemetryDisconnect();
  if (answer == raNewer || Terminated()) return false;
  if (answer == raWait) {
    // Sleeps for what is left of the delay that AskUser set; a stop during the sleep ends the
    // loop.
    const int32_t left = ReconnectionTime();
    if (left > 0 && !Sleep(static_cast<uint32_t>(left))) return false;
  }
  ClearReconnection();
  return true;
}

// Tries until a connection stands, the user refuses or the thread is stopped. The failure text
// doubles as the status: each step runs only while it is empty.
bool TFDSTTelemetryThread::TelemetryConnect() {
  for (;;) {
    if (Terminated()) return false;
    Log(QStringLiteral(">>>TelemetryThread: Создание сокета"));
    QString failure;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
      const int error = errno;
      failure = QStringLiteral("Не удалось получить сокет: \nфункция socket(...) вернула код %1, код ошибки %2.\n"
                               "Описание ошибки:\n")
                    .arg(fd)
                    .arg(error) +
                SystemErrorText(error);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(FOptions.Port));
    if (failure.isEmpty()) {
      const QByteArray host = FOptions.Address.trimmed().toUtf8();
      // A dotted address is used as it stands; a name is looked up once.
      if (inet_pton(AF_INET, host.constData(), &address.sin_addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int r = getaddrinfo(host.constData(), nullptr, &hints, &found);
        if (r != 0 || !found) {
          failure = QStringLiteral("Не удалось обнаружить узел %1: функция getaddrinfo завершилась с ошибкой %2: %3")
                        .arg(FOptions.Address)
                        .arg(r)
                        .arg(QString::fromLocal8Bit(gai_strerror(r)));
        } else {
          address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        }
        if (found) freeaddrinfo(found);
      }
    }
    if (failure.isEmpty()) {
      int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      int error = r == 0 ? 0 : errno;
      if (r != 0 && error == EINPROGRESS) {
        // The socket is non-blocking, so EINPROGRESS is the normal case. The connection has been
        // decided once the socket becomes writable, and SO_ERROR then tells whether it succeeded.
        const int64_t until = NowMs() + FOptions.ConnectTimeout;
        TWaitResult w = wrWoken;
        // A wake that is not a stop waits again for the rest: with 10000 ms allowed, a wake at
        // 4000 leaves 6000. The lower bound of 0 matters because poll takes a negative timeout as
        // endless.
        while (!Terminated() && (w = WaitIo(fd, POLLOUT, static_cast<int>(std::max<int64_t>(0, until - NowMs())))) ==
                                    wrWoken) {
        }
        if (Terminated()) {
          ::close(fd);
          return false;
        }
        if (w == wrTimeout) {
          error = ETIMEDOUT;
        } else {
          socklen_t size = sizeof error;
          getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        }
        r = error ? -1 : 0;
      }
      if (r != 0)
        failure = QStringLiteral("Не удалось подключиться к удаленному серверу: \nфункция connect(...) вернула "
                                 "код %1, код ошибки %2.\nОписание ошибки:\n")
                      .arg(r)
                      .arg(error) +
                  SystemErrorText(error);
    }
    if (failure.isEmpty()) {
      // FTeleSocket receives only a connected descriptor. On the other paths the local one is
      // closed before the user is asked or the method returns.
      FTeleSocket = fd;
      SetState(fdstNone);
      Log(QStringLiteral("<<<TelemetryThread: Создание сокета"));
      return true;
    }
    if (fd >= 0) ::close(fd);
    if (!ActOnFailure(failure)) return false;
  }
}

// May be called repeatedly: without a socket it only resets the state, the reader and the frame
// timer.
void TFDSTTelemetryThread::TelemetryDisconnect() {
  SetState(fdstNone);
  FReader.Reset();
  FFrameStarted = false;
  if (FTeleSocket < 0) return;
  int error = 0;
  socklen_t size = sizeof error;
  // The pending error belongs to the socket, so it has to be read before close.
  getsockopt(FTeleSocket, SOL_SOCKET, SO_ERROR, &error, &size);
  if (error)
    Log(QStringLiteral("Соединение с сервером телеметрии разорвано по причине ошибки\n") + SystemErrorText(error) +
        QStringLiteral("."));
  ::close(FTeleSocket);
  FTeleSocket = -1;
}

bool TFDSTTelemetryThread::FramePending() const {
  // The receipt counts as pending from the moment of connecting, even before its first byte, so a
  // silent server also runs into the frame time.
  return State() == fdstWaitConnection || FReader.Partial();
}

void TFDSTTelemetryThread::Execute() {
  while (!Terminated()) {
    if (State() == fdstNone) {
      // False means the user refused or the thread was stopped; failed attempts have already been
      // dealt with inside.
      if (!TelemetryConnect()) break;
      Log(QStringLiteral("TelemetryThread: Ожидаем соединения ..."));
      SetState(fdstWaitConnection);
      FReader.Reset();
      // The receipt is due within the frame time from the connection.
      FFrameStarted = true;
      FFrameStart = NowMs();
    }
    QString failure;
    try {
      if (!Step()) break;
      continue;
    } catch (const Exception& e) {
      failure = e.Message();
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    if (Terminated() || !ActOnFailure(failure)) break;
  }
  TelemetryDisconnect();
}

bool TFDSTTelemetryThread::Step() {
  if (FPaused) {
    while (FPaused && !Terminated()) WaitIo(-1, 0, -1);
    return !Terminated();
  }
  // Between frames there is no limit, so a quiet server may keep the connection open.
  int timeout = -1;
  if (FramePending() && FFrameStarted) {
    const int64_t left = FFrameStart + FOptions.FrameTimeout - NowMs();
    if (left <= 0)
      throw Exception(State() == fdstWaitConnection
                          ? QStringLiteral("Не получена квитанция подключения FDST за %1 мсек").arg(FOptions.FrameTimeout)
                          : QStringLiteral("Сообщение FDST не получено целиком за %1 мсек").arg(FOptions.FrameTimeout));
    // Only the rest of the frame's time is waited: with a limit of 10000 ms and a frame begun 9990
    // ms ago, this is 10.
    timeout = static_cast<int>(left);
  }
  const TWaitResult w = WaitIo(FTeleSocket, POLLIN, timeout);
  if (Terminated()) return false;
  if (w == wrWoken) FHangUp = false;
  if (w == wrReady) ReceiveAvailable();
  return !Terminated();
}

void TFDSTTelemetryThread::ReceiveAvailable() {
  char buffer[65536];
  // Reads once per call. Whatever does not fit in the buffer keeps the socket readable, so the
  // next Step returns at once to fetch it.
  const ssize_t n = ::recv(FTeleSocket, buffer, sizeof buffer, 0);
  if (n < 0) {
    const int error = errno;
    // These mean that there is nothing to read just now, not that the connection failed.
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) return;
    throw ESocketException(QStringLiteral("Ошибка при чтении данных из сокета"), error);
  }
  if (n == 0) {
    // Between frames the server ended the session; inside one it broke it.
    if (FReader.Buffered() > 0) throw ESocketException(QStringLiteral("Соединение закрыто"), 0);
    throw Exception(kUnexpectedClose);
  }
  FReader.Feed(buffer, static_cast<size_t>(n));
  if (State() == fdstWaitConnection) {
    const std::optional<uint32_t> receipt = FReader.TakeReceipt();
    // The receipt may arrive in pieces; the state stays unchanged until it is whole.
    if (!receipt) return;
    if (*receipt != FDSTReceipt()) throw Exception(QStringLiteral("Принята неверная квитанция подключения FDST"));
    // Control goes on into the frame loop, since the same read may have brought frames behind the
    // receipt.
    SetState(fdstListen);
    FFrameStarted = false;
    Log(QStringLiteral("TelemetryThread: Получили сигнатуру, переход в состояние прослушивания"));
  }
  for (;;) {
    if (Terminated()) return;
    const TFDSTFrameReader::TResult r = FReader.Next();
    if (r == TFDSTFrameReader::frNeedMore) break;
    // A frame ended here: the bytes after it begin the next one, whose time
    // is its own, not what is left of this one's.
    FFrameStarted = false;
    // The acknowledgement goes out before the message is processed, and malformed frames that ask
    // for one get it too.
    if (FReader.Head.State & kFDSTAckRequest) {
      const TFDSTHeadBytes echo = FDSTEchoBytes(FReader.Head);
      SendExact(echo.data(), echo.size());
    }
    if (r == TFDSTFrameReader::frMalformed) {
      // A malformed frame costs only itself: it is logged and reading goes on with the next one,
      // without dropping the connection.
      Log(QStringLiteral("TelemetryThread: Отброшено неверное сообщение FDST (Ident %1, Length1 %2, Length2 %3): %4")
              .arg(FReader.Head.Ident)
              .arg(FReader.Head.Length1)
              .arg(FReader.Head.Length2)
              .arg(FReader.Error));
      continue;
    }
    ProcessMessage(*FReader.Message);
  }
  // The time of a frame counts from the read that brought its first byte.
  if (!FReader.Partial()) {
    FFrameStarted = false;
  } else if (!FFrameStarted) {
    // Set once per frame, so further bytes do not extend its time: begun at 0 and continued at
    // 4000 and 9000, it is still due at 10000 with the default limit.
    FFrameStarted = true;
    FFrameStart = NowMs();
  }
}

void TFDSTTelemetryThread::ProcessMessage(const TFDSTMessage& Message) {
  // A steady stream writes each of its lines once, then only counts them.
  LogRepeating(QStringLiteral("TelemetryThread: Пришли новые данные ..."), lpDetails);
  if (Message.Head().Ident != kFDSTIdentNotJournaled) {
    // A message that names no code carries nothing for the map or the
    // journal; a run of them is a server flooding the client.
    bool named = false;
    // One parameter with a nonzero id is enough, so the scan stops there.
    for (int i = 0; i < Message.ParamCount() && !named; ++i) named = Message.Params(i)->ParamID() != 0;
    if (named) {
      FEmptyRun = 0;
    } else if (++FEmptyRun >= FOptions.EmptyMessageLimit) {
      // With the default limit, the 10000th such message in a row gets here. Messages with
      // kFDSTIdentNotJournaled neither add to the run nor break it.
      const QString text = QStringLiteral("Сервер телеметрии прислал %1 сообщений подряд без кодов телеметрии: "
                                          "соединение разорвано")
                               .arg(FEmptyRun);
      Log(QStringLiteral("TelemetryThread: ") + text);
      // Reset before the throw, so a new connection starts its count from zero.
      FEmptyRun = 0;
      throw Exception(text);
    }
    // The map goes first because the journal's Push may block on a full queue, while this one does
    // not wait for the UI thread.
    ApplyTelemetryStates(Message);
    QueueJournalEntries(Message);
  }
  LogRepeating(QStringLiteral("TelemetryThread: Обработаны новые данные (%1 байт)")
                   .arg(Message.Head().Length1 + 12 + Message.Head().Length2),
               lpDetails);
}

void TFDSTTelemetryThread::ApplyTelemetryStates(const TFDSTMessage& Message) {
  FStates->Push(DecodeTelemetryValues(Message));
}

TTelemetryQueuedWork TFDSTTelemetryThread::QueuedWork() const {
  // The two counts are taken under separate locks, one after the other, so they may belong to
  // slightly different moments.
  return {FStates->Pending(), FJournal->Pending()};
}

void TFDSTTelemetryThread::QueueJournalEntries(const TFDSTMessage& Message) {
  if (Message.Head().Ident == kFDSTIdentNotJournaled) return;
  QElapsedTimer timer;
  timer.start();
  TTelemetryJournalBatch batch;
  // Taken once, so all entries of a message carry the same time.
  const TDateTime now = Now();
  for (int i = 0; i < Message.ParamCount(); ++i) {
    const TFDSTParam* p = Message.Params(i);
    if (p->ParamID() == 0) continue;
    batch.append({p->ParamID(), now, TelemetryValueText(*p)});
    // A message with 120 named parameters goes out as batches of 50, 50 and 20; with exactly 100,
    // nothing is left for the push after the loop.
    if (batch.size() >= kJournalBatch) {
      // False means the channel was closed by a stop, and the rest of the message is not
      // journaled.
      if (!FJournal->Push(std::move(batch))) return;
      // The batch was moved from, so it is given a known empty value before it is filled again.
      batch = {};
    }
  }
  // What is left goes with its own message, also when the last ids were 0.
  if (!batch.isEmpty() && !FJournal->Push(std::move(batch))) return;
  // The time includes any wait for space in the journal queue, so a high figure can mean a busy UI
  // thread.
  LogRepeating(QStringLiteral("TelemetryThread: Запись в тележурнал: %1 сек.").arg(timer.nsecsElapsed() / 1e9, 0, 'f', 3),
               lpDetails);
}

void TFDSTTelemetryThread::SendExact(const uint8_t* Data, size_t Count) {
  size_t sent = 0;
  // One deadline covers the whole buffer, however many partial sends it takes.
  const int64_t until = NowMs() + FOptions.FrameTimeout;
  while (sent < Count) {
    // MSG_NOSIGNAL turns writing to a closed connection into an error code; without it SIGPIPE
    // could end the host process.
    const ssize_t n = ::send(FTeleSocket, Data + sent, Count - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    const int error = n < 0 ? errno : 0;
    if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) {
      const int64_t left = until - NowMs();
      if (left <= 0) throw ESocketException(QStringLiteral("Ошибка при записи данных в сокет"), ETIMEDOUT);
      // The result is not needed: after a wake, a timeout or readiness the send is simply tried
      // again, and the deadline is checked if it still cannot proceed.
      WaitIo(FTeleSocket, POLLOUT, static_cast<int>(left));
      // A stop returns without an exception, possibly with part of the data unsent.
      if (Terminated()) return;
      continue;
    }
    throw ESocketException(n == 0 ? QStringLiteral("Соединение закрыто") : QStringLiteral("Ошибка при записи данных в сокет"),
                           error);
  }
}

// ---- installation ----

namespace {

std::unique_ptr<TTelemetryThread> MakeTelemetryClient(TPowerInfoSystem* InfoSystem) {
  TTelemetryClientOptions options;
  // Read here, on the UI thread that creates the thread.
  if (TPowerInfoSystem* info = InfoSystem ? InfoSystem : PowerInfoSystemInstance()) {
    // With no information system at all, the defaults of the options stay: an empty address and
    // port 5005.
    options.Address = info->FDSTSourceAddress();
    options.Port = info->FDSTSourcePort();
  }
  // Read for each new thread, so a changed setting takes effect with the next one created.
  options.FrameTimeout = TelemetryFrameTimeoutSetting();
  return std::make_unique<TFDSTTelemetryThread>(options);
}

}  // namespace

uint32_t TelemetryFrameTimeoutSetting() {
  const TRegIniFile ini(PowerSettingsKey());
  const int32_t ms = ini.ReadInteger(QStringLiteral("Telemetry"), QStringLiteral("FDSTFrameTimeout"), 10000);
  // Clamped while still signed, so -1 becomes 100 and not a huge unsigned number; 700000 becomes
  // 600000.
  return static_cast<uint32_t>(std::clamp(ms, 100, 600000));
}

void InstallTelemetryServices() {
  SetTelemetryThreadFactory(&MakeTelemetryClient);
  InstallTeleJournalServices();
  SetTelemetryWindows(MakeTelemetryWindows());
}

void UninstallTelemetryServices() {
  // Takes things down in the reverse order of InstallTelemetryServices.
  SetTelemetryWindows(nullptr);
  UninstallTeleJournalServices();
  SetTelemetryThreadFactory(nullptr);
}

}  // namespace tavex
