#pragma once
// Attribute columns of a shape file. The values live as fixed-width text in
// the shape file's working dBase table; a field reads and writes its column
// of the current shape's record. All column text is in the system's ANSI
// code page.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>

#include "core/text/text_helpers.h"
#include "platform/automation/unknown.h"

namespace tavex {

class TShapeSet;
class TCShapeField;
class IShapeField;

// The dBase type letter of a kind.
char FieldKindLetter(text::TFieldKind Kind);

struct TShapeFileFieldDef {
  text::TFieldKind FieldKind = fkNumeric;
  QString Name;
  int32_t Size = 10;
  uint8_t Scale = 0;
};

// Text forms of column values, shared by the field and the tests.
namespace shapefield {
// Right-aligned in Size characters: shorter text padded on the left with
// spaces; longer text is refused (an empty result and false), since cutting
// a number silently changes its value.
bool RightAlign(const QByteArray& Text, int32_t Size, QByteArray& Result);
// The value with exactly Scale decimals after ".".
QByteArray FormatDouble(double Value, int32_t Scale);
// The date as eight digits YYYYMMDD (year modulo 10000).
QByteArray FormatDate(const QDate& Value);
// Year, month and day from YYYYMMDD; an invalid date for a date that does
// not exist or bad digits.
QDate ParseDate(const QString& Text);
}  // namespace shapefield

class TShapeField {
 public:
  explicit TShapeField(TShapeSet* AShapes) : FShapes(AShapes) {}
  TShapeField(TShapeSet* AShapes, text::TFieldKind Kind, const QString& Name, int32_t Offset, int32_t Size,
              uint8_t Scale)
      : FFieldKind(Kind), FName(Name), FOffset(Offset), FSize(Size), FScale(Scale), FShapes(AShapes) {}
  // The twin, if any, loses its field.
  ~TShapeField();
  TShapeField(const TShapeField&) = delete;
  TShapeField& operator=(const TShapeField&) = delete;

  text::TFieldKind FieldKind() const { return FFieldKind; }
  const QString& Name() const { return FName; }
  int32_t Offset() const { return FOffset; }
  int32_t Size() const { return FSize; }
  uint8_t Scale() const { return FScale; }
  // Position in the shape file's field list; -1 when not in it.
  int32_t Index() const;
  TShapeField* it() { return this; }
  // The automation twin (shape_file_automation.h), made on first request
  // and kept while it lives.
  ComPtr<IShapeField> Com();

  // The column's bytes up to the first zero byte, trailing spaces removed.
  QString AsRaw() const;
  // Stores Value left-aligned, cut to Size characters; for a number column
  // the caller passes text already right-aligned. Journalled.
  void SetAsRaw(const QString& Value);
  QString AsString() const;
  void SetAsString(const QString& Value);
  int64_t AsInteger() const;
  // EShapeError when the digits do not fit the column.
  void SetAsInteger(int64_t Value);
  double AsDouble() const;
  // EShapeError when the text does not fit the column.
  void SetAsDouble(double Value);
  // An invalid date when the column holds none.
  QDate AsDate() const;
  void SetAsDate(const QDate& Value);
  bool AsBoolean() const;
  void SetAsBoolean(bool Value);

 private:
  friend class TShapeFile;
  void SetName(const QString& Value) { FName = Value; }
  // Writes already-encoded column bytes (at most Size), journalled.
  void WriteColumn(const QByteArray& Bytes);
  void WriteNumber(const QByteArray& Text);

  text::TFieldKind FFieldKind = fkNumeric;
  QString FName;
  int32_t FOffset = 0;
  int32_t FSize = 0;
  uint8_t FScale = 0;
  TShapeSet* FShapes;
  friend class TCShapeField;
  TCShapeField* FCom = nullptr;
};

}  // namespace tavex
