/*
 * Checks how vertex attributes, indices, bounds and per-vertex sub-mesh values are copied out of a
 * loaded quad with 4 vertices. Two helpers in the fixture pass the loaded items and their ids, so
 * the tests vary only the attribute, buffer, size and stride. The sizes used are chosen around
 * exact limits, one byte below and then at them. A last test, without the fixture, loads a mesh
 * that names no sub-meshes and checks the default values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "asset_fixture.h"
#include "core/math/client_space.h"
#include "assets/gltf/gltf_material_item.h"
#include "loading/asset_api/vertex_buffer_api.h"

namespace {

using asset_api::Attribute;
using asset_api::SubMeshChannel;

class VertexBufferApiTest : public asset_api_test::AssetFixture {
 protected:
  void SetUp() override {
    AssetFixture::SetUp();
    load(asset_api_test::skinnedQuad());
  }
  // Pairs the vertex buffer with its own id, so a refusal comes from the attribute, buffer, size
  // or stride under test.
  kyxAvatar2Result copy(Attribute attribute, void* buffer, std::uint32_t size, std::uint32_t stride) {
    return asset_api::copyAttribute(attribute, vertexBuffer.get(), vertexBuffer->assetId(), buffer, size, stride);
  }
  // Sub-mesh values need both items: the primitive and the vertex buffer. A stride of 0 means
  // tightly packed.
  kyxAvatar2Result channel(SubMeshChannel which, void* buffer, std::uint32_t size, std::uint32_t stride = 0) {
    return asset_api::copySubMeshChannel(which, primitive.get(), primitive->assetId(), vertexBuffer.get(),
                                         vertexBuffer->assetId(), buffer, size, stride);
  }
};

TEST_F(VertexBufferApiTest, StrideZeroAndElementSizeGiveTheSameBytes) {
  // Four positions of three floats are 12 floats, or 48 bytes.
  std::vector<float> packed(12, -1.0f), strided(12, -1.0f);
  ASSERT_EQ(copy(Attribute::Positions, packed.data(), 48, 0), kyxAvatar2Result_Success);
  ASSERT_EQ(copy(Attribute::Positions, strided.data(), 48, 12), kyxAvatar2Result_Success);
  EXPECT_EQ(packed, strided);
  // The comparison above would also hold if neither call wrote anything; this value, the x of the
  // second vertex, shows that data arrived.
  EXPECT_FLOAT_EQ(packed[3], 0.5f);
  // One byte less than an element's 12, so elements would overlap.
  EXPECT_EQ(copy(Attribute::Positions, packed.data(), 48, 11), kyxAvatar2Result_BadParameter);
}

TEST_F(VertexBufferApiTest, BufferSizeFollowsStrideTimesCountLessOneLastElement) {
  // 4 positions at stride 16: 16 x 3 + 12 = 60 bytes.
  std::vector<std::uint8_t> buffer(64, 0xAB);
  gltf_test::LogCapture log;
  // One byte short: the copy is refused as a whole, which the untouched first byte below confirms.
  EXPECT_EQ(copy(Attribute::Positions, buffer.data(), 59, 16), kyxAvatar2Result_BufferTooSmall);
  EXPECT_NE(log.text().find("Needed 60 > Available 59"), std::string::npos) << log.text();
  EXPECT_EQ(buffer[0], 0xAB);
  ASSERT_EQ(copy(Attribute::Positions, buffer.data(), 60, 16), kyxAvatar2Result_Success);
  // The bytes between elements are left as they were.
  EXPECT_EQ(buffer[12], 0xAB);
  // Byte 60 is the first after the last element; no padding is written there, although a full
  // stride would reach to 64.
  EXPECT_EQ(buffer[60], 0xAB);
}

TEST_F(VertexBufferApiTest, NoBufferAsksWhetherTheAttributeExists) {
  struct Case {
    Attribute attribute;
    kyxAvatar2Result expected;
  } cases[] = {{Attribute::Positions, kyxAvatar2Result_Success},   {Attribute::Normals, kyxAvatar2Result_Success},
               {Attribute::Tangents, kyxAvatar2Result_DataNotAvailable},
               {Attribute::Colors, kyxAvatar2Result_Success},      {Attribute::ColorsOrmt, kyxAvatar2Result_DataNotAvailable},
               {Attribute::TexCoord0, kyxAvatar2Result_Success},   {Attribute::JointIndices, kyxAvatar2Result_Success},
               {Attribute::JointWeights, kyxAvatar2Result_Success}};
  // Stride 7 is smaller than a position and would be refused with a buffer. Without one, only the
  // presence of the attribute counts.
  for (const Case& c : cases) EXPECT_EQ(copy(c.attribute, nullptr, 0, 7), c.expected) << int(c.attribute);
}

TEST_F(VertexBufferApiTest, ByteColoursTurnLinearExceptAlpha) {
  std::vector<kyxAvatar2Vector4f> colors(4);
  // Four colours of four floats are 64 bytes.
  ASSERT_EQ(copy(Attribute::Colors, colors.data(), 64, 0), kyxAvatar2Result_Success);
  // 188 / 255 is about 0.7373, which the sRGB curve turns into 0.50289. Alpha, below, keeps the
  // plain fraction.
  EXPECT_NEAR(colors[0].x, 0.50289f, 1e-4f);
  EXPECT_NEAR(colors[0].w, 188.0f / 255.0f, 1e-6f);
  std::vector<kyxAvatar2Vector4us> joints(4);
  ASSERT_EQ(copy(Attribute::JointIndices, joints.data(), 32, 0), kyxAvatar2Result_Success);
  // Joint indices stay whole numbers: they are widened to 16 bits and not scaled like colours.
  EXPECT_EQ(joints[1].y, 1);
}

TEST_F(VertexBufferApiTest, ReleasedSourceKeepsQueriesAndCountsButRefusesCopies) {
  collection->releaseSourceData();
  std::vector<float> positions(12);
  EXPECT_EQ(copy(Attribute::Positions, positions.data(), 48, 0), kyxAvatar2Result_DataNotAvailable);
  // Asking without a buffer still succeeds after the release, so Success here does not promise
  // that a copy will work.
  EXPECT_EQ(copy(Attribute::Positions, nullptr, 0, 0), kyxAvatar2Result_Success);
  std::uint32_t count = 0;
  EXPECT_EQ(asset_api::getVertexCount(vertexBuffer.get(), 1, &count), kyxAvatar2Result_Success);
  EXPECT_EQ(count, 4u);
  std::vector<std::uint16_t> indices(6);
  EXPECT_EQ(asset_api::getIndexData(primitive.get(), 1, indices.data(), 12), kyxAvatar2Result_DataNotAvailable);
}

TEST_F(VertexBufferApiTest, UnknownItemsAnswerNotFoundAfterResettingOutputs) {
  std::uint32_t count = 7;
  EXPECT_EQ(asset_api::getVertexCount(nullptr, 9, &count), kyxAvatar2Result_NotFound);
  EXPECT_EQ(count, 0u);
  kyxAvatar2Vector3f min{1, 1, 1};
  // For a missing item the bounds answer BadParameter, where the count answers NotFound. The
  // minimum is reset even so, and the maximum may be null.
  EXPECT_EQ(asset_api::getVertexBufferBounds(nullptr, 9, &min, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(min.x, 0.0f);
  // The loaded buffer does have normals, so the NotFound below is due to the missing item and not
  // to the attribute.
  EXPECT_EQ(copy(Attribute::Normals, nullptr, 0, 0), kyxAvatar2Result_Success);
  EXPECT_EQ(asset_api::copyAttribute(Attribute::Normals, nullptr, 9, &min, 12, 0), kyxAvatar2Result_NotFound);
}

TEST_F(VertexBufferApiTest, BoundsOfBufferAndPrimitive) {
  kyxAvatar2Vector3f min{}, max{};
  ASSERT_EQ(asset_api::getVertexBufferBounds(vertexBuffer.get(), 1, &min, &max), kyxAvatar2Result_Success);
  EXPECT_EQ(min.x, -0.5f);
  EXPECT_EQ(max.y, 0.5f);
  ASSERT_EQ(asset_api::getPrimitiveBounds("test", asset_api::Bounds::Plain, primitive.get(), 1, &min, &max),
            kyxAvatar2Result_Success);
  EXPECT_EQ(max.x, 0.5f);
  // The mesh has default morph weights, so its collection widens the skinned bounds.
  ASSERT_EQ(asset_api::getPrimitiveBounds("test", asset_api::Bounds::Skinned, primitive.get(), 1, &min, &max),
            kyxAvatar2Result_Success);
  EXPECT_EQ(max.x, 2.5f);
  EXPECT_EQ(max.y, 3.5f);
}

TEST_F(VertexBufferApiTest, IndicesFollowMirroringAxes) {
  std::vector<std::uint16_t> indices(6);
  // Six 16-bit indices need 12 bytes; 11 is one short.
  EXPECT_EQ(asset_api::getIndexData(primitive.get(), 1, indices.data(), 11), kyxAvatar2Result_BufferTooSmall);
  ASSERT_EQ(asset_api::getIndexData(primitive.get(), 1, indices.data(), 12), kyxAvatar2Result_Success);
  EXPECT_EQ(indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
  math::client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // The result is kept and checked only after the reset. The axes are shared state, and an ASSERT
  // that failed before the reset would leave them changed for later tests.
  const auto mirrored = asset_api::getIndexData(primitive.get(), 1, indices.data(), 12);
  math::client_space::reset();
  ASSERT_EQ(mirrored, kyxAvatar2Result_Success);
  // The first two corners of each triangle change places, 0 1 2 to 1 0 2 and 0 2 3 to 2 0 3, which
  // reverses the winding.
  EXPECT_EQ(indices, (std::vector<std::uint16_t>{1, 0, 2, 2, 0, 3}));
}

TEST_F(VertexBufferApiTest, SubMeshChannelsPaintTheirRanges) {
  // Headwear_01 covers 0-1, Body 2-3; Hair (3-4) reaches past the last vertex.
  struct Case {
    SubMeshChannel channel;
    // Held as double, which represents both the whole numbers and the floats of these channels
    // exactly.
    std::vector<double> expected;
  } cases[] = {
      {SubMeshChannel::Ids, {0, 0, 1, 1}},
      {SubMeshChannel::IdsFloat, {0, 0, 1, 1}},
      {SubMeshChannel::Types, {512, 512, 2, 2}},
      {SubMeshChannel::TypesFloat, {512, 512, 2, 2}},
      {SubMeshChannel::TypesLog, {10, 10, 2, 2}},
      {SubMeshChannel::TypesLogFloat, {10, 10, 2, 2}},
      {SubMeshChannel::MaterialTypes, {1, 1, 3, 3}},
      {SubMeshChannel::MaterialTypesFloat, {1, 1, 3, 3}},
  };
  for (const Case& c : cases) {
    std::uint32_t words[4] = {};
    ASSERT_EQ(channel(c.channel, words, sizeof words), kyxAvatar2Result_Success) << int(c.channel);
    // Relies on the order of SubMeshChannel, where whole-number and float forms alternate. A
    // channel inserted out of turn would be read in the wrong form.
    const bool isFloat = int(c.channel) % 2 == 1;
    for (int v = 0; v < 4; ++v) {
      float f;
      // The same four bytes are read as a float by copying them, since the words array serves both
      // forms.
      std::memcpy(&f, &words[v], 4);
      EXPECT_EQ(isFloat ? double(f) : double(words[v]), c.expected[static_cast<size_t>(v)])
          << int(c.channel) << " vertex " << v;
    }
  }
}

TEST_F(VertexBufferApiTest, SubMeshChannelChecks) {
  std::uint32_t words[8] = {};
  EXPECT_EQ(channel(SubMeshChannel::Ids, nullptr, 0), kyxAvatar2Result_Success);
  EXPECT_EQ(channel(SubMeshChannel::Ids, words, sizeof words, 3), kyxAvatar2Result_BadParameter);
  // Four 4-byte values at stride 8 need 8 x 3 + 4 = 28 bytes, so 27 fails and 28 succeeds.
  EXPECT_EQ(channel(SubMeshChannel::Ids, words, 27, 8), kyxAvatar2Result_BufferTooSmall);
  ASSERT_EQ(channel(SubMeshChannel::Ids, words, 28, 8), kyxAvatar2Result_Success);
  // Word 6 starts at byte 24, where the last vertex is written; it belongs to Body, sub-mesh 1.
  EXPECT_EQ(words[6], 1u);
  EXPECT_EQ(asset_api::copySubMeshChannel(SubMeshChannel::Ids, nullptr, 5, vertexBuffer.get(), 1, words, 32, 0),
            kyxAvatar2Result_NotFound);
}

TEST(SubMeshDefaults, APrimitiveWithoutSubMeshesGetsTheDefaults) {
  asset::AssetIdCounter ids;
  // The default material is created before the load, as this mesh names no material, and is
  // released at the end.
  asset::createDefaultMaterial(ids);
  testkit::GlbWriter writer;
  const auto quad = gltf_test::addQuad(writer);
  writer.addMesh({{"name", "Plain"},
                  {"primitives", {{{"attributes", {{"POSITION", quad.positions}}}, {"indices", quad.indices}}}}});
  writer.addNode({{"name", "Plain"}, {"mesh", 0}});
  writer.addScene({0});
  const auto bytes = writer.bytes();
  auto collection = asset::loadGltfItemCollection("plain.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids, {});
  ASSERT_NE(collection, nullptr);
  // The item is looked up under its general type and then cast to the glTF one, which offers
  // vertexBuffer().
  auto primitive = std::dynamic_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItem(typeid(asset::MeshPrimitiveItem), 0));
  ASSERT_NE(primitive, nullptr);
  std::uint32_t ids16[4] = {};
  float idsFloat[4] = {};
  std::uint32_t materials[4] = {};
  // A raw pointer that owns nothing; primitive has to stay alive while it is used.
  auto* vertices = primitive->vertexBuffer().get();
  ASSERT_EQ(asset_api::copySubMeshChannel(SubMeshChannel::Ids, primitive.get(), 1, vertices, 1, ids16, 16, 0),
            kyxAvatar2Result_Success);
  ASSERT_EQ(asset_api::copySubMeshChannel(SubMeshChannel::IdsFloat, primitive.get(), 1, vertices, 1, idsFloat, 16, 0),
            kyxAvatar2Result_Success);
  ASSERT_EQ(
      asset_api::copySubMeshChannel(SubMeshChannel::MaterialTypes, primitive.get(), 1, vertices, 1, materials, 16, 0),
      kyxAvatar2Result_Success);
  for (int v = 0; v < 4; ++v) {
    // The two id channels have different defaults: 65535 as a whole number, but the largest float
    // in the float form, not 65535 converted.
    EXPECT_EQ(ids16[v], 65535u);
    EXPECT_EQ(idsFloat[v], std::numeric_limits<float>::max());
    EXPECT_EQ(materials[v], 1u);
  }
  asset::releaseDefaultMaterial();
}

}  // namespace
