// Remembered arrays and matrices of every element type, and the journalled
// edits of a pointer list checked against a model history in random runs.
#include <gtest/gtest.h>

#include <random>

#include "core/geometry/point_arrays.h"
#include "framework/undo/array_undo.h"
#include "framework/undo/undo_test_document.h"

namespace tavex {
namespace {

// Consecutive samples starting at First, so ArrUndoSamples(4, 5) uses sample numbers 4 to 8.
// Different ranges give arrays that differ in length as well as in content.
template <class Array>
Array ArrUndoSamples(int First, int Count) {
  Array a;
  for (int i = 0; i < Count; ++i) a.push_back(undotest::Sample<typename Array::value_type>(First + i));
  return a;
}

// True when the lengths match and each pair of elements passes SameUndoValue. Two empty arrays are
// equal.
template <class Array>
bool ArrUndoSame(const Array& A, const Array& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    using E = typename Array::value_type;
    // E(...) makes a plain value of the element first, which also suits a container whose
    // operator[] returns a proxy, as std::vector<bool> does.
    if (!undotest::SameUndoValue<E>(E(A[i]), E(B[i]))) return false;
  }
  return true;
}

// Compares row by row. Rows may differ in length within one matrix, so each row's size is checked
// by ArrUndoSame.
template <class Matrix>
bool ArrUndoSameMatrix(const Matrix& A, const Matrix& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (!ArrUndoSame(A[i], B[i])) return false;
  return true;
}

// A shape's three array properties, each with a journalled setter.
template <class Array, class Matrix, class FArray, class FIndexed, class FMatrix>
struct TArrUndoShape {
  TUndoManager* M;
  // The three Remember operations under test, passed in as callables so that one shape serves
  // every element type.
  FArray RememberArray;
  FIndexed RememberIndexed;
  FMatrix RememberMatrix;
  Array Points;
  // Exactly three parts, and SetPart does no range check, so Index must be 0 to 2.
  std::vector<Array> Parts{Array(), Array(), Array()};
  Matrix Rows;

  // The old value must be remembered before the assignment. The callback is the setter itself:
  // when Undo calls it, it remembers the value being replaced, and that is what Redo hands back
  // later. The callback captures this, so the shape must stay alive and in place while the journal
  // holds the step.
  void SetPoints(const Array& Value) {
    RememberArray(M, Points, [this](const Array& V) { SetPoints(V); }, TUndoCaption("Точки"));
    Points = Value;
  }
  // The index is not captured by the callback; it comes back from the journal as I, so the test
  // also proves that the index was kept.
  void SetPart(int32_t Index, const Array& Value) {
    RememberIndexed(M, Index, Parts[size_t(Index)], [this](int32_t I, const Array& V) { SetPart(I, V); },
                    TUndoCaption("Часть"));
    Parts[size_t(Index)] = Value;
  }
  void SetRows(const Matrix& Value) {
    RememberMatrix(M, Rows, [this](const Matrix& V) { SetRows(V); }, TUndoCaption("Строки"));
    Rows = Value;
  }
};

// Runs set, undo and redo on an array, an indexed array and a matrix of one element type, all
// through a single journal.
template <class Array, class Matrix, class FArray, class FIndexed, class FMatrix>
void ArrUndoCheckKind(const char* Name, FArray RememberArray, FIndexed RememberIndexed, FMatrix RememberMatrix) {
  // A failure in this shared body then names the element type it belongs to.
  SCOPED_TRACE(Name);
  TUndoManager m;
  // The shape is declared after the journal it points to, and its address is captured by the
  // callbacks, so it is not copied or moved afterwards.
  TArrUndoShape<Array, Matrix, FArray, FIndexed, FMatrix> shape{
      &m, RememberArray, RememberIndexed, RememberMatrix, Array(), {Array(), Array(), Array()}, Matrix()};
  const Array three = ArrUndoSamples<Array>(1, 3);
  const Array five = ArrUndoSamples<Array>(4, 5);
  shape.Points = three;
  shape.SetPoints(five);
  // The shape's own array changes after the call; the kept copy does not.
  shape.Points[0] = undotest::Sample<typename Array::value_type>(40);
  // Undo remembers whatever Points holds at that moment for the redo. Without putting five back,
  // the redo would return the array with the altered first element and the comparison with five
  // would fail.
  shape.Points = five;
  TUndoManager::Undo(&m);
  EXPECT_TRUE(ArrUndoSame(shape.Points, three));
  TUndoManager::Redo(&m);
  EXPECT_TRUE(ArrUndoSame(shape.Points, five));

  // Written directly and not through SetPart, so this starting value adds no step to the journal.
  shape.Parts[2] = three;
  shape.SetPart(2, five);
  TUndoManager::Undo(&m);
  EXPECT_TRUE(ArrUndoSame(shape.Parts[2], three));
  // A neighbouring part stays empty, which shows that the undo wrote to index 2 alone.
  EXPECT_TRUE(shape.Parts[1].empty());
  TUndoManager::Redo(&m);
  EXPECT_TRUE(ArrUndoSame(shape.Parts[2], five));

  // The rows have lengths 3, 5 and 0, and the new matrix has one row, so the undo must bring back
  // the number of rows as well as an empty row.
  const Matrix before{three, five, Array()};
  shape.Rows = before;
  shape.SetRows(Matrix{five});
  TUndoManager::Undo(&m);
  EXPECT_TRUE(ArrUndoSameMatrix(shape.Rows, before));
  TUndoManager::Redo(&m);
  EXPECT_TRUE(ArrUndoSameMatrix(shape.Rows, Matrix{five}));
  // One step per setter call. Each undo was followed by a redo, so all three steps are back on the
  // undo side.
  EXPECT_EQ(TUndoManager::UndoCount(&m), 3);
}

TEST(ArrayUndo, EveryElementTypeIsKeptAsACopyAndComesBack) {
#define TAVEX_ARR_UNDO_CHECK(Name, Array, Matrix, Copy)                                                   \
  ArrUndoCheckKind<Array, Matrix>(#Name, &TUndoManager::Remember##Name##DynArray,                         \
                                  &TUndoManager::Remember##Name##DynArrayIndexed,                         \
                                  &TUndoManager::Remember##Name##DynMatrix);
  // The list macro expands the check once per element type, so a type added to that list is tested
  // here without further edits.
  TAVEX_UNDO_ARRAY_TYPES(TAVEX_ARR_UNDO_CHECK)
#undef TAVEX_ARR_UNDO_CHECK
}

TEST(ArrayUndo, AMatrixRowChangedByTheCallerLeavesTheKeptMatrixAlone) {
  TUndoManager m;
  TDoubleDynMatrix matrix{{1, 2, 3}, {4, 5}};
  TDoubleDynMatrix restored;
  TUndoManager::RememberDoubleDynMatrix(&m, matrix, [&](const TDoubleDynMatrix& V) { restored = V; }, "Высоты");
  // One change overwrites an element and the other changes a row's length. A kept matrix that
  // shared its rows with the caller would show 99 or the extra 6 after the undo.
  matrix[0][1] = 99;
  matrix[1].push_back(6);
  TUndoManager::Undo(&m);
  EXPECT_EQ(restored, (TDoubleDynMatrix{{1, 2, 3}, {4, 5}}));
}

TEST(ArrayUndo, NothingKeptWithoutAJournalAndAnUnassignedCallbackFails) {
  const TModelPointDynArray points{{1, 2}, {3, 4}};
  // No manager, or a locked one: nothing is copied or kept.
  TUndoManager::RememberModelPointDynArray(nullptr, points, [](const TModelPointDynArray&) {}, "Точки");
  TUndoManager m;
  TUndoManager::Lock(&m);
  TUndoManager::RememberModelPointDynArray(&m, points, [](const TModelPointDynArray&) {}, "Точки");
  TUndoManager::Unlock(&m);
  EXPECT_EQ(TUndoManager::UndoCount(&m), 0);
  // The exception is caught by hand because the message text is checked too, not just the type.
  try {
    TUndoManager::RememberModelPointDynArray(&m, points, nullptr, "Точки");
    FAIL() << "no exception";
  } catch (const EUndoException& e) {
    EXPECT_EQ(e.Message(), "Метод UndoMethod для отката действий не задана");
  }
  // The refused call must leave no half-made step behind.
  EXPECT_EQ(TUndoManager::UndoCount(&m), 0);
  // A failing callback: the journal is emptied and the buffer still freed
  // (the sanitizer build sees a leak otherwise).
  TUndoManager::RememberModelPointDynArray(
      &m, points, [](const TModelPointDynArray&) { throw Exception(QStringLiteral("сбой")); }, "Точки");
  // The callback throws Exception, but the caller of Undo sees EUndoException.
  EXPECT_THROW(TUndoManager::Undo(&m), EUndoException);
  EXPECT_EQ(TUndoManager::UndoCount(&m), 0);
}

// ---------------------------------------------------------------------------
// Lists

class TListUndoItem : public TObject {
 public:
  // Live counts the existing items, so a test can tell a freed object from one that has merely
  // left the list.
  explicit TListUndoItem(int AId) : Id(AId) { ++Live; }
  ~TListUndoItem() override { --Live; }
  int Id;
  static int Live;
};
int TListUndoItem::Live = 0;

// The list stores void*, so the pointer is turned into TObject* first. ListUndoId and the deletes
// cast back through the same type, which a void* round trip requires.
void* ListUndoNew(int Id) { return static_cast<TObject*>(new TListUndoItem(Id)); }
int ListUndoId(void* P) { return static_cast<TListUndoItem*>(static_cast<TObject*>(P))->Id; }

std::vector<int> ListUndoIds(const TUndoPointerList& List) {
  std::vector<int> ids;
  for (void* p : List) ids.push_back(ListUndoId(p));
  return ids;
}

// Frees what is still in the list. The tests call it after the journal has released its own items,
// or when the journal owns none, so that no item is deleted twice.
void ListUndoFreeAll(TUndoPointerList& List) {
  for (void* p : List) delete static_cast<TObject*>(p);
  List.clear();
}

class ListUndo : public ::testing::Test {
 protected:
  // Reset for each test, so a leak in one test does not spoil the counts of the next.
  void SetUp() override { TListUndoItem::Live = 0; }
  void TearDown() override { EXPECT_EQ(TListUndoItem::Live, 0) << "an item leaked"; }
};

TEST_F(ListUndo, InsertMoveAndExchangeAreUndoneAndRedone) {
  TUndoPointerList list;
  {
    TUndoManager m;
    for (int i = 0; i < 5; ++i) list.append(ListUndoNew(i));
    list.insert(2, ListUndoNew(10));
    // An insert is remembered after it has happened, when the item is already at index 2. Moves,
    // exchanges, deletions and clears are remembered before the edit.
    EXPECT_TRUE(TUndoManager::RememberListInserted(&m, &list, 2, true, "Вставка"));
    TUndoManager::Undo(&m);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{0, 1, 2, 3, 4}));
    TUndoManager::Redo(&m);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{0, 1, 10, 2, 3, 4}));

    EXPECT_TRUE(TUndoManager::RememberListMoving(&m, &list, 1, 4, "Перенос"));
    // The item at index 1 is taken out and ends up at index 4: 0, 1, 10, 2, 3, 4 becomes 0, 10, 2,
    // 3, 1, 4.
    list.move(1, 4);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{0, 10, 2, 3, 1, 4}));
    TUndoManager::Undo(&m);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{0, 1, 10, 2, 3, 4}));
    TUndoManager::Redo(&m);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{0, 10, 2, 3, 1, 4}));

    EXPECT_TRUE(TUndoManager::RememberListExchanging(&m, &list, 0, 5, "Обмен"));
    list.swapItemsAt(0, 5);
    TUndoManager::Undo(&m);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{0, 10, 2, 3, 1, 4}));
    TUndoManager::Redo(&m);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{4, 10, 2, 3, 1, 0}));

    // The insert undone, then a new edit: the item leaves the list for good
    // and the journal frees it, never one that is still in the list.
    TUndoManager::Undo(&m, 3);
    // The exchange, the move and the insert are all undone. Item 10 is out of the list, but a redo
    // could still bring it back, so all six objects must exist.
    EXPECT_EQ(TListUndoItem::Live, 6);
    // Any new step discards the redo side, and with it the last use of item 10, so the count falls
    // from 6 to 5.
    TUndoManager::RememberInteger(&m, 1, [](int32_t) {}, "Правка");
    EXPECT_EQ(TUndoManager::RedoCount(&m), 0);
    EXPECT_EQ(TListUndoItem::Live, 5);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{0, 1, 2, 3, 4}));
  }
  ListUndoFreeAll(list);
}

TEST_F(ListUndo, ClearingWithAutoFree) {
  TUndoPointerList list;
  for (int i = 0; i < 4; ++i) list.append(ListUndoNew(i));
  // Keeps the pointers themselves, so the later comparison checks identity and not just equal ids.
  const TUndoPointerList original = list;
  {
    TUndoManager m;
    EXPECT_TRUE(TUndoManager::RememberListClearing(&m, &list, true, "Очистка"));
    list.clear();
    // Undo puts the same pointers back in the same order and frees nothing.
    TUndoManager::Undo(&m);
    EXPECT_EQ(list, original);
    EXPECT_EQ(TListUndoItem::Live, 4);
    TUndoManager::Redo(&m);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(TListUndoItem::Live, 4);
    // A second round shows that ownership passes back and forth correctly: in the list after an
    // undo, with the journal after a redo.
    TUndoManager::Undo(&m);
    TUndoManager::Redo(&m);
    // Clearing the journal frees the objects that left the list.
    TUndoManager::Clear(&m);
    EXPECT_EQ(TListUndoItem::Live, 0);
  }
  // Without AutoFree the objects stay the caller's.
  for (int i = 0; i < 3; ++i) list.append(ListUndoNew(i));
  const TUndoPointerList kept = list;
  {
    TUndoManager m;
    TUndoManager::RememberListClearing(&m, &list, false, "Очистка");
    list.clear();
  }
  // The journal is gone together with its step, yet the three objects live on because AutoFree was
  // false.
  EXPECT_EQ(TListUndoItem::Live, 3);
  list = kept;
  ListUndoFreeAll(list);
}

TEST_F(ListUndo, NilListsAndIdleJournalsKeepNothing) {
  TUndoManager m;
  EXPECT_FALSE(TUndoManager::RememberListInserted(&m, nullptr, 0, true, "x"));
  EXPECT_FALSE(TUndoManager::RememberListDeleting(&m, nullptr, 0, true, "x"));
  EXPECT_FALSE(TUndoManager::RememberListExchanging(&m, nullptr, 0, 1, "x"));
  EXPECT_FALSE(TUndoManager::RememberListMoving(&m, nullptr, 0, 1, "x"));
  EXPECT_FALSE(TUndoManager::RememberListClearing(&m, nullptr, true, "x"));
  EXPECT_EQ(TUndoManager::UndoCount(&m), 0);
  // With one item, index 1 is the first position past the end.
  TUndoPointerList list{ListUndoNew(1)};
  // A locked journal keeps nothing and takes nothing over.
  TUndoManager::Lock(&m);
  EXPECT_FALSE(TUndoManager::RememberListClearing(&m, &list, true, "x"));
  EXPECT_FALSE(TUndoManager::RememberListDeleting(nullptr, &list, 0, true, "x"));
  TUndoManager::Unlock(&m);
  // AutoFree was true in the refused calls, yet the item must survive, since it never left the
  // list.
  EXPECT_EQ(TListUndoItem::Live, 1);
  // An index outside the list is refused before anything is kept.
  EXPECT_THROW(TUndoManager::RememberListDeleting(&m, &list, 1, true, "x"), EUndoException);
  EXPECT_THROW(TUndoManager::RememberListMoving(&m, &list, 0, -1, "x"), EUndoException);
  EXPECT_EQ(TUndoManager::UndoCount(&m), 0);
  ListUndoFreeAll(list);
}

TEST_F(ListUndo, RollbackOfAnInsertFreesTheItemThatLeftTheList) {
  TUndoPointerList list{ListUndoNew(1)};
  {
    TUndoManager m;
    TUndoManager::Start(&m, "Вставка");
    list.append(ListUndoNew(2));
    TUndoManager::RememberListInserted(&m, &list, 1, true, "Вставка");
    // The rollback undoes the open block and discards it with no redo, so item 2 is freed at once
    // and only item 1 remains.
    TUndoManager::Finish(&m, ufmRollback);
    EXPECT_EQ(ListUndoIds(list), (std::vector<int>{1}));
    EXPECT_EQ(TListUndoItem::Live, 1);
  }
  ListUndoFreeAll(list);
}

// Random edits of a list, each its own block, with undos and redos in
// between; after every step the list matches the model's history.
TEST_F(ListUndo, RandomEditsFollowAModelHistory) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // A plain remainder of the generator's output, so a seed gives the same run with every
    // standard library. n must be above zero.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    TUndoPointerList list;
    // history[0] is the empty list, and position is the index of the state the list should now be
    // in.
    std::vector<std::vector<int>> history{{}};
    size_t position = 0;
    int nextId = 0;
    {
      TUndoManager m;
      if (seed % 3 == 0) TUndoManager::SetMemoryLimit(&m, 1024);  // old blocks dropped on the way
      for (int step = 0; step < 150; ++step) {
        const int op = pick(10);
        const int n = int(list.size());
        if (op == 0 && TUndoManager::CanUndo(&m)) {
          // Undoes one to three blocks, but no more than the journal still has. As UndoCount never
          // exceeds position, the subtraction below cannot wrap.
          const int count = std::min(1 + pick(3), TUndoManager::UndoCount(&m));
          TUndoManager::Undo(&m, count);
          position -= size_t(count);
        } else if (op == 1 && TUndoManager::CanRedo(&m)) {
          TUndoManager::Redo(&m);
          ++position;
        } else {
          TUndoManager::Start(&m, QStringLiteral("Правка %1").arg(step));
          // Ops 0 and 1 also land here when there is nothing to undo or redo. With fewer than two
          // items every edit is an insert, so the branches below always have valid indices to
          // pick.
          if (op <= 4 || n < 2) {
            // The range includes n itself, which inserts at the end.
            const int at = pick(n + 1);
            list.insert(at, ListUndoNew(nextId++));
            TUndoManager::RememberListInserted(&m, &list, at, true, "x");
          } else if (op == 5) {
            const int at = pick(n);
            // Called while the item is still at this index, so that the journal can take its
            // pointer.
            TUndoManager::RememberListDeleting(&m, &list, at, true, "x");
            list.removeAt(at);
          } else if (op == 6) {
            const int a = pick(n), b = pick(n);
            TUndoManager::RememberListExchanging(&m, &list, a, b, "x");
            list.swapItemsAt(a, b);
          } else if (op == 7 || op == 8) {
            const int from = pick(n), to = pick(n);
            TUndoManager::RememberListMoving(&m, &list, from, to, "x");
            list.move(from, to);
          } else {
            TUndoManager::RememberListClearing(&m, &list, true, "x");
            list.clear();
          }
          TUndoManager::Finish(&m);
          // A new edit drops the states that could have been redone. With five states and position
          // 2, states 3 and 4 go and the new one becomes state 3.
          history.resize(position + 1);
          history.push_back(ListUndoIds(list));
          ++position;
        }
        ASSERT_EQ(ListUndoIds(list), history[position]) << "step " << step;
        // Not an equality, because a memory limit may have dropped the oldest blocks while the
        // model keeps them all.
        ASSERT_LE(TUndoManager::UndoCount(&m), int(position));
        ASSERT_EQ(TUndoManager::RedoCount(&m), int(history.size() - 1 - position));
      }
    }
    // The journal freed every object that had left the list; the rest is ours.
    EXPECT_EQ(TListUndoItem::Live, int(list.size()));
    ListUndoFreeAll(list);
  }
}

}  // namespace
}  // namespace tavex
