/*
 * Process-wide helpers behind the model's objects: atomic counters for cookies, changes and
 * off-thread calls, reports to stderr, and the index check that throws. The counters are atomics,
 * so a call from a wrong thread is still counted without a data race.
 */
#include "host/model/host_object.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdio>

namespace tavex::host {

namespace {
std::atomic<uint32_t> gCookie{0};
std::atomic<uint64_t> gRevision{0};
std::atomic<uint64_t> gThreadViolations{0};
}  // namespace

void CheckHostThread(const char* what) {
  QCoreApplication* app = QCoreApplication::instance();
  // With no application object there is no owner thread to compare with, so nothing is counted.
  if (!app || QThread::currentThread() == app->thread()) return;
  ++gThreadViolations;
  std::fprintf(stderr, "tavexgis: %s changed off the thread that owns the model\n", what);
}

uint64_t HostThreadViolations() { return gThreadViolations.load(); }

uint32_t NextHostCookie() {
  uint32_t c = ++gCookie;
  // After 4294967295 the counter wraps to 0, which is passed over for 1.
  if (c == 0) c = ++gCookie;
  return c;
}

void HostModelChanged() { ++gRevision; }
uint64_t HostModelRevision() { return gRevision.load(); }

void ReportSinkFailure(const char* event, const QString& message) {
  std::fprintf(stderr, "tavexgis: subscriber failed in %s: %s\n", event, message.toUtf8().constData());
}

void CheckIndex(int32_t index, size_t count, const char* what) {
  // With count 3, index 2 passes and 3 throws.
  if (index < 0 || static_cast<size_t>(index) >= count)
    throw EHostError(QStringLiteral("%1: индекс %2 вне диапазона 0..%3")
                         .arg(QString::fromLatin1(what))
                         .arg(index)
                         .arg(static_cast<qlonglong>(count) - 1));
}

}  // namespace tavex::host
