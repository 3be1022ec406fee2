// The fuse card in the one-object card window, offscreen, on the test
// database: the type tree of the fuse's voltage class, the values a picked
// type proposes, and the stored values shown on a reload.

#include <gtest/gtest.h>

#include <QTest>

#include "controls/edits/numeric_edits.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/apparatus/preventer_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickNode;
using cards_test::TreeNode;

class PreventerCardTest : public cards_test::TCardWindowTest {
 public:
  TTreeEdit* Type(TTableCard* Card) { return dynamic_cast<TTreeEdit*>(Card->Control(QStringLiteral("TypeEdit"))); }
  QVariant Value(TTableCard* Card, const char* Name) {
    return TCardFields::ControlValue(*Card->Field(QString::fromLatin1(Name)));
  }
  QString Stored(int32_t Id) {
    return Rows(QStringLiteral("SELECT Код_типа_предохранителя, Inom, Код_типа_патрона FROM Предохранитель WHERE "
                               "Код_предохранителя = %1")
                    .arg(Id));
  }
};

TEST_F(PreventerCardTest, TheTreeOfTheVoltageClassProposesTheTypesValuesAndAReloadShowsTheStoredOnes) {
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenStored(potPreventer);
  ASSERT_TRUE(card);
  // The stored current, not the type's 100.
  EXPECT_EQ(Value(card, "FloatEditInom").toDouble(), 80.0);
  EXPECT_EQ(Value(card, "ComboEditFuseHolderTypeID").toInt(), 1);
  QTreeWidgetItem* level = TreeNode(Type(card), QStringLiteral("10кВ / 100А"));
  ASSERT_TRUE(level);
  EXPECT_EQ(level->parent()->text(0), QStringLiteral("ПКТ-"));
  EXPECT_EQ(level->child(0)->text(0), QStringLiteral("ПКТ-101-10-100"));
  // The 0.4 kV type is not of the section's class.
  EXPECT_FALSE(TreeNode(Type(card), QStringLiteral("ПН-2-250")));
  EXPECT_FALSE(card->Modified());

  ASSERT_TRUE(PickNode(Type(card), QStringLiteral("ПКТ-101-10-50")));
  EXPECT_EQ(Value(card, "FloatEditInom").toDouble(), 50.0);
  EXPECT_EQ(Value(card, "ComboEditFuseHolderTypeID").toInt(), 2);
  EXPECT_TRUE(card->Modified());
  // The user may change the proposal; the card stores what it shows.
  cards_test::Retype(card->Control(QStringLiteral("FloatEditInom")), QStringLiteral("63"));
  Save(card);
  EXPECT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Stored(Network.value(potPreventer)), QStringLiteral("2,63,2"));
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
}

TEST_F(PreventerCardTest, AFuseOfUnknownClassIsOfferedEveryTypeAndRefusedWithoutOne) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  // An object takes its owner's class: only a fuse without type and owner has none.
  Object = Cards->AddObject(ObjectKindNumber(potPreventer));
  TTableCard* card = Open(Object);
  ASSERT_TRUE(card);
  EXPECT_EQ(static_cast<TPreventerFrm*>(static_cast<TDataFrameForm*>(card))->UnomID(), 0);
  EXPECT_TRUE(TreeNode(Type(card), QStringLiteral("ПН-2-250")));
  EXPECT_TRUE(TreeNode(Type(card), QStringLiteral("0.4кВ / 250А")));
  EXPECT_TRUE(TreeNode(Type(card), QStringLiteral("ПКТ-101-10-100")));
  card = OpenNew(potPreventer, Network.value(potSection));
  TypeName(card, QStringLiteral("FU2"));
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип предохранителя"));
  EXPECT_FALSE(Window->Saved());
}

}  // namespace
}  // namespace tavex
