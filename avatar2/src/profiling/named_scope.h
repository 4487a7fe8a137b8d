#pragma once

#include <cstdint>

namespace avatarSystem::profiling {

// A named region of code on the opener's stack. The scopes open on a thread form a
// chain from the innermost outwards; nothing in the runtime reads it: it is there for
// a debugger or an external profiler.
class NamedScope {
 public:
  NamedScope(const char* name, const char* file, std::int32_t line);
  ~NamedScope();
  NamedScope(const NamedScope&) = delete;
  NamedScope& operator=(const NamedScope&) = delete;

  const char* name() const { return name_; }
  const char* file() const { return file_; }
  std::int32_t line() const { return line_; }
  // The scope this one was opened in, or null for the thread's outermost.
  const NamedScope* outer() const { return outer_; }

 private:
  const char* name_;
  const char* file_;
  std::int32_t line_;
  const NamedScope* outer_;
};

// The calling thread's innermost open scope, or null while it has none open.
const NamedScope* innermostScope();

}  // namespace avatarSystem::profiling

#define KYX_PROFILE_CONCAT_INNER(a, b) a##b
#define KYX_PROFILE_CONCAT(a, b) KYX_PROFILE_CONCAT_INNER(a, b)
// Opens a named scope until the end of the enclosing block.
#define KYX_NAMED_SCOPE(name) \
  const ::avatarSystem::profiling::NamedScope KYX_PROFILE_CONCAT(namedScope_, __LINE__)(name, __FILE__, __LINE__)
