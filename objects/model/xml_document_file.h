#pragma once
// An XML document's text as a file: the bytes are in the encoding that the
// document's own declaration names (UTF-8 when it names none), so that any
// XML reader reads back the text that was written.

#include <QByteArray>
#include <QString>

#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EXmlDocumentEncodingError, Exception);

// The encoding named by the XML declaration at the start of Text; empty
// when there is no declaration or it names none.
QString XmlDeclaredEncoding(const QString& Text);

// Text in its declared encoding. Raises EXmlDocumentEncodingError for an
// encoding this system cannot write and for a text with characters that the
// declared encoding lacks (nothing is replaced silently).
QByteArray EncodeXmlDocument(const QString& Text);

// Writes the encoded document to FileName, replacing the file only once the
// whole document is written. Raises Exception naming the file on failure.
void WriteXmlDocumentFile(const QString& FileName, const QString& Text);

}  // namespace tavex
