#pragma once

#include <cstddef>
#include <cstdint>

namespace avatarSystem::profiling {

class NamedScope;

// The open scopes of one thread, outermost first: the first kCapacity of them; deeper
// ones are counted but not recorded. Plain data, so that a thread keeps it without any
// clean-up at its end and opening a scope never allocates. Nothing in the runtime
// reads it: it is there for a debugger or an external profiler.
class ScopeStack {
 public:
  static constexpr std::size_t kCapacity = 64;

  const NamedScope* const* begin() const { return scopes_; }
  const NamedScope* const* end() const { return scopes_ + size(); }
  std::size_t size() const { return depth_ < kCapacity ? depth_ : kCapacity; }
  bool empty() const { return depth_ == 0; }
  // The innermost recorded scope; the stack is not empty.
  const NamedScope* back() const { return scopes_[size() - 1]; }
  // Scopes open, recorded or not.
  std::size_t depth() const { return depth_; }

  void push(const NamedScope* scope) {
    if (depth_ < kCapacity) scopes_[depth_] = scope;
    ++depth_;
  }
  void pop() { --depth_; }

 private:
  const NamedScope* scopes_[kCapacity]{};
  std::size_t depth_ = 0;
};

// A named region of code on the opener's stack, pushed on the calling thread's scope
// stack for its lifetime.
class NamedScope {
 public:
  NamedScope(const char* name, const char* file, std::int32_t line);
  ~NamedScope();
  NamedScope(const NamedScope&) = delete;
  NamedScope& operator=(const NamedScope&) = delete;

  const char* name() const { return name_; }
  const char* file() const { return file_; }
  std::int32_t line() const { return line_; }

 private:
  const char* name_;
  const char* file_;
  std::int32_t line_;
};

// The calling thread's scope stack, or null while the thread has never opened a scope.
const ScopeStack* currentScopeStack();

}  // namespace avatarSystem::profiling

#define KYX_PROFILE_CONCAT_INNER(a, b) a##b
#define KYX_PROFILE_CONCAT(a, b) KYX_PROFILE_CONCAT_INNER(a, b)
// Opens a named scope until the end of the enclosing block.
#define KYX_NAMED_SCOPE(name) \
  const ::avatarSystem::profiling::NamedScope KYX_PROFILE_CONCAT(namedScope_, __LINE__)(name, __FILE__, __LINE__)
