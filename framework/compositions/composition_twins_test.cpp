/*
 * Drives the twins both directly and by name through dispatch, then checks the result on the
 * composition, bookmark or scale behind them. Recording windows show which calls reached a window
 * and in what order. Several tests destroy the target while its twin is still held, to pin down
 * the neutral answers. The print tests write PDF files through the shared printer and count their
 * pages with an outside program.
 */
#include "framework/compositions/composition_twins.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "framework/compositions/bookmarks.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_test_window.h"
#include "testing/dispatch_calls.h"
#include "testing/peer_tools.h"

namespace tavex {
namespace composition_twins_test {

using testing::Call;
using testing::TCallResult;
using testing::TTestCompositionWindow;

// Expected texts are UTF-8 literals with Cyrillic letters, so they are decoded explicitly.
QString Ru(const char* Text) { return QString::fromUtf8(Text); }

// The pointer is borrowed: the caller's ComPtr has to stay alive while the result is in use.
IDispatch* Disp(const ComPtr<IComposition>& Twin) { return static_cast<IDispatch*>(Twin.get()); }

// Writes by name and reads back from the composition itself, so a wrong entry in the member table
// shows up as a value in the wrong place.
TEST(CompositionTwin, ScriptsReadAndWriteThroughTheDispatchNames) {
  TComposition doc;
  ComPtr<IComposition> twin = doc.Com();

  OleSetProperty(Disp(twin), QStringLiteral("MinScale"), TVariant(0.5));
  EXPECT_EQ(doc.MinScale(), 0.5);
  EXPECT_FALSE(doc.Modified()) << "the limits are stored without a change signal";
  OleSetProperty(Disp(twin), QStringLiteral("MaxScale"), TVariant(1000.0));
  EXPECT_EQ(doc.MaxScale(), 1000.0);

  OleSetProperty(Disp(twin), QStringLiteral("Caption"), TVariant(Ru("Схема сети")));
  EXPECT_EQ(doc.Caption(), Ru("Схема сети"));
  // Unlike the scale limits, a caption does mark the composition as modified. The next read relies
  // on that.
  EXPECT_TRUE(doc.Modified());

  // Truth values cross as automation booleans (-1).
  const TVariant modified = OleGetProperty(Disp(twin), QStringLiteral("Modified"));
  // Automation represents true as -1, so a test for 1 would fail here.
  EXPECT_EQ(modified.ToWordBool(), -1);
  // Any non-zero number is true.
  OleSetProperty(Disp(twin), QStringLiteral("Modified"), TVariant(0));
  EXPECT_FALSE(doc.Modified());
  OleSetProperty(Disp(twin), QStringLiteral("Modified"), TVariant(7));
  EXPECT_TRUE(doc.Modified());

  OleSetProperty(Disp(twin), QStringLiteral("DistanceUnit"), TVariant(int32_t(muKilometers)));
  EXPECT_EQ(doc.DistanceUnit(), muKilometers);
  OleSetProperty(Disp(twin), QStringLiteral("SystemAxes"), TVariant(int32_t(saXleft_Yup)));
  EXPECT_EQ(doc.SystemAxes(), saXleft_Yup);
  EXPECT_EQ(OleGetProperty(Disp(twin), QStringLiteral("DisplayCaption")).ToString(), Ru("Схема сети"));
}

TEST(CompositionTwin, FailuresBecomeErrorResultsWithTheirMessages) {
  TComposition doc;
  ComPtr<IComposition> twin = doc.Com();

  // No window: the first window cannot be given.
  TCallResult r = Call(Disp(twin), QStringLiteral("Container"), DISPATCH_PROPERTYGET);
  EXPECT_TRUE(Failed(r.Code));
  EXPECT_FALSE(r.Message.isEmpty());

  // A new composition has a single standard scale, so index 3 is past the end. The message has to
  // reach the caller with the index filled in.
  r = Call(Disp(twin), QStringLiteral("StandardScales"), DISPATCH_PROPERTYGET, {TVariant(3)});
  EXPECT_TRUE(Failed(r.Code));
  EXPECT_EQ(r.Message, Ru("Индекс списка слишком велик (3)"));

  // There are no bookmarks yet, so even index 0 is out of range.
  r = Call(Disp(twin), QStringLiteral("DeleteBookmark"), DISPATCH_METHOD, {TVariant(0)});
  EXPECT_TRUE(Failed(r.Code));

  // An ordinal outside the enumeration is refused, the unit stays.
  r = Call(Disp(twin), QStringLiteral("SourceUnit"), DISPATCH_PROPERTYPUT, {TVariant(200)});
  EXPECT_TRUE(Failed(r.Code));
  EXPECT_EQ(doc.SourceUnit(), muUnknown);
  r = Call(Disp(twin), QStringLiteral("SystemAxes"), DISPATCH_PROPERTYPUT, {TVariant(-1)});
  EXPECT_TRUE(Failed(r.Code));
  // Neither refused write may leave a trace: the ordinal is rejected before the composition's
  // setter runs.
  EXPECT_FALSE(doc.Modified());
}

TEST(CompositionTwin, WithoutItsCompositionAnswersNeutralValuesAndDoesNothing) {
  auto doc = std::make_unique<TComposition>();
  // Caption and lower limit get values that are not neutral, so the empty text and the zero below
  // cannot be leftovers of an untouched composition.
  doc->SetCaption(Ru("Карта"));
  doc->SetMinScale(3);
  ComPtr<IComposition> twin = doc->Com();
  // The twin is still held, so it outlives its composition and must have been unlinked by it.
  doc.reset();

  EXPECT_EQ(twin->BackColor(), 0xFFFFFF);
  twin->SetBackColor(0x00FF00);
  EXPECT_EQ(twin->BackColor(), 0xFFFFFF);
  EXPECT_TRUE(twin->Caption().isEmpty());
  twin->SetCaption(Ru("Другая"));
  EXPECT_FALSE(twin->Modified());
  EXPECT_EQ(twin->MinScale(), 0);
  EXPECT_EQ(twin->MaxScale(), 0);
  EXPECT_FALSE(twin->ShowScrollBars());
  EXPECT_EQ(twin->StandardScaleCount(), 0);
  EXPECT_EQ(twin->BookmarkCount(), 0);
  EXPECT_FALSE(twin->StandardScales(0)) << "no index error without a composition";
  EXPECT_FALSE(twin->AddStandardScale());
  EXPECT_FALSE(twin->Container());
  EXPECT_FALSE(twin->Depository());
  // Through dispatch too: success with the neutral answer.
  TCallResult r = Call(Disp(twin), QStringLiteral("ContainerCount"), DISPATCH_PROPERTYGET);
  // A lost composition is not a failure for the caller: the call succeeds and returns 0.
  EXPECT_EQ(r.Code, S_OK);
  EXPECT_EQ(r.Value.ToInteger(), 0);
}

TEST(CompositionTwin, WindowsAreHandedOutAsTheirAutomationObjects) {
  TComposition doc;
  // The windows are declared after the composition and so destroyed before it, each taking itself
  // out of a list that still exists.
  TTestCompositionWindow a(&doc, QStringLiteral("a")), b(&doc, QStringLiteral("b"));
  ComPtr<IComposition> twin = doc.Com();
  EXPECT_EQ(twin->ContainerCount(), 2);
  // Comparing pointers works because a window keeps its automation object and returns the same one
  // each time.
  EXPECT_EQ(twin->Container().get(), a.GetCom().get());
  EXPECT_EQ(twin->Containers(1).get(), b.GetCom().get());
  EXPECT_EQ(CompositionContainerOfIntf(twin->Containers(1).get()), &b);
  EXPECT_EQ(CompositionContainerOfIntf(Disp(twin)), nullptr) << "a composition is no window";

  twin->RefreshContainers();
  // The order counts: the block extent is updated before the content is redrawn.
  EXPECT_EQ(b.Log, QStringList({"b.UpdateBlockExtent", "b.RefreshContent(1,1)"}));
}

TEST(CompositionTwin, BackColorAlsoRedrawsWindowsWhoseColourDiffers) {
  TComposition doc;
  TTestCompositionWindow a(&doc, QStringLiteral("a")), b(&doc, QStringLiteral("b"));
  ComPtr<IComposition> twin = doc.Com();
  // b was coloured apart from the composition.
  b.SetColor(0x0000FF);
  // The direct SetColor above was logged as well, so the logs are cleared to leave only what the
  // twin causes.
  a.Log.clear();
  b.Log.clear();

  // The composition's own colour does not change: only b needs the colour.
  twin->SetBackColor(0xFFFFFF);
  EXPECT_TRUE(a.Log.isEmpty());
  // Window b is recoloured by the twin's own loop, which also redraws it.
  EXPECT_EQ(b.Log, QStringList({"b.Color", "b.RefreshContent(1,1)"}));
  EXPECT_EQ(b.Color(), 0xFFFFFF);
  EXPECT_FALSE(doc.Modified());

  // A new colour reaches both through the composition; none is redrawn twice.
  b.Log.clear();
  twin->SetBackColor(0x00FF00);
  // The log holds the colour call but no RefreshContent. The composition passed the colour on, so
  // the twin's loop found the windows equal and skipped them.
  EXPECT_EQ(a.Log, QStringList({"a.Color"}));
  EXPECT_EQ(b.Log, QStringList({"b.Color"}));
  EXPECT_TRUE(doc.Modified());
}

TEST(CompositionTwin, BookmarksFromAWindowOnlyAndGoMovesTheWindow) {
  TComposition doc;
  TTestCompositionWindow view(&doc);
  ComPtr<IComposition> twin = doc.Com();

  // Something that is not a map window's automation object adds nothing.
  EXPECT_FALSE(twin->AddBookmark(nullptr));
  // A null object and a real automation object of the wrong kind take different paths to the same
  // empty answer.
  EXPECT_FALSE(twin->AddBookmark(Disp(twin)));
  EXPECT_EQ(doc.Bookmarks()->Count(), 0);

  ComPtr<IContainerBookmark> mark = twin->AddBookmark(view.GetCom().get());
  ASSERT_TRUE(mark);
  EXPECT_EQ(twin->BookmarkCount(), 1);
  EXPECT_EQ(mark->Description(), Ru("Закладка 1"));
  EXPECT_EQ(mark->Id(), 1);
  // The bookmark has taken the window's default scale of 2 at the moment of adding.
  EXPECT_EQ(mark->ViewScale(), 2.0);
  EXPECT_EQ(twin->Bookmarks(0).get(), mark.get()) << "one twin per bookmark";

  // The window is moved away first, otherwise going to the bookmark would change nothing that
  // could be seen.
  view.Center = {500, 600};
  view.Scale = 8;
  twin->GoBookmark(view.GetCom().get(), 0);
  // Centre and scale return to what they were when the bookmark was added, not to the values just
  // set.
  EXPECT_EQ(view.Center.X, 10);
  EXPECT_EQ(view.Scale, 2.0);
  // Not a window: nothing happens.
  view.Log.clear();
  twin->GoBookmark(Disp(twin), 0);
  EXPECT_TRUE(view.Log.isEmpty());

  twin->ClearBookmarks();
  EXPECT_EQ(twin->BookmarkCount(), 0);
}

TEST(CompositionTwin, BookmarkTwinWritesFieldsAndHandsOutCopiesOfTheCentre) {
  TComposition doc;
  TTestCompositionWindow view(&doc);
  TContainerBookmark* bookmark = doc.Bookmarks()->Add(&view);
  // Clears the flag after the bookmark is added, so the later check on Modified speaks only of
  // writes through the twin.
  doc.SetModified(false);
  ComPtr<IContainerBookmark> twin = bookmark->Com();

  ComPtr<IModelPoint> first = twin->ViewCenter(), second = twin->ViewCenter();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->X(), 10);
  EXPECT_EQ(second->Y(), 20);
  first->SetX(99);
  EXPECT_EQ(bookmark->ViewCenter().X, 10) << "the point is a copy";

  // The temporary point lives to the end of the statement. That is long enough, because the setter
  // copies the coordinates.
  twin->SetViewCenter(ModelPointToIntf(TModelPoint{1, 2}).get());
  EXPECT_EQ(bookmark->ViewCenter().Y, 2);
  // ViewCenterRef is a dispatch name of its own and has to store the point just as ViewCenter
  // does.
  OleSetProperty(static_cast<IDispatch*>(twin.get()), QStringLiteral("ViewCenterRef"),
                 TVariant::Dispatch(ModelPointToIntf(TModelPoint{3, 4}).get()));
  EXPECT_EQ(bookmark->ViewCenter().X, 3);
  twin->SetViewScale(16);
  twin->SetScaleXY(0.5);
  twin->SetDescription(Ru("Подстанция"));
  EXPECT_EQ(bookmark->ViewScale(), 16);
  EXPECT_EQ(bookmark->ScaleXY(), 0.5);
  EXPECT_EQ(bookmark->Description(), Ru("Подстанция"));
  EXPECT_FALSE(doc.Modified()) << "twin writes are plain field stores";

  // A null point must give an error result with a message, not an empty centre.
  TCallResult r = Call(static_cast<IDispatch*>(twin.get()), QStringLiteral("ViewCenter"), DISPATCH_PROPERTYPUT,
                       {TVariant::Dispatch(nullptr)});
  EXPECT_TRUE(Failed(r.Code));
  EXPECT_EQ(r.Message, Ru("COM-объект недоступен"));

  doc.Bookmarks()->Clear();  // no journal: the bookmark is freed
  // The twin is still held but its bookmark is gone: scales fall back to 1.0, the number to 0, and
  // the centre to no object at all.
  EXPECT_EQ(twin->ViewScale(), 1.0);
  EXPECT_EQ(twin->ScaleXY(), 1.0);
  EXPECT_EQ(twin->Id(), 0);
  EXPECT_FALSE(twin->ViewCenter());
  EXPECT_TRUE(twin->Description().isEmpty());
}

TEST(CompositionTwin, StandardScalesAddAndDeleteWithoutChangeSignals) {
  TComposition doc;
  ComPtr<IComposition> twin = doc.Com();
  ComPtr<IStandardScale> added = twin->AddStandardScale();
  ASSERT_TRUE(added);
  // One standard scale exists from the start, so the added one makes two and sits at index 1.
  EXPECT_EQ(twin->StandardScaleCount(), 2);
  EXPECT_EQ(added->Scale(), 1.0);
  EXPECT_EQ(added->KeyIndex(), 0);
  EXPECT_EQ(added->Key(), 0);

  added->SetScale(0.0005);
  added->SetKeyIndex(10);
  EXPECT_EQ(doc.StandardScales(1)->Scale(), 0.0005);
  // Key was 0 while KeyIndex was 0. Setting KeyIndex to 10 alone changes it, with no separate
  // write of the key.
  EXPECT_EQ(added->Key(), 0x4030);
  EXPECT_EQ(added->Description(), doc.StandardScales(1)->Description());
  EXPECT_EQ(twin->StandardScales(0)->Key(), 0x4031);
  EXPECT_FALSE(doc.Modified());

  twin->DeleteStandardScale(1);
  EXPECT_EQ(twin->StandardScaleCount(), 1);
  EXPECT_FALSE(doc.Modified());
  // Deleting the entry unlinks its twin, so 1.0 is now the neutral answer and no longer the 0.0005
  // stored above.
  EXPECT_EQ(added->Scale(), 1.0) << "the twin of a freed scale answers defaults";
  EXPECT_TRUE(added->Description().isEmpty());
}

TEST(CompositionTwin, DepositoryIsTheCompositionsOwn) {
  TComposition doc;
  ComPtr<IComposition> twin = doc.Com();
  ComPtr<IDepository> depository = twin->Depository();
  ASSERT_TRUE(depository);
  // Written through the twin and read from the composition's own depository, which shows that both
  // reach the same store.
  depository->SetValue(TVariant(QStringLiteral("Имя")), TVariant(5));
  EXPECT_EQ(doc.Depository()->Values(QStringLiteral("Имя")).ToInteger(), 5);
}

// The print members hand their rectangle over as Xmin, Xmax, Ymin, Ymax:
// the page count of the PDF (read by poppler's pdfinfo) shows the order.
class CompositionTwinPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    // The page counts depend on the pdfinfo program, so its presence is dealt with before anything
    // is printed.
    TAVEX_REQUIRE_PEER("pdfinfo", "poppler-utils");
    ASSERT_TRUE(Dir.isValid());
    QPrinter& printer = CompositionPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // At 72 dots per inch one device dot equals one point. With a page of 200 x 100 points and no
    // margins, page counts follow by plain division.
    printer.setResolution(72);
    printer.setPageLayout(QPageLayout(QPageSize(QSize(200, 100), QStringLiteral("Test"), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  }
  // The printer is shared and outlives the fixture, so it must not keep a file name inside the
  // temporary directory, which is removed with the fixture.
  void TearDown() override { CompositionPrinter().setOutputFileName(QString()); }

  // Returns the trimmed text after "Key:" on the first matching line, so "Pages:   6" gives "6".
  // If the program does not start or the key is absent the result is empty, and the comparison in
  // the test fails.
  QString PdfInfo(const QString& FileName, const QString& Key) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {FileName});
    // Waits without a time limit; the output is complete only once the process has ended.
    p.waitForFinished(-1);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
      if (line.startsWith(Key + ':')) return line.mid(Key.size() + 1).trimmed();
    return {};
  }

  QTemporaryDir Dir;
};

TEST_F(CompositionTwinPrint, OnePageOrAFixedScaleOverPages) {
  TComposition doc;
  ComPtr<IComposition> twin = doc.Com();

  const QString one = Dir.filePath(QStringLiteral("one.pdf"));
  CompositionPrinter().setOutputFileName(one);
  // The whole rectangle is fitted on one page, although 500 x 150 units is larger than the page in
  // points.
  twin->PrintRect(Ru("Схема"), 0, 500, 0, 150);
  EXPECT_EQ(PdfInfo(one, QStringLiteral("Pages")), QStringLiteral("1"));
  EXPECT_EQ(PdfInfo(one, QStringLiteral("Title")), Ru("Схема"));

  // 500 x 150 units at one point per unit: 3 columns of 2 pages.
  const QString scaled = Dir.filePath(QStringLiteral("scaled.pdf"));
  CompositionPrinter().setOutputFileName(scaled);
  twin->PrintScaled(Ru("Лист"), 0, 500, 0, 150, 1);
  // 500 / 200 is 2.5, rounded up to 3 columns, and 150 / 100 is 1.5, rounded up to 2 rows, hence 6
  // pages. Limits handed over in the wrong order would describe another rectangle and not give
  // this count.
  EXPECT_EQ(PdfInfo(scaled, QStringLiteral("Pages")), QStringLiteral("6"));
}

}  // namespace composition_twins_test
}  // namespace tavex
