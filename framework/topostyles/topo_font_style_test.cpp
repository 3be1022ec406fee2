/*
 * Checks the font style's description, undo steps, property keys and binary block. TfnOwner
 * supplies the undo manager and counts change notices, while TfnBinary and TfnLoad pass a style
 * through a memory buffer. The styles outside the undo test have no owner, so they show the
 * setters working without an undo manager.
 */
#include "framework/topostyles/topo_font_style.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <clocale>

#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"

using namespace tavex;

namespace {

// Lives on the test's stack, so AddRef and Release return a constant and never delete it.
class TfnOwner : public TObject, public virtual IObjectEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void ObjectChanged(TObject*, uint32_t) override { ++Changes; }
  TUndoManager Manager;
  int Changes = 0;
};

QByteArray TfnBinary(TTopoFontStyle& S) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  S.SaveToStream(B);
  return B.data();
}

// Bytes is taken by value because QBuffer wants a non-const array; the caller's block stays
// untouched and can be damaged anew for the next case.
void TfnLoad(TTopoFontStyle& S, QByteArray Bytes) {
  QBuffer B(&Bytes);
  B.open(QIODevice::ReadOnly);
  S.LoadFromStream(B);
}

}  // namespace

TEST(TopoFontStyle, DescriptionWritesAPointInEveryLocale) {
  // Copied into a string because the pointer from setlocale may no longer hold the old name after
  // the next call.
  const std::string Old = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "ru_RU.UTF-8");
  const QLocale OldQt;
  // Both the C locale and Qt's default are switched, as either could bring in a decimal comma.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  struct Case {
    double Size;
    uint8_t Style;
    const char* Expected;
  } Cases[] = {{2.5, 1u << efsBold | 1u << efsItalic, "Arial_2.5_ЖК"},
               {1.0, 0, "Arial_1.0"},
               {12.34, 0x1F, "Arial_12.3_ЖКПЗВ"}};
  for (const Case& C : Cases) {
    TTopoFontStyle S;
    S.SetFontSize(C.Size);
    S.SetFontStyle(C.Style);
    EXPECT_EQ(S.Description(), QString::fromUtf8(C.Expected));
  }
  // EXPECT_EQ does not leave the function on failure, so the old locales are restored for later
  // tests in that case too.
  QLocale::setDefault(OldQt);
  std::setlocale(LC_ALL, Old.c_str());
}

TEST(TopoFontStyle, SettersAreOneUndoStepEach) {
  TfnOwner Owner;
  TTopoFontStyle S(&Owner);
  EXPECT_EQ(Owner.Changes, 0);  // construction is silent
  S.SetBold(true);
  S.SetFontName(QStringLiteral("Times"));
  S.SetFontSize(3);
  EXPECT_EQ(TUndoManager::UndoCount(&Owner.Manager), 3);
  // Equal values record nothing; five values at once are one step.
  S.SetBold(true);
  S.SetFontName(QStringLiteral("Times"));
  EXPECT_EQ(TUndoManager::UndoCount(&Owner.Manager), 3);
  // Five setters run inside one bracket, so the count goes from 3 to 4 and not to 8. The style set
  // is replaced as a whole, which is why bold is off afterwards.
  S.SetFontParameters(QStringLiteral("Courier"), 4, 0xFF, 1u << efsOutline, 204);
  EXPECT_EQ(TUndoManager::UndoCount(&Owner.Manager), 4);
  EXPECT_TRUE(S.Outline());
  EXPECT_FALSE(S.Bold());
  // Takes back all five values at once; the next Undo reaches the size step and returns 3 to 1.
  TUndoManager::Undo(&Owner.Manager);
  EXPECT_EQ(S.FontName(), QStringLiteral("Times"));
  EXPECT_EQ(S.FontSize(), 3);
  EXPECT_TRUE(S.Bold());
  EXPECT_EQ(S.FontCharset(), 1);
  TUndoManager::Undo(&Owner.Manager);
  EXPECT_EQ(S.FontSize(), 1);
}

TEST(TopoFontStyle, KeysLeaveOutTheExceptedSettings) {
  TTopoFontStyle S;
  S.SetFontParameters(QStringLiteral("Courier"), 4, 0xFF, 1u << efsItalic, 204);
  auto Full = CreatePropertyStreamInMemory(QString());
  S.SaveTo(*Full, QStringLiteral("Font"));
  // Goes back to the top level, where reading has to start after the writes.
  Full->OpenRoot();
  TTopoFontStyle T;
  T.LoadFrom(*Full, QStringLiteral("Font"));
  EXPECT_TRUE(T.EqualTo(&S));

  struct Case {
    TTextProperties Except;
    const char* Missing;
  } Cases[] = {{TextProps({fpFontSize}), "FontSize"}, {TextProps({fpFontColor}), "FontColor"}};
  for (const Case& C : Cases) {
    auto Stream = CreatePropertyStreamInMemory(QString());
    S.SaveTo(*Stream, C.Except, QString());
    Stream->OpenRoot();
    EXPECT_FALSE(Stream->ItemExists(QString::fromLatin1(C.Missing))) << C.Missing;
    EXPECT_TRUE(Stream->ItemExists(QStringLiteral("FontName")));
    TTopoFontStyle U;
    U.LoadFrom(*Stream, C.Except, QString());
    EXPECT_EQ(U.FontName(), QStringLiteral("Courier"));
    // The excepted size is not read, so the new style keeps its own 1.0; in the colour case the
    // stored 4 arrives.
    EXPECT_EQ(U.FontSize(), C.Except == TextProps({fpFontSize}) ? 1.0 : 4.0);
    EXPECT_EQ(U.FontColor(), C.Except == TextProps({fpFontColor}) ? 0u : 0xFFu);
  }

  // An empty name and a size not above 0 take the defaults; a missing
  // directory reads nothing.
  auto Bad = CreatePropertyStreamInMemory(QString());
  // The defaults passed here differ from the values written, unlike a save by the style itself.
  Bad->WriteString(QStringLiteral("FontName"), QString(), QStringLiteral("x"));
  Bad->WriteDouble(QStringLiteral("FontSize"), -2, 1);
  Bad->OpenRoot();
  TTopoFontStyle B;
  // Starting from 5 shows that a refused size becomes 1.0 and does not keep the earlier value.
  B.SetFontSize(5);
  B.LoadFrom(*Bad, QString());
  EXPECT_EQ(B.FontName(), QStringLiteral("Arial"));
  EXPECT_EQ(B.FontSize(), 1.0);
  B.SetFontSize(5);
  B.LoadFrom(*Bad, QStringLiteral("Nowhere"));
  EXPECT_EQ(B.FontSize(), 5);
}

TEST(TopoFontStyle, BinaryBlockRoundTripsAndRefusesDamage) {
  TTopoFontStyle S;
  S.SetFontParameters(QStringLiteral("Тест"), 2.5, 0x123456, 1u << efsBold, 204);
  const QByteArray Bytes = TfnBinary(S);
  // Version, name length and its four CP1251 bytes, charset, size, colour, style.
  ASSERT_EQ(Bytes.size(), 4 + 4 + 4 + 1 + 8 + 4 + 1);
  EXPECT_EQ(Bytes.left(12), QByteArray::fromHex("0100000004000000d2e5f1f2"));
  TTopoFontStyle T;
  TfnLoad(T, Bytes);
  EXPECT_TRUE(T.EqualTo(&S));
  EXPECT_EQ(TfnBinary(T), Bytes);

  TTopoFontStyle U;
  QByteArray V2 = Bytes;
  // The version is stored low byte first, so this turns 1 into 2, above TopoFontStyleVersion.
  V2[0] = 2;
  EXPECT_THROW(TfnLoad(U, V2), EVersionMismatch);
  // The cuts end inside the version, inside the name, one byte before the end of the size, and
  // just before the style byte.
  for (int Cut : {3, 10, 20, 25}) EXPECT_THROW(TfnLoad(U, Bytes.left(Cut)), Exception) << Cut;
  EXPECT_EQ(U.FontName(), QStringLiteral("Arial"));
  // A NaN size becomes 1.0.
  QByteArray NaN = Bytes;
  const double Q = std::nan("");
  // The size starts at 4 + 4 + 4 + 1 = 13: version, length, name and character set come before it.
  memcpy(NaN.data() + 13, &Q, 8);
  TfnLoad(U, NaN);
  EXPECT_EQ(U.FontSize(), 1.0);
}
