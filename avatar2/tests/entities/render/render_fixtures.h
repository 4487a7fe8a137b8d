/*
 * Supplies minimal skeleton, skin and morph target objects for the render tests. The skeleton
 * function fills in an identity rest pose, while the two item classes pass their id to the asset
 * base class and move the test's data into inherited members. Their copy functions report success
 * and write nothing, so a buffer passed to them keeps its old contents.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/hierarchy.h"
#include "assets/morph_target_buffer_item.h"
#include "assets/skin_item.h"

namespace render_test {

// A skeleton of the named joints (rest pose identity) and float channels.
inline std::shared_ptr<animation::Hierarchy> skeleton(std::vector<std::string> joints, std::vector<std::int32_t> parents,
                                                      std::vector<std::string> floats = {}) {
  // Sized before joints is moved from in the return statement, after which its length can no
  // longer be relied on.
  std::vector<math::Transform> rest(joints.size(), math::Transform::identity());
  return animation::Hierarchy::create("skeleton", 1, std::move(joints), std::move(floats), std::move(parents),
                                      std::move(rest), animation::PoseSpace::Local);
}

class Skin final : public asset::SkinItem {
 public:
  // The vectors run in parallel: inverseBinds[i] belongs to joints[i].
  Skin(std::uint32_t id, std::vector<std::int32_t> joints, std::vector<asset::Matrix4> inverseBinds) : SkinItem(id) {
    joints_ = std::move(joints);
    inverseBindMatrices_ = std::move(inverseBinds);
  }
  asset::AssetResult copyJoints(void*, std::uint32_t) const override { return asset::AssetResult::ok(); }
};

class MorphTargets final : public asset::MorphTargetBufferItem {
 public:
  MorphTargets(std::uint32_t id, std::vector<std::string> names) : MorphTargetBufferItem(id) {
    targetNames_ = std::move(names);
  }
  asset::AssetResult copyPositionDeltas(std::int32_t, float*, std::uint32_t, std::uint32_t) const override {
    return asset::AssetResult::ok();
  }
  asset::AssetResult copyNormalDeltas(std::int32_t, float*, std::uint32_t, std::uint32_t) const override {
    return asset::AssetResult::ok();
  }
  asset::AssetResult copyTangentDeltas(std::int32_t, float*, std::uint32_t, std::uint32_t) const override {
    return asset::AssetResult::ok();
  }
};

}  // namespace render_test
