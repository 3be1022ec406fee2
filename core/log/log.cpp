#include "core/log/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/automation/guid.h"
#include "platform/registry/registry.h"

namespace tavex {
namespace {

std::atomic<int> gPrecision{lpNone};

struct TLogState {
  std::mutex NameLock;  // guards DirectFileName only
  QString DirectFileName;

  std::mutex Lock;  // the file, the fold state
  QString LastMessage = QString(QChar(1));  // equals no real message
  int64_t LineStart = 0;
  int64_t LineEnd = -1;  // file size right after our last line
  int RepeatCount = 0;
  QString FoldName;  // the file the fold state belongs to
  int Fd = -1;
  QString OpenName;
  dev_t OpenDevice = 0;
  ino_t OpenInode = 0;
  bool FailureReported = false;

  void CloseFile() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
    OpenName.clear();
  }
  void ResetFold() {
    LastMessage = QString(QChar(1));
    LineStart = 0;
    LineEnd = -1;
    RepeatCount = 0;
  }
};

// Never destroyed: threads and static destructors may still log at exit.
TLogState& State() {
  static TLogState* state = new TLogState();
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

bool WriteAll(int fd, const QByteArray& bytes, int64_t offset) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::pwrite(fd, p, static_cast<size_t>(left), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
    offset += n;
  }
  return true;
}

// Opens (or keeps) the file for `name`; false with the reason on failure.
bool EnsureOpen(TLogState& s, const QString& name, bool isDefault, QString& error) {
  struct stat st {};
  const QByteArray encoded = QFile::encodeName(name);
  if (s.Fd >= 0) {
    // Deleted or replaced behind our back: write to the file that has the name now.
    if (s.OpenName == name && ::stat(encoded.constData(), &st) == 0 && st.st_dev == s.OpenDevice &&
        st.st_ino == s.OpenInode)
      return true;
    s.CloseFile();
  }
  if (isDefault) QDir().mkpath(QFileInfo(name).absolutePath());
  const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    error = QString::fromLocal8Bit(strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  s.Fd = fd;
  s.OpenName = name;
  s.OpenDevice = st.st_dev;
  s.OpenInode = st.st_ino;
  return true;
}

QByteArray Line(const QString& text, int count) {
  QString line = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")) +
                 QStringLiteral(": ") + text;
  if (count > 1) line += QStringLiteral(" (message repeat count = %1)").arg(count);
  line += QStringLiteral("\r\n");
  return line.toUtf8();
}

// Writes under the log lock; false with the reason on failure.
bool WriteMessage(TLogState& s, const QString& text, QString& error) {
  const QString name = GetCurrentLogFileName();
  QString directName;
  {
    std::lock_guard<std::mutex> lock(s.NameLock);
    directName = s.DirectFileName;
  }
  // The fold state of one file never cuts another.
  if (name != s.FoldName) {
    s.ResetFold();
    s.FoldName = name;
  }
  if (!EnsureOpen(s, name, directName.isEmpty(), error)) return false;
  // Other processes that write the same log wait for the line.
  while (::flock(s.Fd, LOCK_EX) != 0)
    if (errno != EINTR) {
      error = QString::fromLocal8Bit(strerror(errno));
      return false;
    }
  bool ok = true;
  struct stat st {};
  if (::fstat(s.Fd, &st) != 0) {
    ok = false;
  } else if (text != s.LastMessage) {
    const QByteArray line = Line(text, 1);
    ok = WriteAll(s.Fd, line, st.st_size);
    if (ok) {
      s.LastMessage = text;
      s.RepeatCount = 1;
      s.LineStart = st.st_size;
      s.LineEnd = st.st_size + line.size();
    }
  } else if (!text.isEmpty()) {
    const int count = s.RepeatCount + 1;
    const QByteArray line = Line(text, count);
    // Cut only our own last line, and only while it still ends the file.
    if (s.LineEnd == st.st_size && s.LineStart <= st.st_size) {
      ok = ::ftruncate(s.Fd, s.LineStart) == 0 && WriteAll(s.Fd, line, s.LineStart);
    } else {
      s.LineStart = st.st_size;
      ok = WriteAll(s.Fd, line, s.LineStart);
    }
    if (ok) {
      s.RepeatCount = count;
      s.LineEnd = s.LineStart + line.size();
    }
  }
  if (!ok) error = QString::fromLocal8Bit(strerror(errno));
  ::flock(s.Fd, LOCK_UN);
  return ok;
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

}  // namespace

TLogPrecision LogPrecision() { return static_cast<TLogPrecision>(gPrecision.load()); }
void SetLogPrecision(TLogPrecision value) { gPrecision.store(value); }

QString LogDirectFileName() {
  TLogState& s = State();
  std::lock_guard<std::mutex> lock(s.NameLock);
  return s.DirectFileName;
}

void SetLogDirectFileName(const QString& fileName) {
  TLogState& s = State();
  std::lock_guard<std::mutex> lock(s.NameLock);
  s.DirectFileName = fileName;
}

QString GetCurrentLogFileName() {
  const QString direct = LogDirectFileName();
  if (!direct.isEmpty()) return direct;
  const QFileInfo module(ModuleFileName());
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/TavexSoft/Logs/") +
         module.completeBaseName() + QStringLiteral(".log");
}

void LogMessage(const QString& text, TLogPrecision level, bool debugOnly) noexcept {
  try {
    if (debugOnly && !DebuggerPresent()) return;
    if (static_cast<int>(level) > gPrecision.load()) return;
    TLogState& s = State();
    std::lock_guard<std::mutex> lock(s.Lock);
    QString error;
    if (WriteMessage(s, text, error)) {
      s.FailureReported = false;
      return;
    }
    // Start afresh with the next message: open the file again, fold nothing.
    s.CloseFile();
    s.ResetFold();
    if (!s.FailureReported) {
      s.FailureReported = true;
      qWarning("Execution log: cannot write \"%s\": %s", qUtf8Printable(GetCurrentLogFileName()),
               qUtf8Printable(error));
    }
  } catch (...) {
    // The log never raises to its caller.
  }
}

void LogMessageFmt(const QString& format, const QVariantList& args, TLogPrecision level, bool debugOnly) {
  LogMessage(FormatText(format, args), level, debugOnly);
}

void DeleteLogFile() {
  TLogState& s = State();
  std::lock_guard<std::mutex> lock(s.Lock);
  QFile::remove(GetCurrentLogFileName());
  s.CloseFile();
  s.ResetFold();
}

}  // namespace tavex
