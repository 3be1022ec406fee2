/*
 * Turns separated texts into lists and lists back into separated texts. Both splitters empty their
 * output, walk the text with one index and stop at the first empty item; the integer splitter
 * hands each item to StrToInt, whose exception passes through to the caller. The three joins share
 * one template and differ in how an item becomes text.
 */
#include "core/text/lists.h"

#include <algorithm>

namespace tavex {

int32_t StrToInt(const QString& Text) {
  bool ok = false;
  // toInt also clears ok on overflow, so "2147483648" throws just as "x" does.
  const int32_t value = Text.trimmed().toInt(&ok, 10);
  if (!ok || Text.trimmed().isEmpty())
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
  return value;
}

void SplitToIntList(const QString& Text, QList<int32_t>& List, QChar Separator) {
  List.clear();
  qsizetype start = 0;
  // start may equal the size: after a trailing separator one last empty item is read and ends the
  // loop, so "1,2," gives 1 and 2. An item that reaches the end leaves start at size + 1.
  while (start <= Text.size()) {
    qsizetype end = Text.indexOf(Separator, start);
    if (end < 0) end = Text.size();
    const QString item = Text.mid(start, end - start);
    if (item.isEmpty()) break;
    List.append(StrToInt(item));
    start = end + 1;
  }
}

void StrToIntArray(const QString& Text, TIntegerArray& Array) { SplitToIntList(Text, Array, QLatin1Char(',')); }

QString IntArrayToStr(const TIntegerArray& Array) { return JoinIntList(Array, QStringLiteral(","), false); }

bool IntArrayContains(const TIntegerArray& Array, int32_t Value) { return Array.contains(Value); }

int32_t IntArrayMax(const TIntegerArray& Array) {
  if (Array.isEmpty()) throw Exception(QStringLiteral("Невозможно получить максимальное значение из пустого массива"));
  return *std::max_element(Array.begin(), Array.end());
}

int32_t IntArrayAdd(TIntegerArray& Array, int32_t Value) {
  Array.append(Value);
  return int32_t(Array.size() - 1);
}

void IntListToArray(const QList<int32_t>& List, TIntegerArray& Array) { Array = List; }

void SplitToStrings(const QString& Text, QStringList& List, QChar Separator, bool Trim) {
  List.clear();
  qsizetype start = 0;
  while (start <= Text.size()) {
    qsizetype end = Text.indexOf(Separator, start);
    if (end < 0) end = Text.size();
    const QString item = Text.mid(start, end - start);
    // Tested before trimming: in "a, ,b" the blank item is kept, as "" when Trim is set, and b is
    // still reached.
    if (item.isEmpty()) break;
    List << (Trim ? item.trimmed() : item);
    start = end + 1;
  }
}

namespace {
template <typename List, typename Text>
QString Join(const List& list, const QString& separator, bool reverse, Text text) {
  QString out;
  const qsizetype n = list.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (i > 0) out += separator;
    // Reverse changes just the index read, so separators stay between items: with n = 3, i = 0
    // reads item 2.
    out += text(list[reverse ? n - 1 - i : i]);
  }
  return out;
}
}  // namespace

QString JoinIntList(const QList<int32_t>& List, const QString& Separator, bool Reverse) {
  return Join(List, Separator, Reverse, [](int32_t v) { return QString::number(v); });
}

QString JoinStrings(const QStringList& List, const QString& Separator, bool Reverse) {
  return Join(List, Separator, Reverse, [](const QString& s) { return s; });
}

QString JoinStringObjects(const TStringObjects& List, const QString& Separator, bool Reverse) {
  return Join(List, Separator, Reverse, [](const QPair<QString, int32_t>& p) { return QString::number(p.second); });
}

}  // namespace tavex
