#pragma once

#include <cstdint>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "loading/load_callbacks.h"
#include "loading/http/network_stats.h"

namespace loading {
class IAssetManager;
}
namespace avatar::http {
class IManager;
}
namespace avatar::id {
class IAvatarIdProviding;
}
namespace asset::specification {
class IManifest;
}
namespace gltf {
class Model;
}
namespace avatar::tasks {
class ITaskSystem;
}

// The asset loader core: process-wide, running from the asset manager's construction
// to its destruction. Main thread only, unless an operation says otherwise.
namespace loading {

// The errors of the load entry points.
enum LoadError : std::int32_t {
  NotLoadable = 0,         // a loader's scheme matched, no loader can load the URI
  NoLoader = 1,            // no loader's scheme matches (memory loads: no parser)
  FilterMismatch = 2,      // the asset manager reported a load-filter mismatch
  BadFileCallbacks = 3,    // the start-up record's file callbacks are incomplete
  ManagerError = 4,        // the asset manager reported an error during a memory load
  Exists = 5,
};
using LoadOutcome = std::expected<void, std::int32_t>;

// Builds the loader list (built-in archive, client callbacks, files, the default
// archive) and the parsers. Incomplete file callbacks answer BadFileCallbacks, after
// everything but the client loader was built.
LoadOutcome start(const kyxAvatar2InitializeInfo& init, avatar::http::IManager& http, avatar::tasks::ITaskSystem& tasks,
                  avatar::id::IAvatarIdProviding& ids, loading::IAssetManager& assets);
// Shuts every loader down, then drops the state.
void stop();
bool isRunning();

// Task priorities of the loads.
inline constexpr std::int32_t kEntityLoadPriority = 1;
inline constexpr std::int32_t kManifestLoadPriority = 2;

// Loads uri (name is what the load is asked under) unless a collection of it is loaded
// already; equal loads share one fetch and one parse. The callback always runs once, on
// the main thread during a later update, also when the load cannot start.
LoadOutcome loadAsset(std::string_view name, std::string_view uri, LoadCallback callback, const LoadInfo& info,
                      std::int32_t priority, const asset::specification::IManifest* manifest);
// The entity load of a URI; the collection reaches the entity.
LoadOutcome loadUri(const LoadInfo& info, std::string_view uri, const asset::specification::IManifest* manifest);
// Parses the caller's bytes at once, under uri, for the entity.
void loadMemory(const LoadInfo& info, std::string_view uri, const std::uint8_t* data, std::size_t size);
// The same for a glTF model the host parsed; read during the call only.
void loadGltfModel(const LoadInfo& info, std::string_view uri, const gltf::Model* model);
// Parses at once on the calling thread and calls back at once when the collection is
// loaded already; NoLoader when no parser serves uri (the callback is not called then).
// The uri is a name made up for this one load: its resource id is forgotten when its
// collection is swept (forgetOneLoadResourceId), or at once when it registered none.
LoadOutcome loadFromMemorySync(std::string_view name, std::string_view uri, const std::uint8_t* data,
                               std::size_t size, LoadCallback callback, const LoadInfo& info);
// Fetches the bytes without parsing; false, after calling back with no bytes, when no
// loader serves the scheme.
bool loadRaw(std::string_view name, std::string_view uri, RawLoadCallback callback, std::int32_t priority,
             const asset::specification::IManifest* manifest);

// The parse hook of the animation service: called with every collection parsed.
void setParseHook(std::function<void(std::string_view, asset::ItemCollection&, const LoadInfo&)> hook);

// The resource id of (uri, the settings' key fields): a new key takes the next id of the
// id provider; the same key answers the same id while the loader runs, but for the
// names of loadFromMemorySync. Any thread.
std::int32_t resourceIdFor(std::string_view uri, const kyxAvatar2EntityLoadSettings& settings);
// Forgets the key of the resource id when loadFromMemorySync made it up; any other key
// keeps its id. Called as the asset manager sweeps the id's collection.
void forgetOneLoadResourceId(std::int32_t resourceId);

// Load and parse tasks made and not yet notified; 0 when not running.
std::int32_t getNumberOutstandingLoads();
// Waiters of loads in flight for the entity; 0 when not running or for entity 0.
std::int32_t getEntityPendingCount(std::int32_t entityId);

// Copies the HTTP manager's traffic figures into the loader's snapshot.
void updateNetworkStats();
// The snapshot; false, nothing written, when the loader is not running.
bool queryNetworkStats(avatar::http::NetworkStats& stats);

// Opens the zip file and puts it in front of every loader; false when it cannot be
// opened or the loader is not running.
bool addZipSource(const std::string& path, const std::string& prefix);
// Removes the first archive source opened from exactly path.
bool removeZipSource(const std::string& path);

}  // namespace loading
