#include "framework/figures/figure_attrs_automation.h"

#include <gtest/gtest.h>

namespace tavex {
namespace figureattrscomtest {

TEST(FigureAttrTwins, MembersReachTheAttributesAndLoseThemWhenTheyGo) {
  auto attrs = std::make_unique<TFigureAttrs>();
  ComPtr<IFigureAttrs> list = attrs->Com();
  EXPECT_EQ(list.get(), attrs->Com().get());  // one twin while it lives
  ComPtr<IFigureAttr> a = list->Add();
  a->SetFieldName(QStringLiteral("1 height"));
  a->SetFieldType(ftFloat);
  a->SetFieldType(ftCurrency);  // not an attribute type: ignored
  a->SetSize(20000);
  EXPECT_EQ(attrs->Items(0)->FieldName(), QStringLiteral("__height"));
  EXPECT_EQ(a->FieldType(), int32_t(ftFloat));
  EXPECT_EQ(a->Size(), 10000);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Item(0).get(), a.get());

  // By name, as scripts call.
  TVariant name = DispatchInvoke(a.get(), QStringLiteral("FieldName"), DISPATCH_PROPERTYGET, {});
  EXPECT_EQ(VarToStr(name), QStringLiteral("__height"));
  DispatchInvoke(list.get(), QStringLiteral("Add"), DISPATCH_METHOD, {});
  EXPECT_EQ(attrs->Count(), 2);
  DispatchInvoke(list.get(), QStringLiteral("Move"), DISPATCH_METHOD, {TVariant(int32_t(1)), TVariant(int32_t(0))});
  EXPECT_EQ(attrs->Items(1)->FieldName(), QStringLiteral("__height"));

  list->Delete(1);
  // The deleted attribute's twin answers neutral values.
  EXPECT_EQ(a->FieldType(), 1);
  EXPECT_EQ(a->FieldName(), QString());
  EXPECT_FALSE(a->Visible());
  a->SetSize(5);  // nothing to change
  attrs.reset();
  EXPECT_EQ(list->Count(), 0);
  list->Clear();
}

}  // namespace figureattrscomtest
}  // namespace tavex
