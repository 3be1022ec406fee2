// The main of a fuzz target in the normal build: feeds every file of the
// folders (or the files) named on the command line to LLVMFuzzerTestOneInput
// once, in name order, so the seed corpus and every input that once crashed
// run with the tests. A fault shows as a crash or a sanitizer report, as it
// would under libFuzzer, and a hang as an input that runs past its limit:
// -timeout=N seconds of processor time each (as libFuzzer's option; 0 for
// none). A hang that waits without working is left to CTest's timeout.
// Each input's path is printed before it runs (as libFuzzer prints it), so
// the last one named is the input a crash came from.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// What the limit's signal handler writes: prepared before each input, as a
// handler may only write().
char HangReport[4096];
size_t HangReportSize = 0;

void OnHang(int) {
  ssize_t ignored = write(STDERR_FILENO, HangReport, HangReportSize);
  (void)ignored;
  _exit(70);
}

void ArmLimit(int Seconds, const QString& Input) {
  if (Seconds <= 0) return;
  const int n = std::snprintf(HangReport, sizeof HangReport, "%s: ran past %d s of processor time: a hang\n",
                              qUtf8Printable(Input), Seconds);
  HangReportSize = n < 0 ? 0 : std::min(size_t(n), sizeof HangReport - 1);
  itimerval limit{};
  limit.it_value.tv_sec = Seconds;
  setitimer(ITIMER_PROF, &limit, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [-timeout=SECONDS] CORPUS-FOLDER-OR-FILE...\n", argv[0]);
    return 2;
  }
  int timeout = 0;
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-timeout=", 9) == 0) {
      timeout = std::atoi(argv[i] + 9);
      continue;
    }
    const QString path = QFile::decodeName(argv[i]);
    const QFileInfo info(path);
    if (info.isDir()) {
      const QDir dir(path);
      for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) files << dir.filePath(name);
    } else if (info.isFile()) {
      files << path;
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
      return 2;
    }
  }
  if (files.isEmpty()) {
    std::fprintf(stderr, "no inputs found\n");
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  if (timeout > 0) {
    struct sigaction action {};
    action.sa_handler = OnHang;
    sigaction(SIGPROF, &action, nullptr);
  }
  for (const QString& name : files) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "%s: cannot read\n", qUtf8Printable(name));
      return 2;
    }
    // A copy of exactly the input's size, so reading past it is caught.
    const QByteArray bytes = f.readAll();
    auto* data = new uint8_t[bytes.size() ? bytes.size() : 1];
    std::copy(bytes.begin(), bytes.end(), data);
    std::fprintf(stderr, "Running: %s\n", qUtf8Printable(name));
    std::fflush(stderr);
    ArmLimit(timeout, name);
    LLVMFuzzerTestOneInput(data, static_cast<size_t>(bytes.size()));
    if (timeout > 0) {
      itimerval off{};
      setitimer(ITIMER_PROF, &off, nullptr);
    }
    delete[] data;
  }
  std::printf("%lld inputs ran\n", static_cast<long long>(files.size()));
  return 0;
}
