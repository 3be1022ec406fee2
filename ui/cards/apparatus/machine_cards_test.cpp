// The rotating machine cards in the one-object card window, offscreen, on
// the test database: a picked type proposes its values, a reopen shows the
// stored ones, the compensators group by the first word, and the
// asynchronous motor's catalogue kW become the card's MW.

#include <gtest/gtest.h>

#include <QTest>

#include "controls/inspector/property_tree.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickNode;
using cards_test::Retype;

// The helpers read what the controls show, while the tests read the saved object separately
// through Load, so a displayed value and a stored value can be checked against each other.
class MachineCardsTest : public cards_test::TCardWindowTest {
 public:
  TTreeEdit* Type(TTableCard* Card) { return dynamic_cast<TTreeEdit*>(Card->Control(QStringLiteral("TypeEdit"))); }
  // The field is dereferenced unchecked, so the name must exist on the card; the tests probe for
  // an absent field through Control() instead.
  QVariant Value(TTableCard* Card, const char* Name) {
    return TCardFields::ControlValue(*Card->Field(QString::fromLatin1(Name)));
  }
  // The typical data page as "caption=value" lines.
  QStringList Typical(TTableCard* Card) {
    // Values are compared as formatted text, so an expected line carries its decimals, as in
    // "63.00".
    QStringList rows;
    TTreeProperties* props = Card->PropList()->Properties();
    for (int i = 0; i < props->Count(); ++i)
      rows << props->GetItem(i)->Name() + QLatin1Char('=') + props->GetItem(i)->AsString();
    return rows;
  }
};

TEST_F(MachineCardsTest, APickedGeneratorTypeProposesItsValuesAndTheSaveStoresThem) {
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenNew(potSyncGenerator);
  ASSERT_TRUE(card);
  TypeName(card, QStringLiteral("Г-2"));
  EXPECT_FALSE(PickNode(Type(card), QStringLiteral("ТВФ-"))) << "a group is not a type";
  // Clears whatever the earlier steps changed, so that the enabled save button below can only be
  // due to the picked type.
  card->SetModified(false);
  ASSERT_TRUE(PickNode(Type(card), QStringLiteral("ТВФ-120-2")));
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  // The proposed figures agree with each other: 125 MVA at a power factor of 0.8 gives 100 MW.
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit").toDouble(), 125);
  EXPECT_DOUBLE_EQ(Value(card, "PnomEdit").toDouble(), 100);
  EXPECT_DOUBLE_EQ(Value(card, "EfficiencyEdit").toDouble(), 98.4);
  EXPECT_EQ(Value(card, "NnomEdit").toInt(), 3000);
  EXPECT_DOUBLE_EQ(Value(card, "PowerFactorEdit").toDouble(), 0.8);
  const QStringList typical = Typical(card);
  ASSERT_FALSE(typical.isEmpty());
  // Only the beginning is compared, because Typical() appends "=" and a value to the heading too.
  EXPECT_TRUE(typical.first().startsWith(QStringLiteral("Генератор: ТВФ-120-2"))) << typical.first().toStdString();
  EXPECT_TRUE(typical.contains(QStringLiteral("Номинальный ток статора, А=6875.00")))
      << typical.join('\n').toStdString();

  // Overrides one proposal before the save. The stored object must then hold 95 for Pnom, while
  // Snom 125 and efficiency 98.4 stay as the type proposed them.
  Retype(card->Control(QStringLiteral("PnomEdit")), QStringLiteral("95"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  ComPtr<IPowerObject> stored = Load(Object->Id());
  // The pointer is borrowed from the ComPtr, which must stay in scope while it is used.
  auto* g = dynamic_cast<IPowerSyncGenerator*>(stored.get());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GeneratorTypeID(), 2);
  EXPECT_DOUBLE_EQ(g->Snom(), 125);
  EXPECT_DOUBLE_EQ(g->Pnom(), 95);
  EXPECT_DOUBLE_EQ(g->Efficiency(), 98.4);
}

// The stored 70 and 60 deliberately differ from the type's 78.75 and 63, so a card that applied
// the type's proposals on opening would fail here.
TEST_F(MachineCardsTest, AReopenShowsTheStoredPowersAndTheTypeDataTheTypes) {
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenStored(potSyncGenerator);
  ASSERT_TRUE(card);
  // Filling the fields during the load must not count as an edit.
  EXPECT_FALSE(card->Modified());
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit").toDouble(), 70);
  EXPECT_DOUBLE_EQ(Value(card, "PnomEdit").toDouble(), 60);
  EXPECT_EQ(Value(card, "NnomEdit").toInt(), 3000);
  const QStringList typical = Typical(card);
  EXPECT_TRUE(typical.contains(QStringLiteral("S$_nom$~, МВА=78.75"))) << typical.join('\n').toStdString();
  EXPECT_TRUE(typical.contains(QStringLiteral("P$_nom$~, МВт=63.00"))) << typical.join('\n').toStdString();
  // Speed and power factor follow the type.
  auto* speed = dynamic_cast<TCustomComplexEdit*>(card->Control(QStringLiteral("NnomEdit")));
  ASSERT_TRUE(speed);
  EXPECT_FALSE(speed->EditorEnabled());
}

TEST_F(MachineCardsTest, CompensatorsGroupByTheFirstWordAndAMachineWithoutTypeIsRefused) {
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenNew(potSyncCompensator);
  ASSERT_TRUE(card);
  QTreeWidgetItem* group = nullptr;
  // The iterator yields null past the last item, which ends the loop. There is no early exit, so
  // the last node with this text is the one kept.
  for (QTreeWidgetItemIterator it(Type(card)->TreeView()); *it; ++it)
    if ((*it)->text(0).trimmed() == QStringLiteral("КСВБ")) group = *it;
  ASSERT_TRUE(group);
  EXPECT_EQ(group->childCount(), 2);
  // No efficiency on this card.
  EXPECT_FALSE(card->Control(QStringLiteral("EfficiencyEdit")));

  TypeName(card, QStringLiteral("СК-2"));
  // The answer is queued before Save, because the refusal is raised within that call.
  answers.Answer(ui::mrOk);
  Save(card);
  // The trailing space belongs to the message and is compared with it.
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип "));
  EXPECT_FALSE(Window->Saved());
  // After the refusal the focus must stand on the field that has to be filled in.
  EXPECT_EQ(QApplication::focusWidget(), Type(card));
}

TEST_F(MachineCardsTest, AnAsynchronousTypeOfKilowattsProposesMegawattsAndThePowerFieldMarksTheCard) {
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenStored(potAsyncMotor);
  ASSERT_TRUE(card);
  // The motor's stored power, 0.2, has to differ from the next type's 0.25, or the pick would
  // prove nothing.
  EXPECT_DOUBLE_EQ(Value(card, "PnomEdit").toDouble(), 0.2);
  EXPECT_FALSE(card->Control(QStringLiteral("SnomEdit")));
  ASSERT_TRUE(PickNode(Type(card), QStringLiteral("АИР-355")));
  // The catalogue holds 250 kW, and 250 / 1000 = 0.25 MW is proposed; the typical data page goes
  // on showing the kilowatts.
  EXPECT_DOUBLE_EQ(Value(card, "PnomEdit").toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(Value(card, "SlipEdit").toDouble(), 1.5);
  EXPECT_TRUE(Typical(card).contains(QStringLiteral("Номинальная мощность, кВт=250.00")));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  ComPtr<IPowerObject> object = Load(Network.value(potAsyncMotor));
  auto* stored = dynamic_cast<IPowerAsyncMotor*>(object.get());
  ASSERT_TRUE(stored);
  // Confirms that megawatts reach the storage: 0.25 and not 250.
  EXPECT_DOUBLE_EQ(stored->Pnom(), 0.25);

  // The motors' power fields mark the card as the other fields do.
  TTableCard* reopened = OpenStored(potSyncMotor);
  ASSERT_TRUE(reopened);
  // The card must start unmodified, so that the flag checked after the retyping comes from the
  // power field alone.
  EXPECT_FALSE(reopened->Modified());
  Retype(reopened->Control(QStringLiteral("PnomEdit")), QStringLiteral("1.8"));
  EXPECT_TRUE(reopened->Modified());
}

}  // namespace
}  // namespace tavex
