// The arrester and arrester group cards in the one-object card window,
// offscreen, on the test database: the phase follows the type, a cleared
// measurement keeps the stored one, and the group's grid by phase.

#include <gtest/gtest.h>

#include <QLocale>
#include <QTableWidget>
#include <QTest>

#include "controls/inspector/property_tree.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/apparatus/discharger_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::PickNode;
using cards_test::Retype;

// Shares the control lookups, a raw query of the arrester table and a way to add arresters, so the
// tests can compare what the card shows with what was stored.
class DischargerCardsTest : public cards_test::TCardWindowTest {
 public:
  // Yields null if the control is missing or is not a combo box; the tests use the result
  // directly.
  QComboBox* Phase(TTableCard* Card) { return dynamic_cast<QComboBox*>(Card->Control(QStringLiteral("PhaseEdit"))); }
  TTreeEdit* Type(TTableCard* Card) { return dynamic_cast<TTreeEdit*>(Card->Control(QStringLiteral("TypeEdit"))); }
  // Returns type, phase, breakdown voltage and recorder as one comma-separated text. A NULL reads
  // as N, so 2,N,0,2 is type 2 without a phase.
  QString Stored(int32_t Id) {
    return Rows(QStringLiteral("SELECT Код_типа_разрядника, Фаза, Uпробоя, Код_типа_регистратора FROM Разрядник "
                               "WHERE Код_разрядника = %1")
                    .arg(Id));
  }
  // Sets the owner and the values before Post, so that the arrester is written complete, and reads
  // the id afterwards. The factory number is derived from the name so that a grid cell tells which
  // arrester filled it.
  int32_t AddDischarger(int32_t Group, const QString& Name, int32_t Type, const QString& PhaseText) {
    ComPtr<IPowerObject> o = Cards->AddObject(ObjectKindNumber(potDischarger));
    o->SetName(Name);
    o->SetOwnerID(Group);
    auto* d = dynamic_cast<IPowerDischarger*>(o.get());
    d->SetDischargerTypeID(Type);
    d->SetPhase(PhaseText);
    auto* e = dynamic_cast<IPowerEquipment*>(o.get());
    e->SetFactoryNumber(Name + QStringLiteral("-№"));
    e->SetMadeDate(QDateToDateTime(QDate(2019, 5, 17)));
    o->Post();
    return o->Id();
  }
};

TEST_F(DischargerCardsTest, TheTypeEnablesThePhaseAndAThreePhaseTypeStoresItEmpty) {
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenNew(potDischarger, Network.value(potDischargerGroup));
  ASSERT_TRUE(card);
  // A new card has no type, so ShowPhase returns early and the row keeps the disabled state it was
  // declared with.
  EXPECT_FALSE(Phase(card)->isEnabled());
  TypeName(card, QStringLiteral("ОПН-2"));
  // Groups up to the hyphen; a group is not a type.
  EXPECT_FALSE(PickNode(Type(card), QStringLiteral("ОПН-")));
  ASSERT_TRUE(PickNode(Type(card), QStringLiteral("ОПН-П-10")));
  EXPECT_TRUE(Phase(card)->isEnabled());
  EXPECT_TRUE(card->Control(QStringLiteral("PhaseEditLabel"))->isEnabled());
  // A phase has to be chosen first; otherwise the later empty phase would not show that the
  // three-phase type cleared it.
  ASSERT_TRUE(PickByKeys(Phase(card), QStringLiteral("B")));
  EXPECT_EQ(cards_test::TreeNode(Type(card), QStringLiteral("ОПН-П-10"))->text(0), QStringLiteral("ОПН-П-10"));
  // The typical data of the picked type ends with its phase count.
  TTreeProperties* props = card->PropList()->Properties();
  // Stops the test here on an empty list, as the next line indexes the last item by Count() - 1.
  ASSERT_GT(props->Count(), 0);
  EXPECT_EQ(props->GetItem(props->Count() - 1)->Name(), QStringLiteral("Однофазный"));

  ASSERT_TRUE(PickNode(Type(card), QStringLiteral("РВО-10")));
  EXPECT_FALSE(Phase(card)->isEnabled());
  ASSERT_TRUE(PickByKeys(dynamic_cast<QComboBox*>(card->Control(QStringLiteral("RegistratorComboEdit"))),
                         QStringLiteral("ЕРИ")));
  Save(card);
  EXPECT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // The object stores an empty phase as NULL.
  EXPECT_EQ(Stored(Object->Id()), QStringLiteral("2,N,0,2"));
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
}

TEST_F(DischargerCardsTest, ASingleTypeRefusalAndAClearedBreakdownVoltageKeepsTheStoredOne) {
  {
    // The block ends the life of these scripted answers before the second set is created below.
    ui::ScriptedAnswers answers;
    // The answer is queued before Save because the refusal message comes up while Save is running.
    answers.Answer(ui::mrOk);
    TTableCard* card = OpenNew(potDischarger, Network.value(potDischargerGroup));
    TypeName(card, QStringLiteral("Без типа"));
    Save(card);
    EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип разрядника"));
    EXPECT_FALSE(Window->Saved());
  }
  const int32_t id = Network.value(potDischarger);
  // The later comparison is meaningful only if the arrester starts with phase A and 27.5, so a
  // different starting row stops the test.
  ASSERT_EQ(Stored(id), QStringLiteral("1,A,27.5,1"));
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenStored(potDischarger);
  EXPECT_TRUE(Phase(card)->isEnabled());
  EXPECT_EQ(Phase(card)->currentText(), QStringLiteral("A"));
  QWidget* voltage = card->Control(QStringLiteral("DischargeVoltageEdit"));
  Retype(voltage, QString());
  // The phase change gives the save something to write: the stored row must change to C while 27.5
  // stays.
  ASSERT_TRUE(PickByKeys(Phase(card), QStringLiteral("C")));
  EXPECT_TRUE(card->Modified());
  Save(card);
  EXPECT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Stored(id), QStringLiteral("1,C,27.5,1"));
}

TEST_F(DischargerCardsTest, TheGroupShowsTheLaterArresterOfAPhaseAndSkipsOtherPhases) {
  const int32_t group = Network.value(potDischargerGroup);
  // Added after the network's own phase A arrester and with another type, so the first column
  // shows which of the two won.
  AddDischarger(group, QStringLiteral("ОПН A2"), 3, QStringLiteral("A"));
  // A Cyrillic А, as in the column header, names no column.
  AddDischarger(group, QStringLiteral("ОПН кир"), 1, QStringLiteral("А"));
  AddDischarger(group, QStringLiteral("ОПН C"), 1, QStringLiteral("C"));
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenStored(potDischargerGroup);
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->Modified());
  // The casts are unchecked and rely on the card having been opened for potDischargerGroup.
  QTableWidget* grid = static_cast<TDischargerGroupFrm*>(static_cast<TDataFrameForm*>(card))->Grid();
  // A cell that was not filled has no item, so the missing item is turned into an empty text.
  auto cell = [&](int Row, int Column) { return grid->item(Row, Column) ? grid->item(Row, Column)->text() : QString(); };
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("фаза А"));
  EXPECT_EQ(cell(0, 0), QStringLiteral("ОПН-П-35"));
  EXPECT_EQ(cell(1, 0), QStringLiteral("<не задано>"));
  EXPECT_EQ(cell(2, 0), QStringLiteral("ОПН A2-№"));
  // Formats with the same locale call as the card, so the expected text does not depend on the
  // machine's settings.
  EXPECT_EQ(cell(3, 0), QLocale().toString(QDate(2019, 5, 17), QLocale::ShortFormat));
  // Not put in operation by an accepted work.
  EXPECT_EQ(cell(4, 0), QStringLiteral("<не задано>"));
  // Nothing was added for phase B, and the Cyrillic phase must not end up here either.
  for (int row = 0; row < 5; ++row) EXPECT_EQ(cell(row, 1), QString()) << row;
  EXPECT_EQ(cell(0, 2), QStringLiteral("ОПН-П-10"));
  EXPECT_EQ(cell(2, 2), QStringLiteral("ОПН C-№"));
  // Only the name is written.
  Retype(card->NameEdit(), QString());
  answers.Answer(ui::mrOk);
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать наименование"));
  EXPECT_FALSE(Window->Saved());
}

}  // namespace
}  // namespace tavex
