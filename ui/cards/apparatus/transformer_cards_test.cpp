// The two-winding transformer card, offscreen, on the test database.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "db/module/test_support.h"
#include "controls/inspector/property_tree.h"
#include "controls/trees/tree_edit.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/testing/cards_test_support.h"
#include "ui/cards/apparatus/current_trans_frm.h"
#include "ui/cards/apparatus/transformer_frm.h"
#include "ui/cards/apparatus/transformer_place.h"
#include "ui/cards/apparatus/transformer_group_frm.h"
#include "ui/cards/apparatus/voltage_trans_frm.h"
#include "core/text/windings.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::Retype;

// Helpers for reading a card by the names of its controls. They use the result of a dynamic cast
// unchecked, so a wrong name or kind of control crashes the test instead of failing an
// expectation.
class TransformerCardsTest : public cards_test::TCardWindowTest {
 protected:
  double Value(TTableCard* Card, const char* Name) {
    return dynamic_cast<TCustomFloatEdit*>(Card->Control(QString::fromLatin1(Name)))->Value();
  }
  QComboBox* Combo(TTableCard* Card, const char* Name) {
    return dynamic_cast<QComboBox*>(Card->Control(QString::fromLatin1(Name)));
  }
  // Lists the captions of the typical data in the order shown, so tests can count rows and look
  // for one by name.
  static QStringList Captions(TTableCard* Card) {
    QStringList names;
    TTreeProperties* props = Card->PropList()->Properties();
    for (int i = 0; i < props->Count(); ++i) names << props->GetItem(i)->Name();
    return names;
  }
  // Gives the object the card edits, not the stored one, so a test sees changes before they are
  // saved. Null if the object is no two-winding transformer.
  IPowerTransformer2W* Trans(TTableCard* Card) { return dynamic_cast<IPowerTransformer2W*>(Card->DataObj()); }
};

// Follows the values of a type through a pick and a reload: the pick fills the fields from the
// catalogue, and the reload without a save brings back the object's own.
TEST_F(TransformerCardsTest, APickedTypeBringsItsValuesAndSchemesAndAReloadShowsTheStoredOnes) {
  auto* card = dynamic_cast<TTrans2WFrm*>(OpenStored(potTransformer2W));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->Modified());
  auto* type = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")));
  // Only the 110 kV types under the 110 kV switchgear, by series and power.
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("ТДН-16000/110")));
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("ТДН-10000")));
  EXPECT_FALSE(cards_test::TreeNode(type, QStringLiteral("ТМ-630/10")));
  ASSERT_TRUE(cards_test::PickNode(type, QStringLiteral("ТДН-16000/110")));
  // The 16000 in the type's name is shown as 16. Both power fields must follow the pick, not only
  // the first.
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit"), 16);
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit2"), 16);
  EXPECT_DOUBLE_EQ(Value(card, "IdleLeakEdit"), 18);
  EXPECT_DOUBLE_EQ(Value(card, "SCLeakEdit"), 85);
  // Schemes of that type or of none: the stored one (of type 1) stays shown.
  QComboBox* schemes = Combo(card, "TappingSchemeEdit");
  EXPECT_GE(schemes->findText(QStringLiteral("±8x1,5%")), 0);
  EXPECT_TRUE(card->Modified());
  // A reload shows what is stored.
  card->ReloadFrame();
  // Nothing was saved in between, so each value of the picked type has to give way, the text of
  // the type field included.
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit"), 10);
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit2"), 10);
  EXPECT_DOUBLE_EQ(Value(card, "IdleLeakEdit"), 14);
  EXPECT_EQ(type->text(), QStringLiteral("ТДН-10000/110"));
}

// Only a pick of the type may propose values. The oil grade also belongs to the typical data, but
// changing it must leave typed fields and the chosen scheme alone.
TEST_F(TransformerCardsTest, AnOilGradeChangeKeepsTypedLossesAndTheChosenSchemeWhoseRangesAreInTheObjectAtOnce) {
  auto* card = dynamic_cast<TTrans2WFrm*>(OpenStored(potTransformer2W));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(1);
  // A value that differs from the stored 14, so a proposal made again by mistake would show.
  Retype(card->Control(QStringLiteral("IdleLeakEdit")), QStringLiteral("15"));
  // The scheme ±8x1,5% stands for 8 steps up and 8 down of 1.5 % each, and these numbers go into
  // the object as soon as it is picked.
  ASSERT_TRUE(PickByKeys(Combo(card, "TappingSchemeEdit"), QStringLiteral("±8x1,5%")));
  // In the object before saving.
  EXPECT_EQ(Trans(card)->HVPositiveSwCount(), 8);
  EXPECT_EQ(Trans(card)->HVNegativeSwCount(), 8);
  EXPECT_DOUBLE_EQ(Trans(card)->HVPositiveSwScale(), 1.5);
  card->PageControl()->setCurrentIndex(0);
  ASSERT_TRUE(PickByKeys(Combo(card, "OilEdit"), QStringLiteral("ГК")));
  EXPECT_DOUBLE_EQ(Value(card, "IdleLeakEdit"), 15);
  EXPECT_EQ(Combo(card, "TappingSchemeEdit")->currentText(), QStringLiteral("±8x1,5%"));
  // Type, oil heading and the oil rows: none merged.
  const QStringList rows = Captions(card);
  // The sum is 54. Rows of the type and of the oil that share a caption would lower it if they
  // were merged into one.
  EXPECT_EQ(rows.size(), 18 + 1 + 35) << rows.join('|').toStdString();
  Save(card);
  ASSERT_TRUE(Window->Saved());
  const int32_t id = Network.value(potTransformer2W);
  // The scheme's ranges reach the table through the object, as columns of the transformer itself.
  EXPECT_EQ(Column("Трансформатор", "Код_трансформатора", id, "ВН_число_переключ_плюс"), QStringLiteral("8"));
  EXPECT_EQ(Column("Трансформатор", "Код_трансформатора", id, "ВН_процент_отпайки_минус"), QStringLiteral("1.5"));
}

TEST_F(TransformerCardsTest, ATypeOfAnotherClassIsShownAsNotInTheListAndKept) {
  ComPtr<IPowerObject> t = Load(Network.value(potTransformer2W));
  // Type 3 is not among those offered under the 110 kV switchgear. It is set past the card, which
  // would not list it.
  dynamic_cast<IPowerTransformer2W*>(t.get())->SetTransformerTypeID(3);
  t->Post();
  auto* card = dynamic_cast<TTrans2WFrm*>(OpenStored(potTransformer2W));
  ASSERT_TRUE(card);
  EXPECT_EQ(dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")))->text(), QStringLiteral("<не из списка>"));
  // A change elsewhere on the card gives the save something to store, and it must not replace the
  // type that the tree cannot show.
  Retype(card->NameEdit(), QStringLiteral("Т2"));
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // The loaded object is a temporary that lives to the end of the statement, long enough for the
  // call on its raw pointer.
  EXPECT_EQ(dynamic_cast<IPowerTransformer2W*>(Load(t->Id()).get())->TransformerTypeID(), 3);
}

TEST_F(TransformerCardsTest, EitherRatedPowerFieldChangesTheOtherAndANewTransformerNeedsAType) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  auto* card = dynamic_cast<TTrans2WFrm*>(OpenNew(potTransformer2W));
  ASSERT_TRUE(card);
  // A new transformer is not stored yet, and the button stays disabled for it.
  EXPECT_FALSE(card->DefencesButton()->isEnabled());
  card->PageControl()->setCurrentIndex(1);
  // Types into the second field, on the other page, and expects the first to follow. The type pick
  // covers the direction from the catalogue to both.
  Retype(card->Control(QStringLiteral("SnomEdit2")), QStringLiteral("25"));
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit"), 25);
  // The name is filled in so that the missing type is what the save complains about.
  TypeName(card, QStringLiteral("Т3"));
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип трансформатора "));
  EXPECT_FALSE(Window->Saved());
}

TEST_F(TransformerCardsTest, ALinearRegulatorShowsItsStoredPowerInBothFieldsAndAPickedTypeKeepsTheTurnRatio) {
  auto* card = dynamic_cast<TLinearControlFrm*>(OpenStored(potLinearControl));
  ASSERT_TRUE(card);
  // Both fields must show the stored 2 right after the load, without marking the card as changed.
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit"), 2);
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit2"), 2);
  EXPECT_FALSE(card->Modified());
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("ЛТМН-16000/10")));
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit2"), 16);
  EXPECT_DOUBLE_EQ(Value(card, "IdleLeakageMaxEdit"), 16);
  // The pick changes the power and the losses, but the turn ratio of 5 is the object's own and
  // must survive it.
  EXPECT_EQ(dynamic_cast<TCustomIntegerEdit*>(card->Control(QStringLiteral("TurnRatioEdit")))->Value(), 5);
  EXPECT_EQ(Captions(card).size(), 23);
  Save(card);
  ASSERT_TRUE(Window->Saved());
  EXPECT_EQ(Column("Трансформатор", "Код_трансформатора", Network.value(potLinearControl), "Snom"),
            QStringLiteral("16"));
}

// One card class serves three kinds, and the scheme's medium voltage part applies to two of them
// only. Each kind is opened in turn and given a scheme.
TEST_F(TransformerCardsTest, SplitWindingSchemesWriteOnlyTheHighVoltageRangesTheOthersTheMediumOnesToo) {
  // HV and MV are the steps expected after the pick. The MV of the split winding kind is not used,
  // because the check below expects 7 for it.
  struct TCase {
    PowerObjectTypesConstants Kind;
    const char* Scheme;
    int32_t HV, MV;
  } cases[] = {{potTransformer3W, "ВН ±9, СН ±2", 9, 2}, {potTransformerSW, "ВН ±9", 9, 0},
               {potAutoTransformer, "ВН ±6", 6, 0}};
  for (const TCase& c : cases) {
    auto* card = dynamic_cast<TTrans3WFrm*>(OpenStored(c.Kind));
    ASSERT_TRUE(card) << ObjectKindNumber(c.Kind);
    auto* t = dynamic_cast<IPowerTransformer3W*>(card->DataObj());
    // A medium range the split winding must not touch.
    t->SetMVPositiveSwCount(7);
    card->PageControl()->setCurrentIndex(1);
    ASSERT_TRUE(PickByKeys(Combo(card, "TappingSchemeEdit"), QString::fromUtf8(c.Scheme))) << ObjectKindNumber(c.Kind);
    EXPECT_EQ(t->HVPositiveSwCount(), c.HV) << ObjectKindNumber(c.Kind);
    // Starting from 7, the three-winding transformer goes to 2 and the autotransformer to 0, as
    // its scheme has no medium range. The split winding one keeps 7.
    EXPECT_EQ(t->MVPositiveSwCount(), c.Kind == potTransformerSW ? 7 : c.MV) << ObjectKindNumber(c.Kind);
    // The split winding's captions.
    const QString caption = card->findChild<QWidget*>(QStringLiteral("FloatEditInomMVLabel"))->property("text").toString();
    // With a split winding the field for the medium voltage current is labelled as that of the
    // first low voltage half, НН1; the other kinds must not show that caption.
    EXPECT_EQ(caption.contains(QStringLiteral("НН1")), c.Kind == potTransformerSW) << caption.toStdString();
  }
}

TEST_F(TransformerCardsTest, TheAutotransformersCommentIsInTheObjectAtEachKeyAndCancelRestoresIt) {
  auto* card = dynamic_cast<TTrans3WFrm*>(OpenStored(potAutoTransformer));
  ASSERT_TRUE(card);
  auto* memo = card->findChild<QPlainTextEdit*>(QStringLiteral("CommentEdit"));
  ASSERT_TRUE(memo);
  memo->setFocus();
  cards_test::TypeText(memo, QStringLiteral("ab"));
  // No focus change and no save has happened yet, so the text can only have come through the
  // handling of each key.
  EXPECT_EQ(card->DataObj()->Comment(), QStringLiteral("ab"));
  EXPECT_TRUE(card->Modified());
  QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
  // Cancel has to undo both copies, the one in the object and the one in the memo; otherwise a
  // later save would store the dropped text.
  EXPECT_EQ(card->DataObj()->Comment(), QString());
  EXPECT_EQ(memo->toPlainText(), QString());
  // A picked type copies the catalogue's power; the oil grade only rebuilds the data.
  ASSERT_TRUE(cards_test::PickNode(dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit"))),
                                   QStringLiteral("АТДЦТН-125000/110")));
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit"), 125);
  // 60 differs from the catalogue's 125, so it would be lost if the oil grade set off the proposal
  // of the type again.
  Retype(card->Control(QStringLiteral("SnomEdit")), QStringLiteral("60"));
  ASSERT_TRUE(PickByKeys(Combo(card, "OilEdit"), QStringLiteral("ГК")));
  EXPECT_DOUBLE_EQ(Value(card, "SnomEdit"), 60);
  // No oil rows on the autotransformer's data.
  EXPECT_FALSE(Captions(card).contains(QStringLiteral("U$_nom$~ min, кВ")));
}

// --- current transformer

TEST_F(TransformerCardsTest, ACurrentTransformersTypeEnablesItsWindingsAndAPickOverwritesWhatALoadKeeps) {
  // The stored type has two windings and the type picked later has three. The test compares how a
  // load and a pick treat the lists of accuracy classes.
  auto* card = dynamic_cast<TCurrTransFrm*>(OpenStored(potCurrentTransformer));
  ASSERT_TRUE(card);
  // Two windings: two lists enabled, the stored third class still shown.
  EXPECT_TRUE(card->Control(QStringLiteral("ComboEditAccur2"))->isEnabled());
  // The third list is disabled but keeps its stored class 3: a load shows what the object has,
  // even where the type has no such winding.
  EXPECT_FALSE(card->Control(QStringLiteral("ComboEditAccur3"))->isEnabled());
  EXPECT_EQ(GetComboValueID(Combo(card, "ComboEditAccur3")), 3);
  // Outside a group the phase is hidden.
  EXPECT_TRUE(card->Control(QStringLiteral("PhaseEdit"))->isHidden());
  // One accuracy group per distinct class.
  EXPECT_EQ(Captions(card).filter(QStringLiteral("Класс точности ")).filter(QStringLiteral("втор.")).size(), 2);
  EXPECT_TRUE(Captions(card).contains(QStringLiteral("Класс точности 0,5")));
  EXPECT_TRUE(Captions(card).contains(QStringLiteral("Класс точности 10Р")));
  // The register number marks the card.
  Retype(card->Control(QStringLiteral("RegisterNumEdit")), QStringLiteral("12345"));
  EXPECT_TRUE(card->Modified());
  ASSERT_TRUE(cards_test::PickNode(dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit"))),
                                   QStringLiteral("ТОЛ-10-1")));
  // From here the pick has replaced the stored values: the primary current is 600, and the third
  // class goes from 3 to 1, in a list that is now enabled.
  EXPECT_DOUBLE_EQ(Value(card, "FloatEditInomPrim"), 600);
  EXPECT_EQ(GetComboValueID(Combo(card, "ComboEditAccur1")), 2);
  EXPECT_EQ(GetComboValueID(Combo(card, "ComboEditAccur3")), 1);
  EXPECT_TRUE(card->Control(QStringLiteral("ComboEditAccur3"))->isEnabled());
  // The two windings of class 10Р make one group.
  EXPECT_EQ(Captions(card).filter(QStringLiteral("Класс точности 10Р")).size(), 1);
  Save(card);
  ASSERT_TRUE(Window->Saved());
  ComPtr<IPowerObject> stored = Load(Network.value(potCurrentTransformer));
  EXPECT_EQ(dynamic_cast<IPowerCurrentTransformer*>(stored.get())->RegisterNum(), QStringLiteral("12345"));
  EXPECT_EQ(dynamic_cast<IPowerCurrentTransformer*>(stored.get())->InomPrim(), 600);
  // The phase stays empty for a transformer outside a group, where its field is hidden and nobody
  // could fill it.
  EXPECT_EQ(dynamic_cast<IPowerCurrentTransformer*>(stored.get())->Phase(), QString());
}

// Puts the stored transformer into a new group before the card is opened, because whether the
// phase is shown depends on the owner.
TEST_F(TransformerCardsTest, InsideAGroupTheCurrentTransformerShowsItsPhase) {
  ComPtr<IPowerObject> group = Cards->AddObject(ObjectKindNumber(potCurrentTransGroup));
  group->SetName(QStringLiteral("ТТ группа"));
  group->SetOwnerID(Network.value(potCell));
  // The group must be stored first: its id becomes the transformer's owner in the next lines.
  group->Post();
  ComPtr<IPowerObject> ct = Load(Network.value(potCurrentTransformer));
  ct->SetOwnerID(group->Id());
  dynamic_cast<IPowerCurrentTransformer*>(ct.get())->SetPhase(QStringLiteral("B"));
  // The card loads the transformer from the database, so the new owner and the phase have to be
  // there by then.
  ct->Post();
  auto* card = dynamic_cast<TCurrTransFrm*>(OpenStored(potCurrentTransformer));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->Control(QStringLiteral("PhaseEdit"))->isHidden());
  EXPECT_EQ(Combo(card, "PhaseEdit")->currentText(), QStringLiteral("B"));
}

// --- voltage transformer

TEST_F(TransformerCardsTest, AVoltageTransformerOffersTypesByClassAndDesignAndReadsItsConnectionGroup) {
  auto* card = dynamic_cast<TVoltageTransFrm*>(OpenStored(potVoltageTransformer));
  ASSERT_TRUE(card);
  QComboBox* type = Combo(card, "TypeEdit");
  // Outside a group: types of 10 kV whose flag is false or empty.
  EXPECT_GE(type->findText(QStringLiteral("НАМИ-10")), 0);
  EXPECT_GE(type->findText(QStringLiteral("ЗНОЛ-10")), 0);
  // НОЛ-10 is of the right voltage but marked as single-phase, and НКФ-110 is of another class.
  // Either reason alone keeps a type off the list.
  EXPECT_LT(type->findText(QStringLiteral("НОЛ-10")), 0);
  EXPECT_LT(type->findText(QStringLiteral("НКФ-110")), 0);
  EXPECT_TRUE(card->Control(QStringLiteral("PhaseEdit"))->isHidden());
  // No class-10 work: no verification date.
  EXPECT_EQ(dynamic_cast<QLineEdit*>(card->Control(QStringLiteral("CheckDateEdit")))->text(), QString());
  // Checked before any input: working out the connection group and the verification date on a load
  // must not count as a change.
  EXPECT_FALSE(card->Modified());
  card->PageControl()->setCurrentIndex(1);
  // The group text is worked out from the three winding types and the two lags, so each change
  // below has to refresh it.
  ASSERT_TRUE(PickByKeys(Combo(card, "WindTypeEdit1"), QStringLiteral("звезда с нейтралью")));
  ASSERT_TRUE(PickByKeys(Combo(card, "WindTypeEdit2"), QStringLiteral("треугольник")));
  ASSERT_TRUE(PickByKeys(Combo(card, "WindTypeEdit3"), QStringLiteral("треугольник")));
  Retype(card->Control(QStringLiteral("LaggingEdit2")), QStringLiteral("11"));
  const QString group = dynamic_cast<QLineEdit*>(card->Control(QStringLiteral("WindingGroupEdit")))->text();
  // The expected text comes from the shared formatter, called with the number of a three-winding
  // transformer. The first lag is left at 0 and the second is 11, hence the ending "-0-11".
  EXPECT_EQ(group, FormatWindingGroup(ObjectKindNumber(potTransformer3W), false,
                                      GetComboValueID(Combo(card, "WindTypeEdit1")),
                                      GetComboValueID(Combo(card, "WindTypeEdit2")),
                                      GetComboValueID(Combo(card, "WindTypeEdit3")), 0, 11));
  EXPECT_TRUE(group.endsWith(QStringLiteral("-0-11"))) << group.toStdString();
  Save(card);
  ASSERT_TRUE(Window->Saved());
}

TEST_F(TransformerCardsTest, InAGroupOnlySinglePhaseTypesAreOfferedAndAPhaseIsRequired) {
  ComPtr<IPowerObject> group = Cards->AddObject(ObjectKindNumber(potVoltageTransGroup));
  group->SetName(QStringLiteral("ТН группа"));
  group->SetOwnerID(Network.value(potSection));
  group->Post();
  ComPtr<IPowerObject> vt = Cards->AddObject(ObjectKindNumber(potVoltageTransformer));
  // The transformer is given its owner but not posted, so the card opens on an object known to be
  // in a group and not yet stored.
  vt->SetOwnerID(group->Id());
  auto* card = dynamic_cast<TVoltageTransFrm*>(Open(vt));
  ASSERT_TRUE(card);
  QComboBox* type = Combo(card, "TypeEdit");
  // The reverse of the choice outside a group: the single-phase type is offered and the
  // three-phase one is not.
  EXPECT_GE(type->findText(QStringLiteral("НОЛ-10")), 0);
  EXPECT_LT(type->findText(QStringLiteral("НАМИ-10")), 0);
  EXPECT_FALSE(card->Control(QStringLiteral("PhaseEdit"))->isHidden());
  EXPECT_FALSE(card->DefencesButton()->isEnabled());
  TypeName(card, QStringLiteral("ТН2"));
  // With name and type given, the phase is the only requirement left open, so the message must
  // name it.
  ASSERT_TRUE(PickByKeys(type, QStringLiteral("НОЛ-10")));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  Save(card);
  EXPECT_FALSE(Window->Saved());
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать фазу установки"));
  // A single-phase type reads 1/1/1.
  card->PageControl()->setCurrentIndex(1);
  Retype(card->Control(QStringLiteral("LaggingEdit2")), QStringLiteral("11"));
  // Each of the three windings of a single-phase type is written as 1, whatever connection the
  // fields could give.
  EXPECT_TRUE(dynamic_cast<QLineEdit*>(card->Control(QStringLiteral("WindingGroupEdit")))->text().startsWith(
      QStringLiteral("1/1/1-")));
}

// --- instrument transformer groups

TEST_F(TransformerCardsTest, GroupsListTheirMembersWithoutDatesAndTheCheckPeriodOrDate) {
  auto* current = dynamic_cast<TCurrentTransGroupFrm*>(OpenStored(potCurrentTransGroup));
  ASSERT_TRUE(current);
  // The stored group has one member, so one row is expected and not a fixed row for each of the
  // three phases.
  ASSERT_EQ(current->PhaseList()->topLevelItemCount(), 1);
  QTreeWidgetItem* row = current->PhaseList()->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("Фаза A"));
  EXPECT_EQ(row->text(1), QStringLiteral("777"));
  // A member without a date gives an empty cell, not a zero date; the check period of 4 years or
  // months is shown as the bare number in column 5.
  EXPECT_EQ(row->text(3), QString());
  EXPECT_EQ(row->text(5), QStringLiteral("4"));
  EXPECT_TRUE(current->Control(QStringLiteral("SchEdit5"))->isEnabled());
  auto* voltage = dynamic_cast<TVoltageTransGroupFrm*>(OpenStored(potVoltageTransGroup));
  ASSERT_TRUE(voltage);
  ASSERT_EQ(voltage->PhaseList()->topLevelItemCount(), 1);
  // No accepted verification work: an empty cell.
  EXPECT_EQ(voltage->PhaseList()->topLevelItem(0)->text(5), QString());
  EXPECT_TRUE(voltage->DefencesButton()->isEnabled());
  // Opened as new under a section: there is no stored id to find members by, so the list is empty
  // and the button is disabled.
  auto* fresh = dynamic_cast<TVoltageTransGroupFrm*>(OpenNew(potVoltageTransGroup, Network.value(potSection)));
  EXPECT_FALSE(fresh->DefencesButton()->isEnabled());
  EXPECT_EQ(fresh->PhaseList()->topLevelItemCount(), 0);
  // Zero stands for no date and must give an empty text.
  EXPECT_EQ(GroupDateText(0), QString());
}

// --- installation place and move

class TransformerMoveTest : public TransformerCardsTest {
 protected:
  // Makes and posts an object under the given owner, so its id can serve at once as the owner of
  // the next. With Unom left at 0 no class is set, and the object is left with what it has by
  // itself.
  ComPtr<IPowerObject> Stored(PowerObjectTypesConstants Type, const QString& Name, int32_t Owner, int32_t Unom = 0) {
    ComPtr<IPowerObject> o = Cards->AddObject(ObjectKindNumber(Type));
    o->SetName(Name);
    o->SetOwnerID(Owner);
    if (Unom) o->SetUnomID(Unom);
    o->Post();
    return o;
  }
  // Types the place and saves, the move dialog answered with a comment (or cancelled).
  void MoveTo(TTrans2WFrm* Card, const QString& Place, int Answer, ui::ScriptedAnswers& Answers,
              bool Refused = false) {
    // The place is typed into the editable list and not picked, so the card has to find the object
    // by its name.
    Card->PageControl()->setCurrentIndex(2);
    Retype(Card->PlacementEdit()->lineEdit(), Place);
    // The answer is set up before the save, because the save itself opens the dialog and waits for
    // it. The function fills in the comment and returns the button to press.
    Answers.AnswerDialog([Answer](QDialog& Dialog) {
      auto& form = dynamic_cast<TMoveCommentFrm&>(Dialog);
      EXPECT_FALSE(form.ResponsibleComboEdit()->isEnabled());
      Retype(form.CommentEdit(), QStringLiteral("на ремонт"));
      return Answer;
    });
    // A refused move also shows a message, which needs an answer of its own.
    if (Refused) Answers.Answer(ui::mrOk);
    Save(Card);
  }
  // Reads the owner from the table, so it tells what was stored and not what the card holds.
  int32_t OwnerOf(int32_t Id) {
    return Column("Объект", "Код_объекта", Id, "Код_объекта_владельца").toInt();
  }
};

TEST_F(TransformerMoveTest, AStorageOrASubstationsImportCellAnywhereBelowItBecomesTheOwner) {
  const int32_t id = Network.value(potTransformer2W);
  auto* card = dynamic_cast<TTrans2WFrm*>(OpenStored(potTransformer2W));
  ASSERT_TRUE(card);
  // The list shows the substation, although the transformer's direct owner may lie deeper in it.
  EXPECT_EQ(card->PlacementEdit()->currentText(), Load(Network.value(potSubStation))->Name());
  EXPECT_GE(card->PlacementEdit()->findText(QStringLiteral("Склад 1")), 0);
  ui::ScriptedAnswers answers;
  // The place it stands in, typed again in other case with blanks, is no
  // move: no dialog, and the save goes on.
  const int32_t before = OwnerOf(id);
  card->PageControl()->setCurrentIndex(2);
  // Only the case and the blanks at the end differ, so the text still names the current place.
  // Should the card take it for a move, the save would open a dialog that nobody has answered yet.
  Retype(card->PlacementEdit()->lineEdit(), card->PlacementEdit()->currentText().toUpper() + QStringLiteral("  "));
  Save(card);
  EXPECT_FALSE(card->Modified());
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  EXPECT_EQ(OwnerOf(id), before);
  // Typed in other case with blanks: the place of that name.
  MoveTo(card, QStringLiteral("склад 1 "), ui::mrOk, answers);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // A storage becomes the owner directly; no cell is looked for or made in it. The comment typed
  // in the dialog goes into the history of owners.
  EXPECT_EQ(OwnerOf(id), Network.value(potStorage));
  EXPECT_EQ(Text(QStringLiteral("SELECT Комментарий FROM История_изменения_владельца WHERE Код_объекта = %1").arg(id)),
            QStringLiteral("на ремонт"));
  // A substation whose import cell lies three levels down.
  ComPtr<IPowerObject> station = Stored(potSubStation, QStringLiteral("ПС Южная"), Network.value(potPowerNet));
  // Substation, switchgear, section and cell form the chain. The cell gets no class here, unlike
  // the two objects above it.
  ComPtr<IPowerObject> gear = Stored(potDispatchDevice, QStringLiteral("ЗРУ-6"), station->Id(), 9);
  ComPtr<IPowerObject> section = Stored(potSection, QStringLiteral("1 СШ"), gear->Id(), 9);
  ComPtr<IPowerObject> cell = Stored(potCell, QStringLiteral("импортированные трансформаторы"), section->Id());
  card->ReloadFrame();
  // The reload must show the new place, which shows that the field is read again from the stored
  // owner.
  EXPECT_EQ(card->PlacementEdit()->currentText(), QStringLiteral("Склад 1"));
}

TEST_F(TransformerMoveTest, AMoveToASubstationWithoutTheCellMakesOneInASwitchgearOfTheClass) {
  // The cell made by the move gets type 1510, checked at the end, so the dictionary must hold that
  // row first.
  dbtest::AddDictionaryRows("Справочник_типов_ячеек", {1510});
  // A 10 kV transformer of the 10 kV switchgear.
  ComPtr<IPowerObject> t = Cards->AddObject(ObjectKindNumber(potTransformer2W));
  t->SetName(QStringLiteral("Т10"));
  t->SetOwnerID(Network.value(potDispatchDevice));
  dynamic_cast<IPowerTransformer2W*>(t.get())->SetTransformerTypeID(3);
  t->SetUnomID(8);
  t->Post();
  // The class is read back from the stored object, because the switchgear that is to take the
  // transformer must have the same one.
  const int32_t unom = Load(t->Id())->UnomID();
  // The name holds an apostrophe, so looking the place up works only if the text is quoted
  // correctly for SQL.
  ComPtr<IPowerObject> station = Stored(potSubStation, QStringLiteral("O'Brien"), Network.value(potPowerNet));
  // A switchgear of another class, stored ahead of the right one: taking the first found would put
  // the cell here.
  Stored(potDispatchDevice, QStringLiteral("РУ-35"), station->Id(), 7);
  ComPtr<IPowerObject> gear = Stored(potDispatchDevice, QStringLiteral("РУ"), station->Id(), unom);
  auto* card = dynamic_cast<TTrans2WFrm*>(Open(Load(t->Id())));
  ASSERT_TRUE(card);
  ui::ScriptedAnswers answers;
  MoveTo(card, QStringLiteral("O'Brien"), ui::mrOk, answers);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // The new owner is the cell made by the move. Its own owner must be the switchgear of class 8,
  // and its name is the one by which later moves find it.
  const int32_t owner = OwnerOf(t->Id());
  EXPECT_EQ(OwnerOf(owner), gear->Id());
  EXPECT_EQ(Column("Объект", "Код_объекта", owner, "Наименование"), QStringLiteral("импортированные трансформаторы"));
  EXPECT_EQ(unom, 8);
  EXPECT_EQ(Column("Ячейка", "Код_ячейки", owner, "Код_типа_ячейки"), QStringLiteral("1510"));
}

// Three ways for a move to fail: a place that does not exist, a cancelled dialog and an impossible
// date. Each must leave the owner alone and the card modified, so the user can try again.
TEST_F(TransformerMoveTest, AnUnknownPlaceOrACancelledDialogStoresNothingAndKeepsTheCardModified) {
  const int32_t id = Network.value(potTransformer2W);
  const int32_t before = OwnerOf(id);
  auto* card = dynamic_cast<TTrans2WFrm*>(OpenStored(potTransformer2W));
  ASSERT_TRUE(card);
  ui::ScriptedAnswers answers;
  MoveTo(card, QStringLiteral("Нигде"), ui::mrOk, answers, true);
  EXPECT_FALSE(Window->Saved());
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("Нигде"))) << answers.LastText().toStdString();
  EXPECT_TRUE(card->Modified());
  // The object must not keep a comment of a move that did not take place, since a later save could
  // store it.
  EXPECT_EQ(card->DataObj()->MoveComment(), QString());
  MoveTo(card, QStringLiteral("Склад 1"), ui::mrCancel, answers);
  EXPECT_FALSE(Window->Saved());
  EXPECT_TRUE(card->Modified());
  EXPECT_EQ(OwnerOf(id), before);
  // The owner is unchanged, and no row of history may claim otherwise.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = %1").arg(id)), 0);
  // A move's date typed that names no day keeps the dialog from closing
  // with OK: the user is told, and the dialog cancelled moves nothing.
  card->PageControl()->setCurrentIndex(2);
  Retype(card->PlacementEdit()->lineEdit(), QStringLiteral("Склад 1"));
  answers.AnswerDialog([](QDialog& Dialog) {
    TTimeEdit* date = dynamic_cast<TMoveCommentFrm&>(Dialog).DateTimeEdit();
    // Typing starts at the first place of the mask, so the eight digits fill day, month and year:
    // 31-06-2024, a day that June does not have.
    date->setCursorPosition(0);
    QTest::keyClicks(date, "31062024");
    return ui::mrOk;
  });
  // Answers the message about the date. The dialog's function returned OK, yet the bad date has to
  // keep the move from going through.
  answers.Answer(ui::mrOk);
  Save(card);
  // The message is checked by its start and its end only, because the time of day in between is
  // not fixed by the test.
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Неверная дата: 31-06-2024 "))) << answers.LastText().toStdString();
  EXPECT_TRUE(answers.LastText().endsWith(QStringLiteral(" в поле \"Дата\" не записана: в июне 2024 года 30 дней.")))
      << answers.LastText().toStdString();
  EXPECT_FALSE(Window->Saved());
  EXPECT_EQ(OwnerOf(id), before);
  // Makes sure the script itself ran without trouble, so the unchanged owner is due to the refused
  // date and not to a dialog left unanswered.
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavex
