/*
 * Checks the automation twin that a grid hands out through Com(): that calls by name and direct
 * calls reach the same cells and description fields, and what remains when the grid or the twin
 * goes first. The grid lives on the stack and the twin is held by a counted pointer. The inner
 * blocks matter, since their end is what destroys the grid in one test and releases the twin in
 * the other.
 */
#include "framework/triangulation/trn_grid_twin.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_grid_twin_test {

// A 3 x 2 grid of Smallint cells 1..6 at Left 0, Top 10, steps 1.
void Describe(TCustomGridData& G, const QString& File) {
  QFile f(File);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  for (int16_t v = 1; v <= 6; ++v) f.write(reinterpret_cast<const char*>(&v), sizeof v);
  // Closing flushes the six cells, 12 bytes, before a grid opens the same file. Row 0 holds 1, 2,
  // 3 and row 1 holds 4, 5, 6.
  f.close();
  G.SetFileName(File);
  G.SetDataType(gdSmallInt);
  G.SetCountX(3);
  G.SetCountY(2);
  G.SetStepX(1);
  G.SetStepY(1);
  G.SetLeft(0);
  G.SetTop(10);
}

IDispatch* Disp(const ComPtr<ICustomGridData>& C) { return static_cast<IDispatch*>(C.get()); }

TEST(TrnGridTwin, ScriptsReadAndChangeTheGridByName) {
  QTemporaryDir dir;
  TCustomGridData grid;
  Describe(grid, dir.filePath(QStringLiteral("g.ggg")));
  ComPtr<ICustomGridData> twin = grid.Com();
  EXPECT_EQ(grid.Com().get(), twin.get());
  OleCallMethod(Disp(twin), QStringLiteral("LoadData"));
  EXPECT_EQ(OleGetProperty(Disp(twin), QStringLiteral("CountX")).ToInteger(), 3);
  EXPECT_EQ(OleGetProperty(Disp(twin), QStringLiteral("DataType")).ToInteger(), int32_t(gdSmallInt));
  EXPECT_DOUBLE_EQ(OleGetProperty(Disp(twin), QStringLiteral("DataSize")).ToDouble(), 12);
  EXPECT_DOUBLE_EQ(
      OleCallMethod(Disp(twin), QStringLiteral("GetCellDouble"), {TVariant(int32_t(2)), TVariant(int32_t(1))}).ToDouble(),
      6);
  double h = -1;
  EXPECT_TRUE(twin->GetHeight(0.5, 9.5, h));
  EXPECT_DOUBLE_EQ(h, (1 + 2 + 4 + 5) / 4.0);
  // Three columns span X from 0 up to but not including 2: at 2 the right-hand neighbour would be
  // column 3, so the call fails and clears the height left in h.
  EXPECT_FALSE(twin->GetHeight(2, 9.5, h));
  EXPECT_EQ(h, 0);

  // The cells come as a copy: changing it leaves the grid alone.
  QByteArray cells = twin->Data();
  ASSERT_EQ(cells.size(), 12);
  cells[0] = 99;
  EXPECT_EQ(grid.GetCellInteger(0, 0), 1);

  // A description value set by a script changes the field only.
  OleSetProperty(Disp(twin), QStringLiteral("CellFactor"), TVariant(2.0));
  OleSetProperty(Disp(twin), QStringLiteral("Left"), TVariant(100.0));
  EXPECT_DOUBLE_EQ(grid.CellFactor(), 2);
  EXPECT_DOUBLE_EQ(grid.Left(), 100);
  // The stored 2 is untouched and scaled on reading: 2 * 2 = 4. The write below goes the other way
  // and stores 10 / 2 = 5.
  EXPECT_EQ(grid.GetCellInteger(1, 0), 4);
  twin->SetCellInteger(1, 0, 10);
  EXPECT_EQ(grid.GetCellInteger(1, 0), 10);
  twin->DiscardData();
  EXPECT_FALSE(grid.HasData());
}

TEST(TrnGridTwin, TwinOutlivingItsGridAnswersNeutralValues) {
  QTemporaryDir dir;
  ComPtr<ICustomGridData> twin;
  {
    TCustomGridData grid;
    Describe(grid, dir.filePath(QStringLiteral("g.ggg")));
    grid.LoadData(true);
    // The outer pointer keeps the twin past the block, where the grid's destructor calls
    // GridDataDestroyed on it.
    twin = grid.Com();
  }
  EXPECT_EQ(twin->CountX(), 0);
  EXPECT_EQ(twin->FileName(), QString());
  EXPECT_DOUBLE_EQ(twin->CellFactor(), 1);
  EXPECT_DOUBLE_EQ(twin->DataSize(), 0);
  EXPECT_TRUE(twin->Data().isEmpty());
  double h = 5;
  EXPECT_FALSE(twin->GetHeight(0.5, 9.5, h));
  EXPECT_EQ(h, 0);
  twin->SetLeft(3);
  twin->LoadData();
  EXPECT_EQ(OleGetProperty(Disp(twin), QStringLiteral("CountY")).ToInteger(), 0);
}

TEST(TrnGridTwin, GridMakesANewTwinAfterTheLastOneWent) {
  TCustomGridData grid;
  grid.SetCountX(7);
  {
    ComPtr<ICustomGridData> twin = grid.Com();
    EXPECT_EQ(twin->CountX(), 7);
  }
  // The released twin unlinked itself: no stale link is handed out.
  ComPtr<ICustomGridData> again = grid.Com();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->CountX(), 7);
}

}  // namespace trn_grid_twin_test
}  // namespace tavex
