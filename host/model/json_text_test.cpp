/*
 * Runs TJsonTree and TJsonText beside QJsonDocument on the same input and takes Qt's outcome as
 * the expected one. For reading, a text goes through both parsers; ToQt turns the tree into a
 * QJsonValue, and both sides are then written compactly by Qt and compared as bytes. For writing,
 * Write walks a Qt value into TJsonText, whose bytes must equal those of toJson. The lookup test
 * alone states its expected values by hand.
 */
#include "host/model/json_text.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace tavex::host {
namespace {

// What was read, as Qt's own value (an object's items inserted in file
// order, so the last of equal keys stays, as in Qt's reader).
QJsonValue ToQt(const TJsonRef& v) {
  if (v.isNull()) return QJsonValue::Null;
  if (v.isBool()) return v.toBool();
  if (v.isDouble()) return v.toDouble();
  if (v.isString()) return v.toString();
  if (v.isArray()) {
    QJsonArray a;
    for (const TJsonRef item : v) a.append(ToQt(item));
    return a;
  }
  // Whatever is none of the kinds above is taken as an object, so this must stay the last branch.
  QJsonObject o;
  for (const TJsonRef item : v) o.insert(item.key(), ToQt(item));
  return o;
}

// Qt's value written through TJsonText (keys in QJsonObject's order).
void Write(TJsonText& json, const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::Null: return json.Null();
    case QJsonValue::Bool: return json.Bool(v.toBool());
    case QJsonValue::Double: return json.Double(v.toDouble());
    case QJsonValue::String: return json.String(v.toString());
    case QJsonValue::Array:
      json.BeginArray();
      for (const QJsonValue& item : v.toArray()) Write(json, item);
      return json.EndArray();
    case QJsonValue::Object: {
      json.BeginObject();
      // Held in a local because toObject returns by value: begin and end taken from two separate
      // calls would belong to two different objects.
      const QJsonObject o = v.toObject();
      for (auto it = o.begin(); it != o.end(); ++it) Write(json.Key(it.key()), it.value());
      return json.EndObject();
    }
    // Undefined ends here and writes nothing. A QJsonObject holds no such value, so a key is not
    // left without one.
    default: return;
  }
}

// Texts Qt reads and texts it refuses, with its leniencies and its limits:
// the reader must take the same, read the same values and give Qt's reason.
TEST(JsonText, ReadsWhatQtReadsAndRefusesWhatItRefuses) {
  // The nesting limit from both sides: 1024 open arrays are still read, 1025 are refused.
  const QByteArray deep = QByteArray(1024, '[') + QByteArray(1024, ']');
  const QByteArray tooDeep = QByteArray(1025, '[') + QByteArray(1025, ']');
  // The loop takes Qt's verdict on each text, not its place in this list. A text with a NUL byte
  // gives its length, since a QByteArray made from a bare literal ends at the first NUL.
  const QByteArray texts[] = {
      "{}", "[]", " [ ] ", "\xEF\xBB\xBF{}", "{ \"a\" : 1 , \"b\" : [ true , false , null ] }",
      "{\"a\":1,\"b\":3,\"a\":2}", "{\"a\":1,\"\\u0061\":2}", "{\"\":1}",
      "[0, -0, 1.5, -2.25e3, 1E+2, 1e-5, 0.1, 123456.789, 1e20, 4.9e-324, 1., .5, -.5, 1.000, -0.0]",
      "[2147483647, -2147483648, 2147483648, 1e300]",
      "[\"plain\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\\u00e9\\u0416\", \"\\uD83D\\uDE00\", \"\\ud800\", \"\\x\\q\"]",
      "[\"\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBF\", \"a\x01" "b\", \"\\\xFF\"]",
      QByteArray("[\"a\0b\"]", 7), deep,
      // refused
      "", " ", "1", "\"a\"", "{} x", "[1]]", "{\"a\":1}{", "[1,]", "{\"a\":1,}", "[1,,2]", "{,}", "{\"a\" 1}",
      "{1:2}", "{\"a\"}", "{\"a\":}", "[tru]", "[nul]", "[nulll]", "[null", "[[]", "[1 2]", "[01]", "[-01]", "[+1]",
      "[-]", "[.]", "[1e]", "[1e+]", "[0x10]", "[1e400]", "[-1e400]", "[1e-400]", "[\"abc", "[\"\\u12\"]",
      "[\"\\uzzzz\"]", "[\"\xC3\"]", "[\"\xC0\x80\"]", "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\x80\"]",
      "[\"\\\xC3\xA9\"]", "[\f1]", "[1\v]", QByteArray("[1]\0", 4), tooDeep,
  };
  for (const QByteArray& text : texts) {
    QJsonParseError qtError;
    const QJsonDocument qt = QJsonDocument::fromJson(text, &qtError);
    TJsonTree tree;
    const bool ok = tree.Read(text);
    // Stops the test at the first disagreement, as there would be no pair of values or errors to
    // compare. The message is cut to 80 bytes because the deep texts run to 2048.
    ASSERT_EQ(ok, qtError.error == QJsonParseError::NoError) << text.left(80).constData();
    if (!ok) {
      EXPECT_EQ(tree.Error().Code, qtError.error) << text.constData();
      EXPECT_EQ(tree.Error().Offset, qtError.offset) << text.constData();
      continue;
    }
    const QJsonValue mine = ToQt(tree.Root());
    // A QJsonDocument is made from an array or an object, not from a plain QJsonValue, so the root
    // is unwrapped by kind.
    const QJsonDocument read = mine.isArray() ? QJsonDocument(mine.toArray()) : QJsonDocument(mine.toObject());
    EXPECT_EQ(read.toJson(QJsonDocument::Compact), qt.toJson(QJsonDocument::Compact)) << text.left(80).constData();
  }
}

TEST(JsonText, LooksUpKeysAndReadsLikeQJsonValue) {
  TJsonTree tree;
  ASSERT_TRUE(tree.Read(R"({"n": 7, "d": 2.5, "big": 1e10, "s": "x", "b": true, "a": [1, 2, 3], "o": {"k": 1},
                            "k": 1, "k": 2})"));
  const TJsonRef root = tree.Root();
  EXPECT_EQ(root.value("n").toInt(-1), 7);
  EXPECT_EQ(root.value("d").toInt(-1), -1);    // not whole
  EXPECT_EQ(root.value("big").toInt(-1), -1);  // past int
  EXPECT_EQ(root.value("s").toInt(-1), -1);
  EXPECT_EQ(root.value("s").toString(), "x");
  EXPECT_EQ(root.value("n").toString("none"), "none");
  EXPECT_TRUE(root.value("b").toBool(false));
  EXPECT_TRUE(root.value("n").toBool(true));
  EXPECT_EQ(root.value("k").toInt(), 2);  // the last of a repeated key
  EXPECT_TRUE(root.value("missing").isUndefined());
  EXPECT_FALSE(root.contains("missing"));
  EXPECT_EQ(root.value("a").size(), 3);
  EXPECT_EQ(root.value("a")[2].toInt(), 3);
  EXPECT_TRUE(root.value("a")[3].isUndefined());
  EXPECT_EQ(root.value("a").toObject().size(), 0);
  EXPECT_EQ(root.value("o").toArray().size(), 0);
  // The nested k is 1 while the root's is 2: a lookup stays at its own level.
  EXPECT_EQ(root.value("o").value("k").toInt(), 1);
  int count = 0;
  // The weights tell the failures apart: an undefined item adds 100, a real one 1.
  for (const TJsonRef item : root.value("s")) count += item.isUndefined() ? 100 : 1;  // a string has no items
  EXPECT_EQ(count, 0);
}

// The writer writes byte for byte what QJsonDocument writes, indented and
// compact: the files it saves stay as they were.
TEST(JsonText, WritesWhatQJsonDocumentWrites) {
  // Three unpaired surrogates: a high one before a letter, a low one with no high one before it,
  // and a high one at the end of the string.
  const QString lone = QString(QChar(0xd800)) + "x" + QChar(0xdc00) + QChar(0xd83d);
  const QJsonObject inner{{"empty array", QJsonArray()}, {"empty object", QJsonObject()}, {"null", QJsonValue::Null}};
  // QJsonObject sorts its keys, so Z is written before a, and é last, whatever the order here. The
  // literal 9007199254740993.0 is 2^53 + 1, which a double cannot hold; it is already
  // 9007199254740992 when the writer gets it.
  const QJsonObject doc{
      {"text", QString::fromUtf8("\"\\/\b\f\n\r\t\x01\x1f плюс € 😀")},
      {"lone", lone},
      {"numbers", QJsonArray{0, -7, 2147483647, 1.5, -0.0, 0.1, 1e20, 1e-7, 123456.789, 9007199254740993.0, 5e-324,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}},
      {"flags", QJsonArray{true, false}},
      {"nested", QJsonArray{inner, QJsonArray{QJsonArray{1, 2}}}},
      {"Z", 1},
      {QString::fromUtf8("é"), 2},
      {"a", 3},
  };
  for (const bool indented : {true, false}) {
    TJsonText json(indented);
    Write(json, doc);
    EXPECT_EQ(json.Take(), QJsonDocument(doc).toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact));
  }
}

}  // namespace
}  // namespace tavex::host
