#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "kyxAvatar2/kyxAvatar2_Values.h"
#include "core/math/transform.h"

// The values the typed sends put into events, made from the host's records. The
// spatial ones are converted from the client's axes, on a copy.
namespace events {

// A null data or a size of 0 gives the empty text.
std::string textOf(const kyxAvatar2StringView& view);

glm::vec2 vectorOf(const kyxAvatar2Vector2f& v);
glm::vec3 vectorOf(const kyxAvatar2Vector3f& v);
glm::vec4 vectorOf(const kyxAvatar2Vector4f& v);
glm::quat quaternionOf(const kyxAvatar2Quatf& q);

glm::vec3 positionOf(kyxAvatar2Vector3f position);
glm::quat orientationOf(kyxAvatar2Quatf orientation);
glm::vec3 scaleOf(kyxAvatar2Vector3f scale);
math::Transform transformOf(kyxAvatar2Transform transform);

}  // namespace events
