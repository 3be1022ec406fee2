/*
 * Draws the control pictures and checks that they are distinct, visible and the same ones the
 * image library returns, then compares how dark the check and radio states are.
 */
#include "core/images/control_pictures.h"

#include <gtest/gtest.h>

#include <QSet>

#include "core/images/tavex_images.h"

namespace tavex {
namespace {

int CtlTestInk(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) ++n;
  return n;
}

TEST(ControlPictures, EveryIndexDrawsItsOwnPicture) {
  QSet<QByteArray> seen;
  std::vector<int> indices{481, 482};
  // The font types start at 3468 here, which is kind 4.
  for (int first : {1581, 2981, 3127, 3468, 3648}) {
    const int last = first == 1581 ? 1590 : first == 2981 ? 2990 : first == 3127 ? 3135 : first == 3468 ? 3470 : 3662;
    for (int i = first; i <= last; ++i) indices.push_back(i);
  }
  for (int index : indices) {
    const QImage picture = ControlPicture(index);
    ASSERT_EQ(picture.size(), QSize(16, 16)) << index;
    EXPECT_GT(CtlTestInk(picture), 4) << index;
    // The raw pixels serve as the key: 16 x 16 pixels of 4 bytes make 1024 bytes, with no row
    // padding.
    const QByteArray bytes(reinterpret_cast<const char*>(picture.constBits()), int(picture.sizeInBytes()));
    EXPECT_FALSE(seen.contains(bytes)) << index << " looks like another index";
    seen.insert(bytes);
    // The library hands out the same picture.
    EXPECT_EQ(TTavexImageLibrary::StandardImage(index), picture) << index;
  }
  // Indices just outside a range must give a null image.
  EXPECT_TRUE(ControlPicture(480).isNull());
  EXPECT_TRUE(ControlPicture(1591).isNull());
}

TEST(ControlPictures, CheckBoxStates) {
  // Checked and mixed boxes are darker inside than the unchecked one; the
  // disabled row's pictures are lighter than the enabled ones.
  auto dark = [](const QImage& i) {
    // Only the inner 8 x 8 pixels count, which leaves out the box outline. The limit of 100 lies
    // below the disabled ink's grey of 160, so a disabled check mark counts as 0.
    int n = 0;
    for (int y = 4; y < 12; ++y)
      for (int x = 4; x < 12; ++x)
        if (qAlpha(i.pixel(x, y)) > 0 && qGray(i.pixel(x, y)) < 100) ++n;
    return n;
  };
  EXPECT_GT(dark(ControlPicture(1581)), 4);
  // The mixed square alone fills 7 x 7, or 49, of these pixels.
  EXPECT_GT(dark(ControlPicture(1582)), 20);
  EXPECT_EQ(dark(ControlPicture(1583)), 0);
  EXPECT_EQ(dark(ControlPicture(1586)), 0);  // disabled checked: grey ink
  EXPECT_GT(dark(ControlPicture(1584)), 4);
  EXPECT_EQ(dark(ControlPicture(1585)), 0);
}

}  // namespace
}  // namespace tavex
