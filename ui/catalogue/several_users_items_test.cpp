// The rows that hang on an object (defects, works, measures, fittings,
// insulators, buses) with several users on one server, each a client of its
// own (testing/several_users.h): saved under an object another user deletes,
// deleted with their object, edited by two users at once; and a save whose
// dictionary record another user deleted meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "db/types/type_codes.h"
#include "objects/rows/rows.h"
#include "objects/typelib/buildings_interfaces.h"
#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/works/work_statements.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "testing/catalogue_fixture.h"
#include "testing/other_session.h"
#include "testing/pg_proxy.h"
#include "testing/several_users.h"
#include "testing/tree_invariants.h"

namespace tavex {
namespace several_users_items_test {

int ArgumentInt(const testing::TUserClient& Client, const char* Name) {
  return Client.Argument(QString::fromLatin1(Name)).toInt();
}

// Client 0 fills in a defect on the support's card; client 1 deletes the
// support; then client 0 saves the defect. With "race" both go at once.
TAVEX_USER_CLIENT(DefectUnderDeletedObject) {
  const int support = ArgumentInt(Client, "support");
  const bool race = ArgumentInt(Client, "race") != 0;
  ComPtr<IPowerObject> object = Client.Info().ObjectByID(support);
  ComPtr<IPowerDefect> defect = object->AddDefect();
  defect->SetDefectTypeID(1);
  defect->SetNotes(QStringLiteral("Трещина стойки"));
  Client.Barrier();
  if (Client.Index() == 1)
    Client.Outcome([&] {
      Client.Info().DeleteObject(support, true);
      return QStringLiteral("deleted");
    });
  if (!race) Client.Barrier();
  if (Client.Index() == 0)
    Client.Outcome([&] {
      defect->Post();
      return QString::number(defect->DefectID());
    });
  if (race) Client.Barrier();
}

// Both clients open one defect; client 0 saves a new note, then client 1
// saves a new value over the copy it read before.
TAVEX_USER_CLIENT(TwoEditorsOfOneDefect) {
  ComPtr<IPowerObject> object = Client.Info().ObjectByID(ArgumentInt(Client, "support"));
  ComPtr<IPowerDefect> defect = object->DefectByID(ArgumentInt(Client, "defect"));
  Client.Barrier();
  if (Client.Index() == 0)
    Client.Outcome([&] {
      defect->SetNotes(QStringLiteral("Первый"));
      defect->Post();
      return defect->Notes();
    });
  Client.Barrier();
  if (Client.Index() == 1)
    Client.Outcome([&] {
      defect->SetValue(5);
      defect->Post();
      return defect->Notes();
    });
}

// Client 0 has a stored defect (or work or measure, by "kind") open on its
// card; client 1 deletes it; then client 0 saves a change to it.
TAVEX_USER_CLIENT(ItemDeletedUnderAnOpenCard) {
  const int support = ArgumentInt(Client, "support");
  const int item = ArgumentInt(Client, "item");
  const QString kind = Client.Argument(QStringLiteral("kind"));
  ComPtr<IPowerObject> object = Client.Info().ObjectByID(support);
  ComPtr<IPowerDefect> defect;
  ComPtr<IPowerWork> work;
  ComPtr<IPowerMeasure> measure;
  if (kind == QLatin1String("defect")) defect = object->DefectByID(item);
  if (kind == QLatin1String("work")) work = Client.Info().WorkByID(item);
  if (kind == QLatin1String("measure")) measure = object->MeasureByID(item);
  Client.Barrier();
  if (Client.Index() == 1)
    Client.Outcome([&] {
      if (defect) object->DeleteDefect(item);
      if (work) object->DeleteWork(item);
      if (measure) object->DeleteMeasure(item);
      return QStringLiteral("deleted");
    });
  Client.Barrier();
  if (Client.Index() == 0)
    Client.Outcome([&] {
      if (defect) {
        defect->SetNotes(QStringLiteral("Изменена"));
        defect->Post();
        return QString::number(defect->DefectID());
      }
      if (work) {
        work->SetNotes(QStringLiteral("Изменена"));
        work->Post();
        return QString::number(work->WorkID());
      }
      measure->SetMeasureDate(TOleDate(46100));
      measure->Post();
      return QString::number(measure->MeasureID());
    });
}

// Client 0 has a stored defect open and adds a cause to it; client 1 deletes
// the defect's support first ("race" 0) or at the same moment.
TAVEX_USER_CLIENT(CauseUnderDeletedObject) {
  const int support = ArgumentInt(Client, "support");
  const bool race = ArgumentInt(Client, "race") != 0;
  ComPtr<IPowerObject> object = Client.Info().ObjectByID(support);
  ComPtr<IPowerDefect> defect = object->DefectByID(ArgumentInt(Client, "defect"));
  Client.Barrier();
  if (Client.Index() == 1)
    Client.Outcome([&] {
      Client.Info().DeleteObject(support, true);
      return QStringLiteral("deleted");
    });
  if (!race) Client.Barrier();
  if (Client.Index() == 0) Client.Outcome([&] { return QString::number(defect->AddCause(1)); });
  if (race) Client.Barrier();
}

// Every client adds the same cause to one defect at the same moment.
TAVEX_USER_CLIENT(OneCauseAddedByAll) {
  ComPtr<IPowerObject> object = Client.Info().ObjectByID(ArgumentInt(Client, "support"));
  ComPtr<IPowerDefect> defect = object->DefectByID(ArgumentInt(Client, "defect"));
  Client.Barrier();
  Client.Outcome([&] { return QString::number(defect->AddCause(1)); });
}

// Every client writes the support's insulators as a whole list (the
// list's text, as the support's property and the exchange set it) at the
// same moment.
TAVEX_USER_CLIENT(InsulatorListsAtOnce) {
  ComPtr<IPowerObject> object = Client.Info().ObjectByID(ArgumentInt(Client, "support"));
  ComPtr<IPowerInsulationPack> pack = object.As<IPowerSupport>()->Insulators();
  Client.Barrier();
  Client.Outcome([&] {
    pack->SetInsulatorsString(QStringLiteral("2;[1;0;0;A;1;3;0;0;0;0;0][1;0;0;B;1;3;0;0;0;0;0];"));
    return QStringLiteral("written");
  });
}

// Both clients open one fitting, insulator or bus ("kind": armature,
// insulator, bus) of the support (a bus: of the section); client 1 deletes
// it ("mode" delete) or saves a new count; then client 0 saves a count of
// its own over the copy it read before; "at once": both save a count of
// their own at the same moment.
TAVEX_USER_CLIENT(FittingEditedByTwo) {
  const QString kind = Client.Argument(QStringLiteral("kind"));
  const bool remove = Client.Argument(QStringLiteral("mode")) == QLatin1String("delete");
  ComPtr<IPowerInsulationPack> pack;
  ComPtr<IPowerBuses> buses;
  ComPtr<IPowerArmature> armature;
  ComPtr<IPowerInsulator> insulator;
  ComPtr<IPowerBus> bus;
  if (kind == QLatin1String("bus")) {
    buses = Client.Info().ObjectByID(ArgumentInt(Client, "section")).As<IPowerSection>()->Buses();
    buses->RefreshBuses();
    bus = buses->Buses(0);
  } else {
    pack = Client.Info().ObjectByID(ArgumentInt(Client, "support")).As<IPowerSupport>()->Insulators();
    if (kind == QLatin1String("armature")) {
      pack->RefreshArmature(0);
      armature = pack->Armatures(0);
    } else {
      pack->RefreshInsulators();
      insulator = pack->Insulators(0);
    }
  }
  const auto save = [&](int Count) {
    if (armature) {
      armature->SetQuantity(Count);
      armature->Post();
    } else if (insulator) {
      insulator->SetQuantity(Count);
      insulator->Post();
    } else {
      bus->SetLength(Count);
      bus->Post();
    }
    return QStringLiteral("written");
  };
  Client.Barrier();
  if (Client.Argument(QStringLiteral("mode")) == QLatin1String("at once")) {
    Client.Outcome([&] { return save(Client.Index() == 0 ? 9 : 7); });
    return;
  }
  if (Client.Index() == 1)
    Client.Outcome([&] {
      if (!remove) return save(7);
      if (armature) pack->DeleteArmature(0);
      if (insulator) pack->DeleteInsulator(0);
      if (bus) buses->DeleteBus(0);
      return QStringLiteral("deleted");
    });
  Client.Barrier();
  if (Client.Index() == 0) Client.Outcome([&] { return save(9); });
}

// Both clients have one construction's card open and edit its first door
// in its dialog: client 0 its width, client 1 its width too ("same") or its
// name; both save at the same moment.
TAVEX_USER_CLIENT(DoorEditedByTwo) {
  ComPtr<IPowerConstruction> card =
      Client.Info().ObjectByID(ArgumentInt(Client, "construction")).As<IPowerConstruction>();
  ComPtr<IPowerDoor> door = card->Construction()->Doors(0);
  const bool same = Client.Argument(QStringLiteral("mode")) == QLatin1String("same");
  Client.Barrier();
  Client.Outcome([&] {
    if (Client.Index() == 0 || same)
      door->SetWidth(Client.Index() == 0 ? 9 : 7);
    else
      door->SetDoorName(QStringLiteral("калитка"));
    door->Post();
    return QStringLiteral("written");
  });
}

// Client 0 has a stored work open and fills in a sub-work of it; client 1
// deletes the work; then client 0 saves the sub-work.
TAVEX_USER_CLIENT(SubWorkOfADeletedWork) {
  const int support = ArgumentInt(Client, "support");
  const int owner = ArgumentInt(Client, "work");
  ComPtr<IPowerWork> work = Client.Info().WorkByID(owner);
  ComPtr<IPowerWork> sub = work->AddWork(support);
  sub->SetNotes(QStringLiteral("Подработа"));
  Client.Barrier();
  if (Client.Index() == 1)
    Client.Outcome([&] {
      Client.Info().ObjectByID(support)->DeleteWork(owner);
      return QStringLiteral("deleted");
    });
  Client.Barrier();
  if (Client.Index() == 0)
    Client.Outcome([&] {
      sub->Post();
      return QString::number(sub->WorkID());
    });
}

class SeveralUsersItemsTest : public catalogue_test::TCatalogueTest {
 protected:
  void SetUp() override {
    TCatalogueTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"Причина_неисправности", "Неисправность", "Значения_измерений", "Измерение", "Работа",
                          "Арматура", "Изолятор", "Шина", "Справочник_причин_неисправностей",
                          "Справочник_типов_неисправностей"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание, "
                        "Код_типа_объекта) VALUES (1, 'Трещина', 3), (2, 'Наклон', 3)"));
    Exec(QStringLiteral("INSERT INTO Справочник_причин_неисправностей VALUES (1, 1, 'Износ')"));
    BuildNetwork();
  }
  ComPtr<IPowerObject> Stored(PowerObjectTypesConstants Type, int Owner, const QString& Name) {
    ComPtr<IPowerObject> object = Info->AddObject(ObjectKindNumber(Type));
    object->SetOwnerID(Owner);
    object->SetName(Name);
    object->Post();
    return object;
  }
  int Count(const char* Table) { return Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(Table))); }
  int Audit(const QString& Table, int Key) {
    return Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = '%1' AND Код_записи = %2")
                      .arg(Table)
                      .arg(Key));
  }
  static QStringList Broken() { return testing::BrokenTreeInvariants(testing::Database()); }
  // A new fitting and insulator of Support and a new bus of the section:
  // each item's table, what a lost answer of its save tells, the column its
  // Edit sets. Pack holds the insulation pack the first two belong to.
  struct TFittingItem {
    const char* Table;
    const char* Told;
    const char* Column;
    std::function<void()> Post;
    std::function<void(int)> Edit;
  };
  struct TFittingItems {
    ComPtr<IPowerInsulationPack> Pack;
    std::vector<TFittingItem> Items;
  };
  TFittingItems NewFittingItems(const ComPtr<IPowerObject>& Support) {
    ComPtr<IPowerInsulationPack> pack = Support.As<IPowerSupport>()->Insulators();
    ComPtr<IPowerArmature> armature = pack->AddArmature();
    ComPtr<IPowerInsulator> insulator = pack->AddInsulator();
    ComPtr<IPowerBus> bus = Info->ObjectByID(Section).As<IPowerSection>()->Buses()->AddBus();
    return {pack,
            {{"Арматура", "арматура могла быть сохранена", "Количество", [armature] { armature->Post(); },
              [armature](int v) { armature->SetQuantity(v); }},
             {"Изолятор", "изолятор мог быть сохранён", "Количество", [insulator] { insulator->Post(); },
              [insulator](int v) { insulator->SetQuantity(v); }},
             {"Шина", "шина могла быть сохранена", "Длина", [bus] { bus->Post(); },
              [bus](int v) { bus->SetLength(v); }}}};
  }
  // Post's save whose COMMIT answer the proxy loses: the user is told Told,
  // Count finds the row stored once, and saving again is not refused and
  // stores no second row.
  void SaveWithItsAnswerLost(testing::TPgProxy& Proxy, const std::function<void()>& Post, const char* Told,
                             const QString& Count) {
    const int lost = Proxy.LostReplies();
    Proxy.LoseNextCommitReply();
    QString told;
    try {
      Post();
    } catch (const Exception& e) {
      told = e.Message();
    }
    ASSERT_EQ(Proxy.LostReplies(), lost + 1);
    EXPECT_TRUE(told.contains(QString::fromUtf8(Told))) << told.toStdString();
    ASSERT_EQ(Scalar(Count), 1);
    try {
      Post();
    } catch (const Exception& e) {
      ADD_FAILURE() << "saving again was refused: " << e.Message().toStdString();
    }
    EXPECT_EQ(Scalar(Count), 1);
  }
};

// A defect filled in on the card of a support another user then deletes is
// refused in the user's words and stores nothing; a save and a delete at the
// same moment leave no defect of a gone support either way.
TEST_F(SeveralUsersItemsTest, ADefectSavedUnderAnObjectDeletedMeanwhileIsRefusedAndStoresNothing) {
  for (const int race : {0, 1, 1, 1}) {
    SCOPED_TRACE(race ? "at once" : "delete first");
    const int support = Stored(potSupport, Line, QStringLiteral("Опора"))->Id();
    testing::TSeveralUsers users(QStringLiteral("DefectUnderDeletedObject"), 2);
    users.Argument(QStringLiteral("support"), QString::number(support));
    users.Argument(QStringLiteral("race"), QString::number(race));
    const std::vector<testing::TUserOutcome> out = users.Run();
    ASSERT_EQ(out.size(), 2u) << testing::DescribeOutcomes(out);
    EXPECT_EQ(out[1].Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
    if (!race) {
      EXPECT_EQ(out[0].Kind, testing::TUserOutcome::Error) << testing::DescribeOutcomes(out);
      EXPECT_EQ(out[0].Message,
                QStringLiteral("Объект (код %1) удалён другим пользователем: неисправность не записана").arg(support));
    } else if (out[0].Kind != testing::TUserOutcome::Saved) {
      EXPECT_TRUE(out[0].Message.contains(QStringLiteral("удалён другим пользователем"))) << testing::DescribeOutcomes(out);
    }
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Неисправность WHERE Код_объекта = %1").arg(support)), 0);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Неисправность WHERE Код_объекта IS NULL")), 0);
  }
  const QStringList broken = Broken();
  EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
}

// A delete of a net takes the rows of every kind that hang on its objects,
// with the audit rows their own deletes write; a sub-work of an object
// outside the net stays, without its owner work, and so do the items of
// that object.
TEST_F(SeveralUsersItemsTest, ADeleteOfAnObjectTakesItsItemRowsOfEveryKindWithTheirAuditRows) {
  Exec(QStringLiteral("DELETE FROM Спр_типов_значений_измерений WHERE Код_типа_значения = 901"));
  Exec(QStringLiteral("DELETE FROM Справочник_типов_измерений WHERE Код_типа_измерения = 901"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание) VALUES (901, 'Замер')"));
  Exec(QStringLiteral("INSERT INTO Спр_типов_значений_измерений (Код_типа_значения, Наименование, Код_типа_измерения) "
                      "VALUES (901, 'R', 901)"));
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  ComPtr<IPowerDefect> defect = support->AddDefect();
  defect->SetDefectTypeID(1);
  defect->Post();
  ASSERT_GE(defect->AddCause(1), 0);
  ComPtr<IPowerMeasure> measure = support->AddMeasure();
  measure->SetMeasureTypeID(901);
  measure->Post();
  ComPtr<IPowerWork> work = support->AddWork();
  work->SetNotes(QStringLiteral("Замена"));
  work->Post();
  // A sub-work of the work on an object outside the net.
  ComPtr<IPowerWork> outside = work->AddWork(Trashed);
  outside->SetNotes(QStringLiteral("Вне сети"));
  outside->Post();
  ComPtr<IPowerInsulationPack> pack = support.As<IPowerSupport>()->Insulators();
  pack->AddInsulator()->Post();
  ComPtr<IPowerArmature> armature = pack->AddArmature();
  armature->SetLineID(1);
  armature->Post();
  ComPtr<IPowerObject> section = Info->ObjectByID(Section);
  section.As<IPowerSection>()->Buses()->AddBus()->Post();
  Exec(QStringLiteral("INSERT INTO Арматура (Код_объекта, Код_линии) VALUES (%1, 2)").arg(Trashed));
  ASSERT_EQ(Count("Значения_измерений"), 1);
  ASSERT_EQ(Count("Причина_неисправности"), 1);
  ASSERT_EQ(Count("Изолятор") + Count("Шина") + Count("Арматура"), 4);

  ASSERT_TRUE(Info->DeleteObject(Net, true));
  for (const char* table : {"Неисправность", "Причина_неисправности", "Измерение", "Значения_измерений", "Изолятор", "Шина"})
    EXPECT_EQ(Count(table), 0) << table;
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_объекта || '/' || Код_линии, ' ') FROM Арматура")),
            QStringLiteral("%1/2").arg(Trashed));
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_работы || '/' || coalesce(Код_работы_владельца::text, '-'), "
                                "' ') FROM Работа")),
            QStringLiteral("%1/-").arg(outside->WorkID()));
  EXPECT_EQ(Audit(QStringLiteral("Неисправность - удаление!"), defect->DefectID()), 1);
  EXPECT_EQ(Audit(QStringLiteral("Измерение - удаление!"), measure->MeasureID()), 1);
  EXPECT_EQ(Audit(QStringLiteral("Работа - удаление!"), work->WorkID()), 1);
  EXPECT_EQ(Audit(QStringLiteral("Работа"), outside->WorkID()), 2);
  const QStringList broken = Broken();
  EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
}

// Two users edit one defect: the second one's save, of a copy read before
// the first one saved, is refused as the object's is, and the first one's
// note stays.
TEST_F(SeveralUsersItemsTest, TheSecondEditorOfOneDefectIsRefusedAndTheFirstOnesChangeStays) {
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  ComPtr<IPowerDefect> defect = support->AddDefect();
  defect->SetDefectTypeID(1);
  defect->SetValue(2);
  defect->SetNotes(QStringLiteral("Исходная"));
  defect->Post();
  testing::TSeveralUsers users(QStringLiteral("TwoEditorsOfOneDefect"), 2);
  users.Argument(QStringLiteral("support"), QString::number(support->Id()));
  users.Argument(QStringLiteral("defect"), QString::number(defect->DefectID()));
  const std::vector<testing::TUserOutcome> out = users.Run();
  ASSERT_EQ(out.size(), 2u) << testing::DescribeOutcomes(out);
  EXPECT_EQ(out[0].Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
  EXPECT_EQ(out[1].Kind, testing::TUserOutcome::Refused) << testing::DescribeOutcomes(out);
  EXPECT_TRUE(out[1].Message.startsWith(QStringLiteral("Неисправность изменена в базе данных другим пользователем (")))
      << out[1].Message.toStdString();
  EXPECT_TRUE(out[1].Message.endsWith(QStringLiteral("Изменения не записаны, чтобы не затереть чужие.")));
  EXPECT_EQ(Text(QStringLiteral("SELECT Примечание || ' ' || Количественная_оценка FROM Неисправность WHERE "
                                "Код_неисправности = %1")
                     .arg(defect->DefectID())),
            QStringLiteral("Первый 2"));
  // Read again, the defect saves.
  defect->Refresh();
  defect->SetValue(5);
  EXPECT_NO_THROW(defect->Post());
}

// A dictionary record another user deletes while a card is open with it:
// the save says which record is gone, in the user's words, and stores
// nothing (a defect's type, a support's kind).
TEST_F(SeveralUsersItemsTest, ASaveWithADictionaryRecordDeletedMeanwhileSaysWhichRecordIsGone) {
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора 1"));
  ComPtr<IPowerDefect> defect = support->AddDefect();
  defect->SetDefectTypeID(2);
  Exec(QStringLiteral("DELETE FROM Справочник_типов_неисправностей WHERE Код_типа_неисправности = 2"));
  try {
    defect->Post();
    ADD_FAILURE() << "saved with a deleted type";
  } catch (const EForeignKeyRefusal& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Запись с кодом 2 справочника типов неисправностей удалена другим "
                                          "пользователем: неисправность не записана"));
  }
  EXPECT_EQ(Count("Неисправность"), 0);

  Exec(QStringLiteral("DELETE FROM Справочник_видов_опор WHERE Код_вида_опоры = 901"));
  Exec(QStringLiteral("INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание) VALUES (901, 'П-10')"));
  support->Refresh();
  support.As<IPowerSupport>()->SetSupportTypeID(901);
  support->SetComment(QStringLiteral("Заменена"));
  Exec(QStringLiteral("DELETE FROM Справочник_видов_опор WHERE Код_вида_опоры = 901"));
  try {
    support->Post();
    ADD_FAILURE() << "saved with a deleted kind";
  } catch (const EForeignKeyRefusal& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Запись с кодом 901 справочника видов опор удалена другим пользователем: "
                                          "объект \"Опора 1\" не записан"));
  }
  EXPECT_EQ(Text(QStringLiteral("SELECT coalesce(Примечание, '') FROM Объект WHERE Код_объекта = %1").arg(support->Id())),
            QString());
}

// A defect, work or measure another user deleted while it was open on a
// card is not stored again by that card's save (under a new key, undoing
// the delete unseen): the save is refused and names the deleter.
TEST_F(SeveralUsersItemsTest, AnItemDeletedByAnotherUserIsNotStoredAgainByTheCardOpenOnIt) {
  Exec(QStringLiteral("DELETE FROM Справочник_типов_измерений WHERE Код_типа_измерения = 901"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание) VALUES (901, 'Замер')"));
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  struct TCase {
    const char* Kind;
    const char* Table;
    const char* Gone;
  };
  for (const TCase& c : {TCase{"defect", "Неисправность", "Неисправность удалена"},
                         TCase{"work", "Работа", "Работа удалена"},
                         TCase{"measure", "Измерение", "Измерение удалено"}}) {
    SCOPED_TRACE(c.Kind);
    int item = 0;
    if (QLatin1String(c.Kind) == QLatin1String("defect")) {
      ComPtr<IPowerDefect> defect = support->AddDefect();
      defect->SetDefectTypeID(1);
      defect->Post();
      item = defect->DefectID();
    } else if (QLatin1String(c.Kind) == QLatin1String("work")) {
      ComPtr<IPowerWork> work = support->AddWork();
      work->SetNotes(QStringLiteral("Замена"));
      work->Post();
      item = work->WorkID();
    } else {
      ComPtr<IPowerMeasure> measure = support->AddMeasure();
      measure->SetMeasureTypeID(901);
      measure->Post();
      item = measure->MeasureID();
    }
    testing::TSeveralUsers users(QStringLiteral("ItemDeletedUnderAnOpenCard"), 2);
    users.Argument(QStringLiteral("support"), QString::number(support->Id()));
    users.Argument(QStringLiteral("item"), QString::number(item));
    users.Argument(QStringLiteral("kind"), QString::fromLatin1(c.Kind));
    const std::vector<testing::TUserOutcome> out = users.Run();
    ASSERT_EQ(out.size(), 2u) << testing::DescribeOutcomes(out);
    EXPECT_EQ(out[1].Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
    EXPECT_EQ(out[0].Kind, testing::TUserOutcome::Error) << testing::DescribeOutcomes(out);
    EXPECT_TRUE(out[0].Message.startsWith(QString::fromUtf8(c.Gone) + QStringLiteral(" другим пользователем (")))
        << out[0].Message.toStdString();
    EXPECT_TRUE(out[0].Message.endsWith(QStringLiteral("): изменения не записаны"))) << out[0].Message.toStdString();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE Код_объекта = %2")
                         .arg(QString::fromUtf8(c.Table))
                         .arg(support->Id())),
              0);
  }
}

// A cause added to a defect whose support another user deletes, first or
// at the same moment, is refused or goes with the defect: no cause is left
// of a defect that is gone. (A cause keeps no key of its defect.)
TEST_F(SeveralUsersItemsTest, ACauseAddedWhileTheDefectsObjectIsDeletedIsNotLeftBehind) {
  for (const int race : {0, 1, 1, 1}) {
    SCOPED_TRACE(race ? "at once" : "delete first");
    ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
    ComPtr<IPowerDefect> defect = support->AddDefect();
    defect->SetDefectTypeID(1);
    defect->Post();
    testing::TSeveralUsers users(QStringLiteral("CauseUnderDeletedObject"), 2);
    users.Argument(QStringLiteral("support"), QString::number(support->Id()));
    users.Argument(QStringLiteral("defect"), QString::number(defect->DefectID()));
    users.Argument(QStringLiteral("race"), QString::number(race));
    const std::vector<testing::TUserOutcome> out = users.Run();
    ASSERT_EQ(out.size(), 2u) << testing::DescribeOutcomes(out);
    EXPECT_EQ(out[1].Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
    if (!race) {
      EXPECT_EQ(out[0].Kind, testing::TUserOutcome::Error) << testing::DescribeOutcomes(out);
      EXPECT_EQ(out[0].Message, QStringLiteral("Объект (код %1) удалён другим пользователем: причина неисправности "
                                               "не добавлена")
                                    .arg(support->Id()));
    }
    EXPECT_EQ(Count("Причина_неисправности"), 0);
  }
}

// Four users add the same cause to one defect at the same moment: it is
// stored once.
TEST_F(SeveralUsersItemsTest, OneCauseAddedByFourUsersAtOnceIsStoredOnce) {
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ComPtr<IPowerDefect> defect = support->AddDefect();
    defect->SetDefectTypeID(1);
    defect->Post();
    testing::TSeveralUsers users(QStringLiteral("OneCauseAddedByAll"), 4);
    users.Argument(QStringLiteral("support"), QString::number(support->Id()));
    users.Argument(QStringLiteral("defect"), QString::number(defect->DefectID()));
    const std::vector<testing::TUserOutcome> out = users.Run();
    ASSERT_EQ(out.size(), 4u) << testing::DescribeOutcomes(out);
    for (const testing::TUserOutcome& o : out) EXPECT_EQ(o.Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Причина_неисправности WHERE Код_неисправности = %1")
                         .arg(defect->DefectID())),
              1);
  }
}

// A defect's, work's and measure's save whose COMMIT reached the server but
// whose answer was lost with the link: the user is told it may be stored,
// not that nothing was written; saving again stores it once, is not taken
// for another user's change, and later saves go on as usual.
TEST_F(SeveralUsersItemsTest, AnItemsSaveWhoseCommitAnswerIsLostSaysSoAndSavingAgainStoresItOnce) {
  Exec(QStringLiteral("DELETE FROM Справочник_типов_измерений WHERE Код_типа_измерения = 901"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание) VALUES (901, 'Замер')"));
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  testing::TPgProxy proxy;
  ASSERT_TRUE(testing::Reconnect(*Info, proxy.ConnectionString()));
  ComPtr<IPowerDefect> defect = support->AddDefect();
  defect->SetDefectTypeID(1);
  ComPtr<IPowerWork> work = support->AddWork();
  work->SetNotes(QStringLiteral("Замена"));
  ComPtr<IPowerMeasure> measure = support->AddMeasure();
  measure->SetMeasureTypeID(901);
  struct TCase {
    const char* Table;
    const char* Told;
    std::function<void()> Post;
    std::function<void()> Edit;
  };
  // Each edit a value of its own, so that every save has something to write.
  int edit = 0;
  const TCase cases[] = {
      {"Неисправность", "неисправность могла быть сохранена", [&] { defect->Post(); },
       [&] { defect->SetNotes(QStringLiteral("Ещё %1").arg(++edit)); }},
      {"Работа", "работа могла быть сохранена", [&] { work->Post(); },
       [&] { work->SetNotes(QStringLiteral("Ещё %1").arg(++edit)); }},
      {"Измерение", "измерение могло быть сохранено", [&] { measure->Post(); },
       [&] { measure->SetMeasureDate(TOleDate(46100 + ++edit)); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Table);
    const QString count = QStringLiteral("SELECT count(*) FROM %1 WHERE Код_объекта = %2")
                              .arg(QString::fromUtf8(c.Table))
                              .arg(support->Id());
    // New, then stored: the lost answer of an insert and of an update.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round ? "stored" : "new");
      if (round) c.Edit();
      ASSERT_NO_FATAL_FAILURE(SaveWithItsAnswerLost(proxy, c.Post, c.Told, count));
    }
    c.Edit();
    EXPECT_NO_THROW(c.Post());
    EXPECT_EQ(Scalar(count), 1);
  }
  EXPECT_TRUE(testing::Reconnect(*Info, testing::AdoConnectionString()));
}

// Four users write one support's insulator list at the same moment: the
// support has the list as the last one wrote it, not all four added up.
TEST_F(SeveralUsersItemsTest, InsulatorListsWrittenByFourUsersAtOnceDoNotAddUp) {
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    testing::TSeveralUsers users(QStringLiteral("InsulatorListsAtOnce"), 4);
    users.Argument(QStringLiteral("support"), QString::number(support->Id()));
    const std::vector<testing::TUserOutcome> out = users.Run();
    ASSERT_EQ(out.size(), 4u) << testing::DescribeOutcomes(out);
    for (const testing::TUserOutcome& o : out) EXPECT_EQ(o.Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
    EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Фаза, '' ORDER BY Код_изолятора) FROM Изолятор WHERE Код_объекта = %1")
                       .arg(support->Id())),
              QStringLiteral("AB"));
  }
}

// A fitting, insulator or bus another user deleted while it was open is not
// stored again by the save of the copy read before (under a new key,
// undoing the delete unseen); one another user changed the same column of,
// first or at the same moment, is refused rather than written over, and
// the first one's value stays.
TEST_F(SeveralUsersItemsTest, AFittingDeletedOrChangedByAnotherUserIsNotStoredOverByTheCopyReadBefore) {
  Exec(QStringLiteral("DELETE FROM Справочник_типов_арматуры WHERE Код_типа_арматуры = 901"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание, Назначение) VALUES (901, "
                      "'Зажим', 'Натяжная')"));
  const int support = Stored(potSupport, Line, QStringLiteral("Опора"))->Id();
  struct TCase {
    const char* Kind;
    const char* Table;
    const char* Count;
    const char* Gone;
    const char* Changed;
  };
  for (const TCase& c : {TCase{"armature", "Арматура", "Количество", "Арматура удалена", "Арматура изменена"},
                         TCase{"insulator", "Изолятор", "Количество", "Изолятор удалён", "Изолятор изменён"},
                         TCase{"bus", "Шина", "Длина", "Шина удалена", "Шина изменена"}}) {
    for (const char* mode : {"delete", "same column", "at once"}) {
      SCOPED_TRACE(std::string(c.Kind) + ", " + mode);
      const QString table = QString::fromUtf8(c.Table);
      const int owner = QLatin1String(c.Kind) == QLatin1String("bus") ? Section : support;
      Exec(QStringLiteral("DELETE FROM %1").arg(table));
      Exec(QStringLiteral("INSERT INTO %1 (Код_объекта, %2) VALUES (%3, 1)")
               .arg(table, QString::fromUtf8(c.Count))
               .arg(owner));
      // A fitting is listed with its type only.
      if (table == QStringLiteral("Арматура")) Exec(QStringLiteral("UPDATE Арматура SET Код_типа_арматуры = 901"));
      testing::TSeveralUsers users(QStringLiteral("FittingEditedByTwo"), 2);
      users.Argument(QStringLiteral("support"), QString::number(support));
      users.Argument(QStringLiteral("section"), QString::number(Section));
      users.Argument(QStringLiteral("kind"), QString::fromLatin1(c.Kind));
      users.Argument(QStringLiteral("mode"), QString::fromLatin1(mode));
      const std::vector<testing::TUserOutcome> out = users.Run();
      ASSERT_EQ(out.size(), 2u) << testing::DescribeOutcomes(out);
      const QString stored = Text(QStringLiteral("SELECT coalesce(string_agg(%1::text, ' '), '') FROM %2")
                                      .arg(QString::fromUtf8(c.Count), table));
      if (QLatin1String(mode) == QLatin1String("at once")) {
        // One of the two is stored, the other refused: whichever came second.
        ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 1) << testing::DescribeOutcomes(out);
        ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Refused), 1) << testing::DescribeOutcomes(out);
        EXPECT_EQ(stored, out[0].Kind == testing::TUserOutcome::Saved ? QStringLiteral("9") : QStringLiteral("7"));
        continue;
      }
      EXPECT_EQ(out[1].Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
      if (QLatin1String(mode) == QLatin1String("delete")) {
        EXPECT_EQ(out[0].Kind, testing::TUserOutcome::Error) << testing::DescribeOutcomes(out);
        EXPECT_EQ(out[0].Message, QString::fromUtf8(c.Gone) + QStringLiteral(" другим пользователем: изменения не записаны"));
        EXPECT_EQ(stored, QString());
      } else {
        EXPECT_EQ(out[0].Kind, testing::TUserOutcome::Refused) << testing::DescribeOutcomes(out);
        EXPECT_TRUE(out[0].Message.startsWith(QString::fromUtf8(c.Changed) +
                                              QStringLiteral(" в базе данных другим пользователем")))
            << out[0].Message.toStdString();
        EXPECT_EQ(stored, QStringLiteral("7"));
      }
    }
  }
}

// A sub-work filled in under a work another user then deletes is refused
// in the user's words, naming the deleter, and stores nothing.
TEST_F(SeveralUsersItemsTest, ASubWorkOfAWorkDeletedMeanwhileIsRefusedInTheUsersWords) {
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  ComPtr<IPowerWork> work = support->AddWork();
  work->SetNotes(QStringLiteral("Замена"));
  work->Post();
  testing::TSeveralUsers users(QStringLiteral("SubWorkOfADeletedWork"), 2);
  users.Argument(QStringLiteral("support"), QString::number(support->Id()));
  users.Argument(QStringLiteral("work"), QString::number(work->WorkID()));
  const std::vector<testing::TUserOutcome> out = users.Run();
  ASSERT_EQ(out.size(), 2u) << testing::DescribeOutcomes(out);
  EXPECT_EQ(out[1].Kind, testing::TUserOutcome::Saved) << testing::DescribeOutcomes(out);
  EXPECT_EQ(out[0].Kind, testing::TUserOutcome::Error) << testing::DescribeOutcomes(out);
  EXPECT_TRUE(out[0].Message.startsWith(QStringLiteral("Работа, к которой относится эта, удалена другим пользователем (")))
      << out[0].Message.toStdString();
  EXPECT_TRUE(out[0].Message.endsWith(QStringLiteral("): работа не записана"))) << out[0].Message.toStdString();
  EXPECT_EQ(Count("Работа"), 0);
}

// A fitting's, insulator's and bus's save whose COMMIT reached the server
// but whose answer was lost: the user is told it may be stored; saving
// again neither stores a second row nor is taken for another user's change.
TEST_F(SeveralUsersItemsTest, AFittingsSaveWhoseCommitAnswerIsLostSaysSoAndSavingAgainStoresItOnce) {
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  testing::TPgProxy proxy;
  ASSERT_TRUE(testing::Reconnect(*Info, proxy.ConnectionString()));
  const TFittingItems items = NewFittingItems(support);
  int edit = 0;
  for (const TFittingItem& c : items.Items) {
    SCOPED_TRACE(c.Table);
    const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(c.Table));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round ? "stored" : "new");
      c.Edit(++edit);
      ASSERT_NO_FATAL_FAILURE(SaveWithItsAnswerLost(proxy, c.Post, c.Told, count));
    }
    // Later saves go on as usual.
    c.Edit(++edit);
    EXPECT_NO_THROW(c.Post());
    EXPECT_EQ(Scalar(count), 1);
  }
  EXPECT_EQ(Text(QStringLiteral("SELECT (SELECT Количество FROM Арматура) || ' ' || (SELECT Количество FROM Изолятор) "
                                "|| ' ' || (SELECT Длина FROM Шина)")),
            QStringLiteral("3 6 9"));
  EXPECT_TRUE(testing::Reconnect(*Info, testing::AdoConnectionString()));
}

// A door's save from its dialog whose COMMIT answer was lost: the user is
// told it may be stored; saving again (new, then stored) neither stores a
// second door nor is taken for another user's change.
TEST_F(SeveralUsersItemsTest, ADoorsSaveWhoseCommitAnswerIsLostSaysSoAndSavingAgainStoresItOnce) {
  ComPtr<IPowerConstruction> object = Info->AddObject(ObjectKindNumber(potPowerConstruction)).As<IPowerConstruction>();
  ASSERT_TRUE(object);
  object->SetOwnerID(Station1);
  object->SetName(QStringLiteral("ЗРУ"));
  object->Construction()->SetComment(QStringLiteral("кирпичное"));
  object->Post();
  testing::TPgProxy proxy;
  ASSERT_TRUE(testing::Reconnect(*Info, proxy.ConnectionString()));
  ComPtr<IPowerConstruction> card = Info->ObjectByID(object->Id()).As<IPowerConstruction>();
  ASSERT_TRUE(card && card->Construction() && card->Construction()->Id() > 0);
  ComPtr<IPowerDoor> door = card->Construction()->AddDoor();
  door->SetDoorName(QStringLiteral("ворота"));
  door->SetHeight(2.1);
  const QString count =
      QStringLiteral("SELECT count(*) FROM Дверь_строения WHERE ConstructionID = %1").arg(card->Construction()->Id());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "stored" : "new");
    door->SetWidth(3 + round);
    ASSERT_NO_FATAL_FAILURE(
        SaveWithItsAnswerLost(proxy, [door] { door->Post(); }, "дверной проём мог быть сохранён", count));
  }
  door->SetWidth(5);
  EXPECT_NO_THROW(door->Post());
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Наименование || ':' || Ширина, ',') FROM Дверь_строения WHERE "
                                "ConstructionID = %1")
                     .arg(card->Construction()->Id())),
            QStringLiteral("ворота:5"));
  EXPECT_TRUE(testing::Reconnect(*Info, testing::AdoConnectionString()));
}

// Two users save one door of a construction from their door dialogs at the
// same moment: changes of two columns both stay; of one column, one is
// saved and the other refused in the user's words, the saved one kept.
TEST_F(SeveralUsersItemsTest, TwoUsersSavingOneDoorAtOnceKeepEachOnesColumnAndNeverLoseOne) {
  ComPtr<IPowerConstruction> object = Info->AddObject(ObjectKindNumber(potPowerConstruction)).As<IPowerConstruction>();
  ASSERT_TRUE(object);
  object->SetOwnerID(Station1);
  object->SetName(QStringLiteral("ЗРУ"));
  ComPtr<IPowerDoor> door = object->Construction()->AddDoor();
  door->SetDoorName(QStringLiteral("ворота"));
  door->SetWidth(3);
  door->SetHeight(2);
  object->Post();
  ASSERT_GT(door->Id(), 0);
  const QString stored = QStringLiteral("SELECT Наименование || ':' || Ширина FROM Дверь_строения WHERE Код_двери = %1")
                             .arg(door->Id());
  for (const bool same : {false, true}) {
    SCOPED_TRACE(same ? "one column" : "two columns");
    Exec(QStringLiteral("UPDATE Дверь_строения SET Наименование = 'ворота', Ширина = 3 WHERE Код_двери = %1").arg(door->Id()));
    testing::TSeveralUsers users(QStringLiteral("DoorEditedByTwo"), 2);
    users.Argument(QStringLiteral("construction"), QString::number(object->Id()));
    users.Argument(QStringLiteral("mode"), same ? QStringLiteral("same") : QStringLiteral("other"));
    const std::vector<testing::TUserOutcome> out = users.Run();
    ASSERT_EQ(out.size(), 2u) << testing::DescribeOutcomes(out);
    if (!same) {
      EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 2) << testing::DescribeOutcomes(out);
      EXPECT_EQ(Text(stored), QStringLiteral("калитка:9"));
      continue;
    }
    ASSERT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 1) << testing::DescribeOutcomes(out);
    const testing::TUserOutcome& refused = out[0].Kind == testing::TUserOutcome::Saved ? out[1] : out[0];
    EXPECT_EQ(refused.Kind, testing::TUserOutcome::Refused) << testing::DescribeOutcomes(out);
    EXPECT_TRUE(refused.Message.startsWith(QStringLiteral("Дверной проём изменён в базе данных другим пользователем")))
        << refused.Message.toStdString();
    EXPECT_EQ(Text(stored), refused.Client == 0 ? QStringLiteral("ворота:7") : QStringLiteral("ворота:9"));
  }
}

// A new fitting's, insulator's and bus's save whose COMMIT answer was lost,
// and which another user then changed: saving again keeps the one row (with
// the other user's value), and a later change of that column is refused.
TEST_F(SeveralUsersItemsTest, ANewItemStoredWithItsAnswerLostAndThenChangedByAnotherUserIsNotStoredTwice) {
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  testing::TPgProxy proxy;
  ASSERT_TRUE(testing::Reconnect(*Info, proxy.ConnectionString()));
  const TFittingItems items = NewFittingItems(support);
  for (const TFittingItem& c : items.Items) {
    SCOPED_TRACE(c.Table);
    const QString table = QString::fromUtf8(c.Table), column = QString::fromUtf8(c.Column);
    c.Edit(5);
    proxy.LoseNextCommitReply();
    EXPECT_ANY_THROW(c.Post());
    ASSERT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 1);
    // Another user's change of the row just stored.
    Exec(QStringLiteral("UPDATE %1 SET %2 = 8").arg(table, column));
    try {
      c.Post();
    } catch (const Exception& e) {
      ADD_FAILURE() << "saving again was refused: " << e.Message().toStdString();
    }
    EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(%2::text, ' ') FROM %1").arg(table, column)), QStringLiteral("8"));
    c.Edit(6);
    try {
      c.Post();
      ADD_FAILURE() << "a change over the other user's was stored";
    } catch (const EPowerObjectChanged&) {
    }
    EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(%2::text, ' ') FROM %1").arg(table, column)), QStringLiteral("8"));
  }
  EXPECT_TRUE(testing::Reconnect(*Info, testing::AdoConnectionString()));
}

// A fitting's, insulator's and bus's save whose COMMIT answer was lost, then
// changed again and saved while another user holds the object and goes on
// to change the same column: the second save re-reads the row it may have
// stored before it raises the object, so it must take the object's row
// first as every writer does; the other user's change then refuses it (no
// deadlock, and neither user told the server's words).
TEST_F(SeveralUsersItemsTest, AnItemSavedAgainAfterALostAnswerTakesItsObjectBeforeItsRow) {
  ComPtr<IPowerObject> support = Stored(potSupport, Line, QStringLiteral("Опора"));
  testing::TPgProxy proxy;
  ASSERT_TRUE(testing::Reconnect(*Info, proxy.ConnectionString()));
  const TFittingItems items = NewFittingItems(support);
  const QString hold = QStringLiteral("UPDATE Объект SET Наименование = Наименование || '*' WHERE Код_объекта IN (%1, %2)")
                           .arg(support->Id())
                           .arg(Section);
  for (const TFittingItem& c : items.Items) {
    SCOPED_TRACE(c.Table);
    const QString table = QString::fromUtf8(c.Table), column = QString::fromUtf8(c.Column);
    c.Edit(5);
    proxy.LoseNextCommitReply();
    EXPECT_ANY_THROW(c.Post());
    ASSERT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 1);
    c.Edit(6);
    testing::THoldingSession other({hold}, {QStringLiteral("UPDATE %1 SET %2 = 8").arg(table, column)});
    ASSERT_EQ(other.Held(), QString());
    QString told;
    try {
      c.Post();
    } catch (const Exception& e) {
      told = e.Message();
    }
    EXPECT_EQ(other.Finish(), QString());
    EXPECT_TRUE(told.contains(QStringLiteral("в базе данных другим пользователем после того"))) << told.toStdString();
    EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(%2::text, ' ') FROM %1").arg(table, column)), QStringLiteral("8"));
  }
  EXPECT_TRUE(testing::Reconnect(*Info, testing::AdoConnectionString()));
}

}  // namespace several_users_items_test
}  // namespace tavex
