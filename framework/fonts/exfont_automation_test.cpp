/*
 * Drives the ex-font companions by member name, as a script does, and checks each effect on the
 * model objects behind them. The fixture puts one symbol font into the manager, and small helpers
 * read, write and call through IDispatch or catch the message of a failed call. Most tests first
 * install an edit check with Lock() and then write through companions fetched along the chain from
 * symbol to state to list to figure. Others go straight to the manager for contact positions and
 * bounds, or to start-up and file saving. The font list and the edit check are shared by the whole
 * process, so tests clear or replace them.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>

#include "controls/cursors/cursors.h"
#include "core/widgets/input_password.h"
#include "framework/fonts/exfont_figure_automation.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/fonts/exfont_startup.h"
#include "platform/automation/stream.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"

using namespace tavex;

namespace {

// A symbol font in the manager whose slot 0 holds an item with one state at
// one scale; the state's figures are a polyline, a rectangle, an arc, a
// character, a picture and the contacts A and B at the end.
TExFont* AxSymbolFont() {
  // The manager owns the font, so the returned pointer is good only until ExFontManager::Clear().
  TExFont* Font = ExFontManager::AddNew();
  Font->FCaps.ExFontType = ExFontTypeSymbols;
  Font->FCaps.Description = QStringLiteral("Опоры");
  auto Item = std::make_unique<TExFontItem>(Font->Handle);
  Item->Description = QStringLiteral("Опора");
  Item->ColorNames = {QStringLiteral("Контур")};
  Item->AddNew(ExFontTypeSymbols, QStringLiteral("0"), 0);
  // The cast relies on the symbols type passed to AddNew just above; the lines type would make a
  // TLine instead.
  auto& Figures = static_cast<TSymbol*>(Item->GetItems(0, 0))->Figures;
  auto Poly = TFigures::NewFigure(fkPolyline);
  static_cast<TPolyLineFigure*>(Poly.get())->Points = {{1, 2}, {3, 4}};
  Figures.AddFigure(std::move(Poly));
  auto Rect = TFigures::NewFigure(fkRectangle);
  // The corners go left-top, then right-bottom, with Y upwards. Xmin and Ymax therefore come from
  // Pos[0], and Ymin is Pos[1].y, which a later test writes.
  static_cast<TLineFigure*>(Rect.get())->Pos = {TSinglePoint{-5, 5}, TSinglePoint{5, -5}};
  Figures.AddFigure(std::move(Rect));
  Figures.AddFigure(TFigures::NewFigure(fkArc));
  Figures.AddFigure(TFigures::NewFigure(fkChar));
  Figures.AddFigure(TFigures::NewFigure(fkBitmap));
  // The finished list has seven figures: places 0 to 4 hold the drawn ones, place 5 the contact
  // (10, 0) and place 6 the contact (-10, 0). Contact numbers count from the end, so contact 0 is
  // at place 6. Several tests use these places as plain numbers.
  for (TSinglePoint P : {TSinglePoint{-10, 0}, TSinglePoint{10, 0}}) {
    // Each contact goes before the contacts already there, so the first
    // added ends last: contact 0 ("A") is (-10, 0), contact 1 is (10, 0).
    auto Contact = TFigures::NewFigure(fkContact);
    static_cast<TPointFigure*>(Contact.get())->Pos = P;
    Figures.AddFigure(std::move(Contact));
  }
  // Set by hand to match the two contacts added above; ContactCount is expected to answer this 2.
  Item->Caps.ContactNumber = 2;
  Font->Items.push_back(std::move(Item));
  Font->FCaps.Flag = 1;
  return Font;
}

// Lends the pointer without a reference of its own. A temporary ComPtr passed in lives to the end
// of the full expression, which is long enough for the nested calls below.
IDispatch* AxD(const ComPtr<IExSymbol>& P) { return P.get(); }

// The result holds its own reference, so the object outlives the variant it came in. A variant
// with a null object gives a null pointer.
ComPtr<IDispatch> AxObj(const TVariant& V) { return V.ToDispatch(); }

// The name is looked up at run time, so a call passes through the dispatch table and the variant
// conversions, which a direct C++ call would skip.
TVariant AxGet(IDispatch* O, const char* Name, const TVariantArgs& Args = {}) {
  return OleGetProperty(O, QString::fromLatin1(Name), Args);
}
// The value comes before the indexes, the other way round than in a script: Scales(0) = 4 is
// written as AxPut(O, "Scales", 4.0, {0}).
void AxPut(IDispatch* O, const char* Name, const TVariant& Value, const TVariantArgs& Args = {}) {
  OleSetProperty(O, QString::fromLatin1(Name), Value, Args);
}
TVariant AxCall(IDispatch* O, const char* Name, const TVariantArgs& Args = {}) {
  return OleCallMethod(O, QString::fromLatin1(Name), Args);
}

// The message of a member's error result; empty when it succeeded.
template <class F>
QString AxErrorOf(F&& Fn) {
  // Catches only the automation error. Another exception passes through and fails the test instead
  // of being taken for a message.
  try {
    Fn();
  } catch (const EOleException& E) {
    return E.Message();
  }
  return {};
}

}  // namespace

class ExFontAutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fonts left in the manager by tests outside this fixture would otherwise still be there.
    ExFontManager::Clear();
    Font = AxSymbolFont();
    // Borrowed like Font: both pointers dangle as soon as the manager is cleared.
    Item = Font->Items[0].get();
    Symbol = ExSymbolCom(Item);
  }
  void TearDown() override {
    // Drops the companion before its item. The opposite order is covered by
    // CompanionsOutliveTheirModelObjects.
    Symbol = nullptr;
    ExFontManager::Clear();
  }
  // Lets the items of every font change, or refuses, as a locked font does.
  static void Lock(bool Locked) {
    // The check answers true when a change is allowed, hence the negation. It ignores the handle
    // and so rules every font, and it holds until the next ExFontManager::AddNew() puts the
    // manager's own check back. SetUp makes such a call, so a test has to lock or unlock after it.
    SetExFontModifyCheck([Locked](HExFont) { return !Locked; });
  }
  ComPtr<IDispatch> FigureAt(int Index) {
    // The state and list companions are released on return. The figure's companion works without
    // them, because it is tied to the model objects and not to the companions above it.
    ComPtr<IDispatch> State = AxObj(AxGet(AxD(Symbol), "States", {TVariant(0), TVariant(0)}));
    ComPtr<IDispatch> List = AxObj(AxGet(State.get(), "Figures"));
    return AxObj(AxGet(List.get(), "Items", {TVariant(Index)}));
  }
  // Looked up anew on each call, because a write to States puts another object in this place.
  TSymbol* State0() { return static_cast<TSymbol*>(Item->GetItems(0, 0)); }

  TExFont* Font = nullptr;
  TExFontItem* Item = nullptr;
  ComPtr<IExSymbol> Symbol;
};

TEST_F(ExFontAutomationTest, ItemMembersByName) {
  Lock(false);
  // Letters count from A at index 0, so index 2 is C.
  EXPECT_EQ(AxGet(AxD(Symbol), "IndexLetter", {TVariant(2)}).ToString(), QStringLiteral("C"));
  EXPECT_EQ(AxGet(AxD(Symbol), "SymbolCode").ToInteger(), 0);
  EXPECT_EQ(AxGet(AxD(Symbol), "ContactCount").ToInteger(), 2);
  AxPut(AxD(Symbol), "Description", TVariant(QStringLiteral("Анкерная опора")));
  EXPECT_EQ(Item->Description, QStringLiteral("Анкерная опора"));
  AxPut(AxD(Symbol), "MapScaleLinked", TVariant(true));
  // An automation boolean read as a number is -1 when true, not 1.
  EXPECT_EQ(AxGet(AxD(Symbol), "MapScaleLinked").ToInteger(), -1);
  // The item has one colour name, so index 5 is out of range. The error carries the index, whereas
  // Points answers null for a bad one.
  EXPECT_EQ(AxErrorOf([&] { AxGet(AxD(Symbol), "ColorNames", {TVariant(5)}); }),
            QStringLiteral("Индекс списка слишком велик (5)"));

  // One state per scale: deleting it does nothing.
  AxCall(AxD(Symbol), "DeleteState", {TVariant(0)});
  EXPECT_EQ(AxGet(AxD(Symbol), "StateCount").ToInteger(), 1);
  // Without a state an empty one named by its index joins every scale.
  AxCall(AxD(Symbol), "AddScale", {TVariant(2.5)});
  // The item has two scales by now, so each call adds a state to both. The count goes from one to
  // three, and the new states are named "1" and "2".
  AxCall(AxD(Symbol), "AddState");
  AxCall(AxD(Symbol), "AddState");
  EXPECT_EQ(AxGet(AxD(Symbol), "StateCount").ToInteger(), 3);
  for (int Scale = 0; Scale < 2; ++Scale) {
    // Stops the test before index 2 is read from a list that is too short.
    ASSERT_EQ(Item->GetScalesList(Scale)->Count(), 3);
    EXPECT_EQ(Item->GetItems(Scale, 2)->StateDescription, QStringLiteral("2"));
  }
  EXPECT_EQ(AxGet(AxD(Symbol), "Scales", {TVariant(1)}).ToDouble(), 2.5);
  AxCall(AxD(Symbol), "DeleteState", {TVariant(1)});
  EXPECT_EQ(AxGet(AxD(Symbol), "StateCount").ToInteger(), 2);
  // The value -1 marks the radius as one to compute again; changing the states has dropped the old
  // one.
  EXPECT_EQ(Item->Caps.Radius, -1);

  AxCall(AxD(Symbol), "DeleteScale", {TVariant(1)});
  EXPECT_EQ(AxGet(AxD(Symbol), "ScaleCount").ToInteger(), 1);
  AxCall(AxD(Symbol), "DeleteScale", {TVariant(0)});  // the last scale stays
  EXPECT_EQ(AxGet(AxD(Symbol), "ScaleCount").ToInteger(), 1);
  while (Item->ScaleCount() < ExFontItemMaxScales) Item->AddNewScale(ExFontTypeSymbols, 1.0);
  // The loop above fills the item through the model up to the limit, so this call asks for one
  // scale too many. It must fail with a message, not silently.
  EXPECT_EQ(AxErrorOf([&] { AxCall(AxD(Symbol), "AddScale", {TVariant(3.0)}); }),
            QStringLiteral("Количество массштабов символа не должно превышать 255"));
}

TEST_F(ExFontAutomationTest, StatesWriteAndAddStateStoreCopies) {
  Lock(false);
  // Carries the font's handle but is not in its Items, so this test owns it and can destroy it
  // halfway.
  auto Other = std::make_unique<TExFontItem>(Font->Handle);
  Other->AddNew(ExFontTypeSymbols, QStringLiteral("чужое"), 0);
  ComPtr<IExSymbol> OtherCom = ExSymbolCom(Other.get());
  ComPtr<IDispatch> Foreign = AxObj(AxGet(AxD(OtherCom), "States", {TVariant(0), TVariant(0)}));

  // Replaces the state at place 0, while the AddState below appends one at place 1. Both take the
  // same foreign state, so storing the pointer instead of a copy would give one state several
  // owners.
  AxPut(AxD(Symbol), "States", TVariant::Dispatch(Foreign.get()), {TVariant(0), TVariant(0)});
  AxCall(AxD(Symbol), "AddState", {TVariant::Dispatch(Foreign.get())});
  // The foreign state still belongs to its own item alone.
  TCustomSymbol* Original = Other->GetItems(0, 0);
  for (TCustomSymbol* Mine : {Item->GetItems(0, 0), Item->GetItems(0, 1)}) {
    EXPECT_NE(Mine, Original);
    EXPECT_EQ(Mine->ExfontItem(), Item);
    EXPECT_EQ(Mine->StateDescription, QStringLiteral("чужое"));
  }
  // The source changes after it was stored, and the copy in the fixture's item must keep the old
  // text.
  AxPut(Foreign.get(), "Description", TVariant(QStringLiteral("изменено")));
  EXPECT_EQ(Item->GetItems(0, 0)->StateDescription, QStringLiteral("чужое"));
  Other.reset();  // frees its state once; ours are untouched
  // Foreign still holds the companion of the destroyed state, which now answers the empty default.
  EXPECT_EQ(AxGet(Foreign.get(), "Description").ToString(), QString());
  EXPECT_EQ(Item->GetItems(0, 1)->StateDescription, QStringLiteral("чужое"));
}

TEST_F(ExFontAutomationTest, FigureListAddKeepsContactsLastAndMovesWithinBounds) {
  Lock(false);
  ComPtr<IDispatch> State = AxObj(AxGet(AxD(Symbol), "States", {TVariant(0), TVariant(0)}));
  ComPtr<IDispatch> List = AxObj(AxGet(State.get(), "Figures"));
  TFigures& Figures = State0()->Figures;
  Figures.CheckOnlyLines();
  // Five drawn figures and two contacts.
  ASSERT_EQ(AxGet(List.get(), "Count").ToInteger(), 7);

  // The contacts stand at places 5 and 6, so the circle takes place 5 and pushes them to 6 and 7.
  ComPtr<IDispatch> Added = AxObj(AxCall(List.get(), "Add", {TVariant(int32_t(fkCircle))}));
  EXPECT_EQ(AxGet(Added.get(), "FigureKind").ToInteger(), fkCircle);
  // Before the contacts, and the lines-only flag follows the new figure.
  EXPECT_EQ(Figures.Items(5)->FigureKind, fkCircle);
  EXPECT_EQ(Figures.Items(6)->FigureKind, fkContact);
  EXPECT_EQ(Figures.Items(7)->FigureKind, fkContact);
  EXPECT_FALSE(Figures.OnlyLines);
  // The new figure may reach further out than the old ones, so Add drops the stored radius as
  // well.
  EXPECT_EQ(Item->Caps.Radius, -1);

  // Notes the figures by address, so the moves below can be checked for order and not just for
  // number.
  std::vector<TExFontFigure*> Before;
  for (int i = 0; i < Figures.Count(); ++i) Before.push_back(Figures.Items(i));
  // Three moves that must do nothing: direction 1 at the first place, direction 0 at the last, and
  // 9, which is no direction.
  AxCall(List.get(), "Move", {TVariant(0), TVariant(1)});
  AxCall(List.get(), "Move", {TVariant(7), TVariant(0)});
  AxCall(List.get(), "Move", {TVariant(3), TVariant(9)});
  for (int i = 0; i < Figures.Count(); ++i) EXPECT_EQ(Figures.Items(i), Before[i]) << i;
  // Direction 2 carries figure 0 to the last place, 7, even past the contacts. Direction 3 then
  // brings it back to the front.
  AxCall(List.get(), "Move", {TVariant(0), TVariant(2)});
  EXPECT_EQ(Figures.Items(7), Before[0]);
  AxCall(List.get(), "Move", {TVariant(7), TVariant(3)});
  EXPECT_EQ(Figures.Items(0), Before[0]);
  // The two moves cancel out, so place 5 is the circle again, and its companion Added is the one
  // that loses its figure.
  AxCall(List.get(), "Delete", {TVariant(5)});
  EXPECT_EQ(Figures.Count(), 7);
  EXPECT_EQ(AxGet(Added.get(), "FigureKind").ToInteger(), -1);  // freed with the figure
  // Seven figures are left, so index 7 is just past the last.
  EXPECT_EQ(AxErrorOf([&] { AxCall(List.get(), "Delete", {TVariant(7)}); }), QStringLiteral("Индекс списка слишком велик (7)"));
}

TEST_F(ExFontAutomationTest, FigureMembersClampAndConvert) {
  Lock(false);
  ComPtr<IDispatch> Poly = FigureAt(0);
  // The index is clamped to 0..3 rather than refused: 7 becomes 3, and -5 becomes 0.
  AxPut(Poly.get(), "AdjustColor", TVariant(7));
  EXPECT_EQ(AxGet(Poly.get(), "AdjustColor").ToInteger(), 3);
  AxPut(Poly.get(), "AdjustColor", TVariant(-5));
  EXPECT_EQ(AxGet(Poly.get(), "AdjustColor").ToInteger(), 0);
  // Writing a fixed colour switches the adjustable one off. Switching it on again gives index 0
  // and not a remnant of the fixed value.
  AxPut(Poly.get(), "FixedColor", TVariant(0x123456));
  EXPECT_FALSE(AxGet(Poly.get(), "UseAdjustColor").ToBoolean());
  AxPut(Poly.get(), "UseAdjustColor", TVariant(true));
  EXPECT_EQ(AxGet(Poly.get(), "AdjustColor").ToInteger(), 0);
  // The width has an upper limit of 255, so 300 is cut down without an error.
  AxPut(Poly.get(), "PenWidth", TVariant(300.0));
  EXPECT_EQ(AxGet(Poly.get(), "PenWidth").ToDouble(), 255.0);

  // The polyline has points 0 and 1, so index 2 answers a null object instead of an error.
  EXPECT_FALSE(AxGet(Poly.get(), "Points", {TVariant(2)}).ToDispatch());
  // With the font unlocked this is a live point: writing its X changes Points[1] in the model at
  // once.
  ComPtr<IDispatch> P1 = AxObj(AxGet(Poly.get(), "Points", {TVariant(1)}));
  AxPut(P1.get(), "X", TVariant(30.0));
  EXPECT_EQ(static_cast<TPolyLineFigure*>(State0()->Figures.Items(0))->Points[1].x, 30.0f);
  // A negative count is taken as 0, which removes all points, including the one that P1 stands
  // for.
  AxPut(Poly.get(), "Count", TVariant(-4));
  EXPECT_EQ(AxGet(Poly.get(), "Count").ToInteger(), 0);
  AxPut(P1.get(), "Y", TVariant(1.0));  // the point is gone: nothing happens

  ComPtr<IDispatch> Rect = FigureAt(1);
  ComPtr<IDispatch> R = AxObj(AxGet(Rect.get(), "Rect"));
  EXPECT_EQ(AxGet(R.get(), "Xmin").ToDouble(), -5.0);
  EXPECT_EQ(AxGet(R.get(), "Ymax").ToDouble(), 5.0);
  // Writes through to the second corner, because Ymin is the lower Y of the rectangle.
  AxPut(R.get(), "Ymin", TVariant(-8.0));
  EXPECT_EQ(static_cast<TLineFigure*>(State0()->Figures.Items(1))->Pos[1].y, -8.0f);

  ComPtr<IDispatch> Char = FigureAt(3);
  // Only the first letter is kept, since the figure holds a single character.
  AxPut(Char.get(), "Symbol", TVariant(QStringLiteral("Жук")));
  EXPECT_EQ(AxGet(Char.get(), "Symbol").ToString(), QStringLiteral("Ж"));
  // The index is a bit number: style 1 sets bit 1, so FontStyles becomes 2. Index 8 is out of
  // range, ignored on writing and false on reading.
  AxPut(Char.get(), "FontStyle", TVariant(true), {TVariant(1)});
  AxPut(Char.get(), "FontStyle", TVariant(true), {TVariant(8)});
  EXPECT_EQ(static_cast<TCharFigure*>(State0()->Figures.Items(3))->FontStyles, 2);
  EXPECT_FALSE(AxGet(Char.get(), "FontStyle", {TVariant(8)}).ToBoolean());

  ComPtr<IDispatch> Picture = FigureAt(4);
  // Zero is raised to the smallest scale allowed, so the figure never holds a scale of 0 from this
  // member.
  AxPut(Picture.get(), "BitmapScale", TVariant(0.0));
  EXPECT_EQ(AxGet(Picture.get(), "BitmapScale").ToDouble(), 0.00001);

  // Each companion is made once and answers its kind's interface.
  EXPECT_EQ(FigureAt(0).get(), Poly.get());
  EXPECT_TRUE(Supports(FigureAt(2).get(), IExArcFigure::IID));
  EXPECT_TRUE(Supports(FigureAt(5).get(), IExContactFigure::IID));
}

TEST_F(ExFontAutomationTest, PicturesCrossAsKindAndBytes) {
  Lock(false);
  QTemporaryDir Dir;
  // The name has Cyrillic letters, so loading has to cope with a path that is not ASCII.
  const QString Png = Dir.filePath(QStringLiteral("знак.png"));
  QImage Image(7, 5, QImage::Format_RGB32);
  Image.fill(Qt::red);
  ASSERT_TRUE(Image.save(Png, "PNG"));

  ComPtr<IDispatch> Figure = FigureAt(4);
  AxCall(Figure.get(), "LoadFromFile", {TVariant(Png)});
  // A reference into the figure, not a copy, so the checks below see its present content.
  const auto& Stored = static_cast<TBitmapFigure*>(State0()->Figures.Items(4))->Picture;
  EXPECT_EQ(Stored.Kind, fpkBitmap);
  // "BM" opens a BMP file, so the PNG was converted on loading and not stored as it came.
  EXPECT_TRUE(Stored.Data.startsWith("BM"));
  EXPECT_EQ(Stored.Size(), QSize(7, 5));

  ComPtr<IDispatch> Picture = AxObj(AxGet(Figure.get(), "Picture"));
  EXPECT_EQ(AxGet(Picture.get(), "Kind").ToInteger(), fpkBitmap);
  EXPECT_EQ(AxGet(Picture.get(), "Width").ToInteger(), 7);
  EXPECT_EQ(AxGet(Picture.get(), "Data").ToBytes(), Stored.Data);

  // Another figure takes the picture object as it stands.
  Lock(false);
  auto Second = TFigures::NewFigure(fkBitmap);
  // Taken before the move, because the list owns the figure afterwards and Second is empty.
  TExFontFigure* Raw = Second.get();
  State0()->Figures.AddFigure(std::move(Second));
  // Needs the list as well as the figure, since the companion is bound to both.
  ComPtr<IExFontFigure> Other = ExFontFigureCom(Raw, &State0()->Figures);
  AxPut(Other.get(), "Picture", TVariant::Dispatch(Picture.get()));
  EXPECT_EQ(static_cast<TBitmapFigure*>(Raw)->Picture.Data, Stored.Data);
  // Bytes that are no picture of their kind are refused.
  ComPtr<IExPicture> Garbage = ExPictureToIntf(TFigurePicture{fpkBitmap, QByteArray("BMxxxx")});
  // The bytes start with the right signature, but no bitmap follows, so checking the first two
  // letters would not be enough. The error comes before anything is stored, and the figure keeps
  // its earlier data.
  EXPECT_EQ(AxErrorOf([&] { AxPut(Other.get(), "Picture", TVariant::Dispatch(Garbage.get())); }),
            QStringLiteral("Рисунок не может быть прочитан"));
  EXPECT_EQ(static_cast<TBitmapFigure*>(Raw)->Picture.Data, Stored.Data);
  // A missing file must raise an error, not leave the figure quietly as it was.
  EXPECT_FALSE(AxErrorOf([&] { AxCall(Figure.get(), "LoadFromFile", {TVariant(Dir.filePath("нет.png"))}); }).isEmpty());
}

TEST_F(ExFontAutomationTest, LockedFontChangesNothing) {
  // All companions below are fetched while changes are allowed, so the position, rectangle and
  // angle are live values. Each of them has to ask again when it is written under the lock.
  Lock(false);
  ComPtr<IDispatch> State = AxObj(AxGet(AxD(Symbol), "States", {TVariant(0), TVariant(0)}));
  ComPtr<IDispatch> List = AxObj(AxGet(State.get(), "Figures"));
  ComPtr<IDispatch> Poly = FigureAt(0), Rect = FigureAt(1), Arc = FigureAt(2), Char = FigureAt(3), Contact = FigureAt(5);
  ComPtr<IDispatch> Position = AxObj(AxGet(Contact.get(), "Position"));
  ComPtr<IDispatch> RectValue = AxObj(AxGet(Rect.get(), "Rect"));
  ComPtr<IDispatch> Angle = AxObj(AxGet(Arc.get(), "Angle1"));
  ComPtr<IExSymbol> Spare = ExSymbolCom(Item);
  auto OtherItem = std::make_unique<TExFontItem>(Font->Handle);
  OtherItem->AddNew(ExFontTypeSymbols, QStringLiteral("чужое"), 0);
  ComPtr<IDispatch> Foreign = AxObj(AxGet(AxD(ExSymbolCom(OtherItem.get())), "States", {TVariant(0), TVariant(0)}));

  // The item in its saved form is the yardstick: a change to anything that is saved shows up as a
  // difference in the bytes at the end.
  QBuffer Before;
  Before.open(QIODevice::ReadWrite);
  Item->SaveToStream(Before);
  Lock(true);
  EXPECT_EQ(AxGet(Poly.get(), "Count").ToInteger(), 2);
  // Asked for under the lock, a point comes as a copy and not as a live one. Writing 99 therefore
  // succeeds on the copy while the polyline stays the same.
  ComPtr<IDispatch> Copy = AxObj(AxGet(Poly.get(), "Points", {TVariant(0)}));
  AxPut(Copy.get(), "X", TVariant(99.0));
  EXPECT_EQ(AxGet(Copy.get(), "X").ToDouble(), 99.0);  // a detached copy

  // None of the writes below may throw: a refusal is silent, and an automation error would end the
  // test here.
  AxPut(AxD(Symbol), "States", TVariant::Dispatch(Foreign.get()), {TVariant(0), TVariant(0)});
  AxCall(AxD(Symbol), "AddState");
  AxCall(AxD(Symbol), "AddScale", {TVariant(2.0)});
  AxPut(AxD(Symbol), "Scales", TVariant(4.0), {TVariant(0)});
  AxPut(AxD(Symbol), "Description", TVariant(QStringLiteral("x")));
  AxPut(State.get(), "Description", TVariant(QStringLiteral("x")));
  AxCall(List.get(), "Add", {TVariant(0)});
  AxCall(List.get(), "Delete", {TVariant(0)});
  AxCall(List.get(), "Move", {TVariant(0), TVariant(2)});
  AxPut(Position.get(), "X", TVariant(50.0));
  AxPut(RectValue.get(), "Xmin", TVariant(50.0));
  AxPut(Angle.get(), "Y", TVariant(50.0));
  AxPut(Char.get(), "Symbol", TVariant(QStringLiteral("Q")));
  AxPut(Poly.get(), "PenWidth", TVariant(9.0));
  AxPut(Poly.get(), "Points", TVariant::Dispatch(Copy.get()), {TVariant(1)});

  Lock(false);
  AxCall(AxD(Symbol), "DeleteScale", {TVariant(0)});  // one scale: nothing either way
  QBuffer After;
  After.open(QIODevice::ReadWrite);
  Item->SaveToStream(After);
  EXPECT_EQ(After.data(), Before.data());
}

TEST_F(ExFontAutomationTest, PasswordLockAsksBeforeALivePointWrites) {
  std::vector<int> Waits;
  SetPasswordWaitHook([&](int Ms) { Waits.push_back(Ms); });
  ComPtr<IDispatch> Contact = FigureAt(5);
  // Set up while every font may change, then lock with the font's own check.
  ComPtr<IDispatch> Position = AxObj(AxGet(Contact.get(), "Position"));
  // Only the manager's own check looks at the password, so the AddNew below is needed as well.
  // With the check from Lock(false) the write would simply go through.
  Font->SetPassword(QStringLiteral("ключ"));
  ExFontManager::AddNew();  // puts the manager's own check back
  {
    ui::ScriptedAnswers Answers;
    // The answers are used in order: three password prompts are cancelled, then the message that
    // the font is protected is confirmed.
    Answers.AnswerDialog(ui::mrCancel).AnswerDialog(ui::mrCancel).AnswerDialog(ui::mrCancel).Answer(ui::mrOk);
    // The point was fetched before the password was set, so the prompts show that a live value
    // asks at the time of writing and not when it is made.
    AxPut(Position.get(), "X", TVariant(42.0));
    EXPECT_EQ(Answers.LastText(), QStringLiteral("Ex-шрифт Опоры защищен паролем и не может быть изменен"));
    EXPECT_TRUE(Answers.Problems().isEmpty()) << Answers.Problems().join(u'\n').toStdString();
  }
  // Place 5 holds the contact (10, 0), so 10 means that the write of 42 was refused.
  EXPECT_EQ(static_cast<TPointFigure*>(State0()->Figures.Items(5))->Pos.x, 10.0f);  // unchanged
  // The hook refers to the local Waits, so it must be gone before the test returns.
  SetPasswordWaitHook(nullptr);
}

TEST_F(ExFontAutomationTest, CompanionsOutliveTheirModelObjects) {
  Lock(false);
  ComPtr<IDispatch> State = AxObj(AxGet(AxD(Symbol), "States", {TVariant(0), TVariant(0)}));
  ComPtr<IDispatch> List = AxObj(AxGet(State.get(), "Figures"));
  ComPtr<IDispatch> Poly = FigureAt(0), Contact = FigureAt(5), Rect = FigureAt(1);
  ComPtr<IDispatch> Point = AxObj(AxGet(Poly.get(), "Points", {TVariant(0)}));
  ComPtr<IDispatch> Position = AxObj(AxGet(Contact.get(), "Position"));
  ComPtr<IDispatch> RectValue = AxObj(AxGet(Rect.get(), "Rect"));

  // A companion dropped first leaves its model object without a reference.
  TExFontFigure* Arc = State0()->Figures.Items(2);
  // The result is a temporary, so this statement both makes the companion and destroys it. FCom
  // must be null again right after.
  FigureAt(2);
  EXPECT_EQ(Arc->FCom, nullptr);

  // From here on Font and Item dangle, and only the companions may be used.
  ExFontManager::Clear();  // frees the font, its items, states and figures
  // The defaults differ by meaning: counts and the radius give 0, the ratio and the scales give 1,
  // texts are empty, and a figure's kind and colour index give -1.
  EXPECT_EQ(AxGet(AxD(Symbol), "Radius").ToInteger(), 0);
  EXPECT_EQ(AxGet(AxD(Symbol), "MapScaleRatio").ToDouble(), 1.0);
  EXPECT_EQ(AxGet(AxD(Symbol), "Scales", {TVariant(0)}).ToDouble(), 1.0);
  EXPECT_EQ(AxGet(AxD(Symbol), "Description").ToString(), QString());
  AxCall(AxD(Symbol), "AddState");
  EXPECT_EQ(AxGet(State.get(), "Description").ToString(), QString());
  EXPECT_EQ(AxGet(List.get(), "Count").ToInteger(), 0);
  // Add has no list to put a figure in, so it returns a null object and raises no error.
  EXPECT_FALSE(AxCall(List.get(), "Add", {TVariant(0)}).ToDispatch());
  EXPECT_EQ(AxGet(Poly.get(), "FigureKind").ToInteger(), -1);
  EXPECT_EQ(AxGet(Poly.get(), "AdjustColor").ToInteger(), -1);
  EXPECT_EQ(AxGet(Poly.get(), "Count").ToInteger(), 0);
  // Points, positions and rectangles are objects of their own, and they too must notice that their
  // figure is gone.
  AxPut(Point.get(), "X", TVariant(1.0));
  AxPut(Position.get(), "Y", TVariant(1.0));
  AxPut(RectValue.get(), "Xmax", TVariant(1.0));
  AxPut(Poly.get(), "PenWidth", TVariant(2.0));

  // A polygon state's companion answers its defaults too.
  auto Fill = std::make_unique<TExFontItem>(ExFontNone);
  Fill->AddNew(ExFontTypeFills, QString(), 0);
  // The item's companion is a temporary that ends with this statement, but the state's companion
  // lives on by itself.
  ComPtr<IDispatch> FillState = AxObj(AxGet(AxD(ExSymbolCom(Fill.get())), "States", {TVariant(0), TVariant(0)}));
  EXPECT_TRUE(Supports(FillState.get(), IExPolygonState::IID));
  Fill.reset();
  // White is the default here, not 0.
  EXPECT_EQ(AxGet(FillState.get(), "BkColor").ToInteger(), 0xFFFFFF);
}

TEST_F(ExFontAutomationTest, ClonesAreDetached) {
  Lock(false);
  ComPtr<IDispatch> ItemCopy = AxObj(AxCall(AxD(Symbol), "Clone"));
  EXPECT_EQ(AxGet(ItemCopy.get(), "Description").ToString(), QStringLiteral("Опора"));
  EXPECT_EQ(AxGet(ItemCopy.get(), "SymbolCode").ToInteger(), -1);  // in no font

  ComPtr<IDispatch> State = AxObj(AxGet(AxD(Symbol), "States", {TVariant(0), TVariant(0)}));
  ComPtr<IDispatch> StateCopy = AxObj(AxCall(State.get(), "Clone"));
  ComPtr<IDispatch> List = AxObj(AxGet(StateCopy.get(), "Figures"));
  // The clone carries all seven figures, contacts included.
  ASSERT_EQ(AxGet(List.get(), "Count").ToInteger(), 7);
  // No item holds the copy, so no font lets it change.
  ComPtr<IDispatch> Figure = AxObj(AxGet(List.get(), "Items", {TVariant(0)}));
  // Lock(false) is in force and would let any font change, so the refusal comes only from the copy
  // having no holding item. The width stays at 1.
  AxPut(Figure.get(), "PenWidth", TVariant(7.0));
  EXPECT_EQ(AxGet(Figure.get(), "PenWidth").ToDouble(), 1.0);
  EXPECT_FALSE(AxCall(List.get(), "Add", {TVariant(0)}).ToDispatch());
  EXPECT_EQ(AxGet(List.get(), "Count").ToInteger(), 7);
}

TEST_F(ExFontAutomationTest, ContactPositionsByNumberAndLetter) {
  TExDrawParams Record;
  InitExDrawParams(Record);
  double X = 0, Y = 0;
  // "b" is contact 1: (10, 0).
  ASSERT_TRUE(ExFontManager::GetExSymbolContactPosByName(Font->Handle, 100, 200, u'b', Record, X, Y, 1.0, false));
  // The contact's own (10, 0) is added to the insertion point (100, 200) at scale 1, which gives X
  // = 100 + 10. The lower-case letter works like "B".
  EXPECT_DOUBLE_EQ(X, 110);
  EXPECT_DOUBLE_EQ(Y, 200);
  // A digit is no contact letter, although contact 1 exists by number.
  EXPECT_FALSE(ExFontManager::GetExSymbolContactPosByName(Font->Handle, 100, 200, u'1', Record, X, Y, 1.0, false));
  EXPECT_FALSE(ExFontManager::GetExSymbolContactPos(Font->Handle, 0, 0, 9, Record, X, Y, 1.0, false));
  // The third from the end is the picture, no contact.
  EXPECT_FALSE(ExFontManager::GetExSymbolContactPos(Font->Handle, 0, 0, 2, Record, X, Y, 1.0, false));

  Record.Rotation = 90;
  Record.Size = 20;
  // (-10, 0) turned a quarter counter-clockwise at scale 0.5 x 20 / 10.
  ASSERT_TRUE(ExFontManager::GetExSymbolContactPos(Font->Handle, 0, 0, 0, Record, X, Y, 0.5, false));
  // The factor is 0.5 x 20 / 10 = 1, so the distance stays 10 and only the direction turns, from
  // (-10, 0) to (0, -10). The sine and cosine leave a tiny error, hence the tolerance.
  EXPECT_NEAR(X, 0, 1e-9);
  EXPECT_NEAR(Y, -10, 1e-9);
  // Mirroring turns X over, so (-10, 0) becomes (10, 0). The rotation goes back to 0 so that only
  // the mirror acts.
  Record.Mirror = true;
  Record.Rotation = 0;
  ASSERT_TRUE(ExFontManager::GetExSymbolContactPos(Font->Handle, 0, 0, 0, Record, X, Y, 0.5, false));
  EXPECT_NEAR(X, 10, 1e-9);
  EXPECT_NEAR(Y, 0, 1e-9);

  // Linked to the map scale: the ratio decides the scale.
  Record.Mirror = false;
  // The link needs both this flag and the true passed as the last argument. The total factor
  // becomes 4 where it was 1, so (-10, 0) lands at X = -40.
  Item->MapScaleLinked = true;
  Item->MapScaleRatio = 4;
  ASSERT_TRUE(ExFontManager::GetExSymbolContactPos(Font->Handle, 0, 0, 0, Record, X, Y, 0.5, true));
  EXPECT_NEAR(X, -40, 1e-9);
  // The figures are still there, but a font of the lines type answers no contact positions.
  Font->FCaps.ExFontType = ExFontTypeLines;
  EXPECT_FALSE(ExFontManager::GetExSymbolContactPos(Font->Handle, 0, 0, 0, Record, X, Y, 0.5, false));
}

TEST_F(ExFontAutomationTest, MissingStatesGiveTheDefaultBounds) {
  // Neither this font nor the fills font gets an item, so a lookup in them finds no sign and falls
  // back to the box of the font's type.
  TExFont* Lines = ExFontManager::AddNew();
  Lines->FCaps.ExFontType = ExFontTypeLines;
  TExFont* Fills = ExFontManager::AddNew();
  Fills->FCaps.ExFontType = ExFontTypeFills;
  struct {
    HExFont Handle;
    int Sign;
    float Rotation;
    TRect Expected;
  } const Cases[] = {
      // The box in symbol units: {Left, Top, Right, Bottom}, Y upwards.
      {Font->Handle, 3, 0, {-10, 10, 10, -10}},
      {Font->Handle, 14, 0, {-14, 14, 14, -14}},
      {Font->Handle, 0, 0, {-10, 10, 10, -10}},  // state 1 is missing
      {Lines->Handle, 0, 0, {0, 10, 20, -10}},
      {Fills->Handle, 0, 0, {0, 10, 10, 0}},
      {ExFontNone, 0, 0, {-5, 5, 5, -5}},
      {Font->Handle, 3, 45, {-14, 14, 14, -14}},  // k = 1.4 at |sin 90°|
  };
  // The symbol font holds only slot 0, so signs 3 and 14 are both missing, and yet their default
  // boxes differ, at 10 and 14 units to each side.
  for (const auto& C : Cases) {
    TExDrawParams Record;
    Record.SignIndex = C.Sign;
    Record.Rotation = C.Rotation;
    // Slot 0 of the symbol font does exist, so this case asks for its state 1, which the item
    // lacks. The handle is compared too, because the empty fonts also use sign 0.
    if (C.Sign == 0 && C.Handle == Font->Handle) Record.StateIndex = 1;
    TRect R{};
    // The result has the vertical axis turned over and one unit added outwards on each side. For
    // the fills box {0, 10, 10, 0} that gives Left -1, Top -0 + 1 = 1, Right 11 and Bottom -10 - 1
    // = -11.
    ExFontManager::GetExSymbolBoundsRect(C.Handle, Record, 1.0, R);
    // Each side rounded outwards; Top holds the greater vertical value.
    EXPECT_EQ(R, (TRect{C.Expected.Left - 1, -C.Expected.Bottom + 1, C.Expected.Right + 1, -C.Expected.Top - 1}))
        << C.Handle << " " << C.Sign;
  }
}

TEST(ExFontStartup, RegistersOnceAndYieldsToTheFrameworkCursors) {
  // Holds only if nothing earlier in the process has started the units, so other tests must not
  // leave them running.
  ASSERT_FALSE(ExFontUnitsStarted());
  EXPECT_TRUE(StartExFontUnits());
  // The second start registers nothing but still counts: below it takes two stops to bring the
  // units down.
  EXPECT_FALSE(StartExFontUnits());
  const struct {
    TCursor Number;
    const char* Own;
    const char* Framework;
  } Cases[] = {{201, "EF_APOINTMOVE", "MAGIC"}, {204, "EF_RULLERMOVE", "SMUDGE"}, {100, "MAP_PAN", "PAN"}, {101, "MAP_PANNING", "PANNING"}};
  for (const auto& C : Cases) {
    const QImage Own = ExFontCursorPicture(QString::fromLatin1(C.Own));
    // Two null images compare equal, so without this check a missing picture could pass the
    // comparison that follows.
    ASSERT_FALSE(Own.isNull()) << C.Own;
    EXPECT_EQ(ScreenCursorEntry(C.Number).Picture, Own) << C.Own;
  }
  // Fills the same four numbers with the framework's pictures, so it has to come after the checks
  // of the ex-font pictures.
  LoadNamedCursors();  // the framework's deferred start-up step
  for (const auto& C : Cases)
    EXPECT_EQ(ScreenCursorEntry(C.Number).Picture, CursorResource(QStringLiteral("CURSOR_") + C.Framework)) << C.Framework;

  EXPECT_EQ(ExFontClipboardName(ExFontTypeSymbols), QStringLiteral("TavexExFont Symbol"));
  EXPECT_EQ(ExFontClipboardName(ExFontTypeLines), QStringLiteral("TavexExFont Line"));
  // An unknown type such as 9 falls back to the polygon name, and further down to the clipboard
  // format of fills.
  EXPECT_EQ(ExFontClipboardName(9), QStringLiteral("TavexExFont Polygon"));
  EXPECT_EQ(ExFontFiguresClipboardName(), QStringLiteral("TavexExFont Figures Block"));
  EXPECT_EQ(ExFontClipboardFormat(9), ExFontClipboardFormat(ExFontTypeFills));

  // Gives the list one font, so that the two stops can be told apart by whether it survives.
  ExFontManager::AddNew();
  StopExFontUnits();  // the first start-up's counterpart: the list stays
  EXPECT_EQ(ExFontManager::Count(), 1);
  // The last stop matches the first start and empties the font list.
  StopExFontUnits();
  EXPECT_EQ(ExFontManager::Count(), 0);
  EXPECT_FALSE(ExFontUnitsStarted());
}

TEST(ExFontSharing, ReplacingAFontWaitsForNoReaderAndKeepsBoth) {
  // This test has no fixture, so it clears the shared list itself, here and at the end.
  ExFontManager::Clear();
  QTemporaryDir Dir;
  const QString Name = Dir.filePath(QStringLiteral("site.xfs"));
  TExFont* Font = ExFontManager::AddNew();
  Font->FCaps.ExFontType = ExFontTypeSymbols;
  Font->FCaps.Description = QStringLiteral("Подстанции");
  ASSERT_TRUE(Font->SaveToFile(Name));
  QFile Old(Name);
  ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
  // The bytes of the good file, kept for comparison after the failed save.
  const QByteArray OldBytes = Old.readAll();
  Old.close();
  {
    // Another reader holds the file with writes denied.
    TFileStream Reader(Name, fmOpenRead | fmShareDenyWrite);
    // A different description makes the new content differ from the old, so a partial or completed
    // write would show in the bytes.
    Font->FCaps.Description = QStringLiteral("Другое");
    // The open reader denies writing, so replacing the file must fail with an error and not wait
    // for the reader.
    EXPECT_THROW(Font->SaveToFile(Name), EExFontFileError);
    // The failed save leaves no file of this name beside the original.
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("site.x~~"))));
    // And while this process reads the header, nobody writes.
    EXPECT_TRUE(Font->OpenHeader(Name));
  }
  ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
  // The old file must be whole after the failure, neither cut short nor mixed with new content.
  EXPECT_EQ(Old.readAll(), OldBytes);
  Old.close();
  Font->FCaps.Description = QStringLiteral("Другое");
  // The reader closed at the end of the block above, so the same save now goes through.
  EXPECT_TRUE(Font->SaveToFile(Name));
  ExFontManager::Clear();
}

TEST_F(ExFontAutomationTest, LineStatesShowTheirThreeFigureLists) {
  // AddNew puts the manager's own check back, and this font has no password, so the writes below
  // pass without a call of Lock(false).
  TExFont* Lines = ExFontManager::AddNew();
  Lines->FCaps.ExFontType = ExFontTypeLines;
  auto Owned = std::make_unique<TExFontItem>(Lines->Handle);
  Owned->AddNew(ExFontTypeLines, QStringLiteral("0"), 0);
  // Taken before the move, after which the font owns the item and Owned is empty.
  TExFontItem* LineItem = Owned.get();
  Lines->Items.push_back(std::move(Owned));
  auto* Line = static_cast<TLine*>(LineItem->GetItems(0, 0));
  // Only the begin list gets a figure, so the counts of 1 and 0 below show that the lists are not
  // mixed up.
  Line->BeginFigures.AddFigure(TFigures::NewFigure(fkLine));

  ComPtr<IDispatch> State = AxObj(AxGet(AxD(ExSymbolCom(LineItem)), "States", {TVariant(0), TVariant(0)}));
  EXPECT_TRUE(Supports(State.get(), IExLineState::IID));
  EXPECT_FALSE(Supports(State.get(), IExPolygonState::IID));
  AxPut(State.get(), "PeriodLength", TVariant(64));
  AxPut(State.get(), "Os_line", TVariant(true));
  EXPECT_EQ(Line->PeriodLength, 64);
  EXPECT_EQ(AxGet(State.get(), "Os_line").ToInteger(), -1);
  EXPECT_EQ(AxGet(AxObj(AxGet(State.get(), "BeginFigures")).get(), "Count").ToInteger(), 1);
  EXPECT_EQ(AxGet(AxObj(AxGet(State.get(), "Figures")).get(), "Count").ToInteger(), 0);
  // A line state does not fit a symbol item.
  EXPECT_EQ(AxErrorOf([&] { AxCall(AxD(Symbol), "AddState", {TVariant::Dispatch(State.get())}); }),
            QStringLiteral("Состояние другого вида символа не может быть добавлено"));
  // A state of the wrong kind raises an error even though the font may change, and the item keeps
  // its single state.
  EXPECT_EQ(Item->GetScalesList(0)->Count(), 1);
}
