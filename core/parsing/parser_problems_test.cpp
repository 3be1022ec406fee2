/*
 * Feeds damaged XML and JSON to Qt's own parsers and checks the phrases made from the resulting
 * errors. XML phrases are compared word for word; JSON ones must be non-empty and free of Latin
 * words, with one compared exactly.
 */
#include "core/parsing/parser_problems.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <utility>
#include <vector>

namespace tavex {
namespace {

// Every problem a damaged file can have reads in Russian: no Latin word.
const QRegularExpression kLatinWord(QStringLiteral("[A-Za-z]{2,}"));

QString XmlProblemOf(const QByteArray& Text) {
  // atEnd() also turns true once an error is raised, so the loop ends on damaged text and the
  // reader still holds the error.
  QXmlStreamReader reader(Text);
  while (!reader.atEnd()) reader.readNext();
  return XmlProblemText(reader);
}

TEST(ParserProblems, XmlAndJsonProblemsReadInTheUsersWords) {
  const std::vector<std::pair<QByteArray, QString>> xml = {
      {"не XML", "нарушена разметка XML"},
      {"<a><b></a>", "нарушена разметка XML"},
      {"<a><b>", "документ обрывается раньше своего конца"},
      {"", "документ обрывается раньше своего конца"},
  };
  for (const auto& [text, expected] : xml) EXPECT_EQ(XmlProblemOf(text), expected) << text.toStdString();
  EXPECT_TRUE(XmlProblemOf("<a/>").isEmpty());

  for (const QByteArray& text : {QByteArray("{\"a\": 1"), QByteArray("[1, 2"), QByteArray("{\"a\" 1}"),
                                 QByteArray("{\"a\": tru}"), QByteArray("{\"a\": \"b"), QByteArray("{} x")}) {
    QJsonParseError error{};
    QJsonDocument::fromJson(text, &error);
    ASSERT_NE(error.error, QJsonParseError::NoError) << text.toStdString();
    // The general JSON phrase contains a Latin word, so a code that falls through to it fails the
    // check below.
    const QString problem = JsonProblemText(error.error);
    EXPECT_FALSE(problem.isEmpty()) << text.toStdString();
    // "JSON" and "UTF-8" name formats; no other Latin word is left.
    EXPECT_FALSE(QString(problem).remove(QStringLiteral("UTF-8")).contains(kLatinWord)) << problem.toStdString();
  }
  EXPECT_EQ(JsonProblemText(QJsonParseError::UnterminatedObject), QStringLiteral("объект не закрыт скобкой \"}\""));
}

}  // namespace
}  // namespace tavex
