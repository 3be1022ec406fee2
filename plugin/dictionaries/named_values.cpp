/*
 * Turns client texts of quoted name and value pairs into column values, and describes which pairs
 * a dictionary accepts. ParseParamPairs cuts a text into pairs, FindParamPair picks one by name,
 * and SetFieldFromText reads a value as the given kind before assigning it. DictParamLists
 * supplies the entries that DescribeDictParams renders as text. The functions keep no state of
 * their own between calls.
 */
#include "plugin/dictionaries/named_values.h"

#include <QDateTime>
#include <QLocale>

#include "core/text/versions.h"
#include "platform/data/dataset.h"
#include "platform/system/exception.h"

namespace tavex {

bool ParseParamPairs(const QString& Text, ParamPairArray& Pairs) {
  Pairs.clear();
  QStringList tokens;
  QString token;
  bool inQuotes = false;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    QChar c = Text[i];
    bool literal = false;
    if (c == QLatin1Char('$')) {
      if (++i >= Text.size()) break;
      c = Text[i];
      literal = true;
    }
    if (!literal && c == QLatin1Char('"')) {
      // A token is stored at its closing quote even when it is empty, which keeps names and values
      // in step.
      if (inQuotes) tokens << token;
      token.clear();
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes) token += c;
  }
  // A quote left open still gives what it holds.
  if (inQuotes) tokens << token;
  bool wellFormed = true;
  // Even tokens are names and odd ones values: A, 1, B gives the pair A with 1 and the pair B with
  // an empty value.
  for (qsizetype i = 0; i < tokens.size(); i += 2) {
    ParamPair pair{tokens[i], i + 1 < tokens.size() ? tokens[i + 1] : QString()};
    if (pair.ParamName.isEmpty()) {
      wellFormed = false;
      continue;
    }
    Pairs << pair;
  }
  return wellFormed;
}

const ParamPair* FindParamPair(const ParamPairArray& Pairs, const QString& Name) {
  // The result points into Pairs, so it holds only while that list lives unchanged.
  for (const ParamPair& pair : Pairs)
    if (pair.ParamName.compare(Name, Qt::CaseInsensitive) == 0) return &pair;
  return nullptr;
}

namespace {

bool ReadBoolean(const QString& Text, bool& Value) {
  const QString t = Text.trimmed();
  if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return Value = true, true;
  if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return Value = false, true;
  bool ok = false;
  const double number = t.toDouble(&ok);
  // Any nonzero number is true, so "2" gives true and "0" false; on failure Value keeps what it
  // had.
  if (ok) Value = number != 0;
  return ok;
}

bool ReadDate(const QString& Text, QDateTime& Value) {
  const QString t = Text.trimmed();
  const QLocale locale = QLocale();
  // The longer format goes first; a text with a date alone fails it and matches the second.
  for (const QString& format : {locale.dateTimeFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::ShortFormat)}) {
    Value = locale.toDateTime(t, format);
    if (Value.isValid()) return true;
  }
  Value = QDateTime::fromString(t, Qt::ISODate);
  if (Value.isValid()) return true;
  const QDate date = QDate::fromString(t, Qt::ISODate);
  if (date.isValid()) Value = date.startOfDay();
  return Value.isValid();
}

}  // namespace

bool SetFieldFromText(TField& Field, const QString& Text, ParamTypeConstants Kind) {
  try {
    // An empty text fails for each kind, ptString too, and so ends in Clear below.
    bool ok = !Text.isEmpty();
    QVariant value;
    if (ok) {
      switch (Kind) {
        case ptString:
          value = Text;
          break;
        case ptInteger:
          // toInt also fails beyond the int range, so "3000000000" is treated as unreadable.
          value = Text.trimmed().toInt(&ok);
          break;
        case ptFloat:
          // Caught here so that an unreadable number reaches the clearing step like the other
          // kinds.
          try {
            value = StrToFloatDotOrComma(Text.trimmed());
          } catch (const Exception&) {
            ok = false;
          }
          break;
        case ptBool: {
          bool b = false;
          ok = ReadBoolean(Text, b);
          value = b;
          break;
        }
        case ptDateTime: {
          QDateTime d;
          ok = ReadDate(Text, d);
          value = d;
          break;
        }
      }
    }
    if (!ok) {
      Field.Clear();
      return false;
    }
    Field.SetValue(value);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void DictParamLists(GetParamsProc GetParams, const QString& DescField, ParamArray& Required, ParamArray& Optional) {
  Required.clear();
  Optional.clear();
  if (GetParams) {
    GetParams(Required, Optional);
    return;
  }
  Required << Param{QStringLiteral("Description"), DescField, ptString};
}

namespace {

QString KindName(ParamTypeConstants Kind) {
  switch (Kind) {
    case ptString: return QStringLiteral("String value");
    case ptInteger: return QStringLiteral("Integer value");
    case ptFloat: return QStringLiteral("Float value");
    case ptBool: return QStringLiteral("Bool value");
    case ptDateTime: return QStringLiteral("DateTime value");
  }
  return QString();
}

QString Quoted(const Param& Entry) {
  return QLatin1Char('"') + Entry.ProgName + QStringLiteral("\":\"") + KindName(Entry.ParamType) + QLatin1Char('"');
}

}  // namespace

QString DescribeDictParams(const ParamArray& Required, const ParamArray& Optional) {
  QString text;
  for (const Param& entry : Required) {
    if (!text.isEmpty()) text += QLatin1Char(',');
    text += Quoted(entry);
  }
  for (const Param& entry : Optional) {
    // The comma sits inside the bracket, and only when something precedes it: a lone optional B
    // gives ["B":"Bool value"].
    text += text.isEmpty() ? QStringLiteral("[") : QStringLiteral("[,");
    text += Quoted(entry) + QLatin1Char(']');
  }
  return text;
}

}  // namespace tavex
