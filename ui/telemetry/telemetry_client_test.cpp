// The telemetry client against the project's own FDST server: the receipt,
// failures and the user's answers, malformed and stalled frames, the
// journal's batches, a flood, and stopping from every wait.
#include <gtest/gtest.h>


#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <functional>

#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/core/ui_call_queue.h"
#include "testing/fdst_server.h"
#include "ui/telemetry/telemetry_client.h"
#include "ui/telemetry/telemetry_failed_form.h"

namespace tavex {
namespace {

using testing::TFDSTScript;
using testing::TFDSTTestServer;

const QByteArray kSenderTime("\x18\x0C\x1F\x17\x3B\x3B", 6);

// Ten minutes: the server's hold and the frame's deadline in tests where
// only a stop or the frame's end may end the client's wait.
constexpr int kLongWait = 600000;

// A parameter message of Words with the given ids (value = id + 1).
QByteArray Words(const QList<int>& Ids, uint16_t State = 0, uint8_t Ident = 2) {
  TFDSTMessage m;
  m.Head().State = State;
  m.Head().Ident = Ident;
  for (int id : Ids) m.AddParam(static_cast<uint16_t>(id), 1)->SetAsWord(static_cast<uint16_t>(id + 1));
  return m.GetSolidBuffer();
}

QByteArray Head(uint16_t State, uint8_t Ident, uint16_t Length1, uint16_t Length2) {
  TFDSTHead h;
  h.State = State;
  h.Ident = Ident;
  h.Length1 = Length1;
  h.Length2 = Length2;
  const TFDSTHeadBytes b = EncodeFDSTHead(h);
  return QByteArray(reinterpret_cast<const char*>(b.data()), 12);
}

class TelemetryClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    UICallQueue().Clear();
    SetTelemetryJournalHandler([this](const TTelemetryJournalBatch& b) {
      FBatches << int(b.size());
      FEntries += b;
      ++FBatchesThisRun;
    });
  }
  void TearDown() override {
    FThread.reset();
    SetTelemetryJournalHandler(nullptr);
    SetTelemetryDialogClock(nullptr);
    UICallQueue().Clear();
  }
  void Start(const TFDSTTestServer& Server, uint32_t FrameTimeout = 10000, size_t Capacity = 64) {
    TTelemetryClientOptions options;
    options.Address = Server.Address();
    options.Port = Server.Port();
    options.FrameTimeout = FrameTimeout;
    options.JournalCapacity = Capacity;
    FThread = std::make_unique<TFDSTTelemetryThread>(options);
    FThread->Resume();
  }
  // Plays the UI thread: runs what the client handed over until Done. The
  // client's thread signals nothing the test could wait on, so the queue is
  // polled as the UI thread's idle would; the deadline only guards against a
  // hang.
  bool PumpUntil(const std::function<bool()>& Done, int Milliseconds = 120000) {
    const QDeadlineTimer deadline(Milliseconds);
    while (!deadline.hasExpired()) {
      FBatchesThisRun = 0;
      Sample();
      UICallQueue().Run();
      FMaxBatchesPerRun = std::max(FMaxBatchesPerRun, FBatchesThisRun);
      if (Done()) return true;
      QThread::msleep(1);
    }
    return Done();
  }
  bool Ended() { return PumpUntil([this] { return FThread->Finished(); }); }
  // The most work seen waiting for the UI thread.
  void Sample() {
    FPeakUICalls = std::max(FPeakUICalls, UICallQueue().Count());
    if (!FThread) return;
    const TTelemetryQueuedWork work = FThread->QueuedWork();
    FPeakStates = std::max(FPeakStates, work.States);
    FPeakBatches = std::max(FPeakBatches, work.JournalBatches);
  }
  void PrintPeaks(const char* What) {
    std::printf("%s: peak UI calls %zu, states %zu, journal batches %zu\n", What, FPeakUICalls, FPeakStates,
                FPeakBatches);
  }
  QStringList Log() {
    FlushLog();
    return testing::LogLines(FSettings.Path(QStringLiteral("test.log")));
  }
  bool Logged(const QString& Text) { return Log().contains(Text); }
  // Milliseconds the thread takes to end after the stop. The waits a stop
  // must cut short are made ten minutes long in these tests (the server's
  // hold, the frame's deadline), so a thread that ends within kStopBound was
  // woken by the stop; the bound is a liveness guard, never a speed.
  static constexpr qint64 kStopBound = 60000;
  qint64 StopTime() {
    QElapsedTimer timer;
    timer.start();
    FThread->Terminate();
    EXPECT_TRUE(FThread->WaitFor(2 * kStopBound));
    return timer.elapsed();
  }

  testing::TPrivateSettings FSettings;
  std::unique_ptr<TFDSTTelemetryThread> FThread;
  QList<int> FBatches;
  TTelemetryJournalBatch FEntries;
  int FBatchesThisRun = 0;
  int FMaxBatchesPerRun = 0;
  size_t FPeakUICalls = 0, FPeakStates = 0, FPeakBatches = 0;
};

TEST_F(TelemetryClientTest, TheReceiptStartsListeningAndTheSystemReportsItActive) {
  TFDSTTestServer server({{testing::SendReceipt(), testing::HoldOpen(kLongWait)}});
  Start(server, kLongWait);
  ASSERT_TRUE(PumpUntil([&] { return FThread->State() == fdstListen; }));
  EXPECT_TRUE(Logged(QStringLiteral("TelemetryThread: Получили сигнатуру, переход в состояние прослушивания")));
  // The information system asks after the module's thread.
  ComPtr<TPowerInfoSystem> info = MakeComObject<TPowerInfoSystem>();
  TelemetryThread = std::move(FThread);
  EXPECT_TRUE(info->FDSTActive());
  QElapsedTimer timer;
  timer.start();
  info->StopFDST();
  EXPECT_LT(timer.elapsed(), kStopBound) << "the stop woke the listening thread";
  EXPECT_FALSE(info->FDSTActive());
}

// The module's client is made at Init, before the user types the address:
// the first "Старт" connects to the address typed since.
TEST_F(TelemetryClientTest, TheFirstStartConnectsToTheAddressTypedAfterTheClientWasMade) {
  TFDSTTestServer server({{testing::SendReceipt(), testing::HoldOpen(5000)}});
  InstallTelemetryServices();
  ComPtr<TPowerInfoSystem> info = MakeComObject<TPowerInfoSystem>();
  info->SetFDSTSourceAddress(QStringLiteral("no-such-host.invalid"));
  TelemetryThread = CreateTelemetryThread(true, info.get());
  info->SetFDSTSourceAddress(server.Address());
  info->SetFDSTSourcePort(server.Port());
  ui::ScriptedAnswers answers;
  info->StartFDST();
  EXPECT_TRUE(PumpUntil([&] { return info->FDSTActive(); }));
  EXPECT_EQ(server.Accepted(), 1);
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  info->StopFDST();
  UninstallTelemetryServices();
}

TEST_F(TelemetryClientTest, AWrongReceiptAsksAndNotReconnectingEndsTheThread) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrNo);
  TFDSTTestServer server({{testing::SendBytes("XXXX"), testing::HoldOpen(5000)}});
  Start(server);
  ASSERT_TRUE(Ended());
  EXPECT_EQ(FThread->State(), fdstNone);
  EXPECT_TRUE(Logged(QStringLiteral("TelemetryThread: Принята неверная квитанция подключения FDST ...")));
  EXPECT_TRUE(Logged(QStringLiteral("TelemetryThread: Выбран отказ от переподключения")));
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.Questions()[0].Caption, QStringLiteral("Ошибка клиента телеметрии"));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST_F(TelemetryClientTest, ACloseInsideAFrameIsNotTheSameAsOneBetweenMessages) {
  struct Case {
    const char* Name;
    QByteArray Sent;
    QString Failure;
  } cases[] = {
      {"mid-frame", Words({1, 2}).left(15), QStringLiteral("Соединение закрыто; ")},
      {"between messages", Words({1, 2}),
       QStringLiteral("Непредвиденный разрыв соединения FDST\nВозможно, сервер завершил работу ...")},
  };
  for (const Case& c : cases) {
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(ui::mrNo);
    TFDSTTestServer server({{testing::SendReceipt(), testing::SendBytes(c.Sent), testing::CloseConnection()}});
    Start(server);
    ASSERT_TRUE(Ended()) << c.Name;
    bool found = false;
    for (const QString& line : Log())
      found = found || line.startsWith(QStringLiteral("TelemetryThread: ") + c.Failure);
    EXPECT_TRUE(found) << c.Name;
    FThread.reset();
  }
}

TEST_F(TelemetryClientTest, AStalledFrameFailsAfterTheDeadlineAndTheClientReconnects) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrRetry);
  // The frame's deadline, not the server's close, ends the first connection:
  // the server holds it open for ten minutes.
  TFDSTTestServer server({{testing::SendReceipt(), testing::SendBytes(Head(0, 2, 60000, 0) + kSenderTime),
                           testing::HoldOpen(kLongWait)},
                          {testing::SendReceipt(), testing::SendBytes(Words({7})), testing::HoldOpen(kLongWait)}});
  Start(server, 300);
  ASSERT_TRUE(PumpUntil([&] { return FEntries.size() == 1; }));
  EXPECT_EQ(server.Accepted(), 2);
  EXPECT_EQ(FEntries[0].Sync_MMOID, 7);
  EXPECT_TRUE(Logged(QStringLiteral("TelemetryThread: Сообщение FDST не получено целиком за 300 мсек ...")));
  EXPECT_TRUE(Logged(QStringLiteral("TelemetryThread: Выбрано немедленное переподключение")));
  EXPECT_LT(StopTime(), kStopBound);
}

// Large frames streamed without a gap, each read ending a frame and bringing
// the first bytes of the next: every frame is whole well within the frame
// time, though the stream lasts three times as long.
TEST_F(TelemetryClientTest, AStreamOfLargeFramesLongerThanTheFrameTimeIsNotCut) {
  QList<int> ids;
  for (int i = 1; i <= 1500; ++i) ids << i;
  const QByteArray frame = Words(ids);
  ASSERT_GT(frame.size(), 7000);
  constexpr int kFrames = 31;
  QByteArray stream;
  for (int i = 0; i < kFrames; ++i) stream += frame;
  // Chunks a few bytes longer than a frame: no chunk ends on a frame's end.
  TFDSTScript script{testing::SendReceipt()};
  const int chunk = int(frame.size()) + 7;
  for (int at = 0; at < stream.size(); at += chunk) {
    script.push_back(testing::SendBytes(stream.mid(at, chunk)));
    script.push_back(testing::PauseFor(100));
  }
  ASSERT_GE(script.size(), 60u) << "the stream lasts three frame times";
  script.push_back(testing::HoldOpen(kLongWait));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrNo);
  TFDSTTestServer server({script});
  Start(server, 1000);
  ASSERT_TRUE(PumpUntil([&] { return FEntries.size() == kFrames * ids.size() || FThread->Finished(); }));
  EXPECT_EQ(FEntries.size(), kFrames * ids.size());
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  EXPECT_EQ(FThread->State(), fdstListen);
  EXPECT_EQ(server.Accepted(), 1);
  EXPECT_LT(StopTime(), kStopBound);
}

TEST_F(TelemetryClientTest, AMalformedMessageIsDroppedAndTheNextOneApplied) {
  // Descriptors of a Long and a Float promise 8 value bytes; tail 2 has 2.
  const QByteArray bad = Head(0, 2, 12, 2) + kSenderTime + QByteArray("\x03\x00\x01\x04\x00\x02", 6) + QByteArray(2, '\0');
  TFDSTTestServer server({{testing::SendReceipt(), testing::SendBytes(bad + Words({5})), testing::HoldOpen(5000)}});
  Start(server);
  ASSERT_TRUE(PumpUntil([&] { return FEntries.size() == 1; }));
  EXPECT_EQ(FEntries[0].Sync_MMOID, 5);
  EXPECT_EQ(FEntries[0].Sync_DataStr, QStringLiteral("6"));
  int dropped = 0;
  for (const QString& line : Log())
    dropped += line.startsWith(QStringLiteral("TelemetryThread: Отброшено неверное сообщение FDST (Ident 2, Length1 12, Length2 2)"));
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(FThread->State(), fdstListen);
}

TEST_F(TelemetryClientTest, JournalBatchesEchoesAndTheMessagesThatAreNotJournaled) {
  QList<int> many;
  for (int i = 1; i <= 120; ++i) many << i;
  // One Boolean asks for the echo: Length1 9 goes back as 0x09 0x00 at offset 8.
  const QByteArray ack = Head(kFDSTAckRequest, kFDSTIdentNotJournaled, 9, 0) + kSenderTime + QByteArray("\x26\x01\x00", 3);
  TFDSTTestServer server({{testing::SendReceipt(), testing::SendBytes(ack), testing::ReadBytes(12, 3000),
                           testing::SendBytes(Words(many)), testing::SendBytes(Words({200, 201, 0})),
                           testing::HoldOpen(5000)}});
  Start(server);
  ASSERT_TRUE(PumpUntil([&] { return FEntries.size() == 122; }));
  // The two left when the last id is 0 go with their own message.
  EXPECT_EQ(FBatches, (QList<int>{50, 50, 20, 2}));
  EXPECT_EQ(FEntries[0].Sync_MMOID, 1);
  EXPECT_EQ(FEntries[121].Sync_MMOID, 201);
  EXPECT_GT(FEntries[0].Sync_Time, 0);
  const QByteArray echo = server.Received(0);
  ASSERT_EQ(echo.size(), 12);
  EXPECT_EQ(echo.mid(8, 4), QByteArray("\x09\x00\x00\x00", 4));
  EXPECT_EQ(echo.left(2), QByteArray("\x00\x40", 2));
}

TEST_F(TelemetryClientTest, WaitingTwentySecondsIntoTheCountdownWaitsTheFortyLeft) {
  std::atomic<int64_t> shift{0};
  const auto start = std::chrono::steady_clock::now();
  SetTelemetryDialogClock([&] { return start + std::chrono::seconds(shift.load()); });
  ui::ScriptedAnswers answers;
  QString label;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TTelemetryFailedForm&>(d);
    shift = 20;
    form.Timer1Timer();
    label = form.TimerLabel->text();
    form.SetupButton->click();
    return int(ui::mrOk);
  });
  TFDSTTestServer server({{testing::SendBytes("XXXX"), testing::HoldOpen(5000)}});
  Start(server);
  ASSERT_TRUE(PumpUntil([&] { return FThread->ReconnectionTime() > 0; }));
  EXPECT_EQ(label, QStringLiteral("Повторное подключение через 40 секунд"));
  EXPECT_GT(FThread->ReconnectionTime(), 39000);
  EXPECT_LE(FThread->ReconnectionTime(), 40000);
  EXPECT_TRUE(Logged(QStringLiteral("TelemetryThread: Выбрано переподключение через 40000 мсек")));
  // The stop wakes the reconnect wait: half of its forty seconds is the
  // bound here (thousands of times the few milliseconds a stop takes), as
  // the wait is the user's and cannot be made longer.
  EXPECT_LT(StopTime(), 20000);
}

TEST_F(TelemetryClientTest, TheCountdownRunningOutReconnectsAtOnce) {
  std::atomic<int64_t> shift{0};
  const auto start = std::chrono::steady_clock::now();
  SetTelemetryDialogClock([&] { return start + std::chrono::seconds(shift.load()); });
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog& d) {
    shift = 61;
    dynamic_cast<TTelemetryFailedForm&>(d).Timer1Timer();
    EXPECT_FALSE(d.isVisible()) << "the dialog closes itself";
    return int(ui::mrOk);
  });
  EXPECT_EQ(ShowTelemetryFailedDialog(QStringLiteral("a\nb")), 0);
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_EQ(ShowTelemetryFailedDialog(QStringLiteral("x")), -60) << "closing the window waits the seconds left";
}

TEST(TelemetryFailedForm, TheCountdownSaysTheSecondsInGoodRussian) {
  const std::pair<int, const char*> cases[] = {
      {60, "60 секунд"}, {41, "41 секунду"}, {22, "22 секунды"}, {14, "14 секунд"}, {11, "11 секунд"},
      {3, "3 секунды"},  {2, "2 секунды"},   {1, "1 секунду"},   {0, "0 секунд"},  {112, "112 секунд"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(SecondsText(seconds), QString::fromUtf8(text)) << seconds;
  TTelemetryFailedForm form;
  EXPECT_EQ(form.TimerLabel->text(), QStringLiteral("Повторное подключение через 60 секунд"));
}

// The server goes away while the client listens: the question says what
// happened in words that read right, "Подождать" waits out the countdown,
// and when the server is back the client reconnects by itself and no window
// is left over.
TEST_F(TelemetryClientTest, ALostServerIsReconnectedByItselfWhenTheQuestionWaits) {
  std::atomic<int64_t> shift{0};
  const auto start = std::chrono::steady_clock::now();
  SetTelemetryDialogClock([&] { return start + std::chrono::seconds(shift.load()); });
  auto server = std::make_unique<TFDSTTestServer>(std::vector<TFDSTScript>{{testing::SendReceipt(),
                                                                              testing::HoldOpen(kLongWait)}});
  const uint16_t port = server->Port();
  Start(*server, kLongWait);
  ASSERT_TRUE(PumpUntil([&] { return FThread->State() == fdstListen; }));

  ui::ScriptedAnswers answers;
  std::unique_ptr<TFDSTTestServer> back;
  QString memo, label;
  bool sawModal = false;
  answers.AnswerDialog([&](QDialog& d) {
    auto& form = dynamic_cast<TTelemetryFailedForm&>(d);
    sawModal = QApplication::activeModalWidget() == &form;
    memo = form.ErrMemo->toPlainText();
    // The server is started again while the question is on the screen.
    back = std::make_unique<TFDSTTestServer>(
        std::vector<TFDSTScript>{{testing::SendReceipt(), testing::HoldOpen(kLongWait)}}, port);
    shift = 59;
    form.Timer1Timer();
    label = form.TimerLabel->text();
    QTest::mouseClick(form.SetupButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible()) << "\"Подождать\" answered the question";
    return form.result();
  });
  server.reset();  // the server goes away

  // Listening on the new server's connection (the old one's state may last
  // a moment after the answer, until the thread drops it).
  ASSERT_TRUE(PumpUntil([&] { return back && back->Accepted() == 1 && FThread->State() == fdstListen; }));
  ASSERT_EQ(answers.Questions().size(), 1) << answers.LastText().toStdString();
  EXPECT_EQ(answers.Questions()[0].Caption, QStringLiteral("Ошибка клиента телеметрии"));
  // The question was asked in the dialog the telemetry client has always had.
  EXPECT_TRUE(sawModal);
  EXPECT_EQ(memo, QStringLiteral("Непредвиденный разрыв соединения FDST\nВозможно, сервер завершил работу"));
  EXPECT_EQ(label, QStringLiteral("Повторное подключение через 1 секунду"));
  EXPECT_TRUE(Logged(QStringLiteral("TelemetryThread: Выбрано переподключение через 1000 мсек")));
  EXPECT_FALSE(Logged(QStringLiteral("TelemetryThread: Выбрано немедленное переподключение")));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no window is left once the client listens again";
  EXPECT_LT(StopTime(), kStopBound);
}

TEST_F(TelemetryClientTest, StopEndsTheThreadInAStalledReadAndInAPendingQuestion) {
  {
    TFDSTTestServer server({{testing::SendReceipt(), testing::SendBytes(Words({1, 2, 3}).left(20)),
                             testing::HoldOpen(kLongWait)}});
    Start(server, kLongWait);
    ASSERT_TRUE(PumpUntil([&] { return FThread->State() == fdstListen; }));
    // Most likely inside the read by now; the stop must end it either way.
    QThread::msleep(50);
    EXPECT_LT(StopTime(), kStopBound);
    FThread.reset();
  }
  // The question waits for a UI thread that does not come; the stop ends the
  // wait, and the question is not asked later.
  ui::ScriptedAnswers answers;
  TFDSTTestServer server({{testing::SendBytes("XXXX"), testing::HoldOpen(kLongWait)}});
  Start(server);
  // Polled: the queue signals nothing; the deadline only guards against a hang.
  const QDeadlineTimer wait(120000);
  while (UICallQueue().Count() == 0 && !wait.hasExpired()) QThread::msleep(1);
  ASSERT_EQ(UICallQueue().Count(), 1u);
  EXPECT_LT(StopTime(), kStopBound);
  UICallQueue().Run();
  EXPECT_TRUE(answers.Questions().isEmpty());
}

TEST_F(TelemetryClientTest, AFloodIsProcessedWithTheQueueToTheUIThreadBounded) {
  constexpr int kMessages = 10000;
  QList<int> ids;
  for (int i = 1; i <= 20; ++i) ids << i;
  const QByteArray one = Words(ids, kFDSTBigEndianFlag, 9);
  QByteArray flood;
  flood.reserve(one.size() * kMessages);
  for (int i = 0; i < kMessages; ++i) flood += one;
  // Every line of detail is logged: the flood's lines are counted, not written each time.
  SetLogPrecision(lpDetails);
  TFDSTTestServer server({{testing::SendReceipt(), testing::SendBytes(flood), testing::HoldOpen(kLongWait)}});
  Start(server, kLongWait, 8);
  ASSERT_TRUE(PumpUntil([&] { return FEntries.size() == kMessages * 20; }, 600000)) << FEntries.size();
  const QStringList lines = Log();
  int arrivals = 0, arrivalLines = 0;
  const QRegularExpression count(QStringLiteral(" \\(message repeat count = (\\d+)\\)$"));
  for (const QString& line : lines) {
    if (!line.contains(QStringLiteral("TelemetryThread: Пришли новые данные ..."))) continue;
    ++arrivalLines;
    const QRegularExpressionMatch m = count.match(line);
    arrivals += m.hasMatch() ? m.captured(1).toInt() : 1;
  }
  EXPECT_EQ(arrivals, kMessages) << "every message counted once";
  EXPECT_LT(lines.size(), 200) << "the log holds a line per kind, not per message";
  EXPECT_LT(arrivalLines, 20);
  EXPECT_EQ(FBatches.size(), kMessages);
  // Each run of the UI thread found at most the queue's capacity waiting.
  EXPECT_LE(FMaxBatchesPerRun, 8);
  EXPECT_GT(FMaxBatchesPerRun, 1);
  // One journal drain and one apply of the states wait at most; the states
  // are one entry a code however many messages brought them.
  PrintPeaks("flood of 10000 messages");
  EXPECT_LE(FPeakUICalls, 2u);
  EXPECT_LE(FPeakStates, 20u);
  EXPECT_LE(FPeakBatches, 8u);
  EXPECT_EQ(FEntries.last().Sync_DataStr, QStringLiteral("21"));
  EXPECT_LT(StopTime(), kStopBound);
}

// A hostile server floods messages that name no code (ids 0, or no
// parameters) while the UI thread is busy: nothing of them waits for the UI
// thread, and after the limit in a row the client drops the server, says so
// in the log, and asks the user as after any failure.
TEST_F(TelemetryClientTest, AServerFloodingMessagesWithoutCodesIsDroppedAndNothingPilesUp) {
  constexpr int kMessages = 3000;
  QByteArray flood;
  for (int i = 0; i < kMessages; ++i) flood += i % 2 ? Words({0, 0, 0}) : Words({});
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrNo);
  TFDSTTestServer server({{testing::SendReceipt(), testing::SendBytes(flood), testing::HoldOpen(30000)}});
  TTelemetryClientOptions options;
  options.Address = server.Address();
  options.Port = server.Port();
  options.EmptyMessageLimit = 1000;
  FThread = std::make_unique<TFDSTTelemetryThread>(options);
  FThread->Resume();
  // The UI thread runs nothing until the client's question about the cut is
  // waiting for it; a client that never asks is caught by the test run's
  // per-entry hang limit.
  while (UICallQueue().Count() == 0) {
    Sample();
    QThread::msleep(1);
  }
  Sample();
  ASSERT_TRUE(Ended());
  PrintPeaks("flood of messages without codes");
  EXPECT_LE(FPeakUICalls, 1u) << "only the question waits";
  EXPECT_EQ(FPeakStates, 0u);
  EXPECT_EQ(FPeakBatches, 0u);
  EXPECT_TRUE(FEntries.isEmpty());
  const QString cut = QStringLiteral(
      "TelemetryThread: Сервер телеметрии прислал 1000 сообщений подряд без кодов телеметрии: соединение разорвано");
  EXPECT_TRUE(Logged(cut));
  EXPECT_EQ(answers.Questions().size(), 1);

  // Messages with codes between them keep a server that also sends empty ones.
  FThread.reset();
  FEntries.clear();
  QByteArray mixed;
  for (int i = 0; i < kMessages; ++i) mixed += i % 500 == 499 ? Words({7}) : Words({0});
  TFDSTTestServer fair({{testing::SendReceipt(), testing::SendBytes(mixed), testing::HoldOpen(30000)}});
  options.Port = fair.Port();
  FThread = std::make_unique<TFDSTTelemetryThread>(options);
  FThread->Resume();
  ASSERT_TRUE(PumpUntil([&] { return FEntries.size() == kMessages / 500; }));
  EXPECT_EQ(FThread->State(), fdstListen);
  EXPECT_EQ(answers.Questions().size(), 1);
}

TEST_F(TelemetryClientTest, AnUnreachableServerAsksAgainWithANewSocketUntilTheUserGivesUp) {
  uint16_t closedPort;
  {
    TFDSTTestServer gone({});
    closedPort = gone.Port();
  }
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrRetry).AnswerDialog(ui::mrNo);
  TTelemetryClientOptions options;
  options.Address = QStringLiteral("127.0.0.1");
  options.Port = closedPort;
  FThread = std::make_unique<TFDSTTelemetryThread>(options);
  FThread->Resume();
  ASSERT_TRUE(Ended());
  EXPECT_EQ(answers.Questions().size(), 2);
  int refused = 0, sockets = 0;
  for (const QString& line : Log()) {
    refused += line.startsWith(QStringLiteral("TelemetryThread: Не удалось подключиться к удаленному серверу"));
    sockets += line == QStringLiteral(">>>TelemetryThread: Создание сокета");
  }
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(sockets, 2);
}

TEST_F(TelemetryClientTest, ANameIsLookedUpAndAPausedClientReadsNothingUntilContinued) {
  TFDSTTestServer server({{testing::SendReceipt(), testing::PauseFor(200), testing::SendBytes(Words({3})),
                           testing::HoldOpen(kLongWait)}});
  TTelemetryClientOptions options;
  options.Address = QStringLiteral("localhost");
  options.Port = server.Port();
  FThread = std::make_unique<TFDSTTelemetryThread>(options);
  FThread->Resume();
  ASSERT_TRUE(PumpUntil([&] { return FThread->State() == fdstListen; }));
  FThread->Pause();
  EXPECT_FALSE(PumpUntil([&] { return !FEntries.isEmpty(); }, 500));
  FThread->Continue();
  EXPECT_TRUE(PumpUntil([&] { return FEntries.size() == 1; }));
  // A pause is a wait like the others: the stop ends it.
  FThread->Pause();
  EXPECT_LT(StopTime(), kStopBound);
}

TEST_F(TelemetryClientTest, TheFrameTimeIsASettingWithinBounds) {
  EXPECT_EQ(TelemetryFrameTimeoutSetting(), 10000u);
  TRegIniFile ini(PowerSettingsKey());
  for (auto [stored, used] : {std::pair{2500, 2500u}, {0, 100u}, {-5, 100u}, {99999999, 600000u}}) {
    ini.WriteInteger(QStringLiteral("Telemetry"), QStringLiteral("FDSTFrameTimeout"), stored);
    EXPECT_EQ(TelemetryFrameTimeoutSetting(), used) << stored;
  }
}

TEST(TelemetryValueTextTest, ValuesAsTheJournalShowsThem) {
  TFDSTMessage m;
  m.AddParam(1, 1)->SetAsWord(65535);
  m.AddParam(2, 2)->SetAsInt(-5);
  m.AddParam(3, 3)->SetAsLong(-70000);
  m.AddParam(4, 4)->SetAsFloat(12.345678f);
  m.AddParam(5, 4)->SetAsFloat(12345678.0f);
  m.AddParam(6, 5)->SetAsByte(300);
  m.AddParam(7, 6)->SetAsBoolean(true);
  m.AddParam(8, 6);
  m.AddParam(9, 0);
  const QChar point = QLocale().decimalPoint().at(0);
  const QStringList expected = {QStringLiteral("65535"), QStringLiteral("-5"), QStringLiteral("-70000"),
                                QStringLiteral("12") + point + QStringLiteral("35"),
                                QStringLiteral("1") + point + QStringLiteral("23457E+07"), QStringLiteral("300"),
                                QStringLiteral("Включен"), QStringLiteral("Отключен"), QString()};
  for (int i = 0; i < m.ParamCount(); ++i) EXPECT_EQ(TelemetryValueText(*m.Params(i)), expected[i]) << i;
}

}  // namespace
}  // namespace tavex
