#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/math/transform.h"
#include "core/math/expressions/variable.h"

// The representations of the built-in value types. glm's own types are packed here
// (the project does not switch on glm's aligned types), so the vectors and the
// quaternion get aligned wrappers of their own; a value slot holds up to 32 bytes of
// them inline.
namespace avatar::behavior {

struct alignas(8) Vec2f : glm::vec2 {
  Vec2f() : glm::vec2(0.0f) {}
  Vec2f(float x, float y) : glm::vec2(x, y) {}
  Vec2f(const glm::vec2& v) : glm::vec2(v) {}  // NOLINT: implicit by design
  friend bool operator==(const Vec2f& a, const Vec2f& b) { return a.x == b.x && a.y == b.y; }
};

struct alignas(16) Vec3f : glm::vec3 {
  Vec3f() : glm::vec3(0.0f) {}
  Vec3f(float x, float y, float z) : glm::vec3(x, y, z) {}
  Vec3f(const glm::vec3& v) : glm::vec3(v) {}  // NOLINT: implicit by design
  // The padding lane takes no part.
  friend bool operator==(const Vec3f& a, const Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

struct alignas(16) Vec4f : glm::vec4 {
  Vec4f() : glm::vec4(0.0f) {}
  Vec4f(float x, float y, float z, float w) : glm::vec4(x, y, z, w) {}
  Vec4f(const glm::vec4& v) : glm::vec4(v) {}  // NOLINT: implicit by design
  friend bool operator==(const Vec4f& a, const Vec4f& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

// Stored x, y, z, w; the default is the identity.
struct alignas(16) Quat : glm::quat {
  Quat() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f) {}
  Quat(float x, float y, float z, float w) : glm::quat(w, x, y, z) {}
  Quat(const glm::quat& q) : glm::quat(q) {}  // NOLINT: implicit by design
  friend bool operator==(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }
};

// Index of a sub-graph definition of the behaviour; -1 for none.
struct SubGraphDefIndex {
  std::int16_t index = -1;
};

// Index of an animation clip of the behaviour; -1 for none.
struct AnimClipIndex {
  std::int16_t index = -1;
};

// A view of floats that the value does not own.
using SpanFloat = std::span<float>;

static_assert(sizeof(Vec2f) == 8 && alignof(Vec2f) == 8);
static_assert(sizeof(Vec3f) == 16 && alignof(Vec3f) == 16);
static_assert(sizeof(Vec4f) == 16 && alignof(Vec4f) == 16);
static_assert(sizeof(Quat) == 16 && alignof(Quat) == 16);
static_assert(sizeof(math::Transform) == 48 && alignof(math::Transform) == 16);
static_assert(sizeof(std::string) == 32 && alignof(std::string) == 8);
static_assert(sizeof(SubGraphDefIndex) == 2 && alignof(SubGraphDefIndex) == 2);
static_assert(sizeof(SpanFloat) == 16 && alignof(SpanFloat) == 8);
static_assert(sizeof(std::optional<math::Transform>) == 64);
static_assert(sizeof(std::optional<std::string>) == 40);
static_assert(sizeof(math::expressions::Variable) == 112 && alignof(math::expressions::Variable) == 16);

// Equality of transforms: rotation, position and scale, without the fourth lanes.
bool transformsEqual(const math::Transform& a, const math::Transform& b);

}  // namespace avatar::behavior
