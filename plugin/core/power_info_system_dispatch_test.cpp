// IPowerInfoSystem as scripts and the host reach it: by name and by dispid,
// with the conversions its member list gives.
#include <gtest/gtest.h>

#include "plugin/core/power_info_system.h"
#include "plugin/core/test_support.h"

namespace tavex {
namespace {

class PowerInfoSystemDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    FInfo = MakeComObject<TPowerInfoSystem>();
    FDispatch = ComPtr<IUnknown>(static_cast<IPowerInfoSystem*>(FInfo.get())).As<IDispatch>();
    ASSERT_TRUE(FDispatch);
  }

  testing::TPrivateSettings FSettings;
  ComPtr<TPowerInfoSystem> FInfo;
  ComPtr<IDispatch> FDispatch;
};

TEST_F(PowerInfoSystemDispatchTest, EveryListedMemberAnswersByNameWithItsDispId) {
  for (const TInterfaceSlot& s : IPowerInfoSystem::DispatchSlots) {
    TDispID id = DISPID_UNKNOWN;
    EXPECT_EQ(FDispatch->GetIDsOfNames(QString::fromLatin1(s.Name), &id), S_OK) << s.Name;
    EXPECT_EQ(id, s.DispID) << s.Name;
  }
  TDispID id = DISPID_UNKNOWN;
  ASSERT_EQ(FDispatch->GetIDsOfNames(QStringLiteral("autoconnect"), &id), S_OK);
  EXPECT_EQ(id, 0xe5);
}

TEST_F(PowerInfoSystemDispatchTest, PropertiesConvertByTheirTypes) {
  OleSetProperty(FDispatch.get(), QStringLiteral("AutoConnect"), TVariant(0));
  EXPECT_FALSE(FInfo->AutoConnect());
  TVariant result;
  ASSERT_EQ(FDispatch->Invoke(0xe5, DISPATCH_PROPERTYPUT, {TVariant(int16_t(-1))}, nullptr, nullptr), S_OK);
  ASSERT_EQ(FDispatch->Invoke(0xe5, DISPATCH_PROPERTYGET, {}, &result, nullptr), S_OK);
  EXPECT_EQ(result.VarType(), varBoolean);
  EXPECT_EQ(result.ToInteger(), -1);

  OleSetProperty(FDispatch.get(), QStringLiteral("DBConnectionString"), TVariant("Provider=PostgreSQL.1"));
  EXPECT_EQ(OleGetProperty(FDispatch.get(), QStringLiteral("DBConnectionString")).VarType(), varOleStr);

  // Read-only members have no put; a value out of Integer range never wraps.
  EXPECT_EQ(FDispatch->Invoke(0x240, DISPATCH_PROPERTYPUT, {TVariant("1.0")}, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  const int32_t precision = FInfo->LogPrecision();
  EXPECT_EQ(FDispatch->Invoke(0x256, DISPATCH_PROPERTYPUT, {TVariant(int64_t(1) << 32)}, nullptr, nullptr),
            DISP_E_OVERFLOW);
  EXPECT_EQ(FInfo->LogPrecision(), precision);
  EXPECT_EQ(FDispatch->Invoke(0x260, DISPATCH_METHOD, {TVariant(1)}, &result, nullptr), DISP_E_BADPARAMCOUNT);
  ASSERT_EQ(FDispatch->Invoke(0x260, DISPATCH_METHOD, {}, &result, nullptr), S_OK);
  EXPECT_EQ(result.ToInteger(), mmUser);
}

TEST_F(PowerInfoSystemDispatchTest, TheMapSettingsCrossAsACountedInterface) {
  ComPtr<IMapSettings> settings = FInfo->ActiveMapSettings();
  const uint32_t before = dynamic_cast<TComObject*>(settings.get())->RefCount();
  {
    const TVariant result = OleGetProperty(FDispatch.get(), QStringLiteral("ActiveMapSettings"));
    EXPECT_EQ(result.VarType(), varDispatch);
    EXPECT_EQ(result.ToUnknown().As<IMapSettings>().get(), settings.get());
  }
  EXPECT_EQ(dynamic_cast<TComObject*>(settings.get())->RefCount(), before);
  // No adapter yet: an empty Dispatch.
  EXPECT_FALSE(OleGetProperty(FDispatch.get(), QStringLiteral("GisAdapter")).ToUnknown());
}

}  // namespace
}  // namespace tavex
