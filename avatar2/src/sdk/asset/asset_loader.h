#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "sdk/http_request/network_stats.h"

namespace asset {
class IAssetManager;
}
namespace avatar::http_request {
class IManager;
}
namespace avatar::id {
class IAvatarIdProviding;
}
namespace avatar::task {
class ITaskSystem;
}

// The asset loader core: process-wide, running from the asset manager's construction
// to its destruction. Main thread only, unless an operation says otherwise.
namespace asset_loader {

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

LoadOutcome start(const kyxAvatar2InitializeInfo& init, avatar::http_request::IManager& http,
                  avatar::task::ITaskSystem& tasks, avatar::id::IAvatarIdProviding& ids,
                  asset::IAssetManager& assets);
void stop();
bool isRunning();

// The resource id of (uri, the settings' key fields): a new key takes the next id of the
// id provider; the same key answers the same id while the loader runs. Any thread.
std::int32_t resourceIdFor(std::string_view uri, const kyxAvatar2EntityLoadSettings& settings);

// Load and parse tasks made and not yet notified; 0 when not running.
std::int32_t getNumberOutstandingLoads();
// Waiters of loads in flight for the entity; 0 when not running or for entity 0.
std::int32_t getEntityPendingCount(std::int32_t entityId);

// Copies the HTTP manager's traffic figures into the loader's snapshot.
void updateNetworkStats();
// The snapshot; false, nothing written, when the loader is not running.
bool queryNetworkStats(avatar::http_request::NetworkStats& stats);

// Opens the zip file and adds it as an archive source; false when it cannot be opened
// or the loader is not running.
bool addZipSource(const std::string& path, const std::string& prefix);
// Closes and removes the archive source opened from path.
bool removeZipSource(const std::string& path);

}  // namespace asset_loader
