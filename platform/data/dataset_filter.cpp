#include "platform/data/dataset.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/automation/variant.h"
#include "platform/data/connection.h"
#include "platform/data/dataset_internal.h"
#include "platform/data/sql_names.h"
#include "platform/data/sql_scan.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

QRegularExpression LikePattern(const QString& pattern) {
  QString rx = QStringLiteral("^");
  for (QChar c : pattern) {
    if (c == QLatin1Char('%') || c == QLatin1Char('*'))
      rx += QLatin1String(".*");
    else if (c == QLatin1Char('_') || c == QLatin1Char('?'))
      rx += QLatin1Char('.');
    else
      rx += QRegularExpression::escape(QString(c));
  }
  rx += QLatin1Char('$');
  return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

}  // namespace

// ---------------------------------------------------------------- filter

struct TDataSetFilterNode {
  enum TKind { And, Or, Compare } Kind = Compare;
  std::shared_ptr<TDataSetFilterNode> Left, Right;
  QString FieldName;
  mutable int FieldIndex = -1;
  QString Op;
  QVariant Value;  // null for NULL
};

namespace {

class TFilterParser {
 public:
  using TNode = std::shared_ptr<TDataSetFilterNode>;
  explicit TFilterParser(const QString& text) : FText(text) {}

  TNode Parse() {
    TNode node = ParseOr();
    SkipBlanks();
    if (FPos < FText.size()) Fail();
    return node;
  }

 private:
  [[noreturn]] void Fail() const {
    throw EDatabaseError(QStringLiteral("Неверное условие фильтра: %1").arg(FText));
  }
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos].isSpace()) ++FPos;
  }
  bool Keyword(const char* word) {
    SkipBlanks();
    const QLatin1String w(word);
    if (FText.mid(FPos, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
    const qsizetype after = FPos + w.size();
    if (after < FText.size() && dataset_internal::IsIdentChar(FText[after])) return false;
    FPos = after;
    return true;
  }
  TNode Join(TDataSetFilterNode::TKind kind, TNode l, TNode r) {
    auto n = std::make_shared<TDataSetFilterNode>();
    n->Kind = kind;
    n->Left = std::move(l);
    n->Right = std::move(r);
    return n;
  }
  TNode ParseOr() {
    TNode n = ParseAnd();
    while (Keyword("OR")) n = Join(TDataSetFilterNode::Or, n, ParseAnd());
    return n;
  }
  TNode ParseAnd() {
    TNode n = ParseTerm();
    while (Keyword("AND")) n = Join(TDataSetFilterNode::And, n, ParseTerm());
    return n;
  }
  TNode ParseTerm() {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == QLatin1Char('(')) {
      // Parsing, evaluating and freeing the tree all recurse: its depth is
      // bounded so that no filter text can exhaust the stack.
      if (++FDepth > kMaxFilterDepth)
        throw EDatabaseError(QStringLiteral("Условие фильтра вложено глубже %1 уровней скобок").arg(kMaxFilterDepth));
      ++FPos;
      TNode n = ParseOr();
      SkipBlanks();
      if (FPos >= FText.size() || FText[FPos] != QLatin1Char(')')) Fail();
      ++FPos;
      --FDepth;
      return n;
    }
    if (++FConditions > kMaxFilterConditions)
      throw EDatabaseError(QStringLiteral("Условие фильтра содержит больше %1 сравнений").arg(kMaxFilterConditions));
    auto n = std::make_shared<TDataSetFilterNode>();
    n->FieldName = ParseName();
    SkipBlanks();
    if (Keyword("LIKE")) {
      n->Op = QStringLiteral("LIKE");
    } else {
      for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
        const QLatin1String o(op);
        if (FText.mid(FPos, o.size()) == o) {
          n->Op = o;
          FPos += o.size();
          break;
        }
      }
      if (n->Op.isEmpty()) Fail();
    }
    n->Value = ParseValue();
    return n;
  }
  QString ParseName() {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == QLatin1Char('[')) {
      const qsizetype end = FText.indexOf(QLatin1Char(']'), FPos);
      if (end < 0) Fail();
      const QString name = FText.mid(FPos + 1, end - FPos - 1);
      FPos = end + 1;
      return name;
    }
    const qsizetype start = FPos;
    while (FPos < FText.size() && dataset_internal::IsIdentChar(FText[FPos])) ++FPos;
    if (FPos == start) Fail();
    return FText.mid(start, FPos - start);
  }
  QVariant ParseValue() {
    SkipBlanks();
    if (FPos >= FText.size()) Fail();
    const QChar c = FText[FPos];
    if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      QString value;
      ++FPos;
      while (true) {
        if (FPos >= FText.size()) Fail();
        if (FText[FPos] == c) {
          if (c == QLatin1Char('\'') && FPos + 1 < FText.size() && FText[FPos + 1] == c) {
            value += c;
            FPos += 2;
            continue;
          }
          ++FPos;
          break;
        }
        value += FText[FPos++];
      }
      return value;
    }
    if (Keyword("NULL")) return QVariant();
    if (Keyword("TRUE")) return true;
    if (Keyword("FALSE")) return false;
    const qsizetype start = FPos;
    while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == QLatin1Char('.') ||
                                   FText[FPos] == QLatin1Char('-') || FText[FPos] == QLatin1Char('+') ||
                                   FText[FPos] == QLatin1Char('e') || FText[FPos] == QLatin1Char('E')))
      ++FPos;
    bool ok = false;
    const double v = FText.mid(start, FPos - start).toDouble(&ok);
    if (!ok) Fail();
    return v;
  }

  static constexpr int kMaxFilterDepth = 64;
  // AND and OR chains grow the tree as deep as they are long.
  static constexpr int kMaxFilterConditions = 1000;
  QString FText;
  qsizetype FPos = 0;
  int FDepth = 0;
  int FConditions = 0;
};

}  // namespace

void TDataSet::SetFilter(const QString& Value) {
  FFilterTree = Value.trimmed().isEmpty() ? nullptr : TFilterParser(Value).Parse();
  FFilter = Value;
  if (Active() && FFiltered) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetFiltered(bool Value) {
  if (FFiltered == Value) return;
  FFiltered = Value;
  if (Active()) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (FFilterOptions == Value) return;
  FFilterOptions = Value;
  if (Active() && FFiltered && FFilterTree) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

void TDataSet::SetSort(const QString& Value) {
  FSort = Value;
  if (Active()) {
    if (FState != dsBrowse) Post();
    RebuildView();
    First();
    DataEvent(deDataSetChange);
  }
}

bool TDataSet::RowPasses(const TRow& Row) const {
  if (!FFiltered || !FFilterTree) return true;
  const bool noCase = FFilterOptions & foCaseInsensitive;
  const bool partial = !(FFilterOptions & foNoPartialCompare);
  std::function<bool(const TDataSetFilterNode&)> eval = [&](const TDataSetFilterNode& n) -> bool {
    if (n.Kind == TDataSetFilterNode::And) return eval(*n.Left) && eval(*n.Right);
    if (n.Kind == TDataSetFilterNode::Or) return eval(*n.Left) || eval(*n.Right);
    if (n.FieldIndex < 0) n.FieldIndex = FieldByName(n.FieldName).Index();
    if (n.FieldIndex >= DataFieldCount()) EnsureCalculated(const_cast<TRow&>(Row));
    const QVariant& have = Row.Values[n.FieldIndex];
    if (n.Value.isNull()) {
      if (n.Op == QLatin1String("=")) return have.isNull();
      if (n.Op == QLatin1String("<>")) return !have.isNull();
      return false;
    }
    if (have.isNull()) return false;
    if (n.Op == QLatin1String("LIKE")) {
      QRegularExpression rx = LikePattern(VariantAsString(n.Value));
      if (!noCase) rx.setPatternOptions(rx.patternOptions() & ~QRegularExpression::CaseInsensitiveOption);
      return rx.match(VariantAsString(have)).hasMatch();
    }
    const bool text = n.Value.metaType().id() == QMetaType::QString;
    if (text && partial && (n.Op == QLatin1String("=") || n.Op == QLatin1String("<>"))) {
      const QString want = n.Value.toString();
      if (want.endsWith(QLatin1Char('*'))) {
        const bool starts = VariantAsString(have).startsWith(want.chopped(1), noCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return n.Op == QLatin1String("=") ? starts : !starts;
      }
    }
    const int c = dataset_internal::CompareValues(have, n.Value, noCase);
    if (n.Op == QLatin1String("=")) return c == 0;
    if (n.Op == QLatin1String("<>")) return c != 0;
    if (n.Op == QLatin1String("<")) return c < 0;
    if (n.Op == QLatin1String(">")) return c > 0;
    if (n.Op == QLatin1String("<=")) return c <= 0;
    return c >= 0;
  };
  return eval(*FFilterTree);
}

void TDataSet::RebuildView() {
  if (FFilterTree) {
    // Field positions may differ from the last open.
    std::function<void(const TDataSetFilterNode&)> reset = [&](const TDataSetFilterNode& n) {
      n.FieldIndex = -1;
      if (n.Left) reset(*n.Left);
      if (n.Right) reset(*n.Right);
    };
    reset(*FFilterTree);
  }
  FView.clear();
  for (int i = 0; i < int(FRows.size()); ++i)
    if (!FRows[size_t(i)].Deleted && RowPasses(FRows[size_t(i)])) FView << i;
  if (!FSort.trimmed().isEmpty()) {
    QList<QPair<int, bool>> keys;  // column, descending
    for (QString part : FSort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      part = part.trimmed();
      bool desc = false;
      if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
        desc = true;
        part.chop(5);
      } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
        part.chop(4);
      }
      part = part.trimmed();
      if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']'))) part = part.mid(1, part.size() - 2);
      const int column = FieldByName(part).Index();
      if (column >= DataFieldCount())
        for (int i : FView) EnsureCalculated(FRows[size_t(i)]);
      keys << qMakePair(column, desc);
    }
    std::stable_sort(FView.begin(), FView.end(), [&](int a, int b) {
      for (const auto& k : keys) {
        const QVariant& x = FRows[size_t(a)].Values[k.first];
        const QVariant& y = FRows[size_t(b)].Values[k.first];
        int c = x.isNull() ? (y.isNull() ? 0 : -1) : y.isNull() ? 1 : dataset_internal::CompareValues(x, y, true);
        if (k.second) c = -c;
        if (c != 0) return c < 0;
      }
      return false;
    });
  }
}

}  // namespace tavex
