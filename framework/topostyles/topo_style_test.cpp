/*
 * Checks the common behaviour of topographic styles through three small test classes: packing of
 * sign codes, change notices, the scale provider, equality and assignment. The classes save one
 * number, Value, through a property stream, and the cases compare or copy objects and then look at
 * that number. The owner and scale stubs do no reference counting, so they can live on the stack;
 * they are declared before the styles that point to them and are therefore destroyed after them.
 */
#include "framework/topostyles/topo_style.h"

#include <gtest/gtest.h>

#include "framework/streams/property_stream.h"

using namespace tavex;

namespace {

// An owner counting the changes it hears of.
class TsOwner : public TObject, public virtual IObjectEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return nullptr; }
  void ObjectChanged(TObject*, uint32_t) override { ++Changes; }
  int Changes = 0;
};

class TsScale : public TObject, public virtual IScaleProvider {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  double ScaleFactor() override { return 2.5; }
};

class TsStyleA : public TCustomTopoStyle {
 public:
  // Construct() is called from this body, when Value has already been set to 0 and a virtual call
  // reaches this class's ResetDefaults; that is how a new style comes to hold 5.
  TsStyleA(IObjectEvents* Events, IScaleProvider* Scale = nullptr) : TCustomTopoStyle(Events, Scale) { Construct(); }
  TAVEX_TOPO_STYLE_CLASS(TsStyleA)
  void ResetDefaults() override {
    BeginUpdate(QStringLiteral("Сброс"));
    Value = 5;
    Unsaved = false;
    Changed(1);
    EndUpdate();
  }
  QString Description() override { return QString::number(Value); }
  bool SetProperty(TProperty*, bool) override { return false; }
  void SaveTo(TPropertyStream& S, const QString&) override { S.WriteInteger(QStringLiteral("Value"), Value, 5); }
  void LoadFrom(TPropertyStream& S, const QString&) override { Value = S.ReadInteger(QStringLiteral("Value"), 5); }
  int32_t Value = 0;
  bool Unsaved = false;
};

class TsStyleB : public TsStyleA {
 public:
  using TsStyleA::TsStyleA;
  TAVEX_TOPO_STYLE_CLASS(TsStyleB)
};

// Saves under the same name as TsStyleA but is not related to it, so the stream alone would let a
// copy succeed and only the class can stop it.
class TsStyleC : public TCustomTopoStyle {
 public:
  TsStyleC() : TCustomTopoStyle(nullptr, nullptr) { Construct(); }
  TAVEX_TOPO_STYLE_CLASS(TsStyleC)
  void ResetDefaults() override { Value = 1; }
  QString Description() override { return {}; }
  bool SetProperty(TProperty*, bool) override { return false; }
  void SaveTo(TPropertyStream& S, const QString&) override { S.WriteInteger(QStringLiteral("Value"), Value, 5); }
  void LoadFrom(TPropertyStream& S, const QString&) override { Value = S.ReadInteger(QStringLiteral("Value"), 5); }
  int32_t Value = 0;
};

}  // namespace

// The codes show the layout: the top bit is set, the group starts at bit 16 and the item at bit 2.
// Group 3 and item 5 give 0x80000000 + 0x30000 + 0x14. The largest pair ends in 0xFFFC, so it does
// not meet -1, the code for a negative group or item.
TEST(TopoStyle, SignCodesPackGroupAndItem) {
  struct Case {
    int32_t Group, Item;
    TTopoSignCode Code;
  } Cases[] = {
      {0, 0, int32_t(0x80000000u)},
      {-1, 0, -1},
      {0, -1, -1},
      {3, 5, int32_t(0x80030014u)},
      {0x7FFF, 0x3FFF, int32_t(0xFFFFFFFCu)},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(MakeTopoSignCode(C.Group, C.Item), C.Code) << C.Group << " " << C.Item;
    if (C.Code != -1) {
      EXPECT_EQ(SignCodeGroup(C.Code), C.Group);
      EXPECT_EQ(SignCodeItem(C.Code), C.Item);
    }
  }
  EXPECT_EQ(SignCodeGroup(-1), -1);
  EXPECT_EQ(SignCodeItem(-1), -1);
}

TEST(TopoStyle, ConstructionIsSilentAndResetIsHeard) {
  TsOwner Owner;
  TsStyleA Style(&Owner);
  EXPECT_EQ(Style.Value, 5);
  EXPECT_EQ(Owner.Changes, 0);
  EXPECT_EQ(Style.OwnerEvents(), &Owner);
  Style.Value = 9;
  Style.Reset();
  EXPECT_EQ(Style.Value, 5);
  EXPECT_EQ(Owner.Changes, 1);
}

TEST(TopoStyle, ScaleFactorComesFromTheProvider) {
  TsScale Scale;
  TsStyleA With(nullptr, &Scale), Without(nullptr);
  EXPECT_DOUBLE_EQ(With.ScaleFactor(), 2.5);
  EXPECT_DOUBLE_EQ(Without.ScaleFactor(), 1.0);
  // A style serves as another's provider.
  TsStyleA Chained(nullptr, &With);
  EXPECT_DOUBLE_EQ(Chained.ScaleFactor(), 2.5);
}

TEST(TopoStyle, EqualityIsByTheSavedForm) {
  TsStyleA A(nullptr), B(nullptr);
  EXPECT_TRUE(A.EqualTo(&B));
  B.Unsaved = true;  // not saved: still equal
  EXPECT_TRUE(A.EqualTo(&B));
  B.Value = 6;
  EXPECT_FALSE(A.EqualTo(&B));
  EXPECT_FALSE(A.EqualTo(nullptr));
}

TEST(TopoStyle, AssignCopiesBetweenRelatedClassesOnly) {
  TsStyleA A(nullptr);
  TsStyleB B(nullptr);
  TsStyleC C;
  B.Value = 42;
  A.Assign(&B);
  EXPECT_EQ(A.Value, 42);
  A.Value = 7;
  B.Assign(&A);
  EXPECT_EQ(B.Value, 7);
  C.Value = 3;
  A.Assign(&C);
  EXPECT_EQ(A.Value, 7);
}
