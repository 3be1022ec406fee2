#include "core/regex/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <QHash>
#include <memory>
#include <mutex>

namespace tavex {
namespace {

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using TCode = std::shared_ptr<pcre2_code>;

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using TMatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

QString ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  pcre2_get_error_message(code, buffer, sizeof buffer);
  return QString::fromUtf8(reinterpret_cast<const char*>(buffer));
}

// Compiled patterns are immutable once built and may be shared between
// threads; only the cache itself needs the lock. It is bounded so that
// patterns built from data cannot grow it without end.
class TPatternCache {
 public:
  TCode Get(const QString& pattern, TRegExCase textCase) {
    const QString key = (textCase == TRegExCase::Caseless ? QLatin1Char('i') : QLatin1Char('s')) + pattern;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      auto it = FCodes.constFind(key);
      if (it != FCodes.constEnd()) return it.value();
    }
    TCode code = Compile(pattern, textCase);
    std::lock_guard<std::mutex> lock(FMutex);
    if (FCodes.size() >= kLimit) FCodes.clear();
    FCodes.insert(key, code);
    return code;
  }

 private:
  static constexpr int kLimit = 512;

  static TCode Compile(const QString& pattern, TRegExCase textCase) {
    const QByteArray utf8 = pattern.toUtf8();
    uint32_t options = PCRE2_UTF;
    if (textCase == TRegExCase::Caseless) options |= PCRE2_CASELESS;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), utf8.size(),
                                     options, &error, &offset, nullptr);
    if (!code)
      throw ERegExError(QStringLiteral("Ошибка в регулярном выражении \"%1\" (позиция %2): %3")
                            .arg(pattern)
                            .arg(offset)
                            .arg(ErrorText(error)));
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // interpreted matching when JIT is unavailable
    return TCode(code, CodeDeleter());
  }

  std::mutex FMutex;
  QHash<QString, TCode> FCodes;
};

TPatternCache& Cache() {
  static TPatternCache cache;
  return cache;
}

PCRE2_SPTR Sptr(const QByteArray& bytes) { return reinterpret_cast<PCRE2_SPTR>(bytes.constData()); }

// Runs one match from Start; true with the ovector filled, false on no match.
bool MatchAt(pcre2_code* code, const QByteArray& subject, PCRE2_SIZE start, uint32_t options,
             pcre2_match_data* data) {
  const int rc = pcre2_match(code, Sptr(subject), subject.size(), start, options, data, nullptr);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) throw ERegExError(ErrorText(rc));
  return true;
}

// Length in bytes of the UTF-8 character at Pos.
PCRE2_SIZE CharLength(const QByteArray& s, PCRE2_SIZE pos) {
  PCRE2_SIZE n = 1;
  while (pos + n < PCRE2_SIZE(s.size()) && (uchar(s[pos + n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

QString RegExReplaceAll(const QString& Pattern, const QString& Subject, const QString& Replacement,
                        TRegExCase Case) {
  TCode code = Cache().Get(Pattern, Case);
  const QByteArray subject = Subject.toUtf8();
  const QByteArray replacement = Replacement.toUtf8();
  const uint32_t options = PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH |
                           PCRE2_SUBSTITUTE_UNKNOWN_UNSET | PCRE2_SUBSTITUTE_UNSET_EMPTY;
  QByteArray out(subject.size() + replacement.size() + 64, Qt::Uninitialized);
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    const int rc = pcre2_substitute(code.get(), Sptr(subject), subject.size(), 0, options, nullptr,
                                    nullptr, Sptr(replacement), replacement.size(),
                                    reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc >= 0) return QString::fromUtf8(out.constData(), qsizetype(length));
    if (rc != PCRE2_ERROR_NOMEMORY) throw ERegExError(ErrorText(rc));
    out.resize(qsizetype(length));  // the length it needs
  }
  throw ERegExError(ErrorText(PCRE2_ERROR_NOMEMORY));
}

bool RegExIsMatch(const QString& Pattern, const QString& Subject, TRegExCase Case) {
  TCode code = Cache().Get(Pattern, Case);
  TMatchData data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  return MatchAt(code.get(), Subject.toUtf8(), 0, 0, data.get());
}

QString RegExFirstGroup(const QString& Pattern, const QString& Subject, int Group, TRegExCase Case) {
  TCode code = Cache().Get(Pattern, Case);
  TMatchData data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  const QByteArray subject = Subject.toUtf8();
  if (!MatchAt(code.get(), subject, 0, 0, data.get())) return QString();
  if (Group < 0 || uint32_t(Group) >= pcre2_get_ovector_count(data.get())) return QString();
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
  if (ov[2 * Group] == PCRE2_UNSET) return QString();
  return QString::fromUtf8(subject.constData() + ov[2 * Group], qsizetype(ov[2 * Group + 1] - ov[2 * Group]));
}

QString RegExFirstMatch(const QString& Pattern, const QString& Subject, TRegExCase Case) {
  return RegExFirstGroup(Pattern, Subject, 0, Case);
}

void RegExSplit(const QString& Pattern, const QString& Subject, QStringList& List, TRegExCase Case) {
  TCode code = Cache().Get(Pattern, Case);
  TMatchData data(pcre2_match_data_create_from_pattern(code.get(), nullptr));
  const QByteArray subject = Subject.toUtf8();
  PCRE2_SIZE pieceStart = 0;
  PCRE2_SIZE searchFrom = 0;
  while (searchFrom <= PCRE2_SIZE(subject.size()) &&
         MatchAt(code.get(), subject, searchFrom, 0, data.get())) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    if (ov[0] == ov[1]) {
      // An empty match splits nothing at the piece's start and would not advance.
      if (ov[0] == pieceStart || ov[0] >= PCRE2_SIZE(subject.size())) {
        if (ov[0] >= PCRE2_SIZE(subject.size())) break;
        searchFrom = ov[0] + CharLength(subject, ov[0]);
        continue;
      }
    }
    List << QString::fromUtf8(subject.constData() + pieceStart, qsizetype(ov[0] - pieceStart));
    pieceStart = ov[1];
    searchFrom = ov[1] > ov[0] ? ov[1] : ov[1] + CharLength(subject, ov[1]);
  }
  List << QString::fromUtf8(subject.constData() + pieceStart, qsizetype(subject.size() - pieceStart));
}

TRegExPattern::TRegExPattern(const QString& Pattern, TRegExCase Case) : FCode(Cache().Get(Pattern, Case)) {}

TRegExPattern::~TRegExPattern() = default;

bool TRegExPattern::Match(const QString& Subject, TRegExMatch& Match, qsizetype From) const {
  auto* code = static_cast<pcre2_code*>(FCode.get());
  TMatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
  const QByteArray subject = Subject.toUtf8();
  const PCRE2_SIZE start = PCRE2_SIZE(Subject.left(From).toUtf8().size());
  Match = TRegExMatch();
  if (start > PCRE2_SIZE(subject.size()) || !MatchAt(code, subject, start, 0, data.get())) return false;
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
  const uint32_t count = pcre2_get_ovector_count(data.get());
  uint32_t groups = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
  for (uint32_t g = 0; g <= groups && g < count; ++g) {
    if (ov[2 * g] == PCRE2_UNSET) {
      Match.Groups << QString();
      Match.Starts << -1;
      Match.Ends << -1;
      continue;
    }
    Match.Groups << QString::fromUtf8(subject.constData() + ov[2 * g], qsizetype(ov[2 * g + 1] - ov[2 * g]));
    Match.Starts << QString::fromUtf8(subject.constData(), qsizetype(ov[2 * g])).size();
    Match.Ends << Match.Starts.last() + Match.Groups.last().size();
  }
  return true;
}

QString RegExEscape(const QString& Text) {
  QString out;
  out.reserve(Text.size() * 2);
  for (QChar c : Text) {
    if (QStringLiteral("\\^$.|?*+()[]{}").contains(c)) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

}  // namespace tavex
