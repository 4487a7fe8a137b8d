#include "core/bridges.h"

#include "core/jansson_allocator.h"
#include "core/module_events.h"
#include "core/dyno/domain.h"
#include "core/memory/allocator.h"
#include "core/object.h"
#include "core/events/event_system.h"

namespace avatarSystem {

Jansson_facetBridge::Jansson_facetBridge() {
  jansson_allocator::install();
  announceModule(moduleInitializedEvent(), Module::Jansson);
}

Jansson_facetBridge::~Jansson_facetBridge() {
  jansson_allocator::uninstall();
  announceModule(moduleShutdownEvent(), Module::Jansson);
}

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

namespace mem {
Memory_facetBridge::Memory_facetBridge(kyxAvatar2AllocateCallback allocate, kyxAvatar2FreeCallback free,
                                       void* context, bool leakCheck) {
  setAllocator(allocate, free, context, leakCheck);
  avatarSystem::announceModule(avatarSystem::moduleInitializedEvent(), avatarSystem::Module::Memory);
}

Memory_facetBridge::~Memory_facetBridge() {
  avatarSystem::announceModule(avatarSystem::moduleShutdownEvent(), avatarSystem::Module::Memory);
}
}  // namespace mem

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
