// The transfer window on a substation fixture: the parts and destinations
// per kind, the type rule of the destination, and moving all or nothing.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>

#include "platform/ui/scripted_answers.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/transfer_form.h"

namespace tavex {
namespace {

using namespace catalogue;

// Fixture with one switchgear holding two sections: three cells sit in the first section, none in
// the second, and one cell belongs to the switchgear directly. The tests drive the form through
// its widgets and then read the owners back from the database.
class TransferFormTest : public catalogue_test::TCatalogueTest {
 protected:
  void SetUp() override {
    TCatalogueTest::SetUp();
    // A fatal assertion in the base SetUp() only leaves that function, so without this check the
    // inserts below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    // Lets type 55 stand directly under type 50, the pair OwnCell relies on. The row goes in
    // before LoadObjectTypeSettings() so that the load can pick it up.
    Exec(QStringLiteral("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, "
                        "Представлять_папкой) VALUES (50, 55, false)"));
    LoadObjectTypeSettings();
    BuildNetwork();
    Switchgear = Row(50, Station1, QStringLiteral("РУ-10"), 1);
    SectionA = Row(54, Switchgear, QStringLiteral("С1"), 1);
    SectionB = Row(54, Switchgear, QStringLiteral("С2"), 2);
    for (int i = 1; i <= 3; ++i) CellsA << Row(55, SectionA, QStringLiteral("Я%1").arg(i), i);
    OwnCell = Row(55, Switchgear, QStringLiteral("Я-своя"), 9);
  }
  static QStringList Texts(QTreeWidget* List) {
    QStringList texts;
    for (int i = 0; i < List->topLevelItemCount(); ++i) texts << List->topLevelItem(i)->text(0);
    return texts;
  }
  // Walks the whole tree depth first, collapsed branches included, and returns the first node
  // carrying the id, or nullptr when there is none.
  static QTreeWidgetItem* Find(QTreeWidget* Tree, int Id) {
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
      if (NodeData(*it) == Id) return *it;
    return nullptr;
  }
  void MoveAllToNew(TTransferFrm& Form) {
    Form.OldListView()->selectAll();
    Form.ToNewButtonClick();
  }
  // Reads the stored owner by SQL, so a check does not depend on what the form or its objects hold
  // in memory.
  int Owner(int Id) {
    return Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(Id));
  }
  int Switchgear = 0, SectionA = 0, SectionB = 0, OwnCell = 0;
  QList<int> CellsA;
};

TEST_F(TransferFormTest, ASwitchgearListsItsSectionsCellsThenItsOwnAndMovesThemAll) {
  TTransferFrm form(Info->ObjectByID(Switchgear));
  EXPECT_EQ(form.TypeEdit()->count(), 2);
  EXPECT_EQ(form.OldListView()->topLevelItemCount(), 0);
  // The lists stay empty until a kind is picked; index 0 gives the cells and index 1 the sections.
  form.TypeEdit()->setCurrentIndex(0);
  EXPECT_EQ(form.TypeID(), potCell);
  EXPECT_EQ(Texts(form.OldListView()), (QStringList{QStringLiteral("Я1 [С1]"), QStringLiteral("Я2 [С1]"),
                                                    QStringLiteral("Я3 [С1]"), QStringLiteral("Я-своя")}));
  // The trash can first, then the switchgear's owner with its switchgears and their sections.
  EXPECT_EQ(NodeData(form.DestEdit()->topLevelItem(0)), TrashCan);
  QTreeWidgetItem* sectionB = Find(form.DestEdit(), SectionB);
  ASSERT_TRUE(sectionB);

  // Three cells of section 1 to section 2: all stored.
  for (int i = 0; i < 3; ++i) form.OldListView()->topLevelItem(i)->setSelected(true);
  // Rows 0 to 2 are Я1 to Я3. Я-своя in row 3 is not selected, so three parts go over.
  form.ToNewButtonClick();
  EXPECT_EQ(Texts(form.NewListView()).size(), 3);
  form.DestEdit()->setCurrentItem(sectionB);
  form.MoveButtonClick();
  for (int cell : CellsA) EXPECT_EQ(Owner(cell), SectionB);
  EXPECT_EQ(form.NewListView()->topLevelItemCount(), 0);
}

TEST_F(TransferFormTest, ARefusedPartStaysListedAndTheOthersMove) {
  TTransferFrm form(Info->ObjectByID(Switchgear));
  form.TypeEdit()->setCurrentIndex(1);
  EXPECT_EQ(Texts(form.OldListView()), (QStringList{QStringLiteral("С1"), QStringLiteral("С2")}));
  MoveAllToNew(form);
  // A section cannot go under itself: the object model refuses it.
  ui::ScriptedAnswers answers;
  // Queued before the click that raises the message; one part is refused, so one answer is enough.
  answers.Answer(ui::mrOk);
  QTreeWidgetItem* switchgear = Find(form.DestEdit(), Switchgear);
  ASSERT_TRUE(switchgear);
  // Another switchgear of the station takes them.
  const int other = Row(50, Station1, QStringLiteral("РУ-6"), 2);
  // РУ-6 was added after the form had filled its tree. Going to index 0 and back makes two real
  // changes, whereas setting index 1 again would signal nothing.
  form.TypeEdit()->setCurrentIndex(0);
  form.TypeEdit()->setCurrentIndex(1);
  MoveAllToNew(form);
  QTreeWidgetItem* target = Find(form.DestEdit(), other);
  ASSERT_TRUE(target);
  // The refusal comes from the object model when a part is its own target's owner.
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(SectionA).arg(other));
  // РУ-6 now belongs to С1 in the database, so putting С1 under it would close a loop: С1, РУ-6,
  // С1. С2 is outside that chain and can move.
  form.DestEdit()->setCurrentItem(target);
  form.MoveButtonClick();
  EXPECT_EQ(Owner(SectionA), Switchgear);
  EXPECT_EQ(Owner(SectionB), other);
  EXPECT_EQ(Texts(form.NewListView()), QStringList{QStringLiteral("С1")});
  EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Невозможно установить владельцем объекта")));
}

TEST_F(TransferFormTest, ACellRefusesTheTrashCanAndAnEmptyListWritesNothing) {
  const int equipment = Row(31, CellsA[0], QStringLiteral("Оборудование"), 1);
  TTransferFrm form(Info->ObjectByID(CellsA[0]));
  EXPECT_FALSE(form.TypeEdit()->isEnabled());
  EXPECT_EQ(Texts(form.OldListView()), QStringList{QStringLiteral("Оборудование")});
  ui::ScriptedAnswers answers;
  // Two of the clicks below end in a message: the one without a destination and the one on the
  // trash can.
  answers.Answer(ui::mrOk).Answer(ui::mrOk);
  form.MoveButtonClick();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать наименование "));
  MoveAllToNew(form);
  form.DestEdit()->setCurrentItem(form.DestEdit()->topLevelItem(0));
  // The trash can passes as a choice here; the refusal comes only from MoveButtonClick(), so the
  // two checks are separate.
  EXPECT_TRUE(form.DestinationAllowed(form.DestEdit()->currentItem()));
  form.MoveButtonClick();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Выбран не подходящий для переноса тип объекта "));
  EXPECT_EQ(Owner(equipment), CellsA[0]);
  // Onto another cell it moves.
  form.DestEdit()->setCurrentItem(Find(form.DestEdit(), CellsA[1]));
  form.MoveButtonClick();
  EXPECT_EQ(Owner(equipment), CellsA[1]);
  // Nothing left to move: nothing is written.
  form.MoveButtonClick();
  EXPECT_EQ(Owner(equipment), CellsA[1]);
}

}  // namespace
}  // namespace tavex
