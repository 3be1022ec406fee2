/*
 * Turns received telemetry bytes into messages and composed messages back into bytes. Bytes gather
 * in the frame reader, which gives the receipt first, then cuts frames by the two lengths in the
 * header and builds a message from each one that passes the check. A message owns its header and
 * both tails, and its parameters are just an index and a pointer back, so reads and writes go
 * straight to the tail bytes. The byte-order flag in State governs parameter IDs and integer
 * values, so a sender sets it before adding parameters.
 */
#include "ui/telemetry/protocol/fdst_protocol.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <cstring>
#include <system_error>

namespace tavex {
namespace {

// The bytes 01 02 give 0x0102 when big-endian and 0x0201 when little-endian, on a host of either
// order.
uint16_t Get16(const uint8_t* p, bool BigEndian) {
  return BigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}
void Put16(uint8_t* p, uint16_t v, bool BigEndian) {
  if (BigEndian) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
}
uint32_t Get32(const uint8_t* p, bool BigEndian) {
  if (BigEndian) return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
void Put32(uint8_t* p, uint32_t v, bool BigEndian) {
  // The lowest byte of v comes first out of the shift, so it lands in p[0] for little-endian and
  // in p[3] for big-endian.
  for (int i = 0; i < 4; ++i) p[BigEndian ? 3 - i : i] = static_cast<uint8_t>(v >> (8 * i));
}

// Only in these kinds is tail 1, after its six time bytes, a run of 3-byte descriptors.
bool IsParamKind(uint8_t Ident) { return Ident == 2 || Ident == 9 || Ident == 11; }

// Frames never exceed this: a header and two tails of at most 65535 bytes.
constexpr qsizetype kMaxFrame = qsizetype(kFDSTHeadSize) + 2 * 65535;

}  // namespace

ESocketException::ESocketException(const QString& Message, int OSError)
    : Exception(Message + QStringLiteral("; ") + SystemErrorText(OSError)), FOSError(OSError) {}

QString SystemErrorText(int Code) { return QString::fromStdString(std::system_category().message(Code)); }

// The value depends on the host's byte order, so compare it only with one made by this same
// function, as FDSTReceipt does. The copy also spares the source from having to be aligned.
uint32_t ReceiptValue(const uint8_t* Bytes) {
  uint32_t v;
  std::memcpy(&v, Bytes, 4);
  return v;
}

uint32_t FDSTReceipt() { return ReceiptValue(kFDSTReceiptBytes.data()); }

// Needs 12 readable bytes. The byte orders here are fixed; the flag inside State has no effect on
// the header itself.
TFDSTHead DecodeFDSTHead(const uint8_t* b) {
  TFDSTHead h;
  h.State = Get16(b, false);
  h.Rcpt = Get16(b + 2, true);
  h.From = Get16(b + 4, true);
  h.Code = b[6];
  h.Ident = b[7];
  h.Length1 = Get16(b + 8, true);
  h.Length2 = Get16(b + 10, true);
  return h;
}

TFDSTHeadBytes EncodeFDSTHead(const TFDSTHead& h) {
  TFDSTHeadBytes b{};
  Put16(b.data(), h.State, false);
  Put16(b.data() + 2, h.Rcpt, true);
  Put16(b.data() + 4, h.From, true);
  b[6] = h.Code;
  b[7] = h.Ident;
  Put16(b.data() + 8, h.Length1, true);
  Put16(b.data() + 10, h.Length2, true);
  return b;
}

// Takes the decoded host-order fields, so a Rcpt that arrived as 01 02 leaves as 02 01. This is
// not interchangeable with EncodeFDSTHead, which restores the order of arrival.
TFDSTHeadBytes FDSTEchoBytes(const TFDSTHead& h) {
  TFDSTHeadBytes b{};
  Put16(b.data(), h.State, false);
  Put16(b.data() + 2, h.Rcpt, false);
  Put16(b.data() + 4, h.From, false);
  b[6] = h.Code;
  b[7] = h.Ident;
  Put16(b.data() + 8, h.Length1, false);
  Put16(b.data() + 10, h.Length2, false);
  return b;
}

// Only the low three bits count, so a raw descriptor byte can be passed: 0x26 is type 6. That type
// needs no bytes in tail 2, because its value is a bit of the descriptor.
int FDSTValueSize(uint8_t ParamType) {
  switch (ParamType & 7) {
    case 1: case 2: case 5: return 2;
    case 3: case 4: return 4;
    default: return 0;
  }
}

int FDSTParamCount(const TFDSTHead& Head) {
  // Nine is the six time bytes plus one descriptor. The division drops an incomplete descriptor:
  // Length1 17 gives 11 / 3 = 3 parameters and two ignored bytes.
  if (!IsParamKind(Head.Ident) || Head.Length1 < 9) return 0;
  return (Head.Length1 - 6) / 3;
}

// ---- TFDSTParam ----

uint8_t* TFDSTParam::Descriptor() const {
  // Descriptor i starts at 6 + 3 * i, so index 2 covers bytes 12 to 14. The pointer holds only
  // until tail 1 is resized or replaced.
  const qsizetype at = 6 + 3 * qsizetype(FIndex);
  if (at + 3 > FMessage->FTail1.size()) return nullptr;
  return reinterpret_cast<uint8_t*>(FMessage->FTail1.data()) + at;
}

uint8_t* TFDSTParam::Value(int Size) const {
  if (FIndex < 0 || size_t(FIndex) >= FMessage->FOffsets.size()) return nullptr;
  // The bound is the end of tail 2, not the start of the next value, so a read wider than the
  // parameter's type can run into its neighbour's bytes.
  const qsizetype at = FMessage->FOffsets[size_t(FIndex)];
  if (at + Size > FMessage->FTail2.size()) return nullptr;
  return reinterpret_cast<uint8_t*>(FMessage->FTail2.data()) + at;
}

uint8_t TFDSTParam::ParamType() const {
  const uint8_t* d = Descriptor();
  return d ? d[0] & 7 : 0;
}
// This mask includes bit 0x20, which AsBoolean reads as the value, so a true Boolean also shows
// 0x20 here.
uint8_t TFDSTParam::ParamQuality() const {
  const uint8_t* d = Descriptor();
  return d ? d[0] & 0xF0 : 0;
}
uint16_t TFDSTParam::ParamID() const {
  const uint8_t* d = Descriptor();
  return d ? Get16(d + 1, FMessage->BigEndian()) : 0;
}
void TFDSTParam::SetParamID(uint16_t Value) {
  if (uint8_t* d = Descriptor()) Put16(d + 1, Value, FMessage->BigEndian());
}
uint16_t TFDSTParam::AsWord() const {
  const uint8_t* v = Value(2);
  return v ? Get16(v, FMessage->BigEndian()) : 0;
}
int16_t TFDSTParam::AsInt() const { return static_cast<int16_t>(AsWord()); }
int32_t TFDSTParam::AsLong() const {
  const uint8_t* v = Value(4);
  return v ? static_cast<int32_t>(Get32(v, FMessage->BigEndian())) : 0;
}
float TFDSTParam::AsFloat() const {
  const uint8_t* v = Value(4);
  if (!v) return 0;
  const uint32_t bits = Get32(v, false);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
uint16_t TFDSTParam::AsByte() const {
  const uint8_t* v = Value(2);
  return v ? Get16(v, false) : 0;
}
bool TFDSTParam::AsBoolean() const {
  const uint8_t* d = Descriptor();
  return d && (d[0] & 0x20) != 0;
}
void TFDSTParam::SetAsWord(uint16_t Value) {
  if (ParamType() != 1) return;
  // The argument hides the method of the same name, hence the explicit this.
  if (uint8_t* v = this->Value(2)) Put16(v, Value, FMessage->BigEndian());
}
void TFDSTParam::SetAsInt(int16_t Value) {
  if (ParamType() != 2) return;
  if (uint8_t* v = this->Value(2)) Put16(v, static_cast<uint16_t>(Value), FMessage->BigEndian());
}
void TFDSTParam::SetAsLong(int32_t Value) {
  if (ParamType() != 3) return;
  if (uint8_t* v = this->Value(4)) Put32(v, static_cast<uint32_t>(Value), FMessage->BigEndian());
}
void TFDSTParam::SetAsFloat(float Value) {
  if (ParamType() != 4) return;
  uint32_t bits;
  std::memcpy(&bits, &Value, 4);
  if (uint8_t* v = this->Value(4)) Put32(v, bits, false);
}
void TFDSTParam::SetAsByte(uint16_t Value) {
  if (ParamType() != 5) return;
  if (uint8_t* v = this->Value(2)) Put16(v, Value, false);
}
void TFDSTParam::SetAsBoolean(bool Value) {
  if (ParamType() != 6) return;
  // Only bit 0x20 changes; the type and the remaining quality bits of the descriptor stay.
  if (uint8_t* d = Descriptor()) d[0] = static_cast<uint8_t>(Value ? d[0] | 0x20 : d[0] & ~0x20);
}

// ---- TFDSTMessage ----

TFDSTMessage::TFDSTMessage() { ClearData(); }

QString TFDSTMessage::CheckData(const TFDSTHead& h, const QByteArray& t1, const QByteArray& t2) {
  // The sizes are compared first because the loop below indexes tail 1 by a count taken from the
  // header.
  if (t1.size() != h.Length1 || t2.size() != h.Length2)
    return QStringLiteral("длины хвостов %1 и %2 не совпадают с заголовком (%3 и %4)")
        .arg(t1.size()).arg(t2.size()).arg(h.Length1).arg(h.Length2);
  if (h.Length1 < 6) return QStringLiteral("Length1 = %1 меньше 6").arg(h.Length1);
  const int n = FDSTParamCount(h);
  qsizetype values = 0;
  for (int i = 0; i < n; ++i) values += FDSTValueSize(static_cast<uint8_t>(t1[6 + 3 * i]));
  // Types 3 and 1 need 4 + 2 = 6 bytes, so Length2 5 is refused. Bytes left over behind the last
  // value are accepted.
  if (values > h.Length2)
    return QStringLiteral("значениям %1 параметров нужно %2 байт, а Length2 = %3").arg(n).arg(values).arg(h.Length2);
  return QString();
}

// Everything is checked before the members change. The offsets are then running sums of the value
// sizes, so types 1, 3, 2 start at 0, 2 and 6.
void TFDSTMessage::SetData(const TFDSTHead& AHead, QByteArray ATail1, QByteArray ATail2) {
  const QString error = CheckData(AHead, ATail1, ATail2);
  if (!error.isEmpty()) {
    ClearData();
    throw EFDSTFormatError(error);
  }
  FParamList.clear();
  FOffsets.clear();
  FHead = AHead;
  FTail1 = std::move(ATail1);
  FTail2 = std::move(ATail2);
  const int n = FDSTParamCount(FHead);
  FOffsets.reserve(size_t(n));
  int offset = 0;
  for (int i = 0; i < n; ++i) {
    FOffsets.push_back(offset);
    offset += FDSTValueSize(static_cast<uint8_t>(FTail1[6 + 3 * i]));
    FParamList.emplace_back(this, i);
  }
}

TFDSTParam* TFDSTMessage::Params(int Index) {
  return Index >= 0 && Index < ParamCount() ? &FParamList[size_t(Index)] : nullptr;
}
const TFDSTParam* TFDSTMessage::Params(int Index) const {
  return Index >= 0 && Index < ParamCount() ? &FParamList[size_t(Index)] : nullptr;
}

TDateTime TFDSTMessage::OwnTime() const {
  if (FTail1.size() < 6) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(FTail1.constData());
  // The year byte counts from 2000, so 24 means 2024.
  const QDate date(2000 + b[0], b[1], b[2]);
  const QTime time(b[3], b[4], b[5]);
  if (!date.isValid() || !time.isValid()) return 0;
  return QDateTimeToDateTime(QDateTime(date, time));
}

// Leaves the smallest valid message: six zero time bytes and no parameters. State, Rcpt, From,
// Code and Ident keep their values, while pointers obtained from Params or AddParam become
// invalid.
void TFDSTMessage::ClearData() {
  FHead.Length1 = 6;
  FHead.Length2 = 0;
  FTail1 = QByteArray(6, '\0');
  FTail2.clear();
  FParamList.clear();
  FOffsets.clear();
}

void TFDSTMessage::SetOwnTime(TDateTime Value) {
  const QDateTime t = DateTimeToQDateTime(Value);
  const int year = t.date().year() - 2000;
  const int parts[6] = {year, t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                        t.time().second()};
  if (FTail1.size() < 6) FTail1.resize(6);
  for (int i = 0; i < 6; ++i) FTail1[i] = static_cast<char>(static_cast<uint8_t>(parts[i]));
}

TFDSTParam* TFDSTMessage::AddParam(uint16_t SensorIndex, uint8_t AParamType) {
  const int size = FDSTValueSize(AParamType);
  // Tested before anything changes, so a refused parameter leaves the message as it was. Both
  // lengths must fit the header's 16-bit fields.
  if (FHead.Length1 + 3 > 0xFFFF || FHead.Length2 + size > 0xFFFF)
    throw EFDSTFormatError(QStringLiteral("Сообщение FDST переполнено"));
  const int index = ParamCount();
  FHead.Length1 = static_cast<uint16_t>(FHead.Length1 + 3);
  FTail1.resize(FHead.Length1);
  FTail1[6 + 3 * index] = static_cast<char>(AParamType & 7);
  // The new value starts where tail 2 ended so far, so the offset is stored before Length2 grows.
  FOffsets.push_back(FHead.Length2);
  FHead.Length2 = static_cast<uint16_t>(FHead.Length2 + size);
  FTail2.resize(FHead.Length2);
  FParamList.emplace_back(this, index);
  // The ID is written through the descriptor, which exists only since tail 1 was resized, and in
  // the byte order State holds at this moment.
  FParamList.back().SetParamID(SensorIndex);
  return &FParamList.back();
}

// Replaces the parameters with a bare ID and raw data; the time in tail 1 is kept. The ID is
// little-endian whatever the flag, and Length1 8 is too short to announce a descriptor.
void TFDSTMessage::SetNaborData(uint16_t ID, const QByteArray& Data) {
  if (Data.size() > 0xFFFF) throw EFDSTFormatError(QStringLiteral("Сообщение FDST переполнено"));
  FParamList.clear();
  FOffsets.clear();
  FHead.Length1 = 8;
  FTail1.resize(8);
  Put16(reinterpret_cast<uint8_t*>(FTail1.data()) + 6, ID, false);
  FTail2 = Data;
  FHead.Length2 = static_cast<uint16_t>(Data.size());
}

QByteArray TFDSTMessage::GetSolidBuffer() const {
  const TFDSTHeadBytes head = EncodeFDSTHead(FHead);
  QByteArray frame(reinterpret_cast<const char*>(head.data()), qsizetype(head.size()));
  // The header's lengths decide how much is copied, so they must match the tail sizes, as the
  // composing methods keep them.
  frame.append(FTail1.constData(), FHead.Length1);
  frame.append(FTail2.constData(), FHead.Length2);
  return frame;
}

// ---- TFDSTFrameReader ----

void TFDSTFrameReader::Reset() {
  FBuffer.clear();
  FPos = 0;
  Message.reset();
  Error.clear();
}

void TFDSTFrameReader::Feed(const char* Data, size_t Size) {
  // Dropping consumed bytes here rather than in Next moves the remainder once per read, not once
  // per frame.
  Compact();
  FBuffer.append(Data, qsizetype(Size));
}

void TFDSTFrameReader::Compact() {
  if (FPos == 0) return;
  FBuffer.remove(0, FPos);
  FPos = 0;
}

// Call this until it yields a value before the first Next, which would take the receipt for the
// start of a header. Nothing is consumed while fewer than four bytes wait.
std::optional<uint32_t> TFDSTFrameReader::TakeReceipt() {
  if (Buffered() < 4) return std::nullopt;
  const uint32_t v = ReceiptValue(reinterpret_cast<const uint8_t*>(FBuffer.constData()) + FPos);
  FPos += 4;
  return v;
}

TFDSTFrameReader::TResult TFDSTFrameReader::Next() {
  Message.reset();
  Error.clear();
  if (Buffered() < kFDSTHeadSize) return frNeedMore;
  const auto* at = reinterpret_cast<const uint8_t*>(FBuffer.constData()) + FPos;
  const TFDSTHead head = DecodeFDSTHead(at);
  const qsizetype frame = qsizetype(kFDSTHeadSize) + head.Length1 + head.Length2;
  static_assert(kMaxFrame < (qsizetype(1) << 20));
  // Nothing is consumed yet, so the same header is decoded again once more bytes arrive.
  if (qsizetype(Buffered()) < frame) return frNeedMore;
  Head = head;
  std::memcpy(HeadBytes.data(), at, kFDSTHeadSize);
  const char* tails = FBuffer.constData() + FPos + kFDSTHeadSize;
  // Both tails are copies, so they outlive the buffer that Feed shifts and extends.
  QByteArray tail1(tails, head.Length1);
  QByteArray tail2(tails + head.Length1, head.Length2);
  // Advancing before the check is what skips a malformed frame whole and puts the next call on the
  // following header.
  FPos += frame;
  Error = TFDSTMessage::CheckData(head, tail1, tail2);
  if (!Error.isEmpty()) return frMalformed;
  Message = std::make_unique<TFDSTMessage>();
  Message->SetData(head, std::move(tail1), std::move(tail2));
  return frMessage;
}

}  // namespace tavex
