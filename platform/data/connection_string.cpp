#include "platform/data/connection_string.h"

#include <QPair>

namespace tavex {
namespace {

// Whatever QString::trimmed() drops, so that a value with such a character at
// either end is quoted and survives being read back.
bool IsBlank(QChar c) { return c.isSpace(); }

bool IsPasswordKey(const QString& key) {
  return key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
         key.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0;
}

// Strips one quotation mark at either end, as the older layouts were read.
QString StripOneQuote(QString s) {
  if (s.startsWith(QLatin1Char('"')) || s.startsWith(QLatin1Char('\''))) s.remove(0, 1);
  if (s.endsWith(QLatin1Char('"')) || s.endsWith(QLatin1Char('\''))) s.chop(1);
  return s;
}

}  // namespace

QList<TConnectionStringItem> ParseADOConnectionString(const QString& Text) {
  QList<TConnectionStringItem> items;
  const qsizetype n = Text.size();
  qsizetype i = 0;
  while (i < n) {
    // The key runs to "=" (or to ";", which makes an item without a value).
    qsizetype keyStart = i;
    while (i < n && Text[i] != QLatin1Char('=') && Text[i] != QLatin1Char(';')) ++i;
    const QString key = Text.mid(keyStart, i - keyStart).trimmed();
    if (i >= n || Text[i] == QLatin1Char(';')) {
      ++i;
      continue;  // an empty item or a key without "=": nothing to keep
    }
    ++i;  // past "="
    while (i < n && IsBlank(Text[i])) ++i;
    TConnectionStringItem item;
    item.Key = key;
    item.ValueStart = i;
    if (i < n && (Text[i] == QLatin1Char('"') || Text[i] == QLatin1Char('\''))) {
      const QChar quote = Text[i];
      qsizetype j = i + 1;
      QString value;
      bool closed = false;
      while (j < n) {
        if (Text[j] == quote) {
          if (j + 1 < n && Text[j + 1] == quote) {
            value += quote;
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        value += Text[j++];
      }
      qsizetype k = j;
      while (k < n && IsBlank(Text[k])) ++k;
      if (!closed || k >= n || Text[k] == QLatin1Char(';')) {
        item.Value = value;
        item.ValueLength = j - i;
        i = k < n ? k + 1 : n;
      } else {
        // Not a well-formed quoted value: an older string with a raw quote
        // inside. Read up to ";" as that string's builder meant it.
        qsizetype end = Text.indexOf(QLatin1Char(';'), i);
        if (end < 0) end = n;
        item.Value = StripOneQuote(Text.mid(i, end - i).trimmed());
        item.ValueLength = end - i;
        i = end + 1;
      }
    } else {
      qsizetype end = Text.indexOf(QLatin1Char(';'), i);
      if (end < 0) end = n;
      item.Value = Text.mid(i, end - i).trimmed();
      item.ValueLength = end - i;
      i = end + 1;
    }
    if (!item.Key.isEmpty()) items << item;
  }
  return items;
}

QString ADOConnectionStringValue(const QString& Text, const QString& Key) {
  QString value;
  for (const TConnectionStringItem& item : ParseADOConnectionString(Text))
    if (item.Key.compare(Key, Qt::CaseInsensitive) == 0) value = item.Value;
  return value;
}

bool ADOConnectionStringHasKey(const QString& Text, const QString& Key) {
  for (const TConnectionStringItem& item : ParseADOConnectionString(Text))
    if (item.Key.compare(Key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString QuoteADOValue(const QString& Value, bool Always) {
  const bool needs = Always || Value.contains(QLatin1Char(';')) || Value.contains(QLatin1Char('"')) ||
                     Value.startsWith(QLatin1Char('\'')) ||
                     (!Value.isEmpty() && (IsBlank(Value.front()) || IsBlank(Value.back())));
  if (!needs) return Value;
  QString out = Value;
  out.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

QString BuildADOConnectionString(const QList<QPair<QString, QString>>& Items) {
  QString out;
  for (const auto& item : Items) {
    if (!out.isEmpty()) out += QLatin1Char(';');
    out += item.first + QLatin1Char('=') + QuoteADOValue(item.second);
  }
  return out;
}

namespace {

// Real strings nest a level or two ("Extended Properties" of an ODBC
// provider). Each level is quoted once more, which doubles its quotation
// marks, so a text nested deeper than this is not taken apart: where it may
// hold a password it is hidden or dropped whole.
constexpr int kMaxNesting = 4;

bool MayHoldPassword(const QString& text) {
  return text.contains(QLatin1String("pwd"), Qt::CaseInsensitive) ||
         text.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

QString MaskPasswords(const QString& Text, int Depth, const QString& Mask) {
  const QList<TConnectionStringItem> items = ParseADOConnectionString(Text);
  QString out = Text;
  // From the end, so earlier positions stay valid.
  for (qsizetype k = items.size() - 1; k >= 0; --k) {
    const TConnectionStringItem& item = items[k];
    QString replacement;
    if (IsPasswordKey(item.Key)) {
      replacement = Mask;
      const QString raw = Text.mid(item.ValueStart, item.ValueLength);
      if (raw.startsWith(QLatin1Char('"'))) replacement = u'"' + Mask + u'"';
    } else if (item.Value.contains(QLatin1Char('='))) {
      // A nested string (ODBC "Extended Properties") may carry a password too.
      if (Depth >= kMaxNesting) {
        if (!MayHoldPassword(item.Value)) continue;
        replacement = Mask;
      } else {
        const QString inner = MaskPasswords(item.Value, Depth + 1, Mask);
        if (inner == item.Value) continue;
        replacement = QuoteADOValue(inner, true);
      }
    } else {
      continue;
    }
    out.replace(item.ValueStart, item.ValueLength, replacement);
  }
  return out;
}

QString RemovePasswords(const QString& Text, int Depth) {
  QList<QPair<QString, QString>> kept;
  bool changed = false;
  for (const TConnectionStringItem& item : ParseADOConnectionString(Text)) {
    if (IsPasswordKey(item.Key)) {
      changed = true;
      continue;
    }
    QString value = item.Value;
    if (value.contains(QLatin1Char('='))) {
      if (Depth >= kMaxNesting) {
        if (MayHoldPassword(value)) {
          changed = true;
          continue;
        }
      } else {
        const QString inner = RemovePasswords(value, Depth + 1);
        if (inner != value) {
          changed = true;
          value = inner;
        }
      }
    }
    kept.append({item.Key, value});
  }
  return changed ? BuildADOConnectionString(kept) : Text;
}

}  // namespace

QString MaskConnectionStringPassword(const QString& Text, const QString& Mask) {
  return MaskPasswords(Text, 0, Mask);
}

QString RemoveConnectionStringPassword(const QString& Text) { return RemovePasswords(Text, 0); }

QList<QPair<QString, QString>> ParseOdbcAttributes(const QString& Text) {
  QList<QPair<QString, QString>> items;
  qsizetype i = 0;
  while (i < Text.size()) {
    const qsizetype equals = Text.indexOf(u'=', i);
    const qsizetype semicolon = Text.indexOf(u';', i);
    if (equals < 0 || (semicolon >= 0 && semicolon < equals)) {
      // A word without a value still counts as a key (a DSN's name, say).
      const QString key = Text.mid(i, (semicolon < 0 ? Text.size() : semicolon) - i).trimmed();
      if (!key.isEmpty()) items.append({key, QString()});
      if (semicolon < 0) break;
      i = semicolon + 1;
      continue;
    }
    const QString key = Text.mid(i, equals - i).trimmed();
    qsizetype j = equals + 1;
    while (j < Text.size() && Text.at(j).isSpace()) ++j;
    QString value;
    if (j < Text.size() && Text.at(j) == u'{') {
      for (++j; j < Text.size(); ++j) {
        if (Text.at(j) == u'}') {
          if (j + 1 < Text.size() && Text.at(j + 1) == u'}') {
            value += u'}';
            ++j;
            continue;
          }
          ++j;
          break;
        }
        value += Text.at(j);
      }
      const qsizetype end = Text.indexOf(u';', j);
      i = end < 0 ? Text.size() : end + 1;
    } else {
      const qsizetype end = Text.indexOf(u';', j);
      value = Text.mid(j, (end < 0 ? Text.size() : end) - j).trimmed();
      i = end < 0 ? Text.size() : end + 1;
    }
    if (!key.isEmpty()) items.append({key, value});
  }
  return items;
}

// A key the way drivers compare them: no case, blanks or underscores.
QString OdbcKey(const QString& Key) {
  QString k = Key.toLower();
  k.remove(u' ');
  k.remove(u'_');
  return k;
}

}  // namespace tavex
