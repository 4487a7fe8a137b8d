#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <new>

namespace avatarSystem::profiling {

class NamedScope;

// Storage straight from malloc and free: opening a scope never reaches the runtime's
// allocation hooks and is never counted by leak tracking.
template <class T>
struct HeapAllocator {
  using value_type = T;
  HeapAllocator() = default;
  template <class U>
  HeapAllocator(const HeapAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) {
    if (void* block = std::malloc(count * sizeof(T))) return static_cast<T*>(block);
    throw std::bad_alloc();
  }
  void deallocate(T* block, std::size_t) noexcept { std::free(block); }
  template <class U>
  bool operator==(const HeapAllocator<U>&) const noexcept { return true; }
};

// The open scopes of one thread, innermost last. Nothing in the runtime reads it: it
// is there for a debugger or an external profiler.
using ScopeStack = std::deque<const NamedScope*, HeapAllocator<const NamedScope*>>;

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
