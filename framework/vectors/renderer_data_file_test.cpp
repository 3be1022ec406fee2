#include "framework/vectors/renderer_data_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "framework/streams/stream_primitives.h"
#include "framework/vectors/vectors_test_support.h"

namespace tavex::vectortest {
namespace renderer_data_file_test {

constexpr TGUID kId = "{0F2C4B6A-1D3E-4A5B-8C7D-9E0F1A2B3C4D}"_guid;
constexpr TGUID kOtherId = "{1F2C4B6A-1D3E-4A5B-8C7D-9E0F1A2B3C4D}"_guid;

// A layer over a small data file with two kinds: kind 0 with a byte
// renderer and the base renderer, kind 1 (handed out as copies) with a byte
// renderer of 2 bytes.
class RenderersDataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRenderers();
    ASSERT_TRUE(Dir.isValid());
    LayerFile = Dir.filePath(QStringLiteral("roads.tst"));
    WriteLayerFile("layer data");
    Composition = std::make_unique<TVectorComposition>();
    Layer = NewLayer<TTestVectorLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
    Layer->OpenClient(LayerFile);
    for (int i = 0; i < 3; ++i) Layer->AddFigure(0, {double(i), 1, double(i) + 1, 0});
    for (int i = 0; i < 2; ++i) Layer->AddFigure(1, {double(i), 3, double(i) + 1, 2});
    Layer->KindRenderers(0).AddDefault();
    Layer->KindRenderers(0).Add(&TByteRenderer::ClassInfo);
    static_cast<TByteRenderer*>(Layer->KindRenderers(1).Add(&TByteRenderer::ClassInfo))->Resize(2);
    for (int Kind : {0, 1})
      for (int i = 0; i < Layer->GetRendererCount(Kind); ++i) Layer->GetRenderer(Kind, i)->NeedFigureData();
  }
  void TearDown() override {
    Composition.reset();
    StopRenderers();
  }
  void WriteLayerFile(const QByteArray& Bytes) {
    QFile F(LayerFile);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
  }
  TByteRenderer* Bytes0() { return static_cast<TByteRenderer*>(Layer->GetRenderer(0, 0)); }
  // Clears the renderers' figure data, so a load shows what it read.
  void ClearBlocks() {
    for (auto& [F, B] : Layer->Blocks) std::fill(B.begin(), B.end(), 0xEE);
    for (int Kind : {0, 1})
      for (int i = 0; i < Layer->GetRendererCount(Kind); ++i) Layer->GetRenderer(Kind, i)->InvalidateFigureData();
  }
  uint8_t Block(int Index, int Byte) { return Layer->Blocks[Layer->All[size_t(Index)]][size_t(Byte)]; }
  QString Save(QString Name = QString(), bool* Changed = nullptr, QString* Error = nullptr) {
    const bool C = Layer->SaveRenderersDataToFile(LayerFile, Name, kId, {0, 1}, Error);
    if (Changed) *Changed = C;
    return Name;
  }

  QTemporaryDir Dir;
  QString LayerFile;
  std::unique_ptr<TVectorComposition> Composition;
  TTestVectorLayer* Layer = nullptr;
};

TEST_F(RenderersDataFile, WrittenHeaderReadsBackWithPythonStruct) {
  bool Changed = false;
  const QString Name = Save(QString(), &Changed);
  EXPECT_TRUE(Changed);
  EXPECT_EQ(Name, QStringLiteral("roads.RN1"));
  const QString Script = QStringLiteral(
      "import struct,sys\n"
      "d=open(sys.argv[1],'rb').read()\n"
      "n,=struct.unpack_from('<i',d,0)\n"
      "sig=d[4:4+n].decode()\n"
      "ver,=struct.unpack_from('<i',d,4+n)\n"
      "guid=d[8+n:24+n]\n"
      "t,size=struct.unpack_from('<di',d,24+n)\n"
      "figs,rends=struct.unpack_from('<ii',d,36+n)\n"
      "print(sig,ver,guid.hex(),size,figs,rends)\n");
  QProcess Py;
  Py.start(QStringLiteral("python3"), {QStringLiteral("-c"), Script, Dir.filePath(Name)});
  ASSERT_TRUE(Py.waitForFinished(-1));
  const QString Out = QString::fromUtf8(Py.readAllStandardOutput()).trimmed();
  const QByteArray Guid(reinterpret_cast<const char*>(&kId), 16);
  EXPECT_EQ(Out, QStringLiteral("TavexGIS Renderers Data 4 %1 10 3 2").arg(QString::fromLatin1(Guid.toHex())));
}

TEST_F(RenderersDataFile, LoadsBackIntoTheRenderers) {
  const QString Name = Save();
  ClearBlocks();
  EXPECT_TRUE(Layer->LoadRenderersDataFromFile(LayerFile, Name, kId, {0, 1}));
  EXPECT_TRUE(Bytes0()->ValidFigureData());
  EXPECT_EQ(Block(1, 0), 1);  // tag 1, byte 0
  EXPECT_EQ(Block(2, 3), 5);  // tag 2, byte 3
  EXPECT_EQ(Block(4, 1), 5);  // kind 1: tag 4, byte 1
  EXPECT_EQ(Block(4, 2), 0xEE);  // its renderer keeps 2 bytes only
}

TEST_F(RenderersDataFile, RefusesAnotherLayerFileStateOrIdentifier) {
  const QString Name = Save();
  ClearBlocks();
  EXPECT_FALSE(Layer->LoadRenderersDataFromFile(LayerFile, Name, kOtherId, {0, 1}));
  WriteLayerFile("layer data, touched");
  EXPECT_FALSE(Layer->LoadRenderersDataFromFile(LayerFile, Name, kId, {0, 1}));
  EXPECT_FALSE(Bytes0()->ValidFigureData());
  EXPECT_EQ(Block(1, 0), 0xEE);
}

TEST_F(RenderersDataFile, OlderAndNewerVersions) {
  // Version 1: no stamp and no renderer bytes; accepted for any layer file.
  {
    QFile F(Dir.filePath(QStringLiteral("old.R10")));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    StreamWriteSignature(F, QStringLiteral("Torvink Renderers Data File"));
    StreamWriteInteger(F, 1);
    F.write(reinterpret_cast<const char*>(&kId), 16);
    StreamWriteInteger(F, 3);  // kind 0: three figures, two renderers
    StreamWriteInteger(F, 1);
    for (int i = 0; i < 3; ++i) StreamWriteInteger(F, 0x04030201 * (i + 1));
    StreamWriteInteger(F, 1);  // the base renderer: version only
  }
  ClearBlocks();
  EXPECT_TRUE(Layer->LoadRenderersDataFromFile(LayerFile, QStringLiteral("old.R10"), kId, {0}));
  EXPECT_EQ(Block(1, 0), 2);
  // Version 5 is refused without raising.
  {
    QFile F(Dir.filePath(QStringLiteral("new.dat")));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    StreamWriteSignature(F, QStringLiteral("TavexGIS Renderers Data"));
    StreamWriteInteger(F, 5);
  }
  EXPECT_FALSE(Layer->LoadRenderersDataFromFile(LayerFile, QStringLiteral("new.dat"), kId, {0}));
}

TEST_F(RenderersDataFile, FreeNamesAndExplicitNames) {
  for (int j = 1; j <= 10; ++j) {
    QFile F(Dir.filePath(j < 10 ? QStringLiteral("roads.RN%1").arg(j) : QStringLiteral("roads.R%1").arg(j)));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(Save(), QStringLiteral("roads.R11"));
  // A given name keeps only its file-name part, in the layer file's folder;
  // the second save under the same name answers "unchanged".
  bool Changed = false;
  EXPECT_EQ(Save(QStringLiteral("/elsewhere/mine.dat"), &Changed), QStringLiteral("mine.dat"));
  EXPECT_TRUE(Changed);
  EXPECT_TRUE(QFile::exists(Dir.filePath(QStringLiteral("mine.dat"))));
  QString Error;
  EXPECT_EQ(Save(QStringLiteral("mine.dat"), &Changed, &Error), QStringLiteral("mine.dat"));
  EXPECT_FALSE(Changed);
  EXPECT_TRUE(Error.isEmpty());
  EXPECT_EQ(RenderersDataFileTarget(QStringLiteral("/d/noext"), QString()), QStringLiteral("/d/noextRN1"));
}

TEST_F(RenderersDataFile, AChangedRendererListSkipsRecordsInsteadOfMisreading) {
  const QString Name = Save();
  ClearBlocks();
  // A renderer added in front: the stored records no longer line up.
  Layer->KindRenderers(0).Add(&TByteRenderer::ClassInfo);
  EXPECT_TRUE(Layer->LoadRenderersDataFromFile(LayerFile, Name, kId, {0, 1}));
  // Stored slot 0 (a byte renderer) is read by the new slot 0, of the same
  // class and record size; stored slot 1 (the base renderer) does not match
  // the byte renderer now there, which skips it and stays invalid.
  EXPECT_EQ(Block(1, 0), 1);
  EXPECT_TRUE(Layer->GetRenderer(0, 0)->ValidFigureData());
  EXPECT_FALSE(Layer->GetRenderer(0, 1)->ValidFigureData());
  // A renderer whose record size changed skips its record.
  ClearBlocks();
  static_cast<TByteRenderer*>(Layer->GetRenderer(1, 0))->Resize(3);
  EXPECT_TRUE(Layer->LoadRenderersDataFromFile(LayerFile, Name, kId, {0, 1}));
  EXPECT_FALSE(Layer->GetRenderer(1, 0)->ValidFigureData());
  EXPECT_TRUE(Layer->GetRenderer(0, 0)->ValidFigureData());
  EXPECT_EQ(Block(4, 0), 0xEE);
}

TEST_F(RenderersDataFile, AFailedLoadInvalidatesEveryRenderer) {
  const QString Name = Save();
  ClearBlocks();
  // Kind 1 has another figure count now: kind 0 was read before the refusal.
  Layer->AddFigure(1, {9, 9, 10, 8});
  EXPECT_FALSE(Layer->LoadRenderersDataFromFile(LayerFile, Name, kId, {0, 1}));
  EXPECT_FALSE(Bytes0()->ValidFigureData());
  EXPECT_FALSE(Layer->GetRenderer(0, 1)->ValidFigureData());
}

TEST_F(RenderersDataFile, AWriteFailingHalfwayLeavesTheOldFile) {
  const QString Name = Save(QStringLiteral("keep.dat"));
  const QStringList FilesBefore = QDir(Dir.path()).entryList(QDir::Files);
  QFile Old(Dir.filePath(Name));
  ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
  const QByteArray Before = Old.readAll();
  Old.close();
  Bytes0()->FailOnSave = true;
  bool Changed = true;
  QString Error;
  Save(QStringLiteral("keep.dat"), &Changed, &Error);
  EXPECT_FALSE(Changed);
  EXPECT_EQ(Error, QStringLiteral("диск заполнен"));
  ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
  EXPECT_EQ(Old.readAll(), Before);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), FilesBefore);  // no temporary left
}

TEST_F(RenderersDataFile, DamagedFilesAreRefusedNotRead) {
  const QString Name = Save();
  QFile F(Dir.filePath(Name));
  ASSERT_TRUE(F.open(QIODevice::ReadOnly));
  const QByteArray Whole = F.readAll();
  F.close();
  // Every truncation of the file is refused.
  for (int Cut = 0; Cut < Whole.size(); Cut += 3) {
    QFile T(Dir.filePath(QStringLiteral("cut.dat")));
    ASSERT_TRUE(T.open(QIODevice::WriteOnly));
    T.write(Whole.left(Cut));
    T.close();
    EXPECT_FALSE(Layer->LoadRenderersDataFromFile(LayerFile, QStringLiteral("cut.dat"), kId, {0, 1})) << Cut;
  }
  // A layer without a data client neither writes nor reads.
  TTestVectorLayer* Bare = NewLayer<TTestVectorLayer>(Composition->ActivePage(), Composition->ActivePage()->Layers());
  QString None;
  EXPECT_FALSE(Bare->SaveRenderersDataToFile(LayerFile, None, kId, {0}));
  EXPECT_FALSE(Bare->LoadRenderersDataFromFile(LayerFile, Name, kId, {0}));
}

}  // namespace renderer_data_file_test
}  // namespace tavex::vectortest
