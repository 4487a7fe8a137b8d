#include "core/profiling/named_scope.h"

#include <type_traits>

namespace avatarSystem::profiling {
namespace {

static_assert(std::is_trivially_destructible_v<ScopeStack>, "a thread's scope stack needs no clean-up at its end");

constinit thread_local ScopeStack tScopeStack;
constinit thread_local bool tScopeStackUsed = false;

}  // namespace

NamedScope::NamedScope(const char* name, const char* file, std::int32_t line)
    : name_(name), file_(file), line_(line) {
  tScopeStackUsed = true;
  tScopeStack.push(this);
}

NamedScope::~NamedScope() { tScopeStack.pop(); }

const ScopeStack* currentScopeStack() { return tScopeStackUsed ? &tScopeStack : nullptr; }

}  // namespace avatarSystem::profiling
