/*
 * Fetches the context's two module declarations and sends a module's number through one of them,
 * registering it first where needed.
 */
#include "core/module_events.h"

#include "core/system_state.h"
#include "core/events/event_system.h"

namespace avatarSystem {

::events::EventDeclaration& moduleInitializedEvent() { return getContext()->events().onModuleInitialized; }

::events::EventDeclaration& moduleShutdownEvent() { return getContext()->events().onModuleShutdown; }

bool broadcastModuleEvent(::events::EventDeclaration& declaration, std::int32_t module) {
  if (!declaration.ensureRegistered()) return false;
  return declaration.send(declaration.newEvent(events::ModuleInfo{module}));
}

void announceModule(::events::EventDeclaration& declaration, Module module) {
  // The check comes first because sending needs a running event system; the broadcast's answer is
  // dropped here.
  if (::events::isEventSystemInitialized())
    broadcastModuleEvent(declaration, static_cast<std::int32_t>(module));
}

}  // namespace avatarSystem
