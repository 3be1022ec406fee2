// The door opening dialog over a door of a stored construction.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "objects/typelib/buildings_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/buildings/door_dialog.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::TypeText;

// NewDoor must run before Doors in a test: it fills Building, whose id the count query uses.
class DoorDialogTest : public cards_test::TCardWindowTest {
 protected:
  // Answers a door added to the building's record but not yet stored, so Doors() stays 0 until the
  // dialog is confirmed. The result is null when the construction has no building part.
  ComPtr<IPowerDoor> NewDoor() {
    Construction = Cards->AddObject(ObjectKindNumber(potPowerConstruction));
    Construction->SetName(QStringLiteral("ЗРУ"));
    Construction->SetOwnerID(Network.value(potSubStation));
    // The building part is made with a new construction and stored with it.
    Building = dynamic_cast<IPowerConstruction*>(Construction.get())->Construction();
    Construction->Post();
    return Building ? Building->AddDoor() : ComPtr<IPowerDoor>();
  }
  // Counts rows in the database rather than doors in the building's record, which shows whether a
  // door was really written.
  int Doors() {
    return Scalar(QStringLiteral("SELECT count(*) FROM Дверь_строения WHERE ConstructionID = %1").arg(Building->Id()));
  }
  ComPtr<IPowerObject> Construction;
  ComPtr<IConstruction> Building;
};

TEST_F(DoorDialogTest, NameWidthAndHeightAreCheckedInThisOrderAndAConfirmedDoorIsStored) {
  ComPtr<IPowerDoor> door = NewDoor();
  ASSERT_TRUE(door);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& Dialog) {
    auto ok = [&] { QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("SaveButton")), Qt::LeftButton); };
    auto type = [&](const char* Name, const QString& Text) {
      QWidget* edit = Dialog.findChild<QWidget*>(QString::fromLatin1(Name));
      edit->setFocus();
      // Ctrl+A selects what the edit already holds, so the typed text replaces it instead of being
      // added to it.
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      TypeText(edit, Text);
    };
    // Each click comes with one more field filled: the first stops at the name, the second at the
    // width, the third at the height, and the fourth closes the dialog.
    ok();
    type("NameEdit", QStringLiteral("Ворота"));
    ok();
    type("WidthEdit", QStringLiteral("3"));
    ok();
    type("HeightEdit", QStringLiteral("4"));
    ok();
    EXPECT_FALSE(Dialog.isVisible());
    return int(ui::mrOk);
  });
  // One answer for each of the three refusals shown while the dialog is open.
  answers.Answer(ui::mrOk).Answer(ui::mrOk).Answer(ui::mrOk);
  EXPECT_TRUE(EditDoor(door.get()));
  QStringList asked;
  for (const ui::TQuestion& q : answers.Questions()) asked << q.Text;
  // The first recorded question is the dialog itself; mid(1) leaves the three messages in the
  // order they came.
  EXPECT_EQ(asked.mid(1), (QStringList{"Необходимо указать наименование двери", "Необходимо указать ширину двери",
                                       "Необходимо указать высоту двери"}));
  EXPECT_EQ(Doors(), 1);
  EXPECT_EQ(door->Width(), 3);
}

TEST_F(DoorDialogTest, CancelLeavesTheDoorAsItWas) {
  ComPtr<IPowerDoor> door = NewDoor();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& Dialog) {
    QWidget* edit = Dialog.findChild<QWidget*>(QStringLiteral("NameEdit"));
    edit->setFocus();
    TypeText(edit, QStringLiteral("Дверь"));
    return int(ui::mrCancel);
  });
  // The text was typed but not confirmed, so the door's name must still be empty and no row
  // written.
  EXPECT_FALSE(EditDoor(door.get()));
  EXPECT_EQ(door->DoorName(), QString());
  EXPECT_EQ(Doors(), 0);
}

}  // namespace
}  // namespace tavex
