#pragma once
// What a reader of XML or JSON found wrong, in the user's words. Qt's own
// texts for these are English (or depend on which catalogues the host
// loaded); the messages a user sees take these, and the library's text
// goes to the log as the technical detail.

#include <QJsonParseError>
#include <QString>

class QXmlStreamReader;

namespace tavex {

// Empty when the reader has no error; a custom error raised by our own
// reading code keeps its text.
QString XmlProblemText(const QXmlStreamReader& Reader);
QString JsonProblemText(QJsonParseError::ParseError Error);

}  // namespace tavex
