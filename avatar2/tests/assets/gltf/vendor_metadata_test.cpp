/*
 * Checks the readers and writers of vendor metadata held in glTF extras: mesh keys, submesh
 * records, colliders, integers and morph target names. Most tests build JSON in a GLB, load it and
 * query the resulting model, while the writer test works on a bare extras value. Malformed input
 * is mixed with valid input to show what falls back to a default, what is skipped and what rejects
 * the whole record.
 */
#include <gtest/gtest.h>

#include "assets/gltf/gltf_vendor_metadata.h"
#include "gltf_fixtures.h"

namespace {

using gltf_test::load;
using gltf_test::vendor;

TEST(VendorMetadata, MeshKeysReadOnlyTheirExactForms) {
  testkit::GlbWriter writer;
  nlohmann::json mesh = {{"primitives", nlohmann::json::array()}};
  // Only JSON integers match: lod 2.0 is a float, and so is the 3.0 in the list. The "2" and 3.0
  // entries fail to match without spoiling the valid 1 beside them.
  vendor(mesh) = {{"lod", 2.0}, {"style", 1}, {"manifestations", {1, "2", 3.0}}, {"views", {0}}, {"highQuality", 4}};
  writer.addMesh(mesh);
  // Extras that are a number and not an object must read like missing metadata, giving each getter
  // its default.
  writer.addMesh({{"primitives", nlohmann::json::array()}, {"extras", 5}});
  auto model = load(writer);
  const auto& first = model->document.meshes[0];
  EXPECT_FALSE(gltf::meshHasLod(first, 2));
  EXPECT_TRUE(gltf::meshHasStyle(first, 1));
  EXPECT_TRUE(gltf::meshHasManifestation(first, 1));
  EXPECT_FALSE(gltf::meshHasManifestation(first, 2));
  EXPECT_FALSE(gltf::meshHasManifestation(first, 3));
  EXPECT_TRUE(gltf::meshHasView(first, 0));
  EXPECT_EQ(gltf::getMeshHighQuality(first), 4);
  const auto& bare = model->document.meshes[1];
  // The double negative passes when meshHasStyle returns true.
  EXPECT_FALSE(gltf::meshHasStyle(bare, -1) == false);  // missing style reads -1
  EXPECT_EQ(gltf::getMeshHighQuality(bare), 0);
  EXPECT_EQ(gltf::getSubMeshCount(bare), 0u);
}

TEST(VendorMetadata, SubMeshRecords) {
  testkit::GlbWriter writer;
  nlohmann::json mesh = {{"primitives", nlohmann::json::array()}};
  // Each field fails on its own. 12.5 is not an integer and gives 0, 70000 wraps to 16 bits as
  // 70000 - 65536 = 4464, and a UV minimum of three elements is ignored while the two-element
  // maximum is read. The second record still counts despite its numeric name.
  vendor(mesh)["submesh"] = {{{"materialName", "Body"},
                              {"indexStart", 6},
                              {"indexCount", 12.5},
                              {"vertexCount", 70000},
                              {"minUVValues", {0.1, 0.2, 0.3}},
                              {"maxUVValues", {0.5, 0.75}},
                              {"minValues", {-1, -2, -3}}},
                             {{"materialName", 3}}};
  writer.addMesh(mesh);
  auto model = load(writer);
  const auto& gltfMesh = model->document.meshes[0];
  ASSERT_EQ(gltf::getSubMeshCount(gltfMesh), 2u);
  gltf::SubMeshRecord record;
  gltf::readSubMesh(gltfMesh, 0, record);
  EXPECT_EQ(record.materialName, "Body");
  EXPECT_EQ(record.indexStart, 6u);
  EXPECT_EQ(record.indexCount, 0u);
  EXPECT_EQ(record.vertexCount, 4464u);
  EXPECT_EQ(record.minUV, (std::array<float, 2>{0, 0}));
  EXPECT_EQ(record.maxUV, (std::array<float, 2>{0.5f, 0.75f}));
  EXPECT_EQ(record.min, (std::array<float, 3>{-1, -2, -3}));
  gltf::SubMeshRecord untouched;
  // Valid indices are 0 and 1, so reading 2 leaves the record as constructed.
  gltf::readSubMesh(gltfMesh, 2, untouched);
  EXPECT_TRUE(untouched.materialName.empty());
}

// shape and parameters are compared only when accepted is true, so rejected cases leave them as
// placeholders.
struct ColliderCase {
  const char* name;
  nlohmann::json collider;
  bool accepted;
  int shape;
  std::array<float, 3> parameters;
};

class Colliders : public ::testing::TestWithParam<ColliderCase> {};

TEST_P(Colliders, ShapesNeedTheirParameters) {
  const ColliderCase& param = GetParam();
  testkit::GlbWriter writer;
  nlohmann::json node = {{"name", "n"}};
  vendor(node)["collider"] = param.collider;
  writer.addNode(node);
  auto model = load(writer);
  gltf::RawCollider collider;
  // The sevens reveal which slots the reader writes: a sphere fills only the first, giving 0.5, 7,
  // 7.
  collider.parameters = {7, 7, 7};
  EXPECT_EQ(gltf::readCollider(model->document.nodes[0], collider), param.accepted);
  if (!param.accepted) return;
  EXPECT_EQ(collider.shape, param.shape);
  EXPECT_EQ(collider.parameters, param.parameters);
  EXPECT_EQ(collider.jointName, "Head");
}

// Shapes number sphere 0, capsule 1 and box 2, and a capsule stores top radius, height and bottom
// radius in that order. A box with no extents is rejected, but one with two values instead of
// three is accepted with 0.1 on each axis.
INSTANTIATE_TEST_SUITE_P(
    Cases, Colliders,
    ::testing::Values(
        ColliderCase{"sphere", {{"type", "sphere"}, {"jointName", "Head"}, {"sphere", {{"radius", 0.5}}}}, true, 0,
                     {0.5f, 7, 7}},
        ColliderCase{"capitalSphere", {{"type", "Sphere"}, {"Sphere", {{"radius", 0.5}}}}, false, 0, {}},
        ColliderCase{"capsule",
                     {{"type", "capsule"},
                      {"jointName", "Head"},
                      {"capsule", {{"topRadius", 1}, {"height", 2}, {"bottomRadius", 3}}}},
                     true, 1, {1, 2, 3}},
        ColliderCase{"boxWithoutExtents", {{"type", "box"}, {"box", nlohmann::json::object()}}, false, 0, {}},
        ColliderCase{"shortBox", {{"type", "box"}, {"jointName", "Head"}, {"box", {{"extents", {1, 2}}}}}, true, 2,
                     {0.1f, 0.1f, 0.1f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VendorMetadata, WritersReplaceNullMetadataAndReadersSeeTheirIntegers) {
  tinygltf::Value extras;
  // Null extras return the caller's fallback. The later read passes a different fallback, 0, so
  // 1007 can only come from the stored value.
  EXPECT_EQ(gltf::getVendorInt(extras, "format", 3), 3);
  gltf::setVendorInt(extras, "format", 1007);
  EXPECT_EQ(gltf::getVendorInt(extras, "format", 0), 1007);
  EXPECT_NE(gltf::findVendorMetadata(extras), nullptr);
}

TEST(VendorMetadata, MorphTargetNamesStopAtTheFirstNonString) {
  testkit::GlbWriter writer;
  writer.addMesh({{"primitives", nlohmann::json::array()}, {"extras", {{"targetNames", {"a", 5, "b"}}}}});
  auto model = load(writer);
  std::vector<std::string> names;
  gltf::getMorphTargetNames(model->document.meshes[0], names);
  // The 5 ends the list. Skipping it would move "b" from index 2 to index 1.
  EXPECT_EQ(names, (std::vector<std::string>{"a"}));
}

}  // namespace
