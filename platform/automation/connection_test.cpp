/*
 * Checks connection points through a small source object with one single and one multi point, and
 * a sink that offers IDemoEvents. The source passes itself as controller and logs what the single
 * point's callback reports. Reference counts, cookies and that log together show which calls took
 * hold and which were refused.
 */
#include "platform/automation/connection.h"

#include <gtest/gtest.h>

#include "platform/automation/dispatch.h"

namespace tavex {
namespace {

class IDemoEvents : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7A000003-0000-4000-8000-000000000001}"_guid;
};
constexpr TGUID kOtherEvents = "{7A000003-0000-4000-8000-000000000002}"_guid;

class TSink : public TAutoObject, public IDemoEvents {
 protected:
  // kOtherEvents is not answered here, and the second test relies on that to have a sink refused.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IDemoEvents::IID) {
      *obj = static_cast<IDemoEvents*>(this);
      return true;
    }
    return TAutoObject::GetInterface(iid, obj);
  }
};

// An object with one single-connection and one multi-connection point.
class TSource : public TComObject, public IConnectionPointContainer {
 public:
  // The object is still under construction here. That is fine because the container and its points
  // only store the controller pointer and make no call through it yet.
  TSource() : FPoints(static_cast<IUnknown*>(static_cast<TComObject*>(this))) {
    FSingle = FPoints.CreateConnectionPoint(IDemoEvents::IID, ckSingle,
                                            [this](const ComPtr<IUnknown>& sink, bool connecting) {
                                              // The log keeps raw pointers on purpose: a ComPtr
                                              // here would add a reference and upset the RefCount
                                              // checks.
                                              FLog.push_back({sink.get(), connecting});
                                            });
    FMulti = FPoints.CreateConnectionPoint(kOtherEvents, ckMulti);
  }
  HRESULT EnumConnectionPoints(std::vector<ComPtr<IConnectionPoint>>* points) override {
    return FPoints.EnumConnectionPoints(points);
  }
  HRESULT FindConnectionPoint(const TGUID& iid, ComPtr<IConnectionPoint>* point) override {
    return FPoints.FindConnectionPoint(iid, point);
  }
  TConnectionPoints FPoints;
  TConnectionPoint* FSingle = nullptr;
  TConnectionPoint* FMulti = nullptr;
  std::vector<std::pair<IUnknown*, bool>> FLog;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IConnectionPointContainer::IID) {
      *obj = static_cast<IConnectionPointContainer*>(this);
      return true;
    }
    return TComObject::GetInterface(iid, obj);
  }
};

TEST(ConnectionPoints, SingleConnectionPointRefusesASecondSink) {
  ComPtr<TSource> source = MakeComObject<TSource>();
  ComPtr<IConnectionPointContainer> container = ComPtr<IUnknown>(static_cast<TComObject*>(source.get())).As<IConnectionPointContainer>();
  ASSERT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(IDemoEvents::IID, &point), S_OK);

  ComPtr<TSink> first = MakeComObject<TSink>(), second = MakeComObject<TSink>();
  uint32_t c1 = 0, c2 = 0;
  ASSERT_EQ(point->Advise(static_cast<TComObject*>(first.get()), &c1), S_OK);
  EXPECT_NE(c1, 0u);
  EXPECT_EQ(point->Advise(static_cast<TComObject*>(second.get()), &c2), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(c2, 0u);
  // One reference is the test's own and the other sits in the point's connection list. The refused
  // second sink is back at 1, as Advise drops its temporary reference on return.
  EXPECT_EQ(first->RefCount(), 2u) << "the point holds the sink";
  EXPECT_EQ(second->RefCount(), 1u);
  // The refused Advise returned before the callback, so just the first connect is logged.
  ASSERT_EQ(source->FLog.size(), 1u);
  EXPECT_EQ(source->FLog[0].first, static_cast<IUnknown*>(static_cast<IDemoEvents*>(first.get())));

  // Cookies start at 1, so c1 is 1 and 101 was never handed out.
  EXPECT_EQ(point->Unadvise(c1 + 100), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Unadvise(c1), S_OK);
  EXPECT_EQ(first->RefCount(), 1u);
  EXPECT_EQ(point->Unadvise(c1), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point->Advise(static_cast<TComObject*>(second.get()), &c2), S_OK) << "free again after unadvise";
  // The entries are first connecting, first disconnecting and second connecting; the two failed
  // Unadvise calls add nothing.
  ASSERT_EQ(source->FLog.size(), 3u);
  EXPECT_FALSE(source->FLog[1].second);
}

TEST(ConnectionPoints, MultiPointsFindingAndTheirContainer) {
  ComPtr<TSource> source = MakeComObject<TSource>();
  ComPtr<IConnectionPoint> multi;
  ASSERT_EQ(source->FindConnectionPoint(kOtherEvents, &multi), S_OK);
  EXPECT_EQ(source->RefCount(), 2u) << "a point counts on its owner";

  // A sink without the point's interface cannot connect.
  ComPtr<TSink> plain = MakeComObject<TSink>();
  uint32_t cookie = 0;
  // The interface check fails before the point's kind or list is looked at.
  EXPECT_EQ(multi->Advise(static_cast<TComObject*>(plain.get()), &cookie), CONNECT_E_CANNOTCONNECT);

  ComPtr<IConnectionPoint> missing;
  EXPECT_EQ(source->FindConnectionPoint("{7A000003-0000-4000-8000-0000000000FF}"_guid, &missing),
            CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(missing);

  std::vector<ComPtr<IConnectionPoint>> points;
  ASSERT_EQ(source->EnumConnectionPoints(&points), S_OK);
  EXPECT_EQ(points.size(), 2u);
  TGUID iid;
  // Points are listed in creation order, so index 1 is the one made for kOtherEvents.
  ASSERT_EQ(points[1]->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, kOtherEvents);
  ComPtr<IConnectionPointContainer> back;
  ASSERT_EQ(points[0]->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back.get(), static_cast<IConnectionPointContainer*>(source.get()));
}

}  // namespace
}  // namespace tavex
