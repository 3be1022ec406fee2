// IPowerInfoSystem as scripts and the host reach it: by name and by dispid,
// with the conversions its member list gives.
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>
#include <iterator>

#include "core/log/log.h"
#include "platform/ui/dialogs.h"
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


TEST_F(PowerInfoSystemDispatchTest, AllSlotsAreReachableByNameAndByDispId) {
  const auto& slots_ = IPowerInfoSystem::DispatchSlots;
  ASSERT_EQ(std::size(slots_), 142u);
  const TDispatchTable& table = FInfo->DispatchTable();
  for (size_t i = 0; i < std::size(slots_); ++i) {
    const TInterfaceSlot& s = slots_[i];
    SCOPED_TRACE(s.Name);
    EXPECT_EQ(s.Slot, static_cast<int>(i));
    TDispID id = DISPID_UNKNOWN;
    ASSERT_EQ(FDispatch->GetIDsOfNames(QString::fromLatin1(s.Name), &id), S_OK);
    EXPECT_EQ(id, s.DispID);
    const TDispatchMember* byId = table.Find(s.DispID);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(byId, table.Find(QString::fromLatin1(s.Name)));
    if (s.Kind == TSlotKind::Put)
      EXPECT_TRUE(byId->Put);
    else
      EXPECT_TRUE(byId->Get);
  }
}

TEST_F(PowerInfoSystemDispatchTest, FieldMembersAndTheMembersThatAlwaysSucceed) {
  TVariant result;
  EXPECT_EQ(FDispatch->Invoke(0x230, DISPATCH_METHOD, {TVariant(QStringLiteral("A1:B2"))}, nullptr, nullptr), S_OK);
  EXPECT_EQ(FDispatch->Invoke(0x207, DISPATCH_METHOD, {}, nullptr, nullptr), S_OK);
  EXPECT_EQ(OleGetProperty(FDispatch.get(), QStringLiteral("ServerType")).ToString(), QStringLiteral("MSSQLServer"));
  EXPECT_TRUE(OleGetProperty(FDispatch.get(), QStringLiteral("GisProject")).IsEmpty());

  // The threshold takes any value: 7 writes every message.
  OleSetProperty(FDispatch.get(), QStringLiteral("LogPrecision"), TVariant(7));
  EXPECT_EQ(OleGetProperty(FDispatch.get(), QStringLiteral("LogPrecision")).ToInteger(), 7);
  EXPECT_EQ(static_cast<int>(tavex::LogPrecision()), 7);

  // Booleans cross as -1 / 0, texts and integers as they are.
  const struct {
    const char* Name;
    TVariant Value;
  } fields[] = {{"UpdateFeedersAfterCommutation", TVariant(true)},
                {"AutoUpdateFeeders", TVariant(true)},
                {"ShowClrUnomDialog", TVariant(false)},
                {"ShowClrFeederDialog", TVariant(false)},
                {"CenterFlashedObject", TVariant(true)},
                {"FlashEdited", TVariant(true)},
                {"TemplatePath", TVariant(QStringLiteral("/srv/шаблоны"))},
                {"StoreTreePos", TVariant(true)},
                {"UseRegistryDBSettings", TVariant(false)},
                {"FDSTSourcePort", TVariant(6006)},
                {"FDSTSourceAddress", TVariant(QStringLiteral("scada.local"))},
                {"FlashTeleobjectOnMap", TVariant(true)},
                {"BeepTeleobject", TVariant(true)},
                {"CheckTeleobjectNotifiers", TVariant(true)},
                {"ShowAcceptedWorks", TVariant(true)},
                {"MarkObjectsInTree", TVariant(true)},
                {"UseInvertedTreeSort", TVariant(true)},
                {"UseOpenOffice", TVariant(true)},
                {"UseExistingObjectsOnly", TVariant(true)},
                {"SavePassword", TVariant(true)},
                {"AskForLogin", TVariant(true)}};
  for (const auto& f : fields) {
    SCOPED_TRACE(f.Name);
    const QString name = QString::fromLatin1(f.Name);
    OleSetProperty(FDispatch.get(), name, f.Value);
    const TVariant back = OleGetProperty(FDispatch.get(), name);
    EXPECT_EQ(back.VarType(), f.Value.VarType());
    if (f.Value.VarType() == varBoolean)
      EXPECT_EQ(back.ToInteger(), f.Value.ToBoolean() ? -1 : 0);
    else
      EXPECT_EQ(back.ToString(), f.Value.ToString());
  }
}

TEST_F(PowerInfoSystemDispatchTest, TheRefreshSwitchesFollowTheViewMode) {
  FInfo->SetAutoRefreshCommutators(true);
  FInfo->SetAutoRefreshMeasurers(false);
  const struct {
    MapModesTypeConstants Mode;
    bool Commutators, Measurers;
  } cases[] = {{mmOperative, true, true}, {mmNormal, false, false}, {mmUser, true, false},
               {static_cast<MapModesTypeConstants>(9), false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    FInfo->Set_MapViewMode(c.Mode, false);
    EXPECT_EQ(OleGetProperty(FDispatch.get(), QStringLiteral("AutoRefreshCommutators")).ToBoolean(), c.Commutators);
    EXPECT_EQ(OleGetProperty(FDispatch.get(), QStringLiteral("AutoRefreshMeasurers")).ToBoolean(), c.Measurers);
  }
  // A put in the operative mode changes the user-mode switch only.
  FInfo->Set_MapViewMode(mmOperative, false);
  OleSetProperty(FDispatch.get(), QStringLiteral("AutoRefreshMeasurers"), TVariant(false));
  EXPECT_TRUE(FInfo->AutoRefreshMeasurers());
}

TEST_F(PowerInfoSystemDispatchTest, WindowsOfOtherSubsystemsComeThroughTheServicesTable) {
  TPowerServices saved = PowerServices();
  PowerServices() = TPowerServices{};
  TExcepInfo excep;
  EXPECT_EQ(FDispatch->Invoke(0xe2, DISPATCH_METHOD, {}, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_TRUE(excep.Description.contains(QStringLiteral("ShowReports"))) << excep.Description.toStdString();

  QStringList calls;
  PowerServices().ShowReports = [&](IPowerInfoSystem* info) {
    EXPECT_EQ(info, static_cast<IPowerInfoSystem*>(FInfo.get()));
    calls << QStringLiteral("reports");
  };
  PowerServices().EditDictionary = [&](int32_t type, int32_t record) {
    calls << QStringLiteral("dict %1 %2").arg(type).arg(record);
    return record + 1;
  };
  PowerServices().ShowSetupForm = [&](bool isNewMap) {
    calls << QStringLiteral("setup %1").arg(isNewMap);
    return true;
  };
  PowerServices().UpdateStatusText = [&](IPowerInfoSystem*) { calls << QStringLiteral("status"); };
  OleCallMethod(FDispatch.get(), QStringLiteral("Reports"));
  OleCallMethod(FDispatch.get(), QStringLiteral("EditDictionaries"), {TVariant(int32_t(pdWireModel))});
  EXPECT_EQ(OleCallMethod(FDispatch.get(), QStringLiteral("EditDictionariesEx"), {TVariant(5), TVariant(41)}).ToInteger(),
            42);
  EXPECT_EQ(OleCallMethod(FDispatch.get(), QStringLiteral("Setup")).ToInteger(), -1);
  EXPECT_EQ(calls, (QStringList{"reports", "status", "dict 20 -1", "status", "dict 5 41", "status", "setup 0",
                                "status"}));

  // The XML import gets the file's text with its lines joined by line breaks.
  QString imported;
  PowerServices().ImportXML = [&](const QString& text, IPowerInfoSystem*) { imported = text; };
  const QString xml = FSettings.Path(QStringLiteral("objects.xml"));
  {
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<a>\n<b/>\r\n</a>");
  }
  OleCallMethod(FDispatch.get(), QStringLiteral("ImportXML"), {TVariant(xml)});
  EXPECT_EQ(imported, QStringLiteral("<a>\r\n<b/>\r\n</a>\r\n"));
  EXPECT_EQ(FDispatch->Invoke(0x250, DISPATCH_METHOD, {TVariant(FSettings.Path(QStringLiteral("none.xml")))}, nullptr,
                              &excep),
            DISP_E_EXCEPTION);
  PowerServices() = saved;
}

TEST_F(PowerInfoSystemDispatchTest, OnlyAWindowOfTheProcessBecomesTheOwner) {
  TExcepInfo excep;
  EXPECT_EQ(FDispatch->Invoke(0x223, DISPATCH_METHOD, {TVariant(int64_t(0x12345678))}, nullptr, &excep),
            DISP_E_EXCEPTION);
  EXPECT_EQ(FDispatch->Invoke(0x223, DISPATCH_METHOD, {TVariant(0)}, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(FInfo->HostApplicationWindow(), nullptr);

  QWidget* before = ui::MainForm();
  QWidget host;
  host.show();
  const TAutomationHandle handle = static_cast<TAutomationHandle>(host.winId());
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(FDispatch->Invoke(0x223, DISPATCH_METHOD, {TVariant(int64_t(handle))}, nullptr, &excep), S_OK)
      << excep.Description.toStdString();
  EXPECT_EQ(FInfo->HostApplicationWindow(), &host);
  EXPECT_EQ(ui::MainForm(), &host);
  ui::SetMainForm(before);
}

}  // namespace
}  // namespace tavex
