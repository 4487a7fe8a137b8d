#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/gltf/gltf_item_collection.h"
#include "animation/hierarchy.h"
#include "core/math/transform.h"

namespace render_test {

// A skinned avatar: "Armature" holding a chain of joints ("Hips_jnt", then "joint1",
// "joint2" ...) each 0.1 above its parent, a mesh node "Body" whose primitives are
// quads skinned to the joints (vertex k of primitive p to joint (4p + k) mod joints),
// each with the morph targets "face_anim_blink" and "smile", and a mesh node "Hat"
// (unskinned, no morph targets) shown only in view 1.
struct SkinnedAvatar {
  std::vector<std::uint8_t> glb;
  // The chain's joints with the float channel "anim_blink".
  std::shared_ptr<animation::Hierarchy> skeleton;
  std::uint32_t jointCount;
  std::uint32_t primitiveCount;
};

// Variations of the file: the joints' transforms written as 16-value matrices instead
// of translations; a second node "Body2" (after "Hat") showing the Body mesh with the
// same skin.
struct AvatarForm {
  bool jointsAsMatrices = false;
  bool secondBody = false;
};

SkinnedAvatar makeSkinnedAvatar(std::uint32_t jointCount, std::uint32_t primitiveCount, AvatarForm form = {});

// The avatar's node indices.
inline constexpr std::int32_t kArmatureNode = 0;
inline std::int32_t jointNode(std::uint32_t joint) { return static_cast<std::int32_t>(joint) + 1; }
inline std::int32_t bodyNode(const SkinnedAvatar& avatar) { return static_cast<std::int32_t>(avatar.jointCount) + 1; }
inline std::int32_t hatNode(const SkinnedAvatar& avatar) { return static_cast<std::int32_t>(avatar.jointCount) + 2; }
inline std::int32_t secondBodyNode(const SkinnedAvatar& avatar) { return static_cast<std::int32_t>(avatar.jointCount) + 3; }

// Loads the avatar's bytes as the glTF parser does.
std::shared_ptr<asset::GltfItemCollection> loadAvatar(const SkinnedAvatar& avatar, asset::IAssetIdSource& ids,
                                                      const char* name = "avatar.glb");

// The bind-pose position of vertex k of primitive p, and the joint it follows.
std::array<float, 3> bindVertex(std::uint32_t primitive, std::uint32_t vertex);
std::uint32_t vertexJoint(const SkinnedAvatar& avatar, std::uint32_t primitive, std::uint32_t vertex);

// A local pose of the skeleton: every joint turned about z by angle and raised by 0.1.
std::vector<math::Transform> bentPose(const SkinnedAvatar& avatar, float angle);

}  // namespace render_test
