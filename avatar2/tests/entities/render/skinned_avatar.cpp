/*
 * Builds a small skinned avatar in memory as GLB bytes, along with the hierarchy that poses it.
 * Accessors are written first, then the meshes that use them, the nodes, the skin and the scene,
 * and the bytes are taken last. Nodes refer to each other by index before they exist, so the order
 * in which they are added has to match the index helpers in the header. The geometry comes from
 * bindVertex and vertexJoint, which tests can call to work out expected positions from the same
 * formulas.
 */
#include "skinned_avatar.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "assets/gltf/gltf_vendor_metadata.h"
#include "core/math/quaternion.h"
#include "testkit/glb_writer.h"

namespace render_test {
namespace {

// The inverse binds, the joint nodes, the rest pose and bentPose all share this step, so at rest
// each joint's world matrix cancels its inverse bind and the skinned vertices stay at bindVertex.
constexpr float kJointStep = 0.1f;

std::string jointName(std::uint32_t joint) { return joint == 0 ? "Hips_jnt" : "joint" + std::to_string(joint); }

// Non-const operator[] creates "extras" and the key when missing; the result refers into object,
// so assigning through it writes the metadata in place.
nlohmann::json& vendor(nlohmann::json& object) { return object["extras"][gltf::kVendorMetadataKey]; }

// A quad primitive; the Body's are skinned and carry the two morph targets.
void addQuadPrimitive(testkit::GlbWriter& writer, const SkinnedAvatar& avatar, std::uint32_t p, bool body,
                      nlohmann::json& primitives) {
  std::vector<float> positions;
  std::vector<std::uint8_t> joints;
  std::vector<float> weights;
  for (std::uint32_t k = 0; k < 4; ++k) {
    const auto v = bindVertex(p, k);
    positions.insert(positions.end(), v.begin(), v.end());
    // One joint with full weight per vertex, so a vertex moves rigidly with it. The index is
    // stored in a byte, which limits the avatar to 256 joints.
    joints.insert(joints.end(), {static_cast<std::uint8_t>(vertexJoint(avatar, p, k)), 0, 0, 0});
    weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
  }
  const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
  const int position = writer.addAccessor(positions, 5126, "VEC3", 3);
  auto& accessors = writer.document()["accessors"];
  // One loose box serves every primitive: primitive p lies at y = 0.05p, so the upper bound of 100
  // holds up to p = 2000.
  accessors[static_cast<size_t>(position)]["min"] = {-0.5, 0.0, -0.5};
  accessors[static_cast<size_t>(position)]["max"] = {0.5, 100.0, 0.5};
  nlohmann::json primitive = {{"attributes", {{"POSITION", position}}},
                              {"indices", writer.addAccessor(indices, 5123, "SCALAR", 1)}};
  if (body) {
    primitive["attributes"]["JOINTS_0"] = writer.addAccessor(joints, 5121, "VEC4", 4);
    primitive["attributes"]["WEIGHTS_0"] = writer.addAccessor(weights, 5126, "VEC4", 4);
    const std::vector<float> delta(12, 0.01f);
    primitive["targets"] = {{{"POSITION", writer.addAccessor(delta, 5126, "VEC3", 3)}},
                            {{"POSITION", writer.addAccessor(delta, 5126, "VEC3", 3)}}};
  }
  primitives.push_back(primitive);
}

}  // namespace

std::array<float, 3> bindVertex(std::uint32_t primitive, std::uint32_t vertex) {
  return {vertex % 2 == 0 ? -0.5f : 0.5f, 0.05f * static_cast<float>(primitive), vertex < 2 ? -0.5f : 0.5f};
}

// Consecutive primitives take the next four joints and wrap around: with 6 joints, vertex 3 of
// primitive 1 follows joint 7 % 6 = 1. jointCount must not be zero.
std::uint32_t vertexJoint(const SkinnedAvatar& avatar, std::uint32_t primitive, std::uint32_t vertex) {
  return (4 * primitive + vertex) % avatar.jointCount;
}

SkinnedAvatar makeSkinnedAvatar(std::uint32_t jointCount, std::uint32_t primitiveCount, AvatarForm form) {
  SkinnedAvatar avatar{{}, nullptr, jointCount, primitiveCount};
  testkit::GlbWriter writer;
  std::vector<float> inverseBinds;
  std::vector<int> skinJoints;
  for (std::uint32_t j = 0; j < jointCount; ++j) {
    // The bind is in model space, so it sums the steps down the chain: joint 2 sits at 0.3.
    const glm::mat4 bind = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, kJointStep * static_cast<float>(j + 1), 0.0f));
    const glm::mat4 inverse = glm::inverse(bind);
    inverseBinds.insert(inverseBinds.end(), glm::value_ptr(inverse), glm::value_ptr(inverse) + 16);
    skinJoints.push_back(jointNode(j));
  }
  const int ibm = writer.addAccessor(inverseBinds, 5126, "MAT4", 16);
  nlohmann::json primitives = nlohmann::json::array();
  for (std::uint32_t p = 0; p < primitiveCount; ++p) addQuadPrimitive(writer, avatar, p, true, primitives);
  nlohmann::json body = {{"name", "Body"}, {"primitives", primitives}};
  body["extras"]["targetNames"] = {"face_anim_blink", "smile"};
  body["weights"] = {0.0, 0.0};
  vendor(body) = {{"lod", 0}, {"manifestations", {0}}, {"views", {0, 1}}};
  writer.addMesh(body);
  nlohmann::json hatPrimitives = nlohmann::json::array();
  addQuadPrimitive(writer, avatar, 1, false, hatPrimitives);
  nlohmann::json hat = {{"name", "Hat"}, {"primitives", hatPrimitives}};
  vendor(hat) = {{"lod", 0}, {"manifestations", {0}}, {"views", {1}}};
  writer.addMesh(hat);

  // Indices of nodes added further down. With 4 joints the nodes are Armature 0, joints 1 to 4,
  // Body 5, Hat 6 and Body2 7, so the children are 1, 5, 6 and perhaps 7.
  nlohmann::json armatureChildren = {1, static_cast<int>(jointCount) + 1, static_cast<int>(jointCount) + 2};
  if (form.secondBody) armatureChildren.push_back(static_cast<int>(jointCount) + 3);
  writer.addNode({{"name", "Armature"}, {"children", armatureChildren}});
  std::vector<std::string> names;
  std::vector<std::int32_t> parents;
  for (std::uint32_t j = 0; j < jointCount; ++j) {
    nlohmann::json node = {{"name", jointName(j)}};
    // glTF matrices are column-major, so the translation fills elements 12 to 14; both forms
    // describe the same transform.
    if (form.jointsAsMatrices)
      node["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.0, kJointStep, 0.0, 1};
    else
      node["translation"] = {0.0, kJointStep, 0.0};
    if (j + 1 < jointCount) node["children"] = {jointNode(j + 1)};
    writer.addNode(node);
    names.push_back(jointName(j));
    // Joint 0 gets -1, the root; every other parent precedes its child.
    parents.push_back(static_cast<std::int32_t>(j) - 1);
  }
  writer.addNode({{"name", "Body"}, {"mesh", 0}, {"skin", 0}});
  writer.addNode({{"name", "Hat"}, {"mesh", 1}, {"translation", {0.0, 2.0, 0.0}}});
  if (form.secondBody) writer.addNode({{"name", "Body2"}, {"mesh", 0}, {"skin", 0}});
  writer.addSkin({{"name", "skin"}, {"joints", skinJoints}, {"inverseBindMatrices", ibm}, {"skeleton", 1}});
  writer.addScene({0});
  avatar.glb = writer.bytes();

  std::vector<math::Transform> rest(jointCount, math::Transform::identity());
  for (auto& t : rest) t.translation = glm::vec4(0.0f, kJointStep, 0.0f, 1.0f);
  avatar.skeleton = animation::Hierarchy::create("avatar", 1, std::move(names), {"anim_blink"}, std::move(parents),
                                                 std::move(rest), animation::PoseSpace::Local);
  return avatar;
}

std::shared_ptr<asset::GltfItemCollection> loadAvatar(const SkinnedAvatar& avatar, asset::IAssetIdSource& ids,
                                                      const char* name) {
  auto collection =
      asset::loadGltfItemCollection(name, avatar.glb.data(), avatar.glb.size(), false, {1, 1, 1}, &ids, {});
  if (collection) collection->setReadyToRender();
  return collection;
}

std::vector<math::Transform> bentPose(const SkinnedAvatar& avatar, float angle) {
  std::vector<math::Transform> pose(avatar.jointCount, math::Transform::identity());
  for (auto& t : pose) {
    // Local turns add up along the chain: with an angle of 0.1, joint 2 ends up turned by 0.3 in
    // model space.
    t.rotation = math::quatFromEuler(0.0f, 0.0f, angle);
    t.translation = glm::vec4(0.0f, kJointStep, 0.0f, 1.0f);
  }
  return pose;
}

}  // namespace render_test
