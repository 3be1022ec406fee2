/*
 * Converts between typed values and the fixed-width text of one attribute column. Reads start from
 * AsRaw, which cuts the column out of the shape set's record buffer; writes end in WriteColumn,
 * which journals the old text, changes the buffer and marks the record for saving. The buffer is
 * shared by the fields of a set and follows the file's current shape, so the shape must be chosen
 * with SetCurrent before a field is used.
 */
#include "framework/shapefiles/shape_field.h"

#include <QBuffer>
#include <QLocale>
#include <cmath>

#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_types.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"
#include "platform/system/ansi_codec.h"

namespace tavex {

char FieldKindLetter(text::TFieldKind Kind) {
  switch (Kind) {
    case fkDate: return 'D';
    case fkString: return 'C';
    case fkBoolean: return 'L';
    default: return 'N';
  }
}

namespace shapefield {

// "12.5" in a Size of 6 becomes two spaces and "12.5"; text exactly Size long passes unchanged.
bool RightAlign(const QByteArray& Text, int32_t Size, QByteArray& Result) {
  if (Text.size() > Size) {
    Result.clear();
    return false;
  }
  Result = QByteArray(Size - Text.size(), ' ') + Text;
  return true;
}

QByteArray FormatDouble(double Value, int32_t Scale) {
  if (!std::isfinite(Value)) return QByteArray();
  return QByteArray::number(Value, 'f', std::clamp(Scale, 0, 20));
}

QByteArray FormatDate(const QDate& Value) {
  if (!Value.isValid()) return QByteArray(8, ' ');
  // Digits put in place: formatting through QString took a field's worth of time.
  int year = 0, month = 0, day = 0;
  Value.getDate(&year, &month, &day);
  // Brings a year outside four digits into 0..9999, so that each division below yields one digit:
  // 12024 gives 2024 and -1 gives 9999.
  year = ((year % 10000) + 10000) % 10000;
  const char text[8] = {char('0' + year / 1000),      char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                        char('0' + year % 10),        char('0' + month / 10),      char('0' + month % 10),
                        char('0' + day / 10),         char('0' + day % 10)};
  return QByteArray(text, 8);
}

// A part that is missing or not a number counts as 0, which is no valid month or day, so blank
// text gives an invalid date; so does "20240230".
QDate ParseDate(const QString& Text) {
  auto part = [&](int From, int Len) {
    bool ok = false;
    const int v = Text.mid(From, Len).toInt(&ok);
    return ok ? v : 0;
  };
  return QDate(part(0, 4), part(4, 2), part(6, 2));
}

}  // namespace shapefield

namespace {

// Only the first comma becomes a point. "1,5" reads as 1.5, while "1,234,5" keeps its second comma
// and fails the conversion to a number.
QByteArray CleanNumberText(QString Text) {
  const int comma = Text.indexOf(QLatin1Char(','));
  if (comma >= 0) Text[comma] = QLatin1Char('.');
  return Text.trimmed().toLatin1();
}

}  // namespace

int32_t TShapeField::Index() const { return FShapes->ShapeFile()->FieldIndexOf(this); }

QString TShapeField::AsRaw() const {
  if (!FShapes->LoadCurrentRecord()) return QString();
  const QByteArray& record = FShapes->RecordBuffer();
  if (FOffset < 0 || FOffset + FSize > record.size()) return QString();
  QByteArray bytes = record.mid(FOffset, FSize);
  const int zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  while (!bytes.isEmpty() && bytes.back() == ' ') bytes.chop(1);
  return FShapes->ShapeFile()->DecodeText(bytes);
}

void TShapeField::WriteColumn(const QByteArray& Bytes) {
  if (!FShapes->LoadCurrentRecord()) return;
  TShapeFile* file = FShapes->ShapeFile();
  TShapeFigure* shape = file->CurrentShape();
  if (shape) shape->CheckNotReadOnly();
  // Offset 0 is the record's deletion flag, so a column starts at 1 or later; a column outside the
  // record is left alone.
  if (FOffset < 1 || FOffset + FSize > FShapes->AttrRecordLength()) return;
  // The step's caption only matters where steps are recorded.
  TUndoManager* manager = FShapes->UndoManager();
  TUpdateBracket bracket(FShapes, manager ? QStringLiteral("Изменение атрибута \"%1\"").arg(FName) : QString());
  if (manager) {
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The undo step reads these three values back in the same order. AsRaw keeps leading spaces,
    // so a right-aligned number returns to its place when SetAsRaw restores it.
    StreamWriteInteger(stream, file->Current());
    StreamWriteInteger(stream, Index());
    StreamWriteString(stream, AsRaw());
    // The step holds a plain pointer to the file and must not run after the file is gone. The
    // field is found by index, since rebuilding the table replaces the field objects.
    TShapeFile* owner = file;
    TUndoManager::RememberStream(
        manager, &stream,
        [owner](QBuffer& S) {
          S.seek(0);
          const int32_t shapeIndex = StreamReadInteger(S);
          const int32_t fieldIndex = StreamReadInteger(S);
          const QString old = StreamReadString(S);
          if (fieldIndex < 0 || fieldIndex >= owner->FieldCount()) return;
          owner->SetCurrent(shapeIndex);
          owner->GetField(fieldIndex)->SetAsRaw(old);
        },
        QStringLiteral("Изменение атрибута \"%1\"").arg(FName));
    FShapes->LoadCurrentRecord();
  }
  QByteArray& record = FShapes->RecordBuffer();
  // The whole column is blanked first, so a shorter value leaves no tail: "AB" over "HELLO" gives
  // "AB" and three spaces.
  for (int32_t i = 0; i < FSize; ++i) record[FOffset + i] = ' ';
  const int32_t n = std::min<int32_t>(int32_t(Bytes.size()), FSize);
  for (int32_t i = 0; i < n; ++i) record[FOffset + i] = Bytes[i];
  FShapes->SaveCurrentRecord();
  FShapes->SetChanged({fctField});
}

void TShapeField::SetAsRaw(const QString& Value) {
  QByteArray bytes = FShapes->ShapeFile()->EncodeText(Value, FName);
  // Cut to the column at a character's start: a UTF-8 table must not be
  // left with half a character.
  if (bytes.size() > FSize && FSize >= 0 && FShapes->ShapeFile()->TextIsUtf8()) {
    // bytes[n] is the first byte to be dropped; while it continues a character, the cut moves
    // back. Three two-byte letters in a Size of 5 are cut at 4, leaving two whole letters.
    qsizetype n = FSize;
    while (n > 0 && (uint8_t(bytes[n]) & 0xC0) == 0x80) --n;
    bytes.truncate(n);
  }
  WriteColumn(bytes);
}

// Raises before the record is touched, so a number that is too long leaves the old value standing.
void TShapeField::WriteNumber(const QByteArray& Text) {
  QByteArray aligned;
  if (!shapefield::RightAlign(Text, FSize, aligned))
    throw EShapeError(QStringLiteral("Число %1 не помещается в атрибут \"%2\" (%3 знаков)")
                          .arg(QString::fromLatin1(Text), FName)
                          .arg(FSize));
  WriteColumn(aligned);
}

QString TShapeField::AsString() const {
  QString s = AsRaw();
  if (FFieldKind == fkString) return s;
  while (!s.isEmpty() && s.front() == QLatin1Char(' ')) s.remove(0, 1);
  if (FFieldKind == fkNumeric) {
    const QString sep = QLocale().decimalPoint();
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0 && sep != QStringLiteral(".")) s.replace(dot, 1, sep);
  }
  return s;
}

void TShapeField::SetAsString(const QString& Value) {
  if (FFieldKind != fkNumeric) {
    SetAsRaw(Value);
    return;
  }
  // Blank input empties the column instead of storing 0. Other input goes through a double and
  // takes the column's Scale: "2,5" with Scale 2 is stored as "2.50".
  const QByteArray text = CleanNumberText(Value);
  if (text.isEmpty()) {
    WriteColumn(QByteArray());
    return;
  }
  bool ok = false;
  const double v = QString::fromLatin1(text).toDouble(&ok);
  if (!ok)
    throw EShapeError(QStringLiteral("Значение \"%1\" не является числом (атрибут \"%2\")").arg(Value.trimmed(), FName));
  SetAsDouble(v);
}

int64_t TShapeField::AsInteger() const {
  QString s = AsRaw().trimmed();
  // Decimals are cut, not rounded: "12.90" gives 12. Blank or unreadable text gives 0, so an empty
  // column cannot be told from a zero here.
  const int dot = s.indexOf(QLatin1Char('.'));
  if (dot >= 0) s.truncate(dot);
  bool ok = false;
  const qlonglong v = s.toLongLong(&ok);
  return ok ? v : 0;
}

void TShapeField::SetAsInteger(int64_t Value) { WriteNumber(QByteArray::number(qlonglong(Value))); }

double TShapeField::AsDouble() const {
  bool ok = false;
  const double v = QString::fromLatin1(CleanNumberText(AsRaw())).toDouble(&ok);
  return ok ? v : 0;
}

void TShapeField::SetAsDouble(double Value) {
  // An infinity or a NaN has no digits: refused rather than left blank.
  if (!std::isfinite(Value))
    throw EShapeError(QStringLiteral("Число %1 не помещается в атрибут \"%2\" (%3 знаков)")
                          .arg(Value)
                          .arg(FName)
                          .arg(FSize));
  WriteNumber(shapefield::FormatDouble(Value, FScale));
}

QDate TShapeField::AsDate() const { return shapefield::ParseDate(AsRaw().trimmed()); }

void TShapeField::SetAsDate(const QDate& Value) { WriteColumn(shapefield::FormatDate(Value)); }

bool TShapeField::AsBoolean() const {
  const QString s = AsRaw();
  // Only the first character counts; "N", "F", "?" and a blank column all read as false.
  if (s.isEmpty()) return false;
  const QChar c = s.front();
  return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t');
}

void TShapeField::SetAsBoolean(bool Value) { WriteColumn(Value ? QByteArray("Y") : QByteArray("N")); }

}  // namespace tavex
