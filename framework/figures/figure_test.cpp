/*
 * Exercises the figure base class and the registry of its GUI companions through what can be seen
 * from outside: the change sets that reach a sink, the bits of the flag word, the bytes in a
 * stream and the entries of an undo journal. The FigureTest cases start from a fresh rectangle
 * figure wired to a recording sink, so a case can compare the list of reports after a call. The
 * registry cases work on process-wide state, and none of them takes its registrations back.
 */
#include "framework/figures/figure.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <tuple>

#include "controls/properties/property_ids.h"
#include "framework/figures/figure_test_support.h"
#include "testing/printers.h"

namespace tavex {
namespace {

using namespace figuretest;

// Sink stands before Figure because members are built in order of declaration and destroyed in
// reverse: the figure is given the sink's address when it is built, and the sink outlives it.
class FigureTest : public ::testing::Test {
 protected:
  TRecordingEvents Sink;
  TRectFigure Figure{&Sink};
};

TEST_F(FigureTest, NestedUpdatesReportTheUnionOnceAtTheOutermostEnd) {
  Figure.SetVisible(true);  // unchanged: nothing
  EXPECT_TRUE(Sink.Reports.empty());

  Figure.BeginUpdate("Внешнее");
  Figure.SetVisible(false);
  Figure.BeginUpdate("Внутреннее");
  Figure.SetSelected(true);
  Figure.SetReadOnly(true);
  Figure.EndUpdate();
  EXPECT_TRUE(Sink.Reports.empty()) << "the inner EndUpdate reports nothing";
  Figure.EndUpdate();
  ASSERT_EQ(Sink.Reports.size(), 1u);
  EXPECT_EQ(Sink.Reports[0], TFigureChanges({fctVisible, fctSelected, fctReadOnly}));
  // The three top bits hold the three states set above. Visibility is kept inverted, so hiding the
  // figure sets a bit.
  EXPECT_EQ(Figure.Flags() & 0xE0000000u, 0xE0000000u);

  // Outside an update each change is reported at once, alone.
  Sink.Reports.clear();
  // The figure is still read-only here, and its visibility can be changed all the same.
  Figure.SetVisible(true);
  ASSERT_EQ(Sink.Reports.size(), 1u);
  EXPECT_EQ(Sink.Reports[0], TFigureChanges({fctVisible}));
}

TEST_F(FigureTest, ChangesWhileLockedAreAppliedAndDropped) {
  Figure.ValidateCache(TFigure::kCacheBounds);
  Figure.LockNotifications();
  // The rectangle must differ from the default (0, 0, 1, 1), or SetRect returns early and nothing
  // is tested.
  Figure.SetRect(ModelRect(5, 5, 6, 6));
  EXPECT_FALSE(Figure.IsCacheValid(TFigure::kCacheBounds)) << "the caches still follow the change";
  Figure.UnlockNotifications();
  EXPECT_TRUE(Sink.Reports.empty());
  EXPECT_TRUE(Figure.Changes().Empty());
  Figure.SetVisible(false);
  ASSERT_EQ(Sink.Reports.size(), 1u);
  EXPECT_EQ(Sink.Reports[0], TFigureChanges({fctVisible})) << "nothing of the locked change was kept";
}

TEST_F(FigureTest, ChangeKindsDropTheirCacheBitsOnly) {
  struct Case {
    TFiguresChangeType Kind;
    std::vector<int> Dropped;
  };
  // Cache indexes expected to fall for each kind: a change in the plane costs caches 0 and 3,
  // while look and selection cost none.
  const Case cases[] = {{fctXY, {0, 3}}, {fctZ, {1}}, {fctM, {2}}, {fctLook, {}}, {fctSelected, {}}};
  for (const Case& c : cases) {
    // The previous case dropped some caches, so all eight are made valid again before the next
    // kind is tried.
    for (int i = 0; i < 8; ++i) Figure.ValidateCache(i);
    EXPECT_EQ(Figure.Flags() & 0xFFu, 0xFFu);
    Figure.Changed({c.Kind});
    for (int i = 0; i < 8; ++i) {
      const bool dropped = std::find(c.Dropped.begin(), c.Dropped.end(), i) != c.Dropped.end();
      EXPECT_EQ(Figure.IsCacheValid(i), !dropped) << "kind " << int(c.Kind) << " cache " << i;
    }
  }
  // Index 0 is bit 7, index 7 is bit 0.
  for (int i = 0; i < 8; ++i) Figure.InvalidateCache(i);
  Figure.ValidateCache(0);
  // Cache i is bit 7 - i, so cache 0 alone gives 1 << 7 = 0x80.
  EXPECT_EQ(Figure.Flags() & 0xFFu, 0x80u);
}

TEST_F(FigureTest, StreamRoundTripTakesOnlyVisibility) {
  TRectFigure source(nullptr);
  source.SetSelected(true);
  source.SetVisible(false);
  source.SetShadowVisible(true);
  source.SetMarkedForDeletion(true);
  // Cache and selection bits are set on purpose: the whole flag word is written, and loading must
  // then ignore all of it but the hidden bit.
  source.ValidateCache(4);
  source.SetReadOnly(true);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // The qualified call bypasses the rectangle's override, which would add its own version and
  // coordinates. What remains is a 4-byte version and 4 bytes of flags.
  source.TFigure::SaveToStream(buffer);
  const QByteArray bytes = buffer.data();
  ASSERT_EQ(bytes.size(), 8);
  EXPECT_EQ(bytes.left(4), QByteArray::fromHex("01000000"));
  uint32_t flags;
  std::memcpy(&flags, bytes.constData() + 4, 4);
  EXPECT_EQ(flags, source.Flags());

  TRectFigure target(nullptr);
  target.ValidateCache(1);
  const uint32_t before = target.Flags();
  buffer.seek(0);
  target.TFigure::LoadFromStream(buffer);
  EXPECT_FALSE(target.Visible());
  // The valid cache bit of the target survives, and the source's selected, shadow, deletion and
  // read-only bits do not come over.
  EXPECT_EQ(target.Flags(), before | TFigure::kHidden);

  // A read-only figure refuses before reading anything.
  TRectFigure locked(nullptr);
  locked.SetReadOnly(true);
  buffer.seek(0);
  // The inner try checks the message and rethrows, so that EXPECT_THROW can still check the type.
  EXPECT_THROW(
      {
        try {
          locked.TFigure::LoadFromStream(buffer);
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), QStringLiteral("Фигура защищена от изменений"));
          throw;
        }
      },
      Exception);
  EXPECT_EQ(buffer.pos(), 0);

  // A newer version names the figure.
  QBuffer newer;
  newer.open(QIODevice::ReadWrite);
  // Version 2 is above the version 1 written by the current code; the zero after it takes the
  // place of the flags.
  StreamWriteVersion(newer, 2);
  StreamWriteCardinal(newer, 0);
  newer.seek(0);
  try {
    target.TFigure::LoadFromStream(newer);
    // Without this line a load that raised nothing would pass unnoticed.
    ADD_FAILURE() << "no EVersionMismatch";
  } catch (const EVersionMismatch& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("[фигура]"))) << e.Message().toStdString();
  }
}

TEST_F(FigureTest, RememberedStateComesBackAndNilIsRefused) {
  Figure.SetRect(ModelRect(1, 2, 3, 4));
  auto state = Figure.RememberState();
  Figure.SetVisible(false);
  Figure.SetRect(ModelRect(7, 7, 8, 8));
  // The state is handed over by move, so it serves for one restore. It brings back the flag and
  // the rectangle together.
  Figure.RestoreState(std::move(state));
  EXPECT_TRUE(Figure.Visible());
  EXPECT_TRUE(SameModelRects(Figure.Rect(), ModelRect(1, 2, 3, 4)));
  EXPECT_THROW(Figure.RestoreState(nullptr), Exception);
}

TEST_F(FigureTest, TransformationsAndTheirReadOnlyCheck) {
  Figure.SetRect(ModelRect(0, 0, 1, 1));
  Figure.MoveDelta(2, 3);
  EXPECT_TRUE(SameModelRects(Figure.Rect(), ModelRect(2, 3, 3, 4)));
  // X runs from 2 * 2 = 4 to 2 * 3 = 6, Y from 2 * 3 + 1 = 7 to 2 * 4 + 1 = 9.
  Figure.TransformCoordinates(2, 0, 0, 0, 2, 1);  // X' = 2X, Y' = 2Y + 1
  EXPECT_TRUE(SameModelRects(Figure.Rect(), ModelRect(4, 7, 6, 9)));
  Figure.SetReadOnly(true);
  EXPECT_THROW(Figure.MoveDelta(1, 1), Exception);
  EXPECT_TRUE(SameModelRects(Figure.Rect(), ModelRect(4, 7, 6, 9)));
  // No transformator, or one without steps: nothing happens.
  Figure.ModelToFlat(nullptr);
  // The figure is read-only at this point, so a null transformator must return without the
  // exception that MoveDelta raises.
  Figure.FlatToModel(nullptr);
}

TEST_F(FigureTest, DefaultsOfTheVirtualInterface) {
  TFigure& base = Figure;
  TModelPoint p{1, 1};
  // The qualified call reaches the base version, since the rectangle overrides it with a real
  // distance. The huge value makes such a figure lose any search for the nearest one.
  EXPECT_EQ(base.TFigure::DistanceTo(p, 0), 1.7e308);
  EXPECT_EQ(base.GetCaption(), QStringLiteral("Фигура"));
  EXPECT_EQ(base.GetAdjustPointCount(), 0);
  // Index 3 is out of range for a count of 0; the answer is a hidden point and not an exception.
  const TAdjustPoint a = base.GetAdjustPoint(3, nullptr);
  EXPECT_EQ(a.PointType, atHidden);
  EXPECT_FALSE(a.Selectable);
  EXPECT_EQ(base.GetAdjustPointCursor(0, nullptr), 104);
  EXPECT_EQ(base.GetContactCount(), 0);
  TIntegerPack empty;
  EXPECT_FALSE(base.DeleteAdjustPoints(&empty));
  EXPECT_FALSE(base.DeleteAdjustPoints(static_cast<const TIntegerPack*>(nullptr)));
  // The figure answers as a sink and a provider, not as a base's sink.
  void* obj = nullptr;
  EXPECT_EQ(base.QueryInterface(IFigureEvents::IID, &obj), S_OK);
  EXPECT_EQ(base.QueryInterface(IFigureSetProvider::IID, &obj), S_OK);
  EXPECT_EQ(base.QueryInterface(IFigureBaseEvents::IID, &obj), E_NOINTERFACE);
  EXPECT_NE(IFigureBaseEvents::IID, IFigureEvents::IID);
  EXPECT_EQ(base.FigureSet(), nullptr) << "a sink that is no set";
}

TEST_F(FigureTest, MemoryCountsTheCompanionsThatExist) {
  EXPECT_EQ(Figure.Memory(), sizeof(TRectFigure));
  // Called for its side effect: the companion is created on first request, and from then on its
  // size is counted too.
  Figure.Gui();
  EXPECT_EQ(Figure.Memory(), sizeof(TRectFigure) + sizeof(TFigureGui));
}

TEST_F(FigureTest, SubordinateFiguresReportThroughTheirOwner) {
  TRectFigure part(&Figure);
  // The report goes from the part to Figure, which is its sink, and from there to Sink with the
  // kind unchanged.
  part.SetSelected(true);
  ASSERT_EQ(Sink.Reports.size(), 1u);
  EXPECT_EQ(Sink.Reports[0], TFigureChanges({fctSelected}));
  EXPECT_EQ(part.FigureSet(), nullptr) << "a figure as sink is no set";
}

TEST_F(FigureTest, ShadowIsJournalledAndAssignChecksTheClass) {
  TUndoManager manager;
  Sink.Manager = &manager;
  Figure.SetShadowVisible(true);
  // One setter call makes exactly one journal entry, which Undo and Redo then walk back and forth.
  EXPECT_EQ(TUndoManager::UndoCount(&manager), 1);
  TUndoManager::Undo(&manager);
  EXPECT_FALSE(Figure.ShadowVisible());
  TUndoManager::Redo(&manager);
  EXPECT_TRUE(Figure.ShadowVisible());

  // TSquareFigure descends from TRectFigure and is still refused, so Assign wants more than a
  // common ancestor.
  TSquareFigure other(nullptr);
  EXPECT_THROW(Figure.Assign(&other), Exception);
  Figure.Assign(nullptr);
  TRectFigure source(nullptr);
  source.SetRect(ModelRect(3, 3, 9, 9));
  Figure.Assign(&source);
  EXPECT_TRUE(SameModelRects(Figure.Rect(), ModelRect(3, 3, 9, 9)));
  // Clone and CloneEmpty return plain pointers that the caller owns, hence the unique_ptr around
  // both.
  std::unique_ptr<TFigure> copy(source.Clone(false));
  EXPECT_EQ(copy->ClassType(), &TRectFigure::ClassInfo);
  EXPECT_TRUE(SameModelRects(copy->Bounds(), ModelRect(3, 3, 9, 9)));
  std::unique_ptr<TFigure> empty(source.CloneEmpty(nullptr));
  EXPECT_EQ(empty->Events(), nullptr);
  EXPECT_EQ(empty->Index(), -1);
}

TEST_F(FigureTest, DeleteWithoutSetFreesTheFigure) {
  // The fixture's own figure is alive as well, so the count is compared with its earlier value and
  // not with zero.
  const int live = TRectFigure::Live;
  TFigure::Delete(new TRectFigure(nullptr));
  TFigure::Delete(nullptr);
  EXPECT_EQ(TRectFigure::Live, live);
}

// ---------------------------------------------------------------------------
// GUI registry

TEST(FigureGuiRegistry, RegistrationsPassDownTheAncestry) {
  // Holds only while nothing is registered yet for TRectFigure or its ancestors in this process.
  EXPECT_EQ(FindFigureGuiClass(&TRectFigure::ClassInfo), &TFigureGui::ClassInfo);
  // A null on either side registers nothing, as the unchanged answer below shows.
  RegisterFigureGui(nullptr, &TRectFigureGui::ClassInfo);
  RegisterFigureGui(&TRectFigure::ClassInfo, nullptr);
  EXPECT_EQ(FindFigureGuiClass(&TRectFigure::ClassInfo), &TFigureGui::ClassInfo);

  RegisterFigureGui(&TRectFigure::ClassInfo, &TRectFigureGui::ClassInfo);
  RegisterFigureGui(&TRectFigure::ClassInfo, &TFigureGui::ClassInfo);  // the first wins
  EXPECT_EQ(FindFigureGuiClass(&TRectFigure::ClassInfo), &TRectFigureGui::ClassInfo);
  // The square has no entry of its own and takes that of its parent. The lookup climbs towards the
  // ancestors, so TFigure below does not get the rectangle's entry.
  EXPECT_EQ(FindFigureGuiClass(&TSquareFigure::ClassInfo), &TRectFigureGui::ClassInfo);
  EXPECT_EQ(FindFigureGuiClass(&TFigure::ClassInfo), &TFigureGui::ClassInfo);

  // A class record outside the figure tree, even one whose parent is registered.
  static const TFigureClassInfo stranger{"TStranger", nullptr, 8, nullptr};
  static const TFigureClassInfo strangerChild{"TStrangerChild", &stranger, 8, nullptr};
  RegisterFigureGui(&stranger, &TRectFigureGui::ClassInfo);
  EXPECT_EQ(FindFigureGuiClass(&strangerChild), &TFigureGui::ClassInfo);
  EXPECT_EQ(FindFigureGuiClass(nullptr), &TFigureGui::ClassInfo);

  TSquareFigure square(nullptr);
  EXPECT_EQ(square.Gui()->ClassType(), &TRectFigureGui::ClassInfo);
  EXPECT_EQ(square.Gui()->Figure(), &square);
  EXPECT_EQ(square.Gui()->GetVerbCount(), 2);
}

TEST(FigureGuiRegistry, PlainGuiAndItsHelpers) {
  TRectFigure figure(nullptr);
  TFigureGui gui(&figure);
  EXPECT_EQ(gui.GetVerbCount(), 0);
  TModelPoint at{1, 2};
  const TMenuVerb verb = gui.GetVerb(0, at, nullptr);
  EXPECT_TRUE(verb.Visible);
  EXPECT_TRUE(verb.Caption.isEmpty());
  EXPECT_EQ(verb.ImageIndex, -1);
  EXPECT_FALSE(verb.Checked || verb.Default || verb.Disabled || verb.RadioItem);

  std::vector<bool> tracking;
  gui.NotifyTracking(true);  // no hook: nothing
  // The hook is global and holds a reference to the local vector, so it must be cleared before the
  // test ends.
  FigureGuiTrackingHook() = [&](bool Active) { tracking.push_back(Active); };
  gui.NotifyTracking(true);
  gui.NotifyTracking(false);
  FigureGuiTrackingHook() = nullptr;
  EXPECT_EQ(tracking, (std::vector<bool>{true, false}));

  gui.BeginUpdate(QStringLiteral("Правка"));
  figure.SetVisible(false);
  // The update opened through the companion is the figure's own, which is why the figure reports
  // that it is updating.
  EXPECT_TRUE(figure.IsUpdating());
  gui.EndUpdate();
  EXPECT_FALSE(figure.IsUpdating());
}

TEST(FigureGuiRegistry, PropertyIdBlockIsConsecutiveAndDrawnFirst) {
  const int32_t first = FigurePropertyId(0);
  for (int32_t i = 1; i < FigurePropertyIdCount; ++i) EXPECT_EQ(FigurePropertyId(i), first + i);
  // A freshly drawn id lies above the whole block, which shows that the block was taken first and
  // that later ids cannot fall into it.
  EXPECT_GT(NewPropertyId(), FigurePropertyId(FigurePropertyIdCount - 1));
  // Valid indexes run from 0 to FigurePropertyIdCount - 1; the first value past each end must
  // throw.
  EXPECT_THROW(FigurePropertyId(FigurePropertyIdCount), Exception);
  EXPECT_THROW(FigurePropertyId(-1), Exception);
}

}  // namespace
}  // namespace tavex
