// The object factory and the information system's object access against the
// test database: creating, loading, counting and deleting objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <map>
#include <typeinfo>
#include <vector>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/object_kinds.h"
#include "db/types/object_type_settings.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "platform/automation/handles.h"
#include "platform/data/connection.h"
#include "host/model/application.h"
#include "objects/apparatus/transformers/transformer_3w.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_object_factory.h"
#include "plugin/core/power_services.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "plugin/core/test_support_services.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"
#include "testing/tree_invariants.h"

namespace tavex {
namespace {

// The mangled name of a class in namespace tavex ends in its length, its name
// and "E": enough to tell the made class from its neighbours.
bool IsClass(const IPowerObject& Object, const char* ClassName) {
  const std::string mangled = typeid(Object).name();
  const std::string tail = std::to_string(std::strlen(ClassName)) + ClassName + "E";
  return mangled.size() >= tail.size() && mangled.compare(mangled.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(PowerObjectFactory, EveryCodeMakesItsClassWithItsCode) {
  ForEveryKind([](const TObjectKind& kind) {
    EXPECT_TRUE(FindPowerObjectClass(kind.Code)) << "kind " << ObjectKindNumber(kind.Code) << " has no class";
  });
  for (const TPowerObjectClass& entry : PowerObjectClasses()) {
    ComPtr<IPowerObject> object = CreatePowerObject(nullptr, entry.Code);
    ASSERT_TRUE(object) << ObjectKindNumber(entry.Code);
    EXPECT_TRUE(IsClass(*object, entry.ClassName)) << ObjectKindNumber(entry.Code) << " " << typeid(*object).name();
    EXPECT_EQ(object->ObjectTypeID(), entry.Code);
    // The automation interface reaches every class: its number is a stored kind's.
    EXPECT_EQ(StoredObjectKind(ObjectKindNumber(entry.Code)), entry.Code);
    EXPECT_EQ(object->Id(), 0);
  }
  // The codes next to each hole of the table and past its ends: a lookup that
  // slipped to a neighbour would make something for them.
  const std::span<const TPowerObjectClass> table = PowerObjectClasses();
  ASSERT_FALSE(table.empty());
  std::vector<int32_t> unknown{ObjectKindNumber(potUnknown), -1, ObjectKindNumber(table.back().Code) + 1};
  for (size_t i = 1; i < table.size(); ++i) {
    const int32_t previous = ObjectKindNumber(table[i - 1].Code);
    const int32_t code = ObjectKindNumber(table[i].Code);
    if (code - previous > 1) {
      unknown.push_back(previous + 1);
      unknown.push_back(code - 1);
    }
  }
  for (int32_t code : unknown) EXPECT_FALSE(CreatePowerObject(nullptr, ObjectKindFromCode(code))) << code;
}

// The factory's codes that are in no family of object_kinds.h and not listed
// apart, and those in both.
std::vector<PowerObjectTypesConstants> UnaccountedKinds(const std::vector<PowerObjectTypesConstants>& Codes) {
  std::vector<PowerObjectTypesConstants> wrong;
  for (const PowerObjectTypesConstants code : Codes)
    if (InAFamily(code) == ListedApart(code)) wrong.push_back(code);
  return wrong;
}

// Every kind the factory makes is in a family, whose tables the kind tests
// and the update's check walk, or listed apart with its reason; and every
// kind listed apart is one the factory makes.
TEST(PowerObjectFactory, EveryClassIsInAFamilyOrListedApart) {
  std::vector<PowerObjectTypesConstants> codes;
  for (const TPowerObjectClass& entry : PowerObjectClasses()) codes.push_back(entry.Code);
  EXPECT_EQ(UnaccountedKinds(codes), std::vector<PowerObjectTypesConstants>());
  for (const TKindApart& kind : kKindsApart) {
    EXPECT_TRUE(FindPowerObjectClass(kind.Code))
        << "kind " << ObjectKindNumber(kind.Code) << " listed apart is no class";
    EXPECT_NE(std::strlen(kind.Reason), 0u) << ObjectKindNumber(kind.Code);
  }
  // A new code in neither.
  codes.push_back(ObjectKindFromCode(9999));
  EXPECT_EQ(UnaccountedKinds(codes), std::vector<PowerObjectTypesConstants>({ObjectKindFromCode(9999)}));
}

TEST(PowerObjectFactory, GuidTextIsExactlyBracedHex) {
  struct Case {
    const char* Text;
    bool Guid;
  } cases[] = {
      {"{0123ABCD-89ab-cdef-0123-456789ABCDEF}", true},
      {"0123ABCD-89ab-cdef-0123-456789ABCDEF", false},
      {"{0123ABCD-89ab-cdef-0123-456789ABCDEF}x", false},
      {"{0123ABCG-89ab-cdef-0123-456789ABCDEF}", false},
      {"{0123ABCD-89ab-cdef-0123-456789ABCDE}", false},
      {"{0123ABCD-89ab-cdef-0123-456789ABCDEF}\n", false},
      {"Excel.Application", false},
      {"{x' OR '1'='1}", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsGUIDString(QString::fromUtf8(c.Text)), c.Guid) << c.Text;
}

class InfoSystemObjectsTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpMain);
    TPluginTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* t : {"Связи", "УРЗА", "Пролет", "Архив_изменений", "История_изменения_владельца", "Объект",
                          "Характеристики_типов_объектов"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
  }
  void TearDown() override {
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS сбой_удаления ON Объект"));
    TPluginTest::TearDown();
  }

  QStringList Log() const {
    FlushLog();
    return testing::LogLines(FSettings.Path(QStringLiteral("test.log")));
  }
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
  }
  static int Scalar(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
    return q.next() ? q.value(0).toInt() : -1;
  }
  static QString Text(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0).toString() : QString();
  }
  static void Object(int id, PowerObjectTypesConstants type, int owner, int number = 0, const char* guid = nullptr) {
    Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, "
                        "Порядковый_номер, Наименование, GUID) VALUES (%1, %2, %3, %4, 'Объект %1', %5)")
             .arg(id)
             .arg(ObjectKindNumber(type))
             .arg(owner ? QString::number(owner) : QStringLiteral("NULL"))
             .arg(number)
             .arg(guid ? QStringLiteral("'%1'").arg(QString::fromUtf8(guid)) : QStringLiteral("NULL")));
    // The kind rows the loaded classes read.
    if (type == potPowerNet) Exec(QStringLiteral("INSERT INTO Сеть (Код_сети) VALUES (%1)").arg(id));
    if (std::ranges::find(kLineKindsAndSegment, type) != kLineKindsAndSegment.end())
      Exec(QStringLiteral("INSERT INTO Линия (Код_линии) VALUES (%1)").arg(id));
  }

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
 protected:
  // The inventory's windows, answered by the tests.
  testing::TScopedInventoryWindows Inventory;
};

TEST_F(InfoSystemObjectsTest, AddObjectMakesAnUnstoredObjectOfTheCodesClass) {
  ComPtr<IPowerObject> transformer = FInfo->AddObject(ObjectKindNumber(potTransformer3W));
  ASSERT_TRUE(transformer);
  EXPECT_TRUE(dynamic_cast<TPowerTransformer3WProper*>(transformer.get()));
  EXPECT_EQ(transformer->ObjectTypeID(), potTransformer3W);
  EXPECT_EQ(transformer->Id(), 0);
  EXPECT_EQ(transformer->InfoSystem().get(), static_cast<IPowerInfoSystem*>(FInfo.get()));
  // A number no kind has fails the call, naming the number, through the
  // automation interface as well; nothing is stored either way.
  for (int32_t code : {0, 2000, 14}) {
    try {
      FInfo->AddObject(code);
      ADD_FAILURE() << code << " made an object";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Объект не создан: неизвестный тип объекта %1").arg(code));
    }
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
}

TEST_F(InfoSystemObjectsTest, LoadsCountsAndListsObjects) {
  Object(1, potPowerNet, 0, 1, "{11111111-2222-3333-4444-555555555555}");
  Object(2, potPowerNet, 0, 2);
  Object(3, potLine10, 1, 1);
  Object(4, ObjectKindFromCode(14), 1, 2);  // a type without a class
  EXPECT_EQ(FInfo->ObjectsCount(0), 4);
  EXPECT_EQ(FInfo->ObjectsCount(-5), 4);
  EXPECT_EQ(FInfo->ObjectsCount(ObjectKindNumber(potPowerNet)), 2);
  EXPECT_EQ(FInfo->ObjectsCount(ObjectKindNumber(potTransformer3W)), 0);

  ComPtr<IPowerObject> line = FInfo->ObjectByID(3);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Id(), 3);
  EXPECT_EQ(line->ObjectTypeID(), potLine10);
  EXPECT_EQ(line->Name(), QStringLiteral("Объект 3"));
  EXPECT_EQ(line->OwnerID(), 1);
  // A type without a class loads as a generic object of its row, its kind's
  // number kept: the tree and the export keep it with what it holds.
  ComPtr<IPowerObject> generic = FInfo->ObjectByID(4);
  ASSERT_TRUE(generic);
  EXPECT_EQ(ObjectKindNumber(generic->ObjectTypeID()), 14);
  EXPECT_EQ(generic->Name(), QStringLiteral("Объект 4"));
  EXPECT_EQ(generic->OwnerID(), 1);
  EXPECT_TRUE(IsGenericPowerObject(generic.get()));
  EXPECT_FALSE(IsGenericPowerObject(line.get()));
  EXPECT_FALSE(FInfo->ObjectByID(99));

  ComPtr<IPowerObject> net = FInfo->ObjectByGUID(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
  ASSERT_TRUE(net);
  EXPECT_EQ(net->Id(), 1);
  EXPECT_FALSE(FInfo->ObjectByGUID(QStringLiteral("{11111111-2222-3333-4444-000000000000}")));
  EXPECT_FALSE(FInfo->ObjectByGUID(QStringLiteral("' OR ''='")));

  FInfo->RefreshNets();
  EXPECT_EQ(FInfo->NetIDs(0), 1);
  EXPECT_EQ(FInfo->NetIDs(1), 2);
  EXPECT_EQ(FInfo->Nets(1)->Id(), 2);
  EXPECT_THROW(FInfo->NetIDs(2), EObjectListIndexError);
  EXPECT_THROW(FInfo->NetIDs(-1), EObjectListIndexError);
  EXPECT_EQ(FInfo->GetTrashCanID(), 0);
}

// A caller reads a list and loads each object while the read is open, on the
// data module's own query or on one of its own: the loads (lines with their
// kind rows, nets) read through queries of their own, so the read around
// them sees every row, and the objects come out whole.
TEST_F(InfoSystemObjectsTest, ANestedLoadInsideAnOpenReadLeavesTheReadIntact) {
  Object(1, potPowerNet, 0, 1);
  for (int id = 2; id <= 6; ++id) Object(id, potLine10, 1, id - 1);
  TRowsQuery own;
  for (TADOQuery* outer : {DBWorkModule->ObjectSelectQuery(), DBWorkModule->ObjectsQuery(),
                           static_cast<TADOQuery*>(&own)}) {
    SCOPED_TRACE(outer->Name().toStdString());
    TQueryGuard close{*outer};
    OpenRows(*outer, QStringLiteral("SELECT Код_объекта, Наименование FROM Объект ORDER BY Код_объекта"));
    QList<int> read;
    QStringList loaded;
    for (outer->First(); !outer->Eof(); outer->Next()) {
      read << outer->Fields(0).AsInteger();
      ComPtr<IPowerObject> object = FInfo->ObjectByID(outer->Fields(0).AsInteger());
      ASSERT_TRUE(object);
      object->RefreshChildren();
      loaded << object->Name();
      EXPECT_EQ(object->Name(), outer->Fields(1).AsString());  // the read's row is still the current one
    }
    EXPECT_EQ(read, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(loaded.size(), 6);
  }
}

// Every kind of the factory, stored with its common row only: a kind that
// keeps a row of its own loads as absent (id 0, no GUID, so a later save
// stores a new object), and no load deletes or writes a row of any table.
TEST_F(InfoSystemObjectsTest, AKindWithoutItsRowLoadsAsAbsentAndDeletesNothing) {
  const QString allRows = QStringLiteral(
      "SELECT sum((xpath('/row/c/text()', query_to_xml('SELECT count(*) AS c FROM ' || quote_ident(table_name), "
      "false, true, '')))[1]::text::bigint) FROM information_schema.tables "
      "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'");
  int id = 100;
  std::map<PowerObjectTypesConstants, int> ids;
  for (const TPowerObjectClass& entry : PowerObjectClasses()) {
    ids[entry.Code] = ++id;
    Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID) "
                        "VALUES (%1, %2, 'Вид %2', '{%3-0000-0000-0000-000000000000}')")
             .arg(id)
             .arg(ObjectKindNumber(entry.Code))
             .arg(id, 8, 10, QLatin1Char('0')));
  }
  const int before = Scalar(allRows);
  QList<PowerObjectTypesConstants> absent;
  for (const TPowerObjectClass& entry : PowerObjectClasses()) {
    SCOPED_TRACE(entry.ClassName);
    ComPtr<IPowerObject> object;
    ASSERT_NO_THROW(object = FInfo->ObjectByID(ids[entry.Code]));
    ASSERT_TRUE(object);
    if (object->Id() == 0) {
      absent << entry.Code;
      const QString guid = object->GUID();
      EXPECT_TRUE(guid.isEmpty() || guid == QStringLiteral("{00000000-0000-0000-0000-000000000000}")) << guid.toStdString();
    } else {
      EXPECT_EQ(object->Id(), ids[entry.Code]);
    }
  }
  EXPECT_EQ(Scalar(allRows), before);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), int(PowerObjectClasses().size()));
  // Nets, lines and supports are among the kinds with a row of their own.
  for (PowerObjectTypesConstants kind : {potPowerNet, potLine10, potSupport})
    EXPECT_TRUE(absent.contains(kind)) << ObjectKindNumber(kind);
}

TEST_F(InfoSystemObjectsTest, DeletingAMissingObjectAsksNothing) {
  ui::ScriptedAnswers answers;
  EXPECT_TRUE(FInfo->DeleteObject(42, false));
  EXPECT_TRUE(answers.Questions().isEmpty());
}

TEST_F(InfoSystemObjectsTest, DeletingTheThirdOfFiveFolderChildrenRenumbersTheRest) {
  Exec(QStringLiteral("INSERT INTO Характеристики_типов_объектов VALUES (11, 61, true) ON CONFLICT DO NOTHING"));
  Object(1, potSubStation, 0, 1);
  for (int i = 1; i <= 5; ++i) Object(10 + i, potTransformer2W, 1, i);
  Object(20, potPowerConstruction, 1, 3);  // another type numbered apart
  // The question is the dictionaries' deletion confirmation, on the object.
  QList<int32_t> asked;
  bool answer = false;
  Dictionaries->OnConfirmDeletion = [&](IUnknown* Item) {
    ComPtr<IPowerObject> object = ComPtr<IUnknown>(Item).As<IPowerObject>();
    asked << (object ? int32_t(object->ObjectTypeID()) : -1);
    return answer;
  };
  ui::ScriptedAnswers answers;
  EXPECT_FALSE(FInfo->DeleteObject(13, false));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 7);
  answer = true;
  EXPECT_TRUE(FInfo->DeleteObject(13, false));
  Dictionaries->OnConfirmDeletion = nullptr;
  EXPECT_EQ(asked, (QList<int32_t>{61, 61}));
  EXPECT_TRUE(answers.Questions().isEmpty());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = 13")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = 14")), 3);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = 15")), 4);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = 12")), 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = 20")), 3);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект - удаление!' "
                                  "AND Код_записи = 13")),
            1);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  // The log names the object of the refused and of the done deletion.
  const QStringList log = Log();
  EXPECT_TRUE(log.contains(QStringLiteral("Удаление объекта \"Объект 13\" (код 13, тип 61) отменено пользователем")))
      << log.join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Объект \"Объект 13\" (код 13, тип 61) удален со всеми подчиненными")))
      << log.join(u'\n').toStdString();
}

// A line (1) with two supports (2, 3), a span (4) between them and one (7)
// with the second support at both ends, a link
// from the second support to the first and a protection device (5)
// protecting the second support, which has a child (6).
class InfoSystemSubtreeTest : public InfoSystemObjectsTest {
 protected:
  void SetUp() override {
    InfoSystemObjectsTest::SetUp();
    Object(1, potLine10, 0, 1);
    Object(2, potSupport, 1, 1);
    Object(3, potSupport, 1, 2);
    Object(4, potAirSpan, 1, 1);
    Object(5, potDefence, 0, 1);
    Object(6, potAdditionalEquipment, 3, 1);
    Object(7, potAirSpan, 1, 2);
    Exec(QStringLiteral("INSERT INTO Пролет (Код_пролета, Код_опоры_1, Код_опоры_2) VALUES (4, 2, 3), (7, 3, 3)"));
    Exec(QStringLiteral("INSERT INTO Связи (Код_объекта_1, Код_объекта_2) VALUES (3, 2), (1, 2)"));
    Exec(QStringLiteral("INSERT INTO УРЗА (Код_УРЗА, Код_защищаемого_объекта) VALUES (5, 6)"));
    Exec(QStringLiteral("INSERT INTO История_изменения_владельца (Код_объекта, Дата_изменения, Код_бывшего_владельца) "
                        "VALUES (2, now(), 3)"));
  }
  struct TState {
    int Objects, Spans1, Spans2, Links, Protected, History, Audit;
    bool operator==(const TState&) const = default;
  };
  static TState State() {
    return {Scalar(QStringLiteral("SELECT count(*) FROM Объект")),
            Scalar(QStringLiteral("SELECT count(Код_опоры_1) FROM Пролет")),
            Scalar(QStringLiteral("SELECT count(Код_опоры_2) FROM Пролет")),
            Scalar(QStringLiteral("SELECT count(*) FROM Связи")),
            Scalar(QStringLiteral("SELECT count(Код_защищаемого_объекта) FROM УРЗА")),
            Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца")),
            Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений"))};
  }
};

TEST_F(InfoSystemSubtreeTest, DeletingASupportClearsBothSpanReferences) {
  EXPECT_TRUE(FInfo->DeleteObject(3, true));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта IN (3, 6)")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_опоры_1 FROM Пролет WHERE Код_пролета = 4")), 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(Код_опоры_2) FROM Пролет WHERE Код_пролета = 4")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(Код_опоры_1) + count(Код_опоры_2) FROM Пролет WHERE Код_пролета = 7")),
            0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Связи")), 1);  // the link of the line to support 2 stays
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(Код_защищаемого_объекта) FROM УРЗА")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца")), 0);
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_записи::text, ',' ORDER BY Код_записи) FROM "
                                "Архив_изменений WHERE Таблица = 'Объект - удаление!'")),
            QStringLiteral("3,6"));
}

// The delete clears links in rows of objects outside the subtree (a span's
// support, a protection device's object): a card open on one before is
// refused as changed afterwards instead of writing the deleted key back, and
// saves once reloaded.
TEST_F(InfoSystemSubtreeTest, ACardOpenOnALinkedObjectBeforeTheDeleteIsRefusedAfterIt) {
  ComPtr<IPowerObject> span = FInfo->ObjectByID(4);
  ComPtr<IPowerObject> device = FInfo->ObjectByID(5);
  ASSERT_TRUE(span && device);
  EXPECT_TRUE(FInfo->DeleteObject(3, true));
  for (const ComPtr<IPowerObject>& card : {span, device}) {
    card->SetComment(QStringLiteral("осмотрен"));
    EXPECT_THROW(card->Post(), EPowerObjectChanged) << card->Name().toStdString();
    card->Refresh();
    card->SetComment(QStringLiteral("осмотрен"));
    card->Post();
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(Код_опоры_2) FROM Пролет WHERE Код_пролета = 4")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(Код_защищаемого_объекта) FROM УРЗА")), 0);
  // Objects of the subtree get their deletion's audit row only.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи IN (3, 6)")),
            0);
}

TEST_F(InfoSystemSubtreeTest, AFailureHalfWayLeavesEveryRow) {
  const TState before = State();
  // The object rows go last: every earlier statement has run when this fails.
  Exec(QStringLiteral("CREATE OR REPLACE FUNCTION сбой_удаления() RETURNS trigger LANGUAGE plpgsql AS $$ "
                      "BEGIN RAISE EXCEPTION 'сбой при удалении'; END $$"));
  Exec(QStringLiteral("CREATE TRIGGER сбой_удаления BEFORE DELETE ON Объект FOR EACH ROW "
                      "WHEN (OLD.Код_объекта = 6) EXECUTE FUNCTION сбой_удаления()"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  Dictionaries->OnConfirmDeletion = [](IUnknown*) { return true; };
  EXPECT_THROW(FInfo->DeleteObject(1, false), Exception);
  Dictionaries->OnConfirmDeletion = nullptr;
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("Ошибка при удалении объекта"))) << answers.LastText().toStdString();
  EXPECT_EQ(State(), before);
  const QStringList log = Log();
  const qsizetype refused = log.indexOf(QStringLiteral("Удаление объекта \"Объект 1\" (код 1, тип 8) не выполнено"));
  ASSERT_GE(refused, 0) << log.join(u'\n').toStdString();
  ASSERT_LT(refused + 1, log.size());
  EXPECT_TRUE(log[refused + 1].contains(QStringLiteral("сбой при удалении"))) << "and why: " << log[refused + 1].toStdString();
  Exec(QStringLiteral("DROP TRIGGER сбой_удаления ON Объект"));
  // The connection is usable again and the retry deletes the line's subtree.
  EXPECT_TRUE(FInfo->DeleteObject(1, true));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 1);
  // Six deleted, and the protection device whose object went with them.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений")), 7);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект' AND Код_записи = 5")), 1);
}

// Another user's session on the suite's database, on a thread of its own: it
// adds an object under an owner, or moves one there, as a save does (the
// owner's row locked for key share, so a row being deleted makes it wait),
// and refuses when the owner is gone.
class TRacingUser {
 public:
  enum TKind { Insert, Move };
  TRacingUser(TKind Kind, int Owner, int Object) {
    FThread = std::thread([=, this] {
      const QString name = QStringLiteral("racer_%1").arg(Object);
      {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const testing::PgServer& server = testing::Postgres();
        db.setHostName(server.SocketDir);
        db.setPort(server.Port);
        db.setUserName(server.User);
        db.setDatabaseName(testing::SuiteDatabaseName());
        if (db.open()) {
          QSqlQuery q(db);
          q.exec(QStringLiteral("SELECT pg_backend_pid()"));
          FPid = q.next() ? q.value(0).toInt() : 0;
          FReady = true;
          while (!FGo) std::this_thread::yield();
          db.transaction();
          q.exec(QStringLiteral("SELECT 1 FROM Объект WHERE Код_объекта = %1 FOR KEY SHARE").arg(Owner));
          if (q.next()) {
            q.exec(Kind == Insert ? QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, "
                                                   "Код_объекта_владельца, Порядковый_номер) VALUES (%1, 31, %2, 9)")
                                        .arg(Object)
                                        .arg(Owner)
                                  : QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %2 WHERE Код_объекта = %1")
                                        .arg(Object)
                                        .arg(Owner));
            FStored = db.commit();
          } else {
            db.rollback();
          }
        }
        FReady = true;
        FDone = true;
      }
      QSqlDatabase::removeDatabase(name);
    });
    while (!FReady) std::this_thread::yield();
  }
  ~TRacingUser() { Join(); }
  // Starts the change and returns once it is stored or refused, or waits
  // for a lock another session holds.
  void Race() {
    FGo = true;
    QSqlDatabase db = testing::Database();
    while (!FDone) {
      QSqlQuery q(db);
      q.exec(QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = %1").arg(FPid));
      if (q.next() && q.value(0).toString() == QStringLiteral("Lock")) {
        FWaited = true;
        return;
      }
    }
  }
  void Join() {
    FGo = true;
    if (FThread.joinable()) FThread.join();
  }
  bool Stored() const { return FStored; }
  bool Waited() const { return FWaited; }

 private:
  std::thread FThread;
  std::atomic<int> FPid{0};
  std::atomic<bool> FReady{false}, FGo{false}, FDone{false}, FStored{false};
  bool FWaited = false;
};

// Another user adds an object under a node of the subtree, or moves one
// there, just before each statement of the delete in turn: the change either
// lands before the subtree is locked and is deleted with it, or waits for
// the delete and is refused. Either way no object is left with its owner
// gone and none goes without its deletion's audit row.
TEST_F(InfoSystemSubtreeTest, AnInsertOrMoveUnderASubtreeBeingDeletedGoesWithItOrIsRefused) {
  struct Case {
    const char* Name;
    TRacingUser::TKind Kind;
    int Owner;  // 1 the root, 3 a support under it
  };
  const Case cases[] = {
      {"an insert under the root", TRacingUser::Insert, 1},
      {"an insert under a support", TRacingUser::Insert, 3},
      {"a move under a support", TRacingUser::Move, 3},
  };
  int rounds = 0;
  for (const Case& c : cases) {
    for (int at = 0;; ++at) {
      SCOPED_TRACE(QStringLiteral("%1, before statement %2").arg(QString::fromUtf8(c.Name)).arg(at).toStdString());
      Exec(QStringLiteral("DELETE FROM Архив_изменений"));
      Exec(QStringLiteral("DELETE FROM Объект"));
      Object(1, potLine10, 0, 1);
      Object(2, potSupport, 1, 1);
      Object(3, potSupport, 1, 2);
      Object(6, potAdditionalEquipment, 3, 1);
      Object(50, potSupport, 0, 1);  // outside the subtree: the one a move brings in
      Exec(QStringLiteral("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) "
                          "SELECT now(), 'тест', 'Объект', Код_объекта FROM Объект"));
      const int racing = c.Kind == TRacingUser::Insert ? 100 + at : 50;
      TRacingUser user(c.Kind, c.Owner, racing);
      int statement = 0;
      bool raced = false;
      struct TContext {
        int* Statement;
        int At;
        bool* Raced;
        TRacingUser* User;
      } context{&statement, at, &raced, &user};
      SetRowsTrace(
          [](void* Context, const QString&) {
            auto* x = static_cast<TContext*>(Context);
            if ((*x->Statement)++ != x->At) return;
            *x->Raced = true;
            x->User->Race();
          },
          &context);
      EXPECT_TRUE(FInfo->DeleteObject(1, true));
      SetRowsTrace(nullptr, nullptr);
      user.Join();
      if (!raced) break;  // past the delete's last statement
      ++rounds;
      const bool present = Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(racing)) == 1;
      if (user.Waited()) EXPECT_FALSE(user.Stored()) << "a change that waited for the delete is refused";
      if (c.Kind == TRacingUser::Insert) EXPECT_FALSE(present && user.Stored()) << "stored and left behind";
      EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта IN (1, 2, 3, 6)")), 0);
      const QStringList broken = testing::BrokenTreeInvariants(testing::Database());
      EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
      // An inserted object that went with the subtree has its audit row too.
      if (c.Kind == TRacingUser::Insert && user.Stored())
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект - удаление!' "
                                        "AND Код_записи = %1")
                             .arg(racing)),
                  1);
      if (c.Kind == TRacingUser::Move && user.Stored())
        EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений WHERE Таблица = 'Объект - удаление!' "
                                        "AND Код_записи = 50")),
                  present ? 0 : 1);
    }
  }
  EXPECT_GE(rounds, 3 * 6);
}

// A delete renumbers the siblings it leaves with no version of theirs: a
// sibling read before it and moved after takes its number as stored, so the
// old owner's children close ranks and the new owner's stay distinct.
TEST_F(InfoSystemObjectsTest, ASiblingReadBeforeADeleteAndMovedAfterItKeepsBothOwnersNumbersDistinct) {
  Exec(QStringLiteral("INSERT INTO Характеристики_типов_объектов VALUES (1000, 8, true) ON CONFLICT DO NOTHING"));
  Object(1, potPowerNet, 0, 1);
  Object(2, potPowerNet, 0, 2);
  for (int i = 1; i <= 3; ++i) Object(10 + i, potLine10, 1, i);
  Object(21, potLine10, 2, 1);
  ComPtr<IPowerObject> moved = FInfo->ObjectByID(12);
  ASSERT_TRUE(moved && moved->Id() == 12);
  EXPECT_TRUE(FInfo->DeleteObject(11, true));
  moved->SetOwnerID(2);
  moved->Post();
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_объекта || ':' || Порядковый_номер, ' ' ORDER BY "
                                "Код_объекта_владельца, Порядковый_номер) FROM Объект WHERE Код_типа_объекта = 8")),
            QStringLiteral("13:1 21:1 12:2"));
}

TEST_F(InfoSystemObjectsTest, ASubtreeOfTenThousandObjectsGoesInAFewStatements) {
  Object(1, potPowerNet, 0, 1);
  // 100 lines of 99 supports each under the net.
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер) "
                      "SELECT 100 + l, 8, 1, l FROM generate_series(1, 100) l"));
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер) "
                      "SELECT 1000 + l * 100 + s, 31, 100 + l, s FROM generate_series(1, 100) l, "
                      "generate_series(1, 99) s"));
  ASSERT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 10001);
  QStringList statements;
  DBWorkModule->ADOConnection()->OnStatement = [&](const QString& sql) { statements << sql; };
  EXPECT_TRUE(FInfo->DeleteObject(1, true));
  DBWorkModule->ADOConnection()->OnStatement = nullptr;
  // Set-based: the same few statements for any size of subtree, none per
  // object: one for each kind of row the delete writes, clears or removes
  // (the audit rows of the links it clears and of the item rows included).
  EXPECT_LE(statements.size(), 24) << statements.join(u'\n').toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений")), 10001);
}

TEST_F(InfoSystemObjectsTest, ChoosersGetTheTypeGroupsCodes) {
  QList<int32_t> types, exclude;
  IPowerObject* shown = nullptr;
  testing::TScopedCatalogueWindows catalogue;
  catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString&, const QList<int32_t>& Exclude,
                                         IPowerObject* First) {
    types = Types;
    exclude = Exclude;
    shown = First;
    return 7;
  };
  Inventory->OnSelectInventObject = [&](const QList<int32_t>& Types) {
    types = Types;
    return 8;
  };
  QString caption;
  Dictionaries->OnSelectDictValue = [&](int32_t, const QString& Caption) {
    caption = Caption;
    return 3;
  };
  QList<int32_t> list{5, 6};
  const uint32_t handle = AutomationHandles().Add(&list);
  ComPtr<IPowerObject> first = FInfo->AddObject(ObjectKindNumber(potLine10));
  EXPECT_EQ(
      FInfo->SelectObjectIDPos(cgLines6To10, QStringLiteral("Линия"), first.get(), handle),
      7);
  EXPECT_EQ(types, (QList<int32_t>{-1, 9, 8}));
  EXPECT_EQ(exclude, list);
  EXPECT_EQ(shown, first.get());
  // A handle of another kind is refused before any window opens.
  int other = 0;
  const uint32_t wrong = AutomationHandles().Add(&other);
  types.clear();
  EXPECT_THROW(FInfo->SelectObjectIDPos(potSupport, QString(), nullptr, wrong), EInvalidHandle);
  EXPECT_TRUE(types.isEmpty());
  AutomationHandles().Remove(handle);
  AutomationHandles().Remove(wrong);

  EXPECT_EQ(FInfo->SelectObjectIDInvent(cgLines), 8);
  EXPECT_EQ(types, (QList<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 15, 17, 18}));
  EXPECT_EQ(FInfo->SelectDictValue(PowerDictionaryConstants(1), QString()), 3);
  EXPECT_EQ(caption, QStringLiteral("Выбор значения"));

  // Group 0: every type of the settings but the trash can, once.
  Exec(QStringLiteral("DELETE FROM Справочник_типов_объектов"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES "
                      "(1, 'Линия'), (13, 'Корзина'), (31, 'Опора'), (1000, 'Сеть')"));
  LoadObjectTypeSettings();
  FInfo->SelectObjectID(cgAllTypes, QString());
  EXPECT_EQ(types, (QList<int32_t>{-1, 1, 31, 1000}));
  catalogue->OnSelectObjectByTypes = nullptr;
  Inventory->OnSelectInventObject = nullptr;
  Dictionaries->OnSelectDictValue = nullptr;
  EXPECT_THROW(FInfo->SelectObjectID(potSupport, QString()), EPowerServiceMissing);
}

TEST_F(InfoSystemObjectsTest, FindOnMapWithoutEditorOrProjectIsFalse) {
  bool shown = false;
  Inventory->OnShowFindOnMap = [&](IPowerInfoSystem*, host::IMapEditor*, PowerObjectTypesConstants, int32_t) {
    return shown = true;
  };
  EXPECT_FALSE(FInfo->FindOnMap(TVariant(), potSupport, QString()));
  EXPECT_FALSE(shown);
  Inventory->OnShowFindOnMap = nullptr;
}

}  // namespace
}  // namespace tavex
