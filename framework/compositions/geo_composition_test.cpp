/*
 * Checks the sheet corners, the searches by data client and the reaction to changed data. The
 * fixture installs the hooks and builds two sample compositions whose layers share one client,
 * while another layer has its own. The tests then attach test windows, call the searches or send a
 * notification through the file manager, and compare exact lists or the counters kept by the test
 * layers and windows. The hooks are process-wide state, so each fixture test installs them and
 * removes them again.
 */
#include "framework/compositions/geo_composition.h"

#include <gtest/gtest.h>

#include "framework/compositions/compositions_test_support.h"
#include "framework/files/file_manager.h"
#include "framework/files/files_test_support.h"

namespace tavex {
// Named, not anonymous: the area's tests are compiled as one unit.
namespace geo_composition_test {

using testing::AddTestLayer;
using testing::MakeSampleComposition;
using testing::TSampleComposition;
using testing::TTestContainer;
using testing::TTestLayer;
using testing::TTextData;

TEST(GeoComposition, SheetCornersAreTheDefaultsUnlessAnotherSystemIsChosen) {
  TGeoComposition C;
  EXPECT_FALSE(C.OtherPlanetableSystem());
  EXPECT_EQ(C.LocalPlanetableTopLeft().X, -3000);
  EXPECT_EQ(C.StatePlanetableTopLeft().Y, 26000);
  // The corners are stored while the flag is still off, so the first case below proves that stored
  // values are ignored until the flag is set.
  C.SetLocalPlanetableTopLeft({1, 2});
  C.SetStatePlanetableTopLeft({3, 4});
  struct TCase {
    bool Other;
    TModelPoint Local;
    TModelPoint State;
  };
  const TCase Cases[] = {{false, {-3000, 20000}, {-12000, 26000}}, {true, {1, 2}, {3, 4}}};
  for (const TCase& Case : Cases) {
    C.SetOtherPlanetableSystem(Case.Other);
    EXPECT_EQ(C.UsedLocalPlanetableTopLeft().X, Case.Local.X);
    EXPECT_EQ(C.UsedLocalPlanetableTopLeft().Y, Case.Local.Y);
    EXPECT_EQ(C.UsedStatePlanetableTopLeft().X, Case.State.X);
    EXPECT_EQ(C.UsedStatePlanetableTopLeft().Y, Case.State.Y);
  }
  // It is a layered composition with its one page.
  EXPECT_EQ(C.PageCount(), 1);
}

// Two compositions whose layers share one in-memory text data client: a and
// c of the first and a of the second show it; b shows a client of its own.
class DataClientLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Needed by the tests that go through the file manager; the direct searches work without it.
    InstallCompositionDataHooks();
    First = MakeSampleComposition(std::make_unique<TGeoComposition>());
    Second = MakeSampleComposition();
    Shared = FileManager().CreateClient(QString(), testing::TextFileType(), nullptr, 0, QString());
    Other = FileManager().CreateClient(QString(), testing::TextFileType(), nullptr, 0, QString());
    First.A->SetClient(Shared);
    // The searches compare client pointers, so the expected results rely on Copy handing back the
    // same client object.
    First.C->SetClient(Shared->Copy());
    Second.A->SetClient(Shared->Copy());
    // Gives the first composition a layer that must stay out of the results for Shared.
    First.B->SetClient(Other);
  }
  void TearDown() override { UninstallCompositionDataHooks(); }

  TSampleComposition First;
  TSampleComposition Second;
  TDataClient* Shared = nullptr;
  TDataClient* Other = nullptr;
};

TEST_F(DataClientLayers, FindsTheLayersCompositionsAndWindowsOfAClient) {
  // The vectors are compared in order: first composition before second, and tree order within
  // each.
  EXPECT_EQ(FindDataClientLayers(Shared), (std::vector<TCompositionLayer*>{First.A, First.C, Second.A}));
  EXPECT_EQ(FindDataClientLayers(Other), (std::vector<TCompositionLayer*>{First.B}));
  EXPECT_EQ(FindDataClientCompositions(Shared),
            (std::vector<TLayeredComposition*>{First.Composition.get(), Second.Composition.get()}));

  // The windows are locals, so they are destroyed before the fixture's compositions.
  TTestContainer W1, W2, W3;
  W1.Attach(First.Composition.get());
  W2.Attach(First.Composition.get());
  W3.Attach(Second.Composition.get());
  // The first composition matches through both a and c, yet W1 and W2 are each expected once.
  EXPECT_EQ(FindDataClientContainers(Shared), (std::vector<ICompositionContainer*>{&W1, &W2, &W3}));
  EXPECT_EQ(FindDataClientContainers(Other), (std::vector<ICompositionContainer*>{&W1, &W2}));

  // The file manager names the layers in its messages through the hook.
  EXPECT_EQ(FindDataClientLayerCaptions(Shared), QStringList({"a", "c", "a"}));
}

TEST_F(DataClientLayers, AClientShownByNoLayerFindsNothing) {
  // Created but set on no layer, so the walk meets it nowhere; the test closes it itself below.
  TDataClient* Unshown = FileManager().CreateClient(QString(), testing::TextFileType(), nullptr, 0, QString());
  EXPECT_TRUE(FindDataClientLayers(Unshown).empty());
  EXPECT_TRUE(FindDataClientCompositions(Unshown).empty());
  EXPECT_TRUE(FindDataClientContainers(Unshown).empty());
  // Null must give an empty list, not match layers that have no client.
  EXPECT_TRUE(FindDataClientLayers(nullptr).empty());
  TDataClient::Close(Unshown, true);
  // A layer that is gone no longer shows its client.
  First.Root->DeleteLayer(1);
  // Nothing is cached between calls: the second search walks the changed tree and c is missing
  // from it.
  EXPECT_EQ(FindDataClientLayers(Shared), (std::vector<TCompositionLayer*>{First.A, Second.A}));
}

TEST_F(DataClientLayers, ModifiedDataRefreshesTheWindowsOfItsCurrentLayersAndTheLayers) {
  // The flag makes a test window layered. NotLayered is attached to a matching composition to show
  // that this is not enough.
  TTestContainer OnShared(true), OnOther(true), NotLayered(false), OnSecond(true);
  OnShared.Attach(First.Composition.get());
  OnShared.Current = First.C;
  OnOther.Attach(First.Composition.get());
  // The composition shows the shared data, but the current layer b does not, so this window must
  // not refresh.
  OnOther.Current = First.B;
  NotLayered.Attach(First.Composition.get());
  OnSecond.Attach(Second.Composition.get());
  OnSecond.Current = Second.A;
  First.A->SetModified(true);
  // This layer does not hold the shared data; its flag must survive the notification.
  Second.B->SetModified(true);

  // Goes through the file manager, so it also proves that the listener from SetUp is connected.
  NotifyDataModifiedChanged(Shared->Data());

  // Two layers of this composition hold the data, but the window is gathered once and refreshes
  // once.
  EXPECT_EQ(OnShared.RefreshCount, 1);
  EXPECT_EQ(OnSecond.RefreshCount, 1);
  EXPECT_EQ(OnOther.RefreshCount, 0);
  EXPECT_EQ(NotLayered.RefreshCount, 0);
  EXPECT_EQ(First.A->ClientDataChangedCount, 1);
  EXPECT_EQ(First.C->ClientDataChangedCount, 1);
  EXPECT_EQ(Second.A->ClientDataChangedCount, 1);
  EXPECT_EQ(First.B->ClientDataChangedCount, 0);
  EXPECT_FALSE(First.A->Modified()) << "the base layer clears its flag";
  EXPECT_TRUE(Second.B->Modified());

  // Data no layer shows changes nothing.
  TTextData Stray;
  NotifyDataModifiedChanged(&Stray);
  // The counters still stand at 1 from the first notification, so the second one reached nobody.
  EXPECT_EQ(OnShared.RefreshCount, 1);
  EXPECT_EQ(First.A->ClientDataChangedCount, 1);
}

// The local class leaves CompositionLayer alone, so the base's null answer is the one tested.
TEST(CustomLayerDataset, HasNoLayerOfItsOwn) {
  struct TDataset : TCustomLayerDataset {
    TFigure* GetFigure() override { return nullptr; }
    void SetFigure(TFigure*) override {}
  } Dataset;
  EXPECT_EQ(Dataset.CompositionLayer(), nullptr);
}

}  // namespace geo_composition_test
}  // namespace tavex
