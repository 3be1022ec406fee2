/*
 * Checks a sign style against a small fill font built in memory: the choice of sign, texts kept by
 * number, the four colours and the saved keys. The fixture makes the font anew for each test, and
 * the test style reaches it through a sign set over the font's handle. Styles made without an
 * owner have nobody to notify; the last test passes a counting owner to see which changes are
 * announced.
 */
#include "framework/topostyles/topo_sign_style.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/fonts/exfont_manager.h"
#include "framework/streams/property_stream.h"

using namespace tavex;

namespace {

// AddRef and Release return a constant, so reference counting does not delete the owner and it can
// live on the stack. Declare it before the style that reports to it, so that it is destroyed after
// it.
class TssOwner : public TObject, public virtual IObjectEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return nullptr; }
  void ObjectChanged(TObject*, uint32_t) override { ++Changes; }
  int Changes = 0;
};

class TssStyle : public TTopoSignStyle {
 public:
  // Construct() runs in the body, when FSet is already built and virtual calls such as SignSet()
  // reach this class.
  TssStyle(HExFont Font, IObjectEvents* Events = nullptr) : TTopoSignStyle(Events, nullptr), FSet(Font) { Construct(); }
  TAVEX_TOPO_STYLE_CLASS(TssStyle)
  TTopographicSignSet* SignSet() override { return &FSet; }
  bool SetProperty(TProperty*, bool) override { return false; }
  void SaveTo(TPropertyStream& S, const QString&) override { SaveSignKeys(S); }
  void LoadFrom(TPropertyStream& S, const QString&) override { LoadSignKeys(S); }
  void PaintPreview(QPainter*, const QRect&, bool) override {}

 private:
  TExFontSignSet FSet;
};

// Group 0: two plain states; group 1: no states; group 2: three states whose
// first holds texts numbered 5 and 2 and uses colours 0 and 2.
HExFont TssFont() {
  TExFont* Font = ExFontManager::AddNew();
  Font->FCaps.ExFontType = ExFontTypeFills;
  Font->FCaps.Flag = 1;
  auto Add = [&](int States, const QString& Name) {
    auto Item = std::make_unique<TExFontItem>(Font->Handle);
    Item->Description = Name;
    for (int s = 0; s < States; ++s) Item->AddNew(ExFontTypeFills, QStringLiteral("st%1").arg(s), s);
    Font->Items.push_back(std::move(Item));
  };
  Add(2, QStringLiteral("A"));
  Add(0, QStringLiteral("B"));
  Add(3, QStringLiteral("C"));
  TFigures& F = static_cast<TPolygon*>(Font->Items[2]->GetItems(0, 0))->Figures;
  // Number 5 comes before number 2 on purpose: text index 0 means number 5 and index 1 means
  // number 2, so a mix-up of index and number shows.
  for (int Number : {5, 2}) {
    auto T = TFigures::NewFigure(fkTextInRect);
    static_cast<TRectangleTextFigure*>(T.get())->Number = Number;
    T->AdjustColor = Number == 5 ? 0 : 2;
    F.AddFigure(std::move(T));
  }
  Font->Items[2]->GetColorsSet();
  return Font->Handle;
}

QByteArray TssSaved(TCustomTopoStyle& S) { return S.SavedForm(); }

}  // namespace

class TopoSignStyleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExFontManager::Clear();
    FFont = TssFont();
  }
  void TearDown() override { ExFontManager::Clear(); }
  HExFont FFont = ExFontNone;
};

TEST_F(TopoSignStyleTest, GroupAndItemAreHeldToTheSet) {
  TssStyle S(FFont);
  EXPECT_EQ(S.Sign(), TopoSignDefault);
  // Group 0 has two states, so item 7 is held to 1.
  S.SetSignItem(7);
  EXPECT_EQ(S.SignItem(), 1);
  S.SetSignGroup(99);  // the last group, keeping item 1
  EXPECT_EQ(S.SignGroup(), 2);
  EXPECT_EQ(S.SignItem(), 1);
  EXPECT_EQ(S.SignName(), QStringLiteral("C (st1)"));
  S.SetSignGroup(-4);
  EXPECT_EQ(S.Sign(), MakeTopoSignCode(0, 1));
  S.SetSignGroup(1);  // no signs
  EXPECT_EQ(S.Sign(), TopoSignNone);
}

TEST_F(TopoSignStyleTest, TextsAreKeptByTheirNumbers) {
  TssStyle S(FFont);
  S.SetSign(MakeTopoSignCode(2, 0));
  ASSERT_EQ(S.TextCount(), 2);
  S.SetTexts(0, QStringLiteral("a"));  // number 5
  // Number 5 needs slots 0 to 5, hence six entries although one text is set.
  EXPECT_EQ(S.TextArray().size(), 6);
  S.SetTexts(1, QStringLiteral("b"));  // number 2
  EXPECT_EQ(S.Texts(0), QStringLiteral("a"));
  // Six slots give five separators, with b in slot 2 and a in slot 5. The literal is split because
  // a and b are hex digits and would otherwise be read as part of the \x escape.
  EXPECT_EQ(S.GetJoinedTexts(), QStringLiteral("\x01\x01" "b\x01\x01\x01" "a"));
  EXPECT_THROW(S.SetTexts(2, QStringLiteral("c")), EListError);
  EXPECT_THROW(S.SetTexts(-1, QStringLiteral("c")), EListError);
  // A sign without texts joins nothing.
  S.SetSign(MakeTopoSignCode(0, 0));
  EXPECT_EQ(S.GetJoinedTexts(), QString());
}

TEST_F(TopoSignStyleTest, ColoursUsedBySign) {
  TssStyle S(FFont);
  S.SetSign(MakeTopoSignCode(2, 0));
  EXPECT_TRUE(S.IsColorUsed(0));
  EXPECT_FALSE(S.IsColorUsed(1));
  EXPECT_TRUE(S.IsColorUsed(2));
  EXPECT_FALSE(S.IsColorUsed(9));  // colour 3
  // Index 7 is clamped to 3, the last colour.
  S.SetColors(7, 0x123456);
  EXPECT_EQ(S.Colors(3), TColor(0x123456));
  S.SetColor(0x00FF00);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(S.Colors(i), TColor(0x00FF00));
}

TEST_F(TopoSignStyleTest, KeysRoundTripAndEqualChangesAreSilent) {
  TssOwner Owner;
  TssStyle S(FFont, &Owner);
  EXPECT_EQ(Owner.Changes, 0);
  S.SetSign(MakeTopoSignCode(2, 0));
  S.SetColors(2, 0x0000FF);
  S.SetTexts(0, QStringLiteral("Текст"));
  // The count is taken after the real changes; repeating the same values must not raise it.
  const int Heard = Owner.Changes;
  S.SetColors(2, 0x0000FF);
  S.SetTexts(0, QStringLiteral("Текст"));
  S.SetSign(MakeTopoSignCode(2, 0));
  EXPECT_EQ(Owner.Changes, Heard);
  TssStyle Copy(FFont);
  // The copy must differ first, or the equality after Assign would prove nothing.
  EXPECT_FALSE(Copy.EqualTo(&S));
  Copy.Assign(&S);
  EXPECT_TRUE(Copy.EqualTo(&S));
  EXPECT_EQ(Copy.Colors(2), TColor(0x0000FF));
  EXPECT_EQ(Copy.Colors(1), TColor(0));
  EXPECT_EQ(Copy.Texts(0), QStringLiteral("Текст"));
  EXPECT_EQ(TssSaved(Copy), TssSaved(S));
}
