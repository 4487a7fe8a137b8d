#pragma once

#include <cstdint>

#include "core/module_info.h"
#include "core/events/event_declaration.h"

namespace avatarSystem {

// Module numbers of the facet bridges.
enum class Module : std::int32_t {
  Jansson = 0,
  Memory = 1,
  EventSystem = 2,
  Profiling = 3,
  Logger = 4,
  Dyno = 10,
  Object = 17,
  Entity = 18,
};

// The context's declarations; only while a context exists.
::events::EventDeclaration& moduleInitializedEvent();
::events::EventDeclaration& moduleShutdownEvent();

// Registers the event on first use and sends it with the module number; answers whether it was sent.
bool broadcastModuleEvent(::events::EventDeclaration& declaration, std::int32_t module);

// A bridge's announcement of its start or end, skipped while the event system does not run.
void announceModule(::events::EventDeclaration& declaration, Module module);

}  // namespace avatarSystem
