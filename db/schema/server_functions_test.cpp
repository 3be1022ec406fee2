// The server functions of the schema on a small network: a net with two
// lines, supports, spans and a substation, four levels deep, and a group of
// objects whose owner column runs in a circle.

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <iostream>
#include <unistd.h>

#include "db/schema/schema.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

class ServerFunctionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    // id, type, owner, name
    Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
         "(1, 1000, NULL, 'Сеть'),"
         "(2, 8, 1, 'ВЛ 10 кВ Л-1'),"
         "(3, 30, 2, 'Участок 1'),"
         "(5, 31, 3, 'Опора 1'), (6, 31, 3, 'Опора 2'), (10, 31, 3, 'Опора 3'),"
         "(7, 45, 3, 'Отрезок 1'),"
         "(8, 42, 7, 'Пролет 1'), (9, 42, 7, 'Пролет 2'),"
         "(15, 10, 2, 'Отпайка 0,4 кВ'), (16, 30, 15, 'Участок отпайки'),"
         "(4, 11, 1, 'ПС Южная'), (11, 55, 4, 'Ячейка 1'),"
         "(12, 10, 1, 'ВЛ 0,4 кВ'), (13, 42, 12, 'Пролет 3'), (14, 45, 12, 'Отрезок без пролетов'),"
         // 100 -> 102 -> 101 -> 100 in a circle, 103 hanging on it, 104 its own owner
         "(100, 30, 102, 'Круг А'), (101, 30, 100, 'Круг Б'), (102, 30, 101, 'Круг В'), (103, 30, 101, 'Круг Г'),"
         "(104, 30, 104, 'Сам себе')");
    Exec("INSERT INTO Пролет (Код_пролета, Код_опоры_1, Код_опоры_2, Длина) VALUES "
         "(8, 5, 6, 50), (9, 6, 10, 70.5), (13, 6, NULL, 30)");
    Exec("INSERT INTO Отрезок_ВЛЭП (Код_отрезка, Длина) VALUES (7, 999), (14, 120)");
  }
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  // The rows of a query, each as its values joined by "|" (NULL as "-").
  static QStringList Rows(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    QStringList rows;
    while (q.next()) {
      QStringList values;
      for (int i = 0; i < q.record().count(); ++i) values << (q.isNull(i) ? "-" : q.value(i).toString());
      rows << values.join('|');
    }
    return rows;
  }
  static QString Value(const QString& sql) {
    const QStringList rows = Rows(sql);
    return rows.size() == 1 ? rows.first() : "rows: " + QString::number(rows.size());
  }
  // The processor time the server process of this session has used
  // (user and system, from /proc: the server runs on this machine).
  static double ServerCpuSeconds() {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Value("SELECT pg_backend_pid()")));
    EXPECT_TRUE(stat.open(QIODevice::ReadOnly)) << stat.fileName().toStdString();
    // The fields after the command's closing parenthesis, from the state on:
    // utime and stime are the 12th and 13th of them.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    EXPECT_GT(fields.size(), 12) << text.toStdString();
    if (fields.size() <= 12) return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
  }
};

TEST_F(ServerFunctionsTest, DeletingALegalEntityRemovesItsPartyRow) {
  Exec("INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (900, false), (901, true), (902, false)");
  Exec("INSERT INTO Организация (Код_организации, Наименование) VALUES (900, 'Свет'), (902, 'Тьма')");
  Exec("INSERT INTO Individuals (IndividualID, Name) VALUES (901, 'Иванов')");
  Exec("DELETE FROM LegalEntities WHERE LegalEntityID IN (900, 901)");
  EXPECT_EQ(Rows("SELECT Код_организации FROM Организация WHERE Код_организации >= 900"), QStringList{"902"});
  EXPECT_EQ(Value("SELECT count(*) FROM Individuals WHERE IndividualID = 901"), "0");
  // A party row still in use keeps its legal entity: the delete is refused whole.
  Exec("INSERT INTO SupplyContracts (ContractID, LegalEntityID) VALUES (900, 902)");
  Exec("ALTER TABLE SupplyContracts ADD CONSTRAINT проверка_902 FOREIGN KEY (LegalEntityID) REFERENCES Организация (Код_организации)");
  QSqlQuery q(testing::Database());
  EXPECT_FALSE(q.exec("DELETE FROM LegalEntities WHERE LegalEntityID = 902"));
  EXPECT_EQ(Value("SELECT count(*) FROM LegalEntities WHERE LegalEntityID = 902"), "1");
  Exec("ALTER TABLE SupplyContracts DROP CONSTRAINT проверка_902");
  Exec("DELETE FROM SupplyContracts WHERE ContractID = 900");
}

TEST_F(ServerFunctionsTest, ObjectTreeDownToADepth) {
  EXPECT_EQ(Rows("SELECT id, ParentID, Lev, Name, ObjType FROM Дерево_объекта(1, 100) ORDER BY Lev, id"),
            (QStringList{"1|-|0|Сеть|1000", "2|1|1|ВЛ 10 кВ Л-1|8", "4|1|1|ПС Южная|11", "12|1|1|ВЛ 0,4 кВ|10",
                         "3|2|2|Участок 1|30", "11|4|2|Ячейка 1|55", "13|12|2|Пролет 3|42",
                         "14|12|2|Отрезок без пролетов|45", "15|2|2|Отпайка 0,4 кВ|10", "5|3|3|Опора 1|31",
                         "6|3|3|Опора 2|31", "7|3|3|Отрезок 1|45", "10|3|3|Опора 3|31", "16|15|3|Участок отпайки|30",
                         "8|7|4|Пролет 1|42", "9|7|4|Пролет 2|42"}));
  EXPECT_EQ(Rows("SELECT id FROM Дерево_объекта(2, 2) ORDER BY id"),
            (QStringList{"2", "3", "5", "6", "7", "10", "15", "16"}));
  EXPECT_EQ(Rows("SELECT id FROM Дерево_объекта(7, 0)"), QStringList{"7"});
  EXPECT_TRUE(Rows("SELECT id FROM Дерево_объекта(999, 100)").isEmpty());
  // As the line's recomputation asks: the spans within five levels.
  EXPECT_EQ(Value("SELECT COUNT(*)\rFROM Дерево_объекта(2, 5)\rWHERE ObjType = 42"), "2");
  // The circle and the object that owns itself: every object once.
  EXPECT_EQ(Rows("SELECT id, Lev FROM Дерево_объекта(100, 100) ORDER BY id"),
            (QStringList{"100|0", "101|1", "102|2", "103|2"}));
  EXPECT_EQ(Rows("SELECT id FROM Дерево_объекта(104, 100)"), QStringList{"104"});
}

TEST_F(ServerFunctionsTest, RestrictedTreeDescendsOnlyThroughTheListedTypes) {
  // The tap line of another class (15) and its segment (16) stay out.
  EXPECT_EQ(Rows("SELECT ID FROM Ограниченное_дерево_объекта(2,'8,30',100) ORDER BY ID"), (QStringList{"2", "3"}));
  EXPECT_EQ(Rows("SELECT ID FROM Ограниченное_дерево_объекта(2,'8',100)"), QStringList{"2"});
  EXPECT_EQ(Rows("SELECT ID FROM Ограниченное_дерево_объекта(2, ' 30 , 45 ', 100) ORDER BY ID"), (QStringList{"3", "7"}));
  EXPECT_TRUE(Rows("SELECT ID FROM Ограниченное_дерево_объекта(2,'',100)").isEmpty());
  EXPECT_EQ(Rows("SELECT ID FROM Ограниченное_дерево_объекта(101,'30',100) ORDER BY ID"),
            (QStringList{"100", "101", "102", "103"}));
  // The statement that changes a line's class runs as written.
  Exec("BEGIN");
  Exec("update Объект set Код_типа_объекта = 7 from Ограниченное_дерево_объекта(2,'8',100) where ID = Код_объекта");
  EXPECT_EQ(Value("SELECT Код_типа_объекта FROM Объект WHERE Код_объекта = 2"), "7");
  Exec("ROLLBACK");
}

TEST_F(ServerFunctionsTest, OwnerChainsAndBelonging) {
  EXPECT_EQ(Rows("SELECT id, Lev FROM GetObjectParents(9, 100)"), (QStringList{"9|0", "7|1", "3|2", "2|3", "1|4"}));
  EXPECT_EQ(Rows("SELECT id FROM GetObjectParents(9, 1)"), (QStringList{"9", "7"}));
  EXPECT_EQ(Rows("SELECT id FROM GetObjectParents(103, 100)"), (QStringList{"103", "101", "100", "102"}));
  EXPECT_EQ(Rows("SELECT id FROM GetObjectParents(104, 100)"), QStringList{"104"});

  struct TCase {
    int A, B;
    bool Belongs;
  };
  const TCase cases[] = {{9, 1, true},    {9, 3, true},     {1, 9, false},   {9, 9, false},  {4, 2, false},
                         {103, 100, true}, {100, 101, true}, {100, 103, false}, {104, 104, false}, {999, 1, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString("%1 in %2").arg(c.A).arg(c.B).toStdString());
    EXPECT_EQ(Value(QString("SELECT BelongsToObj(%1,%2) as Res").arg(c.A).arg(c.B)), c.Belongs ? "true" : "false");
  }
  EXPECT_EQ(Value("SELECT BelongsToObj(NULL, 1) = TRUE"), "false");

  EXPECT_EQ(Value("Select GetPlacement(9)"), "Сеть|ВЛ 10 кВ Л-1|Участок 1|Отрезок 1");
  EXPECT_EQ(Value("Select GetPlacement(1)"), "");
  EXPECT_EQ(Value("Select GetPlacement(103)"), "Круг В|Круг А|Круг Б");

  struct TParent {
    int Object, Type;
    const char* Parent;
  };
  const TParent parents[] = {{9, 8, "2"}, {9, 30, "3"}, {9, 11, "-"}, {3, 30, "-"},
                             {16, 8, "2"}, {16, 10, "15"}, {11, 11, "4"}, {103, 999, "-"}};
  for (const TParent& p : parents) {
    SCOPED_TRACE(QString("%1 of type %2").arg(p.Object).arg(p.Type).toStdString());
    EXPECT_EQ(Value(QString("SELECT GetObjectParentObjectID(%1,%2) as Res").arg(p.Object).arg(p.Type)), p.Parent);
  }
}

// The owning line is the nearest one (a branch's own); belonging with a type
// code walks up the owners whatever their types, and stops on cycles.
TEST_F(ServerFunctionsTest, OwnerLineAndBelongingAcrossOwnerTypes) {
  struct TLine {
    const char* Object;
    const char* Line;
  };
  const TLine lines[] = {{"9", "2"}, {"3", "2"}, {"16", "15"}, {"13", "12"}, {"2", "-"},
                         {"11", "-"}, {"100", "-"}, {"104", "-"}, {"NULL", "-"}};
  for (const TLine& l : lines) {
    SCOPED_TRACE(l.Object);
    EXPECT_EQ(Value(QString("SELECT GetOwnerLine(%1)").arg(l.Object)), l.Line);
  }
  struct TCase {
    const char *A, *B;
    PowerObjectTypesConstants Type;
    bool Belongs;
  };
  const TCase cases[] = {{"9", "2", potSubStation, true}, {"16", "2", potSubStation, true},
                         {"16", "2", potLine0_4, true}, {"11", "1", potSubStation, true},
                         {"11", "4", potSubStation, true}, {"4", "1", potSubStation, true},
                         {"9", "9", potSubStation, false}, {"2", "9", potSubStation, false},
                         {"103", "100", potSubStation, true}, {"103", "102", potLineSegment, true},
                         {"NULL", "1", potSubStation, false}, {"9", "NULL", potSubStation, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(QString("%1 in %2 across %3").arg(c.A, c.B).arg(ObjectKindNumber(c.Type)).toStdString());
    EXPECT_EQ(Value(QString("SELECT BelongsToObjEx(%1,%2,%3) = TRUE").arg(c.A, c.B).arg(ObjectKindNumber(c.Type))),
              c.Belongs ? "true" : "false");
  }
}

TEST_F(ServerFunctionsTest, DesignedFlagStatementsOfTheSaveRun) {
  Exec("BEGIN");
  Exec("UPDATE Объект SET В_проекте = TRUE\rFROM Дерево_объекта(3,100)\rWHERE id = Код_объекта");
  EXPECT_EQ(Value("SELECT count(*) FROM Объект WHERE В_проекте"), "7");
  Exec("UPDATE Объект SET В_проекте = FALSE\rFROM GetObjectParents(7,100)\rWHERE id = Код_объекта");
  EXPECT_EQ(Rows("SELECT Код_объекта FROM Объект WHERE В_проекте ORDER BY 1"), (QStringList{"5", "6", "8", "9", "10"}));
  Exec("ROLLBACK");
}

TEST_F(ServerFunctionsTest, WorksTopLevelAndOverdue) {
  Exec("INSERT INTO Работа (Код_работы, Код_объекта, Код_работы_владельца, Дата_окончания_по_графику, "
       "Дата_окончания_по_факту, Является_принятой) VALUES "
       "(1, 2, NULL, '2024-01-10', NULL, false),"     // on the line, no owner work
       "(2, 2, 1, '2024-01-10 18:00', NULL, false),"  // a sub-work on the same object
       "(3, 5, 1, '2024-01-10', '2024-01-09', false),"  // on a support: heads the support's tree; finished
       "(4, 2, 3, '2024-01-10', NULL, true),"         // work 1 above on the same object; accepted
       "(5, 5, 4, NULL, NULL, false),"                // work 3 above on the same object; no schedule
       "(6, 6, 7, '2024-02-01', NULL, false), (7, 7, 6, NULL, NULL, false)");  // owners in a circle
  // The owner work is gone, as an earlier version could leave it: the key
  // an update makes keeps such a row, NOT VALID.
  Exec("ALTER TABLE Работа DROP CONSTRAINT работа_код_работы_владельца_fkey");
  Exec("INSERT INTO Работа (Код_работы, Код_объекта, Код_работы_владельца) VALUES (8, 6, 999)");
  Exec("ALTER TABLE Работа ADD CONSTRAINT работа_код_работы_владельца_fkey FOREIGN KEY (Код_работы_владельца) "
       "REFERENCES Работа (Код_работы) ON DELETE SET NULL NOT VALID");
  EXPECT_EQ(Rows("SELECT Код_работы, IsTopworkInObjTree(Код_работы) as IsTopWork FROM Работа ORDER BY 1"),
            (QStringList{"1|true", "2|false", "3|true", "4|false", "5|false", "6|true", "7|true", "8|true"}));
  EXPECT_EQ(Value("SELECT IsTopworkInObjTree(999)"), "false");
  // As the check for overdue works asks, with the date of the day.
  EXPECT_EQ(Rows("SELECT Код_работы FROM Работа WHERE IsOverdueWork(Код_работы,'2024-1-11') = TRUE ORDER BY 1"),
            (QStringList{"1", "2"}));
  EXPECT_TRUE(Rows("SELECT Код_работы FROM Работа WHERE IsOverdueWork(Код_работы,'2024-1-10') = TRUE").isEmpty());
  EXPECT_EQ(Value("SELECT Count(*) FROM Работа WHERE IsOverdueWork(Код_работы,'2024-2-2') = TRUE"), "3");
  EXPECT_EQ(Value("SELECT IsOverdueWork(999, '2030-1-1')"), "false");
}

TEST_F(ServerFunctionsTest, AddressFullView) {
  Exec("INSERT INTO LocalityTypes (TypeID, Name, Abbr) VALUES (1, 'поселок', 'пос')");
  Exec("INSERT INTO Localities (LocalityID, Name, TypeID) VALUES (1, 'Северный', 1)");
  Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул')");
  Exec("INSERT INTO Streets (StreetID, LocalityID, Name, TypeID) VALUES (1, 1, 'Садовая', 1)");
  Exec("INSERT INTO AddressBaseParts (AddressID, LocalityID, StreetID, Estate, EstateType, Fraction, Housing, Note) "
       "VALUES (1, 1, 1, '5', 0, '1', '2', 'угловой'), (2, 1, 1, '5', 0, '1', '2', 'угловой'), "
       "(3, NULL, 1, '7', 1, NULL, NULL, NULL), (4, 1, NULL, NULL, 0, '3', NULL, NULL), "
       "(5, NULL, NULL, NULL, 2, NULL, NULL, NULL), (6, NULL, NULL, '9', 2, NULL, NULL, NULL)");
  Exec("INSERT INTO AddressExtraParts (ExtraPartID, Entrance, Flat) VALUES (1, '3', '12')");
  Exec("INSERT INTO Addresses (AddressID, ExtraPartID) VALUES (2, 1)");
  const QStringList views = Rows("SELECT AddressID, GetAddressFullView(AddressID) FROM AddressBaseParts ORDER BY 1");
  EXPECT_EQ(views, (QStringList{"1|пос.Северный, ул. Садовая, д. 5/1 корпус 2 (угловой)",
                                "2|пос.Северный, ул. Садовая, д. 5/1 корпус 2 кв. 12 п. 3 (угловой)",
                                "3|ул. Садовая, вл. 7", "4|пос.Северный", "5|", "6|уч. 9"}));
  EXPECT_EQ(Value("SELECT GetAddressFullView(999)"), "-");
  // The street search by name filters on the type under its other name.
  EXPECT_EQ(Value("Select StreetID from Streets\rwhere LocalityID = 1 AND StreetTypeID = 1 AND Name like 'Сад%'"), "1");
}

TEST_F(ServerFunctionsTest, OwnerAndUserListSources) {
  // The owners and users are legal entities the database holds.
  Exec("INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (1, false), (2, false), (5, false) "
       "ON CONFLICT DO NOTHING");
  Exec("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (2, 1), (2, 2), (102, 1)");
  Exec("INSERT INTO PowerObjectUsers (PowerObjectID, LegalEntityID) VALUES (1, 5)");
  struct TCase {
    int Object;
    const char* Owners;
    const char* Users;
  };
  const TCase cases[] = {{9, "2", "1"}, {2, "2", "1"}, {1, "1", "1"}, {4, "4", "1"},
                         {103, "102", "103"}, {104, "104", "104"}, {999, "999", "999"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Object);
    EXPECT_EQ(Value(QString("select GetOwnersSource(%1)").arg(c.Object)), c.Owners);
    EXPECT_EQ(Value(QString("select GetUsersSource(%1)").arg(c.Object)), c.Users);
  }
}

// What the inventory lists ask of the server: the topmost owner, owner
// lists by a list text of ids, overdue works, the substation of an object
// and the extra part of an address.
TEST_F(ServerFunctionsTest, InventoryListFunctions) {
  EXPECT_EQ(Value("SELECT GetTopParent(9)"), "1");
  EXPECT_EQ(Value("SELECT GetTopParent(1)"), "1");
  EXPECT_EQ(Value("SELECT GetTopParent(999)"), "-");
  EXPECT_NE(Value("SELECT GetTopParent(103)"), "-");  // the circle ends the walk

  Exec("INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (700, false), (701, true)");
  Exec("INSERT INTO Организация (Код_организации, Наименование) VALUES (700, 'Горэлектросеть')");
  Exec("INSERT INTO Individuals (IndividualID, Name) VALUES (701, 'Иванов И.И.')");
  Exec("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID) VALUES (4, 700), (4, 701)");
  EXPECT_EQ(Value("SELECT GetOwnersList(11)"), "Горэлектросеть;Иванов И.И.;");
  EXPECT_EQ(Value("SELECT GetOwnersList(12)"), "");
  struct TCase {
    const char* List;
    const char* Has;
  } cases[] = {{"700", "true"}, {" 5, 701 ", "true"}, {"5,6", "false"}, {"", "false"}};
  for (const TCase& c : cases) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.prepare("SELECT HasInOwners(11, :List)"));
    q.bindValue(":List", QString::fromUtf8(c.List));
    ASSERT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.value(0).toBool() ? "true" : "false", std::string(c.Has)) << c.List;
  }

  Exec("INSERT INTO Работа (Код_работы, Код_объекта, Дата_окончания_по_графику, Является_принятой) VALUES "
       "(50, 4, '2024-01-10', false)");
  EXPECT_EQ(Value("SELECT IsRetardedWork(50, '2024-1-11 10:5:3')"), "1");
  EXPECT_EQ(Value("SELECT IsRetardedWork(50, '2024-1-9')"), "0");
  EXPECT_EQ(Value("SELECT GetObjectSubstationID(11)"), "4");
  EXPECT_EQ(Value("SELECT GetObjectSubstationID(4)"), "-");

  Exec("INSERT INTO AddressExtraParts (ExtraPartID, Entrance, Flat) VALUES (50, '2', '7'), (51, NULL, '8')");
  Exec("INSERT INTO Addresses (AddressID, ExtraPartID) VALUES (50, 50), (51, 51)");
  EXPECT_EQ(Value("SELECT GetExtraAddressShortView(50)"), "кв. 7 п. 2");
  EXPECT_EQ(Value("SELECT GetExtraAddressShortView(51)"), "кв. 8");
  EXPECT_EQ(Value("SELECT GetExtraAddressShortView(999)"), "");
  EXPECT_EQ(Value("SELECT GetCreationDate(4)"), "-");
}

TEST_F(ServerFunctionsTest, SupportLinesAndPieceLengths) {
  // Support 2 carries spans 8 and 9 of the 10 kV line and span 3 of the
  // 0.4 kV line: one row per span, the line of the asked class or NULL.
  EXPECT_EQ(Rows("SELECT * FROM GetSupportLines(6,8)"), (QStringList{"2|ВЛ 10 кВ Л-1", "2|ВЛ 10 кВ Л-1", "-|-"}));
  EXPECT_EQ(Rows("SELECT Код_линии_пролета, Наименование_линии_пролета FROM GetSupportLines(6,10)"),
            (QStringList{"-|-", "-|-", "12|ВЛ 0,4 кВ"}));
  EXPECT_EQ(Rows("SELECT * FROM GetSupportLines(5,8)"), QStringList{"2|ВЛ 10 кВ Л-1"});
  EXPECT_TRUE(Rows("SELECT * FROM GetSupportLines(11,8)").isEmpty());
  // Spans give the length; a piece without spans has its own; else 0.
  EXPECT_EQ(Rows("SELECT д.id, GetAirLinePieceLength(д.id) as Длина FROM Дерево_объекта(1, 5) д "
                 "WHERE д.ObjType = 45 ORDER BY 1"),
            (QStringList{"7|120.5", "14|120"}));
  EXPECT_EQ(Value("SELECT GetAirLinePieceLength(999)"), "0");
}

TEST_F(ServerFunctionsTest, TreeOfAHundredThousandObjects) {
  // A tree of 100,000 objects, four children to an object (ten levels).
  Exec("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
       "SELECT g, 30, CASE WHEN g = 1000000 THEN NULL ELSE 1000000 + (g - 1000001) / 4 END, 'Объект ' || g "
       "FROM generate_series(1000000, 1099999) g");
  Exec("ANALYZE Объект");
  // The walk runs inside the server, where no statement or row can be
  // counted from here: the processor time of the session's server process
  // (about 0.3 s here, however busy the machine) catches a walk gone
  // quadratic, which would take hours.
  const double cpuStart = ServerCpuSeconds();
  const QString count = Value("SELECT count(*), max(Lev) FROM Дерево_объекта(1000000, 100)");
  const double cpu = ServerCpuSeconds() - cpuStart;
  EXPECT_EQ(count, "100000|9");
  std::cout << "[ cpu ] Дерево_объекта of the root of 100,000 objects: " << int(cpu * 1000) << " ms" << std::endl;
  RecordProperty("tree_cpu_ms", int(cpu * 1000));
  EXPECT_LT(cpu, 10.0);
  // Closed into a circle through the deepest object: each object still once.
  Exec("UPDATE Объект SET Код_объекта_владельца = 1099999 WHERE Код_объекта = 1000000");
  EXPECT_EQ(Value("SELECT count(*) FROM Дерево_объекта(1000000, 100)"), "100000");
  EXPECT_EQ(Value("SELECT count(*) FROM GetObjectParents(1099999, 100)"), "10");
  EXPECT_EQ(Value("SELECT BelongsToObj(1000000, 1099999)"), "true");
}

}  // namespace
}  // namespace tavex
