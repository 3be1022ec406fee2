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
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

// Keeps two views of one object: the class pointer for checks in C++ and the IDispatch pointer for
// calls as a script makes them. A test can therefore write through one and read through the other.
class PowerInfoSystemDispatchTest : public ::testing::Test {
 protected:
  // The log goes to the private folder before the object is made, so lines written while it is
  // constructed land there too.
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    FInfo = MakeComObject<TPowerInfoSystem>();
    // The cast through IPowerInfoSystem names the base by which the object becomes an IUnknown. As
    // then asks that pointer for IDispatch, so the tests start from a queried interface and not
    // from a C++ conversion.
    FDispatch = ComPtr<IUnknown>(static_cast<IPowerInfoSystem*>(FInfo.get())).As<IDispatch>();
    // A fatal failure in SetUp keeps the test body from running, so the tests use FDispatch
    // without checking it again.
    ASSERT_TRUE(FDispatch);
  }

  // Members are destroyed in reverse order, so this one, declared first, outlives FInfo: whatever
  // the object reads or writes while it ends still meets the private settings.
  testing::TPrivateSettings FSettings;
  // This pointer and FDispatch hold references to the same object, which therefore lives at least
  // until both are released.
  ComPtr<TPowerInfoSystem> FInfo;
  ComPtr<IDispatch> FDispatch;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;

 protected:
  // The inventory's windows, answered by the tests.
  testing::TScopedInventoryWindows Inventory;
};

// A read-write property has two rows in the slot list, one to get and one to put, but a single
// name to look up. Both rows must therefore carry the same dispid, or one of them fails here.
TEST_F(PowerInfoSystemDispatchTest, EveryListedMemberAnswersByNameWithItsDispId) {
  for (const TInterfaceSlot& s : IPowerInfoSystem::DispatchSlots) {
    // The id starts from DISPID_UNKNOWN in each turn, so a lookup that leaves it untouched fails
    // the comparison and cannot pass on the previous member's number.
    TDispID id = DISPID_UNKNOWN;
    EXPECT_EQ(FDispatch->GetIDsOfNames(QString::fromLatin1(s.Name), &id), S_OK) << s.Name;
    EXPECT_EQ(id, s.DispID) << s.Name;
  }
  // The list spells the name AutoConnect; the lower-case form must find the same 0xe5, since
  // scripts do not keep to the letter case.
  TDispID id = DISPID_UNKNOWN;
  ASSERT_EQ(FDispatch->GetIDsOfNames(QStringLiteral("autoconnect"), &id), S_OK);
  EXPECT_EQ(id, 0xe5);
}

TEST_F(PowerInfoSystemDispatchTest, PropertiesConvertByTheirTypes) {
  // An Integer put into a Boolean property is converted on the way: 0 reads back in C++ as false.
  OleSetProperty(FDispatch.get(), QStringLiteral("AutoConnect"), TVariant(0));
  EXPECT_FALSE(FInfo->AutoConnect());
  TVariant result;
  // Here the put is made by number and with a 16-bit -1, the Automation form of True. The get must
  // still answer a Boolean: the result's type comes from the member and not from what was last
  // put.
  ASSERT_EQ(FDispatch->Invoke(0xe5, DISPATCH_PROPERTYPUT, {TVariant(int16_t(-1))}, nullptr, nullptr), S_OK);
  ASSERT_EQ(FDispatch->Invoke(0xe5, DISPATCH_PROPERTYGET, {}, &result, nullptr), S_OK);
  EXPECT_EQ(result.VarType(), varBoolean);
  // True read as a number is -1, not 1; a script that compares with -1 relies on it.
  EXPECT_EQ(result.ToInteger(), -1);

  // The text is put from a narrow literal and comes back as varOleStr, the string type of
  // Automation.
  OleSetProperty(FDispatch.get(), QStringLiteral("DBConnectionString"), TVariant("Provider=PostgreSQL.1"));
  EXPECT_EQ(OleGetProperty(FDispatch.get(), QStringLiteral("DBConnectionString")).VarType(), varOleStr);

  // Read-only members have no put; a value out of Integer range never wraps.
  EXPECT_EQ(FDispatch->Invoke(0x240, DISPATCH_PROPERTYPUT, {TVariant("1.0")}, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  // The low 32 bits of 1 << 32 are all zero, so a conversion that merely cut the number would
  // store 0 and report success. The value is read before the put and compared afterwards to show
  // that the refused put left it alone.
  const int32_t precision = FInfo->LogPrecision();
  EXPECT_EQ(FDispatch->Invoke(0x256, DISPATCH_PROPERTYPUT, {TVariant(int64_t(1) << 32)}, nullptr, nullptr),
            DISP_E_OVERFLOW);
  EXPECT_EQ(FInfo->LogPrecision(), precision);
  // 0x260 is Get_MapViewMode, which takes no arguments. One too many is refused by its count and
  // not silently dropped; the same call without it succeeds on the next line.
  EXPECT_EQ(FDispatch->Invoke(0x260, DISPATCH_METHOD, {TVariant(1)}, &result, nullptr), DISP_E_BADPARAMCOUNT);
  ASSERT_EQ(FDispatch->Invoke(0x260, DISPATCH_METHOD, {}, &result, nullptr), S_OK);
  // No mode has been set on this object, so this is the mode it starts with, crossing as a plain
  // integer.
  EXPECT_EQ(result.ToInteger(), mmUser);
}

// A script's AddObject with a number no kind has fails the call, and the
// failure names the number.
TEST_F(PowerInfoSystemDispatchTest, AddObjectOfANumberNoKindHasFailsNamingIt) {
  TVariant result;
  // Invoke itself returns just the general DISP_E_EXCEPTION. The text meant for the script's
  // author travels in this structure, so the test has to pass one to see the number.
  TExcepInfo excep;
  EXPECT_EQ(FDispatch->Invoke(0xd3, DISPATCH_METHOD, {TVariant(14)}, &result, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.Description, QStringLiteral("Объект не создан: неизвестный тип объекта 14"));
}

// The choosers take a kind's number or a group's number; any other number
// fails the call naming it, before a window opens.
TEST_F(PowerInfoSystemDispatchTest, ChoosersOfANumberNoKindOrGroupHasFailNamingIt) {
  // Number repeats the argument under test because Args may hold a caption and further values as
  // well; it serves both the expected text and the failure output.
  struct TCase {
    TDispID Id;
    TVariantArgs Args;
    int32_t Number;
  };
  // By the published table below, 0xe7 is SelectObjectID, 0x241 SelectObjectIDPos and 0x25a
  // SelectObjectIDInvent. The argument lists differ in length, but the three members must refuse a
  // number with the same wording.
  const TCase cases[] = {
      {0xe7, {TVariant(2009), TVariant("Выбор")}, 2009},
      {0xe7, {TVariant(14), TVariant("Выбор")}, 14},
      {0x241, {TVariant(10001), TVariant("Выбор"), TVariant(), TVariant(0)}, 10001},
      {0x25a, {TVariant(-1)}, -1},
      {0x25a, {TVariant(10145)}, 10145},
  };
  for (const TCase& c : cases) {
    // The result and the failure text are made anew for each case, so a description left by the
    // previous row cannot satisfy the next one.
    TVariant result;
    TExcepInfo excep;
    EXPECT_EQ(FDispatch->Invoke(c.Id, DISPATCH_METHOD, c.Args, &result, &excep), DISP_E_EXCEPTION) << c.Number;
    EXPECT_EQ(excep.Description, QStringLiteral("Объект не выбран: неизвестный тип объекта %1").arg(c.Number));
  }
}

TEST_F(PowerInfoSystemDispatchTest, TheMapSettingsCrossAsACountedInterface) {
  // This pointer holds a reference of its own for the whole test, so the count taken next already
  // includes it and the object cannot go away between the two readings.
  ComPtr<IMapSettings> settings = FInfo->ActiveMapSettings();
  // The interface pointer is cast across to TComObject, the class that offers RefCount. The cast
  // works at run time because both are bases of the same object.
  const uint32_t before = dynamic_cast<TComObject*>(settings.get())->RefCount();
  {
    // The inner block ends the variant's life before the count is read again. A getter that handed
    // out an uncounted pointer would leave the count below its start once the variant released it;
    // one that counted twice would leave it above.
    const TVariant result = OleGetProperty(FDispatch.get(), QStringLiteral("ActiveMapSettings"));
    EXPECT_EQ(result.VarType(), varDispatch);
    // Asking the returned object for IMapSettings must lead back to the very pointer the C++
    // getter gave, not to a copy of the settings.
    EXPECT_EQ(result.ToUnknown().As<IMapSettings>().get(), settings.get());
  }
  EXPECT_EQ(dynamic_cast<TComObject*>(settings.get())->RefCount(), before);
  // No adapter yet: an empty Dispatch.
  EXPECT_FALSE(OleGetProperty(FDispatch.get(), QStringLiteral("GisAdapter")).ToUnknown());
}


// The information system's members in slot order with their kinds and
// dispids, as its interface is published: scripts and the host call by these
// numbers, so none may move.
struct TPublishedMember {
  const char* Name;
  // Get and Put are rows of their own, so a read-write property appears twice with one dispid,
  // while a read-only one has just its Get row.
  TSlotKind Kind;
  TDispID DispID;
};
// The rows follow the slots, not the numbers: SQLProvider with 0xdc stands between ObjectByID,
// 0xd5, and ServerName, 0xd6. The numbers also have gaps, 0xee among them. They are written out
// here and not taken from the interface, so that a change there shows up as a difference.
constexpr TPublishedMember kPublishedMembers[] = {
      {"Init", TSlotKind::Method, 0xc9}, {"LoadSettings", TSlotKind::Method, 0xca},
      {"SaveSettings", TSlotKind::Method, 0xcb}, {"Setup", TSlotKind::Method, 0xcc},
      {"EditDictionaries", TSlotKind::Method, 0xcd}, {"DBConnectionString", TSlotKind::Get, 0xce},
      {"DBConnectionString", TSlotKind::Put, 0xce}, {"ObjectsCount", TSlotKind::Get, 0xcf},
      {"RefreshNets", TSlotKind::Method, 0xd0}, {"NetIDs", TSlotKind::Get, 0xd1},
      {"Nets", TSlotKind::Get, 0xd2}, {"AddObject", TSlotKind::Method, 0xd3},
      {"DeleteObject", TSlotKind::Method, 0xd4}, {"ObjectByID", TSlotKind::Get, 0xd5},
      {"SQLProvider", TSlotKind::Get, 0xdc}, {"SQLProvider", TSlotKind::Put, 0xdc},
      {"ServerName", TSlotKind::Get, 0xd6}, {"ServerName", TSlotKind::Put, 0xd6},
      {"DBName", TSlotKind::Get, 0xd7}, {"DBName", TSlotKind::Put, 0xd7},
      {"UserName", TSlotKind::Get, 0xd8}, {"UserName", TSlotKind::Put, 0xd8},
      {"Password", TSlotKind::Get, 0xd9}, {"Password", TSlotKind::Put, 0xd9},
      {"AskForLogin", TSlotKind::Get, 0xda}, {"AskForLogin", TSlotKind::Put, 0xda},
      {"SavePassword", TSlotKind::Get, 0xdb}, {"SavePassword", TSlotKind::Put, 0xdb},
      {"SetupProject", TSlotKind::Method, 0xdd}, {"MapMouseDown", TSlotKind::Method, 0xde},
      {"SetupMapModes", TSlotKind::Method, 0xdf}, {"ActiveMapSettings", TSlotKind::Get, 0xe0},
      {"GisProject", TSlotKind::Get, 0xe1}, {"Reports", TSlotKind::Method, 0xe2},
      {"FindOnMap", TSlotKind::Method, 0xe3}, {"GisAdapter", TSlotKind::Get, 0xe4},
      {"AutoConnect", TSlotKind::Get, 0xe5}, {"AutoConnect", TSlotKind::Put, 0xe5},
      {"Export2Circuit", TSlotKind::Method, 0xe6}, {"SelectObjectID", TSlotKind::Method, 0xe7},
      {"SelectObjectTypeID", TSlotKind::Method, 0xe8}, {"RefreshCommutators", TSlotKind::Method, 0xe9},
      {"AutoRefreshCommutators", TSlotKind::Get, 0xea}, {"AutoRefreshCommutators", TSlotKind::Put, 0xea},
      {"UpdateFeedersAfterCommutation", TSlotKind::Get, 0xeb}, {"UpdateFeedersAfterCommutation", TSlotKind::Put, 0xeb},
      {"AutoUpdateFeeders", TSlotKind::Get, 0xec}, {"AutoUpdateFeeders", TSlotKind::Put, 0xec},
      {"UseNTAuthorization", TSlotKind::Get, 0xed}, {"UseNTAuthorization", TSlotKind::Put, 0xed},
      {"ShowClrUnomDialog", TSlotKind::Get, 0xef}, {"ShowClrUnomDialog", TSlotKind::Put, 0xef},
      {"ShowClrFeederDialog", TSlotKind::Get, 0xf0}, {"ShowClrFeederDialog", TSlotKind::Put, 0xf0},
      {"CenterFlashedObject", TSlotKind::Get, 0xf1}, {"CenterFlashedObject", TSlotKind::Put, 0xf1},
      {"FlashEdited", TSlotKind::Get, 0xf2}, {"FlashEdited", TSlotKind::Put, 0xf2},
      {"TemplatePath", TSlotKind::Get, 0xf3}, {"TemplatePath", TSlotKind::Put, 0xf3},
      {"StoreTreePos", TSlotKind::Get, 0xf4}, {"StoreTreePos", TSlotKind::Put, 0xf4},
      {"UseRegistryDBSettings", TSlotKind::Get, 0xf5}, {"UseRegistryDBSettings", TSlotKind::Put, 0xf5},
      {"ObjectByGUID", TSlotKind::Get, 0x100}, {"SetDictValues", TSlotKind::Method, 0x101},
      {"RefreshMeasurers", TSlotKind::Method, 0x110}, {"AutoRefreshMeasurers", TSlotKind::Get, 0x111},
      {"AutoRefreshMeasurers", TSlotKind::Put, 0x111}, {"FDSTSourcePort", TSlotKind::Get, 0x201},
      {"FDSTSourcePort", TSlotKind::Put, 0x201}, {"FDSTSourceAddress", TSlotKind::Get, 0x203},
      {"FDSTSourceAddress", TSlotKind::Put, 0x203}, {"AutoStartFDST", TSlotKind::Get, 0x204},
      {"AutoStartFDST", TSlotKind::Put, 0x204}, {"StartFDST", TSlotKind::Method, 0x205},
      {"StopFDST", TSlotKind::Method, 0x206}, {"UpdateFDST", TSlotKind::Method, 0x207},
      {"FDSTActive", TSlotKind::Get, 0x208}, {"TelemetryObjectByFDSTID", TSlotKind::Get, 0x209},
      {"TelemetryObjectByScadaID", TSlotKind::Get, 0x20a}, {"GuidByFDSTID", TSlotKind::Get, 0x20b},
      {"GuidByScadaID", TSlotKind::Get, 0x20c}, {"FlashTeleobjectOnMap", TSlotKind::Get, 0x20d},
      {"FlashTeleobjectOnMap", TSlotKind::Put, 0x20d}, {"BeepTeleobject", TSlotKind::Get, 0x20e},
      {"BeepTeleobject", TSlotKind::Put, 0x20e}, {"CheckTeleobjectNotifiers", TSlotKind::Get, 0x20f},
      {"CheckTeleobjectNotifiers", TSlotKind::Put, 0x20f}, {"GetDictValuesStr", TSlotKind::Method, 0x210},
      {"ShowAbout", TSlotKind::Method, 0x211}, {"UnSetupMapModes", TSlotKind::Method, 0x220},
      {"ShowInventoryForm", TSlotKind::Method, 0x221}, {"GetTrashCanID", TSlotKind::Method, 0x222},
      {"SetHostApplicationHandle", TSlotKind::Method, 0x223}, {"ServerType", TSlotKind::Get, 0x224},
      {"ExcelRangeCallbak", TSlotKind::Method, 0x230}, {"WorkByID", TSlotKind::Get, 0x231},
      {"WorkByGUID", TSlotKind::Get, 0x232}, {"TopLevelWorkCount", TSlotKind::Get, 0x233},
      {"TopLevelWorks", TSlotKind::Get, 0x234}, {"WorkCount", TSlotKind::Get, 0x235},
      {"Works", TSlotKind::Get, 0x236}, {"RefreshWorks", TSlotKind::Method, 0x237},
      {"DeleteWork", TSlotKind::Method, 0x238}, {"WorksTree", TSlotKind::Get, 0x239},
      {"RefreshWorksTree", TSlotKind::Method, 0x23a}, {"ShowWorkReminder", TSlotKind::Get, 0x23b},
      {"ShowWorkReminder", TSlotKind::Put, 0x23b}, {"ShowWorkListForm", TSlotKind::Method, 0x23c},
      {"ShowAcceptedWorks", TSlotKind::Get, 0x23d}, {"ShowAcceptedWorks", TSlotKind::Put, 0x23d},
      {"MarkObjectsInTree", TSlotKind::Get, 0x23e}, {"MarkObjectsInTree", TSlotKind::Put, 0x23e},
      {"ModuleFileName", TSlotKind::Get, 0x23f}, {"ModuleVersion", TSlotKind::Get, 0x240},
      {"SelectObjectIDPos", TSlotKind::Method, 0x241}, {"ShowConsumerForm", TSlotKind::Method, 0x242},
      {"ImportXML", TSlotKind::Method, 0x250}, {"SetupLayer", TSlotKind::Method, 0x251},
      {"EditDictionariesEx", TSlotKind::Method, 0x252}, {"LogPath", TSlotKind::Get, 0x253},
      {"UseExistingObjectsOnly", TSlotKind::Get, 0x254}, {"UseExistingObjectsOnly", TSlotKind::Put, 0x254},
      {"SelectDictValue", TSlotKind::Method, 0x255}, {"LogPrecision", TSlotKind::Get, 0x256},
      {"LogPrecision", TSlotKind::Put, 0x256}, {"GetFloatConst", TSlotKind::Method, 0x258},
      {"GetDictValue", TSlotKind::Method, 0x259}, {"SelectObjectIDInvent", TSlotKind::Method, 0x25a},
      {"UseInvertedTreeSort", TSlotKind::Get, 0x25b}, {"UseInvertedTreeSort", TSlotKind::Put, 0x25b},
      {"ModuleDatabaseVersion", TSlotKind::Get, 0x25c}, {"CheckVersion", TSlotKind::Method, 0x25d},
      {"UseOpenOffice", TSlotKind::Get, 0x25e}, {"UseOpenOffice", TSlotKind::Put, 0x25e},
      {"Set_MapViewMode", TSlotKind::Method, 0x25f}, {"Get_MapViewMode", TSlotKind::Method, 0x260},
      {"ReadCommutatorStates", TSlotKind::Method, 0x261}, {"ReadMeasurersStates", TSlotKind::Method, 0x262},
      {"CalcConsumedElectricity", TSlotKind::Method, 0x263}, {"ShowMeterSelectionForm", TSlotKind::Method, 0x264},
};

// Compares the interface's own list with the published one row by row, then asks the live object
// for the same name, so that the list and the lookup cannot drift apart.
TEST_F(PowerInfoSystemDispatchTest, DispIdsAreThePublishedOnes) {
  const auto& slots_ = IPowerInfoSystem::DispatchSlots;
  // The loop runs to the length of the published table and indexes the other list with it. Unequal
  // lengths must stop the test here, or a shorter list would be read past its end.
  ASSERT_EQ(std::size(slots_), std::size(kPublishedMembers));
  for (size_t i = 0; i < std::size(kPublishedMembers); ++i) {
    const TPublishedMember& m = kPublishedMembers[i];
    SCOPED_TRACE(m.Name);
    // Both names are C strings, so the characters have to be compared; EXPECT_EQ would compare the
    // two addresses.
    EXPECT_STREQ(slots_[i].Name, m.Name);
    EXPECT_EQ(slots_[i].Kind, m.Kind);
    EXPECT_EQ(slots_[i].DispID, m.DispID);
    TDispID id = DISPID_UNKNOWN;
    ASSERT_EQ(FDispatch->GetIDsOfNames(QString::fromLatin1(m.Name), &id), S_OK);
    EXPECT_EQ(id, m.DispID);
  }
}

// Ties three things together for each slot: its place in the list, the lookup by name or number,
// and the callable that the dispatch table holds for it.
TEST_F(PowerInfoSystemDispatchTest, AllSlotsAreReachableByNameAndByDispId) {
  const auto& slots_ = IPowerInfoSystem::DispatchSlots;
  // The number counts slots, not names: AutoConnect, for example, contributes two. Adding a member
  // means changing this figure along with the published table.
  ASSERT_EQ(std::size(slots_), 142u);
  const TDispatchTable& table = FInfo->DispatchTable();
  for (size_t i = 0; i < std::size(slots_); ++i) {
    const TInterfaceSlot& s = slots_[i];
    SCOPED_TRACE(s.Name);
    // The slot number stored in a row has to equal the row's index, which rules out gaps, repeats
    // and swapped rows.
    EXPECT_EQ(s.Slot, static_cast<int>(i));
    TDispID id = DISPID_UNKNOWN;
    ASSERT_EQ(FDispatch->GetIDsOfNames(QString::fromLatin1(s.Name), &id), S_OK);
    EXPECT_EQ(id, s.DispID);
    const TDispatchMember* byId = table.Find(s.DispID);
    ASSERT_NE(byId, nullptr);
    // The addresses are compared on purpose: the name and the number must lead to the same table
    // entry, not to two entries that look alike.
    EXPECT_EQ(byId, table.Find(QString::fromLatin1(s.Name)));
    // One entry serves both rows of a read-write property, with Put filled for the second. Methods
    // have no callable of their own kind: they share Get with the property readers, so the other
    // branch covers both.
    if (s.Kind == TSlotKind::Put)
      EXPECT_TRUE(byId->Put);
    else
      EXPECT_TRUE(byId->Get);
  }
}

TEST_F(PowerInfoSystemDispatchTest, FieldMembersAndTheMembersThatAlwaysSucceed) {
  TVariant result;
  // ExcelRangeCallbak, 0x230, takes a text and UpdateFDST, 0x207, takes nothing; both have to
  // succeed for a caller that wants neither a result nor failure details and passes null for them.
  EXPECT_EQ(FDispatch->Invoke(0x230, DISPATCH_METHOD, {TVariant(QStringLiteral("A1:B2"))}, nullptr, nullptr), S_OK);
  EXPECT_EQ(FDispatch->Invoke(0x207, DISPATCH_METHOD, {}, nullptr, nullptr), S_OK);
  EXPECT_EQ(OleGetProperty(FDispatch.get(), QStringLiteral("ServerType")).ToString(), QStringLiteral("MSSQLServer"));
  EXPECT_TRUE(OleGetProperty(FDispatch.get(), QStringLiteral("GisProject")).IsEmpty());

  // The threshold takes any value: 7 writes every message.
  OleSetProperty(FDispatch.get(), QStringLiteral("LogPrecision"), TVariant(7));
  EXPECT_EQ(OleGetProperty(FDispatch.get(), QStringLiteral("LogPrecision")).ToInteger(), 7);
  // The property is a way to the log's process-wide threshold: a put through dispatch is visible
  // in the free function as well.
  EXPECT_EQ(static_cast<int>(tavex::LogPrecision()), 7);

  // Booleans cross as -1 / 0, texts and integers as they are.
  const struct {
    const char* Name;
    // The value is both what is put and what is expected back, and its own type selects the
    // comparison made in the loop below.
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
  // Each value makes the whole round trip by name, a put and then a get. The type is compared
  // first. A Boolean is then checked by its number, so that 1 in place of -1 fails; the rest are
  // compared as text, 6006 as "6006".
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
  // The two switches get different values, so that a getter reading its neighbour's switch would
  // show in the mmUser row.
  FInfo->SetAutoRefreshCommutators(true);
  FInfo->SetAutoRefreshMeasurers(false);
  // The operative mode reads as true for both switches and the normal mode as false for both,
  // whatever was stored. mmUser gives back the stored pair, true and false, which also shows that
  // the modes before it did not overwrite it. A mode number such as 9 reads as false for both.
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
  // The getter answers from the mode while the operative mode lasts, so it stays true straight
  // after false was put.
  EXPECT_TRUE(FInfo->AutoRefreshMeasurers());
}

TEST_F(PowerInfoSystemDispatchTest, WindowsOfOtherSubsystemsComeThroughTheServicesTable) {
  TExcepInfo excep;
  // This call has to come before the report windows are installed below. With none in the services
  // table it must fail, and the text must name the missing service.
  EXPECT_EQ(FDispatch->Invoke(0xe2, DISPATCH_METHOD, {}, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_TRUE(excep.Description.contains(QStringLiteral("ReportWindows"))) << excep.Description.toStdString();

  // Collects the calls in the order they arrive. It is declared ahead of the scoped windows local
  // to this test, so it outlives the handlers of theirs that refer to it.
  QStringList calls;
  testing::TScopedReportWindows reports;
  reports->OnShowReports = [&](IPowerInfoSystem* info) {
    EXPECT_EQ(info, static_cast<IPowerInfoSystem*>(FInfo.get()));
    calls << QStringLiteral("reports");
  };
  // Returning the record plus one makes the result tell its origin: 41 goes in and the script must
  // receive 42. EditDictionaries passes no record of its own, and the window then gets -1.
  Dictionaries->OnEditDictionary = [&](int32_t type, int32_t record) {
    calls << QStringLiteral("dict %1 %2").arg(type).arg(record);
    return record + 1;
  };
  testing::TScopedSetupWindows setup;
  setup->OnShowSetupForm = [&](bool isNewMap) {
    calls << QStringLiteral("setup %1").arg(isNewMap);
    return true;
  };
  testing::TScopedMapTools tools;
  // The status text is refreshed after each of the four calls below, so "status" follows every
  // window in the list and an update that was left out or came too early breaks the comparison.
  tools->OnUpdateStatusText = [&](IPowerInfoSystem*) { calls << QStringLiteral("status"); };
  OleCallMethod(FDispatch.get(), QStringLiteral("Reports"));
  OleCallMethod(FDispatch.get(), QStringLiteral("EditDictionaries"), {TVariant(int32_t(pdWireModel))});
  EXPECT_EQ(OleCallMethod(FDispatch.get(), QStringLiteral("EditDictionariesEx"), {TVariant(5), TVariant(41)}).ToInteger(),
            42);
  // The window's true reaches the script as -1. The window itself is told false for a new map,
  // which the list records as "setup 0".
  EXPECT_EQ(OleCallMethod(FDispatch.get(), QStringLiteral("Setup")).ToInteger(), -1);
  EXPECT_EQ(calls, (QStringList{"reports", "status", "dict 20 -1", "status", "dict 5 41", "status", "setup 0",
                                "status"}));

  // The XML import gets the file as it stands: its reader decides the
  // encoding.
  QByteArray imported;
  Inventory->OnImportXML = [&](QIODevice& file, IPowerInfoSystem*, IPowerObject*) {
    imported = file.readAll();
    return 0;
  };
  const QString xml = FSettings.Path(QStringLiteral("objects.xml"));
  {
    // The block closes the file before the import opens it, so the bytes are flushed from the
    // writer's buffer by then.
    QFile file(xml);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The sample mixes a bare line feed with a carriage return pair and holds the bytes C4 E0,
    // which are not valid UTF-8. Translating line ends or decoding the text on the way would
    // change it, and the comparison below would fail.
    file.write("<a>\n<b>\xc4\xe0</b>\r\n</a>");
  }
  OleCallMethod(FDispatch.get(), QStringLiteral("ImportXML"), {TVariant(xml)});
  EXPECT_EQ(imported, QByteArray("<a>\n<b>\xc4\xe0</b>\r\n</a>"));
  // A path with no file behind it makes the call fail; the script does not get a silent import of
  // nothing.
  EXPECT_EQ(FDispatch->Invoke(0x250, DISPATCH_METHOD, {TVariant(FSettings.Path(QStringLiteral("none.xml")))}, nullptr,
                              &excep),
            DISP_E_EXCEPTION);
}

TEST_F(PowerInfoSystemDispatchTest, OnlyAWindowOfTheProcessBecomesTheOwner) {
  TExcepInfo excep;
  // Neither a number that belongs to no window here nor zero is accepted, and after both refusals
  // the stored owner is still null.
  EXPECT_EQ(FDispatch->Invoke(0x223, DISPATCH_METHOD, {TVariant(int64_t(0x12345678))}, nullptr, &excep),
            DISP_E_EXCEPTION);
  EXPECT_EQ(FDispatch->Invoke(0x223, DISPATCH_METHOD, {TVariant(0)}, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(FInfo->HostApplicationWindow(), nullptr);

  // The main form is kept for the whole process, not by this object, so the earlier one is
  // remembered for the end of the test.
  QWidget* before = ui::MainForm();
  QWidget host;
  host.show();
  // Asking for winId makes the widget create its native window, so the handle belongs to a real
  // window of this process. It crosses as a 64-bit integer, wide enough not to be cut.
  const TAutomationHandle handle = static_cast<TAutomationHandle>(host.winId());
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(FDispatch->Invoke(0x223, DISPATCH_METHOD, {TVariant(int64_t(handle))}, nullptr, &excep), S_OK)
      << excep.Description.toStdString();
  EXPECT_EQ(FInfo->HostApplicationWindow(), &host);
  EXPECT_EQ(ui::MainForm(), &host);
  // The host widget is local to the test and dies with it. Putting the earlier form back first
  // keeps later tests from meeting a pointer to a destroyed window.
  ui::SetMainForm(before);
}

}  // namespace
}  // namespace tavex
