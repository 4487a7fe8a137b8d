#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/math/transform.h"

namespace animation {

class Hierarchy;

// Head frame and body frame B (origin at the chest), each with its inverse.
struct IkReferenceFrames {
  glm::mat4 head{1.0f};
  glm::mat4 inverseHead{1.0f};
  glm::mat4 body{1.0f};
  glm::mat4 inverseBody{1.0f};
};

// A closed-form solver over its layer's character-space matrices (one per joint) and
// the local transforms of the layer's working pose; it leaves the set flags alone.
class SimpleIkSolver {
 public:
  SimpleIkSolver(std::shared_ptr<const Hierarchy> hierarchy, glm::mat4* characterMatrices)
      : hierarchy_(std::move(hierarchy)), characterMatrices_(characterMatrices) {}
  virtual ~SimpleIkSolver() = default;
  SimpleIkSolver(const SimpleIkSolver&) = default;
  SimpleIkSolver& operator=(const SimpleIkSolver&) = default;
  SimpleIkSolver(SimpleIkSolver&&) = default;
  SimpleIkSolver& operator=(SimpleIkSolver&&) = default;

  virtual void solve(std::vector<math::Transform>& pose, IkReferenceFrames& frames) = 0;

  // M(j) from the parent's matrix and the pose's local transform of j.
  void updateCharacterMatrix(const std::vector<math::Transform>& pose, std::int32_t joint);
  // The pose's local transform of j from M(j) and its parent's matrix, with unit scale.
  void updateLocalTransform(std::vector<math::Transform>& pose, std::int32_t joint);
  // The same for a joint with a parent, given the parent matrix's affine inverse (shared
  // by siblings).
  void updateLocalTransform(std::vector<math::Transform>& pose, std::int32_t joint, const glm::mat4& parentInverse);

  bool enabled = true;
  float scale = 1.0f;
  float sideSign = 1.0f;
  // 0 left, 1 right, 2 none.
  std::int32_t side = 2;

 protected:
  // A parent matrix's affine inverse and that inverse's rotation, computed on first use
  // and kept for the sibling joints after it until the parent's matrix is written.
  struct ParentInverse {
    std::int32_t joint = -1;
    bool hasRotation = false;
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1, 0, 0, 0};
  };
  const glm::mat4& inverseOf(ParentInverse& cache, std::int32_t parent) const;
  const glm::quat& inverseRotationOf(ParentInverse& cache, std::int32_t parent) const;

  glm::mat4& matrix(std::int32_t joint) const { return characterMatrices_[joint]; }
  std::int32_t parentOf(std::int32_t joint) const;

  std::shared_ptr<const Hierarchy> hierarchy_;
  glm::mat4* characterMatrices_;
};

}  // namespace animation
