#pragma once

// The arithmetic of an avatar's animation frame as plain loops over contiguous arrays,
// the anchor of the runtime's frame rows: clips sampled (two keyframes interpolated per
// joint) and blended, one layer's pose blended over the result joint by joint (the
// rotations by glm's slerp, translations and scales linearly), the result composed down
// the parent chain into character space, and each joint's character matrix times its
// inverse bind matrix.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "animation/pose_operations.h"
#include "core/math/transform.h"

namespace bench_support {

class PlainAvatarArithmetic {
 public:
  // parents: the skeleton's parent indices, parents before children.
  PlainAvatarArithmetic(std::vector<std::int32_t> parents, int clips)
      : parents_(std::move(parents)), clips_(clips) {
    const std::size_t joints = parents_.size();
    for (std::size_t j = 0; j < joints; ++j) {
      const float angle = 0.01f * static_cast<float>(j);
      math::Transform pose;
      pose.rotation = glm::quat(std::cos(angle), 0.0f, std::sin(angle), 0.0f);
      pose.translation = glm::vec4(0.0f, 0.1f, 0.01f * static_cast<float>(j), 1.0f);
      keys_.push_back(pose);
      pose.rotation = glm::quat(std::cos(2.0f * angle), std::sin(2.0f * angle), 0.0f, 0.0f);
      keys_.push_back(pose);
    }
    local_.resize(joints);
    sample_.resize(joints);
    character_.resize(joints);
    inverseBinds_.assign(joints, glm::mat4(1.0f));
    matrices_.resize(joints);
  }

  // One frame at phase in [0, 1): the clips sampled and blended, the layer blended over
  // them, character space.
  void animate(float phase) {
    const std::size_t joints = parents_.size();
    for (int clip = 0; clip < clips_; ++clip) {
      std::vector<math::Transform>& into = clip == 0 ? local_ : sample_;
      for (std::size_t j = 0; j < joints; ++j)
        into[j] = animation::blendTransforms(keys_[2 * j], keys_[2 * j + 1], phase);
      if (clip > 0)
        for (std::size_t j = 0; j < joints; ++j) local_[j] = animation::blendTransforms(local_[j], sample_[j], 0.5f);
    }
    for (std::size_t j = 0; j < joints; ++j) local_[j] = animation::blendTransforms(local_[j], keys_[2 * j], 0.25f);
    for (std::size_t j = 0; j < joints; ++j)
      character_[j] = parents_[j] < 0 ? local_[j] : character_[static_cast<std::size_t>(parents_[j])].compose(local_[j]);
  }

  // The skinning matrices of the last frame.
  void skin() {
    for (std::size_t j = 0; j < parents_.size(); ++j) matrices_[j] = product(toMatrix(character_[j]), inverseBinds_[j]);
  }

  const void* result() const { return matrices_.data(); }
  const void* pose() const { return character_.data(); }

 private:
  // glm's matrix product, column by column in its order of sums, written here so that it is
  // compiled into this loop: glm's own is an inline function whose out-of-line copy the
  // linker takes from whichever object comes first, and copies differ in speed.
  static glm::mat4 product(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 m;
    for (int c = 0; c < 4; ++c) m[c] = a[0] * b[c][0] + a[1] * b[c][1] + a[2] * b[c][2] + a[3] * b[c][3];
    return m;
  }

  static glm::mat4 toMatrix(const math::Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.rotation);
    for (int c = 0; c < 3; ++c) m[c] *= t.scale[c];
    m[3] = glm::vec4(glm::vec3(t.translation), 1.0f);
    return m;
  }

  std::vector<std::int32_t> parents_;
  int clips_;
  std::vector<math::Transform> keys_;  // two keyframes per joint
  std::vector<math::Transform> local_, sample_, character_;
  std::vector<glm::mat4> inverseBinds_, matrices_;
};

}  // namespace bench_support
