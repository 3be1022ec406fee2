#pragma once
// Test support of the lines area: an information system that makes this
// area's classes by type code (lines as a stand-in that answers IPowerLine),
// and a fixture over the test database.

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "db/dictionaries/dict_info.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/voltage_classes.h"
#include "objects/lines/power_air_line_piece.h"
#include "objects/lines/power_air_span.h"
#include "objects/lines/power_cable_segment.h"
#include "objects/lines/power_muff.h"
#include "objects/lines/power_net.h"
#include "objects/lines/power_portal.h"
#include "objects/lines/power_rope.h"
#include "objects/lines/power_support.h"
#include "objects/typelib/info_system_stub.h"

namespace tavex::lines_test {

#define TAVEX_LINE_STUB_(kind, slot, id, R, Name, Params, ...) TAVEX_LINE_STUB_##kind(R, Name, Params)
#define TAVEX_LINE_STUB_METHOD(R, Name, Params) \
  R Name Params override { Unserved(#Name); }
#define TAVEX_LINE_STUB_GET(R, Name, Params) \
  R Name Params override { Unserved(#Name); }
#define TAVEX_LINE_STUB_PUT(R, Name, Params) \
  void Set##Name Params override { Unserved(#Name); }

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif

// A line as far as the objects of this area see it: a power object that
// answers IPowerLine; its own members are not served.
class TStandInLine : public TPowerObject, public virtual IPowerLine {
 public:
  TAVEX_IPOWERLINE_MEMBERS(TAVEX_LINE_STUB_)
  const TDispatchTable& DispatchTable() const override {
    return InterfaceDispatchTable<TStandInLine, IPowerObject>();
  }
  // Lines keep no row of their own here.
  void Refresh() override {
    TPowerObject::Refresh();
    FModified = false;
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IPowerLine::IID) {
      *obj = static_cast<IPowerLine*>(this);
      return true;
    }
    return TPowerObject::GetInterface(iid, obj);
  }
  [[noreturn]] static void Unserved(const char* Name) {
    throw Exception(QStringLiteral("Линия-заглушка не отвечает на %1").arg(QLatin1String(Name)));
  }
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#undef TAVEX_LINE_STUB_
#undef TAVEX_LINE_STUB_METHOD
#undef TAVEX_LINE_STUB_GET
#undef TAVEX_LINE_STUB_PUT

// Makes the classes of this area by type code, lines as stand-ins, any
// other type as a plain power object.
class TLinesInfoSystem : public TInfoSystemStub {
 public:
  ComPtr<IPowerObject> Make(int32_t Type) {
    ComPtr<TPowerObject> o;
    switch (Type) {
      case potPowerNet: o = MakeComObject<TPowerNet>(); break;
      case potAirSpan: o = MakeComObject<TPowerAirSpan>(); break;
      case potAirLinePiece: o = MakeComObject<TPowerAirLinePiece>(); break;
      case potCableSegment: o = MakeComObject<TPowerCableSegment>(); break;
      case potSupport: o = MakeComObject<TPowerSupport>(); break;
      case potRopeSegment: o = MakeComObject<TPowerRope>(); break;
      case potCableMuff: o = MakeComObject<TPowerMuff>(); break;
      case potPortal: o = MakeComObject<TPowerPortal>(); break;
      default:
        if (IsLineObjectType(Type) || Type == potLineSegment)
          o = MakeComObject<TStandInLine>();
        else
          o = MakeComObject<TPowerObject>();
        break;
    }
    o->SetInfoSystem(ComPtr<IPowerInfoSystem>(this));
    o->SetObjectTypeID(Type);
    return ComPtr<IPowerObject>(o.get());
  }
  ComPtr<IPowerObject> AddObject(int32_t ObjectTypeID) override { return Make(ObjectTypeID); }
  ComPtr<IPowerObject> ObjectByID(int32_t ObjectID) override {
    return Find(QStringLiteral("Код_объекта = %1").arg(ObjectID));
  }
  ComPtr<IPowerObject> ObjectByGUID(const QString& ObjectGUID) override {
    QString quoted = ObjectGUID;
    quoted.replace(u'\'', QStringLiteral("''"));
    return Find(QStringLiteral("GUID = '%1'").arg(quoted));
  }

 private:
  ComPtr<IPowerObject> Find(const QString& Condition) {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT Код_объекта, Код_типа_объекта FROM Объект WHERE ") + Condition);
    if (!q.next()) return {};
    ComPtr<IPowerObject> o = Make(q.value(1).toInt());
    dynamic_cast<TPowerObject*>(o.get())->SetID(q.value(0).toInt());
    o->Refresh();
    return o;
  }
};

// Each suite deriving from it runs on a fresh database with the schema.
class TLinesDatabaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::Database();
    CreateDatabaseSchema(db);
  }
  void SetUp() override {
    Module.SetHost(&DictInfoHost());
    Module.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    Exec("DELETE FROM Арматура");
    Exec("DELETE FROM Изолятор");
    Exec("DELETE FROM Архив_изменений");
    Exec("DELETE FROM История_изменения_владельца");
    Exec("DELETE FROM Объект");
    Info = MakeComObject<TLinesInfoSystem>();
  }

  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
  }
  // The first column of the first row as text, "N" for NULL, "-" for none.
  static QString Value(const QString& sql) {
    QSqlQuery q(testing::Database());
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    if (!q.next()) return QStringLiteral("-");
    return q.isNull(0) ? QStringLiteral("N") : q.value(0).toString();
  }
  static int Count(const QString& sql) { return Value(sql).toInt(); }
  // An object row written directly: its id.
  static int Row(int type, int owner, const QString& name = QString()) {
    return Value(QString("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Наименование, GUID) "
                         "VALUES (%1, %2, '%3', '{' || upper(gen_random_uuid()::text) || '}') RETURNING Код_объекта")
                     .arg(type)
                     .arg(owner > 0 ? QString::number(owner) : QString("NULL"))
                     .arg(name))
        .toInt();
  }
  // A net carrying the classes of Mask, with its rows.
  static int NetRow(int mask) {
    const int id = Row(potPowerNet, 0, "Сеть");
    Exec(QString("INSERT INTO Сеть VALUES (%1, %2)").arg(id).arg(mask));
    return id;
  }

  ComPtr<IPowerObject> New(int type, int owner = 0) {
    ComPtr<IPowerObject> o = Info->AddObject(type);
    if (owner > 0) o->SetOwnerID(owner);
    return o;
  }
  ComPtr<IPowerObject> Load(int id) { return Info->ObjectByID(id); }
  // An object of the type with the id, loaded: absent ones end with id 0.
  ComPtr<IPowerObject> LoadAs(int type, int id) {
    ComPtr<IPowerObject> o = Info->Make(type);
    dynamic_cast<TPowerObject*>(o.get())->SetID(id);
    o->Refresh();
    return o;
  }

  TDBWorkModule Module;
  ComPtr<TLinesInfoSystem> Info;
};

}  // namespace tavex::lines_test
