#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/avatar_id_provider.h"
#include "sdk/asset/load_callbacks.h"
#include "sdk/asset/load_key.h"
#include "sdk/asset/zip_sources.h"
#include "sdk/http_request/manager.h"
#include "task_system/task_system.h"

namespace asset {
class IAssetManager;
}

namespace asset_loader {

// Everything the loader core keeps while it runs. Main thread only, except the two
// members with a mutex of their own.
struct LoaderState {
  LoaderState(avatar::http_request::IManager& http, avatar::task::ITaskSystem& tasks,
              avatar::id::IAvatarIdProviding& ids, asset::IAssetManager& assets)
      : http(http), tasks(tasks), ids(ids), assets(assets) {}

  std::mutex resourceIdMutex;
  std::unordered_map<LoadKey, std::int32_t, LoadKeyHash> resourceIds;
  std::unordered_map<LoadKey, std::vector<LoadWaiter>, LoadKeyHash> loadsInFlight;
  std::int32_t outstandingLoads = 0;
  ZipSources zipSources;
  std::mutex statsMutex;
  avatar::http_request::NetworkStats networkStats;

  avatar::http_request::IManager& http;
  avatar::task::ITaskSystem& tasks;
  avatar::id::IAvatarIdProviding& ids;
  asset::IAssetManager& assets;
};

// Replaces a running state.
LoaderState& startState(avatar::http_request::IManager& http, avatar::task::ITaskSystem& tasks,
                        avatar::id::IAvatarIdProviding& ids, asset::IAssetManager& assets);
void stopState();
// Null while the loader does not run.
LoaderState* runningState();

}  // namespace asset_loader
