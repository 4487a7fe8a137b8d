#include "core/bridges.h"

#include "core/module_events.h"
#include "dyno/domain.h"
#include "object_management/object.h"
#include "sdk/events/event_system.h"

namespace avatarSystem {

Dyno_facetBridge::Dyno_facetBridge() : initialized_(dyno::Domain::initializeWithDefaults()) {
  announceModule(moduleInitializedEvent(), Module::Dyno);
}

Dyno_facetBridge::~Dyno_facetBridge() {
  if (initialized_) dyno::Domain::shutdown();
  announceModule(moduleShutdownEvent(), Module::Dyno);
}

namespace events {
EventSystem_facetBridge::EventSystem_facetBridge() {
  ::events::initializeEventSystem();
  announceModule(moduleInitializedEvent(), Module::EventSystem);
}

EventSystem_facetBridge::~EventSystem_facetBridge() {
  ::events::shutdownEventSystem();
  announceModule(moduleShutdownEvent(), Module::EventSystem);
}
}  // namespace events

namespace profiling {
Profiling_facetBridge::Profiling_facetBridge() { announceModule(moduleInitializedEvent(), Module::Profiling); }
Profiling_facetBridge::~Profiling_facetBridge() { announceModule(moduleShutdownEvent(), Module::Profiling); }
}  // namespace profiling

}  // namespace avatarSystem

namespace object {
Object_facetBridge::Object_facetBridge() {
  initializeObjectRegistry();
  avatarSystem::announceModule(avatarSystem::moduleInitializedEvent(), avatarSystem::Module::Object);
}

Object_facetBridge::~Object_facetBridge() {
  shutdownObjectRegistry();
  avatarSystem::announceModule(avatarSystem::moduleShutdownEvent(), avatarSystem::Module::Object);
}
}  // namespace object
