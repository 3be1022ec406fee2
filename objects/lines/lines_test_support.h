#pragma once
// Test support of the lines area: an information system that makes this
// area's classes by type code (lines as a stand-in that answers IPowerLine),
// and a fixture over the test database.

#include "db/types/voltage_classes.h"
#include "objects/lines/power_air_line_piece.h"
#include "objects/lines/power_air_span.h"
#include "objects/lines/power_cable_segment.h"
#include "objects/lines/power_muff.h"
#include "objects/lines/power_net.h"
#include "objects/lines/power_portal.h"
#include "objects/lines/power_rope.h"
#include "objects/lines/power_support.h"
#include "objects/model/test_support.h"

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
class TLinesInfoSystem : public objtest::TKindInfoSystem {
 public:
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    switch (Type) {
      case potPowerNet: return MakeComObject<TPowerNet>();
      case potAirSpan: return MakeComObject<TPowerAirSpan>();
      case potAirLinePiece: return MakeComObject<TPowerAirLinePiece>();
      case potCableSegment: return MakeComObject<TPowerCableSegment>();
      case potSupport: return MakeComObject<TPowerSupport>();
      case potRopeSegment: return MakeComObject<TPowerRope>();
      case potCableMuff: return MakeComObject<TPowerMuff>();
      case potPortal: return MakeComObject<TPowerPortal>();
      default:
        if (IsLineObjectType(Type) || Type == potLineSegment) return MakeComObject<TStandInLine>();
        return TKindInfoSystem::MakeKind(Type);
    }
  }

};

// Each suite deriving from it runs on a fresh database with the schema.
class TLinesDatabaseTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    Clear({"Арматура", "Изолятор"});
    Info = MakeComObject<TLinesInfoSystem>();
  }

  // A net carrying the classes of Mask, with its rows.
  static int NetRow(int mask) {
    const int id = ObjectRow(potPowerNet, 0, "Сеть");
    Exec(QString("INSERT INTO Сеть VALUES (%1, %2)").arg(id).arg(mask));
    return id;
  }

  ComPtr<IPowerObject> New(PowerObjectTypesConstants type, int owner = 0) {
    ComPtr<IPowerObject> o = Info->Make(type);
    if (owner > 0) o->SetOwnerID(owner);
    return o;
  }
  ComPtr<IPowerObject> Load(int id) { return Info->ObjectByID(id); }
  // An object of the type with the id, loaded: absent ones end with id 0.
  ComPtr<IPowerObject> LoadAs(PowerObjectTypesConstants type, int id) {
    ComPtr<IPowerObject> o = Info->Make(type);
    dynamic_cast<TPowerObject*>(o.get())->SetID(id);
    o->Refresh();
    return o;
  }

  ComPtr<TLinesInfoSystem> Info;
};

}  // namespace tavex::lines_test
