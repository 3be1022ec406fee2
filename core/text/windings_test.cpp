#include <gtest/gtest.h>

#include "core/text/windings.h"

namespace tavex {
namespace {

TEST(WindingsTest, GroupsAndServiceLetters) {
  EXPECT_EQ(FormatWindingGroup(61, false, 3, 0, 5, 0, 11), "Ун/Д-11");
  EXPECT_EQ(FormatWindingGroup(63, true, 0, 0, 0, 0, 0), "1/1-1-0-0");
  EXPECT_EQ(FormatWindingGroup(64, false, 2, 10, 4, 0, 11), "У/Уавто/?-0-11");
  EXPECT_EQ(FormatWindingGroup(1, false, 2, 2, 2, 0, 0), "");
  EXPECT_EQ(GetServiceWorkTypeID(89, "К1"), 1001);
  EXPECT_EQ(GetServiceWorkTypeID(60, "М"), 1016);
  EXPECT_EQ(GetServiceWorkTypeID(61, "Н"), 0);
  EXPECT_EQ(GetServiceWorkTypeAbbr(1015), "О");
  EXPECT_EQ(GetServiceWorkTypeAbbr(999), "");
}

}  // namespace
}  // namespace tavex
