#pragma once
// The execution log: one text file per module, a line per message stamped
// "dd.mm.yyyy hh:nn:ss.zzz: ", a threshold of detail, and an immediately
// repeated message folded into its own line with
// " (message repeat count = N)". Any thread may write.
//
// The file stays open between messages (reopened when its name changes, or
// when the file is deleted or replaced: noticed within a tenth of a second
// and at every FlushLog). A message of level lpMain (or lower) is
// on the disk when LogMessage returns, with every line before it; lines of
// the finer levels wait in memory until then, at most a second or 64 KiB,
// and are written at exit. A repeated message only counts: its line is
// rewritten with the count when a different message comes or the log is
// flushed. Lines of different threads or processes never mix.

#include <QString>
#include <QVariantList>
#include <atomic>
#include <cstdint>

namespace tavex {

enum TLogPrecision : uint8_t { lpNone, lpMain, lpCommon, lpDetails };

// The threshold: a message is written when its level is not above it.
// Any byte value is kept (a value above lpDetails writes everything).
TLogPrecision LogPrecision();
void SetLogPrecision(TLogPrecision value);

// An explicit path of the log file; empty for the default name.
QString LogDirectFileName();
void SetLogDirectFileName(const QString& fileName);

namespace log_detail {
// The threshold itself, so that a message below it costs its caller one
// load and a compare (inline, before any other work).
extern std::atomic<int> Precision;
void WriteLogMessage(const QString& text, TLogPrecision level, bool debugOnly) noexcept;
}  // namespace log_detail

// Writes one message; never raises. A failed write is reported once (on
// the process's warning output) and retried with the next message.
inline void LogMessage(const QString& text, TLogPrecision level = lpMain, bool debugOnly = false) noexcept {
  if (static_cast<int>(level) > log_detail::Precision.load(std::memory_order_relaxed)) return;
  log_detail::WriteLogMessage(text, level, debugOnly);
}
// A line that a stream of events writes again and again (telemetry's lines
// per message, which differ only in their numbers): the first of its kind
// in a run is written at once; later ones that differ from it only in their
// numbers are counted, and each kind is written once more, with its last
// text and " (message repeat count = N)" for the N counted, when any other
// message comes, at FlushLog, at exit, and at most once a minute while the
// run goes on. Never raises.
void LogRepeating(const QString& text, TLogPrecision level = lpMain) noexcept;
// Formats "%s", "%d", "%x", "%f", "%g", "%e", "%n", "%u" (with index, width
// and precision) first; a bad format or argument raises EConvertError
// before anything is written.
void LogMessageFmt(const QString& format, const QVariantList& args, TLogPrecision level = lpMain,
                   bool debugOnly = false);

// LogDirectFileName, or the module's file name with the extension ".log"
// in $XDG_DATA_HOME/TavexSoft/Logs/.
QString GetCurrentLogFileName();
// Writes the waiting lines and the current repeat count now.
void FlushLog();
// The size at which the file is rotated: it is renamed to its name with
// ".1" added (replacing the one before) and a new file is started, so at
// most one old copy is kept. 0 never rotates.
int64_t LogSizeLimit();
void SetLogSizeLimit(int64_t bytes);
// Deletes the current log file; failures are ignored. The next message
// starts the new file (no fold onto a line that is gone).
void DeleteLogFile();

}  // namespace tavex
