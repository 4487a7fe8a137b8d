/*
 * Builds a small skinned, morphable GLB in memory and loads it for the tests. skinnedQuad adds the
 * vertex data as accessors first, then writes the mesh, material, nodes, skin and scene that refer
 * to them by index. The fixture creates the default material before a load and releases it
 * afterwards, and load leaves the collection, its first primitive and that primitive's vertex
 * buffer in the members for the test body.
 */
#include "asset_fixture.h"

#include <cstdint>
#include <vector>

#include "assets/gltf/gltf_material_item.h"
#include "assets/mesh_primitive_item.h"

namespace asset_api_test {

testkit::GlbWriter skinnedQuad() {
  testkit::GlbWriter writer;
  const auto quad = gltf_test::addQuad(writer);
  const std::vector<float> normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  const int normal = writer.addAccessor(normals, 5126, "VEC3", 3);
  const std::vector<std::uint8_t> colors = {188, 188, 188, 188, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 0};
  const int color = writer.addAccessor(colors, 5121, "VEC4", 4);
  // Marks the bytes as fractions of 255, so 188 reads as about 0.737 and not as 188.
  writer.document()["accessors"][static_cast<size_t>(color)]["normalized"] = true;
  const std::vector<float> uvs = {0, 0, 1, 0, 1, 1, 0, 1};
  const int uv = writer.addAccessor(uvs, 5126, "VEC2", 2);
  // Four joint slots per vertex, each an index into the skin's joint list, not a node index. With
  // the weights below, vertex 0 follows joint 0, vertex 1 is split half and half between joints 0
  // and 1, and vertices 2 and 3 follow joint 1. Each vertex's weights add up to 1.
  const std::vector<std::uint8_t> joints = {0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int joint = writer.addAccessor(joints, 5121, "VEC4", 4);
  const std::vector<float> weights = {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int weight = writer.addAccessor(weights, 5126, "VEC4", 4);
  const std::vector<float> smile = {0, 0.1f, 0, 0, 0.2f, 0, 0, 0, 0, 0, 0, 0};
  const int smileDeltas = writer.addAccessor(smile, 5126, "VEC3", 3);
  // glTF requires bounds on position accessors, morph deltas included. They have to match the data
  // above: y rises by 0.1 at vertex 0 and 0.2 at vertex 1, and everything else is 0.
  writer.document()["accessors"][static_cast<size_t>(smileDeltas)]["min"] = {0, 0, 0};
  writer.document()["accessors"][static_cast<size_t>(smileDeltas)]["max"] = {0, 0.2, 0};
  std::vector<float> inverseBind(32, 0.0f);
  // Two identity matrices, one per joint: a step of 5 walks the diagonal, giving elements 0, 5,
  // 10, 15 and then 16, 21, 26, 31.
  for (int m = 0; m < 2; ++m)
    for (int d = 0; d < 4; ++d) inverseBind[static_cast<size_t>(m * 16 + d * 5)] = 1.0f;
  const int ibm = writer.addAccessor(inverseBind, 5126, "MAT4", 16);

  nlohmann::json primitive = {{"attributes",
                               {{"POSITION", quad.positions},
                                {"NORMAL", normal},
                                {"COLOR_0", color},
                                {"TEXCOORD_0", uv},
                                {"JOINTS_0", joint},
                                {"WEIGHTS_0", weight}}},
                              {"indices", quad.indices},
                              {"material", 0},
                              {"targets", {{{"POSITION", smileDeltas}}}}};
  // The explicit array keeps the single primitive inside a list; bare braces around one json value
  // can be taken as a copy of that value.
  nlohmann::json mesh = {{"name", "Body"}, {"primitives", nlohmann::json::array({primitive})}};
  // Names pair with morph targets by position, so "smile" is target 0, and weights likewise holds
  // one entry per target.
  mesh["extras"]["targetNames"] = {"smile"};
  mesh["weights"] = {0.0};
  gltf_test::vendor(mesh) = {
      {"lod", 0},
      {"style", 0},
      {"manifestations", {0}},
      {"views", {0, 1}},
      {"submesh",
       {{{"materialName", "Headwear_01"}, {"indexStart", 0}, {"indexCount", 3}, {"vertexStart", 0}, {"vertexCount", 2},
         {"minUVValues", {0, 0}}, {"maxUVValues", {1, 0}}, {"minValues", {-0.5, -0.5, 0}}, {"maxValues", {0.5, -0.5, 0}}},
        {{"materialName", "Body"}, {"indexStart", 3}, {"indexCount", 3}, {"vertexStart", 2}, {"vertexCount", 2}},
        {{"materialName", "Hair"}, {"indexStart", 0}, {"indexCount", 0}, {"vertexStart", 3}, {"vertexCount", 2}}}}};
  writer.addMesh(mesh);
  writer.document()["materials"] = {
      {{"name", "Body_mat"},
       {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 0.5}}}},
       {"extensions",
        {{"QVX_test", {{"strength", 0.5}, {"count", 3}, {"tint", {1.0, 2.0, 3.0}}, {"pair", {1.0, 2.0}}, {"label", "x"}}}}}}};
  // Nodes are referred to by the order they are added: Armature 0, Body 1, Hips 2, Spine 3. The
  // children lists, the skin's joints 2 and 3 and the scene root 0 depend on it, so a node
  // inserted in between shifts them all.
  writer.addNode({{"name", "Armature"}, {"children", {1, 2}}});
  writer.addNode({{"name", "Body"}, {"mesh", 0}, {"skin", 0}});
  writer.addNode({{"name", "Hips"}, {"children", {3}}});
  writer.addNode({{"name", "Spine"}});
  writer.addSkin({{"name", "skin"}, {"joints", {2, 3}}, {"inverseBindMatrices", ibm}, {"skeleton", 2}});
  writer.addScene({0});
  return writer;
}

void AssetFixture::SetUp() { asset::createDefaultMaterial(ids); }

void AssetFixture::TearDown() { asset::releaseDefaultMaterial(); }

// Each step is asserted before the next one dereferences its result; the casts give null when an
// item is of another type. The item is looked up under the base type MeshPrimitiveItem, then
// narrowed to the glTF class. Ids come from the same counter that served the default material.
void AssetFixture::load(const testkit::GlbWriter& writer) {
  const auto bytes = writer.bytes();
  collection = asset::loadGltfItemCollection("avatar.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids, {});
  ASSERT_NE(collection, nullptr);
  primitive = std::dynamic_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItem(typeid(asset::MeshPrimitiveItem), 0));
  ASSERT_NE(primitive, nullptr);
  vertexBuffer = std::dynamic_pointer_cast<asset::GltfVertexBufferItem>(primitive->vertexBuffer());
  ASSERT_NE(vertexBuffer, nullptr);
}

}  // namespace asset_api_test
