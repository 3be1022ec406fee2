// Works, defects and measures against the test database.
#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>

#include "db/module/work_module.h"
#include "db/transactions/nested_transaction_manager.h"
#include "objects/model/power_object.h"
#include "objects/model/registration.h"
#include "objects/model/test_support.h"
#include "objects/works/power_defect.h"
#include "objects/works/power_measure.h"
#include "objects/works/power_work.h"
#include "objects/works/work_statements.h"
#include "platform/automation/factory.h"
#include "platform/system/clock.h"
#include "platform/system/environment.h"
#include "testing/other_session.h"

namespace tavex {
namespace {

// The catalogues are filled once for the whole suite and the tests only read them; ClearedTables
// names the item, child and audit tables that the tests write to.
class WorksAreaTest : public objtest::TKindsTest<objtest::TKindInfoSystem> {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // The expected counts and texts below rest on these rows. Cause 11 belongs to both defect
    // kinds under different texts, cause 10 to kind 1 alone. Measure kind 5 has three value kinds,
    // kind 6 has one.
    for (const char* sql : {
             "INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы, Нормативный_период) "
             "VALUES (1, 'Осмотр линии', 3, 6)",
             "INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание, Единица_измерения) "
             "VALUES (1, 'Трещина', 'мм'), (2, 'Скол', 'шт')",
             "INSERT INTO Справочник_причин_неисправностей (Код_типа_неисправности, Код_типа_причины, Описание) "
             "VALUES (1, 10, 'Удар'), (1, 11, 'Износ'), (2, 11, 'Износ скола')",
             "INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание) VALUES (5, 'Сопротивление "
             "изоляции'), (6, 'Температура')",
             "INSERT INTO Спр_типов_значений_измерений (Код_типа_значения, Код_типа_измерения, Наименование, "
             "Единица_измерения) VALUES (1, 5, 'Фаза A', 'МОм'), (2, 5, 'Фаза B', 'МОм'), (3, 5, 'Фаза C', "
             "'МОм'), (4, 6, 'Корпус', '°C')",
         })
      Exec(QString::fromUtf8(sql));
  }
  std::vector<const char*> ClearedTables() const override {
    return {"Работа", "Архив_изменений", "Неисправность", "Причина_неисправности", "Измерение", "Значения_измерений"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    // A save locks the row of its object and refuses when there is none, so both objects the tests
    // use need rows: 7 for most items, 42 for the sub-work.
    ObjectRowsWithKeys({7, 42});
    Info = MakeComObject<objtest::TKindInfoSystem>();
    ComPtr<TPowerObject> o = MakeComObject<TPowerObject>();
    o->SetID(7);
    Object = ComPtr<IPowerObject>(o.get());
  }

  // Returns an unsaved work on object 7. Neither setter used here marks it modified, so a test has
  // to put some property before Post will write anything.
  ComPtr<TPowerWork> NewWork() {
    ComPtr<TPowerWork> w = MakeComObject<TPowerWork>();
    w->SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
    w->SetObjectID(7);
    return w;
  }

  ComPtr<IPowerObject> Object;
};

// ---- Works ----

TEST_F(WorksAreaTest, ASubWorkIsStoredOnlyAfterAPutWithAGuidAKeyAndItsAuditRow) {
  ComPtr<TPowerWork> root = NewWork();
  root->SetWorkTypeID(1);
  // The class comes from the catalogue row: Класс_работы is 3 for kind 1. Both it and the
  // description are there before any save.
  EXPECT_EQ(root->WorkClass(), wcExamination);
  EXPECT_EQ(root->WorkType().Description, "Осмотр линии");
  root->Post();
  // The rest needs a stored owner, so the test stops here if the root got no key.
  ASSERT_GT(root->WorkID(), 0);

  ComPtr<IPowerWork> sub = root->AddWork(42);
  // AddWork only prepares the sub-work: it has no key yet, its object is the argument (42) rather
  // than the root's 7, and its owner is the root.
  EXPECT_EQ(sub->WorkID(), -1);
  EXPECT_EQ(sub->ObjectID(), 42);
  EXPECT_EQ(sub->OwnerWorkID(), root->WorkID());
  // No property was put since AddWork, so this Post writes nothing and the table still holds the
  // root alone.
  sub->Post();
  EXPECT_EQ(sub->WorkID(), -1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Работа"), 1);

  // One put is enough to mark the work modified, and the next Post then stores it.
  sub->SetIsPlanned(true);
  sub->Post();
  const int id = sub->WorkID();
  ASSERT_GT(id, root->WorkID());
  // A default TGUID is what a work holds while it has no GUID, so the comparison shows that the
  // save made one.
  EXPECT_NE(sub->GUID(), GUIDToString(TGUID()));
  EXPECT_EQ(Text(QString("SELECT GUID_работы FROM Работа WHERE Код_работы = %1").arg(id)), sub->GUID());
  EXPECT_EQ(Scalar(QString("SELECT Код_работы_владельца FROM Работа WHERE Код_работы = %1").arg(id)), root->WorkID());
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Работа' AND Код_записи = %1").arg(id)),
            1);
  // A stored work keeps its GUID; a stored one without a GUID gets one.
  const QString guid = sub->GUID();
  sub->SetNotes("второй раз");
  sub->Post();
  EXPECT_EQ(sub->GUID(), guid);
  // Taken away directly in the table, so that the work loaded next comes without a GUID.
  Exec(QString("UPDATE Работа SET GUID_работы = NULL WHERE Код_работы = %1").arg(id));
  ComPtr<IPowerWork> loaded = Info->WorkByID(id);
  EXPECT_EQ(loaded->GUID(), GUIDToString(TGUID()));
  EXPECT_EQ(loaded->Notes(), "второй раз");
  EXPECT_TRUE(loaded->IsPlanned());
  // The put is needed: an unmodified work would skip the save and the missing GUID would not be
  // filled in.
  loaded->SetIsApproved(true);
  loaded->Post();
  EXPECT_NE(loaded->GUID(), GUIDToString(TGUID()));
  EXPECT_EQ(Text(QString("SELECT GUID_работы FROM Работа WHERE Код_работы = %1").arg(id)), loaded->GUID());
}

TEST_F(WorksAreaTest, StatusAndOverdueFollowTheFlagsAndDatesAgainstAFixedNow) {
  // A TDateTime counts days, with the time of day as the fraction: 46000.5 is noon of day 46000
  // and yesterday is 45999.5.
  const TDateTime now = 46000.5, yesterday = now - 1, tomorrow = now + 1;
  struct Case {
    const char* name;
    bool planned, approved, accepted;
    TDateTime startReal, endReal, startPlanned, endPlanned;
    WorkStatusConstants status;
    bool retarded;
  };
  // An approved work that has not started is late once its planned start has passed; a started one
  // without an actual end is late once its planned end has passed. In "started and ended" the
  // planned end, 45996.5, is behind now, yet the actual end keeps it from being late. Acceptance
  // overrides every date, and a work that is merely planned is not late.
  const Case cases[] = {
      {"approved, not started, start passed", true, true, false, 0, 0, yesterday, tomorrow, wsApproved, true},
      {"approved, no planned start", true, true, false, 0, 0, 0, yesterday, wsApproved, false},
      {"approved, start to come", false, true, false, 0, 0, tomorrow, tomorrow, wsApproved, false},
      {"running past its planned end", true, true, false, yesterday - 5, 0, yesterday - 5, yesterday, wsRunning, true},
      {"running, no planned end", false, false, false, yesterday, 0, 0, 0, wsRunning, false},
      {"started and ended", true, true, false, yesterday - 5, yesterday - 3, yesterday - 5, yesterday - 4, wsRunning,
       false},
      {"only an actual end", false, false, false, 0, yesterday, 0, 0, wsRunning, false},
      {"merely planned, every date passed", true, false, false, 0, 0, yesterday, yesterday, wsPlanned, false},
      {"accepted, dates passed", true, true, true, yesterday, 0, yesterday, yesterday, wsAccepted, false},
      {"accepted, no dates", false, false, true, 0, 0, 0, 0, wsAccepted, false},
      {"nothing", false, false, false, 0, 0, yesterday, yesterday, wsNone, false},
  };
  for (const Case& c : cases) {
    ComPtr<TPowerWork> w = NewWork();
    w->SetIsPlanned(c.planned);
    w->SetIsApproved(c.approved);
    w->SetIsAccepted(c.accepted);
    w->SetStartDateReal(c.startReal);
    w->SetEndDateReal(c.endReal);
    w->SetStartDatePlanned(c.startPlanned);
    w->SetEndDatePlanned(c.endPlanned);
    // The state depends on flags and actual dates alone, so it is read without fixing the clock.
    EXPECT_EQ(w->Status(), c.status) << c.name;
    {
      // The inner block ends this fixed time before the one below is set up.
      TFixedNow fixed(now);
      EXPECT_EQ(w->IsRetarded(), c.retarded) << c.name;
    }
    // Strict comparison: at the very moment of the planned start it is not late.
    if (c.retarded && c.startReal == 0) {
      // Only the first case gets here. The clock is set to its planned start, 45999.5, where the
      // same work is not yet late.
      TFixedNow atStart(c.startPlanned);
      EXPECT_FALSE(w->IsRetarded()) << c.name;
    }
  }
}

TEST_F(WorksAreaTest, SubWorkListsFollowTheStateRuleAndLoadThroughTheInfoSystem) {
  ComPtr<TPowerWork> root = NewWork();
  // Without a put Post would store nothing, and the rows below would have no owner key to point
  // at.
  root->SetIsPlanned(true);
  root->Post();
  const int r = root->WorkID();
  root->RefreshWorks();
  EXPECT_EQ(root->WorkCount(0), 0);
  // Written straight into the table, so the root learns of them only through RefreshWorks. By the
  // state rule 901 and 906 go to list 1, 902 to list 2, 903 and 904 to list 3, and 905 to list 4.
  // Accepted wins over the actual end for 905.
  Exec(QString("INSERT INTO Работа (Код_работы, Код_работы_владельца, Является_запланированной, "
               "Является_утвержденной, Является_принятой, Дата_окончания_по_факту) VALUES "
               "(901, %1, true, false, false, NULL), (902, %1, true, true, false, NULL), "
               "(903, %1, false, false, false, NULL), (904, %1, false, false, false, '2026-01-01'), "
               "(905, %1, true, true, true, '2026-01-01'), (906, %1, true, false, false, NULL)")
           .arg(r));
  root->RefreshWorks();
  EXPECT_EQ(root->WorkCount(1), 2);
  EXPECT_EQ(root->WorkCount(2), 1);
  EXPECT_EQ(root->WorkCount(3), 2);  // the unflagged one and the one with only an actual end
  EXPECT_EQ(root->WorkCount(4), 1);
  // A number that names no list, such as 0 or 7, counts all four: 2 + 1 + 2 + 1 = 6.
  EXPECT_EQ(root->WorkCount(0), 6);
  EXPECT_EQ(root->WorkCount(7), 6);
  EXPECT_EQ(root->Works(1, 1)->WorkID(), 906);
  EXPECT_EQ(root->Works(3, 0)->WorkID(), 903);
  EXPECT_EQ(root->Works(4, 0)->Status(), wsAccepted);
  // Here such a number gives an empty pointer and no error. A bad index in a real list raises:
  // list 2 holds only 902, so index 1 is already past its end.
  EXPECT_FALSE(root->Works(0, 0));
  EXPECT_THROW(root->Works(2, 1), EObjectListIndexError);
  EXPECT_THROW(root->Works(2, -1), EObjectListIndexError);

  // Deleting takes the row and the list entry; the audit row goes with it.
  EXPECT_TRUE(root->DeleteWork(902));
  // The entry is gone without another RefreshWorks.
  EXPECT_EQ(root->WorkCount(2), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Работа WHERE Код_работы = 902"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Работа - удаление!' AND Код_записи = 902"),
            1);

  // A deleted work reads as missing, keeps what it held and drops its GUID.
  Exec("UPDATE Работа SET GUID_работы = '{8E0C1D2A-0000-4000-8000-00000000F906}' WHERE Код_работы = 906");
  ComPtr<IPowerWork> w = Info->WorkByID(906);
  EXPECT_EQ(w->GUID(), "{8E0C1D2A-0000-4000-8000-00000000F906}");
  // Deleted behind the loaded work's back, so only its Refresh can notice.
  Exec("DELETE FROM Работа WHERE Код_работы = 906");
  w->Refresh();
  // The key becomes 0, not the -1 of a work that was never saved.
  EXPECT_EQ(w->WorkID(), 0);
  EXPECT_EQ(w->GUID(), GUIDToString(TGUID()));
  EXPECT_TRUE(w->IsPlanned());
  EXPECT_EQ(w->OwnerWorkID(), r);
}

TEST_F(WorksAreaTest, AFailedWorkSaveRaisesLeavesNoRowsLogsAndKeepsTheWorkNew) {
  // The constraint makes the server itself refuse the row, so the failure happens inside the
  // save's transaction.
  Exec("ALTER TABLE Работа ADD CONSTRAINT WorksTestRefused CHECK (Примечание <> 'запрещено')");
  dbtest::TLogCapture log;
  ComPtr<TPowerWork> w = NewWork();
  w->SetNotes("запрещено");
  EXPECT_THROW(w->Post(), Exception);
  Exec("ALTER TABLE Работа DROP CONSTRAINT WorksTestRefused");
  EXPECT_EQ(Scalar("SELECT count(*) FROM Работа"), 0);
  // The audit row shares the transaction of the work's row, so undoing one has to undo the other.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);
  // The key and the GUID must not stay on the object after a failed save. A key left behind would
  // make the next Post look for a row that does not exist.
  EXPECT_EQ(w->WorkID(), -1);
  EXPECT_EQ(w->GUID(), GUIDToString(TGUID()));
  EXPECT_TRUE(w->Modified());
  EXPECT_TRUE(log.Text().contains(
      "TPowerWork.Post: Не удалось сохранить Работу! Откат транзакции вызван следующим исключением: "));
  EXPECT_TRUE(log.Text().contains("В данной транзакции произошли следующие ошибки:"));
  // The same work saves once the value is allowed.
  w->SetNotes("разрешено");
  // The same object is saved again, which works only because it stayed new and modified.
  w->Post();
  EXPECT_GT(w->WorkID(), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Работа"), 1);
}

TEST_F(WorksAreaTest, AuditRowsCarryTheUserNameTheObjectModelWasGiven) {
  SetAuditUserName(QStringLiteral("ПК-7\\Сменщик"));
  ComPtr<TPowerWork> w = NewWork();
  w->SetIsPlanned(true);
  w->Post();
  // The name is held outside the fixture, so it is reset here for the tests that follow. With no
  // name given, AuditUserName falls back to the computer name and the user name joined by a
  // backslash.
  SetAuditUserName(QString());
  EXPECT_EQ(Text("SELECT Пользователь FROM Архив_изменений"), "ПК-7\\Сменщик");
  EXPECT_EQ(AuditUserName(), ComputerName() + u'\\' + UserName());
}

TEST_F(WorksAreaTest, DeletingAWorkFailsWholeWhenItsAuditRowIsRefused) {
  Exec("INSERT INTO Работа (Код_работы) VALUES (950)");
  ComPtr<TPowerWork> w = NewWork();
  // Refuses only the audit row of a deletion. The work's row could be deleted without trouble, so
  // finding it afterwards shows that both belong to one transaction.
  Exec("ALTER TABLE Архив_изменений ADD CONSTRAINT WorksTestNoDelete CHECK (Таблица <> 'Работа - удаление!')");
  EXPECT_THROW(w->DeleteWork(950), Exception);
  Exec("ALTER TABLE Архив_изменений DROP CONSTRAINT WorksTestNoDelete");
  EXPECT_EQ(Scalar("SELECT count(*) FROM Работа WHERE Код_работы = 950"), 1);
  // An id in no list is still deleted.
  EXPECT_TRUE(w->DeleteWork(950));
  EXPECT_EQ(Scalar("SELECT count(*) FROM Работа WHERE Код_работы = 950"), 0);
  // One audit row for two attempts: the refused one left none.
  EXPECT_EQ(AuditCount("Работа - удаление!"), 1);
}

// ---- Defects ----

TEST_F(WorksAreaTest, ADefectTakesItsKindsTextsWhenSavedAndIsWrittenOnEveryPost) {
  ComPtr<TPowerDefect> d = MakeComObject<TPowerDefect>();
  d->SetPowerObject(Object);
  d->SetDefectTypeID(1);
  d->SetValue(2.5);
  d->SetDetectionDate(46000);
  // The setter stores the key alone; the catalogue is read during Post, which fills in the text
  // and the unit.
  EXPECT_EQ(d->DefectTypeString(), "");
  d->Post();
  const int id = d->DefectID();
  ASSERT_GT(id, 0);
  EXPECT_EQ(d->DefectTypeString(), "Трещина");
  EXPECT_EQ(d->MeasureUnit(), "мм");
  EXPECT_FALSE(d->RepairedNow());
  EXPECT_EQ(Scalar(QString("SELECT Код_объекта FROM Неисправность WHERE Код_неисправности = %1").arg(id)), 7);
  // The repair date was not set, and it is stored as NULL rather than as a date; Text shows NULL
  // as "<null>".
  EXPECT_EQ(Text(QString("SELECT Дата_устранения FROM Неисправность WHERE Код_неисправности = %1").arg(id)), "<null>");
  // The kind's texts wait for the save.
  d->SetDefectTypeID(2);
  EXPECT_EQ(d->DefectTypeString(), "Трещина");
  d->Post();
  EXPECT_EQ(d->DefectTypeString(), "Скол");
  EXPECT_EQ(d->MeasureUnit(), "шт");
  // No put, still written.
  d->Post();
  // Three posts gave three audit rows but one defect row: the later ones updated it. Unlike a work
  // or a measure, a defect is written even when nothing was put.
  EXPECT_EQ(AuditCount("Неисправность"), 3);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Неисправность"), 1);

  ComPtr<TPowerDefect> loaded = MakeComObject<TPowerDefect>();
  loaded->SetDefectID(id);
  loaded->Refresh();
  EXPECT_EQ(loaded->DefectTypeID(), 2);
  EXPECT_DOUBLE_EQ(loaded->Value(), 2.5);
  EXPECT_DOUBLE_EQ(loaded->DetectionDate(), 46000);
  EXPECT_EQ(loaded->MeasureUnit(), "шт");
  EXPECT_FALSE(loaded->Modified());
  Exec("DELETE FROM Неисправность");
  loaded->Refresh();
  // As with a work, a missing row sets the key to 0 and leaves the other values as they were.
  EXPECT_EQ(loaded->DefectID(), 0);
  EXPECT_DOUBLE_EQ(loaded->Value(), 2.5);
}

TEST_F(WorksAreaTest, CausesAreStoredAtOnceOncePerKindAndShownForTheDefectsKind) {
  ComPtr<TPowerDefect> d = MakeComObject<TPowerDefect>();
  d->SetPowerObject(Object);
  d->SetDefectTypeID(1);
  // Never saved: no key to store the cause under.
  EXPECT_THROW(d->AddCause(10), Exception);
  d->Post();
  // AddCause returns the cause's place in the list: 0, then 1. A repeated cause returns the place
  // it has, here 0 only if the list is ordered otherwise than by arrival.
  EXPECT_EQ(d->AddCause(10), 0);
  EXPECT_EQ(d->AddCause(11), 1);
  EXPECT_EQ(d->AddCause(11), 0);
  // Cause 99 is not in the catalogue for this kind, so it is neither stored nor listed.
  EXPECT_EQ(d->AddCause(99), -1);
  EXPECT_EQ(d->CauseCount(), 2);
  EXPECT_EQ(d->Causes(1), "Износ");
  EXPECT_THROW(d->Causes(2), EObjectListIndexError);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Причина_неисправности"), 2);

  // The kind changes: only the causes the catalogue lists for it remain.
  d->SetDefectTypeID(2);
  d->Post();
  // Cause 11 is listed for kind 2 as well and now shows that kind's text; cause 10 belongs to kind
  // 1 only and drops out of the list.
  d->RefreshCauses();
  ASSERT_EQ(d->CauseCount(), 1);
  EXPECT_EQ(d->Causes(0), "Износ скола");

  d->DeleteCause(0);
  // The row is deleted at once, but the list in memory keeps its entry until RefreshCauses reads
  // it again.
  EXPECT_EQ(d->CauseCount(), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Причина_неисправности WHERE Код_типа_причины = 11"), 0);
  d->RefreshCauses();
  EXPECT_EQ(d->CauseCount(), 0);
  EXPECT_THROW(d->DeleteCause(0), EObjectListIndexError);
}

TEST_F(WorksAreaTest, AFailedDefectSaveOrCauseRaisesAndKeepsTheObjectAsItWas) {
  ComPtr<TPowerDefect> d = MakeComObject<TPowerDefect>();
  d->SetPowerObject(Object);
  Exec("ALTER TABLE Неисправность ADD CONSTRAINT DefectTestRefused CHECK (Примечание <> 'запрещено')");
  dbtest::TLogCapture log;
  d->SetNotes("запрещено");
  EXPECT_THROW(d->Post(), Exception);
  Exec("ALTER TABLE Неисправность DROP CONSTRAINT DefectTestRefused");
  EXPECT_EQ(d->DefectID(), -1);
  EXPECT_TRUE(d->Modified());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Неисправность"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);
  EXPECT_TRUE(log.Text().contains("TPowerDefect.Post: Не удалось сохранить Неисправность!"));

  d->SetNotes("");
  d->SetDefectTypeID(1);
  d->Post();
  // The defect is stored by now, so AddCause gets past its need for a key and fails on the insert
  // itself.
  Exec("ALTER TABLE Причина_неисправности ADD CONSTRAINT CauseTestRefused CHECK (Код_типа_причины <> 10)");
  EXPECT_THROW(d->AddCause(10), Exception);
  Exec("ALTER TABLE Причина_неисправности DROP CONSTRAINT CauseTestRefused");
  // A cause that was not stored must not appear in the list either.
  EXPECT_EQ(d->CauseCount(), 0);
  EXPECT_TRUE(log.Text().contains("TPowerDefect.AddCause: Не удалось добавить причину неисправности!"));
}

// ---- Measures ----

TEST_F(WorksAreaTest, AMeasureStoresOneValueRowPerValueKindInOneBatch) {
  ComPtr<TPowerMeasure> m = MakeComObject<TPowerMeasure>();
  m->SetPowerObject(Object);
  m->SetMeasureTypeID(5);
  // Unlike a defect, a measure reads its kind's text and value kinds as soon as the kind is set.
  EXPECT_EQ(m->MeasureTypeString(), "Сопротивление изоляции");
  ASSERT_EQ(m->ValueCount(), 3);
  EXPECT_EQ(m->ValueNames(1), "Фаза B");
  EXPECT_EQ(m->ValueUnits(2), "МОм");
  // Three value kinds make 0 to 2 the valid indexes; each accessor checks its index for itself.
  EXPECT_THROW(m->Values(3), EObjectListIndexError);
  EXPECT_THROW(m->ValueNames(-1), EObjectListIndexError);
  EXPECT_THROW(m->ValueUnits(3), EObjectListIndexError);
  EXPECT_THROW(m->SetValues(3, 1), EObjectListIndexError);
  m->SetMeasureDate(46000);
  // A decimal comma in the process's locale reaches no statement.
  const QLocale old;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  m->SetValues(0, 1.5);
  m->SetValues(2, 300);
  m->Post();
  // The default locale is shared by the whole process, so it goes back before the ASSERT below,
  // which could leave the test early.
  QLocale::setDefault(old);
  const int id = m->MeasureID();
  ASSERT_GT(id, 0);
  // Three rows although only two values were set: index 1 is stored with its initial 0.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Значения_измерений WHERE Код_измерения = %1").arg(id)), 3);
  // The cast compares the stored digits as text, so no conversion on the client can hide a wrong
  // separator.
  EXPECT_EQ(Text(QString("SELECT Значение::text FROM Значения_измерений WHERE Код_измерения = %1 AND "
                         "Код_типа_значения = 1")
                     .arg(id)),
            "1.5");
  EXPECT_EQ(Scalar(QString("SELECT Код_объекта FROM Измерение WHERE Код_измерения = %1").arg(id)), 7);
  EXPECT_EQ(AuditCount("Измерение"), 1);

  // The same kind again resets every value.
  m->SetMeasureTypeID(5);
  EXPECT_TRUE(m->Modified());
  EXPECT_DOUBLE_EQ(m->Values(0), 0);
  m->Post();
  // Still three rows, now all zero: the second save replaced the old values and did not add to
  // them.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Значения_измерений WHERE Код_измерения = %1 AND Значение = 0")
                       .arg(id)),
            3);
}

TEST_F(WorksAreaTest, ARefreshedMeasureGivesZeroForKindsWithoutARowAndSavesNothingUnchanged) {
  Exec("INSERT INTO Измерение (Код_измерения, Код_объекта, Код_типа_измерения, Дата_измерения) VALUES (70, 7, 5, "
       "'2025-05-06')");
  // Value kind 2 belongs to measure kind 5, but 4 belongs to kind 6, so the 9 must not show up in
  // this measure.
  Exec("INSERT INTO Значения_измерений VALUES (70, 2, 4.25), (70, 4, 9)");
  ComPtr<TPowerMeasure> m = MakeComObject<TPowerMeasure>();
  m->SetPowerObject(Object);
  m->SetMeasureID(70);
  m->Refresh();
  ASSERT_EQ(m->ValueCount(), 3);
  // Kinds 1 and 3 have no row and read as 0, which keeps the list at the three places of the
  // catalogue.
  EXPECT_DOUBLE_EQ(m->Values(0), 0);
  EXPECT_DOUBLE_EQ(m->Values(1), 4.25);
  EXPECT_DOUBLE_EQ(m->Values(2), 0);
  EXPECT_FALSE(m->Modified());
  // Putting the value already held does not mark a measure as modified, whereas a work's setters
  // mark it regardless.
  m->SetValues(1, 4.25);
  EXPECT_FALSE(m->Modified());
  m->Post();
  // The empty audit shows that Post wrote nothing.
  EXPECT_EQ(AuditCount("Измерение"), 0);

  Exec("DELETE FROM Измерение");
  m->Refresh();
  EXPECT_EQ(m->MeasureID(), 0);
  EXPECT_DOUBLE_EQ(m->Values(1), 4.25);
}

TEST_F(WorksAreaTest, AFailedMeasureSaveRaisesAndKeepsTheMeasureNew) {
  ComPtr<TPowerMeasure> m = MakeComObject<TPowerMeasure>();
  m->SetPowerObject(Object);
  m->SetMeasureTypeID(5);
  m->SetValues(1, 2);
  // The refusal hits a value row and not the measure's own, so the checks below show that the
  // measure and its audit row are undone along with it.
  Exec("ALTER TABLE Значения_измерений ADD CONSTRAINT MeasureTestRefused CHECK (Значение <> 2)");
  EXPECT_THROW(m->Post(), Exception);
  Exec("ALTER TABLE Значения_измерений DROP CONSTRAINT MeasureTestRefused");
  EXPECT_EQ(m->MeasureID(), -1);
  EXPECT_TRUE(m->Modified());
  EXPECT_EQ(Scalar("SELECT count(*) FROM Измерение"), 0);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Архив_изменений"), 0);
  // No new put is needed: the failed save left the measure modified, with its values in place.
  m->Post();
  EXPECT_GT(m->MeasureID(), 0);
}

// ---- Several users ----

// Another user's transaction holds the object past the lock timeout: each
// item's save is undone and says so in the user's words, naming the
// session, not in the server's; saved again once the row is free, it is
// stored once.
TEST_F(WorksAreaTest, AnItemSaveThatMeetsALockTimeoutSaysSoInTheUsersWords) {
  // Saved before the row is held, because a cause can only be added to a defect that has a key.
  ComPtr<TPowerDefect> stored = MakeComObject<TPowerDefect>();
  stored->SetPowerObject(Object);
  stored->SetDefectTypeID(1);
  stored->Post();
  ComPtr<TPowerWork> work = NewWork();
  work->SetWorkTypeID(1);
  ComPtr<TPowerDefect> defect = MakeComObject<TPowerDefect>();
  defect->SetPowerObject(Object);
  defect->SetDefectTypeID(2);
  ComPtr<TPowerMeasure> measure = MakeComObject<TPowerMeasure>();
  measure->SetPowerObject(Object);
  measure->SetMeasureTypeID(5);
  measure->SetValues(1, 2);
  // The lambdas refer to the objects above, so the second round repeats each save on the very
  // object whose first save failed.
  const struct {
    const char* Name;
    const char* Words;
    std::function<void()> Save;
  } cases[] = {
      {"work", "Работа не записана", [&] { work->Post(); }},
      {"defect", "Неисправность не записана", [&] { defect->Post(); }},
      {"measure", "Измерение не записано", [&] { measure->Post(); }},
      {"cause", "Причина неисправности не добавлена", [&] { stored->AddCause(10); }},
  };
  testing::AsOtherSession([&](QSqlDatabase& Db) {
    QSqlQuery q(Db);
    ASSERT_TRUE(q.exec("SELECT pg_backend_pid()") && q.next());
    // The session number is kept so that the message can be checked for naming the session that
    // really holds the row.
    const QString pid = q.value(0).toString();
    ASSERT_TRUE(q.exec("BEGIN"));
    // Each save locks its object's row first, so holding object 7 stops all four at the same
    // place.
    ASSERT_TRUE(q.exec("SELECT 1 FROM Объект WHERE Код_объекта = 7 FOR UPDATE"));
    // Set on the program's own connection, so each case gives up after 200 ms instead of the usual
    // wait.
    DBWorkModule->ADOConnection()->Execute(QStringLiteral("SET lock_timeout = 200"));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      try {
        c.Save();
        ADD_FAILURE() << "the save went through a held row";
      } catch (const ERowsLocked& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Words) +
                                           ": те же объекты сейчас изменяет другой пользователь ("))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("сессия " + pid)) << e.Message().toStdString();
      } catch (const Exception& e) {
        ADD_FAILURE() << "told in the server's words: " << e.Message().toStdString();
      }
      // No transaction level may stay open after a refusal, or the next case would run nested
      // inside it.
      EXPECT_EQ(ObjectsTransactions().Count(), 0);
    }
    ASSERT_TRUE(q.exec("ROLLBACK"));
  });
  // The setting lasts as long as the connection does, so the program's usual timeout is put back
  // by hand.
  DBWorkModule->ADOConnection()->Execute(QStringLiteral("SET lock_timeout = %1").arg(kProgramLockTimeoutMs));
  for (const auto& c : cases) c.Save();
  EXPECT_EQ(Scalar("SELECT count(*) FROM Работа"), 1);
  // Two defects: the one stored beforehand and the one that was refused and then saved.
  EXPECT_EQ(Scalar("SELECT count(*) FROM Неисправность"), 2);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Измерение"), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM Причина_неисправности"), 1);
}

// ---- Automation ----

TEST_F(WorksAreaTest, WorksDefectsAndMeasuresAnswerThroughDispatch) {
  ComPtr<TPowerWork> w = NewWork();
  w->SetIsAccepted(true);
  // The property is found by name at run time, as a script would do it, and wsAccepted comes out
  // as the number 4.
  EXPECT_EQ(OleGetProperty(static_cast<IPowerWork*>(w.get()), QStringLiteral("Status")).ToInteger(), 4);
  ComPtr<TPowerMeasure> m = MakeComObject<TPowerMeasure>();
  m->SetMeasureTypeID(6);
  // The kind alone is enough, with no object and no save: kind 6 has one value kind in the
  // catalogue.
  EXPECT_EQ(OleGetProperty(static_cast<IPowerMeasure*>(m.get()), QStringLiteral("ValueCount")).ToInteger(), 1);
  ComPtr<TPowerDefect> d = MakeComObject<TPowerDefect>();
  // Setting a repair date is what makes a defect count as repaired; the first defect test shows
  // the opposite for one without it.
  d->SetRepairDate(1);
  EXPECT_TRUE(OleGetProperty(static_cast<IPowerDefect*>(d.get()), QStringLiteral("RepairedNow")).ToBoolean());
}

// Uses no fixture, since the registered factories are all it looks at.
TEST(WorksRegistration, WorkDefectAndMeasureAreInternalClassesByTheInterfaceRule) {
  RegisterPowerObjectClasses();
  struct TCase {
    TGUID ClassID;
    const char* Name;
  } cases[] = {{"{641100E5-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerWork"},
               {"{641100E7-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerDefect"},
               {"{641100E9-170B-11D7-A13A-0050BF5A903A}"_guid, "PowerMeasure"}};
  for (const TCase& c : cases) {
    TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(c.ClassID);
    ASSERT_NE(f, nullptr) << c.Name;
    EXPECT_EQ(f->ClassName(), QString::fromLatin1(c.Name));
    // An internal class has a factory, yet asking for an object by class ID from outside must
    // fail, as the last check shows.
    EXPECT_EQ(f->Instancing(), ciInternal);
    EXPECT_THROW(CreateComObject(c.ClassID), Exception) << c.Name;
  }
}

}  // namespace
}  // namespace tavex
