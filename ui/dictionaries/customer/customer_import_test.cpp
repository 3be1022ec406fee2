// The customer import run: a Firebird source made by isql-fb, read by the
// window, imported into the test PostgreSQL database.

#include "ui/dictionaries/customer/customer_import.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "objects/rows/test_support.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "testing/firebird_fixture.h"
#include "testing/object_types_fixture.h"
#include "testing/other_session.h"
#include "testing/pg_fixture.h"
#include "ui/dictionaries/customer/test_support_sales.h"
#include "ui/dictionaries/customer/customer_sales_form.h"

namespace tavex {
namespace {

const char* kSource = R"(
INSERT INTO TOWN VALUES (1, 'Город', 'г');
INSERT INTO TOWN VALUES (2, 'Село', 'с');
INSERT INTO STREET VALUES (10, 1, 'Ленина', 'ул');
INSERT INTO STREET VALUES (11, 1, 'Мира', 'пр');
INSERT INTO STREET VALUES (20, 2, 'Лесная', 'ул');
INSERT INTO ORG VALUES (100, 'ООО Свет', 10, '1', NULL, '12-А', '2020-01-02', '123', 'Петров', NULL);
INSERT INTO ORG VALUES (101, 'ИП Иванов', 20, '5', '2', '1234', '2019-03-01', NULL, NULL, NULL);
INSERT INTO ORG_OBJECT VALUES (1000, 100, 'Цех', 10, '5''А', NULL, NULL, 1, NULL);
INSERT INTO ORG_OBJECT VALUES (1001, 100, 'Склад', 11, '7/2', '3', 1000, 1, NULL);
INSERT INTO ORG_OBJECT VALUES (1002, 101, 'Дом', 20, '3', '4', NULL, 1, NULL);
INSERT INTO T_COUNTER VALUES (1, 'СО-2', 5, 1, 16, 2.0, '1', 0);
INSERT INTO COUNTERS VALUES (500, 1000, 1, 'Счётчик', 'N1', '2020-05-01', NULL, 1.5, '2020-01-01', NULL, 10, NULL,
  '1', 0, 'заметка', 'П1', 0, 1);
INSERT INTO COUNTERS VALUES (501, 1001, 1, 'Второй', 'N2', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL);
INSERT INTO POTREB VALUES (500, '2021-02-01', 20);
INSERT INTO POTREB VALUES (500, '2021-01-01', 10);
)";

using testing::AsOtherSession;
using testing::RunAs;

// Waits until Count other sessions wait for a row lock, or Seconds pass.
bool UntilSessionsWait(QSqlDatabase& Db, int Count, double Seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
  while (std::chrono::steady_clock::now() < end) {
    QSqlQuery q(Db);
    if (q.exec("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND wait_event_type = "
               "'Lock' AND pid <> pg_backend_pid()") &&
        q.next() && q.value(0).toInt() >= Count)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

class CustomerImportTest : public objtest::TObjectsTest {
 protected:
  std::vector<const char*> ClearedTables() const override {
    return {"Архив_показаний_приборов", "Работа", "Тип_прибора_изм_характеристика", "Измерительный_прибор", "Оборудование",
            "ConsumingObjectConsumers", "Потребитель", "Архив_изменений", "История_изменения_владельца", "Объект",
            "ConsumingObjects", "Buildings", "Constructions", "SupplyContracts", "Организация", "LegalEntities", "Addresses",
            "AddressExtraParts", "AddressBaseParts", "Streets", "Localities", "StreetTypes", "ConsumingObjectTypes",
            "ConstructionTypes", "Справочник_организационно_правовых_форм", "Справочник_измерительных_приборов",
            "Справочник_видов_работ", "Справочник_измеряемых_характеристик"};
  }
  void SetUp() override {
    FOldRegistry = qgetenv("TAVEX_REGISTRY_ROOT");
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FRegistry.path()));
    TObjectsTest::SetUp();
    // The consumer's and the meter's types are the schema's own (1001, 90).
    testing::RestoreObjectTypeReference(testing::Database());
    Exec("INSERT INTO Справочник_измеряемых_характеристик (Код_измеряемой_характеристики, Единица_измерения) VALUES "
         "(1, 'кВт*час'), (2, 'кВА*час')");
    Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Код_типа_объекта, Описание) VALUES (1, 90, 'Установка'), "
         "(2, 90, 'Демонтаж'), (3, 90, 'Проверка')");
    Exec("SELECT setval(pg_get_serial_sequence('справочник_видов_работ', 'код_вида_работы'), 10)");
    Exec("INSERT INTO Localities (LocalityID, Name) VALUES (1, 'Город'), (2, 'Село')");
    Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул'), (2, 'проспект', 'пр-кт'), (3, 'переулок', 'пер')");
    Exec("INSERT INTO Streets (StreetID, LocalityID, Name, TypeID) VALUES (10, 1, 'Ленина', 1), (11, 1, 'Мира', 2)");
    Exec("SELECT setval(pg_get_serial_sequence('streets', 'streetid'), 100)");
    FCompanies = {QStringLiteral("Сбыт-1"), QStringLiteral("Сбыт-2"), QStringLiteral("Город"), QStringLiteral("Ленина"),
                  QStringLiteral("Ленина")};
  }
  void TearDown() override {
    Exec("DROP TRIGGER IF EXISTS отказ ON ConsumingObjects");
    qputenv("TAVEX_REGISTRY_ROOT", FOldRegistry);
    TObjectsTest::TearDown();
  }
  // The counts of the tables the run writes, and the identifier lists.
  static QString State() {
    QStringList s;
    for (const char* t : {"Организация", "LegalEntities", "SupplyContracts", "ConsumingObjects", "Buildings", "Потребитель",
                          "Измерительный_прибор", "Работа", "Архив_показаний_приборов", "Streets", "AddressBaseParts"})
      s << QString::number(Scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(t)));
    s << Rows("SELECT OrgID FROM Организация ORDER BY Код_организации");
    return s.join(u' ');
  }
  bool Import(TOstreliOrgObjectConvertFrm& Form, QString* Failure = nullptr) {
    Form.UpdateTable();
    std::vector<TStreetRec> streets = Form.Streets();
    std::vector<TCounterType> types = Form.CounterTypes();
    return OstreliImport({Form.Towns(), &streets, &types, &Form.Items()}, FCompanies, {}, Failure);
  }
  QTemporaryDir FRegistry;
  QByteArray FOldRegistry;
  TReservedCompanies FCompanies;
};

TEST_F(CustomerImportTest, ARunImportsEverythingAndASecondRunChangesNothing) {
  TAVEX_REQUIRE_FIREBIRD();
  TOstreliOrgObjectConvertFrm form;
  form.Connect(testing::MakeFirebirdDatabase(QStringLiteral("import"), QString::fromUtf8(testing::kSalesTables) + QString::fromUtf8(kSource)));
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes).Answer(ui::mrOk);
    QString failure;
    ASSERT_TRUE(Import(form, &failure)) << "[" << failure.toStdString() << "]";
    EXPECT_EQ(answers.Questions()[0].Text, "Не найдено соответствия для ряда улиц из базы Сбыт. Добавить новые улицы в базу?");
    EXPECT_EQ(answers.LastText(), "Импорт закончен успешно");
  }
  // The missing street was added once, in its town, with the import's code.
  EXPECT_EQ(Rows("SELECT LocalityID, Name, TypeID, StreetCode FROM Streets WHERE StreetID > 100"), "2,Лесная,1,123456789");
  // The reserved companies and the two source organisations.
  EXPECT_EQ(Rows("SELECT Наименование, OrgID, Является_продавцом_электроэнергии FROM Организация ORDER BY Код_организации"),
            "Сбыт-1,-1,true|Сбыт-2,-2,true|Абстрактная энергосбытовая компания,-3,true|ООО Свет,100,false|ИП Иванов,101,false");
  // Contract 12-А goes to the third company, 1234 to the first; both
  // objects of organisation 100 share its contract.
  EXPECT_EQ(Rows("SELECT SC.ContractNumber, E.OrgID, O.OrgID FROM SupplyContracts SC JOIN Организация E ON E.Код_организации = "
                 "SC.EnergoCompanyID JOIN Организация O ON O.Код_организации = SC.LegalEntityID ORDER BY SC.ContractID"),
            "12-А,-3,100|1234,-1,101");
  EXPECT_EQ(Rows("SELECT CO.Name, CO.OrgObjectID, SC.ContractNumber, A.Estate, A.Fraction, E.Flat FROM ConsumingObjects CO "
                 "JOIN SupplyContracts SC ON SC.ContractID = CO.SupplyContractID JOIN Buildings B ON B.BuildingID = CO.BuildingID "
                 "JOIN AddressBaseParts A ON A.AddressID = B.AddressID JOIN AddressExtraParts E ON E.ExtraPartID = CO.AddressID "
                 "ORDER BY CO.ID"),
            "Цех,1000,12-А,5'А,N,N|Склад,1001,12-А,7,2,3|Дом,1002,1234,3,N,4");
  // Consumers for the two objects with meters; "Дом" has neither meters nor
  // a parent. "Склад" lies inside "Цех".
  EXPECT_EQ(Rows("SELECT P.ImportedIDs, O.Наименование, W.ImportedIDs FROM Потребитель P JOIN Объект O ON O.Код_объекта = "
                 "P.Код_потребителя LEFT JOIN Потребитель W ON W.Код_потребителя = O.Код_объекта_владельца ORDER BY P.ImportedIDs"),
            "1000,Цех,N|1001,Склад,1000");
  EXPECT_EQ(Rows("SELECT I.ImportedID, I.Код_измеряемой_характеристики, I.Номер_пломбы, I.Направление_учета, E.Заводской_номер, "
                 "O.Примечание, P.ImportedIDs FROM Измерительный_прибор I JOIN Оборудование E ON E.Код_оборудования = I.Код_прибора "
                 "JOIN Объект O ON O.Код_объекта = I.Код_прибора JOIN Потребитель P ON P.Код_потребителя = O.Код_объекта_владельца "
                 "ORDER BY I.ImportedID"),
            "500,1,П1,1,N1,заметка,1000|501,2,N,N,N2,N,1001");  // a null POWER measures кВА*час
  EXPECT_EQ(Rows("SELECT V.Описание, W.Дата_окончания_по_факту::date FROM Работа W JOIN Справочник_видов_работ V ON "
                 "V.Код_вида_работы = W.Код_вида_работы ORDER BY W.Код_работы"),
            "Установка,2020-01-01|Поверка,2020-05-01");
  EXPECT_EQ(Rows("SELECT Значение, Дата::date FROM Архив_показаний_приборов ORDER BY Дата"),
            "10,2020-01-01|10,2021-01-01|20,2021-02-01");

  const QString before = State();
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    QString failure;
    ASSERT_TRUE(Import(form, &failure)) << "[" << failure.toStdString() << "]";
  }
  EXPECT_EQ(State(), before);  // no row added, no identifier list grown
}

// The nesting of consumers is a move of each: the link written gets its
// owner history and audit row and a number of its own under the new owner;
// a link that would put a consumer under its own descendant (two source
// objects each the other's parent) is refused, and no owner cycle is left.
TEST_F(CustomerImportTest, NestingWritesTheMovesRecordsAndRefusesALinkThatWouldMakeACycle) {
  TAVEX_REQUIRE_FIREBIRD();
  QString source = QString::fromUtf8(kSource);
  source.replace(QStringLiteral("(1000, 100, 'Цех', 10, '5''А', NULL, NULL, 1, NULL)"),
                 QStringLiteral("(1000, 100, 'Цех', 10, '5''А', NULL, 1001, 1, NULL)"));
  TOstreliOrgObjectConvertFrm form;
  form.Connect(testing::MakeFirebirdDatabase(QStringLiteral("nesting"), QString::fromUtf8(testing::kSalesTables) + source));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes).Answer(ui::mrOk);
  QString failure;
  ASSERT_TRUE(Import(form, &failure)) << "[" << failure.toStdString() << "]";
  const QString owners = Rows("SELECT P.ImportedIDs, W.ImportedIDs FROM Потребитель P JOIN Объект O ON O.Код_объекта = "
                              "P.Код_потребителя LEFT JOIN Потребитель W ON W.Код_потребителя = O.Код_объекта_владельца "
                              "ORDER BY P.ImportedIDs");
  // One of the two links is written, the other refused.
  EXPECT_TRUE(owners == "1000,N|1001,1000" || owners == "1000,1001|1001,N") << owners.toStdString();
  EXPECT_EQ(Rows("SELECT count(*), count(Код_бывшего_владельца) FROM История_изменения_владельца"), "1,0");
  EXPECT_GE(Scalar("SELECT count(*) FROM Архив_изменений a JOIN История_изменения_владельца h ON h.Код_объекта = "
                   "a.Код_записи WHERE a.Таблица = 'Объект'"),
            1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект o JOIN Потребитель p ON p.Код_потребителя = o.Код_объекта WHERE "
                   "o.Код_объекта_владельца IS NOT NULL AND o.Порядковый_номер = 0"),
            1);
}

// The nesting holds its rows in the order a delete takes them (the owners
// above first, then by key): a consumer's new owner lies under a consumer
// made after both, and another user takes that top consumer and then the
// new owner, as a delete of the top one does, while the import waits for a
// third session on the consumer it nests. Neither waits for the other in a
// circle: both go through, and the link is written.
TEST_F(CustomerImportTest, NestingHoldsItsRowsInTheOrderADeleteTakesThemSoNeitherDeadlocks) {
  TAVEX_REQUIRE_FIREBIRD();
  TOstreliOrgObjectConvertFrm form;
  form.Connect(testing::MakeFirebirdDatabase(QStringLiteral("lock_order"),
                                             QString::fromUtf8(testing::kSalesTables) + QString::fromUtf8(kSource)));
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes).Answer(ui::mrOk);
    ASSERT_TRUE(Import(form));
  }
  const int parent = Scalar("SELECT Код_потребителя FROM Потребитель WHERE ImportedIDs = '1000'");
  const int child = Scalar("SELECT Код_потребителя FROM Потребитель WHERE ImportedIDs = '1001'");
  const int top = objtest::ObjectRow(potConsumer, 0, QStringLiteral("Верхний"));
  ASSERT_LT(parent, child);
  ASSERT_LT(child, top);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(top).arg(parent));
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = NULL WHERE Код_объекта = %1").arg(child));
  std::latch holding(1);
  QString otherError;
  bool otherDone = false;
  std::thread third([&] {
    AsOtherSession([&](QSqlDatabase& db) {
      EXPECT_TRUE(RunAs(db, "BEGIN"));
      EXPECT_TRUE(RunAs(db, QStringLiteral("SELECT 1 FROM Объект WHERE Код_объекта = %1 FOR NO KEY UPDATE").arg(child)));
      holding.count_down();
      EXPECT_TRUE(UntilSessionsWait(db, 1, 20));  // the import waits
      std::thread deleter([&] {
        AsOtherSession([&](QSqlDatabase& other) {
          RunAs(other, "SET lock_timeout = '10s'");
          otherDone = RunAs(other, "BEGIN") &&
                      RunAs(other, QStringLiteral("SELECT 1 FROM Объект WHERE Код_объекта = %1 FOR NO KEY UPDATE").arg(top),
                            &otherError) &&
                      RunAs(other, QStringLiteral("SELECT 1 FROM Объект WHERE Код_объекта = %1 FOR NO KEY UPDATE").arg(parent),
                            &otherError) &&
                      RunAs(other, "ROLLBACK", &otherError);
        });
      });
      // The other user waits too when the import holds the new owner already.
      UntilSessionsWait(db, 2, 1.5);
      EXPECT_TRUE(RunAs(db, "COMMIT"));
      deleter.join();
    });
  });
  holding.wait();
  QString failure;
  bool imported = false;
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes).Answer(ui::mrOk);
    imported = Import(form, &failure);
  }
  third.join();
  EXPECT_TRUE(imported) << failure.toStdString();
  EXPECT_TRUE(otherDone) << otherError.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(child)), parent);
}

TEST_F(CustomerImportTest, ARefusedCheckOrAFailedStatementLeavesTheDatabaseAsItWas) {
  TAVEX_REQUIRE_FIREBIRD();
  TOstreliOrgObjectConvertFrm form;
  form.Connect(testing::MakeFirebirdDatabase(QStringLiteral("refused"), QString::fromUtf8(testing::kSalesTables) + QString::fromUtf8(kSource)));
  const QString before = State();
  {
    // No to adding streets.
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrNo);
    QString failure;
    EXPECT_FALSE(Import(form, &failure));
    EXPECT_EQ(failure, "Проверка справочника улиц провалилась. Импорт прерван");
    EXPECT_EQ(answers.Questions().size(), 1);  // no success box
  }
  EXPECT_EQ(State(), before);
  {
    // A statement refused in the middle of an item: the streets added
    // before it go too.
    Exec("CREATE OR REPLACE FUNCTION отказ() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
         "IF NEW.Name = 'Склад' THEN RAISE EXCEPTION 'отказ'; END IF; RETURN NEW; END $$");
    Exec("CREATE TRIGGER отказ BEFORE INSERT ON ConsumingObjects FOR EACH ROW EXECUTE FUNCTION отказ()");
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    EXPECT_FALSE(Import(form));
    EXPECT_EQ(answers.Questions().size(), 1);
  }
  EXPECT_EQ(State(), before);
  // A source town the classifier lacks stops the run before anything.
  Exec("UPDATE Localities SET Name = 'Другое' WHERE LocalityID = 2");
  QString failure;
  EXPECT_FALSE(Import(form, &failure));
  EXPECT_EQ(failure, "Проверка справочника населенных пунктов провалилась. Импорт прерван");
  EXPECT_EQ(State(), before);
}

}  // namespace
}  // namespace tavex
