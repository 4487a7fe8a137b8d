#pragma once

#include <cassert>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace math::expressions {

// The types a value of the expression language can hold, by their type index.
enum class ValueType : std::uint8_t {
  Float = 0,  // a double: the language's float has double precision
  Vec2 = 1,
  Vec3 = 2,
  Vec4 = 3,
  Quat = 4,  // stored x, y, z, w
  Mat4x4 = 5,  // column-major
  Bool = 6,
  None = 255,  // holds nothing
};

// A value of the expression language with its error text. An empty error text means
// the value is usable; a failed computation is float NaN with a non-empty text, and
// operators and functions pass a failed operand on unchanged.
class alignas(16) Variable {
 public:
  // Float NaN (quiet, sign clear) with an empty error text.
  Variable() noexcept;
  explicit Variable(double value) noexcept { set(value); }
  explicit Variable(const glm::vec2& value) noexcept { set(value); }
  explicit Variable(const glm::vec3& value) noexcept { set(value); }
  explicit Variable(const glm::vec4& value) noexcept { set(value); }
  explicit Variable(const glm::quat& value) noexcept { set(value); }
  explicit Variable(const glm::mat4& value) noexcept { set(value); }
  explicit Variable(bool value) noexcept { set(value); }
  // A pointer would otherwise become a bool value.
  explicit Variable(const void*) = delete;

  Variable(const Variable&) = default;
  Variable(Variable&&) noexcept = default;
  Variable& operator=(const Variable&) = default;
  Variable& operator=(Variable&&) noexcept = default;
  ~Variable() = default;

  // The failed value: float NaN carrying the message.
  static Variable makeError(std::string message) noexcept;
  // A value of no type, which every operation refuses.
  static Variable makeEmpty() noexcept;

  ValueType type() const noexcept { return type_; }
  std::uint8_t typeIndex() const noexcept { return static_cast<std::uint8_t>(type_); }
  bool is(ValueType type) const noexcept { return type_ == type; }
  // "float", "vec2", "vec3", "vec4", "quat", "mat4x4", "bool"; "Internal error" for none.
  std::string typeName() const;

  // The held value; each requires that the value holds that type.
  double asFloat() const noexcept {
    assert(type_ == ValueType::Float);
    return storage_.f;
  }
  const glm::vec2& asVec2() const noexcept {
    assert(type_ == ValueType::Vec2);
    return storage_.v2;
  }
  const glm::vec3& asVec3() const noexcept {
    assert(type_ == ValueType::Vec3);
    return storage_.v3;
  }
  const glm::vec4& asVec4() const noexcept {
    assert(type_ == ValueType::Vec4);
    return storage_.v4;
  }
  const glm::quat& asQuat() const noexcept {
    assert(type_ == ValueType::Quat);
    return storage_.q;
  }
  const glm::mat4& asMat4x4() const noexcept {
    assert(type_ == ValueType::Mat4x4);
    return storage_.m;
  }
  bool asBool() const noexcept {
    assert(type_ == ValueType::Bool);
    return storage_.b;
  }

  // Replace the type and the value and clear the error text (its storage is kept, so
  // rebinding an input allocates nothing).
  void set(double value) noexcept;
  void set(const glm::vec2& value) noexcept;
  void set(const glm::vec3& value) noexcept;
  void set(const glm::vec4& value) noexcept;
  void set(const glm::quat& value) noexcept;
  void set(const glm::mat4& value) noexcept;
  void set(bool value) noexcept;
  void set(const void*) = delete;

  bool failed() const noexcept { return !error_.empty(); }
  const std::string& error() const noexcept { return error_; }
  // Marks the value failed with the message, keeping its type and value.
  void setError(std::string_view message) { error_.assign(message); }

 private:
  // Marks the value just stored as one of the type, with no error.
  void holdValueOf(ValueType type) noexcept;

  union Storage {
    Storage() noexcept : f(0.0) {}
    double f;
    glm::vec2 v2;
    glm::vec3 v3;
    glm::vec4 v4;
    glm::quat q;
    glm::mat4 m;
    bool b;
  };

  Storage storage_;
  ValueType type_ = ValueType::Float;
  std::string error_;
};

// The outcome of a parsing or evaluation step: message is empty on success.
struct Result {
  bool success = true;
  std::string message;

  static Result ok() { return {}; }
  static Result failure(std::string message) { return {false, std::move(message)}; }
};

}  // namespace math::expressions
