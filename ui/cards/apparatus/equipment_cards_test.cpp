// The equipment cards (grounding mat, bushings, oil cooler and cleaner,
// reactors, capacitor bank, line traps, additional equipment, drive) in the
// one-object card window, offscreen, on the test database: new objects
// driven with the keyboard and mouse, saved and read back from their rows,
// and what each card shows and refuses.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "controls/edits/text_edits.h"
#include "controls/inspector/property_tree.h"
#include "db/dialect/dialect.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/table_card.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/testing/cards_test_support.h"
#include "ui/cards/testing/fixture_network.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::PickNode;
using cards_test::TreeNode;
using cards_test::TypeText;

// Gives the tests typed access to a card's controls by object name and to its typical data rows.
// Opening, saving, typing a name and reading rows back come from the base fixture, so a test body
// holds just the user's actions and the expected result.
class EquipmentCardsTest : public cards_test::TCardWindowTest {
 public:
  template <class T>
  T* Get(TTableCard* Card, const char* Name) {
    // The cast yields null when the control is not a T, and callers use the pointer straight away.
    // The name and T must therefore match what the card builds for that field.
    return dynamic_cast<T*>(Card->Control(QString::fromLatin1(Name)));
  }
  QComboBox* Combo(TTableCard* Card, const char* Name) { return Get<QComboBox>(Card, Name); }
  TTreeEdit* Tree(TTableCard* Card, const char* Name) { return Get<TTreeEdit>(Card, Name); }
  // The typical data rows' captions, in order.
  static QStringList Captions(TTableCard* Card) {
    // The list starts with the heading row of the typical data, such as "Шунтирующий реактор:
    // РОМ-3300/35". Tests that look at value(0) therefore check which type the data was built for,
    // and an empty list means no type is shown.
    QStringList names;
    TTreeProperties* props = Card->PropList()->Properties();
    for (int i = 0; i < props->Count(); ++i) names << props->GetItem(i)->Name();
    return names;
  }
};

// One object kind taken from an empty card to its stored row. Drive receives the fixture as a
// parameter because the lambdas in the table capture nothing. Expected holds the columns of
// Query's row joined by commas, in the order of the SELECT and not in the order the fields were
// filled.
struct TNewCardCase {
  PowerObjectTypesConstants Type;
  const char* Name;  // typed into the name edit (none when empty)
  std::function<void(EquipmentCardsTest&, TTableCard*)> Drive;
  const char* Query;  // %1: the new object's id
  const char* Expected;
};

// Runs one script for the whole table: open a new card, type the name, let Drive fill the fields,
// save, then compare the row in the database with the text in the table. A new equipment kind
// needs one more entry here and no new code.
TEST_F(EquipmentCardsTest, EachNewCardDrivenByTheUserIsStoredInItsRows) {
  using T = EquipmentCardsTest;
  const TNewCardCase cases[] = {
      {potGroundingMat, "Контур ТП",
       [](T& t, TTableCard* c) {
         // An ASSERT inside this lambda leaves the lambda and not the test, so the loop below
         // checks for a fatal failure after Drive returns.
         ASSERT_TRUE(PickByKeys(t.Combo(c, "GroundMethodEdit"), "Глухое"));
         ASSERT_TRUE(PickByKeys(t.Combo(c, "JoiningTypeEdit"), "Болтовое"));
         // The fields that follow sit on the second page. It is brought to the front first because
         // they are driven by keyboard, and a widget on a hidden page cannot take the focus.
         c->PageControl()->setCurrentIndex(1);
         ASSERT_TRUE(PickByKeys(t.Combo(c, "GrounderTypeEdit"), "Вертикальный"));
         auto* resist = t.Get<QWidget>(c, "DesignResistEdit");
         resist->setFocus();
         // The typed 12 comes back as the last column of "1,1,2,12". The two 1s are the grounding
         // method and the grounder type, and the 2 is the joining type, although the joining type
         // was picked second.
         TypeText(resist, "12");
       },
       "SELECT Код_способа_заземления, Код_типа_заземлителя, Код_типа_присоединения, Расчетное_сопротивление "
       "FROM Контур_заземления WHERE Код_контура = %1",
       "1,1,2,12"},
      {potOilInput, "3",
       [](T& t, TTableCard* c) {
         ASSERT_TRUE(PickByKeys(t.Combo(c, "PhaseEdit"), "B"));
         ASSERT_TRUE(PickByKeys(t.Combo(c, "TypeEdit"), "БМТ-35/400"));
         // The brand is stored as code 1 and the bushing type as code 2, while the phase is kept
         // as its letter, which gives "2,1,B".
         ASSERT_TRUE(PickByKeys(t.Combo(c, "OilEdit"), "ТКп"));
       },
       "SELECT Код_маслонаполненного_ввода, Код_марки_масла, Фаза FROM Ввод WHERE Код_ввода = %1", "2,1,B"},
      {potSolidInput, "4",
       [](T& t, TTableCard* c) {
         ASSERT_TRUE(PickByKeys(t.Combo(c, "PhaseEdit"), "C"));
         ASSERT_TRUE(PickByKeys(t.Combo(c, "TypeEdit"), "ИПУ-10/630"));
       },
       "SELECT Код_монолитного_ввода, Фаза FROM Ввод WHERE Код_ввода = %1", "1,C"},
      {potOilCooler, "Охладитель Т-2",
       [](T& t, TTableCard* c) {
         ASSERT_TRUE(PickByKeys(t.Combo(c, "TypeEdit"), "ДЦ"));
         ASSERT_TRUE(PickByKeys(t.Combo(c, "OilPumpTypeEdit"), "ЭЦТ-63"));
         auto* count = t.Get<QWidget>(c, "OilPumpCountEdit");
         count->setFocus();
         TypeText(count, "3");
         c->PageControl()->setCurrentIndex(1);
         // The factory is kept in the general equipment row and not in the cooler's own, so the
         // query joins the two. A save that wrote just one of them would not give "2,1,3,2".
         ASSERT_TRUE(PickByKeys(t.Combo(c, "FactoryEdit"), "Электрозавод"));
       },
       "SELECT Код_типа_устройства_охлаждения, Код_типа_маслонасосов, Количество_маслонасосов, Код_завода "
       "FROM Устройство_охлаждения_масла JOIN Оборудование ON Код_оборудования = Код_устройства "
       "WHERE Код_устройства = %1",
       "2,1,3,2"},
      {potOilCleaner, "Маслоочиститель 2",
       [](T& t, TTableCard* c) { ASSERT_TRUE(PickByKeys(t.Combo(c, "TypeEdit"), "ПСМ-2")); },
       "SELECT Код_типа_маслоочистителя FROM Маслоочистительная_установка WHERE Код_маслоочистительной_установки = %1",
       "2"},
      {potCurrentLimitReactor, "LR-1",
       [](T& t, TTableCard* c) { ASSERT_TRUE(PickNode(t.Tree(c, "TypeEdit"), "РБ-10-630")); },
       "SELECT Код_типа_реактора FROM Реактор_токоограничивающий WHERE Код_реактора = %1", "2"},
      {potShuntReactor, "SR-1",
       [](T& t, TTableCard* c) { ASSERT_TRUE(PickNode(t.Tree(c, "TypeEdit"), "РОДЦ-60000/500")); },
       "SELECT Код_типа_реактора FROM Реактор_шунтирующий WHERE Код_реактора = %1", "2"},
      {potEarthingReactor, "ER-1",
       [](T& t, TTableCard* c) { ASSERT_TRUE(PickNode(t.Tree(c, "TypeEdit"), "РЗДПОМ-300/6")); },
       "SELECT Код_типа_реактора FROM Реактор_заземляющий_дугогосящий WHERE Код_реактора = %1", "2"},
      {potCapacitorBank, "БК-2",
       [](T& t, TTableCard* c) {
         // Types shown as a tree are picked by node text with PickNode, while plain combos are
         // driven with PickByKeys.
         ASSERT_TRUE(PickNode(t.Tree(c, "TypeEdit"), "КЭП"));
         auto* count = t.Get<QWidget>(c, "CountEdit");
         count->setFocus();
         TypeText(count, "12");
         QCheckBox* box = t.Get<QCheckBox>(c, "IsLinearBox");
         // The click goes to the left edge at half height, where the check mark is drawn. A click
         // in the middle of the widget could land right of the caption, where a check box does not
         // react.
         QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
       },
       "SELECT Код_конденсатора, Количество, Продольной_компенсации FROM Батарея_конденсаторов "
       "WHERE Код_батареи_конденсаторов = %1",
       "3,12,true"},
      {potRFFilter, "ВЧЗ фазы C",
       [](T& t, TTableCard* c) {
         ASSERT_TRUE(PickByKeys(t.Combo(c, "TypeEdit"), "ВЗ-1000-1,0"));
         ASSERT_TRUE(PickByKeys(t.Combo(c, "PhaseEdit"), "C"));
       },
       "SELECT Код_типа_заградителя, Фаза FROM Высокочастотный_заградитель WHERE Код_заградителя = %1", "2,C"},
      {potRFFilterGroup, "ВЧЗ Л-2", [](T&, TTableCard*) {},
       "SELECT Наименование FROM Объект WHERE Код_объекта = %1", "ВЧЗ Л-2"},
      // The kind names an unnamed item (the first kind the arrow reaches).
      {potAdditionalEquipment, "",
       [](T& t, TTableCard* c) { ASSERT_TRUE(PickByKeys(t.Combo(c, "TypeEdit"), "Аппаратура ВЧ-связи")); },
       "SELECT Наименование, Код_типа_допоборудования FROM Объект JOIN Доп_оборудование ON Код_допоборудования = "
       "Код_объекта WHERE Код_объекта = %1",
       "Аппаратура ВЧ-связи,1"},
      {potDisconnectorDrive, "Привод QS-1",
       [](T& t, TTableCard* c) { ASSERT_TRUE(PickByKeys(t.Combo(c, "TypeEdit"), "ПРН-220")); },
       "SELECT DriveTypeID FROM DisconnectorDrives WHERE DriveID = %1", "2"},
  };
  // The cases share one fixture and one database, so objects saved by earlier cases are still
  // there. The trace names the object kind when a case fails.
  for (const TNewCardCase& c : cases) {
    SCOPED_TRACE(ObjectKindNumber(c.Type));
    // No reply is queued, because a successful save must ask nothing. The last expectation of the
    // loop checks that, and the text of an unexpected message is printed with the failure.
    ui::ScriptedAnswers answers;
    TTableCard* card = OpenNew(c.Type);
    ASSERT_TRUE(card);
    // An empty name is left untyped on purpose: in that case the picked kind has to supply the
    // name, and typing would hide it.
    if (*c.Name) TypeName(card, QString::fromUtf8(c.Name));
    c.Drive(*this, card);
    // Stops the whole test if a pick in Drive failed, since a half-filled card would only add
    // misleading failures below.
    if (HasFatalFailure()) return;
    EXPECT_TRUE(card->SaveButton()->isEnabled());
    Save(card);
    EXPECT_TRUE(Window->Saved()) << answers.LastText().toStdString();
    EXPECT_FALSE(card->Modified());
    // The id is tested before it goes into the query. Without a positive id the save created no
    // object, and the row comparison would say nothing useful.
    ASSERT_GT(Object->Id(), 0);
    EXPECT_EQ(Rows(QString::fromUtf8(c.Query).arg(Object->Id())), QString::fromUtf8(c.Expected));
    EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  }
}

// What each card refuses, in the order of its checks: the message, with
// nothing stored.
TEST_F(EquipmentCardsTest, ASaveWithoutARequiredFieldIsRefusedWithItsMessage) {
  // The messages are compared in full, including the blank that ends several of them, so trimming
  // a text in a card's table breaks the matching case.
  struct TCase {
    PowerObjectTypesConstants Type;
    const char* Message;
  };
  const TCase cases[] = {
      {potGroundingMat, "Необходимо указать способ заземления "},
      {potOilInput, "Необходимо указать имя фазы"},
      {potOilCooler, "Необходимо указать тип устройства "},
      {potOilCleaner, "Необходимо указать марку "},
      {potShuntReactor, "Необходимо указать тип "},
      {potCapacitorBank, "Необходимо указать тип "},
      {potRFFilter, "Необходимо указать тип заградителя "},
      {potAdditionalEquipment, "Необходимо указать тип доп. оборудования "},
      {potDisconnectorDrive, "Необходимо указать тип привода "},
  };
  // Counted once before the loop and compared once after it, so an object stored by one of the
  // nine refused saves shows up at the end.
  const int objects = Scalar(QStringLiteral("SELECT count(*) FROM Объект"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(ObjectKindNumber(c.Type));
    ui::ScriptedAnswers answers;
    // Queues the OK that closes the refusal's message box.
    answers.Answer(ui::mrOk);
    TTableCard* card = OpenNew(c.Type);
    // The name is filled in and the rest left alone, so the message that comes back concerns the
    // missing field of the case. Where a card requires several fields, it is the first one its
    // checks reach.
    TypeName(card, QStringLiteral("Без типа"));
    Save(card);
    EXPECT_EQ(answers.LastText(), QString::fromUtf8(c.Message));
    // A refused save leaves the card modified, so the user can complete the field and save again
    // without losing the input.
    EXPECT_TRUE(card->Modified());
    EXPECT_FALSE(Window->Saved());
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), objects);
}

// Checks the shape of the tree first, then that a group cannot be chosen by mouse or keyboard, and
// last that a leaf can. The order matters, because the group checks rely on the card still being
// unmodified.
TEST_F(EquipmentCardsTest, ReactorTypesAreGroupedUpToTheHyphenAndOnlyLeavesAreChosen) {
  TTableCard* card = OpenStored(potCurrentLimitReactor);
  TTreeEdit* tree = Tree(card, "TypeEdit");
  // The family keeps its hyphen: РБ-10-1000 and РБ-10-630 are both cut after the first one and so
  // share the node "РБ-".
  QTreeWidgetItem* group = TreeNode(tree, QStringLiteral("РБ-"));
  ASSERT_TRUE(group);
  ASSERT_EQ(group->childCount(), 2);
  EXPECT_EQ(group->child(0)->text(0), QStringLiteral("РБ-10-1000"));
  // The order is that of text and not of numbers: 1000 comes before 630 because "1" sorts before
  // "6".
  EXPECT_EQ(group->child(1)->text(0), QStringLiteral("РБ-10-630"));
  // A group carries 0 where a leaf carries the type's id. This is what tells the two apart, so a
  // catalogue id has to be above 0 to be selectable.
  EXPECT_EQ(group->data(0, kNodeDataRole).toInt(), 0);
  // A description without a hyphen or a blank stands on its own, not under "?".
  EXPECT_FALSE(TreeNode(tree, QStringLiteral("?")));
  QTreeWidgetItem* own = TreeNode(tree, QStringLiteral("РТОС"));
  ASSERT_TRUE(own);
  EXPECT_FALSE(own->parent());
  EXPECT_EQ(own->childCount(), 0);
  EXPECT_GT(own->data(0, kNodeDataRole).toInt(), 0) << "a leaf, to be chosen";
  EXPECT_EQ(GetTreeComboValueID(tree), 1);

  // Neither a click nor Enter on a group chooses anything.
  EXPECT_FALSE(PickNode(tree, QStringLiteral("РБ-")));
  // Making the item current in the view merely moves the highlight. The choice is made by the
  // Enter that follows, which is why the text and the modified flag are checked after the key.
  tree->TreeView()->setCurrentItem(group);
  QTest::keyClick(tree->TreeView(), Qt::Key_Return);
  EXPECT_EQ(tree->text(), QStringLiteral("РБ-10-1000"));
  EXPECT_FALSE(card->Modified());
  // Enter on a leaf does, and marks the card.
  tree->TreeView()->setCurrentItem(group->child(1));
  QTest::keyClick(tree->TreeView(), Qt::Key_Return);
  EXPECT_EQ(GetTreeComboValueID(tree), 2);
  EXPECT_TRUE(card->Modified());
  // The typical data follow the new choice at once, without a save or a reload.
  EXPECT_EQ(Captions(card).value(0), QStringLiteral("Токоограничивающий реактор: РБ-10-630"));
}

// The reactor kinds have catalogues of their own, so a type of the current-limiting kind must be
// absent from this tree. The caption list has five entries because the heading precedes the four
// data rows.
TEST_F(EquipmentCardsTest, AShuntReactorOffersShuntTypesAndShowsFourRows) {
  TTableCard* card = OpenStored(potShuntReactor);
  TTreeEdit* tree = Tree(card, "TypeEdit");
  EXPECT_TRUE(TreeNode(tree, QStringLiteral("РОДЦ-60000/500")));
  EXPECT_FALSE(TreeNode(tree, QStringLiteral("РБ-10-630")));
  EXPECT_EQ(Captions(card), (QStringList{"Шунтирующий реактор: РОМ-3300/35", "U$_nom$~, кВ", "S$_nom$~, кВА",
                                         "Потери мощности, кВт", "Масса, кг"}));
  TTreeProperties* props = card->PropList()->Properties();
  for (int i = 0; i < props->Count(); ++i) EXPECT_TRUE(props->GetItem(i)->ReadOnly()) << i;
  EXPECT_FALSE(card->Modified());
}

// Stands in for the dictionary editor with a callback that adds a record and returns its id, as if
// the user had created a type and picked it.
TEST_F(EquipmentCardsTest, TheEarthingReactorsButtonOpensDictionary59AndRefillsTheTree) {
  TTableCard* card = OpenStored(potEarthingReactor);
  auto* button = card->findChild<QToolButton*>(QStringLiteral("ReactorTypeButton"));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->toolTip(), QStringLiteral("Редактирование справочника\rзаземляющих дугогосящих реакторов"));
  int asked = 0, current = 0;
  // The callback writes to the two local variables by reference, and the mouse click below runs it
  // while they are still alive.
  Dictionaries->OnEditDictionary = [&](int32_t Dict, int32_t Current) {
    asked = Dict;
    current = Current;
    Exec(QStringLiteral("INSERT INTO Справочник_заземляющих_дугогосящих_реакторов (Код_типа_реактора, Описание) "
                        "VALUES (7, 'РЗДСОМ-480/10')"));
    // The returned 7 is the record the card must select. It is inserted just before, during the
    // call, so the card can find it only by reading the catalogue again after the dictionary
    // closes.
    return 7;
  };
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(asked, 59);
  // The dictionary is opened on the type the stored reactor already has.
  EXPECT_EQ(current, 1);
  TTreeEdit* tree = Tree(card, "TypeEdit");
  EXPECT_EQ(GetTreeComboValueID(tree), 7);
  // The added РЗДСОМ-480/10 joins a type of the same family that the catalogue already had, so the
  // group now has two leaves.
  EXPECT_EQ(TreeNode(tree, QStringLiteral("РЗДСОМ-"))->childCount(), 2);
  EXPECT_TRUE(card->Modified());
}

// Both bushing kinds have the oil combo on their card; for the solid one it is disabled together
// with its dictionary button, and the data show just the type's heading and its voltage.
TEST_F(EquipmentCardsTest, OnlyAnOilFilledBushingOffersTheOilBrand) {
  TTableCard* solid = OpenStored(potSolidInput);
  EXPECT_FALSE(Combo(solid, "OilEdit")->isEnabled());
  EXPECT_FALSE(solid->findChild<QToolButton*>(QStringLiteral("OilTypeButton"))->isEnabled());
  EXPECT_EQ(Captions(solid), (QStringList{"ИПТ-10/1000", "Unom, кВ"}));

  TTableCard* oil = OpenStored(potOilInput);
  EXPECT_TRUE(Combo(oil, "OilEdit")->isEnabled());
  EXPECT_EQ(Captions(oil).size(), 15);
  EXPECT_EQ(Captions(oil).value(0), QStringLiteral("ГБМТ-110/630"));
  // Another oil brand rebuilds the data and marks the card.
  ASSERT_TRUE(PickByKeys(Combo(oil, "OilEdit"), "ТКп"));
  EXPECT_TRUE(oil->Modified());
  // The oil brand picked above is still set at this point, yet the data become empty: without a
  // bushing type the brand alone shows nothing.
  ASSERT_TRUE(PickByKeys(Combo(oil, "TypeEdit"), kDictNoneText));
  EXPECT_TRUE(Captions(oil).isEmpty());
}

TEST_F(EquipmentCardsTest, TickingSeriesCompensationAloneEnablesTheSave) {
  TTableCard* card = OpenStored(potCapacitorBank);
  // An untouched stored card has nothing to save. This makes the enabled button after the click
  // attributable to the check box alone.
  EXPECT_FALSE(card->SaveButton()->isEnabled());
  QCheckBox* box = Get<QCheckBox>(card, "IsLinearBox");
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  Save(card);
  EXPECT_EQ(Column("Батарея_конденсаторов", "Код_батареи_конденсаторов", Network.value(potCapacitorBank),
                   "Продольной_компенсации"),
            QStringLiteral("true"));
}

// Covers stored phases that match no entry of the combo: a lower-case letter and an empty text.
// The card must open without guessing a phase, and must refuse to save until one is picked.
TEST_F(EquipmentCardsTest, ATrapWithoutACapitalPhaseOpensWithoutOneAndIsRefused) {
  const int32_t trap = Network.value(potRFFilter);
  for (const char* stored : {"a", ""}) {
    SCOPED_TRACE(stored);
    // Written straight to the row, because the card itself refuses to store such a phase.
    Exec(QStringLiteral("UPDATE Высокочастотный_заградитель SET Фаза = '%1' WHERE Код_заградителя = %2")
             .arg(QString::fromLatin1(stored))
             .arg(trap));
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    TTableCard* card = OpenStored(potRFFilter);
    // Index -1 means that no entry is selected. The lower-case "a" must not be taken for "A".
    EXPECT_EQ(Combo(card, "PhaseEdit")->currentIndex(), -1);
    EXPECT_EQ(Captions(card).value(0), QStringLiteral("ВЧ-заградитель: ВЗ-630-0,5"));
    // Typing into the name marks the card as changed, so that the save goes ahead and reaches the
    // phase check.
    TypeName(card, QStringLiteral("1"));
    Save(card);
    EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать фазу заграждения"));
    // The refused save leaves the odd value in the row as it was, neither cleared nor corrected.
    EXPECT_EQ(Column("Высокочастотный_заградитель", "Код_заградителя", trap, "Фаза"), QString::fromLatin1(stored));
  }
}

// The class is a filter over the list of kinds and not a stored choice. Changing it therefore
// leaves both the selected kind and the modified flag alone, and only picking a kind changes the
// object.
TEST_F(EquipmentCardsTest, AClassNarrowsTheKindsWithoutMarkingTheCard) {
  TTableCard* card = OpenStored(potAdditionalEquipment);
  QComboBox* kinds = Combo(card, "TypeEdit");
  EXPECT_EQ(Combo(card, "ClassEdit")->currentText(), QStringLiteral("Освещение"));
  EXPECT_EQ(kinds->currentText(), QStringLiteral("Прожектор"));
  EXPECT_GE(kinds->findText(QStringLiteral("Светильник")), 0);
  EXPECT_LT(kinds->findText(QStringLiteral("Аппаратура ВЧ-связи")), 0);

  ASSERT_TRUE(PickByKeys(Combo(card, "ClassEdit"), "Связь"));
  EXPECT_GE(kinds->findText(QStringLiteral("Аппаратура ВЧ-связи")), 0);
  EXPECT_LT(kinds->findText(QStringLiteral("Светильник")), 0);
  // Прожектор belongs to the lighting class, yet it stays selected after the list is narrowed to
  // communications. Dropping it here would change the object through a mere filter.
  EXPECT_EQ(kinds->currentText(), QStringLiteral("Прожектор"));
  EXPECT_FALSE(card->Modified());
  // "<не задано>" lists every kind.
  ASSERT_TRUE(PickByKeys(Combo(card, "ClassEdit"), kDictNoneText));
  EXPECT_GE(kinds->findText(QStringLiteral("Светильник")), 0);
  EXPECT_GE(kinds->findText(QStringLiteral("Аппаратура ВЧ-связи")), 0);
  EXPECT_FALSE(card->Modified());
  // A chosen kind keeps a name already there.
  ASSERT_TRUE(PickByKeys(kinds, "Светильник"));
  // The object keeps the name Прожектор although its kind is now Светильник. A kind supplies the
  // name just when the name is empty, as the new-card test above shows.
  EXPECT_EQ(dynamic_cast<TComplexEdit*>(card->NameEdit())->text(), QStringLiteral("Прожектор"));
  EXPECT_TRUE(card->Modified());
}

// Follows one card through three states: the stored types, other types picked but thrown away by a
// reload, and a factory number that is typed and saved.
TEST_F(EquipmentCardsTest, TheOilCoolersFactoryDataMarkTheCardAndItsSectionsFollowTheTypes) {
  TTableCard* card = OpenStored(potOilCooler);
  EXPECT_EQ(Captions(card).value(0), QStringLiteral("Насосы: ЭЦТ-63"));
  // No catalogue column holds the mass with oil: the row is empty, not the dry mass.
  TTreeProperties* props = card->PropList()->Properties();
  // Ten rows in all, heading included, so index 9 is the last one. The count is asserted first
  // because the indexes below would otherwise be out of range.
  ASSERT_EQ(props->Count(), 10);
  EXPECT_EQ(props->GetItem(8)->Name(), QStringLiteral("Сухая масса, кг"));
  EXPECT_EQ(props->GetItem(9)->Name(), QStringLiteral("Масса с маслом, кг"));
  EXPECT_EQ(props->GetItem(9)->AsString(), QString());

  // Taking the pump away removes its section and picking a fan adds another, so the heading
  // changes from pumps to fans and no pump row may remain.
  ASSERT_TRUE(PickByKeys(Combo(card, "OilPumpTypeEdit"), kDictNoneText));
  ASSERT_TRUE(PickByKeys(Combo(card, "FanTypeEdit"), "МЦ-6"));
  EXPECT_EQ(Captions(card), (QStringList{"Вентиляторы: МЦ-6", "Напор, кПа", "Расход, м$^3$~/ч", "Мощность, кВт",
                                         "Частота вращения, минм$^-1$~"}));
  // The reload drops the picks made above, and filling the controls again must not count as a
  // user's change.
  Window->Card()->ReloadFrame();
  EXPECT_FALSE(card->Modified());
  card->SetModified(false);
  card->PageControl()->setCurrentIndex(1);
  auto* number = Get<QWidget>(card, "FactoryNoEdit");
  number->setFocus();
  TypeText(number, QStringLiteral("77"));
  EXPECT_TRUE(card->Modified());
  Save(card);
  // The factory number is read from the general equipment row, which the cooler's card writes
  // along with its own.
  EXPECT_EQ(Column("Оборудование", "Код_оборудования", Network.value(potOilCooler), "Заводской_номер"),
            QStringLiteral("77"));
}

// The level columns of a type tree on the three servers.
TEST(TypeTreeColumnsTest, LevelsOfEachKindOnEachServer) {
  // A row gives the server, the separator, the numeric steps and the column list expected from
  // them. The list runs from the outermost level to the leaf, with the levels parted by
  // semicolons.
  struct TCase {
    const char* Server;
    TTypeTreeSeparator Separator;
    QList<TTypeTreeStep> Steps;
    const char* Expected;
  };
  // Every level repeats the one before it and adds its own value. With steps Unom and Inom, the
  // latter preceded by '/', the levels are the family, the family with Unom, the family with
  // Unom/Inom, and last the full description. The servers differ in the joining operator and in
  // the function that turns a number into text.
  const TCase cases[] = {
      {"MSSQLServer", ttsHyphen, {}, "%F;Описание"},
      {"PostgreSQL", ttsHyphen, {}, "%F;Описание"},
      {"Oracle", ttsHyphen, {}, "%F;Описание"},
      {"MSSQLServer", ttsBlank, {}, "%F;Описание"},
      {"PostgreSQL", ttsBlank, {}, "%F;Описание"},
      {"MSSQLServer", ttsHyphen, {{"Snom*1000"}},
       "%F;%F+ "
       "LTRIM(Str(Snom*1000));Описание"},
      {"PostgreSQL", ttsHyphen, {{"Snom*1000"}},
       "%F;%F|| "
       "LTRIM(Text(Snom*1000));Описание"},
      {"Oracle", ttsHyphen, {{"Unom"}},
       "%F;%F|| "
       "LTRIM(to_char(Unom));Описание"},
      {"MSSQLServer", ttsHyphen, {{"Unom"}, {"Inom", "'/'"}},
       "%F;%F+ "
       "LTRIM(Str(Unom));%F+ LTRIM(Str(Unom))+'/'+ "
       "LTRIM(Str(Inom));Описание"},
  };
  // %F: the grade's family by the separator (SQLGradeFamily, below).
  for (const TCase& c : cases) {
    const TSQLDialect dialect = DialectFor(QString::fromLatin1(c.Server));
    // The family expression is long and differs by server, so the table writes %F for it and the
    // real text is put in here. Its exact form is pinned by the two expectations after the loop.
    const QString family =
        SQLGradeFamily(dialect, c.Separator == ttsBlank ? QStringLiteral("' '") : QStringLiteral("'-'"), "Описание");
    EXPECT_EQ(TypeTreeColumns(dialect, c.Separator, c.Steps), QString::fromUtf8(c.Expected).replace("%F", family))
        << c.Server;
  }
  // The requested separator is tried first, then the other one, and a description with neither
  // stands whole. The cut includes the separator itself, so АС-50/8 gives "АС-".
  EXPECT_EQ(SQLGradeFamily(DialectFor(kMSSQLServer), "'-'", "Описание"),
            "CASE WHEN CHARINDEX('-', Описание) > 0 THEN SUBSTRING(Описание, 1, CHARINDEX('-', Описание)) WHEN "
            "CHARINDEX(' ', Описание) > 0 THEN SUBSTRING(Описание, 1, CHARINDEX(' ', Описание)) ELSE Описание END");
  // With the blank asked for, the two tests change places. АСБ-10 3х120 then gives "АСБ-10 ",
  // where the hyphen would have given "АСБ-".
  EXPECT_EQ(SQLGradeFamily(DialectFor(kPostgreSQL), "' '", "Описание"),
            "CASE WHEN Position(' ' in Описание) > 0 THEN Substr(Описание, 1, Position(' ' in Описание)) WHEN "
            "Position('-' in Описание) > 0 THEN Substr(Описание, 1, Position('-' in Описание)) ELSE Описание END");
}

// The grades users name are filed under their family, whichever separator
// they have: a wire grade by the blank, else its hyphen (АС-50/8 under
// "АС-"), a cable by the hyphen, else its blank (АВБбШв 4х95 under
// "АВБбШв"), a grade with neither on its own (ВВГ); none under "?".
TEST_F(EquipmentCardsTest, GradesAreFiledUnderTheirFamilyNeverUnderAQuestionMark) {
  // The quoted list serves twice: as the array that is inserted and as the IN condition that keeps
  // the catalogue's other cables out of the tree.
  const QString grades = QStringLiteral("'АСБ-10 3х120', 'АВБбШв 4х95', 'АВБбШв 4х120', 'СИП-3 1х70', 'АС-50/8', "
                                        "'АС-70/11', 'ВВГ'");
  // The ordinality numbers the seven grades from 1, so they take the codes 9001 to 9007.
  Exec(QStringLiteral("INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) SELECT 9000 + n, d FROM "
                      "unnest(ARRAY[%1]) WITH ORDINALITY AS t(d, n)")
           .arg(grades));
  // An expected entry is a family, a bar and its leaves. Nothing after the bar, as in "ВВГ|",
  // means that the grade stands at the top level without children.
  for (const auto& [separator, families] :
       {std::pair{ttsHyphen, QStringList{"АВБбШв |АВБбШв 4х120,АВБбШв 4х95", "АС-|АС-50/8,АС-70/11", "АСБ-|АСБ-10 3х120",
                                         "ВВГ|", "СИП-|СИП-3 1х70"}},
        std::pair{ttsBlank, QStringList{"АВБбШв |АВБбШв 4х120,АВБбШв 4х95", "АС-|АС-50/8,АС-70/11", "АСБ-10 |АСБ-10 3х120",
                                        "ВВГ|", "СИП-3 |СИП-3 1х70"}}}) {
    QTreeWidget tree;
    FillTree(&tree, QStringLiteral("Справочник_кабелей"), QStringLiteral("Код_типа_кабеля"),
             TypeTreeColumns(DialectFor(kPostgreSQL), separator),
             QStringLiteral("Описание IN (%1)").arg(grades));
    QStringList shown;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
      QStringList leaves;
      for (int k = 0; k < tree.topLevelItem(i)->childCount(); ++k) leaves << tree.topLevelItem(i)->child(k)->text(0);
      // Leaves and families are both sorted before the comparison, so the test checks the grouping
      // and does not depend on the order the server returns the rows in.
      leaves.sort();
      shown << tree.topLevelItem(i)->text(0) + u'|' + leaves.join(u',');
    }
    shown.sort();
    EXPECT_EQ(shown, families) << shown.join(QStringLiteral("; ")).toStdString();
  }
}

// The PostgreSQL forms with a number level run on the server.
TEST_F(EquipmentCardsTest, ANumberLevelGroupsTheTypesByRatedValueOnTheServer) {
  // Builds a tree four levels deep: family, voltage, current and type. The columns test above
  // compares the SQL as text, while here PostgreSQL has to accept it and the resulting nodes are
  // checked.
  QTreeWidget tree;
  FillTree(&tree, QStringLiteral("Справочник_токоограничивающих_реакторов"), QStringLiteral("Код_типа_реактора"),
           TypeTreeColumns(DialectFor(kPostgreSQL), ttsHyphen, {{"Unom"}, {"Inom", "'/'"}}));
  QTreeWidgetItem* series = nullptr;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    if (tree.topLevelItem(i)->text(0) == QStringLiteral("РБ-")) series = tree.topLevelItem(i);
  ASSERT_TRUE(series);
  // Both types of the series have the same voltage, so they share the single node РБ-10 and part
  // only at the current below it.
  ASSERT_EQ(series->childCount(), 1);
  EXPECT_EQ(series->child(0)->text(0), QStringLiteral("РБ-10"));
  ASSERT_EQ(series->child(0)->childCount(), 2);
  EXPECT_EQ(series->child(0)->child(0)->text(0), QStringLiteral("РБ-10/1000"));
  // The leaf keeps the catalogue's own description with its hyphens. The slash in the parent's
  // text comes from the step's separator.
  EXPECT_EQ(series->child(0)->child(0)->child(0)->text(0), QStringLiteral("РБ-10-1000"));
}

}  // namespace
}  // namespace tavex
