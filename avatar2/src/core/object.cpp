#include "core/object.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>
#include <vector>

#include "platform/no_destructor.h"
#include "core/profiling/source_log.h"

namespace object {
namespace {

constexpr const char* kSource = "Object";

// Objects are made and destroyed on the main thread; the lip-sync feed tests liveness
// from the audio thread, so the list is read under a shared lock.
// Every frame asks for the liveness of each avatar's objects: the set answers without a
// walk over all the others.
struct Registry {
  bool on = false;
  std::vector<Object*> live;  // creation order, newest last
  std::unordered_set<const void*> index;  // the same objects
  std::shared_mutex mutex;
  // Counts the times the set lost members, raised under the lock before they leave: an
  // object found alive stays alive until the count moves.
  std::atomic<std::uint64_t> departures{0};
};

Registry& registry() {
  static platform::NoDestructor<Registry> instance;
  return *instance;
}

// The last object this thread found alive, and the departures count it was found at: a
// frame asks about the same avatar several times in a row, and so answers without the lock.
struct LastFound {
  const void* pointer = nullptr;
  std::uint64_t departures = 0;
};
constinit thread_local LastFound tLastFound;

}  // namespace

Object::Object() {
  Registry& state = registry();
  const std::lock_guard lock(state.mutex);
  if (!state.on) return;
  state.live.push_back(this);
  state.index.insert(this);
}

Object::~Object() {
  Registry& state = registry();
  const std::lock_guard lock(state.mutex);
  if (!state.on) return;
  const auto indexed = state.index.find(this);
  if (indexed == state.index.end()) return;
  state.departures.fetch_add(1, std::memory_order_release);
  state.index.erase(indexed);
  // Searched from the newest: objects mostly go in the reverse order of their making.
  if (auto listed = std::find(state.live.rbegin(), state.live.rend(), this); listed != state.live.rend())
    state.live.erase(std::next(listed).base());
}

bool Object::isAlive(const void* pointer) {
  if (pointer == nullptr) return false;
  Registry& state = registry();
  LastFound& last = tLastFound;
  const std::uint64_t departures = state.departures.load(std::memory_order_acquire);
  if (pointer == last.pointer && departures == last.departures) return true;
  const std::shared_lock lock(state.mutex);
  if (!state.on || !state.index.contains(pointer)) return false;
  last = {pointer, state.departures.load(std::memory_order_relaxed)};
  return true;
}

int initializeObjectRegistry() {
  Registry& state = registry();
  const std::lock_guard lock(state.mutex);
  state.departures.fetch_add(1, std::memory_order_release);
  std::vector<Object*>().swap(state.live);
  std::unordered_set<const void*>().swap(state.index);
  state.on = true;
  return 0;
}

int shutdownObjectRegistry() {
  Registry& state = registry();
  const std::lock_guard lock(state.mutex);
  if (state.on) {
    state.departures.fetch_add(1, std::memory_order_release);
    std::vector<Object*>().swap(state.live);
    std::unordered_set<const void*>().swap(state.index);
    state.on = false;
  }
  return 0;
}

void destroyLeftoverObjects() {
  Registry& state = registry();
  const auto newest = [&state]() -> Object* {
    const std::shared_lock lock(state.mutex);
    return state.on && !state.live.empty() ? state.live.back() : nullptr;
  };
  {
    const std::shared_lock lock(state.mutex);
    if (!state.on || state.live.empty()) return;
    KYX_LOG_AS(logger::Level::Warn, kSource, "There were %d object(s) leftover at shutdown.  Destroying them.",
               static_cast<int>(state.live.size()));
  }
  while (Object* object = newest()) delete object;
}

}  // namespace object
