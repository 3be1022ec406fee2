// Merging organisations on the test database.
#include "ui/dictionaries/dict_merge.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "db/dictionaries/dict_info.h"
#include "objects/parties/addresses.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "testing/other_session.h"
#include "testing/pg_fixture.h"
#include "testing/printers.h"
#include "ui/dictionaries/active_dict.h"

namespace tavex {
namespace {

// Fixture with three organisations: 10 is the one to keep, while 11 and 12 hold what it lacks.
// Their values are spread so that a wrong merge order, a shared address or a lost reference shows
// up in the results.
class DictMergeTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // This table exists just to refer to LegalEntities through a foreign key, so the merge has
    // references to move. The serial number gives the checks a stable row order.
    objtest::Exec("CREATE TABLE Договоры_проверки (Номер serial PRIMARY KEY, Поставщик integer REFERENCES LegalEntities)");
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    // The referring table is named before the tables it refers to.
    Clear({"Договоры_проверки", "Организация", "LegalEntities", "Справочник_организационно_правовых_форм",
           "Addresses", "AddressBaseParts", "AddressExtraParts"});
    // Form 9 is the imported one that should give way; form 3 is a real one.
    Exec("INSERT INTO Справочник_организационно_правовых_форм (Код_организационно_правовой_формы, Описание) VALUES "
         "(3, 'ООО'), (9, 'Импортированный')");
    FLegal = Address("Заводская");
    FParty = Address("Лесная");
    // The party address belongs to 12 and the legal address, below, to 11, so the two copies come
    // from different merged organisations.
    Exec(QString("INSERT INTO LegalEntities (LegalEntityID, IsIndividual, AddressID) VALUES (10, false, NULL), "
                 "(11, false, NULL), (12, false, %1)")
             .arg(FParty));
    Exec(QString("INSERT INTO Организация (Код_организации, Наименование, Реквизиты, ИНН, "
                 "Код_организационно_правовой_формы, OrgID, Код_юридического_адреса) VALUES "
                 "(10, 'Свет', NULL, '111', 9, 'a;b', NULL), (11, 'Свет-1', NULL, NULL, 9, 'b;c', %1), "
                 "(12, 'Свет-2', 'р2', '222', 3, 'c;d', NULL)")
             .arg(FLegal));
    // The reference to 10 itself is there to show that the kept organisation's own references
    // survive.
    Exec("INSERT INTO Договоры_проверки (Поставщик) VALUES (11), (12), (10)");
    FDict.Fill(&GetDictInfoByID(pdOrganization));
  }
  void TearDown() override {
    // The trigger made by one test would outlive it on the shared table and block deletions in the
    // others. IF EXISTS lets tests without it pass through here.
    Exec("DROP TRIGGER IF EXISTS отказ_удаления ON Организация");
    TObjectsTest::TearDown();
  }
  static int Address(const char* Note) {
    ComPtr<TAddress> a = MakeAddress(0);
    a->SetNote(QString::fromUtf8(Note));
    // The flat gives the address an extra part, which ConvertToIndividual requires of a legal
    // address.
    a->ExtraAddress()->SetFlat("1");
    a->Post();
    return a->AddressID();
  }
  int FLegal = 0, FParty = 0;
  TActiveDict FDict;
};

TEST_F(DictMergeTest, TheKeptOrganisationIsCompletedAndTheMergedOnesGo) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  // The keys are passed out of order on purpose: the result must follow key order, not list order.
  ASSERT_TRUE(MergeOrganisations(FDict, 10, {12, 11}));
  EXPECT_EQ(answers.LastText(), "Объединение организаций прошло успешно.");
  // The kept name and ИНН stay, although 12 has '222'. Реквизиты comes from 12 since 11 has none,
  // and the form goes from 9 past the 9 of 11 to the 3 of 12.
  EXPECT_EQ(Rows("SELECT Наименование, Реквизиты, ИНН, Код_организационно_правовой_формы, OrgID FROM Организация"),
            "Свет,р2,111,3,a;b;c;d");
  EXPECT_EQ(Rows("SELECT Поставщик FROM Договоры_проверки ORDER BY Номер"), "10|10|10");
  EXPECT_EQ(Rows("SELECT count(*) FROM LegalEntities"), "1");
  // Copies of the addresses, under new keys.
  const int legal = Scalar("SELECT Код_юридического_адреса FROM Организация");
  const int party = Scalar("SELECT AddressID FROM LegalEntities");
  EXPECT_GT(legal, 0);
  EXPECT_NE(legal, FLegal);
  EXPECT_GT(party, 0);
  EXPECT_NE(party, FParty);
  EXPECT_EQ(Text(QString("SELECT Note FROM AddressBaseParts WHERE AddressID = %1").arg(legal)), "Заводская");
  EXPECT_EQ(Text(QString("SELECT Note FROM AddressBaseParts WHERE AddressID = %1").arg(party)), "Лесная");
}

// Another user's edit of the kept organisation, committed while the merge
// runs (a session holding it, as psql would), is kept: the merge reads the
// kept record under its lock, not before.
TEST_F(DictMergeTest, AnEditOfTheKeptOrganisationCommittedDuringTheMergeIsKept) {
  // The session holds an uncommitted change of row 10, so the merge has to wait at its locking
  // read and sees the phone number once that change is committed.
  testing::THoldingSession editor(
      {QStringLiteral("UPDATE Организация SET Контактная_информация = 'тел. 2-22' WHERE Код_организации = 10")}, {});
  const QString heldError = editor.Held();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  const bool merged = MergeOrganisations(FDict, 10, {12, 11});
  // The other session is finished before the first assertion, since a failing ASSERT leaves the
  // test at once.
  const QString editorError = editor.Finish();
  ASSERT_TRUE(heldError.isEmpty()) << heldError.toStdString();
  EXPECT_TRUE(editorError.isEmpty()) << editorError.toStdString();
  EXPECT_TRUE(merged) << answers.LastText().toStdString();
  EXPECT_EQ(Rows("SELECT Наименование, ИНН, Контактная_информация FROM Организация"), "Свет,111,тел. 2-22");
}

TEST_F(DictMergeTest, AMergedOrganisationTheServerKeepsIsCountedAndTheMergeCommits) {
  Exec("CREATE OR REPLACE FUNCTION отказ_удаления() RETURNS trigger LANGUAGE plpgsql AS $$ "
       "BEGIN RAISE EXCEPTION 'нельзя удалять'; END $$");
  // The WHEN clause limits the refusal to 12, so 11 can still be deleted in the same merge.
  Exec("CREATE TRIGGER отказ_удаления BEFORE DELETE ON Организация FOR EACH ROW WHEN (OLD.Код_организации = 12) "
       "EXECUTE FUNCTION отказ_удаления()");
  ui::ScriptedAnswers answers;
  // Two dialogs are expected: the warning about the refused deletion, then the success message.
  answers.Answer(ui::mrOk).Answer(ui::mrOk);
  ASSERT_TRUE(MergeOrganisations(FDict, 10, {11, 12}));
  ASSERT_EQ(answers.Questions().size(), 2);
  EXPECT_TRUE(answers.Questions()[0].Text.startsWith("Не удалось удалить 1 из 2 объектов."));
  // Organisation 12 remains, yet its references and identifiers have already moved to 10, as the
  // next two checks show.
  EXPECT_EQ(Rows("SELECT Код_организации FROM Организация ORDER BY 1"), "10|12");
  EXPECT_EQ(Rows("SELECT Поставщик FROM Договоры_проверки ORDER BY Номер"), "10|10|10");
  EXPECT_EQ(Text("SELECT OrgID FROM Организация WHERE Код_организации = 10"), "a;b;c;d");
}

TEST_F(DictMergeTest, AnOrganisationWithAFullLegalAddressBecomesAnIndividualUnderItsKey) {
  // Distinct values make it visible that each one reaches the right column of Individuals.
  Exec("UPDATE Организация SET ИНН = '777', Контактная_информация = 'тел. 1' WHERE Код_организации = 11");
  ui::ScriptedAnswers answers;
  // No answer is scripted, because a successful conversion shows no dialog.
  ASSERT_TRUE(ConvertToIndividual(11, "Свет-1"));
  EXPECT_EQ(Rows("SELECT IndividualID, Name, ContactInfo, INN, ImportedId FROM Individuals"), "11,Свет-1,тел. 1,777,b;c");
  const int registration = Scalar("SELECT RegistrationAddressID FROM Individuals");
  EXPECT_GT(registration, 0);
  // The registration address must be a copy with a key of its own, not the organisation's address.
  EXPECT_NE(registration, FLegal);
  EXPECT_EQ(Text(QString("SELECT Note FROM AddressBaseParts WHERE AddressID = %1").arg(registration)), "Заводская");
  EXPECT_EQ(Text(QString("SELECT count(*) FROM Addresses WHERE AddressID = %1").arg(registration)), "1");
  EXPECT_EQ(Text("SELECT IsIndividual FROM LegalEntities WHERE LegalEntityID = 11"), "true");
  EXPECT_EQ(Text("SELECT count(*) FROM Организация WHERE Код_организации = 11"), "0");

  // Without a legal address nothing changes, and the user is told why.
  answers.Answer(ui::mrOk);
  // Organisation 12 has a party address but no legal one, so the conversion fails before its first
  // insert.
  EXPECT_FALSE(ConvertToIndividual(12, "Свет-2"));
  EXPECT_TRUE(answers.LastText().contains("не удалось дублировать адрес")) << answers.LastText().toStdString();
  EXPECT_EQ(Text("SELECT count(*) FROM Организация WHERE Код_организации = 12"), "1");
  // The one row left is that of 11, from the first half of the test.
  EXPECT_EQ(Text("SELECT count(*) FROM Individuals"), "1");
  EXPECT_EQ(Text("SELECT IsIndividual FROM LegalEntities WHERE LegalEntityID = 12"), "false");
}

}  // namespace
}  // namespace tavex
