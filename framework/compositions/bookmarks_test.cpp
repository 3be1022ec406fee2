/*
 * Checks the bookmark list and the standard scales against a fake map window and a fake owner. The
 * window hands out a view and records the zoom asked of it, while the owner supplies a journal
 * that can be switched off and counts the change reports. The list tests cover naming and Ids,
 * undo and redo, navigation and the stored form, including older item names, inflated counts and
 * the old binary record. In the stream tests a directory must be closed as often as it was opened,
 * and the root is reopened before reading.
 */
#include "framework/compositions/bookmarks.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

#include "framework/compositions/composition.h"
#include "controls/properties/value_text.h"
#include "framework/compositions/composition_base.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_old.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"
#include "platform/system/exception.h"

namespace tavex {
namespace bookmarks_test {

// A map window reduced to its view and the last zoom asked of it.
class TTestView : public ICompositionContainer {
 public:
  TColor Color() const override { return 0; }
  void SetColor(TColor) override {}
  void UpdateBlockExtent() override {}
  void RefreshContent(bool, bool) override {}
  void Invalidate() override {}
  TFlatPoint VisibleFlatCenter() const override { return Center; }
  TFlatRect VisibleFlatExtent() const override { return {}; }
  double ViewScale() const override { return Scale; }
  double ScaleXY() const override { return StretchY; }
  // Records the request but leaves Center and Scale alone, so asking for a zoom does not alter the
  // view this window hands out.
  void ZoomToPoint(double AScale, double AScaleXY, TFlatPoint& AFlatPoint, TAnimationSpeed Animate) override {
    ++Zooms;
    LastScale = AScale;
    LastScaleXY = AScaleXY;
    LastCenter = AFlatPoint;
    LastAnimate = Animate;
  }

  // The four numbers differ from one another and from the defaults of a bookmark, so a mixed-up or
  // forgotten field shows.
  TFlatPoint Center{100, 200};
  double Scale = 0.5;
  double StretchY = 1.25;
  int Zooms = 0;
  double LastScale = 0, LastScaleXY = 0;
  TFlatPoint LastCenter{0, 0};
  TAnimationSpeed LastAnimate = asNone;
};

// The composition's side of the list: its journal and the changes heard.
class TTestOwner : public IObjectEvents {
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // A constant count: the owner lives on the test's stack and must not be freed by a release.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  // Null switches the list to its path without undo, where removed bookmarks are freed at once.
  TUndoManager* GetUndoManager() override { return Journal ? &Manager : nullptr; }
  void ObjectChanged(TObject*, uint32_t Changes) override {
    ++Reports;
    LastChanges = Changes;
  }

  bool Journal = true;
  TUndoManager Manager;
  int Reports = 0;
  uint32_t LastChanges = 0;
};

QStringList Descriptions(const TContainerBookmarks& List) {
  QStringList result;
  for (int32_t i = 0; i < List.Count(); ++i) result << List.Items(i)->Description();
  return result;
}

std::vector<int32_t> Ids(const TContainerBookmarks& List) {
  std::vector<int32_t> result;
  for (int32_t i = 0; i < List.Count(); ++i) result.push_back(List.Items(i)->Id());
  return result;
}

TEST(ContainerBookmarks, AddTakesTheViewAndTheFirstFreeNameAndId) {
  // Declared before the list, so it is still there when the list is destroyed.
  TTestOwner owner;
  TContainerBookmarks list(&owner);
  TTestView view;

  for (int i = 0; i < 3; ++i) list.Add(&view);
  EXPECT_EQ(Descriptions(list), (QStringList{"Закладка 1", "Закладка 2", "Закладка 3"}));
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list.Items(0)->ViewCenter().X, 100);
  EXPECT_EQ(list.Items(0)->ViewScale(), 0.5);
  EXPECT_EQ(list.Items(0)->ScaleXY(), 1.25);
  EXPECT_EQ(owner.LastChanges, 1u << ccObject);

  // Leaves 1 and 3 in use. The next Add goes to the end of the list but fills the gap, so index 2
  // gets name and Id 2.
  list.Delete(1);
  list.Add(&view);
  EXPECT_EQ(list.Items(2)->Description(), "Закладка 2");
  EXPECT_EQ(list.Items(2)->Id(), 2);

  // A name the user gave by hand is taken as well.
  list.Items(0)->SetDescription(QStringLiteral("Закладка 4"));
  // The names in use are now 4, 3 and 2, so 1 is free; after that 1 to 4 are taken and the next is
  // 5.
  EXPECT_EQ(list.Add(&view)->Description(), "Закладка 1");
  EXPECT_EQ(list.Add(&view)->Description(), "Закладка 5");

  // Without a window there is no view to copy and no name or Id is searched, so the fields keep
  // their initial values.
  TContainerBookmark* empty = list.Add(nullptr);
  EXPECT_EQ(empty->Id(), 0);
  EXPECT_TRUE(empty->Description().isEmpty());
  EXPECT_EQ(empty->ViewScale(), 0);
}

TEST(ContainerBookmarks, AddDeleteAndClearAreUndoneAndRedone) {
  // The steps in the journal hold the list's address, so none may be undone once the list is gone.
  TTestOwner owner;
  TContainerBookmarks list(&owner);
  TTestView view;
  list.Add(&view);
  list.Add(&view);
  list.Add(&view);
  // Stays valid across the delete because the journal keeps the object itself, not a copy; the
  // comparison after the undo depends on that.
  TContainerBookmark* second = list.Items(1);

  list.Delete(1);
  // The newest step has the highest index.
  EXPECT_EQ(TUndoManager::GetUndoCaption(&owner.Manager, TUndoManager::UndoCount(&owner.Manager) - 1),
            "Удаление закладки");
  TUndoManager::Undo(&owner.Manager);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(1), second) << "the very bookmark comes back, where it was";
  // Runs the Delete that Insert recorded while the undo was carried out.
  TUndoManager::Redo(&owner.Manager);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 3}));

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  TUndoManager::Undo(&owner.Manager);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 3}));
  TUndoManager::Redo(&owner.Manager);
  EXPECT_EQ(list.Count(), 0);
  // Brings 1 and 3 back once more, so that the older steps can be undone from here.
  TUndoManager::Undo(&owner.Manager);

  // Undoing the additions removes them one by one.
  TUndoManager::Undo(&owner.Manager);  // the delete
  // The list was 1, 2, 3 again after the delete was undone, and this removes index 2, the place
  // the third bookmark was added at.
  TUndoManager::Undo(&owner.Manager);  // the third add
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2}));

  // Two bookmarks are left, so the first Clear reports once and the second returns early.
  const int reports = owner.Reports;
  list.Clear();
  list.Clear();  // nothing to clear: no step, no report
  EXPECT_EQ(owner.Reports, reports + 1);
}

TEST(ContainerBookmarks, WithoutAJournalDeleteAndClearFreeAtOnce) {
  TTestOwner owner;
  owner.Journal = false;
  TContainerBookmarks list(&owner);
  TTestView view;
  list.Add(&view);
  list.Add(&view);
  list.Delete(0);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Two additions, one delete and one clear, with a report for each even when no journal is kept.
  EXPECT_EQ(owner.Reports, 4);
}

TEST(ContainerBookmarks, GoMovesAViewAndBadIndexesFail) {
  TTestOwner owner;
  TContainerBookmarks list(&owner);
  TTestView view;
  list.Add(&view);
  // Gives the second bookmark a view of its own, while the stretch stays 1.25 for both.
  view.Center = {-5, 7};
  view.Scale = 3;
  list.Add(&view);

  TTestView other;
  // Id 2 belongs to index 1, so taking the Id for an index would throw here.
  list.GoById(&other, 2);
  EXPECT_EQ(other.Zooms, 1);
  EXPECT_EQ(other.LastScale, 3);
  EXPECT_EQ(other.LastScaleXY, 1.25);
  EXPECT_EQ(other.LastCenter.X, -5);
  EXPECT_EQ(other.LastCenter.Y, 7);
  EXPECT_EQ(other.LastAnimate, asNormal);

  // Neither an unknown Id nor a null window is an error; the count of zooms simply stays at 1.
  list.GoById(&other, 99);
  list.Go(nullptr, 0);
  EXPECT_EQ(other.Zooms, 1);

  // Index 2 is the first one past a list of two.
  EXPECT_THROW(list.Go(&other, 2), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  EXPECT_THROW(list.Items(5), EListError);
}

TEST(ContainerBookmarks, StoredFormRoundTripsAndAcceptsTheOlderNames) {
  TTestOwner owner;
  TContainerBookmarks list(&owner);
  TTestView view;
  list.Add(&view);
  // Renaming changes the text alone; the Id stays 2, as the check after loading shows.
  list.Add(&view)->SetDescription(QStringLiteral("Подстанция №5"));

  auto stream = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  // Saving inside a folder shows that the list writes to the current directory and not to the
  // root.
  stream->CreateDir(QStringLiteral("Content"));
  list.SaveTo(stream.get());
  stream->Close();

  TContainerBookmarks copy(&owner);
  // Without the clearing at the start of the load there would be three bookmarks afterwards.
  copy.Add(&view);  // replaced by the load
  stream->OpenRoot();
  ASSERT_TRUE(stream->OpenDir(QStringLiteral("Content")));
  copy.LoadFrom(stream.get());
  stream->Close();
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(Descriptions(copy), (QStringList{"Закладка 1", "Подстанция №5"}));
  EXPECT_EQ(Ids(copy), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(copy.Items(1)->ViewCenter().Y, 200);
  EXPECT_EQ(copy.Items(1)->ScaleXY(), 1.25);

  // An empty list writes no folder, and reading without one empties.
  TContainerBookmarks empty(&owner);
  auto bare = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  empty.SaveTo(bare.get());
  EXPECT_FALSE(bare->OpenDir(QStringLiteral("Bookmarks")));
  // The copy still held two bookmarks, so the empty result comes from this load.
  copy.LoadFrom(bare.get());
  EXPECT_EQ(copy.Count(), 0);

  // The older names of the centre and the scale; a missing bookmark folder
  // is skipped.
  auto old = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  old->CreateDir(QStringLiteral("Bookmarks"));
  // The count covers the numbers 0 to 2, but folder 1 is never made.
  old->WriteInteger(QStringLiteral("Count"), 3, 0);
  old->CreateDir(QStringLiteral("Bookmark_0"));
  old->WriteXY(QStringLiteral("FlatCenter"), 1, 2);
  old->WriteDouble(QStringLiteral("FlatDeviceScale"), 4, 1);
  old->Close();
  old->CreateDir(QStringLiteral("Bookmark_2"));
  old->WriteXY(QStringLiteral("ViewCenter"), 3, 4);
  old->Close();
  old->Close();
  old->OpenRoot();
  copy.LoadFrom(old.get());
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Items(0)->ViewCenter().X, 1);
  EXPECT_EQ(copy.Items(0)->ViewScale(), 4);
  // Stored as number 2 but loaded at index 1: the gap closes and the order is kept.
  EXPECT_EQ(copy.Items(1)->ViewCenter().X, 3);
  EXPECT_EQ(copy.Items(1)->ViewScale(), 1) << "neither scale item: 1.0";
  EXPECT_EQ(copy.Items(1)->ScaleXY(), 1);

  // A damaged count is refused instead of walking missing folders.
  auto damaged = CreatePropertyStreamInMemory(QStringLiteral("Test"));
  damaged->CreateDir(QStringLiteral("Bookmarks"));
  // Fits in 32 bits, so the number itself reads correctly and the check of the count is what
  // refuses it.
  damaged->WriteInteger(QStringLiteral("Count"), 2000000000, 0);
  damaged->Close();
  damaged->OpenRoot();
  EXPECT_THROW(copy.LoadFrom(damaged.get()), ECompositionError);
}

// Counts the directories a reader asks the stream for.
class TCountingStream : public TPropertyStreamOld {
 public:
  using TPropertyStreamOld::TPropertyStreamOld;
  bool OpenDir(const QString& Name) override {
    // Counts the request whether or not the directory exists, so useless tries show up as well.
    ++Asked;
    return TPropertyStreamOld::OpenDir(Name);
  }
  int64_t Asked = 0;
};

// A count as large as is allowed over two bookmarks: the reader takes the
// bookmarks among the folder's items, in the order of their numbers, and
// asks for those alone (it once asked for every number up to the count).
TEST(ContainerBookmarks, AnInflatedCountCostsOnlyTheBookmarksStored) {
  TCountingStream stream(QStringLiteral("Test"));
  stream.CreateDir(QStringLiteral("Bookmarks"));
  // The highest count that is accepted, so the check of the count lets this stream through.
  stream.WriteInteger(QStringLiteral("Count"), 1 << 20, 0);
  // 1048575 is the last number below the count, and 1048576 is the first one outside it. They are
  // written out of order to test the sorting, and the X of each centre carries its number.
  for (int32_t i : {(1 << 20) - 1, 3, 1 << 20}) {
    stream.CreateDir(QStringLiteral("Bookmark_%1").arg(i));
    stream.WriteXY(QStringLiteral("ViewCenter"), i, 0);
    stream.Close();
  }
  stream.CreateDir(QStringLiteral("Bookmark_03"));  // not a number the writer makes
  stream.Close();
  stream.Close();
  stream.OpenRoot();
  // Counting starts here, so directories opened while the stream was being prepared do not matter.
  stream.Asked = 0;
  TTestOwner owner;
  TContainerBookmarks list(&owner);
  list.LoadFrom(&stream);
  ASSERT_EQ(list.Count(), 2) << "the number at the count is past the list";
  EXPECT_EQ(list.Items(0)->ViewCenter().X, 3);
  EXPECT_EQ(list.Items(1)->ViewCenter().X, (1 << 20) - 1);
  // Bookmarks, Bookmark_3 and Bookmark_1048575; the two refused names are never opened.
  EXPECT_EQ(stream.Asked, 3) << "the folder and its two bookmarks";
}

TEST(ContainerBookmarks, TheObsoleteBinaryRecordIsReadByVersion) {
  QBuffer data;
  data.open(QIODevice::ReadWrite);
  // Two records stand back to back, the first without an Id. If version 15 were read as having
  // one, the second record would start at the wrong byte.
  for (int version : {15, 16}) {
    StreamWriteDouble(data, 1.5);
    StreamWriteDouble(data, -2.5);
    StreamWriteDouble(data, 0.25);
    StreamWriteString(data, QStringLiteral("Старая"));
    if (version >= 16) StreamWriteInteger(data, 42);
  }
  data.seek(0);
  // Without an owner: the reading fills the fields directly and reports nothing.
  TContainerBookmark a(nullptr), b(nullptr);
  a.SetScaleXY(2);
  a.LoadFromStreamObsolete(data, 15, 7);
  b.LoadFromStreamObsolete(data, 16, 7);
  EXPECT_EQ(a.ViewCenter().X, 1.5);
  EXPECT_EQ(a.ViewCenter().Y, -2.5);
  EXPECT_EQ(a.ViewScale(), 0.25);
  EXPECT_EQ(a.Description(), "Старая");
  // The value handed in by the caller, since the record has none; the version 16 record gives its
  // own 42 instead.
  EXPECT_EQ(a.Id(), 7);
  EXPECT_EQ(a.ScaleXY(), 2) << "not in the record";
  EXPECT_EQ(b.Id(), 42);

  // A text length beyond the limit fails before anything is taken.
  QBuffer bad;
  bad.open(QIODevice::ReadWrite);
  StreamWriteDouble(bad, 9);
  StreamWriteDouble(bad, 9);
  StreamWriteDouble(bad, 9);
  // Stands where the length of the text belongs: 2^23 + 1, with no text behind it.
  StreamWriteInteger(bad, 8388609);
  bad.seek(0);
  EXPECT_ANY_THROW(b.LoadFromStreamObsolete(bad, 16, 0));
  // The 9 had already been read, but into a local; the fields are set after the whole record has
  // come through.
  EXPECT_EQ(b.ViewCenter().X, 1.5) << "unchanged";
}

TEST(StandardScales, KeyAndDescriptionFollowTheShortcutTable) {
  TStandardScale plain;
  EXPECT_EQ(plain.Scale(), 1.0);
  EXPECT_EQ(plain.Key(), 0);
  EXPECT_EQ(plain.Description(), ScaleToStr(1.0));

  // Index 10 is the last entry of the table and stands for Ctrl+0, not Ctrl+10.
  TStandardScale scale(0.001, 10);
  EXPECT_EQ(scale.Key(), 0x4030);
  EXPECT_EQ(scale.Description(), ScaleToStr(0.001) + " (Ctrl+0)");
  scale.SetKeyIndex(1);
  EXPECT_EQ(scale.Description(), ScaleToStr(0.001) + " (Ctrl+1)");

  // One below the table, the first index past its eleven entries, and one far beyond. SetKeyIndex
  // takes them all, and the description then shows the bare ratio.
  for (int32_t outside : {-1, 11, 1000}) {
    scale.SetKeyIndex(outside);
    EXPECT_EQ(scale.Key(), 0);
    EXPECT_EQ(scale.Description(), ScaleToStr(0.001));
  }

  // The source is a temporary that is gone after this statement, so the copy must hold the values
  // itself.
  auto copy = TStandardScale::CreateCopy(TStandardScale(2.5, 3));
  EXPECT_EQ(copy->Scale(), 2.5);
  EXPECT_EQ(copy->KeyIndex(), 3);
}

}  // namespace bookmarks_test
}  // namespace tavex
