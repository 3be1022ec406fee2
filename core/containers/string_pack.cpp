/*
 * Keeps strings in comparison order and converts them to and from line text, delimited text and
 * UTF-16 streams. Stream and file loading lead to SetText, and saving starts from Text, so both
 * share one line format. Methods that replace the contents clear the pack and refill it between
 * BeginUpdate and EndUpdate, and also close the update when an exception passes. The name-value
 * variant changes the comparison to the part before the separator, which lets a bare name find its
 * whole entry.
 */
#include "core/containers/string_pack.h"
#include "platform/system/save_file.h"

#include <QFile>
#include <QIODevice>

namespace tavex {

template class TPack<QString>;

TStringPack::TStringPack(bool ACaseSensitive, bool AStoreObjects, bool AOwnsObjects)
    : TPack<QString>(AStoreObjects, AOwnsObjects), FCaseSensitive(ACaseSensitive) {}

TStringPack::~TStringPack() = default;

// Compares UTF-16 code units, not by locale. Without case sensitivity only a to z are folded, so
// other letters still differ by case. Folding goes to upper case, which puts "_" (95) after "a"
// (compared as 65). When one string is a prefix of the other, the shorter comes first.
int TStringPack::CompareText(QStringView A, QStringView B, bool CaseSensitive) {
  const qsizetype n = std::min(A.size(), B.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t a = A[i].unicode(), b = B[i].unicode();
    if (!CaseSensitive) {
      if (a >= u'a' && a <= u'z') a -= 32;
      if (b >= u'a' && b <= u'z') b -= 32;
    }
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() < B.size() ? -1 : (A.size() == B.size() ? 0 : 1);
}

int TStringPack::CompareValues(const QString& A, const QString& B) const {
  return CompareText(A, B, FCaseSensitive);
}

// Replaces the contents. Objects may be null or shorter than L; strings beyond its end get a null
// object.
void TStringPack::AddFrom(const QStringList& L, bool AllowDuplicates, const QList<TObject*>* Objects) {
  BeginUpdate();
  try {
    Clear();
    for (qsizetype i = 0; i < L.size(); ++i)
      AddObject(L[i], Objects && i < Objects->size() ? Objects->at(i) : nullptr, AllowDuplicates);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringPack::StringsToList(QStringList* L, QList<TObject*>* Objects) const {
  if (L) L->clear();
  if (Objects) Objects->clear();
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) {
    if (L) L->append(Key(n));
    if (Objects) Objects->append(n->Object);
  }
}

// Each string ends with a line break, the last one too; SetText doesn't take that final break for
// an extra empty line.
QString TStringPack::Text() const {
  QString result;
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) {
    result += Key(n);
    result += QLatin1String("\r\n");
  }
  return result;
}

void TStringPack::SetText(const QString& Value) {
  BeginUpdate();
  try {
    Clear();
    const QChar* p = Value.constData();
    const QChar* end = p + Value.size();
    // The text ends at the first NUL character; anything after it is ignored.
    for (const QChar* z = p; z < end; ++z)
      if (z->unicode() == 0) {
        end = z;
        break;
      }
    while (p < end) {
      const QChar* start = p;
      while (p < end && *p != QLatin1Char('\r') && *p != QLatin1Char('\n')) ++p;
      Add(QString(start, p - start), true);
      // CR, LF and CR LF each count as one break, so "a\r\n\r\nb" gives "a", "" and "b".
      if (p < end && *p == QLatin1Char('\r')) ++p;
      if (p < end && *p == QLatin1Char('\n')) ++p;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

QString TStringPack::DelimitedTextWith(QChar Delim, QChar Quote) const {
  if (Count() == 0 || (Count() == 1 && Key(FirstNode()).isEmpty())) return QString(2, Quote);
  QString result;
  for (TPackNode n = FirstNode(); n; n = NextNode(n)) {
    const QString& s = Key(n);
    bool quote = false;
    for (QChar c : s)
      if (c.unicode() <= 32 || c == Quote || c == Delim) {
        quote = true;
        break;
      }
    if (quote) {
      QString doubled = s;
      // Quotes inside are doubled so that they can't be taken for the closing one: with the double
      // quote as Quote, a"b is written as "a""b".
      doubled.replace(Quote, QString(2, Quote));
      result += Quote + doubled + Quote;
    } else {
      result += s;
    }
    result += Delim;
  }
  // Drops the delimiter that the loop put after the last string.
  result.chop(1);
  return result;
}

QString TStringPack::DelimitedText() const { return DelimitedTextWith(FDelimiter, FQuoteChar); }

void TStringPack::SetDelimitedText(const QString& Value) {
  BeginUpdate();
  try {
    Clear();
    const QChar* p = Value.constData();
    const QChar* end = p + Value.size();
    for (const QChar* z = p; z < end; ++z)
      if (z->unicode() == 0) {
        end = z;
        break;
      }
    auto skipBlanks = [&] {
      while (p < end && p->unicode() >= 1 && p->unicode() <= 32) ++p;
    };
    skipBlanks();
    // Each pass reads one token, then at most one delimiter with the blanks around it. With comma
    // and double quote, the input "a""b", c gives a"b and then c. Blanks alone also separate
    // tokens, so x y gives two strings, while a delimiter at the very end adds none.
    while (p < end) {
      QString token;
      if (*p == FQuoteChar) {
        ++p;
        while (p < end) {
          if (*p == FQuoteChar) {
            // Two quotes in a row stand for one character of the token; a single one closes it.
            // Without a closing quote the token runs to the end of the text.
            if (p + 1 < end && p[1] == FQuoteChar) {
              token += FQuoteChar;
              p += 2;
              continue;
            }
            ++p;
            break;
          }
          token += *p++;
        }
      } else {
        const QChar* start = p;
        while (p < end && p->unicode() > 32 && *p != FDelimiter) ++p;
        token = QString(start, p - start);
      }
      Add(token, true);
      skipBlanks();
      if (p < end && *p == FDelimiter) {
        ++p;
        skipBlanks();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

QString TStringPack::CommaText() const { return DelimitedTextWith(QLatin1Char(','), QLatin1Char('"')); }

void TStringPack::SetCommaText(const QString& Value) {
  // The comma and the double quote stay set after the call, so later DelimitedText calls use them
  // too. Reading CommaText leaves both fields alone.
  FDelimiter = QLatin1Char(',');
  FQuoteChar = QLatin1Char('"');
  SetDelimitedText(Value);
}

void TStringPack::SaveToStream(QIODevice* Stream) const {
  const QString text = Text();
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  for (QChar c : text) {
    // The low byte goes first whatever the machine's byte order, as LoadFromStream expects; U+0416
    // is written as 16 04. No byte order mark is added.
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  // A short write counts as a failure too, not just an error result.
  if (Stream->write(bytes) != bytes.size())
    throw Exception(QStringLiteral("Ошибка записи в поток: %1").arg(Stream->errorString()));
}

void TStringPack::SaveToFile(const QString& FileName) const {
  TSaveFile file(FileName);
  SaveToStream(&file);
  // Reached only when the whole text was written, since SaveToStream throws otherwise.
  file.Commit();
}

void TStringPack::LoadFromStream(QIODevice* Stream) {
  const QByteArray bytes = Stream->readAll();
  // Two bytes make one character; an odd byte at the end is dropped. Decoding finishes before the
  // pack is touched.
  QString text(bytes.size() / 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8)));
  BeginUpdate();
  try {
    SetText(text);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStringPack::LoadFromFile(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Не удается открыть файл \"%1\". %2").arg(FileName, file.errorString()));
  LoadFromStream(&file);
}

// ---- TNameValuePack ----

TNameValuePack::TNameValuePack(bool ACaseSensitive) : TStringPack(ACaseSensitive, false, false) {}

// Returns a view into S, so S must outlive it. The first separator ends the name, and a string
// without one is all name.
QStringView TNameValuePack::NamePart(const QString& S) const {
  const qsizetype i = S.indexOf(FNameValueSeparator);
  return i < 0 ? QStringView(S) : QStringView(S).left(i);
}

// Entries with the same name are equal whatever their values, so "a=1" and "a=2" are duplicates
// when the separator is "=".
int TNameValuePack::CompareValues(const QString& A, const QString& B) const {
  return CompareText(NamePart(A), NamePart(B), CaseSensitive());
}

QString TNameValuePack::ValueFromIndex(int32_t Index) const {
  const QString s = Strings(Index);
  const qsizetype i = s.indexOf(FNameValueSeparator);
  // An entry without a separator comes back whole here, whereas Values gives an empty string for
  // it.
  return i < 0 ? s : s.mid(i + 1);
}

QString TNameValuePack::Values(const QString& Name) const {
  const int32_t i = IndexOfName(Name);
  if (i < 0) return QString();
  const QString s = Strings(i);
  const qsizetype sep = s.indexOf(FNameValueSeparator);
  return sep < 0 ? QString() : s.mid(sep + 1);
}

void TNameValuePack::SetValues(const QString& Name, const QString& Value) {
  BeginUpdate();
  try {
    // Removing by name takes out each entry with that name, so the add that refuses duplicates
    // finds no old entry in its way. An empty Value still leaves an entry, the name followed by
    // the separator.
    Remove(Name, true);
    Add(Name + FNameValueSeparator + Value, false);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

}  // namespace tavex
