#include "platform/automation/guid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace tavex {
namespace {

TEST(Guid, ParsesAndFormatsTheBracedUpperCaseForm) {
  const TGUID g = StringToGUID("{6411006c-170b-11d7-a13a-0050bf5a903a}");
  EXPECT_EQ(g.D1, 0x6411006Cu);
  EXPECT_EQ(g.D2, 0x170B);
  EXPECT_EQ(g.D3, 0x11D7);
  EXPECT_EQ(g.D4[0], 0xA1);
  EXPECT_EQ(g.D4[7], 0x3A);
  EXPECT_EQ(GUIDToString(g), "{6411006C-170B-11D7-A13A-0050BF5A903A}");
  EXPECT_EQ(g, "{6411006C-170B-11D7-A13A-0050BF5A903A}"_guid);
  EXPECT_EQ(GUIDToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
  EXPECT_TRUE(GUID_NULL.IsNull());
}

TEST(Guid, RejectsMalformedTexts) {
  for (const char* text : {"", "6411006C-170B-11D7-A13A-0050BF5A903A", "{6411006C-170B-11D7-A13A-0050BF5A903}",
                           "{6411006C-170B-11D7-A13A_0050BF5A903A}", "{6411006G-170B-11D7-A13A-0050BF5A903A}",
                           "{6411006C-170B-11D7-A13A-0050BF5A903A} "}) {
    TGUID g = "{6411006C-170B-11D7-A13A-0050BF5A903A}"_guid;
    EXPECT_FALSE(TryStringToGUID(text, g)) << text;
    EXPECT_TRUE(g.IsNull()) << text;
    EXPECT_THROW(StringToGUID(text), EConvertError) << text;
    // The same from a driver's bytes.
    g = "{6411006C-170B-11D7-A13A-0050BF5A903A}"_guid;
    EXPECT_FALSE(TryStringToGUID(text, qsizetype(std::strlen(text)), g)) << text;
    EXPECT_TRUE(g.IsNull()) << text;
  }
  // A byte above ASCII where a digit belongs is no digit.
  TGUID g;
  EXPECT_FALSE(TryStringToGUID("{6411006\xC3-170B-11D7-A13A-0050BF5A903A}", 38, g));
  const char* bytes = "{6411006c-170b-11d7-a13a-0050bf5a903a}tail";
  ASSERT_TRUE(TryStringToGUID(bytes, 38, g));
  EXPECT_EQ(g, "{6411006C-170B-11D7-A13A-0050BF5A903A}"_guid);
}

TEST(Guid, CreatesDistinctVersion4Guids) {
  std::set<TGUID> seen;
  for (int i = 0; i < 100; ++i) {
    const TGUID g = CreateGUID();
    EXPECT_EQ(g.D3 >> 12, 4);
    EXPECT_EQ(StringToGUID(GUIDToString(g)), g);
    seen.insert(g);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace tavex
