// Several users on one server, each a client of its own
// (testing/several_users.h): the harness itself, a catalogue's snapshot
// written after another user's edit, and the order numbers of siblings
// saved at once.
#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <limits>
#include <utility>

#include "db/module/work_module.h"
#include "db/types/object_kinds.h"
#include "objects/model/simple_power_object.h"
#include "platform/data/connection.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "testing/catalogue_fixture.h"
#include "testing/pg_proxy.h"
#include "testing/printers.h"
#include "testing/several_users.h"
#include "testing/tree_invariants.h"
#include "ui/cards/card_hosting.h"
#include "ui/catalogue/test_support.h"

namespace tavex {
namespace several_users_test {

// Each client makes a support under the line, waits for the others, saves
// it and gives back its key; the second step is refused on purpose by
// client 0, and client 1 reports an error.
TAVEX_USER_CLIENT(SupportPerClient) {
  ComPtr<IPowerObject> o = Client.Info().AddObject(ObjectKindNumber(potSupport));
  o->SetOwnerID(Client.Argument(QStringLiteral("line")).toInt());
  o->SetName(QStringLiteral("Опора клиента %1").arg(Client.Index()));
  Client.Barrier();
  Client.Outcome([&] {
    o->Post();
    return QString::number(o->Id());
  });
  Client.Barrier();
  if (Client.Index() == 0) Client.Refused(QStringLiteral("отказ"));
  if (Client.Index() == 1) Client.Error(QStringLiteral("ошибка"));
}

// Another user's save of one object: its name, or its owner.
TAVEX_USER_CLIENT(EditObject) {
  ComPtr<IPowerObject> o = Client.Info().ObjectByID(Client.Argument(QStringLiteral("id")).toInt());
  const QString name = Client.Argument(QStringLiteral("name"));
  const QString owner = Client.Argument(QStringLiteral("owner"));
  Client.Outcome([&] {
    if (!name.isEmpty()) o->SetName(name);
    if (!owner.isEmpty()) o->SetOwnerID(owner.toInt());
    o->Post();
    return o->Name();
  });
}

// Another user deletes an object, as the catalogue's delete does.
TAVEX_USER_CLIENT(DeleteObject) {
  const int id = Client.Argument(QStringLiteral("id")).toInt();
  Client.Outcome([&] {
    if (!Client.Info().DeleteObject(id, true)) throw Exception(QStringLiteral("не удалён"));
    return QString::number(id);
  });
}

// Another user renames each object of the list.
TAVEX_USER_CLIENT(RenameEach) {
  for (const QString& id : Client.Argument(QStringLiteral("ids")).split(u',')) {
    Client.Outcome([&] {
      ComPtr<IPowerObject> o = Client.Info().ObjectByID(id.toInt());
      o->SetName(o->Name() + QStringLiteral(" (2)"));
      o->Post();
      return id;
    });
  }
}

// Each client adds Count supports to the line, all clients at once.
TAVEX_USER_CLIENT(AddSupports) {
  const int line = Client.Argument(QStringLiteral("line")).toInt();
  const int count = Client.Argument(QStringLiteral("count")).toInt();
  Client.Barrier();
  for (int i = 0; i < count; ++i) {
    ComPtr<IPowerObject> o = Client.Info().AddObject(ObjectKindNumber(potSupport));
    o->SetOwnerID(line);
    o->SetName(QStringLiteral("Опора %1-%2").arg(Client.Index()).arg(i));
    Client.Outcome([&] {
      o->Post();
      return QString::number(o->Number());
    });
  }
}

// Each client gives its object of the list the number given, as a card
// does, waits for the others and saves.
TAVEX_USER_CLIENT(NumberEach) {
  const QStringList ids = Client.Argument(QStringLiteral("ids")).split(u',');
  // One number for all, or one each.
  const QStringList numbers = Client.Argument(QStringLiteral("numbers")).split(u',', Qt::SkipEmptyParts);
  ComPtr<IPowerObject> o = Client.Info().ObjectByID(ids.value(Client.Index()).toInt());
  o->SetNumber(numbers.value(Client.Index(), Client.Argument(QStringLiteral("number"))).toInt());
  Client.Barrier();
  Client.Outcome([&] {
    o->Post();
    return QString::number(o->Number());
  });
}

// While the window asks its first question (the user thinks it over),
// Meanwhile runs: what another user does then; the answers come from the
// scripted ones.
class TMeanwhile final : public ui::TUiService {
 public:
  TMeanwhile(ui::ScriptedAnswers& Answers, std::function<void()> Meanwhile)
      : FAnswers(Answers), FMeanwhile(std::move(Meanwhile)) {
    FPrevious = ui::SetUiService(this);
  }
  ~TMeanwhile() override { ui::SetUiService(FPrevious); }
  int MessageBox(const ui::TQuestion& Question) override {
    if (FMeanwhile) std::exchange(FMeanwhile, nullptr)();
    return FAnswers.MessageBox(Question);
  }
  int ExecModal(QDialog& Dialog, const ui::TQuestion& Question) override {
    if (FMeanwhile) std::exchange(FMeanwhile, nullptr)();
    return FAnswers.ExecModal(Dialog, Question);
  }
  QStringList FileDialog(ui::TQuestionKind Kind, const ui::TFileDialogOptions& Options) override {
    return FAnswers.FileDialog(Kind, Options);
  }
  QAction* PopupMenu(QMenu& Menu, const QPoint& At) override { return FAnswers.PopupMenu(Menu, At); }
  void SetBusyCursor(bool Busy) override { FAnswers.SetBusyCursor(Busy); }
  void ProcessEvents() override { FAnswers.ProcessEvents(); }
  bool StartDetached(const QString& Program, const QStringList& Arguments) override {
    return FAnswers.StartDetached(Program, Arguments);
  }
  QString FindExecutable(const QString& Program) override { return FAnswers.FindExecutable(Program); }

 private:
  ui::ScriptedAnswers& FAnswers;
  std::function<void()> FMeanwhile;
  ui::TUiService* FPrevious = nullptr;
};

class SeveralUsersTest : public catalogue_test::TCatalogueTest {
 protected:
  void TearDown() override {
    Window.reset();
    Roots.clear();
    TCatalogueTest::TearDown();
  }
  // The catalogue of user 1 on the net, opened down to the substations.
  QTreeWidgetItem* OpenStations() {
    Roots.push_back(std::make_unique<TSimplePowerObject>(Net));
    Roots.back()->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
    Window = std::make_unique<TObjectDataForm>();
    Window->MakeCard = [](PowerObjectTypesConstants, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
      return std::make_unique<catalogue_test::TNameCard>(Owner);
    };
    Window->Prepare({Roots.back().get()}, false, -1);
    Window->show();
    QTreeWidgetItem* net = Window->ObjTreeView()->topLevelItem(0);
    net->setExpanded(true);
    for (int i = 0; i < net->childCount(); ++i)
      if (net->child(i)->text(0) == QStringLiteral("Подстанции")) {
        net->child(i)->setExpanded(true);
        return net->child(i);
      }
    return nullptr;
  }
  static QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const QString& Text) {
    for (int i = 0; Parent && i < Parent->childCount(); ++i)
      if (Parent->child(i)->text(0) == Text) return Parent->child(i);
    return nullptr;
  }
  // User 2 saves the object with the arguments given.
  static testing::TUserOutcome OtherUserSaves(int Id, const QString& Key, const QString& Value) {
    testing::TSeveralUsers user(QStringLiteral("EditObject"), 1);
    user.Argument(QStringLiteral("id"), QString::number(Id)).Argument(Key, Value);
    const std::vector<testing::TUserOutcome> out = user.Run();
    return out.empty() ? testing::TUserOutcome{} : out.front();
  }
  // The catalogue of user 1 on the net.
  void OpenNet() {
    Roots.push_back(std::make_unique<TSimplePowerObject>(Net));
    Roots.back()->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
    Window = std::make_unique<TObjectDataForm>();
    Window->MakeCard = [](PowerObjectTypesConstants, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
      return std::make_unique<catalogue_test::TNameCard>(Owner);
    };
    Window->Prepare({Roots.back().get()}, false, -1);
    Window->show();
  }
  // The node of object Id in user 1's catalogue, opening the tree down to it.
  QTreeWidgetItem* Reveal(int Id) {
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* Node) -> QTreeWidgetItem* {
      if (NodeData(Node) == Id && !IsFolderImage(NodeImage(Node))) return Node;
      Node->setExpanded(true);
      for (int i = 0; i < Node->childCount(); ++i)
        if (QTreeWidgetItem* found = find(Node->child(i))) return found;
      return nullptr;
    };
    return find(Window->ObjTreeView()->topLevelItem(0));
  }
  // User 1 drags Source onto Target in the catalogue and confirms.
  void Drag(QTreeWidgetItem* Source, QTreeWidgetItem* Target) {
    Window->ObjTreeView()->StartDragNode(Source);
    EXPECT_TRUE(Window->DragAccepts(Target));
    Window->DropOn(Target, false);
    Window->ObjTreeView()->EndDrag();
  }
  // A line of the net with supports numbered 0 ... Count - 1 ("Опора 0" ...).
  int LineWithSupports(const QString& Name, int Count, QList<int>* Supports = nullptr) {
    const int line = Row(8, Net, Name, 4 + FLines++);
    for (int i = 0; i < Count; ++i) {
      const int support = Row(31, line, QStringLiteral("Опора %1").arg(i), i);
      if (i == 0) Exec(QStringLiteral("UPDATE Объект SET Порядковый_номер = 0 WHERE Код_объекта = %1").arg(support));
      if (Supports) *Supports << support;
    }
    return line;
  }
  // The supports of the line by number: "number:name ...".
  QString Numbers(int Line) {
    return Text(QStringLiteral("SELECT string_agg(Порядковый_номер || ':' || Наименование, ' ' ORDER BY "
                               "Порядковый_номер, Код_объекта) FROM Объект WHERE Код_объекта_владельца = %1")
                    .arg(Line));
  }
  QString Name(int Id) { return Text(QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(Id)); }
  int Owner(int Id) { return Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(Id)); }

  // The stored tree keeps the invariants several users' work must keep.
  static void ExpectTreeSound() {
    const QStringList broken = testing::BrokenTreeInvariants(testing::Database());
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
  }

  std::vector<std::unique_ptr<TSimplePowerObject>> Roots;
  std::unique_ptr<TObjectDataForm> Window;
  int FLines = 0;
};

TEST_F(SeveralUsersTest, ClientsOfTheirOwnMeetAtBarriersAndReportEachOutcome) {
  BuildNetwork();
  testing::TSeveralUsers users(QStringLiteral("SupportPerClient"), 8);
  users.Argument(QStringLiteral("line"), QString::number(Line));
  std::vector<int> stored;
  users.AtBarrier([&](int Number) {
    // At the first barrier nothing is saved yet; at the second all is.
    stored.push_back(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_типа_объекта = 31")));
    // Every client waits on a session of its own.
    EXPECT_GE(Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity "
                                    "WHERE datname = current_database() AND pid <> pg_backend_pid()")),
              8)
        << "barrier " << Number;
  });
  const std::vector<testing::TUserOutcome> out = users.Run();
  EXPECT_EQ(stored, (std::vector<int>{0, 8}));
  ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 8) << testing::DescribeOutcomes(out);
  QSet<QString> keys;
  for (const testing::TUserOutcome& o : out)
    if (o.Kind == testing::TUserOutcome::Saved) keys.insert(o.Value);
  EXPECT_EQ(keys.size(), 8);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_типа_объекта = 31 AND Код_объекта_владельца = %1")
                       .arg(Line)),
            8);
  ASSERT_EQ(out.size(), 10u) << testing::DescribeOutcomes(out);
  EXPECT_EQ(out[1].Kind, testing::TUserOutcome::Refused);
  EXPECT_EQ(out[1].Message, QStringLiteral("отказ"));
  EXPECT_EQ(out[3].Kind, testing::TUserOutcome::Error);
  EXPECT_EQ(out[3].Message, QStringLiteral("ошибка"));
}

}  // namespace several_users_test
}  // namespace tavex

namespace tavex {
namespace several_users_test {

// User 1 moves the substation to the trash can from the catalogue; while
// the window asks whether to, user 2 renames it: the move lands, the name
// stays.
TEST_F(SeveralUsersTest, AMoveToTheTrashCanOfAStaleSnapshotKeepsAnotherUsersRename) {
  BuildNetwork();
  QTreeWidgetItem* stations = OpenStations();
  ASSERT_TRUE(Child(stations, QStringLiteral("ПС-2")));
  Window->ObjTreeView()->setCurrentItem(Child(stations, QStringLiteral("ПС-2")));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  testing::TUserOutcome renamed;
  {
    TMeanwhile meanwhile(answers, [&] {
      renamed = OtherUserSaves(Station2, QStringLiteral("name"), QStringLiteral("ПС-2 новая"));
    });
    Window->MoveSelectedToTrashCan();
  }
  ASSERT_EQ(renamed.Kind, testing::TUserOutcome::Saved) << renamed.Message.toStdString();
  EXPECT_EQ(Owner(Station2), TrashCan);
  EXPECT_EQ(Name(Station2), QStringLiteral("ПС-2 новая"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = %1").arg(Station2)), 1);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// The same snapshot's status change (what the catalogue's designed-status
// command writes) keeps the rename too.
TEST_F(SeveralUsersTest, AStatusChangeOfAStaleSnapshotKeepsAnotherUsersRename) {
  BuildNetwork();
  TSimplePowerObject snapshot(Station1);
  const testing::TUserOutcome renamed = OtherUserSaves(Station1, QStringLiteral("name"), QStringLiteral("ПС-1 новая"));
  ASSERT_EQ(renamed.Kind, testing::TUserOutcome::Saved) << renamed.Message.toStdString();
  const int audit = Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи = %1").arg(Station1));
  snapshot.SetIsDesigned(true);
  snapshot.Post();
  EXPECT_EQ(Name(Station1), QStringLiteral("ПС-1 новая"));
  EXPECT_EQ(Text(QStringLiteral("SELECT В_проекте FROM Объект WHERE Код_объекта = %1").arg(Station1)), QStringLiteral("true"));
  EXPECT_EQ(Owner(Station1), Net);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи = %1").arg(Station1)), audit + 1);
  // The snapshot shows the row as stored now.
  EXPECT_EQ(snapshot.Name(), QStringLiteral("ПС-1 новая"));
}

// While user 1's window asks, user 2 moves the substation to another net:
// user 1's move is refused in the user's words, and the other move stays.
TEST_F(SeveralUsersTest, AMoveToTheTrashCanOfAnObjectAnotherUserMovedIsRefused) {
  BuildNetwork();
  const int net2 = Row(1000, 0, QStringLiteral("Сеть 2"), 2);
  QTreeWidgetItem* stations = OpenStations();
  Window->ObjTreeView()->setCurrentItem(Child(stations, QStringLiteral("ПС-2")));
  const int history = Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  answers.Answer(ui::mrOk);
  testing::TUserOutcome moved;
  {
    TMeanwhile meanwhile(answers,
                         [&] { moved = OtherUserSaves(Station2, QStringLiteral("owner"), QString::number(net2)); });
    Window->MoveSelectedToTrashCan();
  }
  ASSERT_EQ(moved.Kind, testing::TUserOutcome::Saved) << moved.Message.toStdString();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("изменён в базе данных другим пользователем")))
      << answers.LastText().toStdString();
  EXPECT_EQ(Owner(Station2), net2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца")), history + 1);
}

// One user moves support 8 of a line numbered 0-9 to another line from the
// catalogue: the supports left behind close up from 8 (9 becomes 8), and
// the moved one takes the next number among the target line's supports,
// whether that line is empty or holds one.
TEST_F(SeveralUsersTest, ACatalogueMoveClosesUpTheOldOwnersNumbersFromTheNumberTheObjectHad) {
  BuildNetwork();
  for (const int held : {0, 1}) {
    SCOPED_TRACE(held);
    QList<int> supports;
    const int from = LineWithSupports(QStringLiteral("ВЛ-из-%1").arg(held), 10, &supports);
    const int to = LineWithSupports(QStringLiteral("ВЛ-в-%1").arg(held), held);
    OpenNet();
    QTreeWidgetItem* source = Reveal(supports[8]);
    QTreeWidgetItem* target = Reveal(to);
    ASSERT_TRUE(source && target);
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(ui::mrYes);
    Drag(source, target);
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
    EXPECT_EQ(Owner(supports[8]), to);
    EXPECT_EQ(Numbers(from), QStringLiteral("0:Опора 0 1:Опора 1 2:Опора 2 3:Опора 3 4:Опора 4 5:Опора 5 6:Опора 6 "
                                            "7:Опора 7 8:Опора 9"));
    EXPECT_EQ(Numbers(to), held == 0 ? QStringLiteral("0:Опора 8") : QStringLiteral("0:Опора 0 1:Опора 8"));
    Window.reset();
  }
  ExpectTreeSound();
}

// While user 1's catalogue asks whether to move support 8, user 2 renames
// it, or deletes the target line: the move is refused in the user's words,
// and the support keeps its owner and its number, its siblings theirs.
TEST_F(SeveralUsersTest, ACatalogueMoveRefusedLeavesTheNumberAsItWas) {
  BuildNetwork();
  struct TCase {
    const char* Meanwhile;
    const char* Told;
  };
  for (const TCase& c : {TCase{"rename", "изменён в базе данных другим пользователем"},
                         TCase{"delete", "Объект-владелец удалён другим пользователем"}}) {
    SCOPED_TRACE(c.Meanwhile);
    QList<int> supports;
    const QString tag = QString::fromUtf8(c.Meanwhile);
    const int from = LineWithSupports(QStringLiteral("ВЛ-из-") + tag, 10, &supports);
    const int to = LineWithSupports(QStringLiteral("ВЛ-в-") + tag, 0);
    const QString before = Numbers(from);
    const int history = Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца"));
    OpenNet();
    QTreeWidgetItem* source = Reveal(supports[8]);
    QTreeWidgetItem* target = Reveal(to);
    ASSERT_TRUE(source && target);
    ui::ScriptedAnswers answers;
    answers.AnswerDialog(ui::mrYes);
    answers.Answer(ui::mrOk);
    testing::TUserOutcome other;
    {
      TMeanwhile meanwhile(answers, [&] {
        if (tag == QStringLiteral("rename")) {
          other = OtherUserSaves(supports[8], QStringLiteral("name"), QStringLiteral("Опора 8 (2)"));
        } else {
          testing::TSeveralUsers user(QStringLiteral("DeleteObject"), 1);
          user.Argument(QStringLiteral("id"), QString::number(to));
          const std::vector<testing::TUserOutcome> out = user.Run();
          if (!out.empty()) other = out.front();
        }
      });
      Drag(source, target);
    }
    ASSERT_EQ(other.Kind, testing::TUserOutcome::Saved) << other.Message.toStdString();
    EXPECT_TRUE(answers.LastText().contains(QString::fromUtf8(c.Told))) << answers.LastText().toStdString();
    EXPECT_EQ(Owner(supports[8]), from);
    EXPECT_EQ(Numbers(from), tag == QStringLiteral("rename") ? QString(before).replace(QStringLiteral("8:Опора 8"),
                                                                                        QStringLiteral("8:Опора 8 (2)"))
                                                             : before);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца")), history);
    Window.reset();
  }
  ExpectTreeSound();
}

// User 1's catalogue shows a line's supports 0-9; user 2 deletes support 3
// (the ones after it close up). User 1 then moves "Опора 5" up a place in
// the catalogue it had open: the two supports swap the numbers they hold
// now, and no two supports of the line share a number.
TEST_F(SeveralUsersTest, AMoveUpInACatalogueOpenAcrossAnotherUsersDeleteSwapsTheStoredNumbers) {
  BuildNetwork();
  QList<int> supports;
  const int line = LineWithSupports(QStringLiteral("ВЛ-порядок"), 10, &supports);
  OpenNet();
  QTreeWidgetItem* node = Reveal(supports[5]);
  ASSERT_TRUE(node);
  testing::TSeveralUsers user(QStringLiteral("DeleteObject"), 1);
  user.Argument(QStringLiteral("id"), QString::number(supports[3]));
  const std::vector<testing::TUserOutcome> out = user.Run();
  ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 1) << testing::DescribeOutcomes(out);
  ASSERT_EQ(Numbers(line), QStringLiteral("0:Опора 0 1:Опора 1 2:Опора 2 3:Опора 4 4:Опора 5 5:Опора 6 6:Опора 7 "
                                          "7:Опора 8 8:Опора 9"));
  Window->ObjTreeView()->setCurrentItem(node);
  ui::ScriptedAnswers answers;
  Window->MoveSelected(true);
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 0 1:Опора 1 2:Опора 2 3:Опора 5 4:Опора 4 5:Опора 6 6:Опора 7 "
                                          "7:Опора 8 8:Опора 9"));
  ExpectTreeSound();
}

// Eight users add supports to one line at once: every support gets a number
// of its own, as one user alone gives them.
TEST_F(SeveralUsersTest, SiblingsSavedAtOnceByEightUsersGetNumbersOfTheirOwn) {
  BuildNetwork();
  constexpr int kClients = 8, kEach = 12;
  testing::TSeveralUsers users(QStringLiteral("AddSupports"), kClients);
  users.Argument(QStringLiteral("line"), QString::number(Line)).Argument(QStringLiteral("count"), QString::number(kEach));
  const std::vector<testing::TUserOutcome> out = users.Run();
  ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), kClients * kEach) << testing::DescribeOutcomes(out);
  const QString where = QStringLiteral(" FROM Объект WHERE Код_типа_объекта = 31 AND Код_объекта_владельца = %1").arg(Line);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*)") + where), kClients * kEach);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(DISTINCT Порядковый_номер)") + where), kClients * kEach);
  // What each user was told is what is stored.
  QSet<QString> told;
  for (const testing::TUserOutcome& o : out) told.insert(o.Value);
  EXPECT_EQ(told.size(), kClients * kEach);
}

// Two users each give another support of one line the number a third one
// holds, at once, as a card does: the numbers are written by the saves,
// one after the other under the line's lock, and the support that held the
// number takes the one the other had, so no two supports share a number.
// A save refused (another user renamed the support meanwhile) leaves the
// stored number as it was.
TEST_F(SeveralUsersTest, TwoUsersNumberingSiblingsAtOnceLeaveNoTwoOnOneNumber) {
  BuildNetwork();
  QList<int> supports;
  const int line = LineWithSupports(QStringLiteral("ВЛ-номера"), 10, &supports);
  testing::TSeveralUsers users(QStringLiteral("NumberEach"), 2);
  users.Argument(QStringLiteral("ids"), QStringLiteral("%1,%2").arg(supports[2]).arg(supports[7]))
      .Argument(QStringLiteral("number"), QStringLiteral("5"));
  const std::vector<testing::TUserOutcome> out = users.Run();
  ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 2) << testing::DescribeOutcomes(out);
  const QString where = QStringLiteral(" FROM Объект WHERE Код_объекта_владельца = %1").arg(line);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(DISTINCT Порядковый_номер)") + where), 10) << Numbers(line).toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*)") + where + QStringLiteral(" AND Порядковый_номер = 5 AND "
                                                                              "Код_объекта IN (%1, %2)")
                                                                   .arg(supports[2])
                                                                   .arg(supports[7])),
            1)
      << Numbers(line).toStdString();
  // The support that gave its number up has an audit row of it.
  EXPECT_GE(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи = %1")
                       .arg(supports[5])),
            1);
  ExpectTreeSound();

  const QString before = Numbers(line);
  ComPtr<IPowerObject> card = Info->ObjectByID(supports[0]);
  ASSERT_TRUE(card);
  card->SetNumber(8);
  const testing::TUserOutcome other = OtherUserSaves(supports[0], QStringLiteral("name"), QStringLiteral("Опора 0 (2)"));
  ASSERT_EQ(other.Kind, testing::TUserOutcome::Saved) << other.Message.toStdString();
  EXPECT_THROW(card->Post(), EPowerObjectChanged);
  EXPECT_EQ(Numbers(line), QString(before).replace(QStringLiteral("0:Опора 0 "), QStringLiteral("0:Опора 0 (2) ")));
}

// Two users at once swap two supports the other way round (the first to 2,
// the second to 1): whichever saves first swaps both, the other's copy is
// then refused as changed (its card offers to read it again), and the two
// end on distinct numbers, each with an audit row.
TEST_F(SeveralUsersTest, TwoUsersSwappingTwoSiblingsAtOnceEndWithDistinctNumbersAndOneRefused) {
  BuildNetwork();
  QList<int> supports;
  const int line = LineWithSupports(QStringLiteral("ВЛ-обмен"), 4, &supports);
  const auto audits = [&](int Id) {
    return Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи = %1").arg(Id));
  };
  const int before1 = audits(supports[1]), before2 = audits(supports[2]);
  testing::TSeveralUsers users(QStringLiteral("NumberEach"), 2);
  users.Argument(QStringLiteral("ids"), QStringLiteral("%1,%2").arg(supports[1]).arg(supports[2]))
      .Argument(QStringLiteral("numbers"), QStringLiteral("2,1"));
  const std::vector<testing::TUserOutcome> out = users.Run();
  EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 1) << testing::DescribeOutcomes(out);
  EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Refused), 1) << testing::DescribeOutcomes(out);
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 0 1:Опора 2 2:Опора 1 3:Опора 3"));
  EXPECT_GT(audits(supports[1]), before1);
  EXPECT_GT(audits(supports[2]), before2);
  ExpectTreeSound();
}

// A number set on a support that another user moves to another line
// meanwhile: the save is refused as changed, and neither line's numbers
// are touched by it. A number and a move in one save: the move's number
// among the new owner's children, the old owner's closed up.
TEST_F(SeveralUsersTest, ANumberSetOnASupportAnotherUserMovedIsRefusedAndANumberWithAMoveIsTheMoves) {
  BuildNetwork();
  QList<int> supports, others;
  const int line = LineWithSupports(QStringLiteral("ВЛ-откуда"), 4, &supports);
  const int other = LineWithSupports(QStringLiteral("ВЛ-куда"), 2, &others);
  ComPtr<IPowerObject> card = Info->ObjectByID(supports[1]);
  ASSERT_TRUE(card);
  card->SetNumber(3);
  const testing::TUserOutcome moved = OtherUserSaves(supports[1], QStringLiteral("owner"), QString::number(other));
  ASSERT_EQ(moved.Kind, testing::TUserOutcome::Saved) << moved.Message.toStdString();
  EXPECT_THROW(card->Post(), EPowerObjectChanged);
  EXPECT_EQ(Owner(supports[1]), other);
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 0 1:Опора 2 2:Опора 3"));
  EXPECT_EQ(Numbers(other), QStringLiteral("0:Опора 0 1:Опора 1 2:Опора 1"));

  ComPtr<IPowerObject> both = Info->ObjectByID(supports[2]);
  ASSERT_TRUE(both);
  both->SetNumber(0);
  both->SetOwnerID(other);
  EXPECT_NO_THROW(both->Post());
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 0 1:Опора 3"));
  EXPECT_EQ(Numbers(other), QStringLiteral("0:Опора 0 1:Опора 1 2:Опора 1 3:Опора 2"));
  EXPECT_EQ(both->Number(), 3);
  ExpectTreeSound();
}

// A consumer numbers its meters, motors and the like in one list, and a
// consumer nested in it in a list of its own: a number set on a meter is
// given up by the child of the meters' list that held it, whatever its
// type, and never by the nested consumer of the other list.
TEST_F(SeveralUsersTest, ANumberSetInAConsumersSharedListSwapsWithinThatListOnly) {
  BuildNetwork();
  const int consumer = Row(1001, Net, QStringLiteral("ЭПУ"), 7);
  const int meter = Row(90, consumer, QStringLiteral("Счётчик"), 0);
  const int motor = Row(1004, consumer, QStringLiteral("Двигатель"), 1);
  const int third = Row(60, consumer, QStringLiteral("Третий"), 2);
  const int nested = Row(1001, consumer, QStringLiteral("ЭПУ вложенное"), 2);
  Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (%1)").arg(meter));
  Exec(QStringLiteral("INSERT INTO Измерительный_прибор (Код_прибора) VALUES (%1)").arg(meter));
  ComPtr<IPowerObject> card = Info->ObjectByID(meter);
  ASSERT_TRUE(card);
  ASSERT_EQ(card->Id(), meter);
  card->SetNumber(2);
  EXPECT_NO_THROW(card->Post());
  const auto number = [&](int Id) {
    return Scalar(QStringLiteral("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1").arg(Id));
  };
  EXPECT_EQ(number(meter), 2);
  EXPECT_EQ(number(third), 0);
  EXPECT_EQ(number(motor), 1);
  EXPECT_EQ(number(nested), 2);
}

// A number of ten digits (up to the integer's limit) is refused by the
// save, the stored numbers as they were; nine digits are taken, and a new
// sibling and a rename under the owner save afterwards (the next number is
// never beyond the integer).
TEST_F(SeveralUsersTest, ANumberOfTenDigitsIsRefusedAndLaterSavesUnderTheOwnerGoOn) {
  BuildNetwork();
  QList<int> supports;
  const int line = LineWithSupports(QStringLiteral("ВЛ-предел"), 3, &supports);
  const QString before = Numbers(line);
  ComPtr<IPowerObject> card = Info->ObjectByID(supports[1]);
  ASSERT_TRUE(card);
  for (const int32_t number : {std::numeric_limits<int32_t>::max(), 1'000'000'000}) {
    card->SetNumber(number);
    QString message;
    try {
      card->Post();
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Порядковый номер %1 больше наибольшего возможного (999999999)").arg(number)))
        << number << ": " << message.toStdString();
    EXPECT_EQ(Numbers(line), before);
  }
  card->SetNumber(999'999'999);
  EXPECT_NO_THROW(card->Post());
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 0 2:Опора 2 999999999:Опора 1"));
  ComPtr<IPowerObject> added = Info->AddObject(ObjectKindNumber(potSupport));
  added->SetOwnerID(line);
  added->SetName(QStringLiteral("Опора 3"));
  EXPECT_NO_THROW(added->Post());
  EXPECT_EQ(added->Number(), 1'000'000'000);
  ComPtr<IPowerObject> renamed = Info->ObjectByID(supports[2]);
  renamed->SetName(QStringLiteral("Опора 2 (2)"));
  EXPECT_NO_THROW(renamed->Post());
  ExpectTreeSound();
}

// A card's save whose commit reached the server but whose answer was lost
// with the link: the card says the object may be stored, not that nothing
// was written.
TEST_F(SeveralUsersTest, ACardsSaveWhoseCommitAnswerIsLostSaysItMayBeStored) {
  BuildNetwork();
  testing::TPgProxy proxy;
  ASSERT_TRUE(testing::Reconnect(*Info, proxy.ConnectionString()));
  ComPtr<IPowerObject> support = Info->AddObject(ObjectKindNumber(potSupport));
  support->SetOwnerID(Line);
  support->SetName(QStringLiteral("Опора 7"));
  proxy.LoseNextCommitReply();
  QString reason;
  try {
    support->Post();
  } catch (const Exception& e) {
    const QString message = e.Message();
    reason = PostFailureReason(&message, &e, nullptr);
  }
  EXPECT_TRUE(reason.startsWith(QStringLiteral("Связь с сервером потеряна при записи: объект \"Опора 7\" мог быть сохранён")))
      << reason.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Наименование = 'Опора 7'")), 1);
  EXPECT_TRUE(testing::Reconnect(*Info, testing::AdoConnectionString()));
}

// The move into the trash can ("Удалить объект...") takes one statement
// per step: the chain with the object's depth, the locks (which read the
// rows as held), the close-up of the old owner's numbers, the new number,
// and the history, the row and its audit row together; every record of the
// move is there.
TEST_F(SeveralUsersTest, AMoveToTheTrashCanTakesAStatementPerStepAndKeepsEveryRecord) {
  BuildNetwork();
  QList<int> supports;
  const int line = LineWithSupports(QStringLiteral("ВЛ-в-корзину"), 4, &supports);
  const int audit = Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND "
                                          "Код_записи = %1")
                               .arg(supports[1]));
  TSimplePowerObject support(supports[1]);
  support.SetOwnerID(TrashCan);
  QStringList statements;
  DBWorkModule->ADOConnection()->OnStatement = [&](const QString& Sql) { statements << Sql; };
  support.Post();
  DBWorkModule->ADOConnection()->OnStatement = nullptr;
  // BEGIN and COMMIT with them.
  EXPECT_LE(statements.size(), 7) << statements.join(u'\n').toStdString();
  EXPECT_EQ(Owner(supports[1]), TrashCan);
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 0 1:Опора 2 2:Опора 3"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = %1 AND "
                                  "Код_бывшего_владельца = %2")
                       .arg(supports[1])
                       .arg(line)),
            1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи = %1")
                       .arg(supports[1])),
            audit + 1);
  EXPECT_EQ(support.Number(), Scalar(QStringLiteral("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1")
                                         .arg(supports[1])));
  ExpectTreeSound();
}

// A move into the trash can whose commit's answer is lost: the user is
// told it may be stored, and the same command again is not refused as
// another user's move: its own audit row is found, and nothing is moved or
// closed up twice.
TEST_F(SeveralUsersTest, AMoveToTheTrashCanWhoseCommitAnswerIsLostIsNotRefusedWhenRepeated) {
  BuildNetwork();
  QList<int> supports;
  const int line = LineWithSupports(QStringLiteral("ВЛ-потеря"), 3, &supports);
  testing::TPgProxy proxy;
  ASSERT_TRUE(testing::Reconnect(*Info, proxy.ConnectionString()));
  TSimplePowerObject support(supports[0]);
  support.SetOwnerID(TrashCan);
  proxy.LoseNextCommitReply();
  QString told;
  try {
    support.Post();
  } catch (const Exception& e) {
    told = e.Message();
  }
  ASSERT_EQ(proxy.LostReplies(), 1);
  EXPECT_TRUE(told.contains(QStringLiteral("мог быть сохранён"))) << told.toStdString();
  ASSERT_EQ(Owner(supports[0]), TrashCan);
  // As the catalogue does: the owner shown again, then the command repeated.
  support.SetOwnerID(line);
  support.SetOwnerID(TrashCan);
  try {
    support.Post();
  } catch (const Exception& e) {
    ADD_FAILURE() << "repeating the move was refused: " << e.Message().toStdString();
  }
  EXPECT_EQ(Owner(supports[0]), TrashCan);
  EXPECT_EQ(support.OwnerID(), TrashCan);
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 1 1:Опора 2"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = %1")
                       .arg(supports[0])),
            1);
  EXPECT_TRUE(testing::Reconnect(*Info, testing::AdoConnectionString()));
}

// A move into the trash can and a card's rename whose COMMIT never reached
// the server (the link broke just before it): each user is told it may be
// stored, nothing is; the same command again does the move (or the rename)
// once, with its records, and is not refused as another user's change.
TEST_F(SeveralUsersTest, ASaveWhoseCommitNeverLandedIsDoneOnceWhenRepeated) {
  BuildNetwork();
  QList<int> supports;
  const int line = LineWithSupports(QStringLiteral("ВЛ-не-дошло"), 3, &supports);
  testing::TPgProxy proxy;
  ASSERT_TRUE(testing::Reconnect(*Info, proxy.ConnectionString()));
  auto post = [](const std::function<void()>& Save) {
    QString told;
    try {
      Save();
    } catch (const Exception& e) {
      told = e.Message();
    }
    return told;
  };
  TSimplePowerObject support(supports[0]);
  support.SetOwnerID(TrashCan);
  proxy.LoseNextCommit();
  QString told = post([&] { support.Post(); });
  ASSERT_EQ(proxy.LostReplies(), 1);
  EXPECT_TRUE(told.contains(QStringLiteral("мог быть сохранён"))) << told.toStdString();
  ASSERT_EQ(Owner(supports[0]), line);
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 0 1:Опора 1 2:Опора 2"));
  support.SetOwnerID(line);
  support.SetOwnerID(TrashCan);
  told = post([&] { support.Post(); });
  EXPECT_TRUE(told.isEmpty()) << "repeating the move: " << told.toStdString();
  EXPECT_EQ(Owner(supports[0]), TrashCan);
  EXPECT_EQ(Numbers(line), QStringLiteral("0:Опора 1 1:Опора 2"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = %1")
                       .arg(supports[0])),
            1);

  ComPtr<IPowerObject> card = Info->ObjectByID(supports[1]);
  ASSERT_TRUE(card);
  card->SetName(QStringLiteral("Опора 1 (2)"));
  proxy.LoseNextCommit();
  told = post([&] { card->Post(); });
  ASSERT_EQ(proxy.LostReplies(), 2);
  EXPECT_EQ(Name(supports[1]), QStringLiteral("Опора 1"));
  told = post([&] { card->Post(); });
  EXPECT_TRUE(told.isEmpty()) << "repeating the card's save: " << told.toStdString();
  EXPECT_EQ(Name(supports[1]), QStringLiteral("Опора 1 (2)"));
  EXPECT_TRUE(testing::Reconnect(*Info, testing::AdoConnectionString()));
  ExpectTreeSound();
}

// Every kind's save checks the version its copy read: another user saves
// an object of each kind of the kinds' table; this user's stale copy is
// refused in the user's words, and the other user's save stays.
TEST_F(SeveralUsersTest, EveryKindsSaveOfAStaleCopyIsRefusedAndTheOtherUsersSaveStays) {
  std::vector<std::pair<PowerObjectTypesConstants, ComPtr<IPowerObject>>> copies;
  QStringList ids, unsaved;
  int kinds = 0;
  ForEveryKind([&](const TObjectKind& Kind) {
    ++kinds;
    try {
      ComPtr<IPowerObject> o = Info->AddObject(ObjectKindNumber(Kind.Code));
      if (!o) throw Exception(QStringLiteral("no class"));
      o->SetName(QStringLiteral("Вид %1").arg(ObjectKindNumber(Kind.Code)));
      o->Post();
      copies.emplace_back(Kind.Code, o);
      ids << QString::number(o->Id());
    } catch (const std::exception&) {
      unsaved << QString::number(ObjectKindNumber(Kind.Code));
    }
  });
  // Every kind stores alone, with no owner: none escapes the list.
  ASSERT_TRUE(unsaved.isEmpty()) << "not saved: " << unsaved.join(u',').toStdString();
  ASSERT_EQ(int(copies.size()), kinds);
  testing::TSeveralUsers user(QStringLiteral("RenameEach"), 1);
  user.Argument(QStringLiteral("ids"), ids.join(u','));
  const std::vector<testing::TUserOutcome> out = user.Run();
  ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), int(copies.size())) << testing::DescribeOutcomes(out);
  QStringList overwritten;
  for (auto& [code, o] : copies) {
    o->SetName(QStringLiteral("Вид %1 (1)").arg(ObjectKindNumber(code)));
    bool refused = false;
    try {
      o->Post();
    } catch (const EPowerObjectChanged& e) {
      refused = e.Message().contains(QStringLiteral("изменён в базе данных другим пользователем"));
    } catch (const std::exception&) {
    }
    if (!refused || Name(o->Id()) != QStringLiteral("Вид %1 (2)").arg(ObjectKindNumber(code)))
      overwritten << QString::number(ObjectKindNumber(code));
  }
  EXPECT_TRUE(overwritten.isEmpty()) << "kinds whose stale save was not refused: " << overwritten.join(u',').toStdString();
}

}  // namespace several_users_test
}  // namespace tavex
