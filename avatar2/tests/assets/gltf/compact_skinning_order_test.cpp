/*
 * Checks the vertex orders of compact skinning and the accessor views those orders are made from.
 * The order tests pass plain weight arrays through weightsOf and compare the order, its inverse
 * and the counts with lists worked out by hand. The source tests load the GLB of skinnedTriangle
 * and ask for the weights, joints and neutral attributes of its one primitive. Several tests fill
 * one VertexOrder twice, so a second call has to replace the results of the first.
 */
#include <gtest/gtest.h>

#include <string>

#include "assets/gltf/gltf_compact_skinning_order.h"
#include "assets/gltf/gltf_compact_skinning_sources.h"
#include "assets/gltf/gltf_mesh_quantization.h"
#include "gltf_fixtures.h"

namespace {

// The view points into the vector, so the vector must outlive it. Four values make one vertex and
// the stride is the packed size: 16 bytes for floats, 8 for shorts, 4 for bytes.
template <typename Weight>
gltf::AccessorData weightsOf(const std::vector<Weight>& weights) {
  return {reinterpret_cast<const std::uint8_t*>(weights.data()), static_cast<std::uint32_t>(weights.size() / 4),
          static_cast<std::uint32_t>(4 * sizeof(Weight))};
}

TEST(CompactSkinningOrder, InfluenceCountsSortTheVertices) {
  struct Case {
    const char* name;
    std::vector<float> weights;
    std::vector<std::uint16_t> order;
    std::uint32_t numStatic;
  };
  // Row one has 2, 1, 0 and 3 influences, hence the order 3, 0, 1, 2 with vertex 2 static. In row
  // two the first weight of vertex 0 is zero, so its later 1 does not count. In row three 0.000005
  // is too small to count, while -0.00002 counts by its magnitude and ties with vertex 1, so the
  // lower index goes first.
  const Case cases[] = {
      {"descending influences", {0.7f, 0.3f, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.25f, 0.25f, 0}, {3, 0, 1, 2}, 1},
      {"only leading weights count", {0, 1, 0, 0, 1, 0, 0, 0}, {1, 0}, 1},
      {"threshold", {0.000005f, 0, 0, 0, 0.00002f, 0, 0, 0, -0.00002f, 0, 0, 0}, {1, 2, 0}, 1},
  };
  for (const Case& c : cases) {
    gltf::VertexOrder order;
    const auto n = static_cast<std::uint16_t>(c.weights.size() / 4);
    gltf::orderVerticesByInfluence<float>(n, weightsOf(c.weights), 4, order);
    EXPECT_EQ(order.reorder, c.order) << c.name;
    EXPECT_EQ(order.numStaticVertices, c.numStatic) << c.name;
    // The order maps new positions to old vertices and the inverse maps them back: in row one
    // reorder[0] is 3, so inverseReorder[3] must be 0.
    for (std::uint16_t k = 0; k < n; ++k) EXPECT_EQ(order.inverseReorder[order.reorder[k]], k) << c.name;
  }
}

TEST(CompactSkinningOrder, IntegerWeightsCountWhenNotZero) {
  const std::vector<std::uint8_t> bytes = {0, 0, 0, 0, 255, 0, 0, 0};
  gltf::VertexOrder order;
  gltf::orderVerticesByInfluence<std::uint8_t>(2, weightsOf(bytes), 4, order);
  EXPECT_EQ(order.reorder, (std::vector<std::uint16_t>{1, 0}));
  // A raw value of 1 is enough to count, so the vertices have 2, 0 and 1 influences. The order
  // object still holds two vertices from the call before and has to grow to three.
  const std::vector<std::uint16_t> shorts = {1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
  gltf::orderVerticesByInfluence<std::uint16_t>(3, weightsOf(shorts), 4, order);
  EXPECT_EQ(order.reorder, (std::vector<std::uint16_t>{0, 2, 1}));
  EXPECT_EQ(order.numStaticVertices, 1u);
}

TEST(CompactSkinningOrder, MorphedVerticesComeFirst) {
  const std::vector<std::uint8_t> morphs = {0, 2, 0, 1};
  const std::vector<float> equal(16, 0.25f);
  gltf::VertexOrder order;
  gltf::orderVerticesByMorphsAndInfluence<float>(4, morphs, weightsOf(equal), 4, order);
  EXPECT_EQ(order.reorder, (std::vector<std::uint16_t>{1, 3, 0, 2}));
  // Read by old vertex: 0 went to place 2, 1 to place 0, 2 to place 3 and 3 to place 1.
  EXPECT_EQ(order.inverseReorder, (std::vector<std::uint16_t>{2, 0, 3, 1}));
  EXPECT_EQ(order.numMorphedVertices, 2u);
  // Weights of 0.25 give each vertex four influences, so none is static.
  EXPECT_EQ(order.numStaticVertices, 0u);
  EXPECT_EQ(order.maxMorphsPerVertex, 2u);

  // Without weights: morphed then the others, each ascending; the others are static.
  gltf::orderVerticesByMorphsAndInfluence<float>(4, morphs, {}, 4, order);
  EXPECT_EQ(order.reorder, (std::vector<std::uint16_t>{1, 3, 0, 2}));
  // The morphed vertices have no influences here either, yet they are not counted as static.
  EXPECT_EQ(order.numStaticVertices, 2u);
}

TEST(CompactSkinningOrder, MissingWeightsGiveTheIdentity) {
  gltf::VertexOrder order;
  gltf::orderVerticesByInfluence<float>(3, {}, 4, order);
  EXPECT_EQ(order.reorder, (std::vector<std::uint16_t>{0, 1, 2}));
  EXPECT_EQ(order.inverseReorder, order.reorder);
  EXPECT_EQ(order.numStaticVertices, 3u);
  // Weights shorter than the vertex count leave the rest without influences.
  const std::vector<float> one = {1, 0, 0, 0};
  gltf::orderVerticesByInfluence<float>(3, weightsOf(one), 4, order);
  EXPECT_EQ(order.reorder, (std::vector<std::uint16_t>{0, 1, 2}));
  EXPECT_EQ(order.numStaticVertices, 2u);
}

// A triangle with Short positions in the vertex layout, a unit normal and tangent,
// interleaved weights (8 bytes apart in a 12-byte stride) and byte joints.
testkit::GlbWriter skinnedTriangle(int version, bool quantized = true) {
  testkit::GlbWriter writer;
  if (quantized) {
    auto& document = writer.document();
    document["extensionsUsed"] = {gltf::kMeshQuantizationExtension};
    document["extensionsRequired"] = {gltf::kMeshQuantizationExtension};
    document["extensions"][gltf::kMeshQuantizationExtension] = {{"quantize_version", version},
                                                                {"quantize_mesh_method_POSITION", 2},
                                                                {"quantize_mesh_min_POSITION", {-1, 0, 2}},
                                                                {"quantize_mesh_max_POSITION", {3, 2, 2}}};
  }
  // Four shorts per vertex, the fourth being padding, so twelve values make three positions.
  const std::vector<std::int16_t> positions(12, 0);
  const int position = writer.addAccessor(positions, 5122, "VEC3", 4);
  const std::vector<std::uint16_t> weights = {65535, 0, 0, 0, 0xEEEE, 0xEEEE, 0, 0, 0, 0, 0xEEEE, 0xEEEE,
                                              0,     0, 0, 0, 0xEEEE, 0xEEEE};
  const int weight = writer.addAccessor(weights.data(), 36, 5123, "VEC4", 3);
  // The weights were added second, so their view is number 1.
  writer.document()["bufferViews"][1]["byteStride"] = 12;
  writer.document()["accessors"][static_cast<size_t>(weight)]["normalized"] = true;
  const std::vector<std::uint8_t> joints(12, 1);
  const int joint = writer.addAccessor(joints, 5121, "VEC4", 4);
  nlohmann::json primitive = {{"attributes", {{"POSITION", position}, {"WEIGHTS_0", weight}, {"JOINTS_0", joint}}}};
  writer.addMesh({{"primitives", nlohmann::json::array({primitive})}});
  return writer;
}

TEST(CompactSkinningSources, JointDataHonoursTheStride) {
  auto model = gltf_test::load(skinnedTriangle(2));
  const tinygltf::Primitive& primitive = model->document.meshes[0].primitives[0];
  std::int32_t type = 0;
  const gltf::AccessorData weights = gltf::jointWeightsSource(*model, primitive, type);
  ASSERT_TRUE(weights);
  EXPECT_EQ(type, 5123);
  EXPECT_EQ(weights.count, 3u);
  EXPECT_EQ(weights.stride, 12u);
  gltf::VertexOrder order;
  gltf::orderVerticesByInfluence<std::uint16_t>(3, weights, 4, order);
  // The 0xEEEE fillers catch a reader that ignores the stride: with 8-byte steps vertex 1 would
  // start on two fillers, seem to have two influences and move to the front.
  EXPECT_EQ(order.reorder, (std::vector<std::uint16_t>{0, 1, 2}));
  EXPECT_EQ(order.numStaticVertices, 2u);
  EXPECT_EQ(gltf::jointIndicesComponentType(*model, primitive), 5121);
  EXPECT_EQ(gltf::jointIndicesSpan(*model, primitive).count, 3u);

  tinygltf::Primitive bare;
  EXPECT_FALSE(gltf::jointWeightsSpan(*model, bare));
  EXPECT_EQ(gltf::jointIndicesComponentType(*model, bare), 0);
  // The model has three accessors, so index 99 must give an empty span and not a read past the
  // list.
  bare.attributes["WEIGHTS_0"] = 99;
  EXPECT_FALSE(gltf::jointWeightsSpan(*model, bare));
}

TEST(CompactSkinningSources, PositionScaleDeNormalisesItsVersion) {
  struct Case {
    int version;
    std::array<float, 4> scale;
  };
  // Version 1 normalised by the full extent, later versions by the half extent.
  for (const Case& c : {Case{1, {4, 2, 0, 0}}, Case{2, {2, 1, 0, 0}}}) {
    auto model = gltf_test::load(skinnedTriangle(c.version));
    const tinygltf::Primitive& primitive = model->document.meshes[0].primitives[0];
    // The nines show that the call writes all four components, including the unused last one.
    std::array<float, 4> offset{9, 9, 9, 9};
    std::array<float, 4> scale{9, 9, 9, 9};
    const gltf::AccessorData positions = gltf::neutralPositionSource(*model, primitive, offset, scale);
    ASSERT_TRUE(positions);
    EXPECT_EQ(positions.count, 3u);
    // The offset is the middle of the range: x runs from -1 to 3, which gives offset 1, full
    // extent 4 and half extent 2. The flat z range gives offset 2 and scale 0.
    EXPECT_EQ(offset, (std::array<float, 4>{1, 1, 2, 0}));
    EXPECT_EQ(scale, c.scale) << c.version;
    // The primitive has no NORMAL, so the result is empty, but offset and scale are still reset to
    // neutral values.
    EXPECT_FALSE(gltf::neutralNormalSource(*model, primitive, offset, scale));
    EXPECT_EQ(offset, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(scale, (std::array<float, 4>{1, 1, 1, 0}));
  }
}

TEST(CompactSkinningSources, WithoutQuantizationEveryNeutralSourceLogsAndIsEmpty) {
  auto model = gltf_test::load(skinnedTriangle(2, false));
  const tinygltf::Primitive& primitive = model->document.meshes[0].primitives[0];
  std::array<float, 4> offset{9, 9, 9, 9};
  std::array<float, 4> scale{9, 9, 9, 9};
  std::string logged;
  {
    // The capture stops the logger when its scope ends, so its text is copied out before that.
    gltf_test::LogCapture capture;
    EXPECT_FALSE(gltf::neutralPositionSource(*model, primitive, offset, scale));
    EXPECT_FALSE(gltf::neutralNormalSource(*model, primitive, offset, scale));
    EXPECT_FALSE(gltf::neutralTangentSource(*model, primitive, offset, scale));
    logged = capture.text();
  }
  // Without settings the calls leave offset and scale as they were, unlike the missing normal of a
  // quantized model.
  EXPECT_EQ(offset[0], 9.0f);
  EXPECT_EQ(scale[0], 9.0f);
  for (const char* name : {"POSITION", "NORMAL", "TANGENT"}) {
    EXPECT_NE(logged.find(std::string("No quantization settings for vertex attribute: ") + name), std::string::npos)
        << logged;
  }
}

}  // namespace
