/*
 * Edits delimited texts in place, merges file-dialog filters by description and routes diagnostics
 * to an exception or the log. The field functions share one model: a text with n separators has n
 * + 1 fields, so even the empty text has one. DialogFilterWithAll builds on GroupDialogFilters,
 * and DebugMessageFmt formats its text and hands it to DebugMessage.
 */
#include "core/text/text_helpers.h"

#include <cstdarg>
#include <vector>

#include "core/log/log.h"
#include "platform/system/environment.h"

namespace tavex {

const TMenuVerb EmptyMenuVerb{};

// Returns a reference to one shared string, so an assignment through it changes the title for
// later callers. Being local, the string is built on the first call.
QString& ApplicationTitle() {
  static QString title = QStringLiteral("TavexSoft Application");
  return title;
}

int32_t DelimitedFieldCount(const QString& S, QChar Sep) { return static_cast<int32_t>(S.count(Sep)) + 1; }

QString GetDelimitedField(const QString& S, int32_t Index, QChar Sep) {
  if (Index < 0) return QString();
  int start = 0;
  for (int32_t i = 0; i < Index; ++i) {
    const int next = S.indexOf(Sep, start);
    if (next < 0) return QString();
    start = next + 1;
  }
  int end = S.indexOf(Sep, start);
  if (end < 0) end = S.size();
  return S.mid(start, end - start);
}

void SetDelimitedField(QString& S, int32_t Index, const QString& Value, QChar Sep) {
  const int32_t count = DelimitedFieldCount(S, Sep);
  if (Index < 0) {
    S += Value;
    return;
  }
  if (Index >= count) {
    // Field count - 1 is the last one present, so Index - count + 1 separators reach the new
    // field: "a;b" with Index 3 gets two and becomes "a;b;;X".
    S += QString(Index - count + 1, Sep) + Value;
    return;
  }
  int start = 0;
  // Index is below count here, so each search finds a separator and never restarts from a -1.
  for (int32_t i = 0; i < Index; ++i) start = S.indexOf(Sep, start) + 1;
  int end = S.indexOf(Sep, start);
  if (end < 0) end = S.size();
  S.replace(start, end - start, Value);
}

void SetDelimitedFieldCount(QString& S, int32_t Count, QChar Sep) {
  if (Count < 1) return;
  const int32_t count = DelimitedFieldCount(S, Sep);
  if (count > Count) {
    int at = -1;
    // Stops at separator number Count, the first one to drop: for "a;b;c" and Count 2, at goes to
    // 1, then 3, leaving "a;b".
    for (int32_t i = 0; i < Count; ++i) at = S.indexOf(Sep, at + 1);
    S.truncate(at);
  } else if (count < Count) {
    S += QString(Count - count, Sep);
  }
}

void GroupDialogFilters(const QString& Filter, QString& Grouped, QString& AllMasks) {
  if (!Filter.contains(QLatin1Char('|'))) {
    Grouped = Filter;
    return;
  }
  struct TGroup {
    QString Description;
    QString Masks;
  };
  std::vector<TGroup> groups;  // sorted by description, case ignored
  int at = 0;
  while (at < Filter.size()) {
    const int bar = Filter.indexOf(QLatin1Char('|'), at);
    // A last description without a mask is dropped.
    if (bar < 0) break;
    QString description = Filter.mid(at, bar - at);
    int end = Filter.indexOf(QLatin1Char('|'), bar + 1);
    if (end < 0) end = Filter.size();
    const QString mask = Filter.mid(bar + 1, end - bar - 1);
    at = end + 1;

    const int paren = description.indexOf(QLatin1Char('('));
    // The mask list in parentheses goes before the comparison, so "Shape files (*.shp)" and "Shape
    // files" fall into one group.
    if (paren >= 0) description = description.left(paren).trimmed();
    if (description == QLatin1String("Bitmaps")) description = QStringLiteral("Windows bitmaps");

    auto it = groups.begin();
    int order = 1;
    // Stops at the equal group or at the first greater one, which is also the place to insert that
    // keeps the list sorted. A merged group keeps the spelling of its first description.
    for (; it != groups.end(); ++it) {
      order = QString::localeAwareCompare(description.toLower(), it->Description.toLower());
      if (order <= 0) break;
    }
    if (it != groups.end() && order == 0)
      it->Masks += QLatin1Char(';') + mask;
    else
      groups.insert(it, TGroup{description, mask});
  }
  if (groups.empty()) return;
  QStringList entries;
  QStringList masks;
  for (const TGroup& g : groups) {
    entries << g.Description + QStringLiteral(" (") + g.Masks + QStringLiteral(")|") + g.Masks;
    masks << g.Masks;
  }
  Grouped = entries.join(QLatin1Char('|'));
  AllMasks = masks.join(QLatin1Char(';'));
}

void DialogFilterWithAll(const QString& Filter, const QString& AllCaption, QString& Result) {
  QString grouped;
  QString all;
  GroupDialogFilters(Filter, grouped, all);
  Result = AllCaption + QLatin1Char('|') + all + QLatin1Char('|') + grouped;
}

void DebugMessage(const QString& Msg, bool RaiseIfDebugging) {
  if (RaiseIfDebugging && IsDebuggerPresent()) throw EDebugError(Msg);
  LogMessage(Msg, lpMain, false);
}

void DebugMessageFmt(bool RaiseIfDebugging, const char* Fmt, ...) {
  va_list args;
  va_start(args, Fmt);
  const QString text = QString::vasprintf(Fmt, args);
  va_end(args);
  DebugMessage(text, RaiseIfDebugging);
}

}  // namespace tavex
