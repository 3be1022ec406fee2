#include "core/images/theme_pictures.h"

#include <gtest/gtest.h>

#include "core/images/tavex_images.h"

namespace tavex {
namespace {

// Every index of the table reads a picture from the installed theme: a name
// the theme does not have would leave its command with the generated tile.
TEST(ThemePicturesTest, EveryMappedIndexReadsItsThemePicture) {
  const std::vector<int> indices = ThemePictureIndices();
  ASSERT_GT(indices.size(), 100u);
  for (int index : indices) {
    const QImage picture = ThemePicture(index);
    ASSERT_FALSE(picture.isNull()) << index << " " << ThemePictureName(index).toStdString();
    EXPECT_EQ(picture.size(), QSize(16, 16)) << index;
    EXPECT_FALSE(TTavexImageLibrary::IsGeneratedImage(index)) << index;
    EXPECT_EQ(TTavexImageLibrary::StandardImage(index), picture) << index;
    // Not an empty square: something is drawn.
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) opaque += qAlpha(picture.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 8) << index;
  }
}

TEST(ThemePicturesTest, PicturesFollowTheMeaningAndUnusedIndicesKeepTheTile) {
  struct TCase {
    int Index;
    const char* Name;
  };
  // Commands, folders and object kinds (type code 11 substation, 61 two
  // winding transformer, 72 vacuum switch, 1000 power net, whose index the
  // unknown type shares, 1001 consumer).
  for (const TCase& c : {TCase{2884, "edit-find"}, TCase{476, "folder"}, TCase{477, "folder-open"},
                         TCase{2369 + 11, "network-server"}, TCase{2369 + 61, "uninterruptible-power-supply"},
                         TCase{2369 + 72, "system-shutdown"}, TCase{3369 - 1000, "network-workgroup"}, TCase{3369 - 1001, "user-home"},
                         TCase{2751, "system-shutdown"}})
    EXPECT_EQ(ThemePictureName(c.Index), QString::fromLatin1(c.Name)) << c.Index;
  EXPECT_NE(ThemePicture(2884), ThemePicture(437));  // search and reports look different
  EXPECT_EQ(ThemePicture(2369 + 71), ThemePicture(2369 + 82));  // one family, one picture
  // The control pictures stay the library's own; indices no one uses keep
  // the generated tile.
  for (int index : {3000, 3300, 4095, 100000}) {
    EXPECT_TRUE(ThemePictureName(index).isEmpty()) << index;
    EXPECT_TRUE(TTavexImageLibrary::IsGeneratedImage(index)) << index;
    EXPECT_FALSE(TTavexImageLibrary::StandardImage(index).isNull()) << index;
  }
  EXPECT_FALSE(TTavexImageLibrary::IsGeneratedImage(1581));  // a check box of the controls
  EXPECT_FALSE(TTavexImageLibrary::IsGeneratedImage(-1));
}

}  // namespace
}  // namespace tavex
