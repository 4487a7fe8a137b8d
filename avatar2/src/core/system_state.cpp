#include "core/system_state.h"

#include <unistd.h>

#include "core/system_state_internal.h"
#include "platform/no_destructor.h"

namespace avatarSystem {

namespace detail {

SystemState& systemState() {
  // Never destroyed: the context a host never shut down stays whole while the process ends.
  static platform::NoDestructor<SystemState> state;
  return *state;
}

std::int32_t currentThreadId() {
  thread_local const std::int32_t id = static_cast<std::int32_t>(gettid());
  return id;
}

}  // namespace detail

using detail::systemState;

avatar::context::Context* getContext() { return systemState().context.get(); }
bool hasContext() { return getContext() != nullptr; }
bool isInitialized() { return systemState().initialized.load(); }
bool isShuttingDown() { return systemState().shuttingDown.load(); }
bool isMainThreadCheckDisabled() { return !systemState().mainThreadCheckEnabled.load(); }

bool isOnMainThread() {
  return isMainThreadCheckDisabled() || systemState().mainThread.load() == detail::currentThreadId();
}

}  // namespace avatarSystem
