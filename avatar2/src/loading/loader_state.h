#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/avatar_id_provider.h"
#include "loading/load_callbacks.h"
#include "loading/load_key.h"
#include "loading/loader_events.h"
#include "loading/loaders/asset_loader_base.h"
#include "loading/loaders/asset_loader_cache.h"
#include "loading/parsers/parser_registry.h"
#include "core/events/event_declaration.h"
#include "loading/http/manager.h"
#include "core/tasks/task_system.h"

namespace asset {
class ItemCollection;
}

namespace loading {

class IAssetManager;

using LoaderList = std::vector<std::shared_ptr<loaders::AssetLoaderBase>>;

// Called on a worker after each successful parse task, and after a model parsed at once.
using ParseHook = std::function<void(std::string_view uri, asset::ItemCollection& collection, const LoadInfo& info)>;

// Everything the loader core keeps while it runs. Main thread only, except the
// members that have a mutex of their own and the parse hook, set before any load.
struct LoaderState {
  LoaderState(avatar::http::IManager& http, avatar::tasks::ITaskSystem& tasks, avatar::id::IAvatarIdProviding& ids,
              loading::IAssetManager& assets)
      : http(http), tasks(tasks), ids(ids), assets(assets) {}

  std::mutex resourceIdMutex;
  std::unordered_map<LoadKey, std::int32_t, LoadKeyHash> resourceIds;
  // The keys of names made up for one load, by their id, while their collection is held.
  std::unordered_map<std::int32_t, LoadKey> oneLoadKeys;
  LoaderList loaders;
  std::shared_ptr<const parsers::ParserRegistry> parsers;
  std::unordered_map<LoadKey, std::vector<LoadWaiter>, LoadKeyHash> loadsInFlight;
  std::int32_t outstandingLoads = 0;
  loaders::AssetLoaderBase* clientLoader = nullptr;
  std::shared_ptr<loaders::AssetLoaderCacheBase> cache;  // also in loaders; null without a cache folder
  std::mutex statsMutex;
  avatar::http::NetworkStats networkStats;

  avatar::http::IManager& http;
  avatar::tasks::ITaskSystem& tasks;
  avatar::id::IAvatarIdProviding& ids;
  loading::IAssetManager& assets;

  ::events::EventDeclaration loadStarted{"OnLoadStarted", kLoaderEventPayload};
  ::events::EventDeclaration loadFinished{"OnLoadFinished", kLoaderEventPayload};
  ::events::EventDeclaration uriLoadFinished{"OnUriLoadFinished", kLoaderEventPayload};
  ParseHook parseHook;
};

// Replaces a running state.
LoaderState& startState(avatar::http::IManager& http, avatar::tasks::ITaskSystem& tasks,
                        avatar::id::IAvatarIdProviding& ids, loading::IAssetManager& assets);
void stopState();
// Null while the loader does not run.
LoaderState* runningState();

}  // namespace loading
