#include "core/module_events.h"

#include "sdk/events/event_system.h"

namespace avatarSystem {

namespace {
constexpr auto kModuleInfoType = ::events::cppPayloadTypeId(::events::CppPayloadType::ModuleInfo);
}

::events::EventDeclaration& moduleInitializedEvent() {
  static ::events::EventDeclaration declaration("OnModuleInitialized", kModuleInfoType);
  return declaration;
}

::events::EventDeclaration& moduleShutdownEvent() {
  static ::events::EventDeclaration declaration("OnModuleShutdown", kModuleInfoType);
  return declaration;
}

bool broadcastModuleEvent(::events::EventDeclaration& declaration, std::int32_t module) {
  if (!declaration.ensureRegistered()) return false;
  return declaration.send(declaration.newEvent(events::ModuleInfo{module}));
}

void announceModule(::events::EventDeclaration& declaration, Module module) {
  if (::events::isEventSystemInitialized())
    broadcastModuleEvent(declaration, static_cast<std::int32_t>(module));
}

}  // namespace avatarSystem
