/*
 * Checks loading a character from glTF, from memory and from files, by editing a small generated
 * arm and looking at what comes out. `makeArmGlb` gives a complete document; a test changes its
 * JSON through `writer.document()`, and `load` serialises it and runs the loader. The same arm
 * serves for the full content check, for variants that must still load, and for broken documents
 * whose error text is compared. The file tests go through `loadGltfCharacter`, which also has to
 * find external buffers.
 */
#include "kinetra/gltf_character.h"

#include "support/test_glb.h"
#include "testkit/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace kinetra {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using testing::ArmGlb;
using testing::makeArmGlb;

Character load(const testkit::GlbWriter& writer) {
  // The bytes are gone once this returns, so the tests read a Character that has outlived its
  // input.
  const std::vector<uint8_t> bytes = writer.bytes();
  return loadCharacterFromGlbBytes(bytes.data(), bytes.size());
}

std::string loadError(const testkit::GlbWriter& writer) {
  try {
    load(writer);
  } catch (const std::exception& error) {
    return error.what();
  }
  // A document that loads against expectation gives this text, which then shows up in the failed
  // comparison.
  return "loaded";
}

TEST(GltfCharacter, LoadsEveryPartOfTheArm) {
  const Character c = load(makeArmGlb().writer);
  ASSERT_EQ(c.skeleton.joints.size(), 3u);
  EXPECT_EQ(c.skeleton.joints[1].name, "elbow");
  EXPECT_EQ(c.skeleton.joints[2].parent, 1u);
  EXPECT_TRUE(c.skeleton.joints[1].translationOffset.isApprox(Vector3f(30, 0, 0)));
  // For a turn about z alone, this component is the sine of half the angle: sin(22.5 degrees) is
  // 0.3826834, a turn of 45 degrees.
  EXPECT_NEAR(c.skeleton.joints[2].preRotation.z(), 0.3826834f, 1e-6f);

  ASSERT_TRUE(c.collision.has_value());
  ASSERT_EQ(c.collision->size(), 1u);
  EXPECT_EQ(c.collision->front().parent, 1u);
  EXPECT_EQ(c.collision->front().radius, Vector2f(4, 3));
  EXPECT_FLOAT_EQ(c.collision->front().length, 20);
  EXPECT_TRUE(c.collision->front().localTransform.translation().isApprox(Vector3f(1, 0, 0)));

  ASSERT_EQ(c.locators.size(), 1u);
  const Locator& palm = c.locators.front();
  EXPECT_EQ(palm.name, "palm");
  EXPECT_EQ(palm.parent, 2u);
  EXPECT_TRUE(palm.offset.isApprox(Vector3f(10.85f, 11, 0)));
  // The limit origin starts out equal to the locator's offset.
  EXPECT_EQ(palm.limitOrigin, palm.offset);
  EXPECT_EQ(palm.locked, Eigen::Vector3i(1, 0, 1));
  EXPECT_EQ(palm.weight, 0.5f);

  ASSERT_TRUE(c.mesh && c.skinWeights);
  EXPECT_EQ(c.mesh->vertices.size(), 4u);
  EXPECT_TRUE(c.mesh->vertices[2].isApprox(Vector3f(55, 0, 0)));
  EXPECT_EQ(c.mesh->faces[1], Eigen::Vector3i(1, 2, 3));
  EXPECT_EQ(c.mesh->colors.size(), 4u);
  EXPECT_EQ(c.mesh->confidence, std::vector<float>(4, 1.0f));
  EXPECT_EQ(c.skinWeights->index(1, 1), 2u);
  EXPECT_FLOAT_EQ(c.skinWeights->weight(1, 0), 0.7f);
  // There are eight influence columns per vertex; one set of joints and weights fills the first
  // four, and the rest must be zero.
  EXPECT_EQ(c.skinWeights->weight.rightCols(4), MatrixXf::Zero(4, 4));

  EXPECT_EQ(c.parameterTransform.name.size(), 3u);
  // Row 12 is the elbow's rz: 1 * 7 + 5.
  EXPECT_EQ(c.parameterTransform.transform.coeff(12, 1), 1.0f);
  EXPECT_TRUE(c.parameterTransform.parameterSets.at("arm").test(1));
  EXPECT_EQ(c.parameterTransform.poseConstraints.at("rest").parameterIdValue.front(), (std::pair<size_t, float>{1, 0.25f}));
  ASSERT_EQ(c.parameterLimits.size(), 1u);
  EXPECT_EQ(c.parameterLimits[0].data.minMax.parameterIndex, 1u);
  EXPECT_EQ(c.jointMap, (std::vector<size_t>{0, 1, 2}));
  EXPECT_EQ(c.inverseBindPose.size(), 3u);
}

TEST(GltfCharacter, EightBitJointsAndTwoSets) {
  const Character narrow = load(makeArmGlb(8).writer);
  const Character wide = load(makeArmGlb(16).writer);
  // The width of the stored joint numbers must not show in the result.
  EXPECT_EQ(narrow.skinWeights->index, wide.skinWeights->index);
  const Character two = load(makeArmGlb(16, true).writer);
  // The second set goes to columns 4 to 7, so column 4 is its first influence and column 7 its
  // last.
  EXPECT_EQ(two.skinWeights->index(0, 4), 2u);
  EXPECT_FLOAT_EQ(two.skinWeights->weight(3, 7), 0.125f);
}

TEST(GltfCharacter, PrimitiveForms) {
  const Character reference = load(makeArmGlb().writer);
  ArmGlb wide = makeArmGlb();
  const std::vector<uint32_t> indices{0, 1, 3, 1, 2, 3};
  // 5125 is glTF's code for 32-bit unsigned integers. The numbers describe the same two triangles
  // as the default arm, so the faces must match exactly.
  wide.writer.document()["meshes"][0]["primitives"][0]["indices"] = wide.writer.addAccessor(indices, 5125, "SCALAR", 1);
  EXPECT_EQ(load(wide.writer).mesh->faces, reference.mesh->faces);

  ArmGlb lines = makeArmGlb();
  // Mode 1 means lines. Such a primitive adds neither vertices nor skin rows, but the mesh object
  // still exists and is empty.
  lines.writer.document()["meshes"][0]["primitives"][0]["mode"] = 1;
  const Character noTriangles = load(lines.writer);
  EXPECT_TRUE(noTriangles.mesh->vertices.empty());
  EXPECT_EQ(noTriangles.skinWeights->index.rows(), 0);

  ArmGlb bare = makeArmGlb();
  bare.writer.document()["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL");
  const Character noNormals = load(bare.writer);
  // Missing normals are filled with zeros, one per vertex, so the array keeps the length of the
  // vertex array.
  EXPECT_EQ(noNormals.mesh->normals, std::vector<Vector3f>(4, Vector3f::Zero()));
}

TEST(GltfCharacter, SimplifiesAndRemaps) {
  const Character c = load(makeArmGlb().writer);
  const Character simple = c.simplified(c.parameterTransform.parameterSets.at("arm"));
  EXPECT_EQ(simple.skeleton.joints.size(), 2u);
  // The map goes from old to new joints: the wrist is folded into the elbow, so old joint 2 now
  // leads to 1. The locator that hung on the wrist follows the same map.
  EXPECT_EQ(simple.jointMap, (std::vector<size_t>{0, 1, 1}));
  EXPECT_EQ(simple.locators.front().parent, 1u);
  // The vertex weighted 0.7 elbow / 0.3 wrist is now all elbow.
  EXPECT_EQ(simple.skinWeights->index(1, 0), 1u);
  // Both influences now name the same joint and are merged: 0.7 + 0.3 = 1.
  EXPECT_FLOAT_EQ(simple.skinWeights->weight(1, 0), 1.0f);
}

TEST(GltfCharacter, NoDocumentExtensionMakesEveryPlainNodeAJoint) {
  ArmGlb glb = makeArmGlb();
  glb.writer.document().erase("extensions");
  for (json& node : glb.writer.document()["nodes"])
    if (node.value("name", "") == "elbow") node.erase("extensions");
  const Character c = load(glb.writer);
  EXPECT_EQ(c.skeleton.joints.size(), 3u);
  // The transform keeps seven rows per joint but has no columns, as no parameters were described.
  EXPECT_EQ(c.parameterTransform.transform.rows(), 21);
  EXPECT_EQ(c.parameterTransform.numAllModelParameters(), 0u);
  EXPECT_TRUE(c.parameterLimits.empty());
}

TEST(GltfCharacter, UnskinnedMeshMakesARigidBody) {
  ArmGlb glb = makeArmGlb();
  json& mesh = glb.writer.document()["nodes"][static_cast<size_t>(glb.meshNode)];
  // The node's reference and the skin list both go, so nothing marks a node as a joint through a
  // skin. The mesh then hangs on a single joint named root, with weight 1 for each vertex.
  mesh.erase("skin");
  glb.writer.document().erase("skins");
  glb.writer.document().erase("extensions");
  const Character c = load(glb.writer);
  ASSERT_EQ(c.skeleton.joints.size(), 1u);
  EXPECT_EQ(c.skeleton.joints[0].name, "root");
  EXPECT_EQ(c.locators.front().parent, 0u);
  EXPECT_EQ(c.skinWeights->weight.col(0), VectorXf::Ones(4));
}

struct BrokenCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything and must reach
  // the document through their argument.
  void (*breakIt)(ArmGlb&);
  // Text that the error has to contain, not the whole message.
  const char* message;
};

// The expected texts include the repeated prefix where its depth matters. The node ids run from 0
// to 5, so child id 6 is the first invalid one. A missing default scene shows as index -1 beside
// the scene count 1. A skin cut down to two joints fails because vertices still refer to its third
// entry, the wrist.
const BrokenCase kBrokenCases[] = {
    {"child id equal to the node count",
     [](ArmGlb& g) { g.writer.addChild(g.wristNode, static_cast<int>(g.writer.document()["nodes"].size())); },
     "Unable to load gltf : Unable to load gltf : Invalid node id found in the gltf hierarchy: 6"},
    {"cycle", [](ArmGlb& g) { g.writer.addChild(g.wristNode, 0); }, "is reached more than once in the gltf hierarchy"},
    {"accessor past its buffer",
     [](ArmGlb& g) { g.writer.document()["accessors"][static_cast<size_t>(g.positions)]["count"] = 4000; },
     "Unable to load gltf : "},
    {"index past the vertices",
     [](ArmGlb& g) {
       // Four vertices allow indices 0 to 3. 5123 is glTF's code for 16-bit unsigned integers,
       // matching the element type.
       const std::vector<uint16_t> bad{0, 1, 99};
       g.writer.document()["meshes"][0]["primitives"][0]["indices"] = g.writer.addAccessor(bad, 5123, "SCALAR", 1);
     },
     "Triangle index 99 is past the 4 vertices of its primitive"},
    {"transform without parameters",
     [](ArmGlb& g) { g.writer.document()["extensions"]["QVX_kinetra"]["transform"].erase("parameters"); },
     "Unable to load gltf : Unable to load gltf : Unable to load gltf : No 'parameters' found in parameter transform."},
    {"unknown limit type",
     [](ArmGlb& g) { g.writer.document()["extensions"]["QVX_kinetra"]["parameterLimits"][0]["type"] = "ellipsoid"; },
     "Unknown parameter limit type: 'ellipsoid'"},
    {"capsule at the scene root",
     [](ArmGlb& g) {
       // With node 3 as the scene's only root, the capsule has no parent joint to attach to.
       g.writer.document()["scenes"][0]["nodes"] = {3};
       g.writer.document().erase("skins");
       g.writer.document()["nodes"][static_cast<size_t>(g.meshNode)].erase("skin");
     },
     "Unable to load gltf : Unable to load gltf : Invalid collision capsule without a parent joint: forearm_capsule"},
    {"flat radius of three numbers",
     [](ArmGlb& g) { g.writer.document()["nodes"][3]["extensions"]["QVX_kinetra"]["radius"] = {1, 2, 3}; },
     "Fail to parse json"},
    {"no default scene", [](ArmGlb& g) { g.writer.document().erase("scene"); }, "Check 'model.scene < model.scenes.size()' failed: -1: 1"},
    {"skin joint beyond the skin", [](ArmGlb& g) { g.writer.document()["skins"][0]["joints"] = {0, 1}; },
     "jointIdxInSkin >= 0 && jointIdxInSkin < skin.joints.size()"},
    {"skin naming a locator node", [](ArmGlb& g) { g.writer.document()["skins"][0]["joints"] = {0, 1, 4}; },
     "Skin 0 names node 4, which is not a joint"},
    {"no asset version", [](ArmGlb& g) { g.writer.document()["asset"].erase("version"); }, "Unable to load gltf : "},
};

TEST(GltfCharacter, BrokenDocumentsFailCleanly) {
  for (const BrokenCase& c : kBrokenCases) {
    // Each case edits a fresh arm, so no damage carries over to the next one.
    ArmGlb glb = makeArmGlb();
    c.breakIt(glb);
    EXPECT_THAT(loadError(glb.writer), HasSubstr(c.message)) << c.name;
  }
  // Starts with the correct GLB magic but ends after 6 bytes, before the 12-byte header is
  // complete.
  const uint8_t garbage[] = {'g', 'l', 'T', 'F', 2, 0};
  EXPECT_THAT([&] {
    try {
      loadCharacterFromGlbBytes(garbage, sizeof garbage);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    // Reached only when nothing was thrown; the empty string then fails the prefix check.
    return std::string();
  }(), StartsWith("Unable to load gltf : "));
}

class GltfFiles : public testkit::TempDirTest {};

TEST_F(GltfFiles, JsonFileWithABufferBesideIt) {
  ArmGlb glb = makeArmGlb();
  // Move the binary chunk to a file next to a JSON document.
  const std::vector<uint8_t> bytes = glb.writer.bytes();
  // A GLB has a 12-byte header, followed by the JSON chunk's length in little-endian order. The
  // top byte is widened to unsigned first, because shifting it by 24 as an int could reach the
  // sign bit.
  const uint32_t jsonLength = bytes[12] | bytes[13] << 8 | bytes[14] << 16 | static_cast<uint32_t>(bytes[15]) << 24;
  // The JSON text starts at 20, after the header and 8 bytes of chunk length and type; the binary
  // chunk has 8 such bytes of its own.
  const size_t binaryStart = 20 + jsonLength + 8;
  json document = json::parse(std::string(bytes.begin() + 20, bytes.begin() + 20 + jsonLength));
  temp.write("arm.bin", std::string(bytes.begin() + static_cast<long>(binaryStart), bytes.end()));
  document["buffers"][0]["uri"] = "arm.bin";
  // The detour through `model/..` names the same place as arm.gltf in the temporary folder, next
  // to arm.bin.
  const auto path = temp.write("model/../arm.gltf", document.dump());
  EXPECT_EQ(loadGltfCharacter(temp.path() / "arm.gltf").mesh->vertices.size(), 4u);

  document["buffers"][0]["uri"] = "../outside.bin";
  temp.write("inner/arm.gltf", document.dump());
  // The buffer must really exist one level up; otherwise the load would fail for a missing file
  // and say nothing about the folder rule.
  temp.write("outside.bin", std::string(bytes.begin() + static_cast<long>(binaryStart), bytes.end()));
  try {
    loadGltfCharacter(temp.path() / "inner" / "arm.gltf");
    ADD_FAILURE() << "a buffer outside the document folder was read";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("File not found : ../outside.bin"));  // it exists, but outside
  }
  (void)path;
}

TEST_F(GltfFiles, MissingFileAndGlbFile) {
  try {
    loadGltfCharacter(temp.path() / "missing.glb");
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), StartsWith("Unable to load gltf : Unable to open: "));
  }
  const ArmGlb glb = makeArmGlb();
  glb.writer.write(temp.path() / "arm.glb");
  // The same function takes JSON and binary files, here without any external buffer.
  EXPECT_EQ(loadGltfCharacter(temp.path() / "arm.glb").skeleton.joints.size(), 3u);
}

}  // namespace
}  // namespace kinetra
