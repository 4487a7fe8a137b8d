/*
 * Checks the two halves of an indirection texture through the C interface: the coordinates that
 * lead each vertex to its entry, and the texels that those coordinates address. Entries fill a
 * block in rows of its width, and each entry is a column of two texels, or three with tangents, so
 * a new line of entries starts that many texel rows further down. The fixture fills its output
 * arrays with a marker before each coordinate call, which shows whether a refused call wrote
 * anything.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "decoders.h"
#include "initialised_library.h"
#include "kyx_gpu_skinning.h"

namespace {

using namespace gpu_skinning_test;

// In a vertex map this value marks a vertex without an entry; it gets the default coordinates
// instead.
constexpr uint32_t U = KYX_GPU_SKINNING_UNAFFECTED_VERTEX;

class Indirection : public InitialisedLibrary {
 protected:
  // Coordinates of the vertices' entries in a block at (256, 512), 64 wide, on page 2
  // of a 1024 x 1024 atlas.
  kyxGpuSkinningResult coordinates(const std::vector<uint32_t>& map, bool tangents, uint32_t blockWidth = 64) {
    const uint32_t block[4] = {256, 512, blockWidth, 99};
    // Three floats per vertex, preset to 7, a value that neither the defaults nor the expected
    // coordinates contain.
    for (auto& row : rows) row.assign(map.size() * 3, 7.0f);
    if (tangents) {
      return kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArraysWithTangents(
          block, 2, 1024, 1024, kDefault, static_cast<uint32_t>(map.size()), 0, map.data(), rows[0].data(),
          rows[1].data(), rows[2].data());
    }
    return kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArrays(
        block, 2, 1024, 1024, kDefault, static_cast<uint32_t>(map.size()), 0, map.data(), rows[0].data(),
        rows[1].data());
  }

  std::array<float, 3> at(uint32_t row, size_t vertex) const {
    return {rows[row][3 * vertex], rows[row][3 * vertex + 1], rows[row][3 * vertex + 2]};
  }

  static constexpr float kDefault[3] = {-1, -1, -1};
  std::array<std::vector<float>, 3> rows;
};

// A coordinate is three floats, 12 bytes, and a texel is four, 16 bytes.
TEST_F(Indirection, ReportsItsElementSizes) {
  uint32_t size = 0;
  ASSERT_EQ(kyxGpuSkinning_IndirectionTextureInfoTexCoordsSizeInBytes(&size), 0u);
  EXPECT_EQ(size, 12u);
  ASSERT_EQ(kyxGpuSkinning_IndirectionTextureInfoTexelSizeInBytes(&size), 0u);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoTexelSizeInBytes(nullptr), 0x10u);
  kyxGpuSkinning_Shutdown();
  // After shutdown 0x100 joins the argument bits, so the null pointer is still reported.
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoTexelSizeInBytes(nullptr), 0x110u);
}

// Entry 65 in a block 64 wide is column 1 of the second line. Its x is 256 + 1 + 0.5 = 257.5, and
// its y is 512 + 2 + 0.5 = 514.5 for the first row and 515.5 for the second. The third coordinate
// is the page.
TEST_F(Indirection, CoordinatesPointAtTexelCentresOfTheEntryRows) {
  ASSERT_EQ(coordinates({0, 65, U}, false), 0u);
  EXPECT_EQ(at(0, 0), (std::array<float, 3>{0.25048828f, 0.50048828f, 2.0f}));
  EXPECT_FLOAT_EQ(at(1, 0)[1], 513.5f / 1024);
  EXPECT_FLOAT_EQ(at(0, 1)[0], 257.5f / 1024);
  EXPECT_FLOAT_EQ(at(0, 1)[1], 514.5f / 1024);
  EXPECT_FLOAT_EQ(at(1, 1)[1], 515.5f / 1024);
  EXPECT_EQ(at(0, 2), (std::array<float, 3>{-1, -1, -1}));
  EXPECT_EQ(at(1, 2), (std::array<float, 3>{-1, -1, -1}));
}

// The same entry now starts 3 texel rows down instead of 2, at 512 + 3 + 0.5 = 515.5.
TEST_F(Indirection, TangentRowsAreThreeApart) {
  ASSERT_EQ(coordinates({65}, true), 0u);
  EXPECT_FLOAT_EQ(at(0, 0)[1], 515.5f / 1024);
  EXPECT_FLOAT_EQ(at(1, 0)[1], 516.5f / 1024);
  EXPECT_FLOAT_EQ(at(2, 0)[1], 517.5f / 1024);
}

TEST_F(Indirection, CoordinateChecksCollectTheirBits) {
  const uint32_t block[4] = {0, 0, 4, 4};
  const uint32_t map[1] = {0};
  float row[3];
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArrays(block, 0, 0, 16, kDefault, 1, 0,
                                                                                 map, row, row),
            0x8u);
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArraysWithTangents(
                block, 0, 16, 16, kDefault, 1, 0, map, row, row, nullptr),
            0x10u);
  // A block without width holds no entries; vertices without one need none.
  EXPECT_EQ(coordinates({U, 0}, false, 0), 0x8u);
  // Vertex 0 has no entry and could have received its defaults, but the markers remain: the map is
  // checked before anything is written.
  EXPECT_EQ(rows[0][0], 7.0f);
  EXPECT_EQ(coordinates({U, U}, false, 0), 0u);
  kyxGpuSkinning_Shutdown();
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArrays(block, 0, 0, 16, kDefault, 1, 0,
                                                                                 map, row, nullptr),
            0x118u);
}

// Six vertices in a texture 4 wide make two groups. Vertices 0 to 3 take texel rows 0 and 1, and
// vertices 4 and 5 take rows 2 and 3.
TEST_F(Indirection, TextureGroupsVerticesInRowsOfTheWidth) {
  std::vector<float> row0(18), row1(18), row2(18);
  for (size_t i = 0; i < 18; ++i) {
    row0[i] = static_cast<float>(i);
    row1[i] = 100.0f + static_cast<float>(i);
    row2[i] = 200.0f + static_cast<float>(i);
  }
  // The buffer starts as 0xEE so that both an untouched texture and the zeroed padding can be told
  // from the original bytes. The full size is 4 * 4 * 16 = 256 bytes, and one byte less is refused
  // with 0x20.
  std::vector<uint8_t> texture(256, 0xEE);
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureData(4, 4, 6, row0.data(), row1.data(),
                                                                     texture.data(), 255),
            0x20u);
  EXPECT_EQ(texture[0], 0xEE);
  ASSERT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureData(4, 4, 6, row0.data(), row1.data(),
                                                                     texture.data(), 256),
            0u);
  auto texel = [&](size_t row, size_t column, int c) { return readFloat(texture, ((row * 4 + column) * 16) + 4 * c); };
  for (size_t i = 0; i < 6; ++i) {
    // The division comes first: vertex 5 gives 5 / 4 * 2 = 2, the first row of the second group.
    const size_t row = i / 4 * 2;
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(texel(row, i % 4, c), row0[3 * i + c]);
      EXPECT_EQ(texel(row + 1, i % 4, c), row1[3 * i + c]);
    }
    EXPECT_EQ(texel(row, i % 4, 3), 0.0f);
  }
  // Places in the last group without a vertex are cleared, not left as they were.
  for (size_t row : {2, 3}) {
    for (size_t column : {2, 3}) {
      for (int c = 0; c < 4; ++c) EXPECT_EQ(texel(row, column, c), 0.0f);
    }
  }

  std::vector<uint8_t> withTangents(4 * 6 * 16);
  ASSERT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureDataWithTangents(
                4, 6, 6, row0.data(), row1.data(), row2.data(), withTangents.data(), 4 * 6 * 16),
            0u);
  EXPECT_EQ(readFloat(withTangents, ((3 + 2) * 4 + 1) * 16), row2[3 * 5]);  // vertex 5, row 2 of group 1
}

TEST_F(Indirection, TextureMustHoldTheVertices) {
  std::vector<float> row(30);
  std::vector<uint8_t> texture(4 * 4 * 16, 0xEE);
  // Ten vertices in rows of 4 need 3 groups of 2 rows: 6 rows, not 4.
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureData(4, 4, 10, row.data(), row.data(),
                                                                     texture.data(), 256),
            0x8u);
  // 65536 * 65536 * 16 is 2^36, whose low 32 bits are all zero, so a size computed in 32 bits
  // would seem to fit in the buffer.
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureData(0x10000, 0x10000, 1, row.data(), row.data(),
                                                                     texture.data(), 256),
            0x8u);  // 64 GiB: beyond 32-bit sizes
  EXPECT_EQ(kyxGpuSkinning_IndirectionTextureInfoPopulateTextureDataWithTangents(4, 0, 1, row.data(), nullptr,
                                                                                 row.data(), texture.data(), 256),
            0x18u);
  // None of the three refused calls touched the start of the texture.
  EXPECT_EQ(texture[0], 0xEE);
}

}  // namespace
