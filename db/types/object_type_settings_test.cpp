/*
 * Checks the settings loader against a real database, along the route the program uses:
 * TryConnectDatabase opens the module's connection, its set-up calls the host, and the host calls
 * LoadObjectTypeSettings. The rows are prepared once for a whole suite, so a test that changes
 * them puts them back before it ends. The loaded list is global to the process, so it is cleared
 * after each test. The suites cover a filled type table, one that starts empty, and an older
 * relations table with fewer columns.
 */
#include "db/types/object_type_settings.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/module/work_module_host.h"
#include "db/schema/schema.h"
#include "testing/database_fixture.h"
#include "testing/schema_database.h"
#include "platform/system/exception.h"

namespace tavex {
namespace object_type_settings_test {

// The information system's step that these tests need.
IDBWorkModuleHost& TypesHost() {
  struct THost : IDBWorkModuleHost {
    // The qualified name matters: without tavex:: the call would find this method again and
    // recurse without end.
    void LoadObjectTypeSettings() override { tavex::LoadObjectTypeSettings(); }
  };
  // Static, so the address passed to SetHost stays valid for the module of every test.
  static THost host;
  return host;
}

using V = std::vector<PowerObjectTypesConstants>;

// ASSERT_TRUE returns from this helper only. A failed statement marks the test as failed, but the
// caller goes on with its next line.
void Exec(const QString& sql) {
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// Goes through the indexed reader in list order, so comparing the result checks the order of the
// children as well as their presence.
V ChildTypes(const TInternalObjectTypeSetting& s) {
  V types;
  for (int i = 0; i < s.ChildTypeCount(); ++i) types.push_back(s.GetChildType(i)->ObjectType());
  return types;
}

// Takes the reader as a member pointer, so one loop serves both flags; entry i belongs to entry i
// of ChildTypes.
std::vector<bool> Flags(const TInternalObjectTypeSetting& s, bool (TInternalObjectTypeSetting::*flag)(int) const) {
  std::vector<bool> flags;
  for (int i = 0; i < s.ChildTypeCount(); ++i) flags.push_back((s.*flag)(i));
  return flags;
}

// A data module on the suite's database whose connection loads the settings,
// as the information system wires it.
class ObjectTypeSettingsTest : public testing::TDatabaseTest {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    // The loader's own small set in place of the schema's types.
    Exec("DELETE FROM Характеристики_типов_объектов");
    Exec("DELETE FROM Справочник_типов_объектов");
    // The rows are given out of code order, with 1000 first, so the ascending results show the
    // sort of the loader's query. Type 55 has a NULL folder name to check how a missing text is
    // read.
    Exec(
        "INSERT INTO Справочник_типов_объектов VALUES "
        "(1000, 'Сеть', 'Сети', 'Сеть'), (8, 'ВЛ 10 кВ', 'Линии 10 кВ', 'Линия'),"
        "(10, 'ВЛ 0,4 кВ', 'Линии 0,4 кВ', 'Линия'), (11, 'Подстанция', 'Подстанции', 'Подстанция'),"
        "(13, 'Корзина', 'Корзина', 'Корзина'), (30, 'Участок', 'Участки', 'Участок'),"
        "(31, 'Опора', 'Опоры', 'Опора'), (53, 'Подвесная секция', 'Подвесные секции', 'Секция'),"
        "(54, 'Секция', 'Секции', 'Секция'), (55, 'Ячейка', NULL, 'Ячейка')");
    // parent, child, folder, create, top level
    Exec(
        "INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, Представлять_папкой, "
        "Разрешать_новые_подобъекты, Верхний_уровень) VALUES "
        "(11, 55, false, false, false), (11, 54, true, true, false), (11, 53, false, true, false),"
        "(1000, 13, false, true, false), (1000, 11, true, true, false), (1000, 10, false, true, false),"
        "(1000, 8, true, true, false),"
        "(8, 30, false, true, false), (30, 31, false, true, false),"
        "(8, 31, false, false, true),"
        // rows naming a type the type table does not know
        "(999, 31, false, true, false), (8, 998, false, true, true), (31, 997, true, true, false)");
  }
  // Only prepares the connection. Each test opens it itself, and that is when the settings are
  // loaded.
  void SetUp() override {
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    Module.SetHost(&TypesHost());
  }
  // Without the clear, the next test would start with this test's list, and its lookups would not
  // need to connect.
  void TearDown() override {
    ClearObjectTypeSettings();
    TDatabaseTest::TearDown();
  }
  TDBWorkModule Module;
};

// Follows one full load: types, relations, flags and log. For the power net the rows arrive as 8
// (folder), 10, 11 (folder) and 13; the folder children move ahead, which gives 8, 11, 10, 13.
TEST_F(ObjectTypeSettingsTest, ConnectingLoadsTypesAndRelations) {
  // Set up before connecting, because the load writes its messages during the connect.
  dbtest::TLogCapture log;
  ASSERT_TRUE(TryConnectDatabase());
  // In codes this is 8, 10, 11, 13, 30, 31, 53, 54, 55, 1000, which is why the power net comes
  // last although its row was inserted first.
  EXPECT_EQ(GetAllObjectTypes(), (V{potLine10, potLine0_4, potSubStation, potTrashCan, potLineSegment, potSupport,
                                    potHangingSection, potSection, potCell, potPowerNet}));
  EXPECT_EQ(GetLineObjectTypes(), (std::vector<PowerObjectTypesConstants>{potLine10, potLine0_4}));
  // The loader borrows the module's connection query and must leave it closed.
  EXPECT_FALSE(Module.ConnectionQuery()->Active());

  const TObjectTypeSettingPtr station = GetObjectTypeSetting(potSubStation);
  ASSERT_TRUE(station);
  EXPECT_EQ(station->ObjectType(), potSubStation);
  EXPECT_EQ(station->ObjectTypeName(), "Подстанция");
  EXPECT_EQ(station->ObjectFolderName(), "Подстанции");
  EXPECT_EQ(station->ObjectClassName(), "Подстанция");
  // The NULL folder name reads as an empty text.
  EXPECT_EQ(GetObjectTypeSetting(potCell)->ObjectFolderName(), "");
  // The folder child first, the others in table order.
  EXPECT_EQ(ChildTypes(*station), (V{potSection, potHangingSection, potCell}));
  // The rows arrive as 53, 54, 55. 53 is appended, 54 is a folder and goes in at position 0, and
  // 55 is appended, so the order is 54, 53, 55. The flags must have moved along with their
  // children.
  EXPECT_EQ(Flags(*station, &TInternalObjectTypeSetting::GetChildAsFolder), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Flags(*station, &TInternalObjectTypeSetting::GetCanCreateChild), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(station->GetChildIndexByTypeID(potCell), 2);
  EXPECT_EQ(station->GetChildIndexByTypeID(potSupport), -1);
  EXPECT_TRUE(station->SupportsChild(potHangingSection));
  EXPECT_FALSE(station->SupportsChild(potPowerNet));
  EXPECT_TRUE(station->SupportsParent(potPowerNet));
  EXPECT_EQ(station->OwnerTypeCount(), 1);
  // Compares addresses: the owner pointer leads to the very setting a lookup returns, as both
  // belong to the same load.
  EXPECT_EQ(station->GetOwnerType(0), GetObjectTypeSetting(potPowerNet).get());

  // Two folder children and two ordinary ones: each kind keeps table order.
  EXPECT_EQ(ChildTypes(*GetObjectTypeSetting(potPowerNet)), (V{potLine10, potSubStation, potLine0_4, potTrashCan}));

  // A top-level row gives the support a top owner, and nothing else.
  const TObjectTypeSettingPtr support = GetObjectTypeSetting(potSupport);
  // The row 8 - 31 is marked as top level, while the direct owner of 31 is 30 through an ordinary
  // row. The two kinds of owner must not mix.
  EXPECT_TRUE(support->HasTopParent(potLine10));
  EXPECT_FALSE(support->HasTopParent(potLineSegment));
  EXPECT_FALSE(support->SupportsParent(potLine10));
  EXPECT_EQ(support->OwnerTypeCount(), 1);
  EXPECT_EQ(support->GetOwnerType(0)->ObjectType(), potLineSegment);
  EXPECT_EQ(ChildTypes(*GetObjectTypeSetting(potLine10)), (V{potLineSegment}));
  EXPECT_EQ(support->ChildTypeCount(), 0);

  // Rows naming an unknown type make no relation and say so once each.
  const QString text = log.Text();
  EXPECT_TRUE(text.contains(">>>Считывание настроек типов объектов"));
  EXPECT_TRUE(text.contains("<<<Считывание настроек типов объектов"));
  // The three rows are those naming 999, 998 and 997, each with one known end.
  EXPECT_EQ(text.count("пропущена связь типов"), 3) << text.toStdString();
  // The last number is the missing end: the parent here, the child in the two lines below.
  EXPECT_TRUE(text.contains("999 - 31, тип 999"));
  EXPECT_TRUE(text.contains("8 - 998 (верхний уровень), тип 998"));
  EXPECT_TRUE(text.contains("31 - 997, тип 997"));
  EXPECT_FALSE(GetObjectTypeSetting(potLine10)->HasTopParent(ObjectKindFromCode(998)));
}

TEST_F(ObjectTypeSettingsTest, LookupsOfUnknownCodesAndTheMemberTests) {
  ASSERT_TRUE(TryConnectDatabase());
  EXPECT_EQ(GetObjectTypeSetting(ObjectKindFromCode(-1)), nullptr);
  // A declared kind without a row in the type table. The list is not empty, so the lookup simply
  // finds nothing.
  EXPECT_EQ(GetObjectTypeSetting(potStorage), nullptr);
  const TObjectTypeSettingPtr net = GetObjectTypeSetting(potPowerNet);
  // The net's children are 8, 11, 10 and 13, so only the support and the cell are left of the six
  // codes, in the order given.
  EXPECT_EQ(ExcludeChildTypes({potSupport, potLine10, potLine0_4, potCell, potTrashCan, potSubStation}, net.get()),
            (V{potSupport, potCell}));
  EXPECT_EQ(ExcludeChildTypes({}, net.get()), V{});
  EXPECT_EQ(ExcludeChildTypes({potLine10, potSupport}, nullptr), (V{potLine10, potSupport}));
  // The net has four children, so 4 is the first index past the end. It has no owners at all, so
  // even index 0 raises below.
  EXPECT_THROW(net->GetChildType(4), Exception);
  EXPECT_THROW(net->GetChildAsFolder(-1), Exception);
  EXPECT_THROW(net->GetOwnerType(0), Exception);
  EXPECT_EQ(GetObjectTypeSettings().size(), 10u);
  EXPECT_EQ(GetObjectTypeSettings().back()->ObjectType(), potPowerNet);
}

TEST_F(ObjectTypeSettingsTest, ChooserGroups) {
  ASSERT_TRUE(TryConnectDatabase());
  // Every type but the trash can, in list order.
  EXPECT_EQ(ObjectTypeGroupCodes(cgAllTypes), (V{potLine10, potLine0_4, potSubStation, potLineSegment, potSupport,
                                                potHangingSection, potSection, potCell, potPowerNet}));
  // potLine6 has no row in the type table: the fixed groups do not depend on what was loaded.
  EXPECT_EQ(ObjectTypeGroupCodes(cgLines6To10), (V{potLine6, potLine10}));
  EXPECT_EQ(ObjectTypeGroupCodes(potSupport), V{potSupport});
  // The numbers the chooser calls carry: a group's, a kind's; 2000, any
  // line, is the lines' group. Anything else names no types.
  const auto fromNumber = [](int32_t n) { return ObjectTypeGroupCodes(*TChooserTypes::FromNumber(n)); };
  EXPECT_EQ(fromNumber(2008), (V{potLine0_4, potLine0_7, potLine1_2, potLine3, potLine6, potLine10}));
  EXPECT_EQ(fromNumber(31), V{potSupport});
  EXPECT_EQ(fromNumber(2000), ObjectTypeGroupCodes(cgLines));
  EXPECT_EQ(fromNumber(0), ObjectTypeGroupCodes(cgAllTypes));
  // Calls FromNumber directly, because the lambda above dereferences its result and these numbers
  // give none.
  for (int32_t none : {2009, 1999, 14, -1, 10001, 10145})
    EXPECT_EQ(TChooserTypes::FromNumber(none), std::nullopt) << none;
}

// Holds a setting over a second load and then over a clear, and checks that it still shows the
// texts and links of its own load.
TEST_F(ObjectTypeSettingsTest, ASettingTakenBeforeAReconnectStaysUsable) {
  ASSERT_TRUE(TryConnectDatabase());
  TObjectTypeSettingPtr before = GetObjectTypeSetting(potSubStation);
  // A plain pointer is enough here, since before keeps the whole list alive, this child included.
  const TInternalObjectTypeSetting* childBefore = before->GetChildType(0);

  // Closed so that the next TryConnectDatabase opens the connection anew, which runs the load
  // again.
  Module.ADOConnection()->Close();
  Exec("UPDATE Справочник_типов_объектов SET Описание = 'ПС' WHERE Код_типа_объекта = 11");
  Exec("UPDATE Справочник_типов_объектов SET Описание = 'Секция шин' WHERE Код_типа_объекта = 54");
  ASSERT_TRUE(TryConnectDatabase());
  // The other tests of the suite use the same rows, so the names go back at once. The settings
  // just loaded keep the changed names, as they are read from memory.
  Exec("UPDATE Справочник_типов_объектов SET Описание = 'Подстанция' WHERE Код_типа_объекта = 11");
  Exec("UPDATE Справочник_типов_объектов SET Описание = 'Секция' WHERE Код_типа_объекта = 54");

  const TObjectTypeSettingPtr after = GetObjectTypeSetting(potSubStation);
  // Both settings are alive at this point, so different addresses prove that the second load built
  // its own objects.
  ASSERT_NE(after, before);
  EXPECT_EQ(after->ObjectTypeName(), "ПС");
  EXPECT_EQ(after->GetChildType(0)->ObjectTypeName(), "Секция шин");
  // The earlier setting still reads its own load, owners and children too.
  ClearObjectTypeSettings();
  EXPECT_EQ(before->ObjectTypeName(), "Подстанция");
  EXPECT_EQ(before->GetChildType(0), childBefore);
  EXPECT_EQ(childBefore->ObjectTypeName(), "Секция");
  // The link back to the owner must also stay within the earlier list.
  EXPECT_EQ(childBefore->GetOwnerType(0), before.get());
  EXPECT_EQ(before->GetOwnerType(0)->ObjectType(), potPowerNet);
}

TEST_F(ObjectTypeSettingsTest, WithoutADataModuleNothingIsRead) {
  ASSERT_TRUE(TryConnectDatabase());
  Module.ADOConnection()->Close();
  {
    // The module pointer is taken away just for the one call and restored before the checks, so
    // the rest of the test and the teardown find it again.
    TDBWorkModule* module = DBWorkModule;
    DBWorkModule = nullptr;
    dbtest::TLogCapture log;
    LoadObjectTypeSettings();
    DBWorkModule = module;
    EXPECT_TRUE(log.Text().contains(">>>Считывание настроек типов объектов"));
    EXPECT_FALSE(log.Text().contains("<<<"));
  }
  // The load returned before replacing the list, so the ten types from the first connect are still
  // there.
  EXPECT_EQ(GetAllObjectTypes().size(), 10u);
}

// A database whose type table is empty at first, then filled.
class ObjectTypeSettingsEmptyTest : public testing::TDatabaseTest {
 protected:
  // Leaves both tables without rows; each test inserts what it needs and removes it again.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
    Exec("DELETE FROM Характеристики_типов_объектов");
    Exec("DELETE FROM Справочник_типов_объектов");
  }
  void SetUp() override {
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    Module.SetHost(&TypesHost());
  }
  void TearDown() override {
    ClearObjectTypeSettings();
    TDatabaseTest::TearDown();
  }
  TDBWorkModule Module;
};

// An empty list counts as not loaded, so types added later are found without an explicit reload.
TEST_F(ObjectTypeSettingsEmptyTest, AnEmptyListConnectsAgainOnEachLookup) {
  // The first lookup opens the database itself.
  EXPECT_FALSE(Module.ADOConnection()->Connected());
  EXPECT_EQ(GetObjectTypeSetting(potSubStation), nullptr);
  EXPECT_TRUE(Module.ADOConnection()->Connected());
  // This reader does not connect; it shows that the load ran and found no types.
  EXPECT_TRUE(GetAllObjectTypes().empty());

  // Closed again so that the lookup below has to connect, which loads the new row.
  Module.ADOConnection()->Close();
  Exec("INSERT INTO Справочник_типов_объектов VALUES (11, 'Подстанция', 'Подстанции', 'Подстанция')");
  const TObjectTypeSettingPtr station = GetObjectTypeSetting(potSubStation);
  ASSERT_TRUE(station);
  EXPECT_EQ(station->ObjectTypeName(), "Подстанция");
  // The type table must be empty again for the other test of this suite, which inserts code 11 as
  // well.
  Exec("DELETE FROM Справочник_типов_объектов");
}

// Makes the load fail between its two steps: the types are read, then the query for the relations
// finds no table.
TEST_F(ObjectTypeSettingsEmptyTest, AFailedLoadKeepsWhatWasRead) {
  Exec(
      "INSERT INTO Справочник_типов_объектов VALUES (11, 'Подстанция', 'Подстанции', 'Подстанция'), "
      "(54, 'Секция', 'Секции', 'Секция')");
  Exec("ALTER TABLE Характеристики_типов_объектов RENAME TO Характеристики_старые");
  dbtest::TLogCapture log;
  // Succeeds although the load failed, since the loader logs the error and does not pass it on.
  ASSERT_TRUE(TryConnectDatabase());
  // The tables are restored before the checks, which look only at memory and the log.
  Exec("ALTER TABLE Характеристики_старые RENAME TO Характеристики_типов_объектов");
  Exec("DELETE FROM Справочник_типов_объектов");
  EXPECT_EQ(GetAllObjectTypes(), (V{potSubStation, potSection}));
  // The list is not empty, so this lookup does not connect again and still sees the half-finished
  // load.
  EXPECT_EQ(GetObjectTypeSetting(potSubStation)->ChildTypeCount(), 0);
  EXPECT_TRUE(log.Text().contains("Исключение: ")) << log.Text().toStdString();
  // The end line is written after a failed load too.
  EXPECT_TRUE(log.Text().contains("<<<Считывание настроек типов объектов"));
  // The rest of the connection's set-up still ran.
  EXPECT_NE(Module.NestedTransactionManager(), nullptr);
}

// An older database: the relations table without the two newer columns.
class ObjectTypeSettingsOldTableTest : public testing::TDatabaseTest {};

TEST_F(ObjectTypeSettingsOldTableTest, RelationsWithoutTheNewerColumns) {
  // This fixture adds nothing to its base class, so the test creates just the two tables the
  // loader reads.
  Exec(
      "CREATE TABLE Справочник_типов_объектов (Код_типа_объекта int, Описание varchar(50), "
      "Имя_папки varchar(50), Класс_объекта varchar(50))");
  // Lacks the columns for new children and for the top level; the folder column is there.
  Exec(
      "CREATE TABLE Характеристики_типов_объектов (Код_типа_объекта int, Код_типа_подобъекта int, "
      "Представлять_папкой boolean)");
  Exec(
      "INSERT INTO Справочник_типов_объектов VALUES (11, 'Подстанция', '', ''), (53, 'А', '', ''), "
      "(54, 'Б', '', '')");
  Exec("INSERT INTO Характеристики_типов_объектов VALUES (11, 53, false), (11, 54, true)");
  TDBWorkModule module;
  module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
  module.SetHost(&TypesHost());
  TryConnectDatabase();  // the settings table is missing too: the set-up reports that
  // Works whatever the connect above returned, as long as the load ran during its set-up.
  const TObjectTypeSettingPtr station = GetObjectTypeSetting(potSubStation);
  ASSERT_TRUE(station);
  // 53 comes first by code, but 54 is a folder child and is put in front of it.
  EXPECT_EQ(ChildTypes(*station), (V{potSection, potHangingSection}));
  // With no column to forbid it, new children are allowed for both entries.
  EXPECT_EQ(Flags(*station, &TInternalObjectTypeSetting::GetCanCreateChild), (std::vector<bool>{true, true}));
  // Cleared by hand, as this fixture has no TearDown of its own to do it.
  ClearObjectTypeSettings();
}

}  // namespace object_type_settings_test
}  // namespace tavex
