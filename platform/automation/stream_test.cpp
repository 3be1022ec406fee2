/*
 * Runs one contract over a memory stream, a QBuffer and a file, then checks who deletes the device
 * and how file streams treat modes, errors and locks. The contract is one chain of steps, each
 * building on the bytes and position left by the last. File tests work in a temporary folder and
 * use inner scopes to close a stream, and so drop its lock, before the next one opens.
 */
#include "platform/automation/stream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

namespace tavex {
namespace {

// Leaves the position at the end, so a kept position must be checked before calling this. The size
// is cut to 32 bits for Read, which suits small test data.
QByteArray ReadWholeIStream(IStream* s) {
  uint64_t size = 0;
  EXPECT_EQ(s->GetSize(&size), S_OK);
  EXPECT_EQ(s->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  uint32_t read = 0;
  EXPECT_EQ(s->Read(bytes.data(), static_cast<uint32_t>(size), &read), S_OK);
  EXPECT_EQ(read, size);
  return bytes;
}

// The same contract for every IStream: seek origins, a gap of zeros after a
// seek beyond the end, short reads at the end, truncation keeping the position.
void CheckStreamContract(IStream* s, bool Buffer = false) {
  // The stream must arrive empty and at position 0, since the numbers below are absolute.
  uint32_t n = 0;
  ASSERT_EQ(s->Write("abcdef", 6, &n), S_OK);
  EXPECT_EQ(n, 6u);
  uint64_t pos = 0;
  // From the end, 6 - 2 = 4; then 4 - 1 = 3, which leaves "def" for a read that asks for 8.
  EXPECT_EQ(s->Seek(-2, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(s->Seek(-1, STREAM_SEEK_CUR, &pos), S_OK);
  EXPECT_EQ(pos, 3u);
  char buf[8] = {};
  EXPECT_EQ(s->Read(buf, 8, &n), S_OK);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(QByteArray(buf, 3), "def");
  // Before the start: refused, position unchanged.
  EXPECT_EQ(s->Seek(-10, STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
  // A move of 0 from the current position is how the position is queried; 6 shows that the refused
  // seek changed nothing.
  EXPECT_EQ(s->Seek(0, STREAM_SEEK_CUR, &pos), S_OK);
  EXPECT_EQ(pos, 6u);
  // 7 is none of the three origins.
  EXPECT_EQ(s->Seek(0, 7, &pos), STG_E_INVALIDFUNCTION);
  // Beyond the end, then write: the gap reads as zeros.
  EXPECT_EQ(s->Seek(8, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(s->Write("Z", 1, nullptr), S_OK);
  // The length 9 is given because the literal contains zeros, at which a plain conversion would
  // stop.
  EXPECT_EQ(ReadWholeIStream(s), QByteArray("abcdef\0\0Z", 9));
  // Truncate and extend, position kept.
  EXPECT_EQ(s->Seek(5, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(s->SetSize(2), S_OK);
  EXPECT_EQ(s->Seek(0, STREAM_SEEK_CUR, &pos), S_OK);
  EXPECT_EQ(pos, Buffer ? 2u : 5u);
  // The two new bytes must be zeros, not the "cd" that was cut off before.
  EXPECT_EQ(s->SetSize(4), S_OK);
  EXPECT_EQ(ReadWholeIStream(s), QByteArray("ab\0\0", 4));
  // 64-bit positions (a buffer would fill the gap at once, so not there).
  if (Buffer) return;
  // The low 32 bits of this position are all 0, so any narrowing to 32 bits would show up as
  // position 0.
  EXPECT_EQ(s->Seek(int64_t(5) << 32, STREAM_SEEK_SET, &pos), S_OK);
  EXPECT_EQ(pos, uint64_t(5) << 32);
}

TEST(IStream, MemoryStreamKeepsTheContract) {
  ComPtr<IStream> s = CreateMemoryIStream();
  CheckStreamContract(s.get());
  ComPtr<IStream> filled = CreateMemoryIStream(QByteArray("xyz"));
  EXPECT_EQ(ReadWholeIStream(filled.get()), "xyz");
}

TEST(IStream, AdaptersOverBufferAndFileKeepTheContract) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  ComPtr<IStream> overBuffer = CreateStreamAdapter(&buffer);
  CheckStreamContract(overBuffer.get(), true);

  QTemporaryDir dir;
  auto* file = new QFile(dir.filePath("a.bin"));
  ASSERT_TRUE(file->open(QIODevice::ReadWrite));
  // QPointer becomes null when its QObject is deleted, so the deletion can be seen without
  // touching the old pointer.
  QPointer<QFile> watch(file);
  {
    ComPtr<IStream> overFile = CreateStreamAdapter(file, soOwned);
    CheckStreamContract(overFile.get());
    // The temporary pointer gives its reference back at the end of the statement, so the adapter
    // still dies with the scope.
    EXPECT_TRUE(overFile.As<IUnknown>());
  }
  EXPECT_TRUE(watch.isNull());  // the owning adapter deleted the file object
  // Four bytes come from the last SetSize; the far seek after it wrote nothing and did not
  // lengthen the file.
  EXPECT_EQ(QFileInfo(dir.filePath("a.bin")).size(), 4);
}

TEST(IStream, BorrowedAdapterLeavesTheDeviceAlive) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  {
    ComPtr<IStream> s = CreateStreamAdapter(&buffer, soReference);
    s->Write("q", 1, nullptr);
  }
  EXPECT_EQ(buffer.data(), "q");
  EXPECT_TRUE(buffer.isOpen());
}

TEST(FileStream, CreateReadAndTheAccessBits) {
  QTemporaryDir dir;
  const QString name = dir.filePath("f.dat");
  {
    TFileStream f(name, fmCreate);
    WriteBuffer(f, "hello", 5);
  }
  {
    TFileStream f(name, fmOpenRead | fmShareDenyNone);
    char buf[5];
    ReadBuffer(f, buf, 5);
    EXPECT_EQ(QByteArray(buf, 5), "hello");
    // All five bytes are consumed, so even one more is a short read.
    EXPECT_THROW(ReadBuffer(f, buf, 1), EReadError);
    EXPECT_THROW(WriteBuffer(f, "x", 1), EWriteError);
  }
  {
    TFileStream f(name, fmCreate);  // recreating empties the file
    EXPECT_EQ(f.size(), 0);
  }
  try {
    TFileStream f(dir.filePath("missing"), fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Невозможно открыть файл \"")));
  }
  EXPECT_THROW(TFileStream(dir.filePath("no/such/dir"), fmCreate), EFCreateError);
  // Access 3 lies above the highest valid value, 2, and fails although the file exists.
  EXPECT_THROW(TFileStream(name, 3), EFOpenError);
}

TEST(FileStream, SharingBitsKeepOthersOut) {
  QTemporaryDir dir;
  const QString name = dir.filePath("s.dat");
  { TFileStream f(name, fmCreate); }

  // Held is opened first and stays open while Asked is tried.
  struct Case {
    uint16_t Held, Asked;
    bool Opens;
  } cases[] = {
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, true},
      {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyWrite, false},
      {fmOpenRead | fmShareDenyWrite, fmCreate, false},
      {fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
      {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
      {fmOpenReadWrite | fmShareDenyWrite, fmOpenRead | fmShareDenyNone, false},
      {fmOpenReadWrite | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, false},
      {fmCreate, fmOpenRead | fmShareDenyNone, false},
  };
  for (const Case& c : cases) {
    // Destroyed at the end of each round, so no lock carries over into the next case.
    TFileStream held(name, c.Held);
    bool opened = true;
    try {
      TFileStream other(name, c.Asked);
    } catch (const EStreamError& e) {
      opened = false;
      EXPECT_TRUE(e.Message().contains(SharingViolationText())) << e.what();
    }
    EXPECT_EQ(opened, c.Opens) << std::hex << c.Held << " then " << c.Asked;
  }
  // Closing releases the lock.
  { TFileStream f(name, fmOpenRead | fmShareExclusive); }
  TFileStream again(name, fmCreate);
}

}  // namespace
}  // namespace tavex
