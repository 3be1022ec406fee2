/*
 * Writes composite values into a memory stream in one of three formats, destroys the writer, opens
 * the same memory again and compares what comes back. The fixture keeps the memory in FMemory so
 * that it outlives the streams opened on it; a test has to call NewStream before Reopen. Besides
 * the values, the test checks which items exist, since values equal to their defaults are left out
 * and rejected variants must leave no trace. The body runs once for each format, with the XML case
 * differing for raw bytes.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_binary.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/property_stream_xml.h"

namespace tavex {
namespace {

// Each format over a memory stream, written, then read back from the start.
class CompositeItems : public ::testing::TestWithParam<TPropertyStreamClass> {
 protected:
  std::unique_ptr<TPropertyStream> NewStream() {
    FMemory = CreateMemoryIStream();
    return OpenPropertyStreamOnIStream(FMemory, QString(), false, GetParam());
  }
  std::unique_ptr<TPropertyStream> Reopen(std::unique_ptr<TPropertyStream> Written) {
    // The writer has to go first: its destructor closes the open directories and so completes what
    // they hold. The new stream is then opened from position 0.
    Written.reset();
    FMemory->Seek(0, STREAM_SEEK_SET, nullptr);
    return OpenPropertyStreamOnIStream(FMemory, QString(), false, GetParam());
  }
  ComPtr<IStream> FMemory;
};

TEST_P(CompositeItems, ValuesRoundTrip) {
  auto s = NewStream();
  const QStringList lines = {QStringLiteral("a"), QString(), QStringLiteral("c")};
  TPropertyFont arial;
  TPropertyFont bold{QStringLiteral("Times New Roman"), 12, 0xFF, 1 | 4, 204};
  // As UTF-16 units these are U+0001, U+0000 and U+FEFF, the first two of which XML text cannot
  // hold.
  const QByteArray bytes("\x01\x00\x00\x00\xFF\xFE", 6);
  s->WriteStrings(QStringLiteral("lines"), &lines);
  s->WriteFont(QStringLiteral("arial"), &arial);
  s->WriteFont(QStringLiteral("bold"), &bold);
  s->WritePoint(QStringLiteral("pt"), {3, -4});
  s->WriteModelPoint(QStringLiteral("mp"), {1.5, 2.5});
  s->WritePoint3D(QStringLiteral("p3"), {1, 2, 3});
  s->WriteSinglePoint3D(QStringLiteral("s3"), {1.5f, 2, 3});
  s->WriteDoublePoint3D(QStringLiteral("d3"), {4, 5, 6});
  s->WriteXYM(QStringLiteral("xym"), 1, 2, 3);
  // Written as an integer beyond a byte's range; ReadByte below keeps 300 - 256 = 44.
  s->WriteInteger(QStringLiteral("byte"), 300, 0);
  s->WriteVariant(QStringLiteral("zero"), TVariant(int32_t(0)));
  s->WriteVariant(QStringLiteral("empty"), TVariant());
  s->WriteVariant(QStringLiteral("text"), TVariant(QStringLiteral("Ток")));
  s->WriteVariant(QStringLiteral("real"), TVariant(2.75));
  s->WriteVariant(QStringLiteral("flag"), TVariant(true));
  const bool xml = GetParam() == &TPropertyStreamXML::Format;
  if (xml)  // XML cannot hold the control characters such text may have
    EXPECT_THROW(s->WriteVariant(QStringLiteral("bytes"), TVariant::FromBytes(bytes)), EPropertyStream);
  else
    s->WriteVariant(QStringLiteral("bytes"), TVariant::FromBytes(bytes));
  s->WriteVariant(QStringLiteral("textbytes"), TVariant::FromBytes(QByteArray("A\x00\x42\x04", 4)));
  // Three bytes do not make whole UTF-16 units; the refusal comes before the type item is written.
  EXPECT_THROW(s->WriteVariant(QStringLiteral("odd"), TVariant::FromBytes(QByteArray("abc"))), EPropertyStream);
  QBuffer object;
  object.setData(QByteArray("stream content"));
  s->WriteStream(QStringLiteral("object"), &object);
  s->CreateDirFmt(QStringLiteral("Item_%1_%2"), {QStringLiteral("7"), QStringLiteral("x")});
  // Back to the root, where the existence checks below look for their items.
  s->Close();
  EXPECT_TRUE(s->ItemExists(QStringLiteral("zero_VarDataType")));
  // Zero equals the default of the integer item, so the type item alone stands for it; the empty
  // variant leaves neither.
  EXPECT_FALSE(s->ItemExists(QStringLiteral("zero")));
  EXPECT_FALSE(s->ItemExists(QStringLiteral("empty_VarDataType")));
  EXPECT_FALSE(s->ItemExists(QStringLiteral("odd_VarDataType")));
  EXPECT_EQ(s->ItemExists(QStringLiteral("bytes_VarDataType")), !xml);

  s = Reopen(std::move(s));
  // The old line must vanish, and the later read of an absent list must empty the result again.
  QStringList back = {QStringLiteral("old")};
  ASSERT_TRUE(s->ReadStrings(QStringLiteral("lines"), &back));
  EXPECT_EQ(back, lines);
  EXPECT_FALSE(s->ReadStrings(QStringLiteral("missing"), &back));
  EXPECT_TRUE(back.isEmpty());
  ASSERT_TRUE(s->OpenDir(QStringLiteral("lines")));
  // The empty second line has no item of its own; Count restores it.
  EXPECT_FALSE(s->ItemExists(QStringLiteral("Value_1")));
  s->Close();
  TPropertyFont f{QStringLiteral("x"), 1, 1, 1, 1};
  ASSERT_TRUE(s->ReadFont(QStringLiteral("arial"), &f));
  EXPECT_EQ(f, arial);
  ASSERT_TRUE(s->OpenDir(QStringLiteral("arial")));
  // A font of default values leaves an empty directory; ReadFont fills the fields from the same
  // defaults.
  EXPECT_EQ(s->Count(), 0);
  s->Close();
  ASSERT_TRUE(s->ReadFont(QStringLiteral("bold"), &f));
  EXPECT_EQ(f, bold);
  EXPECT_EQ(s->ReadPoint(QStringLiteral("pt")), (TPoint{3, -4}));
  EXPECT_EQ(s->ReadModelPoint(QStringLiteral("mp")).Y, 2.5);
  EXPECT_EQ(s->ReadModelPoint(QStringLiteral("none"), {7, 8}).X, 7);
  EXPECT_EQ(s->ReadPoint3D(QStringLiteral("p3")), (TIntegerPoint3D{1, 2, 3}));
  EXPECT_EQ(s->ReadSinglePoint3D(QStringLiteral("s3")).X, 1.5f);
  EXPECT_EQ(s->ReadDoublePoint3D(QStringLiteral("d3")).Z, 6);
  // z starts at 9 to show that the stored 0 overwrites it.
  double x = 0, y = 0, z = 9, m = 0;
  ASSERT_TRUE(s->ReadXYZM(QStringLiteral("xym"), x, y, z, m));
  EXPECT_EQ(z, 0);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(s->ReadByte(QStringLiteral("byte"), 0), 44);
  const TVariant zero = s->ReadVariant(QStringLiteral("zero"));
  EXPECT_EQ(zero.VarType(), varInteger);
  EXPECT_EQ(zero.ToInteger(), 0);
  EXPECT_TRUE(s->ReadVariant(QStringLiteral("empty")).IsEmpty());
  EXPECT_EQ(s->ReadVariant(QStringLiteral("text")).ToString(), QStringLiteral("Ток"));
  EXPECT_EQ(s->ReadVariant(QStringLiteral("real")).ToDouble(), 2.75);
  EXPECT_TRUE(s->ReadVariant(QStringLiteral("flag")).ToBoolean());
  if (!xml) {
    const TVariant b = s->ReadVariant(QStringLiteral("bytes"));
    EXPECT_EQ(b.VarType(), varArray | varByte);
    EXPECT_EQ(b.ToBytes().toHex(), bytes.toHex());
  }
  EXPECT_EQ(s->ReadVariant(QStringLiteral("textbytes")).ToBytes(), QByteArray("A\x00\x42\x04", 4));
  QBuffer target;
  target.open(QIODevice::ReadWrite);
  EXPECT_TRUE(s->ReadStream(QStringLiteral("object"), &target));
  EXPECT_EQ(target.data(), QByteArray("stream content"));
  EXPECT_THROW(s->ReadStream(QStringLiteral("object"), nullptr), EPropertyStream);
  EXPECT_TRUE(s->OpenDirFmt(QStringLiteral("Item_%1_%2"), {QStringLiteral("7"), QStringLiteral("x")}));
}

// The first 15 characters, TPropertyStream, are cut from the class name, so TPropertyStreamOld
// gives Old; the test name falls back to Old when nothing remains.
INSTANTIATE_TEST_SUITE_P(Formats, CompositeItems,
                         ::testing::Values(&TPropertyStreamOld::Format, &TPropertyStreamBinary::Format,
                                           &TPropertyStreamXML::Format),
                         [](const auto& info) { return info.param->ClassName.mid(15).isEmpty() ? QStringLiteral("Old").toStdString() : info.param->ClassName.mid(15).toStdString(); });

}  // namespace
}  // namespace tavex
