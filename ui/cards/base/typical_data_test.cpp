// The typical data rows: one id per row, read-only once built, and the
// shared oil grade section.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QSet>

#include "controls/inspector/property_tree.h"
#include "db/types/catalogue_records.h"
#include "ui/cards/base/typical_data.h"

namespace tavex {
namespace {

// Reads the names of the top-level rows in display order; rows nested under others would not be
// listed.
QStringList Names(TPropertyTree& Tree) {
  QStringList names;
  TTreeProperties* props = Tree.Properties();
  for (int i = 0; i < props->Count(); ++i) names << props->GetItem(i)->Name();
  return names;
}

TEST(TypicalDataTest, TheOilGradeSectionHasItsHeadingAnd35RowsNoneMerged) {
  TPropertyTree tree;
  OilTypeRecord grade;
  grade.UnomMax = 220;
  grade.Gas_Work = 0.5;
  {
    // The inner block matters: the rows become read-only and the bracket closes when data is
    // destroyed, and the checks below look at the finished tree.
    TTypicalData data(&tree);
    data.Main(QStringLiteral("Трансформатор: ТМН-6300/35"));
    data.Number(QStringLiteral("S$_nom$~, МВА"), 6.3);
    AddOilGradeRows(data, grade, QStringLiteral("ТКп"));
  }
  const QStringList names = Names(tree);
  // Two rows added here, the section's heading and its 35 rows.
  ASSERT_EQ(names.size(), 2 + 1 + 35);
  EXPECT_EQ(names[2], QStringLiteral("Марка масла: ТКп"));
  EXPECT_EQ(names[3], QStringLiteral("U$_nom$~ min, кВ"));
  // The measures start at index 5, after two rows, the heading and the two voltage limits, and
  // take three indexes each. Index 9 is therefore the second measure in its second state: 5 + 3 +
  // 1.
  EXPECT_EQ(names[5], QStringLiteral("U$_пробивное$~ сух., кВ"));
  EXPECT_EQ(names[7], QStringLiteral("U$_пробивное$~ экс., кВ"));
  EXPECT_EQ(names[9], QStringLiteral("%$_мех.примесей$~, зал."));
  EXPECT_EQ(names.last(), QStringLiteral("Т$_застывания$~, экс."));
  // Rows of one class with equal captions stay apart: each has its own id.
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
  TTreeProperties* props = tree.Properties();
  QSet<int32_t> ids;
  for (int i = 0; i < props->Count(); ++i) {
    EXPECT_TRUE(props->GetItem(i)->ReadOnly()) << i;
    EXPECT_NE(props->GetItem(i)->Id(), 0) << i;
    ids.insert(props->GetItem(i)->Id());
  }
  EXPECT_EQ(ids.size(), props->Count());
  // Index 4 is the upper voltage limit, set to 220 above and shown with two decimals.
  EXPECT_EQ(props->GetItem(4)->AsString(), QStringLiteral("220.00"));
}

// The names' column takes the longest name whole (a cell's "I главных
// цепей" was cut at the card's stored width).
TEST(TypicalDataTest, TheNamesColumnIsWideEnoughForTheLongestName) {
  TPropertyTree tree;
  tree.resize(300, 200);
  // The column starts narrower than the long caption needs, so the width checked below has to come
  // from the fit made on closing.
  tree.SetSourceWidth(80);
  const QString longest = QStringLiteral("I$_главных цепей номинальный$~, А");
  {
    TTypicalData data(&tree);
    data.Main(QStringLiteral("Ячейка"));
    data.Number(longest, 630);
    data.Number(QStringLiteral("U, кВ"), 10);
  }
  // The expected width is measured on the caption without its $_ and $~ marks, as these are not
  // drawn as characters.
  const int needed = QFontMetrics(tree.font()).horizontalAdvance(QStringLiteral("Iглавных цепей номинальный, А"));
  EXPECT_GE(tree.SourceWidth(), needed + tree.indentation());
  EXPECT_EQ(tree.header()->sectionSize(0), tree.SourceWidth());
}

TEST(TypicalDataTest, ARebuildReplacesTheRows) {
  TPropertyTree tree;
  struct TRec {
    QString Kind;
    int32_t Count = 0;
    bool Single = false;
  } rec{QStringLiteral("сухой"), 7, true};
  // The second pass runs over a tree that is already filled. If the constructor did not clear it,
  // the names would come out twice or merged with the old rows.
  for (int pass = 0; pass < 2; ++pass) {
    TTypicalData data(&tree);
    data.Rows<TRec>(rec, {{"Исполнение", &TRec::Kind}, {"Число", &TRec::Count, 0, 10}, {"Однофазный", &TRec::Single}});
  }
  EXPECT_EQ(Names(tree), (QStringList{"Исполнение", "Число", "Однофазный"}));
  { TTypicalData empty(&tree); }
  // A bracket that adds nothing still clears the rows, so the page of an object without a type
  // ends up empty.
  EXPECT_TRUE(Names(tree).isEmpty());
}

}  // namespace
}  // namespace tavex
