// The execution log against spdlog's synchronous rotating file sink with the
// same line form ("dd.mm.yyyy hh:nn:ss.zzz: text" and CR LF) and the same
// rotation (a new file past 16 MiB, one old copy kept: the replaced copy's
// blocks are freed inside the rename, which both sides wait for): distinct
// lines of the
// level that reaches the disk at once (lpMain; spdlog flushing every line)
// and of a buffered level (lpCommon; spdlog without flushing), a repeated
// message (folded by the log, a line each for spdlog), a message below the
// threshold, and four threads writing at once.
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <thread>
#include <vector>

#include "bench_pairs.h"
#include "core/log/log.h"

namespace {

using tavex::bench::Pair;

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

QString FilePath(const std::string& Name) { return Folder().filePath(QString::fromStdString(Name)); }

// Distinct texts, so that consecutive messages never fold.
constexpr int kTexts = 4096;
struct TTexts {
  std::vector<QString> Q;
  std::vector<std::string> S;
  TTexts() {
    for (int i = 0; i < kTexts; ++i) {
      Q.push_back(QStringLiteral("Обновление состояний коммутаторов: проход %1").arg(i));
      S.push_back(Q.back().toStdString());
    }
  }
};
const TTexts& Texts() {
  static const TTexts texts;
  return texts;
}
const QString kRepeatedText = QStringLiteral(">>>PowerInfoSystem.ReadCommutatorStates");

void UseTavexFile(const std::string& Name, tavex::TLogPrecision Threshold = tavex::lpCommon) {
  tavex::SetLogDirectFileName(FilePath(Name));
  tavex::DeleteLogFile();
  tavex::SetLogPrecision(Threshold);
}

std::shared_ptr<spdlog::logger> Spdlog(const std::string& Name, bool FlushEach, bool Threads) {
  spdlog::drop(Name);
  QFile::remove(FilePath(Name));
  std::shared_ptr<spdlog::logger> logger;
  const std::string path = FilePath(Name).toStdString();
  const size_t limit = size_t(tavex::LogSizeLimit());
  if (Threads)
    logger = spdlog::rotating_logger_mt(Name, path, limit, 1);
  else
    logger = spdlog::rotating_logger_st(Name, path, limit, 1);
  logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(
      "%d.%m.%Y %H:%M:%S.%e: %v", spdlog::pattern_time_type::local, std::string("\r\n")));
  logger->set_level(spdlog::level::info);
  if (FlushEach) logger->flush_on(spdlog::level::info);
  return logger;
}

// Lines in a file, a folded line counting as many as its repeat count.
int64_t Messages(const std::string& Name) {
  QFile f(FilePath(Name));
  if (!f.exists()) return 0;  // nothing was written
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QString text = QString::fromUtf8(f.readAll());
  static const QRegularExpression repeat(QStringLiteral(" \\(message repeat count = (\\d+)\\)$"));
  int64_t n = 0;
  for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    const auto m = repeat.match(line);
    n += m.hasMatch() ? m.captured(1).toLongLong() : 1;
  }
  return n;
}

enum TKind { kDistinctMain, kDistinctCommon, kRepeated, kFiltered, kThreads };

void TavexWrite(TKind Kind, int I, int Thread = 0) {
  switch (Kind) {
    case kDistinctMain: tavex::LogMessage(Texts().Q[size_t(I % kTexts)], tavex::lpMain); break;
    case kDistinctCommon: tavex::LogMessage(Texts().Q[size_t(I % kTexts)], tavex::lpCommon); break;
    case kRepeated: tavex::LogMessage(kRepeatedText, tavex::lpMain); break;
    case kFiltered: tavex::LogMessage(kRepeatedText, tavex::lpDetails); break;
    case kThreads: tavex::LogMessage(Texts().Q[size_t((I * 4 + Thread) % kTexts)], tavex::lpMain); break;
  }
}

void SpdlogWrite(spdlog::logger& L, TKind Kind, int I, int Thread = 0) {
  switch (Kind) {
    case kDistinctMain:
    case kDistinctCommon: L.info(Texts().S[size_t(I % kTexts)]); break;
    case kRepeated: L.info(">>>PowerInfoSystem.ReadCommutatorStates"); break;
    case kFiltered: L.debug(">>>PowerInfoSystem.ReadCommutatorStates"); break;
    case kThreads: L.info(Texts().S[size_t((I * 4 + Thread) % kTexts)]); break;
  }
}

// The same number of messages from both sides, then the messages each file holds.
constexpr int kCheckMessages = 10000;

int64_t TavexAnswer(TKind Kind, const std::string& Name) {
  UseTavexFile(Name, tavex::lpMain);
  if (Kind == kDistinctCommon) tavex::SetLogPrecision(tavex::lpCommon);
  if (Kind == kThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([t] {
        for (int i = 0; i < kCheckMessages / 4; ++i) TavexWrite(kThreads, i, t);
      });
    for (auto& th : threads) th.join();
  } else {
    for (int i = 0; i < kCheckMessages; ++i) TavexWrite(Kind, i);
  }
  tavex::FlushLog();
  return Messages(Name);
}

int64_t SpdlogAnswer(TKind Kind, const std::string& Name) {
  {
    auto logger = Spdlog(Name, false, Kind == kThreads);
    if (Kind == kThreads) {
      std::vector<std::thread> threads;
      for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
          for (int i = 0; i < kCheckMessages / 4; ++i) SpdlogWrite(*logger, kThreads, i, t);
        });
      for (auto& th : threads) th.join();
    } else {
      for (int i = 0; i < kCheckMessages; ++i) SpdlogWrite(*logger, Kind, i);
    }
    logger->flush();
    spdlog::drop(Name);
  }
  return Messages(Name);
}

void AddCase(const std::string& Case, TKind Kind, bool FlushEach) {
  const int threads = Kind == kThreads ? 4 : 1;
  Pair<int64_t>(
      // spdlog has no folding: it writes a repeated message a line each.
      Case, Kind == kRepeated ? "spdlog_rotating_line_each" : FlushEach ? "spdlog_rotating_flush_each" : "spdlog_rotating", [=] { return TavexAnswer(Kind, Case + "_check.log"); },
      [=] { return SpdlogAnswer(Kind, Case + "_check_spdlog.log"); },
      [=](benchmark::State& State) {
        if (State.thread_index() == 0)
          UseTavexFile(Case + ".log", Kind == kDistinctCommon ? tavex::lpCommon : tavex::lpMain);
        int i = 0;
        for (auto _ : State) TavexWrite(Kind, i++, State.thread_index());
        if (State.thread_index() == 0) tavex::FlushLog();
        State.SetItemsProcessed(State.iterations());
      },
      [=](benchmark::State& State) {
        static std::shared_ptr<spdlog::logger> logger;
        if (State.thread_index() == 0) logger = Spdlog(Case + "_spdlog.log", FlushEach, Kind == kThreads);
        int i = 0;
        for (auto _ : State) SpdlogWrite(*logger, Kind, i++, State.thread_index());
        if (State.thread_index() == 0) logger->flush();
        State.SetItemsProcessed(State.iterations());
      },
      benchmark::kNanosecond, threads);
}

}  // namespace

int main(int argc, char** argv) {
  AddCase("log_distinct_main", kDistinctMain, true);
  AddCase("log_distinct_common", kDistinctCommon, false);
  AddCase("log_repeated_folded", kRepeated, false);
  AddCase("log_filtered", kFiltered, false);
  AddCase("log_four_threads", kThreads, true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
