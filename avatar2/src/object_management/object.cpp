#include "object_management/object.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/no_destructor.h"
#include "profiling/source_log.h"

namespace object {
namespace {

constexpr const char* kSource = "Object";

// Objects are made and destroyed on the main thread; the lip-sync feed tests liveness
// from the audio thread, so the list is read under a shared lock.
struct Registry {
  bool on = false;
  std::vector<Object*> live;  // creation order, newest last
  std::shared_mutex mutex;
};

Registry& registry() {
  static platform::NoDestructor<Registry> instance;
  return *instance;
}

}  // namespace

Object::Object() {
  Registry& state = registry();
  const std::lock_guard lock(state.mutex);
  if (state.on) state.live.push_back(this);
}

Object::~Object() {
  Registry& state = registry();
  const std::lock_guard lock(state.mutex);
  if (!state.on) return;
  if (auto listed = std::find(state.live.begin(), state.live.end(), this); listed != state.live.end())
    state.live.erase(listed);
}

bool Object::isAlive(const void* pointer) {
  Registry& state = registry();
  const std::shared_lock lock(state.mutex);
  return state.on && pointer != nullptr &&
         std::find(state.live.begin(), state.live.end(), pointer) != state.live.end();
}

int initializeObjectRegistry() {
  Registry& state = registry();
  const std::lock_guard lock(state.mutex);
  std::vector<Object*>().swap(state.live);
  state.on = true;
  return 0;
}

int shutdownObjectRegistry() {
  Registry& state = registry();
  const std::lock_guard lock(state.mutex);
  if (state.on) {
    std::vector<Object*>().swap(state.live);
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
