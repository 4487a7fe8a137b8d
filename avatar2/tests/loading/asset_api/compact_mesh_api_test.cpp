/*
 * Checks how vertex attributes are packed into compact 32-bit words for a mesh. materialTypeRanges
 * turns sub-meshes into vertex ranges with a material value, getCompactMeshMetaData reports the
 * layout and total size, and copyCompactMesh fills a caller's buffer, placing the material value
 * in the top byte of each colour word. The functions are called directly on loaded items, without
 * starting the system.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/gltf/gltf_material_item.h"
#include "assets/gltf/gltf_mesh_item.h"
#include "asset_fixture.h"
#include "loading/asset_api/compact_mesh_api.h"

namespace {

// Sets just the fields the range tests vary; the rest of the record keeps its defaults.
asset::SubMesh subMesh(std::uint16_t first, std::uint16_t count, std::uint32_t type) {
  asset::SubMesh record;
  record.vertexStart = first;
  record.vertexCount = count;
  record.type = type;
  return record;
}

// The result is ordered by first vertex whatever the order of the input, and it covers all the
// vertices without holes.
TEST(MaterialTypeRanges, GapsBetweenSubMeshesAreOfTypeOne) {
  // Body (type 2: material 3) over 150-200 listed before hair (8: 4) over 0-100.
  const auto ranges = asset_api::materialTypeRanges({subMesh(150, 50, 2), subMesh(0, 100, 8)}, 300);
  // Ends are exclusive, so each range starts at the vertex where the one before it ended. The gap
  // 100-150 and the tail 200-300 are filled with value 1.
  const std::vector<std::array<std::uint32_t, 3>> expected = {{0, 100, 4}, {100, 150, 1}, {150, 200, 3}, {200, 300, 1}};
  ASSERT_EQ(ranges.size(), expected.size());
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    EXPECT_EQ(ranges[k].firstVertex, expected[k][0]) << k;
    EXPECT_EQ(ranges[k].endVertex, expected[k][1]) << k;
    EXPECT_EQ(ranges[k].value, expected[k][2]) << k;
  }
  // With no sub-meshes the filler takes everything: one range over 0-4.
  const auto whole = asset_api::materialTypeRanges({}, 4);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].endVertex, 4u);
  EXPECT_EQ(whole[0].value, 1u);
}

// One bad sub-mesh empties the whole result instead of being cut short: 3 + 2 = 5 is past 4
// vertices. In the second case a wrapped end of 464 would pass as within 600, so the sum must be
// wider than the 16-bit fields.
TEST(MaterialTypeRanges, ASubMeshPastTheVerticesLeavesNoRanges) {
  EXPECT_TRUE(asset_api::materialTypeRanges({subMesh(3, 2, 2)}, 4).empty());
  // 65000 + 1000 would wrap to 464 in 16 bits.
  EXPECT_TRUE(asset_api::materialTypeRanges({subMesh(65000, 1000, 2)}, 600).empty());
}

class CompactMeshApiTest : public asset_api_test::AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    load(asset_api_test::skinnedQuad());
  }
};

// The layout call needs one record per requested attribute, absent ones included: three bits are
// set, so room for 2 records is refused and 3 is accepted.
TEST_F(CompactMeshApiTest, LayoutThenWords) {
  const std::uint32_t attributes = kyxAvatar2CompactMeshAttributes_Colors | kyxAvatar2CompactMeshAttributes_TexCoord0 |
                                   kyxAvatar2CompactMeshAttributes_ColorsORMT;
  kyxAvatar2CompactMeshAttributeMetaData meta[3]{};
  std::uint64_t size = 0;
  EXPECT_EQ(asset_api::getCompactMeshMetaData(vertexBuffer.get(), 1, attributes, meta, 2, &size),
            kyxAvatar2Result_BadParameter);
  ASSERT_EQ(asset_api::getCompactMeshMetaData(vertexBuffer.get(), 1, attributes, meta, 3, &size),
            kyxAvatar2Result_Success);
  // No second colour set: its record is zeros and the stride leaves it out.
  EXPECT_EQ(meta[0].format, 9u);
  EXPECT_EQ(meta[1].format, 11u);
  EXPECT_EQ(meta[2].size, 0u);
  // Colours and texture coordinates take 4 bytes each, so a vertex takes 8 and the four vertices
  // 32.
  EXPECT_EQ(meta[0].stride, 8u);
  EXPECT_EQ(size, 32u);

  // The Hair sub-mesh reaches past the last vertex: no ranges cover the vertices.
  std::vector<std::uint32_t> words(8, 0xCDCDCDCD);
  // The 32 bytes are exactly enough, so the failure comes from the sub-meshes and not from the
  // buffer size.
  EXPECT_EQ(asset_api::copyCompactMesh(primitive.get(), 1, vertexBuffer.get(), 1, attributes, words.data(), 32),
            kyxAvatar2Result_Unknown);
  EXPECT_EQ(asset_api::copyCompactMesh(primitive.get(), 1, vertexBuffer.get(), 1, attributes, nullptr, 32),
            kyxAvatar2Result_BadParameter);
  // A missing primitive is NotFound, unlike the missing output buffer above, which is
  // BadParameter.
  EXPECT_EQ(asset_api::copyCompactMesh(nullptr, 1, vertexBuffer.get(), 1, attributes, words.data(), 32),
            kyxAvatar2Result_NotFound);
}

// Needs a mesh whose sub-meshes stay inside its vertices, since the shared quad yields no ranges.
// It therefore builds its own, and creates and releases the default material itself.
TEST(CompactMeshWords, ColourWordsCarryTheMaterialType) {
  asset::AssetIdCounter ids;
  asset::createDefaultMaterial(ids);
  testkit::GlbWriter writer;
  const auto quad = gltf_test::addQuad(writer);
  const std::vector<float> colors = {1.5f, -0.2f, 0.5f, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int color = writer.addAccessor(colors, 5126, "VEC4", 4);
  nlohmann::json mesh = {{"name", "Body"},
                         {"primitives", {{{"attributes", {{"POSITION", quad.positions}, {"COLOR_0", color}}},
                                          {"indices", quad.indices}}}}};
  // The sub-mesh ends at 2 + 2 = 4, exactly the vertex count, which is still accepted. Vertices
  // 0-1 are left to the filler value 1, and vertices 2-3 get Body's value 3. The entry carries no
  // type, only the name "Body".
  gltf_test::vendor(mesh) = {{"lod", 0},
                             {"style", 0},
                             {"manifestations", {0}},
                             {"views", {0, 1}},
                             {"submesh", {{{"materialName", "Body"}, {"vertexStart", 2}, {"vertexCount", 2}}}}};
  writer.addMesh(mesh);
  writer.addNode({{"name", "Body"}, {"mesh", 0}});
  writer.addScene({0});
  const auto bytes = writer.bytes();
  auto collection = asset::loadGltfItemCollection("c.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids, {});
  ASSERT_NE(collection, nullptr);
  auto primitive = std::dynamic_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItem(typeid(asset::MeshPrimitiveItem), 0));
  ASSERT_NE(primitive, nullptr);
  std::uint32_t words[4] = {};
  // Four vertices at one 4-byte word each need 16 bytes; 15 is one short.
  EXPECT_EQ(asset_api::copyCompactMesh(primitive.get(), 1, primitive->vertexBuffer().get(), 1,
                                       kyxAvatar2CompactMeshAttributes_Colors, words, 15),
            kyxAvatar2Result_BufferTooSmall);
  ASSERT_EQ(asset_api::copyCompactMesh(primitive.get(), 1, primitive->vertexBuffer().get(), 1,
                                       kyxAvatar2CompactMeshAttributes_Colors, words, 16),
            kyxAvatar2Result_Success);
  // Reads the word as bytes in memory order: red, green, blue, then the material value. The fourth
  // byte is 1 although the source alpha is 1.0, which would scale to 255, so alpha is not kept.
  std::uint8_t first[4];
  std::memcpy(first, &words[0], 4);
  EXPECT_EQ(first[0], 255);  // 1.5 clamps
  EXPECT_EQ(first[1], 0);    // -0.2 clamps
  EXPECT_EQ(first[3], 1);    // outside every sub-mesh
  // Vertex 2 is the first one in the sub-mesh. On a little-endian machine the shift picks the same
  // fourth byte as first[3] above.
  EXPECT_EQ(words[2] >> 24, 3u);  // Body
  asset::releaseDefaultMaterial();
}

}  // namespace
