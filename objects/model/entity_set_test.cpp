// The owner and user sets and the legal entities against the test database,
// through the network objects that own the sets.
#include "objects/parties/entity_set.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "db/module/work_module.h"
#include "objects/model/power_object.h"
#include "objects/model/test_support.h"
#include "objects/parties/legal_entity.h"
#include "testing/other_session.h"

namespace tavex {
namespace {

// Loads plain network objects by id.
// Every object is a plain power object.
class TPartyInfoSystem : public objtest::TKindInfoSystem {};

TPowerObjectEntitySet* PartySet(const ComPtr<IPowerObjectOwnerSet>& s) {
  return dynamic_cast<TPowerObjectEntitySet*>(s.get());
}

class PartySetTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    QSqlQuery q(testing::Database());
    // Forms 1 to 3; parties 12 (organisation), 15 (individual), 20 (flag NULL).
    for (const char* sql : {
             "INSERT INTO OwnershipForms (ID, Description) VALUES (1, 'Собственность'), (2, 'Аренда'), "
             "(3, 'Хозяйственное ведение')",
             "INSERT INTO LegalEntities (LegalEntityID, IsIndividual) VALUES (12, false), (15, true), (20, NULL)",
             "INSERT INTO Организация (Код_организации, Наименование) VALUES (12, 'ООО Ромашка'), (20, 'ЗАО "
             "Без флага'), (15, 'не то имя')",
             "INSERT INTO Individuals (IndividualID, Name) VALUES (15, 'Иванов И. И.'), (20, 'не то имя')",
             // A party the server refuses in an owner row.
             "ALTER TABLE PowerObjectOwners ADD CONSTRAINT PartyTestRefused CHECK (LegalEntityID <> 99)",
             // And one refused only when the transaction commits.
             "CREATE FUNCTION PartyTestLate() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.LegalEntityID = 98 "
             "THEN RAISE EXCEPTION 'party 98 refused at commit'; END IF; RETURN NULL; END $$",
             "CREATE CONSTRAINT TRIGGER PartyTestLate AFTER INSERT ON PowerObjectOwners DEFERRABLE INITIALLY "
             "DEFERRED FOR EACH ROW EXECUTE FUNCTION PartyTestLate()",
         })
      ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
  }
  std::vector<const char*> ClearedTables() const override {
    return {"PowerObjectOwners", "PowerObjectUsers", "Архив_изменений", "Объект"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    Info = MakeComObject<TPartyInfoSystem>();
    // Parent, child, grandchild; the parent owns 12 (form 1) and 15 (form 2).
    Parent = Row(0);
    Child = Row(Parent);
    Grandchild = Row(Child);
    Exec(QString("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID, OwnershipFormID) VALUES "
                 "(%1, 12, 1), (%1, 15, 2)")
             .arg(Parent));
  }

  // A network object below Owner (none for 0), numbered 1: its id.
  static int Row(int owner) { return ObjectRow(potSupport, owner, QString(), 1); }
  int OwnRows(int object) {
    return Scalar(QString("SELECT count(*) FROM PowerObjectOwners WHERE PowerObjectID = %1").arg(object));
  }

  ComPtr<TPartyInfoSystem> Info;
  int Parent = 0, Child = 0, Grandchild = 0;
};

TEST_F(PartySetTest, AChildShowsItsParentsListReadOnlyWithOneEmptyRowPerOtherForm) {
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  ComPtr<IPowerObjectOwnerSet> owners = child->Owners();
  EXPECT_TRUE(owners->ReadOnly());
  EXPECT_FALSE(owners->Modified());
  EXPECT_EQ(owners->Count(), 2);
  EXPECT_EQ(owners->IDsToString(), "12, 15");
  EXPECT_EQ(owners->StringList(), "ООО Ромашка; Иванов И. И.");
  EXPECT_EQ(owners->EntityTypeStrings(1), "Аренда");
  EXPECT_EQ(owners->Entities(1)->Name(), "Иванов И. И.");
  EXPECT_TRUE(owners->Entities(1)->IsIndividual());
  TPowerObjectEntitySet* set = PartySet(owners);
  ASSERT_EQ(set->RowCount(), 3);
  EXPECT_EQ(set->Row(2).EntityTypeID, 3);
  EXPECT_EQ(set->Row(2).EntityID, 0);
  EXPECT_EQ(set->Row(2).EntityTypeString, "Хозяйственное ведение");
  // Nothing is added to an inherited list, and an index outside it fails.
  owners->AddEntity(20, 3);
  EXPECT_EQ(owners->Count(), 2);
  EXPECT_FALSE(owners->Modified());
  EXPECT_THROW(owners->EntityIDs(2), EObjectListIndexError);
  // Through dispatch as well.
  EXPECT_EQ(OleCallMethod(owners.get(), QStringLiteral("IDsToString")).ToString(), "12, 15");
  // A parent without a list of its own gives an empty one with one row per form.
  ComPtr<IPowerObjectUserSet> users = child->Users();
  EXPECT_EQ(users->Count(), 0);
}

TEST_F(PartySetTest, ACopiedListIsStoredAsTheObjectsOwnWithNewKeys) {
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  ComPtr<IPowerObjectOwnerSet> owners = child->Owners();
  owners->CopyParentList();
  EXPECT_FALSE(owners->ReadOnly());
  EXPECT_TRUE(child->Modified());
  child->Post();
  EXPECT_EQ(OwnRows(Child), 2);
  EXPECT_EQ(OwnRows(Parent), 2);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM PowerObjectOwners c JOIN PowerObjectOwners p ON p.OwnerID = "
                           "c.OwnerID WHERE c.PowerObjectID = %1 AND p.PowerObjectID = %2")
                       .arg(Child)
                       .arg(Parent)),
            0);
  // The object's save loaded the list again: its own now.
  EXPECT_FALSE(owners->ReadOnly());
  EXPECT_FALSE(owners->Modified());
  EXPECT_EQ(owners->IDsToString(), "12, 15");
  // A second save writes nothing more.
  owners->Post();
  EXPECT_EQ(OwnRows(Child), 2);
}

TEST_F(PartySetTest, InheritingDropsTheOwnListsOfTheObjectAndEverythingBelow) {
  Exec(QString("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID, OwnershipFormID) VALUES "
               "(%1, 20, 3), (%2, 12, 1)")
           .arg(Child)
           .arg(Grandchild));
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  ComPtr<IPowerObjectOwnerSet> owners = child->Owners();
  ASSERT_FALSE(owners->ReadOnly());
  EXPECT_EQ(owners->IDsToString(), "20");
  owners->InheritParentList();
  // The parent's list shows at once, read-only.
  EXPECT_TRUE(owners->ReadOnly());
  EXPECT_EQ(owners->IDsToString(), "12, 15");
  child->Post();
  EXPECT_EQ(OwnRows(Child), 0);
  EXPECT_EQ(OwnRows(Grandchild), 0);
  EXPECT_EQ(OwnRows(Parent), 2);
  EXPECT_TRUE(owners->ReadOnly());
  EXPECT_FALSE(owners->Modified());
}

TEST_F(PartySetTest, InheritingInTheChildrenKeepsTheObjectsOwnList) {
  Exec(QString("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID, OwnershipFormID) VALUES "
               "(%1, 20, 3), (%2, 12, 1)")
           .arg(Child)
           .arg(Grandchild));
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  child->Owners()->InheritParentListInChildren();
  EXPECT_EQ(OwnRows(Child), 1);
  EXPECT_EQ(OwnRows(Grandchild), 0);
  EXPECT_EQ(OwnRows(Parent), 2);
}

// Inheriting in the children deletes the lists of objects below: a card of
// one of them saving its own list at the same moment (another session, as
// psql would hold it: its object taken, then its list's rows rewritten) is
// waited for, not met in a deadlock the server ends in its own words.
TEST_F(PartySetTest, InheritingInTheChildrenWaitsForAChildsCardSavingItsListAndNeitherFails) {
  Exec(QString("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID, OwnershipFormID) VALUES (%1, 12, 1)")
           .arg(Grandchild));
  ComPtr<IPowerObject> child = Info->ObjectByID(Child);
  testing::THoldingSession card(
      {QStringLiteral("UPDATE Объект SET Версия = Версия + 1 WHERE Код_объекта = %1").arg(Grandchild)},
      {QStringLiteral("DELETE FROM PowerObjectOwners WHERE PowerObjectID = %1").arg(Grandchild),
       QStringLiteral("INSERT INTO PowerObjectOwners (PowerObjectID, LegalEntityID, OwnershipFormID) VALUES (%1, 20, 3)")
           .arg(Grandchild)});
  const QString heldError = card.Held();
  QString failure;
  try {
    child->Owners()->InheritParentListInChildren();
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  const QString cardError = card.Finish();
  ASSERT_TRUE(heldError.isEmpty()) << heldError.toStdString();
  EXPECT_TRUE(cardError.isEmpty()) << cardError.toStdString();
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  // The inheriting came after the card's save.
  EXPECT_EQ(OwnRows(Grandchild), 0);
}

TEST_F(PartySetTest, DeletingTheOnlyOwnerOfAFormLeavesAnEmptyRowAndDeletesTheStoredRow) {
  ComPtr<IPowerObject> parent = Info->ObjectByID(Parent);
  ComPtr<IPowerObjectOwnerSet> owners = parent->Owners();
  TPowerObjectEntitySet* set = PartySet(owners);
  ASSERT_EQ(set->RowCount(), 3);
  // Two rows of one form: the deleted one goes from the row list.
  owners->AddEntity(20, 1);
  ASSERT_EQ(set->RowCount(), 4);
  EXPECT_EQ(set->Row(1).EntityID, 20);
  EXPECT_EQ(set->TypeRowCount(1), 2);
  set->DeleteEntity(1);
  EXPECT_EQ(set->RowCount(), 3);
  // The only owner of form 2 leaves its form's empty row.
  set->DeleteEntity(1);
  ASSERT_EQ(set->RowCount(), 3);
  EXPECT_EQ(set->Row(1).EntityTypeID, 2);
  EXPECT_EQ(set->Row(1).EntityID, 0);
  EXPECT_EQ(set->FindEmptyRow(2), &set->Row(1));
  EXPECT_EQ(owners->IDsToString(), "12");
  EXPECT_THROW(set->DeleteEntity(3), EObjectListIndexError);
  // A stored row given another party keeps its key.
  const int key = Scalar(
      QString("SELECT OwnerID FROM PowerObjectOwners WHERE PowerObjectID = %1 AND LegalEntityID = 12").arg(Parent));
  set->SetEntityID(0, 20);
  EXPECT_EQ(owners->StringList(), "ЗАО Без флага");
  parent->Post();
  EXPECT_EQ(Scalar(QString("SELECT LegalEntityID FROM PowerObjectOwners WHERE OwnerID = %1").arg(key)), 20);
  set->SetEntityID(0, 12);
  parent->Post();
  EXPECT_EQ(Scalar(QString("SELECT string_agg(LegalEntityID::text, ',') FROM PowerObjectOwners WHERE "
                           "PowerObjectID = %1")
                       .arg(Parent)),
            12);
}

TEST_F(PartySetTest, AFormNotGivenIsStoredAsNullAndReadsNotGiven) {
  ComPtr<IPowerObject> parent = Info->ObjectByID(Parent);
  ComPtr<IPowerObjectOwnerSet> owners = parent->Owners();
  TPowerObjectEntitySet* set = PartySet(owners);
  owners->AddEntity(20, 0);
  EXPECT_EQ(set->Row(3).EntityTypeString, "<не задано>");
  // An empty row is neither counted nor stored.
  owners->AddEntity(0, 3);
  EXPECT_EQ(owners->Count(), 3);
  parent->Post();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM PowerObjectOwners WHERE PowerObjectID = %1 AND LegalEntityID = 20 "
                           "AND OwnershipFormID IS NULL")
                       .arg(Parent)),
            1);
  EXPECT_EQ(OwnRows(Parent), 3);
  // Loaded again, the row without a form comes first.
  EXPECT_EQ(owners->EntityIDs(0), 20);
  EXPECT_EQ(owners->EntityTypeStrings(0), "<не задано>");
  EXPECT_EQ(owners->EntityTypeIDs(0), 0);
}

TEST_F(PartySetTest, ARefusedInsertFailsTheObjectsSaveAndLeavesNoRow) {
  ComPtr<IPowerObject> object = Info->Make(potSupport);
  object->SetOwnerID(Parent);
  object->Owners()->AddEntity(12, 1);
  object->Owners()->AddEntity(99, 2);
  const int before = Scalar("SELECT count(*) FROM Объект");
  {
    dbtest::TLogCapture log;
    EXPECT_ANY_THROW(object->Post());
    EXPECT_TRUE(
        log.Text().contains("TPowerObjectEntitySet.Post: Не удалось сохранить список! Откат транзакции "
                            "вызван следующим исключением: "))
        << log.Text().toStdString();
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), before);
  EXPECT_EQ(Scalar("SELECT count(*) FROM PowerObjectOwners WHERE LegalEntityID IN (12, 99) AND PowerObjectID <> " +
                   QString::number(Parent)),
            0);
  EXPECT_EQ(object->Id(), -1);
  EXPECT_TRUE(object->Owners()->Modified());
  // Without the refused party the retry stores the rest.
  PartySet(object->Owners())->DeleteEntity(PartySet(object->Owners())->RowCount() - 1);
  object->Post();
  EXPECT_GT(object->Id(), 0);
  EXPECT_EQ(OwnRows(object->Id()), 1);
}

TEST_F(PartySetTest, ACommitRefusedAfterTheSetSavedGivesTheSetItsNewRowsBack) {
  ComPtr<IPowerObject> parent = Info->ObjectByID(Parent);
  ComPtr<IPowerObjectOwnerSet> owners = parent->Owners();
  owners->AddEntity(98, 3);
  EXPECT_ANY_THROW(parent->Post());
  EXPECT_EQ(OwnRows(Parent), 2);
  TPowerObjectEntitySet* set = PartySet(owners);
  EXPECT_TRUE(owners->Modified());
  // After its form's empty row.
  ASSERT_EQ(set->RowCount(), 4);
  EXPECT_EQ(set->Row(3).EntityID, 98);
  EXPECT_EQ(set->Row(3).ID, 0);
  // Another party in its place: the retry inserts it.
  set->SetEntityID(2, 20);
  parent->Post();
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM PowerObjectOwners WHERE PowerObjectID = %1 AND LegalEntityID = 20 "
                           "AND OwnershipFormID = 3")
                       .arg(Parent)),
            1);
  EXPECT_EQ(OwnRows(Parent), 3);
}

TEST_F(PartySetTest, LegalEntities) {
  EXPECT_EQ(LoadLegalEntity(777)->Id(), 0);
  EXPECT_EQ(LoadLegalEntity(777)->Name(), "");
  ComPtr<ILegalEntity> noFlag = LoadLegalEntity(20);
  EXPECT_EQ(noFlag->Id(), 20);
  EXPECT_FALSE(noFlag->IsIndividual());
  EXPECT_EQ(noFlag->Name(), "ЗАО Без флага");
  ComPtr<ILegalEntity> person = LoadLegalEntity(15);
  EXPECT_TRUE(person->IsIndividual());
  EXPECT_EQ(person->Name(), "Иванов И. И.");
  EXPECT_EQ(person->IndividualInfo().Name, "Иванов И. И.");
  EXPECT_EQ(person->OrganizationInfo().Name, "");
  ComPtr<ILegalEntity> firm = LoadLegalEntity(12);
  EXPECT_EQ(firm->OrganizationInfo().Name, "ООО Ромашка");
  EXPECT_EQ(firm->IndividualInfo().Name, "");
  EXPECT_EQ(OleGetProperty(firm.get(), QStringLiteral("Name")).ToString(), "ООО Ромашка");
}

}  // namespace
}  // namespace tavex
