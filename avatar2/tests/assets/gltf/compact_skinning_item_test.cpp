/*
 * Tests the compact skinning item of a glTF primitive, from loading to the copy of each buffer. An
 * item starts without data; initialize works out the vertex order, the morph entries and the
 * buffer descriptions, after which the get methods describe the buffers and the copy methods write
 * them in the new order. Fixture writes a small model with switchable parts and Loaded turns it
 * into a collection, while some tests build the item straight from a model. The expected arrays
 * depend on one another, since they all follow the same vertex order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "assets/gltf/gltf_compact_skinning_data_item.h"
#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "assets/gltf/gltf_mesh_quantization.h"
#include "gltf_fixtures.h"

namespace {

using asset::AssetError;
using asset::AssetResult;
using avatar::asset::CompactBufferMetaData;
using avatar::asset::CompactSkinningDataItem;
using avatar::asset::Float4;

// A quantized triangle: Short positions (1,2,3), (4,5,6), (7,8,9); float weights
// (1,0,0,0), (0,0,0,0), (0.5,0.5,0,0); byte joints; target 0 moves vertices 1 and 2,
// target 1 vertex 2. The order is 2, 1, 0 with 4 entries.
struct Fixture {
  bool weights = true;
  bool joints = true;
  bool morphs = true;
  int primitives = 1;
  bool otherTargets = false;  // the second primitive's target 0 moves another vertex

  testkit::GlbWriter write() const {
    testkit::GlbWriter writer;
    auto& document = writer.document();
    document["extensionsUsed"] = {gltf::kMeshQuantizationExtension};
    document["extensionsRequired"] = {gltf::kMeshQuantizationExtension};
    // The box from (0, 0, 0) to (2, 4, 6) gives the positions the offset (1, 2, 3) and the scale
    // (1, 2, 3).
    document["extensions"][gltf::kMeshQuantizationExtension] = {{"quantize_version", 2},
                                                                {"quantize_method", 2},
                                                                {"quantize_mesh_method_POSITION", 2},
                                                                {"quantize_mesh_min_POSITION", {0, 0, 0}},
                                                                {"quantize_mesh_max_POSITION", {2, 4, 6}}};
    const std::vector<std::int16_t> positions = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    nlohmann::json attributes = {{"POSITION", writer.addAccessor(positions, 5122, "VEC3", 3)}};
    if (weights) {
      // Vertex 1 has no weight at all, but target 0 moves it, so it still counts as deformed.
      const std::vector<float> values = {1, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 0};
      attributes["WEIGHTS_0"] = writer.addAccessor(values, 5126, "VEC4", 4);
    }
    if (joints) {
      const std::vector<std::uint8_t> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
      attributes["JOINTS_0"] = writer.addAccessor(values, 5121, "VEC4", 4);
    }
    const std::vector<std::uint16_t> indices = {0, 1, 2};
    const int index = writer.addAccessor(indices, 5123, "SCALAR", 1);
    const std::vector<std::int16_t> a = {10, 11, 12, 20, 21, 22};
    const std::vector<std::int16_t> b = {30, 31, 32};
    // The byte counts are 2 vertices * 3 shorts * 2 bytes = 12, and 6 for the single vertex of
    // target 1.
    const int t0 = gltf_test::addSparseVec3(writer, 5122, a.data(), 12, {1, 2}, 3);
    const int t1 = gltf_test::addSparseVec3(writer, 5122, b.data(), 6, {2}, 3);
    // The same deltas as t0, but for vertices 0 and 2 in place of 1 and 2, so only the vertex list
    // tells the two apart.
    const int other = gltf_test::addSparseVec3(writer, 5122, a.data(), 12, {0, 2}, 3);
    nlohmann::json list = nlohmann::json::array();
    for (int p = 0; p < primitives; ++p) {
      nlohmann::json primitive = {{"attributes", attributes}, {"indices", index}};
      // The first primitive keeps t0 whatever the flag says, so otherTargets has an effect only
      // with two or more primitives.
      const int first = p > 0 && otherTargets ? other : t0;
      if (morphs) primitive["targets"] = {{{"POSITION", first}}, {{"POSITION", t1}}};
      list.push_back(primitive);
    }
    writer.addMesh({{"name", "body"}, {"primitives", list}, {"extras", {{"targetNames", {"a", "b"}}}}});
    return writer;
  }
};

struct Loaded {
  // Declared before the collection that gets its address, and therefore destroyed after it.
  asset::AssetIdCounter ids;
  std::shared_ptr<asset::GltfItemCollection> collection;
  std::vector<std::shared_ptr<CompactSkinningDataItem>> items;

  explicit Loaded(const Fixture& fixture) {
    const auto bytes = fixture.write().bytes();
    collection = asset::loadGltfItemCollection("c.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids, {});
    // After a failed load items stays empty, so a test must check collection before it reaches for
    // an item.
    if (!collection) return;
    for (const auto& primitive : collection->getItemsOfType<asset::MeshPrimitiveItem>()) {
      // The cast is unchecked and relies on every mesh primitive of a glTF collection being a
      // GltfMeshPrimitiveItem.
      items.push_back(static_cast<asset::GltfMeshPrimitiveItem*>(primitive.get())->compactSkinningData());
    }
  }
};

template <typename T>
avatar::asset::CompactDestination into(std::vector<T>& out) {
  // The size is in bytes, whatever the element type.
  return {out.size() * sizeof(T), out.data()};
}

TEST(CompactSkinningItem, MorphedPrimitiveHandsOutEveryBuffer) {
  Loaded loaded{Fixture{}};
  ASSERT_NE(loaded.collection, nullptr);
  auto& item = *loaded.items.at(0);
  // The collection lists the skinning item itself, next to the primitive that refers to it.
  EXPECT_EQ(loaded.collection->getItemsOfType<CompactSkinningDataItem>().size(), 1u);
  EXPECT_FALSE(item.isInitialized());
  std::vector<std::uint16_t> reorder(3);
  // The destination is large enough; the copy is refused because nothing has been computed yet.
  EXPECT_EQ(item.copyVertexReorder(into(reorder), 2), AssetResult::fail(AssetError::DataNotAvailable));
  item.initialize();
  ASSERT_TRUE(item.isInitialized());

  const auto meta = item.getMetaData();
  // Vertices 1 and 2 are morphed. Vertex 0 has only a joint weight, which makes it deformed but
  // not morphed.
  EXPECT_EQ(meta.numMorphedVertices, 2u);
  EXPECT_EQ(meta.numStaticVertices, 0u);
  EXPECT_EQ(meta.numDeformedVertices, 3u);
  EXPECT_EQ(meta.maxMorphsPerVertex, 2u);
  EXPECT_TRUE(meta.isClientSpaceIdentity);

  ASSERT_TRUE(item.copyVertexReorder(into(reorder), 2).isOk());
  // The vertex with the most entries comes first: vertex 2 has two, vertex 1 one and vertex 0
  // none.
  EXPECT_EQ(reorder, (std::vector<std::uint16_t>{2, 1, 0}));
  EXPECT_EQ(item.getVertexInverseReorderMetaData(), item.getVertexReorderMetaData());
  // Format, total bytes, element size and count: three entries plus the terminator are 4 elements
  // of 2 bytes.
  EXPECT_EQ(item.getMorphNextEntriesMetaData(), (CompactBufferMetaData{2, 8, 2, 4}));
  std::vector<std::uint16_t> next(4);
  ASSERT_TRUE(item.copyMorphNextEntries(into(next), 2).isOk());
  // Entry 0 is vertex 2 with target 0, entry 1 is vertex 1 with target 0, entry 2 is vertex 2 with
  // target 1. So 0 leads to 2, and the others end at terminator 3.
  EXPECT_EQ(next, (std::vector<std::uint16_t>{2, 3, 3, 3}));
  // Only the two morphed vertices have a count here; vertex 0 is left out.
  std::vector<std::uint8_t> numMorphs(2);
  ASSERT_TRUE(item.copyNumMorphsBuffer(into(numMorphs), 1).isOk());
  EXPECT_EQ(numMorphs, (std::vector<std::uint8_t>{2, 1}));
  std::vector<std::uint8_t> targets(8, 0xEE);
  ASSERT_TRUE(item.copyMorphIndices(into(targets), 2).isOk());
  // One byte per entry at a stride of 2, so every second byte keeps its filler. The last 0 is the
  // terminator's target.
  EXPECT_EQ(targets, (std::vector<std::uint8_t>{0, 0xEE, 0, 0xEE, 1, 0xEE, 0, 0xEE}));

  EXPECT_EQ(item.getPositionsMetaData(), (CompactBufferMetaData{14, 18, 6, 3}));
  std::vector<std::int16_t> positions(9);
  Float4 offset{};
  Float4 scale{};
  ASSERT_TRUE(item.copyPositions(into(positions), 6, offset, scale).isOk());
  // Whole vertices change places, while the components within a vertex keep their order.
  EXPECT_EQ(positions, (std::vector<std::int16_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(offset, (Float4{1, 2, 3, 0}));
  EXPECT_EQ(scale, (Float4{1, 2, 3, 0}));

  std::vector<std::uint8_t> joints(12);
  ASSERT_TRUE(item.copyJointIndices(into(joints), 4).isOk());
  EXPECT_EQ(joints, (std::vector<std::uint8_t>{9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}));
  std::vector<float> weights(12);
  ASSERT_TRUE(item.copyJointWeights(into(weights), 16).isOk());
  // Vertex 2 now comes first, and vertex 0 with its full weight starts at float 8.
  EXPECT_EQ(weights[0], 0.5f);
  EXPECT_EQ(weights[8], 1.0f);

  std::vector<std::int16_t> deltas(12, 99);
  ASSERT_TRUE(item.copyMorphPositionDeltas(into(deltas), 6, offset, scale).isOk());
  // The first three elements follow the entries: vertex 2 and vertex 1 from target 0, then vertex
  // 2 from target 1. The terminator in the last three shorts is not compared.
  EXPECT_EQ(std::vector<std::int16_t>(deltas.begin(), deltas.begin() + 9),
            (std::vector<std::int16_t>{20, 21, 22, 10, 11, 12, 30, 31, 32}));
  // The targets move POSITION only, so there are no normal deltas to hand out.
  EXPECT_EQ(item.copyMorphNormalDeltas(into(deltas), 6, offset, scale),
            AssetResult::fail(AssetError::DataNotAvailable));
}

TEST(CompactSkinningItem, ReleaseEmptiesEveryBuffer) {
  Loaded loaded{Fixture{}};
  ASSERT_NE(loaded.collection, nullptr);
  auto& item = *loaded.items.at(0);
  item.initialize();
  item.releaseSourceData();
  // Initialising after a release succeeds but brings nothing back: the item reports itself
  // initialized and has empty buffers.
  item.initialize();
  EXPECT_TRUE(item.isInitialized());
  EXPECT_EQ(item.getMetaData().numMorphedVertices, 0u);
  EXPECT_EQ(item.getMetaData().clientSpaceMatrix[5], 1.0f);
  EXPECT_EQ(item.getPositionsMetaData(), CompactBufferMetaData{});
  // 16 bytes are fewer than the 18 the positions took before the release. The error is still that
  // of missing data, not of a small buffer.
  std::vector<std::uint16_t> out(8);
  Float4 offset{};
  Float4 scale{};
  EXPECT_EQ(item.copyVertexReorder(into(out), 2), AssetResult::fail(AssetError::DataNotAvailable));
  EXPECT_EQ(item.copyMorphNextEntries(into(out), 2), AssetResult::fail(AssetError::DataNotAvailable));
  EXPECT_EQ(item.copyPositions(into(out), 6, offset, scale), AssetResult::fail(AssetError::DataNotAvailable));
  EXPECT_EQ(item.copyMorphPositionDeltas(into(out), 6, offset, scale),
            AssetResult::fail(AssetError::DataNotAvailable));
}

TEST(CompactSkinningItem, WithoutMorphsOrJoints) {
  Fixture fixture;
  fixture.morphs = false;
  fixture.joints = false;
  fixture.weights = false;
  Loaded loaded{fixture};
  ASSERT_NE(loaded.collection, nullptr);
  auto& item = *loaded.items.at(0);
  item.initialize();
  ASSERT_TRUE(item.isInitialized());
  // With neither weights nor targets, no vertex can move.
  EXPECT_EQ(item.getMetaData().numStaticVertices, 3u);
  EXPECT_EQ(item.getMetaData().numDeformedVertices, 0u);
  EXPECT_EQ(item.getMorphIndicesMetaData(), CompactBufferMetaData{});
  // The description is filled in, 3 elements of 16 bytes, although the primitive has no weights. A
  // caller can't conclude from it that the copy below will succeed.
  EXPECT_EQ(item.getJointWeightsMetaData(), (CompactBufferMetaData{8, 48, 16, 3}));
  // Missing joints, by contrast, have no format and no size, only the vertex count.
  EXPECT_EQ(item.getJointIndicesMetaData(), (CompactBufferMetaData{0, 0, 0, 3}));
  std::vector<std::uint8_t> out(64);
  EXPECT_EQ(item.copyJointWeights(into(out), 16), AssetResult::fail(AssetError::DataNotAvailable));
  EXPECT_EQ(item.copyMorphIndices(into(out), 1), AssetResult::fail(AssetError::DataNotAvailable));
  // Stride 4 writes one index every 4 bytes and leaves the rest.
  std::vector<std::uint8_t> reorder(12, 0xEE);
  ASSERT_TRUE(item.copyVertexReorder(into(reorder), 4).isOk());
  // With no vertex to prefer, the glTF order 0, 1, 2 stays. Each 16-bit index has its low byte
  // first.
  EXPECT_EQ(reorder, (std::vector<std::uint8_t>{0, 0, 0xEE, 0xEE, 1, 0, 0xEE, 0xEE, 2, 0, 0xEE, 0xEE}));
  // The last index would end at byte 10, but the check asks for the full stride times count, 4 * 3
  // = 12.
  EXPECT_EQ(item.copyVertexReorder({11, reorder.data()}, 4), AssetResult::fail(AssetError::BufferTooSmall));
}

TEST(CompactSkinningItem, PrimitivesShareAnItemOnlyWithEqualTargets) {
  Fixture same;
  same.primitives = 2;
  Loaded shared{same};
  ASSERT_NE(shared.collection, nullptr);
  ASSERT_EQ(shared.items.size(), 2u);
  // The same object, not just equal contents: both primitives use the same attributes, indices and
  // target accessors.
  EXPECT_EQ(shared.items[0], shared.items[1]);
  Fixture other = same;
  other.otherTargets = true;
  Loaded separate{other};
  ASSERT_NE(separate.collection, nullptr);
  // Attributes and indices are still equal; the differing target 0 alone calls for a second item,
  // since it changes the entries and the vertex order.
  EXPECT_NE(separate.items[0], separate.items[1]);
  EXPECT_EQ(separate.collection->getItemsOfType<CompactSkinningDataItem>().size(), 2u);
}

TEST(CompactSkinningItem, PrimitivesPastTheIndexWidthsStayUninitialized) {
  Fixture fixture;
  // The item is built by hand below, so the model can be altered before the item reads it.
  auto model = gltf_test::load(fixture.write());
  const tinygltf::Primitive& primitive = model->document.meshes[0].primitives[0];
  // The vertex count (of the first attribute) no longer fits 16 bits.
  model->document.accessors[static_cast<std::size_t>(primitive.attributes.begin()->second)].count = 65536;
  // The primitive is a pointer into the model's document, so it is valid only as long as that
  // model lives.
  avatar::asset::GltfCompactSkinningDataItem item(1, model, &primitive);
  item.initialize();
  EXPECT_FALSE(item.isInitialized());
}

TEST(CompactSkinningItem, WithoutQuantizationOnlyTheNeutralPoseIsMissing) {
  auto writer = Fixture{}.write();
  // As before, the settings remain in the document but no longer apply once the extension is not
  // required.
  writer.document().erase("extensionsRequired");
  auto model = gltf_test::load(writer);
  avatar::asset::GltfCompactSkinningDataItem item(1, model, &model->document.meshes[0].primitives[0]);
  std::vector<std::uint8_t> out(64);
  Float4 offset{9, 9, 9, 9};
  Float4 scale{9, 9, 9, 9};
  // Before initialisation the outputs still read as no offset and unit scale.
  EXPECT_EQ(item.copyMorphPositionDeltas(into(out), 6, offset, scale),
            AssetResult::fail(AssetError::DataNotAvailable));
  // The item overwrites the 9s even though the call fails, whereas a refused copyMorphDeltas
  // leaves its outputs as they were.
  EXPECT_EQ(offset, (Float4{0, 0, 0, 0}));
  EXPECT_EQ(scale, (Float4{1, 1, 1, 0}));
  std::string logged;
  {
    gltf_test::LogCapture capture;
    item.initialize();
    logged = capture.text();
  }
  // Missing settings cost only the buffers that depend on them and do not make initialisation
  // fail.
  ASSERT_TRUE(item.isInitialized());
  EXPECT_NE(logged.find("No quantization settings for neutral pose buffers"), std::string::npos) << logged;
  EXPECT_EQ(item.getPositionsMetaData(), CompactBufferMetaData{});
  EXPECT_EQ(item.copyPositions(into(out), 6, offset, scale), AssetResult::fail(AssetError::DataNotAvailable));
  // Joints, vertex order and entry chains need no box, so they are still available.
  EXPECT_TRUE(item.copyJointIndices(into(out), 4).isOk());
  EXPECT_TRUE(item.copyMorphNextEntries(into(out), 2).isOk());
  // The deltas are refused for the same reason as the positions: without settings there is no
  // sparse view to read them from.
  EXPECT_EQ(item.copyMorphPositionDeltas(into(out), 6, offset, scale),
            AssetResult::fail(AssetError::DataNotAvailable));
}

TEST(CompactSkinningItem, EntryIndicesWidenPast65535Entries) {
  struct Case {
    std::uint32_t pairs;
    CompactBufferMetaData next;
  };
  // One target gives each listed vertex a single entry, and the terminator adds one more. 65534
  // pairs make 65535 entries of 2 bytes; 65535 pairs make 65536 entries of 4 bytes. The count
  // decides the width, because the largest index, 65535, would still fit 16 bits.
  for (const Case& c : {Case{65534, {2, 2 * 65535, 2, 65535}}, Case{65535, {3, 4 * 65536, 4, 65536}}}) {
    testkit::GlbWriter writer;
    auto& document = writer.document();
    document["extensionsUsed"] = {gltf::kMeshQuantizationExtension};
    document["extensionsRequired"] = {gltf::kMeshQuantizationExtension};
    document["extensions"][gltf::kMeshQuantizationExtension] = {{"quantize_version", 2}, {"quantize_method", 2}};
    // 65535 is the largest vertex count an item accepts, so the limit can be crossed with a single
    // target.
    const std::vector<std::int16_t> positions(3 * 65535, 0);
    const int position = writer.addAccessor(positions, 5122, "VEC3", 3);
    std::vector<std::uint32_t> vertices(c.pairs);
    // Vertices 0 to pairs - 1, without gaps or repeats. In the smaller case the last vertex,
    // 65534, stays unmorphed.
    for (std::uint32_t v = 0; v < c.pairs; ++v) vertices[v] = v;
    const std::vector<std::int16_t> values(3 * vertices.size(), 1);
    const int target = gltf_test::addSparseVec3(writer, 5122, values.data(), values.size() * 2, vertices, 65535);
    nlohmann::json primitive = {{"attributes", {{"POSITION", position}}}, {"targets", {{{"POSITION", target}}}}};
    writer.addMesh({{"primitives", nlohmann::json::array({primitive})}});
    auto model = gltf_test::load(writer);
    avatar::asset::GltfCompactSkinningDataItem item(1, model, &model->document.meshes[0].primitives[0]);
    item.initialize();
    ASSERT_TRUE(item.isInitialized());
    EXPECT_EQ(item.getMorphNextEntriesMetaData(), c.next) << c.pairs;
    // Each pair names a different vertex, so the morphed vertices equal the pairs; the terminator
    // is not among them.
    EXPECT_EQ(item.getMetaData().numMorphedVertices, c.pairs);
  }
}

}  // namespace
