#include "objects/model/xml_document_file.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/system/ansi_codec.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

bool IsAnsiName(const QString& Name) {
  const QString n = Name.toLower();
  return n == QLatin1String("windows-1251") || n == QLatin1String("cp1251") || n == QLatin1String("x-cp1251");
}

[[noreturn]] void Unrepresentable(const QString& Name) {
  throw EXmlDocumentEncodingError(
      QStringLiteral("Текст XML-документа содержит символы, которых нет в кодировке %1").arg(Name));
}

}  // namespace

QString XmlDeclaredEncoding(const QString& Text) {
  // Only the declaration counts, and only where it may stand: at the very
  // start (after a byte-order mark).
  static const QRegularExpression declaration(
      QStringLiteral("^\\x{FEFF}?<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
  const QRegularExpressionMatch m = declaration.match(Text);
  return m.hasMatch() ? m.captured(2) : QString();
}

QByteArray EncodeXmlDocument(const QString& Text) {
  const QString name = XmlDeclaredEncoding(Text);
  if (name.isEmpty()) return Text.toUtf8();
  if (IsAnsiName(name)) {
    // The system's own code page table, whatever codecs Qt carries.
    QByteArray bytes;
    if (!TryStringToAnsi(Text, bytes)) Unrepresentable(name);
    return bytes;
  }
  const QByteArray latinName = name.toLatin1();
  const std::optional<QStringConverter::Encoding> builtIn = QStringConverter::encodingForName(latinName.constData());
  // Unicode encodings other than UTF-8 start with a byte-order mark, which
  // is how a reader tells their byte order.
  const bool wide = builtIn && *builtIn != QStringConverter::Utf8 && *builtIn != QStringConverter::Latin1 &&
                    *builtIn != QStringConverter::System;
  const QStringConverter::Flags flags = wide ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default;
  QStringEncoder encoder = builtIn ? QStringEncoder(*builtIn, flags) : QStringEncoder(latinName.constData(), flags);
  if (!encoder.isValid())
    throw EXmlDocumentEncodingError(QStringLiteral("Кодировка XML-документа %1 не поддерживается").arg(name));
  const QByteArray bytes = encoder.encode(Text);
  // An encoder may put "?" for what its encoding lacks: read the bytes back
  // and refuse anything that does not come back as written.
  QStringDecoder decoder = builtIn ? QStringDecoder(*builtIn) : QStringDecoder(latinName.constData());
  const QString back = decoder.decode(bytes);
  if (encoder.hasError() || decoder.hasError() || back != Text) Unrepresentable(name);
  return bytes;
}

void WriteXmlDocumentFile(const QString& FileName, const QString& Text) {
  SaveFileContents(FileName, EncodeXmlDocument(Text));
}

}  // namespace tavex
