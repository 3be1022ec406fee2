#include "core/log/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/automation/guid.h"
#include "platform/registry/registry.h"
#include "platform/system/server_notices.h"
#include "platform/system/save_file.h"

namespace tavex {

std::atomic<int> log_detail::Precision{lpNone};

namespace {

// Lines below lpMain wait in memory at most this long (or this much) before
// they go to the disk with the next message.
constexpr int64_t kFlushIntervalMs = 1000;
constexpr qsizetype kFlushBytes = 64 * 1024;
// How often a line written at once checks that the file still has its name
// (deleted or replaced by the user); every explicit flush checks.
constexpr int64_t kNameCheckMs = 100;
std::atomic<int64_t> gSizeLimit{16 * 1024 * 1024};
// How often a long run of repeating lines has its counts written.
constexpr int64_t kRepeatsIntervalMs = 60 * 1000;
constexpr qsizetype kMaxRepeatKinds = 32;

struct TLogState {
  std::mutex NameLock;  // guards DirectFileName only
  QString DirectFileName;
  std::atomic<uint32_t> NameGeneration{1};

  std::mutex Lock;  // everything below
  uint32_t KnownGeneration = 0;
  QString Name;  // the file in use, and whether it is the default one
  bool DefaultName = false;

  // The fold: the last message, how often it came in a row and when last.
  QString LastMessage = QString(QChar(1));  // equals no real message
  int RepeatCount = 0;
  int64_t LastTimeMs = 0;
  bool LastDirty = false;     // the last line on disk (if any) is not what it should say
  bool LastOnDisk = false;    // the last line has been written ...
  // ... with this count and time, at the end of the file (its bytes are
  // made again only when it is to be replaced)
  int LastDiskCount = 0;
  int64_t LastDiskTimeMs = 0;
  QByteArray Pending;         // finished lines not yet written
  int64_t LastFlushMs = 0;
  bool Exiting = false;       // after exit handlers began: every line is written at once

  int Fd = -1;
  int64_t NameCheckedMs = 0;
  // The file's size when last seen and what this process wrote since: the
  // size is asked of the system only when the two reach the limit (or with
  // the name check), not with every line.
  int64_t SizeSeen = 0;
  int64_t WrittenSince = 0;
  QString OpenName;
  dev_t OpenDevice = 0;
  ino_t OpenInode = 0;
  bool FailureReported = false;

  // The run of repeating lines: one entry per kind (the text with its
  // numbers masked), in the order first seen.
  struct TRepeat {
    QString Shape;
    QString LastText;
    int Count = 0;  // counted since the kind's last line
    int64_t LastTimeMs = 0;
  };
  QList<TRepeat> Repeats;
  int64_t RepeatsWrittenMs = 0;

  // The stamp's date and time to the second, made once a second.
  time_t StampSecond = -1;
  // Wider than the 19 characters used: the compiler cannot bound the fields.
  char StampText[64] = {};

  void CloseFile() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
    OpenName.clear();
  }
  void ResetFold() {
    LastMessage = QString(QChar(1));
    RepeatCount = 0;
    LastDirty = false;
    LastOnDisk = false;
    Pending.clear();
  }
};

void FlushAtExit();

// Destroyed after every other static object of the program (or of the
// plug-in module, at its unload): static destructors may still log, and a
// module loaded again must not leave the old state behind.
struct TLogStateOwner {
  std::unique_ptr<TLogState> State;
} gLogStateOwner __attribute__((init_priority(101)));

TLogState& State() {
  static TLogState* state = [] {
    gLogStateOwner.State = std::make_unique<TLogState>();
    std::atexit(&FlushAtExit);
    return gLogStateOwner.State.get();
  }();
  return *state;
}

bool DebuggerPresent() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toInt() != 0;
  return false;
}

QString ModuleFileName() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) && info.dli_fname)
    return QFile::decodeName(info.dli_fname);
  return QStringLiteral("TavexPower.plg");
}

int64_t NowMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool WriteAll(int fd, const char* p, qsizetype left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

// Takes a file lock, waiting through signals; false with errno set when it
// cannot be had (at once, with LOCK_NB).
bool FileLock(int fd, int how) {
  while (::flock(fd, how) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Opens (or keeps) the file for `name`; false with the reason on failure.
// Every write appends (O_APPEND) in one call, so lines of several writers
// are never mixed. Each process keeps a shared lock on the file for as long
// as it has it open: a fold's line is replaced in place only under the
// exclusive lock, that is only while no other process has the file open, so
// no other process's append can fall between the check of the file's end and
// the rewrite. Check asks whether the file still has its name now;
// otherwise that is asked at most every kNameCheckMs.
bool EnsureOpen(TLogState& s, QString& error, bool check, int64_t now) {
  const bool open = s.Fd >= 0 && s.OpenName == s.Name;
  if (open && !check && now - s.NameCheckedMs < kNameCheckMs && now >= s.NameCheckedMs) return true;
  struct stat st {};
  const QByteArray encoded = QFile::encodeName(s.Name);
  if (open) {
    s.NameCheckedMs = now;
    // Deleted or replaced behind our back: write to the file that has the name now.
    if (::stat(encoded.constData(), &st) == 0 && st.st_dev == s.OpenDevice && st.st_ino == s.OpenInode) {
      s.SizeSeen = st.st_size;
      s.WrittenSince = 0;
      return true;
    }
  }
  if (s.Fd >= 0) s.CloseFile();
  if (s.DefaultName) QDir().mkpath(QFileInfo(s.Name).absolutePath());
  // Opened as the writers of the user's files open theirs: a file at the
  // name that is not the user's alone (another account's, a second name of
  // a private file) is replaced by a copy of the user's own, never written into.
  QString refusal;
  const int fd = OpenSaveTarget(s.Name, O_RDWR | O_APPEND | O_CREAT, 0644, refusal);
  if (fd < 0 && !refusal.isEmpty()) {
    error = refusal;
    return false;
  }
  // The shared lock before the first write: a rewrite in progress in another
  // process finishes first.
  if (fd < 0 || !FileLock(fd, LOCK_SH) || ::fstat(fd, &st) != 0) {
    error = QString::fromLocal8Bit(strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  s.Fd = fd;
  s.NameCheckedMs = now;
  s.OpenName = s.Name;
  s.OpenDevice = st.st_dev;
  s.OpenInode = st.st_ino;
  s.SizeSeen = st.st_size;
  s.WrittenSince = 0;
  return true;
}

// The UTF-8 of Text at P (room for three bytes a character), P moved past
// it; false, with P as it was, where Text holds a surrogate: QString::toUtf8
// has its own rules for one that is not paired, so such a text is left to it.
bool EncodeUtf8(char*& P, const QString& Text) {
  char* p = P;
  for (const QChar ch : Text) {
    const char16_t c = ch.unicode();
    if (c < 0x80) {
      *p++ = char(c);
    } else if (c < 0x800) {
      *p++ = char(0xC0 | (c >> 6));
      *p++ = char(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c < 0xE000) {
      return false;
    } else {
      *p++ = char(0xE0 | (c >> 12));
      *p++ = char(0x80 | ((c >> 6) & 0x3F));
      *p++ = char(0x80 | (c & 0x3F));
    }
  }
  P = p;
  return true;
}

// Appends "dd.mm.yyyy hh:nn:ss.zzz: text[ (message repeat count = N)]" and
// CR LF to Out: the text is encoded straight into it, with no line of its own
// allocated on the way.
void AppendLine(TLogState& s, QByteArray& out, const QString& text, int count, int64_t timeMs) {
  const time_t second = time_t(timeMs / 1000);
  if (second != s.StampSecond) {
    tm local{};
    ::localtime_r(&second, &local);
    std::snprintf(s.StampText, sizeof s.StampText, "%02d.%02d.%04d %02d:%02d:%02d", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    s.StampSecond = second;
  }
  const int ms = int(timeMs % 1000);
  const char tail[] = {'.', char('0' + ms / 100), char('0' + ms / 10 % 10), char('0' + ms % 10), ':', ' '};
  const qsizetype start = out.size();
  // Room for the stamp, the text at its longest in UTF-8 and the count.
  out.resize(start + 19 + qsizetype(sizeof tail) + text.size() * 3 + 48);
  char* p = out.data() + start;
  std::memcpy(p, s.StampText, 19);
  p += 19;
  std::memcpy(p, tail, sizeof tail);
  p += sizeof tail;
  if (!EncodeUtf8(p, text)) {
    const QByteArray utf8 = text.toUtf8();
    std::memcpy(p, utf8.constData(), size_t(utf8.size()));
    p += utf8.size();
  }
  if (count > 1) p += std::snprintf(p, 48, " (message repeat count = %d)", count);
  *p++ = '\r';
  *p++ = '\n';
  out.resize(p - out.constData());
}

QByteArray Line(TLogState& s, const QString& text, int count, int64_t timeMs) {
  QByteArray line;
  AppendLine(s, line, text, count, timeMs);
  return line;
}

// Whether the file ends with Bytes (our last line, still the last one).
bool EndsWith(int fd, const QByteArray& bytes, off_t& start) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < bytes.size()) return false;
  start = st.st_size - bytes.size();
  QByteArray tail(bytes.size(), Qt::Uninitialized);
  return ::pread(fd, tail.data(), size_t(tail.size()), start) == tail.size() && tail == bytes;
}

// A file grown past the limit is renamed to "<name>.1" and a new one is
// started. Under a record lock of the file (apart from the shared locks of
// the writers, which every process keeps), and only while the file still has
// its name, so of several processes writing it only one renames it; the
// others follow the name to the new file.
bool RotateIfFull(TLogState& s, QString& error, int64_t now) {
  const int64_t limit = gSizeLimit.load();
  if (limit <= 0 || s.SizeSeen + s.WrittenSince < limit) return true;
  struct stat st {};
  if (::fstat(s.Fd, &st) != 0) return true;
  s.SizeSeen = st.st_size;
  s.WrittenSince = 0;
  if (st.st_size < limit) return true;
  struct flock record {};
  record.l_type = F_WRLCK;
  record.l_whence = SEEK_SET;
  record.l_len = 1;
  // Not waited for: another writer renaming the file now is as good, and
  // where file locks are record locks underneath (NFS) the writers' shared
  // locks would hold it off for good. The next flush tries again.
  if (::fcntl(s.Fd, F_OFD_SETLK, &record) != 0) return true;
  const QByteArray encoded = QFile::encodeName(s.Name);
  struct stat named {};
  if (::stat(encoded.constData(), &named) == 0 && named.st_dev == s.OpenDevice && named.st_ino == s.OpenInode) {
    // The old copy is removed first: a rename that replaces a file makes
    // ext4 write the renamed file out at once, and every rotation then
    // waited for the disk (and for the freeing of the copy written before).
    const QByteArray old = encoded + ".1";
    ::unlink(old.constData());
    ::rename(encoded.constData(), old.constData());
  }
  record.l_type = F_UNLCK;
  ::fcntl(s.Fd, F_OFD_SETLK, &record);
  s.CloseFile();
  // The fold's line stays in the old file; its count goes on in the new one.
  if (s.LastOnDisk) {
    s.LastOnDisk = false;
    s.LastDirty = false;
  }
  return EnsureOpen(s, error, true, now);
}

// Puts the finished lines and the fold's line on the disk in one write. A
// fold's line already written is replaced in place only while this process
// alone has the file open (the exclusive lock) and the line still ends the
// file; with other writers about, its count waits in memory until the fold
// ends (Force) and is then written anew below, as when other lines came
// after it.
bool FlushLocked(TLogState& s, QString& error, bool check, int64_t now, bool force = true) {
  bool lastPending = s.RepeatCount > 0 && (!s.LastOnDisk || s.LastDirty);
  if (s.Pending.isEmpty() && !lastPending) return true;
  if (!EnsureOpen(s, error, check, now) || !RotateIfFull(s, error, now)) return false;
  bool ok = true;
  if (s.LastOnDisk && lastPending) {
    if (FileLock(s.Fd, LOCK_EX | LOCK_NB)) {
      // A repeat of the line already written: replaced in place while it
      // still ends the file, else written anew below whatever came after it.
      off_t start = 0;
      if (EndsWith(s.Fd, Line(s, s.LastMessage, s.LastDiskCount, s.LastDiskTimeMs), start))
        ok = ::ftruncate(s.Fd, start) == 0;
      QByteArray last = Line(s, s.LastMessage, s.RepeatCount, s.LastTimeMs);
      if (ok) ok = WriteAll(s.Fd, last.constData(), last.size());
      if (!ok) error = QString::fromLocal8Bit(strerror(errno));
      // Back to the shared lock of a writer (a failed try has dropped it too).
      if (!FileLock(s.Fd, LOCK_SH) && ok) {
        ok = false;
        error = QString::fromLocal8Bit(strerror(errno));
      }
      if (ok) {
        s.WrittenSince += last.size();
        s.LastDirty = false;
        s.LastDiskCount = s.RepeatCount;
        s.LastDiskTimeMs = s.LastTimeMs;
        s.LastFlushMs = now;
      }
      return ok;
    }
    if (errno != EWOULDBLOCK && errno != EAGAIN) {
      error = QString::fromLocal8Bit(strerror(errno));
      return false;
    }
    // Another process has the file open: the try dropped our shared lock.
    if (!FileLock(s.Fd, LOCK_SH)) {
      error = QString::fromLocal8Bit(strerror(errno));
      return false;
    }
    if (!force) {
      lastPending = false;
      if (s.Pending.isEmpty()) {
        s.LastFlushMs = now;
        return true;
      }
    } else {
      s.LastOnDisk = false;  // the line with its count goes below
    }
  }
  const qsizetype finished = s.Pending.size();
  if (lastPending) AppendLine(s, s.Pending, s.LastMessage, s.RepeatCount, s.LastTimeMs);
  ok = WriteAll(s.Fd, s.Pending.constData(), s.Pending.size());
  if (!ok) {
    error = QString::fromLocal8Bit(strerror(errno));
    // Written or not, the fold's line is not one of the finished lines.
    s.Pending.truncate(finished);
    return false;
  }
  s.WrittenSince += s.Pending.size();
  s.Pending.resize(0);  // keeps its room for the next lines
  if (lastPending) {
    s.LastOnDisk = true;
    s.LastDirty = false;
    s.LastDiskCount = s.RepeatCount;
    s.LastDiskTimeMs = s.LastTimeMs;
  }
  s.LastFlushMs = now;
  return ok;
}

// Start afresh after a failure: open the file again, fold nothing.
void Failed(TLogState& s, const QString& error) {
  s.CloseFile();
  s.ResetFold();
  if (!s.FailureReported) {
    s.FailureReported = true;
    qWarning("Execution log: cannot write \"%s\": %s", qUtf8Printable(s.Name), qUtf8Printable(error));
  }
}

// The file name in use; a change first flushes what belongs to the old file.
void FollowName(TLogState& s) {
  const uint32_t generation = s.NameGeneration.load();
  if (generation == s.KnownGeneration) return;
  const QString name = GetCurrentLogFileName();
  s.KnownGeneration = generation;
  if (name == s.Name) return;
  QString error;
  if (!s.Name.isEmpty() && !FlushLocked(s, error, true, NowMs())) Failed(s, error);
  s.ResetFold();
  s.CloseFile();
  s.Name = name;
  s.DefaultName = LogDirectFileName().isEmpty();
}

void WriteMessage(TLogState& s, const QString& text, TLogPrecision level, int64_t now) {
  FollowName(s);
  bool flush = s.Exiting || now - s.LastFlushMs >= kFlushIntervalMs;
  if (text != s.LastMessage) {
    // The line of the fold is finished: it waits with the others.
    if (s.RepeatCount > 0 && (!s.LastOnDisk || s.LastDirty)) {
      if (s.LastOnDisk) {
        QString error;
        if (!FlushLocked(s, error, false, now)) {
          Failed(s, error);
          return;
        }
      } else {
        AppendLine(s, s.Pending, s.LastMessage, s.RepeatCount, s.LastTimeMs);
      }
    }
    s.LastMessage = text;
    s.RepeatCount = 1;
    s.LastOnDisk = false;
    // A main message is on the disk when LogMessage returns.
    flush = flush || level <= lpMain || s.Pending.size() >= kFlushBytes;
  } else if (!text.isEmpty()) {
    // A repeat only counts; its line is rewritten when it is flushed.
    ++s.RepeatCount;
    s.LastDirty = true;
  } else {
    return;  // an empty repeat writes nothing
  }
  s.LastTimeMs = now;
  if (!flush) return;
  QString error;
  // A fold still going on keeps its count in memory where its line cannot
  // be replaced in place.
  if (FlushLocked(s, error, false, now, s.Exiting))
    s.FailureReported = false;
  else
    Failed(s, error);
}

void WriteMessage(TLogState& s, const QString& text, TLogPrecision level) { WriteMessage(s, text, level, NowMs()); }

// Each kind of the run that came again since its last line is written once
// more, with its last text and time and the count.
void WriteRepeats(TLogState& s) {
  for (TLogState::TRepeat& r : s.Repeats) {
    if (r.Count == 0) continue;
    WriteMessage(s, r.LastText + QStringLiteral(" (message repeat count = %1)").arg(r.Count), lpMain, r.LastTimeMs);
    r.Count = 0;
  }
  s.RepeatsWrittenMs = NowMs();
}

// Ends the run before a message of another kind.
void EndRepeats(TLogState& s) {
  if (s.Repeats.isEmpty()) return;
  WriteRepeats(s);
  s.Repeats.clear();
}

QString RepeatShape(const QString& text) {
  static const QRegularExpression number(QStringLiteral("\\d+(?:[.,]\\d+)*"));
  QString shape = text;
  return shape.replace(number, QStringLiteral("#"));
}

void FlushAtExit() {
  TLogState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  s.Exiting = true;
  WriteRepeats(s);
  QString error;
  if (!FlushLocked(s, error, true, NowMs())) Failed(s, error);
}

// ---- the format routine of LogMessageFmt ----

[[noreturn]] void FormatError(const QString& format) {
  throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

bool IsIntegerArg(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::SChar: case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

QString FormatText(const QString& format, const QVariantList& args) {
  QString out;
  int next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) FormatError(format);
    if (format[i] == u'%') {
      out += u'%';
      continue;
    }
    auto readNumber = [&](int& value) {
      bool any = false;
      value = 0;
      while (i < format.size() && format[i].isDigit()) {
        value = value * 10 + format[i].digitValue();
        ++i;
        any = true;
      }
      return any;
    };
    int number = 0;
    const qsizetype start = i;
    if (readNumber(number) && i < format.size() && format[i] == u':') {
      next = number;
      ++i;
    } else {
      i = start;
    }
    bool left = false;
    if (i < format.size() && format[i] == u'-') {
      left = true;
      ++i;
    }
    int width = 0, precision = -1;
    readNumber(width);
    if (i < format.size() && format[i] == u'.') {
      ++i;
      if (!readNumber(precision)) FormatError(format);
    }
    if (i >= format.size() || next >= args.size()) FormatError(format);
    const QVariant& arg = args[next++];
    QString piece;
    switch (format[i].toLower().unicode()) {
      case 'd':
      case 'u': {
        if (!IsIntegerArg(arg)) FormatError(format);
        const qlonglong v = arg.toLongLong();
        piece = QString::number(v < 0 ? -v : v);
        if (precision > piece.size()) piece = QString(precision - piece.size(), u'0') + piece;
        if (v < 0) piece = u'-' + piece;
        break;
      }
      case 'x':
        if (!IsIntegerArg(arg)) FormatError(format);
        piece = QString::number(arg.toULongLong(), 16).toUpper();
        if (precision > piece.size()) piece = QString(precision - piece.size(), u'0') + piece;
        break;
      case 'f': case 'e': case 'g': case 'n': {
        if (arg.typeId() != QMetaType::Double && arg.typeId() != QMetaType::Float) FormatError(format);
        const double v = arg.toDouble();
        const char kind = static_cast<char>(format[i].toLower().unicode());
        if (kind == 'g') {
          piece = QString::number(v, 'g', precision < 0 ? 15 : precision).toUpper();
        } else if (kind == 'e') {
          piece = QString::number(v, 'E', precision < 0 ? 15 : precision);
        } else {
          piece = QString::number(v, 'f', precision < 0 ? 2 : precision);
          if (kind == 'n') {
            const qsizetype dot = piece.indexOf(u'.');
            for (qsizetype p = (dot < 0 ? piece.size() : dot) - 3; p > (piece.startsWith(u'-') ? 1 : 0); p -= 3)
              piece.insert(p, u' ');
          }
        }
        break;
      }
      case 's':
        if (arg.typeId() != QMetaType::QString && arg.typeId() != QMetaType::QChar &&
            arg.typeId() != QMetaType::QByteArray)
          FormatError(format);
        piece = arg.toString();
        if (precision >= 0 && piece.size() > precision) piece.truncate(precision);
        break;
      default:
        FormatError(format);
    }
    if (piece.size() < width) piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
    out += piece;
  }
  return out;
}

// Problems with the registry files go to the log.
const bool gRegistryReports = [] {
  SetRegistryReportHandler([](const QString& message) { LogMessage(message, lpMain); });
  return true;
}();

// The C library's text behind a file error shown in the user's words.
const bool gFileErrorReports = [] {
  SetFileErrorLog([](const QString& message) { LogMessage(message, lpMain); });
  return true;
}();

// The first notices of each statement the database server sends.
const bool gServerNoticeReports = [] {
  SetServerNoticeLog([](const QString& message) { LogMessage(message, lpMain); });
  return true;
}();

}  // namespace

TLogPrecision LogPrecision() { return static_cast<TLogPrecision>(log_detail::Precision.load()); }
void SetLogPrecision(TLogPrecision value) { log_detail::Precision.store(value); }

QString LogDirectFileName() {
  TLogState& s = State();
  std::lock_guard<std::mutex> lock(s.NameLock);
  return s.DirectFileName;
}

void SetLogDirectFileName(const QString& fileName) {
  TLogState& s = State();
  std::lock_guard<std::mutex> lock(s.NameLock);
  s.DirectFileName = fileName;
  s.NameGeneration.fetch_add(1);
}

QString GetCurrentLogFileName() {
  const QString direct = LogDirectFileName();
  if (!direct.isEmpty()) return direct;
  const QFileInfo module(ModuleFileName());
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/TavexSoft/Logs/") +
         module.completeBaseName() + QStringLiteral(".log");
}

void log_detail::WriteLogMessage(const QString& text, TLogPrecision level, bool debugOnly) noexcept {
  try {
    if (debugOnly && !DebuggerPresent()) return;
    TLogState& s = State();
    std::lock_guard<std::mutex> lock(s.Lock);
    EndRepeats(s);
    WriteMessage(s, text, level);
  } catch (...) {
    // The log never raises to its caller.
  }
}

void LogRepeating(const QString& text, TLogPrecision level) noexcept {
  try {
    if (static_cast<int>(level) > log_detail::Precision.load()) return;
    TLogState& s = State();
    std::lock_guard<std::mutex> lock(s.Lock);
    const QString shape = RepeatShape(text);
    const int64_t now = NowMs();
    for (TLogState::TRepeat& r : s.Repeats) {
      if (r.Shape != shape) continue;
      ++r.Count;
      r.LastText = text;
      r.LastTimeMs = now;
      if (now - s.RepeatsWrittenMs >= kRepeatsIntervalMs || now < s.RepeatsWrittenMs) WriteRepeats(s);
      return;
    }
    // A run is a few kinds of line; one of many kinds is no run.
    if (s.Repeats.size() >= kMaxRepeatKinds) EndRepeats(s);
    if (s.Repeats.isEmpty()) s.RepeatsWrittenMs = now;
    s.Repeats.append({shape, text, 0, now});
    WriteMessage(s, text, level, now);
  } catch (...) {
  }
}

void LogMessageFmt(const QString& format, const QVariantList& args, TLogPrecision level, bool debugOnly) {
  LogMessage(FormatText(format, args), level, debugOnly);
}

void FlushLog() {
  try {
    TLogState& s = State();
    std::lock_guard<std::mutex> lock(s.Lock);
    FollowName(s);
    WriteRepeats(s);
    QString error;
    if (!FlushLocked(s, error, true, NowMs())) Failed(s, error);
  } catch (...) {
  }
}

int64_t LogSizeLimit() { return gSizeLimit.load(); }
void SetLogSizeLimit(int64_t bytes) { gSizeLimit.store(bytes); }

void DeleteLogFile() {
  TLogState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  FollowName(s);
  // What waits for the file goes with it.
  QFile::remove(GetCurrentLogFileName());
  s.CloseFile();
  s.ResetFold();
  s.Repeats.clear();
}

}  // namespace tavex
