/*
 * Drives change reporting in TCompositionComponent and TCompositionUpdatableObject and checks who
 * hears what, how often and in which order. Changed gathers kinds in a set; outside an update, or
 * at the outermost EndUpdate, the set passes through ProcessChanges and then goes to the owner and
 * the observers. Small helpers stand at the receiving ends and append each report to a vector, so
 * a test can compare both the number of reports and their contents. Further tests cover the
 * journal taken from the owner, the log entry for observers left behind, and the state after a
 * failure.
 */
#include "framework/compositions/composition_base.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

#include "core/log/log.h"
#include "platform/system/environment.h"

namespace tavex {
namespace composition_base_test {

// A document with observers that records what each heard.
struct TRecorder {
  // One entry per report, so the size counts calls while an entry holds the kinds of one call.
  std::vector<TCompositionChanges> Heard;
  void Changed(TCompositionComponent* Sender, TCompositionChanges Changes) {
    (void)Sender;
    Heard.push_back(Changes);
  }
  // Builds a fresh event value on each call. Unadvise still finds the registration because events
  // match by object and method, not by the event instance.
  TCompositionComponentChangedEvent Event() { return TCompositionComponentChangedEvent::Of<TRecorder, &TRecorder::Changed>(this); }
};

// Lets a test change the ProcessChanges step at run time. With OnProcess empty, the set goes on as
// it was gathered.
class TTestComponent : public TCompositionComponent {
 public:
  std::function<void(TCompositionChanges&)> OnProcess;
  void ProcessChanges(TCompositionChanges& Changes) override {
    if (OnProcess) OnProcess(Changes);
  }
};

// An owner that lives on the test's stack: AddRef and Release answer a constant 1 and free
// nothing, so its lifetime is that of the local variable.
class TOwnerSinkOfComponent : public ICompositionComponentEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return &Manager; }
  void ComponentChanged(TCompositionComponent*, TCompositionChanges Changes) override { Heard.push_back(Changes); }

  TUndoManager Manager;
  std::vector<TCompositionChanges> Heard;
};

TEST(CompositionComponent, ChangesOutsideAnUpdateAreReportedEachInsideOnceTogether) {
  TTestComponent doc;
  TRecorder rec;
  doc.Advise(rec.Event());

  doc.Changed({ccObject});
  doc.Changed({ccObject});
  ASSERT_EQ(rec.Heard.size(), 2u);
  EXPECT_EQ(rec.Heard[0], TCompositionChanges({ccObject}));

  rec.Heard.clear();
  // Two nested levels: the inner EndUpdate only closes its own level, and the kinds gathered so
  // far stay pending until the outer one.
  doc.BeginUpdate(QStringLiteral("Правка"));
  doc.BeginUpdate(QStringLiteral("Вложенная"));
  doc.Changed({ccObject});
  doc.Changed({ccLayer});
  doc.EndUpdate();
  EXPECT_TRUE(rec.Heard.empty()) << "the inner EndUpdate reports nothing";
  doc.Changed({ccObject});
  doc.EndUpdate();
  ASSERT_EQ(rec.Heard.size(), 1u);
  // Three Changed calls went in, ccObject twice and ccLayer once. The pending kinds form a set, so
  // the repeat leaves no trace in the single report.
  EXPECT_EQ(rec.Heard[0], TCompositionChanges({ccObject, ccLayer}));
  EXPECT_TRUE(doc.Changes().Empty());
  // The recorder is declared after the document and so is destroyed first; it has to be taken off
  // the list while both exist.
  doc.Unadvise(rec.Event());
}

TEST(CompositionComponent, ObserversAreKeptOnceInOrderAndRemovedByIdentity) {
  TTestComponent doc;
  TRecorder a;
  std::vector<char> order;
  struct TTagged {
    std::vector<char>* Order;
    char Tag;
    void Changed(TCompositionComponent*, TCompositionChanges) { Order->push_back(Tag); }
  } ta{&order, 'a'}, tb{&order, 'b'}, tc{&order, 'c'};
  auto ev = [](TTagged& t) { return TCompositionComponentChangedEvent::Of<TTagged, &TTagged::Changed>(&t); };

  doc.Advise(ev(ta));
  doc.Advise(ev(tb));
  // A second registration of the same observer is ignored, as is the empty event below: five
  // Advise calls leave three observers.
  doc.Advise(ev(ta));
  doc.Advise(ev(tc));
  doc.Advise({});
  EXPECT_EQ(doc.ObserverCount(), 3);

  doc.Unadvise(a.Event());  // never registered
  doc.Unadvise({});
  EXPECT_EQ(doc.ObserverCount(), 3);

  doc.Unadvise(ev(tb));
  doc.Changed({ccPage});
  // A duplicate entry for ta would show here as a, a, c.
  EXPECT_EQ(order, (std::vector<char>{'a', 'c'}));

  // The same code with other data is another observer.
  doc.Unadvise(ev(ta));
  doc.Unadvise(ev(tc));
  EXPECT_EQ(doc.ObserverCount(), 0);
}

TEST(CompositionComponent, AThrowingObserverDoesNotStopTheOthers) {
  TTestComponent doc;
  struct TThrower {
    int Calls = 0;
    void Changed(TCompositionComponent*, TCompositionChanges) {
      ++Calls;
      throw std::runtime_error("observer failed");
    }
  } thrower;
  TRecorder after;
  // The thrower is registered ahead of the recorder, so a report in the recorder proves that the
  // round went on after the exception.
  doc.Advise(TCompositionComponentChangedEvent::Of<TThrower, &TThrower::Changed>(&thrower));
  doc.Advise(after.Event());

  // An observer's exception stays inside Changed, unlike one thrown by ProcessChanges, which
  // reaches the caller.
  EXPECT_NO_THROW(doc.Changed({ccDocument}));
  EXPECT_EQ(thrower.Calls, 1);
  ASSERT_EQ(after.Heard.size(), 1u);
  EXPECT_EQ(after.Heard[0], TCompositionChanges({ccDocument}));
  // The pending set is emptied even though an observer threw; otherwise ccDocument would turn up
  // again in the next report.
  EXPECT_TRUE(doc.Changes().Empty());

  doc.Unadvise(TCompositionComponentChangedEvent::Of<TThrower, &TThrower::Changed>(&thrower));
  doc.Unadvise(after.Event());
}

TEST(CompositionComponent, ProcessChangesMayEditSuppressOrFailTheReport) {
  TTestComponent doc;
  TOwnerSinkOfComponent owner;
  doc.SetOwnerEvents(&owner);
  TRecorder rec;
  doc.Advise(rec.Event());

  // Kinds added by the class reach owner and observers alike.
  doc.OnProcess = [](TCompositionChanges& c) {
    // The set is passed by reference, so the edit is what gets reported: {ccObject} goes in and
    // {ccObject, ccPage} comes out.
    if (c.Contains(ccObject)) c.Include(ccPage);
  };
  doc.Changed({ccObject});
  ASSERT_EQ(owner.Heard.size(), 1u);
  EXPECT_EQ(owner.Heard[0], TCompositionChanges({ccObject, ccPage}));
  // Compares the whole histories, so a report missing or doubled on one side fails as well as a
  // differing set.
  EXPECT_EQ(rec.Heard, owner.Heard);

  // An emptied set is not reported at all.
  doc.OnProcess = [](TCompositionChanges& c) { c = {}; };
  doc.Changed({ccSelection});
  EXPECT_EQ(owner.Heard.size(), 1u);
  EXPECT_EQ(rec.Heard.size(), 1u);

  // A failure propagates, and the next change starts from an empty set.
  doc.OnProcess = [](TCompositionChanges&) { throw ECompositionError(QStringLiteral("сбой")); };
  EXPECT_THROW(doc.Changed({ccSnap}), ECompositionError);
  EXPECT_TRUE(doc.Changes().Empty());
  // The throwing hook must go first, or the next Changed would fail again. The report after it
  // holds ccFileName alone, which shows that ccSnap was dropped.
  doc.OnProcess = nullptr;
  doc.Changed({ccFileName});
  EXPECT_EQ(rec.Heard.back(), TCompositionChanges({ccFileName}));

  doc.Unadvise(rec.Event());
}

TEST(CompositionComponent, JournalComesFromTheOwnerAndOwnedObjectsReportAsObjectChanges) {
  TTestComponent doc;
  EXPECT_EQ(doc.GetUndoManager(), nullptr);
  TOwnerSinkOfComponent owner;
  doc.SetOwnerEvents(&owner);
  EXPECT_EQ(doc.GetUndoManager(), &owner.Manager);

  // An owned object on the component's sink shares its journal and any
  // change of it is a change of the document's object.
  TOwnedObject bookmark(doc.ChildEvents());
  EXPECT_EQ(bookmark.GetUndoManager(), &owner.Manager);
  // Owned objects report a plain bit mask, here with only the ccSelection bit set. The component's
  // child sink does not pass that kind on: the owner hears ccObject instead.
  bookmark.Changed(1u << ccSelection);
  ASSERT_EQ(owner.Heard.size(), 1u);
  EXPECT_EQ(owner.Heard[0], TCompositionChanges({ccObject}));
}

TEST(CompositionComponent, ObserversLeftAtDestructionAreReportedToTheDeveloper) {
  // Declared first so that it is destroyed last: the QFile below is closed before the directory is
  // removed.
  QTemporaryDir dir(QDir(CacheFolder()).filePath(QStringLiteral("observers-XXXXXX")));
  const QString file = dir.filePath(QStringLiteral("debug.log"));
  // Log precision and file name outlive the test, so both are remembered here and put back
  // afterwards.
  const TLogPrecision savedPrecision = LogPrecision();
  const QString savedName = LogDirectFileName();
  SetLogPrecision(lpMain);
  SetLogDirectFileName(file);
  {
    // The inner block ends the document's life while the log still goes to the test's file. Two
    // observers are left registered on purpose, which gives the 2 in the expected text.
    TTestComponent doc;
    TRecorder a, b;
    doc.Advise(a.Event());
    doc.Advise(b.Event());
  }
  // Restored before the first assertion, because a failing ASSERT_TRUE leaves the function at once
  // and would skip it.
  SetLogPrecision(savedPrecision);
  SetLogDirectFileName(savedName);

  QFile log(file);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  EXPECT_TRUE(text.contains("Internal observable error: ClassName = \"tavex::composition_base_test::TTestComponent\", "
                            "Length(FObservers) = 2"))
      << text.toStdString();
}

// A layer-like object that reports up to a parent of the same kind.
class TTestNode : public TCompositionUpdatableObject {
 public:
  // AsChild picks the parent's sink that NotifyOwner uses: ChildEvents when true, ObjectEvents
  // when false. It has no effect without a parent.
  explicit TTestNode(TTestNode* AParent = nullptr, bool AsChild = true) : FParent(AParent), FAsChild(AsChild) {}
  // The request climbs to the topmost node, so one journal serves the tree and the Manager of a
  // node with a parent is not handed out.
  TUndoManager* GetUndoManager() override { return FParent ? FParent->GetUndoManager() : &Manager; }
  void NotifyOwner() override {
    // Stored before the parent is told, so each node keeps its own view of the change whatever the
    // sink makes of it.
    Reports.push_back(Changes());
    if (FParent) {
      IObjectEvents* sink = FAsChild ? FParent->ChildEvents() : FParent->ObjectEvents();
      sink->ObjectChanged(this, Changes().Bits());
    }
  }
  void ProcessChanges(TCompositionChanges& Changes) override {
    if (OnProcess) OnProcess(Changes);
  }

  TUndoManager Manager;
  std::vector<TCompositionChanges> Reports;
  std::function<void(TCompositionChanges&)> OnProcess;

 private:
  TTestNode* FParent;
  bool FAsChild;
};

TEST(CompositionUpdatableObject, ChangesTravelUpThroughTheTwoSinks) {
  TTestNode root;
  TTestNode viaChild(&root, true);
  TTestNode viaObject(&root, false);

  viaChild.Changed({ccLayerVisible, ccSnap});
  ASSERT_EQ(root.Reports.size(), 1u);
  // The child sink reduces {ccLayerVisible, ccSnap} to {ccObject}; the object sink, tested next,
  // passes both kinds through unchanged.
  EXPECT_EQ(root.Reports[0], TCompositionChanges({ccObject}));

  viaObject.Changed({ccLayerVisible, ccSnap});
  ASSERT_EQ(root.Reports.size(), 2u);
  EXPECT_EQ(root.Reports[1], TCompositionChanges({ccLayerVisible, ccSnap}));

  // The sinks hand out the owner's journal.
  EXPECT_EQ(viaChild.ChildEvents()->GetUndoManager(), &root.Manager);
  EXPECT_EQ(root.ObjectEvents()->GetUndoManager(), &root.Manager);
}

TEST(CompositionUpdatableObject, AnUpdateGathersTheKindsAndALockDoesNotHoldThemBack) {
  TTestNode node;
  node.BeginUpdate(QStringLiteral("Изменение слоя"));
  node.Changed({ccObject});
  node.Changed({ccObject});
  node.Changed({ccLayer});
  EXPECT_TRUE(node.Reports.empty());
  node.EndUpdate();
  ASSERT_EQ(node.Reports.size(), 1u);
  EXPECT_EQ(node.Reports[0], TCompositionChanges({ccObject, ccLayer}));

  node.LockNotifications();
  node.Changed({ccSelection});
  node.UnlockNotifications();
  // The count is read only after the unlock, so this pins that the locked change is reported
  // exactly once, not at which of the calls it happens.
  ASSERT_EQ(node.Reports.size(), 2u);
  EXPECT_EQ(node.Reports[1], TCompositionChanges({ccSelection}));

  // Removing the only kind leaves an empty set, which stops the report: the count stays at 2.
  node.OnProcess = [](TCompositionChanges& c) { c.Exclude(ccSelection); };
  node.Changed({ccSelection});
  EXPECT_EQ(node.Reports.size(), 2u) << "an emptied set is not reported";
  EXPECT_TRUE(node.Changes().Empty());

  node.OnProcess = [](TCompositionChanges&) { throw ECompositionCacheError(QStringLiteral("кэш")); };
  // Throws the cache error but expects the base class; EXPECT_THROW accepts derived exceptions, so
  // the line also depends on that inheritance.
  EXPECT_THROW(node.Changed({ccObject}), ECompositionError);
  EXPECT_TRUE(node.Changes().Empty());
}

TEST(CompositionUpdatableObject, AnObjectBeingDestroyedReportsNothing) {
  TTestNode node;
  // Called by hand on a node that still exists, so its Reports can be read afterwards.
  node.BeforeDestruction();
  node.Changed({ccObject});
  EXPECT_TRUE(node.Reports.empty());
}

}  // namespace composition_base_test
}  // namespace tavex
