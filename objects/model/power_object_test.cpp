#include "objects/model/power_object.h"

#include <gtest/gtest.h>

#include <functional>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/power_trash_can.h"
#include "objects/model/registration.h"
#include "objects/model/simple_power_object.h"
#include "objects/model/test_support.h"
#include "objects/rows/rows.h"
#include "testing/pg_fixture.h"
#include "platform/automation/factory.h"
#include "platform/automation/handles.h"
#include "platform/data/connection.h"
#include "platform/data/errors.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// An owner that shows its children as a folder.
constexpr PowerObjectTypesConstants kPoFolderType = ObjectKindFromCode(100);
constexpr PowerObjectTypesConstants kPoChildType = potSupport;

// A kind with a row of its own in "Тестовый_вид"; its "Значение" must not be
// negative, so a negative value breaks the kind's row inside the save.
class TPoKindObject : public TPowerObject {
 public:
  int32_t Value = 0;
  // Like the records hanging on an object: an inner level fails, is logged
  // and returns normally.
  bool QuietInnerFailure = false;

 protected:
  void PostRows(bool IsNew) override {
    TPowerObject::PostRows(IsNew);
    if (QuietInnerFailure) {
      TTransactionLevel level(*DBWorkModule->NestedTransactionManager());
      WriteAuditRow(QStringLiteral("Шаг"), FID);
      level.Rollback();
    }
    TObjModifyQuery row(QStringLiteral("Тестовый_вид"), QStringLiteral("Код_вида"), FID);
    row.AddFKAttribute(QStringLiteral("Код_вида"), FID);
    row.AddIntAttribute(QStringLiteral("Значение"), Value);
    row.Exec(IsNew, true);
  }
};

// Makes the test classes by type code: the trash can for 13, else the kind.
class TPoInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    if (Type == potTrashCan) return MakeComObject<TPowerTrashCan>();
    return MakeComObject<TPoKindObject>();
  }
};

TPowerObject* PoImpl(const ComPtr<IPowerObject>& o) { return dynamic_cast<TPowerObject*>(o.get()); }

class PowerObjectTest : public objtest::TKindsTest<TPoInfoSystem> {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    Exec("CREATE TABLE Тестовый_вид (Код_вида integer PRIMARY KEY REFERENCES Объект (Код_объекта) "
         "ON DELETE CASCADE, Значение integer CHECK (Значение >= 0))");
    Exec(QString("INSERT INTO Характеристики_типов_объектов VALUES (%1, %2, true) ON CONFLICT DO NOTHING")
             .arg(ObjectKindNumber(kPoFolderType))
             .arg(ObjectKindNumber(kPoChildType)));
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    SetAuditUserName(QStringLiteral("O'Brien"));
    Info = MakeComObject<TPoInfoSystem>();
  }
  void TearDown() override {
    SetAuditUserName(QString());
    TObjectsTest::TearDown();
  }

  // An object row written directly, numbered Number: its id.
  static int Row(PowerObjectTypesConstants type, int owner, int number, const QString& name = QString()) {
    return ObjectRow(type, owner, name, number);
  }
  ComPtr<IPowerObject> Load(int id) { return Info->ObjectByID(id); }
};

TEST_F(PowerObjectTest, ANewTrashCanIsInsertedOnceWithItsAuditRow) {
  ComPtr<IPowerObject> can = Add<IPowerObject>(potTrashCan);
  EXPECT_TRUE(can->Modified());
  EXPECT_EQ(can->Id(), -1);
  EXPECT_EQ(can->OwnerID(), -1);
  EXPECT_EQ(can->GUID(), "{00000000-0000-0000-0000-000000000000}");
  can->SetName(QStringLiteral("Корзина"));
  can->Post();

  EXPECT_GT(can->Id(), 0);
  EXPECT_FALSE(can->Modified());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1 AND GUID = '%2' AND "
                           "Код_типа_объекта = 13")
                       .arg(can->Id())
                       .arg(can->GUID())),
            1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Архив_изменений WHERE Пользователь = 'O''Brien' AND "
                           "Таблица = 'Объект' AND Код_записи = %1")
                       .arg(can->Id())),
            1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM История_изменения_владельца"), 0);

  // Nothing changed: the second save writes nothing.
  can->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 1);
  // A reload leaves it unmodified.
  can->Refresh();
  EXPECT_FALSE(can->Modified());
  EXPECT_EQ(can->Name(), "Корзина");
}

TEST_F(PowerObjectTest, AMoveRenumbersTheSiblingsLeftAndRecordsTheFormerOwner) {
  const int a = Row(kPoFolderType, 0, 1, "A");
  const int b = Row(kPoFolderType, 0, 2, "B");
  int atA[5];
  for (int i = 0; i < 5; ++i) atA[i] = Row(kPoChildType, a, i + 1);
  Row(kPoChildType, b, 1);
  Row(kPoChildType, b, 2);

  ComPtr<IPowerObject> moved = Load(atA[2]);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->Number(), 3);
  EXPECT_EQ(moved->OwnerName(), "A");
  moved->SetOwnerID(b);
  EXPECT_EQ(moved->OwnerName(), "B");
  moved->SetMoveComment(QStringLiteral("Перенос д'Артаньяна"));
  moved->Post();

  EXPECT_EQ(Scalar(QString("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1").arg(atA[3])), 3);
  EXPECT_EQ(Scalar(QString("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1").arg(atA[4])), 4);
  EXPECT_EQ(Scalar(QString("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1").arg(atA[1])), 2);
  EXPECT_EQ(moved->Number(), 3);
  EXPECT_EQ(Scalar(QString("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1 AND "
                           "Код_объекта_владельца = %2")
                       .arg(atA[2])
                       .arg(b)),
            3);
  QSqlQuery h(testing::Database());
  ASSERT_TRUE(h.exec("SELECT Код_объекта, Код_бывшего_владельца, Пользователь, Комментарий FROM "
                     "История_изменения_владельца"));
  ASSERT_TRUE(h.next());
  EXPECT_EQ(h.value(0).toInt(), atA[2]);
  EXPECT_EQ(h.value(1).toInt(), a);
  EXPECT_EQ(h.value(2).toString(), "O'Brien");
  EXPECT_EQ(h.value(3).toString(), "Перенос д'Артаньяна");
  EXPECT_FALSE(h.next());
}

TEST_F(PowerObjectTest, AMoveFromNoOwnerRecordsNullAndRenumbersNothing) {
  const int b = Row(kPoFolderType, 0, 1, "B");
  const int loose = Row(kPoChildType, 0, 7);
  ComPtr<IPowerObject> o = Load(loose);
  o->SetOwnerID(b);
  o->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM История_изменения_владельца WHERE Код_бывшего_владельца IS NULL"), 1);
  EXPECT_EQ(o->Number(), 0);  // the first child of B (MAX of none + 1 is no number)
}

TEST_F(PowerObjectTest, TheDesignedFlagGoesDownASubtreeAndUpAnOwnerChain) {
  const int line = Row(kPoFolderType, 0, 1);
  const int support = Row(kPoChildType, line, 1);
  const int leaf = Row(kPoChildType, support, 1);
  const int other = Row(kPoChildType, 0, 2);

  ComPtr<IPowerObject> l = Load(line);
  l->SetIsDesigned(true);
  l->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект WHERE В_проекте"), 3);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE В_проекте AND Код_объекта = %1").arg(other)), 0);

  ComPtr<IPowerObject> x = Load(leaf);
  EXPECT_TRUE(x->IsDesigned());
  x->SetIsDesigned(false);
  x->Post();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект WHERE В_проекте"), 0);
}

// The catalogue's light record (the binding command's "В проекте") marks
// the same objects as the card's save: the subtree on, the owners off.
TEST_F(PowerObjectTest, TheLightRecordMarksTheDesignedFlagAsTheCardDoes) {
  const int line = Row(kPoFolderType, 0, 1);
  const int support = Row(kPoChildType, line, 1);
  const int leaf = Row(kPoChildType, support, 1);
  const int other = Row(kPoChildType, 0, 2);
  {
    TSimplePowerObject l(line);
    l.SetIsDesigned(true);
    l.Post();
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект WHERE В_проекте"), 3);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE В_проекте AND Код_объекта = %1").arg(other)), 0);
  // Each object marked got an audit row: a card open on it is refused.
  EXPECT_EQ(Scalar(QString("SELECT count(DISTINCT Код_записи) FROM Архив_изменений WHERE Таблица = 'Объект' AND "
                           "Код_записи IN (%1, %2)")
                       .arg(support)
                       .arg(leaf)),
            2);
  {
    TSimplePowerObject x(leaf);
    ASSERT_TRUE(x.IsDesigned());
    x.SetIsDesigned(false);
    x.Post();
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект WHERE В_проекте"), 0);
}

TEST_F(PowerObjectTest, AFailedSaveWritesNothingAndLeavesTheObjectNew) {
  ComPtr<IPowerObject> o = Add<IPowerObject>(kPoChildType);
  o->SetName(QStringLiteral("Опора"));
  dynamic_cast<TPoKindObject*>(PoImpl(o))->Value = -5;
  EXPECT_ANY_THROW(o->Post());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);
  EXPECT_EQ(o->Id(), -1);
  // The GUID made for the first attempt stays the object's.
  const QString guid = o->GUID();
  EXPECT_NE(guid, "{00000000-0000-0000-0000-000000000000}");
  EXPECT_TRUE(o->Modified());
  EXPECT_EQ(Module.NestedTransactionManager()->Count(), 0);

  // A retry after the value is mended inserts the object once, with it.
  dynamic_cast<TPoKindObject*>(PoImpl(o))->Value = 5;
  o->Post();
  EXPECT_GT(o->Id(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 1);
  EXPECT_EQ(Text(QString("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(o->Id())), guid);
  EXPECT_EQ(Scalar(QString("SELECT Значение FROM Тестовый_вид WHERE Код_вида = %1").arg(o->Id())), 5);
}

// An inner level that fails, is logged and returns normally goes back alone
// (its savepoint): the save around it decides, and stores its own rows.
TEST_F(PowerObjectTest, ACancelledInnerLevelGoesBackAloneAndTheSaveStands) {
  ComPtr<IPowerObject> o = Add<IPowerObject>(kPoChildType);
  dynamic_cast<TPoKindObject*>(PoImpl(o))->QuietInnerFailure = true;
  dynamic_cast<TPoKindObject*>(PoImpl(o))->Value = 7;
  o->Post();
  EXPECT_GT(o->Id(), 0);
  EXPECT_FALSE(o->Modified());
  EXPECT_EQ(Module.NestedTransactionManager()->Count(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 1);
  EXPECT_EQ(Scalar(QString("SELECT Значение FROM Тестовый_вид WHERE Код_вида = %1").arg(o->Id())), 7);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Шаг'"), 0);  // the step went back
}

TEST_F(PowerObjectTest, ASaveOfAnObjectWhoseRowVanishedFailsNamingIt) {
  const int id = Row(kPoChildType, 0, 1);
  ComPtr<IPowerObject> o = Load(id);
  Exec(QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(id));
  o->SetName(QStringLiteral("новое"));
  try {
    o->Post();
    ADD_FAILURE() << "the save reported success";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(QString::number(id))) << e.Message().toStdString();
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 0);

  TSimplePowerObject simple(-1, kPoChildType, 0, 1, QStringLiteral("x"), TGUID());
  simple.SetID(id);
  EXPECT_THROW(simple.Post(), EDatabaseError);
  EXPECT_EQ(simple.ID(), id);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Объект"), 0);
}

// Two copies of the program on one object: a save that would overwrite
// what another stored after this copy read the object is refused naming
// who did it (and the object by its stored name), writes nothing and leaves
// the edit in hand; a reload brings the other's edit, and then the save goes
// through. Another program (its own connection: the row and its audit row)
// counts as another object of this one does.
TEST_F(PowerObjectTest, ASaveOverSomeoneElsesLaterChangeIsRefusedUntilReloaded) {
  const int id = Row(kPoChildType, 0, 1, "Опора №1");
  const QString name = QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id);
  const struct {
    const char* Name;
    std::function<void()> OtherSave;
    const char* Who;
  } cases[] = {
      {"another object of this program",
       [&] {
         ComPtr<IPowerObject> other = Load(id);
         other->SetName(QStringLiteral("Опора №2"));
         other->Post();
       },
       "(O'Brien, "},
      {"another program",
       [&] {
         Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Опора №2' WHERE Код_объекта = %1").arg(id));
         Exec(QStringLiteral("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) "
                             "VALUES ('2026-12-15 10:20:30', 'ПК2\\Петров', 'Объект', %1)")
                  .arg(id));
       },
       "(ПК2\\Петров, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Опора №1' WHERE Код_объекта = %1").arg(id));
    ComPtr<IPowerObject> mine = Load(id);
    c.OtherSave();
    const int audits = AuditCount(QStringLiteral("Объект"), id);
    mine->SetName(QStringLiteral("Опора №3"));
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        mine->Post();
        ADD_FAILURE() << "the save overwrote the other's edit";
      } catch (const EPowerObjectChanged& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("изменён в базе данных другим пользователем")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Who))) << e.Message().toStdString();
        // Named as stored now, not by the name the refused save wrote.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Объект \"Опора №2\" "))) << e.Message().toStdString();
      }
      EXPECT_EQ(Text(name), QStringLiteral("Опора №2"));
      EXPECT_EQ(AuditCount(QStringLiteral("Объект"), id), audits);
      EXPECT_TRUE(mine->Modified());
      EXPECT_EQ(mine->Name(), QStringLiteral("Опора №3"));
      EXPECT_EQ(Module.NestedTransactionManager()->Count(), 0);
    }
    mine->Refresh();
    EXPECT_EQ(mine->Name(), QStringLiteral("Опора №2"));
    mine->SetName(QStringLiteral("Опора №3"));
    mine->Post();
    EXPECT_EQ(Text(name), QStringLiteral("Опора №3"));
    // Its own saves one after another stand in nobody's way.
    mine->SetName(QStringLiteral("Опора №4"));
    mine->Post();
    EXPECT_EQ(Text(name), QStringLiteral("Опора №4"));
  }
  // A new object's first save gives it its version as well.
  ComPtr<IPowerObject> fresh = Add<IPowerObject>(kPoChildType);
  fresh->SetName(QStringLiteral("Новая"));
  fresh->Post();
  ComPtr<IPowerObject> other = Load(fresh->Id());
  other->SetName(QStringLiteral("Чужая"));
  other->Post();
  fresh->SetName(QStringLiteral("Своя"));
  EXPECT_THROW(fresh->Post(), EPowerObjectChanged);
}

// "В проекте" written down a subtree (or off up the owners) by one save
// changes other objects' rows: a card open on one of them before is refused
// as changed rather than writing the old flag back, and its own saves after
// a reload go on.
TEST_F(PowerObjectTest, ADesignedFlagWrittenToOtherObjectsRefusesTheirOpenCards) {
  const int owner = Row(kPoFolderType, 0, 1, "Линия");
  const int child = Row(kPoChildType, owner, 1, "Опора");
  const QString designed = QStringLiteral("SELECT count(*) FROM Объект WHERE В_проекте AND Код_объекта = %1");
  ComPtr<IPowerObject> card = Load(child);
  ComPtr<IPowerObject> line = Load(owner);
  line->SetIsDesigned(true);
  line->Post();
  ASSERT_EQ(Scalar(designed.arg(child)), 1);
  card->SetComment(QStringLiteral("осмотрена"));
  EXPECT_THROW(card->Post(), EPowerObjectChanged);
  EXPECT_EQ(Scalar(designed.arg(child)), 1) << "the card wrote the old flag back";
  card->Refresh();
  EXPECT_TRUE(card->IsDesigned());
  card->SetComment(QStringLiteral("осмотрена"));
  card->Post();
  EXPECT_EQ(Scalar(designed.arg(child)), 1);
  // The line's own next save is not refused by its own marking.
  line->SetName(QStringLiteral("Линия 2"));
  line->Post();
  // An object marked already gets no audit row a second time.
  const int audits = AuditCount(QStringLiteral("Объект"), child);
  line->SetIsDesigned(false);
  line->Post();
  line->SetIsDesigned(true);
  line->Post();
  EXPECT_EQ(AuditCount(QStringLiteral("Объект"), child), audits);

  // Upwards: the support taken out of the project takes its line out too;
  // the line's card open before is refused.
  ComPtr<IPowerObject> lineCard = Load(owner);
  ASSERT_TRUE(lineCard->IsDesigned());
  card->SetIsDesigned(false);
  card->Post();
  ASSERT_EQ(Scalar(designed.arg(owner)), 0);
  lineCard->SetComment(QStringLiteral("проверена"));
  EXPECT_THROW(lineCard->Post(), EPowerObjectChanged);
  EXPECT_EQ(Scalar(designed.arg(owner)), 0);
}

// A save that waits in vain for rows another session holds says so in the
// user's words, naming that session, and can be repeated once it is gone.
TEST_F(PowerObjectTest, ASaveThatMeetsALockTimeoutNamesTheHolderAndCanBeRepeated) {
  const int id = Row(kPoChildType, 0, 1, "Опора");
  ComPtr<IPowerObject> card = Load(id);
  QSqlDatabase other = testing::Database();
  QSqlQuery q(other);
  ASSERT_TRUE(q.exec("SELECT pg_backend_pid()") && q.next());
  const QString pid = q.value(0).toString();
  ASSERT_TRUE(q.exec("BEGIN"));
  ASSERT_TRUE(q.exec(QString("SELECT 1 FROM Объект WHERE Код_объекта = %1 FOR UPDATE").arg(id)));
  Module.ADOConnection()->Execute(QStringLiteral("SET lock_timeout = 200"));
  card->SetName(QStringLiteral("Опора 1"));
  try {
    card->Post();
    ADD_FAILURE() << "the save went through a held row";
  } catch (const ERowsLocked& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Объект \"Опора 1\" не записан: те же объекты сейчас изменяет "
                                                      "другой пользователь (")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("сессия ") + pid)) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("повторите сохранение"))) << e.Message().toStdString();
  }
  EXPECT_TRUE(card->Modified());
  EXPECT_EQ(Module.NestedTransactionManager()->Count(), 0);
  ASSERT_TRUE(q.exec("ROLLBACK"));
  Module.ADOConnection()->Execute(QStringLiteral("SET lock_timeout = %1").arg(kProgramLockTimeoutMs));
  card->Post();
  EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)), QStringLiteral("Опора 1"));
}

TEST_F(PowerObjectTest, GenericProperties) {
  const int owner = Row(kPoFolderType, 0, 1, "Владелец");
  const int id = Row(kPoChildType, owner, 4, "Объект");
  Exec(QString("UPDATE Объект SET Альтернативное_наименование = 'Другое' WHERE Код_объекта = %1").arg(id));
  ComPtr<IPowerObject> o = Load(id);
  ASSERT_FALSE(o->Modified());

  struct TCase {
    TVariant Selector;
    TVariant Expected;
  };
  const TCase cases[] = {
      {TVariant(QStringLiteral("Альтернативное имя")), TVariant(QStringLiteral("Другое"))},
      {TVariant(QStringLiteral("Наименование")), TVariant(QStringLiteral("Объект"))},
      {TVariant(int32_t(0)), TVariant(int32_t(id))},
      {TVariant(QStringLiteral("Наименование_владельца")), TVariant(QStringLiteral("Владелец"))},
      {TVariant(QStringLiteral("Порядковый_номер")), TVariant(int32_t(4))},
      {TVariant(QStringLiteral("Удалён")), TVariant(false)},
  };
  for (const TCase& c : cases) EXPECT_EQ(o->Properties(c.Selector).ToString(), c.Expected.ToString());
  EXPECT_TRUE(o->Properties(QStringLiteral("Альтернативное_наименование")).IsEmpty());
  EXPECT_TRUE(o->Properties(int32_t(17)).IsEmpty());
  EXPECT_EQ(o->PropertyNames(17), QString());
  EXPECT_EQ(o->PropertyCount(), 17);
  EXPECT_EQ(GetPropertyIndex(o.get(), TVariant(2.0)), -1);
  EXPECT_EQ(GetPropertyIndex(o.get(), TVariant(QStringLiteral("наименование"))), -1);

  // Index 0 changes nothing but marks the object modified.
  o->SetProperties(TVariant(int32_t(0)), TVariant(int32_t(99)));
  EXPECT_EQ(o->Id(), id);
  EXPECT_TRUE(o->Modified());

  // The sequence number is written by the save, not before.
  o->Refresh();
  o->SetProperties(TVariant(QStringLiteral("Порядковый_номер")), TVariant(int32_t(9)));
  EXPECT_EQ(Scalar(QString("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1").arg(id)), 4);
  o->Post();
  EXPECT_EQ(Scalar(QString("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1").arg(id)), 9);

  // A value that does not convert fails and leaves the flag as it was.
  o->Refresh();
  EXPECT_ANY_THROW(o->SetProperties(TVariant(QStringLiteral("Код_ДУ")), TVariant(QStringLiteral("abc"))));
  EXPECT_FALSE(o->Modified());
  o->SetProperties(TVariant(QStringLiteral("Балансовая_стоимость")), TVariant(QStringLiteral("12,5")));
  EXPECT_DOUBLE_EQ(o->BalanceValue(), 12.5);

  // Plain setters mark only a change, case counting.
  o->Refresh();
  o->SetName(QStringLiteral("Объект"));
  EXPECT_FALSE(o->Modified());
  o->SetName(QStringLiteral("объект"));
  EXPECT_TRUE(o->Modified());
}

TEST_F(PowerObjectTest, TypeAndDispatchOfficeNamesFromTheirTables) {
  Exec("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта = 13");
  Exec("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES (13, 'Корзина')");
  const int office = Scalar("INSERT INTO Диспетчерское_управление (Наименование) VALUES ('ДУ-1') "
                            "RETURNING Код_диспетчерского_управления");
  ComPtr<IPowerObject> can = Add<IPowerObject>(potTrashCan);
  EXPECT_EQ(can->ObjectTypeString(), "Корзина");
  EXPECT_EQ(can->Properties(TVariant(int32_t(3))).ToString(), "Корзина");
  EXPECT_EQ(can->DispatcherString(), QString());
  can->SetDispatcherID(office);
  EXPECT_EQ(can->DispatcherString(), "ДУ-1");
  EXPECT_EQ(can->Properties(TVariant(QStringLiteral("Наименование_ДУ"))).ToString(), "ДУ-1");
  Exec("DELETE FROM Справочник_типов_объектов WHERE Код_типа_объекта = 31");  // a type without its row
  EXPECT_EQ(Info->Make(kPoChildType)->ObjectTypeString(), QString());
}

TEST_F(PowerObjectTest, OwnerChangesRefusedFoundAndIntoTheTrashCan) {
  const int can = Row(potTrashCan, 0, 1, "Корзина");
  const int top = Row(kPoFolderType, 0, 2, "Верх");
  const int below = Row(kPoChildType, top, 1, "Низ");
  ComPtr<IPowerObject> t = Load(top);
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    answers.Answer(ui::mrOk);
    t->SetOwnerID(below);
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("\"Низ\", являющийся его потомком")));
    t->SetOwnerID(top);
    EXPECT_EQ(answers.Questions().size(), 2);
  }
  EXPECT_EQ(t->OwnerID(), 0);
  EXPECT_FALSE(t->Modified());

  t->SetOwnerID(123456);
  EXPECT_EQ(t->OwnerName(), "<не найден>");
  EXPECT_TRUE(t->Modified());
  t->SetOwnerID(can);
  EXPECT_TRUE(t->Deleted());
  EXPECT_EQ(t->OwnerName(), "Корзина");
  t->Post();
  EXPECT_TRUE(Load(top)->Deleted());
}

// A new object's owner row is read by its save, or by the first ask before
// it: the same name and trash-can flag as the read when the owner is set.
TEST_F(PowerObjectTest, ANewObjectsOwnerNameAndTrashCanFlag) {
  const int can = Row(potTrashCan, 0, 1, "Корзина");
  const int net = Row(kPoFolderType, 0, 2, "Сеть");
  struct {
    int Owner;
    bool AskFirst;
    QString Name;
    bool Deleted;
  } cases[] = {{net, false, "Сеть", false}, {net, true, "Сеть", false}, {can, false, "Корзина", true},
               {can, true, "Корзина", true}, {123456, true, "<не найден>", false}};
  for (const auto& c : cases) {
    ComPtr<IPowerObject> o = Add<IPowerObject>(kPoChildType);
    o->SetOwnerID(c.Owner);
    if (c.AskFirst) {
      EXPECT_EQ(o->OwnerName(), c.Name) << c.Owner;
      EXPECT_EQ(o->Deleted(), c.Deleted) << c.Owner;
    }
    if (c.Owner == 123456) continue;
    o->Post();
    ASSERT_GT(o->Id(), 0);
    EXPECT_EQ(o->OwnerName(), c.Name) << c.Owner;
    EXPECT_EQ(o->Deleted(), c.Deleted) << c.Owner;
    EXPECT_EQ(o->Properties(TVariant(6)).ToString(), c.Name) << c.Owner;
  }
}

TEST_F(PowerObjectTest, ChildrenAndUnits) {
  const int owner = Row(kPoFolderType, 0, 1);
  const int c2 = Row(kPoChildType, owner, 2);
  const int c1 = Row(kPoChildType, owner, 1);
  const int other = Row(kPoFolderType, owner, 3);
  ComPtr<IPowerObject> o = Load(owner);
  EXPECT_EQ(o->ChildrenCount(potUnknown), 3);
  EXPECT_EQ(o->ChildrenCount(kPoChildType), 2);
  EXPECT_THROW(o->ChildrenIDs(potUnknown, 0), EObjectListIndexError);
  o->RefreshChildren();
  EXPECT_EQ(o->ChildrenIDs(potUnknown, 0), c1);
  EXPECT_EQ(o->ChildrenIDs(kPoChildType, 1), c2);
  EXPECT_EQ(o->ChildrenIDs(kPoFolderType, 0), other);
  EXPECT_EQ(o->Children(potUnknown, 2)->Id(), other);
  EXPECT_EQ(o->CalculateUnits(), 0.0);
  EXPECT_EQ(o->UnomID(), 0);

  ComPtr<IPowerObject> added = o->AddChild(kPoChildType);
  EXPECT_EQ(added->OwnerID(), owner);
  EXPECT_EQ(added->Id(), -1);
}

TEST_F(PowerObjectTest, ByNameThroughDispatch) {
  ComPtr<IPowerObject> o = Add<IPowerObject>(potTrashCan);
  IDispatch* d = o.get();
  OleSetProperty(d, QStringLiteral("Name"), TVariant(QStringLiteral("Корзина 1")));
  EXPECT_EQ(OleGetProperty(d, QStringLiteral("Name")).ToString(), "Корзина 1");
  OleCallMethod(d, QStringLiteral("Post"));
  const int id = OleGetProperty(d, QStringLiteral("Id")).ToInteger();
  EXPECT_GT(id, 0);
  EXPECT_EQ(OleGetProperty(d, QStringLiteral("Properties"), {TVariant(QStringLiteral("Наименование"))}).ToString(),
            "Корзина 1");
  EXPECT_FALSE(
      OleCallMethod(d, QStringLiteral("SupportChildren"), {TVariant(ObjectKindNumber(potTrashCan))}).ToBoolean());
  EXPECT_TRUE(
      OleCallMethod(d, QStringLiteral("SupportChildren"), {TVariant(ObjectKindNumber(kPoChildType))}).ToBoolean());
  EXPECT_EQ(OleCallMethod(d, QStringLiteral("GetTopParent")).ToInteger(), 0);
  // A member of a later part fails clearly; the works members answer.
  EXPECT_THROW(OleCallMethod(d, QStringLiteral("GetPropertiesCOM"), {TVariant(int32_t(0)), TVariant(int32_t(0))}),
               Exception);
  OleCallMethod(d, QStringLiteral("RefreshDefects"));
  EXPECT_EQ(OleGetProperty(d, QStringLiteral("DefectCount"), {TVariant(false)}).ToInteger(), 0);

  // Refresh of an id without a row: the object reads as none.
  Exec(QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(id));
  OleCallMethod(d, QStringLiteral("Refresh"));
  EXPECT_EQ(OleGetProperty(d, QStringLiteral("Id")).ToInteger(), 0);
  EXPECT_EQ(o->GUID(), "{00000000-0000-0000-0000-000000000000}");
}

TEST_F(PowerObjectTest, HandleReachesTheObjectForItsGUID) {
  ComPtr<IPowerObject> o = Add<IPowerObject>(potTrashCan);
  SetPowerObjectGUID(o.get(), QStringLiteral("{12345678-1234-1234-1234-123456789ABC}"));
  EXPECT_EQ(o->GUID(), "{12345678-1234-1234-1234-123456789ABC}");
  EXPECT_THROW(SetPowerObjectGUID(o.get(), QStringLiteral("nonsense")), EConvertError);
  EXPECT_THROW(AutomationHandles().Find<TPowerObject>(uint32_t(o->Handle()) + 100000u), EInvalidHandle);
}

TEST_F(PowerObjectTest, SimpleObjectSavesInOneLevelAndTakesItsKey) {
  const int a = Row(kPoFolderType, 0, 1, "A");
  const int b = Row(kPoFolderType, 0, 2, "B");
  const int s1 = Row(kPoChildType, a, 1);
  const int s2 = Row(kPoChildType, a, 2);
  TGUID none;
  TSimplePowerObject fresh(-1, kPoChildType, b, 1, QStringLiteral("Новый"), none);
  fresh.Post();
  EXPECT_GT(fresh.ID(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Архив_изменений WHERE Код_записи = %1").arg(fresh.ID())), 1);

  TSimplePowerObject moved(s1);
  EXPECT_EQ(moved.OwnerID(), a);
  moved.SetOwnerID(b);
  moved.Post();
  EXPECT_EQ(Scalar(QString("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = %1").arg(s2)), 1);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM История_изменения_владельца WHERE Код_бывшего_владельца = %1").arg(a)),
            1);

  TSimplePowerObject owner(b);
  owner.RefreshChildrenByType(kPoChildType);
  EXPECT_EQ(owner.ChildrenCount(), 2);
  EXPECT_THROW(owner.Child(2), EObjectListIndexError);
  // Each child carries its row's values, NULLs read as 0, false and none.
  Exec(QString("UPDATE Объект SET В_проекте = true WHERE Код_объекта = %1").arg(fresh.ID()));
  Exec(QString("UPDATE Объект SET GUID = NULL, Порядковый_номер = NULL WHERE Код_объекта = %1").arg(s1));
  // One statement, the key written in, so the server streams the rows.
  QStringList sent;
  DBWorkModule->ADOConnection()->OnStatement = [&sent](const QString& s) { sent << s; };
  owner.RefreshChildren();
  DBWorkModule->ADOConnection()->OnStatement = nullptr;
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].endsWith(QString("= %1").arg(b))) << sent[0].toStdString();
  ASSERT_EQ(owner.ChildrenCount(), 2);
  for (int i = 0; i < 2; ++i) {
    const TSimplePowerObject* c = owner.Child(i);
    const bool isFresh = c->ID() == fresh.ID();
    EXPECT_TRUE(isFresh || c->ID() == s1) << c->ID();
    EXPECT_EQ(c->OwnerID(), b);
    EXPECT_EQ(c->ObjectTypeID(), kPoChildType);
    EXPECT_EQ(c->Name(), isFresh ? QStringLiteral("Новый") : QString());
    EXPECT_EQ(c->Number(), isFresh ? 1 : 0);
    EXPECT_EQ(c->GUID(), isFresh ? fresh.GUID() : TGUID());
    EXPECT_EQ(c->IsDesigned(), isFresh);
  }
  // A GUID that is none stops the read, as reading it alone does.
  Exec(QString("UPDATE Объект SET GUID = 'nonsense' WHERE Код_объекта = %1").arg(s1));
  EXPECT_THROW(owner.RefreshChildren(), EConvertError);
  Exec(QString("UPDATE Объект SET GUID = NULL WHERE Код_объекта = %1").arg(s1));

  // A simple object converts to and from the automation object.
  ComPtr<IPowerObject> o = Load(s1);
  std::unique_ptr<TSimplePowerObject> simple = PoImpl(o)->GetSimplePowerObject();
  EXPECT_EQ(simple->ID(), s1);
  simple->SetName(QStringLiteral("Переименован"));
  PoImpl(o)->Assign(*simple);
  EXPECT_EQ(o->Name(), "Переименован");
  EXPECT_TRUE(o->Modified());

  fresh.Delete();
  EXPECT_EQ(fresh.ID(), 0);
}

TEST(PowerObjectRegistration, InternalApartmentClassesByTheInterfaceRule) {
  RegisterPowerObjectClasses();
  RegisterPowerObjectClasses();
  struct TCase {
    TGUID ClassID;
    const char* Name;
  } cases[] = {{"{64110071-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerObject"},
               {"{641100A1-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerTrashCan"},
               {"{64110107-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerObjectOwnerSet"},
               {"{64110109-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerObjectUserSet"},
               {"{6411010B-170B-11D7-A13A-0050BF5A903A}"_guid, "LegalEntity"},
               {"{6411010D-170B-11D7-A13A-0050BF5A903A}"_guid, "BaseAddress"},
               {"{64110111-170B-11D7-A13A-0050BF5A903A}"_guid, "ExtraAddress"},
               {"{6411010F-170B-11D7-A13A-0050BF5A903A}"_guid, "Address"}};
  for (const TCase& c : cases) {
    int found = 0;
    for (TComObjectFactory* f : ComClassManager().Factories())
      if (f->ClassID() == c.ClassID) ++found;
    ASSERT_EQ(found, 1) << c.Name;
    TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(c.ClassID);
    EXPECT_EQ(f->ClassName(), QString::fromLatin1(c.Name));
    EXPECT_EQ(f->Instancing(), ciInternal);
    EXPECT_EQ(f->ThreadingModel(), tmApartment);
    EXPECT_THROW(CreateComObject(c.ClassID), Exception) << c.Name;
  }
  EXPECT_EQ(CoClassID(IPowerTrashCan::IID), "{641100A1-170B-11D7-A13A-0050BF5A903A}"_guid);
}

}  // namespace
}  // namespace tavex
