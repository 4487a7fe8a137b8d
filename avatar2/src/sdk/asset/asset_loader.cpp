/*
 * Gives access to the single running loader state, which start creates from the given services and
 * stop ends. The other functions fetch that state on each call and answer zero or false, or do
 * nothing, when there is none. Resource ids and network statistics each have their own mutex.
 */
#include "sdk/asset/asset_loader.h"

#include "sdk/asset/loader_state.h"

namespace asset_loader {

LoadOutcome start(const kyxAvatar2InitializeInfo&, avatar::http_request::IManager& http,
                  avatar::task::ITaskSystem& tasks, avatar::id::IAvatarIdProviding& ids,
                  asset::IAssetManager& assets) {
  startState(http, tasks, ids, assets);
  return {};
}

void stop() { stopState(); }

bool isRunning() { return runningState() != nullptr; }

std::int32_t resourceIdFor(std::string_view uri, const kyxAvatar2EntityLoadSettings& settings) {
  LoaderState* state = runningState();
  if (state == nullptr) return 0;
  std::lock_guard guard(state->resourceIdMutex);
  // The 0 is a placeholder, replaced at once when the key is new. The lock spans both steps, so no
  // other caller of this function can see the 0. If the first call draws id 41, a repeat with the
  // same key returns 41 without drawing another.
  const auto [entry, added] = state->resourceIds.try_emplace(LoadKey(uri, settings), 0);
  if (added) entry->second = static_cast<std::int32_t>(state->ids.nextId());
  return entry->second;
}

std::int32_t getNumberOutstandingLoads() {
  const LoaderState* state = runningState();
  return state != nullptr ? state->outstandingLoads : 0;
}

std::int32_t getEntityPendingCount(std::int32_t entityId) {
  const LoaderState* state = runningState();
  if (state == nullptr || entityId == 0) return 0;
  std::int32_t count = 0;
  for (const auto& [key, waiters] : state->loadsInFlight) {
    // Counts waiters, not loads: an entity waiting twice on one key and once on another gives 3.
    for (const LoadWaiter& waiter : waiters) count += waiter.info.entityId == entityId ? 1 : 0;
  }
  return count;
}

void updateNetworkStats() {
  LoaderState* state = runningState();
  if (state == nullptr) return;
  // Fetched before the lock is taken, so readers of the snapshot wait only for the copy.
  const avatar::http_request::NetworkStats stats = state->http.stats();
  std::lock_guard guard(state->statsMutex);
  state->networkStats = stats;
}

// Hands out the snapshot stored by the last updateNetworkStats, not live figures; on false the
// argument is left unchanged.
bool queryNetworkStats(avatar::http_request::NetworkStats& stats) {
  LoaderState* state = runningState();
  if (state == nullptr) return false;
  std::lock_guard guard(state->statsMutex);
  stats = state->networkStats;
  return true;
}

bool addZipSource(const std::string& path, const std::string&) {
  LoaderState* state = runningState();
  return state != nullptr && state->zipSources.add(path);
}

bool removeZipSource(const std::string& path) {
  LoaderState* state = runningState();
  return state != nullptr && state->zipSources.remove(path);
}

}  // namespace asset_loader
