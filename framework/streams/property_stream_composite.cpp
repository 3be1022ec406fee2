// The composite values of property streams, built on the primitive items.

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "framework/streams/property_stream.h"

namespace tavex {
namespace {

// A record of little-endian fields, as the binary items of composites hold.
template <class... T>
QByteArray CompositePack(T... Values) {
  // The comma fold runs from left to right, so the fields lie in argument order without padding,
  // each as wide as its type: three int32_t values give 12 bytes, the size ReadPoint3D asks for.
  QByteArray out;
  (
      [&] {
        uint8_t bytes[sizeof(T)];
        qToLittleEndian(Values, bytes);
        out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
      }(),
      ...);
  return out;
}

// Does no bounds check: callers pass offsets inside an array whose size CompositeBinary has fixed.
template <class T>
T CompositeField(const QByteArray& Bytes, int Offset) {
  return qFromLittleEndian<T>(Bytes.constData() + Offset);
}

// The binary item of exactly Size bytes, or an empty array.
QByteArray CompositeBinary(TPropertyStream& S, const QString& Name, int Size) {
  // An empty result means failure, so Size has to be above zero; the callers ask for 8 to 24
  // bytes.
  QByteArray bytes(Size, 0);
  return S.ReadBinary(Name, bytes.data(), Size) ? bytes : QByteArray();
}

// Two bytes a UTF-16 code unit, little-endian.
QString CompositeBytesToText(const QByteArray& Bytes) {
  if (Bytes.size() % 2 != 0)
    throw EPropertyStream(QStringLiteral("Массив байтов нечётной длины нельзя записать в поток"));
  QString text(Bytes.size() / 2, Qt::Uninitialized);
  // The bytes 41 00 42 04 become the two characters U+0041 and U+0442.
  for (qsizetype i = 0; i < text.size(); ++i) text[i] = QChar(qFromLittleEndian<uint16_t>(Bytes.constData() + 2 * i));
  return text;
}

QByteArray CompositeTextToBytes(const QString& Text) {
  QByteArray bytes(Text.size() * 2, Qt::Uninitialized);
  for (qsizetype i = 0; i < Text.size(); ++i) qToLittleEndian<uint16_t>(Text[i].unicode(), bytes.data() + 2 * i);
  return bytes;
}

QString CompositeFormat(const QString& Format, const QStringList& Args) {
  QString name = Format;
  // Each argument replaces the lowest-numbered marker still left: Item_%1_%2 with 7 and x becomes
  // Item_7_%2, then Item_7_x.
  for (const QString& a : Args) name = name.arg(a);
  return name;
}

}  // namespace

void TPropertyStream::CreateDirFmt(const QString& Format, const QStringList& Args) {
  CreateDir(CompositeFormat(Format, Args));
}

bool TPropertyStream::OpenDirFmt(const QString& Format, const QStringList& Args) {
  return OpenDir(CompositeFormat(Format, Args));
}

void TPropertyStream::WriteByte(const QString& Name, uint8_t Value, uint8_t DefaultValue) {
  WriteInteger(Name, Value, DefaultValue);
}

uint8_t TPropertyStream::ReadByte(const QString& Name, uint8_t DefaultValue) {
  // An integer too large for a byte keeps its low eight bits: 300 reads as 44.
  return static_cast<uint8_t>(ReadInteger(Name, DefaultValue) & 0xFF);
}

void TPropertyStream::WritePoint(const QString& Name, const TPoint& Value) { WriteXYint(Name, Value.X, Value.Y); }

TPoint TPropertyStream::ReadPoint(const QString& Name) {
  TPoint p{0, 0};
  // A pair item is tried first, then a binary item of two 32-bit fields; without either the point
  // is 0, 0.
  if (ReadXYint(Name, p.X, p.Y)) return p;
  const QByteArray b = CompositeBinary(*this, Name, 8);
  if (!b.isEmpty()) return {CompositeField<int32_t>(b, 0), CompositeField<int32_t>(b, 4)};
  return {0, 0};
}

void TPropertyStream::WriteFlatPoint(const QString& Name, const TFlatPoint& Value) { WriteXY(Name, Value.X, Value.Y); }

TFlatPoint TPropertyStream::ReadFlatPoint(const QString& Name) { return ReadModelPoint(Name, TModelPoint{0, 0}); }

void TPropertyStream::WriteModelPoint(const QString& Name, const TModelPoint& Value) { WriteXY(Name, Value.X, Value.Y); }

TModelPoint TPropertyStream::ReadModelPoint(const QString& Name) { return ReadModelPoint(Name, TModelPoint{0, 0}); }

// Takes a pair of doubles or a 16-byte binary record, in that order. DefaultValue is returned only
// when both reads fail, so a stored 0, 0 is told apart from an absent item.
TModelPoint TPropertyStream::ReadModelPoint(const QString& Name, const TModelPoint& DefaultValue) {
  TModelPoint p{0, 0};
  if (ReadXY(Name, p.X, p.Y)) return p;
  const QByteArray b = CompositeBinary(*this, Name, 16);
  if (!b.isEmpty()) return {CompositeField<double>(b, 0), CompositeField<double>(b, 8)};
  return DefaultValue;
}

void TPropertyStream::WritePoint3D(const QString& Name, const TIntegerPoint3D& Value) {
  const QByteArray b = CompositePack(Value.X, Value.Y, Value.Z);
  WriteBinary(Name, b.constData(), int32_t(b.size()));
}

TIntegerPoint3D TPropertyStream::ReadPoint3D(const QString& Name) {
  const QByteArray b = CompositeBinary(*this, Name, 12);
  if (b.isEmpty()) return {0, 0, 0};
  return {CompositeField<int32_t>(b, 0), CompositeField<int32_t>(b, 4), CompositeField<int32_t>(b, 8)};
}

void TPropertyStream::WriteSinglePoint3D(const QString& Name, const TSinglePoint3D& Value) {
  const QByteArray b = CompositePack(Value.X, Value.Y, Value.Z);
  WriteBinary(Name, b.constData(), int32_t(b.size()));
}

TSinglePoint3D TPropertyStream::ReadSinglePoint3D(const QString& Name) {
  const QByteArray b = CompositeBinary(*this, Name, 12);
  if (b.isEmpty()) return {0, 0, 0};
  return {CompositeField<float>(b, 0), CompositeField<float>(b, 4), CompositeField<float>(b, 8)};
}

void TPropertyStream::WriteDoublePoint3D(const QString& Name, const TDoublePoint3D& Value) {
  WriteXYZ(Name, Value.X, Value.Y, Value.Z);
}

TDoublePoint3D TPropertyStream::ReadDoublePoint3D(const QString& Name) {
  TDoublePoint3D p{0, 0, 0};
  if (ReadXYZ(Name, p.X, p.Y, p.Z)) return p;
  const QByteArray b = CompositeBinary(*this, Name, 24);
  if (!b.isEmpty()) return {CompositeField<double>(b, 0), CompositeField<double>(b, 8), CompositeField<double>(b, 16)};
  return {0, 0, 0};
}

// There is no separate XYM item: Z is stored as 0 and dropped by ReadXYM, so ReadXYZM can read the
// item too.
void TPropertyStream::WriteXYM(const QString& Name, double X, double Y, double M) { WriteXYZM(Name, X, Y, 0, M); }

bool TPropertyStream::ReadXYM(const QString& Name, double& X, double& Y, double& M) {
  double z = 0;
  return ReadXYZM(Name, X, Y, z, M);
}

// A null list writes nothing, not even the directory; an empty one leaves a directory in which
// Count, being the default 0, is not stored. The lines a, empty, c give Count 3, Value_0 and
// Value_2.
void TPropertyStream::WriteStrings(const QString& Name, const QStringList* Value) {
  if (!Value) return;
  // Outside the try: if it throws, no directory was entered and none may be closed. A failure
  // after it has to close the directory, or the caller would go on inside it.
  CreateDir(Name);
  try {
    WriteInteger(QStringLiteral("Count"), int32_t(Value->size()), 0);
    for (qsizetype i = 0; i < Value->size(); ++i)
      WriteString(QStringLiteral("Value_%1").arg(i), Value->at(i), QString());
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

bool TPropertyStream::ReadStrings(const QString& Name, QStringList* Value) {
  if (!Value) return false;
  // Cleared before the directory is looked for, so a false result leaves an empty list rather than
  // old lines.
  Value->clear();
  if (!OpenDir(Name)) return false;
  // Empty lines are not stored, so the count is all there is; a damaged
  // count is bounded so that it cannot exhaust memory.
  const int32_t count = std::clamp(ReadInteger(QStringLiteral("Count"), 0), 0, 1 << 24);
  for (int32_t i = 0; i < count; ++i) Value->append(ReadString(QStringLiteral("Value_%1").arg(i), QString()));
  Close();
  return true;
}

void TPropertyStream::WriteFont(const QString& Name, const TPropertyFont* Value) {
  if (!Value) return;
  // The defaults here must equal those in ReadFont: a value equal to its default is left out, and
  // Arial, 10 with the rest unchanged gives an empty directory.
  CreateDir(Name);
  try {
    WriteString(QStringLiteral("Name"), Value->Name, QStringLiteral("Arial"));
    WriteInteger(QStringLiteral("Size"), Value->Size, 10);
    WriteInteger(QStringLiteral("Color"), Value->Color, 0);
    WriteInteger(QStringLiteral("Style"), Value->Style, 0);
    WriteInteger(QStringLiteral("Charset"), Value->Charset, 1);
  } catch (...) {
    Close();
    throw;
  }
  Close();
}

bool TPropertyStream::ReadFont(const QString& Name, TPropertyFont* Value) {
  if (!Value || !OpenDir(Name)) return false;
  // Read into a local first, so an exception on the way leaves the caller's font as it was. Only
  // the low four bits of Style are taken.
  TPropertyFont f;
  f.Name = ReadString(QStringLiteral("Name"), QStringLiteral("Arial"));
  f.Size = ReadInteger(QStringLiteral("Size"), 10);
  f.Color = ReadInteger(QStringLiteral("Color"), 0);
  f.Style = ReadByte(QStringLiteral("Style"), 0) & 0x0F;
  f.Charset = ReadInteger(QStringLiteral("Charset"), 1);
  *Value = f;
  Close();
  return true;
}

void TPropertyStream::WriteVariant(const QString& Name, const TVariant& Value) {
  const uint16_t t = Value.VarType();
  // Refused before anything is stored.
  if (t == (varArray | varByte)) {
    // The text first: a format that refuses it leaves no type item behind.
    WriteString(Name, CompositeBytesToText(Value.ToBytes()), QString());
    WriteInteger(Name + QStringLiteral("_VarDataType"), t, 0);
    return;
  }
  // The type is stored apart because a value equal to its default is not stored: integer 0 leaves
  // just its _VarDataType item. An empty variant has type 0, the default, and leaves nothing.
  WriteInteger(Name + QStringLiteral("_VarDataType"), t, 0);
  switch (t) {
    case varSmallint: case varInteger: WriteInteger(Name, Value.ToInteger(), 0); break;
    case varSingle: case varDouble: case varCurrency: case varDate: WriteDouble(Name, Value.ToDouble(), 0); break;
    case varOleStr: case varString: WriteString(Name, Value.ToString(), QString()); break;
    case varBoolean: WriteBoolean(Name, Value.ToBoolean(), false); break;
    case varByte: WriteByte(Name, static_cast<uint8_t>(Value.ToInteger()), 0); break;
    default: break;
  }
}

TVariant TPropertyStream::ReadVariant(const QString& Name) {
  // Without a type item the answer is 1, which has no case below, so an empty variant comes back.
  const int32_t t = ReadInteger(Name + QStringLiteral("_VarDataType"), 1);
  try {
    switch (t) {
      case varSmallint: case varInteger: return TVariant(ReadInteger(Name, 0)).AsType(uint16_t(t));
      case varSingle: case varDouble: case varCurrency: case varDate:
        return TVariant(ReadDouble(Name, 0)).AsType(uint16_t(t));
      case varOleStr: case varString: return TVariant(ReadString(Name, QString())).AsType(uint16_t(t));
      case varBoolean: return TVariant(ReadBoolean(Name, false));
      case varByte: return TVariant(ReadByte(Name, 0));
      case varArray | varByte: return TVariant::FromBytes(CompositeTextToBytes(ReadString(Name, QString())));
      case varArray: return TVariant::FromBytes(CompositeTextToBytes(ReadString(Name, QString())));
      default: return TVariant();
    }
  } catch (const EVariantError&) {
    // A value that cannot be converted to the recorded type counts as empty; stream errors still
    // go through.
    return TVariant();
  }
}

void TPropertyStream::WriteStream(const QString& Name, QIODevice* Stream) {
  if (!Stream) throw EPropertyStream(QStringLiteral("Поток не задан"));
  if (auto* buffer = qobject_cast<QBuffer*>(Stream)) {
    // The contents are taken whole, whatever the buffer's position, and the position is left
    // alone.
    const QByteArray& bytes = buffer->data();
    WriteBinary(Name, bytes.constData(), int32_t(bytes.size()));
    return;
  }
  // Other devices are read from their start, so one that cannot seek is refused.
  if (!Stream->seek(0)) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  const QByteArray bytes = Stream->readAll();
  WriteBinary(Name, bytes.constData(), int32_t(bytes.size()));
}

bool TPropertyStream::ReadStream(const QString& Name, QIODevice* Stream) {
  if (!Stream) throw EPropertyStream(QStringLiteral("Поток не задан"));
  const int32_t n = std::max(GetItemSize(Name), 0);
  QByteArray bytes(n, 0);
  const bool result = ReadBinary(Name, bytes.data(), n);
  // After a failed read the target still receives n bytes, all zero, before false is returned.
  if (!result) bytes.fill(0);
  if (auto* buffer = qobject_cast<QBuffer*>(Stream)) {
    const qint64 position = buffer->pos();
    // Replaces the whole contents and keeps the position as far as it fits: at 20 with 14 new
    // bytes it becomes 14.
    buffer->buffer() = bytes;
    buffer->seek(std::min<qint64>(position, bytes.size()));
    return result;
  }
  // Other devices are written at their current position.
  if (Stream->write(bytes) != bytes.size()) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
  return result;
}

}  // namespace tavex
