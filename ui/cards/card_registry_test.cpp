// The cards by type code: one kind per code, the hooks and reports of the
// catalogue's table, and the makers of the cards written so far.

#include <gtest/gtest.h>

#include <QSet>

#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {
namespace {

TEST(CardRegistryTest, EachCodeHasOneKindWithTheCataloguesHooks) {
  QSet<int32_t> seen;
  int codes = 0;
  for (const TCardKind& k : CardKinds())
    for (int32_t c : k.TypeCodes) {
      EXPECT_FALSE(seen.contains(c)) << c;
      seen.insert(c);
      ++codes;
    }
  EXPECT_EQ(codes, 83);

  struct Case {
    int32_t Code;
    const char* Class;
    bool Name, Cancel, Reports;
  } cases[] = {
      {1, "TPowerLineFrm", true, false, true},      {30, "TPowerLineFrm", true, false, false},
      {13, "TTrashCanForm", false, false, false},   {27, "TPowerStationFrm", true, true, false},
      {54, "TSectionFrm", true, true, true},        {67, "TReactorFrm", true, true, true},
      {82, "TSwitchFrm", true, true, true},         {3000, "TSwitchFrm", true, true, false},
      {107, "TInputFrm", true, true, true},         {1000, "TNetFrm", true, true, true},
      {1005, "TAsyncMotorFrm", true, true, false},
  };
  for (const Case& c : cases) {
    const TCardKind* k = CardKindOf(c.Code);
    ASSERT_TRUE(k) << c.Code;
    EXPECT_EQ(k->ClassName, QString::fromLatin1(c.Class)) << c.Code;
    EXPECT_EQ(k->HookName, c.Name) << c.Code;
    EXPECT_EQ(k->HookCancel, c.Cancel) << c.Code;
    EXPECT_EQ(k->ReportsFor(c.Code), c.Reports) << c.Code;
  }
  for (int32_t none : {0, 14, 20, 70, 75, 80, 999, 1006}) EXPECT_EQ(CardKindOf(none), nullptr) << none;
}

TEST(CardRegistryTest, OnlyWrittenCardsAreMadeAndNamedByTheirClass) {
  EXPECT_EQ(RegisteredCardTypeCodes(),
            (QList<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 21, 22, 23, 26, 27, 30, 31, 32, 42, 43, 44, 45, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 71, 72, 73, 74, 76, 77, 78, 79, 81, 82, 89, 90, 91, 92, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 1000, 1001, 1002, 1003, 1004, 1005, 3000}));
  QWidget owner;
  for (int32_t code : RegisteredCardTypeCodes()) {
    const TCardKind* k = CardKindOf(code);
    std::unique_ptr<TDataFrameForm> card = k->Create(&owner);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->ClassName(), k->ClassName);
    EXPECT_EQ(card->parentWidget(), &owner);
  }
  // Every kind of the catalogue has its card.
  for (const TCardKind& k : CardKinds()) EXPECT_TRUE(k.Create) << k.ClassName.toStdString();
}

}  // namespace
}  // namespace tavex
