// The construction, consumer and storage cards, offscreen, on the test
// database; the choosers of other windows answered through the services
// table, the dialogs by handlers that drive their controls with QTest.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "db/types/object_type_settings.h"
#include "objects/typelib/buildings_interfaces.h"
#include "objects/typelib/consumers_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/column_sort.h"
#include "ui/cards/base/item_list_page.h"
#include "ui/cards/cells/busbar_pages.h"
#include "ui/cards/buildings/construction_frm.h"
#include "ui/cards/consumers/consumer_frm.h"
#include "ui/cards/buildings/door_dialog.h"
#include "ui/cards/consumers/static_factor_form.h"
#include "ui/cards/substations/storage_frm.h"
#include "ui/cards/testing/cards_test_support.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

using cards_test::Retype;
using cards_test::TypeText;

// Shared helpers for the card tests. The storage test loads object type settings, and these
// outlive the card window, so they are cleared after each test to keep one test's settings from
// reaching the next.
class BuildingCardsTest : public cards_test::TCardWindowTest {
 protected:
  void TearDown() override {
    TCardWindowTest::TearDown();
    ClearObjectTypeSettings();
  }
  // Name has to be that of a TCustomFloatEdit on the card; the value comes from the control, not
  // from the object or the database.
  static double FloatOf(TTableCard* Card, const char* Name) {
    return dynamic_cast<TCustomFloatEdit*>(Card->Control(QString::fromLatin1(Name)))->Value();
  }
  static QStringList Column0(QTreeWidget* List) {
    QStringList texts;
    for (int i = 0; i < List->topLevelItemCount(); ++i) texts << List->topLevelItem(i)->text(0);
    return texts;
  }
  // Reads the consumer's stored row, so it shows what a save has written and not what the card
  // currently displays.
  QString ConsumerColumn(const char* Name) {
    return Column("Потребитель", "Код_потребителя", Network.value(potConsumer), Name);
  }
};

// --- construction

TEST_F(BuildingCardsTest, ANewConstructionOpensItsListsOnlyOnceStored) {
  ui::ScriptedAnswers answers;
  // One answer is queued, for the message about the missing building type. The second save is
  // expected to go through without a message.
  answers.Answer(ui::mrOk);
  auto* card = dynamic_cast<TPowerConstructionFrm*>(OpenNew(potPowerConstruction));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->DoorsPage()->AddAction()->isEnabled());
  EXPECT_FALSE(card->InsulPage()->AddAction()->isEnabled());
  TypeName(card, QStringLiteral("Здание ТП-2"));
  // Only the name is filled in, so this save is refused. The card turns to page 0, where the type
  // is chosen, and the lists stay closed because the building still has no key to attach doors to.
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип здания "));
  EXPECT_EQ(card->PageControl()->currentIndex(), 0);
  EXPECT_FALSE(Window->Saved());
  ASSERT_TRUE(cards_test::PickByKeys(dynamic_cast<QComboBox*>(card->Control(QStringLiteral("TypeEdit"))),
                                     QStringLiteral("Блочное")));
  card->PageControl()->setCurrentIndex(1);
  // The typed value lies above the edit's upper limit on purpose: 20000 is entered and 10000 is
  // what reaches the database.
  Retype(card->Control(QStringLiteral("HeightEdit")), QStringLiteral("20000"));
  // The number is typed with a decimal comma and read back from the database with a point, so 12,5
  // becomes 12.5.
  Retype(card->Control(QStringLiteral("LengthEdit")), QStringLiteral("12,5"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_TRUE(card->DoorsPage()->AddAction()->isEnabled());
  EXPECT_TRUE(card->InsulPage()->AddAction()->isEnabled());
  // The key is taken after the save, because a building that has just been created has no row to
  // look up before it.
  const int32_t building = dynamic_cast<IPowerConstruction*>(Object.get())->Construction()->Id();
  // The height stops at 10000.
  EXPECT_EQ(Column("Constructions", "ConstructionID", building, "Высота"), QStringLiteral("10000"));
  EXPECT_EQ(Column("Constructions", "ConstructionID", building, "Длина"), QStringLiteral("12.5"));
}

TEST_F(BuildingCardsTest, AConstructionsCommentLengthAndWidthMarkTheCard) {
  // Each name gets a newly opened card whose save button is checked as disabled first, so the mark
  // seen afterwards comes from that one control and not from an earlier pass.
  for (const char* name : {"CommentEdit", "LengthEdit", "WidthEdit"}) {
    auto* card = dynamic_cast<TPowerConstructionFrm*>(OpenStored(potPowerConstruction));
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->SaveButton()->isEnabled()) << name;
    // The comment sits on page 0 and the sizes on page 1; the page is brought to the front before
    // its control is typed into.
    card->PageControl()->setCurrentIndex(QByteArray(name) == "CommentEdit" ? 0 : 1);
    Retype(card->Control(QString::fromLatin1(name)), QStringLiteral("7"));
    EXPECT_TRUE(card->SaveButton()->isEnabled()) << name;
  }
  // This is the card of the last pass, so the only edit it holds is the width of 7. The value
  // checked below relies on WidthEdit staying last in the list.
  auto* card = dynamic_cast<TPowerConstructionFrm*>(Window->Card());
  Save(card);
  ASSERT_TRUE(Window->Saved());
  const int32_t building =
      dynamic_cast<IPowerConstruction*>(Load(Network.value(potPowerConstruction)).get())->Construction()->Id();
  EXPECT_EQ(Column("Constructions", "ConstructionID", building, "Ширина"), QStringLiteral("7"));
}

TEST_F(BuildingCardsTest, ACancelledNewDoorLeavesTheListAndAConfirmedOneIsStoredBeforeTheCardIs) {
  auto* card = dynamic_cast<TPowerConstructionFrm*>(OpenStored(potPowerConstruction));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  TDoorsPage* doors = card->DoorsPage();
  // The building is taken from the card's own object, so DoorCount reports what the card holds in
  // memory, while doorRows counts what the database holds.
  ComPtr<IConstruction> building = dynamic_cast<IPowerConstruction*>(card->DataObj())->Construction();
  auto doorRows = [&] {
    return Scalar(QStringLiteral("SELECT count(*) FROM Дверь_строения WHERE ConstructionID = %1").arg(building->Id()));
  };
  ui::ScriptedAnswers answers;
  // The handler types a name and returns Cancel without pressing the save button, so a door that
  // was partly filled in must not reach the list or the building.
  answers.AnswerDialog([](QDialog& Dialog) {
    Retype(Dialog.findChild<QWidget*>(QStringLiteral("NameEdit")), QStringLiteral("Отменённая"));
    return int(ui::mrCancel);
  });
  doors->AddAction()->trigger();
  EXPECT_EQ(building->DoorCount(), 0);
  EXPECT_EQ(doors->List()->topLevelItemCount(), 0);
  // Here the dialog's own save button is pressed, and the result it leaves is returned. The test
  // therefore passes through the dialog's checks and storing instead of simply claiming that it
  // was accepted.
  answers.AnswerDialog([](QDialog& Dialog) {
    Retype(Dialog.findChild<QWidget*>(QStringLiteral("NameEdit")), QStringLiteral("Ворота"));
    Retype(Dialog.findChild<QWidget*>(QStringLiteral("WidthEdit")), QStringLiteral("3,5"));
    Retype(Dialog.findChild<QWidget*>(QStringLiteral("HeightEdit")), QStringLiteral("4"));
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    return Dialog.result();
  });
  doors->AddAction()->trigger();
  EXPECT_EQ(doorRows(), 1);
  ASSERT_EQ(doors->List()->topLevelItemCount(), 1);
  EXPECT_EQ(doors->List()->topLevelItem(0)->text(0), QStringLiteral("Ворота"));
  EXPECT_EQ(doors->List()->topLevelItem(1 - 1)->text(2), QStringLiteral("4"));
  // The door is already in its table, so the card itself has nothing left to save.
  EXPECT_FALSE(card->SaveButton()->isEnabled());
  // Deleting asks nothing and deletes at once.
  const qsizetype asked = answers.Questions().size();
  // Deletion works on the current item, so the row has to be selected before the action is
  // triggered.
  doors->List()->setCurrentItem(doors->List()->topLevelItem(0));
  doors->DeleteAction()->trigger();
  EXPECT_EQ(doors->List()->topLevelItemCount(), 0);
  EXPECT_EQ(doorRows(), 0);
  EXPECT_EQ(answers.Questions().size(), asked);
  // The door's writes were the user's own: the card's save after them is
  // not refused as another user's change.
  card->PageControl()->setCurrentIndex(0);
  Retype(card->Control(QStringLiteral("CommentEdit")), QStringLiteral("после дверей"));
  Save(card);
  EXPECT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(answers.Questions().size(), asked);
  EXPECT_EQ(Column("Constructions", "ConstructionID", building->Id(), "Примечание"), QStringLiteral("после дверей"));
}

// Another user wrote nothing but the structure's row, or a door: the card's
// save is refused with the offer to read the object again, and "Да" shows
// that user's structure and doors; the save after it keeps them.
TEST_F(BuildingCardsTest, AStructureOrDoorAnotherUserWroteRefusesTheCardsSaveAndTheReloadShowsIt) {
  // One way in which another user's write reaches the building, together with what the card has to
  // show after it has read the object again.
  struct TCase {
    const char* Name;
    const char* Sql;  // %1: the structure's key
    const char* Comment;  // nullptr: as it was
    int Doors;
  };
  const TCase cases[] = {
      {"the structure", "UPDATE Constructions SET Примечание = 'чужое' WHERE ConstructionID = %1", "чужое", 0},
      {"a door", "INSERT INTO Дверь_строения (ConstructionID, Наименование, Ширина, Высота) VALUES (%1, 'Люк', 1, 1)", nullptr,
       1},
  };
  // Both cases run on the same stored building, one after the other, so each pass reads its
  // starting length and comment from the database instead of relying on fixed values.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* card = dynamic_cast<TPowerConstructionFrm*>(OpenStored(potPowerConstruction));
    ASSERT_TRUE(card);
    const int32_t building = dynamic_cast<IPowerConstruction*>(card->DataObj())->Construction()->Id();
    ASSERT_GT(building, 0);
    // These are read before the foreign write. That write touches neither the length nor, in the
    // door case, the comment, so both can serve as the expected values after the reload.
    const QString length = Column("Constructions", "ConstructionID", building, "Длина");
    const QString comment = Column("Constructions", "ConstructionID", building, "coalesce(Примечание, '')");
    Exec(QString::fromUtf8(c.Sql).arg(building));
    card->PageControl()->setCurrentIndex(1);
    // Any length other than the stored one will do, as the card needs an edit of its own to have
    // something to save. With a stored 10 the user types 11.
    Retype(card->Control(QStringLiteral("LengthEdit")), QString::number(length.toInt() + 1));
    ui::ScriptedAnswers answers;
    // The queued Yes accepts the offer to read the object again, which drops the user's own edit
    // along with the refused save.
    answers.Answer(ui::mrYes);
    Save(card);
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("изменён в базе данных другим пользователем")))
        << answers.LastText().toStdString();
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("Прочитать объект из базы данных заново?")));
    EXPECT_FALSE(Window->Saved());
    EXPECT_FALSE(card->Modified());
    // The typed length is gone from the card and was never written to the row: with a stored 10
    // and a typed 11, both places show 10.
    EXPECT_EQ(FloatOf(card, "LengthEdit"), length.toDouble());
    EXPECT_EQ(Column("Constructions", "ConstructionID", building, "Длина"), length);
    card->PageControl()->setCurrentIndex(0);
    // The text is read through the Qt property, so the check does not depend on the exact class of
    // the comment edit.
    EXPECT_EQ(card->Control(QStringLiteral("CommentEdit"))->property("text").toString(),
              c.Comment ? QString::fromUtf8(c.Comment) : comment);
    card->PageControl()->setCurrentIndex(3);
    EXPECT_EQ(card->DoorsPage()->List()->topLevelItemCount(), c.Doors);

    card->PageControl()->setCurrentIndex(1);
    // Two above the stored length differs both from the stored value and from the refused one, so
    // finding it in the row proves that this second save wrote it. From 10 the refused value was
    // 11 and this one is 12, and the next pass starts from 12.
    const QString longer = QString::number(length.toInt() + 2);
    Retype(card->Control(QStringLiteral("LengthEdit")), longer);
    Save(card);
    EXPECT_TRUE(Window->Saved()) << answers.LastText().toStdString();
    EXPECT_EQ(Column("Constructions", "ConstructionID", building, "Длина"), longer);
    // The save after the reload must not remove the other user's door, so the count in the table
    // has to match the one shown in the list.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Дверь_строения WHERE ConstructionID = %1").arg(building)),
              c.Doors);
  }
}

// The door's dialog on an open card writes what the user changed: another
// user's width, changed after the card was read, stays under the user's new
// name; the user's width over another user's newer one is refused in the
// user's words and the dialog stays open, the other user's width kept.
TEST_F(BuildingCardsTest, TheDoorsDialogWritesNothingOverAnotherUsersChangeOfTheDoor) {
  const int32_t building =
      dynamic_cast<IPowerConstruction*>(Load(Network.value(potPowerConstruction)).get())->Construction()->Id();
  ASSERT_GT(building, 0);
  // The door is inserted before the card opens, so the card reads it with a width of 3. The later
  // updates then make the database differ from what the card knows.
  Exec(QStringLiteral("INSERT INTO Дверь_строения (ConstructionID, Наименование, Ширина, Высота) VALUES (%1, 'Ворота', 3, 4)")
           .arg(building));
  auto* card = dynamic_cast<TPowerConstructionFrm*>(OpenStored(potPowerConstruction));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  TDoorsPage* doors = card->DoorsPage();
  ASSERT_EQ(doors->List()->topLevelItemCount(), 1);
  // Returns the name and width from the database as one text, such as Калитка:5, so that one
  // comparison covers both the user's field and the other user's.
  const auto door = [&] {
    return Text(QStringLiteral("SELECT Наименование || ':' || Ширина FROM Дверь_строения WHERE ConstructionID = %1")
                    .arg(building));
  };
  ui::ScriptedAnswers answers;
  // Refused: the message is answered and the dialog, still open, cancelled.
  const auto edit = [&](const char* Control, const QString& Value, bool Refused = false) {
    // The handler is only queued here and runs when the edit action opens the dialog, so it
    // captures its values by copy.
    answers.AnswerDialog([=](QDialog& Dialog) {
      Retype(Dialog.findChild<QWidget*>(QString::fromLatin1(Control)), Value);
      QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
      // A result of 0 after the click means the dialog has not been accepted and is still open;
      // returning it then ends the dialog as cancelled.
      EXPECT_EQ(Dialog.result(), Refused ? 0 : int(QDialog::Accepted));
      return Dialog.result();
    });
    // The message comes up while the dialog's handler is running, so its answer is queued after
    // the dialog's and before the action is triggered.
    if (Refused) answers.Answer(ui::mrOk);
    doors->List()->setCurrentItem(doors->List()->topLevelItem(0));
    doors->EditAction()->trigger();
  };
  // Joins the texts of all the questions asked so far. The list keeps growing, so the check that
  // nothing was refused has to stand before the step that causes a refusal.
  const auto told = [&] {
    QStringList texts;
    for (const auto& q : answers.Questions()) texts << q.Text;
    return texts.join(u'|');
  };
  // The card still knows a width of 3 while the row now holds 5. The user changes only the name,
  // so the two changes do not meet and the row ends as Калитка:5.
  Exec(QStringLiteral("UPDATE Дверь_строения SET Ширина = 5 WHERE ConstructionID = %1").arg(building));
  edit("NameEdit", QStringLiteral("Калитка"));
  EXPECT_FALSE(told().contains(QStringLiteral("другим пользователем"))) << told().toStdString();
  EXPECT_EQ(door(), QStringLiteral("Калитка:5"));

  // Now both sides change the same field: the row holds 6 and the user types 7. The save is
  // refused and 6 stays.
  Exec(QStringLiteral("UPDATE Дверь_строения SET Ширина = 6 WHERE ConstructionID = %1").arg(building));
  edit("WidthEdit", QStringLiteral("7"), true);
  EXPECT_TRUE(told().contains(QStringLiteral("Дверной проём изменён в базе данных другим пользователем")))
      << told().toStdString();
  EXPECT_EQ(door(), QStringLiteral("Калитка:6"));
}

// --- consumer

TEST_F(BuildingCardsTest, TangentAndReactivePowerFollowEachOtherOnlyWithActivePower) {
  auto* card = dynamic_cast<TConsumerFrm*>(OpenStored(potConsumer));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->PageControl()->currentIndex(), 0);
  // The stored consumer opens with the tangent shown but locked, as reactive power is the value
  // being entered.
  EXPECT_DOUBLE_EQ(FloatOf(card, "TgMaxEdit"), 0.5);
  EXPECT_FALSE(card->Control(QStringLiteral("TgMaxEdit"))->isEnabled());
  card->PageControl()->setCurrentIndex(1);
  // The two buttons choose which value is typed and which is computed; the computed one is locked.
  QTest::mouseClick(card->UseTGnomButton(), Qt::LeftButton);
  EXPECT_TRUE(card->Control(QStringLiteral("TgMaxEdit"))->isEnabled());
  EXPECT_FALSE(card->Control(QStringLiteral("QmaxEdit"))->isEnabled());
  Retype(card->Control(QStringLiteral("TgMaxEdit")), QStringLiteral("0,2"));
  // Reactive power is active power times the tangent, so 20 at a tangent of 0.2 corresponds to an
  // active power of 100.
  EXPECT_DOUBLE_EQ(FloatOf(card, "QmaxEdit"), 20);
  // Without active power neither is computed from the other.
  Retype(card->Control(QStringLiteral("PmaxEdit")), QStringLiteral("0"));
  // With zero active power the product would be 0, yet the field keeps its earlier 20: the
  // computation is skipped and the value is not overwritten.
  Retype(card->Control(QStringLiteral("TgMaxEdit")), QStringLiteral("0,7"));
  EXPECT_DOUBLE_EQ(FloatOf(card, "QmaxEdit"), 20);
  QTest::mouseClick(card->UseQnomButton(), Qt::LeftButton);
  Retype(card->Control(QStringLiteral("QmaxEdit")), QStringLiteral("30"));
  // The other direction would divide 30 by zero, so the tangent keeps the 0.7 typed before.
  EXPECT_DOUBLE_EQ(FloatOf(card, "TgMaxEdit"), 0.7);
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // The stored pair is the one typed last, 30 reactive with 0 active, although no tangent fits it.
  EXPECT_EQ(ConsumerColumn("Qnom"), QStringLiteral("30"));
  EXPECT_EQ(ConsumerColumn("Pnom"), QStringLiteral("0"));
}

TEST_F(BuildingCardsTest, PhaseCurrentsWithMinimalLoadOpenTheirPageAndThePowerPageWithoutItStoresZero) {
  ComPtr<IPowerObject> consumer = Load(Network.value(potConsumer));
  // The load model is set and posted through the object before the card opens, so the card meets
  // it as stored data and not as a choice made in its list.
  dynamic_cast<IPowerConsumer*>(consumer.get())->SetLoadModel(lmCurrentMinMax);
  consumer->Post();
  auto* card = dynamic_cast<TConsumerFrm*>(OpenStored(potConsumer));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(1);
  // The notebook has one page for each way of entering the load: index 1 holds the phase currents
  // and index 0 the powers. The minimum fields are enabled because this model includes a minimal
  // load.
  EXPECT_EQ(card->Notebook()->currentIndex(), 1);
  EXPECT_TRUE(card->Control(QStringLiteral("IminAedit"))->isEnabled());
  EXPECT_TRUE(card->Control(QStringLiteral("CosFminEdit"))->isEnabled());
  auto* kind = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("LoadTypeEdit")));
  // Choosing the plain power model turns the notebook to its first page and locks the minimum
  // fields, since this model has no minimal load.
  ASSERT_TRUE(cards_test::PickByKeys(kind, QStringLiteral("Отбор мощности (P, Q)")));
  EXPECT_EQ(card->Notebook()->currentIndex(), 0);
  EXPECT_FALSE(card->Control(QStringLiteral("PminEdit"))->isEnabled());
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // Zero is the stored number of the chosen model, so the row must not keep the model that was
  // posted at the start.
  EXPECT_EQ(ConsumerColumn("Модель_нагрузки"), QStringLiteral("0"));
}

TEST_F(BuildingCardsTest, AnUnchangedSaveKeepsThePointOfConnectionAndACoefficientAloneMarksTheCard) {
  // Read before the card opens, to be compared with the row after a save that changed nothing.
  const QString source = ConsumerColumn("GUID_источника");
  ASSERT_FALSE(source.isEmpty());
  auto* card = dynamic_cast<TConsumerFrm*>(OpenStored(potConsumer));
  ASSERT_TRUE(card);
  const QString shown = dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("PowerSourceEdit")))->text();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("ТП-1[")) || shown.endsWith(QLatin1Char(']'))) << shown.toStdString();
  EXPECT_FALSE(card->SaveButton()->isEnabled());
  // The button is disabled, and a mouse click on it would be ignored, so its handler is called
  // directly. This makes sure that a save without edits leaves the connection as it was.
  card->SaveButtonClick(nullptr);
  EXPECT_EQ(ConsumerColumn("GUID_источника"), source);
  card->PageControl()->setCurrentIndex(1);
  QTest::mouseClick(card->findChild<QCheckBox*>(QStringLiteral("StaticPanel")), Qt::LeftButton);
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  // Reading the fields again takes back the tick just made, and the mark is then cleared by hand,
  // so the next steps start from an unmarked card with the panel off.
  card->ReloadFrame();
  card->SetModified(false);
  EXPECT_FALSE(card->Control(QStringLiteral("ApEdit"))->isEnabled());
  QTest::mouseClick(card->findChild<QCheckBox*>(QStringLiteral("StaticPanel")), Qt::LeftButton);
  // Ticking the panel has marked the card, so the mark is cleared once more. What enables the save
  // button below can then only be the coefficient.
  card->SetModified(false);
  Retype(card->Control(QStringLiteral("CqEdit")), QStringLiteral("1"));
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  // The window opens on the current coefficients and follows their edits;
  // unchecking the panel frees it.
  QTest::mouseClick(card->StaticDiagramButton(), Qt::LeftButton);
  ASSERT_TRUE(card->StaticFactorForm());
  // The window already holds the 1 typed into CqEdit before it was opened, so it starts from the
  // card's present values and not from the stored ones.
  EXPECT_EQ(card->StaticFactorForm()->C2, 1);
  EXPECT_EQ(card->StaticFactorForm()->Unom, 10);
  // Typed while the window is open, to show that an edit reaches it without reopening.
  Retype(card->Control(QStringLiteral("ApEdit")), QStringLiteral("2"));
  EXPECT_EQ(card->StaticFactorForm()->A1, 2);
  QTest::mouseClick(card->findChild<QCheckBox*>(QStringLiteral("StaticPanel")), Qt::LeftButton);
  EXPECT_FALSE(card->StaticFactorForm());
}

TEST_F(BuildingCardsTest, ConsumingObjectsAreLinkedAndUnlinkedAtOnce) {
  const int32_t id = Network.value(potConsumer);
  // Counts this consumer's link rows in the database, which change as soon as the page's actions
  // run and without the card being saved.
  auto links = [&] {
    return Scalar(QStringLiteral("SELECT count(*) FROM ConsumingObjectConsumers WHERE ConsumerID = %1").arg(id));
  };
  QList<int32_t> offered;
  // Stands in for the inventory window: it notes which types it was asked to offer and answers
  // with object 901 as the user's choice.
  Inventory->OnSelectObjectFromInventory = [&](const QList<int32_t>& Types, IPowerObject*) {
    offered = Types;
    return 901;
  };
  auto* card = dynamic_cast<TConsumerFrm*>(OpenStored(potConsumer));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  TItemListPage* page = card->ConsumingObjectsPage();
  page->AddAction()->trigger();
  // The chooser is limited to a single object type, so nothing else can be linked to a consumer
  // here.
  EXPECT_EQ(offered, QList<int32_t>{10145});
  EXPECT_EQ(links(), 1);
  ASSERT_EQ(page->List()->topLevelItemCount(), 1);
  EXPECT_EQ(page->List()->topLevelItem(0)->text(0), QStringLiteral("Дом 1"));
  EXPECT_EQ(page->List()->topLevelItem(0)->text(1), QStringLiteral("Жилой дом"));
  EXPECT_EQ(page->List()->topLevelItem(0)->text(3), QStringLiteral("3"));
  // No answer is queued, because unlinking is expected to ask nothing; the empty question list
  // below confirms it.
  ui::ScriptedAnswers answers;
  page->List()->setCurrentItem(page->List()->topLevelItem(0));
  page->DeleteAction()->trigger();
  EXPECT_EQ(links(), 0);
  EXPECT_EQ(page->List()->topLevelItemCount(), 0);
  EXPECT_TRUE(answers.Questions().isEmpty());

  // A consumer not stored yet adds nothing.
  auto* fresh = dynamic_cast<TConsumerFrm*>(OpenNew(potConsumer, Network.value(potPowerNet)));
  // The inventory handler is still in place and would answer 901 again, so an empty list here is
  // due to the consumer having no key yet.
  fresh->PageControl()->setCurrentIndex(3);
  fresh->ConsumingObjectsPage()->AddAction()->trigger();
  // The count covers the whole table, as the new consumer has no key to filter by. It can be zero
  // because the earlier link was removed above.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM ConsumingObjectConsumers")), 0);
  EXPECT_EQ(fresh->ConsumingObjectsPage()->List()->topLevelItemCount(), 0);
}

TEST_F(BuildingCardsTest, RemarksGoIntoTheObjectAtOnceAndAChosenPointOfConnectionIsStoredByGUID) {
  auto* card = dynamic_cast<TConsumerFrm*>(OpenStored(potConsumer));
  ASSERT_TRUE(card);
  card->RemarksMemo()->setFocus();
  TypeText(card->RemarksMemo(), QStringLiteral("ночная"));
  // The object has the text before any save, because the memo writes to it at each change.
  EXPECT_EQ(card->DataObj()->Comment(), QStringLiteral("ночная"));
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  QList<int32_t> offered;
  // Stands in for the catalogue window: it notes the offered kinds and answers with the network's
  // cell as the chosen point of connection.
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString&, const QList<int32_t>&,
                                         IPowerObject*) {
    offered = Types;
    return Network.value(potCell);
  };
  card->PowerSourceEditButtonClick();
  // The number and order of the offered kinds are both part of the check: the three switches
  // follow the first entry directly and the consumer itself comes last.
  EXPECT_EQ(offered.size(), 20);
  EXPECT_EQ(offered.mid(1, 3), (QList<int32_t>{ObjectKindNumber(potOilSwitch), ObjectKindNumber(potVacuumSwitch),
                                                ObjectKindNumber(potAirSwitch)}));
  EXPECT_EQ(offered.last(), ObjectKindNumber(potConsumer));
  // The edit shows the chosen object's name followed by its type in square brackets.
  EXPECT_EQ(dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("PowerSourceEdit")))->text(),
            QStringLiteral("Яч. 5[") + Load(Network.value(potCell))->ObjectTypeString() + QStringLiteral("]"));
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // The row keeps the cell's GUID and not its numeric key, so the comparison is made with the GUID
  // of the object loaded anew.
  EXPECT_EQ(ConsumerColumn("GUID_источника"), Load(Network.value(potCell))->GUID());
}

// --- storage

TEST_F(BuildingCardsTest, AStorageTakesItsChosenNetAtOnceAndNeedsOne) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  // The storage is created without an owner, which is the state that the save has to refuse.
  Object = Cards->AddObject(ObjectKindNumber(potStorage));
  auto* card = dynamic_cast<TStorageForm*>(Open(Object));
  ASSERT_TRUE(card);
  TypeName(card, QStringLiteral("Склад 2"));
  // The card's own save step is called directly. The name is already given, so the missing net is
  // the first thing it has to report.
  card->PostFrame();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать сети "));
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    return Network.value(potPowerNet);
  };
  // The button is pressed through the edit itself, so the whole path runs: the hooked handler, the
  // catalogue's answer and the write into the object.
  dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("NetEdit")))->PressButton();
  // The owner is set in the object although nothing has been saved, and that in turn marks the
  // card.
  EXPECT_EQ(Object->OwnerID(), Network.value(potPowerNet));
  EXPECT_TRUE(card->SaveButton()->isEnabled());
}

TEST_F(BuildingCardsTest, StorageEquipmentSortsInThreeStatesAndAMountedPieceLeavesIt) {
  const int32_t storage = Network.value(potStorage);
  // Three pieces; the reactor came from the substation.
  QList<int32_t> pieces;
  // The names mix lower and upper case on purpose. By plain character codes the capital Б would
  // come before the small а, so the order expected below shows that sorting ignores case.
  for (auto [type, name] : {std::pair{potShuntReactor, "в реактор"}, std::pair{potCapacitorBank, "Б батарея"},
                            std::pair{potOilInput, "а ввод"}}) {
    if (type == potShuntReactor) {
      // The reactor is posted twice, first under the substation and then under the storage, so
      // that it has a former owner to show. The other pieces are created in the storage directly
      // and have none.
      ComPtr<IPowerObject> moved = Cards->AddObject(ObjectKindNumber(potShuntReactor));
      moved->SetName(QString::fromUtf8(name));
      moved->SetOwnerID(Network.value(potSubStation));
      moved->Post();
      moved->SetOwnerID(storage);
      moved->Post();
      pieces << moved->Id();
      continue;
    }
    ComPtr<IPowerObject> piece = Cards->AddObject(ObjectKindNumber(type));
    piece->SetName(QString::fromUtf8(name));
    piece->SetOwnerID(storage);
    piece->Post();
    pieces << piece->Id();
  }
  // A storage may hold reactors, capacitor banks and bushings.
  Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES (12, 'Склад'), "
                      "(66, 'Реактор'), (68, 'Батарея'), (106, 'Ввод') ON CONFLICT DO NOTHING"));
  // Each pair allows one kind of piece inside a storage, by type numbers: 12 is the storage, and
  // 66, 68 and 106 are the reactor, the bank and the bushing.
  Exec(QStringLiteral("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта) VALUES "
                      "(12, 66), (12, 68), (12, 106) ON CONFLICT DO NOTHING"));
  // The settings are read after the rows are inserted and before the card opens, so the card works
  // with the permitted kinds given above.
  LoadObjectTypeSettings();
  auto* card = dynamic_cast<TStorageForm*>(OpenStored(potStorage));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(1);
  QTreeWidget* list = card->ObjectsList();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // Before any click the list keeps the order in which the pieces were created, which is also the
  // order the third click has to bring back.
  EXPECT_EQ(Column0(list), (QStringList{"в реактор", "Б батарея", "а ввод"}));
  // Column 1 names the former owner: filled for the moved reactor, empty for the bank that was
  // created in place.
  const QString former = list->topLevelItem(0)->text(1);
  EXPECT_FALSE(former.isEmpty());
  EXPECT_TRUE(list->topLevelItem(1)->text(1).isEmpty());
  // Clicks the header just inside the left edge of the first column, far enough from its border
  // not to start a resize.
  auto click = [&] {
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 5, 5));
  };
  click();
  // The clicks run through ascending (1), descending (-1) and unsorted (0). The descending order
  // happens to equal the original one here, so the state is checked along with the texts.
  EXPECT_EQ(Column0(list), (QStringList{"а ввод", "Б батарея", "в реактор"}));
  EXPECT_EQ(card->Sorting().State(0), 1);
  click();
  EXPECT_EQ(Column0(list), (QStringList{"в реактор", "Б батарея", "а ввод"}));
  EXPECT_EQ(card->Sorting().State(0), -1);
  click();
  EXPECT_EQ(card->Sorting().State(0), 0);
  EXPECT_EQ(Column0(list), (QStringList{"в реактор", "Б батарея", "а ввод"}));

  // A cancelled type chooser adds nothing.
  QList<PowerObjectTypesConstants> offered;
  Catalogue->OnSelectObjectTypeFromList = [&](const QList<PowerObjectTypesConstants>& Types, const QString&) {
    offered = Types;
    // An unknown type is the chooser's answer when the user cancels, so no piece may be created
    // from it.
    return potUnknown;
  };
  QTest::mouseClick(card->AddButton(), Qt::LeftButton);
  EXPECT_EQ(list->topLevelItemCount(), 3);
  EXPECT_TRUE(offered.contains(potShuntReactor)) << offered.size();

  // Mounting the capacitor bank under the substation.
  EXPECT_FALSE(card->MountButton()->isEnabled());
  // With the sorting back at its unsorted state, row 1 is the capacitor bank, which is also
  // pieces[1] in the check below.
  list->setCurrentItem(list->topLevelItem(1));
  EXPECT_TRUE(card->MountButton()->isEnabled());
  PowerObjectTypesConstants askedFor = potUnknown;
  Catalogue->OnSelectOwnerObjectType = [&](PowerObjectTypesConstants Type) {
    askedFor = Type;
    // The substation is given as the new owner. The chooser was asked by the type of the selected
    // piece, so that fitting owners can be offered.
    return Network.value(potSubStation);
  };
  QTest::mouseClick(card->MountButton(), Qt::LeftButton);
  EXPECT_EQ(askedFor, potCapacitorBank);
  // The new owner is already in the database although the card was not saved, so mounting stores
  // the piece by itself.
  EXPECT_EQ(Column("Объект", "Код_объекта", pieces[1], "Код_объекта_владельца"),
            QString::number(Network.value(potSubStation)));
  // The mounted bank now belongs to the substation and leaves the list, while the other two pieces
  // keep their order.
  EXPECT_EQ(Column0(list), (QStringList{"в реактор", "а ввод"}));
}

}  // namespace
}  // namespace tavex
