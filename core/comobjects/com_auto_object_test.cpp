/*
 * Tests the event subscription of automation objects through real factories. The fixture registers
 * two classes, one with an event interface and one without; the tests then create objects, ask
 * their containers for connection points and check what is accepted and what is refused. The sink
 * is an automation object as well and answers for the event interface in GetInterface.
 */
#include "core/comobjects/com_auto_object.h"

#include <gtest/gtest.h>

#include "platform/automation/factory.h"

namespace tavex {
namespace {

class IFigureEvents : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7A000004-0000-4000-8000-0000000000E0}"_guid;
};
constexpr TGUID kWithEvents = "{7A000004-0000-4000-8000-000000000001}"_guid;
constexpr TGUID kWithoutEvents = "{7A000004-0000-4000-8000-000000000002}"_guid;

class TCWithEvents : public TDocObject {
 public:
  int FSinkChanges = 0;

 protected:
  // Runs on connecting as well as on disconnecting, so one subscribe and unsubscribe pair counts
  // 2.
  void EventSinkChanged(const ComPtr<IUnknown>&) override { ++FSinkChanges; }
};
class TCWithoutEvents : public TDocObject {};

class TSink : public TComAutoObject, public IFigureEvents {
 protected:
  // The event IID is answered here because the base class does not know it;
  // EventSink().As<IFigureEvents>() depends on it.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == IFigureEvents::IID) {
      *obj = static_cast<IFigureEvents*>(this);
      return true;
    }
    return TComAutoObject::GetInterface(iid, obj);
  }
};

class DocObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FFactories = {
        RegisterAutoObjectFactory<TCWithEvents>(kWithEvents, "WithEvents", "", GUID_NULL, IFigureEvents::IID,
                                                ciInternal),
        RegisterAutoObjectFactory<TCWithoutEvents>(kWithoutEvents, "WithoutEvents", "", GUID_NULL, GUID_NULL,
                                                   ciInternal),
    };
  }
  void TearDown() override {
    // The class manager outlives a test, and the next SetUp registers the same two ids again.
    for (TComObjectFactory* f : FFactories) ComClassManager().RemoveObjectFactory(f);
  }
  // Index 0 has events, index 1 has none; the tests rely on this order.
  std::vector<TComObjectFactory*> FFactories;
};

TEST_F(DocObjectTest, TheEventPointTakesOneSubscriberAtATime) {
  ComPtr<IUnknown> twin = FFactories[0]->CreateComObject(nullptr);
  ComPtr<IConnectionPointContainer> container = twin.As<IConnectionPointContainer>();
  ASSERT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(IFigureEvents::IID, &point), S_OK);

  auto* object = dynamic_cast<TCWithEvents*>(twin.get());
  ComPtr<TSink> first = MakeComObject<TSink>(), second = MakeComObject<TSink>();
  uint32_t c1 = 0, c2 = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(first.get()), &c1), S_OK);
  EXPECT_EQ(object->EventSink().get(), static_cast<IUnknown*>(static_cast<IDispatch*>(first.get())));
  EXPECT_TRUE(object->EventSink().As<IFigureEvents>());
  EXPECT_EQ(point->Advise(static_cast<IDispatch*>(second.get()), &c2), CONNECT_E_ADVISELIMIT);
  // The refused second sink must leave the first in place and cause no notification, so the
  // counter stays at 1.
  EXPECT_EQ(object->FSinkChanges, 1);

  ASSERT_EQ(point->Unadvise(c1), S_OK);
  EXPECT_FALSE(object->EventSink());
  EXPECT_EQ(object->FSinkChanges, 2);
  // The limit is on sinks at one time: after Unadvise the place is free again.
  EXPECT_EQ(point->Advise(static_cast<IDispatch*>(second.get()), &c2), S_OK);

  ComPtr<IConnectionPoint> other;
  EXPECT_EQ(container->FindConnectionPoint("{7A000004-0000-4000-8000-0000000000FF}"_guid, &other),
            CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(other);
  std::vector<ComPtr<IConnectionPoint>> points;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  EXPECT_EQ(points.size(), 1u);
}

TEST_F(DocObjectTest, WithoutAnEventInterfaceTheContainerIsEmpty) {
  ComPtr<TCWithoutEvents> twin = MakeComObject<TCWithoutEvents>();  // finds its factory by class
  EXPECT_EQ(twin->Factory(), FFactories[1]);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(twin->FindConnectionPoint(IFigureEvents::IID, &point), CONNECT_E_NOCONNECTION);
  // IDispatch is supported by the object itself, yet it is no event interface and has no point.
  EXPECT_EQ(twin->FindConnectionPoint(IDispatch::IID, &point), CONNECT_E_NOCONNECTION);
  EXPECT_FALSE(point);
  std::vector<ComPtr<IConnectionPoint>> points;
  EXPECT_EQ(twin->EnumConnectionPoints(&points), S_OK);
  EXPECT_TRUE(points.empty());
}

TEST_F(DocObjectTest, ATwinWithoutAFactoryStillWorks) {
  // No factory is registered for this class: the twin exists, unbound.
  class TLoose : public TComAutoObject {};
  ComPtr<TLoose> loose = MakeComObject<TLoose>();
  EXPECT_EQ(loose->Factory(), nullptr);
  EXPECT_TRUE(Supports(static_cast<IDispatch*>(loose.get()), IDispatch::IID));
}

}  // namespace
}  // namespace tavex
