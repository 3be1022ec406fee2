// Helpers that the parts of TPowerDefence share: its text fields, its number
// text and the statement runner of a save.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "core/text/number_text.h"
#include "core/text/versions.h"
#include "db/dialect/dialect.h"
#include "platform/automation/guid.h"  // EConvertError

namespace tavex::defence_internal {

inline const QChar kDefenceTab = QLatin1Char('\t');

// The list's text for an additional relay whose type is gone from the
// dictionary: the row stays, shown as missing.
inline QString MissingRelayTypeText(int32_t ID) {
  return QStringLiteral("(тип реле с кодом %1 удалён из справочника)").arg(ID);
}

// The general format (up to 15 significant digits) with Separator.
inline QString DefenceNumberText(double Value, QChar Separator) {
  QString text = QString::number(Value, 'g', 15);
  if (Separator != QLatin1Char('.')) text.replace(QLatin1Char('.'), Separator);
  return text;
}

// Fields of a tab-separated text, from the left; past the end every field
// is empty.
class TDefenceFields {
 public:
  explicit TDefenceFields(const QString& Text) : FText(Text) {}
  QString Next() {
    if (FPos > FText.size()) return QString();
    const qsizetype tab = FText.indexOf(kDefenceTab, FPos);
    const qsizetype end = tab < 0 ? FText.size() : tab;
    const QString field = FText.mid(FPos, end - FPos);
    FPos = end + 1;
    return field;
  }
  int32_t NextInt() {
    const QString field = Next();
    bool ok = false;
    const int32_t value = field.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("\"%1\" не целое число").arg(field));
    return value;
  }
  bool NextBool() {
    const QString field = Next().trimmed();
    bool ok = false;
    const double number = field.toDouble(&ok);
    if (ok) return number != 0;
    if (field.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (field.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    throw EConvertError(QStringLiteral("\"%1\" не логическое значение").arg(field));
  }
  double NextFloat() { return StrToFloatDotOrComma(Next()); }
  // Whether every field has been taken (a count larger than the fields
  // given names no more of them).
  bool AtEnd() const { return FPos > FText.size(); }

 private:
  QString FText;
  qsizetype FPos = 0;
};

inline QString DefenceBoolText(bool Value) { return Value ? QStringLiteral("-1") : QStringLiteral("0"); }

// Runs a statement of a save; a failure is logged with the caller's words
// and raised again, so the save's level is rolled back.
void ExecDefenceRow(const QString& Text, const QList<TSQLParameter>& Parameters, const QString& Failure,
                    const QString& UnknownFailure);

}  // namespace tavex::defence_internal
