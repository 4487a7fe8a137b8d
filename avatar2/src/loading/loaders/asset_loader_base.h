#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace loading::loaders {

// What a load task passes a loader for one fetch: the network loaders' transfer limits
// (taken from the load settings) and the name the disk cache stores the bytes under.
struct LoadOptions {
  std::uint32_t timeoutMs = 0;  // 0: no limit
  std::uint32_t lowSpeedTimeSeconds = 30;
  std::uint32_t lowSpeedLimitBytesPerSecond = 60;
  std::string cacheKey;  // empty: the cache names the file after the URI
};

// The answer of one fetch.
struct LoadResult {
  static constexpr std::int32_t kNotDelivered = 0;  // the load task tries the next loader
  static constexpr std::int32_t kDelivered = 1;
  static constexpr std::int32_t kInFlight = 2;  // a network transfer runs: ask again
  static constexpr std::int32_t kFailed = 3;    // a network transfer failed with responseCode

  std::int32_t status = kNotDelivered;
  std::vector<std::uint8_t> data;  // the whole asset; empty unless delivered
  std::string contentType;         // known only to network sources
  std::int64_t responseCode = 0;   // set only by network sources

  static LoadResult delivered(std::vector<std::uint8_t> bytes) {
    LoadResult result;
    result.status = kDelivered;
    result.data = std::move(bytes);
    return result;
  }
};

// A source of asset bytes for the URIs of one scheme. Loaders are always held shared;
// the loader list owns them. canLoad and load run on task workers, several at once.
class AssetLoaderBase : public std::enable_shared_from_this<AssetLoaderBase> {
 public:
  virtual ~AssetLoaderBase() = default;

  // True when the bytes come from this machine; bytes of other loaders go to the disk cache.
  virtual bool isLocal() const = 0;
  // The URI prefix served, "://" included; empty matches every URI.
  virtual std::string scheme() const = 0;
  // 0: cannot deliver the URI; any other value: can. hint is the load's cache key.
  virtual int canLoad(std::string_view uri, std::string_view /*hint*/) { return canLoad(uri); }
  virtual int canLoad(std::string_view uri) = 0;
  // Fetches the whole asset on the calling thread.
  virtual LoadResult load(std::string_view uri, const LoadOptions& options) = 0;
  // Called once when a load task has chosen this loader, before its first load.
  virtual void startLoad(std::string_view /*uri*/, const LoadOptions& /*options*/) {}
  // Called instead of load when the entity that asked for the URI is gone.
  virtual void cancelLoad(std::string_view /*uri*/) {}
  // Called on every loader when the loader core stops.
  virtual void shutdown() {}
};

// The text after prefix when uri begins with it (byte-wise, case-sensitive), cut at the
// first NUL; found is false when the prefix does not match.
struct UriRest {
  bool found = false;
  std::string_view rest;
};
UriRest afterPrefix(std::string_view uri, std::string_view prefix);

}  // namespace loading::loaders
