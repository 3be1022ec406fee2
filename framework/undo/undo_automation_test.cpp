// The journal driven by a script: through IUndoManager's C++ members and by
// name through Invoke, with handler objects that restore the script's own
// values and remember them again, as a script's setters do.
#include <gtest/gtest.h>

#include <map>

#include "framework/undo/undo_automation.h"

namespace tavex {
namespace {

// The script's frame handlers: called first and last when a block is replayed.
template <class I>
class TComUndoFrame : public TComObject, public I {
 public:
  // The log is borrowed and must outlive the handler's last call. The tests pass the script's own
  // Log, and the journal holds the script as a handler for as long as the block can be replayed.
  TComUndoFrame(QStringList* ALog, const char* ATag) : FLog(ALog), FTag(ATag) {}
  HRESULT Restore(int32_t Cookie) override {
    // With the tag "before" and the cookie 2 this logs "before 2".
    FLog->append(QStringLiteral("%1 %2").arg(QLatin1String(FTag)).arg(Cookie));
    return S_OK;
  }

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == I::IID) {
      *obj = static_cast<I*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }

 private:
  QStringList* FLog;
  const char* FTag;
};

// A script with values by cookie. Its setters remember the old value with the
// manager, by name or through the C++ interface, and its handlers set the
// value back through the same setters, so redo repeats the values.
class TComUndoScript : public TComObject,
                       public IUndoRestoreMethod,
                       public IUndoRestoreBuffer,
                       public IUndoRestoreArray,
                       public IUndoRestoreBoolean,
                       public IUndoRestoreInteger,
                       public IUndoRestoreString,
                       public IUndoRestoreDouble,
                       public IUndoRestoreUnknown {
 public:
  // With a null manager the setters just store the value and remember nothing, so an undo then
  // leaves no redo block.
  TComUndoScript(ComPtr<IUndoManager> AManager, bool AByName) : Manager(std::move(AManager)), ByName(AByName) {}

  // The cast names one of the many handler bases as the way to IUnknown. Which one is of no
  // importance, since GetInterface offers the others from it.
  ComPtr<IUnknown> Self() { return ComPtr<IUnknown>(static_cast<IUndoRestoreInteger*>(this)); }
  TVariant Arg() { return TVariant(Self()); }

  // The old value is read and remembered before the new one is stored. SetInteger(10, 7) on a
  // fresh script remembers 0; undo then calls this setter with 0, which remembers 7 in the inverse
  // block, and redo brings 7 back by the same route.
  void SetInteger(int32_t Cookie, int32_t Value) {
    const int32_t old = Values[Cookie].ToInteger();
    if (!Manager) {
    } else if (ByName)
      OleCallMethod(Manager.get(), "RememberInteger", {Arg(), TVariant(old), TVariant("Число"), TVariant(Cookie)});
    else
      Manager->RememberInteger(this, old, "Число", Cookie);
    Values[Cookie] = TVariant(Value);
  }
  void SetString(int32_t Cookie, const QString& Value) {
    // A cookie that was not set yet gives an empty text, so undoing its first change logs "string
    // 11" with two spaces.
    const QString old = Values[Cookie].IsEmpty() ? QString() : Values[Cookie].ToString();
    if (!Manager) {
    } else if (ByName)
      OleCallMethod(Manager.get(), "RememberString", {Arg(), TVariant(old), TVariant("Текст"), TVariant(Cookie)});
    else
      Manager->RememberString(this, old, "Текст", Cookie);
    Values[Cookie] = TVariant(Value);
  }
  // The flag is stored as an integer, so that -1, the automation value for True, comes back
  // unchanged.
  void SetBoolean(int32_t Cookie, WordBool Value) {
    const WordBool old = Values[Cookie].IsEmpty() ? 0 : WordBool(Values[Cookie].ToInteger());
    if (!Manager) {
    } else if (ByName)
      OleCallMethod(Manager.get(), "RememberBoolean",
                    {Arg(), TVariant(int32_t(old)), TVariant("Флаг"), TVariant(Cookie)});
    else
      Manager->RememberBoolean(this, old, "Флаг", Cookie);
    Values[Cookie] = TVariant(int32_t(Value));
  }
  void SetDouble(int32_t Cookie, double Value) {
    const double old = Values[Cookie].IsEmpty() ? 0 : Values[Cookie].ToDouble();
    if (!Manager) {
    } else if (ByName)
      OleCallMethod(Manager.get(), "RememberDouble", {Arg(), TVariant(old), TVariant("Длина"), TVariant(Cookie)});
    else
      Manager->RememberDouble(this, old, "Длина", Cookie);
    Values[Cookie] = TVariant(Value);
  }
  void SetArray(int32_t Cookie, const TVariant& Value) {
    // A cookie that was not set yet yields an empty variant, and this is remembered as it stands:
    // undo makes the value empty again instead of an array without elements.
    const TVariant old = Values[Cookie];
    if (!Manager) {
    } else if (ByName)
      OleCallMethod(Manager.get(), "RememberArray", {Arg(), old, TVariant("Массив"), TVariant(Cookie)});
    else
      Manager->RememberArray(this, old, "Массив", Cookie);
    Values[Cookie] = Value;
  }

  // Nothing is remembered here, so undoing a method step leaves nothing to redo.
  HRESULT Restore(int32_t Cookie) override {
    Log.append(QStringLiteral("method %1").arg(Cookie));
    return S_OK;
  }
  // Long data is logged by its length, which keeps the expected texts short and still shows that
  // 6000 of 6004 bytes were kept.
  static QString Shown(const QByteArray& Data) {
    return Data.size() > 16 ? QStringLiteral("<%1 bytes>").arg(Data.size()) : QString::fromLatin1(Data);
  }
  HRESULT Restore(const QByteArray& Data, int32_t Size, int32_t Cookie) override {
    Log.append(QStringLiteral("buffer %1 %2 %3").arg(Shown(Data)).arg(Size).arg(Cookie));
    return S_OK;
  }
  // Called when the journal drops a buffer step that was not undone, for instance to get back
  // under the memory limit.
  HRESULT FreeBuffer(const QByteArray& Data, int32_t Size, int32_t Cookie) override {
    Log.append(QStringLiteral("free %1 %2 %3").arg(Shown(Data)).arg(Size).arg(Cookie));
    return S_OK;
  }
  HRESULT Restore(const TVariant& Data, int32_t Cookie) override {
    // The setter calls the manager and may throw. SafeCall turns that into the HRESULT this method
    // must answer with, so no exception leaves through the interface.
    return SafeCall("script", [&] {
      Log.append(QStringLiteral("array %1").arg(Cookie));
      SetArray(Cookie, Data);
    });
  }
  HRESULT Restore(WordBool Value, int32_t Cookie) override {
    return SafeCall("script", [&] {
      Log.append(QStringLiteral("boolean %1 %2").arg(Value).arg(Cookie));
      SetBoolean(Cookie, Value);
    });
  }
  HRESULT Restore(int32_t Value, int32_t Cookie) override {
    return SafeCall("script", [&] {
      Log.append(QStringLiteral("integer %1 %2").arg(Value).arg(Cookie));
      SetInteger(Cookie, Value);
    });
  }
  HRESULT Restore(const QString& Value, int32_t Cookie) override {
    return SafeCall("script", [&] {
      Log.append(QStringLiteral("string %1 %2").arg(Value).arg(Cookie));
      SetString(Cookie, Value);
    });
  }
  HRESULT Restore(double Value, int32_t Cookie) override {
    return SafeCall("script", [&] {
      Log.append(QStringLiteral("double %1 %2").arg(Value).arg(Cookie));
      SetDouble(Cookie, Value);
    });
  }
  // The log tells an object from nil and leaves out the address, which would differ from run to
  // run.
  HRESULT Restore(IUnknown* Value, int32_t Cookie) override {
    Log.append(QStringLiteral("unknown %1 %2").arg(Value ? "object" : "nil").arg(Cookie));
    return S_OK;
  }

  // This reference does not close a ring with the journal: the journal holds the script and the
  // script holds the twin, but the twin refers to its manager weakly.
  ComPtr<IUndoManager> Manager;
  bool ByName;
  // The setters read through operator[], which adds an empty variant for a new cookie, so a first
  // read needs no check for a missing entry.
  std::map<int32_t, TVariant> Values;
  QStringList Log;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
// The class has a separate base for each handler interface, so each IID needs its own cast to get
// the right address.
#define TAVEX_COM_UNDO_OFFER(I)    \
  if (iid == I::IID) {             \
    *obj = static_cast<I*>(this);  \
    return true;                   \
  }
    TAVEX_COM_UNDO_OFFER(IUndoRestoreMethod)
    TAVEX_COM_UNDO_OFFER(IUndoRestoreBuffer)
    TAVEX_COM_UNDO_OFFER(IUndoRestoreArray)
    TAVEX_COM_UNDO_OFFER(IUndoRestoreBoolean)
    TAVEX_COM_UNDO_OFFER(IUndoRestoreInteger)
    TAVEX_COM_UNDO_OFFER(IUndoRestoreString)
    TAVEX_COM_UNDO_OFFER(IUndoRestoreDouble)
    TAVEX_COM_UNDO_OFFER(IUndoRestoreUnknown)
#undef TAVEX_COM_UNDO_OFFER
    return TComObject::GetInterface(iid, obj);
  }
};

// The steps lie in the block as after, 10, 11, 12, 13, 14, before, and undo walks them from the
// end. That alone puts the Finish handler first and the Start handler last. The body runs once
// through the C++ members and once by name, with the same expectations for both.
TEST(UndoAutomation, AScriptBlockReplaysFrameFirstValuesBackwardsFrameLast) {
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "by name" : "C++");
    TUndoManager m;
    ComPtr<IUndoManager> com = TUndoManager::Com(&m);
    ASSERT_TRUE(com);
    EXPECT_EQ(TUndoManager::Com(&m).get(), com.get()) << "one wrapper per manager";
    ComPtr<TComUndoScript> script = MakeComObject<TComUndoScript>(com, byName);
    QStringList& log = script->Log;
    ComPtr<TComUndoFrame<IUndoRestoreAfter>> after = MakeComObject<TComUndoFrame<IUndoRestoreAfter>>(&log, "after");
    ComPtr<TComUndoFrame<IUndoRestoreBefore>> before =
        MakeComObject<TComUndoFrame<IUndoRestoreBefore>>(&log, "before");
    const TVariant array = TVariant::ArrayOf({TVariant(1), TVariant("два")});

    if (byName)
      OleCallMethod(com.get(), "Start",
                    {TVariant("Правка скрипта"), TVariant(ComPtr<IUnknown>(static_cast<IUndoRestoreAfter*>(after.get()))),
                     TVariant(1)});
    else
      com->Start("Правка скрипта", after.get(), 1);
    script->SetInteger(10, 7);
    script->SetString(11, QStringLiteral("中文 😀 Ёж"));
    script->SetBoolean(12, -1);
    script->SetDouble(13, 2.5);
    script->SetArray(14, array);
    if (byName)
      OleCallMethod(com.get(), "Finish",
                    {TVariant(int32_t(ufmCommit)),
                     TVariant(ComPtr<IUnknown>(static_cast<IUndoRestoreBefore*>(before.get()))), TVariant(2)});
    else
      com->Finish(ufmCommit, before.get(), 2);

    EXPECT_EQ(com->UndoCount(), 1);
    EXPECT_EQ(OleGetProperty(com.get(), "UndoCaption", {TVariant(0)}).ToString(), "Правка скрипта");
    ASSERT_TRUE(com->CanUndo());
    // The call by name leaves the count out and so also checks the default of 1.
    if (byName)
      OleCallMethod(com.get(), "Undo");
    else
      com->Undo(1);
    // The old values are those of an untouched script: 0 for numbers and flags, and an empty text,
    // which shows as two spaces.
    EXPECT_EQ(log, (QStringList{"before 2", "array 14", "double 0 13", "boolean 0 12", "string  11", "integer 0 10",
                                "after 1"}));
    EXPECT_EQ(script->Values[10].ToInteger(), 0);
    EXPECT_TRUE(script->Values[14].IsEmpty());
    EXPECT_TRUE(com->CanRedo());
    log.clear();
    if (byName)
      OleCallMethod(com.get(), "Redo", {TVariant(1)});
    else
      com->Redo(1);
    // Redo repeats the values; the frame handlers ran only for the undo.
    EXPECT_EQ(log, (QStringList{"integer 7 10", "string 中文 😀 Ёж 11", "boolean -1 12", "double 2.5 13", "array 14"}));
    EXPECT_EQ(script->Values[11].ToString(), "中文 😀 Ёж");
    EXPECT_TRUE(script->Values[14] == array);
    // Redo has moved the block back to the undo list, so the same edit can be undone again.
    EXPECT_EQ(com->UndoCount(), 1);
    EXPECT_EQ(com->RedoCount(), 0);
    // The handlers and the script hold each other through the journal; the
    // manager's end releases them.
  }
}

// The script has no manager here, so its setters remember nothing while a step is restored, and
// the counts show just what the test itself adds.
TEST(UndoAutomation, BooleansComeBackAsMinusOneAndMissingHandlers) {
  TUndoManager m;
  ComPtr<IUndoManager> com = TUndoManager::Com(&m);
  ComPtr<TComUndoScript> script = MakeComObject<TComUndoScript>(nullptr, false);
  const TVariant handler(script->Self());
  OleCallMethod(com.get(), "RememberBoolean", {handler, TVariant(5), TVariant("Флаг"), TVariant(3)});
  com->Undo(1);
  EXPECT_EQ(script->Log, QStringList{"boolean -1 3"});

  // A value step without a handler keeps nothing; an interface step fails.
  OleCallMethod(com.get(), "RememberInteger", {TVariant(ComPtr<IUnknown>()), TVariant(5), TVariant("x"), TVariant(1)});
  EXPECT_EQ(com->UndoCount(), 0);
  // The same failure is checked twice: OleCallMethod raises it as EOleException, while a bare
  // Invoke reports it through its result code and the description in the exception record.
  try {
    OleCallMethod(com.get(), "RememberUnknown",
                  {TVariant(ComPtr<IUnknown>()), handler, TVariant("x"), TVariant(1)});
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Метод UndoMethod для отката действий не задана");
  }
  TVariant result;
  TExcepInfo excep;
  TDispID id = 0;
  ASSERT_EQ(com->GetIDsOfNames("RememberUnknown", &id), S_OK);
  EXPECT_EQ(com->Invoke(id, DISPATCH_METHOD, {TVariant(ComPtr<IUnknown>()), handler, TVariant("x"), TVariant(1)},
                        &result, &excep),
            DISP_E_EXCEPTION);
  EXPECT_EQ(excep.Description, "Метод UndoMethod для отката действий не задана");
  // The refusal comes before a block is opened, so no half-made block or open bracket is left.
  EXPECT_EQ(com->UndoCount(), 0);

  // An interface value: one reference while kept, handed back on undo.
  script->Log.clear();
  // The cast picks one base as the IUnknown to be kept, since the script has several.
  com->RememberUnknown(script.get(), static_cast<IUndoRestoreMethod*>(script.get()), "Объект", 4);
  com->RememberMethod(script.get(), "Метод", 5);
  // The two steps were remembered outside a bracket and so form two blocks. The newer one is
  // undone first, which gives "method 5" before "unknown object 4".
  com->Undo(2);
  EXPECT_EQ(script->Log, (QStringList{"method 5", "unknown object 4"}));
}

TEST(UndoAutomation, BuffersAreFreedWhenDroppedAndRestoredWhenUndone) {
  TUndoManager m;
  ComPtr<IUndoManager> com = TUndoManager::Com(&m);
  ComPtr<TComUndoScript> script = MakeComObject<TComUndoScript>(nullptr, false);
  const TVariant handler(script->Self());
  OleCallMethod(com.get(), "RememberBuffer",
                {handler, TVariant::FromBytes("first"), TVariant(5), TVariant("Буфер 1"), TVariant(21)});
  // A large second block pushes the first out of a small limit.
  TUndoManager::SetMemoryLimit(&m, 1024);
  // The limit is at its minimum of 1024, and the 6000 bytes alone count for more than that. The
  // first block goes and is freed, but the second stays although it is over the limit, because the
  // newest block is not dropped.
  com->RememberBuffer(script.get(), QByteArray(6000, 'x').append("tail"), 6000, "Буфер 2", 22);
  EXPECT_EQ(com->UndoCount(), 1);
  EXPECT_EQ(script->Log, QStringList{"free first 5 21"});
  script->Log.clear();
  com->Undo(1);
  EXPECT_EQ(script->Log, QStringList{"buffer <6000 bytes> 6000 22"});
  // Undo has already removed the block, and the script remembered nothing for a redo, so Clear
  // finds no buffer to free.
  com->Clear();
  EXPECT_EQ(script->Log, QStringList{"buffer <6000 bytes> 6000 22"}) << "an undone buffer is never freed";
  // More bytes than given, or a negative size, is refused.
  EXPECT_THROW(com->RememberBuffer(script.get(), "ab", 3, "x", 1), EUndoException);
  EXPECT_THROW(com->RememberBuffer(script.get(), "ab", -1, "x", 1), EUndoException);
  EXPECT_EQ(com->UndoCount(), 0);
}

TEST(UndoAutomation, AWrapperOutlivingItsManagerAnswersNeutrally) {
  // Declared outside the inner scope so that the twin is still held when the manager is destroyed.
  ComPtr<IUndoManager> com;
  {
    TUndoManager m;
    com = TUndoManager::Com(&m);
    // A minute of lifetime keeps the mark from running out while the test is running.
    OleCallMethod(com.get(), "Mark", {TVariant("перенос"), TVariant(60000)});
    EXPECT_EQ(OleCallMethod(com.get(), "IsMarked", {TVariant("перенос")}).ToWordBool(), -1);
    EXPECT_FALSE(com->IsMarked("другой"));
    OleSetProperty(com.get(), "GroupActions", TVariant(true));
    EXPECT_TRUE(TUndoManager::GroupActions(&m));
    EXPECT_TRUE(com->Enabled());
  }
  EXPECT_EQ(TUndoManager::Com(nullptr).get(), nullptr);
  // Every member succeeds with False, 0 or an empty text.
  EXPECT_FALSE(com->CanUndo());
  EXPECT_FALSE(com->CanRedo());
  EXPECT_FALSE(com->Enabled());
  EXPECT_EQ(com->UndoCount(), 0);
  EXPECT_EQ(com->UndoCaption(0), QString());
  // With a live manager and an empty journal this call would throw. Without a manager it has to
  // pass quietly.
  com->Undo(1);
  com->Start("x", nullptr, 0);
  com->Finish(ufmCommit, nullptr, 0);
  const TVariant canUndo = OleCallMethod(com.get(), "CanUndo");
  EXPECT_EQ(canUndo.VarType(), varBoolean);
  EXPECT_FALSE(canUndo.ToBoolean());
  EXPECT_EQ(OleGetProperty(com.get(), "RedoCount").ToInteger(), 0);
  EXPECT_EQ(OleGetProperty(com.get(), "RedoCaption", {TVariant(3)}).ToString(), QString());
  EXPECT_FALSE(OleCallMethod(com.get(), "IsMarked", {TVariant("перенос")}).ToBoolean());

  // A wrapper released first leaves its manager to make a new one.
  TUndoManager m;
  // The temporary pointer is the twin's single reference, so the twin is gone at the end of this
  // statement. The plain pointer just tells that the cast succeeded and must not be followed.
  TCUndoManager* first = dynamic_cast<TCUndoManager*>(TUndoManager::Com(&m).get());
  ASSERT_TRUE(first);
  ComPtr<IUndoManager> second = TUndoManager::Com(&m);
  EXPECT_EQ(dynamic_cast<TCUndoManager*>(second.get())->UndoManager(), &m);
}

TEST(UndoAutomation, TheTableFollowsTheInterfaceInSlotOrder) {
  const TDispatchTable& table = InterfaceDispatchTable<TCUndoManager, IUndoManager>();
  // Enabled and GroupActions stand here twice because reading and writing take a slot each.
  const char* names[] = {"Start",      "Finish",      "RememberMethod", "Clear",          "RememberBuffer",
                         "RememberArray", "RememberBoolean", "RememberInteger", "RememberDouble", "RememberString",
                         "RememberUnknown", "CanUndo", "Undo", "CanRedo", "Redo", "IsRestoring", "UndoCount",
                         "UndoCaption", "RedoCount", "RedoCaption", "Enabled", "Enabled", "GroupActions",
                         "GroupActions", "Mark", "IsMarked"};
  // This must stop the test on a mismatch, as the loop indexes both arrays by the same count.
  ASSERT_EQ(std::size(IUndoManager::DispatchSlots), std::size(names));
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(QLatin1String(IUndoManager::DispatchSlots[i].Name), QLatin1String(names[i]));
    EXPECT_TRUE(table.Find(QLatin1String(names[i])));
  }
}

}  // namespace
}  // namespace tavex
