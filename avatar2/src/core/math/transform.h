#pragma once

#include <iosfwd>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "core/math/quaternion.h"

namespace math {

// A joint transform: rotation, then scale and translation. The fourth component of
// translation and scale is 1 in every transform the operations below produce.
struct alignas(16) Transform {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec4 translation{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 scale{1.0f, 1.0f, 1.0f, 1.0f};

  // The shared identity transform, made once on first use.
  static const Transform& identity();

  // Applies other, then this. Inline: the pose and render passes compose once per joint.
  Transform compose(const Transform& other) const {
    Transform result;
    result.rotation = quatMultiply(rotation, other.rotation);
    result.scale = glm::vec4(glm::vec3(scale) * glm::vec3(other.scale), 1.0f);
    result.translation =
        glm::vec4(glm::vec3(translation) + rotateVector(rotation, glm::vec3(scale) * glm::vec3(other.translation)), 1.0f);
    return result;
  }
  // Applies other, then the inverse of this: other expressed relative to this.
  Transform inverseTimes(const Transform& other) const;
  // Applies the inverse of other, then this: rotation q * conj(q_other), scale s / s_other.
  // Nothing is renormalised, so a zero scale component gives infinities.
  Transform timesInverse(const Transform& other) const;
  // The point (w = 1) or direction (w = 0) carried out of this transform's frame:
  // rotation of scale * p, plus w times the translation.
  glm::vec4 transformPoint(const glm::vec4& point) const;
  // Undoes transformPoint: the point expressed in this transform's frame.
  glm::vec4 inverseTransformPoint(const glm::vec4& point) const;

  // {"rotation": [x, y, z, w], "position": [x, y, z], "scale": s or [x, y, z]}
  static void writeJsonText(std::ostream& stream, const Transform& transform);
};

}  // namespace math
