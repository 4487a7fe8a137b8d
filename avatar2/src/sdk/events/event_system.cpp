/*
 * Owns the process-wide event objects and hands out raw pointers to them, which are valid only
 * until the next shutdown or restart. Each start builds a fresh set and raises the generation, by
 * which event declarations notice that their cached ids are stale.
 */
#include "sdk/events/event_system.h"

#include <atomic>
#include <mutex>

#include "logger/logger.h"

namespace events {

namespace {

struct Globals {
  // Declared first, because both registries copy this pointer while they are constructed. Sharing
  // the table gives a name the same id in both, though each keeps its own registrations.
  std::shared_ptr<StringTable> names = std::make_shared<StringTable>();
  EventRegistry registry{names};
  EventRegistry definedRegistry{names};
  EventBroadcaster mainBroadcaster;
  EventBroadcaster hostBroadcaster;
};

std::unique_ptr<Globals> globals;
std::atomic<bool> initialized{false};
// Not reset by a shutdown: the first start makes it 1, a restart 2.
std::atomic<std::uint64_t> generation{0};

}  // namespace

void initializeEventSystem() {
  if (globals) shutdownEventSystem();
  globals = std::make_unique<Globals>();
  ++generation;
  // Set last, so whoever sees true also finds the new objects and generation.
  initialized = true;
}

void shutdownEventSystem() {
  // Cleared before the broadcasters are destroyed and their sinks told to leave.
  initialized = false;
  globals.reset();
}

bool isEventSystemInitialized() { return initialized; }
std::uint64_t eventSystemGeneration() { return generation; }

avatar::updateable::UpdateResult update(float) { return {}; }

StringTable* getStringTable() { return globals ? globals->names.get() : nullptr; }
EventRegistry* getEventRegistry() { return globals ? &globals->registry : nullptr; }
EventRegistry* getDefinedEventRegistry() { return globals ? &globals->definedRegistry : nullptr; }
EventBroadcaster* getMainBroadcaster() { return globals ? &globals->mainBroadcaster : nullptr; }
EventBroadcaster* getHostBroadcaster() { return globals ? &globals->hostBroadcaster : nullptr; }

bool dispatchEvent(EventBroadcaster& broadcaster, const Event& event) {
  if (event.id == 0) return false;
  return broadcaster.dispatch(event);
}

bool EventSystem::registerEvent(EventId id, dyno::SystemTypeId payloadType) {
  if (!isEventSystemInitialized()) {
    KYX_LOG(logger::Level::Critical, "registerEvent is called while the event system is not initialized");
    return false;
  }
  return globals->registry.registerEvent(id, payloadType);
}

}  // namespace events
