#include "object_management/object.h"

#include <algorithm>
#include <vector>

#include "profiling/source_log.h"

namespace object {
namespace {

constexpr const char* kSource = "Object";

struct Registry {
  bool on = false;
  std::vector<Object*> live;  // creation order, newest last
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

Object::Object() {
  if (registry().on) registry().live.push_back(this);
}

Object::~Object() {
  Registry& state = registry();
  if (!state.on) return;
  if (auto listed = std::find(state.live.begin(), state.live.end(), this); listed != state.live.end())
    state.live.erase(listed);
}

bool Object::isAlive(const void* pointer) {
  const Registry& state = registry();
  return state.on && pointer != nullptr &&
         std::find(state.live.begin(), state.live.end(), pointer) != state.live.end();
}

int initializeObjectRegistry() {
  Registry& state = registry();
  std::vector<Object*>().swap(state.live);
  state.on = true;
  return 0;
}

int shutdownObjectRegistry() {
  Registry& state = registry();
  if (state.on) {
    std::vector<Object*>().swap(state.live);
    state.on = false;
  }
  return 0;
}

void destroyLeftoverObjects() {
  Registry& state = registry();
  if (!state.on || state.live.empty()) return;
  KYX_LOG_AS(logger::Level::Warn, kSource, "There were %d object(s) leftover at shutdown.  Destroying them.",
             static_cast<int>(state.live.size()));
  while (!state.live.empty()) delete state.live.back();
}

}  // namespace object
