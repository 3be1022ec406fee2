/*
 * Checks the two string packs through their public calls: key order and refused duplicates, the
 * line and delimited text forms, UTF-16 streams, files, lists with objects, and lookup by name.
 * Two helpers turn a pack and an expected list into plain string lists, so a single comparison
 * covers contents and order. Expected lists are therefore written in key order, not in the order
 * of insertion.
 */
#include "core/containers/string_pack.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace tavex {
namespace {

// Reads the pack out in key order with duplicates kept, so a comparison with a literal list also
// checks the sorting.
QStringList Strings(const TStringPack& Pack) {
  QStringList l;
  Pack.StringsToList(&l);
  return l;
}

// Sorts by the pack's own comparison, so expectations follow code units and not a locale. The sort
// is not stable, which does no harm when case counts, since strings that compare equal are then
// identical.
QStringList Sorted(QStringList L, bool CaseSensitive = true) {
  std::sort(L.begin(), L.end(),
            [&](const QString& A, const QString& B) { return TStringPack::CompareText(A, B, CaseSensitive) < 0; });
  return L;
}

TEST(StringPack, CaseFoldingIsLatinOnly) {
  TStringPack pack(false);
  pack.Add(QStringLiteral("abc"), false);
  // A refused duplicate returns null: "ABC" folds to the same key as "abc".
  EXPECT_EQ(pack.Add(QStringLiteral("ABC"), false), nullptr);
  // Cyrillic letters do not fold, so both spellings go in and the count becomes 3.
  EXPECT_NE(pack.Add(QStringLiteral("Дом"), false), nullptr);
  EXPECT_NE(pack.Add(QStringLiteral("дом"), false), nullptr);
  EXPECT_EQ(pack.Count(), 3);
  EXPECT_TRUE(pack.Exists(QStringLiteral("aBc")));

  TStringPack upper(false);
  upper.Add(QStringLiteral("ABC"), false);
  TStringPack lower(false);
  lower.Add(QStringLiteral("abc"), false);
  EXPECT_FALSE(upper.Equals(&lower));  // strings compare exactly here

  // Ordinal code units: a proper prefix first, upper case before lower when sensitive.
  TStringPack sensitive(true);
  // By code unit "B" is 66, "a" 97 and "b" 98, hence the order B, a, ab, b.
  for (const char* s : {"b", "a", "B", "ab"}) sensitive.Add(QString::fromLatin1(s), false);
  EXPECT_EQ(Strings(sensitive), (QStringList{"B", "a", "ab", "b"}));
  EXPECT_EQ(sensitive.FirstString(), QStringLiteral("B"));
  EXPECT_EQ(sensitive.LastString(), QStringLiteral("b"));
  // An empty pack answers with an empty string and does not throw.
  EXPECT_EQ(TStringPack(true).FirstString(), QString());
}

TEST(StringPack, TextReadAndWrite) {
  TStringPack pack(true);
  pack.Add(QStringLiteral("b"), false);
  pack.Add(QStringLiteral("a"), false);
  EXPECT_EQ(pack.Text(), QStringLiteral("a\r\nb\r\n"));

  struct TCase {
    QString Text;
    QStringList Expected;
  };
  // CR LF counts as one break, and a break at the very end opens no further line, so "a\r\n" is
  // one string.
  const TCase cases[] = {
      {QStringLiteral("a\rb\nc\r\n"), {"a", "b", "c"}},
      {QStringLiteral("a\r\n"), {"a"}},
      {QStringLiteral("x\n\ny"), {"", "x", "y"}},  // an empty line between two breaks
      {QStringLiteral("tail"), {"tail"}},
      {QString(), {}},
      {QStringLiteral("k\n") + QChar(0) + QStringLiteral("lost"), {"k"}},
      {QStringLiteral("Опора\r\nпролёт\r\nОпора"), {"Опора", "Опора", "пролёт"}},
  };
  // The same pack serves all rows, so SetText must also drop the lines of the row before; the
  // empty text after "tail" shows that.
  for (const auto& c : cases) {
    pack.SetText(c.Text);
    EXPECT_EQ(Strings(pack), c.Expected) << c.Text.toStdString();
  }
}

TEST(StringPack, DelimitedTextQuotesWhatItMust) {
  TStringPack pack(true);
  // An empty pack and a pack holding one empty string are both written as a pair of quotes, so
  // this form cannot tell them apart.
  EXPECT_EQ(pack.DelimitedText(), QStringLiteral("\"\""));
  pack.Add(QString(), true);
  EXPECT_EQ(pack.DelimitedText(), QStringLiteral("\"\""));
  pack.Clear();
  pack.Add(QStringLiteral("a b"), false);
  pack.Add(QStringLiteral("c"), false);
  EXPECT_EQ(pack.DelimitedText(), QStringLiteral("\"a b\",c"));
  pack.Add(QStringLiteral("say \"hi\""), false);
  pack.Add(QStringLiteral("x,y"), false);
  // A blank, a quote or the delimiter inside a string forces quoting, and an inner quote is
  // doubled. The string "c" has none of them and stays bare.
  EXPECT_EQ(pack.DelimitedText(), QStringLiteral("\"a b\",c,\"say \"\"hi\"\"\",\"x,y\""));

  // The blank after a comma is skipped, while two commas in a row give an empty string, which
  // sorts first.
  pack.SetDelimitedText(QStringLiteral("x, y,,z"));
  EXPECT_EQ(Strings(pack), (QStringList{"", "x", "y", "z"}));
  // Blanks around a quoted token are skipped, a doubled quote reads as one, and the comma at the
  // end adds no empty string.
  pack.SetDelimitedText(QStringLiteral("  \"a \"\"q\"\" b\" , c,"));
  EXPECT_EQ(Strings(pack), (QStringList{"a \"q\" b", "c"}));
  pack.SetDelimitedText(QStringLiteral("one two"));  // a blank ends a token
  EXPECT_EQ(Strings(pack), (QStringList{"one", "two"}));
}

TEST(StringPack, CommaTextUsesCommaAndDoubleQuote) {
  TStringPack pack(true);
  pack.SetDelimiter(QLatin1Char(';'));
  pack.SetQuoteChar(QLatin1Char('\''));
  pack.Add(QStringLiteral("a b"), false);
  pack.Add(QStringLiteral("c"), false);
  EXPECT_EQ(pack.CommaText(), QStringLiteral("\"a b\",c"));
  EXPECT_EQ(pack.DelimitedText(), QStringLiteral("'a b';c"));
  EXPECT_EQ(pack.Delimiter(), QLatin1Char(';'));  // reading leaves them
  pack.SetCommaText(QStringLiteral("p,\"q r\""));
  EXPECT_EQ(pack.Delimiter(), QLatin1Char(','));  // writing sets them
  EXPECT_EQ(pack.QuoteChar(), QLatin1Char('"'));
  EXPECT_EQ(Strings(pack), (QStringList{"p", "q r"}));
}

// Every text form and the UTF-16 stream give back what went in.
TEST(StringPack, TextFormsRoundTrip) {
  // The set has an empty string, a repeated one, outer blanks, both quote characters used below
  // and a character of two code units. It has no line break and no character 0, because the line
  // form would split or end there.
  const QStringList strings{"",       "plain",         "with space", "Подстанция «Северная»", "quote\"inside",
                            "a,b;c",  "tab\there",     "ёжик",       "x",                     "Ω and 😀",
                            "plain",  " lead",         "trail ",     "''",                    "ПС-110/10"};
  TStringPack pack(true);
  for (const QString& s : strings) pack.Add(s, true);
  const QStringList expected = Sorted(strings);
  ASSERT_EQ(Strings(pack), expected);

  TStringPack back(true);
  back.SetText(pack.Text());
  EXPECT_EQ(Strings(back), expected);
  back.SetDelimitedText(pack.DelimitedText());
  EXPECT_EQ(Strings(back), expected);
  back.SetCommaText(pack.CommaText());
  EXPECT_EQ(Strings(back), expected);
  pack.SetDelimiter(QLatin1Char(';'));
  pack.SetQuoteChar(QLatin1Char('\''));
  // Delimited text does not carry its delimiter and quote, so the reader must be given the same
  // pair before parsing.
  back.SetDelimiter(QLatin1Char(';'));
  back.SetQuoteChar(QLatin1Char('\''));
  back.SetDelimitedText(pack.DelimitedText());
  EXPECT_EQ(Strings(back), expected);

  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  pack.SaveToStream(&buffer);
  // Saving leaves the position at the end, and loading starts at the position, so it has to be
  // rewound.
  buffer.seek(0);
  // Cleared before OnChange is set, so the one counted change comes from the load.
  back.Clear();
  int changes = 0;
  back.OnChange = [&](TCustomPack*) { ++changes; };
  back.LoadFromStream(&buffer);
  EXPECT_EQ(Strings(back), expected);
  EXPECT_EQ(changes, 1);  // one batch
}

TEST(StringPack, StreamIsUtf16LittleEndianWithoutMark) {
  TStringPack pack(true);
  pack.Add(QStringLiteral("ab"), false);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  pack.SaveToStream(&buffer);
  // The length is passed explicitly because the literal contains zero bytes. Four code units, a,
  // b, CR and LF, make 8 bytes.
  EXPECT_EQ(buffer.data(), QByteArray("a\0b\0\r\0\n\0", 8));

  pack.Clear();
  pack.Add(QStringLiteral("Я"), false);
  // Clearing the bytes does not move the position, hence the seek as well.
  buffer.buffer().clear();
  buffer.seek(0);
  pack.SaveToStream(&buffer);
  // The letter is U+042F, stored low byte first as 2F 04.
  EXPECT_EQ(buffer.data(), QByteArray("\x2F\x04\r\0\n\0", 6));

  // Reading starts at the stream's position.
  QBuffer in;
  in.setData(QByteArray("zz") + QByteArray("a\0b\0\r\0\n\0", 8));
  in.open(QIODevice::ReadOnly);
  in.seek(2);
  pack.LoadFromStream(&in);
  EXPECT_EQ(Strings(pack), QStringList{"ab"});
}

TEST(StringPack, Files) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("опоры.txt"));
  TStringPack pack(false);
  // The last line has no break here but is saved with one; reading back still gives two strings.
  pack.SetText(QStringLiteral("Опора 1\r\nОпора 2"));
  pack.SaveToFile(path);
  TStringPack back(false);
  back.LoadFromFile(path);
  EXPECT_TRUE(back.Equals(&pack));

  EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), Exception);
  EXPECT_EQ(back.Count(), 2);  // unchanged
  EXPECT_THROW(pack.SaveToFile(dir.filePath(QStringLiteral("no/such/folder.txt"))), Exception);
}

TEST(StringPack, ListsAndObjects) {
  // The objects live on the stack and the pack is built without ownership, so it must not delete
  // them.
  TObject a, b;
  TStringPack pack(true);
  pack.Add(QStringLiteral("old"), false);
  const QList<TObject*> objects{&a, &b};
  // "old" disappears because AddFrom clears first. Each object travels with its string: y has a
  // and x has b, so key order returns b, then a.
  pack.AddFrom(QStringList{"y", "x"}, false, &objects);
  QStringList strings;
  QList<TObject*> back;
  pack.StringsToList(&strings, &back);
  EXPECT_EQ(strings, (QStringList{"x", "y"}));
  EXPECT_EQ(back, (QList<TObject*>{&b, &a}));
  EXPECT_EQ(pack.Strings(1), QStringLiteral("y"));
  EXPECT_THROW(pack.Strings(2), EPackError);
}

TEST(NameValuePack, NamesAreTheKeys) {
  TNameValuePack pack(false);
  pack.Add(QStringLiteral("a=1"), false);
  // Just the names are compared, so "A=7" collides with "a=1" in spite of its other value.
  EXPECT_EQ(pack.Add(QStringLiteral("A=7"), false), nullptr);
  pack.SetValues(QStringLiteral("a"), QStringLiteral("2"));
  EXPECT_EQ(Strings(pack), QStringList{"a=2"});
  EXPECT_EQ(pack.Values(QStringLiteral("A")), QStringLiteral("2"));
  EXPECT_EQ(pack.Values(QStringLiteral("none")), QString());

  pack.Add(QStringLiteral("x"), false);
  // The first separator ends the name, so the name is b and the value "1=2". The order is now a,
  // b, x.
  pack.Add(QStringLiteral("b=1=2"), false);
  EXPECT_EQ(pack.IndexOfName(QStringLiteral("x")), 2);
  EXPECT_EQ(pack.ValueFromIndex(2), QStringLiteral("x"));
  EXPECT_EQ(pack.ValueFromIndex(1), QStringLiteral("1=2"));
  // An empty value still leaves an entry, "c=", which sorts between b and x at index 2.
  pack.SetValues(QStringLiteral("c"), QString());
  EXPECT_EQ(pack.Strings(2), QStringLiteral("c="));

  pack.SetNameValueSeparator(QLatin1Char(':'));
  TNameValuePack colon(true);
  // Set before the text is loaded, because the key order depends on where the name ends.
  colon.SetNameValueSeparator(QLatin1Char(':'));
  colon.SetText(QStringLiteral("Имя:Опора\r\nимя:другая"));
  EXPECT_EQ(colon.Count(), 2);
  EXPECT_EQ(colon.Values(QStringLiteral("Имя")), QStringLiteral("Опора"));
}

}  // namespace
}  // namespace tavex
