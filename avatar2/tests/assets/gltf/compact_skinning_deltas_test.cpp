/*
 * Checks how sparse glTF morph targets become compact delta buffers. buildMorphEntries numbers one
 * entry for each pair of vertex and target and links the entries of a vertex into a chain;
 * setupMorphDeltaBuffer picks format, offset and scale from the quantization settings;
 * copyMorphDeltas then writes one element per entry plus a terminator. The order matters, because
 * a copy needs the entries and a buffer that has been set up. Most tests take their model from
 * morphedTriangle, varying its method, version or index type.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/gltf/gltf_mesh_quantization.h"
#include "assets/gltf/gltf_morph_delta_buffers.h"
#include "assets/gltf/gltf_morph_targets.h"
#include "gltf_fixtures.h"

namespace {

using avatar::asset::CompactDestination;
using avatar::asset::MorphDeltaBuffer;

TEST(MorphEntries, ChainsEachVertexsEntriesRoundByRound) {
  // The vertices at positions 0, 1, 2 with 3, 1 and 2 entries (glTF vertices 2, 0, 1).
  gltf::VertexOrder order;
  // reorder leads from a position to its glTF vertex and inverseReorder leads back: position 0
  // holds vertex 2, so inverseReorder[2] is 0.
  order.reorder = {2, 0, 1};
  order.inverseReorder = {1, 2, 0};
  order.numMorphedVertices = 3;
  // Indexed by glTF vertex, and in agreement with the lists below: vertex 2 occurs in all three,
  // vertex 1 in two, vertex 0 in one.
  const std::vector<std::uint8_t> numMorphs = {1, 2, 3};
  gltf::MorphEntries<std::uint16_t> entries;
  entries.targetVertexLists = {{1, 2}, {0, 2}, {1, 2}};
  // Six entries plus the terminator make 7.
  gltf::buildMorphEntries(7, order, numMorphs, entries);
  // Entries 0 to 2 are the first ones of positions 0 to 2. The second round gives entry 3 to
  // position 0 and entry 4 to position 2, the third gives entry 5 to position 0. Position 0
  // therefore chains 0, 3, 5, 6. Position 1 goes straight from 1 to 6, and the terminator 6 points
  // to itself.
  EXPECT_EQ(entries.nextEntries, (std::vector<std::uint16_t>{3, 6, 4, 5, 6, 6, 6}));
  EXPECT_EQ(entries.numMorphsBuffer, (std::vector<std::uint8_t>{3, 1, 2}));

  // -1 marks an entry not visited yet, which exposes both double visits and gaps.
  std::vector<int> targets(7, -1);
  gltf::forEachMorphEntry(order, entries, [&](std::size_t target, std::uint16_t, std::uint16_t entry) {
    EXPECT_EQ(targets[entry], -1) << "entry " << entry << " visited twice";
    targets[entry] = static_cast<int>(target);
  });
  // Entries 0, 3 and 5 belong to vertex 2 and carry targets 0, 1 and 2 in that order. The
  // terminator belongs to no target, so its slot keeps -1.
  EXPECT_EQ(targets, (std::vector<int>{0, 1, 0, 1, 2, 2, -1}));
}

// A triangle quantized with the given delta method whose two targets move POSITION
// sparsely: target 0 vertices 0 and 2, target 1 vertices 0 and 1.
testkit::GlbWriter morphedTriangle(int method, int version = 2, int indexType = 5123) {
  testkit::GlbWriter writer;
  auto& document = writer.document();
  document["extensionsUsed"] = {gltf::kMeshQuantizationExtension};
  document["extensionsRequired"] = {gltf::kMeshQuantizationExtension};
  document["extensions"][gltf::kMeshQuantizationExtension] = {{"quantize_version", version},
                                                              {"quantize_method", method},
                                                              {"quantize_min_POSITION", {-2, 0, -2}},
                                                              {"quantize_max_POSITION", {2, 4, 2}}};
  const std::vector<float> positions(9, 0.0f);
  const int position = writer.addAccessor(positions, 5126, "VEC3", 3);
  const bool isFloat = method == gltf::Float;
  auto sparseTarget = [&](std::vector<std::uint32_t> vertices, std::vector<std::int16_t> values) {
    // Methods other than Float all get shorts, even those with another element type. That is
    // enough for the setup tests, which look at the settings and copy no values.
    if (!isFloat) {
      return gltf_test::addSparseVec3(writer, 5122, values.data(), values.size() * 2, vertices, 3, indexType);
    }
    const std::vector<float> floats(values.begin(), values.end());
    return gltf_test::addSparseVec3(writer, 5126, floats.data(), floats.size() * 4, vertices, 3, indexType);
  };
  // Three values per listed vertex: vertex 0 gets (16384, 0, 0) and vertex 2 gets (0, 0, -16384).
  const int target0 = sparseTarget({0, 2}, {16384, 0, 0, 0, 0, -16384});
  const int target1 = sparseTarget({0, 1}, {1, 2, 3, 4, 5, 6});
  nlohmann::json primitive = {{"attributes", {{"POSITION", position}}},
                              {"targets", {{{"POSITION", target0}}, {{"POSITION", target1}}}}};
  writer.addMesh({{"primitives", nlohmann::json::array({primitive})}});
  return writer;
}

const tinygltf::Primitive& primitiveOf(const gltf::Model& model) { return model.document.meshes[0].primitives[0]; }

TEST(MorphTargetSparseView, KnownIndexTypesWithTheAttributesBox) {
  // The glTF codes for unsigned byte, unsigned short and unsigned int.
  for (int type : {5121, 5123, 5125}) {
    auto model = gltf_test::load(morphedTriangle(gltf::Short, 2, type));
    auto view = gltf::morphTargetSparseView(*model, primitiveOf(*model), 1, "POSITION");
    ASSERT_TRUE(view) << type;
    // Three shorts of 2 bytes.
    EXPECT_EQ(view->elementSize, 6u);
    EXPECT_EQ(view->indices.count, 2u);
    // Target 1 lists vertices 0 and 1, so its second index is 1. A wrong index width would read
    // another number here.
    EXPECT_EQ(view->indices.at(1), 1u) << type;
    // There are two targets, so 2 is one past the last.
    EXPECT_FALSE(gltf::morphTargetSparseView(*model, primitiveOf(*model), 2, "POSITION"));
    EXPECT_FALSE(gltf::morphTargetSparseView(*model, primitiveOf(*model), 0, "NORMAL"));
  }
  // 5122 is signed short, which is not accepted for indices.
  auto shortIndices = gltf_test::load(morphedTriangle(gltf::Short, 2, 5122));
  EXPECT_FALSE(gltf::morphTargetSparseIndices(*shortIndices, primitiveOf(*shortIndices), 0, "POSITION"));

  // Without the extension the indices are still there, the view is not.
  auto writer = morphedTriangle(gltf::Short);
  // The settings under extensions stay in the document. Dropping the extension from the required
  // list is enough to make them count as absent.
  writer.document().erase("extensionsRequired");
  auto plain = gltf_test::load(writer);
  EXPECT_TRUE(gltf::morphTargetSparseIndices(*plain, primitiveOf(*plain), 0, "POSITION"));
  EXPECT_FALSE(gltf::morphTargetSparseView(*plain, primitiveOf(*plain), 0, "POSITION"));

  // Values past the buffer give no view.
  auto model = gltf_test::load(morphedTriangle(gltf::Short));
  // Accessor 0 holds the positions and accessor 1 belongs to target 0. Its data covers 2 elements,
  // so a count of 40 runs past the end.
  model->document.accessors[1].sparse.count = 40;
  EXPECT_FALSE(gltf::morphTargetSparseView(*model, primitiveOf(*model), 0, "POSITION"));
}

TEST(MorphDeltaBufferSetup, FollowsTheDeltaMethod) {
  struct Case {
    int method;
    int version;
    std::uint32_t format;
    std::uint32_t elementSize;
    std::array<float, 4> offset;
    std::array<float, 4> scale;
    // Null means that the log is not checked for this case.
    const char* warning;
  };
  // The box runs from (-2, 0, -2) to (2, 4, 2). Its centre (0, 2, 0) is the offset and its half
  // extent (2, 2, 2) the scale. Version 1 scales by the full extent, 4. Float and Half take no box
  // and keep offset 0 and scale 1.
  const Case cases[] = {
      {gltf::Float, 2, 8, 12, {0, 0, 0, 0}, {1, 1, 1, 0}, nullptr},
      {gltf::Short, 2, 14, 6, {0, 2, 0, 0}, {2, 2, 2, 0}, nullptr},
      {gltf::Short, 1, 14, 6, {0, 2, 0, 0}, {4, 4, 4, 0}, nullptr},  // normalised by the full extent
      {gltf::Snorm10, 2, 13, 4, {0, 2, 0, 0}, {2, 2, 2, 0}, nullptr},
      {gltf::Byte, 2, 0, 0, {0, 2, 0, 0}, {2, 2, 2, 0}, "GltfDataConversion::Unsupported quantization method: 1"},
      {gltf::Half, 2, 0, 0, {0, 0, 0, 0}, {1, 1, 1, 0}, "GltfDataConversion::Unsupported quantization method: 3"},
  };
  for (const Case& c : cases) {
    auto model = gltf_test::load(morphedTriangle(c.method, c.version));
    MorphDeltaBuffer buffer;
    std::string logged;
    {
      gltf_test::LogCapture capture;
      avatar::asset::setupMorphDeltaBuffer(buffer, *model, primitiveOf(*model), "POSITION", 0, 5);
      logged = capture.text();
    }
    const std::string name = std::to_string(c.method) + "/" + std::to_string(c.version);
    // The total is element size times count, such as 6 * 5 = 30 for Short. An unsupported method
    // has zero sizes but still reports 5 elements.
    EXPECT_EQ(buffer.metaData, (avatar::asset::CompactBufferMetaData{c.format, c.elementSize * 5, c.elementSize, 5}))
        << name;
    // The conversion exists exactly when there is a format, so a caller can use it to tell whether
    // copying is possible.
    EXPECT_EQ(buffer.copyElement != nullptr, c.format != 0) << name;
    EXPECT_EQ(buffer.offset, c.offset) << name;
    EXPECT_EQ(buffer.scale, c.scale) << name;
    if (c.warning) {
      EXPECT_NE(logged.find(c.warning), std::string::npos) << logged;
    }
  }
}

TEST(MorphDeltaBufferSetup, StaysEmptyWithoutSettingsOrAttribute) {
  auto writer = morphedTriangle(gltf::Short);
  writer.document().erase("extensionsRequired");
  auto plain = gltf_test::load(writer);
  auto model = gltf_test::load(morphedTriangle(gltf::Short));
  // One buffer goes through all three calls, so a single one that fills it would fail the checks
  // at the end.
  MorphDeltaBuffer buffer;
  std::string logged;
  {
    gltf_test::LogCapture capture;
    avatar::asset::setupMorphDeltaBuffer(buffer, *plain, primitiveOf(*plain), "NORMAL", 1, 5);
    avatar::asset::setupMorphDeltaBuffer(buffer, *model, primitiveOf(*model), "NORMAL", 1, 5);
    // The attribute and its settings exist here, but a count of 0 leaves nothing to set up.
    avatar::asset::setupMorphDeltaBuffer(buffer, *model, primitiveOf(*model), "POSITION", 0, 0);
    logged = capture.text();
  }
  EXPECT_NE(logged.find("GltfCompactSkinningDataItemImpl::No quantization settings for deltas buffer 1"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("quantization method"), std::string::npos) << logged;
  EXPECT_EQ(buffer.metaData, avatar::asset::CompactBufferMetaData{});
  EXPECT_EQ(buffer.copyElement, nullptr);
}

// Vertices 0, 1, 2 in glTF order (no weights): v0 has entries 0 and 3, v1 entry 1,
// v2 entry 2, the terminator is 4.
struct Layout {
  gltf::VertexOrder order;
  gltf::MorphEntries<std::uint16_t> entries;
  Layout() {
    order.reorder = {0, 1, 2};
    order.inverseReorder = {0, 1, 2};
    order.numMorphedVertices = 3;
    // Target 0 moves vertices 0 and 2, target 1 moves vertices 0 and 1. Vertex 0 thus has two
    // entries, which agrees with the {2, 1, 1} passed below.
    entries.targetVertexLists = {{0, 2}, {0, 1}};
    gltf::buildMorphEntries(5, order, {2, 1, 1}, entries);
  }
};

TEST(MorphDeltaCopy, WritesEveryEntryAndTheTerminator) {
  auto model = gltf_test::load(morphedTriangle(gltf::Short));
  MorphDeltaBuffer buffer;
  avatar::asset::setupMorphDeltaBuffer(buffer, *model, primitiveOf(*model), "POSITION", 0, 5);
  const Layout layout;
  std::vector<std::int16_t> out(5 * 4, 77);  // 8-byte stride: the last 2 bytes stay
  std::array<float, 4> offset{};
  std::array<float, 4> scale{};
  ASSERT_TRUE(avatar::asset::copyMorphDeltas(buffer, layout.order, layout.entries, *model, primitiveOf(*model),
                                             "POSITION", {out.size() * 2, out.data()}, 8, offset, scale)
                  .isOk());
  // Encoding subtracts the offset and divides by the scale: (0 - 2) / 2 = -1, which is -32767 as a
  // normalised short. In x and z the offset is 0, so zero stays 0.
  const std::int16_t zeroY = -32767;  // y's box is 0..4: a zero delta lies at its lower end
  // In entry order: target 0 at vertex 0, target 1 at vertex 1, target 0 at vertex 2, target 1 at
  // vertex 0, then the terminator. Shorts from the file are passed on as they are; only the
  // terminator's zero delta has to be encoded. Each 77 is untouched padding.
  EXPECT_EQ(out, (std::vector<std::int16_t>{16384, 0,     0,      77, 4, 5, 6, 77, 0, 0,     -16384, 77,
                                            1,     2,     3,      77, 0, zeroY, 0, 77}));
  EXPECT_EQ(offset, (std::array<float, 4>{0, 2, 0, 0}));
  EXPECT_EQ(scale, (std::array<float, 4>{2, 2, 2, 0}));
}

TEST(MorphDeltaCopy, RefusedCopiesWriteNothing) {
  auto model = gltf_test::load(morphedTriangle(gltf::Short));
  MorphDeltaBuffer buffer;
  avatar::asset::setupMorphDeltaBuffer(buffer, *model, primitiveOf(*model), "POSITION", 0, 5);
  MorphDeltaBuffer unsupported;
  auto byteModel = gltf_test::load(morphedTriangle(gltf::Byte));
  avatar::asset::setupMorphDeltaBuffer(unsupported, *byteModel, primitiveOf(*byteModel), "POSITION", 0, 5);
  const Layout layout;
  // 5 entries of 6 bytes, filled with a pattern that reveals any write.
  std::vector<std::uint8_t> out(30, 0xAB);
  using asset::AssetError;
  struct Case {
    const char* name;
    const MorphDeltaBuffer* buffer;
    CompactDestination destination;
    std::uint32_t stride;
    AssetError error;
  };
  // Each case spoils one argument of an otherwise valid call. Stride 5 would need only 25 of the
  // 30 bytes, so it is the comparison with the 6-byte element that refuses it, not the size. A
  // zero stride counts as data not available, not as a bad parameter.
  const Case cases[] = {
      {"one byte short", &buffer, {29, out.data()}, 6, AssetError::BufferTooSmall},
      {"zero stride", &buffer, {30, out.data()}, 0, AssetError::DataNotAvailable},
      {"null with a size", &buffer, {30, nullptr}, 6, AssetError::BadParameter},
      {"all-ones size", &buffer, {~std::size_t{0}, out.data()}, 6, AssetError::BadParameter},
      {"stride below the element", &buffer, {30, out.data()}, 5, AssetError::BadParameter},
      {"no element conversion", &unsupported, {30, out.data()}, 6, AssetError::DataNotAvailable},
  };
  for (const Case& c : cases) {
    std::array<float, 4> offset{9, 9, 9, 9};
    std::array<float, 4> scale{9, 9, 9, 9};
    EXPECT_EQ(avatar::asset::copyMorphDeltas(*c.buffer, layout.order, layout.entries, *model, primitiveOf(*model),
                                             "POSITION", c.destination, c.stride, offset, scale),
              asset::AssetResult::fail(c.error))
        << c.name;
    // A refused copy leaves the caller's offset and scale alone too.
    EXPECT_EQ(offset[0], 9.0f) << c.name;
    EXPECT_EQ(scale[0], 9.0f) << c.name;
  }
  EXPECT_EQ(out, std::vector<std::uint8_t>(30, 0xAB));
  // Exactly stride x count bytes are enough.
  std::array<float, 4> offset{};
  std::array<float, 4> scale{};
  EXPECT_TRUE(avatar::asset::copyMorphDeltas(buffer, layout.order, layout.entries, *model, primitiveOf(*model),
                                             "POSITION", {30, out.data()}, 6, offset, scale)
                  .isOk());
}

}  // namespace
