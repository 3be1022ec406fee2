/*
 * Exercises the property lists and their rows through the public calls a list filler would use,
 * with expected values worked out by hand. A root list is filled by Add and its kind-specific
 * variants, then searched, edited, merged with CompoundWith or cleared, and the tests check that
 * row positions, owners and the id index still agree afterwards. Later tests give a root a fake
 * coordinate convertor to follow units down to sub-lists, and record change notices to see when a
 * row can still be found from its ids. Each test builds its own lists, but the default locale set
 * in one of them is process-wide.
 */
#include "controls/properties/properties.h"

#include <gtest/gtest.h>

#include <thread>

#include "controls/properties/property_kinds.h"

namespace tavex {
namespace {

// A row taken out of a list by exchange may outlive the list (the inspector
// keeps its current row through a refill that frees the sub-lists): it must
// not lead back to the list through its owner.
TEST(PropertyList, ARowExchangedOutBelongsToNoList) {
  TRootProperties list;
  list.Add(TPropertyLabel::StaticClass(), "first", {1});
  // Created with no owner, the new row gets its owner from the exchange itself, which the last
  // check confirms.
  std::unique_ptr<TProperty> twin(TPropertyLabel::StaticClass()->Create(nullptr));
  std::unique_ptr<TProperty> old = list.ExchangeAt(0, std::move(twin));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->Owner(), nullptr);
  EXPECT_EQ(old->Root(), nullptr);
  EXPECT_EQ(list.GetItem(0)->Owner(), &list);
}

TEST(PropertyList, AddChecksItsArgumentsBeforeChangingAnything) {
  TRootProperties list;
  struct Case {
    TPropertyClass Class;
    std::vector<int32_t> Ids;
    const char* Message;
  };
  // The ids need one to four entries with at least one of them non-zero. A refused call must leave
  // the list empty, which is checked once after all the cases.
  const Case cases[] = {
      {nullptr, {1}, "Класс свойства не задан"},
      {TPropertyLabel::StaticClass(), {}, "Идентификаторы свойств не заданы"},
      {TPropertyLabel::StaticClass(), {1, 2, 3, 4, 5}, "Задано слишком много идентификаторов свойств"},
      {TPropertyLabel::StaticClass(), {0}, "Идентификаторы свойств не могут быть нулевыми"},
      {TPropertyLabel::StaticClass(), {0, 0, 0, 0}, "Идентификаторы свойств не могут быть нулевыми"},
  };
  for (const auto& c : cases) {
    try {
      list.Add(c.Class, "x", c.Ids);
      // Reached only when Add returned without raising, so a missing check fails the test instead
      // of passing silently.
      ADD_FAILURE() << c.Message;
    } catch (const EPropertyError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
  EXPECT_EQ(list.Count(), 0);

  // A leading zero is accepted as long as another id is set, and missing ids are filled with zeros
  // at the end: {0, 5} becomes {0, 5, 0, 0}.
  TProperty* padded = list.Add(TPropertyLabel::StaticClass(), "padded", {0, 5});
  EXPECT_EQ(padded->Ids(), (TPropertyIds{0, 5, 0, 0}));
  EXPECT_EQ(padded->Name(), "padded");
}

TEST(PropertyList, AddReusesTheRowOfTheSameClassAndIds) {
  TRootProperties list;
  TPropertyLabel* a = list.AddLabel("A", {1, 2});
  a->SetHint("kept");
  // Class and ids together identify a row. The second call returns the existing row with its new
  // name, while settings made in between, such as the hint, survive.
  TPropertyLabel* again = list.AddLabel("A2", {1, 2});
  EXPECT_EQ(again, a);
  EXPECT_EQ(a->Name(), "A2");
  EXPECT_EQ(a->Hint(), "kept");
  // The same ids with another class make a second row, so a search without a class finds position
  // 0 and one for TProperty finds position 1.
  TProperty* other = list.Add(TProperty::StaticClass(), "B", {1, 2});
  EXPECT_NE(other, a);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(1, 2, 0, 0, TProperty::StaticClass()), 1);
  EXPECT_EQ(list.IndexOf(1, 2, 0, 0), 0);  // any class: the first
}

TEST(PropertyList, InsertAtIndexAndSearch) {
  TRootProperties list;
  list.AddLabel("a", {1});
  list.AddLabel("c", {3});
  // The last argument is the position: "b" goes in at 1 and pushes "c" to 2, and the stored
  // indexes must follow.
  list.AddLabel("b", {2}, nullptr, 1);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1]->Name(), "b");
  EXPECT_EQ(list[2]->Index(), 2);
  EXPECT_EQ(list.IndexOf(3, 0, 0, 0), 2);
  list.AddLabel("z", {9}, nullptr, 100);  // beyond the end appends
  EXPECT_EQ(list.Last()->Name(), "z");

  TProperty* row = list.AddLabel("deep", {7, 3, 1});
  // With the last argument true, 7 alone finds the row {7, 3, 1}; with false all four ids must
  // match. The class filter is exact: asking for TProperty does not find a TPropertyLabel,
  // although it derives from it.
  EXPECT_EQ(list.IndexOf(7, 0, 0, 0, nullptr, true), row->Index());
  EXPECT_EQ(list.IndexOf(7, 0, 0, 0, nullptr, false), -1);
  EXPECT_EQ(list.IndexOf(7, 0, 0, 0, TProperty::StaticClass(), true), -1);

  TProperty* child = list[0]->SubProperties()->AddLabel("child", {42});
  // Rows of sub-lists are found only when the search is told to descend; by default it stays in
  // the list's own rows.
  EXPECT_EQ(list.Find(42, 0, 0, 0), nullptr);
  EXPECT_EQ(list.Find(42, 0, 0, 0, nullptr, false, true), child);
  EXPECT_EQ(list.Find([](TProperty* p, void*) { return p->Name() == "child"; }, nullptr, true), child);
  EXPECT_EQ(list.Find([](TProperty* p, void*) { return p->Name() == "child"; }, nullptr, false), nullptr);

  QStringList order;
  // The descending walk visits a row before its sub-rows and those before the next sibling, hence
  // "child" directly after "a".
  list.ForEach([&](TProperty* p, void*) { order << p->Name(); }, nullptr, true);
  EXPECT_EQ(order, (QStringList{"a", "child", "b", "c", "z", "deep"}));

  // Delete takes an id, not a position: "b" with id 2 goes, although position 2 holds "c". The
  // second call finds nothing and returns false, and "c" moves up to 1.
  EXPECT_TRUE(list.Delete(2));
  EXPECT_FALSE(list.Delete(2));
  EXPECT_EQ(list.IndexOf(3, 0, 0, 0), 1);
  EXPECT_EQ(list[1]->Index(), 1);
  EXPECT_THROW(list.GetItem(10), EPropertyError);
}

TEST(PropertyList, ChangingIdsKeepsTheIndexRight) {
  TRootProperties list;
  TProperty* row = list.AddLabel("a", {1});
  // The row is now {1, 4, 0, 0}. Its index entry must move with it, or the later AddLabel would
  // miss the row and add a duplicate.
  row->SetId2(4);
  EXPECT_FALSE(list.Exists(1, 0, 0, 0));
  EXPECT_TRUE(list.Exists(1, 4, 0, 0));
  EXPECT_EQ(list.AddLabel("again", {1, 4}), row);
}

// Rows sharing ids are chained in the index: each class is still found,
// whichever of them goes, and a cleared list starts with no stale links.
TEST(PropertyList, RowsOfOneIdsStayFoundThroughDeletesAndClear) {
  TRootProperties list;
  list.AddLabel("first", {5});
  TProperty* plain = list.Add(TProperty::StaticClass(), "plain", {5});
  list.AddText("text", "v", {5});
  list.AddLabel("other", {6});
  EXPECT_EQ(list.IndexOf(5, 0, 0, 0, TPropertyText::StaticClass()), 2);
  // Three rows share {5} at positions 0, 1 and 2. Removing the middle one must keep the text row
  // reachable and move it to position 1.
  list.DeleteAt(plain->Index());
  EXPECT_EQ(list.IndexOf(5, 0, 0, 0, TProperty::StaticClass()), -1);
  EXPECT_EQ(list.IndexOf(5, 0, 0, 0, TPropertyText::StaticClass()), 1);
  EXPECT_EQ(list.IndexOf(5, 0, 0, 0), 0);
  list.DeleteAt(0);
  EXPECT_EQ(list.IndexOf(5, 0, 0, 0), 0);
  list.Clear();
  EXPECT_FALSE(list.Exists(5, 0, 0, 0));
  // Refilling after each Clear must give the same answers in every round.
  for (int32_t round = 0; round < 3; ++round) {
    list.Clear();
    // The first id repeats, the pair does not: for i = 100, 100 % 7 + 1 is 3, so {3, 100} sits at
    // position 99.
    for (int32_t i = 1; i <= 300; ++i) list.AddText(QString::number(i), "v", {i % 7 + 1, i});
    ASSERT_EQ(list.Count(), 300);
    EXPECT_EQ(list.IndexOf(3, 100, 0, 0), 99);
    EXPECT_EQ(list.AddText("again", "w", {3, 100}), list[99]);
  }
}

// Freed rows are reused by later ones; a row made on one thread may be
// freed on another, and a thread's kept rows go when the thread ends.
TEST(PropertyList, RowsMadeAndFreedOnDifferentThreads) {
  auto list = std::make_unique<TRootProperties>();
  std::thread maker([&] {
    for (int32_t i = 1; i <= 500; ++i) list->AddText(QString::number(i), "v", {i});
    // This list dies when the lambda returns, before the thread's own data is torn down, so its
    // rows are freed on the thread that made them.
    TRootProperties own;
    for (int32_t i = 1; i <= 500; ++i) own.AddLabel(QString::number(i), {i});
  });
  maker.join();
  ASSERT_EQ(list->Count(), 500);
  EXPECT_EQ(list->Last()->Name(), "500");
  // The rows made by the other thread are freed here, so the list filled further down may get
  // their memory back. The joins order the threads' accesses, so no lock is needed.
  list->Clear();
  std::thread freer([&] { list.reset(); });
  freer.join();
  TRootProperties again;
  for (int32_t i = 1; i <= 500; ++i) again.AddText(QString::number(i), "w", {i});
  EXPECT_EQ(again[250]->AsString(), "w");
}

class TLabelWithValue : public TPropertyLabel {
  TAVEX_PROPERTY_CLASS(TLabelWithValue, TPropertyLabel)
 public:
  using TPropertyLabel::TPropertyLabel;
  QString Value;
  QString AsString() const override { return Value; }
};

TEST(PropertyList, CompoundWithKeepsCommonRowsAndDropsEmptiedHeading) {
  TRootProperties mine, theirs;
  mine.AddLabel("Общие", {1})->SubProperties()->AddLabel("x", {11});
  mine.AddLabel("Мои", {2})->SubProperties()->AddLabel("y", {21});
  mine.AddLabel("Заголовок", {3})->SubProperties()->AddLabel("z", {31});
  mine.AddBoolean("флаг", true, {4});
  theirs.AddLabel("Общие", {1})->SubProperties()->AddLabel("x", {11});
  theirs.AddLabel("Заголовок", {3})->SubProperties()->AddLabel("other", {32});
  theirs.AddBoolean("флаг", false, {4});
  QList<TProperties*> others{&theirs};
  // Row 2 has no partner and goes. Row 3 has one, but sub-rows 31 and 32 do not match, so the
  // emptied heading goes too. Rows 1 and 4 remain.
  mine.CompoundWith(&others);
  ASSERT_EQ(mine.Count(), 2);
  EXPECT_EQ(mine[0]->Name(), "Общие");
  EXPECT_EQ(mine[0]->SubProperties()->Count(), 1);
  EXPECT_EQ(mine[1]->Name(), "флаг");
  EXPECT_EQ(mine[1]->AsString(), "");  // checked and unchecked: mixed
}

TEST(PropertyList, CompoundWithFastPathMergesInPlace) {
  TRootProperties mine, theirs;
  mine.AddLabel("a", {1})->SetRowNumber(2);
  theirs.AddLabel("a", {1})->SetRowNumber(4);
  mine[0]->SubProperties()->AddLabel("sub", {5});
  QList<TProperties*> others{&theirs};
  // The merged row takes the larger row number, 4 out of 2 and 4. It stays in the list even though
  // its sub-row goes.
  mine.CompoundWith(&others);
  ASSERT_EQ(mine.Count(), 1);
  EXPECT_EQ(mine[0]->RowNumber(), 4);
  EXPECT_EQ(mine[0]->SubProperties()->Count(), 0);  // the other object has no sub-rows
  mine.CompoundWith(nullptr);
  EXPECT_EQ(mine.Count(), 1);
}

TEST(PropertyList, WithoutRootUnitsAreDefaultAndValuesPassUnchanged) {
  TProperties plain(nullptr);
  EXPECT_EQ(plain.Root(), nullptr);
  EXPECT_EQ(plain.AxisX(), "X");
  EXPECT_EQ(plain.SquareUnit(), "м$^2");
  EXPECT_EQ(plain.FloatDigits(), 2);
  EXPECT_DOUBLE_EQ(plain.DistanceModelToView(12.345), 12.345);
  EXPECT_DOUBLE_EQ(plain.SquareModelToView(-4), -4);
  // The expected text needs a point as decimal separator, so the default locale is fixed to C. It
  // stays set for tests that run later in the process.
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(plain.DistanceModelToViewStr(12.345), "12.35");
  EXPECT_EQ(plain.GeometryFlasher(), nullptr);
}

class TFakeCoordinates : public TComObject, public IPropertiesCoordinates {
 public:
  // The three overrides send calls made through the interface to TComObject, so one reference
  // count governs the object.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TComObject::QueryInterface(iid, obj); }
  uint32_t AddRef() override { return TComObject::AddRef(); }
  uint32_t Release() override { return TComObject::Release(); }
  // Lengths double towards the view and grow a thousandfold towards paper, so a result shows which
  // conversion was used.
  void PointModelToView(const TModelPoint& m, TViewPoint& v) override { v = {m.X * 2, m.Y * 2}; }
  void PointViewToModel(const TViewPoint& v, TModelPoint& m) override { m = {v.X / 2, v.Y / 2}; }
  ComPtr<IGeometryFlasher> GeometryFlasher() override { return nullptr; }
  double DistanceModelToView(double v) override { return v * 2; }
  double DistanceViewToModel(double v) override { return v / 2; }
  double DistanceModelToPaper(double v) override { return v * 1000; }
  double DistancePaperToModel(double v) override { return v / 1000; }
  void GetUnits(QString& ax, QString& ay, QString& paper, QString& coord, QString& dist, QString& sq) override {
    ax = "E";
    ay = "N";
    paper = "см";
    coord = "км";
    dist = "км";
    sq = "км$^2";
  }
  int32_t GetFloatDigits() override { return 3; }
};

TEST(PropertyList, RootTakesUnitsFromItsConvertorOnClear) {
  TRootProperties root;
  EXPECT_EQ(root.FloatDigits(), 0);  // empty until the first Clear
  root.Clear();
  EXPECT_EQ(root.PaperUnit(), "мм");
  EXPECT_EQ(root.FloatDigits(), 2);
  ComPtr<IPropertiesCoordinates> convertor(new TFakeCoordinates);
  // The convertor is set before Clear, because Clear is the step that takes over its units.
  root.SetCoordinateConvertor(convertor);
  root.Clear();
  EXPECT_EQ(root.AxisX(), "E");
  EXPECT_EQ(root.SquareUnit(), "км$^2");
  TProperties* sub = root.AddLabel("a", {1})->SubProperties();
  EXPECT_EQ(sub->Root(), &root);
  EXPECT_EQ(sub->FloatDigits(), 3);
  // An area scales by the square of the length factor, 2 * 2, and keeps its sign: -9 gives -36.
  EXPECT_DOUBLE_EQ(sub->SquareModelToView(-9), -36);
  EXPECT_DOUBLE_EQ(sub->PointModelToView({1, 2}).Y, 4);
  EXPECT_DOUBLE_EQ(sub->DistancePaperToModel(500), 0.5);
}

TEST(PropertyList, ChangeNoticeNamesIdsPathAndDropsFreedRows) {
  // Keeps the notices instead of delivering them, so the test decides what happens to the list
  // before Resolve is called.
  struct TRecordingRoot : TRootProperties {
    QList<TPropertyChangeNotice> Notices;
    void RowChanged(const TPropertyChangeNotice& n) override { Notices << n; }
  } root;
  TProperty* parent = root.AddLabel("p", {1});
  TProperty* child = parent->SubProperties()->AddLabel("c", {2, 3});
  child->Changed(true);
  ASSERT_EQ(root.Notices.size(), 1);
  const TPropertyChangeNotice n = root.Notices[0];
  EXPECT_EQ(n.Path, (QList<TPropertyIds>{{1, 0, 0, 0}, {2, 3, 0, 0}}));
  EXPECT_TRUE(n.StateClicked);
  EXPECT_EQ(root.Resolve(n), child);
  // A rebuild before delivery frees the row: the notice names nothing.
  parent->SubProperties()->Clear();
  // The new row has the same ids path as the freed one, so the path alone would match it. The
  // generation stored in the notice is what rules it out.
  parent->SubProperties()->AddLabel("c", {2, 3});
  EXPECT_EQ(root.Resolve(n), nullptr);
}

}  // namespace
}  // namespace tavex
