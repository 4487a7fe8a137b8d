/*
 * Checks what a GLB turns into when it is loaded as a GltfItemCollection, from nodes, meshes and
 * vertex buffers to skins, images, materials, colliders and morph targets, and which documents are
 * refused. Tests take a document from a builder, often skinnedQuad, change its JSON, load it
 * through the fixture's build and cast the items found by type to their concrete class. The edits
 * address accessors, nodes and meshes by number, so they depend on the order in which the builders
 * add them. The client axes are global state, so tests that change them must put them back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "assets/gltf/gltf_binary.h"
#include "assets/colliders_item.h"
#include "assets/images/gltf_image_item.h"
#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_material_item.h"
#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_skin_item.h"
#include "core/math/client_space.h"
#include "gltf_fixtures.h"
#include "core/memory/allocator.h"
#include "assets/image_item.h"
#include "assets/material_item.h"
#include "assets/node_item.h"
#include "entities/model_entry.h"

namespace {

using asset::GltfItemCollection;

// Gives each test its own id counter and a default material made with it, which primitives without
// a material fall back to.
class GltfCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { asset::createDefaultMaterial(ids); }
  // The default material lives outside the fixture, so it is released here before the next test
  // creates its own.
  void TearDown() override { asset::releaseDefaultMaterial(); }

  // Returns null when the document is refused. The bytes are gone once this returns, yet tests
  // copy vertex data afterwards, so a collection must not point into its input.
  std::shared_ptr<GltfItemCollection> build(const testkit::GlbWriter& writer, const loading::LoadInfo& settings = {}) {
    const auto bytes = writer.bytes();
    return asset::loadGltfItemCollection("avatar.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids, settings);
  }

  // The cast gives null for an item of another class.
  template <typename T>
  std::shared_ptr<T> item(const GltfItemCollection& collection, std::type_index type, std::uint32_t index) {
    return std::dynamic_pointer_cast<T>(collection.getItem(type, index));
  }

  asset::AssetIdCounter ids;
};

// A skinned quad: mesh 0 on node 1 (Body) with skin 0 over the joints Hips (2) and
// Spine (3), all under Armature (0); sRGB byte colours and an interleaved UV stream.
testkit::GlbWriter skinnedQuad() {
  // The accessors get these numbers, which later edits use: positions 0, indices 1, colours 2,
  // texture coordinates 3, joints 4, weights 5 and inverse bind matrices 6.
  testkit::GlbWriter writer;
  const auto quad = gltf_test::addQuad(writer);
  const std::vector<std::uint8_t> colors = {255, 188, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0};
  const int color = writer.addAccessor(colors, 5121, "VEC4", 4);
  // u, v and two padding floats per vertex: 16-byte stride.
  const std::vector<float> uvs = {0, 0, 9, 9, 1, 0, 9, 9, 1, 1, 9, 9, 0, 1, 9, 9};
  const int uv = writer.addAccessor(uvs, 5126, "VEC2", 4);
  // The accessor's number serves as the view's number, which holds as each accessor here was added
  // with one view of its own.
  writer.document()["bufferViews"][static_cast<size_t>(uv)]["byteStride"] = 16;
  // These count within the skin's joint list and not among the nodes: 0 is Hips, 1 is Spine. The
  // second vertex is shared half and half between them.
  const std::vector<std::uint8_t> joints = {0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int joint = writer.addAccessor(joints, 5121, "VEC4", 4);
  const std::vector<float> weights = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int weight = writer.addAccessor(weights, 5126, "VEC4", 4);
  std::vector<float> inverseBind(32, 0.0f);
  // Steps of five hit elements 0, 5, 10 and 15, the diagonal, which makes two identity matrices.
  for (int m = 0; m < 2; ++m)
    for (int d = 0; d < 4; ++d) inverseBind[static_cast<size_t>(m * 16 + d * 5)] = 1.0f;
  // Matrices are stored by column, so element 13 is the y translation, here of the second joint's
  // matrix.
  inverseBind[16 + 13] = -1.0f;
  const int ibm = writer.addAccessor(inverseBind, 5126, "MAT4", 16);

  nlohmann::json primitive = {{"attributes",
                               {{"POSITION", quad.positions},
                                {"COLOR_0", color},
                                {"TEXCOORD_0", uv},
                                {"JOINTS_0", joint},
                                {"WEIGHTS_0", weight}}},
                              {"indices", quad.indices},
                              {"material", 0}};
  nlohmann::json mesh = {{"name", "Body"}, {"primitives", nlohmann::json::array({primitive})}};
  // Lists of numbers become bit flags in the mesh item: level 0 gives 0x1, views 0 and 1 give 0x3.
  gltf_test::vendor(mesh) = {{"lod", 0}, {"style", 0}, {"manifestations", {0}}, {"views", {0, 1}}};
  writer.addMesh(mesh);
  writer.document()["materials"] = {{{"name", "skin"}, {"alphaMode", "MASK"}}};
  writer.addNode({{"name", "Armature"}, {"children", {1, 2}}});
  writer.addNode({{"name", "Body"}, {"mesh", 0}, {"skin", 0}});
  writer.addNode({{"name", "Hips"}, {"translation", {0, 1, 0}}, {"children", {3}}});
  writer.addNode({{"name", "Spine"}});
  writer.addSkin({{"name", "skin"}, {"joints", {2, 3}}, {"inverseBindMatrices", ibm}, {"skeleton", 2}});
  writer.addScene({0});
  return writer;
}

TEST_F(GltfCollectionTest, SkinnedQuadBecomesACompleteCollection) {
  auto collection = build(skinnedQuad());
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->name(), "avatar.glb");
  EXPECT_EQ(collection->getNodes().size(), 4u);
  // Armature is the one node without a parent.
  EXPECT_EQ(collection->rootNodeName(), "Armature");
  EXPECT_TRUE(collection->hasMeshPrimitives());
  // Loading does not make a collection ready; setReadyToRender at the end of this test does.
  EXPECT_FALSE(collection->isReadyToRender());
  EXPECT_TRUE(collection->embeddedBinary().empty());

  auto mesh = item<asset::GltfMeshItem>(*collection, typeid(asset::MeshItem), 0);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->lodFlags(), 0x1u);
  EXPECT_EQ(mesh->viewFlags(), 0x3u);
  EXPECT_EQ(mesh->quality(), 1);  // it has texture coordinates
  ASSERT_EQ(mesh->primitives().size(), 1u);
  auto primitive = std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(mesh->primitives()[0]);
  // The name is the mesh's name and the primitive's number within the mesh.
  EXPECT_EQ(primitive->name(), "Body,0");
  EXPECT_EQ(primitive->mesh(), mesh);
  // Primitives and their vertex buffers are found by id too, although the document has no object
  // for a vertex buffer.
  EXPECT_EQ(collection->getItemById(primitive->assetId()), primitive);
  EXPECT_EQ(collection->getItemById(primitive->vertexBuffer()->assetId()), primitive->vertexBuffer());

  asset::PrimitiveInfo info{};
  ASSERT_TRUE(primitive->fillInfo(info).isOk());
  EXPECT_EQ(info.indexCount, 6u);
  EXPECT_EQ(info.maxIndex, 3u);
  EXPECT_EQ(info.alphaMode, 1u);
  EXPECT_EQ(info.jointCount, 2u);
  // The skeleton root is a node number, Hips, and not a place in the joint list.
  EXPECT_EQ(info.skeletonRoot, 2);
  EXPECT_EQ(info.weightedVertexCount, 4u);
  EXPECT_EQ(primitive->boundsMin(), (std::array<float, 3>{-0.5f, -0.5f, 0.0f}));
  // Without morph targets the skinned bounds equal the plain ones.
  EXPECT_EQ(primitive->skinnedBoundsMax(), primitive->boundsMax());

  std::uint16_t indices[6];
  ASSERT_TRUE(primitive->copyIndices(indices).isOk());
  EXPECT_EQ(indices[5], 3);

  auto skin = std::static_pointer_cast<asset::SkinItem>(collection->getItem(typeid(asset::SkinItem), 0));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->inverseBindMatrices()[1][13], -1.0f);
  std::vector<std::uint8_t> records(2 * 68);
  // Two records of 68 bytes need 136, so one byte less is refused.
  EXPECT_FALSE(skin->copyJoints(records.data(), 135).isOk());
  ASSERT_TRUE(skin->copyJoints(records.data(), 136).isOk());
  std::int32_t secondJoint;
  // The second record starts at byte 68 with the joint's node number, 3 for Spine.
  std::memcpy(&secondJoint, records.data() + 68, 4);
  EXPECT_EQ(secondJoint, 3);

  auto spine = std::static_pointer_cast<asset::NodeItem>(collection->getNodes()[3]);
  auto hips = std::static_pointer_cast<asset::NodeItem>(collection->getNodes()[2]);
  // The link to the parent is weak; parents own their children, and a strong link back would keep
  // both alive for good.
  EXPECT_EQ(spine->parent.lock(), hips);
  EXPECT_EQ(spine->parentIndex, 2);
  EXPECT_EQ(hips->translation[1], 1.0f);

  EXPECT_FALSE(collection->isSourceDataReleased());
  // Releasing drops the data that copies are made from: the same index copy that worked above now
  // fails, while the item itself stays usable and the collection can still become ready.
  collection->releaseSourceData();
  EXPECT_TRUE(collection->isSourceDataReleased());
  EXPECT_EQ(primitive->copyIndices(indices), asset::AssetResult::fail(asset::AssetError::DataNotAvailable));
  collection->setReadyToRender();
  EXPECT_TRUE(collection->isReadyToRender());
}

// Six positions named by indices in the given order, each index stored as the given
// component type. The first and last vertices lie far out; vertex 3 has no x.
testkit::GlbWriter boundsModel(const std::vector<std::uint32_t>& order, int indexType) {
  testkit::GlbWriter writer;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // By vertex: 0 is (100, 100, 100), 1 is (-0, 1, 2), 2 is (0, -3, 0), 3 is (NaN, 0.5, -0), 4 is
  // (1, -1, -0) and 5 is (-100, -100, -100). Vertices 0 and 5 would show in the bounds if unnamed
  // positions were counted.
  const std::vector<float> positions = {100, 100, 100, -0.0f, 1, 2,     0.0f, -3, 0.0f,
                                        nan, 0.5f, -0.0f,   1, -1, -0.0f, -100, -100, -100};
  const int position = writer.addAccessor(positions, 5126, "VEC3", 3);
  const std::size_t size = indexType == 5121 ? 1 : indexType == 5123 ? 2 : 4;
  std::vector<std::uint8_t> indexBytes(order.size() * size);
  // Copies the low bytes of each index, so it needs a little-endian host and indices that fit the
  // type.
  for (std::size_t i = 0; i < order.size(); ++i) std::memcpy(indexBytes.data() + i * size, &order[i], size);
  const int indices = writer.addAccessor(indexBytes.data(), indexBytes.size(), indexType, "SCALAR", order.size());
  nlohmann::json primitive = {{"attributes", {{"POSITION", position}}}, {"indices", indices}};
  nlohmann::json mesh = {{"name", "Body"}, {"primitives", nlohmann::json::array({primitive})}};
  gltf_test::vendor(mesh) = {{"lod", 0}, {"style", 0}, {"manifestations", {0}}, {"views", {0}}};
  writer.addMesh(mesh);
  writer.addNode({{"name", "Body"}, {"mesh", 0}});
  writer.addScene({0});
  return writer;
}

// Zero and minus zero compare equal as floats, so the sign of a bound can only be checked on its
// bits.
std::array<std::uint32_t, 3> bitsOf(const std::array<float, 3>& values) {
  return {std::bit_cast<std::uint32_t>(values[0]), std::bit_cast<std::uint32_t>(values[1]),
          std::bit_cast<std::uint32_t>(values[2])};
}

// Only named positions count; index order decides the sign of a zero bound (the first
// of equal values stays), a missing coordinate widens nothing, an index past the
// positions is skipped, and client axes apply before the bounds are taken.
TEST_F(GltfCollectionTest, BoundsCoverTheNamedPositionsInIndexOrder) {
  struct Case {
    std::vector<std::uint32_t> order;
    std::array<float, 3> min, max;
  };
  // In row one x goes -0, 0, NaN, 1: the first zero stays as the minimum, so it is -0. Its z goes
  // 2, 0, -0, -0 and keeps the plain 0 of vertex 2. Row two reads the vertices backwards: x meets
  // 0 before -0 and keeps 0, while z starts with -0 and keeps that. Index 9 lies past the six
  // positions.
  const Case cases[] = {
      {{1, 2, 3, 4, 9, 2, 4}, {-0.0f, -3.0f, 0.0f}, {1.0f, 1.0f, 2.0f}},
      {{3, 2, 1}, {0.0f, -3.0f, -0.0f}, {0.0f, 1.0f, 2.0f}},
  };
  for (const Case& c : cases) {
    // The same bounds must come out of byte, short and 32-bit indices.
    for (const int indexType : {5121, 5123, 5125}) {
      SCOPED_TRACE(testing::Message() << c.order.size() << " indices of type " << indexType);
      auto collection = build(boundsModel(c.order, indexType));
      ASSERT_NE(collection, nullptr);
      auto primitive = std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(
          collection->getItemsOfType<asset::MeshPrimitiveItem>().at(0));
      EXPECT_EQ(bitsOf(primitive->boundsMin()), bitsOf(c.min));
      EXPECT_EQ(bitsOf(primitive->boundsMax()), bitsOf(c.max));
      EXPECT_EQ(bitsOf(primitive->skinnedBoundsMin()), bitsOf(c.min));
      EXPECT_EQ(bitsOf(primitive->skinnedBoundsMax()), bitsOf(c.max));
    }
  }
  // Client axes that take (x, y, z) to (-z, x, y): the vertex without x keeps no coordinate.
  math::client_space::setAxes({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  auto collection = build(boundsModel(cases[0].order, 5123));
  // The axes go back before the assertion, because a failed one leaves the test at once and later
  // tests would run with the changed axes.
  math::client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  ASSERT_NE(collection, nullptr);
  auto primitive = std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItemsOfType<asset::MeshPrimitiveItem>().at(0));
  // Vertices 1, 2 and 4 become (-2, 0, 1), (0, 0, -3) and (0, 1, -1), which gives these two
  // corners. Vertex 3 would have added nothing beyond them in y and z before the change of axes,
  // but now it is left out entirely.
  EXPECT_EQ(bitsOf(primitive->boundsMin()), bitsOf({-2.0f, 0.0f, -3.0f}));
  EXPECT_EQ(bitsOf(primitive->boundsMax()), bitsOf({0.0f, 1.0f, 1.0f}));
}

TEST_F(GltfCollectionTest, VertexBufferCopiesHonourStridesAndForms) {
  auto collection = build(skinnedQuad());
  ASSERT_NE(collection, nullptr);
  auto buffer = std::static_pointer_cast<asset::VertexBufferItem>(
      collection->getItemsOfType<asset::VertexBufferItem>().at(0));
  ASSERT_EQ(buffer->vertexCount(), 4u);

  float colors[4 * 4];
  ASSERT_TRUE(buffer->copyColors(colors, 16).isOk());
  EXPECT_FLOAT_EQ(colors[0], 1.0f);
  // Colour bytes are converted from sRGB to linear: 188 is 0.737 of the range and becomes about
  // 0.503. Alpha is not converted, it is just scaled to 1.
  EXPECT_NEAR(colors[1], 0.5029f, 1e-3);
  EXPECT_EQ(colors[3], 1.0f);

  float uvs[4 * 2];
  ASSERT_TRUE(buffer->copyTexCoord0(uvs, 8).isOk());
  // The nines between the source elements must not appear in the packed result.
  EXPECT_EQ((std::vector<float>(uvs, uvs + 8)), (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));

  // Positions into an interleaved host buffer of 5 floats per vertex.
  float interleaved[4 * 5] = {};
  ASSERT_TRUE(buffer->copyPositions(interleaved, 20).isOk());
  // Element 5 is the x of the second vertex. Element 3 lies in the gap after the first position
  // and keeps its zero.
  EXPECT_EQ(interleaved[5], 0.5f);
  EXPECT_EQ(interleaved[3], 0.0f);
  // Packed on both sides: one block.
  float packed[4 * 4];
  ASSERT_TRUE(buffer->copyPositions(packed, 12).isOk());
  EXPECT_EQ((std::vector<float>(packed, packed + 12)),
            (std::vector<float>{-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0}));
  ASSERT_TRUE(buffer->copyJointWeights(packed, 16).isOk());
  EXPECT_EQ((std::vector<float>(packed, packed + 16)),
            (std::vector<float>{1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));

  std::uint16_t joints[4 * 4];
  // The byte joints are widened to 16 bits, so four of them take a stride of 8.
  ASSERT_TRUE(buffer->copyJointIndices(joints, 8).isOk());
  EXPECT_EQ(joints[1], 1);
  EXPECT_EQ(buffer->copyNormals(interleaved, 12), asset::AssetResult::fail(asset::AssetError::DataNotAvailable));
  // A null destination asks whether the attribute is there: it fails for the missing normals and
  // succeeds for the colours on the next line.
  EXPECT_TRUE(buffer->copyNormals(nullptr, 12) == asset::AssetResult::fail(asset::AssetError::DataNotAvailable));
  EXPECT_TRUE(buffer->copyColors(nullptr, 16).isOk());

  std::uint32_t ids[4] = {};
  EXPECT_TRUE(buffer->fillUInt(65535, ids, 4, 0, 4).isOk());
  EXPECT_EQ(ids[3], 65535u);
  // An empty range that starts right at the end is allowed; one element from there is not.
  EXPECT_TRUE(buffer->fillUInt(1, ids, 4, 4, 0).isOk());
  EXPECT_EQ(buffer->fillUInt(1, ids, 4, 4, 1), asset::AssetResult::fail(asset::AssetError::BadParameter));

  asset::CompactMeshAttributeMetaData records[3];
  std::uint32_t size = 0;
  ASSERT_TRUE(buffer->getCompactMeshMetaData(7, 3, records, &size).isOk());
  EXPECT_EQ(records[1].format, 11u);
  EXPECT_EQ(records[2].format, 0u);
  EXPECT_EQ(records[2].strideBytes, 8u);
  // Four vertices of 8 bytes each.
  EXPECT_EQ(size, 32u);
  // Vertices 0 and 1 get the value 3, vertices 2 and 3 the value 1. It takes the fourth byte of
  // each vertex, where the colour's alpha would be: compact[3] is 3 although that alpha is 255.
  const asset::VertexRange ranges[] = {{0, 2, 3}, {2, 4, 1}};
  std::uint8_t compact[32];
  ASSERT_TRUE(buffer->copyCompactMesh(3, 2, ranges, compact, sizeof(compact)).isOk());
  EXPECT_EQ(compact[0], 255);
  EXPECT_EQ(compact[3], 3);
  EXPECT_EQ(compact[8 * 2 + 3], 1);
  std::uint16_t u;
  // Skips the first vertex and the four bytes before the second one's u, whose 1.0 is stored as
  // the largest 16-bit value.
  std::memcpy(&u, compact + 8 + 4, 2);
  EXPECT_EQ(u, 65535);
  EXPECT_EQ(buffer->copyCompactMesh(3, 2, ranges, compact, 31), asset::AssetResult::fail(asset::AssetError::BufferTooSmall));
}

TEST_F(GltfCollectionTest, AttributesShorterThanTheVertexCountAreRefused) {
  auto writer = skinnedQuad();
  // The texture coordinates hold three elements for four vertices (the vertex count
  // comes from COLOR_0, first in name order).
  writer.document()["accessors"][3]["count"] = 3;
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  auto buffer = std::static_pointer_cast<asset::VertexBufferItem>(
      collection->getItemsOfType<asset::VertexBufferItem>().at(0));
  float uvs[8];
  EXPECT_EQ(buffer->copyTexCoord0(uvs, 8), asset::AssetResult::fail(asset::AssetError::DataNotAvailable));
  // The short attribute alone is refused; the others of the same buffer can still be copied.
  EXPECT_TRUE(buffer->copyColors(nullptr, 16).isOk());
}

TEST_F(GltfCollectionTest, LoadSettingsFilterMeshesAndNodesLinkByPosition) {
  auto writer = skinnedQuad();
  // Copies the mesh with its metadata, so Head starts with the views of Body and both have to be
  // changed.
  nlohmann::json second = writer.document()["meshes"][0];
  second["name"] = "Head";
  gltf_test::vendor(second)["views"] = {1};
  writer.addMesh(second);
  writer.document()["nodes"][3]["mesh"] = 1;
  loading::LoadInfo settings;
  // The flag 0x2 stands for view 1, so Head passes and Body, with view 0 and flag 0x1, is filtered
  // out.
  settings.loadSettings.viewFlags = 0x2;
  gltf_test::vendor(writer.document()["meshes"][0])["views"] = {0};
  auto collection = build(writer, settings);
  ASSERT_NE(collection, nullptr);
  const auto& meshes = collection->getItemsOfType<asset::MeshItem>();
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0]->name(), "Head");
  auto spine = std::static_pointer_cast<asset::NodeItem>(collection->getNodes()[3]);
  // Spine names mesh 1 of the document, which is item 0 of the collection after filtering. The
  // link must follow the document's number.
  EXPECT_EQ(spine->mesh, meshes[0]);
  auto body = std::static_pointer_cast<asset::NodeItem>(collection->getNodes()[1]);
  // A node whose mesh was filtered out stays, without a mesh.
  EXPECT_EQ(body->mesh, nullptr);
}

TEST_F(GltfCollectionTest, PrimitivesWithoutAMaterialShareTheDefaultOnce) {
  auto writer = skinnedQuad();
  auto& primitives = writer.document()["meshes"][0]["primitives"];
  primitives[0].erase("material");
  // Copied after the material was erased, so neither primitive has one.
  primitives.push_back(primitives[0]);
  // The two primitives now read different attributes, so they need a vertex buffer each.
  primitives[1]["attributes"].erase("COLOR_0");
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  const auto& materials = collection->getItemsOfType<asset::MaterialItem>();
  // The document's own material and the default, which is listed once although two primitives use
  // it.
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[1], asset::defaultMaterial());
  EXPECT_EQ(collection->getItemsOfType<asset::VertexBufferItem>().size(), 2u);
}

// One edit that makes a good document unusable. A plain function pointer is enough as the lambdas
// capture nothing. The name becomes part of the test's name, so it has to be letters, digits or
// underscores.
struct BrokenCase {
  const char* name;
  void (*edit)(nlohmann::json& document);
};

// Joins the fixture, for build and the ids, with the parameter of the case.
class BrokenModels : public GltfCollectionTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenModels, FailCleanly) {
  auto writer = skinnedQuad();
  GetParam().edit(writer.document());
  EXPECT_EQ(build(writer), nullptr);
}

// Each edit breaks one rule: Spine (3) is listed under Armature and under Hips; node 9 does not
// exist; three joints face two matrices; accessor 6, the inverse bind matrices, claims a third
// one; mesh 4 is not there; alpha mode names are case-sensitive; and mesh format version 2 is not
// supported.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenModels,
    ::testing::Values(
        BrokenCase{"nodeWithTwoParents", [](nlohmann::json& d) { d["nodes"][0]["children"] = {1, 2, 3}; }},
        BrokenCase{"jointNotANode", [](nlohmann::json& d) { d["skins"][0]["joints"] = {2, 9}; }},
        BrokenCase{"inverseBindCountMismatch", [](nlohmann::json& d) { d["skins"][0]["joints"] = {2, 3, 1}; }},
        BrokenCase{"inverseBindPastTheBuffer", [](nlohmann::json& d) { d["accessors"][6]["count"] = 3; }},
        BrokenCase{"meshIndexOutOfRange", [](nlohmann::json& d) { d["nodes"][3]["mesh"] = 4; }},
        BrokenCase{"invalidAlphaMode", [](nlohmann::json& d) { d["materials"][0]["alphaMode"] = "Blend"; }},
        BrokenCase{"unsupportedMeshVersion",
                   [](nlohmann::json& d) { gltf_test::vendor(d["asset"])["mesh_format_version"] = 2; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GltfCollectionTest, MeshesThatCannotBeBuiltAreLeftOut) {
  auto writer = skinnedQuad();
  // Mode 1 is a list of lines. Unlike the broken models above, this costs the mesh and not the
  // whole collection.
  writer.document()["meshes"][0]["primitives"][0]["mode"] = 1;
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  EXPECT_TRUE(collection->getItemsOfType<asset::MeshItem>().empty());
  EXPECT_FALSE(collection->hasMeshPrimitives());
}

// Nodes own their children: a ring of nodes would never be freed, so a hierarchy
// with a cycle is refused.
TEST_F(GltfCollectionTest, NodeCyclesAreRefused) {
  // Two nodes that hold each other, so neither is a root; the second document is the shortest
  // ring, a node that holds itself.
  testkit::GlbWriter ring;
  ring.addNode({{"name", "A"}, {"children", {1}}});
  ring.addNode({{"name", "B"}, {"children", {0}}});
  EXPECT_EQ(build(ring), nullptr);
  testkit::GlbWriter self;
  self.addNode({{"name", "A"}, {"children", {0}}});
  EXPECT_EQ(build(self), nullptr);
}

// A node that is its own child after another parent took it fails the connection
// itself, before the cycle check (found by the GLB fuzz target): the links made by then
// are let go too.
TEST_F(GltfCollectionTest, HierarchiesThatFailToConnectLeaveNoNodeBehind) {
  testkit::GlbWriter writer;
  writer.addNode({{"name", "A"}, {"children", {1}}});
  writer.addNode({{"name", "B"}, {"children", {1}}});
  EXPECT_EQ(build(writer), nullptr);  // first: tables that live on are made now
  ASSERT_EQ(mem::setAllocator(nullptr, nullptr, nullptr, false), kyxAvatar2Result_Success);
  EXPECT_EQ(build(writer), nullptr);
  mem::MemoryStats stats;
  mem::queryStats(stats);
  mem::checkLeaks();
  // A node kept alive by its link to itself would still hold blocks here.
  EXPECT_EQ(stats.currentBlocks, 0u);
}

TEST_F(GltfCollectionTest, WithoutAParentlessNameTheFirstNodeNameIsTheRoot) {
  testkit::GlbWriter writer;
  // B is a root, but it shares its name with a child of A.
  writer.addNode({{"name", "A"}, {"children", {2}}});
  writer.addNode({{"name", "B"}});
  writer.addNode({{"name", "B"}, {"children", {0}}});
  // As added, nodes 0 and 2 list each other as children. The edits turn this into the chain 1, 0,
  // 2, where the one parentless node is called B like the last one, so the name does not tell the
  // root and the first node's name is taken.
  writer.document()["nodes"][2].erase("children");
  writer.document()["nodes"][1]["children"] = {0};
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->rootNodeName(), "A");
}

TEST_F(GltfCollectionTest, RootNodeNamedRootNodeLeavesTheNameEmpty) {
  testkit::GlbWriter writer;
  writer.addNode({{"name", "RootNode"}});
  writer.addNode({{"name", "Hips"}});
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  // Neither node has a parent; the special name is not handed out, and Hips does not take its
  // place.
  EXPECT_TRUE(collection->rootNodeName().empty());
}

// A node given as a matrix keeps the file's axes in its item, the same node given as
// translation, rotation and scale is in the client's; a model built from them holds both
// alike, in the client's axes.
TEST_F(GltfCollectionTest, NodeMatricesAndTransformsReachTheClientsAxesAlike) {
  // Translation (1, 2, 3), a quarter turn about y, scale (2, 3, 4).
  const float c = 0.70710678f;
  testkit::GlbWriter writer;
  // Written by column: (0, 0, -2), (0, 3, 0) and (4, 0, 0) are the turned axes, whose lengths 2, 3
  // and 4 are the scale, and the last column is the translation.
  writer.addNode({{"name", "Matrix"}, {"matrix", {0, 0, -2, 0, 0, 3, 0, 0, 4, 0, 0, 0, 1, 2, 3, 1}}});
  // The quaternion holds the sine and cosine of half the angle, 45 degrees, so both are c.
  writer.addNode({{"name", "Fields"}, {"translation", {1, 2, 3}}, {"rotation", {0, c, 0, c}}, {"scale", {2, 3, 4}}});
  for (const bool permuted : {false, true}) {
    SCOPED_TRACE(permuted ? "permuted axes" : "runtime axes");
    if (permuted) math::client_space::setAxes({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    auto collection = build(writer);
    ASSERT_NE(collection, nullptr);
    // Has to be made while the permuted axes are still set, because the matrix node is brought
    // into them here and not when it is loaded.
    const entities::ModelEntry model(collection, [](std::string_view) { return 1; });
    math::client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
    const auto matrix = item<asset::NodeItem>(*collection, typeid(asset::NodeItem), 0);
    const auto fields = item<asset::NodeItem>(*collection, typeid(asset::NodeItem), 1);
    EXPECT_TRUE(matrix->documentAxes);
    EXPECT_FALSE(fields->documentAxes);
    // Still the file's own 1, 2, 3, whichever axes were set during the load.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(matrix->translation[i], static_cast<float>(i + 1), 1e-5f) << i;
    EXPECT_NEAR(fields->translation[0], permuted ? -3.0f : 1.0f, 1e-5f);  // 3 back: against forward
    const kyxAvatar2Transform& fromMatrix = model.localTransform(0);
    const kyxAvatar2Transform& fromFields = model.localTransform(1);
    const float a[] = {fromMatrix.position.x, fromMatrix.position.y, fromMatrix.position.z,
                       fromMatrix.scale.x,    fromMatrix.scale.y,    fromMatrix.scale.z};
    const float b[] = {fromFields.position.x, fromFields.position.y, fromFields.position.z,
                       fromFields.scale.x,    fromFields.scale.y,    fromFields.scale.z};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
    // q and -q are one rotation.
    const kyxAvatar2Quatf& p = fromMatrix.orientation;
    const kyxAvatar2Quatf& q = fromFields.orientation;
    // The product of two unit quaternions is 1 or -1 when they stand for the same rotation, so its
    // magnitude is compared.
    EXPECT_NEAR(std::abs(p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w), 1.0f, 1e-5f);
  }
}

TEST_F(GltfCollectionTest, EmbeddedBinaryIsTheNamedAccessorsBytes) {
  testkit::GlbWriter writer;
  const std::vector<std::uint8_t> zip = {'P', 'K', 3, 4, 9};
  const int accessor = writer.addAccessor(zip, 5121, "SCALAR", 1);
  // The accessor is found by this name, not by its number.
  writer.document()["accessors"][static_cast<size_t>(accessor)]["name"] = "runtime_rig_retargeting.zip";
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->embeddedBinary(), zip);

  writer.document()["accessors"][static_cast<size_t>(accessor)]["count"] = 6;  // past its view
  auto model = gltf_test::load(writer);
  // Six bytes asked of a five-byte view give nothing at all, not the five that are there.
  EXPECT_TRUE(gltf::getBinary(*model, gltf::RuntimeRigRetargeting).empty());
  EXPECT_TRUE(gltf::getBinary(*model, 0).empty());
}

// A 2 x 1 BMP: 24-bit pixels, rows padded to four bytes.
std::vector<std::uint8_t> tinyBmp() {
  // 54 bytes of headers and one row: two pixels take 6 bytes, padded to 8. The header fields are
  // little-endian and their values are below 256, so setting the low byte of each is enough.
  std::vector<std::uint8_t> bmp(62, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[2] = 62;
  bmp[10] = 54;
  bmp[14] = 40;
  bmp[18] = 2;
  bmp[22] = 1;
  bmp[26] = 1;
  bmp[28] = 24;
  bmp[34] = 8;
  // A red and a green pixel in blue-green-red order, then two bytes of padding.
  const std::uint8_t pixels[8] = {0, 0, 255, 0, 255, 0, 0, 0};
  std::memcpy(bmp.data() + 54, pixels, 8);
  return bmp;
}

testkit::GlbWriter texturedModel() {
  testkit::GlbWriter writer;
  writer.addImage(tinyBmp(), "image/bmp", "face.jpeg");
  // Two textures share image 0, and the third names an image that does not exist, which must not
  // fail the load as no material uses it.
  writer.document()["textures"] = {{{"source", 0}}, {{"source", 0}}, {{"source", 5}}};
  writer.document()["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}}}}};
  return writer;
}

TEST_F(GltfCollectionTest, TexturedImagesDecodeOncePerImage) {
  auto collection = build(texturedModel());
  ASSERT_NE(collection, nullptr);
  const auto& images = collection->getItemsOfType<asset::ImageItem>();
  ASSERT_EQ(images.size(), 1u);
  auto image = std::static_pointer_cast<asset::GltfImageItem>(images[0]);
  // The ending follows the image's real format, not the name in the document.
  EXPECT_EQ(image->name(), "face.bmp");
  asset::ImageInfo info{};
  image->getInfo(info);
  EXPECT_EQ(info.format, 0xE3DD9A1Eu);
  EXPECT_EQ(info.width, 2u);
  // Two pixels of four bytes, without the padding of the file's row.
  EXPECT_EQ(info.dataSize, 8u);
  std::uint8_t pixels[8];
  EXPECT_EQ(image->copyData(pixels, 7), asset::AssetResult::fail(asset::AssetError::BufferTooSmall));
  ASSERT_TRUE(image->copyData(pixels, 8).isOk());
  EXPECT_EQ(pixels[0], 255);  // red, from the blue-green-red file order
  EXPECT_EQ(pixels[5], 255);

  auto material = std::static_pointer_cast<asset::MaterialItem>(collection->getItemsOfType<asset::MaterialItem>()[0]);
  ASSERT_EQ(material->textures().size(), 1u);
  // The material uses texture 1, which leads to image 0; it stores the image's id and not its
  // number.
  EXPECT_EQ(material->textures()[0].image, image->assetId());
}

TEST_F(GltfCollectionTest, ADataUriImageOfAModelWithoutBuffersHandsOutItsPixels) {
  testkit::GlbWriter writer;  // no binary chunk: the model holds no buffer at all
  writer.document()["images"] = {
      {{"uri", "data:image/bmp;base64,Qk0+AAAAAAAAADYAAAAoAAAAAgAAAAEAAAABABgAAAAAAAgAAAAAAAAAAAAAAAAAAAAAAAAAAAD/AP8AAAA="},
       {"name", "face.bmp"}}};
  writer.document()["textures"] = {{{"source", 0}}};
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  const auto& images = collection->getItemsOfType<asset::ImageItem>();
  ASSERT_EQ(images.size(), 1u);
  auto image = std::static_pointer_cast<asset::GltfImageItem>(images[0]);
  asset::ImageInfo info{};
  image->getInfo(info);
  // Stops the test before the copy if the size differs, as the array below holds just eight bytes.
  ASSERT_EQ(info.dataSize, 8u);
  std::uint8_t pixels[8] = {};
  ASSERT_TRUE(image->copyData(pixels, 8).isOk()) << "the decoded pixels are there to copy";
  EXPECT_EQ(pixels[0], 255);
  EXPECT_EQ(pixels[5], 255);
}

TEST_F(GltfCollectionTest, ATextureBudgetOfZeroDropsEveryImage) {
  loading::LoadInfo settings;
  settings.loadSettings.maxTextureMemoryBytes = 0;
  auto collection = build(texturedModel(), settings);
  ASSERT_NE(collection, nullptr);
  // With a budget of zero the model loads without images.
  EXPECT_TRUE(collection->getItemsOfType<asset::ImageItem>().empty());
  // The image needs 8 bytes and has no smaller level to fall back to, so a budget of 4 cannot be
  // met and the whole load fails.
  settings.loadSettings.maxTextureMemoryBytes = 4;  // an RGBA image has one level only
  EXPECT_EQ(build(texturedModel(), settings), nullptr);
}

TEST(SubMeshTypes, WordsAreTriedInOrder) {
  // This name contains "head" too, yet gets 0x200 and not the 0x004 that "head" alone gives. The
  // order of the tries decides such names, so it must not change. Case does not matter, and an
  // empty name has no type.
  EXPECT_EQ(asset::deduceSubMeshTypeFromName("Headwear_Cap"), 0x200u);
  EXPECT_EQ(asset::deduceSubMeshTypeFromName("EARRING"), 0x400u);
  EXPECT_EQ(asset::deduceSubMeshTypeFromName("head"), 0x004u);
  EXPECT_EQ(asset::deduceSubMeshTypeFromName(""), 0u);
  EXPECT_EQ(asset::deduceSubMeshTypeFromName("Sunglasses_Eyewear"), 0x001u);
}

}  // namespace

namespace {

TEST_F(GltfCollectionTest, ColliderNodesOfAMeshBecomeItsCollidersItem) {
  auto writer = skinnedQuad();
  // The name starts with the mesh's name and an underscore, which ties the collider to Body. The
  // second node merely ends in that name and is not taken.
  nlohmann::json head = {{"name", "Body_head_collider"}, {"translation", {0, 1.5, 0.1}}, {"scale", {2, 2, 2}}};
  gltf_test::vendor(head)["collider"] = {{"type", "sphere"}, {"jointName", "Head"}, {"sphere", {{"radius", 0.2}}}};
  nlohmann::json box = {{"name", "_jntBody"}};
  gltf_test::vendor(box)["collider"] = {{"type", "box"}, {"jointName", "head"}, {"box", {{"extents", {1, 2, 3}}}}};
  // The last element of this matrix is 0 and not 1, so it cannot be split into translation,
  // rotation and scale. The collider is kept all the same, with a scale of zero.
  nlohmann::json capsule = {{"name", "Body_arm"}, {"matrix", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}}};
  gltf_test::vendor(capsule)["collider"] = {
      {"type", "capsule"}, {"jointName", "head"}, {"capsule", {{"topRadius", 1}, {"height", 2}, {"bottomRadius", 3}}}};
  writer.addNode(head);
  writer.addNode(box);
  writer.addNode(capsule);
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  const auto& items = collection->getItemsOfType<asset::CollidersItem>();
  ASSERT_EQ(items.size(), 1u);
  auto mesh = std::static_pointer_cast<asset::GltfMeshItem>(collection->getItemsOfType<asset::MeshItem>()[0]);
  EXPECT_EQ(mesh->colliders(), items[0]);
  const auto& colliders = std::static_pointer_cast<asset::CollidersItem>(items[0])->colliders();
  ASSERT_EQ(colliders.size(), 2u);  // _jntBody is skipped
  // "Head" is a known joint, while the lower-case "head" of the capsule gives -1, so joint names
  // are case-sensitive.
  EXPECT_EQ(colliders[0].jointType, 15);
  EXPECT_EQ(colliders[0].shape, 1);
  // A sphere has one parameter, its radius; the places it does not use stay zero.
  EXPECT_EQ(colliders[0].parameters, (std::array<float, 3>{0.2f, 0, 0}));
  EXPECT_FLOAT_EQ(colliders[0].translation[1], 1.5f);
  EXPECT_FLOAT_EQ(colliders[0].scale[2], 2.0f);
  // A node without a rotation gets the identity, whose w is 1.
  EXPECT_FLOAT_EQ(colliders[0].rotation[3], 1.0f);
  EXPECT_EQ(colliders[1].jointType, -1);
  EXPECT_EQ(colliders[1].shape, 2);
  EXPECT_EQ(colliders[1].scale, (std::array<float, 3>{0, 0, 0}));  // the matrix cannot be decomposed
}

}  // namespace

namespace {

TEST_F(GltfCollectionTest, MaterialExtensionsBecomeTypedEntries) {
  auto writer = texturedModel();
  // Of the first extension, "bad" is left out as an array of whole numbers and "flag" as a
  // boolean. The second holds nothing but a string, so no entry remains and the extension is
  // dropped with it.
  writer.document()["materials"][0]["extensions"] = {
      {"QVX_skin", {{"gloss", 0.5}, {"layers", 2}, {"tint", {0.5, 0.25, 1.0}}, {"bad", {1, 2, 3}},
                    {"mask", {{"index", 0}, {"texCoord", 0}}}, {"flag", true}}},
      {"QVX_empty", {{"name", "text"}}}};
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  auto material = std::static_pointer_cast<asset::MaterialItem>(collection->getItemsOfType<asset::MaterialItem>()[0]);
  ASSERT_EQ(material->getNumExtensions(), 1u);
  EXPECT_EQ(material->getExtensionNameLength(0), 8u);
  char name[16];
  std::int32_t size = -1;
  EXPECT_EQ(material->copyExtensionName(0, 8, name, size), asset::AssetResult::fail(asset::AssetError::BufferTooSmall));
  // The length of 8 leaves out the terminating zero, but the buffer needs room for it, so 8 is
  // refused and 9 is reported as the size.
  ASSERT_TRUE(material->copyExtensionName(0, 9, name, size).isOk());
  EXPECT_STREQ(name, "QVX_skin");
  EXPECT_EQ(size, 9);
  // Entries in key order: gloss, layers, mask, tint.
  ASSERT_EQ(material->getNumEntries(0), 4u);
  EXPECT_EQ(material->getEntryMetaData(0, 0)->type, asset::MaterialExtensionEntryType::Float);
  EXPECT_EQ(material->getEntryMetaData(0, 1)->type, asset::MaterialExtensionEntryType::Int);
  EXPECT_EQ(material->getEntryMetaData(0, 2)->type, asset::MaterialExtensionEntryType::Texture);
  // Three floats of four bytes.
  EXPECT_EQ(material->getEntryMetaData(0, 3)->dataSize, 12u);
  EXPECT_FALSE(material->getEntryMetaData(0, 4).has_value());
  float tint[3];
  char entryName[8];
  // The name and the data have their own limits and are checked apart: "tint" needs 5 bytes with
  // its zero, the data 12.
  EXPECT_EQ(material->copyEntry(0, 3, entryName, 4, tint, 12), asset::AssetResult::fail(asset::AssetError::BufferTooSmall));
  EXPECT_EQ(material->copyEntry(0, 3, entryName, 5, tint, 11), asset::AssetResult::fail(asset::AssetError::BufferTooSmall));
  ASSERT_TRUE(material->copyEntry(0, 3, entryName, 5, tint, 12).isOk());
  EXPECT_STREQ(entryName, "tint");
  EXPECT_EQ(tint[1], 0.25f);
  // The base colour texture, then the extension's texture.
  ASSERT_EQ(material->textures().size(), 2u);
  EXPECT_EQ(material->textures()[1].type, asset::MaterialTextureType::Extension);
  asset::MaterialTexture texture;
  EXPECT_EQ(material->getTextureByIndex(2, texture), asset::AssetResult::fail(asset::AssetError::IndexOutOfRange));
}

}  // namespace

namespace {

// The skinned quad with two morph targets: "smile" moves POSITION, "blink" (dense,
// and "smile" again by name) has NORMAL deltas too.
testkit::GlbWriter morphingQuad() {
  auto writer = skinnedQuad();
  // The y of vertex v moves by v + 1, so a copied delta shows which vertex it came from.
  const std::vector<float> smile = {0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0};
  const int smileDeltas = writer.addAccessor(smile, 5126, "VEC3", 3);
  const std::vector<float> normals(12, 0.5f);
  const int normalDeltas = writer.addAccessor(normals, 5126, "VEC3", 3);
  auto& mesh = writer.document()["meshes"][0];
  // Targets 0 and 2 share one accessor, and target 1 has normals but no positions.
  mesh["primitives"][0]["targets"] = {{{"POSITION", smileDeltas}}, {{"NORMAL", normalDeltas}},
                                      {{"POSITION", smileDeltas}}};
  mesh["weights"] = {0.0, 0.0, 0.0};
  mesh["extras"]["targetNames"] = {"smile", "blink", "smile"};
  return writer;
}

TEST_F(GltfCollectionTest, MorphTargetBuffersCopyTheirDeltas) {
  auto collection = build(morphingQuad());
  ASSERT_NE(collection, nullptr);
  ASSERT_TRUE(collection->hasDefaultMorphWeights());
  auto primitive = std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItemsOfType<asset::MeshPrimitiveItem>().at(0));
  auto morphs = primitive->morphTargetBuffer();
  ASSERT_NE(morphs, nullptr);
  EXPECT_EQ(collection->getItemById(morphs->assetId()), morphs);
  EXPECT_EQ(morphs->targetCount(), 3u);
  std::int32_t index = -1;
  ASSERT_TRUE(morphs->findMorphTargetByName("smile", index).isOk());
  // Two targets are called "smile", at 0 and 2, and the later one is found.
  EXPECT_EQ(index, 2);
  EXPECT_EQ(morphs->findMorphTargetByName("frown", index), asset::AssetResult::fail(asset::AssetError::NotFound));
  char name[6];
  EXPECT_EQ(morphs->getMorphTargetName(1, 5, name), asset::AssetResult::fail(asset::AssetError::BufferTooSmall));
  // Five letters and the terminating zero need 6 bytes.
  ASSERT_TRUE(morphs->getMorphTargetName(1, 6, name).isOk());
  EXPECT_STREQ(name, "blink");

  float deltas[4 * 4];
  // A value that no delta has, so that writes into the gaps would show.
  std::fill(std::begin(deltas), std::end(deltas), -7.0f);
  EXPECT_EQ(morphs->copyPositionDeltas(3, deltas, sizeof(deltas), 16),
            asset::AssetResult::fail(asset::AssetError::BadParameter));
  // Target 1 exists but does not move positions, which is another error than the target number 3
  // above.
  EXPECT_EQ(morphs->copyPositionDeltas(1, deltas, sizeof(deltas), 16),
            asset::AssetResult::fail(asset::AssetError::DataNotAvailable));
  // As with vertex buffers, a null destination asks whether the data is there, and the size is not
  // looked at.
  EXPECT_TRUE(morphs->copyNormalDeltas(1, nullptr, 0, 12).isOk());
  // Four vertices at a stride of 16 need 64 bytes, gap of the last one included.
  EXPECT_EQ(morphs->copyPositionDeltas(0, deltas, 63, 16), asset::AssetResult::fail(asset::AssetError::BufferTooSmall));
  ASSERT_TRUE(morphs->copyPositionDeltas(0, deltas, sizeof(deltas), 16).isOk());
  EXPECT_EQ(deltas[4 + 1], 2.0f);
  EXPECT_EQ(deltas[3], -7.0f);  // the gap of each element stays untouched

  // Default weights widen the skinned bounds.
  EXPECT_EQ(primitive->skinnedBoundsMin(), (std::array<float, 3>{-2.5f, -1.5f, -2.0f}));
  asset::PrimitiveInfo info{};
  primitive->fillInfo(info);
  EXPECT_EQ(info.morphTargetBufferId, morphs->assetId());
  EXPECT_EQ(info.weightedVertexCount, 8u);
}

TEST_F(GltfCollectionTest, QuantizedDenseDeltasAreNotReadAsFloats) {
  auto writer = morphingQuad();
  // Twelve shorts are 24 bytes, while four float deltas take 48: read as floats they would give
  // wrong values and run past the accessor's data.
  const std::vector<std::int16_t> quantized(12, 100);
  const int shorts = writer.addAccessor(quantized, 5122, "VEC3", 3);
  writer.document()["meshes"][0]["primitives"][0]["targets"][0]["POSITION"] = shorts;
  auto collection = build(writer);
  ASSERT_NE(collection, nullptr);
  auto primitive = std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItemsOfType<asset::MeshPrimitiveItem>().at(0));
  float deltas[12];
  EXPECT_EQ(primitive->morphTargetBuffer()->copyPositionDeltas(0, deltas, sizeof(deltas), 12),
            asset::AssetResult::fail(asset::AssetError::DataNotAvailable));
}

TEST_F(GltfCollectionTest, MeshesOutsideTheMorphLevelsKeepNoMorphTargets) {
  loading::LoadInfo settings;
  // With no level allowed to have morph targets, the mesh at level 0 loses its default weights and
  // its buffer, while the primitive itself stays.
  settings.loadSettings.numLodsWithMorphs = 0;
  auto collection = build(morphingQuad(), settings);
  ASSERT_NE(collection, nullptr);
  auto mesh = std::static_pointer_cast<asset::GltfMeshItem>(collection->getItemsOfType<asset::MeshItem>().at(0));
  EXPECT_TRUE(mesh->defaultMorphWeights().empty());
  auto primitive = std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(mesh->primitives().at(0));
  EXPECT_EQ(primitive->morphTargetBuffer(), nullptr);
}

}  // namespace

namespace {

TEST_F(GltfCollectionTest, MeshFlagsQualityAndSubMeshes) {
  auto writer = skinnedQuad();
  auto& metadata = gltf_test::vendor(writer.document()["meshes"][0]);
  // Level 7 does not become a bit of its own: the mesh gets 0x1F, the same five bits that a
  // missing manifestations list gives below.
  metadata["lod"] = 7;
  // A number other than zero counts as true here.
  metadata["highQuality"] = 4;
  metadata.erase("manifestations");
  // Start and count may be left out, and the third record has an empty name and therefore no type.
  metadata["submesh"] = {{{"materialName", "Headwear_Cap"}, {"indexCount", 3}},
                         {{"materialName", "EARRING"}, {"indexStart", 3}},
                         {{"materialName", ""}}};
  loading::LoadInfo settings;
  settings.loadSettings.subMeshInclusionFlags = 0x7FF;
  auto collection = build(writer, settings);
  ASSERT_NE(collection, nullptr);
  auto mesh = std::static_pointer_cast<asset::GltfMeshItem>(collection->getItemsOfType<asset::MeshItem>().at(0));
  EXPECT_EQ(mesh->lodFlags(), 0x1Fu);
  EXPECT_EQ(mesh->manifestationFlags(), 0x1Fu);
  EXPECT_EQ(mesh->styleFlags(), 0x1u);
  EXPECT_TRUE(mesh->highQualityExtra());
  EXPECT_EQ(mesh->quality(), 1);
  ASSERT_EQ(mesh->subMeshes().size(), 3u);
  EXPECT_EQ(mesh->subMeshes()[0].type, 0x200u);
  EXPECT_EQ(mesh->subMeshes()[0].indexCount, 3u);
  EXPECT_EQ(mesh->subMeshes()[1].indexStart, 3u);
  // The types of the named records together, 0x200 and 0x400, both inside the allowed 0x7FF.
  EXPECT_EQ(mesh->subMeshInclusionFlags(), 0x600u);

  // Allows just the first type, so 0x600 shrinks to 0x200.
  settings.loadSettings.subMeshInclusionFlags = 0x200;
  auto masked = build(writer, settings);
  auto maskedMesh = std::static_pointer_cast<asset::GltfMeshItem>(masked->getItemsOfType<asset::MeshItem>().at(0));
  EXPECT_EQ(maskedMesh->subMeshInclusionFlags(), 0x200u);
  EXPECT_EQ(maskedMesh->subMeshes()[1].type, 0x400u);  // records keep their unmasked types
}

}  // namespace
