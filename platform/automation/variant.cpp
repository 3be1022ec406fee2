#include "platform/automation/variant.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>
#include <atomic>
#include <cmath>
#include <limits>

#include "platform/automation/dispatch.h"
#include "platform/system/datetime.h"

namespace tavex {

struct TVariant::ArrayData {
  int Low = 0;
  uint16_t ElementType = varVariant;
  std::vector<TVariant> Items;  // all kinds but bytes
  QByteArray Bytes;             // arrays of varByte
  int Count() const { return ElementType == varByte ? static_cast<int>(Bytes.size()) : static_cast<int>(Items.size()); }
};

namespace {

std::atomic<bool> gNullStrict{true};

bool IsIntegerKind(uint16_t t) {
  switch (t) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return true;
    default:
      return false;
  }
}
bool IsRealKind(uint16_t t) { return t == varSingle || t == varDouble || t == varDate; }

// Rounds half to even, as the platform's variant conversions do.
double RoundEven(double v) { return std::nearbyint(v); }

bool ParseInteger(const QString& text, int64_t& out) {
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  bool negative = false;
  if (s.startsWith(u'-') || s.startsWith(u'+')) {
    negative = s.startsWith(u'-');
    s = s.mid(1);
  }
  bool ok = false;
  qlonglong v = 0;
  if (s.startsWith(u'$'))
    v = s.mid(1).toLongLong(&ok, 16);
  else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = s.mid(2).toLongLong(&ok, 16);
  else if (!s.isEmpty() && s[0].isDigit())
    v = s.toLongLong(&ok, 10);
  if (!ok) return false;
  out = negative ? -v : v;
  return true;
}

// A number with "." or "," as decimal separator, no group separators.
bool ParseFloat(const QString& text, double& out) {
  QString s = text.trimmed();
  if (s.isEmpty()) return false;
  if (s.contains(u',') && !s.contains(u'.')) s.replace(u',', u'.');
  for (QChar c : s)
    if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return false;
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  out = c.toDouble(s, &ok);
  return ok && std::isfinite(out);
}

bool ParseBoolean(const QString& text, bool& out) {
  const QString s = text.trimmed();
  if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    out = true;
    return true;
  }
  if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    out = false;
    return true;
  }
  int64_t i = 0;
  if (ParseInteger(s, i)) {
    out = i != 0;
    return true;
  }
  double d = 0;
  if (ParseFloat(s, d)) {
    out = d != 0;
    return true;
  }
  return false;
}

// "d.m.yyyy", "d.m.yy", with an optional time "h:mm[:ss[.zzz]]", or the time alone.
bool ParseDate(const QString& text, double& out) {
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(?:(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.(\d{1,3}))?)?)?\s*$)"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch() || text.trimmed().isEmpty()) return false;
  double days = 0;
  if (m.capturedLength(1) > 0) {
    int year = m.captured(3).toInt();
    if (m.capturedLength(3) == 2) year += year < 50 ? 2000 : 1900;
    const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return false;
    days = QDateToDateTime(d);
  }
  double fraction = 0;
  if (m.capturedLength(4) > 0) {
    QString ms = m.captured(7);
    while (ms.size() < 3 && !ms.isEmpty()) ms += u'0';
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms.toInt());
    if (!t.isValid()) return false;
    fraction = t.msecsSinceStartOfDay() / 86400000.0;
  }
  out = days >= 0 ? days + fraction : days - fraction;
  return true;
}

// The general float format: up to `digits` significant digits, no trailing
// zeros, exponent as "E-5"/"E15".
QString FloatText(double v, int digits) {
  if (std::isnan(v)) return QStringLiteral("NAN");
  if (std::isinf(v)) return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (v == 0) return QStringLiteral("0");
  QString s = QString::number(v, 'g', digits);
  const qsizetype e = s.indexOf(u'e');
  if (e < 0) return s;
  QString mantissa = s.left(e);
  QString exponent = s.mid(e + 1);
  const bool negative = exponent.startsWith(u'-');
  if (exponent.startsWith(u'-') || exponent.startsWith(u'+')) exponent = exponent.mid(1);
  while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent = exponent.mid(1);
  return mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
}

QString CurrencyText(int64_t scaled) {
  const bool negative = scaled < 0;
  const uint64_t a = negative ? static_cast<uint64_t>(-(scaled + 1)) + 1 : static_cast<uint64_t>(scaled);
  QString s = QString::number(a / 10000);
  uint64_t frac = a % 10000;
  if (frac) {
    QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    while (f.endsWith(u'0')) f.chop(1);
    s += u'.' + f;
  }
  return negative ? u'-' + s : s;
}

QString DateText(double value) {
  const QDateTime dt = DateTimeToQDateTime(value);
  QString s = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
  if (dt.time() != QTime(0, 0)) s += u' ' + dt.time().toString(QStringLiteral("H:mm:ss"));
  return s;
}

bool FitsKind(uint16_t kind, int64_t v) {
  switch (kind) {
    case varShortInt: return v >= -128 && v <= 127;
    case varByte: return v >= 0 && v <= 255;
    case varSmallint: return v >= -32768 && v <= 32767;
    case varWord: return v >= 0 && v <= 65535;
    case varInteger: return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    case varLongWord: return v >= 0 && v <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max());
    default: return true;
  }
}

constexpr double kTwoPow63 = 9223372036854775808.0;

}  // namespace

bool NullStrictConvert() { return gNullStrict.load(); }
void SetNullStrictConvert(bool strict) { gNullStrict.store(strict); }

QString VarTypeName(uint16_t t) {
  if (t & varArray) return QStringLiteral("Array of ") + VarTypeName(t & varTypeMask);
  switch (t) {
    case varEmpty: return QStringLiteral("Empty");
    case varNull: return QStringLiteral("Null");
    case varSmallint: return QStringLiteral("Smallint");
    case varInteger: return QStringLiteral("Integer");
    case varSingle: return QStringLiteral("Single");
    case varDouble: return QStringLiteral("Double");
    case varCurrency: return QStringLiteral("Currency");
    case varDate: return QStringLiteral("Date");
    case varOleStr: return QStringLiteral("OleStr");
    case varDispatch: return QStringLiteral("Dispatch");
    case varError: return QStringLiteral("Error");
    case varBoolean: return QStringLiteral("Boolean");
    case varVariant: return QStringLiteral("Variant");
    case varUnknown: return QStringLiteral("Unknown");
    case varShortInt: return QStringLiteral("ShortInt");
    case varByte: return QStringLiteral("Byte");
    case varWord: return QStringLiteral("Word");
    case varLongWord: return QStringLiteral("LongWord");
    case varInt64: return QStringLiteral("Int64");
    case varUInt64: return QStringLiteral("UInt64");
    case varString: return QStringLiteral("String");
    default: return QStringLiteral("$%1").arg(t, 4, 16, QLatin1Char('0')).toUpper();
  }
}

// ---- construction ----

TVariant::TVariant(bool value) : FType(varBoolean) { FData.Bool = value; }
TVariant::TVariant(int8_t value) : FType(varShortInt) { FData.Int = value; }
TVariant::TVariant(uint8_t value) : FType(varByte) { FData.Int = value; }
TVariant::TVariant(int16_t value) : FType(varSmallint) { FData.Int = value; }
TVariant::TVariant(uint16_t value) : FType(varWord) { FData.Int = value; }
TVariant::TVariant(int32_t value) : FType(varInteger) { FData.Int = value; }
TVariant::TVariant(uint32_t value) : FType(varLongWord) { FData.Int = value; }
TVariant::TVariant(long value) : FType(varInt64) { FData.Int = value; }
TVariant::TVariant(unsigned long value) : FType(varUInt64) { FData.UInt = value; }
TVariant::TVariant(long long value) : FType(varInt64) { FData.Int = value; }
TVariant::TVariant(unsigned long long value) : FType(varUInt64) { FData.UInt = value; }
TVariant::TVariant(float value) : FType(varSingle) { FData.Real = value; }
TVariant::TVariant(double value) : FType(varDouble) { FData.Real = value; }
TVariant::TVariant(const QString& value) : FType(varOleStr), FText(value) {}
TVariant::TVariant(const char* value) : FType(varOleStr), FText(QString::fromUtf8(value)) {}
TVariant::TVariant(const ComPtr<IDispatch>& value) { *this = Dispatch(value.get()); }
TVariant::TVariant(const ComPtr<IUnknown>& value) { *this = Unknown(value.get()); }

TVariant::TVariant(const TVariant& other) { CopyFrom(other); }
TVariant::TVariant(TVariant&& other) noexcept
    : FType(other.FType), FData(other.FData), FText(std::move(other.FText)), FArray(std::move(other.FArray)) {
  other.FType = varEmpty;
  other.FData.Int = 0;
}
TVariant& TVariant::operator=(const TVariant& other) {
  if (this != &other) {
    TVariant copy(other);
    *this = std::move(copy);
  }
  return *this;
}
TVariant& TVariant::operator=(TVariant&& other) noexcept {
  if (this != &other) {
    Clear();
    FType = other.FType;
    FData = other.FData;
    FText = std::move(other.FText);
    FArray = std::move(other.FArray);
    other.FType = varEmpty;
    other.FData.Int = 0;
  }
  return *this;
}
TVariant::~TVariant() { Clear(); }

void TVariant::CopyFrom(const TVariant& other) {
  FType = other.FType;
  FData = other.FData;
  FText = other.FText;
  FArray = other.FArray;  // shared until written (DetachArray)
  if ((FType == varDispatch || FType == varUnknown) && FData.Intf) FData.Intf->AddRef();
}

void TVariant::Clear() {
  if ((FType == varDispatch || FType == varUnknown) && FData.Intf) FData.Intf->Release();
  FType = varEmpty;
  FData.Int = 0;
  FText.clear();
  FArray.reset();
}

TVariant TVariant::Null() {
  TVariant v;
  v.FType = varNull;
  return v;
}
TVariant TVariant::Date(double days) {
  TVariant v(days);
  v.FType = varDate;
  return v;
}
TVariant TVariant::Currency(double value) { return TVariant(value).AsType(varCurrency); }
TVariant TVariant::CurrencyFromScaled(int64_t scaled) {
  TVariant v;
  v.FType = varCurrency;
  v.FData.Int = scaled;
  return v;
}
TVariant TVariant::Error(int32_t code) {
  TVariant v;
  v.FType = varError;
  v.FData.Int = code;
  return v;
}
TVariant TVariant::ParamNotFound() { return Error(DISP_E_PARAMNOTFOUND); }
bool TVariant::IsParamNotFound() const { return FType == varError && FData.Int == DISP_E_PARAMNOTFOUND; }
TVariant TVariant::NativeString(const QString& value) {
  TVariant v(value);
  v.FType = varString;
  return v;
}
TVariant TVariant::Dispatch(IDispatch* value) {
  TVariant v;
  v.FType = varDispatch;
  v.FData.Intf = value ? static_cast<IUnknown*>(value) : nullptr;
  if (v.FData.Intf) v.FData.Intf->AddRef();
  return v;
}
TVariant TVariant::Unknown(IUnknown* value) {
  TVariant v;
  v.FType = varUnknown;
  v.FData.Intf = value;
  if (value) value->AddRef();
  return v;
}

TVariant TVariant::CreateArray(int low, int high, TVarType elementType) {
  if (high < low - 1) throw EVariantInvalidArgError(QStringLiteral("Invalid argument"));
  const uint16_t element = elementType & varTypeMask;
  if (element == varEmpty || element == varNull || element == varArray)
    throw EVariantInvalidArgError(QStringLiteral("Invalid argument"));
  TVariant v;
  v.FType = varArray | element;
  v.FArray = std::make_shared<ArrayData>();
  v.FArray->Low = low;
  v.FArray->ElementType = element;
  const int count = high - low + 1;
  if (element == varByte) {
    v.FArray->Bytes = QByteArray(count, '\0');
  } else {
    TVariant initial;
    if (element == varDispatch)
      initial = Dispatch(nullptr);
    else if (element == varUnknown)
      initial = Unknown(nullptr);
    else if (element == varError)
      initial = Error(0);
    else if (element == varOleStr || element == varString)
      initial = TVariant(QString()).AsType(element);
    else if (element != varVariant)
      initial = TVariant(0).AsType(element);
    v.FArray->Items.assign(static_cast<size_t>(count), initial);
  }
  return v;
}

TVariant TVariant::ArrayOf(std::initializer_list<TVariant> items) {
  return ArrayOf(std::vector<TVariant>(items));
}
TVariant TVariant::ArrayOf(const std::vector<TVariant>& items) {
  TVariant v = CreateArray(0, static_cast<int>(items.size()) - 1, varVariant);
  v.FArray->Items = items;
  return v;
}
TVariant TVariant::FromBytes(const QByteArray& bytes) {
  TVariant v = CreateArray(0, -1, varByte);
  v.FArray->Bytes = bytes;
  return v;
}

bool TVariant::IsNumeric() const {
  return IsIntegerKind(FType) || IsRealKind(FType) || FType == varUInt64 || FType == varCurrency ||
         FType == varBoolean;
}

[[noreturn]] void TVariant::CastError(uint16_t to) const {
  throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                  .arg(VarTypeName(FType), VarTypeName(to)));
}
[[noreturn]] void TVariant::OverflowError(uint16_t to) const {
  throw EVariantOverflowError(QStringLiteral("Overflow while converting variant of type (%1) into type (%2)")
                                  .arg(VarTypeName(FType), VarTypeName(to)));
}

// ---- conversions ----

int64_t TVariant::ToInt64() const {
  switch (FType) {
    case varEmpty: return 0;
    case varNull:
      if (NullStrictConvert()) CastError(varInt64);
      return 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return FData.Int;
    case varUInt64:
      if (FData.UInt > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) OverflowError(varInt64);
      return static_cast<int64_t>(FData.UInt);
    case varBoolean: return FData.Bool ? -1 : 0;
    case varSingle: case varDouble: case varDate: {
      const double r = RoundEven(FData.Real);
      if (!(r >= -kTwoPow63 && r < kTwoPow63)) OverflowError(varInt64);
      return static_cast<int64_t>(r);
    }
    case varCurrency: return static_cast<int64_t>(RoundEven(static_cast<double>(FData.Int) / 10000.0));
    case varOleStr: case varString: {
      int64_t i = 0;
      if (ParseInteger(FText, i)) return i;
      double d = 0;
      if (ParseFloat(FText, d)) {
        const double r = RoundEven(d);
        if (!(r >= -kTwoPow63 && r < kTwoPow63)) OverflowError(varInt64);
        return static_cast<int64_t>(r);
      }
      bool b = false;
      if (ParseBoolean(FText, b)) return b ? -1 : 0;
      CastError(varInt64);
    }
    default: CastError(varInt64);
  }
}

int32_t TVariant::ToInteger() const {
  int64_t v = 0;
  try {
    v = ToInt64();
  } catch (const EVariantTypeCastError&) {
    CastError(varInteger);
  } catch (const EVariantOverflowError&) {
    OverflowError(varInteger);
  }
  if (!FitsKind(varInteger, v)) OverflowError(varInteger);
  return static_cast<int32_t>(v);
}

double TVariant::ToDouble() const {
  switch (FType) {
    case varEmpty: return 0;
    case varNull:
      if (NullStrictConvert()) CastError(varDouble);
      return 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return static_cast<double>(FData.Int);
    case varUInt64: return static_cast<double>(FData.UInt);
    case varBoolean: return FData.Bool ? -1 : 0;
    case varSingle: case varDouble: case varDate: return FData.Real;
    case varCurrency: return static_cast<double>(FData.Int) / 10000.0;
    case varOleStr: case varString: {
      double d = 0;
      if (ParseFloat(FText, d)) return d;
      bool b = false;
      if (ParseBoolean(FText, b)) return b ? -1 : 0;
      CastError(varDouble);
    }
    default: CastError(varDouble);
  }
}

int64_t TVariant::ToCurrencyScaled() const {
  if (FType == varCurrency) return FData.Int;
  if (IsIntegerKind(FType) || FType == varUInt64 || FType == varBoolean) {
    const int64_t i = ToInt64();
    if (i > std::numeric_limits<int64_t>::max() / 10000 || i < std::numeric_limits<int64_t>::min() / 10000)
      OverflowError(varCurrency);
    return i * 10000;
  }
  double d = 0;
  try {
    d = ToDouble();
  } catch (const EVariantTypeCastError&) {
    CastError(varCurrency);
  }
  const double r = RoundEven(d * 10000.0);
  if (!(r >= -kTwoPow63 && r < kTwoPow63)) OverflowError(varCurrency);
  return static_cast<int64_t>(r);
}

double TVariant::ToDate() const {
  if (FType == varOleStr || FType == varString) {
    double d = 0;
    if (ParseDate(FText, d)) return d;
    if (ParseFloat(FText, d)) return d;
    CastError(varDate);
  }
  try {
    return ToDouble();
  } catch (const EVariantTypeCastError&) {
    CastError(varDate);
  }
}

bool TVariant::ToBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varNull:
      if (NullStrictConvert()) CastError(varBoolean);
      return false;
    case varBoolean: return FData.Bool;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
    case varCurrency:
      return FData.Int != 0;
    case varUInt64: return FData.UInt != 0;
    case varSingle: case varDouble: case varDate: return FData.Real != 0;
    case varOleStr: case varString: {
      bool b = false;
      if (ParseBoolean(FText, b)) return b;
      CastError(varBoolean);
    }
    default: CastError(varBoolean);
  }
}

QString TVariant::ToString() const {
  switch (FType) {
    case varEmpty: return QString();
    case varNull:
      if (NullStrictConvert()) CastError(varOleStr);
      return QString();
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return QString::number(FData.Int);
    case varUInt64: return QString::number(FData.UInt);
    case varBoolean: return FData.Bool ? QStringLiteral("True") : QStringLiteral("False");
    case varSingle: return FloatText(FData.Real, 7);
    case varDouble: return FloatText(FData.Real, 15);
    case varDate: return DateText(FData.Real);
    case varCurrency: return CurrencyText(FData.Int);
    case varOleStr: case varString: return FText;
    default: CastError(varOleStr);
  }
}

ComPtr<IUnknown> TVariant::ToUnknown() const {
  switch (FType) {
    case varEmpty: return {};
    case varNull:
      if (NullStrictConvert()) CastError(varUnknown);
      return {};
    case varDispatch: case varUnknown: return ComPtr<IUnknown>(FData.Intf);
    default: CastError(varUnknown);
  }
}

ComPtr<IDispatch> TVariant::ToDispatch() const {
  switch (FType) {
    case varEmpty: return {};
    case varNull:
      if (NullStrictConvert()) CastError(varDispatch);
      return {};
    case varDispatch: case varUnknown: {
      if (!FData.Intf) return {};
      ComPtr<IDispatch> d = ComPtr<IUnknown>(FData.Intf).As<IDispatch>();
      if (!d) CastError(varDispatch);
      return d;
    }
    default: CastError(varDispatch);
  }
}

int32_t TVariant::ToError() const {
  if (FType != varError) CastError(varError);
  return static_cast<int32_t>(FData.Int);
}

TVariant TVariant::AsType(uint16_t to) const {
  if (to == FType || to == varVariant) return *this;
  if (IsArray() || (to & varArray)) CastError(to);
  TVariant r;
  switch (to) {
    case varEmpty: return r;
    case varNull: return Null();
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64: {
      int64_t v = 0;
      try {
        v = ToInt64();
      } catch (const EVariantTypeCastError&) {
        CastError(to);
      } catch (const EVariantOverflowError&) {
        OverflowError(to);
      }
      if (!FitsKind(to, v)) OverflowError(to);
      r.FType = to;
      r.FData.Int = v;
      return r;
    }
    case varUInt64: {
      if (FType == varOleStr || FType == varString) {
        bool ok = false;
        const qulonglong u = FText.trimmed().toULongLong(&ok);
        if (ok) return TVariant(static_cast<unsigned long long>(u));
      }
      if (IsRealKind(FType)) {
        const double rr = RoundEven(FData.Real);
        if (!(rr >= 0 && rr < 2 * kTwoPow63)) OverflowError(to);
        return TVariant(static_cast<unsigned long long>(rr));
      }
      int64_t v = 0;
      try {
        v = ToInt64();
      } catch (const EVariantTypeCastError&) {
        CastError(to);
      }
      if (v < 0) OverflowError(to);
      return TVariant(static_cast<unsigned long long>(v));
    }
    case varSingle: case varDouble: {
      double d = 0;
      try {
        d = ToDouble();
      } catch (const EVariantTypeCastError&) {
        CastError(to);
      }
      if (to == varSingle) {
        if (std::fabs(d) > std::numeric_limits<float>::max() && std::isfinite(d)) OverflowError(to);
        return TVariant(static_cast<float>(d));
      }
      return TVariant(d);
    }
    case varDate: return Date(ToDate());
    case varCurrency: return CurrencyFromScaled(ToCurrencyScaled());
    case varOleStr: return TVariant(ToString());
    case varString: return NativeString(ToString());
    case varBoolean: return TVariant(ToBoolean());
    case varUnknown: return Unknown(ToUnknown().get());
    case varDispatch: return TVariant(ToDispatch());
    case varError: return Error(ToError());
    default: CastError(to);
  }
}

// ---- arrays ----

void TVariant::DetachArray() {
  if (FArray && FArray.use_count() > 1) FArray = std::make_shared<ArrayData>(*FArray);
}

int TVariant::ArrayLowBound() const {
  if (!IsArray()) throw EVariantInvalidArgError(QStringLiteral("Variant is not an array"));
  return FArray->Low;
}
int TVariant::ArrayHighBound() const { return ArrayLowBound() + FArray->Count() - 1; }
int TVariant::ArrayCount() const {
  if (!IsArray()) throw EVariantInvalidArgError(QStringLiteral("Variant is not an array"));
  return FArray->Count();
}
uint16_t TVariant::ArrayElementType() const {
  if (!IsArray()) throw EVariantInvalidArgError(QStringLiteral("Variant is not an array"));
  return FArray->ElementType;
}

TVariant TVariant::GetElement(int index) const {
  const int i = index - ArrayLowBound();
  if (i < 0 || i >= FArray->Count()) throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
  if (FArray->ElementType == varByte) return TVariant(static_cast<uint8_t>(FArray->Bytes[i]));
  return FArray->Items[static_cast<size_t>(i)];
}

void TVariant::PutElement(int index, const TVariant& value) {
  const int i = index - ArrayLowBound();
  if (i < 0 || i >= FArray->Count()) throw EVariantBadIndexError(QStringLiteral("Variant or safe array index out of bounds"));
  const TVariant converted = value.AsType(FArray->ElementType);
  DetachArray();
  if (FArray->ElementType == varByte)
    FArray->Bytes[i] = static_cast<char>(converted.FData.Int);
  else
    FArray->Items[static_cast<size_t>(i)] = converted;
}

QByteArray TVariant::ToBytes() const {
  if (!IsArray()) CastError(varArray | varByte);
  if (FArray->ElementType == varByte) return FArray->Bytes;
  QByteArray bytes;
  bytes.reserve(FArray->Count());
  for (const TVariant& item : FArray->Items) bytes.append(static_cast<char>(item.AsType(varByte).FData.Int));
  return bytes;
}

// ---- comparison ----

bool operator==(const TVariant& a, const TVariant& b) {
  if (a.IsArray() || b.IsArray()) {
    if (!a.IsArray() || !b.IsArray() || a.ArrayLowBound() != b.ArrayLowBound() || a.ArrayCount() != b.ArrayCount())
      return false;
    for (int i = a.ArrayLowBound(); i <= a.ArrayHighBound(); ++i)
      if (a.GetElement(i) != b.GetElement(i)) return false;
    return true;
  }
  const uint16_t ta = a.FType, tb = b.FType;
  if (ta == varEmpty || ta == varNull || tb == varEmpty || tb == varNull) return ta == tb;
  if (ta == varError || tb == varError) return ta == tb && a.FData.Int == b.FData.Int;
  const bool ia = ta == varDispatch || ta == varUnknown, ib = tb == varDispatch || tb == varUnknown;
  if (ia || ib) {
    if (!ia || !ib) return false;
    ComPtr<IUnknown> ua = ComPtr<IUnknown>(a.FData.Intf).As<IUnknown>();
    ComPtr<IUnknown> ub = ComPtr<IUnknown>(b.FData.Intf).As<IUnknown>();
    return ua.get() == ub.get();
  }
  if (a.IsString() && b.IsString()) return a.FText == b.FText;
  if (IsIntegerKind(ta) && IsIntegerKind(tb)) return a.FData.Int == b.FData.Int;
  try {
    return a.ToDouble() == b.ToDouble();
  } catch (const EVariantError&) {
    return false;
  }
}

// ---- helpers ----

QString VarToStr(const TVariant& value) { return value.IsNull() ? QString() : value.ToString(); }

TVariant VariantFromQVariant(const QVariant& value) {
  if (!value.isValid()) return TVariant();
  if (value.isNull()) return TVariant::Null();
  switch (value.typeId()) {
    case QMetaType::Bool: return TVariant(value.toBool());
    case QMetaType::Int: return TVariant(static_cast<int32_t>(value.toInt()));
    case QMetaType::UInt: return TVariant(static_cast<uint32_t>(value.toUInt()));
    case QMetaType::Short: return TVariant(static_cast<int16_t>(value.toInt()));
    case QMetaType::UShort: return TVariant(static_cast<uint16_t>(value.toUInt()));
    case QMetaType::SChar: case QMetaType::Char: return TVariant(static_cast<int8_t>(value.toInt()));
    case QMetaType::UChar: return TVariant(static_cast<uint8_t>(value.toUInt()));
    case QMetaType::Long: case QMetaType::LongLong: return TVariant(static_cast<long long>(value.toLongLong()));
    case QMetaType::ULong: case QMetaType::ULongLong:
      return TVariant(static_cast<unsigned long long>(value.toULongLong()));
    case QMetaType::Float: return TVariant(value.toFloat());
    case QMetaType::Double: return TVariant(value.toDouble());
    case QMetaType::QDateTime: return TVariant::Date(QDateTimeToDateTime(value.toDateTime()));
    case QMetaType::QDate: return TVariant::Date(QDateToDateTime(value.toDate()));
    case QMetaType::QTime: return TVariant::Date(value.toTime().msecsSinceStartOfDay() / 86400000.0);
    case QMetaType::QByteArray: return TVariant::FromBytes(value.toByteArray());
    default: return TVariant(value.toString());
  }
}

QVariant VariantToQVariant(const TVariant& value) {
  if (value.IsArray()) {
    if (value.ArrayElementType() == varByte) return QVariant(value.ToBytes());
    QVariantList list;
    for (int i = value.ArrayLowBound(); i <= value.ArrayHighBound(); ++i)
      list.append(VariantToQVariant(value.GetElement(i)));
    return list;
  }
  switch (value.VarType()) {
    case varEmpty: return QVariant();
    case varNull: return QVariant(QMetaType(QMetaType::QString));
    case varBoolean: return QVariant(value.ToBoolean());
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
      return QVariant(value.ToInteger());
    case varLongWord: case varInt64: return QVariant(static_cast<qlonglong>(value.ToInt64()));
    case varUInt64: return QVariant(value.ToString().toULongLong());
    case varSingle: case varDouble: case varCurrency: return QVariant(value.ToDouble());
    case varDate: return QVariant(DateTimeToQDateTime(value.ToDate()));
    case varOleStr: case varString: return QVariant(value.ToString());
    default: throw EVariantTypeCastError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                                             .arg(VarTypeName(value.VarType()), QStringLiteral("QVariant")));
  }
}

}  // namespace tavex
