/*
 * Tests what property stream formats have in common, driven through a small format that keeps its
 * items in maps. Reads and writes go to the directory at the end of a path: creating or opening a
 * directory makes the path longer, closing makes it shorter. The first tests write items and check
 * them through the shared calls for doubles, rectangles, copying, enumeration and info blocks. The
 * registry tests pass the format's descriptor to the detecting and opening functions, which use
 * its check and its factory. The check depends on the position of the IStream and puts it back,
 * and several tests rely on that.
 */
#include "framework/streams/property_stream.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QVariantList>
#include <cmath>
#include <map>

#include "framework/streams/graphics.h"

namespace tavex {
namespace {

// A format kept in memory (a tree of maps), enough to drive the contract's
// shared parts: defaults, copying, enumeration, the binary records and the
// registry. Its data in the IStream is the word "FAKE" and nothing else.
class TFakeStream : public TDirectAccessPropertyStream {
 public:
  // Declared ahead because an item holds a pointer to a directory while a directory holds items by
  // value. A shared_ptr member may name a type that is not complete yet.
  struct TDir;
  // One record serves every kind: numbers, texts and points use Values, pictures and binary data
  // use Bytes, directories use Sub. Kind tells which of them counts.
  struct TItem {
    uint8_t Kind = 0;
    // Coordinates come first and an id comes last, so a point with id 7 at (1, 2) is kept as 1, 2,
    // 7.
    QVariantList Values;
    QByteArray Bytes;
    std::shared_ptr<TDir> Sub;
  };
  struct TDir {
    // The map sorts by name, so enumeration gives alphabetical order whatever the order of
    // writing, and a name can occur only once in a directory.
    std::map<QString, TItem> Items;
  };

  // OpenRoot has to run before any item is touched, because Cur() takes the last entry of FPath
  // and that path starts out empty. FRoot already exists here, since its initializer runs before
  // the constructor body.
  TFakeStream(const ComPtr<IStream>& Stream, const QString& StreamType)
      : TDirectAccessPropertyStream(StreamType), FStream(Stream) {
    uint64_t pos = 0;
    // Seeking by 0 from the current place moves nothing and only reports the position. Without a
    // stream the position counts as 0.
    if (Stream) Stream->Seek(0, STREAM_SEEK_CUR, &pos);
    CreatedAt = pos;
    OpenRoot();
  }
  // Runs while the object is still a TFakeStream. In a base destructor, virtual calls would no
  // longer reach the overrides of this class.
  ~TFakeStream() override { CloseAll(); }

  // The address of this descriptor is the identity of the format: Class() returns it, and the
  // registry tests compare pointers, not names.
  static const TPropertyStreamFormat Format;
  static int Created;
  TPropertyStreamClass Class() const override { return &Format; }

  int32_t GetCount() override { return static_cast<int32_t>(Cur()->Items.size()); }
  // Replaces the whole path, so it works from any depth and needs no Close calls before it.
  void OpenRoot() override { FPath = {FRoot}; }
  // Makes the new directory current, so the caller must Close it to get back to the parent. If the
  // name is taken, the entry becomes a new, empty directory and what it held before is no longer
  // reachable through it.
  void CreateDir(const QString& Name) override {
    TItem& item = Cur()->Items[Name];
    item.Kind = pikDirectory;
    item.Sub = std::make_shared<TDir>();
    FPath.push_back(item.Sub);
  }
  // Opens only an item whose kind is directory. For a missing name or another kind the path stays
  // as it was.
  bool OpenDir(const QString& Name) override {
    const TItem* item = Find(Name, pikDirectory);
    if (!item) return false;
    FPath.push_back(item->Sub);
    return true;
  }
  // The root is never popped, which keeps the path non-empty as Cur() needs. With root and "sub"
  // open, the first call gives true and the second false.
  bool Close() override {
    if (FPath.size() <= 1) return false;
    FPath.pop_back();
    return true;
  }
  // The path must be reset after the root is replaced; otherwise Cur() would go on using the old
  // tree, which the path itself keeps alive.
  void Clear() override {
    FRoot = std::make_shared<TDir>();
    OpenRoot();
  }
  // Replaces the whole item, including its kind, so a later read that asks for the former kind
  // finds nothing.
  void Put(const QString& Name, uint8_t Kind, QVariantList Values) { Cur()->Items[Name] = TItem{Kind, Values, {}, {}}; }
  // A name stored under another kind counts as missing unless pikAny is asked for. The pointer
  // leads into the map, so a later write to the same name changes what it shows.
  const TItem* Find(const QString& Name, uint8_t Kind) {
    auto it = Cur()->Items.find(Name);
    if (it == Cur()->Items.end() || (Kind != pikAny && it->second.Kind != Kind)) return nullptr;
    return &it->second;
  }
  // Takes the first value of the item, so it suits only kinds whose writers store at least one
  // value. The kind check in Find makes sure that such a writer made the item.
  template <class T>
  T Get(const QString& Name, uint8_t Kind, T Default) {
    const TItem* item = Find(Name, Kind);
    return item ? item->Values[0].value<T>() : Default;
  }
  // Fills the outputs in the order of Values and leaves them untouched when the item is missing.
  // The list may be shorter than Values: ReadIdXY asks for two of three and takes the id by
  // itself.
  bool GetAll(const QString& Name, uint8_t Kind, std::initializer_list<double*> Out) {
    const TItem* item = Find(Name, Kind);
    if (!item) return false;
    int i = 0;
    for (double* p : Out) *p = item->Values[i++].toDouble();
    return true;
  }

  // A value equal to the default writes nothing, and it does not remove an item already stored
  // under that name. The other writers that take a default work the same way.
  void WriteInteger(const QString& N, int32_t V, int32_t D) override {
    if (V != D) Put(N, pikInteger, {V});
  }
  int32_t ReadInteger(const QString& N, int32_t D) override { return Get<int32_t>(N, pikInteger, D); }
  void WriteInt64(const QString& N, int64_t V, int64_t D) override {
    // On some platforms int64_t is long. The cast stores the same long long type that ReadInt64
    // asks for.
    if (V != D) Put(N, pikInt64, {qlonglong(V)});
  }
  int64_t ReadInt64(const QString& N, int64_t D) override { return Get<qlonglong>(N, pikInt64, D); }
  void WriteBoolean(const QString& N, bool V, bool D) override {
    if (V != D) Put(N, pikBoolean, {V});
  }
  bool ReadBoolean(const QString& N, bool D) override { return Get<bool>(N, pikBoolean, D); }
  void WriteString(const QString& N, const QString& V, const QString& D) override {
    if (V != D) Put(N, pikString, {V});
  }
  QString ReadString(const QString& N, const QString& D) override { return Get<QString>(N, pikString, D); }
  // Stores without looking at a default. The counter lets the WriteDouble test see whether the
  // shared code decided to store the value.
  void WriteDoubleDirect(const QString& N, double V) override {
    ++DirectWrites;
    Put(N, pikDouble, {V});
  }
  double ReadDouble(const QString& N, double D) override { return Get<double>(N, pikDouble, D); }
  // Keeps the picture as the bytes its own SaveToStream produces, so reading it back goes through
  // the real loading code of the graphic.
  void WriteImage(const QString& N, const TGraphic* G) override {
    if (!G) return;
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    G->SaveToStream(b);
    Cur()->Items[N] = TItem{pikImage, {}, b.data(), {}};
  }
  bool ReadImage(const QString& N, TGraphic* G) override {
    const TItem* item = Find(N, pikImage);
    if (!item || !G) return false;
    QBuffer b;
    b.setData(item->Bytes);
    b.open(QIODevice::ReadOnly);
    // Bytes that the graphic cannot read count as a missing picture. Other exceptions pass through
    // to the caller.
    try {
      G->LoadFromStream(b);
    } catch (const EInvalidGraphic&) {
      return false;
    }
    return true;
  }
  // QByteArray copies the bytes, so the caller's buffer may go away after the call.
  void WriteBinary(const QString& N, const void* Data, int32_t Size) override {
    Cur()->Items[N] = TItem{pikBinary, {}, QByteArray(static_cast<const char*>(Data), Size), {}};
  }
  // A longer item is accepted and only its first Size bytes are copied. A shorter one is refused
  // before Data is touched: a 3-byte item asked for 24 bytes gives false.
  bool ReadBinary(const QString& N, void* Data, int32_t Size) override {
    const TItem* item = Find(N, pikBinary);
    if (!item || item->Bytes.size() < Size) return false;
    memcpy(Data, item->Bytes.constData(), Size);
    return true;
  }
  // Counts only Bytes, so a number, a text or a directory gives 0, just as a missing name does.
  int32_t GetItemSize(const QString& N) override {
    const TItem* item = Find(N, pikAny);
    return item ? static_cast<int32_t>(item->Bytes.size()) : 0;
  }
  void WriteGUID(const QString& N, const TGUID& G) override { Put(N, pikGUID, {GUIDToString(G)}); }
  bool ReadGUID(const QString& N, TGUID& G) override {
    const TItem* item = Find(N, pikGUID);
    return item && TryStringToGUID(item->Values[0].toString(), G);
  }
  void WriteXY(const QString& N, double X, double Y) override { Put(N, pikXY, {X, Y}); }
  bool ReadXY(const QString& N, double& X, double& Y) override { return GetAll(N, pikXY, {&X, &Y}); }
  void WriteXYZ(const QString& N, double X, double Y, double Z) override { Put(N, pikXYZ, {X, Y, Z}); }
  bool ReadXYZ(const QString& N, double& X, double& Y, double& Z) override { return GetAll(N, pikXYZ, {&X, &Y, &Z}); }
  void WriteXYZM(const QString& N, double X, double Y, double Z, double M) override { Put(N, pikXYZM, {X, Y, Z, M}); }
  bool ReadXYZM(const QString& N, double& X, double& Y, double& Z, double& M) override {
    return GetAll(N, pikXYZM, {&X, &Y, &Z, &M});
  }
  void WriteIdXY(const QString& N, int32_t I, double X, double Y) override { Put(N, pikIdXY, {X, Y, I}); }
  bool ReadIdXY(const QString& N, int32_t& I, double& X, double& Y) override {
    // The coordinates are read first. Only if that succeeds is the item looked up again for the
    // id, so the second Find cannot return null.
    const bool ok = GetAll(N, pikIdXY, {&X, &Y});
    if (ok) I = Find(N, pikIdXY)->Values[2].toInt();
    return ok;
  }
  void WriteIdXYZ(const QString& N, int32_t I, double X, double Y, double Z) override { Put(N, pikIdXYZ, {X, Y, Z, I}); }
  bool ReadIdXYZ(const QString& N, int32_t& I, double& X, double& Y, double& Z) override {
    const bool ok = GetAll(N, pikIdXYZ, {&X, &Y, &Z});
    if (ok) I = Find(N, pikIdXYZ)->Values[3].toInt();
    return ok;
  }
  void WriteIdXYZM(const QString& N, int32_t I, double X, double Y, double Z, double M) override {
    Put(N, pikIdXYZM, {X, Y, Z, M, I});
  }
  bool ReadIdXYZM(const QString& N, int32_t& I, double& X, double& Y, double& Z, double& M) override {
    const bool ok = GetAll(N, pikIdXYZM, {&X, &Y, &Z, &M});
    if (ok) I = Find(N, pikIdXYZM)->Values[4].toInt();
    return ok;
  }
  // The date is kept as a number but under its own kind, so ReadDouble with the same name does not
  // find it.
  void WriteDate(const QString& N, TDateTime V, TDateTime D) override {
    if (V != D) Put(N, pikDate, {V});
  }
  TDateTime ReadDate(const QString& N, TDateTime D) override { return Get<double>(N, pikDate, D); }
  void WriteXYint(const QString& N, int32_t X, int32_t Y) override { Put(N, pikXYint, {X, Y}); }
  bool ReadXYint(const QString& N, int32_t& X, int32_t& Y) override {
    const TItem* item = Find(N, pikXYint);
    if (!item) return false;
    X = item->Values[0].toInt(), Y = item->Values[1].toInt();
    return true;
  }
  bool ItemExists(const QString& N) override { return Find(N, pikAny) != nullptr; }
  // The index counts through the sorted names. The bounds check must come first, because stepping
  // an iterator past the end of the map is undefined.
  bool GetItemInfo(int32_t Index, uint8_t& Kind, QString& Name) override {
    if (Index < 0 || Index >= GetCount()) return false;
    auto it = std::next(Cur()->Items.begin(), Index);
    Kind = it->second.Kind;
    Name = it->first;
    return true;
  }

  // The position the IStream had when this object was made. The registry test uses it to see that
  // opening went back to 0.
  uint64_t CreatedAt = 0;
  int DirectWrites = 0;
  // Public so that a test can compare it with the stream it passed in and tell a copy from the
  // original.
  ComPtr<IStream> FStream;

 private:
  TDir* Cur() { return FPath.back().get(); }
  std::shared_ptr<TDir> FRoot = std::make_shared<TDir>();
  // Shared ownership keeps an open directory alive even if its entry in the parent has since been
  // replaced.
  std::vector<std::shared_ptr<TDir>> FPath;
};

int TFakeStream::Created = 0;

// Looks at the four bytes from the current position and then goes back there, so another format
// can be asked about the same place afterwards.
bool PrpFakeIsValid(IStream* Stream, const QString&) {
  uint64_t pos = 0;
  Stream->Seek(0, STREAM_SEEK_CUR, &pos);
  char head[4] = {};
  uint32_t n = 0;
  Stream->Read(head, 4, &n);
  Stream->Seek(static_cast<int64_t>(pos), STREAM_SEEK_SET, nullptr);
  // The count is tested as well as the text, because a read near the end of the stream can succeed
  // with fewer than four bytes.
  return n == 4 && QByteArray(head, 4) == "FAKE";
}

// The type "refuse" stands for a constructor that fails, so the tests can see what the opening
// functions do with an exception from the factory.
std::unique_ptr<TPropertyStream> PrpFakeCreate(const ComPtr<IStream>& Stream, const QString& StreamType) {
  if (StreamType == QLatin1String("refuse")) throw EPropertyStream(QStringLiteral("refused"));
  ++TFakeStream::Created;
  return std::make_unique<TFakeStream>(Stream, StreamType);
}

const TPropertyStreamFormat TFakeStream::Format{QStringLiteral("TFakeStream"), PrpFakeIsValid, PrpFakeCreate};

// A second format that accepts what the first accepts, registered after it.
// Only that: the registry outlives the test, and a format accepting every
// stream would take the new, empty files of the tests that run later.
const TPropertyStreamFormat PrpAnyFormat{QStringLiteral("TAny"), PrpFakeIsValid, PrpFakeCreate};

// Makes a stream over a new, empty memory IStream without the registry or the factory, so the
// tests using it do not depend on what is registered.
std::unique_ptr<TFakeStream> NewPrpFake(const QString& StreamType = QString()) {
  return std::make_unique<TFakeStream>(CreateMemoryIStream(), StreamType);
}

TEST(PropertyStream, WriteDoubleStoresOnlyWhatDiffersFromTheDefault) {
  const double nan = std::nan("");
  // The table shows a tolerance that grows with the numbers. Near 1, a difference of 1e-13 is
  // ignored and 1e-9 is stored. Near 1e20, 1e7 is ignored (1e-13 of the value) and 1e9 is stored
  // (1e-11). Doubles near 1e20 lie 16384 apart, so adding 1e7 really does change the number. NaN
  // equals only NaN.
  struct Case {
    double Value, Default;
    bool Stored;
  } cases[] = {
      {nan, nan, false}, {nan, 0, true},     {0, nan, true},          {1 + 1e-13, 1, false},
      {1 + 1e-9, 1, true}, {0, 1e-13, false}, {1e20, 1e20 + 1e7, false}, {1e20, 1e20 + 1e9, true},
  };
  for (const Case& c : cases) {
    // A new stream for each case, so the counter starts at 0 and can only be 0 or 1.
    auto s = NewPrpFake();
    s->WriteDouble(QStringLiteral("d"), c.Value, c.Default);
    EXPECT_EQ(s->DirectWrites, c.Stored ? 1 : 0) << c.Value << " vs " << c.Default;
  }
}

// An empty stream type falls back to the general name; a given one is returned as it is.
TEST(PropertyStream, ValidStreamType) {
  EXPECT_EQ(NewPrpFake()->ValidStreamType(), QStringLiteral("PropertyStream"));
  EXPECT_EQ(NewPrpFake(QStringLiteral("Map"))->ValidStreamType(), QStringLiteral("Map"));
}

TEST(PropertyStream, RectanglesAndParallelogramsAreLittleEndianBinaryItems) {
  auto s = NewPrpFake();
  s->WriteRect(QStringLiteral("r"), TRect{1, -2, 3, 4});
  TModelRect mr;
  // The four values all differ, so a record with two fields swapped would show in the checks
  // below.
  mr.Xmin = 1, mr.Ymax = 2, mr.Xmax = 3, mr.Ymin = 4;
  s->WriteModelRect(QStringLiteral("m"), mr);
  TParallelogram p{{TPoint{1, 2}, TPoint{3, 4}, TPoint{5, 6}}};
  s->WriteParallelogram(QStringLiteral("p"), p);
  TModelParallelogram mp;
  mp.Corners = {TModelPoint{1, 2}, TModelPoint{3, 4}, TModelPoint{5, 6}};
  s->WriteModelParallelogram(QStringLiteral("mp"), mp);

  // The sizes follow from the fields: 4 integers of 4 bytes, 4 doubles of 8, then 3 corners of 2
  // integers (24) and 3 corners of 2 doubles (48).
  EXPECT_EQ(s->GetItemSize(QStringLiteral("r")), 16);
  EXPECT_EQ(s->GetItemSize(QStringLiteral("m")), 32);
  EXPECT_EQ(s->GetItemSize(QStringLiteral("p")), 24);
  EXPECT_EQ(s->GetItemSize(QStringLiteral("mp")), 48);
  char r[16];
  ASSERT_TRUE(s->ReadBinary(QStringLiteral("r"), r, 16));
  // Left is 1 and Top is -2. In two's complement -2 is FFFFFFFE, which starts with FE when the
  // lowest byte comes first.
  EXPECT_EQ(QByteArray(r, 8), QByteArray("\x01\x00\x00\x00\xFE\xFF\xFF\xFF", 8));
  double m[4];
  ASSERT_TRUE(s->ReadBinary(QStringLiteral("m"), m, 32));
  EXPECT_EQ(m[1], 2);  // Ymax second

  EXPECT_EQ(s->ReadRect(QStringLiteral("r")), (TRect{1, -2, 3, 4}));
  const TModelRect mr2 = s->ReadModelRect(QStringLiteral("m"));
  EXPECT_EQ(mr2.Ymin, 4);
  EXPECT_EQ(s->ReadParallelogram(QStringLiteral("p")), p);
  EXPECT_EQ(s->ReadModelParallelogram(QStringLiteral("mp")).Corners[2].Y, 6);
  // Missing, and too short: all zero.
  EXPECT_EQ(s->ReadRect(QStringLiteral("none")), (TRect{0, 0, 0, 0}));
  // Three bytes are fewer than any of these records needs.
  s->WriteBinary(QStringLiteral("short"), "abc", 3);
  EXPECT_EQ(s->ReadParallelogram(QStringLiteral("short")), TParallelogram{});
  EXPECT_EQ(s->ReadModelRect(QStringLiteral("short")).Xmax, 0);
}

TEST(PropertyStream, CopyToStoresEveryItemAndHonoursProcessSubDirs) {
  auto source = NewPrpFake();
  // The defaults here differ from the values on purpose, as otherwise nothing would be stored.
  // Several values (0, an empty text, false) are ones a copy could easily drop by taking them for
  // defaults.
  source->WriteInteger(QStringLiteral("zero"), 0, 1);
  source->WriteString(QStringLiteral("empty"), QString(), QStringLiteral("x"));
  source->WriteBoolean(QStringLiteral("no"), false, true);
  source->WriteInt64(QStringLiteral("big"), INT64_MAX, 0);
  source->WriteDouble(QStringLiteral("nan"), std::nan(""), 0);
  source->WriteDouble(QStringLiteral("d"), 0, 1);
  source->WriteDate(QStringLiteral("date"), 45000.5, 0);
  source->WriteGUID(QStringLiteral("g"), "{7770C003-170B-11D7-A13A-0050BF5A903A}"_guid);
  source->WriteIdXYZM(QStringLiteral("pt"), 7, 1, 2, 3, 4);
  source->WriteXYint(QStringLiteral("xy"), -1, 2);
  source->WriteBinary(QStringLiteral("bin"), "\x01\x02", 2);
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  TBitmapImage bitmap(image);
  source->WriteImage(QStringLiteral("pic"), &bitmap);
  source->CreateDir(QStringLiteral("sub"));
  source->WriteInteger(QStringLiteral("inner"), 5, 0);
  // Back to the root, so that the counts below take in the top level and not the inside of "sub".
  source->Close();

  auto flat = NewPrpFake();
  source->CopyTo(flat.get(), false);
  EXPECT_FALSE(flat->ItemExists(QStringLiteral("sub")));
  // The source has 13 items at the top level, 12 values and one directory, so the flat copy has
  // 12.
  EXPECT_EQ(flat->Count(), source->Count() - 1);

  auto target = NewPrpFake();
  source->CopyTo(target.get(), true);
  EXPECT_EQ(target->Count(), source->Count());
  EXPECT_TRUE(target->ItemExists(QStringLiteral("zero")));
  // The default 9 differs from the stored 0, so a 0 can come only from the item itself.
  EXPECT_EQ(target->ReadInteger(QStringLiteral("zero"), 9), 0);
  EXPECT_TRUE(target->ItemExists(QStringLiteral("empty")));
  EXPECT_EQ(target->ReadString(QStringLiteral("empty"), QStringLiteral("x")), QString());
  EXPECT_TRUE(target->ItemExists(QStringLiteral("no")));
  EXPECT_EQ(target->ReadInt64(QStringLiteral("big"), 0), INT64_MAX);
  // NaN is not equal to itself, so a plain comparison could not check it.
  EXPECT_TRUE(std::isnan(target->ReadDouble(QStringLiteral("nan"), 0)));
  EXPECT_EQ(target->ReadDouble(QStringLiteral("d"), 1), 0);
  EXPECT_EQ(target->ReadDate(QStringLiteral("date"), 0), 45000.5);
  TGUID g;
  EXPECT_TRUE(target->ReadGUID(QStringLiteral("g"), g));
  int32_t id = 0;
  double x, y, z, m;
  EXPECT_TRUE(target->ReadIdXYZM(QStringLiteral("pt"), id, x, y, z, m));
  EXPECT_EQ(id, 7);
  EXPECT_EQ(m, 4);
  char bin[2];
  EXPECT_TRUE(target->ReadBinary(QStringLiteral("bin"), bin, 2));
  TBitmapImage back;
  ASSERT_TRUE(target->ReadImage(QStringLiteral("pic"), &back));
  EXPECT_EQ(back.Width(), 3);
  ASSERT_TRUE(target->OpenDir(QStringLiteral("sub")));
  EXPECT_EQ(target->ReadInteger(QStringLiteral("inner"), 0), 5);

  try {
    source->CopyTo(nullptr, true);
    FAIL();
  } catch (const EPropertyStream& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Поток, куда копировать, не задан"));
  }
}

// "b" is written before "a", yet "a" comes first because the map sorts its names. Another MoveNext
// after the end must go on giving false.
TEST(PropertyStream, EnumeratorWalksTheCurrentDirectory) {
  auto s = NewPrpFake();
  s->WriteInteger(QStringLiteral("b"), 1, 0);
  s->CreateDir(QStringLiteral("a"));
  // Without this the enumerator would be made inside "a", which is empty.
  s->Close();
  auto e = s->GetEnumerator();
  ASSERT_TRUE(e->MoveNext());
  EXPECT_EQ(e->Current(), QStringLiteral("a"));
  EXPECT_EQ(e->CurrentType(), pikDirectory);
  ASSERT_TRUE(e->MoveNext());
  EXPECT_EQ(e->Current(), QStringLiteral("b"));
  EXPECT_EQ(e->CurrentType(), pikInteger);
  EXPECT_FALSE(e->MoveNext());
  EXPECT_FALSE(e->MoveNext());
}

TEST(PropertyStream, InfoBlocks) {
  auto s = NewPrpFake();
  s->SaveInfo(QStringLiteral("App"), QStringLiteral("Map"), QString(), QStringLiteral("D"), QStringLiteral("A"),
              QStringLiteral("C"));
  EXPECT_FALSE(s->ItemExists(QStringLiteral("Caption")));
  QString app, type, caption, description, author, company;
  // Filled beforehand to show that LoadInfo overwrites it with an empty text even though no
  // Caption item was stored.
  caption = QStringLiteral("stale");
  s->LoadInfo(app, type, caption, description, author, company);
  EXPECT_EQ(app, QStringLiteral("App"));
  EXPECT_EQ(type, QStringLiteral("Map"));
  EXPECT_EQ(caption, QString());
  EXPECT_EQ(company, QStringLiteral("C"));
  QString version;
  // Starting at -5 means the check for a non-negative number passes only if LoadVersionInfo has
  // set it.
  int32_t high = -5, middle = -5, low = -5, build = -5;
  TDateTime date = -5;
  TProductBuild kind = pbDebug;
  s->LoadVersionInfo(version, high, middle, low, build, date, kind);
  EXPECT_TRUE(version.startsWith(QStringLiteral("%1.%2.").arg(high).arg(middle))) << version.toStdString();
  EXPECT_GE(high, 0);

  auto x = NewPrpFake();
  // The product info is shared and keeps the change after this call, so it is cleared again below
  // and does not carry over into other tests.
  LandXMLProductInfo().MakerWebAddress = QStringLiteral("example.invalid");
  x->SaveInfoLandXML(QStringLiteral("p.prj"));
  LandXMLProductInfo().MakerWebAddress.clear();
  ASSERT_TRUE(x->OpenDir(QStringLiteral("Units")));
  ASSERT_TRUE(x->OpenDir(QStringLiteral("Metric")));
  EXPECT_EQ(x->ReadString(QStringLiteral("angularUnit"), QString()), QStringLiteral("decimal degrees"));
  // The path stands inside Units and Metric here, and Project lies directly under the root.
  x->OpenRoot();
  ASSERT_TRUE(x->OpenDir(QStringLiteral("Project")));
  EXPECT_EQ(x->ReadString(QStringLiteral("name"), QString()), QStringLiteral("p.prj"));
  x->OpenRoot();
  ASSERT_TRUE(x->OpenDir(QStringLiteral("Application")));
  EXPECT_TRUE(x->ItemExists(QStringLiteral("timeStamp")));
  EXPECT_TRUE(x->ItemExists(QStringLiteral("manufacturer")));
}

TEST(PropertyStreamRegistry, OrderDetectionAndOpening) {
  RegisterPropertyStreamClass(&TFakeStream::Format);
  RegisterPropertyStreamClass(&PrpAnyFormat);
  RegisterPropertyStreamClass(&TFakeStream::Format);  // listed once
  const auto classes = RegisteredPropertyStreamClasses();
  EXPECT_EQ(classes.count(&TFakeStream::Format), 1);
  // A missing PrpAnyFormat would have index -1 and fail this check too, so it proves both presence
  // and order.
  ASSERT_GT(classes.indexOf(&PrpAnyFormat), classes.indexOf(&TFakeStream::Format));

  // The first format that accepts wins.
  QBuffer fake;
  // From position 2 the next four bytes are "FAKE"; from 0 they would be "xxFA" and the format
  // would refuse.
  fake.setData("xxFAKE");
  fake.open(QIODevice::ReadWrite);
  fake.seek(2);
  TPropertyStreamClass found = nullptr;
  ASSERT_TRUE(DetectPropertyStream(&fake, QString(), found));
  EXPECT_EQ(found, &TFakeStream::Format);  // asked from the position
  EXPECT_EQ(fake.pos(), 2);

  // Opening always starts from the stream's start.
  ComPtr<IStream> data = CreateMemoryIStream("FAKEmore");
  // From position 5 only "ore" is left, which the check refuses. Opening can succeed only after
  // going back to 0.
  data->Seek(5, STREAM_SEEK_SET, nullptr);
  auto opened = OpenPropertyStreamOnIStream(data, QString(), false);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->Class(), &TFakeStream::Format);
  EXPECT_EQ(static_cast<TFakeStream*>(opened.get())->CreatedAt, 0u);

  // A copy in memory never touches the given stream.
  auto copied = OpenPropertyStreamOnIStream(data, QString(), true, &TFakeStream::Format);
  ASSERT_TRUE(copied);
  EXPECT_NE(static_cast<TFakeStream*>(copied.get())->FStream.get(), data.get());

  // Nil streams and refusing constructors give nil, never an exception.
  EXPECT_FALSE(OpenPropertyStreamOnIStream(nullptr, QString(), false));
  EXPECT_FALSE(OpenPropertyStreamOnIStream(data, QStringLiteral("refuse"), false, &TFakeStream::Format));
  EXPECT_FALSE(OpenPropertyStreamOnStream(nullptr, QString(), false));
}

TEST(PropertyStreamRegistry, OpenFileModes) {
  QTemporaryDir dir;
  const QString name = dir.filePath("f.prp");
  {
    // The inner block ends the life of the file object, which flushes and closes it before the
    // file is opened again.
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write("FAKE");
  }
  // Writing to an existing file is refused with or without share flags. The casts give the list a
  // single element type.
  for (uint16_t mode : {uint16_t(fmOpenReadWrite), uint16_t(fmOpenWrite), uint16_t(fmOpenReadWrite | fmShareDenyNone)}) {
    try {
      OpenPropertyStreamFile(name, mode, QString(), &TFakeStream::Format);
      // Records the failure without leaving the test, so the remaining modes are still tried.
      // FAIL() would return at once.
      ADD_FAILURE() << mode;
    } catch (const EPropertyStream& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Недопустимый режим работы с файлом"));
    }
  }
  auto s = OpenPropertyStreamFile(name, fmOpenRead | fmShareDenyWrite, QString(), &TFakeStream::Format);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Class(), &TFakeStream::Format);
  s.reset();

  const QString other = dir.filePath("other.prp");
  {
    QFile f(other);
    f.open(QIODevice::WriteOnly);
    // Four bytes like the valid word, so the refusal is due to the content and not to the length.
    f.write("NOPE");
  }
  try {
    OpenPropertyStreamFile(other, fmOpenRead, QString(), &TFakeStream::Format);
    FAIL();
  } catch (const EPropertyStream& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Файл имеет неверный формат"));
  }
  // A file that cannot be opened gives a different exception than one with the wrong format, so
  // callers can tell them apart.
  EXPECT_THROW(OpenPropertyStreamFile(dir.filePath("missing"), fmOpenRead, QString(), &TFakeStream::Format),
               EFOpenError);

  // A new file is empty and the format's check would refuse it, yet creating must succeed. Locals
  // are destroyed in reverse order, so this stream is gone before the temporary directory is
  // removed.
  auto created = OpenPropertyStreamFile(dir.filePath("new.prp"), fmCreate, QString(), &TFakeStream::Format);
  ASSERT_TRUE(created);
  EXPECT_TRUE(QFile::exists(dir.filePath("new.prp")));
}

}  // namespace
}  // namespace tavex
