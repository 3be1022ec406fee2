/*
 * Writes a font to a stream as one file image and reads it back in two stages. Saving builds the
 * caps, item slots and password in memory first, because the header before them needs their
 * checksum and the final size. Reading starts with OpenHeaderFromStream, which verifies the image
 * and fills the caps; LoadItemsFromStream then goes over the caps again and builds the items
 * without repeating the size and checksum tests. The clipboard block functions at the end use the
 * same item records, but with no caps or presence bytes around them.
 */
#include "framework/fonts/exfont_file.h"

#include <QBuffer>

#include "framework/streams/stream_primitives.h"
#include "platform/system/ansi_codec.h"

namespace tavex {

// Both texts are exactly 54 bytes, ExFontHeaderTextLength. The writer emits that many bytes
// without a terminator and the reader compares the whole block, so an edited text must keep the
// length.
const char* const ExFontHeaderText = "Extended Graphics Font File - 2.0, (c) TavexSoft, 2003";
const char* const ExFontOldHeaderText = "Extended Graphics Font File - 1.0, (c) Velmorast, 1997";

namespace {

// The smallest item record: version, five caps bytes and an empty description.
constexpr int64_t MinItemRecordSize = 4 + 5 + 4;

// Consumes Width bytes whatever the text length, so the next field stays aligned. Bytes after the
// first zero are dropped.
QString ReadFixedAnsi(QIODevice& S, int Width) {
  QByteArray Bytes(Width, Qt::Uninitialized);
  ReadBuffer(S, Bytes.data(), Width);
  const qsizetype End = Bytes.indexOf('\0');
  return AnsiToString(End < 0 ? Bytes : Bytes.left(End));
}

// Zero-filled after the text; a text that fills the field has no terminator.
void WriteFixedAnsi(QIODevice& S, const QString& Text, int Width) {
  QByteArray Bytes = StringToAnsi(Text).left(Width);
  Bytes.append(QByteArray(Width - Bytes.size(), '\0'));
  WriteBuffer(S, Bytes.constData(), Width);
}

// The fields add up to 4 + 128 + 32 + 64 + 1 + 1 + 2 + 4 + 32 + 4 = 272 bytes; before version 3
// the item number takes one byte, which gives 269. The order must match WriteCaps.
TExFontCaps ReadCaps(QIODevice& S, int32_t Version) {
  TExFontCaps Caps;
  Caps.ExFontType = StreamReadInteger(S);
  Caps.Description = ReadFixedAnsi(S, 128);
  Caps.Copyright = ReadFixedAnsi(S, 32);
  Caps.Author = ReadFixedAnsi(S, 64);
  Caps.Day = StreamReadByte(S);
  Caps.Month = StreamReadByte(S);
  Caps.Year = StreamReadWord(S);
  Caps.SymbolNumber = Version >= 3 ? StreamReadInteger(S) : StreamReadByte(S);
  for (auto& Word : Caps.SymbolMask_) Word = StreamReadCardinal(S);
  Caps.Flag = StreamReadInteger(S);
  return Caps;
}

void WriteCaps(QIODevice& S, const TExFontCaps& Caps) {
  StreamWriteInteger(S, Caps.ExFontType);
  WriteFixedAnsi(S, Caps.Description, 128);
  WriteFixedAnsi(S, Caps.Copyright, 32);
  WriteFixedAnsi(S, Caps.Author, 64);
  StreamWriteByte(S, Caps.Day);
  StreamWriteByte(S, Caps.Month);
  StreamWriteSmallint(S, static_cast<int16_t>(Caps.Year));
  StreamWriteInteger(S, Caps.SymbolNumber);
  for (uint32_t Word : Caps.SymbolMask_) StreamWriteCardinal(S, Word);
  StreamWriteInteger(S, Caps.Flag);
}

int32_t ReadFileVersion(QIODevice& S) {
  int32_t Version = 0;
  StreamReadVersion(S, Version, ExFontFileVersion, QStringLiteral("Ех-шрифт"));
  return Version;
}

}  // namespace

// Offset 66 is 54 + 4 + 4 + 4, just past the checksum field, so the size, version and checksum do
// not affect the sum. An image of 73 bytes adds the word at 66 and leaves out bytes 70 to 72.
uint32_t ExFontChecksum(const QByteArray& FileImage) {
  uint32_t Sum = 0;
  const auto* Bytes = reinterpret_cast<const uint8_t*>(FileImage.constData());
  for (qsizetype i = ExFontChecksumStart; i + 4 <= FileImage.size(); i += 4)
    Sum += uint32_t(Bytes[i]) | uint32_t(Bytes[i + 1]) << 8 | uint32_t(Bytes[i + 2]) << 16 | uint32_t(Bytes[i + 3]) << 24;
  return Sum;
}

// Recomputes the flag, mask and last item number in FCaps from Items, so values set there
// beforehand are overwritten.
void TExFont::SaveToStream(QIODevice& S) {
  // The items are in memory while they are written.
  FCaps.Flag = 1;
  FCaps.SymbolMask_.fill(0);
  FCaps.SymbolNumber = 0;
  for (int i = 0; i < ItemCount(); ++i)
    if (Items[i]) {
      // Item 37 sets bit 5 of word 1. Items from 256 on have no bit and are recorded by their
      // presence byte alone.
      if (i < 256) FCaps.SymbolMask_[i / 32] |= 1u << (i % 32);
      FCaps.SymbolNumber = i;
    }

  QBuffer Body;
  Body.open(QIODevice::ReadWrite);
  WriteCaps(Body, FCaps);
  StreamWriteInteger(Body, ItemCount());
  for (const auto& Item : Items) {
    StreamWriteBoolean(Body, Item != nullptr);
    if (Item) Item->SaveToStream(Body);
  }
  StreamWriteString(Body, Password);

  // The checksum starts at offset 66, which is the body's start: its words
  // are those of the file.
  const QByteArray& Bytes = Body.data();
  // The zero bytes stand where the header will be, so that ExFontChecksum can use file offsets.
  QByteArray Image(ExFontChecksumStart, '\0');
  Image.append(Bytes);
  const uint32_t Checksum = ExFontChecksum(Image);

  S.seek(0);
  WriteBuffer(S, ExFontHeaderText, ExFontHeaderTextLength);
  StreamWriteInteger(S, 280);  // the size goes here once it is known
  StreamWriteInteger(S, ExFontFileVersion);
  StreamWriteCardinal(S, Checksum);
  WriteBuffer(S, Bytes.constData(), Bytes.size());
  const qint64 Size = S.pos();
  S.seek(ExFontHeaderTextLength);
  StreamWriteInteger(S, static_cast<int32_t>(Size));
  // Leaves the stream at the end of the image, not after the patched size field.
  S.seek(Size);
}

void TExFont::OpenHeaderFromStream(QIODevice& S) {
  S.seek(0);
  QByteArray Text(ExFontHeaderTextLength, Qt::Uninitialized);
  ReadBuffer(S, Text.data(), ExFontHeaderTextLength);
  if (Text != QByteArray(ExFontHeaderText) && Text != QByteArray(ExFontOldHeaderText))
    throw EExFontFileError(QStringLiteral("Неверный формат файла"));
  if (StreamReadInteger(S) != S.size()) throw EExFontFileError(QStringLiteral("Файл испорчен (изменен размер)"));
  const int32_t Version = ReadFileVersion(S);
  const uint32_t Checksum = StreamReadCardinal(S);
  // The sum works on file offsets, so the image is read again from its first byte.
  S.seek(0);
  if (ExFontChecksum(S.readAll()) != Checksum)
    throw EExFontFileError(QStringLiteral("Файл испорчен (неправильная контрольная сумма)"));
  S.seek(ExFontChecksumStart);
  // Reached after all the checks, so a rejected file leaves FCaps untouched. The stored flag is
  // replaced by 0 because no items are loaded yet.
  FCaps = ReadCaps(S, Version);
  FCaps.Flag = 0;
  this->Version = Version;
}

// Everything is read into locals and moved into the members at the end; assigning a member earlier
// would leave a half-loaded font when a later read throws.
void TExFont::LoadItemsFromStream(QIODevice& S) {
  S.seek(ExFontHeaderTextLength + 4);
  const int32_t Version = ReadFileVersion(S);
  S.seek(ExFontChecksumStart);
  TExFontCaps Caps = ReadCaps(S, Version);
  const int32_t Type = Caps.ExFontType;
  std::vector<std::unique_ptr<TExFontItem>> Slots;
  if (Version >= 3) {
    const int32_t Count = StreamReadInteger(S);
    CheckStreamCount(S, Count, 1);  // every slot has its presence byte
    Slots.resize(Count);
    for (auto& Slot : Slots)
      if (StreamReadBoolean(S)) Slot = TExFontItem::CreateFromStream(Handle, S, Type);
  } else {
    // One record for every set bit of the mask, in item order.
    Slots.resize(256);
    for (int i = 0; i < 256; ++i)
      if (Caps.SymbolMask_[i / 32] & (1u << (i % 32))) Slots[i] = TExFontItem::CreateFromStream(Handle, S, Type);
    while (!Slots.empty() && !Slots.back()) Slots.pop_back();
    // Derived from the trimmed slots, not from the file: with 40 as the highest set bit there are
    // 41 slots and the number is 40.
    Caps.SymbolNumber = Slots.empty() ? 0 : static_cast<int32_t>(Slots.size()) - 1;
  }
  QString StoredPassword;
  // Version 1 has no password field, so the string stays empty and the font is unlocked.
  if (Version >= 2) StoredPassword = StreamReadString(S);
  Caps.Flag = 1;
  FCaps = std::move(Caps);
  Items = std::move(Slots);
  Password = StoredPassword;
}

// There is no presence byte here, so each pointer must be non-null.
void WriteExFontItemsBlock(QIODevice& S, const std::vector<TExFontItem*>& Items) {
  StreamWriteInteger(S, static_cast<int32_t>(Items.size()));
  for (TExFontItem* Item : Items) Item->SaveToStream(S);
}

std::vector<std::unique_ptr<TExFontItem>> ReadExFontItemsBlock(QIODevice& S, HExFont AExfont, int32_t ExFontType) {
  const int32_t Count = StreamReadInteger(S);
  // The count is checked against the smallest possible record, 13 bytes, before it is used to
  // reserve memory.
  CheckStreamCount(S, Count, MinItemRecordSize);
  std::vector<std::unique_ptr<TExFontItem>> Items;
  Items.reserve(Count);
  for (int32_t i = 0; i < Count; ++i) Items.push_back(TExFontItem::CreateFromStream(AExfont, S, ExFontType));
  return Items;
}

}  // namespace tavex
