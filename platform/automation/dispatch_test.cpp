#include "platform/automation/dispatch.h"

#include <gtest/gtest.h>

#include "platform/automation/safecall.h"

namespace tavex {
namespace {

// A small scriptable object: properties, methods with arguments, an
// optional argument, an indexed property and members that fail.
class TCounter : public TAutoObject {
 public:
  QString FName = QStringLiteral("Счётчик");
  int FTotal = 0;
  TVariant FItems[3];

  QString Name() const { return FName; }
  void SetName(const QString& Value) { FName = Value; }
  int32_t Total() const { return FTotal; }
  TVariant Items(int32_t Index) const { return FItems[Index]; }
  void SetItems(int32_t Index, const TVariant& Value) { FItems[Index] = Value; }

  const TDispatchTable& DispatchTable() const override {
    static const TDispatchTableOf<TCounter> table = [] {
      TDispatchTableOf<TCounter> t;
      t.Property("Name", 201, &TCounter::Name, &TCounter::SetName)
          .Property("Total", 202, &TCounter::Total)
          .Method("Add", 203, 2, 2,
                  [](TCounter& o, const TVariantArgs& a) {
                    o.FTotal += a[0].ToInteger() + a[1].ToInteger();
                    return TVariant(o.FTotal);
                  })
          .Method("Greet", 204, 0, 1,
                  [](TCounter& o, const TVariantArgs& a) {
                    return TVariant(a[0].IsParamNotFound() ? o.FName : o.FName + ", " + a[0].ToString());
                  })
          .Method("Fail", 205, 0, 0,
                  [](TCounter&, const TVariantArgs&) -> TVariant {
                    throw Exception(QStringLiteral("Объект не найден"));
                  })
          .Method("Abort", 206, 0, 0, [](TCounter&, const TVariantArgs&) -> TVariant { throw EAbort(); })
          .Property("Items", 207, &TCounter::Items, &TCounter::SetItems);
      return t;
    }();
    return table;
  }
};

TEST(Dispatch, DrivesAnObjectByName) {
  ComPtr<TCounter> counter = MakeComObject<TCounter>();
  ComPtr<IDispatch> d = ComPtr<IUnknown>(counter.get()).As<IDispatch>();
  ASSERT_TRUE(d);

  EXPECT_EQ(OleGetProperty(d.get(), "Name").ToString(), "Счётчик");
  OleSetProperty(d.get(), "name", TVariant("Фидер 1"));  // names ignore letter case
  EXPECT_EQ(counter->FName, "Фидер 1");

  EXPECT_EQ(OleCallMethod(d.get(), "Add", {TVariant(2), TVariant("3")}).ToInteger(), 5);
  EXPECT_EQ(OleCallMethod(d.get(), "ADD", {TVariant(10), TVariant(true)}).ToInteger(), 14);
  EXPECT_EQ(OleGetProperty(d.get(), "Total").ToInteger(), 14);

  EXPECT_EQ(OleCallMethod(d.get(), "Greet").ToString(), "Фидер 1");
  EXPECT_EQ(OleCallMethod(d.get(), "Greet", {TVariant("мир")}).ToString(), "Фидер 1, мир");

  OleSetProperty(d.get(), "Items", TVariant(2.5), {TVariant(1)});
  EXPECT_EQ(OleGetProperty(d.get(), "Items", {TVariant(1)}).ToDouble(), 2.5);
  EXPECT_TRUE(OleGetProperty(d.get(), "Items", {TVariant(0)}).IsEmpty());
}

TEST(Dispatch, InvokeReportsIdsAndErrorCodes) {
  ComPtr<TCounter> counter = MakeComObject<TCounter>();
  IDispatch* d = counter.get();
  TDispID id = 0;
  EXPECT_EQ(d->GetIDsOfNames("Total", &id), S_OK);
  EXPECT_EQ(id, 202);
  EXPECT_EQ(d->GetIDsOfNames("Missing", &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  TVariant result;
  EXPECT_EQ(d->Invoke(999, DISPATCH_METHOD, {}, &result, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(d->Invoke(203, DISPATCH_METHOD, {TVariant(1)}, &result, nullptr), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(d->Invoke(204, DISPATCH_METHOD, {TVariant(1), TVariant(2)}, &result, nullptr), DISP_E_BADPARAMCOUNT);
  // Total is read-only.
  EXPECT_EQ(d->Invoke(202, DISPATCH_PROPERTYPUT, {TVariant(1)}, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(counter->FTotal, 0);
  // A conversion failure inside a member is the member's failure.
  TExcepInfo excep;
  EXPECT_EQ(d->Invoke(203, DISPATCH_METHOD, {TVariant("x"), TVariant(1)}, &result, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.Description, "Could not convert variant of type (OleStr) into type (Integer)");

  EXPECT_THROW(OleCallMethod(d, "Missing"), EOleError);
  try {
    OleCallMethod(d, "Missing");
  } catch (const EOleError& e) {
    EXPECT_EQ(e.Message(), "Method 'Missing' not supported by automation object");
  }
}

TEST(Dispatch, AnExceptionBecomesAFailedResultWithItsMessage) {
  ComPtr<TCounter> counter = MakeComObject<TCounter>();
  IDispatch* d = counter.get();
  TDispID id = 0;
  ASSERT_EQ(d->GetIDsOfNames("Fail", &id), S_OK);
  TExcepInfo excep;
  TVariant result(7);
  EXPECT_EQ(d->Invoke(id, DISPATCH_METHOD, {}, &result, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.SCode, E_UNEXPECTED);
  EXPECT_EQ(excep.Description, "Объект не найден");
  EXPECT_EQ(result.ToInteger(), 7) << "a failed call leaves the result alone";

  // The caller side raises it again with the same message.
  try {
    OleCallMethod(d, "Fail");
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Объект не найден");
    EXPECT_EQ(e.ErrorCode(), E_UNEXPECTED);
  }
  // The silent abort stays a silent abort across the boundary.
  EXPECT_THROW(OleCallMethod(d, "Abort"), EAbort);
  // The object still answers afterwards.
  EXPECT_EQ(OleCallMethod(d, "Add", {TVariant(1), TVariant(1)}).ToInteger(), 2);
}

TEST(SafeCall, RoundTripsTheMessageThroughTheResult) {
  const HRESULT ok = SafeCall("Test.Object", [] {});
  EXPECT_EQ(ok, S_OK);
  EXPECT_NO_THROW(SafeCallCheck(ok));

  const HRESULT failed = SafeCall("Test.Object", [] { throw Exception(QStringLiteral("Нет соединения с БД")); });
  EXPECT_EQ(failed, E_UNEXPECTED);
  try {
    SafeCallCheck(failed);
    FAIL() << "no exception";
  } catch (const EOleException& e) {
    EXPECT_EQ(e.Message(), "Нет соединения с БД");
    EXPECT_EQ(e.Source(), "Test.Object");
  }
  // A member that fails with an EOleSysError keeps its code.
  const HRESULT coded = SafeCall("Test.Object", [] { throw EOleSysError("занято", E_INVALIDARG); });
  EXPECT_EQ(coded, E_INVALIDARG);
  EXPECT_THROW(SafeCallCheck(coded), EOleException);
  // Without error information the code's own text is used.
  EXPECT_THROW(SafeCallCheck(E_NOINTERFACE), EOleSysError);
  try {
    OleCheck(E_NOINTERFACE);
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.Message(), "No such interface supported");
  }
  const HRESULT std = SafeCall("x", [] { throw std::runtime_error("plain"); });
  EXPECT_EQ(std, E_UNEXPECTED);
  TErrorInfo info;
  ASSERT_TRUE(TakeErrorInfo(info));
  EXPECT_EQ(info.Description, "plain");
  EXPECT_FALSE(TakeErrorInfo(info)) << "the slot is emptied when taken";
}

}  // namespace
}  // namespace tavex
