/*
 * Checks how quantized glTF mesh data is declared, decoded, encoded and packed, from single
 * functions up to a loaded collection. The settings tests write the extension's JSON into an
 * in-memory GLB and compare what is parsed back. The form tests call the conversions directly on
 * small arrays, so their numbers can be worked out by hand. The reading tests share one quad,
 * whose accessor order matters because accessor 2 is later edited by index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "assets/gltf/gltf_mesh_quantization.h"
#include "assets/gltf/gltf_quantized_forms.h"
#include "assets/gltf/gltf_quantized_readers.h"
#include "gltf_fixtures.h"

namespace {

// A null extension leaves the document without a settings object, so a test can declare the
// extension by name alone.
void declareQuantization(testkit::GlbWriter& writer, nlohmann::json extension, bool required = true) {
  auto& document = writer.document();
  document["extensionsUsed"] = {gltf::kMeshQuantizationExtension};
  if (required) document["extensionsRequired"] = {gltf::kMeshQuantizationExtension};
  if (!extension.is_null()) document["extensions"][gltf::kMeshQuantizationExtension] = extension;
}

TEST(MeshQuantizationSettings, NeedsTheExtensionUsedAndRequired) {
  testkit::GlbWriter usedOnly;
  declareQuantization(usedOnly, {{"quantize_version", 2}}, false);
  gltf::MeshQuantizationSettings settings;
  EXPECT_FALSE(gltf::readMeshQuantizationSettings(*gltf_test::load(usedOnly), settings));

  // Declared by name alone, the extension still reads as active, with version 1. An unset box
  // minimum holds the largest finite float, which tells it from a real one.
  testkit::GlbWriter bare;
  declareQuantization(bare, nullptr);
  ASSERT_TRUE(gltf::readMeshQuantizationSettings(*gltf_test::load(bare), settings));
  EXPECT_EQ(settings.version, 1);
  EXPECT_EQ(settings.attributeBoxes.size(), 3u);
  EXPECT_EQ(settings.meshBox.min[0], 3.4028234663852886e38f);
}

TEST(MeshQuantizationSettings, KeysAndTheirMalformedForms) {
  testkit::GlbWriter writer;
  // Integer keys must be JSON integers: 2.0 gives version 0, not 2. A vector of the wrong length
  // or with a non-number element is dropped whole and leaves its side of the box at the starting
  // value, while the other side is still read.
  declareQuantization(writer, {{"quantize_version", 2.0},
                               {"quantize_method", 4},
                               {"quantize_mesh_method_POSITION", 2},
                               {"quantize_min_NORMAL", {1, 2}},
                               {"quantize_max_NORMAL", {1, 2, 3}},
                               {"quantize_mesh_max_POSITION", {1, "2", 3}}});
  gltf::MeshQuantizationSettings settings;
  ASSERT_TRUE(gltf::readMeshQuantizationSettings(*gltf_test::load(writer), settings));
  EXPECT_EQ(settings.version, 0);
  EXPECT_EQ(settings.method, 4);
  EXPECT_EQ(settings.meshMethodPosition, 2);
  const auto& normal = settings.attributeBoxes.at("NORMAL");
  EXPECT_EQ(normal.min[0], 3.4028234663852886e38f);
  EXPECT_EQ(normal.max, (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(settings.meshBox.max[0], -3.4028234663852886e38f);
  EXPECT_FALSE(settings.attributeBoxes.contains("TEXCOORD_0"));
}

TEST(QuantizedForms, DecodingFollowsVersionAndMethod) {
  const gltf::QuantizationBox box{{0, 0, 0}, {2, 2, 2}};
  const std::int16_t stored[3] = {16384, 16384, 16384};
  std::vector<float> out;
  // Shorts are divided by 32767 and scaled about the box centre. 16384 gives 0.500015, so version
  // 2 with the half extent of 1 yields 1.500015, and version 1 with the full extent of 2 yields 1
  // + 1.00003.
  ASSERT_TRUE(gltf::dequantizeDeltas(2, gltf::Short, box, 1, reinterpret_cast<const std::uint8_t*>(stored), out));
  EXPECT_NEAR(out[0], 1.500015f, 1e-5);
  ASSERT_TRUE(gltf::dequantizeDeltas(1, gltf::Short, box, 1, reinterpret_cast<const std::uint8_t*>(stored), out));
  EXPECT_NEAR(out[0], 2.00003f, 1e-4);
  // -32768 / 32767 lies just below -1 and would decode to about -0.00003 without a clamp; the
  // expected 0.0 is the box minimum itself.
  const std::int16_t extremes[3] = {-32768, 32767, 0};
  ASSERT_TRUE(gltf::dequantizeDeltas(2, gltf::Short, box, 1, reinterpret_cast<const std::uint8_t*>(extremes), out));
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 2.0f);
  const std::uint16_t halves[3] = {gltf::floatToHalf(0.25f), 0, 0};
  ASSERT_TRUE(gltf::dequantizeDeltas(2, gltf::Half, box, 1, reinterpret_cast<const std::uint8_t*>(halves), out));
  EXPECT_FLOAT_EQ(out[0], 1.5f);  // full extent even at version 2
  EXPECT_FALSE(gltf::dequantizeDeltas(2, gltf::Float, box, 1, reinterpret_cast<const std::uint8_t*>(halves), out));
}

TEST(QuantizedForms, Snorm10EncodingKeepsPrecisionForSmallDeltas) {
  const gltf::QuantizationBox unit{{-1, -1, -1}, {1, 1, 1}};
  std::vector<std::uint8_t> out;
  const float small[3] = {0.1f, 0, 0};
  ASSERT_TRUE(gltf::quantizeDeltas(2, gltf::Snorm10, small, unit, 1, out));
  std::int16_t q[3];
  std::memcpy(q, out.data(), 6);
  // On the 32767 scale 0.1 is about 3276.7, and 3264 is 51 * 64, the nearest multiple of 64 below
  // it.
  EXPECT_EQ(q[0], 3264);
  const float large[3] = {0.9f, 0.1f, 0};
  ASSERT_TRUE(gltf::quantizeDeltas(2, gltf::Snorm10, large, unit, 1, out));
  std::memcpy(q, out.data(), 6);
  EXPECT_EQ(q[1] & 0x3F, 0);
  std::vector<std::uint8_t> untouched = {7};
  // An unsupported component type must leave the output as it was, so the byte put in beforehand
  // is still there.
  EXPECT_FALSE(gltf::quantizeDeltas(2, 7, small, unit, 1, untouched));
  EXPECT_EQ(untouched.size(), 1u);
}

TEST(QuantizedForms, Packing) {
  const std::int16_t a[3] = {-64, 64, 0};
  // Each component keeps its top ten bits: -64 >> 6 is -1, or 0x3FF in ten bits, and 64 >> 6 is 1,
  // placed from bit 10.
  EXPECT_EQ(gltf::packSnorm10x3(a), 0x3FFu | (1u << 10));
  const std::int16_t b[3] = {0x2000, 0, 0};
  // 8192 >> 6 is 128. Exponent 1, kept in the top two bits, doubles that to 256; exponent 2 would
  // need 512, past the signed ten-bit maximum of 511.
  EXPECT_EQ(gltf::packSnorm10SharedExponent(b), 0x100u | (1u << 30));
  const std::int16_t c[4] = {0, 0, 0, 32767};
  // The fourth component keeps its own top two bits: 32767 is 0x7FFF, giving 01, and -32767 is
  // 0x8001, giving 10.
  EXPECT_EQ(gltf::packSnorm10x4(c) >> 30, 1u);
  const std::int16_t d[4] = {0, 0, 0, -32767};
  EXPECT_EQ(gltf::packSnorm10x4(d) >> 30, 2u);
}

// A quad whose positions are Short in the vertex layout (8 bytes apart even though
// the view declares a 12-byte stride) and whose one morph target is sparse Short deltas.
testkit::GlbWriter quantizedQuad() {
  testkit::GlbWriter writer;
  declareQuantization(writer, {{"quantize_version", 2},
                               {"quantize_method", 2},
                               {"quantize_mesh_method_POSITION", 2},
                               {"quantize_mesh_min_POSITION", {-1, -1, -1}},
                               {"quantize_mesh_max_POSITION", {1, 1, 1}},
                               {"quantize_min_POSITION", {-2, -2, -2}},
                               {"quantize_max_POSITION", {2, 2, 2}}});
  const std::vector<std::int16_t> positions = {-32767, -32767, 0, 0, 32767, -32767, 0, 0,
                                               32767,  32767,  0, 0, -32767, 32767, 0, 0};
  const int position = writer.addAccessor(positions, 5122, "VEC3", 4);
  // Followed literally, this stride would start vertex 1 at the seventh short, which is 0, instead
  // of the fifth, which is 32767. The reading test tells them apart by expecting x = 1 there.
  writer.document()["bufferViews"][0]["byteStride"] = 12;
  const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
  const int index = writer.addAccessor(indices, 5123, "SCALAR", 1);
  const std::vector<std::int16_t> deltas = {16384, 0, 0, 0, 0, -16384};
  const int values = writer.addAccessor(deltas, 5122, "VEC3", 3);
  const std::vector<std::uint16_t> targets = {0, 3};
  const int targetIndices = writer.addAccessor(targets, 5123, "SCALAR", 1);
  auto& accessors = writer.document()["accessors"];
  // Both view indices are read first, because the assignment below replaces the values accessor
  // and drops its own bufferView. With no base view, elements without a sparse entry are zero.
  const int valuesView = accessors[static_cast<size_t>(values)]["bufferView"];
  const int indicesView = accessors[static_cast<size_t>(targetIndices)]["bufferView"];
  accessors[static_cast<size_t>(values)] = {
      {"componentType", 5122},
      {"type", "VEC3"},
      {"count", 4},
      {"sparse",
       {{"count", 2},
        {"indices", {{"bufferView", indicesView}, {"componentType", 5123}}},
        {"values", {{"bufferView", valuesView}}}}}};
  nlohmann::json primitive = {{"attributes", {{"POSITION", position}}},
                              {"indices", index},
                              {"targets", {{{"POSITION", values}}}}};
  writer.addMesh({{"name", "Q"},
                  {"primitives", nlohmann::json::array({primitive})},
                  {"extras", {{"targetNames", {"bulge"}}}}});
  return writer;
}

TEST(QuantizedReading, VertexAttributesAndSparseDeltasDecodeToFloats) {
  asset::AssetIdCounter ids;
  const auto bytes = quantizedQuad().bytes();
  auto collection =
      asset::loadGltfItemCollection("q.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids, {});
  ASSERT_NE(collection, nullptr);
  auto primitive = std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItemsOfType<asset::MeshPrimitiveItem>().at(0));
  float positions[4 * 3];
  ASSERT_TRUE(primitive->vertexBuffer()->copyPositions(positions, 12).isOk());
  EXPECT_FLOAT_EQ(positions[0], -1.0f);
  EXPECT_FLOAT_EQ(positions[3], 1.0f);
  EXPECT_FLOAT_EQ(positions[7], 1.0f);
  EXPECT_FLOAT_EQ(primitive->boundsMax()[0], 1.0f);

  float deltas[4 * 3];
  ASSERT_TRUE(primitive->morphTargetBuffer()->copyPositionDeltas(0, deltas, sizeof(deltas), 12).isOk());
  // The delta box spans -2 to 2, so 16384 / 32767 * 2 is about 1.00003, hence the tolerance.
  // Element 11 is the z of vertex 3, the second sparse entry.
  EXPECT_NEAR(deltas[0], 1.0f, 1e-4);
  EXPECT_FLOAT_EQ(deltas[3], 0.0f);  // vertex 1 has no entry
  EXPECT_NEAR(deltas[11], -1.0f, 1e-4);

  // Strides that would overlap the decoded elements are refused.
  std::vector<float> out(16);
  // A decoded position takes three floats, 12 bytes, so 10 and 8 are too short. NORMAL fails
  // because the primitive has no such attribute.
  EXPECT_FALSE(gltf::readQuantizedVertexAttribute(*collection->model(), "POSITION", 0, out.data(), 10, 4));
  EXPECT_FALSE(gltf::readQuantizedVertexAttribute(*collection->model(), "POSITION", 0, out.data(), 8, 4));
  EXPECT_FALSE(gltf::readQuantizedVertexAttribute(*collection->model(), "NORMAL", 0, out.data(), 12, 4));
}

TEST(QuantizedReading, SparseIndicesPastTheCountFail) {
  auto writer = quantizedQuad();
  auto model = gltf_test::load(writer);
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(gltf::readQuantizedMorphTargetAttribute(*model, "POSITION", 2, 4, out));
  EXPECT_EQ(out.size(), 48u);
  model->document.accessors[2].count = 3;  // the sparse index 3 is not below 3
  EXPECT_FALSE(gltf::readQuantizedMorphTargetAttribute(*model, "POSITION", 2, 3, out));
  EXPECT_FALSE(gltf::readQuantizedMorphTargetAttribute(*model, "POSITION", 2, 4, out));  // fewer than the vertices
  // With the count back at 4, the index type is the one difference. The view still holds 16-bit 0
  // and 3, whose first two bytes are both 0, so byte-sized reading would miss vertex 3.
  model->document.accessors[2].count = 4;
  model->document.accessors[2].sparse.indices.componentType = 5121;
  EXPECT_FALSE(gltf::readQuantizedMorphTargetAttribute(*model, "POSITION", 2, 4, out));
}

}  // namespace
