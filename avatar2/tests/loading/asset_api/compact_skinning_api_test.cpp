/*
 * Checks the calls that describe and copy compact skinning buffers, using a small triangle model
 * built in memory. The fixture loads the model and keeps its compact skinning item and the item's
 * id, which the tests pass on together. Buffers can be read only after initializeCompactSkinning.
 * A test then describes a buffer first and sizes its copy from the count and element size it gets
 * back. The later tests cover refused copies and data whose source has been released.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/gltf/gltf_mesh_quantization.h"
#include "asset_fixture.h"
#include "loading/asset_api/compact_skinning_api.h"
#include "assets/compact_skinning_data_item.h"

namespace {

using asset_api::CompactBuffer;

// A quantized, skinned triangle whose sparse morph target moves vertices 1 and 2.
testkit::GlbWriter quantizedTriangle() {
  testkit::GlbWriter writer;
  auto& document = writer.document();
  document["extensionsUsed"] = {gltf::kMeshQuantizationExtension};
  // glTF expects a required extension to be listed as used too, and a loader that does not support
  // a required one has to refuse the file.
  document["extensionsRequired"] = {gltf::kMeshQuantizationExtension};
  document["extensions"][gltf::kMeshQuantizationExtension] = {{"quantize_version", 2},
                                                              {"quantize_method", 2},
                                                              {"quantize_mesh_method_POSITION", 2},
                                                              {"quantize_mesh_min_POSITION", {0, 0, 0}},
                                                              {"quantize_mesh_max_POSITION", {2, 4, 6}},
                                                              {"quantize_min_POSITION", {-2, 0, -2}},
                                                              {"quantize_max_POSITION", {2, 4, 2}}};
  // Core glTF allows only float positions, so these 16-bit values depend on the extension declared
  // above.
  const std::vector<std::int16_t> positions = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Four weights a vertex, paired with the four joints below: vertex 0 hangs on joint 0, vertex 1
  // is split half and half between joints 0 and 1, and vertex 2 hangs on joint 1.
  const std::vector<float> weights = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0};
  const std::vector<std::uint8_t> joints = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0};
  const std::vector<std::uint16_t> indices = {0, 1, 2};
  const std::vector<std::int16_t> deltas = {10, 11, 12, 20, 21, 22};
  const nlohmann::json attributes = {{"POSITION", writer.addAccessor(positions, 5122, "VEC3", 3)},
                                     {"WEIGHTS_0", writer.addAccessor(weights, 5126, "VEC4", 4)},
                                     {"JOINTS_0", writer.addAccessor(joints, 5121, "VEC4", 4)}};
  const int index = writer.addAccessor(indices, 5123, "SCALAR", 1);
  // The six deltas take 12 bytes: (10, 11, 12) belongs to vertex 1 and (20, 21, 22) to vertex 2.
  // Vertex 0 of the three has no entry, so the target does not move it.
  const int target = gltf_test::addSparseVec3(writer, 5122, deltas.data(), 12, {1, 2}, 3);
  writer.addMesh({{"name", "body"},
                  {"primitives", {{{"attributes", attributes}, {"indices", index}, {"targets", {{{"POSITION", target}}}}}}},
                  {"extras", {{"targetNames", {"a"}}}}});
  return writer;
}

// Loads the triangle but does not initialize its compact data, so each test makes that call itself
// and the uninitialized state can be tested too.
class CompactSkinningApiTest : public asset_api_test::AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    load(quantizedTriangle());
    item = primitive->compactSkinningData().get();
    // A fatal check, because the next line dereferences the item.
    ASSERT_NE(item, nullptr);
    id = item->assetId();
  }
  // Needs initialized data. A failed call is recorded without ending the test, since gtest's fatal
  // checks cannot be used in a function that returns a value.
  kyxAvatar2CompactSkinningBufferMetaData describe(CompactBuffer buffer) {
    kyxAvatar2CompactSkinningBufferMetaData meta{};
    EXPECT_EQ(asset_api::describeCompactBuffer(buffer, item, id, &meta), kyxAvatar2Result_Success);
    return meta;
  }
  // Borrowed from the loaded primitive, so it must not be deleted here or used after the model is
  // gone.
  avatar::asset::CompactSkinningDataItem* item = nullptr;
  std::uint32_t id = 0;
};

TEST_F(CompactSkinningApiTest, NothingIsReadableBeforeInitialize) {
  kyxAvatar2CompactSkinningBufferMetaData meta{};
  gltf_test::LogCapture log;
  EXPECT_EQ(asset_api::describeCompactBuffer(CompactBuffer::JointWeights, item, id, &meta),
            kyxAvatar2Result_NotInitialized);
  EXPECT_NE(log.text().find("Compact skinning data with id " + std::to_string(id) + " is not initialized"),
            std::string::npos);
  // A missing item is a bad parameter when initializing but not found when describing. A valid
  // item with id 0 is refused as well.
  EXPECT_EQ(asset_api::initializeCompactSkinning(nullptr, 77), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(asset_api::describeCompactBuffer(CompactBuffer::JointWeights, nullptr, 77, &meta),
            kyxAvatar2Result_NotFound);
  EXPECT_EQ(asset_api::initializeCompactSkinning(item, 0), kyxAvatar2Result_BadParameter);
  ASSERT_EQ(asset_api::initializeCompactSkinning(item, id), kyxAvatar2Result_Success);
  // The repeated call must also succeed, so initializing is not a one-time step that fails the
  // second time.
  ASSERT_EQ(asset_api::initializeCompactSkinning(item, id), kyxAvatar2Result_Success);
  kyxAvatar2CompactSkinningMetaData whole{};
  ASSERT_EQ(asset_api::getCompactSkinningMetaData(item, id, &whole), kyxAvatar2Result_Success);
  // The sparse target lists vertices 1 and 2, so vertex 0 is not counted.
  EXPECT_EQ(whole.morphedVertexCount, 2u);
  EXPECT_EQ(whole.noClientConversion, 1u);
  EXPECT_EQ(whole.clientMatrix[0], 1.0f);
}

TEST_F(CompactSkinningApiTest, EveryCopyWritesExactlyItsDescribedElements) {
  ASSERT_EQ(asset_api::initializeCompactSkinning(item, id), kyxAvatar2Result_Success);
  // The loop counts through the enum's integer values, so it covers each buffer only while they
  // run without gaps from 0 and NumMorphs is the last. NumMorphs itself is included.
  for (int b = 0; b <= int(CompactBuffer::NumMorphs); ++b) {
    const auto buffer = CompactBuffer(b);
    const auto meta = describe(buffer);
    std::uint8_t probe[16];
    kyxAvatar2Vector3f offset{}, scale{};
    // A buffer without elements can still be described, but copying it must report missing data
    // even though the destination is valid.
    if (meta.count == 0) {
      EXPECT_EQ(asset_api::copyCompactBuffer(buffer, item, id, probe, sizeof probe, 4, &offset, &scale),
                kyxAvatar2Result_DataNotAvailable)
          << b;
      continue;
    }
    EXPECT_EQ(meta.size, meta.count * meta.elementSize) << b;
    // One spare element's room past the end must stay untouched.
    std::vector<std::uint8_t> out(meta.size + meta.elementSize, 0xCD);
    // The call is told of meta.size bytes only, while the vector is one element longer. An overrun
    // thus lands in memory the test owns and shows up as a changed 0xCD.
    ASSERT_EQ(asset_api::copyCompactBuffer(buffer, item, id, out.data(), meta.size, meta.elementSize, &offset, &scale),
              kyxAvatar2Result_Success)
        << b;
    for (std::size_t k = meta.size; k < out.size(); ++k) ASSERT_EQ(out[k], 0xCD) << b;
  }
}

TEST_F(CompactSkinningApiTest, RefusedCopiesLeaveTheHostsRecordsAlone) {
  ASSERT_EQ(asset_api::initializeCompactSkinning(item, id), kyxAvatar2Result_Success);
  const auto meta = describe(CompactBuffer::MorphPositionDeltas);
  ASSERT_GT(meta.count, 0u);
  std::vector<std::uint8_t> out(meta.size, 0);
  kyxAvatar2Vector3f offset{7, 7, 7}, scale{7, 7, 7};
  // One byte too few is enough to refuse the copy. The sevens show that offset and scale are not
  // written before the size check has passed.
  EXPECT_EQ(asset_api::copyCompactBuffer(CompactBuffer::MorphPositionDeltas, item, id, out.data(), meta.size - 1,
                                         meta.elementSize, &offset, &scale),
            kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(offset.x, 7.0f);
  EXPECT_EQ(scale.z, 7.0f);
  // A stride of 0 is answered with missing data here, not with a bad parameter.
  EXPECT_EQ(asset_api::copyCompactBuffer(CompactBuffer::MorphPositionDeltas, item, id, out.data(), meta.size, 0,
                                         &offset, &scale),
            kyxAvatar2Result_DataNotAvailable);
  EXPECT_EQ(asset_api::copyCompactBuffer(CompactBuffer::Positions, item, id, out.data(), meta.size, meta.elementSize,
                                         nullptr, &scale),
            kyxAvatar2Result_BadParameter);
  EXPECT_EQ(asset_api::copyCompactBuffer(CompactBuffer::JointIndices, item, id, nullptr, 4, 4, nullptr, nullptr),
            kyxAvatar2Result_BadParameter);
}

TEST_F(CompactSkinningApiTest, AStrideBelowTheElementSizeIsRefused) {
  // stride x count would fit the buffer while the last element ran past it.
  ASSERT_EQ(asset_api::initializeCompactSkinning(item, id), kyxAvatar2Result_Success);
  const auto meta = describe(CompactBuffer::JointWeights);
  // With one-byte elements the stride below would be 0, which is a different case from a stride
  // that is merely too short.
  ASSERT_GT(meta.elementSize, 1u);
  const std::uint32_t stride = meta.elementSize - 1;
  std::vector<std::uint8_t> out(std::size_t{stride} * meta.count + meta.elementSize, 0xCD);
  // With 4-byte elements, a count of 3 and a stride of 3, the claimed size is 9 bytes, but the
  // last element would start at 6 and end at 10. The extra room in the vector catches such a
  // write.
  EXPECT_EQ(asset_api::copyCompactBuffer(CompactBuffer::JointWeights, item, id, out.data(), stride * meta.count,
                                         stride, nullptr, nullptr),
            kyxAvatar2Result_BadParameter);
  for (std::uint8_t byte : out) ASSERT_EQ(byte, 0xCD);
}

TEST_F(CompactSkinningApiTest, ReleasedSourceEmptiesTheData) {
  ASSERT_EQ(asset_api::initializeCompactSkinning(item, id), kyxAvatar2Result_Success);
  // Released after initializing on purpose: describing still succeeds but reports no format and no
  // elements, and a copy finds no data.
  collection->releaseSourceData();
  const auto meta = describe(CompactBuffer::JointWeights);
  EXPECT_EQ(meta.format, kyxAvatar2ElementFormat_None);
  EXPECT_EQ(meta.count, 0u);
  std::uint8_t out[64];
  kyxAvatar2Vector3f offset{}, scale{};
  EXPECT_EQ(asset_api::copyCompactBuffer(CompactBuffer::JointWeights, item, id, out, 64, 16, &offset, &scale),
            kyxAvatar2Result_DataNotAvailable);
}

}  // namespace
