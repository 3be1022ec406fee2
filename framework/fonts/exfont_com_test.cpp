/*
 * Tests fonts and their drawing records mostly as an automation client would, by member name
 * through OleGetProperty, OleSetProperty and OleCallMethod, then checks the model objects, pixels
 * or bytes behind them. Fonts live in the process-wide ExFontManager, so the fixture builds them
 * there in memory and empties it around each test. Drawing tests paint on a white QImage, pass the
 * painter as an integer handle and afterwards count the pixels that changed. Comparisons of whole
 * items go through their saved bytes.
 */
#include "framework/fonts/exfont_com.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "core/widgets/input_password.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/fonts/exfont_password.h"
#include "framework/shapes/shape_automation.h"
#include "platform/automation/factory.h"
#include "platform/automation/handles.h"
#include "platform/automation/stream.h"

using namespace tavex;

namespace {

// Saves the item to memory so that two items can be compared byte for byte, which covers all that
// SaveToStream writes without naming the fields. The returned QByteArray shares or copies its data
// and so outlives the local buffer.
QByteArray EcItemBytes(TExFontItem& Item) {
  QBuffer B;
  B.open(QIODevice::WriteOnly);
  Item.SaveToStream(B);
  return B.data();
}

// Counts the pixels that are not pure white. The alpha byte is forced to FF before the comparison,
// so only the colour matters; a blank white image gives 0.
int EcInk(const QImage& I) {
  int N = 0;
  for (int y = 0; y < I.height(); ++y)
    for (int x = 0; x < I.width(); ++x) N += (I.pixel(x, y) | 0xFF000000) != 0xFFFFFFFF;
  return N;
}

// Gives a raw interface pointer the ComPtr<IDispatch> type from which the tests build their object
// arguments.
ComPtr<IDispatch> EcDisp(IDispatch* P) { return ComPtr<IDispatch>(P); }

}  // namespace

// Fixture for the tests that need fonts in the manager. The manager is emptied both before and
// after a test, so a font left by other code in the process cannot affect slots or handles here.
class ExFontComTest : public ::testing::Test {
 protected:
  void SetUp() override { ExFontManager::Clear(); }
  void TearDown() override {
    ExFontManager::Clear();
    // The password test installs a hook that captures a vector local to its body. Dropping the
    // hook here keeps a later password check from writing to a vector that no longer exists.
    SetPasswordWaitHook(nullptr);
  }
  // A font of Type whose one item has a filled circle (symbols) or a
  // stroke (lines, fills) in state 0.
  TExFont* AddFont(int32_t Type, const QString& Name) {
    TExFont* Font = ExFontManager::AddNew();
    Font->FCaps.ExFontType = Type;
    Font->FCaps.Description = Name;
    // LoadItemsFromFile returns at once for a flag other than 0, so the items built below are not
    // replaced by an attempt to read a file that this font does not have.
    Font->FCaps.Flag = 1;
    auto Item = std::make_unique<TExFontItem>(Font->Handle);
    Item->AddNew(Type, QStringLiteral("s"), 0);
    TCustomSymbol* State = Item->GetItems(0, 0);
    // The casts are unchecked, so Type here must be the one given to AddNew above, which decides
    // the class of the state. Any type other than symbols and lines is taken as a fill.
    TFigures& Figures = Type == ExFontTypeSymbols ? static_cast<TSymbol*>(State)->Figures
                        : Type == ExFontTypeLines ? static_cast<TLine*>(State)->PeriodFigures
                                                  : static_cast<TPolygon*>(State)->Figures;
    if (Type == ExFontTypeSymbols) {
      auto F = TFigures::NewFigure(fkFillCircle);
      static_cast<TCircleFigure*>(F.get())->Radius = 20;
      Figures.AddFigure(std::move(F));
    } else {
      auto F = TFigures::NewFigure(fkLine);
      // Figure y grows upwards and device y downwards, so a stroke at y = -5 lands below its base
      // line: along a polyline at row 20 it inks row 25, the row that the shape test reads.
      static_cast<TLineFigure*>(F.get())->Pos = {TSinglePoint{0, -5}, TSinglePoint{20, -5}};
      Figures.AddFigure(std::move(F));
      Figures.CheckOnlyLines();
    }
    Font->Items.push_back(std::move(Item));
    // Must follow the push_back, because the number is worked out from the slots in Items.
    Font->SetSymbolNumber();
    return Font;
  }
};

// Pins the order of the interface members, which clients bound by slot depend on. IUnknown takes
// slots 0 to 2 and IDispatch 3 to 6, so the first own member has slot 7. A readable and writable
// property fills two neighbouring slots, which is why such names appear twice. A member inserted
// in the middle shifts the later ones and fails here.
TEST(ExFontComSlots, MembersKeepTheirSlotsAfterIDispatch) {
  const char* DrawParams[] = {"Color0",    "Color0",      "Color1",    "Color1",      "Color2",     "Color2",
                              "Color3",    "Color3",      "BackColor", "BackColor",   "SmoothColor", "SmoothColor",
                              "SignIndex", "SignIndex",   "StateIndex", "StateIndex", "Rotation",   "Rotation",
                              "Mirror",    "Mirror",      "Size",      "Size",        "StringCount", "StringCount",
                              "Strings",   "Strings",     "ScaleIndex", "ScaleIndex"};
  // Has to stop the test on a mismatch, since the loop indexes both tables by the length of the
  // expected one.
  ASSERT_EQ(std::size(IExDrawParams::DispatchSlots), std::size(DrawParams));
  for (size_t k = 0; k < std::size(DrawParams); ++k) {
    EXPECT_EQ(IExDrawParams::DispatchSlots[k].Slot, int(k) + 7);
    EXPECT_STREQ(IExDrawParams::DispatchSlots[k].Name, DrawParams[k]);
  }
  const char* Font[] = {"Registered",   "ExFontType",     "Description",    "Description",    "Copyright",
                        "Copyright",    "Author",         "Author",         "IssueDate",      "IssueDate",
                        "CanModify",    "FileName",       "SymbolExists",   "SaveToFile",     "Save",
                        "SymbolCount",  "Symbol",         "DrawPreview",    "DrawSymbol",     "DrawPolyline",
                        "DrawPolyBezier", "DrawLine",     "DrawPolygonFill", "DrawBezierFill", "DrawFillRect",
                        "AddSymbol",    "DeleteSymbol",   "CheckPassword",  "ChangePassword", "SaveToStream",
                        "Register"};
  // The 31 names here run from slot 7 for Registered to slot 37 for Register.
  ASSERT_EQ(std::size(IExFont::DispatchSlots), std::size(Font));
  for (size_t k = 0; k < std::size(Font); ++k) {
    EXPECT_EQ(IExFont::DispatchSlots[k].Slot, int(k) + 7);
    EXPECT_STREQ(IExFont::DispatchSlots[k].Name, Font[k]);
  }
}

TEST(ExFontComDrawParams, TextsAndNarrowedFieldsByName) {
  auto P = MakeComObject<TCExDrawParams>();
  IDispatch* D = static_cast<IExDrawParams*>(P.get());
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("StringCount")).ToInteger(), 1);
  // The texts are kept in one string, parted by the character 1. Writing text 2 when only text 0
  // exists adds two separators first, so the count, separators plus one, becomes 3.
  OleSetProperty(D, QStringLiteral("Strings"), QStringLiteral("x"), {TVariant(int32_t(2))});
  EXPECT_EQ(P->ExDrawParams().Strings, QStringLiteral("\x01\x01x"));
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("StringCount")).ToInteger(), 3);
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("Strings"), {TVariant(int32_t(2))}).ToString(), QStringLiteral("x"));
  // Reading past the last text gives an empty string, whereas writing at an unusable index throws,
  // as checked below.
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("Strings"), {TVariant(int32_t(9))}).ToString(), QString());
  // Lowering the count cuts texts from the end: of three texts the third, x, goes, and one
  // separator is left between two empty ones.
  OleSetProperty(D, QStringLiteral("StringCount"), int32_t(2));
  EXPECT_EQ(P->ExDrawParams().Strings, QStringLiteral("\x01"));
  // A count of 0 is ignored without an error, so the two texts stay.
  OleSetProperty(D, QStringLiteral("StringCount"), int32_t(0));
  EXPECT_EQ(P->StringCount(), 2);
  // Raising the count from 2 to 4 appends empty texts, giving three separators.
  OleSetProperty(D, QStringLiteral("StringCount"), int32_t(4));
  EXPECT_EQ(P->ExDrawParams().Strings, QStringLiteral("\x01\x01\x01"));
  // A text number no record could use is refused, not allocated.
  EXPECT_THROW(OleSetProperty(D, QStringLiteral("Strings"), QStringLiteral("y"), {TVariant(int32_t(2000000000))}),
               Exception);
  EXPECT_THROW(OleSetProperty(D, QStringLiteral("Strings"), QStringLiteral("y"), {TVariant(int32_t(-1))}), Exception);
  // The angle is held as a float, so 30.1 comes back as about 30.1000004. Comparing with the
  // double 30.1 would fail.
  OleSetProperty(D, QStringLiteral("Rotation"), 30.1);
  EXPECT_DOUBLE_EQ(OleGetProperty(D, QStringLiteral("Rotation")).ToDouble(), double(30.1f));
  // Only the low byte is kept: 258 is 256 + 2, so 2 is read back, with no range error.
  OleSetProperty(D, QStringLiteral("StateIndex"), int32_t(258));
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("StateIndex")).ToInteger(), 2);
  // Nothing above has set these three members, so they show the values a new record starts with.
  EXPECT_EQ(P->Color1(), 0x0000FF);
  EXPECT_EQ(P->SmoothColor(), 0x808080);
  EXPECT_DOUBLE_EQ(P->Size(), 10);
}

TEST_F(ExFontComTest, CapsTextsDatesAndOneTwinPerFont) {
  TExFont* Font = AddFont(ExFontTypeSymbols, QStringLiteral("a"));
  ComPtr<IExFont> Com = ExFontCom(Font->Handle);
  ASSERT_TRUE(Com);
  // Asking twice for the same font must give the same object, so that clients can compare fonts by
  // pointer.
  EXPECT_EQ(Com.get(), ExFontCom(Font->Handle).get());
  IDispatch* D = Com.get();
  // Too long a text is cut rather than refused. The letter takes two bytes in UTF-8, so the 128
  // left of 200 shows that the limit counts characters and not bytes.
  OleSetProperty(D, QStringLiteral("Description"), QString(200, QChar(u'Ж')));
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("Description")).ToString(), QString(128, QChar(u'Ж')));
  OleSetProperty(D, QStringLiteral("Author"), QString(70, QChar(u'a')));
  EXPECT_EQ(Font->FCaps.Author.size(), 64);
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("ExFontType")).ToInteger(), ExFontTypeSymbols);
  // A stored date of zeros is no date.
  EXPECT_THROW(OleGetProperty(D, QStringLiteral("IssueDate")), Exception);
  OleSetProperty(D, QStringLiteral("IssueDate"), 45000.0);
  EXPECT_DOUBLE_EQ(OleGetProperty(D, QStringLiteral("IssueDate")).ToDouble(), 45000.0);
  EXPECT_EQ(OleGetProperty(D, QStringLiteral("SymbolCount")).ToInteger(), 1);
  EXPECT_TRUE(OleGetProperty(D, QStringLiteral("Symbol"), {TVariant(int32_t(0))}).ToDispatch());
  // An index beyond the items yields a null object, not an exception, so a caller has to test the
  // result.
  EXPECT_FALSE(OleGetProperty(D, QStringLiteral("Symbol"), {TVariant(int32_t(5))}).ToDispatch());
  EXPECT_TRUE(OleCallMethod(D, QStringLiteral("SymbolExists"), {TVariant(int32_t(0))}).ToBoolean());
  // The item's twin reaches its font's.
  ComPtr<IExSymbol> Item = ExSymbolCom(Font->Items[0].get());
  EXPECT_EQ(Item->ExFont().get(), static_cast<IDispatch*>(Com.get()));
  // Once the font is gone the twin answers no font.
  ExFontManager::Clear();
  // Com still holds the twin after its font is destroyed; the font's destructor has told it so
  // through ModelDestroyed. Properties that need the model then throw, while Registered simply
  // answers false.
  EXPECT_THROW(OleGetProperty(D, QStringLiteral("ExFontType")), Exception);
  EXPECT_FALSE(OleGetProperty(D, QStringLiteral("Registered")).ToBoolean());
}

TEST_F(ExFontComTest, DrawingNeedsALivePainterHandleAndADrawRecord) {
  TExFont* Font = AddFont(ExFontTypeSymbols, QStringLiteral("a"));
  ComPtr<IExFont> Com = ExFontCom(Font->Handle);
  IDispatch* D = Com.get();
  auto Params = MakeComObject<TCExDrawParams>();
  QImage Image(100, 100, QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    QPainter P(&Image);
    TExPainterHandle Handle(&P);
    auto Draw = [&](int32_t DC, const ComPtr<IDispatch>& Record) {
      OleCallMethod(D, QStringLiteral("DrawSymbol"), {TVariant(DC), TVariant(int32_t(50)), TVariant(int32_t(50)),
                                                       TVariant(Record), TVariant(1.0)});
    };
    // Not a drawing record: nothing drawn, no error.
    Draw(Handle.Handle(), EcDisp(static_cast<IDispatch*>(Com.get())));
    // Painting is ended so that the image can be examined, then begun again on the same QPainter.
    // The handle stands for that painter object, so it still serves the next call.
    P.end();
    EXPECT_EQ(EcInk(Image), 0);
    P.begin(&Image);
    Draw(Handle.Handle(), EcDisp(static_cast<IExDrawParams*>(Params.get())));
    // This number was not handed out by the handle table, so the call must fail instead of
    // treating it as a pointer.
    EXPECT_THROW(Draw(int32_t(0x7FFFFFF0), EcDisp(static_cast<IExDrawParams*>(Params.get()))), Exception);
  }
  EXPECT_EQ(Image.pixel(50, 50) | 0xFF000000, qRgb(0, 0, 0));
  // A handle gone with its painter fails.
  uint32_t Stale;
  {
    QPainter P(&Image);
    // Declared after P and therefore destroyed before it, so the handle is withdrawn while its
    // painter still exists.
    TExPainterHandle Handle(&P);
    Stale = uint32_t(Handle.Handle());
  }
  EXPECT_THROW(OleCallMethod(D, QStringLiteral("DrawSymbol"),
                             {TVariant(int32_t(Stale)), TVariant(int32_t(5)), TVariant(int32_t(5)),
                              TVariant(EcDisp(static_cast<IExDrawParams*>(Params.get()))), TVariant(1.0)}),
               Exception);
  // A registered device gets a painter for the call.
  QImage Other(60, 60, QImage::Format_RGB32);
  Other.fill(Qt::white);
  const uint32_t DeviceHandle = AutomationHandles().Add<QPaintDevice>(&Other);
  ComPtr<IRect> Rect = RectToIntf(TRect{10, 10, 50, 50});
  OleCallMethod(D, QStringLiteral("DrawPreview"),
                {TVariant(int32_t(DeviceHandle)), TVariant(EcDisp(Rect.get())), TVariant(int32_t(0)),
                 TVariant(int32_t(0)), TVariant(int32_t(0))});
  // The table holds a bare pointer to Other, so the entry has to go before the image does.
  AutomationHandles().Remove(DeviceHandle);
  EXPECT_GT(EcInk(Other), 100);
  // The point lies outside the rectangle from 10 to 50, so the preview must leave it white.
  EXPECT_EQ(Other.pixel(5, 5) | 0xFF000000, 0xFFFFFFFF);
}

TEST_F(ExFontComTest, ShapesAreDrawnInDevicePixels) {
  TExFont* Lines = AddFont(ExFontTypeLines, QStringLiteral("l"));
  TExFont* Fills = AddFont(ExFontTypeFills, QStringLiteral("f"));
  // Has to come before CreateComObject, which finds the shape classes by their class identifiers.
  RegisterShapeComClasses();
  auto Params = MakeComObject<TCExDrawParams>();
  const TVariant Record(EcDisp(static_cast<IExDrawParams*>(Params.get())));
  QImage Image(200, 200, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter P(&Image);
  TExPainterHandle Handle(&P);
  ComPtr<IShapePolyline> Line = CreateComObject(CLASS_ShapePolyline).As<IShapePolyline>();
  // Both bounds are inclusive, so 0 to 3 holds four numbers: two points as x, y pairs. The ring
  // below uses 0 to 7 for four corners.
  TVariant Points = TVariant::CreateArray(0, 3);
  const double LineXY[] = {10.4, 20, 180, 20};
  for (int i = 0; i < 4; ++i) Points.PutElement(i, LineXY[i]);
  OleSetProperty(Line.get(), QStringLiteral("Points"), Points);
  OleCallMethod(ExFontCom(Lines->Handle).get(), QStringLiteral("DrawPolyline"),
                {TVariant(Handle.Handle()), TVariant(EcDisp(Line.get())), Record, TVariant(1.0), TVariant(false),
                 TVariant()});
  ComPtr<IShapePolygon> Area = CreateComObject(CLASS_ShapePolygon).As<IShapePolygon>();
  TVariant Ring = TVariant::CreateArray(0, 7);
  const double AreaXY[] = {20, 60, 180, 60, 180, 180, 20, 180};
  for (int i = 0; i < 8; ++i) Ring.PutElement(i, AreaXY[i]);
  OleSetProperty(Area.get(), QStringLiteral("Points"), Ring);
  OleCallMethod(ExFontCom(Fills->Handle).get(), QStringLiteral("DrawPolygonFill"),
                {TVariant(Handle.Handle()), TVariant(EcDisp(Area.get())), Record, TVariant(1.0), TVariant(),
                 TVariant(), TVariant(false)});
  // A polyline handed to the fill member is not its kind: nothing drawn.
  OleCallMethod(ExFontCom(Fills->Handle).get(), QStringLiteral("DrawPolygonFill"),
                {TVariant(Handle.Handle()), TVariant(EcDisp(Line.get())), Record, TVariant(1.0), TVariant(),
                 TVariant(), TVariant(false)});
  P.end();
  int LineInk = 0, AreaInk = 0;
  for (int x = 0; x < 200; ++x) LineInk += (Image.pixel(x, 25) | 0xFF000000) != 0xFFFFFFFF;
  for (int y = 60; y < 180; ++y) AreaInk += (Image.pixel(100, y) | 0xFF000000) != 0xFFFFFFFF;
  // One stroke is 20 units long, so more than 40 inked pixels in the row means that the figure was
  // repeated along the line.
  EXPECT_GT(LineInk, 40);
  EXPECT_GT(AreaInk, 4);
  // The strip covers rows 185 to 199, below the polygon's lower edge at 180, so any ink there
  // would mean that the fill ran outside its area.
  EXPECT_EQ(EcInk(Image.copy(0, 185, 200, 15)), 0);
}

TEST_F(ExFontComTest, StreamRoundTripGivesAnEqualFont) {
  TExFont* Font = AddFont(ExFontTypeSymbols, QStringLiteral("round"));
  Font->FCaps.Author = QStringLiteral("author");
  QBuffer Buffer;
  Buffer.open(QIODevice::ReadWrite);
  auto Adapter = MakeComObject<TStreamAdapter>(&Buffer);
  OleCallMethod(ExFontCom(Font->Handle).get(), QStringLiteral("SaveToStream"),
                {TVariant(ComPtr<IUnknown>(static_cast<IStream*>(Adapter.get())))});
  // Saving leaves the position at the end of the data, so the buffer is rewound before the font is
  // read back.
  Buffer.seek(0);
  TExFont* Copy = ExFontManager::LoadFontFromStream(Buffer, true);
  ASSERT_TRUE(Copy);
  // This call reports no error, since it turns a read failure into flag 2. The checks below are
  // what would reveal a bad copy.
  Copy->LoadItemsFromFile();
  EXPECT_EQ(Copy->FCaps.ExFontType, Font->FCaps.ExFontType);
  EXPECT_EQ(Copy->FCaps.Author, QStringLiteral("author"));
  ASSERT_EQ(Copy->ItemCount(), Font->ItemCount());
  EXPECT_EQ(EcItemBytes(*Copy->Items[0]), EcItemBytes(*Font->Items[0]));
  // An object without a stream fails with the write error.
  auto Params = MakeComObject<TCExDrawParams>();
  EXPECT_THROW(OleCallMethod(ExFontCom(Font->Handle).get(), QStringLiteral("SaveToStream"),
                             {TVariant(EcDisp(static_cast<IExDrawParams*>(Params.get())))}),
               Exception);
}

TEST_F(ExFontComTest, AddSymbolCopiesAnotherFontsItemAndDeleteEmptiesASlot) {
  TExFont* A = AddFont(ExFontTypeSymbols, QStringLiteral("a"));
  TExFont* B = AddFont(ExFontTypeSymbols, QStringLiteral("b"));
  TExFontItem* BItem = B->Items[0].get();
  const QByteArray Before = EcItemBytes(*BItem);
  ComPtr<IExSymbol> Given = ExSymbolCom(BItem);
  ComPtr<IExFont> ComA = ExFontCom(A->Handle);
  IDispatch* DA = ComA.get();
  ComPtr<IDispatch> Added =
      OleCallMethod(DA, QStringLiteral("AddSymbol"), {TVariant(EcDisp(static_cast<IExSymbol*>(Given.get())))})
          .ToDispatch();
  ASSERT_TRUE(Added);
  ASSERT_EQ(A->ItemCount(), 2);
  // The item is copied, not moved: the new one has its own address and belongs to font A, while B
  // keeps the original in place.
  EXPECT_NE(A->Items[1].get(), BItem);
  EXPECT_EQ(A->Items[1]->Exfont(), A->Handle);
  EXPECT_EQ(B->Items[0].get(), BItem);
  EXPECT_EQ(EcItemBytes(*A->Items[1]), Before);
  // Freeing font B leaves A's copy whole.
  Given = {};
  B->Items.clear();
  EXPECT_EQ(EcItemBytes(*A->Items[1]), Before);
  // No item given: a new one with one state.
  ASSERT_TRUE(OleCallMethod(DA, QStringLiteral("AddSymbol"), {TVariant()}).ToDispatch());
  ASSERT_EQ(A->ItemCount(), 3);
  EXPECT_EQ(A->Items[2]->GetItems(0, 0)->StateDescription, QStringLiteral("Сост. 1"));
  // Deleting empties the slot without shortening the list, so the indices of other items do not
  // change.
  OleCallMethod(DA, QStringLiteral("DeleteSymbol"), {TVariant(int32_t(2))});
  EXPECT_FALSE(A->Items[2]);
  // Slots 0 and 1 are still filled, so the expected 1 is not a count of items; it matches the
  // index of the last filled slot.
  EXPECT_EQ(A->FCaps.SymbolNumber, 1);
}

TEST_F(ExFontComTest, WrongPasswordsWaitAndLeaveTheFontLocked) {
  TExFont* Font = AddFont(ExFontTypeSymbols, QStringLiteral("a"));
  Font->SetPassword(QStringLiteral("secret"));
  std::vector<int> Waits;
  SetPasswordWaitHook([&](int Ms) { Waits.push_back(Ms); });
  ComPtr<IExFont> Com = ExFontCom(Font->Handle);
  IDispatch* D = Com.get();
  for (int k = 0; k < 3; ++k)
    EXPECT_FALSE(OleCallMethod(D, QStringLiteral("CheckPassword"), {TVariant(QStringLiteral("guess"))}).ToBoolean());
  EXPECT_FALSE(Font->FPasswordInputed);
  // Three wrong guesses record two waits, the second twice the first. Comparing the whole vector
  // checks their number, order and length together.
  EXPECT_EQ(Waits, (std::vector<int>{333, 666}));
  EXPECT_TRUE(OleCallMethod(D, QStringLiteral("CheckPassword"), {TVariant(QStringLiteral("secret"))}).ToBoolean());
  EXPECT_TRUE(Font->FPasswordInputed);
  // The font is already unlocked at this point, yet a wrong old password is still refused: an
  // earlier successful check does not stand in for it.
  EXPECT_FALSE(OleCallMethod(D, QStringLiteral("ChangePassword"), {TVariant(QStringLiteral("x")), TVariant(QStringLiteral("y"))})
                   .ToBoolean());
  EXPECT_TRUE(OleCallMethod(D, QStringLiteral("ChangePassword"),
                            {TVariant(QStringLiteral("secret")), TVariant(QStringLiteral("new"))})
                  .ToBoolean());
  // Password holds a verifier made from the text, not the text itself, so it is tested through the
  // matching function and not by equality.
  EXPECT_TRUE(ExFontPasswordMatches(Font->Password, QStringLiteral("new")));
}

TEST_F(ExFontComTest, ItemDrawsItselfIntoARectangle) {
  TExFont* Font = AddFont(ExFontTypeSymbols, QStringLiteral("a"));
  ComPtr<IExSymbol> Item = ExSymbolCom(Font->Items[0].get());
  QImage Image(100, 100, QImage::Format_RGB32);
  Image.fill(Qt::white);
  {
    QPainter P(&Image);
    TExPainterHandle Handle(&P);
    ComPtr<IRect> Rect = RectToIntf(TRect{20, 20, 60, 60});
    OleCallMethod(Item.get(), QStringLiteral("Draw"),
                  {TVariant(Handle.Handle()), TVariant(EcDisp(Rect.get())), TVariant(int32_t(0)), TVariant(int32_t(0))});
  }
  EXPECT_EQ(Image.pixel(40, 40) | 0xFF000000, qRgb(0, 0, 0));
  // Equal counts for the whole image and for the 40 by 40 crop mean that no ink fell outside the
  // rectangle. A blank image would pass this too, hence the check of the centre pixel first.
  EXPECT_EQ(EcInk(Image), EcInk(Image.copy(20, 20, 40, 40)));
}
