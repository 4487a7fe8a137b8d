#pragma once

// Bases that take copying and moving away from a class.
namespace type_traits {

class NonCopyable {
 protected:
  NonCopyable() = default;
  ~NonCopyable() = default;

 public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;
};

class NonMovable {
 protected:
  NonMovable() = default;
  ~NonMovable() = default;

 public:
  NonMovable(NonMovable&&) = delete;
  NonMovable& operator=(NonMovable&&) = delete;
};

}  // namespace type_traits
