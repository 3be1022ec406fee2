#pragma once
// What crosses the wire between the telemetry server (FDST) and its client:
// the 4-byte connection receipt, the 12-byte message header, the two tails
// with their parameter descriptors and values, and the frame reader that
// turns received bytes into messages. Nothing here touches a socket, so the
// client thread, the test server and the fuzz target share it.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <deque>
#include <optional>
#include <vector>

#include "platform/system/datetime.h"
#include "platform/system/exception.h"

namespace tavex {

// Socket failures: Message and the system's text for OSError.
class ESocketException : public Exception {
 public:
  ESocketException(const QString& Message, int OSError);
  int OSError() const { return FOSError; }
  const char* ClassName() const override { return "ESocketException"; }

 private:
  int FOSError;
};

// A frame that breaks the format (lengths or descriptors that do not fit).
TAVEX_EXCEPTION(EFDSTFormatError, Exception);

// The system's text for an error code (errno).
QString SystemErrorText(int Code);

// The connection receipt as its four bytes arrive, shared by client and server.
inline constexpr std::array<uint8_t, 4> kFDSTReceiptBytes = {0x46, 0x44, 0x53, 0x54};
// The same bytes as one 32-bit value in the order of arrival.
uint32_t FDSTReceipt();
uint32_t ReceiptValue(const uint8_t* Bytes);

// State bits.
inline constexpr uint16_t kFDSTBigEndianFlag = 0x0008;
inline constexpr uint16_t kFDSTAckRequest = 0x4000;
// Message kinds the client tells apart.
inline constexpr uint8_t kFDSTIdentNotJournaled = 142;

inline constexpr size_t kFDSTHeadSize = 12;

// The header with Rcpt, From, Length1 and Length2 in host order and State
// as the little-endian word of the first two bytes.
struct TFDSTHead {
  uint16_t State = 0;
  uint16_t Rcpt = 0;
  uint16_t From = 0;
  uint8_t Code = 0;
  uint8_t Ident = 0;
  uint16_t Length1 = 0;
  uint16_t Length2 = 0;
};

using TFDSTHeadBytes = std::array<uint8_t, kFDSTHeadSize>;
// From the 12 bytes of the wire.
TFDSTHead DecodeFDSTHead(const uint8_t* Bytes);
// Into the 12 bytes of the wire (a sender's form).
TFDSTHeadBytes EncodeFDSTHead(const TFDSTHead& Head);
// The acknowledgement of a header: State, Code and Ident as received, the
// four 16-bit fields little-endian whatever the host.
TFDSTHeadBytes FDSTEchoBytes(const TFDSTHead& Head);

// Bytes of a parameter's value in tail 2 by its type (0..7).
int FDSTValueSize(uint8_t ParamType);
// Parameters a header announces: (Length1 - 6) / 3 for kinds 2, 9 and 11, else 0.
int FDSTParamCount(const TFDSTHead& Head);

class TFDSTMessage;

// One parameter: reads and writes the owning message's tails in place.
class TFDSTParam {
 public:
  TFDSTParam(TFDSTMessage* Message, int Index) : FMessage(Message), FIndex(Index) {}
  int Index() const { return FIndex; }
  uint8_t ParamType() const;
  uint8_t ParamQuality() const;
  uint16_t ParamID() const;
  void SetParamID(uint16_t Value);
  // Each read takes the bytes at the parameter's value offset whatever its
  // type (0 where the tail holds none); each write acts only on its own type.
  uint16_t AsWord() const;
  int16_t AsInt() const;
  int32_t AsLong() const;
  float AsFloat() const;
  uint16_t AsByte() const;
  bool AsBoolean() const;
  void SetAsWord(uint16_t Value);
  void SetAsInt(int16_t Value);
  void SetAsLong(int32_t Value);
  void SetAsFloat(float Value);
  void SetAsByte(uint16_t Value);
  void SetAsBoolean(bool Value);

 private:
  uint8_t* Descriptor() const;
  uint8_t* Value(int Size) const;

  TFDSTMessage* FMessage;
  int FIndex;
};

// One message: its header and both tails, and a parameter per descriptor.
class TFDSTMessage {
 public:
  TFDSTMessage();
  TFDSTMessage(const TFDSTMessage&) = delete;
  TFDSTMessage& operator=(const TFDSTMessage&) = delete;

  // Takes a received message; the header's lengths must equal the tails'
  // sizes. A message whose tails cannot hold what the header and the
  // descriptors announce raises EFDSTFormatError and stays empty.
  void SetData(const TFDSTHead& AHead, QByteArray ATail1, QByteArray ATail2);
  // Why a message would be refused by SetData; empty when it is sound.
  static QString CheckData(const TFDSTHead& AHead, const QByteArray& ATail1, const QByteArray& ATail2);

  const TFDSTHead& Head() const { return FHead; }
  TFDSTHead& Head() { return FHead; }
  const QByteArray& Tail1() const { return FTail1; }
  const QByteArray& Tail2() const { return FTail2; }
  int ParamCount() const { return static_cast<int>(FParamList.size()); }
  // Nothing when Index is not below ParamCount.
  TFDSTParam* Params(int Index);
  const TFDSTParam* Params(int Index) const;
  bool BigEndian() const { return (FHead.State & kFDSTBigEndianFlag) != 0; }

  // The sender's time from tail 1 (0 when its bytes are not a date).
  TDateTime OwnTime() const;

  // Composition, for a sender.
  void ClearData();
  void SetOwnTime(TDateTime Value);
  TFDSTParam* AddParam(uint16_t SensorIndex, uint8_t AParamType);
  void SetNaborData(uint16_t ID, const QByteArray& Data);
  // The whole frame as it goes on the wire: header, tail 1, tail 2.
  QByteArray GetSolidBuffer() const;
  int GetSolidBufferLength() const { return static_cast<int>(kFDSTHeadSize) + FHead.Length1 + FHead.Length2; }

 private:
  friend class TFDSTParam;
  TFDSTHead FHead;
  QByteArray FTail1;
  QByteArray FTail2;
  // A deque, so a parameter AddParam returned stays where it is.
  std::deque<TFDSTParam> FParamList;
  // The value offset of each parameter in tail 2.
  std::vector<int> FOffsets;
};

// Takes bytes as they come off the connection and gives the receipt, then
// whole messages. Holds at most one frame plus what one read brings.
class TFDSTFrameReader {
 public:
  enum TResult { frNeedMore, frMessage, frMalformed };

  void Reset();
  void Feed(const char* Data, size_t Size);
  void Feed(const QByteArray& Data) { Feed(Data.constData(), static_cast<size_t>(Data.size())); }
  // The 4-byte receipt once it has arrived.
  std::optional<uint32_t> TakeReceipt();
  // The next whole frame: frMessage with Message filled, frMalformed with
  // Head and Error filled (its bytes are consumed, the stream stays in step),
  // or frNeedMore.
  TResult Next();
  // Bytes of an unfinished frame are waiting.
  bool Partial() const { return FPos < FBuffer.size(); }
  size_t Buffered() const { return FBuffer.size() - FPos; }

  TFDSTHead Head;
  TFDSTHeadBytes HeadBytes{};
  std::unique_ptr<TFDSTMessage> Message;
  QString Error;

 private:
  void Compact();
  QByteArray FBuffer;
  qsizetype FPos = 0;
};

}  // namespace tavex
