// The cards by type code: one kind per code, the hooks and reports of the
// catalogue's table, and the makers of the cards written so far.

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <iterator>

#include "db/types/object_kinds.h"
#include "plugin/core/power_object_factory.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {
namespace {

// The kinds the object factory makes that the catalogue shows no card for.
constexpr PowerObjectTypesConstants kKindsWithoutCard[] = {potTiristorSwitch, potSolenoidStarter};

// Every code the factory makes an object of, but those, ascending.
QList<int32_t> CodesWithCard() {
  QList<int32_t> codes;
  for (const TPowerObjectClass& c : PowerObjectClasses())
    if (std::ranges::find(kKindsWithoutCard, c.Code) == std::end(kKindsWithoutCard)) codes << c.Code;
  std::ranges::sort(codes);
  return codes;
}

TEST(CardRegistryTest, EachCodeHasOneKindWithTheCataloguesHooks) {
  QSet<int32_t> seen;
  QList<int32_t> codes;
  for (const TCardKind& k : CardKinds())
    for (int32_t c : k.TypeCodes) {
      EXPECT_FALSE(seen.contains(c)) << c;
      seen.insert(c);
      codes << c;
    }
  std::ranges::sort(codes);
  EXPECT_EQ(codes, CodesWithCard());
  // Every kind of apparatus is an object the factory makes (its own test).
  ForEveryKind([](const TObjectKind& kind) {
    if (std::ranges::find(kKindsWithoutCard, kind.Code) == std::end(kKindsWithoutCard))
      EXPECT_TRUE(CardKindOf(kind.Code)) << "kind " << kind.Code << " has no card";
  });

  struct Case {
    int32_t Code;
    const char* Class;
    bool Name, Cancel, Reports;
  } cases[] = {
      {1, "TPowerLineFrm", true, true, true},       {30, "TPowerLineFrm", true, true, false},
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
  // A code without an object, or of a kind without card, finds no card.
  const QList<int32_t> withCard = CodesWithCard();
  for (int32_t code = potUnknown - 1; code <= withCard.last() + 1; ++code)
    if (!withCard.contains(code)) EXPECT_EQ(CardKindOf(code), nullptr) << code;
}

TEST(CardRegistryTest, OnlyWrittenCardsAreMadeAndNamedByTheirClass) {
  EXPECT_EQ(RegisteredCardTypeCodes(), CodesWithCard());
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
