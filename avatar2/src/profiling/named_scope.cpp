#include "profiling/named_scope.h"

namespace avatarSystem::profiling {
namespace {

// Made on the thread's first scope and freed by its exit clean-up. The pointer and the
// flag are plain data, readable after that clean-up has run: the process's end runs
// the main thread's clean-up before the library's own, which may still open scopes
// (a context the host never shut down goes then); those scopes are not recorded.
constinit thread_local ScopeStack* tScopeStack = nullptr;
constinit thread_local bool tScopeStackFreed = false;

struct ScopeStackRelease {
  ~ScopeStackRelease() {
    tScopeStack->~ScopeStack();
    std::free(tScopeStack);
    tScopeStack = nullptr;
    tScopeStackFreed = true;
  }
};

ScopeStack* scopeStack() {
  if (tScopeStack == nullptr && !tScopeStackFreed) {
    void* storage = std::malloc(sizeof(ScopeStack));
    if (!storage) throw std::bad_alloc();
    tScopeStack = new (storage) ScopeStack();
    thread_local const ScopeStackRelease release;
  }
  return tScopeStack;
}

}  // namespace

NamedScope::NamedScope(const char* name, const char* file, std::int32_t line)
    : name_(name), file_(file), line_(line) {
  if (ScopeStack* stack = scopeStack()) stack->push_back(this);
}

NamedScope::~NamedScope() {
  if (tScopeStack != nullptr) tScopeStack->pop_back();
}

const ScopeStack* currentScopeStack() { return tScopeStack; }

}  // namespace avatarSystem::profiling
