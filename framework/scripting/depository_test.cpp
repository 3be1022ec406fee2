// The depository of user variables, its twin and its stored forms.
#include "framework/scripting/depository.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "framework/depots/storage_depot.h"
#include "framework/streams/property_stream.h"
#include "testing/printers.h"

namespace tavex {
namespace {

// Counts notifications, so the tests can check how often a change is reported as well as the
// resulting entries.
class CountingDepository : public TDepository {
 public:
  int Changes = 0;

 protected:
  void Changed() override { ++Changes; }
};

// Gives the OLE helpers the dispatch interface of the twin, so the calls pass by member name with
// variant arguments, the way a script makes them.
IDispatch* DepositoryDisp(const ComPtr<IDepository>& D) { return static_cast<IDispatch*>(D.get()); }

// Names differing only in case are separate entries, and writing to an existing name keeps its
// position: after a=1, A=big, a=2 the list is a (2), A (big).
TEST(DepositoryTest, EntriesKeepTheirOrderAndNamesTheirCase) {
  CountingDepository d;
  EXPECT_EQ(d.Count(), 0);
  EXPECT_EQ(d.IndexOf("a"), -1);
  EXPECT_TRUE(d.Values("missing").IsEmpty());
  d.SetValues("a", 1);
  d.SetValues("A", QStringLiteral("big"));
  d.SetValues("a", 2);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.IndexOf("a"), 0);
  EXPECT_EQ(d.IndexOf("A"), 1);
  EXPECT_EQ(d.Values("a").ToInteger(), 2);
  EXPECT_EQ(d.Names(1), "A");
  d.SetValueByIndex(1, 3.5);
  EXPECT_EQ(d.ValueByIndex(1).ToDouble(), 3.5);
  d.Delete(0);
  EXPECT_EQ(d.Names(0), "A");
  d.Clear();
  EXPECT_EQ(d.Count(), 0);
  // Three SetValues, one SetValueByIndex, one Delete and one Clear make 6; replacing a value
  // counts like adding one, and the reads before and between add nothing.
  EXPECT_EQ(d.Changes, 6);
}

TEST(DepositoryTest, BadIndexesRaiseTheListError) {
  TDepository d;
  d.Delete(3);  // no list yet: nothing
  // 0 is out of range here because the depository is still empty; the message names the index that
  // was asked for, negative ones included.
  for (int32_t index : {0, -1}) {
    try {
      d.ValueByIndex(index);
      FAIL() << "no error for " << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Индекс списка слишком велик (%1)").arg(index));
    }
  }
  EXPECT_THROW(d.SetValueByIndex(0, 1), EListError);
  d.SetValues("x", 1);
  // With one entry the valid range is just 0, so an index equal to Count is already refused. The
  // count checked at the end shows that the refused calls removed nothing.
  EXPECT_THROW(d.Delete(1), EListError);
  EXPECT_THROW(d.Names(-1), EListError);
  EXPECT_EQ(d.Count(), 1);
}

// Saving and loading treat an empty value differently: B takes its number in the stream and is
// counted there, but the loaded depository holds A alone. Loaded indexes can therefore differ from
// the stored ones.
TEST(DepositoryTest, EmptyValuesAreWrittenButNotLoaded) {
  for (TPropertyStreamClass format : RegisteredPropertyStreamClasses()) {
    SCOPED_TRACE(format->ClassName.toStdString());
    TDepository d;
    d.SetValues("A", 1);
    d.SetValues("B", TVariant());
    std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QString(), format);
    d.SaveTo(s.get());
    s->OpenRoot();
    EXPECT_EQ(s->ReadInteger("Count", 0), 2);
    EXPECT_EQ(s->ReadString("Name_1", QString()), "B");
    TDepository loaded;
    loaded.LoadFrom(s.get());
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Names(0), "A");
    EXPECT_EQ(loaded.ValueByIndex(0).ToInteger(), 1);
  }
}

// Type and value are both compared, so a format that brought the 16-bit 12 back as a 32-bit 12
// would fail on the type. The reals 2.75 and 45000.25 are exact in binary, which lets them be
// compared without a tolerance.
TEST(DepositoryTest, ValuesRoundTripThroughEveryFormat) {
  const std::vector<std::pair<QString, TVariant>> entries = {
      {"int", TVariant(int32_t(-7))},
      {"small", TVariant(int16_t(12))},
      {"real", TVariant(2.75)},
      {"text", TVariant(QStringLiteral("Подстанция №5"))},
      {"flag", TVariant(true)},
      {"date", TVariant::Date(45000.25)},
      {"byte", TVariant(uint8_t(200))},
      {"bytes", TVariant::FromBytes(QByteArray("\x00\x01\xff\x10", 4))},
  };
  for (TPropertyStreamClass format : RegisteredPropertyStreamClasses()) {
    SCOPED_TRACE(format->ClassName.toStdString());
    TDepository d;
    for (const auto& [name, value] : entries) d.SetValues(name, value);
    std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QString(), format);
    d.SaveTo(s.get());
    s->OpenRoot();
    CountingDepository loaded;
    loaded.LoadFrom(s.get());
    ASSERT_EQ(loaded.Count(), int32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(loaded.Names(int32_t(i)), entries[i].first);
      EXPECT_EQ(loaded.ValueByIndex(int32_t(i)).VarType(), entries[i].second.VarType()) << i;
      EXPECT_EQ(loaded.ValueByIndex(int32_t(i)), entries[i].second) << i;
    }
    // Loading is one change (the clearing), not one per entry.
    EXPECT_LE(loaded.Changes, 1);
  }
}

// The stored values are 10, 11, 12 and 13. The second X (11) and the nameless entry (12) are
// dropped, so X keeps 10 and Y with 13 moves up to index 1.
TEST(DepositoryTest, DuplicateAndEmptyNamesLoadTheFirstEntryOnly) {
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QString());
  s->WriteInteger("Count", 4, 0);
  const QStringList names = {"X", "X", "", "Y"};
  for (int i = 0; i < 4; ++i) {
    s->WriteString(QStringLiteral("Name_%1").arg(i), names[i], QString());
    s->WriteVariant(QStringLiteral("Value_%1").arg(i), TVariant(int32_t(i + 10)));
  }
  s->OpenRoot();
  TDepository d;
  // Present before the load to show that LoadFrom replaces the contents instead of merging into
  // them.
  d.SetValues("old", 1);
  d.LoadFrom(s.get());
  ASSERT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Values("X").ToInteger(), 10);
  EXPECT_EQ(d.Values("Y").ToInteger(), 13);
  EXPECT_EQ(d.IndexOf("old"), -1);
}

// Count claims the largest 32-bit value while one entry exists. Loading must neither reserve room
// for that many nor try every number up to it, or the test would run out of memory or time.
TEST(DepositoryTest, ADamagedCountLoadsWhatIsThereAtOnce) {
  std::unique_ptr<TPropertyStream> s = CreatePropertyStreamInMemory(QString());
  s->WriteInteger("Count", 2147483647, 0);
  s->WriteString("Name_0", "A", QString());
  s->WriteVariant("Value_0", TVariant(int32_t(5)));
  s->OpenRoot();
  TDepository d;
  d.LoadFrom(s.get());
  ASSERT_EQ(d.Count(), 1);
  EXPECT_EQ(d.Values("A").ToInteger(), 5);
}

TEST(DepositoryTest, AssignCopiesTheEntriesAndNilClears) {
  TDepository a, b;
  a.SetValues("n", 5);
  a.SetValues("s", QStringLiteral("x"));
  // Must be gone after Assign: a count of 2 rather than 3 shows that the target is replaced, not
  // merged.
  b.SetValues("gone", 1);
  b.Assign(&a);
  ASSERT_EQ(b.Count(), 2);
  EXPECT_EQ(b.Values("s").ToString(), "x");
  b.Assign(nullptr);
  EXPECT_EQ(b.Count(), 0);
}

// The entries start as first, 1, 2 at indexes 0 to 2. Writing to the unknown name new appends it
// at 3, while writing through the number 0 changes first in place.
TEST(DepositoryTest, TwinAddressesByNameOrByNumber) {
  TDepository d;
  d.SetValues("first", 100);
  d.SetValues("1", QStringLiteral("named one"));
  d.SetValues("2", QStringLiteral("named two"));
  ComPtr<IDepository> com = d.Com();
  IDispatch* disp = DepositoryDisp(com);
  EXPECT_EQ(OleGetProperty(disp, "Count").ToInteger(), 3);
  // The text 2 is a name; the number 2 the third entry.
  EXPECT_EQ(OleGetProperty(disp, "Value", {TVariant("2")}).ToString(), "named two");
  EXPECT_EQ(OleGetProperty(disp, "Value", {TVariant(int32_t(0))}).ToInteger(), 100);
  EXPECT_EQ(OleGetProperty(disp, "Value", {TVariant(int32_t(2))}).ToString(), "named two");
  EXPECT_TRUE(OleGetProperty(disp, "Value", {TVariant("nobody")}).IsEmpty());
  // The helper takes the new value before the index arguments, the reverse of the order in the PUT
  // member.
  OleSetProperty(disp, "Value", TVariant(int32_t(7)), {TVariant("new")});
  EXPECT_EQ(d.Values("new").ToInteger(), 7);
  OleSetProperty(disp, "Value", TVariant(int32_t(8)), {TVariant(int32_t(0))});
  EXPECT_EQ(d.Values("first").ToInteger(), 8);
  EXPECT_EQ(OleGetProperty(disp, "Name", {TVariant(int32_t(3))}).ToString(), "new");
  EXPECT_EQ(OleCallMethod(disp, "IndexOf", {TVariant("NEW")}).ToInteger(), -1);
  EXPECT_TRUE(OleCallMethod(disp, "Exists", {TVariant("new")}).ToBoolean());

  // The real 1.0 is taken as the name "1", not as the entry at 1.
  OleCallMethod(disp, "Delete", {TVariant(1.0)});
  EXPECT_EQ(d.IndexOf("1"), -1);
  EXPECT_EQ(d.Count(), 3);
  OleCallMethod(disp, "Delete", {TVariant(int32_t(-1))});
  EXPECT_EQ(d.Count(), 3);
  // The list is now first, 2, new; removing index 0 moves 2 to the front and leaves two entries,
  // so the 9 below is out of range.
  OleCallMethod(disp, "Delete", {TVariant(int32_t(0))});
  EXPECT_EQ(d.Names(0), "2");

  // A bad index reaches the script as an error with the list's message.
  try {
    OleGetProperty(disp, "Value", {TVariant(int32_t(9))});
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Индекс списка слишком велик (9)");
  }
}

// While a reference is held, Com returns the same object. After the last one is released a new
// twin must be made; its address is not compared with the old one, since the allocator may hand
// out the same memory again.
TEST(DepositoryTest, TwinIsMadeAgainAfterReleaseAndDetachedWhenTheDepositoryGoes) {
  auto d = std::make_unique<TDepository>();
  d->SetValues("k", 1);
  {
    ComPtr<IDepository> first = d->Com();
    EXPECT_EQ(d->Com().get(), first.get());
  }
  ComPtr<IDepository> second = d->Com();
  EXPECT_EQ(second->Count(), 1);
  // The twin outlives its depository from here on. Reads must give 0, -1, false or empty instead
  // of reaching into the destroyed object.
  d.reset();
  IDispatch* disp = DepositoryDisp(second);
  EXPECT_EQ(OleGetProperty(disp, "Count").ToInteger(), 0);
  EXPECT_EQ(OleCallMethod(disp, "IndexOf", {TVariant("k")}).ToInteger(), -1);
  EXPECT_FALSE(OleCallMethod(disp, "Exists", {TVariant("k")}).ToBoolean());
  EXPECT_TRUE(OleGetProperty(disp, "Value", {TVariant("k")}).IsEmpty());
  EXPECT_TRUE(OleGetProperty(disp, "Name", {TVariant(int32_t(0))}).ToString().isEmpty());
  // Nothing is left to inspect after these three calls; the test is that they return without an
  // error.
  OleSetProperty(disp, "Value", TVariant(1), {TVariant("k")});
  OleCallMethod(disp, "Clear");
  OleCallMethod(disp, "Delete", {TVariant(int32_t(0))});
}

TEST(DepositoryTest, StorageStreamRoundTripsThroughACompoundFile) {
  // Declared before the depots, so it is destroyed after them and the directory is removed once
  // they are gone.
  QTemporaryDir dir;
  const QString file = dir.filePath("doc.tvx");
  {
    TStorageDepot depot;
    depot.CreateDepot(file, false);
    TDepository d;
    d.SetValues("Напряжение", 10.5);
    d.SetValues("Имя", QStringLiteral("ТП-12"));
    d.SaveToStorage(depot.Root());
    d.SetValues("Имя", QStringLiteral("ТП-13"));
    d.SaveToStorage(depot.Root());  // replaces the stream whole
    // The depot is closed before the same file is opened again below.
    depot.CloseDepot();
  }
  TStorageDepot depot;
  depot.OpenDepot(file, true, false);
  ASSERT_GE(depot.Root()->FindItem("Depository"), 0);
  TDepository loaded;
  loaded.LoadFromStorage(depot.Root());
  // Two saves of two entries must still give 2, with the later value of the changed one.
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Values("Имя").ToString(), "ТП-13");
  EXPECT_EQ(loaded.Values("Напряжение").ToDouble(), 10.5);

  // A read-only storage refuses the stream: the save fails aloud.
  try {
    loaded.SaveToStorage(depot.Root());
    FAIL() << "saved into a read-only depot";
  } catch (const EStorageResultError& e) {
    EXPECT_EQ(e.ErrorCode(), STG_E_ACCESSDENIED);
  }
}

// Unlike LoadFrom, which clears first, a load that finds no usable stream keeps the current
// entries. Both cases are tried: the stream absent, then present with bytes of another kind.
TEST(DepositoryTest, LoadingFromAStorageWithoutTheStreamChangesNothing) {
  std::unique_ptr<TStorageDepot> depot = CreateMemoryDepot();
  TDepository d;
  d.SetValues("kept", 1);
  d.LoadFromStorage(depot->Root());
  EXPECT_EQ(d.Count(), 1);
  depot->Root()->WriteStream("Depository", QByteArray("not a property stream"));
  d.LoadFromStorage(depot->Root());
  EXPECT_EQ(d.Count(), 1);
}

}  // namespace
}  // namespace tavex
