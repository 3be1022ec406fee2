/*
 * Tests how ex-fonts are stored and edited. Loading is checked against records and files that a
 * python script, the oracle, builds in old layouts; saving is checked by letting that script parse
 * the written bytes, then by reloading and saving again. Damaged files are made by patching single
 * fields at computed offsets and comparing the error message. The remaining tests work in memory
 * on figure lists, adjust points, bounds, scales, states and text slots. The helpers at the top
 * move fonts and items through memory buffers, and python3 must be on the path for the oracle
 * tests.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include "framework/fonts/exfont_file.h"
#include "framework/fonts/exfont_oracle_test.h"
#include "framework/streams/stream_primitives.h"

using namespace tavex;

namespace {

// Runs the python oracle with Args and gives its standard output.
QByteArray ExfOracle(const QStringList& Args, const QByteArray& Input = {}) {
  // The directory lives until the process ends, so the script is written on the first call and
  // found there by later ones. The input file is overwritten whenever a call passes bytes. As the
  // function returns a value, it can use only the non-fatal EXPECT checks, and a failed run still
  // hands its output back.
  static QTemporaryDir Dir;
  const QString Script = Dir.filePath(QStringLiteral("exfont_oracle.py"));
  if (!QFile::exists(Script)) {
    QFile F(Script);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(exfont_test::OracleSource);
  }
  QStringList All = {Script};
  All += Args;
  if (!Input.isEmpty()) {
    const QString Path = Dir.filePath(QStringLiteral("input.bin"));
    QFile F(Path);
    EXPECT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Input);
    // Closed before the script starts, so that the buffered bytes are on disk when python reads
    // them.
    F.close();
    All.append(Path);
  }
  QProcess P;
  P.start(QStringLiteral("python3"), All);
  // Waits without a time limit; the 30 seconds Qt allows by default do not apply.
  EXPECT_TRUE(P.waitForFinished(-1));
  EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
  return P.readAllStandardOutput();
}

QByteArray ExfSaveFont(TExFont& Font) {
  QBuffer B;
  B.open(QIODevice::ReadWrite);
  Font.SaveToStream(B);
  return B.data();
}

std::unique_ptr<TExFont> ExfLoadFont(const QByteArray& Bytes) {
  QBuffer B;
  B.setData(Bytes);
  B.open(QIODevice::ReadOnly);
  auto Font = std::make_unique<TExFont>(0);
  // The items are read from where the header left the stream, so the two calls must keep this
  // order.
  Font->OpenHeaderFromStream(B);
  Font->LoadItemsFromStream(B);
  return Font;
}

QByteArray ExfSaveItem(TExFontItem& Item) {
  QBuffer B;
  B.open(QIODevice::ReadWrite);
  Item.SaveToStream(B);
  return B.data();
}

// The message of whatever loading Bytes raises; empty when it loads.
QString ExfLoadError(const QByteArray& Bytes) {
  // Only Exception and what derives from it becomes a message. Anything else, such as
  // std::bad_alloc from an oversized allocation, passes through and fails the running test.
  try {
    ExfLoadFont(Bytes);
  } catch (const Exception& E) {
    return E.Message();
  }
  return {};
}

// A cast to a reference throws std::bad_cast when the figure has another class, so a wrongly
// ordered list ends the test instead of being read through the wrong type.
template <typename T>
T& ExfFigure(const TFigures& List, int Index) {
  return dynamic_cast<T&>(*List.Items(Index));
}

// Picks the list that holds the state's main figures: the period figures of a line, the only list
// used here for symbols and polygons. The last cast is to a reference, so a state of a fourth
// class throws std::bad_cast.
const TFigures& ExfMainList(TCustomSymbol* State) {
  if (auto* L = dynamic_cast<TLine*>(State)) return L->PeriodFigures;
  if (auto* S = dynamic_cast<TSymbol*>(State)) return S->Figures;
  return dynamic_cast<TPolygon&>(*State).Figures;
}

// The const removed here was added by the overload above; the state itself comes from GetItems
// through a plain pointer, so changing its list is allowed.
TFigures& ExfMainList(TExFontItem& Item, int Scale, int State) {
  return const_cast<TFigures&>(ExfMainList(Item.GetItems(Scale, State)));
}

}  // namespace

// Item records of every older version, for every font type, read with the
// values the oracle stored.
TEST(ExFontLegacy, ItemRecordsOfEveryVersion) {
  // One run of the script returns all records as hex text, keyed by type and version such as
  // "2,11", so python is not started again for each combination.
  const QJsonObject Records = QJsonDocument::fromJson(ExfOracle({QStringLiteral("items")})).object();
  for (int Type : {1, 2, 4})
    for (int Version : {1, 2, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15}) {
      SCOPED_TRACE(QStringLiteral("type %1 version %2").arg(Type).arg(Version).toStdString());
      QBuffer B;
      B.setData(QByteArray::fromHex(Records[QStringLiteral("%1,%2").arg(Type).arg(Version)].toString().toLatin1()));
      B.open(QIODevice::ReadOnly);
      auto Item = TExFontItem::CreateFromStream(0, B, Type);
      // The record must be used up exactly. A reader that takes a field too few for some version
      // would leave bytes here even if the values below came out right.
      EXPECT_TRUE(B.atEnd());
      EXPECT_EQ(Item->Caps.Radius, 200);
      EXPECT_EQ(Item->Caps.StateNumber, 1);
      EXPECT_EQ(Item->Description, QStringLiteral("Знак"));
      // Fields that a version did not store yet must come out at their defaults. A version 1
      // record gives no colour names, an unlinked map scale, a zero ruler rectangle and ratio 1.
      // The list has no version 3, so 2 and 4 stand on either side of that boundary. From version
      // 11 on there are two scales, the last at 0.5.
      EXPECT_EQ(Item->ColorNames, Version >= 2 ? QStringList{QStringLiteral("Красный")} : QStringList{});
      EXPECT_EQ(Item->MapScaleLinked, Version >= 3);
      EXPECT_EQ(Item->RullerPos, Version >= 3 ? SingleRect(1, 2, 3, 4) : TSingleRect{});
      EXPECT_DOUBLE_EQ(Item->MapScaleRatio, Version >= 3 ? 2.5 : 1.0);
      ASSERT_EQ(Item->ScaleCount(), Version >= 11 ? 2 : 1);
      EXPECT_DOUBLE_EQ(Item->GetScalesList(Item->ScaleCount() - 1)->Scale, Version >= 11 ? 0.5 : 1.0);
      const TFigures& List = ExfMainList(*Item, 0, 0);
      ASSERT_EQ(List.Count(), 5);
      auto& Circle = ExfFigure<TCircleFigure>(List, 0);
      EXPECT_EQ(Circle.FigureKind, fkCircle);
      EXPECT_EQ(Circle.Pos.x, 3);
      EXPECT_EQ(Circle.Pos.y, -4);
      EXPECT_EQ(Circle.Radius, 5);
      EXPECT_EQ(Circle.PenWidth, 3.0f);
      EXPECT_EQ(Circle.FixedColor, 0x00112233u);
      auto& Char = ExfFigure<TCharFigure>(List, 1);
      EXPECT_EQ(Char.Symbol, u'\u00C0');
      EXPECT_EQ(Char.Size, 10);
      EXPECT_EQ(Char.FontName, QStringLiteral("Arial"));
      EXPECT_EQ(Char.FontCharset, 204);
      auto& Text = ExfFigure<TRectangleTextFigure>(List, 2);
      EXPECT_EQ(Text.TextAlignment, Version >= 14 ? 1 : 0);
      EXPECT_EQ(Text.Number, 3);
      auto& Bitmap = ExfFigure<TBitmapFigure>(List, 3);
      EXPECT_TRUE(Bitmap.Picture.Empty());
      // The picture scale is stored from version 8 on; versions 6 and 9 are the nearest ones
      // tested on either side.
      EXPECT_DOUBLE_EQ(Bitmap.BitmapScale, Version >= 8 ? 2.0 : 1.0);
      auto& Arc = ExfFigure<TArcFigure>(List, 4);
      EXPECT_EQ(Arc.Radius, 10);
      EXPECT_EQ(Arc.Angle2.y, 10);
      // The class of the state decides which extra fields are checked, so at most one of the two
      // blocks runs for a record, and a symbol has none.
      if (auto* L = dynamic_cast<TLine*>(Item->GetItems(0, 0))) {
        EXPECT_EQ(L->PeriodLength, 40);
        EXPECT_TRUE(L->Os_line);
        EXPECT_EQ(L->EmptyDlin, 7);
        EXPECT_EQ(L->SegmentSeparate, Version >= 12);
        EXPECT_EQ(L->ScaleByWholePeriod, Version >= 13);
      }
      if (auto* P = dynamic_cast<TPolygon*>(Item->GetItems(0, 0))) {
        EXPECT_EQ(P->XPeriod, 30);
        EXPECT_EQ(P->BkColor, 0xFFu);
        EXPECT_EQ(P->FBoundsRect, Version >= 5 ? SingleRect(1, 2, 3, 4) : TSingleRect{});
      }
      // Written back in the latest form, which reads the same.
      const QByteArray Saved = ExfSaveItem(*Item);
      // QBuffer takes a pointer to non-const, but it is opened for reading only, so Saved stays as
      // it was for the comparison. The second save is compared with the first and not with the
      // oracle's record, which may be in an older layout.
      QBuffer Again(const_cast<QByteArray*>(&Saved));
      Again.open(QIODevice::ReadOnly);
      auto Reread = TExFontItem::CreateFromStream(0, Again, Type);
      EXPECT_EQ(ExfSaveItem(*Reread), Saved);
    }
}

// Files of the old header and of versions 2, 3 and 4.
TEST(ExFontLegacy, FilesOfEveryVersion) {
  struct Case {
    int FileVersion, Header;
    QString Slots;
    int ItemVersion, Count, SymbolNumber;
  };
  // Count is the highest filled slot plus one and SymbolNumber is that slot itself: slots "0,5"
  // give 6 and 5, and slot "3" alone gives 4 and 3. A font without items gives 0 for both.
  const Case Cases[] = {{2, 1, QStringLiteral("0,5"), 9, 6, 5},
                        {2, 2, QStringLiteral("3"), 4, 4, 3},
                        {3, 1, QStringLiteral("1,2"), 10, 3, 2},
                        {4, 2, QStringLiteral("0,7"), 15, 8, 7},
                        {4, 2, QString(), 15, 0, 0}};
  for (const Case& C : Cases) {
    // Names the case by one number in a failure, for example 402 for file version 4 with header 2.
    SCOPED_TRACE(C.FileVersion * 100 + C.Header);
    const QByteArray File =
        ExfOracle({QStringLiteral("font"), QString::number(C.FileVersion), QString::number(C.Header),
                   QStringLiteral("1"), C.Slots, QString::number(C.ItemVersion)});
    auto Font = ExfLoadFont(File);
    EXPECT_EQ(Font->FCaps.ExFontType, 1);
    EXPECT_EQ(Font->FCaps.Description, QStringLiteral("Шрифт"));
    EXPECT_EQ(Font->FCaps.Author, QStringLiteral("Автор"));
    EXPECT_EQ(Font->FCaps.Year, 2026);
    EXPECT_EQ(Font->FCaps.Flag, 1);
    EXPECT_EQ(Font->ItemCount(), C.Count);
    EXPECT_EQ(Font->FCaps.SymbolNumber, C.SymbolNumber);
    // Gaps between filled slots must load as null: with "0,5" the slots 1 to 4 are empty. For the
    // case without slots the loop does not run at all.
    for (int i = 0; i < Font->ItemCount(); ++i)
      EXPECT_EQ(Font->Items[i] != nullptr, C.Slots.split(',').contains(QString::number(i))) << i;
    EXPECT_EQ(Font->Password, QStringLiteral("пароль"));
  }
}

namespace {

// The sides differ on purpose in effect: a reader that swaps width and height gives 2 x 3 and
// fails the size check.
QByteArray ExfBmpBytes() {
  QImage Image(3, 2, QImage::Format_RGB32);
  Image.fill(Qt::red);
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  Image.save(&B, "BMP");
  return Bytes;
}

// Writing this format needs Qt's ICO image plugin; without it the bytes stay empty and the size
// check of the reloaded icon fails.
QByteArray ExfIcoBytes() {
  QImage Image(16, 16, QImage::Format_ARGB32);
  Image.fill(Qt::blue);
  QByteArray Bytes;
  QBuffer B(&Bytes);
  B.open(QIODevice::WriteOnly);
  Image.save(&B, "ICO");
  return Bytes;
}

// One figure of every kind (and two kinds this reader does not know) in
// List, with every picture kind.
void ExfFillAllKinds(TFigures& List) {
  // The casts below are separate tests and not a chain, so a figure whose class derives from
  // several of these gets the fields of all of them. The numbers, such as 0.5 plus the kind, have
  // exact float forms, so a round trip can be compared without a tolerance.
  for (int Kind = 0; Kind < FigureKindCount; ++Kind) {
    auto F = TFigures::NewFigure(static_cast<TFigureKind>(Kind));
    F->AdjustColor = static_cast<uint8_t>(Kind % 4);
    F->PenWidth = 0.5f + Kind;
    if (auto* P = dynamic_cast<TPointFigure*>(F.get())) P->Pos = {1.5f * Kind, -2.25f};
    // The corners are given out of order, so that saving has something to normalise: the written
    // pair is (2, 5) and (10, 8).
    if (auto* L = dynamic_cast<TLineFigure*>(F.get())) L->Pos = {TSinglePoint{10, 5}, TSinglePoint{2, 8}};
    // Four points form one whole Bezier segment and are valid for the other point lists as well.
    if (auto* P = dynamic_cast<TPolyLineFigure*>(F.get())) P->Points = {{0, 0}, {1, 1}, {2, 0}, {3, 4}};
    if (auto* C = dynamic_cast<TCircleFigure*>(F.get())) C->Radius = 4.5f;
    if (auto* A = dynamic_cast<TArcFigure*>(F.get())) A->Angle2 = {0, 7};
    if (auto* C = dynamic_cast<TCharFigure*>(F.get())) {
      C->Symbol = u'Ж';
      C->FontName = QStringLiteral("Times");
    }
    if (auto* T = dynamic_cast<TRectangleTextFigure*>(F.get())) {
      T->FixText = QStringLiteral("Надпись");
      T->TextAlignment = 2;
    }
    List.AddFigure(std::move(F));
  }
  for (uint8_t Kind : {uint8_t(17), uint8_t(255)}) List.AddFigure(TFigures::NewFigure(static_cast<TFigureKind>(Kind)));
  // The metafile's 44 equal bytes are no real picture; they show that its data is carried through
  // untouched. The last entry has neither kind nor data.
  const std::pair<uint8_t, QByteArray> Pictures[] = {
      {fpkBitmap, ExfBmpBytes()}, {fpkIcon, ExfIcoBytes()}, {fpkMetafile, QByteArray(44, '\x01')}, {fpkNone, {}}};
  for (const auto& [Kind, Data] : Pictures) {
    auto F = TFigures::NewFigure(fkBitmap);
    auto& B = static_cast<TBitmapFigure&>(*F);
    B.Picture.Kind = Kind;
    B.Picture.Data = Data;
    B.BitmapScale = 0.75;
    List.AddFigure(std::move(F));
  }
}

// Builds a font with slots 0 and 3 filled and 1 and 2 left null. Both items have two states in two
// scales, and the second state holds the figures of all kinds in either scale. The reload test
// counts on these positions, so a change here shifts its indexes.
std::unique_ptr<TExFont> ExfBuildFont(int Type) {
  auto Font = std::make_unique<TExFont>(0);
  Font->FCaps.ExFontType = Type;
  Font->FCaps.Description = QStringLiteral("Проба");
  Font->FCaps.Copyright = QString(40, QChar(u'c'));  // longer than its field: cut
  Font->Password = QStringLiteral("TXS1:abc");
  Font->Items.resize(4);
  for (int Slot : {0, 3}) {
    auto Item = std::make_unique<TExFontItem>(0);
    Item->Description = QStringLiteral("Знак %1").arg(Slot);
    Item->ContactNames = {QStringLiteral("К1")};
    Item->AddNew(Type, QStringLiteral("первое"), 0);
    Item->AddNew(Type, QStringLiteral("второе"), 1);
    // Added after the states, so the new scale already has two empty ones and the loop below can
    // fill state 1 in it.
    Item->AddNewScale(Type, 0.25);
    for (int Scale = 0; Scale < 2; ++Scale) ExfFillAllKinds(ExfMainList(*Item, Scale, 1));
    // The begin and end lists belong to lines only, so they are filled here apart from the main
    // list.
    if (Type == ExFontTypeLines) {
      auto& L = dynamic_cast<TLine&>(*Item->GetItems(0, 0));
      L.BeginFigures.AddFigure(TFigures::NewFigure(fkLine));
      L.EndFigures.AddFigure(TFigures::NewFigure(fkPoint));
      L.ScaleByWholePeriod = true;
    }
    Font->Items[Slot] = std::move(Item);
  }
  return Font;
}

}  // namespace

// Fonts written here: the oracle parses them, and they reload and save to
// the same bytes.
TEST(ExFontFile, WrittenFontsParseReloadAndSaveAgain) {
  for (int Type : {1, 2, 4}) {
    SCOPED_TRACE(Type);
    auto Font = ExfBuildFont(Type);
    const QByteArray First = ExfSaveFont(*Font);
    // The script reads the bytes on its own. A mistake made alike by the saver and the loader
    // would survive the reload below, but not this parse.
    const QJsonObject Parsed = QJsonDocument::fromJson(ExfOracle({QStringLiteral("parse")}, First)).object();
    EXPECT_TRUE(Parsed[QStringLiteral("checksum_ok")].toBool());
    EXPECT_EQ(Parsed[QStringLiteral("size")].toInt(), First.size());
    EXPECT_EQ(Parsed[QStringLiteral("version")].toInt(), 4);
    EXPECT_TRUE(Parsed[QStringLiteral("end")].toBool());
    // The symbol number is the highest filled slot. The mask has one bit per slot: slots 0 and 3
    // give 1 + 8 = 9.
    EXPECT_EQ(Parsed[QStringLiteral("symbol_number")].toInt(), 3);
    EXPECT_EQ(Parsed[QStringLiteral("mask")].toArray()[0].toInt(), 9);
    EXPECT_EQ(Parsed[QStringLiteral("description")].toString(), QStringLiteral("Проба"));
    EXPECT_EQ(Parsed[QStringLiteral("password")].toString(), QStringLiteral("TXS1:abc"));
    const QJsonArray Items = Parsed[QStringLiteral("items")].toArray();
    ASSERT_EQ(Items.size(), 4);
    EXPECT_TRUE(Items[1].isNull());
    const QJsonObject Item = Items[3].toObject();
    EXPECT_EQ(Item[QStringLiteral("version")].toInt(), 15);
    EXPECT_EQ(Item[QStringLiteral("state_number")].toInt(), 2);
    EXPECT_EQ(Item[QStringLiteral("desc")].toString(), QStringLiteral("Знак 3"));
    const QJsonArray Scales = Item[QStringLiteral("scales")].toArray();
    ASSERT_EQ(Scales.size(), 2);
    EXPECT_EQ(Scales[1].toObject()[QStringLiteral("scale")].toDouble(), 0.25);
    EXPECT_EQ(Scales[0].toObject()[QStringLiteral("states")].toArray()[0].toObject()[QStringLiteral("desc")].toString(),
              QStringLiteral("первое"));
    const QJsonArray States = Scales[1].toObject()[QStringLiteral("states")].toArray();
    const QJsonArray Lists = States[1].toObject()[QStringLiteral("lists")].toArray();
    // A line's period figures are the second of its stored lists, while the other types have their
    // figures in the first.
    const QJsonArray Kinds = Lists[Type == ExFontTypeLines ? 1 : 0].toArray();
    // Contacts last, the unknown kinds and the extra pictures before them.
    QList<int> Expected;
    for (int k = 0; k < FigureKindCount; ++k)
      if (k != fkContact) Expected << k;
    // The four 13s are the extra pictures, all of the bitmap kind. The contact was added in its
    // turn with the known kinds, yet it is expected last because adding a figure puts it before
    // the contacts.
    Expected << 17 << 255 << 13 << 13 << 13 << 13 << fkContact;
    QList<int> Got;
    for (const auto& K : Kinds) Got << K.toInt();
    EXPECT_EQ(Got, Expected);

    auto Loaded = ExfLoadFont(First);
    // The 40 characters set in the builder are cut to the 32 that the field holds.
    EXPECT_EQ(Loaded->FCaps.Copyright, QString(32, QChar(u'c')));
    const TFigures& List = ExfMainList(*Loaded->Items[3], 1, 1);
    auto& Text = ExfFigure<TRectangleTextFigure>(List, 14);  // after kinds 0 to 13 less the contact
    EXPECT_EQ(Text.Pos[0].x, 2);  // normalised on write
    EXPECT_EQ(Text.Pos[0].y, 5);
    EXPECT_EQ(Text.Pos[1].x, 10);
    EXPECT_EQ(Text.Pos[1].y, 8);
    // Sixteen known kinds without the contact take indexes 0 to 15 and the two unknown ones 16 and
    // 17, so the extra pictures start at 18: bitmap, icon, metafile and the empty one.
    auto& Bmp = ExfFigure<TBitmapFigure>(List, 18);
    EXPECT_EQ(Bmp.Picture.Kind, fpkBitmap);
    EXPECT_EQ(Bmp.Picture.Size(), QSize(3, 2));
    EXPECT_EQ(ExfFigure<TBitmapFigure>(List, 19).Picture.Size(), QSize(16, 16));
    EXPECT_EQ(ExfFigure<TBitmapFigure>(List, 20).Picture.Data, QByteArray(44, '\x01'));
    EXPECT_EQ(ExfSaveFont(*Loaded), First);
  }
}

TEST(ExFontFile, SizeAndChecksum) {
  TExFont Empty(0);
  Empty.Password = QStringLiteral("abc");
  const QByteArray File = ExfSaveFont(Empty);
  // The sum is 349: the 66-byte file header, 272 bytes of font description, the item count, the
  // password's length and its three letters. After the header that leaves 283 bytes, which is 70
  // whole words and 3 bytes over.
  EXPECT_EQ(File.size(), 66 + 272 + 4 + 4 + 3);
  int32_t SizeField = 0;
  // The header ends with three 32-bit fields: the size at 54, the version at 58 and the checksum
  // at 62.
  std::memcpy(&SizeField, File.constData() + 54, 4);
  EXPECT_EQ(SizeField, File.size());
  EXPECT_EQ(ExfLoadError(File), QString());

  // One byte more is a changed size, whatever the checksum says.
  EXPECT_EQ(ExfLoadError(File + QByteArray(1, '\0')), QStringLiteral("Файл испорчен (изменен размер)"));

  // Hand-computed sums: words from offset 66, a partial word left out.
  QByteArray Image(66, '\x7f');
  Image += QByteArray::fromHex("01000000" "ffffffff" "02000000" "0a0b");
  EXPECT_EQ(ExFontChecksum(Image), 2u);  // 1 + 0xFFFFFFFF + 2 modulo 2^32
  EXPECT_EQ(ExFontChecksum(QByteArray(66, '\x01')), 0u);
  // The 132 zero digits are 66 zero bytes of header. The word after them is stored low byte first,
  // so 78 56 34 12 reads as 0x12345678.
  EXPECT_EQ(ExFontChecksum(QByteArray::fromHex(QByteArray(132, '0') + "78563412")), 0x12345678u);

  // A file whose last word is partial: the written checksum ignores it.
  TExFont Odd(0);
  Odd.Password = QStringLiteral("ab");
  const QByteArray OddFile = ExfSaveFont(Odd);
  // The file has 348 bytes, 282 of them after the header, so the two password letters form the
  // partial word. The check guards the two changes below, which mean nothing if the layout ends on
  // a whole word.
  ASSERT_NE((OddFile.size() - 66) % 4, 0);
  QByteArray Changed = OddFile;
  Changed[Changed.size() - 1] = 'z';  // in the partial word: the sum stays right
  EXPECT_EQ(ExfLoadError(Changed), QString());
  // This is byte 343, inside the password's length. The message is still the one about the
  // checksum, so the sum is checked before the contents are read.
  Changed[Changed.size() - 5] = 'z';  // inside the summed words
  EXPECT_EQ(ExfLoadError(Changed), QStringLiteral("Файл испорчен (неправильная контрольная сумма)"));
}

namespace {

// Puts a 32-bit value at Offset and fixes size and checksum, so that only
// the value is wrong.
QByteArray ExfPatched(QByteArray File, qsizetype Offset, int64_t Value, int Width = 4) {
  // Copies the low Width bytes of Value, which gives the stored form on a little-endian machine.
  // The checksum is computed afterwards and covers only bytes from 66 on, so writing it at 62 does
  // not change it. The size field at 54 is not touched: a caller that changes the length must set
  // it first, as the truncated case does.
  std::memcpy(File.data() + Offset, &Value, Width);
  const uint32_t Sum = ExFontChecksum(File);
  std::memcpy(File.data() + 62, &Sum, 4);
  return File;
}

// Gives the first occurrence, so the searched text must appear once in the file. A text that is
// missing is reported, but -1 is still returned.
qsizetype ExfFind(const QByteArray& File, const QByteArray& Text) {
  const qsizetype At = File.indexOf(Text);
  EXPECT_GE(At, 0);
  return At;
}

}  // namespace

TEST(ExFontFile, CorruptionsGiveTheirMessage) {
  TExFont Font(0);
  Font.FCaps.ExFontType = ExFontTypeSymbols;
  Font.Items.resize(1);
  Font.Items[0] = std::make_unique<TExFontItem>(0);
  auto& Item = *Font.Items[0];
  Item.Description = QStringLiteral("DESC");
  Item.ColorNames = {QStringLiteral("COLR")};
  Item.AddNew(1, QStringLiteral("STAT"), 0);
  auto& List = dynamic_cast<TSymbol&>(*Item.GetItems(0, 0)).Figures;
  // The polyline goes in first because the offset of its point count is worked out from the start
  // of the figure list.
  auto Poly = TFigures::NewFigure(fkPolyline);
  static_cast<TPolyLineFigure&>(*Poly).Points = {{1, 2}, {3, 4}};
  List.AddFigure(std::move(Poly));
  auto Bmp = TFigures::NewFigure(fkBitmap);
  static_cast<TBitmapFigure&>(*Bmp).Picture = {fpkBitmap, QByteArray("BMPDATA")};
  List.AddFigure(std::move(Bmp));
  const QByteArray File = ExfSaveFont(Font);
  // The unpatched file must load, otherwise the messages below could come from the font itself and
  // not from the patch.
  ASSERT_EQ(ExfLoadError(File), QString());

  const QString ReadError = QStringLiteral("Ошибка чтения из потока");
  // The offsets are found from the four-letter texts by adding the widths of the fields in
  // between. If the layout of a font, an item or a figure changes, these sums must change with it.
  const qsizetype ItemAt = 66 + 272 + 4 + 1;  // after the count and the present flag
  const qsizetype ItemCountAt = 66 + 272;
  const qsizetype ColorCountAt = ExfFind(File, "DESC") + 4;
  const qsizetype ScaleCountAt = ExfFind(File, "COLR") + 4 + 4 + 1 + 16 + 8;
  const qsizetype FigureCountAt = ExfFind(File, "STAT") + 4 + 2 + 1;
  // Passes the 4-byte figure count and the 10 bytes that come before the points of the first
  // figure.
  const qsizetype PointCountAt = FigureCountAt + 4 + 1 + 1 + 4 + 4;
  const qsizetype PictureLengthAt = ExfFind(File, "BMPDATA") - 4;
  const qsizetype DescLengthAt = ExfFind(File, "DESC") - 4;

  QByteArray BadText = File;
  BadText[10] = 'x';
  QByteArray Longer = File + QByteArray(1, '\0');
  QByteArray BadSum = File;
  // Byte 70 is in the summed part, and neither size nor version is affected, so the checksum is
  // the only thing wrong.
  BadSum[70] = BadSum[70] + 1;
  QByteArray Truncated = File.left(File.size() - 9);
  std::memcpy(Truncated.data() + 54, "\0\0\0\0", 4);
  const int32_t TruncatedSize = Truncated.size();
  std::memcpy(Truncated.data() + 54, &TruncatedSize, 4);
  // Width 0 copies nothing, so the call only renews the checksum. With the size set above as well,
  // the cut file passes both checks and fails only when reading runs out of data.
  Truncated = ExfPatched(Truncated, 0, 0x646e6574, 0);  // checksum only

  struct Case {
    const char* Name;
    QByteArray Bytes;
    QString Message;
  };
  const int64_t Huge = 0x7fffffff;
  // The version lies outside the summed part, and the item version is patched with a new checksum,
  // so in both cases the loader gets as far as the version before it complains.
  std::vector<Case> Cases = {
      {"header text", BadText, QStringLiteral("Неверный формат файла")},
      {"size", Longer, QStringLiteral("Файл испорчен (изменен размер)")},
      {"version 5", ExfPatched(File, 58, 5),
       QStringLiteral("Необходимо обновить версию программы, т.к. произошла ошибка версии при считывании [Ех-шрифт]")},
      {"checksum", BadSum, QStringLiteral("Файл испорчен (неправильная контрольная сумма)")},
      {"item version 16", ExfPatched(File, ItemAt, 16),
       QStringLiteral("Необходимо обновить версию программы, т.к. произошла ошибка версии при считывании [ExFontItem]")},
      {"truncated", Truncated, ReadError},
  };
  const std::pair<const char*, qsizetype> Counts[] = {
      {"item count", ItemCountAt}, {"description length", DescLengthAt}, {"colour names", ColorCountAt},
      {"scale count", ScaleCountAt}, {"point count", PointCountAt}, {"picture length", PictureLengthAt}};
  for (const auto& [Name, At] : Counts) {
    // The value just past the end: the bytes left from the field on, plus one.
    const int64_t PastEnd = File.size() - At;
    // The values cover a plain negative, the smallest 32-bit number, the largest one, and one only
    // slightly too big for the bytes that remain. Six fields with four values make 24 cases, which
    // with the six above and the two below gives 32.
    for (int64_t Value : {int64_t(-1), int64_t(-2147483647 - 1), Huge, PastEnd})
      Cases.push_back({Name, ExfPatched(File, At, Value), ReadError});
  }
  // The figure count: negative ends the list (the rest then misreads), huge
  // and past the end are refused before anything is allocated.
  Cases.push_back({"figure count", ExfPatched(File, FigureCountAt, Huge), ReadError});
  Cases.push_back({"figure count", ExfPatched(File, FigureCountAt, File.size() - FigureCountAt), ReadError});
  for (const Case& C : Cases) EXPECT_EQ(ExfLoadError(C.Bytes), C.Message) << C.Name;
}

TEST(ExFontFile, UnknownKindsLoadAndSaveBack) {
  TExFont Font(0);
  Font.FCaps.ExFontType = ExFontTypeFills;
  Font.Items.push_back(std::make_unique<TExFontItem>(0));
  Font.Items[0]->AddNew(ExFontTypeFills, QString(), 0);
  auto& List = dynamic_cast<TPolygon&>(*Font.Items[0]->GetItems(0, 0)).Figures;
  for (uint8_t Kind : {uint8_t(17), uint8_t(255)}) {
    // An unknown kind still has the common fields. The kind byte and the fixed colour must come
    // back unchanged, so that a font with figures of other kinds is not altered by loading and
    // saving it.
    auto F = TFigures::NewFigure(static_cast<TFigureKind>(Kind));
    F->AdjustColor = 255;
    F->FixedColor = 0x123456;
    List.AddFigure(std::move(F));
  }
  const QByteArray File = ExfSaveFont(Font);
  auto Loaded = ExfLoadFont(File);
  const auto& Got = dynamic_cast<TPolygon&>(*Loaded->Items[0]->GetItems(0, 0)).Figures;
  ASSERT_EQ(Got.Count(), 2);
  EXPECT_EQ(Got.Items(1)->FigureKind, 255);
  EXPECT_EQ(Got.Items(1)->FixedColor, 0x123456u);
  EXPECT_EQ(ExfSaveFont(*Loaded), File);
}

TEST(ExFontFile, ClipboardBlock) {
  TExFontItem A(0), B(0);
  A.Description = QStringLiteral("A");
  B.AddNew(ExFontTypeLines, QStringLiteral("s"), 0);
  QBuffer Buffer;
  Buffer.open(QIODevice::ReadWrite);
  WriteExFontItemsBlock(Buffer, {&A, &B});
  // Writing leaves the position at the end, so the block must be rewound before it is read.
  Buffer.seek(0);
  auto Items = ReadExFontItemsBlock(Buffer, 3, ExFontTypeLines);
  ASSERT_EQ(Items.size(), 2u);
  EXPECT_EQ(Items[0]->Description, QStringLiteral("A"));
  // The handle 3 passed to the reader becomes the font of the items, and the type passed with it
  // decides the class of their states: a line here.
  EXPECT_EQ(Items[1]->Exfont(), 3);
  EXPECT_NE(dynamic_cast<TLine*>(Items[1]->GetItems(0, 0)), nullptr);

  // The block holds two items, so 3 is the smallest count that asks for too much. Block is a copy
  // that detaches when written to, so each round starts from the intact buffer.
  for (int32_t Count : {-1, 1000000, 3}) {
    QByteArray Block = Buffer.data();
    std::memcpy(Block.data(), &Count, 4);
    QBuffer Bad(&Block);
    Bad.open(QIODevice::ReadOnly);
    EXPECT_THROW(ReadExFontItemsBlock(Bad, 0, ExFontTypeLines), EStreamError) << Count;
  }
}

// ---------------------------------------------------------------------------
// Figure lists and adjust points

namespace {

std::unique_ptr<TPolyLineFigure> ExfPoly(TFigureKind Kind, std::vector<TSinglePoint> Points) {
  auto F = std::make_unique<TPolyLineFigure>(Kind);
  F->Points = std::move(Points);
  return F;
}

// Pairs can be compared by EXPECT_EQ and are printed with their values when a case fails.
std::vector<std::pair<float, float>> ExfPairs(const TPolyLineFigure& F) {
  std::vector<std::pair<float, float>> Result;
  for (const auto& P : F.Points) Result.emplace_back(P.x, P.y);
  return Result;
}

}  // namespace

TEST(ExFontFigures, ListKeepsContactsLastAndReadsInStoredOrder) {
  TFigures List;
  EXPECT_FALSE(List.OnlyLines);
  List.AddFigure(TFigures::NewFigure(fkContact));
  List.AddFigure(TFigures::NewFigure(fkContact));
  // The point lands at index 0, before the two contacts. The contact number counts the run of
  // contacts at the end of the list, and a new figure is placed in front of that run.
  EXPECT_EQ(List.AddFigure(TFigures::NewFigure(fkPoint)), 0);
  EXPECT_EQ(List.GetContactNumber(), 2);
  EXPECT_TRUE(List.OnlyLines);
  List.AddFigure(TFigures::NewFigure(fkCircle));
  EXPECT_FALSE(List.OnlyLines);
  EXPECT_EQ(List.Items(1)->FigureKind, fkCircle);

  // Stored contact, point: reading keeps the order.
  TFigures Stored;
  Stored.Append(TFigures::NewFigure(fkContact));
  Stored.Append(TFigures::NewFigure(fkPoint));
  QBuffer B;
  B.open(QIODevice::ReadWrite);
  Stored.SaveToStream(B);
  B.seek(0);
  TFigures Read;
  Read.LoadFromStream(B, 15);
  EXPECT_EQ(Read.Items(0)->FigureKind, fkContact);
  // The point after the contact breaks the run, so the contact number is 0 although the list has a
  // contact. The next figure is therefore placed at the very end, at index 2.
  EXPECT_EQ(Read.GetContactNumber(), 0);
  EXPECT_EQ(Read.AddFigure(TFigures::NewFigure(fkPoint)), 2);

  uint8_t Colors = 0;
  auto Fixed = TFigures::NewFigure(fkLine);
  Fixed->AdjustColor = 255;
  List.AddFigure(std::move(Fixed));
  List.Items(0)->AdjustColor = 3;
  List.GetColorsSet(Colors);
  EXPECT_EQ(Colors, 0b1001);  // 3 and the circle's 0; contacts and 255 add nothing
}

TEST(ExFontFigures, DeleteBadPoints) {
  struct Case {
    TFigureKind Kind;
    std::vector<TSinglePoint> Points;
    std::vector<std::pair<float, float>> Expected;
    bool Result;
  };
  // Repeated points go, and so do inner points on a straight line: in the first case the second
  // (0, 0) and (1, 0) are dropped. A polygon also loses a last point equal to its first. In the
  // fifth case (2, 2) lies about 0.0035 off the line and still counts as on it. Two equal points
  // stay, since a polyline needs two. A Bezier is left alone, as its points have meaning by
  // position. Result tells whether something was removed.
  const Case Cases[] = {
      {fkPolyline, {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 5}}, {{0, 0}, {2, 0}, {2, 5}}, true},
      {fkPolygon, {{0, 0}, {4, 0}, {4, 4}, {0, 0}}, {{0, 0}, {4, 0}, {4, 4}}, true},
      {fkPolyline, {{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}, false},
      {fkPolyline, {{0, 0}, {0, 3}, {0, 7}}, {{0, 0}, {0, 7}}, true},
      {fkPolyline, {{0, 0}, {2, 2}, {4, 4.01f}}, {{0, 0}, {4, 4.01f}}, true},
      {fkPolyline, {{0, 0}, {2, 2}, {2, 5}}, {{0, 0}, {2, 2}, {2, 5}}, false},
      {fkBezier, {{0, 0}, {0, 0}, {1, 1}, {1, 1}}, {{0, 0}, {0, 0}, {1, 1}, {1, 1}}, false},
  };
  for (const Case& C : Cases) {
    auto F = ExfPoly(C.Kind, C.Points);
    EXPECT_EQ(TFigures::DeleteBadPoints(*F), C.Result);
    EXPECT_EQ(ExfPairs(*F), C.Expected);
  }
  TRectangleTextFigure Text(fkTextInRect);
  Text.Pos = {TSinglePoint{10, 5}, TSinglePoint{2, 8}};
  // Nothing is deleted, hence false, but the corners are put in order all the same.
  EXPECT_FALSE(TFigures::DeleteBadPoints(Text));
  EXPECT_EQ(Text.Pos[0].x, 2);
  EXPECT_EQ(Text.Pos[1].x, 10);
}

TEST(ExFontFigures, DeletePoint) {
  struct Case {
    TFigureKind Kind;
    int Points, Index;
    std::vector<float> Left;  // x of the points left (point i has x = i)
  };
  // A Bezier loses three points at a time, so its count keeps the form 3n + 1. Deleting vertex 3
  // of seven takes its two neighbours as well, 2 to 4; the first vertex takes 0 to 2 and the last
  // 4 to 6. Three points are too few for a segment and stay, and an index outside the list changes
  // nothing.
  const Case Cases[] = {
      {fkBezier, 7, 3, {0, 1, 5, 6}},  {fkBezier, 7, 0, {3, 4, 5, 6}}, {fkFillBezier, 7, 6, {0, 1, 2, 3}},
      {fkBezier, 3, 0, {0, 1, 2}},     {fkBezier, 7, 7, {0, 1, 2, 3, 4, 5, 6}},
      {fkBezier, 7, -1, {0, 1, 2, 3, 4, 5, 6}},
      {fkPolyline, 3, 1, {0, 2}},      {fkPolygon, 3, 5, {0, 1, 2}},
  };
  for (const Case& C : Cases) {
    std::vector<TSinglePoint> Points;
    for (int i = 0; i < C.Points; ++i) Points.push_back({float(i), 0});
    auto F = ExfPoly(C.Kind, Points);
    TFigures::DeletePoint(*F, C.Index);
    std::vector<float> Xs;
    for (const auto& P : F->Points) Xs.push_back(P.x);
    EXPECT_EQ(Xs, C.Left) << C.Kind << " " << C.Points << " " << C.Index;
  }
}

TEST(ExFontFigures, AdjustPoints) {
  TArcFigure Arc(fkArc);
  Arc.Radius = 10;
  Arc.Angle1 = {10, 0};
  Arc.Angle2 = {0, 10};
  // Moving an end of the arc sets the radius to its distance from the centre, here 20, and scales
  // the other end by 20 / 10, from (0, 10) to (0, 20).
  TFigures::MoveAdjustPointTo(Arc, 1, {20, 0});
  EXPECT_EQ(Arc.Radius, 20);
  EXPECT_EQ(Arc.Angle2.x, 0);
  EXPECT_EQ(Arc.Angle2.y, 20);
  // Point 0 is the centre. Both ends move with it by (1, 2), so (20, 0) becomes (21, 2) and (0,
  // 20) becomes (1, 22).
  TFigures::MoveAdjustPointTo(Arc, 0, {1, 2});
  EXPECT_EQ(Arc.Angle1.x, 21);
  EXPECT_EQ(Arc.Angle2.y, 22);

  TArcFigure Small(fkChord);
  Small.Radius = 1;
  Small.Angle2 = {0, 1};
  // From radius 1 the new radius is taken, but the other end stays at (0, 1) and is not scaled as
  // in the arc above.
  TFigures::MoveAdjustPointTo(Small, 1, {0, -3});
  EXPECT_EQ(Small.Radius, 3);
  EXPECT_EQ(Small.Angle2.y, 1);

  TAPKind Kind = akVertex;
  EXPECT_EQ(TFigures::GetAdjustPoint(Small, 0, Kind).x, 0);
  EXPECT_EQ(Kind, akRib);
  TCircleFigure Circle(fkCircle);
  Circle.Pos = {1, 1};
  Circle.Radius = 2;
  // Set beforehand to show that an index outside the figure leaves Kind as it was and gives (0,
  // 0).
  Kind = akRib;
  const TSinglePoint Outside = TFigures::GetAdjustPoint(Circle, 5, Kind);
  EXPECT_EQ(Outside.x, 0);
  EXPECT_EQ(Outside.y, 0);
  EXPECT_EQ(Kind, akRib);
  EXPECT_EQ(TFigures::GetAdjustPoint(Circle, 2, Kind).y, 3);
  // Only the horizontal distance counts for this point: from x 1 to x -4 is 5, whatever the y of
  // 7.
  TFigures::MoveAdjustPointTo(Circle, 3, {-4, 7});
  EXPECT_EQ(Circle.Radius, 5);

  TLineFigure Rect(fkRectangle);
  Rect.Pos = {TSinglePoint{0, 0}, TSinglePoint{4, 4}};
  // Corner 3 shares its x with the first stored point and its y with the second, so one move
  // changes a coordinate of each and leaves the first point's y at 0.
  TFigures::MoveAdjustPointTo(Rect, 3, {-1, 6});
  EXPECT_EQ(Rect.Pos[0].x, -1);
  EXPECT_EQ(Rect.Pos[1].y, 6);
  EXPECT_EQ(Rect.Pos[0].y, 0);
  auto Bezier = ExfPoly(fkBezier, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  // In a Bezier every third point, starting at 0, is a vertex and the ones between are ribs: 2 is
  // a rib and 3 a vertex.
  TFigures::GetAdjustPoint(*Bezier, 2, Kind);
  EXPECT_EQ(Kind, akRib);
  TFigures::GetAdjustPoint(*Bezier, 3, Kind);
  EXPECT_EQ(Kind, akVertex);
}

// ---------------------------------------------------------------------------
// States and items

TEST(ExFontStates, RadiusAndBounds) {
  TSymbol Symbol(nullptr);
  EXPECT_EQ(Symbol.StateRadius(), 0);
  auto Point = std::make_unique<TPointFigure>(fkPoint);
  Point->Pos = {3, 4};
  Point->PenWidth = 2;
  Symbol.Figures.AddFigure(std::move(Point));
  EXPECT_EQ(Symbol.CalcRadius(), 7);
  EXPECT_EQ(Symbol.StateRadius(), 7);
  // The state was made without an item, so there is no font to ask and the answer is no.
  EXPECT_FALSE(Symbol.CheckCanModify());

  // A character's box is Size div 2 + 1 each way, a picture's half its size
  // times its scale; neither adds the pen.
  TSymbol Boxes(nullptr);
  auto Char = std::make_unique<TCharFigure>(fkChar);
  Char->PenWidth = 9;
  Boxes.Figures.AddFigure(std::move(Char));
  EXPECT_EQ(Boxes.CalcRadius(), 8);  // Trunc(Hypot(5, 5)) + 1
  TSymbol Picture(nullptr);
  auto Bmp = std::make_unique<TBitmapFigure>(fkBitmap);
  Bmp->Picture = {fpkBitmap, ExfBmpBytes()};  // 3 x 2 pixels
  Bmp->BitmapScale = 2;
  Picture.Figures.AddFigure(std::move(Bmp));
  EXPECT_EQ(Picture.CalcRadius(), 4);  // Trunc(Hypot(3, 2)) + 1
  // The half sizes are 3 and 2 after scaling, and the box reaches one unit further on all sides.
  // The rectangle is given as left, top, right, bottom, with the top as the larger number.
  EXPECT_EQ(Picture.GetBoundsRect(), SingleRect(-4, 3, 4, -3));

  TLine Line(nullptr);
  auto Segment = std::make_unique<TLineFigure>(fkLine);
  Segment->Pos = {TSinglePoint{0, -2}, TSinglePoint{40, -2}};
  Line.PeriodFigures.AddFigure(std::move(Segment));
  // The radius of a line is measured across it: the segment's 40 units of length do not count,
  // only its offset of 2 and the pen.
  EXPECT_EQ(Line.CalcRadius(), 3);
  Line.BeginLength = 10;
  Line.EndLength = 5;
  Line.BeginFigures.AddFigure(TFigures::NewFigure(fkPoint));
  // 40 for the period and 10 for the beginning. The end length of 5 is already set but is left out
  // until the end list has a figure, after which the right side is 55.
  EXPECT_EQ(Line.GetBoundsRect().Right, 50);
  Line.EndFigures.AddFigure(TFigures::NewFigure(fkPoint));
  const TSingleRect Bounds = Line.GetBoundsRect();
  EXPECT_EQ(Bounds.Left, 0);
  EXPECT_EQ(Bounds.Right, 55);
  EXPECT_EQ(Bounds.Top, 1);  // the points at 0 with half a pen, one unit out
  EXPECT_EQ(Bounds.Bottom, -3);

  TPolygon Fill(nullptr);
  auto FillPoint = std::make_unique<TPointFigure>(fkPoint);
  FillPoint->Pos = {5, 7};
  Fill.Figures.AddFigure(std::move(FillPoint));
  EXPECT_EQ(Fill.CalcRadius(), 1);
  // Computing the radius also fills FBoundsRect with the figure's box, its y turned over.
  // GetBoundsRect gives a 20 by 20 square here and not that box.
  EXPECT_EQ(Fill.FBoundsRect, SingleRect(5, 0, 5, -7));
  EXPECT_EQ(Fill.GetBoundsRect(), SingleRect(0, 20, 20, 0));

  // A quarter arc of radius 10 around (0, 0) from 0 to 90 degrees.
  TPolygon ArcFill(nullptr);
  auto Arc = std::make_unique<TArcFigure>(fkArc);
  Arc->Radius = 10;
  Arc->Angle1 = {10, 0};
  Arc->Angle2 = {0, 10};
  ArcFill.Figures.AddFigure(std::move(Arc));
  // Called for the box it leaves in FBoundsRect; the radius itself is not needed.
  ArcFill.CalcRadius();
  EXPECT_NEAR(ArcFill.FBoundsRect.Left, 0, 1e-4);
  EXPECT_NEAR(ArcFill.FBoundsRect.Right, 10, 1e-4);
  EXPECT_NEAR(ArcFill.FBoundsRect.Top, 0, 1e-4);  // -10 clamped
  EXPECT_NEAR(ArcFill.FBoundsRect.Bottom, 0, 1e-4);

  TSymbol ArcSymbol(nullptr);
  auto Quarter = std::make_unique<TArcFigure>(fkPie);
  Quarter->Radius = 10;
  Quarter->Angle1 = {10, 0};
  Quarter->Angle2 = {0, 10};
  // Without a pen the result is the arc's radius of 10 plus one.
  Quarter->PenWidth = 0;
  ArcSymbol.Figures.AddFigure(std::move(Quarter));
  EXPECT_EQ(ArcSymbol.CalcRadius(), 11);
}

TEST(ExFontItems, ScalesStatesAndTextSlots) {
  TExFontItem Item(ExFontNone);
  EXPECT_EQ(Item.ScaleCount(), 1);
  EXPECT_EQ(Item.Caps.Radius, 80);
  EXPECT_TRUE(Item.Empty(1));
  EXPECT_FALSE(Item.CheckCanModify());

  Item.AddNewScale(1, 2.0);
  Item.AddNewScale(1, 3.0);
  Item.AddNew(1, QStringLiteral("D"), 0);
  // The three scales were there first, and adding one state put it into all of them. All scales of
  // an item have the same number of states, which Caps.StateNumber repeats.
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(Item.GetItems(s, 0)->StateDescription, QStringLiteral("D"));
    EXPECT_NE(dynamic_cast<TSymbol*>(Item.GetItems(s, 0)), nullptr);
  }
  EXPECT_EQ(Item.Caps.StateNumber, 1);
  Item.AddNew(1, QStringLiteral("E"), 1);
  Item.AddNewScale(1, 4.0);
  EXPECT_EQ(Item.GetScalesList(3)->Count(), 2);
  // 3 is not a font type, so the call adds nothing and the number of states stays at 2.
  Item.AddNew(3, QStringLiteral("ignored"), 0);
  EXPECT_EQ(Item.Caps.StateNumber, 2);
  Item.Delete(0);
  EXPECT_EQ(Item.GetItems(0, 0)->StateDescription, QStringLiteral("E"));
  EXPECT_EQ(Item.GetItems(3, 0)->StateDescription, QString());  // added with the scale: empty
  EXPECT_THROW(Item.Delete(5), EExFontItemError);

  TExFontItem Many(ExFontNone);
  // An item starts with one scale, so 253 calls give 254 and the next one reaches the limit of
  // 255.
  for (int i = 0; i < 253; ++i) Many.AddNewScale(2, i);
  EXPECT_NO_THROW(Many.AddNewScale(2, 0));  // the 254th call: 255 scales
  EXPECT_EQ(Many.ScaleCount(), 255);
  try {
    Many.AddNewScale(2, 0);
    ADD_FAILURE();
  } catch (const EExFontItemError& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("Количество массштабов символа не должно превышать 255"));
  }
  // The refused call must leave the list as it was.
  EXPECT_EQ(Many.ScaleCount(), 255);

  // 255 states at most: the count is stored in a byte.
  TExFontItem States(ExFontNone);
  for (int i = 0; i < 255; ++i) States.AddNew(4, QString(), 0);
  EXPECT_EQ(States.Caps.StateNumber, 255);
  EXPECT_THROW(States.AddNew(4, QString(), 0), EExFontItemError);
  const QByteArray Saved = ExfSaveItem(States);
  QBuffer B(const_cast<QByteArray*>(&Saved));
  B.open(QIODevice::ReadOnly);
  // Reading back 255 shows that the count byte is taken as unsigned.
  EXPECT_EQ(TExFontItem::CreateFromStream(0, B, 4)->GetScalesList(0)->Count(), 255);

  // An empty item is written with no states.
  TExFontItem Bare(0);
  Bare.Caps.Exist = true;
  // The caps claim four states while the item has none. The zero bytes checked below show that the
  // claim is not what gets written.
  Bare.Caps.StateNumber = 4;
  const QByteArray BareBytes = ExfSaveItem(Bare);
  EXPECT_EQ(BareBytes[4], 0);
  EXPECT_EQ(BareBytes[6], 0);

  // Text slots 3, 300, 3 in walk order.
  TExFontItem Texts(0);
  Texts.AddNew(1, QString(), 0);
  Texts.AddNewScale(1, 2);
  for (auto [Scale, Number, Fixed] : {std::tuple{0, 3, ""}, std::tuple{0, 9, "fixed"}, std::tuple{0, 300, ""},
                                      std::tuple{1, 3, ""}}) {
    auto F = std::make_unique<TRectangleTextFigure>(fkTextInRect);
    F->Number = Number;
    F->FixText = QString::fromUtf8(Fixed);
    ExfMainList(Texts, Scale, 0).AddFigure(std::move(F));
  }
  // The slot numbered 9 has a fixed text and does not count, and the second 3 is not counted
  // again. An index past the last slot gives 0.
  EXPECT_EQ(Texts.GetTextCount(1), 2);
  EXPECT_EQ(Texts.GetTextNumber(1, 0), 3);
  EXPECT_EQ(Texts.GetTextNumber(1, 1), 300);
  EXPECT_EQ(Texts.GetTextNumber(1, 2), 0);
  EXPECT_EQ(Texts.GetTextCount(1, 0, 1), 1);
  auto Again = std::make_unique<TRectangleTextFigure>(fkTextInRect);
  Again->Number = 300;
  ExfMainList(Texts, 1, 0).AddFigure(std::move(Again));
  // Unlike the repeated 3, a repeated 300 is counted once more and appears as a third slot.
  EXPECT_EQ(Texts.GetTextCount(1), 3);
  EXPECT_EQ(Texts.GetTextNumber(1, 2), 300);
  EXPECT_FALSE(Texts.Empty(1));

  // Radius recomputed when the caps ask for it.
  Texts.Caps.Radius = -1;
  EXPECT_GT(Texts.GetCapsRadius(), 0);
  Texts.GetColorsSet();
  EXPECT_EQ(Texts.Caps.AdjustColors, 1);

  // A copy is detached until a font takes it.
  auto Copy = TExFontItem::CreateCopy(Texts, 1);
  // Texts was made for font 0, but its copy belongs to none. What is saved is the same for both,
  // so the owner is not part of the record.
  EXPECT_EQ(Copy->Exfont(), ExFontNone);
  EXPECT_EQ(ExfSaveItem(*Copy), ExfSaveItem(Texts));
}

TEST(ExFontItems, ModifyCheckAsksTheFont) {
  // The check is one setting for the whole process. It is taken away again at the end of the test,
  // so that it does not reach later tests; the expectations in between are non-fatal and do not
  // return early.
  SetExFontModifyCheck([](HExFont H) { return H == 2; });
  TExFontItem Item(2), Other(1);
  Item.AddNew(1, QString(), 0);
  EXPECT_TRUE(Item.CheckCanModify());
  // The figure list has no font handle of its own in this test, so its answer must come by way of
  // the item that holds it.
  EXPECT_TRUE(dynamic_cast<TSymbol&>(*Item.GetItems(0, 0)).Figures.CheckCanModify());
  EXPECT_FALSE(Other.CheckCanModify());
  SetExFontModifyCheck(nullptr);
  // With no check installed the answer is no, even for the font that was allowed a moment ago.
  EXPECT_FALSE(Item.CheckCanModify());
}
