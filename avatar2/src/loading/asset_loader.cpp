/*
 * Takes load requests, decides whether they need work, and keeps the books on what is in flight. A
 * request by URI first needs a loader that accepts it, then is answered from the asset manager if
 * the collection is registered, then joins a load of the same key or starts one as a task. Loads
 * from memory skip the loaders and parse directly. All of it works on the one running LoaderState,
 * and each function has a harmless answer for when there is none. Resource ids and network
 * statistics are each guarded by their own mutex.
 */
#include "loading/asset_loader.h"

#include <algorithm>

#include "logger/logger.h"
#include "loading/asset_manager.h"
#include "loading/load_completion.h"
#include "loading/load_requests.h"
#include "loading/load_task.h"
#include "loading/loader_state.h"
#include "loading/parse_task.h"
#include "loading/loaders/asset_loader_zip.h"
#include "loading/loaders/uri_redaction.h"

namespace loading {

namespace lr = loading::load_request;

namespace {

// A loader with an empty scheme accepts every URI. Otherwise the URI must begin with the scheme
// exactly, including letter case.
bool schemeMatches(const loaders::AssetLoaderBase& loader, std::string_view uri) {
  const std::string scheme = loader.scheme();
  return scheme.empty() || uri.starts_with(scheme);
}

void submit(LoaderState& state, std::unique_ptr<avatar::tasks::Task> task) {
  (void)state.tasks.getExecutor().submit(std::move(task));
}

// Sends the answer through the task executor instead of calling back directly. A request without a
// callback submits nothing.
void deferCallback(LoaderState& state, std::string_view uri, std::shared_ptr<asset::ItemCollection> collection,
                   LoadCallback callback, const LoadInfo& info, std::int32_t priority) {
  if (!callback) return;
  submit(state, std::make_unique<DeferredCallbackTask>(std::string(uri), std::move(collection), std::move(callback),
                                                       info, priority));
}

std::string failureMessage(std::string_view uri, kyxAvatar2RequestId request) {
  return requestFailureText("failed URI: %s, request id: %d", uri, request);
}

// Joins the load of key in flight, or starts its entry; true when this waiter starts it.
bool joinLoad(LoaderState& state, const LoadKey& key, LoadWaiter waiter) {
  // The key joins URI and load settings, so the same URI with other settings is a separate load.
  // try_emplace leaves an existing waiter list untouched, and the new waiter is appended either
  // way.
  auto [entry, started] = state.loadsInFlight.try_emplace(key);
  entry->second.push_back(std::move(waiter));
  return started;
}

// A name made up for one load is never asked for again: its key stays only while the
// asset manager holds a collection under it, and goes with the sweep of that collection.
void keepOneLoadKeyWhileRegistered(LoaderState& state, std::string_view uri,
                                   const kyxAvatar2EntityLoadSettings& settings) {
  std::shared_ptr<asset::ItemCollection> registered;
  // Any failure of the lookup, a filter mismatch included, counts as not held.
  const bool held = state.assets.findCollection(uri, settings, registered).has_value();
  // Must run before the lock below, because resourceIdFor takes the same mutex. It may create the
  // id entry that the last branch then removes again.
  const std::int32_t id = resourceIdFor(uri, settings);
  std::lock_guard guard(state.resourceIdMutex);
  if (held)
    state.oneLoadKeys.insert_or_assign(id, LoadKey(uri, settings));
  else
    state.resourceIds.erase(LoadKey(uri, settings));
}

}  // namespace

// Loaders are shut down while the state that owns the list still exists; stopState comes after.
void stop() {
  if (LoaderState* state = runningState()) {
    for (const auto& loader : state->loaders) loader->shutdown();
  }
  stopState();
}

bool isRunning() { return runningState() != nullptr; }

// An error return does not always come with a callback: an unloadable URI gets both, while a
// filter mismatch or a stopped loader gives only the error.
LoadOutcome loadAsset(std::string_view name, std::string_view uri, LoadCallback callback, const LoadInfo& info,
                      std::int32_t priority, const asset::specification::IManifest* manifest) {
  LoaderState* state = runningState();
  if (state == nullptr) return std::unexpected(NoLoader);
  bool schemeMatched = false;
  bool loadable = false;
  // Remembers a scheme match separately from a usable loader. The two flags tell a URI nobody
  // recognises (InvalidUri, NoLoader) from one that a loader recognises but cannot load
  // (AssetNotFound, NotLoadable).
  for (const auto& loader : state->loaders) {
    if (!schemeMatches(*loader, uri)) continue;
    schemeMatched = true;
    if (loader->canLoad(uri) != 0) {
      loadable = true;
      break;
    }
  }
  if (!loadable) {
    lr::fail(info.requestId,
             schemeMatched ? lr::LoadRequestFailureReason::AssetNotFound : lr::LoadRequestFailureReason::InvalidUri,
             failureMessage(uri, info.requestId), 0);
    deferCallback(*state, uri, nullptr, std::move(callback), info, priority);
    return std::unexpected(schemeMatched ? NotLoadable : NoLoader);
  }
  std::shared_ptr<asset::ItemCollection> loaded;
  // Error 0 means that no collection is registered, which is the normal way on to a new load. Any
  // other error stops the request.
  if (const loading::ManagerResult found = state->assets.findCollection(uri, info.loadSettings, loaded);
      !found && found.error() != 0) {
    lr::fail(info.requestId, lr::LoadRequestFailureReason::MismatchedLoadFilters, failureMessage(uri, info.requestId),
             0);
    return std::unexpected(FilterMismatch);
  }
  if (loaded) {
    deferCallback(*state, uri, std::move(loaded), std::move(callback), info, priority);
    return {};
  }
  const LoadKey key(uri, info.loadSettings);
  // A request that joins is finished here, so its name, priority and manifest have no effect; the
  // load runs with those of the request that started it.
  if (!joinLoad(*state, key, {std::move(callback), info})) return {};
  submit(*state, std::make_unique<LoadTask>(*state, std::string(name), std::string(uri), state->loaders,
                                            onLoadCompleted, priority, info, manifest));
  return {};
}

// The URI doubles as the name, and the fixed entity callback and priority are filled in.
LoadOutcome loadUri(const LoadInfo& info, std::string_view uri, const asset::specification::IManifest* manifest) {
  return loadAsset(uri, uri, onEntityUriLoaded, info, kEntityLoadPriority, manifest);
}

// Registers its waiter before parsing, so the entry exists when the parse completes. It parses
// even if a load of this key was already in flight.
void loadMemory(const LoadInfo& info, std::string_view uri, const std::uint8_t* data, std::size_t size) {
  LoaderState* state = runningState();
  if (state == nullptr) return;
  (void)joinLoad(*state, LoadKey(uri, info.loadSettings), {onEntityMemoryLoaded, info});
  parseNow(uri, data, size, info);
}

// As loadMemory, but starting from a model that is already parsed, so only the later stage runs.
void loadGltfModel(const LoadInfo& info, std::string_view uri, const gltf::Model* model) {
  LoaderState* state = runningState();
  if (state == nullptr) return;
  (void)joinLoad(*state, LoadKey(uri, info.loadSettings), {onEntityMemoryLoaded, info});
  parseModelNow(uri, model, info);
}

LoadOutcome loadFromMemorySync(std::string_view, std::string_view uri, const std::uint8_t* data, std::size_t size,
                               LoadCallback callback, const LoadInfo& info) {
  LoaderState* state = runningState();
  // The parser is chosen by the URI's name, so data under a name no parser recognises is refused
  // before anything is registered.
  if (state == nullptr || !state->parsers || !state->parsers->chooseParserByName(uri)) return std::unexpected(NoLoader);
  std::shared_ptr<asset::ItemCollection> loaded;
  if (const loading::ManagerResult found = state->assets.findCollection(uri, info.loadSettings, loaded);
      !found && found.error() != 0) {
    return std::unexpected(ManagerError);
  }
  // Unlike loadAsset, this calls back at once, within the call.
  if (loaded) {
    if (callback) callback(uri, std::move(loaded), info);
    return {};
  }
  // Only the request that starts the entry parses its data. If the key is already in flight, the
  // bytes passed in are not used and the callback waits for that load.
  if (joinLoad(*state, LoadKey(uri, info.loadSettings), {std::move(callback), info})) {
    parseNow(uri, data, size, info);
    keepOneLoadKeyWhileRegistered(*state, uri, info.loadSettings);
  }
  return {};
}

// Neither looks for a registered collection nor joins a load, so each served call submits its own
// task. Only the scheme is tested here, not canLoad.
bool loadRaw(std::string_view name, std::string_view uri, RawLoadCallback callback, std::int32_t priority,
             const asset::specification::IManifest* manifest) {
  LoaderState* state = runningState();
  const LoadInfo info;
  const bool served = state != nullptr && std::any_of(state->loaders.begin(), state->loaders.end(),
                                                      [&](const auto& loader) { return schemeMatches(*loader, uri); });
  if (!served) {
    KYX_LOG(logger::Level::Warn, "Could not find loader for %s", avatar::redactUri(uri).c_str());
    // The refusal is reported inside this call, with no data and both flags false, before false is
    // returned.
    if (callback) callback(name, uri, nullptr, false, false, info, 0);
    return false;
  }
  submit(*state, std::make_unique<LoadTask>(*state, std::string(name), std::string(uri), state->loaders,
                                            std::move(callback), priority, info, manifest));
  return true;
}

void setParseHook(ParseHook hook) {
  if (LoaderState* state = runningState()) state->parseHook = std::move(hook);
}

// Gives the same id for the same URI and settings until the key is forgotten. Without a running
// loader the answer is 0.
std::int32_t resourceIdFor(std::string_view uri, const kyxAvatar2EntityLoadSettings& settings) {
  LoaderState* state = runningState();
  if (state == nullptr) return 0;
  std::lock_guard guard(state->resourceIdMutex);
  const auto [entry, added] = state->resourceIds.try_emplace(LoadKey(uri, settings), 0);
  // The entry starts at 0 and gets its number under the same lock, so no other caller of this
  // function sees the 0.
  if (added) entry->second = static_cast<std::int32_t>(state->ids.nextId());
  return entry->second;
}

// Acts only on ids recorded in oneLoadKeys; the id of an ordinary load is not found there and
// stays.
void forgetOneLoadResourceId(std::int32_t resourceId) {
  LoaderState* state = runningState();
  if (state == nullptr) return;
  std::lock_guard guard(state->resourceIdMutex);
  const auto made = state->oneLoadKeys.find(resourceId);
  if (made == state->oneLoadKeys.end()) return;
  // The order matters: made->second is the key for this erase and is gone once the next line
  // removes its entry.
  state->resourceIds.erase(made->second);
  state->oneLoadKeys.erase(made);
}

std::int32_t getNumberOutstandingLoads() {
  const LoaderState* state = runningState();
  return state != nullptr ? state->outstandingLoads : 0;
}

// Counts waiters, not loads: two requests of one entity on the same key count as 2. Entity 0 is
// answered with 0 without a search.
std::int32_t getEntityPendingCount(std::int32_t entityId) {
  const LoaderState* state = runningState();
  if (state == nullptr || entityId == 0) return 0;
  std::int32_t count = 0;
  for (const auto& [key, waiters] : state->loadsInFlight) {
    count += static_cast<std::int32_t>(
        std::count_if(waiters.begin(), waiters.end(), [&](const LoadWaiter& w) { return w.info.entityId == entityId; }));
  }
  return count;
}

void updateNetworkStats() {
  LoaderState* state = runningState();
  if (state == nullptr) return;
  // Fetched before the lock is taken, so the mutex is held only for the copy.
  const avatar::http::NetworkStats stats = state->http.stats();
  std::lock_guard guard(state->statsMutex);
  state->networkStats = stats;
}

// Returns the figures of the last updateNetworkStats, not live ones. On false, stats is left as it
// was.
bool queryNetworkStats(avatar::http::NetworkStats& stats) {
  LoaderState* state = runningState();
  if (state == nullptr) return false;
  std::lock_guard guard(state->statsMutex);
  stats = state->networkStats;
  return true;
}

bool addZipSource(const std::string& path, const std::string& prefix) {
  LoaderState* state = runningState();
  if (state == nullptr) return false;
  std::shared_ptr<loaders::AssetLoaderZip> source = loaders::openZipSource(path, prefix, true, state->clientLoader);
  if (!source) {
    KYX_LOG(logger::Level::Critical, "Could not load %s as zip source", avatar::redactUri(path).c_str());
    return false;
  }
  // Placed in front, so loadAsset asks the newest zip source before all earlier loaders.
  state->loaders.insert(state->loaders.begin(), std::move(source));
  KYX_LOG(logger::Level::Info, "Added %s as zip source", path.c_str());
  return true;
}

// Removes the first match only. As new sources go in front, the latest of two added for one path
// is removed and the older one takes over.
bool removeZipSource(const std::string& path) {
  LoaderState* state = runningState();
  if (state == nullptr) return false;
  const auto found = std::find_if(state->loaders.begin(), state->loaders.end(), [&](const auto& loader) {
    const auto* zip = dynamic_cast<const loaders::AssetLoaderZip*>(loader.get());
    return zip != nullptr && zip->isSourceFor(path);
  });
  if (found == state->loaders.end()) return false;
  state->loaders.erase(found);
  KYX_LOG(logger::Level::Info, "Removed %s as zip source", path.c_str());
  return true;
}

}  // namespace loading
