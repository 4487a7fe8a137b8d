#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/context.h"

// The state behind system_state.h, written only by start-up and shut-down.
namespace avatarSystem::detail {

struct SystemState {
  std::atomic<std::int32_t> pending{0};
  std::atomic<bool> initialized{false};
  std::atomic<bool> shuttingDown{false};
  std::atomic<bool> mainThreadCheckEnabled{false};
  std::atomic<std::int32_t> mainThread{0};
  std::unique_ptr<avatar::context::Context> context;
};

SystemState& systemState();

// The operating system's id of the calling thread.
std::int32_t currentThreadId();

}  // namespace avatarSystem::detail
