/*
 * Copies host records into glm and standard types. The spatial functions take their argument by
 * value, convert that copy in place from the client's axes, then repack it, so the caller's record
 * keeps its values.
 */
#include "core/events/typed_payloads.h"

#include "core/math/client_space.h"

namespace events {

namespace client_space = math::client_space;

std::string textOf(const kyxAvatar2StringView& view) {
  // The text is copied by its size, so it needs no terminator and keeps embedded zero bytes.
  if (view.data == nullptr || view.size == 0) return {};
  return std::string(view.data, view.size);
}

glm::vec2 vectorOf(const kyxAvatar2Vector2f& v) { return {v.x, v.y}; }
glm::vec3 vectorOf(const kyxAvatar2Vector3f& v) { return {v.x, v.y, v.z}; }
glm::vec4 vectorOf(const kyxAvatar2Vector4f& v) { return {v.x, v.y, v.z, v.w}; }
// The glm constructor takes w first, unlike the x, y, z, w order used for vectors.
glm::quat quaternionOf(const kyxAvatar2Quatf& q) { return glm::quat(q.w, q.x, q.y, q.z); }

glm::vec3 positionOf(kyxAvatar2Vector3f position) {
  client_space::convertPosition(position);
  return vectorOf(position);
}

glm::quat orientationOf(kyxAvatar2Quatf orientation) {
  client_space::convertOrientation(orientation);
  return quaternionOf(orientation);
}

glm::vec3 scaleOf(kyxAvatar2Vector3f scale) {
  client_space::convertScale(scale);
  return vectorOf(scale);
}

math::Transform transformOf(kyxAvatar2Transform transform) {
  client_space::convertTransformIfNeeded(transform);
  math::Transform out;
  out.rotation = quaternionOf(transform.orientation);
  out.translation = glm::vec4(vectorOf(transform.position), 1.0f);
  out.scale = glm::vec4(vectorOf(transform.scale), 1.0f);
  return out;
}

}  // namespace events
