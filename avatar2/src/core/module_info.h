#pragma once

#include <cstdint>

#include "core/events/event.h"

namespace avatarSystem::events {

// Payload of "OnModuleInitialized" and "OnModuleShutdown".
struct ModuleInfo {
  std::int32_t module;
};

inline constexpr dyno::SystemTypeId kModuleInfoPayload =
    ::events::cppPayloadTypeId(::events::CppPayloadType::ModuleInfo);

}  // namespace avatarSystem::events
