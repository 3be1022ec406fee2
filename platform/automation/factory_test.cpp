#include "platform/automation/factory.h"

#include <gtest/gtest.h>

#include "platform/automation/dispatch.h"
#include "platform/automation/safecall.h"

namespace tavex {
namespace {

constexpr TGUID kSingleClass = "{7A000001-0000-4000-8000-000000000001}"_guid;
constexpr TGUID kMultiClass = "{7A000001-0000-4000-8000-000000000002}"_guid;
constexpr TGUID kInternalClass = "{7A000001-0000-4000-8000-000000000003}"_guid;
constexpr TGUID kFailingClass = "{7A000001-0000-4000-8000-000000000004}"_guid;
constexpr TGUID kDispIntf = "{7A000001-0000-4000-8000-0000000000A0}"_guid;

class TSingle : public TAutoObject {
 public:
  void Initialize() override {
    TAutoObject::Initialize();
    ++FInitialized;
  }
  int FInitialized = 0;
};
class TMulti : public TAutoObject {};
class TInternal : public TAutoObject {};
class TFailing : public TAutoObject {
 public:
  void Initialize() override { throw Exception(QStringLiteral("Ошибка инициализации")); }
};

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FFactories = {
        RegisterAutoObjectFactory<TSingle>(kSingleClass, "Single", "один", kDispIntf, GUID_NULL, ciSingleInstance),
        RegisterAutoObjectFactory<TMulti>(kMultiClass, "Multi", "много", GUID_NULL, GUID_NULL, ciMultiInstance),
        RegisterAutoObjectFactory<TInternal>(kInternalClass, "Internal", "свой", GUID_NULL, GUID_NULL, ciInternal),
        RegisterAutoObjectFactory<TFailing>(kFailingClass, "Failing", "сбой", GUID_NULL, GUID_NULL, ciMultiInstance),
    };
  }
  void TearDown() override {
    for (TComObjectFactory* f : FFactories) ComClassManager().RemoveObjectFactory(f);
  }
  std::vector<TComObjectFactory*> FFactories;
};

TEST_F(FactoryTest, SingleInstanceFactoryReturnsOneObjectForTwoRequests) {
  ComPtr<IUnknown> a = CreateComObject(kSingleClass);
  ComPtr<IUnknown> b = CreateComObject(kSingleClass);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.get(), b.get());
  auto* single = dynamic_cast<TSingle*>(a.get());
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->FInitialized, 1) << "the second request does not initialise again";
  EXPECT_EQ(single->Factory(), FFactories[0]);
  EXPECT_TRUE(Supports(a.get(), IDispatch::IID));
  EXPECT_FALSE(Supports(a.get(), kDispIntf)) << "only a class that implements its dual interface answers it";
  EXPECT_EQ(single->RefCount(), 2u);

  // Once every client has let go, the next request makes a new object.
  a.reset();
  b.reset();
  ComPtr<IUnknown> c = CreateComObject(kSingleClass);
  EXPECT_EQ(dynamic_cast<TSingle*>(c.get())->FInitialized, 1);
}

TEST_F(FactoryTest, MultiInstanceFactoryMakesAnObjectPerRequest) {
  ComPtr<IUnknown> a = CreateComObject(kMultiClass);
  ComPtr<IUnknown> b = CreateComObject(kMultiClass);
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(a.As<IDispatch>());
}

TEST_F(FactoryTest, InternalClassesAreNotAvailableFromOutside) {
  ComPtr<IClassFactory> cf;
  EXPECT_EQ(DllGetClassObject(kInternalClass, IClassFactory::IID, cf.ReleaseAndGetAddressOf()),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(DllGetClassObject("{7A000001-0000-4000-8000-0000000000FF}"_guid, IClassFactory::IID,
                              cf.ReleaseAndGetAddressOf()),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_THROW(CreateComObject(kInternalClass), EOleSysError);
  // The module itself still finds the factory and creates with it.
  TComObjectFactory* f = ComClassManager().GetFactoryFromClassID(kInternalClass);
  ASSERT_EQ(f, FFactories[2]);
  EXPECT_EQ(f->Instancing(), ciInternal);
  EXPECT_EQ(f->ProgID(), "TavexPower.Internal");
  EXPECT_TRUE(f->CreateComObject(nullptr));
  EXPECT_EQ(ComClassManager().GetFactoryFromClassName("internal"), f);
}

TEST_F(FactoryTest, CreationFailuresAndAggregationAreReported) {
  ComPtr<IClassFactory> cf;
  ASSERT_EQ(DllGetClassObject(kFailingClass, IClassFactory::IID, cf.ReleaseAndGetAddressOf()), S_OK);
  ComPtr<IUnknown> object;
  const HRESULT hr = cf->CreateInstance(nullptr, IUnknown::IID, object.ReleaseAndGetAddressOf());
  EXPECT_TRUE(Failed(hr));
  EXPECT_FALSE(object);
  try {
    SafeCallCheck(hr);
    FAIL();
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Ошибка инициализации");
  }
  ComPtr<IUnknown> outer = CreateComObject(kMultiClass);
  ASSERT_EQ(DllGetClassObject(kMultiClass, IClassFactory::IID, cf.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(cf->CreateInstance(outer.get(), IUnknown::IID, object.ReleaseAndGetAddressOf()), CLASS_E_NOAGGREGATION);
}

TEST_F(FactoryTest, ModuleCanUnloadOnlyWithoutLivingObjectsOrLocks) {
  const int before = TComObject::ObjectCount();
  ComPtr<IUnknown> a = CreateComObject(kMultiClass);
  EXPECT_EQ(TComObject::ObjectCount(), before + 1);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  a.reset();
  EXPECT_EQ(TComObject::ObjectCount(), before);
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "objects left alive: " << TComObject::ObjectCount();

  ComPtr<IClassFactory> cf;
  ASSERT_EQ(DllGetClassObject(kMultiClass, IClassFactory::IID, cf.ReleaseAndGetAddressOf()), S_OK);
  cf->LockServer(true);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  cf->LockServer(false);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(FactoryTest, ObjectsMadeByTheirClassFindTheirFactory) {
  ComPtr<TSingle> direct = MakeComObject<TSingle>();
  EXPECT_EQ(direct->Factory(), FFactories[0]);
  // Made directly, it is not the factory's single instance.
  ComPtr<IUnknown> viaFactory = CreateComObject(kSingleClass);
  EXPECT_NE(viaFactory.get(), static_cast<IUnknown*>(direct.get()));
}

}  // namespace
}  // namespace tavex
