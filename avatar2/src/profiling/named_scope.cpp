#include "profiling/named_scope.h"

#include <memory>

namespace avatarSystem::profiling {
namespace {

struct ScopeStackDeleter {
  void operator()(ScopeStack* stack) const noexcept {
    stack->~ScopeStack();
    std::free(stack);
  }
};

// Made on the thread's first scope; the thread-exit clean-up frees it.
thread_local std::unique_ptr<ScopeStack, ScopeStackDeleter> tScopeStack;

ScopeStack& scopeStack() {
  if (!tScopeStack) {
    void* storage = std::malloc(sizeof(ScopeStack));
    if (!storage) throw std::bad_alloc();
    tScopeStack.reset(new (storage) ScopeStack());
  }
  return *tScopeStack;
}

}  // namespace

NamedScope::NamedScope(const char* name, const char* file, std::int32_t line)
    : name_(name), file_(file), line_(line) {
  scopeStack().push_back(this);
}

NamedScope::~NamedScope() { tScopeStack->pop_back(); }

const ScopeStack* currentScopeStack() { return tScopeStack.get(); }

}  // namespace avatarSystem::profiling
