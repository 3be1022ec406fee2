// The cards by type code: one kind per code, the hooks and reports of the
// catalogue's table, and the makers of the cards written so far.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "db/types/object_kinds.h"
#include "plugin/core/power_object_factory.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_field_captions.h"
#include "ui/cards/card_registry.h"

namespace tavex {
namespace {

// The kinds the object factory makes that the catalogue shows no card for.
constexpr PowerObjectTypesConstants kKindsWithoutCard[] = {potTiristorSwitch, potSolenoidStarter};

// Every kind the factory makes an object of, but those, ascending.
QList<PowerObjectTypesConstants> CodesWithCard() {
  QList<PowerObjectTypesConstants> codes;
  for (const TPowerObjectClass& c : PowerObjectClasses())
    if (std::ranges::find(kKindsWithoutCard, c.Code) == std::end(kKindsWithoutCard)) codes << c.Code;
  std::ranges::sort(codes);
  return codes;
}

TEST(CardRegistryTest, EachCodeHasOneKindWithTheCataloguesHooks) {
  std::set<PowerObjectTypesConstants> seen;
  QList<PowerObjectTypesConstants> codes;
  for (const TCardKind& k : CardKinds())
    for (PowerObjectTypesConstants c : k.TypeCodes) {
      EXPECT_TRUE(seen.insert(c).second) << ObjectKindNumber(c);
      codes << c;
    }
  std::ranges::sort(codes);
  EXPECT_EQ(codes, CodesWithCard());
  // Every kind of apparatus is an object the factory makes (its own test).
  ForEveryKind([](const TObjectKind& kind) {
    if (std::ranges::find(kKindsWithoutCard, kind.Code) == std::end(kKindsWithoutCard))
      EXPECT_TRUE(CardKindOf(kind.Code)) << "kind " << ObjectKindNumber(kind.Code) << " has no card";
  });

  struct Case {
    PowerObjectTypesConstants Code;
    const char* Class;
    bool Name, Cancel, Reports;
  } cases[] = {
      {potLine1150, "TPowerLineFrm", true, true, true},       {potLineSegment, "TPowerLineFrm", true, true, false},
      {potTrashCan, "TTrashCanForm", false, false, false},    {potWell, "TPowerStationFrm", true, true, false},
      {potSection, "TSectionFrm", true, true, true},          {potEarthingReactor, "TReactorFrm", true, true, true},
      {potAutoSwitch, "TSwitchFrm", true, true, true},        {potSwitch, "TSwitchFrm", true, true, false},
      {potSolidInput, "TInputFrm", true, true, true},         {potPowerNet, "TNetFrm", true, true, true},
      {potAsyncMotor, "TAsyncMotorFrm", true, true, false},
  };
  for (const Case& c : cases) {
    const int32_t code = ObjectKindNumber(c.Code);
    const TCardKind* k = CardKindOf(c.Code);
    ASSERT_TRUE(k) << code;
    EXPECT_EQ(k->ClassName, QString::fromLatin1(c.Class)) << code;
    EXPECT_EQ(k->HookName, c.Name) << code;
    EXPECT_EQ(k->HookCancel, c.Cancel) << code;
    EXPECT_EQ(k->ReportsFor(c.Code), c.Reports) << code;
  }
  // A code without an object, or of a kind without card, finds no card.
  const QList<PowerObjectTypesConstants> withCard = CodesWithCard();
  for (int32_t code = ObjectKindNumber(potUnknown) - 1; code <= ObjectKindNumber(withCard.last()) + 1; ++code) {
    const PowerObjectTypesConstants kind = ObjectKindFromCode(code);
    if (!withCard.contains(kind)) EXPECT_EQ(CardKindOf(kind), nullptr) << code;
  }
}

TEST(CardRegistryTest, OnlyWrittenCardsAreMadeAndNamedByTheirClass) {
  EXPECT_EQ(RegisteredCardTypeCodes(), CodesWithCard());
  QWidget owner;
  for (PowerObjectTypesConstants code : RegisteredCardTypeCodes()) {
    const TCardKind* k = CardKindOf(code);
    std::unique_ptr<TDataFrameForm> card = k->Create(&owner);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->ClassName(), k->ClassName);
    EXPECT_EQ(card->parentWidget(), &owner);
  }
  // Every kind of the catalogue has its card.
  for (const TCardKind& k : CardKinds()) EXPECT_TRUE(k.Create) << k.ClassName.toStdString();
}

// A stored column is named by the caption of the field its kind's card
// declares for it, the names matched as the server folds them; a column of
// a card serving kinds of several tables only in the table of the kind's
// model; and nothing where the card shows no such field, or shows it
// uncaptioned.
TEST(CardRegistryTest, AColumnIsNamedByTheCaptionOfTheFieldItsKindsCardDeclaresForIt) {
  const struct {
    PowerObjectTypesConstants Kind;
    const char* Table;
    const char* Column;
    const char* Caption;
  } cases[] = {
      {potSupport, "Опора", "Код_линии_1", "Размещение в дереве"},
      {potSupport, "опора", "код_вида_опоры", "Тип опоры"},
      {potAirSpan, "пролет", "код_опоры_2", "Опора 2"},
      {potDefence, "урза", "код_защищаемого_объекта", "Защищаемый объект"},
      {potVacuumSwitch, "вакуумный_выключатель", "код_типа_выключателя", "Марка"},
      {potVacuumSwitch, "выключатель", "код_типа_привода", "Тип привода"},
      // Another kind's table, though the card is the same.
      {potOilSwitch, "вакуумный_выключатель", "код_типа_выключателя", ""},
      // Kept by the kind, shown by no field of its card.
      {potSupport, "опора", "код_линии_2", ""},
      // Shown beside a check box that carries the words.
      {potSupport, "опора", "код_типа_анкерной_плиты", ""},
      // The table of another kind.
      {potSupport, "пролет", "код_опоры_1", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CardFieldCaption(c.Kind, QString::fromUtf8(c.Table), QString::fromUtf8(c.Column)),
              QString::fromUtf8(c.Caption))
        << c.Table << "." << c.Column;
  EXPECT_EQ(KindFieldColumn(QStringLiteral("*.Код_типа_выключателя"), potGasSwitch),
            QStringLiteral("Элегазовый_выключатель.Код_типа_выключателя"));
  EXPECT_EQ(KindFieldColumn(QStringLiteral("*.Код_типа_выключателя"), potSwitch), QString());
  EXPECT_EQ(KindFieldColumn(QStringLiteral("Опора.Код_линии_1"), potSwitch), QStringLiteral("Опора.Код_линии_1"));
}

}  // namespace
}  // namespace tavex
