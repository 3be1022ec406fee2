// The rows that hang on an object (defects, works, measures, fittings,
// insulators, buses) with several users on one server, each a client of its
// own (testing/several_users.h): saved under an object another user deletes,
// deleted with their object, edited by two users at once; and a save whose
// dictionary record another user deleted meanwhile.
#include <gtest/gtest.h>

#include "db/types/type_codes.h"
#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/works/work_statements.h"
#include "testing/catalogue_fixture.h"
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

}  // namespace several_users_items_test
}  // namespace tavex
