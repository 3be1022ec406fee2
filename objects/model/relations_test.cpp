/*
 * Exercises the relation members of a power object against a test database: rows are inserted with
 * plain SQL, the object is loaded by id through the fixture's information system, and what its
 * members return is compared with what the tables hold. The fixture registers the type settings
 * once for the suite and reads them into memory before a test body runs, because the walk to the
 * top owner consults the loaded settings. The card and XML exports go through the shared service
 * table, so tests put lambdas there and the fixture restores the table afterwards. The XML tests
 * also read the files back with xmllint, and the last test checks the declaration parser and
 * encoder without any object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/module/work_module.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/types/object_type_settings.h"
#include "objects/model/object_services.h"
#include "objects/model/power_object.h"
#include "objects/model/simple_power_object.h"
#include "objects/model/test_support.h"
#include "objects/model/xml_document_file.h"
#include "platform/automation/factory.h"
#include "platform/system/ansi_codec.h"
#include "platform/system/save_file.h"
#include "testing/full_disk.h"

namespace tavex {
namespace {

constexpr PowerObjectTypesConstants kRelNetType = ObjectKindFromCode(100);  // a type of the test's own: the net at the top
// The suite setup makes this type a configured top for supports, so a support's climb ends here
// while a segment's goes on past it.
constexpr PowerObjectTypesConstants kRelLineType = potLine10;
constexpr PowerObjectTypesConstants kRelSupportType = potSupport;
constexpr PowerObjectTypesConstants kRelSegmentType = potLineSegment;
constexpr PowerObjectTypesConstants kRelUnsetType = ObjectKindFromCode(777);  // a type without settings

// A class with its own units and voltage class, and a type no class is made for.
constexpr PowerObjectTypesConstants kRelUnitType = ObjectKindFromCode(600);
constexpr PowerObjectTypesConstants kRelClasslessType = ObjectKindFromCode(601);

// Returns fixed figures, so a test can tell by the number alone that a value came from this class
// and not from the base.
class TRelUnitObject : public TPowerObject {
 public:
  // Two such children add up to 3.0, and 1.5 is exact in binary, so the sum carries no rounding.
  double CalculateUnits() override { return 1.5; }
  // Must differ from 0, which the tests expect where no owner supplies a voltage class.
  int32_t UnomID() override { return 7; }
};

// Chooses the class an object is created as from its type, and deletes objects straight from the
// table.
class TRelInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    // The empty pointer makes an object of this type impossible to load although its row exists,
    // which is how the tests get an owner or child that has to count as nothing.
    if (Type == kRelClasslessType) return {};
    if (Type == kRelUnitType) return MakeComObject<TRelUnitObject>();
    return TKindInfoSystem::MakeKind(Type);
  }
  // Reports whether the statement ran, not whether a row went: an id with no row still gives true,
  // since a DELETE that matches nothing is no error. The second argument has no effect here.
  bool DeleteObject(int32_t ObjectID, bool) override {
    QSqlQuery q(testing::Database());
    return q.exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1").arg(ObjectID));
  }
};

class PowerRelationsTest : public objtest::TObjectsTest {
 protected:
  // Being static, this hides the base version instead of overriding it, so the base has to be
  // called by name, and first, before the database is used.
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    QSqlQuery q(testing::Database());
    // The type rows are not among the cleared tables and may remain from an earlier run, hence the
    // upsert. QString::arg fills both %1 markers at once: type 100 becomes (100, 'Тип 100').
    for (PowerObjectTypesConstants type : {kRelNetType, kRelLineType, kRelSupportType, kRelSegmentType})
      ASSERT_TRUE(q.exec(QString("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES (%1, "
                                 "'Тип %1') ON CONFLICT (Код_типа_объекта) DO UPDATE SET Описание = EXCLUDED.Описание")
                             .arg(ObjectKindNumber(type))));
    // A support's walk up stops at its line; a segment's has no stop and
    // climbs to the top of its chain.
    ASSERT_TRUE(q.exec(QString("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, "
                               "Верхний_уровень) VALUES (%1, %2, true) ON CONFLICT (Код_типа_объекта, Код_типа_подобъекта) "
                               "DO UPDATE SET Верхний_уровень = true")
                           .arg(ObjectKindNumber(kRelLineType))
                           .arg(ObjectKindNumber(kRelSupportType))));
  }
  // Couplings and owner history refer to objects by id, so they stand ahead of Объект, whose rows
  // they depend on.
  std::vector<const char*> ClearedTables() const override {
    return {"Связи", "История_изменения_владельца", "Объект"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    // A failed ASSERT in the base setup returns from that function alone; without this check the
    // lines below would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // Has to come after the suite's inserts and before an object is loaded: GetTopParent asks the
    // settings in memory, not the table.
    LoadObjectTypeSettings();
    Info = MakeComObject<TRelInfoSystem>();
    SavedServices = PowerObjectServices();
  }
  void TearDown() override {
    // The lambdas tests install capture their own locals by reference. Left in the shared table
    // they would outlive those locals, and the next test would no longer see a missing service as
    // missing.
    PowerObjectServices() = SavedServices;
    TObjectsTest::TearDown();
  }

  // An object row numbered 1: its id.
  static int Row(PowerObjectTypesConstants type, int owner, const QString& name = QString()) {
    return ObjectRow(type, owner, name, 1);
  }
  // The owner may be missing, as in a database an earlier version left so:
  // set past the owner's key.
  static void SetOwner(int id, int owner) {
    QSqlQuery q(testing::AdminDatabase());
    // In the replica role PostgreSQL does not fire the triggers that enforce foreign keys, so an
    // owner id without a row is accepted. Changing the role takes elevated rights, hence the
    // administrator's connection.
    ASSERT_TRUE(q.exec("SET session_replication_role = replica"));
    // EXPECT and not ASSERT: a failed update must still reach the reset below.
    EXPECT_TRUE(q.exec(QString("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(owner).arg(id)))
        << q.lastError().text().toStdString();
    // The role belongs to the session, so without the reset later statements on this connection
    // would skip the key checks too.
    ASSERT_TRUE(q.exec("RESET session_replication_role"));
  }
  ComPtr<IPowerObject> Load(int id) { return Info->ObjectByID(id); }
  static int Couplings() { return Scalar("SELECT count(*) FROM Связи"); }

  ComPtr<TRelInfoSystem> Info;
  TPowerObjectServices SavedServices;
};

TEST_F(PowerRelationsTest, TheTopParentIsTheNearestConfiguredOwnerElseTheTopOfTheChain) {
  const int net = Row(kRelNetType, 0, "Сеть");
  const int line = Row(kRelLineType, net, "Линия");
  const int support = Row(kRelSupportType, line, "Опора");
  const int segment = Row(kRelSegmentType, line, "Участок");
  const int loose = Row(kRelSupportType, 0, "Без владельца");
  const int unset = Row(kRelUnsetType, line, "Без настроек");
  // An owner that no longer exists ends the walk at the last owner found.
  const int orphanOwner = Row(kRelSegmentType, 0, "Промежуточный");
  const int orphan = Row(kRelSegmentType, orphanOwner);
  // The climb from orphan finds orphanOwner, then looks for 999999, gets no row and stops, keeping
  // orphanOwner as the result.
  SetOwner(orphanOwner, 999999);

  // Support stops at its line, while segment and line climb until an owner id of 0. Loose and net
  // have no owner, so the loop never starts. Unset does have an owner, but without settings for
  // its type the answer is 0 before the walk begins.
  const struct {
    int Id;
    int Top;
    QString Name;
  } cases[] = {
      {support, line, "Линия"},
      {segment, net, "Сеть"},
      {line, net, "Сеть"},
      {loose, 0, ""},
      {net, 0, ""},
      {unset, 0, ""},
      {orphan, orphanOwner, "Промежуточный"},
  };
  for (const auto& c : cases) {
    ComPtr<IPowerObject> o = Load(c.Id);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->GetTopParent(), c.Top) << c.Id;
    EXPECT_EQ(o->GetTopOwnerName(), c.Name) << c.Id;
    ComPtr<IPowerObject> top = o->GetTopOwnerObject();
    // A missing top object counts as 0, so one expected number serves both the id and the object.
    EXPECT_EQ(top ? top->Id() : 0, c.Top) << c.Id;
  }
}

TEST_F(PowerRelationsTest, AnOwnerCycleEndsTheWalk) {
  // x -> a -> b -> a ...: nothing in the chain is a configured top type.
  const int a = Row(kRelSegmentType, 0, "A");
  const int b = Row(kRelSegmentType, a, "B");
  // The loop can be closed only now: the row of a has to exist before b can name it as owner, and
  // b's id is needed here.
  SetOwner(a, b);
  const int x = Row(kRelSegmentType, a, "X");
  ComPtr<IPowerObject> o = Load(x);
  const int top = o->GetTopParent();
  // From x the walk meets a, then b, then a again and stops. The test accepts either member of the
  // loop, as neither is a configured top.
  EXPECT_TRUE(top == a || top == b) << top;

  // A cycle through the object itself does not name the object.
  ComPtr<IPowerObject> inCycle = Load(a);
  // The object's own id counts as already met: from a the walk takes b, is led back to a and ends,
  // leaving b.
  EXPECT_EQ(inCycle->GetTopParent(), b);
}

TEST_F(PowerRelationsTest, PlacementNamesTheOwnersFromTheTopAndReversePlacementTurnsItRound) {
  const int net = Row(kRelNetType, 0, "A");
  const int line = Row(kRelLineType, net, "B");
  const int segment = Row(kRelSegmentType, line, "C");
  const int support = Row(kRelSupportType, segment, "Опора");
  const int single = Row(kRelLineType, net, "Одна");

  ComPtr<IPowerObject> s = Load(support);
  // The object's own name is not part of its placement: the support under C yields the owners
  // alone.
  EXPECT_EQ(s->Placement(), "A|B|C");
  EXPECT_EQ(s->ReversePlacement(), "C|B|A");
  ComPtr<IPowerObject> one = Load(single);
  EXPECT_EQ(one->Placement(), "A");
  EXPECT_EQ(one->ReversePlacement(), "A");
  ComPtr<IPowerObject> top = Load(net);
  EXPECT_EQ(top->Placement(), "");
  // Splitting an empty placement gives one empty part, which joins back into an empty string, so
  // no stray separator appears.
  EXPECT_EQ(top->ReversePlacement(), "");
}

TEST_F(PowerRelationsTest, OwnerHistoryReadsOldestFirstAndTheLatestFormerOwner) {
  const int a = Row(kRelNetType, 0, "A");
  const int b = Row(kRelNetType, 0, "B");
  const int o = Row(kRelSupportType, b);
  ComPtr<IPowerObject> obj = Load(o);
  EXPECT_EQ(obj->GetOldOwnerID(), 0);
  obj->RefreshOldParent();
  EXPECT_EQ(obj->OldParentCount(), 0);

  // Written out of date order; the first move came from no owner (NULL).
  Exec(QString("INSERT INTO История_изменения_владельца VALUES (%1, '2021-03-01 10:00', %2, 'u', '')").arg(o).arg(a));
  Exec(QString("INSERT INTO История_изменения_владельца VALUES (%1, '2020-01-01 09:00', NULL, 'u', '')").arg(o));
  Exec(QString("INSERT INTO История_изменения_владельца VALUES (%1, '2022-06-15 12:30', %2, 'u', '')").arg(o).arg(b));
  // A row of another object, later than the rest. If the filter on the object were lost, the count
  // below would be 4.
  Exec(QString("INSERT INTO История_изменения_владельца VALUES (%1, '2023-01-01 00:00', %2, 'u', '')").arg(a).arg(b));

  // This member queries the table on each call, so it sees the new rows at once, whereas the
  // indexed list still holds the earlier empty reading until it is refreshed.
  EXPECT_EQ(obj->GetOldOwnerID(), b);
  obj->RefreshOldParent();
  ASSERT_EQ(obj->OldParentCount(), 3);
  // A NULL former owner reads as 0, and being dated 2020 it sorts first although it was inserted
  // second.
  EXPECT_EQ(obj->OldParentIDs(0).Code, 0);
  EXPECT_EQ(obj->OldParentIDs(1).Code, a);
  EXPECT_EQ(obj->OldParentIDs(2).Code, b);
  EXPECT_EQ(DateTimeToQDateTime(obj->OldParentIDs(1).DateTime.Value), QDateTime(QDate(2021, 3, 1), QTime(10, 0)));
  EXPECT_THROW(obj->OldParentIDs(3), EObjectListIndexError);
  EXPECT_THROW(obj->OldParentIDs(-1), EObjectListIndexError);
}

TEST_F(PowerRelationsTest, CouplingsAreUndirectedAndCountedByTypeButListedWhole) {
  const int a = Row(kRelSupportType, 0, "A");
  const int b = Row(kRelSupportType, 0, "B");
  const int c = Row(kRelSupportType, 0, "C");
  ComPtr<IPowerObject> oa = Load(a);
  ComPtr<IPowerObject> ob = Load(b);

  oa->AddElectricCoupl(b);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Связи WHERE Код_объекта_1 = %1 AND Код_объекта_2 = %2 AND "
                           "Код_типа_связи = 2")
                       .arg(a)
                       .arg(b)),
            1);
  // Coupled the other way already, or with itself: nothing is added.
  ob->AddElectricCoupl(a);
  // An object coupled with itself is turned away by the id comparison, before the database is
  // asked.
  oa->AddElectricCoupl(a);
  EXPECT_EQ(Couplings(), 1);
  // Adding through oa extends oa's list in memory, not ob's, so ob has to read the table to learn
  // of the coupling.
  ob->RefreshElectricCoupl();
  EXPECT_EQ(ob->ElectricCouplIDs(0), a);

  // A coupling of another type, written the other way round, and a second
  // row to the same partner.
  Exec(QString("INSERT INTO Связи (Код_объекта_1, Код_объекта_2, Код_типа_связи) VALUES (%1, %2, 7)").arg(c).arg(a));
  Exec(QString("INSERT INTO Связи (Код_объекта_1, Код_объекта_2, Код_типа_связи) VALUES (%1, %2, 7)").arg(b).arg(a));
  // Three rows now touch a, but the count takes type 2 alone, which leaves the first.
  EXPECT_EQ(oa->ElectricCouplCount(), 1);
  // The list ignores the type, and its UNION folds the two rows shared with b into one entry, so
  // the partners are b and c.
  oa->RefreshElectricCoupl();
  QList<int> partners;
  for (int i = 0; i < 2; ++i) partners << oa->ElectricCouplIDs(i);
  // The query has no ORDER BY, so the order of the partners is not fixed and has to be settled
  // before comparing.
  std::sort(partners.begin(), partners.end());
  EXPECT_EQ(partners, QList<int>({b, c}));
  EXPECT_THROW(oa->ElectricCouplIDs(2), EObjectListIndexError);
  EXPECT_THROW(oa->ElectricCouplIDs(-1), EObjectListIndexError);
  ComPtr<IPowerObject> partner = oa->ElectricCoupls(0);
  ASSERT_TRUE(partner);
  EXPECT_EQ(partner->Id(), oa->ElectricCouplIDs(0));

  // Deleting takes every row between the two, either way, and the entry.
  oa->DeleteElectricCoupl(b);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Связи WHERE %1 IN (Код_объекта_1, Код_объекта_2)").arg(b)), 0);
  // Both rows between a and b are gone, types 2 and 7 alike; the one with c remains.
  EXPECT_EQ(Couplings(), 1);
  // The entry for b is taken out of the list in memory as well, so c moves to index 0 without a
  // refresh, wherever it stood before.
  EXPECT_EQ(oa->ElectricCouplIDs(0), c);
  EXPECT_THROW(oa->ElectricCouplIDs(1), EObjectListIndexError);
}

TEST_F(PowerRelationsTest, ACouplingTheServerRefusesFailsTheCallAndLeavesNoRow) {
  const int a = Row(kRelSupportType, 0, "A");
  ComPtr<IPowerObject> oa = Load(a);
  // Has to exist before the failing call, whose log text is examined below.
  dbtest::TLogCapture log;
  // No object 999999: the server refuses the row.
  EXPECT_ANY_THROW(oa->AddElectricCoupl(999999));
  EXPECT_EQ(Couplings(), 0);
  // No nested level may stay open after the exception, or later work on this connection would run
  // inside a transaction that has failed.
  EXPECT_EQ(Module.NestedTransactionManager()->Count(), 0);
  EXPECT_TRUE(log.Text().contains(QStringLiteral("TPowerObject.AddElectricCoupl: Не удалось добавить электрическую "
                                                 "связь! Откат ADO-транзакции вызван следующим исключением: ")));
  oa->RefreshElectricCoupl();
  EXPECT_THROW(oa->ElectricCouplIDs(0), EObjectListIndexError);

  // The connection is usable afterwards.
  const int b = Row(kRelSupportType, 0, "B");
  // PostgreSQL rejects further statements in a failed transaction until it is rolled back, so this
  // insert succeeds only if the failure above undid its level.
  oa->AddElectricCoupl(b);
  EXPECT_EQ(Couplings(), 1);

  // An object not stored yet has no id to couple.
  ComPtr<TPowerObject> fresh = MakeComObject<TPowerObject>();
  fresh->SetObjectTypeID(kRelSupportType);
  // The check on the object's own id throws before a transaction is opened, so the coupling count
  // stays as it was.
  EXPECT_THROW(fresh->AddElectricCoupl(b), Exception);
  EXPECT_EQ(Couplings(), 1);
}

TEST_F(PowerRelationsTest, ShowFormCopiesBackWhatTheCatalogueAccepted) {
  const int owner = Row(kRelNetType, 0, "Сеть");
  const int o = Row(kRelSupportType, 0, "Опора 1");
  ComPtr<IPowerObject> obj = Load(o);

  // No card service is installed yet, and asking for it raises instead of quietly returning false.
  EXPECT_THROW(obj->ShowForm(), EPowerObjectServiceMissing);

  bool answer = false;
  int calls = 0;
  // Edits the light copy whatever the answer, so the two calls differ solely in whether those
  // edits are taken over. Both flags are captured by reference, which lets the test change the
  // answer between calls.
  PowerObjectServices().ShowDataForm = [&](TSimplePowerObject& simple) {
    ++calls;
    EXPECT_EQ(simple.ID(), o);
    // Holds on the second call too: each showing starts from a new light copy of the object, so
    // edits from the refused one do not come back.
    EXPECT_EQ(simple.Name(), "Опора 1");
    simple.SetName(QStringLiteral("Опора 2"));
    simple.SetOwnerID(owner);
    return answer;
  };
  EXPECT_FALSE(obj->ShowForm());
  EXPECT_EQ(obj->Name(), "Опора 1");
  // Assign runs only after acceptance, so a refused card leaves the object neither changed nor
  // marked as changed.
  EXPECT_FALSE(obj->Modified());

  answer = true;
  EXPECT_TRUE(obj->ShowForm());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(obj->Name(), "Опора 2");
  EXPECT_EQ(obj->OwnerID(), owner);
  // The owner's name has to follow the new owner id, not stay as it was loaded.
  EXPECT_EQ(obj->OwnerName(), "Сеть");
  EXPECT_TRUE(obj->Modified());
}

TEST_F(PowerRelationsTest, OwnersAndChildrenThatCannotBeLoadedCountAsNothing) {
  const int unit = Row(kRelUnitType, 0, "С классом");
  const int plain = Row(kRelSegmentType, unit);
  const int below = Row(kRelSupportType, plain);
  const int classless = Row(kRelClasslessType, 0);
  const int underClassless = Row(kRelSupportType, classless);
  const int underMissing = Row(kRelSupportType, 0);
  SetOwner(underMissing, 999999);
  // The voltage class comes down through an owner without one of its own.
  EXPECT_EQ(Load(below)->UnomID(), 7);
  EXPECT_EQ(Load(underClassless)->UnomID(), 0);
  // The owner id names no row, which must end the search with 0 and not with an exception.
  EXPECT_EQ(Load(underMissing)->UnomID(), 0);

  const int parent = Row(kRelNetType, 0);
  Row(kRelUnitType, parent);
  Row(kRelClasslessType, parent);
  Row(kRelUnitType, parent);
  // The classless child in the middle adds nothing and does not cut the sum short: 1.5 + 0 + 1.5.
  EXPECT_DOUBLE_EQ(Load(parent)->CalculateUnits(), 3.0);
  EXPECT_DOUBLE_EQ(Load(below)->CalculateUnits(), 0.0);

  // A type without settings supports no children.
  ComPtr<TPowerObject> unset = MakeComObject<TPowerObject>();
  unset->SetObjectTypeID(kRelUnsetType);
  EXPECT_FALSE(unset->SupportChildren(kRelSupportType));
}

TEST_F(PowerRelationsTest, TypeFilteredChildrenStayPairedAfterADeleteAndEndWithTheIndexError) {
  const int owner = Row(kRelLineType, 0);
  const int s1 = Row(kRelSupportType, owner);
  const int g1 = Row(kRelSegmentType, owner);
  const int s2 = Row(kRelSupportType, owner);
  const int g2 = Row(kRelSegmentType, owner);
  // Sets each child's order number to its id, which fixes the order as s1, g1, s2, g2 for the
  // index checks below.
  Exec(QString("UPDATE Объект SET Порядковый_номер = Код_объекта WHERE Код_объекта_владельца = %1").arg(owner));
  ComPtr<IPowerObject> o = Load(owner);
  o->RefreshChildren();
  // The index counts within the type: g2 is fourth among the children but segment number 1.
  EXPECT_EQ(o->ChildrenIDs(kRelSegmentType, 1), g2);
  EXPECT_THROW(o->ChildrenIDs(kRelSegmentType, 2), EObjectListIndexError);
  EXPECT_THROW(o->ChildrenIDs(kRelUnsetType, 0), EObjectListIndexError);

  o->DeleteChild(g1, true);
  // With g1 gone the list is s1, s2, g2. Had ids and types slipped apart, a segment index would
  // now return a support, or the reverse.
  EXPECT_EQ(o->ChildrenIDs(kRelSegmentType, 0), g2);
  EXPECT_EQ(o->ChildrenIDs(kRelSupportType, 1), s2);
  EXPECT_THROW(o->ChildrenIDs(kRelSegmentType, 1), EObjectListIndexError);
  // An id that was never loaded is left alone.
  o->DeleteChild(s1 + 100000, true);
  // With potUnknown the index runs over children whatever their type, so 0 is the first in order.
  EXPECT_EQ(o->ChildrenIDs(potUnknown, 0), s1);
}

// ---- XML file ----

QString XmlLintErrors(const QString& FileName) {
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), FileName});
  // The -1 waits without a time limit. False here covers a program that could not be started,
  // which must not pass for a well-formed file.
  if (!lint.waitForFinished(-1)) return QStringLiteral("xmllint did not run");
  // The exit code means something only after a normal exit, so a crash is tested for first.
  if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
    return QStringLiteral("xmllint: ") + QString::fromLocal8Bit(lint.readAllStandardError());
  return QString();
}

// What xmllint reads as the document's text, in UTF-8 whatever the file's encoding.
QString XmlLintText(const QString& FileName) {
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), {QStringLiteral("--encode"), QStringLiteral("UTF-8"),
                                         QStringLiteral("--xpath"), QStringLiteral("string(/*/PowerObject/@Name)"),
                                         FileName});
  lint.waitForFinished(-1);
  return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

QByteArray FileBytes(const QString& FileName) {
  QFile f(FileName);
  // The marker keeps a file that is absent or unreadable apart from an empty one, so comparing two
  // readings cannot succeed by mistake unless both failed.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(PowerRelationsTest, ExportXMLWritesTheBytesItsDeclarationNames) {
  const int o = Row(kRelSupportType, 0, "Опора");
  ComPtr<IPowerObject> obj = Load(o);
  QTemporaryDir dir;
  const QString file = dir.filePath("объект.xml");
  // The service is looked up before anything is written, so a missing one raises straight away.
  EXPECT_THROW(obj->ExportXML(file), EPowerObjectServiceMissing);

  const QString body = QStringLiteral(
      "<OrvistaPowerDocument Version=\"1.0\" ObjectCount=\"1\"><PowerObject Name=\"Опора №1 «Ёлка»\"/>"
      "</OrvistaPowerDocument>\n");
  QString text;
  IPowerObject* exported = nullptr;
  // Returns whatever text holds at the time of the call, so the cases below change the document
  // without installing a new lambda. The flag checks pin down the arguments ExportXML passes on.
  PowerObjectServices().ExportObjectsToXml = [&](IPowerObject* object, bool flag1, bool flag2) {
    exported = object;
    EXPECT_TRUE(flag1);
    EXPECT_FALSE(flag2);
    return text;
  };

  // Declared as the Cyrillic code page: one byte a letter, read back by a peer.
  text = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n") + body;
  obj->ExportXML(file);
  EXPECT_EQ(exported, obj.get());
  EXPECT_EQ(XmlLintErrors(file), "");
  EXPECT_EQ(FileBytes(file), StringToAnsi(text));
  // The bytes alone would not show that another XML reader agrees with the declaration; reading
  // the name back through xmllint does.
  EXPECT_EQ(XmlLintText(file), "Опора №1 «Ёлка»");

  // No encoding named: UTF-8, which XML readers assume then.
  text = QStringLiteral("<?xml version=\"1.0\"?>\n") + body;
  obj->ExportXML(file);
  EXPECT_EQ(XmlLintErrors(file), "");
  EXPECT_EQ(FileBytes(file), text.toUtf8());
  EXPECT_EQ(XmlLintText(file), "Опора №1 «Ёлка»");

  // An encoding that lacks the letters fails the call and keeps the file.
  const QByteArray before = FileBytes(file);
  text = QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>\n") + body;
  // ISO-8859-1 has no Cyrillic letters. The call has to raise rather than write substitutes, and
  // do so before the existing file is touched.
  EXPECT_THROW(obj->ExportXML(file), EXmlDocumentEncodingError);
  EXPECT_EQ(FileBytes(file), before);
  text = QStringLiteral("<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?>\n") + body;
  EXPECT_THROW(obj->ExportXML(file), EXmlDocumentEncodingError);
  EXPECT_EQ(FileBytes(file), before);

  // Nothing exported: no file is written.
  text.clear();
  // A name not used before, so the absence checked below cannot be confused with a file from an
  // earlier export.
  const QString other = dir.filePath("пусто.xml");
  obj->ExportXML(other);
  EXPECT_FALSE(QFile::exists(other));
}

// Exported over an older file on a full disk: the call fails naming the
// reason, and the older file is still there, whole.
TEST_F(PowerRelationsTest, ExportXMLOnAFullDiskFailsAndKeepsTheOlderFile) {
  testing::TFullDisk disk;
  TAVEX_REQUIRE_FULL_DISK(disk);
  ComPtr<IPowerObject> obj = Load(Row(kRelSupportType, 0, "Опора"));
  QString objects;
  // Comes to about 15 KB in UTF-8 (36 bytes an element plus its digits), well above the 4096 given
  // to Fill.
  for (int i = 0; i < 400; ++i) objects += QStringLiteral("<PowerObject Name=\"Опора №%1\"/>").arg(i);
  const QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<OrvistaPowerDocument>") + objects +
                       QStringLiteral("</OrvistaPowerDocument>\n");
  PowerObjectServices().ExportObjectsToXml = [&](IPowerObject*, bool, bool) { return text; };
  const QByteArray older("<?xml version=\"1.0\"?>\n<OrvistaPowerDocument/>\n");
  disk.Put(QStringLiteral("feeder.xml"), older);
  disk.Fill(4096);
  try {
    obj->ExportXML(disk.Path(QStringLiteral("feeder.xml")));
    // Reached only if the export returned normally; this records a failure without throwing, so
    // the checks on the older file still run.
    ADD_FAILURE() << "no error on a full disk";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(FileErrorText(ENOSPC))) << e.Message().toStdString();
  }
  EXPECT_EQ(disk.Read(QStringLiteral("feeder.xml")), older);
  // The exact list also shows that the failed save left no partial or temporary file beside the
  // older one.
  EXPECT_EQ(disk.Files(), (QStringList{QStringLiteral("feeder.xml"), QStringLiteral("filler")}));
  // With room the same export writes the document whole.
  QFile::remove(disk.Path(QStringLiteral("filler")));
  obj->ExportXML(disk.Path(QStringLiteral("feeder.xml")));
  EXPECT_EQ(disk.Read(QStringLiteral("feeder.xml")), text.toUtf8());
  EXPECT_EQ(XmlLintErrors(disk.Path(QStringLiteral("feeder.xml"))), "");
}

TEST(XmlDocumentFile, TheDeclaredEncodingIsReadFromTheDeclarationOnly) {
  // The last three expect no encoding: the declaration names none although the element has an
  // attribute of that name, the declaration does not stand at the start, and the text is empty.
  // Spaces round the equals sign and single quotes are accepted.
  const struct {
    const char* Text;
    const char* Encoding;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", "UTF-16"},
      {"<?xml version='1.0' encoding = 'cp1251' standalone='yes'?><a/>", "cp1251"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", "utf-8"},
      {"<?xml version=\"1.0\"?><a encoding=\"koi8-r\"/>", ""},
      {"<a/><?xml version=\"1.0\" encoding=\"koi8-r\"?>", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlDeclaredEncoding(QString::fromUtf8(c.Text)), c.Encoding) << c.Text;

  // A wide encoding starts with its byte-order mark and reads back whole.
  const QString wide = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><a>Ёж</a>");
  const QByteArray bytes = EncodeXmlDocument(wide);
  // Must stop the test: with no bytes the length computed below would be -1, which makes fromUtf16
  // read on until a zero unit.
  ASSERT_GE(bytes.size(), 2);
  EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
  // Skips the two bytes of the mark and halves the rest, since fromUtf16 counts 16-bit units and
  // not bytes.
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2),
            wide);
}

}  // namespace
}  // namespace tavex
