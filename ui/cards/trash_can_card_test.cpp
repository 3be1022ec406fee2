// The trash can card, offscreen, on the test database: the list of what was
// moved into the can, restoring, deleting and the stoppable emptying.

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/column_sort.h"
#include "ui/cards/testing/cards_test_support.h"
#include "ui/cards/trash_can_frm.h"

namespace tavex {
namespace {

// Deletes an object's rows for good; OnDelete runs after each call.
class TTrashInfoSystem : public cards_test::TCardsInfoSystem {
 public:
  // Counts the call before deciding anything, so refused calls count too. An id equal to Refuse
  // returns false with its rows untouched. Otherwise the history rows go first and the object
  // second, and the result is true only if both statements ran.
  bool DeleteObject(int32_t ObjectID, bool Silent) override {
    ++Calls;
    SilentCalls += Silent ? 1 : 0;
    bool done = Refuse != ObjectID;
    if (done) {
      QSqlQuery q(testing::Database());
      done = q.exec(QStringLiteral("DELETE FROM История_изменения_владельца WHERE Код_объекта = %1").arg(ObjectID)) &&
             q.exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1").arg(ObjectID));
    }
    // Runs for refused calls as well, and after the rows are gone. A hook that throws therefore
    // makes the call fail for the caller although the object has already left the database.
    if (OnDelete) OnDelete(Calls);
    return done;
  }
  int Calls = 0;
  int SilentCalls = 0;
  // The id to refuse. The default 0 matches none of the objects made here, as stored ids are
  // positive.
  int32_t Refuse = 0;
  std::function<void(int)> OnDelete;
};

// Fixture with one power net to own things and one trash can. Each test first fills the can
// through Trashed() and then opens the card, because the card reads its rows when it loads.
class TrashCanCardTest : public cards_test::TCardsTest {
 protected:
  void SetUp() override {
    TCardsTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked here
    // before the fixture is used.
    if (HasFatalFailure()) return;
    // Trash, Cards and Info all refer to the same object. Trash keeps the concrete type, which
    // gives the tests its counters and hooks.
    Trash = MakeComObject<TTrashInfoSystem>();
    Cards = Trash;
    Info = Cards;
    Net = AddUnder(potPowerNet, 0, QStringLiteral("Сеть 1"));
    AddTrashCanFixture(*Cards, Network);
    Can = Network.value(potTrashCan);
  }
  void TearDown() override {
    // The window goes before the base fixture is torn down, since its card may still hold a
    // selected object.
    Window.reset();
    TCardsTest::TearDown();
  }
  int32_t AddUnder(PowerObjectTypesConstants Type, int32_t Owner, const QString& Name) {
    ComPtr<IPowerObject> o = Cards->AddObject(ObjectKindNumber(Type));
    o->SetName(Name);
    o->SetOwnerID(Owner);
    o->Post();
    return o->Id();
  }
  // A storage made under Owner and then moved into the can.
  int32_t Trashed(const QString& Name, int32_t Owner = 0) {
    // Two posts are needed: the first stores the object under its real owner, the second changes
    // the owner to the can. That change is what the card later shows as former owner and date. An
    // Owner of 0 stands for Net.
    const int32_t id = AddUnder(potStorage, Owner ? Owner : Net, Name);
    ComPtr<IPowerObject> o = Cards->ObjectByID(id);
    o->SetOwnerID(Can);
    o->Post();
    return id;
  }
  TTrashCanForm* OpenCan() {
    Window = std::make_unique<cards_test::TCardWindow>();
    // EXPECT is used because ASSERT cannot return from a function with a result. The cast gives
    // null when the window shows another kind of card, so callers assert on the pointer.
    EXPECT_TRUE(Window->OpenOn(*Cards, Cards->ObjectByID(Can)));
    return dynamic_cast<TTrashCanForm*>(Window->Card());
  }
  static QStringList Captions(QTreeWidget* List, int Column = 0) {
    QStringList texts;
    for (int i = 0; i < List->topLevelItemCount(); ++i) texts << List->topLevelItem(i)->text(Column);
    return texts;
  }
  static void Select(TTrashCanForm* Card, const QString& Caption) {
    QTreeWidget* list = Card->ObjectsList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(0) == Caption) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        // A real click on the viewport, so that the selection runs through the card's own signal
        // handlers instead of being set from outside.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        return;
      }
    ADD_FAILURE() << "no row " << Caption.toStdString();
  }
  // Reads the stored owner from the table, so a change that exists only in memory does not pass.
  int32_t OwnerOf(int32_t Id) { return Column("Объект", "Код_объекта", Id, "Код_объекта_владельца").toInt(); }

  ComPtr<TTrashInfoSystem> Trash;
  TFixtureNetwork Network;
  int32_t Net = 0;
  int32_t Can = 0;
  std::unique_ptr<cards_test::TCardWindow> Window;
};

TEST_F(TrashCanCardTest, AnEmptyCanShowsNothingToClear) {
  TTrashCanForm* card = OpenCan();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("0"));
  EXPECT_FALSE(card->ClearBtn()->isEnabled());
  EXPECT_FALSE(card->RestoreAction()->isEnabled());
  EXPECT_FALSE(card->DeleteAction()->isEnabled());
}

TEST_F(TrashCanCardTest, ListsFormerOwnerAndDateAndSortsInThreeStates) {
  // Neither the order of creation nor plain character codes give the expected result: lower-case
  // "а" has a higher code than "Б" and "В", so "а, Б, В" comes out only if case is ignored.
  const int32_t b = Trashed(QStringLiteral("Б склад"));
  const int32_t a = Trashed(QStringLiteral("а склад"));
  const int32_t c = Trashed(QStringLiteral("В склад"));
  TTrashCanForm* card = OpenCan();
  ASSERT_TRUE(card);
  QTreeWidget* list = card->ObjectsList();
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("3"));
  EXPECT_TRUE(card->ClearBtn()->isEnabled());
  EXPECT_EQ(Captions(list, 1), (QStringList{"Сеть 1", "Сеть 1", "Сеть 1"}));
  // The date depends on when the test runs, so only its presence is checked.
  for (const QString& date : Captions(list, 2)) EXPECT_FALSE(date.isEmpty());
  auto click = [&](int Column) {
    QHeaderView* header = list->header();
    // Aims 5 pixels inside the section. The section position serves as a viewport position only
    // while the list is not scrolled sideways.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(Column) + 5, 5));
  };
  click(0);
  EXPECT_EQ(Captions(list), (QStringList{"а склад", "Б склад", "В склад"}));
  click(0);
  EXPECT_EQ(Captions(list), (QStringList{"В склад", "Б склад", "а склад"}));
  // The third click on the same column leaves the sorted states: ascending, descending, then 0 for
  // unsorted.
  click(0);
  EXPECT_EQ(card->Sorting().State(0), 0);
  // Unsorted, the rows follow their ids.
  QList<int32_t> ids;
  for (int i = 0; i < list->topLevelItemCount(); ++i) ids << list->topLevelItem(i)->data(0, Qt::UserRole).toInt();
  QList<int32_t> sorted{a, b, c};
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(ids, sorted);

  Select(card, QStringLiteral("Б склад"));
  EXPECT_TRUE(card->RestoreAction()->isEnabled());
  ASSERT_TRUE(card->SelectedObject());
  EXPECT_EQ(card->SelectedObject()->Id(), b);
}

TEST_F(TrashCanCardTest, RestoresToTheFormerOwnerOrAChosenOneWhenItIsGone) {
  const int32_t kept = Trashed(QStringLiteral("Склад 1"));
  const int32_t gone = AddUnder(potPowerNet, 0, QStringLiteral("Сеть 2"));
  const int32_t orphan = Trashed(QStringLiteral("Склад 2"), gone);
  const int32_t other = AddUnder(potPowerNet, 0, QStringLiteral("Сеть 3"));
  // Plain SQL removes the net without the info system taking part, so the orphan's former owner
  // can no longer be found when it is restored.
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1").arg(gone));
  TTrashCanForm* card = OpenCan();
  ASSERT_TRUE(card);

  Select(card, QStringLiteral("Склад 1"));
  card->RestoreAction()->trigger();
  EXPECT_EQ(OwnerOf(kept), Net);
  EXPECT_EQ(Captions(card->ObjectsList()), QStringList{"Склад 2"});
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("1"));

  // Stays potUnknown until the owner picker is called, which lets the test tell a declined
  // question from a picker that was opened.
  PowerObjectTypesConstants askedFor = potUnknown;
  Catalogue->OnSelectOwnerObjectType = [&](PowerObjectTypesConstants Type) {
    askedFor = Type;
    return other;
  };
  {
    // Declining the question leaves the object where it is.
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrNo);
    Select(card, QStringLiteral("Склад 2"));
    card->RestoreAction()->trigger();
    EXPECT_TRUE(answers.LastText().startsWith(QStringLiteral("Бывший владелец удален из базы.")));
    EXPECT_EQ(OwnerOf(orphan), Can);
    EXPECT_EQ(askedFor, potUnknown);
  }
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  // No new selection is needed: declining returned before the row was touched, so "Склад 2" is
  // still the selected object.
  card->RestoreAction()->trigger();
  EXPECT_EQ(askedFor, potStorage);
  EXPECT_EQ(OwnerOf(orphan), other);
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("0"));
  EXPECT_FALSE(card->ClearBtn()->isEnabled());
}

TEST_F(TrashCanCardTest, DeletesTheSelectedObjectOnlyWhenTheSystemDoes) {
  const int32_t refused = Trashed(QStringLiteral("Склад 1"));
  Trashed(QStringLiteral("Склад 2"));
  Trash->Refuse = refused;
  TTrashCanForm* card = OpenCan();
  ASSERT_TRUE(card);
  Select(card, QStringLiteral("Склад 1"));
  // The key goes to the list itself, where the card's event filter turns it into a deletion.
  QTest::keyClick(card->ObjectsList(), Qt::Key_Delete);
  EXPECT_EQ(Trash->Calls, 1);
  EXPECT_EQ(Captions(card->ObjectsList()).size(), 2);
  Select(card, QStringLiteral("Склад 2"));
  card->DeleteAction()->trigger();
  // Neither the key nor the action asks for a silent deletion; only emptying the can does.
  EXPECT_EQ(Trash->SilentCalls, 0);
  EXPECT_EQ(Captions(card->ObjectsList()), QStringList{"Склад 1"});
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("1"));
}

TEST_F(TrashCanCardTest, EmptyingStopsWhenAskedAndIsDeclinable) {
  for (int i = 1; i <= 10; ++i) Trashed(QStringLiteral("Склад %1").arg(i));
  TTrashCanForm* card = OpenCan();
  ASSERT_TRUE(card);
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrNo);
    QTest::mouseClick(card->ClearBtn(), Qt::LeftButton);
    EXPECT_EQ(Trash->Calls, 0);
  }
  // The stop button is clicked from the event queue the loop processes.
  Trash->OnDelete = [&](int Calls) {
    // The click is queued during the third deletion and delivered when the loop next processes
    // messages. The loop then ends after 3 of 10 objects, which leaves 7.
    if (Calls == 3) QTimer::singleShot(0, card->StopButton(), [card] {
        QTest::mouseClick(card->StopButton(), Qt::LeftButton);
      });
  };
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  QTest::mouseClick(card->ClearBtn(), Qt::LeftButton);
  EXPECT_EQ(Trash->Calls, 3);
  EXPECT_EQ(Trash->SilentCalls, 3);
  EXPECT_EQ(card->ObjectsList()->topLevelItemCount(), 7);
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("7"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта_владельца = %1").arg(Can)), 7);
  // isHidden() looks at the button's own flag, so the check does not depend on whether the window
  // is on screen.
  EXPECT_TRUE(card->StopButton()->isHidden());
  EXPECT_FALSE(card->ClearBtn()->isHidden());

  // A deletion that throws is skipped; the rest go on.
  Trash->OnDelete = [](int Calls) {
    // Calls goes on from 3, so the second run makes calls 4 to 10 and the throw hits its second
    // object. That object's rows were deleted before the hook ran, which is why the count still
    // ends at 0.
    if (Calls == 5) throw std::runtime_error("refused");
  };
  answers.Answer(ui::mrYes);
  QTest::mouseClick(card->ClearBtn(), Qt::LeftButton);
  EXPECT_EQ(Trash->Calls, 10);
  EXPECT_EQ(card->ObjCountLabel()->text(), QStringLiteral("0"));
}

}  // namespace
}  // namespace tavex
