#include "profiling/named_scope.h"

namespace avatarSystem::profiling {
namespace {

// A plain pointer: a thread that opens a scope registers no clean-up for its exit, which
// would keep the library mapped after the host unloads it. Opening a scope allocates
// nothing.
constinit thread_local const NamedScope* tInnermost = nullptr;

}  // namespace

NamedScope::NamedScope(const char* name, const char* file, std::int32_t line)
    : name_(name), file_(file), line_(line), outer_(tInnermost) {
  tInnermost = this;
}

NamedScope::~NamedScope() { tInnermost = outer_; }

const NamedScope* innermostScope() { return tInnermost; }

}  // namespace avatarSystem::profiling
