/*
 * Saves small triangulations into a memory buffer, loads them into others, and checks the figure
 * set states and the undo journal afterwards. Model builds the input, and Save and Load carry it
 * through a QByteArray, which a test can also shorten to imitate a damaged stream. The tests that
 * load over existing content clear the journal first, so that the steps left by building that
 * content do not count.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include "framework/triangulation/triangulation.h"

namespace tavex {
// Named for this file: the test executable compiles its files in batches.
namespace trn_loading_test {

QByteArray Save(TTriangulation& T) {
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  T.SaveToStream(b, tsmNormal);
  return b.data();
}

void Load(TTriangulation& T, const QByteArray& Data) {
  QBuffer b;
  b.setData(Data);
  b.open(QIODevice::ReadOnly);
  T.LoadFromStream(b);
}

std::unique_ptr<TTriangulation> Model(int Count) {
  auto t = std::make_unique<TTriangulation>();
  t->SetUseProgress(false);
  t->SetDataFormat(tfInteger);
  // The y values 0, 1, 4, 2, 2 of the first five points keep them off one line, so Build has
  // triangles to make. Ids start at 1, so the source at index 2 has id 3.
  for (int i = 0; i < Count; ++i) t->AddSource({double(i * 10), double((i * i) % 7)}, i, i + 1, false);
  return t;
}

// Records the state of its set whenever a figure enters it.
class TStateView : public TFigureView {
 public:
  using TFigureView::TFigureView;
  void FiguresCleared() override {}
  // The state must be read here, since the set is back to normal by the time Load returns.
  void FigureAdded(TFigure*) override { States.push_back(FigureSet()->State()); }
  void FiguresTruncated(int32_t) override {}
  std::vector<TFigureSetState> States;
};

TEST(TrnLoadingTest, ListsAreLoadingDuringTheLoadAndNormalAfter) {
  auto source = Model(5);
  const QByteArray data = Save(*source);
  auto t = Model(0);
  // Attached while the set is still empty, so the five recorded states all come from the load.
  TStateView view(t->Sources());
  Load(*t, data);
  ASSERT_EQ(view.States.size(), 5u);
  for (TFigureSetState s : view.States) EXPECT_EQ(s, fssLoading);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(t->GetFigureSet(i)->State(), fssNormal) << i;
}

TEST(TrnLoadingTest, LoadIsOneUndoStepThatBringsTheOldContentBack) {
  auto source = Model(5);
  source->Build(false);
  const QByteArray data = Save(*source);
  auto t = Model(3);
  TUndoManager* m = t->UndoManager();
  TUndoManager::Clear(m);
  Load(*t, data);
  EXPECT_EQ(t->Sources()->Count(), 5);
  EXPECT_TRUE(t->Built());
  // The load's own element additions leave no steps of their own.
  EXPECT_EQ(TUndoManager::UndoCount(m), 1);
  TUndoManager::Undo(m);
  ASSERT_EQ(t->Sources()->Count(), 3);
  EXPECT_EQ(t->Sources()->GetItem(2)->Id(), 3);
  EXPECT_EQ(t->Nodes()->Count(), 0);
  // Undoing the undo reads the loaded content again.
  TUndoManager::Redo(m);
  EXPECT_EQ(t->Sources()->Count(), 5);
  EXPECT_TRUE(t->Built());
}

TEST(TrnLoadingTest, LoadWithTheJournalLockedLeavesNoStep) {
  auto source = Model(4);
  const QByteArray data = Save(*source);
  auto t = Model(2);
  TUndoManager* m = t->UndoManager();
  TUndoManager::Clear(m);
  TUndoManager::Lock(m);
  Load(*t, data);
  TUndoManager::Unlock(m);
  EXPECT_EQ(t->Sources()->Count(), 4);
  EXPECT_EQ(TUndoManager::UndoCount(m), 0);
}

TEST(TrnLoadingTest, DamagedLoadCanBeUndoneToTheOldContent) {
  auto source = Model(6);
  QByteArray data = Save(*source);
  // Cutting the end keeps the beginning readable, so the load is under way when the data runs out.
  data.truncate(data.size() - 20);
  auto t = Model(3);
  TUndoManager* m = t->UndoManager();
  TUndoManager::Clear(m);
  EXPECT_THROW(Load(*t, data), ETrnException);
  // A failed load leaves the set empty; the three old sources return only through the undo step.
  EXPECT_EQ(t->Sources()->Count(), 0);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(t->GetFigureSet(i)->State(), fssNormal) << i;
  ASSERT_TRUE(TUndoManager::CanUndo(m));
  TUndoManager::Undo(m);
  EXPECT_EQ(t->Sources()->Count(), 3);
}

TEST(TrnLoadingTest, CopyStartsWithAnEmptyJournal) {
  auto source = Model(4);
  auto copy = source->MakeCopy(tsmNormal);
  EXPECT_EQ(copy->Sources()->Count(), 4);
  EXPECT_EQ(TUndoManager::UndoCount(copy->UndoManager()), 0);
  EXPECT_FALSE(TUndoManager::IsLocked(copy->UndoManager()));
}

}  // namespace trn_loading_test
}  // namespace tavex
