#pragma once
// Perl-compatible regular expressions over PCRE2, on the UTF-8 form of the
// texts. Patterns are caseless unless asked otherwise. Compiled patterns are
// kept in a process-wide cache (JIT-compiled where the platform allows), so
// the helpers may be called from any thread and cost one compile per pattern.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/system/exception.h"

namespace tavex {

// A pattern PCRE2 cannot compile, or a replacement it cannot apply.
TAVEX_EXCEPTION(ERegExError, Exception);

enum class TRegExCase { Caseless, Sensitive };

// Subject with every match of Pattern replaced by Replacement; "$1", "${1}"
// refer to groups ("$$" is a dollar sign), unset groups give empty text.
QString RegExReplaceAll(const QString& Pattern, const QString& Subject, const QString& Replacement,
                        TRegExCase Case = TRegExCase::Caseless);

bool RegExIsMatch(const QString& Pattern, const QString& Subject,
                  TRegExCase Case = TRegExCase::Caseless);

// The text of the first match; empty when there is none.
QString RegExFirstMatch(const QString& Pattern, const QString& Subject,
                        TRegExCase Case = TRegExCase::Caseless);

// The text of group Group of the first match; empty when there is no match
// or the group did not take part in it.
QString RegExFirstGroup(const QString& Pattern, const QString& Subject, int Group,
                        TRegExCase Case = TRegExCase::Caseless);

// Appends to List the pieces of Subject between the matches (before the
// first, between, after the last, empty pieces included); without a match
// the whole Subject. List is not emptied first.
void RegExSplit(const QString& Pattern, const QString& Subject, QStringList& List,
                TRegExCase Case = TRegExCase::Caseless);

// One match: each group's text (null when it took no part) and its span in
// the subject, in characters of the QString.
struct TRegExMatch {
  QStringList Groups;
  QList<qsizetype> Starts, Ends;
  QString Group(int Index) const { return Index < Groups.size() ? Groups[Index] : QString(); }
};

// A pattern compiled once and matched many times (the process-wide cache
// serves patterns used now and then; a run that tries thousands of built
// patterns per text keeps its own).
class TRegExPattern {
 public:
  explicit TRegExPattern(const QString& Pattern, TRegExCase Case = TRegExCase::Caseless);
  ~TRegExPattern();
  // The first match at or after From (a character index); false without one.
  bool Match(const QString& Subject, TRegExMatch& Match, qsizetype From = 0) const;

 private:
  std::shared_ptr<void> FCode;
};

// The pattern text that matches Text literally.
QString RegExEscape(const QString& Text);

}  // namespace tavex
