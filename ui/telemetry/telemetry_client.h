#pragma once
// The telemetry client thread: connects to the telemetry server, checks its
// receipt, receives messages, acknowledges those that ask, and hands their
// values to the map and the journal. Every failure asks the user on the UI
// thread whether, and when, to reconnect. Every wait of the thread (socket,
// reconnect delay, a question to the user, a full journal queue) also wakes
// on stop, so stopping only waits for the thread.

#include <QList>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/system/datetime.h"
#include "plugin/core/telemetry_thread.h"
#include "ui/telemetry/protocol/fdst_protocol.h"

namespace tavex {

enum TReconnectAnswer : uint8_t { raImmediately = 0, raNewer = 1, raWait = 2 };

// One value for the telemetry journal.
struct TTelemetryJournalEntry {
  int32_t Sync_MMOID = 0;
  TDateTime Sync_Time = 0;
  QString Sync_DataStr;
};
using TTelemetryJournalBatch = QList<TTelemetryJournalEntry>;

// Receives the journal's batches on the UI thread (the journal window sets
// it); nullptr drops them.
using TTelemetryJournalHandler = std::function<void(const TTelemetryJournalBatch& Batch)>;
void SetTelemetryJournalHandler(TTelemetryJournalHandler Handler);

// A value as the journal shows it.
QString TelemetryValueText(const TFDSTParam& Param);

struct TTelemetryClientOptions {
  // Host name or dotted address, and port.
  QString Address;
  int32_t Port = 5005;
  // A frame (and the receipt after connecting) must be whole within this.
  uint32_t FrameTimeout = 10000;
  uint32_t ConnectTimeout = 10000;
  // Journal batches that may wait for the UI thread; then the thread waits.
  size_t JournalCapacity = 64;
  // Messages in a row that name no telemetry code (every parameter's id 0,
  // or none) after which the server is taken for a flood and dropped.
  int EmptyMessageLimit = 10000;
};

// What waits for the UI thread: codes whose latest state is still to be
// drawn (one entry a code however many messages brought it), and journal
// batches (at most the journal's capacity).
struct TTelemetryQueuedWork {
  size_t States = 0;
  size_t JournalBatches = 0;
};

class TTelemetryJournalChannel;
class TTelemetryStateChannel;
struct TTelemetrySyncCall;

class TFDSTTelemetryThread : public TTelemetryThread {
 public:
  explicit TFDSTTelemetryThread(TTelemetryClientOptions Options);
  ~TFDSTTelemetryThread() override;

  void Terminate() override;
  // Pause stops reading until Continue; HangUp only wakes the loop.
  void Pause();
  void Continue();
  void HangUp();

  // Entries of a batch handed to the journal at most.
  static constexpr int kJournalBatch = 50;
  // Any thread.
  TTelemetryQueuedWork QueuedWork() const;

 protected:
  void Execute() override;
  // The values of a message for the map's features: decoded here, merged
  // with those still waiting (the latest value of each code), applied on the
  // UI thread, which owns the host's figures.
  virtual void ApplyTelemetryStates(const TFDSTMessage& Message);

 private:
  enum TWaitResult { wrTimeout, wrReady, wrWoken };
  TWaitResult WaitIo(int Fd, short Events, int TimeoutMs);
  // False when stopped first.
  bool Sleep(uint32_t Milliseconds);
  bool TelemetryConnect();
  void TelemetryDisconnect();
  // Asks the user on the UI thread; raNewer when stopped meanwhile.
  TReconnectAnswer AskUser(const QString& Text);
  // After a failure: false when the loop is to end.
  bool ActOnFailure(const QString& Text);
  // One round of the loop on a connected socket; false when stopped.
  bool Step();
  void ReceiveAvailable();
  void ProcessMessage(const TFDSTMessage& Message);
  void QueueJournalEntries(const TFDSTMessage& Message);
  void SendExact(const uint8_t* Data, size_t Count);
  bool FramePending() const;

  TTelemetryClientOptions FOptions;
  int FWakeFd = -1;
  int FTeleSocket = -1;
  std::atomic<bool> FPaused{false};
  std::atomic<bool> FHangUp{false};
  TFDSTFrameReader FReader;
  bool FFrameStarted = false;
  int64_t FFrameStart = 0;
  std::shared_ptr<TTelemetryJournalChannel> FJournal;
  std::shared_ptr<TTelemetryStateChannel> FStates;
  // Messages in a row that named no code.
  int FEmptyRun = 0;
  std::mutex FSyncLock;
  std::shared_ptr<TTelemetrySyncCall> FSyncCall;
};

// Milliseconds a frame may take: "FDSTFrameTimeout" of the plug-in's
// telemetry settings, 10000 when not set, kept within 100..600000.
uint32_t TelemetryFrameTimeoutSetting();

// Makes the module's telemetry thread from the information system's settings.
void InstallTelemetryServices();
void UninstallTelemetryServices();

}  // namespace tavex
