/*
 * Maps the error state of an XML reader or the code of a JSON parse to a short Russian phrase.
 * Both functions keep no state and work alike: a switch picks the phrase, "no error" gives an
 * empty string, and a code without a phrase of its own gets the general one after the switch.
 */
#include "core/parsing/parser_problems.h"

#include <QXmlStreamReader>

namespace tavex {

// Only looks at the reader's present state, so call it after reading has stopped; before an error
// occurs the answer is empty. It takes the whole reader because the text of a custom error is kept
// there.
QString XmlProblemText(const QXmlStreamReader& Reader) {
  switch (Reader.error()) {
    case QXmlStreamReader::NoError:
      return {};
    case QXmlStreamReader::CustomError:
      return Reader.errorString();
    case QXmlStreamReader::PrematureEndOfDocumentError:
      return QStringLiteral("документ обрывается раньше своего конца");
    case QXmlStreamReader::UnexpectedElementError:
      return QStringLiteral("элемент не на своем месте");
    // Shares the general phrase below. Without a default label, a compiler's switch warning can
    // point out an enumerator that has no case.
    case QXmlStreamReader::NotWellFormedError:
      break;
  }
  return QStringLiteral("нарушена разметка XML");
}

QString JsonProblemText(QJsonParseError::ParseError Error) {
  switch (Error) {
    case QJsonParseError::NoError: return {};
    case QJsonParseError::UnterminatedObject: return QStringLiteral("объект не закрыт скобкой \"}\"");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("после имени нет двоеточия");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("массив не закрыт скобкой \"]\"");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("между значениями нет запятой");
    case QJsonParseError::IllegalValue: return QStringLiteral("недопустимое значение");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("документ обрывается на числе");
    case QJsonParseError::IllegalNumber: return QStringLiteral("недопустимое число");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("недопустимый знак после \"\\\"");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("текст не в кодировке UTF-8");
    case QJsonParseError::UnterminatedString: return QStringLiteral("строка не закрыта кавычкой");
    case QJsonParseError::MissingObject: return QStringLiteral("документ не начинается с объекта или массива");
    case QJsonParseError::DeepNesting: return QStringLiteral("слишком глубокая вложенность");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("документ слишком велик");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("после конца документа есть лишний текст");
  }
  // Reached only by a value that has no case above.
  return QStringLiteral("документ не является правильным JSON");
}

}  // namespace tavex
