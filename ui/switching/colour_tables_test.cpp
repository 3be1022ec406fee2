// The colour tables kept as map properties: defaults, reading a stored
// table of another length, and a damaged property.
#include "ui/switching/colour_tables.h"

#include <gtest/gtest.h>

#include "db/module/test_support.h"
#include "host/model/properties.h"

namespace tavex {
namespace {

TEST(ColourTablesTest, DefaultsOfTheVoltageAndFeederTables) {
  TColorTable t;
  SetDefaultUColors(t);
  ASSERT_EQ(t.size(), 11u);
  EXPECT_EQ(t[0], 0xC0C0C0);
  EXPECT_EQ(t[8], 0xFF0000);  // 10 kV
  EXPECT_EQ(t[10], 0x000000);
  // Row k names entry k + 1, as entry 0 has no row: "10 кВ" is row 7 and its colour is entry 8.
  EXPECT_EQ(UnomColorRowNames().size(), kUnomColorCount);
  SetDefaultFeedersColors(t, 13);
  ASSERT_EQ(t.size(), 14u);
  EXPECT_EQ(t[0], 0xC0C0C0);
  EXPECT_EQ(t[1], 0x00FF00 + 1);
  EXPECT_EQ(t[12], 0x000000 + 1);  // 12 mod 12
  EXPECT_EQ(t[13], 0x00FF00 + 1);
}

TEST(ColourTablesTest, StoredTablesReadIntoTheirEntriesOnly) {
  const struct {
    const char* Text;
    size_t Entries;
    bool Read;
    TColorTable Expected;
  } cases[] = {
      {"3:1;2;3;4;", 4, true, {1, 2, 3, 4}},
      {"12:0;1;2;3;4;5;6;7;8;9;10;11;12;", 11, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // N' = 12: entries 0 to 10
      {"1:5;6;", 4, true, {5, 6, 9, 9}},                                                   // fewer: the rest stays
      {"3:5;6", 4, true, {5, 6, 9, 9}},                                                    // the text ran out
      {"2:1;x;3;", 4, false, {9, 9, 9, 9}},                                                // no number: nothing taken
      {"zwei:1;2;", 4, false, {9, 9, 9, 9}},
      {"-1:1;", 4, false, {9, 9, 9, 9}},
      {"", 4, false, {9, 9, 9, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // An entry that the reading leaves alone still shows its 9.
    TColorTable t(c.Entries, 9);
    EXPECT_EQ(ReadColorTableText(QString::fromLatin1(c.Text), t), c.Read);
    // Compared after a refusal too: in "2:1;x;3;" the 1 parses before the x fails, so a first
    // entry still at 9 shows that nothing was copied early.
    EXPECT_EQ(t, c.Expected);
  }
  // The count is the size less one, and a negative colour keeps its sign.
  EXPECT_EQ(ColorTableText({12632256, 255, -1}), QStringLiteral("2:12632256;255;-1;"));
}

TEST(ColourTablesTest, AMissingOrDamagedPropertyGivesTheDefaultsTheLatterWithALogLine) {
  auto properties = MakeComObject<host::THostProperties>();
  // Filled with 1, a value the voltage defaults lack, so that entries left unset would show.
  TColorTable t(11, 1);
  LoadColorTable(properties.get(), QStringLiteral("UnomColors"), true, t);
  TColorTable defaults;
  SetDefaultUColors(defaults);
  EXPECT_EQ(t, defaults);

  properties->SetValue(QStringLiteral("FeederColors"), TVariant(QStringLiteral("2:100;200;300;")));
  // Sized again because the loader takes its length from the table: with the 11 entries from
  // above, entries 3 to 10 would keep the voltage colours.
  t.assign(3, 0);
  LoadColorTable(properties.get(), QStringLiteral("FeederColors"), false, t);
  EXPECT_EQ(t, (TColorTable{100, 200, 300}));

  // The middle colour has letters O for zeros, so it fails after 100 has parsed, and the defaults
  // must replace all three entries.
  properties->SetValue(QStringLiteral("FeederColors"), TVariant(QStringLiteral("2:100;2OO;300;")));
  dbtest::TLogCapture log;
  t.assign(3, 0);
  LoadColorTable(properties.get(), QStringLiteral("FeederColors"), false, t);
  SetDefaultFeedersColors(defaults, 2);
  EXPECT_EQ(t, defaults);
  EXPECT_TRUE(log.Text().contains(QStringLiteral("Свойство карты \"FeederColors\" повреждено"))) << log.Text().toStdString();
}

}  // namespace
}  // namespace tavex
