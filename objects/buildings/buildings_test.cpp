// Building structures, buildings, doors and substation constructions
// against the test database.
#include "objects/buildings/construction.h"
#include "db/module/test_support.h"
#include "objects/buildings/power_construction.h"
#include "objects/buildings/registration.h"
#include "objects/substations/substations_test_support.h"
#include "platform/automation/factory.h"
#include "testing/other_session.h"

namespace tavex {
namespace {

class TBuildingsInfoSystem : public sitetest::TSiteInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    if (Type == potPowerConstruction) return MakeComObject<TPowerConstruction>();
    return TSiteInfoSystem::MakeKind(Type);
  }
};

class BuildingTest : public sitetest::SiteTest {
 protected:
  ComPtr<sitetest::TSiteInfoSystem> MakeInfoSystem() override {
    return ComPtr<sitetest::TSiteInfoSystem>(MakeComObject<TBuildingsInfoSystem>().get());
  }
  void SetUp() override {
    SiteTest::SetUp();
    for (const char* t : {"Дверь_строения", "Buildings", "Constructions", "Изолятор"})
      Exec(QString("DELETE FROM %1").arg(QString::fromUtf8(t)));
  }
  static ComPtr<IPowerDoor> AddDoor(IConstruction& c, const QString& name, double width) {
    ComPtr<IPowerDoor> d = c.AddDoor();
    d->SetDoorName(name);
    d->SetWidth(width);
    d->SetHeight(2.1);
    return d;
  }
  static int Count(const char* table) { return Scalar(QString("SELECT count(*) FROM %1").arg(table)); }
};

TEST_F(BuildingTest, ANewBuildingWithAnAddressAndTwoDoorsIsStoredAndLoadedBack) {
  ComPtr<TBuilding> b = MakeComObject<TBuilding>();
  EXPECT_TRUE(b->Modified());
  b->SetFloorCount(2);
  b->SetHeight(7.5);
  b->SetComment("кирпичное");
  b->Address()->SetEstate("3");
  AddDoor(*b, "ворота", 3);
  AddDoor(*b, "калитка", 1);
  EXPECT_EQ(b->Doors(0)->ConstructionID(), 0);
  b->Post();
  const int id = b->Id();
  ASSERT_GT(id, 0);
  EXPECT_FALSE(b->Modified());

  EXPECT_EQ(Count("Constructions"), 1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Buildings WHERE BuildingID = %1").arg(id)), 1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Дверь_строения WHERE ConstructionID = %1").arg(id)), 2);
  EXPECT_EQ(b->Doors(1)->ConstructionID(), id);
  EXPECT_GT(b->Doors(1)->Id(), b->Doors(0)->Id());

  ComPtr<TBuilding> back = MakeBuilding(id);
  EXPECT_FALSE(back->Modified());
  EXPECT_EQ(back->FloorCount(), 2);
  EXPECT_EQ(back->Height(), 7.5);
  EXPECT_EQ(back->Comment(), "кирпичное");
  ASSERT_EQ(back->DoorCount(), 2);
  EXPECT_EQ(back->Doors(0)->DoorName(), "ворота");
  EXPECT_EQ(back->Doors(1)->DoorName(), "калитка");
  EXPECT_EQ(back->Doors(1)->Width(), 1);
  ASSERT_TRUE(back->Address());
  EXPECT_EQ(back->Address()->Estate(), "3");
  EXPECT_THROW(back->Doors(2), EObjectListIndexError);
  EXPECT_THROW(back->Doors(-1), EObjectListIndexError);

  // An edit of the address alone is stored by the building.
  back->Address()->SetEstate("3а");
  EXPECT_TRUE(back->Modified());
  back->Post();
  EXPECT_EQ(MakeBuilding(id)->Address()->Estate(), "3а");
}

TEST_F(BuildingTest, ADoorTheDatabaseRefusesTakesTheWholeSaveBack) {
  Exec("ALTER TABLE Дверь_строения ADD CONSTRAINT Проба_ширины CHECK (Ширина >= 0)");
  ComPtr<TBuilding> b = MakeComObject<TBuilding>();
  b->Address()->SetEstate("5");
  AddDoor(*b, "первая", 1);
  ComPtr<IPowerDoor> bad = AddDoor(*b, "вторая", -1);
  EXPECT_ANY_THROW(b->Post());
  ComPtr<TConstruction> plain = MakeComObject<TConstruction>();
  AddDoor(*plain, "одна", 1);
  AddDoor(*plain, "другая", -2);
  EXPECT_ANY_THROW(plain->Post());
  Exec("ALTER TABLE Дверь_строения DROP CONSTRAINT Проба_ширины");

  for (const char* t : {"Constructions", "Buildings", "Дверь_строения", "AddressBaseParts"}) EXPECT_EQ(Count(t), 0) << t;
  EXPECT_EQ(b->Id(), 0);
  EXPECT_EQ(b->Doors(0)->Id(), 0);
  EXPECT_EQ(plain->Id(), 0);
  EXPECT_EQ(plain->Doors(0)->Id(), 0);
  EXPECT_TRUE(b->Address()->Modified());

  // The retry writes everything once.
  bad->SetWidth(1.5);
  b->Post();
  EXPECT_EQ(Count("Constructions"), 1);
  EXPECT_EQ(Count("AddressBaseParts"), 1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Дверь_строения WHERE ConstructionID = %1").arg(b->Id())), 2);
}

TEST_F(BuildingTest, RemoveDoorDeletesAStoredDoorAndDropsAnUnstoredOne) {
  ComPtr<TConstruction> c = MakeComObject<TConstruction>();
  AddDoor(*c, "А", 1);
  AddDoor(*c, "Б", 1);
  c->Post();
  AddDoor(*c, "новая", 1);
  ASSERT_EQ(c->DoorCount(), 3);

  c->RemoveDoor(-1);
  c->RemoveDoor(3);
  EXPECT_EQ(c->DoorCount(), 3);
  c->RemoveDoor(2);  // never stored (a cancelled new door): only leaves the list
  EXPECT_EQ(c->DoorCount(), 2);
  EXPECT_EQ(Count("Дверь_строения"), 2);

  const int first = c->Doors(0)->Id();
  c->RemoveDoor(0);
  EXPECT_EQ(c->DoorCount(), 1);
  EXPECT_EQ(c->Doors(0)->DoorName(), "Б");
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Дверь_строения WHERE Код_двери = %1").arg(first)), 0);

  // The next save stores nothing of the cancelled door.
  c->Post();
  ComPtr<TConstruction> back = MakeConstruction(c->Id());
  ASSERT_EQ(back->DoorCount(), 1);
  EXPECT_EQ(back->Doors(0)->DoorName(), "Б");
}

TEST_F(BuildingTest, AStructureAloneAnswersAsItsPartSays) {
  ComPtr<TConstruction> c = MakeComObject<TConstruction>();
  EXPECT_TRUE(c->Modified());
  EXPECT_FALSE(c->ShowForm());
  EXPECT_EQ(c->AsString(), "");
  c->SetAsString("что-то");
  EXPECT_EQ(c->AsString(), "");
  Exec("DELETE FROM Справочник_типов_кровель");
  Exec("INSERT INTO Справочник_типов_кровель VALUES (4, 'мягкая')");
  c->SetRoofTypeID(4);
  c->SetWindowTypeID(0);
  c->Post();
  EXPECT_EQ(c->RoofTypeString(), "мягкая");
  EXPECT_EQ(c->WindowTypeString(), "");
  EXPECT_EQ(Text(QString("SELECT Код_типа_окон FROM Constructions WHERE ConstructionID = %1").arg(c->Id())),
            "<null>");
  // A structure's own save leaves its modified mark (a building's clears it).
  EXPECT_TRUE(c->Modified());
  c->Refresh();
  EXPECT_FALSE(c->Modified());
  c->SetRoofTypeID(4);
  EXPECT_FALSE(c->Modified());
}

TEST_F(BuildingTest, ABuildingWhoseRowIsGoneLoadsNewAndLeavesTheStructureRow) {
  ComPtr<TBuilding> b = MakeComObject<TBuilding>();
  b->SetComment("старое");
  AddDoor(*b, "дверь", 1);
  b->Post();
  const int id = b->Id();
  const int door = b->Doors(0)->Id();
  Exec(QString("DELETE FROM Buildings WHERE BuildingID = %1").arg(id));

  ComPtr<TBuilding> back = MakeBuilding(id);
  EXPECT_EQ(back->Id(), 0);
  EXPECT_TRUE(back->Modified());
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Constructions WHERE ConstructionID = %1").arg(id)), 1);
  EXPECT_EQ(Scalar(QString("SELECT ConstructionID FROM Дверь_строения WHERE Код_двери = %1").arg(door)), id);

  // Saved, it is a new building with copies of what it showed.
  back->Post();
  EXPECT_NE(back->Id(), id);
  EXPECT_EQ(Count("Constructions"), 2);
  EXPECT_EQ(Scalar(QString("SELECT ConstructionID FROM Дверь_строения WHERE Код_двери = %1").arg(door)), id);
  EXPECT_EQ(MakeBuilding(back->Id())->DoorCount(), 1);
  EXPECT_EQ(MakeBuilding(back->Id())->Comment(), "старое");
  // A building created for a row whose address is NULL gets an empty address.
  EXPECT_TRUE(MakeBuilding(back->Id())->Address());
}

TEST_F(BuildingTest, APowerConstructionStoresItsStructureWhenItWasAskedFor) {
  {
    dbtest::TLogCapture log;
    ComPtr<IPowerConstruction> pc = Add<IPowerConstruction>(potPowerConstruction);
    pc->Post();
    ASSERT_GT(pc->Id(), 0);
    EXPECT_TRUE(log.Text().contains("TPowerConstruction.Post - ошибка добавления/модификации строительной части - "
                                    "объект FConstruction не инициализирован"));
    EXPECT_EQ(Text(QString("SELECT coalesce(ConstructionID::text, 'NULL') || ',' || "
                           "coalesce(Код_типа_сооружения::text, 'NULL') FROM Строительное_сооружение "
                           "WHERE Код_сооружения = %1")
                       .arg(pc->Id())),
              "NULL,NULL");
    EXPECT_EQ(Count("Constructions"), 0);
  }
  Exec("DELETE FROM Справочник_типов_сооружений");
  Exec("INSERT INTO Справочник_типов_сооружений VALUES (2, 'ЗРУ')");
  ComPtr<IPowerConstruction> pc = Add<IPowerConstruction>(potPowerConstruction);
  ComPtr<IConstruction> c = pc->Construction();
  ASSERT_TRUE(c);
  EXPECT_EQ(pc->Construction().get(), c.get());
  pc->SetConstructionTypeID(2);
  pc->Post();
  const int cid = Scalar(QString("SELECT ConstructionID FROM Строительное_сооружение WHERE Код_сооружения = %1")
                             .arg(pc->Id()));
  EXPECT_GT(cid, 0);
  EXPECT_EQ(cid, c->Id());

  ComPtr<IPowerConstruction> back = Load<IPowerConstruction>(pc->Id());
  EXPECT_EQ(back->ConstructionTypeID(), 2);
  EXPECT_EQ(back->ConstructionTypeString(), "ЗРУ");
  EXPECT_EQ(back->Properties(TVariant(QStringLiteral("Тип_сооружения"))).ToString(), "ЗРУ");
  ComPtr<IConstruction> held = back->Construction();
  EXPECT_EQ(held->Id(), cid);
  // A reload reads the structure again: the same record, its stored values.
  held->SetComment("не записано");
  Exec(QString("UPDATE Constructions SET Этажность = 3 WHERE ConstructionID = %1").arg(cid));
  back->Refresh();
  EXPECT_EQ(back->Construction().get(), held.get());
  EXPECT_EQ(back->Construction()->Comment(), "");
  EXPECT_EQ(back->Construction()->FloorCount(), 3);
  held->SetComment("правка");
  back->Post();
  EXPECT_EQ(Text(QString("SELECT Примечание || ',' || Этажность FROM Constructions WHERE ConstructionID = %1").arg(cid)),
            "правка,3");
}

// A stored substation construction with its structure and one door, for
// the tests of who writes them while its card is open.
class ConstructionWritersTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    if (HasFatalFailure()) return;
    ComPtr<IPowerConstruction> pc = Add<IPowerConstruction>(potPowerConstruction);
    pc->SetName("ЗРУ-1");
    pc->Construction()->SetComment("своё");
    AddDoor(*pc->Construction(), "ворота", 3);
    pc->Post();
    ID = pc->Id();
    Structure = pc->Construction()->Id();
    Door = pc->Construction()->Doors(0)->Id();
    ASSERT_GT(Door, 0);
  }
  // The card's object read now.
  ComPtr<IPowerConstruction> Card() { return Load<IPowerConstruction>(ID); }
  // The card renamed and saved: "saved", or the refusal's words.
  static QString Save(IPowerConstruction& Card) {
    Card.SetName(Card.Name() + " (карточка)");
    try {
      Card.Post();
      return "saved";
    } catch (const EPowerObjectChanged& e) {
      return "refused: " + e.Message();
    }
  }
  int ID = 0, Structure = 0, Door = 0;
};

// Another user's write of nothing but the structure's row or a door's row
// refuses the card open on the object (the card offers to read it again);
// read again, the card shows that write, and its save keeps it.
TEST_F(ConstructionWritersTest, AnotherUsersWriteOfOnlyTheStructureOrADoorRefusesTheOpenCard) {
  struct TCase {
    const char* Name;
    QString Sql;
    const char* After;  // the structure's comment and doors as stored after the second save
  };
  const TCase cases[] = {
      {"the structure's row", QString("UPDATE Constructions SET Примечание = 'чужое' WHERE ConstructionID = %1").arg(Structure),
       "чужое|ворота"},
      {"a door changed", QString("UPDATE Дверь_строения SET Наименование = 'калитка' WHERE Код_двери = %1").arg(Door),
       "своё|калитка"},
      {"a door added",
       QString("INSERT INTO Дверь_строения (ConstructionID, Наименование, Ширина, Высота) VALUES (%1, 'люк', 1, 1)")
           .arg(Structure),
       "своё|ворота,люк"},
      {"a door deleted", QString("DELETE FROM Дверь_строения WHERE Код_двери = %1").arg(Door), "своё|"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec(QString("UPDATE Constructions SET Примечание = 'своё' WHERE ConstructionID = %1").arg(Structure));
    Exec(QString("DELETE FROM Дверь_строения WHERE ConstructionID = %1").arg(Structure));
    Exec(QString("INSERT INTO Дверь_строения (Код_двери, ConstructionID, Наименование, Ширина, Высота) "
                 "VALUES (%1, %2, 'ворота', 3, 2.1)")
             .arg(Door)
             .arg(Structure));
    ComPtr<IPowerConstruction> card = Card();
    card->Construction()->SetFloorCount(2);
    testing::AsOtherSession([&](QSqlDatabase& Db) { EXPECT_TRUE(testing::RunAs(Db, c.Sql)); });
    const QString refused = Save(*card);
    EXPECT_TRUE(refused.startsWith("refused: Объект \"ЗРУ-1\" изменён в базе данных другим пользователем"))
        << refused.toStdString();
    EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(ID)), "ЗРУ-1");
    // Read again (the card's reload): the other user's write is shown and
    // the structure's own edit is gone with the rest.
    card->Refresh();
    EXPECT_EQ(card->Construction()->FloorCount(), 0);
    EXPECT_EQ(Save(*card), "saved");
    EXPECT_EQ(Text(QString("SELECT Примечание || '|' || coalesce((SELECT string_agg(Наименование, ',' ORDER BY Код_двери) "
                           "FROM Дверь_строения WHERE ConstructionID = %1), '') FROM Constructions WHERE ConstructionID = %1")
                       .arg(Structure)),
              c.After);
    Exec(QString("UPDATE Объект SET Наименование = 'ЗРУ-1' WHERE Код_объекта = %1").arg(ID));
  }
}

// The user's own writes of the structure and its doors from the card (a
// door's dialog, a door deleted from the list, the structure saved on its
// own) are the card's own edits: its save afterwards is not refused. Each
// takes the object's row before the structure's, as the card's save does:
// under another user's hold of the object it waits, then writes.
TEST_F(ConstructionWritersTest, TheUsersOwnStructureAndDoorWritesLeaveTheOpenCardSaveable) {
  ComPtr<IPowerConstruction> card = Card();
  ComPtr<IConstruction> structure = card->Construction();
  ComPtr<IPowerDoor> added = AddDoor(*structure, "люк", 1);
  added->Post();
  ASSERT_GT(added->Id(), 0);
  structure->Doors(0)->SetDoorName("ворота 2");
  structure->Doors(0)->Post();
  structure->RemoveDoor(1);
  structure->SetComment("правка");
  structure->Post();
  EXPECT_EQ(Save(*card), "saved");
  EXPECT_EQ(Text(QString("SELECT string_agg(Наименование, ',') FROM Дверь_строения WHERE ConstructionID = %1").arg(Structure)),
            "ворота 2");
  EXPECT_EQ(Text(QString("SELECT Примечание FROM Constructions WHERE ConstructionID = %1").arg(Structure)), "правка");

  // Another user holds the object (a card's save of it): the door's save
  // and a door's delete wait for them, and the user's card, read before
  // that user's rename, is refused for it.
  ComPtr<IPowerConstruction> early = Card();
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "a door deleted" : "a door saved");
    ComPtr<IConstruction> s = card->Construction();
    if (remove) AddDoor(*s, "временная", 1)->Post();
    testing::THoldingSession other(
        {QString("UPDATE Объект SET Наименование = 'чужое %2' WHERE Код_объекта = %1").arg(ID).arg(int(remove))}, {});
    ASSERT_EQ(other.Held(), QString());
    if (remove) {
      s->RemoveDoor(s->DoorCount() - 1);
    } else {
      s->Doors(0)->SetWidth(5);
      s->Doors(0)->Post();
    }
    EXPECT_EQ(other.Finish(), QString());
    EXPECT_TRUE(other.Waited());
  }
  EXPECT_EQ(Text(QString("SELECT string_agg(Наименование || ':' || Ширина, ',') FROM Дверь_строения "
                         "WHERE ConstructionID = %1")
                     .arg(Structure)),
            "ворота 2:5");
  const QString late = Save(*early);
  EXPECT_TRUE(late.startsWith("refused: ")) << late.toStdString();
}

// The card's door dialog and the structure saved on its own (automation)
// write what the user changed, never over another user's change made after
// the card was read: a change of another column stays, one of the same
// column refuses the save in the user's words, and a door another user
// deleted is not stored again.
TEST_F(ConstructionWritersTest, ADoorOrTheStructureSavedOnItsOwnWritesNothingOverAnotherUsersChange) {
  struct TCase {
    const char* Name;
    const char* Other;  // another user's statement, after the card was read ({door}, {structure}: their keys)
    std::function<void(IConstruction&)> Save;
    const char* Refused;  // the start of the refusal, or "" when saved
    const char* After;    // the structure's floors and comment, then its doors' names and widths
  };
  const auto door = [](const char* Name, double Width) {
    return [=](IConstruction& S) {
      ComPtr<IPowerDoor> d = S.Doors(0);
      if (Name) d->SetDoorName(Name);
      if (Width > 0) d->SetWidth(Width);
      d->Post();
    };
  };
  const auto structure = [](IConstruction& S) {
    S.SetComment("правка");
    S.Post();
  };
  const TCase cases[] = {
      {"the door's other column", "UPDATE Дверь_строения SET Ширина = 5 WHERE Код_двери = {door}", door("калитка", 0), "",
       "0,своё|калитка:5"},
      {"the door's same column", "UPDATE Дверь_строения SET Ширина = 5 WHERE Код_двери = {door}", door(nullptr, 4),
       "Дверной проём изменён в базе данных другим пользователем", "0,своё|ворота:5"},
      {"the door deleted", "DELETE FROM Дверь_строения WHERE Код_двери = {door}", door(nullptr, 4),
       "Дверной проём удалён другим пользователем", "0,своё|"},
      {"a door, the structure saved", "UPDATE Дверь_строения SET Ширина = 5 WHERE Код_двери = {door}", structure, "",
       "0,правка|ворота:5"},
      {"the structure's other column, the structure saved", "UPDATE Constructions SET Этажность = 3 WHERE ConstructionID = {structure}",
       structure, "", "3,правка|ворота:3"},
      {"the structure's same column, the structure saved",
       "UPDATE Constructions SET Примечание = 'чужое' WHERE ConstructionID = {structure}", structure,
       "Строительная часть изменена в базе данных другим пользователем", "0,чужое|ворота:3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec(QString("UPDATE Constructions SET Примечание = 'своё', Этажность = 0 WHERE ConstructionID = %1").arg(Structure));
    Exec(QString("DELETE FROM Дверь_строения WHERE ConstructionID = %1").arg(Structure));
    Exec(QString("INSERT INTO Дверь_строения (Код_двери, ConstructionID, Наименование, Ширина, Высота) "
                 "VALUES (%1, %2, 'ворота', 3, 2.1)")
             .arg(Door)
             .arg(Structure));
    ComPtr<IPowerConstruction> card = Card();
    const QString sql = QString::fromUtf8(c.Other)
                            .replace("{door}", QString::number(Door))
                            .replace("{structure}", QString::number(Structure));
    testing::AsOtherSession([&](QSqlDatabase& Db) { EXPECT_TRUE(testing::RunAs(Db, sql)); });
    QString refused;
    try {
      c.Save(*card->Construction());
    } catch (const Exception& e) {
      refused = e.Message();
    }
    if (*c.Refused)
      EXPECT_TRUE(refused.startsWith(QString::fromUtf8(c.Refused))) << refused.toStdString();
    else
      EXPECT_EQ(refused, QString());
    EXPECT_EQ(Text(QString("SELECT coalesce(Этажность, 0) || ',' || Примечание || '|' || coalesce((SELECT "
                           "string_agg(Наименование || ':' || Ширина, ',' ORDER BY Код_двери) "
                           "FROM Дверь_строения WHERE ConstructionID = %1), '') FROM Constructions WHERE ConstructionID = %1")
                       .arg(Structure)),
              c.After);
  }
}

// The object deleted by another user: a door's save, a door's delete and
// the structure's own save are refused in the user's words, and the door
// stays in the list.
TEST_F(ConstructionWritersTest, WritesOfTheStructureOfAnObjectDeletedMeanwhileAreRefused) {
  ComPtr<IPowerConstruction> card = Card();
  ComPtr<IConstruction> structure = card->Construction();
  Exec(QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(ID));
  const auto refusal = [](const std::function<void()>& Write) {
    try {
      Write();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString("written");
  };
  const QString gone = QString("Объект (код %1) удалён другим пользователем: ").arg(ID);
  structure->Doors(0)->SetWidth(9);
  EXPECT_EQ(refusal([&] { structure->Doors(0)->Post(); }), gone + "дверной проём не записан");
  EXPECT_EQ(refusal([&] { structure->RemoveDoor(0); }), gone + "дверной проём не удалён");
  EXPECT_EQ(structure->DoorCount(), 1);
  ComPtr<IPowerDoor> added = AddDoor(*structure, "новая", 1);
  EXPECT_EQ(refusal([&] { added->Post(); }), gone + "дверной проём не записан");
  EXPECT_EQ(added->Id(), 0);
  structure->SetComment("после удаления");
  EXPECT_EQ(refusal([&] { structure->Post(); }), gone + "строительная часть не записана");
  EXPECT_EQ(Text(QString("SELECT Примечание || ',' || (SELECT count(*) FROM Дверь_строения WHERE ConstructionID = %1) "
                         "FROM Constructions WHERE ConstructionID = %1")
                     .arg(Structure)),
            "своё,1");
}

TEST_F(BuildingTest, APowerConstructionHasNoVoltageClassAndItsInsulatorsNameIt) {
  dbtest::AddDictionaryRows("Справочник_узлов_крепления_изоляторов", {3});
  dbtest::AddDictionaryRows("Справочник_подвесных_изоляторов", {5});
  ComPtr<IPowerSubStation> station = Add<IPowerSubStation>(potSubStation);
  station->SetUnomID(6);
  station->Post();
  ComPtr<IPowerConstruction> pc = Add<IPowerConstruction>(potPowerConstruction);
  pc->SetOwnerID(station->Id());
  EXPECT_EQ(pc->UnomID(), 0);
  EXPECT_EQ(pc->Insulators()->OwnerID(), -1);
  ASSERT_EQ(pc->PropertyCount(), 21);
  EXPECT_EQ(pc->PropertyNames(17), "Строительная_часть");
  EXPECT_EQ(pc->PropertyNames(20), "Изоляторы");

  // Writing the insulators of a new object stores the object first.
  pc->SetProperties(TVariant(QStringLiteral("Изоляторы")),
                    TVariant(QStringLiteral("1;[1;5;3;A;1;4;0;0;0;0;0];")));
  ASSERT_GT(pc->Id(), 0);
  EXPECT_EQ(pc->Insulators()->OwnerID(), pc->Id());
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Изолятор WHERE Код_объекта = %1").arg(pc->Id())), 1);
  EXPECT_EQ(pc->Properties(TVariant(20)).ToString(), "1;[1;5;3;A;1;4;0;0;0;0;0];");

  // Stored without a structure, it is loaded with a new, empty one, which
  // counts as a change until it is stored.
  ComPtr<IPowerConstruction> back = Load<IPowerConstruction>(pc->Id());
  EXPECT_EQ(back->Construction()->Id(), 0);
  EXPECT_TRUE(back->Modified());
  back->Post();
  EXPECT_GT(back->Construction()->Id(), 0);
  back = Load<IPowerConstruction>(pc->Id());
  EXPECT_FALSE(back->Modified());

  // Own properties mark the object only through the type's setter.
  back->SetProperties(TVariant(17), TVariant(QStringLiteral("текст")));
  back->SetProperties(TVariant(19), TVariant(QStringLiteral("текст")));
  EXPECT_EQ(back->Properties(TVariant(17)).ToString(), "");
  EXPECT_EQ(back->Properties(TVariant(9)).ToInteger(), 0);
  EXPECT_FALSE(back->Modified());
  back->SetProperties(TVariant(18), TVariant(3));
  EXPECT_TRUE(back->Modified());
}

TEST_F(BuildingTest, APowerConstructionWhoseRowIsGoneLoadsAbsent) {
  ComPtr<IPowerConstruction> pc = Add<IPowerConstruction>(potPowerConstruction);
  pc->Construction()->SetComment("x");
  pc->Post();
  const int id = pc->Id();
  Exec(QString("DELETE FROM Строительное_сооружение WHERE Код_сооружения = %1").arg(id));
  ComPtr<IPowerObject> orphan = Info->Make(potPowerConstruction);
  dynamic_cast<TPowerObject*>(orphan.get())->SetID(id);
  orphan->Refresh();
  EXPECT_EQ(orphan->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
  orphan->Post();
  EXPECT_NE(orphan->GUID(), pc->GUID());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 2);
}

TEST_F(BuildingTest, AFailedPowerConstructionSaveLeavesItsStructureToBeWrittenAgain) {
  dbtest::AddDictionaryRows("Справочник_типов_сооружений", {1});
  Exec("ALTER TABLE Строительное_сооружение ADD CONSTRAINT Проба_типа CHECK (Код_типа_сооружения <> 9)");
  ComPtr<IPowerConstruction> pc = Add<IPowerConstruction>(potPowerConstruction);
  pc->Construction()->AddDoor();
  pc->SetConstructionTypeID(9);
  EXPECT_ANY_THROW(pc->Post());
  Exec("ALTER TABLE Строительное_сооружение DROP CONSTRAINT Проба_типа");
  EXPECT_EQ(pc->Construction()->Id(), 0);
  EXPECT_EQ(pc->Construction()->Doors(0)->Id(), 0);
  // Nor does it name the key the object's rolled-back insert took.
  EXPECT_EQ(dynamic_cast<TConstruction&>(*pc->Construction()).ObjectID(), 0);
  EXPECT_EQ(Count("Constructions"), 0);
  pc->SetConstructionTypeID(1);
  pc->Post();
  EXPECT_EQ(Count("Constructions"), 1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Дверь_строения WHERE ConstructionID = %1").arg(pc->Construction()->Id())),
            1);
}

template <class I>
void ExpectOneBuildingsFactory(const char* Name) {
  SCOPED_TRACE(Name);
  int found = 0;
  for (TComObjectFactory* f : ComClassManager().Factories())
    if (f->ClassID() == CoClassID(I::IID)) ++found;
  ASSERT_EQ(found, 1);
  TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(CoClassID(I::IID));
  EXPECT_EQ(f->ClassName(), QString::fromLatin1(Name));
  EXPECT_EQ(f->Instancing(), ciInternal);
  ComPtr<IUnknown> made = f->CreateComObject(nullptr);
  ASSERT_TRUE(made);
  I* intf = nullptr;
  ASSERT_EQ(made->QueryInterface(I::IID, reinterpret_cast<void**>(&intf)), S_OK);
  intf->Release();
}

TEST(BuildingsRegistration, EveryClassHasOneInternalFactoryMakingIt) {
  RegisterBuildingsPowerClasses();
  RegisterBuildingsPowerClasses();
  ExpectOneBuildingsFactory<IConstruction>("Construction");
  ExpectOneBuildingsFactory<IBuilding>("Building");
  ExpectOneBuildingsFactory<IPowerDoor>("PowerDoor");
  ExpectOneBuildingsFactory<IPowerConstruction>("PowerConstruction");
  EXPECT_EQ(CoClassID(IBuilding::IID), "{64110115-170B-11D7-A13A-0050BF5A903A}"_guid);
  EXPECT_EQ(CoClassID(IPowerDoor::IID), "{641100F9-170B-11D7-A13A-0050BF5A903A}"_guid);
}

}  // namespace
}  // namespace tavex
