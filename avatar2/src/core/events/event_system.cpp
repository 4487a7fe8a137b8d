/*
 * Holds the objects the event system shares and routes the free functions to them. Start-up
 * allocates them as one block and shut-down deletes it; without the block, the getters answer
 * null, sends and subscriptions false, and newEvent the empty event. Sent events pass through the
 * dispatcher queue to the main broadcaster, while experimental subscriptions sit on a broadcaster
 * of their own. globals is a plain pointer without a lock, so start-up and shut-down must not run
 * alongside other calls.
 */
#include "core/events/event_system.h"

#include <atomic>
#include <unordered_map>
#include <utility>
#include <vector>

#include "logger/logger.h"
#include "core/events/payload_blocks.h"

namespace events {

namespace {

using ExperimentalSinks = std::unordered_map<EventId, std::vector<std::shared_ptr<EventSink>>, EventIdHash>;

// Made by the start-up and destroyed by the shut-down, never at exit: a process that
// ends with the event system running leaves it whole for the threads still using it.
// Members are destroyed in reverse order: the experimental subscriptions leave the
// experimental broadcaster while it still exists, and the string table goes last.
struct Globals {
  std::shared_ptr<StringTable> names = std::make_shared<StringTable>();
  EventRegistry registry{names};
  DeferredEventQueue dispatcher;
  EventBroadcaster mainBroadcaster;
  // Built on the same string table as registry, so a name has one id in both, while each keeps its
  // own payload type for it.
  EventRegistry definedRegistry{names};
  EventBroadcaster experimentalBroadcaster;
  std::unordered_map<const void*, ExperimentalSinks> experimental;
};

// constinit sets the null before any dynamic initializer runs, so a getter called that early finds
// no system rather than garbage.
constinit Globals* globals = nullptr;
std::atomic<bool> initialized{false};
// Reads 1 after the first start-up and 2 after a restart, which tells a holder of cached ids that
// they came from an earlier string table.
std::atomic<std::uint64_t> generation{0};

}  // namespace

void initializeEventSystem() {
  // A second start-up is a full restart: earlier registrations and subscriptions are gone
  // afterwards.
  if (globals) shutdownEventSystem();
  globals = new Globals();
  openPayloadBlocks();
  ++generation;
  // Raised last, so a true answer comes only after the globals and the payload blocks are set up.
  initialized = true;
}

void shutdownEventSystem() {
  initialized = false;
  // globals is already null while the destructors run, so code they reach through the getters sees
  // no system instead of a half-destroyed one.
  delete std::exchange(globals, nullptr);
  closePayloadBlocks();
}

bool isEventSystemInitialized() { return initialized; }
std::uint64_t eventSystemGeneration() { return generation; }

avatar::updateable::UpdateResult update(float) { return {}; }

StringTable* getStringTable() { return globals ? globals->names.get() : nullptr; }
// A holder of this pointer keeps the string table, and the names its ids point at, alive past
// shut-down.
std::shared_ptr<StringTable> getSharedStringTable() { return globals ? globals->names : nullptr; }
EventRegistry* getEventRegistry() { return globals ? &globals->registry : nullptr; }
EventRegistry* getDefinedEventRegistry() { return globals ? &globals->definedRegistry : nullptr; }
EventBroadcaster* getMainBroadcaster() { return globals ? &globals->mainBroadcaster : nullptr; }
EventBroadcaster* getExperimentalBroadcaster() { return globals ? &globals->experimentalBroadcaster : nullptr; }
DeferredEventQueue* getSecondQueue() { return nullptr; }

std::string eventName(EventId id) {
  const StringTable* names = getStringTable();
  // The id is read as an address only after the table vouches for it; otherwise its decimal digits
  // are returned, so an unissued 42 gives "42".
  if (id != 0 && names != nullptr && names->isValidId(id) != 0) return *reinterpret_cast<const std::string*>(id);
  return std::to_string(id);
}

Event newEvent(EventId id) {
  if (!globals) return Event();
  return globals->registry.newEvent(id);
}

bool sendEvent(const Event& event) {
  if (!globals) return false;
  return dispatchEvent(globals->dispatcher, globals->mainBroadcaster, event);
}

bool dispatchEvent(DeferredEventQueue& queue, EventBroadcaster& broadcaster, const Event& event) {
  return queue.dispatch(broadcaster, event);
}

bool subscribe(EventId id, EventSink* sink) { return globals && globals->mainBroadcaster.subscribe(id, sink); }
bool unsubscribe(EventId id, EventSink* sink) { return globals && globals->mainBroadcaster.unsubscribe(id, sink); }

bool subscribeExperimental(EventId id, const void* owner, std::shared_ptr<EventSink> sink) {
  if (!globals || !sink) return false;
  EventSink* raw = sink.get();
  // The sink is recorded before the broadcaster gets the raw pointer, so it is already owned when
  // it can first be called.
  globals->experimental[owner][id].push_back(std::move(sink));
  return globals->experimentalBroadcaster.subscribe(id, raw);
}

bool unsubscribeExperimental(EventId id, const void* owner) {
  if (!globals) return false;
  auto ownerEntry = globals->experimental.find(owner);
  if (ownerEntry == globals->experimental.end()) return false;
  auto list = ownerEntry->second.find(id);
  if (list == ownerEntry->second.end() || list->second.empty()) return false;
  // Holding the sinks in a local keeps them alive until the broadcaster has been told about each;
  // they are freed on return.
  const std::vector<std::shared_ptr<EventSink>> sinks = std::move(list->second);
  ownerEntry->second.erase(list);
  bool result = false;
  for (const auto& sink : sinks) result = globals->experimentalBroadcaster.unsubscribe(id, sink.get());
  return result;
}

EventId EventSystem::registerEvent(std::string_view name, dyno::SystemTypeId payloadType) {
  if (!isEventSystemInitialized() || !globals) {
    KYX_LOG(logger::Level::Critical, "registerEvent is called while the event system is not initialized");
    return 0;
  }
  EventRegistry& registry = globals->registry;
  const EventId id = registry.getEventId(name);
  if (id == 0) return 0;
  // Repeating a registration with the same type returns the same id; a different type keeps the
  // first registration and gives 0. The name stays interned even then.
  if (registry.isRegisteredWithPayload(id, payloadType) || registry.registerEvent(id, payloadType)) return id;
  KYX_LOG(logger::Level::Critical,
          "registerEvent called with incompatible payloadId (%llu), while (%llu) is already registered",
          payloadNumber(payloadType), payloadNumber(registry.getPayloadTypeId(id)));
  return 0;
}

}  // namespace events
