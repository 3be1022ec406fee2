/*
 * Keeps one process-wide notice callback in an atomic, so it can be set and read from different
 * threads; null until set.
 */
#include "platform/system/server_notices.h"

#include <atomic>

namespace tavex {

namespace {
std::atomic<TServerNoticeLog> gNoticeLog{nullptr};
}  // namespace

void SetServerNoticeLog(TServerNoticeLog Log) { gNoticeLog.store(Log); }
TServerNoticeLog ServerNoticeLog() { return gNoticeLog.load(); }

}  // namespace tavex
