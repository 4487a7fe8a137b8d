/*
 * Builds small GLB documents in memory, loads them and checks how the model answers questions
 * about accessors, materials, primitives and nodes. JSON edits made through the writer have to
 * come before load, because they reach the model only by being written out and parsed. Several
 * tests then change the loaded document in place and ask again, which relies on the queries
 * reading its current state. Each test builds its own model, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gltf_fixtures.h"

namespace {

using gltf_test::load;

// Sets only the two fields that decide element size; the codes passed in are glTF's: 5121 unsigned
// byte, 5123 unsigned short, 5126 float.
tinygltf::Accessor accessorOf(int componentType, int type) {
  tinygltf::Accessor accessor;
  accessor.componentType = componentType;
  accessor.type = type;
  return accessor;
}

TEST(AccessorFacts, StrideMustBeAMultipleOfTheComponentSize) {
  tinygltf::BufferView view;
  view.byteStride = 6;
  // The same 6-byte stride is judged against each component size: 6 is a multiple of 2 for shorts,
  // but leaves a remainder of 2 against 4-byte floats.
  EXPECT_EQ(gltf::byteStride(accessorOf(5123, TINYGLTF_TYPE_VEC3), view), 6u);
  EXPECT_EQ(gltf::byteStride(accessorOf(5126, TINYGLTF_TYPE_VEC3), view), gltf::kInvalidStride);
  // A zero stride means tightly packed, so the result is the element's own size: 3 floats of 4
  // bytes make 12.
  view.byteStride = 0;
  EXPECT_EQ(gltf::byteStride(accessorOf(5126, TINYGLTF_TYPE_VEC3), view), 12u);
  EXPECT_EQ(gltf::byteStride(accessorOf(5126, 99), view), gltf::kInvalidStride);
  // Nine one-byte components, with no column padding counted.
  EXPECT_EQ(gltf::elementSize(accessorOf(5121, TINYGLTF_TYPE_MAT3)), 9);
  EXPECT_EQ(gltf::componentSize(accessorOf(5130, TINYGLTF_TYPE_SCALAR)), 8);
}

TEST(ModelAccess, CopyAccessorHonoursTheViewStride) {
  testkit::GlbWriter writer;
  // Three VEC3 floats 16 bytes apart, the fourth float of each is padding.
  const std::vector<float> data = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99};
  const int index = writer.addAccessor(data, 5126, "VEC3", 4);
  // With count 3 and stride 16, the last element starts at byte 32 and ends at 44, inside the 48
  // bytes written.
  writer.document()["accessors"][static_cast<size_t>(index)]["count"] = 3;
  writer.document()["bufferViews"][0]["byteStride"] = 16;
  auto model = load(writer);
  const auto& accessor = model->document.accessors[0];
  EXPECT_EQ(model->accessorByteStride(accessor), 16u);
  std::vector<std::uint8_t> packed;
  model->copyAccessor(accessor, packed);
  // Three elements of 12 bytes: the copy drops the padding, so its size follows the element size
  // and not the stride.
  ASSERT_EQ(packed.size(), 36u);
  std::vector<float> values(9);
  std::memcpy(values.data(), packed.data(), packed.size());
  EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ModelAccess, AccessorsWhoseElementsRunPastTheirDataHaveNoData) {
  testkit::GlbWriter writer;
  const std::vector<float> data(12, 1.0f);
  writer.addAccessor(data, 5126, "VEC3", 3);
  writer.document()["accessors"][0]["count"] = 5;  // 60 bytes in a 48-byte view
  auto model = load(writer);
  EXPECT_EQ(model->accessorData(model->document.accessors[0]), nullptr);
  std::vector<std::uint8_t> packed;
  model->copyAccessor(model->document.accessors[0], packed);
  EXPECT_TRUE(packed.empty());

  // Four elements of 12 bytes end exactly at byte 48, so an accessor that fills its view
  // completely is still accepted.
  model->document.accessors[0].count = 4;
  EXPECT_NE(model->accessorData(model->document.accessors[0]), nullptr);
  model->document.bufferViews[0].byteLength = 1000;  // view claims more than the buffer holds
  EXPECT_EQ(model->accessorData(model->document.accessors[0]), nullptr);
}

// A sparse VEC3 accessor over count vertices with the given target indices.
std::shared_ptr<gltf::Model> sparseModel(std::vector<std::uint16_t> targets, int indexType = 5123) {
  testkit::GlbWriter writer;
  std::vector<float> values(targets.size() * 3);
  // Values count up from 1, so the element at position i holds 3i+1 to 3i+3, and a test can tell
  // which one landed where.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i + 1);
  const int valueAccessor = writer.addAccessor(values, 5126, "VEC3", 3);
  // The indices are always stored as 16-bit values; indexType changes only what the JSON declares.
  std::vector<std::uint8_t> indexBytes(targets.size() * 2);
  std::memcpy(indexBytes.data(), targets.data(), indexBytes.size());
  writer.addAccessor(indexBytes, 5121, "SCALAR", 1);
  auto& accessors = writer.document()["accessors"];
  // Replaces both accessors the writer made but keeps their buffer views, 0 for values and 1 for
  // indices. The new accessor has no bufferView of its own, so vertices not listed as targets read
  // as zero.
  accessors = nlohmann::json::array({{{"componentType", 5126},
                                      {"type", "VEC3"},
                                      {"count", 100},
                                      {"sparse",
                                       {{"count", targets.size()},
                                        {"indices", {{"bufferView", 1}, {"componentType", indexType}}},
                                        {"values", {{"bufferView", valueAccessor}}}}}}});
  return load(writer);
}

TEST(ModelAccess, SparseAccessorsScatterTheirValues) {
  auto model = sparseModel({2, 7});
  const auto& accessor = model->document.accessors[0];
  // For a sparse accessor this is the number of stored values, 2, and not the 100 vertices it
  // spans.
  EXPECT_EQ(gltf::elementCount(accessor), 2u);
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(model->readFloat3Accessor(accessor, 100, out));
  ASSERT_EQ(out.size(), 1200u);
  float element[3];
  // Target 7 is second in the list, so vertex 7, at byte 84, receives the second value, 4 to 6.
  std::memcpy(element, out.data() + 7 * 12, 12);
  EXPECT_EQ(element[0], 4.0f);
  EXPECT_EQ(element[2], 6.0f);
  std::memcpy(element, out.data(), 12);
  EXPECT_EQ(element[0], 0.0f);
  EXPECT_FALSE(model->readFloat3Accessor(accessor, 7, out));  // index 7 is not below 7
}

TEST(ModelAccess, SparseAccessorsNeedShortIndices) {
  auto model = sparseModel({1, 2}, 5125);
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(model->readFloat3Accessor(model->document.accessors[0], 100, out));
}

TEST(ModelAccess, MaterialPropertiesFallBackToTheirDefaults) {
  testkit::GlbWriter writer;
  writer.document()["materials"] = {
      {{"alphaMode", "Blend"}, {"emissiveFactor", {1, 1, 1}}, {"pbrMetallicRoughness", {{"metallicFactor", 0.5}}}},
      {{"alphaMode", "MASK"}, {"normalTexture", {{"index", 2}, {"scale", 0.25}}}}};
  auto model = load(writer);
  // The mode name is matched with its case, so "Blend" is unknown and gives -1, the same answer as
  // for material 2, which does not exist.
  EXPECT_EQ(model->materialAlphaMode(0), -1);
  EXPECT_EQ(model->materialAlphaMode(1), 1);
  EXPECT_EQ(model->materialAlphaMode(2), -1);
  EXPECT_EQ(model->emissiveFactor(0), (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(model->metallicFactor(0), 0.5f);
  EXPECT_EQ(model->metallicFactor(-1), 1.0f);
  EXPECT_EQ(model->normalTextureIndex(1), 2);
  EXPECT_EQ(model->normalScale(1), 0.25f);
  EXPECT_EQ(model->baseColorTextureIndex(1), -1);
  EXPECT_EQ(model->baseColorFactor(7), (std::array<float, 4>{1, 1, 1, 1}));
  // Material 0 has no base colour, so scaling starts from the default of 1 and stores 0.5 in the
  // first channel.
  EXPECT_TRUE(model->scaleBaseColor(0, {0.5f, 1.0f, 1.0f}));
  EXPECT_FLOAT_EQ(model->baseColorFactor(0)[0], 0.5f);
  EXPECT_FALSE(model->scaleBaseColor(5, {1, 1, 1}));
}

TEST(ModelAccess, TextsCollectWholeLines) {
  gltf::Model model;
  // An empty message adds no line, so it does not count as an error.
  model.addError("");
  EXPECT_FALSE(model.hasErrors());
  model.addError("a");
  model.addError("b");
  EXPECT_EQ(model.errorText(), "a\nb\n");
  model.addWarning("w");
  EXPECT_EQ(model.warningText(), "w\n");
}

TEST(PrimitiveReaders, IndexRangesCountsAndForms) {
  testkit::GlbWriter writer;
  const auto quad = gltf_test::addQuad(writer);
  // The quad has only four vertices, so a result of 65535 can come only from the declared max, not
  // from scanning the indices. It also shows that the largest 16-bit value does not turn negative.
  writer.document()["accessors"][static_cast<size_t>(quad.indices)]["max"] = {65535};
  std::vector<float> normals(12, 0.0f);
  const int normal = writer.addAccessor(normals, 5126, "VEC3", 3);
  const std::vector<std::uint8_t> colors(16, 255);
  const int color = writer.addAccessor(colors, 5121, "VEC4", 4);
  nlohmann::json primitiveJson = {
      {"attributes", {{"POSITION", quad.positions}, {"NORMAL", normal}, {"COLOR_0", color}}},
      {"indices", quad.indices}};
  writer.addMesh({{"primitives", nlohmann::json::array({primitiveJson})}});
  auto model = load(writer);
  const auto& primitive = model->document.meshes[0].primitives[0];
  EXPECT_EQ(model->getIndexCount(primitive), 6u);
  EXPECT_EQ(model->getMinIndex(primitive), 0);
  EXPECT_EQ(model->getMaxIndex(primitive), 65535);
  EXPECT_EQ(model->getVertexCount(primitive), 4u);
  EXPECT_TRUE(model->getIndices16(primitive));
  EXPECT_FALSE(model->getIndices8(primitive));
  EXPECT_FALSE(model->getIndices32(primitive));
  EXPECT_EQ(model->getPositionMax(primitive), (std::array<float, 3>{0.5f, 0.5f, 0.0f}));
  // Data is returned only when both the component type and the element type match what the
  // accessor declares.
  EXPECT_TRUE(model->getAttributeData(primitive, "COLOR_0", 5121, TINYGLTF_TYPE_VEC4));
  EXPECT_FALSE(model->getAttributeData(primitive, "COLOR_0", 5126, TINYGLTF_TYPE_VEC4));
  EXPECT_FALSE(model->isColor0Vec3(primitive));
  EXPECT_FALSE(model->getAttributeData(primitive, "TANGENT", 5126, TINYGLTF_TYPE_VEC4));

  // An index max must hold exactly one value; with two it is treated as unknown and gives -1.
  model->document.accessors[static_cast<size_t>(quad.indices)].maxValues = {1, 2};
  EXPECT_EQ(model->getMaxIndex(primitive), -1);
  // Without a declared min the bound falls back to the lowest finite float.
  model->document.accessors[static_cast<size_t>(quad.positions)].minValues.clear();
  EXPECT_EQ(model->getPositionMin(primitive)[1], -3.4028235e38f);
}

TEST(NodeQueries, FindByNameAndLocalMatrices) {
  testkit::GlbWriter writer;
  writer.addNode({{"name", "root"}, {"translation", {1, 2, 3}}});
  writer.addNode({{"name", "body"}, {"matrix", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 4, 5, 6, 1}}});
  writer.addNode({{"name", "body_jnt"}, {"scale", {1, 2}}});
  auto model = load(writer);
  std::set<std::int32_t> nodes;
  // The return value is the index of the first match, not a count, and the set collects every
  // match. Names need not be equal: "body" also finds "body_jnt", and an empty string finds all
  // nodes.
  EXPECT_EQ(model->findNodesByName("body", nodes), 1);
  EXPECT_EQ(nodes, (std::set<std::int32_t>{1, 2}));
  std::set<std::int32_t> none;
  EXPECT_EQ(model->findNodesByName("arm", none), -1);
  std::set<std::int32_t> all;
  EXPECT_EQ(model->findNodesByName("", all), 0);
  EXPECT_EQ(all.size(), 3u);

  // Matrices are column-major, so the translation sits in elements 12 to 14.
  EXPECT_EQ(model->nodeLocalMatrix(0)[12], 1.0f);
  EXPECT_EQ(model->nodeLocalMatrix(0)[14], 3.0f);
  EXPECT_EQ(model->nodeLocalMatrix(1)[0], 2.0f);
  EXPECT_EQ(model->nodeLocalMatrix(1)[13], 5.0f);
  EXPECT_EQ(model->nodeLocalMatrix(2)[5], 1.0f);  // a two-value scale is ignored
  // Node 3 does not exist and yields the identity.
  EXPECT_EQ(model->nodeLocalMatrix(3)[0], 1.0f);
  EXPECT_EQ(model->nodeLocalMatrix(3)[12], 0.0f);
}

}  // namespace
