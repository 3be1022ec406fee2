// The tap changer card in the one-object card window, offscreen, on the test
// database: a tap changer of the high voltage winding of a transformer with
// 8 taps below and 8 above nominal. The grid is grabbed and read at its
// cells; clicks go to the cells as a user's do.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include "controls/edits/numeric_edits.h"
#include "controls/inspector/property_tree.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/apparatus/factor_regulator_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

// Compared exactly with grabbed pixels, so these must equal the colours the grid paints, not just
// come near them.
const QColor kSilver(0xC0, 0xC0, 0xC0), kRed(0xFF, 0, 0), kNavy(0, 0, 0x80);

class RegulatorCardTest : public cards_test::TCardWindowTest {
 public:
  // Opens the stored tap changer at the page of the grid. The size and the processed events give
  // the grid its layout, which CellColour and Click need, as they work with real cell rectangles.
  TFactorRegulatorFrm* OpenRegulator() {
    TTableCard* card = OpenStored(potPowerFactorRegulator);
    Window->resize(900, 800);
    card->PageControl()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    return static_cast<TFactorRegulatorFrm*>(static_cast<TDataFrameForm*>(card));
  }
  // Writes past the card, so a test can start from a text the card itself would refuse. Call it
  // before the card is opened. The text goes into the statement as it is and must hold neither an
  // apostrophe nor a marker such as %4.
  void Store(int Count, int Position, const QString& Text) {
    Exec(QStringLiteral("UPDATE Регулятор_Кт SET Число_раб_полож = %1, Раб_полож = %2, Соответствие_отпаек = '%3' "
                        "WHERE Код_регулятора = %4")
             .arg(Count)
             .arg(Position)
             .arg(Text)
             .arg(Network.value(potPowerFactorRegulator)));
  }
  // Null and an empty text both read as empty here.
  QString StoredText() {
    return Text(QStringLiteral("SELECT coalesce(Соответствие_отпаек, '') FROM Регулятор_Кт WHERE Код_регулятора = %1")
                    .arg(Network.value(potPowerFactorRegulator)));
  }
  // The column of a tap (grid columns from 0 are the taps from -N).
  static int Column(TFactorRegulatorFrm* Card, int Tap) { return Tap + Card->NegativeSwCount(); }
  // Reads the pixel in the middle of a cell. The cell is scrolled into view first, because only
  // the visible part is grabbed, and the point is scaled since the image counts device pixels.
  static QColor CellColour(TFactorRegulatorFrm* Card, int Row, int Column) {
    QTableWidget* grid = Card->CorrespondenceGrid();
    grid->scrollToItem(grid->item(Row, Column));
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualItemRect(grid->item(Row, Column));
    return image.pixelColor(cell.center() * image.devicePixelRatio());
  }
  static void Click(TFactorRegulatorFrm* Card, int Row, int Column) {
    QTableWidget* grid = Card->CorrespondenceGrid();
    grid->scrollToItem(grid->item(Row, Column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(Row, Column)).center());
  }
};

// Taps -8 to +8 are 8 + 1 + 8 = 17, as many as the positions, so position and tap go one to one
// and the user has nothing to assign.
TEST_F(RegulatorCardTest, SeventeenPositionsOnSeventeenTapsShowTheIdentityInSilverAndStoreAnEmptyText) {
  // This text contradicts the one-to-one order, which shows that the card does not follow it.
  Store(17, 0, QStringLiteral("1;2;"));
  ui::ScriptedAnswers answers;
  TFactorRegulatorFrm* card = OpenRegulator();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->TapCount(), 17);
  EXPECT_EQ(card->RunPositionTrack()->minimum(), -8);
  EXPECT_EQ(card->RunPositionTrack()->maximum(), 8);
  auto* count = dynamic_cast<TIntegerEdit*>(card->Control(QStringLiteral("RunPositionCountEdit")));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->MaxValue(), 17);
  QTableWidget* grid = card->CorrespondenceGrid();
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_EQ(grid->rowCount(), 17);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("-8"));
  EXPECT_EQ(grid->horizontalHeaderItem(16)->text(), QStringLiteral("+8"));
  // Rows 0, 4, 8, 12 and 16 are sampled. Each has its own column in silver and the next one not;
  // the remainder takes row 16 round to column 0.
  for (int r = 0; r < 17; r += 4) {
    EXPECT_EQ(CellColour(card, r, r), kSilver) << r;
    EXPECT_NE(CellColour(card, r, (r + 1) % 17), kSilver) << r;
  }
  EXPECT_FALSE(card->Modified());
  ASSERT_GT(card->PropList()->Properties()->Count(), 0);
  EXPECT_EQ(card->PropList()->Properties()->GetItem(0)->Name(), QStringLiteral("Переключатель: РНОА-110/1000"));
  Retype(card->NameEdit(), QStringLiteral("РПН Т2 новый"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // The save has replaced "1;2;" by an empty text, and the next opening still gives the locked
  // grid.
  EXPECT_EQ(StoredText(), QString());
  EXPECT_EQ(OpenRegulator()->CorrespondenceGrid()->isEnabled(), false);
}

TEST_F(RegulatorCardTest, NinePositionsShowTheirTapsInNavyAndTheTrackPaintsItsCellRed) {
  // Nine groups for 17 taps: eight of two taps and, in row 4, tap 0 alone.
  Store(9, 0, QStringLiteral("-8,-7;-6,-5;-4,-3;-2,-1;0;1,2;3,4;5,6;7,8;"));
  ui::ScriptedAnswers answers;
  TFactorRegulatorFrm* card = OpenRegulator();
  ASSERT_TRUE(card);
  QTableWidget* grid = card->CorrespondenceGrid();
  ASSERT_TRUE(grid->isEnabled());
  ASSERT_EQ(grid->rowCount(), 9);
  for (int r = 0; r < 9; ++r) {
    int navy = 0;
    for (int c = 0; c < 17; ++c) navy += CellColour(card, r, c) == kNavy;
    // Row 4 counts no navy cell because its only tap is the current one and is painted red.
    EXPECT_EQ(navy, r == 4 ? 0 : 2) << r;
  }
  EXPECT_EQ(CellColour(card, 4, Column(card, 0)), kRed);
  EXPECT_FALSE(card->Modified());

  card->RunPositionTrack()->setFocus();
  // One step takes the track from tap 0 to tap 1. That tap is in the group "1,2", row 5, at column
  // 1 + 8 = 9, so this cell turns red, tap 2 beside it stays navy, and tap 0 goes back to navy.
  QTest::keyClick(card->RunPositionTrack(), Qt::Key_Right);
  EXPECT_EQ(card->RunPositionLabel()->text(), QStringLiteral("+1"));
  EXPECT_EQ(grid->horizontalHeaderItem(Column(card, 1))->text(), QStringLiteral("+1"));
  EXPECT_EQ(CellColour(card, 5, Column(card, 1)), kRed);
  EXPECT_EQ(CellColour(card, 5, Column(card, 2)), kNavy);
  EXPECT_EQ(CellColour(card, 4, Column(card, 0)), kNavy);
  EXPECT_TRUE(card->Modified());
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Rows(QStringLiteral("SELECT Раб_полож, Соответствие_отпаек FROM Регулятор_Кт WHERE Код_регулятора = %1")
                     .arg(Network.value(potPowerFactorRegulator))),
            QStringLiteral("1,-8,-7;-6,-5;-4,-3;-2,-1;0;1,2;3,4;5,6;7,8;"));
}

TEST_F(RegulatorCardTest, AClickMovesATapAndAPositionOrTapLeftOverRefuses) {
  Store(9, 0, QStringLiteral("-8,-7;-6,-5;-4,-3;-2,-1;0;1,2;3,4;5,6;7,8;"));
  ui::ScriptedAnswers answers;
  TFactorRegulatorFrm* card = OpenRegulator();
  ASSERT_TRUE(card);
  // Tap -6 belonged to row 1. The click in row 0 moves it there and takes it out of its old group,
  // so a tap never stands in two groups.
  Click(card, 0, Column(card, -6));
  EXPECT_TRUE(card->Modified());
  EXPECT_EQ(card->CorrespondenceText(), QStringLiteral("-8,-7,-6;-5;-4,-3;-2,-1;0;1,2;3,4;5,6;7,8;"));
  // With -5 gone as well, the second position has no tap left, which the save must refuse.
  Click(card, 0, Column(card, -5));
  answers.Answer(ui::mrOk);
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать отпайки для всех рабочих положений "));
  EXPECT_FALSE(Window->Saved());
  EXPECT_EQ(card->PageControl()->currentIndex(), 2);

  // No positions: the grid goes, and the taps are left without one.
  Retype(card->Control(QStringLiteral("RunPositionCountEdit")), QStringLiteral("0"));
  EXPECT_TRUE(card->CorrespondenceGrid()->isHidden());
  EXPECT_TRUE(card->findChild<QLabel*>(QStringLiteral("Label10"))->isHidden());
  answers.Answer(ui::mrOk);
  Save(card);
  // With no positions the first rule has nothing to check, and the opposite one refuses: each tap
  // needs a position.
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать рабочие положения для всех отпаек "));
  EXPECT_FALSE(Window->Saved());
  EXPECT_EQ(StoredText(), QStringLiteral("-8,-7;-6,-5;-4,-3;-2,-1;0;1,2;3,4;5,6;7,8;"));
}

TEST_F(RegulatorCardTest, AStoredTextWithForeignEntriesOpensAndSavesAValidText) {
  // A tap beyond -8, a group that is no number, and groups beyond the positions.
  Store(3, 0, QStringLiteral("-9,-7;x;0;5;6,,7;"));
  ui::ScriptedAnswers answers;
  TFactorRegulatorFrm* card = OpenRegulator();
  ASSERT_TRUE(card);
  // Three positions keep three groups: -9 is dropped and -7 stays, "x" leaves an empty group, 0
  // stays, and the last two groups are cut.
  EXPECT_EQ(card->CorrespondenceText(), QStringLiteral("-7;;0;"));
  EXPECT_FALSE(card->Modified());
  // Gives -8 to -3 to row 0, -2 to 3 to row 1 and the rest to row 2. Tap -7 is clicked in the row
  // it already has and stays, while 0 moves up from row 2.
  for (int tap = -8; tap <= 8; ++tap) Click(card, tap < -2 ? 0 : tap < 4 ? 1 : 2, Column(card, tap));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(StoredText(), QStringLiteral("-8,-7,-6,-5,-4,-3;-2,-1,0,1,2,3;4,5,6,7,8;"));
}

TEST_F(RegulatorCardTest, TheWindingDecidesTheTaps) {
  ui::ScriptedAnswers answers;
  TFactorRegulatorFrm* card = OpenRegulator();
  ASSERT_TRUE(card);
  auto* wind = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("WindEdit")));
  ASSERT_TRUE(wind);
  // A two-winding owner offers the high voltage winding alone.
  EXPECT_EQ(wind->findText(QStringLiteral("НН")), -1);
  EXPECT_NE(wind->findText(QStringLiteral("ВН")), -1);
  ASSERT_TRUE(cards_test::PickByKeys(wind, QStringLiteral("<не задано>")));
  // Without a winding there are no taps on either side, so only the nominal one is counted and the
  // track cannot move.
  EXPECT_EQ(card->TapCount(), 1);
  EXPECT_EQ(card->RunPositionTrack()->maximum(), 0);
  answers.Answer(ui::mrOk);
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать регулируемую обмотку "));
}

}  // namespace
}  // namespace tavex
