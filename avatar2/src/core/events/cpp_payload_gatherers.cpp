/*
 * Flattens a native math value held in a std::any into a fixed byte record with its size and type
 * number. gatherCppPayload picks a gatherer by the held type, the gatherer casts the value and
 * lists its components as floats, and one shared helper packs them.
 */
#include "core/events/cpp_payload_gatherers.h"

#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "kyxAvatar2/kyxAvatar2_Values.h"
#include "logger/logger.h"
#include "core/math/transform.h"
#include "core/events/event.h"

namespace events {
namespace {

template <typename T>
const T& heldValue(const std::any& holder) {
  // The pointer form of any_cast answers null on a mismatch instead of throwing. The reference
  // returned points into the holder, so it must not outlive the holder's value.
  const T* value = std::any_cast<T>(&holder);
  if (value == nullptr) KYX_FATAL("Failed to gather payload of required type");
  return *value;
}

template <std::size_t N>
GatheredPayload gathered(CppPayloadType type, const float (&floats)[N]) {
  // With four-byte floats a matrix takes 16 * 4 = 64 bytes and just fits; a larger payload stops
  // the build instead of overrunning the record.
  static_assert(sizeof(floats) <= sizeof(GatheredPayload::bytes));
  GatheredPayload out;
  std::memcpy(out.bytes.data(), floats, sizeof(floats));
  out.size = static_cast<std::uint16_t>(sizeof(floats));
  out.typeNumber = cppPayloadTypeId(type).typeId;
  return out;
}

GatheredPayload gatherVector2(const std::any& holder) {
  const glm::vec2& v = heldValue<glm::vec2>(holder);
  return gathered(CppPayloadType::Vector2, {v.x, v.y});
}

GatheredPayload gatherVector3(const std::any& holder) {
  const glm::vec3& v = heldValue<glm::vec3>(holder);
  return gathered(CppPayloadType::Vector3, {v.x, v.y, v.z});
}

GatheredPayload gatherVector4(const std::any& holder) {
  const glm::vec4& v = heldValue<glm::vec4>(holder);
  return gathered(CppPayloadType::Vector4, {v.x, v.y, v.z, v.w});
}

GatheredPayload gatherQuaternion(const std::any& holder) {
  const glm::quat& q = heldValue<glm::quat>(holder);
  // Naming the components fixes the byte order as x, y, z, w, whichever order glm is configured to
  // store a quaternion in.
  return gathered(CppPayloadType::Quaternion, {q.x, q.y, q.z, q.w});
}

// As a kyxAvatar2Transform, in the runtime's axes.
GatheredPayload gatherTransform(const std::any& holder) {
  const math::Transform& t = heldValue<math::Transform>(holder);
  // Three floats of translation, four of rotation and three of scale make the ten. The check
  // covers the size only, so a reordering of the host struct's fields would go unnoticed.
  static_assert(sizeof(kyxAvatar2Transform) == 10 * sizeof(float));
  return gathered(CppPayloadType::Transform,
                  {t.translation.x, t.translation.y, t.translation.z, t.rotation.x, t.rotation.y, t.rotation.z,
                   t.rotation.w, t.scale.x, t.scale.y, t.scale.z});
}

GatheredPayload gatherMatrix4(const std::any& holder) {
  const float* m = glm::value_ptr(heldValue<glm::mat4>(holder));
  float floats[16];
  // glm stores matrices by column, so the first four floats are the first column.
  std::memcpy(floats, m, sizeof(floats));
  return gathered(CppPayloadType::Matrix4, floats);
}

}  // namespace

// The map is never freed, so it can still be used while static objects are destroyed at exit. Each
// key must name the type its gatherer casts to.
const std::unordered_map<std::type_index, PayloadGatherer>& cppPayloadGatherers =
    *new const std::unordered_map<std::type_index, PayloadGatherer>{
        {typeid(glm::vec2), &gatherVector2},       {typeid(glm::vec3), &gatherVector3},
        {typeid(glm::vec4), &gatherVector4},       {typeid(glm::quat), &gatherQuaternion},
        {typeid(math::Transform), &gatherTransform}, {typeid(glm::mat4), &gatherMatrix4},
    };

std::optional<GatheredPayload> gatherCppPayload(const std::any& holder) {
  // An empty holder reports the type void, which has no entry, and so gives no payload.
  const auto found = cppPayloadGatherers.find(holder.type());
  if (found == cppPayloadGatherers.end()) return std::nullopt;
  return found->second(holder);
}

}  // namespace events
