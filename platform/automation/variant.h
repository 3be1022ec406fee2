#pragma once
// TVariant: the automation variant with the platform's kinds and conversion
// rules. Booleans are -1/0 as integers and "True"/"False" as text; dates are
// days since 30.12.1899; Null raises on conversion unless the process has
// switched to non-strict mode (then it converts to 0, false or "").

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

class QVariant;
class QByteArray;

namespace tavex {

class IDispatch;

TAVEX_EXCEPTION(EVariantError, Exception);
TAVEX_EXCEPTION(EVariantTypeCastError, EVariantError);
TAVEX_EXCEPTION(EVariantOverflowError, EVariantError);
TAVEX_EXCEPTION(EVariantBadIndexError, EVariantError);
TAVEX_EXCEPTION(EVariantInvalidArgError, EVariantError);

// The kinds, with the platform's numbers (callers compare VarType with them).
enum TVarType : uint16_t {
  varEmpty = 0x0000,
  varNull = 0x0001,
  varSmallint = 0x0002,
  varInteger = 0x0003,
  varSingle = 0x0004,
  varDouble = 0x0005,
  varCurrency = 0x0006,
  varDate = 0x0007,
  varOleStr = 0x0008,
  varDispatch = 0x0009,
  varError = 0x000A,
  varBoolean = 0x000B,
  varVariant = 0x000C,
  varUnknown = 0x000D,
  varShortInt = 0x0010,
  varByte = 0x0011,
  varWord = 0x0012,
  varLongWord = 0x0013,
  varInt64 = 0x0014,
  varUInt64 = 0x0015,
  varString = 0x0100,  // native (8-bit) string
  varTypeMask = 0x0FFF,
  varArray = 0x2000,
};

// Null converts to 0 / false / "" when false; raises EVariantTypeCastError
// when true (the default).
bool NullStrictConvert();
void SetNullStrictConvert(bool strict);

class TVariant {
 public:
  TVariant() = default;
  TVariant(bool value);
  TVariant(int8_t value);
  TVariant(uint8_t value);
  TVariant(int16_t value);
  TVariant(uint16_t value);
  TVariant(int32_t value);
  TVariant(uint32_t value);
  TVariant(long value);
  TVariant(unsigned long value);
  TVariant(long long value);
  TVariant(unsigned long long value);
  TVariant(float value);
  TVariant(double value);
  TVariant(const QString& value);
  TVariant(const char* value);
  TVariant(const ComPtr<IDispatch>& value);
  TVariant(const ComPtr<IUnknown>& value);
  TVariant(const TVariant& other);
  TVariant(TVariant&& other) noexcept;
  TVariant& operator=(const TVariant& other);
  TVariant& operator=(TVariant&& other) noexcept;
  ~TVariant();

  static TVariant Null();
  static TVariant Date(double days);
  // Currency is a fixed-point value with four decimals.
  static TVariant Currency(double value);
  static TVariant CurrencyFromScaled(int64_t tenThousandths);
  static TVariant Error(int32_t code);
  // The value of an optional argument that the caller left out.
  static TVariant ParamNotFound();
  static TVariant NativeString(const QString& value);
  static TVariant Dispatch(IDispatch* value);
  static TVariant Unknown(IUnknown* value);
  // A one-dimensional array low..high of elements of the given kind, each
  // empty (or 0 for numeric kinds).
  static TVariant CreateArray(int low, int high, TVarType elementType = varVariant);
  static TVariant ArrayOf(std::initializer_list<TVariant> items);
  static TVariant ArrayOf(const std::vector<TVariant>& items);
  static TVariant FromBytes(const QByteArray& bytes);

  uint16_t VarType() const { return FType; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }
  bool IsArray() const { return (FType & varArray) != 0; }
  bool IsNumeric() const;
  bool IsString() const { return FType == varOleStr || FType == varString; }
  bool IsParamNotFound() const;
  void Clear();

  // Conversions by the platform's rules; a value that does not convert
  // raises EVariantTypeCastError, one out of range EVariantOverflowError.
  int32_t ToInteger() const;
  int64_t ToInt64() const;
  double ToDouble() const;
  int64_t ToCurrencyScaled() const;
  double ToDate() const;
  QString ToString() const;
  bool ToBoolean() const;
  // The automation Boolean: -1 or 0.
  int16_t ToWordBool() const { return ToBoolean() ? -1 : 0; }
  ComPtr<IUnknown> ToUnknown() const;
  ComPtr<IDispatch> ToDispatch() const;
  int32_t ToError() const;
  // The same value as another kind (VarAsType).
  TVariant AsType(uint16_t varType) const;

  // Arrays (one dimension).
  int ArrayLowBound() const;
  int ArrayHighBound() const;
  int ArrayCount() const;
  uint16_t ArrayElementType() const;
  TVariant GetElement(int index) const;
  // Converts the value to the element kind of the array.
  void PutElement(int index, const TVariant& value);
  QByteArray ToBytes() const;

  // Same kind family and value: numbers by value, texts exactly, interfaces
  // by object identity, arrays element by element.
  friend bool operator==(const TVariant& a, const TVariant& b);
  friend bool operator!=(const TVariant& a, const TVariant& b) { return !(a == b); }

  struct ArrayData;

 private:
  void CopyFrom(const TVariant& other);
  [[noreturn]] void CastError(uint16_t to) const;
  [[noreturn]] void OverflowError(uint16_t to) const;
  void DetachArray();

  uint16_t FType = varEmpty;
  union {
    int64_t Int;
    uint64_t UInt;
    double Real;
    bool Bool;
    IUnknown* Intf;
  } FData{0};
  QString FText;
  std::shared_ptr<ArrayData> FArray;
};

using TVariantArgs = std::vector<TVariant>;

// A TDateTime (days since 30.12.1899) that crosses an automation interface as
// a date (varDate). TDateTime itself is a plain double, which would cross as
// a double, so an interface member that takes or gives a date says so with
// this type; it converts to and from TDateTime implicitly.
struct TOleDate {
  double Value = 0;
  constexpr TOleDate() = default;
  constexpr TOleDate(double value) : Value(value) {}
  constexpr operator double() const { return Value; }
};

// The kind's name as the platform's messages show it ("Integer", "OleStr").
QString VarTypeName(uint16_t varType);
// Text of any variant; Null gives "" even in strict mode (VarToStr).
QString VarToStr(const TVariant& value);
// Database values: a null QVariant is Null, an invalid one Empty.
TVariant VariantFromQVariant(const QVariant& value);
QVariant VariantToQVariant(const TVariant& value);

}  // namespace tavex
