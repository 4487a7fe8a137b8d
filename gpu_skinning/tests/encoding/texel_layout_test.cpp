/*
 * Checks how items, each a fixed number of texel rows high, are laid out in a texture under a
 * maximum width. Each case compares the exact size, then that the width stays in bounds and the
 * texture has room for the items.
 */
#include "encoding/texel_layout.h"

#include <gtest/gtest.h>

namespace KYX::GpuSkinning {
namespace {

struct LayoutCase {
  std::uint32_t count, rows, maxWidth, width;
  std::uint64_t height;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.count << " items of " << c.rows << " rows under " << c.maxWidth;
}

class ComputeTexelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ComputeTexelLayout, HalvesTheCountUnderTheMaximumWidth) {
  const auto& c = GetParam();
  const TexelLayout layout = computeTexelLayout(c.count, c.rows, c.maxWidth);
  EXPECT_EQ(layout.width, c.width);
  EXPECT_EQ(layout.height, c.height);
  EXPECT_LE(layout.width, c.maxWidth);
  // Dividing the height by the rows of an item gives the lines of items: 513 items of 3 rows get
  // 129 x 12 texels, so 129 * 4 = 516 places.
  EXPECT_GE(layout.width * layout.height / c.rows, c.count);
}

// The height follows from the final width, not from the number of halvings: 7 items in one column
// take 7 rows, not 8. Under width 2, 6 items take one column of 6, not 2 x 3.
INSTANTIATE_TEST_SUITE_P(Cases, ComputeTexelLayout,
                         ::testing::Values(LayoutCase{1000, 1, 256, 250, 4}, LayoutCase{1001, 1, 256, 251, 4},
                                           LayoutCase{1024, 1, 256, 256, 4}, LayoutCase{1025, 1, 256, 129, 8},
                                           LayoutCase{4097, 1, 4096, 2049, 2}, LayoutCase{6, 1, 2, 1, 6},
                                           LayoutCase{3, 1, 2, 2, 2}, LayoutCase{5, 1, 4, 3, 2},
                                           LayoutCase{300, 2, 100, 75, 8}, LayoutCase{100, 2, 1024, 100, 2},
                                           LayoutCase{513, 3, 256, 129, 12}, LayoutCase{7, 1, 1, 1, 7},
                                           LayoutCase{40, 5, 40, 40, 5}));

// One column of 4294967295 items with 100 rows each is 429496729500 rows high, far beyond 32 bits.
TEST(ComputeTexelLayoutHeight, IsNotCutTo32Bits) {
  const TexelLayout layout = computeTexelLayout(0xFFFFFFFFu, 100, 1);
  EXPECT_EQ(layout.width, 1u);
  EXPECT_EQ(layout.height, 0xFFFFFFFFull * 100);
}

}  // namespace
}  // namespace KYX::GpuSkinning
